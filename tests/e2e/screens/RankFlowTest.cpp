// The leaderboard dialog through the whole game, by taps and drags only: on the platform without
// a server, and against a small server on 127.0.0.1 answering the client's leaderboard, award
// and avatar requests with boards made up here.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "GameTestBed.h"
#include "engine/gfx/ImageCodec.h"
#include "engine/http/HttpClient.h"
#include "engine/loop/FrameTime.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/RankAward.h"
#include "screens/RankDialog.h"
#include "screens/RankItemUI.h"
#include "screens/RankScrollView.h"
#include "screens/RankTabs.h"
#include "services/components/ToastUtils.h"
#include "services/data/DataMgr.h"
#include "services/res/ResCache.h"
#include "services/server/MyHttp.h"
#include "services/utils/MyTimeUtils.h"
#include "tests/engine/http/TestHttpServer.h"

namespace hex::e2e {
namespace {

using json = nlohmann::ordered_json;

// Wednesday 2026-12-23, 20:55:54 on the local clock: 3 h 4 min 5 s to the end of the day, 4 days
// and 3 hours to the end of the week.
const std::int64_t kOpenMs = MyTimeUtils::GetMs({2026, 12, 23, 20, 55, 54, 0});

class RankFlow : public GameTestBed {
protected:
    void SetUp() override {
        // The game's clock follows the running loop's virtual one from the moment above.
        ClockFromNow();
    }
    // The game's clock reads kOpenMs now and runs on with the virtual clock.
    static inline double sClockStart = 0.0;
    static void ClockFromNow() {
        sClockStart = Time::UnscaledTime();
        MyTimeUtils::SetClock([] {
            return kOpenMs +
                   static_cast<std::int64_t>((Time::UnscaledTime() - sClockStart) * 1000.0);
        });
    }
    void TearDown() override {
        Shutdown();
        if (mServer) {
            mClient.reset();
            HttpClient::Install(mPreviousClient);
            mServer->Stop();
        }
        MyHttp::sPlatform = kActivePlatform;
        MyHttp::sServerSettings.reset();
        MyHttp::sImageDecoder = {};
        MyTimeUtils::SetClock({});
    }

    // ---- The server ----
    struct Seen {
        std::string path, rank;
    };
    // A small picture for an avatar: a pale face on a coloured ground.
    static std::string Png(Rgba8 colour) {
        Bitmap image;
        image.Resize(64, 64);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const int fx = x - 32, fy = y - 28,
                          eyeL = (x - 25) * (x - 25) + (y - 24) * (y - 24),
                          eyeR = (x - 39) * (x - 39) + (y - 24) * (y - 24);
                const bool face = fx * fx + fy * fy < 17 * 17;
                const bool body = y > 48 && fx * fx < 22 * 22;
                const bool eye = eyeL < 9 || eyeR < 9;
                const bool smile =
                    y >= 32 && y <= 35 && fx * fx < 7 * 7 && fx * fx + (y - 28) * (y - 28) > 30;
                Rgba8 c = colour;
                if (face || body) c = {255, 226, 196, 255};
                if (face && (eye || smile)) c = {70, 50, 40, 255};
                image.Set(x, y, c);
            }
        }
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("hexgame-avatar-" + std::to_string(colour.r) + ".png"))
                                     .string();
        EXPECT_TRUE(SavePng(file, image));
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(file);
        return bytes;
    }
    // A board of `count` players, best first, with the player at `selfRank`; every third row has
    // an avatar on the server, row 2 one that is missing there.
    json Board(const char* scoreName, int count, int selfRank, int topScore) const {
        json rows = json::array();
        for (int i = 0; i < count; ++i) {
            json row;
            row[scoreName] = topScore - i;
            row["nickName"] = "玩家-" + std::to_string(i + 1);
            row["avatarUrl"] = i == 1 ? mServer->Url("/avatar/missing.png")
                               : i % 3 == 0
                                   ? mServer->Url("/avatar/" + std::to_string(i % 2) + ".png")
                                   : std::string();
            rows.push_back(std::move(row));
        }
        json answer;
        answer["code"] = 100;
        answer["selfRank"] = selfRank;
        answer["selfData"] = {{scoreName, selfRank > 0 ? topScore - selfRank + 1 : 3}};
        answer["rank"] = std::move(rows);
        return answer;
    }
    // Starts the server and points the game's client at it (before Launch).
    void ServeBoards() {
        mServer = std::make_unique<testing::TestHttpServer>();
        mServer->Server().Post(
            R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
                const json body =
                    json::parse(httplib::detail::decode_url(req.body, false), nullptr, false);
                const std::string rank = body.is_object() && body.contains("rank")
                                             ? body["rank"].get<std::string>()
                                             : std::string();
                std::lock_guard lock(mMutex);
                mSeen.push_back({req.path, rank});
                if (req.path == "/gw/release/UnLogin") {  // start-up logs in first
                    const json login = {{"code", 100},
                                        {"token", "session"},
                                        {"dbData",
                                         {{"openid", "rankflow-player"},
                                          {"dataVersion", 0},
                                          {"gameData", ""},
                                          {"nickName", ""},
                                          {"avatarUrl", ""},
                                          {"isAuth", 0}}}};
                    res.set_content(login.dump(), "application/json");
                    return;
                }
                if (req.path == "/gw/release/UnRankAward") {
                    res.set_content(mAward.dump(), "application/json");
                    return;
                }
                const auto it = mBoards.find(req.path + "|" + rank);
                if (it == mBoards.end()) {
                    res.status = 404;
                    return;
                }
                res.set_content(it->second.dump(), "application/json");
            });
        const std::string pictures[2] = {Png({230, 80, 60, 255}), Png({60, 120, 230, 255})};
        mServer->Server().Get(R"(/avatar/(\d)\.png)", [pictures](const httplib::Request& req,
                                                                 httplib::Response& res) {
            res.set_content(pictures[req.matches[1].str() == "1" ? 1 : 0], "image/png");
        });
        mServer->Start();
        // The boards name the server's own address for their avatars.
        mBoards["/gw/release/UnRank|today"] = Board("todayScore", 30, 7, 60);
        mBoards["/gw/release/UnRankHistory|today"] = Board("todayScore", 5, 2, 20);
        mBoards["/gw/release/UnRank|week"] = Board("weekScore", 100, 40, 400);
        mBoards["/gw/release/UnRankHistory|week"] = Board("weekScore", 12, -1, 90);
        mBoards["/gw/release/UnRank|score"] = Board("score", 50, 1, 181);
        HttpClient::Options options;
        options.useSystemProxy = false;
        mClient = std::make_unique<HttpClient>(options);
        mPreviousClient = HttpClient::Install(mClient.get());
        MyHttp::sPlatform = MyPlatform::MgA_Kelo;
        MyHttp::sServerSettings =
            ServerSettings{mServer->Base() + "/gw/", mServer->Base() + "/oss"};
        MyHttp::sImageDecoder = [](std::span<const std::uint8_t> bytes, Bitmap& out) {
            return DecodeImage(bytes, out);
        };
        mBeforeStart = [this] { mClient->AttachTo(H().Loop()); };
    }
    int Requests(const std::string& path, const std::string& rank) {
        std::lock_guard lock(mMutex);
        int n = 0;
        for (const Seen& s : mSeen) n += s.path == path && s.rank == rank ? 1 : 0;
        return n;
    }
    // Frames until `done`, waiting on the sockets between frames while a request is in flight.
    bool StepUntilNet(const std::function<bool()>& done, double maxSeconds = 10.0) {
        return StepUntil(
            [&] {
                if (done()) return true;
                if (mClient && mClient->InFlight() > 0) mClient->WaitForActivity(10);
                return false;
            },
            maxSeconds);
    }

    // ---- The dialog ----
    bool OpenRank() {
        if (!Tap("Btn_Rank", 15.0)) return false;
        if (!StepUntil([&] { return RankDialog::Instance() != nullptr; })) return false;
        H().StepSeconds(0.4);  // it has scaled in
        return true;
    }
    RankServerTab* Tab(const char* node) {
        Node* n = FindNode(node);
        return n != nullptr ? n->GetComponent<RankServerTab>() : nullptr;
    }
    // The player's profile, once the player data is up.
    void NamePlayer() {
        ASSERT_TRUE(StepUntil([] { return DataMgr::Instance != nullptr; }, 15.0));
        DataMgr::Instance->Player().SetNickName("小明");
        DataMgr::Instance->Player().SetAvastarUrl(mServer->Url("/avatar/1.png"));
    }
    // A tap on a control inside one tab (every tab has its own of some names).
    bool TapIn(RankServerTab& tab, const std::string& name) {
        Node* node = tab.GetNode().FindInChildren(name);
        if (node == nullptr || !StepUntil([&] { return node->ActiveInHierarchy(); }, 2.0))
            return false;
        H().Tap(RectTransform::Of(*node).ScreenCenter());
        return true;
    }
    std::string TextOf(const std::string& node) {
        Node* n = FindNode(node);
        Text* text = n != nullptr ? n->GetComponent<Text>() : nullptr;
        return text != nullptr ? text->GetText() : "<none>";
    }
    std::string TextIn(RankServerTab& tab, const std::string& node) {
        Node* n = tab.GetNode().FindInChildren(node);
        Text* text = n != nullptr ? n->GetComponent<Text>() : nullptr;
        return text != nullptr ? text->GetText() : "<none>";
    }
    // The rows of a tab's list that show, top first, by rank.
    std::vector<int> LiveRanks(RankServerTab& tab) {
        std::vector<int> ranks;
        for (const auto& cell : tab.m_scrollView->cells()) ranks.push_back(cell.cellData.rank);
        return ranks;
    }

    std::unique_ptr<testing::TestHttpServer> mServer;
    std::unique_ptr<HttpClient> mClient;
    HttpClient* mPreviousClient = nullptr;
    std::mutex mMutex;
    std::map<std::string, json> mBoards;
    json mAward = {{"code", 100},
                   {"award",
                    {{"day", {{"value", 0}, {"rank", 0}, {"time", 0}}},
                     {"week", {{"value", 0}, {"rank", 0}, {"time", 0}}}}}};
    std::vector<Seen> mSeen;
};

TEST_F(RankFlow, WithoutAServerEveryServerTabFailsWithinAFrameAndFriendsShowTheirEmptyState) {
    SeedPlayer(5);
    Launch();
    ASSERT_TRUE(OpenRank());
    H().StepFrames(1);
    Node* friendsEmpty = FindNode("FriendRank")->FindInChildren("Empty");
    EXPECT_TRUE(friendsEmpty->ActiveInHierarchy());

    struct Case {
        const char* header;
        const char* tab;
    };
    for (const Case& c :
         {Case{"OnTab_DailySelected", "DailyRank"}, Case{"OnTab_WeeklySelected", "WeeklyRank"},
          Case{"OnTab_WorldSelected", "WorldRank"}}) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(Tap(c.header));
        RankServerTab* tab = Tab(c.tab);
        ASSERT_TRUE(StepUntil([&] { return tab->GetNode().ActiveInHierarchy(); }, 1.0));
        H().StepFrames(1);  // the client answers on the next frame
        EXPECT_EQ(tab->m_RankState, RankState::LoadFailed);
        EXPECT_TRUE(tab->m_ObjLoadFailed.Get()->ActiveInHierarchy());
        EXPECT_FALSE(tab->m_ObjLoading.Get()->ActiveInHierarchy());
        EXPECT_FALSE(tab->m_ObjMe.Get()->ActiveInHierarchy());
        EXPECT_EQ(TextIn(*tab, "Message"), RankServerTab::kNoServerText);
        // Trying again fails the same way, never leaving a spinner behind.
        ASSERT_TRUE(TapIn(*tab, "Btn_Retry"));
        H().StepFrames(2);
        EXPECT_EQ(tab->m_RankState, RankState::LoadFailed);
        EXPECT_FALSE(tab->m_ObjLoading.Get()->ActiveInHierarchy());
    }
    ASSERT_TRUE(Tap("Btn_Close"));
    EXPECT_TRUE(StepUntil([&] { return RankDialog::Instance() == nullptr; }, 1.0));
}

TEST_F(RankFlow, AServerBoardShowsItsRowsThePlayersOwnEntryAndTheCountdown) {
    ServeBoards();
    SeedPlayer(5);
    Launch();
    NamePlayer();
    ASSERT_TRUE(OpenRank());
    ASSERT_TRUE(Tap("OnTab_DailySelected"));
    RankServerTab* today = Tab("DailyRank");
    ASSERT_TRUE(StepUntilNet([&] { return today->m_RankState == RankState::LoadSuccess; }));
    EXPECT_EQ(Requests("/gw/release/UnRank", "today"), 1);

    // The player's row (7th) at the top of the list, in the player's own name and look.
    const std::vector<int> ranks = LiveRanks(*today);
    ASSERT_FALSE(ranks.empty());
    EXPECT_EQ(ranks.front(), 7);
    EXPECT_LE(ranks.size(), 7u);  // what the view holds, and one more
    Node* mine = FindNode("RankItemUI_7");
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->GetComponent<RankItemUI>()->IsMine());
    EXPECT_EQ(mine->FindInChildren("Name")->GetComponent<Text>()->GetText(), "小明");
    EXPECT_FALSE(FindNode("RankItemUI_8")->GetComponent<RankItemUI>()->IsMine());
    EXPECT_EQ(TextIn(*today, "MyRank"), "7");
    EXPECT_EQ(TextIn(*today, "MyName"), "小明");
    EXPECT_EQ(TextIn(*today, "MyScore"), "54");
    EXPECT_TRUE(today->m_ObjMe.Get()->ActiveInHierarchy());

    // The countdown to the end of the day, a second at a time from the tab's opening (here from
    // the cached board, shown on the next frame).
    ASSERT_TRUE(Tap("OnTab_FriendSelected"));
    H().StepFrames(2);
    ClockFromNow();  // the tab opens with the tap: 3 h 4 min 5.9 s before midnight
    const double openedAt = H().Now();
    ASSERT_TRUE(Tap("OnTab_DailySelected"));
    H().StepFrames(2);
    EXPECT_EQ(TextIn(*today, "RestTime"), "03:04:05");
    EXPECT_EQ(Requests("/gw/release/UnRank", "today"), 1);
    ASSERT_TRUE(StepUntil([&] { return TextIn(*today, "RestTime") != "03:04:05"; }, 2.0));
    EXPECT_EQ(TextIn(*today, "RestTime"), "03:04:04");
    EXPECT_NEAR(H().Now() - openedAt, 1.0, 2.5 / 60.0);  // the tap's frame, then a second

    // Avatars: the served picture replaces the default; a missing one keeps it.
    RankDialog* dialog = RankDialog::Instance();
    Image* myHead = today->m_imgMyAvatar.Get();
    ASSERT_TRUE(StepUntilNet([&] { return myHead->GetSprite() != dialog->sp_avatarDefault; }));
    ASSERT_TRUE(Tap("OnTab_WorldSelected"));
    RankServerTab* world = Tab("WorldRank");
    ASSERT_TRUE(StepUntilNet([&] { return world->m_RankState == RankState::LoadSuccess; }));
    Node* first = world->GetNode().FindInChildren("RankItemUI_1");
    Node* second = world->GetNode().FindInChildren("RankItemUI_2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Image* firstHead = first->FindInChildren("Head")->GetComponent<Image>();
    ASSERT_TRUE(StepUntilNet([&] { return firstHead->GetSprite() != dialog->sp_avatarDefault; }));
    H().StepSeconds(0.5);
    EXPECT_EQ(second->FindInChildren("Head")->GetComponent<Image>()->GetSprite(),
              dialog->sp_avatarDefault);
    // The world score is the highest level less one; the player is first and at the top.
    EXPECT_EQ(first->FindInChildren("Score")->GetComponent<Text>()->GetText(), "180");
    EXPECT_TRUE(first->FindInChildren("Medal")->ActiveInHierarchy());
    EXPECT_FALSE(first->FindInChildren("RankPack")->ActiveInHierarchy());

    // The week: days and hours left; a long board keeps only the visible rows alive while it
    // scrolls, and no more than ten spare rows.
    ClockFromNow();
    ASSERT_TRUE(Tap("OnTab_WeeklySelected"));
    RankServerTab* week = Tab("WeeklyRank");
    ASSERT_TRUE(StepUntilNet([&] { return week->m_RankState == RankState::LoadSuccess; }));
    EXPECT_EQ(TextIn(*week, "RestTime"), "4天3小时");
    EXPECT_EQ(LiveRanks(*week).front(), 40);
    ScrollRect* scroll = week->m_scrollView->m_scrollRect.Get();
    const glm::vec2 centre = RectTransform::Of(scroll->GetNode()).ScreenCenter();
    const auto stroke = [&](float dir) {
        H().Press(centre + glm::vec2(0.0f, dir * 150.0f));
        H().StepFrames(1);
        for (int i = 1; i <= 10; ++i) {
            H().DragTo(centre + glm::vec2(0.0f, dir * (150.0f - 30.0f * i)));
            H().StepFrames(1);
        }
        H().Release();
        H().StepFrames(20);
        const std::vector<int> live = LiveRanks(*week);
        EXPECT_LE(live.size(), 8u);
        for (std::size_t i = 1; i < live.size(); ++i) EXPECT_EQ(live[i], live[i - 1] + 1);
        EXPECT_LE(week->m_scrollView->PoolCount(), 10u);
    };
    for (int i = 0; i < 4; ++i) stroke(1.0f);  // toward the end of the board
    EXPECT_GT(LiveRanks(*week).front(), 40);
    for (int i = 0; i < 40 && LiveRanks(*week).front() != 1; ++i) stroke(-1.0f);
    EXPECT_EQ(LiveRanks(*week).front(), 1);  // scrolled back past the top
}

TEST_F(RankFlow, BoardsComeFromTheCacheForThreeMinutesAndThePreviousBoardsFromHistory) {
    ServeBoards();
    SeedPlayer(5);
    Launch();
    ASSERT_TRUE(OpenRank());
    ASSERT_TRUE(Tap("OnTab_DailySelected"));
    RankServerTab* today = Tab("DailyRank");
    ASSERT_TRUE(StepUntilNet([&] { return today->m_RankState == RankState::LoadSuccess; }));
    // Away and back within three minutes: the same board, no new request.
    ASSERT_TRUE(Tap("OnTab_WorldSelected"));
    ASSERT_TRUE(
        StepUntilNet([&] { return Tab("WorldRank")->m_RankState == RankState::LoadSuccess; }));
    ASSERT_TRUE(Tap("OnTab_DailySelected"));
    H().StepFrames(3);
    EXPECT_EQ(today->m_RankState, RankState::LoadSuccess);
    EXPECT_EQ(Requests("/gw/release/UnRank", "today"), 1);

    // Yesterday's board from the history path, with its date instead of the countdown.
    ASSERT_TRUE(TapIn(*today, "Btn_LastDailyRank"));
    ASSERT_TRUE(StepUntilNet([&] { return Requests("/gw/release/UnRankHistory", "today") == 1; }));
    ASSERT_TRUE(StepUntilNet([&] {
        return today->m_RankState == RankState::LoadSuccess && LiveRanks(*today).size() == 5;
    }));
    EXPECT_EQ(TextIn(*today, "Dates"), "2026/12/22");
    EXPECT_FALSE(today->GetNode().FindInChildren("Time0")->ActiveInHierarchy());
    EXPECT_EQ(TextIn(*today, "Text"), DailyRankUI::kShowToday);
    ASSERT_TRUE(TapIn(*today, "Btn_LastDailyRank"));
    H().StepFrames(3);
    EXPECT_EQ(LiveRanks(*today).size(), 7u);

    // Last week's board: not ranked, so the list stays at its top and no row is the player's.
    ASSERT_TRUE(Tap("OnTab_WeeklySelected"));
    RankServerTab* week = Tab("WeeklyRank");
    ASSERT_TRUE(StepUntilNet([&] { return week->m_RankState == RankState::LoadSuccess; }));
    ASSERT_TRUE(TapIn(*week, "Btn_ToggleRank"));
    ASSERT_TRUE(StepUntilNet([&] { return Requests("/gw/release/UnRankHistory", "week") == 1; }));
    ASSERT_TRUE(StepUntilNet([&] {
        return week->m_RankState == RankState::LoadSuccess && !LiveRanks(*week).empty() &&
               LiveRanks(*week).front() == 1 && week->m_scrollView->datas().size() == 12u;
    }));
    EXPECT_EQ(TextIn(*week, "MyRank"), RankServerTab::kNotRankedText);
    EXPECT_EQ(TextIn(*week, "Dates"), "2026/12/14—2026/12/20");
    for (const auto& cell : week->m_scrollView->cells())
        EXPECT_FALSE(cell.GetNode()->GetComponent<RankItemUI>()->IsMine());

    // Three minutes on, today's board is asked for again.
    ASSERT_TRUE(Tap("OnTab_DailySelected"));
    H().StepFrames(2);
    EXPECT_EQ(Requests("/gw/release/UnRank", "today"), 1);
    ASSERT_TRUE(Tap("OnTab_WorldSelected"));
    H().StepSeconds(181.0);
    ASSERT_TRUE(Tap("OnTab_DailySelected"));
    ASSERT_TRUE(StepUntilNet([&] { return Requests("/gw/release/UnRank", "today") == 2; }));
}

TEST_F(RankFlow, APlacingPaysItsAwardAndABoxShowsTheRules) {
    ServeBoards();
    // Day rank 7 and week rank 40: 90 + 220 coins.
    mAward["award"]["day"] = {{"value", 1}, {"rank", 7}, {"time", kOpenMs - 86'400'000}};
    mAward["award"]["week"] = {{"value", 1}, {"rank", 40}, {"time", kOpenMs - 7 * 86'400'000}};
    SeedPlayer(25, 1000);
    Launch();
    ASSERT_TRUE(StepUntilNet([&] { return FindNode("rk_Award") != nullptr; }, 20.0));
    H().StepSeconds(0.5);
    RankAward* award = FindNode("rk_Award")->GetComponent<RankAward>();
    EXPECT_EQ(TextOf("Coins"), "+310");
    EXPECT_EQ(DataMgr::Instance->GetCoin(), 1310);  // credited on opening, and stored at once
    EXPECT_EQ(json::parse(Session().Prefs().GetString("gamedata"))["coin"], 1310);
    EXPECT_EQ(TextOf("DayRank"), "　　恭喜!您于2026年12月22日,在【今日榜】排名中取得第7名.");
    EXPECT_EQ(TextOf("WeekRank"),
              "　　恭喜!您于2026年12月14日--2026年12月20日这一周,在【周榜】排名中取得第40名.");
    EXPECT_EQ(award->AwardCoins(), 310);
    ASSERT_TRUE(Tap("Btn_Claim"));
    ASSERT_TRUE(StepUntil([&] { return FindNode("rk_Award") == nullptr; }, 1.0));
    EXPECT_EQ(ToastUtils::Instance()->Text(), "恭喜获得 +310 金币.");
    EXPECT_EQ(DataMgr::Instance->GetCoin(), 1310);  // not twice

    // A row's award box opens the rule table.
    H().StepSeconds(1.0);
    ASSERT_TRUE(OpenRank());
    ASSERT_TRUE(Tap("OnTab_DailySelected"));
    ASSERT_TRUE(
        StepUntilNet([&] { return Tab("DailyRank")->m_RankState == RankState::LoadSuccess; }));
    H().StepSeconds(0.5);
    ASSERT_TRUE(Tap("Btn_BoxClick"));
    ASSERT_TRUE(StepUntil([&] { return FindNode("RankAwardInfoDialog") != nullptr; }, 2.0));
    H().StepSeconds(0.5);
    EXPECT_EQ(TextOf("Desc"), "　　基于您的排名情况，给予一定的奖励，奖励规则如下：");
    EXPECT_EQ(FindNode("Tier4")->FindInChildren("Week")->GetComponent<Text>()->GetText(), "230");
    H().StepSeconds(1.0);  // the help button's double-press guard lets go before the run ends
}

// The README's pictures of the leaderboards (with HEX_SHOTS_DIR set).
TEST_F(RankFlow, Screenshots) {
    const char* dir = std::getenv("HEX_SHOTS_DIR");
    if (dir == nullptr) GTEST_SKIP() << "HEX_SHOTS_DIR not set";
    const std::filesystem::path out(dir);
    mRender = true;
    SeedPlayer(5);
    Launch();
    ASSERT_TRUE(OpenRank());
    ASSERT_TRUE(Tap("OnTab_DailySelected"));
    H().StepSeconds(1.0);
    EXPECT_TRUE(Shot((out / "rank-failed.png").string()));
    ASSERT_TRUE(Tap("OnTab_FriendSelected"));
    H().StepSeconds(0.5);
    EXPECT_TRUE(Shot((out / "rank-friends.png").string()));
    Shutdown();

    ServeBoards();
    SeedPlayer(5);
    Launch();
    NamePlayer();
    ASSERT_TRUE(OpenRank());
    const auto shotOf = [&](const char* header, const char* tab, const char* file) {
        ASSERT_TRUE(Tap(header));
        ASSERT_TRUE(StepUntilNet([&] { return Tab(tab)->m_RankState == RankState::LoadSuccess; }));
        StepUntilNet([] { return false; }, 1.5);  // the avatars arrive
        EXPECT_TRUE(Shot((out / file).string()));
    };
    shotOf("OnTab_DailySelected", "DailyRank", "rank-today.png");
    shotOf("OnTab_WorldSelected", "WorldRank", "rank-world.png");
    shotOf("OnTab_WeeklySelected", "WeeklyRank", "rank-week.png");
    ASSERT_TRUE(Tap("Btn_ViewRankAwardInfo"));
    ASSERT_TRUE(StepUntil([&] { return FindNode("RankAwardInfoDialog") != nullptr; }, 2.0));
    H().StepSeconds(1.0);
    EXPECT_TRUE(Shot((out / "rank-award-rules.png").string()));
    // The rules' own close button: the one of its two that shows.
    Node* content = FindNode("RankAwardInfoDialog")->Find("Content");
    ASSERT_NE(content, nullptr);
    for (std::size_t i = 0; i < content->ChildCount(); ++i) {
        Node* child = content->GetChild(i);
        if (child->Name() == "Btn_Close" && child->ActiveInHierarchy())
            H().Tap(RectTransform::Of(*child).ScreenCenter());
    }
    ASSERT_TRUE(StepUntil([&] { return FindNode("RankAwardInfoDialog") == nullptr; }, 2.0));
    H().StepSeconds(0.5);

    const NodeHandle dialogs = App::Instance()->mRTDialogParent;
    ResCache::Instance()->AsyncLoadPrefab("rk_Award", [dialogs](std::shared_ptr<const Template> t) {
        if (t == nullptr || dialogs.Get() == nullptr) return;
        Node& node = Instantiate(*t, dialogs.Get());
        node.GetComponent<RankAward>()->InitRandAward(RankAwardVO{kOpenMs - 86'400'000, 1, 7},
                                                      RankAwardVO{kOpenMs - 7 * 86'400'000, 1, 40});
    });
    ASSERT_TRUE(StepUntil([&] { return FindNode("rk_Award") != nullptr; }));
    H().StepSeconds(1.0);
    EXPECT_TRUE(Shot((out / "rank-award.png").string()));
}

}  // namespace
}  // namespace hex::e2e
