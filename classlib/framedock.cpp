// The frame's side of docking: its four dock bars, and docking, floating and
// showing its bars.
#include "classlib/controlbar.h"

namespace {

// A floating bar's dock bar is a child of a CMiniDockFrameWnd. This returns that frame, or null
// for a docked bar or another kind of parent.
CMiniDockFrameWnd* FloatingFrameOf(CControlBar* bar) {
    if (!bar->IsFloating()) return nullptr;
    CWnd* frame = bar->m_dockBar->GetParent();
    return frame && frame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)) ? static_cast<CMiniDockFrameWnd*>(frame)
                                                                       : nullptr;
}

struct FindBar {
    HWND owner;
    UINT id;
    CControlBar* found;
    // Checks only windows owned by the frame that are mini dock frames. Returning FALSE stops the
    // enumeration at the first bar with the id.
    static BOOL CALLBACK Visit(HWND hwnd, LPARAM data) {
        auto* find = reinterpret_cast<FindBar*>(data);
        if (::GetWindow(hwnd, GW_OWNER) != find->owner) return TRUE;
        auto* frame = dynamic_cast<CMiniDockFrameWnd*>(CWnd::FromHandlePermanent(hwnd));
        if (frame == nullptr) return TRUE;
        CControlBar* bar = frame->GetBar();
        if (bar && static_cast<UINT>(bar->GetDlgCtrlID()) == find->id) {
            find->found = bar;
            return FALSE;
        }
        return TRUE;
    }
};

}  // namespace

void CFrameWnd::EnableDocking(DWORD dockStyle) {
    for (const DockSide& side : kDockSides) {
        // Sides not in dockStyle are skipped, and so are sides whose id is already a child, so
        // repeated calls add no duplicate dock bars.
        if (!(dockStyle & side.align) || GetDlgItem(static_cast<int>(side.id))) continue;
        auto* dockBar = new CDockBar;
        dockBar->m_autoDelete = true;
        // One that fails has deleted itself (PostNcDestroy).
        if (!dockBar->Create(this, WS_CHILD | WS_VISIBLE | side.align, side.id)) continue;
        // Behind the bars made so far, so that RepositionBars gives those (the
        // status bar) their room first.
        ::SetWindowPos(dockBar->m_handle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const {
    // Searches the frame's children by id first, then the bars held by dock bars, then floating
    // bars owned by this frame. Returns null when none matches.
    for (HWND child = ::GetTopWindow(m_handle); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        auto* wnd = dynamic_cast<CControlBar*>(FromHandlePermanent(child));
        if (wnd == nullptr) continue;
        if (static_cast<UINT>(::GetDlgCtrlID(child)) == id) return wnd;
        if (wnd->IsDockBar()) {
            for (CControlBar* bar : static_cast<CDockBar*>(wnd)->m_bars) {
                if (bar && static_cast<UINT>(bar->GetDlgCtrlID()) == id) return bar;
            }
        }
    }
    FindBar find{ m_handle, id, nullptr };
    ::EnumThreadWindows(::GetCurrentThreadId(), FindBar::Visit, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const RECT* rect) {
    CDockBar* dockBar = nullptr;
    // Id 0 takes the first side, in kDockSides order, that the bar allows and the frame has a dock
    // bar for; if none is found, nothing happens.
    if (dockBarId != 0) {
        dockBar = dynamic_cast<CDockBar*>(FromHandlePermanent(::GetDlgItem(m_handle, static_cast<int>(dockBarId))));
    } else {
        for (const DockSide& side : kDockSides) {
            if (!(bar->m_dockSides & side.align)) continue;
            dockBar = dynamic_cast<CDockBar*>(FromHandlePermanent(::GetDlgItem(m_handle, static_cast<int>(side.id))));
            if (dockBar) break;
        }
    }
    if (dockBar == nullptr) return;
    // The floating frame is looked up before docking moves the bar, and destroyed only afterwards.
    CMiniDockFrameWnd* floating = FloatingFrameOf(bar);
    bar->m_dockSite = this;
    if (bar->m_dockContext) bar->m_dockContext->m_dockSite = this;
    dockBar->DockControlBar(bar, rect);
    if (floating) floating->DestroyWindow();
    RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint point, DWORD style) {
    bar->m_dockSite = this;
    if (bar->m_dockContext) bar->m_dockContext->m_dockSite = this;
    // Only the alignment bits of style count; with none set, the bar lies in rows along the top.
    DWORD align = (style & BAR_ALIGN_ANY) ? (style & BAR_ALIGN_ANY) : BAR_ALIGN_TOP;
    CMiniDockFrameWnd* frame = FloatingFrameOf(bar);
    if (frame == nullptr) {
        frame = new CMiniDockFrameWnd;
        // A frame that fails has deleted itself.
        if (!frame->Create(this, bar->m_barStyle)) return;
        bool wasDocked = bar->m_dockBar != nullptr;
        bar->SetBarStyle((bar->m_barStyle & ~BAR_ALIGN_ANY) | align);
        frame->m_floatingDockBar.DockControlBar(bar);
        // The main frame is laid out again only if the bar left one of its dock bars.
        if (wasDocked) RecalcLayout();
    } else {
        bar->SetBarStyle((bar->m_barStyle & ~BAR_ALIGN_ANY) | align | BAR_FLOATING);
    }
    // Only the position changes; the frame's size comes from its RecalcLayout.
    frame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame->RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* bar, bool show, bool delay) {
    if (bar == nullptr || bar->m_handle == nullptr) return;
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    if (CMiniDockFrameWnd* frame = FloatingFrameOf(bar)) {
        // The floating frame shows and hides with its bar.
        frame->RecalcLayout();
        return;
    }
    // A delayed layout waits for idle time through m_pendingIdleWork.
    if (delay) DelayRecalcLayout();
    else RecalcLayout();
}
