/*
 * Maps a roll direction to the axis and signed half turn from which HexLevel::Roll builds its
 * quaternion.
 */
#include "runtime/RollDir.h"

#include "board/GameError.h"
#include "engine/log/MyLog.h"

namespace hex {

void RollDirExt::GetRollAxis(RollDir dir, glm::vec3& axis, float& angle) {
    switch (dir) {
        case RollDir::Up:
            axis = {1.0f, 0.0f, 0.0f}, angle = -180.0f;
            return;
        case RollDir::Right_Up:
            // Each axis has unit length, as glm::angleAxis requires: 0.25 + 0.75 = 1. Opposite
            // directions share an axis and differ only in the angle's sign, as here and in
            // Left_Down.
            axis = {-0.5f, 0.0f, 0.8660254f}, angle = 180.0f;
            return;
        case RollDir::Right_Down:
            axis = {0.5f, 0.0f, 0.8660254f}, angle = 180.0f;
            return;
        case RollDir::Down:
            axis = {1.0f, 0.0f, 0.0f}, angle = 180.0f;
            return;
        case RollDir::Left_Down:
            axis = {-0.5f, 0.0f, 0.8660254f}, angle = -180.0f;
            return;
        case RollDir::Left_Up:
            axis = {0.5f, 0.0f, 0.8660254f}, angle = -180.0f;
            return;
        case RollDir::Max:
            break;
    }
    const char* message = "===>GetRollAxis Error!";
    MyLog::Error(message);
    // Roll passes uninitialised variables, so returning normally without writing them would be
    // unsound.
    throw GameError(message);
}

}  // namespace hex
