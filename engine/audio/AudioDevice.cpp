/*
 * Provides the default clip loading, which reads the WAV bytes for their length alone and keeps
 * none of the sample data.
 */
#include "engine/audio/AudioPlayer.h"

#include "engine/audio/Wav.h"

namespace hex {

std::shared_ptr<const AudioClip> AudioDevice::LoadClip(const std::string& name,
                                                       std::span<const std::uint8_t> wav) {
    const std::optional<WavInfo> info = ReadWavInfo(wav);
    if (!info) return nullptr;
    return std::make_shared<AudioClip>(name, info->LengthSeconds());
}

}  // namespace hex
