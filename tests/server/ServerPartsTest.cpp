// The server's small pieces where a slip would not show over the protocol: day and week
// boundaries in fixed and named zones, the hash of stored secrets, the form decoding and the
// strict member reading.

#include <gtest/gtest.h>

#include "server/RateLimiter.h"
#include "server/Secrets.h"
#include "server/StrictJson.h"
#include "server/TimeZone.h"

namespace hexserver {
namespace {

TEST(TimeZone, DaysAndWeeksTurnAtLocalMidnightOfAFixedOffset) {
    std::string error;
    const TimeZone zone = *TimeZone::Parse("+08:00", error);
    struct Case {
        std::int64_t utcMs;
        int day;
        int week;
    };
    const Case cases[] = {
        {1772639999000, 20260304, 20260302},  // Wednesday 23:59:59 local
        {1772640000000, 20260305, 20260302},  // Thursday 00:00
        {1772985599000, 20260308, 20260302},  // Sunday 23:59:59: still the same week
        {1772985600000, 20260309, 20260309},  // Monday 00:00: a new week
        {0, 19700101, 19691229},              // 1970-01-01 08:00 local was a Thursday
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zone.DayKey(c.utcMs), c.day) << c.utcMs;
        EXPECT_EQ(zone.WeekKey(c.utcMs), c.week) << c.utcMs;
    }
    EXPECT_EQ(zone.NoonMs(20260304), 1772596800000);
    EXPECT_EQ(zone.DayEndMs(20260304), 1772640000000);
    EXPECT_EQ(TimeZone::DaysBefore(20260301, 1), 20260228);
    EXPECT_EQ(TimeZone::DaysBefore(20240301, 1), 20240229);
    EXPECT_EQ(TimeZone::DaysBefore(20260105, 7), 20251229);

    EXPECT_EQ(TimeZone::Parse("UTC-03:30", error)->DayKey(1772589600000 - 2 * 3'600'000), 20260303);
    for (const char* bad : {"+25", "08:00", "+8:0", "Nowhere/City", "../etc/passwd", ""})
        EXPECT_FALSE(TimeZone::Parse(bad, error)) << bad;
}

TEST(TimeZone, ANamedZoneFollowsItsDaylightSavingSwitch) {
    std::string error;
    const auto zone = TimeZone::Parse("Europe/Berlin", error);
    ASSERT_TRUE(zone) << error;
    // 2026-03-29: clocks go from 02:00 to 03:00; the day is 23 hours long.
    const std::int64_t start = 1774738800000;  // 2026-03-28 23:00 UTC = 00:00 CET
    EXPECT_EQ(zone->DayKey(start - 1), 20260328);
    EXPECT_EQ(zone->DayKey(start), 20260329);
    EXPECT_EQ(zone->DayEndMs(20260329) - start, 23 * 3'600'000);
    EXPECT_EQ(zone->WeekKey(start), 20260323);  // a Sunday
    // One process keeps one named zone.
    EXPECT_FALSE(TimeZone::Parse("Asia/Tokyo", error));
}

TEST(Secrets, HashesMatchTheStandardVectorsAndIdsAreFresh) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 and 64 bytes: the padding takes a second block.
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(Sha256Hex(std::string(64, 'a')),
              "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
    const std::string a = RandomHex(16), b = RandomHex(16);
    EXPECT_TRUE(IsHexId(a, 32));
    EXPECT_NE(a, b);
    EXPECT_FALSE(IsHexId("ABCDEF0123456789abcdef0123456789", 32));
}

TEST(StrictJson, FormBodiesDecodeExactly) {
    EXPECT_EQ(strict::DecodeFormBody("%7B%22a%22%3A1%7D"),
              std::optional<std::string>(R"({"a":1})"));
    EXPECT_EQ(strict::DecodeFormBody("a+b"), std::optional<std::string>("a b"));
    EXPECT_EQ(strict::DecodeFormBody("%E7%8E%A9"), std::optional<std::string>("玩"));
    for (const char* bad : {"%", "%4", "%zz", "a b", "\x01"})
        EXPECT_FALSE(strict::DecodeFormBody(bad)) << bad;
}

TEST(StrictJson, MembersAreReadByExactType) {
    std::string error;
    EXPECT_FALSE(strict::ParseObject(R"({"a":1,"a":2})", 4, error));
    EXPECT_FALSE(strict::ParseObject(R"({"a":[[[[1]]]]})", 4, error));
    EXPECT_FALSE(strict::ParseObject("{\"a\":\"\xff\"}", 4, error));  // not UTF-8
    EXPECT_FALSE(strict::ParseObject(R"({"a":1} x)", 4, error));
    EXPECT_TRUE(strict::ParseObject(R"({"a":[1]})", 4, error));

    const auto object = strict::ParseObject(R"({"n":3000000000,"s":"x","f":1.0})", 4, error);
    ASSERT_TRUE(object);
    strict::Members m(*object);
    EXPECT_EQ(m.Integer("n", 0, 0x7FFFFFFF), 0);  // out of range
    EXPECT_FALSE(m.Ok());
    strict::Members floats(*object);
    (void)floats.Integer("f", 0, 10);
    EXPECT_NE(floats.Error().find("not an integer"), std::string::npos);
    strict::Members partial(*object);
    (void)partial.String("s", 8);
    (void)partial.Integer("n", 0, std::int64_t{1} << 40);
    EXPECT_FALSE(partial.Ok());  // "f" was not asked for
}

TEST(RateLimiter, RefillsAtItsRateAndKeepsItsTableBounded) {
    RateLimiter limiter(2, 3, 4);
    int allowed = 0;
    for (int i = 0; i < 5; ++i) allowed += limiter.Allow("a", 0) ? 1 : 0;
    EXPECT_EQ(allowed, 3);
    EXPECT_TRUE(limiter.Allow("a", 500));  // one more after half a second
    EXPECT_FALSE(limiter.Allow("a", 500));
    // Many addresses: the table is cut back, and a new address still gets its burst.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(limiter.Allow("x" + std::to_string(i), 600));
    EXPECT_TRUE(RateLimiter(0, 0).Allow("anyone", 0));
}

}  // namespace
}  // namespace hexserver
