/*
 * Steps pooled tweens and sequences and writes their values to nodes or setters. Update walks the
 * top-level records and hands a new time to Render, which clamps it, captures start values on the
 * first run past the delay, and works out loop and progress. Value tweens then go to RenderAt;
 * sequences go to RenderSequence, which calls Render again for their children. Callbacks may
 * create or kill tweens midway, so the code checks live and killed again after them. Killing marks
 * a record and queues it; the slot is recycled at the end of Update.
 */
#include "engine/tween/TweenMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace hex {
namespace {

TweenMgr* sMain = nullptr;
// Ends the free list, and marks a sequence element that holds a callback instead of a child tween.
constexpr std::uint32_t kNone = 0xffffffffu;
// Tolerance in seconds, so a time summed from many frame steps still reaches a boundary it misses
// by rounding.
constexpr double kEps = 1e-9;

// Advances the caller's state, so the same seed yields the same series again; ShakeOffset relies
// on that.
std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float RandomSigned(std::uint64_t& state) {  // uniform in [-1, 1)
    // The shift leaves 24 bits, which a float holds exactly; dividing by 2^23 gives 0 to just
    // under 2 before the 1 is taken off.
    return static_cast<float>(SplitMix(state) >> 40) / static_cast<float>(1ull << 23) - 1.0f;
}

// Draws points in a cube until one falls inside the unit sphere, which keeps directions uniform
// instead of favouring the cube's corners. Points very near the centre are redrawn too, so the
// division stays well conditioned.
glm::vec3 RandomDirection(std::uint64_t& state) {
    for (;;) {
        const glm::vec3 v(RandomSigned(state), RandomSigned(state), RandomSigned(state));
        const float len2 = glm::dot(v, v);
        if (len2 > 1e-4f && len2 <= 1.0f) return v / std::sqrt(len2);
    }
}

// glm's constructor takes w first, while the packed vec4 keeps it last.
glm::quat ToQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}
glm::vec4 FromQuat(const glm::quat& q) {
    return glm::vec4(q.x, q.y, q.z, q.w);
}

// Angle and axis of a quaternion, keeping the sign of its turn (no shortest-path flip).
void AngleAxis(const glm::quat& q, float& angle, glm::vec3& axis) {
    const glm::quat n = glm::normalize(q);
    // Rounding can push w just outside -1..1, where acos would give NaN.
    const float w = std::clamp(n.w, -1.0f, 1.0f);
    angle = 2.0f * std::acos(w);
    const float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
    // With almost no turn the axis is undefined and s is near zero, so a fixed axis stands in for
    // it.
    axis = s < 1e-6f ? glm::vec3(0, 0, 1) : glm::vec3(n.x, n.y, n.z) / s;
}

// Maps an angle difference into [-180, 180). For 350: fmod(530, 360) is 170, giving -10. For -190:
// fmod gives -10, which is lifted to 350, giving 170.
float WrapSigned180(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d - 180.0f;
}

// The shake's offset in Euler degrees at linear progress `t`: it runs through N waypoints that
// reverse direction each time (bent by up to `randomness` degrees), shrinking towards the end
// with fade-out, and returns to zero at the end.
glm::vec3 ShakeOffset(const TweenRecord& r, float t) {
    // Vibrato counts waypoints per second: 10 over 0.5 s gives 5. At least two are used, because
    // the last one is the return to zero.
    const int n = std::max(2, static_cast<int>(std::lround(r.vibrato * r.duration)));
    const float s = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(n);
    // At t = 1, s equals n; the cap keeps the last segment with u = 1, so the result is exactly
    // the final zero waypoint.
    const int seg = std::min(static_cast<int>(s), n - 1);
    const float u = s - static_cast<float>(seg);
    // A copy of the seed, so each frame rebuilds the same path. The loop has to replay the
    // directions from the first waypoint, since each one is derived from the one before.
    std::uint64_t state = r.seed;
    const float bend = std::sin(glm::radians(std::clamp(r.randomness, 0.0f, 180.0f) * 0.5f));
    glm::vec3 dir = RandomDirection(state);
    glm::vec3 a(0.0f), b(0.0f);
    for (int k = 1; k <= seg + 1; ++k) {
        if (k > 1)
            dir = glm::normalize(-dir + RandomDirection(state) * bend * 2.0f + glm::vec3(1e-6f));
        // With n = 5 the waypoints are scaled by 0.8, 0.6, 0.4, 0.2 and 0.
        const float fade = r.fadeOut ? static_cast<float>(n - k) / static_cast<float>(n) : 1.0f;
        const glm::vec3 p = k >= n ? glm::vec3(0.0f) : dir * r.shakeStrength * fade;
        // For the first segment no k matches, so a stays zero and the shake starts from rest.
        if (k == seg) a = p;
        if (k == seg + 1) b = p;
    }
    return a + (b - a) * u;
}

}  // namespace

// Managers stack: the one installed before is remembered here and put back when this one is
// destroyed while still installed.
TweenMgr::TweenMgr() : mPrevious(sMain) {
    sMain = this;
    mActive.reserve(256);
    mNextActive.reserve(256);
    mReclaim.reserve(64);
}

TweenMgr::~TweenMgr() {
    if (sMain == this) sMain = mPrevious;
}

TweenMgr* TweenMgr::Main() {
    return sMain;
}

// ---- Records ----

Tween TweenMgr::Create() {
    // Takes a slot from the free list or grows the deque; growing at the end leaves references to
    // existing records valid. The new record is already playing and takes its first step in a
    // later pass of Update.
    std::uint32_t index;
    if (mFree != kNone) {
        index = mFree;
        // While a slot is free, its parent field holds the next free index, so it must be read
        // before the reset below.
        mFree = static_cast<std::uint32_t>(mRecords[index].parent);
    } else {
        index = static_cast<std::uint32_t>(mRecords.size());
        mRecords.emplace_back();
    }
    TweenRecord& r = mRecords[index];
    // The generation outlives the reset; starting again at 1 could make an old handle match the
    // new tween.
    const std::uint32_t generation = r.generation;
    std::vector<TweenRecord::Element> elements = std::move(r.elements);
    r = TweenRecord{};
    r.generation = generation;
    r.elements = std::move(elements);  // keeps its capacity
    r.elements.clear();
    r.live = true;
    mActive.push_back(index);
    return Tween(index, generation);
}

Sequence TweenMgr::CreateSequence() {
    Tween t = Create();
    mRecords[t.Index()].isSequence = true;
    return Sequence(t.Index(), t.Generation());
}

// A handle resolves while its slot is in use, not marked killed, and still of the same generation.
// A killed record stays live until Release, hence the separate test.
TweenRecord* TweenMgr::Get(Tween t) {
    if (t.Index() >= mRecords.size()) return nullptr;
    TweenRecord& r = mRecords[t.Index()];
    return r.live && !r.killed && r.generation == t.Generation() ? &r : nullptr;
}

const TweenRecord* TweenMgr::Get(Tween t) const {
    return const_cast<TweenMgr*>(this)->Get(t);
}

// Clearing the functions also frees whatever they captured. The generation was already raised when
// the tween was killed, so it needs no change here.
void TweenMgr::Release(std::uint32_t index) {
    TweenRecord& r = mRecords[index];
    r.live = false;
    r.getter = nullptr;
    r.setter = nullptr;
    r.onPlay = r.onUpdate = r.onComplete = r.onKill = nullptr;
    r.elements.clear();
    r.parent = mFree;  // the free list runs through `parent`
    mFree = index;
}

// Delay 0.5, duration 2 and 3 loops give 6.5; the delay is counted once, not per loop. An endless
// tween inside a sequence counts as one loop, since the sequence needs a finite length.
double TweenMgr::FullDuration(const TweenRecord& r) {
    const int loops = r.loops < 0 && r.nested ? 1 : r.loops;
    if (loops < 0) return -1.0;
    return r.delay + r.duration * loops;
}

// A dead link ends any kind of tween; a dead node ends those that drive a node. A setter tween
// without a link has nothing to outlive and is not ended here.
bool TweenMgr::TargetGone(const TweenRecord& r) const {
    if (!r.link.IsNull() && !r.link.IsAlive()) return true;
    return r.target != TweenTarget::Setter && !r.node.IsAlive();
}

// ---- Stepping ----

void TweenMgr::Update(double deltaTime, double unscaledDeltaTime) {
    ++mUpdating;
    const std::size_t n = mActive.size();  // tweens created in callbacks wait for the next frame
    // Loops by index because a callback may append to mActive and reallocate it.
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t index = mActive[i];
        TweenRecord& r = mRecords[index];
        // Nested tweens get their time from their sequence, so stepping them here too would
        // advance them twice.
        if (!r.live || r.killed || r.nested) continue;
        // Tested before the playing check, so paused and finished tweens are also dropped once
        // their target dies. They end without onComplete.
        if (TargetGone(r)) {
            Kill(index, false);
            continue;
        }
        if (!r.playing || r.complete) continue;
        Render(index, r.position + (r.unscaled ? unscaledDeltaTime : deltaTime), false);
    }
    --mUpdating;
    mNextActive.clear();
    // Rebuilds the list in its old order, including tweens created during the loop above. Swapping
    // two vectors reuses their storage from frame to frame.
    for (std::uint32_t index : mActive) {
        const TweenRecord& r = mRecords[index];
        if (r.live && !r.killed && !r.nested) mNextActive.push_back(index);
    }
    mActive.swap(mNextActive);
    // Slots are recycled here and not in Kill, because a tween can be killed from its own callback
    // and clearing that function while it runs would destroy it.
    for (std::uint32_t index : mReclaim) Release(index);
    mReclaim.clear();
}

// Fixes both ends of the motion on the first render after the delay, so a tween starts from
// wherever its target is by then. It must run once per record: it overwrites r.end, and a second
// run would add a relative offset twice. Rewinding leaves `started` set for this reason. Node
// targets need a living node, which Render checks first.
void TweenMgr::StartValues(TweenRecord& r) {
    Node* node = r.node.Get();
    glm::vec4 current(0.0f);
    glm::quat currentRot(1, 0, 0, 0);
    switch (r.target) {
        case TweenTarget::Setter:
            if (r.type == TweenValueType::Quat) {
                currentRot = r.getter ? ToQuat(r.getter()) : glm::quat(1, 0, 0, 0);
            } else {
                current = r.hasStartValue ? r.start : (r.getter ? r.getter() : glm::vec4(0.0f));
            }
            break;
        case TweenTarget::Position:
            current = glm::vec4(node->Position(), 0.0f);
            break;
        case TweenTarget::LocalPosition:
            current = glm::vec4(node->LocalPosition(), 0.0f);
            break;
        case TweenTarget::LocalScale:
            current = glm::vec4(node->LocalScale(), 0.0f);
            break;
        case TweenTarget::Rotation:
            currentRot = node->Rotation();
            break;
        case TweenTarget::LocalRotation:
        case TweenTarget::ShakeLocalRotation:
            currentRot = node->LocalRotation();
            break;
        case TweenTarget::EulerRotation:
            current = glm::vec4(node->EulerAngles(), 0.0f);
            break;
        case TweenTarget::LocalEulerRotation:
            current = glm::vec4(node->LocalEulerAngles(), 0.0f);
            break;
    }

    const bool isQuat = r.type == TweenValueType::Quat;
    // A shake needs just the rotation to swing around; ends, relative and from do not apply.
    if (r.target == TweenTarget::ShakeLocalRotation) {
        r.rotStart = currentRot;
        return;
    }
    if (isQuat) {
        // Turn by an angle about an axis from rotStart; an absolute target takes the short way,
        // a relative one turns exactly as given (a -180 degree turn goes the other way).
        const glm::quat given = ToQuat(r.end);
        glm::quat from = currentRot;
        glm::quat by;
        if (r.relative) {
            by = given;
            // Start already turned by the given amount and undo it, so the tween lands on the
            // current rotation.
            if (r.from) {
                from = currentRot * given;
                by = glm::inverse(given);
            }
        } else {
            glm::quat to = given;
            if (r.from) std::swap(from, to);
            by = glm::inverse(from) * to;
            // q and -q are the same rotation, but a negative w means turning more than 180
            // degrees; flipping it picks the shorter way. The relative branch skips this, so a 270
            // degree turn stays 270.
            if (by.w < 0.0f) by = -by;
        }
        r.rotStart = from;
        AngleAxis(by, r.rotAngle, r.rotAxis);
        return;
    }
    glm::vec4 start = current;
    glm::vec4 end = r.end;
    const bool euler =
        r.target == TweenTarget::EulerRotation || r.target == TweenTarget::LocalEulerRotation;
    if (r.relative) {
        // For from-tweens the swap below follows this: current 2 with offset 3 runs from 5 to 2.
        end = start + end;
    } else if (euler) {
        // Moves each target angle to the equivalent nearest the start: from 350 to 10 the
        // difference -340 wraps to 20, so the end becomes 370 and the turn is short.
        for (int i = 0; i < 3; ++i) end[i] = start[i] + WrapSigned180(end[i] - start[i]);
    }
    if (r.from) std::swap(start, end);
    r.start = start;
    r.end = end;
}

// Writes the value for a progress of 0..1 within one loop. The eased factor is not clamped, so an
// ease that leaves 0..1 carries the value past its ends. An unset ease is looked up on each call,
// so changing the default affects running tweens.
void TweenMgr::RenderAt(TweenRecord& r, float progress) {
    const float e = EaseValue(r.ease == Ease::Unset ? mDefaultEase : r.ease, progress, r.overshoot);
    if (r.target == TweenTarget::Setter) {
        if (!r.setter) return;
        if (r.type == TweenValueType::Quat) {
            r.setter(FromQuat(r.rotStart * glm::angleAxis(r.rotAngle * e, r.rotAxis)));
            return;
        }
        glm::vec4 v = r.start + (r.end - r.start) * e;
        // Rounds here because the int setter's cast truncates; 2.9999 would otherwise arrive as 2.
        if (r.type == TweenValueType::Int) v.x = std::round(v.x);
        r.setter(v);
        return;
    }
    Node* node = r.node.Get();
    if (!node) return;
    glm::vec3 v = glm::vec3(r.start + (r.end - r.start) * e);
    // Axes outside the mask are read back from the node and written unchanged, so another tween
    // can drive them at the same time.
    auto masked = [&](const glm::vec3& current) {
        if (r.axisMask == 7) return v;
        glm::vec3 out = current;
        for (int i = 0; i < 3; ++i) {
            if (r.axisMask & (1 << i)) out[i] = v[i];
        }
        return out;
    };
    switch (r.target) {
        case TweenTarget::Position:
            node->SetPosition(masked(node->Position()));
            break;
        case TweenTarget::LocalPosition:
            node->SetLocalPosition(masked(node->LocalPosition()));
            break;
        case TweenTarget::LocalScale:
            node->SetLocalScale(masked(node->LocalScale()));
            break;
        case TweenTarget::Rotation:
            node->SetRotation(r.rotStart * glm::angleAxis(r.rotAngle * e, r.rotAxis));
            break;
        case TweenTarget::LocalRotation:
            node->SetLocalRotation(r.rotStart * glm::angleAxis(r.rotAngle * e, r.rotAxis));
            break;
        case TweenTarget::EulerRotation:
            node->SetRotation(EulerToQuat(v));
            break;
        case TweenTarget::LocalEulerRotation:
            node->SetLocalRotation(EulerToQuat(v));
            break;
        case TweenTarget::ShakeLocalRotation:
            // The offset is applied to the captured rotation, not the current one, so shakes do
            // not add up from frame to frame.
            node->SetLocalRotation(r.rotStart * EulerToQuat(ShakeOffset(r, e)));
            break;
        case TweenTarget::Setter:
            break;
    }
}

// Sorts once, on the first render. The strict comparison leaves elements with equal starts in the
// order they were added.
void TweenMgr::Lock(TweenRecord& r) {
    if (r.locked) return;
    r.locked = true;
    // Insertion sort: stable and allocation-free; sequences are short.
    auto& el = r.elements;
    for (std::size_t i = 1; i < el.size(); ++i) {
        for (std::size_t j = i; j > 0 && el[j - 1].start > el[j].start; --j)
            std::swap(el[j - 1], el[j]);
    }
}

// Puts started children back to their start values without firing callbacks. It goes from last to
// first so that the earliest tween on a shared target writes last: with moves 0 to 5 and 5 to 10,
// the target gets 5, then 0.
void TweenMgr::RewindChildren(TweenRecord& r) {
    for (std::size_t k = r.elements.size(); k-- > 0;) {
        const std::uint32_t child = r.elements[k].tween;
        if (child == kNone) continue;
        TweenRecord& c = mRecords[child];
        // A child that has not started has written nothing and has no captured start value yet.
        if (!c.started) continue;
        if (c.isSequence) {
            RewindChildren(c);
        } else {
            RenderAt(c, 0.0f);
        }
        c.position = 0.0;
        c.complete = false;
        c.completedLoops = 0;
    }
}

// Plays the part of one cycle between two local times, walking the elements in reverse when time
// runs backwards.
void TweenMgr::RenderSequence(std::uint32_t index, double from, double to, bool inclusiveStart) {
    TweenRecord& r = mRecords[index];
    Lock(r);
    const bool forward = to >= from;
    const std::size_t n = r.elements.size();
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t k = forward ? step : n - 1 - step;
        TweenRecord::Element& e = r.elements[k];
        if (e.tween == kNone) {
            const double tc = e.start;
            // Forward steps cover the time after from up to and including to, so neighbouring
            // steps do not fire a callback twice: at 0.5 it fires in 0 to 0.5, not in 0.5 to 1.
            // inclusiveStart adds the first instant, without which a callback at 0 would be
            // missed.
            const bool fire = forward
                                  ? ((tc > from + kEps || (inclusiveStart && tc >= from - kEps)) &&
                                     tc <= to + kEps)
                                  : (tc < from - kEps && tc >= to - kEps);
            if (fire && e.callback) e.callback();
        } else {
            TweenRecord& c = mRecords[e.tween];
            const double childFull = FullDuration(c);
            const double local = to - e.start;
            // Starting a child early would capture its start value before preceding children have
            // moved the target.
            if (!c.started && local < -kEps) continue;  // not reached yet
            // Going forward, a started child that lies ahead has already been rewound. Going
            // backward it is still rendered, clamped to 0, so that it returns to its start.
            if (c.started && local < -kEps && forward) continue;
            // Already past its end on both sides of this step: nothing changes.
            if (c.complete && from - e.start >= childFull && local >= childFull) continue;
            // One dead target silences its own child; the rest of the sequence plays on.
            if (!c.node.IsNull() && !c.node.IsAlive()) continue;  // its target died
            Render(e.tween, std::clamp(local, 0.0, childFull), inclusiveStart);
        }
        // A callback may have killed this sequence, and its remaining elements must then stay
        // untouched.
        if (!mRecords[index].live || mRecords[index].killed) return;
    }
}

// Moves a tween to an absolute time, delay included, and fires the callbacks this causes. Update,
// Goto, Complete and parent sequences all come through here.
void TweenMgr::Render(std::uint32_t index, double newPosition, bool inclusiveStart) {
    TweenRecord& r = mRecords[index];
    const double full = FullDuration(r);
    const double prev = r.position;
    double pos = std::max(newPosition, 0.0);
    if (full >= 0.0 && pos > full) pos = full;
    r.position = pos;
    if (pos < r.delay - kEps) {
        // Back inside the delay, the target must show the start value again instead of the last
        // one rendered.
        if (r.started && prev > pos) {  // moved back before the start
            if (r.isSequence) {
                RewindChildren(r);
            } else {
                RenderAt(r, 0.0f);
            }
            r.complete = false;
        }
        return;
    }
    bool firstRender = false;
    if (!r.started) {
        r.started = true;
        firstRender = true;
        if (!r.isSequence) {
            if (TargetGone(r)) return;
            StartValues(r);
        }
        // Runs after the start values are captured, so changes made by onPlay do not alter them.
        if (r.onPlay) r.onPlay();
        if (!r.live || r.killed) return;
    }
    const int loops = r.loops < 0 && r.nested ? 1 : r.loops;
    const double cycle = r.duration;
    const double t = pos - r.delay;
    const bool done = full >= 0.0 && pos >= full - kEps;

    if (!r.isSequence) {
        // The defaults describe the finished state: last loop, full progress. At the exact end,
        // the formula below would yield one loop too many with progress 0.
        double frac = 1.0;
        int c = loops > 0 ? loops - 1 : 0;
        if (cycle > 0.0 && !done) {
            // With a duration of 2, t = 5 lies in loop 2 (the third) at progress 0.5.
            c = static_cast<int>(std::floor(t / cycle + kEps));
            frac = std::clamp((t - c * cycle) / cycle, 0.0, 1.0);
        }
        // Odd loops run back, so a Yoyo tween with two loops ends at its start value.
        if (r.loopType == LoopType::Yoyo && (c % 2) == 1) frac = 1.0 - frac;
        r.completedLoops = done ? loops : c;
        RenderAt(r, static_cast<float>(frac));
    } else if (cycle <= 0.0) {
        // A sequence without length plays its elements once, all at time 0.
        if (firstRender || inclusiveStart) RenderSequence(index, 0.0, 0.0, true);
        r.completedLoops = done ? loops : 0;
    } else {
        double prevT = std::max(prev - r.delay, 0.0);
        // Children are brought back to their start and played forward to t, so callbacks up to t
        // fire again.
        if (t < prevT) {  // jumped backwards: replay from the start
            RewindChildren(r);
            prevT = 0.0;
            firstRender = true;
        }
        // A boundary belongs to the loop that begins there, except the final one: with a cycle of
        // 2 and 3 loops, 2 gives loop 1, but 6 gives loop 2.
        auto cycleOf = [&](double x) {
            if (loops > 0 && x >= cycle * loops - kEps) return loops - 1;
            return static_cast<int>(std::floor(x / cycle + kEps));
        };
        const int c0 = cycleOf(prevT);
        const int c1 = cycleOf(t);
        // Visits each cycle the step touches, so a long frame skips no callbacks. With a cycle of
        // 1, going from 0.8 to 2.3 plays 0.8 to 1, 0 to 1, then 0 to 0.3.
        for (int c = c0; c <= c1; ++c) {
            const double a = c == c0 ? std::clamp(prevT - c * cycle, 0.0, cycle) : 0.0;
            const double b = c == c1 ? std::clamp(t - c * cycle, 0.0, cycle) : cycle;
            const bool newCycle = c != c0;
            if (newCycle && r.loopType == LoopType::Restart) RewindChildren(r);
            const bool backward = r.loopType == LoopType::Yoyo && (c % 2) == 1;
            if (backward) {
                // Mirrors the times: in a cycle of 2, 0 to 0.5 becomes 2 to 1.5. The start is
                // exclusive because the forward pass already fired callbacks at the turning point.
                RenderSequence(index, cycle - a, cycle - b, false);
            } else {
                RenderSequence(index, a, b, newCycle || firstRender || inclusiveStart);
            }
            if (!mRecords[index].live || mRecords[index].killed) return;
        }
        mRecords[index].completedLoops = done ? loops : c1;
    }
    TweenRecord& after = mRecords[index];
    if (after.onUpdate) after.onUpdate();
    if (!after.live || after.killed) return;
    // The complete flag lets onComplete fire once on arrival; moving back from the end clears it
    // and arms it again.
    if (done && !after.complete) {
        after.complete = true;
        if (after.onComplete) after.onComplete();
        TweenRecord& fin = mRecords[index];
        // Children are spared, because their sequence may still rewind or replay them.
        if (!fin.nested && fin.autoKill && fin.live && !fin.killed) Kill(index, false);
    } else if (!done) {
        after.complete = false;
    }
}

// ---- Control ----

void TweenMgr::Kill(std::uint32_t index, bool complete) {
    TweenRecord& r = mRecords[index];
    if (!r.live || r.killed) return;
    if (complete && !r.complete) {
        Complete(index);
        // Completing may already have killed the tween through autoKill; going on would queue the
        // slot twice.
        if (!mRecords[index].live || mRecords[index].killed) return;
    }
    TweenRecord& k = mRecords[index];
    k.killed = true;
    // Skips 0 when the counter wraps.
    if (++k.generation == 0) k.generation = 1;
    for (const auto& e : k.elements) {
        if (e.tween == kNone) continue;
        TweenRecord& c = mRecords[e.tween];
        if (!c.live || c.killed) continue;
        c.killed = true;  // nested tweens go with their sequence, without callbacks
        if (++c.generation == 0) c.generation = 1;
        mReclaim.push_back(e.tween);
    }
    mReclaim.push_back(index);
    // Comes last, when the record is already marked, so a Kill from inside the callback returns at
    // once.
    if (k.onKill) k.onKill();
}

void TweenMgr::Complete(std::uint32_t index) {
    TweenRecord& r = mRecords[index];
    if (!r.live || r.killed || r.nested || r.complete) return;
    if (r.loops < 0) {
        // An endless tween completes at the end of its current loop.
        const double t = std::max(r.position - r.delay, 0.0);
        // With a duration of 2 and t = 5 this gives 3 loops, ending at 6.
        r.loops = r.duration > 0.0 ? static_cast<int>(std::floor(t / r.duration + kEps)) + 1 : 1;
        // An even number of Yoyo loops would finish at the start value, so one more is added.
        if (r.loopType == LoopType::Yoyo && r.loops % 2 == 0) ++r.loops;
    }
    Render(index, FullDuration(r), false);
}

// Rewind pauses the tween, which lets Play get past its already-playing check and report onPlay.
void TweenMgr::Restart(std::uint32_t index) {
    Rewind(index);
    TweenRecord& r = mRecords[index];
    if (r.live && !r.killed) Play(index);
}

// Returns to time 0 and pauses, so the delay runs again on the next play. The captured start
// values are kept, and no callbacks fire.
void TweenMgr::Rewind(std::uint32_t index) {
    TweenRecord& r = mRecords[index];
    if (!r.live || r.killed || r.nested) return;
    if (r.started) {
        if (r.isSequence) {
            RewindChildren(r);
        } else {
            RenderAt(r, 0.0f);
        }
    }
    r.position = 0.0;
    r.complete = false;
    r.completedLoops = 0;
    r.playing = false;
}

// The position includes the delay and is clamped by Render. A paused tween stays paused.
void TweenMgr::Goto(std::uint32_t index, double position) {
    TweenRecord& r = mRecords[index];
    if (!r.live || r.killed || r.nested) return;
    Render(index, position, false);
}

void TweenMgr::Play(std::uint32_t index) {
    TweenRecord& r = mRecords[index];
    if (!r.live || r.killed || r.playing) return;
    r.playing = true;
    // Reports resumes only; the first onPlay comes from Render once the delay has passed.
    if (r.started && r.onPlay) r.onPlay();
}

// Hands the child over to its sequence. Its index stays in mActive until the next Update filters
// it out, which is why the loops there test nested.
void TweenMgr::Nest(std::uint32_t sequence, std::uint32_t child) {
    TweenRecord& c = mRecords[child];
    c.nested = true;
    c.parent = sequence;
    c.position = 0.0;
    c.playing = true;
}

// ---- By id ----

int TweenMgr::KillById(TweenId id, bool complete) {
    int count = 0;
    // The count is taken up front, so tweens created by the callbacks are not killed as well.
    const std::size_t n = mActive.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t index = mActive[i];
        const TweenRecord& r = mRecords[index];
        if (r.live && !r.killed && !r.nested && r.id == id) {
            Kill(index, complete);
            ++count;
        }
    }
    return count;
}

int TweenMgr::CompleteById(TweenId id) {
    int count = 0;
    const std::size_t n = mActive.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t index = mActive[i];
        const TweenRecord& r = mRecords[index];
        if (r.live && !r.killed && !r.nested && !r.complete && r.id == id) {
            Complete(index);
            ++count;
        }
    }
    return count;
}

int TweenMgr::PauseById(TweenId id) {
    int count = 0;
    // No callback runs here, so a range loop is fine.
    for (std::uint32_t index : mActive) {
        TweenRecord& r = mRecords[index];
        if (r.live && !r.killed && !r.nested && r.id == id && r.playing) {
            r.playing = false;
            ++count;
        }
    }
    return count;
}

int TweenMgr::PlayById(TweenId id) {
    int count = 0;
    const std::size_t n = mActive.size();
    // Play can call onPlay, which may grow mActive; hence the index.
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t index = mActive[i];
        const TweenRecord& r = mRecords[index];
        if (r.live && !r.killed && !r.nested && r.id == id && !r.playing) {
            Play(index);
            ++count;
        }
    }
    return count;
}

// Counts a tween still waiting out its delay, but not a paused one or a finished one kept alive.
bool TweenMgr::IsTweening(TweenId id) const {
    for (std::uint32_t index : mActive) {
        const TweenRecord& r = mRecords[index];
        if (r.live && !r.killed && !r.nested && r.id == id && r.playing && !r.complete) return true;
    }
    return false;
}

int TweenMgr::KillAll(bool complete) {
    int count = 0;
    const std::size_t n = mActive.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t index = mActive[i];
        const TweenRecord& r = mRecords[index];
        if (r.live && !r.killed && !r.nested) {
            Kill(index, complete);
            ++count;
        }
    }
    return count;
}

// Has to count, since mActive also holds killed and nested entries until the next Update. Paused
// and finished tweens are included.
std::size_t TweenMgr::ActiveCount() const {
    std::size_t count = 0;
    for (std::uint32_t index : mActive) {
        const TweenRecord& r = mRecords[index];
        if (r.live && !r.killed && !r.nested) ++count;
    }
    return count;
}

}  // namespace hex
