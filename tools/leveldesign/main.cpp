// leveldesign [--curve FILE] [--out DIR] [--summary]: writes the game's level files
// (DIR/levels/level1.json ... level180.json) and colour tables (DIR/cfgs/value.json) from the
// description of the level curve (default: curve.txt beside this tool's sources; DIR defaults
// to the game's data folder). --summary also prints one line per level: cells, plain cells,
// colours of the first row, targets. A description the game cannot play prints one line on
// standard error and exits with code 2, writing nothing.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "level/GroundType.h"
#include "tools/leveldesign/ContentWriter.h"
#include "tools/leveldesign/CurveDesign.h"
#include "tools/leveldesign/LevelBuilder.h"

namespace {

// An empty file counts as read and yields empty text; only a failed open or a read error returns
// false.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the stream must be closed before it is tested; otherwise an
    // error in the final write would be missed.
    out.close();
    return static_cast<bool>(out);
}

// Returns the exit code, so main can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "leveldesign: %s\n", message.c_str());
    return 2;
}

}  // namespace

// Works in two passes: all levels are built in memory first and files are written afterwards, so a
// bad level late in the curve leaves the existing output alone. A failed write, by contrast, stops
// midway and keeps the files already written.
int main(int argc, char** argv) {
    std::string curvePath = HEX_LEVELDESIGN_CURVE;
    std::string outDir = HEX_DEFAULT_DATA_DIR;
    bool summary = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--summary") {
            // A flag that comes last or is followed by an empty string falls through to the "needs
            // a value" branch. When a flag is repeated, the last value wins.
            summary = true;
        } else if ((flag == "--curve" || flag == "--out") && i + 1 < argc &&
                   argv[i + 1][0] != '\0') {
            (flag == "--curve" ? curvePath : outDir) = argv[++i];
        } else if (flag == "--curve" || flag == "--out") {
            return Fail(flag + " needs a value");
        } else {
            return Fail("unknown argument \"" + flag +
                        "\" (usage: leveldesign [--curve FILE] [--out DIR] [--summary])");
        }
    }

    std::string text, error;
    if (!ReadFile(curvePath, text)) return Fail("cannot read \"" + curvePath + "\"");
    hex::CurveDesign design;
    if (!hex::ParseCurveDesign(text, design, error)) return Fail(curvePath + ": " + error);

    // Level numbers start at 1 and this vector at 0, hence the `level - 1` in each access.
    std::vector<hex::BuiltLevel> levels(hex::kMaxLevel);
    for (int level = 1; level <= hex::kMaxLevel; ++level)
        if (!hex::BuildLevel(design, level, levels[static_cast<std::size_t>(level - 1)], error))
            return Fail(error);

    const std::filesystem::path out(outDir);
    std::error_code ec;
    // The error code is not examined; a directory that could not be made shows up as a failed
    // write of the first file in it.
    std::filesystem::create_directories(out / "levels", ec);
    std::filesystem::create_directories(out / "cfgs", ec);
    std::vector<hex::ColorItemConfig> configs;
    std::vector<std::vector<hex::ColorProbability>> probabilities;
    for (int level = 1; level <= hex::kMaxLevel; ++level) {
        const hex::BuiltLevel& b = levels[static_cast<std::size_t>(level - 1)];
        const auto path = out / "levels" / ("level" + std::to_string(level) + ".json");
        if (!WriteFile(path, hex::LevelFileText(b.data)))
            return Fail("cannot write \"" + path.string() + "\"");
        // Appended in ascending level order, so entry 0 of both lists belongs to level 1 and the
        // two stay in step.
        configs.push_back(b.colours);
        probabilities.push_back(b.probabilities);
    }
    const auto valuePath = out / "cfgs" / "value.json";
    if (!WriteFile(valuePath, hex::ValueFileText(configs, probabilities)))
        return Fail("cannot write \"" + valuePath.string() + "\"");

    // Reached only after every file has been written, so a printed table means the output is
    // complete.
    if (summary) {
        std::printf("level\tcells\tplain\tboards\tice\tlocks\tvideo\ttarget\n");
        for (int level = 1; level <= hex::kMaxLevel; ++level) {
            const hex::LevelData& d = levels[static_cast<std::size_t>(level - 1)].data;
            int plain = 0, boards = 0, locks = 0, video = 0, ice = 0;
            for (const hex::GroundData& g : d.grounds) {
                // A comparison adds 0 or 1. Plain cells are those of Normal type, which includes
                // cells that carry a starting heap.
                plain += g.type == static_cast<int>(hex::GroundType::Normal);
                boards += g.type == static_cast<int>(hex::GroundType::Board);
                locks += g.type == static_cast<int>(hex::GroundType::Score);
                video += g.type == static_cast<int>(hex::GroundType::Video);
            }
            // Ice belongs to the starting heaps, not to the grounds, so it is counted from
            // `inits`, where BuildLevel stores 2 for a frozen heap. Such a cell is therefore also
            // counted under its ground type.
            for (const hex::InitItem& h : d.inits) ice += h.propType == 2;
            std::printf("%d\t%zu\t%d\t%d\t%d\t%d\t%d\t%s\n", level, d.grounds.size(), plain, boards,
                        ice, locks, video, d.target.ToString().c_str());
        }
    }
    return 0;
}
