#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hex {

class GameDriver;

// One command of a game script, parsed.
struct ScriptCommand {
    enum class Kind {
        Wait,
        Tap,
        Drag,
        Drop,
        Fill,
        Key,
        Shot,
        State,
        Dismiss,
        Restart,
        Background,
        Foreground
    };
    Kind kind = Kind::Wait;
    int line = 0;            // 1-based line in the script
    std::string text;        // tap: the name or label; key: the key name; shot/state: the file
    double numbers[5] = {};  // wait: seconds; drag: x1 y1 x2 y2 seconds; drop: slot row col
};

// Parses a script: one command a line, words separated by blanks; empty lines and lines
// starting with '#' are skipped.
//   wait SECONDS               game time
//   tap NAME                   the rest of the line: a button's or toggle's node name or label
//   drag X1 Y1 X2 Y2 SECONDS   points on the 720 x 1280 reference canvas, top-left origin
//   drop SLOT ROW COL          selector slot 0..2 onto that cell
//   fill                       drops offered heaps onto free cells until the level is decided
//   key NAME                   e.g. Escape
//   shot FILE                  the screen as PNG
//   state FILE                 the game's state as JSON
//   dismiss                    closes every pop-up dialog over the screen (none open: nothing)
//   restart                    quit as a window close does, then start again on the same store
//   background, foreground     the window minimised (the app goes to the background and
//                              saves) and restored
// False with "LINE: reason" in `error` for the first line it does not accept.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

// Runs a parsed script against the game, by injected input only. The game may be started more
// than once (`restart`): Run resumes after the restart on the new run's driver. Main thread only.
class ScriptRunner {
public:
    static constexpr double kTapTimeoutSeconds = 5.0;   // for the button of a tap to appear
    static constexpr double kDropTimeoutSeconds = 5.0;  // for the heap and cell of a drop
    static constexpr int kFillMaxDrops = 400;           // a fill that never ends the level fails

    explicit ScriptRunner(std::vector<ScriptCommand> commands) : mCommands(std::move(commands)) {}

    // Runs commands until the script ends (0), a `restart` (0, RestartPending()), or a command
    // fails (1, with a message on standard error). A closed window ends the run with 0.
    int Run(GameDriver& driver);
    bool RestartPending() const { return mRestart; }
    bool Finished() const { return mNext >= mCommands.size(); }

private:
    bool RunOne(GameDriver& driver, const ScriptCommand& command, std::string& error);
    bool Fill(GameDriver& driver, std::string& error);

    std::vector<ScriptCommand> mCommands;
    std::size_t mNext = 0;
    bool mRestart = false;
};

}  // namespace hex
