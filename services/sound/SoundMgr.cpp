/*
 * Plays the music on two looping players and the effects as one-shots on a third. The music's
 * volume is never set ad hoc: a method changes the setting, the scene or the duck state, then
 * ApplyMusicVolumes derives each player's level from all three. Effects pass through the host,
 * which fetches clips and runs delayed calls. Callbacks hold a weak token and test it before
 * touching the manager.
 */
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
      m_LevelMusicPlayer(device.CreatePlayer()),
      m_SoundPlayer(device.CreatePlayer()),
      m_LoopSoundPlayer(device.CreatePlayer()) {
    Instance = this;
}

SoundMgr::~SoundMgr() {
    // A newer manager may have registered itself already; its entry must stay.
    if (Instance == this) Instance = nullptr;
}

// ---- Music ----

void SoundMgr::InitSoundMgr() {
    if (mMusicRequested) return;
    mMusicRequested = true;
    LoadMusic(mRefs.fx_bgm, *m_MusicPlayer);
    LoadMusic(mRefs.fx_bgmLevel, *m_LevelMusicPlayer);
}

void SoundMgr::LoadMusic(const std::string& key, AudioPlayer& player) {
    if (key.empty()) return;
    std::weak_ptr<int> alive = mAlive;
    // The player is owned by the manager, so the token check covers this reference as well as
    // `this`.
    mLoader.LoadAsync(key, [this, alive, key, &player](const LoadedAsset& asset) {
        if (!alive.expired()) OnMusicLoaded(asset, key, player);
    });
}

void SoundMgr::OnMusicLoaded(const LoadedAsset& asset, const std::string& key,
                             AudioPlayer& player) {
    std::shared_ptr<AudioClip> clip = asset.As<AudioClip>();
    if (clip == nullptr) {
        if (!asset.IsEmpty()) MyLog::Error("music is not an audio clip: " + key);
        return;
    }
    player.SetClip(std::move(clip));
    player.SetLoop(true);
    // Set before Play, so a track that is switched off or belongs to the other scene starts
    // silent.
    player.SetVolume(MusicVolume(player));
    player.Play();
}

AudioPlayer& SoundMgr::ScenePlayer() {
    // Without a level track of its own, a level plays the home screen's.
    if (mScene == MusicScene::Level && !mRefs.fx_bgmLevel.empty()) return *m_LevelMusicPlayer;
    return *m_MusicPlayer;
}

// 0 when music is off or the player is not the scene's, 0.5 while ducked, otherwise 1. The cast
// only reaches the non-const ScenePlayer, which changes nothing.
float SoundMgr::MusicVolume(const AudioPlayer& player) const {
    const AudioPlayer& current = const_cast<SoundMgr*>(this)->ScenePlayer();
    if (!mWillPlay || &player != &current) return 0.0f;
    return mDucked ? kDuckGain : 1.0f;
}

void SoundMgr::ApplyMusicVolumes(double seconds) {
    for (AudioPlayer* p : {m_MusicPlayer.get(), m_LevelMusicPlayer.get()}) {
        // A track still loading is skipped; it takes its volume in OnMusicLoaded.
        if (p->Clip() == nullptr) continue;
        const float v = MusicVolume(*p);
        if (seconds > 0.0) {
            p->FadeVolume(v, seconds);
        } else {
            p->SetVolume(v);
        }
    }
}

void SoundMgr::PlayBGM() {
    // The latest choice also decides the volume the music starts at when it is still loading.
    mWillPlay = true;
    ApplyMusicVolumes(0.0);
}

void SoundMgr::ToggleMusic(bool open) {
    mWillPlay = open;
    ApplyMusicVolumes(0.0);
}

void SoundMgr::PlayMusicFor(MusicScene scene) {
    // Taken before the scene changes. If both scenes share one player, as when there is no level
    // track, the music plays on without a restart.
    AudioPlayer& before = ScenePlayer();
    mScene = scene;
    AudioPlayer& after = ScenePlayer();
    if (&before == &after) return;
    // The incoming track begins at its beginning, under the outgoing one as that fades.
    if (after.Clip() != nullptr) {
        after.SetVolume(0.0f);
        after.Play();
    }
    // One call fades both ways, since the outgoing player's target is now 0. With music off both
    // targets are 0.
    ApplyMusicVolumes(kCrossfadeSeconds);
}

// The release follows the latest call. With a hold of 0.85 s at time 0 and another at 0.5 s, the
// first callback finds generation 2 instead of its own 1 and does nothing; the second releases at
// 1.35 s.
void SoundMgr::DuckMusic(double holdSeconds) {
    const bool was = mDucked;
    mDucked = true;
    // Only the first duck fades down; a repeat leaves the running fade alone.
    if (!was) ApplyMusicVolumes(kDuckAttackSeconds);
    const int generation = ++mDuckGeneration;
    std::weak_ptr<int> alive = mAlive;
    mHost.DelayRun(holdSeconds, [this, alive, generation] {
        if (alive.expired() || generation != mDuckGeneration) return;  // extended meanwhile
        mDucked = false;
        ApplyMusicVolumes(kDuckReleaseSeconds);
    });
}

// ---- Effects ----

void SoundMgr::PlayWin() {
    // With effects off there is no fanfare to make room for, so the music keeps its level.
    if (mHost.IsSoundEnable()) DuckMusic(kDuckHoldWinSeconds);
    PlayEffect(mRefs.fx_win);
}

void SoundMgr::PlayEffect(const std::string& key, float pan) {
    if (!mHost.IsSoundEnable() || key.empty()) return;
    std::weak_ptr<int> alive = mAlive;
    mHost.GetRes(key, [this, alive, key, pan](const LoadedAsset& asset) {
        if (alive.expired()) return;
        std::shared_ptr<AudioClip> clip = asset.As<AudioClip>();
        if (clip == nullptr) {
            if (!asset.IsEmpty()) MyLog::Error("sound is not an audio clip: " + key);
            return;
        }
        m_SoundPlayer->PlayOneShot(std::move(clip), 1.0f, pan);
    });
}

void SoundMgr::PlaySeries(const std::vector<std::string>& series, int count, bool vibrate,
                          float pan) {
    std::weak_ptr<int> alive = mAlive;
    for (int i = 0; i < count; ++i) {
        // Past the end of the series the last sound repeats; an empty series plays nothing.
        std::string key;
        // For ten entries and a count of 12, steps 9, 10 and 11 all play entry 9, at 0.45, 0.50
        // and 0.55 s.
        if (!series.empty()) key = series[std::min(static_cast<std::size_t>(i), series.size() - 1)];
        mHost.DelayRun(i * kSeriesStepSeconds, [this, alive, vibrate, pan, key = std::move(key)] {
            if (alive.expired()) return;
            // Comes before PlayEffect, which rereads the sound setting at each step, so vibration
            // is requested even with effects off or an empty key.
            if (vibrate) mHost.Vibrate();
            PlayEffect(key, pan);
        });
    }
}

void SoundMgr::PlayHexItemDismissByCount(int count, float pan) {
    // Five tiles hold the duck for 5 * 0.05 + 0.7 = 0.95 s, while the last sound starts at 0.2 s.
    // The series below runs whatever the setting, for its vibration.
    if (count > 0 && mHost.IsSoundEnable())
        DuckMusic(count * kSeriesStepSeconds + kDuckHoldAfterClearSeconds);
    PlaySeries(mRefs.fxHexItemDismissArr, count, true, pan);
}

void SoundMgr::PlayHexItemAccByCount(int count, float pan) {
    PlaySeries(mRefs.fxHexItemAccArr, count, false, pan);
}

}  // namespace hex
