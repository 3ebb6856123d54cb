/*
 * Plays sound through one SDL audio device whose callback, run on SDL's audio thread, pulls float
 * stereo frames from a Mixer owned by the device. Players hold no samples of their own playback:
 * they start voices on that mixer and steer them by id, with 0 meaning no voice. Since they keep a
 * reference to the mixer, they must be destroyed before the device. Opening tries the real sound
 * hardware, then SDL's dummy driver, and at last a silent device.
 */
#include "engine/platform/sdl/SdlMixerAudio.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL.h>

#include "engine/audio/SilentAudio.h"
#include "engine/audio/Wav.h"
#include "engine/log/MyLog.h"

namespace hex {

namespace {

// Set once a device has opened and cleared when it is closed, so one exists at a time. It is a
// plain bool, so opening and destroying must not race each other.
bool sOpen = false;
constexpr double kVolumeRampSeconds = 0.015;  // even a "jump" of volume is a short ramp

// NaN is tested first because its comparisons are all false, so std::clamp would hand it back
// unchanged.
float CleanVolume(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

// Gives nullptr for a null clip and for a clip of another type; Play and PlayOneShot then do
// nothing.
std::shared_ptr<const PcmClip> PcmOf(const std::shared_ptr<const AudioClip>& clip) {
    return std::dynamic_pointer_cast<const PcmClip>(clip);
}

// A machine without a sound device is normal (a server, a container, a desktop with no sound
// server): the reason is noted, and Open falls back to SDL's dummy driver.
SDL_AudioDeviceID OpenDevice(SDL_AudioCallback callback, void* self) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        MyLog::Info(std::string("audio: SDL audio: ") + SDL_GetError());
        return 0;
    }
    SDL_AudioSpec want{};
    want.freq = PcmFrames::kPcmRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = callback;
    want.userdata = self;
    // No changes allowed: SDL converts our float stereo to whatever the hardware takes.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (id == 0) {
        MyLog::Info(std::string("audio: SDL_OpenAudioDevice: ") + SDL_GetError());
        // Balances the init above, so a failed open holds no reference on the audio subsystem.
        // After a success, the device's destructor releases it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return id;
}

class SdlMixerPlayer final : public AudioPlayer {
public:
    explicit SdlMixerPlayer(Mixer& mixer) : mMixer(mixer) {}
    // Stop ends only the main voice, so one-shots still sounding have to be stopped by id.
    ~SdlMixerPlayer() override {
        Stop();
        for (Mixer::VoiceId id : mShots) mMixer.Stop(id);
    }

    void SetClip(std::shared_ptr<const AudioClip> clip) override {
        Stop();
        mClip = std::move(clip);
    }
    const std::shared_ptr<const AudioClip>& Clip() const override { return mClip; }
    void SetLoop(bool loop) override { mLoop = loop; }
    bool Loop() const override { return mLoop; }

    void SetVolume(float volume) override { FadeVolume(volume, kVolumeRampSeconds); }
    void FadeVolume(float volume, double seconds) override {
        mVolume = CleanVolume(volume);
        const double ramp = std::max(seconds, kVolumeRampSeconds);
        if (mVoice != 0) mMixer.SetGain(mVoice, mVolume, ramp);
        Forget();
        // Each shot keeps its own scale under the player's volume: at volume 0.5, a shot of scale
        // 0.4 ramps to 0.2.
        for (std::size_t i = 0; i < mShots.size(); ++i)
            mMixer.SetGain(mShots[i], mVolume * mShotScales[i], ramp);
    }
    float Volume() const override { return mVolume; }

    void Play() override {
        // The clip is checked before Stop, so an unplayable one leaves the current voice running.
        // The loop flag is handed over only here, so SetLoop takes effect at the next Play.
        std::shared_ptr<const PcmClip> pcm = PcmOf(mClip);
        if (pcm == nullptr) return;
        Stop();
        mVoice = mMixer.Play(std::move(pcm), mVolume, 0.0f, mLoop);
    }
    void Stop() override {
        if (mVoice != 0) mMixer.Stop(mVoice);
        mVoice = 0;
    }
    // mVoice keeps its id after the clip has played out, so the mixer has to be asked as well.
    bool IsPlaying() const override { return mVoice != 0 && mMixer.IsActive(mVoice); }

    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale, float pan) override {
        std::shared_ptr<const PcmClip> pcm = PcmOf(clip);
        if (pcm == nullptr) return;
        // Dropping finished shots on each new one keeps the lists from growing with every sound
        // played.
        Forget();
        const float scale = CleanVolume(volumeScale);
        const Mixer::VoiceId id = mMixer.Play(std::move(pcm), mVolume * scale, pan, false);
        if (id == 0) return;
        mShots.push_back(id);
        mShotScales.push_back(scale);
    }

private:
    void Forget() {  // drops the shots that have played out
        // Runs from the back, because an erase shifts only later entries, which have already been
        // checked. With three shots, i takes 2, 1, 0.
        for (std::size_t i = mShots.size(); i-- > 0;) {
            if (!mMixer.IsActive(mShots[i])) {
                mShots.erase(mShots.begin() + static_cast<std::ptrdiff_t>(i));
                mShotScales.erase(mShotScales.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }

    Mixer& mMixer;
    std::shared_ptr<const AudioClip> mClip;
    bool mLoop = false;
    float mVolume = 1.0f;
    Mixer::VoiceId mVoice = 0;
    std::vector<Mixer::VoiceId> mShots;
    // Parallel to mShots: entry i is the scale of shot i, so both lists must be pushed and erased
    // together.
    std::vector<float> mShotScales;
};

}  // namespace

void SdlMixerAudio::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlMixerAudio*>(self);
    // A stereo float frame is 8 bytes, so a buffer of 8192 bytes asks for 1024 frames.
    const auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
    device->mMixer->Render(reinterpret_cast<float*>(stream), frames);
}

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::Open() {
    if (sOpen) {
        MyLog::Error("audio: a mixer device is already open");
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudio> device(new SdlMixerAudio());
    // The mixer must exist before the device is opened, as the callback uses it without a null
    // check.
    device->mMixer = std::make_unique<Mixer>(PcmFrames::kPcmRate);
    SDL_AudioDeviceID id = OpenDevice(&SdlMixerAudio::Callback, device.get());
    if (id == 0) {
        MyLog::Info("audio: no sound device, retrying on SDL's dummy driver");
        // Override priority beats a driver chosen through the environment. The hint is reset after
        // the attempt, so a later open chooses its driver normally.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        id = OpenDevice(&SdlMixerAudio::Callback, device.get());
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (id == 0) return nullptr;
    sOpen = true;
    device->mDevice = id;
    const char* driver = SDL_GetCurrentAudioDriver();
    device->mDriver = driver ? driver : "";
    // SDL opens devices paused; the callback starts running only from here, once the fields are
    // set.
    SDL_PauseAudioDevice(id, 0);
    MyLog::Info("audio: SDL audio on '" + device->mDriver + "' at " +
                std::to_string(PcmFrames::kPcmRate) + " Hz, our mixer and limiter");
    return device;
}

// The device is closed in the body, before the members are destroyed, so the callback can't reach
// a mixer that is gone.
SdlMixerAudio::~SdlMixerAudio() {
    if (mDevice != 0) {
        SDL_CloseAudioDevice(mDevice);  // waits for the callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sOpen = false;
    }
}

std::unique_ptr<AudioPlayer> SdlMixerAudio::CreatePlayer() {
    return std::make_unique<SdlMixerPlayer>(*mMixer);
}

std::shared_ptr<const AudioClip> SdlMixerAudio::LoadClip(const std::string& name,
                                                         std::span<const std::uint8_t> wav) {
    std::shared_ptr<PcmFrames> frames = DecodeWav(wav);
    if (frames == nullptr) {
        // Empty input also returns nullptr, but without a log line.
        if (!wav.empty()) MyLog::Error("audio: cannot decode " + name);
        return nullptr;
    }
    return std::make_shared<PcmClip>(name, std::move(frames));
}

// The result is never nullptr, so callers need no case for missing sound.
std::unique_ptr<AudioDevice> OpenAudioDevice() {
    if (auto device = SdlMixerAudio::Open()) return device;
    MyLog::Error("audio: no sound device, the game runs silent");
    return std::make_unique<SilentAudioDevice>();
}

}  // namespace hex
