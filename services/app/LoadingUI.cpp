/*
 * Two tasks and Update share the bar. Start runs AsyncStart, which launches AsyncFakeProgress and
 * then loads the persistent root, so the bar does not measure the load. While m_isFakeProgress is
 * set the scripted task moves the bar; once it is cleared, Update creeps it onward.
 */
#include "services/app/LoadingUI.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/assets/AssetLoader.h"
#include "engine/log/MyLog.h"
#include "engine/loop/FrameTime.h"
#include "engine/random/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "services/app/DontDestroy.h"
#include "services/platform/MyPlatformUtils.h"

namespace hex {

LoadingUI::LoadingUI() {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06d", Random::Shared().Range(0, 1000000));
    testOpenId = std::string(kTestOpenIdPrefix) + digits;
}

std::string LoadingUI::FormatPercent(float progress) {
    return std::to_string(std::lround(static_cast<double>(progress) * 100.0)) + "%";
}

void LoadingUI::SetProgress(float progress) {
    // Comparisons with NaN are false, so the negated test turns NaN into 0, where a plain "less
    // than 0" would let it through.
    if (!(progress >= 0.0f)) progress = 0.0f;  // NaN too
    if (progress > 1.0f) progress = 1.0f;
    mProgress = progress;
    mLabel = FormatPercent(progress);
    if (Slider* slider = m_slider.Get()) slider->SetValueWithoutNotify(progress);
    if (Text* label = m_lb.Get()) label->SetText(mLabel);
}

void LoadingUI::Awake() {
    MyPlatformUtils::Init();
}

void LoadingUI::Start() {
    StartTask(AsyncStart());
}

void LoadingUI::Update() {
    // Real time: the start-up screen is never slowed by the game's time scale.
    m_elpasedTime += static_cast<float>(Time::UnscaledDeltaTime());
    // From 80 % the creep takes about 180 frames to reach the limit, some three seconds at 60
    // frames a second.
    if (!m_isFakeProgress && mProgress < kCreepLimit) SetProgress(mProgress + kCreepStep);
}

Task LoadingUI::AsyncStart() {
    // Set before the scripted task starts, so that Update does not creep the bar meanwhile.
    m_isFakeProgress = true;
    SetProgress(0.0f);
    StartTask(AsyncFakeProgress());

    co_await WaitRealSeconds{kRootDelaySeconds};

    AssetLoader* loader = AssetLoader::Current();
    if (loader == nullptr) {
        MyLog::Error("====> LoadingUI: no asset loader for " + ar_pfDontDestroy);
        co_return;
    }
    const LoadHandle load = loader->LoadAsync(ar_pfDontDestroy);
    // The lambda's reference to the handle stays valid across the wait because both live in the
    // coroutine's frame.
    auto loaded = WaitUntil{[&load] { return load->IsDone(); }};
    co_await loaded;

    const std::shared_ptr<Template> root = load->Result().As<Template>();
    if (root == nullptr) {
        // Without the persistent root the app cannot go on; the start-up screen stays.
        MyPlatformUtils::EvReport1("loading_dontdestroy_null");
        MyLog::Error("====> loading_dontdestroy_null: " + ar_pfDontDestroy);
        co_return;
    }
    Node& node = Instantiate(*root, nullptr);
    node.SetName(DontDestroy::kObjectName);
    loader->Release(ar_pfDontDestroy);
}

Task LoadingUI::AsyncFakeProgress() {
    co_await NextFrame{};
    // Drawn once per run: at 0.45 the bar shows 45 % after one second and nears 90 % at two.
    const float rate = Random::Shared().Range(kFakeRateMin, kFakeRateMax);
    while (m_elpasedTime <= kFakeSeconds) {
        // Computed from the total time that Update accumulates, so a slow frame makes the bar jump
        // ahead, not fall behind.
        SetProgress(m_elpasedTime * rate);
        co_await NextFrame{};
    }
    m_isFakeProgress = false;
}

}  // namespace hex
