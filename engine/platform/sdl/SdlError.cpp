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

#if defined(HEX_SANITIZED)
// SDL and the libraries under it (fontconfig, FreeType, Mesa's EGL and llvmpipe, the sound
// servers) keep process-wide caches they never free; LeakSanitizer would report them at every
// exit. Their leaks are suppressed by module, in every program that links this platform; leaks
// in our own code are still reported.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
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
           "leak:libpulse\n";
}
#endif
