#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace hex {

enum class LogLevel : std::uint8_t {
    Info,
    Error,
};

// The game's log. Every call writes exactly one line to stderr and, once a file is opened, to the
// log file; embedded line breaks and other control characters are escaped in those outputs so a
// line is always one call. Sinks (the test harness, an on-screen console) receive every call with
// its level and the original text. Debug-only messages go through DebugInfo/DebugError and are
// dropped unless debug mode is on. Safe to call from any thread; sinks run on the calling thread.
class MyLog {
public:
    using Sink = std::function<void(LogLevel level, std::string_view text)>;
    using SinkId = std::uint32_t;

    static void Info(std::string_view text);   // info level
    static void Error(std::string_view text);  // error level

    // Written only while debug mode is on (the game's debug flag drives it).
    static void DebugInfo(std::string_view text);
    static void DebugError(std::string_view text);
    static void SetDebugMode(bool on);
    static bool IsDebugMode();

    // Kept for call sites of the game; they write nothing.
    static void ColorInfo(std::string_view color, std::string_view text);
    static void RedInfo(std::string_view text);
    static void GreenInfo(std::string_view text);
    static void BlueInfo(std::string_view text);
    static void Info(std::string_view tag, double pos);

    // Sinks are called in the order they were added, under the log lock: a sink must not log,
    // add or remove sinks.
    static SinkId AddSink(Sink sink);
    static void RemoveSink(SinkId id);

    static void SetStderrEnabled(bool on);  // on by default

    static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

    // Appends to `path` (its folder is created); a file already past kMaxFileBytes is first moved
    // to "<path>.1", replacing the previous one. Returns false, with an error line on stderr,
    // when the file cannot be opened; logging then goes on without a file.
    static bool OpenFile(const std::filesystem::path& path);
    // The log of one run of the game: the logs of earlier runs move along, "<path>" to
    // "<path>.1", "<path>.1" to "<path>.2" and so on, keeping `keptRuns` of them, and a fresh
    // file is opened at `path`. Returns as OpenFile.
    static constexpr int kKeptRuns = 5;
    static bool OpenRunFile(const std::filesystem::path& path, int keptRuns = kKeptRuns);
    static void CloseFile();

    // <data home>/hexgame/hexgame.log, with the data home as for the preference store.
    static std::filesystem::path DefaultFilePath();
};

// A sink that is removed when this object goes out of scope.
class ScopedLogSink {
public:
    explicit ScopedLogSink(MyLog::Sink sink) : mId(MyLog::AddSink(std::move(sink))) {}
    ~ScopedLogSink() { MyLog::RemoveSink(mId); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    MyLog::SinkId mId;
};

}  // namespace hex
