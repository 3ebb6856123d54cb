/*
 * Picks the data folder by testing candidates in order for a levels subfolder, starting from the
 * running program's path as /proc/self/exe gives it.
 */
#include "engine/assets/GameDataDir.h"

#include <system_error>

#ifndef HEX_SOURCE_DATA_DIR
#define HEX_SOURCE_DATA_DIR "data"
#endif
#ifndef HEX_INSTALL_DATA_DIR
#define HEX_INSTALL_DATA_DIR "/usr/local/share/hexgame/data"
#endif

namespace hex {

namespace fs = std::filesystem;

fs::path GameDataDirFor(const fs::path& program) {
    std::error_code ec;
    const fs::path candidates[] = {
        program.parent_path().parent_path() / "share" / "hexgame" / "data",
        fs::path(HEX_INSTALL_DATA_DIR),
        fs::path(HEX_SOURCE_DATA_DIR),
    };
    for (const fs::path& dir : candidates) {
        // A bare "hexgame" has no parent, which would turn this candidate into a path relative to
        // the working directory.
        if (!program.has_parent_path() && &dir == &candidates[0]) continue;
        if (fs::is_directory(dir / "levels", ec)) return dir.lexically_normal();
    }
    return fs::path(HEX_SOURCE_DATA_DIR);
}

fs::path GameDataDir() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // A failed link read passes an empty path, which skips the program-relative candidate.
    return GameDataDirFor(ec ? fs::path() : self);
}

}  // namespace hex
