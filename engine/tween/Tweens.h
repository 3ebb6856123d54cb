#pragma once

#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/Tween.h"

namespace hex {

class Node;

// Tween shortcuts on the installed TweenMgr. Node tweens hold the node's handle and end quietly
// (no OnComplete) when it dies; they read their start value when they start, after any delay.
// Rotations: the quaternion forms turn the short way to an absolute target, or exactly by the
// given turn in relative mode; the Euler forms take each axis the short way to an absolute target
// and run beyond 360 degrees in relative mode (a relative (0, 0, 360) is one full turn).
namespace Tweens {

Tween Move(Node& node, const glm::vec3& end, double duration);       // world position
Tween LocalMove(Node& node, const glm::vec3& end, double duration);  // local position
Tween LocalMoveX(Node& node, float end, double duration);            // one axis only
Tween LocalMoveY(Node& node, float end, double duration);
Tween LocalMoveZ(Node& node, float end, double duration);
Tween Scale(Node& node, const glm::vec3& end, double duration);            // local scale
Tween Scale(Node& node, float end, double duration);                       // uniform local scale
Tween Rotate(Node& node, const glm::vec3& eulerDegrees, double duration);  // world
Tween LocalRotate(Node& node, const glm::vec3& eulerDegrees, double duration);   // local
Tween RotateQuaternion(Node& node, const glm::quat& end, double duration);       // world
Tween LocalRotateQuaternion(Node& node, const glm::quat& end, double duration);  // local
// Shakes the local rotation around its value at the start and returns to it: about
// vibrato x duration swings of up to `strength` degrees per axis, each reversing the previous one
// bent by up to `randomness` degrees, shrinking to nothing with `fadeOut`. The swings come from the
// manager's seedable random source (TweenMgr::SetRandomSeed).
Tween ShakeRotation(Node& node, double duration, const glm::vec3& strength = glm::vec3(90.0f),
                    int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);

// Generic tweens through a getter (read once, at the start) and a setter (every step); this is
// how the UI adds anchored positions, alpha and colours.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
         double duration);
Tween To(std::function<int()> getter, std::function<void(int)> setter, int end, double duration);
Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
         const glm::vec2& end, double duration);
Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
         const glm::vec3& end, double duration);
Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
         const glm::vec4& end,
         double duration);  // colours
Tween To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
         const glm::quat& end, double duration);
// A value from `from` to `to`, handed to `onValue` on every step (the usual progress 0 -> 1).
Tween Value(float from, float to, double duration, std::function<void(float)> onValue);

Sequence NewSequence();  // an empty sequence, playing

}  // namespace Tweens
}  // namespace hex
