// The kinds' own slot routines, shared between the kind table and the kinds' files.
// Not for callers outside the layout code: they go through LayoutKindTable.
#pragma once
#include "engine/text/layout.h"

// Rows and stacked rows.
int32_t     MeasureRow(LayoutNode* node, LayoutDrawState* state);
// Caret-from-point slots answer a caret offset inside *holder for a point and set *side. The leaf
// versions measure the point's x from the node's left edge: an atom 10 wide answers 1 only for x
// of 6 or more.
int32_t     RowCaretFromPoint(LayoutNode** holder, LayoutDrawState* state, ScreenPoint point,
                              int32_t* side);
LayoutNode* NormalizeRow(LayoutNode* node, const TextStyle* inherited);
// Init slots answer 1 on success and 0 when memory fails, as InitTextRun (always 1) and
// InitAlternatives do. The matching Destroy slot frees the node's own blocks.
int32_t     InitStackedRows(LayoutNode* node);
void        DestroyStackedRows(LayoutNode* node);
// Measure slots gather width, overhang, ascent, caret ascent, descent and caret count in a scratch
// node and answer what StoreLayoutMetrics answers for it, as the leaf measurers do.
int32_t     MeasureStackedRows(LayoutNode* node, LayoutDrawState* state);
int32_t     StackedRowsCaretFromPoint(LayoutNode** holder, LayoutDrawState* state,
                                      ScreenPoint point, int32_t* side);
int32_t     StackedRowsChildCaretOffset(LayoutNode* node, LayoutNode* child);
LayoutNode* NormalizeStackedRows(LayoutNode* node, const TextStyle* inherited);
// Parse slots get the kind from the table row, store the new node in *out, which the leaf parsers
// leave null on failure, and answer a ResultCode. The shown callers stop reading at codes at or
// above kLayoutParseNoMemory and keep going below that.
ResultCode  ParseStackedRows(int32_t kind, LayoutNode** out, LayoutTextCursor* cursor,
                             LayoutNode* parent, LayoutParseContext* context);
// Write slots append at *cursor only when cursor is non-null and answer the byte count either way,
// so a call with a null cursor measures the output first.
int32_t     WriteStackedRowsArgs(LayoutNode* node, char** cursor, LayoutWriteContext* context);
// Plain-text writers follow the same cursor rule but give readable text: a text run gives its
// bytes, a glyph its symbol name, and an alternatives node whatever its shown tree writes.
int32_t     StackedRowsPlainText(LayoutNode* node, char** cursor, LayoutWriteContext* context);
// Copy slots fill an already created node of the same kind from source and answer 0 when memory
// fails. A text run with no text copies as 1 without allocating anything.
int32_t     CopyStackedRows(LayoutNode* copy, const LayoutNode* source);

// Delimiters and radicals.
int32_t     MeasureDelimiter(LayoutNode* node, LayoutDrawState* state);
// Draw slots paint at the state's pen using the metrics a prior measure stored; DrawAlternatives
// alone remeasures its tree when that tree is stale or dirty.
void        DrawDelimiter(LayoutNode* node, LayoutDrawState* state);
int32_t     DelimiterCaretFromPoint(LayoutNode** holder, LayoutDrawState* state,
                                    ScreenPoint point, int32_t* side);
int32_t     DelimiterChildCaretOffset(LayoutNode* node, LayoutNode* child);
// Template makers answer a new node of their kind and fill the three out-pointers with the
// receiving slot and the range's start and end, the parts InsertNodeInEditor takes with the node.
LayoutNode* ParensTemplate(LayoutNode** caret, LayoutNode** selStart, LayoutNode** selEnd);
LayoutNode* BracketsTemplate(LayoutNode** caret, LayoutNode** selStart, LayoutNode** selEnd);
LayoutNode* BracesTemplate(LayoutNode** caret, LayoutNode** selStart, LayoutNode** selEnd);
LayoutNode* AbsBarsTemplate(LayoutNode** caret, LayoutNode** selStart, LayoutNode** selEnd);
LayoutNode* RadicalTemplate(LayoutNode** caret, LayoutNode** selStart, LayoutNode** selEnd);
int32_t     DelimiterPlainText(LayoutNode* node, char** cursor, LayoutWriteContext* context);
int32_t     CopyDelimiter(LayoutNode* copy, const LayoutNode* source);

// Scripts and fractions.
int32_t     ScriptEdgeAxis(LayoutNode* node, int32_t side, int32_t* shift, int32_t* textAscent);
int32_t     MeasureScript(LayoutNode* node, LayoutDrawState* state);
void        DrawScript(LayoutNode* node, LayoutDrawState* state);
int32_t     ScriptCaretFromPoint(LayoutNode** holder, LayoutDrawState* state, ScreenPoint point,
                                 int32_t* side);
int32_t     ScriptChildCaretOffset(LayoutNode* node, LayoutNode* child);
// Child-style slots put in *out the style a child draws with, derived from the node's own style.
// Only scripts and style nodes have one; every other kind leaves the slot null.
void        ScriptChildStyle(LayoutNode* node, LayoutNode* child, const TextStyle* nodeStyle,
                             TextStyle* out);
LayoutNode* NormalizeScript(LayoutNode* node, const TextStyle* inherited);
LayoutNode* SuperscriptTemplate(LayoutNode** caret, LayoutNode** selStart,
                                LayoutNode** selEnd);
LayoutNode* SubscriptTemplate(LayoutNode** caret, LayoutNode** selStart, LayoutNode** selEnd);
int32_t     SuperscriptPlainText(LayoutNode* node, char** cursor, LayoutWriteContext* context);
int32_t     SubscriptPlainText(LayoutNode* node, char** cursor, LayoutWriteContext* context);
// Grouping slots answer 1 when the node's plain text needs grouping. Among the leaves, a text run
// does when it holds a space or an operator character, and a glyph does unless its code is one of
// three listed.
int32_t     ScriptNeedsGrouping(LayoutNode* node);
LayoutNode* MakeTwoSlotTemplate(int32_t kind, LayoutNode** first, LayoutNode** second,
                                LayoutNode** third);
int32_t     MeasureFraction(LayoutNode* node, LayoutDrawState* state);
void        DrawFraction(LayoutNode* node, LayoutDrawState* state);
int32_t     FractionCaretFromPoint(LayoutNode** holder, LayoutDrawState* state,
                                   ScreenPoint point, int32_t* side);
int32_t     FractionChildCaretOffset(LayoutNode* node, LayoutNode* child);
LayoutNode* FractionTemplate(LayoutNode** caret, LayoutNode** selStart, LayoutNode** selEnd);
int32_t     FractionPlainText(LayoutNode* node, char** cursor, LayoutWriteContext* context);

// Style nodes.
int32_t     InitStyleNode(LayoutNode* node);
int32_t     MeasureStyleNode(LayoutNode* node, LayoutDrawState* state);
void        DrawStyleNode(LayoutNode* node, LayoutDrawState* state);
int32_t     StyleCaretFromPoint(LayoutNode** holder, LayoutDrawState* state, ScreenPoint point,
                                int32_t* side);
void        StyleChildStyle(LayoutNode* node, LayoutNode* child, const TextStyle* nodeStyle,
                            TextStyle* out);
LayoutNode* NormalizeStyleNode(LayoutNode* node, const TextStyle* inherited);
ResultCode  ParseStyleNode(int32_t kind, LayoutNode** out, LayoutTextCursor* cursor,
                           LayoutNode* parent, LayoutParseContext* context);
int32_t     WriteStyleArgs(LayoutNode* node, char** cursor, LayoutWriteContext* context);
int32_t     CopyStyleNode(LayoutNode* copy, const LayoutNode* source);

// Leaves: text runs, glyphs, empty slots, placeholders, alternatives, obsolete text.
int32_t     InitTextRun(LayoutNode* node);
void        DestroyTextRun(LayoutNode* node);
int32_t     MeasureTextRun(LayoutNode* node, LayoutDrawState* state);
void        DrawTextRun(LayoutNode* node, LayoutDrawState* state);
int32_t     TextRunCaretFromPoint(LayoutNode** holder, LayoutDrawState* state,
                                  ScreenPoint point, int32_t* side);
ResultCode  ParseTextRun(int32_t kind, LayoutNode** out, LayoutTextCursor* cursor,
                         LayoutNode* parent, LayoutParseContext* context);
int32_t     WriteTextRunArgs(LayoutNode* node, char** cursor, LayoutWriteContext* context);
int32_t     TextRunPlainText(LayoutNode* node, char** cursor, LayoutWriteContext* context);
int32_t     CopyTextRun(LayoutNode* copy, const LayoutNode* source);
int32_t     TextRunNeedsGrouping(LayoutNode* node);
int32_t     MeasureGlyph(LayoutNode* node, LayoutDrawState* state);
void        DrawGlyph(LayoutNode* node, LayoutDrawState* state);
ResultCode  ParseGlyph(int32_t kind, LayoutNode** out, LayoutTextCursor* cursor,
                       LayoutNode* parent, LayoutParseContext* context);
int32_t     WriteGlyphArgs(LayoutNode* node, char** cursor, LayoutWriteContext* context);
int32_t     GlyphPlainText(LayoutNode* node, char** cursor, LayoutWriteContext* context);
int32_t     CopyGlyph(LayoutNode* copy, const LayoutNode* source);
int32_t     GlyphNeedsGrouping(LayoutNode* node);
int32_t     AtomCaretFromPoint(LayoutNode** holder, LayoutDrawState* state, ScreenPoint point,
                               int32_t* side);
ResultCode  ParseEmptySlot(int32_t kind, LayoutNode** out, LayoutTextCursor* cursor,
                           LayoutNode* parent, LayoutParseContext* context);
ResultCode  ParsePlaceholder(int32_t kind, LayoutNode** out, LayoutTextCursor* cursor,
                             LayoutNode* parent, LayoutParseContext* context);
ResultCode  ParseObsolete(int32_t kind, LayoutNode** out, LayoutTextCursor* cursor,
                          LayoutNode* parent, LayoutParseContext* context);
int32_t     AlternativesEdgeAxis(LayoutNode* node, int32_t side, int32_t* shift,
                                 int32_t* textAscent);
int32_t     InitAlternatives(LayoutNode* node);
void        DestroyAlternatives(LayoutNode* node);
int32_t     MeasureAlternatives(LayoutNode* node, LayoutDrawState* state);
void        DrawAlternatives(LayoutNode* node, LayoutDrawState* state);
ResultCode  ParseAlternatives(int32_t kind, LayoutNode** out, LayoutTextCursor* cursor,
                              LayoutNode* parent, LayoutParseContext* context);
int32_t     WriteAlternativesArgs(LayoutNode* node, char** cursor, LayoutWriteContext* context);
int32_t     AlternativesPlainText(LayoutNode* node, char** cursor, LayoutWriteContext* context);
int32_t     CopyAlternatives(LayoutNode* copy, const LayoutNode* source);
int32_t     AlternativesNeedsGrouping(LayoutNode* node);

// Overmarks drawn over text runs and glyphs (the style's "O" field).
int32_t     OverMarkHeight(int32_t baseWidth, const TextStyle* style);
// Draws the mark from the top of node->ascent, which the measurers raised by OverMarkHeight for
// the same style, and across node->width from state->x.
void        DrawOverMark(LayoutNode* node, LayoutDrawState* state);
// Whether a style node above draws the overmark over the node (and all beside it).
bool        OverMarkDrawnAbove(const LayoutNode* node);

// UnwrapLayoutNode and FreeLayoutNode for a child whose predecessor is known (null for
// the first child), in time independent of its place: normalising a long row calls them
// for many children. UnwrapChildAt answers the node now standing last in the child's place
// (the predecessor when the child had no children).
LayoutNode* UnwrapChildAt(LayoutNode* parent, LayoutNode* previous, LayoutNode* child);
// As with UnwrapChildAt, previous must be the child's real predecessor, or null when the child
// comes first.
void        FreeChildAt(LayoutNode* parent, LayoutNode* previous, LayoutNode* child);

// Slots that always answer the same.
int32_t     AnswerTrue(LayoutNode* node);
// The grouping slot of parens, brackets, braces, bars, radicals, fractions, empty slots and
// obsolete text: none of these ever needs grouping.
int32_t     AnswerFalse(LayoutNode* node);
// The allowsStackedChild slot of the delimiters, fractions and scripts; rows, stacked rows, style
// nodes and every leaf leave it null.
int32_t     AllowStackedChild(LayoutNode* node, LayoutNode* child);

// Writing helpers shared by the writers: append bytes at *cursor (when there is one)
// and answer how many were appended.
int32_t     PutLayoutText(char** cursor, const char* text, int32_t n);
// Used for single separators, such as the 'x' between a hex count and the bytes that follow it.
int32_t     PutLayoutChar(char** cursor, char c);
// Reading helpers: the character at the cursor, or -1 at the end of the text.
int32_t     PeekLayoutChar(const LayoutTextCursor* cursor);
// Answers what PeekLayoutChar would and moves past it; -1 at the end, which the leaf parsers treat
// as a syntax error.
int32_t     TakeLayoutChar(LayoutTextCursor* cursor);
