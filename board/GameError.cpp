/*
 * Logs before throwing, so even a swallowed error leaves its text.
 */
#include "board/GameError.h"

#include "board/BoardLog.h"

namespace hex {

void RaiseGameError(const std::string& message) {
    BoardLogError(message);
    throw GameError(message);
}

}  // namespace hex
