/*
 * Finds the renderer, label, trail or bursts at or below a node, hidden ones included, and changes
 * how they look. Reads go through DrawMaterial, which leaves a shared material shared; writes go
 * through GetMaterial, which gives the component its own instance, so recolouring one tile leaves
 * the others of its colour alone. SetMaterial goes the other way and puts a shared material back
 * in place.
 */
#include "runtime/RuntimeLooks.h"

#include "engine/assets/AssetLoader.h"
#include "engine/assets/LoadedAsset.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/TextLabel3D.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Node.h"

namespace hex::looks {
namespace {

glm::vec4 V(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// The node's own label wins over one further down; the search below also takes hidden nodes.
TextLabel3D* LabelOf(Node& label) {
    if (TextLabel3D* t = label.GetComponent<TextLabel3D>()) return t;
    return label.GetComponentInChildren<TextLabel3D>(true);
}

// The first mesh renderer at or below `root`, hidden ones included (a label or an icon may be
// set up while hidden).
MeshRenderer* MeshOf(Node& root) {
    return root.GetComponentInChildren<MeshRenderer>(true);
}

}  // namespace

void SetLabelText(Node& label, std::string_view text) {
    if (TextLabel3D* t = LabelOf(label)) t->SetText(text);
}

std::string GetLabelText(Node& label) {
    const TextLabel3D* t = LabelOf(label);
    return t ? t->Text() : std::string();
}

void SetLabelOutline(Node& label, float width) {
    if (TextLabel3D* t = LabelOf(label))
        t->GetMaterial().SetFloat(TextLabel3D::kOutlineWidthProperty, width);
}

// Comparing first avoids asking for an own material when the label already draws in that queue.
void SetLabelRenderQueue(Node& label, int queue) {
    if (TextLabel3D* t = LabelOf(label); t && t->DrawMaterial().renderQueue != queue)
        t->GetMaterial().renderQueue = queue;
}

void SetColor(Node& root, const Color& color) {
    if (MeshRenderer* r = MeshOf(root)) r->GetMaterial().color = V(color);
}

Color GetColor(Node& root) {
    if (MeshRenderer* r = MeshOf(root)) {
        const glm::vec4 c = r->DrawMaterial().color;
        return {c.r, c.g, c.b, c.a};
    }
    return {1, 1, 1, 1};
}

// A mesh renderer anywhere below takes the alpha and any label keeps its own; a label is faded
// only when there is no mesh.
void SetAlpha(Node& root, float alpha) {
    if (MeshRenderer* r = MeshOf(root)) {
        r->GetMaterial().color.a = alpha;
        return;
    }
    if (TextLabel3D* t = LabelOf(root)) t->GetMaterial().color.a = alpha;
}

// Only a mesh renderer is consulted; a node without one reads as fully opaque.
float GetAlpha(Node& root) {
    if (MeshRenderer* r = MeshOf(root)) return r->DrawMaterial().color.a;
    return 1.0f;
}

void SetRenderQueue(Node& root, int queue) {
    MeshRenderer* r = MeshOf(root);
    // A tile keeps sharing its colour's material until its queue differs from it.
    if (r && r->DrawMaterial().renderQueue != queue) r->GetMaterial().renderQueue = queue;
}

void SetMainTexture(Node& root, const std::string& key) {
    MeshRenderer* r = MeshOf(root);
    AssetLoader* loader = AssetLoader::Current();
    if (!r || !loader) return;
    // When the cache yields no texture for the key, the current one stays and no own material is
    // made.
    if (std::shared_ptr<Texture> texture = loader->GetLoaded(key).As<Texture>())
        r->GetMaterial().mainTexture = texture;
}

// A null material is ignored, so the renderer keeps the one it has.
void SetMaterial(Node& root, std::shared_ptr<Material> material) {
    if (MeshRenderer* r = MeshOf(root); r && material) r->SetSharedMaterial(std::move(material));
}

void PlayParticles(Node& root) {
    std::vector<ParticleBurst*> bursts;
    root.GetComponentsInChildren<ParticleBurst>(bursts, true);
    for (ParticleBurst* b : bursts) b->Play();
}

void SetTrailColor(Node& root, const Color& color) {
    if (TrailRenderer* t = root.GetComponentInChildren<TrailRenderer>(true))
        t->GetMaterial().color = V(color);
}

}  // namespace hex::looks
