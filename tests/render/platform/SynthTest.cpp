/*
 * Checks the generated game sounds byte by byte, then the WAV reader and the path from asset key
 * to playable clip. The sound tests take both raw samples and finished WAV bytes for one key and
 * hold them against each other, reading header fields through two little-endian helpers. The
 * reader tests begin with bytes from WriteWav and damage or extend them at known offsets. The last
 * test registers the sounds with a loader and pumps it before looking at the clip.
 */
#include "services/sound/GameSounds.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/assets/AssetLoader.h"
#include "engine/audio/SilentAudio.h"
#include "engine/audio/Wav.h"

namespace hex {
namespace {

// The top byte is widened to unsigned before its shift, because 128 or more shifted by 24 does not
// fit a signed int. The caller must make sure that at + 3 lies inside the vector. Bytes 36, 8, 0,
// 0 give 36 + 8 * 256 = 2084.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST(GameSounds, EveryKeyIsAWellFormedPcmWav) {
    ASSERT_EQ(GameSounds::Keys().front(), GameSounds::kBgm);
    // Adding or removing a key changes this total, so the sum has to be kept in step with the key
    // list.
    ASSERT_EQ(GameSounds::Keys().size(), 12u + 2u * GameSounds::kSeriesLength);
    for (const std::string& key : GameSounds::Keys()) {
        SCOPED_TRACE(key);
        EXPECT_EQ(key.rfind("Assets/Audio/", 0), 0u);
        EXPECT_EQ(key.substr(key.size() - 4), ".wav");
        const std::vector<std::int16_t> samples = GameSounds::Samples(key);
        const std::vector<std::uint8_t> wav = GameSounds::Wav(key);
        // A fatal check, since the reads below use fixed offsets without testing the size
        // themselves.
        ASSERT_EQ(wav.size(), 44u + samples.size() * 2u);
        EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
        // The RIFF size leaves out its own tag and size field: 100 samples make a 244-byte file
        // and a field of 236.
        EXPECT_EQ(Le32(wav, 4), wav.size() - 8u);
        EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(Le32(wav, 16), 16u);
        EXPECT_EQ(Le16(wav, 20), 1);       // PCM
        EXPECT_EQ(Le16(wav, 22), 1);       // mono
        EXPECT_EQ(Le32(wav, 24), 44100u);  // sample rate
        EXPECT_EQ(Le32(wav, 28), 88200u);  // bytes per second
        EXPECT_EQ(Le16(wav, 32), 2);
        EXPECT_EQ(Le16(wav, 34), 16);
        EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
        EXPECT_EQ(Le32(wav, 40), samples.size() * 2u);
        // The cast compares bit patterns, so a negative first sample matches its two stored bytes.
        EXPECT_EQ(Le16(wav, 44), static_cast<std::uint16_t>(samples[0]));

        const auto info = ReadWavInfo(wav);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->frames, samples.size());
        const double seconds = info->LengthSeconds();
        if (key == GameSounds::kBgm) {
            EXPECT_NEAR(seconds, 16.0, 1e-3);  // eight bars at 120 BPM
        } else {
            EXPECT_GT(seconds, 0.05);
            EXPECT_LT(seconds, 2.0);
        }
        // Audible, never clipped, and without a click at either end.
        int peak = 0;
        for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        // Multiplying before dividing keeps the integer arithmetic from collapsing to zero: the
        // limits are 9830 and 29490.
        EXPECT_GT(peak, 32767 * 3 / 10);
        EXPECT_LT(peak, 32767 * 9 / 10);
        if (key != GameSounds::kBgm) {
            // A sound may start fairly abruptly but must have faded almost to nothing at its end.
            // The tune is exempt because its end runs into its start, which has a test of its own.
            EXPECT_LT(std::abs(samples.front()), 3000);
            EXPECT_LT(std::abs(samples.back()), 300);
        }
    }
}

TEST(GameSounds, OutputIsDeterministicAndEachSoundIsItsOwn) {
    // Each side renders afresh, so state carried over from one call to the next would show up
    // here.
    EXPECT_EQ(GameSounds::Wav(GameSounds::kWin), GameSounds::Wav(GameSounds::kWin));
    EXPECT_EQ(GameSounds::Samples(GameSounds::kCaidai), GameSounds::Samples(GameSounds::kCaidai));
    EXPECT_NE(GameSounds::Samples(GameSounds::DismissKey(0)),
              GameSounds::Samples(GameSounds::DismissKey(1)));
    EXPECT_NE(GameSounds::Samples(GameSounds::AccKey(0)),
              GameSounds::Samples(GameSounds::AccKey(9)));
    EXPECT_NE(GameSounds::Samples(GameSounds::kSelectorAppear),
              GameSounds::Samples(GameSounds::kBoomFly));
    EXPECT_EQ(GameSounds::DismissKey(3), "Assets/Audio/dismiss_3.wav");
    EXPECT_TRUE(GameSounds::Has(GameSounds::AccKey(GameSounds::kSeriesLength - 1)));
    EXPECT_FALSE(GameSounds::Has(GameSounds::AccKey(GameSounds::kSeriesLength)));
    EXPECT_TRUE(GameSounds::Samples("Assets/Audio/none.wav").empty());
    EXPECT_TRUE(GameSounds::Wav("Assets/Audio/none.wav").empty());
}

TEST(GameSounds, TheTuneLoopsWithoutAJump) {
    const std::vector<std::int16_t> tune = GameSounds::Samples(GameSounds::kBgm);
    // The loop point joins the last sample to the first: no larger a step than the music makes
    // between neighbouring samples elsewhere.
    int largestStep = 0;
    // The subtraction is done in int, so even a step from -32768 to 32767 does not overflow.
    for (std::size_t i = 1; i < tune.size(); ++i)
        largestStep = std::max(largestStep, std::abs(tune[i] - tune[i - 1]));
    EXPECT_LE(std::abs(tune.front() - tune.back()), largestStep);
}

TEST(Wav, ReadsPastUnknownChunksAndRejectsBrokenFiles) {
    const std::int16_t samples[] = {1, -2, 3, -4, 5};
    std::vector<std::uint8_t> wav = WriteWav(samples, 22050);
    // A LIST chunk of odd size (padded) between fmt and data, as editors write them.
    const std::uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is the end of the 12-byte RIFF header and the 24-byte fmt chunk. The RIFF size is
    // not raised for the 12 added bytes, so the reader also has to accept that mismatch.
    wav.insert(wav.begin() + 36, std::begin(list), std::end(list));
    auto info = ReadWavInfo(wav);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->sampleRate, 22050);
    EXPECT_EQ(info->frames, 5u);
    EXPECT_EQ(info->dataOffset, 44u + sizeof(list));

    std::vector<std::uint8_t> truncated = WriteWav(samples, 44100);
    // Five samples take 10 bytes; 7 remain while the data chunk still announces 10.
    truncated.resize(truncated.size() - 3);
    EXPECT_FALSE(ReadWavInfo(truncated).has_value());
    std::vector<std::uint8_t> floatFormat = WriteWav(samples, 44100);
    floatFormat[20] = 3;  // IEEE float
    EXPECT_FALSE(ReadWavInfo(floatFormat).has_value());
    // The bytes stop in the middle of the size field, so the reader must check the length before
    // it reads a header.
    const std::uint8_t junk[] = {'R', 'I', 'F', 'F', 0, 0};
    EXPECT_FALSE(ReadWavInfo(junk).has_value());
}

TEST(GameSounds, TheAssetLoaderMakesClipsByKey) {
    AssetLoader loader;
    SilentAudioDevice device;
    RegisterGameSounds(loader, device);
    std::shared_ptr<AudioClip> clip;
    // The callback writes through a reference, so clip has to outlive the pending load. Its value
    // is tested only after Pump.
    loader.LoadAsync(std::string(GameSounds::kBtn),
                     [&clip](const LoadedAsset& asset) { clip = asset.As<AudioClip>(); });
    EXPECT_TRUE(loader.CanLoad(GameSounds::DismissKey(9)));
    EXPECT_FALSE(loader.CanLoad("Assets/Audio/none.wav"));
    loader.Pump();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), GameSounds::kBtn);
    EXPECT_NEAR(
        clip->LengthSeconds(),
        static_cast<double>(GameSounds::Samples(GameSounds::kBtn).size()) / GameSounds::kSampleRate,
        1e-9);
}

}  // namespace
}  // namespace hex
