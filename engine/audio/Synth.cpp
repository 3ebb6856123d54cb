#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/assets/AssetLoader.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/Wav.h"

namespace hex {

// Contents:
//   1. Building blocks: a float track, tones with partials and pitch sweeps, filtered noise.
//   2. The effects, one generator each.
//   3. The looping tune.
//   4. The key table and the loader registration.

namespace {

constexpr double kRate = Synth::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

// ---- 1. Building blocks ----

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

double MidiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Attack, then exponential decay with time constant `decay`; a short fade at `length` keeps the
// end click-free.
double Envelope(double t, double length, double attack, double decay) {
    if (t < 0.0 || t >= length) return 0.0;
    double a = attack > 0.0 && t < attack ? t / attack : std::exp(-(t - attack) / decay);
    const double fade = 0.004;
    if (length - t < fade) a *= (length - t) / fade;
    return a;
}

enum class Wave { Sine, Triangle, Soft };  // Soft: a sine with a little of its odd harmonics

double Oscillator(Wave wave, double phase) {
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

void AddTone(Track& track, const Tone& tone) {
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
void AddNoise(Track& track, const NoiseBurst& burst) {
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
void AddChime(Track& track, double start, double note, double gain, double decay, double length) {
    Tone t;
    t.start = start;
    t.length = length;
    t.f0 = MidiHz(note);
    t.gain = gain;
    t.attack = 0.003;
    t.decay = decay;
    AddTone(track, t, kBell);
}

// ---- 2. Effects ----

std::vector<std::int16_t> MakeClick() {
    Track track(0.07, false);
    Tone tick;
    tick.length = 0.06;
    tick.f0 = 2100.0;
    tick.f1 = 1500.0;
    tick.decay = 0.012;
    tick.attack = 0.0005;
    AddTone(track, tick);
    NoiseBurst snap;
    snap.length = 0.012;
    snap.c0 = 4000.0;
    snap.filter = Filter::High;
    snap.gain = 0.5;
    snap.decay = 0.003;
    snap.seed = 11;
    AddNoise(track, snap);
    return track.Finish(0.7);
}

std::vector<std::int16_t> MakePop(double f0, double f1, double length, double peak) {
    Track track(length + 0.01, false);
    Tone pop;
    pop.length = length;
    pop.f0 = f0;
    pop.f1 = f1;
    pop.attack = 0.002;
    pop.decay = length * 0.35;
    pop.wave = Wave::Soft;
    AddTone(track, pop);
    return track.Finish(peak);
}

std::vector<std::int16_t> MakeDropThud() {
    Track track(0.22, false);
    Tone body;
    body.length = 0.2;
    body.f0 = 210.0;
    body.f1 = 85.0;
    body.decay = 0.055;
    body.wave = Wave::Soft;
    AddTone(track, body);
    NoiseBurst tap;
    tap.length = 0.03;
    tap.c0 = 900.0;
    tap.filter = Filter::Low;
    tap.gain = 1.6;
    tap.decay = 0.008;
    tap.seed = 23;
    AddNoise(track, tap);
    return track.Finish(0.8);
}

std::vector<std::int16_t> MakeWhoosh(double c0, double c1, double length, std::uint32_t seed) {
    Track track(length, false);
    NoiseBurst air;
    air.length = length;
    air.c0 = c0;
    air.c1 = c1;
    air.q = 2.2;
    air.swell = true;
    air.seed = seed;
    AddNoise(track, air);
    return track.Finish(0.6);
}

std::vector<std::int16_t> MakeIceCrack() {
    Track track(0.45, false);
    NoiseBurst crack;
    crack.length = 0.06;
    crack.c0 = 3000.0;
    crack.filter = Filter::High;
    crack.decay = 0.015;
    crack.seed = 37;
    AddNoise(track, crack);
    Noise pick(41);
    for (int i = 0; i < 6; ++i) {  // shards: short high bells at scattered times
        const double at = 0.01 + 0.05 * i + pick.Uniform(0.0, 0.03);
        AddChime(track, at, pick.Uniform(96.0, 104.0), 0.35 - 0.04 * i, 0.05, 0.2);
    }
    return track.Finish(0.7);
}

std::vector<std::int16_t> MakeWoodKnock() {
    Track track(0.26, false);
    for (double ratio : {1.0, 2.32}) {
        Tone body;
        body.length = 0.24;
        body.f0 = 185.0 * ratio;
        body.f1 = 175.0 * ratio;
        body.decay = 0.05 / ratio;
        body.gain = 1.0 / ratio;
        AddTone(track, body);
    }
    NoiseBurst grain;
    grain.length = 0.08;
    grain.c0 = 650.0;
    grain.q = 3.0;
    grain.gain = 2.0;
    grain.decay = 0.02;
    grain.seed = 53;
    AddNoise(track, grain);
    return track.Finish(0.8);
}

std::vector<std::int16_t> MakeArpeggio(const std::vector<double>& notes, double step, double tail,
                                       double peak) {
    Track track(step * static_cast<double>(notes.size()) + tail, false);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        AddChime(track, step * static_cast<double>(i), notes[i], 1.0, 0.25, tail);
    }
    return track.Finish(peak);
}

std::vector<std::int16_t> MakeFanfare() {
    Track track(1.7, false);
    const double notes[] = {72, 76, 79, 84};  // C E G C climbing, then the chord rings
    for (int i = 0; i < 4; ++i) AddChime(track, 0.11 * i, notes[i], 0.8, 0.18, 0.5);
    for (double n : {72.0, 76.0, 79.0, 84.0}) AddChime(track, 0.5, n, 0.6, 0.45, 1.2);
    Tone low;
    low.start = 0.5;
    low.length = 1.1;
    low.f0 = MidiHz(48);
    low.decay = 0.4;
    low.gain = 0.5;
    low.wave = Wave::Triangle;
    AddTone(track, low);
    return track.Finish(0.75);
}

std::vector<std::int16_t> MakeConfetti() {
    Track track(1.0, false);
    Noise pick(67);
    for (int i = 0; i < 5; ++i) {  // party-popper cracks
        NoiseBurst pop;
        pop.start = 0.02 + 0.09 * i + pick.Uniform(0.0, 0.03);
        pop.length = 0.05;
        pop.c0 = pick.Uniform(1500.0, 2600.0);
        pop.q = 1.5;
        pop.gain = 1.2;
        pop.decay = 0.012;
        pop.seed = 70u + static_cast<std::uint32_t>(i);
        AddNoise(track, pop);
    }
    for (int i = 0; i < 9; ++i) {  // sparkles
        AddChime(track, 0.08 + 0.08 * i + pick.Uniform(0.0, 0.04), pick.Uniform(93.0, 101.0), 0.25,
                 0.06, 0.25);
    }
    return track.Finish(0.7);
}

std::vector<std::int16_t> MakeBoom() {
    Track track(1.0, false);
    NoiseBurst blast;
    blast.length = 0.95;
    blast.c0 = 900.0;
    blast.c1 = 120.0;
    blast.filter = Filter::Low;
    blast.gain = 3.0;
    blast.attack = 0.004;
    blast.decay = 0.22;
    blast.seed = 89;
    AddNoise(track, blast);
    Tone thump;
    thump.length = 0.6;
    thump.f0 = 90.0;
    thump.f1 = 38.0;
    thump.decay = 0.16;
    thump.gain = 0.9;
    AddTone(track, thump);
    return track.Finish(0.85);
}

// ---- 3. The tune ----
//
// Eight bars at 120 BPM over C - Am - F - G, twice: a bell melody on the C major pentatonic
// scale, a triangle bass, a soft pad and light percussion. 16 seconds that loop seamlessly.

std::vector<std::int16_t> MakeTune() {
    constexpr double kBeat = 0.5;
    constexpr double kBar = 4 * kBeat;
    constexpr int kBars = 8;
    Track track(kBar * kBars, true);

    constexpr int kRoots[4] = {48, 45, 41, 43};  // C3, A2, F2, G2
    constexpr int kChords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    // Eighth notes per bar (MIDI numbers, 0 rests).
    constexpr int kMelody[kBars][8] = {
        {76, 79, 81, 79, 76, 74, 72, 0},  {72, 76, 81, 0, 79, 76, 74, 0},
        {81, 79, 81, 84, 81, 79, 76, 0},  {74, 76, 79, 0, 74, 0, 0, 0},
        {76, 79, 84, 0, 81, 79, 76, 79},  {81, 0, 84, 81, 79, 76, 74, 76},
        {72, 74, 76, 79, 81, 79, 76, 74}, {74, 0, 76, 0, 72, 0, 0, 0},
    };

    for (int bar = 0; bar < kBars; ++bar) {
        const double t0 = bar * kBar;
        const int chord = bar % 4;
        // Pad: the triad, slow in and out over the bar.
        for (int n : kChords[chord]) {
            Tone pad;
            pad.start = t0;
            pad.length = kBar + 0.3;
            pad.f0 = MidiHz(n);
            pad.attack = 0.35;
            pad.decay = 1.6;
            pad.gain = 0.09;
            AddTone(track, pad);
        }
        // Bass: root on beat 1, fifth on beat 3, root again on the and of 4.
        const double bassNotes[3] = {static_cast<double>(kRoots[chord]),
                                     static_cast<double>(kRoots[chord] + 7),
                                     static_cast<double>(kRoots[chord])};
        const double bassAt[3] = {0.0, 2 * kBeat, 3.5 * kBeat};
        for (int i = 0; i < 3; ++i) {
            Tone bass;
            bass.start = t0 + bassAt[i];
            bass.length = i == 2 ? 0.45 : 0.9;
            bass.f0 = MidiHz(bassNotes[i]);
            bass.attack = 0.008;
            bass.decay = 0.35;
            bass.gain = 0.32;
            bass.wave = Wave::Triangle;
            AddTone(track, bass);
        }
        // Melody.
        for (int i = 0; i < 8; ++i) {
            const int note = kMelody[bar][i];
            if (note == 0) continue;
            AddChime(track, t0 + i * kBeat / 2, note, 0.3, 0.22, 0.7);
        }
        // Percussion: a soft kick on 1 and 3, a closed hat on every off-beat.
        for (int beat = 0; beat < 4; beat += 2) {
            Tone kick;
            kick.start = t0 + beat * kBeat;
            kick.length = 0.18;
            kick.f0 = 120.0;
            kick.f1 = 48.0;
            kick.decay = 0.06;
            kick.gain = 0.35;
            AddTone(track, kick);
        }
        for (int beat = 0; beat < 4; ++beat) {
            NoiseBurst hat;
            hat.start = t0 + beat * kBeat + kBeat / 2;
            hat.length = 0.05;
            hat.c0 = 6000.0;
            hat.filter = Filter::High;
            hat.gain = 0.06;
            hat.decay = 0.012;
            hat.seed = 101u + static_cast<std::uint32_t>(bar * 4 + beat);
            AddNoise(track, hat);
        }
    }
    return track.Finish(0.6);
}

// ---- 4. Keys ----

// C major pentatonic from E5 up: the clear chimes climb as a run clears.
constexpr double kDismissNotes[Synth::kSeriesLength] = {76, 79, 81, 84, 86, 88, 91, 93, 96, 98};

struct Entry {
    std::string key;
    std::function<std::vector<std::int16_t>()> make;
};

const std::vector<Entry>& Table() {
    static const std::vector<Entry> table = [] {
        std::vector<Entry> t;
        t.push_back({std::string(Synth::kBgm), MakeTune});
        t.push_back({std::string(Synth::kBtn), MakeClick});
        t.push_back(
            {std::string(Synth::kSelectorAppear), [] { return MakeWhoosh(500, 3200, 0.35, 7); }});
        t.push_back({std::string(Synth::kFrozenBroken), MakeIceCrack});
        t.push_back({std::string(Synth::kDropHeap), MakeDropThud});
        t.push_back({std::string(Synth::kBoardBroken), MakeWoodKnock});
        t.push_back({std::string(Synth::kUnlockNewGrid), [] {
                         return MakeArpeggio({84, 88, 91, 96}, 0.07, 0.6, 0.7);
                     }});
        t.push_back(
            {std::string(Synth::kSelectHeap), [] { return MakePop(330, 900, 0.11, 0.75); }});
        t.push_back({std::string(Synth::kWin), MakeFanfare});
        t.push_back({std::string(Synth::kCaidai), MakeConfetti});
        t.push_back({std::string(Synth::kBoom), MakeBoom});
        t.push_back({std::string(Synth::kBoomFly), [] { return MakeWhoosh(2600, 300, 0.6, 13); }});
        for (int i = 0; i < Synth::kSeriesLength; ++i) {
            const double note = kDismissNotes[i];
            t.push_back({Synth::DismissKey(i), [note] {
                             Track track(0.42, false);
                             AddChime(track, 0.0, note, 1.0, 0.16, 0.42);
                             return track.Finish(0.6);
                         }});
        }
        for (int i = 0; i < Synth::kSeriesLength; ++i) {
            const double f = 420.0 * std::pow(2.0, i / 6.0);  // two semitones per step
            t.push_back({Synth::AccKey(i), [f] { return MakePop(f * 0.8, f * 1.5, 0.08, 0.6); }});
        }
        return t;
    }();
    return table;
}

const Entry* Find(std::string_view key) {
    for (const Entry& e : Table()) {
        if (e.key == key) return &e;
    }
    return nullptr;
}

}  // namespace

std::string Synth::DismissKey(int index) {
    return "Assets/Audio/dismiss_" + std::to_string(index) + ".wav";
}

std::string Synth::AccKey(int index) {
    return "Assets/Audio/acc_" + std::to_string(index) + ".wav";
}

const std::vector<std::string>& Synth::Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const Entry& e : Table()) k.push_back(e.key);
        return k;
    }();
    return keys;
}

bool Synth::Has(std::string_view key) {
    return Find(key) != nullptr;
}

std::vector<std::int16_t> Synth::Samples(std::string_view key) {
    const Entry* e = Find(key);
    return e ? e->make() : std::vector<std::int16_t>{};
}

std::vector<std::uint8_t> Synth::Wav(std::string_view key) {
    const Entry* e = Find(key);
    if (e == nullptr) return {};
    const std::vector<std::int16_t> samples = e->make();
    return WriteWav(samples, kSampleRate);
}

void RegisterSynthSounds(AssetLoader& loader, AudioDevice& device) {
    for (const std::string& key : Synth::Keys()) {
        loader.Register(key, [&device](const std::string& k) {
            const std::vector<std::uint8_t> wav = Synth::Wav(k);
            std::shared_ptr<const AudioClip> clip = device.LoadClip(k, wav);
            return LoadedAsset::Of(std::move(clip));
        });
    }
}

}  // namespace hex
