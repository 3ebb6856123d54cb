/*
 * Builds zeroed SDL events, fills in the type and the few fields set here, and passes them
 * directly to the platform's HandleEvent, so they bypass SDL's event queue and are handled before
 * the call returns.
 */
#include "engine/platform/sdl/SdlInjection.h"

#include <string>

#include <SDL.h>

#include "engine/platform/sdl/SdlPlatform.h"

namespace hex {

bool InjectKey(SdlPlatform& platform, std::string_view keyName) {
    // SDL needs a null-terminated string, which a string_view does not promise.
    const std::string name(keyName);
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) return false;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    platform.HandleEvent(e);
    // The event is reused, so the release carries the same keysym as the press.
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    platform.HandleEvent(e);
    return true;
}

void InjectQuit(SdlPlatform& platform) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    platform.HandleEvent(e);
}

void InjectMinimise(SdlPlatform& platform, bool minimised) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = minimised ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
    platform.HandleEvent(e);
}

}  // namespace hex
