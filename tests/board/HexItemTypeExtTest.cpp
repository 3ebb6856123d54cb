/*
 * Pins down the colour and texture name given for tile values 1 to 8, and the error raised for
 * values outside that range. The first test walks the valid values against a table of bytes and
 * names; the second feeds in values from both sides of the range and compares the full message.
 */
#include "board/HexItemTypeExt.h"

#include <gtest/gtest.h>

#include "board/GameError.h"

namespace hex {
namespace {

TEST(HexItemTypeExt, ColoursAreTheAuthoredBytesOver255) {
    const int bytes[8][3] = {{236, 236, 236}, {29, 188, 65},  {233, 45, 45},  {246, 181, 11},
                             {0, 94, 255},    {177, 36, 253}, {59, 192, 255}, {55, 55, 55}};
    const char* names[8] = {"white", "green",  "red",     "yellow",
                            "blue",  "purple", "skyblue", "black"};
    // Values start at 1 and the tables at 0, so value 2 is checked against row 1: {29, 188, 65},
    // "green".
    for (int v = 1; v <= 8; ++v) {
        SCOPED_TRACE(v);
        Color c = HexItemTypeExt::GetColor(v);
        EXPECT_NEAR(c.r, bytes[v - 1][0] / 255.f, 1e-6);
        EXPECT_NEAR(c.g, bytes[v - 1][1] / 255.f, 1e-6);
        EXPECT_NEAR(c.b, bytes[v - 1][2] / 255.f, 1e-6);
        EXPECT_EQ(c.a, 1.f);
        EXPECT_EQ(HexItemTypeExt::GetTextureBaseName(v), names[v - 1]);
    }
}

TEST(HexItemTypeExt, UnknownValueThrowsWithTheEnumName) {
    struct Case {
        int value;
        const char* message;
    } cases[] = {{9, "unknow itemType:Max"}, {0, "unknow itemType:0"}, {-3, "unknow itemType:-3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        try {
            HexItemTypeExt::GetColor(c.value);
            ADD_FAILURE() << "no error";
        } catch (const GameError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_THROW(HexItemTypeExt::GetTextureBaseName(c.value), GameError);
    }
}

}  // namespace
}  // namespace hex
