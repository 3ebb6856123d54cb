/*
 * Holds the pairs in a list that keeps file order and a hash index from alias to list position, so
 * lookups need no scan. Parse empties both first, which means a refused text leaves an empty
 * catalogue and not the previous one.
 */
#include "services/res/ResCatalogue.h"

#include <nlohmann/json.hpp>

#include "level/JsonStrict.h"

namespace hex {

bool ResCatalogue::Parse(std::string_view text, std::string& error) {
    mEntries.clear();
    mIndex.clear();
    const auto root = jsonstrict::TryParse<nlohmann::ordered_json>(text);
    if (!root || !root->is_object()) {
        error = "catalogue is not a JSON object";
        return false;
    }
    std::string skipped;
    std::size_t skippedCount = 0;
    for (const auto& [alias, value] : root->items()) {
        if (!value.is_string()) {
            // The line names the first few; a broken catalogue may have any number.
            if (++skippedCount <= 5) {
                const std::string shown = alias.size() > 40 ? alias.substr(0, 40) + "..." : alias;
                skipped += skipped.empty() ? shown : ", " + shown;
            }
            continue;
        }
        // The size before the append is the new pair's position, so this line must come first.
        mIndex.emplace(alias, mEntries.size());
        mEntries.emplace_back(alias, value.get<std::string>());
    }
    // With 7 skipped members the message shows five names and " and 2 more".
    if (skippedCount > 5) skipped += " and " + std::to_string(skippedCount - 5) + " more";
    if (!skipped.empty()) error = "catalogue members that are not strings: " + skipped;
    return true;
}

const std::string* ResCatalogue::Find(std::string_view alias) const {
    auto it = mIndex.find(std::string(alias));
    // Points into mEntries and is valid until the next Parse.
    return it == mIndex.end() ? nullptr : &mEntries[it->second].second;
}

}  // namespace hex
