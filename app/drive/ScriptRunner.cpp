/*
 * Reads a script of one command per line and plays it on the game. The whole text is parsed and
 * checked first, so a mistake in a late line is found before anything runs. Commands are then
 * executed one at a time, and those that need something to appear look for it frame by frame until
 * a limit in game time, after which they fail with a message. The runner keeps its place in the
 * script between calls, so a restart can end one run of the game and the next call goes on from
 * there with another driver.
 */
#include "app/drive/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/drive/GameDriver.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiQuery.h"
#include "runtime/HexLevel.h"

namespace hex {

namespace {

// The whole word must be a number: 1.5x fails because characters are left over, and inf parses but
// is refused as not finite. Unlike stream input, from_chars does not accept a leading plus sign.
bool ParseDouble(const std::string& word, double& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Carriage returns count as blanks, so scripts with Windows line ends read the same.
std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// JSON for people and for diff: objects one member a line, arrays without objects on one line
// while short, other arrays one element a line.
void PrettyJson(const nlohmann::ordered_json& j, int indent, std::string& out) {
    // Two spaces per level. The outer padding is for the closing bracket, the inner one for the
    // members.
    const std::string pad(static_cast<std::size_t>(indent) * 2, ' ');
    const std::string inner(static_cast<std::size_t>(indent + 1) * 2, ' ');
    // An empty object or array skips its multi-line branch and is written by the dump at the end
    // as {} or [].
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            // The key goes through the JSON writer too, so that quotes and special characters in
            // it are escaped.
            out += inner + nlohmann::ordered_json(it.key()).dump() + ": ";
            PrettyJson(it.value(), indent + 1, out);
        }
        out += "\n" + pad + "}";
        return;
    }
    // Looks for objects among the array's direct elements only, then allows up to 100 characters.
    // A single cell such as [0,1,1,0] therefore stays on one line, while a long list of cells is
    // split with one cell to a line.
    const auto flat = [](const nlohmann::ordered_json& a) {
        for (const auto& e : a) {
            if (e.is_object()) return false;
        }
        return a.dump().size() <= 100;
    };
    if (j.is_array() && !j.empty() && !flat(j)) {
        out += "[\n";
        bool first = true;
        for (const auto& e : j) {
            if (!first) out += ",\n";
            first = false;
            out += inner;
            PrettyJson(e, indent + 1, out);
        }
        out += "\n" + pad + "]";
        return;
    }
    out += j.dump();
}

// Binary mode keeps line ends identical on all platforms. The flush comes before the check because
// buffered output may only fail when it is written; a file that could not be opened also ends as
// false.
bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

}  // namespace

// Stops at the first bad line with its number in the error. The list then holds the commands
// before it, so the caller must go by the return value.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines are counted as well, so the number matches what an editor shows.
        ++lineNo;
        const std::string line = Trim(raw);
        // A comment has to be a whole line: in a tap command, a # later in the line is part of the
        // name.
        if (line.empty() || line[0] == '#') continue;
        const std::size_t space = line.find_first_of(" \t");
        const std::string verb = line.substr(0, space);
        // Inner spaces survive here, so control names and file names may contain them. The word
        // list is for commands with separate arguments.
        const std::string rest =
            space == std::string::npos ? std::string() : Trim(line.substr(space));
        std::vector<std::string> words;
        {
            std::istringstream ws(rest);
            for (std::string w; ws >> w;) words.push_back(w);
        }
        ScriptCommand c;
        c.line = lineNo;
        const std::string where = std::to_string(lineNo) + ": ";
        // Checks the number of words before storing any, then writes the values straight into the
        // command. The array must have room for the longest form, the drag with five.
        const auto numbers = [&](std::size_t count, const char* form) {
            if (words.size() != count) {
                error = where + "expected '" + form + "'";
                return false;
            }
            for (std::size_t i = 0; i < count; ++i) {
                if (!ParseDouble(words[i], c.numbers[i])) {
                    error = where + "'" + words[i] + "' is not a number (expected '" + form + "')";
                    return false;
                }
            }
            return true;
        };
        if (verb == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            if (!numbers(1, "wait SECONDS")) return false;
            // The comma expression sets the error text and then returns false; the same form is
            // used for the other one-line failures.
            if (c.numbers[0] < 0) return error = where + "wait needs seconds of 0 or more", false;
        } else if (verb == "tap") {
            c.kind = ScriptCommand::Kind::Tap;
            if (rest.empty()) return error = where + "expected 'tap NAME'", false;
            c.text = rest;
        } else if (verb == "drag") {
            c.kind = ScriptCommand::Kind::Drag;
            if (!numbers(5, "drag X1 Y1 X2 Y2 SECONDS")) return false;
            if (c.numbers[4] < 0) return error = where + "drag needs seconds of 0 or more", false;
        } else if (verb == "drop") {
            c.kind = ScriptCommand::Kind::Drop;
            if (!numbers(3, "drop SLOT ROW COL")) return false;
            // Execution casts these values to int, which would quietly turn 1.5 into 1, so
            // fractions are refused here.
            for (double v : {c.numbers[0], c.numbers[1], c.numbers[2]}) {
                if (v != std::floor(v))
                    return error = where + "drop needs whole numbers (SLOT ROW COL)", false;
            }
            // Only the slot has a range known in advance. Whether the row and column exist depends
            // on the level and is asked when the command runs.
            if (c.numbers[0] < 0 || c.numbers[0] > 2)
                return error = where + "drop SLOT is 0, 1 or 2", false;
        } else if (verb == "fill") {
            c.kind = ScriptCommand::Kind::Fill;
            if (!rest.empty()) return error = where + "fill takes no arguments", false;
        } else if (verb == "key") {
            c.kind = ScriptCommand::Kind::Key;
            if (words.size() != 1) return error = where + "expected 'key NAME'", false;
            c.text = words[0];
        } else if (verb == "shot" || verb == "state") {
            c.kind = verb == "shot" ? ScriptCommand::Kind::Shot : ScriptCommand::Kind::State;
            if (rest.empty()) return error = where + "expected '" + verb + " FILE'", false;
            c.text = rest;
        } else if (verb == "dismiss") {
            c.kind = ScriptCommand::Kind::Dismiss;
            if (!rest.empty()) return error = where + "dismiss takes no arguments", false;
        } else if (verb == "restart") {
            c.kind = ScriptCommand::Kind::Restart;
            if (!rest.empty()) return error = where + "restart takes no arguments", false;
        } else if (verb == "background" || verb == "foreground") {
            c.kind = verb == "background" ? ScriptCommand::Kind::Background
                                          : ScriptCommand::Kind::Foreground;
            if (!rest.empty()) return error = where + verb + " takes no arguments", false;
        } else {
            error = where + "unknown command '" + verb + "'";
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

// Returns 0 at the end of the script, at a restart and when the window was closed, and 1 for a
// failed command. The restart flag is what tells the caller to start the game again.
int ScriptRunner::Run(GameDriver& driver) {
    mRestart = false;
    while (mNext < mCommands.size()) {
        // The position moves on before the command runs, so after a restart the next call begins
        // with the command that follows it.
        const ScriptCommand& command = mCommands[mNext++];
        if (command.kind == ScriptCommand::Kind::Restart) {
            driver.QuitAsWindowClose();
            mRestart = true;
            return 0;
        }
        std::string error;
        if (!RunOne(driver, command, error)) {
            if (driver.Quitting()) return 0;  // the window was closed under the script
            std::fprintf(stderr, "hexgame: script line %d: %s\n", command.line, error.c_str());
            return 1;
        }
    }
    return 0;
}

bool ScriptRunner::RunOne(GameDriver& driver, const ScriptCommand& c, std::string& error) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
        case Kind::Wait:
            if (!driver.StepSeconds(c.numbers[0])) return error = "the game quit", false;
            return true;
        case Kind::Tap: {
            // The control is looked up again after each frame and tapped in the first one that
            // finds it. The lookup comes before the clock, so a control already there is tapped
            // without waiting.
            const double end = driver.Now() + kTapTimeoutSeconds;
            while (true) {
                if (Selectable* control = UiQuery::FindTappable(driver.GetScene(), c.text)) {
                    driver.Tap(UiQuery::TapPoint(*control));
                    return true;
                }
                if (driver.Now() >= end) {
                    error = "no active, interactable button or toggle '" + c.text +
                            "' appeared within 5 s";
                    return false;
                }
                if (!driver.Step(1)) return error = "the game quit", false;
            }
        }
        case Kind::Drag: {
            const glm::vec2 from = driver.CanvasToScreen({c.numbers[0], c.numbers[1]});
            const glm::vec2 to = driver.CanvasToScreen({c.numbers[2], c.numbers[3]});
            // One drag event a frame over the given time (at least one).
            const double frame = 1.0 / 60.0;
            // At 60 frames a second, 0.5 s gives 30 drag events; 0 s rounds to none and is raised
            // to 1, since a drag needs at least one movement.
            const int steps = std::max(1, static_cast<int>(std::lround(c.numbers[4] / frame)));
            driver.Drag(from, to, steps);
            return true;
        }
        case Kind::Drop: {
            const int slot = static_cast<int>(c.numbers[0]);
            const Vector2Int cell{static_cast<int>(c.numbers[1]), static_cast<int>(c.numbers[2])};
            const double end = driver.Now() + kDropTimeoutSeconds;
            // The last point starts at a place off the screen, so the first frame with a heap
            // cannot pass as standing still.
            glm::vec2 from, to, last(-1.0f);
            // Waits for the heap to be offered and to stand still (a new row slides in).
            while (true) {
                // Fetched anew in each pass, because a frame may destroy or replace the level.
                const HexLevel* level = driver.Probe().Level();
                const bool hasCell = level != nullptr && level->GetHexGround(cell) != nullptr;
                const bool ready = hasCell && driver.Probe().SelectorHeapPoint(slot, from) &&
                                   driver.Probe().CellPoint(cell, to);
                // Exact comparison is intended: a heap at rest projects to the same point in two
                // frames running, while a sliding one does not.
                if (ready && from == last) break;
                // A frame without a heap or cell clears the memory, so a position from before the
                // gap is not matched against one after it.
                last = ready ? from : glm::vec2(-1.0f);
                if (driver.Now() >= end) {
                    // Explains the failure from the last frame tried, the most basic cause first:
                    // no level, then no such cell, then the slot.
                    if (level == nullptr)
                        error = "no level to drop on within 5 s";
                    else if (!hasCell)
                        error = "the level has no cell (" + std::to_string(cell.x) + ", " +
                                std::to_string(cell.y) + ")";
                    else
                        error = "no heap in selector slot " + std::to_string(slot) + " within 5 s";
                    return false;
                }
                if (!driver.Step(1)) return error = "the game quit", false;
            }
            driver.Drag(from, to, 4);
            return true;
        }
        case Kind::Fill:
            return Fill(driver, error);
        case Kind::Key:
            if (!driver.Key(c.text)) return error = "unknown key '" + c.text + "'", false;
            return true;
        case Kind::Shot:
            return driver.Screenshot(c.text, error);
        case Kind::State: {
            std::string text;
            PrettyJson(driver.Probe().State(), 0, text);
            if (!WriteText(c.text, text + "\n")) return error = "cannot write " + c.text, false;
            return true;
        }
        case Kind::Dismiss: {
            // Pop-ups that open on their own (the daily award, offers) come and go with the
            // calendar; a script that wants the screen under them closes them one by one.
            const double end = driver.Now() + kTapTimeoutSeconds;
            // Each pass presses at most one close button and gives the game half a second to
            // react. The time limit is shared by all the dialogs, and one that opens meanwhile is
            // closed as well.
            while (!driver.Probe().Dialogs().empty()) {
                if (Selectable* close = UiQuery::FindTappable(driver.GetScene(), "Btn_Close"))
                    driver.Tap(UiQuery::TapPoint(*close));
                if (driver.Now() >= end) {
                    error = "the dialog '" + driver.Probe().Dialogs().back() +
                            "' did not close within 5 s";
                    return false;
                }
                if (!driver.StepSeconds(0.5)) return error = "the game quit", false;
            }
            return true;
        }
        case Kind::Background:
        case Kind::Foreground:
            driver.Minimise(c.kind == Kind::Background);
            // The frame lets the game take in the change before the next command.
            driver.Step(1);
            return true;
        case Kind::Restart:
            return true;  // handled by Run
    }
    return true;
}

// Plays the level to its end the way a careless player would: the first offered heap onto the
// first free Normal cell (registry order), once the board has settled, until a screen other than
// the level shows (the revive offer, the fail or the win screen).
bool ScriptRunner::Fill(GameDriver& driver, std::string& error) {
    // The count bounds the whole command, while the deadline inside is set afresh for each drop.
    for (int drops = 0; drops < kFillMaxDrops; ++drops) {
        const double end = driver.Now() + kDropTimeoutSeconds;
        int slot = -1;
        Vector2Int cell{};
        while (true) {
            if (driver.Probe().Screen() != "Game") return true;  // decided
            const HexLevel* level = driver.Probe().Level();
            if (level == nullptr) return error = "no level to fill", false;
            glm::vec2 point;
            // Forgets the slot found in the previous frame, as the heap may have gone since.
            slot = -1;
            for (int s = 0; s < HexLevel::kSelectorCount && slot < 0; ++s) {
                if (driver.Probe().SelectorHeapPoint(s, point)) slot = s;
            }
            bool free = false;
            // The visit cannot be cut short, so the flag keeps the first free cell and passes over
            // the rest.
            level->ForEachGround([&](const HexGround& ground) {
                if (free || !ground.IsNormalGround()) return;
                if (level->GetHexHeap(ground.Cell().x, ground.Cell().y) != nullptr) return;
                cell = ground.Cell();
                free = true;
            });
            if (slot >= 0 && free) break;
            // Running out of time here counts as success, unlike in the other waits: a full board
            // or an empty selector is an expected end.
            if (driver.Now() >= end) return true;  // nothing left to drop: the level decides
            if (!driver.Step(1)) return error = "the game quit", false;
        }
        // Goes through the ordinary drop command, which also waits for the heap to stand still and
        // reports its own errors.
        ScriptCommand drop;
        drop.kind = ScriptCommand::Kind::Drop;
        drop.numbers[0] = slot;
        drop.numbers[1] = cell.x;
        drop.numbers[2] = cell.y;
        if (!RunOne(driver, drop, error)) return false;
        // Gives the board time to react before the next choice, so that cells emptied or a closing
        // screen are seen.
        if (!driver.StepSeconds(1.5)) return error = "the game quit", false;
    }
    error = "the level was not decided after " + std::to_string(kFillMaxDrops) + " drops";
    return false;
}

}  // namespace hex
