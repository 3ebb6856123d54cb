// hexserver: the game server. See server/README.md for the requests, the scores and the set-up.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include "server/GameServer.h"

namespace {

constexpr const char* kUsage =
    "usage: hexserver --db sqlite:FILE|postgresql://... [--host 127.0.0.1] [--port 8650]\n"
    "                 [--time-zone ZONE] [--threads N] [--rate N] [--burst N]\n"
    "                 [--login-rate N] [--login-burst N] [--client-address-header NAME]\n"
    "                 [--access-log]\n";

// The whole text must be a number: "8650x" fails because strtod stops at the x, and empty text
// fails because end stays at text. Negative values fail the last test, and so does NaN, which
// compares false with everything. out is written even when the result is false.
bool ReadNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0;
}

}  // namespace

// Exit codes: 0 for help and for an ordinary stop, 1 when binding or running fails, 2 for bad
// arguments.
int main(int argc, char** argv) {
    hexserver::ServerOptions options;
    std::string db;
    std::string zone = "local";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        double number = 0;
        // Steps i onto the value, so the loop does not read it again as an option. The field is
        // written only after a good read, so a bad number leaves its default alone.
        const auto numberArg = [&](double& field) {
            if (!hasValue || !ReadNumber(argv[++i], number)) return false;
            field = number;
            return true;
        };
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--db" && hasValue) {
            db = argv[++i];
        } else if (arg == "--host" && hasValue) {
            options.host = argv[++i];
        } else if (arg == "--time-zone" && hasValue) {
            zone = argv[++i];
        } else if (arg == "--client-address-header" && hasValue) {
            options.clientAddressHeader = argv[++i];
        } else if (arg == "--access-log") {
            options.accessLog = true;
        } else if (arg == "--port" || arg == "--threads") {
            double value = 0;
            // Both options take whole numbers from 0 to 65535: 80.5 fails because the cast gives
            // 80.
            ok = numberArg(value) && value <= 65535 && value == static_cast<int>(value);
            (arg == "--port" ? options.port : options.threads) = static_cast<int>(value);
        } else if (arg == "--rate") {
            ok = numberArg(options.ratePerSecond);
        } else if (arg == "--burst") {
            ok = numberArg(options.rateBurst);
        } else if (arg == "--login-rate") {
            ok = numberArg(options.loginPerSecond);
        } else if (arg == "--login-burst") {
            ok = numberArg(options.loginBurst);
        } else {
            ok = false;
        }
        // An option that ends the line without its value lands here too. arg still holds the
        // option's name although i may have moved on, so the message names the option.
        if (!ok) {
            std::fprintf(stderr, "hexserver: bad argument %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (db.empty()) {
        std::fprintf(stderr, "hexserver: --db is missing\n%s", kUsage);
        return 2;
    }
    if (zone != "local") {
        std::string error;
        const auto parsed = hexserver::TimeZone::Parse(zone, error);
        if (!parsed) {
            std::fprintf(stderr, "hexserver: %s\n", error.c_str());
            return 2;
        }
        options.zone = *parsed;
    } else {
        options.zone = hexserver::TimeZone::System();
    }

    // SIGINT and SIGTERM stop the server from a thread of its own (never inside a handler).
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the server or the stopper exists, because new threads inherit this mask. In a
    // thread that left them unblocked, either signal would end the process instead of waiting for
    // sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed raises SIGPIPE, which by default ends the
    // process; ignored, the write just fails.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        // Declared before the server, which holds a reference into it, so it is destroyed after
        // it.
        const auto storage = hexserver::OpenStorage(db);
        hexserver::GameServer server(*storage, options);
        if (!server.Bind()) return 1;
        std::printf("hexserver: listening on http://%s:%d (days in %s)\n", options.host.c_str(),
                    server.Port(), options.zone.Name().c_str());
        // Output to a pipe or file is buffered in blocks; without the flush the line could stay
        // unseen while the server runs.
        std::fflush(stdout);
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.Stop();
        });
        server.Run();
        // Run also ends when the listening socket fails; wake the stopper then.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hexserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
