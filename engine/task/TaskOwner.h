#pragma once

#include <cstdint>

namespace hex {

// What a frame task or a delayed call belongs to. A component embeds one; the scheduler threads
// the owner's tasks and calls into two intrusive lists through it, so ending everything an owner
// has running costs only what it owns. The owner must be cancelled (TaskScheduler::CancelAll)
// before it is destroyed.
struct TaskOwner {
    static constexpr std::uint32_t kNil = 0xffffffffu;
    std::uint32_t taskHead = kNil;  // first root task started on this owner
    std::uint32_t callHead = kNil;  // first delayed call scheduled on this owner

    bool Empty() const { return taskHead == kNil && callHead == kNil; }  // nothing running
};

}  // namespace hex
