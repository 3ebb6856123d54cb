#pragma once

#include "services/res/ResCache.h"

namespace hex {

class AudioDevice;

// What the program around the app shell hands it: the sound backend, and for tests a
// replacement of the platform login that start-up runs. Installed by the game session for its
// lifetime (Install/Current, like the engine's services); without one the shell plays silently
// and logs in through the platform facade. Main thread only.
struct AppEnvironment {
    AudioDevice* audio = nullptr;           // nullptr: a silent device of the shell's own
    ResCache::PlatformLogin platformLogin;  // empty: MyPlatformUtils::Login

    static AppEnvironment* Current();
    static AppEnvironment* Install(AppEnvironment* environment);  // returns the previous one
};

}  // namespace hex
