#include "services/app/AppLanguage.h"

#include <string>

#include "engine/prefs/PrefStore.h"

namespace hex::AppLanguage {

std::optional<Language> StoredChoice(const PrefStore& prefs) {
    Language language;
    if (ParseLanguage(prefs.GetString(kPrefKey), language)) return language;
    return std::nullopt;
}

void StoreChoice(PrefStore& prefs, std::optional<Language> choice) {
    prefs.SetString(kPrefKey, choice ? LanguageCode(*choice) : "");
}

Language Apply(const PrefStore& prefs, const std::filesystem::path& dataDir,
               std::optional<Language> forced) {
    Language language = LanguageFromEnvironment();
    if (std::optional<Language> stored = StoredChoice(prefs)) language = *stored;
    if (forced) language = *forced;
    Localization::Use(language, dataDir / "locale");
    return Localization::Current();
}

}  // namespace hex::AppLanguage
