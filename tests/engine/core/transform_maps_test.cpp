// Transformed images: the point-map operations, maps built from parents and fixed
// values, images of every class that has a transform, and drags pushed back through them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/calc/value_objects.h"
#include "engine/core/arc_data.h"
#include "engine/core/circles.h"
#include "engine/core/polygon_objects.h"
#include "engine/core/rounded_constants.h"
#include "engine/core/straight_objects.h"
#include "engine/core/transform_maps.h"
#include "engine/core/units.h"
#include "sketch_fixture.h"

namespace {

// Checks the engine's transforms at two levels: the raw point-map operations, driven by a
// hand-filled TransformMap, and whole images built on a sketch fixture, whose positions or class
// data are compared with values worked out by hand. The helpers pack fixed-angle and fixed-ratio
// data blocks, so transform objects can be built with stored values instead of measured parents.
// The drag test joins both levels. BuildTransformMap gives an image's forward map, and
// InverseTransformPoint pulls a drag back onto the pre-image. The row's point-map op must then
// turn the pulled-back drag into the original one.
RealPoint Pos(const SketchObject* p) { return PointPosition(p); }
// Dereferences without a check, so it may only be called on objects whose class data is an
// ArcData.
const ArcData& ArcOf(const SketchObject* o) { return *ClassData<ArcData>(o); }

// Lets direction results be compared in degrees; for example pi/2 gives 90.
double Deg(double radians) { return radians * 180 / kPi; }

// Packs a stored angle as a fixed-rotation row reads it: the negated sine, the cosine, then the
// angle in its unit. The sine is negated because screen y points down, so 90 degrees stores sin
// -1, which moves a point up on screen.
PtrList FixedAngle(double degrees) {
    double a = degrees;
    // Converts the degrees in place, so a holds radians for the sine and cosine below.
    AngleToRadians(&a, kAngleDegrees);
    const FixedAngleEntry e = { -std::sin(a), std::cos(a), degrees, kAngleDegrees, 0 };
    return DataBlock(&e, sizeof e);
}

// The stored ratio is just the 8 bytes of one double, so the tests can store 0 or NaN, values that
// a measured parent could not be forced to hold.
PtrList FixedRatio(double ratio) { return DataBlock(&ratio, 8); }

class TransformTest : public SketchTest {
protected:
    // Passes nullptr for Build's third argument, so the transform's values come only from the data
    // block.
    SketchObject* BuildWith(int32_t type, std::initializer_list<SketchObject*> parents, PtrList data) {
        return Build(type, parents, nullptr, data);
    }
    // Each move is followed by a full recompute, so dependent images update their exists flag and
    // position before the test reads them.
    void Move(SketchObject* p, double x, double y) {
        SetPointPosition(p, x, y, 1, nullptr, false);
        RecomputeSketch(false);
    }
};

}  // namespace

TEST(PointMaps, QuarterAndHalfTurnsAreExactAndDirectionsStayInRange) {
    // Value-initialised, so every field the cases do not set is zero.
    TransformMap m{};
    m.center = { 7.25, -3.5 };
    struct Case { double sin, cos; RealPoint in, out; };
    // Exact sines and cosines must give exact results. With sin -1 and cos 0 about (7.25, -3.5),
    // the point (8.25, -3.5) goes to (7.25, -4.5), one unit up on screen.
    const Case cases[] = {
        { -1.0, 0.0,  { 8.25, -3.5 }, { 7.25, -4.5 } },  // a user's 90 degrees: up on screen
        {  1.0, 0.0,  { 8.25, -3.5 }, { 7.25, -2.5 } },
        {  0.0, -1.0, { 8.25, -2.5 }, { 6.25, -4.5 } },
        {  0.0, 1.0,  { 8.25, -2.5 }, { 8.25, -2.5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sin);
        m.sin = c.sin;
        m.cos = c.cos;
        RealPoint p = c.in;
        // Rotates in place, with a count of one point.
        RotatePoints(&p, &p, 1, &m);
        EXPECT_EQ(p.x, c.out.x);
        EXPECT_EQ(p.y, c.out.y);
    }

    // Directions: 170 degrees turned by 20 more is -170, and the exact turns too.
    struct Turn { double phiDeg, byDeg, outDeg; };
    const Turn turns[] = { { 170, 20, -170 }, { -170, -20, 170 }, { 90, 90, 180 }, { -90, -90, 180 },
                           { 100, 180, -80 }, { 30, -135, -105 } };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.phiDeg + t.byDeg);
        const double by = t.byDeg * kPi / 180;
        // The quarter and half turns get exact values because std::sin(pi) and std::cos(pi/2) are
        // not exactly zero in double arithmetic.
        m.sin = t.byDeg == 90 ? 1.0 : t.byDeg == -90 ? -1.0 : t.byDeg == 180 ? 0.0 : std::sin(by);
        m.cos = t.byDeg == 180 ? -1.0 : std::cos(by);
        double phi = t.phiDeg * kPi / 180;
        // A count of -1 makes the buffer one direction angle rather than points: the turn is added
        // and the result wrapped. For example 170 + 20 = 190 wraps to -170.
        RotatePoints(&phi, &phi, -1, &m);
        EXPECT_NEAR(Deg(phi), t.outDeg, 1e-9);
        // The range is half-open, so 90 + 90 stays 180 and -90 - 90 = -180 also comes out as 180.
        EXPECT_TRUE(phi > -kPi && phi <= kPi);
    }
}

TEST(PointMaps, ReflectionOfPointsAndDirections) {
    TransformMap m{};
    m.mirrorA = { 10, 10 };
    m.mirrorB = { 20, 20 };  // the diagonal through (10, 10): 45 degrees on screen
    // Reflected in the line y = x, (0, 10) goes to (10, 0).
    RealPoint p[2] = { { 0, 10 }, { 30, 30 } };
    ReflectPoints(p, p, 2, &m);
    EXPECT_NEAR(p[0].x, 10, 1e-12);
    EXPECT_NEAR(p[0].y, 0, 1e-12);
    EXPECT_NEAR(p[1].x, 30, 1e-12);  // on the mirror: stays
    struct Case { double phiDeg, outDeg; };
    const Case cases[] = {
        { 45, 45 }, { -135, -135 },   // parallel to the mirror: unchanged
        { 135, -45 }, { -45, 135 },   // normal to it: turned by pi
        { 0, 90 }, { 170, -80 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phiDeg);
        double phi = c.phiDeg * kPi / 180;
        // With a count of -1, a direction phi goes to 2 * 45 - phi, wrapped: 0 gives 90, 135 gives
        // -45 and 170 gives 260, that is -80.
        ReflectPoints(&phi, &phi, -1, &m);
        EXPECT_NEAR(Deg(phi), c.outDeg, 1e-9);
    }
    // Lengths: only a dilation scales them, and it keeps the sign.
    m.ratio = -2;
    double length = 5;
    // A count of 0 treats the value as a length: 5 times -2 gives -10.
    DilatePoints(&length, &length, 0, &m);
    EXPECT_EQ(length, -10);
    // The same length through a reflection is unchanged, even with a ratio set in the map.
    ReflectPoints(&length, &length, 0, &m);
    EXPECT_EQ(length, -10);
}

TEST_F(TransformTest, TypedQuarterTurnIsExactOnScreen) {
    SketchObject* c = PointAt(123.456, 78.9);
    SketchObject* p = PointAt(124.456, 78.9);
    // FixedAngle(90) stores sine -1, so the point one unit right of the centre lands one unit
    // above it, at (123.456, 77.9), compared exactly.
    SketchObject* image = BuildWith(kTypeRotateFixed, { p, c }, FixedAngle(90));
    ASSERT_NE(image, nullptr);
    TransformMap m;
    // The parents list holds the pre-image, then the centre; its raw data is read as an array of
    // object pointers.
    ASSERT_TRUE(BuildTransformMap(image, reinterpret_cast<SketchObject* const*>(PtrListData(image->parents)), &m));
    EXPECT_EQ(m.sin, -1.0);
    EXPECT_EQ(Pos(image).x, 123.456);
    EXPECT_EQ(Pos(image).y, 77.9);
}

TEST_F(TransformTest, MapsFailOnUndefinedInfiniteAndZeroRatios) {
    SketchObject* o = PointAt(0, 0);
    SketchObject* p = PointAt(30, 40);
    SketchObject* seg = Build(kTypeSegment, { o, p });
    SketchObject* ratio = Value(0);
    // Both images share one measured ratio object, so a single SetValue changes both.
    SketchObject* segImage = Build(37, { seg, o, ratio });
    SketchObject* pointImage = Build(37, { p, o, ratio });
    ASSERT_TRUE(segImage && pointImage);
    // Ratio 0: a point may land on the centre, a segment would collapse.
    EXPECT_EQ(segImage->exists, 0);
    ASSERT_EQ(pointImage->exists, 1);
    EXPECT_EQ(Pos(pointImage).x, 0);
    EXPECT_EQ(Pos(pointImage).y, 0);
    SetValue(ratio, 0.5);
    RecomputeSketch(false);
    EXPECT_EQ(segImage->exists, 1);
    // An infinite or NaN ratio makes even the point image nonexistent.
    for (double bad : { INFINITY, -INFINITY, NAN }) {
        SetValue(ratio, bad);
        RecomputeSketch(false);
        EXPECT_EQ(pointImage->exists, 0);
    }
    // With SetValue's third argument false, setting 2 after the NaN case still leaves the point
    // image nonexistent.
    SetValue(ratio, 2, false);
    RecomputeSketch(false);
    EXPECT_EQ(pointImage->exists, 0);

    // A stored ratio of 0 (a damaged document) is refused the same way.
    SketchObject* fixedSeg = BuildWith(34, { seg, o }, FixedRatio(0));
    SketchObject* fixedPoint = BuildWith(34, { p, o }, FixedRatio(0));
    EXPECT_EQ(fixedSeg->exists, 0);
    EXPECT_EQ(fixedPoint->exists, 1);
    EXPECT_EQ(BuildWith(34, { p, o }, FixedRatio(NAN))->exists, 0);
}

TEST_F(TransformTest, FixedVerticalIsTheOnlyEntryOfItsType) {
    sketch->settings.distanceUnit = kDistanceCentimetres;
    SketchObject* p = PointAt(100, 100);
    SketchObject* horizontal = Value(2);  // 2 cm to the right
    double oneCm = 1;
    // oneCm becomes the engine length of one centimetre, in place.
    FromDistanceUnits(&oneCm, kDistanceCentimetres);
    // Type 23 keeps one 6-word entry: its vertical, +1 cm, upwards positive.
    const FixedDistanceEntry up = { oneCm, 1.0, kDistanceCentimetres, 0 };
    SketchObject* image = BuildWith(23, { p, horizontal }, DataBlock(&up, sizeof up));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->exists, 1);
    // The horizontal 2 is read in the sketch's unit, centimetres, and a vertical of +1 cm upwards
    // lowers y.
    EXPECT_NEAR(Pos(image).x, 100 + 2 * oneCm, 1e-9);
    EXPECT_NEAR(Pos(image).y, 100 - oneCm, 1e-9);  // up on screen

    // Type 22: the fixed horizontal entry, then the measured vertical (also upwards).
    const FixedDistanceEntry right = { 10, 10, kDistancePixels, 0 };
    SketchObject* other = BuildWith(22, { p, horizontal }, DataBlock(&right, sizeof right));
    EXPECT_NEAR(Pos(other).x, 110, 1e-9);
    // The value parent now supplies the vertical, 2 cm upwards, while the entry supplies 10 pixels
    // across.
    EXPECT_NEAR(Pos(other).y, 100 - 2 * oneCm, 1e-9);

    // Type 21 holds both entries: horizontal, then vertical.
    const FixedDistanceEntry both[2] = { { 5, 5, 0, 0 }, { -7, -7, 0, 0 } };
    SketchObject* rect = BuildWith(21, { p }, DataBlock(both, sizeof both));
    EXPECT_EQ(Pos(rect).x, 105);
    // A vertical of -7 upwards is 7 down on screen, so y goes from 100 to 107.
    EXPECT_EQ(Pos(rect).y, 107);
}

TEST_F(TransformTest, AngleAndRatioPointsThatCoincideMakeNoImage) {
    SketchObject* p = PointAt(10, 10);
    SketchObject* a = PointAt(0, 0);
    SketchObject* v = PointAt(50, 0);
    SketchObject* q = PointAt(50, 50);
    const FixedDistanceEntry r = { 20, 20, kDistancePixels, 0 };
    // Polar by the angle a-v-q: from pointing left to pointing down on screen, which
    // the user sees as a quarter turn anticlockwise: the image moves up.
    SketchObject* image = BuildWith(26, { p, a, v, q }, DataBlock(&r, sizeof r));
    ASSERT_EQ(image->exists, 1);
    // The entry's 20 pixels are carried along the measured quarter turn, straight up, from (10,
    // 10) to (10, -10).
    EXPECT_NEAR(Pos(image).x, 10, 1e-9);
    EXPECT_NEAR(Pos(image).y, -10, 1e-9);
    Move(a, 50, 0);  // onto the vertex
    EXPECT_EQ(image->exists, 0);
    // The reason is read from the table entry for the type, not from the image object.
    EXPECT_EQ(ConstructionTypeTable[26].nonexistenceReason, 14);

    // About a centre by the ratio of origin a, unit point q, ratio point v.
    SketchObject* ratioImage = Build(36, { p, PointAt(5, 5), a, q, v });
    EXPECT_EQ(ratioImage->exists, 1);
    // After the earlier move a sits at (50, 0), so putting q there leaves the unit point on the
    // origin and no ratio can be measured.
    Move(q, 50, 0);
    EXPECT_EQ(ratioImage->exists, 0);
    EXPECT_EQ(ConstructionTypeTable[36].nonexistenceReason, 15);
}

TEST_F(TransformTest, ImagesOfEveryRowKind) {
    SketchObject* p = PointAt(10, 20);
    SketchObject* c = PointAt(0, 0);
    SketchObject* t = PointAt(1, 1);
    SketchObject* h = PointAt(4, 5);
    SketchObject* m1 = PointAt(0, 100);
    SketchObject* m2 = PointAt(100, 100);
    SketchObject* mirror = Build(kTypeSegment, { m1, m2 });
    SketchObject* n = Build(kTypeSegment, { c, PointAt(0, 30) });
    SketchObject* d = Build(kTypeSegment, { c, PointAt(10, 0) });
    // At 90 degrees anticlockwise, (10, 20) about the origin goes to (20, -10) on screen, as type
    // 33 expects.
    SketchObject* angle = Value(90);  // degrees, anticlockwise to the user
    sketch->settings.angleUnit = kAngleDegrees;
    sketch->settings.distanceUnit = kDistancePixels;
    SketchObject* dist = Value(5);
    struct Case { int32_t type; std::vector<SketchObject*> parents; RealPoint out; };
    // Traces: t to h is (3, 4), giving (13, 24). Five right and five up gives (15, 15), and 5 up
    // at 90 degrees gives (10, 15). The segment lengths 30 / 10 make a ratio of 3 about the
    // origin, giving (30, 60). Mirrored in y = 100, y = 20 becomes 180.
    const Case cases[] = {
        { 20, { p, t, h }, { 13, 24 } },
        { 24, { p, dist, dist }, { 15, 15 } },
        { 30, { p, angle, dist }, { 10, 15 } },
        { 33, { p, c, angle }, { 20, -10 } },
        { 35, { p, c, n, d }, { 30, 60 } },
        { 38, { p, mirror }, { 10, 180 } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        PtrList parents = 0;
        for (SketchObject* o : k.parents) ASSERT_TRUE(PtrListAppend(&parents, o));
        // The image is recomputed on its own before its exists flag and position are checked.
        SketchObject* image = ConstructObject(k.type, nullptr, parents, 0, true, false, nullptr);
        ASSERT_NE(image, nullptr);
        RecomputeObject(image, nullptr, true);
        ASSERT_EQ(image->exists, 1);
        EXPECT_NEAR(Pos(image).x, k.out.x, 1e-9);
        EXPECT_NEAR(Pos(image).y, k.out.y, 1e-9);
    }
}

TEST_F(TransformTest, ReflectedAndHalfTurnedArcsRunBetweenTheImagesOfTheirEnds) {
    // Centred at the origin with radius 100, from (100, 0) to (0, 100).
    SketchObject* arc = Build(kTypeArcByCentre, { PointAt(0, 0), PointAt(100, 0), PointAt(0, 100) });
    ASSERT_EQ(arc->exists, 1);
    // The mirror is the vertical line x = 200, so the reflection maps x to 400 - x.
    SketchObject* mirror = Build(kTypeSegment, { PointAt(200, -50), PointAt(200, 50) });
    SketchObject* reflected = Build(kTypeReflection, { arc, mirror });
    // A ratio of -1 about (50, 50) is a half turn, mapping q to (100 - q.x, 100 - q.y).
    SketchObject* halfTurn = BuildWith(34, { arc, PointAt(50, 50) }, FixedRatio(-1));
    ASSERT_TRUE(reflected && halfTurn);
    const ArcData& s = ArcOf(arc);
    auto middle = [](const ArcData& a) {
        // The point half the sweep past the start angle lies on the arc itself, never on the rest
        // of its circle.
        const double mid = a.startAngle + a.sweep / 2;
        return RealPoint{ a.centre.x + a.radius * std::cos(mid), a.centre.y + a.radius * std::sin(mid) };
    };
    // A reflection reverses the direction of travel, so the image starts at the image of the old
    // end point and its orientation flips.
    struct Case { SketchObject* image; RealPoint (*map)(RealPoint); bool swaps; };
    const Case cases[] = {
        { reflected, [](RealPoint q) { return RealPoint{ 400 - q.x, q.y }; }, true },
        { halfTurn, [](RealPoint q) { return RealPoint{ 100 - q.x, 100 - q.y }; }, false },
    };
    for (const Case& c : cases) {
        const ArcData& i = ArcOf(c.image);
        ASSERT_EQ(c.image->exists, 1);
        const RealPoint first = c.map(s.startPoint), last = c.map(s.endPoint);
        const RealPoint wantStart = c.swaps ? last : first, wantEnd = c.swaps ? first : last;
        EXPECT_NEAR(i.startPoint.x, wantStart.x, 1e-9);
        EXPECT_NEAR(i.startPoint.y, wantStart.y, 1e-9);
        EXPECT_NEAR(i.endPoint.x, wantEnd.x, 1e-9);
        EXPECT_NEAR(i.endPoint.y, wantEnd.y, 1e-9);
        EXPECT_EQ(i.orientation, c.swaps ? -s.orientation : s.orientation);
        EXPECT_NEAR(i.radius, 100, 1e-9);
        // The image runs along the image of the arc, not along the rest of its circle.
        const RealPoint mid = c.map(middle(s));
        EXPECT_NEAR(middle(i).x, mid.x, 1e-9);
        EXPECT_NEAR(middle(i).y, mid.y, 1e-9);
    }
}

TEST_F(TransformTest, PolygonsAndCirclesMapTheirVerticesAndRadius) {
    SketchObject* triangle = Build(kTypePolygonInterior, { PointAt(0, 0), PointAt(40, 0), PointAt(0, 30) });
    SketchObject* turned = BuildWith(kTypeRotateFixed, { triangle, PointAt(0, 0) }, FixedAngle(90));
    ASSERT_EQ(turned->exists, 1);
    EXPECT_EQ(turned->objectKind, triangle->objectKind);
    EXPECT_EQ(triangle->objectKind, 47);  // "Triangle"
    const PolygonData* v = ClassData<PolygonData>(turned);
    ASSERT_EQ(v->vertexCount, 3);
    EXPECT_EQ(v->vertices[1].x, 0);
    // The vertex (40, 0) turned a quarter about the origin goes to (0, -40) on screen.
    EXPECT_EQ(v->vertices[1].y, -40);
    // The vertex (0, 30) goes to (30, 0).
    EXPECT_EQ(v->screenVertices[2].x, 30);

    // Centre (10, 0) through (13, 4) gives radius 5.
    SketchObject* circle = Build(kTypeCircleByPoint, { PointAt(10, 0), PointAt(13, 4) });
    SketchObject* shrunk = BuildWith(34, { circle, PointAt(0, 0) }, FixedRatio(-0.5));
    const CircleData* k = ClassData<CircleData>(shrunk);
    EXPECT_EQ(k->centre.x, -5);
    // The centre scales by -0.5, but the radius stays positive: 5 times 0.5 gives 2.5.
    EXPECT_EQ(k->radius, 2.5);
}

TEST_F(TransformTest, DragsArePushedBackThroughEachKindOfRow) {
    SketchObject* p = PointAt(10, 20);
    SketchObject* c = PointAt(5, 5);
    SketchObject* mirror = Build(kTypeSegment, { PointAt(100, 0), PointAt(200, 100) });  // 45 degrees
    // The first entry moves x by 30 and the second moves y by 40.
    const FixedDistanceEntry both[2] = { { 30, 30, 0, 0 }, { 40, 40, 0, 0 } };
    SketchObject* images[] = {
        BuildWith(21, { p }, DataBlock(both, sizeof both)),
        BuildWith(kTypeRotateFixed, { p, c }, FixedAngle(30)),
        BuildWith(34, { p, c }, FixedRatio(4)),
        Build(kTypeReflection, { p, mirror }),
    };
    for (SketchObject* image : images) {
        SCOPED_TRACE(image->constructionType);
        ASSERT_EQ(image->exists, 1);
        SketchObject* const* parents = reinterpret_cast<SketchObject* const*>(PtrListData(image->parents));
        TransformMap forward;
        ASSERT_TRUE(BuildTransformMap(image, parents, &forward));
        // The row gives an index into the table of point-map operations; that operation is the
        // forward map checked below.
        const PointMapOp op = PointMapOps[TransformRowOf(image)->pointMapOp];

        // A translation drag: the pre-image moves by the pulled-back vector, and its
        // image then moves by the drag vector.
        TransformMap drag{};
        drag.dx = 3;
        drag.dy = -7;
        // Mode 0 rewrites dx and dy in place into the vector the pre-image must move.
        InverseTransformPoint(0, image, parents, &drag);
        RealPoint moved[2] = { Pos(p), { Pos(p).x + drag.dx, Pos(p).y + drag.dy } };
        // Both p and p moved by the pulled-back vector are mapped; their images must differ by the
        // original drag, (3, -7).
        op(moved, moved, 2, &forward);
        EXPECT_NEAR(moved[1].x - moved[0].x, 3, 1e-9);
        EXPECT_NEAR(moved[1].y - moved[0].y, -7, 1e-9);

        // A rotation drag about a centre: the pulled-back centre maps onto it.
        TransformMap turn{};
        turn.center = { 60, -20 };
        turn.sin = 0.6;
        // A 3-4-5 rotation, so the sine and cosine are exact decimals.
        turn.cos = 0.8;
        // Mode 1 rewrites the centre, and possibly the sine, for the pre-image.
        InverseTransformPoint(1, image, parents, &turn);
        RealPoint back = turn.center;
        op(&back, &back, 1, &forward);
        EXPECT_NEAR(back.x, 60, 1e-9);
        EXPECT_NEAR(back.y, -20, 1e-9);
        // A reflection reverses the sense of turning, so the sine changes sign; the other rows
        // keep it.
        EXPECT_EQ(turn.sin, image->constructionType == kTypeReflection ? -0.6 : 0.6);
    }
    // Through a mirror, a translation drag is reflected in the mirror's direction only.
    TransformMap drag{};
    drag.dx = 1;
    // The mirror runs at 45 degrees, so the drag (1, 0) reflected in that direction comes back as
    // (0, 1).
    InverseTransformPoint(0, images[3], reinterpret_cast<SketchObject* const*>(PtrListData(images[3]->parents)), &drag);
    EXPECT_NEAR(drag.dx, 0, 1e-12);
    EXPECT_NEAR(drag.dy, 1, 1e-12);
}

TEST_F(TransformTest, QuarterTurnAndCopyRowsAreAccepted) {
    // The rows of types 58 and 79 build maps too: a quarter turn about the first
    // parent's own first parent, and the identity.
    SketchObject* origin = PointAt(10, 10);
    // The stored double of 40 is passed through an immediately called lambda, so DataBlock gets
    // the address of a live local.
    SketchObject* unit = Build(56, { origin }, nullptr, [] {
        double v = 40;
        return DataBlock(&v, 8);
    }());
    ASSERT_NE(unit, nullptr);
    const ObjectTemplate t = { 58, 0, 0, kClassPoint, 1, kKindUnitPoint, 0 };
    SketchObject* turned = ConstructObjectEx(&t, nullptr, List({ unit }), 0, nullptr, nullptr, false);
    ASSERT_NE(turned, nullptr);
    TransformMap m;
    ASSERT_TRUE(BuildTransformMap(turned, reinterpret_cast<SketchObject* const*>(PtrListData(turned->parents)), &m));
    // The quarter turn is exact, and its centre is the unit object's own first parent, (10, 10).
    EXPECT_EQ(m.sin, -1.0);
    EXPECT_EQ(m.cos, 0.0);
    EXPECT_EQ(m.center.x, 10);
    // Changing only the construction type switches the row that BuildTransformMap reads; the new
    // row's operation is the copy.
    turned->constructionType = kTypeParametricColor;
    EXPECT_TRUE(BuildTransformMap(turned, reinterpret_cast<SketchObject* const*>(PtrListData(turned->parents)), &m));
    EXPECT_EQ(TransformRowOf(turned)->pointMapOp, kMapCopy);
}
