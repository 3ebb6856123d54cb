#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hex {

class Camera;
class Material;
class Mesh;
class Node;
class TextLabel3D;

// What BuildDemoBoard makes. The colours of the eight tile colours come from the caller (the
// game's display colours), so this engine-side builder depends on no game code.
struct DemoBoardOptions {
    std::array<glm::vec4, 8> tileColors{};                          // tile colours 1..8 in order
    glm::vec4 cellColor{0.7019608f, 0.7019608f, 0.7019608f, 1.0f};  // an open cell
    glm::vec4 clearColor{0.15f, 0.19f, 0.30f, 1.0f};                // the camera's background
    int radius = 4;               // cells within this hex distance of the centre: 61 for 4
    int tileCount = 600;          // tiles in all, the one in flight included
    std::uint64_t seed = 12;      // heap heights and colours
    float flightProgress = 0.5f;  // where the tile in flight is along its roll, 0..1
    glm::ivec2 screenSize{0};     // the aspect the camera is fitted to; {0, 0}: ScreenSize()
};

// A board built the way the level lays one out, for the demo scene, the render benchmark and
// the rendering tests: under a root node, the board root holds a plate per cell at
// (0.75 c, -0.05, -0.8660254 r - 0.4330127 c) and a heap per cell at height 0 whose tiles sit at
// 0.1 i + 0.05; one tile rolls in mid-flight from the tallest heap onto its front neighbour; one
// heap carries its count label lying flat; an orthographic camera looks down 57.6 degrees from
// 17 units away with the orthographic size the game chooses for this board width and aspect.
// Deterministic for given options. The nodes belong to the scene; this record only points at
// them and lives as long as they do.
class DemoBoard {
public:
    struct Heap {
        int row = 0, column = 0;
        Node* node = nullptr;
        std::vector<int> values;   // tile colours 1..8, bottom first
        std::vector<Node*> tiles;  // the tile nodes, bottom first
    };

    // Builds everything under `parent`.
    static DemoBoard Build(Node& parent, const DemoBoardOptions& options);

    Node* root = nullptr;       // "DemoBoard", child of the parent
    Node* boardRoot = nullptr;  // the cells and heaps
    Camera* camera = nullptr;   // marked main
    TextLabel3D* countLabel = nullptr;
    Node* flyingTile = nullptr;  // child of the destination heap
    int cellCount = 0;
    int tileCount = 0;                   // tiles in all, the flying one included
    std::vector<Heap> heaps;             // cell order: rows, then columns
    int flightFrom = -1, flightTo = -1;  // indices into heaps
    int labelHeap = -1;

    // Moves the flying tile to `t` (0..1) along its roll: the arc and half turn the move
    // animation gives a tile flipping over the shared edge.
    void SetFlightProgress(float t);
    // World position of a cell's centre at height 0.
    glm::vec3 CellWorldPosition(int row, int column) const;

    std::shared_ptr<Mesh> tileMesh, plateMesh;
    std::vector<std::shared_ptr<Material>> tileMaterials;  // colours 1..8 at 0..7
    std::shared_ptr<Material> cellMaterial;

private:
    glm::vec3 mFlightFrom{0.0f}, mFlightMid{0.0f}, mFlightTo{0.0f};
    glm::vec3 mFlightAxis{1.0f, 0.0f, 0.0f};
};

}  // namespace hex
