// The persistent root's messages and queries on a booted app: the profile message of the
// companion layer, the message routing by object name, and the video-or-share decision.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/app/DontDestroy.h"
#include "services/app/PendingRankAward.h"
#include "services/data/DataMgr.h"
#include "services/events/EventMgr.h"
#include "tests/services/app/AppTestBed.h"

namespace hex::testing {
namespace {

class PersistentRoot : public AppFixture {
protected:
    void SetUp() override {
        // Level 12 keeps the player under the level 20 that the award test relies on.
        SeedReturningPlayer(12, 1500);
        Launch();
        ASSERT_TRUE(StepUntilMainScene());
        auth = std::make_shared<int>(0);
        // The handler holds its own share of the counter. The members of this class are destroyed
        // before the base destructor shuts the session down, so an event raised then still has a
        // valid counter to write to.
        EventMgr::Instance->OnAuthEvent.Add([a = auth] { ++*a; });
    }
    std::shared_ptr<int> auth;
};

TEST_F(PersistentRoot, ProfileMessageUploadsAndAuthorisesOnlyWithANickname) {
    struct Case {
        const char* name;
        std::string msg;
        bool authorised;
        int authEvents;
        bool error;
    };
    // Three outcomes are covered: a usable nickname authorises and raises the event, an object
    // without one raises the event only, and input that does not parse to an object raises nothing
    // and logs an error. The "not JSON" row lacks its closing brace, and 1e400 exceeds the largest
    // double, about 1.8e308.
    const Case cases[] = {
        {"profile", R"({"nickName":"阿明","avatarUrl":"https://a.example/1.png"})", true, 1, false},
        {"no nickname", R"({"avatarUrl":"https://a.example/1.png"})", false, 1, false},
        {"empty nickname", R"({"nickName":""})", false, 1, false},
        {"nickname not a string", R"({"nickName":7})", false, 1, false},
        {"not JSON", R"({"nickName":"阿明")", false, 0, true},
        {"not an object", R"(["阿明"])", false, 0, true},
        {"number past a double", R"({"nickName":"阿明","age":1e400})", false, 0, true},
        {"nested deep", std::string(100000, '[') + std::string(100000, ']'), false, 0, true},
        {"long garbage", std::string(50000, 'x'), false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The player info is static, so an authorised row would otherwise carry over into the next
        // one.
        DontDestroy::sPlayerInfo.isAuth = false;
        *auth = 0;
        H().ClearLog();
        // True means that the object and method were found, not that the payload was accepted; the
        // malformed rows expect it too.
        EXPECT_TRUE(DontDestroy::SendMessage("DontDestroy", "OnUserInfo", c.msg));
        EXPECT_EQ(DontDestroy::sPlayerInfo.isAuth, c.authorised);
        EXPECT_EQ(*auth, c.authEvents);
        EXPECT_EQ(!H().ErrorLines().empty(), c.error);
        // Payloads run up to 200,000 characters, so an error line must not quote its input in
        // full.
        for (const std::string& line : H().ErrorLines()) EXPECT_LT(line.size(), 200u) << line;
        if (c.authorised) {
            EXPECT_EQ(DontDestroy::sPlayerInfo.GetNickName(), "阿明");
            EXPECT_EQ(DontDestroy::sPlayerInfo.GetAvastarUrl(), "https://a.example/1.png");
        }
    }
}

TEST_F(PersistentRoot, MessagesGoByObjectAndMethodName) {
    EXPECT_FALSE(DontDestroy::SendMessage("DontDestroy", "NoSuchMethod", ""));
    EXPECT_FALSE(DontDestroy::SendMessage("Elsewhere", "OnUserInfo", R"({"nickName":"x"})"));
    EXPECT_EQ(*auth, 0);
    // Below level 20 nobody asks for leaderboard awards.
    EXPECT_TRUE(DontDestroy::SendMessage("DontDestroy", "GetRankAwardInfo", ""));
    // A few frames give a wrongly made request time to leave an award pending.
    H().StepFrames(3);
    EXPECT_FALSE(PendingRankAward::ShouldOpenRankAward());
}

TEST_F(PersistentRoot, VideoOrShareFollowsTheDaysOfferCountInTheShareTable) {
    DontDestroy& root = *DontDestroy::Instance();
    EXPECT_TRUE(root.VideoOrShare());  // the default tuning: every offer is a video
    // Entry 1 stands for a video and 2 for a share, looked up by the day's offer count: 0 gives 1,
    // 1 gives 2, 2 gives 1. A count of 3 lies past the last entry and still expects a video.
    root.onlineConfig().shareConfig = {1, 2, 1};
    struct Case {
        int offersToday;
        bool video;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, true}, Case{3, true}}) {
        SCOPED_TRACE(c.offersToday);
        // Set directly, so that no offers have to be played to reach each count.
        DataMgr::Instance->mGameData.dailyVideoOrShareIndex = c.offersToday;
        EXPECT_EQ(root.VideoOrShare(), c.video);
    }
}

}  // namespace
}  // namespace hex::testing
