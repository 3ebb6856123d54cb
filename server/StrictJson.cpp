/*
 * Turns a request body into checked values in three steps: DecodeFormBody undoes the form
 * escaping, ParseObject builds the JSON object, and Members hands out its members by name and
 * type. The first two return nothing on bad input. Members instead keeps the first error and
 * returns empty or zero values, so a caller reads what it needs and then must ask Ok before using
 * the results.
 */
#include "server/StrictJson.h"

#include <set>
#include <vector>

namespace hexserver::strict {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> DecodeFormBody(std::string_view body) {
    std::string out;
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '%') {
            // Both digits must lie inside the body, so one ending in "%4" is refused.
            if (i + 2 >= body.size()) return std::nullopt;
            const int hi = HexValue(body[i + 1]);
            const int lo = HexValue(body[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "%7B" gives 7 * 16 + 11 = 123, the byte for '{'. Escapes may produce any byte; bad
            // UTF-8 is left for the JSON parser to refuse.
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else if (c == '+') {
            out.push_back(' ');
        } else if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            return std::nullopt;  // raw control or non-ASCII bytes are not a form body
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<nlohmann::json> ParseObject(std::string_view text, int maxDepth, std::string& error) {
    // Keys seen per open object, to refuse a member given twice (the library keeps the last).
    std::vector<std::set<std::string>> keys;
    bool duplicate = false;
    bool tooDeep = false;
    // Returning false only makes the library drop a value and read on, so the two flags carry the
    // refusal past the end of the parse.
    const auto callback = [&](int depth, nlohmann::json::parse_event_t event,
                              nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
            case Event::object_start:
                keys.emplace_back();
                [[fallthrough]];
            case Event::array_start:
                // The outermost container has depth 0. With maxDepth 2, {"a":[1]} passes and
                // {"a":[[1]]} does not.
                if (depth >= maxDepth) tooDeep = true;
                break;
            case Event::object_end:
                if (!keys.empty()) keys.pop_back();
                break;
            case Event::key:
                // Arrays add no set of their own, since a key event belongs to the innermost open
                // object, whose set is on top.
                if (!keys.empty() && !keys.back().insert(parsed.get<std::string>()).second)
                    duplicate = true;
                break;
            default:
                break;
        }
        return !duplicate && !tooDeep;
    };
    nlohmann::json root;
    try {
        // The last two arguments make syntax errors throw and comments count as errors.
        root = nlohmann::json::parse(text.begin(), text.end(), callback, true, false);
    } catch (const nlohmann::json::exception&) {
        error = duplicate ? "a member is given twice"
                : tooDeep ? "the body nests too deep"
                          : "the body is not JSON";
        return std::nullopt;
    }
    if (duplicate || tooDeep) {
        error = duplicate ? "a member is given twice" : "the body nests too deep";
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = "the body is not a JSON object";
        return std::nullopt;
    }
    return root;
}

// Counts each member found, for Ok to compare with the object's size. Read a member once only, as
// a second read would count it again.
const nlohmann::json* Members::Find(const char* name) {
    const auto it = mObject.find(name);
    if (it == mObject.end()) return nullptr;
    ++mSeen;
    return &*it;
}

std::string Members::String(const char* name, std::size_t maxBytes) {
    const nlohmann::json* value = Find(name);
    if (value == nullptr) {
        Fail(std::string("\"") + name + "\" is missing");
        return {};
    }
    if (!value->is_string()) {
        Fail(std::string("\"") + name + "\" is not a string");
        return {};
    }
    const auto& text = value->get_ref<const std::string&>();
    // The limit is in bytes, not characters, and is tested through a reference before the text is
    // copied.
    if (text.size() > maxBytes) {
        Fail(std::string("\"") + name + "\" is too long");
        return {};
    }
    return text;
}

std::optional<std::string> Members::OptionalString(const char* name, std::size_t maxBytes) {
    if (!mObject.contains(name)) return std::nullopt;
    return String(name, maxBytes);
}

std::int64_t Members::Integer(const char* name, std::int64_t min, std::int64_t max) {
    const nlohmann::json* value = Find(name);
    if (value == nullptr) {
        Fail(std::string("\"") + name + "\" is missing");
        return 0;
    }
    // A number such as 1.0 is a float to the library and is refused here, as is an integer too
    // large for 64 bits.
    if (!value->is_number_integer()) {
        Fail(std::string("\"") + name + "\" is not an integer");
        return 0;
    }
    std::int64_t number = 0;
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        // Tested before the cast, because a value of 2^63 or more does not fit the signed type.
        if (u > static_cast<std::uint64_t>(max)) {
            Fail(std::string("\"") + name + "\" is out of range");
            return 0;
        }
        number = static_cast<std::int64_t>(u);
    } else {
        number = value->get<std::int64_t>();
    }
    if (number < min || number > max) {
        Fail(std::string("\"") + name + "\" is out of range");
        return 0;
    }
    return number;
}

bool Members::Ok() {
    // If two members were found in an object of three, one is unknown. An earlier error is kept,
    // as it says more.
    if (mError.empty() && mSeen != mObject.size())
        Fail("the body has a member this request does not know");
    return mError.empty();
}

bool IsJsonObjectText(std::string_view text, int maxDepth) {
    std::string error;
    return ParseObject(text, maxDepth, error).has_value();
}

}  // namespace hexserver::strict
