#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace hex {

class PcmClip;

// The game's sounds made off the main thread. Created with every key of GameSounds as a pending
// PcmClip; one worker thread then makes them in order (music found in `cacheDir` under its
// fingerprint first, then the effects, they are short, then the tracks still missing, which are
// rendered and written there for the next run; no cache when `cacheDir` is empty) and publishes
// each clip's frames when done. Destroying the bank stops the worker at its
// next note and waits for it. Clip is main-thread; the worker touches only the clips.
class SoundBank {
public:
    explicit SoundBank(std::filesystem::path cacheDir);
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // The one clip of `key` (pending until made), nullptr for a key GameSounds does not know.
    std::shared_ptr<const PcmClip> Clip(std::string_view key) const;
    // The file a track of `key` is cached in (for the tools and tests).
    static std::filesystem::path CacheFile(const std::filesystem::path& cacheDir,
                                           std::string_view key);

private:
    void Work();
    void MakeMusic(const std::string& key, const PcmClip& clip);

    std::filesystem::path mCacheDir;
    std::vector<std::pair<std::string, std::shared_ptr<PcmClip>>> mClips;  // in making order
    std::atomic<bool> mCancel{false};
    std::thread mWorker;
};

}  // namespace hex
