#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Synth.h"

namespace hex {

class AssetLoader;
class AudioDevice;
struct PcmFrames;

// The game's sounds, made by code from the engine's synthesis primitives instead of shipped as
// recordings: clicks, pops, knocks, chimes, an ice crack, whooshes, a fanfare and two long music
// tracks (home and level), one generator per asset key. Every effect is stereo, sits in one
// shared small room (the reverb of synth::Scene) and is mixed to one loudness target; the music
// sits a fixed distance under it. Output depends on nothing but the key, so every run (and
// every machine with the same maths library) produces the same bytes. Stateless; any thread.
class GameSounds {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kSeriesLength = 10;  // sounds in each of the two series

    // The mix, in the K-weighted loudness of engine/audio/Loudness.h: every effect at
    // kEffectLoudness, each music track at kMusicLoudness (under the effects), and no sound
    // alone peaking above kPeakCeilingDbfs.
    static constexpr double kEffectLoudness = -20.0;  // LUFS
    static constexpr double kMusicLoudness = -27.0;   // LUFS
    static constexpr double kPeakCeilingDbfs = -1.0;

    // Music ("Assets/Audio/bgm.wav" on the home screen, "bgm_level.wav" in a level) and single
    // effects ("Assets/Audio/<name>.wav").
    static constexpr std::string_view kBgm = "Assets/Audio/bgm.wav";
    static constexpr std::string_view kBgmLevel = "Assets/Audio/bgm_level.wav";
    static constexpr std::string_view kBtn = "Assets/Audio/btn.wav";
    static constexpr std::string_view kSelectorAppear = "Assets/Audio/selector_appear.wav";
    static constexpr std::string_view kFrozenBroken = "Assets/Audio/frozen_broken.wav";
    static constexpr std::string_view kDropHeap = "Assets/Audio/drop_heap.wav";
    static constexpr std::string_view kBoardBroken = "Assets/Audio/board_broken.wav";
    static constexpr std::string_view kUnlockNewGrid = "Assets/Audio/unlock_new_grid.wav";
    static constexpr std::string_view kSelectHeap = "Assets/Audio/select_heap.wav";
    static constexpr std::string_view kWin = "Assets/Audio/win.wav";
    static constexpr std::string_view kCaidai = "Assets/Audio/caidai.wav";
    static constexpr std::string_view kBoom = "Assets/Audio/boom.wav";
    static constexpr std::string_view kBoomFly = "Assets/Audio/boom_fly.wav";
    // The series: "Assets/Audio/dismiss_<i>.wav" (tile clears, bells climbing a pentatonic
    // scale) and "Assets/Audio/acc_<i>.wav" (tile arrivals, climbing wooden pops), i in
    // [0, kSeriesLength).
    static std::string DismissKey(int index);
    static std::string AccKey(int index);

    static const std::vector<std::string>& Keys();  // every key made here, the two tracks first
    static bool Has(std::string_view key);
    static bool IsMusic(std::string_view key);
    // The length of the sound of `key` in seconds, known without making it; 0 when unknown.
    static double LengthSeconds(std::string_view key);

    // The finished stereo sound of `key` (for music the whole looping track), at its loudness;
    // empty (no frames) for an unknown key.
    static synth::Stereo Render(std::string_view key);
    // The same as 16-bit frames, and as a stereo WAV file; empty for an unknown key.
    static std::shared_ptr<PcmFrames> Pcm(std::string_view key);
    static std::vector<std::uint8_t> Wav(std::string_view key);
};

// Registers every key of GameSounds with `loader`. For a silent device a load gives a clip that
// knows only its name and length, and nothing is synthesised. Otherwise a load gives a PcmClip
// at once whose frames a background thread makes (the effects first, then the music, which is
// kept in `cacheDir` between runs when one is given), so start-up never waits for synthesis.
// `device` must outlive the loader's use of it.
void RegisterGameSounds(AssetLoader& loader, AudioDevice& device,
                        const std::filesystem::path& cacheDir = {});

}  // namespace hex
