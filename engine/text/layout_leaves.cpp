// The leaves of layout trees (text runs, glyphs, empty slots), the placeholders of
// template text, the alternatives node and the overmarks drawn over text.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/services/text_port.h"
#include "engine/text/layout.h"
#include "engine/text/layout_kinds.h"
#include "engine/text/string_groups.h"

// ---- Text runs ----

int32_t InitTextRun(LayoutNode* node) {
    // A fresh run holds no block at all: every reader below checks run->text before use, and the
    // first append allocates rather than reallocates.
    auto* run = static_cast<TextRunNode*>(node);
    run->text = nullptr;
    run->length = 0;
    run->capacity = 0;
    return 1;
}

void DestroyTextRun(LayoutNode* node) {
    auto* run = static_cast<TextRunNode*>(node);
    FreeMemory(run->text);
    // Cleared so that a later SetTextRunBytes frees no block twice.
    run->text = nullptr;
}

// Replaces the whole text with a new block, and a negative n or null bytes give an empty text. On
// failure it answers 0 and the old text stays, because the old block is freed only after the copy;
// that order also lets bytes point into the run's own text.
int32_t SetTextRunBytes(LayoutNode* node, const char* bytes, int32_t n) {
    auto* run = static_cast<TextRunNode*>(node);
    if (n < 0 || !bytes) n = 0;
    // A new text gets 17 spare bytes so that typing appends without reallocating.
    auto* block = static_cast<char*>(AllocMemory(static_cast<size_t>(n) + 17, 0));
    if (!block) return 0;
    if (n > 0) std::memcpy(block, bytes, static_cast<size_t>(n));
    // The 17 spare bytes include this terminator, so 16 more fit in place: with n 3 the capacity
    // is 20, and AppendTextRunBytes needs length + 1 + added to stay within 20, which holds for up
    // to 16 added bytes.
    block[n] = 0;
    FreeMemory(run->text);
    run->text = block;
    run->length = n;
    run->capacity = n + 17;
    MarkLayoutDirty(node);
    return 1;
}

// A null string sets an empty text, as SetTextRunBytes does for n 0.
int32_t SetTextRunString(LayoutNode* node, const char* string) {
    return SetTextRunBytes(node, string, string ? static_cast<int32_t>(std::strlen(string)) : 0);
}

// Grows to the needed size plus 16 only when the text and its terminator no longer fit: length 20,
// capacity 37 and 20 added bytes need 41, so the capacity becomes 57. On failure it answers 0 with
// the length unchanged.
int32_t AppendTextRunBytes(LayoutNode* node, const char* bytes, int32_t n) {
    auto* run = static_cast<TextRunNode*>(node);
    if (n < 0 || !bytes) n = 0;
    if (run->capacity < run->length + 1 + n) {
        const int32_t capacity = run->length + 1 + n + 16;
        // A run that never got text has capacity 0 and no block, so even an empty append
        // allocates: 0 + 1 + 0 + 16 gives a 17-byte block that holds just the terminator.
        if (!run->text) {
            auto* block = static_cast<char*>(AllocMemory(static_cast<size_t>(capacity), 0));
            if (!block) return 0;
            run->text = block;
        } else if (!ReallocMemoryOf(&run->text, static_cast<size_t>(capacity), true)) {
            return 0;
        }
        run->capacity = capacity;
    }
    if (n > 0) std::memcpy(run->text + run->length, bytes, static_cast<size_t>(n));
    run->length += n;
    run->text[run->length] = 0;
    MarkLayoutDirty(node);
    return 1;
}

// Answers null for an empty run even when a block exists, as SetTextRunBytes leaves one for n 0;
// *length is set in every case.
const char* GetTextRun(const LayoutNode* node, int32_t* length) {
    const auto* run = static_cast<const TextRunNode*>(node);
    *length = run->length;
    return run->length ? run->text : nullptr;
}

// Width of n bytes starting at first. An n of 0 or less answers 0 without asking the port, and the
// height the port gives is dropped.
int32_t MeasureTextSpan(LayoutDrawState* state, const char* text, int32_t first, int32_t n) {
    if (n <= 0) return 0;
    int32_t width = 0, height = 0;
    PortTextWidth(state, text + first, n, &width, &height);
    return width;
}

// A run without text still gets the font's ascent and descent, so an empty run or empty slot keeps
// a line's height while its width and caret count stay 0. Each byte is one caret stop.
int32_t MeasureTextRun(LayoutNode* node, LayoutDrawState* state) {
    const auto* run = static_cast<const TextRunNode*>(node);
    int32_t a = 0, d = 0, leading = 0;
    PortFontMetrics(state, &a, &d, &leading);
    LayoutNode m{};
    if (run->text) {
        m.width = MeasureTextSpan(state, run->text, 0, run->length);
        m.caretCount = run->length;
        // Slanted text overhangs by an eighth of the ascent plus one: an ascent of 12 gives 2.
        m.overhang = state->style.field[kStyleSlant] >= 2 ? a / 8 + 1 : 0;
    }
    // caretAscent keeps the font ascent while only ascent grows by the overmark below, so the
    // caret's height stays that of the text itself.
    m.caretAscent = a;
    m.ascent = a;
    m.descent = d;
    // The mark needs text under it and is left out when OverMarkDrawnAbove says a style node above
    // draws it, the same test DrawTextRun makes.
    if (state->style.field[kStyleOvermark] >= 2 && run->text && run->length > 0 && !OverMarkDrawnAbove(node))
        m.ascent += OverMarkHeight(m.width, &state->style);
    return StoreLayoutMetrics(node, m);
}

void DrawTextRun(LayoutNode* node, LayoutDrawState* state) {
    const auto* run = static_cast<const TextRunNode*>(node);
    // Empty runs draw neither text nor mark, in line with MeasureTextRun adding no mark height for
    // them.
    if (!run->text || run->length == 0) return;
    // Gets caretAscent, the text's own ascent, not the ascent raised for the overmark.
    PortDrawTextRun(state, run->text, run->length, node->caretAscent, node->descent);
    if (state->style.field[kStyleOvermark] >= 2 && !OverMarkDrawnAbove(node)) DrawOverMark(node, state);
}

// Sets *side to 0 before the early exit, so an empty run answers offset 0 with side 0. Otherwise
// the port counts the bytes that fit left of point.x in the current style, and that count is
// clamped to 0..length.
int32_t TextRunCaretFromPoint(LayoutNode** holder, LayoutDrawState* state, ScreenPoint point,
                              int32_t* side) {
    const auto* run = static_cast<const TextRunNode*>(*holder);
    *side = 0;
    if (!run->text || run->length == 0) return 0;
    PortApplyTextStyle(state);
    int32_t count = 0;
    PortFitTextToWidth(run->text, run->length, state, point.x, &count, side);
    return std::clamp(count, 0, run->length);
}

// Reads two forms: a quoted text in ' or " up to the next same quote, which therefore cannot
// contain that quote; or a hex count, an 'x' and that many raw bytes, which can hold anything. A
// count of hex a takes the next 10 bytes.
ResultCode ParseTextRun(int32_t kind, LayoutNode** out, LayoutTextCursor* cursor,
                        LayoutNode* parent, LayoutParseContext*) {
    *out = nullptr;
    const char* text;
    int32_t n;
    const int32_t quote = PeekLayoutChar(cursor);
    if (quote == '\'' || quote == '"') {
        text = cursor->next + 1;
        // The search stops at the end of the text, and an unclosed quote is a syntax error.
        const void* close = std::memchr(text, quote, static_cast<size_t>(cursor->end - text));
        if (!close) return kLayoutParseSyntax;
        n = static_cast<int32_t>(static_cast<const char*>(close) - text);
        cursor->next = text + n + 1;
    } else {
        if (!ReadHexNumber(cursor, &n) || TakeLayoutChar(cursor) != 'x') return kLayoutParseSyntax;
        // A count that runs past the end of the text is refused before any byte is read.
        if (n > cursor->end - cursor->next) return kLayoutParseSyntax;
        text = cursor->next;
        cursor->next += n;
    }
    LayoutNode* node = CreateLayoutNode(kind, parent, 0);
    if (!node) return kLayoutParseNoMemory;
    // On failure the new node is freed again, so *out stays null.
    if (!SetTextRunBytes(node, text, n)) {
        FreeLayoutNode(node);
        return kLayoutParseNoMemory;
    }
    *out = node;
    return kLayoutParseOK;
}

int32_t WriteTextRunArgs(LayoutNode* node, char** cursor, LayoutWriteContext*) {
    // Always the counted form, so quotes and angle brackets in the text survive.
    const auto* run = static_cast<const TextRunNode*>(node);
    // Writes the length in hex, an 'x' and the raw bytes: the counted form that the second branch
    // of ParseTextRun reads back.
    int32_t n = WriteHexNumber(cursor, run->length);
    n += PutLayoutChar(cursor, 'x');
    if (run->text) n += PutLayoutText(cursor, run->text, run->length);
    return n;
}

int32_t TextRunPlainText(LayoutNode* node, char** cursor, LayoutWriteContext*) {
    const auto* run = static_cast<const TextRunNode*>(node);
    // Only the bytes, with no count or quotes.
    return run->text ? PutLayoutText(cursor, run->text, run->length) : 0;
}

int32_t CopyTextRun(LayoutNode* copy, const LayoutNode* source) {
    const auto* from = static_cast<const TextRunNode*>(source);
    // An empty source leaves the copy without a block and still answers 1.
    if (from->text && from->length) return SetTextRunBytes(copy, from->text, from->length);
    return 1;
}

// Answers 1 when any byte is a space or one of + - / * < > !, so "a+b" answers 1 and "ab" answers
// 0.
int32_t TextRunNeedsGrouping(LayoutNode* node) {
    static const char kOperatorChars[] = " +-/*<>!";
    const auto* run = static_cast<const TextRunNode*>(node);
    for (int32_t i = 0; run->text && i < run->length; ++i)
        if (run->text[i] != 0 && std::strchr(kOperatorChars, run->text[i])) return 1;
    return 0;
}

// A null text gives an empty run; on failure the node is freed and null is answered.
LayoutNode* CreateTextRunWith(const char* text, LayoutNode* parent) {
    LayoutNode* run = CreateLayoutNode(kLayoutTextRun, parent, 0);
    if (!run) return nullptr;
    if (!SetTextRunString(run, text)) {
        FreeLayoutNode(run);
        return nullptr;
    }
    return run;
}

LayoutNode* CreateQuestionMarkRun(LayoutNode* parent) { return CreateTextRunWith("?", parent); }

// Writes node with the first occurrence of search replaced by the replacement tree. A run equal to
// search writes the replacement alone; otherwise a temporary row of the text before, the
// replacement and the text after is written, so "a+b" with search "+" writes a row of "a", the
// replacement and "b". With no match, no replacement or a failed build, the node is written
// unchanged.
int32_t WriteRunReplacing(LayoutNode* node, const char* search, LayoutNode* replacement,
                          char** cursor, LayoutWriteContext* context) {
    const auto* run = static_cast<const TextRunNode*>(node);
    const int32_t searchLength = search ? static_cast<int32_t>(std::strlen(search)) : 0;
    int32_t at = -1;
    if (run->text && searchLength > 0) {
        // Bytes are compared directly, and the loop stops at the first match.
        for (int32_t i = 0; i + searchLength <= run->length; ++i) {
            if (std::memcmp(run->text + i, search, static_cast<size_t>(searchLength)) == 0) {
                at = i;
                break;
            }
        }
    }
    // SerializeLayout gets a null buffer when there is no cursor, so it only counts; the cursor
    // moves only when bytes were written.
    auto emit = [&](LayoutNode* tree, LayoutWriteContext* ctx) {
        const int32_t k = SerializeLayout(tree, cursor ? *cursor : nullptr, ctx);
        if (cursor) *cursor += k;
        return k;
    };
    if (at >= 0 && replacement) {
        if (at == 0 && searchLength == run->length) return emit(replacement, context);
        LayoutNode* row = CreateLayoutNode(kLayoutRow, nullptr, 0);
        bool ok = row != nullptr;
        // An empty text before or after the match gets no run at all.
        if (ok && at > 0) {
            LayoutNode* before = CreateLayoutNode(kLayoutTextRun, row, 0);
            ok = before && SetTextRunBytes(before, run->text, at);
        }
        // AppendLayoutChild links the replacement into the row, so its place in the caller's tree
        // is kept here to be restored afterwards.
        LayoutNode* savedParent = replacement->parent;
        LayoutNode* savedNext = replacement->nextSibling;
        if (ok) AppendLayoutChild(row, replacement);
        const int32_t afterStart = at + searchLength;
        if (ok && afterStart < run->length) {
            LayoutNode* after = CreateLayoutNode(kLayoutTextRun, row, 0);
            ok = after && SetTextRunBytes(after, run->text + afterStart, run->length - afterStart);
        }
        int32_t n = 0;
        if (ok) n = emit(row, context);
        if (row) {
            // Take the replacement out again before the temporary row goes.
            LayoutNode** link = &row->firstChild;
            while (*link && *link != replacement) link = &(*link)->nextSibling;
            if (*link) *link = replacement->nextSibling;
            replacement->parent = savedParent;
            replacement->nextSibling = savedNext;
            FreeLayoutNode(row);
        }
        if (ok) return n;
    }
    // Falls back to writing the node itself through a copy of context with writeNode cleared,
    // which leaves the caller's context untouched; a null context starts from a zeroed one.
    LayoutWriteContext plain = context ? *context : LayoutWriteContext{};
    plain.writeNode = nullptr;
    return emit(node, &plain);
}

// ---- Glyphs ----

void SetGlyphCode(LayoutNode* node, int32_t code) {
    static_cast<GlyphNode*>(node)->code = code;
    MarkLayoutDirty(node);
}

// A glyph is one caret stop whatever its code, with its width from the port for that code and
// ascent. Unlike a text run it has no empty case, so the slant overhang and the overmark always
// apply.
int32_t MeasureGlyph(LayoutNode* node, LayoutDrawState* state) {
    const auto* g = static_cast<const GlyphNode*>(node);
    int32_t a = 0, d = 0, leading = 0;
    PortFontMetrics(state, &a, &d, &leading);
    LayoutNode m{};
    m.width = PortGlyphWidth(state, g->code, a);
    m.overhang = state->style.field[kStyleSlant] >= 2 ? a / 8 + 1 : 0;
    m.caretAscent = m.ascent = a;
    if (state->style.field[kStyleOvermark] >= 2 && !OverMarkDrawnAbove(node))
        m.ascent += OverMarkHeight(m.width, &state->style);
    m.descent = d;
    m.caretCount = 1;
    return StoreLayoutMetrics(node, m);
}

void DrawGlyph(LayoutNode* node, LayoutDrawState* state) {
    PortDrawGlyph(state, static_cast<const GlyphNode*>(node)->code, node->caretAscent);
    if (state->style.field[kStyleOvermark] >= 2 && !OverMarkDrawnAbove(node)) DrawOverMark(node, state);
}

ResultCode ParseGlyph(int32_t kind, LayoutNode** out, LayoutTextCursor* cursor,
                      LayoutNode* parent, LayoutParseContext*) {
    *out = nullptr;
    int32_t code = 0;
    // The code is not range-checked: any hex number read becomes the glyph's code.
    if (!ReadHexNumber(cursor, &code)) return kLayoutParseSyntax;
    LayoutNode* node = CreateLayoutNode(kind, parent, 0);
    if (!node) return kLayoutParseNoMemory;
    SetGlyphCode(node, code);
    *out = node;
    return kLayoutParseOK;
}

int32_t WriteGlyphArgs(LayoutNode* node, char** cursor, LayoutWriteContext*) {
    return WriteHexNumber(cursor, static_cast<const GlyphNode*>(node)->code);
}

// The plain text of a glyph is its name from the symbol-name group, not its code.
int32_t GlyphPlainText(LayoutNode* node, char** cursor, LayoutWriteContext*) {
    return SymbolGlyphName(static_cast<const GlyphNode*>(node)->code, cursor);
}

int32_t CopyGlyph(LayoutNode* copy, const LayoutNode* source) {
    static_cast<GlyphNode*>(copy)->code = static_cast<const GlyphNode*>(source)->code;
    return 1;
}

int32_t GlyphNeedsGrouping(LayoutNode* node) {
    const int32_t code = static_cast<const GlyphNode*>(node)->code;
    // Only the three codes listed answer 0; every other glyph needs grouping.
    return code == 0x3F || code == 0xB0 || code == 0xD0 ? 0 : 1;
}

// The group holds pairs of a decimal code and its name up to an empty item; the item
// after that is the name of every other code. The code must equal the pair's whole code
// text: matching only its first characters would name 1120 "pi".
int32_t SymbolGlyphName(int32_t code, char** cursor) {
    char decimal[16];
    // The code as decimal text, so 112 becomes "112".
    std::snprintf(decimal, sizeof decimal, "%i", static_cast<int>(code));
    const int32_t count = StringGroupItemCount(kGroupSymbolNames);
    // The index steps over pairs and stops at a match or at the empty item. With items c0, n0, c1,
    // n1, empty, fallback, a code equal to c1 stops at 2 and writes item 3; any other code stops
    // at 4 and writes the fallback, item 5.
    int32_t i = 0;
    while (i < count && GroupText(kGroupSymbolNames, i)[0] != 0 &&
           std::strcmp(GroupText(kGroupSymbolNames, i), decimal) != 0)
        i += 2;
    const char* name = GroupText(kGroupSymbolNames, i + 1);
    return PutLayoutText(cursor, name, static_cast<int32_t>(std::strlen(name)));
}

// An atom has two caret stops, and a point past half its width lands after it: width 10 gives side
// and offset 1 for x 6 and 0 for x 5.
int32_t AtomCaretFromPoint(LayoutNode** holder, LayoutDrawState*, ScreenPoint point,
                           int32_t* side) {
    *side = point.x > (*holder)->width / 2 ? 1 : 0;
    return *side;
}

// ---- Empty slots, placeholders and obsolete text ----

ResultCode ParseEmptySlot(int32_t, LayoutNode** out, LayoutTextCursor*, LayoutNode* parent,
                          LayoutParseContext*) {
    *out = CreateLayoutNode(kLayoutEmptySlot, parent, 0);
    // Reads no argument text: an empty slot is just its kind.
    return *out ? kLayoutParseOK : kLayoutParseNoMemory;
}

// Reads the content in one of four forms: quoted or in square brackets up to the closing mark;
// nothing when '>' follows at once, leaving the '>' for the caller; one character followed by '>';
// or a hex count, an 'x' and that many bytes.
ResultCode ParsePlaceholder(int32_t, LayoutNode** out, LayoutTextCursor* cursor,
                            LayoutNode* parent, LayoutParseContext* context) {
    *out = nullptr;
    const char* content = cursor->next;
    int32_t length = 0;
    const int32_t c = PeekLayoutChar(cursor);
    if (c == '\'' || c == '"' || c == '[') {
        const char close = c == '[' ? ']' : static_cast<char>(c);
        content = cursor->next + 1;
        const void* end = std::memchr(content, close, static_cast<size_t>(cursor->end - content));
        if (!end) return kLayoutParseSyntax;
        length = static_cast<int32_t>(static_cast<const char*>(end) - content);
        cursor->next = content + length + 1;
    } else if (c == '>') {
        length = 0;
    } else if (c >= 0 && cursor->next + 1 < cursor->end && cursor->next[1] == '>') {
        length = 1;
        ++cursor->next;
    } else {
        if (!ReadHexNumber(cursor, &length) || TakeLayoutChar(cursor) != 'x')
            return kLayoutParseSyntax;
        if (length > cursor->end - cursor->next) return kLayoutParseSyntax;
        content = cursor->next;
        cursor->next += length;
    }
    // With a placeholder callback, the callback builds the node. As in the other parsers here, a
    // result at or above kLayoutParseNoMemory counts as failure, and *out is then cleared.
    if (context && context->placeholder) {
        const ResultCode r = context->placeholder(out, content, length, parent, context);
        if (r >= kLayoutParseNoMemory) *out = nullptr;
        return r;
    }
    *out = CreateLayoutNode(kLayoutEmptySlot, parent, 0);
    // Without a callback the content is not used: the placeholder becomes an empty slot, and
    // kLayoutParseWarning tells the caller so.
    return *out ? kLayoutParseWarning : kLayoutParseNoMemory;
}

// Skips the obsolete element's data: one character, a hex count, one more character only when the
// count is nonzero, then that many bytes. Nested elements are then parsed with no parent and freed
// at once, and an empty slot is answered instead, with the worst nested result.
ResultCode ParseObsolete(int32_t, LayoutNode** out, LayoutTextCursor* cursor,
                         LayoutNode* parent, LayoutParseContext* context) {
    *out = nullptr;
    if (TakeLayoutChar(cursor) < 0) return kLayoutParseSyntax;
    int32_t n = 0;
    if (!ReadHexNumber(cursor, &n)) return kLayoutParseSyntax;
    if (n != 0 && TakeLayoutChar(cursor) < 0) return kLayoutParseSyntax;
    // A count past the end of the text is a syntax error, not a read beyond it.
    if (n > cursor->end - cursor->next) return kLayoutParseSyntax;
    cursor->next += n;
    ResultCode worst = kLayoutParseOK;
    while (PeekLayoutChar(cursor) == '<') {
        LayoutNode* thrownAway = nullptr;
        const ResultCode r = ParseLayoutElement(&thrownAway, cursor, nullptr, context);
        if (r >= kLayoutParseNoMemory) return r;
        FreeLayoutNode(thrownAway);
        worst = KeepWorstError(worst, r);
    }
    *out = CreateLayoutNode(kLayoutEmptySlot, parent, 0);
    return *out ? worst : kLayoutParseNoMemory;
}

// ---- Alternatives ----

int32_t InitAlternatives(LayoutNode* node) {
    // Starts with room for 5 zeroed entries and none shown: shown counts from 1, so 0 makes
    // ShownAlternative answer null.
    auto* alt = static_cast<AlternativesNode*>(node);
    alt->entries = static_cast<AlternativeEntry*>(AllocMemory(5 * sizeof(AlternativeEntry), kAllocZero));
    if (!alt->entries) return 0;
    alt->capacity = 5;
    alt->count = 0;
    alt->shown = 0;
    return 1;
}

void DestroyAlternatives(LayoutNode* node) {
    auto* alt = static_cast<AlternativesNode*>(node);
    // Each alternative's tree belongs to this node and is freed here.
    for (int32_t i = alt->count - 1; i >= 0; --i) FreeLayoutNode(alt->entries[i].tree);
    FreeMemory(alt->entries);
    alt->entries = nullptr;
    alt->count = 0;
}

// Answers the new count, or 0 when growing fails, in which case the tree is not taken and the
// caller frees it. The capacity grows 5, 10, 15, 22, 33, adding the larger of 5 and half the
// capacity each time.
int32_t AddAlternative(LayoutNode* node, LayoutNode* tree) {
    auto* alt = static_cast<AlternativesNode*>(node);
    if (alt->count >= alt->capacity) {
        // At least 5 more, and half as many again for long lists, so that a text with
        // very many alternatives is not read in quadratic time.
        const int32_t capacity = alt->capacity + std::max(5, alt->capacity / 2);
        if (!ReallocMemoryOf(&alt->entries, static_cast<size_t>(capacity) * sizeof(AlternativeEntry),
                             true))
            return 0;
        alt->capacity = capacity;
    }
    alt->entries[alt->count].tree = tree;
    // A new entry is stale, so the first draw that shows it measures it.
    alt->entries[alt->count].stale = 1;
    return ++alt->count;
}

int32_t AlternativeCount(const LayoutNode* node) {
    return static_cast<const AlternativesNode*>(node)->count;
}

LayoutNode* ShownAlternative(const LayoutNode* node, int32_t* index) {
    const auto* alt = static_cast<const AlternativesNode*>(node);
    if (index) *index = alt->shown;
    // *index gets shown even when it names no entry; an index of 0 or beyond the count answers
    // null.
    if (alt->shown < 1 || alt->shown > alt->count) return nullptr;
    return alt->entries[alt->shown - 1].tree;
}

void SelectAlternative(LayoutNode* node, int32_t index) {
    auto* alt = static_cast<AlternativesNode*>(node);
    // Index 0 is accepted and shows nothing; choosing the entry already shown skips the dirty
    // mark.
    if (index < 0 || index > alt->count || index == alt->shown) return;
    alt->shown = index;
    MarkLayoutDirty(node);
}

void RemoveAlternative(LayoutNode* node, int32_t index) {
    auto* alt = static_cast<AlternativesNode*>(node);
    if (index < 1 || index > alt->count) return;
    FreeLayoutNode(alt->entries[index - 1].tree);
    // Later entries move down one place, and shown drops to 0 whichever entry was shown, so
    // nothing is shown until SelectAlternative runs.
    for (int32_t i = index; i < alt->count; ++i) alt->entries[i - 1] = alt->entries[i];
    --alt->count;
    alt->shown = 0;
    MarkLayoutDirty(node);
}

void RefreshAlternative(LayoutNode* node, int32_t index) {
    auto* alt = static_cast<AlternativesNode*>(node);
    // Acts only for the shown entry, and only when its tree is dirty, passing the dirty mark up to
    // this node.
    if (index < 1 || index > alt->count || index != alt->shown) return;
    if (alt->entries[index - 1].tree && alt->entries[index - 1].tree->dirty != 0)
        MarkLayoutDirty(node);
}

int32_t MeasureAlternatives(LayoutNode* node, LayoutDrawState* state) {
    auto* alt = static_cast<AlternativesNode*>(node);
    // All entries become stale first, since only the shown tree is measured with this state; a
    // hidden one shown later gets measured at draw time.
    for (int32_t i = 0; i < alt->count; ++i) alt->entries[i].stale = 1;
    LayoutNode m{};
    if (LayoutNode* tree = ShownAlternative(node, nullptr)) {
        // The whole shown tree is marked dirty so that MeasureLayout redoes every part of it, and
        // it is then placed at 0,0 inside this node.
        MarkLayoutSubtreeDirty(tree);
        MeasureLayout(tree, state);
        alt->entries[alt->shown - 1].stale = 0;
        tree->x = 0;
        tree->y = 0;
        m.width = tree->width;
        m.overhang = tree->overhang;
        m.caretAscent = tree->caretAscent;
        m.ascent = tree->ascent;
        m.descent = tree->descent;
        // The node takes the shown tree's metrics but a single caret stop, so it is edited as one
        // atom through AtomCaretFromPoint; with nothing shown all metrics stay 0.
        m.caretCount = 1;
    }
    return StoreLayoutMetrics(node, m);
}

void DrawAlternatives(LayoutNode* node, LayoutDrawState* state) {
    auto* alt = static_cast<AlternativesNode*>(node);
    LayoutNode* tree = ShownAlternative(node, nullptr);
    if (!tree) return;
    // Remeasured here only when stale or dirty, so the tree drawn always has current metrics.
    if (alt->entries[alt->shown - 1].stale || tree->dirty != 0) {
        MeasureLayout(tree, state);
        alt->entries[alt->shown - 1].stale = 0;
    }
    DrawLayout(tree, state);
}

int32_t AlternativesEdgeAxis(LayoutNode* node, int32_t side, int32_t* shift,
                             int32_t* textAscent) {
    LayoutNode* tree = ShownAlternative(node, nullptr);
    // With nothing shown, or a shown kind without an edge slot, it answers 1 with textAscent 0;
    // otherwise the shown tree's own kind decides.
    const EdgeAxisFn edge = tree ? LayoutKindTable[tree->kind].edgeAxis : nullptr;
    if (!edge) {
        *textAscent = 0;
        return 1;
    }
    return edge(tree, side, shift, textAscent);
}

// Reads the shown index in hex, an optional 'x' and hex value, then alternatives until '>'. Every
// element must yield a tree, a shown index beyond the count read is a syntax error, and on a
// result at or above kLayoutParseNoMemory the node is freed and null answered.
ResultCode ParseAlternatives(int32_t kind, LayoutNode** out, LayoutTextCursor* cursor,
                             LayoutNode* parent, LayoutParseContext* context) {
    *out = nullptr;
    LayoutNode* node = CreateLayoutNode(kind, parent, 0);
    if (!node) return kLayoutParseNoMemory;
    int32_t shown = 0, value = 0;
    ResultCode result = kLayoutParseOK;
    if (!ReadHexNumber(cursor, &shown)) result = kLayoutParseSyntax;
    if (result == kLayoutParseOK && PeekLayoutChar(cursor) == 'x') {
        ++cursor->next;
        if (!ReadHexNumber(cursor, &value)) result = kLayoutParseSyntax;
    }
    node->value = value;
    // Results below kLayoutParseNoMemory keep the loop going, and KeepWorstError keeps the worst
    // of them for the answer.
    while (result < kLayoutParseNoMemory && PeekLayoutChar(cursor) != '>') {
        LayoutNode* tree = nullptr;
        const ResultCode r = ParseLayoutElement(&tree, cursor, nullptr, context);
        if (r >= kLayoutParseNoMemory) {
            result = r;
        } else if (!tree) {
            result = kLayoutParseSyntax;  // a placeholder callback that built nothing
        } else if (!AddAlternative(node, tree)) {
            FreeLayoutNode(tree);
            result = kLayoutParseNoMemory;
        } else {
            result = KeepWorstError(result, r);
        }
    }
    if (result < kLayoutParseNoMemory && shown > AlternativeCount(node)) result = kLayoutParseSyntax;
    if (result >= kLayoutParseNoMemory) {
        FreeLayoutNode(node);
        return result;
    }
    // shown is at most the count here, and 0 leaves nothing shown.
    SelectAlternative(node, shown);
    *out = node;
    return result;
}

// Mirrors ParseAlternatives: the shown index, then 'x' and the value only when the value is
// positive, then each tree in order, counted the same way with or without a cursor.
int32_t WriteAlternativesArgs(LayoutNode* node, char** cursor, LayoutWriteContext* context) {
    const auto* alt = static_cast<const AlternativesNode*>(node);
    int32_t n = WriteHexNumber(cursor, alt->shown);
    if (node->value > 0) {
        n += PutLayoutChar(cursor, 'x');
        n += WriteHexNumber(cursor, node->value);
    }
    for (int32_t i = 0; i < alt->count; ++i) {
        const int32_t k = SerializeLayout(alt->entries[i].tree, cursor ? *cursor : nullptr, context);
        if (cursor) *cursor += k;
        n += k;
    }
    return n;
}

int32_t AlternativesPlainText(LayoutNode* node, char** cursor, LayoutWriteContext* context) {
    LayoutNode* tree = ShownAlternative(node, nullptr);
    if (!tree) return 0;
    // Plain text comes from the shown tree's kind alone; nothing shown or a kind with no writer
    // gives no text.
    const WriteFn write = LayoutKindTable[tree->kind].writePlainText;
    return write ? write(tree, cursor, context) : 0;
}

int32_t CopyAlternatives(LayoutNode* copy, const LayoutNode* source) {
    // Each alternative is a tree of its own: copied whole, in order, with the one shown.
    const auto* from = static_cast<const AlternativesNode*>(source);
    for (int32_t i = 0; i < from->count; ++i) {
        LayoutNode* tree = CloneLayoutTree(from->entries[i].tree);
        // A null clone is a failure only when there was a source tree. On any failure 0 is
        // answered, with the entries copied so far left in copy.
        if (from->entries[i].tree && !tree) return 0;
        if (!AddAlternative(copy, tree)) {
            FreeLayoutNode(tree);
            return 0;
        }
    }
    // shown is copied directly, without SelectAlternative's checks or dirty mark.
    static_cast<AlternativesNode*>(copy)->shown = from->shown;
    return 1;
}

int32_t AlternativesNeedsGrouping(LayoutNode* node) {
    return NodeNeedsGrouping(ShownAlternative(node, nullptr));
}

// ---- Overmarks ----

int32_t OverMarkHeight(int32_t baseWidth, const TextStyle* style) {
    // Marks below 2 take no room. For a size of 26 from ScriptLevelFontSize, mark 2 gives 26/13 +
    // 2 = 4, mark 5 over a base 40 wide gives 2 + 1 + 8 = 11, and any other mark from 3 up gives
    // 5·2 + 7 = 17.
    const int32_t mark = style->field[kStyleOvermark];
    if (mark < 2) return 0;
    const int32_t size = ScriptLevelFontSize(style);
    if (mark == 2) return size / 13 + 2;
    // The factor is (√2 − 1)/2, about 0.2071, of the base width.
    if (mark == 5) return size / 13 + 1 + static_cast<int32_t>(baseWidth * 0.20710678118655);
    return 5 * (size / 13) + 7;  // arrows, and any value above 5
}

// Draws with a pen size/13 + 1 thick and sets it back to 1 at the end. Mark 5 is an arc in a
// square √2 times the base width, centred over the node; other marks are a line along the top,
// with an arrowhead at the right end for marks above 2 and at both ends for mark 4.
void DrawOverMark(LayoutNode* node, LayoutDrawState* state) {
    const int32_t mark = state->style.field[kStyleOvermark];
    if (mark < 2) return;
    const int32_t size = ScriptLevelFontSize(&state->style);
    const int32_t w = std::max(1, size / 13 + 1);
    PortSelectStylePen(state, 1, size / 13 + 1);
    int32_t x0 = state->x;
    // Slant value 2 shifts the mark right by a ninth of the ascent, for example 4 for an ascent of
    // 36.
    if (state->style.field[kStyleSlant] == 2) x0 += node->ascent / 9;
    const int32_t width = node->width;
    if (mark == 5) {
        // Width 40 gives a square side of 56 and left = x0 + 20 − 28, so the square reaches 8 past
        // the node on each side.
        const int32_t e = static_cast<int32_t>(width * 1.414213562731);
        const int32_t left = x0 + width / 2 - e / 2;
        const int32_t top = state->y - node->ascent;
        const int16_t square[4] = { static_cast<int16_t>(left), static_cast<int16_t>(top),
                                    static_cast<int16_t>(left + e), static_cast<int16_t>(top + e) };
        PortDrawTopArc(state, square);
    } else {
        const bool arrow = mark != 2;
        // Arrows lower the line so their heads fit below the top: with size 26, w is 3 and the
        // line drops a further 3·3 − 1 = 8, while the heads reach 2w = 6 above it.
        const int32_t y = state->y - node->ascent + 1 + (arrow ? 3 * w - w / 2 : 0);
        const int32_t x1 = x0 + width - 1;
        auto line = [&](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
            const ScreenPoint pts[2] = { { static_cast<int16_t>(ax), static_cast<int16_t>(ay) },
                                         { static_cast<int16_t>(bx), static_cast<int16_t>(by) } };
            PortDrawPolyline(state, pts, 2);
        };
        line(x0, y, x1, y);
        if (arrow) {
            line(x1 - 2 * w, y - 2 * w, x1, y);
            line(x1 - 2 * w, y + 2 * w, x1, y);
            if (mark == 4) {
                line(x0 + 2 * w, y - 2 * w, x0, y);
                line(x0 + 2 * w, y + 2 * w, x0, y);
            }
        }
    }
    PortSelectStylePen(state, 1, 1);
}
