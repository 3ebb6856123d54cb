// The level's templates, built in code. Looks: bevelled prisms wearing the tile skin's art (a lit,
// glossy top and shaded sides, SkinArt), grey cell plates, a soft round contact shadow under
// every heap, white count labels with a dark outline lying flat on the heaps, a calm blue
// background.
//
// Render queues: background 1000, cell plates 1990, obstacles on cells 1992, shadows 1995,
// board tiles, labels and ice 2000, selector tiles and labels 2010, effects 3000. Ice sorts with
// the board tiles, ordered exactly against them: after the heap it encases (which shows through
// it), before the heaps standing in front of it.

#include "runtime/RuntimeTemplates.h"

#include <array>
#include <map>
#include <utility>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "board/GameError.h"
#include "board/HexItemTypeExt.h"
#include "engine/assets/AssetLoader.h"
#include "engine/log/MyLog.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/TextLabel3D.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "runtime/BoardCrack.h"
#include "runtime/GameBgAmbience.h"
#include "runtime/HexBoardComp.h"
#include "runtime/HexFrozen.h"
#include "runtime/HexGround.h"
#include "runtime/HexGroundFlag.h"
#include "runtime/HexHeap.h"
#include "runtime/HexItem.h"
#include "runtime/HexLocker.h"
#include "runtime/LevelPrefabs.h"
#include "runtime/Rainbow.h"
#include "runtime/RuntimeArt.h"
#include "runtime/RuntimeLayers.h"
#include "runtime/RuntimeUiTemplates.h"
#include "runtime/SkinArt.h"

namespace hex {
namespace {

namespace k = RuntimeAssets;

constexpr int kBgQueue = 1000;
constexpr int kPlateQueue = 1990;
constexpr int kObstacleQueue = 1992;
constexpr int kShadowQueue = 1995;
constexpr int kEffectQueue = 3000;

const glm::quat kFlat = glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));

glm::vec4 V(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

std::shared_ptr<Material> MakeMaterial(glm::vec4 color, int queue, bool unlit = false,
                                       std::shared_ptr<Texture> texture = nullptr) {
    auto m = std::make_shared<Material>(color);
    m->renderQueue = queue;
    m->unlit = unlit;
    m->mainTexture = std::move(texture);
    return m;
}

// Shared geometry and materials, made on first use and kept for the run (never freed: their
// textures may sit on a device at exit).
struct Art {
    std::shared_ptr<Mesh> tile;      // the tile prism, baked for the mesh child's transform
    std::shared_ptr<Mesh> skinTile;  // the same prism with the skins' uv layout
    std::shared_ptr<Mesh> plate;     // the cell plate
    std::shared_ptr<Mesh> quad;      // a unit quad in xy facing -z
    std::shared_ptr<Mesh> plank;     // one wooden plank
    std::shared_ptr<Mesh> bomb;
    std::shared_ptr<Mesh> fuse;
    std::shared_ptr<Mesh> trailHead;  // a small tile for the colour trail
    std::shared_ptr<Material> plateMaterial;
    std::shared_ptr<Material> shadowMaterial;
    std::shared_ptr<Material> adapterMaterial;

    static Art& Get() {
        static Art* art = new Art();
        return *art;
    }

private:
    Art() {
        // The tile's visible mesh child is turned -90 degrees about x and scaled by
        // sHexItemScale (the mesh's own axes, z up); baking the inverse into the prism makes the
        // child show the prism exactly, upright and one tile high.
        HexPrismShape shape;
        shape.radius = 0.465f;
        shape.height = 0.1f;
        shape.bevel = 0.024f;
        shape.bevelSteps = 2;
        tile = CreateHexPrismMesh(shape);
        const glm::mat4 child =
            glm::mat4_cast(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0))) *
            glm::scale(glm::mat4(1.0f), HexHeap::sHexItemScale);
        tile->Transform(glm::inverse(child));
        skinTile = SkinArt::WithSideBandUvs(*tile);
        plate = RuntimeArt::CellPlate();
        quad = CreateQuadMesh(glm::vec2(1.0f));
        plank = CreateBoxMesh({0.8f, 0.04f, 0.24f});
        bomb = RuntimeArt::Sphere(0.26f);
        fuse = CreateBoxMesh({0.06f, 0.16f, 0.06f});
        HexPrismShape head;
        head.radius = 0.22f;
        head.height = 0.06f;
        head.bevel = 0.015f;
        trailHead = CreateHexPrismMesh(head);
        trailHead->ClearTopFace();
        plateMaterial =
            MakeMaterial(V(HexGround::mNormalColor), kPlateQueue, false, RuntimeArt::CellTexture());
        shadowMaterial = MakeMaterial({0.02f, 0.03f, 0.08f, 0.58f}, kShadowQueue, true,
                                      RuntimeArt::ContactShadow());
        adapterMaterial = MakeMaterial({1.0f, 1.0f, 1.0f, 0.0f}, kPlateQueue, true);
    }
};

std::string ColourName(int value) {
    if (!IsTileColor(value)) {
        const std::string message = "value:" + std::to_string(value) + " is error!";
        MyLog::Error(message);
        throw GameError(message);
    }
    return std::string(HexItemTypeExt::GetTextureBaseName(value));
}

Node& Child(Node& parent, const char* name) {
    return *parent.GetScene().CreateNode(name, &parent);
}

MeshRenderer& AddMesh(Node& node, std::shared_ptr<const Mesh> mesh,
                      std::shared_ptr<Material> material) {
    return *node.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
}

TextLabel3D& AddLabel(Node& node, float fontSize, glm::vec4 color, int queue) {
    TextLabel3D& label = *node.AddComponent<TextLabel3D>();
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetOutlineWidth(0.14f);
    label.SetOutlineColor({0.08f, 0.09f, 0.14f, 0.92f});
    label.GetMaterial().renderQueue = queue;
    return label;
}

ParticleBurst& AddBurst(Node& node, const ParticleBurst::Settings& settings,
                        BlendMode blend = BlendMode::Alpha) {
    ParticleBurst& burst = *node.AddComponent<ParticleBurst>();
    burst.settings = settings;
    Material& m = burst.GetMaterial();
    m.renderQueue = kEffectQueue;
    m.unlit = true;
    m.blend = blend;
    return burst;
}

// ---- Cells and heaps ---------------------------------------------------------------------------

void BuildGround(Node& root) {
    root.AddComponent<HexGround>();
    AddMesh(Child(root, "Plate"), Art::Get().plate, Art::Get().plateMaterial);
}

void BuildHeap(Node& root) {
    root.AddComponent<HexHeap>();
    root.AddComponent<BoxCollider>();
    // A soft round shadow just above the cell, under the lowest tile; the heap widens it as it
    // grows (HexHeap::UpdateAmbient).
    Node& shadow = Child(root, "Shadow");
    shadow.SetLocalPosition(HexHeap::kShadowOffset);  // the light is above and to the left
    shadow.SetLocalRotation(kFlat);
    shadow.SetLocalScale({HexHeap::ShadowSize(0), HexHeap::ShadowSize(0), 1.0f});
    AddMesh(shadow, Art::Get().quad, Art::Get().shadowMaterial);
    Node& label = Child(root, "Count");
    AddLabel(label, 0.5f, {1.0f, 1.0f, 1.0f, 1.0f}, HexItem::kBoardRenderQueue);
}

void BuildBaseTile(Node& root, int value) {
    root.AddComponent<HexItem>(static_cast<HexItemType>(value));
}

// Tile skins 0 to 8: the prism with the skin's texture for the colour, one shared material per
// skin and colour (a tile makes its own instance when its queue or face changes).
std::shared_ptr<Material> SkinTileMaterial(int skin, int value) {
    using Key = std::pair<int, int>;
    static auto* materials = new std::map<Key, std::shared_ptr<Material>>();
    std::shared_ptr<Material>& slot = (*materials)[{skin, value}];
    if (!slot)
        slot = MakeMaterial(glm::vec4(1.0f), HexItem::kBoardRenderQueue, false,
                            SkinArt::TileTexture(skin, value));
    return slot;
}

void BuildSkinTile(Node& root, int value, int skin) {
    Node& mesh = Child(root, "Mesh");
    mesh.SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    AddMesh(mesh, Art::Get().skinTile, SkinTileMaterial(skin, value));
}

// ---- Obstacles ---------------------------------------------------------------------------------

// An icon lying flat on the cell, `iconZ` towards the far side, and a label below it.
void BuildFlagLike(Node& root, const char* iconName, std::shared_ptr<Texture> icon, float iconSize,
                   float iconZ, NodeHandle& iconOut, NodeHandle& labelOut, glm::vec4 labelColor) {
    Node& iconNode = Child(root, iconName);
    iconNode.SetLocalPosition({0.0f, 0.06f, iconZ});
    iconNode.SetLocalRotation(kFlat);
    iconNode.SetLocalScale({iconSize, iconSize, 1.0f});
    AddMesh(iconNode, Art::Get().quad,
            MakeMaterial(glm::vec4(1.0f), kObstacleQueue, true, std::move(icon)));
    Node& label = Child(root, "Text");
    label.SetLocalPosition({0.0f, 0.08f, -0.2f});
    label.SetLocalRotation(kFlat);
    AddLabel(label, 0.28f, labelColor, kObstacleQueue + 1);
    iconOut = iconNode.Handle();
    labelOut = label.Handle();
}

void BuildFlag(Node& root) {
    HexGroundFlag& flag = *root.AddComponent<HexGroundFlag>();
    // The flag's label stays empty: a large badge in the middle of the cell says it all.
    BuildFlagLike(root, "Icon", RuntimeArt::VideoIcon(), 0.58f, 0.0f, flag.m_tIcon, flag.m_lbText,
                  {1.0f, 1.0f, 1.0f, 1.0f});
    // The first-sight hint: a bubble above the badge, its tail pointing at it, drawn over the
    // board. The bubble and its text may move aside to stay in the view; the tail stays.
    Node& hint = Child(root, "Hint");
    hint.SetLocalPosition({0.0f, 0.12f, HexGroundFlag::kHintOffset});
    hint.SetLocalRotation(kFlat);
    Node& bubble = Child(hint, "Bubble");
    bubble.SetLocalScale({2.0f, 0.75f, 1.0f});
    AddMesh(bubble, Art::Get().quad,
            MakeMaterial(glm::vec4(1.0f), kEffectQueue, true, RuntimeArt::HintBubble()));
    Node& tail = Child(hint, "Tail");
    tail.SetLocalPosition({0.0f, -0.37f, -0.001f});
    tail.SetLocalScale({0.375f, 0.25f, 1.0f});
    AddMesh(tail, Art::Get().quad,
            MakeMaterial(glm::vec4(1.0f), kEffectQueue + 1, true, RuntimeArt::HintTail()));
    Node& text = Child(hint, "Text");
    text.SetLocalPosition({0.0f, 0.01f, -0.002f});
    TextLabel3D& label = AddLabel(text, 0.22f, {0.45f, 0.25f, 0.1f, 1.0f}, kEffectQueue + 1);
    label.SetOutlineWidth(0.0f);
    hint.SetActive(false);
    flag.m_tHint = hint.Handle();
}

void BuildLocker(Node& root) {
    HexLocker& lock = *root.AddComponent<HexLocker>();
    BuildFlagLike(root, "Locker", RuntimeArt::LockIcon(), 0.38f, 0.09f, lock.m_tLocker,
                  lock.m_lbText, {1.0f, 0.93f, 0.6f, 1.0f});
}

// Three wood tones so stacked boards read apart.
std::shared_ptr<Material> WoodMaterial(int tone) {
    static std::array<std::shared_ptr<Material>, 3>* wood = [] {
        auto* m = new std::array<std::shared_ptr<Material>, 3>();
        for (int t = 0; t < 3; ++t)
            (*m)[static_cast<std::size_t>(t)] =
                MakeMaterial(glm::vec4(1.0f), kObstacleQueue, false, RuntimeArt::BoardTexture(t));
        return m;
    }();
    return (*wood)[static_cast<std::size_t>(tone % 3)];
}

// The loose planks of the breaking-board effect, lying across the board they came from.
void AddPlanks(Node& piece) {
    static std::shared_ptr<Material>* plankMaterial = new std::shared_ptr<Material>(
        MakeMaterial(glm::vec4(1.0f), kObstacleQueue, false, RuntimeArt::PlankTexture()));
    for (int p = 0; p < 3; ++p) {
        Node& plank = Child(piece, "Plank");
        plank.SetLocalPosition({0.0f, 0.0f, (static_cast<float>(p) - 1.0f) * 0.25f});
        plank.SetLocalScale({p == 1 ? 1.0f : 0.72f, 1.0f, 1.0f});
        AddMesh(plank, Art::Get().plank, *plankMaterial);
        plank.AddComponent<BoxCollider>()->size = {0.8f, 0.04f, 0.24f};
    }
}

void BuildBoards(Node& root) {
    HexBoardComp& boards = *root.AddComponent<HexBoardComp>();
    for (int i = 0; i < HexBoardComp::kMaxBoards; ++i) {
        Node& piece = Child(root, "Board");
        // Cell-local: the plate's top is at y 0.05; each board lies on the one below, its planks
        // turned a sixth of a turn from theirs, and a little smaller so every edge shows.
        piece.SetLocalPosition(
            {0.0f, 0.05f + RuntimeArt::kBoardThickness * (static_cast<float>(i) + 0.5f), 0.0f});
        piece.SetLocalRotation(
            glm::angleAxis(glm::radians(60.0f * static_cast<float>(i)), glm::vec3(0, 1, 0)));
        AddMesh(piece, RuntimeArt::BoardSlab(i), WoodMaterial(i));
        boards.m_ObjBoardArr.push_back(piece.Handle());
    }
    boards.m_boardThickness = RuntimeArt::kBoardThickness;
    boards.m_firstBoardY = 0.05f + RuntimeArt::kBoardThickness * 0.5f;
    Node& label = Child(root, "Count");
    label.SetLocalRotation(kFlat);
    TextLabel3D& text = AddLabel(label, 0.36f, {1.0f, 0.97f, 0.9f, 1.0f}, kObstacleQueue + 1);
    text.SetOutlineColor({0.28f, 0.15f, 0.06f, 0.95f});
    boards.m_lbText = label.Handle();
}

void BuildBoardCrack(Node& root) {
    root.AddComponent<BoardCrack>();
    AddPlanks(root);
}

void BuildFrozen(Node& root) {
    HexFrozen& frozen = *root.AddComponent<HexFrozen>();
    // State i shows while i + 1 layers are left: whole ice first, more cracks with every loss.
    for (int i = 0; i < HexFrozen::kLayers; ++i) {
        Node& state = Child(root, "Ice");
        state.SetLocalScale(glm::vec3(1.0f + 0.012f * static_cast<float>(i), 1.0f,
                                      1.0f + 0.012f * static_cast<float>(i)));
        MeshRenderer& ice = AddMesh(state, RuntimeArt::IceBlock(),
                                    MakeMaterial(glm::vec4(1.0f), HexItem::kBoardRenderQueue, false,
                                                 RuntimeArt::IceTexture(i + 1)));
        ice.orderExactly = true;
        frozen.m_ObjFrozenArr.push_back(state.Handle());
    }
}

ParticleBurst::Settings Shards(std::vector<glm::vec4> palette, int count, float speed) {
    ParticleBurst::Settings s;
    s.count = count;
    s.lifetimeMin = 0.45f;
    s.lifetimeMax = 0.8f;
    s.speedMin = speed * 0.6f;
    s.speedMax = speed;
    s.spreadDegrees = 70.0f;
    s.gravity = {0.0f, -7.0f, 0.0f};
    s.startSizeMin = 0.07f;
    s.startSizeMax = 0.13f;
    s.endSizeFactor = 0.2f;
    s.shape = ParticleBurst::Shape::Hexagon;
    s.palette = std::move(palette);
    return s;
}

void BuildFrozenCrack(Node& root) {
    AddBurst(
        root,
        Shards({{0.85f, 0.95f, 1.0f, 1.0f}, {0.6f, 0.85f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
               18, 2.6f));
}

// ---- Bomb, effects, trail, background ----------------------------------------------------------

void BuildBoomPack(Node& root) {
    Node& body = Child(root, "Body");
    AddMesh(body, Art::Get().bomb, MakeMaterial({0.2f, 0.22f, 0.3f, 1.0f}, kEffectQueue));
    Node& band = Child(body, "Band");
    band.SetLocalScale({1.04f, 0.3f, 1.04f});
    AddMesh(band, Art::Get().bomb, MakeMaterial({0.9f, 0.25f, 0.2f, 1.0f}, kEffectQueue));
    Node& fuse = Child(root, "Fuse");
    fuse.SetLocalPosition({0.0f, 0.3f, 0.0f});
    AddMesh(fuse, Art::Get().fuse, MakeMaterial({0.85f, 0.75f, 0.55f, 1.0f}, kEffectQueue));
    Node& spark = Child(root, "Spark");
    spark.SetLocalPosition({0.0f, 0.4f, 0.0f});
    ParticleBurst::Settings s =
        Shards({{1.0f, 0.9f, 0.4f, 1.0f}, {1.0f, 0.6f, 0.2f, 1.0f}}, 10, 1.2f);
    s.playOnStart = true;
    s.lifetimeMax = 1.2f;
    AddBurst(spark, s, BlendMode::Additive);
}

void BuildBoomExplode(Node& root) {
    ParticleBurst::Settings s =
        Shards({{1.0f, 0.85f, 0.3f, 1.0f}, {1.0f, 0.5f, 0.15f, 1.0f}, {0.95f, 0.25f, 0.15f, 1.0f}},
               42, 5.0f);
    s.spreadDegrees = 180.0f;
    s.drag = 1.5f;
    s.startSizeMax = 0.2f;
    AddBurst(root, s, BlendMode::Additive);
}

void BuildEffect1(Node& root) {
    ParticleBurst::Settings s =
        Shards({{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.92f, 0.5f, 1.0f}}, 28, 3.2f);
    s.spreadDegrees = 60.0f;
    AddBurst(root, s, BlendMode::Additive);
}

void BuildEffect2(Node& root) {
    ParticleBurst::Settings s =
        Shards({{1.0f, 0.95f, 0.6f, 1.0f}, {0.7f, 1.0f, 0.8f, 1.0f}}, 20, 2.0f);
    s.spreadDegrees = 180.0f;
    s.gravity = {0.0f, -2.0f, 0.0f};
    s.shape = ParticleBurst::Shape::Quad;
    AddBurst(root, s, BlendMode::Additive);
}

void BuildRainbow(Node& root) {
    root.AddComponent<Rainbow>()->m_tailRenderer = root.Handle();
    TrailRenderer& trail = *root.AddComponent<TrailRenderer>();
    trail.time = 0.35f;
    trail.startWidth = 0.3f;
    trail.endWidth = 0.0f;
    trail.startColor = {1.0f, 1.0f, 1.0f, 0.95f};
    trail.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
    trail.GetMaterial().renderQueue = kEffectQueue;
    Node& head = Child(root, "Tile");
    AddMesh(head, Art::Get().trailHead, MakeMaterial(glm::vec4(1.0f), kEffectQueue + 1));
}

void BuildGameBg(Node& root) {
    // The level scales it to 10 x 22 and lays it flat; the skin's material is given to it.
    AddMesh(root, Art::Get().quad,
            MakeMaterial(glm::vec4(1.0f), kBgQueue, true, RuntimeArt::Background(0)));
    root.AddComponent<GameBgAmbience>();
}

std::shared_ptr<Material> BgMaterial(int index) {
    return MakeMaterial(glm::vec4(1.0f), kBgQueue, true, RuntimeArt::Background(index));
}

constexpr std::array<std::string_view, 16> kPrefabKeys{
    k::kHexGround, k::kHexHeap,     k::kFlag,          k::kLocker,      k::kBoard,   k::kBoardCrack,
    k::kFrozen,    k::kFrozenCrack, k::kBoomPack,      k::kBoomExplode, k::kRainbow, k::kEffect1,
    k::kEffect2,   k::kGameBg,      k::kDangerBreathe, k::kBossComing};

}  // namespace

std::string BaseHexPrefabKey(int value) {
    return std::string(k::kHexPrefabFolder) + "base_" + ColourName(value) + ".prefab";
}

std::string HexPrefabKey(int value, int skin) {
    return std::string(k::kHexPrefabFolder) + "hex_" + ColourName(value) + "_" +
           std::to_string(skin) + ".prefab";
}

std::string BgMaterialKey(int index) {
    return std::string(k::kBgMaterialPrefix) + std::to_string(index) +
           std::string(k::kMaterialSuffix);
}

void RegisterRuntimeTemplates() {
    RuntimeLayers::Selectable();
    auto reg = [](std::string_view key, void (*build)(Node&)) {
        TemplateRegistry::Register(std::string(key), build);
    };
    reg(k::kHexGround, BuildGround);
    reg(k::kHexHeap, BuildHeap);
    reg(k::kFlag, BuildFlag);
    reg(k::kLocker, BuildLocker);
    reg(k::kBoard, BuildBoards);
    reg(k::kBoardCrack, BuildBoardCrack);
    reg(k::kFrozen, BuildFrozen);
    reg(k::kFrozenCrack, BuildFrozenCrack);
    reg(k::kBoomPack, BuildBoomPack);
    reg(k::kBoomExplode, BuildBoomExplode);
    reg(k::kRainbow, BuildRainbow);
    reg(k::kEffect1, BuildEffect1);
    reg(k::kEffect2, BuildEffect2);
    reg(k::kGameBg, BuildGameBg);
    RegisterRuntimeUiTemplates();
    for (int v = 1; v <= 8; ++v) {
        TemplateRegistry::Register(BaseHexPrefabKey(v),
                                   [v](Node& root) { BuildBaseTile(root, v); });
        for (int skin = 0; skin < SkinArt::kTileSkinCount; ++skin)
            TemplateRegistry::Register(HexPrefabKey(v, skin),
                                       [v, skin](Node& root) { BuildSkinTile(root, v, skin); });
    }
}

void RegisterRuntimeAssets(AssetLoader& loader) {
    auto templateAsset = [](const std::string& key) {
        const Template* t = TemplateRegistry::Find(key);
        return t ? LoadedAsset::Of(std::make_shared<Template>(*t)) : LoadedAsset();
    };
    for (std::string_view key : kPrefabKeys) loader.Register(std::string(key), templateAsset);
    loader.RegisterPrefix(std::string(k::kHexPrefabFolder), templateAsset);
    loader.RegisterPrefix(std::string(k::kBgMaterialPrefix), [](const std::string& key) {
        // "Assets/Materials/bg_<n>.mat"
        const std::size_t from = k::kBgMaterialPrefix.size();
        const std::size_t dot = key.rfind('.');
        int index = 0;
        try {
            index = std::stoi(
                key.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
        } catch (const std::exception&) {
            return LoadedAsset();
        }
        if (index < 0 || index >= SkinArt::kBackgroundCount) return LoadedAsset();
        return LoadedAsset::Of(BgMaterial(index));
    });
    // The expression skin's faces, "Assets/Res/skin_textures/hex_skin_3/<colour>[_1|_2].jpg".
    loader.RegisterPrefix(SkinArt::kFaceFolder, [](const std::string& key) {
        int value = 0;
        SkinArt::Face face = SkinArt::Face::Rest;
        if (!SkinArt::ParseFaceTextureKey(key, value, face)) return LoadedAsset();
        return LoadedAsset::Of(SkinArt::FaceTexture(value, face));
    });
    // The skin screen's previews, "Assets/Textures/SkinPreview/bg_<n>.png" and "hex_<n>.png".
    loader.RegisterPrefix(SkinArt::kPreviewFolder, [](const std::string& key) {
        bool background = false;
        int index = 0;
        if (!SkinArt::ParsePreviewKey(key, background, index)) return LoadedAsset();
        return LoadedAsset::Of(background ? SkinArt::BackgroundPreview(index)
                                          : SkinArt::TilePreview(index));
    });
}

}  // namespace hex
