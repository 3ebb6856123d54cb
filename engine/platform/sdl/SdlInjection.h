#pragma once

#include <string_view>

namespace hex {

class SdlPlatform;

// Events made by a program and handed to a platform's event handling as if the system had
// delivered them, for the drivers that play the game by injected input.

// A press and release of the key SDL names `keyName` ("Escape", "Return", "Space", "A", ...).
// False, with nothing delivered, for a name SDL does not know.
bool InjectKey(SdlPlatform& platform, std::string_view keyName);
// The app being quit, as closing its window quits it.
void InjectQuit(SdlPlatform& platform);
// The window minimised (the app goes to the background) or restored (it comes back), as the
// window system reports them.
void InjectMinimise(SdlPlatform& platform, bool minimised);

}  // namespace hex
