#include "services/server/ServerAnswers.h"

#include <algorithm>
#include <optional>

#include "engine/json/JsonStrict.h"

namespace hex::server {

namespace {

using Json = nlohmann::json;

// Reads members of one object and remembers the first that failed.
class Reader {
public:
    explicit Reader(std::string& error) : mError(error) {}

    const Json* Object(const Json& parent, std::string_view name, std::string_view where) {
        const Json* m = json::Member(parent, name);
        if (m == nullptr || !m->is_object()) {
            Fail(where, name, "an object");
            return nullptr;
        }
        return m;
    }
    std::optional<int> Int(const Json& obj, std::string_view name, std::string_view where) {
        std::optional<int> v = json::GetInt(obj, name);
        if (!v) Fail(where, name, "an integer");
        return v;
    }
    std::optional<std::int64_t> Long(const Json& obj, std::string_view name,
                                     std::string_view where) {
        std::optional<std::int64_t> v = json::GetLong(obj, name);
        if (!v) Fail(where, name, "an integer");
        return v;
    }
    std::optional<std::string> String(const Json& obj, std::string_view name,
                                      std::string_view where) {
        std::optional<std::string> v = json::GetString(obj, name);
        if (!v) Fail(where, name, "a string");
        return v;
    }

private:
    void Fail(std::string_view where, std::string_view name, std::string_view wanted) {
        if (!mError.empty()) return;
        mError = "member \"";
        if (!where.empty()) mError.append(where).append(".");
        mError.append(name).append("\" missing or not ").append(wanted);
    }
    std::string& mError;
};

// Parses the answer and reads its code. Fills `answer` and returns the root while the rest of
// the answer should be read (code 100); nothing otherwise.
std::optional<Json> Begin(std::string_view text, CodeAnswer& answer) {
    std::optional<Json> root = json::Parse(text);
    if (!root || !root->is_object()) {
        answer.kind = AnswerKind::Unreadable;
        answer.error = "answer is not a JSON object";
        return std::nullopt;
    }
    Reader r(answer.error);
    const std::optional<int> code = r.Int(*root, "code", "");
    if (!code) {
        answer.kind = AnswerKind::Unreadable;
        return std::nullopt;
    }
    answer.code = *code;
    if (*code != 100) {
        answer.kind = AnswerKind::OtherCode;
        return std::nullopt;
    }
    return root;
}

int ShownScore(int score, bool minusOne) {
    return minusOne ? std::max(score - 1, 0) : score;
}

bool ReadAward(Reader& r, const Json& award, std::string_view name, RankAwardVO& out) {
    const std::string where = "award." + std::string(name);
    const Json* vo = r.Object(award, name, "award");
    if (!vo) return false;
    const auto value = r.Int(*vo, "value", where);
    const auto rank = r.Int(*vo, "rank", where);
    const auto time = r.Long(*vo, "time", where);
    if (!value || !rank || !time) return false;
    out = RankAwardVO{*time, *value, *rank};
    return true;
}

}  // namespace

CodeAnswer ReadCodeAnswer(std::string_view text) {
    CodeAnswer answer;
    if (Begin(text, answer)) answer.kind = AnswerKind::Success;
    return answer;
}

LoginAnswer ReadLoginAnswer(std::string_view text) {
    LoginAnswer answer;
    const std::optional<Json> root = Begin(text, answer);
    if (!root) return answer;
    answer.kind = AnswerKind::Unreadable;
    Reader r(answer.error);
    const Json* db = r.Object(*root, "dbData", "");
    if (!db) return answer;
    const auto openid = r.String(*db, "openid", "dbData");
    const auto dataVersion = r.Int(*db, "dataVersion", "dbData");
    const auto gameData = r.String(*db, "gameData", "dbData");
    const auto nickName = r.String(*db, "nickName", "dbData");
    const auto avatarUrl = r.String(*db, "avatarUrl", "dbData");
    const auto isAuth = r.Int(*db, "isAuth", "dbData");
    if (!openid || !dataVersion || !gameData || !nickName || !avatarUrl || !isAuth) return answer;
    answer.dbData = LoginDbData{*openid, *dataVersion, *gameData, *nickName, *avatarUrl, *isAuth};
    answer.kind = AnswerKind::Success;
    return answer;
}

RankAnswer ReadRankAnswer(std::string_view text, const RankReading& reading) {
    RankAnswer answer;
    const std::optional<Json> root = Begin(text, answer);
    if (!root) return answer;

    const Json* list = json::Member(*root, "rank");
    if (list == nullptr || !list->is_array() || list->empty()) {
        answer.kind = AnswerKind::Success;
        return answer;
    }

    answer.kind = AnswerKind::Unreadable;
    Reader r(answer.error);
    const auto selfRank = r.Int(*root, "selfRank", "");
    if (!selfRank) return answer;
    const Json* selfData = r.Object(*root, "selfData", "");
    if (!selfData) return answer;
    const auto selfScore = r.Int(*selfData, reading.scoreName, "selfData");
    if (!selfScore) return answer;

    RankItemData own;
    own.rank = *selfRank;
    own.score = ShownScore(*selfScore, reading.scoreMinusOne);
    own.name = std::string(reading.ownName);
    own.avatarUrl = std::string(reading.ownAvatarUrl);

    std::vector<RankItemData> rows;
    rows.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        const std::string where = "rank[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            answer.error = "member \"" + where + "\" is not an object";
            return answer;
        }
        const auto score = r.Int(e, reading.scoreName, where);
        const auto avatarUrl = r.String(e, "avatarUrl", where);
        const auto nickName = r.String(e, "nickName", where);
        if (!score || !avatarUrl || !nickName) return answer;
        const int rank = static_cast<int>(i) + 1;
        RankItemData row;
        row.score = ShownScore(*score, reading.scoreMinusOne);
        row.avatarUrl = *avatarUrl;
        row.name = *selfRank == rank ? std::string(reading.ownName) : *nickName;
        row.rank = rank;
        row.index = static_cast<int>(i);
        rows.push_back(std::move(row));
    }
    answer.data.myRankItemData = std::move(own);
    answer.data.rankList = std::move(rows);
    answer.kind = AnswerKind::Success;
    return answer;
}

RankAwardAnswer ReadRankAwardAnswer(std::string_view text) {
    RankAwardAnswer answer;
    const std::optional<Json> root = Begin(text, answer);
    if (!root) return answer;
    answer.kind = AnswerKind::Unreadable;
    Reader r(answer.error);
    const Json* award = r.Object(*root, "award", "");
    if (!award) return answer;
    if (!ReadAward(r, *award, "day", answer.day) || !ReadAward(r, *award, "week", answer.week))
        return answer;
    answer.kind = AnswerKind::Success;
    return answer;
}

}  // namespace hex::server
