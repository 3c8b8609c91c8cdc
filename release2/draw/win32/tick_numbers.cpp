// figlate's axis tick numbers: measured where the DC's text is measured (the screen for
// an old-style metafile, whose DC cannot measure), and, while such a metafile is made,
// written at a corner by TextOutA.
#include <windows.h>

#include <cstring>

#include "engine/core/services/drawing_metrics.h"
#include "engine/core/services/later_release.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/render/text_measure.h"
#include "platform/win32/ui_fonts.h"
#include "release2/draw/win32/antialias_policy.h"
#include "release2/platform/win32/pictures.h"

namespace {

// Space between a number and its power of ten.
constexpr int32_t kExponentGap = 2;

struct TextSize {
    int32_t width = 0;
    int32_t height = 0;
};

// `font` is the DC's own (the axis font) unless `select` says to select it for the
// measurement.
TextSize MeasureOn(HDC dc, HFONT font, bool select, const char* text) {
    RECT r = { 0, 0, 1, 1 };
    const TextMeasureDC measure(dc, font, select);
    DrawTextA(measure.get(), text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return { r.right - r.left, r.bottom - r.top };
}

// The number in the axis font, the exponent in the small one.
void MeasureTickTexts(HDC dc, const char* text, const char* exponent, TextSize* number, TextSize* power) {
    *number = MeasureOn(dc, LargeUiFont(), false, text);
    if (exponent[0]) *power = MeasureOn(dc, SmallUiFont(), true, exponent);
}

// `font` is the one the DC holds. The box is the text's own measured extent, not a clip:
// a picture played larger than it was measured draws larger glyphs that outgrow it.
void PutText(HDC dc, HFONT font, bool onScreen, const char* text, int32_t left, int32_t top, const TextSize& size) {
    if (onScreen) {
        TextOutA(dc, left, top, text, int(std::strlen(text)));
        return;
    }
    RECT box = { left, top, left + size.width, top + size.height };
    TextMeasureDC(dc, font).DrawLine(text, -1, &box, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
}

void DrawTickNumberRevised(GraphicsPort* port, bool horizontal, int32_t along, int32_t markFrom, int32_t markTo,
                           const char* text, const char* exponent) {
    HDC dc = port->dc;
    const bool onScreen = release2::MeasuringOnScreen();
    TextSize number, power;
    MeasureTickTexts(dc, text, exponent, &number, &power);
    const int32_t powerWidth = exponent[0] ? power.width + kExponentGap : 0;
    const int32_t gap = DrawingMetrics.intMetricsB[kMetricTickNumberGap];
    int32_t left, top;
    if (horizontal) {
        left = along - (number.width + powerWidth) / 2;
        top = markTo + gap;
    } else {
        left = markFrom - gap - powerWidth - number.width;
        top = along - number.height / 2;
    }
    PutText(dc, LargeUiFont(), onScreen, text, left, top, number);
    if (!exponent[0]) return;
    const SavedDCState saved(dc);
    HFONT small = SmallUiFont();
    if (small) SelectObject(dc, small);
    PutText(dc, small, onScreen, exponent, left + number.width + kExponentGap, top, power);
}

}  // namespace

void AddTickNumberForm(LaterReleaseForms* forms) { forms->drawing.drawTickNumber = DrawTickNumberRevised; }
