// Printing: each sketch's print settings, and the process-wide state of the print pass
// that the drawing reads. Between print runs the scale is 1 and the printing flag clear,
// so that screen drawing is unaffected. The layout itself is worked out by the print
// layout code (engine/docio/print_layout.h).
#pragma once
#include <cstdint>

#include "engine/core/screen_types.h"
#include "engine/core/services/drawing_metrics.h"

struct PrintSettings {
    int16_t  pageWidth;        // printable page, device pixels
    int16_t  pageHeight;
    int32_t  resolution;       // device dots per inch
    double   scalePercent;
    uint32_t fitToPage;
    uint32_t pageNumber;       // 1-based, set by the user interface
    int16_t  pageWidthUnits;   // the page in sketch units (computed)
    int16_t  pageHeightUnits;
    int16_t  marginUnits;      // computed
    uint32_t noMargin;
    uint32_t uiFlag;           // kept for the user interface; 1 by default
    int16_t  centreOffsetX;    // sketch units (computed)
    int16_t  centreOffsetY;
    uint32_t clipLargePlots;  // loci larger than the print limit are cut to the window; 1 by default
};

// Scale 100 percent, the user interface's flag 1, clipping of large plots on,
// everything else 0.
void InitPrintSettings(PrintSettings* settings);

struct EnginePrintState {
    int32_t    printing;
    int32_t    pageNumber;
    double     scale;        // 1 when not printing
    int16_t    pageOffsetX;  // sketch units added before scaling
    int16_t    pageOffsetY;
    // While a page is drawn: all the pages of the run together, in sketch units; empty
    // otherwise. Its outer edge is the edge of what is printed.
    ScreenRect printedArea = kEmptyScreenRect;
};

EnginePrintState& PrintState();
// Not printing: scale 1, no page, no offset (engine start, the end of a print run).
void ResetPrintState();
// While a page is drawn, the whole printed area on that page's output (it reaches past
// the page where other pages join it), clamped to the output's limits; false otherwise.
// A line or ray leaving the print is cut, and given its arrowheads, at its edge, not at
// the page's.
bool PrintedAreaOnOutput(ScreenRect* out);

// The map of the print pass: a position goes to ((x + offsetX) scale, (y + offsetY) scale).
// Shapes and texts both read it: texts through CurrentOutputScale while a PrintMapScope
// lives, shapes through the record their pass hands them, and both are this.
OutputScale PrintPageScale();
// The map a scaled drawing routine draws by: the one its pass hands it, else the print
// state's.
inline OutputScale PassMap(const OutputScale* handed) { return handed ? *handed : PrintPageScale(); }
inline void PrintPageMap(double* scale, double* offsetX, double* offsetY) {
    const OutputScale map = PrintPageScale();
    *scale = map.factor;
    *offsetX = map.offsetX;
    *offsetY = map.offsetY;
}
inline bool PrintPassRunning() { return PrintState().printing != 0; }

// A print or picture pass over one page: the page offset goes into the print state, and
// while the scope lives the texts' output scale is the print state's map; the texts' scale
// before it comes back at the end. The page offset stays for the pass's caller.
class PrintMapScope {
public:
    PrintMapScope(int16_t pageOffsetX, int16_t pageOffsetY);
    ~PrintMapScope();
    PrintMapScope(const PrintMapScope&) = delete;
    PrintMapScope& operator=(const PrintMapScope&) = delete;
    const OutputScale& map() const { return map_; }

private:
    OutputScale map_;
    OutputScale saved_;
};
