/*
 * Creates the scroll bar and tab control windows from their system classes, and adds the tab
 * wrappers that need more than one call. A tab control's class is registered just before its
 * window is made. A reflected WM_DRAWITEM reaches OnChildNotify, which passes it to the virtual
 * DrawItem; here DrawItem draws nothing, so owner-drawn tabs draw in an override.
 */
#include "classlib/controls.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

bool CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("SCROLLBAR", nullptr, style, rect, parent, id);
}

bool CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // Registers the common control tab class; without it the tab window class may be unknown and
    // Create fails.
    INITCOMMONCONTROLSEX init = { sizeof init, ICC_TAB_CLASSES };
    ::InitCommonControlsEx(&init);
    return CWnd::Create(WC_TABCONTROLA, nullptr, style, rect, parent, id);
}

int CTabCtrl::InsertItem(int item, const char* text) {
    TCITEMA info{};
    info.mask = TCIF_TEXT;
    // The field is not const in the structure, but inserting only reads the text, and the control
    // keeps its own copy.
    info.pszText = const_cast<char*>(text);
    return InsertItem(item, &info);
}

CSize CTabCtrl::SetItemSize(CSize size) {
    // The old size comes packed as width in the low word and height in the high word: 60 by 20
    // arrives as 0x0014003C and becomes CSize(60, 20).
    DWORD old = static_cast<DWORD>(TabCtrl_SetItemSize(m_handle, size.cx, size.cy));
    return CSize(LOWORD(old), HIWORD(old));
}

void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

bool CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        // TRUE tells the dialog manager the item was drawn.
        if (result) *result = TRUE;
        return true;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}
