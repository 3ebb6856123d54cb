#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/server/RankAwardVO.h"
#include "services/server/RankData.h"

namespace hex {

// Readers of the game server's answers. Every answer is a JSON object with an integer "code"; a
// text that is not one, or a code that is not an integer (the string "100"), makes the answer
// unreadable with one line in `error`, and so does a missing or non-object "dbData" of a login or
// "award" of a rank award. Every other member is read on its own: one that is missing or of the
// wrong type takes its default (0, "", not ranked, no award waiting), the rest of the answer is
// kept, and `problems` gets one line for each that was of the wrong type.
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
    std::vector<std::string> problems;  // members that took their default; the caller logs them
};

// The "dbData" of a successful login. A "gameData" that is not a string leaves `dataVersion` 0, so
// that no sync is asked for without a record.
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
    // The session of this login, which the win and record uploads carry; empty when the server
    // sends none (then those uploads are not made).
    std::string token;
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
// empty list. An entry that is not an object is a row with defaults (it keeps its rank).
RankAnswer ReadRankAnswer(std::string_view text, const RankReading& reading);

RankAwardAnswer ReadRankAwardAnswer(std::string_view text);

}  // namespace server
}  // namespace hex
