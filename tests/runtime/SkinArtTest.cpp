// The skins' art: every skin and background reads apart from the others, the colour-blind
// skin's marks differ in shape at the size of a tile on the smallest board, and the skin
// prism's sides read only the band of the texture meant for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/HexItemTypeExt.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Texture.h"
#include "runtime/SkinArt.h"

namespace hex {
namespace {

// Mean per-channel difference (0..255) of two pictures of one size, over the pixels either
// one covers.
double Difference(const Texture& a, const Texture& b) {
    const Bitmap& x = a.Image();
    const Bitmap& y = b.Image();
    EXPECT_EQ(x.width, y.width);
    EXPECT_EQ(x.height, y.height);
    double sum = 0.0;
    int covered = 0;
    for (std::size_t i = 0; i + 3 < x.rgba.size(); i += 4) {
        if (x.rgba[i + 3] == 0 && y.rgba[i + 3] == 0) continue;
        ++covered;
        for (std::size_t k = 0; k < 3; ++k)
            sum += std::abs(static_cast<int>(x.rgba[i + k]) - static_cast<int>(y.rgba[i + k]));
    }
    return covered > 0 ? sum / (3.0 * covered) : 0.0;
}

TEST(SkinArt, EveryTileSkinAndEveryBackgroundLooksItsOwn) {
    for (int a = 0; a < SkinArt::kTileSkinCount; ++a)
        for (int b = a + 1; b < SkinArt::kTileSkinCount; ++b)
            EXPECT_GT(Difference(*SkinArt::TilePreview(a), *SkinArt::TilePreview(b)), 6.0)
                << "tile skins " << a << " and " << b;
    for (int a = 0; a < SkinArt::kBackgroundCount; ++a)
        for (int b = a + 1; b < SkinArt::kBackgroundCount; ++b)
            EXPECT_GT(Difference(*SkinArt::Background(a), *SkinArt::Background(b)), 20.0)
                << "backgrounds " << a << " and " << b;
    // The three faces of a colour differ; the resting face is the skin's tile.
    for (int v = 1; v <= 8; ++v) {
        using F = SkinArt::Face;
        EXPECT_EQ(SkinArt::TileTexture(SkinArt::kExpressionSkin, v),
                  SkinArt::FaceTexture(v, F::Rest));
        EXPECT_GT(Difference(*SkinArt::FaceTexture(v, F::Rest), *SkinArt::FaceTexture(v, F::Move)),
                  1.0);
        EXPECT_GT(Difference(*SkinArt::FaceTexture(v, F::Rest), *SkinArt::FaceTexture(v, F::Clear)),
                  1.0);
        EXPECT_GT(Difference(*SkinArt::FaceTexture(v, F::Move), *SkinArt::FaceTexture(v, F::Clear)),
                  1.0);
    }
    EXPECT_EQ(SkinArt::TileTexture(9, 1), nullptr);
    EXPECT_EQ(SkinArt::TileTexture(2, 9), nullptr);
}

// The mark of the symbol skin on `value` as the few pixels a small tile's top has: the cap shrunk
// to `n` x `n`, a pixel marked where the mark's colour covers most of it (white marks, a dark one
// on the white tile).
std::vector<bool> Mark(int value, int n) {
    const Bitmap& image = SkinArt::TileTexture(4, value)->Image();
    std::vector<bool> mark;
    const int from = 20, to = image.width - 20, cell = (to - from) / n;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int covered = 0;
            for (int dy = 0; dy < cell; ++dy)
                for (int dx = 0; dx < cell; ++dx) {
                    const Rgba8 p = image.At(from + x * cell + dx, from + y * cell + dy);
                    const int low = std::min({p.r, p.g, p.b}), high = std::max({p.r, p.g, p.b});
                    covered += value == 1 ? high < 110 : low > 200;
                }
            mark.push_back(2 * covered > cell * cell);
        }
    return mark;
}

TEST(SkinArt, TheSymbolSkinsMarksDifferInShapeAtTheSmallestTileSize) {
    // A tile top on the largest board in a 540-pixel window is about 22 pixels across.
    constexpr int kPixels = 11;
    std::vector<std::vector<bool>> marks;
    for (int v = 1; v <= 8; ++v) {
        marks.push_back(Mark(v, kPixels));
        const int on = static_cast<int>(std::count(marks.back().begin(), marks.back().end(), true));
        EXPECT_GT(on, 4) << "colour " << v << " has a visible mark";
    }
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b) {
            int differ = 0;
            for (std::size_t i = 0; i < marks[0].size(); ++i)
                differ +=
                    marks[static_cast<std::size_t>(a)][i] != marks[static_cast<std::size_t>(b)][i];
            EXPECT_GE(differ, 6) << "colours " << a + 1 << " and " << b + 1;
        }
}

TEST(SkinArt, TheSkinPrismsSidesReadOnlyTheSideBand) {
    HexPrismShape shape;
    shape.bevelSteps = 2;
    const std::shared_ptr<Mesh> prism = CreateHexPrismMesh(shape);
    const std::shared_ptr<Mesh> skinned = SkinArt::WithSideBandUvs(*prism);
    ASSERT_EQ(skinned->VertexCount(), prism->VertexCount());
    ASSERT_TRUE(skinned->GetTopFace().has_value());
    std::vector<bool> onCap(static_cast<std::size_t>(prism->VertexCount()), false);
    const Mesh::TopFace& top = *prism->GetTopFace();
    for (int t = top.firstTriangle; t < top.firstTriangle + top.triangleCount; ++t)
        for (int k = 0; k < 3; ++k)
            onCap[static_cast<std::size_t>(prism->Indices()[static_cast<std::size_t>(t * 3 + k)])] =
                true;
    const float band =
        static_cast<float>(SkinArt::kSideBandRows) / static_cast<float>(SkinArt::kTileTextureSize);
    int sides = 0;
    for (std::size_t i = 0; i < onCap.size(); ++i) {
        const glm::vec2 uv = skinned->Uvs()[i];
        if (onCap[i]) {
            EXPECT_EQ(uv, prism->Uvs()[i]);
            EXPECT_GT(uv.y, band);  // the cap never reaches into the band
        } else {
            ++sides;
            EXPECT_LT(uv.y, band);
        }
    }
    EXPECT_GT(sides, 0);
}

TEST(SkinArt, FaceAndPreviewKeysReadBack) {
    for (int v = 1; v <= 8; ++v)
        for (SkinArt::Face f : {SkinArt::Face::Rest, SkinArt::Face::Move, SkinArt::Face::Clear}) {
            int value = 0;
            SkinArt::Face face = SkinArt::Face::Rest;
            ASSERT_TRUE(SkinArt::ParseFaceTextureKey(SkinArt::FaceTextureKey(v, f), value, face));
            EXPECT_EQ(value, v);
            EXPECT_EQ(face, f);
        }
    EXPECT_EQ(SkinArt::FaceTextureKey(3, SkinArt::Face::Move),
              "Assets/Res/skin_textures/hex_skin_3/red_1.jpg");
    int value = 0;
    SkinArt::Face face = SkinArt::Face::Rest;
    EXPECT_FALSE(
        SkinArt::ParseFaceTextureKey("Assets/Res/skin_textures/hex_skin_3/pink.jpg", value, face));
    EXPECT_FALSE(
        SkinArt::ParseFaceTextureKey("Assets/Res/skin_textures/hex_skin_3/red_3.jpg", value, face));
    bool background = false;
    int index = -1;
    EXPECT_TRUE(
        SkinArt::ParsePreviewKey("Assets/Textures/SkinPreview/bg_6.png", background, index));
    EXPECT_TRUE(background);
    EXPECT_EQ(index, 6);
    EXPECT_TRUE(
        SkinArt::ParsePreviewKey("Assets/Textures/SkinPreview/hex_8.png", background, index));
    EXPECT_FALSE(background);
    for (const char* bad :
         {"Assets/Textures/SkinPreview/bg_7.png", "Assets/Textures/SkinPreview/hex_9.png",
          "Assets/Textures/SkinPreview/hex_10.png", "Assets/Textures/SkinPreview/hex_a.png",
          "Assets/Textures/SkinPreview/tile_1.png"})
        EXPECT_FALSE(SkinArt::ParsePreviewKey(bad, background, index)) << bad;
}

}  // namespace
}  // namespace hex
