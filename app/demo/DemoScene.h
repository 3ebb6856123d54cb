#pragma once

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "app/demo/DemoInterface.h"
#include "engine/loop/FrameLoop.h"
#include "app/demo/DemoBoard.h"

namespace hex {

class Node;

struct DemoSceneOptions {
    std::uint64_t seed = 12;  // heap heights and colours of the board
    bool animate = true;      // the tile in flight rolls to and fro over time
};

// The demo scene: the engine's demo board (61 cells, 600 tiles in stacked heaps of all eight
// colours, one tile rolling in mid-flight, a 3D count label) with the game's tile colours, and
// over it an interface: the level title "第12关", a reward dialog that opens with its 0.3 s
// scale ("恭喜获得 40 金币." and a button) and a scroll list. Built from the engine layer only
// (the game's colour table aside), on the loop's scene, when constructed; the nodes belong to
// the scene and the object removes its frame hook when destroyed. Main thread only.
class DemoScene {
public:
    static constexpr double kFlightPeriodSeconds = 2.0;  // one roll of the flying tile
    static constexpr double kDialogOpenSeconds = 0.3;    // the dialog's scale from 0 to 1

    DemoScene(FrameLoop& loop, const DemoSceneOptions& options = {});
    ~DemoScene();
    DemoScene(const DemoScene&) = delete;
    DemoScene& operator=(const DemoScene&) = delete;

    // The game's display colours of tile colours 1..8.
    static std::array<glm::vec4, 8> TileColors();

    DemoBoard& Board() { return mBoard; }
    DemoInterface& Interface() { return mUi; }
    Node* Root() const { return mRoot; }
    // Where the flying tile is along its roll at `seconds` after the scene was built.
    static float FlightProgressAt(double seconds);

private:
    void Update();

    FrameLoop& mLoop;
    DemoSceneOptions mOptions;
    Node* mRoot = nullptr;
    DemoBoard mBoard;
    DemoInterface mUi;
    double mStartTime = 0.0;
    FrameLoop::HookId mHook = 0;
};

}  // namespace hex
