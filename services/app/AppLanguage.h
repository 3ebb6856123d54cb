#pragma once

#include <filesystem>
#include <optional>

#include "engine/locale/Localization.h"

namespace hex {

class PrefStore;

// The player's choice of language, kept in the preference store under "language" ("zh", "en";
// absent: follow the system's locale).
namespace AppLanguage {

inline constexpr const char* kPrefKey = "language";

// The stored choice, or nothing when the player follows the system (or the stored text names no
// language we have).
std::optional<Language> StoredChoice(const PrefStore& prefs);
void StoreChoice(PrefStore& prefs, std::optional<Language> choice);

// Shows the texts in `forced`, else the stored choice, else the system's language, with the
// catalogues under `<dataDir>/locale`. Returns the language in use.
Language Apply(const PrefStore& prefs, const std::filesystem::path& dataDir,
               std::optional<Language> forced = std::nullopt);

// The settings panel's choice: follow the system, then Chinese, then English, then the system
// again. Stores the next choice and shows the texts in it at once (with the catalogues of the
// last Apply). Returns the choice now stored.
std::optional<Language> ChooseNext(PrefStore& prefs);
// What the settings panel shows for a choice: "跟随系统" (the system's language), or the
// language's own name ("中文", "English").
const char* ChoiceName(std::optional<Language> choice);

}  // namespace AppLanguage
}  // namespace hex
