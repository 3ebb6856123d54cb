#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace hex::synth {

// The synthesis primitives the game's sounds are made from by code instead of shipped as
// recordings: a stereo float track, FM and wavetable voices, noise through biquad filters,
// envelopes and a small Schroeder-Moorer reverb shared by everything in a sound. Output depends
// on nothing but the arguments, so every run (and every machine with the same maths library)
// produces the same bytes. The game's own sounds are built from these in the sound service.

constexpr int kSampleRate = 44100;
constexpr double kRate = kSampleRate;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

inline double MidiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
inline double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}
// The factor to scale an FM voice's modulation index by so that high notes are no brighter than
// low ones, as in struck and plucked instruments: 1 up to `fromHz`, then falling as
// (fromHz / hz)^0.8. Without it the sidebands of a high bell reach far into the top octave.
inline double KeyTracking(double hz, double fromHz = 880.0) {
    return hz <= fromHz ? 1.0 : std::pow(fromHz / hz, 0.8);
}
inline std::size_t SecondsToFrames(double seconds) {
    return seconds > 0.0 ? static_cast<std::size_t>(seconds * kRate + 0.5) : 0;
}

// A stereo mix in floats, two planes of equal length.
class Stereo {
public:
    explicit Stereo(std::size_t frames) : mL(frames, 0.0f), mR(frames, 0.0f) {}
    std::size_t Frames() const { return mL.size(); }
    float* L() { return mL.data(); }
    float* R() { return mR.data(); }
    const float* L() const { return mL.data(); }
    const float* R() const { return mR.data(); }
    // Adds `mono` starting at frame `at` with the two channel gains; what falls outside is lost.
    void AddMono(std::ptrdiff_t at, std::span<const float> mono, double gainL, double gainR);
    void Scale(double gain);
    double Peak() const;  // the largest magnitude in either channel
    // A raised-cosine fade over the last `seconds`, so a tail already near silence ends at zero.
    void FadeOutEnd(double seconds);
    // Interleaved 16-bit frames, clamped at full scale.
    std::vector<std::int16_t> ToPcm16() const;

private:
    std::vector<float> mL, mR;
};

// Constant-power pan: -1 is hard left, 0 the centre (both gains 1/sqrt 2), +1 hard right.
struct PanGains {
    double l, r;
};
PanGains Pan(double pan);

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
    int Below(int n) {  // uniform in [0, n)
        const int v = static_cast<int>(Uniform(0.0, static_cast<double>(n)));
        return v < n ? v : n - 1;
    }

private:
    std::uint32_t mState;
};

// sin(2 pi x) for a phase `x` in cycles, from a table: FM voices call it millions of times.
double SinCycles(double x);

// A second-order filter (the audio-EQ cookbook forms), direct form I in doubles.
class Biquad {
public:
    static Biquad LowPass(double hz, double q);
    static Biquad HighPass(double hz, double q);
    static Biquad BandPass(double hz, double q);  // 0 dB at the centre
    double Process(double x) {
        const double y = mB0 * x + mB1 * mX1 + mB2 * mX2 - mA1 * mY1 - mA2 * mY2;
        mX2 = mX1;
        mX1 = x;
        mY2 = mY1;
        mY1 = y;
        return y;
    }
    void Retune(const Biquad& other) {  // new coefficients, state kept (for sweeps)
        mB0 = other.mB0;
        mB1 = other.mB1;
        mB2 = other.mB2;
        mA1 = other.mA1;
        mA2 = other.mA2;
    }

private:
    double mB0 = 1, mB1 = 0, mB2 = 0, mA1 = 0, mA2 = 0;
    double mX1 = 0, mX2 = 0, mY1 = 0, mY2 = 0;
};

// A note's amplitude: a linear attack, an exponential fall toward `sustain` with time constant
// `decay`, and after `hold` seconds (the note's end) an exponential release with time constant
// `release`. Rendered lengths run until the release has fallen below -60 dB (TailSeconds).
struct Envelope {
    double attack = 0.005;
    double decay = 0.3;
    double sustain = 0.0;
    double hold = 10.0;
    double release = 0.08;
    double TailSeconds() const;  // from the note's start until it is inaudible
};
// Fills `out` with the envelope sample by sample, from frame `first` of the note on.
void RenderEnvelope(std::span<float> out, const Envelope& env, std::size_t first = 0);

// Two-operator FM with an optional second modulator: the carrier at `hz`, modulators at
// `ratio` (and `ratio2`) times it, whose indices fall from `index` to `indexEnd` with time
// constant `indexDecay`. Bells (non-integer ratios), electric pianos, marimbas and soft brass
// all come from this one voice.
struct FmVoice {
    double hz = 440.0;
    double hzEnd = 0.0;  // exponential glide to this pitch over the note; 0 keeps hz
    double ratio = 1.0;
    double index = 1.0;
    double indexEnd = 0.0;
    double indexDecay = 0.2;
    double ratio2 = 0.0;  // 0: no second modulator
    double index2 = 0.0;
    double index2Decay = 0.05;
    double feedback = 0.0;   // carrier self-modulation, brightens toward a saw
    double vibratoHz = 0.0;  // a slow pitch wobble, in semitones of depth below
    double vibratoDepth = 0.0;
    Envelope env;
};
// Adds the voice to `out` (mono), scaled by `gain`, for out.size() samples.
void AddFm(std::span<float> out, const FmVoice& voice, double gain);

// One cycle of a band-limited periodic wave made from harmonic gains, read with linear
// interpolation. Pads and basses use it: far cheaper than summing partials sample by sample.
class Wavetable {
public:
    explicit Wavetable(std::span<const double> harmonicGains);
    double At(double cycles) const;  // any phase in cycles

private:
    std::vector<float> mTable;
};
// Adds a wavetable voice at `hz` with `env`, gently detuned by `cents`, from frame `first` of
// the note on: the voice has no state, so any part of a long note renders on its own.
void AddWave(std::span<float> out, const Wavetable& table, double hz, double cents,
             const Envelope& env, double gain, std::size_t first = 0);

// White noise through a band-pass (or low-/high-pass) whose centre glides from `hz` to `hzEnd`,
// then through a fixed low-pass that bounds the top of the spectrum, shaped by `env`.
enum class NoiseShape { Low, Band, High };
struct NoiseVoice {
    NoiseShape shape = NoiseShape::Band;
    double hz = 1000.0;
    double hzEnd = 0.0;  // 0 keeps hz
    double q = 1.0;
    double ceilingHz = 9000.0;  // nothing brighter gets through
    Envelope env;
    std::uint32_t seed = 1;
};
void AddNoise(std::span<float> out, const NoiseVoice& voice, double gain);

// A stereo reverb after Freeverb (eight damped combs and four all-passes per side, the right
// side's delays spread a little so the tail is wide). `room` 0..1 sets the decay, `damping` 0..1
// how fast the highs fade, `width` 0..1 how far apart the sides are. Process adds the wet signal
// of the input to the output; the state carries over between calls.
class Reverb {
public:
    Reverb(double room, double damping, double width);
    void Process(const float* inL, const float* inR, float* outL, float* outR, std::size_t n,
                 double wet);
    void Clear();

private:
    struct Comb {
        std::vector<float> buf;
        std::size_t at = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> buf;
        std::size_t at = 0;
    };
    float mFeedback, mDamp, mWet1, mWet2;
    Comb mCombL[8], mCombR[8];
    AllPass mAllL[4], mAllR[4];
};

// A sound being built: dry voices and a send into one shared reverb, mixed in Finish. Notes are
// rendered into a scratch buffer and placed with their pan, so that stereo comes from where each
// voice sits plus the reverb's width.
class Scene {
public:
    explicit Scene(double seconds, double room = 0.42, double damping = 0.45);
    std::size_t Frames() const { return mDry.Frames(); }
    // A scratch buffer of `seconds` (cleared) for one voice; valid until the next Voice call.
    std::span<float> Voice(double seconds);
    // Places the last voice at `start` seconds with `pan`, `gain` and a reverb `send`.
    void Place(double start, double pan, double gain, double send);
    // The same, with the pan gliding from `panFrom` to `panTo` over the voice (a fly-by).
    void PlaceSweep(double start, double panFrom, double panTo, double gain, double send);
    // The finished stereo: dry plus reverb, faded to silence over its last 30 ms.
    Stereo Finish(double wet = 1.0);

private:
    Stereo mDry, mSend;
    std::vector<float> mScratch;
    std::size_t mScratchUsed = 0;
    double mRoom, mDamping;
};

}  // namespace hex::synth
