// The win's confetti over the display: how the pieces fly (thrown up, slowed by the air, then
// falling at paper speed while they spin and tumble), how they are shaded and faded, the pool's
// bound, and the shower as it is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "gameplay/ConfettiShower.h"
#include "tests/support/Harness.h"
#include "tests/support/RenderHarness.h"

namespace hex {
namespace {

ConfettiShower& MakeShower(Scene& scene) {
    Canvas& canvas = Ui::CreateCanvas(scene, "Canvas");
    RectTransform& rect = Ui::CreateStretched(canvas.GetNode(), "Confetti");
    return *rect.GetNode().AddComponent<ConfettiShower>();
}

template <class F>
void ForLive(const ConfettiShower& shower, F f) {
    for (const ConfettiShower::Piece& p : shower.Pieces())
        if (p.age < p.life) f(p);
}

TEST(ConfettiShowerTest, PiecesRiseFallAtPaperSpeedTumbleAndFadeAway) {
    testing::Harness h(1.0 / 60.0);
    ConfettiShower& shower = MakeShower(h.GetScene());
    const glm::vec2 origin(-340.0f, -480.0f);
    shower.Burst(origin, 60, {0.38f, 1.0f});
    EXPECT_EQ(shower.LiveCount(), 60);
    h.StepFrames(1);
    std::vector<ConfettiShower::Piece> start(shower.Pieces().begin(), shower.Pieces().begin() + 60);

    // Thrown up and in: a third of a second later every piece is well above its start, none
    // gone far the other way.
    h.StepSeconds(0.3);
    int risen = 0;
    ForLive(shower, [&](const ConfettiShower::Piece& p) {
        risen += p.position.y > origin.y + 150.0f && p.position.x > origin.x - 60.0f;
    });
    EXPECT_EQ(risen, 60);

    // By 1.6 s the air has slowed them: all fall, none faster than paper does.
    h.StepSeconds(1.3);
    int falling = 0, turned = 0, backs = 0, fronts = 0;
    for (std::size_t i = 0; i < start.size(); ++i) {
        const ConfettiShower::Piece& p = shower.Pieces()[i];
        ASSERT_LT(p.age, p.life);
        falling += p.velocity.y < -50.0f && p.velocity.y > -360.0f;
        turned += std::fabs(p.angle - start[i].angle) > 90.0f;
        (std::cos(p.flip) < 0.0f ? backs : fronts) += 1;
        // Mid-life: fully opaque, shaded by its turn (never lighter than its colour's face).
        const glm::vec4 c = ConfettiShower::Shade(p);
        EXPECT_FLOAT_EQ(c.a, 1.0f);
        const glm::vec2 half = ConfettiShower::HalfExtents(p);
        EXPECT_NEAR(half.x, 0.5f * p.size.x, 1e-3f);
        EXPECT_LE(half.y, 0.5f * p.size.y + 1e-3f);
        EXPECT_GE(half.y, 0.15f * p.size.y - 1e-3f);  // edge-on it thins, never vanishes
    }
    EXPECT_EQ(falling, 60);
    EXPECT_EQ(turned, 60);
    EXPECT_GT(backs, 5);  // tumbling: some show their back, some their front
    EXPECT_GT(fronts, 5);

    // Faces: the back of a piece is darker than its front; a new piece pops in from nothing.
    ConfettiShower::Piece p = start[0];
    p.age = 1.0f;
    p.life = 3.0f;
    p.flip = 0.0f;
    const glm::vec4 front = ConfettiShower::Shade(p);
    p.flip = 3.14159f;
    const glm::vec4 back = ConfettiShower::Shade(p);
    EXPECT_LT(back.r + back.g + back.b, front.r + front.g + front.b - 0.1f);
    p.flip = 1.5f;  // edge-on
    const glm::vec4 edge = ConfettiShower::Shade(p);
    EXPECT_LT(edge.r + edge.g + edge.b, back.r + back.g + back.b);
    p.age = 0.0f;
    EXPECT_EQ(ConfettiShower::HalfExtents(p), glm::vec2(0.0f));
    EXPECT_EQ(ConfettiShower::Shade(p).a, 0.0f);
    p.age = 2.9f;  // fading out
    EXPECT_LT(ConfettiShower::Shade(p).a, 0.15f);

    // All gone within their lives.
    h.StepSeconds(2.1);
    EXPECT_EQ(shower.LiveCount(), 0);
}

TEST(ConfettiShowerTest, APoolOfPiecesThrowsNoMoreThanItHoldsAndReusesTheFallen) {
    testing::Harness h(1.0 / 60.0);
    ConfettiShower& shower = MakeShower(h.GetScene());
    shower.Burst({0.0f, 0.0f}, 200, {0.0f, 1.0f});
    shower.Burst({0.0f, 0.0f}, 200, {0.0f, 1.0f});
    EXPECT_EQ(shower.LiveCount(), ConfettiShower::kCapacity);
    shower.Burst({0.0f, 0.0f}, 10, {0.0f, 0.0f});  // no aim: nothing thrown
    h.StepSeconds(4.0);
    EXPECT_EQ(shower.LiveCount(), 0);
    shower.Burst({0.0f, 0.0f}, 30, {0.0f, 1.0f});
    EXPECT_EQ(shower.LiveCount(), 30);
    shower.Clear();
    EXPECT_EQ(shower.LiveCount(), 0);
}

// Drawn: pieces of the palette's colours, each colour in several shades (lit, turned away,
// edge-on) and with soft edges, saved to look at.
TEST(ConfettiShowerTest, DrawsShadedSoftPieces) {
    testing::RenderHarness h(720, 1280, 1.0 / 60.0);
    if (!h.Ok()) GTEST_SKIP() << "no software device or font on this machine";
    ConfettiShower& shower = MakeShower(h.GetScene());
    shower.Burst({-340.0f, -480.0f}, 60, {0.38f, 1.0f});
    shower.Burst({340.0f, -480.0f}, 60, {-0.38f, 1.0f});
    h.StepSeconds(0.7);
    ASSERT_TRUE(h.Screenshot(std::string(HEX_BINARY_DIR) + "/confetti.png"));
    // Against the clear colour: many pieces drawn; the warm ones (reds, oranges) in many shades
    // (lit, turned away, edge-on), down to soft edge pixels a fraction of their face's colour.
    const Rgba8 bg = h.PixelAt(4, 4);
    int lit = 0, brightest = 0, dimmest = 255;
    std::set<int> warmShades;
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x) {
            const Rgba8 c = h.PixelAt(x, y);
            const int dr = c.r - bg.r, dg = c.g - bg.g, db = c.b - bg.b;
            if (std::abs(dr) + std::abs(dg) + std::abs(db) < 24) continue;
            ++lit;
            if (dr > 12 && dr > dg + 8 && dr > db + 8) {
                warmShades.insert(dr / 8);
                brightest = std::max(brightest, dr);
                dimmest = std::min(dimmest, dr);
            }
        }
    EXPECT_GT(lit, 120 * 150);
    EXPECT_GE(warmShades.size(), 12u);
    EXPECT_LT(dimmest * 4, brightest) << dimmest << " vs " << brightest;
}

}  // namespace
}  // namespace hex
