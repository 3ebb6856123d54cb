#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace hex {

// What one item of a UtilityTweener animates, and the item field that gives its target.
enum class anitype : int {
    MoveAnchorPos = 0,     // anchored position, pos2
    MoveAnchorPosX = 1,    // anchored x, pos
    MoveAnchorPosY = 2,    // anchored y, pos
    MoveAnchorPos3D = 3,   // 3D anchored position, pos3
    MoveAnchorPos3DX = 4,  // 3D anchored x, pos
    MoveAnchorPos3DY = 5,  // 3D anchored y, pos
    MoveAnchorPos3DZ = 6,  // 3D anchored z, pos
    Scale = 7,             // local scale, pos3
    ScaleX = 8,            // pos
    ScaleY = 9,
    ScaleZ = 10,
    RotateLocal = 11,  // rotation added about the local axes, pos3 (Euler degrees)
    RotateWorld = 12,  // rotation added about the world axes, pos3
    FadeUI = 13,       // alpha of the node's graphic, value
    ColorUI = 14,      // colour of the node's graphic, color
    FadeAlphaUI = 15,  // alpha of the node's transparency group, value
};

// What a UtilityTweener does when its whole sequence has played.
enum class finishtype : int {
    Callback = 0,  // calls the caller's callback
    Destory = 1,   // destroys the node
    Disable = 2,   // deactivates the node
};

// One item of the sequence, as a screen template configures it.
struct itemtweener {
    hex::anitype anitype = hex::anitype::MoveAnchorPos;
    bool isrelative = false;  // the target is an offset from the value at the item's start
    bool isjoin = false;      // runs together with the previous item instead of after it
    float delay = 0.0f;       // seconds
    float duration = 0.0f;    // seconds
    Ease ease = Ease::Unset;
    glm::vec4 color{1.0f};
    glm::vec2 pos2{0.0f};
    glm::vec3 pos3{0.0f};
    float pos = 0.0f;
    float value = 0.0f;
};

// A configurable animation of a screen element: a sequence of items (move, scale, turn, fade,
// colour) with an initial wait, a loop count and an end action, optionally driving child
// tweeners with it. The screen template fills the fields before the node wakes; with
// m_isawakeplay the sequence plays at once. It pauses while the node is inactive and resumes when
// it is active again. The sequence is linked to the node and ends with it.
class UtilityTweener : public Component {
public:
    using Callback = std::function<void()>;

    bool m_isawakeplay = false;
    float m_delay = 0.0f;  // seconds before the first item
    int m_loop = 1;        // loops of the whole sequence; -1 repeats without end
    finishtype m_finishtype = finishtype::Callback;
    std::vector<itemtweener> m_itemtweeners;
    std::vector<Ref<UtilityTweener>> m_utilityTweener_children;

    // Builds and plays the sequence: callbacks[0] is this tweener's end callback, callbacks[i + 1]
    // that of child i (none when the array is shorter). With isautokill false the sequence stays
    // alive after it ends, so that it can be restarted or played backwards.
    void PlayAni(bool isautokill = true, const std::vector<Callback>& callbacks = {});
    void StopAni();      // back to the start (the wait excluded), then gone; children too
    void PauseAni();     // children too
    void ResumeAni();    // children too
    void ReStartAni();   // from the beginning, wait included; children too
    void BackwardAni();  // back to the start, wait included; children too

    Sequence GetSequence() const { return m_sequence; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void BuildSequence(bool isautokill, Callback callback);
    Tween CreateItemTween(
        const itemtweener& item);  // an inactive tween when the node lacks the part

    Sequence m_sequence;
};

}  // namespace hex
