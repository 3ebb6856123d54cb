#pragma once

#include <filesystem>

namespace hex {

// The game's own data folder (levels/, cfgs/, ...), found the same way from the build tree and
// from an installed copy: next to the program as installed (<prefix>/bin/hexgame reads
// <prefix>/share/hexgame/data, wherever the prefix was moved), then the install prefix the build
// was configured with, then the source tree the program was built from. The first that holds a
// levels/ folder wins; with none, the source tree's (whose absence the loader then names).
std::filesystem::path GameDataDir();

// The same search from a given program path (tests).
std::filesystem::path GameDataDirFor(const std::filesystem::path& program);

}  // namespace hex
