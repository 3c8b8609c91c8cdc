/*
 * Runs the two mouse interactions of a control bar: dragging it to dock or float, and resizing it
 * by one edge. StartDrag or StartResize prepares per-loop state through InitLoop, which takes a
 * desktop window DC. Track then captures the mouse and reads messages, passing moves to Move or
 * Stretch and, while dragging, key changes to OnKey. A left button release commits through EndDrag
 * or EndResize; Escape, a right click or lost capture cancels. Once the loop runs, each way out
 * passes through CancelLoop, which erases the last focus rectangle and releases capture and the
 * DC.
 */
#include "classlib/controlbar.h"

#include <algorithm>

namespace {

// How far into the frame a dock bar catches a dragged bar, beyond its own edge.
constexpr int kDockReach = 16;

// Measures the border of a floating tool-window frame. AdjustWindowRectEx grows an empty rectangle
// by the caption and borders, so its Size is the total border width and height. A thick frame is
// counted only for bars of variable size.
CSize FloatingFrameBorders(DWORD barStyle) {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if (barStyle & BAR_SIZE_VARIABLE) style |= WS_THICKFRAME;
    CRect r(0, 0, 0, 0);
    ::AdjustWindowRectEx(&r, style, FALSE, WS_EX_TOOLWINDOW);
    return r.Size();
}

// Gives the screen rectangle of a floating frame whose client area is bar. The adjustment is made
// at the origin, where left and top turn negative by the border, and is then shifted by bar's
// top-left, so the frame starts above and left of the bar by its border.
CRect FrameAround(const CRect& bar, DWORD barStyle) {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if (barStyle & BAR_SIZE_VARIABLE) style |= WS_THICKFRAME;
    CRect r(0, 0, bar.Width(), bar.Height());
    ::AdjustWindowRectEx(&r, style, FALSE, WS_EX_TOOLWINDOW);
    r.OffsetRect(bar.left, bar.top);
    return r;
}

}  // namespace

// The dock site and sides taken here are refreshed by InitLoop at the start of every loop.
CDockContext::CDockContext(CControlBar* bar) : m_bar(bar) {
    m_dockSite = bar->m_dockSite;
    m_dockSides = bar->m_dockSides;
}

// A loop that still holds the desktop DC is cancelled, so the capture and the DC are not kept
// after the context is gone.
CDockContext::~CDockContext() {
    if (m_desktopDC) CancelLoop();
}

// Resets the state of one drag or resize. An empty m_lastRect means nothing is drawn yet, so the
// first DrawFocusRect only draws and has nothing to erase.
void CDockContext::InitLoop() {
    m_lastRect.SetRectEmpty();
    m_lastSize = CSize(0, 0);
    m_lastDithered = false;
    m_otherOrientation = m_forceFloat = false;
    m_dragOverSide = 0;
    if (m_dockSite == nullptr) m_dockSite = m_bar->m_dockSite;
    m_dockSides = m_bar->m_dockSides;
    m_barStyle = m_bar->m_barStyle;
    HWND desktop = ::GetDesktopWindow();
    // The DC covers the whole desktop, so the focus rectangle can be drawn over any window.
    // DCX_LOCKWINDOWUPDATE allows drawing even while a window update lock is in effect.
    m_desktopDC = ::GetDCEx(desktop, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
}

// Ends a loop without committing. Calling it again does little, because DrawFocusRect returns at
// once when the DC is null.
void CDockContext::CancelLoop() {
    // With remove set the target rectangle stays empty, so this only erases what was drawn last.
    DrawFocusRect(true);
    if (::GetCapture() == m_bar->m_handle) ::ReleaseCapture();
    if (m_desktopDC) {
        ::ReleaseDC(::GetDesktopWindow(), m_desktopDC);
        m_desktopDC = nullptr;
    }
}

// Picks the rectangle to show. While dragging over a dock side, it is the docked rectangle of that
// side's orientation. Otherwise it is the floating frame, whose orientation follows the bar style
// and is flipped while Shift is held. Resizing shows m_actualFrameRect.
void CDockContext::DrawFocusRect(bool remove) {
    if (m_desktopDC == nullptr) return;
    CRect rect;
    if (!remove) {
        if (m_dragging) {
            // Example: a horizontal bar with Shift held and no dock side under it gives horz
            // false, so m_frameRectVert is shown.
            bool horz = m_dragOverSide ? (m_dragOverSide & BAR_HORIZONTAL) != 0
                                          : ((m_barStyle & BAR_HORIZONTAL) != 0) != m_otherOrientation;
            rect = m_dragOverSide ? (horz ? m_dragRectHorz : m_dragRectVert)
                                     : (horz ? m_frameRectHorz : m_frameRectVert);
        } else {
            rect = m_actualFrameRect;
        }
    }
    // Skipping an unchanged rectangle matters: drawing the same one twice would invert it back and
    // erase it.
    if (rect == m_lastRect) return;
    // Focus rectangles draw by inverting: the old one is taken off by drawing it again.
    if (!m_lastRect.IsRectEmpty()) ::DrawFocusRect(m_desktopDC, &m_lastRect);
    if (!rect.IsRectEmpty()) ::DrawFocusRect(m_desktopDC, &rect);
    m_lastRect = rect;
}

// Returns the id of the first dock bar, in kDockSides order and limited to the sides in dockStyle,
// whose window rectangle, stretched kDockReach pixels toward the frame's inside, overlaps rect. It
// returns 0 when nothing overlaps or there is no dock site. The dock bars are found as children of
// the site by their id.
UINT CDockContext::CanDock(const CRect& rect, DWORD dockStyle) const {
    if (m_dockSite == nullptr || dockStyle == 0) return 0;
    for (const DockSide& side : kDockSides) {
        if (!(dockStyle & side.align)) continue;
        CWnd* dockBar = m_dockSite->GetDlgItem(static_cast<int>(side.id));
        if (dockBar == nullptr) continue;
        CRect area;
        dockBar->GetWindowRect(&area);
        switch (side.align) {
        // Example: an empty top dock bar at y 40..40 becomes 40..56, so a dragged rectangle whose
        // top is at 50 is caught.
        case BAR_ALIGN_TOP: area.bottom += kDockReach; break;
        case BAR_ALIGN_BOTTOM: area.top -= kDockReach; break;
        case BAR_ALIGN_LEFT: area.right += kDockReach; break;
        // Every alignment not handled above is treated as the right side.
        default: area.left -= kDockReach; break;
        }
        CRect overlap;
        if (overlap.IntersectRect(&area, &rect)) return side.id;
    }
    return 0;
}

// Takes the docked sizes from CalcDynamicLayout with length -1, places them at the bar's current
// top-left, and wraps the floating sizes in frames with FrameAround.
void CDockContext::StartDrag(CPoint point) {
    m_dragging = true;
    InitLoop();
    CRect rect;
    m_bar->GetWindowRect(&rect);
    m_dragPoint = point;
    bool dynamic = (m_barStyle & BAR_SIZE_VARIABLE) != 0;
    CSize horz = m_bar->CalcDynamicLayout(-1, LM_HORZ | LM_DOCKED_HORZ);
    CSize vert = m_bar->CalcDynamicLayout(-1, LM_DOCKED_VERT);
    m_dragRectHorz = CRect(rect.TopLeft(), horz);
    m_dragRectVert = CRect(rect.TopLeft(), vert);
    // Variable-size bars float at their most recently used width, with one size for both
    // orientations. Other bars take separate horizontal and vertical layouts.
    CSize floatHorz = dynamic ? m_bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH)
                              : m_bar->CalcDynamicLayout(-1, LM_HORZ);
    CSize floatVert = dynamic ? floatHorz : m_bar->CalcDynamicLayout(-1, 0);
    m_frameRectHorz = FrameAround(CRect(rect.TopLeft(), floatHorz), m_barStyle);
    m_frameRectVert = FrameAround(CRect(rect.TopLeft(), floatVert), m_barStyle);
    // The layouts above changed the bar's wrapping: put back the current one.
    if (m_bar->IsFloating()) m_bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
    else m_bar->CalcDynamicLayout(-1, (m_barStyle & BAR_HORIZONTAL) ? (LM_HORZ | LM_DOCKED_HORZ) : LM_DOCKED_VERT);
    // Track returns only after the drag has been committed or cancelled.
    Track();
}

// Shifts all four rectangles by the mouse delta so they keep their offset from the cursor. It then
// tests horizontal sides with the horizontal docked rectangle before vertical sides. While Ctrl
// holds m_forceFloat, docking is not tested at all.
void CDockContext::Move(CPoint point) {
    CPoint delta(point.x - m_dragPoint.x, point.y - m_dragPoint.y);
    m_dragRectHorz.OffsetRect(delta);
    m_dragRectVert.OffsetRect(delta);
    m_frameRectHorz.OffsetRect(delta);
    m_frameRectVert.OffsetRect(delta);
    m_dragPoint = point;
    m_dragOverSide = 0;
    if (!m_forceFloat) {
        // Horizontal sides are tested first, so when the rectangles could fit both the top and the
        // left dock bar, the top one wins.
        UINT id = CanDock(m_dragRectHorz, m_dockSides & BAR_HORIZONTAL);
        if (id == 0) id = CanDock(m_dragRectVert, m_dockSides & BAR_VERTICAL);
        for (const DockSide& side : kDockSides) {
            if (side.id == id) m_dragOverSide = side.align;
        }
    }
    DrawFocusRect();
}

// Ctrl forces floating and Shift flips the floating orientation. Calling Move at the same point
// gives a zero delta, so nothing moves but the dock side and the drawing are worked out again.
void CDockContext::OnKey(int ch, bool down) {
    if (ch == VK_CONTROL) m_forceFloat = down;
    else if (ch == VK_SHIFT) m_otherOrientation = down;
    else return;
    Move(m_dragPoint);
}

// CancelLoop erases the rectangle and releases capture before the bar is docked or floated.
void CDockContext::EndDrag() {
    CancelLoop();
    if (m_dockSite == nullptr) return;
    if (m_dragOverSide) {
        UINT id = 0;
        for (const DockSide& side : kDockSides) {
            if (side.align == m_dragOverSide) id = side.id;
        }
        const CRect& rect = (m_dragOverSide & BAR_HORIZONTAL) ? m_dragRectHorz : m_dragRectVert;
        // The dock bar id and rectangle are remembered so that ToggleDocking can dock the bar back
        // to the same place.
        m_lastDockBarId = id;
        m_lastDockRect = rect;
        m_dockSite->DockControlBar(m_bar, id, &rect);
    } else {
        bool horz = ((m_barStyle & BAR_HORIZONTAL) != 0) != m_otherOrientation;
        // A bar that allows no alignment always floats horizontally, whatever Shift did.
        if ((m_barStyle & BAR_ALIGN_ANY) == 0) horz = true;
        const CRect& rect = horz ? m_frameRectHorz : m_frameRectVert;
        m_lastFloatPoint = rect.TopLeft();
        m_dockSite->FloatControlBar(m_bar, rect.TopLeft(), horz ? BAR_ALIGN_TOP : BAR_ALIGN_LEFT);
    }
}

// m_requestedRect follows the mouse exactly, while m_actualRect holds what the bar's layout
// accepts. The first Stretch at the same point has a zero delta and works out the starting actual
// rectangle.
void CDockContext::StartResize(int hitTest, CPoint point) {
    m_dragging = false;
    m_sizingEdge = hitTest;
    InitLoop();
    CRect rect;
    m_bar->GetWindowRect(&rect);
    m_requestedRect = m_actualRect = rect;
    m_frameBorders = FloatingFrameBorders(m_barStyle);
    m_actualFrameRect = FrameAround(rect, m_barStyle);
    m_stretchPoint = point;
    Stretch(point);
    Track();
}

// Moves the grabbed edge of the requested rectangle by the mouse delta. It then asks the bar's
// layout for that width, or for that height with LM_LENGTHY, with negative lengths clamped to 0.
// The edge opposite the grabbed one stays fixed.
void CDockContext::Stretch(CPoint point) {
    CPoint delta(point.x - m_stretchPoint.x, point.y - m_stretchPoint.y);
    CRect& req = m_requestedRect;
    bool width = false;
    bool height = false;
    // The sides alone: sizing from a corner is left to a context that knows its bar.
    switch (m_sizingEdge) {
    // Example: dragging the right edge of a 200-wide bar 30 px asks for 230; if the layout answers
    // 224, actual.right becomes left + 224.
    case HTLEFT: req.left += delta.x; width = true; break;
    case HTRIGHT: req.right += delta.x; width = true; break;
    case HTTOP: req.top += delta.y; height = true; break;
    case HTBOTTOM: req.bottom += delta.y; height = true; break;
    default: break;
    }
    m_stretchPoint = point;
    // A corner or any other hit changes no edge, but the current frame is still drawn.
    if (!width && !height) {
        DrawFocusRect();
        return;
    }
    CSize size = width ? m_bar->CalcDynamicLayout(std::max(0, static_cast<int>(req.Width())), LM_HORZ)
                       : m_bar->CalcDynamicLayout(std::max(0, static_cast<int>(req.Height())), LM_HORZ | LM_LENGTHY);
    CRect actual = m_actualRect;
    // Only the grabbed left or top edge moves; in every other case the right or bottom edge
    // follows the size from the left or top.
    if (m_sizingEdge == HTLEFT) actual.left = actual.right - size.cx;
    else actual.right = actual.left + size.cx;
    if (m_sizingEdge == HTTOP) actual.top = actual.bottom - size.cy;
    else actual.bottom = actual.top + size.cy;
    m_actualRect = actual;
    m_actualFrameRect = FrameAround(actual, m_barStyle);
    DrawFocusRect();
}

// Sends the final length to the layout again with LM_REMEMBER, measured by height for top and
// bottom edges and by width otherwise.
void CDockContext::EndResize() {
    CancelLoop();
    const CRect& actual = m_actualRect;
    bool byHeight = m_sizingEdge == HTTOP || m_sizingEdge == HTBOTTOM;
    m_bar->CalcDynamicLayout(byHeight ? actual.Height() : actual.Width(),
                              LM_HORZ | LM_REMEMBER | (byHeight ? LM_LENGTHY : 0));
    CFrameWnd* frame = m_bar->GetParentFrame();
    // Sizing from the left or top moves the frame's origin, so a floating frame is moved to the
    // new top-left. RecalcLayout then fits the frame to the bar.
    if (frame && m_bar->IsFloating()) {
        frame->SetWindowPos(nullptr, m_actualFrameRect.left, m_actualFrameRect.top, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        frame->RecalcLayout();
    }
}

// A floating bar docks back into the last dock bar and rectangle. With no id remembered, the
// rectangle is passed as null. A bar with no dock sides stays floating.
void CDockContext::ToggleDocking() {
    if (m_dockSite == nullptr) m_dockSite = m_bar->m_dockSite;
    if (m_dockSite == nullptr) return;
    if (m_bar->IsFloating()) {
        if (m_bar->m_dockSides == 0) return;
        UINT id = m_lastDockBarId;
        m_dockSite->DockControlBar(m_bar, id, m_lastDockBarId ? &m_lastDockRect : nullptr);
    } else {
        CRect rect;
        m_bar->GetWindowRect(&rect);
        // A docked bar floats at the last float point when its x is not negative, otherwise where
        // it is now. Its current dock bar id and rectangle are saved so it can return there.
        CPoint where = m_lastFloatPoint.x >= 0 ? m_lastFloatPoint : rect.TopLeft();
        if (m_bar->m_dockBar) m_lastDockBarId = static_cast<UINT>(m_bar->m_dockBar->GetDlgCtrlID());
        m_lastDockRect = rect;
        m_dockSite->FloatControlBar(m_bar, where, BAR_ALIGN_TOP);
    }
}

// Refuses to start while any window holds the capture. It returns true only when a left button
// release commits the drag or resize.
bool CDockContext::Track() {
    if (::GetCapture() != nullptr) return false;
    ::SetCapture(m_bar->m_handle);
    while (::GetCapture() == m_bar->m_handle) {
        MSG msg;
        // On WM_QUIT the quit is posted again so that an outer message loop also ends.
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_LBUTTONUP:
            if (m_dragging) EndDrag();
            else EndResize();
            return true;
        case WM_MOUSEMOVE: {
            // The mouse position is in the client coordinates of the window that received the
            // message; it is converted to screen coordinates, the ones all the rectangles use.
            CPoint point(msg.lParam);
            ::ClientToScreen(msg.hwnd, &point);
            if (m_dragging) Move(point);
            else Stretch(point);
            break;
        }
        // Key messages are used by the loop itself and never dispatched.
        case WM_KEYUP:
            if (m_dragging) OnKey(static_cast<int>(msg.wParam), false);
            break;
        case WM_KEYDOWN:
            if (m_dragging) OnKey(static_cast<int>(msg.wParam), true);
            // Escape cancels both dragging and resizing.
            if (msg.wParam == VK_ESCAPE) {
                CancelLoop();
                return false;
            }
            break;
        case WM_RBUTTONDOWN:
            CancelLoop();
            return false;
        // Every other message is dispatched, so painting and timers go on. Messages are not
        // translated, so no character messages arise.
        default:
            ::DispatchMessageA(&msg);
            break;
        }
    }
    // Losing the capture to another window ends the loop the same way as a cancel.
    CancelLoop();
    return false;
}
