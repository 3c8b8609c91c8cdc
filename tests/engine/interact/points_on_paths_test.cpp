// Points dropped on paths by Point On Object and by a custom tool's steps: inside the
// window for every kind of path that shows in part, anywhere on the path without a view.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/calc/edit_record.h"
#include "engine/calc/calc_fixture.h"
#include "engine/core/locus.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/current_tool.h"
#include "engine/interact/mouse.h"
#include "custom_tools_fixture.h"
#include "tool_run_fixture.h"
#include "tests/support/views_double.h"

namespace {

// The window of every test: 640 by 480 from the origin.
constexpr ScreenRect kWindow = { 0, 0, 640, 480 };
// Enough drops that single draws anywhere on a path a fifth or more out of the window would
// miss it at least once (all would land inside once in 10^4 runs).
constexpr int32_t kDrops = 40;

bool InWindow(RealPoint p) {
    return ScreenPointInRect({ RoundToScreen(p.x), RoundToScreen(p.y) }, kWindow);
}

class PointsOnPaths : public SketchTest {
protected:
    void SetUp() override {
        SketchTest::SetUp();
        gEngine.frontSketch = sketch;
        sketch->windowRect = kWindow;
        sketch->settings.angleUnit = kAngleRadians;
        ResetMouseState();
        SetCurrentTool(kToolTranslateArrow);
        ResetViewRequests();
        SetRandomSeed(20240611);
    }
    void TearDown() override {
        ResetViewRequests();
        gEngine.frontSketch = nullptr;
        SketchTest::TearDown();
    }

    // Point On Object with only the path selected: the new point (the last object made).
    SketchObject* DropOn(SketchObject* path) {
        DeselectAll();
        SelectSketchObject(path);
        EXPECT_EQ(ConstructPointsOnObjectsCommand(0), kResultOK);
        SketchObject* made = SketchOrder().back();
        EXPECT_EQ(made->constructionType, kTypePointOnPath);
        EXPECT_EQ(Parents(made), std::vector<SketchObject*>{ path });
        return made;
    }

    // A plot of y = x^2 / 4 in a coordinate system at the window's middle, 20 pixels to
    // the unit: the window shows x from -16 to 16 and y from -12 to 12, where |x| < 6.93.
    SketchObject* QuarterSquarePlot() {
        using namespace calc_test;
        CalculationEditRecord r = EditRecord(kFormYofX, { kX, kPow, 2, kOver, 4 });
        SketchObject* f = ConstructObject(kTypeFunction, &r, 0, 0, true, false, nullptr);
        ReleaseCalculationEditRecord(&r);
        if (!f) return nullptr;
        RecomputeObject(f, nullptr, true);
        const ObjectTemplate t = { kTypeFree, 0, 0, kClassCoordinateSystem, 1, kKindCoordinateSystem, 0 };
        SketchObject* system = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
        if (!system) return nullptr;
        const double frame[4] = { 320, 240, 20, 20 };
        std::memcpy(ClassData<char>(system), frame, sizeof frame);
        system->exists = 1;
        return Build(kTypeFunctionPlot, { f, system });
    }

    struct PathCase {
        std::string name;
        SketchObject* path;
    };
    // One path of each row of the path table, and the interiors that share rows, each
    // showing in part: a quarter to a half of its length lies outside the window.
    std::vector<PathCase> PartlyShownPaths() {
        std::vector<PathCase> cases;
        // 0.11 < t < 0.82 in the window.
        cases.push_back({ "segment", Build(kTypeSegment, { PointAt(-100, 240), PointAt(800, 240) }) });
        cases.push_back({ "ray", Build(kTypeRay, { PointAt(320, 300), PointAt(330, 310) }) });
        cases.push_back({ "line", Build(kTypeLine, { PointAt(320, 100), PointAt(330, 95) }) });
        // Seven ninths of the rectangle's perimeter lie in the window.
        cases.push_back({ "polygon", Build(kTypePolygonInterior, { PointAt(40, 140), PointAt(740, 140),
                                                                   PointAt(740, 340), PointAt(40, 340) }) });
        SketchObject* circle = Build(kTypeCircleByPoint, { PointAt(640, 240), PointAt(840, 240) });
        cases.push_back({ "circle", circle });
        cases.push_back({ "circle interior", Build(kTypeCircleInterior, { circle }) });
        // The upper half of a circle about the window's right edge.
        SketchObject* arc = Build(kTypeArcThroughPoints, { PointAt(440, 240), PointAt(640, 40), PointAt(840, 240) });
        cases.push_back({ "arc", arc });
        cases.push_back({ "arc sector", Build(kTypeArcSector, { arc }) });
        // A midpoint's locus: the circle of radius 200 about the window's right edge.
        cases.push_back({ "locus", MidpointLocus(640, 240, 400).locus });
        cases.push_back({ "function plot", QuarterSquarePlot() });
        return cases;
    }
};

TEST_F(PointsOnPaths, PointOnObjectLandsInTheWindowOnEveryKindOfPath) {
    for (const PathCase& c : PartlyShownPaths()) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.path, nullptr);
        ASSERT_EQ(c.path->exists, 1);
        ASSERT_NE(PathMethodsOf(c.path), nullptr);
        ASSERT_TRUE(ScreenRectsOverlap(c.path->bounds, kWindow));
        int32_t inside = 0;
        RealPoint missed{};
        for (int32_t i = 0; i < kDrops; ++i) {
            SketchObject* point = DropOn(c.path);
            ASSERT_EQ(point->exists, 1);
            const RealPoint p = PointPosition(point);
            if (InWindow(p)) ++inside;
            else missed = p;
        }
        EXPECT_EQ(inside, kDrops) << "one outside at (" << missed.x << ", " << missed.y << ")";
    }
}

// Without a view there is no window to keep to: the segment's points spread over its
// whole length, away from its ends and from its middle, where constructed points sit.
TEST_F(PointsOnPaths, WithoutAViewPointsLandAnywhereOnThePath) {
    SketchObject* segment = Build(kTypeSegment, { PointAt(-320, 240), PointAt(960, 240) });
    RecordedViewRequests().noView = true;
    int32_t outside = 0;
    for (int32_t i = 0; i < kDrops; ++i) {
        SketchObject* point = DropOn(segment);
        const RealPoint p = PointPosition(point);
        EXPECT_DOUBLE_EQ(p.y, 240);
        const double t = (p.x + 320) / 1280;
        EXPECT_TRUE((t >= 0.1 && t <= 0.4) || (t >= 0.6 && t <= 0.9)) << "t = " << t;
        if (!InWindow(p)) ++outside;
    }
    EXPECT_GT(outside, 0);
}

class ToolPointsOnPaths : public CustomTools {};

// A tool whose step puts a point on a segment between its two given points, applied to
// two points whose segment shows in part.
TEST_F(ToolPointsOnPaths, AToolsPointOnAPathLandsInTheWindow) {
    sketch->windowRect = kWindow;
    SetRandomSeed(20240611);
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    SketchObject* on = Build(kTypePointOnPath, { ab }, nullptr, Reals(0.5, 0));
    Select({ a, b, ab, on });
    Sketch* tool = MakeTool("On");
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(Givens(tool), 2);
    ShowToolInScriptView(tool, nullptr);
    for (int32_t i = 0; i < kDrops; ++i) {
        SCOPED_TRACE(i);
        SketchObject* p = PointAt(-100, 200 + i);
        SketchObject* q = PointAt(800, 200 + i);
        Select({ p, q });
        RefreshGivenMatch();
        ASSERT_EQ(PlaybackMatchIndex(), 2);
        ApplyNextToolStep(true);
        SketchObject* made = SketchOrder().back();
        ASSERT_EQ(made->constructionType, kTypePointOnPath);
        const RealPoint at = PointPosition(made);
        EXPECT_TRUE(InWindow(at)) << "at (" << at.x << ", " << at.y << ")";
    }
}

class ToolRunPointsOnPaths : public ToolRun {
protected:
    // A custom tool: given the centre C and a point R; steps the circle about C through R
    // and a point on it.
    void MakePointOnCircleTool() {
        Sketch* main = BeginToolSketch();
        SketchObject* c = PointAt(0, 0);
        SketchObject* r = PointAt(50, 0);
        SketchObject* circle = Build(kTypeCircleByPoint, { c, r });
        ASSERT_NE(Build(kTypePointOnPath, { circle }, nullptr, Reals(0, 1)), nullptr);
        for (SketchObject* g : { c, r }) ASSERT_TRUE(PtrListAppend(&toolSketch->givenList, g));
        SetCurrentSketch(main, nullptr);
    }
};

// The tool used with clicks: the circle's point is placed while the circle still hangs on
// the point that follows the pointer, and takes its place when the circle is made.
TEST_F(ToolRunPointsOnPaths, AToolUsedWithClicksPutsItsPointOnACircleInTheWindow) {
    sketch->windowRect = kWindow;
    MakePointOnCircleTool();
    SetRandomSeed(20240611);
    ASSERT_TRUE(SelectCustomToolSketch(toolSketch));
    for (int32_t i = 0; i < kDrops; ++i) {
        SCOPED_TRACE(i);
        // A centre at the window's left edge, radius 300: half of the circle shows. Each
        // use is undone, so that no click lands on an earlier circle.
        Click(10, 240);
        Hover(160, 240);
        Hover(310, 240);
        Click(310, 240);
        SketchObject* made = SketchOrder().back();
        ASSERT_EQ(made->constructionType, kTypePointOnPath);
        ASSERT_EQ(made->exists, 1);
        const RealPoint at = PointPosition(made);
        EXPECT_TRUE(InWindow(at)) << "at (" << at.x << ", " << at.y << ")";
        ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
        ASSERT_TRUE(SketchOrder().empty());
    }
}

}  // namespace
