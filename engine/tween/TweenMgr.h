#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Handle.h"
#include "engine/tween/Tween.h"

namespace hex {

// What a value tween drives: a node property (no std::function on the per-frame path) or a
// caller's setter.
enum class TweenTarget : std::uint8_t {
    Setter,    // `setter` with the value as vec4
    Position,  // node world position
    LocalPosition,
    LocalScale,
    Rotation,  // node world rotation, quaternion
    LocalRotation,
    EulerRotation,  // node world rotation from Euler degrees
    LocalEulerRotation,
    ShakeLocalRotation,  // a rotation shake around the local rotation at the start
};

enum class TweenValueType : std::uint8_t { Float, Int, Vec2, Vec3, Vec4, Quat };

// One pooled tween or sequence. Owned by the TweenMgr; reached through Tween handles. Records are
// recycled (generation bumped on kill, slot reused after the tween phase), and keep the capacity
// of their element list.
struct TweenRecord {
    struct Element {
        double start = 0.0;
        std::uint32_t tween = 0xffffffffu;  // child index, or none for a callback
        std::function<void()> callback;
    };

    std::uint32_t generation = 1;
    bool live = false;
    bool killed = false;
    bool isSequence = false;
    bool nested = false;
    bool playing = true;
    bool started = false;
    bool complete = false;
    bool autoKill = true;
    bool unscaled = false;
    bool relative = false;
    bool from = false;
    bool hasStartValue = false;  // start given at creation instead of read from the target
    bool locked = false;         // sequence elements sorted; no more building
    TweenTarget target = TweenTarget::Setter;
    std::uint8_t axisMask = 7;  // position/scale axes driven (bit 0 = x); the rest stay as they are
    TweenValueType type = TweenValueType::Float;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    float overshoot = kDefaultOvershoot;
    int loops = 1;
    int completedLoops = 0;
    double delay = 0.0;
    double duration = 0.0;
    double position = 0.0;  // seconds since the start, delay included
    TweenId id;
    NodeHandle link;
    NodeHandle node;
    std::uint32_t parent = 0xffffffffu;

    glm::vec4 start{0.0f};
    glm::vec4 end{0.0f};
    glm::quat rotStart{1, 0, 0, 0};
    glm::vec3 rotAxis{0, 0, 1};  // quaternion tweens turn by rotAngle about rotAxis
    float rotAngle = 0.0f;
    // Shake
    glm::vec3 shakeStrength{0.0f};
    int vibrato = 10;
    float randomness = 90.0f;
    bool fadeOut = true;
    std::uint64_t seed = 0;

    std::function<glm::vec4()> getter;
    std::function<void(const glm::vec4&)> setter;
    std::function<void()> onPlay, onUpdate, onComplete, onKill;

    std::vector<Element> elements;  // sequences: in start order once locked
    double lastInsert = 0.0;        // where Join places the next element
};

// The tweening service of one frame loop: creates, steps and kills tweens. The loop calls
// Update once per frame in the tween phase. Top-level tweens step in creation order; a tween
// created during the tween phase (in a callback) first steps on the next frame. The
// constructor installs the manager as TweenMgr::Main() until it is destroyed.
class TweenMgr {
public:
    TweenMgr();
    ~TweenMgr();
    TweenMgr(const TweenMgr&) = delete;
    TweenMgr& operator=(const TweenMgr&) = delete;

    static TweenMgr* Main();  // the installed manager, or nullptr

    void Update(double deltaTime, double unscaledDeltaTime);  // the tween phase

    int KillById(TweenId id, bool complete = false);  // top-level tweens with that id; count
    int CompleteById(TweenId id);                     // completes them; count
    int PauseById(TweenId id);
    int PlayById(TweenId id);
    bool IsTweening(TweenId id) const;  // a playing tween has that id
    int KillAll(bool complete = false);
    std::size_t ActiveCount() const;  // live top-level tweens

    void SetDefaultEase(Ease ease) { mDefaultEase = ease == Ease::Unset ? Ease::OutQuad : ease; }
    Ease DefaultEase() const { return mDefaultEase; }
    void SetRandomSeed(std::uint64_t seed) { mRandom.seed(seed); }  // shakes draw from it

    // ---- Used by the Tween handles and the shortcuts ----
    Tween Create();  // a fresh playing record
    Sequence CreateSequence();
    TweenRecord* Get(Tween t);  // nullptr for an inactive handle
    const TweenRecord* Get(Tween t) const;
    TweenRecord& At(std::uint32_t index) { return mRecords[index]; }
    std::uint64_t NextSeed() { return mRandom(); }
    void Kill(std::uint32_t index, bool complete);
    void Complete(std::uint32_t index);
    void Restart(std::uint32_t index);
    void Rewind(std::uint32_t index);
    void Goto(std::uint32_t index, double position);
    void Play(std::uint32_t index);
    void Nest(std::uint32_t sequence, std::uint32_t child);
    static double FullDuration(const TweenRecord& r);  // delay + loops; -1 endless

private:
    void Release(std::uint32_t index);
    void Render(std::uint32_t index, double position, bool inclusiveStart);
    void RenderSequence(std::uint32_t index, double from, double to, bool inclusiveStart);
    void RenderAt(TweenRecord& r, float progress);
    void StartValues(TweenRecord& r);
    void Finish(std::uint32_t index);
    void Lock(TweenRecord& r);
    void RewindChildren(TweenRecord& r);
    bool TargetGone(const TweenRecord& r) const;

    std::deque<TweenRecord> mRecords;  // a deque: records must not move while a callback runs
    std::uint32_t mFree = 0xffffffffu;
    std::vector<std::uint32_t> mActive, mNextActive;  // top-level tweens in creation order
    std::vector<std::uint32_t> mReclaim;              // killed, freed after the tween phase
    int mUpdating = 0;
    Ease mDefaultEase = Ease::OutQuad;
    std::mt19937_64 mRandom{0x5eedu};
    TweenMgr* mPrevious = nullptr;
};

}  // namespace hex
