#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace hex {

// One audio source. As a music player it holds a clip that plays (optionally looping) at its
// volume; as an effect player it fires one-shots that overlap each other and the held clip.
// Made by an AudioDevice and owned by whoever asked for it (the sound manager). Main thread only.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    virtual void SetClip(std::shared_ptr<const AudioClip> clip) = 0;  // stops what was playing
    virtual const std::shared_ptr<const AudioClip>& Clip() const = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual bool Loop() const = 0;
    virtual void SetVolume(
        float volume) = 0;  // clamped to [0, 1]; applies at once, also to one-shots
    virtual float Volume() const = 0;
    // Moves the volume to `volume` over `seconds` (a fade or a duck); Volume() answers the
    // target at once. Backends without ramps jump.
    virtual void FadeVolume(float volume, double seconds) {
        (void)seconds;
        SetVolume(volume);
    }
    virtual void Play() = 0;  // (re)starts the held clip from its beginning; nothing without one
    virtual void Stop() = 0;  // stops the held clip; one-shots play out
    virtual bool IsPlaying() const = 0;  // the held clip is playing
    // Plays `clip` once over whatever is playing, at Volume() * volumeScale, placed at `pan`
    // (-1 left, 0 centre, +1 right).
    virtual void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f,
                             float pan = 0.0f) = 0;
};

// Where players come from: the SDL backend (our mixer on SDL's audio device) in the game, the
// silent one headless.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::unique_ptr<AudioPlayer> CreatePlayer() = 0;
    // True for a backend that makes no sound: sounds need not be synthesised for it.
    virtual bool IsSilent() const { return false; }
    // A clip of this backend decoded from the bytes of a WAV file; `name` is its asset key. The
    // default makes a clip that knows only its name and length, all a silent backend needs.
    // nullptr when the bytes are not a WAV file the backend can play.
    virtual std::shared_ptr<const AudioClip> LoadClip(const std::string& name,
                                                      std::span<const std::uint8_t> wav);
};

}  // namespace hex
