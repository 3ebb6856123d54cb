/*
 * Provides the common look of the screens: backdrops, cards, ribbons, buttons, switches and icons,
 * drawn from SVG text at run time. The icon functions at the end only return SVG strings; Picture
 * and the widget builders turn such strings into sprites and hang them under the parent they are
 * given. A builder creates its node, places it by anchored position and returns a reference, so
 * that the caller can bind handlers or restyle it. Decoration has its raycast target switched off,
 * which leaves presses to the button, card or backdrop behind it.
 */
#include "gameplay/ScreenArt.h"

#include <cstdio>
#include <utility>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"

namespace hex::ScreenArt {

namespace {

// The alpha of 0.72 lets a little over a quarter of the scene behind show through.
constexpr glm::vec4 kDim{0.03f, 0.05f, 0.12f, 0.72f};
constexpr Rgba8 kCardTop{255, 250, 238, 255};
constexpr Rgba8 kCardBottom{255, 233, 200, 255};
constexpr Rgba8 kCardEdge{236, 170, 72, 255};
constexpr Rgba8 kWellFill{246, 222, 186, 255};
constexpr Rgba8 kWellEdge{226, 190, 140, 255};

// Alpha is dropped: {255, 250, 238, 255} becomes "#fffaee". A translucent shape needs its own
// opacity attribute in the SVG.
std::string Hex(Rgba8 c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// Gives the icons a common 100 x 100 drawing space, so their coordinates run from 0 to 100 with y
// downwards, whatever size Picture shows them at.
std::string Box(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 "
           "100 100\">" +
           body + "</svg>";
}

}  // namespace

std::shared_ptr<Sprite> Svg(std::string svg, glm::vec2 size) {
    return Sprite::FromSvg(std::move(svg), size);
}

Image& Picture(Node& parent, std::string name, std::string svg, glm::vec2 size, glm::vec2 at) {
    // The same size goes to the sprite and to the node, so the drawing is made for the size at
    // which it is shown. The white tint leaves its colours unchanged.
    Image& image =
        Ui::CreateImage(parent, std::move(name), kWhite, size, Svg(std::move(svg), size));
    image.Rect().SetAnchoredPosition(at);
    image.SetRaycastTarget(false);
    return image;
}

Text& Label(Node& parent, std::string name, std::string_view text, int fontSize, glm::vec2 size,
            glm::vec2 at, const glm::vec4& color) {
    Text& label = Ui::CreateText(parent, std::move(name), text, fontSize, size);
    label.Rect().SetAnchoredPosition(at);
    // Centring is the default; a caller that wants another alignment sets it on the returned
    // label, as SettingRow does.
    label.SetAlignment(TextAnchor::MiddleCenter);
    label.SetColor(color);
    label.SetRaycastTarget(false);
    return label;
}

Image& Backdrop(Node& root) {
    // The root is stretched as well, because the dim image can only fill the area of its parent.
    RectTransform::Of(root).Stretch();
    Image& dim = Ui::CreateImage(root, "Dim", kDim);
    dim.Rect().Stretch();
    // Takes the presses that miss the screen's own controls, so they do not reach what lies below.
    dim.SetRaycastTarget(true);
    return dim;
}

Image& Card(Node& parent, glm::vec2 size, glm::vec2 at) {
    auto sprite =
        VectorArt::ToSprite(VectorArt::GradientRoundedRect(160.0f, 160.0f, 44.0f, kCardTop,
                                                           kCardBottom, kCardEdge, 8.0f),
                            {160.0f, 160.0f}, glm::vec4(56.0f));
    Image& card = Ui::CreateImage(parent, "Card", kWhite, size, sprite);
    card.SetType(Image::Type::Sliced);
    card.Rect().SetAnchoredPosition(at);
    // Unlike the wells and pictures, a card takes presses, so that a tap on the panel does not
    // count as a tap on the backdrop behind it.
    card.SetRaycastTarget(true);
    return card;
}

Image& Well(Node& parent, std::string name, glm::vec2 size, glm::vec2 at) {
    auto sprite = VectorArt::RoundedRectSprite(80.0f, 80.0f, 24.0f, kWellFill, kWellEdge, 3.0f);
    Image& well = Ui::CreateImage(parent, std::move(name), kWhite, size, sprite);
    // Slicing keeps the corners in shape when the 80 x 80 drawing is stretched, for instance to
    // the dialog's 260 x 230.
    well.SetType(Image::Type::Sliced);
    well.Rect().SetAnchoredPosition(at);
    well.SetRaycastTarget(false);
    return well;
}

Node& Ribbon(Node& parent, std::string_view title, const Gloss& gloss, glm::vec2 at) {
    RectTransform& ribbon = Ui::CreateRect(parent, "Ribbon", {560.0f, 120.0f}, at);
    const Rgba8 tail = gloss.edge;
    // A format string with six colour values, three for each tail; a literal percent sign added to
    // it would have to be doubled. The last two polygons are the dark folds where the tails go
    // behind the band.
    const char* tails =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"560\" height=\"120\" "
        "viewBox=\"0 0 560 120\">"
        "<polygon points=\"0,30 80,30 80,110 0,110 26,70\" fill=\"#%02x%02x%02x\"/>"
        "<polygon points=\"560,30 480,30 480,110 560,110 534,70\" fill=\"#%02x%02x%02x\"/>"
        "<polygon points=\"60,100 80,110 80,96\" fill=\"#000000\" fill-opacity=\"0.35\"/>"
        "<polygon points=\"500,100 480,110 480,96\" fill=\"#000000\" fill-opacity=\"0.35\"/>"
        "</svg>";
    // The filled text is a little under 400 characters. If the drawing grows past the buffer,
    // snprintf cuts it off without an error and the SVG is left unclosed.
    char buf[640];
    std::snprintf(buf, sizeof buf, tails, tail.r, tail.g, tail.b, tail.r, tail.g, tail.b);
    // The order of creation is the order of drawing: tails, then the band over their inner ends,
    // then the title.
    Picture(ribbon.GetNode(), "Tails", buf, {560.0f, 120.0f}, {0.0f, -8.0f});
    Picture(ribbon.GetNode(), "Band",
            VectorArt::GradientRoundedRect(440.0f, 96.0f, 30.0f, gloss.top, gloss.bottom,
                                           gloss.edge, 5.0f),
            {440.0f, 96.0f}, {0.0f, 0.0f});
    // The name "Title" is part of the contract, since the prop dialog finds the label by it to
    // change the text.
    Text& text = Label(ribbon.GetNode(), "Title", title, 54, {420.0f, 90.0f}, {0.0f, 2.0f});
    text.SetOutline(gloss.textEdge, 4.0f);
    return ribbon.GetNode();
}

Button& GlossButton(Node& parent, const char* handlerName, glm::vec2 size, glm::vec2 at,
                    const Gloss& gloss, std::string_view label, int fontSize) {
    auto sprite =
        VectorArt::ToSprite(VectorArt::GradientRoundedRect(120.0f, 120.0f, 40.0f, gloss.top,
                                                           gloss.bottom, gloss.edge, 5.0f),
                            {120.0f, 120.0f}, glm::vec4(46.0f));
    Button& button = Ui::CreateButton(parent, handlerName, size, sprite, kWhite, label, fontSize);
    RectTransform::Of(button.GetNode()).SetAnchoredPosition(at);
    // The outline goes on the button's own label if it has one. A caller that adds its own text
    // afterwards, as the prop dialog does, has to outline it itself.
    if (Node* text = button.GetNode().Find("Text")) {
        if (Text* t = text->GetComponent<Text>()) t->SetOutline(gloss.textEdge, 3.0f);
    }
    return button;
}

Button& RoundButton(Node& parent, const char* handlerName, std::string iconSvg, glm::vec2 at,
                    float size, const Gloss& gloss, std::string_view caption) {
    // The shadow circle is centred at y 52 and the face at 48, which makes the button look raised.
    const std::string disc =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 "
        "100\">"
        "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" "
        "stop-color=\"" +
        Hex(gloss.top) + "\"/><stop offset=\"1\" stop-color=\"" + Hex(gloss.bottom) +
        "\"/></linearGradient></defs>"
        "<circle cx=\"50\" cy=\"52\" r=\"46\" fill=\"#000000\" fill-opacity=\"0.25\"/>"
        "<circle cx=\"50\" cy=\"48\" r=\"45\" fill=\"url(#g)\" stroke=\"" +
        Hex(gloss.edge) +
        "\" stroke-width=\"5\"/>"
        "<ellipse cx=\"50\" cy=\"28\" rx=\"28\" ry=\"12\" fill=\"#ffffff\" "
        "fill-opacity=\"0.3\"/></svg>";
    Button& button = Ui::CreateButton(parent, handlerName, {size, size}, Svg(disc, {size, size}));
    RectTransform::Of(button.GetNode()).SetAnchoredPosition(at);
    // The face's centre is 2 percent of the size above the middle of the drawing, so the icon is
    // lifted by the same share to sit on it. At a size of 96 the icon is about 54 wide and raised
    // by about 2.
    Picture(button.GetNode(), "Icon", std::move(iconSvg), {size * 0.56f, size * 0.56f},
            {0.0f, size * 0.02f});
    if (!caption.empty()) {
        // The caption hangs below the disc and may be up to 30 wider on each side; at a size of 96
        // its centre is 62 under the button's centre.
        Text& text = Label(button.GetNode(), "Caption", caption, 26, {size + 60.0f, 36.0f},
                           {0.0f, -size * 0.5f - 14.0f});
        text.SetOutline({0.10f, 0.16f, 0.30f, 1.0f}, 3.0f);
    }
    return button;
}

// The off picture is the track itself and stays visible; the on picture is a child of the same
// size that covers it while the toggle is on.
Toggle& Switch(Node& parent, const char* handlerName, glm::vec2 at) {
    const glm::vec2 size{132.0f, 64.0f};
    // One format draws both states: two colours, then the knob's x for its shadow and for the
    // knob. The positions 33 and 99 mirror each other in the width of 132.
    const char* svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"132\" height=\"64\" viewBox=\"0 0 132 "
        "64\">"
        "<rect x=\"2\" y=\"2\" width=\"128\" height=\"60\" rx=\"30\" fill=\"%s\" stroke=\"%s\" "
        "stroke-width=\"4\"/>"
        "<circle cx=\"%d\" cy=\"30\" r=\"24\" fill=\"#000000\" fill-opacity=\"0.18\"/>"
        "<circle cx=\"%d\" cy=\"28\" r=\"24\" fill=\"#ffffff\"/></svg>";
    char off[512], on[512];
    std::snprintf(off, sizeof off, svg, "#b9b3ad", "#8d857e", 33, 33);
    std::snprintf(on, sizeof on, svg, "#4fcf5a", "#22903a", 99, 99);
    Image& track = Ui::CreateImage(parent, handlerName, kWhite, size, Svg(off, size));
    track.Rect().SetAnchoredPosition(at);
    Image& check = Ui::CreateImage(track.GetNode(), "Checkmark", kWhite, size, Svg(on, size));
    check.SetRaycastTarget(false);
    Toggle* toggle = track.GetNode().AddComponent<Toggle>();
    toggle->SetCheckGraphic(&check);
    // The switch starts off without calling a handler, and the check picture is hidden to match. A
    // caller with a saved setting applies it to the returned toggle.
    toggle->SetIsOnWithoutNotify(false);
    check.SetEnabled(false);
    return *toggle;
}

Toggle& SettingRow(Node& parent, const char* handlerName, std::string iconSvg,
                   std::string_view title, glm::vec2 at, float width) {
    // The row takes a prefix because Switch gives the bare handler name to its own node; a lookup
    // by that name then finds the toggle and not the row.
    Image& well = Well(parent, std::string("Row_") + handlerName, {width, 104.0f}, at);
    Node& row = well.GetNode();
    Picture(row, "IconDisc", VectorArt::Circle({255, 176, 64, 255}, {214, 120, 30, 255}, 6.0f),
            {76.0f, 76.0f}, {-width / 2.0f + 58.0f, 0.0f});
    Picture(row, "Icon", std::move(iconSvg), {46.0f, 46.0f}, {-width / 2.0f + 58.0f, 0.0f});
    // The 300 taken off the width is room for the icon on the left and the switch on the right, so
    // a row must be wider than that. At a width of 560 the name is 260 wide and runs from x -160
    // to 100, and the switch centred at 194 starts at 128.
    Text& name = Label(row, "Name", title, 38, {width - 300.0f, 60.0f},
                       {-width / 2.0f + 120.0f + (width - 300.0f) / 2.0f, 0.0f}, kInk);
    name.SetAlignment(TextAnchor::MiddleLeft);
    // One line in every language: a longer name shrinks rather than wraps.
    name.SetWrap(false);
    name.SetBestFit(true, 24);
    return Switch(row, handlerName, {width / 2.0f - 86.0f, 0.0f});
}

std::string MusicNote(Rgba8 fill) {
    const std::string f = Hex(fill);
    // The heads are drawn last, over the ends of the stems. The beam and the right stem are one
    // open path, so their corners join smoothly.
    return Box(
        "<path d=\"M38 18 L84 8 L84 66\" fill=\"none\" stroke=\"" + f +
        "\" stroke-width=\"10\" stroke-linejoin=\"round\"/><path d=\"M38 18 L38 76\" stroke=\"" +
        f + "\" stroke-width=\"10\"/><ellipse cx=\"26\" cy=\"78\" rx=\"16\" ry=\"12\" fill=\"" + f +
        "\"/><ellipse cx=\"72\" cy=\"68\" rx=\"16\" ry=\"12\" fill=\"" + f + "\"/>");
}

std::string Speaker(Rgba8 fill) {
    const std::string f = Hex(fill);
    // The sound waves need fill none: SVG fills even an open path, in black by default, which
    // would turn the arcs into solid shapes.
    return Box("<polygon points=\"10,36 30,36 54,14 54,86 30,64 10,64\" fill=\"" + f +
               "\"/><path d=\"M66 32 Q78 50 66 68\" fill=\"none\" stroke=\"" + f +
               "\" stroke-width=\"8\" stroke-linecap=\"round\"/><path d=\"M76 20 Q98 50 76 80\" "
               "fill=\"none\" stroke=\"" +
               f + "\" stroke-width=\"8\" stroke-linecap=\"round\"/>");
}

std::string Vibration(Rgba8 fill) {
    const std::string f = Hex(fill);
    // The phone's screen has a fixed colour, the same #ffb040 as SettingRow's icon disc, so it
    // looks like a hole when drawn there. On another background it shows as an orange panel.
    return Box("<rect x=\"32\" y=\"12\" width=\"36\" height=\"76\" rx=\"8\" fill=\"" + f +
               "\"/><rect x=\"38\" y=\"22\" width=\"24\" height=\"50\" rx=\"3\" fill=\"#ffb040\"/>"
               "<path d=\"M20 30 L12 40 L20 50 L12 60 L20 70\" fill=\"none\" stroke=\"" +
               f +
               "\" stroke-width=\"6\" stroke-linecap=\"round\"/><path d=\"M80 30 L88 40 L80 50 L88 "
               "60 L80 70\" fill=\"none\" stroke=\"" +
               f + "\" stroke-width=\"6\" stroke-linecap=\"round\"/>");
}

std::string NumberBadge(Rgba8 fill) {
    const std::string f = Hex(fill);
    // The digit 1 is drawn as a path and not as SVG text, so the icon depends on no font.
    return Box("<polygon points=\"50,4 92,28 92,72 50,96 8,72 8,28\" fill=\"none\" stroke=\"" + f +
               "\" stroke-width=\"8\" stroke-linejoin=\"round\"/><path d=\"M40 34 L52 26 L52 74\" "
               "fill=\"none\" stroke=\"" +
               f + "\" stroke-width=\"10\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");
}

std::string Home(Rgba8 fill) {
    const std::string f = Hex(fill);
    // The door is a notch in the outline, so the background shows through it. The stroke in the
    // fill colour only rounds the corners.
    return Box(
        "<polygon points=\"50,8 94,46 82,46 82,90 58,90 58,64 42,64 42,90 18,90 18,46 6,46\" "
        "fill=\"" +
        f + "\" stroke=\"" + f + "\" stroke-width=\"4\" stroke-linejoin=\"round\"/>");
}

std::string Trophy(Rgba8 fill) {
    const std::string f = Hex(fill);
    // The handles are stroked curves without a fill, which keeps their loops open; cup, stem and
    // foot are solid.
    return Box(
        "<path d=\"M26 10 L74 10 L72 44 Q70 62 50 64 Q30 62 28 44 Z\" fill=\"" + f +
        "\"/><path d=\"M26 18 Q6 18 10 34 Q14 46 28 46\" fill=\"none\" stroke=\"" + f +
        "\" stroke-width=\"7\"/><path d=\"M74 18 Q94 18 90 34 Q86 46 72 46\" fill=\"none\" "
        "stroke=\"" +
        f + "\" stroke-width=\"7\"/><rect x=\"44\" y=\"62\" width=\"12\" height=\"16\" fill=\"" +
        f + "\"/><rect x=\"28\" y=\"78\" width=\"44\" height=\"12\" rx=\"4\" fill=\"" + f + "\"/>");
}

std::string Headset(Rgba8 fill) {
    const std::string f = Hex(fill);
    // The band ends at y 58, inside the ear cups that start at 50 and are drawn after it, so no
    // gap shows between them.
    return Box(
        "<path d=\"M16 58 L16 48 Q16 14 50 14 Q84 14 84 48 L84 58\" fill=\"none\" stroke=\"" + f +
        "\" stroke-width=\"9\"/><rect x=\"8\" y=\"50\" width=\"22\" height=\"32\" rx=\"8\" "
        "fill=\"" +
        f + "\"/><rect x=\"70\" y=\"50\" width=\"22\" height=\"32\" rx=\"8\" fill=\"" + f +
        "\"/><path d=\"M80 80 Q76 92 56 92\" fill=\"none\" stroke=\"" + f +
        "\" stroke-width=\"6\"/><circle cx=\"54\" cy=\"92\" r=\"6\" fill=\"" + f + "\"/>");
}

std::string Gift(Rgba8 fill) {
    const std::string f = Hex(fill);
    // The vertical ribbon has a fixed orange and comes after the box and lid, as it must cover
    // both; the bow takes the fill colour again.
    return Box("<rect x=\"14\" y=\"40\" width=\"72\" height=\"50\" rx=\"6\" fill=\"" + f +
               "\"/><rect x=\"8\" y=\"26\" width=\"84\" height=\"18\" rx=\"5\" fill=\"" + f +
               "\"/><rect x=\"45\" y=\"26\" width=\"10\" height=\"64\" fill=\"#ff8a3d\"/>"
               "<path d=\"M50 26 C38 4 18 12 30 26 Z M50 26 C62 4 82 12 70 26 Z\" fill=\"" +
               f + "\"/>");
}

std::string Crown(Rgba8 fill, Rgba8 edge) {
    // The base bar starts at y 76 and covers the lower edge of the crown's body at 78. The edge
    // colour serves both the outline and the bar, while the jewel keeps its own fixed colour.
    return Box("<polygon points=\"8,78 14,26 34,50 50,14 66,50 86,26 92,78\" fill=\"" + Hex(fill) +
               "\" stroke=\"" + Hex(edge) +
               "\" stroke-width=\"6\" stroke-linejoin=\"round\"/>"
               "<rect x=\"8\" y=\"76\" width=\"84\" height=\"12\" rx=\"4\" fill=\"" +
               Hex(edge) + "\"/><circle cx=\"50\" cy=\"60\" r=\"7\" fill=\"#ff4d6d\"/>");
}

}  // namespace hex::ScreenArt
