#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/Handle.h"
#include "engine/tween/Ease.h"

namespace hex {

// Identifies tweens for KillById/CompleteById: a number, an object's address or a node.
struct TweenId {
    std::uint64_t value = 0;  // 0 = no id

    static TweenId Of(std::uint64_t number) { return TweenId{number}; }
    static TweenId Of(const void* object) {
        return TweenId{reinterpret_cast<std::uintptr_t>(object)};
    }
    static TweenId Of(NodeHandle node) {
        // Node ids live in the top half of the space, above any user-space address.
        return TweenId{(1ull << 63) | (std::uint64_t{node.index} << 32) | node.generation};
    }
    explicit operator bool() const { return value != 0; }
    friend bool operator==(TweenId, TweenId) = default;
};

enum class LoopType : std::uint8_t {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every other loop runs backwards
};

// A handle to a tween or sequence in the installed TweenMgr: index + generation, so a handle to a
// finished and recycled tween simply reads as inactive and every call on it does nothing.
//
// Settings are chained at creation: Tweens::LocalMove(node, p, 0.4f).SetEase(Ease::Linear)
// .SetDelay(0.1).OnComplete(cb). A tween plays at once; it advances in the first tween phase after
// its creation by that frame's whole delta (scaled, or real with SetUnscaled). Time left over
// when a tween completes inside a sequence carries into the next element. With auto-kill (the
// default) a completed tween is killed and its handle becomes inactive.
class Tween {
public:
    Tween() = default;
    Tween(std::uint32_t index, std::uint32_t generation) : mIndex(index), mGeneration(generation) {}

    // ---- Settings (before the tween starts; chainable) ----
    Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
    Tween& SetDelay(double seconds);                                // wait before starting
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: endless
    Tween& SetRelative(bool relative = true);  // the end value is an offset from the start
    Tween& From();                             // runs from the given value to the current one
    Tween& SetId(TweenId id);
    Tween& SetLink(NodeHandle node);            // killed quietly when this node dies
    Tween& SetAutoKill(bool autoKill);          // false: kept (inactive but valid) after completing
    Tween& SetUnscaled(bool unscaled = true);   // real time, not slowed by the time scale
    Tween& OnPlay(std::function<void()> cb);    // when it starts after its delay, and on Play()
    Tween& OnUpdate(std::function<void()> cb);  // after every step that changed its value
    Tween& OnComplete(std::function<void()> cb);  // when every loop has run
    Tween& OnKill(std::function<void()> cb);      // when it is killed, for any reason

    // ---- Control ----
    void Play();  // resumes a paused tween
    void Pause();
    void Restart();                    // back to the start values and playing from the beginning
    void Rewind();                     // back to the start values and paused
    void Complete();                   // jumps to the end: OnComplete, then auto-kill
    void Kill(bool complete = false);  // stops where it is (or completes first); OnKill
    void Goto(double seconds);         // jumps to a position (delay included)

    // ---- State ----
    bool IsActive() const;    // exists and was not killed
    bool IsPlaying() const;   // active, not paused, not complete
    bool IsComplete() const;  // ran every loop (only observable with auto-kill off)
    double Duration(bool includeLoops = true) const;  // seconds without delay; -1 if endless
    double Elapsed() const;                           // seconds since the start, delay included
    int CompletedLoops() const;

    std::uint32_t Index() const { return mIndex; }
    std::uint32_t Generation() const { return mGeneration; }
    explicit operator bool() const { return IsActive(); }
    friend bool operator==(Tween, Tween) = default;

protected:
    std::uint32_t mIndex = 0;
    std::uint32_t mGeneration = 0;
};

// A tween that plays other tweens and callbacks on one timeline. Elements are placed while it is
// built: Append after everything so far, Join at the start of the last appended or inserted
// element, Insert at a time. Nested tweens are controlled by the sequence (their loops count, an
// endless loop counts once) and start capturing their start values only when the timeline reaches
// them. Callbacks fire when the playhead crosses them, in either direction of a yoyo loop.
class Sequence : public Tween {
public:
    Sequence() = default;
    Sequence(std::uint32_t index, std::uint32_t generation) : Tween(index, generation) {}

    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);
    Sequence& Insert(double atSeconds, Tween tween);
    Sequence& Prepend(Tween tween);  // at the start, shifting everything else
    Sequence& AppendInterval(double seconds);
    Sequence& PrependInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> cb);
    Sequence& InsertCallback(double atSeconds, std::function<void()> cb);
};

}  // namespace hex
