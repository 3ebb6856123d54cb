#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "services/data/PropType.h"

namespace hex {

class Image;
class Text;

// The offer for a prop the player has none of: one free for a rewarded video or a share (the
// channel decided when the dialog opens, from today's offer counter), or one for 80 coins. Opened
// by a prop button under the app's dialog parent; destroys itself when closed or when the prop
// has been obtained.
class PropDialog : public Component {
public:
    static constexpr const char* kNoCoinTips = "对不起,金币不足!";
    static constexpr double kOpenSeconds = 0.3;

    NodeHandle m_rtContent;
    Ref<Text> m_lbTitle;
    Ref<Text> m_lbDesc;
    Ref<Image> m_imgPropIcon;
    Ref<Text> m_lbPrice;
    Ref<Image> m_imgFlag;  // the video or share icon on the free button
    PropType mPropType = PropType::Hammer;

    // Title, description, icon and price of `type`; "unknow propType:{0}" for any other value.
    void InitPropDialog(PropType type);
    void Btn_Close();
    void Btn_Free();
    void Btn_Coin();
    bool IsVideoChannel() const { return _videoOrShare; }

protected:
    void Start() override;

private:
    void OnFreeProp();
    bool _videoOrShare = true;  // the free button plays a video (else shares)
    bool mClosed = false;
};

}  // namespace hex
