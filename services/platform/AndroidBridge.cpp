/*
 * Holds the intent's extras, turns bridge values into log text and records which bridge is
 * installed. Install swaps the pointer and advances the generation together, so code that saved
 * Generation beside a JavaRef can tell that the reference belongs to an earlier installation.
 */
#include "services/platform/AndroidBridge.h"

#include <algorithm>
#include <type_traits>

namespace hex {

namespace {

AndroidBridge* sCurrent = nullptr;
std::uint64_t sGeneration = 0;

}  // namespace

JavaIntent& JavaIntent::PutIntExtra(std::string name, std::int32_t value) {
    for (auto& [key, stored] : mExtras) {
        if (key == name) {
            // Overwritten in place, so names stay unique and the extra keeps its position; intents
            // compare their extras in order, so the same extras added in another order are not
            // equal.
            stored = value;
            return *this;
        }
    }
    mExtras.emplace_back(std::move(name), value);
    return *this;
}

bool JavaIntent::HasExtra(std::string_view name) const {
    return std::any_of(mExtras.begin(), mExtras.end(),
                       [name](const auto& extra) { return extra.first == name; });
}

std::int32_t JavaIntent::GetIntExtra(std::string_view name, std::int32_t defaultValue) const {
    for (const auto& [key, value] : mExtras) {
        if (key == name) return value;
    }
    return defaultValue;
}

std::string JavaValueToString(const JavaValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return std::to_string(v) + "L";
            } else if constexpr (std::is_same_v<T, std::string>) {
                // A log line names a value; a long text from the companion is cut.
                constexpr std::size_t kMaxShown = 80;
                // A text of 80 bytes is shown whole; one of 100 shows its first 80 and then its
                // full size.
                if (v.size() <= kMaxShown) return "\"" + v + "\"";
                return "\"" + v.substr(0, kMaxShown) + "...\" (" + std::to_string(v.size()) +
                       " bytes)";
            } else if constexpr (std::is_same_v<T, JavaRef>) {
                return "obj#" + std::to_string(v.id);
            } else {
                // Reached by JavaIntent, the one alternative left; a type added to JavaValue needs
                // a branch of its own above.
                std::string text = "intent{";
                bool first = true;
                for (const auto& [key, extra] : v.Extras()) {
                    if (!first) text += ",";
                    first = false;
                    text += key + "=" + std::to_string(extra);
                }
                return text + "}";
            }
        },
        value);
}

AndroidBridge* AndroidBridge::Current() {
    return sCurrent;
}

// Takes no ownership; the returned pointer lets a caller put the previous bridge back, and null
// leaves none installed.
AndroidBridge* AndroidBridge::Install(AndroidBridge* bridge) {
    AndroidBridge* previous = sCurrent;
    sCurrent = bridge;
    // Counts even when the same pointer is installed again.
    ++sGeneration;
    return previous;
}

std::uint64_t AndroidBridge::Generation() {
    return sGeneration;
}

}  // namespace hex
