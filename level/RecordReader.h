#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace hex {

class IKeyValueStore;

// Lenient reading of stored and received records. A record keeps what it can: a member of the
// wrong JSON type or out of range takes its default and is noted as a problem, the other members
// are read as usual, members the record does not know are ignored. Nothing here throws, and no
// message ever prints a whole value (an untrusted text may nest arrays 100,000 deep).
namespace record {

using Json = nlohmann::json;

// `text` as one JSON value, or nothing (with jsonstrict's one-line reason in `error` when given)
// when it is not one: a syntax error, or a number past a double's range ("1e400").
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

// A value for a log line: containers by kind ("an array", "{}"), scalars as short JSON text
// (a long string cut at a character boundary).
std::string Describe(const Json& v);
// `text` cut to `max` bytes (at a UTF-8 boundary) with "..." when it was longer.
std::string Shorten(std::string_view text, std::size_t max = 80);

// Reads the members of one object into fields that already hold their defaults.
class MemberReader {
public:
    // `where` names the record in the problems ("gamedata", "the saved level").
    MemberReader(const Json& object, std::string where);

    void Int(const char* name, int& field, int min = std::numeric_limits<int>::min(),
             int max = std::numeric_limits<int>::max());
    void Long(const char* name, std::int64_t& field);
    void Bool(const char* name, bool& field);
    // Any finite number within a float's range.
    void Float(const char* name, float& field);
    void String(const char* name, std::string& field);
    // A list of ints; null counts as absent. One bad element rejects the whole list.
    void IntArray(const char* name, std::optional<std::vector<int>>& field);

    // The member when present (null when absent); for members read by the caller.
    const Json* Find(const char* name) const;
    void Problem(const char* name, const Json& value, std::string_view wanted);
    void Problem(std::string line) { mProblems.push_back(std::move(line)); }

    const std::vector<std::string>& Problems() const { return mProblems; }
    const std::string& Where() const { return mWhere; }

private:
    const Json& mObject;
    std::string mWhere;
    std::vector<std::string> mProblems;
};

// Keeps a stored text that could not be read under the recovery key "<key>.unreadable", so that a
// damaged record is never silently lost; a different text already kept there moves the new one
// to "<key>.unreadable.2", "<key>.unreadable.3", ... Returns the key used ("" when `text` was
// empty or already kept).
std::string KeepAside(IKeyValueStore& store, std::string_view key, std::string_view text);

}  // namespace record
}  // namespace hex
