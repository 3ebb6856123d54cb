/*
 * Translates texts from their Chinese source into the active language, and can pick a language
 * from the environment. A Catalogue holds plain texts in an exact map and texts with holes such as
 * {0} as patterns, tried in order of most fixed text. Localization keeps one shared state: Use
 * replaces language and catalogue together and raises the generation, and Translate reads them,
 * returning the text itself when nothing matches.
 */
#include "engine/locale/Localization.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/locale/PoReader.h"
#include "engine/log/MyLog.h"

namespace hex {
namespace {

struct State {
    Language language = Language::Chinese;
    Catalogue catalogue;
    // Rises with each Use, even to the same language, so a caller can compare it with a remembered
    // value to see whether its texts are stale.
    std::uint32_t generation = 0;
};

State& Shared() {
    static State state;
    return state;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // Only s is lowered, so prefix has to be given in lower case.
        if (c != prefix[i]) return false;
    }
    return true;
}

// A locale name that names no language: unset, empty, "C" or "POSIX" (with any codeset).
bool NamesNoLanguage(std::string_view name) {
    const std::string_view base = name.substr(0, name.find('.'));
    return base.empty() || base == "C" || base == "POSIX";
}

}  // namespace

const char* LanguageCode(Language language) {
    return language == Language::English ? "en" : "zh";
}

bool ParseLanguage(std::string_view name, Language& out) {
    if (NamesNoLanguage(name)) return false;
    // Only the start counts, so "zh_CN.UTF-8" and "ZH-Hant" both give Chinese. When the result is
    // false, out is left as it was.
    if (StartsWithNoCase(name, "zh")) {
        out = Language::Chinese;
        return true;
    }
    if (StartsWithNoCase(name, "en")) {
        out = Language::English;
        return true;
    }
    return false;
}

Language LanguageFromLocale(const char* language, const char* lcAll, const char* lcMessages,
                            const char* lang) {
    // The first of LC_ALL, LC_MESSAGES and LANG that is set decides, "C" included.
    auto set = [](const char* v) { return v != nullptr && *v != '\0'; };
    const char* locale = set(lcAll)        ? lcAll
                         : set(lcMessages) ? lcMessages
                         : set(lang)       ? lang
                                           : nullptr;
    if (locale == nullptr || NamesNoLanguage(locale)) return Language::Chinese;
    // LANGUAGE is a priority list ("zh_CN:en"); it counts only when a locale is set at all.
    if (language != nullptr && *language != '\0') {
        std::string_view list(language);
        // Only the first entry is looked at: LANG=de_DE with LANGUAGE=zh_CN:en gives Chinese. An
        // entry that names no language, as in ":en", leaves the decision to the locale.
        const std::string_view first = list.substr(0, list.find(':'));
        if (!NamesNoLanguage(first))
            return StartsWithNoCase(first, "zh") ? Language::Chinese : Language::English;
    }
    // A named language other than Chinese gets English, so de_DE does too.
    return StartsWithNoCase(locale, "zh") ? Language::Chinese : Language::English;
}

Language LanguageFromEnvironment() {
    return LanguageFromLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                              std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

// Splits the source at its holes, leaving one more literal than holes. "Turn {0} of {1}" gives the
// literals "Turn ", " of " and an empty one, holes 0 and 1, and fixed = 9. Only a single digit
// makes a hole; "{12}" stays plain text.
void Catalogue::Add(std::string source, std::string translation) {
    Pattern p;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 2 < source.size(); ++i) {
        if (source[i] == '{' && source[i + 1] >= '0' && source[i + 1] <= '9' &&
            source[i + 2] == '}') {
            p.literals.emplace_back(source, start, i - start);
            p.holes.push_back(source[i + 1] - '0');
            start = i + 3;
            i += 2;
        }
    }
    if (p.holes.empty()) {
        // A repeated plain source replaces the earlier translation, whereas a repeated pattern is
        // placed after the earlier one, which keeps winning.
        mExact.insert_or_assign(std::move(source), std::move(translation));
        return;
    }
    p.literals.emplace_back(source, start);
    for (const std::string& l : p.literals) p.fixed += l.size();
    p.translation = std::move(translation);
    // Most fixed text first; stable, so equal ones keep the catalogue's order.
    auto at = std::upper_bound(mPatterns.begin(), mPatterns.end(), p.fixed,
                               [](std::size_t fixed, const Pattern& q) { return fixed > q.fixed; });
    mPatterns.insert(at, std::move(p));
}

// The runs are views into text, in the order of the source's holes, and valid only as long as text
// is. After a false result they mean nothing.
bool Catalogue::Match(const Pattern& p, std::string_view text,
                      std::vector<std::string_view>& runs) {
    runs.assign(p.holes.size(), {});
    const std::string_view head = p.literals.front();
    if (text.substr(0, head.size()) != head) return false;
    // Backtracking over the holes: each takes the shortest non-empty run after which the rest
    // of the pattern still matches.
    auto rec = [&](auto&& self, std::size_t hole, std::size_t pos) -> bool {
        const std::string_view next = p.literals[hole + 1];
        const bool last = hole + 1 == p.holes.size();
        // The last hole takes everything up to the final literal, which must end the text. The
        // size test guarantees a non-empty run and keeps the subtractions from wrapping.
        if (last) {
            if (text.size() < pos + 1 + next.size()) return false;
            if (text.substr(text.size() - next.size()) != next) return false;
            runs[hole] = text.substr(pos, text.size() - next.size() - pos);
            return true;
        }
        // With "{0} of {1}" and "3 of 10", end = 1 finds " of ", hole 0 gets "3", and the search
        // goes on at 5, where the last hole takes "10".
        for (std::size_t end = pos + 1; end + next.size() <= text.size(); ++end) {
            if (text.substr(end, next.size()) != next) continue;
            runs[hole] = text.substr(pos, end - pos);
            if (self(self, hole + 1, end + next.size())) return true;
        }
        return false;
    };
    return rec(rec, 0, head.size());
}

bool Catalogue::Lookup(std::string_view text, std::string& out) const {
    if (auto it = mExact.find(std::string(text)); it != mExact.end()) {
        out = it->second;
        return true;
    }
    std::vector<std::string_view> runs;
    for (const Pattern& p : mPatterns) {
        if (!Match(p, text, runs)) continue;
        // The runs point into text, so text must not be a view of out.
        out.clear();
        const std::string& t = p.translation;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '{' && i + 2 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '9' &&
                t[i + 2] == '}') {
                const int n = t[i + 1] - '0';
                // Holes are found by number, not position, so a translation may reorder them:
                // "{1}: {0}" gives "10: 3" for runs "3" and "10". A number the source lacks is
                // copied as it stands.
                const auto hole = std::find(p.holes.begin(), p.holes.end(), n);
                if (hole != p.holes.end()) {
                    out.append(runs[static_cast<std::size_t>(hole - p.holes.begin())]);
                    i += 2;
                    continue;
                }
            }
            out.push_back(t[i]);
        }
        return true;
    }
    return false;
}

bool Catalogue::Has(std::string_view text) const {
    std::string ignored;
    return Lookup(text, ignored);
}

Language Localization::Current() {
    return Shared().language;
}

bool Localization::Use(Language language, const std::filesystem::path& dir) {
    // The source texts are Chinese already, so no file is read and an empty catalogue is enough.
    if (language == Language::Chinese) {
        Use(Language::Chinese, Catalogue{});
        return true;
    }
    const std::filesystem::path file = dir / (std::string(LanguageCode(language)) + ".po");
    std::vector<std::pair<std::string, std::string>> entries;
    std::string error;
    if (!ReadPoFile(file.string(), entries, error)) {
        MyLog::Error("====> translations not read, texts stay Chinese: " + error);
        // A failed switch does not keep the previous language; it falls back to the source texts
        // and still raises the generation.
        Use(Language::Chinese, Catalogue{});
        return false;
    }
    Catalogue catalogue;
    for (auto& [source, translation] : entries)
        catalogue.Add(std::move(source), std::move(translation));
    Use(language, std::move(catalogue));
    return true;
}

void Localization::Use(Language language, Catalogue catalogue) {
    State& s = Shared();
    s.language = language;
    // Replaces the content of the shared object, so a reference obtained from Active() shows the
    // new catalogue from here on.
    s.catalogue = std::move(catalogue);
    ++s.generation;
}

std::uint32_t Localization::Generation() {
    return Shared().generation;
}

std::string Localization::Translate(std::string_view text) {
    const State& s = Shared();
    std::string out;
    if (s.language != Language::Chinese && s.catalogue.Lookup(text, out)) return out;
    return std::string(text);
}

const Catalogue& Localization::Active() {
    return Shared().catalogue;
}

}  // namespace hex
