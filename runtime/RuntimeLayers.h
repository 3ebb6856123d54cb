#pragma once

namespace hex {

// The node layers of the level: "Default" (0) for the board, "Selectable" for the selector heaps
// the board input may pick up. The layer is named on first use when the app has not named it.
struct RuntimeLayers {
    static constexpr int kDefault = 0;
    static constexpr int kSelectableDefault = 8;  // used when no layer is named "Selectable" yet
    static int Selectable();
};

}  // namespace hex
