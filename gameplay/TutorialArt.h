#pragma once

// The tutorials' pictures as SVG markup: the pointing hand (still and pressing), the gold ring
// around a hole of the mask, and the pieces of the demonstration popups.

#include <string>

#include <glm/glm.hpp>

namespace hex::TutorialArt {

inline constexpr float kHandBox = 140.0f;  // the hand's square picture, in canvas units

// A white-gloved hand pointing up-left; pressing, it sits a little lower with a ripple at the
// fingertip.
std::string Hand(bool pressed);
// The point of the picture the fingertip touches, as a rectangle pivot (0..1, y up).
glm::vec2 HandPivot();
// A soft gold ring that hugs a hole's edge.
std::string HoleRing();
// The popup's card: cream with a gold rim and a darker frame for the scene's picture.
std::string DemoFrame();

}  // namespace hex::TutorialArt
