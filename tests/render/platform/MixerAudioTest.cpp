#include "engine/platform/sdl/SdlMixerAudio.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "engine/assets/AssetLoader.h"
#include "engine/audio/PcmClip.h"
#include "engine/audio/Wav.h"

namespace hex {
namespace {

std::vector<std::uint8_t> ToneWav(double seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 44100) * 2);
    for (std::size_t i = 0; i < samples.size() / 2; ++i) {
        const auto v = static_cast<std::int16_t>(8000.0 * std::sin(6.283 * 440.0 * i / 44100.0));
        samples[2 * i] = v;
        samples[2 * i + 1] = v;
    }
    return WriteWav(samples, 44100, 2);
}

// No test here waits for sound to play out: the mixer runs on SDL's audio thread in real time.
class MixerAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // A driver that cannot open stands in for a machine without sound: the device must fall
        // back to SDL's dummy driver by itself.
        setenv("SDL_AUDIODRIVER", "hexgame-no-such-driver", 1);
        device = SdlMixerAudio::Open();
        unsetenv("SDL_AUDIODRIVER");
        ASSERT_NE(device, nullptr);
    }
    std::unique_ptr<SdlMixerAudio> device;
};

TEST_F(MixerAudio, FallsBackToTheDummyDriverAndDecodesWavClips) {
    EXPECT_EQ(device->DriverName(), "dummy");
    EXPECT_FALSE(device->IsSilent());
    EXPECT_EQ(SdlMixerAudio::Open(), nullptr) << "one device at a time";
    auto clip = device->LoadClip("tone", ToneWav(0.5));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "tone");
    EXPECT_NEAR(clip->LengthSeconds(), 0.5, 1e-3);
    ASSERT_NE(dynamic_cast<const PcmClip*>(clip.get()), nullptr);
    const std::uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_EQ(device->LoadClip("junk", junk), nullptr);
    EXPECT_EQ(device->LoadClip("empty", {}), nullptr);
}

TEST_F(MixerAudio, MusicLoopsAtItsVolumeAndEffectsOverlapOnTheAudioThread) {
    auto music = device->LoadClip("music", ToneWav(0.2));
    auto click = device->LoadClip("click", ToneWav(0.05));
    ASSERT_NE(music, nullptr);
    auto musicPlayer = device->CreatePlayer();
    auto effects = device->CreatePlayer();
    musicPlayer->SetClip(music);
    musicPlayer->SetLoop(true);
    musicPlayer->SetVolume(2.0f);
    EXPECT_EQ(musicPlayer->Volume(), 1.0f);
    EXPECT_FALSE(musicPlayer->IsPlaying());
    musicPlayer->Play();
    EXPECT_TRUE(musicPlayer->IsPlaying());
    musicPlayer->FadeVolume(0.0f, 0.5);  // inaudible, still playing
    EXPECT_EQ(musicPlayer->Volume(), 0.0f);

    // More one-shots than the mixer has voices: earlier ones make room, the music keeps its own.
    for (std::size_t i = 0; i < Mixer::kVoices + 5; ++i) effects->PlayOneShot(click, 0.5f, -0.5f);
    EXPECT_EQ(device->GetMixer().ActiveVoices(), Mixer::kVoices);
    EXPECT_TRUE(musicPlayer->IsPlaying());
    effects->SetVolume(0.25f);
    EXPECT_FALSE(effects->IsPlaying()) << "one-shots are not the held clip";
    // The dummy driver pulls the mix at the pace of a real device: the clicks play out, the loop
    // goes on.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (device->GetMixer().ActiveVoices() > 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(device->GetMixer().ActiveVoices(), 1u);
    EXPECT_TRUE(musicPlayer->IsPlaying());

    musicPlayer->Stop();
    musicPlayer->Play();
    musicPlayer->SetClip(click);  // a new clip stops the old one
    EXPECT_FALSE(musicPlayer->IsPlaying());

    // A clip of another backend plays nothing rather than failing.
    auto foreign = std::make_shared<const AudioClip>("foreign", 1.0);
    effects->PlayOneShot(foreign);
    musicPlayer->SetClip(foreign);
    musicPlayer->Play();
    EXPECT_FALSE(musicPlayer->IsPlaying());
    effects->PlayOneShot(nullptr);
}

TEST(AudioDeviceFallback, OpenAudioDeviceAlwaysAnswers) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = OpenAudioDevice();
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(device, nullptr);
    auto player = device->CreatePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_NE(device->LoadClip("tone", ToneWav(0.1)), nullptr);
}

}  // namespace
}  // namespace hex
