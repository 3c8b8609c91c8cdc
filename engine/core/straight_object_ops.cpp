/*
 * Computes the geometry of straight objects and axes. Each update rule turns parent points, lines,
 * values or a circle into two defining points in the class data behind the header, and
 * UpdateStraightForm derives the line form and bounds from those points. Hit tests, transformation
 * and scaled drawing all read these two points, or rewrite them for a while. An axis keeps an
 * origin and a unit distance next to the same straight data, and its horizontal flag and label are
 * set when the axis is initialised.
 */
#include "engine/core/straight_object_ops.h"

#include "engine/core/services/object_labels.h"

#include <cmath>
#include <cstring>

#include "engine/core/circles.h"
#include "engine/core/geometry_metrics.h"
#include "engine/core/geometry_neighbours.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_geometry.h"
#include "engine/core/points.h"
#include "engine/core/print_state.h"
#include "engine/core/ptr_list.h"
#include "engine/core/sketch_object.h"

namespace {

StraightData* StraightOf(SketchObject* object) { return ClassData<StraightData>(object); }
RealPoint PositionOf(const SketchObject* point) { return ClassData<PointData>(point)->position; }

void SetDefiningPoints(SketchObject* object, RealPoint first, RealPoint second) {
    StraightOf(object)->form.first = first;
    StraightOf(object)->form.second = second;
}

}  // namespace

// When screen extents are skipped, a plain straight object only gets its line form, and its bounds
// and core bounds keep their old values. Otherwise, if the form cannot be computed, the object is
// marked as not existing and its bounds stay unchanged.
void UpdateStraightForm(SketchObject* object) {
    if (gSkipScreenExtents && object->objectClass == kClassStraight) {
        if (!ComputeStraightLineForm(StraightOf(object))) object->exists = 0;
        return;
    }
    const int32_t shapeKind = ObjectKindTable[object->objectKind].shapeKind;
    ScreenRect bounds, core;
    if (!ComputeStraightForm(StraightOf(object), shapeKind, &bounds, &core)) {
        object->exists = 0;
        return;
    }
    object->bounds = bounds;
    object->coreBounds = core;
    // An axis finishes its bounds in its own routine. Any other class has its bounds grown by 2 on
    // each side (an inset of -2): left 10 and right 50 become 8 and 52, so a point just beside the
    // line can still pass the bounds test of StraightHitTest.
    if (object->objectClass == kClassAxis)
        FinishAxisForm(ClassData<AxisData>(object), &object->bounds);
    else
        ScreenRectInset(&object->bounds, -2, -2);
}

// The cheap bounds test comes first, then the distance test against the line through the two
// defining points.
bool StraightHitTest(ScreenPoint point, SketchObject* object) {
    const LineForm& f = StraightOf(object)->form;
    return ScreenPointInRect(point, object->bounds) && ScreenPointNearLine(point, f.first, f.second);
}

// Only the visible piece, two screen points kept in the class data, is tested against the
// rectangle.
bool StraightHitTestRect(const ScreenRect* rect, SketchObject* object) {
    const ScreenPoint* piece = StraightOf(object)->visiblePiece;
    return SegmentMeetsRect(*rect, piece[0], piece[1]);
}

// Only the two defining points go through the map op, in place in a local array. The target then
// recomputes its form and bounds. The source is read as StraightData, so it must belong to a
// straight class.
void TransformStraight(const SketchObject* source, SketchObject* target,
                       const TransformMap* map, PointMapOp op) {
    const LineForm& f = ClassData<StraightData>(source)->form;
    RealPoint ends[2] = { f.first, f.second };
    op(ends, ends, 2, map);
    SetDefiningPoints(target, ends[0], ends[1]);
    UpdateStraightForm(target);
}

// Draws at output scale. It moves the defining points into output coordinates, recomputes, and
// draws with the class's draw routine. It then puts back the saved class data and bounds, and the
// last UpdateStraightForm rebuilds the derived state from the restored points.
void DrawStraightScaled(GraphicsPort* port, SketchObject* object, const OutputScale* scale) {
    StraightData* d = StraightOf(object);
    const StraightData saved = *d;
    const ScreenRect savedBounds = object->bounds, savedCore = object->coreBounds;
    const OutputScale map = PassMap(scale);
    SetDefiningPoints(object, OutputRealPoint(map, saved.form.first), OutputRealPoint(map, saved.form.second));
    UpdateStraightForm(object);
    if (DrawFn draw = ObjectClassTable[kClassStraight].draw) draw(port, object);
    *d = saved;
    object->bounds = savedBounds;
    object->coreBounds = savedCore;
    UpdateStraightForm(object);
}

// Follows the same pattern for an axis, and also scales the origin and the unit distance by the
// output factor: a unit of 40 with factor 2 is drawn as 80.
void DrawAxisScaled(GraphicsPort* port, SketchObject* object, const OutputScale* scale) {
    AxisData* a = ClassData<AxisData>(object);
    const AxisData saved = *a;
    const ScreenRect savedBounds = object->bounds, savedCore = object->coreBounds;
    const OutputScale map = PassMap(scale);
    SetDefiningPoints(object, OutputRealPoint(map, saved.straight.form.first),
                      OutputRealPoint(map, saved.straight.form.second));
    a->origin = OutputRealPoint(map, saved.origin);
    a->unitDistance = saved.unitDistance * map.factor;
    UpdateStraightForm(object);
    if (DrawFn draw = ObjectClassTable[kClassAxis].draw) draw(port, object);
    *a = saved;
    object->bounds = savedBounds;
    object->coreBounds = savedCore;
}

// A null axis returns 1 at once. The first two bytes of the parameter, low byte first, form the
// flag, and any nonzero value makes the axis horizontal.
int32_t InitAxis(SketchObject* axis, void* parameter) {
    if (!axis) return 1;  // nothing to release: the record buffer stays the caller's
    uint16_t flag = 0;
    if (parameter) {
        const uint8_t* bytes = static_cast<const uint8_t*>(parameter);
        flag = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    }
    ClassData<AxisData>(axis)->horizontal = flag != 0 ? 1 : 0;
    // A new axis is named "x" or "y" as if typed, unless the user typed a name; one
    // being read (no parameter) takes its stored label.
    if (parameter && axis->label.level < 7) SetObjectLabel(axis, flag != 0 ? "x" : "y", false);
    return 1;
}

bool SnapToAxisGrid(const SketchObject* axis, ScreenPoint point, double* value, double* offset) {
    return SnapToAxisMarks(*ClassData<AxisData>(axis), axis->bounds.left, point, value, offset);
}

// Only an axis of type kTypeAxisByPoint has a unit point, which is its second parent. It is
// reported only when that parent's construction type is one of the five listed.
bool GetAxisUnitPoint(const SketchObject* object, SketchObject** unitPoint) {
    if (object->objectClass != kClassAxis || object->constructionType != kTypeAxisByPoint) return false;
    SketchObject* unit = static_cast<SketchObject*>(PtrListItem(object->parents, 1));
    if (!unit) return false;
    switch (unit->constructionType) {
        case 56: case 57: case 58: case 59: case 61:
            *unitPoint = unit;
            return true;
        default:
            return false;
    }
}

// ---- Update rules

void UpdateStraightByPoints(SketchObject* object, SketchObject* const* parents) {
    // Parents 0 and 1 are points, and their positions become the defining points in that order.
    SetDefiningPoints(object, PositionOf(parents[0]), PositionOf(parents[1]));
    UpdateStraightForm(object);
}

// Parent 0 is the point the perpendicular passes through, and parent 1 gives the base direction
// dx, dy. Without a line form for parent 1, the perpendicular does not exist.
void UpdatePerpendicular(SketchObject* object, SketchObject* const* parents) {
    LineForm base;
    if (!GetLineForm(parents[1], &base, nullptr, nullptr)) {
        object->exists = 0;
        return;
    }
    RealPoint a, b;
    PerpendicularPoints(PositionOf(parents[0]), base.dx, base.dy, &a, &b);
    SetDefiningPoints(object, a, b);
    UpdateStraightForm(object);
}

// Same parent roles as the perpendicular: a point, then the straight object whose direction is
// copied.
void UpdateParallel(SketchObject* object, SketchObject* const* parents) {
    LineForm base;
    if (!GetLineForm(parents[1], &base, nullptr, nullptr)) {
        object->exists = 0;
        return;
    }
    RealPoint a, b;
    ParallelPoints(PositionOf(parents[0]), base.dx, base.dy, &a, &b);
    SetDefiningPoints(object, a, b);
    UpdateStraightForm(object);
}

// The parents are point, vertex, point in that order. The bisector runs from the vertex through
// the point that BisectorThroughPoint finds, and it does not exist when no such point is found.
void UpdateAngleBisector(SketchObject* object, SketchObject* const* parents) {
    const RealPoint vertex = PositionOf(parents[1]);
    RealPoint through;
    if (!BisectorThroughPoint(PositionOf(parents[0]), vertex, PositionOf(parents[2]), &through)) {
        object->exists = 0;
        return;
    }
    SetDefiningPoints(object, vertex, through);
    UpdateStraightForm(object);
}

// The horizontal flag set by InitAxis picks the direction of the axis. The construction type picks
// where the origin and the unit come from.
void UpdateAxis(SketchObject* object, SketchObject* const* parents) {
    AxisData* axis = ClassData<AxisData>(object);
    const bool horizontal = axis->horizontal != 0;
    RealPoint origin;
    double unit;
    switch (object->constructionType) {
        case 62: {
            origin = PositionOf(parents[0]);
            const RealPoint u = PositionOf(parents[1]);
            // On a horizontal axis the unit is the x offset of the unit point. On a vertical axis
            // it is the y offset measured upward: origin (100, 200) and unit point (100, 160) give
            // 40.
            unit = horizontal ? u.x - origin.x : origin.y - u.y;
            break;
        }
        case 63: {
            origin = PositionOf(parents[0]);
            LineForm f;
            // A straight parent gives the length of its direction vector as the unit, so dx 3 and
            // dy 4 give 5. Any other parent must give a finite value, which is converted from
            // sketch units.
            if (parents[1]->objectClass == kClassStraight &&
                GetLineForm(parents[1], &f, nullptr, nullptr)) {
                unit = std::sqrt(f.dx * f.dx + f.dy * f.dy);
            } else {
                double v;
                if (!ParentValue(parents[1], &v) || !std::isfinite(v)) {
                    object->exists = 0;
                    return;
                }
                unit = DistanceFromSketchUnits(v);
            }
            break;
        }
        default: {  // 64: the axis of a unit circle
            const CircleData* c = ClassData<CircleData>(parents[0]);
            origin = c->centre;
            unit = c->radius;
            if (unit == 0) {
                object->exists = 0;
                return;
            }
            break;
        }
    }
    // This test rejects negative units, zero and NaN, since NaN > 0 is false. A unit point to the
    // left of the origin on a horizontal axis gives a negative unit, so no axis exists.
    if (!(unit > 0)) {
        object->exists = 0;
        return;
    }
    axis->origin = origin;
    axis->unitDistance = unit;
    RealPoint a, b;
    // From here on the axis is stored as an ordinary straight object through two points derived
    // from its origin and direction.
    AxisDefiningPoints(origin, horizontal, &a, &b);
    SetDefiningPoints(object, a, b);
    UpdateStraightForm(object);
}
