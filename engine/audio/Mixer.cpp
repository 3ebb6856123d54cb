#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace hex {

// ---- Limiter ----
//
// For every input sample n the gain it needs is g(n) = min(1, ceiling / peak(n)). The held gain
// h is the minimum of g over the look-ahead span, smoothed so it falls at once and recovers
// with the release; the applied gain is the mean of h over the span, applied to the input
// delayed by the span. Every h averaged for the output sample t covers t, so the mean is at most
// g(t): the output never exceeds the ceiling, and the gain reaches its dip gradually.

Limiter::Limiter(int sampleRate, double ceiling, double lookaheadSeconds, double releaseSeconds)
    : mCeiling(ceiling),
      mRelease(1.0 - std::exp(-1.0 / (releaseSeconds * sampleRate))),
      mSpan(static_cast<std::size_t>(lookaheadSeconds * sampleRate) + 1),
      mDelay(mSpan * 2, 0.0f),
      mNeed(mSpan, 1.0),
      mHeld(mSpan, 1.0),
      mHeldSum(static_cast<double>(mSpan)) {}

void Limiter::Process(float* io, std::size_t frames) {
    const double span = static_cast<double>(mSpan);
    for (std::size_t i = 0; i < frames; ++i) {
        const float l = io[2 * i], r = io[2 * i + 1];
        const double peak = std::max(std::fabs(l), std::fabs(r));
        mNeed[mAt] = peak > mCeiling ? mCeiling / peak : 1.0;
        double held = 1.0;
        for (double g : mNeed) held = std::min(held, g);
        mSmooth = held < mSmooth ? held : mSmooth + (held - mSmooth) * mRelease;
        mHeldSum += mSmooth - mHeld[mAt];
        mHeld[mAt] = mSmooth;
        // Rounding in the running sum must never let a peak through.
        const double gain = std::min(mHeldSum / span, 1.0);
        mLowest = std::min(mLowest, gain);
        // The input of mSpan - 1 samples ago: the sample whose look-ahead has just been seen.
        mDelay[2 * mAt] = l;
        mDelay[2 * mAt + 1] = r;
        const std::size_t back = mAt + 1 == mSpan ? 0 : mAt + 1;
        const float outL = mDelay[2 * back], outR = mDelay[2 * back + 1];
        const auto c = static_cast<float>(mCeiling);
        io[2 * i] = std::clamp(static_cast<float>(outL * gain), -c, c);
        io[2 * i + 1] = std::clamp(static_cast<float>(outR * gain), -c, c);
        if (++mAt == mSpan) mAt = 0;
    }
}

// ---- Mixer ----

Mixer::Mixer(int sampleRate) : mRate(sampleRate), mVoices(kVoices), mLimiter(sampleRate) {}

Mixer::Voice* Mixer::Find(VoiceId id) {
    if (id == 0) return nullptr;
    for (Voice& v : mVoices) {
        if (v.id == id && !v.done) return &v;
    }
    return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const {
    return const_cast<Mixer*>(this)->Find(id);
}

void Mixer::Ramp(Voice& v, float target, double seconds) {
    v.target = target;
    const double samples = std::max(1.0, seconds * mRate);
    v.step = static_cast<float>((target - v.gain) / samples);
}

Mixer::VoiceId Mixer::Play(std::shared_ptr<const PcmClip> clip, float gain, float pan, bool loop) {
    if (clip == nullptr) return 0;
    std::lock_guard<std::mutex> lock(mMutex);
    // A free slot, else a one-shot (a loop is never taken away).
    Voice* slot = nullptr;
    for (Voice& v : mVoices) {
        if (v.done) {
            slot = &v;
            break;
        }
    }
    if (slot == nullptr) {
        // The one-shot closest to its end (its tail has faded the most, so cutting it is the
        // least audible), the oldest of those as close.
        auto remaining = [](const Voice& v) {
            return v.frames != nullptr ? v.frames->Frames() - std::min(v.pos, v.frames->Frames())
                                       : std::size_t{0};
        };
        for (Voice& v : mVoices) {
            if (v.loop) continue;
            if (slot == nullptr || remaining(v) < remaining(*slot) ||
                (remaining(v) == remaining(*slot) && v.started < slot->started))
                slot = &v;
        }
    }
    if (slot == nullptr) return 0;
    const double theta =
        (std::clamp(static_cast<double>(pan), -1.0, 1.0) + 1.0) * 0.7853981633974483;
    Voice v;
    v.id = mNextId++;
    v.clip = std::move(clip);
    v.frames = v.clip->Frames();
    v.loop = loop;
    v.done = false;
    v.gain = v.target = std::max(gain, 0.0f);
    v.panL = static_cast<float>(std::sqrt(2.0) * std::cos(theta));
    v.panR = static_cast<float>(std::sqrt(2.0) * std::sin(theta));
    v.started = v.id;
    *slot = std::move(v);  // the slot's old clip is released here, on this thread
    return slot->id;
}

void Mixer::SetGain(VoiceId id, float gain, double rampSeconds) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (Voice* v = Find(id); v != nullptr && !v->stopping)
        Ramp(*v, std::max(gain, 0.0f), rampSeconds);
}

void Mixer::Stop(VoiceId id) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (Voice* v = Find(id)) {
        v->stopping = true;
        if (v->frames == nullptr) {
            v->done = true;  // never started: nothing to fade
        } else {
            Ramp(*v, 0.0f, kStopFadeSeconds);
        }
    }
}

bool Mixer::IsActive(VoiceId id) const {
    std::lock_guard<std::mutex> lock(mMutex);
    return Find(id) != nullptr;
}

std::size_t Mixer::ActiveVoices() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<std::size_t>(
        std::count_if(mVoices.begin(), mVoices.end(), [](const Voice& v) { return !v.done; }));
}

void Mixer::MixVoice(Voice& v, float* out, std::size_t frames) {
    const PcmFrames& pcm = *v.frames;
    const std::size_t length = pcm.Frames();
    if (length == 0) {
        v.done = true;
        return;
    }
    const bool stereo = pcm.channels >= 2;
    const auto channels = static_cast<std::size_t>(pcm.channels);
    constexpr float kScale = 1.0f / 32768.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        if (v.step != 0.0f) {
            v.gain += v.step;
            if ((v.step > 0.0f && v.gain >= v.target) || (v.step < 0.0f && v.gain <= v.target)) {
                v.gain = v.target;
                v.step = 0.0f;
                if (v.stopping && v.gain <= 0.0f) {
                    v.done = true;
                    return;
                }
            }
        }
        const std::int16_t* s = &pcm.samples[v.pos * channels];
        const float l = s[0] * kScale;
        const float r = stereo ? s[1] * kScale : l;
        out[2 * i] += l * v.gain * v.panL;
        out[2 * i + 1] += r * v.gain * v.panR;
        if (++v.pos >= length) {
            if (!v.loop) {
                v.done = true;
                return;
            }
            v.pos = 0;  // the clip's last frame runs on into its first: its loop is seamless
        }
    }
}

void Mixer::Render(float* out, std::size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (Voice& v : mVoices) {
            if (v.done) continue;
            if (v.frames == nullptr) {
                v.frames = v.clip->Frames();
                if (v.frames == nullptr) {
                    // Still being made: music waits in silence; an effect that would come late
                    // is dropped, a late click being worse than none.
                    v.waited += frames;
                    if (!v.loop &&
                        v.waited > static_cast<std::size_t>(kMaxEffectWaitSeconds * mRate))
                        v.done = true;
                    continue;
                }
            }
            MixVoice(v, out, frames);
        }
    }
    mLimiter.Process(out, frames);
}

}  // namespace hex
