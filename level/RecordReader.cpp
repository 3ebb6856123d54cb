/*
 * Reads JSON records member by member into fields that already hold defaults, collecting a line of
 * text for each rejected value. The typed readers share one path: Find looks the member up, an
 * absent one leaves the field alone, and a present one is checked before it is assigned or passed
 * to Problem. KeepAside stands apart from the reader and files unreadable text under numbered
 * recovery keys in the store.
 */
#include "level/RecordReader.h"

#include <cmath>

#include "level/JsonStrict.h"
#include "level/KeyValueStore.h"

namespace hex::record {

// Turns the strict parser's DataError into an empty result. `error` is written only on failure, so
// test the result and not the string.
std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    try {
        return jsonstrict::Parse(text, "the text");
    } catch (const jsonstrict::DataError& e) {
        if (error != nullptr) *error = e.message;
        return std::nullopt;
    }
}

std::string Shorten(std::string_view text, std::size_t max) {
    // `max` counts the kept bytes without the dots, so a 100-byte text with the default of 80 can
    // come back 83 bytes long.
    if (text.size() <= max) return std::string(text);
    return std::string(jsonstrict::Utf8Prefix(text, max)) + "...";
}

// dump() recurses into nested values, so containers have to be answered by kind before the last
// line is reached.
std::string Describe(const Json& v) {
    if (v.is_array()) return v.empty() ? "[]" : "an array";
    if (v.is_object()) return v.empty() ? "{}" : "an object";
    // A string is cut at a character boundary before it is quoted: a cut inside a UTF-8
    // sequence would make the quoting itself fail.
    if (v.is_string()) return Json(Shorten(v.get_ref<const std::string&>(), 40)).dump();
    return v.dump();  // a number, a boolean or null: short
}

// Only a reference to the object is stored, so the Json passed in must outlive the reader.
MemberReader::MemberReader(const Json& object, std::string where)
    : mObject(object), mWhere(std::move(where)) {}

// If the record is not an object, every member looks absent: all defaults stay and no problem is
// noted. The pointer returned leads into the record itself.
const Json* MemberReader::Find(const char* name) const {
    if (!mObject.is_object()) return nullptr;
    auto it = mObject.find(name);
    return it == mObject.end() ? nullptr : &*it;
}

void MemberReader::Problem(const char* name, const Json& value, std::string_view wanted) {
    // The name may come from the text (a key of a map member): quoted and cut like a value.
    mProblems.push_back(mWhere + ": member " + Json(Shorten(name, 40)).dump() + " is not " +
                        std::string(wanted) + " (" + Describe(value) + "); it keeps its default");
}

namespace {

// The unsigned test comes first because is_number_integer() is true for unsigned values too, and
// one above the int64 maximum would otherwise be converted to a wrong number. A value held as
// floating point is refused, even 3.0.
std::optional<std::int64_t> WholeNumber(const Json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    return std::nullopt;
}

}  // namespace

void MemberReader::Int(const char* name, int& field, int min, int max) {
    const Json* m = Find(name);
    if (m == nullptr) return;
    const std::optional<std::int64_t> n = WholeNumber(*m);
    // The range is checked in 64 bits before narrowing; cut to 32 bits first, 4294967297 would
    // pass as 1.
    if (!n || *n < min || *n > max) {
        Problem(name, *m, "an int from " + std::to_string(min) + " to " + std::to_string(max));
        return;
    }
    field = static_cast<int>(*n);
}

void MemberReader::Long(const char* name, std::int64_t& field) {
    const Json* m = Find(name);
    if (m == nullptr) return;
    const std::optional<std::int64_t> n = WholeNumber(*m);
    if (!n) return Problem(name, *m, "a long");
    field = *n;
}

void MemberReader::Bool(const char* name, bool& field) {
    const Json* m = Find(name);
    if (m == nullptr) return;
    if (!m->is_boolean()) return Problem(name, *m, "a bool");
    field = m->get<bool>();
}

void MemberReader::Float(const char* name, float& field) {
    const Json* m = Find(name);
    if (m == nullptr) return;
    if (!m->is_number()) return Problem(name, *m, "a number");
    const double d = m->get<double>();
    // Checked while still a double, because converting a value outside float's range is undefined
    // behaviour; 1e39 is rejected here.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return Problem(name, *m, "a number within a float's range");
    field = static_cast<float>(d);
}

void MemberReader::String(const char* name, std::string& field) {
    const Json* m = Find(name);
    if (m == nullptr) return;
    if (!m->is_string()) return Problem(name, *m, "a string");
    field = m->get<std::string>();
}

void MemberReader::IntArray(const char* name, std::optional<std::vector<int>>& field) {
    const Json* m = Find(name);
    // Null is passed over silently here, whereas the other typed readers report it as a wrong
    // type.
    if (m == nullptr || m->is_null()) return;
    if (!m->is_array()) return Problem(name, *m, "an int array");
    // Elements gather in a local list, so a bad one halfway through leaves the field's default
    // whole.
    std::vector<int> values;
    values.reserve(m->size());
    for (const Json& item : *m) {
        const std::optional<std::int64_t> n = WholeNumber(item);
        if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
            return Problem(name, item, "an int array");
        values.push_back(static_cast<int>(*n));
    }
    field = std::move(values);
}

// Walks the slots in order and writes to the first free one: if the first two hold other texts,
// the new one goes to "<key>.unreadable.3". An empty stored string means a free slot, which is why
// empty text is turned away first.
std::string KeepAside(IKeyValueStore& store, std::string_view key, std::string_view text) {
    if (text.empty()) return "";
    const std::string base = std::string(key) + ".unreadable";
    constexpr int kMaxKept = 20;
    for (int n = 1; n <= kMaxKept; ++n) {
        const std::string slot = n == 1 ? base : base + "." + std::to_string(n);
        const std::string kept = store.GetString(slot);
        if (kept == text) return "";  // already kept: a record that fails on every start
        if (kept.empty() || n == kMaxKept) {
            // The last slot takes the newest text once all others are used.
            store.SetString(slot, text);
            return slot;
        }
    }
    return "";
}

}  // namespace hex::record
