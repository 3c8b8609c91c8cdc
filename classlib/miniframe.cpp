#include "classlib/controlbar.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

namespace {

bool IsSizingCode(UINT hit) {
    return hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CMiniFrameWnd::CMiniFrameWnd() = default;

bool CMiniFrameWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                             const RECT& rect, CWnd* parent, UINT) {
    // The mini frame styles share the low word with the class styles of a top-level
    // window, which Windows leaves alone; the sizing border is Windows' own.
    if (style & MINI_THICK_FRAME) style |= WS_THICKFRAME;
    return Create(className, windowName, style, rect, parent, nullptr, exStyle | WS_EX_TOOLWINDOW);
}

LRESULT CMiniFrameWnd::OnNcHitTest(CPoint point) {
    LRESULT hit = Default();
    DWORD style = GetStyle();
    if (!IsSizingCode(static_cast<UINT>(hit))) return hit;
    if (!(style & MINI_THICK_FRAME)) return HTBORDER;
    if (style & MFS_4THICKFRAME) {
        // No sizing from the corners: they size the side they lie on.
        switch (hit) {
        case HTTOPLEFT:
        case HTBOTTOMLEFT:
            return HTLEFT;
        case HTTOPRIGHT:
        case HTBOTTOMRIGHT:
            return HTRIGHT;
        default:
            break;
        }
    }
    (void)point;
    return hit;
}

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
    ON_WM_MOUSEACTIVATE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() = default;

bool CMiniDockFrameWnd::Create(CWnd* parent, DWORD barStyle) {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | MINI_MOVE_FRAME | MINI_SYNC_ACTIVE | MFS_4THICKFRAME;
    if (barStyle & BAR_SIZE_VARIABLE) style |= MINI_THICK_FRAME;
    if (!CreateEx(0, nullptr, "", style, CRect(0, 0, 40, 40), parent)) return false;
    if (!m_floatingDockBar.Create(this, WS_CHILD | WS_VISIBLE | BAR_ALIGN_TOP, IDW_DOCK_FLOATING)) {
        DestroyWindow();
        return false;
    }
    m_floatingDockBar.m_floating = true;
    m_floatingDockBar.SetBarOwner(parent);
    if (parent && parent->IsFrameWnd()) m_floatingDockBar.m_dockSite = static_cast<CFrameWnd*>(parent);
    return true;
}

void CMiniDockFrameWnd::RecalcLayout(bool) {
    if (m_inRecalcLayout || !m_handle) return;
    m_inRecalcLayout = true;
    CControlBar* bar = GetBar();
    if (bar == nullptr || !bar->IsVisible()) {
        // A floating frame shows only while its bar does.
        if (IsWindowVisible()) ShowWindow(SW_HIDE);
        m_inRecalcLayout = false;
        return;
    }
    bool horz = (bar->m_barStyle & BAR_HORIZONTAL) != 0 || (bar->m_barStyle & BAR_ALIGN_ANY) == 0;
    CSize size = (bar->m_barStyle & BAR_SIZE_VARIABLE)
        ? bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH)
        : bar->CalcDynamicLayout(-1, horz ? LM_HORZ : 0);
    size.cx = std::max<LONG>(size.cx, 0);
    size.cy = std::max<LONG>(size.cy, 0);
    ::SetWindowPos(bar->m_handle, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_floatingDockBar.m_handle, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect frame(0, 0, size.cx, size.cy);
    ::AdjustWindowRectEx(&frame, GetStyle() & 0xFFFF0000, FALSE, GetExStyle());
    CRect now;
    GetWindowRect(&now);
    if (now.Size() != frame.Size()) {
        ::SetWindowPos(m_handle, nullptr, 0, 0, frame.Width(), frame.Height(),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CString title;
    bar->GetWindowText(title);
    CString shown;
    GetWindowText(shown);
    if (!(shown == title)) SetWindowText(title);
    if (!IsWindowVisible()) ShowWindow(SW_SHOWNA);
    m_inRecalcLayout = false;
}

// A floating bar is clicked for its buttons or to be moved: the frame that owns it stays
// the active window and its view keeps the keyboard. A control of the bar that takes
// typing (an edit, a combo box) still gets the focus, and with it the activation, when it
// is clicked. Under a window manager Wine asks the same question before it takes the
// manager's focus, and refused, gives the focus back to the active window.
int CMiniDockFrameWnd::OnMouseActivate(CWnd*, UINT, UINT) {
    return MA_NOACTIVATE;
}

void CMiniDockFrameWnd::OnNcLButtonDown(UINT hitTest, CPoint point) {
    CControlBar* bar = GetBar();
    if (bar && bar->m_dockContext) {
        if (IsSizingCode(hitTest) && (bar->m_barStyle & BAR_SIZE_VARIABLE)) {
            bar->m_dockContext->StartResize(static_cast<int>(hitTest), point);
            return;
        }
        if (hitTest == HTCAPTION && bar->m_dockSides != 0) {
            bar->m_dockContext->StartDrag(point);
            return;
        }
    }
    CMiniFrameWnd::OnNcLButtonDown(hitTest, point);
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT hitTest, CPoint point) {
    CControlBar* bar = GetBar();
    if (hitTest == HTCAPTION && bar && bar->m_dockContext && bar->m_dockSides != 0) {
        bar->m_dockContext->ToggleDocking();
        return;
    }
    CMiniFrameWnd::OnNcLButtonDblClk(hitTest, point);
}

void CMiniDockFrameWnd::OnClose() {
    // The close box hides the bar; the frame stays for its next showing.
    CControlBar* bar = GetBar();
    CFrameWnd* site = bar ? bar->m_dockSite : nullptr;
    if (bar && site) {
        site->ShowControlBar(bar, false, false);
    } else if (bar) {
        bar->ShowWindow(SW_HIDE);
        RecalcLayout();
    }
}
