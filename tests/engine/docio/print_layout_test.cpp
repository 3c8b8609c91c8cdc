// The print layout: scale, margin and page size from the device, fit to page, the grid
// of pages and its centring, where each page lies, and layouts that give no page.
#include "engine/docio/print_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/geometry.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/coord_systems.h"
#include "engine/core/sketch_fixture.h"
#include "engine/core/services/drawing_metrics.h"
#include "platform/rules/drawing_metrics_table.h"
#include "support/drawing_metrics_double.h"
#include "support/printing_double.h"
#include "support/scoped_preferences.h"

namespace {

class PrintLayout : public SketchTest {
protected:
    void SetUp() override {
        SketchTest::SetUp();
        prefs.SetResolution(96);
        settings = sketch->printSettings;
        // Every layout scales the metrics from these, and the end of printing puts them
        // back: an axis's bounds (its tick numbers) are the screen's in each test.
        SetScreenDrawingMetrics(&screenMetrics, 0, 96, 13, 48);
        SetScreenDrawingMetrics(&screenMetrics);
        InitDrawingMetrics();
    }
    void TearDown() override {
        EndPrinting(nullptr);
        SetScreenDrawingMetrics(nullptr);
        SketchTest::TearDown();
    }
    // A device of the screen's resolution without margin: one sketch unit per pixel.
    void PlainDevice(int16_t width, int16_t height) {
        settings.resolution = 96;
        settings.noMargin = 1;
        settings.pageWidth = width;
        settings.pageHeight = height;
    }

    ScopedPreferences prefs;
    PrintSettings settings{};
    DrawingMetricsRecord screenMetrics{};
};

TEST_F(PrintLayout, EachSketchStartsWithTheDefaultSettings) {
    EXPECT_EQ(settings.scalePercent, 100.0);
    EXPECT_EQ(settings.fitToPage, 0u);
    EXPECT_EQ(settings.noMargin, 0u);
    EXPECT_EQ(settings.uiFlag, 1u);
    EXPECT_EQ(settings.clipLargePlots, 1u);
    EXPECT_EQ(settings.resolution, 0);
    EXPECT_TRUE(ScreenRectIsEmpty(sketch->printExtent));
}

TEST_F(PrintLayout, SixHundredDotsGiveScale625AndAMarginOf24Units) {
    settings.resolution = 600;
    settings.pageWidth = 4800;
    settings.pageHeight = 6600;
    sketch->printExtent = { 0, 0, 100, 100 };
    ComputePrintLayout(sketch, &settings);
    EXPECT_DOUBLE_EQ(PrintState().scale, 6.25);
    EXPECT_EQ(settings.marginUnits, 24);  // 150 device pixels
    EXPECT_EQ(settings.pageWidthUnits, 768);
    EXPECT_EQ(settings.pageHeightUnits, 1056);
    ScreenRect r;
    PrintableSketchRect(sketch, &settings, &r);
    EXPECT_EQ(r.left, -24);
    EXPECT_EQ(r.bottom, 124);
    EXPECT_EQ(CountPrintPages(sketch, &settings), 1);
    // Centred: half of what the page exceeds the printable rectangle by.
    EXPECT_EQ(settings.centreOffsetX, (768 - 148) / 2);
    EXPECT_EQ(settings.centreOffsetY, (1056 - 148) / 2);
}

TEST_F(PrintLayout, FitToPageTakesTheSmallerPercent) {
    PlainDevice(500, 1000);
    settings.fitToPage = 1;
    sketch->printExtent = { 0, 0, 1000, 100 };  // twice the page's width, the height fits
    ComputePrintLayout(sketch, &settings);
    EXPECT_DOUBLE_EQ(settings.scalePercent, 50.0);
    EXPECT_DOUBLE_EQ(PrintState().scale, 0.5);
    EXPECT_EQ(CountPrintPages(sketch, &settings), 1);
}

TEST_F(PrintLayout, PageGridAndCentring) {
    struct Case {
        ScreenRect extent;
        double percent;
        int32_t across, down;
        int16_t offsetX, offsetY, pageWidth;
    };
    const Case cases[] = {
        { { 0, 0, 200, 100 }, 100, 1, 1, 0, 50, 200 },    // exactly one page wide
        { { 0, 0, 201, 100 }, 100, 2, 1, 99, 50, 200 },   // one unit more: two pages
        { { 0, 0, 760, 450 }, 100, 4, 3, 20, 75, 200 },
        { { 0, 0, 100, 100 }, 0.5, 1, 1, 14950, 14950, 30000 },  // 40000 units: clamped
    };
    PlainDevice(200, 200);
    for (const Case& c : cases) {
        sketch->printExtent = c.extent;
        settings.scalePercent = c.percent;
        ComputePrintLayout(sketch, &settings);
        int32_t across = 0, down = 0;
        ComputePageGrid(sketch, &settings, &across, &down);
        EXPECT_EQ(across, c.across) << c.extent.right;
        EXPECT_EQ(down, c.down) << c.extent.right;
        EXPECT_EQ(settings.centreOffsetX, c.offsetX) << c.extent.right;
        EXPECT_EQ(settings.centreOffsetY, c.offsetY) << c.extent.right;
        EXPECT_EQ(settings.pageWidthUnits, c.pageWidth) << c.extent.right;
    }
}

TEST_F(PrintLayout, LayoutsWithoutAPageCountNoneAndKeepNumbersFinite) {
    struct Case {
        const char* what;
        int32_t resolution;
        int16_t pageWidth;
        double percent;
        ScreenRect extent;
    };
    const Case cases[] = {
        { "empty extent", 96, 200, 100, kEmptyScreenRect },
        { "device resolution 0", 0, 200, 100, { 0, 0, 100, 100 } },
        { "page of 0 pixels", 96, 0, 100, { 0, 0, 100, 100 } },
        { "percent 0", 96, 200, 0, { 0, 0, 100, 100 } },
        { "percent NaN", 96, 200, std::nan(""), { 0, 0, 100, 100 } },
    };
    for (const Case& c : cases) {
        PlainDevice(c.pageWidth, 200);
        settings.resolution = c.resolution;
        settings.scalePercent = c.percent;
        settings.fitToPage = 0;
        sketch->printExtent = c.extent;
        ComputePrintLayout(sketch, &settings);
        EXPECT_EQ(CountPrintPages(sketch, &settings), 0) << c.what;
        EXPECT_TRUE(std::isfinite(PrintState().scale)) << c.what;
        EXPECT_GE(settings.pageWidthUnits, 0) << c.what;
        const int32_t backgrounds = PrintCalls().backgrounds;
        settings.pageNumber = 1;
        DrawPrintPage(sketch, nullptr, &settings);
        EXPECT_EQ(PrintCalls().backgrounds, backgrounds) << c.what << ": nothing printed";
    }
    // Fit to page with an empty extent keeps the percent it had.
    PlainDevice(200, 200);
    settings.scalePercent = 80;
    settings.fitToPage = 1;
    sketch->printExtent = kEmptyScreenRect;
    ComputePrintLayout(sketch, &settings);
    EXPECT_EQ(settings.scalePercent, 80);
}

TEST_F(PrintLayout, PagesArePlacedInRowsAndEachSetsThePageOffset) {
    PlainDevice(200, 200);
    sketch->printExtent = { 0, 0, 500, 300 };  // 3 across, 2 down; offsets 50, 50
    BeginPrintPage(sketch, 5, &settings);
    ASSERT_EQ(CountPrintPages(sketch, &settings), 6);
    struct Case { uint32_t page; int16_t left, top; };
    for (const Case& c : { Case{ 1, -50, -50 }, Case{ 3, 350, -50 }, Case{ 5, 150, 150 } }) {
        settings.pageNumber = c.page;
        DrawPrintPage(sketch, nullptr, &settings);
        EXPECT_EQ(PrintCalls().lastPage.left, c.left) << c.page;
        EXPECT_EQ(PrintCalls().lastPage.top, c.top) << c.page;
        EXPECT_EQ(PrintCalls().lastPage.right, c.left + 200) << c.page;
        EXPECT_EQ(PrintState().pageOffsetX, -c.left) << c.page;
        EXPECT_EQ(PrintState().pageOffsetY, -c.top) << c.page;
    }
    const int32_t backgrounds = PrintCalls().backgrounds;
    settings.pageNumber = 7;
    DrawPrintPage(sketch, nullptr, &settings);
    EXPECT_EQ(PrintCalls().backgrounds, backgrounds);  // beyond the grid
    EXPECT_EQ(PrintState().printing, 0);               // the draw pass clears the flag
    EndPrinting(sketch);
    EXPECT_EQ(PrintState().scale, 1.0);
    EXPECT_EQ(PrintState().pageOffsetX, 0);
    EXPECT_EQ(PrintState().pageNumber, 0);
}

// Each page is drawn knowing the whole printed area: a line crossing from one page to
// the next is cut, with its arrowheads, at the area's outer edge, not at the join.
TEST_F(PrintLayout, EachPageKnowsTheWholePrintedArea) {
    PlainDevice(200, 200);
    sketch->printExtent = { 0, 0, 300, 100 };  // 2 across, 1 down; offsets 50, 50
    BeginPrintPage(sketch, 1, &settings);
    ASSERT_EQ(CountPrintPages(sketch, &settings), 2);
    for (uint32_t page : { 1u, 2u }) {
        SCOPED_TRACE(page);
        settings.pageNumber = page;
        DrawPrintPage(sketch, nullptr, &settings);
        const ScreenRect& area = PrintCalls().lastPrintedArea;
        EXPECT_EQ(area.left, -50);
        EXPECT_EQ(area.top, -50);
        EXPECT_EQ(area.right, 350);
        EXPECT_EQ(area.bottom, 150);
    }
    EXPECT_TRUE(ScreenRectIsEmpty(PrintState().printedArea));  // only while a page is drawn

    // On the second page's output at scale 2: from two pages' widths to its left to its
    // own right edge.
    PrintState().printing = 1;
    PrintState().scale = 2;
    PrintState().pageOffsetX = -150;
    PrintState().pageOffsetY = 50;
    PrintState().printedArea = { -50, -50, 350, 150 };
    ScreenRect out;
    ASSERT_TRUE(PrintedAreaOnOutput(&out));
    EXPECT_EQ(out.left, -400);
    EXPECT_EQ(out.top, 0);
    EXPECT_EQ(out.right, 400);
    EXPECT_EQ(out.bottom, 400);
    PrintState().printing = 0;
    EXPECT_FALSE(PrintedAreaOnOutput(&out));
    ResetPrintState();
    EXPECT_TRUE(ScreenRectIsEmpty(PrintState().printedArea));
}

TEST_F(PrintLayout, PreviewUsesTheWholeResolutionQuotientWithoutMargin) {
    settings.resolution = 300;  // 300 / 96 is 3 in whole numbers
    settings.pageWidth = 2400;
    settings.pageHeight = 3000;
    ComputePreviewLayout(&settings);
    EXPECT_DOUBLE_EQ(PrintState().scale, 3.0);
    EXPECT_EQ(settings.pageWidthUnits, 800);
    EXPECT_EQ(settings.marginUnits, 0);
    EXPECT_EQ(PrintState().printing, 1);
    ComputePreviewLayout(nullptr);
    EXPECT_EQ(PrintState().scale, 1.0);
    EXPECT_EQ(PrintState().printing, 0);
}

TEST_F(PrintLayout, ExtentComesFromShownExistingObjects) {
    SketchObject* a = PointAt(10, 20);
    SketchObject* b = PointAt(110, 70);
    SketchObject* hidden = PointAt(500, 500);
    hidden->hidden = 1;
    ASSERT_TRUE(ComputePrintExtent(false));
    ScreenRect expected = a->bounds;
    ScreenRectUnion(b->bounds, &expected);
    EXPECT_EQ(sketch->printExtent.left, expected.left);
    EXPECT_EQ(sketch->printExtent.right, expected.right);
    EXPECT_EQ(sketch->printExtent.bottom, expected.bottom);
    EXPECT_EQ(PrintState().printing, 0);
    ScreenRect without, with;
    EXPECT_TRUE(PrintExtentsMatch(sketch, &without, &with));  // no labels shown
    a->exists = 0;
    b->exists = 0;
    EXPECT_FALSE(ComputePrintExtent(true));
}

TEST_F(PrintLayout, LargeLociCanBeCutToTheWindow) {
    // A locus is large when wider or taller than seven screen resolutions (672 here);
    // its bounds are all that the extents read.
    sketch->windowRect = { 0, 0, 400, 300 };
    SketchObject* point = PointAt(10, 20);
    SketchObject* plot = PointAt(100, 55);
    const int32_t ownClass = plot->objectClass;
    plot->objectClass = kClassLocus;
    struct Case { ScreenRect bounds; bool match; int16_t cutLeft, cutRight; };
    const Case cases[] = {
        { { -2000, 50, 3000, 60 }, false, 0, 400 },      // wide: cut to the window
        { { 100, -900, 110, 900 }, false, 100, 110 },     // tall
        { { -100, 50, 500, 60 }, true, -100, 500 },       // 600 wide: printed whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bounds.left);
        plot->bounds = plot->coreBounds = c.bounds;
        sketch->printExtent = { 1, 2, 3, 4 };
        ScreenRect whole, cut;
        EXPECT_EQ(LargePlotExtentsMatch(sketch, false, &whole, &cut), c.match);
        EXPECT_EQ(sketch->printExtent.left, 1);  // the sketch keeps its own
        EXPECT_EQ(whole.left, std::min<int16_t>(c.bounds.left, point->bounds.left));
        EXPECT_EQ(cut.left, std::min<int16_t>(c.cutLeft, point->bounds.left));
        EXPECT_EQ(cut.right, std::max<int16_t>(c.cutRight, point->bounds.right));
    }
    plot->objectClass = ownClass;
}

// Lines, rays and axes reach the world's edge, 20,000 units off: what they add to the
// printed extent is the box of their defining points, and a grid adds what the window
// shows of it. Otherwise one line prints hundreds of pages.
class StraightExtent : public PrintLayout {
protected:
    void SetUp() override {
        PrintLayout::SetUp();
        sketch->windowRect = { 0, 0, 800, 600 };
        PlainDevice(1000, 1000);
    }
    // The printed extent lies within the rectangle grown by a point's size.
    void ExpectWithin(const ScreenRect& r) {
        const ScreenRect& e = sketch->printExtent;
        EXPECT_GE(e.left, r.left - 8);
        EXPECT_GE(e.top, r.top - 8);
        EXPECT_LE(e.right, r.right + 8);
        EXPECT_LE(e.bottom, r.bottom + 8);
    }
};

TEST_F(StraightExtent, LinesAndRaysCountByTheirDefiningPoints) {
    struct Case { int32_t type; int16_t secondY; };
    for (const Case c : { Case{ kTypeLine, 350 }, Case{ kTypeRay, 350 }, Case{ kTypeSegment, 350 } }) {
        SCOPED_TRACE(c.type);
        SketchObject* a = PointAt(300, 400);
        SketchObject* b = PointAt(500, c.secondY);
        SketchObject* line = Build(c.type, { a, b });
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(ComputePrintExtent(true));
        ExpectWithin({ 300, c.secondY, 500, 400 });
        ComputePrintLayout(sketch, &settings);
        EXPECT_EQ(CountPrintPages(sketch, &settings), 1);
        line->hidden = a->hidden = b->hidden = 1;
    }
}

// Shown without its points, a horizontal or vertical object has a flat box of defining
// points; on paper it is as thick as its pen (an axis as its ticks and numbers), and it
// prints on one page.
TEST_F(StraightExtent, FlatObjectsShownAloneHaveTheirInkAsExtent) {
    struct Case { const char* what; int32_t type; RealPoint a, b; };
    const Case cases[] = {
        { "horizontal segment", kTypeSegment, { 300, 400 }, { 500, 400 } },
        { "vertical segment", kTypeSegment, { 400, 300 }, { 400, 500 } },
        { "horizontal line", kTypeLine, { 300, 400 }, { 500, 400 } },
        { "vertical line", kTypeLine, { 400, 300 }, { 400, 500 } },
        { "horizontal ray", kTypeRay, { 300, 400 }, { 500, 400 } },
        { "vertical ray", kTypeRay, { 400, 500 }, { 400, 300 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SketchObject* a = PointAt(c.a.x, c.a.y);
        SketchObject* b = PointAt(c.b.x, c.b.y);
        SketchObject* flat = Build(c.type, { a, b });
        ASSERT_NE(flat, nullptr);
        a->hidden = b->hidden = 1;
        ASSERT_TRUE(ComputePrintExtent(false));
        const ScreenRect& e = sketch->printExtent;
        const ScreenRect box = { int16_t(std::min(c.a.x, c.b.x)), int16_t(std::min(c.a.y, c.b.y)),
                                 int16_t(std::max(c.a.x, c.b.x)), int16_t(std::max(c.a.y, c.b.y)) };
        // Its whole length, and its pen either side of it.
        EXPECT_LE(e.left, box.left);
        EXPECT_GE(e.right, box.right);
        EXPECT_LE(e.top, box.top);
        EXPECT_GE(e.bottom, box.bottom);
        EXPECT_GE(std::min(e.right - e.left, e.bottom - e.top), 2);
        ExpectWithin(box);
        ComputePrintLayout(sketch, &settings);
        EXPECT_EQ(CountPrintPages(sketch, &settings), 1);
        flat->hidden = 1;
        EXPECT_FALSE(ComputePrintExtent(false));
    }

    // An axis alone: the origin 100 units from either defining point.
    SketchObject* system = CreateCoordSystem(0, 0, 0, kGridSquare);
    ASSERT_NE(system, nullptr);
    int32_t axes = 0;
    for (SketchObject* axis = sketch->firstObject; axis; axis = axis->nextInSketch) {
        if (axis->objectClass != kClassAxis) continue;
        SCOPED_TRACE(++axes);
        for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch) o->hidden = o == axis ? 0 : 1;
        ASSERT_TRUE(ComputePrintExtent(false));
        const ScreenRect& e = sketch->printExtent;
        EXPECT_GT(e.right - e.left, 0);
        EXPECT_GT(e.bottom - e.top, 0);
        ExpectWithin(axis->coreBounds.top == axis->coreBounds.bottom
                         ? ScreenRect{ 300, axis->bounds.top, 500, axis->bounds.bottom }
                         : ScreenRect{ axis->bounds.left, 200, axis->bounds.right, 400 });
        ComputePrintLayout(sketch, &settings);
        EXPECT_EQ(CountPrintPages(sketch, &settings), 1);
    }
    EXPECT_EQ(axes, 2);
}

TEST_F(StraightExtent, AxesCountByTheirDefiningPointsAndAGridByTheWindow) {
    SketchObject* system = CreateCoordSystem(0, 0, 0, kGridSquare);
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->exists, 1);
    ASSERT_TRUE(ComputePrintExtent(true));
    ExpectWithin(sketch->windowRect);
    const ScreenRect withGrid = sketch->printExtent;
    EXPECT_EQ(withGrid.left, 0);
    EXPECT_EQ(withGrid.right, 800);

    // The grid hidden: the axes (defining points 100 units either side of the origin
    // at the window's centre) and the origin and unit points.
    system->hidden = 1;
    ASSERT_TRUE(ComputePrintExtent(true));
    ExpectWithin({ 300, 200, 500, 400 });

    // Only the grid shown, and no window: the axes' defining points still.
    sketch->windowRect = kEmptyScreenRect;
    for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch) o->hidden = o == system ? 0 : 1;
    ASSERT_TRUE(ComputePrintExtent(false));
    ExpectWithin({ 300, 200, 500, 400 });
}

TEST_F(StraightExtent, ALineLeavesLargePlotsToTheBox) {
    SketchObject* line = Build(kTypeLine, { PointAt(300, 400), PointAt(500, 350) });
    ASSERT_NE(line, nullptr);
    ScreenRect whole, cut;
    EXPECT_TRUE(LargePlotExtentsMatch(sketch, true, &whole, &cut));  // nothing large
    SketchObject* plot = PointAt(100, 55);
    plot->objectClass = kClassLocus;
    plot->bounds = plot->coreBounds = { -2000, 50, 3000, 60 };
    EXPECT_FALSE(LargePlotExtentsMatch(sketch, true, &whole, &cut));
    EXPECT_EQ(cut.left, 0);
    EXPECT_EQ(cut.right, 800);
    EXPECT_EQ(whole.left, -2000);
    plot->objectClass = kClassPoint;
}

}  // namespace
