#pragma once

// Shared set-up of the fuzz targets: logging goes to a sink that checks every line instead of to
// stderr (a reader must name what is wrong in a short line, never print an untrusted value whole),
// and the rules' log is silenced the same way.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/BoardLog.h"
#include "engine/log/MyLog.h"

namespace hex::fuzz {

// Longer than any message of ours; a longer line means a value was printed whole.
inline constexpr std::size_t kMaxLogLine = 1024;

inline void CheckLine(std::string_view line) {
    if (line.size() > kMaxLogLine) {
        std::fprintf(stderr, "log line of %zu bytes: %.200s...\n", line.size(),
                     std::string(line).c_str());
        std::abort();
    }
}

inline void QuietLogs() {
    static const bool once = [] {
        MyLog::SetStderrEnabled(false);
        MyLog::AddSink([](LogLevel, std::string_view text) { CheckLine(text); });
        SetBoardLogSink([](BoardLogLevel, std::string_view line) { CheckLine(line); });
        return true;
    }();
    (void)once;
}

// Stops the run with a message when an invariant of a reader does not hold.
[[noreturn]] inline void Broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace hex::fuzz
