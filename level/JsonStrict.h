#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace hex::jsonstrict {

// Strict readers for the data files and stored records. nlohmann converts loosely (true -> 1,
// 1.5 -> 1, "3" stays a string but get<int> throws a type error deep inside); every member is
// type-checked here instead, and a problem throws DataError naming the member and its value.
using Json = nlohmann::json;

struct DataError {
    std::string message;
};

[[noreturn]] void Fail(const std::string& message);

// Parses `text`; throws DataError("... is not valid JSON: <parser message>") on failure.
Json Parse(std::string_view text, std::string_view what);

const Json& Object(const Json& v, const std::string& what);
const Json& Array(const Json& v, const std::string& what);
// The member, or throws "missing member "key" in <where>".
const Json& Member(const Json& obj, const char* key, const std::string& where);
// The member or nullptr when absent.
const Json* Optional(const Json& obj, const char* key);

int Int(const Json& v, const std::string& what);
// Any JSON number (integer or float), not a boolean.
float Float(const Json& v, const std::string& what);
// Integer member; `fallback` when absent.
int IntOr(const Json& obj, const char* key, const std::string& where, int fallback);
// A list of tile colours 1..8.
std::vector<int> Tiles(const Json& v, const std::string& what);

std::string Describe(const Json& v);  // the value as JSON text, shortened for messages

}  // namespace hex::jsonstrict
