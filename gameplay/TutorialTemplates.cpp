// The tutorials' templates, built in code: the guided overlays (a darkening mask with round
// holes ringed in gold, the pointing hand, the invisible button) and the two demonstration
// popups with the small scenes they show. Laid out on the 720 × 1280 reference canvas (y up,
// origin at the centre). Every picture is vector art.

#include "gameplay/TutorialTemplates.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/HoleMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"
#include "gameplay/ScreenArt.h"
#include "gameplay/TutorialArt.h"
#include "gameplay/TutorialDemo.h"
#include "gameplay/Tutorials.h"

namespace hex {
namespace {

using ScreenArt::kWhite;

constexpr glm::vec4 kMaskColor{0.02f, 0.04f, 0.12f, 0.66f};
constexpr glm::vec2 kHandSize{TutorialArt::kHandBox, TutorialArt::kHandBox};

// A hole of the mask: a rectangle the mask leaves open (a circle inscribed in it), ringed.
RectTransform& Hole(Node& root, HoleMask& mask, int index, const char* name) {
    RectTransform& hole = Ui::CreateRect(root, name, {150.0f, 150.0f});
    Image& ring = Ui::CreateImage(hole.GetNode(), "Ring", kWhite, {150.0f, 150.0f},
                                  ScreenArt::Svg(TutorialArt::HoleRing(), {150.0f, 150.0f}));
    ring.Rect().Stretch();
    ring.SetRaycastTarget(false);
    mask.SetHole(index, &hole, HoleMask::Shape::Circle);
    return hole;
}

// The parts every overlay has, wired to its component.
template <class Overlay>
void BuildOverlay(Node& root) {
    RectTransform::Of(root).Stretch();
    Overlay& overlay = *root.AddComponent<Overlay>();
    HoleMask& mask = Ui::CreateHoleMask(root, "Mask");
    mask.SetColor(kMaskColor);
    overlay.m_mask = &mask;
    overlay.m_rtUnmask = Hole(root, mask, 0, "Unmask").GetNode().Handle();
    RectTransform& second = Hole(root, mask, 1, "Unmask1");
    second.GetNode().SetActive(false);
    overlay.m_rtUnmask1 = second.GetNode().Handle();

    // The invisible button over the first hole takes the press the step asks for.
    Button& button = Ui::CreateButton(root, "Btn_Clicked", {150.0f, 150.0f}, {},
                                      glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    ScreenArt::OnClick(button, static_cast<TutorialOverlay&>(overlay),
                       &TutorialOverlay::Btn_Clicked);
    overlay.m_rtTransparentBtn = button.GetNode().Handle();

    // The hand: its fingertip is the point it is placed on.
    auto still = ScreenArt::Svg(TutorialArt::Hand(false), kHandSize);
    auto pressed = ScreenArt::Svg(TutorialArt::Hand(true), kHandSize);
    Image& hand = Ui::CreateImage(root, "Hand", kWhite, kHandSize, still);
    hand.Rect().SetPivot(TutorialArt::HandPivot());
    hand.SetRaycastTarget(false);
    HandClickAnim& anim = *hand.GetNode().AddComponent<HandClickAnim>();
    anim.m_spDefault = still;
    anim.m_spClick = pressed;
    anim.m_image = &hand;
    overlay.m_rtHand = hand.GetNode().Handle();
    overlay.m_handAnim = &anim;
}

}  // namespace

namespace TutorialTemplates {

void Register() {
    TemplateRegistry::Register(kTutorialPanel_1, &BuildOverlay<TutorialPanel_1>);
    TemplateRegistry::Register(kTutorialHammer, &BuildOverlay<TutorialHammer>);
    TemplateRegistry::Register(kTutorialMover, &BuildOverlay<TutorialMover>);
    TemplateRegistry::Register(kTutorialRefresher, &BuildOverlay<TutorialRefresher>);
    TutorialDemo::RegisterTemplates(kTutorialBrick, kTutorialFrozen, kBrickWorld, kFrozenWorld);
}

void Unregister() {
    for (const char* key : {kTutorialPanel_1, kTutorialHammer, kTutorialMover, kTutorialRefresher,
                            kTutorialBrick, kTutorialFrozen, kBrickWorld, kFrozenWorld})
        TemplateRegistry::Unregister(key);
}

}  // namespace TutorialTemplates
}  // namespace hex
