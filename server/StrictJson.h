#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hexserver {

// Strict reading of request bodies. A body is one JSON object, at most a few levels deep, with
// no member named twice and well-formed UTF-8 (the JSON library refuses the rest); members are
// then taken one by one with their exact JSON type, and a member the request does not know is an
// error, so a typo or a smuggled field never passes silently.
namespace strict {

// The body as the client sends it: the JSON text percent-escaped as a form body, or, with a JSON
// content type, the text as it is. False on a stray '%' or a byte outside the form alphabet.
std::optional<std::string> DecodeFormBody(std::string_view body);

// One JSON object; nothing with `error` set when the text is not one, names a member twice or
// nests deeper than `maxDepth`.
std::optional<nlohmann::json> ParseObject(std::string_view text, int maxDepth, std::string& error);

// Reads the members of one object by name and type, remembering the first problem.
class Members {
public:
    explicit Members(const nlohmann::json& object) : mObject(object) {}

    std::string String(const char* name, std::size_t maxBytes);
    std::optional<std::string> OptionalString(const char* name, std::size_t maxBytes);
    std::int64_t Integer(const char* name, std::int64_t min, std::int64_t max);

    // Call last: an unknown member makes the object wrong too.
    bool Ok();
    const std::string& Error() const { return mError; }

private:
    const nlohmann::json* Find(const char* name);
    void Fail(std::string error) {
        if (mError.empty()) mError = std::move(error);
    }

    const nlohmann::json& mObject;
    std::size_t mSeen = 0;
    std::string mError;
};

// True for a JSON text that is one object (a player record as the client stores it).
bool IsJsonObjectText(std::string_view text, int maxDepth);

}  // namespace strict
}  // namespace hexserver
