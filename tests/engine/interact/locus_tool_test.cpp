// Custom tools whose steps trace a locus over a path given: made from a selection, kept in
// a document, and used on other paths step by step and with clicks; damaged ones refused
// when read or at a use.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/locus.h"
#include "engine/core/paths.h"
#include "engine/core/services/preferences.h"
#include "engine/docio/sketch_io.h"
#include "engine/docio/sketch_records.h"
#include "engine/docio/transfer_context.h"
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

    // The same tool with a point on the locus as its last step: the locus is a path there.
    Sketch* MakePointOnLocusTool() {
        SketchObject* locus = SelectLocusOver(Circle(200, 200, 100), Reals(1, 0));
        SketchObject* on = Build(kTypePointOnPath, { locus }, nullptr, Reals(0.25, 0));
        Select({ Parents(locus)[1], free, locus, on });
        return MakeTool("On Half Way");
    }

    // The page as a file, and whether that file opens again.
    std::vector<uint8_t> SavePage() {
        StreamHandle h = 0;
        EXPECT_EQ(OpenMemoryStream(0, &h), kResultOK);
        EXPECT_EQ(WriteSketch(h, sketch, true, false), kResultOK);
        EXPECT_EQ(CloseStream(h), kResultOK);
        return TakeStreamVector(h);
    }
    static ResultCode Reopen(const std::vector<uint8_t>& page) {
        StreamHandle h = 0;
        EXPECT_EQ(OpenMemoryStreamCopy(page.data(), uint32_t(page.size()), &h), kResultOK);
        Sketch* back = nullptr;
        const ResultCode rc = ReadSketch(h, &back, nullptr, kCurrentPageFormat);
        DiscardStream(h);
        if (back) FreeSketch(back);
        return rc;
    }

    // Uses the tool shown in the Script View step by step on a new circle and a point.
    void UseOnANewCircle() {
        SketchObject* circle = Circle(450, 150, 60);
        SketchObject* q = PointAt(600, 300);
        Select({ circle, q });
        RefreshGivenMatch();
        ASSERT_EQ(PlaybackMatchIndex(), 2);
        ApplyNextToolStep(true);
    }

    // Every point on a path stands on a path.
    void ExpectPointsOnPathsOnPaths() {
        for (SketchObject* o : SketchOrder()) {
            if (o->constructionType != kTypePointOnPath) continue;
            EXPECT_NE(PathMethodsOf(Parents(o)[0]), nullptr);
        }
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
    SaveToolSeeds("locus_over_given_path", file, ToolOf(saved, 0));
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

// The tool of a point on a midpoint's locus, its body changed so that the locus traces
// what its driver's chain does not end in: the path given, or the segment step. Used, the
// locus would trace the object matched to it (a circle, a segment): a locus that is no
// path, with the tool's point put on it, and the page, saved, would not open again. The
// reader works the locus's kind out as a use does and refuses the body, for the step
// that puts a point on what is then no path; the tool as saved opens, and a page it is
// used on opens again.
TEST_F(LocusTools, AToolWhosePointOnItsLocusWouldStandOnNoPathIsRefusedWhenRead) {
    EngineDocument* saved = NewDocument("saved");
    GiveTool(saved, MakePointOnLocusTool());
    const std::vector<uint8_t> file = SaveDocument(saved);
    const std::vector<uint8_t> body = ToolBody(ToolOf(saved, 0));
    // The parents records of the steps, in order: the driver's, the segment's, the
    // midpoint's, the locus's (traced object first) and the point's on it. A document's
    // records follow its 4-byte mark.
    const auto parentsRecords = [](const std::vector<uint8_t>& bytes, size_t start) {
        std::vector<size_t> at;
        for (size_t p = start; p + 8 <= bytes.size(); p += 8 + GetLE32(bytes.data() + p))
            if (GetLE32(bytes.data() + p + 4) == kTagParents) at.push_back(p + 8);
        return at;
    };
    const auto traced = [&](std::vector<uint8_t> bytes, size_t start, uint32_t object) {
        const std::vector<size_t> at = parentsRecords(bytes, start);
        EXPECT_EQ(at.size(), 5u);
        if (at.size() == 5) PutLE32(bytes.data() + at[3] + 4, object);
        return bytes;
    };
    const std::vector<size_t> at = parentsRecords(file, 4);
    ASSERT_EQ(at.size(), 5u);
    const auto number = [&](size_t record, uint32_t i) { return GetLE32(file.data() + at[record] + 4 + 4 * i); };
    ASSERT_EQ(number(3, 0), number(2, 0) + 1);  // the midpoint, after the segment
    struct Case {
        const char* change;
        uint32_t traced;
        ResultCode rc;
        const char* seed;
    };
    const Case cases[] = {
        { "as saved", number(3, 0), kResultOK, nullptr },
        { "the path given traced", number(0, 0), kResultDamaged, "locus_traces_given_path" },
        { "the segment traced", number(2, 0), kResultDamaged, "locus_traces_segment_step" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::vector<uint8_t> changed = traced(file, 4, c.traced);
        if (c.seed) {
            SaveToolFileSeed(c.seed, changed);
            SaveToolBodySeed(c.seed, traced(body, 0, c.traced));
        }
        ResetAlertDoubles();
        ResultCode rc = kResultOK;
        EngineDocument* read = OpenDocument(changed, &rc);
        EXPECT_EQ(rc, c.rc);
        if (!read) continue;
        ShowToolInScriptView(ToolOf(read, 0), read);
        UseOnANewCircle();
        ShowToolInScriptView(nullptr, nullptr);
        EXPECT_TRUE(ShownAlerts().empty());
        ExpectPointsOnPathsOnPaths();
        EXPECT_EQ(Reopen(SavePage()), kResultOK);
    }
}

// The same damage done to a tool in memory, past the reader: a use, step by step or with
// clicks, builds the locus and refuses the point on it, which would stand on no path, with
// the damage alert; the page opens again.
TEST_F(LocusTools, AUseRefusesAPointOnALocusThatIsNoPath) {
    struct Case {
        const char* change;
        int32_t traced;  // the locus's parent that it traces instead of the midpoint
        bool clicks;
    };
    const Case cases[] = {
        { "the path given traced, step by step", 1, false },
        { "the segment traced, step by step", 3, false },
        { "the path given traced, with clicks", 1, true },
        { "the segment traced, with clicks", 3, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Sketch* tool = MakePointOnLocusTool();
        ASSERT_NE(tool, nullptr);
        {
            CurrentSketchScope scope(tool);
            int32_t n = 0;
            void** parents = PtrListItems(NewestLocus(tool)->parents, &n);
            ASSERT_EQ(n, 5);
            parents[0] = parents[c.traced];
        }
        ResetAlertDoubles();
        if (c.clicks) {
            ASSERT_TRUE(SelectCustomToolSketch(tool));
            Circle(450, 150, 60);
            PointAt(600, 300);
            Click(390, 150);  // on the circle, left of its centre
            Click(600, 300);
            EndToolInProgress();
        } else {
            ShowToolInScriptView(tool, nullptr);
            UseOnANewCircle();
            ShowToolInScriptView(nullptr, nullptr);
        }
        EXPECT_EQ(ShownAlerts().size(), 1u);
        if (!ShownAlerts().empty()) {
            EXPECT_EQ(ShownAlerts()[0].code, kResultDamaged);
        }
        ExpectPointsOnPathsOnPaths();
        EXPECT_EQ(Reopen(SavePage()), kResultOK);
    }
}

// A tool made on a ray or a line keeps the range its locus was given (one the user may
// have dragged) on another path of that kind, within that path's own: a ray's parameter
// runs from its start, 0, so a range reaching behind the start is cut there, and one
// wholly behind it gives way to the ray's own range; a line has no ends, so every range
// lies on it whole. On a segment the locus takes the segment's range.
TEST_F(LocusTools, ARaysOrALinesRangeIsKeptWithinTheNewPath) {
    // Defined by points 300 apart: the visible part, where a step puts its driver, is
    // within the first two lengths.
    SketchObject* ray = Build(kTypeRay, { PointAt(20, 300), PointAt(320, 300) });
    SketchObject* line = Build(kTypeLine, { PointAt(20, 200), PointAt(320, 200) });
    SketchObject* segment = Build(kTypeSegment, { PointAt(20, 450), PointAt(320, 450) });
    double rayLo = 0, rayHi = 0;  // the ray's own range
    PathMethodsOf(ray)->parameterRange(ray, &sketch->windowRect, &rayLo, &rayHi);
    struct Case {
        const char* tool;
        int32_t madeOn;  // the type of the path the tool is made on
        double lo, hi;   // its locus's range there
        SketchObject* usedOn;
        int32_t ends;
        double wantLo, wantHi;
    };
    const Case cases[] = {
        { "a ray's range, on a ray", kTypeRay, 0, 3, ray, kPathOneEnd, 0, 3 },
        { "a range behind a ray's start, on a ray", kTypeRay, -1.5, 3, ray, kPathOneEnd, 0, 3 },
        { "a range wholly behind a ray's start, on a ray", kTypeRay, -3, -1, ray, kPathOneEnd, rayLo, rayHi },
        { "a ray's range, on a segment", kTypeRay, 0, 3, segment, kPathTwoEnds, 0, 1 },
        { "a line's range, on a line", kTypeLine, -2, 3, line, kPathNoEnd, -2, 3 },
    };
    SketchObject* q = PointAt(600, 60);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tool);
        SketchObject* locus = SelectLocusOver(Build(k.madeOn, { PointAt(100, 100), PointAt(150, 100) }), Reals(0.5, 0));
        ASSERT_NE(locus, nullptr);
        LocusDataOf(locus)->lo = k.lo;
        LocusDataOf(locus)->hi = k.hi;
        ShowToolInScriptView(MakeTool("Ranged"), nullptr);
        Select({ k.usedOn, q });
        RefreshGivenMatch();
        ASSERT_EQ(PlaybackMatchIndex(), 2);
        ApplyNextToolStep(true);
        SketchObject* made = NewestLocus(sketch);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(Parents(made)[1], k.usedOn);
        const LocusData* L = LocusDataOf(made);
        EXPECT_EQ(L->ends, k.ends);
        EXPECT_EQ(L->lo, k.wantLo);
        EXPECT_EQ(L->hi, k.wantHi);
        const double stray = Stray(made, k.usedOn, PointPosition(q));
        EXPECT_GE(stray, 0);
        EXPECT_LE(stray, 1.5);
    }
    EXPECT_TRUE(ShownAlerts().empty());
}

}  // namespace
