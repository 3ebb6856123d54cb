#include "level/JsonStrict.h"

#include <cfloat>
#include <cmath>

namespace hex::jsonstrict {

void Fail(const std::string& message) {
    throw DataError{message};
}

std::string_view Utf8Prefix(std::string_view text, std::size_t max) {
    if (text.size() <= max) return text;
    std::size_t cut = max;
    // Back up to the first byte of a character: continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

namespace {

std::string Shorten(std::string text, std::size_t limit) {
    if (text.size() > limit) text = std::string(Utf8Prefix(text, limit - 3)) + "...";
    return text;
}

// JSON text of a value for a message; bytes that are not UTF-8 are replaced, never thrown over.
std::string Dump(const Json& v) {
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string Describe(const Json& v) {
    // Containers are named, not printed: a garbled text may nest them arbitrarily deep, and
    // printing them recurses once per level.
    if (v.is_array()) return v.empty() ? "[]" : "an array";
    if (v.is_object()) return v.empty() ? "{}" : "an object";
    if (v.is_string()) {
        // Only the head of a long text is printed (and escaped), cut between characters.
        const std::string& text = v.get_ref<const std::string&>();
        if (text.size() > kDescribeLimit)
            return Shorten(Dump(Json(std::string(Utf8Prefix(text, kDescribeLimit)))),
                           kDescribeLimit);
    }
    return Shorten(Dump(v), kDescribeLimit);
}

std::string Key(std::string_view key) {
    return Shorten(Dump(Json(std::string(Utf8Prefix(key, kDescribeLimit)))), kDescribeLimit);
}

Json Parse(std::string_view text, std::string_view what) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // A syntax error, or a number no double holds (1e400). The parser quotes what it read
        // last, which may be a whole long token: the message keeps its head.
        Fail(std::string(what) + " is not valid JSON: " + Shorten(e.what(), kParseMessageLimit));
    }
}

const Json& Object(const Json& v, const std::string& what) {
    if (!v.is_object()) Fail(what + " must be an object, got " + Describe(v));
    return v;
}

const Json& Array(const Json& v, const std::string& what) {
    if (!v.is_array()) Fail(what + " must be an array, got " + Describe(v));
    return v;
}

const Json& Member(const Json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) Fail("missing member \"" + std::string(key) + "\" in " + where);
    return *it;
}

const Json* Optional(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

int Int(const Json& v, const std::string& what) {
    if (!v.is_number_integer()) Fail(what + " must be an integer, got " + Describe(v));
    const std::optional<int> n = AsInteger<int>(v);
    if (!n) Fail(what + " is out of range: " + Describe(v));
    return *n;
}

float Float(const Json& v, const std::string& what) {
    if (!v.is_number()) Fail(what + " must be a number, got " + Describe(v));
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
        Fail(what + " is out of range: " + Describe(v));
    return static_cast<float>(d);
}

int IntOr(const Json& obj, const char* key, const std::string& where, int fallback) {
    const Json* v = Optional(obj, key);
    return v ? Int(*v, where + "." + key) : fallback;
}

std::vector<int> Tiles(const Json& v, const std::string& what) {
    std::vector<int> tiles;
    const Json& list = Array(v, what);
    tiles.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int colour = Int(list[i], what + "[" + std::to_string(i) + "]");
        if (colour < 1 || colour > 8)
            Fail("tile colour " + std::to_string(colour) + " in " + what + " is outside 1..8");
        tiles.push_back(colour);
    }
    return tiles;
}

}  // namespace hex::jsonstrict
