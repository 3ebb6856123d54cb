// Cell kinds and obstacles on screen: ice and wooden boards cracking, video and score cells
// opening, the highlight, the low-space warning.

#include <algorithm>
#include <filesystem>
#include <set>

#include <unistd.h>

#include <gtest/gtest.h>

#include "RuntimeTestSupport.h"
#include "engine/tween/TweenMgr.h"
#include "engine/ui/Graphic.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/render/TrailRenderer.h"
#include "runtime/BoardCrack.h"
#include "runtime/BossComing.h"
#include "runtime/HexBoardComp.h"
#include "runtime/HexFrozen.h"
#include "runtime/HexGroundFlag.h"
#include "runtime/HexLocker.h"
#include "runtime/Rainbow.h"
#include "runtime/RuntimeArt.h"
#include "runtime/RuntimeLooks.h"
#include "services/data/TempLocalData.h"

namespace hex::test {
namespace {

class ObstacleTest : public LevelFixture {
protected:
    // Handles of every node named `name` in the scene.
    void Collect(const Node& node, const std::string& name, std::set<std::uint64_t>& out) {
        if (node.Name() == name)
            out.insert((std::uint64_t{node.Handle().index} << 32) | node.Handle().generation);
        for (std::size_t i = 0; i < node.ChildCount(); ++i) Collect(*node.GetChild(i), name, out);
    }
    std::set<std::uint64_t> NodesNamed(const std::string& name) {
        std::set<std::uint64_t> out;
        for (std::size_t i = 0; i < harness.GetScene().RootCount(); ++i)
            Collect(*harness.GetScene().GetRoot(i), name, out);
        return out;
    }
};

int VisibleCount(const std::vector<NodeHandle>& pieces) {
    int n = 0;
    for (const NodeHandle& h : pieces) n += h.Get() && h.Get()->ActiveSelf();
    return n;
}

enum class Kind { Ice, Boards };

class ObstacleBreakTest : public ObstacleTest, public ::testing::WithParamInterface<Kind> {};

// Three clears next to an obstacle, in three passes (each clear uncovers the next merge): the
// ice goes 3 -> 2 -> 1 -> broken, the boards 3 -> 2 -> 1 -> open; each hit plays its crack, and
// the last one counts towards the target.
TEST_P(ObstacleBreakTest, ThreeAdjacentClearsBreakIt) {
    const Kind kind = GetParam();
    {
        std::vector<std::string> cells{
            Cell(0, 0), Cell(0, 1), Cell(1, 0), kind == Kind::Ice ? Cell(1, 1) : Cell(1, 1, 4, 3),
            Cell(2, 0), Cell(2, 2)};
        std::vector<std::string> heaps{Heap(0, 1, "[5,2,2,2,2,2,2,2,2,2,2]"),
                                       Heap(1, 0, "[4,5,5,5,5,5,5,5,5,5]"),
                                       Heap(2, 0, "[4,4,4,4,4,4,4,4,4]")};
        if (kind == Kind::Ice) heaps.push_back(Heap(1, 1, "[6,6]", 2));
        Boot(Level(cells, heaps), false);

        HexFrozen* ice = nullptr;
        HexBoardComp* boards = nullptr;
        NodeHandle obstacle;
        if (kind == Kind::Ice) {
            HexHeap* frozen = HeapAt(1, 1);
            ASSERT_TRUE(frozen && frozen->isFrozen());
            EXPECT_FALSE(frozen->IsLabelShown());  // a frozen heap shows no count
            ice = frozen->GetNode().GetComponentInChildren<HexFrozen>(true);
            ASSERT_NE(ice, nullptr);
            EXPECT_NEAR(ice->GetNode().LocalScale().y, 0.2f, 1e-5f);  // 2 tiles high
            obstacle = ice->GetNode().Handle();
        } else {
            boards = level->GetHexGround({1, 1})->Board();
            ASSERT_NE(boards, nullptr);
            EXPECT_EQ(VisibleCount(boards->m_ObjBoardArr), 3);
            obstacle = boards->GetNode().Handle();
        }
        harness.StepFrames(1);
        if (ice) {
            EXPECT_EQ(VisibleCount(ice->m_ObjFrozenArr), 1);
            EXPECT_TRUE(ice->m_ObjFrozenArr[2].Get()->ActiveSelf());
        }

        std::vector<int> seen{3};
        std::set<std::uint64_t> cracks;
        const std::string crackName = kind == Kind::Ice ? "FrozenCrack" : "boardCrack";
        level->QueryAll();
        ASSERT_TRUE(StepUntil([&] {
            for (std::uint64_t c : NodesNamed(crackName)) cracks.insert(c);
            if (!obstacle.IsAlive()) return true;
            const int n = ice ? ice->restCount() : boards->restCount();
            if (n != seen.back()) {
                seen.push_back(n);
                // The state on show follows the count: one ice state, n boards.
                if (ice) {
                    EXPECT_EQ(VisibleCount(ice->m_ObjFrozenArr), 1);
                    EXPECT_TRUE(
                        ice->m_ObjFrozenArr[static_cast<std::size_t>(n - 1)].Get()->ActiveSelf());
                } else {
                    EXPECT_EQ(VisibleCount(boards->m_ObjBoardArr), n);
                }
            }
            return false;
        }));
        harness.StepFrames(1);
        EXPECT_EQ(seen, (std::vector<int>{3, 2, 1}));
        EXPECT_EQ(cracks.size(), 3u);
        const LevelProgress& p = level->Model().Progress();
        if (kind == Kind::Ice) {
            HexHeap* freed = HeapAt(1, 1);
            ASSERT_NE(freed, nullptr);
            EXPECT_FALSE(freed->isFrozen());
            EXPECT_TRUE(freed->IsLabelShown());
            EXPECT_EQ(freed->LabelText(), "2");
            EXPECT_EQ(p.curFinishedFrozen, 1);
        } else {
            HexGround* ground = level->GetHexGround({1, 1});
            EXPECT_TRUE(ground->IsNormalGround());
            EXPECT_EQ(ground->GetValue(), 1);
            EXPECT_EQ(ground->Board(), nullptr);
            EXPECT_EQ(p.curFinishedBrick, 1);
            EXPECT_TRUE(level->Model().GetHexGround({1, 1})->IsNormalGround());
        }
        EXPECT_EQ(p.curFinishedScore, 30);
    }
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ObstacleBreakTest, ::testing::Values(Kind::Ice, Kind::Boards),
                         [](const auto& info) {
                             return info.param == Kind::Ice ? "Ice" : "Boards";
                         });

// A crack asked for with no board left logs the game's message and changes nothing.
TEST_F(ObstacleTest, BoardCrackWithNoBoardLeftIsLogged) {
    Boot(Level({Cell(0, 0), Cell(0, 1, 4, 1)}, {}), false);
    HexBoardComp* boards = level->GetHexGround({0, 1})->Board();
    ASSERT_NE(boards, nullptr);
    boards->UpdateBoard(0);
    const std::size_t before = harness.GetScene().NodeCount();
    boards->PlayCrackAnim(*level);
    EXPECT_TRUE(harness.LogContains("===> maybe error! _restCount < 1"));
    EXPECT_EQ(harness.GetScene().NodeCount(), before);
    EXPECT_EQ(boards->restCount(), 0);
}

// The pieces of a breaking board fly up and apart and are gone after a second.
TEST_F(ObstacleTest, BoardCrackPiecesFlyAndVanish) {
    Node& crack = Instantiate(*host->Prefabs().pf_boardCrack, nullptr);
    const NodeHandle handle = crack.Handle();
    std::vector<glm::vec3> start;
    for (std::size_t i = 0; i < crack.ChildCount(); ++i)
        start.push_back(crack.GetChild(i)->Position());
    ASSERT_EQ(start.size(), 3u);
    crack.GetComponent<BoardCrack>()->Play();
    harness.StepSeconds(0.2);
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_GT(crack.GetChild(i)->Position().y, start[i].y + 0.2f);
    EXPECT_LT(crack.GetChild(0)->Position().z, start[0].z - 0.05f);  // outer planks fly apart too
    EXPECT_GT(crack.GetChild(2)->Position().z, start[2].z + 0.05f);
    harness.StepSeconds(0.85);
    EXPECT_FALSE(handle.IsAlive());
}

// Every board of a five-board cell, seen from above, lies inside its own cell's plate: nothing
// reaches over the gap into a neighbour. Each board is smaller than the one below it, so the
// edges of the whole stack show.
TEST_F(ObstacleTest, BoardArtStaysInsideItsCell) {
    Boot(Level({Cell(0, 0), Cell(0, 1, 4, HexBoardComp::kMaxBoards), Cell(1, 0)}, {}), false);
    HexGround* cell = level->GetHexGround({0, 1});
    HexBoardComp* boards = cell->Board();
    ASSERT_NE(boards, nullptr);
    ASSERT_EQ(VisibleCount(boards->m_ObjBoardArr), HexBoardComp::kMaxBoards);
    const glm::mat4 toCell = glm::inverse(cell->GetNode().LocalToWorld());
    std::vector<MeshRenderer*> meshes;
    boards->GetNode().GetComponentsInChildren<MeshRenderer>(meshes, false);
    ASSERT_EQ(meshes.size(), static_cast<std::size_t>(HexBoardComp::kMaxBoards));
    float previousReach = 1e9f;
    for (MeshRenderer* mesh : meshes) {
        const glm::mat4 toCellFrame = toCell * mesh->GetNode().LocalToWorld();
        float reach = 0.0f;  // the farthest point, in the hexagon's own measure
        for (const glm::vec3& v : mesh->GetMesh()->Positions()) {
            const glm::vec3 p = glm::vec3(toCellFrame * glm::vec4(v, 1.0f));
            // Inside a hexagon of circumradius R with a corner on +x:
            // max(|z|, |0.866 x +- 0.5 z|) <= 0.866 R.
            const float h = std::max({std::fabs(p.z), std::fabs(0.8660254f * p.x + 0.5f * p.z),
                                      std::fabs(0.8660254f * p.x - 0.5f * p.z)}) /
                            0.8660254f;
            reach = std::max(reach, h);
        }
        EXPECT_LT(reach, RuntimeArt::kCellRadius - 0.02f);
        EXPECT_LT(reach, previousReach);
        previousReach = reach;
    }
}

// Ice cracks more with every layer it loses: the white crack lines on its sides grow from none
// (whole) to many (one layer left), each state's cracks those of the state before and more.
TEST_F(ObstacleTest, IceCracksGrowWithEveryLostLayer) {
    // Pure white, fully opaque texels on the sides (the cap is the last quarter): the cracks.
    auto cracks = [](int layersLeft) {
        const Bitmap& image = RuntimeArt::IceTexture(layersLeft)->Image();
        std::vector<bool> mask;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width * 3 / 4; ++x) {
                const Rgba8 p = image.At(x, y);
                mask.push_back(p.a >= 252 && p.r >= 245 && p.g >= 245 && p.b >= 245);
            }
        }
        return mask;
    };
    auto count = [](const std::vector<bool>& m) { return std::count(m.begin(), m.end(), true); };
    const std::vector<bool> whole = cracks(3), cracked = cracks(2), shattered = cracks(1);
    EXPECT_EQ(count(whole), 0);
    EXPECT_GT(count(cracked), 100);
    EXPECT_GT(count(shattered), count(cracked) * 3 / 2);
    for (std::size_t i = 0; i < cracked.size(); ++i) {
        if (!cracked[i]) continue;
        ASSERT_TRUE(shattered[i]) << "a crack healed at texel " << i;
    }
}

// The first video cell a player ever sees shows its hint once, a while after it appears, for a
// few seconds; later flags, in this level or any other, never show it again.
TEST_F(ObstacleTest, VideoCellHintShowsOncePerPlayer) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hexgame-hint-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::filesystem::path file = dir / "prefs.db";
    {
        PrefStore store(file);
        PrefStore* previous = PrefStore::Install(&store);
        Boot(Level({Cell(0, 0), Cell(0, 1, 2, 0), Cell(1, 0, 2, 0)}, {}), false);
        harness.StepFrames(1);
        HexGroundFlag* first = level->GetHexGround({0, 1})->Flag();
        HexGroundFlag* second = level->GetHexGround({1, 0})->Flag();
        ASSERT_TRUE(first && second);
        EXPECT_NE(first->IsHintPlanned(), second->IsHintPlanned());
        EXPECT_TRUE(TempLocalData::HasSeenVideoCellHint());
        HexGroundFlag* shown = first->IsHintPlanned() ? first : second;
        const NodeHandle hint = shown->m_tHint;
        ASSERT_TRUE(hint.Get());
        EXPECT_FALSE(hint.Get()->ActiveSelf());
        harness.StepSeconds(HexGroundFlag::kHintDelaySeconds + 0.05);
        ASSERT_TRUE(hint.Get() && hint.Get()->ActiveSelf());
        EXPECT_EQ(looks::GetLabelText(*hint.Get()->Find("Text")), HexGroundFlag::kHintText);
        harness.StepSeconds(HexGroundFlag::kHintShowSeconds + HexGroundFlag::kHintFadeSeconds +
                            0.05);
        EXPECT_FALSE(hint.IsAlive());

        // Another flag later: stays quiet.
        Node& later = Instantiate(*host->Prefabs().pf_Flag, nullptr);
        harness.StepSeconds(HexGroundFlag::kHintDelaySeconds + 0.1);
        HexGroundFlag* again = later.GetComponent<HexGroundFlag>();
        EXPECT_FALSE(again->IsHintPlanned());
        EXPECT_FALSE(again->m_tHint.Get()->ActiveSelf());
        PrefStore::Install(previous);
    }
    std::filesystem::remove_all(dir);
}

// A Video cell opens with its flag's animation: the label shakes and empties, the icon fades,
// then the unlock effect plays at the cell and the flag goes. Opening it again does nothing.
TEST_F(ObstacleTest, VideoCellOpensWithFlagAnimation) {
    Boot(Level({Cell(0, 0), Cell(0, 1, 2, 0), Cell(1, 0, 3, 30)}, {}), false);
    HexGround* video = level->GetHexGround({0, 1});
    HexGround* score = level->GetHexGround({1, 0});
    EXPECT_TRUE(video->IsVideoGround());
    EXPECT_EQ(video->CurrentColor(), HexGround::mVideoOrLockerColor);
    EXPECT_EQ(score->CurrentColor(), HexGround::mVideoOrLockerColor);
    ASSERT_NE(score->Locker(), nullptr);
    EXPECT_EQ(looks::GetLabelText(*score->Locker()->m_lbText.Get()), "30");
    HexGroundFlag* flag = video->Flag();
    ASSERT_NE(flag, nullptr);
    const NodeHandle flagNode = flag->GetNode().Handle();
    Node* icon = flag->m_tIcon.Get();

    level->VideoToNormalGround(*video);
    EXPECT_TRUE(video->IsNormalGround());
    EXPECT_TRUE(level->Model().GetHexGround({0, 1})->IsNormalGround());
    EXPECT_EQ(video->CurrentColor(), HexGround::mNormalColor);
    EXPECT_TRUE(level->HasSpace());
    harness.StepSeconds(0.25);
    EXPECT_NEAR(looks::GetAlpha(*icon), 0.5f, 0.03f);
    EXPECT_TRUE(host->effect2.empty());
    harness.StepSeconds(0.27);
    ASSERT_EQ(host->effect2.size(), 1u);
    EXPECT_LT(glm::length(host->effect2[0] - video->GetNode().Position()), 1e-5f);
    harness.StepFrames(1);
    EXPECT_FALSE(flagNode.IsAlive());
    level->VideoToNormalGround(*video);
    harness.StepSeconds(0.6);
    EXPECT_EQ(host->effect2.size(), 1u);
}

// A Score cell opens on the clear that brings the cleared-tile total to its value: its lock
// fades away and the cell is free.
TEST_F(ObstacleTest, ScoreCellOpensWhenTheTotalReachesIt) {
    Boot(Level({Cell(0, 0), Cell(0, 1, 3, 10), Cell(1, 1, 3, 11)},
               {Heap(0, 0, "[3,3,3,3,3,3,3,3,3,3]")}),
         false);
    HexGround* ten = level->GetHexGround({0, 1});
    HexGround* eleven = level->GetHexGround({1, 1});
    const NodeHandle lock = ten->Locker()->GetNode().Handle();
    level->QueryAll();
    EXPECT_TRUE(ten->IsNormalGround());
    EXPECT_EQ(ten->CurrentColor(), HexGround::mNormalColor);
    EXPECT_TRUE(eleven->IsScoreGround());
    harness.StepSeconds(0.55);
    EXPECT_FALSE(lock.IsAlive());
    EXPECT_EQ(host->effect2.size(), 1u);
    EXPECT_TRUE(level->HasSpace());
}

// The colour trail takes the colour of the cleared tiles.
TEST_F(ObstacleTest, RainbowTakesTheTileColour) {
    Node* trail = Instantiate(RuntimeAssets::kRainbow, nullptr);
    ASSERT_NE(trail, nullptr);
    trail->GetComponent<Rainbow>()->InitByValue(5);
    TrailRenderer* renderer = trail->GetComponent<TrailRenderer>();
    ASSERT_NE(renderer, nullptr);
    const Color blue = HexItemTypeExt::GetColor(5);
    EXPECT_EQ(renderer->DrawMaterial().color, glm::vec4(blue.r, blue.g, blue.b, blue.a));
}

// The highlight marks the nearest free Normal cell within reach and no other; a tutorial target
// keeps its colour when un-highlighted.
TEST_F(ObstacleTest, HighlightMarksOnlyTheDropTarget) {
    Boot(Level({Cell(0, 0), Cell(0, 1), Cell(1, 0), Cell(1, 1, 2, 0)}, {Heap(1, 0, "[1]")}), false);
    HexGround* a = level->GetHexGround({0, 0});
    HexGround* b = level->GetHexGround({0, 1});
    const glm::vec3 overB = b->GetNode().Position() + glm::vec3(0.0f, 1.03f, -0.5f);
    EXPECT_EQ(level->CheckHightLight(overB), b);
    EXPECT_EQ(b->CurrentColor(), HexGround::mHightLightColor);
    EXPECT_EQ(a->CurrentColor(), HexGround::mNormalColor);
    // Over the occupied cell and the video cell: nothing, and the highlight goes.
    EXPECT_EQ(level->CheckHightLight(HexLevel::CellLocalPosition(1, 0) + glm::vec3(0, 0, -0.5f)),
              nullptr);
    EXPECT_EQ(level->CheckHightLight(HexLevel::CellLocalPosition(1, 1) + glm::vec3(0, 0, -0.5f)),
              nullptr);
    EXPECT_EQ(b->CurrentColor(), HexGround::mNormalColor);
    a->isTutorialTarget = true;
    a->HightLight();
    level->CheckHightLight(overB);
    EXPECT_EQ(a->CurrentColor(), HexGround::mHightLightColor);
}

// The pick: the z-shifted distance decides, within 0.5; the first cell wins a tie; the board's
// turn is followed.
TEST_F(ObstacleTest, PickFindsTheNearestShiftedCell) {
    Boot(Level({Cell(0, 0), Cell(0, 1), Cell(1, 0)}, {}), false);
    struct Case {
        glm::vec3 p;
        const char* expect;
    } cases[] = {
        {{0.0f, 5.0f, -0.5f}, "ground_0_0"},  // height does not matter
        {{0.0f, 0.0f, 0.0f}, "ground_0_0"},   // exactly 0.5 away
        {{0.0f, 0.0f, 0.01f}, nullptr},       // just beyond
        {{0.75f, 0.0f, -0.933f}, "ground_0_1"}, {{0.0f, 0.0f, -1.366f}, "ground_1_0"},
    };
    for (const Case& c : cases) {
        HexGround* g = level->GetHexGroundByWorldPosition(c.p);
        EXPECT_EQ(g ? g->GetNode().Name() : std::string(),
                  c.expect ? std::string(c.expect) : std::string())
            << c.p.x << " " << c.p.z;
    }
    // Rejected cells do not count, however near.
    EXPECT_EQ(level->GetHexGroundByWorldPosition({0.0f, 0.0f, -0.5f},
                                                 [](const HexGround& g) { return g.At(0, 0); }),
              nullptr);
    level->GroundParent()->SetLocalPosition({10.0f, 0.0f, 0.0f});
    EXPECT_EQ(level->GetHexGroundByWorldPosition({10.0f, 0.0f, -0.5f}),
              level->GetHexGround({0, 0}));
}

// The warning pulses while fewer than 3 free Normal cells are left; showing or hiding twice
// changes nothing.
TEST_F(ObstacleTest, DangerWarningFollowsFreeCells) {
    Boot(Level({Cell(0, 0), Cell(0, 1), Cell(1, 0), Cell(1, 1)},
               {Heap(0, 0, "[1]"), Heap(1, 1, "[2]")}),
         false);
    DangerBreathe* danger = host->danger.Get();
    level->CheckDangerBreathAnim();
    EXPECT_TRUE(danger->IsShowing());
    EXPECT_EQ(harness.Tweens().ActiveCount(), 1u);
    danger->ShowAnim();
    EXPECT_EQ(harness.Tweens().ActiveCount(), 1u);
    danger->HideAnim();
    danger->HideAnim();
    EXPECT_FALSE(danger->IsShowing());
    EXPECT_EQ(harness.Tweens().ActiveCount(), 0u);
}

// The boss banner swells in, shows its text, shrinks away and destroys itself: 2.3 s with the
// default timings, then the game's log line.
TEST_F(ObstacleTest, BossBannerPlaysForItsTimingsAndGoes) {
    Node* display = harness.GetScene().CreateNode("InfoLayer");
    Node* banner = Instantiate(RuntimeAssets::kBossComing, display);
    ASSERT_NE(banner, nullptr);
    BossComing* boss = banner->GetComponent<BossComing>();
    ASSERT_NE(boss, nullptr);
    const NodeHandle handle = banner->Handle();
    Node* pack = boss->m_rtPack.Get();
    Node* flash = boss->m_rtFlash.Get();
    bool finished = false;
    auto play = [](BossComing* b, bool* done) -> Task {
        co_await b->AsyncPlayAnim();
        *done = true;
    };
    harness.GetScene().Scheduler().Start(play(boss, &finished));
    EXPECT_NEAR(pack->LocalScale().x, 0.01f, 1e-6f);
    harness.StepSeconds(0.6);
    EXPECT_NEAR(pack->LocalScale().x, 1.5f, 1e-3f);
    EXPECT_NE(flash->LocalRotation(), glm::quat(1, 0, 0, 0));  // the rays turn
    harness.StepSeconds(1.6);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(harness.LogContains("===> BossComing 动画完毕!"));
    harness.StepSeconds(0.15);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(harness.LogContains("===> BossComing 动画完毕!"));
    EXPECT_FALSE(handle.IsAlive());
}

// The warning of the display is an image that starts fully transparent and pulses 1 -> 0 -> 1
// over 4 s while shown.
TEST_F(ObstacleTest, DangerWarningImagePulses) {
    Node* warning = Instantiate(RuntimeAssets::kDangerBreathe, nullptr);
    ASSERT_NE(warning, nullptr);
    DangerBreathe* danger = warning->GetComponent<DangerBreathe>();
    Graphic* image = warning->GetComponent<Graphic>();
    ASSERT_TRUE(danger && image);
    EXPECT_EQ(image->Alpha(), 0.0f);
    danger->ShowAnim();
    harness.StepSeconds(1.0);
    EXPECT_NEAR(image->Alpha(), 0.5f, 0.01f);
    harness.StepSeconds(1.0);
    EXPECT_NEAR(image->Alpha(), 0.0f, 0.01f);
    harness.StepSeconds(1.0);
    EXPECT_NEAR(image->Alpha(), 0.5f, 0.01f);
    danger->HideAnim();
    EXPECT_EQ(image->Alpha(), 0.0f);
}

}  // namespace
}  // namespace hex::test
