#pragma once

#include <string>
#include <utility>
#include <vector>

namespace hex {

// The translated entries of one gettext PO file: (msgid, msgstr) in file order, without the
// header entry, obsolete entries, fuzzy entries and entries with an empty translation (gettext
// shows the source text for those). A file that cannot be read or has a syntax error yields
// false and one line naming the file and the place in `error`.
bool ReadPoFile(const std::string& path, std::vector<std::pair<std::string, std::string>>& out,
                std::string& error);

}  // namespace hex
