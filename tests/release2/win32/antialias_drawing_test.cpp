// figlate's anti-aliased redraws against figmantle's plain ones, on the same port: the
// later-release forms installed and reset within the run.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/arc_data.h"
#include "engine/core/locus.h"
#include "engine/core/object_tables.h"
#include "engine/core/path_geometry.h"
#include "engine/core/shape_families.h"
#include "engine/core/services/coord_systems.h"
#include "engine/text/captions.h"
#include "engine/core/points.h"
#include "engine/core/services/drawing_metrics.h"
#include "engine/core/services/object_drawing.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/preferences.h"
#include "engine/core/straight_objects.h"
#include "engine/interact/preferences.h"
#include "platform/win32/render/object_style.h"
#include "platform/win32/test_hooks.h"
#include "release2/draw/speed_policy.h"
#include "release2/draw/win32/antialias_layer.h"
#include "release2/draw/win32/antialias_policy.h"
#include "release2/draw/win32/gdiplus_calls.h"
#include "release2/engine/float_samples.h"
#include "tests/platform/win32/render_fixture.h"

using Gdiplus::GpStatus;

namespace {

// Each test runs with GDI+ started and the later drawing forms already installed, drawing on a 200
// by 200 canvas through `port_`. Tests that compare both programs call InstallFiglate or install
// their own forms per case. The destructor puts back the preference, drawing metrics, forms and
// GDI+ call table that the constructor found or captured.
class AntiAliasedRedraw : public RenderTest {
protected:
    // `metrics_` is filled from DrawingMetrics by its member initializer before this body runs, so
    // it keeps the values from before InitDrawingMetrics. `table_` is read only after
    // StartGdiPlus, so it holds the working entries that tests copy back after hooking single
    // calls.
    AntiAliasedRedraw() {
        saved_ = ThePreferences().antiAliasPreference;
        ResetGdiPlusCallTable();
        StartGdiPlus();
        table_ = GdiPlusCallTable();
        LaterReleaseForms forms = {};
        AddDrawingForms(&forms);
        InstallLaterForms(forms);
        EXPECT_TRUE(InitDrawingMetrics());
        port_.backDC = canvas_.dc();
        sketch_->windowRect = { 0, 0, 200, 200 };
        // The speed policy starts fresh each test, so an earlier test's redraw times do not decide
        // whether this one draws anti-aliased.
        ResetSpeedPolicy();
    }
    // Runs roughly in the reverse order of the constructor. The captured table goes back in before
    // GdiPlus is stopped, so no test hook is still installed at that point. The tick count frozen
    // by the speed test is released last.
    ~AntiAliasedRedraw() override {
        DrawingMetrics = metrics_;
        ResetLaterForms();
        GdiPlusCallTable() = table_;
        StopGdiPlus();
        ResetGdiPlusCallTable();
        ThePreferences().antiAliasPreference = saved_;
        ReleaseTickCountForTest();
    }

    // A horizontal segment from x 20 to 180 on row y. The real-valued form and the rounded visible
    // piece are both set, so either drawing path finds the same run; 160 matches 180 - 20.
    SketchObject* Segment(int y, int32_t lineStyle, uint32_t mark = 0) {
        StraightData* d;
        SketchObject* s = MakeObject(kClassStraight, kKindSegment, kBlack, &d);
        d->form = { { 20, double(y) }, { 180, double(y) }, 160, 0, 0 };
        d->visiblePiece[0] = { 20, int16_t(y) };
        d->visiblePiece[1] = { 180, int16_t(y) };
        s->lineStyle = lineStyle;
        s->markFlags = mark;
        return s;
    }
    // One redraw of the whole canvas drawing `draw` between the bracket's two ends.
    template <typename Draw>
    void Redraw(Draw draw) {
        const ScreenRect all = { 0, 0, 200, 200 };
        // With the later forms installed, their redraw bracket is used, and it is what creates and
        // drops `port_.mainGraphics`. With the forms reset, the plain canvas paint bracket is used
        // instead.
        if (auto begin = LaterForms().drawing.beginRedraw) begin(&port_, &all);
        else BeginCanvasPaint(&port_, &all);
        // `draw` runs inside the bracket, so anything it draws through GDI+ uses the graphics
        // object opened by `begin`.
        draw();
        if (auto end = LaterForms().drawing.endRedraw) end(&port_, &all);
        else EndCanvasPaint(&port_, &all);
    }
    // Row y from x = 20, '#' where drawn.
    std::string Row(int y, int length) {
        std::string s;
        // Any colour other than white counts as drawn, anti-aliased edge pixels included; Row(100,
        // 24) covers x 20 to 43.
        for (int x = 20; x < 20 + length; ++x) s += canvas_.At(x, y) == kWhite ? '.' : '#';
        return s;
    }
    // Counts non-white pixels down column x over all 200 rows. A one-pixel line crossing that
    // column gives 1, and the two-stroke highlight gives 2.
    int RowsDrawnAt(int x) {
        int n = 0;
        for (int y = 0; y < 200; ++y) n += canvas_.At(x, y) != kWhite;
        return n;
    }

    // A locus of points over samples {x, y, state}.
    SketchObject* PointLocus(const std::vector<std::vector<int16_t>>& samples, int32_t drawOption) {
        namespace SR = SampleRecord;
        LocusData* d;
        SketchObject* locus = MakeObject(kClassLocus, kKindPointLocus, RGB(0, 128, 0), &d);
        d->sampleCount = int32_t(samples.size());
        d->sampleSize = SR::kLocusPointBytes;
        d->tracedClass = kClassPoint;
        d->ends = 1;
        d->drawOption = drawOption;
        // assign zeroes every byte, so any record field not written below reads as zero.
        records_.assign(samples.size() * SR::kLocusPointBytes, 0);
        for (size_t i = 0; i < samples.size(); ++i) {
            uint8_t* r = records_.data() + i * SR::kLocusPointBytes;
            SetRecordField<int16_t>(r, 0, samples[i][0]);
            SetRecordField<int16_t>(r, 2, samples[i][1]);
            SetRecordField<uint32_t>(r, SR::kLocusState, uint32_t(samples[i][2]));
        }
        d->samples = records_.data();
        return locus;
    }
    // Off resets every later form; on installs the drawing forms only, not the locus forms, so
    // samples keep their rounded positions.
    void InstallFiglate(bool on) {
        if (!on) return ResetLaterForms();
        LaterReleaseForms forms = {};
        AddDrawingForms(&forms);
        InstallLaterForms(forms);
    }

    // Anti-alias preference found at construction, put back by the destructor.
    uint16_t saved_;
    // The call table as it stood after StartGdiPlus; tests copy it back to undo any hooks.
    GdiPlusCalls table_;
    // Backing store for the samples of the most recent PointLocus object.
    std::vector<uint8_t> records_;
    DrawingMetricsRecord metrics_ = DrawingMetrics;
};

// Expected pixels from x 20 on row 100, 24 wide: GDI's dots run 3 on and 3 off, anti-aliased
// dashes 6 on and 4 off, and the selected dashes 12 on and 8 off.
constexpr char kGdiDots[] = "###...###...###...###...";
constexpr char kDashes[] = "######....######....####";
constexpr char kWideDashes[] = "############........####";

// The dash pattern depends on both the program and the preference: figlate with "never" draws
// exactly figmantle's GDI dots. A selected line is two rows where it crosses x 20, solid in
// figmantle and with longer dashes in figlate.
TEST_F(AntiAliasedRedraw, DashedLinesByProgramAndPreference) {
    struct Case { const char* name; bool figlate; uint16_t preference; uint32_t mark; const char* row; int rows; };
    const Case cases[] = {
        { "figmantle", false, kAntiAliasAlways, 0, kGdiDots, 1 },
        { "figlate, never", true, kAntiAliasNever, 0, kGdiDots, 1 },
        { "figlate, always", true, kAntiAliasAlways, 0, kDashes, 1 },
        { "figmantle, selected: solid", false, kAntiAliasAlways, kMarkHighlighted, "########################", 2 },
        { "figlate, selected: wider dashes", true, kAntiAliasAlways, kMarkHighlighted, kWideDashes, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forms are installed or reset for each case because the fixture leaves them installed,
        // and an earlier case may have reset them.
        if (c.figlate) {
            LaterReleaseForms forms = {};
            AddDrawingForms(&forms);
            InstallLaterForms(forms);
        } else {
            ResetLaterForms();
        }
        ThePreferences().antiAliasPreference = c.preference;
        canvas_.Fill(kWhite);
        SketchObject* s = Segment(100, kLineDashed, c.mark);
        Redraw([&] { DrawStraightObject(&port_, s); });
        EXPECT_EQ(Row(100, 24), c.row);
        EXPECT_EQ(RowsDrawnAt(20), c.rows);
        // The redraw bracket's end must release the graphics object it opened, in every case.
        EXPECT_EQ(port_.mainGraphics, nullptr);  // nothing outlives the redraw
    }
}

// Stands in for GDI+'s line call and always fails, so the straight object's fallback to GDI is
// exercised.
GpStatus WINGDIPAPI FailLine(Gdiplus::GpGraphics*, Gdiplus::GpPen*, Gdiplus::REAL, Gdiplus::REAL, Gdiplus::REAL,
                             Gdiplus::REAL) {
    return Gdiplus::GenericError;
}
// Stands in for attaching a graphics object to a DC, reporting out of memory.
GpStatus WINGDIPAPI FailAttach(HDC, Gdiplus::GpGraphics**) { return Gdiplus::OutOfMemory; }

// A shape GDI+ could not draw, a graphics object that could not attach, no GDI+ and a
// picture pass all leave the shape to GDI: it never vanishes.
TEST_F(AntiAliasedRedraw, WhateverFailsTheShapeIsDrawnWithGdi) {
    // Every case starts with "always", so any GDI drawing seen below comes from a failure path and
    // not from the preference.
    ThePreferences().antiAliasPreference = kAntiAliasAlways;
    struct Case { const char* name; void (*breakIt)(); void (*mendIt)(); };
    const Case cases[] = {
        { "the line fails", [] { GdiPlusCallTable().drawLine = FailLine; }, [] {} },
        { "no graphics object", [] { GdiPlusCallTable().createFromHdc = FailAttach; }, [] {} },
        { "no GDI+", [] { StopGdiPlus(); }, [] { StartGdiPlus(); } },
        { "a picture pass", [] { CurrentOutputScale.printing = 1; }, [] { CurrentOutputScale.printing = 0; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas_.Fill(kWhite);
        SketchObject* s = Segment(100, kLineDashed);
        // Each case breaks one thing just before the redraw and mends it right after, so the
        // fixture's canvas and port are the same for every case.
        c.breakIt();
        Redraw([&] { DrawStraightObject(&port_, s); });
        c.mendIt();
        // The first two cases mend nothing, so the table copy is what removes their hooks before
        // the next case.
        GdiPlusCallTable() = table_;
        // The first 12 pixels are GDI's dot pattern, two full dot-and-gap cycles, whichever
        // failure occurred.
        EXPECT_EQ(Row(100, 12), std::string(kGdiDots).substr(0, 12));
    }
}

// Lines are cut to the port's line bounds: a vertical one on the left bound is drawn, one
// a pixel left of it is dropped, and a sloped one passing beside the bounds draws nothing.
TEST_F(AntiAliasedRedraw, LinesAreClippedToTheLineBounds) {
    ThePreferences().antiAliasPreference = kAntiAliasAlways;
    // A 100 by 100 box in the middle of the canvas.
    port_.lineBounds = { 50, 50, 150, 150 };
    struct Case { double x1, y1, x2, y2; bool drawn; };
    // Pairs either touch the bounds or sit just outside them. Row 49 and column 49 are one pixel
    // outside the top and left edges. The diagonal from (0, 60) to (60, 0) keeps x + y = 60, while
    // the nearest bound corner (50, 50) has x + y = 100.
    const Case cases[] = {
        { 50, 0, 50, 199, true }, { 49, 0, 49, 199, false },
        { 0, 100, 199, 100, true }, { 0, 49, 199, 49, false },
        { 0, 0, 199, 199, true }, { 0, 60, 60, 0, false },
    };
    // Taken from the forms the fixture installed; every case expects the call to succeed, even
    // when it draws nothing.
    const auto line = LaterForms().drawing.strokeLine;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        canvas_.Fill(kWhite);
        Redraw([&] { EXPECT_TRUE(line(&port_, c.x1, c.y1, c.x2, c.y2)); });
        const RECT drawn = canvas_.Extent(kWhite);
        EXPECT_EQ(drawn.right > drawn.left, c.drawn);
        if (c.drawn) {
            EXPECT_GE(drawn.left, 49);
            EXPECT_GE(drawn.top, 49);
            // The limits allow one or two pixels of anti-aliased spill past the bounds of 50 and
            // 150.
            EXPECT_LE(drawn.right, 152);
            EXPECT_LE(drawn.bottom, 152);
        }
    }
}

TEST_F(AntiAliasedRedraw, SelectionIsAPairOfParallelStrokes) {
    ThePreferences().antiAliasPreference = kAntiAliasAlways;
    struct Case { int32_t lineStyle; int offset; };
    // A normal line's two strokes sit 2 pixels above and below it, a thick line's 3.
    for (const Case& c : { Case{ kLineNormal, 2 }, Case{ kLineThick, 3 } }) {
        SCOPED_TRACE(c.offset);
        canvas_.Fill(kWhite);
        SketchObject* s = Segment(100, c.lineStyle);
        Redraw([&] { DrawStraightSelection(&port_, s); });
        // The segment itself is not drawn by the selection; only the strokes beside it are.
        EXPECT_EQ(canvas_.At(100, 100), kWhite);
        // As the plain drawing strokes them: the highlight colour, one pixel wide.
        for (const int side : { -1, 1 }) {
            const int y = 100 + side * c.offset;
            EXPECT_EQ(canvas_.At(100, y), kHighlight) << y;
            // The pixel one step further out is white, so each stroke is one pixel wide. For
            // offset 2 this checks rows 98 and 97, then 102 and 103.
            EXPECT_EQ(canvas_.At(100, y + side), kWhite) << y + side;
        }
    }
}

// A highlighted curve is a band in the highlight colour with the background along its
// middle in figlate, two strokes beside the run in figmantle.
TEST_F(AntiAliasedRedraw, CurvesAndTheirHighlight) {
    ThePreferences().antiAliasPreference = kAntiAliasAlways;
    struct Case { bool figlate; bool selected; std::vector<int> highlightRows; };
    // Column 60 of a run on row 50: figmantle's strokes are on rows 49 and 51 beside it, while
    // figlate's band has its highlight edges on rows 48 and 52.
    const Case cases[] = {
        { false, false, {} }, { true, false, {} },
        { false, true, { 49, 51 } }, { true, true, { 48, 52 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.figlate ? "figlate" : "figmantle") + (c.selected ? ", selected" : ""));
        InstallFiglate(c.figlate);
        canvas_.Fill(kWhite);
        SketchObject* locus = PointLocus({ { 20, 50, 1 }, { 100, 50, 2 }, { 180, 50, 2 } }, 0);
        Redraw([&] { c.selected ? DrawLocusSelected(&port_, locus) : DrawLocus(&port_, locus); });
        std::vector<int> rows;
        for (int y = 40; y < 60; ++y)
            if (canvas_.At(60, y) == kHighlight) rows.push_back(y);
        EXPECT_EQ(rows, c.highlightRows);
        // A selected curve leaves the background along its own row in both programs; unselected,
        // the run is in its own green.
        EXPECT_EQ(canvas_.At(60, 50), c.selected ? kWhite : RGB(0, 128, 0));
        LocusDataOf(locus)->samples = nullptr;
    }
}

// The highlighted dots of a point locus drawn as dots: 9 by 9 squares in figlate, 3 by 3
// in figmantle.
TEST_F(AntiAliasedRedraw, SelectedDotsOfAPointLocus) {
    ThePreferences().antiAliasPreference = kAntiAliasAlways;
    for (const bool figlate : { false, true }) {
        SCOPED_TRACE(figlate ? "figlate" : "figmantle");
        InstallFiglate(figlate);
        canvas_.Fill(kWhite);
        SketchObject* locus = PointLocus({ { 100, 100, 1 } }, 1);
        // Bounds of one pixel on each side of the sample at (100, 100).
        locus->bounds = { 99, 99, 101, 101 };
        Redraw([&] {
            // The feedback pen is set to 2, 1 only around the selected draw and then set back to
            // 2, 0.
            SetFeedbackPen(&port_, 2, 1);
            DrawLocusSelected(&port_, locus);
            SetFeedbackPen(&port_, 2, 0);
        });
        const RECT drawn = canvas_.Extent(kWhite);
        EXPECT_EQ(drawn.right - drawn.left, figlate ? 9 : 3);
        EXPECT_EQ(drawn.bottom - drawn.top, figlate ? 9 : 3);
        // In both sizes, the square covers the pixel one step up and left of the sample.
        EXPECT_EQ(canvas_.At(99, 99), kHighlight);
        LocusDataOf(locus)->samples = nullptr;
    }
}

// A locus's open start gets a filled arrowhead in figlate, two strokes in figmantle; its
// end a square in both.
TEST_F(AntiAliasedRedraw, EndMarksOfALocus) {
    ThePreferences().antiAliasPreference = kAntiAliasAlways;
    for (const bool figlate : { false, true }) {
        SCOPED_TRACE(figlate ? "figlate" : "figmantle");
        InstallFiglate(figlate);
        canvas_.Fill(kWhite);
        // Three samples on row 100, from x 40 to 160.
        SketchObject* locus = PointLocus({ { 40, 100, 1 }, { 100, 100, 2 }, { 160, 100, 2 } }, 0);
        LocusData* d = LocusDataOf(locus);
        d->startKind = kLocusEndGoesOn;
        // The locus goes on past its start toward negative x (π radians), so the head is drawn at
        // x 40.
        d->startDirection = 3.14159265358979;
        d->endKind = kLocusEndAtSample;
        Redraw([&] { DrawLocus(&port_, locus); });
        // Inside the head, between a barb's stroke and the notch.
        EXPECT_EQ(canvas_.At(46, 102) != kWhite, figlate);
        // The end square reaches (161, 101) but not (163, 103).
        EXPECT_NE(canvas_.At(161, 101), kWhite);
        EXPECT_EQ(canvas_.At(163, 103), kWhite);
        d->samples = nullptr;
    }
}

// figlate frames a selected caption in its own colour and fills it halfway between the
// highlight and the background; figmantle frames in the contrast colour and fills with
// the highlight.
TEST_F(AntiAliasedRedraw, TextObjectSelectionByProgram) {
    for (const bool figlate : { false, true }) {
        SCOPED_TRACE(figlate ? "figlate" : "figmantle");
        InstallFiglate(figlate);
        canvas_.Fill(kWhite);
        CaptionData* d;
        SketchObject* caption = MakeObject(kClassCaption, 0, RGB(0, 128, 0), &d);
        caption->bounds = { 60, 60, 140, 100 };
        // Called straight through the class table, outside any redraw bracket, so no GDI+ graphics
        // object is open.
        ObjectClassTable[kClassCaption].drawSelected(&port_, caption);
        // x 59 is just outside the caption's left bound of 60, where the frame lies; x 60 is
        // already inside the fill.
        EXPECT_EQ(canvas_.At(59, 80), figlate ? RGB(0, 128, 0) : kBlack);
        EXPECT_EQ(canvas_.At(60, 80), kWhite);
        EXPECT_EQ(canvas_.At(100, 80), figlate ? SelectionFillColor(kHighlight, kWhite) : kHighlight);
        EXPECT_EQ(caption->markFlags, 0u);
    }
    // Halfway per channel, rounded down: red and green give (0 + 255) / 2 = 127, and blue stays
    // 255.
    EXPECT_EQ(SelectionFillColor(RGB(0, 0, 255), RGB(255, 255, 255)), RGB(127, 127, 255));
}

// Ellipse calls seen since the last reset; the real call is still made, so the canvas is drawn as
// usual.
int gEllipses = 0;
// The real call table, copied before hooking so each hook can forward to the original entry.
GdiPlusCalls gReal;
GpStatus WINGDIPAPI CountEllipse(Gdiplus::GpGraphics* g, Gdiplus::GpPen* p, Gdiplus::REAL x, Gdiplus::REAL y,
                                 Gdiplus::REAL w, Gdiplus::REAL h) {
    ++gEllipses;
    return gReal.drawEllipse(g, p, x, y, w, h);
}

std::vector<Gdiplus::PointF> gLinePoints;
// Records every point GDI+ is asked to join, then draws them for real.
GpStatus WINGDIPAPI RecordLines(Gdiplus::GpGraphics* g, Gdiplus::GpPen* p, const Gdiplus::PointF* points, INT count) {
    gLinePoints.insert(gLinePoints.end(), points, points + count);
    return gReal.drawLines(g, p, points, count);
}

// A curve through samples off the pixel grid: figlate's anti-aliased stroke goes through
// them where they are; from rounded samples it goes through the pixels they round to,
// and figmantle draws those with GDI.
TEST_F(AntiAliasedRedraw, CurvesGoThroughSubPixelSamples) {
    ThePreferences().antiAliasPreference = kAntiAliasAlways;
    // Copied before the hook goes in; the hook stays for every case, and the destructor puts back
    // `table_`.
    gReal = GdiPlusCallTable();
    GdiPlusCallTable().drawLines = RecordLines;
    struct Case { const char* name; bool drawing, samples; std::vector<float> xy; };
    const Case cases[] = {
        { "figmantle", false, false, {} },
        { "anti-aliased, rounded samples", true, false, { 20, 51, 101, 51, 181, 51 } },
        { "figlate", true, true, { 20.25f, 50.5f, 100.5f, 50.5f, 180.75f, 50.5f } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaterReleaseForms forms = {};
        if (c.drawing) AddDrawingForms(&forms);
        if (c.samples) AddLocusForms(&forms);
        InstallLaterForms(forms);
        canvas_.Fill(kWhite);
        gLinePoints.clear();
        // Built at the origin, then moved below to off-grid positions that only figlate's locus
        // forms keep.
        SketchObject* locus = PointLocus({ { 0, 0, 1 }, { 0, 0, 2 }, { 0, 0, 2 } }, 0);
        const double xs[] = { 20.25, 100.5, 180.75 };
        for (int i = 0; i < 3; ++i)
            PutLocusRecordPosition(records_.data() + i * SampleRecord::kLocusPointBytes, { xs[i], 50.5 });
        Redraw([&] { DrawLocus(&port_, locus); });
        std::vector<float> xy;
        for (const Gdiplus::PointF& p : gLinePoints) {
            xy.push_back(p.X);
            xy.push_back(p.Y);
        }
        EXPECT_EQ(xy, c.xy);
        // The pixel is on row 51: the rounded run lies on it, and the anti-aliased stroke at 50.5
        // covers it too.
        EXPECT_NE(canvas_.At(60, 51), kWhite);  // drawn, one way or the other
        LocusDataOf(locus)->samples = nullptr;
    }
    ResetLaterForms();
}

struct ArcCall {
    float x, y, width, height, start, sweep;
};
std::vector<ArcCall> gArcs;
GpStatus WINGDIPAPI RecordArc(Gdiplus::GpGraphics* g, Gdiplus::GpPen* p, Gdiplus::REAL x, Gdiplus::REAL y,
                              Gdiplus::REAL w, Gdiplus::REAL h, Gdiplus::REAL start, Gdiplus::REAL sweep) {
    gArcs.push_back({ x, y, w, h, start, sweep });
    return gReal.drawArc(g, p, x, y, w, h, start, sweep);
}

// An arc sample off the pixel grid: figlate's anti-aliased arc takes the centre, radius and
// angles the sample keeps; without figlate's samples it takes the rounded screen fields,
// and figmantle draws with GDI.
TEST_F(AntiAliasedRedraw, ArcSamplesGoThroughTheirFloatGeometry) {
    ThePreferences().antiAliasPreference = kAntiAliasAlways;
    namespace SR = SampleRecord;
    ArcData* a;
    SketchObject* arc = MakeObject(kClassArc, kKindArc, RGB(0, 0, 128), &a);
    // Off the pixel grid. Rounded, the centre becomes (100, 101), the radius 41, and the end
    // points are rounded from the exact angles.
    a->centre = { 100.25, 100.5 };
    a->radius = 40.5;
    a->startAngle = 0.25;
    a->endAngle = 2.0;
    a->orientation = 1;
    a->screenCentreX = 100;
    a->screenCentreY = 101;
    a->screenRadius = 41;
    a->screenStart = { RoundToScreen(100.25 + 40.5 * std::cos(0.25)), RoundToScreen(100.5 + 40.5 * std::sin(0.25)) };
    a->screenEnd = { RoundToScreen(100.25 + 40.5 * std::cos(2.0)), RoundToScreen(100.5 + 40.5 * std::sin(2.0)) };
    // The arc's own box; the records written for the locus sample are what the drawing reads.
    arc->bounds = { 59, 60, 142, 142 };
    LocusData* d;
    SketchObject* locus = MakeObject(kClassLocus, kKindOtherLocus, RGB(0, 0, 128), &d);
    d->sampleCount = 1;
    d->tracedClass = kClassArc;
    d->ends = 1;
    gReal = GdiPlusCallTable();
    GdiPlusCallTable().drawArc = RecordArc;
    struct Case { const char* name; bool drawing, samples; };
    for (const Case& c : { Case{ "figmantle", false, false }, Case{ "anti-aliased, rounded samples", true, false },
                           Case{ "figlate", true, true } }) {
        SCOPED_TRACE(c.name);
        LaterReleaseForms forms = {};
        if (c.drawing) AddDrawingForms(&forms);
        if (c.samples) AddLocusForms(&forms);
        InstallLaterForms(forms);
        // The layout and writer run after the case's forms are installed, so each case's record is
        // written under that case's forms.
        const ShapeFamilyRow& row = ShapeFamilyOps[kFamilyArc];
        uint32_t dataSize = 0, size = 0;
        row.sampleLayout(arc, kSampleForLocus, &dataSize, &size);
        std::vector<uint8_t> records(size, 0);
        const SampleWriteContext context{ 0.0 };
        // sampleWriter returns the function that writes one record; it writes straight into this
        // case's buffer.
        row.sampleWriter(arc, kSampleForLocus, d->familyData)(arc, &context, records.data());
        d->samples = records.data();
        d->sampleSize = size;
        canvas_.Fill(kWhite);
        gArcs.clear();
        Redraw([&] { DrawLocus(&port_, locus); });
        EXPECT_NE(canvas_.Extent(kWhite).right, 0) << "drawn, one way or the other";
        // Cleared before `records` is destroyed at the end of this iteration, so the locus never
        // points at freed memory.
        d->samples = nullptr;
        if (!c.drawing) {
            EXPECT_TRUE(gArcs.empty());
            continue;
        }
        ASSERT_EQ(gArcs.size(), 1u);
        const ArcCall& got = gArcs[0];
        const double degrees = 180 / 3.14159265358979;
        if (c.samples) {
            // From the exact geometry: 100.25 - 40.5 = 59.75 and 100.5 - 40.5 = 60, width 2 × 40.5
            // = 81. The sweep is 2.0 - 0.25 = 1.75 radians, about 100.27 degrees.
            EXPECT_FLOAT_EQ(got.x, 59.75f);
            EXPECT_FLOAT_EQ(got.y, 60.0f);
            EXPECT_FLOAT_EQ(got.width, 81.0f);
            EXPECT_NEAR(got.start, 0.25 * degrees, 1e-3);
            EXPECT_NEAR(got.sweep, 1.75 * degrees, 1e-3);
        } else {
            // From the screen fields: 100 - 41 = 59 and 101 - 41 = 60, width 2 × 41 = 82.
            EXPECT_EQ(got.x, 59.0f);
            EXPECT_EQ(got.y, 60.0f);
            EXPECT_EQ(got.width, 82.0f);
            const double start = std::atan2(double(a->screenStart.y - 101), double(a->screenStart.x - 100));
            EXPECT_NEAR(got.start, start * degrees, 1e-3);
            EXPECT_GT(std::fabs(got.start - 0.25 * degrees), 0.01) << "taken from the rounded points";
        }
    }
    ResetLaterForms();
}

// Circle samples go through GDI+ outlined, in their boxes; filled ones stay with GDI.
TEST_F(AntiAliasedRedraw, CircleSamplesOutlinedThroughGdiPlus) {
    ThePreferences().antiAliasPreference = kAntiAliasAlways;
    namespace SR = SampleRecord;
    LocusData* d;
    SketchObject* locus = MakeObject(kClassLocus, kKindOtherLocus, RGB(0, 0, 128), &d);
    std::vector<uint8_t> records(2 * SR::kCircleBytes, 0);
    // Each record starts with four int16 values giving its circle's box; a 1 is written at byte 8
    // of each record.
    const int16_t boxes[2][4] = { { 10, 10, 50, 50 }, { 100, 100, 140, 140 } };
    for (int i = 0; i < 2; ++i) {
        std::memcpy(records.data() + i * SR::kCircleBytes, boxes[i], sizeof boxes[i]);
        SetRecordField<uint32_t>(records.data() + i * SR::kCircleBytes, 8, 1u);
    }
    d->samples = records.data();
    d->sampleCount = 2;
    d->sampleSize = SR::kCircleBytes;
    d->tracedClass = kClassCircle;
    d->ends = 1;
    gReal = GdiPlusCallTable();
    GdiPlusCallTable().drawEllipse = CountEllipse;
    for (const bool figlate : { false, true }) {
        SCOPED_TRACE(figlate ? "figlate" : "figmantle");
        InstallFiglate(figlate);
        canvas_.Fill(kWhite);
        gEllipses = 0;
        Redraw([&] { DrawLocus(&port_, locus); });
        // figlate outlines both circles through GDI+; figmantle makes no GDI+ ellipse call at all.
        EXPECT_EQ(gEllipses, figlate ? 2 : 0);
        const RECT drawn = canvas_.Extent(kWhite);
        EXPECT_EQ(drawn.left, 10);
        EXPECT_EQ(drawn.top, 10);
        // The box edge is 140; the limit allows anti-aliased spill of up to 2 pixels.
        EXPECT_LE(drawn.right, 142);
        EXPECT_EQ(canvas_.At(30, 30), kWhite);  // outlines only
    }
    d->samples = nullptr;
}

TEST_F(AntiAliasedRedraw, HighlightSquaresAreNineByNine) {
    ThePreferences().antiAliasPreference = kAntiAliasAlways;
    Redraw([&] {
        const auto square = LaterForms().drawing.fillSquare;
        ASSERT_NE(square, nullptr);
        // An ASSERT failing here leaves only the lambda, so Redraw still closes the bracket.
        EXPECT_TRUE(square(&port_, 50, 50, 9, RGB(255, 0, 0)));
    });
    const RECT drawn = canvas_.Extent(kWhite);
    EXPECT_EQ(drawn.right - drawn.left, 9);
    EXPECT_EQ(drawn.bottom - drawn.top, 9);
    EXPECT_EQ(canvas_.At(50, 50), RGB(255, 0, 0));
}

TEST_F(AntiAliasedRedraw, TheTracesLayerGetsItsOwnGraphicsForTheRedrawOnly) {
    ThePreferences().antiAliasPreference = kAntiAliasAlways;
    // A second DC standing in for the traces layer; it lives only for this test, so the port's
    // pointer to it is cleared at the end.
    DibCanvas traces(200, 200);
    port_.tracesDC = traces.dc();
    Redraw([&] {
        ASSERT_NE(port_.mainGraphics, nullptr);
        EXPECT_EQ(GetContextGraphics(&port_), port_.mainGraphics);
        // Drawing into the traces DC asks for a graphics object of its own. The repeated call
        // below returns the same object, so it is kept for the rest of the redraw.
        port_.dc = port_.tracesDC;
        DcGraphics* second = GetContextGraphics(&port_);
        EXPECT_NE(second, nullptr);
        EXPECT_NE(second, port_.mainGraphics);
        EXPECT_EQ(GetContextGraphics(&port_), second);
        // The main DC is put back before the bracket ends.
        port_.dc = port_.backDC;
    });
    EXPECT_EQ(port_.mainGraphics, nullptr);
    EXPECT_EQ(port_.secondaryGraphics, nullptr);
    port_.tracesDC = nullptr;
}

// "When Speed Permits" on the platform's tick count: a slow first redraw turns drawing
// plain, 10 and then 16 fast large plain redraws bring it back; small ones do not count.
TEST_F(AntiAliasedRedraw, WhenSpeedPermitsFollowsTheRedrawTimes) {
    ThePreferences().antiAliasPreference = kAntiAliasWhenSpeedPermits;
    // Time stands still except when the lambda advances it, so each redraw takes exactly `ms`.
    FreezeTickCountForTest(1000);
    std::string drawn;
    // 'a' when the redraw opened a GDI+ graphics object, 'p' when it drew plain. end is always
    // called because the fixture installed the forms.
    auto redraw = [&](uint32_t ms, const ScreenRect& area) {
        if (auto begin = LaterForms().drawing.beginRedraw) begin(&port_, &area);
        drawn += port_.mainGraphics ? 'a' : 'p';
        AdvanceTickCountForTest(ms);
        LaterForms().drawing.endRedraw(&port_, &area);
    };
    const ScreenRect large = { 0, 0, 200, 200 }, small = { 0, 0, 100, 100 };
    // The 100 ms first redraw is slow, so drawing turns plain. The 30 small redraws that follow
    // are left out of the count.
    redraw(100, large);
    for (int i = 0; i < 30; ++i) redraw(5, small);
    // These 25 at 49 ms and the next 5 ms one make the 26 fast large plain redraws; only the last
    // one draws anti-aliased. That is 1 + 30 + 26 = 57 redraws, then 1.
    for (int i = 0; i < 25; ++i) redraw(49, large);
    redraw(5, large);
    redraw(5, large);
    EXPECT_EQ(drawn, "a" + std::string(56, 'p') + "a");

    // The preference changed: the next redraw tries again, and GDI+ must be there for it.
    ResetSpeedPolicy();
    // Forced off as though the slow-redraw path had switched it off; asking with "always" puts it
    // on probation.
    TheSpeedPolicy().state = kSpeedOff;
    EXPECT_TRUE(RedrawAllAntiAliased(kAntiAliasAlways));
    EXPECT_EQ(TheSpeedPolicy().state, kSpeedOnProbation);
    // Without GDI+, "when speed permits" and "always" both return false, while "never" still
    // returns true.
    StopGdiPlus();
    EXPECT_FALSE(RedrawAllAntiAliased(kAntiAliasWhenSpeedPermits));
    EXPECT_FALSE(RedrawAllAntiAliased(kAntiAliasAlways));
    EXPECT_TRUE(RedrawAllAntiAliased(kAntiAliasNever));
}

// The dot centres GDI+ was asked to fill, for the polar grid's dots.
std::vector<std::pair<float, float>> gFilledDots;
// The real fill call, taken from `table_` by the test before any hook is installed.
decltype(&Gdiplus::DllExports::GdipFillEllipse) gRealFillEllipse;
GpStatus WINGDIPAPI RecordFillEllipse(Gdiplus::GpGraphics* g, Gdiplus::GpBrush* b, Gdiplus::REAL x, Gdiplus::REAL y,
                                      Gdiplus::REAL w, Gdiplus::REAL h) {
    // The centre is the box's corner plus half its size.
    gFilledDots.push_back({ x + w / 2, y + h / 2 });
    return gRealFillEllipse(g, b, x, y, w, h);
}
GpStatus WINGDIPAPI FailFillEllipse(Gdiplus::GpGraphics*, Gdiplus::GpBrush*, Gdiplus::REAL, Gdiplus::REAL,
                                    Gdiplus::REAL, Gdiplus::REAL) {
    return Gdiplus::GenericError;
}

// The dots of a polar grid (dots only, about (100, 100), rings 20 apart): figlate fills
// them through GDI+ by symmetry, each place once; figmantle, a plain redraw, a failing
// fill and the selection's halo draw them with GDI. Either way they land on the rings.
TEST_F(AntiAliasedRedraw, PolarGridDotsBySymmetry) {
    constexpr COLORREF kGridColor = RGB(0, 128, 0);
    CoordSystemData* c;
    SketchObject* grid = MakeObject(kClassCoordinateSystem, kKindCoordinateSystem, kGridColor, &c);
    // Rings every 20 units about (100, 100); the dashed style gives dots only.
    c->origin = { 100, 100 };
    c->unitX = c->unitY = c->tickX = c->tickY = 20;
    c->gridForm = kGridPolar;
    grid->lineStyle = kLineDashed;
    gRealFillEllipse = table_.fillEllipse;
    struct Case { const char* name; bool figlate; uint16_t preference; bool failFill; bool selection; bool viaGdiPlus; };
    const Case cases[] = {
        { "figmantle", false, kAntiAliasAlways, false, false, false },
        { "figlate, never", true, kAntiAliasNever, false, false, false },
        { "figlate, always", true, kAntiAliasAlways, false, false, true },
        { "figlate, the fill fails", true, kAntiAliasAlways, true, false, false },
        { "figlate, selected", true, kAntiAliasAlways, false, true, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        InstallFiglate(k.figlate);
        ThePreferences().antiAliasPreference = k.preference;
        // A hook is installed in every case, including the plain ones, so gFilledDots stays empty
        // whenever GDI+ is not used.
        GdiPlusCallTable().fillEllipse = k.failFill ? FailFillEllipse : RecordFillEllipse;
        gFilledDots.clear();
        canvas_.Fill(kWhite);
        Redraw([&] { k.selection ? DrawCoordinateGridSelection(&port_, grid) : DrawCoordinateGrid(&port_, grid); });
        // Put back right after the redraw so this case's hook does not reach the next one.
        GdiPlusCallTable() = table_;
        if (!k.selection) {
            EXPECT_EQ(canvas_.At(100, 60), kGridColor);   // ring 2 straight up
            EXPECT_EQ(canvas_.At(60, 100), kGridColor);   // and to the left
            // On ring 2 at 15 degrees: 100 + 40 cos 15° ≈ 138.6 rounds to 139, and 100 - 40 sin
            // 15° ≈ 89.6 rounds to 90. The 195° mirror lands at 61.4 and 110.4, so (61, 110).
            EXPECT_EQ(canvas_.At(139, 90), kGridColor);   // at 15 degrees
            EXPECT_EQ(canvas_.At(61, 110), kGridColor);   // its mirror image at 195 degrees
            // About 22 degrees on ring 2, between the dots at 15 and 30 degrees; the grid draws
            // dots only, so this stays white.
            EXPECT_EQ(canvas_.At(137, 85), kWhite);       // the ring between two dots
        } else {
            EXPECT_EQ(canvas_.At(100, 60), kHighlight);  // the halo's fill, only outlined after
        }
        if (!k.viaGdiPlus) {
            EXPECT_TRUE(gFilledDots.empty());
            continue;
        }
        // Ring 1 whole: 24 places 15 degrees apart, none filled twice.
        std::vector<std::pair<float, float>> ring1;
        for (const auto& d : gFilledDots)
            if (std::abs(std::hypot(d.first - 100, d.second - 100) - 20) < 0.01) ring1.push_back(d);
        ASSERT_EQ(ring1.size(), 24u);
        for (size_t i = 0; i < ring1.size(); ++i) {
            // The screen's y grows down, so it is flipped. Multiplying by 12 / π turns radians
            // into steps of 15 degrees, so every ring-1 dot must land on a whole number.
            const double angle = std::atan2(100 - ring1[i].second, ring1[i].first - 100) * 12 / 3.14159265358979;
            EXPECT_NEAR(angle, std::round(angle), 1e-4);
            for (size_t j = 0; j < i; ++j)
                EXPECT_GT(std::hypot(ring1[i].first - ring1[j].first, ring1[i].second - ring1[j].second), 1);
        }
    }
}

}  // namespace
