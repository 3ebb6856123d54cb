/*
 * Computes the scale and canvas positions of the board and the tray below it. SilhouetteOf gives
 * the board's reach from its centre in world units, and multiplying by pixels per unit turns that
 * into canvas lengths, with y growing downwards. ComposeBoard stacks board, gap and tray in the
 * free area, while FitTurnedBoard only finds a scale for a board at a given offset from the screen
 * centre.
 */
#include "runtime/BoardComposition.h"

#include <algorithm>
#include <limits>

#include "level/LevelData.h"

namespace hex {

namespace composition {

float TrayAbove() {
    return kCellPitchZCol * kSinPitch + kTrayHeapAllowance * kCosPitch;
}

float TrayBelow() {
    return kCellPitchZCol * kSinPitch;
}

}  // namespace composition

using namespace composition;

BoardSilhouette SilhouetteOf(const LevelBounds& b) {
    BoardSilhouette s;
    // Half a unit is added on each side: a width of 6 reaches 3.5 both ways.
    s.left = s.right = b.width / 2 + 0.5f;
    const float halfDepth = (b.depth / 2 + kCellPitchZCol) * kSinPitch;
    // Only the upper side gets the heap allowance, so the centre is not midway between top and
    // bottom.
    s.up = halfDepth + kHeapAllowance * kCosPitch;
    s.down = halfDepth;
    return s;
}

bool ComposeBoard(const BoardFreeArea& area, const BoardSilhouette& board, BoardLayout& out) {
    const float freeWidth = area.right - area.left;
    const float freeHeight = area.bottom - area.top;
    const float gap = kTrayGap * area.canvasScale;
    const float column = board.Height() + TrayAbove() + TrayBelow();
    if (freeWidth <= 0 || freeHeight - gap <= 0 || board.Width() <= 0 || area.screen.y <= 0)
        return false;
    // The tightest limit wins: 700 / 7 = 100 by width, 900 / 10 = 90 by height and a cap of 120
    // give 90. The gap is already in canvas units, so it is taken off the height before dividing.
    const float ppu = std::min({freeWidth / board.Width(), (freeHeight - gap) / column,
                                kMaxCellCanvas * area.canvasScale});
    BoardLayout l;
    l.pixelsPerUnit = ppu;
    // Orthographic size is half the visible height in world units: 1920 at 96 pixels per unit
    // gives 10.
    l.orthographicSize = area.screen.y / (2 * ppu);
    // Zero when height sets the scale; otherwise kSpareAbove is the share placed above the board.
    const float spare = freeHeight - gap - column * ppu;
    l.boardTop = area.top + spare * kSpareAbove;
    l.boardCentre.y = l.boardTop + board.up * ppu;
    l.boardBottom = l.boardCentre.y + board.down * ppu;
    const float middle = (area.left + area.right) / 2;
    // Centres the silhouette, not its origin: with left 3, right 5 and scale 10 the centre shifts
    // by -10, and both edges lie 40 from the middle.
    l.boardCentre.x = middle + (board.left - board.right) / 2 * ppu;
    l.boardLeft = l.boardCentre.x - board.left * ppu;
    l.boardRight = l.boardCentre.x + board.right * ppu;
    l.trayTop = l.boardBottom + gap;
    l.trayY = l.trayTop + TrayAbove() * ppu;
    out = l;
    return true;
}

float FitTurnedBoard(const BoardFreeArea& area, float bandBottom, const BoardSilhouette& board,
                     glm::vec2 offset) {
    const glm::vec2 half = area.screen / 2.0f;
    float ppu = std::numeric_limits<float>::max();
    // Each edge of the board moves away from the screen centre as the view narrows; an edge on
    // the far side of the centre from its bound never reaches it.
    auto limit = [&](float reach, float room) {
        if (reach > 0) ppu = std::min(ppu, room / reach);
    };
    limit(board.up + offset.y, half.y - area.top);
    limit(board.down - offset.y, bandBottom - half.y);
    limit(board.left - offset.x, half.x - area.left);
    limit(board.right + offset.x, area.right - half.x);
    // Zero means no usable scale: an edge had no room, or none had a positive reach.
    return ppu > 0 && ppu < std::numeric_limits<float>::max() ? ppu : 0.0f;
}

}  // namespace hex
