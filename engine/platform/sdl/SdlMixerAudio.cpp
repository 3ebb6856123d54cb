#include "engine/platform/sdl/SdlMixerAudio.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/SilentAudio.h"
#include "engine/log/MyLog.h"
#include "engine/platform/sdl/SdlError.h"

namespace hex {

namespace {

constexpr int kOneShotTag = 1;
bool sOpen = false;

// A clip decoded into the mixer's output format.
class SdlMixerClip final : public AudioClip {
public:
    SdlMixerClip(std::string name, double lengthSeconds, Mix_Chunk* chunk)
        : AudioClip(std::move(name), lengthSeconds), mChunk(chunk) {}
    ~SdlMixerClip() override { Mix_FreeChunk(mChunk); }  // halts any channel still playing it
    Mix_Chunk* Chunk() const { return mChunk; }

private:
    Mix_Chunk* mChunk;
};

Mix_Chunk* ChunkOf(const std::shared_ptr<const AudioClip>& clip) {
    const auto* mixer = dynamic_cast<const SdlMixerClip*>(clip.get());
    return mixer ? mixer->Chunk() : nullptr;
}

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

float CleanVolume(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

// A machine without a sound device is normal (a server, a container, a desktop with no sound
// server): the reason is noted, and Open falls back to SDL's dummy driver.
bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        MyLog::Info(std::string("audio: SDL audio: ") + SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        MyLog::Info(std::string("audio: Mix_OpenAudio: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

class SdlMixerPlayer final : public AudioPlayer {
public:
    explicit SdlMixerPlayer(SdlMixerAudio& device)
        : mDevice(device), mChannel(device.TakeHeldChannel()) {}
    ~SdlMixerPlayer() override {
        Stop();
        for (const Shot& s : mShots) {
            if (Owns(s)) Mix_HaltChannel(s.channel);
        }
        if (mChannel >= 0) mDevice.ReturnHeldChannel(mChannel);
    }

    void SetClip(std::shared_ptr<const AudioClip> clip) override {
        Stop();
        mClip = std::move(clip);
    }
    const std::shared_ptr<const AudioClip>& Clip() const override { return mClip; }
    void SetLoop(bool loop) override { mLoop = loop; }
    bool Loop() const override { return mLoop; }

    void SetVolume(float volume) override {
        mVolume = CleanVolume(volume);
        if (PlayingChannel() >= 0) Mix_Volume(PlayingChannel(), MixVolume(mVolume));
        for (const Shot& s : mShots) {
            if (Owns(s)) Mix_Volume(s.channel, MixVolume(mVolume * s.scale));
        }
    }
    float Volume() const override { return mVolume; }

    void Play() override {
        Mix_Chunk* chunk = ChunkOf(mClip);
        if (chunk == nullptr) return;
        Stop();
        int channel = mChannel;
        if (channel < 0) channel = mDevice.FreeOneShotChannel();  // more players than held channels
        if (channel < 0) return;
        Mix_Volume(channel, MixVolume(mVolume));
        if (Mix_PlayChannel(channel, chunk, mLoop ? -1 : 0) < 0) {
            LogSdlError("audio: Mix_PlayChannel " + mClip->Name());
            return;
        }
        mPlaying = channel;
        mPlayingChunk = chunk;
    }

    void Stop() override {
        const int channel = PlayingChannel();
        if (channel >= 0) Mix_HaltChannel(channel);
        mPlaying = -1;
        mPlayingChunk = nullptr;
    }

    bool IsPlaying() const override { return PlayingChannel() >= 0; }

    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) override {
        Mix_Chunk* chunk = ChunkOf(clip);
        if (chunk == nullptr) return;
        // Forget finished shots; a clip stays held here until its channel is done with it.
        std::erase_if(mShots, [](const Shot& s) { return !Owns(s); });
        const int channel = mDevice.FreeOneShotChannel();
        if (channel < 0) return;
        const float scale = CleanVolume(volumeScale);
        Mix_Volume(channel, MixVolume(mVolume * scale));
        if (Mix_PlayChannel(channel, chunk, 0) < 0) {
            LogSdlError("audio: Mix_PlayChannel " + clip->Name());
            return;
        }
        mShots.push_back({channel, chunk, scale, std::move(clip)});
    }

private:
    struct Shot {
        int channel;
        Mix_Chunk* chunk;
        float scale;
        std::shared_ptr<const AudioClip> clip;  // keeps the chunk alive while it plays
    };
    // A channel is still ours while it plays the chunk we started on it.
    static bool Owns(const Shot& s) {
        return Mix_Playing(s.channel) != 0 && Mix_GetChunk(s.channel) == s.chunk;
    }
    int PlayingChannel() const {
        if (mPlaying < 0) return -1;
        if (Mix_Playing(mPlaying) == 0 || Mix_GetChunk(mPlaying) != mPlayingChunk) return -1;
        return mPlaying;
    }

    SdlMixerAudio& mDevice;
    int mChannel;  // the held channel, -1 when none was free
    std::shared_ptr<const AudioClip> mClip;
    bool mLoop = false;
    float mVolume = 1.0f;
    int mPlaying = -1;
    Mix_Chunk* mPlayingChunk = nullptr;
    std::vector<Shot> mShots;
};

}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::Open() {
    if (sOpen) {
        MyLog::Error("audio: a mixer device is already open");
        return nullptr;
    }
    bool ok = OpenMixer();
    if (!ok) {
        MyLog::Info("audio: no sound device, retrying on SDL's dummy driver");
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ok = OpenMixer();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!ok) return nullptr;
    std::unique_ptr<SdlMixerAudio> device(new SdlMixerAudio());
    sOpen = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    device->mDriver = driver ? driver : "";
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&device->mRate, &format, &channels);
    Mix_AllocateChannels(kHeldChannels + kOneShotChannels);
    Mix_ReserveChannels(kHeldChannels);  // Mix_PlayChannel(-1) never picks a held channel
    Mix_GroupChannels(kHeldChannels, kHeldChannels + kOneShotChannels - 1, kOneShotTag);
    device->mHeldTaken.assign(kHeldChannels, false);
    MyLog::Info("audio: SDL_mixer on '" + device->mDriver + "' at " +
                std::to_string(device->mRate) + " Hz");
    return device;
}

SdlMixerAudio::~SdlMixerAudio() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sOpen = false;
}

int SdlMixerAudio::TakeHeldChannel() {
    for (int i = 0; i < kHeldChannels; ++i) {
        if (!mHeldTaken[static_cast<std::size_t>(i)]) {
            mHeldTaken[static_cast<std::size_t>(i)] = true;
            return i;
        }
    }
    return -1;
}

void SdlMixerAudio::ReturnHeldChannel(int channel) {
    if (channel >= 0 && channel < kHeldChannels) {
        Mix_HaltChannel(channel);
        mHeldTaken[static_cast<std::size_t>(channel)] = false;
    }
}

int SdlMixerAudio::FreeOneShotChannel() {
    int channel = Mix_GroupAvailable(kOneShotTag);
    if (channel < 0) {
        channel = Mix_GroupOldest(kOneShotTag);
        if (channel >= 0) Mix_HaltChannel(channel);
    }
    return channel;
}

std::unique_ptr<AudioPlayer> SdlMixerAudio::CreatePlayer() {
    return std::make_unique<SdlMixerPlayer>(*this);
}

std::shared_ptr<const AudioClip> SdlMixerAudio::LoadClip(const std::string& name,
                                                         std::span<const std::uint8_t> wav) {
    if (wav.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    if (rw == nullptr) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (chunk == nullptr) {
        LogSdlError("audio: cannot decode " + name);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const int frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    const double seconds =
        rate > 0 && frameBytes > 0 ? static_cast<double>(chunk->alen) / frameBytes / rate : 0.0;
    return std::make_shared<SdlMixerClip>(name, seconds, chunk);
}

std::unique_ptr<AudioDevice> OpenAudioDevice() {
    if (auto mixer = SdlMixerAudio::Open()) return mixer;
    MyLog::Error("audio: SDL_mixer unavailable, the game runs silent");
    return std::make_unique<SilentAudioDevice>();
}

}  // namespace hex
