/*
 * Loads the levels and colour tables on the first Content() call into one static object that later
 * calls share, and tallies a level's cells and starting heaps by kind.
 */
#include "ContentTestSupport.h"

#include "level/GroundType.h"
#include "level/TextResource.h"

namespace hex::contenttest {

const GameContent& Content() {
    static const GameContent content = [] {
        GameContent c;
        FolderTextResources resources(HEX_DATA_DIR);
        c.levels.resize(kMaxLevel);
        // Loading stops as soon as c.error is set, and the tables are then skipped too. Level 1
        // lands at index 0.
        for (int level = 1; level <= kMaxLevel && c.Ok(); ++level)
            LoadLevelFile(resources, level, c.levels[static_cast<std::size_t>(level - 1)], c.error);
        if (c.Ok()) LoadValueConfigFile(resources, c.tables, c.error);
        return c;
    }();
    return content;
}

LevelCounts Count(const LevelData& level) {
    LevelCounts n;
    for (const GroundData& g : level.grounds) {
        n.normal += g.type == static_cast<int>(GroundType::Normal);
        n.video += g.type == static_cast<int>(GroundType::Video);
        n.score += g.type == static_cast<int>(GroundType::Score);
        n.board += g.type == static_cast<int>(GroundType::Board);
    }
    for (const InitItem& h : level.inits) (h.propType == 2 ? n.frozenHeaps : n.plainHeaps)++;
    return n;
}

}  // namespace hex::contenttest
