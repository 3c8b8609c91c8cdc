/*
 * Places, projects, samples and randomly positions points on three kinds of path: straight rows
 * (line, ray, segment) parameterised from the form's first point at 0 to its second at 1; circles
 * parameterised by angle in radians; and polygon perimeters parameterised by a fraction from 0 to
 * 1 of the way round. A point on a polygon is also stored as an edge index and a local fraction
 * along that edge, packed into a PathParameterBlock next to its reals. Random placement draws from
 * NextRandom and, when asked to avoid, redraws a bounded number of times to land inside the
 * visible rectangle. Sampling hands each point to a caller's callback.
 */
#include "engine/core/path_geometry.h"

#include <cmath>
#include <cstring>

#include "engine/core/random.h"
#include "engine/core/rounded_constants.h"

// Real `index` starts at word 2 × index, so reals 0 and 1 start at words 0 and 2.
double PathBlockReal(const PathParameterBlock& block, int32_t index) {
    double v;
    std::memcpy(&v, &block.words[2 * index], sizeof v);
    return v;
}

void SetPathBlockReal(PathParameterBlock* block, int32_t index, double value) {
    std::memcpy(&block->words[2 * index], &value, sizeof value);
}

// The edge index shares storage with real 1: both start at word 2.
uint16_t PathBlockEdge(const PathParameterBlock& block) {
    uint16_t edge;
    std::memcpy(&edge, &block.words[2], sizeof edge);
    return edge;
}

void SetPathBlockEdge(PathParameterBlock* block, uint16_t edge) {
    // Words 2 and 3 are zeroed first so that no bits of an earlier real stay beside the 16-bit
    // edge.
    block->words[2] = 0;
    block->words[3] = 0;
    std::memcpy(&block->words[2], &edge, sizeof edge);
}

namespace {

// Rounds to screen coordinates before the test; a null rectangle is never hit.
bool RoundedPointIn(RealPoint p, const ScreenRect* rect) {
    return rect && ScreenPointInRect({ RoundToScreen(p.x), RoundToScreen(p.y) }, *rect);
}

bool Overlaps(const ScreenRect& bounds, const ScreenRect* visible) {
    return visible && ScreenRectsOverlap(bounds, *visible);
}

}  // namespace

// ---- Straight rows

RealPoint StraightPointAt(const LineForm& form, double t) {
    return { form.first.x + t * (form.second.x - form.first.x),
             form.first.y + t * (form.second.y - form.first.y) };
}

// A ray's projection is clamped at its first point; a segment's is clamped at both ends.
double StraightProjection(const LineForm& form, int32_t pathClass, RealPoint p,
                          RealPoint* nearest) {
    return ProjectPointOnLine(p, nearest, form.first, form.dx, form.dy, form.slope,
                              pathClass == kPathRay || pathClass == kPathSegment,
                              pathClass == kPathSegment);
}

// A segment always spans 0..1. A line or ray takes the parameters where it crosses the visible
// rectangle. A ray clamps that start at 0 and, if nothing of it is seen or the range is empty,
// falls back to 0..2. An unseen line falls back to −1..2.
void StraightParameterRange(const LineForm& form, int32_t pathClass, bool exists,
                            const ScreenRect* visible, double* lo, double* hi) {
    if (pathClass == kPathSegment) {
        *lo = 0;
        *hi = 1;
        return;
    }
    double a = 0, b = 0;
    const bool seen = exists && visible && VisibleParameterRange(form, *visible, &a, &b);
    if (pathClass == kPathRay) {
        if (seen && a < 0) a = 0;
        if (!seen || b < a) {
            a = 0;
            b = 2;
        }
    } else if (!seen) {
        a = -1;
        b = 2;
    }
    *lo = a;
    *hi = b;
}

// On a segment, avoiding draws t from 0.1..0.9 outside 0.4..0.6, up to 15 times when the bounds
// overlap the visible rectangle, and stops at the first draw that rounds to a visible point; if
// none does, the last draw is kept. On a line or ray, up to 4 draws within StraightParameterRange
// reject t within 0.1 of 0 or 1; for example, t = 0.95 is redrawn.
double StraightRandomParameter(const LineForm& form, int32_t pathClass, bool exists,
                               const ScreenRect& bounds, bool avoid,
                               const ScreenRect* visible, RealPoint* point) {
    double t;
    if (pathClass == kPathSegment) {
        if (avoid && exists) {
            const int32_t draws = Overlaps(bounds, visible) ? 15 : 1;
            for (int32_t i = 0; i < draws; ++i) {
                // The middle fifth is redrawn without counting: midpoints sit there.
                do {
                    t = NextRandom() * 0.8 / kRandomMax + 0.1;
                } while (0.4 < t && t < 0.6);
                if (RoundedPointIn(StraightPointAt(form, t), visible)) break;
            }
        } else {
            t = NextRandom() / kRandomMax;
        }
    } else {
        double lo, hi;
        StraightParameterRange(form, pathClass, exists, visible, &lo, &hi);
        for (int32_t i = 0; i < 4; ++i) {
            t = lo + NextRandom() * (hi - lo) / kRandomMax;
            if (!avoid || !(std::fabs(t) < 0.1 || std::fabs(t - 1) < 0.1)) break;
        }
    }
    *point = StraightPointAt(form, t);
    return t;
}

// With count 3 over 0..1, the samples are at 0, 0.5 and exactly 1. A count of 1 or less gives a
// single sample at hi. Only the last callback's answer is returned.
int32_t StraightSample(const LineForm& form, int32_t count, double lo, double hi,
                       PathSampleFn callback, void* user) {
    if (count > 1) {
        const double step = (hi - lo) / (count - 1);
        const double sx = step * (form.second.x - form.first.x);
        const double sy = step * (form.second.y - form.first.y);
        double t = lo;
        RealPoint p = StraightPointAt(form, lo);
        for (int32_t i = 0; i < count - 1; ++i) {
            callback(user, t, p, 1);
            t += step;
            p.x += sx;
            p.y += sy;
        }
    }
    // The last sample lands exactly on hi, whatever the increments accumulated.
    return callback(user, hi, StraightPointAt(form, hi), 1);
}

// The length is the parameter distance times the length of the form's dx, dy.
double StraightLengthBetween(const LineForm& form, double t1, double t2) {
    return std::fabs(t2 - t1) * std::sqrt(form.dx * form.dx + form.dy * form.dy);
}

// ---- Circle row

RealPoint CirclePointAt(RealPoint centre, double radius, double angle) {
    return CirclePointAtCosSin(centre, radius, std::cos(angle), std::sin(angle));
}

// Sine is subtracted, so growing angles move toward smaller y.
RealPoint CirclePointAtCosSin(RealPoint centre, double radius, double cosine, double sine) {
    return { centre.x + radius * cosine, centre.y - radius * sine };
}

// Answers the angle in 0..2π. The direction is measured against a point 10 units east of the
// centre. When PointLineRelation fails, angle 0 is used, which puts the nearest point due east.
double CircleProjection(RealPoint centre, double radius, RealPoint p, RealPoint* nearest,
                        double* cosine, double* sine) {
    // The angle from the point's direction to +x is the point's counter-clockwise angle.
    double angle = 0, c = 1, s = 0;
    const RealPoint east = { centre.x + 10, centre.y };
    if (!PointLineRelation(p, centre, east, &angle, nullptr, &c, &s, nullptr)) {
        angle = 0;
        c = 1;
        s = 0;
    } else if (angle < 0) {
        angle += kTwoPi;
    }
    *nearest = CirclePointAtCosSin(centre, radius, c, s);
    if (cosine) *cosine = c;
    if (sine) *sine = s;
    return angle;
}

// Up to 26 uniform angles are drawn when avoiding and the circle's bounds overlap the visible
// rectangle, stopping at the first that rounds into view.
void CircleRandomParameter(RealPoint centre, double radius, bool exists,
                           const ScreenRect& bounds, bool avoid, const ScreenRect* visible,
                           double* cosine, double* sine, RealPoint* point) {
    const int32_t draws = (exists && avoid && Overlaps(bounds, visible)) ? 26 : 1;
    double a = 0;
    for (int32_t i = 0; i < draws; ++i) {
        a = NextRandom() * kTwoPi / kRandomMax;
        if (RoundedPointIn(CirclePointAt(centre, radius, a), visible)) break;
    }
    *cosine = std::cos(a);
    *sine = std::sin(a);
    *point = CirclePointAtCosSin(centre, radius, *cosine, *sine);
}

// Samples at angles i × 2π / count, stepping cos and sin by the angle-addition rotation instead of
// calling cos and sin for each sample. For count 4, the angles are 0, π/2, π and 3π/2. A count of
// zero or less samples nothing and answers 0.
int32_t CircleSample(RealPoint centre, double radius, int32_t count, PathSampleFn callback,
                     void* user) {
    int32_t result = 0;
    if (count <= 0) return result;
    const double step = kTwoPi / count;
    const double cs = std::cos(step), sn = std::sin(step);
    double c = 1, s = 0;  // cos and sin of the current angle
    for (int32_t i = 0; i < count; ++i) {
        result = callback(user, i * step, CirclePointAtCosSin(centre, radius, c, s), 1);
        // The new cosine is held aside because the sine update needs the old one.
        const double nc = c * cs - s * sn;
        s = s * cs + c * sn;
        c = nc;
    }
    return result;
}

void CircleWayBetween(double radius, double a, double b, double* lo, double* hi,
                      double* length, int32_t* forward) {
    int32_t fwd = b > a ? 1 : 0;
    double diff = std::fabs(b - a);
    if (diff > kPi) {
        fwd = !fwd;
        diff = kTwoPi - diff;
    }
    *length = diff * radius;
    *forward = fwd;
    *lo = 0;
    *hi = kTwoPi;
}

// ---- Polygon perimeter row

namespace {

// edges[i].cumulative is the perimeter fraction at the end of edge i, which runs from vertex i to
// vertex i + 1, wrapping. The first edge that reaches t is taken; if none does, the last.
int32_t PolygonEdgeAt(const PolygonPerimeter& polygon, double t) {
    for (int32_t i = 0; i < polygon.count; ++i)
        if (polygon.edges[i].cumulative >= t) return i;
    return polygon.count - 1;
}

double CumulativeBefore(const PolygonPerimeter& polygon, int32_t edge) {
    return edge > 0 ? polygon.edges[edge - 1].cumulative : 0;
}

RealPoint AlongEdge(const PolygonPerimeter& polygon, int32_t edge, double local) {
    const RealPoint a = polygon.vertices[edge];
    const RealPoint b = polygon.vertices[(edge + 1) % polygon.count];
    return { a.x + local * (b.x - a.x), a.y + local * (b.y - a.y) };
}

}  // namespace

RealPoint PolygonPointAt(const PolygonPerimeter& polygon, double t) {
    if (polygon.count < 1) return { 0, 0 };
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const int32_t i = PolygonEdgeAt(polygon, t);
    const double before = CumulativeBefore(polygon, i);
    const double span = polygon.edges[i].cumulative - before;
    // An edge of zero share places the point at its start vertex.
    return AlongEdge(polygon, i, span > 0 ? (t - before) / span : 0);
}

// A polygon with no vertices gives the origin.
RealPoint PolygonPlace(const PolygonPerimeter& polygon, double fraction, uint16_t edge) {
    if (polygon.count < 1) return { 0, 0 };
    // A stored edge index beyond this polygon (a damaged block) is taken as its last edge.
    const int32_t i = edge < polygon.count ? edge : polygon.count - 1;
    return AlongEdge(polygon, i, fraction);
}

void PolygonSetParameter(const PolygonPerimeter& polygon, bool exists, double t,
                         double* fraction, uint16_t* edge) {
    // Without a polygon to measure, a fixed placement is stored: 0.79 of the way along edge 1.
    if (!exists || polygon.count < 1) {
        *fraction = 0.79;
        *edge = 1;
        return;
    }
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const int32_t i = PolygonEdgeAt(polygon, t);
    const double before = CumulativeBefore(polygon, i);
    // With cumulative ends 0.25, 0.5, 0.75 and 1, t = 0.6 falls on edge 2 and gives fraction 1 −
    // (0.75 − 0.6) / 0.25 = 0.4.
    const double span = polygon.edges[i].cumulative - before;
    *fraction = span > 0 ? 1 - (polygon.edges[i].cumulative - t) / span : 0;
    *edge = static_cast<uint16_t>(i);
}

// Projects onto each edge with both ends clamped and keeps the nearest; on a tie, the earlier edge
// wins. Answers the perimeter fraction of the projection. Edges of zero length are skipped, and a
// vertical edge is passed slope 0.
double PolygonProjection(const PolygonPerimeter& polygon, RealPoint p, RealPoint* nearest,
                         double* fraction, uint16_t* edge) {
    int32_t best = -1;
    double bestD2 = 0, bestLocal = 0;
    RealPoint bestPoint{};
    for (int32_t i = 0; i < polygon.count; ++i) {
        const RealPoint a = polygon.vertices[i];
        const RealPoint b = polygon.vertices[(i + 1) % polygon.count];
        const double dx = b.x - a.x, dy = b.y - a.y;
        if (dx == 0 && dy == 0) continue;
        RealPoint q;
        const double local =
            ProjectPointOnLine(p, &q, a, dx, dy, dx != 0 ? dy / dx : 0, true, true);
        const double d2 = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
        if (best < 0 || d2 < bestD2) {
            best = i;
            bestD2 = d2;
            bestLocal = local;
            bestPoint = q;
        }
    }
    // When no edge has length, the first vertex (or the origin), fraction 0.333 and edge 0 are
    // answered.
    if (best < 0) {
        *nearest = polygon.count > 0 ? polygon.vertices[0] : RealPoint{ 0, 0 };
        *fraction = 0.333;
        *edge = 0;
        return 0;
    }
    *nearest = bestPoint;
    *fraction = bestLocal;
    *edge = static_cast<uint16_t>(best);
    const double before = CumulativeBefore(polygon, best);
    return before + (polygon.edges[best].cumulative - before) * bestLocal;
}

bool PolygonRandomParameter(const PolygonPerimeter& polygon, bool exists,
                            const ScreenRect& bounds, bool avoid, const ScreenRect* visible,
                            double* fraction, uint16_t* edge, RealPoint* point) {
    // Without geometry, only a random edge and fraction are stored, `point` is left unset, and
    // false is answered.
    if (!exists || polygon.count < 1) {
        const double r1 = NextRandom(), r2 = NextRandom();
        const int32_t n = polygon.count > 0 ? polygon.count : 1;
        int32_t i = static_cast<int32_t>(r1 / kRandomMax * n);
        // A draw equal to kRandomMax would give index n, so it is clamped to the last edge.
        if (i > n - 1) i = n - 1;
        *edge = static_cast<uint16_t>(i);
        *fraction = r2 / kRandomMax;
        return false;
    }
    const int32_t draws = (avoid && Overlaps(bounds, visible)) ? 10 : 1;
    RealPoint q{};
    for (int32_t i = 0; i < draws; ++i) {
        q = PolygonPointAt(polygon, NextRandom() / kRandomMax);
        if (RoundedPointIn(q, visible)) break;
    }
    // The drawn point is projected back so that its edge and fraction agree with the stored form.
    PolygonProjection(polygon, q, point, fraction, edge);
    return true;
}

// Steps by 1 / count, but snaps to the next vertex when a step would pass it, or when the samples
// left only just cover the vertices left. For four equal edges and count 8, the samples fall at 0,
// 0.125, …, 0.875, and each corner is hit exactly. Answers count whatever the callbacks return;
// with no vertices, nothing is called.
int32_t PolygonSample(const PolygonPerimeter& polygon, int32_t count, PathSampleFn callback,
                      void* user) {
    const int32_t n = polygon.count;
    if (n < 1) return count;
    const double step = 1.0 / count;
    double t = 0;
    int32_t next = 1;  // the next vertex not yet visited; its fraction is edges[next - 1].cumulative
    for (int32_t k = 0; k < count; ++k) {
        callback(user, t, PolygonPointAt(polygon, t), 1);
        const int32_t toCome = count - k - 1;
        // Land exactly on vertices so that corners stay sharp.
        if (next < n && (t + step >= polygon.edges[next - 1].cumulative || toCome <= n - next)) {
            t = polygon.edges[next - 1].cumulative;
            ++next;
        } else {
            t += step;
        }
    }
    return count;
}
