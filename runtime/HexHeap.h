#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "board/HeapData.h"
#include "board/Vector2Int.h"
#include "engine/scene/Component.h"

namespace hex {

class BoxCollider;
class HexItem;
class HexLevel;
class Node;

// One stack of tiles on screen: on a board cell, or waiting in the selector row. Its tiles are
// child objects from bottom (index 0) to top; the heap object also carries the pick collider,
// the count label above the top tile and, when frozen, the ice object. The level controller
// creates and destroys heaps; what happens to them (a run leaves, a run arrives, a run clears,
// the ice cracks) is decided by the live board model and presented here.
class HexHeap : public Component {
public:
    static constexpr float kItemHeight = 0.1f;                         // height of one tile
    static inline const glm::vec3 sHexItemScale{38.5f, 38.5f, 60.0f};  // scale of a tile's mesh
    static constexpr int kDismissCount = kDismissThreshold;            // top run that clears

    int rowIndex = -1;
    int colIndex = -1;

    // The level this heap belongs to; set by the level when it creates the heap.
    void SetLevel(HexLevel& level);
    HexLevel* Level() const;

    static glm::vec3 CalculateLocalPosition(int index) {
        return {0.0f, static_cast<float>(index) * kItemHeight + kItemHeight * 0.5f, 0.0f};
    }

    // Builds the tiles from colours, bottom first, sizes the pick collider and the label.
    void Init(const std::vector<int>& values);
    // Appends tiles in reverse list order: the list's last tile becomes the lowest new tile.
    void AddHexItems(const std::vector<HexItem*>& items);
    int GetTopValue() const;
    HexItem* GetTopItem() const;
    std::vector<int> GetValues() const;
    void GetValuesNoAlloc(std::vector<int>& list) const;
    // Index of the lowest tile of the top run; on an empty heap "===> maybe error!" and a
    // GameError.
    int GetTopBeginIndex() const;
    int GetTopCount() const { return GetHexItemCounts() - GetTopBeginIndex(); }
    // Removes the top run from the heap and returns it, bottom first (into `out`, cleared).
    void GetAndRemoveTopHexItems(std::vector<HexItem*>& out);
    std::vector<HexItem*> GetAndRemoveTopHexItems();
    int GetHexItemCounts() const { return static_cast<int>(mItems.size()); }
    const std::vector<HexItem*>& Items() const { return mItems; }

    void ChangeToFromTexture();
    void ChangeToNormalTexture();

    // Clears the top run if it holds kDismissCount tiles or more: the tiles fly to the dismiss
    // parent and vanish top-down. The crediting (score, cells, ice, boards) is the model's.
    bool DoDismiss();

    bool isFrozen() const { return mIsFrozen; }
    int frozenRestCount() const { return mFrozenRestCount; }
    void SetFrozen(bool flag);
    // One ice layer cracked; `restCount` layers are left (the model counts).
    void FrozenReduce(int restCount);
    // The last layer broke: the ice object goes and the label shows again.
    void BreakIce();

    // Breaks the whole heap: every tile flies off and vanishes, and the heap leaves the level.
    // Credits nothing. With ignoreScoreAnim no colour trail flies.
    void NormalBroken(bool ignoreScoreAnim);
    void NormalBrokenByHammer() { NormalBroken(true); }
    // The tiles of a heap the rules have taken off the board fly off and vanish (nothing when it
    // has none left); the level destroys the heap object.
    void FlyOffTiles(bool ignoreScoreAnim);

    bool At(int row, int column) const { return rowIndex == row && colIndex == column; }
    bool At(Vector2Int cell) const { return At(cell.x, cell.y); }
    Vector2Int Cell() const { return {rowIndex, colIndex}; }

    // ---- Label ----
    void UpdateTextCount();
    void OnUpdateTextRotation();  // lies flat, readable from the tilted camera
    void PlayTextMoveUpAnim(int newAddCount);
    Node* TextNode() const { return m_TextMesh.Get(); }
    bool IsLabelShown() const;
    const std::string& LabelText() const { return mLabelText; }

    void UpdateHexSkin();
    // Darkens the tiles low in a tall heap, as the heap and its neighbours shade them from the
    // sky: the top tiles keep full light, each two tiles further down lose a little, down to
    // kAmbientFloor. Called whenever the heap's tiles change.
    void UpdateAmbient();
    static float AmbientAt(int depthBelowTop);
    static constexpr float kAmbientStep = 0.03f;
    static constexpr float kAmbientFloor = 0.82f;
    // The contact shadow under the heap ("Shadow" child): offset away from the light, and
    // wider for a taller heap.
    static inline const glm::vec3 kShadowOffset{0.05f, 0.004f, -0.05f};
    static float ShadowSize(int tiles) {
        return 1.42f + 0.014f * static_cast<float>(tiles < 16 ? tiles : 16);
    }
    void ResetRenderQueue();
    void ChangeRenderQueue();

    // The pick collider (selector heaps only are pickable).
    BoxCollider* PickCollider() const;
    void SetPickable(bool pickable);

    // The dismiss animation of tiles already moved off a heap: from the last node down, each
    // shrinks to nothing in 0.15 s after 0.1 + 0.04 k s and is destroyed; the lowest one may
    // start the colour trail to the score target.
    static void PlayDismissAnim(HexLevel& level, int value, const std::vector<NodeHandle>& nodes,
                                bool ignoreScoreAnim);

protected:
    void Start() override;

private:
    HexItem& CreateItem(int value, int index);
    void SetLabelText(const std::string& text);
    void SetLabelVisible(bool visible);

    std::vector<HexItem*> mItems;  // children of this node, bottom first
    bool mIsFrozen = false;
    int mFrozenRestCount = 0;
    NodeHandle m_TextMesh;
    NodeHandle mShadow;
    std::string mLabelText;
    ComponentHandle mLevel;
};

}  // namespace hex
