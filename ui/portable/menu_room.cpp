/*
 * Pads each menu item's current text with trailing blanks so that a pop-up measured once is wide
 * enough for the item's other Shift form too, and WithoutMadeRoom strips that padding again. Each
 * text is split at its first tab into a text part and a key part. Items that have a key in either
 * form share one key column, and only that column's widest other form is padded for. Items with no
 * key in either form are each padded to their own other text. Widths always come from the caller's
 * `width`, so the result fits whatever measure the menu uses.
 */
#include "ui/portable/menu_room.h"

#include <algorithm>

namespace {

struct Parts {
    std::string text;
    std::string key;
    bool keyed;
};

// The split is at the first tab only. A text that ends in a tab still counts as keyed, with an
// empty key.
Parts Split(const std::string& s) {
    const size_t tab = s.find('\t');
    if (tab == std::string::npos) return { s, "", false };
    return { s.substr(0, tab), s.substr(tab + 1), true };
}

std::string Join(const Parts& p) { return p.keyed ? p.text + "\t" + p.key : p.text; }

// Blanks after the text until it is as wide as `wanted` (a bounded number: a measure
// that gives blanks no width makes no room).
void Widen(std::string* s, int32_t wanted, const std::function<int32_t(const std::string&)>& width) {
    // Blanks are added one at a time until the measure reaches `wanted`, so the text ends up at
    // least that wide.
    for (int n = 0; n < 256 && width(*s) < wanted; ++n) *s += ' ';
}

std::string TrimBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

std::vector<std::string> TextsWithRoomForOtherForms(const std::vector<MenuItemForms>& items,
                                                    const std::function<int32_t(const std::string&)>& width) {
    std::vector<Parts> now, other;
    for (const MenuItemForms& item : items) {
        now.push_back(Split(item.now));
        other.push_back(Split(item.other));
    }
    // Items with a key text in either form share the key column; the others stand alone.
    int32_t haveText = 0, haveKey = 0, needText = 0, needKey = 0;
    // items.size() serves as "no item". It stays so unless some other form measures more than
    // zero.
    size_t widestText = items.size(), widestKey = items.size();
    for (size_t i = 0; i < items.size(); ++i) {
        if (!now[i].keyed && !other[i].keyed) continue;
        haveText = std::max(haveText, width(now[i].text));
        haveKey = std::max(haveKey, width(now[i].key));
        const int32_t t = width(other[i].text), k = width(other[i].key);
        // A strict comparison keeps the first item on a tie.
        if (t > needText) needText = t, widestText = i;
        if (k > needKey) needKey = k, widestKey = i;
    }
    // Marking the item keyed makes Join emit a tab even if it had no key. For example, "Undo"
    // whose other form is "Undo Construct Circle\tCtrl+Z" comes out as "Undo" padded with blanks,
    // then a tab.
    if (needText > haveText && widestText < items.size()) {
        now[widestText].keyed = true;
        Widen(&now[widestText].text, needText, width);
    }
    if (needKey > haveKey && widestKey < items.size()) {
        now[widestKey].keyed = true;
        Widen(&now[widestKey].key, needKey, width);
    }
    std::vector<std::string> texts;
    for (size_t i = 0; i < items.size(); ++i) {
        // These items are outside the key column, so each one only needs its own other text's
        // width.
        if (!now[i].keyed && !other[i].keyed) Widen(&now[i].text, width(other[i].text), width);
        texts.push_back(Join(now[i]));
    }
    return texts;
}

std::string WithoutMadeRoom(const std::string& text) {
    Parts p = Split(text);
    p.text = TrimBlanks(p.text);
    p.key = TrimBlanks(p.key);
    // Padding can leave a key made only of blanks. Once trimmed, dropping the keyed flag removes
    // the tab too, so "Undo  \t   " becomes "Undo".
    if (p.key.empty()) p.keyed = false;
    return Join(p);
}
