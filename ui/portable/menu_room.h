// Room that an open pop-up menu keeps for texts that change while it is open. A pop-up is
// measured once, as it opens: the column of key texts stands right of the widest text
// before them, and the menu is as wide as that column and the widest key text. Shift
// pressed or let go in the open menu changes texts ("Undo All" to "Undo Construct Circle")
// and key texts ("Ctrl+Z" to "Shift+Ctrl+Z"); a form wider than what was measured would
// run into its key text or past the menu's edge. Blanks after a text, which show nothing,
// make the menu measure wide enough for the other forms as well.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One item's text now and in the other Shift state; "\t" parts the key text off.
struct MenuItemForms {
    std::string now;
    std::string other;
};

// The texts to show now, so that the pop-up measured with them has room for the other
// forms too: one item's text and one item's key text gain blanks where the other forms
// need more than the texts now. `width` gives a text's width as the menu measures it.
std::vector<std::string> TextsWithRoomForOtherForms(const std::vector<MenuItemForms>& items,
                                                    const std::function<int32_t(const std::string&)>& width);

// A text without the blanks that made room (after the text and after the key text).
std::string WithoutMadeRoom(const std::string& text);
