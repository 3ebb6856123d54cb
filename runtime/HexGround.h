#pragma once

#include "board/HexItemTypeExt.h"
#include "board/Vector2Int.h"
#include "engine/scene/Component.h"
#include "level/GroundType.h"

namespace hex {

class HexBoardComp;
class HexGroundFlag;
class HexLevel;
class HexLocker;

// One board cell on screen: its plate, its kind and value as the live board model last reported
// them, and the obstacle object of a locked kind (the video flag, the score lock, the wooden
// boards). The level controller creates the cells and keeps them for the whole level; a cell's
// kind only ever changes towards Normal, and its obstacle object goes when it opens.
class HexGround : public Component {
public:
    static inline const Color mHightLightColor{1.0f, 1.0f, 1.0f, 1.0f};
    static inline const Color mNormalColor{0.7019608f, 0.7019608f, 0.7019608f, 1.0f};
    static inline const Color mVideoOrLockerColor{0.5019608f, 0.5215687f, 0.5490196f, 1.0f};

    int rowIndex = 0;
    int colIndex = 0;
    bool isTutorialTarget = false;  // keeps its colour when un-highlighted (tutorials)

    void SetLevel(HexLevel& level);

    bool IsNotNormalGround() const { return mGroundType != GroundType::Normal; }
    bool IsNormalGround() const { return mGroundType == GroundType::Normal; }
    bool IsScoreGround() const { return mGroundType == GroundType::Score; }
    bool IsVideoGround() const { return mGroundType == GroundType::Video; }
    bool IsBoardGround() const { return mGroundType == GroundType::Board; }
    int GetValue() const { return mValue; }
    GroundType GetGroundType() const { return mGroundType; }
    int GetGroundTypeValue() const { return static_cast<int>(mGroundType); }
    bool At(int row, int column) const { return rowIndex == row && colIndex == column; }
    bool At(Vector2Int cell) const { return At(cell.x, cell.y); }
    Vector2Int Cell() const { return {rowIndex, colIndex}; }
    // Sets both as built or restored (the obstacle objects are made by the level).
    void SetTypeAndValue(GroundType type, int value);

    // ---- Looks ----
    void HightLight();
    void UnhighLight();
    void SetDarker(bool darker);
    const Color& CurrentColor() const { return mColor; }

    // ---- Opening (the model has opened the cell; these present it) ----
    void VideoToNormalGround();  // nothing on a cell that is already Normal
    void ScoreToNormalGround();
    // One board broke; `restCount` are left (the model counts). At 0 the cell opens
    // (BoardToNormalGround follows from the model's CellOpened).
    void BoardReduce(int restCount);
    void BoardToNormalGround();

    // The obstacle objects, when present.
    HexGroundFlag* Flag() const;
    HexLocker* Locker() const;
    HexBoardComp* Board() const;
    void SetObstacle(Node& obstacle);  // the flag, lock or boards made for this cell

private:
    void ChangeToNormalGround();
    void SetColor(const Color& color);

    GroundType mGroundType = GroundType::Normal;
    int mValue = 1;
    Color mColor = mNormalColor;
    NodeHandle mObstacle;
    ComponentHandle mLevel;
};

}  // namespace hex
