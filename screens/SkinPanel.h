#pragma once

#include <array>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Template.h"
#include "engine/task/Task.h"
#include "services/app/AppDialogViews.h"
#include "services/components/PQDC.h"
#include "services/data/SkinItemConfig.h"
#include "services/platform/ShareTags.h"

namespace hex {

class GridLayoutGroup;
class Image;
class RectTransform;
class ScrollRect;
class SwitchTab;
class Text;
class Toggle;
class ToggleGroup;
class TopbarComp;

// One entry of the skin screen: the skin's preview, its selection border, the widget of its
// unlock kind (level progress, video, share or price) and an "in use" mark. Pressing the entry
// selects it, which applies an unlocked skin; pressing a locked entry also starts its unlock.
// The entry's node is named "skin_bg_<index>" or "skin_hex_<index>".
class SkinItemItemTemplate : public Component {
public:
    static constexpr const char* m_tips = "通过第{0}关解锁皮肤!";
    static constexpr const char* kNotEnoughCoins = "金币不足!";
    static constexpr const char* kShareTag = ShareTags::kFreeSkin;
    // Video report tags by skin index (3..6 for backgrounds, 3..8 for tiles).
    static constexpr std::array<const char*, 4> m_videotags_bg{"视频解锁背景1", "视频解锁背景2",
                                                               "视频解锁背景3", "视频解锁背景3"};
    static constexpr std::array<const char*, 6> m_videotags_hex{
        "视频解锁块1", "视频解锁块2", "视频解锁块3", "视频解锁块1", "视频解锁块2", "视频解锁块3"};

    // Set up by the template.
    Ref<Image> m_icon;
    NodeHandle m_border;
    Ref<SwitchTab> m_switch_info;  // children: 0 level, 1 video, 2 share, 3 coin
    Ref<Toggle> m_toggle;
    NodeHandle m_level_rctr, m_video_rctr, m_share_rctr, m_coin_rctr;
    Ref<Text> m_level_lbnum, m_video_lbnum, m_coin_lbnum;
    NodeHandle m_used;  // the "in use" mark
    PQDC sCoinPQDC;     // this entry's guard against a quick second coin press

    // The node name of an entry: "skin_bg_<index>" or "skin_hex_<index>".
    static std::string EntryName(const SkinItemConfig& config);
    // The video report tag of a skin ("视频解锁背景1" for an entry that is not a video skin);
    // empty when the index has none.
    static std::string VideoTag(const SkinItemConfig& config);

    void Init(const SkinItemConfig& config, ToggleGroup* group);
    const SkinItemConfig& Config() const { return m_skinItem; }
    bool IsUnlocked() const;
    bool IsApplied() const;

    void Btn_Entry();  // the entry as a whole
    void Btn_OnSelect();
    void Btn_Level();
    void Btn_Video();
    void Btn_Share();
    void Btn_Coin();
    void Toggle_Choose(bool on);

    // Shows the unlock widget, the preview and the "in use" mark as they now are.
    void refreshUnlockInfo();

protected:
    void OnEnable() override;

private:
    void RequestIcon();
    void OnRewarded();  // a completed video or share
    void Choose();      // toggle on; applies an unlocked skin even when the toggle was on
    SkinItemConfig m_skinItem;
};

// One section of a tab: the skins of one unlock kind, in a grid.
class SkinItemTemplate : public Component {
public:
    static constexpr float kCellSpacingY = 16.0f;

    Template m_itemobj;  // the entry
    Ref<GridLayoutGroup> m_gridLayoutGroup;
    Ref<ToggleGroup> m_toggleGroup;
    float m_titleHeight = 70.0f;

    SkinItemItemTemplate* CreateTemplate(const SkinItemConfig& config);
    // Shown exactly when the grid holds entries.
    void CheckContent();
    // Columns as many as fit the grid's width, the spare width spread between them; the
    // section's height follows its rows. Answers that height.
    float Layout(float width);
};

// The skin screen: a tab of background skins and a tab of tile skins, each with its four
// sections (level, video, share, coin). Opened from the home screen and from the level's skin
// button; the tile tab shows first.
class SkinPanel : public Component {
public:
    NodeHandle m_skin_bg_scroll, m_skin_hexagon_scroll;
    Ref<SkinItemTemplate> m_skin_bg_level, m_skin_bg_video, m_skin_bg_share, m_skin_bg_coin;
    Ref<SkinItemTemplate> m_skin_hexagon_level, m_skin_hexagon_video, m_skin_hexagon_share,
        m_skin_hexagon_coin;
    Ref<TopbarComp> m_topbarComp;
    Ref<Toggle> m_tab_bg, m_tab_hexagon;

    void Btn_Back();
    void Toggle_Tab_Bg(bool on);
    void Toggle_Tab_Hexagon(bool on);
    void Close();

    // An entry of `tab` was applied: the other entries of the tab drop their selection and the
    // "in use" marks follow.
    void OnApplied(SkinItemConfig::TabType tab, const SkinItemItemTemplate& applied);

protected:
    void Start() override;

private:
    void BuildEntries();
    Task FirstFrame();
    std::array<SkinItemTemplate*, 4> Sections(SkinItemConfig::TabType tab);
    void LayoutTab(NodeHandle scroll, SkinItemConfig::TabType tab);
    bool mClosed = false;
};

// After the win of the level that unlocks a level skin: the skin's preview on a turning flash,
// with "claim" and "claim and use". Any way out opens the win screen.
class SkinAwardDialog : public Component, public ISkinAwardView {
public:
    static constexpr const char* kClaimTips = "恭喜获得新皮肤!";
    static constexpr const char* kUseTips = "恭喜获得并使用新皮肤!";
    static constexpr double kFlashTurnSeconds = 5.0;

    Ref<Image> m_imgIcon;
    NodeHandle m_rtFlash;
    NodeHandle m_content;  // what opens with the dialog animation

    void InitSkinAwardDialog(const SkinItemConfig& skinItemConfig) override;
    void Btn_Claim();
    void Btn_Use();
    const SkinItemConfig& Config() const { return mSkinConfig; }

protected:
    void Start() override;

private:
    void Close();
    SkinItemConfig mSkinConfig;
    bool mClosed = false;
};

}  // namespace hex
