/*
 * Tints the trail by tile value, falling back to this node when m_tailRenderer resolves to null.
 */
#include "runtime/Rainbow.h"

#include "board/HexItemTypeExt.h"
#include "engine/scene/Node.h"
#include "runtime/RuntimeLooks.h"

namespace hex {

void Rainbow::InitByValue(int value) {
    Node* trail = m_tailRenderer.Get();
    looks::SetTrailColor(trail ? *trail : GetNode(), HexItemTypeExt::GetColor(value));
}

}  // namespace hex
