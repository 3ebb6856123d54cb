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
    std::string fx_bgm;       // music of the home screen (and of a level when the next is empty)
    std::string fx_bgmLevel;  // music of a level
    std::string fx_Btn;       // button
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

// Which music plays: the home screen's or a level's.
enum class MusicScene { Home, Level };

// Plays the background music and every sound effect. Each music track, once loaded, loops for
// the rest of the run; the music setting only makes it audible (volume 1) or not (volume 0), it
// is never stopped. The track of the current scene is the audible one; a change of scene
// crossfades to the other track, which starts again from its beginning. Clears and the win duck
// the music under them for a moment. Effects are one-shots that overlap, placed in the stereo
// field where the game asks (a drop sounds from its cell's side of the screen). One instance on
// the persistent root, reachable through Instance while it exists; main thread only.
class SoundMgr {
public:
    static inline SoundMgr* Instance = nullptr;
    static constexpr double kSeriesStepSeconds = 0.05;  // between sounds of a series, real time
    static constexpr float kDuckGain = 0.5f;            // the music under a clear or the win
    static constexpr double kDuckAttackSeconds = 0.08;
    static constexpr double kDuckReleaseSeconds = 0.9;
    static constexpr double kDuckHoldAfterClearSeconds = 0.7;  // past the clear's last sound
    static constexpr double kDuckHoldWinSeconds = 3.2;
    static constexpr double kCrossfadeSeconds = 1.2;

    SoundMgr(AudioDevice& device, AssetLoader& loader, SoundMgrHost& host, SoundRefs refs);
    ~SoundMgr();
    SoundMgr(const SoundMgr&) = delete;
    SoundMgr& operator=(const SoundMgr&) = delete;

    void InitSoundMgr();                  // starts loading the music (once)
    void PlayBGM();                       // music audible, now or as soon as it has loaded
    void ToggleMusic(bool open);          // music volume 1 or 0
    void PlayMusicFor(MusicScene scene);  // the scene's track becomes the audible one
    MusicScene CurrentMusicScene() const { return mScene; }

    // The effects; `pan` (-1 left .. +1 right) places those that happen somewhere on the board.
    void PlayBtnSound() { PlayEffect(mRefs.fx_Btn); }
    void PlaySelectorAppearSound() { PlayEffect(mRefs.fx_selectorAppear); }
    void PlayFrozenBroken(float pan = 0.0f) { PlayEffect(mRefs.fx_frozenBroken, pan); }
    void PlayBoardBroken(float pan = 0.0f) { PlayEffect(mRefs.fx_BoardBroken, pan); }
    void PlayDropHeap(float pan = 0.0f) { PlayEffect(mRefs.fx_DropHeap, pan); }
    void PlayUnlockGrid(float pan = 0.0f) { PlayEffect(mRefs.fx_unlockNewGrid, pan); }
    void PlaySelectHeap() { PlayEffect(mRefs.fx_selectHeap); }
    void PlayWin();  // also ducks the music under the fanfare
    void PlayBoom() { PlayEffect(mRefs.fx_Boom); }
    void PlayBoomFly() { PlayEffect(mRefs.fx_BoomFly); }
    void PlayCaidai() { PlayEffect(mRefs.fx_caidai); }

    // `count` clear sounds, 0.05 s apart, each preceded by a vibration request; the music ducks
    // under them.
    void PlayHexItemDismissByCount(int count, float pan = 0.0f);
    // `count` arrival sounds, 0.05 s apart, without vibration.
    void PlayHexItemAccByCount(int count, float pan = 0.0f);

    // One effect by asset key, unless the sound-effect setting is off.
    void PlayEffect(const std::string& key, float pan = 0.0f);

    // The music under the effects for `holdSeconds`, then back over kDuckReleaseSeconds. A new
    // duck while one holds extends it.
    void DuckMusic(double holdSeconds);
    bool MusicDucked() const { return mDucked; }

    AudioPlayer& MusicPlayer() { return *m_MusicPlayer; }
    AudioPlayer& LevelMusicPlayer() { return *m_LevelMusicPlayer; }
    AudioPlayer& SoundPlayer() { return *m_SoundPlayer; }
    AudioPlayer& LoopSoundPlayer() { return *m_LoopSoundPlayer; }  // reserved; nothing plays on it
    bool WillPlay() const { return mWillPlay; }
    const SoundRefs& Refs() const { return mRefs; }

private:
    void PlaySeries(const std::vector<std::string>& series, int count, bool vibrate, float pan);
    void LoadMusic(const std::string& key, AudioPlayer& player);
    void OnMusicLoaded(const LoadedAsset& asset, const std::string& key, AudioPlayer& player);
    // The volume `player` should have now: the setting, whether its track is the scene's, the
    // duck. Apply moves every music player to it over `seconds`.
    float MusicVolume(const AudioPlayer& player) const;
    void ApplyMusicVolumes(double seconds);
    AudioPlayer& ScenePlayer();

    AssetLoader& mLoader;
    SoundMgrHost& mHost;
    SoundRefs mRefs;
    std::unique_ptr<AudioPlayer> m_MusicPlayer;
    std::unique_ptr<AudioPlayer> m_LevelMusicPlayer;
    std::unique_ptr<AudioPlayer> m_SoundPlayer;
    std::unique_ptr<AudioPlayer> m_LoopSoundPlayer;
    bool mWillPlay = false;
    bool mMusicRequested = false;
    MusicScene mScene = MusicScene::Home;
    bool mDucked = false;
    int mDuckGeneration = 0;
    // Callbacks that arrive after this manager is gone see the token expired and do nothing.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

}  // namespace hex
