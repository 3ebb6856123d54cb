/*
 * Colours one cell's plate and plays its opening: a sound, the obstacle's own effect, and the
 * change of the stored type and value to Normal and 1. Boards get there in steps, each BoardReduce
 * lowering the value until BoardToNormalGround removes the obstacle. Level and obstacle are held
 * as handles and looked up at each use, so a missing one skips its effect while type and value
 * still change.
 */
#include "runtime/HexGround.h"

#include "engine/scene/Node.h"
#include "runtime/HexBoardComp.h"
#include "runtime/HexGroundFlag.h"
#include "runtime/HexLevel.h"
#include "runtime/HexLocker.h"
#include "runtime/ILevelHost.h"
#include "runtime/RuntimeLooks.h"
#include "services/sound/SoundMgr.h"
#include "services/sound/SoundPan.h"

namespace hex {

void HexGround::SetLevel(HexLevel& level) {
    mLevel = level.Handle();
}

void HexGround::SetTypeAndValue(GroundType type, int value) {
    mGroundType = type;
    mValue = value;
}

void HexGround::SetObstacle(Node& obstacle) {
    mObstacle = obstacle.Handle();
}

// Null both for a cell without an obstacle and for one whose obstacle is of another kind.
HexGroundFlag* HexGround::Flag() const {
    Node* n = mObstacle.Get();
    return n ? n->GetComponent<HexGroundFlag>() : nullptr;
}

HexLocker* HexGround::Locker() const {
    Node* n = mObstacle.Get();
    return n ? n->GetComponent<HexLocker>() : nullptr;
}

HexBoardComp* HexGround::Board() const {
    Node* n = mObstacle.Get();
    return n ? n->GetComponent<HexBoardComp>() : nullptr;
}

// ---- Looks -------------------------------------------------------------------------------------

void HexGround::SetColor(const Color& color) {
    mColor = color;
    looks::SetColor(GetNode(), color);
}

void HexGround::HightLight() {
    SetColor(mHightLightColor);
}

void HexGround::UnhighLight() {
    if (isTutorialTarget) return;
    SetColor(mNormalColor);
}

void HexGround::SetDarker(bool darker) {
    SetColor(darker ? mVideoOrLockerColor : mNormalColor);
}

// ---- Opening -----------------------------------------------------------------------------------

void HexGround::ChangeToNormalGround() {
    if (SoundMgr* sound = SoundMgr::Instance)
        sound->PlayUnlockGrid(SoundPanAt(GetNode().Position()));
    mGroundType = GroundType::Normal;
    mValue = 1;
}

void HexGround::VideoToNormalGround() {
    // A repeated call must not replay the sound or the dismiss animation.
    if (mGroundType == GroundType::Normal) return;
    ChangeToNormalGround();
    HexLevel* level = static_cast<HexLevel*>(mLevel.Get());
    // The flag destroys its own node once its icon has faded, so the obstacle is not destroyed
    // here.
    if (HexGroundFlag* flag = Flag(); flag && level)
        flag->PlayVideoFlagDismissAnim(*level, GetNode().Position());
    SetColor(mNormalColor);
}

void HexGround::ScoreToNormalGround() {
    ChangeToNormalGround();
    HexLevel* level = static_cast<HexLevel*>(mLevel.Get());
    if (HexLocker* locker = Locker(); locker && level)
        locker->PlayLockerFlagDismissAnim(*level, GetNode().Position());
    SetColor(mNormalColor);
}

void HexGround::BoardReduce(int restCount) {
    if (SoundMgr* sound = SoundMgr::Instance)
        sound->PlayBoardBroken(SoundPanAt(GetNode().Position()));
    HexLevel* level = static_cast<HexLevel*>(mLevel.Get());
    HexBoardComp* board = Board();
    // The crack takes the top piece by the board's own count, so it comes before UpdateBoard:
    // going from 3 to 2, piece 2 breaks off, then pieces 0 and 1 stay shown.
    if (board && level) board->PlayCrackAnim(*level);
    mValue = restCount;
    if (restCount > 0 && board) board->UpdateBoard(restCount);
}

void HexGround::BoardToNormalGround() {
    if (Node* board = mObstacle.Get()) board->Destroy();
    mObstacle = {};
    ChangeToNormalGround();
    if (HexLevel* level = static_cast<HexLevel*>(mLevel.Get())) level->Host().UpdateTargetInfo();
}

}  // namespace hex
