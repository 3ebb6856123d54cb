// The one strict reader: every bad text, however large, deep or out of range its numbers, comes
// back as one short line of bad data from every reader of the rules layer; nothing escapes. Its
// maybe-reads take only the exact JSON type and answer nothing otherwise.

#include "level/JsonStrict.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "level/DifficuleInfo.h"
#include "level/GameArchieveData.h"
#include "level/LevelData.h"
#include "level/ValueConfig.h"

namespace hex {
namespace {

std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

using Reader = std::function<bool(const std::string&, std::string&)>;

// The difficulty record and the saved level keep what they can: a member that does not read is a
// problem line and takes its default, the rest of the record is read. Either way the value is
// bad data named in one short line; this reads such a problem as a refusal.
template <class Record>
bool ReadStrictly(const std::string& text, std::string& error) {
    Record record;
    std::vector<std::string> problems;
    if (!Record::Parse(text, record, error, &problems)) return false;
    if (problems.empty()) return true;
    error = problems.front();
    return false;
}

struct NamedReader {
    const char* name;
    Reader read;
    // Wraps a value where the reader expects an integer member.
    std::function<std::string(const std::string&)> withInt;
};

std::vector<NamedReader> Readers() {
    return {
        {"level file",
         [](const std::string& t, std::string& e) {
             LevelData d;
             return ParseLevelData(t, d, e);
         },
         [](const std::string& v) {
             return R"({"target":{"score":)" + v +
                    R"(,"frozen":0,"board":0},"grounds":[],"inits":[]})";
         }},
        {"colour tables",
         [](const std::string& t, std::string& e) {
             ValueConfig c;
             return ParseValueConfig(t, c, e);
         },
         [](const std::string& v) { return R"({"colorConfigs":[{"whiteItem":)" + v + "}]}"; }},
        {"difficulty record", ReadStrictly<DifficuleInfo>,
         [](const std::string& v) { return R"({"level":)" + v + "}"; }},
        {"saved level", ReadStrictly<GameArchieveData>,
         [](const std::string& v) { return R"({"selectorAppearedCount":)" + v + "}"; }},
    };
}

void ExpectOneShortLine(const std::string& error) {
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error.substr(0, 200);
    EXPECT_LT(error.size(), 400u) << error.substr(0, 200);
}

TEST(JsonStrict, NumbersOutOfRangeAreBadDataInEveryReader) {
    for (const NamedReader& r : Readers()) {
        for (const char* value :
             {"1e400", "-1e400", "1e30", "1e39", "4294967296", "123456789012345678901234567890"}) {
            SCOPED_TRACE(std::string(r.name) + " " + value);
            std::string error;
            EXPECT_FALSE(r.read(r.withInt(value), error));
            ExpectOneShortLine(error);
        }
    }
}

TEST(JsonStrict, DeepAndLongTextsGiveOneShortLine) {
    const std::string deep = Nested(100000);
    const std::string longText(1 << 20, 'x');
    for (const NamedReader& r : Readers()) {
        const std::string cases[] = {
            deep,                                             // the whole text nested 100,000 deep
            r.withInt(Nested(30000)),                         // a deep value where a number belongs
            r.withInt("\"" + longText + "\""),                // a megabyte string there
            "{\"a\": \"" + longText,                          // an unterminated megabyte token
            r.withInt("[" + longText.substr(0, 1000) + "]"),  // garbage inside a value
        };
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(std::string(r.name) + " case " + std::to_string(i));
            std::string error;
            EXPECT_FALSE(r.read(cases[i], error));
            ExpectOneShortLine(error);
        }
    }
}

TEST(JsonStrict, DescribeNamesContainersAndShortensScalars) {
    using jsonstrict::Describe;
    using jsonstrict::Json;
    EXPECT_EQ(Describe(Json::parse(Nested(100000))), "an array");
    EXPECT_EQ(Describe(Json::parse(R"({"a": {"b": 1}})")), "an object");
    EXPECT_EQ(Describe(Json::array()), "[]");
    EXPECT_EQ(Describe(Json::object()), "{}");
    EXPECT_EQ(Describe(Json(true)), "true");
    EXPECT_EQ(Describe(Json("ab\"c")), R"("ab\"c")");
    const std::string shown = Describe(Json(std::string(1 << 20, 'y')));
    EXPECT_EQ(shown.size(), jsonstrict::kDescribeLimit);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
}

// Long Chinese texts are cut between characters, wherever the limit falls: a cut inside a
// character would make the quoting itself throw.
TEST(JsonStrict, LongTextsAreCutBetweenCharacters) {
    using jsonstrict::Json;
    for (const char* head : {"", "x", "xy"}) {
        SCOPED_TRACE(head);
        std::string text = head;
        for (int i = 0; i < 40; ++i) text += "格";
        for (const std::string& shown : {jsonstrict::Describe(Json(text)), jsonstrict::Key(text)}) {
            EXPECT_LE(shown.size(), jsonstrict::kDescribeLimit);
            EXPECT_NO_THROW((void)Json(shown).dump()) << "not valid UTF-8: " << shown;
        }
    }
    EXPECT_EQ(jsonstrict::Utf8Prefix("a格", 2), "a");
    EXPECT_EQ(jsonstrict::Utf8Prefix("a格", 4), "a格");
}

TEST(JsonStrict, LongKeysAreShortenedInMessages) {
    std::string error;
    const std::string key(1 << 20, 'k');
    EXPECT_FALSE(ReadStrictly<DifficuleInfo>(R"({"watchAdDict": {")" + key + R"(": "x"}})", error));
    ExpectOneShortLine(error);
    EXPECT_NE(error.find("watchAdDict: member \"kkk"), std::string::npos) << error;
}

TEST(JsonStrict, FloatsOutsideFloatRangeAreRejected) {
    std::string error;
    for (const char* rate : {"1e39", "1e400"}) {
        SCOPED_TRACE(rate);
        EXPECT_FALSE(
            ReadStrictly<DifficuleInfo>(std::string(R"({"videoRate":)") + rate + "}", error));
        ExpectOneShortLine(error);
    }

    using jsonstrict::Json;
    EXPECT_FLOAT_EQ(jsonstrict::Float(Json::parse("0.25"), "r"), 0.25f);
    EXPECT_FLOAT_EQ(jsonstrict::Float(Json::parse("3"), "r"), 3.0f);
    for (const char* text : {"1e39", "-1e300", "true"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(jsonstrict::Float(Json::parse(text), "r"), jsonstrict::DataError);
    }
}

// ---- The maybe-reads of stored records and server answers ----

template <class J>
class JsonMaybeReadTest : public ::testing::Test {};
using JsonKinds = ::testing::Types<nlohmann::json, nlohmann::ordered_json>;
TYPED_TEST_SUITE(JsonMaybeReadTest, JsonKinds);

TYPED_TEST(JsonMaybeReadTest, ReadsOnlyTheExactJsonType) {
    using J = TypeParam;
    const auto doc = jsonstrict::TryParse<J>(R"({"code": 100, "s": "100", "b": true, "f": 1.5,
        "neg": -5, "big": 4294967296, "two": 2.0, "arr": [1]})");
    ASSERT_TRUE(doc.has_value());
    const J& d = *doc;
    EXPECT_EQ(jsonstrict::GetInt(d, "code"), 100);
    EXPECT_EQ(jsonstrict::GetInt(d, "s"), std::nullopt);    // a code given as a string
    EXPECT_EQ(jsonstrict::GetInt(d, "b"), std::nullopt);    // true is not 1
    EXPECT_EQ(jsonstrict::GetInt(d, "f"), std::nullopt);    // 1.5 is not 1
    EXPECT_EQ(jsonstrict::GetInt(d, "two"), std::nullopt);  // 2.0 is written as a fraction
    EXPECT_EQ(jsonstrict::GetInt(d, "big"), std::nullopt);  // out of int range
    EXPECT_EQ(jsonstrict::GetLong(d, "big"), 4294967296LL);
    EXPECT_EQ(jsonstrict::GetInt(d, "neg"), -5);
    EXPECT_EQ(jsonstrict::AsInteger<unsigned>(d["neg"]), std::nullopt);  // no wrap
    EXPECT_EQ(jsonstrict::GetNumber(d, "f"), 1.5);
    EXPECT_EQ(jsonstrict::GetNumber(d, "code"), 100.0);
    EXPECT_EQ(jsonstrict::GetNumber(d, "b"), std::nullopt);
    EXPECT_EQ(jsonstrict::GetBool(d, "b"), true);
    EXPECT_EQ(jsonstrict::GetBool(d, "code"), std::nullopt);
    EXPECT_EQ(jsonstrict::GetString(d, "s"), "100");
    EXPECT_EQ(jsonstrict::GetString(d, "code"), std::nullopt);
    EXPECT_EQ(jsonstrict::GetInt(d, "missing"), std::nullopt);
    EXPECT_EQ(jsonstrict::GetInt(d["arr"], "code"), std::nullopt);  // not an object
}

TYPED_TEST(JsonMaybeReadTest, TryParseRejectsIncompleteText) {
    using J = TypeParam;
    EXPECT_FALSE(jsonstrict::TryParse<J>("{\"a\":").has_value());
    EXPECT_FALSE(jsonstrict::TryParse<J>("").has_value());
    EXPECT_FALSE(jsonstrict::TryParse<J>("{} trailing").has_value());
    EXPECT_TRUE(jsonstrict::TryParse<J>("[]").has_value());
}

TEST(JsonMaybeRead, OrderedJsonKeepsMemberOrder) {
    const auto doc = jsonstrict::TryParse<nlohmann::ordered_json>(R"({"z":1,"a":2,"m":3})");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->dump(), R"({"z":1,"a":2,"m":3})");
}

}  // namespace
}  // namespace hex
