/*
 * Plots two columns of the selected table as points. ChoosePlotColumns finds the columns whose
 * cells from row 2 down parse as numbers, shows a dialog with their headings and the coordinate
 * names, and accepts the answer only if both chosen columns hold numbers. PlotTableData then reads
 * each row's pair, turning polar angles into radians when the sketch works in degrees. It gets a
 * square or polar coordinate system given the largest absolute values and builds one point per
 * pair as a single undoable batch. Both functions compare FailedAllocCount before and after their
 * loops, so a failed allocation hidden inside a cell parse abandons the command instead of giving
 * a partial result.
 */
#include "release2/engine/plot_table_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/calc/tables.h"
#include "engine/calc/typed_number.h"
#include "engine/core/construction_data.h"
#include "engine/core/marks.h"
#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/ptr_list.h"
#include "engine/core/rounded_constants.h"
#include "engine/core/services/alerts.h"
#include "engine/core/services/coord_systems.h"
#include "engine/core/services/string_groups.h"
#include "engine/core/sketch.h"
#include "engine/core/units.h"
#include "engine/interact/construction_commands.h"
#include "engine/text/layout.h"
#include "release2/text/later_texts.h"

namespace {

constexpr int32_t kDialogPlotTable = kDialogPlotTableData;
constexpr int32_t kPlotTableAlert = 413;
constexpr int32_t kPlotTableHelp = 0;
// The calculator group's coordinate names, in heading order: x, y, r, theta.
constexpr int32_t kCoordinateNameItems[4] = { 34, 35, 37, 36 };
// Plain text of this length or more is no number.
constexpr int32_t kCellTextLimit = 512;
constexpr const char kNumberChars[] = "01234567890.-^,*+e";
constexpr const char kPairTemplate[] = "<(<H<%1><T', '><%2>>>";

void AlertNoPlottableData() {
    ShowAlert(GroupText(kGroupAlerts, kLaterItemPlotTableTitle), GroupText(kGroupAlerts, kLaterItemPlotTableText),
              kPlotTableAlert, 0, 0, true);
}

// Frees each entry's layout, then the array. Entries never filled are still zero from the memset
// in ChoosePlotColumns.
void FreeHeadings(ColumnHeadingEntry* entries, int32_t count) {
    if (!entries) return;
    for (int32_t i = 0; i < count; ++i) FreeLayoutNode(entries[i].layout);
    FreeMemory(entries);
}

struct PlottedPair {
    double first;
    double second;
};

// Passed as the batch's user data: the coordinate system each point is built on, the parsed pairs,
// and the construction type (XY or polar).
struct PlotContext {
    SketchObject*      system;
    const PlottedPair* pairs;
    int32_t            type;
};

// Batch callback: `row` indexes `pairs` (0 to taken-1), not the table. On an allocation failure
// both lists are freed and null is returned. A new point is auto-labelled.
SketchObject* CreatePlottedRowPoint(int32_t row, void* userData, uint16_t* outFlags) {
    const auto* c = static_cast<const PlotContext*>(userData);
    PtrList parents = 0;
    PtrList data = 0;
    const double values[2] = { c->pairs[row].first, c->pairs[row].second };
    if (!AllocPtrList(1, 1, &parents) || !MakeConstructionData(values, sizeof values, &data)) {
        FreePtrList(&parents);
        FreePtrList(&data);
        return nullptr;
    }
    PtrListData(parents)[0] = c->system;
    SketchObject* point = ConstructObject(c->type, nullptr, parents, data, true, false, outFlags);
    return point ? AutoLabelNewObject(point) : nullptr;
}

}  // namespace

// NUL is excluded explicitly because strchr also finds a string's terminating NUL.
bool IsNumberChar(char c) { return c != '\0' && std::strchr(kNumberChars, c) != nullptr; }

// Shrinks `length` to the leading run of number characters: "3.5 cm" with length 6 becomes 3. With
// no such run, `length` is left as it was, and the caller rejects the cell by checking the first
// character.
void TrimToNumberChars(const char* text, int32_t* length) {
    int32_t n = 0;
    while (n < *length && IsNumberChar(text[n])) ++n;
    if (n > 0) *length = n;
}

bool ParseCellNumber(SketchObject* table, int32_t row, int32_t column, double* value) {
    const TableData* d = TableDataOf(table);
    // Column 0 is never read as data. Rows and columns outside the table fail.
    if (!d->cells || row < 0 || row >= d->rowCount || column < 1 || column >= d->columnCount) return false;
    LayoutNode* layout = TableCellAt(table, row, column)->layout;
    if (!layout) return false;
    LayoutWriteContext context{ nullptr, nullptr, kWritePlainText, nullptr };
    // The first call, with a null buffer, only measures the text.
    int32_t length = SerializeLayout(layout, nullptr, &context);
    // Lengths of kCellTextLimit or more are rejected, so text[length] below is always inside the
    // buffer.
    if (length <= 0 || length >= kCellTextLimit) return false;
    char text[kCellTextLimit];
    SerializeLayout(layout, text, &context);
    TrimToNumberChars(text, &length);
    // Rejects text that starts with no number character, which TrimToNumberChars left at full
    // length.
    if (!IsNumberChar(text[0])) return false;
    text[length] = '\0';
    // A cell keeps the text its value had when its row was added, with the decimal
    // separator of the user then: a row added under a decimal comma is read under a point
    // too. A cell holds one number, whose comma can be nothing but its separator.
    for (int32_t i = 0; i < length; ++i)
        if (text[i] == ',') text[i] = '.';
    double v = 0;
    // An overflow ("1e999", "9^999") is no number: the plot needs finite coordinates.
    if (!ParseTypedNumber(text, &v) || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

bool ColumnHasNumbers(SketchObject* table, int32_t column) {
    double ignored = 0;
    // Data rows start at row 2; rows 0 and 1 are never searched.
    for (int32_t row = 2; row < TableDataOf(table)->rowCount; ++row) {
        if (ParseCellNumber(table, row, column, &ignored)) return true;
    }
    return false;
}

LayoutNode* BuildColumnHeadingLayout(SketchObject* table, int32_t column, int32_t labelLevel) {
    return TableHeaderLayoutAtLevel(table, column, labelLevel);
}

LayoutNode* CreateGroupTextNode(int32_t item) {
    const char* text = GroupText(kGroupCalculator, item);
    return LayoutFromPlainText(text, static_cast<int32_t>(std::strlen(text)), 0);
}

int32_t FillPairPlaceholder(LayoutNode** out, const char* content, int32_t length, LayoutNode* parent,
                            LayoutParseContext* context) {
    *out = nullptr;
    const auto* r = static_cast<const PlotTableDialogRecord*>(context->user);
    // The template's placeholders name "1" or "2", for the first or second column field. The
    // fields are 1-based, hence the -1 below.
    if (length != 1 || (content[0] != '1' && content[0] != '2')) return kLayoutParseSyntax;
    const DialogField& choice = content[0] == '1' ? r->firstColumn : r->secondColumn;
    auto* table = static_cast<SketchObject*>(r->table.value.pointer);
    LayoutNode* heading = BuildColumnHeadingLayout(table, choice.value.integer - 1, 0);
    if (!heading) return kLayoutParseNoMemory;
    // The heading is appended to the parent when there is one; either way it is also returned
    // through `out`.
    if (parent) AppendLayoutChild(parent, heading);
    *out = heading;
    return kLayoutParseOK;
}

LayoutNode* BuildCoordinatePairLayout(const PlotTableDialogRecord* record) {
    LayoutParseContext context{ nullptr, FillPairPlaceholder, const_cast<PlotTableDialogRecord*>(record), 0 };
    LayoutNode* pair = nullptr;
    // Any result from kLayoutParseNoMemory upward counts as failure, and the partial tree is
    // freed.
    if (ParseLayoutString(&pair, kPairTemplate, &context) >= kLayoutParseNoMemory) {
        FreeLayoutNode(pair);
        return nullptr;
    }
    return pair;
}

bool ChoosePlotColumns(SketchObject* table, int32_t* firstColumn, int32_t* secondColumn, bool* polar) {
    const int32_t columns = TableDataOf(table)->columnCount;
    // Column 0 is never plotted, so fewer than two columns leave nothing to choose.
    if (columns < 2) {
        AlertNoPlottableData();
        return false;
    }
    // A cell whose parse ran out of memory would pass for text: any failed request ends
    // the command.
    const uint64_t failures = FailedAllocCount();
    // Entries 0 to 3 hold the four coordinate names; HeadingEntryOfColumn places data columns 1 to
    // columns-1 after them. With 5 columns that gives 4 + 4 = 8 = 5 + 3 entries.
    const int32_t count = columns + 3;
    auto* entries = static_cast<ColumnHeadingEntry*>(AllocMemory(sizeof(ColumnHeadingEntry) * size_t(count), 0));
    if (!entries) return false;
    std::memset(entries, 0, sizeof(ColumnHeadingEntry) * size_t(count));
    for (int32_t i = 0; i < 4; ++i) {
        entries[i].layout = CreateGroupTextNode(kCoordinateNameItems[i]);
        if (!entries[i].layout) {
            FreeHeadings(entries, count);
            return false;
        }
    }
    int32_t first = 0, second = 0;
    for (int32_t c = 1; c < columns; ++c) {
        ColumnHeadingEntry& e = entries[HeadingEntryOfColumn(c)];
        e.layout = BuildColumnHeadingLayout(table, c, 1);
        if (!e.layout) {
            FreeHeadings(entries, count);
            return false;
        }
        e.hasNumbers = ColumnHasNumbers(table, c);
        if (!e.hasNumbers) continue;
        // The first two numeric columns become the dialog's defaults.
        if (first == 0) first = c;
        else if (second == 0) second = c;
    }
    if (FailedAllocCount() != failures) {
        FreeHeadings(entries, count);
        return false;
    }
    if (first == 0) {
        AlertNoPlottableData();
        FreeHeadings(entries, count);
        return false;
    }
    // With a single numeric column, both coordinates default to it.
    if (second == 0) second = first;

    PlotTableDialogRecord r{};
    // The dialog works in 1-based column numbers: +1 here, -1 when the answer is read.
    r.firstColumn = { kFieldInteger, kFieldEnabled | kFieldVisible, {}, columns, 1 };
    r.firstColumn.value.integer = first + 1;
    r.secondColumn = { kFieldInteger, kFieldEnabled | kFieldVisible, {}, columns, 1 };
    r.secondColumn.value.integer = second + 1;
    r.polar = { kFieldFlag, kFieldEnabled | kFieldVisible, {}, 1, 0 };
    r.polar.value.integer = *polar ? 1 : 0;
    r.headings = { kFieldObjectList, 0, {}, count, 0 };
    r.headings.value.pointer = entries;
    r.table = { kFieldObject, 0, {}, 0, 0 };
    r.table.value.pointer = table;
    bool ok = RunCommandDialog(kDialogPlotTable, &r, nullptr, kPlotTableHelp, 0);
    if (ok) {
        // Only a column that holds numbers can be plotted, whatever the dialog answered.
        const int32_t a = r.firstColumn.value.integer - 1, b = r.secondColumn.value.integer - 1;
        ok = a >= 1 && a < columns && b >= 1 && b < columns && entries[HeadingEntryOfColumn(a)].hasNumbers &&
             entries[HeadingEntryOfColumn(b)].hasNumbers;
        if (ok) {
            *firstColumn = a;
            *secondColumn = b;
            *polar = r.polar.value.integer != 0;
        }
    }
    FreeHeadings(entries, count);
    return ok;
}

int32_t FitCoordSystemUnits(double halfWidth, double halfHeight, double unit, double maxX, double maxY,
                            double* unitX, double* unitY) {
    *unitX = *unitY = unit;
    if (!(halfWidth / unit < maxX || halfHeight / unit < maxY)) return kGridSquare;
    const double extentX = std::max(halfWidth / unit, 1.1 * maxX);
    const double extentY = std::max(halfHeight / unit, 1.1 * maxY);
    const double scaleX = halfWidth / extentX, scaleY = halfHeight / extentY;
    if (extentX > 10 * extentY || extentY > 10 * extentX) {
        *unitX = scaleX;
        *unitY = scaleY;
        return kGridRectangular;
    }
    *unitX = *unitY = std::min(scaleX, scaleY);
    return kGridSquare;
}

int32_t PlotTableData() {
    Sketch* sketch = CurrentSketch();
    SketchObject* table = sketch ? sketch->selectionHead : nullptr;
    if (!table || table->objectClass != kClassTable) return 0;
    // The dialog's polar box starts checked when the sketch's existing coordinate system is polar.
    const SketchObject* existing = GetCoordinateSystem(kGridSquare, false, nullptr);
    bool polar = existing && CoordSystemOf(existing)->gridForm == kGridPolar;
    int32_t first = 0, second = 0;
    if (!ChoosePlotColumns(table, &first, &second, &polar)) return 0;

    const int32_t rows = TableDataOf(table)->rowCount;
    // Sized for every table row, and for at least one element, so the allocation never asks for
    // zero bytes.
    auto* pairs = static_cast<PlottedPair*>(AllocMemory(sizeof(PlottedPair) * size_t(std::max(rows, 1)), 0));
    if (!pairs) return 0;
    // With fewer than 3 rows there is no data row, since data starts at row 2.
    if (rows < 3) {
        AlertNoPlottableData();
        FreeMemory(pairs);
        return 0;
    }
    const bool degrees = CurrentSketchAngleUnit() != kAngleRadians;
    int32_t taken = 0;
    CoordSystemExtents extents{ 0, 0 };
    const uint64_t failures = FailedAllocCount();
    // A batch counts its objects in 16 bits.
    for (int32_t row = 2; row < rows && taken < 0xFFFF; ++row) {
        double a = 0, b = 0;
        // A row is skipped unless both of its chosen cells parse as finite numbers.
        if (!ParseCellNumber(table, row, first, &a) || !ParseCellNumber(table, row, second, &b)) continue;
        if (polar && degrees) b *= kRadiansPerDegree;
        pairs[taken++] = { a, b };
        // For a polar plot, the second extent is the largest angle magnitude, already in radians.
        extents.maxX = std::max(extents.maxX, std::fabs(a));
        extents.maxY = std::max(extents.maxY, std::fabs(b));
    }
    // Rows skipped for want of memory would make a partial plot.
    if (FailedAllocCount() != failures) {
        FreeMemory(pairs);
        return 0;
    }
    if (taken == 0) {
        AlertNoPlottableData();
        FreeMemory(pairs);
        return 0;
    }
    SketchObject* made = nullptr;
    // If no coordinate system is obtained, nothing is built and 0 is returned.
    if (SketchObject* system = GetCoordinateSystemEx(polar ? kGridPolar : kGridSquare, true, nullptr, false, &extents)) {
        PlotContext context{ system, pairs, polar ? kTypePlottedPolar : kTypePlottedXY };
        // One undoable batch of `taken` objects, each made by CreatePlottedRowPoint from its
        // index.
        const ObjectBatch batch = { 1, 0, uint16_t(taken), CreatePlottedRowPoint, StandardBatchUnwind, &context, -1 };
        made = BuildObjectsWithUndo(&batch);
    }
    // The pairs are needed only while the batch runs, so they are freed on every path after it.
    FreeMemory(pairs);
    return made ? 1 : 0;
}
