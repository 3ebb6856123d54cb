#include "services/sound/GameMusic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace hex {

// Contents:
//   1. Notes and instruments.
//   2. The composer: chords, melody from a motif, accompaniment, the two pieces.
//   3. Rendering a window of the loop.

namespace {

using namespace synth;

// Bump when the rendering of notes changes in a way the note list does not show: cached
// renders keyed by the fingerprint are then made again.
constexpr std::uint64_t kRenderVersion = 7;

// ---- 1. Notes and instruments ----

enum class Inst : std::uint8_t { Pad, Bass, Keys, Bell, Pluck, Marimba, Flute, Kick, Shaker, Rim };

struct Note {
    double start;   // seconds into the track
    double length;  // seconds held
    Inst inst;
    double midi;
    double vel;  // 0..1
    double pan;
};

struct Piece {
    double seconds = 0.0;
    double gain = 1.0;  // the master gain that puts the track at its mix level
    double room = 0.72;
    std::vector<Note> notes;
};

const Wavetable& PadTable() {
    static const Wavetable table = [] {
        std::array<double, 12> h{};
        for (std::size_t i = 0; i < h.size(); ++i)
            h[i] = std::pow(static_cast<double>(i + 1), -1.7) * (i % 2 == 0 ? 1.0 : 0.6);
        return Wavetable(h);
    }();
    return table;
}

struct Voicing {
    double gain;  // of the instrument in the mix
    double send;  // into the room
};

Voicing VoicingOf(Inst inst) {
    switch (inst) {
        case Inst::Pad:
            return {0.10, 0.55};
        case Inst::Bass:
            return {0.42, 0.05};
        case Inst::Keys:
            return {0.26, 0.35};
        case Inst::Bell:
            return {0.13, 0.5};
        case Inst::Pluck:
            return {0.12, 0.4};
        case Inst::Marimba:
            return {0.24, 0.3};
        case Inst::Flute:
            return {0.16, 0.45};
        case Inst::Kick:
            return {0.5, 0.04};
        case Inst::Shaker:
            return {0.05, 0.15};
        case Inst::Rim:
            return {0.09, 0.25};
    }
    return {0.1, 0.2};
}

// The envelope and length of a note's sound.
Envelope EnvelopeOf(const Note& n) {
    Envelope e;
    e.hold = n.length;
    switch (n.inst) {
        case Inst::Pad:
            e = {0.7, 2.5, 0.75, n.length, 0.7};
            break;
        case Inst::Bass:
            e = {0.006, 0.5, 0.35, n.length, 0.09};
            break;
        case Inst::Keys:
            e = {0.003, 0.9, 0.2, n.length, 0.3};
            break;
        case Inst::Bell:
            e = {0.002, 0.8, 0.0, n.length, 0.5};
            break;
        case Inst::Pluck:
            e = {0.002, 0.2, 0.0, n.length, 0.1};
            break;
        case Inst::Marimba:
            e = {0.001, 0.25, 0.0, n.length, 0.12};
            break;
        case Inst::Flute:
            e = {0.07, 1.2, 0.8, n.length, 0.14};
            break;
        case Inst::Kick:
            e = {0.001, 0.12, 0.0, 0.2, 0.04};
            break;
        case Inst::Shaker:
            e = {0.002, 0.03, 0.0, 0.05, 0.02};
            break;
        case Inst::Rim:
            e = {0.0008, 0.018, 0.0, 0.04, 0.015};
            break;
    }
    return e;
}

// Whether a part of the note can be rendered without rendering what comes before it.
bool Seekable(Inst inst) {
    return inst == Inst::Pad;
}

// The note's sound from its frame `first` on, mono, at unit gain (`first` is 0 unless the
// instrument is seekable).
void RenderNote(const Note& n, std::span<float> out, std::uint32_t seed, std::size_t first) {
    const double hz = MidiHz(n.midi);
    FmVoice v;
    v.hz = hz;
    v.env = EnvelopeOf(n);
    switch (n.inst) {
        case Inst::Pad: {
            // Two copies a few cents apart: a slow beating that keeps the chord alive.
            AddWave(out, PadTable(), hz, -5.0, v.env, 0.5, first);
            AddWave(out, PadTable(), hz, 5.0, v.env, 0.5, first);
            return;
        }
        case Inst::Bass:
            v.ratio = 1.0;
            v.index = 1.3;
            v.indexEnd = 0.35;
            v.indexDecay = 0.12;
            break;
        case Inst::Keys:  // an electric piano: a warm body and a short metallic tine
            v.ratio = 1.0;
            v.index = 1.7;
            v.indexEnd = 0.15;
            v.indexDecay = 0.4;
            v.ratio2 = 14.0;
            v.index2 = 0.3;
            v.index2Decay = 0.015;
            break;
        case Inst::Bell:
            v.ratio = 3.5;
            v.index = 1.3;
            v.indexEnd = 0.1;
            v.indexDecay = 0.3;
            break;
        case Inst::Pluck:
            v.ratio = 2.0;
            v.index = 2.0;
            v.indexDecay = 0.05;
            break;
        case Inst::Marimba:
            v.ratio = 4.0;
            v.index = 1.6;
            v.indexDecay = 0.012;
            v.ratio2 = 1.0;
            v.index2 = 0.4;
            v.index2Decay = 0.08;
            break;
        case Inst::Flute: {
            v.ratio = 1.0;
            v.index = 0.45;
            v.indexEnd = 0.3;
            v.indexDecay = 0.1;
            v.vibratoHz = 5.0;
            v.vibratoDepth = 0.12;
            NoiseVoice breath;
            breath.hz = hz * 2.0;
            breath.q = 3.0;
            breath.env = v.env;
            breath.seed = seed;
            AddNoise(out, breath, 0.12);
            break;
        }
        case Inst::Kick:
            v.hz = 105.0;
            v.hzEnd = 44.0;
            v.ratio = 1.0;
            v.index = 0.3;
            v.indexDecay = 0.02;
            break;
        case Inst::Shaker: {
            NoiseVoice shake;
            shake.hz = 6500.0;
            shake.q = 1.1;
            shake.ceilingHz = 11000.0;
            shake.env = v.env;
            shake.seed = seed;
            AddNoise(out, shake, 1.0);
            return;
        }
        case Inst::Rim: {
            NoiseVoice click;
            click.hz = 1900.0;
            click.q = 2.5;
            click.env = v.env;
            click.seed = seed;
            AddNoise(out, click, 1.0);
            v.hz = 820.0;
            v.ratio = 1.6;
            v.index = 0.6;
            v.indexDecay = 0.01;
            AddFm(out, v, 0.5);
            return;
        }
    }
    const double tracking = KeyTracking(v.hz);
    v.index *= tracking;
    v.indexEnd *= tracking;
    v.index2 *= tracking;
    AddFm(out, v, 1.0);
}

double TailOf(const Note& n) {
    return EnvelopeOf(n).TailSeconds();
}

// ---- 2. The composer ----

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kPentatonic[5] = {0, 2, 4, 7, 9};

// The pitch of scale degree `d` (any integer, 7 per octave) above `tonic`.
int Degree(int tonic, int d) {
    const int octave = d >= 0 ? d / 7 : (d - 6) / 7;
    return tonic + 12 * octave + kMajor[d - 7 * octave];
}

// A chord: the degree of its root in the key and whether it carries its seventh.
struct Chord {
    int root;
    bool seventh = false;
};

std::vector<int> ChordTones(int tonic, Chord c) {
    std::vector<int> tones = {Degree(tonic, c.root), Degree(tonic, c.root + 2),
                              Degree(tonic, c.root + 4)};
    if (c.seventh) tones.push_back(Degree(tonic, c.root + 6));
    return tones;
}

bool InSet(int pitch, const std::vector<int>& pitchClasses) {
    const int pc = ((pitch % 12) + 12) % 12;
    return std::find(pitchClasses.begin(), pitchClasses.end(), pc) != pitchClasses.end();
}

// The pitch nearest to `target` whose class is in `classes` (ties go up).
int Nearest(double target, const std::vector<int>& classes) {
    const int base = static_cast<int>(std::floor(target));
    for (int d = 0; d < 12; ++d) {
        if (InSet(base + d, classes) && (d == 0 || !InSet(base - d, classes))) return base + d;
        if (InSet(base - d, classes)) return base - d;
    }
    return base;
}

std::vector<int> ClassesOf(const std::vector<int>& pitches) {
    std::vector<int> classes;
    for (int p : pitches) classes.push_back(((p % 12) + 12) % 12);
    return classes;
}

// Two bars of onsets in eighth notes: {slot, length in eighths}.
struct Hit {
    int slot, eighths;
};
using Rhythm = std::vector<Hit>;

const std::vector<Rhythm>& Rhythms() {
    static const std::vector<Rhythm> rhythms = {
        {{0, 2}, {2, 1}, {3, 1}, {4, 3}, {8, 2}, {10, 2}, {12, 4}},
        {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 2}, {8, 3}, {11, 1}, {12, 4}},
        {{0, 3}, {3, 1}, {4, 2}, {6, 2}, {8, 2}, {10, 1}, {11, 1}, {12, 4}},
        {{2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 2}, {14, 2}},
        {{0, 4}, {4, 2}, {6, 2}, {8, 6}, {14, 2}},
        {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}},
    };
    return rhythms;
}

// A section: a progression (one chord per bar) and how it is dressed.
struct Section {
    std::vector<Chord> chords;
    int melody = 0;           // 0: none; else which motif (1, 2) plays
    int variation = 0;        // how the motif is varied this time
    Inst lead = Inst::Keys;   // what carries the melody
    bool doubleBell = false;  // the melody doubled an octave up on bells
    bool arpeggio = false;
    bool drums = false;
    bool shaker = false;
    bool pad = true;
    double energy = 1.0;  // scales the accompaniment
};

struct Style {
    int tonic;  // MIDI pitch of the key's tonic for the melody's octave
    double bpm;
    int melodyLow, melodyHigh;
    bool busyBass;  // a bouncing bass line instead of long roots
    std::uint32_t seed;
};

class Composer {
public:
    explicit Composer(const Style& style) : mStyle(style), mPick(style.seed) {
        mBeat = 60.0 / style.bpm;
        mBar = 4.0 * mBeat;
        // Two motifs: a rhythm and a contour of steps each, drawn once.
        for (Motif& m : mMotifs) {
            m.rhythm = mPick.Below(static_cast<int>(Rhythms().size()));
            double at = 0.0;
            for (std::size_t i = 0; i < Rhythms()[static_cast<std::size_t>(m.rhythm)].size(); ++i) {
                at += mPick.Uniform(-2.2, 2.4);
                at = std::clamp(at, -5.0, 6.0);
                m.contour.push_back(at);
            }
        }
    }

    void Add(const Section& s) {
        const double t0 = mBars * mBar;
        const int bars = static_cast<int>(s.chords.size());
        for (int b = 0; b < bars; ++b) Accompany(s, b, t0 + b * mBar);
        if (s.melody > 0) Melody(s, t0);
        mBars += bars;
    }

    Piece Finish(double gain, double room) {
        Piece p;
        p.seconds = mBars * mBar;
        p.gain = gain;
        p.room = room;
        p.notes = std::move(mNotes);
        return p;
    }

private:
    struct Motif {
        int rhythm = 0;
        std::vector<double> contour;  // scale steps around the melody's centre
    };

    void Push(double start, double length, Inst inst, double midi, double vel, double pan) {
        // A touch of human timing on everything but the drums' downbeats.
        const double jitter = inst == Inst::Kick ? 0.0 : mPick.Uniform(-0.006, 0.006);
        mNotes.push_back({std::max(0.0, start + jitter), length, inst, midi,
                          std::clamp(vel * mPick.Uniform(0.9, 1.05), 0.0, 1.0), pan});
    }

    void Accompany(const Section& s, int bar, double t) {
        const Chord chord = s.chords[static_cast<std::size_t>(bar)];
        const int tonic = mStyle.tonic;
        // Pad: the chord voiced around middle C, held for the bar and a little over.
        if (s.pad) {
            std::vector<int> tones = ChordTones(tonic - 12, chord);
            const double pans[4] = {-0.35, 0.1, 0.35, -0.1};
            for (std::size_t i = 0; i < tones.size(); ++i) {
                int p = tones[i];
                while (p < 52) p += 12;
                while (p > 70) p -= 12;
                Push(t, mBar * 1.02, Inst::Pad, p, 0.8 * s.energy, pans[i % 4]);
            }
        }
        // Bass: the root low; a busy line bounces over root, octave and fifth.
        const int root = Degree(tonic - 24, chord.root);
        const int bass = root < 36 ? root + 12 : root;
        if (mStyle.busyBass) {
            const double at[4] = {0.0, 1.5, 2.0, 3.5};
            const int to[4] = {0, 12, 7, 0};
            const double len[4] = {1.2, 0.45, 1.2, 0.45};
            for (int i = 0; i < 4; ++i)
                Push(t + at[i] * mBeat, len[i] * mBeat, Inst::Bass, bass + to[i],
                     (i == 0 ? 0.95 : 0.75) * s.energy, 0.0);
        } else {
            Push(t, 1.8 * mBeat, Inst::Bass, bass, 0.85 * s.energy, 0.0);
            Push(t + 2.0 * mBeat, 1.8 * mBeat, Inst::Bass, bass + 7, 0.7 * s.energy, 0.0);
        }
        // Arpeggio: the chord's tones rising and falling in eighths, across the stereo field.
        if (s.arpeggio) {
            std::vector<int> tones = ChordTones(tonic, chord);
            const int order[8] = {0, 1, 2, 3, 2, 1, 2, 1};
            for (int i = 0; i < 8; ++i) {
                const int k = order[i] % static_cast<int>(tones.size() + 1);
                const int p = k < static_cast<int>(tones.size())
                                  ? tones[static_cast<std::size_t>(k)]
                                  : tones[0] + 12;
                Push(t + i * mBeat / 2, mBeat / 2, Inst::Pluck, p, (i % 2 ? 0.6 : 0.8) * s.energy,
                     i % 2 ? 0.45 : -0.45);
            }
        }
        if (s.drums) {
            Push(t, 0.2, Inst::Kick, 36, 0.9, 0.0);
            Push(t + 2.0 * mBeat, 0.2, Inst::Kick, 36, 0.8, 0.0);
            Push(t + 1.0 * mBeat, 0.04, Inst::Rim, 60, 0.7, 0.2);
            Push(t + 3.0 * mBeat, 0.04, Inst::Rim, 60, 0.75, 0.2);
        }
        if (s.shaker) {
            for (int i = 0; i < 8; ++i)
                Push(t + i * mBeat / 2, 0.05, Inst::Shaker, 60, i % 2 ? 0.9 : 0.5, -0.3);
        }
    }

    // Four two-bar phrases over the section: the motif, the motif answered (its end turned),
    // a contrasting phrase, and the motif again closing on the tonic.
    void Melody(const Section& s, double t0) {
        const Motif& motif = mMotifs[static_cast<std::size_t>(s.melody - 1)];
        const Motif& other = mMotifs[static_cast<std::size_t>(2 - s.melody)];
        const int phrases = static_cast<int>(s.chords.size()) / 2;
        const double centre = (mStyle.melodyLow + mStyle.melodyHigh) / 2.0;
        std::vector<int> pentatonic;
        for (int p : kPentatonic) pentatonic.push_back((mStyle.tonic + p) % 12);
        double last = centre;
        int repeats = 0;
        for (int ph = 0; ph < phrases; ++ph) {
            const bool contrast = ph == 2;
            const Motif& m = contrast ? other : motif;
            const Rhythm& rhythm = Rhythms()[static_cast<std::size_t>(
                (m.rhythm + (contrast ? s.variation : 0)) % static_cast<int>(Rhythms().size()))];
            const double lift = (ph == 1 ? 2.0 : 0.0) + (s.variation % 2 ? 1.0 : 0.0);
            for (std::size_t i = 0; i < rhythm.size(); ++i) {
                const Hit& h = rhythm[i];
                const int bar = ph * 2 + h.slot / 8;
                const Chord chord = s.chords[static_cast<std::size_t>(bar)];
                const bool strong = h.slot % 4 == 0;
                const bool closing = ph == phrases - 1 && i + 1 == rhythm.size();
                double step = m.contour[i % m.contour.size()] + lift;
                if (s.variation >= 2 && i % 3 == 1) step = -step * 0.6;  // the contour inverted
                double target = centre + step * 1.8;
                target = 0.6 * target + 0.4 * last;  // no leaps wider than a singer would take
                int pitch;
                const std::vector<int> classes =
                    strong ? ClassesOf(ChordTones(mStyle.tonic, chord)) : pentatonic;
                if (closing) {
                    pitch = Nearest(target, {mStyle.tonic % 12});
                } else {
                    pitch = Nearest(target, classes);
                }
                // A tone may sound twice running, not three times: the line moves on to the
                // next tone of its set, the way the contour heads (down when at the top).
                if (!closing && pitch == static_cast<int>(last) && repeats >= 1) {
                    const double next = m.contour[(i + 1) % m.contour.size()];
                    int dir = next >= m.contour[i % m.contour.size()] ? 1 : -1;
                    if (pitch + 2 > mStyle.melodyHigh) dir = -1;
                    if (pitch - 2 < mStyle.melodyLow) dir = 1;
                    for (int d = 1; d < 12; ++d) {
                        if (InSet(pitch + dir * d, classes)) {
                            pitch += dir * d;
                            break;
                        }
                    }
                }
                while (pitch < mStyle.melodyLow) pitch += 12;
                while (pitch > mStyle.melodyHigh) pitch -= 12;
                repeats = pitch == static_cast<int>(last) ? repeats + 1 : 0;
                last = pitch;
                const double start = t0 + (ph * 16 + h.slot) * mBeat / 2;
                const double length = h.eighths * mBeat / 2 * 0.92;
                const double vel = strong ? 0.9 : 0.72;
                Push(start, length, s.lead, pitch, vel, 0.08);
                if (s.doubleBell) Push(start, length, Inst::Bell, pitch + 12, vel * 0.7, -0.2);
            }
        }
    }

    Style mStyle;
    Noise mPick;
    double mBeat = 0.5, mBar = 2.0;
    int mBars = 0;
    std::array<Motif, 2> mMotifs;
    std::vector<Note> mNotes;
};

std::vector<Chord> Progression(std::initializer_list<int> roots, bool sevenths) {
    std::vector<Chord> chords;
    for (int r : roots) chords.push_back({r, sevenths && (r == 0 || r == 3 || r == 5 || r == 1)});
    return chords;
}

// The home screen: F major at 78 beats a minute, unhurried; 32 bars, about 98 seconds.
Piece ComposeHome() {
    Composer c({65, 78.0, 67, 84, false, 0x484F4D45u});
    Section intro{Progression({0, 3, 5, 4}, true)};
    intro.arpeggio = true;
    intro.energy = 0.8;
    c.Add(intro);
    Section a{Progression({0, 5, 3, 4, 0, 5, 1, 4}, true), 1, 0, Inst::Keys};
    c.Add(a);
    Section b{Progression({3, 4, 2, 5, 1, 4, 0, 0}, true), 2, 1, Inst::Bell};
    b.arpeggio = true;
    b.shaker = true;
    c.Add(b);
    Section a2{Progression({0, 5, 3, 4, 0, 5, 1, 4}, true), 1, 2, Inst::Keys};
    a2.arpeggio = true;
    a2.doubleBell = true;
    a2.shaker = true;
    c.Add(a2);
    Section outro{Progression({3, 4, 3, 4}, true)};
    outro.arpeggio = true;
    outro.energy = 0.75;
    c.Add(outro);
    return c.Finish(1.0, 0.74);
}

// A level: G major at 104 beats a minute, light and bouncing; 40 bars, about 92 seconds.
Piece ComposeLevel() {
    Composer c({67, 104.0, 69, 86, true, 0x4C45564Cu});
    Section intro{Progression({0, 4, 5, 3}, false)};
    intro.arpeggio = true;
    intro.shaker = true;
    intro.energy = 0.85;
    c.Add(intro);
    Section a{Progression({0, 4, 5, 3, 0, 4, 5, 3}, false), 1, 0, Inst::Marimba};
    a.drums = true;
    a.shaker = true;
    c.Add(a);
    Section b{Progression({5, 3, 0, 4, 5, 3, 0, 4}, true), 2, 1, Inst::Keys};
    b.drums = true;
    b.arpeggio = true;
    c.Add(b);
    Section a2{Progression({0, 4, 5, 3, 0, 4, 5, 3}, false), 1, 3, Inst::Marimba};
    a2.drums = true;
    a2.shaker = true;
    a2.doubleBell = true;
    c.Add(a2);
    Section bridge{Progression({1, 4, 2, 5, 1, 4, 3, 4}, true), 2, 2, Inst::Flute};
    bridge.arpeggio = true;
    bridge.energy = 0.8;
    c.Add(bridge);
    Section outro{Progression({0, 4, 3, 4}, false)};
    outro.arpeggio = true;
    outro.shaker = true;
    outro.energy = 0.85;
    c.Add(outro);
    return c.Finish(1.0, 0.7);
}

// Measured once on the whole track (see `hexgame --export-sounds`): the gain that puts each
// track at the music's loudness target.
constexpr double kHomeGain = 0.3162;   // -10.0 dB
constexpr double kLevelGain = 0.2689;  // -11.4 dB

const Piece& PieceOf(MusicTrack track) {
    static const Piece home = [] {
        Piece p = ComposeHome();
        p.gain = kHomeGain;
        return p;
    }();
    static const Piece level = [] {
        Piece p = ComposeLevel();
        p.gain = kLevelGain;
        return p;
    }();
    return track == MusicTrack::Home ? home : level;
}

// ---- 3. Rendering ----

constexpr double kPrerollSeconds = 5.0;  // the room's reverb has faded by 100 dB after this

}  // namespace

double GameMusic::LengthSeconds(MusicTrack track) {
    return static_cast<double>(LengthFrames(track)) / kRate;
}

std::size_t GameMusic::LengthFrames(MusicTrack track) {
    return SecondsToFrames(PieceOf(track).seconds);
}

std::uint64_t GameMusic::Fingerprint(MusicTrack track) {
    const Piece& p = PieceOf(track);
    std::uint64_t h = 1469598103934665603ull ^ kRenderVersion;
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(&p.gain, sizeof p.gain);
    mix(&p.room, sizeof p.room);
    for (const Note& n : p.notes) {
        mix(&n.start, sizeof n.start);
        mix(&n.length, sizeof n.length);
        mix(&n.inst, sizeof n.inst);
        mix(&n.midi, sizeof n.midi);
        mix(&n.vel, sizeof n.vel);
        mix(&n.pan, sizeof n.pan);
    }
    return h;
}

Stereo GameMusic::Render(MusicTrack track, std::int64_t fromFrame, std::size_t frames,
                         const std::atomic<bool>* cancel, double prerollSeconds) {
    const Piece& piece = PieceOf(track);
    const auto length = static_cast<std::int64_t>(LengthFrames(track));
    const auto preroll = static_cast<std::int64_t>(
        SecondsToFrames(prerollSeconds >= 0.0 ? prerollSeconds : kPrerollSeconds));
    // The window with the reverb's run-up before it, in the loop's time: index j holds the
    // loop's frame (first + j) modulo its length.
    const std::int64_t first = fromFrame - preroll;
    const std::size_t span = frames + static_cast<std::size_t>(preroll);
    Stereo dry(span), send(span);
    std::vector<float> voice;
    std::uint32_t seed = 1;
    for (const Note& n : piece.notes) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return Stereo(0);
        ++seed;
        const auto start = static_cast<std::int64_t>(SecondsToFrames(n.start));
        const auto tail = static_cast<std::int64_t>(SecondsToFrames(TailOf(n)));
        // Where the note lands in the window: every copy of it one loop length apart.
        const std::int64_t offset = (((start - first) % length) + length) % length;
        // A note is rendered from its start (its voices run on state) up to the last frame any
        // copy of it needs.
        // A seekable one starts at the first frame any copy needs.
        std::int64_t needed = 0, skip = tail;
        for (std::int64_t at = offset - length; at < static_cast<std::int64_t>(span);
             at += length) {
            if (at + tail <= 0) continue;
            needed = std::max(needed, std::min(tail, static_cast<std::int64_t>(span) - at));
            skip = std::min(skip, std::max<std::int64_t>(0, -at));
        }
        if (needed <= 0) continue;
        if (!Seekable(n.inst)) skip = 0;
        voice.assign(static_cast<std::size_t>(needed - skip), 0.0f);
        RenderNote(n, voice, seed * 2654435761u, static_cast<std::size_t>(skip));
        for (std::int64_t at = offset - length + skip; at < static_cast<std::int64_t>(span);
             at += length) {
            if (at + tail - skip <= 0) continue;
            const Voicing v = VoicingOf(n.inst);
            const PanGains p = Pan(n.pan);
            const double g = v.gain * n.vel * piece.gain;
            dry.AddMono(static_cast<std::ptrdiff_t>(at), voice, p.l * g, p.r * g);
            send.AddMono(static_cast<std::ptrdiff_t>(at), voice, p.l * g * v.send,
                         p.r * g * v.send);
        }
    }
    Reverb room(piece.room, 0.5, 1.0);
    room.Process(send.L(), send.R(), dry.L(), dry.R(), span, 1.0);
    Stereo out(frames);
    const auto skip = static_cast<std::size_t>(preroll);
    std::memcpy(out.L(), dry.L() + skip, frames * sizeof(float));
    std::memcpy(out.R(), dry.R() + skip, frames * sizeof(float));
    return out;
}

}  // namespace hex
