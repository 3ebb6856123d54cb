#pragma once

#include <string>
#include <string_view>

#include "services/server/RankAwardVO.h"
#include "services/server/RankData.h"

namespace hex {

// Strict readers of the game server's answers. Every answer is a JSON object with an integer
// "code"; a member that is missing or of another JSON type (a code sent as the string "100")
// makes the whole answer unreadable, with one line naming the problem in `error`.
namespace server {

enum class AnswerKind {
    Success,     // code 100 and every member read
    OtherCode,   // a readable code other than 100
    Unreadable,  // not JSON, not an object, or a member missing or of the wrong type
};

struct CodeAnswer {
    AnswerKind kind = AnswerKind::Unreadable;
    int code = 0;
    std::string error;
};

// The "dbData" of a successful login.
struct LoginDbData {
    std::string openid;
    int dataVersion = 0;
    std::string gameData;  // a player record as JSON text
    std::string nickName;
    std::string avatarUrl;
    int isAuth = 0;
};

struct LoginAnswer : CodeAnswer {
    LoginDbData dbData;
};

struct RankAnswer : CodeAnswer {
    RankData data;
};

struct RankAwardAnswer : CodeAnswer {
    RankAwardVO day;
    RankAwardVO week;
};

// Just the code (answers whose other members nobody reads).
CodeAnswer ReadCodeAnswer(std::string_view text);

LoginAnswer ReadLoginAnswer(std::string_view text);

// How a leaderboard answer is turned into rows: the score member each entry carries, whether
// the score is shown one less (at least 0), and the player's own name and avatar, which replace
// what the server sends for the player's own entry and row.
struct RankReading {
    std::string_view scoreName;
    bool scoreMinusOne = false;
    std::string_view ownName;
    std::string_view ownAvatarUrl;
};

// A "rank" member that is not an array, or is empty, reads as success with no own entry and an
// empty list.
RankAnswer ReadRankAnswer(std::string_view text, const RankReading& reading);

RankAwardAnswer ReadRankAwardAnswer(std::string_view text);

}  // namespace server
}  // namespace hex
