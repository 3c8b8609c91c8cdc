// The PathMethodTable and the rows of segments, rays, lines, circles and polygon
// perimeters; the arc row's routines are in arc_path.cpp.
#include "engine/core/paths.h"

#include <cmath>

#include "engine/core/arc_objects.h"
#include "engine/core/circles.h"
#include "engine/core/construction_data.h"
#include "engine/core/locus.h"
#include "engine/core/object_tables.h"
#include "engine/core/points.h"
#include "engine/core/polygon_objects.h"
#include "engine/core/ptr_list.h"
#include "engine/core/rounded_constants.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/core/sketch_object.h"
#include "engine/core/straight_objects.h"

// Range-checks the object's kind against kObjectKindCount and then the kind's pathClass against
// kPathClassCount; a failure at either step answers kNotAPathClass, so any other answer is a valid
// index into PathMethodTable.
int32_t PathClassOf(const SketchObject* object) {
    const int32_t kind = object->objectKind;
    if (kind < 0 || kind >= kObjectKindCount) return kNotAPathClass;
    const int32_t pathClass = ObjectKindTable[kind].pathClass;
    return pathClass >= 0 && pathClass < kPathClassCount ? pathClass : kNotAPathClass;
}

// Answers null for objects that are not paths. A caller that gets a row may call any of its
// routines on this object.
const PathMethods* PathMethodsOf(const SketchObject* object) {
    const int32_t pathClass = PathClassOf(object);
    return pathClass == kNotAPathClass ? nullptr : &PathMethodTable[pathClass];
}

// The block is zeroed first, so a short read leaves the later words zero. The loop tries a 16-byte
// read (4 words) and then an 8-byte read (2 words). When both fail, words reaches 0 and the answer
// is false, with the block all zero.
bool ReadPathParameter(const SketchObject* point, PathParameterBlock* block) {
    *block = {};
    int32_t words = 4;
    while (words > 0 && !ReadConstructionData(point, block, words * 4)) words -= 2;
    return words > 0;
}

// The byte count is words × 4. Callers pass the row's parameterWords: 8 bytes for the straight,
// locus and arc rows, 16 for the polygon and circle rows.
bool WritePathParameter(SketchObject* point, const PathParameterBlock& block, int32_t words) {
    return WriteConstructionData(point, &block, static_cast<uint32_t>(words) * 4);
}

namespace {

// Answers a reference into the point's class data, so assigning to it moves the point.
RealPoint& PositionOf(SketchObject* point) { return ClassData<PointData>(point)->position; }

// ---- Straight rows: the path class of the object tells segment, ray and line apart.

const LineForm& FormOf(const SketchObject* path) { return ClassData<StraightData>(path)->form; }

// The parameter goes straight to StraightPointAt. exists is always 1, so every parameter value
// gives a point, even one beyond a segment's or ray's ends.
void StraightPointAtParameter(SketchObject* path, double t, RealPoint* point, int32_t* exists) {
    *point = StraightPointAt(FormOf(path), t);
    *exists = 1;
}

// The path class tells StraightRandomParameter whether to treat the form as a segment, a ray or a
// line. Only real 0 of the block is set, matching the 2-word size of the straight rows.
void StraightRandom(SketchObject* path, bool avoid, const ScreenRect* visible,
                    PathParameterBlock* block, RealPoint* point) {
    const double t = StraightRandomParameter(FormOf(path), PathClassOf(path), path->exists != 0,
                                             path->bounds, avoid, visible, point);
    if (block) SetPathBlockReal(block, 0, t);
}

// The class lets StraightProjection keep the parameter within the ends that the segment or ray
// has.
void StraightParameterOfPoint(SketchObject* path, RealPoint p, RealPoint* nearest,
                              double* parameter, PathParameterBlock* block) {
    const double t = StraightProjection(FormOf(path), PathClassOf(path), p, nearest);
    if (parameter) *parameter = t;
    if (block) SetPathBlockReal(block, 0, t);
}

void StraightRange(SketchObject* path, const ScreenRect* visible, double* lo, double* hi) {
    StraightParameterRange(FormOf(path), PathClassOf(path), path->exists != 0, visible, lo, hi);
}

int32_t StraightSampleRow(SketchObject* path, int32_t count, double lo, double hi,
                          PathSampleFn callback, void* user) {
    return StraightSample(FormOf(path), count, lo, hi, callback, user);
}

void StraightLength(SketchObject* path, double a, double b, double* length) {
    *length = StraightLengthBetween(FormOf(path), a, b);
}

// The setParameter routine of the straight, locus and arc rows. The block holds the parameter
// itself as real 0, which PlacePointByStoredValue reads back unchanged.
void CopyParameter(SketchObject*, double parameter, PathParameterBlock* block) {
    SetPathBlockReal(block, 0, parameter);
}

// Each row's flags are constant. ClosedFlags serves both the polygon and the circle rows, and
// WayBetweenByLength and DropParameterOnPath's rows rely on these four values.
int32_t ClosedFlags(const SketchObject*) { return kPathClosed; }
int32_t SegmentFlags(const SketchObject*) { return kPathTwoEnds; }
int32_t RayFlags(const SketchObject*) { return kPathOneEnd; }
int32_t LineFlags(const SketchObject*) { return kPathNoEnd; }

// ---- Circle row (circles and circle interiors).

const CircleData* CircleOf(const SketchObject* path) { return ClassData<CircleData>(path); }

// The circle parameter is an angle in radians.
void CirclePointAtParameter(SketchObject* path, double angle, RealPoint* point, int32_t* exists) {
    *point = CirclePointAt(CircleOf(path)->centre, CircleOf(path)->radius, angle);
    *exists = 1;
}

// The block stores cos and sin as reals 0 and 1, not the angle, so the point is placed from them
// directly. When no block can be read, the point keeps its position. exists is not changed here;
// UpdatePointOnPath has already set it to 1.
void CirclePlacePoint(SketchObject* path, SketchObject* point) {
    PathParameterBlock block;
    if (!ReadPathParameter(point, &block)) return;
    PositionOf(point) = CirclePointAtCosSin(CircleOf(path)->centre, CircleOf(path)->radius,
                                            PathBlockReal(block, 0), PathBlockReal(block, 1));
}

void CircleRandom(SketchObject* path, bool avoid, const ScreenRect* visible,
                  PathParameterBlock* block, RealPoint* point) {
    double c, s;
    CircleRandomParameter(CircleOf(path)->centre, CircleOf(path)->radius, path->exists != 0,
                          path->bounds, avoid, visible, &c, &s, point);
    if (block) {
        SetPathBlockReal(block, 0, c);
        SetPathBlockReal(block, 1, s);
    }
}

// Two forms of the same place: parameter gets the angle, and the block gets its cos and sin in the
// layout that CirclePlacePoint reads.
void CircleParameterOfPoint(SketchObject* path, RealPoint p, RealPoint* nearest,
                            double* parameter, PathParameterBlock* block) {
    double c, s;
    const double angle =
        CircleProjection(CircleOf(path)->centre, CircleOf(path)->radius, p, nearest, &c, &s);
    if (parameter) *parameter = angle;
    if (block) {
        SetPathBlockReal(block, 0, c);
        SetPathBlockReal(block, 1, s);
    }
}

// Always a full turn, 0 to 2π, whatever the visible rectangle.
void CircleRange(SketchObject*, const ScreenRect*, double* lo, double* hi) {
    *lo = 0;
    *hi = kTwoPi;
}

// lo and hi are ignored; the whole circle is sampled.
int32_t CircleSampleRow(SketchObject* path, int32_t count, double, double, PathSampleFn callback,
                        void* user) {
    return CircleSample(CircleOf(path)->centre, CircleOf(path)->radius, count, callback, user);
}

// Arc length is the angle difference times the radius. For example, a = 0, b = π/2 and radius 10
// give about 15.71; b < a gives a negative length.
void CircleLength(SketchObject* path, double a, double b, double* length) {
    *length = (b - a) * CircleOf(path)->radius;
}

// Turns the angle into the cos/sin pair that CirclePlacePoint expects. For example, an angle of 0
// stores (1, 0).
void CircleSetParameter(SketchObject*, double angle, PathParameterBlock* block) {
    SetPathBlockReal(block, 0, std::cos(angle));
    SetPathBlockReal(block, 1, std::sin(angle));
}

// Always answers 1.
int32_t CircleWay(SketchObject* path, double a, double b, double* lo, double* hi, double* length,
                  int32_t* forward) {
    CircleWayBetween(CircleOf(path)->radius, a, b, lo, hi, length, forward);
    return 1;
}

// ---- Polygon perimeter row, over the polygon's own vertices: an image's parents are
// not its vertices.

void PolygonPointAtParameter(SketchObject* path, double t, RealPoint* point, int32_t* exists) {
    *point = PolygonPointAt(PolygonPerimeterOf(path), t);
    *exists = 1;
}

// The block holds a fraction (real 0) and an edge index; PolygonPlace uses both to put the point
// on that edge.
void PolygonPlacePoint(SketchObject* path, SketchObject* point) {
    PathParameterBlock block;
    if (!ReadPathParameter(point, &block)) return;
    PositionOf(point) = PolygonPlace(PolygonPerimeterOf(path), PathBlockReal(block, 0), PathBlockEdge(block));
}

// *point is written only when PolygonRandomParameter reports success; otherwise the caller's point
// is left untouched.
void PolygonRandom(SketchObject* path, bool avoid, const ScreenRect* visible,
                   PathParameterBlock* block, RealPoint* point) {
    double fraction;
    uint16_t edge;
    RealPoint p;
    if (PolygonRandomParameter(PolygonPerimeterOf(path), path->exists != 0, path->bounds, avoid, visible,
                               &fraction, &edge, &p))
        *point = p;
    if (block) {
        SetPathBlockReal(block, 0, fraction);
        SetPathBlockEdge(block, edge);
    }
}

// parameter gets t over the whole perimeter, while the block gets the edge and the fraction along
// it.
void PolygonParameterOfPoint(SketchObject* path, RealPoint p, RealPoint* nearest,
                             double* parameter, PathParameterBlock* block) {
    double fraction;
    uint16_t edge;
    const double t = PolygonProjection(PolygonPerimeterOf(path), p, nearest, &fraction, &edge);
    if (parameter) *parameter = t;
    if (block) {
        SetPathBlockReal(block, 0, fraction);
        SetPathBlockEdge(block, edge);
    }
}

// The range of the polygon, locus and arc rows: the parameter runs from 0 to 1 over the whole
// path.
void UnitRange(SketchObject*, const ScreenRect*, double* lo, double* hi) {
    *lo = 0;
    *hi = 1;
}

int32_t PolygonSampleRow(SketchObject* path, int32_t count, double, double, PathSampleFn callback,
                         void* user) {
    return PolygonSample(PolygonPerimeterOf(path), count, callback, user);
}

// The parameter spans the perimeter from 0 to 1, so the length is the difference times the
// perimeter. For example, a = 0.25, b = 0.75 and perimeter 40 give 20.
void PolygonLength(SketchObject* path, double a, double b, double* length) {
    *length = (b - a) * PolygonPerimeterOf(path).perimeter;
}

// Splits a whole-perimeter t into the edge and fraction pair that PolygonPlacePoint reads back.
void PolygonSetParameterRow(SketchObject* path, double t, PathParameterBlock* block) {
    double fraction;
    uint16_t edge;
    PolygonSetParameter(PolygonPerimeterOf(path), path->exists != 0, t, &fraction, &edge);
    SetPathBlockReal(block, 0, fraction);
    SetPathBlockEdge(block, edge);
}

}  // namespace

// path must be a path object, because its class indexes the table directly. If no block is read,
// the point is left as it was. p starts at the point's current position, so a row that does not
// write it keeps it. exists starts at 0, so a row that does not set it leaves the point not
// existing.
void PlacePointByStoredValue(SketchObject* path, SketchObject* point) {
    PathParameterBlock block;
    if (!ReadPathParameter(point, &block)) return;
    int32_t exists = 0;
    RealPoint p = PositionOf(point);
    PathMethodTable[PathClassOf(path)].pointAtParameter(path, PathBlockReal(block, 0), &p, &exists);
    PositionOf(point) = p;
    point->exists = exists;
}

// For example, take a closed path of perimeter P with a = 0.1 and b = 0.9. This gives forward 1,
// length 0.8P and then lo 0, hi 1. Since P − 0.8P = 0.2P < 0.8P, the answer is length 0.2P with
// forward 0, which is the way round through 0.
int32_t WayBetweenByLength(SketchObject* path, double a, double b, double* lo, double* hi,
                           double* length, int32_t* forward) {
    const PathMethods& row = PathMethodTable[PathClassOf(path)];
    *forward = b > a ? 1 : 0;
    *lo = a < b ? a : b;
    *hi = a < b ? b : a;
    // The length is taken between the sorted a and b before lo and hi are widened below.
    row.lengthBetween(path, *lo, *hi, length);
    const int32_t flags = row.pathFlags(path);
    // Closed and two-ended paths report their whole 0 to 1 range. A ray keeps hi but starts at 0.
    // A line keeps the sorted pair.
    if (flags == kPathClosed || flags == kPathTwoEnds) {
        *lo = 0;
        *hi = 1;
    } else if (flags == kPathOneEnd) {
        *lo = 0;
    }
    if (flags == kPathClosed) {
        double total;
        // The whole-path length, compared against the direct length to choose the shorter way.
        row.lengthBetween(path, 0, 1, &total);
        if (total - *length < *length) {
            *length = total - *length;
            *forward = !*forward;
        }
    }
    return 1;
}

// One row per path class:
//   words  pointAt  place  random  parameterOf  range  sample  storedLayout  flags  length  setParameter  way
const PathMethods PathMethodTable[kPathClassCount] = {
    { 2, StraightPointAtParameter, PlacePointByStoredValue, StraightRandom, StraightParameterOfPoint,
      StraightRange, StraightSampleRow, kPathBlockReals, SegmentFlags, StraightLength, CopyParameter,
      WayBetweenByLength },
    { 2, StraightPointAtParameter, PlacePointByStoredValue, StraightRandom, StraightParameterOfPoint,
      StraightRange, StraightSampleRow, kPathBlockReals, RayFlags, StraightLength, CopyParameter,
      WayBetweenByLength },
    { 2, StraightPointAtParameter, PlacePointByStoredValue, StraightRandom, StraightParameterOfPoint,
      StraightRange, StraightSampleRow, kPathBlockReals, LineFlags, StraightLength, CopyParameter,
      WayBetweenByLength },
    { 4, PolygonPointAtParameter, PolygonPlacePoint, PolygonRandom, PolygonParameterOfPoint,
      UnitRange, PolygonSampleRow, kPathBlockPolygon, ClosedFlags, PolygonLength,
      PolygonSetParameterRow, WayBetweenByLength },
    { 4, CirclePointAtParameter, CirclePlacePoint, CircleRandom, CircleParameterOfPoint,
      CircleRange, CircleSampleRow, kPathBlockReals, ClosedFlags, CircleLength,
      CircleSetParameter, CircleWay },
    { 2, LocusPathPointAt, LocusPlacePoint, LocusRandomParameter, LocusParameterOfPoint,
      UnitRange, LocusSampleParameters, kPathBlockReals, LocusPathFlags, LocusLengthBetween, CopyParameter,
      LocusWayBetween },
    { 2, ArcPointAtParameter, PlacePointByStoredValue, ArcRandomParameter, ArcParameterOfPoint,
      UnitRange, ArcSampleParameters, kPathBlockReals, ArcPathFlags, ArcLengthBetween,
      CopyParameter, ArcWayBetween },
};

// path must be a path, because its class indexes the table unchecked. The drawn position lands in
// a local and is discarded; callers get only the block.
void DropParameterOnPath(SketchObject* path, const ScreenRect* visible, PathParameterBlock* block) {
    RealPoint at;
    // The avoid flag is what makes a row draw again until the point is in the window:
    // without it one draw lands anywhere on the path, as often as not off the screen.
    PathMethodTable[PathClassOf(path)].randomParameter(path, true, visible, block, &at);
}

// The first parent is taken as the path. Nothing happens when there is no first parent or it is
// not a path.
void PlaceOnPathAtRandom(SketchObject* point) {
    auto* path = static_cast<SketchObject*>(PtrListItem(point->parents, 0));
    const PathMethods* row = path ? PathMethodsOf(path) : nullptr;
    if (!row) return;
    Sketch* sketch = CurrentSketch();
    // The window rectangle is passed only when UpdateSketchVisibleRect answers nonzero.
    const bool hasView = UpdateSketchVisibleRect(sketch) != 0;
    PathParameterBlock block{};
    DropParameterOnPath(path, hasView ? &sketch->windowRect : nullptr, &block);
    // Only the row's parameterWords are written, so a straight row stores 8 bytes of the
    // zero-initialised block.
    WritePathParameter(point, block, row->parameterWords);
}
