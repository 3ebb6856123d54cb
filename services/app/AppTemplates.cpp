#include "services/app/AppTemplates.h"

#include <memory>
#include <string>
#include <string_view>

#include "engine/gfx/GfxDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"
#include "services/app/App.h"
#include "services/app/AppSprites.h"
#include "services/app/DontDestroy.h"
#include "services/app/GlobalLoading.h"
#include "services/app/LoadingUI.h"
#include "services/app/SceneMgr.h"
#include "services/components/ToastUtils.h"
#include "services/res/AssetRefMgrString.h"
#include "services/res/ManualCache.h"
#include "services/res/ResCache.h"
#include "services/res/SpriteRes.h"
#include "services/data/SkinCatalogue.h"
#include "engine/assets/TextResources.h"
#include "engine/log/MyLog.h"
#include "services/server/MyHttp.h"

namespace hex::AppTemplates {

namespace {

constexpr const char* kGameTitle = "六角瓦堆";
constexpr int kUiLayer = 5;

constexpr glm::vec4 kNight{0.09f, 0.11f, 0.18f, 1.0f};   // backgrounds
constexpr glm::vec4 kAccent{0.98f, 0.62f, 0.18f, 1.0f};  // the bar, main buttons
constexpr glm::vec4 kTrack{0.26f, 0.30f, 0.42f, 1.0f};   // the bar's track

Image& Background(Node& parent, const glm::vec4& color, bool raycast) {
    Image& image = Ui::CreateImage(parent, "Bg", color);
    image.Rect().Stretch();
    image.SetRaycastTarget(raycast);
    return image;
}

Text& Label(Node& parent, std::string name, std::string_view text, int fontSize, glm::vec2 size,
            glm::vec2 position, const glm::vec4& color = glm::vec4(1.0f)) {
    Text& label = Ui::CreateText(parent, std::move(name), text, fontSize, size);
    label.Rect().SetAnchoredPosition(position);
    label.SetAlignment(TextAnchor::MiddleCenter);
    label.SetColor(color);
    label.SetRaycastTarget(false);
    return label;
}

// ---- The first scene: the start-up screen ----

void BuildFirstScene(Node& root) {
    RectTransform::Of(root);
    root.AddComponent<Canvas>();
    Background(root, kNight, /*raycast=*/false);
    Label(root, "Title", kGameTitle, 84, {640.0f, 120.0f}, {0.0f, 180.0f}, kAccent);

    // A progress bar, not a control: no handle, no press.
    Slider& slider = Ui::CreateSlider(root, "Slider", {520.0f, 28.0f});
    RectTransform::Of(slider.GetNode()).SetAnchoredPosition({0.0f, -160.0f});
    if (Node* handle = slider.GetNode().Find("Handle Slide Area")) handle->SetActive(false);
    if (Node* track = slider.GetNode().Find("Background")) {
        if (Image* image = track->GetComponent<Image>()) {
            image->SetColor(kTrack);
            image->SetRaycastTarget(false);
        }
    }
    if (Node* fill = slider.GetNode().Find("Fill Area/Fill")) {
        if (Image* image = fill->GetComponent<Image>()) image->SetColor(kAccent);
    }
    slider.SetInteractable(false);
    slider.SetGrayWhenDisabled(false);
    slider.SetTransition(Selectable::Transition::None);

    Text& percent = Label(root, "Percent", "0%", 32, {300.0f, 48.0f}, {0.0f, -210.0f});

    LoadingUI* loading = root.AddComponent<LoadingUI>();
    loading->m_slider = &slider;
    loading->m_lb = &percent;
    loading->ar_pfDontDestroy = kDontDestroy;
}

// ---- The persistent root and its services ----

void BuildToast(Node& root, ToastUtils& toast) {
    RectTransform& canvasRect = Ui::CreateRect(root, "ToastCanvas");
    Canvas* canvas = canvasRect.GetNode().AddComponent<Canvas>();
    canvas->SetSortingOrder(kToastSortingOrder);
    Image& panel = Ui::CreateImage(canvasRect.GetNode(), "Toast",
                                   glm::vec4(0.05f, 0.06f, 0.10f, 0.85f), {600.0f, 84.0f});
    panel.SetRaycastTarget(false);
    panel.Rect().SetAnchoredPosition({0.0f, -120.0f});
    CanvasGroup* group = panel.GetNode().AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    Text& text = Label(panel.GetNode(), "Text", "", 32, {580.0f, 80.0f}, {0.0f, 0.0f});

    Ref<Text> label(&text);
    Ref<RectTransform> rect(&panel.Rect());
    Ref<CanvasGroup> fade(group);
    ToastView view;
    view.setText = [label](const std::string& msg) {
        if (Text* t = label.Get()) t->SetText(msg);
    };
    view.getAnchoredPosition = [rect] {
        RectTransform* r = rect.Get();
        return r != nullptr ? r->AnchoredPosition() : glm::vec2(0.0f);
    };
    view.setAnchoredPosition = [rect](glm::vec2 p) {
        if (RectTransform* r = rect.Get()) r->SetAnchoredPosition(p);
    };
    view.getAlpha = [fade] {
        CanvasGroup* g = fade.Get();
        return g != nullptr ? g->Alpha() : 1.0f;
    };
    view.setAlpha = [fade](float a) {
        if (CanvasGroup* g = fade.Get()) g->SetAlpha(a);
    };
    toast.Init(panel.GetNode(), std::move(view));
}

void BuildDontDestroy(Node& root) {
    // Order matters: Awake runs in this order, and the root's own component makes the player
    // data manager that the others read.
    root.AddComponent<DontDestroy>();
    SceneMgr* scenes = root.AddComponent<SceneMgr>();
    scenes->m_SceneMain = kMainScene;
    root.AddComponent<AssetRefMgrString>();
    root.AddComponent<ResCache>();
    root.AddComponent<ManualCache>();
    AppSprites::SetReferences(*root.AddComponent<SpriteRes>());
    root.AddComponent<MyHttp>();
    ToastUtils* toast = root.AddComponent<ToastUtils>();
    BuildToast(root, *toast);
}

// ---- The main scene ----

// A tile of a diamond in two blues: repeated and scrolled it reads as motion. Until the scroll
// starts, the still image shows the pattern at the scroll's own scale.
std::shared_ptr<Material> LoadingPatternMaterial() {
    constexpr int kSize = 128;
    Bitmap tile;
    tile.Resize(kSize, kSize);
    const Rgba8 dark{22, 30, 52, 255};
    const Rgba8 light{34, 46, 78, 255};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int dx = x < kSize / 2 ? x : kSize - 1 - x;
            const int dy = y < kSize / 2 ? y : kSize - 1 - y;
            tile.Set(x, y, dx + dy >= kSize / 2 ? light : dark);
        }
    }
    auto material = std::make_shared<Material>();
    material->name = "GlobalLoading";
    material->mainTexture = std::make_shared<Texture>(std::move(tile), /*smooth=*/true);
    material->unlit = true;
    const glm::ivec2 screen = ScreenSize();
    const float cells = GlobalLoading::kPatternCellsAcross;
    material->mainTextureScale = {cells, screen.x > 0 ? cells * screen.y / screen.x : cells};
    return material;
}

// The skin catalogue as shipped in "cfgs/skins"; a catalogue that does not read leaves both
// lists empty (the skin screen shows no entries, no award is offered) and says why in the log.
void LoadSkinCatalogue(App& app) {
    TextResources* texts = TextResources::Current();
    const std::optional<std::string> text =
        texts != nullptr ? texts->Load(SkinCatalogue::kResource) : std::nullopt;
    SkinCatalogue catalogue;
    std::string error;
    if (!text) {
        MyLog::Error("====> no skin catalogue \"" + std::string(SkinCatalogue::kResource) + "\"");
    } else if (!SkinCatalogue::Parse(*text, catalogue, error)) {
        MyLog::Error("====> " + TextResources::FileName(SkinCatalogue::kResource) + ": " + error);
    }
    app.m_SOBgSkinArr = std::move(catalogue.background);
    app.m_SOHexSkinArr = std::move(catalogue.hexagon);
    if (SpriteRes* sprites = SpriteRes::Instance()) {
        sprites->ar_spBgSkinArr.clear();
        sprites->ar_spHexSkinArr.clear();
        for (const SkinItemConfig& c : app.m_SOBgSkinArr)
            sprites->ar_spBgSkinArr.push_back(c.ar_sprite);
        for (const SkinItemConfig& c : app.m_SOHexSkinArr)
            sprites->ar_spHexSkinArr.push_back(c.ar_sprite);
    }
}

void BuildMainScene(Node& root) {
    App* app = root.AddComponent<App>();
    Scene& scene = root.GetScene();
    LoadSkinCatalogue(*app);
    // The map's bubbles: a gift, a chest or coins over the level before each boss.
    app->m_levelcfg.indexs = {3, 9, 19, 29, 39, 49, 59, 69, 79, 89, 99, 119, 139, 159, 179};
    for (std::size_t i = 0; i < app->m_levelcfg.indexs.size(); ++i) {
        static constexpr const char* kPictures[] = {
            AppSprites::kBubbleGift, AppSprites::kBubbleChest, AppSprites::kBubbleCoins};
        app->m_levelcfg.ar_sprites.emplace_back(kPictures[i % 3]);
    }

    // The board camera looks straight down; the level places and sizes it.
    Node* gameCamera = scene.CreateNode("GameCamera", &root);
    gameCamera->SetLocalPosition({0.0f, 20.0f, 0.0f});
    gameCamera->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    Camera* board = gameCamera->AddComponent<Camera>();
    board->SetMain(true);
    app->mGameCamera = board;

    // The interface draws in its own pass; this camera converts points and sees only the UI
    // layer, where nothing 3D lives.
    Node* uiCamera = scene.CreateNode("UICamera", &root);
    uiCamera->SetLocalPosition({0.0f, 0.0f, -10.0f});
    Camera* ui = uiCamera->AddComponent<Camera>();
    ui->cullingMask = Layers::MaskOf(kUiLayer);
    ui->SetDepth(10);
    app->mUICamera = ui;

    RectTransform& canvasRect = Ui::CreateRect(root, "Canvas");
    Node& canvas = canvasRect.GetNode();
    canvas.AddComponent<Canvas>();
    app->mRTPanelParent = Ui::CreateStretched(canvas, "PanelParent").GetNode().Handle();
    app->mRTDialogParent = Ui::CreateStretched(canvas, "DialogParent").GetNode().Handle();

    // The overlay covers everything while a level loads; it starts hidden and App shows it.
    Node& overlay = Ui::CreateStretched(canvas, "GlobalLoading").GetNode();
    Node& bg = Ui::CreateStretched(overlay, "LoadingBg").GetNode();
    RawImage* pattern = bg.AddComponent<RawImage>();
    pattern->SetRaycastTarget(true);  // nothing behind it takes a press while it shows
    Label(overlay, "Caption", "加载中...", 36, {400.0f, 60.0f}, {0.0f, 0.0f});
    GlobalLoading* loading = overlay.AddComponent<GlobalLoading>();
    loading->m_tLoadingBg = bg.Handle();
    loading->SetMaterial(LoadingPatternMaterial());
    overlay.SetActive(false);
    app->m_GlobalLoading = loading;
}

}  // namespace

void Register() {
    TemplateRegistry::Register(kFirstScene, &BuildFirstScene);
    TemplateRegistry::Register(kDontDestroy, &BuildDontDestroy, DontDestroy::kObjectName);
    TemplateRegistry::Register(kMainScene, &BuildMainScene);
}

void Unregister() {
    TemplateRegistry::Unregister(kFirstScene);
    TemplateRegistry::Unregister(kDontDestroy);
    TemplateRegistry::Unregister(kMainScene);
}

}  // namespace hex::AppTemplates
