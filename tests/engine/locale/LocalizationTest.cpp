/*
 * Covers the way from the environment to a translated text: the locale variables choose a
 * language, a .po file is read into entries, and a Catalogue matches texts against them, exactly
 * or by pattern. Localization holds the current language and catalogue for the whole process, so
 * tests that switch it must put it back. The file-based tests write their own en.po into a
 * temporary folder, while the last one reads the catalogue of the source tree.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/locale/Localization.h"
#include "engine/locale/PoReader.h"
#include "engine/log/MyLog.h"

namespace hex {
namespace {

namespace fs = std::filesystem;

TEST(Localization, TheSystemLocalePicksTheLanguage) {
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        Language want;
    };
    // The rows pin the precedence: the first non-empty value of LC_ALL, LC_MESSAGES and LANG is
    // the locale. If that is unset, C or POSIX, the result is Chinese whatever LANGUAGE says;
    // otherwise the first entry of LANGUAGE, when set, overrides it.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, Language::Chinese},  // nothing set: the game's own
        {nullptr, nullptr, nullptr, "C.UTF-8", Language::Chinese},
        {nullptr, nullptr, nullptr, "POSIX", Language::Chinese},
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", Language::Chinese},
        {nullptr, nullptr, nullptr, "zh_TW", Language::Chinese},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", Language::English},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", Language::English},
        {nullptr, "zh_CN.UTF-8", nullptr, "en_US.UTF-8", Language::Chinese},  // LC_ALL first
        {nullptr, nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", Language::English},  // then LC_MESSAGES
        {nullptr, "", "", "fr_FR.UTF-8", Language::English},        // empty ones do not count
        {nullptr, "C", nullptr, "en_US.UTF-8", Language::Chinese},  // LC_ALL=C is the C locale
        {"zh_CN:en", nullptr, nullptr, "en_US.UTF-8", Language::Chinese},  // LANGUAGE's first
        {"en", nullptr, nullptr, "zh_CN.UTF-8", Language::English},
        {"en", nullptr, nullptr, "C", Language::Chinese},  // LANGUAGE needs a locale at all
    };
    for (const Case& c : cases) {
        // Null pointers are shown as "-" because a std::string must not be built from null.
        SCOPED_TRACE(std::string(c.language ? c.language : "-") + " " + (c.lcAll ? c.lcAll : "-") +
                     " " + (c.lcMessages ? c.lcMessages : "-") + " " + (c.lang ? c.lang : "-"));
        EXPECT_EQ(LanguageFromLocale(c.language, c.lcAll, c.lcMessages, c.lang), c.want);
    }
    Language l = Language::English;
    EXPECT_TRUE(ParseLanguage("zh", l));
    EXPECT_EQ(l, Language::Chinese);
    // A failed parse must leave the output alone, so l still holds the Chinese set by the
    // successful call above.
    EXPECT_FALSE(ParseLanguage("klingon", l));
    EXPECT_FALSE(ParseLanguage("", l));
    EXPECT_EQ(l, Language::Chinese);
}

TEST(Localization, PatternsCarryTheFilledInRunsOver) {
    Catalogue c;
    c.Add("第{0}关", "Level {0}");
    c.Add("第{0}关解锁!", "Unlocks at level {0}!");
    c.Add("　　恭喜!您于{0}--{1}这一周,在【周榜】排名中取得第{2}名.",
          "In the week {0} to {1} you ranked No. {2}.");
    // Numbers tie the holes together, not their position: in "2天5小时" the first run fills {1} with
    // 2 and the second fills {0} with 5, giving "5 h after 2 d".
    c.Add("{1}天{0}小时", "{0} h after {1} d");  // the translation may reorder the runs
    c.Add("开始游戏", "Play");
    c.Add("第1关", "The first level");  // an exact entry wins over the pattern
    struct Case {
        const char* text;
        const char* want;  // nullptr: no entry
    };
    // A pattern has to cover the whole text: "第12关卡" has a character left over after the pattern
    // "第{0}关" and so finds nothing.
    const Case cases[] = {
        {"开始游戏", "Play"},
        {"第12关", "Level 12"},
        {"第1关", "The first level"},
        {"第30关解锁!", "Unlocks at level 30!"},
        {"　　恭喜!您于3月2日--3月8日这一周,在【周榜】排名中取得第7名.",
         "In the week 3月2日 to 3月8日 you ranked No. 7."},
        {"2天5小时", "5 h after 2 d"},
        {"第关", nullptr},  // a hole is never empty
        {"第12关卡", nullptr},
        {"开始", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        std::string out;
        ASSERT_EQ(c.Lookup(k.text, out), k.want != nullptr);
        if (k.want) {
            EXPECT_EQ(out, k.want);
        }
    }
}

// Gives each test a folder of its own, named after the test, and resets the shared Localization
// state afterwards.
class PoFiles : public ::testing::Test {
protected:
    fs::path dir =
        fs::temp_directory_path() /
        ("hex_locale_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        // Without this reset a language loaded here would still be active in the tests that run
        // later in the same process.
        Localization::Use(Language::Chinese, Catalogue{});
        fs::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a reader opens it.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
};

// In the PO format the entry with an empty msgid holds the file's metadata; it must not turn up
// among the entries read.
constexpr const char* kHeader =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

TEST_F(PoFiles, EntriesAreReadWithoutTheHeaderFuzzyAndUntranslatedOnes) {
    // Five entries follow the header and three survive: the fuzzy one and the one with an empty
    // msgstr are skipped. "Level " and "{0}" are joined from two continuation lines, and the last
    // entry checks the escapes.
    Write("en.po", std::string(kHeader) +
                       "# a comment\nmsgid \"开始游戏\"\nmsgstr \"Play\"\n\n"
                       "msgid \"第{0}关\"\nmsgstr \"\"\n\"Level \"\n\"{0}\"\n\n"
                       "#, fuzzy\nmsgid \"关闭\"\nmsgstr \"Shut\"\n\n"
                       "msgid \"取消\"\nmsgstr \"\"\n\n"
                       "msgid \"引号\"\nmsgstr \"\\\"quoted\\\"\\n\"\n");
    std::vector<std::pair<std::string, std::string>> entries;
    std::string error;
    ASSERT_TRUE(ReadPoFile((dir / "en.po").string(), entries, error)) << error;
    const std::vector<std::pair<std::string, std::string>> want = {
        {"开始游戏", "Play"}, {"第{0}关", "Level {0}"}, {"引号", "\"quoted\"\n"}};
    EXPECT_EQ(entries, want);

    ASSERT_TRUE(Localization::Use(Language::English, dir));
    EXPECT_EQ(Localization::Current(), Language::English);
    EXPECT_EQ(Localization::Translate("第3关"), "Level 3");
    EXPECT_EQ(Localization::Translate("关闭"), "关闭");  // no entry: the game's own text
}

TEST_F(PoFiles, AMissingOrDamagedCatalogueIsOneLineAndTheTextsStayChinese) {
    std::vector<std::string> errors;
    ScopedLogSink sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    // The generation has to change even when loading fails, as the check after the failed Use
    // shows.
    const std::uint32_t before = Localization::Generation();
    EXPECT_FALSE(Localization::Use(Language::English, dir));  // no en.po
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("en.po"), std::string::npos) << errors[0];
    EXPECT_EQ(Localization::Current(), Language::Chinese);
    EXPECT_EQ(Localization::Translate("开始游戏"), "开始游戏");
    EXPECT_NE(Localization::Generation(), before);

    errors.clear();
    // The text opens with a valid entry, so a reader that kept what it had read before the first
    // error would be noticed by the checks below.
    std::string broken =
        std::string(kHeader) + "msgid \"开始游戏\"\nmsgstr \"Play\"\nmsgid \"x\" oops\n";
    for (int i = 0; i < 50; ++i)
        broken += "msgid \"\"\"\n";  // enough errors to make the reader give up
    Write("en.po", broken);
    EXPECT_FALSE(Localization::Use(Language::English, dir));
    // More than fifty bad lines still produce a single error message without a line break.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("en.po:"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find('\n'), std::string::npos);
    EXPECT_EQ(Localization::Current(), Language::Chinese);
}

TEST(Localization, TheShippedCatalogueReadsAndTranslatesTheQuotedTexts) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::string error;
    // HEX_SOURCE_DIR must be a string literal, since it is joined to the path at compile time.
    ASSERT_TRUE(ReadPoFile(HEX_SOURCE_DIR "/data/locale/en.po", entries, error)) << error;
    EXPECT_GT(entries.size(), 50u);
    Catalogue c;
    for (auto& [k, v] : entries) c.Add(k, v);
    std::string out;
    ASSERT_TRUE(c.Lookup("恭喜获得 80 金币.", out));
    EXPECT_EQ(out, "You got 80 coins.");
    // Only the presence of an entry is checked here, which leaves its English wording free to
    // change.
    ASSERT_TRUE(c.Lookup("对不起,金币不足!", out));
}

}  // namespace
}  // namespace hex
