/*
 * Decides what a prop button shows and what a press on it does, from the current level and the
 * number of props owned. InitPropItem turns that state into the locked, counted or plus look;
 * Btn_Clicked works it out again at the press instead of relying on the look drawn earlier. A
 * press then ends in a toast, in the game controller's use of the prop, or in a dialog that is
 * loaded asynchronously. The per-type lookups share one error path for a value outside the three
 * enumerators.
 */
#include "gameplay/PropItem.h"

#include "board/GameError.h"
#include "engine/log/MyLog.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "gameplay/HexGame.h"
#include "gameplay/PropDialog.h"
#include "gameplay/WinLayer.h"
#include "level/PropBot.h"
#include "services/app/App.h"
#include "services/data/DataMgr.h"
#include "services/platform/VideoTags.h"
#include "services/res/ResCache.h"
#include "services/sound/SoundMgr.h"

namespace hex {

namespace {

// The bots' model of the props (level/PropBot.h) follows the shop's and the win screen's numbers.
static_assert(PropWallet::kPropPrice == PropItem::kPropPrice);
static_assert(PropWallet::kLevelAwardCoins == WinLayer::kBaseCoin);

// Being noreturn, this lets the lookups below end after their switch without a return value.
[[noreturn]] void BadType(const char* pattern, PropType propType) {
    PropItem::RaiseBadType(pattern, propType);
}

}  // namespace

void PropItem::RaiseBadType(const char* pattern, PropType propType) {
    // The enum goes into the text as its number, and the message is logged before the throw so
    // that the log has it even where a caller catches the error.
    const std::string message = Fill(pattern, static_cast<int>(propType));
    MyLog::Error(message);
    throw GameError(message);
}

std::string PropItem::Fill(const char* pattern, int value) {
    std::string s(pattern);
    const std::size_t at = s.find("{0}");
    // Only the first "{0}" is replaced (3 is its length), and a pattern without one comes back
    // unchanged: "第{0}关解锁" with 5 gives "第5关解锁".
    if (at != std::string::npos) s.replace(at, 3, std::to_string(value));
    return s;
}

int PropItem::GetUnlockerLevel(PropType propType) {
    switch (propType) {
        case PropType::Hammer:
        case PropType::Mover:
        case PropType::Refresher:
            // The enumerator's value is the index, so kUnlockLevels must keep the order of
            // PropType; the case labels keep other values from indexing the table.
            return PropBot::kUnlockLevels[static_cast<std::size_t>(propType)];
    }
    BadType("error propType:{0}", propType);
}

int PropItem::GetPropPrice(PropType propType) {
    switch (propType) {
        case PropType::Hammer:
        case PropType::Mover:
        case PropType::Refresher:
            return kPropPrice;
    }
    BadType("error propType:{0}", propType);
}

const char* PropItem::GetPropVideoTag(PropType propType) {
    switch (propType) {
        case PropType::Hammer:
            return VideoTags::kFreeHammer;
        case PropType::Mover:
            return VideoTags::kFreeMover;
        case PropType::Refresher:
            return VideoTags::kFreeRefresher;
    }
    BadType("error propType:{0}", propType);
}

void PropItem::InitPropItem() {
    HexGame* game = HexGame::Instance();
    const int unlock = GetUnlockerLevel(m_PropType);
    // Reaching the unlock level is enough: with an unlock level of 5, level 4 is locked and level
    // 5 is open. Without a game controller the button shows as locked.
    const bool locked = game == nullptr || game->curLevel < unlock;
    if (Node* n = m_ObjLocker.Get()) n->SetActive(locked);
    if (Node* n = m_ObjUnlocker.Get()) n->SetActive(!locked);
    if (locked) {
        if (Text* desc = m_lbDesc.Get()) desc->SetText(Fill(kLockedDesc, unlock));
        if (Node* n = m_ObjAdd.Get()) n->SetActive(false);
        if (Node* n = m_ObjCountParent.Get()) n->SetActive(false);
        return;
    }
    // Without a DataMgr the count is taken as 0, which shows the plus badge.
    const int count =
        DataMgr::Instance != nullptr ? DataMgr::Instance->GetPropCount(m_PropType) : 0;
    if (Node* n = m_ObjAdd.Get()) n->SetActive(count <= 0);
    if (Node* n = m_ObjCountParent.Get()) n->SetActive(count > 0);
    if (count > 0)
        if (Text* label = m_lbCount.Get()) {
            label->SetText(std::to_string(count));
            // The smaller font makes room for the second digit: 9 is drawn at 24, 10 at 18.
            label->SetFontSize(count < 10 ? kSmallCountFont : kLargeCountFont);
        }
}

void PropItem::Btn_Clicked() {
    HexGame* game = HexGame::Instance();
    if (game == nullptr) return;
    const int unlock = GetUnlockerLevel(m_PropType);
    const bool locked = game->curLevel < unlock;
    // A prop changes the board: not before the level has started, not once it is decided, and
    // not while a chain of merges is under way. Such a press is not an accepted one (a locked
    // prop's toast changes nothing and always shows).
    if (!locked && !game->CanUseProps()) return;
    if (sRefreshPQDC != nullptr && sRefreshPQDC->PreventQuickTwiceClick(kGuardSeconds)) return;
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBtnSound();
    if (locked) {
        game->Tips(Fill(kLockedTips, unlock));
        return;
    }
    const int count =
        DataMgr::Instance != nullptr ? DataMgr::Instance->GetPropCount(m_PropType) : 0;
    if (count > 0) {
        game->ReadyUseProp(m_PropType);
        return;
    }
    ResCache* res = ResCache::Instance();
    if (res == nullptr) return;
    const PropType type = m_PropType;
    // The callback captures the type by value and not this button, which may be gone when the load
    // ends. For the same reason it looks up the app, the dialog parent and the game again, and
    // opens nothing if one of them is missing.
    res->AsyncLoadPrefab("PropDialog", [type](std::shared_ptr<const Template> tmpl) {
        App* app = App::Instance();
        Node* parent = app != nullptr ? app->mRTDialogParent.Get() : nullptr;
        if (tmpl == nullptr || parent == nullptr || HexGame::Instance() == nullptr) return;
        Node& node = Instantiate(*tmpl, parent);
        if (PropDialog* dialog = node.GetComponent<PropDialog>()) dialog->InitPropDialog(type);
    });
}

}  // namespace hex
