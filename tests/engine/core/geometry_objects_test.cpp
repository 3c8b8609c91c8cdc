// Points, straight objects, axes and circles as sketch objects: construction,
// recompute and the existence rule, hit tests, transforms and record codecs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/calc/value_objects.h"
#include "engine/core/circle_objects.h"
#include "engine/core/geometry_metrics.h"
#include "engine/core/geometry_neighbours.h"
#include "engine/core/object_geometry.h"
#include "engine/core/paths.h"
#include "engine/core/point_objects.h"
#include "engine/core/random.h"
#include "engine/core/rounded_constants.h"
#include "engine/core/services/geometry_codecs.h"
#include "engine/core/straight_object_ops.h"
#include "engine/core/transform_maps.h"
#include "engine/docio/record_codecs.h"
#include "sketch_fixture.h"

namespace {

// Shorthands that view an object's class data as the named struct; the tests only call each one on
// objects built with that class.
RealPoint& Pos(SketchObject* p) { return ClassData<PointData>(p)->position; }
const LineForm& Form(SketchObject* s) { return ClassData<StraightData>(s)->form; }
CircleData& Circ(SketchObject* c) { return *ClassData<CircleData>(c); }
AxisData& Axis(SketchObject* a) { return *ClassData<AxisData>(a); }

double Dist(RealPoint a, RealPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance of p from the infinite line of a form.
double OffLine(const LineForm& f, RealPoint p) {
    // Takes the cross product of p minus the first point with the direction, divided by the
    // direction's length. For example, a form through (0,0) with direction (1,1) and p = (52,48)
    // gives |48 − 52| / √2 ≈ 2.83.
    return std::fabs((p.y - f.first.y) * f.dx - (p.x - f.first.x) * f.dy) / std::hypot(f.dx, f.dy);
}

// Builds construction data that holds one 8-byte double, for constructions that take a single
// stored real.
PtrList OneReal(double v) {
    PtrList list = 0;
    // Rounds 8 bytes up to whole pointer-sized items. That is 1 item where pointers are 8 bytes
    // and 2 where they are 4.
    const int32_t items = static_cast<int32_t>((8 + sizeof(void*) - 1) / sizeof(void*));
    // EXPECT is used rather than ASSERT because gtest's fatal assertions can only be used in
    // functions that return void.
    EXPECT_TRUE(AllocPtrList(items, items, &list));
    std::memcpy(PtrListData(list), &v, 8);
    return list;
}

// The fixture adds helpers for moving a point with a full recompute, and for dragging a point with
// a recompute of its dependants only.
class GeometryObjects : public SketchTest {
protected:
    void SetUp() override {
        SketchTest::SetUp();
        // Pins the global metrics record to a known value for each test; the original is saved
        // first so that TearDown can put it back.
        savedMetrics = GeometryMetrics;
        GeometryMetrics = { 3 };
    }
    void TearDown() override {
        // Restores the metrics before the base fixture tears down, so the pinned value never
        // reaches other test suites.
        GeometryMetrics = savedMetrics;
        SketchTest::TearDown();
    }

    // Recomputes the whole sketch after placing the point, so that later expectations see every
    // dependant updated.
    void Move(SketchObject* p, double x, double y) {
        SetPointPosition(p, x, y, 1, nullptr, false);
        RecomputeSketch(false);
    }

    // The road of a drag: the point is put in place, then everything that depends on
    // it is collected in sketch order and recomputed. Answers the recompute chain.
    std::vector<SketchObject*> Drag(SketchObject* p, double x, double y) {
        SetPointPosition(p, x, y, 1, nullptr, false);
        SketchObject* head = p;
        // Ends the list at the dragged point before collection links dependants behind it through
        // tempLink. The walk below stops at the first null link, so a stale link would add
        // unrelated objects.
        p->tempLink = nullptr;
        // Links the dependants of the head into the tempLink list, and RecomputeObjects then walks
        // that same list in order.
        CollectDependents(&head, true);
        RecomputeObjects(head, true, nullptr);
        std::vector<SketchObject*> chain;
        // Reads the recompute order back out of the tempLink chain, starting at the dragged point.
        for (SketchObject* o = head; o; o = o->tempLink) chain.push_back(o);
        return chain;
    }

    GeometryMetricsRecord savedMetrics{};
};

}  // namespace

// Builds a small construction: a segment, its midpoint, the circle about a through b, the
// perpendicular bisector, and its two crossings with the circle. A second circle adds two
// circle–circle crossings. Random drags then check the recompute order and the geometry.
TEST_F(GeometryObjects, DraggingAFreePointMovesEveryDependant) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* seg = Build(kTypeSegment, { a, b });
    SketchObject* mid = Build(kTypeMidpoint, { seg });
    SketchObject* circle = Build(kTypeCircleByPoint, { a, b });
    SketchObject* perp = Build(kTypePerpendicular, { mid, seg });
    // x1 and x2 are the two crossings of the bisector with the circle; y1 and y2 below are the two
    // crossings of the circles.
    SketchObject* x1 = Build(11, { perp, circle });
    SketchObject* x2 = Build(12, { perp, circle });
    SketchObject* c = PointAt(30, 80);
    SketchObject* circle2 = Build(kTypeCircleByPoint, { b, c });
    SketchObject* y1 = Build(13, { circle, circle2 });
    SketchObject* y2 = Build(14, { circle, circle2 });
    // A null here would mean a construction was refused, and every check after it would
    // dereference it.
    for (SketchObject* o : { seg, mid, circle, perp, x1, x2, circle2, y1, y2 }) ASSERT_NE(o, nullptr);

    // A fixed seed makes all 200 drags repeat the same positions on every run.
    SetRandomSeed(2024);
    for (int i = 0; i < 200; ++i) {
        // Cycles through the three free points so that each one's dependant set is exercised.
        SketchObject* dragged = (i % 3 == 0) ? a : (i % 3 == 1) ? b : c;
        // Each coordinate is centred by subtracting 16384 and scaled by 1/100.
        const std::vector<SketchObject*> chain =
            Drag(dragged, (NextRandom() - 16384) / 100.0, (NextRandom() - 16384) / 100.0);
        SCOPED_TRACE(i);
        // Every object comes after those of its parents that were recomputed too.
        for (size_t k = 0; k < chain.size(); ++k) {
            int32_t n = 0;
            // PtrListItems gives the parent array and writes its count to n.
            void** parents = PtrListItems(chain[k]->parents, &n);
            for (int32_t j = 0; j < n; ++j) {
                const auto at = std::find(chain.begin(), chain.end(), parents[j]);
                if (at != chain.end()) {
                    // A parent found in the chain must sit at a smaller index. Parents outside the
                    // chain were not recomputed and are skipped.
                    EXPECT_LT(at - chain.begin(), static_cast<std::ptrdiff_t>(k));
                }
            }
        }
        // a: itself, segment, midpoint, circle, perpendicular, 2 + 2 intersections;
        // b also the second circle; c: itself, the second circle, its 2 intersections.
        EXPECT_EQ(chain.size(), dragged == a ? 9u : dragged == b ? 10u : 4u);
        // The checks below need a segment of nonzero length; this ASSERT ends the test if a drag
        // ever lands a on b.
        ASSERT_EQ(seg->exists, 1);
        EXPECT_NEAR(Pos(mid).x, (Pos(a).x + Pos(b).x) / 2, 1e-9);
        EXPECT_NEAR(Pos(mid).y, (Pos(a).y + Pos(b).y) / 2, 1e-9);
        // The circle is centred on a and passes through b, so its radius is the segment length.
        EXPECT_NEAR(Circ(circle).radius, Dist(Pos(a), Pos(b)), 1e-9);
        // The perpendicular passes through the midpoint, square to the segment.
        EXPECT_NEAR(OffLine(Form(perp), Pos(mid)), 0, 1e-9);
        // The directions' dot product gets a looser bound than the distances, because it
        // multiplies two direction lengths that can reach hundreds.
        EXPECT_NEAR(Form(perp).dx * Form(seg).dx + Form(perp).dy * Form(seg).dy, 0, 1e-6);
        for (SketchObject* x : { x1, x2 }) {
            ASSERT_EQ(x->exists, 1);  // the perpendicular bisector always meets the circle
            EXPECT_NEAR(Dist(Pos(x), Circ(circle).centre), Circ(circle).radius, 1e-6);
            EXPECT_NEAR(OffLine(Form(perp), Pos(x)), 0, 1e-6);
        }
        // The bisector passes r/2 from the centre, so the chord between x1 and x2 is √3·r. The two
        // points are distinct unless the radius is tiny.
        EXPECT_GT(Dist(Pos(x1), Pos(x2)), 1);
        for (SketchObject* y : { y1, y2 }) {
            // After a random drag the two circles may miss each other, so only crossings that
            // exist are checked.
            if (!y->exists) continue;
            EXPECT_NEAR(Dist(Pos(y), Circ(circle).centre), Circ(circle).radius, 1e-6);
            EXPECT_NEAR(Dist(Pos(y), Circ(circle2).centre), Circ(circle2).radius, 1e-6);
        }
        // The point bounds follow the position.
        EXPECT_EQ(mid->bounds.left, RoundToScreen(Pos(mid).x) - 3);
    }
}

TEST_F(GeometryObjects, SegmentAndMidpointDisappearAndReappear) {
    SketchObject* a = PointAt(10, 10);
    SketchObject* b = PointAt(30, 50);
    SketchObject* seg = Build(kTypeSegment, { a, b });
    SketchObject* mid = Build(kTypeMidpoint, { seg });
    // Moving b onto a gives a segment of zero length.
    Move(b, 10, 10);
    EXPECT_EQ(seg->exists, 0);
    // The midpoint stops existing along with its parent segment.
    EXPECT_EQ(mid->exists, 0);
    Move(b, 50, 30);
    EXPECT_EQ(seg->exists, 1);
    ASSERT_EQ(mid->exists, 1);
    // (10 + 50) / 2 = 30 and (10 + 30) / 2 = 20, taken from the recomputed ends.
    EXPECT_DOUBLE_EQ(Pos(mid).x, 30);
    EXPECT_DOUBLE_EQ(Pos(mid).y, 20);
}

TEST_F(GeometryObjects, StraightAndCircleIntersectionsBySide) {
    SketchObject* o = PointAt(0, 0);
    SketchObject* r = PointAt(50, 0);
    SketchObject* circle = Build(kTypeCircleByPoint, { o, r });
    // A line crossing twice: type 11 at the crossing met first along its direction.
    SketchObject* p = PointAt(-100, 30);
    SketchObject* q = PointAt(100, 30);
    SketchObject* line = Build(kTypeLine, { p, q });
    // The circle has radius 50, so the line y = 30 crosses it at x = ±√(2500 − 900) = ±40. The
    // line runs from p to q in the +x direction, so −40 comes first.
    SketchObject* first = Build(11, { line, circle });
    SketchObject* second = Build(12, { line, circle });
    ASSERT_EQ(first->exists, 1);
    ASSERT_EQ(second->exists, 1);
    EXPECT_NEAR(Pos(first).x, -40, 1e-9);
    EXPECT_NEAR(Pos(second).x, 40, 1e-9);
    // A segment crossing once: both points of the pair sit on that crossing.
    SketchObject* s = PointAt(0, -30);
    // s = (0,−30) lies inside the circle (30 < 50) and q = (100,30) lies outside it, so the
    // segment crosses the rim exactly once.
    SketchObject* seg = Build(kTypeSegment, { s, q });
    SketchObject* s1 = Build(11, { seg, circle });
    SketchObject* s2 = Build(12, { seg, circle });
    ASSERT_EQ(s1->exists, 1);
    ASSERT_EQ(s2->exists, 1);
    // With only one crossing, both constructions of the pair answer the same point.
    EXPECT_NEAR(Pos(s1).x, Pos(s2).x, 1e-9);
    EXPECT_NEAR(Pos(s1).y, Pos(s2).y, 1e-9);
    EXPECT_NEAR(Dist(Pos(s1), { 0, 0 }), 50, 1e-9);
    // Moving the segment away makes both disappear (the reason is intersection).
    Move(s, 200, 200);
    Move(q, 300, 200);
    EXPECT_EQ(s1->exists, 0);
    EXPECT_EQ(s2->exists, 0);
    // Checks the reason code stored in the construction table entry for type 11.
    EXPECT_EQ(ConstructionTypeTable[11].nonexistenceReason, 5);
}

TEST_F(GeometryObjects, TangentCirclesGiveOnePointForBothSides) {
    SketchObject* c1 = PointAt(0, 0);
    SketchObject* r1 = PointAt(30, 0);
    SketchObject* c2 = PointAt(50, 0);
    SketchObject* r2 = PointAt(30, 0);
    // circle1 has radius 30 about the origin, and circle2 has centre (50,0) and radius 20 through
    // (30,0). Since 30 + 20 = 50, the circles touch at (30,0).
    SketchObject* circle1 = Build(kTypeCircleByPoint, { c1, r1 });
    SketchObject* circle2 = Build(kTypeCircleByPoint, { c2, r2 });
    SketchObject* t1 = Build(13, { circle1, circle2 });
    SketchObject* t2 = Build(14, { circle1, circle2 });
    ASSERT_EQ(t1->exists, 1);
    ASSERT_EQ(t2->exists, 1);
    EXPECT_NEAR(Pos(t1).x, 30, 1e-9);
    EXPECT_NEAR(Pos(t2).x, 30, 1e-9);
    EXPECT_NEAR(Pos(t1).y, 0, 1e-9);
    // The radius becomes 10, and 30 + 10 < 50 leaves a gap between the circles.
    Move(r2, 40, 0);  // apart now
    EXPECT_EQ(t1->exists, 0);
}

TEST_F(GeometryObjects, CircleOnItsCentreDisappears) {
    SketchObject* c = PointAt(10, 10);
    SketchObject* p = PointAt(40, 50);
    SketchObject* circle = Build(kTypeCircleByPoint, { c, p });
    SketchObject* disc = Build(kTypeCircleInterior, { circle });
    ASSERT_EQ(disc->exists, 1);
    // The disc takes its radius from the circle: √(30² + 40²) = 50.
    EXPECT_DOUBLE_EQ(Circ(disc).radius, 50);
    // Left is 10 − 50 = −40, and right is one pixel past 10 + 50.
    EXPECT_EQ(circle->bounds.left, 10 - 50);
    EXPECT_EQ(circle->bounds.right, 10 + 50 + 1);
    // The rim point on the centre gives a radius of 0.
    Move(p, 10, 10);
    EXPECT_EQ(circle->exists, 0);
    EXPECT_EQ(disc->exists, 0);
    // An offset of 1e-12 is already enough for the circle to exist again.
    Move(p, 10 + 1e-12, 10);
    EXPECT_EQ(circle->exists, 1);
    EXPECT_GT(Circ(circle).radius, 0);
}

TEST_F(GeometryObjects, CircleByRadiusFromASegmentOrAValue) {
    SketchObject* c = PointAt(0, 0);
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(3, 4);
    SketchObject* seg = Build(kTypeSegment, { a, b });
    SketchObject* bySegment = Build(kTypeCircleByRadius, { c, seg });
    ASSERT_EQ(bySegment->exists, 1);
    // The segment from (0,0) to (3,4) has length 5, which becomes the radius.
    EXPECT_DOUBLE_EQ(Circ(bySegment).radius, 5);

    SketchObject* measured = Value(0);
    SketchObject* byValue = Build(kTypeCircleByRadius, { c, measured });
    EXPECT_EQ(byValue->exists, 0);  // a length of 0
    SetValue(measured, 7);
    RecomputeSketch(false);
    ASSERT_EQ(byValue->exists, 1);
    EXPECT_DOUBLE_EQ(Circ(byValue).radius, DistanceFromSketchUnits(7));  // in the sketch's unit
    // An infinite value is refused just like a zero one.
    SetValue(measured, INFINITY);
    RecomputeSketch(false);
    EXPECT_EQ(byValue->exists, 0);
    SetValue(measured, 7, false);
    RecomputeSketch(false);
    EXPECT_EQ(byValue->exists, 0);
}

TEST_F(GeometryObjects, BisectorOfAStraightAngleDoesNotExist) {
    SketchObject* a = PointAt(100, 0);
    SketchObject* v = PointAt(0, 0);
    SketchObject* c = PointAt(0, 100);
    SketchObject* bis = Build(kTypeAngleBisector, { a, v, c });
    ASSERT_EQ(bis->exists, 1);
    EXPECT_NEAR(Form(bis).second.x, std::sqrt(9000) / 2, 1e-9);
    // Moving c to the negative x axis opens the angle at v to 180°.
    Move(c, -50, 0);
    EXPECT_EQ(bis->exists, 0);
    // At 179° the angle falls just short of straight, and the bisector exists again.
    const double r = 179 * kPi / 180;
    Move(c, 50 * std::cos(r), 50 * std::sin(r));
    EXPECT_EQ(bis->exists, 1);
}

TEST_F(GeometryObjects, ParallelThroughAPointSpansTheBase) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(40, 30);
    SketchObject* p = PointAt(100, 100);
    SketchObject* seg = Build(kTypeSegment, { a, b });
    SketchObject* par = Build(kTypeParallel, { p, seg });
    ASSERT_EQ(par->exists, 1);
    // The direction of the base is (40,30). The expectations put the form's ends at p ∓ (20,15): x
    // = 100 − 20 = 80 and y = 100 + 15 = 115.
    EXPECT_DOUBLE_EQ(Form(par).first.x, 80);
    EXPECT_DOUBLE_EQ(Form(par).second.y, 115);
    // Lines are drawn to the world rectangle, whatever the view.
    EXPECT_EQ(par->bounds.right, 20000 + 2);
}

TEST_F(GeometryObjects, HitTestsEndSegmentsAtTheirBounds) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 100);
    SketchObject* seg = Build(kTypeSegment, { a, b });
    SketchObject* line = Build(kTypeLine, { a, b });
    EXPECT_TRUE(StraightHitTest({ 52, 48 }, seg));     // 2.8 pixels from the line
    EXPECT_FALSE(StraightHitTest({ 53, 47 }, seg));    // 4.2 pixels
    EXPECT_FALSE(StraightHitTest({ 101, 106 }, seg));  // 3.5 from the line, beyond the end
    EXPECT_TRUE(StraightHitTest({ 101, 106 }, line));
    // This point lies far along the infinite line, 3 / √2 ≈ 2.1 pixels off it. The segment would
    // reject it.
    EXPECT_TRUE(StraightHitTest({ -15000, -14997 }, line));
    // A horizontal segment's bounds reach only 2 pixels beyond its line.
    SketchObject* flat = Build(kTypeSegment, { a, PointAt(100, 0) });
    EXPECT_TRUE(StraightHitTest({ 50, 2 }, flat));
    EXPECT_FALSE(StraightHitTest({ 50, 3 }, flat));
    const ScreenRect marquee = { 40, 40, 60, 45 };
    EXPECT_TRUE(StraightHitTestRect(&marquee, seg));
    const ScreenRect away = { 140, 140, 160, 160 };
    EXPECT_FALSE(StraightHitTestRect(&away, seg));
    // The rectangle lies on y = x beyond the segment's end at (100,100), so only the line meets
    // it.
    EXPECT_TRUE(StraightHitTestRect(&away, line));

    SketchObject* circle = Build(kTypeCircleByPoint, { a, PointAt(20, 0) });
    // With radius 20, (16,0) is 4 pixels from the rim and hits, while (15,0) is 5 pixels away and
    // misses.
    EXPECT_TRUE(CircleHitTest({ 16, 0 }, circle));
    EXPECT_FALSE(CircleHitTest({ 15, 0 }, circle));
    const ScreenRect inside = { -5, -5, 5, 5 };
    // A rectangle entirely inside the circle never reaches its rim. The disc below counts its
    // interior as well.
    EXPECT_FALSE(CircleHitTestRect(&inside, circle));
    SketchObject* disc = Build(kTypeCircleInterior, { circle });
    EXPECT_TRUE(CircleHitTestRect(&inside, disc));
    EXPECT_TRUE(DiscHitTest({ 0, 0 }, disc));
}

TEST_F(GeometryObjects, TransformsKeepRadiiPositive) {
    SketchObject* c = PointAt(20, 0);
    SketchObject* circle = Build(kTypeCircleByPoint, { c, PointAt(25, 0) });
    // The image is an object of the same class; its data is written by the transform.
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassCircle, 1, kKindCircle, 0 };
    // Makes a bare circle-class object with no parents. TransformCircle then writes its geometry.
    SketchObject* target = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
    ASSERT_NE(target, nullptr);
    TransformMap dilate{};  // by -2 about (10, 0)
    dilate.ratio = -2;
    dilate.center = { 10, 0 };
    // The centre maps to 10 + (−2)(20 − 10) = −10. The radius becomes 5 · |−2| = 10, which stays
    // positive although the ratio is negative.
    TransformCircle(circle, target, &dilate, DilatePoints);
    EXPECT_DOUBLE_EQ(Circ(target).centre.x, -10);
    EXPECT_DOUBLE_EQ(Circ(target).radius, 10);
    EXPECT_EQ(Circ(target).screenRadius, 10);

    SketchObject* a = PointAt(10, 0);
    SketchObject* seg = Build(kTypeSegment, { a, c });
    const ObjectTemplate st = { kTypeFree, 0, 0, kClassStraight, 1, kKindSegment, 0 };
    SketchObject* segImage = ConstructObjectEx(&st, nullptr, 0, 0, nullptr, nullptr, false);
    TransformStraight(seg, segImage, &dilate, DilatePoints);
    // a = (10,0) is the dilation centre, so it stays put. c maps to −10, so dx = second − first =
    // −20 and the direction is flipped.
    EXPECT_DOUBLE_EQ(Form(segImage).first.x, 10);
    EXPECT_DOUBLE_EQ(Form(segImage).second.x, -10);
    EXPECT_DOUBLE_EQ(Form(segImage).dx, -20);

    SketchObject* pointImage = PointAt(0, 0);
    TransformPoint(c, pointImage, &dilate, DilatePoints);
    EXPECT_DOUBLE_EQ(Pos(pointImage).x, -10);
    // The point's bounds are recomputed from the new position: −10 − 3 = −13.
    EXPECT_EQ(pointImage->bounds.left, -13);
}

TEST_F(GeometryObjects, UnitPointsKeepClearOfTheirOrigin) {
    SketchObject* origin = PointAt(100, 100);
    // Type 56 takes one stored distance. It is placed at 100 + 40 on the origin's horizontal.
    SketchObject* unit = Build(56, { origin }, nullptr, OneReal(40));
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->exists, 1);
    EXPECT_DOUBLE_EQ(Pos(unit).x, 140);
    EXPECT_DOUBLE_EQ(Pos(unit).y, 100);
    // Dragged left of the origin it stays 0.1 right of it, and 0.1 is stored.
    SetPointPosition(unit, 60, 130, 1, nullptr, false);
    EXPECT_DOUBLE_EQ(Pos(unit).x, 100.1);
    EXPECT_DOUBLE_EQ(Pos(unit).y, 100);
    double stored = 0;
    std::memcpy(&stored, PtrListData(unit->constructionData), 8);
    EXPECT_DOUBLE_EQ(stored, 0.1);
    // The stored 0.1 is reapplied from the new origin.
    Move(origin, 0, 0);
    EXPECT_DOUBLE_EQ(Pos(unit).x, 0.1);

    SketchObject* vertical = Build(57, { origin }, nullptr, OneReal(25));
    ASSERT_EQ(vertical->exists, 1);
    EXPECT_DOUBLE_EQ(Pos(vertical).y, -25);
    SetPointPosition(vertical, 5, 30, 1, nullptr, false);  // below the origin
    // Below the origin clamps to 0.1 above it, and x stays pinned to the origin's x.
    EXPECT_DOUBLE_EQ(Pos(vertical).y, -0.1);
    EXPECT_DOUBLE_EQ(Pos(vertical).x, 0);
    // A square unit point follows the horizontal one onto the vertical axis.
    SetPointPosition(unit, 30, 0, 1, nullptr, false);
    SketchObject* square = Build(58, { unit });
    ASSERT_EQ(square->exists, 1);
    EXPECT_DOUBLE_EQ(Pos(square).x, 0);
    // The square point repeats that distance of 30 along the vertical, upward.
    EXPECT_DOUBLE_EQ(Pos(square).y, -30);
}

TEST_F(GeometryObjects, AxesFromUnitPointsAndTheirTickLadder) {
    SketchObject* origin = PointAt(0, 0);
    SketchObject* unit = Build(56, { origin }, nullptr, OneReal(40));
    uint8_t horizontal[2] = { 1, 0 };
    SketchObject* axis = ConstructObject(62, horizontal, List({ origin, unit }), 0, true, false, nullptr);
    ASSERT_NE(axis, nullptr);
    // The axis is constructed without a recompute, so one is run before its data is read.
    RecomputeObject(axis, nullptr, true);
    ASSERT_EQ(axis->exists, 1);
    EXPECT_EQ(Axis(axis).horizontal, 1);
    EXPECT_DOUBLE_EQ(Axis(axis).unitDistance, 40);
    EXPECT_DOUBLE_EQ(Axis(axis).tickSpacing, 8);
    EXPECT_EQ(Axis(axis).minorCount, 5);
    EXPECT_EQ(Axis(axis).labelInterval, 25);
    EXPECT_EQ(axis->bounds.left, -20005);
    EXPECT_EQ(axis->bounds.bottom, 5 + 13 + 2);
    SketchObject* found = nullptr;
    ASSERT_TRUE(GetAxisUnitPoint(axis, &found));
    EXPECT_EQ(found, unit);
    double value = 0, offset = 0;
    // At unit 40, x = 403 is about 10.08 units, and y = 2 is near the axis, so it snaps to the
    // value 10.
    EXPECT_TRUE(SnapToAxisGrid(axis, { 403, 2 }, &value, &offset));
    EXPECT_DOUBLE_EQ(value, 10);
    // A spot 2 pixels from the origin in both directions does not snap.
    EXPECT_FALSE(SnapToAxisGrid(axis, { 2, 2 }, &value, &offset));

    // The unit point on the origin: the unit is no longer positive.
    SetPointPosition(unit, 0, 0, 1, nullptr, false);  // clamped to 0.1 by the unit point
    RecomputeSketch(false);
    EXPECT_EQ(axis->exists, 1);
    // The axis takes the unit point's clamped distance, so it still exists.
    EXPECT_DOUBLE_EQ(Axis(axis).unitDistance, 0.1);
    // A free point left of the origin gives a negative unit, so the axis refuses it.
    SketchObject* free = PointAt(-5, 0);
    SketchObject* axis2 = ConstructObject(62, horizontal, List({ origin, free }), 0, true, false, nullptr);
    RecomputeObject(axis2, nullptr, true);
    EXPECT_EQ(axis2->exists, 0);
    EXPECT_FALSE(GetAxisUnitPoint(axis2, &found));
}

TEST_F(GeometryObjects, PointsOnPathsByStoredValueAndProjection) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* seg = Build(kTypeSegment, { a, b });
    SketchObject* on = Build(kTypePointOnPath, { seg }, nullptr, OneReal(1.5));
    ASSERT_EQ(on->exists, 1);
    EXPECT_DOUBLE_EQ(Pos(on).x, 150);  // beyond the second point, as stored
    SetPointPosition(on, 130, 40, 1, nullptr, false);  // projection clamps to the end
    EXPECT_DOUBLE_EQ(Pos(on).x, 100);
    EXPECT_DOUBLE_EQ(Pos(on).y, 0);
    // The stored parameter 1 follows the moved end to (0,200).
    Move(b, 0, 200);
    EXPECT_DOUBLE_EQ(Pos(on).x, 0);
    EXPECT_DOUBLE_EQ(Pos(on).y, 200);
    const double half = 0.5;
    // Passing a value pointer sets the parameter to 0.5 directly. After the recompute, that is
    // half of 200.
    SetPointPosition(on, 0, 0, 1, &half, false);  // by value: coordinates stay as given
    RecomputeSketch(false);
    EXPECT_DOUBLE_EQ(Pos(on).y, 100);

    SketchObject* circle = Build(kTypeCircleByPoint, { a, PointAt(10, 0) });
    // Fetches the circle's row of path methods, which is used to build a parameter block.
    const PathMethods* row = PathMethodsOf(circle);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->parameterWords, 4);
    PathParameterBlock block{};
    row->setParameter(circle, kHalfPi, &block);
    PtrList data = 0;
    // The block is 16 bytes, which is 2 pointer items where pointers are 8 bytes.
    const int32_t items = static_cast<int32_t>(16 / sizeof(void*));
    ASSERT_TRUE(AllocPtrList(items, items, &data));
    std::memcpy(PtrListData(data), &block, 16);
    SketchObject* onCircle = Build(kTypePointOnPath, { circle }, nullptr, data);
    ASSERT_EQ(onCircle->exists, 1);
    EXPECT_NEAR(Pos(onCircle).x, 0, 1e-9);
    EXPECT_NEAR(Pos(onCircle).y, -10, 1e-9);  // counter-clockwise: straight above
    // The radius becomes √(40² + 50²) ≈ 64.03. The point keeps its quarter turn, so y = 50 −
    // 64.03.
    Move(a, 50, 50);  // the circle still passes through (10, 0)
    EXPECT_NEAR(Pos(onCircle).x, 50, 1e-9);
    EXPECT_NEAR(Pos(onCircle).y, 50 - std::hypot(40.0, 50.0), 1e-9);
    // A point on a path whose path stops existing goes with it.
    Move(b, 0, 0);
    Move(a, 0, 0);
    EXPECT_EQ(seg->exists, 0);
    EXPECT_EQ(on->exists, 0);
}

TEST_F(GeometryObjects, PathRowsOfCirclesAndSegments) {
    SketchObject* c = PointAt(0, 0);
    SketchObject* circle = Build(kTypeCircleByPoint, { c, PointAt(10, 0) });
    double lo, hi, length;
    int32_t forward;
    // Going forward from 0.1 to 6.2 covers 6.1 radians. The other way covers 2π − 6.1 ≈ 0.18318,
    // which times radius 10 is 1.8318, so the shorter, backward way is chosen.
    PathMethodsOf(circle)->wayBetween(circle, 0.1, 6.2, &lo, &hi, &length, &forward);
    EXPECT_NEAR(length, 1.831853071796, 1e-9);
    EXPECT_EQ(forward, 0);
    EXPECT_EQ(PathMethodsOf(circle)->pathFlags(circle), kPathClosed);

    SketchObject* seg = Build(kTypeSegment, { c, PointAt(0, 50) });
    // The parameters are 0.6 apart on a segment of length 50, giving 30, and going from 0.8 down
    // to 0.2 is backward.
    WayBetweenByLength(seg, 0.8, 0.2, &lo, &hi, &length, &forward);
    EXPECT_DOUBLE_EQ(length, 30);
    EXPECT_EQ(forward, 0);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1);
    SketchObject* ray = Build(kTypeRay, { c, PointAt(0, 50) });
    // For the ray, lo and hi span 0 to 3 here.
    WayBetweenByLength(ray, 3, 2, &lo, &hi, &length, &forward);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 3);
    EXPECT_EQ(PathMethodsOf(ray)->pathFlags(ray), kPathOneEnd);
}

TEST_F(GeometryObjects, PlottedPointsByMeasuredValues) {
    // A coordinate system's frame: origin (100, 200), 20 pixels per unit along x, 10 along y.
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassCoordinateSystem, 1, kKindCoordinateSystem, 0 };
    SketchObject* system = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
    ASSERT_NE(system, nullptr);
    // The system is recomputed first, and then the chosen frame is written over its class data as
    // four doubles.
    RecomputeObject(system, nullptr, true);
    double frame[4] = { 100, 200, 20, 10 };
    std::memcpy(ClassData<double>(system), frame, sizeof frame);

    // (2,3) maps to x = 100 + 2·20 = 140 and y = 200 − 3·10 = 170; plotted y grows upward.
    SketchObject* fixed = Build(71, { system }, nullptr, Reals(2, 3));
    ASSERT_EQ(fixed->exists, 1);
    EXPECT_DOUBLE_EQ(Pos(fixed).x, 140);
    EXPECT_DOUBLE_EQ(Pos(fixed).y, 170);
    // Radius 2 at angle π/2 points straight up by 2·10 pixels, to y = 180.
    SketchObject* polar = Build(72, { system }, nullptr, Reals(2, kHalfPi));
    ASSERT_EQ(polar->exists, 1);
    EXPECT_NEAR(Pos(polar).x, 100, 1e-9);
    EXPECT_NEAR(Pos(polar).y, 180, 1e-9);

    SketchObject* v1 = Value(1, false);
    SketchObject* v2 = Value(1);
    // The plotted point takes its two coordinates from value objects.
    SketchObject* measured = Build(73, { v1, v2, system });
    EXPECT_EQ(measured->exists, 0);  // the first value is undefined
    SetValue(v1, 1);
    RecomputeSketch(false);
    ASSERT_EQ(measured->exists, 1);
    // (1,1) maps to 100 + 20 and 200 − 10.
    EXPECT_DOUBLE_EQ(Pos(measured).x, 120);
    EXPECT_DOUBLE_EQ(Pos(measured).y, 190);
}

TEST_F(GeometryObjects, SnappingToTheGridNeedsBothCoordinatesClose) {
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassCoordinateSystem, 1, kKindCoordinateSystem, 0 };
    SketchObject* system = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
    RecomputeObject(system, nullptr, true);
    // This frame gives a grid of 50 pixels in both directions from the origin.
    double frame[4] = { 0, 0, 50, 50 };
    std::memcpy(ClassData<double>(system), frame, sizeof frame);
    SketchObject* p = PointAt(104.9, 45.1);
    // With tolerance 5, both coordinates lie 4.9 from (100,50), so the point snaps.
    SnapPointToGridOf(p, system, 5);
    EXPECT_DOUBLE_EQ(Pos(p).x, 100);
    EXPECT_DOUBLE_EQ(Pos(p).y, 50);
    SketchObject* q = PointAt(105, 50);
    // x lies exactly 5 off, so nothing moves, even though y is already on the grid.
    SnapPointToGridOf(q, system, 5);
    EXPECT_DOUBLE_EQ(Pos(q).x, 105);

    // Snapping follows the sketch's marked coordinate system, and only free points.
    SketchObject* r = PointAt(148, 52);
    // SnapPointToGrid looks up the sketch's marked system rather than taking one.
    SnapPointToGrid(r, 5);
    EXPECT_DOUBLE_EQ(Pos(r).x, 148);  // nothing marked
    sketch->marks[20] = { { system }, kMarkSet };
    SnapPointToGrid(r, 5);
    EXPECT_DOUBLE_EQ(Pos(r).x, 150);
    EXPECT_DOUBLE_EQ(Pos(r).y, 50);
    SketchObject* seg = Build(kTypeSegment, { p, r });
    SketchObject* mid = Build(kTypeMidpoint, { seg });
    // A midpoint is not free, so even tolerance 50 leaves it at (100 + 150) / 2 = 125.
    SnapPointToGrid(mid, 50);
    EXPECT_DOUBLE_EQ(Pos(mid).x, 125);
    // Clears the mark so the sketch does not keep a mark pointing at the system.
    sketch->marks[20] = { { nullptr }, kMarkEmpty };
}

TEST_F(GeometryObjects, GeometryRecordsRoundTripAndCheckTheirLength) {
    SketchObject* p = PointAt(12.5, -3.25);
    uint8_t buffer[64];
    // The point record is two 8-byte reals, x and then y.
    ASSERT_EQ(MeasureCodecRecord(TransferPointGeometry, p, kCurrentPageFormat), 16u);
    TransferContext ctx;
    BeginWriteContext(&ctx, buffer, sizeof buffer, p, kCurrentPageFormat);
    ASSERT_EQ(TransferPointGeometry(&ctx), kResultOK);
    EXPECT_EQ(GetLEReal(buffer), 12.5);
    EXPECT_EQ(GetLEReal(buffer + 8), -3.25);

    SketchObject* q = PointAt(0, 0);
    EXPECT_EQ(ReadCodecRecord(TransferPointGeometry, q, buffer, 16, kCurrentPageFormat), kResultOK);
    EXPECT_EQ(Pos(q).x, 12.5);
    // 12.5 rounds to 13 on screen, and the point margin is subtracted from that.
    EXPECT_EQ(q->bounds.left, 13 - 3);  // bounds follow the read position
    // Reading 20 bytes from a 16-byte record returns 4, and reading 15 returns 35.
    EXPECT_EQ(ReadCodecRecord(TransferPointGeometry, q, buffer, 20, kCurrentPageFormat), 4);
    EXPECT_EQ(ReadCodecRecord(TransferPointGeometry, q, buffer, 15, kCurrentPageFormat), 35);

    SketchObject* a = PointAt(1, 2);
    SketchObject* seg = Build(kTypeSegment, { a, PointAt(3, 4) });
    // The straight record is 32 bytes: two points of two reals each.
    ASSERT_EQ(MeasureCodecRecord(TransferStraightGeometry, seg, kCurrentPageFormat), 32u);
    BeginWriteContext(&ctx, buffer, sizeof buffer, seg, kCurrentPageFormat);
    ASSERT_EQ(TransferStraightGeometry(&ctx), kResultOK);
    // Offset 16 is the second point's x, after the first point's two reals, so dx = 41 − 1 = 40.
    PutLEReal(buffer + 16, 41);  // move the second point
    EXPECT_EQ(ReadCodecRecord(TransferStraightGeometry, seg, buffer, 32, kCurrentPageFormat), kResultOK);
    EXPECT_EQ(Form(seg).dx, 40);  // the form was recomputed
    EXPECT_EQ(ReadCodecRecord(TransferStraightGeometry, seg, buffer, 31, kCurrentPageFormat), 35);

    SketchObject* circle = Build(kTypeCircleByPoint, { a, PointAt(1, 12) });
    // The circle record is 24 bytes: the centre's two reals, then the radius at offset 16.
    ASSERT_EQ(MeasureCodecRecord(TransferCircleGeometry, circle, kCurrentPageFormat), 24u);
    BeginWriteContext(&ctx, buffer, sizeof buffer, circle, kCurrentPageFormat);
    ASSERT_EQ(TransferCircleGeometry(&ctx), kResultOK);
    // The radius from (1,2) to (1,12) is 10.
    EXPECT_EQ(GetLEReal(buffer + 16), 10);
    PutLEReal(buffer + 16, 30);
    // The 26-byte read returns 4, yet the new radius of 30 is still applied, as the next line
    // shows.
    EXPECT_EQ(ReadCodecRecord(TransferCircleGeometry, circle, buffer, 26, kCurrentPageFormat), 4);
    EXPECT_EQ(Circ(circle).screenRadius, 30);
    EXPECT_EQ(ReadCodecRecord(TransferCircleGeometry, circle, buffer, 23, kCurrentPageFormat), 35);

    // Undo swaps the geometry with a saved copy and refreshes the screen form.
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassCircle, 1, kKindCircle, 0 };
    SketchObject* saved = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
    Circ(saved).radius = 2;
    Circ(saved).centre = { 5, 5 };
    // Swapping exchanges the two circles' geometry both ways, so saved receives the radius of 30.
    EXPECT_EQ(SwapCodecFields(TransferCircleGeometry, circle, saved), kResultOK);
    EXPECT_EQ(Circ(circle).radius, 2);
    EXPECT_EQ(Circ(circle).screenRadius, 2);
    EXPECT_EQ(Circ(saved).radius, 30);
}

TEST_F(GeometryObjects, AxisRecordHoldsTheHorizontalFlag) {
    SketchObject* origin = PointAt(0, 0);
    uint8_t flag[2] = { 0, 0 };
    // The axis is built from a vertical unit point on the origin, with the flag at 0.
    SketchObject* axis = ConstructObject(62, flag, List({ origin, Build(57, { origin }, nullptr, OneReal(30)) }),
                                         0, true, false, nullptr);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(Axis(axis).horizontal, 0);
    uint8_t record[4] = { 7, 0, 0, 0 };
    EXPECT_EQ(MeasureCodecRecord(TransferAxisData, axis, kCurrentPageFormat), 2u);
    // Only the first byte matters, and 7 is read as 1.
    EXPECT_EQ(ReadCodecRecord(TransferAxisData, axis, record, 2, kCurrentPageFormat), kResultOK);
    EXPECT_EQ(Axis(axis).horizontal, 1);  // nonzero reads as 1
    EXPECT_EQ(ReadCodecRecord(TransferAxisData, axis, record, 4, kCurrentPageFormat), 4);
    EXPECT_EQ(ReadCodecRecord(TransferAxisData, axis, record, 1, kCurrentPageFormat), 35);
    uint8_t out[4] = { 9, 9, 9, 9 };
    TransferContext ctx;
    // The buffer given is exactly 2 bytes, the measured size; only those bytes are checked.
    BeginWriteContext(&ctx, out, 2, axis, kCurrentPageFormat);
    EXPECT_EQ(TransferAxisData(&ctx), kResultOK);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
}

TEST_F(GeometryObjects, PathParameterRecordNamesThePathKind) {
    SketchObject* c = PointAt(0, 0);
    SketchObject* circle = Build(kTypeCircleByPoint, { c, PointAt(10, 0) });
    SketchObject* on = Build(kTypePointOnPath, { circle }, nullptr, Reals(0.6, 0.8));
    ASSERT_EQ(on->exists, 1);
    EXPECT_NEAR(Pos(on).y, -8, 1e-12);
    // The path record is 20 bytes: a 2-byte construction code, a 2-byte path kind code, and the
    // 16-byte block.
    ASSERT_EQ(MeasureCodecRecord(TransferPathParameter, on, kCurrentPageFormat), 20u);
    uint8_t buffer[32];
    TransferContext ctx;
    BeginWriteContext(&ctx, buffer, sizeof buffer, on, kCurrentPageFormat);
    ASSERT_EQ(TransferPathParameter(&ctx), kResultOK);
    EXPECT_EQ(GetLE16(buffer), ConstructionTypeTable[kTypePointOnPath].storedCode);
    EXPECT_EQ(GetLE16(buffer + 2), ObjectKindTable[kKindCircle].storedCode);
    EXPECT_EQ(GetLEReal(buffer + 4), 0.6);
    EXPECT_EQ(GetLEReal(buffer + 12), 0.8);

    PutLEReal(buffer + 4, -1);
    PutLEReal(buffer + 12, 0);
    EXPECT_EQ(ReadCodecRecord(TransferPathParameter, on, buffer, 20, kCurrentPageFormat), kResultOK);
    RecomputeSketch(false);
    EXPECT_NEAR(Pos(on).x, -10, 1e-12);
    // Reading 24 bytes returns 4, and reading 19 returns 35.
    EXPECT_EQ(ReadCodecRecord(TransferPathParameter, on, buffer, 24, kCurrentPageFormat), 4);
    EXPECT_EQ(ReadCodecRecord(TransferPathParameter, on, buffer, 19, kCurrentPageFormat), 35);
    PutLE16(buffer + 2, ObjectKindTable[kKindPoint].storedCode);  // not a path
    // A kind code that names a point is refused with 10, the same result as an unknown code.
    EXPECT_EQ(ReadCodecRecord(TransferPathParameter, on, buffer, 20, kCurrentPageFormat), 10);
    PutLE16(buffer + 2, 999);  // no kind at all
    EXPECT_EQ(ReadCodecRecord(TransferPathParameter, on, buffer, 20, kCurrentPageFormat), 10);

    // A segment's block is one real.
    SketchObject* seg = Build(kTypeSegment, { c, PointAt(0, 40) });
    SketchObject* onSeg = Build(kTypePointOnPath, { seg }, nullptr, OneReal(0.25));
    // The segment record is 4 bytes of codes plus one 8-byte real.
    EXPECT_EQ(MeasureCodecRecord(TransferPathParameter, onSeg, kCurrentPageFormat), 12u);
    // 0.25 of the length 40 gives y = 10.
    EXPECT_DOUBLE_EQ(Pos(onSeg).y, 10);
}

TEST_F(GeometryObjects, UnitAndPlottedValuesAsConstructionData) {
    SketchObject* origin = PointAt(0, 0);
    SketchObject* unit = Build(56, { origin }, nullptr, OneReal(40));
    // The record is 12 bytes: the code, then the distance as a real at offset 4.
    ASSERT_EQ(MeasureCodecRecord(TransferUnitDistance, unit, kCurrentPageFormat), 12u);
    uint8_t buffer[32];
    TransferContext ctx;
    BeginWriteContext(&ctx, buffer, sizeof buffer, unit, kCurrentPageFormat);
    ASSERT_EQ(TransferUnitDistance(&ctx), kResultOK);
    EXPECT_EQ(GetLE16(buffer), ConstructionTypeTable[56].storedCode);
    EXPECT_EQ(GetLEReal(buffer + 4), 40);
    PutLEReal(buffer + 4, 75);
    // The distance read back (75) takes effect on the next recompute.
    EXPECT_EQ(ReadCodecRecord(TransferUnitDistance, unit, buffer, 12, kCurrentPageFormat), kResultOK);
    RecomputeSketch(false);
    EXPECT_DOUBLE_EQ(Pos(unit).x, 75);
    EXPECT_EQ(ReadCodecRecord(TransferUnitDistance, unit, buffer, 11, kCurrentPageFormat), 35);
    // The short read returns 35 and the long one returns 4, as in the other records.
    EXPECT_EQ(ReadCodecRecord(TransferUnitDistance, unit, buffer, 14, kCurrentPageFormat), 4);
}

TEST_F(GeometryObjects, IntersectionOfTwoStraights) {
    SketchObject* s1 = Build(kTypeSegment, { PointAt(0, 0), PointAt(100, 100) });
    SketchObject* s2 = Build(kTypeSegment, { PointAt(0, 100), PointAt(100, 0) });
    SketchObject* ray = Build(kTypeRay, { PointAt(200, 0), PointAt(300, 0) });
    // The two diagonals of the square from (0,0) to (100,100) meet at its centre, (50,50).
    SketchObject* x = Build(kTypeIntersectStraights, { s1, s2 });
    ASSERT_EQ(x->exists, 1);
    EXPECT_DOUBLE_EQ(Pos(x).x, 50);
    EXPECT_DOUBLE_EQ(Pos(x).y, 50);
    // The ray runs from x = 200 rightward, so it never reaches s1, which ends at x = 100.
    SketchObject* none = Build(kTypeIntersectStraights, { s1, ray });  // the ray starts beyond
    EXPECT_EQ(none->exists, 0);
}

TEST_F(GeometryObjects, UnitPointsOnTheOtherAxisAndAxesByDistanceAndCircle) {
    SketchObject* origin = PointAt(0, 0);
    SketchObject* vertical = Build(57, { origin }, nullptr, OneReal(25));
    // A rectangular unit point following a vertical one lies on the horizontal axis.
    SketchObject* rect = Build(59, { vertical }, nullptr, OneReal(60));
    ASSERT_EQ(rect->exists, 1);
    EXPECT_DOUBLE_EQ(Pos(rect).x, 60);
    EXPECT_DOUBLE_EQ(Pos(rect).y, 0);
    // The drag is clamped back to the axis, at 0.1 right of the origin.
    SetPointPosition(rect, -5, 10, 1, nullptr, false);
    EXPECT_DOUBLE_EQ(Pos(rect).x, 0.1);
    EXPECT_DOUBLE_EQ(Pos(rect).y, 0);

    // An axis by centre and unit distance (a segment's length), and the unit points
    // placed from it on the other axis.
    SketchObject* seg = Build(kTypeSegment, { PointAt(0, 0), PointAt(30, 40) });
    uint8_t vertical0[2] = { 0, 0 };
    // The unit distance comes from the segment, √(30² + 40²) = 50.
    SketchObject* yAxis = ConstructObject(63, vertical0, List({ origin, seg }), 0, true, false, nullptr);
    ASSERT_NE(yAxis, nullptr);
    RecomputeObject(yAxis, nullptr, true);
    ASSERT_EQ(yAxis->exists, 1);
    EXPECT_DOUBLE_EQ(Axis(yAxis).unitDistance, 50);
    EXPECT_DOUBLE_EQ(Form(yAxis).first.y, -100);
    EXPECT_DOUBLE_EQ(Form(yAxis).second.y, 100);
    // Type 60 places its point on the axis other than the one given.
    SketchObject* square = Build(60, { yAxis });
    ASSERT_EQ(square->exists, 1);
    EXPECT_DOUBLE_EQ(Pos(square).x, 50);  // horizontal: the axis given is the vertical one
    EXPECT_DOUBLE_EQ(Pos(square).y, 0);
    // Type 61 places its point at the stored 20 along that same horizontal.
    SketchObject* onAxis = Build(61, { yAxis }, nullptr, OneReal(20));
    EXPECT_DOUBLE_EQ(Pos(onAxis).x, 20);

    // The axis of a unit circle; a circle of radius 0 gives none.
    SketchObject* c = PointAt(10, 10);
    SketchObject* rim = PointAt(10, 30);
    SketchObject* circle = Build(kTypeCircleByPoint, { c, rim });
    uint8_t horizontal[2] = { 1, 0 };
    // The axis takes its origin and unit from the circle: centre (10,10) and radius 20.
    SketchObject* xAxis = ConstructObject(64, horizontal, List({ circle }), 0, true, false, nullptr);
    RecomputeObject(xAxis, nullptr, true);
    ASSERT_EQ(xAxis->exists, 1);
    EXPECT_DOUBLE_EQ(Axis(xAxis).unitDistance, 20);
    EXPECT_DOUBLE_EQ(Axis(xAxis).origin.x, 10);
    EXPECT_DOUBLE_EQ(Form(xAxis).first.x, -90);

    // An axis by a measured distance needs a defined, finite, positive value.
    SketchObject* value = Value(0);
    // A value of 0 is refused; setting it to 2 and recomputing brings the axis into existence.
    SketchObject* byValue = ConstructObject(63, horizontal, List({ origin, value }), 0, true, false, nullptr);
    RecomputeObject(byValue, nullptr, true);
    EXPECT_EQ(byValue->exists, 0);
    SetValue(value, 2);
    RecomputeObject(byValue, nullptr, true);
    ASSERT_EQ(byValue->exists, 1);
    EXPECT_DOUBLE_EQ(Axis(byValue).unitDistance, DistanceFromSketchUnits(2));
}

TEST_F(GeometryObjects, PlottedPointByMeasuredPolarValues) {
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassCoordinateSystem, 1, kKindCoordinateSystem, 0 };
    SketchObject* system = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
    RecomputeObject(system, nullptr, true);
    double frame[4] = { 100, 200, 20, 10 };
    std::memcpy(ClassData<double>(system), frame, sizeof frame);
    SketchObject* r = Value(2);
    SketchObject* angle = Value(0);
    // With radius 2 and angle 0, the point is 2·20 pixels right of the origin, with y unchanged.
    SketchObject* polar = Build(74, { r, angle, system });
    ASSERT_EQ(polar->exists, 1);
    EXPECT_DOUBLE_EQ(Pos(polar).x, 140);
    EXPECT_DOUBLE_EQ(Pos(polar).y, 200);
    // A NaN angle makes the plotted point stop existing.
    SetValue(angle, NAN);
    RecomputeSketch(false);
    EXPECT_EQ(polar->exists, 0);
}
