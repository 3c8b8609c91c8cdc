/*
 * Works out how a sketch is laid out on printed pages and draws them one page at a time.
 * ComputePrintExtent stores the printed area of the sketch in sketch->printExtent.
 * ComputePrintLayout, which BeginPrintPage calls, turns the printer resolution, the scale percent
 * and the margin into a page size in sketch units, a margin and a centring offset in
 * PrintSettings. ComputePageGrid, CountPrintPages and PrintPageOrigin derive the grid of pages
 * from those fields, so the extent must be computed before the layout, and the layout before any
 * page is placed. DrawPrintPage draws one page, and EndPrinting resets the print state and
 * recomputes the sketch.
 */
#include "engine/docio/print_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/drawing_pass.h"
#include "engine/core/geometry.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/ptr_list.h"
#include "engine/core/services/drawing_metrics.h"
#include "engine/core/services/motions.h"
#include "engine/core/services/preferences.h"
#include "engine/core/services/printing.h"
#include "engine/core/sketch.h"

namespace {

// NaN becomes 0, and any other value, infinities included, is clamped to plus or minus
// kPrintUnitLimit before narrowing, so the cast never wraps.
int16_t ClampUnits(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int16_t>(std::clamp(value, -double(kPrintUnitLimit), double(kPrintUnitLimit)));
}

// Saturates to the int16 range: 40000 gives 32767 and -40000 gives -32768.
int16_t ClampI16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, -0x8000, 0x7fff)); }

bool PositiveFinite(double value) { return std::isfinite(value) && value > 0; }

// Step 3 on: the scale, the page in sketch units and, for a print, the margin and the
// centring of the page grid. A scale or page that is not positive and finite leaves no
// page: the print scale stays 1 and the page size 0, which counts no page.
void LayOutPages(Sketch* sketch, PrintSettings* settings, double ratio, int32_t marginPixels) {
    // Sketch units per printer pixel: a ratio of 6 at 50 percent gives a scale of 3, so a page
    // 1800 pixels wide covers ceil(1800/3) = 600 units.
    const double scale = ratio * settings->scalePercent * 0.01;
    settings->marginUnits = 0;
    settings->centreOffsetX = settings->centreOffsetY = 0;
    if (!PositiveFinite(scale) || settings->pageWidth <= 0 || settings->pageHeight <= 0) {
        PrintState().scale = 1.0;
        settings->pageWidthUnits = settings->pageHeightUnits = 0;
        return;
    }
    PrintState().scale = scale;
    ScaleDrawingMetrics(settings->resolution, scale);
    settings->pageWidthUnits = ClampUnits(std::ceil(settings->pageWidth / scale));
    settings->pageHeightUnits = ClampUnits(std::ceil(settings->pageHeight / scale));
    if (!sketch) return;
    // The margin floors to whole units: 150 pixels at scale 3 gives 50 units. It must be set
    // before ComputePageGrid, which reads it through PrintableSketchRect.
    settings->marginUnits = ClampUnits(std::floor(marginPixels / scale));
    int32_t across = 0, down = 0;
    ComputePageGrid(sketch, settings, &across, &down);
    if (across <= 0 || down <= 0) return;
    ScreenRect r;
    PrintableSketchRect(sketch, settings, &r);
    // Half the slack between the grid and the printable rectangle. With 2 pages of 600 units
    // across a rectangle 1000 wide, the offset is (1200 - 1000) / 2 = 100, and PrintPageOrigin
    // subtracts it so that the drawing sits centred.
    settings->centreOffsetX = ClampI16((across * settings->pageWidthUnits + r.left - r.right) / 2);
    settings->centreOffsetY = ClampI16((down * settings->pageHeightUnits + r.top - r.bottom) / 2);
}

}  // namespace

bool ComputePrintExtent(bool includeLabels) { return ComputePrintExtentClipped(includeLabels, false); }

bool ComputePrintExtentClipped(bool includeLabels, bool clipLargeLoci) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return false;
    EnginePrintState& state = PrintState();
    // The extent is measured with the printing flag on, and the caller's value is put back
    // afterwards.
    const int32_t wasPrinting = state.printing;
    state.printing = 1;
    ScreenRect extent;
    GetPrintedExtent(includeLabels, clipLargeLoci, &extent);
    // When nothing prints, the extent falls back to the printed areas of the existing parents of
    // each shown, existing coordinate system.
    if (ScreenRectIsEmpty(extent)) {
        for (const SketchObject* o = sketch->firstObject; o; o = o->nextInSketch) {
            if (o->exists != 1 || o->hidden != kShown || o->constructionType != kTypeCoordinateSystem) continue;
            int32_t count = 0;
            void** parents = PtrListItems(o->parents, &count);
            for (int32_t i = 0; i < count; ++i) {
                const auto* parent = static_cast<const SketchObject*>(parents[i]);
                if (parent->exists != 1) continue;
                ScreenRectUnion(PrintedAreaOf(parent), &extent);
            }
        }
    }
    // An empty result is stored too, so a later layout counts no page.
    sketch->printExtent = extent;
    state.printing = wasPrinting;
    return !ScreenRectIsEmpty(extent);
}

// Measures the extent without and with labels, and puts the sketch's own stored extent back
// afterwards. Emptiness is compared first because two empty rectangles need not have equal
// coordinates.
bool PrintExtentsMatch(Sketch* sketch, ScreenRect* withoutLabels, ScreenRect* withLabels) {
    CurrentSketchScope scope(sketch);
    const ScreenRect own = sketch->printExtent;
    ComputePrintExtent(false);
    *withoutLabels = sketch->printExtent;
    ComputePrintExtent(true);
    *withLabels = sketch->printExtent;
    sketch->printExtent = own;
    const bool emptyA = ScreenRectIsEmpty(*withoutLabels), emptyB = ScreenRectIsEmpty(*withLabels);
    if (emptyA || emptyB) return emptyA == emptyB;
    return withoutLabels->left == withLabels->left && withoutLabels->top == withLabels->top &&
           withoutLabels->right == withLabels->right && withoutLabels->bottom == withLabels->bottom;
}

// Compares the unclipped and the clipped extent in the same way; two empty results also count as a
// match.
bool LargePlotExtentsMatch(Sketch* sketch, bool includeLabels, ScreenRect* unclipped, ScreenRect* clipped) {
    CurrentSketchScope scope(sketch);
    const ScreenRect own = sketch->printExtent;
    ComputePrintExtentClipped(includeLabels, false);
    *unclipped = sketch->printExtent;
    ComputePrintExtentClipped(includeLabels, true);
    *clipped = sketch->printExtent;
    sketch->printExtent = own;
    return std::memcmp(unclipped, clipped, sizeof *clipped) == 0 ||
           (ScreenRectIsEmpty(*unclipped) && ScreenRectIsEmpty(*clipped));
}

// Grows the stored extent by marginUnits on each side: an extent of 0..1000 with a margin of 50
// gives -50..1050. An empty extent stays empty.
void PrintableSketchRect(const Sketch* sketch, const PrintSettings* settings, ScreenRect* rect) {
    const ScreenRect& e = sketch->printExtent;
    if (ScreenRectIsEmpty(e)) {
        *rect = kEmptyScreenRect;
        return;
    }
    const int32_t m = settings->marginUnits;
    *rect = { ClampI16(e.left - m), ClampI16(e.top - m), ClampI16(e.right + m), ClampI16(e.bottom + m) };
}

// Without a sketch or settings, only the print scale is reset to 1.
void ComputePrintLayout(Sketch* sketch, PrintSettings* settings) {
    if (!sketch || !settings) {
        PrintState().scale = 1.0;
        return;
    }
    const double ratio = static_cast<double>(settings->resolution) / ThePreferences().resolution;
    // A quarter of the printer resolution, for example 150 at 600.
    const int32_t margin = settings->noMargin ? 0 : settings->resolution / 4;
    const ScreenRect& e = sketch->printExtent;
    // An empty extent, a ratio that is no number or a page within its margins has no
    // fit: the percent stays.
    if (settings->fitToPage && !ScreenRectIsEmpty(e) && PositiveFinite(ratio)) {
        // Page 4800 wide, margin 150, ratio 6 and an extent 1000 wide give (4800 - 300) * 100 /
        // 6000 = 75 percent. The smaller of the two directions wins, so that both fit.
        const double across = (settings->pageWidth - 2.0 * margin) * 100 / (ratio * (e.right - e.left));
        const double down = (settings->pageHeight - 2.0 * margin) * 100 / (ratio * (e.bottom - e.top));
        const double percent = std::min(across, down);
        if (PositiveFinite(percent)) settings->scalePercent = percent;
    }
    LayOutPages(sketch, settings, ratio, margin);
}

// Lays out pages with no sketch, so no margin or centring is set. A null settings pointer returns
// the state to screen drawing instead.
void ComputePreviewLayout(PrintSettings* settings) {
    EnginePrintState& state = PrintState();
    if (!settings) {
        state.scale = 1.0;
        state.printing = 0;
        InitDrawingMetrics();
        return;
    }
    const int32_t screen = ThePreferences().resolution;
    // A screen resolution of 0 or less gives a ratio of 0, which leaves no page.
    const double ratio = screen > 0 ? settings->resolution / screen : 0.0;
    LayOutPages(nullptr, settings, ratio, 0);
    state.printing = 1;
}

// Ceiling division: a width of 1100 with 600-unit pages gives 1099/600 + 1 = 2, and exactly 1200
// also gives 2. The outputs are zeroed first, so an early return reports no grid.
void ComputePageGrid(const Sketch* sketch, const PrintSettings* settings, int32_t* across, int32_t* down) {
    *across = *down = 0;
    ScreenRect r;
    PrintableSketchRect(sketch, settings, &r);
    if (ScreenRectIsEmpty(r) || settings->pageWidthUnits <= 0 || settings->pageHeightUnits <= 0) return;
    *across = (r.right - r.left - 1) / settings->pageWidthUnits + 1;
    *down = (r.bottom - r.top - 1) / settings->pageHeightUnits + 1;
}

int32_t CountPrintPages(const Sketch* sketch, const PrintSettings* settings) {
    int32_t across = 0, down = 0;
    ComputePageGrid(sketch, settings, &across, &down);
    return across > 0 && down > 0 ? across * down : 0;
}

// The layout is recomputed for every page, after the page number is set.
void BeginPrintPage(Sketch* sketch, uint32_t pageNumber, PrintSettings* settings) {
    EnginePrintState& state = PrintState();
    state.printing = 1;
    state.pageNumber = static_cast<int32_t>(pageNumber);
    ComputePrintLayout(sketch, settings);
}

// Pages are numbered from 1, row by row: with 3 across, page 5 is column 1, row 1. A number
// outside 1..across*down returns false and leaves topLeft untouched.
bool PrintPageOrigin(const Sketch* sketch, const PrintSettings* settings, uint32_t pageNumber,
                     ScreenPoint* topLeft) {
    int32_t across = 0, down = 0;
    ComputePageGrid(sketch, settings, &across, &down);
    if (across <= 0 || down <= 0 || pageNumber < 1 || pageNumber > uint32_t(across * down)) return false;
    ScreenRect r;
    PrintableSketchRect(sketch, settings, &r);
    const int32_t column = int32_t(pageNumber - 1) % across, row = int32_t(pageNumber - 1) / across;
    *topLeft = { ClampI16(r.left - settings->centreOffsetX + column * settings->pageWidthUnits),
                 ClampI16(r.top - settings->centreOffsetY + row * settings->pageHeightUnits) };
    return true;
}

void DrawPrintPage(Sketch* sketch, GraphicsPort* port, const PrintSettings* settings) {
    EndActivitiesExcept(0);
    ScreenPoint topLeft, first;
    if (!PrintPageOrigin(sketch, settings, settings->pageNumber, &topLeft)) return;
    // This cannot fail once the call above has succeeded, because the grid is known to be
    // non-empty.
    PrintPageOrigin(sketch, settings, 1, &first);
    int32_t across = 0, down = 0;
    ComputePageGrid(sketch, settings, &across, &down);
    const ScreenRect page = { topLeft.x, topLeft.y, ClampI16(topLeft.x + settings->pageWidthUnits),
                              ClampI16(topLeft.y + settings->pageHeightUnits) };
    EnginePrintState& state = PrintState();
    {
        CurrentSketchScope scope(sketch);
        // Shifts drawing so that the page's top-left corner maps to the origin. printedArea covers
        // the whole grid, from the first page's corner.
        const PrintMapScope pass(ClampI16(-topLeft.x), ClampI16(-topLeft.y));
        state.printedArea = { first.x, first.y, ClampI16(first.x + across * settings->pageWidthUnits),
                              ClampI16(first.y + down * settings->pageHeightUnits) };
        PaintPrintBackground(port, &page);
        // The printing flag is on only while the sketch draws, and printedArea is cleared
        // afterwards. The scopes close before the measuring context ends.
        state.printing = 1;
        DrawSketchForPrint(port, &page, &pass.map());
        state.printing = 0;
        state.printedArea = kEmptyScreenRect;
    }
    EndPrintMeasureDC();
}

void EndPrinting(Sketch* sketch) {
    ResetPrintState();
    InitDrawingMetrics();
    if (!sketch) return;
    CurrentSketchScope scope(sketch);
    for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch) {
        // Only classes with a text-metrics refresher are called, now that screen metrics are back.
        // The sketch is then recomputed and marked wholly dirty.
        if (ObjectFn refresh = ObjectClassTable[o->objectClass].refreshTextMetrics) refresh(o);
    }
    RecomputeSketch(false);
    sketch->dirtyRect = kEverythingDirty;
}
