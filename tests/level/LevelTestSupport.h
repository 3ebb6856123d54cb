#pragma once

// Shared helpers of the level tests: a captured log, a scripted random source, an event
// recorder.

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/BoardLog.h"
#include "level/LevelEvents.h"
#include "level/UniformRandom.h"

namespace hex::test {

// Log lines of the rules layer, captured for the length of a test.
struct LogCapture {
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    LogCapture() {
        Lines().clear();
        SetBoardLogSink([](BoardLogLevel level, std::string_view line) {
            Lines().push_back(std::string(level == BoardLogLevel::Error ? "E " : "I ") +
                              std::string(line));
        });
    }
    ~LogCapture() { SetBoardLogSink(nullptr); }
    bool Has(const std::string& line) const {
        for (const auto& l : Lines())
            if (l == line) return true;
        return false;
    }
};

// Answers draws from a script (each answer must lie in the asked range) and records the ranges.
class ScriptedRandom : public IUniformRandom {
public:
    explicit ScriptedRandom(std::deque<int> answers = {}) : mAnswers(std::move(answers)) {}
    int Range(int a, int b) override {
        asked.push_back({a, b});
        if (mAnswers.empty()) {
            ADD_FAILURE() << "unscripted draw U(" << a << ", " << b << ")";
            return a;
        }
        const int v = mAnswers.front();
        mAnswers.pop_front();
        EXPECT_TRUE(v >= a && (v < b || b <= a)) << v << " outside U(" << a << ", " << b << ")";
        return v;
    }
    bool Exhausted() const { return mAnswers.empty(); }
    std::vector<std::pair<int, int>> asked;

private:
    std::deque<int> mAnswers;
};

struct EventRecorder : ILevelObserver {
    void OnLevelEvent(const LevelEvent& e) override { events.push_back(e); }
    std::vector<LevelEvent> Of(LevelEventType type) const {
        std::vector<LevelEvent> out;
        for (const auto& e : events)
            if (e.type == type) out.push_back(e);
        return out;
    }
    std::vector<LevelEvent> events;
};

inline std::string FixturesDir() {
    return HEX_FIXTURES_DIR;
}

}  // namespace hex::test
