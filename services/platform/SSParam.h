#pragma once

#include <string>

namespace hex {

// The report parameters of one rewarded video: what it is for (a VideoTags value), the level it
// was offered on and the game mode. A plain value, made by the offering screen for each request.
struct SSParam {
    std::string type;
    int level = 0;
    int gameMode = 1;

    bool IsIgnoreType() const { return type == "Ignore"; }
};

}  // namespace hex
