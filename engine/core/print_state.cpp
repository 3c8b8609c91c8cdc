/*
 * Holds the one process-wide print state that drawing reads, resets it to its not-printing values,
 * and builds the print pass's map from its scale and page offset. PrintMapScope writes a page
 * offset into that state, then swaps the texts' output scale for that map until the scope is
 * destroyed.
 */
#include "engine/core/print_state.h"

#include "engine/core/geometry.h"

namespace {
// The fields in order are printing, page number, scale, and the two offsets; the printed area
// keeps its empty default.
constexpr EnginePrintState kNotPrinting{ 0, 0, 1.0, 0, 0 };
EnginePrintState gPrintState = kNotPrinting;
}  // namespace

EnginePrintState& PrintState() { return gPrintState; }

void ResetPrintState() { gPrintState = kNotPrinting; }

bool PrintedAreaOnOutput(ScreenRect* out) {
    if (!gPrintState.printing || ScreenRectIsEmpty(gPrintState.printedArea)) return false;
    *out = OutputRect(PrintPageScale(), gPrintState.printedArea);
    return true;
}

OutputScale PrintPageScale() {
    return OutputScale{ 1, gPrintState.scale, gPrintState.pageOffsetX, gPrintState.pageOffsetY };
}

PrintMapScope::PrintMapScope(int16_t pageOffsetX, int16_t pageOffsetY) : saved_(CurrentOutputScale) {
    gPrintState.pageOffsetX = pageOffsetX;
    gPrintState.pageOffsetY = pageOffsetY;
    // This is taken only after the offsets are stored, so the map includes this page's offset.
    map_ = PrintPageScale();
    CurrentOutputScale = map_;
}

PrintMapScope::~PrintMapScope() { CurrentOutputScale = saved_; }

void InitPrintSettings(PrintSettings* settings) {
    *settings = PrintSettings{};
    settings->scalePercent = 100.0;
    settings->uiFlag = 1;
    settings->clipLargePlots = 1;
}
