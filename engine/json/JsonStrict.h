#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Strict reads of JSON values. nlohmann-json's own conversions are loose (true reads as 1, 1.5
// as 1, -5 wraps into an unsigned); where input comes from outside (stored records, server
// answers) these helpers give nothing unless the JSON type is exactly the one asked for. They
// work on nlohmann::json and nlohmann::ordered_json alike and never throw.
namespace hex::json {

// `text` parsed, or nothing when it is not one complete JSON value.
template <class J = nlohmann::json>
std::optional<J> Parse(std::string_view text) {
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
const J* Member(const J& obj, std::string_view name) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(name);
    return it != obj.end() ? &*it : nullptr;
}

template <class J>
std::optional<std::int32_t> GetInt(const J& obj, std::string_view name) {
    const J* m = Member(obj, name);
    return m != nullptr ? AsInt(*m) : std::nullopt;
}

template <class J>
std::optional<std::int64_t> GetLong(const J& obj, std::string_view name) {
    const J* m = Member(obj, name);
    return m != nullptr ? AsLong(*m) : std::nullopt;
}

template <class J>
std::optional<double> GetNumber(const J& obj, std::string_view name) {
    const J* m = Member(obj, name);
    return m != nullptr ? AsNumber(*m) : std::nullopt;
}

template <class J>
std::optional<bool> GetBool(const J& obj, std::string_view name) {
    const J* m = Member(obj, name);
    return m != nullptr ? AsBool(*m) : std::nullopt;
}

template <class J>
std::optional<std::string> GetString(const J& obj, std::string_view name) {
    const J* m = Member(obj, name);
    return m != nullptr ? AsString(*m) : std::nullopt;
}

}  // namespace hex::json
