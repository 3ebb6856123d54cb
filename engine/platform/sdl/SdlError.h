#pragma once

#include <string>
#include <string_view>

namespace hex {

// Logs "<what>: <SDL's last error>" as an error line and returns that text. Platform-internal.
std::string LogSdlError(std::string_view what);

}  // namespace hex
