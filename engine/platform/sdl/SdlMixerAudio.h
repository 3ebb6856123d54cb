#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/Mixer.h"

namespace hex {

// Sound through SDL2's audio device, mixed by our own Mixer on SDL's audio thread: every
// player's held clip and one-shots are voices of that one mixer, summed in floats and limited
// before SDL converts them to what the hardware takes. Clips are PcmClip: decoded from WAV
// bytes when loaded, or made in memory by the sound service (possibly still pending). One
// device at a time; it holds SDL's audio subsystem while it lives. Main thread only, apart
// from the mixer's own thread.
class SdlMixerAudio final : public AudioDevice {
public:
    // Opens the default sound device; when that fails (no sound hardware, no server), retries on
    // SDL's dummy driver, which plays into nothing at the same pace. nullptr (and log lines) when
    // both fail or another device is open.
    static std::unique_ptr<SdlMixerAudio> Open();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    const std::string& DriverName() const { return mDriver; }  // "pulseaudio", "dummy", ...
    int SampleRate() const { return PcmFrames::kPcmRate; }     // SDL converts for the hardware

    std::unique_ptr<AudioPlayer> CreatePlayer() override;
    std::shared_ptr<const AudioClip> LoadClip(const std::string& name,
                                              std::span<const std::uint8_t> wav) override;
    Mixer& GetMixer() { return *mMixer; }

private:
    SdlMixerAudio() = default;
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    std::string mDriver;
    std::uint32_t mDevice = 0;
    std::unique_ptr<Mixer> mMixer;
};

// The game's audio device: SDL with its fallbacks, else the silent backend (the game then runs
// without sound, and a log line says so).
std::unique_ptr<AudioDevice> OpenAudioDevice();

}  // namespace hex
