// The layout kind table: one row per LayoutKind, in kind order.
#include <iterator>

#include "engine/text/layout.h"
#include "engine/text/layout_kinds.h"
#include "engine/text/layout_range.h"

namespace {
// Rows and style nodes get all three flags, stacked rows only kCaretEndDescends, and the leaf set
// only kWordContinues; every other row of the table, including empty slots and obsolete text,
// passes 0 for its flags.
constexpr uint32_t kRowFlags   = kCaretEndDescends | kWordContinues | kLastLeafDescends;
// Unlike kRowFlags, this set lacks kWordContinues and kLastLeafDescends, so stacked rows share
// only the kCaretEndDescends bit with rows.
constexpr uint32_t kStackFlags = kCaretEndDescends;
// The same bits as kRowFlags under a name of its own; the Style row is its only user.
constexpr uint32_t kStyleFlags = kCaretEndDescends | kWordContinues | kLastLeafDescends;
// Used by TextRun, Glyph and Alternatives. EmptySlot and the obsolete kind reuse the text-run
// routines yet pass 0, so they carry no kWordContinues bit.
constexpr uint32_t kLeafFlags  = kWordContinues;
}  // namespace

// A null slot means the kind lacks that step, and code that reads a slot from this table checks
// for null first, as AlternativesEdgeAxis and AlternativesPlainText do. EmptySlot and the obsolete
// kind are sized as TextRunNode and reuse its init, destroy, measure, draw and caret routines, so
// they behave as a text run with no text; they differ from TextRun in parser, flags, missing
// writer and plain text. The five delimiter kinds differ only in their template maker and last
// column. The Placeholder row has size 0 and only a parser, because ParsePlaceholder answers
// either a callback's node or an EmptySlot.
const LayoutKindRecord LayoutKindTable[kLayoutKindCount] = {
    // size, flags,
    // edgeAxis, measure, draw, init, destroy, visitRange, caretFromPoint, childCaretOffset,
    // childStyle, normalize, makeInsertTemplate, parse, writeArgs, writePlainText, copyData,
    // needsGrouping, allowsStackedChild, letter
    { sizeof(LayoutNode), kRowFlags,  // Row
      EdgeAxisOfEdgeChild, MeasureRow, DrawChildren, nullptr, nullptr, RowVisitRange,
      RowCaretFromPoint, RowChildCaretOffset,
      nullptr, NormalizeRow, nullptr, ParseLayoutChildren, nullptr, ChildrenPlainText, nullptr,
      ChildrenNeedGrouping, nullptr, 'H' },
    { sizeof(StackedRowsNode), kStackFlags,  // StackedRows
      EdgeAxisOfStructure, MeasureStackedRows, DrawChildren, InitStackedRows, DestroyStackedRows,
      StackedRowsVisitRange,
      StackedRowsCaretFromPoint, StackedRowsChildCaretOffset,
      nullptr, NormalizeStackedRows, nullptr, ParseStackedRows, WriteStackedRowsArgs,
      StackedRowsPlainText, CopyStackedRows,
      AnswerTrue, nullptr, 'V' },
    { sizeof(DelimiterNode), 0,  // Parens
      EdgeAxisOfEdgeChild, MeasureDelimiter, DrawDelimiter, nullptr, nullptr, DelimiterVisitRange,
      DelimiterCaretFromPoint, DelimiterChildCaretOffset,
      nullptr, HoistCommonStyle, ParensTemplate, ParseLayoutChildren, nullptr, DelimiterPlainText,
      CopyDelimiter, AnswerFalse, AllowStackedChild, '(' },
    { sizeof(DelimiterNode), 0,  // Brackets
      EdgeAxisOfEdgeChild, MeasureDelimiter, DrawDelimiter, nullptr, nullptr, DelimiterVisitRange,
      DelimiterCaretFromPoint, DelimiterChildCaretOffset,
      nullptr, HoistCommonStyle, BracketsTemplate, ParseLayoutChildren, nullptr,
      DelimiterPlainText, CopyDelimiter, AnswerFalse, AllowStackedChild, '[' },
    { sizeof(DelimiterNode), 0,  // Braces
      EdgeAxisOfEdgeChild, MeasureDelimiter, DrawDelimiter, nullptr, nullptr, DelimiterVisitRange,
      DelimiterCaretFromPoint, DelimiterChildCaretOffset,
      nullptr, HoistCommonStyle, BracesTemplate, ParseLayoutChildren, nullptr, DelimiterPlainText,
      CopyDelimiter, AnswerFalse, AllowStackedChild, '{' },
    { sizeof(DelimiterNode), 0,  // AbsBars
      EdgeAxisOfEdgeChild, MeasureDelimiter, DrawDelimiter, nullptr, nullptr, DelimiterVisitRange,
      DelimiterCaretFromPoint, DelimiterChildCaretOffset,
      nullptr, HoistCommonStyle, AbsBarsTemplate, ParseLayoutChildren, nullptr,
      DelimiterPlainText, CopyDelimiter, AnswerFalse, AllowStackedChild, '|' },
    { sizeof(DelimiterNode), 0,  // Radical
      EdgeAxisOfEdgeChild, MeasureDelimiter, DrawDelimiter, nullptr, nullptr, DelimiterVisitRange,
      DelimiterCaretFromPoint, DelimiterChildCaretOffset,
      nullptr, HoistCommonStyle, RadicalTemplate, ParseLayoutChildren, nullptr,
      DelimiterPlainText, CopyDelimiter, AnswerFalse, AllowStackedChild, 'R' },
    { sizeof(TextRunNode), kLeafFlags,  // TextRun
      EdgeAxisOfLeaf, MeasureTextRun, DrawTextRun, InitTextRun, DestroyTextRun, TextRunVisitRange,
      TextRunCaretFromPoint, nullptr,
      nullptr, nullptr, nullptr, ParseTextRun, WriteTextRunArgs, TextRunPlainText, CopyTextRun,
      TextRunNeedsGrouping, nullptr, 'T' },
    { sizeof(FractionNode), 0,  // Fraction
      EdgeAxisOfStructure, MeasureFraction, DrawFraction, nullptr, nullptr, FractionVisitRange,
      FractionCaretFromPoint, FractionChildCaretOffset,
      nullptr, HoistCommonStyle, FractionTemplate, ParseLayoutChildren, nullptr,
      FractionPlainText, nullptr, AnswerFalse, AllowStackedChild, '/' },
    { sizeof(StyleNode), kStyleFlags,  // Style
      EdgeAxisOfEdgeChild, MeasureStyleNode, DrawStyleNode, InitStyleNode, nullptr,
      StyleVisitRange,
      StyleCaretFromPoint, RowChildCaretOffset,
      StyleChildStyle, NormalizeStyleNode, nullptr, ParseStyleNode, WriteStyleArgs,
      ChildrenPlainText, CopyStyleNode, ChildrenNeedGrouping, nullptr, 'S' },
    { sizeof(LayoutNode), 0,  // Superscript
      ScriptEdgeAxis, MeasureScript, DrawScript, nullptr, nullptr, ScriptVisitRange,
      ScriptCaretFromPoint, ScriptChildCaretOffset,
      ScriptChildStyle, NormalizeScript, SuperscriptTemplate, ParseLayoutChildren, nullptr,
      SuperscriptPlainText, nullptr, ScriptNeedsGrouping, AllowStackedChild, '+' },
    { sizeof(GlyphNode), kLeafFlags,  // Glyph
      EdgeAxisOfLeaf, MeasureGlyph, DrawGlyph, nullptr, nullptr, AtomVisitRange,
      AtomCaretFromPoint, nullptr,
      nullptr, nullptr, nullptr, ParseGlyph, WriteGlyphArgs, GlyphPlainText, CopyGlyph,
      GlyphNeedsGrouping, nullptr, '!' },
    { sizeof(LayoutNode), 0,  // Subscript
      ScriptEdgeAxis, MeasureScript, DrawScript, nullptr, nullptr, ScriptVisitRange,
      ScriptCaretFromPoint, ScriptChildCaretOffset,
      ScriptChildStyle, NormalizeScript, SubscriptTemplate, ParseLayoutChildren, nullptr,
      SubscriptPlainText, nullptr, ScriptNeedsGrouping, AllowStackedChild, '-' },
    { sizeof(TextRunNode), 0,  // EmptySlot
      EdgeAxisOfLeaf, MeasureTextRun, DrawTextRun, InitTextRun, DestroyTextRun, TextRunVisitRange,
      TextRunCaretFromPoint, nullptr,
      nullptr, nullptr, nullptr, ParseEmptySlot, nullptr, ChildrenPlainText, nullptr,
      AnswerFalse, nullptr, '0' },
    { 0, 0,  // Placeholder: template text only, never a node
      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr,
      nullptr, nullptr, nullptr, ParsePlaceholder, nullptr, nullptr, nullptr,
      nullptr, nullptr, '%' },
    { sizeof(AlternativesNode), kLeafFlags,  // Alternatives
      AlternativesEdgeAxis, MeasureAlternatives, DrawAlternatives, InitAlternatives,
      DestroyAlternatives, AtomVisitRange,
      AtomCaretFromPoint, nullptr,
      nullptr, nullptr, nullptr, ParseAlternatives, WriteAlternativesArgs, AlternativesPlainText,
      CopyAlternatives, AlternativesNeedsGrouping, nullptr, '?' },
    { sizeof(TextRunNode), 0,  // Obsolete: read as an EmptySlot
      EdgeAxisOfLeaf, MeasureTextRun, DrawTextRun, InitTextRun, DestroyTextRun, TextRunVisitRange,
      TextRunCaretFromPoint, nullptr,
      nullptr, nullptr, nullptr, ParseObsolete, nullptr, ChildrenPlainText, nullptr,
      AnswerFalse, nullptr, 'F' },
};
// Each lookup indexes this table by node kind, as in LayoutKindTable[tree->kind], so a new kind
// needs its row here in the same place as its enumerator.
static_assert(std::size(LayoutKindTable) == kLayoutKindCount);
