// Every answer of the game server the client reads: the code alone, the login, the leaderboards
// (each score member they read) and the rank award; and the remote tuning file. An answer reads,
// with its problems named in short lines, or is unreadable with one line; rows keep their ranks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "services/platform/OnlineConfig.h"
#include "services/server/ServerAnswers.h"

namespace {

void CheckAnswer(const hex::server::CodeAnswer& answer) {
    if (answer.kind == hex::server::AnswerKind::Unreadable && answer.error.empty())
        hex::fuzz::Broken("an unreadable answer names no problem");
    hex::fuzz::CheckLine(answer.error);
    for (const std::string& line : answer.problems) hex::fuzz::CheckLine(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hex::fuzz::QuietLogs();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    namespace server = hex::server;
    CheckAnswer(server::ReadCodeAnswer(text));
    CheckAnswer(server::ReadLoginAnswer(text));
    CheckAnswer(server::ReadRankAwardAnswer(text));
    for (const char* score : {"todayScore", "weekScore", "score", "medal", "winningStreakMax"}) {
        const server::RankAnswer rank = server::ReadRankAnswer(
            text, {score, score == std::string_view("score"), "me", "a.png"});
        CheckAnswer(rank);
        for (std::size_t i = 0; i < rank.data.rankList.size(); ++i) {
            const hex::RankItemData& row = rank.data.rankList[i];
            if (row.index != static_cast<int>(i) || row.rank != static_cast<int>(i) + 1)
                hex::fuzz::Broken("a row lost its place");
            if (score == std::string_view("score") && row.score < 0)
                hex::fuzz::Broken("a world score shows below 0");
        }
    }
    (void)hex::OnlineConfig::FromJson(text);
    return 0;
}
