/*
 * Renders sounds into float buffers at kRate. AddFm, AddWave and AddNoise each get their loudness
 * curve from RenderEnvelope and add a mono voice to what the span already holds. In a Scene, Voice
 * hands out a cleared scratch buffer, a renderer fills it, Place or PlaceSweep pans it into a dry
 * track and a reverb send, and Finish runs the send through a Reverb and mixes the two. Each Voice
 * call wipes the previous voice, so that one must be placed first.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>

namespace hex::synth {

// ---- Buffers ----

void Stereo::AddMono(std::ptrdiff_t at, std::span<const float> mono, double gainL, double gainR) {
    const auto frames = static_cast<std::ptrdiff_t>(mL.size());
    const auto gl = static_cast<float>(gainL), gr = static_cast<float>(gainR);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        // The position is signed, so a voice may begin before the track: with at = -3, mono[3] is
        // the first sample heard, on frame 0.
        const std::ptrdiff_t j = at + static_cast<std::ptrdiff_t>(i);
        if (j < 0) continue;
        if (j >= frames) break;
        mL[static_cast<std::size_t>(j)] += mono[i] * gl;
        mR[static_cast<std::size_t>(j)] += mono[i] * gr;
    }
}

void Stereo::Scale(double gain) {
    const auto g = static_cast<float>(gain);
    for (float& s : mL) s *= g;
    for (float& s : mR) s *= g;
}

double Stereo::Peak() const {
    float peak = 0.0f;
    for (float s : mL) peak = std::max(peak, std::fabs(s));
    for (float s : mR) peak = std::max(peak, std::fabs(s));
    return peak;
}

void Stereo::FadeOutEnd(double seconds) {
    const std::size_t n = std::min(SecondsToFrames(seconds), mL.size());
    const std::size_t first = mL.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        // x ends at exactly 1, so the last frame is multiplied by 0.5 + 0.5 * cos(pi) = 0. With n
        // = 4 the gains are about 0.85, 0.5, 0.15 and 0.
        const double x = static_cast<double>(i + 1) / static_cast<double>(n);
        const auto g = static_cast<float>(0.5 + 0.5 * std::cos(kPi * x));
        mL[first + i] *= g;
        mR[first + i] *= g;
    }
}

std::vector<std::int16_t> Stereo::ToPcm16() const {
    std::vector<std::int16_t> out(mL.size() * 2);
    for (std::size_t i = 0; i < mL.size(); ++i) {
        out[2 * i] =
            static_cast<std::int16_t>(std::lround(std::clamp(mL[i], -1.0f, 1.0f) * 32767.0f));
        out[2 * i + 1] =
            static_cast<std::int16_t>(std::lround(std::clamp(mR[i], -1.0f, 1.0f) * 32767.0f));
    }
    return out;
}

PanGains Pan(double pan) {
    const double theta = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    return {std::cos(theta), std::sin(theta)};
}

// ---- Oscillators and filters ----

namespace {

constexpr std::size_t kSineSize = 4096;

// The extra entry gives interpolation from entry 4095 a right-hand neighbour. The table is built
// once, on the first call.
const std::array<float, kSineSize + 1>& SineTable() {
    static const std::array<float, kSineSize + 1> table = [] {
        std::array<float, kSineSize + 1> t{};
        for (std::size_t i = 0; i <= kSineSize; ++i)
            t[i] = static_cast<float>(std::sin(kTwoPi * static_cast<double>(i) / kSineSize));
        return t;
    }();
    return table;
}

}  // namespace

double SinCycles(double x) {
    const auto& table = SineTable();
    // Subtracting the floor leaves the fraction of a cycle, for negative phases too: -0.25 becomes
    // 0.75, which is entry 3072 and gives -1.
    double f = x - std::floor(x);
    const double at = f * static_cast<double>(kSineSize);
    const auto i = static_cast<std::size_t>(at);
    const double frac = at - static_cast<double>(i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

namespace {

struct Cookbook {
    double cosw, alpha;
    Cookbook(double hz, double q) {
        // The corner is held between 10 Hz and 19845 Hz, below half the sample rate, so sin(w)
        // stays positive and alpha takes the sign of q.
        const double w = kTwoPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate;
        cosw = std::cos(w);
        alpha = std::sin(w) / (2.0 * q);
    }
};

}  // namespace

Biquad Biquad::LowPass(double hz, double q) {
    const Cookbook c(hz, q);
    // Dividing the coefficients by a0 here spares Process a division per sample. At 0 Hz the gain,
    // (b0 + b1 + b2) / (1 + a1 + a2), comes to 1.
    const double a0 = 1.0 + c.alpha;
    Biquad b;
    b.mB0 = (1.0 - c.cosw) / 2.0 / a0;
    b.mB1 = (1.0 - c.cosw) / a0;
    b.mB2 = b.mB0;
    b.mA1 = -2.0 * c.cosw / a0;
    b.mA2 = (1.0 - c.alpha) / a0;
    return b;
}

Biquad Biquad::HighPass(double hz, double q) {
    const Cookbook c(hz, q);
    const double a0 = 1.0 + c.alpha;
    Biquad b;
    b.mB0 = (1.0 + c.cosw) / 2.0 / a0;
    b.mB1 = -(1.0 + c.cosw) / a0;
    b.mB2 = b.mB0;
    b.mA1 = -2.0 * c.cosw / a0;
    b.mA2 = (1.0 - c.alpha) / a0;
    return b;
}

Biquad Biquad::BandPass(double hz, double q) {
    const Cookbook c(hz, q);
    const double a0 = 1.0 + c.alpha;
    Biquad b;
    b.mB0 = c.alpha / a0;
    b.mB1 = 0.0;
    b.mB2 = -c.alpha / a0;
    b.mA1 = -2.0 * c.cosw / a0;
    b.mA2 = (1.0 - c.alpha) / a0;
    return b;
}

// ---- Envelopes and voices ----

double Envelope::TailSeconds() const {
    // exp(-t / release) reaches -60 dB after 6.9 time constants.
    return hold + 6.9 * std::max(release, 0.001);
}

void RenderEnvelope(std::span<float> out, const Envelope& env, std::size_t first) {
    const std::size_t attack = SecondsToFrames(env.attack);
    const std::size_t hold = SecondsToFrames(env.hold);
    // The factor per sample that reaches 1/e after one time constant: 0.3 s is 13230 samples. The
    // 1e-4 floor keeps a zero decay from dividing by zero.
    const double fall = std::exp(-1.0 / (std::max(env.decay, 1e-4) * kRate));
    const double rel = std::exp(-1.0 / (std::max(env.release, 1e-4) * kRate));
    // The state at frame `first`, so a part of a note renders as it would within the whole.
    double above = 1.0 - env.sustain;  // the part of the level that decays toward sustain
    if (first > attack) above *= std::pow(fall, static_cast<double>(first - attack));
    double released = first > hold ? std::pow(rel, static_cast<double>(first - hold)) : 1.0;
    for (std::size_t k = 0; k < out.size(); ++k) {
        const std::size_t i = first + k;
        double level;
        if (i < attack) {
            const double x = static_cast<double>(i) / static_cast<double>(attack);
            level = x * x * (3.0 - 2.0 * x);  // smoothstep: no corner at the top
        } else {
            level = env.sustain + above;
            above *= fall;
        }
        // The release is a separate factor, so a hold shorter than the attack starts the fade
        // while the note still rises. It is multiplied in before use: frame hold + m carries m + 1
        // factors, and a render starting there gets the first m from the pow above.
        if (i >= hold) released *= rel;
        out[k] = static_cast<float>(level * released);
    }
}

void AddFm(std::span<float> out, const FmVoice& v, double gain) {
    const std::size_t n = out.size();
    if (n == 0) return;
    std::vector<float> env(n);
    RenderEnvelope(env, v.env);
    // The glide runs over the note's sounding length, whatever part of it is rendered.
    const double hzEnd = v.hzEnd > 0.0 ? v.hzEnd : v.hz;
    const double glideFrames = std::max(1.0, v.env.TailSeconds() * kRate);
    // Multiplying by a constant factor moves the pitch evenly in octaves: 400 Hz gliding to 200 Hz
    // is near 283 Hz halfway. Without hzEnd the factor is 1.
    const double glide = std::pow(hzEnd / v.hz, 1.0 / glideFrames);
    const double indexFall = std::exp(-1.0 / (std::max(v.indexDecay, 1e-4) * kRate));
    const double index2Fall = std::exp(-1.0 / (std::max(v.index2Decay, 1e-4) * kRate));
    // Holds just the part above indexEnd, which decays to zero: with index 5 and indexEnd 1, the
    // depth is about 2.5 after indexDecay seconds.
    double index = v.index - v.indexEnd, index2 = v.index2;
    double pc = 0.0, pm = 0.0, pm2 = 0.0, pv = 0.0, hz = v.hz, last = 0.0;
    const double vibStep = v.vibratoHz / kRate;
    for (std::size_t i = 0; i < n; ++i) {
        double f = hz;
        if (v.vibratoDepth > 0.0) {
            // A depth of 12 semitones swings an octave each way. The bend goes into f and not hz,
            // so it does not build up in the glide.
            f *= std::exp2(v.vibratoDepth / 12.0 * SinCycles(pv));
            pv += vibStep;
        }
        const double step = f / kRate;
        double mod = (v.indexEnd + index) * SinCycles(pm);
        if (v.ratio2 > 0.0) {
            mod += index2 * SinCycles(pm2);
            pm2 += step * v.ratio2;
            index2 *= index2Fall;
        }
        // The modulation is in radians and SinCycles takes cycles, hence the division. Feedback
        // uses the previous sample, as the current one is not known yet.
        const double s = SinCycles(pc + (mod + v.feedback * last) / kTwoPi);
        last = s;
        out[i] += static_cast<float>(s * env[i] * gain);
        pc += step;
        pm += step * v.ratio;
        // Whole cycles do not change the sine, and dropping them leaves more of the double's
        // precision for the fraction.
        if (pc > 1e6) pc -= std::floor(pc);
        if (pm > 1e6) pm -= std::floor(pm);
        index *= indexFall;
        hz *= glide;
    }
}

// Holds 2048 steps per cycle plus a closing entry for At to interpolate toward. harmonicGains[0]
// is the fundamental, and the sum is not normalised.
Wavetable::Wavetable(std::span<const double> harmonicGains) : mTable(2049) {
    for (std::size_t i = 0; i < mTable.size(); ++i) {
        const double x = static_cast<double>(i) / 2048.0;
        double v = 0.0;
        for (std::size_t h = 0; h < harmonicGains.size(); ++h)
            v += harmonicGains[h] * std::sin(kTwoPi * static_cast<double>(h + 1) * x);
        mTable[i] = static_cast<float>(v);
    }
}

double Wavetable::At(double cycles) const {
    const double f = cycles - std::floor(cycles);
    const double at = f * 2048.0;
    const auto i = static_cast<std::size_t>(at);
    return mTable[i] + (mTable[i + 1] - mTable[i]) * (at - static_cast<double>(i));
}

void AddWave(std::span<float> out, const Wavetable& table, double hz, double cents,
             const Envelope& env, double gain, std::size_t first) {
    std::vector<float> shape(out.size());
    RenderEnvelope(shape, env, first);
    const double step = hz * std::exp2(cents / 1200.0) / kRate;
    for (std::size_t k = 0; k < out.size(); ++k) {
        // The phase comes from the frame number within the note, not a running sum, so a part
        // starting at `first` continues the previous one without a jump.
        const double cycles = step * static_cast<double>(first + k);
        out[k] += static_cast<float>(table.At(cycles) * shape[k] * gain);
    }
}

void AddNoise(std::span<float> out, const NoiseVoice& v, double gain) {
    const std::size_t n = out.size();
    if (n == 0) return;
    std::vector<float> env(n);
    RenderEnvelope(env, v.env);
    Noise noise(v.seed);
    const double hzEnd = v.hzEnd > 0.0 ? v.hzEnd : v.hz;
    auto make = [&](double hz) {
        switch (v.shape) {
            case NoiseShape::Low:
                return Biquad::LowPass(hz, v.q);
            case NoiseShape::High:
                return Biquad::HighPass(hz, v.q);
            case NoiseShape::Band:
                break;
        }
        return Biquad::BandPass(hz, v.q);
    };
    Biquad shape = make(v.hz);
    // Two poles of low-pass at the ceiling: the burst stays band-limited however it is shaped.
    Biquad ceiling1 = Biquad::LowPass(v.ceilingHz, 0.707), ceiling2 = ceiling1;
    constexpr std::size_t kRetune = 32;  // coefficients follow the glide every 32 samples
    const double sweepFrames = std::max(1.0, v.env.TailSeconds() * kRate);
    for (std::size_t i = 0; i < n; ++i) {
        // Retune keeps the filter's memory, so the sweep does not restart from silence at each
        // step. A glide from 400 to 1600 Hz passes 800 Hz halfway.
        if (i % kRetune == 0 && hzEnd != v.hz) {
            const double t = std::min(1.0, static_cast<double>(i) / sweepFrames);
            shape.Retune(make(v.hz * std::pow(hzEnd / v.hz, t)));
        }
        const double x = ceiling2.Process(ceiling1.Process(shape.Process(noise.Next())));
        out[i] += static_cast<float>(x * env[i] * gain);
    }
}

// ---- Reverb ----

namespace {

constexpr int kCombTuning[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassTuning[4] = {556, 441, 341, 225};
constexpr int kSpread = 23;
// Each comb builds up through its feedback: at 0.98 a steady input grows by 1 / (1 - 0.98) = 50,
// and eight combs are summed, so the input goes in small.
constexpr float kInputGain = 0.015f;

}  // namespace

// The feedback spans 0.7 to 0.98, below 1 so that the tail dies away. The wet gains add up to 1:
// width 1 gives 1 and 0, width 0 gives 0.5 each and identical sides.
Reverb::Reverb(double room, double damping, double width)
    : mFeedback(static_cast<float>(0.7 + 0.28 * std::clamp(room, 0.0, 1.0))),
      mDamp(static_cast<float>(0.4 * std::clamp(damping, 0.0, 1.0))),
      mWet1(static_cast<float>(0.5 + 0.5 * std::clamp(width, 0.0, 1.0))),
      mWet2(static_cast<float>(0.5 * (1.0 - std::clamp(width, 0.0, 1.0)))) {
    for (int i = 0; i < 8; ++i) {
        mCombL[i].buf.assign(static_cast<std::size_t>(kCombTuning[i]), 0.0f);
        mCombR[i].buf.assign(static_cast<std::size_t>(kCombTuning[i] + kSpread), 0.0f);
    }
    for (int i = 0; i < 4; ++i) {
        mAllL[i].buf.assign(static_cast<std::size_t>(kAllPassTuning[i]), 0.0f);
        mAllR[i].buf.assign(static_cast<std::size_t>(kAllPassTuning[i] + kSpread), 0.0f);
    }
}

void Reverb::Clear() {
    for (int i = 0; i < 8; ++i) {
        std::fill(mCombL[i].buf.begin(), mCombL[i].buf.end(), 0.0f);
        std::fill(mCombR[i].buf.begin(), mCombR[i].buf.end(), 0.0f);
        mCombL[i].store = mCombR[i].store = 0.0f;
    }
    for (int i = 0; i < 4; ++i) {
        std::fill(mAllL[i].buf.begin(), mAllL[i].buf.end(), 0.0f);
        std::fill(mAllR[i].buf.begin(), mAllR[i].buf.end(), 0.0f);
    }
}

void Reverb::Process(const float* inL, const float* inR, float* outL, float* outR, std::size_t n,
                     double wet) {
    const float damp1 = mDamp, damp2 = 1.0f - mDamp, fb = mFeedback;
    auto comb = [&](Comb& c, float in) {
        // The slot is read before it is overwritten, which makes the delay the full buffer length.
        // store is a low-pass inside the loop, so highs lose more than lows on each trip round.
        const float out = c.buf[c.at];
        c.store = out * damp2 + c.store * damp1;
        c.buf[c.at] = in + c.store * fb;
        if (++c.at == c.buf.size()) c.at = 0;
        return out;
    };
    auto allPass = [](AllPass& a, float in) {
        const float held = a.buf[a.at];
        a.buf[a.at] = in + held * 0.5f;
        if (++a.at == a.buf.size()) a.at = 0;
        // A single 1 going in comes out as -1, then 1, 0.5, 0.25 and so on, one buffer length
        // apart.
        return held - in;
    };
    const auto w = static_cast<float>(wet);
    for (std::size_t i = 0; i < n; ++i) {
        // Both sides get the same mono input; their difference comes from the right side's longer
        // delays.
        const float in = (inL[i] + inR[i]) * kInputGain;
        float l = 0.0f, r = 0.0f;
        for (int k = 0; k < 8; ++k) {
            l += comb(mCombL[k], in);
            r += comb(mCombR[k], in);
        }
        for (int k = 0; k < 4; ++k) {
            l = allPass(mAllL[k], l);
            r = allPass(mAllR[k], r);
        }
        outL[i] += (l * mWet1 + r * mWet2) * w;
        outR[i] += (r * mWet1 + l * mWet2) * w;
    }
}

// ---- Scene ----

Scene::Scene(double seconds, double room, double damping)
    : mDry(SecondsToFrames(seconds)),
      mSend(SecondsToFrames(seconds)),
      mRoom(room),
      mDamping(damping) {}

std::span<float> Scene::Voice(double seconds) {
    mScratchUsed = SecondsToFrames(seconds);
    mScratch.assign(mScratchUsed, 0.0f);
    return {mScratch.data(), mScratchUsed};
}

// The scratch is read but not changed, so one rendered voice can be placed several times before
// the next Voice call.
void Scene::Place(double start, double pan, double gain, double send) {
    const PanGains p = Pan(pan);
    const auto at = static_cast<std::ptrdiff_t>(SecondsToFrames(start));
    const std::span<const float> voice(mScratch.data(), mScratchUsed);
    mDry.AddMono(at, voice, p.l * gain, p.r * gain);
    if (send > 0.0) mSend.AddMono(at, voice, p.l * gain * send, p.r * gain * send);
}

void Scene::PlaceSweep(double start, double panFrom, double panTo, double gain, double send) {
    const auto at = static_cast<std::ptrdiff_t>(SecondsToFrames(start));
    constexpr std::size_t kChunk = 256;  // the pan moves in steps too small to hear
    for (std::size_t first = 0; first < mScratchUsed; first += kChunk) {
        const std::size_t n = std::min(kChunk, mScratchUsed - first);
        // Each chunk takes the pan of its first frame, so a voice of 1024 frames uses x = 0, 0.25,
        // 0.5 and 0.75 and stops short of panTo.
        const double x = static_cast<double>(first) / static_cast<double>(mScratchUsed);
        const PanGains p = Pan(panFrom + (panTo - panFrom) * x);
        const std::span<const float> part(mScratch.data() + first, n);
        const std::ptrdiff_t to = at + static_cast<std::ptrdiff_t>(first);
        mDry.AddMono(to, part, p.l * gain, p.r * gain);
        if (send > 0.0) mSend.AddMono(to, part, p.l * gain * send, p.r * gain * send);
    }
}

Stereo Scene::Finish(double wet) {
    // Works on a copy and with a fresh reverb, so the scene stays unchanged and can be finished
    // again, for example with another `wet`. The tail is cut at the scene's length, so its seconds
    // must leave room for the reverb to ring out; the fade softens the cut.
    Stereo out = mDry;
    Reverb reverb(mRoom, mDamping, 0.9);
    reverb.Process(mSend.L(), mSend.R(), out.L(), out.R(), out.Frames(), wet);
    out.FadeOutEnd(0.03);
    return out;
}

}  // namespace hex::synth
