#pragma once

#include "engine/assets/LoadedAsset.h"
#include "engine/audio/AudioPlayer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hex {

class AssetLoader;

// The asset keys of the game's sounds. The two arrays are series: a clear (or an arrival) of n
// tiles plays their entries in order, repeating the last one for longer series.
struct SoundRefs {
    std::string fx_bgm;  // music
    std::string fx_Btn;  // button
    std::string fx_selectorAppear;
    std::string fx_frozenBroken;
    std::string fx_DropHeap;
    std::string fx_BoardBroken;
    std::string fx_unlockNewGrid;
    std::string fx_selectHeap;
    std::string fx_win;
    std::string fx_caidai;  // confetti
    std::string fx_Boom;
    std::string fx_BoomFly;
    std::vector<std::string> fxHexItemDismissArr;  // tile-clear sounds, by position in a clear
    std::vector<std::string> fxHexItemAccArr;      // tile-arrival sounds, by position in a move
};

// What the sound manager needs from the layers around it: the player's sound-effect setting,
// vibration, the shared loader front end and delayed calls on the manager's scene object.
class SoundMgrHost {
public:
    virtual ~SoundMgrHost() = default;
    virtual bool IsSoundEnable() = 0;  // the sound-effect setting, read at each request
    virtual void Vibrate() = 0;        // one vibration request; the platform applies its setting
    // The clip of `key`: at once when already loaded, else on arrival (possibly empty).
    virtual void GetRes(const std::string& key,
                        std::function<void(const LoadedAsset& asset)> onLoaded) = 0;
    // Calls `call` after `realSeconds` of real time, dropped with the manager's object.
    virtual void DelayRun(double realSeconds, std::function<void()> call) = 0;
};

// Plays the background music and every sound effect. The music, once loaded, loops for the rest
// of the run; the music setting only makes it audible (volume 1) or not (volume 0), it is never
// stopped. Effects are one-shots that overlap. One instance on the persistent root, reachable
// through Instance while it exists; main thread only.
class SoundMgr {
public:
    static inline SoundMgr* Instance = nullptr;
    static constexpr double kSeriesStepSeconds = 0.05;  // between sounds of a series, real time

    SoundMgr(AudioDevice& device, AssetLoader& loader, SoundMgrHost& host, SoundRefs refs);
    ~SoundMgr();
    SoundMgr(const SoundMgr&) = delete;
    SoundMgr& operator=(const SoundMgr&) = delete;

    void InitSoundMgr();          // starts loading the music (once)
    void PlayBGM();               // music audible, now or as soon as it has loaded
    void ToggleMusic(bool open);  // music volume 1 or 0

    void PlayBtnSound() { PlayEffect(mRefs.fx_Btn); }
    void PlaySelectorAppearSound() { PlayEffect(mRefs.fx_selectorAppear); }
    void PlayFrozenBroken() { PlayEffect(mRefs.fx_frozenBroken); }
    void PlayBoardBroken() { PlayEffect(mRefs.fx_BoardBroken); }
    void PlayDropHeap() { PlayEffect(mRefs.fx_DropHeap); }
    void PlayUnlockGrid() { PlayEffect(mRefs.fx_unlockNewGrid); }
    void PlaySelectHeap() { PlayEffect(mRefs.fx_selectHeap); }
    void PlayWin() { PlayEffect(mRefs.fx_win); }
    void PlayBoom() { PlayEffect(mRefs.fx_Boom); }
    void PlayBoomFly() { PlayEffect(mRefs.fx_BoomFly); }
    void PlayCaidai() { PlayEffect(mRefs.fx_caidai); }

    // `count` clear sounds, 0.05 s apart, each preceded by a vibration request.
    void PlayHexItemDismissByCount(int count);
    // `count` arrival sounds, 0.05 s apart, without vibration.
    void PlayHexItemAccByCount(int count);

    // One effect by asset key, unless the sound-effect setting is off.
    void PlayEffect(const std::string& key);

    AudioPlayer& MusicPlayer() { return *m_MusicPlayer; }
    AudioPlayer& SoundPlayer() { return *m_SoundPlayer; }
    AudioPlayer& LoopSoundPlayer() { return *m_LoopSoundPlayer; }  // reserved; nothing plays on it
    bool WillPlay() const { return mWillPlay; }
    const SoundRefs& Refs() const { return mRefs; }

private:
    void PlaySeries(const std::vector<std::string>& series, int count, bool vibrate);
    void OnMusicLoaded(const LoadedAsset& asset);

    AssetLoader& mLoader;
    SoundMgrHost& mHost;
    SoundRefs mRefs;
    std::unique_ptr<AudioPlayer> m_MusicPlayer;
    std::unique_ptr<AudioPlayer> m_SoundPlayer;
    std::unique_ptr<AudioPlayer> m_LoopSoundPlayer;
    bool mWillPlay = false;
    bool mMusicRequested = false;
    // Callbacks that arrive after this manager is gone see the token expired and do nothing.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

}  // namespace hex
