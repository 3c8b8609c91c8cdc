// The six motion types: what each one keeps and how it moves its target each frame.
// Speeds are sketch length units per 16 ms frame; every setSpeed clamps them.
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/calc/measurements.h"
#include "engine/calc/parameters.h"
#include "engine/calc/value_objects.h"
#include "engine/core/construction_data.h"
#include "engine/core/drag_analysis.h"
#include "engine/core/geometry.h"
#include "engine/core/memory.h"
#include "engine/core/object_tables.h"
#include "engine/core/paths.h"
#include "engine/core/point_objects.h"
#include "engine/core/points.h"
#include "engine/core/ptr_list.h"
#include "engine/core/random.h"
#include "engine/core/rounded_constants.h"
#include "engine/core/services/clock.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/core/transform_maps.h"
#include "engine/core/units.h"
#include "engine/interact/drag.h"
#include "engine/interact/motion.h"

namespace {

constexpr double kFrameSeconds = 0.016;
// A Move motion has arrived when the point stands this close to its destination.
constexpr double kArrivalDistance = 0.05;
// Pushing a random point back from the edges of the window: the outer fifth on each
// side pushes, at most a full speed from 0.3 outside the inner part on.
constexpr double kEdgeBand  = 0.2;
constexpr double kEdgeLimit = 0.3;
constexpr double kEdgeGain  = 3.3333333333333335;

// Only an exists field of exactly 1 counts; a null object or any other value counts as absent.
bool Exists(const SketchObject* o) { return o && o->exists == 1; }

// Element 0 of the parents list; callers compare it with a path to tell whether a point-on-path
// lies on that very path.
SketchObject* FirstParent(const SketchObject* object) {
    return static_cast<SketchObject*>(PtrListItem(object->parents, 0));
}

// Speeds are divided by this to get a factor that is 1 at medium speed, as in AdvanceRandomOnPath
// and SetSpeedNumber.
double MediumSpeed() { return SpeedUnit() * 3; }

// The visible rectangle when the sketch has a view, so that rays and lines get a finite
// range; else none.
const ScreenRect* VisibleRect() {
    // Null when there is no sketch or the visible rectangle cannot be updated. Otherwise it points
    // into the sketch itself rather than at a copy.
    Sketch* sketch = CurrentSketch();
    return sketch && UpdateSketchVisibleRect(sketch) ? &sketch->windowRect : nullptr;
}

// Negative input returns 0 as well as NaN, because the test is !(ms >= 0). Anything at or past the
// longest interval, infinity included, is capped. Example: 1000 / 0.5 gives 2000 ms, returned as
// 2000 if under the cap.
uint32_t IntervalMs(double ms) {
    if (!(ms >= 0)) return 0;  // NaN: every frame
    return ms >= double(kLongestIntervalMs) ? kLongestIntervalMs : static_cast<uint32_t>(ms);
}

// The parameter of the target's present position on a path, or the middle of the range
// when the target does not exist.
double ParameterOfTarget(SketchObject* target, SketchObject* path, const PathMethods* row, double low, double high) {
    // The middle of the range is also the starting guess handed to parameterOfPoint. A non-finite
    // answer falls back to that middle, so callers always get a finite parameter.
    if (!Exists(target) || !Exists(path)) return (low + high) / 2;
    RealPoint nearest;
    double t = (low + high) / 2;
    row->parameterOfPoint(path, PointPosition(target), &nearest, &t, nullptr);
    return std::isfinite(t) ? t : (low + high) / 2;
}

// With `deferred`, a point on this very path only stores the parameter: the frame's
// recompute places it from there, so the point is not worked out twice.
void PlaceOnPath(SketchObject* target, SketchObject* path, const PathMethods* row, double t, bool storesParameter,
                 bool deferred = false) {
    // The position is left as it stands and only t is stored, with the path's exists flag passed
    // through.
    if (storesParameter && deferred) {
        const RealPoint at = PointPosition(target);
        SetPointPosition(target, at.x, at.y, path->exists == 1, &t, false);
        return;
    }
    // The point at t is worked out here, and the path method's own exists flag is used. t is kept
    // with the point only when it is a point on this path.
    RealPoint p{};
    int32_t exists = 1;
    row->pointAtParameter(path, t, &p, &exists);
    SetPointPosition(target, p.x, p.y, exists, storesParameter ? &t : nullptr, true);
}

// Wrap-around past an end: at most four whole spans are taken off before the remainder
// is used, which keeps the common case exact. A span that is no span leaves n inside.
double WrapForward(double n, double low, double high) {
    // Example with low 0 and high 1: n 1.3 loses one span and becomes 0.3. With n 10.5, four spans
    // bring it to 6.5, and then low + fmod(5.5, 1) gives 0.5. A zero, negative or NaN span returns
    // high.
    const double span = high - low;
    if (!(span > 0)) return high;
    for (int32_t i = 0; i < 4 && n > high; ++i) n -= span;
    if (n > high) n = low + std::fmod(n - high, span);
    return n;
}
// Mirror of WrapForward: spans are added while n is below low. A bad span returns low.
double WrapBackward(double n, double low, double high) {
    const double span = high - low;
    if (!(span > 0)) return low;
    for (int32_t i = 0; i < 4 && n < low; ++i) n += span;
    if (n < low) n = high - std::fmod(low - n, span);
    return n;
}
// Only the end in the direction of travel is checked, so a value past the other end comes back
// unchanged.
double Wrap(double n, bool forward, double low, double high) {
    if (forward && n > high) return WrapForward(n, low, high);
    if (!forward && n < low) return WrapBackward(n, low, high);
    return n;
}

// Bouncing off the ends: reflects n about the end it passed, turning the velocity (and
// the other signed values given). The third pass first takes the overshoot modulo twice
// the span so that a huge step still ends inside.
double Bounce(double n, double low, double high, double* velocity, double* other, int32_t* reverse) {
    // The direction is read again from velocity on each pass, so after one reflection the next
    // pass checks the opposite end. Example with low 0, high 1, velocity 0.3 and n 1.2: n becomes
    // 0.8, velocity becomes -0.3 and reverse flips. On the next pass 0.8 is not below 0, so the
    // loop stops.
    const double span = high - low;
    if (!(span > 0)) return low;
    for (int32_t pass = 0; pass < 4; ++pass) {
        const bool forward = *velocity > 0;
        const double bound = forward ? high : low;
        if (forward ? !(n > high) : !(n < low)) break;
        // On the third pass the overshoot is reduced to less than two spans before reflecting, so
        // the remaining passes can bring n inside.
        if (pass == 2) n = bound + std::fmod(n - bound, 2 * span);
        n = 2 * bound - n;
        *velocity = -*velocity;
        if (other) *other = -*other;
        if (reverse) *reverse = !*reverse;
    }
    return n;
}

// The once modes: 2 once around back to endT, 3 once from low to high. Answers false
// when the motion has arrived (n is then endT).
bool Once(double t, double* n, double endT, int32_t endMode, bool forward, double low, double high) {
    // Arrival means crossing endT during this step, from t to n. Example with endT 0.5 going
    // forward: t 0.45 and n 0.55 snaps n to 0.5 and answers false. A value that was already past
    // endT does not count as arrival.
    if (forward && *n >= endT && t < endT) {
        *n = endT;
        return false;
    }
    if (!forward && *n <= endT && t > endT) {
        *n = endT;
        return false;
    }
    // Once across runs from one end of the range to the other, so reaching high (or low when going
    // backward) is caught by the crossing test above. Plain wrapping is enough here.
    if (endMode != kEndOnceAround) {
        *n = Wrap(*n, forward, low, high);
        return true;
    }
    // Once around wraps only once per frame and stops when the wrapped value reached
    // the start.
    const double span = high - low;
    if (!(span > 0)) return true;
    // Example with range 0..1, endT 0.7, going forward: t 0.95 and n 1.05 wraps to 0.05, which is
    // below 0.7, so the motion goes on. It stops later when a step crosses 0.7. With endT 0, the
    // wrapped 0.05 is at or past endT and ends the motion at once.
    if (forward && *n > high) {
        *n -= span;
        if (*n >= endT) {
            *n = endT;
            return false;
        }
    } else if (!forward && *n < low) {
        *n += span;
        if (*n <= endT) {
            *n = endT;
            return false;
        }
    }
    return true;
}

// ---- Type 0: a point along its path ------------------------------------------------

void AlongPathVelocity(Motion* m) {
    // Parameter per frame = parameter span × speed ÷ arc length. Example: range 0..1, length 200,
    // speed 4 gives 0.02 per frame, 50 frames for the whole path. On a missing path or a zero or
    // non-finite length, the velocity keeps its previous value. The stamp lets AdvanceAlongPath
    // notice when the path has changed.
    AlongPathData& d = m->data.alongPath;
    d.pathStamp = d.path->generation;
    if (!Exists(d.path)) return;
    double length = 0;
    d.row->lengthBetween(d.path, d.low, d.high, &length);
    length = std::fabs(length);
    if (!(length > 0) || !std::isfinite(length)) return;
    d.velocity = (d.high - d.low) * d.speed / length;
    if (d.reverse) d.velocity = -d.velocity;
}

// The range comes from the path for the visible rectangle, so unbounded paths get a finite span. A
// non-finite range collapses to 0..0, and an inverted one is swapped so that low ≤ high always
// holds.
void InitAlongPath(Motion* m, SketchObject* path, int32_t mode, int32_t direction, double speed) {
    AlongPathData& d = m->data.alongPath;
    d.path = path;
    d.row = path ? PathMethodsOf(path) : nullptr;
    d.storesParameter = m->target->constructionType == kTypePointOnPath && FirstParent(m->target) == path;
    d.speed = ClampSpeed(speed);
    d.endMode = mode;
    d.reverse = direction < 0;
    d.low = 0;
    d.high = 1;
    if (d.row) d.row->parameterRange(path, VisibleRect(), &d.low, &d.high);
    if (!std::isfinite(d.low) || !std::isfinite(d.high)) d.low = d.high = 0;
    if (d.low > d.high) std::swap(d.low, d.high);
}

ResultCode StartAlongPath(Motion* m) {
    AlongPathData& d = m->data.alongPath;
    if (!d.row || !Exists(d.path)) return kAlertNoPath;
    if (d.endMode == kEndOnceAcross) {
        // Once across runs from the end it moves away from: backward it starts at the
        // high end. Started at the low end it would wrap past its end at once and,
        // coming down from the top, never reach it again.
        d.t = d.reverse ? d.high : d.low;
        d.endT = d.reverse ? d.low : d.high;
    } else {
        // The wrap and bounce modes start where the point already is. Once-around also ends there.
        d.t = ParameterOfTarget(m->target, d.path, d.row, d.low, d.high);
        if (d.endMode == kEndOnceAround) d.endT = d.t;
    }
    AlongPathVelocity(m);
    return kResultOK;
}

// The direction is taken before Bounce, because Bounce may turn the velocity. A non-finite result
// resets to the middle of the range. Only the once modes ever return 0, on arrival.
int32_t AdvanceAlongPath(Motion* m) {
    AlongPathData& d = m->data.alongPath;
    if (d.pathStamp != d.path->generation) AlongPathVelocity(m);
    const bool forward = d.velocity > 0;
    double n = d.t + d.velocity;
    int32_t goOn = 1;
    switch (d.endMode) {
        case kEndWrap: n = Wrap(n, forward, d.low, d.high); break;
        case kEndBounce: n = Bounce(n, d.low, d.high, &d.velocity, nullptr, &d.reverse); break;
        default: goOn = Once(d.t, &n, d.endT, d.endMode, forward, d.low, d.high) ? 1 : 0; break;
    }
    if (!std::isfinite(n)) n = (d.low + d.high) / 2;
    d.t = n;
    PlaceOnPath(m->target, d.path, d.row, d.t, d.storesParameter != 0, true);
    return goOn;
}

// A relative speed multiplies the present one. The velocity is then rebuilt for the new speed.
void SetSpeedAlongPath(Motion* m, double speed, bool relative) {
    AlongPathData& d = m->data.alongPath;
    d.speed = ClampSpeed(relative ? d.speed * speed : speed);
    AlongPathVelocity(m);
}

// AlongPathVelocity sets the sign from reverse but returns early on a missing or zero-length path.
// In that case the negation here is the only change to the velocity.
void ReverseAlongPath(Motion* m) {
    AlongPathData& d = m->data.alongPath;
    d.reverse = !d.reverse;
    // A bounce may have turned the velocity without the path changing length: the new
    // direction is the opposite of the present one.
    d.velocity = -d.velocity;
    AlongPathVelocity(m);
}

void SuspendAlongPath(Motion* m, int32_t flag) {
    AlongPathData& d = m->data.alongPath;
    // With flag 0 the stored parameter is taken again from the point's present position, so the
    // motion continues from wherever the point was put in the meantime. Other flags change
    // nothing.
    if (flag == 0 && d.row) d.t = ParameterOfTarget(m->target, d.path, d.row, d.low, d.high);
}

// ---- Type 1: a free point at random on the plane -----------------------------------

void InitRandomFree(Motion* m, SketchObject*, int32_t mode, int32_t, double speed) {
    // Mode 0 makes AdvanceRandomFree return 1 every frame. Any other mode makes it return 0 after
    // the first step.
    m->data.randomFree.speed = ClampSpeed(speed);
    m->data.randomFree.keepGoing = mode == 0;
}

ResultCode StartRandomFree(Motion* m) {
    // A starting heading drawn from the whole turn, 0 to 2π.
    m->data.randomFree.heading = NextRandom() * kTwoPi / kRandomMax;
    return kResultOK;
}

// The push back from the edges of the window along one axis.
double EdgePush(double coordinate, double lower, double upper, double speed) {
    // f is the fraction of the way across the window. Example: f 0.05 gives min(0.15, 0.3) × 3.33
    // × speed = 0.5 speed inward. A point outside the window at f -0.1 gets min(0.3, 0.3) × 3.33 =
    // a full speed. A window with no extent pushes nothing.
    if (!(upper > lower)) return 0;
    const double f = (coordinate - lower) / (upper - lower);
    if (f < kEdgeBand) return std::fmin(kEdgeBand - f, kEdgeLimit) * kEdgeGain * speed;
    if (f > 1 - kEdgeBand) return -std::fmin(f - (1 - kEdgeBand), kEdgeLimit) * kEdgeGain * speed;
    return 0;
}

int32_t AdvanceRandomFree(Motion* m) {
    RandomFreeData& d = m->data.randomFree;
    // Turns the heading by a random amount between -π/4 and +π/4 each frame, so the path wanders
    // without sharp reversals.
    d.heading += NextRandom() * (kTwoPi / 4) / kRandomMax - kTwoPi / 8;
    TransformMap map{};
    // A step of length speed along the heading, before the edge push is added.
    map.dx = std::cos(d.heading) * d.speed;
    map.dy = std::sin(d.heading) * d.speed;
    SketchObject* target = m->target;
    const Sketch* sketch = CurrentSketch();
    if (Exists(target) && sketch) {
        const ScreenRect& v = sketch->windowRect;
        const RealPoint at = PointPosition(target);
        map.dx += EdgePush(at.x, v.left, v.right, d.speed);
        map.dy += EdgePush(at.y, v.top, v.bottom, d.speed);
    }
    // The move is applied through the object's class transform as a translation. A class with no
    // transform leaves the target where it is.
    if (TransformFn transform = ObjectClassTable[target->objectClass].transform) {
        transform(target, target, &map, PointMapOps[kMapTranslate]);
    }
    return d.keepGoing;
}

void SetSpeedRandomFree(Motion* m, double speed, bool relative) {
    RandomFreeData& d = m->data.randomFree;
    d.speed = ClampSpeed(relative ? d.speed * speed : speed);
}

// ---- Type 2: a point at random along its path ----------------------------------------

void InitRandomOnPath(Motion* m, SketchObject* path, int32_t mode, int32_t, double speed) {
    // Only low and the span are kept. A non-finite range gives span 0, so every jump lands on low.
    RandomOnPathData& d = m->data.randomOnPath;
    d.path = path;
    d.row = path ? PathMethodsOf(path) : nullptr;
    d.storesParameter = m->target->constructionType == kTypePointOnPath && FirstParent(m->target) == path;
    d.speed = ClampSpeed(speed);
    d.keepGoing = mode == 0;
    double low = 0, high = 1;
    if (d.row) d.row->parameterRange(path, VisibleRect(), &low, &high);
    if (!std::isfinite(low) || !std::isfinite(high)) low = high = 0;
    d.low = low;
    d.span = high - low;
}

ResultCode StartRandomOnPath(Motion* m) {
    RandomOnPathData& d = m->data.randomOnPath;
    if (!d.row || !Exists(d.path)) return kAlertNoPath;
    // Clears any deadline left from an earlier run.
    d.jumpDeadline = 0;
    return kResultOK;
}

int32_t AdvanceRandomOnPath(Motion* m) {
    RandomOnPathData& d = m->data.randomOnPath;
    if (!DeadlinePassed(d.jumpDeadline)) return d.keepGoing;
    // Jumps come 1000 / s ms apart: one per second at medium speed, every 250 ms at four times
    // medium. From s 200 on, the deadline is left at 0 instead of being set.
    const double s = d.speed / MediumSpeed();
    if (s >= 200) d.jumpDeadline = 0;
    else SetDeadline(&d.jumpDeadline, IntervalMs(1000 / s));
    // A parameter drawn from low to low + span; the point is placed there in a single jump.
    const double t = d.low + NextRandom() * d.span / kRandomMax;
    PlaceOnPath(m->target, d.path, d.row, t, d.storesParameter != 0, true);
    return d.keepGoing;
}

void SetSpeedRandomOnPath(Motion* m, double speed, bool relative) {
    RandomOnPathData& d = m->data.randomOnPath;
    d.speed = ClampSpeed(relative ? d.speed * speed : speed);
}

// ---- Type 3: the unit point of an axis ---------------------------------------------

// The axis's unit length kept with the unit point.
double AxisValue(const SketchObject* point) {
    // kMinUnitDistance is the fallback when nothing is read and when the stored value is not
    // finite.
    double value = kMinUnitDistance;
    ReadConstructionData(point, &value, sizeof value);
    return std::isfinite(value) ? value : kMinUnitDistance;
}

// The unit length swings over a band 150 wide, centred on its present value but never starting
// below 1. Example: 200 gives 125..275; 30 gives 1..151. The velocity starts positive.
void InitAxisUnit(Motion* m, SketchObject*, int32_t, int32_t, double speed) {
    AxisUnitData& d = m->data.axisUnit;
    d.velocity = ClampSpeed(speed);
    d.low = AxisValue(m->target) - 75;
    if (d.low < 1) d.low = 1;
    d.high = d.low + 150;
}

// A value that runs past an end is reflected back once and the velocity turns. Example: low 125,
// velocity -4, value 123 becomes 127 with velocity 4. This motion always returns 1, so it never
// ends on its own.
int32_t AdvanceAxisUnit(Motion* m) {
    AxisUnitData& d = m->data.axisUnit;
    double value = AxisValue(m->target) + d.velocity;
    if (d.velocity < 0 && value < d.low) {
        value = 2 * d.low - value;
        d.velocity = -d.velocity;
    } else if (d.velocity > 0 && value > d.high) {
        value = 2 * d.high - value;
        d.velocity = -d.velocity;
    }
    // Also catches NaN, so the stored unit length stays at least 1.
    if (!(value >= 1)) value = 1;
    WriteConstructionData(m->target, &value, sizeof value);
    return 1;
}

void SetSpeedAxisUnit(Motion* m, double speed, bool relative) {
    AxisUnitData& d = m->data.axisUnit;
    // Keeps the present direction. A relative change scales the magnitude only.
    const double sign = d.velocity < 0 ? -1 : 1;
    d.velocity = sign * ClampSpeed(relative ? std::fabs(d.velocity) * speed : speed);
}

void SuspendAxisUnit(Motion* m, int32_t flag) {
    AxisUnitData& d = m->data.axisUnit;
    if (flag != 0) return;
    const double value = AxisValue(m->target);
    // When flag is 0 and the value now lies outside the band while moving further away, the
    // velocity turns so the unit heads back inside.
    if ((value < d.low && d.velocity < 0) || (value > d.high && d.velocity > 0)) d.velocity = -d.velocity;
}

// ---- Type 4: a point travelling to a destination -----------------------------------

DragPlanEntry* DragSetOf(const Motion* m) { return static_cast<DragPlanEntry*>(m->data.toDestination.dragSet); }

// destMode 0 reads the destination once and then keeps it fixed. Mode 1 uses destX and destY as
// they already stand. Mode 2 follows the destination whenever it changes.
void InitToDestination(Motion* m, SketchObject* destination, int32_t mode, int32_t, double speed) {
    ToDestinationData& d = m->data.toDestination;
    d.destination = destination;
    d.destMode = mode;
    // 0 is an instant move; any other speed is clamped.
    d.speed = speed == 0 ? 0 : ClampSpeed(speed);
}

// Plans the whole move from the present position. On a path it finds the target's parameter, the
// destination's parameter, the way between them and a per-frame step. Off a path it makes a
// straight-line step. Called again whenever AdvanceToDestination sees a change.
ResultCode PlanToDestination(Motion* m) {
    ToDestinationData& d = m->data.toDestination;
    if (d.destMode != 1 && !Exists(d.destination)) return kAlertNoDestination;
    if (d.destMode != 1) {
        const RealPoint dest = PointPosition(d.destination);
        d.destX = dest.x;
        d.destY = dest.y;
        d.destStamp = d.destination->generation;
        // After the first reading, mode 0 becomes fixed, so later replans keep this destination.
        if (d.destMode == 0) d.destMode = 1;
    }
    SketchObject* target = m->target;
    if (d.path) {
        const PathMethods* row = PathMethodsOf(d.path);
        if (!row || !Exists(d.path)) return kAlertNoDestination;
        d.pathStamp = d.path->generation;
        RealPoint nearest;
        double lo = 0, hi = 1;
        row->parameterRange(d.path, VisibleRect(), &lo, &hi);
        d.t = ParameterOfTarget(target, d.path, row, lo, hi);
        d.targetT = d.t;
        row->parameterOfPoint(d.path, RealPoint{ d.destX, d.destY }, &nearest, &d.targetT, nullptr);
        if (!std::isfinite(d.targetT)) d.targetT = d.t;
        if (d.speed > 0 && d.t != d.targetT) {
            double length = 0;
            int32_t forward = 1;
            d.rangeLow = lo;
            d.rangeHigh = hi;
            // wayBetween may narrow the range and choose the direction of travel. The distance is
            // then taken the long way round when that direction runs against the plain difference.
            row->wayBetween(d.path, d.t, d.targetT, &d.rangeLow, &d.rangeHigh, &length, &forward);
            const double span = d.rangeHigh - d.rangeLow;
            double distance = d.targetT - d.t;
            // Example with range 0..1, t 0.9, targetT 0.1 going forward: distance -0.8 + 1 = 0.2.
            if (forward && distance < 0) distance += span;
            if (!forward && distance > 0) distance -= span;
            // Whole frames at the given speed, never fewer than one. Example: length 50 at speed 4
            // gives 12 frames, progressStep 1/12 and tStep distance/12.
            double frames = std::floor(std::fabs(length) / d.speed);
            if (!(frames >= 1)) frames = 1;
            d.progress = 0;
            d.progressStep = 1 / frames;
            d.tStep = distance / frames;
            return kResultOK;
        }
        // An instant move, or a point already at its parameter, is placed at targetT on the next
        // frame.
        d.progress = 1;
        d.progressStep = 1;
        return d.t == d.targetT ? kAlertAtDestination : kResultOK;
    }
    // Off a path, the target itself must exist to measure the distance.
    if (!Exists(target)) return kAlertNoDestination;
    const RealPoint at = PointPosition(target);
    const double dx = d.destX - at.x, dy = d.destY - at.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance == 0 || !std::isfinite(distance)) {
        d.progress = 1;
        return kAlertAtDestination;
    }
    d.progress = 0;
    if (d.speed > 0) {
        // progressStep is the fraction covered per frame, and dx, dy is a step of length speed
        // toward the destination. Example: distance 100 at speed 4 gives 0.04, so 25 frames.
        d.progressStep = d.speed / distance;
        d.dx = d.progressStep * dx;
        d.dy = d.progressStep * dy;
    } else {
        d.progressStep = 1;
    }
    return kResultOK;
}

// Tests each axis on its own, so the arrival zone is a square of half-width 0.05, not a circle.
bool NearDestination(const Motion* m) {
    const ToDestinationData& d = m->data.toDestination;
    const RealPoint at = PointPosition(m->target);
    return std::fabs(at.x - d.destX) <= kArrivalDistance && std::fabs(at.y - d.destY) <= kArrivalDistance;
}

ResultCode StartToDestination(Motion* m) {
    ToDestinationData& d = m->data.toDestination;
    SketchObject* target = m->target;
    // instantWait makes an instant move spend its first frame doing nothing. extraFrame gives a
    // moving one a single further frame after it arrives.
    d.instantWait = d.speed == 0;
    d.extraFrame = d.speed != 0;
    d.path = nullptr;
    d.replan = 0;
    // Points not positioned by a value get a drag set, so what they drag moves with them. The list
    // of moved objects from the analysis is not kept.
    if (!(ConstructionTypeTable[target->constructionType].flags & kTypeValuePositioned)) {
        target->tempLink = nullptr;
        DragPlanEntry* plan = nullptr;
        ObjectFlagsEntry* moves = nullptr;
        const DragRequest request = { target, kDragTranslate, &plan, &moves };
        const int32_t ok = AnalyzeDragSet(&request);
        FreeMemory(moves);
        if (!ok) return kResultOutOfMemory;
        // A plan that moves nothing leaves the point to be placed directly.
        if (plan && !plan[0].object) {
            FreeMemory(plan);
            plan = nullptr;
        }
        d.dragSet = plan;
    } else if (target->constructionType == kTypePointOnPath) {
        d.path = FirstParent(target);
        d.replan = 1;
    }
    const ResultCode code = PlanToDestination(m);
    if (code == kResultOK) return kResultOK;
    // A following destination that is absent still starts; the motion then waits for the
    // destination to appear.
    if (code == kAlertNoDestination && d.destMode == 2) return kResultOK;
    // A point on a path may stand at the nearest parameter yet away from the destination itself;
    // it still starts.
    if (code == kAlertAtDestination && d.path && !NearDestination(m)) return kResultOK;
    return code;
}

// Moves the target (and what it drags) by a displacement: each entry of the drag set
// takes it, or that of the entry it is bound to, through the inverse of a
// transformation it lies behind.
void MoveTargetBy(Motion* m, double dx, double dy) {
    // With no drag set, the target is set directly to its shifted position.
    ToDestinationData& d = m->data.toDestination;
    DragPlanEntry* plan = DragSetOf(m);
    if (!plan) {
        const RealPoint at = PointPosition(m->target);
        SetPointPosition(m->target, at.x + dx, at.y + dy, 1, nullptr, true);
        return;
    }
    TransformMap own{};
    own.dx = dx;
    own.dy = dy;
    // Every map is filled in before any object moves. An entry with no driver takes the
    // displacement itself; any other entry copies the map of its driver's entry.
    for (DragPlanEntry* e = plan; e->object; ++e) {
        const bool isOwn = (e->flags & kDragNoDriver) || e->driverIndex < 0;
        e->map = isOwn ? own : plan[e->driverIndex].map;
        if (e->behind) {
            InverseTransformPoint(kDragTranslate, e->behind,
                                  reinterpret_cast<SketchObject* const*>(PtrListData(e->behind->parents)), &e->map);
        }
    }
    // Only independent entries are transformed. A point on a path moved here triggers a replan, so
    // the next frame plans from where it ended up.
    for (DragPlanEntry* e = plan; e->object; ++e) {
        if (!(e->flags & kDragIndependent)) continue;
        SketchObject* object = e->object;
        if (TransformFn transform = ObjectClassTable[object->objectClass].transform) {
            transform(object, object, &e->map, PointMapOps[kMapTranslate]);
        }
        if (object->constructionType == kTypePointOnPath) d.replan = 1;
    }
}

int32_t AdvanceToDestination(Motion* m) {
    ToDestinationData& d = m->data.toDestination;
    // Mode 1 has nothing to follow. The other modes replan when the destination's generation
    // differs from the one stored at planning.
    const bool destinationMoved = d.destMode != 1 && Exists(d.destination) && d.destination->generation != d.destStamp;
    const bool pathMoved = d.path && d.path->generation != d.pathStamp;
    if (d.replan || destinationMoved || pathMoved) {
        d.replan = 0;
        const ResultCode code = PlanToDestination(m);
        // A free move that is already at the destination ends at once. Moves along a path go on
        // and are finished by the steps below.
        if (code == kAlertAtDestination && !d.path) return 0;
        // A followed destination that went away: wait where we are for it to return.
        if (code == kAlertNoDestination) return 1;
    }
    if (d.instantWait) {
        d.instantWait = 0;
        return 1;
    }
    SketchObject* target = m->target;
    // On a path, t steps until progress reaches 1 and is then set exactly to targetT. While speed
    // is nonzero and the point is not yet within the arrival distance, the motion keeps returning
    // 1.
    d.progress += d.progressStep;
    if (d.path) {
        const PathMethods* row = PathMethodsOf(d.path);
        if (d.progress < 1) {
            d.t += d.tStep;
            if (d.t > d.rangeHigh) d.t = WrapForward(d.t, d.rangeLow, d.rangeHigh);
            else if (d.t < d.rangeLow) d.t = WrapBackward(d.t, d.rangeLow, d.rangeHigh);
        } else {
            d.t = d.targetT;
        }
        if (row) PlaceOnPath(target, d.path, row, d.t, true);
        if (d.progress < 1) return 1;
        if (d.speed > 0 && !NearDestination(m)) return 1;
    } else {
        // Below full progress the target moves by the planned step. At full progress it moves by
        // exactly what is left, so it lands on the destination.
        const RealPoint at = PointPosition(target);
        if (d.progress < 1) MoveTargetBy(m, d.dx, d.dy);
        else MoveTargetBy(m, d.destX - at.x, d.destY - at.y);
        if (d.progress < 1) return 1;
    }
    if (d.extraFrame) {
        d.extraFrame = 0;
        return 1;
    }
    return 0;
}

void SetSpeedToDestination(Motion* m, double speed, bool relative) {
    ToDestinationData& d = m->data.toDestination;
    // A relative change cannot turn an instant move into a timed one. An absolute speed is
    // clamped, and the replan works out new steps from the present position.
    if (relative && d.speed == 0) return;  // an instant move stays instant
    d.speed = ClampSpeed(relative ? d.speed * speed : speed);
    d.replan = 1;
}

void ReleaseToDestination(Motion* m) {
    // The pointer is cleared so that DragSetOf and MovesDragSet see no drag set afterwards.
    FreeMemory(m->data.toDestination.dragSet);
    m->data.toDestination.dragSet = nullptr;
}

// Any suspend flag forces a replan, since the target or its destination may have moved meanwhile.
void SuspendToDestination(Motion* m, int32_t) { m->data.toDestination.replan = 1; }

// ---- Type 5: a parameter's number ------------------------------------------------------

bool IsAngleKind(int32_t kind) { return KindIsA(kind, kKindAngleParameter); }
bool IsDistanceKind(int32_t kind) { return KindIsA(kind, kKindDistanceParameter); }

// The sketch unit the number is shown in, by its kind; -1 for a plain number.
int32_t UnitOfKind(int32_t kind) {
    // Angle kinds are checked first, so a kind counting as both an angle and a distance uses the
    // angle unit.
    if (IsAngleKind(kind)) return CurrentSketchAngleUnit();
    if (IsDistanceKind(kind)) return CurrentSketchDistanceUnit();
    return -1;
}

bool NumberStillValid(const Motion* m) {
    const SketchObject* p = m->target;
    // The motion holds only while the target is still a parameter of the kind recorded at init,
    // its display is defined and its value is finite.
    if (!IsParameterForm(p) || p->objectKind != m->data.number.kind) return false;
    const ValueDisplay* v = ValueDisplayOf(p);
    return v && v->defined && std::isfinite(CalculationValue(p));
}

void InitNumber(Motion* m, SketchObject*, int32_t mode, int32_t, double) {
    ParameterMotion p{};
    GetParameterMotion(m->target, &p, false);
    // Builds the number motion from the parameter's stored motion settings, with the motion's mode
    // passed in as the last setting.
    InitNumberMotion(m, { p.min, p.max, p.rate, p.seconds, p.modeFlag != 0, p.direction, mode != 0 });
}

ResultCode StartNumber(Motion* m) {
    NumberData& d = m->data.number;
    if (!NumberStillValid(m)) return kAlertBadParameter;
    // Once-around ends at the value it started from.
    if (d.endMode == kEndOnceAround) d.endValue = CalculationValue(m->target);
    d.jumpDeadline = 0;
    // A reversed motion starts with both steps negative. baseStep turns too, so SetSpeedNumber
    // keeps the sign.
    if (d.reverse) {
        d.step = -d.step;
        d.baseStep = -d.baseStep;
    }
    return kResultOK;
}

void SetSpeedNumber(Motion* m, double speed, bool relative) {
    NumberData& d = m->data.number;
    d.speed = ClampSpeed(relative ? d.speed * speed : speed);
    // a is the speed factor against medium. The continuous step is baseStep scaled by a, so
    // repeated changes do not compound. A stepped motion keeps its step and shortens its wait
    // instead. Example: 0.5 s at twice medium gives 250 ms.
    const double a = d.speed / MediumSpeed();
    if (d.continuous) d.step = a * d.baseStep;
    else d.intervalMs = static_cast<int32_t>(IntervalMs(d.seconds / a * 1000));
}

void ReverseNumber(Motion* m) {
    NumberData& d = m->data.number;
    // Step, baseStep and the reverse flag all turn together, matching what Bounce does to them.
    d.step = -d.step;
    d.baseStep = -d.baseStep;
    d.reverse = !d.reverse;
}

// A value of the number in one unit of its kind, in another.
double ConvertUnit(double value, int32_t kind, int32_t from) {
    // Angles go through radians. Anything else is treated as a distance.
    if (IsAngleKind(kind)) {
        AngleToRadians(&value, from);
        return RadiansToAngleUnits(&value, true);
    }
    FromDistanceUnits(&value, from);
    return ToDistanceUnits(&value);
}

int32_t AdvanceNumber(Motion* m) {
    NumberData& d = m->data.number;
    // A target that is no longer a valid parameter ends the motion.
    if (!NumberStillValid(m)) return 0;
    const int32_t unit = UnitOfKind(d.kind);
    // When the sketch's display unit changes, every stored amount is converted, so the motion
    // carries on over the same range and rate. A plain number (unit -1) is never converted.
    if (unit != d.unit && d.unit >= 0 && unit >= 0) {
        // The step and the ends are signed amounts, so angles keep their sign here.
        for (double* v : { &d.step, &d.endValue, &d.low, &d.high, &d.baseStep }) *v = ConvertUnit(*v, d.kind, d.unit);
        d.unit = unit;
    }
    const double value = CalculationValue(m->target);
    if (!d.continuous) {
        // A stepped motion does nothing until its deadline passes, then sets the next deadline
        // before stepping.
        if (!DeadlinePassed(d.jumpDeadline)) return 1;
        SetDeadline(&d.jumpDeadline, static_cast<uint32_t>(d.intervalMs));
    }
    double n = value + d.step;
    int32_t goOn = 1;
    if (d.random) {
        // The random direction draws anywhere between low and high. With onceOnly it stops after
        // that one draw.
        n = d.low + NextRandom() * (d.high - d.low) / kRandomMax;
        goOn = d.onceOnly ? 0 : 1;
    } else {
        const bool forward = d.step > 0;
        switch (d.endMode) {
            case kEndWrap: n = Wrap(n, forward, d.low, d.high); break;
            case kEndBounce: n = Bounce(n, d.low, d.high, &d.step, &d.baseStep, &d.reverse); break;
            default: goOn = Once(value, &n, d.endValue, d.endMode, forward, d.low, d.high) ? 1 : 0; break;
        }
    }
    // A non-finite result, or a value the parameter refuses, ends the motion.
    if (!std::isfinite(n)) return 0;
    return SetParameterValue(m->target, n, false) ? goOn : 0;
}

// ---- What motions move and depend on -------------------------------------------------

int32_t MovesTarget(Motion* m, int32_t, SketchObject** object, int32_t* isValue) {
    *object = m->target;
    *isValue = 0;
    // Returns 0: no further object follows the target.
    return 0;
}
int32_t MovesTargetValue(Motion* m, int32_t, SketchObject** object, int32_t* isValue) {
    *object = m->target;
    *isValue = 1;
    // The same single object, reported with isValue 1 because a number motion changes a value
    // rather than a position.
    return 0;
}
// A Move motion that drags others moves every object of its drag set.
int32_t MovesDragSet(Motion* m, int32_t index, SketchObject** object, int32_t* isValue) {
    *isValue = 0;
    const DragPlanEntry* set = DragSetOf(m);
    if (!set) {
        *object = m->target;
        return 0;
    }
    *object = set[index].object;
    // Answers 1 while another entry follows. Example: with a drag set of three, indexes 0 and 1
    // answer 1 and index 2 answers 0.
    return *object && set[index + 1].object ? 1 : 0;
}

int32_t DependsOnTarget(Motion* m, SketchObject* o) { return o == m->target; }
int32_t DependsOnTargetOrPath(Motion* m, SketchObject* o) {
    // A motion along a path depends on its target and on that path.
    return o == m->target || o == m->data.alongPath.path;
}
int32_t DependsOnTargetOrRandomPath(Motion* m, SketchObject* o) {
    // A random motion on a path depends on its target and on that path.
    return o == m->target || o == m->data.randomOnPath.path;
}
int32_t DependsOnDestinationMove(Motion* m, SketchObject* o) {
    const ToDestinationData& d = m->data.toDestination;
    // Besides the target, the destination and the path, a Move depends on every object of its drag
    // set, and on the path under any point-on-path in the set.
    if (o == m->target || o == d.destination || o == d.path) return 1;
    for (const DragPlanEntry* e = DragSetOf(m); e && e->object; ++e) {
        if (e->object == o) return 1;
        if (e->object->constructionType == kTypePointOnPath && FirstParent(e->object) == o) return 1;
    }
    return 0;
}

}  // namespace

void InitNumberMotion(Motion* m, const NumberMotionSettings& s) {
    NumberData& d = m->data.number;
    // direction 3 means random values, 1 means reversed and 2 means bouncing. Any other direction
    // wraps, or runs once around when onceOnly is set.
    d.random = s.direction == 3;
    d.onceOnly = s.onceOnly != 0;
    d.continuous = s.continuous != 0;
    d.seconds = s.seconds;
    if (d.continuous) {
        // Continuous steps are per frame. Example: a rate of 10 over 2 seconds gives 10 / 2 ×
        // 0.016 = 0.08 a frame. Seconds of 0 take the rate as per second.
        d.step = d.baseStep = s.seconds != 0 ? s.rate / s.seconds * kFrameSeconds : s.rate * kFrameSeconds;
        d.intervalMs = 0;
    } else {
        // Stepped motion adds the whole rate once every interval of seconds.
        d.step = d.baseStep = s.rate;
        d.intervalMs = static_cast<int32_t>(IntervalMs(s.seconds * 1000));
    }
    d.low = s.low;
    d.high = s.high;
    d.reverse = s.direction == 1;
    d.endMode = s.direction == 2 ? kEndBounce : s.onceOnly ? kEndOnceAround : kEndWrap;
    // A default end; StartNumber replaces it with the present value for once-around.
    d.endValue = s.low;
    d.jumpDeadline = 0;
    d.speed = MediumSpeed();
    d.kind = m->target->objectKind;
    // The unit is recorded so AdvanceNumber can notice a later change of the sketch's unit.
    d.unit = UnitOfKind(d.kind);
}

double MotionSpeed(const Motion* m) {
    switch (m->type) {
        case kMotionAlongPath:     return m->data.alongPath.speed;
        case kMotionRandomFree:    return m->data.randomFree.speed;
        case kMotionRandomOnPath:  return m->data.randomOnPath.speed;
        // The velocity of the axis unit is signed, so its magnitude is the speed.
        case kMotionAxisUnit:      return std::fabs(m->data.axisUnit.velocity);
        case kMotionToDestination: return m->data.toDestination.speed;
        // The default branch covers the number motion and any type value not listed above.
        default:                   return m->data.number.speed;
    }
}

// One row per motion type, in the order of the sections above. A null entry means the type has no
// such step; for example, the axis unit needs no start.
const MotionTypeOpsRow MotionTypeOps[kMotionTypeCount] = {
    //  init               start               setSpeed               reverse           release               suspend               advance               movedObject       dependsOn
    { InitAlongPath,     StartAlongPath,     SetSpeedAlongPath,     ReverseAlongPath, nullptr,              SuspendAlongPath,     AdvanceAlongPath,     MovesTarget,      DependsOnTargetOrPath },
    { InitRandomFree,    StartRandomFree,    SetSpeedRandomFree,    nullptr,          nullptr,              nullptr,              AdvanceRandomFree,    MovesTarget,      DependsOnTarget },
    { InitRandomOnPath,  StartRandomOnPath,  SetSpeedRandomOnPath,  nullptr,          nullptr,              nullptr,              AdvanceRandomOnPath,  MovesTarget,      DependsOnTargetOrRandomPath },
    { InitAxisUnit,      nullptr,            SetSpeedAxisUnit,      nullptr,          nullptr,              SuspendAxisUnit,      AdvanceAxisUnit,      MovesTarget,      DependsOnTarget },
    { InitToDestination, StartToDestination, SetSpeedToDestination, nullptr,          ReleaseToDestination, SuspendToDestination, AdvanceToDestination, MovesDragSet,     DependsOnDestinationMove },
    { InitNumber,        StartNumber,        SetSpeedNumber,        ReverseNumber,    nullptr,              nullptr,              AdvanceNumber,        MovesTargetValue, DependsOnTarget },
};
// Guarantees that the table has exactly one row for each motion type.
static_assert(std::size(MotionTypeOps) == kMotionTypeCount);
