#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hex {

// The built-in text resources: files under the game's data folder, named by resource path
// without extension ("levels/level12" is <data>/levels/level12.json). Reads are synchronous.
// A resource path is a relative path of plain names separated by '/'; anything else (absolute,
// "..", ".", empty parts, backslashes, NUL) is rejected with a logged error, so no path can
// reach outside the data folder. Owned by the app (or a test).
class TextResources {
public:
    static constexpr std::string_view kExtension = ".json";

    explicit TextResources(std::filesystem::path dataDir) : mDataDir(std::move(dataDir)) {}
    ~TextResources();
    TextResources(const TextResources&) = delete;
    TextResources& operator=(const TextResources&) = delete;

    // The text of the resource, without a leading UTF-8 byte-order mark; nothing when the path is
    // invalid, no such file exists or the file is not UTF-8 text.
    std::optional<std::string> Load(std::string_view resourcePath) const;
    // The file a valid resource path names; nothing for an invalid one (not logged).
    std::optional<std::filesystem::path> FileOf(std::string_view resourcePath) const;
    static bool IsValidPath(std::string_view resourcePath);
    // For messages about a resource: its file ("/usr/share/hexgame/data/cfgs/value.json") through
    // the current resources, or the resource path itself when there are none.
    static std::string FileName(std::string_view resourcePath);

    const std::filesystem::path& DataDir() const { return mDataDir; }

    // The resources the running app uses; game code reaches them through here.
    static TextResources* Current();
    static TextResources* Install(TextResources* resources);  // returns the previous one

private:
    std::filesystem::path mDataDir;
};

// Whether `text` is well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace hex
