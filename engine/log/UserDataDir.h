#pragma once

#include <filesystem>

namespace hex {

// The game's own folder in the user's data home: $XDG_DATA_HOME/hexgame when that variable holds
// an absolute path, else $HOME/.local/share/hexgame. The folder is not created here. Tests never
// use it; they pass explicit paths in a temporary folder.
std::filesystem::path UserDataDir();

// The game's folder in the user's cache home, for what can be made again (rendered music):
// $XDG_CACHE_HOME/hexgame when that variable holds an absolute path, else $HOME/.cache/hexgame.
// Not created here; tests never use it.
std::filesystem::path UserCacheDir();

}  // namespace hex
