#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SingleInstance.h"
#include "engine/task/Task.h"

namespace hex {

class Slider;
class Text;

// The start-up screen of the first scene: a progress bar that moves by itself while the
// persistent root is made and the player logs in. For two seconds the bar follows a scripted
// rate (reaching 80 % to 100 %); after that it creeps by 0.1 % a frame up to 98 % and waits there
// until the main scene replaces the first scene. Two seconds after the screen appears it loads
// and instantiates the persistent root template. One per first scene (static Instance), gone
// with it.
class LoadingUI : public Component, public SingleInstance<LoadingUI> {
public:
    static constexpr double kFakeSeconds = 2.0;       // length of the scripted phase
    static constexpr double kRootDelaySeconds = 2.0;  // real time before the root is made
    static constexpr float kFakeRateMin = 0.4f;       // the scripted rate, per second
    static constexpr float kFakeRateMax = 0.5f;
    static constexpr float kCreepLimit = 0.98f;  // where the bar stops creeping
    static constexpr float kCreepStep = 0.001f;  // per frame
    static constexpr const char* kTestOpenIdPrefix = "testopenid_";

    Ref<Slider> m_slider;           // value 0..1
    Ref<Text> m_lb;                 // the percentage
    std::string ar_pfDontDestroy;   // asset key of the persistent root template
    std::string m_string = "0%";    // label format: the value as a whole percentage
    std::string testOpenId;         // editor logins only: "testopenid_" + 6 digits
    bool m_isFakeProgress = false;  // the scripted phase is running
    float m_elpasedTime = 0.0f;     // real seconds since the screen appeared

    LoadingUI();

    // Sets the bar and the label; clamped to [0, 1]. The int form takes a percentage.
    void SetProgress(float progress);
    void SetProgress(int percent) { SetProgress(static_cast<float>(percent) / 100.0f); }
    float Progress() const { return mProgress; }
    const std::string& Label() const { return mLabel; }  // the text shown, "45%"

    // The label text of a progress value in the "0%" format (rounded half away from zero).
    static std::string FormatPercent(float progress);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Task AsyncStart();
    Task AsyncFakeProgress();

    float mProgress = 0.0f;
    std::string mLabel = "0%";
};

}  // namespace hex
