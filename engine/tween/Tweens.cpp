/*
 * Builds tweens by taking a fresh record from the installed manager, filling in target, end value
 * and duration, and returning the handle. Node functions go through NodeTween, which stores a node
 * handle; the To overloads go through Generic, which wraps typed functions so the manager deals in
 * vec4 alone. Nothing is read or moved here: start values are taken when the manager first renders
 * the tween. That is why fields can still be changed after creation, as ShakeRotation and Value
 * do.
 */
#include "engine/tween/Tweens.h"

#include <stdexcept>

#include "engine/scene/Node.h"
#include "engine/tween/TweenMgr.h"

namespace hex::Tweens {
namespace {

// Creating a tween without a manager is a programming error, so it throws here instead of passing
// on a null pointer.
TweenMgr& Mgr() {
    TweenMgr* mgr = TweenMgr::Main();
    if (!mgr) throw std::logic_error("tween created with no TweenMgr installed");
    return *mgr;
}

// Returns the record for filling in and passes the handle out through `out`. The reference stays
// usable because records sit in a deque and do not move.
TweenRecord& New(Tween& out, double duration) {
    TweenMgr& mgr = Mgr();
    out = mgr.Create();
    TweenRecord& r = mgr.At(out.Index());
    // Negative durations become 0, and so does NaN, since the comparison is then false. Such a
    // tween completes on its first render after the delay.
    r.duration = duration > 0.0 ? duration : 0.0;
    return r;
}

Tween NodeTween(Node& node, TweenTarget target, TweenValueType type, const glm::vec4& end,
                double duration, std::uint8_t axisMask = 7) {
    Tween t;
    TweenRecord& r = New(t, duration);
    r.target = target;
    r.type = type;
    // Keeps a handle, not the reference, so the manager can notice that the node has died and end
    // the tween.
    r.node = node.Handle();
    r.end = end;
    // The manager applies the mask to position and scale targets; rotations ignore it.
    r.axisMask = axisMask;
    return t;
}

glm::vec4 V(const glm::vec3& v) {
    return glm::vec4(v, 0.0f);
}
// Packs w last, the order in which the manager unpacks it.
glm::vec4 Q(const glm::quat& q) {
    return glm::vec4(q.x, q.y, q.z, q.w);
}

// Adapts a getter and setter of type T to vec4 by wrapping them with the two conversions.
template <class T, class ToVec, class FromVec>
Tween Generic(std::function<T()> getter, std::function<void(T)> setter, const glm::vec4& end,
              double duration, TweenValueType type, ToVec toVec, FromVec fromVec) {
    Tween t;
    TweenRecord& r = New(t, duration);
    r.type = type;
    r.end = end;
    // An empty function is left empty. Wrapped, it would look callable and throw when run; left
    // empty, the manager starts from zero or skips the write.
    if (getter) r.getter = [g = std::move(getter), toVec] { return toVec(g()); };
    if (setter) r.setter = [s = std::move(setter), fromVec](const glm::vec4& v) { s(fromVec(v)); };
    return t;
}

}  // namespace

Tween Move(Node& node, const glm::vec3& end, double duration) {
    return NodeTween(node, TweenTarget::Position, TweenValueType::Vec3, V(end), duration);
}
Tween LocalMove(Node& node, const glm::vec3& end, double duration) {
    return NodeTween(node, TweenTarget::LocalPosition, TweenValueType::Vec3, V(end), duration);
}
// Mask 1 selects x alone, so the zeros given for y and z are not written.
Tween LocalMoveX(Node& node, float end, double duration) {
    return NodeTween(node, TweenTarget::LocalPosition, TweenValueType::Vec3,
                     glm::vec4(end, 0, 0, 0), duration, 1);
}
// Mask 2 is bit 1, the y axis.
Tween LocalMoveY(Node& node, float end, double duration) {
    return NodeTween(node, TweenTarget::LocalPosition, TweenValueType::Vec3,
                     glm::vec4(0, end, 0, 0), duration, 2);
}
// Mask 4 is bit 2, the z axis.
Tween LocalMoveZ(Node& node, float end, double duration) {
    return NodeTween(node, TweenTarget::LocalPosition, TweenValueType::Vec3,
                     glm::vec4(0, 0, end, 0), duration, 4);
}
Tween Scale(Node& node, const glm::vec3& end, double duration) {
    return NodeTween(node, TweenTarget::LocalScale, TweenValueType::Vec3, V(end), duration);
}
Tween Scale(Node& node, float end, double duration) {
    return Scale(node, glm::vec3(end), duration);
}
// Interpolates the three angles separately. Unless made relative, each goes to the nearest
// equivalent angle: from 0 to 270 turns by -90.
Tween Rotate(Node& node, const glm::vec3& eulerDegrees, double duration) {
    return NodeTween(node, TweenTarget::EulerRotation, TweenValueType::Vec3, V(eulerDegrees),
                     duration);
}
Tween LocalRotate(Node& node, const glm::vec3& eulerDegrees, double duration) {
    return NodeTween(node, TweenTarget::LocalEulerRotation, TweenValueType::Vec3, V(eulerDegrees),
                     duration);
}
// Turns about one fixed axis by the shorter way, unlike Rotate, where the axes move independently.
Tween RotateQuaternion(Node& node, const glm::quat& end, double duration) {
    return NodeTween(node, TweenTarget::Rotation, TweenValueType::Quat, Q(end), duration);
}
Tween LocalRotateQuaternion(Node& node, const glm::quat& end, double duration) {
    return NodeTween(node, TweenTarget::LocalRotation, TweenValueType::Quat, Q(end), duration);
}

// Strength is in Euler degrees per axis and vibrato in waypoints per second. The zero end value is
// a filler, as a shake returns to where it began.
Tween ShakeRotation(Node& node, double duration, const glm::vec3& strength, int vibrato,
                    float randomness, bool fadeOut) {
    Tween t = NodeTween(node, TweenTarget::ShakeLocalRotation, TweenValueType::Vec3,
                        glm::vec4(0.0f), duration);
    TweenRecord& r = Mgr().At(t.Index());
    r.shakeStrength = strength;
    r.vibrato = vibrato;
    r.randomness = randomness;
    r.fadeOut = fadeOut;
    // The eased value serves as progress along the waypoints, so a curved ease would make the
    // shake speed up or slow down.
    r.ease = Ease::Linear;
    // Drawn once per shake, so its path stays the same from frame to frame while the next shake
    // gets another.
    r.seed = Mgr().NextSeed();
    return t;
}

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
         double duration) {
    return Generic<float>(
        std::move(getter), std::move(setter), glm::vec4(end, 0, 0, 0), duration,
        TweenValueType::Float, [](float v) { return glm::vec4(v, 0, 0, 0); },
        [](const glm::vec4& v) { return v.x; });
}
// Values travel as floats, which hold whole numbers exactly up to 2^24. The manager rounds before
// the setter's cast cuts off the fraction.
Tween To(std::function<int()> getter, std::function<void(int)> setter, int end, double duration) {
    return Generic<int>(
        std::move(getter), std::move(setter), glm::vec4(static_cast<float>(end), 0, 0, 0), duration,
        TweenValueType::Int, [](int v) { return glm::vec4(static_cast<float>(v), 0, 0, 0); },
        [](const glm::vec4& v) { return static_cast<int>(v.x); });
}
Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
         const glm::vec2& end, double duration) {
    return Generic<glm::vec2>(
        std::move(getter), std::move(setter), glm::vec4(end, 0, 0), duration, TweenValueType::Vec2,
        [](const glm::vec2& v) { return glm::vec4(v, 0, 0); },
        [](const glm::vec4& v) { return glm::vec2(v); });
}
Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
         const glm::vec3& end, double duration) {
    return Generic<glm::vec3>(
        std::move(getter), std::move(setter), V(end), duration, TweenValueType::Vec3,
        [](const glm::vec3& v) { return glm::vec4(v, 0); },
        [](const glm::vec4& v) { return glm::vec3(v); });
}
Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
         const glm::vec4& end, double duration) {
    return Generic<glm::vec4>(
        std::move(getter), std::move(setter), end, duration, TweenValueType::Vec4,
        [](const glm::vec4& v) { return v; }, [](const glm::vec4& v) { return v; });
}
// The Quat type makes the manager turn by angle and axis instead of blending the four components.
Tween To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
         const glm::quat& end, double duration) {
    return Generic<glm::quat>(
        std::move(getter), std::move(setter), Q(end), duration, TweenValueType::Quat,
        [](const glm::quat& q) { return Q(q); },
        [](const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); });
}

// Needs no getter: the start is stored in the record, and hasStartValue tells the manager to use
// it. For example, from 1 to 0 passes falling values to onValue.
Tween Value(float from, float to, double duration, std::function<void(float)> onValue) {
    Tween t = To(std::function<float()>{}, std::move(onValue), to, duration);
    TweenRecord& r = Mgr().At(t.Index());
    r.start = glm::vec4(from, 0, 0, 0);
    r.hasStartValue = true;
    return t;
}

// The sequence starts out empty, with a duration of 0.
Sequence NewSequence() {
    return Mgr().CreateSequence();
}

}  // namespace hex::Tweens
