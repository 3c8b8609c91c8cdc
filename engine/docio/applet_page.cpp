/*
 * Writes the document's current page as an HTML page that hosts an applet, whose Construction
 * parameter lists the page's objects as numbered statements such as "{3}
 * Segment(1,2)[color(0,0,0)];". Each object is matched to the first row of AppletVocabulary that
 * fits its construction type, class and extra condition; the row gives the statement name, the
 * argument codes that WriteArguments expands and the attributes WriteAttributes may add. While the
 * page is written, a sorted table of export marks in gMarks records which objects were written and
 * under which number, so that later statements can refer to their parents by number. An object
 * with a parent marked unsupported is skipped in turn. Every write goes through one AppletWriter
 * that keeps the first stream error.
 */
#include "engine/docio/applet_page.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/calc/value_objects.h"
#include "engine/core/action_button_data.h"
#include "engine/core/construction_data.h"
#include "engine/core/locus.h"
#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/points.h"
#include "engine/core/ptr_list.h"
#include "engine/core/real_format.h"
#include "engine/core/services/drawing_metrics.h"
#include "engine/core/services/motions.h"
#include "engine/core/sketch.h"
#include "engine/core/straight_objects.h"
#include "engine/docio/packed_values.h"
#include "engine/text/captions.h"
#include "engine/text/layout.h"
#include "engine/text/object_labels.h"
#include "engine/text/object_text.h"

namespace {

// Row class value that Matches accepts for any object class.
constexpr int32_t kAnyClass = 18;
constexpr int32_t kPlain = 17;    // hidden and traced
constexpr int32_t kStyled = 27;   // hidden, color, thick and traced
// Attribute bits of a row, tested in WriteAttributes; kPlain is 0x1 | 0x10 = 17 and kStyled is 0x1
// | 0x2 | 0x8 | 0x10 = 27.
constexpr int32_t kAttrHidden = 0x1;
constexpr int32_t kAttrColor = 0x2;
constexpr int32_t kAttrThick = 0x8;
constexpr int32_t kAttrTraced = 0x10;

// How Matches reads a row's conditionValue: a parent count, the first class word, 1 or 0 for a
// vertical axis, or a kind that the object's kind must or must not be. kUnselectable ignores the
// value.
enum ConditionKind : int32_t {
    kNoCondition = 0, kParentCount = 1, kFirstClassWord = 2, kVerticalAxis = 3, kKindIs = 4, kKindIsNot = 5,
    kUnselectable = 6,
};

// Export marks: 0 not yet, 1 unsupported, k + 2 written as object k + 1.
constexpr uint32_t kMarkNone = 0;
// Also the mark of any object that is not in the mark table, so parents off the page count as
// unsupported.
constexpr uint32_t kMarkUnsupported = 1;

// One expression token and the text the applet reads for it.
struct TokenName {
    uint16_t token;
    const char* name;
};
// Operators map to one character and functions to a five-character name; AppletToken searches the
// rows linearly, so their order does not matter.
const TokenName kAppletTokens[19] = {
    { 0x1000, "+" },     { 0x1001, "-" },     { 0x1002, "*" },     { 0x1003, "/" },     { 0x1004, "^" },
    { 0x1005, "%" },     { 0x2000, "@sin_" }, { 0x2001, "@cos_" }, { 0x2002, "@tan_" }, { 0x2003, "@asin" },
    { 0x2004, "@acos" }, { 0x2005, "@atan" }, { 0x2006, "@abs_" }, { 0x2007, "@sqrt" }, { 0x2009, "@log_" },
    { 0x2008, "@ln__" }, { 0x200c, "@trnc" }, { 0x200b, "@rond" }, { 0x200a, "@sgn_" },
};

}  // namespace

// type, class, condition kind, value, name, arguments, attributes
const AppletVocabularyRow AppletVocabulary[kAppletVocabularyRows] = {
    { 0, 1, kUnselectable, 0, "FixedPoint", { 1 }, kPlain },
    { 0, 1, kNoCondition, 0, "Point", { 1 }, kPlain },
    { 1, kAnyClass, kNoCondition, 0, "Midpoint", { 2 }, kStyled },
    { 2, kAnyClass, kNoCondition, 0, "Segment", { 3 }, kStyled },
    { 68, kAnyClass, kNoCondition, 0, "Ray", { 3 }, kStyled },
    { 67, kAnyClass, kNoCondition, 0, "Line", { 3 }, kStyled },
    { 3, kAnyClass, kNoCondition, 0, "Circle", { 2 }, kStyled },
    { 4, kAnyClass, kNoCondition, 0, "Circle by radius", { 2 }, kStyled },
    { 5, kAnyClass, kNoCondition, 0, "Perpendicular", { 3 }, kStyled },
    { 6, kAnyClass, kNoCondition, 0, "Parallel", { 3 }, kStyled },
    { 8, kAnyClass, kNoCondition, 0, "Polygon", { 2 }, kStyled },
    { 9, kAnyClass, kNoCondition, 0, "Intersect", { 2 }, kStyled },
    { 10, kAnyClass, kNoCondition, 0, "Circle interior", { 2 }, kStyled },
    { 11, kAnyClass, kNoCondition, 0, "Intersect1", { 2 }, kStyled },
    { 12, kAnyClass, kNoCondition, 0, "Intersect2", { 2 }, kStyled },
    { 13, kAnyClass, kNoCondition, 0, "Intersect1", { 2 }, kStyled },
    { 14, kAnyClass, kNoCondition, 0, "Intersect2", { 2 }, kStyled },
    { 15, kAnyClass, kNoCondition, 0, "Point on object", { 2, 16 }, kStyled },
    { 38, kAnyClass, kNoCondition, 0, "Reflection", { 2 }, kStyled },
    { 20, kAnyClass, kNoCondition, 0, "VectorTranslation", { 2 }, kStyled },
    { 33, kAnyClass, kNoCondition, 0, "Rotation/MeasuredAngle", { 2 }, kStyled },
    { 21, kAnyClass, kNoCondition, 0, "Translation", { 2, 9, 9 }, kStyled },
    { 27, kAnyClass, kNoCondition, 0, "Translation/MarkedAngle/FixedDistance", { 2, 9 }, kStyled },
    { 30, kAnyClass, kNoCondition, 0, "Translation/MarkedAngle/MarkedDistance", { 2 }, kStyled },
    { 28, kAnyClass, kNoCondition, 0, "Translation/FixedAngle/MarkedDistance", { 2, 10 }, kStyled },
    { 25, kAnyClass, kNoCondition, 0, "Translation", { 2, 17 }, kStyled },
    { 56, kAnyClass, kNoCondition, 0, "UnitPoint", { 2, 7 }, kStyled },
    { 58, kAnyClass, kNoCondition, 0, "SquareUnitPoint", { 2 }, kStyled },
    { 62, kAnyClass, kVerticalAxis, 0, "HorizontalAxis", { 2 }, kStyled },
    { 62, kAnyClass, kVerticalAxis, 1, "VerticalAxis", { 2 }, kStyled },
    { 65, kAnyClass, kNoCondition, 0, "CoordSysByAxes", { 2 }, kStyled },
    { 59, kAnyClass, kNoCondition, 0, "RectangularUnitPoint", { 2, 7 }, kStyled },
    { 73, kAnyClass, kNoCondition, 0, "PlotXY", { 4 }, kStyled },
    { 53, kAnyClass, kNoCondition, 0, "Coordinates", { 2, 1, 12 }, kStyled },
    { 31, kAnyClass, kNoCondition, 0, "Rotation", { 2, 10 }, kStyled },
    { 32, kAnyClass, kNoCondition, 0, "Rotation/MarkedAngle", { 2 }, kStyled },
    { 34, kAnyClass, kNoCondition, 0, "Dilation", { 2, 7 }, kStyled },
    { 35, kAnyClass, kNoCondition, 0, "Dilation/SegmentRatio", { 2 }, kStyled },
    { 36, kAnyClass, kNoCondition, 0, "Dilation/3PtRatio", { 2 }, kStyled },
    { 37, kAnyClass, kNoCondition, 0, "Dilation/MarkedRatio", { 2 }, kStyled },
    { 40, kAnyClass, kNoCondition, 0, "Length", { 2, 1, 12 }, kStyled },
    { 45, kAnyClass, kNoCondition, 0, "Angle", { 2, 1, 12 }, kStyled },
    { 43, kAnyClass, kNoCondition, 0, "Perimeter", { 2, 1, 12 }, kStyled },
    { 44, kAnyClass, kNoCondition, 0, "Circumference", { 2, 1, 12 }, kStyled },
    { 50, kAnyClass, kNoCondition, 0, "Radius", { 2, 1, 12 }, kStyled },
    { 46, kAnyClass, kNoCondition, 0, "Area", { 2, 1, 12 }, kStyled },
    { 49, kAnyClass, kNoCondition, 0, "Slope", { 2, 1, 12 }, kStyled },
    { 41, kAnyClass, kNoCondition, 0, "Distance", { 3, 1, 12 }, kStyled },
    { 42, kAnyClass, kNoCondition, 0, "Distance", { 3, 1, 12 }, kStyled },
    { 0, 11, kKindIsNot, 54, "Parameter", { 13, 1, 12 }, kStyled },
    { 0, 0, kNoCondition, 0, "FixedText", { 1, 12 }, kStyled },
    { 52, kAnyClass, kNoCondition, 0, "Calculate", { 1, 12, 14, 6, 2 }, kStyled },
    { 51, kAnyClass, kParentCount, 2, "Ratio/Segments", { 2, 1, 12 }, kStyled },
    { 51, kAnyClass, kParentCount, 3, "Ratio/Points", { 2, 1, 12 }, kStyled },
    { 66, kAnyClass, kFirstClassWord, 0, "HideButton", { 15, 11, 6, 2 }, kStyled },
    { 66, kAnyClass, kFirstClassWord, 1, "ShowButton", { 15, 11, 6, 2 }, kStyled },
    { 66, kAnyClass, kFirstClassWord, 3, "MoveButton", { 15, 8, 11, 6, 3 }, kStyled },
    { 66, kAnyClass, kFirstClassWord, 2, "AnimateButton", { 15, 11, 6, 19 }, kStyled },
    { 39, kAnyClass, kNoCondition, 0, "Locus", { 5, 18 }, kStyled },
    { 90, kAnyClass, kNoCondition, 0, "PeggedText", { 2 }, kStyled },
};

// Null for a token that is not in the table, and WriteExpression then writes nothing for it.
const char* AppletToken(uint16_t token) {
    for (const TokenName& row : kAppletTokens)
        if (row.token == token) return row.name;
    return nullptr;
}

namespace {

// Parent i as a sketch object; the parents list stores untyped pointers.
SketchObject* ParentAt(const SketchObject* o, int32_t i) {
    return static_cast<SketchObject*>(PtrListItem(o->parents, i));
}
// PtrListItems reports the item count through its out parameter, and that count is the result.
int32_t ParentCount(const SketchObject* o) {
    int32_t n = 0;
    PtrListItems(o->parents, &n);
    return n;
}

// The first 32-bit word of the class data (a button's type).
int32_t FirstClassWord(const SketchObject* o) {
    // Copied out with memcpy, so the class data need not be aligned for an int32_t read.
    int32_t word;
    std::memcpy(&word, ClassData<char>(o), sizeof word);
    return word;
}

// False for anything that is not an axis, so a HorizontalAxis row (value 0) accepts type 62
// objects of other classes too.
bool AxisIsVertical(const SketchObject* axis) {
    return axis->objectClass == kClassAxis && ClassData<AxisData>(axis)->horizontal == 0;
}

// The construction type must be equal, the class must be equal unless the row takes any class, and
// then the row's condition decides. For example, a type 51 object with three parents fails the
// "Ratio/Segments" row (count 2) and passes "Ratio/Points".
bool Matches(const AppletVocabularyRow& row, SketchObject* o) {
    if (row.constructionType != o->constructionType) return false;
    if (row.objectClass != kAnyClass && row.objectClass != o->objectClass) return false;
    switch (row.conditionKind) {
    case kParentCount: return ParentCount(o) == row.conditionValue;
    case kFirstClassWord: return FirstClassWord(o) == row.conditionValue;
    case kVerticalAxis: return (AxisIsVertical(o) ? 1 : 0) == row.conditionValue;
    case kKindIs: return KindIsA(o->objectKind, row.conditionValue);
    case kKindIsNot: return !KindIsA(o->objectKind, row.conditionValue);
    case kUnselectable: return o->selectable == 0;
    default: return true;
    }
}

}  // namespace

// The first matching row in table order wins. That order matters for type 0, class 1 objects: the
// unselectable FixedPoint row is tried before the unconditional Point row. Null when no row
// matches.
const AppletVocabularyRow* FindAppletVocabulary(SketchObject* object) {
    for (const AppletVocabularyRow& row : AppletVocabulary)
        if (Matches(row, object)) return &row;
    return nullptr;
}

namespace {

// The page is written through one writer that keeps the first stream error: every
// later write is then skipped, and the error is the export's result.
struct AppletWriter {
    // The stream every piece of the page is written to.
    StreamHandle stream;
    // kResultOK until a write fails; after that it holds that first failure.
    ResultCode error;
};

// Once an error is held, nothing more reaches the stream, so later writes cost only this test.
void StreamWriteText(AppletWriter* w, const char* text) {
    if (w->error != kResultOK) return;
    w->error = StreamWrite(w->stream, text, static_cast<uint32_t>(std::strlen(text)));
}
// A one-character string, so single characters take the same error-checked path as text.
void WriteAppletChar(AppletWriter* w, char c) {
    const char text[2] = { c, '\0' };
    StreamWriteText(w, text);
}
// to_chars gets 15 of the 16 bytes, so there is always room for the terminator; an int32_t needs
// at most 11 characters.
void WriteAppletDecimal(AppletWriter* w, int32_t value) {
    char text[16];
    *std::to_chars(text, text + sizeof text - 1, value).ptr = '\0';
    StreamWriteText(w, text);
}
// "%g", always with '.': the page is read by the applet, not by the user's locale.
void WriteAppletReal(AppletWriter* w, double value) {
    // The buffer that FormatReal fills with the "%g" text of six significant digits.
    char text[40];
    if (std::isnan(value)) value = 0;
    FormatReal(text, sizeof text, value, 'g', 6);
    StreamWriteText(w, text);
}
// Inside single quotes: a single quotation mark twice, a double one as four singles.
void WriteQuoted(AppletWriter* w, const char* text, uint32_t length) {
    WriteAppletChar(w, '\'');
    for (uint32_t i = 0; i < length; ++i) {
        if (text[i] == '\'') StreamWriteText(w, "''");
        else if (text[i] == '"') StreamWriteText(w, "''''");
        else WriteAppletChar(w, text[i]);
    }
    WriteAppletChar(w, '\'');
}

// The page name, else the file name up to its last ".", without the characters that
// would end the title or start markup.
void WriteAppletTitle(AppletWriter* w, const Sketch* page, const char* fileName) {
    // A title that is null or empty falls back to the file name.
    const char* text = page->title && page->title[0] ? page->title : nullptr;
    size_t length = text ? std::strlen(text) : 0;
    if (!text && fileName && fileName[0]) {
        text = fileName;
        const char* dot = std::strrchr(fileName, '.');
        // With no dot the whole file name is used; "box.sk" gives "box".
        length = dot ? size_t(dot - fileName) : std::strlen(fileName);
    }
    bool any = false;
    for (size_t i = 0; i < length; ++i) {
        // The four characters are dropped, not escaped.
        if (text[i] == '"' || text[i] == '&' || text[i] == '<' || text[i] == '>') continue;
        WriteAppletChar(w, text[i]);
        any = true;
    }
    // Used when nothing is left to write, for example when every character was dropped or there is
    // neither title nor file name.
    if (!any) StreamWriteText(w, "Java Sketch");
}

// The export marks of the page's objects, sorted by object address so that a parent's
// mark is found without a walk; they live only while the page is written.
struct MarkEntry {
    // The object the mark belongs to; it is the sort key.
    const SketchObject* object;
    // kMarkNone, kMarkUnsupported or the written number plus 1.
    uint32_t mark;
};
struct ExportMarks {
    MarkEntry* entries;
    int32_t count;
};
// Set by WriteAppletPage only for the length of one export, and empty at other times.
ExportMarks gMarks{ nullptr, 0 };

// Binary search through entries sorted by address; std::less gives a total order on pointers,
// which the built-in < does not promise. Null when the object is absent or the table is empty.
MarkEntry* FindMark(const SketchObject* o) {
    MarkEntry* end = gMarks.entries + gMarks.count;
    MarkEntry* at = std::lower_bound(gMarks.entries, end, o,
                                     [](const MarkEntry& e, const SketchObject* key) { return std::less<>()(e.object, key); });
    return at != end && at->object == o ? at : nullptr;
}
// An object with no entry reads as unsupported.
uint32_t ExportMark(const SketchObject* o) {
    const MarkEntry* e = FindMark(o);
    return e ? e->mark : kMarkUnsupported;
}
// Does nothing for an object with no entry.
void SetExportMark(const SketchObject* o, uint32_t mark) {
    if (MarkEntry* e = FindMark(o)) e->mark = mark;
}
// The applet number of a written object: mark 4 gives object 4 - 1 = 3. An unsupported object
// gives 0 and an object not yet handled gives -1.
int32_t ExportNumber(const SketchObject* o) { return static_cast<int32_t>(ExportMark(o)) - 1; }

// Exportable when no parent is marked unsupported. A free object with a value display must also
// exist and have a defined value.
bool IsAppletExportable(SketchObject* o) {
    const int32_t n = ParentCount(o);
    for (int32_t i = 0; i < n; ++i)
        if (ExportMark(ParentAt(o, i)) == kMarkUnsupported) return false;
    if (HasValueDisplay(o) && o->constructionType == kTypeFree && (!o->exists || !ValueDisplayOf(o)->defined))
        return false;
    if (o->constructionType == kTypeLocus) {
        // A locus needs three parents: a point or straight first, a straight through circle
        // interior class or an axis second, and a point third.
        if (n < 3) return false;
        const int32_t first = ParentAt(o, 0)->objectClass, second = ParentAt(o, 1)->objectClass;
        if (first != kClassPoint && first != kClassStraight) return false;
        if (ParentAt(o, 2)->objectClass != kClassPoint) return false;
        if (!(second >= kClassStraight && second <= kClassCircleInterior) && second != kClassAxis) return false;
    }
    // An Animate button (first class word 2) may move only points on paths.
    if (o->constructionType == kTypeActionButton && FirstClassWord(o) == 2) {
        for (int32_t i = 0; i < n; ++i)
            if (ParentAt(o, i)->constructionType != kTypePointOnPath) return false;
    }
    return true;
}

// Reads the construction data in order, never past the object's own block.
struct DataCursor {
    // The object whose construction data is read.
    const SketchObject* object;
    // Byte offset of the next 8-byte value; some argument codes move it directly.
    uint32_t at;
    // Each call reads the first at + 8 bytes again into a 512-byte buffer. A value past that
    // buffer, a failed read or a non-finite value gives 0, and the offset still advances by 8.
    double Next() {
        double values[64] = {};
        const uint32_t need = at + 8;
        double value = 0;
        if (need <= sizeof values && ReadConstructionData(object, values, need)) std::memcpy(&value, reinterpret_cast<const char*>(values) + at, 8);
        at += 8;
        return std::isfinite(value) ? value : 0;
    }
};

// The top-left of an object in the page window; texts give the baseline of their first
// line, as the applet places text.
void WritePosition(AppletWriter* w, SketchObject* o, const Sketch* page) {
    // Points use their position. Captions, measurements and calculations use the bounds' left edge
    // and their baseline, and the last two also get the value margins. Everything else uses the
    // bounds' top-left.
    double x = 0, y = 0;
    if (o->objectClass == kClassPoint) {
        const RealPoint p = PointPosition(o);
        x = p.x;
        y = p.y;
    } else if (o->objectClass == kClassCaption || o->objectClass == kClassMeasurement ||
               o->objectClass == kClassCalculation) {
        CaptionData* c = CaptionDataOf(o);
        // A layout whose width is 0 or less is laid out again first, so its ascent and the bounds
        // hold current values.
        if (c && c->layout && c->layout->width <= 0) RelayoutObjectText(o, false);
        x = o->bounds.left;
        y = o->bounds.top + (c && c->layout ? c->layout->ascent : 0);
        if (o->objectClass != kClassCaption) {
            x += DrawingMetrics.intMetricsB[kMetricValueMarginX];
            y += DrawingMetrics.intMetricsB[kMetricValueMarginY];
        }
    } else {
        x = o->bounds.left;
        y = o->bounds.top;
    }
    // Coordinates are relative to the window's top-left.
    WriteAppletReal(w, x - page->windowRect.left);
    WriteAppletChar(w, ',');
    WriteAppletReal(w, y - page->windowRect.top);
}

// The text of a value or caption up to its name: cut after the last "=" (":" for
// coordinates) and the blank that follows; without one, only the first character.
void WriteObjectText(AppletWriter* w, SketchObject* o) {
    // SerializeLayout is called twice: first with a null buffer to learn the length, then to fill
    // a buffer one byte longer.
    CaptionData* c = CaptionDataOf(o);
    LayoutWriteContext context{ nullptr, nullptr, kWritePlainText | kWriteRowsAsOneRow, nullptr };
    const int32_t n = c && c->layout ? SerializeLayout(c->layout, nullptr, &context) : 0;
    char* text = static_cast<char*>(AllocMemory(static_cast<size_t>(n) + 1, 0));
    if (!text) {
        // An allocation failure becomes the writer's error unless an earlier error is already
        // held.
        if (w->error == kResultOK) w->error = kResultOutOfMemory;
        return;
    }
    if (n > 0) SerializeLayout(c->layout, text, &context);
    text[n] = '\0';
    // Construction type 53 is the Coordinates row, whose text is cut at ':' instead.
    const char mark = o->constructionType == 53 ? ':' : '=';
    const char* last = std::strrchr(text, mark);
    uint32_t length = 0;
    if (last) {
        // For "AB = 3.2", the last '=' is at index 3, so length becomes 4, and the blank at index
        // 4 makes it 5, giving "AB = ".
        length = static_cast<uint32_t>(last - text) + 1;
        if (text[length] == ' ') ++length;
    } else {
        // With no mark only the first character is kept, and empty text gives ''.
        length = n > 0 ? 1 : 0;
    }
    WriteQuoted(w, text, length);
    FreeMemory(text);
}

// Writes the compiled expression token by token between single quotes. An object without
// calculation data gives ''.
void WriteExpression(AppletWriter* w, SketchObject* o) {
    WriteAppletChar(w, '\'');
    if (const CalculationData* c = CalculationDataOf(o)) {
        const CompiledExpression& code = c->compiled;
        for (uint32_t i = 0; i < code.tokenCount; ++i) {
            const ExpressionToken t = code.tokens[i];
            const ExpressionToken cls = TokenClass(t);
            if (cls == kClassConstant || cls == kClassAngleConst || cls == kClassDistanceConst) {
                const uint32_t k = TokenIndex(t);
                // Constants are written from the pool with a trailing blank to keep them apart; an
                // index outside the pool writes 0.
                WriteAppletReal(w, k < code.constantCount ? code.pool[k] : 0);
                WriteAppletChar(w, ' ');
            } else if (cls == kClassParentValue) {
                // Parent values become letters, wrapping after Z: index 0 is 'A' and index 27 is
                // 'B'.
                WriteAppletChar(w, static_cast<char>('A' + TokenIndex(t) % 26));
            } else if (const char* name = AppletToken(t)) {
                StreamWriteText(w, name);
            }
        }
    }
    WriteAppletChar(w, '\'');
}

// The length that GetObjectLabel reports is not used; strlen of the buffer decides.
void WriteLabel(AppletWriter* w, SketchObject* o) {
    char label[kLabelBufferSize];
    uint32_t length = 0;
    GetObjectLabel(o, kLabelFromParents, label, &length);
    WriteQuoted(w, label, static_cast<uint32_t>(std::strlen(label)));
}

// An Animate button's motion record of target i from its construction data (one
// 32-byte record a target, fields little-endian); the defaults when it has none.
MotionParams ButtonMotionRecord(const SketchObject* o, int32_t i) {
    // With no usable record the speed is 3 and every other field is zero.
    MotionParams p{};
    p.speed = PackReal32(3);
    int32_t items = 0;
    PtrListItems(o->constructionData, &items);
    // The byte size of the construction data, taken as the list's item count times the pointer
    // size.
    const size_t bytes = static_cast<size_t>(items) * sizeof(void*);
    // A record is read only when it lies entirely inside that size.
    if (i < 0 || static_cast<size_t>(i + 1) * sizeof(MotionParams) > bytes) return p;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(PtrListData(o->constructionData)) + i * sizeof(MotionParams);
    std::memcpy(&p, at, sizeof p);
    return p;
}

// The applet's motion of each target of an animate button.
void WriteAnimateTargets(AppletWriter* w, SketchObject* o) {
    // Writes four groups separated by ")(". The groups hold, per target, the target's number and
    // its path's number, then the speeds, then the once-only flags, then whether the motion is
    // kept one-way.
    const int32_t n = ParentCount(o);
    for (int32_t i = 0; i < n; ++i) {
        SketchObject* target = ParentAt(o, i);
        if (i) WriteAppletChar(w, ',');
        WriteAppletDecimal(w, ExportNumber(target));
        WriteAppletChar(w, ',');
        SketchObject* path = ParentAt(target, 0);
        // A target's path is its first parent; with none, 0 is written.
        WriteAppletDecimal(w, path ? ExportNumber(path) : 0);
    }
    StreamWriteText(w, ")(");
    for (int32_t i = 0; i < n; ++i) {
        if (i) WriteAppletChar(w, ',');
        const double speed = UnpackReal32(ButtonMotionRecord(o, i).speed);
        // A speed of 1 or less, or a non-finite one, is written as 1. Larger speeds are truncated
        // and capped at 1e6, so 2.7 is written as 2.
        WriteAppletDecimal(w, std::isfinite(speed) && speed > 1 ? static_cast<int32_t>(std::min(speed, 1e6)) : 1);
    }
    StreamWriteText(w, ")(");
    for (int32_t i = 0; i < n; ++i) {
        if (i) WriteAppletChar(w, ',');
        WriteAppletDecimal(w, (ButtonMotionRecord(o, i).motionFlags & kMotionFlagOnceOnly) ? 1 : 0);
    }
    StreamWriteText(w, ")(");
    for (int32_t i = 0; i < n; ++i) {
        if (i) WriteAppletChar(w, ',');
        SketchObject* path = ParentAt(ParentAt(o, i), 0);
        const int32_t cls = path ? path->objectClass : -1;
        // The applet's kind of motion is the record's direction: 0 forward, 2 both ways.
        const int32_t motionKind = MotionDirectionOf(ButtonMotionRecord(o, i).motionFlags);
        // A straight path gives 1 unless the motion goes both ways, and a circle gives 1 only for
        // forward motion; any other path gives 0.
        const bool moves = (cls == kClassStraight && motionKind != 2) || (cls == kClassCircle && motionKind == 0);
        WriteAppletDecimal(w, moves ? 1 : 0);
    }
}

// Writes the parents' numbers in the order the code names. Code 2 keeps the stored order, 3
// reverses it, 4 rotates it left by one (three parents give 1,2,0), and 5 swaps the second and
// third. With no parents the loop never runs, so the % n is never reached with n equal to 0.
void WriteParents(AppletWriter* w, SketchObject* o, int32_t code) {
    const int32_t n = ParentCount(o);
    for (int32_t k = 0; k < n; ++k) {
        int32_t i = k;
        if (code == 3) i = n - 1 - k;
        else if (code == 4) i = (k + 1) % n;
        else if (code == 5) i = (n >= 3 && k == 1) ? 2 : (n >= 3 && k == 2) ? 1 : k;
        if (k) WriteAppletChar(w, ',');
        WriteAppletDecimal(w, ExportNumber(ParentAt(o, i)));
    }
}

// Expands the row's argument codes in order; code 0 ends the list, and 6 closes one argument group
// and opens the next. Every data-reading code takes its values from the one shared cursor, so the
// order of codes in a row fixes which construction values each code reads.
void WriteArguments(AppletWriter* w, SketchObject* o, const AppletVocabularyRow& row, const Sketch* page) {
    DataCursor data{ o, 0 };
    bool first = true;
    for (const int32_t code : row.arguments) {
        if (code == 0) break;
        if (code == 6) {
            StreamWriteText(w, ")(");
            first = true;
            continue;
        }
        if (!first) WriteAppletChar(w, ',');
        first = false;
        switch (code) {
        case 1:
        case 15:
            WritePosition(w, o, page);
            break;
        case 2: case 3: case 4: case 5:
            WriteParents(w, o, code);
            break;
        case 7:
            WriteAppletReal(w, data.Next());
            break;
        case 8: {
            // A Move button's speed preset; instant (3) and anything else export as 0.
            const ActionButtonData* button = ActionButtonOf(o);
            // With no button data the preset is -1 and 0 is written.
            const int32_t preset = button ? button->buttonOptions : -1;
            static constexpr int32_t kSpeeds[3] = { 1, 3, 5 };
            WriteAppletDecimal(w, preset >= 0 && preset <= 2 ? kSpeeds[preset] : 0);
            break;
        }
        case 9: {
            // Writes the value at the cursor, then moves the cursor 24 bytes past where that value
            // started.
            const uint32_t at = data.at;
            WriteAppletReal(w, data.Next());
            data.at = at + 24;  // the number's entry is 6 words long
            break;
        }
        case 10: {
            const double u = data.Next(), v = data.Next();
            // The angle of the direction (u, v), written negated.
            WriteAppletReal(w, -std::atan2(v, u));
            break;
        }
        case 16: {
            SketchObject* path = ParentAt(o, 0);
            // On a circle the two values are read as a direction and written as its negated angle;
            // on any other path one value is written as it is.
            if (path && path->objectClass == kClassCircle) {
                const double x = data.Next(), y = data.Next();
                WriteAppletReal(w, -std::atan2(y, x));
            } else {
                WriteAppletReal(w, data.Next());
            }
            break;
        }
        case 17: {
            const double u = data.Next(), v = data.Next();
            // The cursor jumps to offset 32 whatever was read before.
            data.at = 32;  // the distance entry follows the 32-byte angle entry
            const double r = data.Next();
            // Written as the vector r·(u, v) with its second part negated.
            WriteAppletReal(w, r * u);
            WriteAppletChar(w, ',');
            WriteAppletReal(w, -(r * v));
            break;
        }
        case 11:
            WriteLabel(w, o);
            break;
        case 12:
            WriteObjectText(w, o);
            break;
        case 13:
            WriteAppletReal(w, HasValueDisplay(o) ? ValueDisplayOf(o)->value : 0);
            break;
        case 14:
            WriteExpression(w, o);
            break;
        case 18:
            // A sample count only for objects of the locus class; any other class writes 0.
            WriteAppletDecimal(w, o->objectClass == kClassLocus ? LocusDataOf(o)->sampleCount : 0);
            break;
        case 19:
            WriteAnimateTargets(w, o);
            break;
        default:
            break;
        }
    }
}

// Writes a bracketed, comma-separated list, or nothing when no attribute applies. A point's shown
// label is written whatever the row's bits.
void WriteAttributes(AppletWriter* w, SketchObject* o, const AppletVocabularyRow& row) {
    bool any = false;
    auto next = [&]() {
        WriteAppletChar(w, any ? ',' : '[');
        any = true;
    };
    if (o->objectClass == kClassPoint && o->label.shown) {
        next();
        StreamWriteText(w, "label(");
        WriteLabel(w, o);
        WriteAppletChar(w, ')');
    }
    if (row.attributes & kAttrColor) {
        next();
        StreamWriteText(w, "color(");
        // The color is written from its lowest byte upward: bits 0–7, then 8–15, then 16–23.
        WriteAppletDecimal(w, static_cast<int32_t>(o->color & 0xff));
        WriteAppletChar(w, ',');
        WriteAppletDecimal(w, static_cast<int32_t>((o->color >> 8) & 0xff));
        WriteAppletChar(w, ',');
        WriteAppletDecimal(w, static_cast<int32_t>((o->color >> 16) & 0xff));
        WriteAppletChar(w, ')');
    }
    if ((row.attributes & kAttrHidden) && o->hidden != kShown) {
        next();
        StreamWriteText(w, "hidden");
    }
    if ((row.attributes & kAttrTraced) && o->traced) {
        next();
        StreamWriteText(w, "traced");
    }
    // "thick" needs a class that has a line style and a line style of 2.
    if ((row.attributes & kAttrThick) && ObjectClassTable[o->objectClass].hasLineStyle && o->lineStyle == 2) {
        next();
        StreamWriteText(w, "thick");
    }
    if (any) WriteAppletChar(w, ']');
}

// Writes the page up to the opening of the Construction parameter. The applet's size is the
// window's size, and an angle unit of 1 or 2 asks for degrees, with unit 1 also turning off
// directed angles. The background color is written with its lowest byte first, one parameter per
// byte.
void WritePageHead(AppletWriter* w, const Sketch* page, const char* fileName) {
    StreamWriteText(w, "<!-- This page was made with Velmora. -->\r\n");
    StreamWriteText(w, "<HTML>\r\n<TITLE>");
    WriteAppletTitle(w, page, fileName);
    StreamWriteText(w, "</TITLE></HEAD><BODY>\r\n");
    StreamWriteText(w, "<P ALIGN=CENTER><HR SIZE=\"4\">This construction is shown by the "
                       "<A HREF=\"zvt/\">Vantrope</A> applet from a sketch drawn in Velmora.\r\n"
                       "<HR SIZE=\"4\"></P>\r\n");
    StreamWriteText(w, "<H4 ALIGN=CENTER><APPLET CODE=\"YRN.class\"  ARCHIVE=\"zvt4.jar\" CODEBASE=\"zvt\" WIDTH=");
    WriteAppletDecimal(w, page->windowRect.right - page->windowRect.left);
    StreamWriteText(w, " HEIGHT=");
    WriteAppletDecimal(w, page->windowRect.bottom - page->windowRect.top);
    StreamWriteText(w, " ALIGN=CENTER>");
    if (page->settings.angleUnit == 1)
        StreamWriteText(w, "<PARAM NAME=MeasureInDegrees VALUE=1><PARAM NAME=DirectedAngles VALUE=0>\r\n");
    else if (page->settings.angleUnit == 2)
        StreamWriteText(w, "<PARAM NAME=MeasureInDegrees VALUE=1>\r\n");
    const uint32_t back = page->settings.palette[kColorSlotBackground];
    const char* names[3] = { "<PARAM NAME=BackRed VALUE=", "<PARAM NAME=BackGreen VALUE=", "<PARAM NAME=BackBlue VALUE=" };
    for (int32_t i = 0; i < 3; ++i) {
        StreamWriteText(w, names[i]);
        WriteAppletDecimal(w, static_cast<int32_t>((back >> (8 * i)) & 0xff));
        StreamWriteText(w, ">\r\n");
    }
}

// Closes the quoted Construction value and the applet tag, then repeats the title below the
// applet.
void WritePageTail(AppletWriter* w, const Sketch* page, const char* fileName) {
    StreamWriteText(w, "\">\r\n");
    StreamWriteText(w, "Sorry, this page requires a Java-compatible web browser.</APPLET>\r\n");
    StreamWriteText(w, "<P ALIGN=CENTER>");
    WriteAppletTitle(w, page, fileName);
    StreamWriteText(w, "</P></H4>\r\n");
    StreamWriteText(w, "</BODY>\r\n</HTML>\r\n");
}

}  // namespace

// Null for a missing document or page; everything else runs to the end so that the marks and the
// current sketch are always restored.
ResultCode WriteAppletPage(StreamHandle stream, EngineDocument* document, const char* fileName) {
    Sketch* page = document ? document->currentPage : nullptr;
    if (!page) return kResultInvalidArg;
    int32_t count = 0;
    for (const SketchObject* o = page->firstObject; o; o = o->nextInSketch) ++count;
    // At least one entry is allocated, so a page with no objects still gets a block and is not
    // reported as out of memory.
    auto* marks = static_cast<MarkEntry*>(AllocMemory(sizeof(MarkEntry) * static_cast<size_t>(count ? count : 1), 0));
    if (!marks) return kResultOutOfMemory;
    int32_t i = 0;
    for (const SketchObject* o = page->firstObject; o; o = o->nextInSketch) marks[i++] = { o, kMarkNone };
    // Sorted by address, as FindMark's binary search requires.
    std::sort(marks, marks + count, [](const MarkEntry& a, const MarkEntry& b) { return std::less<>()(a.object, b.object); });
    gMarks = { marks, count };
    Sketch* previous = nullptr;
    // The page is made current while it is written, so helpers that read the current sketch see
    // this page; it is switched back at the end.
    SetCurrentSketch(page, &previous);

    AppletWriter w{ stream, kResultOK };
    WritePageHead(&w, page, fileName);
    StreamWriteText(&w, "<PARAM NAME=Construction VALUE=\"\r\n");
    int32_t written = 0;
    bool skipped = false;
    // Objects are handled in sketch order, and the loop stops at the first write error.
    for (SketchObject* o = page->firstObject; o && w.error == kResultOK; o = o->nextInSketch) {
        const AppletVocabularyRow* row = IsAppletExportable(o) ? FindAppletVocabulary(o) : nullptr;
        if (!row) {
            // Marking the object unsupported also makes IsAppletExportable reject every later
            // object that has it as a parent.
            SetExportMark(o, kMarkUnsupported);
            skipped = true;
            continue;
        }
        ++written;
        WriteAppletChar(&w, '{');
        WriteAppletDecimal(&w, written);
        StreamWriteText(&w, "} ");
        StreamWriteText(&w, row->name);
        WriteAppletChar(&w, '(');
        WriteArguments(&w, o, *row, page);
        WriteAppletChar(&w, ')');
        WriteAttributes(&w, o, *row);
        StreamWriteText(&w, ";\r\n");
        // The mark is set after the statement is written, as the statement's number plus 1.
        SetExportMark(o, static_cast<uint32_t>(written) + 1);
    }
    WritePageTail(&w, page, fileName);

    // Only on a full write are the skipped objects selected, and any earlier selection is cleared
    // first.
    if (w.error == kResultOK && skipped) {
        DeselectAll();
        for (SketchObject* o = page->firstObject; o; o = o->nextInSketch)
            if (ExportMark(o) == kMarkUnsupported) SelectSketchObject(o);
    }
    // The table is emptied before its memory is freed, so no later FindMark can read freed
    // entries.
    gMarks = { nullptr, 0 };
    FreeMemory(marks);
    SetCurrentSketch(previous, nullptr);
    if (w.error != kResultOK) return w.error;
    // A write error wins; otherwise the result tells whether any object was skipped.
    return skipped ? kResultAppletPartial : kResultAppletWritten;
}
