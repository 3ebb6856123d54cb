#include "services/sound/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include <unistd.h>

#include "engine/assets/AssetLoader.h"
#include "engine/audio/Loudness.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/PcmClip.h"
#include "engine/audio/SilentAudio.h"
#include "engine/audio/Wav.h"
#include "services/sound/GameMusic.h"
#include "services/sound/SoundBank.h"
#include "services/sound/SoundMgr.h"
#include "services/sound/SoundReview.h"

namespace hex {
namespace {

// Effects made once per test process, on first use.
const synth::Stereo& Effect(const std::string& key) {
    static std::map<std::string, synth::Stereo> made;
    auto it = made.find(key);
    if (it == made.end()) it = made.emplace(key, GameSounds::Render(key)).first;
    return it->second;
}

// The effects a test goes through: every one, or in the sanitized build (where synthesis is
// several times slower) every generator once, the two series by their first and last sound.
std::vector<std::string> EffectKeys() {
    std::vector<std::string> keys;
    for (const std::string& key : GameSounds::Keys()) {
        if (GameSounds::IsMusic(key)) continue;
#ifdef HEX_SANITIZED
        const bool seriesInside = (key.find("/dismiss_") != std::string::npos ||
                                   key.find("/acc_") != std::string::npos) &&
                                  key.find("_0.") == std::string::npos &&
                                  key.find("_" + std::to_string(GameSounds::kSeriesLength - 1) +
                                           ".") == std::string::npos;
        if (seriesInside) continue;
#endif
        keys.push_back(key);
    }
    return keys;
}

double LevelDbfs(const float* l, const float* r, std::size_t n) {
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += l[i] * l[i] + r[i] * r[i];
    return n > 0 && sum > 0.0 ? 10.0 * std::log10(sum / (2.0 * static_cast<double>(n))) : -200.0;
}

TEST(GameSounds, KeysNameTwoTracksAndEveryEffect) {
    const std::vector<std::string>& keys = GameSounds::Keys();
    ASSERT_EQ(keys.size(), 13u + 2u * GameSounds::kSeriesLength);
    EXPECT_EQ(keys[0], GameSounds::kBgm);
    EXPECT_EQ(keys[1], GameSounds::kBgmLevel);
    for (const std::string& key : keys) {
        EXPECT_EQ(key.rfind("Assets/Audio/", 0), 0u) << key;
        EXPECT_EQ(key.substr(key.size() - 4), ".wav") << key;
    }
    EXPECT_EQ(GameSounds::DismissKey(3), "Assets/Audio/dismiss_3.wav");
    EXPECT_TRUE(GameSounds::Has(GameSounds::AccKey(GameSounds::kSeriesLength - 1)));
    EXPECT_FALSE(GameSounds::Has(GameSounds::AccKey(GameSounds::kSeriesLength)));
    EXPECT_EQ(GameSounds::Render("Assets/Audio/none.wav").Frames(), 0u);
    EXPECT_TRUE(GameSounds::Wav("Assets/Audio/none.wav").empty());
    EXPECT_EQ(GameSounds::LengthSeconds("Assets/Audio/none.wav"), 0.0);
}

TEST(GameSounds, EveryEffectSitsAtTheTargetLoudnessPeaksBelowFullScaleAndDiesAway) {
    double quietest = 0.0, loudest = -200.0;
    for (const std::string& key : EffectKeys()) {
        SCOPED_TRACE(key);
        const synth::Stereo& sound = Effect(key);
        ASSERT_EQ(sound.Frames(), synth::SecondsToFrames(GameSounds::LengthSeconds(key)));
        const double lufs = KWeightedLoudness(sound.L(), sound.R(), sound.Frames());
        EXPECT_NEAR(lufs, GameSounds::kEffectLoudness, 2.0);
        quietest = std::min(quietest, lufs);
        loudest = std::max(loudest, lufs);
        EXPECT_LE(PeakDbfs(sound.L(), sound.R(), sound.Frames()), GameSounds::kPeakCeilingDbfs);
        // No click at the start; the tail has faded to silence on its own before the end.
        EXPECT_LT(std::max(std::fabs(sound.L()[0]), std::fabs(sound.R()[0])), 0.01f);
        const std::size_t last = synth::SecondsToFrames(0.05);
        const std::size_t from = sound.Frames() - last;
        EXPECT_LT(LevelDbfs(sound.L() + from, sound.R() + from, last), -60.0);
    }
    EXPECT_LE(loudest - quietest, 2.0);
}

TEST(GameSounds, TheIceCrackIsBandLimited) {
    // What lies above 10 kHz, two fourth-order high-passes deep, against the whole sound:
    // white noise would lose about 4 dB here, the crack must lose far more.
    const synth::Stereo& ice = Effect(std::string(GameSounds::kFrozenBroken));
    synth::Biquad a = synth::Biquad::HighPass(10000.0, 0.707), b = a;
    synth::Biquad c = a, d = a;
    double all = 0.0, high = 0.0;
    for (std::size_t i = 0; i < ice.Frames(); ++i) {
        const double l = ice.L()[i], r = ice.R()[i];
        all += l * l + r * r;
        const double hl = b.Process(a.Process(l)), hr = d.Process(c.Process(r));
        high += hl * hl + hr * hr;
    }
    EXPECT_LT(10.0 * std::log10(high / all), -35.0);
}

TEST(GameSounds, SoundsAreStereoDeterministicAndEachItsOwn) {
    const synth::Stereo again = GameSounds::Render(GameSounds::kBtn);
    const synth::Stereo& once = Effect(std::string(GameSounds::kBtn));
    EXPECT_TRUE(std::equal(again.L(), again.L() + again.Frames(), once.L()));
    const auto& d0 = Effect(GameSounds::DismissKey(0));
    const auto& d1 = Effect(GameSounds::DismissKey(1));
    EXPECT_FALSE(std::equal(d0.L(), d0.L() + d0.Frames(), d1.L()));
    // The reverb and the placed voices give the two sides different signals.
    const synth::Stereo& confetti = Effect(std::string(GameSounds::kCaidai));
    double difference = 0.0;
    for (std::size_t i = 0; i < confetti.Frames(); ++i)
        difference = std::max(difference, std::fabs(static_cast<double>(confetti.L()[i]) -
                                                    static_cast<double>(confetti.R()[i])));
    EXPECT_GT(difference, 0.05);

    const std::vector<std::uint8_t> wav = GameSounds::Wav(GameSounds::kBtn);
    const auto info = ReadWavInfo(wav);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->sampleRate, 44100);
    EXPECT_EQ(info->frames, once.Frames());
}

TEST(GameSounds, TheBusiestMomentThroughTheMixerNeverReachesFullScale) {
    const std::vector<SoundCue> cues = BusiestMoment();
    EXPECT_GE(cues.size(), 50u);
    const double seconds = 4.5;
    const synth::Stereo music =
        GameMusic::Render(MusicTrack::Level, 0, synth::SecondsToFrames(seconds), nullptr, 0.5);
    const MixFigures mix =
        MixCues(cues, seconds, music, SoundMgr::kDuckGain, [](const std::string& key) {
#ifdef HEX_SANITIZED
            // Each series by its first and last sound, as EffectKeys has them.
            for (int i = 1; i + 1 < GameSounds::kSeriesLength; ++i) {
                if (key == GameSounds::DismissKey(i)) return Effect(GameSounds::DismissKey(0));
                if (key == GameSounds::AccKey(i)) return Effect(GameSounds::AccKey(0));
            }
#endif
            return Effect(key);
        });
    // Summed plainly the moment would clip; through the limiter it stays under -1 dBFS.
    EXPECT_GT(mix.unlimitedPeakDbfs, 0.0);
    EXPECT_LT(mix.limiterGainDb, 0.0);
    EXPECT_LE(mix.peakDbfs, GameSounds::kPeakCeilingDbfs + 0.01);
    EXPECT_GT(mix.peakDbfs, -6.0) << "the moment is loud, not crushed";
    EXPECT_LT(mix.mostVoices, Mixer::kVoices) << "no sound of the moment is cut short";
}

// ---- Music ----

// The largest step between neighbouring samples in `s`, from frame `from` to `to`.
float LargestStep(const synth::Stereo& s, std::size_t from, std::size_t to) {
    float step = 0.0f;
    for (std::size_t i = from; i + 1 < to; ++i)
        step = std::max(
            {step, std::fabs(s.L()[i + 1] - s.L()[i]), std::fabs(s.R()[i + 1] - s.R()[i])});
    return step;
}

TEST(GameMusic, BothTracksRunOverNinetySecondsAndLoopWithoutAClick) {
    for (MusicTrack track : {MusicTrack::Home, MusicTrack::Level}) {
        SCOPED_TRACE(track == MusicTrack::Home ? "home" : "level");
        EXPECT_GE(GameMusic::LengthSeconds(track), 90.0);
        // The loop point as it plays: the track's last 0.2 s running on into its first.
        const std::size_t n = GameMusic::LengthFrames(track);
        const std::size_t half = synth::SecondsToFrames(0.2);
        const double runUp = 1.5;  // the reverb's memory of older notes has faded by 40 dB
        const synth::Stereo seam =
            GameMusic::Render(track, static_cast<std::int64_t>(n - half), 2 * half, nullptr, runUp);
        ASSERT_EQ(seam.Frames(), 2 * half);
        // The track as rendered whole ends and begins exactly so: its first frames carry the
        // tails of its last notes and its room, its last frames lead into them.
        const synth::Stereo head = GameMusic::Render(track, 0, half, nullptr, runUp);
        const synth::Stereo tail =
            GameMusic::Render(track, static_cast<std::int64_t>(n - half), half, nullptr, runUp);
        float apart = 0.0f;
        for (std::size_t i = 0; i < half; ++i) {
            apart = std::max({apart, std::fabs(head.L()[i] - seam.L()[half + i]),
                              std::fabs(head.R()[i] - seam.R()[half + i]),
                              std::fabs(tail.L()[i] - seam.L()[i])});
        }
        EXPECT_LT(apart, 1e-3f) << "-60 dBFS: only the reverb's memory of older notes differs";
        EXPECT_GT(PeakDbfs(seam.L(), seam.R(), seam.Frames()), -40.0) << "music plays over it";
        // The step across the seam is no larger than the music's own steps around it.
        const float across = LargestStep(seam, half - 2, half + 1);
        const float around =
            std::max(LargestStep(seam, 0, half - 2), LargestStep(seam, half + 1, 2 * half));
        EXPECT_LE(across, around);
        // And there is no burst of high frequencies there: the second difference near the seam
        // carries no more energy than elsewhere in the window.
        auto curvature = [&seam](std::size_t from, std::size_t count) {
            double e = 0.0;
            for (std::size_t i = from + 1; i + 1 < from + count; ++i) {
                const double l = seam.L()[i + 1] - 2.0 * seam.L()[i] + seam.L()[i - 1];
                const double r = seam.R()[i + 1] - 2.0 * seam.R()[i] + seam.R()[i - 1];
                e += l * l + r * r;
            }
            return e;
        };
        const std::size_t w = synth::SecondsToFrames(0.003);
        double loudestElsewhere = 0.0;
        for (std::size_t at = 0; at + w < 2 * half; at += w) {
            if (at + w > half - w && at < half + w) continue;
            loudestElsewhere = std::max(loudestElsewhere, curvature(at, w));
        }
        EXPECT_LE(curvature(half - w / 2, w), loudestElsewhere * 1.5);
    }
    EXPECT_NE(GameMusic::Fingerprint(MusicTrack::Home), GameMusic::Fingerprint(MusicTrack::Level));
    EXPECT_EQ(GameMusic::Fingerprint(MusicTrack::Home), GameMusic::Fingerprint(MusicTrack::Home));
}

// ---- Registration and the bank ----

TEST(GameSounds, ASilentDeviceGetsClipsOfTheRightLengthWithoutSynthesis) {
    AssetLoader loader;
    SilentAudioDevice device;
    RegisterGameSounds(loader, device);
    std::shared_ptr<AudioClip> clip, music;
    loader.LoadAsync(std::string(GameSounds::kBtn),
                     [&clip](const LoadedAsset& asset) { clip = asset.As<AudioClip>(); });
    loader.LoadAsync(std::string(GameSounds::kBgmLevel),
                     [&music](const LoadedAsset& asset) { music = asset.As<AudioClip>(); });
    EXPECT_TRUE(loader.CanLoad(GameSounds::DismissKey(9)));
    EXPECT_FALSE(loader.CanLoad("Assets/Audio/none.wav"));
    loader.Pump();
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(clip->Name(), GameSounds::kBtn);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), GameSounds::LengthSeconds(GameSounds::kBtn));
    EXPECT_DOUBLE_EQ(music->LengthSeconds(), GameMusic::LengthSeconds(MusicTrack::Level));
    EXPECT_EQ(dynamic_cast<const PcmClip*>(clip.get()), nullptr) << "nothing was made";
}

class ScopedDir {
public:
    ScopedDir()
        : mPath(std::filesystem::temp_directory_path() /
                ("hexgame-soundbank-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(mPath);
    }
    ~ScopedDir() { std::filesystem::remove_all(mPath); }
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

bool WaitReady(const PcmClip& clip, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!clip.Ready()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(SoundBank, MakesEffectsInTheBackgroundReadsCachedMusicAndStopsPromptly) {
    ScopedDir cache;
    // A cached home track of the current fingerprint: a marker in its first frame.
    const std::size_t frames = GameMusic::LengthFrames(MusicTrack::Home);
    std::vector<std::int16_t> samples(frames * 2, 0);
    samples[0] = 1234;
    const std::filesystem::path file = SoundBank::CacheFile(cache.Path(), GameSounds::kBgm);
    EXPECT_NE(file.filename().string().find("bgm-"), std::string::npos);
    std::filesystem::create_directories(cache.Path());
    {
        const std::vector<std::uint8_t> wav = WriteWav(samples, 44100, 2);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()),
                   static_cast<std::streamsize>(wav.size()));
    }
    auto bank = std::make_unique<SoundBank>(cache.Path());
    {
        EXPECT_EQ(bank->Clip("Assets/Audio/none.wav"), nullptr);
        std::shared_ptr<const PcmClip> click = bank->Clip(GameSounds::kBtn);
        std::shared_ptr<const PcmClip> home = bank->Clip(GameSounds::kBgm);
        ASSERT_NE(click, nullptr);
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(bank->Clip(GameSounds::kBtn), click) << "one clip per key";
        EXPECT_DOUBLE_EQ(home->LengthSeconds(), GameMusic::LengthSeconds(MusicTrack::Home));
        ASSERT_TRUE(WaitReady(*home, 60.0));
        EXPECT_EQ(home->Frames()->Frames(), frames);
        EXPECT_EQ(home->Frames()->samples[0], 1234) << "read from the cache, not rendered";
        ASSERT_TRUE(WaitReady(*click, 60.0));
        EXPECT_GT(click->Frames()->Frames(), 0u);
    }
    // The worker is still busy (more effects, then the level track): the bank goes without
    // waiting for it to finish, and leaves no half-written file behind.
    const auto begin = std::chrono::steady_clock::now();
    bank.reset();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 2.0);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(
        std::filesystem::exists(SoundBank::CacheFile(cache.Path(), GameSounds::kBgmLevel)));
}

}  // namespace
}  // namespace hex
