#include "engine/audio/Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace hex {
namespace {

std::vector<float> Sine(double hz, double amplitude, double seconds, double silenceAfter = 0.0) {
    std::vector<float> v(static_cast<std::size_t>((seconds + silenceAfter) * 44100));
    for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * 44100); ++i)
        v[i] = static_cast<float>(amplitude * std::sin(6.283185307 * hz * i / 44100.0));
    return v;
}

TEST(Loudness, ReadsSinesAsAMeterDoesAndIgnoresSilence) {
    const struct {
        double hz, amplitude, seconds, silence, lufs, tolerance;
    } cases[] = {
        {997.0, 1.0, 1.0, 0.0, 0.0, 0.2},     // full scale, both channels: about 0 LUFS
        {997.0, 0.1, 1.0, 0.0, -20.0, 0.2},   // 20 dB down
        {997.0, 0.1, 0.3, 3.0, -20.0, 0.8},   // silence after the sound is gated out
        {100.0, 0.1, 1.0, 0.0, -21.85, 0.3},  // the K filter weighs lows a little less
        {8000.0, 0.1, 1.0, 0.0, -16.5, 0.6},  // and highs more
        {20.0, 0.5, 1.0, 0.0, -20.0, 1.0},    // rumble 6 dB down counts 13 dB less
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        const std::vector<float> s = Sine(c.hz, c.amplitude, c.seconds, c.silence);
        EXPECT_NEAR(KWeightedLoudness(s.data(), s.data(), s.size()), c.lufs, c.tolerance);
    }
    const std::vector<float> silence(44100, 0.0f);
    EXPECT_EQ(KWeightedLoudness(silence.data(), silence.data(), silence.size()), -200.0);
    EXPECT_EQ(KWeightedLoudness(nullptr, nullptr, 0), -200.0);
}

TEST(Loudness, AShortSoundIsMeasuredOverItsOwnLengthAndPeaksAreInDbfs) {
    // 50 ms of tone reads a few dB under the same tone held (a 100 ms block holds it at most
    // half full), not 10 dB under as it would over a meter's 400 ms blocks.
    const std::vector<float> shortTone = Sine(997.0, 0.1, 0.05, 0.5);
    const double lufs = KWeightedLoudness(shortTone.data(), shortTone.data(), shortTone.size());
    EXPECT_LT(lufs, -22.0);
    EXPECT_GT(lufs, -26.0);
    const std::vector<float> half = Sine(997.0, 0.5, 0.1);
    EXPECT_NEAR(PeakDbfs(half.data(), half.data(), half.size()), -6.02, 0.05);
}

}  // namespace
}  // namespace hex
