#include "engine/platform/sdl/SdlMixerAudio.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/assets/AssetLoader.h"
#include "services/sound/GameSounds.h"

namespace hex {
namespace {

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

TEST_F(MixerAudio, FallsBackToTheDummyDriverAndDecodesSynthClips) {
    EXPECT_EQ(device->DriverName(), "dummy");
    EXPECT_EQ(SdlMixerAudio::Open(), nullptr) << "one device at a time";
    const auto wav = GameSounds::Wav(GameSounds::kWin);
    auto clip = device->LoadClip(std::string(GameSounds::kWin), wav);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), GameSounds::kWin);
    // Decoded to the mixer's rate and channels, the length is the file's.
    EXPECT_NEAR(
        clip->LengthSeconds(),
        static_cast<double>(GameSounds::Samples(GameSounds::kWin).size()) / GameSounds::kSampleRate,
        0.01);
    const std::uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_EQ(device->LoadClip("junk", junk), nullptr);
    EXPECT_EQ(device->LoadClip("empty", {}), nullptr);
}

TEST_F(MixerAudio, MusicLoopsAtItsVolumeAndEffectsOverlap) {
    AssetLoader loader;
    RegisterGameSounds(loader, *device);
    std::shared_ptr<AudioClip> music, click;
    loader.LoadAsync(std::string(GameSounds::kBgm),
                     [&](const LoadedAsset& a) { music = a.As<AudioClip>(); });
    loader.LoadAsync(std::string(GameSounds::kBtn),
                     [&](const LoadedAsset& a) { click = a.As<AudioClip>(); });
    loader.Pump();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(click, nullptr);

    auto musicPlayer = device->CreatePlayer();
    auto effects = device->CreatePlayer();
    musicPlayer->SetClip(music);
    musicPlayer->SetLoop(true);
    musicPlayer->SetVolume(2.0f);
    EXPECT_EQ(musicPlayer->Volume(), 1.0f);
    EXPECT_FALSE(musicPlayer->IsPlaying());
    musicPlayer->Play();
    EXPECT_TRUE(musicPlayer->IsPlaying());
    musicPlayer->SetVolume(0.0f);  // inaudible, still playing
    EXPECT_TRUE(musicPlayer->IsPlaying());

    // More one-shots than there are channels: the oldest make room, the music keeps its channel.
    for (int i = 0; i < SdlMixerAudio::kOneShotChannels + 5; ++i) effects->PlayOneShot(click, 0.5f);
    EXPECT_TRUE(musicPlayer->IsPlaying());
    effects->SetVolume(0.25f);
    EXPECT_FALSE(effects->IsPlaying()) << "one-shots are not the held clip";

    musicPlayer->Stop();
    EXPECT_FALSE(musicPlayer->IsPlaying());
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

TEST_F(MixerAudio, PlayersBeyondTheHeldChannelsStillPlay) {
    std::vector<std::unique_ptr<AudioPlayer>> players;
    for (int i = 0; i < SdlMixerAudio::kHeldChannels + 2; ++i)
        players.push_back(device->CreatePlayer());
    auto clip = device->LoadClip("bgm", GameSounds::Wav(GameSounds::kBgm));
    ASSERT_NE(clip, nullptr);
    players.back()->SetClip(clip);
    players.back()->SetLoop(true);
    players.back()->Play();
    EXPECT_TRUE(players.back()->IsPlaying());
    players.clear();  // returns every channel
    auto again = device->CreatePlayer();
    again->SetClip(clip);
    again->Play();
    EXPECT_TRUE(again->IsPlaying());
}

TEST(AudioDeviceFallback, OpenAudioDeviceAlwaysAnswers) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = OpenAudioDevice();
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(device, nullptr);
    auto player = device->CreatePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_NE(device->LoadClip("btn", GameSounds::Wav(GameSounds::kBtn)), nullptr);
}

}  // namespace
}  // namespace hex
