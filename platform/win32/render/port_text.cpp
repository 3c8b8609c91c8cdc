// How the layout engine measures and draws on a DC: the text state it nests around its
// passes, the style fonts and colours, widths and fitting, text runs, rectangles, the
// caret line, glyphs (Symbol-font characters and three drawn shapes) and bracket arcs.
#include "platform/win32/render/port_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/services/bars.h"
#include "engine/core/services/calculator.h"
#include "engine/core/services/colors.h"
#include "engine/core/services/drawing_metrics.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/text_port.h"
#include "engine/core/sketch.h"
#include "engine/text/layout.h"
#include "engine/text/layout_edit_session.h"
#include "engine/text/text_style.h"
#include "platform/rules/colors.h"
#include "platform/rules/font_list.h"
#include "platform/rules/glyph_outline.h"
#include "platform/win32/fonts.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/render/object_style.h"
#include "platform/win32/render/text_measure.h"
#include "platform/win32/shell_windows.h"

namespace {

struct PortTextState {
    int32_t  depth;
    HDC      dc;             // of the outermost state
    HGDIOBJ  originalFont;   // the DC's font before the first style font; null until then
    HFONT    styleFont;      // the style font selected last
    TextStyle cached;
    bool     haveCached;
    COLORREF outlineColor;
    HGDIOBJ  outlineBrush;   // displaced by PortBeginOutline
    HDC      caretDC;
    bool     editing;
};
PortTextState gText{};
HDC gMeasureDesktopDC = nullptr;

constexpr int32_t kFixedFitBuffer = 256;
constexpr int32_t kNoView = 101;

HDC DCOf(const LayoutDrawState* state) { return state && state->port ? state->port->dc : nullptr; }

// Selects `font` for the duration of one measurement or one glyph, then deletes it.
class TemporaryFont {
public:
    TemporaryFont(HDC dc, HFONT font) : dc_(dc), font_(font), previous_(font ? SelectObject(dc, font) : nullptr) {}
    ~TemporaryFont() {
        if (!font_) return;
        SelectObject(dc_, previous_);
        DeleteObject(font_);
    }
    explicit operator bool() const { return font_ != nullptr; }
    HFONT get() const { return font_; }
private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

// The stretched delimiters come from the math symbol font, as every other symbol glyph
// does: in its face and the character set it was listed with. Asked for by the name
// "Symbol" in the symbol character set, a host whose "Symbol" has no symbol encoding
// (Wine's own face) answers with that face, and the delimiters show its missing-glyph box.
HFONT SymbolPairFont(const LOGFONTA& base, int32_t height) {
    LOGFONTA lf = base;
    lf.lfHeight = -height;
    lf.lfCharSet = SYMBOL_CHARSET;
    lf.lfPitchAndFamily = VARIABLE_PITCH;
    const FontList& list = TheFontList();
    const int32_t index = SymbolFontIndex();
    if (index > 0 && index < list.size) lf.lfCharSet = list.items[index].charset;
    lstrcpynA(lf.lfFaceName, MathSymbolFaceName(), LF_FACESIZE);
    return CreateFontIndirectA(&lf);
}

// A printer's own DC, as against a picture (recorded for a printer or not) or the screen.
bool IsPaper(HDC dc) { return GetObjectType(dc) == OBJ_DC && GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER; }

// A printer's driver embeds a face's glyphs by their TrueType outlines: the glyphs of a
// face without them (an OpenType face with cubic outlines, such as the symbol face a host
// may offer) reach paper blank, only their widths kept. A picture carries its text to
// whatever device plays it back, a printer too. On those, such a face's glyphs are drawn
// as filled outlines; on the screen they stay text.
bool GlyphsNeedOutlines(HDC dc) {
    if (GetObjectType(dc) != OBJ_ENHMETADC && !IsPaper(dc)) return false;
    TEXTMETRICA tm{};
    if (!GetTextMetricsA(dc, &tm)) return false;
    return (tm.tmPitchAndFamily & TMPF_VECTOR) && !(tm.tmPitchAndFamily & TMPF_TRUETYPE);
}

// The bytes of `text` in `font` (the DC's) and the DC's text colour as filled outlines,
// the first with its origin at (x, baseline). False, with nothing drawn, when an outline
// cannot be had. Paper's outlines are the printer's own, drawn in sixteenths of its device
// units, which a page map would round to its own. A picture's are the screen's, in the
// picture's logical units as its text is measured, so that the picture's map sizes them
// as it sizes the letters beside them; they stay in those units, as a map changed inside a
// picture is lost where the system turns it into an old-style one for another program
// (the glyphs landed sixteen times as far out).
bool DrawTextOutlines(HDC dc, HFONT font, int32_t x, int32_t baseline, const char* text, int32_t n) {
    const bool paper = IsPaper(dc);
    POINT origin{ x, baseline };
    if (paper && !LPtoDP(dc, &origin, 1)) return false;
    const TextMeasureDC measure(dc, font);
    HDC source = measure.get();
    static const MAT2 kIdentity = { { 0, 1 }, { 0, 0 }, { 0, 0 }, { 0, 1 } };
    std::vector<POINT> points;
    std::vector<INT> counts;
    std::vector<uint8_t> buffer;
    std::vector<OutlinePoint> glyph;
    std::vector<int32_t> glyphCounts;
    constexpr int32_t k = kOutlineSubunits;
    // Sixteenths on paper; in a picture the points are rounded to whole units.
    const int32_t unit = paper ? 1 : k;
    auto at = [unit](int32_t v) { return unit == 1 ? v : (v >= 0 ? v + unit / 2 : v - unit / 2) / unit; };
    int32_t pen = origin.x * k;
    for (int32_t i = 0; i < n; ++i) {
        const UINT code = static_cast<unsigned char>(text[i]);
        GLYPHMETRICS gm{};
        const DWORD size = GetGlyphOutlineA(source, code, GGO_BEZIER, &gm, 0, nullptr, &kIdentity);
        if (size == GDI_ERROR) return false;
        // A blank glyph (a space) has no outline, only its advance.
        if (size > 0) {
            buffer.assign(size, 0);
            if (GetGlyphOutlineA(source, code, GGO_BEZIER, &gm, size, buffer.data(), &kIdentity) == GDI_ERROR)
                return false;
            if (!FlattenGlyphOutline(buffer.data(), buffer.size(), &glyph, &glyphCounts)) return false;
            for (const OutlinePoint& p : glyph) points.push_back({ at(pen + p.x), at(origin.y * k + p.y) });
            counts.insert(counts.end(), glyphCounts.begin(), glyphCounts.end());
        }
        pen += gm.gmCellIncX * k;
    }
    if (counts.empty()) return true;
    const COLORREF color = GetTextColor(dc);
    const SavedDCState saved(dc);
    if (paper) {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        SetWindowExtEx(dc, k, k, nullptr);
        SetViewportExtEx(dc, 1, 1, nullptr);
    }
    {
        DCSelection selection(dc);
        // Paper takes the fill alone: a printer inks every pixel the outline touches. A
        // picture's player inks only the pixels whose middles the fill holds, and a stroke
        // thinner than a pixel (a parenthesis of the symbol face) falls apart into dots;
        // an edge in the text's colour made every stroke black and bold. The edge goes in a
        // third of the way from the background's colour to the text's, as light as the
        // screen's smoothing draws the rims of such a stroke.
        if (paper) {
            selection.StockPen(NULL_PEN);
        } else {
            const COLORREF back = GetBkColor(dc);
            auto rim = [](int text, int background) { return BYTE((text + 2 * background) / 3); };
            selection.Pen(CreatePen(PS_SOLID, 0,
                                    RGB(rim(GetRValue(color), GetRValue(back)), rim(GetGValue(color), GetGValue(back)),
                                        rim(GetBValue(color), GetBValue(back)))));
        }
        selection.Brush(CreateSolidBrush(color));
        SetPolyFillMode(dc, WINDING);
        PolyPolygon(dc, points.data(), counts.data(), static_cast<int>(counts.size()));
    }
    return true;
}

void ReplacePen(HDC dc, HPEN pen) {
    if (!pen) return;
    HGDIOBJ previous = SelectObject(dc, pen);
    if (previous) DeleteObject(previous);  // stock pens ignore it
}

}  // namespace

// ---- Text state

int32_t PortEnterTextState(HDC dc) {
    if (auto form = LaterForms().platform.enterTextState) return form(dc);
    if (gText.depth > 0) return gText.depth++;
    if (!GetCurrentObject(dc, OBJ_FONT)) SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    gText.dc = dc;
    gText.haveCached = false;
    gText.depth = 1;
    return 1;
}

void PortLeaveTextState(HDC dc) {
    if (auto form = LaterForms().platform.leaveTextState) return form(dc);
    if (gText.depth <= 0) return;
    if (--gText.depth > 0) return;
    if (gText.originalFont) {
        HGDIOBJ displaced = SelectObject(dc, gText.originalFont);
        if (displaced && displaced == gText.styleFont) DeleteObject(displaced);
    }
    gText.originalFont = nullptr;
    gText.styleFont = nullptr;
    gText.dc = nullptr;
}

int32_t PortTextDepth() { return gText.depth; }

void PortBeginMeasure(LayoutDrawState* state) { PortEnterTextState(DCOf(state)); }
void PortEndMeasure(LayoutDrawState* state) { PortLeaveTextState(DCOf(state)); }
void PortBeginDraw(LayoutDrawState* state) { PortEnterTextState(DCOf(state)); }
void PortEndDraw(LayoutDrawState* state) { PortLeaveTextState(DCOf(state)); }

COLORREF PortStyleColor(const TextStyle* style) {
    uint32_t color = 0;
    StyleToColorRef(style, &color);
    COLORREF c = color;
    if (DimmedObject()) DimTowardBackground(&c);
    return c;
}

void PortApplyTextStyle(LayoutDrawState* state) {
    if (auto form = LaterForms().platform.applyTextStyle) return form(state);
    HDC dc = DCOf(state);
    if (!dc) return;
    LOGFONTA lf;
    HFONT font = CreateStyleFont(&state->style, &lf);
    if (font) {
        HGDIOBJ displaced = SelectObject(dc, font);
        if (!gText.originalFont) {
            gText.originalFont = displaced;
        } else if (displaced && displaced == gText.styleFont) {
            DeleteObject(displaced);
        }
        gText.styleFont = font;
        SetTextColor(dc, PortStyleColor(&state->style));
    }
    gText.cached = state->style;
    gText.haveCached = true;
}

// ---- Measuring

void PortFontMetrics(LayoutDrawState* state, int32_t* ascent, int32_t* descent, int32_t* internalLeading) {
    if (auto form = LaterForms().platform.fontMetrics) return form(state, ascent, descent, internalLeading);
    TEXTMETRICA tm{};
    const TextMeasureDC measure(DCOf(state), &state->style);
    GetTextMetricsA(measure.get(), &tm);
    *ascent = tm.tmAscent;
    *descent = tm.tmDescent;
    *internalLeading = tm.tmInternalLeading;
}

void PortTextWidth(LayoutDrawState* state, const char* text, int32_t n, int32_t* width, int32_t* height) {
    if (auto form = LaterForms().platform.textWidth) return form(state, text, n, width, height);
    SIZE size{};
    if (n > 0) {
        const TextMeasureDC measure(DCOf(state), &state->style);
        GetTextExtentPoint32A(measure.get(), text, n, &size);
    }
    *width = size.cx;
    *height = size.cy;
}

void PortFitTextToWidth(const char* text, int32_t n, LayoutDrawState* state, int32_t x, int32_t* count,
                        int32_t* side) {
    // Without a result (nothing fits, no memory) the caret goes before the first byte.
    *count = 0;
    *side = 1;
    if (n <= 0) return;
    int fixed[kFixedFitBuffer];
    int* widths = fixed;
    if (n >= kFixedFitBuffer) {
        widths = static_cast<int*>(AllocMemory(sizeof(int) * static_cast<size_t>(n), 0));
        if (!widths) return;
    }
    const TextMeasureDC measure(DCOf(state), &state->style);
    HDC dc = measure.get();
    int fit = 0;
    SIZE all{};
    GetTextExtentExPointA(dc, text, n, x, &fit, widths, &all);
    fit = std::clamp(fit, 0, static_cast<int>(n));
    if (fit == n) {
        // Everything fits: there is no next byte to weigh.
        *count = n;
    } else {
        SIZE next{};
        GetTextExtentPoint32A(dc, text + fit, 1, &next);
        const int32_t remaining = fit == 0 ? x : x - widths[fit - 1];
        if (next.cx / 2 < remaining) {
            *count = fit + 1;
            *side = 0;
        } else {
            *count = fit;
        }
    }
    if (widths != fixed) FreeMemory(widths);
}

int32_t PortGlyphWidth(LayoutDrawState* state, int32_t code, int32_t size) {
    HDC dc = DCOf(state);
    if (code >= 1 && code <= 254) {
        LOGFONTA lf;
        HFONT font = CreateSymbolStyleFont(&state->style, &lf);
        if (!font) return 0;
        INT width = 0;
        {
            const TextMeasureDC measure(dc, font, true);
            GetCharWidth32A(measure.get(), static_cast<UINT>(code), static_cast<UINT>(code), &width);
        }
        DeleteObject(font);
        return width;
    }
    if (code == 256 || code == 258) return size;
    if (code == 257) return size * 7 / 8;
    SIZE s{};
    const TextMeasureDC measure(dc, &state->style);
    GetTextExtentPoint32A(measure.get(), "?", 1, &s);
    return s.cx;
}

void PortMeasureSymbolPair(LayoutDrawState* state, char first, char second, int32_t height, int32_t* width1,
                           int32_t* width2, int32_t* ascent, int32_t* descent) {
    *width1 = *width2 = *ascent = *descent = 0;
    LOGFONTA base{};
    HFONT font = SymbolPairFont(base, height);
    if (!font) return;
    {
        const TextMeasureDC measure(DCOf(state), font, true);
        HDC dc = measure.get();
        INT w = 0;
        GetCharWidth32A(dc, static_cast<unsigned char>(first), static_cast<unsigned char>(first), &w);
        *width1 = w;
        GetCharWidth32A(dc, static_cast<unsigned char>(second), static_cast<unsigned char>(second), &w);
        *width2 = w;
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        *ascent = tm.tmAscent - tm.tmInternalLeading;
        *descent = tm.tmDescent;
    }
    DeleteObject(font);
}

// The A calls read a byte of a symbol-charset font through the symbol code page, as
// U+F000 + the byte. A Symbol face whose character map is Unicode only (Wine's own is
// one) has nothing there, and the call draws the box of a missing glyph.
bool PortSymbolGlyphExists(LayoutDrawState* state, char code, int32_t height) {
    LOGFONTA base{};
    HFONT font = SymbolPairFont(base, height);
    if (!font) return false;
    WORD glyph = 0;
    DWORD answer = 0;
    {
        const TextMeasureDC measure(DCOf(state), font, true);
        answer = GetGlyphIndicesA(measure.get(), &code, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
    }
    DeleteObject(font);
    // A font that cannot say (a raster face) is taken at its word.
    if (answer == GDI_ERROR) return true;
    return glyph != 0xFFFF;
}

// ---- Drawing

void PortSelectStylePen(LayoutDrawState* state, int32_t a, int32_t b) {
    if (auto form = LaterForms().platform.selectStylePen) return form(state, a, b);
    ReplacePen(DCOf(state), CreatePen(PS_SOLID, std::max(a, b), PortStyleColor(&state->style)));
}

void PortDrawPolyline(LayoutDrawState* state, const ScreenPoint* points, int32_t count) {
    if (count < 2) return;
    POINT line[16];
    HDC dc = DCOf(state);
    for (int32_t from = 0; from + 1 < count; from += 15) {
        const int32_t n = std::min<int32_t>(16, count - from);
        for (int32_t i = 0; i < n; ++i) line[i] = { points[from + i].x, points[from + i].y };
        Polyline(dc, line, n);
    }
}

void PortBeginOutline(LayoutDrawState* state) {
    if (auto form = LaterForms().platform.beginOutline) return form(state);
    HDC dc = DCOf(state);
    gText.outlineColor = PortStyleColor(&state->style);
    ReplacePen(dc, CreatePen(PS_SOLID, 1, gText.outlineColor));
    gText.outlineBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
}

void PortEndOutline(LayoutDrawState* state) {
    if (auto form = LaterForms().platform.endOutline) return form(state);
    HDC dc = DCOf(state);
    gText.outlineColor = 0;
    ReplacePen(dc, static_cast<HPEN>(GetStockObject(BLACK_PEN)));
    if (gText.outlineBrush) SelectObject(dc, gText.outlineBrush);
    gText.outlineBrush = nullptr;
}

void PortFrameRect(LayoutDrawState* state, const ScreenRect* r) {
    HDC dc = DCOf(state);
    DCSelection selection(dc);
    selection.Pen(CreatePen(PS_SOLID, 1, gText.outlineColor));
    selection.StockBrush(NULL_BRUSH);
    Rectangle(dc, r->left, r->top, r->right, r->bottom);
}

void PortFillRect(LayoutDrawState* state, const ScreenRect* r) {
    HDC dc = DCOf(state);
    DCSelection selection(dc);
    selection.Brush(CreateSolidBrush(gText.outlineColor));
    if (TextMeasuredOnScreen(dc)) {
        // A picture gets the area as a shape filled without an edge, the same pixels: a
        // rectangle is kept in an enhanced picture without its far edges, and the
        // old-style picture the system makes of one drew a fraction's bar, one pixel high,
        // as nothing.
        selection.StockPen(NULL_PEN);
        const POINT corners[4] = { { r->left, r->top }, { r->right, r->top }, { r->right, r->bottom },
                                   { r->left, r->bottom } };
        Polygon(dc, corners, 4);
        return;
    }
    Rectangle(dc, r->left, r->top, r->right, r->bottom);
}

void PortEraseRect(LayoutDrawState* state, const ScreenRect* r) {
    const RECT rect{ r->left, r->top, r->right, r->bottom };
    FillRect(DCOf(state), &rect, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
}

void DrawLayoutOnSelection(LayoutDrawState* state, LayoutNode* tree, const ScreenRect* box, bool) {
    HDC dc = DCOf(state);
    if (!dc || !tree) return;
    COLORREF fill;
    SelectionFillColor(&fill);
    const RECT rect{ box->left, box->top, box->right, box->bottom };
    HBRUSH brush = CreateSolidBrush(fill);
    if (brush) {
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    // A copy of the state: the caller's pen and style stay as they were.
    LayoutDrawState at = *state;
    at.x = box->left;
    at.y = static_cast<int16_t>(box->top + 1 + tree->ascent);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawLayout(tree, &at);
    SetBkMode(dc, oldMode);
}

void PortInvertRect(LayoutDrawState* state, const ScreenRect* r) {
    PatBlt(DCOf(state), r->left, r->top, r->right - r->left, r->bottom - r->top, DSTINVERT);
}

namespace {

// Runs longer than this are drawn only where the DC shows them.
constexpr int32_t kLongRun = 256;

// The part of a long run that meets the DC's clip box, `margin` pixels grown on each
// side (for overhangs): its first character, count and pen x. GDI places each character
// at the sum of the advances before it, so the part lands on the pixels the whole run
// would give it. Drawn whole, a run of thousands of characters showed nothing past its
// first part under Wine: the end of a 5,000-character caption, scrolled into view, stayed
// blank.
void VisibleRunPart(HDC dc, const char** text, int32_t* n, int32_t* x, int32_t margin) {
    // A picture keeps the whole run: whatever plays it back may show any part of it.
    const DWORD kind = GetObjectType(dc);
    if (kind != OBJ_DC && kind != OBJ_MEMDC) return;
    RECT clip;
    const int region = GetClipBox(dc, &clip);
    if (region == ERROR) return;
    if (region == NULLREGION) {
        *n = 0;
        return;
    }
    auto* ends = static_cast<int*>(AllocMemory(sizeof(int) * static_cast<size_t>(*n), 0));
    if (!ends) return;
    SIZE all{};
    int fit = 0;
    if (GetTextExtentExPointA(dc, *text, *n, INT_MAX, &fit, ends, &all) && fit == *n) {
        const int32_t left = clip.left - margin - *x, right = clip.right + margin - *x;
        int32_t first = 0;
        while (first < *n && ends[first] <= left) ++first;
        int32_t last = first;
        while (last < *n && (last == 0 ? 0 : ends[last - 1]) < right) ++last;
        *x += first == 0 ? 0 : ends[first - 1];
        *text += first;
        *n = last - first;
    }
    FreeMemory(ends);
}

}  // namespace

void PortDrawTextRun(LayoutDrawState* state, const char* text, int32_t n, int32_t a, int32_t b) {
    HDC dc = DCOf(state);
    int32_t x = state->x;
    if (n > kLongRun) VisibleRunPart(dc, &text, &n, &x, a + b);
    if (n <= 0) return;
    RECT r{ x, state->y - a, x, state->y - a };
    // The run is drawn clipped to its measured box: a box measured on a DC that cannot
    // measure clips the run away.
    const TextMeasureDC measure(dc, &state->style);
    DrawTextA(measure.get(), text, n, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // Room for overhangs, which the measured box leaves out.
    r.right += a;
    r.bottom += b;
    const int mode = SetBkMode(dc, TRANSPARENT);
    measure.DrawLine(text, n, &r, DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(dc, mode);
}

void PortDrawCaretLine(LayoutDrawState* state, ScreenPoint from, ScreenPoint to, int32_t onState) {
    HDC target = nullptr;
    if (onState) {
        if (gText.caretDC && state && state->port && gText.caretDC == state->port->windowDC) target = state->port->dc;
    } else {
        target = gText.caretDC;
    }
    if (!target) return;
    const int rop = SetROP2(target, R2_NOT);
    SelectObject(target, GetStockObject(BLACK_PEN));
    MoveToEx(target, from.x, from.y, nullptr);
    LineTo(target, to.x, to.y);
    SetROP2(target, rop);
}

// ---- Glyphs

int32_t GlyphPenWidth(const TextStyle* style) {
    if (auto form = LaterForms().platform.glyphPenWidth) return form(style);
    return ScriptLevelFontSize(style) / 16 + 1;
}

namespace {

// The pen the screen gives the style's glyph shapes: by its size before any output's scale.
int32_t ScreenGlyphPenWidth(const TextStyle* style) {
    const OutputScale output = CurrentOutputScale;
    CurrentOutputScale.printing = 0;
    const int32_t width = GlyphPenWidth(style);
    CurrentOutputScale = output;
    return width;
}

// A small dot is the screen's single pixel, a pen's width square at the output's scale; a
// large one a disc.
void DrawCircledDotGlyph(HDC dc, int32_t x, int32_t y, int32_t s, int32_t p, bool largeDot, COLORREF color) {
    const int32_t t = s % 2 == 0 ? 1 : 0;
    Ellipse(dc, x + p, y - s + 2 * p + t, x + s - p - t, y);
    const int32_t cx = (s + 2 * x - p - t) / 2, cy = (t + p + 2 * y - s) / 2;
    if (!largeDot) {
        if (p < 2) {
            MoveToEx(dc, cx, cy, nullptr);
            LineTo(dc, cx + 1, cy);
            return;
        }
        HBRUSH brush = CreateSolidBrush(color);
        if (!brush) return;
        const RECT dot = { cx, cy, cx + p, cy + p };
        FillRect(dc, &dot, brush);
        DeleteObject(brush);
        return;
    }
    DCSelection selection(dc);
    selection.Brush(CreateSolidBrush(color));
    Ellipse(dc, cx, cy, cx + p + 1, cy + p + 1);
}

void DrawParallelGlyph(HDC dc, int32_t x, int32_t y, int32_t s, int32_t p) {
    const int32_t y0 = y - (p + 1) / 2, y1 = y0 + 3 * p - s;
    const int32_t x1 = x + p + 7 * s / 32, x2 = x + 7 * s / 8 - p - 7 * s / 32;
    for (int32_t bar : { x1, x2 }) {
        MoveToEx(dc, bar, y0, nullptr);
        LineTo(dc, bar, y1);
    }
}

void DrawTriangleGlyph(HDC dc, int32_t x, int32_t y, int32_t s, int32_t p) {
    const int32_t y0 = y - (p + 1) / 2, apex = y0 + 3 * p - s;
    const int32_t left = x + 2 * p;
    int32_t right = x + s - 2 * p;
    if ((left + right) % 2 != 0) --right;
    const POINT outline[4] = { { left, y0 }, { right, y0 }, { (left + right) / 2, apex }, { left, y0 } };
    Polyline(dc, outline, 4);
}

}  // namespace

void PortDrawGlyph(LayoutDrawState* state, int32_t code, int32_t size) {
    HDC dc = DCOf(state);
    const int32_t x = state->x, y = state->y;
    if (code >= 1 && code <= 254) {
        LOGFONTA lf;
        TemporaryFont font(dc, CreateSymbolStyleFont(&state->style, &lf));
        if (!font) return;
        TEXTMETRICA tm{};
        const TextMeasureDC measure(dc, font.get());
        GetTextMetricsA(measure.get(), &tm);
        const char c = static_cast<char>(code);
        if (GlyphsNeedOutlines(dc) && DrawTextOutlines(dc, font.get(), x, y, &c, 1)) return;
        const int mode = SetBkMode(dc, TRANSPARENT);
        measure.DrawAt(x, y - tm.tmAscent, 0, nullptr, &c, 1);
        SetBkMode(dc, mode);
        return;
    }
    if (code < 256 || code > 258) {
        TEXTMETRICA tm{};
        const TextMeasureDC measure(dc, &state->style);
        GetTextMetricsA(measure.get(), &tm);
        const int mode = SetBkMode(dc, TRANSPARENT);
        measure.DrawAt(x, y - tm.tmAscent, 0, nullptr, "?", 1);
        SetBkMode(dc, mode);
        return;
    }
    const COLORREF color = PortStyleColor(&state->style);
    // A print or a picture draws the screen's pen at its scale, so that the shape keeps the
    // weight it has beside the letters on the screen: the pen of the scaled size is not
    // that, as the formula rounds a small size and a large one differently (12 / 9 gives 1,
    // 37 / 9 gives 4). A printer inks every device pixel a stroke touches, one more across
    // it than the stroke is wide: on paper the stroke is that much narrower than the pen
    // that places the shape.
    const int32_t screenPen = ScreenGlyphPenWidth(&state->style);
    const int32_t p = Printing() ? std::max(1, static_cast<int32_t>(std::lround(screenPen * OutputFactor()))) : screenPen;
    const int32_t stroke = p > 1 && IsPaper(dc) ? p - 1 : p;
    DCSelection selection(dc);
    selection.Pen(CreatePen(PS_SOLID, stroke, color));
    selection.StockBrush(NULL_BRUSH);
    switch (code) {
    case 256: DrawCircledDotGlyph(dc, x, y, size, p, screenPen >= 2, color); break;
    case 257: DrawParallelGlyph(dc, x, y, size, p); break;
    default:  DrawTriangleGlyph(dc, x, y, size, p); break;
    }
}

void PortDrawSymbolPair(LayoutDrawState* state, char first, char second, int32_t height, int32_t offset) {
    HDC dc = DCOf(state);
    LOGFONTA base{};
    StyleToLogFont(&state->style, &base);
    TemporaryFont font(dc, SymbolPairFont(base, height));
    if (!font) return;
    TEXTMETRICA tm{};
    const TextMeasureDC measure(dc, font.get());
    GetTextMetricsA(measure.get(), &tm);
    const bool outlines = GlyphsNeedOutlines(dc);
    const int mode = SetBkMode(dc, TRANSPARENT);
    const char pair[2] = { first, second };
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t x = state->x + i * offset;
        if (outlines && DrawTextOutlines(dc, font.get(), x, state->y, &pair[i], 1)) continue;
        RECT r{ x, state->y - tm.tmAscent, x + height, state->y + 2 * tm.tmDescent };
        measure.DrawLine(&pair[i], 1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
    SetBkMode(dc, mode);
}

void PortDrawTopArc(LayoutDrawState* state, const int16_t square[4]) {
    const int32_t left = square[0], top = square[1], right = square[2], bottom = square[3];
    // The points at 45 degrees of the inscribed circle.
    const int32_t c = static_cast<int32_t>((right - left) * 0.1464461);
    Arc(DCOf(state), left, top, right, bottom, right - c, top + c, left + c, top + c);
}

void PortDrawSideArc(LayoutDrawState* state, const int16_t box[4], bool leftSide) {
    const int32_t left = box[0], top = box[1], right = box[2], bottom = box[3];
    const int32_t c = static_cast<int32_t>((right - left) * 0.066987298), q = (right - left) / 4;
    HDC dc = DCOf(state);
    if (leftSide) {
        Arc(dc, left, top, right, bottom, left + c, top + q, left + c, bottom - q);
    } else {
        Arc(dc, left, top, right, bottom, right - c, bottom - q, right - c, top + q);
    }
}

// ---- DCs, caption editing, drawing states

HDC* PortAcquireMeasureDC(Sketch* sketch, HDC* dc) {
    if (dc) return dc;
    if (GraphicsPort* port = SketchViewPort(sketch)) return &port->dc;
    gMeasureDesktopDC = GetDC(GetDesktopWindow());
    return &gMeasureDesktopDC;
}

void PortReleaseMeasureDC() {
    if (!gMeasureDesktopDC) return;
    ReleaseDC(GetDesktopWindow(), gMeasureDesktopDC);
    gMeasureDesktopDC = nullptr;
}

// The engine's measuring port: a port's first field is its DC, so the DC's address
// stands for one.
GraphicsPort* AcquireMeasurePort(Sketch* sketch) {
    return reinterpret_cast<GraphicsPort*>(PortAcquireMeasureDC(sketch, nullptr));
}
void ReleaseMeasurePort(Sketch*, GraphicsPort*) { PortReleaseMeasureDC(); }

int32_t PortBeginCaptionEdit(GraphicsPort** port) {
    GraphicsPort* view = SketchViewPort(CurrentSketch());
    *port = view;
    if (!view) return kNoView;
    gText.caretDC = view->windowDC;
    gText.editing = true;
    if (NotationBarWanted()) ShowNotationBar(true);
    return 0;
}

void PortEndCaptionEdit(void*) {
    gText.caretDC = nullptr;
    gText.editing = false;
}

void PortSetCaretDC(void* editor, HDC dc) {
    if (editor) HideEditorCaret(static_cast<LayoutEditSession*>(editor));
    gText.caretDC = dc;
}

HDC PortCaretDC() { return gText.caretDC; }

void MakeDrawStateForDC(LayoutDrawState* state, GraphicsPort* port, HDC dc, bool emphasised) {
    std::memset(state, 0, sizeof *state);
    *port = GraphicsPort{};
    port->dc = dc;
    state->port = port;
    for (int16_t& f : state->style.field) f = 1;
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, LF_FACESIZE, face);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    state->style.field[kStyleFont] = static_cast<int16_t>(FindFontIndex(face));
    state->style.field[kStyleSize] = static_cast<int16_t>(tm.tmHeight - tm.tmInternalLeading);
    state->style.field[kStyleScriptLevel] = 0;
    if (emphasised) {
        state->style.field[kStyleWeight] = 2;
        state->style.field[kStyleSize] = static_cast<int16_t>(state->style.field[kStyleSize] + 2);
    }
    if (Sketch* front = gEngine.frontSketch) {
        const SelectionColors colors = SelectionColorsFor(front->settings.palette[kColorSlotBackground],
                                                          front->settings.palette[kColorSlotHighlight]);
        port->contrastColor = colors.contrast;
        port->selectionColor = colors.selection;
    }
}

void SelectionFillColor(COLORREF* color) {
    const COLORREF w = GetSysColor(COLOR_WINDOW);
    auto less = [](int32_t c) { return c <= 25 ? 1 : c - 25; };
    *color = RGB(less(GetRValue(w)), less(GetGValue(w)), less(GetBValue(w)));
}

bool PortMouseButtonDown() {
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    if (!(GetAsyncKeyState(button) & 0x8000)) return false;
    MSG message;
    return !PeekMessageA(&message, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE);
}

void PortMousePosition(ScreenPoint* point) {
    POINT p{};
    GetCursorPos(&p);
    HWND calculator = CalculatorArea();
    if (calculator && GetActiveWindow() == GetParent(calculator)) {
        ScreenToClient(calculator, &p);
    } else if (GraphicsPort* port = SketchViewPort(CurrentSketch())) {
        ScreenToClient(port->hwnd, &p);
        DPtoLP(port->dc, &p, 1);
    }
    point->x = static_cast<int16_t>(std::clamp<LONG>(p.x, -32768, 32767));
    point->y = static_cast<int16_t>(std::clamp<LONG>(p.y, -32768, 32767));
}
