/*
 * Renders each sound key to a WAV file, then mixes the busiest moment over the level music into
 * one more file, and collects measurements of both in a JSON summary. The summary is printed only
 * at the very end, so a failure on the way returns 1 with a message on stderr and no JSON, while
 * files already written stay in the folder.
 */
#include "app/SoundExport.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/audio/Wav.h"
#include "services/sound/GameMusic.h"
#include "services/sound/GameSounds.h"
#include "services/sound/SoundMgr.h"
#include "services/sound/SoundReview.h"

namespace hex {

namespace {

// Rounds to a multiple of step, which must not be zero: -14.237 with step 0.01 becomes -1423.7,
// then -1424, then -14.24.
double Round(double v, double step) {
    return std::round(v / step) * step;
}

bool WriteFile(const std::filesystem::path& file, const synth::Stereo& sound) {
    const std::vector<std::int16_t> pcm = sound.ToPcm16();
    // The 2 is the channel count and has to match the stereo samples from ToPcm16.
    const std::vector<std::uint8_t> wav = WriteWav(pcm, GameSounds::kSampleRate, 2);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    // A failed open also ends here: the stream is then in a failed state, the write does nothing
    // and the result is false.
    return static_cast<bool>(out);
}

}  // namespace

int ExportSounds(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The result of create_directories is ignored because it is false for a folder that already
    // exists. Whether a folder is there afterwards decides, and neither call throws.
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "hexgame: cannot create %s\n", dir.c_str());
        return 1;
    }
    nlohmann::json summary;
    summary["measure"] = "K-weighted loudness, 100 ms blocks, gated (LUFS)";
    summary["effectTarget"] = GameSounds::kEffectLoudness;
    summary["musicTarget"] = GameSounds::kMusicLoudness;
    nlohmann::json sounds = nlohmann::json::array();
    for (const std::string& key : GameSounds::Keys()) {
        // The clock spans Render alone, so synthMs leaves out writing and measuring. steady_clock
        // is unaffected by changes to the system time.
        const auto begin = std::chrono::steady_clock::now();
        const synth::Stereo sound = GameSounds::Render(key);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count();
        // Only the last part of the key is kept, so a key such as "a/b.wav" would land directly in
        // dir as "b.wav" and need no subfolder.
        const fs::path file = fs::path(dir) / fs::path(key).filename();
        if (!WriteFile(file, sound)) {
            std::fprintf(stderr, "hexgame: cannot write %s\n", file.string().c_str());
            return 1;
        }
        const SoundFigures f = MeasureSound(key, sound);
        sounds.push_back({{"key", key},
                          {"file", file.filename().string()},
                          {"seconds", Round(f.seconds, 0.001)},
                          {"lufs", Round(f.lufs, 0.01)},
                          {"peakDbfs", Round(f.peakDbfs, 0.01)},
                          {"synthMs", Round(ms, 0.1)}});
    }
    summary["sounds"] = sounds;

    // The busiest moment over the level music, ducked as the sound manager ducks it.
    const double seconds = 4.5;
    // The same `seconds` sizes the music and is passed to MixCues, so the two lengths stay in step
    // when it is changed.
    const std::size_t musicFrames = synth::SecondsToFrames(seconds);
    const synth::Stereo music = GameMusic::Render(MusicTrack::Level, 0, musicFrames);
    const MixFigures mix = MixCues(BusiestMoment(), seconds, music, SoundMgr::kDuckGain);
    const fs::path file = fs::path(dir) / "busiest_overlap.wav";
    if (!WriteFile(file, mix.mix)) {
        std::fprintf(stderr, "hexgame: cannot write %s\n", file.string().c_str());
        return 1;
    }
    summary["busiestOverlap"] = {{"file", file.filename().string()},
                                 {"sounds", BusiestMoment().size()},
                                 {"mostVoicesAtOnce", mix.mostVoices},
                                 {"peakDbfs", Round(mix.peakDbfs, 0.01)},
                                 {"unlimitedPeakDbfs", Round(mix.unlimitedPeakDbfs, 0.01)},
                                 {"limiterGainDb", Round(mix.limiterGainDb, 0.01)}};
    // The argument 1 indents the JSON by one space per level. Progress or error text should stay
    // off stdout, so that a reader can parse the output as it is.
    const std::string text = summary.dump(1) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

}  // namespace hex
