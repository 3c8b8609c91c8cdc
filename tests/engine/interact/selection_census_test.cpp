/*
 * Checks the census that TakeSelectionCensus takes of the current selection: counts per kind, a
 * common kind and its noun, flags, text and line styles, and the status-line text built from it.
 * Tests keep the reference from CurrentSelectionCensus and read each later census through the same
 * c, so a new TakeSelectionCensus updates what c shows. Status text is produced only from a census
 * taken after the selection last changed. The installed provider draws again only when a new
 * census differs from the last one.
 */
#include <cstring>

#include "command_fixture.h"
#include "engine/interact/menu_texts.h"

using SelectionCensusTest = CommandFixture;

TEST_F(SelectionCensusTest, EmptySelection) {
    TakeSelectionCensus();
    const SelectionCensus& c = CurrentSelectionCensus();
    for (uint16_t n : c.counts) EXPECT_EQ(n, 0);
    EXPECT_STREQ(c.noun, "");
    EXPECT_EQ(c.commonKind, 0);
    EXPECT_EQ(c.flags[kFlagAllShowText], 0);
    // Not every all-flag is true on an empty selection: AllShowText reads 0 here while
    // AllMovingFast reads 1.
    EXPECT_EQ(c.flags[kFlagAllMovingFast], 1);
    EXPECT_EQ(c.flags[kFlagAllFreePointsOrParameters], 0);
    EXPECT_EQ(c.noSketch, 0);
    const RowState hide = Eval(20);  // "Hide" shows "&Hide Objects", disabled
    EXPECT_EQ(hide.text, menu_text::kTextHideObjects);
    EXPECT_FALSE(hide.enabled);
}

TEST_F(SelectionCensusTest, CountsSumUpTheKindLatticeAndNameTheCommonKind) {
    SketchObject& a = Point(0, 0);
    SketchObject& mid = Make(1, 11, 1);  // a midpoint
    SketchObject& s = Segment({0, 0}, {10, 0});
    Select(a, mid);
    TakeSelectionCensus();
    const SelectionCensus& c = CurrentSelectionCensus();
    // Each object counts under its own kind and the kinds above it: the two points give 2 at
    // indices 4 and 1, the midpoint adds 1 at 11, and 4 is the deepest kind all share, so the noun
    // is the plural Points.
    EXPECT_EQ(c.counts[4], 2);
    EXPECT_EQ(c.counts[11], 1);
    EXPECT_EQ(c.counts[1], 2);
    EXPECT_EQ(c.commonKind, 4);
    EXPECT_STREQ(c.noun, "Points");

    Select(s);
    TakeSelectionCensus();
    // With the segment added, index 2 is the deepest kind all three share and becomes the common
    // kind; the segment alone also counts at 14, 7 and 5.
    EXPECT_EQ(c.counts[14], 1);
    EXPECT_EQ(c.counts[7], 1);
    EXPECT_EQ(c.counts[5], 1);
    EXPECT_EQ(c.counts[2], 3);
    EXPECT_EQ(c.counts[1], 3);
    EXPECT_EQ(c.commonKind, 2);
    EXPECT_EQ(c.flags[kFlagTransformable], 1);
    EXPECT_EQ(c.flags[kFlagHasParents], 1);
    EXPECT_EQ(c.flags[kFlagGeometricOrParameter], 1);

    DeselectAll();
    Select(s);
    TakeSelectionCensus();
    // A single selected object gets the singular noun.
    EXPECT_STREQ(c.noun, "Segment");
}

TEST_F(SelectionCensusTest, TextStyleFlagsAndLineStyles) {
    SketchObject& caption = Make(0, 19, 0);
    // Caption and point agree on field 0 (3) but differ on field 1 (12 against 14).
    caption.textStyle.field[0] = 3;
    caption.textStyle.field[1] = 12;
    SketchObject& point = Point(1, 1);
    point.label.shown = 1;
    point.textStyle.field[0] = 3;
    point.textStyle.field[1] = 14;
    Select(caption, point);
    TakeSelectionCensus();
    const SelectionCensus& c = CurrentSelectionCensus();
    EXPECT_EQ(c.flags[kFlagAllShowText], 1);
    EXPECT_EQ(c.flags[kFlagSomeLabelFollows], 1);
    EXPECT_EQ(c.flags[kFlagAllLabelsShown], 1);
    TextStyle style{};
    // GetSelectionTextStyle merges the selection's styles: the shared field 0 keeps 3 while field
    // 1, which differs, comes back 0.
    ASSERT_TRUE(GetSelectionTextStyle(&style));
    EXPECT_EQ(style.field[0], 3);
    EXPECT_EQ(style.field[1], 0);  // differing fields inherit

    // Hiding the point's label turns off both all-flags at the next census.
    point.label.shown = 0;
    TakeSelectionCensus();
    EXPECT_EQ(c.flags[kFlagAllShowText], 0);
    EXPECT_EQ(c.flags[kFlagAllLabelsShown], 0);

    SketchObject& thick = Segment({0, 0}, {5, 5});
    thick.lineStyle = 2;
    Select(thick);
    TakeSelectionCensus();
    // Only the thick segment is selected now, so only line style 2 is marked present.
    EXPECT_EQ(c.lineStylePresent[2], 1);
    EXPECT_EQ(c.lineStylePresent[1], 0);
    EXPECT_EQ(c.gridsOnly, 0);
}

TEST_F(SelectionCensusTest, ShiftStateDirtiesItsGroupsOnlyWhenItChanges) {
    // Idle tasks are drained first so the dirty mask starts empty.
    while (RunIdleTasks()) {}
    ASSERT_EQ(CmdStateDirtyMask(), 0);
    SetShiftState(1);
    // A change of shift state marks groups 3, 6, 7 and 12 dirty; setting the same value again
    // marks none.
    EXPECT_EQ(CmdStateDirtyMask(), (1u << 3) | (1u << 6) | (1u << 7) | (1u << 12));
    while (RunIdleTasks()) {}
    SetShiftState(1);
    EXPECT_EQ(CmdStateDirtyMask(), 0);
    TakeSelectionCensus();
    // The census records the shift state in force when it is taken.
    EXPECT_EQ(CensusShiftState(), 1);
}

TEST_F(SelectionCensusTest, StatusTextOfTheSelection) {
    char* text = nullptr;
    TakeSelectionCensus();
    // With nothing selected there is nothing to report: false, and text stays null.
    EXPECT_FALSE(SelectionStatusText(&text));  // nothing selected
    EXPECT_EQ(text, nullptr);

    SketchObject& a = Point(0, 0);
    SketchObject& b = Point(1, 0);
    Select(a, b);
    EXPECT_FALSE(SelectionStatusText(&text));  // the census is stale
    TakeSelectionCensus();
    ASSERT_TRUE(SelectionStatusText(&text));
    // The text is allocated for the caller, who frees it.
    EXPECT_STREQ(text, "Selected: 2 Points");
    FreeMemory(text);

    DeselectAll();
    a.label.level = 3;
    std::memcpy(a.label.text.inlineText, "ABCD", 4);  // four characters, no NUL
    Select(a);
    TakeSelectionCensus();
    ASSERT_TRUE(SelectionStatusText(&text));
    // The four inline label bytes are read without a terminator, so the name ends after D.
    EXPECT_STREQ(text, "Selected: Point ABCD");
    FreeMemory(text);

    // Installed as the status line's provider, keyed by the census.
    InstallSelectionStatus();
    const char* shown = nullptr;
    // FetchStatusText reports true when the provider has text not yet drawn.
    ASSERT_TRUE(FetchStatusText(&shown));
    EXPECT_STREQ(shown, "Selected: Point ABCD");

    // Another object of the same kind selected by a command, not the mouse: the census
    // that the menus' refresh takes puts it on the status line.
    DeselectAll();
    b.label.level = 3;
    std::memcpy(b.label.text.inlineText, "EFGH", 4);
    Select(b);
    TakeSelectionCensus();
    ASSERT_TRUE(FetchStatusText(&shown));
    EXPECT_STREQ(shown, "Selected: Point EFGH");
    TakeSelectionCensus();
    EXPECT_FALSE(FetchStatusText(&shown));  // nothing changed, nothing drawn again

    // Another provider (a prompt under the mouse) keeps the status line.
    const StatusTextProvider prompt{ [](char** text, StatusTextProvider*) { *text = nullptr; }, 7 };
    // A provider with a different key takes over: after one fetch, a census of a new selection
    // draws nothing.
    SetStatusTextProvider(&prompt, 0);
    ASSERT_TRUE(FetchStatusText(&shown));
    DeselectAll();
    Select(a);
    TakeSelectionCensus();
    EXPECT_FALSE(FetchStatusText(&shown));
    FreeStatusText();

    // With the first allocation failing, SelectionStatusText returns false and leaves text null.
    SetAllocFailureAfter(1);
    EXPECT_FALSE(SelectionStatusText(&text));
    EXPECT_EQ(text, nullptr);
}

