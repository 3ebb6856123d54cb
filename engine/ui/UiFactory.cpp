/*
 * Assembles ready-made interface node trees. The builders rest on one another: CreateRect makes a
 * node with its RectTransform, CreateStretched and CreateImage start from it, and the larger
 * controls combine those pieces. A control's own component is added to its root node and then
 * given the child rectangles or graphics it works with. No state is kept between calls.
 */
#include "engine/ui/UiFactory.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoleMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace hex::Ui {

Canvas& CreateCanvas(Scene& scene, std::string name, int sortingOrder) {
    Node* node = scene.CreateNode(std::move(name));
    // The result is not needed; the call gives the node its RectTransform before the Canvas is
    // added.
    RectTransform::Of(*node);
    Canvas* canvas = node->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    return *canvas;
}

RectTransform& CreateRect(Node& parent, std::string name, glm::vec2 size, glm::vec2 pos) {
    // The node is created in the parent's own scene, so these builders need no scene argument.
    Node* node = parent.GetScene().CreateNode(std::move(name), &parent);
    RectTransform& rt = RectTransform::Of(*node);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
}

RectTransform& CreateStretched(Node& parent, std::string name) {
    // The default size of 100 by 100 is only a starting value, which Stretch replaces with a
    // rectangle that follows the parent.
    RectTransform& rt = CreateRect(parent, std::move(name));
    rt.Stretch();
    return rt;
}

Image& CreateImage(Node& parent, std::string name, const glm::vec4& color, glm::vec2 size,
                   std::shared_ptr<Sprite> sprite) {
    RectTransform& rt = CreateRect(parent, std::move(name), size);
    Image* image = rt.GetNode().AddComponent<Image>();
    image->SetColor(color);
    // The border has to be read before the next statement moves the sprite away, which leaves this
    // pointer null. Without a sprite or a border the image keeps its default type.
    if (sprite && sprite->HasBorder()) image->SetType(Image::Type::Sliced);
    image->SetSprite(std::move(sprite));
    return *image;
}

Text& CreateText(Node& parent, std::string name, std::string_view text, int fontSize,
                 glm::vec2 size) {
    RectTransform& rt = CreateRect(parent, std::move(name), size);
    Text* t = rt.GetNode().AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(fontSize);
    return *t;
}

Button& CreateButton(Node& parent, std::string name, glm::vec2 size, std::shared_ptr<Sprite> sprite,
                     const glm::vec4& color, std::string_view label, int fontSize) {
    Image& image = CreateImage(parent, std::move(name), color, size, std::move(sprite));
    Node& node = image.GetNode();
    Button* button = node.AddComponent<Button>();
    // An empty label creates no child at all, so code that looks up "Text" must expect to find
    // nothing.
    if (!label.empty()) {
        RectTransform& rt = CreateStretched(node, "Text");
        Text* t = rt.GetNode().AddComponent<Text>();
        t->SetText(label);
        t->SetFontSize(fontSize);
        t->SetAlignment(TextAnchor::MiddleCenter);
        // The text covers the whole button. Taking no rays, it leaves the button's own image as
        // the graphic that a press hits.
        t->SetRaycastTarget(false);
    }
    return *button;
}

ScrollRect& CreateScrollView(Node& parent, std::string name, glm::vec2 size, bool vertical) {
    // White with alpha 0 shows nothing, but gives drags that start between the content's items a
    // graphic to land on.
    Image& hitArea = CreateImage(parent, std::move(name), glm::vec4(1, 1, 1, 0), size);
    Node& node = hitArea.GetNode();
    RectTransform& viewport = CreateStretched(node, "Viewport");
    RectTransform& content = CreateRect(viewport.GetNode(), "Content", size);
    // Both anchors lie on the viewport's top edge and span its width, so the size delta's x is
    // relative and its y is a plain height. With a size of 400 by 600, the delta (0, 600) gives a
    // content 400 wide and 600 high. The pivot at the top makes a later change of height move only
    // the bottom edge.
    content.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    content.SetPivot({0.5f, 1.0f});
    content.SetSizeDelta({0.0f, size.y});
    content.SetAnchoredPosition({0.0f, 0.0f});
    ScrollRect* scroll = node.AddComponent<ScrollRect>();
    scroll->SetViewport(&viewport);
    scroll->SetContent(&content);
    // Exactly one axis scrolls. Passing false selects horizontal scrolling, with the content still
    // anchored at the top.
    scroll->SetVertical(vertical);
    scroll->SetHorizontal(!vertical);
    return *scroll;
}

Toggle& CreateToggle(Node& parent, std::string name, glm::vec2 size, bool on) {
    Image& background = CreateImage(parent, std::move(name), {0.9f, 0.9f, 0.9f, 1.0f}, size);
    Node& node = background.GetNode();
    // The check takes 70 percent of the size on both axes: a 50 by 50 toggle gets a 35 by 35
    // check.
    Image& check = CreateImage(node, "Checkmark", {0.2f, 0.7f, 0.3f, 1.0f}, size * 0.7f);
    check.SetRaycastTarget(false);
    Toggle* toggle = node.AddComponent<Toggle>();
    toggle->SetCheckGraphic(&check);
    // The starting state is set without notifying listeners, and the check image is switched here
    // to agree with it.
    toggle->SetIsOnWithoutNotify(on);
    check.SetEnabled(on);
    return *toggle;
}

Slider& CreateSlider(Node& parent, std::string name, glm::vec2 size) {
    RectTransform& root = CreateRect(parent, std::move(name), size);
    Node& node = root.GetNode();
    Image& bg = CreateImage(node, "Background", {0.3f, 0.3f, 0.3f, 1.0f});
    bg.Rect().Stretch();
    RectTransform& fillArea = CreateStretched(node, "Fill Area");
    Image& fill = CreateImage(fillArea.GetNode(), "Fill", {0.3f, 0.7f, 1.0f, 1.0f});
    // Anchored to the left edge over the full height, with a size delta of zero, the fill starts
    // with no width.
    fill.Rect().SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    fill.Rect().SetSizeDelta({0.0f, 0.0f});
    fill.SetRaycastTarget(false);
    RectTransform& handleArea = CreateStretched(node, "Handle Slide Area");
    // The handle is a square 1.4 times the slider's height, so it stands out above and below: a
    // height of 20 gives 28 by 28, 4 units over on each side.
    Image& handle = CreateImage(handleArea.GetNode(), "Handle", {1.0f, 1.0f, 1.0f, 1.0f},
                                {size.y * 1.4f, size.y * 1.4f});
    handle.Rect().SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    // The Slider is added last, when both rectangles it is given already exist.
    Slider* slider = node.AddComponent<Slider>();
    slider->SetFillRect(&fill.Rect());
    slider->SetHandleRect(&handle.Rect());
    return *slider;
}

HoleMask& CreateHoleMask(Node& parent, std::string name) {
    RectTransform& rt = CreateStretched(parent, std::move(name));
    return *rt.GetNode().AddComponent<HoleMask>();
}

}  // namespace hex::Ui
