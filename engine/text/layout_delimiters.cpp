// Parentheses, brackets, braces, absolute-value bars and radicals around one content node.
#include <algorithm>

#include "engine/core/services/text_port.h"
#include "engine/text/layout.h"
#include "engine/text/layout_kinds.h"

namespace {

// Stands in for a missing child, so a delimiter with no content is measured and drawn as if its
// content had zero size and no carets.
const LayoutNode kNoContent{};

// Lets every function below read the content's metrics without first checking for a child.
const LayoutNode& Content(const LayoutNode* node) {
    return node->firstChild ? *node->firstChild : kNoContent;
}

// The radical falls to the default pair, but it is always measured in mode 0 and so never draws
// these characters; DelimiterPlainText writes the radical from its own table.
void DelimiterChars(int32_t kind, char* open, char* close) {
    switch (kind) {
    case kLayoutBrackets: *open = '['; *close = ']'; break;
    case kLayoutBraces:   *open = '{'; *close = '}'; break;
    case kLayoutAbsBars:  *open = '|'; *close = '|'; break;
    default:              *open = '('; *close = ')'; break;
    }
}

// Parentheses, brackets and braces drawn with lines: the pen follows the node's height as
// the radical's does, and each piece is about a seventh as wide as it is high.
int32_t DrawnPieceWidth(int32_t kind, int32_t height, int32_t pen) {
    // Braces get the widest pieces and brackets the narrowest: for a height of 70 and a pen of 2,
    // braces are 70/6+3 = 14, parentheses 70/7+3 = 13 and brackets 70/8+3 = 11.
    const int32_t divisor = kind == kLayoutBraces ? 6 : kind == kLayoutBrackets ? 8 : 7;
    return height / divisor + pen + 1;
}

// One pen unit for each 50 units of height, plus one: a node 120 high gets a pen of 3.
int32_t DrawnPiecePen(int32_t nodeHeight) { return nodeHeight / 50 + 1; }

// Keeps derived coordinates inside the 16-bit range of screen points instead of letting them wrap.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -30000, 30000)); }

// One piece in the band from x0 to x0 + w - 1 and from top to bottom - 1. Shapes are
// given for the opening piece as offsets from its left edge; the closing piece mirrors
// them.
void DrawPiece(LayoutDrawState* state, int32_t kind, bool opening, int32_t x0, int32_t w, int32_t top,
               int32_t bottom, int32_t pen) {
    // Turns an offset from the opening piece's left edge into a screen x; for the closing piece
    // offset 0 lands on the band's right edge, x0 + w - 1.
    auto at = [&](int32_t u) { return Clamp16(opening ? x0 + u : x0 + w - 1 - u); };
    // Half the pen is kept back from the outer edge so the stroke stays inside the band; `inner`
    // is the edge facing the content.
    const int32_t h = bottom - top, last = bottom - 1, outer = pen / 2, inner = w - 1;
    if (kind == kLayoutParens) {
        // An arc of the circle twice as high as the piece: its ends a quarter of the
        // circle below its top and above its bottom lie at the piece's ends.
        const int32_t a = at(outer), b = opening ? a + 2 * h : a - 2 * h;
        // The arc's box is 2h wide, starting at the outer edge and running toward the content, and
        // 2h high, running from h/2 above the top to h/2 below the bottom.
        const int16_t box[4] = { Clamp16(std::min(a, b)), Clamp16(top - h / 2), Clamp16(std::max(a, b)),
                                 Clamp16(bottom + h / 2) };
        PortDrawSideArc(state, box, opening);
        return;
    }
    if (kind == kLayoutBrackets) {
        // Top inner corner, top outer, bottom outer, bottom inner: the bracket shape, or its
        // mirror for the closing piece.
        const ScreenPoint bracket[4] = { { at(inner), Clamp16(top) }, { at(outer), Clamp16(top) },
                                         { at(outer), Clamp16(last) }, { at(inner), Clamp16(last) } };
        PortDrawPolyline(state, bracket, 4);
        return;
    }
    // The curl radius is capped by half the width and by an eighth of the height, and it is at
    // least 1: with w = 14 and h = 80, r = min(7, 10) = 7.
    const int32_t stem = w / 2, mid = (top + last) / 2, r = std::max(1, std::min(w / 2, h / 8));
    // From the inner top the line runs along the stem to the point at the outer edge at
    // mid-height, then back along the stem to the inner bottom.
    const ScreenPoint brace[7] = {
        { at(inner), Clamp16(top) },      { at(stem), Clamp16(top + r) }, { at(stem), Clamp16(mid - r) },
        { at(outer), Clamp16(mid) },      { at(stem), Clamp16(mid + r) }, { at(stem), Clamp16(last - r) },
        { at(inner), Clamp16(last) },
    };
    PortDrawPolyline(state, brace, 7);
}

}  // namespace

// Picks how the pair is shown. Mode 1 uses the font's own glyphs when the content's ascent and
// descent match the font's. Mode 2 uses Symbol characters sized to the content. Mode 0 draws the
// delimiters with lines, and it is always used for bars and radicals.
int32_t MeasureDelimiter(LayoutNode* node, LayoutDrawState* state) {
    auto* d = static_cast<DelimiterNode*>(node);
    const LayoutNode& c = Content(node);
    LayoutNode m{};
    // The two extra caret positions are the ones just after the opening delimiter and just after
    // the closing one.
    m.caretCount = c.caretCount + 2;
    char open, close;
    DelimiterChars(node->kind, &open, &close);
    int32_t contentX = 0;
    const int32_t h = c.ascent + c.descent;
    if (node->kind == kLayoutAbsBars || node->kind == kLayoutRadical) {
        d->mode = 0;
    } else {
        int32_t a = 0, dsc = 0, leading = 0;
        PortFontMetrics(state, &a, &dsc, &leading);
        d->mode = a == c.ascent && dsc == c.descent ? 1 : 2;
        // A Symbol font without either character would show the boxes of missing glyphs.
        if (d->mode == 2 && !(PortSymbolGlyphExists(state, open, h) && PortSymbolGlyphExists(state, close, h)))
            d->mode = 0;
        // The content starts after the wider of the two glyphs, while the node's width adds both
        // glyph widths.
        if (d->mode == 1) {
            const int32_t w1 = PortGlyphWidth(state, static_cast<unsigned char>(open), a);
            const int32_t w2 = PortGlyphWidth(state, static_cast<unsigned char>(close), a);
            d->sideWidth = std::max(w1, w2);
            m.ascent = m.caretAscent = a;
            m.descent = dsc;
            m.width = c.width + c.overhang + w1 + w2;
            contentX = d->sideWidth;
        }
    }
    if (d->mode == 2) {
        int32_t w1 = 0, w2 = 0, symbolAscent = 0, symbolDescent = 0;
        PortMeasureSymbolPair(state, open, close, h, &w1, &w2, &symbolAscent, &symbolDescent);
        // The height and thickness fields hold the Symbol characters' ascent and descent here;
        // DrawDelimiter reads them back in mode 2.
        d->height = symbolAscent;
        d->thickness = symbolDescent;
        m.ascent = c.ascent;
        m.descent = c.descent;
        // Any surplus height is split with its odd unit below: a content 20 high with characters
        // 26 high gets 3 more above and 3 more below, and a surplus of 5 gives 2 above and 3
        // below.
        const int32_t extra = symbolAscent + symbolDescent - h;
        if (extra > 0) {
            m.ascent += extra / 2;
            m.descent += extra - extra / 2;
        }
        d->sideWidth = std::max(w1, w2);
        m.width = c.width + c.overhang + w1 + w2;
        m.caretAscent = m.ascent;
        contentX = d->sideWidth;
    } else if (d->mode == 0) {
        // Line thickness, bar width and overbar gap grow with the content's height.
        const int32_t t = std::max(1, (h + 40) / 80);
        d->innerGap = d->outerGap = d->thickness = t;
        d->height = h + 2 * t;
        m.ascent = c.ascent + 2 * t;
        m.descent = c.descent + 2 * t;
        // With a height of 102, the bar width is 122/40 = 3 and the overbar gap is 127/70 = 1.
        d->barWidth = std::max(1, (d->height + 20) / 40);
        d->overbarGap = std::max(1, (d->height + 25) / 70);
        int32_t leftPart, rightPart;
        if (node->kind == kLayoutAbsBars) {
            // Each side of the bars is the outer gap, the bar and the inner gap: barWidth + 4t in
            // all.
            d->innerGap = d->outerGap = 2 * t;
            d->sideWidth = d->barWidth;
            leftPart = rightPart = d->barWidth + 4 * t;
        } else if (node->kind == kLayoutRadical) {
            // The sign's slanted part is half the height wide. The overbar gap raises only the
            // ascent, and the descent stays the content's own because the radical has no margin
            // below.
            d->sideWidth = d->height / 2;
            leftPart = d->height / 2 + 2 * t;
            rightPart = 2 * t;
            m.ascent = c.ascent + 2 * t + d->overbarGap;
            d->height += d->overbarGap / 2;
            m.descent = c.descent;
        } else {
            // The pen comes from the node's full height, h + 4t, the same value DrawDelimiter
            // computes, so the measured width fits the drawn strokes.
            d->sideWidth = DrawnPieceWidth(node->kind, d->height, DrawnPiecePen(m.ascent + m.descent));
            leftPart = rightPart = d->sideWidth + 2 * t;
        }
        m.width = c.width + c.overhang + leftPart + rightPart;
        m.caretAscent = m.ascent;
        contentX = leftPart;
    }
    // The content sits at the left part's width, on the node's baseline.
    if (node->firstChild) {
        node->firstChild->x = static_cast<int16_t>(contentX);
        node->firstChild->y = 0;
    }
    m.overhang = 0;
    return StoreLayoutMetrics(node, m);
}

// Draws the content first, then the delimiters around it, taking the state's position as the
// node's left edge on its baseline.
void DrawDelimiter(LayoutNode* node, LayoutDrawState* state) {
    auto* d = static_cast<DelimiterNode*>(node);
    const LayoutNode& c = Content(node);
    DrawChildren(node, state);
    char open, close;
    DelimiterChars(node->kind, &open, &close);
    const int16_t px = state->x, py = state->y;
    // The content's right edge, where the closing delimiter starts in modes 1 and 2.
    const int32_t closeOffset = d->sideWidth + c.width + c.overhang;
    if (d->mode == 1) {
        PortDrawGlyph(state, static_cast<unsigned char>(open), node->caretAscent);
        state->x = static_cast<int16_t>(px + closeOffset);
        PortDrawGlyph(state, static_cast<unsigned char>(close), node->caretAscent);
        state->x = px;
        return;
    }
    PortBeginOutline(state);
    if (d->mode == 2) {
        // Centre the Symbol characters on the node's box.
        const int32_t symbolAscent = d->height, symbolDescent = d->thickness;
        // Centres the Symbol characters' box on the node's box: with an ascent of 15 and a descent
        // of 5, and characters of 16 and 4, the centring term is 0 and the baseline is py - 15 +
        // 16 = py + 1.
        const int32_t baseline = py - node->ascent +
                                 (node->ascent + node->descent - symbolAscent - symbolDescent) / 2 +
                                 symbolAscent;
        state->y = static_cast<int16_t>(baseline);
        PortDrawSymbolPair(state, open, close, c.ascent + c.descent, closeOffset);
        state->y = py;
    } else if (node->kind == kLayoutAbsBars) {
        // Bars, pieces and the radical all start `thickness` below the node's top and run for the
        // measured height.
        const int32_t top = py + d->thickness - node->ascent;
        const int32_t bottom = top + d->height;
        const ScreenRect left{ static_cast<int16_t>(px + d->outerGap), static_cast<int16_t>(top),
                               static_cast<int16_t>(px + d->outerGap + d->barWidth),
                               static_cast<int16_t>(bottom) };
        // The right bar mirrors the left one, set back the same outer gap from the node's right
        // edge.
        const ScreenRect right{ static_cast<int16_t>(px + node->width - d->outerGap - d->barWidth),
                                static_cast<int16_t>(top),
                                static_cast<int16_t>(px + node->width - d->outerGap),
                                static_cast<int16_t>(bottom) };
        PortFillRect(state, &left);
        PortFillRect(state, &right);
    } else if (node->kind != kLayoutRadical) {
        const int32_t pen = DrawnPiecePen(node->ascent + node->descent);
        PortSelectStylePen(state, 1, pen);
        const int32_t top = py + d->thickness - node->ascent;
        const int32_t bottom = top + d->height;
        DrawPiece(state, node->kind, true, px + d->outerGap, d->sideWidth, top, bottom, pen);
        DrawPiece(state, node->kind, false, px + node->width - d->outerGap - d->sideWidth, d->sideWidth, top,
                  bottom, pen);
        // The pen goes back to width 1 so that later drawing is not affected.
        PortSelectStylePen(state, 1, 1);
    } else {
        PortSelectStylePen(state, 1, (node->ascent + node->descent) / 50 + 1);
        const int32_t x0 = px + d->outerGap;
        const int32_t top = py + d->thickness - node->ascent;
        const int32_t bottom = top + d->height;
        // A short tick a third of the height above the bottom, down to the bottom at a quarter of
        // the width, up to the top at sideWidth, then the overbar out to the node's right side.
        const ScreenPoint sign[5] = {
            { static_cast<int16_t>(x0), static_cast<int16_t>(bottom - d->height / 3) },
            { static_cast<int16_t>(x0 + d->sideWidth / 4), static_cast<int16_t>(bottom - d->height / 3) },
            { static_cast<int16_t>(x0 + d->sideWidth / 2), static_cast<int16_t>(bottom) },
            { static_cast<int16_t>(x0 + d->sideWidth), static_cast<int16_t>(top) },
            { static_cast<int16_t>(px + node->width - d->outerGap), static_cast<int16_t>(top) },
        };
        PortDrawPolyline(state, sign, 5);
        PortSelectStylePen(state, 1, 1);
    }
    PortEndOutline(state);
}

// Caret 0 is before the opening delimiter, 1 is after it, caretCount + 1 is before the closing one
// and caretCount + 2 is after it. The point's half of the node picks the delimiter, and half that
// delimiter's width picks the side.
int32_t DelimiterCaretFromPoint(LayoutNode** holder, LayoutDrawState*, ScreenPoint point,
                                int32_t* side) {
    const auto* d = static_cast<const DelimiterNode*>(*holder);
    const LayoutNode& c = Content(d);
    const int32_t x = std::clamp<int32_t>(point.x, 0, std::max(0, d->width - 1));
    if (x <= d->width / 2) {
        *side = x > d->sideWidth / 2 ? 1 : 0;
        return *side;
    }
    // Measures from the closing delimiter's start. For example, with a width of 100, a sideWidth
    // of 10 in mode 1 and x = 95, xr is 5, which is not above 5, so the side is 0 and, with 3
    // content carets, the result is 4.
    const int32_t xr = x - (d->width - d->sideWidth - (d->mode == 0 ? 2 * d->thickness : 0));
    *side = xr > d->sideWidth / 2 ? 1 : 0;
    return c.caretCount + 1 + *side;
}

// A child's carets start one after the node's own offset, past the opening delimiter.
int32_t DelimiterChildCaretOffset(LayoutNode* node, LayoutNode*) {
    return CaretOffsetOfNode(node) + 1;
}

// A new empty delimiter holds a question-mark run, which receives both the caret and the
// selection. If the run cannot be made, the node is freed and null is returned.
static LayoutNode* DelimiterTemplate(int32_t kind, LayoutNode** caret, LayoutNode** selStart,
                                     LayoutNode** selEnd) {
    LayoutNode* node = CreateLayoutNode(kind, nullptr, 0);
    if (!node) return nullptr;
    LayoutNode* run = CreateQuestionMarkRun(node);
    if (!run) {
        FreeLayoutNode(node);
        return nullptr;
    }
    *caret = *selStart = *selEnd = run;
    return node;
}

LayoutNode* ParensTemplate(LayoutNode** c, LayoutNode** s, LayoutNode** e) {
    return DelimiterTemplate(kLayoutParens, c, s, e);
}
LayoutNode* BracketsTemplate(LayoutNode** c, LayoutNode** s, LayoutNode** e) {
    return DelimiterTemplate(kLayoutBrackets, c, s, e);
}
LayoutNode* BracesTemplate(LayoutNode** c, LayoutNode** s, LayoutNode** e) {
    return DelimiterTemplate(kLayoutBraces, c, s, e);
}
LayoutNode* AbsBarsTemplate(LayoutNode** c, LayoutNode** s, LayoutNode** e) {
    return DelimiterTemplate(kLayoutAbsBars, c, s, e);
}
LayoutNode* RadicalTemplate(LayoutNode** c, LayoutNode** s, LayoutNode** e) {
    return DelimiterTemplate(kLayoutRadical, c, s, e);
}

int32_t DelimiterPlainText(LayoutNode* node, char** cursor, LayoutWriteContext* context) {
    // The pairs "()[]{}||*)", where "*" stands for "sqrt(".
    static const char kPairs[] = "()[]{}||*)";
    // The table only matches if the kinds run parens, brackets, braces, bars, radical upward from
    // kLayoutParens; the radical's pair, "*" and ")", writes "sqrt(" ... ")".
    const int32_t pair = node->kind - kLayoutParens;
    const char open = kPairs[2 * pair], close = kPairs[2 * pair + 1];
    int32_t n = open == '*' ? PutLayoutText(cursor, "sqrt(", 5) : PutLayoutChar(cursor, open);
    n += ChildrenPlainText(node, cursor, context);
    n += PutLayoutChar(cursor, close);
    return n;
}

// Copies every measured field that DrawDelimiter and DelimiterCaretFromPoint read.
int32_t CopyDelimiter(LayoutNode* copy, const LayoutNode* source) {
    auto* to = static_cast<DelimiterNode*>(copy);
    const auto* from = static_cast<const DelimiterNode*>(source);
    to->mode = from->mode;
    to->sideWidth = from->sideWidth;
    to->height = from->height;
    to->thickness = from->thickness;
    to->innerGap = from->innerGap;
    to->outerGap = from->outerGap;
    to->barWidth = from->barWidth;
    to->overbarGap = from->overbarGap;
    return 1;
}
