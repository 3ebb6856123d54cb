/*
 * Turns player calls into recorded state: volume changes and fades take effect at once, and
 * counters and last values show what was asked.
 */
#include "engine/audio/SilentAudio.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hex {

void SilentAudioPlayer::SetClip(std::shared_ptr<const AudioClip> clip) {
    mClip = std::move(clip);
    mPlaying = false;
}

void SilentAudioPlayer::SetVolume(float volume) {
    // NaN is caught first because std::clamp would let it through.
    mVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    mLastFade = 0.0;
}

void SilentAudioPlayer::FadeVolume(float volume, double seconds) {
    SetVolume(volume);
    // Set after SetVolume, which resets it to zero.
    mLastFade = seconds;
}

void SilentAudioPlayer::Play() {
    if (mClip == nullptr) return;
    mPlaying = true;
    ++mPlayCount;
}

void SilentAudioPlayer::PlayOneShot(std::shared_ptr<const AudioClip> clip, float, float pan) {
    if (clip == nullptr) return;
    mLastPan = pan;
    mLastOneShot = std::move(clip);
    ++mOneShotCount;
}

}  // namespace hex
