#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "services/components/PQDC.h"

namespace hex {

class Image;

// The free-coins dialog opened from the coin bar: two claims a day (100, then 120 coins), each
// for a rewarded video or a share; the bar fills with the claims.
class PopupPanel : public Component {
public:
    static constexpr int kPlayadMaxcount = 2;
    static constexpr float m_percentarr[3] = {0.0f, 0.43f, 1.0f};
    static constexpr const char* m_toastTips = "今日已领完,请明日再来!";
    static constexpr const char* kAwardToast = "恭喜获得 {0} 金币";

    NodeHandle m_dailyCoin_tr;
    Ref<Image> m_dailyCoin_progress_fill;  // filled horizontally
    Ref<Image> m_dailyCoin_adbtn;
    Ref<Image> m_imgFlag;
    int _videoOrShare = 1;
    static PQDC sShowAdPQDC;

    void Btn_ShowAd();
    void Btn_Close();

protected:
    void Awake() override { Refresh(); }
    void Start() override;

private:
    void Refresh();
    void ChooseOffer();
    void OnClaimed();
};

}  // namespace hex
