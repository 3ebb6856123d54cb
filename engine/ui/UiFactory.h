#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace hex {

class Button;
class Canvas;
class HoleMask;
class Image;
class Node;
class RectTransform;
class Scene;
class ScrollRect;
class Slider;
class Sprite;
class Text;
class Toggle;

// Builders of common interface pieces, for templates, the demo and tests. Each makes its nodes
// under `parent` (local transform kept at identity) with the RectTransform first, centred on
// the parent with the given size unless said otherwise.
namespace Ui {

Canvas& CreateCanvas(Scene& scene, std::string name, int sortingOrder = 0);
RectTransform& CreateRect(Node& parent, std::string name, glm::vec2 size = {100.0f, 100.0f},
                          glm::vec2 anchoredPosition = {0.0f, 0.0f});
// A rectangle that fills its parent.
RectTransform& CreateStretched(Node& parent, std::string name);
Image& CreateImage(Node& parent, std::string name, const glm::vec4& color,
                   glm::vec2 size = {100.0f, 100.0f}, std::shared_ptr<Sprite> sprite = {});
Text& CreateText(Node& parent, std::string name, std::string_view text, int fontSize,
                 glm::vec2 size = {300.0f, 60.0f});
// A button: an image (sliced when the sprite has a border) and, with a label, a child text
// "Text" filling it, centred.
Button& CreateButton(Node& parent, std::string name, glm::vec2 size,
                     std::shared_ptr<Sprite> sprite = {}, const glm::vec4& color = glm::vec4(1.0f),
                     std::string_view label = {}, int fontSize = 32);
// A scroll view: the node (with a transparent image, so drags anywhere in it scroll), a child
// "Viewport" filling it with a mask, and "Viewport/Content" anchored at the top edge.
ScrollRect& CreateScrollView(Node& parent, std::string name, glm::vec2 size, bool vertical = true);
// A toggle: a background image and a child check image "Checkmark".
Toggle& CreateToggle(Node& parent, std::string name, glm::vec2 size, bool on = false);
// A horizontal slider: "Background", "Fill Area/Fill" and "Handle Slide Area/Handle".
Slider& CreateSlider(Node& parent, std::string name, glm::vec2 size);
// A darkening layer that fills its parent.
HoleMask& CreateHoleMask(Node& parent, std::string name);

}  // namespace Ui
}  // namespace hex
