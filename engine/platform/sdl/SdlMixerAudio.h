#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioPlayer.h"

namespace hex {

// Sound through SDL2_mixer. Each player holds one reserved mixer channel for its clip (the music
// player's loop, say); one-shots of every player share the remaining channels, so effects
// overlap each other and the music. When every shared channel is busy the oldest one-shot makes
// room. Clips are decoded to the mixer's format once, when loaded, and may outlive the device.
// One device at a time; it holds SDL's audio subsystem while it lives. Main thread only.
class SdlMixerAudio final : public AudioDevice {
public:
    static constexpr int kHeldChannels = 8;      // players with a channel of their own
    static constexpr int kOneShotChannels = 24;  // shared by every player's one-shots

    // Opens the default sound device; when that fails (no sound hardware, no server), retries on
    // SDL's dummy driver, which plays into nothing at the same pace. nullptr (and log lines) when
    // both fail or another device is open.
    static std::unique_ptr<SdlMixerAudio> Open();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    const std::string& DriverName() const { return mDriver; }  // "pulseaudio", "dummy", ...
    int SampleRate() const { return mRate; }

    std::unique_ptr<AudioPlayer> CreatePlayer() override;
    std::shared_ptr<const AudioClip> LoadClip(const std::string& name,
                                              std::span<const std::uint8_t> wav) override;

    // For the players: a free held channel (or -1 when all are taken) and its return.
    int TakeHeldChannel();
    void ReturnHeldChannel(int channel);
    int FreeOneShotChannel();  // a free shared channel, or the oldest busy one halted

private:
    SdlMixerAudio() = default;
    std::string mDriver;
    int mRate = 0;
    std::vector<bool> mHeldTaken;
};

// The game's audio device: SDL_mixer with its fallbacks, else the silent backend (the game then
// runs without sound, and a log line says so).
std::unique_ptr<AudioDevice> OpenAudioDevice();

}  // namespace hex
