/*
 * Produces the pair of server addresses from JSON text, from one given address or from the text
 * resource. Every route passes IsServerAddress before settings are returned, so callers get either
 * two accepted addresses or nothing. LoadResource builds on Parse and is the only one here that
 * logs.
 */
#include "services/server/ServerSettings.h"

#include "engine/assets/TextResources.h"
#include "level/JsonStrict.h"
#include "engine/log/MyLog.h"

namespace hex {

namespace {

bool IsServerAddress(std::string_view url) {
    std::string_view rest;
    if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/') return false;
    for (const char c : rest) {
        // Without the cast, bytes above 0x7F would be negative where char is signed and would be
        // refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '?' || c == '#' || c == '\\') return false;
    }
    return true;
}

}  // namespace

std::optional<ServerSettings> ServerSettings::Parse(std::string_view text, std::string& error) {
    const auto root = jsonstrict::TryParse(text);
    if (!root || !root->is_object()) {
        error = "server settings are not a JSON object";
        return std::nullopt;
    }
    ServerSettings s;
    const std::pair<const char*, std::string*> members[] = {
        {"apiGateway", &s.apiGateway},
        {"objectStorage", &s.objectStorage},
    };
    // The members are checked in table order and the first bad one ends the parse, so error names
    // just that one; the partly filled settings are dropped.
    for (const auto& [name, field] : members) {
        const std::optional<std::string> value = jsonstrict::GetString(*root, name);
        if (!value) {
            error = std::string("server settings: \"") + name + "\" missing or not a string";
            return std::nullopt;
        }
        if (!IsServerAddress(*value)) {
            error = std::string("server settings: \"") + name +
                    "\" is not an http(s) address: " + *value;
            return std::nullopt;
        }
        *field = *value;
    }
    return s;
}

std::optional<ServerSettings> ServerSettings::ForAddress(std::string_view url, std::string& error) {
    if (!IsServerAddress(url)) {
        error = "the game server's address is not an http(s) address: " + std::string(url);
        return std::nullopt;
    }
    ServerSettings s;
    // One address serves both roles.
    s.apiGateway = std::string(url);
    s.objectStorage = std::string(url);
    return s;
}

std::optional<ServerSettings> ServerSettings::LoadResource() {
    const TextResources* resources = TextResources::Current();
    // A missing resource store or text returns nothing without a log line here; only text that
    // fails to parse is logged.
    if (!resources) return std::nullopt;
    const std::optional<std::string> text = resources->Load(kResourcePath);
    if (!text) return std::nullopt;
    std::string error;
    std::optional<ServerSettings> settings = Parse(*text, error);
    if (!settings) MyLog::Error(error);
    return settings;
}

}  // namespace hex
