/*
 * Keeps the passes sorted by order, so drawing a frame is a single walk over the list. While that
 * walk runs, adding and removing only queue the change, because altering the vector would
 * invalidate the loop's iterator and the pass being called. The queues are applied once the walk
 * ends.
 */
#include "engine/gfx/RenderPipeline.h"

#include <algorithm>

namespace hex {

namespace {
RenderPipeline* gCurrent = nullptr;
}

RenderPipeline::RenderPipeline() : mPrevious(gCurrent) {
    gCurrent = this;
}

RenderPipeline::~RenderPipeline() {
    if (gCurrent == this) gCurrent = mPrevious;
}

RenderPipeline* RenderPipeline::Current() {
    return gCurrent;
}

void RenderPipeline::Insert(Pass pass) {
    // Stable: after every pass of the same or a lower order.
    auto at = std::upper_bound(mPasses.begin(), mPasses.end(), pass.order,
                               [](int o, const Pass& p) { return o < p.order; });
    mPasses.insert(at, std::move(pass));
}

RenderPipeline::PassId RenderPipeline::AddPass(int order, DrawFn draw) {
    const PassId id = mNext++;
    Pass pass{order, id, std::move(draw)};
    if (mRunning)
        mAdded.push_back(std::move(pass));
    else
        Insert(std::move(pass));
    return id;
}

void RenderPipeline::RemovePass(PassId id) {
    if (mRunning) {
        mRemoved.push_back(id);
        return;
    }
    std::erase_if(mPasses, [id](const Pass& p) { return p.id == id; });
    std::erase_if(mAdded, [id](const Pass& p) { return p.id == id; });
}

void RenderPipeline::RenderFrame(GfxDevice& device) {
    device.Clear(mClear);
    mRunning = true;
    for (const Pass& pass : mPasses) {  // additions wait in mAdded, removals in mRemoved
        // A pass removed earlier in this frame is skipped at once, though its entry stays until
        // the walk ends.
        if (!mRemoved.empty() &&
            std::find(mRemoved.begin(), mRemoved.end(), pass.id) != mRemoved.end())
            continue;
        pass.draw(device);
    }
    mRunning = false;
    // mRunning is already false, so RemovePass below erases instead of queuing again. A pass both
    // added and removed during the frame is merged first, then erased.
    for (Pass& pass : mAdded) Insert(std::move(pass));
    mAdded.clear();
    for (PassId id : mRemoved) RemovePass(id);
    mRemoved.clear();
}

}  // namespace hex
