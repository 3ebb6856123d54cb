#include "services/sound/GameSounds.h"

#include <functional>

#include "engine/assets/AssetLoader.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/Synth.h"
#include "engine/audio/Wav.h"

namespace hex {

// Contents:
//   1. The effects, one generator each.
//   2. The looping tune.
//   3. The key table and the loader registration.

namespace {

using namespace synth;

// ---- 1. Effects ----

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

// ---- 2. The tune ----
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

// ---- 3. Keys ----

// C major pentatonic from E5 up: the clear chimes climb as a run clears.
constexpr double kDismissNotes[GameSounds::kSeriesLength] = {76, 79, 81, 84, 86,
                                                             88, 91, 93, 96, 98};

struct Entry {
    std::string key;
    std::function<std::vector<std::int16_t>()> make;
};

const std::vector<Entry>& Table() {
    static const std::vector<Entry> table = [] {
        std::vector<Entry> t;
        t.push_back({std::string(GameSounds::kBgm), MakeTune});
        t.push_back({std::string(GameSounds::kBtn), MakeClick});
        t.push_back({std::string(GameSounds::kSelectorAppear),
                     [] { return MakeWhoosh(500, 3200, 0.35, 7); }});
        t.push_back({std::string(GameSounds::kFrozenBroken), MakeIceCrack});
        t.push_back({std::string(GameSounds::kDropHeap), MakeDropThud});
        t.push_back({std::string(GameSounds::kBoardBroken), MakeWoodKnock});
        t.push_back({std::string(GameSounds::kUnlockNewGrid), [] {
                         return MakeArpeggio({84, 88, 91, 96}, 0.07, 0.6, 0.7);
                     }});
        t.push_back(
            {std::string(GameSounds::kSelectHeap), [] { return MakePop(330, 900, 0.11, 0.75); }});
        t.push_back({std::string(GameSounds::kWin), MakeFanfare});
        t.push_back({std::string(GameSounds::kCaidai), MakeConfetti});
        t.push_back({std::string(GameSounds::kBoom), MakeBoom});
        t.push_back(
            {std::string(GameSounds::kBoomFly), [] { return MakeWhoosh(2600, 300, 0.6, 13); }});
        for (int i = 0; i < GameSounds::kSeriesLength; ++i) {
            const double note = kDismissNotes[i];
            t.push_back({GameSounds::DismissKey(i), [note] {
                             Track track(0.42, false);
                             AddChime(track, 0.0, note, 1.0, 0.16, 0.42);
                             return track.Finish(0.6);
                         }});
        }
        for (int i = 0; i < GameSounds::kSeriesLength; ++i) {
            const double f = 420.0 * std::pow(2.0, i / 6.0);  // two semitones per step
            t.push_back(
                {GameSounds::AccKey(i), [f] { return MakePop(f * 0.8, f * 1.5, 0.08, 0.6); }});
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

static_assert(GameSounds::kSampleRate == synth::kSampleRate, "one sample rate");

std::string GameSounds::DismissKey(int index) {
    return "Assets/Audio/dismiss_" + std::to_string(index) + ".wav";
}

std::string GameSounds::AccKey(int index) {
    return "Assets/Audio/acc_" + std::to_string(index) + ".wav";
}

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

std::vector<std::int16_t> GameSounds::Samples(std::string_view key) {
    const Entry* e = Find(key);
    return e ? e->make() : std::vector<std::int16_t>{};
}

std::vector<std::uint8_t> GameSounds::Wav(std::string_view key) {
    const Entry* e = Find(key);
    if (e == nullptr) return {};
    const std::vector<std::int16_t> samples = e->make();
    return WriteWav(samples, kSampleRate);
}

void RegisterGameSounds(AssetLoader& loader, AudioDevice& device) {
    for (const std::string& key : GameSounds::Keys()) {
        loader.Register(key, [&device](const std::string& k) {
            const std::vector<std::uint8_t> wav = GameSounds::Wav(k);
            std::shared_ptr<const AudioClip> clip = device.LoadClip(k, wav);
            return LoadedAsset::Of(std::move(clip));
        });
    }
}

}  // namespace hex
