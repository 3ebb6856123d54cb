/*
 * Builds a demo board and interface on the loop's scene and, when animation is on, moves one tile
 * along its roll each time a frame hook runs. The constructor sets the tile at the progress for
 * time zero, and later updates measure from the start time it stores.
 */
#include "app/demo/DemoScene.h"

#include <cmath>

#include "board/HexItemTypeExt.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace hex {

std::array<glm::vec4, 8> DemoScene::TileColors() {
    std::array<glm::vec4, 8> colors{};
    for (int value = 1; value <= 8; ++value) {
        const Color c = HexItemTypeExt::GetColor(value);
        colors[static_cast<std::size_t>(value - 1)] = {c.r, c.g, c.b, c.a};
    }
    return colors;
}

// With the 2 s period, 0 s gives 0.5, 1 s wraps to 0.0 and 1.5 s gives 0.25.
float DemoScene::FlightProgressAt(double seconds) {
    // Mid-flight at the start and at every whole period, so a still frame shows the roll.
    const double phase = std::fmod(seconds / kFlightPeriodSeconds + 0.5, 1.0);
    return static_cast<float>(phase);
}

DemoScene::DemoScene(FrameLoop& loop, const DemoSceneOptions& options)
    : mLoop(loop), mOptions(options) {
    Scene& scene = loop.GetScene();
    mRoot = scene.CreateNode("Demo");
    DemoBoardOptions board;
    board.tileColors = TileColors();
    board.seed = options.seed;
    board.flightProgress = FlightProgressAt(0.0);
    mBoard = DemoBoard::Build(*mRoot, board);
    mUi = DemoInterface::Build(scene);
    mStartTime = loop.Time().unscaledTime;
    if (options.animate) mHook = loop.AddFrameHook(10, [this] { Update(); });
}

DemoScene::~DemoScene() {
    // The hook captures this object, so it must not outlive it; 0 means none was added.
    if (mHook != 0) mLoop.RemoveFrameHook(mHook);
}

void DemoScene::Update() {
    mBoard.SetFlightProgress(FlightProgressAt(mLoop.Time().unscaledTime - mStartTime));
}

}  // namespace hex
