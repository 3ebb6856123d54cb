#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hex {

// The configuration of the home screen's level map: which levels carry a picture bubble and the
// asset references of those pictures (parallel to `indexs`). Held by the app shell as
// App::m_levelcfg and read when the map is built.
struct LevelItemConfig {
    // The look of one level stone on the map.
    static constexpr int Lock = 0;     // not reached yet
    static constexpr int Boss = 1;     // every tenth level
    static constexpr int Current = 2;  // the player's level
    static constexpr int Prev = 3;     // played already

    std::vector<int> indexs;
    std::vector<std::string> ar_sprites;

    static bool IsBosslevel(int level) { return level % 10 == 0; }

    // Whether `level` carries a bubble; its position in `indexs` goes to `idx` (-1 when none).
    bool IsBubble(int level, int& idx) const {
        for (std::size_t i = 0; i < indexs.size(); ++i) {
            if (indexs[i] == level) {
                idx = static_cast<int>(i);
                return true;
            }
        }
        idx = -1;
        return false;
    }
};

}  // namespace hex
