// Custom tools whose steps trace a locus over a path given: made from a selection, kept in
// a document, and used on other paths step by step and with clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/locus.h"
#include "engine/core/paths.h"
#include "engine/core/services/preferences.h"
#include "engine/docio/sketch_io.h"
#include "tests/engine/docio/seed_files.h"
#include "tests/engine/docio/stream_bytes.h"
#include "custom_tools_fixture.h"

namespace {

class LocusTools : public CustomTools {
protected:
    void SetUp() override {
        CustomTools::SetUp();
        sketch->windowRect = { 0, 0, 640, 480 };
    }

    // A driver running round `path` from `along` (its stored place), a free point, the
    // segment between them, its midpoint and the midpoint's locus; the path, the free
    // point and the locus are selected in that order. Gives the locus.
    SketchObject* SelectLocusOver(SketchObject* path, PtrList along) {
        SketchObject* driver = Build(kTypePointOnPath, { path }, nullptr, along);
        free = PointAt(400, 400);
        SketchObject* segment = Build(kTypeSegment, { driver, free });
        SketchObject* locus = TraceLocus(Build(kTypeMidpoint, { segment }), path, driver, { segment });
        EXPECT_NE(locus, nullptr);
        Select({ path, free, locus });
        return locus;
    }
    SketchObject* Circle(double x, double y, double r) {
        return Build(kTypeCircleByPoint, { PointAt(x, y), PointAt(x + r, y) });
    }
    // The tool of a midpoint's locus over a circle about (200, 200) of radius 100.
    Sketch* MakeCircleLocusTool() {
        SelectLocusOver(Circle(200, 200, 100), Reals(1, 0));
        return MakeTool("Half Way");
    }

    static SketchObject* NewestLocus(Sketch* s) {
        SketchObject* found = nullptr;
        for (SketchObject* o = s->firstObject; o; o = o->nextInSketch)
            if (o->constructionType == kTypeLocus) found = o;
        return found;
    }

    // How far the existing samples stray from the midpoints of `to` and the points of
    // `path`: each sample doubled away from `to` is projected onto the path. Answers
    // -1 when no sample exists.
    static double Stray(SketchObject* locus, SketchObject* path, RealPoint to) {
        const LocusData* L = LocusDataOf(locus);
        const PathMethods* row = PathMethodsOf(path);
        double worst = -1;
        for (int32_t i = 0; i < L->sampleCount; ++i) {
            if (LocusSampleState(locus, i) == 0) continue;
            const ScreenPoint s = LocusSamplePoint(locus, i);
            const RealPoint on = { 2.0 * s.x - to.x, 2.0 * s.y - to.y };
            RealPoint nearest{};
            row->parameterOfPoint(path, on, &nearest, nullptr, nullptr);
            worst = std::max(worst, std::hypot(nearest.x - on.x, nearest.y - on.y));
        }
        return worst;
    }

    SketchObject* free = nullptr;
};

// The tool holds the circle and the free point as givens, the driver on the circle, the
// segment, the midpoint and the locus as steps; the locus keeps the range it had.
TEST_F(LocusTools, ALocusOverAGivenPathMakesATool) {
    Sketch* tool = MakeCircleLocusTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(GivenKinds(tool), (std::vector<int32_t>{ kKindPathObject, kKindPoint }));
    EXPECT_EQ(Objects(tool), 6);
    SketchObject* locus = NewestLocus(tool);
    ASSERT_NE(locus, nullptr);
    const LocusData* L = LocusDataOf(locus);
    EXPECT_EQ(L->lo, 0);
    EXPECT_NEAR(L->hi, 2 * std::numbers::pi, 1e-9);
    EXPECT_EQ(L->ends, kPathClosed);
    EXPECT_TRUE(ShownAlerts().empty());
}

// Making the tool with each request for memory failing in turn: memory's code (or the
// whole tool), nothing left behind, the page as it was.
TEST_F(LocusTools, MakingWithMemoryFailingAnswersMemoryAndLeavesThePageAsItWas) {
    SketchObject* locus = SelectLocusOver(Circle(200, 200, 100), Reals(1, 0));
    const std::vector<SketchObject*> page = SketchOrder();
    SketchObject* path = Parents(locus)[1];
    for (uint32_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 1000u);
        Select({ path, free, locus });
        const auto [rc, tool, failed] = MakeToolFailingAt(n);
        EXPECT_EQ(SketchOrder(), page);
        for (SketchObject* o : page) EXPECT_EQ(o->traversalStamp, 0u);
        // A request whose failure is borne (a label's news for dependents that are not
        // there yet) leaves the tool whole.
        if (rc == kResultOK || !failed) {
            ASSERT_EQ(rc, kResultOK);
            ASSERT_NE(tool, nullptr);
            EXPECT_EQ(Objects(tool), 6);
            EXPECT_NE(NewestLocus(tool), nullptr);
        } else {
            ASSERT_EQ(rc, kResultOutOfMemory);
            EXPECT_EQ(tool, nullptr);
        }
        if (!failed) break;
    }
}

// A step the tool's sketch cannot build, with memory to spare (a locus whose range is
// no number, which only its path could make again, and a given's stand-in is no path):
// no tool, and the alert says so rather than that memory ran out.
TEST_F(LocusTools, AStepThatCannotBeBuiltIsNoWantOfMemory) {
    EngineDocument* front = NewDocument("front");
    gEngine.frontDocument = front;
    SketchObject* locus = SelectLocusOver(Circle(200, 200, 100), Reals(1, 0));
    LocusDataOf(locus)->hi = std::nan("");
    const uint64_t failed = FailedAllocCount();
    EXPECT_EQ(CreateNewToolCommand(), kResultNoToolDefined);
    EXPECT_EQ(FailedAllocCount(), failed);
    ASSERT_EQ(ShownAlerts().size(), 1u);
    EXPECT_EQ(ShownAlerts()[0].code, kResultNoToolDefined);
    EXPECT_EQ(ToolListCount(DocumentToolList(front)), 0);
}

// Kept in a document and read back, then used step by step on other paths: the locus is
// traced over the path it is given, with that path's range and ends, whatever the path
// it was made on: a circle's angles would run a segment far past its ends.
TEST_F(LocusTools, ASavedToolTracesItsLocusOverEachPathItIsUsedOn) {
    EngineDocument* saved = NewDocument("saved");
    GiveTool(saved, MakeCircleLocusTool());
    const std::vector<uint8_t> file = SaveDocument(saved);
    SaveFuzzSeed("document_read_fuzz", "locus_over_given_path", file);
    SaveFuzzSeed("tool_folder_fuzz", "locus_over_given_path", file);
    {
        StreamHandle h = 0;
        ASSERT_EQ(OpenMemoryStream(0, &h), kResultOK);
        ASSERT_EQ(WriteToolSketch(h, ToolOf(saved, 0)), kResultOK);
        ASSERT_EQ(CloseStream(h), kResultOK);
        const std::vector<uint8_t> body = TakeStreamVector(h);
        SaveFuzzSeed("tool_playback_fuzz", "locus_over_given_path", body);
        SaveFuzzSeed("sketch_body_fuzz", "locus_over_given_path", body);
    }
    ResultCode rc = kResultOK;
    EngineDocument* read = OpenDocument(file, &rc);
    ASSERT_EQ(rc, kResultOK);
    ASSERT_NE(read, nullptr);
    Sketch* tool = ToolOf(read, 0);
    EXPECT_EQ(GivenKinds(tool), (std::vector<int32_t>{ kKindPathObject, kKindPoint }));
    ASSERT_NE(NewestLocus(tool), nullptr);
    ShowToolInScriptView(tool, read);

    SketchObject* a = PointAt(150, 350);
    SketchObject* b = PointAt(350, 330);
    SketchObject* c = PointAt(250, 250);
    struct Case {
        const char* path;
        SketchObject* object;
        int32_t ends;
        double lo, hi;
    };
    const Case cases[] = {
        { "another circle", Circle(450, 150, 60), kPathClosed, 0, 2 * std::numbers::pi },
        { "a segment", Build(kTypeSegment, { a, b }), kPathTwoEnds, 0, 1 },
        { "a polygon", Build(kTypePolygonInterior, { a, b, c }), kPathClosed, 0, 1 },
    };
    const RealPoint to = { 600, 60 };
    SketchObject* q = PointAt(to.x, to.y);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        ASSERT_NE(k.object, nullptr);
        Select({ k.object, q });
        RefreshGivenMatch();
        ASSERT_EQ(PlaybackMatchIndex(), 2);
        ApplyNextToolStep(true);
        EXPECT_TRUE(ShownAlerts().empty());
        SketchObject* locus = NewestLocus(sketch);
        ASSERT_NE(locus, nullptr);
        ASSERT_EQ(Parents(locus)[1], k.object);
        EXPECT_EQ(locus->exists, 1);
        const LocusData* L = LocusDataOf(locus);
        EXPECT_EQ(L->ends, k.ends);
        EXPECT_NEAR(L->lo, k.lo, 1e-9);
        EXPECT_NEAR(L->hi, k.hi, 1e-9);
        EXPECT_EQ(L->sampleCount, ThePreferences().locusSamples);
        const double stray = Stray(locus, k.object, to);
        EXPECT_GE(stray, 0);
        EXPECT_LE(stray, 1.5);
        // It runs the whole path: from the start of a segment to its end.
        if (k.ends == kPathTwoEnds) {
            EXPECT_EQ(LocusSamplePoint(locus, 0).x, 375);
            EXPECT_EQ(LocusSamplePoint(locus, L->sampleCount - 1).x, 475);
        }
    }
}

// Used with the mouse: a click on another circle, then one on a point.
TEST_F(LocusTools, ClicksOnACircleAndAPointTraceTheLocusThere) {
    ASSERT_TRUE(SelectCustomToolSketch(MakeCircleLocusTool()));
    SketchObject* circle = Circle(450, 150, 60);
    SketchObject* q = PointAt(600, 300);
    Click(390, 150);  // on the circle, left of its centre
    Click(600, 300);
    EXPECT_TRUE(ShownAlerts().empty());
    SketchObject* locus = NewestLocus(sketch);
    ASSERT_NE(locus, nullptr);
    EXPECT_EQ(Parents(locus)[1], circle);
    EXPECT_EQ(Parents(locus)[2]->constructionType, kTypePointOnPath);
    EXPECT_NE(Parents(Parents(locus)[3])[1], free);
    EXPECT_EQ(Parents(Parents(locus)[3])[1], q);
    EXPECT_EQ(locus->exists, 1);
    const double stray = Stray(locus, circle, PointPosition(q));
    EXPECT_GE(stray, 0);
    EXPECT_LE(stray, 1.5);
    EXPECT_TRUE(IsSelected(locus));
}

// A tool made on a ray keeps the range its locus was given (here dragged out to three
// times the ray's defining length) on another ray, and takes a segment's range on a segment.
TEST_F(LocusTools, ARaysRangeIsKeptOnlyOnARay) {
    SketchObject* ray = Build(kTypeRay, { PointAt(100, 100), PointAt(150, 100) });
    SketchObject* locus = SelectLocusOver(ray, Reals(0.5, 0));
    LocusDataOf(locus)->lo = 0;
    LocusDataOf(locus)->hi = 3;
    ShowToolInScriptView(MakeTool("Ray"), nullptr);
    // Defined by points 300 apart: the visible part, where a step puts its driver, is
    // within the first two lengths.
    SketchObject* other = Build(kTypeRay, { PointAt(20, 300), PointAt(320, 300) });
    SketchObject* segment = Build(kTypeSegment, { PointAt(20, 450), PointAt(320, 450) });
    struct Case {
        const char* path;
        SketchObject* object;
        int32_t ends;
        double hi;
    };
    const Case cases[] = {
        { "another ray", other, kPathOneEnd, 3 },
        { "a segment", segment, kPathTwoEnds, 1 },
    };
    SketchObject* q = PointAt(600, 60);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        Select({ k.object, q });
        RefreshGivenMatch();
        ASSERT_EQ(PlaybackMatchIndex(), 2);
        ApplyNextToolStep(true);
        SketchObject* made = NewestLocus(sketch);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(Parents(made)[1], k.object);
        const LocusData* L = LocusDataOf(made);
        EXPECT_EQ(L->ends, k.ends);
        EXPECT_EQ(L->lo, 0);
        EXPECT_EQ(L->hi, k.hi);
        EXPECT_LE(Stray(made, k.object, PointPosition(q)), 1.5);
    }
}

}  // namespace
