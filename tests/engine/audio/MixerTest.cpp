#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace hex {
namespace {

// A stereo clip of `frames` frames whose every sample is `value` (left) and -`value` (right).
std::shared_ptr<const PcmClip> DcClip(std::int16_t value, std::size_t frames) {
    auto pcm = std::make_shared<PcmFrames>();
    pcm->channels = 2;
    pcm->samples.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        pcm->samples[2 * i] = value;
        pcm->samples[2 * i + 1] = static_cast<std::int16_t>(-value);
    }
    return std::make_shared<const PcmClip>("dc", std::move(pcm));
}

// A mono ramp 0, 1, 2, ... so that positions can be read back from the output.
std::shared_ptr<const PcmClip> RampClip(std::size_t frames) {
    auto pcm = std::make_shared<PcmFrames>();
    pcm->channels = 1;
    for (std::size_t i = 0; i < frames; ++i) pcm->samples.push_back(static_cast<std::int16_t>(i));
    return std::make_shared<const PcmClip>("ramp", std::move(pcm));
}

// The next `frames` of the mix, as they were before the limiter's look-ahead delayed them.
std::vector<float> Render(Mixer& mixer, std::size_t frames) {
    const std::size_t latency = mixer.GetLimiter().LatencyFrames();
    std::vector<float> out((frames + latency) * 2);
    mixer.Render(out.data(), frames + latency);
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(latency * 2));
    return out;
}

float Peak(const std::vector<float>& v) {
    float p = 0.0f;
    for (float s : v) p = std::max(p, std::fabs(s));
    return p;
}

TEST(Limiter, NeverLetsAPeakPastTheCeilingAndMovesItsGainSmoothly) {
    Limiter limiter(44100);
    // Quiet material, then a sudden pile-up 12 dB over full scale, then quiet again.
    std::vector<float> io(44100 * 2);
    for (std::size_t i = 0; i < io.size() / 2; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        const double level = (t > 0.2 && t < 0.5) ? 4.0 : 0.25;
        io[2 * i] = static_cast<float>(level * std::sin(6.283 * 220.0 * t));
        io[2 * i + 1] = static_cast<float>(level * std::sin(6.283 * 330.0 * t));
    }
    const std::vector<float> in = io;
    limiter.Process(io.data(), io.size() / 2);
    EXPECT_LE(Peak(io), static_cast<float>(limiter.Ceiling()));
    EXPECT_LT(limiter.LowestGain(), 0.25);
    // Below the ceiling the signal passes unchanged, only delayed by the look-ahead.
    const std::size_t delay = limiter.LatencyFrames();
    EXPECT_EQ(delay, 66u);  // 1.5 ms at 44.1 kHz
    for (std::size_t i = 2000; i < 4000; ++i)
        ASSERT_NEAR(io[2 * (i + delay)], in[2 * i], 1e-6) << i;
    // The gain never jumps: the output near the onset changes by no more than the input does.
    const std::size_t onset = static_cast<std::size_t>(0.2 * 44100);
    for (std::size_t i = onset - 100; i < onset + 400; ++i)
        EXPECT_LT(std::fabs(io[2 * (i + 1)] - io[2 * i]), 0.1f) << i;
}

TEST(Mixer, SumsVoicesWithRampedGainsAndPans) {
    Mixer mixer;
    // Two quiet voices sum; pan 0 leaves each channel at unity.
    mixer.Play(DcClip(3277, 10000), 1.0f, 0.0f, false);
    mixer.Play(DcClip(3277, 10000), 1.0f, 0.0f, false);
    std::vector<float> out = Render(mixer, 2000);
    EXPECT_NEAR(out[2 * 1000], 0.2f, 1e-3);
    EXPECT_NEAR(out[2 * 1000 + 1], -0.2f, 1e-3);

    // A voice panned right: the left side silent, the right at +3 dB (constant power).
    Mixer panned;
    panned.Play(DcClip(3277, 10000), 1.0f, 1.0f, false);
    out = Render(panned, 2000);
    EXPECT_NEAR(out[2 * 1000], 0.0f, 1e-6);
    EXPECT_NEAR(out[2 * 1000 + 1], -0.1f * std::sqrt(2.0f), 1e-3);

    // A gain change is a ramp, not a step: halfway through it the level is halfway.
    Mixer ramp;
    const Mixer::VoiceId id = ramp.Play(DcClip(3277, 44100), 1.0f, 0.0f, false);
    ramp.SetGain(id, 0.0f, 0.01);  // 441 frames
    out = Render(ramp, 500);
    EXPECT_NEAR(out[0], 0.1f, 2e-3);
    EXPECT_NEAR(out[2 * 220], 0.05f, 2e-3);
    EXPECT_LT(out[2 * 445], 1e-6f);
    EXPECT_TRUE(ramp.IsActive(id)) << "a voice at volume 0 keeps playing";
}

TEST(Mixer, LoopsWithoutAGapAndOneShotsEnd) {
    Mixer mixer;
    const Mixer::VoiceId loop = mixer.Play(RampClip(100), 1.0f, 0.0f, true);
    const Mixer::VoiceId once = mixer.Play(RampClip(50), 0.0f, 0.0f, false);
    const std::vector<float> out = Render(mixer, 250);
    const float unit = std::sqrt(2.0f) * std::cos(0.7853982f) / 32768.0f;
    // Frame 99 of the clip is followed at once by frame 0: the loop point is seamless.
    EXPECT_NEAR(out[2 * 99] / unit, 99.0f, 1e-2);
    EXPECT_NEAR(out[2 * 100] / unit, 0.0f, 1e-2);
    EXPECT_NEAR(out[2 * 205] / unit, 5.0f, 1e-2);
    EXPECT_TRUE(mixer.IsActive(loop));
    EXPECT_FALSE(mixer.IsActive(once));
    mixer.Stop(loop);
    Render(mixer, 1000);  // the stop fades over a few milliseconds
    EXPECT_FALSE(mixer.IsActive(loop));
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

TEST(Mixer, APendingClipWaitsInSilenceAndStartsAtItsFirstFrame) {
    Mixer mixer;
    auto pending = std::make_shared<PcmClip>("music", 1.0);
    const Mixer::VoiceId id = mixer.Play(pending, 1.0f, 0.0f, true);
    std::vector<float> out(1000);
    mixer.Render(out.data(), 500);
    EXPECT_EQ(Peak(out), 0.0f);
    EXPECT_TRUE(mixer.IsActive(id));
    auto pcm = std::make_shared<PcmFrames>();
    pcm->channels = 1;
    for (int i = 0; i < 300; ++i) pcm->samples.push_back(static_cast<std::int16_t>(1000 + i));
    pending->Publish(pcm);
    out = Render(mixer, 10);  // begins with the limiter's run-out of silence
    const float unit = std::sqrt(2.0f) * std::cos(0.7853982f) / 32768.0f;
    EXPECT_NEAR(out[0] / unit, 1000.0f, 0.1f);
    EXPECT_NEAR(out[2 * 9] / unit, 1009.0f, 0.1f);

    // An effect still pending after a tenth of a second is dropped: it would only come late.
    // Music waits as long as it takes.
    const Mixer::VoiceId shot =
        mixer.Play(std::make_shared<PcmClip>("click", 0.1), 1.0f, 0.0f, false);
    const Mixer::VoiceId slow =
        mixer.Play(std::make_shared<PcmClip>("track", 90.0), 1.0f, 0.0f, true);
    std::vector<float> scratch(2 * 2048);
    mixer.Render(scratch.data(), 2048);
    EXPECT_TRUE(mixer.IsActive(shot));
    mixer.Render(scratch.data(), 2048);
    mixer.Render(scratch.data(), 2048);
    EXPECT_FALSE(mixer.IsActive(shot));
    EXPECT_TRUE(mixer.IsActive(slow));
}

TEST(Mixer, WhenEveryVoiceIsBusyTheOneShotNearestItsEndMakesRoomButNoLoop) {
    Mixer mixer;
    const Mixer::VoiceId music = mixer.Play(DcClip(100, 1000), 1.0f, 0.0f, true);
    std::vector<Mixer::VoiceId> shots;
    // One short shot among long ones: after a while it is the nearest its end.
    const Mixer::VoiceId shortShot = mixer.Play(DcClip(100, 3000), 1.0f, 0.0f, false);
    for (std::size_t i = 0; i + 2 < Mixer::kVoices; ++i)
        shots.push_back(mixer.Play(DcClip(100, 100000), 1.0f, 0.0f, false));
    Render(mixer, 2000);
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kVoices);
    const Mixer::VoiceId first = mixer.Play(DcClip(100, 100000), 1.0f, 0.0f, false);
    EXPECT_FALSE(mixer.IsActive(shortShot));
    EXPECT_TRUE(mixer.IsActive(shots[0]));
    // Among shots as far from their end, the oldest goes, never the newest.
    std::vector<Mixer::VoiceId> late;
    for (int i = 0; i < 3; ++i) late.push_back(mixer.Play(DcClip(100, 100000), 1.0f, 0.0f, false));
    EXPECT_TRUE(mixer.IsActive(music));
    EXPECT_TRUE(mixer.IsActive(first));
    for (Mixer::VoiceId id : late) EXPECT_TRUE(mixer.IsActive(id));
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kVoices);
    EXPECT_EQ(mixer.Play(nullptr, 1.0f, 0.0f, false), 0u);
}

TEST(Mixer, AFullScalePileUpComesOutBelowTheCeiling) {
    Mixer mixer;
    for (int i = 0; i < 20; ++i) mixer.Play(DcClip(30000, 20000), 1.0f, (i % 3) - 1.0f, false);
    const std::vector<float> out = Render(mixer, 20000);
    EXPECT_LE(Peak(out), static_cast<float>(mixer.GetLimiter().Ceiling()));
    EXPECT_GT(Peak(out), 0.8f);
}

}  // namespace
}  // namespace hex
