/*
 * Counts background paints and ended measure DCs in one static record, keeping the last page
 * painted and the print state's printed area at that moment.
 */
#include "tests/support/printing_double.h"

#include "engine/core/print_state.h"
#include "engine/core/services/printing.h"

PrintServiceCalls& PrintCalls() {
    static PrintServiceCalls calls{};
    return calls;
}

void PaintPrintBackground(GraphicsPort*, const ScreenRect* page) {
    ++PrintCalls().backgrounds;
    PrintCalls().lastPage = *page;
    PrintCalls().lastPrintedArea = PrintState().printedArea;
}

void EndPrintMeasureDC() { ++PrintCalls().measureDCsEnded; }
