/*
 * Measures stereo loudness and peak level. KWeightedLoudness runs each channel through a shelf and
 * then a high-pass stage, sums the squared outputs per frame, averages them over overlapping
 * blocks and gates the blocks twice. Averages are taken on mean squares, and Lufs converts to the
 * logarithmic scale only for comparisons and the result.
 */
#include "engine/audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hex {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSilence = -200.0;

// A second-order recursive filter that remembers its last two inputs and outputs. Samples must
// arrive in order, and each channel needs its own copy or the histories would mix.
struct Stage {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Process(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The K filter for any sample rate, from the analogue prototype of the meters' 48 kHz table.
Stage Shelf(int rate) {
    const double gainDb = 3.999843853973347, q = 0.7071752369554196, hz = 1681.974450955533;
    const double k = std::tan(kPi * hz / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    // Values follow the field order b0, b1, b2, a1, a2. Dividing by a0 here is what lets Process
    // leave it out.
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Stage HighPass(int rate) {
    const double q = 0.5003270373238773, hz = 38.13547087602444;
    const double k = std::tan(kPi * hz / rate);
    const double a0 = 1.0 + k / q + k * k;
    // The input weights 1, -2, 1 sum to zero, so a constant offset settles to no output.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double Lufs(double meanSquare) {
    // Zero energy has no logarithm, so it gets the floor value; a mean square of 1.0 reads -0.691.
    return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare) : kSilence;
}

}  // namespace

double KWeightedLoudness(const float* left, const float* right, std::size_t frames,
                         int sampleRate) {
    if (frames == 0) return kSilence;
    // 1. K-weighted energy per sample, both channels summed.
    std::vector<double> energy(frames);
    // The right-hand stages are copied before any sample is processed, so they start with clear
    // histories.
    Stage shelfL = Shelf(sampleRate), shelfR = shelfL, passL = HighPass(sampleRate), passR = passL;
    for (std::size_t i = 0; i < frames; ++i) {
        const double l = passL.Process(shelfL.Process(left[i]));
        const double r = passR.Process(shelfR.Process(right[i]));
        energy[i] = l * l + r * r;
    }
    // 2. Mean energy of 100 ms blocks every 25 ms; a sound shorter than a block is one block
    //    with silence after it.
    const auto block = static_cast<std::size_t>(sampleRate / 10);
    // At 44100 Hz a block is 4410 frames and the hop 1102.
    const std::size_t hop = block / 4;
    std::vector<double> blocks;
    for (std::size_t at = 0;; at += hop) {
        double sum = 0.0;
        for (std::size_t i = at; i < std::min(at + block, frames); ++i) sum += energy[i];
        // Divides by the full block length even when fewer frames remain. With 5000 frames at
        // 44100 Hz, the second block starts at 1102 and sums 3898 frames, the rest counting as
        // silence.
        blocks.push_back(sum / static_cast<double>(block));
        if (at + block >= frames) break;
    }
    // 3. The two gates.
    double sum = 0.0;
    std::size_t kept = 0;
    for (double z : blocks) {
        if (Lufs(z) > -70.0) {
            sum += z;
            ++kept;
        }
    }
    if (kept == 0) return kSilence;
    // The second threshold depends on the mean of the blocks that passed the first gate, hence two
    // passes: if that mean reads -20, blocks at -30 or below drop out.
    const double relative = Lufs(sum / static_cast<double>(kept)) - 10.0;
    sum = 0.0;
    kept = 0;
    for (double z : blocks) {
        if (Lufs(z) > -70.0 && Lufs(z) > relative) {
            sum += z;
            ++kept;
        }
    }
    return kept > 0 ? Lufs(sum / static_cast<double>(kept)) : kSilence;
}

double PeakDbfs(const float* left, const float* right, std::size_t frames) {
    float peak = 0.0f;
    for (std::size_t i = 0; i < frames; ++i)
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    return peak > 0.0f ? 20.0 * std::log10(static_cast<double>(peak)) : kSilence;
}

}  // namespace hex
