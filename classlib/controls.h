// The scroll bar and tab controls as window objects.
#pragma once

#include "classlib/wnd.h"

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // SB_CTL works on the scroll bar control itself, not on a window's own scroll bars.
    int GetScrollPos() const { return ::GetScrollPos(m_handle, SB_CTL); }
    int SetScrollPos(int pos, bool redraw = true) { return ::SetScrollPos(m_handle, SB_CTL, pos, redraw); }
    void GetScrollRange(int* minPos, int* maxPos) const { ::GetScrollRange(m_handle, SB_CTL, minPos, maxPos); }
    void SetScrollRange(int minPos, int maxPos, bool redraw = true) {
        ::SetScrollRange(m_handle, SB_CTL, minPos, maxPos, redraw);
    }
    void ShowScrollBar(bool show = true) { ::ShowScrollBar(m_handle, SB_CTL, show); }
    bool EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_handle, SB_CTL, arrows) != FALSE; }
    // cbSize is filled in here, so callers need not set it. The system call answers the thumb
    // position, not success, so that value is dropped and true is returned.
    bool SetScrollInfo(SCROLLINFO* info, bool redraw = true) {
        info->cbSize = sizeof(SCROLLINFO);
        ::SetScrollInfo(m_handle, SB_CTL, info, redraw);
        return true;
    }
    // With the default SIF_ALL, the range, page, position and track position are all read.
    bool GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) {
        info->cbSize = sizeof(SCROLLINFO);
        info->fMask = mask;
        return ::GetScrollInfo(m_handle, SB_CTL, info) != FALSE;
    }
};

class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetItemCount() const { return TabCtrl_GetItemCount(m_handle); }
    int GetCurSel() const { return TabCtrl_GetCurSel(m_handle); }
    int SetCurSel(int item) { return TabCtrl_SetCurSel(m_handle, item); }
    // The ANSI message is sent. info->mask picks the fields to fill, and text needs pszText and
    // cchTextMax pointing at the caller's buffer.
    bool GetItem(int item, TCITEMA* info) const {
        return SendMessage(TCM_GETITEMA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(info)) != 0;
    }
    // Answers the new tab's index, or -1 when the insert fails.
    int InsertItem(int item, TCITEMA* info) {
        return static_cast<int>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(info)));
    }
    int InsertItem(int item, const char* text);
    bool DeleteAllItems() { return TabCtrl_DeleteAllItems(m_handle) != FALSE; }
    // The rectangle is in the tab control's client coordinates.
    bool GetItemRect(int item, RECT* r) const { return TabCtrl_GetItemRect(m_handle, item, r) != FALSE; }
    // Answers the previous tab size.
    CSize SetItemSize(CSize size);
    int SetMinTabWidth(int cx) { return TabCtrl_SetMinTabWidth(m_handle, cx); }
    // Answers the index of the tab under info->pt, or -1, and sets info->flags to tell where the
    // point fell.
    int HitTest(TCHITTESTINFO* info) const { return TabCtrl_HitTest(m_handle, info); }

    // Owner-drawn tabs draw themselves: the parent's WM_DRAWITEM comes here.
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    // Only WM_DRAWITEM is handled here; every other notification goes on to CWnd.
    bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
