/*
 * Turns the argument list into a HexgameArgs in two passes. The first walks the arguments in
 * order, checks each value on its own and stores it, while the set `given` remembers which options
 * have appeared. The second runs after the loop and compares options with each other, so their
 * order on the command line does not matter. The first problem ends parsing with a message in
 * `error`, and `out` may then be partly filled, so a caller should use it only after a true
 * result.
 */
#include "app/HexgameArgs.h"

#include "services/server/ServerSettings.h"

#include <charconv>
#include <filesystem>
#include <set>

#include "level/LevelData.h"

namespace hex {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& value) {
    // The whole text has to be the number: "12" passes, while "12x" stops at the x, leaves ptr
    // short of end and fails. from_chars skips no leading blanks and takes no plus sign, and an
    // out-of-range number comes back as an error in ec. `value` may already be changed when "12x"
    // fails.
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool ParseSize(const std::string& text, int& w, int& h) {
    // "540x960" splits at index 3 into "540" and "960". "x960" fails on its empty first half, and
    // "640x480x2" fails because "480x2" is not a whole number. The limits are tested last, once
    // both numbers have been read.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 16 &&
           h >= 16 && w <= 8192 && h <= 8192;
}

}  // namespace

const char* HexgameUsage() {
    // A string literal, so the pointer stays valid for the whole run and the caller must not free
    // it.
    return "usage: hexgame\n"
           "       hexgame --headless --screenshot FILE [--scene demo | --level N] [--frames N]\n"
           "               [--seed S] [--data DIR] [--prefs FILE] [--size WxH]\n"
           "       hexgame --autoplay N [--seed S] [--prefs FILE] [--data DIR] [--headless]\n"
           "       hexgame --script FILE [--prefs FILE] [--headless]\n"
           "       hexgame --soak N [--seed S] [--prefs FILE] [--data DIR] [--headless]\n"
           "       hexgame --export-sounds DIR\n"
           "Any of them with a game server: [--server URL] [--platform MgA_Kelo|MgB_Kelo]\n"
           "                                [--login-code CODE]\n";
}

bool ParseHexgameArgs(const std::vector<std::string>& args, HexgameArgs& out, std::string& error) {
    // Starting from the defaults keeps values of an earlier parse into the same object from
    // leaking into this one.
    out = HexgameArgs{};
    std::set<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help is not entered in `given`, so repeating it is harmless. The loop goes on, so an
        // unknown option or bad value after it still fails.
        if (a == "--help" || a == "-h") {
            out.help = true;
            continue;
        }
        if (a == "--headless") {
            // The comma operator sets the message first and then yields false as the result; the
            // same form recurs below.
            if (!given.insert(a).second) return error = "--headless given twice", false;
            out.headless = true;
            continue;
        }
        // Options that take a value. A name added here also needs a branch below, or its value
        // would be consumed and dropped without a message.
        static const std::set<std::string> kValued = {
            "--screenshot", "--scene",    "--level",      "--frames",   "--seed",
            "--data",       "--prefs",    "--size",       "--autoplay", "--script",
            "--server",     "--platform", "--login-code", "--soak",     "--export-sounds"};
        if (kValued.count(a) == 0) {
            error = "unknown argument '" + a + "'";
            return false;
        }
        if (!given.insert(a).second) return error = a + " given twice", false;
        // An empty value counts as missing, which lets an empty string in HexgameArgs mean "not
        // given". The next argument is taken as the value even if it looks like an option:
        // "--prefs --headless" sets prefsFile to "--headless".
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = a + " needs a value";
            return false;
        }
        // Advancing i here steps over the value, so the loop does not read it as an option.
        const std::string& v = args[++i];
        if (a == "--screenshot") {
            out.screenshot = v;
        } else if (a == "--export-sounds") {
            out.exportSounds = v;
        } else if (a == "--scene") {
            if (v != "demo") return error = "unknown scene '" + v + "' (known: demo)", false;
            out.scene = v;
            // The scene field already defaults to "demo", so only this flag can tell that the
            // option was used.
            out.sceneGiven = true;
        } else if (a == "--level") {
            // The lower bound of 1 keeps 0 free to mean that no level was asked for; --autoplay
            // and --soak rely on the same convention.
            if (!ParseNumber(v, out.level) || out.level < 1 || out.level > kMaxVirtualLevel) {
                error = "--level needs a level number from 1 to " +
                        std::to_string(kMaxVirtualLevel) + ", not '" + v + "'";
                return false;
            }
        } else if (a == "--frames") {
            if (!ParseNumber(v, out.frames) || out.frames < 1 || out.frames > 1000000) {
                error = "--frames needs a count from 1 to 1000000, not '" + v + "'";
                return false;
            }
        } else if (a == "--seed") {
            // The seed is unsigned, so from_chars rejects a minus sign instead of wrapping the
            // number round.
            if (!ParseNumber(v, out.seed)) {
                error = "--seed needs a non-negative integer, not '" + v + "'";
                return false;
            }
            out.seedGiven = true;
        } else if (a == "--data") {
            // With an error_code the lookup does not throw; a failed lookup gives false and ends
            // in the same message as a missing folder.
            std::error_code ec;
            if (!std::filesystem::is_directory(v, ec)) {
                error = "--data: no folder '" + v + "'";
                return false;
            }
            out.dataDir = v;
        } else if (a == "--autoplay") {
            if (!ParseNumber(v, out.autoplay) || out.autoplay < 1 || out.autoplay > 100000) {
                error = "--autoplay needs a level count from 1 to 100000, not '" + v + "'";
                return false;
            }
        } else if (a == "--soak") {
            if (!ParseNumber(v, out.soak) || out.soak < 1 || out.soak > 1000000) {
                error = "--soak needs a run count from 1 to 1000000, not '" + v + "'";
                return false;
            }
        } else if (a == "--script") {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(v, ec)) {
                error = "--script: no file '" + v + "'";
                return false;
            }
            out.script = v;
        } else if (a == "--prefs") {
            out.prefsFile = v;
        } else if (a == "--server") {
            std::string why;
            // Only the verdict of ForAddress is used here. The text itself is stored, and the
            // reason in `why` is not passed on.
            if (!hex::ServerSettings::ForAddress(v, why)) {
                error = "--server needs an http(s) address, not '" + v + "'";
                return false;
            }
            out.serverUrl = v;
        } else if (a == "--platform") {
            out.platform = hex::MyPlatformExt::FromName(v);
            if (!out.platform) {
                error = "--platform needs MgA_Kelo, MgB_Kelo or Vd_Android_Kelo, not '" + v + "'";
                return false;
            }
        } else if (a == "--login-code") {
            bool printable = v.size() <= 128;
            // Accepts the characters from '!' to '~'. Bytes above 0x7F fail whether char is signed
            // or not: as negative values they miss the first test, as large ones the second.
            for (const char c : v) printable = printable && c > ' ' && c < 0x7F;
            if (!printable) {
                error = "--login-code needs up to 128 printable characters without spaces";
                return false;
            }
            out.loginCode = v;
        } else if (a == "--size") {
            if (!ParseSize(v, out.width, out.height)) {
                error = "--size needs WIDTHxHEIGHT from 16 to 8192, not '" + v + "'";
                return false;
            }
        }
    }
    // Help skips the checks between options, so "--help --scene demo --level 3" succeeds.
    if (out.help) return true;
    // `given` already contains --export-sounds itself, so a size above 1 means another option came
    // with it.
    if (!out.exportSounds.empty() && given.size() > 1)
        return error = "--export-sounds goes alone", false;
    if (out.sceneGiven && out.level > 0)
        return error = "--scene and --level exclude each other", false;
    const bool driven = out.autoplay > 0 || !out.script.empty() || out.soak > 0;
    // The three conditions add up as 0 or 1 each: --autoplay 3 with --soak 5 gives 1 + 0 + 1 = 2
    // and is refused.
    if ((out.autoplay > 0) + !out.script.empty() + (out.soak > 0) > 1)
        return error = "--autoplay, --script and --soak exclude each other", false;
    if (driven) {
        // Looks in `given` rather than at the fields, because scene and frames hold defaults
        // ("demo" and 120) even when nobody asked for them.
        for (const char* option : {"--scene", "--level", "--screenshot", "--frames"}) {
            if (given.count(option) != 0) {
                error = std::string(option) + " does not go with " +
                        (out.autoplay > 0 ? "--autoplay"
                         : out.soak > 0   ? "--soak"
                                          : "--script");
                return false;
            }
        }
    }
    if (out.headless && out.screenshot.empty() && !driven) {
        error = "--headless needs --screenshot FILE";
        return false;
    }
    // Goes by presence as well: "--size 540x960" without --headless is refused although it equals
    // the default.
    if (!out.headless) {
        for (const char* option : {"--screenshot", "--frames", "--size"}) {
            if (given.count(option) != 0) {
                error = std::string(option) + " needs --headless";
                return false;
            }
        }
    }
    return true;
}

}  // namespace hex
