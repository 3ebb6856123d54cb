#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hex::synth {

// The synthesis primitives sounds are made from by code instead of shipped as recordings: a
// float track, tones with partials and pitch sweeps, filtered noise and bell chimes. Output is
// mono 16-bit PCM at kSampleRate and depends on nothing but the arguments, so every run (and
// every machine with the same maths library) produces the same bytes. The game's own sounds
// are built from these in the sound service (services/sound/GameSounds.h).

constexpr int kSampleRate = 44100;  // mono 16-bit PCM at 44.1 kHz
constexpr double kRate = kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

// A mono mix in floats. A looping track wraps what runs past its end back to its start, so the
// tails of the last notes sound under the first ones and the loop point is seamless.
class Track {
public:
    Track(double seconds, bool loop)
        : mBuf(static_cast<std::size_t>(seconds * kRate + 0.5), 0.0f), mLoop(loop) {}

    std::size_t Size() const { return mBuf.size(); }
    void Add(std::size_t i, double v) {
        if (mLoop)
            mBuf[i % mBuf.size()] += static_cast<float>(v);
        else if (i < mBuf.size())
            mBuf[i] += static_cast<float>(v);
    }
    // Scales the mix so its loudest sample is `peak` and rounds it to 16 bits.
    std::vector<std::int16_t> Finish(double peak) const {
        float loudest = 0.0f;
        for (float s : mBuf) loudest = std::max(loudest, std::fabs(s));
        const double gain = loudest > 0.0f ? peak / loudest : 0.0;
        std::vector<std::int16_t> out(mBuf.size());
        for (std::size_t i = 0; i < mBuf.size(); ++i) {
            const double v = std::clamp(mBuf[i] * gain, -1.0, 1.0) * 32767.0;
            out[i] = static_cast<std::int16_t>(std::lround(v));
        }
        return out;
    }

private:
    std::vector<float> mBuf;
    bool mLoop;
};

// xorshift32: the same noise on every platform, unlike the standard distributions.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : mState(seed ? seed : 0x9E3779B9u) {}
    double Next() {  // uniform in [-1, 1]
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return static_cast<double>(mState) / 2147483647.5 - 1.0;
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() * 0.5 + 0.5); }

private:
    std::uint32_t mState;
};

inline double MidiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Attack, then exponential decay with time constant `decay`; a short fade at `length` keeps the
// end click-free.
inline double Envelope(double t, double length, double attack, double decay) {
    if (t < 0.0 || t >= length) return 0.0;
    double a = attack > 0.0 && t < attack ? t / attack : std::exp(-(t - attack) / decay);
    const double fade = 0.004;
    if (length - t < fade) a *= (length - t) / fade;
    return a;
}

enum class Wave { Sine, Triangle, Soft };  // Soft: a sine with a little of its odd harmonics

inline double Oscillator(Wave wave, double phase) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(phase);
        case Wave::Triangle: {
            const double x = std::fmod(phase / kTwoPi, 1.0);
            return 4.0 * std::fabs(x - 0.5) - 1.0;
        }
        case Wave::Soft:
            return std::sin(phase) + 0.18 * std::sin(3.0 * phase);
    }
    return 0.0;
}

struct Partial {
    double ratio;  // of the fundamental
    double gain;
    double decayScale;  // higher partials of bells die sooner
};

constexpr std::array<Partial, 1> kPure = {{{1.0, 1.0, 1.0}}};
constexpr std::array<Partial, 4> kBell = {
    {{1.0, 1.0, 1.0}, {2.0, 0.35, 0.6}, {3.01, 0.18, 0.4}, {5.4, 0.08, 0.25}}};

struct Tone {
    double start = 0.0;   // seconds into the track
    double length = 0.2;  // seconds
    double f0 = 440.0;    // Hz at the start
    double f1 = 0.0;      // Hz at the end (exponential sweep); 0 keeps f0
    double gain = 1.0;
    double attack = 0.002;
    double decay = 0.1;
    Wave wave = Wave::Sine;
};

template <std::size_t N>
void AddTone(Track& track, const Tone& tone, const std::array<Partial, N>& partials) {
    const double f1 = tone.f1 > 0.0 ? tone.f1 : tone.f0;
    const auto first = static_cast<std::size_t>(tone.start * kRate);
    const auto count = static_cast<std::size_t>(tone.length * kRate);
    if (count == 0) return;
    // Per-sample factors instead of pow and exp per sample: the sweep and the decays are
    // geometric, so each step multiplies.
    const double sweep = std::pow(f1 / tone.f0, 1.0 / static_cast<double>(count));
    const auto attackSamples = static_cast<std::size_t>(tone.attack * kRate);
    const auto fadeSamples = static_cast<std::size_t>(0.004 * kRate);
    std::array<double, N> phase{}, level{}, fall{};
    for (std::size_t p = 0; p < N; ++p) {
        level[p] = 1.0;
        fall[p] = std::exp(-1.0 / (tone.decay * partials[p].decayScale * kRate));
    }
    double f = tone.f0;
    for (std::size_t i = 0; i < count; ++i) {
        double shape = 1.0;
        if (i < attackSamples) shape = static_cast<double>(i) / static_cast<double>(attackSamples);
        if (count - i < fadeSamples)
            shape *= static_cast<double>(count - i) / static_cast<double>(fadeSamples);
        double v = 0.0;
        for (std::size_t p = 0; p < N; ++p) {
            const Partial& part = partials[p];
            phase[p] += kTwoPi * f * part.ratio / kRate;
            if (phase[p] > kTwoPi) phase[p] -= kTwoPi;
            v += part.gain * Oscillator(tone.wave, phase[p]) * level[p];
            if (i >= attackSamples) level[p] *= fall[p];
        }
        track.Add(first + i, v * shape * tone.gain);
        f *= sweep;
    }
}

inline void AddTone(Track& track, const Tone& tone) {
    AddTone(track, tone, kPure);
}

enum class Filter { Low, Band, High };

struct NoiseBurst {
    double start = 0.0;
    double length = 0.1;
    double c0 = 1000.0;  // filter centre (Hz) at the start
    double c1 = 0.0;     // at the end (exponential sweep); 0 keeps c0
    double q = 1.0;
    Filter filter = Filter::Band;
    double gain = 1.0;
    double attack = 0.001;
    double decay = 0.05;
    bool swell = false;  // a sin^2 rise and fall over the whole length instead of attack/decay
    std::uint32_t seed = 1;
};

// White noise through a state-variable filter whose centre sweeps.
inline void AddNoise(Track& track, const NoiseBurst& burst) {
    Noise noise(burst.seed);
    const double c1 = burst.c1 > 0.0 ? burst.c1 : burst.c0;
    const auto first = static_cast<std::size_t>(burst.start * kRate);
    const auto count = static_cast<std::size_t>(burst.length * kRate);
    double low = 0.0, band = 0.0;
    const double damping = 1.0 / burst.q;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double centre =
            std::min(burst.c0 * std::pow(c1 / burst.c0, t / burst.length), 7000.0);
        const double f = 2.0 * std::sin(kTwoPi * 0.5 * centre / kRate);
        const double in = noise.Next();
        low += f * band;
        const double high = in - low - damping * band;
        band += f * high;
        double v = burst.filter == Filter::Low ? low : burst.filter == Filter::Band ? band : high;
        double env;
        if (burst.swell) {
            const double s = std::sin(kTwoPi * 0.5 * t / burst.length);
            env = s * s;
        } else {
            env = Envelope(t, burst.length, burst.attack, burst.decay);
        }
        track.Add(first + i, v * env * burst.gain);
    }
}

// A bell-like chime of `note` (MIDI number).
inline void AddChime(Track& track, double start, double note, double gain, double decay,
                     double length) {
    Tone t;
    t.start = start;
    t.length = length;
    t.f0 = MidiHz(note);
    t.gain = gain;
    t.attack = 0.003;
    t.decay = decay;
    AddTone(track, t, kBell);
}

}  // namespace hex::synth
