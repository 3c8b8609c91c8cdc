/*
 * Decides for each redraw whether a sketch view is drawn with GDI+ anti-aliasing, and supplies the
 * drawing entries that draw through it. BeginAntiAliasedDrawing attaches a graphics object to the
 * port's back buffer only when GDI+, the preference and, for the speed-permitting setting, the
 * speed policy allow it. EndAntiAliasedDrawing reports the redrawn area to that policy and
 * releases both graphics objects. In between, each shape entry asks AntiAliasedTarget for the
 * graphics object of the port's current DC and returns false when there is none. The shape entries
 * share the stroke that RememberPen stores in gPen, and AddDrawingForms publishes them all into
 * the later-release table.
 */
#include "release2/draw/win32/antialias_policy.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/rounded_constants.h"
#include "engine/core/services/document_windows.h"
#include "engine/core/services/preferences.h"
#include "engine/core/services/views.h"
#include "engine/interact/preferences.h"
#include "engine/core/sketch.h"
#include "engine/docio/engine_document.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/render/object_style.h"
#include "release2/draw/speed_policy.h"
#include "release2/draw/win32/antialias_layer.h"

namespace {

// The stroke the anti-aliased shapes use, remembered from the last object pen made.
struct RememberedPen {
    float    width;
    uint32_t color;
    bool     dashed;
};
// Until RememberPen first runs, shapes use a 1-wide, undashed stroke with colour value 0. Each
// call replaces all three fields together.
RememberedPen gPen = { 1.0f, 0, false };

// The preference is read on every call, never cached, so the drawing done inside
// RedrawAllAntiAliased sees the value it sets for a moment.
uint16_t Preference() { return ThePreferences().antiAliasPreference; }

// When no sketch is current, the result is an empty rectangle.
ScreenRect SketchWindow() {
    const Sketch* sketch = CurrentSketch();
    return sketch ? sketch->windowRect : ScreenRect{ 0, 0, 0, 0 };
}

void RememberPen(float width, uint32_t color, bool dashed) { gPen = { width, color, dashed }; }

// Clips the segment to the port's lineBounds before drawing. A segment that lies wholly outside
// returns true without drawing anything.
bool StrokeLine(GraphicsPort* port, double x1, double y1, double x2, double y2) {
    DcGraphics* g = AntiAliasedTarget(port);
    if (!g) return false;
    // Ordered left to right, then top to bottom, and cut to the line bounds.
    if (x1 > x2 || (x1 == x2 && y1 > y2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const RECT& b = port->lineBounds;
    const double left = b.left, right = b.right;
    // Taking min and max means bounds stored with top and bottom swapped still give a proper band.
    const double top = std::min(b.top, b.bottom), bottom = std::max(b.top, b.bottom);
    if (x1 == x2) {
        // A vertical line outside the x range counts as handled. Its x is rounded and clamped to
        // ±30000, and only its y range is cut.
        if (x1 < left || x1 > right) return true;
        x1 = x2 = std::clamp(std::round(x1), -30000.0, 30000.0);
        y1 = std::max(y1, top), y2 = std::min(y2, bottom);
    } else if (y1 == y2) {
        if (y1 < top || y1 > bottom) return true;
        y1 = y2 = std::clamp(std::round(y1), -30000.0, 30000.0);
        x1 = std::max(x1, left), x2 = std::min(x2, right);
    } else {
        // When both ends lie on the same side of the band, nothing is visible.
        if ((y1 < top && y2 < top) || (y1 > bottom && y2 > bottom)) return true;
        const double slope = (y2 - y1) / (x2 - x1);
        // The sloped cut slides each end along the line to the vertical edges. With bounds 0..100
        // on both axes, (-50,-50)→(150,150) has slope 1, so y1 becomes -50+50=0 at x1=0, and y2
        // becomes 150-50=100 at x2=100.
        if (x1 < left) y1 += (left - x1) * slope, x1 = left;
        if (x2 > right) y2 -= (x2 - right) * slope, x2 = right;
        // A segment wholly left or right of the bounds ends up with crossed ends after the x cut.
        if (x1 > x2) return true;
        // Along y the ends may be in either order.
        auto cutY = [&](double* x, double* y, double edge) { *x += (edge - *y) / slope, *y = edge; };
        if (y1 < top) cutY(&x1, &y1, top);
        if (y1 > bottom) cutY(&x1, &y1, bottom);
        if (y2 < top) cutY(&x2, &y2, top);
        if (y2 > bottom) cutY(&x2, &y2, bottom);
        if (x1 > x2 + 1e-9) return true;  // passed beside the bounds
    }
    return DrawLineAntiAliased(g, x1, y1, x2, y2, gPen.width, gPen.color, gPen.dashed);
}

// Draws two copies of the segment, shifted by offset to either side along the unit normal (-dy,
// dx)/length. For example, (0,0)→(10,0) with offset 2 gives lines at y=2 and y=-2.
bool StrokeParallelPair(GraphicsPort* port, double x1, double y1, double x2, double y2, double offset) {
    if (!AntiAliasedTarget(port)) return false;
    const double dx = x2 - x1, dy = y2 - y1, length = std::hypot(dx, dy);
    // This test also rejects a zero or NaN length, so the division below never uses it.
    if (!(length > 0)) return false;
    const double nx = -dy / length * offset, ny = dx / length * offset;
    // The && means the second line is skipped when the first fails.
    return StrokeLine(port, x1 + nx, y1 + ny, x2 + nx, y2 + ny) &&
           StrokeLine(port, x1 - nx, y1 - ny, x2 - nx, y2 - ny);
}

// A sweep of a full turn or more draws a closed ellipse. Anything less draws an arc from start
// over sweep, with both narrowed to float.
bool StrokeEllipse(GraphicsPort* port, double x, double y, double width, double height, double start,
                   double sweep) {
    DcGraphics* g = AntiAliasedTarget(port);
    if (!g) return false;
    if (sweep >= kTwoPi)
        return DrawEllipseAntiAliased(g, x, y, width, height, gPen.width, gPen.color, gPen.dashed);
    return DrawArcAntiAliased(g, x, y, width, height, float(start), float(sweep), gPen.width, gPen.color,
                              gPen.dashed);
}

// Centres a square on (x, y); side 6 at (10,10) covers 7..13. The kRememberedColor value takes the
// remembered pen's colour instead of a literal one.
bool FillSquare(GraphicsPort* port, double x, double y, double side, uint32_t color) {
    DcGraphics* g = AntiAliasedTarget(port);
    if (!g) return false;
    return FillRectAntiAliased(g, x - side / 2, y - side / 2, side, side,
                               color == kRememberedColor ? gPen.color : color);
}

// xy holds count interleaved x,y pairs. Fewer than two points return false without drawing.
bool StrokePolyline(GraphicsPort* port, const float* xy, int32_t count, bool highlight) {
    DcGraphics* g = AntiAliasedTarget(port);
    if (!g || count < 2) return false;
    // The run in floats, in batches that share their end points.
    constexpr int32_t kBatch = 256;
    FloatPoint points[kBatch];
    // start advances by kBatch-1, so each batch begins at the previous batch's last point. With
    // count 300, the batches cover points 0–255 and 255–299.
    for (int32_t start = 0; start + 1 < count; start += kBatch - 1) {
        const int32_t n = std::min(kBatch, count - start);
        for (int32_t i = 0; i < n; ++i) points[i] = { xy[2 * (start + i)], xy[2 * (start + i) + 1] };
        // The highlight is a stroke 4 wider in the highlight colour, with a stroke 2 wider in the
        // background colour drawn over it. This leaves a highlight rim one unit wide on each side.
        if (highlight) {
            if (!DrawPolylineAntiAliased(g, points, n, gPen.width + 4, CurrentHighlight(), gPen.dashed) ||
                !DrawPolylineAntiAliased(g, points, n, gPen.width + 2, CurrentBackground(), gPen.dashed))
                return false;  // GDI draws the whole run over what went before
        } else if (!DrawPolylineAntiAliased(g, points, n, gPen.width, gPen.color, gPen.dashed)) {
            return false;
        }
    }
    return true;
}

bool FillPolygonForm(GraphicsPort* port, const float* xy, int32_t count, uint32_t color) {
    DcGraphics* g = AntiAliasedTarget(port);
    // Only polygons of 3 to 64 points fit the fixed buffer. Any other count returns false
    // unfilled.
    if (!g || count < 3 || count > 64) return false;
    FloatPoint points[64];
    for (int32_t i = 0; i < count; ++i) points[i] = { xy[2 * i], xy[2 * i + 1] };
    return FillPolygonAntiAliased(g, points, count, color);
}

// Fills dots at the mirror images of (cx+dx, cy-dy) about the centre's two axes. When dx is 0, the
// four places reduce to (cx, cy-dy) and (cx, cy+dy).
bool FillMirroredDots(GraphicsPort* port, double cx, double cy, double dx, double dy, double radius,
                      uint32_t color) {
    DcGraphics* g = AntiAliasedTarget(port);
    if (!g) return false;
    auto dot = [&](double x, double y) {
        return FillEllipseAntiAliased(g, x - radius, y - radius, 2 * radius, 2 * radius, false, color, 0);
    };
    // On an axis two of the four places coincide: a dot drawn twice would darken its edge.
    if (dx == 0 || dy == 0) return dot(cx + dx, cy - dy) && dot(cx - dx, cy + dy);
    return dot(cx + dx, cy - dy) && dot(cx - dx, cy - dy) && dot(cx - dx, cy + dy) && dot(cx + dx, cy + dy);
}

}  // namespace

// BeginCanvasPaint runs whatever is decided afterwards, and EndAntiAliasedDrawing always calls
// EndCanvasPaint, so the two pair up on every redraw.
void BeginAntiAliasedDrawing(GraphicsPort* port, const ScreenRect* rect) {
    BeginCanvasPaint(port, rect);
    // No back buffer, no GDI+, or the Never preference: no graphics object is attached, and the
    // redraw is plain.
    if (!port->backDC || !GdiPlusAvailable() || Preference() == kAntiAliasNever) return;
    if (Preference() == kAntiAliasWhenSpeedPermits) {
        bool allow = false;
        // The speed policy answers through allow; false leaves this redraw plain.
        AllowAntiAliasThisRedraw(&allow);
        if (!allow) return;
    }
    port->mainGraphics = CreateDcGraphics(port->backDC);
    SetSmoothingThreshold(1.0f);
}

void EndAntiAliasedDrawing(GraphicsPort* port, const ScreenRect* rect) {
    // Only under the speed-permitting preference is the policy told the redrawn area. That area is
    // the given rect, or else the whole sketch window, and the sketch window is passed alongside
    // it.
    if (port->backDC && GdiPlusAvailable() && Preference() == kAntiAliasWhenSpeedPermits)
        UpdateAntiAliasPolicy(rect ? *rect : SketchWindow(), SketchWindow());
    DeleteDcGraphics(port->mainGraphics);
    DeleteDcGraphics(port->secondaryGraphics);
    // Both pointers are nulled, so GetContextGraphics returns null until the next Begin attaches a
    // new object.
    port->mainGraphics = port->secondaryGraphics = nullptr;
    EndCanvasPaint(port, rect);
}

// The traces DC gets its own graphics object, made on first use within a redraw and freed by
// EndAntiAliasedDrawing. The back DC uses the main object, and any other DC gets null.
DcGraphics* GetContextGraphics(GraphicsPort* port) {
    // Only a redraw with its main graphics object draws anti-aliased on any layer.
    if (!port || !port->mainGraphics) return nullptr;
    if (port->dc && port->dc == port->tracesDC) {
        if (!port->secondaryGraphics) port->secondaryGraphics = CreateDcGraphics(port->tracesDC);
        return port->secondaryGraphics;
    }
    return port->dc == port->backDC ? port->mainGraphics : nullptr;
}

DcGraphics* AntiAliasedTarget(GraphicsPort* port) {
    // While Printing() is true, nothing is drawn anti-aliased.
    if (Preference() == kAntiAliasNever || Printing()) return nullptr;
    return GetContextGraphics(port);
}

// Switching to Never is allowed without GDI+; every other value needs it.
bool RedrawAllAntiAliased(uint16_t value) {
    if (value != kAntiAliasNever && !GdiPlusAvailable()) return false;
    ForceAntiAliasRedraw();
    // The first call only counts the documents, and a negative count becomes zero. The second call
    // fills the vector, and the smaller of the two counts is kept.
    std::vector<EngineDocument*> documents(size_t(std::max(OpenEngineDocuments(nullptr, 0), 0)));
    const int32_t count = std::min(OpenEngineDocuments(documents.data(), int32_t(documents.size())),
                                   int32_t(documents.size()));
    const uint16_t previous = ThePreferences().antiAliasPreference;
    // The views redraw with the new value; the caller stores it.
    ThePreferences().antiAliasPreference = value;
    for (int32_t i = 0; i < count; ++i) {
        // Pages are made current one at a time by the scope, for the length of their dirty-union
        // and flush; documents with no current page are skipped.
        if (!documents[i]->currentPage) continue;
        CurrentSketchScope scope(documents[i]->currentPage);
        UnionDirtyRect(nullptr);
        FlushPendingRedraw(1);
    }
    // Restoring the previous value means the stored preference is unchanged when the function
    // returns.
    ThePreferences().antiAliasPreference = previous;
    return true;
}

// Points the drawing table at this file's functions, the GDI+ start and stop calls and figlate's
// text selection. AddTickNumberForm then fills in the tick-number entry.
void AddDrawingForms(LaterReleaseForms* forms) {
    LaterDrawingForms& d = forms->drawing;
    d.startDrawing = StartGdiPlus;
    d.stopDrawing = StopGdiPlus;
    d.beginRedraw = BeginAntiAliasedDrawing;
    d.endRedraw = EndAntiAliasedDrawing;
    d.rememberPen = RememberPen;
    d.strokeLine = StrokeLine;
    d.strokeParallelPair = StrokeParallelPair;
    d.strokeEllipse = StrokeEllipse;
    d.fillSquare = FillSquare;
    d.changeAntiAliasing = RedrawAllAntiAliased;
    d.strokePolyline = StrokePolyline;
    d.fillPolygon = FillPolygonForm;
    d.fillMirroredDots = FillMirroredDots;
    d.textObjectSelection = DrawTextObjectSelectionRevised;
    AddTickNumberForm(forms);
}
