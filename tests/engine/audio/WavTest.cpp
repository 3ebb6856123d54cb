/*
 * Checks the WAV reader and decoder against files built in memory by WriteWav. Some are then
 * damaged or extended byte by byte to show which layouts are accepted, while others are decoded to
 * compare samples, channels and frame counts, including a file at half the output rate.
 */
#include "engine/audio/Wav.h"

#include <gtest/gtest.h>

#include <iterator>

#include "engine/audio/PcmClip.h"

namespace hex {
namespace {

TEST(Wav, ReadsPastUnknownChunksAndRejectsBrokenFiles) {
    const std::int16_t samples[] = {1, -2, 3, -4, 5};
    std::vector<std::uint8_t> wav = WriteWav(samples, 22050);
    // A LIST chunk of odd size (padded) between fmt and data, as editors write them.
    const std::uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is the 12-byte RIFF header plus the 24-byte fmt chunk, so the new chunk lands just
    // before data. It takes 12 bytes, 8 of header, 3 of content and 1 of padding, which moves the
    // samples from offset 44 to 56.
    wav.insert(wav.begin() + 36, std::begin(list), std::end(list));
    auto info = ReadWavInfo(wav);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->sampleRate, 22050);
    EXPECT_EQ(info->frames, 5u);
    EXPECT_EQ(info->dataOffset, 44u + sizeof(list));

    std::vector<std::uint8_t> truncated = WriteWav(samples, 44100);
    // The data chunk still declares 10 bytes but only 7 remain.
    truncated.resize(truncated.size() - 3);
    EXPECT_FALSE(ReadWavInfo(truncated).has_value());
    EXPECT_EQ(DecodeWav(truncated), nullptr);
    std::vector<std::uint8_t> floatFormat = WriteWav(samples, 44100);
    // Byte 20 is the low byte of the format tag, the first field after the fmt chunk's own 8-byte
    // header.
    floatFormat[20] = 3;  // IEEE float
    EXPECT_FALSE(ReadWavInfo(floatFormat).has_value());
    // Six bytes, too few even for the RIFF header.
    const std::uint8_t junk[] = {'R', 'I', 'F', 'F', 0, 0};
    EXPECT_FALSE(ReadWavInfo(junk).has_value());
}

TEST(Wav, StereoFilesRoundTripAndOtherRatesAreResampled) {
    const std::int16_t stereo[] = {100, -100, 200, -200, 300, -300};
    const std::vector<std::uint8_t> wav = WriteWav(stereo, 44100, 2);
    const auto info = ReadWavInfo(wav);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->channels, 2);
    // A frame holds one sample per channel, so six samples make three frames.
    EXPECT_EQ(info->frames, 3u);
    const auto pcm = DecodeWav(wav);
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_EQ(pcm->samples, std::vector<std::int16_t>(std::begin(stereo), std::end(stereo)));

    // 22.05 kHz mono doubles its frames, the new ones halfway between the old.
    const std::int16_t mono[] = {0, 1000, 2000, 3000};
    // Output frame 1 falls between 0 and 1000 and reads 500; frame 2 lands on the second source
    // sample, 1000.
    const auto up = DecodeWav(WriteWav(mono, 22050));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->channels, 1);
    ASSERT_EQ(up->Frames(), 8u);
    EXPECT_EQ(up->samples[1], 500);
    EXPECT_EQ(up->samples[2], 1000);
}

}  // namespace
}  // namespace hex
