#pragma once

// The shared look of the game's screens, in the level and around it: the cream card with a gold
// rim, ribbon titles, glossy buttons named after their handlers, round icon buttons and switch
// toggles, in the palette of the level-end screens. Every piece is vector art.

#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/gfx/GfxTypes.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"
#include "engine/ui/BackStack.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace hex {

class Image;
class Sprite;
class Text;

namespace ScreenArt {

inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kInk{0.36f, 0.22f, 0.12f, 1.0f};      // brown text on the card
inline constexpr glm::vec4 kSoftInk{0.55f, 0.42f, 0.32f, 1.0f};  // captions on the card

struct Gloss {
    Rgba8 top, bottom, edge;
    glm::vec4 textEdge;
};
inline constexpr Gloss kGreen{
    {124, 222, 82, 255}, {38, 168, 56, 255}, {22, 112, 38, 255}, {0.08f, 0.40f, 0.12f, 1.0f}};
inline constexpr Gloss kOrange{
    {255, 196, 72, 255}, {242, 124, 26, 255}, {176, 78, 12, 255}, {0.62f, 0.26f, 0.04f, 1.0f}};
inline constexpr Gloss kBlue{
    {110, 184, 255, 255}, {46, 110, 226, 255}, {28, 70, 160, 255}, {0.08f, 0.22f, 0.48f, 1.0f}};
inline constexpr Gloss kRed{
    {255, 128, 112, 255}, {222, 64, 56, 255}, {150, 34, 30, 255}, {0.50f, 0.10f, 0.08f, 1.0f}};

std::shared_ptr<Sprite> Svg(std::string svg, glm::vec2 size);
Image& Picture(Node& parent, std::string name, std::string svg, glm::vec2 size, glm::vec2 at);
Text& Label(Node& parent, std::string name, std::string_view text, int fontSize, glm::vec2 size,
            glm::vec2 at, const glm::vec4& color = kWhite);
// A dim full-screen layer on `root` (stretched) that keeps presses from what lies behind.
Image& Backdrop(Node& root);
Image& Card(Node& parent, glm::vec2 size, glm::vec2 at);
Image& Well(Node& parent, std::string name, glm::vec2 size, glm::vec2 at);
Node& Ribbon(Node& parent, std::string_view title, const Gloss& gloss, glm::vec2 at);
Button& GlossButton(Node& parent, const char* handlerName, glm::vec2 size, glm::vec2 at,
                    const Gloss& gloss, std::string_view label = {}, int fontSize = 44);
// A round button with an icon (and an optional caption under it).
Button& RoundButton(Node& parent, const char* handlerName, std::string iconSvg, glm::vec2 at,
                    float size, const Gloss& gloss, std::string_view caption = {});
// A switch: grey with the knob left when off, green with the knob right when on.
Toggle& Switch(Node& parent, const char* handlerName, glm::vec2 at);
// A setting row on a card: an icon disc, the setting's name and its switch.
Toggle& SettingRow(Node& parent, const char* handlerName, std::string iconSvg,
                   std::string_view title, glm::vec2 at, float width);

// Icons drawn for these screens (100 x 100 boxes).
std::string MusicNote(Rgba8 fill);
std::string Speaker(Rgba8 fill);
std::string Vibration(Rgba8 fill);
std::string NumberBadge(Rgba8 fill);
std::string Home(Rgba8 fill);
std::string Trophy(Rgba8 fill);
std::string Headset(Rgba8 fill);
std::string Gift(Rgba8 fill);
std::string Crown(Rgba8 fill, Rgba8 edge);

template <class C>
void OnClick(Button& button, C& component, void (C::*handler)()) {
    Ref<C> target(&component);
    button.onClick.AddListener([target, handler] {
        if (C* c = target.Get()) (c->*handler)();
    });
}

template <class C>
void OnToggle(Toggle& toggle, C& component, void (C::*handler)(bool)) {
    Ref<C> target(&component);
    toggle.onValueChanged.AddListener([target, handler](bool on) {
        if (C* c = target.Get()) (c->*handler)(on);
    });
}

// The back key (Escape, Android back) does what the screen's way out does.
template <class C>
void OnBack(Node& root, C& component, void (C::*handler)()) {
    Ref<C> target(&component);
    root.AddComponent<BackStackEntry>()->SetOnBack([target, handler] {
        if (C* c = target.Get()) (c->*handler)();
    });
}

}  // namespace ScreenArt
}  // namespace hex
