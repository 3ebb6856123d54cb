#pragma once

#include "engine/audio/PcmClip.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace hex {

// A look-ahead peak limiter on interleaved stereo floats: no output sample ever exceeds the
// ceiling, and the gain moves smoothly (it dips over the look-ahead before a peak and recovers
// with a release time constant), so a pile-up of loud sounds is turned down, not clipped.
// Delays the signal by the look-ahead. Sized once; Process never allocates.
class Limiter {
public:
    explicit Limiter(int sampleRate, double ceiling = 0.891 /* -1 dBFS */,
                     double lookaheadSeconds = 0.0015, double releaseSeconds = 0.08);
    void Process(float* interleaved, std::size_t frames);
    double Ceiling() const { return mCeiling; }
    std::size_t LatencyFrames() const { return mSpan - 1; }  // the look-ahead
    double LowestGain() const { return mLowest; }  // the deepest reduction so far (1: none)

private:
    double mCeiling;
    double mRelease;            // per-sample approach factor of the release
    std::size_t mSpan;          // look-ahead + 1 samples
    std::vector<float> mDelay;  // interleaved stereo ring of mSpan frames
    std::vector<double> mNeed;  // ring of the gains each input sample needs
    std::vector<double> mHeld;  // ring of the smoothed gains, averaged over the span
    std::size_t mAt = 0;
    double mHeldSum;
    double mSmooth = 1.0;
    double mLowest = 1.0;
};

// The game's mixer: voices of PCM clips, each with its own gain (ramped, never stepped, so that
// volume changes and fades make no zipper noise), a pan, looping or one-shot, summed in floats
// and run through the limiter. The audio thread calls Render; the main thread starts, fades and
// stops voices. One lock guards the voices; Render never allocates and never frees a clip (a
// finished voice keeps its clip until the main thread reuses the slot).
class Mixer {
public:
    using VoiceId = std::uint64_t;  // 0: no voice
    static constexpr std::size_t kVoices = 64;
    static constexpr double kStopFadeSeconds = 0.006;
    static constexpr double kMaxEffectWaitSeconds = 0.1;  // a pending one-shot, then dropped

    explicit Mixer(int sampleRate = PcmFrames::kPcmRate);

    // Starts `clip` at `gain` and `pan` (-1 left .. +1 right, constant power for mono clips, a
    // balance for stereo ones). A pending clip waits in silence for its frames (a one-shot at most
    // kMaxEffectWaitSeconds, then it is dropped rather than heard late). When every voice
    // is busy the one-shot nearest its end makes room. 0 for a clip of no use.
    VoiceId Play(std::shared_ptr<const PcmClip> clip, float gain, float pan, bool loop);
    void SetGain(VoiceId id, float gain, double rampSeconds);  // a linear ramp to `gain`
    void Stop(VoiceId id);                                     // a short fade, then the voice ends
    bool IsActive(VoiceId id) const;  // playing, fading out or waiting for its frames
    std::size_t ActiveVoices() const;

    // Mixes the next `frames` stereo frames into `out` (overwritten), limited.
    void Render(float* out, std::size_t frames);
    const Limiter& GetLimiter() const { return mLimiter; }

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const PcmClip> clip;
        std::shared_ptr<const PcmFrames> frames;  // taken from the clip once it is ready
        std::size_t pos = 0;
        std::size_t waited = 0;  // frames rendered while the clip was pending
        bool loop = false;
        bool done = true;
        bool stopping = false;
        float gain = 0.0f, target = 0.0f, step = 0.0f;
        float panL = 1.0f, panR = 1.0f;
        std::uint64_t started = 0;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void Ramp(Voice& v, float target, double seconds);
    void MixVoice(Voice& v, float* out, std::size_t frames);

    mutable std::mutex mMutex;
    int mRate;
    std::vector<Voice> mVoices;
    VoiceId mNextId = 1;
    Limiter mLimiter;
};

}  // namespace hex
