#pragma once

#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace hex {

// Interleaved 16-bit PCM at kPcmRate, one or two channels. Immutable once published.
struct PcmFrames {
    static constexpr int kPcmRate = 44100;
    int channels = 2;
    std::vector<std::int16_t> samples;  // frames * channels, interleaved
    std::size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

// A clip whose samples live in memory, as our own mixer plays them. The samples may be made
// after the clip: a clip created pending knows its name and length at once and receives its
// frames later from another thread (Publish); players that start it meanwhile wait in silence
// and begin from its first frame when the frames arrive. Shared by the loader cache, the
// players and the mixer thread; Frames and Publish are thread-safe.
class PcmClip final : public AudioClip {
public:
    PcmClip(std::string name, std::shared_ptr<const PcmFrames> frames)
        : AudioClip(std::move(name), LengthOf(frames.get())), mFrames(std::move(frames)) {}
    PcmClip(std::string name, double lengthSeconds) : AudioClip(std::move(name), lengthSeconds) {}

    std::shared_ptr<const PcmFrames> Frames() const {  // nullptr while pending
        std::lock_guard<std::mutex> lock(mMutex);
        return mFrames;
    }
    bool Ready() const { return Frames() != nullptr; }
    void Publish(std::shared_ptr<const PcmFrames> frames) const {  // first call wins
        std::lock_guard<std::mutex> lock(mMutex);
        if (mFrames == nullptr) mFrames = std::move(frames);
    }

private:
    static double LengthOf(const PcmFrames* f) {
        return f != nullptr ? static_cast<double>(f->Frames()) / PcmFrames::kPcmRate : 0.0;
    }
    mutable std::mutex mMutex;
    mutable std::shared_ptr<const PcmFrames> mFrames;
};

}  // namespace hex
