/*
 * Checks TextsWithRoomForOtherForms, which pads each menu item's current text with blanks so the
 * menu measures wide enough for its other form, using the width function it is given, and
 * WithoutMadeRoom, which takes the padding back off to return the current text. The second test
 * gives blanks no width and checks the padding still stops.
 */
#include "ui/portable/menu_room.h"

#include <gtest/gtest.h>

namespace {

// Every character one unit wide but '&', which only marks the key letter.
int32_t Units(const std::string& s) {
    int32_t n = 0;
    // The "&" only marks the key letter, so it measures nothing.
    for (char c : s) n += c == '&' ? 0 : 1;
    return n;
}

}  // namespace

TEST(MenuRoom, TheMenuMeasuresWideEnoughForTheOtherForms) {
    struct Case {
        const char* what;
        std::vector<MenuItemForms> items;
        std::vector<std::string> shown;
    };
    // In the first case "&Undo All" measures 8 and "&Undo Construct Circle" 21, so 13 blanks are
    // added; the key column already holds "Shift+Ctrl+Z", so no key text is padded.
    const Case cases[] = {
        { "Shift held: Undo All, with room for the long undo text and the plain key text",
          { { "&Undo All\tShift+Ctrl+Z", "&Undo Construct Circle\tCtrl+Z" },
            { "Cu&t\tShift+Ctrl+X", "Cu&t\tCtrl+X" } },
          { "&Undo All             \tShift+Ctrl+Z", "Cu&t\tShift+Ctrl+X" } },
        { "Shift up: the key column gets room for Shift+",
          { { "&Undo Construct Circle\tCtrl+Z", "&Undo All\tShift+Ctrl+Z" },
            { "Cu&t\tCtrl+X", "Cu&t\tShift+Ctrl+X" } },
          { "&Undo Construct Circle\tCtrl+Z      ", "Cu&t\tCtrl+X" } },
        { "the same forms: nothing changes",
          { { "&Copy\tCtrl+C", "&Copy\tCtrl+C" }, { "Select &All\tCtrl+A", "Select &All\tCtrl+A" } },
          { "&Copy\tCtrl+C", "Select &All\tCtrl+A" } },
        { "a narrower other form: nothing changes",
          { { "Advanced Pre&ferences...", "Pre&ferences..." } },
          { "Advanced Pre&ferences..." } },
        { "an item without a key text widens alone",
          { { "Pre&ferences...", "Advanced Pre&ferences..." }, { "&Copy\tCtrl+C", "&Copy\tCtrl+C" } },
          { "Pre&ferences...         ", "&Copy\tCtrl+C" } },
        { "a wider other text that the key column already holds",
          { { "&Undo All\tCtrl+Z", "&Undo Paste\tCtrl+Z" }, { "Select &Children\tCtrl+H", "Select &Children\tCtrl+H" } },
          { "&Undo All\tCtrl+Z", "Select &Children\tCtrl+H" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> shown = TextsWithRoomForOtherForms(c.items, Units);
        EXPECT_EQ(shown, c.shown);
        // Removing the made room must give back each item's current form.
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(WithoutMadeRoom(shown[i]), c.items[i].now);
    }
}

TEST(MenuRoom, BlanksThatMeasureNothingMakeNoEndlessText) {
    const auto noBlanks = [](const std::string& s) {
        int32_t n = 0;
        for (char c : s) n += c == ' ' ? 0 : 1;
        return n;
    };
    const std::vector<std::string> shown =
        TextsWithRoomForOtherForms({ { "&Undo All\tCtrl+Z", "&Undo Something Long\tCtrl+Z" } }, noBlanks);
    ASSERT_EQ(shown.size(), 1u);
    // A fixed bound on the length shows the padding stopped, though blanks never add width.
    EXPECT_LE(shown[0].size(), 300u);
}
