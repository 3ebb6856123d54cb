#pragma once

#include "engine/audio/AudioPlayer.h"

#include <cstdint>

namespace hex {

// A player that keeps the full state of a real one (clip, loop, volume, playing) but makes no
// sound. A held clip counts as playing until stopped, whatever its length; one-shots are
// counted. The headless game and tests use it.
class SilentAudioPlayer final : public AudioPlayer {
public:
    void SetClip(std::shared_ptr<const AudioClip> clip) override;
    const std::shared_ptr<const AudioClip>& Clip() const override { return mClip; }
    void SetLoop(bool loop) override { mLoop = loop; }
    bool Loop() const override { return mLoop; }
    void SetVolume(float volume) override;
    float Volume() const override { return mVolume; }
    void Play() override;
    void Stop() override { mPlaying = false; }
    bool IsPlaying() const override { return mPlaying; }
    void FadeVolume(float volume, double seconds) override;
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f,
                     float pan = 0.0f) override;

    std::uint64_t PlayCount() const { return mPlayCount; }        // calls of Play that started
    std::uint64_t OneShotCount() const { return mOneShotCount; }  // one-shots fired
    const std::shared_ptr<const AudioClip>& LastOneShot() const { return mLastOneShot; }
    float LastPan() const { return mLastPan; }            // of the last one-shot
    double LastFadeSeconds() const { return mLastFade; }  // of the last volume change (0: a jump)

private:
    std::shared_ptr<const AudioClip> mClip;
    std::shared_ptr<const AudioClip> mLastOneShot;
    bool mLoop = false;
    bool mPlaying = false;
    float mVolume = 1.0f;
    float mLastPan = 0.0f;
    double mLastFade = 0.0;
    std::uint64_t mPlayCount = 0;
    std::uint64_t mOneShotCount = 0;
};

class SilentAudioDevice final : public AudioDevice {
public:
    std::unique_ptr<AudioPlayer> CreatePlayer() override {
        return std::make_unique<SilentAudioPlayer>();
    }
    bool IsSilent() const override { return true; }
};

}  // namespace hex
