#include "app/demo/DemoBoard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/gfx/GfxDevice.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Bezier.h"

namespace hex {
namespace {

constexpr float kTileHeight = 0.1f;
constexpr float kCameraPitchDegrees = 57.6f;
constexpr float kCameraDistance = 17.0f;

glm::vec3 CellLocal(int row, int column) {
    return {0.75f * static_cast<float>(column), 0.0f,
            -0.8660254f * static_cast<float>(row) - 0.4330127f * static_cast<float>(column)};
}

float TileHeight(int index) {
    return static_cast<float>(index) * kTileHeight + 0.05f;
}

float Remap(float v, float x0, float x1, float y0, float y1) {
    return (v - x0) * (y1 - y0) / (x1 - x0) + y0;
}

Node* AddTile(Scene& scene, Node& heap, int index, const std::shared_ptr<Mesh>& mesh,
              const std::shared_ptr<Material>& material) {
    Node* tile = scene.CreateNode("hex_" + std::to_string(index), &heap);
    tile->SetLocalPosition({0.0f, TileHeight(index), 0.0f});
    tile->AddComponent<MeshRenderer>(mesh, material);
    return tile;
}

}  // namespace

DemoBoard DemoBoard::Build(Node& parent, const DemoBoardOptions& options) {
    Scene& scene = parent.GetScene();
    DemoBoard b;
    b.root = scene.CreateNode("DemoBoard", &parent);
    b.boardRoot = scene.CreateNode("Board", b.root);
    Node* cellParent = scene.CreateNode("Grounds", b.boardRoot);
    b.tileMesh = CreateHexPrismMesh();
    b.plateMesh = CreateCellPlateMesh();
    for (const glm::vec4& c : options.tileColors)
        b.tileMaterials.push_back(std::make_shared<Material>(c));
    b.cellMaterial = std::make_shared<Material>(options.cellColor);

    // 1. Cells: every (row, column) within the radius, rows then columns.
    const int radius = std::max(1, options.radius);
    for (int r = -radius; r <= radius; ++r) {
        for (int c = -radius; c <= radius; ++c) {
            if (std::abs(r + c) > radius) continue;
            Node* cell = scene.CreateNode("ground_" + std::to_string(r) + "_" + std::to_string(c),
                                          cellParent);
            cell->SetLocalPosition(CellLocal(r, c) + glm::vec3(0.0f, -0.05f, 0.0f));
            cell->AddComponent<MeshRenderer>(b.plateMesh, b.cellMaterial);
            Heap heap;
            heap.row = r;
            heap.column = c;
            b.heaps.push_back(std::move(heap));
        }
    }
    b.cellCount = static_cast<int>(b.heaps.size());

    // 2. Heights: random, then nudged until they add up to the tile count. The tile in flight
    // leaves the centre heap for its front neighbour (one row down), so the centre stays tall
    // and the front one short, and the tile arcs down over the edge between them.
    auto indexOf = [&](int r, int c) {
        for (std::size_t i = 0; i < b.heaps.size(); ++i) {
            if (b.heaps[i].row == r && b.heaps[i].column == c) return static_cast<int>(i);
        }
        return -1;
    };
    b.flightFrom = indexOf(0, 0);
    b.flightTo = indexOf(1, 0);
    b.labelHeap = indexOf(2, -1);
    Random random(options.seed);
    const int heapCount = static_cast<int>(b.heaps.size());
    std::vector<int> heights(b.heaps.size());
    for (int& h : heights) h = random.Range(4, 17);
    int& fromHeight = heights[static_cast<std::size_t>(b.flightFrom)];
    int& toHeight = heights[static_cast<std::size_t>(b.flightTo)];
    fromHeight = 13;
    toHeight = 5;
    // Every heap keeps 1 to 20 tiles and the source stays two above the destination; the two
    // heaps of the flight change only when the others cannot.
    const int others = heapCount - 2;
    const int stacked = std::clamp(options.tileCount - 1, others + 1 + 3, others * 20 + 13 + 5);
    int sum = 0;
    for (int h : heights) sum += h;
    while (sum != stacked) {
        const int othersSum = sum - fromHeight - toHeight;
        const int i = random.Range(0, heapCount);
        int& h = heights[static_cast<std::size_t>(i)];
        const bool flight = i == b.flightFrom || i == b.flightTo;
        const bool othersCan = sum < stacked ? othersSum < others * 20 : othersSum > others;
        if (flight == othersCan) continue;
        if (sum < stacked) {
            if (h >= 20) continue;
            ++h;
            ++sum;
        } else {
            if (h <= (i == b.flightFrom ? toHeight + 2 : 1)) continue;
            --h;
            --sum;
        }
    }

    // 3. Heaps of colour runs; every colour shows somewhere.
    int colourTurn = 0;
    for (std::size_t i = 0; i < b.heaps.size(); ++i) {
        Heap& heap = b.heaps[i];
        heap.node = scene.CreateNode(
            "heap_" + std::to_string(heap.row) + "_" + std::to_string(heap.column), b.boardRoot);
        heap.node->SetLocalPosition(CellLocal(heap.row, heap.column));
        while (static_cast<int>(heap.values.size()) < heights[i]) {
            const int colour = colourTurn < 8 ? colourTurn + 1 : random.Range(1, 9);
            ++colourTurn;
            const int run =
                std::min(random.Range(1, 6), heights[i] - static_cast<int>(heap.values.size()));
            for (int k = 0; k < run; ++k) heap.values.push_back(colour);
        }
        for (std::size_t t = 0; t < heap.values.size(); ++t) {
            heap.tiles.push_back(
                AddTile(scene, *heap.node, static_cast<int>(t), b.tileMesh,
                        b.tileMaterials[static_cast<std::size_t>(heap.values[t] - 1)]));
        }
    }
    b.tileCount = stacked + 1;

    // 4. The tile in flight: it was the source's top tile (the source keeps its other tiles)
    // and lives under the destination heap, in whose space the roll is computed.
    {
        Heap& from = b.heaps[static_cast<std::size_t>(b.flightFrom)];
        Heap& to = b.heaps[static_cast<std::size_t>(b.flightTo)];
        const int colour = from.values.back();
        Node* tile = AddTile(scene, *to.node, static_cast<int>(to.values.size()), b.tileMesh,
                             b.tileMaterials[static_cast<std::size_t>(colour - 1)]);
        tile->SetName("hex_flying");
        b.flyingTile = tile;
        const glm::vec3 offset = CellLocal(from.row, from.column) - CellLocal(to.row, to.column);
        b.mFlightFrom =
            offset + glm::vec3(0.0f, TileHeight(static_cast<int>(from.values.size())), 0.0f);
        b.mFlightTo = {0.0f, TileHeight(static_cast<int>(to.values.size())), 0.0f};
        const float h =
            b.mFlightFrom.y < b.mFlightTo.y ? b.mFlightTo.y + 0.8f : b.mFlightFrom.y + 0.5f;
        b.mFlightMid = {(b.mFlightFrom.x + b.mFlightTo.x) * 0.5f, h,
                        (b.mFlightFrom.z + b.mFlightTo.z) * 0.5f};
        const glm::vec3 travel = b.mFlightTo - b.mFlightFrom;
        b.mFlightAxis =
            glm::normalize(glm::cross(glm::vec3(0, 1, 0), glm::vec3(travel.x, 0, travel.z)));
        b.SetFlightProgress(options.flightProgress);
    }

    // 5. The count label of one heap: the length of its top run, lying flat over its top.
    {
        Heap& heap = b.heaps[static_cast<std::size_t>(b.labelHeap)];
        int run = 1;
        while (run < static_cast<int>(heap.values.size()) &&
               heap.values[heap.values.size() - 1 - static_cast<std::size_t>(run)] ==
                   heap.values.back())
            ++run;
        Node* label = scene.CreateNode("TextCount", heap.node);
        label->SetLocalPosition({0.0f, TileHeight(static_cast<int>(heap.values.size())), 0.0f});
        label->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
        b.countLabel = label->AddComponent<TextLabel3D>();
        b.countLabel->SetText(std::to_string(run));
        b.countLabel->SetFontSize(0.42f);
        b.countLabel->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
        b.countLabel->SetOutlineWidth(0.12f);
        b.countLabel->SetOutlineColor({0.1f, 0.1f, 0.15f, 1.0f});
    }

    // 6. The camera, placed as the game places it for a level with a score target only: the
    // focus a little towards -z from the board centre, 57.6 degrees down, 17 units back, and
    // the orthographic size fitted to the board width and the screen's aspect.
    {
        float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
        for (const Heap& heap : b.heaps) {
            const glm::vec3 p = CellLocal(heap.row, heap.column);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
        }
        const glm::ivec2 screen = options.screenSize.x > 0 && options.screenSize.y > 0
                                      ? options.screenSize
                                      : ScreenSize();
        const float aspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
        const glm::vec3 centre{(minX + maxX) * 0.5f, 0.0f, (minZ + maxZ) * 0.5f};
        const float zOffset = Remap(aspect, 0.5625f, 0.45f, -0.825f, -0.625f);
        const float width = maxX - minX;
        const float sTall = std::clamp(Remap(width, 3.0f, 6.75f, 5.0f, 9.0f), 5.0f, 9.0f);
        const float sWide = std::clamp(Remap(width, 3.0f, 6.75f, 4.5f, 7.5f), 4.5f, 7.5f);

        Node* node = scene.CreateNode("GameCamera", b.root);
        node->SetRotation(glm::angleAxis(glm::radians(kCameraPitchDegrees), glm::vec3(1, 0, 0)));
        const glm::vec3 focus = centre + glm::vec3(0.0f, 0.0f, zOffset);
        node->SetPosition(focus - node->Forward() * kCameraDistance);
        b.camera = node->AddComponent<Camera>();
        b.camera->orthographicSize = Remap(aspect, 0.5625f, 0.45f, sWide, sTall);
        b.camera->clearColor = options.clearColor;
        b.camera->SetMain(true);
    }
    return b;
}

void DemoBoard::SetFlightProgress(float t) {
    if (flyingTile == nullptr) return;
    t = std::clamp(t, 0.0f, 1.0f);
    flyingTile->SetLocalPosition(
        CubicBezierPoint(mFlightFrom, mFlightMid, mFlightMid, mFlightTo, t));
    // A half turn about the shared edge's direction; the prism looks the same after it.
    flyingTile->SetLocalRotation(glm::angleAxis(glm::radians(180.0f * t), mFlightAxis));
}

glm::vec3 DemoBoard::CellWorldPosition(int row, int column) const {
    return boardRoot->TransformPoint(CellLocal(row, column));
}

}  // namespace hex
