#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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
//
// Where a bad value is not an error of the whole text but only means "not given" (stored
// records, server answers, settings), the maybe-reads further down answer nothing instead of
// throwing, by the same type rules. They work on nlohmann::json and nlohmann::ordered_json
// alike and never throw.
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

// ---- Maybe-reads ----------------------------------------------------------------------------

// `text` parsed, or nothing when it is not one complete JSON value.
template <class J = Json>
std::optional<J> TryParse(std::string_view text) {
    J value = J::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// An integer number (not a bool, not a number with a fraction or exponent) within T's range.
template <class T, class J>
std::optional<T> AsInteger(const J& v) {
    static_assert(std::numeric_limits<T>::is_integer && !std::is_same_v<T, bool>);
    if (v.is_number_unsigned()) {
        const auto u = v.template get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
        return static_cast<T>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.template get<std::int64_t>();
        if constexpr (std::numeric_limits<T>::is_signed) {
            if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                return std::nullopt;
        } else {
            if (i < 0 || static_cast<std::uint64_t>(i) > std::numeric_limits<T>::max())
                return std::nullopt;
        }
        return static_cast<T>(i);
    }
    return std::nullopt;
}

template <class J>
std::optional<std::int32_t> AsInt(const J& v) {
    return AsInteger<std::int32_t>(v);
}

template <class J>
std::optional<std::int64_t> AsLong(const J& v) {
    return AsInteger<std::int64_t>(v);
}

// Any number (integer or not), never a bool.
template <class J>
std::optional<double> AsNumber(const J& v) {
    if (!v.is_number()) return std::nullopt;
    return v.template get<double>();
}

template <class J>
std::optional<bool> AsBool(const J& v) {
    if (!v.is_boolean()) return std::nullopt;
    return v.template get<bool>();
}

template <class J>
std::optional<std::string> AsString(const J& v) {
    if (!v.is_string()) return std::nullopt;
    return v.template get<std::string>();
}

// The member `name` of `obj`, or null when `obj` is not an object or has no such member.
template <class J>
const J* Find(const J& obj, std::string_view name) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(name);
    return it != obj.end() ? &*it : nullptr;
}

template <class J>
std::optional<std::int32_t> GetInt(const J& obj, std::string_view name) {
    const J* m = Find(obj, name);
    return m != nullptr ? AsInt(*m) : std::nullopt;
}

template <class J>
std::optional<std::int64_t> GetLong(const J& obj, std::string_view name) {
    const J* m = Find(obj, name);
    return m != nullptr ? AsLong(*m) : std::nullopt;
}

template <class J>
std::optional<double> GetNumber(const J& obj, std::string_view name) {
    const J* m = Find(obj, name);
    return m != nullptr ? AsNumber(*m) : std::nullopt;
}

template <class J>
std::optional<bool> GetBool(const J& obj, std::string_view name) {
    const J* m = Find(obj, name);
    return m != nullptr ? AsBool(*m) : std::nullopt;
}

template <class J>
std::optional<std::string> GetString(const J& obj, std::string_view name) {
    const J* m = Find(obj, name);
    return m != nullptr ? AsString(*m) : std::nullopt;
}

}  // namespace hex::jsonstrict
