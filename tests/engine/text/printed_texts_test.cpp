// Texts on a printed page or picture: placed by the map the geometry takes (page offset
// added in sketch units, then scaled) and measured again in the output's units, so that
// every piece keeps its place relative to the others and to the shapes around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object_tables.h"
#include "engine/core/services/drawing_metrics.h"
#include "engine/core/sketch_fixture.h"
#include "engine/docio/print_layout.h"
#include "engine/text/captions.h"
#include "engine/text/object_labels.h"
#include "plain_caption.h"
#include "tests/support/object_drawing_double.h"
#include "tests/support/text_port_double.h"

namespace {

TEST(OutputMap, AddsThePageOffsetBeforeScaling) {
    struct Case { double factor; int32_t offset; double value; int16_t out; };
    const Case cases[] = {
        { 3.125, 0, 200, 625 },       // a picture: no offset
        { 3.125, 150, 200, 1094 },    // (200 + 150) x 3.125 = 1093.75
        { 3.125, -180, 200, 63 },     // 62.5 rounds up
        { 2.0, -40, 30, -20 },
        { 1.0, 7, -3, 4 },
        { 6.25, 5000, 1000, 30000 },  // clamped as every output coordinate is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value + c.offset);
        const OutputScale s{ 1, c.factor, c.offset, c.offset };
        EXPECT_EQ(OutputCoordinate(s, c.value, c.offset), c.out);
        const ScreenPoint p = OutputPoint(s, c.value, c.value);
        EXPECT_EQ(p.x, c.out);
        EXPECT_EQ(p.y, c.out);
    }
    const OutputScale s{ 1, 2.0, 10, -5 };
    const ScreenRect r = OutputRect(s, { 30, 40, 90, 60 });
    EXPECT_EQ(r.left, 80);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 110);
}

class PrintedTexts : public SketchTest {
protected:
    void SetUp() override {
        SketchTest::SetUp();
        SetTextObjectDrawer(DrawCaption);
    }
    void TearDown() override {
        SetTextObjectDrawer(nullptr);
        CurrentOutputScale = OutputScale{ 0, 1.0, 0, 0 };
        ResetTextPort();
        SketchTest::TearDown();
    }
    // The runs of text drawn since the last reset: (text, x, y, size).
    struct Run { std::string text; int32_t x, y, size, ascent; };
    static std::vector<Run> Runs(const char* op) {
        std::vector<Run> runs;
        for (const PortCall& c : TextPortCalls()) {
            if (c.op != op) continue;
            const bool run = c.op == "text";
            runs.push_back({ c.text, c.args[0], c.args[1], run ? c.args[4] : c.args[2], run ? c.args[2] : 0 });
        }
        return runs;
    }
};

// A caption of two rows, drawn on the screen and then at twice the size with a page
// offset: the first row's origin goes through the map, and the second row keeps its
// place below the first at twice the screen's distance (the rows measured again in the
// output's sizes, not their screen metrics reused).
TEST_F(PrintedTexts, CaptionsAreMeasuredAndPlacedInTheOutputsUnits) {
    SketchObject* c = MakePlainCaption("ab\ncdef");
    ASSERT_NE(c, nullptr);
    TextStyle style = *CaptionTextStyleOf(c);
    style.field[kStyleSize] = 12;
    SetCaptionStyle(c, &style);
    const DrawFn draw = ObjectClassTable[kClassCaption].draw;
    ResetTextPort();
    draw(nullptr, c);
    const std::vector<Run> screen = Runs("text");
    ASSERT_EQ(screen.size(), 2u);

    CurrentOutputScale = OutputScale{ 1, 2.0, 10, -5 };
    ResetTextPort();
    ObjectClassTable[kClassCaption].drawScaled(nullptr, c, &CurrentOutputScale);
    const std::vector<Run> page = Runs("text");
    ASSERT_EQ(page.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(page[i].text);
        EXPECT_EQ(page[i].size, 2 * screen[i].size);
        EXPECT_EQ(page[i].x - page[0].x, 2 * (screen[i].x - screen[0].x));
        EXPECT_EQ(page[i].y - page[0].y, 2 * (screen[i].y - screen[0].y));
    }
    // The caption's corner, mapped, then the screen's margins: the first baseline lies
    // one ascent (the output's) below them.
    EXPECT_EQ(page[0].x - OutputCoordinate(CurrentOutputScale, c->bounds.left, 10), screen[0].x - c->bounds.left);
    EXPECT_EQ(page[0].y - page[0].ascent - OutputCoordinate(CurrentOutputScale, c->bounds.top, -5),
              screen[0].y - screen[0].ascent - c->bounds.top);
    EXPECT_EQ(page[0].ascent, 2 * screen[0].ascent);

    // Back on the screen the caption is measured for the screen again.
    CurrentOutputScale = OutputScale{ 0, 1.0, 0, 0 };
    ResetTextPort();
    draw(nullptr, c);
    const std::vector<Run> again = Runs("text");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].y, screen[1].y);
    EXPECT_EQ(again[1].size, screen[1].size);
}

// A label with a subscript: both pieces at the map of their screen places.
TEST_F(PrintedTexts, LabelPiecesGoThroughTheMapOneByOne) {
    SketchObject* a = FreePoint();
    ASSERT_EQ(SetObjectLabel(a, "A[12]", false), 0);
    a->bounds = { 97, 197, 104, 204 };
    SetLabelShown(a, true, nullptr, true);
    RemeasureLabel(a);
    PlaceObjectLabel(a);
    ResetTextPort();
    DrawObjectLabel(nullptr, a);
    const std::vector<Run> screen = Runs("line");
    ASSERT_EQ(screen.size(), 2u);

    CurrentOutputScale = OutputScale{ 1, 3.125, 150, -60 };
    ResetTextPort();
    DrawObjectLabel(nullptr, a);
    const std::vector<Run> page = Runs("line");
    ASSERT_EQ(page.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(page[i].text);
        EXPECT_EQ(page[i].x, OutputCoordinate(CurrentOutputScale, screen[i].x, 150));
        EXPECT_EQ(page[i].y, OutputCoordinate(CurrentOutputScale, screen[i].y, -60));
    }
}

}  // namespace
