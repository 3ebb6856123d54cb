/*
 * Builds one sequence from a list of configured items and controls it together with the sequences
 * of the listed child tweeners. PlayAni replaces the old sequence, turns each item into a tween
 * and attaches the finish action; the pause, resume, restart and rewind calls act on what it built
 * and skip a sequence that is no longer active. Enabling and disabling the component resumes and
 * pauses it. The axis and rotation tweens made here reach their target through checked handles,
 * because the target may be destroyed while they still exist.
 */
#include "screens/UtilityTweener.h"

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAnim.h"

namespace hex {
namespace {

// One axis of the node's local scale.
Tween ScaleAxis(Node& node, int axis, float end, double duration) {
    const NodeHandle handle = node.Handle();
    Tween t = Tweens::To(std::function<float()>([handle, axis] {
                             const Node* n = handle.Get();
                             return n ? n->LocalScale()[axis] : 0.0f;
                         }),
                         std::function<void(float)>([handle, axis](float v) {
                             if (Node* n = handle.Get()) {
                                 // Reads the current scale on every step and replaces one
                                 // component, so ScaleX and ScaleY items running at the same time
                                 // do not overwrite each other.
                                 glm::vec3 s = n->LocalScale();
                                 s[axis] = v;
                                 n->SetLocalScale(s);
                             }
                         }),
                         end, duration);
    t.SetLink(handle);
    return t;
}

// One axis of the 3D anchored position.
Tween AnchorPos3DAxis(RectTransform& rect, int axis, float end, double duration) {
    const Ref<RectTransform> r = &rect;
    Tween t = Tweens::To(
        std::function<float()>([r, axis] { return r ? r->AnchoredPosition3D()[axis] : 0.0f; }),
        std::function<void(float)>([r, axis](float v) {
            if (!r) return;
            // Read afresh for the same reason as in ScaleAxis: the other two axes may be moving
            // under tweens of their own.
            glm::vec3 p = r->AnchoredPosition3D();
            p[axis] = v;
            r->SetAnchoredPosition3D(p);
        }),
        end, duration);
    t.SetLink(rect.GetNode().Handle());
    return t;
}

// A turn by `eulerDegrees` added to the rotation the node has when the item starts: about its
// own axes (start * turn) or the world's (turn * start). The progress runs 0 -> 1; the start is
// read when the item starts, as every tween reads its start value.
Tween AddRotation(Node& node, const glm::vec3& eulerDegrees, bool localAxes, double duration) {
    const NodeHandle handle = node.Handle();
    // Shared by both lambdas: the getter stores the starting rotation here and the setter reads it
    // on each step. A plain captured value would leave each lambda with its own copy.
    auto start = std::make_shared<glm::quat>(1.0f, 0.0f, 0.0f, 0.0f);
    Tween t =
        Tweens::To(std::function<float()>([handle, start, localAxes] {
                       if (const Node* n = handle.Get())
                           *start = localAxes ? n->LocalRotation() : n->Rotation();
                       return 0.0f;
                   }),
                   std::function<void(float)>([handle, start, localAxes, eulerDegrees](float p) {
                       Node* n = handle.Get();
                       if (!n) return;
                       // Scales the angles, not the quaternion, so turns of 360 degrees or more
                       // survive: for (0, 0, 360), progress 0.25 gives 90 degrees and 0.5 gives
                       // 180. Blending between start and end rotations would see no difference and
                       // stand still.
                       const glm::quat turn = EulerToQuat(eulerDegrees * p);
                       if (localAxes)
                           n->SetLocalRotation(*start * turn);
                       else
                           n->SetRotation(turn * *start);
                   }),
                   1.0f, duration);
    t.SetLink(handle);
    return t;
}

}  // namespace

void UtilityTweener::Awake() {
    if (m_isawakeplay) PlayAni(true, {});
}

void UtilityTweener::OnEnable() {
    ResumeAni();
}
void UtilityTweener::OnDisable() {
    PauseAni();
}

// The first callback belongs to this tweener and callback i + 1 to child i. With callbacks A, B, C
// and three children, A stays here, child 0 gets B, child 1 gets C and child 2 gets none. An empty
// child entry still uses up its position. Each child receives at most one callback, which it takes
// for itself, so grandchildren get none.
void UtilityTweener::PlayAni(bool isautokill, const std::vector<Callback>& callbacks) {
    BuildSequence(isautokill, callbacks.empty() ? Callback{} : callbacks[0]);
    // The child lists must not lead back to this tweener, or this recursion and those in the
    // methods below would not end.
    for (std::size_t i = 0; i < m_utilityTweener_children.size(); ++i) {
        UtilityTweener* child = m_utilityTweener_children[i].Get();
        if (!child) continue;
        if (i + 1 < callbacks.size())
            child->PlayAni(isautokill, {callbacks[i + 1]});
        else
            child->PlayAni(isautokill, {});
    }
}

Tween UtilityTweener::CreateItemTween(const itemtweener& item) {
    Node& node = GetNode();
    const double d = item.duration;
    const int type = static_cast<int>(item.anitype);
    // Relies on the declaration order of anitype: the types handled in this switch must stand no
    // later than RotateWorld. All of them need a RectTransform, even scaling and rotation, which
    // act on the node itself; without one the item yields an empty tween and BuildSequence skips
    // it.
    if (type <= static_cast<int>(anitype::RotateWorld)) {
        RectTransform* rect = node.GetComponent<RectTransform>();
        if (!rect) return {};
        switch (item.anitype) {
            case anitype::MoveAnchorPos:
                return UiAnim::AnchorPos(*rect, item.pos2, d);
            case anitype::MoveAnchorPosX:
                return UiAnim::AnchorPosX(*rect, item.pos, d);
            case anitype::MoveAnchorPosY:
                return UiAnim::AnchorPosY(*rect, item.pos, d);
            case anitype::MoveAnchorPos3D:
                return UiAnim::AnchorPos3D(*rect, item.pos3, d);
            case anitype::MoveAnchorPos3DX:
                return AnchorPos3DAxis(*rect, 0, item.pos, d);
            case anitype::MoveAnchorPos3DY:
                return AnchorPos3DAxis(*rect, 1, item.pos, d);
            case anitype::MoveAnchorPos3DZ:
                return AnchorPos3DAxis(*rect, 2, item.pos, d);
            case anitype::Scale:
                return Tweens::Scale(node, item.pos3, d);
            case anitype::ScaleX:
                return ScaleAxis(node, 0, item.pos, d);
            case anitype::ScaleY:
                return ScaleAxis(node, 1, item.pos, d);
            case anitype::ScaleZ:
                return ScaleAxis(node, 2, item.pos, d);
            case anitype::RotateLocal:
                return AddRotation(node, item.pos3, true, d);
            case anitype::RotateWorld:
                return AddRotation(node, item.pos3, false, d);
            default:
                return {};
        }
    }
    if (item.anitype == anitype::FadeUI || item.anitype == anitype::ColorUI) {
        Graphic* graphic = node.GetComponent<Graphic>();
        if (!graphic) return {};
        return item.anitype == anitype::FadeUI ? UiAnim::Fade(*graphic, item.value, d)
                                               : UiAnim::Color(*graphic, item.color, d);
    }
    if (item.anitype == anitype::FadeAlphaUI) {
        CanvasGroup* group = node.GetComponent<CanvasGroup>();
        if (!group) return {};
        return UiAnim::Fade(*group, item.value, d);
    }
    return {};
}

void UtilityTweener::BuildSequence(bool isautokill, Callback callback) {
    // The previous sequence has to go first, or two would drive the same properties after a second
    // PlayAni.
    m_sequence.Kill();
    m_sequence = Tweens::NewSequence();
    m_sequence.SetLink(GetNode().Handle());
    // The delay is an interval inside the sequence, ahead of the first item, not a setting on the
    // sequence.
    if (m_delay > 0.0f) m_sequence.AppendInterval(m_delay);
    for (const itemtweener& item : m_itemtweeners) {
        Tween t = CreateItemTween(item);
        if (!t) continue;  // the node lacks what the item animates
        if (item.delay > 0.0f) t.SetDelay(item.delay);
        if (item.isrelative) t.SetRelative();
        t.SetEase(item.ease);
        if (item.isjoin)
            m_sequence.Join(t);
        else
            m_sequence.Append(t);
    }
    // -1 repeats without end; 0 plays once, as 1 does.
    m_sequence.SetLoops(m_loop < 0 ? -1 : (m_loop == 0 ? 1 : m_loop));
    // Kept alive, a finished sequence stays active, which ReStartAni and BackwardAni need in order
    // to act on it again.
    if (!isautokill) m_sequence.SetAutoKill(false);

    // The completion handler works on copies and does not touch this component, so a later change
    // to m_finishtype takes effect only with the next build.
    const NodeHandle node = GetNode().Handle();
    const finishtype finish = m_finishtype;
    Sequence sequence = m_sequence;
    // The passed callback is called only for finishtype::Callback; the other finish types ignore
    // it. A sequence that loops without end does not complete, so none of these actions happens.
    m_sequence.OnComplete([node, finish, callback, sequence, isautokill]() mutable {
        Node* n = node.Get();
        switch (finish) {
            case finishtype::Destory:
                // A sequence kept alive goes with its object.
                if (!isautokill) sequence.SetAutoKill(true);
                if (n) n->Destroy();
                break;
            case finishtype::Disable:
                if (n) n->SetActive(false);
                break;
            case finishtype::Callback:
                if (callback) callback();
                break;
        }
    });
}

void UtilityTweener::StopAni() {
    if (m_sequence.IsActive()) {
        // Rewinding puts the animated values back to their start and must come before Kill, which
        // leaves nothing to rewind. Afterwards ResumeAni and ReStartAni have no effect here until
        // PlayAni builds a new sequence.
        m_sequence.Rewind();
        m_sequence.Kill();
    }
    m_sequence = {};
    for (const Ref<UtilityTweener>& c : m_utilityTweener_children)
        if (UtilityTweener* child = c.Get()) child->StopAni();
}

// Also reached from OnDisable, so disabling this component pauses the listed children too,
// wherever their nodes are.
void UtilityTweener::PauseAni() {
    if (m_sequence.IsActive() && m_sequence.IsPlaying()) m_sequence.Pause();
    for (const Ref<UtilityTweener>& c : m_utilityTweener_children)
        if (UtilityTweener* child = c.Get()) child->PauseAni();
}

void UtilityTweener::ResumeAni() {
    // OnEnable can come before the first PlayAni; there is no active sequence then, and nothing
    // starts.
    if (m_sequence.IsActive()) m_sequence.Play();
    for (const Ref<UtilityTweener>& c : m_utilityTweener_children)
        if (UtilityTweener* child = c.Get()) child->ResumeAni();
}

void UtilityTweener::ReStartAni() {
    // A sequence played with isautokill is gone once it has finished, so only PlayAni can run it
    // again.
    if (m_sequence.IsActive()) m_sequence.Restart();
    for (const Ref<UtilityTweener>& c : m_utilityTweener_children)
        if (UtilityTweener* child = c.Get()) child->ReStartAni();
}

void UtilityTweener::BackwardAni() {
    // Returns to the start at once, without playing in reverse, and unlike StopAni keeps the
    // sequence for another run.
    if (m_sequence.IsActive()) m_sequence.Rewind();
    for (const Ref<UtilityTweener>& c : m_utilityTweener_children)
        if (UtilityTweener* child = c.Get()) child->BackwardAni();
}

}  // namespace hex
