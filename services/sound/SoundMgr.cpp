#include "services/sound/SoundMgr.h"

#include "engine/assets/AssetLoader.h"
#include "engine/log/MyLog.h"

#include <algorithm>
#include <utility>

namespace hex {

SoundMgr::SoundMgr(AudioDevice& device, AssetLoader& loader, SoundMgrHost& host, SoundRefs refs)
    : mLoader(loader),
      mHost(host),
      mRefs(std::move(refs)),
      m_MusicPlayer(device.CreatePlayer()),
      m_SoundPlayer(device.CreatePlayer()),
      m_LoopSoundPlayer(device.CreatePlayer()) {
    Instance = this;
}

SoundMgr::~SoundMgr() {
    if (Instance == this) Instance = nullptr;
}

void SoundMgr::InitSoundMgr() {
    if (mMusicRequested || mRefs.fx_bgm.empty()) return;
    mMusicRequested = true;
    std::weak_ptr<int> alive = mAlive;
    mLoader.LoadAsync(mRefs.fx_bgm, [this, alive](const LoadedAsset& asset) {
        if (!alive.expired()) OnMusicLoaded(asset);
    });
}

void SoundMgr::OnMusicLoaded(const LoadedAsset& asset) {
    std::shared_ptr<AudioClip> clip = asset.As<AudioClip>();
    if (clip == nullptr) {
        if (!asset.IsEmpty()) MyLog::Error("music is not an audio clip: " + mRefs.fx_bgm);
        return;
    }
    m_MusicPlayer->SetClip(std::move(clip));
    m_MusicPlayer->SetLoop(true);
    m_MusicPlayer->SetVolume(mWillPlay ? 1.0f : 0.0f);
    m_MusicPlayer->Play();
}

void SoundMgr::PlayBGM() {
    if (m_MusicPlayer->Clip() != nullptr) {
        m_MusicPlayer->SetVolume(1.0f);
    } else {
        mWillPlay = true;
    }
}

void SoundMgr::ToggleMusic(bool open) {
    m_MusicPlayer->SetVolume(open ? 1.0f : 0.0f);
    // The latest choice also decides the volume the music starts at when it is still loading.
    mWillPlay = open;
}

void SoundMgr::PlayEffect(const std::string& key) {
    if (!mHost.IsSoundEnable() || key.empty()) return;
    std::weak_ptr<int> alive = mAlive;
    mHost.GetRes(key, [this, alive, key](const LoadedAsset& asset) {
        if (alive.expired()) return;
        std::shared_ptr<AudioClip> clip = asset.As<AudioClip>();
        if (clip == nullptr) {
            if (!asset.IsEmpty()) MyLog::Error("sound is not an audio clip: " + key);
            return;
        }
        m_SoundPlayer->PlayOneShot(std::move(clip));
    });
}

void SoundMgr::PlaySeries(const std::vector<std::string>& series, int count, bool vibrate) {
    std::weak_ptr<int> alive = mAlive;
    for (int i = 0; i < count; ++i) {
        // Past the end of the series the last sound repeats; an empty series plays nothing.
        std::string key;
        if (!series.empty()) key = series[std::min(static_cast<std::size_t>(i), series.size() - 1)];
        mHost.DelayRun(i * kSeriesStepSeconds, [this, alive, vibrate, key = std::move(key)] {
            if (alive.expired()) return;
            if (vibrate) mHost.Vibrate();
            PlayEffect(key);
        });
    }
}

void SoundMgr::PlayHexItemDismissByCount(int count) {
    PlaySeries(mRefs.fxHexItemDismissArr, count, true);
}

void SoundMgr::PlayHexItemAccByCount(int count) {
    PlaySeries(mRefs.fxHexItemAccArr, count, false);
}

}  // namespace hex
