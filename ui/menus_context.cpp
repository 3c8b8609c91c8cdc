// The context menu of a sketch, the custom-tool menu and the append helpers that the
// custom-tool and symbol menus are built with.
#include <string>
#include <vector>

#include "classlib/app.h"
#include "classlib/wnd.h"
#include "engine/core/services/calculator.h"
#include "engine/core/services/popup_menus.h"
#include "engine/core/services/user_interface.h"
#include "engine/interact/command_state.h"
#include "engine/interact/command_table.h"
#include "ui/engine_calls.h"
#include "ui/frames/engine_commands.h"
#include "ui/menus.h"

namespace {

// Command-state rows whose first copy in the context menu sets the layout's offset, so the menu
// opens with that item under the pointer.
constexpr uint32_t kPreferencesRow = 74;
constexpr uint32_t kPropertiesRow = 75;
// TrackPopupMenu with TPM_RETURNCMD returns 0 when nothing is chosen, so custom-tool ids start at
// 1.
constexpr UINT kFirstCustomToolMenuId = 1;

// 0 means not yet measured. After the first measurement the value is reused for the rest of the
// run.
int gMenuFontHeight = 0;  // measured on first use

// Measures the system's menu font. If the nonclient metrics cannot be read, the screen DC's
// current font is measured instead, and 13 is used if the height is not positive. The old font is
// selected back before the DC is released and the created font deleted, because a font still
// selected into a DC must not be deleted.
int MenuFontHeight() {
    if (gMenuFontHeight > 0) return gMenuFontHeight;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    HFONT font = nullptr;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        font = CreateFontIndirectA(&metrics.lfMenuFont);
    }
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (font) DeleteObject(font);
    gMenuFontHeight = tm.tmHeight > 0 ? tm.tmHeight : 13;
    return gMenuFontHeight;
}

// Either flag counts as greyed. GetMenuState returns all bits set for a position with no item, so
// such a position also counts as greyed.
bool IsGreyed(HMENU menu, int position) {
    return (GetMenuState(menu, position, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != 0;
}

// Build state passed through the recursive copy. lastSource lets a separator go between items
// taken from different source pop-ups, and offsetFound ensures only the first Preferences or
// Properties copy sets the offset.
struct ContextBuild {
    ContextMenuLayout* layout;
    bool overEmptySpace;
    bool overObject;
    HMENU lastSource = nullptr;   // the pop-up the previous copy came from
    bool offsetFound = false;
    int separatorHeight = 0;
};

// Copies an enabled command item that fits the context into `target`.
void CopyCommand(ContextBuild* b, HMENU source, int position, HMENU target, bool countHeight) {
    const UINT id = GetMenuItemID(source, position);
    // Pop-ups, for which GetMenuItemID returns -1, fall outside the engine command range and are
    // skipped here, as are greyed commands. The menu bar's states must therefore be current before
    // copying.
    if (id < kEngineCommandFirst || id > kEngineCommandLast || IsGreyed(source, position)) return;
    // The bar item's id minus the first engine id is its command-state slot. Its row is reused so
    // that the copy follows the same command.
    const uint32_t sourceSlot = id - kEngineCommandFirst;
    if (!CmdItemFitsContextMenu(sourceSlot, b->overEmptySpace, b->overObject)) return;
    const uint32_t row = CmdStateItemRow(sourceSlot);
    ContextMenuLayout* l = b->layout;
    const UINT at = UINT(GetMenuItemCount(target));
    // Separators go only at the top level and only when the source pop-up changes. The first
    // copied item never gets one, because lastSource is still null.
    if (b->lastSource && b->lastSource != source && countHeight) {
        AppendMenuA(target, MF_SEPARATOR, 0, nullptr);
        l->height += b->separatorHeight;
    }
    // No free state item: the entry is left out (the menu bar's build reserved the pool).
    const uint32_t slot = CmdStateAddItem({ kOwnerMenuItem, uint32_t(reinterpret_cast<uintptr_t>(target)), at + 0u }, row);
    if (slot == kCmdStateNoSlot) return;
    char text[512] = "";
    GetMenuStringA(source, position, text, sizeof text, MF_BYPOSITION);
    // The copy's id comes from its own new slot, so a choice of it maps back to the copy's state
    // item. If the append fails, the slot is released so the pool does not lose it.
    if (!AppendMenuA(target, MF_STRING, kEngineCommandFirst + slot, text)) {
        CmdStateRemoveItem(slot);
        return;
    }
    // Only top-level items count toward the layout. Commands nested in the colour pop-up pass
    // false and leave the items, height and separators unchanged.
    if (countHeight) {
        b->lastSource = source;
        ++l->items;
        l->height += l->itemHeight;
        // The offset is the middle of the item just added. With itemHeight 18 and Preferences as
        // the third item with no separators, height is 54 and offset is 54 - 9 = 45.
        if (!b->offsetFound && (row == kPreferencesRow || row == kPropertiesRow)) {
            b->offsetFound = true;
            l->offset = l->height - l->itemHeight / 2;
        }
    }
}

// The colour pop-up over an object: its swatches and its enabled commands, nested.
void CopyColorPopup(ContextBuild* b, HMENU source, int position) {
    // Builds a fresh pop-up holding the swatches followed by the colour pop-up's enabled commands,
    // and adds it to the context menu as a single counted item. If no pop-up can be created, the
    // colour entry is left out.
    HMENU colors = GetSubMenu(source, position);
    HMENU copy = CreatePopupMenu();
    if (!copy) return;
    for (int i = 0; i < kColorSwatchCount; ++i) {
        const UINT id = kFirstColorSwatchCommand + UINT(i);
        // For owner-drawn items the last argument is the item data, so each swatch carries its own
        // id to the measure and draw messages.
        AppendMenuA(copy, MF_OWNERDRAW, id, reinterpret_cast<const char*>(uintptr_t(id)));
    }
    const int n = GetMenuItemCount(colors);
    for (int i = 0; i < n; ++i) CopyCommand(b, colors, i, copy, false);
    ContextMenuLayout* l = b->layout;
    if (b->lastSource && b->lastSource != source) {
        AppendMenuA(l->menu, MF_SEPARATOR, 0, nullptr);
        l->height += b->separatorHeight;
    }
    char title[128] = "";
    GetMenuStringA(source, position, title, sizeof title, MF_BYPOSITION);
    // Once appended, the copy belongs to the context menu. DestroyMenu on that menu destroys its
    // submenus as well.
    AppendMenuA(l->menu, MF_POPUP, reinterpret_cast<UINT_PTR>(copy), title);
    b->lastSource = source;
    ++l->items;
    l->height += l->itemHeight;
}

// Flattens the bar's pop-ups into the one context menu by recursing into nested pop-ups, which
// makes each nesting level its own separator group. The colour pop-up is recognised by its first
// item being the first swatch. It is kept only over an object and dropped otherwise.
void CopyPopup(ContextBuild* b, HMENU source) {
    const int n = GetMenuItemCount(source);
    for (int i = 0; i < n; ++i) {
        if (HMENU sub = GetSubMenu(source, i)) {
            const bool color = GetMenuItemID(sub, 0) == kFirstColorSwatchCommand;
            if (color) {
                if (b->overObject) CopyColorPopup(b, source, i);
            } else {
                CopyPopup(b, sub);
            }
            continue;
        }
        CopyCommand(b, source, i, b->layout->menu, true);
    }
}

// Releases the state item of every copied command, including those nested in the colour pop-up. It
// must run before DestroyMenu, because it reads the ids from the menu.
void RemoveContextItems(HMENU menu) {
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            RemoveContextItems(sub);
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        if (id >= kEngineCommandFirst && id <= kEngineCommandLast) CmdStateRemoveItem(id - kEngineCommandFirst);
    }
}

}  // namespace

// Copies the enabled, fitting commands of the run-time menu bar's pop-ups, in bar order. With no
// bar, or nothing that fits, the menu comes back with no items. If the pop-up cannot be created,
// the menu handle stays null.
ContextMenuLayout BuildContextMenu(bool overEmptySpace, bool overObject) {
    ContextMenuLayout layout;
    layout.menu = CreatePopupMenu();
    if (!layout.menu) return layout;
    const int font = MenuFontHeight();
    // With a font height of 13, each item counts as 18 pixels and each separator as (13 + 6) / 3 +
    // 1 = 7.
    layout.itemHeight = font + 5;
    ContextBuild b{ &layout, overEmptySpace, overObject };
    b.separatorHeight = (font + 6) / 3 + 1;
    HMENU bar = RuntimeMenuBar();
    const int n = bar ? GetMenuItemCount(bar) : 0;
    for (int i = 0; i < n; ++i) {
        if (HMENU sub = GetSubMenu(bar, i)) CopyPopup(&b, sub);
    }
    return layout;
}

// Places the menu one pixel left of the pointer and raised by the offset, so the offset item lies
// under the pointer. If the menu would start above 0, or end below the work area's bottom less 5,
// it is moved vertically and shifted 21 pixels right. For example, pointer (100, 30) with offset
// 45 gives y = -15, so the menu is placed at (120, 0).
POINT ContextMenuPlace(POINT pointer, const ContextMenuLayout& layout, const RECT& workArea) {
    POINT at{ pointer.x - 1, pointer.y - layout.offset };
    if (at.y < 0) {
        at.y = 0;
        at.x += 21;
    } else if (at.y + layout.height > workArea.bottom - 5) {
        at.y = workArea.bottom - 5 - layout.height;
        at.x += 21;
    }
    return at;
}

// Once the menu handle is cleared, a second call does nothing.
void FreeContextMenu(ContextMenuLayout* layout) {
    if (!layout->menu) return;
    RemoveContextItems(layout->menu);
    DestroyMenu(layout->menu);
    layout->menu = nullptr;
}

// Command states are refreshed before the build, because CopyCommand skips items that are greyed
// in the bar. The built menu is freed on every path, whether or not it was shown.
void ShowContextMenu(bool overEmptySpace, bool overObject) {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    CmdStateRefreshNow();
    ContextMenuLayout layout = BuildContextMenu(overEmptySpace, overObject);
    CWnd* main = CurrentMainWindow();
    // The menu is shown only when it has at least one item and there is a main window to own it.
    if (layout.items > 0 && main && main->m_handle) {
        POINT pointer;
        GetCursorPos(&pointer);
        RECT work{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        const POINT at = ContextMenuPlace(pointer, layout, work);
        // The choice runs before the copies leave the registry: a posted command would
        // find their slots free.
        const UINT chosen = UINT(TrackPopupMenu(layout.menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                                at.x, at.y, 0, main->m_handle, nullptr));
        // TrackPopupMenu returns 0 when the menu is dismissed without a choice.
        if (chosen) main->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    }
    FreeContextMenu(&layout);
}

// Doubles each ampersand so that it shows literally instead of marking an access key: "A&B"
// becomes "A&&B". The loop stops once the output reaches 255 characters, and the result is then
// cut to 255. A null text shows as empty, and MF_STRING is always added.
bool AppendMenuTextItem(HMENU menu, UINT flags, UINT_PTR id, const char* text) {
    std::string shown;
    for (const char* p = text ? text : ""; *p && shown.size() < 255; ++p) {
        if (*p == '&') shown += '&';
        shown += *p;
    }
    if (shown.size() > 255) shown.resize(255);
    return AppendMenuA(menu, flags | MF_STRING, id, shown.c_str()) != FALSE;
}

// Kind 0 appends a separator. Kinds 1 and 2 append greyed text with id 0 and do not touch the
// counter. Every other kind takes the counter's current value as its id and advances it, reports
// that id through `id` when given, and uses it as item data when owner-drawn.
bool AppendPopupItem(HMENU menu, int kind, const char* text, bool checked, bool ownerDrawn,
                     UINT* idCounter, UINT* id) {
    if (kind == 0) return AppendMenuA(menu, MF_SEPARATOR, 0, nullptr) != FALSE;
    const UINT mark = checked ? MF_CHECKED : MF_UNCHECKED;
    if (kind == 1 || kind == 2) return AppendMenuTextItem(menu, MF_GRAYED | mark, 0, text);
    const UINT next = (*idCounter)++;
    if (id) *id = next;
    if (ownerDrawn) {
        return AppendMenuA(menu, MF_OWNERDRAW | mark, next, reinterpret_cast<const char*>(uintptr_t(next))) != FALSE;
    }
    return AppendMenuTextItem(menu, mark, next, text);
}

// The engine's calculator menus hand the platform's menu over as an opaque pointer.
bool AppendPopupItem(PopupMenu* menu, int32_t kind, const char* text, bool checked, bool ownerDrawn,
                     uint32_t* counter, uint32_t* id) {
    // Works through local UINT copies. `made` starts at 0, so separators and greyed kinds report
    // id 0.
    UINT next = *counter, made = 0;
    const bool ok = AppendPopupItem(reinterpret_cast<HMENU>(menu), kind, text, checked, ownerDrawn, &next, &made);
    *counter = next;
    if (id) *id = made;
    return ok;
}

bool AppendPopupCommand(PopupMenu* menu, const char* text, bool enabled, bool checked, uint32_t* counter,
                        uint32_t* id) {
    // An id is taken from the counter even for a disabled command.
    const UINT next = (*counter)++;
    if (id) *id = next;
    const UINT flags = (checked ? MF_CHECKED : MF_UNCHECKED) | (enabled ? MF_ENABLED : MF_GRAYED);
    return AppendMenuTextItem(reinterpret_cast<HMENU>(menu), flags, next, text);
}

// A heading is greyed text with id 0, so it can never be chosen.
bool AppendPopupHeading(PopupMenu* menu, const char* text) {
    return AppendMenuTextItem(reinterpret_cast<HMENU>(menu), MF_GRAYED, 0, text);
}

// On failure AppendSubmenu leaves the pop-up null, so *submenu comes back null too.
bool AppendPopupSubmenu(PopupMenu* menu, PopupMenu** submenu, const char* title) {
    HMENU popup = nullptr;
    const bool ok = AppendSubmenu(reinterpret_cast<HMENU>(menu), &popup, title);
    *submenu = reinterpret_cast<PopupMenu*>(popup);
    return ok;
}

// If the append fails, the new pop-up is destroyed so it is not lost. On success it belongs to
// `menu`. The title goes through the ampersand doubling.
bool AppendSubmenu(HMENU menu, HMENU* popup, const char* title) {
    *popup = CreatePopupMenu();
    if (!*popup) return false;
    if (!AppendMenuTextItem(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(*popup), title)) {
        DestroyMenu(*popup);
        *popup = nullptr;
        return false;
    }
    return true;
}

// Builds the custom-tool menu with ids counted from 1 and shows it with TPM_NONOTIFY, so the
// window gets no menu notifications. The choice goes straight to ChooseCustomToolFromMenu. Shift
// is read both before and after tracking, so pressing it during the menu or holding it throughout
// both count. The model and menu are freed on every path, and true is returned only when a tool
// was chosen.
bool ShowCustomToolPopup(int x, int y, UINT flags, HWND window) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return false;
    ToolMenuModel model{};
    uint32_t counter = kFirstCustomToolMenuId;
    bool chosen = false;
    if (BuildCustomToolMenu(reinterpret_cast<PopupMenu*>(menu), &model, &counter)) {
        // The high bit of GetKeyState is set while the key is down.
        const bool shiftBefore = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        const UINT id = UINT(TrackPopupMenu(menu, flags | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, window, nullptr));
        const bool shiftAfter = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        if (id) {
            ChooseCustomToolFromMenu(id, &model, shiftBefore || shiftAfter);
            chosen = true;
        }
    }
    FreeToolMenuEntry(&model);
    DestroyMenu(menu);
    return chosen;
}
