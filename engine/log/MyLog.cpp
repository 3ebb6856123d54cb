/*
 * Turns each message into one escaped line and hands it to stderr, the open file and the
 * registered sinks. The logging calls that produce output all end in Write, which holds the
 * LogState mutex from formatting to the last sink, so lines from different threads do not mix.
 * Changing sinks, stderr or the file takes the same mutex, so none of them can change halfway
 * through a message. The debug flag stands outside it as an atomic, tested before Write is called.
 */
#include "engine/log/MyLog.h"

#include "engine/log/UserDataDir.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <sys/time.h>
#include <utility>
#include <vector>

namespace hex {

namespace {

struct SinkEntry {
    MyLog::SinkId id;
    MyLog::Sink sink;
};

// `mutex` guards every other field. A null `file` means no log file is open.
struct LogState {
    std::mutex mutex;
    std::vector<SinkEntry> sinks;
    MyLog::SinkId nextId = 1;
    bool toStderr = true;
    std::FILE* file = nullptr;
};

// Built on first use, so a static initialiser in another source file can already log.
LogState& State() {
    static LogState state;
    return state;
}

// Relaxed order is enough: the flag publishes no other data, and a dropped debug message never
// takes the lock.
std::atomic<bool> sDebugMode{false};

// One output line: control characters other than tab become escapes so that a text holding a
// line break (a stored JSON record, a server answer) still takes exactly one line.
void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (char ch : text) {
        // Where plain char is signed, bytes from 0x80 up would be negative, pass the `< 0x20` test
        // and turn UTF-8 text into escapes.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if ((c < 0x20 && c != '\t') || c == 0x7f) {
            out += "\\x";
            // High digit first: byte 0x1b gives 1 and then b, written as \x1b.
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += ch;
        }
    }
}

const char* LevelTag(LogLevel level) {
    return level == LogLevel::Error ? "E" : "I";
}

std::string LocalStamp() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm tm{};
    const std::time_t secs = tv.tv_sec;
    localtime_r(&secs, &tm);
    char buf[96];
    // Microseconds are cut to milliseconds, so 45678 prints as .045.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(tv.tv_usec / 1000));
    return buf;
}

void Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // With both outputs off no line is built, but the sinks below still run.
    if (s.toStderr || s.file != nullptr) {
        std::string line;
        line.reserve(text.size() + 8);
        line += '[';
        line += LevelTag(level);
        line += "] ";
        AppendEscaped(line, text);
        line += '\n';
        if (s.toStderr) {
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        if (s.file != nullptr) {
            const std::string stamp = LocalStamp();
            std::fwrite(stamp.data(), 1, stamp.size(), s.file);
            std::fputc(' ', s.file);
            std::fwrite(line.data(), 1, line.size(), s.file);
            // Flushing each line hands it to the system at once, so it survives a crash of the
            // program.
            std::fflush(s.file);
        }
    }
    // The mutex is still held here and is not recursive, so a sink that logs would try to lock it
    // a second time.
    for (const SinkEntry& e : s.sinks) e.sink(level, text);
}

}  // namespace

void MyLog::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void MyLog::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void MyLog::DebugInfo(std::string_view text) {
    if (sDebugMode.load(std::memory_order_relaxed)) Write(LogLevel::Info, text);
}
void MyLog::DebugError(std::string_view text) {
    if (sDebugMode.load(std::memory_order_relaxed)) Write(LogLevel::Error, text);
}
void MyLog::SetDebugMode(bool on) {
    sDebugMode.store(on, std::memory_order_relaxed);
}
bool MyLog::IsDebugMode() {
    return sDebugMode.load(std::memory_order_relaxed);
}

void MyLog::ColorInfo(std::string_view, std::string_view) {}
void MyLog::RedInfo(std::string_view) {}
void MyLog::GreenInfo(std::string_view) {}
void MyLog::BlueInfo(std::string_view) {}
void MyLog::Info(std::string_view, double) {}

MyLog::SinkId MyLog::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const SinkId id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void MyLog::RemoveSink(SinkId id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // An unknown id removes nothing. Because Write calls sinks under this same lock, a sink cannot
    // be running on another thread once removal returns.
    std::erase_if(s.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void MyLog::SetStderrEnabled(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

bool MyLog::OpenFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // For a missing file file_size sets `ec` and returns the largest value, so `!ec` must be
    // tested before the size. On success it clears `ec`, which drops an earlier error from
    // creating the folder.
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxFileBytes) {
        std::filesystem::path old = path;
        old += ".1";
        std::filesystem::rename(path, old, ec);
    }
    std::FILE* f = std::fopen(path.c_str(), "ae");
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (f == nullptr) {
        // Written straight to stderr because Error would lock the mutex already held here.
        // `s.file` is left as it was.
        const std::string msg = "[E] log file cannot be opened: " + path.string() + "\n";
        std::fwrite(msg.data(), 1, msg.size(), stderr);
        return false;
    }
    if (s.file != nullptr) std::fclose(s.file);
    s.file = f;
    return true;
}

void MyLog::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file != nullptr) std::fclose(s.file);
    s.file = nullptr;
}

std::filesystem::path MyLog::DefaultFilePath() {
    return UserDataDir() / "hexgame.log";
}

}  // namespace hex

#if defined(HEX_SANITIZED)
// The system libraries under the engine (SDL, fontconfig, FreeType, Mesa's EGL and llvmpipe, the
// sound servers, gettext's catalogue reader) keep process-wide caches or small strings they never
// free; LeakSanitizer would report them at every exit. Their leaks are suppressed by module in
// every program that logs (all of ours); leaks in our own code are still reported.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    // Each line is matched as a substring of the module, function or source file names in a leak's
    // stack.
    return "leak:libSDL2\n"
           "leak:libfontconfig\n"
           "leak:libfreetype\n"
           "leak:libEGL\n"
           "leak:libGLX\n"
           "leak:libGL.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libglapi\n"
           "leak:libdbus\n"
           "leak:libasound\n"
           "leak:libpulse\n"
           "leak:libgettextpo\n";
}
#endif
