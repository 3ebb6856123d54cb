#pragma once

#include <memory>

#include <glm/glm.hpp>

namespace hex {

class Button;
class Canvas;
class Node;
class RecyclingList;
class Scene;
class ScrollRect;
class Text;

// The interface of the demo scene on the 720-wide reference canvas: the level title at the top,
// and below the board a scroll list of levels (left) and a reward dialog (right) that opens with
// the dialog scale. Built in the scene when made; the nodes belong to the scene.
struct DemoInterface {
    // Layout in canvas units from the bottom-left corner of the canvas.
    static constexpr glm::vec2 kListOrigin{24.0f, 40.0f};
    static constexpr glm::vec2 kListSize{300.0f, 330.0f};
    static constexpr glm::vec2 kDialogCenter{720.0f - 24.0f - 180.0f, 40.0f + 165.0f};
    static constexpr glm::vec2 kDialogSize{360.0f, 330.0f};
    static constexpr int kListRows = 30;

    static DemoInterface Build(Scene& scene);

    Canvas* canvas = nullptr;
    Text* title = nullptr;    // "第12关"
    Node* dialog = nullptr;   // the dialog's panel, scaled 0 -> 1 as it opens
    Text* message = nullptr;  // "恭喜获得 40 金币."
    Button* claim = nullptr;  // "领取"; closes the dialog
    ScrollRect* scroll = nullptr;
    RecyclingList* list = nullptr;
    std::shared_ptr<int> claims = std::make_shared<int>(0);  // presses of the claim button
};

}  // namespace hex
