#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace hex {

class Scene;
class Selectable;

// Read-only questions about what the interface shows and what a finger could press, for the
// drivers that play the game by injected input (scripts, the automatic player, end-to-end tests).
// Nothing here changes the scene or calls a control's handlers.
namespace UiQuery {

// The first button or toggle (scene tree order, depth first) that is active, enabled and
// interactable, whose node name or the text of a label inside it (as the game wrote it, or as
// shown in the player's language) equals `nameOrLabel`, and that a
// press at its on-screen centre reaches (the top-most graphic there belongs to it). nullptr when
// none does yet (not there, still covered by the loading overlay or another dialog, disabled).
Selectable* FindTappable(Scene& scene, std::string_view nameOrLabel);
// Where to press to tap a control found above (screen pixels, y down).
glm::vec2 TapPoint(const Selectable& control);

// The texts of every label that shows on screen now, in the player's language and scene tree
// order: active and enabled,
// not empty, not fully transparent (its colour and the transparency groups above it), and its
// rectangle at least partly inside the output.
void VisibleTexts(Scene& scene, std::vector<std::string>& out);

}  // namespace UiQuery

}  // namespace hex
