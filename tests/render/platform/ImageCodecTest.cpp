/*
 * Checks picture input and output: PNG files saved and loaded again, pictures decoded from bytes
 * in memory, and SVG text rasterised at a given size. Every operation reports failure by returning
 * false, and the tests feed it empty, cut-off and unreachable input to see that. Files go to the
 * temporary folder and are removed once they have been read back.
 */
#include "engine/gfx/ImageCodec.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

namespace hex {
namespace {

// Only builds the path and creates nothing, so a name that was never saved serves as a missing
// file. The process id keeps parallel test runs apart.
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("hex-codec-" + std::to_string(getpid()) + "-" + name))
        .string();
}

TEST(ImageCodec, PngRoundTripsWithAlphaForcedOpaque) {
    Bitmap image;
    image.Resize(5, 3);
    // Each pixel gets its own colour, so swapped axes or channels would show. The largest values,
    // 4 * 50 = 200, 2 * 80 = 160 and 4 * 60 = 240, still fit a byte.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.Set(x, y,
                      Rgba8{static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 80),
                            200, static_cast<std::uint8_t>(x * 60)});
    const std::string path = TempPath("round.png");
    ASSERT_TRUE(SavePng(path, image));
    Bitmap back;
    ASSERT_TRUE(LoadImageFile(path, back));
    // Removed before the checks, so a failing one leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(back.width, 5);
    ASSERT_EQ(back.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            Rgba8 expected = image.At(x, y);
            expected.a = 255;
            EXPECT_EQ(back.At(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(image.At(0, 0).a, 0) << "the caller's image is not changed";
}

// A downloaded picture is decoded from memory; anything but PNG or JPEG is refused.
TEST(ImageCodec, PicturesDecodeFromMemory) {
    Bitmap image;
    image.Resize(4, 2);
    // This is the last pixel of the 4 x 2 picture, so a wrong row length or order would move it.
    image.Set(3, 1, Rgba8{10, 20, 30, 255});
    const std::string path = TempPath("memory.png");
    ASSERT_TRUE(SavePng(path, image));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    Bitmap back;
    ASSERT_TRUE(DecodeImage(bytes, back));
    EXPECT_EQ(back.width, 4);
    EXPECT_EQ((back.At(3, 1)), (Rgba8{10, 20, 30, 255}));

    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
    // RasterizeSvg is the way in for SVG; the decoder must refuse it even when it is well formed.
    const std::vector<std::uint8_t> notAPicture(svg.begin(), svg.end());
    EXPECT_FALSE(DecodeImage(notAPicture, back));
    EXPECT_FALSE(DecodeImage({}, back));
    // 20 bytes hold the whole 8-byte PNG signature and the start of the header chunk, so the data
    // looks like a PNG but ends before its height.
    const std::vector<std::uint8_t> truncated(bytes.begin(), bytes.begin() + 20);
    EXPECT_FALSE(DecodeImage(truncated, back));
}

TEST(ImageCodec, FailuresAnswerFalse) {
    Bitmap image;
    EXPECT_FALSE(SavePng(TempPath("empty.png"), image));
    image.Resize(2, 2);
    EXPECT_FALSE(SavePng("/nonexistent-dir/x/y.png", image));
    Bitmap out;
    EXPECT_FALSE(LoadImageFile(TempPath("missing.png"), out));
    EXPECT_FALSE(RasterizeSvg("<svg", 10, 10, out));
    EXPECT_FALSE(RasterizeSvg("", 10, 10, out));
    EXPECT_FALSE(RasterizeSvg("<svg xmlns='http://www.w3.org/2000/svg'/>", 0, 10, out));
}

TEST(ImageCodec, SvgRasterisesAtTheAskedSize) {
    const char* svg =
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10' width='10' height='10'>"
        "<circle cx='5' cy='5' r='4' fill='#ff0000'/></svg>";
    struct Case {
        int w, h;
    };
    // Two of the sizes do not have the drawing's square shape. The centre pixel lies inside the
    // circle and the corner outside it, whether the drawing is stretched or fitted.
    for (Case c : {Case{64, 64}, Case{120, 40}, Case{7, 9}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Bitmap out;
        ASSERT_TRUE(RasterizeSvg(svg, c.w, c.h, out));
        EXPECT_EQ(out.width, c.w);
        EXPECT_EQ(out.height, c.h);
        const Rgba8 centre = out.At(c.w / 2, c.h / 2);
        EXPECT_GT(centre.r, 200);
        EXPECT_LT(centre.g, 40);
        EXPECT_GT(centre.a, 200);
        EXPECT_EQ(out.At(0, 0).a, 0);  // outside the circle stays transparent
    }
    // Sharp at size: a big raster has a crisp edge, not a stretched small one.
    Bitmap big;
    ASSERT_TRUE(RasterizeSvg(svg, 200, 200, big));
    int partial = 0;
    // Row 100 crosses the middle of the circle, which spans x from 20 to 180 at this size. Its
    // edge is almost upright there, so each side may have two partly covered pixels, 4 in all. A
    // 10-pixel raster scaled up 20 times would smear each edge over many more.
    for (int x = 0; x < 200; ++x) {
        const int a = big.At(x, 100).a;
        partial += (a > 10 && a < 245) ? 1 : 0;
    }
    EXPECT_LE(partial, 4);
}

}  // namespace
}  // namespace hex
