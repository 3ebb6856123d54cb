#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hex {

// The languages the game is written in (Chinese, the source language of every text) and
// translated to.
enum class Language { Chinese, English };

// "zh" / "en"; `ParseLanguage` also takes locale names ("en_GB.UTF-8", "zh_TW") and answers
// false for anything else, leaving `out` alone.
const char* LanguageCode(Language language);
bool ParseLanguage(std::string_view name, Language& out);

// The language the system asks for, by the usual precedence: the first of LC_ALL, LC_MESSAGES
// and LANG that is set, refined by the first entry of LANGUAGE. Any Chinese locale gives Chinese,
// any other named locale English; no locale at all ("C", "POSIX" or unset) keeps the game's own
// language, Chinese.
Language LanguageFromLocale(const char* language, const char* lcAll, const char* lcMessages,
                            const char* lang);
Language LanguageFromEnvironment();

// Translations of the game's texts into one language, keyed by the Chinese text. An entry may
// hold placeholders "{0}".."{9}" that stand for any non-empty run, so that a formatted text
// ("第12关") finds the entry of its pattern ("第{0}关" -> "Level {0}"); the run is carried over
// into the translation. Exact entries win over patterns; among patterns the one with the most
// fixed text wins, then the earlier in the catalogue.
class Catalogue {
public:
    void Add(std::string source, std::string translation);
    // The translation of `text`, or nothing when the catalogue has no entry for it.
    bool Lookup(std::string_view text, std::string& out) const;
    bool Has(std::string_view text) const;
    std::size_t Size() const { return mExact.size() + mPatterns.size(); }

private:
    struct Pattern {
        std::vector<std::string> literals;  // literals[i] precedes hole i; one more than holes
        std::vector<int> holes;             // placeholder number of each hole
        std::string translation;
        std::size_t fixed = 0;  // bytes of literal text
    };
    static bool Match(const Pattern& p, std::string_view text, std::vector<std::string_view>& runs);

    std::unordered_map<std::string, std::string> mExact;
    std::vector<Pattern> mPatterns;  // most fixed text first
};

// The language texts are shown in, for the whole program. Labels show `Translate(text)` of the
// text the game gives them and lay out again when the language changes (`Generation`).
class Localization {
public:
    static Language Current();
    // Chinese needs no catalogue; another language reads "<dir>/<code>.po". A catalogue that is
    // missing or damaged is logged in one line and the texts stay Chinese (false).
    static bool Use(Language language, const std::filesystem::path& dir);
    // For tests and tools: an in-memory catalogue.
    static void Use(Language language, Catalogue catalogue);
    static std::uint32_t Generation();
    static std::string Translate(std::string_view text);
    // The catalogue in use (empty for Chinese).
    static const Catalogue& Active();
};

}  // namespace hex
