/*
 * Shows the level's goals in a banner that slides through once and removes itself, and keeps a
 * coin counter in step with the player's data. The banner's numbers are set by SetLayoutInfo and
 * its motion by PlayAniOnce, whose last tween closes it. The coin bar reads the count when enabled
 * and again on each coin event, and its button loads a popup asynchronously.
 */
#include "gameplay/OpeningPanel.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/app/App.h"
#include "services/data/DataMgr.h"
#include "services/events/EventMgr.h"
#include "services/res/ResCache.h"
#include "services/sound/SoundMgr.h"

namespace hex {

// ---- OpeningPanel ------------------------------------------------------------------------------

void OpeningPanel::SetLayoutInfo(int targetNum, int boardNum, int iceNum) {
    // Each positive number sets one bit, and bit i shows child i. With 10 targets, 0 boards and 3
    // ice the mask is 1 | 4 = 5, so children 0 and 2 show and child 1 is hidden. The order of the
    // children must therefore match the bits.
    int mask = 0;
    if (targetNum > 0) {
        if (Text* t = m_target_lbum.Get()) t->SetText(std::to_string(targetNum));
        mask |= 1;
    }
    if (boardNum > 0) {
        if (Text* t = m_board_lbnum.Get()) t->SetText(std::to_string(boardNum));
        mask |= 2;
    }
    if (iceNum > 0) {
        if (Text* t = m_ice_lbnum.Get()) t->SetText(std::to_string(iceNum));
        mask |= 4;
    }
    if (Node* group = m_checkboxTab.Get())
        for (std::size_t i = 0; i < group->ChildCount(); ++i)
            group->GetChild(i)->SetActive((mask & (1 << i)) != 0);
}

// The current position is taken as the resting place, so call this while the pack stands there.
// Both slides are queued at once: the way out waits 0.35 + 1.1 = 1.45 seconds and takes 0.3, which
// closes the banner after about 1.75 seconds.
void OpeningPanel::PlayAniOnce() {
    Node* pack = m_pack.Get();
    if (pack == nullptr) pack = &GetNode();
    const NodeHandle node = pack->Handle();
    const NodeHandle self = GetNode().Handle();
    RectTransform& rect = RectTransform::Of(*pack);
    const glm::vec2 rest = rect.AnchoredPosition();
    CanvasGroup* group = GetNode().GetComponent<CanvasGroup>();
    // The tween callbacks hold handles instead of pointers and look the node up on each step, so a
    // destroyed node is skipped.
    auto place = [node](glm::vec2 p) {
        if (Node* n = node.Get()) RectTransform::Of(*n).SetAnchoredPosition(p);
    };
    auto fade = [self](float a) {
        if (Node* n = self.Get())
            if (CanvasGroup* g = n->GetComponent<CanvasGroup>()) g->SetAlpha(a);
    };
    if (group != nullptr) group->SetAlpha(0.0f);
    // In: from the right with a slight overshoot, fading in.
    const glm::vec2 from = rest + glm::vec2(760.0f, 0.0f);
    const glm::vec2 to = rest - glm::vec2(760.0f, 0.0f);
    // Placed at once, so the pack is not seen at rest before the first tween step. OutBack carries
    // t past 1: at 1.1 the pack is 76 units left of rest.
    place(from);
    Tweens::Value(0.0f, 1.0f, kInSeconds,
                  [place, from, rest](float t) { place(from + (rest - from) * t); })
        .SetEase(Ease::OutBack)
        .SetLink(node);
    // The fade ends at 0.21 seconds, before the slide does, so the overshoot is seen at full
    // opacity.
    Tweens::Value(0.0f, 1.0f, kInSeconds * 0.6, fade).SetLink(self);
    // Out: on to the left, fading out, then gone.
    const Ref<OpeningPanel> me(this);
    Tweens::Value(0.0f, 1.0f, kOutSeconds,
                  [place, rest, to, fade](float t) {
                      place(rest + (to - rest) * t);
                      fade(1.0f - t);
                  })
        .SetEase(Ease::InQuad)
        .SetDelay(kInSeconds + kHoldSeconds)
        .SetLink(node)
        .OnComplete([me] {
            if (OpeningPanel* panel = me.Get()) panel->Close();
        });
}

void OpeningPanel::Close() {
    GetNode().Destroy();
}

// ---- TopbarComp --------------------------------------------------------------------------------

void TopbarComp::OnEnable() {
    // Coin changes made while the bar was disabled were not heard, so the text is read afresh
    // before subscribing.
    Refresh();
    // Remembered so that OnDisable() can tell whether the hub it subscribed to is still the
    // current one.
    mEvents = EventMgr::Instance;
    if (mEvents != nullptr)
        mCoinConnection = Subscribe(mEvents->CoinChangeEvent, [this] { Refresh(); });
}

void TopbarComp::OnDisable() {
    // At the end of a run the hub may have gone first.
    if (EventMgr::Instance == mEvents) {
        mCoinConnection.Reset();
    } else {
        mCoinConnection.Forget();
    }
}

void TopbarComp::Refresh() {
    const int coins = DataMgr::Instance != nullptr ? DataMgr::Instance->GetCoin() : 0;
    if (Text* t = m_rectCoin_lbnum.Get()) t->SetText(std::to_string(coins));
}

void TopbarComp::OnClickAddCoin() {
    // A second quick click would start another load and stack a second popup.
    if (sAddCoinPQDC.PreventQuickTwiceClick()) return;
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
    // The free-coins dialog.
    ResCache* res = ResCache::Instance();
    App* app = App::Instance();
    if (res == nullptr || app == nullptr) return;
    // The load may finish after the dialog parent has gone, so its handle is captured and checked
    // again in the callback; a failed load opens nothing.
    const NodeHandle parent = app->mRTDialogParent;
    res->AsyncLoadPrefab("PopupPanel", [parent](std::shared_ptr<const Template> tmpl) {
        Node* under = parent.Get();
        if (tmpl != nullptr && under != nullptr) Instantiate(*tmpl, under);
    });
}

}  // namespace hex
