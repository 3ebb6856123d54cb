// The painter's order of the 3D pass against a depth buffer: static stacks on a patch of the
// board and a tile rolling over the edge to a neighbouring stack, frame by frame along its arc.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "RasterDevice.h"
#include "ZBufferReference.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/scene/Node.h"
#include "engine/tween/Bezier.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

constexpr int kWidth = 216;
constexpr int kHeight = 384;
constexpr float kTileRadius = 0.47f;  // CreateHexPrismMesh's default
constexpr float kTileHeight = 0.1f;

glm::vec3 CellLocal(int row, int column) {
    return {0.75f * static_cast<float>(column), 0.0f,
            -0.8660254f * static_cast<float>(row) - 0.4330127f * static_cast<float>(column)};
}
float TileY(int index) {
    return static_cast<float>(index) * kTileHeight + 0.05f;
}

// The six neighbours of a cell, as (row, column) offsets.
constexpr std::array<glm::ivec2, 6> kDirections{
    {{-1, 0}, {-1, 1}, {0, 1}, {1, 0}, {1, -1}, {0, -1}}};

// Corners of the plain prism a tile mesh fits in, in world space.
std::array<glm::vec3, 12> PrismCorners(const glm::mat4& m) {
    std::array<glm::vec3, 12> out;
    for (int k = 0; k < 6; ++k) {
        const float a = static_cast<float>(k) * 1.0471976f;
        for (int s = 0; s < 2; ++s) {
            const glm::vec3 local{kTileRadius * std::cos(a),
                                  s == 0 ? kTileHeight * 0.5f : -kTileHeight * 0.5f,
                                  kTileRadius * std::sin(a)};
            out[static_cast<std::size_t>(2 * k + s)] = glm::vec3(m * glm::vec4(local, 1.0f));
        }
    }
    return out;
}

// Whether two tiles' prisms overlap in space, by separating axes (face normals and edge
// crosses of two convex prisms).
bool PrismsIntersect(const glm::mat4& ma, const glm::mat4& mb) {
    const auto a = PrismCorners(ma), b = PrismCorners(mb);
    std::vector<glm::vec3> axes;
    std::vector<glm::vec3> edgesA, edgesB;
    auto addFrame = [&](const glm::mat4& m, std::vector<glm::vec3>& edges) {
        const glm::mat3 r(m);
        axes.push_back(r * glm::vec3(0, 1, 0));
        edges.push_back(r * glm::vec3(0, 1, 0));
        for (int k = 0; k < 6; ++k) {
            const float n = (static_cast<float>(k) + 0.5f) * 1.0471976f;
            axes.push_back(r * glm::vec3(std::cos(n), 0, std::sin(n)));
            if (k < 3) {
                const float e = static_cast<float>(k) * 1.0471976f + 2.0943951f;
                edges.push_back(r * glm::vec3(std::cos(e), 0, std::sin(e)));
            }
        }
    };
    addFrame(ma, edgesA);
    addFrame(mb, edgesB);
    for (const glm::vec3& ea : edgesA)
        for (const glm::vec3& eb : edgesB) {
            const glm::vec3 c = glm::cross(ea, eb);
            if (glm::length(c) > 1e-5f) axes.push_back(glm::normalize(c));
        }
    for (const glm::vec3& axis : axes) {
        float minA = 1e30f, maxA = -1e30f, minB = 1e30f, maxB = -1e30f;
        for (const glm::vec3& p : a) {
            minA = std::min(minA, glm::dot(p, axis));
            maxA = std::max(maxA, glm::dot(p, axis));
        }
        for (const glm::vec3& p : b) {
            minB = std::min(minB, glm::dot(p, axis));
            maxB = std::max(maxB, glm::dot(p, axis));
        }
        if (maxA <= minB || maxB <= minA) return false;
    }
    return true;
}

class DepthOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = GfxDevice::SetCurrent(&device);
        device.EnableIds(true);
        Node* node = h.GetScene().CreateNode("GameCamera");
        node->SetRotation(glm::angleAxis(glm::radians(57.6f), glm::vec3(1, 0, 0)));
        node->SetPosition(glm::vec3(0, 0.3f, 0) - node->Forward() * 17.0f);
        camera = node->AddComponent<Camera>();
        camera->orthographicSize = 2.0f;
        // The depth buffer knows no soft edges: the pictures are compared hard-edged.
        camera->Pass().SetEdgeSmoothing(false);
    }
    void TearDown() override { GfxDevice::SetCurrent(previous); }

    // A copy of the tile (or plate) mesh whose uvs name the object and the face, so both
    // pictures say which face each pixel shows.
    MeshRenderer* AddPiece(Node* parent, const std::string& name,
                           const std::shared_ptr<Mesh>& shape, glm::vec3 local, glm::vec4 color) {
        auto mesh = std::make_shared<Mesh>(*shape);
        std::vector<glm::vec2> uvs(mesh->Positions().size());
        const int id = nextId++;
        for (std::size_t v = 0; v < uvs.size(); ++v)
            uvs[v] = glm::vec2(static_cast<float>(id), static_cast<float>(mesh->NormalGroup()[v]));
        mesh->SetVertices(mesh->Positions(), mesh->Normals(), std::move(uvs));
        Node* n = h.GetScene().CreateNode(name, parent);
        n->SetLocalPosition(local);
        auto* r = n->AddComponent<MeshRenderer>(mesh, std::make_shared<Material>(color));
        pieces.push_back(r);
        return r;
    }

    glm::vec4 NextColor() {
        const int i = nextId;
        return {static_cast<float>((i * 67) % 200 + 40) / 255.0f,
                static_cast<float>((i * 131) % 200 + 40) / 255.0f,
                static_cast<float>((i * 29) % 200 + 40) / 255.0f, 1.0f};
    }

    Node* AddHeap(Node* board, int row, int column, int height) {
        AddPiece(board, "ground", plate, CellLocal(row, column) + glm::vec3(0, -0.05f, 0),
                 glm::vec4(0.7f, 0.7f, 0.7f, 1));
        Node* heap = h.GetScene().CreateNode("heap", board);
        heap->SetLocalPosition(CellLocal(row, column));
        for (int i = 0; i < height; ++i) {
            MeshRenderer* t = AddPiece(heap, "tile", tile, {0, TileY(i), 0}, NextColor());
            statics.push_back(&t->GetNode());
        }
        return heap;
    }

    testing::DepthDiff RenderAndCompare() {
        device.Clear({0, 0, 0, 255});
        camera->Render(device);
        testing::ZBufferReference reference(kWidth, kHeight);
        reference.Render(camera->BuildView(device.OutputSize()), pieces);
        return testing::CompareWithReference(device, reference);
    }

    void ClearScene(Node* root) {
        root->SetActive(false);
        root->Destroy();
        h.StepFrames(1);
        pieces.clear();
        statics.clear();
    }

    testing::Harness h{0.1};
    testing::RasterDevice device{kWidth, kHeight};
    GfxDevice* previous = nullptr;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> tile = CreateHexPrismMesh();
    std::shared_ptr<Mesh> plate = CreateCellPlateMesh();
    std::vector<MeshRenderer*> pieces;
    std::vector<Node*> statics;
    int nextId = 1;
};

TEST_F(DepthOrderTest, StaticStacksMatchTheDepthBuffer) {
    struct Case {
        const char* name;
        float boardTurnDegrees;
    };
    for (const Case& c :
         {Case{"straight", 0.0f}, Case{"turned 25", 25.0f}, Case{"turned -100", -100.0f}}) {
        SCOPED_TRACE(c.name);
        Node* board = h.GetScene().CreateNode("board");
        board->SetRotation(glm::angleAxis(glm::radians(c.boardTurnDegrees), glm::vec3(0, 1, 0)));
        // Two rings around the centre, heights from tall to empty.
        const int heights[] = {5, 9, 2, 12, 0, 7, 3, 1, 10, 4, 6, 8, 2, 11, 0, 5, 3, 9, 1};
        int k = 0;
        for (int r = -2; r <= 2; ++r)
            for (int col = -2; col <= 2; ++col)
                if (std::abs(r + col) <= 2) AddHeap(board, r, col, heights[k++]);
        const testing::DepthDiff d = RenderAndCompare();
        EXPECT_GT(d.drawn, kWidth * kHeight / 4);
        EXPECT_EQ(d.wrong, 0) << "first at (" << d.x << ", " << d.y << "): shows " << d.shown.x
                              << "/" << d.shown.y << ", nearest is " << d.expected.x << "/"
                              << d.expected.y;
        ClearScene(board);
    }
}

// A tile leaves the centre heap's top and rolls onto a neighbour along the move animation's
// arc (a cubic Bezier through a point above the shared edge, a half turn about the edge's
// direction), for every direction, climbing, descending and level, frame after frame, with
// stacks all round: the two cells beside the shared edge are low (the turning tile reaches
// into their columns: a tall one there is passed through) and the others, on both sides and
// behind the destination, are tall. Frames in which the rolling tile still passes through a
// tile (it grazes its own heap as it leaves and the destination's top as it lands) have no one
// right order and are left out; the test asserts that most frames remain.
TEST_F(DepthOrderTest, TilesRollingOverNeighbouringStacksMatchTheDepthBuffer) {
    struct Heights {
        const char* name;
        int from, to;  // tiles left on the source, tiles on the destination
    };
    const Heights kinds[] = {{"down a step", 7, 2}, {"up a wall", 1, 8}, {"level", 4, 4}};
    const int tall[] = {6, 9, 7, 10, 5, 8};  // the other cells round the source
    const int beside[] = {1, 2};             // the two cells beside the shared edge
    const int outer[] = {9, 4, 11};          // the destination's far neighbours
    const float frames[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
    int checked = 0, skipped = 0;
    for (float turn : {0.0f, 25.0f}) {
        for (std::size_t dir = 0; dir < kDirections.size(); ++dir) {
            for (const Heights& kind : kinds) {
                for (float sense : {1.0f, -1.0f}) {
                    const std::string name =
                        std::string(kind.name) + " dir " + std::to_string(dir) + " turn " +
                        std::to_string(static_cast<int>(turn)) + (sense > 0 ? " +" : " -");
                    SCOPED_TRACE(name);
                    Node* board = h.GetScene().CreateNode("board");
                    board->SetRotation(glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0)));
                    AddHeap(board, 0, 0, kind.from);
                    const glm::ivec2 dest = kDirections[dir];
                    Node* to = nullptr;
                    for (std::size_t n = 0; n < kDirections.size(); ++n) {
                        const glm::ivec2 cell = kDirections[n];
                        const bool side = n == (dir + 1) % 6 || n == (dir + 5) % 6;
                        const int height = n == dir ? kind.to : side ? beside[n % 2] : tall[n];
                        Node* heap = AddHeap(board, cell.x, cell.y, height);
                        if (n == dir) to = heap;
                    }
                    // The destination's neighbours away from the source.
                    for (int k = 0; k < 3; ++k) {
                        const glm::ivec2 cell =
                            dest + kDirections[(dir + 5 + static_cast<std::size_t>(k)) % 6];
                        AddHeap(board, cell.x, cell.y, outer[k]);
                    }
                    // The roll, in the destination heap's space.
                    const glm::vec3 src = CellLocal(0, 0) - CellLocal(dest.x, dest.y) +
                                          glm::vec3(0, TileY(kind.from), 0);
                    const glm::vec3 dst{0, TileY(kind.to), 0};
                    const float hMid = src.y < dst.y ? dst.y + 0.8f : src.y + 0.5f;
                    const glm::vec3 mid{(src.x + dst.x) * 0.5f, hMid, (src.z + dst.z) * 0.5f};
                    const glm::vec3 axis = glm::normalize(
                        glm::cross(glm::vec3(0, 1, 0), glm::vec3(-src.x, 0, -src.z)));
                    MeshRenderer* flying =
                        AddPiece(to, "flying", tile, src, glm::vec4(1, 0.2f, 0.6f, 1));
                    // Every other roll goes through the full topological sort instead of the
                    // quick move of the one exact object: both must be right.
                    const bool topological =
                        (dir + static_cast<std::size_t>(&kind - kinds)) % 2 == 1;
                    camera->Pass().ForceTopologicalSort(topological);
                    int caseChecked = 0;
                    for (float t : frames) {
                        Node& n = flying->GetNode();
                        n.SetLocalPosition(CubicBezierPoint(src, mid, mid, dst, t));
                        n.SetLocalRotation(glm::angleAxis(sense * 3.14159265f * t, axis));
                        bool intersects = false;
                        for (Node* s : statics)
                            intersects =
                                intersects || PrismsIntersect(n.LocalToWorld(), s->LocalToWorld());
                        if (intersects) {
                            ++skipped;
                            continue;
                        }
                        ++checked;
                        ++caseChecked;
                        const testing::DepthDiff d = RenderAndCompare();
                        EXPECT_EQ(camera->Pass().LastStats().exactObjects, 1);
                        EXPECT_EQ(camera->Pass().LastStats().topologicalSorts, topological ? 1 : 0);
                        EXPECT_EQ(d.wrong, 0)
                            << "t = " << t << ", first at (" << d.x << ", " << d.y << "): shows "
                            << d.shown.x << "/" << d.shown.y << ", nearest is " << d.expected.x
                            << "/" << d.expected.y;
                    }
                    EXPECT_GE(caseChecked, 2);
                    camera->Pass().ForceTopologicalSort(false);
                    ClearScene(board);
                }
            }
        }
    }
    // 72 rolls of 5 frames.
    EXPECT_GE(checked, 250) << skipped << " skipped";
}

// The top face of a tile under a tile is left out; anything that does not cover it exactly
// (a tile in flight, turned off the hexagon's symmetry, shrinking, see-through) leaves it.
TEST_F(DepthOrderTest, CoveredTopFacesAreLeftOutOnlyWhenFullyCovered) {
    struct Case {
        const char* name;
        glm::vec3 offset;   // of the upper tile from resting on the lower
        float turnDegrees;  // of the upper tile about y
        float scale;
        float alpha;
        bool covered;
    };
    const Case cases[] = {
        {"resting", {0, 0, 0}, 0, 1, 1, true},
        {"turned a sixth", {0, 0, 0}, 60, 1, 1, true},
        {"turned off symmetry", {0, 0, 0}, 20, 1, 1, false},
        {"shrinking", {0, 0, 0}, 0, 0.8f, 1, false},
        {"see-through", {0, 0, 0}, 0, 1, 0.5f, false},
        {"lifted", {0, 0.3f, 0}, 0, 1, 1, false},
        {"slid aside", {0.2f, 0, 0}, 0, 1, 1, false},
        {"nearly resting", {0, 0.001f, 0}, 0, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* board = h.GetScene().CreateNode("board");
        Node* heap = h.GetScene().CreateNode("heap", board);
        MeshRenderer* lower =
            AddPiece(heap, "lower", tile, {0, TileY(0), 0}, glm::vec4(0.2f, 0.5f, 0.9f, 1));
        MeshRenderer* upper = AddPiece(heap, "upper", tile, glm::vec3(0, TileY(1), 0) + c.offset,
                                       glm::vec4(0.9f, 0.3f, 0.2f, c.alpha));
        upper->GetNode().SetLocalRotation(
            glm::angleAxis(glm::radians(c.turnDegrees), glm::vec3(0, 1, 0)));
        upper->GetNode().SetLocalScale(glm::vec3(c.scale));
        (void)lower;
        device.Clear({0, 0, 0, 255});
        camera->Render(device);
        const RenderPass3D::Stats& stats = camera->Pass().LastStats();
        EXPECT_EQ(stats.topFacesSkipped, c.covered ? 1 : 0);

        // The emitted triangles: the lower tile's top face is there exactly when not covered.
        const int lowerId = 1 + 2 * static_cast<int>(&c - cases);
        const int topGroup = tile->NormalGroup()[static_cast<std::size_t>(tile->Indices()[0])];
        int lowerTopTriangles = 0;
        for (const auto& call : device.calls)
            for (std::size_t i = 0; i < call.indices.size(); i += 3) {
                const glm::vec2 uv = call.vertices[static_cast<std::size_t>(call.indices[i])].uv;
                if (std::lround(uv.x) == lowerId && std::lround(uv.y) == topGroup)
                    ++lowerTopTriangles;
            }
        EXPECT_EQ(lowerTopTriangles, c.covered ? 0 : 4);
        if (c.alpha == 1.0f) {
            testing::ZBufferReference reference(kWidth, kHeight);
            reference.Render(camera->BuildView(device.OutputSize()), pieces);
            EXPECT_EQ(testing::CompareWithReference(device, reference).wrong, 0);
        }
        ClearScene(board);
    }
}

}  // namespace
}  // namespace hex
