#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "board/HexItemTypeExt.h"

namespace hex {

class Material;
class Node;

// The few things the level's objects change on the renderer's components: colours, alpha, render
// order and textures of the first mesh renderer below a node, the text of a 3D label, particle
// effects and trails. Each does nothing when the node carries no such component (logic-only
// templates in tools and tests).
namespace looks {
void SetLabelText(Node& label, std::string_view text);
std::string GetLabelText(Node& label);  // empty without a label
void SetLabelOutline(Node& label, float width);
void SetLabelRenderQueue(Node& label, int queue);
void SetColor(Node& root, const Color& color);
Color GetColor(Node& root);  // white when there is no mesh renderer
void SetAlpha(Node& root, float alpha);
float GetAlpha(Node& root);
void SetRenderQueue(Node& root, int queue);
// The texture of that asset key from the loader's cache, as the main texture.
void SetMainTexture(Node& root, const std::string& key);
void SetMaterial(Node& root, std::shared_ptr<Material> material);  // as the shared material
void PlayParticles(Node& root);                                    // every particle burst below
void SetTrailColor(Node& root, const Color& color);
}  // namespace looks

}  // namespace hex
