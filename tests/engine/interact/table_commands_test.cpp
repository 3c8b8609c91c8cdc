// Add Table Data and Remove Table Data through their dialogs (scripted), and a table
// copied as a custom tool's body or to the clipboard and pasted.
#include "engine/interact/table_commands.h"

#include <string>
#include <vector>

#include "engine/calc/table_fixture.h"
#include "engine/calc/tables.h"
#include "engine/calc/value_display.h"
#include "engine/core/copy_map.h"
#include "engine/core/object_creation.h"
#include "engine/core/services/dialogs.h"
#include "engine/core/services/document_io.h"
#include "engine/core/sketch_fixture.h"
#include "engine/docio/seed_files.h"
#include "engine/docio/sketch_io.h"
#include "engine/docio/stream_bytes.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/current_tool.h"
#include "engine/interact/mouse.h"
#include "engine/interact/paste.h"
#include "engine/text/layout.h"
#include "engine/text/object_descriptions.h"
#include "engine/text/object_labels.h"
#include "support/clock_double.h"
#include "support/dialogs_double.h"
#include "support/shell_double.h"

namespace {

// Returns the cell's text as a std::string so tests can compare it with EXPECT_EQ.
std::string CellText(SketchObject* table, int32_t row, int32_t column) { return TableCellText(table, row, column); }

// The table selected.
class TableCommandTest : public TableSketchTest {
protected:
    // Dialog scripts are reset before the base setup, and the tick count is fixed at 5000 so
    // deadlines come out exact: a 2.5 s interval gives 5000 + 2500 = 7500.
    void SetUp() override {
        ResetDialogDoubles();
        SetTestTickCount(5000);
        TableSketchTest::SetUp();
        // The commands act on the selection, so each test starts with the table selected.
        SelectSketchObject(table);
    }
    // Scripts are cleared again so none left unused reaches the next test.
    void TearDown() override {
        ResetDialogDoubles();
        TableSketchTest::TearDown();
    }
};

// Builds one scripted dialog step: the untyped record the dialog hands over is cast to Record and
// passed to edit; ok false answers as Cancel.
template <typename Record>
DialogScript Choose(std::function<void(Record*)> edit, bool ok = true) {
    return DialogScript{ { [edit](void* r) { edit(static_cast<Record*>(r)); } }, ok };
}

}  // namespace

TEST_F(TableCommandTest, AddTableDataAddsOneEntryOrStartsCollecting) {
    // The dialog proposes ten entries at the table's interval.
    TableEntryDialogRecord shown{};
    // Cancelling copies the proposed values into shown without changing the table.
    ScriptDialogs({ Choose<TableEntryDialogRecord>([&](TableEntryDialogRecord* r) { shown = *r; }, false) });
    EXPECT_EQ(AddTableEntryCommand(0), kResultOK);
    ASSERT_EQ(RanDialogs().size(), 1u);
    EXPECT_EQ(RanDialogs()[0].kind, kDialogAddTableData);
    EXPECT_EQ(RanDialogs()[0].helpTopic, 45);
    // The proposal is ten entries, one second apart.
    EXPECT_EQ(shown.count.value.integer, 10);
    EXPECT_DOUBLE_EQ(shown.seconds.value.real, 1.0);
    EXPECT_EQ(Data()->rowCount, 3);  // cancelled

    // Adding one entry now raises the rows from 3 to 4 at once.
    ScriptDialogs({ Choose<TableEntryDialogRecord>([](TableEntryDialogRecord* r) { r->choice.value.integer = kAddOneEntryNow; }) });
    EXPECT_EQ(AddTableEntryCommand(0), kResultOK);
    EXPECT_EQ(Data()->rowCount, 4);

    ScriptDialogs({ Choose<TableEntryDialogRecord>([](TableEntryDialogRecord* r) {
        r->choice.value.integer = kAddEntriesAsChanging;
        r->count.value.integer = 3;
        r->seconds.value.real = 2.5;
    }) });
    EXPECT_EQ(AddTableEntryCommand(0), kResultOK);
    // Collecting adds nothing yet: it arms a countdown of 3 entries, 2.5 s becomes 2500 ticks, due
    // at 5000 + 2500 = 7500.
    EXPECT_EQ(Data()->rowCount, 4);
    EXPECT_EQ(Data()->autoAddRemaining, 3);
    EXPECT_EQ(Data()->autoAddDelay, 2500);
    EXPECT_EQ(Data()->autoAddDeadline, 7500u);

    // The next dialog proposes what is still to come.
    ScriptDialogs({ Choose<TableEntryDialogRecord>([&](TableEntryDialogRecord* r) { shown = *r; }, false) });
    AddTableEntryCommand(0);
    // The proposal now is the remaining 3 entries at 2.5 s, not the default ten at one second.
    EXPECT_EQ(shown.count.value.integer, 3);
    EXPECT_DOUBLE_EQ(shown.seconds.value.real, 2.5);
}

TEST_F(TableCommandTest, RemoveTableDataRemovesTheLastOrAllEntries) {
    // Three direct entries take the table from 3 rows to 6.
    for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(AddTableEntry(table), kResultOK);
    ASSERT_EQ(Data()->rowCount, 6);
    ScriptDialogs({ Choose<TableRemoveDialogRecord>([](TableRemoveDialogRecord* r) { r->choice.value.integer = kRemoveLastEntry; }) });
    EXPECT_EQ(RemoveTableEntryCommand(0), kResultOK);
    EXPECT_EQ(RanDialogs().back().kind, kDialogRemoveTableData);
    EXPECT_EQ(RanDialogs().back().helpTopic, 45);
    // Removing the last entry drops one row, 6 to 5.
    EXPECT_EQ(Data()->rowCount, 5);
    ScriptDialogs({ Choose<TableRemoveDialogRecord>([](TableRemoveDialogRecord* r) { r->choice.value.integer = kRemoveAllEntries; }) });
    EXPECT_EQ(RemoveTableEntryCommand(0), kResultOK);
    // Removing all leaves 3 rows, the count the table had before any entry, with header cell (1,
    // 1) still AB.
    EXPECT_EQ(Data()->rowCount, 3);
    EXPECT_EQ(CellText(table, 1, 1), "AB");
    LayoutNode* now = ValueLayoutOf(distance);
    ASSERT_NE(now, nullptr);
    // SerializeLayout is called twice: with a null buffer it returns the size, then it fills a
    // string of that size.
    std::string value(static_cast<size_t>(SerializeLayout(now, nullptr, nullptr)), '\0');
    SerializeLayout(now, value.data(), nullptr);
    FreeLayoutNode(now);
    std::string cell(static_cast<size_t>(SerializeLayout(TableCellAt(table, 2, 1)->layout, nullptr, nullptr)), '\0');
    SerializeLayout(TableCellAt(table, 2, 1)->layout, cell.data(), nullptr);
    // The row-2 cell holds the same layout as the distance's current value.
    EXPECT_EQ(cell, value);

    // Nothing selected: no dialog.
    DeselectAll();
    const size_t ran = RanDialogs().size();
    // With no table selected the command runs no dialog and still answers OK.
    EXPECT_EQ(RemoveTableEntryCommand(0), kResultOK);
    EXPECT_EQ(RanDialogs().size(), ran);
}

// Copied for the clipboard or a custom tool (a tool sketch built from the selection), a
// table keeps only its metric and header rows; pasted, it names its new parents and
// starts with one row of their values.
TEST_F(TableCommandTest, ACopiedTableIsPastedWithItsHeaderOnly) {
    // The stream table is set up before any sketch is written.
    ASSERT_TRUE(InitStreamTable());
    for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(AddTableEntry(table), kResultOK);
    ASSERT_EQ(Data()->rowCount, 6);
    const CopyItem items[] = {
        { a, kKindPoint, kShown }, { b, kKindPoint, kShown }, { distance, distance->objectKind, kShown },
        { table, table->objectKind, kShown },
    };
    Sketch* copy = nullptr;
    // The copy is a separate sketch built from the four items.
    ASSERT_EQ(BuildSketchFromObjects(items, false, 2, 4, nullptr, &copy), kResultOK);
    SketchObject* copiedTable = nullptr;
    // The copy is made current while its table is looked up.
    SetCurrentSketch(copy, nullptr);
    for (SketchObject* o = copy->firstObject; o; o = o->nextInSketch)
        if (o->objectClass == kClassTable) copiedTable = o;
    ASSERT_NE(copiedTable, nullptr);
    // Its entries are dropped: at most the 3 non-entry rows remain.
    EXPECT_LE(TableDataOf(copiedTable)->rowCount, 3);
    StreamHandle h;
    ASSERT_EQ(OpenMemoryStream(0, &h), kResultOK);
    ASSERT_EQ(WriteSketch(h, copy, false, false), kResultOK);
    ASSERT_EQ(CloseStream(h), kResultOK);
    // The written bytes serve as clipboard data and are also saved as a fuzz seed.
    std::vector<uint8_t> clip = TakeStreamVector(h);
    SaveFuzzSeed("paste_fuzz", "table", clip);
    FreeSketch(copy);
    SetCurrentSketch(sketch, nullptr);

    const ScreenRect from = { 0, 0, 40, 40 };
    // The bytes are pasted into the main sketch, placed from the rectangle from.
    ASSERT_EQ(PasteSketchData(clip.data(), uint32_t(clip.size()), &from), kResultOK);
    SketchObject* pasted = nullptr;
    for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch)
        if (o->objectClass == kClassTable && o != table) pasted = o;
    ASSERT_NE(pasted, nullptr);
    // The pasted table starts with 3 rows and a filled header cell naming its new parents.
    EXPECT_EQ(TableDataOf(pasted)->rowCount, 3);
    EXPECT_FALSE(CellText(pasted, 1, 1).empty());
    EXPECT_EQ(Data()->rowCount, 6);  // the original keeps its entries
}

// "Tabulate" on selected values makes a table of them that shows their names and values
// at once.
TEST_F(TableCommandTest, TabulateMakesATableOfTheSelectedValues) {
    SketchObject* c = PointAt(0, 7);
    // other is a value of a and c, so its header reads AC next to the distance's AB.
    SketchObject* other = ConstructObject(41, nullptr, List({ a, c }), 0, true, false, nullptr);
    ASSERT_NE(other, nullptr);
    RecomputeObject(other, nullptr, true);
    // Only values can be tabulated: the distance can, a point or a table cannot.
    EXPECT_TRUE(IsTabulatable(distance));
    EXPECT_FALSE(IsTabulatable(a));
    EXPECT_FALSE(IsTabulatable(table));
    DeselectAll();
    SelectSketchObject(distance);
    SelectSketchObject(other);
    ASSERT_EQ(ConstructByProgramCommand(139), kResultOK);
    SketchObject* made = nullptr;
    for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch)
        if (o->objectClass == kClassTable && o != table) made = o;
    ASSERT_NE(made, nullptr);
    // Two selected values give 3 columns and 3 rows, with their names in row 1 and a value already
    // in row 2.
    EXPECT_EQ(TableDataOf(made)->columnCount, 3);
    EXPECT_EQ(TableDataOf(made)->rowCount, 3);
    EXPECT_EQ(CellText(made, 1, 1), "AB");
    EXPECT_EQ(CellText(made, 1, 2), "AC");
    EXPECT_FALSE(CellText(made, 2, 2).empty());
    // Its description counts the values; a table has no label of its own to show.
    char sentence[256];
    DescribeObjectInto(made, sentence, sizeof sentence, false);
    // The description counts the values, with a plural noun for two and a singular one for one.
    EXPECT_STREQ(sentence, "Table tabulates 2 measurements.");
    DeselectAll();
    SelectSketchObject(other);
    ASSERT_EQ(ConstructByProgramCommand(139), kResultOK);
    // The new table is taken as the sketch's last object; the assert below checks it is a table.
    SketchObject* single = sketch->lastObject;
    ASSERT_EQ(single->objectClass, kClassTable);
    DescribeObjectInto(single, sentence, sizeof sentence, false);
    EXPECT_STREQ(sentence, "Table tabulates 1 measurement.");
}

TEST_F(TableCommandTest, ShiftDoubleClickOnATableWithNothingToRemoveBeeps) {
    // The table's sketch must be the front sketch for the mouse handling to reach it.
    gEngine.frontSketch = sketch;
    ResetMouseState();
    SetCurrentTool(kToolTranslateArrow);
    table->selectable = 1;
    DeselectSketchObject(table);  // the first click selects it, the second is its double
    const ScreenRect r = table->bounds;
    // The press goes at the centre of the table's bounds.
    const ScreenPoint inside = { static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2) };
    // Beeps are compared against the count taken here, not against zero.
    const int32_t beeps = RefusalBeepCount();
    SketchMouseDown(0, inside);
    SketchMouseUp(0, inside);
    SketchDoubleClick(kMouseShift, inside);
    SketchMouseUp(kMouseShift, inside);
    // A shift double-click on a table with no entries to remove refuses with exactly one beep.
    EXPECT_EQ(RefusalBeepCount(), beeps + 1);
    // Mouse state and front sketch are reset so neither carries over to the next test.
    ResetMouseState();
    gEngine.frontSketch = nullptr;
}

