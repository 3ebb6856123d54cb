/*
 * Turns clear and win events into particle emissions from three long-lived bursts, each with its
 * own settings and material. Of finds or makes the component, and Build gives it the child nodes;
 * the event methods then look a burst up by handle and emit at a world position with a tint. An
 * event whose burst is gone emits nothing from it. The win shower borrows the sparks and flashes
 * with changed settings, which it must put back before the next clear.
 */
#include "runtime/ClearBursts.h"

#include <algorithm>

#include "board/HexItemType.h"
#include "board/HexItemTypeExt.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleBurst.h"
#include "engine/scene/Scene.h"

namespace hex {
namespace {

constexpr int kEffectQueue = 3000;  // with the level's other effects, over the board

// A value that is no tile colour gives white, so its chips show just the palette's greys.
glm::vec4 TileColour(int value) {
    if (!IsTileColor(value)) return glm::vec4(1.0f);
    const Color c = HexItemTypeExt::GetColor(value);
    return {c.r, c.g, c.b, 1.0f};
}

// The cleared colour lifted towards white, for light that glows in it.
glm::vec4 Light(const glm::vec4& colour, float towardsWhite) {
    // At 0.55, pure red (1, 0, 0) becomes (1, 0.55, 0.55). Alpha is set to 1 whatever came in.
    return glm::vec4(glm::mix(glm::vec3(colour), glm::vec3(1.0f), towardsWhite), 1.0f);
}

ParticleBurst::Settings ChipSettings() {
    ParticleBurst::Settings s;
    s.shape = ParticleBurst::Shape::Chip;
    // Room for 180 tiles at five chips each, or 450 at the win's two.
    s.capacity = 900;
    s.lifetimeMin = 0.45f;
    s.lifetimeMax = 0.8f;
    s.speedMin = 2.2f;
    s.speedMax = 4.0f;
    s.spreadDegrees = 75.0f;
    s.gravity = {0.0f, -10.0f, 0.0f};
    s.drag = 0.6f;
    s.startSizeMin = 0.16f;
    s.startSizeMax = 0.26f;
    s.endSizeFactor = 0.35f;
    s.spinMin = -540.0f;
    s.spinMax = 540.0f;
    s.fadeStart = 0.6f;
    // Shades of the tinting colour: the chips of one tile do not look cut from one sheet.
    s.palette = {
        {1.0f, 1.0f, 1.0f, 1.0f}, {1.12f, 1.12f, 1.12f, 1.0f}, {0.86f, 0.86f, 0.86f, 1.0f}};
    return s;
}

// Slower than the chips and under a quarter of their gravity, so sparks hang where chips drop. The
// capacity covers 50 runs at eight sparks each, and also the 140 of the win shower.
ParticleBurst::Settings SparkSettings() {
    ParticleBurst::Settings s;
    s.shape = ParticleBurst::Shape::Spark;
    s.capacity = 400;
    s.lifetimeMin = 0.35f;
    s.lifetimeMax = 0.65f;
    s.speedMin = 1.0f;
    s.speedMax = 2.4f;
    s.spreadDegrees = 80.0f;
    s.gravity = {0.0f, -2.5f, 0.0f};
    s.drag = 1.5f;
    s.startSizeMin = 0.16f;
    s.startSizeMax = 0.3f;
    s.endSizeFactor = 0.25f;
    s.spinMin = -200.0f;
    s.spinMax = 200.0f;
    s.fadeStart = 0.3f;
    return s;
}

ParticleBurst::Settings FlashSettings() {
    ParticleBurst::Settings s;
    s.shape = ParticleBurst::Shape::Glow;
    s.capacity = 64;
    s.lifetimeMin = 0.28f;
    s.lifetimeMax = 0.32f;
    // No speed and no gravity: the flash stays on its spot and only grows, from 1.1 to about 2
    // (1.1 x 1.8), while it fades.
    s.speedMin = 0.0f;
    s.speedMax = 0.0f;
    s.gravity = glm::vec3(0.0f);
    s.startSizeMin = 1.1f;
    s.startSizeMax = 1.1f;
    s.endSizeFactor = 1.8f;
    s.spinMin = s.spinMax = 0.0f;
    s.startColor = {1.0f, 1.0f, 1.0f, 0.85f};
    return s;
}

}  // namespace

ClearBursts& ClearBursts::Of(Node& level) {
    // The component is looked up on the level itself, so repeated calls share one set of bursts
    // and Build runs once.
    if (ClearBursts* existing = level.GetComponent<ClearBursts>()) return *existing;
    ClearBursts& made = *level.AddComponent<ClearBursts>();
    made.Build();
    return made;
}

void ClearBursts::Build() {
    Node& level = GetNode();
    auto make = [&](NodeHandle& handle, const char* name, const ParticleBurst::Settings& settings,
                    BlendMode blend) {
        Node* node = GetScene().CreateNode(name, &level);
        node->SetLayer(level.Layer());
        ParticleBurst& burst = *node->AddComponent<ParticleBurst>();
        burst.settings = settings;
        // Each burst has its own material setup, as the blend and the sprite differ between them;
        // the sprite follows from the shape in the settings.
        Material& m = burst.GetMaterial();
        m.renderQueue = kEffectQueue;
        m.unlit = true;
        m.blend = blend;
        m.mainTexture = ParticleBurst::SpriteTexture(settings.shape);
        // Reserved to the same capacity the settings carry, here rather than at the first
        // emission.
        burst.Reserve(settings.capacity);
        handle = node->Handle();
    };
    // Chips are solid pieces, so they blend by alpha; sparks and flashes add their light to what
    // is behind them.
    make(mChips, "ClearChips", ChipSettings(), BlendMode::Alpha);
    make(mSparks, "ClearSparks", SparkSettings(), BlendMode::Additive);
    make(mFlashes, "ClearFlashes", FlashSettings(), BlendMode::Additive);
}

namespace {
// The burst on `handle`'s node, kept on the level's layer (which a template may set late).
ParticleBurst* BurstOn(const NodeHandle& handle, const Node& level) {
    Node* n = handle.Get();
    // Also the case before Build has run, when the handles are still unset; callers check for
    // null.
    if (n == nullptr) return nullptr;
    n->SetLayer(level.Layer());
    return n->GetComponent<ParticleBurst>();
}
}  // namespace

ParticleBurst* ClearBursts::Chips() const {
    return BurstOn(mChips, GetNode());
}
ParticleBurst* ClearBursts::Sparks() const {
    return BurstOn(mSparks, GetNode());
}
ParticleBurst* ClearBursts::Flashes() const {
    return BurstOn(mFlashes, GetNode());
}

// The chip's shade is this tint combined with the palette; `plenty` changes only the count, five
// or two.
void ClearBursts::TilePop(int value, const glm::vec3& position, bool plenty) {
    if (ParticleBurst* chips = Chips())
        chips->Emit(position, plenty ? kChipsPerTile : kChipsPerTileAtWin, TileColour(value));
}

void ClearBursts::RunCleared(int value, const glm::vec3& top) {
    const glm::vec4 colour = TileColour(value);
    // The sparks are whiter than the flash (0.55 against 0.35), so the cleared colour shows more
    // in the glow.
    if (ParticleBurst* sparks = Sparks()) sparks->Emit(top, 8, Light(colour, 0.55f));
    if (ParticleBurst* flashes = Flashes()) flashes->Emit(top, 1, Light(colour, 0.35f));
}

void ClearBursts::WinSparkle(const glm::vec3& heapTop) {
    if (ParticleBurst* sparks = Sparks()) sparks->Emit(heapTop, 4, {1.0f, 0.9f, 0.55f, 1.0f});
}

void ClearBursts::WinShower(const glm::vec3& centre) {
    ParticleBurst* sparks = Sparks();
    if (sparks == nullptr) return;
    // Wider and longer than a clear's: thrown all round from above the board, in gold and white.
    ParticleBurst::Settings& s = sparks->settings;
    // The settings belong to the burst that clears use too, so a full copy is kept and restored
    // after the two emissions. Without that, every later run would throw win-sized sparks.
    const ParticleBurst::Settings clear = s;
    s.spreadDegrees = 100.0f;
    s.speedMin = 4.0f;
    s.speedMax = 9.0f;
    s.lifetimeMin = 1.0f;
    s.lifetimeMax = 1.6f;
    s.startSizeMin = 0.3f;
    s.startSizeMax = 0.55f;
    const glm::vec3 above = centre + glm::vec3(0.0f, 0.6f, 0.0f);
    sparks->Emit(above, 90, {1.0f, 0.86f, 0.4f, 1.0f});
    sparks->Emit(above, 50, {1.0f, 1.0f, 1.0f, 1.0f});
    s = clear;
    if (ParticleBurst* flashes = Flashes()) {
        ParticleBurst::Settings& f = flashes->settings;
        const ParticleBurst::Settings small = f;
        // One flash over three times a clear's size and about twice as long, borrowed and restored
        // in the same way.
        f.startSizeMin = f.startSizeMax = 3.5f;
        f.lifetimeMin = f.lifetimeMax = 0.6f;
        flashes->Emit(above, 1, {1.0f, 0.9f, 0.6f, 1.0f});
        f = small;
    }
}

}  // namespace hex
