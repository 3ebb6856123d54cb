/*
 * Makes the sounds' frames on one background thread and hands them out through clips that exist
 * from the start. The constructor lists a pending clip per key and then starts the worker, which
 * fills each clip from the disk cache or by synthesis. The list never changes after that, so
 * lookups and the worker walk it without a lock. A shared cancel flag lets the destructor stop the
 * worker early.
 */
#include "services/sound/SoundBank.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "engine/audio/PcmClip.h"
#include "engine/audio/Wav.h"
#include "services/sound/GameMusic.h"
#include "services/sound/GameSounds.h"

namespace hex {

namespace {

// Any key but the home track's counts as the level track, so callers check IsMusic first.
MusicTrack TrackOf(std::string_view key) {
    return key == GameSounds::kBgm ? MusicTrack::Home : MusicTrack::Level;
}

std::string StemOf(std::string_view key) {  // "Assets/Audio/bgm.wav" -> "bgm"
    std::filesystem::path p{std::string(key)};
    return p.stem().string();
}

// Null for any miss, whether the file is absent, empty, undecodable or of the wrong length; the
// caller then renders the track.
std::shared_ptr<PcmFrames> ReadCached(const std::filesystem::path& file, std::size_t frames) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    // Opened at its end, the stream's position is the file size; a failed tellg gives -1 and is
    // refused with the empty file.
    const std::streamoff size = in.tellg();
    if (size <= 0) return nullptr;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return nullptr;
    std::shared_ptr<PcmFrames> pcm = DecodeWav(bytes);
    // A truncated or foreign file is made again.
    if (pcm == nullptr || pcm->channels != 2 || pcm->Frames() != frames) return nullptr;
    return pcm;
}

void WriteCached(const std::filesystem::path& file, const PcmFrames& pcm) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Older renders of the same track go; a new one is written beside and renamed into place,
    // so a reader never sees half a file.
    for (const fs::directory_entry& e : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        const std::string stem = file.stem().string();
        // Cuts after the last dash: "bgm-00ff" gives "bgm-", which does not match
        // "bgm_level-00ff". A name without a dash would give an empty prefix and match every file
        // in the folder.
        const std::string prefix = stem.substr(0, stem.rfind('-') + 1);
        if (name.rfind(prefix, 0) == 0 && e.path() != file) fs::remove(e.path(), ec);
    }
    const std::vector<std::uint8_t> wav = WriteWav(pcm.samples, PcmFrames::kPcmRate, 2);
    const fs::path temp = file.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(wav.data()),
                  static_cast<std::streamsize>(wav.size()));
        if (!out) {  // a full disk or a read-only cache: the next run renders again
            fs::remove(temp, ec);
            return;
        }
    }
    // The stream was closed at the end of its block, so the rename moves a closed file. On failure
    // only the temporary file goes, and the next run renders again.
    fs::rename(temp, file, ec);
    if (ec) fs::remove(temp, ec);
}

}  // namespace

// Two passes put the effects ahead of the music, which is the order the worker follows.
SoundBank::SoundBank(std::filesystem::path cacheDir) : mCacheDir(std::move(cacheDir)) {
    for (const std::string& key : GameSounds::Keys()) {
        if (!GameSounds::IsMusic(key))
            mClips.emplace_back(key,
                                std::make_shared<PcmClip>(key, GameSounds::LengthSeconds(key)));
    }
    for (const std::string& key : GameSounds::Keys()) {
        if (GameSounds::IsMusic(key))
            mClips.emplace_back(key,
                                std::make_shared<PcmClip>(key, GameSounds::LengthSeconds(key)));
    }
    // Started last, because the worker reads the list without a lock and it must be complete by
    // then.
    mWorker = std::thread([this] { Work(); });
}

SoundBank::~SoundBank() {
    // Set before the join, which would otherwise wait until every remaining sound is made.
    mCancel = true;
    if (mWorker.joinable()) mWorker.join();
}

std::shared_ptr<const PcmClip> SoundBank::Clip(std::string_view key) const {
    for (const auto& [k, clip] : mClips) {
        if (k == key) return clip;
    }
    return nullptr;
}

std::filesystem::path SoundBank::CacheFile(const std::filesystem::path& cacheDir,
                                           std::string_view key) {
    char hash[17];
    // Sixteen hex digits and the terminator fill the 17 bytes; a fingerprint of 255 gives
    // "bgm-00000000000000ff.wav". A changed fingerprint gives a new name, so the old render is no
    // longer found.
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(GameMusic::Fingerprint(TrackOf(key))));
    return cacheDir / (StemOf(key) + "-" + hash + ".wav");
}

void SoundBank::Work() {
    // Cached music first (reading it takes a moment), then the effects, then what is left.
    if (!mCacheDir.empty()) {
        for (const auto& [key, clip] : mClips) {
            if (mCancel) return;
            if (!GameSounds::IsMusic(key)) continue;
            const std::size_t frames = GameMusic::LengthFrames(TrackOf(key));
            if (std::shared_ptr<PcmFrames> cached = ReadCached(CacheFile(mCacheDir, key), frames))
                clip->Publish(std::move(cached));
        }
    }
    for (const auto& [key, clip] : mClips) {
        if (mCancel) return;
        // Music published from the cache in the first pass is skipped here.
        if (clip->Ready()) continue;
        if (GameSounds::IsMusic(key)) {
            MakeMusic(key, *clip);
        } else {
            clip->Publish(GameSounds::Pcm(key));
        }
    }
}

void SoundBank::MakeMusic(const std::string& key, const PcmClip& clip) {
    const MusicTrack track = TrackOf(key);
    const std::size_t frames = GameMusic::LengthFrames(track);
    const std::filesystem::path file =
        mCacheDir.empty() ? std::filesystem::path{} : CacheFile(mCacheDir, key);
    if (!file.empty()) {
        if (std::shared_ptr<PcmFrames> cached = ReadCached(file, frames)) {
            clip.Publish(std::move(cached));
            return;
        }
    }
    const synth::Stereo mix = GameMusic::Render(track, 0, frames, &mCancel);
    // A cancelled render may be incomplete, so it is neither published nor cached.
    if (mCancel || mix.Frames() != frames) return;
    auto pcm = std::make_shared<PcmFrames>();
    pcm->channels = 2;
    pcm->samples = mix.ToPcm16();
    // Published before the disk write, so the music need not wait for it. The clip shares these
    // samples from here on, so they must not change.
    clip.Publish(pcm);
    if (!file.empty()) WriteCached(file, *pcm);
}

}  // namespace hex
