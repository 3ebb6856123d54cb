/*
 * Parses, builds and decodes integer-PCM WAV data held in memory. ReadWavInfo walks the chunks and
 * returns only format numbers and an offset into the caller's bytes. DecodeWav calls it first and
 * relies on its checks for the range and layout of the samples it reads, then converts them to
 * mono or stereo frames at the mixer's rate. WriteWav goes the other way, sizing the whole buffer
 * and then filling it front to back through Writer.
 */
#include "engine/audio/Wav.h"

#include "engine/audio/PcmClip.h"

#include <cmath>
#include <cstring>

namespace hex {

namespace {

// Each byte is widened to unsigned before its shift, so a high top byte never lands in the sign
// bit of an int. The bytes 44 AC 00 00 (hex) give 44100.
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// Writes little-endian fields into a buffer sized up front (no growth while writing).
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : mOut(out) {}
    // `tag` must hold at least four characters; a terminator is not written.
    void Tag(const char* tag) {
        for (int i = 0; i < 4; ++i) mOut[mAt++] = static_cast<std::uint8_t>(tag[i]);
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) mOut[mAt++] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void U16(std::uint16_t v) {
        mOut[mAt++] = static_cast<std::uint8_t>(v);
        mOut[mAt++] = static_cast<std::uint8_t>(v >> 8);
    }

private:
    std::vector<std::uint8_t>& mOut;
    std::size_t mAt = 0;
};

}  // namespace

std::optional<WavInfo> ReadWavInfo(std::span<const std::uint8_t> file) {
    // The length test comes first so that both compares stay inside the span. The size stored at
    // byte 4 is not consulted; the span's own length bounds the walk.
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavInfo info;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::uint8_t* chunk = file.data() + at;
        const std::size_t size = Le32(chunk + 4);
        const std::size_t body = at + 8;
        // The loop condition guarantees body <= file.size(), so this subtraction cannot wrap,
        // whereas body + size could where size_t has 32 bits.
        if (size > file.size() - body) return std::nullopt;  // truncated chunk
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return std::nullopt;
            const std::uint8_t* f = file.data() + body;
            if (Le16(f) != 1) return std::nullopt;  // integer PCM only
            info.channels = Le16(f + 2);
            // A rate too large for int turns negative here and is refused by the check below.
            info.sampleRate = static_cast<int>(Le32(f + 4));
            info.bitsPerSample = Le16(f + 14);
            if (info.channels <= 0 || info.sampleRate <= 0 ||
                (info.bitsPerSample != 8 && info.bitsPerSample != 16))
                return std::nullopt;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Without the format the frame size is unknown, so a data chunk that comes first is
            // refused.
            if (!haveFormat) return std::nullopt;
            info.dataOffset = body;
            info.dataBytes = size;
            // Never zero, as channels is at least 1 and the bits are 8 or 16. For 16-bit stereo it
            // is 4, so 10 data bytes count as 2 frames and the last 2 bytes are left out.
            const std::size_t frameBytes = static_cast<std::size_t>(info.channels) *
                                           static_cast<std::size_t>(info.bitsPerSample / 8);
            info.frames = size / frameBytes;
            return info;
        }
        // A 5-byte chunk whose body starts at 20 puts the next header at 26, not 25.
        at = body + size + (size & 1u);  // chunks are padded to an even size
    }
    return std::nullopt;
}

std::vector<std::uint8_t> WriteWav(std::span<const std::int16_t> samples, int sampleRate,
                                   int channels) {
    // Any count other than 2 is written as mono.
    const auto ch = static_cast<std::uint16_t>(channels == 2 ? 2 : 1);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2u);
    std::vector<std::uint8_t> out(44u + dataBytes);
    Writer w(out);
    w.Tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the
    // samples.
    w.U32(36u + dataBytes);
    w.Tag("WAVE");
    w.Tag("fmt ");
    w.U32(16);
    w.U16(1);  // PCM
    w.U16(ch);
    w.U32(static_cast<std::uint32_t>(sampleRate));
    w.U32(static_cast<std::uint32_t>(sampleRate) * 2u * ch);  // bytes per second
    w.U16(static_cast<std::uint16_t>(2u * ch));               // bytes per frame
    w.U16(16);                                                // bits per sample
    w.Tag("data");
    w.U32(dataBytes);
    for (std::int16_t s : samples) w.U16(static_cast<std::uint16_t>(s));
    return out;
}

std::shared_ptr<PcmFrames> DecodeWav(std::span<const std::uint8_t> file) {
    const std::optional<WavInfo> info = ReadWavInfo(file);
    // Refusing zero frames also keeps `info->frames - 1` below from wrapping.
    if (!info || info->frames == 0) return nullptr;
    const std::uint8_t* data = file.data() + info->dataOffset;
    const int bytes = info->bitsPerSample / 8;
    const auto inChannels = static_cast<std::size_t>(info->channels);
    auto sample = [&](std::size_t frame, std::size_t channel) -> double {
        const std::uint8_t* p =
            data + (frame * inChannels + channel) * static_cast<std::size_t>(bytes);
        // Centres on 128 and scales to the 16-bit range: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        if (bytes == 1) return (static_cast<int>(p[0]) - 128) * 256.0;  // 8-bit is unsigned
        return static_cast<std::int16_t>(Le16(p));
    };
    auto out = std::make_shared<PcmFrames>();
    out->channels = info->channels >= 2 ? 2 : 1;
    const auto outChannels = static_cast<std::size_t>(out->channels);
    if (bytes == 2 && info->sampleRate == PcmFrames::kPcmRate && inChannels == outChannels) {
        // Our own files: the samples as they are (little-endian, as every target is).
        out->samples.resize(info->frames * outChannels);
        for (std::size_t i = 0; i < out->samples.size(); ++i)
            out->samples[i] = static_cast<std::int16_t>(Le16(data + 2 * i));
        return out;
    }
    // Source frames per output frame. At half the mixer's rate it is 0.5: 100 source frames become
    // 200, and output frame 3 reads position 1.5, midway between source frames 1 and 2.
    const double ratio = static_cast<double>(info->sampleRate) / PcmFrames::kPcmRate;
    const auto frames = static_cast<std::size_t>(static_cast<double>(info->frames) / ratio);
    out->samples.resize(frames * outChannels);
    for (std::size_t i = 0; i < frames; ++i) {
        const double at = static_cast<double>(i) * ratio;
        const auto j = static_cast<std::size_t>(at);
        // The last source frame has no successor, so it is blended with itself: in that example
        // output frame 199 reads 99.5, and j and k are both 99.
        const std::size_t k = std::min(j + 1, info->frames - 1);
        const double frac = at - static_cast<double>(j);
        for (std::size_t c = 0; c < outChannels; ++c) {
            // A blend of two 16-bit values lies between them, so the rounded result fits the cast.
            const double v = sample(j, c) + (sample(k, c) - sample(j, c)) * frac;
            out->samples[i * outChannels + c] = static_cast<std::int16_t>(std::lround(v));
        }
    }
    return out;
}

}  // namespace hex
