// Circles, arcs, ellipses and every interior: GDI's ellipse primitives where they can
// take the shape, polylines and fans of polygons from the engine's arc stepper where
// they cannot (a radius of 1000 or more, a box reaching +-30000, or an arc whose ends
// fall on one pixel, which GDI would draw as a whole ellipse).
#include <windows.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/core/services/later_release.h"
#include "engine/core/arc_data.h"
#include "engine/core/circles.h"
#include "engine/core/geometry.h"
#include "engine/core/memory.h"
#include "engine/core/object_tables.h"
#include "engine/core/polygon_data.h"
#include "engine/core/services/object_drawing.h"
#include "engine/core/sketch_object.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/render/object_style.h"
#include "platform/win32/render/shape_drawing.h"

namespace {

// True arcs whose arcLength is at most this many pixels are skipped entirely by DrawArcObject and
// DrawArcSelection; chords drawn for a zero orientation are not subject to it.
constexpr double kShortestDrawnArc = 1.6;  // pixels
// Polygons with up to this many vertices are converted in a stack array; larger ones take
// AllocMemory for the call and give it back before FillPolygonPoints returns.
constexpr int32_t kPolygonBuffer = 400;     // vertices drawn without engine memory

// Each coordinate is rounded on its own by RoundToScreen, so an arc's points and its bounding box
// can differ by a pixel at the edges.
POINT ScreenOf(RealPoint p) { return { RoundToScreen(p.x), RoundToScreen(p.y) }; }

bool SameSpot(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// Collects the stepper's points in batches; `flush` draws a full batch, and the batch
// then starts again from the points `restart` keeps.
template <typename Flush>
void StepArc(const EllipseSpec& source, POINT* points, int32_t* count, Flush flush) {
    // The stepper advances `current` inside the spec, so it works on a copy and the caller's spec
    // stays const and reusable. Each flush must leave *count below kFlattenBatch, or the next
    // store runs past the array; the two callers reset it to 1 and to 2.
    EllipseSpec ellipse = source;
    BeginArcSteps(&ellipse);
    while (!ArcStepsDone(&ellipse)) {
        points[(*count)++] = ScreenOf(ellipse.current);
        if (*count == kFlattenBatch) flush();
        NextArcStep(&ellipse);
    }
}

// The null brush, a solid pen of `width` in `color` and R2_COPYPEN: the outline drawn
// over a filled shape.
void SelectOutline(DCSelection* selection, int32_t width, COLORREF color) {
    // The null brush keeps the second pass from repainting the interior, so only the wide pen is
    // stroked over the fill already drawn.
    selection->StockBrush(NULL_BRUSH);
    selection->Pen(CreatePen(PS_SOLID, width, color));
    selection->Rop(R2_COPYPEN);
}

const CircleData& CircleOf(const SketchObject* o) { return *ClassData<CircleData>(o); }
const ArcData& ArcOf(const SketchObject* o) { return *ClassData<ArcData>(o); }
// A zero orientation is drawn as the straight segment from screenStart to screenEnd (ChordOf), and
// the interior routines skip it.
bool IsTrueArc(const ArcData& a) { return a.orientation != 0; }
// The rectangle holds the two chord endpoints, not a bounding box.
ScreenRect ChordOf(const ArcData& a) { return { a.screenStart.x, a.screenStart.y, a.screenEnd.x, a.screenEnd.y }; }

}  // namespace

// The angles run from 0 to exactly kFullTurn, so IsFullTurn's exact comparison holds for every
// spec built here.
EllipseSpec FullTurnSpec(RealPoint centre, double rx, double ry) {
    EllipseSpec ellipse{};
    ellipse.centre = centre;
    ellipse.startAngle = 0;
    ellipse.endAngle = kFullTurn;
    ellipse.radiusX = rx;
    ellipse.radiusY = ry;
    return ellipse;
}

namespace {
// The difference is compared exactly with no tolerance, so it is true for FullTurnSpec results and
// for arcs whose stored angles differ by exactly kFullTurn.
bool IsFullTurn(const EllipseSpec& ellipse) { return ellipse.endAngle - ellipse.startAngle == kFullTurn; }
}  // namespace

// Answers false without touching the outputs when a radius reaches kGdiRadiusLimit or the box
// reaches past +-kScreenLimit. Otherwise it fills the box and the rounded start and end points,
// and answers false only when a partial arc's ends round to the same pixel.
bool EllipseSpecToBox(const EllipseSpec& ellipse, RECT* box, POINT* start, POINT* end) {
    const double cx = ellipse.centre.x, cy = ellipse.centre.y, rx = ellipse.radiusX, ry = ellipse.radiusY;
    // Written so that a NaN answers false too.
    if (!(rx < kGdiRadiusLimit && ry < kGdiRadiusLimit && cx - rx > -kScreenLimit &&
          cx + rx < kScreenLimit && cy - ry > -kScreenLimit && cy + ry < kScreenLimit))
        return false;
    // Rounds half up: a centre x of 10.4 with radius 3 gives left floor(7.9) = 7 and right
    // floor(13.9) = 13.
    box->left = static_cast<LONG>(std::floor(cx - rx + 0.5));
    box->top = static_cast<LONG>(std::floor(cy - ry + 0.5));
    box->right = static_cast<LONG>(std::floor(cx + rx + 0.5));
    box->bottom = static_cast<LONG>(std::floor(cy + ry + 0.5));
    *start = ScreenOf({ cx + rx * std::cos(ellipse.startAngle), cy + ry * std::sin(ellipse.startAngle) });
    *end = ScreenOf({ cx + rx * std::cos(ellipse.endAngle), cy + ry * std::sin(ellipse.endAngle) });
    // An arc of 0.1 radian on a radius of 5 has ends about half a pixel apart, so both can round
    // to one pixel; false then sends the caller to the stepper instead of GDI's whole ellipse.
    return IsFullTurn(ellipse) || !SameSpot(*start, *end);
}

// Draws in batches of kFlattenBatch points, carrying each batch's last point over as the first
// point of the next so the pieces join. With fill, each batch becomes its own polygon closed by
// its chord.
void DrawFlattenedArc(HDC dc, const EllipseSpec& ellipse, bool fill) {
    POINT points[kFlattenBatch];
    int32_t n = 0;
    auto draw = [&] {
        if (fill) {
            Polygon(dc, points, n);
        } else {
            Polyline(dc, points, n);
        }
    };
    StepArc(ellipse, points, &n, [&] {
        draw();
        points[0] = points[n - 1];
        n = 1;
    });
    // After a flush n is 1, so a run that ends exactly on a batch boundary draws nothing more, and
    // a stepper that yields a single point draws nothing at all.
    if (n >= 2) draw();
}

// Halves are taken from the inclusive box: a box from 0 to 10 has halfWidth 5, and a half of 1000
// or more is stepped about the box centre instead.
void DrawEllipseInBox(HDC dc, const RECT& box, bool fill) {
    const double halfWidth = (box.right - box.left) / 2.0, halfHeight = (box.bottom - box.top) / 2.0;
    if (halfWidth >= kGdiRadiusLimit || halfHeight >= kGdiRadiusLimit) {
        const RealPoint centre{ (box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0 };
        DrawFlattenedArc(dc, FullTurnSpec(centre, halfWidth, halfHeight), fill);
        return;
    }
    // GDI's Ellipse leaves out the right and bottom edges of its box, so +1 makes the box
    // inclusive, as in every GDI shape call in this file.
    Ellipse(dc, box.left, box.top, box.right + 1, box.bottom + 1);
}

void DrawEllipseSpecOutline(GraphicsPort* port, const EllipseSpec& ellipse, COLORREF color,
                            uint32_t markWord, int32_t lineStyle, bool traceBlend) {
    // The shared pen is selected with Shared rather than Pen, and a null pen means nothing is
    // drawn, not even by the anti-aliased path.
    HPEN pen = SharedObjectPen(port, color, markWord, lineStyle, traceBlend);
    if (!pen) return;
    // When the anti-aliased stroke is provided and answers true, GDI is not used; if it answers
    // false, drawing falls through to the GDI path below.
    if (auto antiAliased = LaterForms().drawing.strokeEllipse) {
        const double rx = ellipse.radiusX, ry = ellipse.radiusY;
        // Clockwise on the screen from the start angle to the end angle.
        double sweep = ellipse.endAngle - ellipse.startAngle;
        // A start of 5.5 and an end of 0.5 radians give -5.0, which becomes about 1.28 after
        // adding kTwoPi; a full turn always passes kTwoPi.
        if (!IsFullTurn(ellipse) && sweep < 0) sweep += kTwoPi;
        if (antiAliased(port, ellipse.centre.x - rx, ellipse.centre.y - ry, 2 * rx, 2 * ry, ellipse.startAngle,
                        IsFullTurn(ellipse) ? kTwoPi : sweep))
            return;
    }
    HDC dc = port->dc;
    DCSelection selection(dc);
    selection.StockBrush(NULL_BRUSH);
    selection.Shared(pen);
    RECT box;
    POINT start, end;
    if (!EllipseSpecToBox(ellipse, &box, &start, &end)) {
        DrawFlattenedArc(dc, ellipse, false);
    } else if (IsFullTurn(ellipse)) {
        Ellipse(dc, box.left, box.top, box.right + 1, box.bottom + 1);
    } else {
        // GDI turns counter-clockwise as seen; the arc grows clockwise from its start.
        Arc(dc, box.left, box.top, box.right + 1, box.bottom + 1, end.x, end.y, start.x, start.y);
    }
}

void DrawCircleOutline(GraphicsPort* port, RealPoint centre, double radius, COLORREF color,
                       uint32_t markWord, int32_t lineStyle, bool traceBlend) {
    DrawEllipseSpecOutline(port, FullTurnSpec(centre, radius, radius), color, markWord, lineStyle,
                           traceBlend);
}

// radiusOffset lets the selection outlines draw concentric copies inside and outside the arc with
// the same angles.
EllipseSpec ArcToEllipseSpec(const SketchObject* arc, double radiusOffset) {
    const ArcData& a = ArcOf(arc);
    EllipseSpec ellipse{};
    ellipse.centre = a.centre;
    ellipse.startAngle = a.startAngle;
    ellipse.endAngle = a.endAngle;
    ellipse.radiusX = ellipse.radiusY = a.radius + radiusOffset;
    return ellipse;
}

// Draws with whatever brush and pen the DC holds. The fallback fans the full turn with no outline,
// so the port's selectionColor reaches it but is never stroked.
void FillCircleSafe(GraphicsPort* port, RealPoint centre, double radius) {
    const int32_t left = RoundToScreen(centre.x - radius), right = RoundToScreen(centre.x + radius);
    const int32_t top = RoundToScreen(centre.y - radius), bottom = RoundToScreen(centre.y + radius);
    if (radius < kGdiRadiusLimit && left > -kScreenLimit && right < kScreenLimit && top > -kScreenLimit &&
        bottom < kScreenLimit) {
        Ellipse(port->dc, left, top, right + 1, bottom + 1);
        return;
    }
    FillFlattenedArc(port->dc, port->selectionColor, FullTurnSpec(centre, radius, radius), false, false);
}

// Keeps one spare slot so that `close` can repeat the first point. With includeFirst false the
// first point is left out, which skips the edge from the fan origin in batches after the first.
void OutlineFlattenedBatch(HDC dc, COLORREF color, const POINT* points, int32_t count,
                           bool includeFirst, bool close) {
    POINT line[kFlattenBatch + 1];
    // Counts outside 1 to kFlattenBatch draw nothing.
    if (count <= 0 || count > kFlattenBatch) return;
    std::memcpy(line, points, sizeof(POINT) * static_cast<size_t>(count));
    int32_t n = count;
    if (close) line[n++] = points[0];
    const int32_t from = includeFirst ? 0 : 1;
    // Fewer than two points make no line; for example, one point with includeFirst false leaves
    // zero.
    if (n - from < 2) return;
    DCSelection selection(dc);
    SelectOutline(&selection, 7, color);
    Polyline(dc, line + from, n - from);
}

void FillFlattenedArc(HDC dc, COLORREF outlineColor, const EllipseSpec& ellipse, bool fromCentre,
                      bool outline) {
    POINT points[kFlattenBatch];
    int32_t n = 0;
    bool firstBatch = true;
    // Starting the fan at the centre makes the pieces a pie; without it they fan from the first
    // arc point and form a chord.
    if (fromCentre) points[n++] = ScreenOf(ellipse.centre);
    // Each batch after the first fans from the first point (the centre or the first arc
    // point) over the last point of the batch before, so the pieces leave no gap.
    StepArc(ellipse, points, &n, [&] {
        Polygon(dc, points, n);
        if (outline) OutlineFlattenedBatch(dc, outlineColor, points, n, firstBatch, false);
        firstBatch = false;
        // points[0], the fan origin, stays put; the last arc point moves to slot 1, so the next
        // batch continues the arc from it.
        points[1] = points[n - 1];
        n = 2;
    });
    // After a flush n is 2, so this final call always runs then. With `close`, it strokes the edge
    // from the last arc point back to the fan origin, the centre for a pie or the first arc point
    // for a chord.
    if (n > 1) {
        Polygon(dc, points, n);
        if (outline) OutlineFlattenedBatch(dc, outlineColor, points, n, firstBatch, true);
    }
}

// First paints with the DC's current brush and pen. When `outline` is set, it paints the same
// shape again with the null brush and a 7-wide pen, and the selection restores the DC when the
// function returns.
void DrawChordOrPie(HDC dc, COLORREF outlineColor, const RECT& box, POINT start, POINT end,
                    bool pie, bool outline) {
    auto shape = [&] {
        if (pie) {
            Pie(dc, box.left, box.top, box.right + 1, box.bottom + 1, end.x, end.y, start.x, start.y);
        } else {
            Chord(dc, box.left, box.top, box.right + 1, box.bottom + 1, end.x, end.y, start.x, start.y);
        }
    };
    shape();
    if (!outline) return;
    DCSelection selection(dc);
    SelectOutline(&selection, 7, outlineColor);
    shape();
}

namespace {

enum class CirclePiece { kChord, kArc, kPie };

// The box is tested in 16-bit coordinates. The fallback derives the angles with atan2 from p1 and
// p2 about the centre; the pie fans from the centre and the chord from the first arc point, with
// no outline, so the colour passed is never used.
void DrawCirclePieceSafe(HDC dc, ScreenPoint c, int32_t r, ScreenPoint p1, ScreenPoint p2,
                         CirclePiece piece) {
    const int16_t left = static_cast<int16_t>(c.x - r), top = static_cast<int16_t>(c.y - r);
    const int16_t right = static_cast<int16_t>(c.x + r), bottom = static_cast<int16_t>(c.y + r);
    if (r >= kGdiRadiusLimit || left <= -kScreenLimit || right >= kScreenLimit || top <= -kScreenLimit ||
        bottom >= kScreenLimit) {
        EllipseSpec ellipse{};
        ellipse.centre = { double(c.x), double(c.y) };
        ellipse.startAngle = std::atan2(double(p1.y - c.y), double(p1.x - c.x));
        ellipse.endAngle = std::atan2(double(p2.y - c.y), double(p2.x - c.x));
        ellipse.radiusX = ellipse.radiusY = r;
        if (piece == CirclePiece::kArc) {
            DrawFlattenedArc(dc, ellipse, false);
        } else {
            FillFlattenedArc(dc, 0, ellipse, piece == CirclePiece::kPie, false);
        }
        return;
    }
    switch (piece) {
    case CirclePiece::kChord: Chord(dc, left, top, right + 1, bottom + 1, p2.x, p2.y, p1.x, p1.y); break;
    case CirclePiece::kArc:   Arc(dc, left, top, right + 1, bottom + 1, p2.x, p2.y, p1.x, p1.y); break;
    case CirclePiece::kPie:   Pie(dc, left, top, right + 1, bottom + 1, p2.x, p2.y, p1.x, p1.y); break;
    }
}

// The hatch of a selected interior, its origin moving with the object, and the
// highlight-pass mark for the duration.
class SelectedInteriorLook {
public:
    // The hatch brush is handed to selection_ and so is held until the object is destroyed. The
    // brush origin is set in unscrolled coordinates, so the hatch pattern stays fixed to the
    // object as the view scrolls.
    SelectedInteriorLook(GraphicsPort* port, SketchObject* object, ScreenPoint origin)
        : selection_(port->dc), dc_(port->dc), object_(object) {
        HBRUSH hatch;
        int previousRop;
        SelectSelectionHatch(port->dc, ObjectDisplayColor(object), &hatch, &previousRop);
        selection_.Brush(hatch);
        SetBrushOrgEx(port->dc, origin.x - port->scrollX, origin.y - port->scrollY, &oldOrigin_);
        object->markFlags |= kMarkHighlightPass;
    }
    // The destructor body runs before selection_ is destroyed, so the mark is cleared and the
    // brush origin restored before the selection restores the DC.
    ~SelectedInteriorLook() {
        object_->markFlags &= ~kMarkHighlightPass;
        SetBrushOrgEx(dc_, oldOrigin_.x, oldOrigin_.y, nullptr);
    }
    DCSelection& selection() { return selection_; }
private:
    DCSelection   selection_;
    HDC           dc_;
    SketchObject* object_;
    POINT         oldOrigin_{};
};

// The fill of an interior: its dimmed colour as brush and width-0 pen, in the port's mix mode.
void SelectInteriorFill(DCSelection* selection, GraphicsPort* port, COLORREF color) {
    // A pen of width 0 is one pixel wide in GDI, so the edge is drawn in the same colour as the
    // fill.
    selection->Brush(CreateSolidBrush(color));
    selection->Pen(CreatePen(PS_SOLID, 0, color));
    selection->Rop(port->ropMode);
}

// A kKindArcSector interior is drawn as a pie and anything else as a chord. GDI is used when
// EllipseSpecToBox accepts the spec, and the stepper otherwise.
void ArcInteriorShape(GraphicsPort* port, SketchObject* interior, bool outline) {
    const EllipseSpec ellipse = ArcToEllipseSpec(interior, 0);
    const bool sector = interior->objectKind == kKindArcSector;
    RECT box;
    POINT start, end;
    if (EllipseSpecToBox(ellipse, &box, &start, &end)) {
        DrawChordOrPie(port->dc, port->selectionColor, box, start, end, sector, outline);
    } else {
        FillFlattenedArc(port->dc, port->selectionColor, ellipse, sector, outline);
    }
}

}  // namespace

void DrawChordSafe(HDC dc, ScreenPoint centre, int32_t radius, ScreenPoint p1, ScreenPoint p2) {
    DrawCirclePieceSafe(dc, centre, radius, p1, p2, CirclePiece::kChord);
}
void DrawArcSafe(HDC dc, ScreenPoint centre, int32_t radius, ScreenPoint p1, ScreenPoint p2) {
    DrawCirclePieceSafe(dc, centre, radius, p1, p2, CirclePiece::kArc);
}
void DrawPieSafe(HDC dc, ScreenPoint centre, int32_t radius, ScreenPoint p1, ScreenPoint p2) {
    DrawCirclePieceSafe(dc, centre, radius, p1, p2, CirclePiece::kPie);
}

// ---- Circles and circle interiors

void DrawCircleObject(GraphicsPort* port, SketchObject* circle) {
    // The guard lives until the function returns, so it covers the whole draw.
    FpuMaskDuringPrint fpu;
    const CircleData& c = CircleOf(circle);
    // traceBlend is true for every construction type except kTypeParametricColor; DrawArcObject
    // follows the same rule.
    DrawCircleOutline(port, c.centre, c.radius, ObjectDisplayColor(circle), circle->markFlags,
                      circle->lineStyle, circle->constructionType != kTypeParametricColor);
}

void DrawCircleSelection(GraphicsPort* port, SketchObject* circle) {
    FpuMaskDuringPrint fpu;
    const CircleData& c = CircleOf(circle);
    // Two outlines are drawn either side of the circle: a radius of 10 gives 8 and 12, or 7 and 13
    // for a thick line.
    const double d = circle->lineStyle == kLineThick ? 3 : 2;
    for (double r : { c.radius - d, c.radius + d })
        DrawCircleOutline(port, c.centre, r, CurrentHighlight(), 0, kLineNormal, true);
}

void DrawCircleInteriorShape(GraphicsPort* port, SketchObject* interior) {
    const CircleData& c = CircleOf(interior);
    FillCircleSafe(port, c.centre, c.radius);
    // A highlighted interior is drawn a second time with the null brush and a 5-wide pen in the
    // selection colour, which puts a border over the fill.
    if (!(interior->markFlags & kMarkHighlighted)) return;
    DCSelection selection(port->dc);
    SelectOutline(&selection, 5, port->selectionColor);
    FillCircleSafe(port, c.centre, c.radius);
}

void DrawCircleInterior(GraphicsPort* port, SketchObject* interior) {
    FpuMaskDuringPrint fpu;
    // The bare shape uses whatever brush and pen the caller selected; no dimming or interior
    // colour is applied.
    if (port->ropMode == R2_COPYPEN) {  // the mask pass: the bare shape
        DrawCircleInteriorShape(port, interior);
        return;
    }
    COLORREF color = ObjectDisplayColor(interior);
    // The colour is dimmed according to markFlags before it becomes both brush and pen.
    ApplyObjectDimming(&color, interior->markFlags);
    DCSelection selection(port->dc);
    SelectInteriorFill(&selection, port, color);
    DrawCircleInteriorShape(port, interior);
}

void DrawCircleInteriorSelection(GraphicsPort* port, SketchObject* interior) {
    FpuMaskDuringPrint fpu;
    const CircleData& c = CircleOf(interior);
    SelectedInteriorLook look(port, interior, { c.screenCentreX, c.screenCentreY });
    // The hatch brush comes from `look`, and a width-0 pen in the display colour edges it.
    look.selection().Pen(CreatePen(PS_SOLID, 0, ObjectDisplayColor(interior)));
    DrawCircleInteriorShape(port, interior);
}

// ---- Arcs and arc interiors

void DrawArcObject(GraphicsPort* port, SketchObject* arc) {
    FpuMaskDuringPrint fpu;
    const ArcData& a = ArcOf(arc);
    const bool traceBlend = arc->constructionType != kTypeParametricColor;
    // A true arc is stroked only when it is long enough. A zero orientation is stroked as its
    // chord with a pen from CreateObjectPen.
    if (IsTrueArc(a)) {
        if (a.arcLength > kShortestDrawnArc)
            DrawEllipseSpecOutline(port, ArcToEllipseSpec(arc, 0), ObjectDisplayColor(arc), arc->markFlags,
                                   arc->lineStyle, traceBlend);
        return;
    }
    // Unlike the shared pen in DrawEllipseSpecOutline, this pen goes to selection.Pen, in the same
    // way as the pens made with CreatePen elsewhere in this file.
    HPEN pen = CreateObjectPen(port, ObjectDisplayColor(arc), arc->markFlags, arc->lineStyle, traceBlend);
    if (!pen) return;
    DCSelection selection(port->dc);
    selection.Pen(pen);
    DrawClippedSegment(port, ChordOf(a));
}

void DrawArcSelection(GraphicsPort* port, SketchObject* arc) {
    FpuMaskDuringPrint fpu;
    const ArcData& a = ArcOf(arc);
    // The arc gets concentric outlines at radius +-d: a radius of 20 gives 22 and 18, or 23 and 17
    // for a thick line.
    const int32_t d = arc->lineStyle == kLineThick ? 3 : 2;
    if (!IsTrueArc(a)) {
        StrokeSelectionSegment(port, d, ChordOf(a));
        return;
    }
    // Short true arcs get no selection mark, matching DrawArcObject, which does not draw them.
    if (a.arcLength <= kShortestDrawnArc) return;
    for (int32_t offset : { d, -d })
        DrawEllipseSpecOutline(port, ArcToEllipseSpec(arc, offset), CurrentHighlight(), 0, kLineNormal, true);
}

void DrawArcInterior(GraphicsPort* port, SketchObject* interior) {
    FpuMaskDuringPrint fpu;
    if (!IsTrueArc(ArcOf(interior))) return;  // three points in a line enclose nothing
    if (port->ropMode == R2_COPYPEN) {
        ArcInteriorShape(port, interior, false);
        return;
    }
    COLORREF color = ObjectDisplayColor(interior);
    ApplyObjectDimming(&color, interior->markFlags);
    DCSelection selection(port->dc);
    SelectInteriorFill(&selection, port, color);
    // The border in the selection colour is added only for highlighted interiors.
    ArcInteriorShape(port, interior, (interior->markFlags & kMarkHighlighted) != 0);
}

void DrawArcInteriorSelection(GraphicsPort* port, SketchObject* interior) {
    FpuMaskDuringPrint fpu;
    const ArcData& a = ArcOf(interior);
    if (!IsTrueArc(a)) return;
    SelectedInteriorLook look(port, interior, { a.screenCentreX, a.screenCentreY });
    // The null pen leaves the hatch without an edge; the highlight border selects its own pen
    // inside DrawChordOrPie or OutlineFlattenedBatch.
    look.selection().StockPen(NULL_PEN);
    ArcInteriorShape(port, interior, (interior->markFlags & kMarkHighlighted) != 0);
}

// ---- Polygon interiors

void FillPolygonPoints(GraphicsPort* port, int32_t count, const ScreenPoint* points, bool outline) {
    // An empty or negative count draws nothing.
    if (count <= 0) return;
    POINT fixed[kPolygonBuffer];
    POINT* vertices = fixed;
    // A document may hold a polygon of any size: the larger ones borrow engine memory
    // (and are not drawn without it).
    if (count > kPolygonBuffer) {
        // When the allocation fails, the polygon is silently not drawn.
        vertices = static_cast<POINT*>(AllocMemory(sizeof(POINT) * static_cast<size_t>(count), 0));
        if (!vertices) return;
    }
    for (int32_t i = 0; i < count; ++i) vertices[i] = { points[i].x, points[i].y };
    HDC dc = port->dc;
    // ALTERNATE fills self-crossing polygons even-odd, and the DC's earlier mode is put back
    // below.
    const int previousMode = SetPolyFillMode(dc, ALTERNATE);
    Polygon(dc, vertices, count);
    if (outline) {
        DCSelection selection(dc);
        SelectOutline(&selection, 3, port->selectionColor);
        Polygon(dc, vertices, count);
    }
    SetPolyFillMode(dc, previousMode);
    // Only memory taken from AllocMemory is freed; the stack array is not.
    if (vertices != fixed) FreeMemory(vertices);
}

void DrawPolygonInterior(GraphicsPort* port, SketchObject* polygon) {
    FpuMaskDuringPrint fpu;
    const PolygonData* p = ClassData<PolygonData>(polygon);
    // Polygons with no vertices or without screen vertices draw nothing.
    if (p->vertexCount == 0 || p->screenVertices == nullptr) return;
    if (port->ropMode == R2_COPYPEN) {
        FillPolygonPoints(port, p->vertexCount, p->screenVertices, false);
        return;
    }
    // Only the low 24 bits are used as the colour, and this is used instead of ObjectDisplayColor,
    // which the circle and arc interiors use.
    COLORREF color = polygon->color & 0xFFFFFF;
    ApplyObjectDimming(&color, polygon->markFlags);
    DCSelection selection(port->dc);
    SelectInteriorFill(&selection, port, color);
    FillPolygonPoints(port, p->vertexCount, p->screenVertices, (polygon->markFlags & kMarkHighlighted) != 0);
}

void DrawPolygonSelection(GraphicsPort* port, SketchObject* polygon) {
    FpuMaskDuringPrint fpu;
    const PolygonData* p = ClassData<PolygonData>(polygon);
    if (p->vertexCount == 0 || p->screenVertices == nullptr) return;
    // The hatch origin is pinned to the first vertex, so the pattern moves with the polygon.
    SelectedInteriorLook look(port, polygon, p->screenVertices[0]);
    look.selection().StockPen(NULL_PEN);
    FillPolygonPoints(port, p->vertexCount, p->screenVertices, (polygon->markFlags & kMarkHighlighted) != 0);
}

// ---- Picture groups

namespace {
constexpr uint32_t kGroupCommentTag = 0x43494447;  // "GDIC"
constexpr uint32_t kBeginGroup = 2;
constexpr uint32_t kEndGroup = 3;

void PutU32(BYTE* at, uint32_t v) { std::memcpy(at, &v, 4); }
}  // namespace

// Builds a 28-byte record: the tag, kBeginGroup, the four bounds and a zero description count,
// each 32-bit value copied in the machine's byte order.
void BeginMetafileGroup(GraphicsPort* port, SketchObject*, const ScreenRect* rect) {
    BYTE record[28];
    PutU32(record, kGroupCommentTag);
    PutU32(record + 4, kBeginGroup);
    const int32_t bounds[4] = { rect->left, rect->top, rect->right, rect->bottom };
    // Negative bounds keep their bit pattern through the cast to uint32_t.
    for (int i = 0; i < 4; ++i) PutU32(record + 8 + 4 * i, static_cast<uint32_t>(bounds[i]));
    PutU32(record + 24, 0);  // no description
    GdiComment(port->dc, sizeof record, record);
}

// Only the tag and kEndGroup are written, closing a group opened with the 28-byte record of
// BeginMetafileGroup; the object and rectangle are ignored.
void EndMetafileGroup(GraphicsPort* port, SketchObject*, const ScreenRect*) {
    BYTE record[8];
    PutU32(record, kGroupCommentTag);
    PutU32(record + 4, kEndGroup);
    GdiComment(port->dc, sizeof record, record);
}
