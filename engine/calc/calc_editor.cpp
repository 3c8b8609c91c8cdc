// The calculator's editing model.
#include "engine/calc/calc_editor.h"
#include "engine/calc/expression_compiler.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/calc/measurements.h"
#include "engine/calc/expression_layout.h"
#include "engine/calc/value_objects.h"
#include "engine/core/memory.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/calculator.h"
#include "engine/core/services/clock.h"
#include "engine/core/services/command_groups.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/number_locale.h"
#include "engine/core/services/text_port.h"
#include "engine/core/sketch.h"
#include "engine/text/layout.h"
#include "engine/text/layout_builders.h"
#include "engine/text/layout_edit_session.h"
#include "engine/text/object_labels.h"
#include "engine/text/object_text.h"
#include "engine/text/string_groups.h"
#include "engine/text/value_text.h"

namespace {

// Cells grow in steps of this many. EnsureRoom rounds the needed capacity up by these steps: with
// capacity 20 and 20 cells, room for 2 more gives 40. CalcEditorBegin also starts with the
// record's count plus this many.
constexpr uint32_t kCellGrowth = 20;
// The typed-name prefix holds at most this many letters, plus a terminator. When a letter arrives
// at a full prefix, the prefix restarts from that letter.
constexpr uint32_t kPrefixRoom = 20;
// LayOutCells starts every line height here and only raises it. A frame-height cap applies only
// when it stays above this value, so the line height never falls below 12.
constexpr int32_t kMinLineHeight = 12;
// Cells start this far inside the frame's left and top edges, and wrap before reaching this far
// from the right edge.
constexpr int32_t kFrameInset = 2;
// The caret's visible phase toggles at most this often in CalcEditorIdle, and only while there is
// no selection.
constexpr uint32_t kBlinkMs = 500;
// In the calculation form, the watched parents' generation sum is rechecked at most this often.
constexpr uint32_t kCheckMs = 500;
// During a mouse press, the pointer is ignored for this long, so a short click places the caret
// without dragging a selection.
constexpr uint32_t kDragDelayMs = 250;
// BuildCalcDisplay lets CompileForDisplay append up to this many ")" before it gives up on a
// prefix of the cells.
constexpr uint32_t kMaxDisplayClosings = 10;
// Reported by CalcEditorStatus when no editor is active; also the starting status of a session.
constexpr int32_t kStatusEmpty = kCompileEmpty;
// High bit of PopupItem.code marking a menu action rather than a token. Alone it is the
// new-parameter item; in the forms menu it is combined with the form number.
constexpr uint16_t kMenuAction = 0x8000;

// Group 14 items.
constexpr int32_t kItemVariables = 30;   // "xytr"
// Text of the mark appended to the display when the status is unmatched-close, incomplete or
// syntax.
constexpr int32_t kItemIncomplete = 31;  // " ...?"
// Shown in place of the value when EvaluateExpression fails.
constexpr int32_t kItemUndefined = 32;
// The forms menu takes the name of form f from this item plus f.
constexpr int32_t kItemFormNames = 51;
// Text of the values menu item that asks for a new parameter.
constexpr int32_t kItemNewParameter = 56;
constexpr int32_t kSymbolPi = 112;
constexpr int32_t kSymbolTheta = 113;
constexpr int32_t kSymbolInfinity = 0xA5;
// IncompleteMark stores this value plus one in the style's red field.
constexpr int16_t kIncompleteRed = 199;

// Units are offsets from the distance and angle unit base tokens. These are the names that typing
// and the units menu can insert.
constexpr ExpressionToken kUnitCm = kTokenDistanceUnit + 1;
constexpr ExpressionToken kUnitInches = kTokenDistanceUnit + 2;
constexpr ExpressionToken kUnitRadians = kTokenAngleUnit + 0;
constexpr ExpressionToken kUnitDegrees = kTokenAngleUnit + 1;
// Sample operator used as the probe for the operator key group.
constexpr ExpressionToken kTokenPlus = kClassOperator | kOpAdd;
// Both subtraction and negation count as a sign that SelectNumberAtCaret may include before a
// number.
constexpr ExpressionToken kTokenMinusOp = kClassOperator | kOpSubtract;
constexpr ExpressionToken kTokenNegate = kClassOperator | kOpNegate;

// One command item added to a pop-up menu. key is the id AppendPopupItem returned and is what
// FindItem searches for. menu is the menu it was built for. layout is owned by gPopup until
// FreeCalcPopupMenu.
struct PopupItem {
    uint32_t key;
    int32_t menu;
    uint16_t code;  // token, or kMenuAction | form
    LayoutNode* layout;
};

// The state of the single editing session. A value-initialised state is inactive with no cells.
// caret and anchor are positions between cells, from 0 to count, and the selection is the
// half-open range between them.
struct CalcEditorState {
    bool active;
    int32_t form;
    char heading[kLabelBufferSize];
    bool hasHeading;
    // Owned. Allocated in CalcEditorBegin and resized by EnsureRoom; each cell caches its layout
    // and its placed x, y and line.
    CalcCell* cells;
    uint32_t count;
    uint32_t capacity;
    uint32_t caret;   // the moving end of the selection
    uint32_t anchor;  // the end that stays
    // Borrowed from the caller of CalcEditorBegin. CalcEditorEnd never frees it, and token indices
    // of parent classes index into it.
    ParentArray* parents;
    // Defaults to 200 by 40 until DrawCalcEditor is given a frame.
    ScreenRect frame;
    int32_t lineHeight;
    int32_t baseline;
    // Index of the topmost shown line. LayOutCells scrolls it so the caret's line stays visible.
    int32_t firstLine;
    int32_t visibleLines;
    ScreenPoint caretTop;
    bool caretVisible;
    uint32_t blinkDeadline;
    // Result of the last full compile in UpdateCalcKeyStates. errorPosition comes from the same
    // compile.
    int32_t status;
    uint32_t errorPosition;
    // Which key groups may be typed now, as decided by UpdateCalcKeyStates.
    bool keys[kKeyGroupCount];
    bool operands;
    // Set whenever a recomputation changes any key state; GetCalcKeyStates clears it.
    bool keysChanged;
    // Set by edits, form changes and changed parent values; BuildCalcDisplay clears it.
    bool displayChanged;
    // Sum of the displayParents' generations when the display was built. CalcEditorIdle compares
    // it with the current sum.
    uint32_t generationSum;
    uint32_t checkDeadline;
    // True after a caret move. The first edit that follows invalidates the undo command state, and
    // later edits do not.
    bool lastWasMove;
    char prefix[kPrefixRoom + 1];
    uint32_t prefixLength;
    int32_t goalX;  // -1 when the last command was not a vertical move
    // Called on each pass of the mouse-drag loop.
    CalcIdleFn idle;
    // A click without a drag arms double-click detection for kDoubleClickMs at clickPoint.
    bool clickArmed;
    uint32_t clickDeadline;
    ScreenPoint clickPoint;
    // The parents the last display was built with: their values are watched.
    ParentArray displayParents;
};

// Only one editor exists at a time; CalcEditorBegin ends any earlier session.
CalcEditorState gCalc{};
// Items of every pop-up built since the last FreeCalcPopupMenu, across all menus.
std::vector<PopupItem> gPopup;

// These helpers give no parents when the pointer is null. ParentAt also returns null for an index
// past the end.
uint32_t ParentCount() { return gCalc.parents ? gCalc.parents->count : 0; }
SketchObject* const* ParentItems() { return gCalc.parents ? gCalc.parents->items : nullptr; }
SketchObject* ParentAt(uint32_t i) { return i < ParentCount() ? ParentItems()[i] : nullptr; }

// Tokens that each count as one open parenthesis: "(" itself, a built-in function (shown with its
// "(") and a call of a parent function.
bool IsOpening(ExpressionToken t) {
    return t == kTokenOpen || TokenClass(t) == kClassFunction || TokenClass(t) == kClassFunctionCall;
}

// Openings minus ")" over all cells. Positive means ")" are missing: [sin, 2] gives 1, and [(, 2,
// ), )] gives -1.
int32_t Balance() {
    int32_t b = 0;
    for (uint32_t i = 0; i < gCalc.count; ++i) {
        if (IsOpening(gCalc.cells[i].token)) ++b;
        else if (gCalc.cells[i].token == kTokenClose) --b;
    }
    return b;
}

uint32_t SelectionStart() { return gCalc.caret < gCalc.anchor ? gCalc.caret : gCalc.anchor; }
uint32_t SelectionEnd() { return gCalc.caret < gCalc.anchor ? gCalc.anchor : gCalc.caret; }
bool HasSelection() { return gCalc.caret != gCalc.anchor; }

// Clearing the pointer makes LayOutCells rebuild the layout on the next pass.
void FreeCellLayout(CalcCell* cell) {
    if (cell->layout) FreeLayoutNode(cell->layout);
    cell->layout = nullptr;
}

// Grows the cell array in kCellGrowth steps. On failure it returns false with capacity unchanged;
// callers then leave the cells untouched.
bool EnsureRoom(uint32_t extra) {
    if (gCalc.count + extra <= gCalc.capacity) return true;
    uint32_t capacity = gCalc.capacity + kCellGrowth;
    while (capacity < gCalc.count + extra) capacity += kCellGrowth;
    if (!ReallocMemoryOf(&gCalc.cells, capacity * sizeof(CalcCell), false)) return false;
    gCalc.capacity = capacity;
    return true;
}

// Frees the removed cells' layouts, then shifts the tail down. first + n must not exceed count,
// and the caller fixes caret and anchor.
void RemoveCells(uint32_t first, uint32_t n) {
    for (uint32_t i = first; i < first + n; ++i) FreeCellLayout(&gCalc.cells[i]);
    std::memmove(gCalc.cells + first, gCalc.cells + first + n, (gCalc.count - first - n) * sizeof(CalcCell));
    gCalc.count -= n;
}

// Room must have been made.
void InsertCell(uint32_t at, ExpressionToken t) {
    std::memmove(gCalc.cells + at + 1, gCalc.cells + at, (gCalc.count - at) * sizeof(CalcCell));
    // A new cell has no layout and no place yet; LayOutCells builds and places it.
    gCalc.cells[at] = CalcCell{nullptr, t, 0, 0, 0};
    ++gCalc.count;
}

// Compiles the first `n` cells followed by `extra` (when not 0) without output.
int32_t CheckTokens(uint32_t n, const ExpressionToken* extra, uint32_t extraCount, uint32_t* errorPosition,
                    bool* noMemory) {
    // Tokens go to a temporary array because the extra tokens must follow only the first n cells.
    // Probes at the caret therefore ignore the cells after it.
    const uint32_t total = n + extraCount;
    *noMemory = false;
    // Nothing to compile: reports empty without allocating.
    if (total == 0) return kCompileEmpty;
    auto* tokens = static_cast<ExpressionToken*>(AllocMemory(total * sizeof(ExpressionToken), 0));
    if (!tokens) {
        *noMemory = true;
        return kCompileNoMemory;
    }
    for (uint32_t i = 0; i < n; ++i) tokens[i] = gCalc.cells[i].token;
    for (uint32_t i = 0; i < extraCount; ++i) tokens[n + i] = extra[i];
    InfixExpression infix{gCalc.form, total, tokens};
    // Compiled without parents and without output, only for the status and the error position.
    const int32_t rc = CompileExpression(&infix, nullptr, 0, nullptr, nullptr, nullptr, errorPosition);
    FreeMemory(tokens);
    return rc;
}

// Whether the probe token fits at the caret: the cells before the caret plus the probe compile, or
// only lack ")" or more input. Any other status turns off the key group it stands for.
bool ProbeAccepts(ExpressionToken probe, bool* noMemory) {
    const int32_t rc = CheckTokens(gCalc.caret, &probe, 1, nullptr, noMemory);
    return rc == kCompileOK || rc == kCompileUnclosed || rc == kCompileIncomplete;
}

// Any edit forces a rebuild of the display and drops the goal x of vertical moves.
void NoteEdit() {
    if (gCalc.lastWasMove) CmdStateInvalidate(kCommandGroupUndo);
    gCalc.lastWasMove = false;
    gCalc.displayChanged = true;
    gCalc.goalX = -1;
}

// A move also ends the typed-name prefix, so letters typed after it start a new name.
void NoteMove() {
    gCalc.lastWasMove = true;
    gCalc.prefixLength = 0;
}

// Inserts one token at the caret, replacing the selection; false when memory runs out
// (nothing changed).
bool InsertCalcToken(ExpressionToken t) {
    // Any insertion ends the typed-name prefix.
    gCalc.prefixLength = 0;
    gCalc.displayChanged = true;
    const bool opening = IsOpening(t);
    // Room for the token and the ")" that may follow it; a replaced selection frees
    // cells, but a single replaced cell and two inserted ones still need one more.
    if (!EnsureRoom(opening ? 2 : 1)) return false;
    // Typing ")" just before an existing ")" when no ")" is missing (Balance at most 0) steps over
    // it. For example, with cells [sin, 2, )] and the caret before ")", the caret moves past it
    // and nothing is added.
    if (t == kTokenClose && !HasSelection() && gCalc.caret < gCalc.count &&
        gCalc.cells[gCalc.caret].token == kTokenClose && Balance() <= 0) {
        gCalc.anchor = ++gCalc.caret;
    } else {
        // A selection is replaced: its cells go first and the token takes their place.
        if (HasSelection()) {
            const uint32_t first = SelectionStart();
            RemoveCells(first, SelectionEnd() - first);
            gCalc.caret = first;
        }
        InsertCell(gCalc.caret, t);
        gCalc.anchor = ++gCalc.caret;
        // After an opening, a ")" follows when the caret is at the end, or when only ")" follow
        // and openings outnumber closings. Typing "sin" at the end of [2, +] gives [2, +, sin, )]
        // with the caret before ")". "(" typed before [2] adds no ")".
        if (opening) {
            bool onlyClosings = true;
            for (uint32_t i = gCalc.caret; i < gCalc.count && onlyClosings; ++i)
                onlyClosings = gCalc.cells[i].token == kTokenClose;
            if (gCalc.caret == gCalc.count || (Balance() > 0 && onlyClosings)) InsertCell(gCalc.caret, kTokenClose);
        }
    }
    NoteEdit();
    UpdateCalcKeyStates(true);
    return true;
}

// Removes the selection if there is one, otherwise one cell before the caret (before) or after it.
// At the start or end it does nothing. Key states are left to the caller.
void DeleteAtCaret(bool before) {
    if (HasSelection()) {
        const uint32_t first = SelectionStart();
        RemoveCells(first, SelectionEnd() - first);
        gCalc.caret = gCalc.anchor = first;
        NoteEdit();
        return;
    }
    if (before ? gCalc.caret == 0 : gCalc.caret >= gCalc.count) return;
    const uint32_t at = before ? gCalc.caret - 1 : gCalc.caret;
    uint32_t n = 1;
    // An opening directly followed by ")" goes with it when no ")" is missing: backspace after sin
    // in [sin, )] removes both cells.
    if (IsOpening(gCalc.cells[at].token) && at + 1 < gCalc.count && gCalc.cells[at + 1].token == kTokenClose &&
        Balance() <= 0)
        n = 2;
    RemoveCells(at, n);
    gCalc.caret = gCalc.anchor = at;
    NoteEdit();
}

// ---- Layouts of cells and of the display

LayoutNode* TextNode(const char* text) { return CreateTextRunWith(text, nullptr); }

// Null when the node cannot be made.
LayoutNode* Glyph(int32_t code) {
    LayoutNode* g = CreateLayoutNode(kLayoutGlyph, nullptr, 0);
    if (g) SetGlyphCode(g, code);
    return g;
}

// A row of the two nodes; both freed when anything fails.
LayoutNode* RowOf(LayoutNode* a, LayoutNode* b) {
    // A missing child also fails the row. Nested RowOf calls therefore return null, with every
    // part freed, when any part failed.
    LayoutNode* row = a && b ? CreateLayoutNode(kLayoutRow, nullptr, 0) : nullptr;
    if (!row) {
        if (a) FreeLayoutNode(a);
        if (b) FreeLayoutNode(b);
        return nullptr;
    }
    AppendLayoutChild(row, a);
    AppendLayoutChild(row, b);
    return row;
}

// Parses the calculator string item into a layout, with at most 255 characters of text.
LayoutNode* ParsedItem(int32_t item) {
    char text[256];
    GetGroupString(kGroupCalculator, item, text, sizeof text);
    return ParsedLayout(text);
}

// Null for a null object, such as ParentAt gives for an index past the parents.
LayoutNode* NameLayout(SketchObject* object) {
    return object ? BuildObjectLabelLayout(object, nullptr, false, false) : nullptr;
}

// How a cell reads. Pi, and the variable in the r-of-theta form, are glyphs. Operators are padded
// with spaces. Built-in functions show their name from the group string at their index, followed
// by "(". Calls show the parent's label and "(", and parent values show the label alone. Tokens of
// class 0 use TokenText without one leading space. Anything else gets no layout, and its cell then
// has width 0.
LayoutNode* TokenLayout(ExpressionToken t, int32_t form) {
    char text[64];
    if (t == kTokenPi) return Glyph(kSymbolPi);
    if (t == kTokenVariable && form == kFormRofTheta) return Glyph(kSymbolTheta);
    switch (TokenClass(t)) {
    case kClassOperator: {
        char op[8];
        TokenText(t, form, op, sizeof op, false);
        std::snprintf(text, sizeof text, " %s ", op);
        return TextNode(text);
    }
    case kClassFunction:
        // A function index past the table has no name string and gets no layout.
        if (TokenIndex(t) >= kFunctionCount) return nullptr;
        GetGroupString(kGroupCalculator, int32_t(TokenIndex(t)), text, sizeof text);
        return RowOf(TextNode(text), TextNode("("));
    case kClassFunctionCall:
        return RowOf(NameLayout(ParentAt(TokenIndex(t))), TextNode("("));
    case kClassParentValue:
        return NameLayout(ParentAt(TokenIndex(t)));
    case 0:
        TokenText(t, form, text, sizeof text, false);
        // Empty text gives no layout; a single leading space is dropped.
        return text[0] ? TextNode(text[0] == ' ' ? text + 1 : text) : nullptr;
    default:
        return nullptr;
    }
}

// The tokens of the cells with up to `closings` ")" after the first `n`; compiled with
// output. 0 and the code and parents on success.
int32_t CompileForDisplay(uint32_t n, uint32_t closings, CompiledExpression* code, ParentArray* used) {
    // Room for the n cells plus every ")" that may be appended.
    auto* tokens = static_cast<ExpressionToken*>(AllocMemory((n + closings) * sizeof(ExpressionToken), 0));
    if (!tokens) return kCompileNoMemory;
    for (uint32_t i = 0; i < n; ++i) tokens[i] = gCalc.cells[i].token;
    InfixExpression infix{gCalc.form, n, tokens};
    int32_t rc = CompileExpression(&infix, ParentItems(), ParentCount(), nullptr, code, used, nullptr);
    // While the result only lacks ")", one more is appended and the whole is compiled again, at
    // most closings times. [sin, 2] compiles on the second call with one ")" added.
    for (uint32_t k = 0; k < closings && rc == kCompileUnclosed; ++k) {
        tokens[infix.count++] = kTokenClose;
        rc = CompileExpression(&infix, ParentItems(), ParentCount(), nullptr, code, used, nullptr);
    }
    FreeMemory(tokens);
    return rc;
}

// Adds the generation counters of the given parents. CalcEditorIdle compares this sum with the one
// stored at display time to notice a changed value.
uint32_t GenerationSum(const ParentArray& parents) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < parents.count; ++i) sum += parents.items[i]->generation;
    return sum;
}

// The heading, or an empty run, followed by the head item of the current form (kItemFormHeads +
// form). Function forms show it when nothing compiles.
LayoutNode* HeadOnly() {
    LayoutNode* name = TextNode(gCalc.hasHeading ? gCalc.heading : "");
    return RowOf(name, ParsedItem(kItemFormHeads + gCalc.form));
}

// Evaluates the code and lays out " = " and the number, in scientific power-of-ten form when
// formatting chooses it. Units are added when the distance or angle exponent is nonzero and the
// units match. Null results when a node cannot be made.
LayoutNode* ValueLayout(const CompiledExpression& code, SketchObject* const* parents, uint32_t parentCount) {
    double value = 0;
    if (!EvaluateExpression(&code, parents, parentCount, &value)) return ParsedItem(kItemUndefined);
    const bool distance = code.distanceExponent != 0 && !code.unitsMismatch;
    const bool angle = code.angleExponent != 0 && !code.unitsMismatch;
    ValueTexts texts;
    FormatValueTexts(value, DefaultPrecision(distance, angle, false), kValueFormPlain, &texts);
    LayoutNode* number = TextNode(texts.mantissa);
    // Power of ten: the mantissa, a separator run and a superscript node holding "10" and the
    // exponent text.
    if (number && texts.scientific && texts.selector == kSelectPowerTen) {
        LayoutNode* power = CreateLayoutNode(kLayoutSuperscript, nullptr, 0);
        LayoutNode* ten = TextNode("10");
        LayoutNode* exponent = TextNode(texts.exponent);
        if (!power || !ten || !exponent) {
            // Failure frees every piece made so far, including the mantissa run.
            for (LayoutNode* n : {power, ten, exponent, number})
                if (n) FreeLayoutNode(n);
            return nullptr;
        }
        AppendLayoutChild(power, ten);
        AppendLayoutChild(power, exponent);
        number = RowOf(RowOf(number, TextNode("\xb7")), power);
    } else if (number && texts.selector == kSelectInfinity) {
        // The mantissa holds only the sign: the glyph is the value, as the sketch shows it.
        number = RowOf(number, Glyph(kSymbolInfinity));
    }
    LayoutNode* row = RowOf(TextNode(" = "), number);
    // Units are appended into the row itself; if that fails, the whole row is freed.
    if (row && (distance || angle) && !BuildUnitLayout(code.angleExponent, code.distanceExponent, false, row)) {
        FreeLayoutNode(row);
        return nullptr;
    }
    return row;
}

// The incomplete item's text inside a style node with weight 2 and set colour fields. Both nodes
// are freed if either cannot be made.
LayoutNode* IncompleteMark() {
    char text[16];
    GetGroupString(kGroupCalculator, kItemIncomplete, text, sizeof text);
    auto* style = static_cast<StyleNode*>(CreateLayoutNode(kLayoutStyle, nullptr, 0));
    LayoutNode* run = TextNode(text);
    if (!style || !run) {
        if (style) FreeLayoutNode(style);
        if (run) FreeLayoutNode(run);
        return nullptr;
    }
    style->style.field[kStyleWeight] = 2;
    style->style.field[kStyleRed] = kIncompleteRed + 1;
    style->style.field[kStyleGreen] = 1;
    style->style.field[kStyleBlue] = 1;
    AppendLayoutChild(style, run);
    return style;
}

// ---- Placing cells

int32_t CellWidth(const CalcCell& c) { return c.layout ? c.layout->width : 0; }

// The caret index for a point: the line from y, on it the first cell whose right edge
// lies beyond x (before it in its left half), past all cells the end.
uint32_t HitTest(ScreenPoint p) {
    // Line from y, counted from the frame top plus the inset and offset by the first shown line.
    // With lineHeight 12 and the frame top at 0, y 30 gives (30 - 2) / 12 = 2, so line firstLine +
    // 2. lineHeight is never 0, since it starts at 12 and only LayOutCells changes it.
    const int32_t line = gCalc.firstLine + (p.y - gCalc.frame.top - kFrameInset) / gCalc.lineHeight;
    for (uint32_t i = 0; i < gCalc.count; ++i) {
        const CalcCell& c = gCalc.cells[i];
        if (c.line < line) continue;
        // The first cell on a later line: the point lies past the end of its own line, so the
        // caret goes before that cell.
        if (c.line > line) return i;
        const int32_t right = c.x + CellWidth(c);
        if (right <= p.x) continue;
        // For a cell at x 50 and width 20, x 55 gives i and x 62 gives i + 1.
        return p.x < c.x + CellWidth(c) / 2 ? i : i + 1;
    }
    return gCalc.count;
}

// Top left of the cell after the caret. At the end it is the right edge of the last cell, and with
// no cells it is the frame origin plus the inset.
ScreenPoint CaretPoint() {
    ScreenPoint p{int16_t(gCalc.frame.left + kFrameInset), int16_t(gCalc.frame.top + kFrameInset)};
    if (gCalc.caret < gCalc.count) {
        p.x = gCalc.cells[gCalc.caret].x;
        p.y = gCalc.cells[gCalc.caret].y;
    } else if (gCalc.count) {
        const CalcCell& last = gCalc.cells[gCalc.count - 1];
        p.x = int16_t(last.x + CellWidth(last));
        p.y = last.y;
    }
    return p;
}

// Builds missing cell layouts, and measures them when a port is given. Cells flow left to right
// and move to a new line when they would reach the right edge minus the inset; the first cell of a
// line never wraps, so an over-wide cell overflows. All lines share one height and one baseline,
// taken from the tallest cell. firstLine is then scrolled and y set for each cell.
void LayOutCells(LayoutDrawState* port) {
    const int32_t height = gCalc.frame.bottom - gCalc.frame.top;
    int32_t x = gCalc.frame.left + kFrameInset, line = 0, lineHeight = kMinLineHeight, ascent = 0;
    bool firstOfLine = true;
    for (uint32_t i = 0; i < gCalc.count; ++i) {
        CalcCell& c = gCalc.cells[i];
        if (!c.layout) c.layout = TokenLayout(c.token, gCalc.form);
        if (c.layout && port) MeasureLayout(c.layout, port);
        const int32_t w = CellWidth(c);
        if (!firstOfLine && x + w >= gCalc.frame.right - kFrameInset) {
            ++line;
            x = gCalc.frame.left + kFrameInset;
        }
        c.x = int16_t(x);
        c.line = int16_t(line);
        x += w;
        firstOfLine = false;
        if (c.layout) {
            if (c.layout->ascent + c.layout->descent + 2 > lineHeight)
                lineHeight = c.layout->ascent + c.layout->descent + 2;
            if (c.layout->ascent > ascent) ascent = c.layout->ascent;
        }
    }
    // A frame of height 40 caps the line height at 36. A frame at most 16 high applies no cap.
    if (height - 4 > kMinLineHeight && lineHeight > height - 4) lineHeight = height - 4;
    gCalc.lineHeight = lineHeight;
    gCalc.baseline = ascent + 1;
    // With height 40 and line height 12, (40 - 4) / 12 = 3 lines are shown, and at least 1 always.
    gCalc.visibleLines = lineHeight > 0 ? (height - 4) / lineHeight : 1;
    if (gCalc.visibleLines < 1) gCalc.visibleLines = 1;
    int32_t caretLine = 0;
    if (gCalc.caret < gCalc.count) caretLine = gCalc.cells[gCalc.caret].line;
    else if (gCalc.count) caretLine = gCalc.cells[gCalc.count - 1].line;
    const int32_t lastLine = gCalc.count ? gCalc.cells[gCalc.count - 1].line : 0;
    if (caretLine < gCalc.firstLine) gCalc.firstLine = caretLine;
    if (caretLine >= gCalc.firstLine + gCalc.visibleLines) gCalc.firstLine = caretLine - gCalc.visibleLines + 1;
    // Never scrolls beyond the point where the last line is the bottom visible one, and never
    // below 0.
    if (gCalc.firstLine > lastLine - gCalc.visibleLines + 1) gCalc.firstLine = lastLine - gCalc.visibleLines + 1;
    if (gCalc.firstLine < 0) gCalc.firstLine = 0;
    for (uint32_t i = 0; i < gCalc.count; ++i) {
        CalcCell& c = gCalc.cells[i];
        c.y = int16_t(gCalc.frame.top + kFrameInset + (c.line - gCalc.firstLine) * gCalc.lineHeight);
    }
}

// Without a port nothing is drawn or laid out again.
void Redraw(LayoutDrawState* port) {
    if (port) DrawCalcEditor(port, nullptr);
}

// Keeps the goal x across consecutive vertical moves; NoteEdit and any other caret command reset
// it. The search starts at the caret's y (up) or one line below (down) and steps 2 pixels at a
// time until HitTest gives a different caret. Going above the frame top goes to 0, and going past
// the bottom of the last line goes to count.
void MoveVertically(bool up) {
    if (gCalc.goalX < 0) gCalc.goalX = CaretPoint().x;
    ScreenPoint p = CaretPoint();
    p.x = int16_t(gCalc.goalX);
    const uint32_t from = gCalc.caret;
    const int32_t step = up ? -2 : 2;
    for (int32_t y = p.y + (up ? 0 : gCalc.lineHeight);; y += step) {
        if (y < gCalc.frame.top + kFrameInset || (!up && y >= gCalc.frame.top + kFrameInset +
                                                             (gCalc.count ? gCalc.cells[gCalc.count - 1].line -
                                                                                gCalc.firstLine + 1
                                                                          : 1) * gCalc.lineHeight)) {
            gCalc.caret = up ? 0 : gCalc.count;
            return;
        }
        p.y = int16_t(y);
        const uint32_t at = HitTest(p);
        if (at != from) {
            gCalc.caret = at;
            return;
        }
    }
}

// Digit tokens 0 to 9 and the decimal point.
bool IsNumberToken(ExpressionToken t) { return t <= 9 || t == kTokenDecimalPoint; }

// Selects the run of number tokens touching the caret; nothing changes when none touches it. The
// caret goes to the run's end and the anchor to its start.
void SelectNumberAtCaret() {
    uint32_t first = gCalc.caret, last = gCalc.caret;
    while (first > 0 && IsNumberToken(gCalc.cells[first - 1].token)) --first;
    while (last < gCalc.count && IsNumberToken(gCalc.cells[last].token)) ++last;
    if (first == last) return;
    // A minus or negation before the run joins it when it is the first cell, or follows an
    // operator, a number token or "(". With [(, -, 5] and the caret after 5, cells 1 to 3 are
    // selected.
    if (first > 0) {
        const ExpressionToken minus = gCalc.cells[first - 1].token;
        if (minus == kTokenMinusOp || minus == kTokenNegate) {
            bool takes = first == 1;
            if (!takes) {
                const ExpressionToken before = gCalc.cells[first - 2].token;
                takes = TokenClass(before) == kClassOperator || IsNumberToken(before) || before == kTokenOpen;
            }
            if (takes) --first;
        }
    }
    gCalc.anchor = first;
    gCalc.caret = last;
}

}  // namespace

// ---- Lifetime

bool CalcEditorBegin(const InfixExpression* record, ParentArray* parents, const char* heading, CalcIdleFn idle) {
    // Ends any running session without writing its tokens back.
    CalcEditorEnd(nullptr);
    CalcEditorState s{};
    // Room for the record's tokens plus one growth step.
    s.capacity = record->count + kCellGrowth;
    s.cells = static_cast<CalcCell*>(AllocMemory(s.capacity * sizeof(CalcCell), 0));
    // On failure the earlier session is already gone and the editor stays inactive.
    if (!s.cells) return false;
    for (uint32_t i = 0; i < record->count; ++i) s.cells[i] = CalcCell{nullptr, record->tokens[i], 0, 0, 0};
    s.count = record->count;
    s.form = record->form;
    // The caret starts at the end with no selection.
    s.caret = s.anchor = s.count;
    s.parents = parents;
    s.hasHeading = heading != nullptr;
    if (heading) {
        // Copied and cut to fit the heading buffer.
        std::snprintf(s.heading, sizeof s.heading, "%s", heading);
    }
    s.idle = idle;
    s.lineHeight = kMinLineHeight;
    s.frame = ScreenRect{0, 0, 200, 40};
    s.status = kStatusEmpty;
    s.goalX = -1;
    // Counts as after a move, so the first edit invalidates the undo command state.
    s.lastWasMove = true;
    s.displayChanged = true;
    s.active = true;
    // Assigned whole, so every field not set above starts at zero.
    gCalc = s;
    // Computes the initial status and key states.
    UpdateCalcKeyStates(true);
    return true;
}

bool CalcEditorActive() { return gCalc.active; }

// With a record, writes the tokens back, replacing the record's token array. The editor is reset
// to inactive either way. Pop-up items are freed first, so their keys no longer resolve.
void CalcEditorEnd(InfixExpression* record) {
    if (!gCalc.active) return;
    FreeCalcPopupMenu();
    if (record) {
        // Room for every cell and a ")" for each opening, whatever the caller prepared.
        uint32_t openings = 0;
        for (uint32_t i = 0; i < gCalc.count; ++i) openings += IsOpening(gCalc.cells[i].token) ? 1 : 0;
        const uint32_t room = gCalc.count + openings;
        auto* tokens = room ? static_cast<ExpressionToken*>(AllocMemory(room * sizeof(ExpressionToken), 0)) : nullptr;
        if (record->tokens) FreeMemory(record->tokens);
        record->tokens = tokens;
        record->count = 0;
        record->form = gCalc.form;
        if (tokens) {
            for (uint32_t i = 0; i < gCalc.count; ++i) tokens[i] = gCalc.cells[i].token;
            record->count = gCalc.count;
            // Appends ")" while the compile reports only missing ")", at most one per opening.
            // [sin, 2] has room 3 and comes back as [sin, 2, )]. With no cells, or a failed
            // allocation, the record ends with no tokens and a count of 0.
            while (record->count < room &&
                   CompileExpression(record, nullptr, 0, nullptr, nullptr, nullptr, nullptr) == kCompileUnclosed)
                tokens[record->count++] = kTokenClose;
        }
    }
    // Cell layouts and the cell array are owned here; the borrowed parents array is not freed.
    for (uint32_t i = 0; i < gCalc.count; ++i) FreeCellLayout(&gCalc.cells[i]);
    if (gCalc.cells) FreeMemory(gCalc.cells);
    FreeParentArray(&gCalc.displayParents);
    gCalc = CalcEditorState{};
}

// ---- Queries

bool CalcEditorIdle() {
    if (!gCalc.active) return false;
    if (!HasSelection() && DeadlinePassed(gCalc.blinkDeadline)) {
        gCalc.caretVisible = !gCalc.caretVisible;
        SetDeadline(&gCalc.blinkDeadline, kBlinkMs);
    }
    if (gCalc.form == kFormCalculation && gCalc.displayParents.count && DeadlinePassed(gCalc.checkDeadline)) {
        SetDeadline(&gCalc.checkDeadline, kCheckMs);
        const uint32_t sum = GenerationSum(gCalc.displayParents);
        if (sum != gCalc.generationSum) gCalc.displayChanged = true;
    }
    return gCalc.displayChanged;
}

bool CalcEditorCaretShown() { return gCalc.active && gCalc.caretVisible; }

// With force and an active editor, compiles all cells for the status, then decides which key
// groups may be typed at the caret. Otherwise every key is off, as callers use after a failed
// insertion. keysChanged is set when the new states differ from the old ones.
void UpdateCalcKeyStates(bool force) {
    bool keys[kKeyGroupCount] = {};
    bool operands = false;
    bool noMemory = false;
    if (force && gCalc.active) {
        uint32_t errorPosition = 0;
        const int32_t status = CheckTokens(gCalc.count, nullptr, 0, &errorPosition, &noMemory);
        gCalc.status = status;
        gCalc.errorPosition = errorPosition;
        if (!noMemory) {
            keys[kKeyValid] = status == kCompileOK || status == kCompileUnclosed;
            keys[kKeyHasBefore] = gCalc.caret > 0;
            // An error before the caret would make every probe fail, since probes compile only the
            // cells before the caret. The probes are skipped and the groups from digits through
            // units are all on.
            if ((status == kCompileUnmatchedClose || status == kCompileSyntax) && errorPosition < gCalc.caret) {
                for (int32_t g = kKeyDigits; g <= kKeyUnits; ++g) keys[g] = true;
            } else if (status == kCompileNoMemory) {
                keys[kKeyValid] = false;
            } else {
                // Each group is on when one sample token of it is accepted at the caret: 0 for
                // digits, "+" for operators, pi for operands, radians for units. Minus is on
                // whenever operators are, and is otherwise probed alone.
                keys[kKeyDigits] = ProbeAccepts(0, &noMemory);
                keys[kKeyDecimalPoint] = !noMemory && ProbeAccepts(kTokenDecimalPoint, &noMemory);
                keys[kKeyOperators] = !noMemory && ProbeAccepts(kTokenPlus, &noMemory);
                keys[kKeyMinus] = keys[kKeyOperators] || (!noMemory && ProbeAccepts(kTokenMinusOp, &noMemory));
                keys[kKeyOperands] = !noMemory && ProbeAccepts(kTokenPi, &noMemory);
                keys[kKeyClose] = !noMemory && ProbeAccepts(kTokenClose, &noMemory);
                keys[kKeyUnits] = !noMemory && ProbeAccepts(kUnitRadians, &noMemory);
                operands = keys[kKeyOperands];
            }
        }
        // Any allocation failure during these compiles turns every key off.
        if (noMemory) {
            for (bool& k : keys) k = false;
            operands = false;
        }
    }
    for (int32_t g = 0; g < kKeyGroupCount; ++g)
        if (keys[g] != gCalc.keys[g]) gCalc.keysChanged = true;
    if (operands != gCalc.operands) gCalc.keysChanged = true;
    std::memcpy(gCalc.keys, keys, sizeof keys);
    gCalc.operands = operands;
}

// Copies the key states and reports whether they changed since the last call, clearing that flag.
bool GetCalcKeyStates(bool flags[kKeyGroupCount], bool* operands) {
    std::memcpy(flags, gCalc.keys, sizeof gCalc.keys);
    if (operands) *operands = gCalc.operands;
    const bool changed = gCalc.keysChanged;
    gCalc.keysChanged = false;
    return changed;
}

// Also answers whether the display needs rebuilding, without clearing that flag.
bool CalcEditorStatus(int32_t* status) {
    *status = gCalc.active ? gCalc.status : kStatusEmpty;
    return gCalc.displayChanged;
}

int32_t CalcEditorForm() { return gCalc.form; }

// Copies at most room tokens but returns the full count, so room 0 sizes a buffer without touching
// out.
uint32_t CalcEditorTokens(ExpressionToken* out, uint32_t room) {
    for (uint32_t i = 0; i < gCalc.count && i < room; ++i) out[i] = gCalc.cells[i].token;
    return gCalc.count;
}

void CalcEditorSelection(uint32_t* caret, uint32_t* anchor) {
    *caret = gCalc.caret;
    *anchor = gCalc.anchor;
}

// ---- The live display

LayoutNode* BuildCalcDisplay() {
    // Clears displayChanged. With no cells, function forms show the head alone and other forms
    // show nothing.
    if (!gCalc.active) return nullptr;
    gCalc.displayChanged = false;
    const bool function = IsFunctionForm(gCalc.form);
    if (gCalc.count == 0) return function ? HeadOnly() : nullptr;
    CompiledExpression code{};
    ParentArray used{};
    uint32_t n = gCalc.count;
    int32_t rc = CompileForDisplay(n, kMaxDisplayClosings, &code, &used);
    // While the compile fails with a status from unclosed to syntax, the last cell is dropped and
    // the compile retried, down to one cell. The display shows the longest prefix that compiles.
    while (rc >= kCompileUnclosed && rc <= kCompileSyntax && n > 1) {
        --n;
        rc = CompileForDisplay(n, kMaxDisplayClosings, &code, &used);
    }
    LayoutNode* display = nullptr;
    if (rc == kCompileOK) {
        display = BuildExpressionLayout(gCalc.form, used.items, used.count, &code,
                                        gCalc.hasHeading ? gCalc.heading : nullptr, nullptr);
        // The value is added only for non-function forms, when the cells compile as they stand
        // with no ")" added and none dropped.
        if (display && !function && gCalc.status == kCompileOK && n == gCalc.count)
            display = RowOf(display, ValueLayout(code, used.items, used.count));
        FreeCompiledExpression(&code);
        // The parents this display used become the watched set, replacing the earlier one. Their
        // generation sum and the check deadline restart.
        FreeParentArray(&gCalc.displayParents);
        gCalc.displayParents = used;
        gCalc.generationSum = GenerationSum(used);
        SetDeadline(&gCalc.checkDeadline, kCheckMs);
    } else {
        FreeParentArray(&used);
        if (function) display = HeadOnly();
    }
    // The mark is appended for these three statuses. If the display failed, the mark stands alone;
    // if the mark cannot be made, RowOf frees the display and null results.
    if (gCalc.status == kCompileUnmatchedClose || gCalc.status == kCompileIncomplete ||
        gCalc.status == kCompileSyntax) {
        LayoutNode* mark = IncompleteMark();
        display = display ? RowOf(display, mark) : mark;
    }
    return display;
}

// ---- Drawing, caret and mouse

void DrawCalcEditor(LayoutDrawState* port, const ScreenRect* frame) {
    // A given frame replaces the stored one. Without a port the cells are only placed again,
    // without measuring or drawing.
    if (!gCalc.active) return;
    if (frame) gCalc.frame = *frame;
    if (!port) {
        LayOutCells(nullptr);
        return;
    }
    PortBeginDraw(port);
    // Cells are laid out before the frame is erased and the visible lines are drawn.
    LayOutCells(port);
    PortEraseRect(port, &gCalc.frame);
    const int32_t lastVisible = gCalc.firstLine + gCalc.visibleLines;
    for (uint32_t i = 0; i < gCalc.count; ++i) {
        CalcCell& c = gCalc.cells[i];
        if (c.line < gCalc.firstLine || c.line >= lastVisible || !c.layout) continue;
        const ScreenRect box{c.x, c.y, int16_t(c.x + CellWidth(c)), int16_t(c.y + gCalc.lineHeight)};
        // Parent value cells are drawn through DrawLayoutOnSelection inside their box. Other cells
        // are drawn at the shared baseline through a copy of the port, so the caller's port
        // position is not changed.
        if (TokenClass(c.token) == kClassParentValue) {
            DrawLayoutOnSelection(port, c.layout, &box, false);
        } else {
            LayoutDrawState at = *port;
            at.x = c.x;
            at.y = int16_t(c.y + gCalc.baseline);
            DrawLayout(c.layout, &at);
        }
        // Selected cells are shown inverted.
        if (i >= SelectionStart() && i < SelectionEnd()) PortInvertRect(port, &box);
    }
    // The caret is a 1-pixel inverted bar one line high. It is drawn only with no selection and in
    // the visible blink phase.
    if (!HasSelection() && gCalc.caretVisible) {
        const ScreenPoint p = CaretPoint();
        const ScreenRect caret{p.x, p.y, int16_t(p.x + 1), int16_t(p.y + gCalc.lineHeight)};
        PortInvertRect(port, &caret);
    }
    PortEndDraw(port);
}

// Applies one caret command, then recomputes the key states and redraws. Left and right without
// extend collapse a selection to its near edge. Unknown commands change nothing.
void CalcEditorMoveCaret(int32_t command, bool extend, LayoutDrawState* port) {
    if (!gCalc.active) return;
    const bool vertical = command == kCaretUp || command == kCaretDown;
    if (!vertical) gCalc.goalX = -1;
    switch (command) {
    case kCaretLeft:
        if (HasSelection() && !extend) gCalc.caret = SelectionStart();
        else if (gCalc.caret > 0) --gCalc.caret;
        break;
    case kCaretRight:
        if (HasSelection() && !extend) gCalc.caret = SelectionEnd();
        else if (gCalc.caret < gCalc.count) ++gCalc.caret;
        break;
    case kCaretUp:
    case kCaretDown:
        MoveVertically(command == kCaretUp);
        break;
    case kCaretBackspace:
    case kCaretDelete:
        DeleteAtCaret(command == kCaretBackspace);
        // Deletion never extends, so the anchor follows the caret.
        extend = false;
        break;
    case kCaretSelectAll:
        gCalc.anchor = 0;
        gCalc.caret = gCalc.count;
        // extend keeps the anchor at 0 below.
        extend = true;
        break;
    case kCaretHome:
        gCalc.caret = 0;
        break;
    case kCaretEnd:
        gCalc.caret = gCalc.count;
        break;
    default:
        return;
    }
    if (!extend) gCalc.anchor = gCalc.caret;
    // Deletions already counted as an edit through DeleteAtCaret, so they are not marked as moves.
    if (command != kCaretBackspace && command != kCaretDelete) NoteMove();
    gCalc.prefixLength = 0;
    UpdateCalcKeyStates(true);
    Redraw(port);
}

void CalcEditorInsertAndDraw(ExpressionToken token, LayoutDrawState* port) {
    if (!gCalc.active) return;
    // A failed insertion, for lack of memory, turns every key off.
    if (!InsertCalcToken(token)) UpdateCalcKeyStates(false);
    Redraw(port);
}

void CalcEditorMouseDown(ScreenPoint point, bool extend, LayoutDrawState* port) {
    if (!gCalc.active) return;
    NoteMove();
    gCalc.goalX = -1;
    // A second click within the double-click time and slop, with no selection, selects the number
    // at the caret placed by the first click instead of moving the caret.
    const bool second = gCalc.clickArmed && !DeadlinePassed(gCalc.clickDeadline) && !HasSelection() &&
                        std::abs(point.x - gCalc.clickPoint.x) <= kDoubleClickSlop &&
                        std::abs(point.y - gCalc.clickPoint.y) <= kDoubleClickSlop;
    gCalc.clickArmed = false;
    if (second) {
        SelectNumberAtCaret();
        UpdateCalcKeyStates(true);
        Redraw(port);
        return;
    }
    // Places the caret. With extend the anchor stays, so the selection grows to the click.
    gCalc.caret = HitTest(point);
    if (!extend) gCalc.anchor = gCalc.caret;
    UpdateCalcKeyStates(true);
    Redraw(port);
    uint32_t dragDeadline;
    SetDeadline(&dragDeadline, kDragDelayMs);
    bool dragging = false;
    ScreenPoint at = point;
    while (CalcMouseStillDown(&at)) {
        // Pointer moves are ignored until the drag delay passes. After that the caret follows the
        // pointer with the anchor fixed, and the idle callback runs on each pass.
        if (!dragging && !DeadlinePassed(dragDeadline)) continue;
        dragging = true;
        const uint32_t caret = HitTest(at);
        if (caret != gCalc.caret) {
            gCalc.caret = caret;
            UpdateCalcKeyStates(true);
            Redraw(port);
        }
        if (gCalc.idle) gCalc.idle();
    }
    // Only a click without a drag arms the next double click; after a drag the click stays
    // unarmed.
    if (!dragging) {
        gCalc.clickArmed = true;
        gCalc.clickPoint = point;
        SetDeadline(&gCalc.clickDeadline, kDoubleClickMs);
    }
}

// Collects lower-cased letters into a prefix and inserts a name once exactly one name matches it.
// Returns true only when a token was inserted. consumed is set only when several names still
// match, which keeps the letter without inserting anything.
bool CalcEditorTypeLetter(char character, LayoutDrawState* port, bool* consumed) {
    *consumed = false;
    if (!gCalc.active) return false;
    const char c = char(std::tolower(static_cast<unsigned char>(character)));
    // A full prefix restarts with this letter.
    if (gCalc.prefixLength >= kPrefixRoom) gCalc.prefixLength = 0;
    gCalc.prefix[gCalc.prefixLength++] = c;
    gCalc.prefix[gCalc.prefixLength] = 0;
    char variables[8];
    GetGroupString(kGroupCalculator, kItemVariables, variables, sizeof variables);
    // In a function form, the form's variable letter is the character at index form of the
    // variables item.
    const bool variableLetter = IsFunctionForm(gCalc.form) && c == variables[gCalc.form];
    auto insert = [&](ExpressionToken t) {
        const bool done = InsertCalcToken(t);
        if (!done) UpdateCalcKeyStates(false);
        Redraw(port);
        return done;
    };
    // The variable letter typed as a first letter inserts the variable at once when operands are
    // allowed.
    if (gCalc.prefixLength == 1 && gCalc.keys[kKeyOperands] && variableLetter) return insert(kTokenVariable);

    // Names starting with the prefix, compared without case.
    uint32_t matches = 0;
    ExpressionToken match = 0;
    // A name matches when its first prefixLength characters equal the prefix without case; a
    // shorter name never matches.
    auto consider = [&](const char* name, ExpressionToken t) {
        for (uint32_t i = 0; i < gCalc.prefixLength; ++i)
            if (!name[i] || std::tolower(static_cast<unsigned char>(name[i])) != gCalc.prefix[i]) return;
        ++matches;
        match = t;
    };
    // Built-in and parent function names are candidates only when operands are allowed, and unit
    // names only when units are.
    if (gCalc.keys[kKeyOperands]) {
        char name[32];
        for (uint16_t f = 0; f < kFunctionCount; ++f) {
            GetGroupString(kGroupCalculator, f, name, sizeof name);
            consider(name, kClassFunction | f);
        }
        for (uint32_t i = 0; i < ParentCount(); ++i) {
            SketchObject* p = ParentItems()[i];
            if (!KindIsA(p->objectKind, kKindFunction)) continue;
            char label[kLabelBufferSize];
            uint32_t length = 0;
            consider(GetObjectLabel(p, 0, label, &length), ExpressionToken(kClassFunctionCall | i));
        }
    }
    if (gCalc.keys[kKeyUnits]) {
        consider("cm", kUnitCm);
        consider("inches", kUnitInches);
        consider("radians", kUnitRadians);
        consider("degrees", kUnitDegrees);
    }
    if (matches == 1) return insert(match);
    if (matches > 1) {
        *consumed = true;
        return false;
    }

    // No name: the letter starts a new prefix, and may still be the variable or a key.
    gCalc.prefix[0] = c;
    gCalc.prefix[1] = 0;
    gCalc.prefixLength = 1;
    if (gCalc.keys[kKeyOperands] && variableLetter) return insert(kTokenVariable);
    int32_t index = 0;
    // The user's decimal separator is the point key as well, as in every typed number:
    // the expression shows the point as that separator, and a user who types what is
    // shown ("4,25") would otherwise get 425.
    const char key = c == DecimalSeparator() ? '.' : c;
    // The letter's position in the keys item is the token. The token's key group decides whether
    // it may be inserted; a disabled group inserts nothing and returns false.
    if (GroupStringIndexOf(key, kGroupCalculator, kItemKeys, &index)) {
        const ExpressionToken t = ExpressionToken(index);
        int32_t group = kKeyOperands;
        if (t <= 9) group = kKeyDigits;
        else if (t == kTokenDecimalPoint) group = kKeyDecimalPoint;
        else if (t == kTokenClose) group = kKeyClose;
        return gCalc.keys[group] ? insert(t) : false;
    }
    // The letter's position in the operators item is the operator code. Subtraction has its own
    // key group.
    if (GroupStringIndexOf(c, kGroupCalculator, kItemOperators, &index)) {
        const ExpressionToken t = ExpressionToken(kClassOperator | index);
        const bool enabled = index == kOpSubtract ? gCalc.keys[kKeyMinus] : gCalc.keys[kKeyOperators];
        return enabled ? insert(t) : false;
    }
    return false;
}

// ---- Pop-up menus

namespace {

// Takes ownership of the layout: a null layout fails, and a layout whose item cannot be appended
// is freed. On success the item's id maps to its code and layout in gPopup.
bool AddItem(PopupMenu* menu, int32_t which, uint16_t code, LayoutNode* layout, bool checked, uint32_t* counter) {
    if (!layout) return false;
    uint32_t id = 0;
    if (!AppendPopupItem(menu, kPopupCommand, nullptr, checked, true, counter, &id)) {
        FreeLayoutNode(layout);
        return false;
    }
    gPopup.push_back(PopupItem{id, which, code, layout});
    return true;
}

bool Separator(PopupMenu* menu, uint32_t* counter) {
    return AppendPopupItem(menu, kPopupSeparator, nullptr, false, false, counter, nullptr);
}

// Linear search of every built item. Null for an unknown key, as after FreeCalcPopupMenu.
const PopupItem* FindItem(uint32_t key) {
    for (const PopupItem& item : gPopup)
        if (item.key == key) return &item;
    return nullptr;
}

}  // namespace

// Fills one of four menus and records its items in gPopup. ok turns false at the first failure;
// later adds then free their layouts without adding. Separators go only between groups, not before
// the first.
bool BuildCalcPopupMenu(PopupMenu* menu, int32_t which, uint32_t* counter) {
    if (!gCalc.active) return false;
    bool ok = true;
    bool groupShown = false;  // a separator goes before each group after the first
    auto startGroup = [&]() {
        if (groupShown) ok = ok && Separator(menu, counter);
        groupShown = true;
    };
    auto add = [&](uint16_t code, LayoutNode* layout, bool checked) {
        if (ok) ok = AddItem(menu, which, code, layout, checked, counter);
        else if (layout) FreeLayoutNode(layout);
    };
    switch (which) {
    // The variable (function forms only), the calculation parents, the new-parameter action, then
    // pi and e.
    case kCalcMenuValues: {
        if (IsFunctionForm(gCalc.form)) {
            startGroup();
            add(kTokenVariable, TokenLayout(kTokenVariable, gCalc.form), false);
        }
        bool first = true;
        for (uint32_t i = 0; i < ParentCount() && ok; ++i) {
            SketchObject* p = ParentItems()[i];
            if (!KindIsA(p->objectKind, kKindCalculation)) continue;
            if (first) startGroup();
            first = false;
            // A value without a title of its own shows its name.
            LayoutNode* title = BuildObjectTitleLayout(p);
            add(ExpressionToken(kClassParentValue | i), title ? title : NameLayout(p), false);
        }
        startGroup();
        char text[64];
        GetGroupString(kGroupCalculator, kItemNewParameter, text, sizeof text);
        add(kMenuAction, TextNode(text), false);
        startGroup();
        add(kTokenPi, TokenLayout(kTokenPi, gCalc.form), false);
        add(kTokenE, TokenLayout(kTokenE, gCalc.form), false);
        break;
    }
    // Parent functions, then the built-in functions with a separator after arctan.
    case kCalcMenuFunctions: {
        bool first = true;
        for (uint32_t i = 0; i < ParentCount() && ok; ++i) {
            SketchObject* p = ParentItems()[i];
            if (!KindIsA(p->objectKind, kKindFunction)) continue;
            if (first) startGroup();
            first = false;
            add(ExpressionToken(kClassFunctionCall | i), NameLayout(p), false);
        }
        startGroup();
        for (uint16_t f = 0; f < kFunctionCount && ok; ++f) {
            add(kClassFunction | f, TokenLayout(kClassFunction | f, gCalc.form), false);
            if (f == kFnArctan) ok = ok && Separator(menu, counter);
        }
        break;
    }
    case kCalcMenuUnits:
        // Distance units, a separator, then angle units, all laid out as in form 0.
        for (ExpressionToken t : {ExpressionToken(kTokenDistanceUnit), kUnitCm, kUnitInches}) add(t, TokenLayout(t, 0), false);
        ok = ok && Separator(menu, counter);
        for (ExpressionToken t : {kUnitRadians, kUnitDegrees}) add(t, TokenLayout(t, 0), false);
        break;
    case kCalcMenuForms:
        // One checked item for the current form, with a separator after the x-of-y form.
        for (int32_t form = kFormYofX; form <= kFormThetaOfR && ok; ++form) {
            add(uint16_t(kMenuAction | form), ParsedItem(kItemFormNames + form), form == gCalc.form);
            if (form == kFormXofY) ok = ok && Separator(menu, counter);
        }
        break;
    default:
        return false;
    }
    return ok;
}

// Acts on a chosen item. A form item switches the form, and choosing the current form does nothing
// and returns false. Any other item inserts its token at the caret.
bool DoCalcMenuItem(uint32_t key) {
    const PopupItem* item = FindItem(key);
    if (!item || !gCalc.active) return false;
    if (item->menu == kCalcMenuForms) {
        const int32_t form = item->code & ~kMenuAction;
        if (form == gCalc.form) return false;
        gCalc.form = form;
        // The variable reads differently in the new form.
        for (uint32_t i = 0; i < gCalc.count; ++i)
            if (gCalc.cells[i].token == kTokenVariable) FreeCellLayout(&gCalc.cells[i]);
        // Compiles use the form, so the display and key states are recomputed.
        gCalc.displayChanged = true;
        UpdateCalcKeyStates(true);
        return true;
    }
    ExpressionToken token = item->code;
    if (item->code == kMenuAction) {
        // Asks for a new parameter token; 0 means none was made, and nothing is inserted.
        token = NewParameterForCalculator(gCalc.parents);
        if (!token) return false;
    }
    // Failed insertion, for lack of memory, turns every key off.
    if (!InsertCalcToken(token)) {
        UpdateCalcKeyStates(false);
        return false;
    }
    return true;
}

// The parent behind a value or function-call item. Null for actions, forms, other tokens and
// unknown keys.
SketchObject* CalcMenuItemObject(uint32_t key) {
    const PopupItem* item = FindItem(key);
    if (!item || item->code == kMenuAction || item->menu == kCalcMenuForms) return nullptr;
    const ExpressionToken cls = TokenClass(item->code);
    return cls == kClassParentValue || cls == kClassFunctionCall ? ParentAt(TokenIndex(item->code)) : nullptr;
}

// The layout stays owned by gPopup and is valid only until FreeCalcPopupMenu.
LayoutNode* CalcMenuItemLayout(uint32_t key) {
    const PopupItem* item = FindItem(key);
    return item ? item->layout : nullptr;
}

// Frees every item layout and forgets all keys, so later lookups of old keys fail.
void FreeCalcPopupMenu() {
    for (PopupItem& item : gPopup)
        if (item.layout) FreeLayoutNode(item.layout);
    gPopup.clear();
}
