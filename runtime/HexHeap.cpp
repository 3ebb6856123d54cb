#include "runtime/HexHeap.h"

#include <algorithm>

#include "board/GameError.h"
#include "engine/log/MyLog.h"
#include "engine/scene/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tweens.h"
#include "level/HexLevelModel.h"
#include "runtime/ClearBursts.h"
#include "runtime/HexFrozen.h"
#include "runtime/HexItem.h"
#include "runtime/HexLevel.h"
#include "runtime/ILevelHost.h"
#include "runtime/RuntimeConstants.h"
#include "runtime/RuntimeLooks.h"
#include "services/sound/SoundMgr.h"
#include "services/sound/SoundPan.h"

namespace hex {
namespace {

constexpr const char* kLabelName = "Count";
constexpr const char* kShadowName = "Shadow";

// The skin object of a tile is the base object's first child; its first child is the mesh.
void AttachSkin(ILevelHost& host, Node& base, int value) {
    Node& skin = Instantiate(host.GetHexPrefab(value), &base);
    skin.SetAsFirstSibling();
    if (skin.ChildCount() > 0) skin.GetChild(0)->SetLocalScale(HexHeap::sHexItemScale);
}

// The tiles shrinking away share their state with their tweens' callbacks by index, so a clear
// allocates nothing once the pool has grown to the most tiles ever vanishing at once. A state
// is given back when its tween is killed (on completion, or with its tile).
struct DismissState {
    NodeHandle node;
    Ref<HexLevel> level;
    int value = 0;
    bool trail = false;  // the lowest tile of a cleared run: the colour trail starts from it
    bool won = false;    // broken by the win: every tile goes at once, fewer chips each
};

class DismissPool {
public:
    std::uint32_t Take(const DismissState& state) {
        std::uint32_t i;
        if (mFree.empty()) {
            i = static_cast<std::uint32_t>(mStates.size());
            mStates.emplace_back();
        } else {
            i = mFree.back();
            mFree.pop_back();
        }
        mStates[i] = state;
        return i;
    }
    void Put(std::uint32_t i) {
        mStates[i] = DismissState{};
        mFree.push_back(i);
    }
    const DismissState& operator[](std::uint32_t i) const { return mStates[i]; }
    static DismissPool& Get() {
        static DismissPool* pool = new DismissPool();  // lives as long as the tweens that use it
        return *pool;
    }

private:
    std::vector<DismissState> mStates;
    std::vector<std::uint32_t> mFree;
};

// The nodes of the run being cleared or broken (capacity kept from clear to clear).
std::vector<NodeHandle>& DismissNodes() {
    static std::vector<NodeHandle>* nodes = new std::vector<NodeHandle>();
    return *nodes;
}

}  // namespace

void HexHeap::SetLevel(HexLevel& level) {
    mLevel = level.Handle();
    if (!m_TextMesh.Get())
        if (Node* label = GetNode().Find(kLabelName)) m_TextMesh = label->Handle();
    if (!mShadow.Get())
        if (Node* shadow = GetNode().Find(kShadowName)) mShadow = shadow->Handle();
}

HexLevel* HexHeap::Level() const {
    return static_cast<HexLevel*>(mLevel.Get());
}

void HexHeap::Start() {
    // The desktop variant of the mini-game host draws labels without an outline.
    if (HexLevel* level = Level(); level && level->Host().IsMgA_PC())
        if (Node* label = m_TextMesh.Get()) looks::SetLabelOutline(*label, 0.0f);
}

// ---- Building ----------------------------------------------------------------------------------

HexItem& HexHeap::CreateItem(int value, int index) {
    ILevelHost& host = Level()->Host();
    Node& base = Instantiate(host.GetBaseHexPrefab(value), &GetNode());
    AttachSkin(host, base, value);
    base.SetLocalPosition(CalculateLocalPosition(index));
    HexItem* item = base.GetComponent<HexItem>();
    if (!item) {
        const std::string message = "value:" + std::to_string(value) + " is error!";
        MyLog::Error(message);
        throw GameError(message);
    }
    return *item;
}

void HexHeap::Init(const std::vector<int>& values) {
    // Room for the runs that land on it: tiles are children of the heap's node. A heap of the
    // board comes with the model's room for the level's tiles.
    const std::size_t room =
        std::max({values.size() + 16, values.capacity(), HexLevelModel::kHeapReserve});
    mItems.reserve(room);
    GetNode().ReserveChildren(room);
    for (std::size_t i = 0; i < values.size(); ++i)
        mItems.push_back(&CreateItem(values[i], static_cast<int>(i)));
    // Sized once: only selector heaps are picked, and their tiles never change.
    if (BoxCollider* box = PickCollider()) {
        const float h = static_cast<float>(values.size()) * kItemHeight;
        box->size = {1.0f, h, 1.0f};
        box->center = {0.0f, h * 0.5f, 0.0f};
    }
    UpdateAmbient();
    UpdateTextCount();
}

BoxCollider* HexHeap::PickCollider() const {
    return GetNode().GetComponent<BoxCollider>();
}

void HexHeap::SetPickable(bool pickable) {
    if (BoxCollider* box = PickCollider()) box->SetEnabled(pickable);
}

// ---- Tiles -------------------------------------------------------------------------------------

void HexHeap::AddHexItems(const std::vector<HexItem*>& items) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) mItems.push_back(*it);
    UpdateAmbient();
}

int HexHeap::GetTopValue() const {
    return mItems.empty() ? 0 : mItems.back()->value();
}

HexItem* HexHeap::GetTopItem() const {
    return mItems.empty() ? nullptr : mItems.back();
}

std::vector<int> HexHeap::GetValues() const {
    std::vector<int> list;
    GetValuesNoAlloc(list);
    return list;
}

void HexHeap::GetValuesNoAlloc(std::vector<int>& list) const {
    for (const HexItem* item : mItems) list.push_back(item->value());
}

int HexHeap::GetTopBeginIndex() const {
    if (mItems.empty()) {
        const char* message = "===> maybe error!";
        MyLog::Error(message);
        throw GameError(message);
    }
    return TopRunBegin(static_cast<int>(mItems.size()),
                       [this](int i) { return mItems[static_cast<std::size_t>(i)]->value(); });
}

void HexHeap::GetAndRemoveTopHexItems(std::vector<HexItem*>& out) {
    out.clear();
    const std::size_t begin = static_cast<std::size_t>(GetTopBeginIndex());
    out.insert(out.end(), mItems.begin() + static_cast<std::ptrdiff_t>(begin), mItems.end());
    mItems.resize(begin);
    // The run in flight is in the open; what it leaves behind is nearer the top now.
    for (HexItem* item : out) item->SetAmbient(1.0f);
    UpdateAmbient();
}

std::vector<HexItem*> HexHeap::GetAndRemoveTopHexItems() {
    std::vector<HexItem*> out;
    GetAndRemoveTopHexItems(out);
    return out;
}

void HexHeap::ChangeToFromTexture() {
    if (mItems.empty()) return;
    for (std::size_t i = static_cast<std::size_t>(GetTopBeginIndex()); i < mItems.size(); ++i)
        mItems[i]->ChangeToFromTexture();
}

void HexHeap::ChangeToNormalTexture() {
    if (mItems.empty()) return;
    for (std::size_t i = static_cast<std::size_t>(GetTopBeginIndex()); i < mItems.size(); ++i)
        mItems[i]->ChangeToNormalTexture();
}

void HexHeap::ResetRenderQueue() {
    for (HexItem* item : mItems) item->ResetRenderQueue();
    if (Node* label = m_TextMesh.Get())
        looks::SetLabelRenderQueue(*label, HexItem::kBoardRenderQueue);
}

void HexHeap::ChangeRenderQueue() {
    for (HexItem* item : mItems) item->ChangeRenderQueue();
    // The label stays in its heap's order, so it is drawn over its own tiles only.
    if (Node* label = m_TextMesh.Get())
        looks::SetLabelRenderQueue(*label, HexItem::kSelectorRenderQueue);
}

// ---- Clearing and breaking ---------------------------------------------------------------------

bool HexHeap::DoDismiss() {
    HexLevel& level = *Level();
    ILevelHost& host = level.Host();
    // 1-2.
    if (mItems.empty()) return false;
    const bool expression = host.IsExpressionSkin();
    const int begin = GetTopBeginIndex();
    const int count = GetHexItemCounts() - begin;
    const int value = GetTopValue();
    if (count < kDismissCount) return false;
    // 3-5.
    if (SoundMgr* sound = SoundMgr::Instance)
        sound->PlayHexItemDismissByCount(count, SoundPanAt(GetNode().Position()));
    std::vector<NodeHandle>& nodes = DismissNodes();
    nodes.clear();
    for (std::size_t i = static_cast<std::size_t>(begin); i < mItems.size(); ++i) {
        mItems[i]->GetNode().SetParent(level.DismissParent(), true);
        if (expression) mItems[i]->ChangeToDismissTexture();
        nodes.push_back(mItems[i]->GetNode().Handle());
    }
    PlayDismissAnim(level, value, nodes, false);
    // 6. The score, the cells, the ice and the boards around are credited by the model.
    mItems.resize(static_cast<std::size_t>(begin));
    UpdateAmbient();
    // The count label and the target display follow the shorter heap.
    UpdateTextCount();
    host.UpdateTargetInfo();
    return true;
}

void HexHeap::PlayDismissAnim(HexLevel& level, int value, const std::vector<NodeHandle>& nodes,
                              bool ignoreScoreAnim) {
    if (nodes.empty()) return;
    const bool won = level.Model().Progress().gameWin;
    if (!won)
        if (Node* top = nodes.back().Get()) {
            level.Host().PlayEffect1(top->Position());
            ClearBursts::Of(level.GetNode()).RunCleared(value, top->Position());
        }
    const bool trail = !ignoreScoreAnim && level.HasScoreTarget();
    const Ref<HexLevel> levelRef(&level);
    // Top-down: the top tile goes first, the lowest tile of the run last.
    int k = 0;
    for (std::size_t i = nodes.size(); i-- > 0; ++k) {
        Node* node = nodes[i].Get();
        if (!node) continue;
        const std::uint32_t id =
            DismissPool::Get().Take(DismissState{nodes[i], levelRef, value, trail && i == 0, won});
        Tweens::Scale(*node, 0.0f, 0.15)
            .SetEase(Ease::Linear)
            .SetDelay(0.1 + 0.04 * k)
            .OnComplete([id] {
                const DismissState d = DismissPool::Get()[id];  // a copy: the trail may add states
                Node* n = d.node.Get();
                if (!n) return;
                if (HexLevel* l = d.level.Get()) {
                    // The tile pops into chips of its colour as it vanishes.
                    ClearBursts::Of(l->GetNode()).TilePop(d.value, n->Position(), !d.won);
                    if (d.trail) l->Host().PlayRainbowMoveAnim(d.value, n->Position());
                }
                n->Destroy();
            })
            .OnKill([id] { DismissPool::Get().Put(id); });
    }
}

void HexHeap::NormalBroken(bool ignoreScoreAnim) {
    HexLevel& level = *Level();
    FlyOffTiles(ignoreScoreAnim);
    level.RemoveHexHeap(*this);
}

void HexHeap::FlyOffTiles(bool ignoreScoreAnim) {
    if (mItems.empty()) return;
    HexLevel& level = *Level();
    std::vector<NodeHandle>& nodes = DismissNodes();
    nodes.clear();
    const int value = GetTopValue();
    for (HexItem* item : mItems) {
        item->GetNode().SetParent(level.DismissParent(), true);
        nodes.push_back(item->GetNode().Handle());
    }
    mItems.clear();
    PlayDismissAnim(level, value, nodes, ignoreScoreAnim);
}

// ---- Ice ---------------------------------------------------------------------------------------

void HexHeap::SetFrozen(bool flag) {
    mIsFrozen = flag;
    mFrozenRestCount = flag ? HexFrozen::kLayers : 0;
}

void HexHeap::FrozenReduce(int restCount) {
    if (SoundMgr* sound = SoundMgr::Instance)
        sound->PlayFrozenBroken(SoundPanAt(GetNode().Position()));
    HexFrozen* ice = GetNode().GetComponentInChildren<HexFrozen>(true);
    if (ice) ice->PlayCrackAnim(*Level());
    mFrozenRestCount = restCount;
    if (restCount > 0 && ice) ice->UpdateFrozen(restCount);
}

void HexHeap::BreakIce() {
    mIsFrozen = false;
    mFrozenRestCount = 0;
    UpdateTextCount();
    if (HexFrozen* ice = GetNode().GetComponentInChildren<HexFrozen>(true))
        ice->GetNode().Destroy();
    if (HexLevel* level = Level()) level->Host().UpdateTargetInfo();
}

// ---- Label -------------------------------------------------------------------------------------

void HexHeap::UpdateTextCount() {
    Node* label = m_TextMesh.Get();
    if (!label) return;
    HexLevel* level = Level();
    const bool allowed = level && level->Host().IsHexagonNum() && level->Host().CanShowHexNum();
    const int n = GetHexItemCounts();
    if (mIsFrozen || n == 0 || !allowed) {
        SetLabelVisible(false);
        return;
    }
    label->SetLocalPosition(CalculateLocalPosition(n));
    SetLabelText(std::to_string(GetTopCount()));
    SetLabelVisible(true);
}

bool HexHeap::IsLabelShown() const {
    const Node* label = m_TextMesh.Get();
    return label && label->ActiveSelf();
}

void HexHeap::SetLabelText(const std::string& text) {
    if (mLabelText == text) return;
    mLabelText = text;
    if (Node* label = m_TextMesh.Get()) looks::SetLabelText(*label, mLabelText);
}

void HexHeap::SetLabelVisible(bool visible) {
    if (Node* label = m_TextMesh.Get(); label && label->ActiveSelf() != visible)
        label->SetActive(visible);
}

void HexHeap::OnUpdateTextRotation() {
    if (Node* label = m_TextMesh.Get()) label->SetRotation(kQuadRotation);
}

void HexHeap::PlayTextMoveUpAnim(int newAddCount) {
    Node* label = m_TextMesh.Get();
    if (!label || !label->ActiveInHierarchy()) return;
    Tweens::LocalMoveY(*label, static_cast<float>(newAddCount) * kItemHeight + 0.3f, 0.195)
        .SetEase(Ease::Linear)
        .SetRelative()
        .SetLoops(2, LoopType::Yoyo);
}

// ---- Skins -------------------------------------------------------------------------------------

void HexHeap::UpdateHexSkin() {
    ILevelHost& host = Level()->Host();
    for (HexItem* item : mItems) {
        Node& base = item->GetNode();
        // The present skin goes at the end of the frame; hidden now so the new one is the only
        // visible mesh below the tile.
        if (base.ChildCount() > 0) {
            Node* old = base.GetChild(0);
            old->SetActive(false);
            old->Destroy();
        }
        AttachSkin(host, base, item->value());
        item->RenewMaterial();
        if (Level()->Selector().IndexOf(this) >= 0)
            item->ChangeRenderQueue();
        else
            item->ResetRenderQueue();
    }
    UpdateAmbient();
    UpdateTextCount();
}

float HexHeap::AmbientAt(int depthBelowTop) {
    const int steps = std::clamp((depthBelowTop - 1) / 2, 0, 6);
    return std::max(kAmbientFloor, 1.0f - kAmbientStep * static_cast<float>(steps));
}

void HexHeap::UpdateAmbient() {
    const int n = GetHexItemCounts();
    for (int i = 0; i < n; ++i)
        mItems[static_cast<std::size_t>(i)]->SetAmbient(AmbientAt(n - 1 - i));
    if (Node* shadow = mShadow.Get()) {
        const float size = ShadowSize(n);
        if (shadow->LocalScale().x != size) shadow->SetLocalScale({size, size, 1.0f});
    }
}

}  // namespace hex
