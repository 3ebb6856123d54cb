#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "screens/ScrollListParam.h"

namespace hex {

class Image;
class SwitchTab;
class Text;
class UtilityTweener;

// One level stone of the home screen's map: its look (locked, boss, current, played), the
// reached/not-reached point, the number, the picture bubble and the boss decoration.
class ScrollLevelTemplate : public Component {
public:
    static constexpr glm::vec2 kBubbleBox{100.0f, 50.0f};  // bubble pictures fit into this

    Ref<SwitchTab> m_swtich_choose;  // one child per look 0..3
    Ref<Text> m_lblevel;
    NodeHandle m_rt_bubble;
    Ref<Image> m_bubble_icon;
    Ref<SwitchTab> m_swtich_points;  // 2 children
    NodeHandle m_tr_bossani;
    Ref<UtilityTweener> m_utilityTweener;  // the boss decoration's animation
    NodeHandle m_rt_stone;                 // the stone with its looks, number and bubble
    float m_rowStep = 173.0f;              // from this row's stone to the next lower one

    // Where a level's stone sits across the map: the stones wind left and right.
    static float StoneX(int level);

    void Init(const ScrollListParam::LevelItemConfig& config);

    // The size a bubble picture of `native` size takes inside kBubbleBox, its aspect kept.
    static glm::vec2 FitBubble(glm::vec2 native);

    int RankIndex() const { return mRankIndex; }
    int ChooseIdx() const { return mChooseIdx; }

private:
    int mRankIndex = 0;
    int mChooseIdx = 0;
    std::string mBubbleRef;  // the picture asked for last; an older answer is dropped
};

}  // namespace hex
