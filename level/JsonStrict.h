#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace hex::jsonstrict {

// The one strict reader of the rules layer, the level content and the tools (and of the app's
// records, which call it too). nlohmann converts loosely (true -> 1, 1.5 -> 1, 1e30 -> garbage
// for an int, "3" stays a string but get<int> throws a type error deep inside); every member is
// type-checked here instead, and a problem throws DataError naming the member and its value.
// Every message is one short line: values are described by kind and shortened, never printed
// whole (a bad text may be long or nested arbitrarily deep), so a caller can log it as it is.
//
// Use: Parse the text, then read members with Member/Optional and the typed readers, inside one
// try block that catches DataError and treats the text as bad data. Nothing else escapes: a
// number out of range of a double or of the type asked for is a DataError like any other.
using Json = nlohmann::json;

// Longest description of a value in a message, and longest quote of the parser's message.
inline constexpr std::size_t kDescribeLimit = 60;
inline constexpr std::size_t kParseMessageLimit = 160;

struct DataError {
    std::string message;
};

[[noreturn]] void Fail(const std::string& message);

// Parses `text`; throws DataError("<what> is not valid JSON: <parser message>") on a syntax
// error and on a number no double holds.
Json Parse(std::string_view text, std::string_view what);

const Json& Object(const Json& v, const std::string& what);
const Json& Array(const Json& v, const std::string& what);
// The member, or throws "missing member "key" in <where>".
const Json& Member(const Json& obj, const char* key, const std::string& where);
// The member or nullptr when absent.
const Json* Optional(const Json& obj, const char* key);

// An integer in int's range (not a boolean, not a number written with a fraction or exponent).
int Int(const Json& v, const std::string& what);
// Any JSON number (integer or float) in float's range, not a boolean.
float Float(const Json& v, const std::string& what);
// Integer member; `fallback` when absent.
int IntOr(const Json& obj, const char* key, const std::string& where, int fallback);
// A list of tile colours 1..8.
std::vector<int> Tiles(const Json& v, const std::string& what);

// The longest head of `text` of at most `max` bytes that ends between two UTF-8 characters.
std::string_view Utf8Prefix(std::string_view text, std::size_t max);

// A member name from the text for a message: quoted, shortened to kDescribeLimit characters.
std::string Key(std::string_view key);

// The value for a message: "an array", "an object", "[]", "{}", or its JSON text shortened to
// kDescribeLimit characters.
std::string Describe(const Json& v);

}  // namespace hex::jsonstrict
