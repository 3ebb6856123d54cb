/*
 * Joins a label and SDL's last error, so call it right after the failure.
 */
#include "engine/platform/sdl/SdlError.h"

#include <SDL.h>

#include "engine/log/MyLog.h"

namespace hex {

std::string LogSdlError(std::string_view what) {
    std::string text(what);
    text += ": ";
    text += SDL_GetError();
    MyLog::Error(text);
    return text;
}

}  // namespace hex
