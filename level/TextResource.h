#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hex {

class LevelData;
class ValueConfig;

// Built-in text resources by resource path ("levels/level12", "cfgs/value"). The engine's asset
// layer provides the game's reader; the tools and tests read a data folder directly.
class ITextResources {
public:
    virtual ~ITextResources() = default;
    // The text of the resource, or nothing when it does not exist.
    virtual std::optional<std::string> LoadText(std::string_view path) = 0;
};

// Resources as files of a data folder: "levels/level12" is <dir>/levels/level12.json.
class FolderTextResources : public ITextResources {
public:
    explicit FolderTextResources(std::string dataDir) : mDataDir(std::move(dataDir)) {}
    std::optional<std::string> LoadText(std::string_view path) override;
    const std::string& DataDir() const { return mDataDir; }

private:
    std::string mDataDir;
};

// "levels/level{0}" of a real level number, strictly parsed. False with one line in `error`
// when the resource is missing or does not read.
bool LoadLevelFile(ITextResources& resources, int realLevel, LevelData& out, std::string& error);
// "cfgs/value", strictly parsed.
bool LoadValueConfigFile(ITextResources& resources, ValueConfig& out, std::string& error);

}  // namespace hex
