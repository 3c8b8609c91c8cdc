// Arcs and arc interiors: finishing, the length cache, hit tests, scaled drawing and
// the update rules of construction types 81-85.
#include "engine/core/arc_objects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/circles.h"
#include "engine/core/geometry.h"
#include "engine/core/geometry_neighbours.h"
#include "engine/core/object_geometry.h"
#include "engine/core/print_state.h"
#include "engine/core/rounded_constants.h"
#include "engine/core/shape_families.h"
#include "engine/core/sketch_object.h"
#include "engine/core/transform_maps.h"

namespace {

ArcData* ArcOf(SketchObject* object) { return ClassData<ArcData>(object); }

// Points and circles both keep their position (a circle: its centre) first.
RealPoint PositionOf(const SketchObject* object) { return *ClassData<RealPoint>(object); }

// A NaN fails both comparisons, so a NaN coordinate counts as off screen and the callers then mark
// the object as not existing.
bool OnScreen(double v) { return v >= -kScreenLimit && v <= kScreenLimit; }
bool OnScreen(RealPoint p) { return OnScreen(p.x) && OnScreen(p.y); }

ScreenPoint ToScreen(RealPoint p) { return { RoundToScreen(p.x), RoundToScreen(p.y) }; }
RealPoint ToReal(ScreenPoint p) { return { double(p.x), double(p.y) }; }

// Saturates instead of wrapping, so a bound 2 past the limit (for example 32769) is stored as
// 32767 rather than as a negative value.
int16_t ClampToI16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// The chord's second end of a straight arc.
RealPoint SecondChordEnd(const ArcData& a) { return { a.radius, a.startAngle }; }

// The screen angle of p seen from centre; false when p is (nearly) the centre.
bool AngleFrom(RealPoint centre, RealPoint p, double* angle) {
    // The reference point lies 100 units along +x from the centre, so the angle that
    // PointLineRelation reports is measured from the +x direction.
    return PointLineRelation({ centre.x + 100, centre.y }, centre, p, angle, nullptr, nullptr,
                             nullptr, nullptr);
}

// FinishArc keeps end at or above start, within 8 of it; a pseudo-angle below start is lifted by
// one turn of 8. Example: start 7, end 9, pseudo 0.5 becomes 8.5, which is in range.
bool Within(double pseudo, double start, double end) {
    // Only a NaN differs from itself, so a NaN pseudo-angle is never in range.
    if (pseudo != pseudo) return false;
    if (pseudo < start) pseudo += 8;
    return pseudo <= end;
}

bool IsSector(const SketchObject* o) { return o->objectKind == kKindArcSector; }
bool IsSegment(const SketchObject* o) { return o->objectKind == kKindArcSegment; }

// Starts from the box of the two end pixels and widens it to the circle's extreme on each side
// whose axis direction lies inside the pseudo-angle range. The right and bottom edges reach one
// pixel further.
void SetArcBounds(SketchObject* object) {
    const ArcData& a = *ArcOf(object);
    const int32_t cx = a.screenCentreX, cy = a.screenCentreY, r = a.screenRadius;
    const double s = a.startPseudo, e = a.endPseudo;
    const ScreenPoint p = a.screenStart, q = a.screenEnd;
    int32_t left = std::min(p.x, q.x), right = std::max(p.x, q.x);
    int32_t top = std::min(p.y, q.y), bottom = std::max(p.y, q.y);
    // The pseudo-angle range passes +x at 0 and 8, +y at 2 and 10, -x at 4 and 12,
    // -y at 6 and 14.
    if ((s < 4 && 4 < e) || e > 12) left = cx - r;
    if (e > 8) right = cx + r + 1;
    if ((s < 2 && 2 < e) || e > 10) bottom = cy + r + 1;
    if ((s < 6 && 6 < e) || e > 14) top = cy - r;
    // A sector's two radii run to the centre, so the box must also hold the centre pixel.
    if (IsSector(object)) {
        left = std::min(left, cx);
        right = std::max(right, cx);
        top = std::min(top, cy);
        bottom = std::max(bottom, cy);
    }
    // Two pixels of margin on every side, saturated to the 16-bit range.
    object->bounds = { ClampToI16(left - 2), ClampToI16(top - 2), ClampToI16(right + 2),
                       ClampToI16(bottom + 2) };
}

// Returns false so that callers can write `return NotExisting(object);` in one step.
bool NotExisting(SketchObject* object) {
    object->exists = 0;
    return false;
}

}  // namespace

// An arc whose orientation is 0 is a straight chord: its second end is kept in the radius and
// startAngle fields (see SecondChordEnd). With recomputeEnds the end points are derived from the
// stored centre, radius and angles. Without it, the caller's end points are kept. Any off-screen
// value, or an end on the centre, clears exists.
bool FinishArc(SketchObject* object, bool recomputeEnds) {
    if (!object->exists) return false;
    ArcData& a = *ArcOf(object);
    if (a.orientation == 0) {
        const RealPoint second = SecondChordEnd(a);
        if (recomputeEnds) {
            a.startPoint = a.centre;
            a.endPoint = second;
        }
        if (!OnScreen(a.centre) || !OnScreen(second)) return NotExisting(object);
        a.screenStart = ToScreen(a.centre);
        a.screenEnd = ToScreen(second);
        // The chord's box is its two end pixels with a margin of 2.
        object->bounds = { ClampToI16(std::min(a.screenStart.x, a.screenEnd.x) - 2),
                           ClampToI16(std::min(a.screenStart.y, a.screenEnd.y) - 2),
                           ClampToI16(std::max(a.screenStart.x, a.screenEnd.x) + 2),
                           ClampToI16(std::max(a.screenStart.y, a.screenEnd.y) + 2) };
        return true;
    }
    if (!OnScreen(a.centre) || !OnScreen(a.radius)) return NotExisting(object);
    a.screenCentreX = RoundToScreen(a.centre.x);
    a.screenCentreY = RoundToScreen(a.centre.y);
    a.screenRadius = RoundToScreen(a.radius);
    if (recomputeEnds) {
        a.startPoint = { a.centre.x + a.radius * std::cos(a.startAngle),
                         a.centre.y + a.radius * std::sin(a.startAngle) };
        a.endPoint = { a.centre.x + a.radius * std::cos(a.endAngle),
                       a.centre.y + a.radius * std::sin(a.endAngle) };
    }
    // An end that coincides with the centre has no pseudo-angle to place it, so the arc does not
    // exist.
    if (!OnScreen(a.startPoint) || !OnScreen(a.endPoint) || RealPointsEqual(a.startPoint, a.centre) ||
        RealPointsEqual(a.endPoint, a.centre))
        return NotExisting(object);
    a.screenStart = ToScreen(a.startPoint);
    a.screenEnd = ToScreen(a.endPoint);
    a.startPseudo = PseudoAngle(a.centre, a.startPoint);
    a.endPseudo = PseudoAngle(a.centre, a.endPoint);
    // Makes end at least start for Within and SetArcBounds. Example: start 7, end 1 gives 9.
    if (a.endPseudo < a.startPseudo) a.endPseudo += 8;
    SetArcBounds(object);
    a.sweep = a.endAngle - a.startAngle;
    // The sweep runs from start to end through increasing angles, in [0, 2π). Example: start 5.0,
    // end 1.0 gives -4 + 2π ≈ 2.28.
    if (a.sweep < 0) a.sweep += kTwoPi;
    a.arcLength = a.sweep * a.radius;
    // A stamp one behind the generation makes CacheLengths recompute its lengths on its next call.
    a.cacheStamp = static_cast<int32_t>(object->generation - 1);
    return true;
}

// Lengths are cached per object generation. The straight piece's length is counted twice, because
// an interior's boundary has two straight pieces, each of length straightPart. For a plain arc
// straightPart is 0, so d0 is 0 and d1 is 1.
void Arc::CacheLengths(SketchObject* object) {
    ArcData& a = *ArcOf(object);
    if (a.cacheStamp == static_cast<int32_t>(object->generation)) return;
    if (a.orientation == 0) {
        const RealPoint second = SecondChordEnd(a);
        a.sweep = 0;
        a.straightPart = 0;
        a.arcLength = a.totalLength = std::hypot(second.x - a.centre.x, second.y - a.centre.y);
    } else {
        double straight = 0;
        if (IsSector(object)) {
            straight = a.radius;
        } else if (IsSegment(object)) {
            const double dx = std::cos(a.endAngle) - std::cos(a.startAngle);
            const double dy = std::sin(a.endAngle) - std::sin(a.startAngle);
            // The chord is r·|e^{i·end} − e^{i·start}|; half of it runs from the chord's midpoint
            // to each end.
            straight = a.radius * std::hypot(dx, dy) / 2;
        }
        a.straightPart = straight;
        a.totalLength = a.arcLength + 2 * straight;
    }
    // d0 is the share of the first straight piece. Example: a sector with radius 1 and sweep π has
    // total π + 2, so d0 ≈ 0.194 and d1 ≈ 0.806. A zero total gives d0 = 0.
    a.arcStartFraction = a.totalLength != 0 ? a.straightPart / a.totalLength : 0;
    a.arcEndFraction = 1 - a.arcStartFraction;
    a.cacheStamp = static_cast<int32_t>(object->generation);
}

// ---- Hit tests

bool ArcHitTest(ScreenPoint point, SketchObject* object) {
    const ArcData& a = *ArcOf(object);
    if (a.orientation == 0) {
        // The chord's box ends the band, as for segments: the line alone would reach
        // across the whole sketch.
        return ScreenPointInRect(point, object->bounds) &&
               ScreenPointNearLine(point, a.centre, SecondChordEnd(a));
    }
    // Curved: the point must be near the rim, and its pseudo-angle, taken from the real centre,
    // must fall inside the arc's range.
    return CircleRimHit(point, a.screenCentreX, a.screenCentreY, a.screenRadius) &&
           Within(PseudoAngle(a.centre, ToReal(point)), a.startPseudo, a.endPseudo);
}

bool ArcInteriorHitTest(ScreenPoint point, SketchObject* object) {
    const ArcData& a = *ArcOf(object);
    // A straight arc has no interior to hit.
    if (a.orientation == 0) return false;
    const int64_t dx = point.x - a.screenCentreX, dy = point.y - a.screenCentreY;
    // The squares are taken in 64 bits so that large screen offsets cannot overflow. Points on the
    // circle itself still count as inside.
    if (dx * dx + dy * dy > int64_t{ a.screenRadius } * a.screenRadius) return false;
    if (IsSegment(object)) {
        int32_t side = 0;
        PointLineRelation(ToReal(a.screenStart), ToReal(a.screenEnd), ToReal(point), nullptr,
                          nullptr, nullptr, nullptr, &side);
        // A segment's interior is the part of the disc on side 1 of the chord, taken from the
        // start pixel to the end pixel.
        return side == 1;
    }
    return ArcContainsPoint(ToReal(point), object);
}

// Besides the rim, the boundary holds the chord for a segment, and the two radii through the
// centre otherwise.
bool ArcInterior::HitTestBoundary(ScreenPoint point, SketchObject* object) {
    if (ArcHitTest(point, object)) return true;
    const ArcData& a = *ArcOf(object);
    if (IsSegment(object)) return ScreenSegmentHit(a.screenStart, a.screenEnd, point);
    const ScreenPoint centre{ a.screenCentreX, a.screenCentreY };
    return ScreenSegmentHit(a.screenStart, centre, point) || ScreenSegmentHit(centre, a.screenEnd, point);
}

bool ArcMeetsRect(const ScreenRect& rect, SketchObject* object) {
    const ArcData& a = *ArcOf(object);
    if (a.orientation == 0) return SegmentMeetsRect(rect, a.screenStart, a.screenEnd);
    const int32_t cx = a.screenCentreX, cy = a.screenCentreY, r = a.screenRadius;
    // If the rectangle misses the whole circle it misses every part of the arc. If an end pixel
    // lies in the rectangle, the arc meets it.
    if (!CircleMeetsRect(rect, a.screenRadius, a.screenCentreX, a.screenCentreY, false)) return false;
    if (ScreenPointInRect(a.screenStart, rect) || ScreenPointInRect(a.screenEnd, rect)) return true;
    const bool plain = object->objectClass == kClassArc;
    const int64_t r2 = int64_t{ r } * r;
    const int32_t left = rect.left - cx, right = rect.right - cx;
    const int32_t top = rect.top - cy, bottom = rect.bottom - cy;
    auto strictlyInside = [&](int64_t x, int64_t y) { return x * x + y * y < r2; };
    // With all four corners strictly inside the circle, the rectangle lies inside the disc. A
    // plain arc, being rim only, cannot meet it there. Interiors go on, since they fill that
    // region.
    if (plain && strictlyInside(left, top) && strictlyInside(right, top) &&
        strictlyInside(left, bottom) && strictlyInside(right, bottom))
        return false;
    const RealPoint centre{ double(cx), double(cy) };
    // The offsets x and y are taken from the centre, as the edges are.
    auto inRange = [&](double x, double y) {
        return Within(PseudoAngle(centre, { cx + x, cy + y }), a.startPseudo, a.endPseudo);
    };
    // Top, bottom, left, right: the edges the circle reaches, and where it crosses them.
    struct Edge { bool horizontal; int32_t at, from, to; ScreenPoint p, q; };
    // Each rectangle edge is a line at offset `at` from the centre. The circle crosses it at
    // ±sqrt(r² − at²) along the edge. Example: r = 5 and top = −3 give crossings at x = ±4, which
    // count only within [left, right] and only at in-range angles.
    const Edge edges[4] = {
        { true, top, left, right, { rect.left, rect.top }, { rect.right, rect.top } },
        { true, bottom, left, right, { rect.left, rect.bottom }, { rect.right, rect.bottom } },
        { false, left, top, bottom, { rect.left, rect.top }, { rect.left, rect.bottom } },
        { false, right, top, bottom, { rect.right, rect.top }, { rect.right, rect.bottom } },
    };
    bool reached[4] = {};
    for (int i = 0; i < 4; ++i) {
        const Edge& e = edges[i];
        const int64_t rest = r2 - int64_t{ e.at } * e.at;
        // A negative value means the edge line passes outside the circle.
        if (rest < 0) continue;
        // Records which edge lines the circle reaches. The straight pieces lie inside the disc, so
        // they can cross only those edges.
        reached[i] = true;
        const double h = std::sqrt(double(rest));
        for (const double u : { -h, h }) {
            if (u < e.from || u > e.to) continue;
            if (e.horizontal ? inRange(u, e.at) : inRange(e.at, u)) return true;
        }
    }
    // Plain arcs have no straight pieces or area left to test.
    if (plain) return false;
    const ScreenPoint screenCentre{ a.screenCentreX, a.screenCentreY };
    for (int i = 0; i < 4; ++i) {
        if (!reached[i]) continue;
        const Edge& e = edges[i];
        if (IsSegment(object)) {
            if (SegmentsCross(a.screenStart, a.screenEnd, e.p, e.q)) return true;
        } else if (SegmentsCross(screenCentre, a.screenStart, e.p, e.q) ||
                   SegmentsCross(screenCentre, a.screenEnd, e.p, e.q)) {
            return true;
        }
    }
    // With no crossing found, the top-left corner is tested for lying in the interior. Segments
    // use the chord-side rule and others use ArcContainsPoint, as in ArcInteriorHitTest.
    const RealPoint corner{ double(rect.left), double(rect.top) };
    if (IsSegment(object)) {
        int32_t side = 0;
        PointLineRelation(ToReal(a.screenStart), ToReal(a.screenEnd), corner, nullptr, nullptr,
                          nullptr, nullptr, &side);
        return side == 1;
    }
    return ArcContainsPoint(corner, object);
}

bool ArcHitTestRect(const ScreenRect* rect, SketchObject* object) { return ArcMeetsRect(*rect, object); }

void TransformArc(const SketchObject* source, SketchObject* target, const TransformMap* map,
                  PointMapOp op) {
    const ArcData& s = *ClassData<ArcData>(source);
    ArcData& t = *ArcOf(target);
    if (s.orientation == 0) {
        // All four points, including the chord's second end kept in radius and startAngle, go
        // through one call of op.
        RealPoint ends[4] = { s.centre, SecondChordEnd(s), s.startPoint, s.endPoint };
        op(ends, ends, 4, map);
        t.centre = ends[0];
        t.radius = ends[1].x;
        t.startAngle = ends[1].y;
        t.startPoint = ends[2];
        t.endPoint = ends[3];
        t.orientation = 0;
        // The ends were mapped directly, so they are not derived again.
        FinishArc(target, false);
        return;
    }
    t.centre = s.centre;
    // Only the centre is mapped as a point; the radius and the angles go through op one by one,
    // with their own count codes.
    op(&t.centre, &t.centre, 1, map);
    double radius = s.radius, start = s.startAngle, end = s.endAngle;
    op(&radius, &radius, 0, map);
    op(&start, &start, -1, map);
    op(&end, &end, -1, map);
    // The mapped radius can come back negative; only its size is kept.
    t.radius = std::fabs(radius);
    // A mirror turns the run round: the image runs from the image of the end.
    if (op == ReflectPoints) {
        t.startAngle = end;
        t.endAngle = start;
        t.orientation = -s.orientation;
    } else {
        t.startAngle = start;
        t.endAngle = end;
        t.orientation = s.orientation;
    }
    // The ends are derived again from the mapped centre, radius and angles.
    FinishArc(target, true);
}

// Overwrites the arc with a page-scaled copy, finishes and draws that copy, then restores the
// data, bounds and exists. The on-screen arc therefore stays as it was.
void DrawArcScaled(GraphicsPort* port, SketchObject* object, const OutputScale*) {
    ArcData& a = *ArcOf(object);
    const ArcData saved = a;
    const ScreenRect savedBounds = object->bounds;
    const int32_t savedExists = object->exists;
    double factor, ox, oy;
    PrintPageMap(&factor, &ox, &oy);
    // The point is translated, then scaled. Example: x 10, ox 5, factor 2 gives 30.
    auto scaled = [&](RealPoint p) { return RealPoint{ (p.x + ox) * factor, (p.y + oy) * factor }; };
    a.centre = scaled(a.centre);
    if (a.orientation == 0) {
        const RealPoint second = scaled(SecondChordEnd(saved));
        a.radius = second.x;
        a.startAngle = second.y;
        a.startPoint = scaled(a.startPoint);
        a.endPoint = scaled(a.endPoint);
    } else {
        // Angles are kept as they are under a uniform scale; only the radius grows.
        a.radius *= factor;
    }
    // FinishArc refuses an object that does not exist, so exists is set before the call.
    object->exists = 1;
    // Scaling can take the arc beyond the screen range; then it is not drawn.
    if (FinishArc(object, a.orientation != 0)) {
        if (DrawFn draw = ObjectClassTable[object->objectClass].draw) draw(port, object);
    }
    a = saved;
    object->bounds = savedBounds;
    object->exists = savedExists;
}

// ---- Update rules

namespace {

// Types 81 and 82: an arc from B to C about a centre, C moved radially onto B's circle.
void UpdateArcAbout(SketchObject* object, RealPoint centre, RealPoint b, RealPoint c) {
    // ra is the distance from the centre to b, and rb the distance to c.
    const double ra = std::hypot(b.x - centre.x, b.y - centre.y);
    const double rb = std::hypot(c.x - centre.x, c.y - centre.y);
    // A zero distance has no direction and would also divide by zero below.
    if (ra == 0 || rb == 0) {
        object->exists = 0;
        return;
    }
    // Example: centre (0,0), b (3,4), c (0,10) give ra 5, rb 10, so moved is (0,5).
    const RealPoint moved{ centre.x + (c.x - centre.x) * ra / rb, centre.y + (c.y - centre.y) * ra / rb };
    auto near = [](RealPoint p, RealPoint q) {
        return std::fabs(p.x - q.x) < 1e-7 && std::fabs(p.y - q.y) < 1e-7;
    };
    double startAngle, endAngle;
    if (near(moved, b) || near(moved, centre) || near(b, centre) || !AngleFrom(centre, moved, &startAngle) ||
        !AngleFrom(centre, b, &endAngle)) {
        object->exists = 0;
        return;
    }
    ArcData& a = *ArcOf(object);
    a.centre = centre;
    a.radius = ra;
    a.startAngle = startAngle;
    a.endAngle = endAngle;
    // The run goes from the moved c to b, with orientation −1. The ends are set here, so FinishArc
    // keeps them.
    a.orientation = -1;
    a.startPoint = moved;
    a.endPoint = b;
    FinishArc(object, false);
}

// The perpendicular bisector of pq as a point and a slope; a bisector of two points
// at equal height is vertical, given the sentinel slope.
constexpr double kVerticalSlope = 100000;
void Bisector(RealPoint p, RealPoint q, RealPoint* mid, double* slope) {
    *mid = { (p.x + q.x) / 2, (p.y + q.y) / 2 };
    *slope = p.y == q.y ? kVerticalSlope : -(q.x - p.x) / (q.y - p.y);
}

}  // namespace

void UpdateArcOnCircle(SketchObject* arc, SketchObject* const* parents) {
    // parents[0] is the centre, and parents[1] and parents[2] are the points b and c.
    UpdateArcAbout(arc, PositionOf(parents[0]), PositionOf(parents[1]), PositionOf(parents[2]));
}

void UpdateArcByCentre(SketchObject* arc, SketchObject* const* parents) {
    UpdateArcAbout(arc, PositionOf(parents[0]), PositionOf(parents[1]), PositionOf(parents[2]));
}

void UpdateArcThroughPoints(SketchObject* object, SketchObject* const* parents) {
    const RealPoint A = PositionOf(parents[0]), B = PositionOf(parents[1]), C = PositionOf(parents[2]);
    int32_t orientation = 0;
    // B's side of the line from A to C decides the case: 0 means a straight chord, and a failure
    // means no object.
    if (!PointLineRelation(A, C, B, nullptr, nullptr, nullptr, nullptr, &orientation)) {
        object->exists = 0;
        return;
    }
    ArcData& a = *ArcOf(object);
    if (orientation != 0) {
        RealPoint m1, m2;
        double s1, s2;
        Bisector(A, B, &m1, &s1);
        Bisector(B, C, &m2, &s2);
        RealPoint centre{ 0, 0 };
        // Equal slopes make the bisectors parallel, so there is no centre.
        bool found = s1 != s2;
        if (found) {
            // Solves m1.y + s1(x − m1.x) = m2.y + s2(x − m2.x) for x.
            centre.x = (s1 * m1.x - s2 * m2.x + m2.y - m1.y) / (s1 - s2);
            // The flatter bisector gives y with less cancellation.
            centre.y = std::fabs(s1) < std::fabs(s2) ? m1.y + s1 * (centre.x - m1.x)
                                                     : m2.y + s2 * (centre.x - m2.x);
        }
        const double radius = std::hypot(A.x - centre.x, A.y - centre.y);
        double startAngle, endAngle;
        if (!found || !OnScreen(radius) || !OnScreen(centre) || !AngleFrom(centre, A, &startAngle) ||
            !AngleFrom(centre, C, &endAngle)) {
            orientation = 0;  // too large to be drawn as an arc: it is its chord
        } else {
            a.centre = centre;
            a.radius = radius;
            // For orientation −1 the angles are swapped, so the increasing run goes from C to A,
            // matching the end points set below.
            a.startAngle = orientation < 0 ? endAngle : startAngle;
            a.endAngle = orientation < 0 ? startAngle : endAngle;
        }
    }
    if (orientation == 0) {
        // B must lie strictly between A and C. The test uses x when A and B differ in x by at
        // least 0.5, and y otherwise. Example: x values 0, 2, 5 give (−2)(−3) > 0.
        const bool between = std::fabs(A.x - B.x) >= 0.5 ? (A.x - B.x) * (B.x - C.x) > 0
                                                         : (B.y - C.y) * (A.y - B.y) > 0;
        if (!between) {
            object->exists = 0;
            return;
        }
        // The chord is stored as centre A, with C's x and y in radius and startAngle.
        a.centre = A;
        a.radius = C.x;
        a.startAngle = C.y;
    }
    a.orientation = orientation;
    a.startPoint = orientation == -1 ? C : A;
    a.endPoint = orientation == -1 ? A : C;
    FinishArc(object, false);
}

void UpdateArcInterior(SketchObject* interior, SketchObject* const* parents) {
    const ArcData& source = *ClassData<ArcData>(parents[0]);
    // An interior needs a curved parent; a straight chord encloses nothing.
    if (source.orientation == 0) {
        interior->exists = 0;
        return;
    }
    ArcData& a = *ArcOf(interior);
    a.centre = source.centre;
    a.radius = source.radius;
    a.startAngle = source.startAngle;
    a.endAngle = source.endAngle;
    a.orientation = source.orientation;
    a.startPoint = source.startPoint;
    a.endPoint = source.endPoint;
    // The end points were copied from the parent, so they are not derived again.
    FinishArc(interior, false);
}
