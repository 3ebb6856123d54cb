#pragma once

#include <string>

#include "board/HexItemType.h"
#include "engine/scene/Component.h"

namespace hex {

class Material;
class MeshRenderer;

// One tile: the component on a tile's base object, which carries the colour. The skin object
// (the visual of the applied tile skin) hangs below the base object; its first child is the
// visible mesh. The tile's heap owns the base object as a child, or the level's dismiss parent
// does while the tile is being cleared or broken.
class HexItem : public Component {
public:
    static constexpr int kBoardRenderQueue = 2000;
    static constexpr int kSelectorRenderQueue = 2010;

    explicit HexItem(HexItemType type = HexItemType::White) : mHexType(type) {}

    HexItemType hexType() const { return mHexType; }
    int value() const { return static_cast<int>(mHexType); }

    // The material instance of the first mesh renderer below the tile, fetched on first use and
    // kept until the skin object is replaced (RenewMaterial).
    Material* localMaterial();
    void RenewMaterial() { _material = nullptr; }

    // The ambient light where the tile stands, 1 in the open: a tile low in a tall heap gets
    // less (its material's colour, which multiplies the skin's texture, is darkened to `light`).
    void SetAmbient(float light);

    void ChangeRenderQueue();  // selector order (drawn over the board)
    void ResetRenderQueue();   // board order
    int RenderQueue() const { return mRenderQueue; }

    // Faces of the expression skin: cleared, leaving a heap, normal.
    void ChangeToDismissTexture();
    void ChangeToFromTexture();
    void ChangeToNormalTexture();
    // The face texture asset key last applied, empty before any.
    const std::string& FaceTexture() const { return mFaceTexture; }

private:
    void SetRenderQueue(int queue);
    void ApplyFace(const char* suffix);

    HexItemType mHexType;
    Material* _material = nullptr;
    int mRenderQueue = kBoardRenderQueue;
    std::string mFaceTexture;
};

}  // namespace hex
