/*
 * Implements docked bars. A bar measures itself through CalcFixedLayout/CalcDynamicLayout, takes
 * its strip of the frame's room when FrameLayoutMessage arrives, and draws etched borders in a
 * non-client area it shrinks for them. Commands and notifications from its controls are forwarded
 * to the owner, tool-tip requests are answered from the command's string resource, and mouse moves
 * over buttons drive status-bar prompts that a polling timer withdraws once the pointer leaves.
 * CBarCmdUI applies enable, check and text updates to tool-bar buttons or status panes.
 */
#include "classlib/controlbar.h"

#include "classlib/gdi.h"

#include <algorithm>
#include <cstring>
#include <iterator>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

namespace {

// The fly-by prompt is taken back a moment after the pointer has left the bar.
constexpr UINT_PTR kFlyByTimer = 0x0F1B;
// How often, in milliseconds, the timer checks whether the pointer is still over the bar.
constexpr UINT kFlyByCheckMs = 200;

// Thickness of one drawn border of a bar.
constexpr int kBorder = 2;

// Only direct children count, as GA_PARENT gives the immediate parent.
bool SentByChild(HWND bar, HWND from) {
    return from != nullptr && ::GetAncestor(from, GA_PARENT) == bar;
}

// Tool tips of bar buttons: the text after the newline of the command's string.
bool FillToolTip(NMHDR* hdr) {
    // Returns true only when it wrote a text. For a string "Open a document\nOpen" the tip is
    // "Open"; a string without a newline is used whole.
    if (hdr->code != TTN_GETDISPINFOA && hdr->code != TTN_GETDISPINFOW) return false;
    UINT id = static_cast<UINT>(hdr->idFrom);
    // A tool named by its window, or one whose text is given already, is left alone.
    if (hdr->code == TTN_GETDISPINFOA) {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(hdr);
        if ((info->uFlags & TTF_IDISHWND) || info->szText[0]) return false;
    } else {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(hdr);
        if ((info->uFlags & TTF_IDISHWND) || info->szText[0]) return false;
    }
    char full[256];
    // Tool id 0 or a missing string leaves the request unanswered.
    if (id == 0 || ::LoadStringA(ResourceModule(), id, full, sizeof full) <= 0) return false;
    const char* tip = std::strchr(full, '\n');
    tip = tip ? tip + 1 : full;
    if (hdr->code == TTN_GETDISPINFOA) {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(hdr);
        // lstrcpynA truncates to the fixed szText buffer.
        lstrcpynA(info->szText, tip, static_cast<int>(std::size(info->szText)));
        info->lpszText = info->szText;
        // A null hinst makes the tool tip read lpszText as text rather than as a resource id.
        info->hinst = nullptr;
    } else {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(hdr);
        ::MultiByteToWideChar(CP_ACP, 0, tip, -1, info->szText, static_cast<int>(std::size(info->szText)));
        // Zeroing the last slot keeps a text too long for szText terminated.
        info->szText[std::size(info->szText) - 1] = 0;
        info->lpszText = info->szText;
        info->hinst = nullptr;
    }
    return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(FrameLayoutMessage, OnSizeParent)
    ON_MESSAGE(IdleUpdateMessage, OnIdleUpdateCmdUIMsg)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_TIMER()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;

// The dock context is owned by the bar; a window still present is destroyed here.
CControlBar::~CControlBar() {
    delete m_dockContext;
    m_dockContext = nullptr;
    if (m_handle) DestroyWindow();
}

void CControlBar::SetBorders(int left, int top, int right, int bottom) {
    m_leftBorder = left;
    m_topBorder = top;
    m_rightBorder = right;
    m_bottomBorder = bottom;
}

void CControlBar::SetBarStyle(DWORD style) {
    if (m_barStyle == style) return;
    m_barStyle = style;
    // Without SWP_FRAMECHANGED the old border widths would stay in effect until the next resize.
    if (m_handle) {
        // The drawn borders live in the non-client area: have it measured again.
        ::SetWindowPos(m_handle, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

void CControlBar::EnableDocking(DWORD style) {
    // Only the side bits are kept as the sides the bar may dock on.
    m_dockSides = style & BAR_ALIGN_ANY;
    if (m_dockContext == nullptr) m_dockContext = new CDockContext(this);
    if (m_dockSite == nullptr) {
        CWnd* owner = GetBarOwner();
        // The dock site is chosen once: the owner if it is a frame, otherwise the parent frame;
        // later calls keep it.
        m_dockSite = owner && owner->IsFrameWnd() ? static_cast<CFrameWnd*>(owner) : GetParentFrame();
    }
}

bool CControlBar::IsFloating() const {
    return m_dockBar != nullptr && m_dockBar->m_floating;
}

bool CControlBar::IsVisible() const {
    return m_handle && (GetStyle() & WS_VISIBLE) != 0;
}

CFrameWnd* CControlBar::GetCommandFrame() const {
    // Tried in order: an owning frame, the dock site, then the parent frame.
    CWnd* owner = GetBarOwner();
    if (owner && owner->IsFrameWnd()) return static_cast<CFrameWnd*>(owner);
    if (m_dockSite) return m_dockSite;
    return GetParentFrame();
}

CSize CControlBar::CalcFixedLayout(bool stretch, bool horz) {
    CSize size;
    // Stretching asks for the maximal length along the bar, e.g. a horizontal bar with top and
    // bottom borders gives (32767, 4).
    if (stretch) {
        size = horz ? CSize(32767, 0) : CSize(0, 32767);
    }
    // The drawn borders are outside the client area.
    CRect frame(0, 0, 0, 0);
    if (m_barStyle & BAR_BORDER_LEFT) frame.left = kBorder;
    if (m_barStyle & BAR_BORDER_RIGHT) frame.right = kBorder;
    if (m_barStyle & BAR_BORDER_TOP) frame.top = kBorder;
    if (m_barStyle & BAR_BORDER_BOTTOM) frame.bottom = kBorder;
    if (horz) size.cy += frame.top + frame.bottom;
    else size.cx += frame.left + frame.right;
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD mode) {
    return CalcFixedLayout((mode & LM_FULL_LENGTH) != 0, (mode & LM_HORZ) != 0);
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
    auto* params = reinterpret_cast<SizeParentParams*>(lParam);
    DWORD align = m_barStyle & BAR_ALIGN_ANY;
    // A hidden, floating or unaligned bar takes no room and is not moved.
    if (!IsVisible() || align == 0 || IsFloating()) return 0;
    // Remembers the room as it was before this bar took its share.
    m_layoutRoom = params->rect;
    bool horz = (m_barStyle & BAR_HORIZONTAL) != 0;
    DWORD mode = horz ? (LM_HORZ | LM_DOCKED_HORZ) : LM_DOCKED_VERT;
    if (params->stretch) mode |= LM_FULL_LENGTH;
    CSize size = CalcDynamicLayout(-1, mode);
    CRect room(params->rect);
    // Clamped to the room left, e.g. a stretched (32767, 28) bar in an 800-wide room becomes (800,
    // 28).
    size.cx = std::min<LONG>(size.cx, room.Width());
    size.cy = std::min<LONG>(size.cy, room.Height());
    CRect place = room;
    // The alignment must be exactly one side; a combination of side bits falls to default and
    // takes no room.
    switch (align) {
    case BAR_ALIGN_TOP:
        place.bottom = place.top + size.cy;
        params->rect.top += size.cy;
        break;
    case BAR_ALIGN_BOTTOM:
        place.top = place.bottom - size.cy;
        params->rect.bottom -= size.cy;
        break;
    case BAR_ALIGN_LEFT:
        place.right = place.left + size.cx;
        params->rect.left += size.cx;
        break;
    case BAR_ALIGN_RIGHT:
        place.left = place.right - size.cx;
        params->rect.right -= size.cx;
        break;
    default:
        return 0;
    }
    // Across the bar the size is its measured extent; usedSize adds up along the stacking
    // direction and keeps the maximum across it.
    if (horz) {
        place.right = place.left + size.cx;
        params->usedSize.cy += size.cy;
        params->usedSize.cx = std::max(params->usedSize.cx, size.cx);
    } else {
        place.bottom = place.top + size.cy;
        params->usedSize.cx += size.cx;
        params->usedSize.cy = std::max(params->usedSize.cy, size.cy);
    }
    // The bar is moved only when the caller supplied a deferral handle; each call's returned
    // handle is stored back for the next bar.
    if (params->deferred) {
        params->deferred = ::DeferWindowPos(params->deferred, m_handle, nullptr, place.left, place.top,
                                        place.Width(), place.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUIMsg(WPARAM wParam, LPARAM) {
    if (!IsVisible()) return 0;
    CFrameWnd* target = GetCommandFrame();
    // A nonzero wParam asks that commands without a handler be disabled.
    if (target) OnUpdateCmdUI(target, wParam != 0);
    return 0;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY: {
        LRESULT result = 0;
        // The bar's own handlers get the first chance.
        if (OnWndMsg(message, wParam, lParam, &result)) return result;
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (SentByChild(m_handle, hdr->hwndFrom) &&
            hdr->code != TTN_GETDISPINFOA && hdr->code != TTN_GETDISPINFOW) {
            // Notifications of the bar's controls and tool bars go the command road
            // from the owning frame.
            CWnd* owner = GetBarOwner();
            // Child notifications other than tool-tip requests go to the owning window, and its
            // result is returned.
            if (owner && owner->m_handle != m_handle) return owner->SendMessage(message, wParam, lParam);
        }
        result = CWnd::WindowProc(message, wParam, lParam);
        // After default processing, a filled tool tip reports 0.
        if (FillToolTip(hdr)) return 0;
        return result;
    }
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result)) return result;
        CWnd* owner = GetBarOwner();
        // Forwarded only when the owner is another window, so the bar never sends to itself.
        if (owner && owner->m_handle != m_handle) return owner->SendMessage(message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CControlBar::ShowFlyBy(UINT id) {
    CFrameWnd* frame = GetCommandFrame();
    if (frame == nullptr) return;
    // Id 0 restores the ready prompt; the id is remembered so that repeated moves over the same
    // button send nothing.
    frame->SendMessage(StatusPromptMessage, id != 0 ? id : IDS_LIB_READY);
    m_flyByCommand = id;
}

bool CControlBar::PreTranslateMessage(MSG* msg) {
    // Only mouse moves over the bar or its descendants while no window holds the capture.
    if (msg->message == WM_MOUSEMOVE && (m_barStyle & BAR_FLYBY_PROMPTS) && m_handle &&
        (msg->hwnd == m_handle || ::IsChild(m_handle, msg->hwnd)) && ::GetCapture() == nullptr) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        int hit = OnToolHitTest(point, nullptr);
        // A positive hit-test result is the command id of the button under the pointer.
        UINT id = hit > 0 ? static_cast<UINT>(hit) : 0;
        if (id != m_flyByCommand) {
            ShowFlyBy(id);
            // The timer starts only while a prompt is showing; it is needed because the bar
            // receives no move once the pointer is elsewhere.
            if (id != 0) SetTimer(kFlyByTimer, kFlyByCheckMs);
        }
    }
    return CWnd::PreTranslateMessage(msg);
}

void CControlBar::OnTimer(UINT_PTR id) {
    if (id != kFlyByTimer) {
        Default();
        return;
    }
    CPoint point;
    ::GetCursorPos(&point);
    HWND under = ::WindowFromPoint(point);
    // While the pointer stays over the bar the timer keeps running; once it has left, the timer
    // stops and the ready prompt returns if a prompt was showing.
    if (under != m_handle && !::IsChild(m_handle, under)) {
        KillTimer(kFlyByTimer);
        if (m_flyByCommand != 0) ShowFlyBy(0);
    }
}

void CControlBar::OnLButtonDown(UINT flags, CPoint point) {
    // A press on the bar itself (not on a button) drags it.
    if (m_dockContext && OnToolHitTest(point, nullptr) <= 0 && (m_barStyle & BAR_SIZE_FIXED) == 0) {
        ClientToScreen(&point);
        m_dockContext->StartDrag(point);
        return;
    }
    CWnd::OnLButtonDown(flags, point);
}

void CControlBar::OnLButtonDblClk(UINT flags, CPoint point) {
    // A double click off any button toggles docking, also for fixed-size bars.
    if (m_dockContext && OnToolHitTest(point, nullptr) <= 0) {
        m_dockContext->ToggleDocking();
        return;
    }
    CWnd::OnLButtonDblClk(flags, point);
}

void CControlBar::OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params) {
    CWnd::OnNcCalcSize(calcValid, params);
    RECT& r = params->rgrc[0];
    // Each bordered side gives up kBorder pixels, the same amount CalcFixedLayout adds.
    if (m_barStyle & BAR_BORDER_LEFT) r.left += kBorder;
    if (m_barStyle & BAR_BORDER_TOP) r.top += kBorder;
    if (m_barStyle & BAR_BORDER_RIGHT) r.right -= kBorder;
    if (m_barStyle & BAR_BORDER_BOTTOM) r.bottom -= kBorder;
    // Clamping keeps the client rectangle from turning negative in a tiny bar.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
}

void CControlBar::OnNcPaint() {
    CWnd::OnNcPaint();
    if ((m_barStyle & BAR_BORDER_ANY) == 0) return;
    HDC dc = ::GetWindowDC(m_handle);
    CRect window;
    GetWindowRect(&window);
    // Window-relative coordinates, since a window DC's origin is the window's top-left corner.
    window.OffsetRect(-window.left, -window.top);
    HBRUSH shadow = ::GetSysColorBrush(COLOR_BTNSHADOW);
    HBRUSH light = ::GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    // An etched line on each bordered side.
    auto etch = [&](RECT line, bool vertical) {
        ::FillRect(dc, &line, shadow);
        // A shadow line, then a highlight line one pixel below or to the right; the bottom border
        // therefore uses rows bottom-2 and bottom-1.
        if (vertical) ::OffsetRect(&line, 1, 0);
        else ::OffsetRect(&line, 0, 1);
        ::FillRect(dc, &line, light);
    };
    if (m_barStyle & BAR_BORDER_TOP) etch({window.left, window.top, window.right, window.top + 1}, false);
    if (m_barStyle & BAR_BORDER_BOTTOM) etch({window.left, window.bottom - 2, window.right, window.bottom - 1}, false);
    if (m_barStyle & BAR_BORDER_LEFT) etch({window.left, window.top, window.left + 1, window.bottom}, true);
    if (m_barStyle & BAR_BORDER_RIGHT) etch({window.right - 2, window.top, window.right - 1, window.bottom}, true);
    ::ReleaseDC(m_handle, dc);
}

void CControlBar::OnDestroy() {
    KillTimer(kFlyByTimer);
    if (m_dockBar) {
        CDockBar* dockBar = m_dockBar;
        // Cleared before the call, so the bar no longer reports a dock bar while it is being
        // removed.
        m_dockBar = nullptr;
        dockBar->RemoveControlBar(this);
    }
    CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy() {
    // The object is deleted here, so nothing may touch it once the window is gone.
    if (m_autoDelete) delete this;
}

// Command-UI of bar buttons and panes.

void CBarCmdUI::Enable(bool on) {
    // A state of -1 means the tool bar has no such button; disabling also clears the pressed
    // state.
    m_enableChanged = true;
    if (auto* toolBar = dynamic_cast<CToolBar*>(m_control)) {
        UINT state = static_cast<UINT>(toolBar->SendMessage(TB_GETSTATE, m_id));
        if (state == static_cast<UINT>(-1)) return;
        UINT wanted = on ? (state | TBSTATE_ENABLED) : (state & ~(TBSTATE_ENABLED | TBSTATE_PRESSED));
        if (wanted != state) toolBar->SendMessage(TB_SETSTATE, m_id, MAKELONG(wanted, 0));
    } else if (auto* statusBar = dynamic_cast<CStatusBar*>(m_control)) {
        UINT style = statusBar->GetPaneStyle(static_cast<int>(m_index));
        UINT wanted = on ? (style & ~PANE_DISABLED) : (style | PANE_DISABLED);
        if (wanted != style) statusBar->SetPaneStyle(static_cast<int>(m_index), wanted);
    }
}

void CBarCmdUI::SetCheck(int check) {
    if (auto* toolBar = dynamic_cast<CToolBar*>(m_control)) {
        UINT state = static_cast<UINT>(toolBar->SendMessage(TB_GETSTATE, m_id));
        if (state == static_cast<UINT>(-1)) return;
        // 1 checks, 2 makes indeterminate, any other value clears both; for a status pane any
        // nonzero value sets PANE_POPOUT.
        UINT wanted = state & ~(TBSTATE_CHECKED | TBSTATE_INDETERMINATE);
        if (check == 1) wanted |= TBSTATE_CHECKED;
        else if (check == 2) wanted |= TBSTATE_INDETERMINATE;
        if (wanted != state) toolBar->SendMessage(TB_SETSTATE, m_id, MAKELONG(wanted, 0));
    } else if (auto* statusBar = dynamic_cast<CStatusBar*>(m_control)) {
        UINT style = statusBar->GetPaneStyle(static_cast<int>(m_index));
        UINT wanted = check ? (style | PANE_POPOUT) : (style & ~PANE_POPOUT);
        if (wanted != style) statusBar->SetPaneStyle(static_cast<int>(m_index), wanted);
    }
}

void CBarCmdUI::SetText(const char* text) {
    // Text goes only to status panes; a tool-bar button ignores it.
    if (auto* statusBar = dynamic_cast<CStatusBar*>(m_control)) {
        statusBar->SetPaneText(static_cast<int>(m_index), text);
    }
}
