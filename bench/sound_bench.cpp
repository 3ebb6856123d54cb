// The sound's costs. BM_SoundStartup: what start-up spends on sound on the main thread, from
// registering the sounds to the frame on which the music and a first effect have loaded, with a
// device that plays (the synthesis happens on the bank's thread). BM_MixerCallback: one audio
// callback of 1,024 frames with 24 voices playing and the limiter on the sum, as SDL's audio
// thread runs it; reports heap allocations in `allocs` (there must be none).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "engine/assets/AssetLoader.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/PcmClip.h"
#include "services/sound/GameSounds.h"

namespace hex {
namespace {

// A device that plays: its clips are PcmClips, as SDL's are.
class PlayingDevice final : public AudioDevice {
public:
    std::unique_ptr<AudioPlayer> CreatePlayer() override { return nullptr; }
};

void BM_SoundStartup(benchmark::State& state) {
    PlayingDevice device;
    for (auto _ : state) {
        auto loader = std::make_unique<AssetLoader>();
        RegisterGameSounds(*loader, device);
        loader->LoadAsync(std::string(GameSounds::kBgm));
        loader->LoadAsync(std::string(GameSounds::kBgmLevel));
        loader->LoadAsync(std::string(GameSounds::kBtn));
        loader->Pump();
        benchmark::DoNotOptimize(loader->IsLoaded(GameSounds::kBgm));
        state.PauseTiming();  // the bank's thread is stopped outside the figure
        loader.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SoundStartup)->Unit(benchmark::kMillisecond);

void BM_MixerCallback(benchmark::State& state) {
    Mixer mixer;
    std::vector<std::shared_ptr<const PcmClip>> clips;
    for (int v = 0; v < 24; ++v) {
        auto pcm = std::make_shared<PcmFrames>();
        pcm->channels = 2;
        pcm->samples.resize(44100 * 2);
        for (std::size_t i = 0; i < pcm->samples.size(); ++i)
            pcm->samples[i] = static_cast<std::int16_t>(6000.0 * std::sin(0.01 * (v + 1) * i));
        clips.push_back(std::make_shared<const PcmClip>("voice", std::move(pcm)));
        mixer.Play(clips.back(), 1.0f, (v % 5) * 0.4f - 0.8f, true);
    }
    std::vector<float> out(1024 * 2);
    mixer.Render(out.data(), 1024);
    const std::uint64_t before = hexbench::AllocCount();
    for (auto _ : state) {
        mixer.Render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(hexbench::AllocCount() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MixerCallback)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hex

BENCHMARK_MAIN();
