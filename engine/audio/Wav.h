#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace hex {

// RIFF/WAVE files of integer PCM, the format the synthesizer writes and every audio backend
// reads. Only the facts a player needs are parsed; the samples stay where they are.
struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::size_t dataOffset = 0;  // first byte of the samples in the file
    std::size_t dataBytes = 0;
    std::size_t frames = 0;  // samples per channel
    double LengthSeconds() const {
        return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0;
    }
};

// The format of `file` when it is a PCM WAV file of 8 or 16 bits with a complete data chunk,
// else nothing. Unknown chunks are skipped.
std::optional<WavInfo> ReadWavInfo(std::span<const std::uint8_t> file);

// A 16-bit PCM WAV file of `samples` (interleaved when `channels` is 2) at `sampleRate`
// (44-byte header, then the samples, little-endian).
std::vector<std::uint8_t> WriteWav(std::span<const std::int16_t> samples, int sampleRate,
                                   int channels = 1);

struct PcmFrames;
// The samples of a WAV file ReadWavInfo accepts, as 16-bit frames at the mixer's rate (other
// rates are resampled linearly; more than two channels keep the first two). nullptr otherwise.
std::shared_ptr<PcmFrames> DecodeWav(std::span<const std::uint8_t> file);

}  // namespace hex
