// The three level-end screens as templates: a dim backdrop over the board, a rounded card with a
// ribbon title, and the screen's buttons. Every piece of art is vector art drawn here or in
// VectorArt, so the screens stay sharp at any window size.
//
// Index:
//   Shared pieces ........ palette, labels, cards, ribbons, glossy buttons, badges
//   WinLayer ............. stars, coin award, skin progress, the multiplier bar and needle
//   ReviveLayer .......... target rows, revive / replay / give up, the hold-to-look backdrop
//   FailLayer ............ the broken heap, replay

#include "gameplay/LevelEndTemplates.h"

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/scene/Template.h"
#include "engine/ui/BackStack.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DefaultButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"
#include "gameplay/FailLayer.h"
#include "gameplay/ReviveLayer.h"
#include "gameplay/ScreenArt.h"
#include "gameplay/ViewGameBoardComp.h"
#include "gameplay/WinLayer.h"

namespace hex::LevelEndTemplates {

namespace {

using namespace ScreenArt;

// ---- Shared pieces ------------------------------------------------------------------------------

constexpr glm::vec4 kGreenEdge = kGreen.textEdge;
// The first three colours count their channels up to 255, the last one up to 1.0. The fail
// screen's ribbon uses it, where the other two screens take orange and blue.
constexpr Gloss kGrey{
    {150, 156, 178, 255}, {104, 110, 136, 255}, {70, 74, 96, 255}, {0.22f, 0.24f, 0.32f, 1.0f}};

// The round badge of an offer: a white disc whose icon (video camera or share) the screen sets.
Image& OfferBadge(Node& parent, glm::vec2 at, float size) {
    Image& disc =
        Picture(parent, "Badge", VectorArt::Circle({255, 255, 255, 255}, {22, 112, 38, 255}, 6.0f),
                {size, size}, at);
    // The art is drawn in white and the image's colour tints it green, so a sprite put in its
    // place has to be white as well to show the same green. The icon takes 62% of the disc: a 92
    // unit badge holds an icon of about 57.
    Image& icon = Ui::CreateImage(disc.GetNode(), "Flag", {0.16f, 0.62f, 0.24f, 1.0f},
                                  {size * 0.62f, size * 0.62f},
                                  Svg(VectorArt::Video({255, 255, 255, 255}), {96.0f, 96.0f}));
    icon.SetRaycastTarget(false);
    // The screen may set an icon of other proportions; it is then fitted into the square instead
    // of stretched.
    icon.SetPreserveAspect(true);
    // The icon is returned, not the disc, because only the icon changes.
    return icon;
}

// A stack of three tiles in the game's colours: the icon of the tiles-to-clear target.
std::string TileStack() {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
        "viewBox=\"0 0 100 100\">";
    const std::array<const char*, 3> fills{"#4f9cf0", "#5ccf62", "#f25d5d"};
    const std::array<const char*, 3> sides{"#2f6fc0", "#34a03c", "#c03838"};
    for (int i = 0; i < 3; ++i) {
        // The three tiles have y = 62, 44 and 26, the middle line of their top faces. They are
        // drawn from the bottom up because each covers part of the one below: the second tile's
        // front reaches down to 44 + 22 = 66, past the first face's middle at 62.
        const int y = 62 - i * 18;
        char layer[512];
        // The first polygon is the side wall, the second the top face that overlaps its upper
        // edge. The format takes eight heights and a colour, then six heights and a colour, so the
        // arguments have to stay in exactly this order.
        std::snprintf(layer, sizeof layer,
                      "<polygon points=\"10,%d 30,%d 70,%d 90,%d 90,%d 70,%d 30,%d 10,%d\" "
                      "fill=\"%s\"/>"
                      "<polygon points=\"10,%d 30,%d 70,%d 90,%d 70,%d 30,%d\" fill=\"%s\" "
                      "stroke=\"#ffffff\" stroke-opacity=\"0.55\" stroke-width=\"2\"/>",
                      y, y + 12, y + 12, y, y + 10, y + 22, y + 22, y + 10, sides[i], y, y - 12,
                      y - 12, y, y + 12, y + 12, fills[i]);
        svg += layer;
    }
    return svg + "</svg>";
}

// A wooden board: planks with nails, the icon of the boards-to-open target.
std::string Planks() {
    // The nails sit on the middle lines of the upper and lower planks (20 + 9 = 29 and 62 + 9 =
    // 71); the middle plank has none.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
           "viewBox=\"0 0 100 100\">"
           "<rect x=\"6\" y=\"14\" width=\"88\" height=\"72\" rx=\"12\" fill=\"#8a5226\"/>"
           "<rect x=\"12\" y=\"20\" width=\"76\" height=\"18\" rx=\"5\" fill=\"#d79a58\"/>"
           "<rect x=\"12\" y=\"41\" width=\"76\" height=\"18\" rx=\"5\" fill=\"#c98a48\"/>"
           "<rect x=\"12\" y=\"62\" width=\"76\" height=\"18\" rx=\"5\" fill=\"#d79a58\"/>"
           "<circle cx=\"20\" cy=\"29\" r=\"3\" fill=\"#5b3314\"/>"
           "<circle cx=\"80\" cy=\"29\" r=\"3\" fill=\"#5b3314\"/>"
           "<circle cx=\"20\" cy=\"71\" r=\"3\" fill=\"#5b3314\"/>"
           "<circle cx=\"80\" cy=\"71\" r=\"3\" fill=\"#5b3314\"/>"
           "</svg>";
}

// An ice block with a shine, the icon of the frozen-heaps target.
std::string IceBlock() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
           "viewBox=\"0 0 100 100\">"
           "<polygon points=\"50,4 92,28 92,72 50,96 8,72 8,28\" fill=\"#9fdcff\" "
           "stroke=\"#4aa3e0\" stroke-width=\"6\" stroke-linejoin=\"round\"/>"
           "<polygon points=\"50,16 80,33 50,50 20,33\" fill=\"#e6f7ff\"/>"
           "<polyline points=\"28,56 40,64 36,76\" fill=\"none\" stroke=\"#ffffff\" "
           "stroke-width=\"5\" stroke-linecap=\"round\"/>"
           "</svg>";
}

// ---- WinLayer -----------------------------------------------------------------------------------

// The colour of each multiplier zone: cool at the ends, hot in the middle.
constexpr std::array<const char*, 7> kZoneFill{"#5aa9f5", "#52c96a", "#ffb640", "#ff5a4e",
                                               "#ffb640", "#52c96a", "#5aa9f5"};

// Builds the bar back to front: a rounded base, five inner bands, six dividers, a shine and a
// border. One buffer serves each step, so its text has to be appended to the string before the
// next snprintf overwrites it. With the win screen's 504 by 64 bar a zone is 72 wide.
std::string ZoneBar(float w, float h) {
    char buf[320];
    // The base spans the whole bar in the first zone's colour and shows through at both ends. The
    // last entry of kZoneFill is therefore not read here; it has to equal the first for the table
    // to match the picture.
    std::snprintf(buf, sizeof buf,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                  "viewBox=\"0 0 %.0f %.0f\">"
                  "<rect x=\"0\" y=\"0\" width=\"%.1f\" height=\"%.1f\" rx=\"%.1f\" fill=\"%s\"/>",
                  w, h, w, h, w, h, h / 2.0f, kZoneFill[0]);
    std::string svg = buf;
    // The rounded ends are the outer zones' colour; the five inner zones are plain bands.
    const float zone = w / 7.0f;
    // Bands start at 72, 144, 216, 288 and 360 for the 504 bar. The extra 0.5 of width makes
    // neighbours overlap, so no hairline of the base colour shows between them; the next band or a
    // divider covers it.
    for (int i = 1; i < 6; ++i) {
        std::snprintf(buf, sizeof buf,
                      "<rect x=\"%.1f\" y=\"0\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\"/>",
                      i * zone, zone + 0.5f, h, kZoneFill[static_cast<std::size_t>(i)]);
        svg += buf;
    }
    // Six dividers for seven zones, each 3 wide and centred on its boundary: the first runs from
    // 70.5 to 73.5 around 72. They come after the bands, which would otherwise cover half of each.
    for (int i = 1; i < 7; ++i) {
        std::snprintf(buf, sizeof buf,
                      "<rect x=\"%.1f\" y=\"0\" width=\"3\" height=\"%.1f\" fill=\"#ffffff\" "
                      "fill-opacity=\"0.7\"/>",
                      i * zone - 1.5f, h);
        svg += buf;
    }
    // A soft shine on the upper half, inside the rounded ends.
    std::snprintf(buf, sizeof buf,
                  "<rect x=\"%.1f\" y=\"5\" width=\"%.1f\" height=\"%.1f\" rx=\"%.1f\" "
                  "fill=\"#ffffff\" fill-opacity=\"0.28\"/>",
                  h * 0.35f, w - h * 0.7f, h * 0.34f, h * 0.17f);
    svg += buf;
    // The border is inset by 2, half its stroke of 4, so its outer edge falls exactly on the bar's
    // edge and is not clipped by the picture. Its radius shrinks by the same 2, from 32 to 30, to
    // stay parallel to the rounded ends.
    std::snprintf(buf, sizeof buf,
                  "<rect x=\"2\" y=\"2\" width=\"%.1f\" height=\"%.1f\" rx=\"%.1f\" fill=\"none\" "
                  "stroke=\"#8a4a14\" stroke-width=\"4\"/>",
                  w - 4.0f, h - 4.0f, h / 2.0f - 2.0f);
    return svg + buf + "</svg>";
}

// The needle: a pointer over the bar with its tip touching the bar's top edge.
std::string Needle() {
    // The pin starts at y 58, four units above the head's point at 62, so no gap opens between
    // them. The picture is drawn at 42 by 70, which is 0.7 of this view box both ways and keeps
    // its shape.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"100\" "
           "viewBox=\"0 0 60 100\">"
           "<polygon points=\"6,6 54,6 54,34 30,62 6,34\" fill=\"#ffffff\" stroke=\"#8a4a14\" "
           "stroke-width=\"5\" stroke-linejoin=\"round\"/>"
           "<rect x=\"26\" y=\"58\" width=\"8\" height=\"40\" rx=\"4\" fill=\"#8a4a14\"/>"
           "<circle cx=\"30\" cy=\"22\" r=\"8\" fill=\"#ff5a4e\"/>"
           "</svg>";
}

// A soft golden light that fades out towards its edge.
std::string Glow() {
    // The opacity falls from 0.75 through 0.30 to 0 exactly at the circle's radius, so the disc
    // shows no rim. The percent signs are single because this text does not pass through snprintf;
    // as a format string it would need them doubled.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
           "viewBox=\"0 0 100 100\"><defs><radialGradient id=\"g\" cx=\"50%\" cy=\"50%\" "
           "r=\"50%\"><stop offset=\"0%\" stop-color=\"#ffe39a\" stop-opacity=\"0.75\"/>"
           "<stop offset=\"45%\" stop-color=\"#ffc24a\" stop-opacity=\"0.30\"/>"
           "<stop offset=\"100%\" stop-color=\"#ff9a2a\" stop-opacity=\"0\"/>"
           "</radialGradient></defs><circle cx=\"50\" cy=\"50\" r=\"50\" fill=\"url(#g)\"/>"
           "</svg>";
}

// The win screen's flourish: the rays behind the stars turn slowly, and the stars pop in one
// after another once the panel has opened. Real time, like the opening itself.
class WinFlourish : public Component {
public:
    static constexpr double kRaySeconds = 16.0;   // one turn of the rays
    static constexpr double kStarDelay = 0.25;    // after the panel starts opening
    static constexpr double kStarStagger = 0.14;  // between two stars
    NodeHandle rays;
    std::array<NodeHandle, 3> stars;

protected:
    // Reads the handles once, so the builder has to fill them before this runs. An empty handle is
    // skipped and leaves the rest of the flourish working.
    void Start() override {
        if (Node* r = rays.Get()) {
            // Each loop is one relative full turn, so the restart lands on the angle where it
            // began and shows no jump. Linear easing keeps the speed even across that seam; any
            // easing that slows at the ends would make the rays halt once per turn.
            Tweens::LocalRotate(*r, {0.0f, 0.0f, -360.0f}, kRaySeconds)
                .SetRelative()
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Restart)
                .SetUnscaled()
                .SetLink(r->Handle());
        }
        for (std::size_t i = 0; i < stars.size(); ++i) {
            Node* star = stars[i].Get();
            if (star == nullptr) continue;
            // The tween waits out its delay first, so without this the stars would stand there at
            // full size and only then start to grow.
            star->SetLocalScale(glm::vec3(0.0f));
            // With a stagger of 0.14 the stars start at 0.25, 0.39 and 0.53 seconds and settle at
            // 0.60, 0.74 and 0.88. OutBack carries each a little past full size before it settles,
            // which makes the pop.
            Tweens::Scale(*star, 1.0f, 0.35)
                .SetDelay(kStarDelay + kStarStagger * static_cast<double>(i))
                .SetEase(Ease::OutBack)
                .SetUnscaled()
                .SetLink(star->Handle());
        }
    }
};

// Builds the win screen under root and hands WinLayer the nodes and labels it works with; a piece
// created here but not assigned to win stays fixed decoration. Siblings are drawn in the order
// they are created, so the backdrop comes first, then glow, rays, card, stars and ribbon. Moving a
// call changes what covers what.
void BuildWinLayer(Node& root) {
    Backdrop(root);
    WinLayer& win = *root.AddComponent<WinLayer>();

    // The panel opens from scale 0; until the first frame nothing of it can be pressed.
    RectTransform& panel = Ui::CreateRect(root, "Panel", {640.0f, 1000.0f}, {0.0f, 10.0f});
    panel.GetNode().SetLocalScale(glm::vec3(0.0f));
    win.m_parent_tr = panel.GetNode().Handle();

    Picture(panel.GetNode(), "Glow", Glow(), {760.0f, 760.0f}, {0.0f, 330.0f});
    Image& rays = Picture(panel.GetNode(), "Rays", VectorArt::Star({255, 230, 140, 40}, 12, 0.22f),
                          {720.0f, 720.0f}, {0.0f, 330.0f});
    // The card's top edge is at -30 + 340 = 310, while the rays are centred at 330 and reach 360
    // each way. Created after them, the card hides most of their lower half and they seem to rise
    // from behind it.
    Card(panel.GetNode(), {600.0f, 680.0f}, {0.0f, -30.0f});

    // Three stars over the ribbon, the middle one larger.
    const Rgba8 gold{255, 206, 48, 255};
    const Rgba8 goldEdge{206, 120, 20, 255};
    WinFlourish& flourish = *root.AddComponent<WinFlourish>();
    flourish.rays = rays.GetNode().Handle();
    // Left, middle, right: the order in this array is the order in which the stars pop in.
    flourish.stars = {
        Picture(panel.GetNode(), "StarL", VectorArt::Star(gold, 5, 0.48f, goldEdge, 6.0f),
                {120.0f, 120.0f}, {-160.0f, 400.0f})
            .GetNode()
            .Handle(),
        Picture(panel.GetNode(), "StarM", VectorArt::Star(gold, 5, 0.48f, goldEdge, 6.0f),
                {160.0f, 160.0f}, {0.0f, 440.0f})
            .GetNode()
            .Handle(),
        Picture(panel.GetNode(), "StarR", VectorArt::Star(gold, 5, 0.48f, goldEdge, 6.0f),
                {120.0f, 120.0f}, {160.0f, 400.0f})
            .GetNode()
            .Handle(),
    };
    Ribbon(panel.GetNode(), "恭喜过关", kOrange, {0.0f, 300.0f});
    // Left empty, since the builder knows no level number; the label is reached through this
    // pointer.
    win.m_lbLevel =
        &Label(panel.GetNode(), "Level", "", 30, {400.0f, 44.0f}, {0.0f, 222.0f}, kSoftInk);

    // The middle: award, skin progress and the multiplier bar in a column; a hidden skin row
    // closes up.
    RectTransform& middle =
        Ui::CreateRect(panel.GetNode(), "Middle", {540.0f, 400.0f}, {0.0f, 0.0f});
    // The box spans y -200 to 200, between the level label, which ends at 200, and the offer
    // button, whose top edge is at -204. A taller column would run into one of them.
    win.m_middle_tr = middle.GetNode().Handle();
    RectTransform& layout = Ui::CreateRect(middle.GetNode(), "Layout", {540.0f, 400.0f});
    auto* column = layout.GetNode().AddComponent<VerticalLayoutGroup>();
    // The rows are 110, 96 and 150 high, so with two gaps of 18 they take 392 of the 400 units.
    // Without the skin row 110 + 18 + 150 = 278 remain, still centred.
    column->SetSpacing(18.0f);
    column->SetChildAlignment(TextAnchor::MiddleCenter);
    win.m_middle_layout = layout.GetNode().Handle();

    // The coins of the level.
    RectTransform& award = Ui::CreateRect(layout.GetNode(), "Award", {420.0f, 110.0f});
    Well(award.GetNode(), "Well", {360.0f, 104.0f}, {0.0f, 0.0f});
    Image& coin =
        Picture(award.GetNode(), "Coin", VectorArt::Coin(), {84.0f, 84.0f}, {-90.0f, 0.0f});
    // The amount and the plain button's caption below both come from kBaseCoin, so the two cannot
    // disagree when the constant changes.
    Text& amount = Label(award.GetNode(), "Amount", "+" + std::to_string(WinLayer::kBaseCoin), 60,
                         {200.0f, 90.0f}, {40.0f, 0.0f}, kInk);
    win.m_middle_award_tr = award.GetNode().Handle();
    win.m_middle_award_icon = coin.GetNode().Handle();
    win.m_middle_award_lbnum = &amount;

    // Progress toward the next skin unlocked by level.
    RectTransform& skin = Ui::CreateRect(layout.GetNode(), "Skin", {520.0f, 96.0f});
    Well(skin.GetNode(), "Frame", {96.0f, 96.0f}, {-212.0f, 0.0f});
    // Created without a sprite; the screen reaches the image through m_middle_skin_img. Preserving
    // the aspect lets a preview of any shape fit inside the frame.
    Image& preview = Ui::CreateImage(skin.GetNode(), "Preview", kWhite, {80.0f, 80.0f});
    preview.Rect().SetAnchoredPosition({-212.0f, 0.0f});
    preview.SetPreserveAspect(true);
    preview.SetRaycastTarget(false);
    Label(skin.GetNode(), "Caption", "新皮肤解锁进度", 28, {380.0f, 40.0f}, {50.0f, 26.0f},
          kSoftInk);
    Slider& slider = Ui::CreateSlider(skin.GetNode(), "Slider", {380.0f, 30.0f});
    RectTransform::Of(slider.GetNode()).SetAnchoredPosition({50.0f, -18.0f});
    // The parts are looked up by the names Ui::CreateSlider gives them. If one is missing its step
    // is skipped, and the slider keeps its plain look for that part.
    if (Node* handle = slider.GetNode().Find("Handle Slide Area")) handle->SetActive(false);
    if (Node* track = slider.GetNode().Find("Background")) {
        if (Image* image = track->GetComponent<Image>()) {
            // The radius of 15 is half the height of 30, which gives round ends. Sliced drawing
            // keeps those ends in shape while the middle stretches to the slider's 380 units.
            image->SetSprite(VectorArt::RoundedRectSprite(40.0f, 30.0f, 15.0f, {120, 80, 50, 255}));
            image->SetType(Image::Type::Sliced);
            image->SetRaycastTarget(false);
        }
    }
    if (Node* fill = slider.GetNode().Find("Fill Area/Fill")) {
        if (Image* image = fill->GetComponent<Image>()) {
            image->SetSprite(VectorArt::RoundedRectSprite(40.0f, 30.0f, 15.0f, {92, 206, 90, 255}));
            image->SetType(Image::Type::Sliced);
            // The image's colour tints the sprite, so it is set to white to let the sprite's own
            // green through.
            image->SetColor(kWhite);
        }
    }
    // The slider only displays progress. Turning interaction off alone would show it in its
    // disabled look, so the graying and the state transition are switched off with it.
    slider.SetInteractable(false);
    slider.SetGrayWhenDisabled(false);
    slider.SetTransition(Selectable::Transition::None);
    // A child of the slider created after its track and fill, so the numbers are drawn over both;
    // the dark outline keeps them readable on either colour.
    Text& ratio = Label(slider.GetNode(), "Ratio", "0/0", 24, {200.0f, 30.0f}, {0.0f, 0.0f});
    ratio.SetOutline({0.2f, 0.12f, 0.06f, 1.0f}, 2.0f);
    win.m_middle_skin_tr = skin.GetNode().Handle();
    win.m_middle_skin_img = &preview;
    win.m_middle_skin_slider = &slider;
    win.m_middle_skin_ratio = &ratio;

    // The multiplier bar: seven zones and the needle riding over them.
    constexpr float kBarWidth = 504.0f;
    constexpr float kBarHeight = 64.0f;
    // The bar and its caption share one row of the column, so they move together when another row
    // closes up.
    RectTransform& random = Ui::CreateRect(layout.GetNode(), "Random", {kBarWidth, 150.0f});
    RectTransform& bar =
        Ui::CreateRect(random.GetNode(), "Bar", {kBarWidth, kBarHeight}, {0.0f, 5.0f});
    Picture(bar.GetNode(), "Zones", ZoneBar(kBarWidth, kBarHeight), {kBarWidth, kBarHeight},
            {0.0f, 0.0f});
    for (std::size_t i = 0; i < WinLayer::kTimes.size(); ++i) {
        // The centre of zone i measured from the bar's middle: i = 0 gives 36 - 252 = -216, i = 3
        // gives 0 and i = 6 gives 216. The 7 is the zone count ZoneBar draws, so kTimes needs
        // seven entries for each label to sit on its own zone.
        const float x = (static_cast<float>(i) + 0.5f) * kBarWidth / 7.0f - kBarWidth / 2.0f;
        Text& zone =
            Label(bar.GetNode(), "x" + std::to_string(WinLayer::kTimes[i]),
                  "x" + std::to_string(WinLayer::kTimes[i]), 30, {70.0f, 50.0f}, {x, 0.0f});
        zone.SetOutline({0.30f, 0.14f, 0.04f, 0.9f}, 3.0f);
    }
    // Created after the zones and their labels, so it passes over them as it moves.
    Image& needle = Picture(bar.GetNode(), "Needle", Needle(), {42.0f, 70.0f}, {0.0f, 52.0f});
    Label(random.GetNode(), "Caption", "看视频领取多倍金币", 28, {480.0f, 40.0f}, {0.0f, -58.0f},
          kSoftInk);
    // This is the bar itself, not the row named Random around it. The needle is the bar's child,
    // so its x is measured in the same space as the zone labels, from -252 to 252.
    win.m_middle_random_tr = bar.GetNode().Handle();
    win.m_middle_random_pointo = needle.GetNode().Handle();

    // The multiplied award: the offer badge, "获得x5" and "+100 (coin)".
    Button& ad =
        GlossButton(panel.GetNode(), "Btn_Finish_Ad", {480.0f, 128.0f}, {0.0f, -268.0f}, kGreen);
    // OfferBadge returns the icon inside the disc, so the screen changes the picture and the white
    // disc stays.
    win.m_imgFlag = &OfferBadge(ad.GetNode(), {-178.0f, 0.0f}, 92.0f);
    // This text and the amount below it are starting values, like the ratio's 0/0; both labels are
    // handed to win further down.
    Text& title = Label(ad.GetNode(), "Title", "获得x5", 46, {260.0f, 60.0f}, {30.0f, 22.0f});
    title.SetOutline(kGreenEdge, 3.5f);
    Text& plus = Label(ad.GetNode(), "Amount", "+100", 34, {150.0f, 44.0f}, {12.0f, -30.0f});
    plus.SetOutline(kGreenEdge, 3.0f);
    Picture(ad.GetNode(), "Coin", VectorArt::Coin(), {40.0f, 40.0f}, {100.0f, -30.0f});
    win.m_btnAD_titletxt = &title;
    win.m_btnAD_lbtxt = &plus;
    OnClick(ad, win, &WinLayer::Btn_Finish_Ad);

    // The plain award, quieter below it.
    Button& plain =
        Ui::CreateButton(panel.GetNode(), "Btn_Finish", {300.0f, 70.0f},
                         VectorArt::RoundedRectSprite(60.0f, 60.0f, 28.0f, {0, 0, 0, 0}), kWhite);
    // The card ends at -370 and this button starts at -391, so it stands on the dim backdrop. That
    // is why its text is light with a dark outline, unlike the ink on the card. Its own sprite is
    // fully transparent and only gives the text a press area of 300 by 70.
    RectTransform::Of(plain.GetNode()).SetAnchoredPosition({0.0f, -426.0f});
    Text& plainText =
        Label(plain.GetNode(), "Text", "直接领取 +" + std::to_string(WinLayer::kBaseCoin), 34,
              {300.0f, 60.0f}, {0.0f, 0.0f}, {1.0f, 0.96f, 0.86f, 1.0f});
    plainText.SetOutline({0.0f, 0.0f, 0.0f, 0.5f}, 2.0f);
    OnClick(plain, win, &WinLayer::Btn_Finish);
    plain.GetNode().AddComponent<DefaultButton>();  // Enter takes the plain award
    // Back does what the plain button does, so leaving the screen this way still goes through
    // Btn_Finish and does not start an offer.
    OnBack(root, win, &WinLayer::Btn_Finish);
}

// ---- ReviveLayer --------------------------------------------------------------------------------

// One target row: its icon, caption and the count still missing; the row's node and label.
struct TargetRow {
    // Plain pointers that own nothing; the builder uses them right after the rows are made and
    // keeps the row only as a handle.
    Node* row;
    Text* count;
};

// Makes one row of the revive screen's target column and returns the two parts that change: the
// row, which can be shown or hidden, and its count. The picture is taken by value and moved on, as
// each row has its own.
TargetRow AddTargetRow(Node& parent, const char* name, std::string svg, std::string_view caption) {
    RectTransform& row = Ui::CreateRect(parent, name, {460.0f, 92.0f});
    Well(row.GetNode(), "Well", {460.0f, 88.0f}, {0.0f, 0.0f});
    Picture(row.GetNode(), "Icon", std::move(svg), {70.0f, 70.0f}, {-175.0f, 0.0f});
    Text& text =
        Label(row.GetNode(), "Caption", caption, 32, {220.0f, 60.0f}, {-30.0f, 0.0f}, kInk);
    // Left alignment starts the captions at one x whatever their length. The position set next
    // replaces the one given to Label: the box then begins at -20 - 110 = -130, just past the
    // icon's right edge at -140.
    text.SetAlignment(TextAnchor::MiddleLeft);
    RectTransform::Of(text.GetNode()).SetAnchoredPosition({-20.0f, 0.0f});
    Text& count = Label(row.GetNode(), "Count", "0", 44, {140.0f, 70.0f}, {150.0f, 0.0f},
                        {0.86f, 0.24f, 0.20f, 1.0f});
    return {&row.GetNode(), &count};
}

// Builds the revive screen in the same way as the win screen: backdrop, a panel that starts at
// scale 0, then card, ribbon and contents in drawing order. ReviveLayer receives the panel, the
// three rows with their counts, and the offer icon.
void BuildReviveLayer(Node& root) {
    Image& dim = Backdrop(root);
    // On the root, so one group covers the backdrop, the panel and the hint together.
    root.AddComponent<CanvasGroup>();
    // Holding the backdrop looks at the board through the screen.
    dim.GetNode().AddComponent<ViewGameBoardComp>();
    ReviveLayer& revive = *root.AddComponent<ReviveLayer>();

    RectTransform& panel = Ui::CreateRect(root, "Panel", {640.0f, 920.0f}, {0.0f, 30.0f});
    panel.GetNode().SetLocalScale(glm::vec3(0.0f));
    revive.m_bg_parent = panel.GetNode().Handle();

    Card(panel.GetNode(), {600.0f, 780.0f}, {0.0f, -40.0f});
    Ribbon(panel.GetNode(), "空间不足", kBlue, {0.0f, 340.0f});
    Label(panel.GetNode(), "Hint", "只差一点点就过关了!", 36, {520.0f, 56.0f}, {0.0f, 236.0f},
          kInk);
    Label(panel.GetNode(), "Need", "还需完成", 28, {520.0f, 40.0f}, {0.0f, 186.0f}, kSoftInk);

    RectTransform& rows =
        Ui::CreateRect(panel.GetNode(), "Targets", {480.0f, 300.0f}, {0.0f, 40.0f});
    auto* column = rows.GetNode().AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(14.0f);
    // Centred like the win screen's column, so when a row is hidden the others close up around the
    // middle: two rows take 92 + 14 + 92 = 198 units.
    column->SetChildAlignment(TextAnchor::MiddleCenter);
    const TargetRow score = AddTargetRow(rows.GetNode(), "Score", TileStack(), "消除方块");
    const TargetRow frozen = AddTargetRow(rows.GetNode(), "Frozen", IceBlock(), "解冻冰块");
    const TargetRow board = AddTargetRow(rows.GetNode(), "Board", Planks(), "打开木板");
    // Each target gives a row to hide or show and a label for its number; the two must come from
    // the same TargetRow, or a count would appear beside the wrong icon.
    revive.m_ObjNormal = score.row->Handle();
    revive.m_ObjFrozen = frozen.row->Handle();
    revive.m_ObjBoard = board.row->Handle();
    revive.m_lbScore = score.count;
    revive.m_lbFrozen = frozen.count;
    revive.m_lbBoard = board.count;

    // The revive: the offer badge and what it does.
    Button& video =
        GlossButton(panel.GetNode(), "Btn_Video", {480.0f, 124.0f}, {0.0f, -186.0f}, kGreen);
    revive.m_imgFlag = &OfferBadge(video.GetNode(), {-172.0f, 0.0f}, 88.0f);
    Text& title = Label(video.GetNode(), "Title", "免费复活", 48, {280.0f, 64.0f}, {36.0f, 16.0f});
    title.SetOutline(kGreenEdge, 3.5f);
    Text& sub = Label(video.GetNode(), "Sub", "清除两堆方块", 26, {280.0f, 36.0f}, {36.0f, -32.0f});
    sub.SetOutline(kGreenEdge, 2.5f);
    OnClick(video, revive, &ReviveLayer::Btn_Video);

    Button& replay = GlossButton(panel.GetNode(), "Btn_Replay", {300.0f, 92.0f}, {0.0f, -326.0f},
                                 kOrange, "重新开始", 38);
    OnClick(replay, revive, &ReviveLayer::Btn_Replay);

    // Giving up: a round close button on the card's corner.
    Button& close = Ui::CreateButton(
        panel.GetNode(), "Btn_Close", {84.0f, 84.0f},
        Svg(VectorArt::Circle({232, 72, 86, 255}, {255, 255, 255, 255}, 7.0f), {84.0f, 84.0f}),
        kWhite);
    // The card's top right corner is at (300, 350). The button is 84 wide and centred at (270,
    // 316), so it hangs 12 units over the side and 8 over the top. It is created after the ribbon
    // and is drawn above it.
    RectTransform::Of(close.GetNode()).SetAnchoredPosition({270.0f, 316.0f});
    Picture(close.GetNode(), "Cross", VectorArt::CloseCross({255, 255, 255, 255}, 16.0f),
            {40.0f, 40.0f}, {0.0f, 0.0f});
    OnClick(close, revive, &ReviveLayer::Btn_Close);
    // Back means giving up here, the same as the close button; it neither replays nor asks for the
    // offer.
    OnBack(root, revive, &ReviveLayer::Btn_Close);

    // A child of the root and not of the panel, so it does not scale with the panel's opening. The
    // card's lower edge is at 30 - 40 - 390 = -400 on the screen and the hint starts at -416, just
    // below it.
    Text& look = Label(root, "LookHint", "按住空白处查看棋盘", 28, {600.0f, 44.0f}, {0.0f, -438.0f},
                       {1.0f, 1.0f, 1.0f, 0.75f});
    // The words lie over the backdrop; without this a press on them would stop at the text and not
    // reach the backdrop that reacts to holding.
    look.SetRaycastTarget(false);
}

// ---- FailLayer ----------------------------------------------------------------------------------

// A heap of tiles broken in two, leaning apart.
std::string BrokenHeap() {
    // Each half is a group turned about a point near its own foot, -12 degrees on the left and 14
    // on the right. Positive angles turn clockwise in SVG, so the halves lean away from each
    // other. The shadow comes first to lie beneath them and the red crack last to stay on top. The
    // screen draws it at 260 by 208, 1.3 times the view box both ways.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"160\" "
           "viewBox=\"0 0 200 160\">"
           "<ellipse cx=\"100\" cy=\"146\" rx=\"80\" ry=\"10\" fill=\"#000000\" "
           "fill-opacity=\"0.15\"/>"
           "<g transform=\"rotate(-12 60 120)\">"
           "<polygon points=\"20,110 40,122 80,122 88,110 88,124 80,136 40,136 20,124\" "
           "fill=\"#7d8aa8\"/>"
           "<polygon points=\"20,96 40,84 80,84 88,96 80,108 40,108 20,96\" fill=\"#a9b4cc\"/>"
           "<polygon points=\"20,96 40,108 80,108 88,96 88,110 80,122 40,122 20,110\" "
           "fill=\"#8c98b4\"/>"
           "<polygon points=\"20,70 40,58 80,58 88,70 80,82 40,82 20,70\" fill=\"#c3cbdd\"/>"
           "<polygon points=\"20,70 40,82 80,82 88,70 88,84 80,96 40,96 20,84\" fill=\"#9aa5bf\"/>"
           "</g>"
           "<g transform=\"rotate(14 140 120)\">"
           "<polygon points=\"112,110 120,122 160,122 180,110 180,124 160,136 120,136 112,124\" "
           "fill=\"#7d8aa8\"/>"
           "<polygon points=\"112,96 120,84 160,84 180,96 160,108 120,108 112,96\" "
           "fill=\"#a9b4cc\"/>"
           "<polygon points=\"112,96 120,108 160,108 180,96 180,110 160,122 120,122 112,110\" "
           "fill=\"#8c98b4\"/>"
           "</g>"
           "<polyline points=\"98,30 92,52 104,66 94,88\" fill=\"none\" stroke=\"#e8505b\" "
           "stroke-width=\"6\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>"
           "</svg>";
}

// Builds the smallest of the three screens, with the same backdrop, zero-scale panel, card and
// ribbon. FailLayer needs only the panel and the level label, and the one action offered is the
// replay.
void BuildFailLayer(Node& root) {
    Backdrop(root);
    FailLayer& fail = *root.AddComponent<FailLayer>();

    RectTransform& panel = Ui::CreateRect(root, "Panel", {640.0f, 760.0f}, {0.0f, 30.0f});
    panel.GetNode().SetLocalScale(glm::vec3(0.0f));
    fail.m_bg_parent = panel.GetNode().Handle();

    Card(panel.GetNode(), {580.0f, 600.0f}, {0.0f, -30.0f});
    Ribbon(panel.GetNode(), "闯关失败", kGrey, {0.0f, 260.0f});
    // Empty until the screen fills it in, as on the win screen.
    fail.m_lbLevel =
        &Label(panel.GetNode(), "Level", "", 30, {400.0f, 44.0f}, {0.0f, 182.0f}, kSoftInk);
    Picture(panel.GetNode(), "Heap", BrokenHeap(), {260.0f, 208.0f}, {0.0f, 60.0f});
    Label(panel.GetNode(), "Cheer", "别灰心，再试一次一定可以!", 34, {520.0f, 56.0f},
          {0.0f, -70.0f}, kInk);
    Button& replay = GlossButton(panel.GetNode(), "Btn_Replay", {400.0f, 116.0f}, {0.0f, -200.0f},
                                 kGreen, "重新挑战", 46);
    Picture(replay.GetNode(), "Icon", VectorArt::Refresh({255, 255, 255, 255}, 14.0f),
            {56.0f, 56.0f}, {-140.0f, 0.0f});
    // The caption is the child named Text that GlossButton makes. Moving it 26 to the right
    // balances the icon, which covers -168 to -112 on the button's left; if no such child is
    // found, the caption is left where it is.
    if (Node* text = replay.GetNode().Find("Text"))
        RectTransform::Of(*text).SetAnchoredPosition({26.0f, 0.0f});
    OnClick(replay, fail, &FailLayer::Btn_Replay);
    // Back replays too, so both ways out of this screen lead through Btn_Replay.
    OnBack(root, fail, &FailLayer::Btn_Replay);
}

}  // namespace

// Ties each screen's template key to its builder. It has to run before a screen is created from
// its key, and a key added here needs its counterpart in Unregister.
void Register() {
    TemplateRegistry::Register(kWinLayer, &BuildWinLayer);
    TemplateRegistry::Register(kReviveLayer, &BuildReviveLayer);
    TemplateRegistry::Register(kFailLayer, &BuildFailLayer);
}

// Removes the same three keys, so the registry no longer holds pointers to the builders.
void Unregister() {
    TemplateRegistry::Unregister(kWinLayer);
    TemplateRegistry::Unregister(kReviveLayer);
    TemplateRegistry::Unregister(kFailLayer);
}

}  // namespace hex::LevelEndTemplates
