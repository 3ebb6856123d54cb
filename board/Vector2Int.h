#pragma once

#include <cstddef>
#include <functional>

namespace hex {

// A cell position: x is the row, y the column (axial hexagonal coordinates).
struct Vector2Int {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const Vector2Int&, const Vector2Int&) = default;
};

struct Vector2IntHash {
    std::size_t operator()(const Vector2Int& v) const noexcept {
        return std::hash<long long>{}((static_cast<long long>(v.x) << 32) ^
                                      static_cast<unsigned int>(v.y));
    }
};

}  // namespace hex
