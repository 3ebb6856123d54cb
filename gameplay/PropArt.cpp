/*
 * Builds the props' pictures as SVG text and supplies the dialog's wording for each. Icon, Title
 * and Description choose by prop type and raise an error for an unknown one; the sprite functions
 * turn the SVG text into sprites of a fixed size. Nothing is stored here, so the calls can come in
 * any order.
 */
#include "gameplay/PropArt.h"

#include "gameplay/PropItem.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/VectorArt.h"
#include "services/res/PropIcons.h"

namespace hex::PropArt {
using PropIcons::Box;
using PropIcons::Defs;

std::string BombIcon() {
    return PropIcons::Bomb();
}

std::string MoverIcon() {
    return PropIcons::Mover();
}

std::string RefresherIcon() {
    return PropIcons::Refresher();
}

std::string Icon(PropType type) {
    switch (type) {
        case PropType::Hammer:
            return BombIcon();
        case PropType::Mover:
            return MoverIcon();
        case PropType::Refresher:
            return RefresherIcon();
    }
    // Reached just for a value outside the three cases. RaiseBadType() must not return, as no
    // string follows it; a new prop type needs a case here and in Title() and Description().
    PropItem::RaiseBadType("error propType:{0}", type);
}

std::string LockIcon() {
    // The id given to Defs() must match the url(#l) in the fill. The shackle is drawn first and
    // ends at y = 46, while the body starts at y = 44, so the body hides its ends.
    return Box(Defs("l", "#ffd25a", "#e8961e") +
               "<path d=\"M30 46 V32 A20 20 0 0 1 70 32 V46\" fill=\"none\" stroke=\"#9aa4b4\" "
               "stroke-width=\"10\"/>"
               "<rect x=\"18\" y=\"44\" width=\"64\" height=\"48\" rx=\"10\" fill=\"url(#l)\" "
               "stroke=\"#a8600e\" stroke-width=\"4\"/>"
               "<circle cx=\"50\" cy=\"64\" r=\"7\" fill=\"#7a4408\"/>"
               "<rect x=\"47\" y=\"66\" width=\"6\" height=\"14\" rx=\"3\" fill=\"#7a4408\"/>");
}

std::string PlusBadge() {
    // The circle's radius of 44 plus half its stroke, 4, reaches 48 from the centre and stays
    // inside the 100-unit box. Both bars are centred on 50: 42 + 16 / 2 and 24 + 52 / 2.
    return Box(Defs("p", "#8ee05a", "#2fa83c") +
               "<circle cx=\"50\" cy=\"50\" r=\"44\" fill=\"url(#p)\" stroke=\"#ffffff\" "
               "stroke-width=\"8\"/>"
               "<rect x=\"42\" y=\"24\" width=\"16\" height=\"52\" rx=\"6\" fill=\"#ffffff\"/>"
               "<rect x=\"24\" y=\"42\" width=\"52\" height=\"16\" rx=\"6\" fill=\"#ffffff\"/>");
}

std::string Crosshair() {
    // Flat colour, so no Defs() is needed. The four ticks run from 4 to 26 and from 74 to 96,
    // crossing the ring, and leave a gap around the centre dot.
    return Box(
        "<circle cx=\"50\" cy=\"50\" r=\"34\" fill=\"none\" stroke=\"#ff5a4a\" "
        "stroke-width=\"6\"/><circle cx=\"50\" cy=\"50\" r=\"8\" fill=\"#ff5a4a\"/>"
        "<rect x=\"47\" y=\"4\" width=\"6\" height=\"22\" fill=\"#ff5a4a\"/>"
        "<rect x=\"47\" y=\"74\" width=\"6\" height=\"22\" fill=\"#ff5a4a\"/>"
        "<rect x=\"4\" y=\"47\" width=\"22\" height=\"6\" fill=\"#ff5a4a\"/>"
        "<rect x=\"74\" y=\"47\" width=\"22\" height=\"6\" fill=\"#ff5a4a\"/>");
}

std::string HandDrag() {
    return VectorArt::Hand({255, 255, 255, 255}, {90, 60, 40, 255});
}

// Returns string literals, which live as long as the program, so callers may keep the pointer and
// must not free it.
const char* Title(PropType type) {
    switch (type) {
        case PropType::Hammer:
            return "炸弹";
        case PropType::Mover:
            return "交换";
        case PropType::Refresher:
            return "刷新";
    }
    PropItem::RaiseBadType("unknow propType:{0}", type);
}

const char* Description(PropType type) {
    switch (type) {
        case PropType::Hammer:
            return "点击消除任意一堆色块.";
        case PropType::Mover:
            return "移动或者交换色块位置.";
        case PropType::Refresher:
            return "重新生成新的色块";
    }
    PropItem::RaiseBadType("unknow propType:{0}", type);
}

std::shared_ptr<Sprite> IconSprite(PropType type) {
    // The square 160 x 160 size keeps the proportions of the 100 x 100 drawing. A bad type raises
    // in Icon() before a sprite is made.
    return Sprite::FromSvg(Icon(type), {160.0f, 160.0f});
}

std::shared_ptr<Sprite> VideoFlagSprite() {
    return Sprite::FromSvg(VectorArt::Video({255, 255, 255, 255}), {56.0f, 56.0f});
}

std::shared_ptr<Sprite> ShareFlagSprite() {
    return Sprite::FromSvg(VectorArt::Share({255, 255, 255, 255}), {56.0f, 56.0f});
}

}  // namespace hex::PropArt
