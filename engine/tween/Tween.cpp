/*
 * Turns calls on Tween and Sequence handles into changes to the records held by the installed
 * TweenMgr. Each call looks its record up again, and one that finds no manager, no live record or
 * a record in the wrong state leaves everything as it was; setters still return the handle, so a
 * chain goes on. Settings are written straight into the record, while most control calls are
 * forwarded to the manager. The Sequence methods build a timeline by giving each child or callback
 * a start time and keeping the total duration up to date.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenMgr.h"

namespace hex {
namespace {

// Settings apply only to a tween that has not started; control only to a top-level one.
TweenRecord* Settable(Tween t) {
    TweenMgr* mgr = TweenMgr::Main();
    TweenRecord* r = mgr ? mgr->Get(t) : nullptr;
    return r && !r->started && !r->locked ? r : nullptr;
}

// Checks only that the handle is live, so the setters and queries built on it also work on started
// and nested tweens.
TweenRecord* Callbacks(Tween t) {
    TweenMgr* mgr = TweenMgr::Main();
    return mgr ? mgr->Get(t) : nullptr;
}

// Returns the manager because the control calls address the record by mIndex alone. That index
// carries no generation, so it may be used only after Get has accepted the whole handle here.
TweenMgr* Controllable(Tween t) {
    TweenMgr* mgr = TweenMgr::Main();
    TweenRecord* r = mgr ? mgr->Get(t) : nullptr;
    return r && !r->nested ? mgr : nullptr;
}

}  // namespace

Tween& Tween::SetEase(Ease ease, float overshoot) {
    if (TweenRecord* r = Settable(*this)) {
        r->ease = ease;
        r->overshoot = overshoot;
    }
    return *this;
}

Tween& Tween::SetDelay(double seconds) {
    // Negative and NaN delays both fail the comparison and become 0.
    if (TweenRecord* r = Settable(*this)) r->delay = seconds > 0.0 ? seconds : 0.0;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenRecord* r = Settable(*this)) {
        // Stores either -1 for endless or a count of at least 1: -5 becomes -1 and 0 becomes 1.
        // Duration() and Nestable rely on this when they test for a negative count and multiply
        // otherwise.
        r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        r->loopType = type;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenRecord* r = Settable(*this)) r->relative = relative;
    return *this;
}

Tween& Tween::From() {
    if (TweenRecord* r = Settable(*this)) r->from = true;
    return *this;
}

Tween& Tween::SetId(TweenId id) {
    if (TweenRecord* r = Callbacks(*this)) r->id = id;
    return *this;
}

Tween& Tween::SetLink(NodeHandle node) {
    if (TweenRecord* r = Callbacks(*this)) r->link = node;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (TweenRecord* r = Callbacks(*this)) r->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (TweenRecord* r = Callbacks(*this)) r->unscaled = unscaled;
    return *this;
}

Tween& Tween::OnPlay(std::function<void()> cb) {
    if (TweenRecord* r = Callbacks(*this)) r->onPlay = std::move(cb);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> cb) {
    if (TweenRecord* r = Callbacks(*this)) r->onUpdate = std::move(cb);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> cb) {
    if (TweenRecord* r = Callbacks(*this)) r->onComplete = std::move(cb);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> cb) {
    if (TweenRecord* r = Callbacks(*this)) r->onKill = std::move(cb);
    return *this;
}

void Tween::Play() {
    if (TweenMgr* m = Controllable(*this)) m->Play(mIndex);
}

void Tween::Pause() {
    if (TweenMgr* m = Controllable(*this)) m->At(mIndex).playing = false;
}

void Tween::Restart() {
    if (TweenMgr* m = Controllable(*this)) m->Restart(mIndex);
}

void Tween::Rewind() {
    if (TweenMgr* m = Controllable(*this)) m->Rewind(mIndex);
}

void Tween::Complete() {
    if (TweenMgr* m = Controllable(*this)) m->Complete(mIndex);
}

void Tween::Kill(bool complete) {
    if (TweenMgr* m = Controllable(*this)) m->Kill(mIndex, complete);
}

void Tween::Goto(double seconds) {
    if (TweenMgr* m = Controllable(*this)) m->Goto(mIndex, seconds);
}

bool Tween::IsActive() const {
    // A completed tween whose record is kept still counts as active; IsComplete tells the two
    // apart.
    return Callbacks(*this) != nullptr;
}

bool Tween::IsPlaying() const {
    const TweenRecord* r = Callbacks(*this);
    return r && r->playing && !r->complete;
}

bool Tween::IsComplete() const {
    const TweenRecord* r = Callbacks(*this);
    return r && r->complete;
}

double Tween::Duration(bool includeLoops) const {
    const TweenRecord* r = Callbacks(*this);
    if (!r) return 0.0;
    if (!includeLoops) return r->duration;
    // A 2 second tween with 3 loops reports 6; an endless one has no total and reports -1.
    return r->loops < 0 ? -1.0 : r->duration * r->loops;
}

double Tween::Elapsed() const {
    const TweenRecord* r = Callbacks(*this);
    return r ? r->position : 0.0;
}

int Tween::CompletedLoops() const {
    const TweenRecord* r = Callbacks(*this);
    return r ? r->completedLoops : 0;
}

// ---- Sequence building ----

namespace {

// Either both pointers are set or both are null, so testing seq is enough before using mgr.
struct Building {
    TweenMgr* mgr = nullptr;
    TweenRecord* seq = nullptr;
};

Building Builder(Sequence s) {
    TweenMgr* mgr = TweenMgr::Main();
    TweenRecord* r = mgr ? mgr->Get(s) : nullptr;
    if (!r || !r->isSequence || r->locked || r->started) return {};
    return {mgr, r};
}

// The child's full length, or -1 if it cannot be nested (inactive, nested already, itself).
double Nestable(const Building& b, Sequence s, Tween child) {
    // The seq test has to come first, because mgr is null as well when the sequence cannot be
    // built. Comparing as Tween checks index and generation, which stops a sequence from
    // containing itself.
    if (!b.seq || child == Tween(s)) return -1.0;
    TweenRecord* c = b.mgr->Get(child);
    if (!c || c->nested || c->started) return -1.0;
    const int loops = c->loops < 0 ? 1 : c->loops;
    // The delay counts once, not per loop: delay 0.5, duration 2 and 3 loops give 6.5. Zero is a
    // valid length, so callers treat only negative results as a refusal.
    return c->delay + c->duration * loops;
}

// Adds the child at the back of the list whatever its start time, so elements are not sorted by
// start. The duration grows only if the child ends later than everything before it: in a 5 second
// sequence, a 2 second child at 1 leaves it at 5. Callers must have had the child accepted by
// Nestable.
void Place(const Building& b, Sequence s, Tween child, double start, double full) {
    TweenRecord::Element e;
    e.start = start;
    e.tween = child.Index();
    b.seq->elements.push_back(std::move(e));
    b.seq->duration = std::max(b.seq->duration, start + full);
    b.mgr->Nest(s.Index(), child.Index());
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
    const Building b = Builder(*this);
    const double full = Nestable(b, *this, tween);
    if (full < 0.0) return *this;
    // Saved before Place raises the duration. Appending 3 seconds to a 2 second sequence stores 2
    // here and leaves a duration of 5, so a following Join starts at 2 beside this child.
    b.seq->lastInsert = b.seq->duration;
    Place(b, *this, tween, b.seq->duration, full);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    const Building b = Builder(*this);
    const double full = Nestable(b, *this, tween);
    if (full < 0.0) return *this;
    // lastInsert stays as it is, so several Joins in a row share one start time.
    Place(b, *this, tween, b.seq->lastInsert, full);
    return *this;
}

Sequence& Sequence::Insert(double atSeconds, Tween tween) {
    const Building b = Builder(*this);
    const double full = Nestable(b, *this, tween);
    if (full < 0.0) return *this;
    atSeconds = std::max(atSeconds, 0.0);
    b.seq->lastInsert = atSeconds;
    Place(b, *this, tween, atSeconds, full);
    return *this;
}

Sequence& Sequence::Prepend(Tween tween) {
    const Building b = Builder(*this);
    const double full = Nestable(b, *this, tween);
    if (full < 0.0) return *this;
    // Moves callbacks as well as tweens, opening a gap exactly as long as the new child: with a
    // 1.5 second child, starts 0 and 2 become 1.5 and 3.5. A later Join then lines up with the
    // prepended child at 0.
    for (auto& e : b.seq->elements) e.start += full;
    b.seq->duration += full;
    b.seq->lastInsert = 0.0;
    TweenRecord::Element e;
    e.start = 0.0;
    e.tween = tween.Index();
    b.seq->elements.insert(b.seq->elements.begin(), std::move(e));
    b.mgr->Nest(Index(), tween.Index());
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    const Building b = Builder(*this);
    // The gap is no element, just extra duration that pushes the next Append back. A Join after it
    // still lines up with the element placed before the gap.
    if (b.seq && seconds > 0.0) b.seq->duration += seconds;
    return *this;
}

Sequence& Sequence::PrependInterval(double seconds) {
    const Building b = Builder(*this);
    if (!b.seq || seconds <= 0.0) return *this;
    for (auto& e : b.seq->elements) e.start += seconds;
    b.seq->duration += seconds;
    // Shifted along with the elements, so a later Join still meets the same element as before.
    b.seq->lastInsert += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> cb) {
    const Building b = Builder(*this);
    if (!b.seq) return *this;
    TweenRecord::Element e;
    // Sits at the current end without lengthening the sequence, so the next Append starts at the
    // same time as this callback. lastInsert is also unchanged, and Join ignores callbacks.
    e.start = b.seq->duration;
    e.callback = std::move(cb);
    b.seq->elements.push_back(std::move(e));
    return *this;
}

Sequence& Sequence::InsertCallback(double atSeconds, std::function<void()> cb) {
    const Building b = Builder(*this);
    if (!b.seq) return *this;
    TweenRecord::Element e;
    e.start = std::max(atSeconds, 0.0);
    e.callback = std::move(cb);
    // A callback beyond the end stretches the sequence so that the timeline reaches it: at 3 in a
    // 2 second sequence, the duration becomes 3.
    b.seq->duration = std::max(b.seq->duration, e.start);
    b.seq->elements.push_back(std::move(e));
    return *this;
}

}  // namespace hex
