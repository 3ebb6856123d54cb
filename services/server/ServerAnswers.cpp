/*
 * Turns the text of a server answer into a typed result, keeping what can be read when single
 * members are bad. Each public reader first hands the text to Begin, which settles the kind for
 * unreadable text and for codes other than 100 and returns the parsed root only when there is more
 * to read. The reader then fills its result member by member and collects complaints in problems.
 * After a code of 100, only a missing or non-object container, dbData or award, still makes the
 * answer Unreadable. No state is kept between calls.
 */
#include "services/server/ServerAnswers.h"

#include <algorithm>
#include <optional>

#include "level/JsonStrict.h"
#include "level/RecordReader.h"

namespace hex::server {

namespace {

using Json = record::Json;

// Parses the answer and reads its code, which must be an integer: without it nothing of the
// answer can be trusted. Fills `answer` and returns the root while the rest of the answer should
// be read (code 100); nothing otherwise.
std::optional<Json> Begin(std::string_view text, CodeAnswer& answer) {
    std::optional<Json> root = record::ParseJson(text);
    if (!root || !root->is_object()) {
        answer.kind = AnswerKind::Unreadable;
        answer.error = root ? "answer is not a JSON object but " + record::Describe(*root)
                            : "answer is not a JSON object";
        return std::nullopt;
    }
    const std::optional<int> code = jsonstrict::GetInt(*root, "code");
    if (!code) {
        answer.kind = AnswerKind::Unreadable;
        const Json* m = jsonstrict::Find(*root, "code");
        answer.error = m == nullptr
                           ? "member \"code\" missing"
                           : "member \"code\" is not an integer (" + record::Describe(*m) + ")";
        return std::nullopt;
    }
    answer.code = *code;
    // The code is already stored at this point, so the caller can still tell which one came; error
    // stays empty because the answer itself was readable.
    if (*code != 100) {
        answer.kind = AnswerKind::OtherCode;
        return std::nullopt;
    }
    return root;
}

// The object member `name`, or nothing with a problem noted (an object is a container: without it
// its members cannot be read at all).
const Json* ObjectMember(const Json& parent, const char* name, std::string_view where,
                         std::vector<std::string>& problems) {
    // A null return has added exactly one line to problems. Callers that cannot go on without the
    // object rely on this when they move that last line into error.
    const Json* m = jsonstrict::Find(parent, name);
    if (m != nullptr && m->is_object()) return m;
    problems.push_back(
        std::string(where) + ": member \"" + name + "\" is " +
        (m == nullptr ? std::string("missing") : "not an object (" + record::Describe(*m) + ")"));
    return nullptr;
}

// Call this after the last member is read: the lines are copied, so later complaints of the same
// reader would be lost.
void Keep(std::vector<std::string>& problems, const record::MemberReader& r) {
    problems.insert(problems.end(), r.Problems().begin(), r.Problems().end());
}

// With minusOne a score of 5 is shown as 4, and both 1 and 0 are shown as 0; without it the score
// passes unchanged.
int ShownScore(int score, bool minusOne) {
    return minusOne ? std::max(score - 1, 0) : score;
}

// One award record; a member that does not read takes its default (value 0: no award waiting).
RankAwardVO ReadAward(const Json& award, const char* name, std::vector<std::string>& problems) {
    RankAwardVO vo;
    const Json* m = ObjectMember(award, name, "award", problems);
    // An absent day or week record costs one problem line and yields the default award; the caller
    // still reports success.
    if (m == nullptr) return vo;
    record::MemberReader r(*m, "award." + std::string(name));
    r.Int("value", vo.value);
    r.Int("rank", vo.rank);
    r.Long("time", vo.timeMs);
    Keep(problems, r);
    return vo;
}

}  // namespace

CodeAnswer ReadCodeAnswer(std::string_view text) {
    CodeAnswer answer;
    // On failure Begin has already set the kind, so only the success case is left to fill in.
    if (Begin(text, answer)) answer.kind = AnswerKind::Success;
    return answer;
}

LoginAnswer ReadLoginAnswer(std::string_view text) {
    LoginAnswer answer;
    const std::optional<Json> root = Begin(text, answer);
    if (!root) return answer;
    const Json* db = ObjectMember(*root, "dbData", "login", answer.problems);
    if (db == nullptr) {
        answer.kind = AnswerKind::Unreadable;
        // The complaint ObjectMember just added is the reason for the failure, so it moves from
        // problems to error and is not reported twice.
        answer.error = std::move(answer.problems.back());
        answer.problems.pop_back();
        return answer;
    }
    record::MemberReader r(*db, "dbData");
    LoginDbData& out = answer.dbData;
    r.String("openid", out.openid);
    r.Int("dataVersion", out.dataVersion);
    r.String("nickName", out.nickName);
    r.String("avatarUrl", out.avatarUrl);
    r.Int("isAuth", out.isAuth);
    // Counted just before gameData is read, so that a complaint about an earlier member such as
    // isAuth does not reset the version. The test below compares the count for a wrong type and
    // looks the member up for an absent one.
    const std::size_t before = r.Problems().size();
    r.String("gameData", out.gameData);
    // Without the record its version means nothing: no sync is asked for.
    if (r.Problems().size() != before || jsonstrict::Find(*db, "gameData") == nullptr)
        out.dataVersion = 0;
    Keep(answer.problems, r);
    // The token sits beside dbData in the root, not inside it. An absent token passes silently and
    // a non-string one is noted; in both cases it stays empty and the login still succeeds.
    if (const Json* token = jsonstrict::Find(*root, "token"); token != nullptr) {
        if (token->is_string()) {
            answer.token = token->get<std::string>();
        } else {
            answer.problems.push_back("login: \"token\" is not a string");
        }
    }
    answer.kind = AnswerKind::Success;
    return answer;
}

RankAnswer ReadRankAnswer(std::string_view text, const RankReading& reading) {
    RankAnswer answer;
    const std::optional<Json> root = Begin(text, answer);
    if (!root) return answer;
    answer.kind = AnswerKind::Success;

    const Json* list = jsonstrict::Find(*root, "rank");
    // Returns before selfRank and selfData are looked at, so an empty board leaves myRankItemData
    // unset and adds no problem lines.
    if (list == nullptr || !list->is_array() || list->empty()) return answer;

    const std::string scoreName(reading.scoreName);
    RankItemData own;
    own.rank = -1;  // not ranked, unless the answer says otherwise
    int selfScore = 0;
    {
        record::MemberReader r(*root, "rank answer");
        r.Int("selfRank", own.rank);
        Keep(answer.problems, r);
    }
    // Without selfData the player's own entry is still built, with a score of 0.
    if (const Json* selfData = ObjectMember(*root, "selfData", "rank answer", answer.problems)) {
        record::MemberReader r(*selfData, "selfData");
        r.Int(scoreName.c_str(), selfScore);
        Keep(answer.problems, r);
    }
    own.score = ShownScore(selfScore, reading.scoreMinusOne);
    own.name = std::string(reading.ownName);
    own.avatarUrl = std::string(reading.ownAvatarUrl);

    std::vector<RankItemData> rows;
    rows.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        const std::string where = "rank[" + std::to_string(i) + "]";
        // The rank comes from the position, not from the entry: index 0 is rank 1, index 2 is rank
        // 3. The cap keeps the cast to int in range.
        const int rank = static_cast<int>(std::min<std::size_t>(i + 1, 1u << 30));
        RankItemData row;
        int score = 0;
        std::string nickName;
        if (e.is_object()) {
            record::MemberReader r(e, where);
            r.Int(scoreName.c_str(), score);
            r.String("avatarUrl", row.avatarUrl);
            r.String("nickName", nickName);
            Keep(answer.problems, r);
        } else {
            // The row is still added with its defaults, so the entries after it keep their ranks.
            answer.problems.push_back(where + " is not an object (" + record::Describe(e) + ")");
        }
        row.score = ShownScore(score, reading.scoreMinusOne);
        // With selfRank 3 the row at index 2 gets the local name. An own rank of -1 matches no
        // row, since row ranks start at 1.
        row.name = own.rank == rank ? std::string(reading.ownName) : nickName;
        row.rank = rank;
        row.index = static_cast<int>(rows.size());
        rows.push_back(std::move(row));
    }
    // Moved only after the loop, because every row compares its rank with own.rank.
    answer.data.myRankItemData = std::move(own);
    answer.data.rankList = std::move(rows);
    return answer;
}

RankAwardAnswer ReadRankAwardAnswer(std::string_view text) {
    RankAwardAnswer answer;
    const std::optional<Json> root = Begin(text, answer);
    if (!root) return answer;
    const Json* award = ObjectMember(*root, "award", "rank award", answer.problems);
    if (award == nullptr) {
        // Only the enclosing award object is required; its day and week may each fall back to
        // defaults.
        answer.kind = AnswerKind::Unreadable;
        answer.error = std::move(answer.problems.back());
        answer.problems.pop_back();
        return answer;
    }
    answer.day = ReadAward(*award, "day", answer.problems);
    answer.week = ReadAward(*award, "week", answer.problems);
    answer.kind = AnswerKind::Success;
    return answer;
}

}  // namespace hex::server
