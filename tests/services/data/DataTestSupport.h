#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "board/BoardLog.h"
#include "engine/log/MyLog.h"
#include "engine/prefs/PrefStore.h"
#include "services/data/DataAnalytics.h"
#include "services/data/DataMgr.h"
#include "services/utils/MyTimeUtils.h"
#include "tests/support/LocalTime.h"
#include "tests/support/TempDir.h"

namespace hex::test {

using testing::LocalMs;

// The rules layer's log lines reach the game's log, as the app wires them.
inline void ForwardBoardLog(BoardLogLevel level, std::string_view line) {
    if (level == BoardLogLevel::Error) {
        MyLog::Error(line);
    } else {
        MyLog::Info(line);
    }
}

// A preference store on a temporary file installed as the current one, a fixed local clock,
// the log and the analytics events recorded. Tests create the manager with Boot().
class DataFixture : public ::testing::Test {
protected:
    DataFixture()
        : mStore(std::make_unique<PrefStore>(mDir.Path() / "prefs.db")),
          mSink([this](LogLevel level, std::string_view text) {
              (level == LogLevel::Error ? errors : infos).emplace_back(text);
          }) {
        MyLog::SetStderrEnabled(false);
        mPrevious = PrefStore::Install(mStore.get());
        SetBoardLogSink(&ForwardBoardLog);
        SetNow(LocalMs(2024, 3, 14, 9, 30));
        DataAnalytics::SetHook([this](std::string_view key) { events.emplace_back(key); });
    }
    ~DataFixture() override {
        mgr.reset();
        DataAnalytics::SetHook({});
        MyTimeUtils::SetClock({});
        SetBoardLogSink(nullptr);
        MyLog::SetDebugMode(false);
        PrefStore::Install(mPrevious);
        MyLog::SetStderrEnabled(true);
    }

    void SetNow(std::int64_t ms) {
        nowMs = ms;
        MyTimeUtils::SetClock([this] { return nowMs; });
    }

    // A new start of the app on the same store: the manager of the previous start is gone.
    DataMgr& Boot() {
        mgr.reset();
        mgr = DataMgr::Init();
        DataMgr::RootHooks hooks;
        hooks.playerInfo = &player;
        hooks.setDifficuleInfo = [this](DifficuleInfo info) { difficulty = std::move(info); };
        hooks.getDifficuleInfo = [this]() -> const DifficuleInfo* {
            return difficulty ? &*difficulty : nullptr;
        };
        hooks.setGameDataReady = [this] { gameDataReady = true; };
        mgr->SetRootHooks(std::move(hooks));
        return *mgr;
    }

    PrefStore& Store() { return *mStore; }

    bool Logged(const std::vector<std::string>& lines, std::string_view text) const {
        for (const std::string& line : lines)
            if (line == text) return true;
        return false;
    }

    testing::TempDir mDir{"hexdata"};
    std::unique_ptr<PrefStore> mStore;
    PrefStore* mPrevious = nullptr;
    std::int64_t nowMs = 0;
    std::vector<std::string> errors;
    std::vector<std::string> infos;
    std::vector<std::string> events;
    ScopedLogSink mSink;

    // The persistent root's records, as the root holds them.
    PlayerInfo player;
    std::optional<DifficuleInfo> difficulty;
    bool gameDataReady = false;
    std::unique_ptr<DataMgr> mgr;
};

}  // namespace hex::test
