/*
 * Exercises the strict JSON readers: a getter gives a value when the member has the JSON type it
 * asks for and fits the result, and nullopt otherwise. The typed suite runs the same checks on
 * both nlohmann document types, and a last test covers member order, where the two differ.
 */
#include "engine/json/JsonStrict.h"

#include <gtest/gtest.h>

namespace hex {
namespace {

template <class J>
class JsonStrictTest : public ::testing::Test {};
using JsonKinds = ::testing::Types<nlohmann::json, nlohmann::ordered_json>;
TYPED_TEST_SUITE(JsonStrictTest, JsonKinds);

TYPED_TEST(JsonStrictTest, ReadsOnlyTheExactJsonType) {
    using J = TypeParam;
    const auto doc = json::Parse<J>(R"({"code": 100, "s": "100", "b": true, "f": 1.5,
        "neg": -5, "big": 4294967296, "two": 2.0, "arr": [1]})");
    ASSERT_TRUE(doc.has_value());
    const J& d = *doc;
    EXPECT_EQ(json::GetInt(d, "code"), 100);
    EXPECT_EQ(json::GetInt(d, "s"), std::nullopt);    // a code given as a string
    EXPECT_EQ(json::GetInt(d, "b"), std::nullopt);    // true is not 1
    EXPECT_EQ(json::GetInt(d, "f"), std::nullopt);    // 1.5 is not 1
    EXPECT_EQ(json::GetInt(d, "two"), std::nullopt);  // 2.0 is written as a fraction
    EXPECT_EQ(json::GetInt(d, "big"), std::nullopt);  // out of int range
    // 4294967296 is 2^32, so a plain cast to a 32-bit int would give 0; the wider reader returns
    // it whole.
    EXPECT_EQ(json::GetLong(d, "big"), 4294967296LL);
    EXPECT_EQ(json::GetInt(d, "neg"), -5);
    EXPECT_EQ(json::AsInteger<unsigned>(d["neg"]), std::nullopt);  // no wrap
    EXPECT_EQ(json::GetNumber(d, "f"), 1.5);
    // GetNumber takes integers as well as fractions, but still no bool.
    EXPECT_EQ(json::GetNumber(d, "code"), 100.0);
    EXPECT_EQ(json::GetNumber(d, "b"), std::nullopt);
    EXPECT_EQ(json::GetBool(d, "b"), true);
    EXPECT_EQ(json::GetBool(d, "code"), std::nullopt);
    EXPECT_EQ(json::GetString(d, "s"), "100");
    EXPECT_EQ(json::GetString(d, "code"), std::nullopt);
    EXPECT_EQ(json::GetInt(d, "missing"), std::nullopt);
    EXPECT_EQ(json::GetInt(d["arr"], "code"), std::nullopt);  // not an object
}

TYPED_TEST(JsonStrictTest, ParseRejectsIncompleteText) {
    using J = TypeParam;
    EXPECT_FALSE(json::Parse<J>("{\"a\":").has_value());
    EXPECT_FALSE(json::Parse<J>("").has_value());
    EXPECT_FALSE(json::Parse<J>("{} trailing").has_value());
    EXPECT_TRUE(json::Parse<J>("[]").has_value());
}

TEST(JsonStrict, OrderedJsonKeepsMemberOrder) {
    // The keys are not in alphabetical order, so a sorting container such as the one behind
    // nlohmann::json would dump a, m, z.
    const auto doc = json::Parse<nlohmann::ordered_json>(R"({"z":1,"a":2,"m":3})");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->dump(), R"({"z":1,"a":2,"m":3})");
}

}  // namespace
}  // namespace hex
