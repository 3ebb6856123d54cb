#pragma once

// Where a level's board and its selector row go on the screen: the board as large as the free
// area between the in-game display and the prop bar allows (by width and by height), the
// selector row just under it, what is left over shared above the board and below the row. Pure
// layout maths in screen pixels (y down) and world units, so the fit can be checked for every
// level without drawing one.

#include <glm/glm.hpp>

namespace hex {

struct LevelBounds;

// The free area of the screen, in pixels: between the display's top block and the prop bar,
// less a margin, across the play area.
struct BoardFreeArea {
    float left = 0, top = 0, right = 0, bottom = 0;
    glm::vec2 screen{0.0f};    // the output the game camera draws
    float canvasScale = 1.0f;  // pixels per unit of the interface's 720-wide canvas
};

// The board as the tilted camera shows it, in world units from the point its centre projects
// to: across to the left and right, up (the far edge and the heaps standing there) and down.
struct BoardSilhouette {
    float left = 0, right = 0, up = 0, down = 0;
    float Width() const { return left + right; }
    float Height() const { return up + down; }
};

struct BoardLayout {
    float orthographicSize = 0;
    float pixelsPerUnit = 0;
    glm::vec2 boardCentre{0.0f};  // where the board's centre projects
    float boardLeft = 0, boardTop = 0, boardRight = 0, boardBottom = 0;
    float trayTop = 0;  // the top of the selector row's resting heaps
    float trayY = 0;    // where the selector row's resting points (on the board plane) project
};

namespace composition {

// The camera's pitch: 57.6 degrees down.
inline constexpr float kSinPitch = 0.8445732f;
inline constexpr float kCosPitch = 0.5354162f;
// Heaps are allowed for this high on the board's far row (a taller one may reach into the
// display's margin) and in the selector row (new rows hold up to six tiles).
inline constexpr float kHeapAllowance = 0.35f;
inline constexpr float kTrayHeapAllowance = 0.6f;
// Interface canvas units: the gap from the board to the selector row, and the widest a cell
// may be drawn (three selector heaps of that size still stand apart in their places).
inline constexpr float kTrayGap = 16.0f;
inline constexpr float kMaxCellCanvas = 200.0f;
// The share of the spare height that goes above the board; the rest goes below the row.
inline constexpr float kSpareAbove = 0.5f;

// A resting selector heap above and below its resting point, in world units.
float TrayAbove();
float TrayBelow();

}  // namespace composition

// The silhouette of a level's board as it starts (not turned): cell centres' extent, each
// hexagon's reach, and heaps standing on the far row.
BoardSilhouette SilhouetteOf(const LevelBounds& b);

// The largest board that fits the free area with the selector row under it. False when the area
// has no room at all (then the caller keeps its own fit).
bool ComposeBoard(const BoardFreeArea& area, const BoardSilhouette& board, BoardLayout& out);

// For a turned board under a camera that keeps its focus: the pixels per unit at which the
// board, whose centre sits `offset` world units from the screen centre (x right, y up), stays
// inside [area.left, area.right] x [area.top, bandBottom]. 0 when nothing fits.
float FitTurnedBoard(const BoardFreeArea& area, float bandBottom, const BoardSilhouette& board,
                     glm::vec2 offset);

}  // namespace hex
