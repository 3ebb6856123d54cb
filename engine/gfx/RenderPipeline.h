#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/gfx/GfxDevice.h"

namespace hex {

// The passes a frame is drawn in: the 3D cameras of the board (by camera depth), then the user
// interface canvas on top. Each drawing layer registers a pass with its order; RenderFrame clears
// the device and runs the passes, lowest order first, equal orders in the order added.
// Conventional orders: 0..99 for cameras (order = 50 + camera depth), 1000 for the interface,
// 2000 for debug overlays.
class RenderPipeline {
public:
    using PassId = std::uint32_t;
    using DrawFn = std::function<void(GfxDevice& device)>;

    RenderPipeline();
    ~RenderPipeline();
    RenderPipeline(const RenderPipeline&) = delete;
    RenderPipeline& operator=(const RenderPipeline&) = delete;

    static RenderPipeline* Current();  // the most recently created live pipeline, or nullptr

    PassId AddPass(int order, DrawFn draw);
    void RemovePass(PassId id);  // safe from inside a pass: takes effect after this frame
    // Passes added from inside a pass run from the next frame on.
    void SetClearColor(Rgba8 color) { mClear = color; }
    Rgba8 ClearColor() const { return mClear; }

    void RenderFrame(GfxDevice& device);  // Clear and every pass; Present is the caller's

private:
    struct Pass {
        int order;
        PassId id;
        DrawFn draw;
    };
    void Insert(Pass pass);

    std::vector<Pass> mPasses;
    std::vector<Pass> mAdded;  // added while the passes run
    std::vector<PassId> mRemoved;
    PassId mNext = 1;
    bool mRunning = false;
    Rgba8 mClear{24, 28, 40, 255};
    RenderPipeline* mPrevious;
};

}  // namespace hex
