/*
 * Checks that the user data folder comes from an absolute XDG_DATA_HOME, else from HOME, and that
 * the preference and log paths follow it. Each case sets the variables through a scoped guard.
 */
#include "engine/log/UserDataDir.h"

#include "engine/log/MyLog.h"
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace hex {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : mName(name) {
        // The value is copied before setenv or unsetenv can invalidate the pointer from getenv.
        if (const char* old = std::getenv(name)) mOld = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (mOld) {
            setenv(mName, mOld->c_str(), 1);
        } else {
            unsetenv(mName);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* mName;
    // Empty optional means the variable was unset, which differs from set to an empty string.
    std::optional<std::string> mOld;
};

TEST(UserDataDir, FollowsXdgDataHomeElseHome) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(UserDataDir(), "/data/xdg/hexgame");
        EXPECT_EQ(PrefStore::DefaultPath(), "/data/xdg/hexgame/prefs.db");
        EXPECT_EQ(MyLog::DefaultFilePath(), "/data/xdg/hexgame/hexgame.log");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");  // not absolute: ignored
        EXPECT_EQ(UserDataDir(), "/home/player/.local/share/hexgame");
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(UserDataDir(), "/home/player/.local/share/hexgame");
}

}  // namespace
}  // namespace hex
