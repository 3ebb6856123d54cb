/*
 * Checks text from markup to pixels. The first tests call the layout functions directly, breaking
 * lines against a fake font with fixed glyph widths and splitting rich text into plain text and
 * colour runs. The rest put a Text on a canvas, step frames and look at when it rebuilds, what it
 * displays and which vertices it sends to the fake device. Rebuild counts matter as much as the
 * output, since a label has to notice changes to its string, size, language and output scale
 * without redoing work when nothing relevant changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/locale/Localization.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiFactory.h"
#include "tests/render/ui/UiFakes.h"

namespace hex {
namespace {

using testing::FakeFont;
using testing::UiHarness;

// Lines come back as begin and end offsets into the text, so they are cut out as strings here to
// be compared. A width of 0 turns wrapping off.
std::vector<std::string> Break(std::string_view text, int width, int px = 20) {
    FakeFont font;  // ASCII 10 px, everything else 20 px at size 20
    std::vector<TextLayout::Line> lines;
    TextLayout::BreakLines(text, width, font, px, lines);
    std::vector<std::string> out;
    for (const auto& l : lines) out.emplace_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

TEST(TextLayout, WrapsLatinAtSpacesAndChineseBetweenCharacters) {
    struct Case {
        const char* name;
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    // A line may fill the width exactly: "hello world" is 11 x 10 = 110. In "第12关" at 30, the
    // first character and the 1 would fit, but 12 is kept whole, so it moves down. In "你好，世界" at
    // 40, the comma may not start a line, so it takes 好 down with it. A lone "你，" has nothing to
    // take along, so the comma overhangs. A trailing newline gives an empty last line, while empty
    // text gives no lines at all.
    const Case cases[] = {
        {"latin at spaces", "hello world foo", 110, {"hello world", "foo"}},
        {"spaces dropped at the break", "ab    cd", 30, {"ab", "cd"}},
        {"a long word breaks between letters", "abcdefghij", 45, {"abcd", "efgh", "ij"}},
        {"chinese between characters", "恭喜获得金币", 60, {"恭喜获", "得金币"}},
        {"chinese with latin digits and spaces",
         "恭喜获得 40 金币.",
         100,
         {"恭喜获得", "40 金币."}},
        {"numbers stay together", "第12关", 30, {"第", "12", "关"}},
        {"no line starts with a comma", "你好，世界", 40, {"你", "好，", "世界"}},
        {"no line ends with an opening bracket", "他说「好」", 60, {"他说", "「好」"}},
        {"a lone comma hangs past the edge", "你，", 20, {"你，"}},
        {"explicit breaks", "a\nb\n", 0, {"a", "b", ""}},
        {"no width: one line", "hello world", 0, {"hello world"}},
        {"empty", "", 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Break(c.text, c.width), c.lines);
    }
}

TEST(TextLayout, RichColourRunsCoverThePlainText) {
    std::string plain;
    std::vector<TextLayout::Run> runs;
    // Run offsets are bytes into the plain text, with the tags already removed. Uncoloured
    // stretches get runs too, which makes four: 得, 40, 金 and 币. The optional last two hex digits
    // are alpha, so 80 is 128 / 255.
    TextLayout::ParseRich("得<color=#FF8000>40</color>金<color=#00ff0080>币</color>", true, plain,
                          runs);
    EXPECT_EQ(plain, "得40金币");
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_FALSE(runs[0].hasColor);
    EXPECT_EQ(plain.substr(runs[1].begin, runs[1].end - runs[1].begin), "40");
    EXPECT_TRUE(runs[1].hasColor);
    EXPECT_NEAR(runs[1].color.g, 128 / 255.0f, 1e-4f);
    EXPECT_EQ(plain.substr(runs[3].begin, runs[3].end - runs[3].begin), "币");
    EXPECT_NEAR(runs[3].color.a, 128 / 255.0f, 1e-4f);

    struct Case {
        const char* name;
        const char* text;
        const char* plain;
    };
    const Case cases[] = {
        {"style tags are dropped", "<b>粗</b><i>斜</i><size=40>大</size>", "粗斜大"},
        {"unknown tags stay", "a<x>b", "a<x>b"},
        {"a bad colour stays as text", "<color=#GG0000>x</color>", "<color=#GG0000>x</color>"},
        {"named colours and nesting", "<color=red>r<color=blue>b</color>r</color>", "rbr"},
        {"an unclosed tag", "a<color=#fff", "a<color=#fff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same string and vector go into every call, so ParseRich has to replace what they
        // hold; leftovers from the previous case would fail the checks below.
        TextLayout::ParseRich(c.text, true, plain, runs);
        EXPECT_EQ(plain, c.plain);
        // Runs must start at 0, follow each other without gap or overlap and end at the end of the
        // plain text, or some bytes would be drawn twice or not at all.
        std::size_t covered = 0;
        for (const auto& r : runs) {
            EXPECT_EQ(r.begin, covered);
            covered = r.end;
        }
        EXPECT_EQ(covered, plain.size());
    }
    // With rich text switched off, the tags are ordinary characters.
    TextLayout::ParseRich("<b>x</b>", false, plain, runs);
    EXPECT_EQ(plain, "<b>x</b>");
}

class TextTest : public ::testing::Test {
protected:
    // Has to be declared before the canvas, whose initialiser uses this harness's scene.
    UiHarness ui;
    Canvas& canvas = Ui::CreateCanvas(ui.GetScene(), "Canvas");
};

TEST_F(TextTest, LinesAreRenderedOnceAndRebuiltOnlyOnChange) {
    Text& text = Ui::CreateText(canvas.GetNode(), "Label", "第12关", 20, {200, 50});
    ui.h->StepFrames(3);
    EXPECT_EQ(text.RebuildCount(), 1);
    EXPECT_EQ(text.LineCount(), 1);
    const int rendered = ui.font.renders;
    text.SetText("第12关");                       // the same text: nothing to do
    text.SetAlignment(TextAnchor::MiddleCenter);  // placement only
    ui.h->StepFrames(2);
    EXPECT_EQ(text.RebuildCount(), 1);
    EXPECT_EQ(ui.font.renders, rendered);

    text.SetText("恭喜获得 40 金币.");
    ui.h->StepFrames(1);
    EXPECT_EQ(text.RebuildCount(), 2);
    // The size changes on the rectangle, not through the Text, which must still notice. At 60 wide
    // the lines are "恭喜获" (60), "得 40" (50) and "金币." (50).
    text.Rect().SetSizeDelta({60, 100});  // narrower: wraps into more lines
    ui.h->StepFrames(1);
    EXPECT_EQ(text.RebuildCount(), 3);
    EXPECT_EQ(text.LineCount(), 3);
    EXPECT_EQ(text.LineText(0), "恭喜获");

    // A new output size re-renders at the new pixel size.
    ui.device.SetSize({1440, 2560});
    ui.h->StepFrames(1);
    EXPECT_EQ(text.RebuildCount(), 4);
    EXPECT_EQ(ui.device.textures.size(), 1u);  // the old texture went
}

TEST_F(TextTest, ALabelShowsItsTextInThePlayersLanguage) {
    Text& text = Ui::CreateText(canvas.GetNode(), "Label", "第12关", 20, {400, 50});
    ui.h->StepFrames(1);
    EXPECT_EQ(text.LineText(0), "第12关");
    const int builds = text.RebuildCount();

    Catalogue english;
    // The key is a pattern: "第12关" matches it with {0} = 12, which is then put into "Level {0}".
    // One entry therefore serves level 13 too.
    english.Add("第{0}关", "Level {0}");
    Localization::Use(Language::English, english);
    ui.h->StepFrames(1);
    EXPECT_EQ(text.GetText(), "第12关");  // the game's own text is kept
    EXPECT_EQ(text.DisplayedText(), "Level 12");
    EXPECT_EQ(text.LineText(0), "Level 12");
    EXPECT_EQ(text.RebuildCount(), builds + 1);

    text.SetText("第13关");
    ui.h->StepFrames(1);
    EXPECT_EQ(text.LineText(0), "Level 13");

    // The language is shared state that outlives this test, so ending on Chinese with an empty
    // catalogue also keeps English from leaking into later tests. The checks above are non-fatal,
    // so this line is reached even when one fails.
    Localization::Use(Language::Chinese, Catalogue{});
    ui.h->StepFrames(1);
    EXPECT_EQ(text.LineText(0), "第13关");
}

TEST_F(TextTest, AlignmentRichColoursAndOutlineReachTheVertices) {
    ui.device.rasterize = true;
    Text& text =
        Ui::CreateText(canvas.GetNode(), "Label", "ab<color=#ff0000>cd</color>", 20, {200, 100});
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetColor({0, 0, 1, 1});
    text.SetOutline({0, 0, 0, 1}, 2);
    ui.h->StepFrames(1);
    // Outline quad first, then the blue run, then the red run.
    ASSERT_EQ(ui.device.calls.size(), 1u);
    // Four vertices per quad: 0 to 3 are the outline, 4 to 7 the blue "ab", 8 to 11 the red "cd".
    const auto& v = ui.device.calls[0].vertices;
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].color, (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(v[4].color, (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(v[8].color, (Rgba8{255, 0, 0, 255}));
    // 40 px of text centred on the canvas centre (360, 640), one 25 px line.
    EXPECT_NEAR(v[4].position.x, 340, 1e-3f);
    EXPECT_NEAR(v[4].position.y, 640 - 12.5f, 1e-3f);
    EXPECT_NEAR(v[10].position.x, 380, 1e-3f);  // the red run's right edge
    EXPECT_NEAR(v[0].position.x, 338, 1e-3f);   // the outline reaches 2 px further
    // Ink where the glyph boxes are, in the run's colour.
    EXPECT_EQ(ui.device.At(375, 640), (Rgba8{255, 0, 0, 255}));
    // The "a" covers x 340 to 350, and the blue run ends at 360.
    EXPECT_EQ(ui.device.At(345, 640), (Rgba8{0, 0, 255, 255}));
}

// The fit is tested after wrapping at each size, not by scaling the height: 40 x 100 / 150 would
// stop at 26, one short of the answer.
TEST_F(TextTest, BestFitShrinksUntilTheTextFits) {
    Text& text =
        Ui::CreateText(canvas.GetNode(), "Label", "消除木块周围的色块即可打破木块", 40, {200, 100});
    text.SetBestFit(true, 10);
    ui.h->StepFrames(1);
    // 15 characters: 40 gives 5 per line and 3 lines of 50 (150 > 100); 28 gives 7 per line and
    // 3 lines of 35 (105); 27 gives 7 per line and 3 lines of 33 (99): the largest that fits.
    EXPECT_EQ(text.UsedFontSize(), 27);
    // Size 40 also gives three lines, so only the font size check above proves that the text
    // shrank.
    EXPECT_EQ(text.LineCount(), 3);
}

}  // namespace
}  // namespace hex
