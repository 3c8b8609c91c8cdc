/*
 * Checks the pure helpers behind several command dialogs against fixed tables: the translate
 * dialog's visibility rows, the Iterate dialog's two popup menus and its key mapping, and the
 * parametric colour bar. The menus are built from a filled-in field set, read back item by item
 * through the Win32 menu API and destroyed, so each test compares plain rows. The colour-bar test
 * recomputes each sampled column with the same colour function the bar uses. As a result only the
 * black range marks and the untouched frame column are pinned to literal values.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/core/parametric_color.h"
#include "ui/dialogs/iterate_dialog.h"
#include "ui/dialogs/param_color_dialogs.h"
#include "ui/dialogs/transform_dialogs.h"

namespace {

// Linear search of the table by control id; it returns null when no row has that id, which the
// test turns into a failed assertion instead of a dereference.
const TranslateVisibilityRow* RowOf(int32_t id) {
    for (const TranslateVisibilityRow& row : TranslateVisibility)
        if (row.controlId == id) return &row;
    return nullptr;
}

// One expected outcome: the mode and state bits handed to TranslateControlShape, the control whose
// row is looked up, and whether that control must be shown and enabled; what labels the case in
// failure output.
struct ShapeCase {
    const char* what;
    uint8_t mode;
    uint8_t states;
    int32_t control;
    bool shown;
    bool enabled;
};

// States: fixed distance 1, marked 2; fixed angle 4, marked 8; fixed vertical 0x10, marked 0x20.
const ShapeCase kCases[] = {
    {"polar, fixed: the distance edit", 1, 0x15, 1019, true, true},
    {"polar, fixed: the Marked Distance radio stays shown, disabled", 1, 0x15, 1042, true, false},
    {"polar, marked distance: the edit hides", 1, 0x16, 1019, false, false},
    {"polar, marked distance: Fixed Distance stays enabled", 1, 0x16, 1041, true, true},
    {"polar, marked distance: its caption button", 1, 0x16, 1023, true, true},
    {"polar: the group reads By:", 1, 0x15, 1056, true, true},
    {"polar: no Horizontal: group", 1, 0x15, 1055, false, false},
    {"polar: no vertical edit", 1, 0x15, 1030, false, false},
    {"polar, fixed angle: the angle edit", 1, 0x15, 1032, true, true},
    {"polar, marked angle: the angle edit hides", 1, 0x19, 1032, false, false},
    {"rectangular: the Horizontal: group", 2, 0x15, 1055, true, true},
    {"rectangular: the vertical edit", 2, 0x15, 1030, true, true},
    {"rectangular: no angle edit", 2, 0x15, 1032, false, false},
    {"rectangular, marked vertical: Fixed Distance (vertical) stays enabled", 2, 0x25, 1043, true, true},
    {"rectangular, marked vertical: its caption button", 2, 0x25, 1031, true, true},
    {"marked vector: the tail", 4, 0x15, 1029, true, true},
    {"marked vector: no distance radio", 4, 0x15, 1041, false, false},
};

// Each case finds its row afresh and computes the shape from mode and states alone, so the order
// of kCases does not matter.
TEST(TranslateVisibility, EachRowByModeAndState) {
    for (const ShapeCase& c : kCases) {
        const TranslateVisibilityRow* row = RowOf(c.control);
        ASSERT_NE(row, nullptr) << c.what;
        const ControlShape shape = TranslateControlShape(*row, c.mode, c.states);
        EXPECT_EQ(shape.shown, c.shown) << c.what;
        EXPECT_EQ(shape.enabled, c.enabled) << c.what;
    }
}

}  // namespace

namespace {

// One menu item as read back; a separator becomes id 0 with text "-", so expected rows can spell
// it as text.
struct MenuLine {
    UINT id;
    std::string text;
    bool grey;
    bool checked;
};

// Reads every item by position and then destroys the menu, so the caller must not touch the handle
// afterwards; text longer than 79 characters is cut by the buffer.
std::vector<MenuLine> LinesOf(HMENU menu) {
    std::vector<MenuLine> lines;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[80] = "";
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text;
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        if (info.fType & MFT_SEPARATOR) lines.push_back({0, "-", false, false});
        else lines.push_back({info.wID, text, (info.fState & MFS_GRAYED) != 0, (info.fState & MFS_CHECKED) != 0});
    }
    DestroyMenu(menu);
    return lines;
}

// Each entry is kind, state, value, upper bound, lower bound, in the order Whole uses; depth holds
// 3 within 1 to 10, Tabulate and Random Places hold 1, and Remove Map has state 0.
IterateDialogFields IterateFields() {
    IterateDialogFields f{};
    f.entry[kIterateFinalOnly] = {0, kFieldEnabled, {.integer = 0}, 0, 0};
    f.entry[kIterateNonPointOnly] = {0, 0, {.integer = 0}, 0, 0};
    f.entry[kIterateTabulate] = {1, kFieldEnabled, {.integer = 1}, 0, 0};
    f.entry[kIterateRandomPlaces] = {0, kFieldEnabled, {.integer = 1}, 0, 0};
    f.entry[kIterateAddMap] = {1, kFieldEnabled, {.integer = 0}, 0, 0};
    f.entry[kIterateRemoveMap] = {1, 0, {.integer = 0}, 0, 0};
    f.entry[kIterateDepth] = {5, kFieldEnabled, {.integer = 3}, 10, 1};
    return f;
}

// With depth 3 inside 1 to 10 and Final Iteration Only at 0, both step items are live and the
// first display form carries the check.
TEST(IterateMenus, DisplayMenuByTheDepthAndTheDisplayForm) {
    IterateDialogFields f = IterateFields();
    std::vector<MenuLine> m = LinesOf(BuildIterateDisplayMenu(&f));
    // Seven lines: title, Increase, Decrease, separator, second title and the two display forms.
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m[0].text, "-- Iterations --");
    EXPECT_TRUE(m[0].grey);
    EXPECT_EQ(m[0].id, 0u);
    EXPECT_EQ(m[1].id, 1007u);
    EXPECT_EQ(m[1].text, "Increase Iterations\t+");
    EXPECT_FALSE(m[1].grey);
    EXPECT_EQ(m[2].id, 1008u);
    EXPECT_FALSE(m[2].grey);
    EXPECT_EQ(m[3].text, "-");
    EXPECT_EQ(m[4].text, "-- Display As --");
    EXPECT_EQ(m[5].id, 1009u);
    EXPECT_TRUE(m[5].checked);
    EXPECT_EQ(m[6].id, 1010u);
    EXPECT_FALSE(m[6].checked);

    // At the upper bound Increase greys; at the lower bound Decrease; a depth given by a
    // value disables both. Final Iteration Only checked; the form disabled greys both.
    f.entry[kIterateDepth].value.integer = 10;
    // Value 1 moves the check from item 1009 to 1010.
    f.entry[kIterateFinalOnly].value.integer = 1;
    m = LinesOf(BuildIterateDisplayMenu(&f));
    EXPECT_TRUE(m[1].grey);
    EXPECT_FALSE(m[2].grey);
    EXPECT_FALSE(m[5].checked);
    EXPECT_TRUE(m[6].checked);
    f.entry[kIterateDepth].value.integer = 1;
    f.entry[kIterateFinalOnly].state = 0;
    m = LinesOf(BuildIterateDisplayMenu(&f));
    EXPECT_FALSE(m[1].grey);
    EXPECT_TRUE(m[2].grey);
    EXPECT_TRUE(m[5].grey && m[6].grey);
    // State 0 on the depth greys both step items even at the middle value 5.
    f.entry[kIterateDepth].value.integer = 5;
    f.entry[kIterateDepth].state = 0;
    m = LinesOf(BuildIterateDisplayMenu(&f));
    EXPECT_TRUE(m[1].grey && m[2].grey);
}

// Remove Map greys because its state is 0, Tabulate is checked by its value 1, and of the two move
// choices only Random Locations is checked, by its value 1.
TEST(IterateMenus, StructureMenuByTheEntries) {
    IterateDialogFields f = IterateFields();
    const std::vector<MenuLine> m = LinesOf(BuildIterateStructureMenu(&f));
    struct Row { UINT id; const char* text; bool grey; bool checked; };
    const Row rows[] = {
        {0, "-- Mappings --", true, false},
        {1000, "&Add New Map\tCtrl+A", false, false},
        {1001, "Remove This &Map", true, false},
        {0, "-", false, false},
        {0, "-- Create --", true, false},
        {1002, "All &Object Images", true, true},
        {1003, "&Non-Point Images Only", true, false},
        {0, "-", false, false},
        {1004, "&Tabulate Iterated Values", false, true},
        {0, "-", false, false},
        {0, "-- Move Points On Objects --", true, false},
        {1005, "To &Same Relative Location", false, false},
        {1006, "To New &Random Locations", false, true},
    };
    // Sizes are compared first so the loop cannot index past rows.
    ASSERT_EQ(m.size(), std::size(rows));
    for (size_t i = 0; i < m.size(); ++i) {
        SCOPED_TRACE(rows[i].text);
        EXPECT_EQ(m[i].id, rows[i].id);
        EXPECT_EQ(m[i].text, rows[i].text);
        EXPECT_EQ(m[i].grey, rows[i].grey);
        EXPECT_EQ(m[i].checked, rows[i].checked);
    }
}

// Backspace and Delete share one command, and + and - give the same commands as keypad keys and as
// typed characters; -1 is the answer where no command applies, as for Enter, Escape and 'a'.
TEST(IterateKeys, EachKeyItsCommand) {
    struct Case { UINT message; WPARAM key; int32_t command; };
    const Case cases[] = {
        {WM_KEYDOWN, VK_BACK, 17}, {WM_KEYDOWN, VK_DELETE, 17}, {WM_KEYDOWN, VK_LEFT, 13},
        {WM_KEYDOWN, VK_UP, 11},   {WM_KEYDOWN, VK_RIGHT, 14},  {WM_KEYDOWN, VK_DOWN, 12},
        {WM_KEYDOWN, VK_ADD, 7},   {WM_KEYDOWN, VK_SUBTRACT, 8}, {WM_CHAR, 1, 0},
        {WM_CHAR, '+', 7},         {WM_CHAR, '-', 8},           {WM_CHAR, 'a', -1},
        {WM_KEYDOWN, VK_RETURN, -1}, {WM_KEYDOWN, VK_ESCAPE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(IterateKeyCommand(c.message, c.key), c.command);
    }
}

TEST(ParamColorBars, BlackMarksAroundTheRangeAndTheColoursOfTheModel) {
    constexpr int32_t w = 282;   // step 0.01: the marks at columns 90 and 191
    // Filled with a value no RGB result can equal, because RGB leaves the top byte zero, so any
    // column the bar does not write still reads 0xFFFFFFFF.
    std::vector<COLORREF> columns(w, 0xFFFFFFFF);
    for (int32_t mode = 0; mode < 3; ++mode) {
        for (bool spectrum : {true, false}) {
            // Trace value 0 to 5 names the mode and spectrum pair.
            SCOPED_TRACE(mode * 2 + spectrum);
            ParamColorBarColumns(w, mode, spectrum, columns.data());
            EXPECT_EQ(columns[90], RGB(0, 0, 0));
            EXPECT_EQ(columns[191], RGB(0, 0, 0));
            EXPECT_EQ(columns[0], 0xFFFFFFFFu) << "the frame's column is left alone";
            // Column i stands for t = -0.9 + (i - 1) * 0.01: column 60 is -0.31, 140 is 0.49, 240
            // is 1.49 and 280 is 1.89, so samples fall before, inside and beyond the range.
            for (int32_t i : {1, 60, 140, 240, w - 2}) {
                uint8_t r, g, b;
                ParametricColorFromValue(-0.9 + (i - 1) * 0.01, 0, 1, mode, spectrum, &r, &g, &b);
                EXPECT_EQ(columns[size_t(i)], RGB(r, g, b)) << i;
            }
        }
    }
    // Grey at t = 0.5 (column 141) is the middle grey; beyond the range the repeat modes differ.
    ParamColorBarColumns(w, 0, false, columns.data());
    EXPECT_EQ(columns[141], RGB(127, 127, 127));
    EXPECT_EQ(columns[240], RGB(255, 255, 255));
    ParamColorBarColumns(w, 2, false, columns.data());
    EXPECT_NE(columns[240], RGB(255, 255, 255));
}

}  // namespace
