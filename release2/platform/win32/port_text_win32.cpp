/*
 * Keeps the GDI fonts and pens that text layout draws with, nested in text states.
 * PortEnterTextState saves the DC and, at the outermost level, restarts the object stack with a
 * base font. PortApplyTextStyle and PortSelectStylePen then make objects and record them at the
 * current depth, and PortLeaveTextState restores the DC and deletes what that depth made. A cache
 * of the last font, style and pen lets repeated calls reuse the object already selected, and
 * measuring falls back to the desktop's DC in the cached font. Outlines keep their own stack of
 * pens and saved DC states, and gCounts tallies objects made and deleted.
 */
#include "release2/platform/win32/port_text_win32.h"

#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/services/text_style.h"
#include "engine/text/layout.h"
#include "engine/text/text_style.h"
#include "platform/win32/fonts.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/render/port_text.h"
#include "platform/win32/render/text_measure.h"
#include "release2/platform/port_object_stack.h"
#include "release2/platform/win32/pictures.h"

namespace release2 {

namespace {

struct OutlineEntry {
    HDC      dc;
    HPEN     pen;
    // Whether the DC's state was saved (not when measuring on the screen, nor when the
    // save failed); it is put back relatively, as the state saved last.
    bool     saved;
    COLORREF previousColor;
};

// State shared by every call here; font, pen and their describing fields name the objects made
// last, which are reused only while still selected in the DC.
struct PortTextCache {
    // Number of PortEnterTextState calls not yet left; objects are recorded on the stack at this
    // level.
    int32_t   depth = 0;
    HDC       dc = nullptr;  // of the outermost state
    HFONT     font = nullptr;
    TextStyle style{};
    // False when style no longer describes font, as after the font was replaced by another taken
    // from the stack.
    bool      haveStyle = false;
    HPEN      pen = nullptr;
    COLORREF  penColor = 0;
    int32_t   penWidth = 0;
    // The DC the pen was selected into; a pen of the same colour and width is not reused in
    // another DC.
    HDC       penDC = nullptr;
    // Colour of the innermost open outline, put back from each entry as it ends.
    COLORREF  outlineColor = 0;
    // Stack of open outlines, grown kOutlineGrowth entries at a time; outlineCount entries are in
    // use.
    OutlineEntry* outlines = nullptr;
    int32_t   outlineCount = 0, outlineCapacity = 0;
};
PortTextCache gCache;
PortObjectStack gStack;
// Objects made and objects deleted successfully, as returned by PortCounts.
PortObjectCounts gCounts{};

constexpr int32_t kOutlineGrowth = 5;

HDC DcOf(const LayoutDrawState* state) { return state && state->port ? state->port->dc : nullptr; }

void Made() { ++gCounts.made; }
void Delete(HGDIOBJ object) {
    if (object && DeleteObject(object)) ++gCounts.deleted;
}

// Called for each object the stack drops; the cache entry naming it is cleared first, so a deleted
// handle is never reused.
void Release(void* object, void*) {
    if (object == gCache.pen) gCache.pen = nullptr;
    if (object == gCache.font) gCache.font = nullptr;
    Delete(static_cast<HGDIOBJ>(object));
}

bool IsFont(void* object) { return GetObjectType(static_cast<HGDIOBJ>(object)) == OBJ_FONT; }

// Records an object made in the current state; one the stack cannot take is deleted at
// once (the previous one stays selected) instead of being left for nobody to delete.
bool Record(HGDIOBJ object) {
    if (PortStackPush(&gStack, object, gCache.depth)) return true;
    Delete(object);
    return false;
}

// Only the fields that shape the font; colour is left out because PortApplyTextStyle sets it on
// every call.
bool SameFontFields(const TextStyle& a, const TextStyle& b) {
    for (int32_t f : { kStyleFont, kStyleSize, kStyleWeight, kStyleSlant, kStyleUnderline, kStyleOvermark,
                       kStyleWidth, kStyleScriptLevel })
        if (a.field[f] != b.field[f]) return false;
    return true;
}

}  // namespace

// Each nested call saves the DC, but only the outermost one resets the stack and cache; returns
// the new depth, 1 for the outermost.
int32_t PortEnterTextState(HDC dc) {
    if (dc) SaveDC(dc);
    if (gCache.depth == 0) {
        // On the screen the stock GUI font stands in for the DC's font; pushed at level 0, it lies
        // below everything made later.
        HGDIOBJ base = MeasuringOnScreen() ? GetStockObject(DEFAULT_GUI_FONT) : GetCurrentObject(dc, OBJ_FONT);
        PortStackLeave(&gStack, 0, nullptr, nullptr);
        PortStackPush(&gStack, base, 0);
        gCache.font = nullptr;
        gCache.haveStyle = false;
        gCache.dc = dc;
    }
    return ++gCache.depth;
}

void PortLeaveTextState(HDC dc) {
    if (gCache.depth <= 0) return;
    // The DC's earlier objects come back first, so nothing deleted below is selected.
    if (dc) RestoreDC(dc, -1);
    const bool fontWasCached = gCache.font != nullptr;
    // At depth 1 everything down to level 0 goes; deeper, only the objects recorded at this depth.
    PortStackLeave(&gStack, gCache.depth == 1 ? 0 : gCache.depth, Release, nullptr);
    // If the cached font was deleted, a font still on the stack takes its place.
    if (fontWasCached && !gCache.font) {
        gCache.font = static_cast<HFONT>(PortStackFind(gStack, IsFont));
        gCache.haveStyle = false;  // the style it was made from is not known any more
    }
    if (--gCache.depth == 0) {
        gCache.font = nullptr;
        gCache.dc = nullptr;
    }
}

void PortApplyTextStyle(LayoutDrawState* state) {
    HDC dc = DcOf(state);
    if (!dc) return;
    SetTextColor(dc, PortStyleColor(&state->style));
    // Reuse needs a font beyond the base one on the stack, made from a known style, still
    // selected, and matching every font field; a change of colour alone keeps the font.
    if (gStack.count > 1 && gCache.font && gCache.haveStyle && GetCurrentObject(dc, OBJ_FONT) == gCache.font &&
        SameFontFields(gCache.style, state->style))
        return;
    LOGFONTA lf;
    HFONT font = CreateStyleFont(&state->style, &lf);
    if (!font) return;
    Made();
    // A font the stack refused is already deleted, so it is neither selected nor cached.
    if (!Record(font)) return;
    SelectObject(dc, font);
    gCache.font = font;
    gCache.style = state->style;
    gCache.haveStyle = true;
}

void PortSelectStylePen(LayoutDrawState* state, int32_t a, int32_t b) {
    HDC dc = DcOf(state);
    if (!dc) return;
    // The thicker of the two widths: 1 and 3 give a 3-pixel pen.
    const int32_t width = std::max(a, b);
    const COLORREF color = PortStyleColor(&state->style);
    if (gCache.pen && GetCurrentObject(dc, OBJ_PEN) == gCache.pen && gCache.penColor == color &&
        gCache.penWidth == width && gCache.penDC == dc)
        return;
    HPEN pen = CreatePen(PS_SOLID, width, color);
    if (!pen) return;
    Made();
    if (!Record(pen)) return;
    SelectObject(dc, pen);
    // Replaces only the four pen fields and keeps the rest as they were.
    gCache = { gCache.depth, gCache.dc, gCache.font, gCache.style, gCache.haveStyle, pen, color, width, dc,
               gCache.outlineColor, gCache.outlines, gCache.outlineCount, gCache.outlineCapacity };
}

void PortTextWidth(LayoutDrawState* state, const char* text, int32_t n, int32_t* width, int32_t* height) {
    SIZE size{};
    HDC dc = DcOf(state);
    // With n zero or less nothing is measured and both results are 0, as they are when the desktop
    // DC cannot be had.
    if (n > 0 && (!dc || TextMeasuredOnScreen(dc) || !GetTextExtentPoint32A(dc, text, n, &size))) {
        // A picture's DC, or one that cannot measure: on the screen, in the same font.
        HWND desktop = GetDesktopWindow();
        HDC screen = GetDC(desktop);
        if (screen) {
            HFONT font = gCache.font;
            HFONT made = nullptr;
            // The cached font may be gone; a temporary one from the style is made and deleted
            // here, outside gCounts.
            if (!font || GetObjectType(font) != OBJ_FONT) {
                LOGFONTA lf;
                font = made = CreateStyleFont(&state->style, &lf);
            }
            HGDIOBJ previous = font ? SelectObject(screen, font) : nullptr;
            GetTextExtentPoint32A(screen, text, n, &size);
            if (previous) SelectObject(screen, previous);
            if (made) DeleteObject(made);
            ReleaseDC(desktop, screen);
        }
    }
    *width = size.cx;
    *height = size.cy;
}

void PortGetTextMetrics(LayoutDrawState* state, int32_t* ascent, int32_t* descent, int32_t* internalLeading) {
    TEXTMETRICA tm{};
    HDC dc = DcOf(state);
    // Unlike PortTextWidth, measuring on the screen always takes the desktop path; without a
    // cached font the desktop DC's own font is measured.
    if (MeasuringOnScreen() || !dc || TextMeasuredOnScreen(dc) || !GetTextMetricsA(dc, &tm)) {
        HWND desktop = GetDesktopWindow();
        if (HDC screen = GetDC(desktop)) {
            HGDIOBJ previous = gCache.font ? SelectObject(screen, gCache.font) : nullptr;
            GetTextMetricsA(screen, &tm);
            if (previous) SelectObject(screen, previous);
            ReleaseDC(desktop, screen);
        }
    }
    *ascent = tm.tmAscent;
    *descent = tm.tmDescent;
    *internalLeading = tm.tmInternalLeading;
}

void PortBeginOutline(LayoutDrawState* state) {
    HDC dc = DcOf(state);
    if (!dc) return;
    // When full, the array grows by kOutlineGrowth; if that fails nothing is begun, with no pen
    // made and no entry pushed.
    if (gCache.outlineCount == gCache.outlineCapacity) {
        void* block = gCache.outlines;
        const int32_t grown = gCache.outlineCapacity + kOutlineGrowth;
        if (!ReallocMemory(&block, sizeof(OutlineEntry) * size_t(grown), false)) return;
        gCache.outlines = static_cast<OutlineEntry*>(block);
        gCache.outlineCapacity = grown;
    }
    const COLORREF color = PortStyleColor(&state->style);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    if (pen) Made();
    // On the screen the DC is not saved, so PortEndOutline selects a stock pen instead of
    // restoring.
    const bool saved = !MeasuringOnScreen() && SaveDC(dc) != 0;
    // The pen is held here, not on the object stack, so leaving a text state does not delete it.
    gCache.outlines[gCache.outlineCount++] = { dc, pen, saved, gCache.outlineColor };
    gCache.outlineColor = color;
    if (pen) SelectObject(dc, pen);
    // A null brush leaves the shapes drawn in the outline unfilled.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
}

void PortEndOutline(LayoutDrawState*) {
    if (gCache.outlineCount == 0) return;
    const OutlineEntry e = gCache.outlines[--gCache.outlineCount];
    // Restoring reselects the earlier pen; otherwise the stock black pen is selected so that the
    // outline's pen is no longer selected when it is deleted.
    if (e.saved) {
        RestoreDC(e.dc, -1);
    } else {
        SelectObject(e.dc, GetStockObject(BLACK_PEN));
    }
    Delete(e.pen);
    gCache.outlineColor = e.previousColor;
}

// The pen width follows the font size at the style's script level.
int32_t GlyphPenWidth(const TextStyle* style) { return GlyphPenWidthForSize(ScriptLevelFontSize(style)); }

void PortFreeCaches() {
    PortStackFree(&gStack);
    FreeMemory(gCache.outlines);
    HPEN pen = gCache.pen;
    // Resets every field, depth included, so the next PortEnterTextState starts a new outermost
    // state.
    gCache = PortTextCache{};
    // The cached pen is on the stack only while its state lasts.
    if (pen && GetObjectType(pen) == OBJ_PEN) Delete(pen);
}

PortObjectCounts PortCounts() { return gCounts; }

}  // namespace release2
