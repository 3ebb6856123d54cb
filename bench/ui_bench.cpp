// One steady-state interface frame of a typical screen (~60 elements: a top bar in a layout
// group, sliced buttons with labels, icons from vector art, a progress bar and a countdown ring,
// toggles, a slider, a grid, a recycling list in a scroll view, a faded dialog and a tutorial
// mask) drawn into a device that draws nothing. Measures the frame loop's interface work
// (layout in late update, the interface pass's layout and triangle building) and reports heap
// allocations per frame in `allocs`, draw calls and triangles. Also the win's confetti shower.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocCounter.h"
#include "engine/gfx/FontBackend.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/RenderPipeline.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HoleMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VectorArt.h"
#include "gameplay/ConfettiShower.h"

namespace hex {
namespace {

class NullDevice : public GfxDevice {
public:
    glm::ivec2 OutputSize() const override { return {720, 1280}; }
    TextureId CreateTexture(const Bitmap&, bool) override { return mNext++; }
    void UpdateTexture(TextureId, const Bitmap&) override {}
    void DestroyTexture(TextureId) override {}
    glm::ivec2 TextureSize(TextureId) const override { return {1, 1}; }
    void Clear(Rgba8) override {}
    void SetClip(const GfxRect*) override {}
    void DrawTriangles(TextureId, std::span<const GfxVertex> v, std::span<const int>,
                       BlendMode) override {
        vertices += v.size();
    }
    bool ReadPixels(Bitmap&) override { return false; }
    void Present() override {}
    std::size_t vertices = 0;

private:
    TextureId mNext = 1;
};

// Fixed advances; lines come out as blank bitmaps of the right size.
class FixedFont : public FontBackend {
public:
    int Ascent(int px) override { return px; }
    int LineHeight(int px) override { return px + px / 4; }
    int MeasureWidth(std::string_view s, int px) override {
        int w = 0;
        for (unsigned char c : s) w += c < 0x80 ? px / 2 : ((c & 0xC0) == 0x80 ? 0 : px);
        return w;
    }
    bool RenderLine(std::string_view s, int px, int outline, Bitmap& out) override {
        out.Resize(MeasureWidth(s, px) + 2 * outline, LineHeight(px) + 2 * outline);
        return true;
    }
};

void BuildScreen(Scene& scene) {
    const Rgba8 white{255, 255, 255, 255}, gold{255, 204, 51, 255};
    Canvas& canvas = Ui::CreateCanvas(scene, "Canvas");
    Node& root = canvas.GetNode();
    auto buttonSprite = VectorArt::RoundedRectSprite(120, 60, 24, {70, 170, 255, 255});
    auto panelSprite = VectorArt::RoundedRectSprite(200, 200, 32, {250, 244, 230, 255});
    auto coin = VectorArt::ToSprite(VectorArt::Coin(), {48, 48});
    auto star = VectorArt::ToSprite(VectorArt::Star(gold), {40, 40});
    auto plus = VectorArt::ToSprite(VectorArt::Plus(white), {40, 40});

    Ui::CreateImage(root, "Background", {0.15f, 0.2f, 0.3f, 1.0f}, {720, 1280});
    // Top bar: coin, count, add button in a row.
    RectTransform& bar = Ui::CreateRect(root, "TopBar", {400, 70}, {0, 580});
    auto* row = bar.GetNode().AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(12);
    row->SetChildAlignment(TextAnchor::MiddleCenter);
    Ui::CreateImage(bar.GetNode(), "Coin", glm::vec4(1.0f), {48, 48}, coin);
    Ui::CreateText(bar.GetNode(), "Count", "12345", 32, {160, 48});
    Ui::CreateButton(bar.GetNode(), "Add", {48, 48}, plus);
    // Title and level label with an outline.
    Text& title = Ui::CreateText(root, "Title", "第12关", 56, {400, 80});
    title.Rect().SetAnchoredPosition({0, 480});
    title.SetAlignment(TextAnchor::MiddleCenter);
    title.SetOutline({0, 0, 0, 1}, 3);
    // Progress bar and ring.
    Image& progress = Ui::CreateImage(root, "Progress", {0.3f, 0.9f, 0.4f, 1.0f}, {500, 24});
    progress.Rect().SetAnchoredPosition({0, 400});
    progress.SetType(Image::Type::Filled);
    progress.SetFillAmount(0.62f);
    Image& ring = Ui::CreateImage(root, "Ring", {1, 0.8f, 0.2f, 1}, {90, 90}, star);
    ring.Rect().SetAnchoredPosition({280, 400});
    ring.SetType(Image::Type::Filled);
    ring.SetFillMethod(Image::FillMethod::Radial360);
    ring.SetFillAmount(0.7f);
    // Three buttons with labels.
    for (int i = 0; i < 3; ++i) {
        Button& b = Ui::CreateButton(root, "Button" + std::to_string(i), {200, 80}, buttonSprite,
                                     glm::vec4(1.0f), "按钮", 30);
        b.Rect().SetAnchoredPosition({-220.0f + 220.0f * i, 300});
    }
    // Toggles in a group and a slider.
    ToggleGroup* group = root.AddComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
        Toggle& t = Ui::CreateToggle(root, "Toggle" + std::to_string(i), {60, 60}, i == 0);
        t.Rect().SetAnchoredPosition({-100.0f + 100.0f * i, 200});
        t.SetGroup(group);
    }
    Slider& slider = Ui::CreateSlider(root, "Slider", {400, 20});
    slider.Rect().SetAnchoredPosition({0, 130});
    slider.SetValue(0.4f);
    // A grid of 8 items with labels.
    RectTransform& grid = Ui::CreateRect(root, "Grid", {660, 220}, {0, -30});
    auto* g = grid.GetNode().AddComponent<GridLayoutGroup>();
    g->SetCellSize({150, 100});
    g->SetSpacing({10, 10});
    for (int i = 0; i < 8; ++i) {
        Image& cell =
            Ui::CreateImage(grid.GetNode(), "Cell", glm::vec4(1.0f), {150, 100}, panelSprite);
        Ui::CreateText(cell.GetNode(), "Label", "皮肤" + std::to_string(i), 24, {140, 40});
    }
    // A recycling list of 200 rows in a scroll view.
    ScrollRect& scroll = Ui::CreateScrollView(root, "List", {600, 360}, true);
    scroll.Rect().SetAnchoredPosition({0, -360});
    auto* list = scroll.GetNode().AddComponent<RecyclingList>();
    list->Setup(
        &scroll, 90,
        [&](Node& content) {
            Image& rowBg = Ui::CreateImage(content, "Row", glm::vec4(1.0f), {600, 90}, panelSprite);
            Ui::CreateText(rowBg.GetNode(), "Name", "玩家", 28, {300, 40});
            Ui::CreateImage(rowBg.GetNode(), "Medal", glm::vec4(1.0f), {40, 40}, star);
            return &rowBg.GetNode();
        },
        [](Node& rowNode, int index) {
            rowNode.Find("Name")->GetComponent<Text>()->SetText("玩家-" + std::to_string(index));
        });
    list->SetCount(200);
    // A faded dialog and a tutorial mask with a hole over the first button.
    Image& dialog = Ui::CreateImage(root, "Dialog", glm::vec4(1.0f), {500, 300}, panelSprite);
    dialog.GetNode().AddComponent<CanvasGroup>()->SetAlpha(0.85f);
    Ui::CreateText(dialog.GetNode(), "Message", "恭喜获得 40 金币.", 36, {440, 120})
        .SetAlignment(TextAnchor::MiddleCenter);
    HoleMask& mask = Ui::CreateHoleMask(root, "Mask");
    mask.SetHole(0, &scene.Find("Canvas/Button0")->GetComponent<Button>()->Rect(),
                 HoleMask::Shape::Circle);
}

int CountElements(const Node& n) {
    int c = n.GetComponent<RectTransform>() ? 1 : 0;
    for (std::size_t i = 0; i < n.ChildCount(); ++i) c += CountElements(*n.GetChild(i));
    return c;
}

void BM_UiLayoutAndDraw(benchmark::State& state) {
    VirtualClock clock(1.0 / 60.0);
    NullDevice device;
    FixedFont font;
    GfxDevice* prevDevice = GfxDevice::SetCurrent(&device);
    FontBackend* prevFont = FontBackend::SetCurrent(&font);
    {
        RenderPipeline pipeline;
        FrameLoop loop(clock);
        loop.SetRenderHook([&] { pipeline.RenderFrame(device); });
        BuildScreen(loop.GetScene());
        for (int i = 0; i < 10; ++i) loop.RunFrame();  // warm-up: rasters, textures, buffers
        UiSystem* ui = UiSystem::Find(loop.GetScene());
        const std::uint64_t before = hexbench::AllocCount();
        for (auto _ : state) loop.RunFrame();
        state.counters["allocs"] =
            benchmark::Counter(static_cast<double>(hexbench::AllocCount() - before),
                               benchmark::Counter::kAvgIterations);
        state.counters["elements"] = CountElements(*loop.GetScene().Find("Canvas"));
        state.counters["draw_calls"] = static_cast<double>(ui ? ui->LastDrawCalls() : 0);
        state.counters["triangles"] = static_cast<double>(ui ? ui->LastTriangles() : 0);
    }
    FontBackend::SetCurrent(prevFont);
    GfxDevice::SetCurrent(prevDevice);
}
BENCHMARK(BM_UiLayoutAndDraw)->Unit(benchmark::kMicrosecond);

// The win's confetti in full flight: three bursts' worth of pieces (156) simulated and drawn each
// frame, thrown again as they fall away; `allocs` per frame, bursts included.
void BM_WinConfetti(benchmark::State& state) {
    VirtualClock clock(1.0 / 60.0);
    NullDevice device;
    FixedFont font;
    GfxDevice* prevDevice = GfxDevice::SetCurrent(&device);
    FontBackend* prevFont = FontBackend::SetCurrent(&font);
    {
        RenderPipeline pipeline;
        FrameLoop loop(clock);
        loop.SetRenderHook([&] { pipeline.RenderFrame(device); });
        Canvas& canvas = Ui::CreateCanvas(loop.GetScene(), "Canvas");
        ConfettiShower& shower = *Ui::CreateStretched(canvas.GetNode(), "Confetti")
                                      .GetNode()
                                      .AddComponent<ConfettiShower>();
        auto refill = [&shower] {
            if (shower.LiveCount() > 100) return;
            shower.Burst({-340.0f, -480.0f}, 36, {0.38f, 1.0f});
            shower.Burst({340.0f, -480.0f}, 36, {-0.38f, 1.0f});
            shower.Burst({0.0f, 660.0f}, 24, {-0.55f, 0.12f});
            shower.Burst({0.0f, 660.0f}, 24, {0.55f, 0.12f});
        };
        for (int i = 0; i < 240; ++i) {  // warm-up: the atlas, buffers at their full size
            refill();
            loop.RunFrame();
        }
        UiSystem* ui = UiSystem::Find(loop.GetScene());
        const std::uint64_t before = hexbench::AllocCount();
        for (auto _ : state) {
            refill();
            loop.RunFrame();
        }
        state.counters["allocs"] =
            benchmark::Counter(static_cast<double>(hexbench::AllocCount() - before),
                               benchmark::Counter::kAvgIterations);
        state.counters["pieces"] = shower.LiveCount();
        state.counters["draw_calls"] = static_cast<double>(ui ? ui->LastDrawCalls() : 0);
    }
    FontBackend::SetCurrent(prevFont);
    GfxDevice::SetCurrent(prevDevice);
}
BENCHMARK(BM_WinConfetti)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hex

BENCHMARK_MAIN();
