/*
 * Runs the skin screen and the skin award dialog. SkinPanel makes an entry for each catalogue
 * config in the section of its unlock kind, then lays the sections out. Pressing an entry selects
 * it or starts its unlock; a finished video, share or coin unlock selects it as well, and
 * Toggle_Choose then applies the skin and has the panel refresh that tab. What is unlocked and
 * applied lives in DataMgr, so the entries must be refreshed after a change there. The award
 * dialog unlocks through the same DataMgr and then opens the win screen.
 */
#include "screens/SkinPanel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/MyLog.h"
#include "engine/scene/Node.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "gameplay/OpeningPanel.h"
#include "screens/RewardUtil.h"
#include "screens/SwitchTab.h"
#include "screens/UITool.h"
#include "services/app/App.h"
#include "services/data/DataMgr.h"
#include "services/events/EventMgr.h"
#include "services/platform/MyAndroid.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/platform/SSParam.h"
#include "services/res/ResCache.h"

namespace hex {

namespace {

using Tab = SkinItemConfig::TabType;
using Unlock = SkinItemConfig::UnlockType;

bool IsBg(const SkinItemConfig& c) {
    return c.tabtype == Tab::BackGround;
}

void OpenCoinOffer() {
    ResCache* res = ResCache::Instance();
    App* app = App::Instance();
    if (res == nullptr || app == nullptr) return;
    // The load ends later, when the dialog parent may be gone; the callback therefore holds a
    // handle and looks the node up again instead of keeping a pointer.
    const NodeHandle parent = app->mRTDialogParent;
    res->AsyncLoadPrefab("PopupPanel", [parent](std::shared_ptr<const Template> tmpl) {
        Node* under = parent.Get();
        if (tmpl != nullptr && under != nullptr && !under->IsDestroyRequested())
            Instantiate(*tmpl, under);
    });
}

}  // namespace

// ---- SkinItemItemTemplate -----------------------------------------------------------------------

std::string SkinItemItemTemplate::EntryName(const SkinItemConfig& config) {
    return std::string(IsBg(config) ? "skin_bg_" : "skin_hex_") + std::to_string(config.index);
}

std::string SkinItemItemTemplate::VideoTag(const SkinItemConfig& config) {
    // A skin of another unlock kind gets the first background tag, even when it is a tile.
    if (config.unlocktype != Unlock::Video) return m_videotags_bg[0];
    // The tables start at skin index 3. Background 5 gives slot 2, the third tag; background 7
    // gives slot 4, past the four tags, and so an empty string, which Btn_Video treats as an
    // error.
    const int slot = config.index - 3;
    if (IsBg(config)) {
        if (slot < 0 || slot >= static_cast<int>(m_videotags_bg.size())) return {};
        return m_videotags_bg[static_cast<std::size_t>(slot)];
    }
    if (slot < 0 || slot >= static_cast<int>(m_videotags_hex.size())) return {};
    return m_videotags_hex[static_cast<std::size_t>(slot)];
}

void SkinItemItemTemplate::Init(const SkinItemConfig& config, ToggleGroup* group) {
    // The config comes first because the calls below read it. The refresh may unlock a level skin,
    // so it runs before the toggle is set. Switching on the applied entry applies nothing again:
    // Toggle_Choose returns when IsApplied holds.
    m_skinItem = config;
    Toggle* toggle = m_toggle.Get();
    if (toggle != nullptr) toggle->SetGroup(group);
    refreshUnlockInfo();
    if (toggle != nullptr && IsApplied()) toggle->SetIsOn(true);
}

bool SkinItemItemTemplate::IsUnlocked() const {
    DataMgr* data = DataMgr::Instance;
    // Without a DataMgr an entry counts as locked, so no skin can be applied by mistake.
    if (data == nullptr) return false;
    return IsBg(m_skinItem) ? data->IsSkinBgUnlocked(m_skinItem.index)
                            : data->IsSkinHexUnlocked(m_skinItem.index);
}

bool SkinItemItemTemplate::IsApplied() const {
    DataMgr* data = DataMgr::Instance;
    if (data == nullptr) return false;
    // Backgrounds and tiles have separate applied indices, so background 3 and tile 3 can be in
    // use together.
    return (IsBg(m_skinItem) ? data->GetSkinBgIndex() : data->GetSkinHexIndex()) ==
           m_skinItem.index;
}

void SkinItemItemTemplate::OnEnable() {
    // When this runs before Init, the sprite path is still empty and nothing is requested; the
    // refresh in Init asks again. For an entry on the hidden tab this is the request that counts,
    // made when its tab is first shown.
    RequestIcon();
}

// The preview, asked for while the entry shows (a sprite arriving for a hidden image is not set).
void SkinItemItemTemplate::RequestIcon() {
    Image* icon = m_icon.Get();
    // An icon that has its sprite is left alone, so repeated refreshes do not load it again.
    if (icon == nullptr || m_skinItem.ar_sprite.empty() || icon->GetSprite() != nullptr) return;
    if (!GetNode().ActiveInHierarchy()) return;
    App::SetSprite(icon, m_skinItem.ar_sprite);
}

void SkinItemItemTemplate::refreshUnlockInfo() {
    // The widget of the entry's kind; the switch keeps its index for whoever reads it.
    const int kind = static_cast<int>(m_skinItem.unlocktype);
    if (SwitchTab* info = m_switch_info.Get()) info->m_targetIdx = kind;
    // The order must match the numeric values of unlocktype, as in SkinPanel::Sections.
    const NodeHandle widgets[] = {m_level_rctr, m_video_rctr, m_share_rctr, m_coin_rctr};
    for (int i = 0; i < 4; ++i)
        if (Node* w = widgets[i].Get()) w->SetActive(i == kind);
    RequestIcon();
    Node* widget = m_switch_info.Get() != nullptr ? &m_switch_info.Get()->GetNode() : nullptr;
    DataMgr* data = DataMgr::Instance;
    // Read before the switch, because the level case below may unlock the skin and clear this
    // flag.
    bool locked = !IsUnlocked();
    if (locked && data != nullptr) {
        switch (m_skinItem.unlocktype) {
            case Unlock::Coin:
                if (Text* t = m_coin_lbnum.Get()) t->SetText(std::to_string(m_skinItem.count));
                break;
            case Unlock::Video:
                if (Text* t = m_video_lbnum.Get()) t->SetText(std::to_string(m_skinItem.count));
                break;
            case Unlock::Share:
                break;
            case Unlock::Level:
                // With a count of 20, a player at level 20 unlocks the skin here, while one at
                // level 12 sees "12/20".
                if (data->GetLevel() >= m_skinItem.count) {
                    // Reached by play: unlocked the first time the entry shows.
                    if (IsBg(m_skinItem))
                        data->UnlockSkinBg(m_skinItem.index);
                    else
                        data->UnlockSkinHex(m_skinItem.index);
                    locked = false;
                } else if (Text* t = m_level_lbnum.Get()) {
                    t->SetText(RewardUtil::Format("{0}/{1}", data->GetLevel(), m_skinItem.count));
                }
                break;
        }
    }
    // Hides the whole widget, whichever kind is active inside it, once the skin is unlocked.
    if (widget != nullptr) widget->SetActive(locked);
    if (Node* used = m_used.Get()) used->SetActive(!locked && IsApplied());
}

void SkinItemItemTemplate::Btn_Entry() {
    if (IsUnlocked()) {
        Btn_OnSelect();
        return;
    }
    // A locked entry is chosen (nothing is applied) and its unlock starts.
    if (Toggle* toggle = m_toggle.Get()) toggle->SetIsOn(true);
    // Selecting above applied nothing, since Toggle_Choose stops at a locked entry. From here the
    // handler of the unlock kind decides what happens.
    switch (m_skinItem.unlocktype) {
        case Unlock::Level:
            Btn_Level();
            break;
        case Unlock::Video:
            Btn_Video();
            break;
        case Unlock::Share:
            Btn_Share();
            break;
        case Unlock::Coin:
            Btn_Coin();
            break;
    }
}

void SkinItemItemTemplate::Btn_OnSelect() {
    RewardUtil::ButtonSound();
    Choose();
}

void SkinItemItemTemplate::Choose() {
    Toggle* toggle = m_toggle.Get();
    // Both branches end in Toggle_Choose: called directly when the toggle is on already, through
    // the toggle's change otherwise.
    if (toggle == nullptr) return;
    // Switching on an entry that is on already would not tell the handler; after an unlock the
    // chosen entry must still be applied.
    if (toggle->IsOn())
        Toggle_Choose(true);
    else
        toggle->SetIsOn(true);
}

void SkinItemItemTemplate::Toggle_Choose(bool on) {
    // Leaves out three cases: the toggle going off, a locked entry that was merely selected, and
    // the skin already in use.
    if (!on || !IsUnlocked() || IsApplied()) return;
    DataMgr* data = DataMgr::Instance;
    if (data == nullptr) return;
    if (IsBg(m_skinItem))
        data->ApplySkinBg(m_skinItem.index);
    else
        data->ApplySkinHex(m_skinItem.index);
    // The panel refreshes this entry along with the rest of its tab; an entry outside a panel has
    // to refresh itself.
    if (SkinPanel* panel = GetNode().GetComponentInParent<SkinPanel>())
        panel->OnApplied(m_skinItem.tabtype, *this);
    else
        refreshUnlockInfo();
}

void SkinItemItemTemplate::Btn_Level() {
    RewardUtil::ButtonSound();
    DataMgr* data = DataMgr::Instance;
    // For a count of 20 the toast names level 20. Once the level is reached there is no toast, as
    // the next refresh unlocks the skin.
    if (data != nullptr && data->GetLevel() < m_skinItem.count)
        RewardUtil::Toast(RewardUtil::Format(m_tips, m_skinItem.count));
}

void SkinItemItemTemplate::OnRewarded() {
    DataMgr* data = DataMgr::Instance;
    if (data == nullptr) return;
    // The unlock must be recorded first: the refresh and Choose both ask DataMgr, and a skin still
    // locked there would not be applied.
    data->UnlockSkin(m_skinItem);
    refreshUnlockInfo();
    Choose();
}

void SkinItemItemTemplate::Btn_Video() {
    RewardUtil::ButtonSound();
    const std::string tag = VideoTag(m_skinItem);
    // Stops before the video starts, so that none is played without a report tag.
    if (tag.empty()) {
        MyLog::Error("====> no video tag for skin index:" + std::to_string(m_skinItem.index));
        return;
    }
    SSParam param;
    param.type = tag;
    // Level 1 is reported when there is no DataMgr.
    param.level = DataMgr::Instance != nullptr ? DataMgr::Instance->GetLevel() : 1;
    param.gameMode = 1;
    // The reward arrives after the video, when the screen may be closed; the Ref then yields null
    // and the callback does nothing.
    const Ref<SkinItemItemTemplate> self(this);
    MyPlatformUtils::PlayVideo(param, [self] {
        if (SkinItemItemTemplate* entry = self.Get()) entry->OnRewarded();
    });
}

void SkinItemItemTemplate::Btn_Share() {
    RewardUtil::ButtonSound();
    // Held as a Ref for the same reason as in Btn_Video.
    const Ref<SkinItemItemTemplate> self(this);
    MyPlatformUtils::Share(kShareTag, [self] {
        if (SkinItemItemTemplate* entry = self.Get()) entry->OnRewarded();
    });
}

void SkinItemItemTemplate::Btn_Coin() {
    RewardUtil::ButtonSound();
    if (sCoinPQDC.PreventQuickTwiceClick()) return;
    DataMgr* data = DataMgr::Instance;
    // An entry unlocked in the meantime is not charged again.
    if (data == nullptr || IsUnlocked()) return;
    // Holding exactly the price is enough: with a price of 500, 500 coins buy the skin and 499
    // open the offer.
    if (data->GetCoin() < m_skinItem.count) {
        // Nothing changes; the coin offer opens, and the toast says why.
        RewardUtil::Toast(kNotEnoughCoins);
        OpenCoinOffer();
        return;
    }
    data->UnlockSkin(m_skinItem);
    data->UseCoin(m_skinItem.count);
    refreshUnlockInfo();
    // Sent after UseCoin, so that a listener reading the coins finds the price already taken off.
    if (EventMgr* events = EventMgr::Instance) events->ExecuteCoinChangeEvent();
    // Comes last because Toggle_Choose needs the unlock recorded above; a bought skin is put to
    // use at once.
    Choose();
}

// ---- SkinItemTemplate ---------------------------------------------------------------------------

SkinItemItemTemplate* SkinItemTemplate::CreateTemplate(const SkinItemConfig& config) {
    GridLayoutGroup* grid = m_gridLayoutGroup.Get();
    // Answers null when there is no grid to fill or the template has no build function;
    // BuildEntries ignores the result.
    if (grid == nullptr || !m_itemobj.build) return nullptr;
    Node& entry = Instantiate(m_itemobj, &grid->GetNode());
    entry.SetName(SkinItemItemTemplate::EntryName(config));
    entry.SetActive(true);
    SkinItemItemTemplate* item = entry.GetComponent<SkinItemItemTemplate>();
    // Init follows SetActive because RequestIcon skips an entry that is not active in the
    // hierarchy.
    if (item != nullptr) item->Init(config, m_toggleGroup.Get());
    return item;
}

void SkinItemTemplate::CheckContent() {
    GridLayoutGroup* grid = m_gridLayoutGroup.Get();
    // LayoutTab passes over inactive sections, so an empty one leaves no gap.
    GetNode().SetActive(grid != nullptr && grid->GetNode().ChildCount() > 0);
}

float SkinItemTemplate::Layout(float width) {
    GridLayoutGroup* grid = m_gridLayoutGroup.Get();
    if (grid == nullptr) return 0.0f;
    const glm::vec2 cell = grid->CellSize();
    // A width of 620 with cells 146 wide gives 620 / 146 = 4 columns. At least one column is kept
    // for a width below one cell, which also keeps the row count from dividing by zero.
    const int n = std::max(1, static_cast<int>(std::floor(width / cell.x)));
    // The 620 - 4 * 146 = 36 units left over are shared by three gaps of 12; a single column has
    // no gap.
    const float spareX =
        n > 1 ? (width - cell.x * static_cast<float>(n)) / static_cast<float>(n - 1) : 0.0f;
    grid->SetSpacing({spareX, kCellSpacingY});
    const int count = static_cast<int>(grid->GetNode().ChildCount());
    // Rounds up: 9 entries in 4 columns make (9 + 3) / 4 = 3 rows.
    const int rows = (count + n - 1) / n;
    // Three rows of 160 with two gaps of 16 make 512.
    const float gridHeight = static_cast<float>(rows) * cell.y +
                             static_cast<float>(std::max(0, rows - 1)) * kCellSpacingY;
    RectTransform& gridRect = RectTransform::Of(grid->GetNode());
    gridRect.SetSizeDelta({width, gridHeight});
    gridRect.SetAnchoredPosition({0.0f, -m_titleHeight});
    // Ten units of room under the grid; with a title height of 46 and a grid of 512 the section is
    // 568 high.
    const float height = m_titleHeight + gridHeight + 10.0f;
    RectTransform::Of(GetNode()).SetSizeDelta({width, height});
    return height;
}

// ---- SkinPanel ----------------------------------------------------------------------------------

void SkinPanel::Start() {
    // Entries and layout are ready before the task sets which tab shows.
    BuildEntries();
    StartTask(FirstFrame());
}

// Both tabs' entries, each in the section of its unlock kind, in catalogue order. Made once the
// screen is in the scene, so that every entry wakes as it is made.
void SkinPanel::BuildEntries() {
    App* app = App::Instance();
    if (app == nullptr) return;
    for (Tab tab : {Tab::BackGround, Tab::Hexagon}) {
        const std::vector<SkinItemConfig>& configs =
            tab == Tab::BackGround ? app->m_SOBgSkinArr : app->m_SOHexSkinArr;
        const std::array<SkinItemTemplate*, 4> sections = Sections(tab);
        for (const SkinItemConfig& config : configs) {
            const auto kind = static_cast<std::size_t>(config.unlocktype);
            // A config whose kind has no section is skipped.
            if (kind < sections.size() && sections[kind] != nullptr)
                sections[kind]->CreateTemplate(config);
        }
        // Runs once the tab's entries exist, and before LayoutTab, which relies on the active
        // state set here.
        for (SkinItemTemplate* section : sections)
            if (section != nullptr) section->CheckContent();
    }
    LayoutTab(m_skin_bg_scroll, Tab::BackGround);
    LayoutTab(m_skin_hexagon_scroll, Tab::Hexagon);
}

Task SkinPanel::FirstFrame() {
    // The tabs are set a frame later and without notifying, so their handlers make no sound; the
    // two scroll views must therefore be switched by hand below.
    co_await NextFrame{};
    // The tile tab opens first.
    if (Toggle* tab = m_tab_hexagon.Get()) tab->SetIsOnWithoutNotify(true);
    if (Toggle* tab = m_tab_bg.Get()) tab->SetIsOnWithoutNotify(false);
    if (Node* n = m_skin_hexagon_scroll.Get()) n->SetActive(true);
    if (Node* n = m_skin_bg_scroll.Get()) n->SetActive(false);
    if (MyPlatformUtils::IsAndroid()) MyAndroid::OpenInterAdViewHidingBanner();
}

std::array<SkinItemTemplate*, 4> SkinPanel::Sections(Tab tab) {
    // The order serves twice: BuildEntries indexes it by unlocktype, and LayoutTab stacks the
    // sections in it from top to bottom.
    if (tab == Tab::BackGround)
        return {m_skin_bg_level.Get(), m_skin_bg_video.Get(), m_skin_bg_share.Get(),
                m_skin_bg_coin.Get()};
    return {m_skin_hexagon_level.Get(), m_skin_hexagon_video.Get(), m_skin_hexagon_share.Get(),
            m_skin_hexagon_coin.Get()};
}

// The shown sections one under the other in the scroll view's content.
void SkinPanel::LayoutTab(NodeHandle scrollNode, Tab tab) {
    Node* node = scrollNode.Get();
    ScrollRect* scroll = node != nullptr ? node->GetComponent<ScrollRect>() : nullptr;
    RectTransform* content = scroll != nullptr ? scroll->Content() : nullptr;
    if (content == nullptr) return;
    // y runs downwards from the content's top edge. Sections of 216 and 568 sit at -6 and -222 and
    // leave y at -790, so the content becomes 800 high.
    float y = -6.0f;
    for (SkinItemTemplate* section : Sections(tab)) {
        // ActiveSelf ignores hidden parents, so the background tab is laid out even while its
        // scroll view is off.
        if (section == nullptr || !section->GetNode().ActiveSelf()) continue;
        const float height = section->Layout(RectTransform::Of(section->GetNode()).SizeDelta().x);
        RectTransform& rect = RectTransform::Of(section->GetNode());
        // Anchored at the top centre, a section keeps its distance from the content's top when the
        // content is resized below.
        rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        rect.SetPivot({0.5f, 1.0f});
        rect.SetAnchoredPosition({0.0f, y});
        y -= height;
    }
    content->SetSizeDelta({0.0f, -y + 10.0f});
}

void SkinPanel::OnApplied(Tab tab, const SkinItemItemTemplate& applied) {
    // The toggle group belongs to a section, not to the tab, so an entry chosen earlier in another
    // section is still on and has to be switched off here.
    for (SkinItemTemplate* section : Sections(tab)) {
        if (section == nullptr) continue;
        std::vector<SkinItemItemTemplate*> entries;
        section->GetNode().GetComponentsInChildren<SkinItemItemTemplate>(entries, true);
        for (SkinItemItemTemplate* entry : entries) {
            if (entry != &applied) {
                if (Toggle* t = entry->m_toggle.Get(); t != nullptr && t->IsOn())
                    t->SetIsOnWithoutNotify(false);
            }
            // The applied entry is refreshed as well, to gain its mark while the former one loses
            // it.
            entry->refreshUnlockInfo();
        }
    }
}

void SkinPanel::Toggle_Tab_Bg(bool on) {
    // Changing tabs calls both handlers, one with off, so sounding on the "on" side gives one
    // sound.
    if (on) RewardUtil::ButtonSound();
    if (Node* n = m_skin_bg_scroll.Get()) n->SetActive(on);
}

void SkinPanel::Toggle_Tab_Hexagon(bool on) {
    if (on) RewardUtil::ButtonSound();
    if (Node* n = m_skin_hexagon_scroll.Get()) n->SetActive(on);
}

void SkinPanel::Btn_Back() {
    RewardUtil::ButtonSound();
    Close();
}

void SkinPanel::Close() {
    // A repeated press does nothing more.
    if (mClosed) return;
    mClosed = true;
    GetNode().Destroy();
}

// ---- SkinAwardDialog ----------------------------------------------------------------------------

void SkinAwardDialog::Start() {
    if (Node* flash = m_rtFlash.Get()) {
        // One full turn in 5 seconds, 72 degrees a second. Linear easing and a restart after
        // exactly 360 degrees join the turns without a visible jump or slowdown.
        Tweens::LocalRotate(*flash, {0.0f, 0.0f, -360.0f}, kFlashTurnSeconds)
            .SetEase(Ease::Linear)
            .SetRelative()
            .SetLoops(-1, LoopType::Restart);
    }
    if (Node* content = m_content.Get()) UITool::PlayOpeningAni(*content);
}

void SkinAwardDialog::InitSkinAwardDialog(const SkinItemConfig& skinItemConfig) {
    // Kept as a member because the buttons need it long after this call.
    mSkinConfig = skinItemConfig;
    App::SetSprite(m_imgIcon.Get(), mSkinConfig.ar_sprite);
}

void SkinAwardDialog::Btn_Claim() {
    // Checked before the unlock, so a second press does not repeat the toast.
    if (mClosed) return;
    RewardUtil::ButtonSound();
    if (DataMgr* data = DataMgr::Instance) data->UnlockSkin(mSkinConfig);
    RewardUtil::ToastLater(kClaimTips);
    Close();
}

void SkinAwardDialog::Btn_Use() {
    if (mClosed) return;
    RewardUtil::ButtonSound();
    if (DataMgr* data = DataMgr::Instance) {
        // The unlock precedes the use, as on the skin screen, so that the applied skin is one the
        // player has.
        data->UnlockSkin(mSkinConfig);
        data->ApplySkin(mSkinConfig);
    }
    RewardUtil::ToastLater(kUseTips);
    Close();
}

void SkinAwardDialog::Close() {
    // Keeps the win screen from being loaded twice.
    if (mClosed) return;
    mClosed = true;
    GetNode().Destroy();
    if (App* app = App::Instance()) app->LoadGameWinLayer();
}

}  // namespace hex
