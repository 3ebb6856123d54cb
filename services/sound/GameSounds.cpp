/*
 * Synthesizes the sound effects as short stereo scenes and serves them, with the two music tracks,
 * under asset keys. A static table ties each key to a length and a generator; lookups go through
 * it, and a generator runs only when its key is rendered. Effects are built from FM and noise
 * voices and then scaled to a common loudness, while music comes from GameMusic at its own level.
 * Registration at the end hands the keys to the asset loader, backed by a shared SoundBank, or by
 * clips without samples when the device is silent.
 */
#include "services/sound/GameSounds.h"

#include <functional>

#include "engine/assets/AssetLoader.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/Loudness.h"
#include "engine/audio/PcmClip.h"
#include "engine/audio/Wav.h"
#include "services/sound/GameMusic.h"
#include "services/sound/SoundBank.h"

namespace hex {

// Contents:
//   1. Voice helpers.
//   2. The effects, one generator each.
//   3. The key table, loudness matching and the loader registration.

namespace {

using namespace synth;

// ---- 1. Voice helpers ----

Envelope Env(double attack, double decay, double hold, double release, double sustain = 0.0) {
    // The arguments do not follow the field order of Envelope: sustain comes last here and
    // defaults to 0, so a struck sound gives just its four times.
    Envelope e;
    e.attack = attack;
    e.decay = decay;
    e.sustain = sustain;
    e.hold = hold;
    e.release = release;
    return e;
}

// Voice hands out a buffer as long as the envelope's tail, and Place takes no buffer, so it works
// on the one handed out last. The voice must therefore be filled before it is placed, and no other
// Voice call may come between. The voice is made at unit gain; its level is applied in Place.
void Fm(Scene& s, double start, const FmVoice& v, double pan, double gain, double send) {
    AddFm(s.Voice(v.env.TailSeconds()), v, 1.0);
    s.Place(start, pan, gain, send);
}

// A struck tone whose envelope times all follow from ring: with ring 0.45 it decays over 0.45 s,
// holds for 0.54 s and releases over 0.27 s. The decay argument is for the modulation alone, so
// the bright strike can fade sooner than the tone. Key tracking is already applied to the index
// here, so callers pass it unscaled.
FmVoice Bell(double hz, double ratio, double index, double decay, double ring) {
    FmVoice v;
    v.hz = hz;
    v.ratio = ratio;
    v.index = index * KeyTracking(hz);
    v.indexEnd = 0.05;
    v.indexDecay = decay;
    v.env = Env(0.002, ring, ring * 1.2, ring * 0.6);
    return v;
}

// The noise counterpart of Fm, with the same rule: fill the voice, then place it.
void Burst(Scene& s, double start, const NoiseVoice& v, double pan, double gain, double send) {
    AddNoise(s.Voice(v.env.TailSeconds()), v, 1.0);
    s.Place(start, pan, gain, send);
}

// Leaves the noise shape at its default; the sounds that need NoiseShape::Low fill in a NoiseVoice
// themselves. The seed picks the noise, so layers within one sound are given different ones.
NoiseVoice Band(double hz, double q, const Envelope& env, std::uint32_t seed,
                double ceiling = 9000.0) {
    NoiseVoice v;
    v.hz = hz;
    v.q = q;
    v.env = env;
    v.seed = seed;
    v.ceilingHz = ceiling;
    return v;
}

// ---- 2. Effects ----
//
// Each is a Scene: its length covers the voices and the room's tail, which has faded by
// 60 dB before the end, so every sound dies away on its own.

Stereo MakeClick() {
    // The scene's length is repeated by hand in Table, here 0.45 s; change both together. This
    // holds for each generator below.
    Scene s(0.45, 0.3);
    FmVoice tick;
    tick.hz = 1250.0;
    tick.ratio = 1.5;
    tick.index = 1.4;
    tick.indexDecay = 0.012;
    tick.env = Env(0.0012, 0.028, 0.04, 0.02);
    Fm(s, 0.0, tick, 0.0, 1.0, 0.12);
    FmVoice body;
    body.hz = 540.0;
    body.ratio = 1.0;
    body.index = 0.7;
    body.indexDecay = 0.03;
    body.env = Env(0.0015, 0.04, 0.06, 0.02);
    Fm(s, 0.0, body, 0.0, 0.6, 0.12);
    // A noise tick of a few milliseconds sharpens the onset of the two tones.
    Burst(s, 0.0, Band(3200, 2.0, Env(0.0005, 0.004, 0.01, 0.004), 11), 0.0, 0.5, 0.1);
    return s.Finish();
}

Stereo MakeSelect() {  // a soft rising bloop as a heap is lifted
    Scene s(0.6, 0.35);
    FmVoice bloop;
    bloop.hz = 340.0;
    // The pitch glides up by a little more than an octave, from 340 to 720 Hz.
    bloop.hzEnd = 720.0;
    bloop.ratio = 1.0;
    bloop.index = 1.1;
    bloop.indexEnd = 0.15;
    bloop.indexDecay = 0.05;
    bloop.env = Env(0.004, 0.08, 0.1, 0.03);
    Fm(s, 0.0, bloop, 0.0, 1.0, 0.2);
    Fm(s, 0.03, Bell(1440.0, 3.5, 0.5, 0.04, 0.06), 0.15, 0.2, 0.3);
    return s.Finish();
}

Stereo MakeDrop() {  // a cushioned wooden thud: the heap settles on its cell
    Scene s(0.65, 0.35);
    FmVoice thud;
    thud.hz = 175.0;
    thud.hzEnd = 82.0;
    thud.ratio = 1.0;
    thud.index = 0.7;
    thud.indexDecay = 0.03;
    thud.env = Env(0.002, 0.09, 0.14, 0.04);
    Fm(s, 0.0, thud, 0.0, 1.0, 0.12);
    FmVoice wood;
    wood.hz = 430.0;
    wood.ratio = 2.76;
    wood.index = 0.8;
    wood.indexDecay = 0.015;
    wood.env = Env(0.001, 0.035, 0.06, 0.02);
    Fm(s, 0.0, wood, 0.0, 0.35, 0.15);
    // Built by hand because Band cannot set the shape.
    NoiseVoice tap;
    tap.shape = NoiseShape::Low;
    tap.hz = 1100.0;
    tap.q = 0.8;
    tap.env = Env(0.001, 0.01, 0.03, 0.01);
    tap.seed = 23;
    Burst(s, 0.0, tap, 0.0, 0.9, 0.1);
    return s.Finish();
}

Stereo MakeSelectorAppear() {  // air sweeping up as new heaps slide in, two small pings
    Scene s(1.1, 0.45);
    // With a sustain of 1.0 the decay time has no effect: the air rises for 0.18 s and then stays
    // at full level until its release.
    NoiseVoice air = Band(450.0, 1.4, Env(0.18, 1.0, 0.22, 0.06, 1.0), 7);
    air.hzEnd = 2300.0;
    // Burst would place the noise at one fixed pan, so the voice is filled directly and PlaceSweep
    // moves it from left to right.
    AddNoise(s.Voice(air.env.TailSeconds()), air, 1.0);
    s.PlaceSweep(0.0, -0.35, 0.35, 1.0, 0.3);
    // The pings are C6 and G6, a fifth apart, on opposite sides; the first enters at 0.22 s, the
    // hold time of the sweep.
    Fm(s, 0.22, Bell(MidiHz(84), 3.5, 0.8, 0.06, 0.18), -0.25, 0.18, 0.4);
    Fm(s, 0.29, Bell(MidiHz(91), 3.5, 0.8, 0.06, 0.18), 0.25, 0.15, 0.4);
    return s.Finish();
}

Stereo MakeIceCrack() {
    // A crisp, soft crack: a short band-limited snap and a little crunch, then glassy tinkles
    // scattered across the field. Nothing above about 9 kHz.
    Scene s(1.2, 0.45);
    Burst(s, 0.0, Band(2400.0, 0.9, Env(0.0008, 0.012, 0.025, 0.01), 37, 7000.0), 0.0, 0.8, 0.2);
    Burst(s, 0.004, Band(850.0, 1.2, Env(0.001, 0.03, 0.05, 0.02), 38, 5000.0), 0.0, 0.6, 0.15);
    // A constant seed, so the scatter is part of the design and not a new draw at each render.
    Noise pick(41);
    const double notes[6] = {84, 88, 86, 91, 89, 93};
    for (int i = 0; i < 6; ++i) {
        // The jitter stays below the 0.045 s step, so the shards keep their order; the last one
        // starts between 0.24 and 0.26 s.
        const double at = 0.015 + 0.045 * i + pick.Uniform(0.0, 0.02);
        FmVoice shard = Bell(MidiHz(notes[i]), 1.41, 0.7, 0.05, 0.12);
        // Each shard is 15% weaker than the one before: the gain falls from 0.32 to about 0.14 at
        // the sixth.
        Fm(s, at, shard, pick.Uniform(-0.5, 0.5), 0.32 * std::pow(0.85, i), 0.4);
    }
    return s.Finish();
}

Stereo MakeWoodKnock() {
    // A board takes a hit: a knock of a few wooden modes with a short crack, and a smaller
    // splinter right after.
    Scene s(0.9, 0.38);
    const double modes[4] = {210, 470, 830, 1290};
    const double decays[4] = {0.09, 0.06, 0.04, 0.025};
    const double gains[4] = {1.0, 0.6, 0.4, 0.25};
    for (int hit = 0; hit < 2; ++hit) {
        // The second hit comes 70 ms later, 12% higher and at 45% of the level, so the lowest mode
        // moves from 210 to about 235 Hz and reads as a smaller piece of wood.
        const double at = hit * 0.07, scale = hit ? 1.12 : 1.0, level = hit ? 0.45 : 1.0;
        for (int m = 0; m < 4; ++m) {
            FmVoice mode;
            mode.hz = modes[m] * scale;
            // An index of 0 switches the modulation off, so the wood's character comes from the
            // four unrelated frequencies and from the higher ones dying sooner.
            mode.index = 0.0;
            mode.env = Env(0.001, decays[m], decays[m] * 2.0, decays[m] * 0.5);
            Fm(s, at, mode, hit ? 0.15 : -0.05, gains[m] * level, 0.15);
        }
        // The seed is 53 for the first hit and 54 for the second, so the two cracks do not share
        // the same noise.
        Burst(s, at, Band(1700.0, 1.5, Env(0.0008, 0.012, 0.02, 0.008), 53u + hit), 0.0,
              0.7 * level, 0.15);
    }
    return s.Finish();
}

Stereo MakeUnlock() {  // a cell opens: a bright rising arpeggio over a soft swell
    Scene s(2.0, 0.55);
    // C6, E6, G6 and C7, started 70 ms apart and panned from -0.3 to 0.3 in equal steps.
    const double notes[4] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i)
        Fm(s, 0.07 * i, Bell(MidiHz(notes[i]), 3.5, 1.2, 0.25, 0.45), -0.3 + 0.2 * i, 0.5, 0.4);
    FmVoice swell;
    swell.hz = MidiHz(72);
    swell.ratio = 1.0;
    swell.index = 0.5;
    swell.indexEnd = 0.3;
    swell.env = Env(0.18, 1.0, 0.55, 0.25, 0.6);
    Fm(s, 0.0, swell, 0.0, 0.35, 0.5);
    return s.Finish();
}

Stereo MakeFanfare() {
    // The win: soft brass climbing C-E-G, the chord ringing with bells over a low C and a
    // timpani stroke, spread across the field.
    Scene s(3.4, 0.6);
    auto brass = [](double note, double hold) {
        FmVoice v;
        v.hz = MidiHz(note);
        v.ratio = 1.0;
        v.index = 2.4;
        v.indexEnd = 1.3;
        v.indexDecay = 0.15;
        v.feedback = 0.3;
        v.env = Env(0.03, 0.6, hold, 0.18, 0.7);
        return v;
    };
    const double climb[3] = {72, 76, 79};
    // Each note holds for 0.11 s of the 0.14 s step, and its 0.18 s release runs on under the next
    // note.
    for (int i = 0; i < 3; ++i) Fm(s, 0.14 * i, brass(climb[i], 0.11), -0.2 + 0.2 * i, 0.5, 0.3);
    const double chord[4] = {72, 76, 79, 84};
    // The chord enters at 0.42 s, which is three climbing steps of 0.14 s, so the beat carries on.
    // The brass spreads from left to right while the bells, an octave higher and 30 ms apart, run
    // from right to left. The low C, the timpani and its skin noise share the 0.42 s start; move
    // them together.
    for (int i = 0; i < 4; ++i) {
        Fm(s, 0.42, brass(chord[i], 1.0), -0.45 + 0.3 * i, 0.38, 0.35);
        Fm(s, 0.42 + 0.03 * i, Bell(MidiHz(chord[i] + 12), 3.5, 1.0, 0.4, 0.7), 0.45 - 0.3 * i,
           0.22, 0.45);
    }
    FmVoice low;
    low.hz = MidiHz(48);
    low.ratio = 1.0;
    low.index = 0.8;
    low.indexEnd = 0.3;
    low.env = Env(0.01, 0.8, 1.1, 0.3, 0.4);
    Fm(s, 0.42, low, 0.0, 0.45, 0.2);
    FmVoice timpani;
    timpani.hz = 98.0;
    timpani.hzEnd = 90.0;
    timpani.ratio = 1.5;
    timpani.index = 0.4;
    timpani.env = Env(0.003, 0.35, 0.5, 0.2);
    Fm(s, 0.42, timpani, 0.0, 0.5, 0.3);
    NoiseVoice skin;
    skin.shape = NoiseShape::Low;
    skin.hz = 260.0;
    skin.env = Env(0.002, 0.08, 0.1, 0.05);
    skin.seed = 61;
    Burst(s, 0.42, skin, 0.0, 0.6, 0.3);
    return s.Finish();
}

Stereo MakeConfetti() {  // party-popper cracks and sparkles scattered left and right
    Scene s(1.9, 0.5);
    Noise pick(67);
    for (int i = 0; i < 5; ++i) {
        // The cracks start at least 60 ms apart, since the jitter takes at most 30 ms from the 90
        // ms step.
        const double at = 0.02 + 0.09 * i + pick.Uniform(0.0, 0.03);
        Burst(s, at,
              Band(pick.Uniform(1200.0, 2200.0), 1.1, Env(0.0008, 0.015, 0.03, 0.01),
                   70u + static_cast<std::uint32_t>(i), 8000.0),
              pick.Uniform(-0.7, 0.7), 0.9, 0.3);
    }
    for (int i = 0; i < 10; ++i) {
        const double at = 0.08 + 0.08 * i + pick.Uniform(0.0, 0.04);
        // The pitch is drawn between whole MIDI notes too, so the sparkles follow no scale.
        Fm(s, at, Bell(MidiHz(pick.Uniform(91.0, 100.0)), 2.0, 0.5, 0.05, 0.09),
           pick.Uniform(-0.7, 0.7), 0.3, 0.4);
    }
    return s.Finish();
}

Stereo MakeBoom() {  // the revive bomb lands: a deep, rounded boom, no harsh crackle
    Scene s(2.4, 0.6);
    NoiseVoice blast;
    blast.shape = NoiseShape::Low;
    blast.hz = 900.0;
    blast.hzEnd = 110.0;
    blast.q = 0.8;
    blast.env = Env(0.004, 0.3, 0.6, 0.25);
    blast.seed = 89;
    // A gain above 1 is fine here: Matched rescales the finished effect, so the gains inside a
    // generator set only the balance between its layers.
    Burst(s, 0.0, blast, 0.0, 1.4, 0.3);
    FmVoice thump;
    thump.hz = 85.0;
    thump.hzEnd = 36.0;
    thump.ratio = 1.0;
    thump.index = 0.4;
    thump.env = Env(0.002, 0.18, 0.5, 0.15);
    Fm(s, 0.0, thump, 0.0, 1.0, 0.2);
    Burst(s, 0.01, Band(2200.0, 1.0, Env(0.001, 0.02, 0.04, 0.015), 90, 7000.0), 0.0, 0.3, 0.3);
    return s.Finish();
}

Stereo MakeFly() {  // the bomb flies in: a falling whoosh crossing from left to right
    Scene s(1.2, 0.45);
    // As in MakeSelectorAppear, the sustain of 1.0 keeps the air at full level after its 0.3 s
    // rise, and the sweep has to be placed with PlaceSweep.
    NoiseVoice air = Band(2400.0, 1.4, Env(0.3, 1.0, 0.38, 0.07, 1.0), 13);
    air.hzEnd = 380.0;
    AddNoise(s.Voice(air.env.TailSeconds()), air, 1.0);
    s.PlaceSweep(0.0, -0.7, 0.7, 1.0, 0.3);
    return s.Finish();
}

// C major pentatonic from E5 up: the clear bells climb as a run clears.
constexpr double kDismissNotes[GameSounds::kSeriesLength] = {76, 79, 81, 84, 86,
                                                             88, 91, 93, 96, 98};
// The arrivals climb the same scale from C5, a wooden pop per tile.
constexpr double kAccNotes[GameSounds::kSeriesLength] = {72, 74, 76, 79, 81, 84, 86, 88, 91, 93};

Stereo MakeDismiss(double note) {
    Scene s(1.4, 0.5);
    // Bell scales only the first modulator by key tracking; the second one, set below, has the
    // same depth for every note of the series.
    FmVoice bell = Bell(MidiHz(note), 3.5, 1.3, 0.12, 0.35);
    bell.ratio2 = 1.0;
    bell.index2 = 0.5;
    bell.index2Decay = 0.3;
    Fm(s, 0.0, bell, 0.0, 1.0, 0.3);
    FmVoice under;
    // A quiet tone an octave below gives the bell some body: note 76 is supported by 64.
    under.hz = MidiHz(note - 12);
    under.ratio = 1.0;
    under.index = 0.2;
    under.env = Env(0.003, 0.2, 0.25, 0.12);
    Fm(s, 0.0, under, 0.0, 0.25, 0.25);
    return s.Finish();
}

Stereo MakeArrival(double note) {
    Scene s(0.55, 0.35);
    FmVoice pop;
    pop.hz = MidiHz(note);
    pop.ratio = 4.0;
    // Bell is not used here, so the key tracking has to be applied by hand.
    pop.index = 1.6 * KeyTracking(pop.hz);
    pop.indexDecay = 0.008;
    pop.env = Env(0.001, 0.06, 0.09, 0.03);
    Fm(s, 0.0, pop, 0.0, 1.0, 0.12);
    FmVoice body;
    body.hz = MidiHz(note - 12);
    body.ratio = 1.0;
    body.index = 0.3;
    body.indexDecay = 0.02;
    body.env = Env(0.001, 0.04, 0.06, 0.02);
    Fm(s, 0.0, body, 0.0, 0.35, 0.1);
    return s.Finish();
}

// ---- 3. Keys ----

struct Entry {
    // For an effect, seconds must equal the length its generator gives its Scene. LengthSeconds
    // answers from this field without rendering, and the clips for a silent device have no other
    // source for their length.
    std::string key;
    double seconds;  // the length the generator makes, known up front
    std::function<Stereo()> make;
};

// Every effect scaled to the effects' loudness. Twice: the meter's gates can take in a quiet
// block or two more once the sound is louder.
Stereo Matched(Stereo s) {
    for (int pass = 0; pass < 2; ++pass) {
        const double lufs = KWeightedLoudness(s.L(), s.R(), s.Frames());
        // A reading this low means there is nothing to measure. Scaling it to the target would ask
        // for an enormous gain, so silence is left as it is. Otherwise the difference in dB
        // becomes the gain: a sound 6 dB below the target is about doubled.
        if (lufs > -150.0) s.Scale(DbToGain(GameSounds::kEffectLoudness - lufs));
    }
    return s;
}

// Built once, on the first call, and never changed afterwards, so pointers and references into it
// stay valid. Building it composes both music pieces to learn their lengths but renders no audio.
const std::vector<Entry>& Table() {
    static const std::vector<Entry> table = [] {
        std::vector<Entry> t;
        // Music bypasses Matched because each piece already carries its own master gain. The
        // stored function captures the track by value; only this helper refers to the local
        // vector.
        auto music = [&t](std::string_view key, MusicTrack track) {
            t.push_back({std::string(key), GameMusic::LengthSeconds(track), [track] {
                             return GameMusic::Render(track, 0, GameMusic::LengthFrames(track));
                         }});
        };
        music(GameSounds::kBgm, MusicTrack::Home);
        music(GameSounds::kBgmLevel, MusicTrack::Level);
        auto effect = [&t](std::string_view key, double seconds, std::function<Stereo()> make) {
            // The loudness matching is wrapped around the generator here, so an effect added
            // through this helper cannot miss it.
            t.push_back(
                {std::string(key), seconds, [make = std::move(make)] { return Matched(make()); }});
        };
        effect(GameSounds::kBtn, 0.45, MakeClick);
        effect(GameSounds::kSelectorAppear, 1.1, MakeSelectorAppear);
        effect(GameSounds::kFrozenBroken, 1.2, MakeIceCrack);
        effect(GameSounds::kDropHeap, 0.65, MakeDrop);
        effect(GameSounds::kBoardBroken, 0.9, MakeWoodKnock);
        effect(GameSounds::kUnlockNewGrid, 2.0, MakeUnlock);
        effect(GameSounds::kSelectHeap, 0.6, MakeSelect);
        effect(GameSounds::kWin, 3.4, MakeFanfare);
        effect(GameSounds::kCaidai, 1.9, MakeConfetti);
        effect(GameSounds::kBoom, 2.4, MakeBoom);
        effect(GameSounds::kBoomFly, 1.2, MakeFly);
        for (int i = 0; i < GameSounds::kSeriesLength; ++i) {
            // Copied into a local so that each stored function keeps its own note after the loop
            // has moved on.
            const double note = kDismissNotes[i];
            effect(GameSounds::DismissKey(i), 1.4, [note] { return MakeDismiss(note); });
        }
        for (int i = 0; i < GameSounds::kSeriesLength; ++i) {
            const double note = kAccNotes[i];
            effect(GameSounds::AccKey(i), 0.55, [note] { return MakeArrival(note); });
        }
        return t;
    }();
    return table;
}

// A linear search by exact key; null for an unknown key, which the callers below turn into their
// own empty result.
const Entry* Find(std::string_view key) {
    for (const Entry& e : Table()) {
        if (e.key == key) return &e;
    }
    return nullptr;
}

}  // namespace

// Lengths are counted at the synthesizer's rate, while PCM clips and WAV data are labelled with
// the other two. If they differed, sounds would play at the wrong speed and pitch.
static_assert(GameSounds::kSampleRate == synth::kSampleRate, "one sample rate");
static_assert(PcmFrames::kPcmRate == synth::kSampleRate, "one sample rate");

// The index is not checked: one outside 0 to kSeriesLength - 1 still gives a name, but the table
// has no entry for it.
std::string GameSounds::DismissKey(int index) {
    return "Assets/Audio/dismiss_" + std::to_string(index) + ".wav";
}

std::string GameSounds::AccKey(int index) {
    return "Assets/Audio/acc_" + std::to_string(index) + ".wav";
}

// Lists the keys in table order, music first; copied once and then shared by reference.
const std::vector<std::string>& GameSounds::Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const Entry& e : Table()) k.push_back(e.key);
        return k;
    }();
    return keys;
}

bool GameSounds::Has(std::string_view key) {
    return Find(key) != nullptr;
}

// Compares with the two music keys directly, so a further track added to Table has to be added
// here as well.
bool GameSounds::IsMusic(std::string_view key) {
    return key == kBgm || key == kBgmLevel;
}

double GameSounds::LengthSeconds(std::string_view key) {
    const Entry* e = Find(key);
    // Goes through whole frames, so the answer is the length of the audio as counted in frames and
    // not the raw figure from the table; an unknown key gives 0.
    return e ? static_cast<double>(SecondsToFrames(e->seconds)) / kRate : 0.0;
}

// Synthesizes anew on each call and keeps nothing; for a music key that is the whole track. An
// unknown key gives a result with no frames.
Stereo GameSounds::Render(std::string_view key) {
    const Entry* e = Find(key);
    return e ? e->make() : Stereo(0);
}

std::shared_ptr<PcmFrames> GameSounds::Pcm(std::string_view key) {
    // Checked first so that an unknown key gives null and not a clip without samples.
    if (!Has(key)) return nullptr;
    auto frames = std::make_shared<PcmFrames>();
    frames->channels = 2;
    frames->samples = Render(key).ToPcm16();
    return frames;
}

std::vector<std::uint8_t> GameSounds::Wav(std::string_view key) {
    std::shared_ptr<PcmFrames> frames = Pcm(key);
    // An unknown key gives no bytes at all, not even a WAV header.
    if (frames == nullptr) return {};
    return WriteWav(frames->samples, kSampleRate, 2);
}

void RegisterGameSounds(AssetLoader& loader, AudioDevice& device,
                        const std::filesystem::path& cacheDir) {
    // The device is asked once, here; the choice holds for every clip these registrations load
    // later. This branch returns before a SoundBank is made, so the cache directory goes unused.
    if (device.IsSilent()) {
        // Nothing is heard: clips that know their name and length are all anyone needs.
        for (const std::string& key : GameSounds::Keys()) {
            loader.Register(key, [](const std::string& k) {
                return LoadedAsset::Of(
                    std::make_shared<const AudioClip>(k, GameSounds::LengthSeconds(k)));
            });
        }
        return;
    }
    // One bank serves all the keys. Each registered function holds a share of it, so it lives for
    // as long as any of them does.
    auto bank = std::make_shared<SoundBank>(cacheDir);
    for (const std::string& key : GameSounds::Keys()) {
        loader.Register(key, [bank](const std::string& k) {
            // Made as an AudioClip, the type every player asks for.
            std::shared_ptr<const AudioClip> clip = bank->Clip(k);
            return LoadedAsset::Of(std::move(clip));
        });
    }
}

}  // namespace hex
