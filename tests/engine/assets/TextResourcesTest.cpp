/*
 * Checks that a resource path such as "levels/level12" yields the text of a JSON file below the
 * data folder, and that bad content or bad paths yield nothing. The fixture writes a small tree
 * into a temporary folder and collects logged errors, which lets the tests tell a quiet miss from
 * a reported rejection. The last test checks the UTF-8 validator by itself.
 */
#include "engine/assets/TextResources.h"

#include "engine/log/MyLog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace hex {
namespace {

namespace fs = std::filesystem;

class TextResourcesTest : public ::testing::Test {
protected:
    TextResourcesTest()
        : mSink([this](LogLevel level, std::string_view text) {
              if (level == LogLevel::Error) mErrors.emplace_back(text);
          }) {
        Write(mDir.Path() / "data" / "levels" / "level12.json", "{\"level\":12}");
        Write(mDir.Path() / "data" / "cfgs" / "value.json", "\xEF\xBB\xBF{\"名\":1}");
        // The length is given because the bytes include a NUL, which would otherwise end the
        // string after two bytes.
        Write(mDir.Path() / "data" / "cfgs" / "binary.json", std::string("\xff\xfe\x00\x01", 4));
        // A real file just outside the data folder: without it "../secret" would fail as merely
        // missing and prove nothing about the path check.
        Write(mDir.Path() / "secret.json", "outside");
    }

    static void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test reads it.
        std::ofstream(p, std::ios::binary) << text;
    }

    testing::TempDir mDir;
    std::vector<std::string> mErrors;
    ScopedLogSink mSink;
    // Declared after mDir, whose path its initializer needs.
    TextResources mRes{mDir.Path() / "data"};
};

TEST_F(TextResourcesTest, ResourcePathNamesAJsonFileUnderTheDataFolder) {
    EXPECT_EQ(mRes.Load("levels/level12"), "{\"level\":12}");
    EXPECT_EQ(mRes.Load("cfgs/value"), "{\"名\":1}");  // byte-order mark dropped
    EXPECT_EQ(mRes.FileOf("levels/level12"), mDir.Path() / "data" / "levels" / "level12.json");
    EXPECT_EQ(mRes.Load("levels/level999"), std::nullopt);
    EXPECT_EQ(mRes.Load("levels"), std::nullopt);  // a folder is not a resource
    // A missing file or a folder is an ordinary miss and logs no error, unlike the rejections
    // below.
    EXPECT_TRUE(mErrors.empty());
}

TEST_F(TextResourcesTest, NonTextIsNothing) {
    EXPECT_EQ(mRes.Load("cfgs/binary"), std::nullopt);
    EXPECT_EQ(mErrors.size(), 1u);
}

TEST_F(TextResourcesTest, PathsThatCouldLeaveTheDataFolderAreRejected) {
    const char* bad[] = {"../secret", "levels/../../secret", "/etc/passwd",
                         "",          "levels//level12",     "./levels/level12",
                         "levels/",   "levels\\level12"};
    for (const char* path : bad) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(TextResources::IsValidPath(path));
        EXPECT_EQ(mRes.Load(path), std::nullopt);
    }
    // The 16 characters are 14 of a valid path, a NUL and an x. Cut at the NUL, as C file calls
    // would do, the path would name an existing file.
    EXPECT_EQ(mRes.Load(std::string("levels/level12\0x", 16)), std::nullopt);
    // Load logs one error per rejected path and IsValidPath logs none: eight from the list plus
    // the one with the NUL make nine.
    EXPECT_EQ(mErrors.size(), std::size(bad) + 1);
}

TEST(Utf8, AcceptsWellFormedTextOnly) {
    EXPECT_TRUE(IsValidUtf8("plain 第{0}关 😀"));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong '/'
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xE4\xB8"));          // cut short
}

}  // namespace
}  // namespace hex
