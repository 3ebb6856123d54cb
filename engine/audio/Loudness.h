#pragma once

#include <cstddef>

namespace hex {

// How loud a stereo sound is, as the mix target and the tests measure it: K-weighted loudness
// in LUFS (the two-stage K filter of loudness meters: a high shelf for the head's effect and a
// high-pass below 40 Hz), integrated over 100 ms blocks that overlap by 75 % and gated like an
// integrated loudness meter (blocks below -70 LUFS, then blocks more than 10 LU below the
// ungated level, are left out). The blocks are shorter than a meter's 400 ms so that a short
// effect is measured over its own sound, not over the silence around it. A 1 kHz sine peaking at
// full scale in both channels reads about 0 LUFS; silence reads -200.
double KWeightedLoudness(const float* left, const float* right, std::size_t frames,
                         int sampleRate = 44100);

// The largest sample magnitude, in dB relative to full scale (-200 for silence).
double PeakDbfs(const float* left, const float* right, std::size_t frames);

}  // namespace hex
