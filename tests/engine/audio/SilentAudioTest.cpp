/*
 * Checks that the silent audio device's player keeps clip, volume and playing state as a sounding
 * one would, and records the one-shots, pans and fades asked of it so that they can be inspected.
 */
#include "engine/audio/SilentAudio.h"

#include <gtest/gtest.h>

namespace hex {
namespace {

TEST(SilentAudio, KeepsPlayerStateLikeARealPlayer) {
    SilentAudioDevice device;
    auto player = device.CreatePlayer();
    // The cast reaches the recorded calls; it is unchecked and relies on this device making
    // players of exactly this type.
    auto& silent = static_cast<SilentAudioPlayer&>(*player);
    player->Play();  // nothing held: nothing plays
    EXPECT_FALSE(player->IsPlaying());

    auto clip = std::make_shared<AudioClip>("bgm", 90.0);
    player->SetClip(clip);
    player->SetLoop(true);
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    // Volumes are clamped to 0 to 1, so 3 reads back as 1 and -1 as 0.
    player->SetVolume(3.0f);
    EXPECT_EQ(player->Volume(), 1.0f);
    player->SetVolume(-1.0f);
    EXPECT_EQ(player->Volume(), 0.0f);
    EXPECT_TRUE(player->IsPlaying());  // volume 0 does not stop the music

    player->PlayOneShot(clip, 1.0f, -0.5f);
    // A null clip is ignored: the count stays at 1 and the last one-shot is still the clip above.
    player->PlayOneShot(nullptr);
    EXPECT_EQ(silent.OneShotCount(), 1u);
    EXPECT_EQ(silent.LastOneShot(), clip);
    EXPECT_EQ(silent.LastPan(), -0.5f);
    player->FadeVolume(0.5f, 1.2);
    EXPECT_EQ(player->Volume(), 0.5f);  // the target at once
    EXPECT_EQ(silent.LastFadeSeconds(), 1.2);
    EXPECT_TRUE(device.IsSilent());

    player->SetClip(nullptr);
    EXPECT_FALSE(player->IsPlaying());
    // The first Play had no clip and is not counted.
    EXPECT_EQ(silent.PlayCount(), 1u);
}

}  // namespace
}  // namespace hex
