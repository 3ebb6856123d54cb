#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hex {

// An asset catalogue: alias -> asset key, in file order. The file is one flat JSON object of
// string members; aliases are case-sensitive and the same key may stand under several aliases.
class ResCatalogue {
public:
    // Reads `text`. A text that is not one JSON object is refused (false, one line in `error`);
    // a member that is not a string is skipped and named in `error`, the rest is kept.
    bool Parse(std::string_view text, std::string& error);

    const std::string* Find(std::string_view alias) const;  // nullptr when absent
    bool Contains(std::string_view alias) const { return Find(alias) != nullptr; }
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return mEntries; }
    std::size_t size() const { return mEntries.size(); }

private:
    std::vector<std::pair<std::string, std::string>> mEntries;  // file order
    std::unordered_map<std::string, std::size_t> mIndex;
};

}  // namespace hex
