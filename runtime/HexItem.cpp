/*
 * Changes how one tile looks: light is written to the tile's cached material, while draw order and
 * face texture go through the looks helpers on its node.
 */
#include "runtime/HexItem.h"

#include <string>

#include "board/HexItemTypeExt.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "runtime/RuntimeLooks.h"

namespace hex {

Material* HexItem::localMaterial() {
    // A tile with no renderer below it leaves the pointer null, so the next call searches again.
    if (!_material)
        if (MeshRenderer* r = GetNode().GetComponentInChildren<MeshRenderer>(true))
            _material = &r->GetMaterial();
    return _material;
}

void HexItem::SetAmbient(float light) {
    Material* m = localMaterial();
    // An unchanged light writes nothing, and alpha keeps its value below.
    if (!m || (m->color.r == light && m->color.g == light && m->color.b == light)) return;
    m->color = glm::vec4(light, light, light, m->color.a);
}

void HexItem::SetRenderQueue(int queue) {
    mRenderQueue = queue;
    looks::SetRenderQueue(GetNode(), queue);
}

void HexItem::ChangeRenderQueue() {
    SetRenderQueue(kSelectorRenderQueue);
}
void HexItem::ResetRenderQueue() {
    SetRenderQueue(kBoardRenderQueue);
}

// The key is rebuilt from the tile's type on each call, so a suffix replaces the former face
// instead of adding to it.
void HexItem::ApplyFace(const char* suffix) {
    mFaceTexture = "Assets/Res/skin_textures/hex_skin_3/";
    mFaceTexture += HexItemTypeExt::GetTextureBaseName(mHexType);
    mFaceTexture += suffix;
    looks::SetMainTexture(GetNode(), mFaceTexture);
}

void HexItem::ChangeToDismissTexture() {
    ApplyFace("_2.jpg");
}
void HexItem::ChangeToFromTexture() {
    ApplyFace("_1.jpg");
}
void HexItem::ChangeToNormalTexture() {
    ApplyFace(".jpg");
}

}  // namespace hex
