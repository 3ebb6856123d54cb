#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/CanvasGroup.h"

namespace hex {

class Image;
class Text;

// The revive screen ("ReviveLayer"), opened on the in-game display when the board is full: the
// targets still missing, a revive by rewarded video (or share), a replay of the level afresh,
// and giving up (the fail screen). Holding a finger on the screen's backdrop fades it out to
// show the board (ViewGameBoardComp). Destroys itself when closed.
class ReviveLayer : public Component {
public:
    static constexpr double kFadeSeconds = 0.1;

    // Set up by the template.
    NodeHandle m_ObjNormal, m_ObjFrozen, m_ObjBoard;  // the score, ice and board target rows
    Ref<Text> m_lbScore, m_lbFrozen, m_lbBoard;       // what each target still needs
    Ref<Image> m_imgFlag;                             // video or share badge of the revive
    NodeHandle m_bg_parent;                           // the panel that opens

    void Btn_Video();   // revive
    void Btn_Replay();  // the level again, afresh
    void Btn_Close();   // give up: the fail screen

    // Fades the whole screen towards `endAlpha` in kFadeSeconds, from where it is now; a fade
    // under way is stopped first, and one already at `endAlpha` does nothing.
    void AnimAlphaTo(float endAlpha);

    CanvasGroup* Group() const { return m_CanvasGroup.Get(); }
    bool VideoOffer() const { return _videoOrShare; }

protected:
    void Start() override;

private:
    void OnVideoOrShareSuccess();
    void Close();

    Ref<CanvasGroup> m_CanvasGroup;
    bool _videoOrShare = true;
    bool mClosed = false;
};

}  // namespace hex
