/*
 * Chooses the language of the texts and remembers the player's choice. Apply also records the data
 * folder, which ChooseNext uses when it applies the next choice, so Apply has to run first.
 */
#include "services/app/AppLanguage.h"

#include <string>

#include "engine/prefs/PrefStore.h"

namespace hex::AppLanguage {

namespace {

// The data folder of the last Apply: a later change of choice reads its catalogues there.
std::filesystem::path& LastDataDir() {
    static std::filesystem::path dir;
    return dir;
}

}  // namespace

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
    // Weakest source first: the stored choice overwrites the system's language, and forced
    // overwrites both.
    Language language = LanguageFromEnvironment();
    if (std::optional<Language> stored = StoredChoice(prefs)) language = *stored;
    if (forced) language = *forced;
    LastDataDir() = dataDir;
    Localization::Use(language, dataDir / "locale");
    return Localization::Current();
}

std::optional<Language> ChooseNext(PrefStore& prefs) {
    std::optional<Language> next;
    const std::optional<Language> now = StoredChoice(prefs);
    // From English neither branch runs, so next stays empty and the cycle returns to the system's
    // language.
    if (!now) {
        next = Language::Chinese;
    } else if (*now == Language::Chinese) {
        next = Language::English;
    }
    StoreChoice(prefs, next);
    // Passes no forced language, so the new choice wins even if an earlier Apply forced another.
    Apply(prefs, LastDataDir());
    return next;
}

const char* ChoiceName(std::optional<Language> choice) {
    if (!choice) return "跟随系统";
    return *choice == Language::English ? "English" : "中文";
}

}  // namespace hex::AppLanguage
