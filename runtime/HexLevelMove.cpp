// The move animation of one played step (a top run rolls tile by tile onto the neighbouring
// heap, each tile flipping over the shared edge along an arc) and the slide-in of a new
// selector row.
//
// Timeline of a run of n tiles onto a heap of a tiles, from the moment the step starts:
//   0 ........... the source's top run shows its "from" face (expression skin)
//   0.08 ........ the run leaves the source (its label updates; an emptied source goes);
//                 tile k (k = 0 the former top) starts rolling after k x 0.05 s
//   0.48 + 0.05 k tile k lands at height (a + k) x 0.1 + 0.05
//   last landing  the run joins the destination (its label updates); the model lands the step

#include "board/GameError.h"
#include "engine/log/MyLog.h"
#include "engine/scene/Node.h"
#include "engine/tween/Bezier.h"
#include "engine/tween/TweenAwait.h"
#include "engine/tween/TweenMgr.h"
#include "engine/tween/Tweens.h"
#include "runtime/HexHeap.h"
#include "runtime/HexItem.h"
#include "runtime/HexLevel.h"
#include "runtime/ILevelHost.h"
#include "services/sound/SoundMgr.h"
#include "services/sound/SoundPan.h"

namespace hex {
namespace {

// The rolls in the air share their state with their callbacks by index, so that starting a roll
// allocates nothing once the pool has grown to the most rolls ever in the air at once. A state is
// taken by Roll and given back when its sequence is killed (on completion, or with its tile).
struct RollState {
    NodeHandle tile;
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 src{0.0f}, mid{0.0f}, dst{0.0f};
};

class RollPool {
public:
    std::uint32_t Take() {
        if (mFree.empty()) {
            mStates.emplace_back();
            return static_cast<std::uint32_t>(mStates.size() - 1);
        }
        const std::uint32_t i = mFree.back();
        mFree.pop_back();
        return i;
    }
    void Put(std::uint32_t i) {
        mStates[i] = RollState{};
        mFree.push_back(i);
    }
    RollState& operator[](std::uint32_t i) { return mStates[i]; }

    static RollPool& Get() {
        static RollPool* pool = new RollPool();  // lives as long as the tweens that use it
        return *pool;
    }

private:
    std::vector<RollState> mStates;
    std::vector<std::uint32_t> mFree;
};

// A 0 -> 1 progress tween over `duration`, linear, handing the progress to `fn`. The setter is
// stored in the tween record as it is, so a callable of a few bytes costs no allocation (the
// generic value tween wraps its callback).
template <class Fn>
Tween Progress(double duration, Fn fn) {
    TweenMgr& mgr = *TweenMgr::Main();
    Tween t = mgr.Create();
    TweenRecord& r = mgr.At(t.Index());
    r.duration = duration;
    r.type = TweenValueType::Float;
    r.target = TweenTarget::Setter;
    r.start = glm::vec4(0.0f);
    r.end = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
    r.hasStartValue = true;
    r.ease = Ease::Linear;
    r.setter = [fn](const glm::vec4& v) { fn(v.x); };
    return t;
}

}  // namespace

void HexLevel::PresentStep(const StepInfo& step, int /*count*/, int /*colour*/,
                           std::uint64_t ticket) {
    StartTask(AsyncMove(step, ticket));
}

Task HexLevel::AsyncMove(StepInfo step, std::uint64_t ticket) {
    // The model has judged the step (and reversed it when it had to); both heaps are still
    // registered here: an emptied source leaves the registry only after this call returns.
    mMovingFrom = GetHexHeap(step.fromX, step.fromY);
    mMovingTo = GetHexHeap(step.toX, step.toY);
    co_await DoMove(mMovingFrom, mMovingTo);
    mMovingFrom = {};
    mMovingTo = {};
    mModel->OnStepLanded(ticket);
}

Task HexLevel::DoMove(Ref<HexHeap> fromRef, Ref<HexHeap> toRef) {
    const bool expression = mHost->IsExpressionSkin();
    // The moving heap shows its expression while it moves.
    if (HexHeap* from = fromRef.Get(); from && expression) from->ChangeToFromTexture();
    // A short pause before the first tile lifts.
    co_await WaitSeconds{kMoveStartDelay};
    HexHeap* from = fromRef.Get();
    HexHeap* to = toRef.Get();
    if (!from || !to) co_return;
    // 3-5.
    from->GetAndRemoveTopHexItems(mMovingRun);
    const int n = static_cast<int>(mMovingRun.size());
    to->PlayTextMoveUpAnim(n);
    if (SoundMgr* sound = SoundMgr::Instance)
        sound->PlayHexItemAccByCount(n, SoundPanAt(to->GetNode().Position()));
    const int a = to->GetHexItemCounts();
    // 6. The former top tile lands lowest and starts first.
    const RollDir dir = CalculateRollDir(*from, *to);
    Sequence last;
    for (int k = 0; k < n; ++k) {
        Node& tile = mMovingRun[static_cast<std::size_t>(n - 1 - k)]->GetNode();
        tile.SetParent(&to->GetNode(), true);
        last = Roll(static_cast<float>(k) * kDelayTimeUnit, tile, dir,
                    HexHeap::CalculateLocalPosition(a + k));
    }
    // 8. The run joins the destination when its last tile lands.
    mMovingLanded = false;
    Ref<HexLevel> self(this);
    last.OnComplete([self] {
        if (HexLevel* level = self.Get()) level->LandMovingRun();
    });
    // 7. While the tiles are still in the air.
    if (from->GetHexItemCounts() == 0)
        RemoveHexHeap(*from);
    else
        from->UpdateTextCount();
    // Wait for the last tile to land.
    co_await WaitForCompletion{last};
    LandMovingRun();  // a roll cut short (its tile went) lands what is left
}

void HexLevel::LandMovingRun() {
    if (mMovingLanded) return;
    mMovingLanded = true;
    HexHeap* to = mMovingTo.Get();
    if (!to) return;
    to->AddHexItems(mMovingRun);
    mMovingRun.clear();
    to->UpdateTextCount();
    if (mHost->IsExpressionSkin()) to->ChangeToNormalTexture();
}

Sequence HexLevel::Roll(float delay, Node& tile, RollDir dir, const glm::vec3& dst) {
    // The roll turns the tile about the edge it rolls over.
    glm::vec3 axis;
    float angle;
    RollDirExt::GetRollAxis(dir, axis, angle);
    const glm::quat r = glm::angleAxis(glm::radians(angle), axis);
    // 2-3. The arc clears the taller of the two stacks.
    const glm::vec3 src = tile.LocalPosition();
    const float h = src.y < dst.y ? dst.y + 0.8f : src.y + 0.5f;
    const glm::vec3 mid{(src.x + dst.x) * 0.5f, h, (src.z + dst.z) * 0.5f};
    // 4. Half a turn at once, half a turn along the arc: the tile ends as it began.
    RollPool& pool = RollPool::Get();
    const std::uint32_t id = pool.Take();
    pool[id] = RollState{tile.Handle(), r, src, mid, dst};
    Sequence seq = Tweens::NewSequence();
    if (delay > 0.0f) seq.AppendInterval(delay);
    seq.AppendCallback([id] {
        RollState& s = RollPool::Get()[id];
        if (Node* t = s.tile.Get()) t->SetLocalRotation(t->LocalRotation() * s.turn);
    });
    seq.Append(
        Tweens::LocalRotateQuaternion(tile, r, kRollTime).SetRelative().SetEase(Ease::Linear));
    seq.Join(Progress(kRollTime, [id](float t) {
        RollState& s = RollPool::Get()[id];
        if (Node* n = s.tile.Get())
            n->SetLocalPosition(CubicBezierPoint(s.src, s.mid, s.mid, s.dst, t));
    }));
    seq.SetLink(tile.Handle());
    seq.OnKill([id] { RollPool::Get().Put(id); });
    return seq;
}

RollDir HexLevel::CalculateRollDir(const HexHeap& from, const HexHeap& to) {
    return CalculateRollDir(from.Cell(), to.Cell());
}

RollDir HexLevel::CalculateRollDir(Vector2Int from, Vector2Int to) {
    if (from.y == to.y) {
        if (to.x == from.x - 1) return RollDir::Up;
        if (to.x == from.x + 1) return RollDir::Down;
    } else if (from.x == to.x) {
        if (to.y == from.y - 1) return RollDir::Left_Up;
        if (to.y == from.y + 1) return RollDir::Right_Down;
    } else {
        if (to.x == from.x - 1 && to.y == from.y + 1) return RollDir::Right_Up;
        if (to.x == from.x + 1 && to.y == from.y - 1) return RollDir::Left_Down;
    }
    const std::string message = "===> from:<" + std::to_string(from.x) + "," +
                                std::to_string(from.y) + ">,  to:<" + std::to_string(to.x) + "," +
                                std::to_string(to.y) + "> 索引错误";
    MyLog::Error(message);
    throw GameError(message);
}

Task HexLevel::AsyncSelectorHeapMoveIn() {
    for (int slot = 0; slot < kSelectorCount; ++slot) {
        HexHeap* heap = mHexSelector.GetHeap(slot);
        if (!heap) continue;
        Node& node = heap->GetNode();
        const NodeHandle handle = node.Handle();
        node.SetPosition(mInitSelectorFromWorldPos);
        // The slide has no ease of its own: the tweening service's default (OutQuad).
        Tweens::Move(node, mInitSelectorWorldPosArr[static_cast<std::size_t>(slot)], 0.2)
            .SetId(TweenId::Of(handle))
            .OnComplete([handle] {
                Node* n = handle.Get();
                if (!n) return;
                if (SoundMgr* sound = SoundMgr::Instance) sound->PlaySelectorAppearSound();
                Sequence pulse = Tweens::NewSequence();
                pulse.Append(Tweens::Scale(*n, 1.1f, 0.1));
                pulse.Append(Tweens::Scale(*n, 1.0f, 0.1));
                pulse.SetId(TweenId::Of(handle)).SetLink(handle);
            });
        co_await WaitSeconds{0.2};
    }
}

}  // namespace hex
