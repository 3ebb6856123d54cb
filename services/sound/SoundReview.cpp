/*
 * Measures single sounds and mixes a list of timed cues offline, to show how loud the result gets
 * and how hard the limiter works. BusiestMoment only builds a cue list; MixCues turns such a list
 * into clips, one for each key, and plays them through a Mixer block by block. It then adds the
 * same clips up by hand, so that the peak of the plain sum can be set beside the peak of the
 * limited output.
 */
#include "services/sound/SoundReview.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/audio/Loudness.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/PcmClip.h"
#include "services/sound/GameSounds.h"

namespace hex {

SoundFigures MeasureSound(const std::string& key, const synth::Stereo& sound) {
    SoundFigures f;
    f.key = key;
    f.seconds = static_cast<double>(sound.Frames()) / synth::kRate;
    f.lufs = KWeightedLoudness(sound.L(), sound.R(), sound.Frames());
    f.peakDbfs = PeakDbfs(sound.L(), sound.R(), sound.Frames());
    return f;
}

std::vector<SoundCue> BusiestMoment() {
    std::vector<SoundCue> cues;
    auto series = [&cues](bool clears, int count, double at, float pan) {
        for (int i = 0; i < count; ++i) {
            // Steps past the end of the series repeat its last sound, so a count may exceed
            // kSeriesLength.
            const int k = std::min(i, GameSounds::kSeriesLength - 1);
            cues.push_back(
                {clears ? GameSounds::DismissKey(k) : GameSounds::AccKey(k), at + 0.05 * i, pan});
        }
    };
    auto one = [&cues](std::string_view key, double at, float pan = 0.0f) {
        cues.push_back({std::string(key), at, pan});
    };
    one(GameSounds::kDropHeap, 0.0, -0.4f);
    series(false, 10, 0.05, -0.3f);
    series(true, 20, 0.3, -0.4f);
    series(true, 16, 0.32, 0.45f);
    // The two kinds of obstacle sweep opposite ways: pans -0.5, 0, 0.5 for one and 0.5, 0, -0.5
    // for the other.
    for (int i = 0; i < 3; ++i) {
        one(GameSounds::kFrozenBroken, 0.34 + 0.01 * i, -0.5f + 0.5f * static_cast<float>(i));
        one(GameSounds::kBoardBroken, 0.35 + 0.01 * i, 0.5f - 0.5f * static_cast<float>(i));
    }
    one(GameSounds::kUnlockNewGrid, 0.36, 0.2f);
    one(GameSounds::kSelectorAppear, 0.4);
    one(GameSounds::kWin, 0.5);
    one(GameSounds::kCaidai, 0.5);
    one(GameSounds::kBoomFly, 0.5);
    one(GameSounds::kBoom, 0.6);
    one(GameSounds::kBtn, 0.6);
    one(GameSounds::kSelectHeap, 0.62);
    return cues;
}

MixFigures MixCues(const std::vector<SoundCue>& cues, double seconds, const synth::Stereo& music,
                   float musicGain, const SoundRenderer& render) {
    auto clipOf = [](const synth::Stereo& s, const std::string& name) {
        auto frames = std::make_shared<PcmFrames>();
        frames->channels = 2;
        frames->samples = s.ToPcm16();
        return std::make_shared<const PcmClip>(name, std::move(frames));
    };
    // Each key is rendered once, however many cues share it. The starts point into `cues`, which
    // must stay unchanged until the end.
    std::map<std::string, std::shared_ptr<const PcmClip>> clips;
    std::vector<std::pair<std::size_t, const SoundCue*>> starts;
    double unlimited = 0.0;
    synth::Stereo sum(synth::SecondsToFrames(seconds));
    for (const SoundCue& c : cues) {
        if (!clips.count(c.key))
            clips[c.key] = clipOf(render ? render(c.key) : GameSounds::Render(c.key), c.key);
        starts.emplace_back(synth::SecondsToFrames(c.at), &c);
    }
    // The block loop takes cues from the front with a single index, so they must be in order of
    // start frame. Cues on the same frame may come in either order.
    std::sort(starts.begin(), starts.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    Mixer mixer;
    if (music.Frames() > 0) mixer.Play(clipOf(music, "music"), musicGain, 0.0f, true);
    constexpr std::size_t kBlock = 64;
    const std::size_t frames = synth::SecondsToFrames(seconds);
    std::vector<float> block(kBlock * 2);
    MixFigures out;
    out.mix = synth::Stereo(frames);
    std::size_t next = 0;
    for (std::size_t at = 0; at < frames; at += kBlock) {
        // A cue starts with the block that holds it: frame 100 lies in 64..127 and so is heard
        // from frame 64.
        while (next < starts.size() && starts[next].first < at + kBlock) {
            const SoundCue& c = *starts[next].second;
            mixer.Play(clips[c.key], c.gain, c.pan, false);
            ++next;
        }
        // The last block is cut short when `frames` is not a multiple of 64, which keeps the
        // writes below inside the mix.
        const std::size_t n = std::min(kBlock, frames - at);
        mixer.Render(block.data(), n);
        out.mostVoices = std::max(out.mostVoices, mixer.ActiveVoices());
        for (std::size_t i = 0; i < n; ++i) {
            out.mix.L()[at + i] = block[2 * i];
            out.mix.R()[at + i] = block[2 * i + 1];
        }
    }
    // The same cues summed without a limiter, for the figure of what it saved.
    for (const auto& [start, cue] : starts) {
        const std::shared_ptr<const PcmFrames> pcm = clips[cue->key]->Frames();
        // Maps pan -1..1 to an angle of 0..pi/2. The factor sqrt(2) makes the centre gain 1 on
        // both sides; hard left gives about 1.41 and 0.
        const double theta =
            (std::clamp(static_cast<double>(cue->pan), -1.0, 1.0) + 1.0) * 0.7853981633974483;
        const double gl = std::sqrt(2.0) * std::cos(theta), gr = std::sqrt(2.0) * std::sin(theta);
        // Rounds the start down to its block, as the mixer loop does, so that both mixes overlap
        // in the same way.
        const std::size_t begin = start / kBlock * kBlock;
        for (std::size_t i = 0; i < pcm->Frames() && begin + i < frames; ++i) {
            sum.L()[begin + i] += static_cast<float>(pcm->samples[2 * i] / 32768.0 * gl);
            sum.R()[begin + i] += static_cast<float>(pcm->samples[2 * i + 1] / 32768.0 * gr);
        }
    }
    if (music.Frames() > 0) {
        // The modulo repeats a short track, as the looping voice does; the check above keeps it
        // from dividing by zero.
        for (std::size_t i = 0; i < frames; ++i) {
            sum.L()[i] += music.L()[i % music.Frames()] * musicGain;
            sum.R()[i] += music.R()[i % music.Frames()] * musicGain;
        }
    }
    unlimited = PeakDbfs(sum.L(), sum.R(), frames);
    out.peakDbfs = PeakDbfs(out.mix.L(), out.mix.R(), frames);
    // Linear gain to decibels: 1 gives 0, and 0.5 gives about -6.
    out.limiterGainDb = 20.0 * std::log10(mixer.GetLimiter().LowestGain());
    out.unlimitedPeakDbfs = unlimited;
    return out;
}

}  // namespace hex
