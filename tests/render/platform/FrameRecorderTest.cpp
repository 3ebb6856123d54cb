// A still frame is not drawn twice; any change in what is drawn, in a texture, in the output's
// size, or a forced redraw draws it again.

#include "engine/gfx/FrameRecorder.h"

#include <functional>

#include <gtest/gtest.h>

namespace hex {
namespace {

// Replays land here and are only counted, nothing is drawn. The size is a public field so that a
// test can change it between frames, as a window resize would.
class CountingDevice final : public GfxDevice {
public:
    glm::ivec2 size{100, 200};
    int clears = 0, draws = 0, clips = 0, vertices = 0;
    glm::ivec2 OutputSize() const override { return size; }
    TextureId CreateTexture(const Bitmap&, bool) override { return ++next; }
    void UpdateTexture(TextureId, const Bitmap&) override {}
    void DestroyTexture(TextureId) override {}
    glm::ivec2 TextureSize(TextureId) const override { return {1, 1}; }
    void Clear(Rgba8) override { ++clears; }
    void SetClip(const GfxRect*) override { ++clips; }
    void DrawTriangles(TextureId, std::span<const GfxVertex> v, std::span<const int>,
                       BlendMode) override {
        ++draws;
        vertices += static_cast<int>(v.size());
    }
    bool ReadPixels(Bitmap&) override { return false; }
    void Present() override {}
    TextureId next = 0;
};

// Records one frame and leaves EndFrame to the caller, who can then look at the counters before
// any replay. Equal arguments record equal frames, because all else in it is constant.
void Frame(FrameRecorder& r, float x, TextureId texture = kNoTexture) {
    r.BeginFrame();
    r.Clear(Rgba8{1, 2, 3, 255});
    // The clip, vertices and indices are locals that are gone by the time EndFrame replays them,
    // so the recorder has to keep their contents, not pointers to them.
    const GfxRect clip{0, 0, 50, 50};
    r.SetClip(&clip);
    const GfxVertex v[3] = {{{x, 0}, {255, 255, 255, 255}, {}},
                            {{10, 0}, {255, 255, 255, 255}, {}},
                            {{0, 10}, {255, 255, 255, 255}, {}}};
    const int idx[3] = {0, 1, 2};
    r.DrawTriangles(texture, v, idx);
    r.SetClip(nullptr);
}

TEST(FrameRecorder, DrawsOnlyFramesThatChanged) {
    CountingDevice inner;
    FrameRecorder recorder(inner);
    Frame(recorder, 0.0f);
    EXPECT_EQ(inner.draws, 0) << "recorded, not drawn";
    EXPECT_TRUE(recorder.EndFrame());  // the first frame is always drawn
    EXPECT_EQ(inner.clears, 1);
    // One call sets the clip and one resets it with null; both are replayed.
    EXPECT_EQ(inner.clips, 2);
    EXPECT_EQ(inner.draws, 1);
    EXPECT_EQ(inner.vertices, 3);

    Frame(recorder, 0.0f);
    EXPECT_FALSE(recorder.EndFrame());
    EXPECT_EQ(inner.draws, 1);

    // The lambdas below capture these by reference, so changes add up: a moved vertex stays moved
    // when the texture changes.
    float x = 0.0f;
    TextureId texture = kNoTexture;
    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"a moved vertex", [&] { x = 0.5f; }},
        {"another texture", [&] { texture = 7; }},
        {"a texture updated", [&] { recorder.UpdateTexture(7, Bitmap{}); }},
        {"a resized output",
         [&] {
             inner.size = {300, 200};
         }},
    };
    int draws = inner.draws;
    // Updating the texture and resizing the output leave the recorded calls as they were, so the
    // redraw can come only from the recorder noticing the change itself. The draw count goes from
    // 1 to 5 over the four changes.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        Frame(recorder, x, texture);
        EXPECT_TRUE(recorder.EndFrame());
        EXPECT_EQ(inner.draws, ++draws);
        // ... and the same frame once more is still.
        Frame(recorder, x, texture);
        EXPECT_FALSE(recorder.EndFrame());
        EXPECT_EQ(inner.draws, draws);
    }
    // These are the values the loop ended with, so the frame is a still one and only the force
    // flag gets it drawn.
    Frame(recorder, 0.5f, 7);
    EXPECT_TRUE(recorder.EndFrame(/*force=*/true));  // an exposed window
    EXPECT_EQ(inner.draws, draws + 1);
}

}  // namespace
}  // namespace hex
