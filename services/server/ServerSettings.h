#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hex {

// Where the game server and the remote tuning files live: the API gateway (each platform adds
// its stage segment) and the object storage. These are settings, never built into the code: the
// app reads them from the built-in text resource "cfgs/server" or sets them itself. The vendor
// Android build talks to no server and has none.
struct ServerSettings {
    static constexpr std::string_view kResourcePath = "cfgs/server";

    std::string apiGateway;     // "https://host[/path]", without the stage segment
    std::string objectStorage;  // "https://host[/path]"

    // Strict read of {"apiGateway": "...", "objectStorage": "..."}: both present, both absolute
    // http or https addresses without query or fragment. False with one line in `error`.
    static std::optional<ServerSettings> Parse(std::string_view text, std::string& error);
    // The resource through the installed text resources: nothing when there is none; an
    // unreadable one is logged and counts as none.
    static std::optional<ServerSettings> LoadResource();
    // One address for both (a server of our own, which serves no tuning files): nothing, with
    // `error` set, when it is not an http(s) address.
    static std::optional<ServerSettings> ForAddress(std::string_view url, std::string& error);
};

}  // namespace hex
