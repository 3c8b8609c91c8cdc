/*
 * A text port that gives fixed, predictable metrics based on one pixel size and records each
 * drawing call as a PortCall. Measure and draw passes nest through a depth counter. A style
 * applied with PortApplyTextStyle overrides the state's style until the outermost pass ends.
 * Measuring calls are not recorded as calls; instead they add to a separate character count. Tests
 * read the results through TextPortCalls or DescribeTextPortCalls.
 */
#include "tests/support/text_port_double.h"

#include <algorithm>
#include <cassert>

#include "engine/core/services/calculator.h"
#include "engine/core/services/drawing_metrics.h"
#include "engine/core/services/text_port.h"
#include "engine/text/layout.h"


namespace {

std::vector<PortCall> gCalls;
std::string gMissingSymbols;
int32_t gDepth = 0;
// This is valid only while gHaveApplied is set; it is dropped when the depth returns to 0 and on
// reset.
TextStyle gApplied{};
bool gHaveApplied = false;
// ResetTextPort leaves this count alone; only ResetTextPortMeasuring clears it.
int64_t gMeasured = 0;

void Record(const char* op, std::vector<int32_t> args, std::string text = {}) {
    gCalls.push_back(PortCall{ op, std::move(args), std::move(text) });
}

// A style applied during the current pass takes precedence over the state's own style.
int32_t CurrentSize(LayoutDrawState* state) {
    return TextPortPixelSize(gHaveApplied ? gApplied : state->style);
}

}  // namespace

const std::vector<PortCall>& TextPortCalls() { return gCalls; }

void RecordTextPortCall(const char* op, std::vector<int32_t> args, std::string text) {
    Record(op, std::move(args), std::move(text));
}

void SetMissingSymbolGlyphs(const char* codes) { gMissingSymbols = codes; }

void ResetTextPort() {
    gCalls.clear();
    gMissingSymbols.clear();
    gDepth = 0;
    gHaveApplied = false;
}

int32_t TextPortDepth() { return gDepth; }

int64_t TextPortMeasuredCharacters() { return gMeasured; }
void ResetTextPortMeasuring() { gMeasured = 0; }

int32_t TextPortPixelSize(const TextStyle& style) {
    const int32_t s = ScriptLevelFontSize(&style);
    // A style with no positive size measures as 12.
    return s > 0 ? s : 12;
}

std::string DescribeTextPortCalls() {
    std::string out;
    for (const PortCall& c : gCalls) {
        out += c.op;
        if (!c.text.empty()) {
            out += " '";
            out += c.text;
            out += '\'';
        }
        for (int32_t a : c.args) {
            out += ' ';
            out += std::to_string(a);
        }
        out += "\n";
    }
    return out;
}

void PortBeginMeasure(LayoutDrawState*) { ++gDepth; }
void PortEndMeasure(LayoutDrawState*) {
    assert(gDepth > 0);
    // When the outermost pass ends, the applied style is forgotten, so the next pass starts from
    // the state's style.
    if (--gDepth == 0) gHaveApplied = false;
}
void PortBeginDraw(LayoutDrawState*) { ++gDepth; }
void PortEndDraw(LayoutDrawState*) {
    assert(gDepth > 0);
    if (--gDepth == 0) gHaveApplied = false;
}

void PortApplyTextStyle(LayoutDrawState* state) {
    gApplied = state->style;
    gHaveApplied = true;
}

void PortFontMetrics(LayoutDrawState* state, int32_t* ascent, int32_t* descent,
                     int32_t* internalLeading) {
    // At s = 12 this gives ascent 10 and descent 3.
    const int32_t s = CurrentSize(state);
    *ascent = 5 * s / 6;
    *descent = s / 4;
    *internalLeading = 0;
}

void PortTextWidth(LayoutDrawState* state, const char*, int32_t n, int32_t* width,
                   int32_t* height) {
    // A negative count adds nothing to the measured total.
    gMeasured += std::max(n, 0);
    const int32_t s = CurrentSize(state);
    *width = static_cast<int32_t>(std::min<int64_t>(int64_t{ n } * (s / 2), INT32_MAX));
    *height = 5 * s / 6 + s / 4;
}

void PortFitTextToWidth(const char*, int32_t n, LayoutDrawState* state, int32_t x,
                        int32_t* count, int32_t* side) {
    gMeasured += std::max(n, 0);
    // The width is held at 1 or more, so sizes below 2 cannot divide by zero.
    const int32_t w = std::max(1, CurrentSize(state) / 2);
    int32_t fit = std::clamp(x / w, 0, n);
    const int32_t remaining = x - fit * w;
    // A partly covered next character is counted only past its half. With s = 12 (w = 6) and x =
    // 20: fit 3, remainder 2, so count 3 and side 1. With x = 22: remainder 4 > 3, so count 4 and
    // side 0.
    if (fit < n && w / 2 < remaining) {
        *count = fit + 1;
        *side = 0;
    } else {
        *count = fit;
        *side = 1;
    }
}

void PortDrawTextRun(LayoutDrawState* state, const char* text, int32_t n, int32_t ascent,
                     int32_t descent) {
    Record("text", { state->x, state->y, ascent, descent, CurrentSize(state) },
           std::string(text, static_cast<size_t>(n)));
}

int32_t PortGlyphWidth(LayoutDrawState* state, int32_t code, int32_t size) {
    // These widths follow the requested size rather than the current style's size.
    if (code == 256 || code == 258) return size;
    if (code == 257) return size * 7 / 8;
    return CurrentSize(state) / 2;
}

void PortDrawGlyph(LayoutDrawState* state, int32_t code, int32_t ascent) {
    Record("glyph", { code, state->x, state->y, ascent });
}

void PortMeasureSymbolPair(LayoutDrawState*, char, char, int32_t height, int32_t* width1,
                           int32_t* width2, int32_t* ascent, int32_t* descent) {
    *width1 = *width2 = height / 2;
    *ascent = 5 * height / 6;
    *descent = height / 4;
}

void PortDrawSymbolPair(LayoutDrawState* state, char first, char second, int32_t height,
                        int32_t distance) {
    Record("symbols", { state->x, state->y, height, distance }, std::string{ first, second });
}

bool PortSymbolGlyphExists(LayoutDrawState*, char code, int32_t) {
    // Every character exists except the ones named by SetMissingSymbolGlyphs.
    return gMissingSymbols.find(code) == std::string::npos;
}

void PortSelectStylePen(LayoutDrawState*, int32_t a, int32_t b) {
    // Only the larger of the two values is recorded.
    Record("pen", { std::max(a, b) });
}

void PortDrawPolyline(LayoutDrawState*, const ScreenPoint* points, int32_t count) {
    std::vector<int32_t> args;
    for (int32_t i = 0; i < count; ++i) {
        args.push_back(points[i].x);
        args.push_back(points[i].y);
    }
    Record("lines", std::move(args));
}

void PortBeginOutline(LayoutDrawState*) { Record("outline", {}); }
void PortEndOutline(LayoutDrawState*) { Record("endoutline", {}); }

static std::vector<int32_t> RectArgs(const ScreenRect* r) {
    return { r->left, r->top, r->right, r->bottom };
}
void PortFrameRect(LayoutDrawState*, const ScreenRect* r) { Record("frame", RectArgs(r)); }
void PortFillRect(LayoutDrawState*, const ScreenRect* r) { Record("fill", RectArgs(r)); }
void PortEraseRect(LayoutDrawState*, const ScreenRect* r) { Record("erase", RectArgs(r)); }
void PortInvertRect(LayoutDrawState*, const ScreenRect* r) { Record("invert", RectArgs(r)); }
// Records only the rectangle, as a "cell" call; the layout itself is not looked at.
void DrawLayoutOnSelection(LayoutDrawState*, LayoutNode*, const ScreenRect* r, bool) { Record("cell", RectArgs(r)); }

void PortDrawTopArc(LayoutDrawState*, const int16_t square[4]) {
    Record("arc", { square[0], square[1], square[2], square[3] });
}

void PortDrawSideArc(LayoutDrawState*, const int16_t box[4], bool leftSide) {
    Record("sidearc", { box[0], box[1], box[2], box[3], leftSide ? 1 : 0 });
}

void PortDrawCaretLine(LayoutDrawState*, ScreenPoint top, ScreenPoint bottom, int32_t mode) {
    Record("caret", { top.x, top.y, bottom.x, bottom.y, mode });
}

