#pragma once

#include <string_view>

namespace hex {

// The rules layer logs through one replaceable sink so it stays free of the engine. The app
// installs the engine's logger here at start-up; by default lines go to stderr.
enum class BoardLogLevel { Info, Error };
using BoardLogSink = void (*)(BoardLogLevel level, std::string_view line);

void SetBoardLogSink(BoardLogSink sink);  // nullptr restores the stderr default
void BoardLogInfo(std::string_view line);
void BoardLogError(std::string_view line);

}  // namespace hex
