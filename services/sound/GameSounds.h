#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hex {

class AssetLoader;
class AudioDevice;

// The game's sounds, made by code from the engine's synthesis primitives instead of shipped as
// recordings: clicks, pops, whooshes, chimes, knocks, a fanfare and a short looping tune, one
// generator per asset key. Output is mono 16-bit PCM at 44.1 kHz and depends on nothing but the
// key, so every run (and every machine with the same maths library) produces the same bytes.
// Stateless; any thread.
class GameSounds {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kSeriesLength = 10;  // sounds in each of the two series

    // Music and single effects ("Assets/Audio/<name>.wav").
    static constexpr std::string_view kBgm = "Assets/Audio/bgm.wav";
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
    // The series: "Assets/Audio/dismiss_<i>.wav" (tile clears, chimes climbing a pentatonic
    // scale) and "Assets/Audio/acc_<i>.wav" (tile arrivals, rising pops), i in [0, kSeriesLength).
    static std::string DismissKey(int index);
    static std::string AccKey(int index);

    static const std::vector<std::string>& Keys();  // every key made here, the music first
    static bool Has(std::string_view key);

    // The samples of `key`; empty for an unknown key.
    static std::vector<std::int16_t> Samples(std::string_view key);
    // The same as a WAV file; empty for an unknown key.
    static std::vector<std::uint8_t> Wav(std::string_view key);
};

// Registers every key of GameSounds with `loader`: a load synthesises the sound and hands it to
// `device` as a clip of that backend (AudioClip). `device` must outlive the loader's use of it.
void RegisterGameSounds(AssetLoader& loader, AudioDevice& device);

}  // namespace hex
