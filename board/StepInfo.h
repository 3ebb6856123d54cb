#pragma once

#include <cstddef>
#include <cstdint>

#include "board/Vector2Int.h"

namespace hex {

// One move of a top run from the heap on `from` onto the neighbouring heap on `to`.
// Coordinates are stored in 8 bits (cells lie within -128..127); writes keep the low 8 bits.
// totalDismissCount is the number of tiles the clear check ending this step removed, 0 when the
// step was not followed by a clear check. Equality and hash cover all five fields.
struct StepInfo {
    std::int8_t fromX = 0;
    std::int8_t fromY = 0;
    std::int8_t toX = 0;
    std::int8_t toY = 0;
    std::int32_t totalDismissCount = 0;

    StepInfo() = default;
    StepInfo(Vector2Int from, Vector2Int to) { SetFrom(from), SetTo(to); }

    Vector2Int from() const { return {fromX, fromY}; }
    Vector2Int to() const { return {toX, toY}; }
    void SetFrom(Vector2Int v) { fromX = Low8(v.x), fromY = Low8(v.y); }
    void SetTo(Vector2Int v) { toX = Low8(v.x), toY = Low8(v.y); }

    // Exchanges source and target; the count stays.
    void Swap() {
        std::int8_t x = fromX, y = fromY;
        fromX = toX, fromY = toY;
        toX = x, toY = y;
    }

    friend constexpr bool operator==(const StepInfo&, const StepInfo&) = default;

private:
    static std::int8_t Low8(int v) {
        return static_cast<std::int8_t>(
            static_cast<std::uint8_t>(static_cast<unsigned>(v) & 0xffu));
    }
};

static_assert(sizeof(StepInfo) == 8, "StepInfo is a small value type on the search hot path");

struct StepInfoHash {
    std::size_t operator()(const StepInfo& s) const noexcept {
        std::uint64_t packed =
            static_cast<std::uint8_t>(s.fromX) |
            (static_cast<std::uint64_t>(static_cast<std::uint8_t>(s.fromY)) << 8) |
            (static_cast<std::uint64_t>(static_cast<std::uint8_t>(s.toX)) << 16) |
            (static_cast<std::uint64_t>(static_cast<std::uint8_t>(s.toY)) << 24) |
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.totalDismissCount)) << 32);
        packed ^= packed >> 33;
        packed *= 0xff51afd7ed558ccdULL;
        packed ^= packed >> 33;
        return static_cast<std::size_t>(packed);
    }
};

}  // namespace hex
