/*
 * Fills one stone row of the level map from a record: it bends the column of stones along a sine
 * wave, lays the path dots toward the next lower stone, picks the look and fits the bubble
 * picture. Init can run again on the same object for another level, so it has to reset what the
 * earlier level left. Sprites arrive by callback, which is why mBubbleRef remembers the latest
 * request.
 */
#include "screens/ScrollLevelTemplate.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "screens/SwitchTab.h"
#include "screens/UtilityTweener.h"
#include "services/data/LevelItemConfig.h"
#include "services/res/SpriteRes.h"

namespace hex {

// The tighter side sets the factor, and small pictures are enlarged: 200x50 becomes 100x25, 40x100
// becomes 20x50, 20x10 becomes 100x50. A zero or negative side would break the divisions, so it
// gets the whole box.
glm::vec2 ScrollLevelTemplate::FitBubble(glm::vec2 native) {
    if (native.x <= 0.0f || native.y <= 0.0f) return kBubbleBox;
    const float factor = native.x / (native.y / kBubbleBox.y) > kBubbleBox.x
                             ? native.x / kBubbleBox.x
                             : native.y / kBubbleBox.y;
    return native / factor;
}

// One full swing takes 8 levels: level 1 lies at about 134, level 2 at 190, level 4 at 0 and level
// 6 at -190.
float ScrollLevelTemplate::StoneX(int level) {
    return 190.0f * std::sin(static_cast<float>(level) * 3.14159265f / 4.0f);
}

void ScrollLevelTemplate::Init(const ScrollListParam::LevelItemConfig& config) {
    mRankIndex = config.rankIndex;
    // The stone, and the dots of the path down to the previous level's stone.
    const float x = StoneX(config.rankIndex);
    if (Node* stone = m_rt_stone.Get()) {
        RectTransform& rect = RectTransform::Of(*stone);
        rect.SetAnchoredPosition({x, rect.AnchoredPosition().y});
    }
    if (SwitchTab* points = m_swtich_points.Get()) {
        Node& holder = points->GetNode();
        // Level 1 has no lower stone to lead to.
        holder.SetActive(config.rankIndex > 1);
        const float prevX = StoneX(config.rankIndex - 1);
        for (std::size_t page = 0; page < holder.ChildCount(); ++page) {
            Node* dots = holder.GetChild(page);
            const std::size_t n = dots->ChildCount();
            for (std::size_t i = 0; i < n; ++i) {
                // n dots cut the way into n + 1 equal parts, so none lands on a stone: 3 dots give
                // t = 0.25, 0.5 and 0.75.
                const float t = static_cast<float>(i + 1) / static_cast<float>(n + 1);
                RectTransform::Of(*dots->GetChild(i))
                    .SetAnchoredPosition({x + (prevX - x) * t, -m_rowStep * t});
            }
        }
    }
    mChooseIdx = config.chooseidx;
    if (SwitchTab* choose = m_swtich_choose.Get()) choose->SetTargetIdx(config.chooseidx);
    if (SwitchTab* points = m_swtich_points.Get()) points->SetTargetIdx(config.pointidx);
    if (Node* bubble = m_rt_bubble.Get()) bubble->SetActive(config.isbubble);
    if (Text* label = m_lblevel.Get()) label->SetText(std::to_string(config.rankIndex));

    // Emptied when there is no bubble, so an answer still due for the earlier level no longer
    // matches.
    mBubbleRef = config.isbubble ? config.sprite_assetReference : std::string();
    if (!mBubbleRef.empty()) {
        if (SpriteRes* sprites = SpriteRes::Instance()) {
            const Ref<ScrollLevelTemplate> self(this);
            const std::string asked = mBubbleRef;
            sprites->GetSprite(asked, [self, asked](std::shared_ptr<Sprite> sprite) {
                ScrollLevelTemplate* row = self.Get();
                if (row == nullptr || sprite == nullptr || row->mBubbleRef != asked) return;
                Image* icon = row->m_bubble_icon.Get();
                if (icon == nullptr) return;
                // Read before the move below empties the pointer.
                const glm::vec2 size = FitBubble(sprite->Size());
                icon->SetSprite(std::move(sprite));
                icon->Rect().SetSizeDelta(size);
            });
        }
    }

    // The boss decoration shows, and moves, only on a boss stone.
    const bool boss = config.chooseidx == LevelItemConfig::Boss;
    // Stopped for every look, since a reused row may still be playing from a boss level.
    if (UtilityTweener* tweener = m_utilityTweener.Get()) tweener->StopAni();
    if (Node* deco = m_tr_bossani.Get()) deco->SetActive(boss);
    if (boss) {
        if (UtilityTweener* tweener = m_utilityTweener.Get()) tweener->PlayAni(false);
    }
}

}  // namespace hex
