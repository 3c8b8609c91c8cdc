/*
 * Converts a loaded sketch's text from a source charset to the Windows charset: first the title
 * and tool text, then each object's label and, by class, its layout text runs or table cell
 * layouts. Each run or label is first sized with a null-destination call to MapTextWithCodeTable,
 * which also reports whether any byte changes. Only changed text is mapped again into a buffer and
 * stored. Layouts whose runs were stored are laid out again so their boxes follow the new text.
 */
#include "release2/platform/document_charsets.h"

#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/tables.h"
#include "engine/core/services/text_objects.h"
#include "engine/core/sketch.h"
#include "engine/core/sketch_object.h"
#include "engine/text/code_tables.h"
#include "engine/text/layout.h"
#include "engine/text/object_labels.h"
#include "engine/text/object_text.h"

// A null string is left alone; the length written back is not used here.
void ConvertHeapStringCharset(char** text, int32_t source) {
    if (!*text) return;
    uint32_t length = 0;
    ConvertTextCharset(text, uint32_t(std::strlen(*text)), true, &length, source, kCharsetWindows, 0);
}

// Visits every node under root; the visitor returns true to keep walking. The result is true when
// at least one run's new bytes were stored.
bool ConvertLayoutTexts(LayoutNode* root, int32_t source, int32_t target) {
    bool any = false;
    ForEachLayoutNode(root, [&](LayoutNode* node) {
        if (node->kind != kLayoutTextRun) return true;
        int32_t length = 0;
        const char* run = GetTextRun(node, &length);
        if (!run || length <= 0) return true;
        bool changed = false;
        // The first pass, with no buffer, gives the output size. Runs the map does not change are
        // skipped.
        const uint32_t n = MapTextWithCodeTable(nullptr, target, run, uint32_t(length), source, &changed);
        if (!changed) return true;
        // Out of memory leaves this run as it was; the others still go on.
        auto* block = static_cast<char*>(AllocMemory(n ? n : 1, 0));
        if (!block) return true;
        MapTextWithCodeTable(block, target, run, uint32_t(length), source, &changed);
        // A nonzero return from SetTextRunBytes counts as a stored change, which makes the caller
        // lay the text out again.
        if (SetTextRunBytes(node, block, int32_t(n)) != 0) any = true;
        FreeMemory(block);
        return true;
    });
    return any;
}

SketchObject* ConvertObjectLabel(SketchObject* object, int32_t source, int32_t target) {
    // A label level of zero or below means there is no label to convert.
    if (object->label.level <= 0) return object;
    char label[kLabelBufferSize];
    uint32_t length = 0;
    GetObjectLabel(object, object->label.level, label, &length);
    bool changed = false;
    const uint32_t n = MapTextWithCodeTable(nullptr, target, label, length, source, &changed);
    // The label keeps its text when the map changes nothing or when the converted length would not
    // fit kConvertedLabelLimit bytes plus the NUL.
    if (!changed || n >= kConvertedLabelLimit) return object;
    char converted[kConvertedLabelLimit + 1];
    MapTextWithCodeTable(converted, target, label, length, source, &changed);
    converted[n] = '\0';
    StoreLabelText(object, converted, false);
    return object;
}

SketchObject* ConvertTableTexts(SketchObject* table, int32_t source, int32_t target) {
    TableData* data = TableDataOf(table);
    bool any = false;
    if (data->cells) {
        // Row 0 and column 0 are skipped because both loops start at 1. Cells are row-major, so
        // cell (2, 3) of a 5-column table is index 13.
        for (int32_t row = 1; row < data->rowCount; ++row)
            for (int32_t column = 1; column < data->columnCount; ++column) {
                LayoutNode* layout = data->cells[row * data->columnCount + column].layout;
                if (layout && ConvertLayoutTexts(layout, source, target)) any = true;
            }
    }
    // Cells are relaid out once, after all of them are converted, and only when some cell's text
    // was stored.
    if (any) RelayoutTableCells(table);
    return ConvertObjectLabel(table, source, target);
}

SketchObject* ConvertLayoutObjectTexts(SketchObject* object, int32_t source, int32_t target) {
    CaptionData* caption = ClassData<CaptionData>(object);
    if (caption->layout && ConvertLayoutTexts(caption->layout, source, target)) {
        // The box was measured on the text as read; the converted one measures otherwise,
        // and the box is saved with the text. A hidden value keeps the box it was read
        // with, as the reader leaves it.
        const ScreenRect read = object->bounds;
        MarkLayoutSubtreeDirty(caption->layout);
        RelayoutObjectText(object, false);
        if (object->objectClass != kClassCaption && object->hidden != kShown) object->bounds = read;
    }
    return ConvertObjectLabel(object, source, target);
}

// Captions, measurements and calculations convert their layout; tables convert their cells; every
// class converts its label.
SketchObject* ConvertObjectTexts(SketchObject* object, int32_t source, int32_t target) {
    switch (object->objectClass) {
    case kClassCaption:
    case kClassMeasurement:
    case kClassCalculation:
        return ConvertLayoutObjectTexts(object, source, target);
    case kClassTable:
        return ConvertTableTexts(object, source, target);
    default:
        return ConvertObjectLabel(object, source, target);
    }
}

void ConvertDocumentTexts(Sketch* sketch, int32_t source) {
    // When no code table maps source to the Windows charset, nothing is touched.
    if (!HasCodeTable(source, kCharsetWindows)) return;
    // Storing a label marks the sketch's dirty area: the sketch is the current one.
    CurrentSketchScope scope(sketch);
    ConvertHeapStringCharset(&sketch->title, source);
    ConvertHeapStringCharset(&sketch->toolText, source);
    // The object list ends at null or at kNotLinked.
    for (SketchObject* object = sketch->firstObject; object && object != kNotLinked; object = object->nextInSketch)
        ConvertObjectTexts(object, source, kCharsetWindows);
}
