/*
 * Builds the game's data and cache folder paths from the environment, trying the XDG variable,
 * then HOME, then the user's passwd entry, and last the temporary folder.
 */
#include "engine/log/UserDataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace hex {

namespace {

std::filesystem::path XdgDir(const char* variable, const std::filesystem::path& underHome) {
    namespace fs = std::filesystem;
    if (const char* xdg = std::getenv(variable); xdg != nullptr && xdg[0] != '\0') {
        fs::path p(xdg);
        // XDG_DATA_HOME=/data gives /data/hexgame; `underHome` is used only below HOME or the
        // passwd folder.
        if (p.is_absolute()) return p / "hexgame";  // relative values are invalid and ignored
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        if (const passwd* pw = getpwuid(getuid()); pw != nullptr) home = pw->pw_dir;
    }
    if (home == nullptr || home[0] == '\0') return fs::temp_directory_path() / "hexgame";
    return fs::path(home) / underHome / "hexgame";
}

}  // namespace

std::filesystem::path UserDataDir() {
    return XdgDir("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}

std::filesystem::path UserCacheDir() {
    return XdgDir("XDG_CACHE_HOME", ".cache");
}

}  // namespace hex
