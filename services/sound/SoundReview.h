#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"

namespace hex {

// What the mix is checked against, shared by `hexgame --export-sounds` and the tests: the
// loudness and peak of each sound, and the busiest moment the game can produce mixed through
// the real mixer and its limiter.

struct SoundFigures {
    std::string key;
    double seconds = 0.0;
    double lufs = 0.0;      // K-weighted loudness (engine/audio/Loudness.h)
    double peakDbfs = 0.0;  // the largest sample
};
SoundFigures MeasureSound(const std::string& key, const synth::Stereo& sound);

// One sound started at `at` seconds into the moment.
struct SoundCue {
    std::string key;
    double at = 0.0;
    float pan = 0.0f;
    float gain = 1.0f;
};

// The busiest overlap play can reach: the last clear of a level on a crowded board (two heaps
// clearing long runs at once, so two full clear series), tiles arriving, the drop that set it
// off, every obstacle around breaking and a cell opening, then the win fanfare with confetti
// and the revive bomb's sounds on top, all within a second, over the level music ducked under
// them. Each series is spelled out sound by sound, as the sound manager plays it.
std::vector<SoundCue> BusiestMoment();

struct MixFigures {
    synth::Stereo mix{0};
    double peakDbfs = 0.0;           // of the limited output
    double limiterGainDb = 0.0;      // the deepest reduction the limiter made (0: none)
    double unlimitedPeakDbfs = 0.0;  // what the plain sum would have reached
    std::size_t mostVoices = 0;      // voices playing at once at the busiest instant
};
// Mixes `cues` for `seconds` through Mixer (64-frame blocks, cues starting on the block they
// fall in), with `music` (a window of a track, may be empty) under them at `musicGain`. Each
// key's sound comes from `render` (GameSounds::Render unless given).
using SoundRenderer = std::function<synth::Stereo(const std::string& key)>;
MixFigures MixCues(const std::vector<SoundCue>& cues, double seconds, const synth::Stereo& music,
                   float musicGain, const SoundRenderer& render = {});

}  // namespace hex
