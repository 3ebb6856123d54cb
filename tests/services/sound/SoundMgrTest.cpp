/*
 * Checks what SoundMgr plays, in what order and how loud, with no real audio and no real waiting.
 * The fixture builds a manager over a recording device, an asset loader and a fake host; the
 * device's players and the host write clip names and vibrations into one shared timeline. A test
 * asks the manager for sounds, then moves time by hand: Pump() delivers loaded assets and
 * FakeHost::Advance() runs delayed calls. Neither drives the other, so a delayed sound whose clip
 * is not loaded yet needs Advance() first and Pump() after it.
 */
#include "services/sound/SoundMgr.h"

#include "engine/assets/AssetLoader.h"
#include "engine/audio/SilentAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace hex {
namespace {

// A silent player that also writes every one-shot into a shared timeline.
class RecordingPlayer final : public AudioPlayer {
public:
    // Holds a reference to the device's timeline, so the device has to outlive its players.
    explicit RecordingPlayer(std::vector<std::string>& timeline) : mTimeline(timeline) {}
    void SetClip(std::shared_ptr<const AudioClip> clip) override {
        mInner.SetClip(std::move(clip));
    }
    const std::shared_ptr<const AudioClip>& Clip() const override { return mInner.Clip(); }
    void SetLoop(bool loop) override { mInner.SetLoop(loop); }
    bool Loop() const override { return mInner.Loop(); }
    void SetVolume(float v) override { mInner.SetVolume(v); }
    void FadeVolume(float v, double seconds) override { mInner.FadeVolume(v, seconds); }
    float Volume() const override { return mInner.Volume(); }
    void Play() override { mInner.Play(); }
    void Stop() override { mInner.Stop(); }
    bool IsPlaying() const override { return mInner.IsPlaying(); }
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float scale, float pan) override {
        // The name is taken before the next line moves `clip` away; swapped, this would read an
        // empty pointer.
        mTimeline.push_back(clip->Name());
        mInner.PlayOneShot(std::move(clip), scale, pan);
    }
    // Opens the silent player's counters, such as PlayCount() and LastFadeSeconds(), to the
    // assertions.
    const SilentAudioPlayer& Inner() const { return mInner; }

private:
    std::vector<std::string>& mTimeline;
    SilentAudioPlayer mInner;
};

class RecordingDevice final : public AudioDevice {
public:
    std::unique_ptr<AudioPlayer> CreatePlayer() override {
        // Players share this one vector, so sounds from different players land in it in the order
        // they were played.
        return std::make_unique<RecordingPlayer>(timeline);
    }
    std::vector<std::string> timeline;
};

// Settings, vibration, a caching front end over the loader, and delayed calls on a virtual
// real-time clock.
class FakeHost final : public SoundMgrHost {
public:
    explicit FakeHost(AssetLoader& loader, std::vector<std::string>& timeline)
        : mLoader(loader), mTimeline(timeline) {}

    bool IsSoundEnable() override { return soundOn; }
    void Vibrate() override { mTimeline.push_back("vibrate"); }
    // A loaded key calls back inside this call, while any other key waits for the loader's Pump().
    // Tests rely on both paths: WarmEffects() puts its clips on the first one.
    void GetRes(const std::string& key, std::function<void(const LoadedAsset&)> cb) override {
        // Noted before the lookup, so an empty `fetched` proves that the manager did not ask the
        // host at all.
        fetched.push_back(key);
        if (mLoader.IsLoaded(key)) {
            cb(mLoader.GetLoaded(key));
        } else {
            mLoader.LoadAsync(key, std::move(cb));
        }
    }
    void DelayRun(double seconds, std::function<void()> call) override {
        delays.push_back(seconds);
        // The due time counts from the current virtual time. Even a delay of 0 is queued and waits
        // for the next Advance(), and mNextOrder keeps calls with equal due times in the order
        // they were made.
        mDue.push_back({now + seconds, mNextOrder++, std::move(call)});
    }
    // Advances real time, running every call that falls due, earliest first.
    void Advance(double seconds) {
        // The clock jumps to its end before any call runs. A call that schedules another one
        // therefore counts the new delay from the end of the step, not from its own due time.
        now += seconds;
        for (;;) {
            auto it = std::min_element(mDue.begin(), mDue.end(), [](const Due& a, const Due& b) {
                return a.at != b.at ? a.at < b.at : a.order < b.order;
            });
            // The small tolerance absorbs rounding in summed times: a call due at 0.1 + 0.2, which
            // is slightly above 0.3, still runs when the clock reads 0.3.
            if (it == mDue.end() || it->at > now + 1e-9) return;
            // Taken out and erased before it runs, because the call may use DelayRun(), and
            // growing mDue would invalidate `it`. The search also starts afresh on each pass, so
            // newly queued calls are considered too.
            auto call = std::move(it->call);
            mDue.erase(it);
            call();
        }
    }
    std::size_t PendingCalls() const { return mDue.size(); }

    bool soundOn = true;
    double now = 0.0;
    std::vector<std::string> fetched;
    std::vector<double> delays;

private:
    struct Due {
        double at;
        int order;
        std::function<void()> call;
    };
    AssetLoader& mLoader;
    std::vector<std::string>& mTimeline;
    std::vector<Due> mDue;
    int mNextOrder = 0;
};

// Every key is distinct and doubles as the name of its clip, so a timeline entry tells exactly
// which reference was played. The dismiss list has five sounds and the arrival list three, lengths
// that the series tests count on.
SoundRefs TestRefs() {
    SoundRefs r;
    r.fx_bgm = "bgm";
    r.fx_bgmLevel = "bgmLevel";
    r.fx_Btn = "btn";
    r.fx_selectorAppear = "selectorAppear";
    r.fx_frozenBroken = "frozenBroken";
    r.fx_DropHeap = "dropHeap";
    r.fx_BoardBroken = "boardBroken";
    r.fx_unlockNewGrid = "unlockNewGrid";
    r.fx_selectHeap = "selectHeap";
    r.fx_win = "win";
    r.fx_caidai = "caidai";
    r.fx_Boom = "boom";
    r.fx_BoomFly = "boomFly";
    r.fxHexItemDismissArr = {"d0", "d1", "d2", "d3", "d4"};
    r.fxHexItemAccArr = {"a0", "a1", "a2"};
    return r;
}

class SoundMgrTest : public ::testing::Test {
protected:
    SoundMgrTest() {
        const SoundRefs refs = TestRefs();
        std::vector<std::string> keys = {
            refs.fx_bgm,          refs.fx_bgmLevel, refs.fx_Btn,         refs.fx_selectorAppear,
            refs.fx_frozenBroken, refs.fx_DropHeap, refs.fx_BoardBroken, refs.fx_unlockNewGrid,
            refs.fx_selectHeap,   refs.fx_win,      refs.fx_caidai,      refs.fx_Boom,
            refs.fx_BoomFly};
        keys.insert(keys.end(), refs.fxHexItemDismissArr.begin(), refs.fxHexItemDismissArr.end());
        keys.insert(keys.end(), refs.fxHexItemAccArr.begin(), refs.fxHexItemAccArr.end());
        for (const std::string& k : keys) mLoader.RegisterObject(k, std::make_shared<AudioClip>(k));
        // This key loads successfully but yields an int, for the test that puts a non-clip where a
        // clip belongs.
        mLoader.Register("notAClip", [](const std::string&) {
            return LoadedAsset::Of(std::make_shared<int>(1));
        });
        mMgr = std::make_unique<SoundMgr>(mDevice, mLoader, mHost, refs);
    }

    // Loads every effect clip so that effects play inside the call that asks for them.
    void WarmEffects() {
        for (const char* k : {"btn", "d0", "d1", "d2", "d3", "d4", "a0", "a1", "a2"})
            mLoader.LoadAsync(k);
        mLoader.Pump();
    }

    const RecordingPlayer& Music() const {
        // The downcast holds because the manager gets its players from RecordingDevice, which
        // creates nothing but RecordingPlayer. The same goes for the accessors below.
        return static_cast<const RecordingPlayer&>(mMgr->MusicPlayer());
    }
    const RecordingPlayer& LevelMusic() const {
        return static_cast<const RecordingPlayer&>(mMgr->LevelMusicPlayer());
    }
    const RecordingPlayer& Effects() const {
        return static_cast<const RecordingPlayer&>(mMgr->SoundPlayer());
    }
    std::vector<std::string>& Timeline() { return mDevice.timeline; }

    // Declaration order matters. The host takes references to the loader and the timeline, and the
    // manager takes all three, so they are built first and, as members die in reverse order, the
    // manager goes before them.
    RecordingDevice mDevice;
    AssetLoader mLoader;
    FakeHost mHost{mLoader, mDevice.timeline};
    std::unique_ptr<SoundMgr> mMgr;
};

// "Off" means volume 0 on a running track, not a stopped one. The final PlayCount() of 1 proves
// it: two toggles and a PlayBGM() change the volume and leave the one Play() from the clip's
// arrival alone.
TEST_F(SoundMgrTest, MusicWithTheSettingOffPlaysSilentlyAndTurnsAudibleWithoutRestarting) {
    EXPECT_EQ(SoundMgr::Instance, mMgr.get());
    mMgr->InitSoundMgr();
    EXPECT_EQ(Music().Clip(), nullptr);  // arrives on a later frame
    mLoader.Pump();
    ASSERT_NE(Music().Clip(), nullptr);
    EXPECT_EQ(Music().Clip()->Name(), "bgm");
    EXPECT_TRUE(Music().Loop());
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(Music().Volume(), 0.0f);

    mMgr->ToggleMusic(true);
    EXPECT_EQ(Music().Volume(), 1.0f);
    mMgr->ToggleMusic(false);
    EXPECT_EQ(Music().Volume(), 0.0f);
    mMgr->PlayBGM();
    EXPECT_EQ(Music().Volume(), 1.0f);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(Music().Inner().PlayCount(), 1u);  // never restarted, never stopped
}

TEST_F(SoundMgrTest, PlayBgmBeforeTheMusicArrivesMakesItStartAudible) {
    mMgr->InitSoundMgr();
    mMgr->PlayBGM();
    // The wish to play is remembered while there is no clip yet, and is applied when Pump()
    // delivers one.
    EXPECT_TRUE(mMgr->WillPlay());
    mLoader.Pump();
    EXPECT_EQ(Music().Volume(), 1.0f);
    EXPECT_TRUE(Music().IsPlaying());
}

TEST_F(SoundMgrTest, MusicToggledWhileLoadingStartsAtTheLatestChoice) {
    mMgr->InitSoundMgr();
    mMgr->PlayBGM();
    mMgr->ToggleMusic(false);
    mLoader.Pump();
    EXPECT_EQ(Music().Volume(), 0.0f);

    // A second manager over the same device, loader and host covers the opposite order: it starts
    // with the music off and is switched on before its clip is delivered.
    SoundMgr second(mDevice, mLoader, mHost, TestRefs());
    second.InitSoundMgr();
    second.ToggleMusic(true);
    mLoader.Pump();
    EXPECT_EQ(second.MusicPlayer().Volume(), 1.0f);
}

TEST_F(SoundMgrTest, EveryNamedSoundPlaysItsClip) {
    using Op = void (*)(SoundMgr&);
    const struct {
        Op op;
        const char* clip;
    } cases[] = {
        {[](SoundMgr& m) { m.PlayBtnSound(); }, "btn"},
        {[](SoundMgr& m) { m.PlaySelectorAppearSound(); }, "selectorAppear"},
        {[](SoundMgr& m) { m.PlayFrozenBroken(); }, "frozenBroken"},
        {[](SoundMgr& m) { m.PlayBoardBroken(); }, "boardBroken"},
        {[](SoundMgr& m) { m.PlayDropHeap(); }, "dropHeap"},
        {[](SoundMgr& m) { m.PlayUnlockGrid(); }, "unlockNewGrid"},
        {[](SoundMgr& m) { m.PlaySelectHeap(); }, "selectHeap"},
        {[](SoundMgr& m) { m.PlayWin(); }, "win"},
        {[](SoundMgr& m) { m.PlayBoom(); }, "boom"},
        {[](SoundMgr& m) { m.PlayBoomFly(); }, "boomFly"},
        {[](SoundMgr& m) { m.PlayCaidai(); }, "caidai"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        // All eleven sounds are requested before a single Pump(), so the comparison below also
        // checks that clips arriving together play in the order they were asked for.
        c.op(*mMgr);
        expected.push_back(c.clip);
    }
    EXPECT_TRUE(Timeline().empty());  // each clip arrives on the next frame
    mLoader.Pump();
    EXPECT_EQ(Timeline(), expected);
    // Emptied so that the next comparison sees just the two immediate plays.
    Timeline().clear();
    mMgr->PlayWin();  // loaded now: plays at once, overlapping
    mMgr->PlayWin();
    EXPECT_EQ(Timeline(), (std::vector<std::string>{"win", "win"}));
    // One-shot effects belong on the sound player; the loop player must have received none of
    // them.
    EXPECT_EQ(static_cast<const RecordingPlayer&>(mMgr->LoopSoundPlayer()).Inner().OneShotCount(),
              0u);
}

// The effects setting silences sounds but not vibration: a series of three still vibrates three
// times. The music does get its clip although `fetched` stays empty, so its loading does not pass
// through the host's GetRes().
TEST_F(SoundMgrTest, EffectsOffFetchNothingAndLeaveTheMusicAlone) {
    mMgr->InitSoundMgr();
    mMgr->PlayBGM();
    mHost.soundOn = false;
    mMgr->PlayBtnSound();
    mMgr->PlayHexItemDismissByCount(3);
    mHost.Advance(1.0);
    mLoader.Pump();
    EXPECT_TRUE(mHost.fetched.empty());
    EXPECT_EQ(Timeline(), (std::vector<std::string>{"vibrate", "vibrate", "vibrate"}));
    EXPECT_EQ(Music().Volume(), 1.0f);
    EXPECT_TRUE(Music().IsPlaying());
}

TEST_F(SoundMgrTest, SettingIsReadWhenTheSoundIsAskedForNotWhenItArrives) {
    mMgr->PlayBtnSound();
    // Switched off between the request and the delivery. The sound is still expected, since the
    // setting was on when PlayBtnSound() ran.
    mHost.soundOn = false;
    mLoader.Pump();
    EXPECT_EQ(Timeline(), (std::vector<std::string>{"btn"}));
}

// Sound i uses clip min(i, 4) of the five, so ten items play d0 to d4 and then d4 five more times.
// They are spaced 0.05 s apart, which puts the last one at 9 * 0.05 = 0.45 s.
TEST_F(SoundMgrTest, ClearSeriesRepeatsTheLastSoundAndVibratesBeforeEach) {
    WarmEffects();
    mMgr->PlayHexItemDismissByCount(10);
    // The music's duck first, then the ten sounds.
    ASSERT_EQ(mHost.delays.size(), 11u);
    for (int i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(mHost.delays[static_cast<std::size_t>(i) + 1], i * 0.05);

    // The first sound has delay 0, yet it is queued like the others and needs this empty step to
    // run.
    mHost.Advance(0.0);
    EXPECT_EQ(Timeline(), (std::vector<std::string>{"vibrate", "d0"}));
    mHost.Advance(0.45);
    std::vector<std::string> expected;
    for (const char* d : {"d0", "d1", "d2", "d3", "d4", "d4", "d4", "d4", "d4", "d4"}) {
        expected.push_back("vibrate");
        expected.push_back(d);
    }
    EXPECT_EQ(Timeline(), expected);
}

TEST_F(SoundMgrTest, ArrivalSeriesDoesNotVibrateAndZeroPlaysNothing) {
    WarmEffects();
    mMgr->PlayHexItemDismissByCount(0);
    mMgr->PlayHexItemAccByCount(0);
    // A count of 0 must queue nothing whatever, not even a duck of the music.
    EXPECT_EQ(mHost.PendingCalls(), 0u);
    mMgr->PlayHexItemAccByCount(4);
    mHost.Advance(0.1);  // the first three are due
    EXPECT_EQ(Timeline(), (std::vector<std::string>{"a0", "a1", "a2"}));
    // Brings the clock to 0.15 s, when the fourth sound falls due. The list has three clips, so it
    // repeats a2.
    mHost.Advance(0.05);
    EXPECT_EQ(Timeline(), (std::vector<std::string>{"a0", "a1", "a2", "a2"}));
}

// With no clips there is no last sound to fall back on, so the series must not index into the
// list. The vibration does not depend on it and still comes once per item.
TEST_F(SoundMgrTest, EmptySeriesStillVibratesButPlaysNothing) {
    SoundRefs refs = TestRefs();
    refs.fxHexItemDismissArr.clear();
    SoundMgr mgr(mDevice, mLoader, mHost, refs);
    mgr.PlayHexItemDismissByCount(2);
    mHost.Advance(1.0);
    mLoader.Pump();
    EXPECT_EQ(Timeline(), (std::vector<std::string>{"vibrate", "vibrate"}));
}

TEST_F(SoundMgrTest, CallbacksAfterTheManagerIsGoneDoNothing) {
    mMgr->InitSoundMgr();
    mMgr->PlayBtnSound();
    mMgr->PlayHexItemDismissByCount(3);
    // Both kinds of callback are outstanding here: delayed calls in the host and loads in the
    // loader. They outlive the manager, so they have to notice that it is gone; not even a
    // vibration may get through.
    mMgr.reset();
    EXPECT_EQ(SoundMgr::Instance, nullptr);
    mHost.Advance(1.0);
    mLoader.Pump();
    EXPECT_TRUE(Timeline().empty());
}

// Both tracks run all the time and a scene change swaps their volumes. The entered track is
// started again from its beginning, which takes its PlayCount() from 1 to 2, while asking for the
// current scene again changes nothing.
TEST_F(SoundMgrTest, EachSceneHasItsTrackAndAChangeCrossfadesFromTheTop) {
    mMgr->InitSoundMgr();
    mMgr->PlayBGM();
    mLoader.Pump();
    ASSERT_NE(LevelMusic().Clip(), nullptr);
    EXPECT_EQ(LevelMusic().Clip()->Name(), "bgmLevel");
    EXPECT_TRUE(LevelMusic().IsPlaying()) << "both tracks play; one is heard";
    EXPECT_EQ(Music().Volume(), 1.0f);
    EXPECT_EQ(LevelMusic().Volume(), 0.0f);

    mMgr->PlayMusicFor(MusicScene::Level);
    // No time passes after the change, so Volume() is expected to report the target of the fade at
    // once; the fade's length is checked separately below.
    EXPECT_EQ(Music().Volume(), 0.0f);
    EXPECT_EQ(LevelMusic().Volume(), 1.0f);
    EXPECT_DOUBLE_EQ(LevelMusic().Inner().LastFadeSeconds(), SoundMgr::kCrossfadeSeconds);
    EXPECT_DOUBLE_EQ(Music().Inner().LastFadeSeconds(), SoundMgr::kCrossfadeSeconds);
    EXPECT_EQ(LevelMusic().Inner().PlayCount(), 2u) << "the level's track starts from its top";
    mMgr->PlayMusicFor(MusicScene::Level);  // the next level: the track goes on
    EXPECT_EQ(LevelMusic().Inner().PlayCount(), 2u);
    EXPECT_TRUE(Music().IsPlaying()) << "made inaudible, never stopped";

    mMgr->ToggleMusic(false);
    EXPECT_EQ(LevelMusic().Volume(), 0.0f);
    // The scene changes while the music is off. It must be remembered, because switching the music
    // on again makes the home track audible and not the level's.
    mMgr->PlayMusicFor(MusicScene::Home);
    EXPECT_EQ(Music().Volume(), 0.0f) << "the setting still rules";
    mMgr->ToggleMusic(true);
    EXPECT_EQ(Music().Volume(), 1.0f);
    EXPECT_EQ(LevelMusic().Volume(), 0.0f);
}

TEST_F(SoundMgrTest, ClearsAndTheWinDuckTheMusicForAMoment) {
    WarmEffects();
    mMgr->InitSoundMgr();
    mMgr->PlayBGM();
    mLoader.Pump();
    mMgr->PlayHexItemDismissByCount(10);
    EXPECT_TRUE(mMgr->MusicDucked());
    EXPECT_EQ(Music().Volume(), SoundMgr::kDuckGain);
    EXPECT_DOUBLE_EQ(Music().Inner().LastFadeSeconds(), SoundMgr::kDuckAttackSeconds);
    // A second clear while ducked holds the duck longer.
    mHost.Advance(0.8);
    mMgr->PlayHexItemDismissByCount(2);
    mHost.Advance(0.5);
    EXPECT_EQ(Music().Volume(), SoundMgr::kDuckGain);
    mHost.Advance(0.4);
    EXPECT_FALSE(mMgr->MusicDucked());
    EXPECT_EQ(Music().Volume(), 1.0f);
    EXPECT_DOUBLE_EQ(Music().Inner().LastFadeSeconds(), SoundMgr::kDuckReleaseSeconds);

    // The "win" clip has not been loaded or pumped here, yet the music drops at once: the duck
    // starts with the request, not with the sound.
    mMgr->PlayWin();
    EXPECT_EQ(Music().Volume(), SoundMgr::kDuckGain);
    mHost.Advance(SoundMgr::kDuckHoldWinSeconds + 0.01);
    EXPECT_EQ(Music().Volume(), 1.0f);

    // With the music off a duck changes nothing; with effects off nothing ducks.
    mMgr->ToggleMusic(false);
    mMgr->PlayWin();
    EXPECT_EQ(Music().Volume(), 0.0f);
    // Lets the win's duck run out, so that the checks below can blame a duck on nothing but the
    // last clear.
    mHost.Advance(5.0);
    mMgr->ToggleMusic(true);
    mHost.soundOn = false;
    mMgr->PlayHexItemDismissByCount(5);
    EXPECT_FALSE(mMgr->MusicDucked());
    EXPECT_EQ(Music().Volume(), 1.0f);
}

// The pan has to survive both kinds of waiting: PlayDropHeap() waits for its clip to load, and the
// arrival series waits in the host's delayed calls.
TEST_F(SoundMgrTest, EffectsOnTheBoardArePlacedAtTheirPan) {
    WarmEffects();
    mMgr->PlayDropHeap(-0.4f);
    mLoader.Pump();
    EXPECT_EQ(Effects().Inner().LastPan(), -0.4f);
    mMgr->PlayHexItemAccByCount(2, 0.3f);
    mHost.Advance(0.1);
    EXPECT_EQ(Timeline().back(), "a1");
    EXPECT_EQ(Effects().Inner().LastPan(), 0.3f);
    // The pan belongs to one play. The 0.3 of the series before it must not stick to the button
    // sound.
    mMgr->PlayBtnSound();
    EXPECT_EQ(Effects().Inner().LastPan(), 0.0f) << "interface sounds stay in the centre";
}

// The load itself succeeds with an int inside, so the manager must check the type on arrival. It
// then leaves the music player without a clip and plays no effect.
TEST_F(SoundMgrTest, WrongAssetKindIsIgnored) {
    SoundRefs refs = TestRefs();
    refs.fx_Btn = "notAClip";
    refs.fx_bgm = "notAClip";
    SoundMgr mgr(mDevice, mLoader, mHost, refs);
    mgr.InitSoundMgr();
    mgr.PlayBtnSound();
    mLoader.Pump();
    EXPECT_TRUE(Timeline().empty());
    EXPECT_EQ(mgr.MusicPlayer().Clip(), nullptr);
}

}  // namespace
}  // namespace hex
