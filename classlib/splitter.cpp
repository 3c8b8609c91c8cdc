/*
 * Lays out a splitter window that holds one row of one or two view panes, with the scroll bars the
 * panes share as its own child controls. Panes are found by child-window id, encoded as row * 16 +
 * column above AFX_IDW_PANE_FIRST, and scroll bars use fixed ids per column or row. m_columns and
 * the row and column info vectors are the shared layout state, and each change to them is followed
 * by RecalcLayout, which places panes and bars and invalidates the window. A drag starts with
 * StartTracking on button down, moves an inverted tracker on mouse move, and ends with
 * StopTracking on button up or cancel mode, which splits, resizes or removes a column. Scroll and
 * wheel messages are passed on to the panes.
 */
#include "classlib/splitter.h"

#include "classlib/gdi.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_CANCELMODE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// An index outside the vector reports zero for both sizes.
void ReadInfo(const std::vector<CSplitterWnd::CRowColInfo>& infos, int index, int& cur, int& min) {
    if (index < 0 || static_cast<size_t>(index) >= infos.size()) {
        cur = min = 0;
        return;
    }
    cur = infos[static_cast<size_t>(index)].currentSize;
    min = infos[static_cast<size_t>(index)].minSize;
}

}  // namespace

CSplitterWnd::CSplitterWnd() = default;

// Each wrapper is detached before it is deleted. OnDestroy empties the vector, so wrappers remain
// here only if the window was never destroyed.
CSplitterWnd::~CSplitterWnd() {
    for (CScrollBar* bar : m_scrollBars) {
        bar->Detach();
        delete bar;
    }
}

bool CSplitterWnd::Create(CWnd* parent, int maxRows, int maxCols, SIZE sizeMin, CCreateContext* context,
                          DWORD style, UINT id) {
    // One row of one or two columns is what the splitter lays out and tracks.
    if (context == nullptr || context->m_newViewClass == nullptr || maxRows != 1 || maxCols < 1 || maxCols > 2) {
        return false;
    }
    m_paneViewClass = context->m_newViewClass;
    m_maxRows = maxRows;
    m_maxColumns = maxCols;
    // Each row starts from sizeMin's height and each column from its width, together with the
    // values -1 and 0.
    m_rowInfo.assign(static_cast<size_t>(maxRows), CRowColInfo{static_cast<int>(sizeMin.cy), -1, 0});
    m_columnInfo.assign(static_cast<size_t>(maxCols), CRowColInfo{static_cast<int>(sizeMin.cx), -1, 0});
    m_hasHorzScroll = (style & WS_HSCROLL) != 0;
    m_hasVertScroll = (style & WS_VSCROLL) != 0;
    m_dynamic = (style & SPLITTER_DYNAMIC) != 0;
    // The splitter keeps the scroll bars for its panes: it has none of its own.
    DWORD windowStyle = style & ~(WS_HSCROLL | WS_VSCROLL);
    if (!CWnd::CreateEx(0, ChildWindowClass(), nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id)) {
        return false;
    }
    // The counts of panes in use are set before the first view is made and laid out, because
    // IsChildPane and RecalcLayout check against them.
    m_rows = m_columns = 1;
    if (m_hasHorzScroll && !CreateScrollBarCtrl(SBS_HORZ, IDW_SPLIT_HSCROLL_FIRST)) return false;
    if (m_hasVertScroll && !CreateScrollBarCtrl(SBS_VERT, IDW_SPLIT_VSCROLL_FIRST)) return false;
    // The disabled size box fills the corner where both scroll bars meet.
    if (m_hasHorzScroll && m_hasVertScroll && !CreateScrollBarCtrl(SBS_SIZEBOX | WS_DISABLED, IDW_SPLIT_SIZE_BOX)) {
        return false;
    }
    // Either call does nothing when its scroll bar was not created.
    AttachScrollBar(IDW_SPLIT_HSCROLL_FIRST);
    AttachScrollBar(IDW_SPLIT_VSCROLL_FIRST);
    if (!CreateView(0, 0, m_paneViewClass, sizeMin, context)) return false;
    RecalcLayout();
    return true;
}

bool CSplitterWnd::CreateScrollBarCtrl(DWORD style, UINT id) {
    // Bars start at 1x1 at the origin; RecalcLayout gives them their real place.
    HWND bar = ::CreateWindowExA(0, "SCROLLBAR", nullptr, style | WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, m_handle,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ModuleInstance(), nullptr);
    return bar != nullptr;
}

void CSplitterWnd::AttachScrollBar(UINT id) {
    HWND hwnd = ::GetDlgItem(m_handle, static_cast<int>(id));
    // A window that already has a permanent wrapper is not wrapped again, so m_scrollBars holds at
    // most one object per bar.
    if (hwnd == nullptr || FromHandlePermanent(hwnd)) return;
    auto* bar = new CScrollBar;
    bar->Attach(hwnd);
    m_scrollBars.push_back(bar);
}

void CSplitterWnd::DestroyScrollBar(UINT id) {
    HWND hwnd = ::GetDlgItem(m_handle, static_cast<int>(id));
    if (hwnd == nullptr) return;
    auto found = std::find_if(m_scrollBars.begin(), m_scrollBars.end(),
                              [hwnd](CScrollBar* bar) { return bar->m_handle == hwnd; });
    if (found != m_scrollBars.end()) {
        (*found)->Detach();
        delete *found;
        m_scrollBars.erase(found);
    }
    ::DestroyWindow(hwnd);
}

CScrollBar* CSplitterWnd::GetPaneScrollBar(const CWnd* pane, int bar) const {
    int row = 0, col = 0;
    if (!IsChildPane(const_cast<CWnd*>(pane), &row, &col)) return nullptr;
    // The horizontal bar belongs to the pane's column and the vertical bar to its row; for
    // example, the pane in column 1 uses IDW_SPLIT_HSCROLL_FIRST + 1. The result is null when the
    // bar has no wrapper.
    UINT id = bar == SB_HORZ ? IDW_SPLIT_HSCROLL_FIRST + col : IDW_SPLIT_VSCROLL_FIRST + row;
    return dynamic_cast<CScrollBar*>(FromHandlePermanent(::GetDlgItem(m_handle, static_cast<int>(id))));
}

bool CSplitterWnd::CreateView(int row, int col, CRuntimeClass* viewClass, SIZE initSize, CCreateContext* context) {
    // A slot that already holds a pane is refused.
    if (viewClass == nullptr || GetPane(row, col)) return false;
    CObject* object = viewClass->CreateObject();
    auto* wnd = dynamic_cast<CWnd*>(object);
    // A class without a creation function gives null here, and an object that is not a window is
    // deleted.
    if (wnd == nullptr) {
        delete object;
        return false;
    }
    // The pane starts at the origin with initSize; RecalcLayout moves it into place.
    CRect rect(CPoint(0, 0), initSize);
    // A view that fails after its window existed is deleted by its own PostNcDestroy.
    return wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, this, static_cast<UINT>(IdFromRowCol(row, col)),
                       context);
}

void CSplitterWnd::DeleteView(int row, int col) {
    CWnd* pane = GetPane(row, col);
    if (pane == nullptr) return;
    int activeRow = -1, activeCol = -1;
    // Whether the pane is active has to be read before the pane is destroyed.
    bool active = GetActivePane(&activeRow, &activeCol) == pane;
    pane->DestroyWindow();
    if (active) {
        CFrameWnd* frame = GetParentFrame();
        CWnd* other = nullptr;
        // The frame's active view moves to another pane of the same row, if it is a view.
        for (int c = 0; c < m_columns && !other; ++c) {
            if (c != col) other = GetPane(row, c);
        }
        if (frame && other && other->IsKindOf(RUNTIME_CLASS(CView))) frame->SetActiveView(static_cast<CView*>(other));
    }
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
    if (!m_handle) return nullptr;
    // Only windows with a permanent wrapper are returned, and a splitter without a window has no
    // panes.
    return FromHandlePermanent(::GetDlgItem(m_handle, IdFromRowCol(row, col)));
}

bool CSplitterWnd::IsChildPane(CWnd* wnd, int* row, int* col) const {
    if (wnd == nullptr || !wnd->m_handle || ::GetParent(wnd->m_handle) != m_handle) return false;
    int id = wnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    // For example, offset 1 decodes to row 0, column 1. Ids beyond the rows and columns in use are
    // rejected.
    if (id < 0 || id / 16 >= m_rows || id % 16 >= m_columns) return false;
    if (row) *row = id / 16;
    if (col) *col = id % 16;
    return true;
}

void CSplitterWnd::GetColumnInfo(int col, int& cur, int& min) const {
    ReadInfo(m_columnInfo, col, cur, min);
}

bool CSplitterWnd::SplitColumn(int cxBefore) {
    // Only a single column can be split, and only into two.
    if (m_columns >= m_maxColumns || m_columns != 1) return false;
    CWnd* first = GetPane(0, 0);
    CCreateContext context;
    context.m_newViewClass = m_paneViewClass;
    context.m_currentFrame = GetParentFrame();
    if (first && first->IsKindOf(RUNTIME_CLASS(CView))) {
        context.m_lastView = static_cast<CView*>(first);
        context.m_currentDocument = context.m_lastView->GetDocument();
    }
    // The drop position becomes the first column's ideal width, which RecalcLayout turns into its
    // current width.
    m_columnInfo[0].idealSize = cxBefore;
    // m_columns is raised before the bar and view are made, so the new pane's id counts as a child
    // pane; it is set back to 1 on each failure.
    m_columns = 2;
    UINT scrollId = IDW_SPLIT_HSCROLL_FIRST + 1;
    if (m_hasHorzScroll) {
        if (!CreateScrollBarCtrl(SBS_HORZ, scrollId)) {
            m_columns = 1;
            return false;
        }
        AttachScrollBar(scrollId);
    }
    CRect inside = InsideRect();
    // The new pane gets what remains after the first column and the bar; with an inside right of
    // 400, cxBefore of 150 and a 6-pixel bar, that is 244.
    CSize size(std::max(0, static_cast<int>(inside.right) - cxBefore - m_splitBarWidth), inside.Height());
    if (!CreateView(0, 1, m_paneViewClass, size, &context)) {
        m_columns = 1;
        // The second column's scroll bar is removed again when the view cannot be made.
        DestroyScrollBar(scrollId);
        RecalcLayout();
        return false;
    }
    // The new pane starts where the vertical scroll bar shared with the first one is.
    if (CWnd* pane = GetPane(0, 1)) pane->SendMessage(InitialUpdateMessage);
    RecalcLayout();
    return true;
}

void CSplitterWnd::DeleteColumn(int colDelete) {
    if (m_columns < 2 || colDelete < 0 || colDelete >= m_columns) return;
    DeleteView(0, colDelete);
    // The remaining pane becomes the first column; the first column's scroll bar stays.
    if (colDelete == 0) {
        // The surviving second pane takes the first pane's id and width.
        if (CWnd* pane = GetPane(0, 1)) pane->SetDlgCtrlID(IdFromRowCol(0, 0));
        m_columnInfo[0].currentSize = m_columnInfo[1].currentSize;
    }
    DestroyScrollBar(IDW_SPLIT_HSCROLL_FIRST + 1);
    m_columns = 1;
    RecalcLayout();
}

CRect CSplitterWnd::InsideRect() const {
    CRect rect;
    GetClientRect(&rect);
    // Room for the shared scroll bars is taken from the right and bottom edges, and the rectangle
    // is never allowed to go negative.
    if (m_hasVertScroll) rect.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    if (m_hasHorzScroll) rect.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
    if (rect.right < rect.left) rect.right = rect.left;
    if (rect.bottom < rect.top) rect.bottom = rect.top;
    return rect;
}

int CSplitterWnd::ColumnLeft(int col) const {
    // Only two columns are laid out: column 1 starts after column 0 and the bar.
    return col == 0 ? 0 : m_columnInfo[0].currentSize + m_splitBarWidth;
}

void CSplitterWnd::RecalcLayout() {
    if (!m_handle) return;
    CRect client;
    GetClientRect(&client);
    CRect inside = InsideRect();
    int cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
    int cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);

    // Column widths: the first keeps its ideal size within what leaves the second
    // its minimum.
    if (m_columns == 1) {
        m_columnInfo[0].currentSize = inside.Width();
    } else {
        // Without an ideal width, the columns split evenly. With an inside width of 400, an ideal
        // of 500 and a 6-pixel bar, the first column clamps to 394 and the second gets 0.
        int ideal = m_columnInfo[0].idealSize >= 0 ? m_columnInfo[0].idealSize : inside.Width() / 2;
        int width = std::clamp(ideal, 0, std::max(0, static_cast<int>(inside.Width()) - m_splitBarWidth));
        m_columnInfo[0].currentSize = width;
        m_columnInfo[1].currentSize = std::max(0, static_cast<int>(inside.Width()) - width - m_splitBarWidth);
    }
    m_rowInfo[0].currentSize = inside.Height();

    // The count is only an estimate of how many windows will move.
    HDWP defer = ::BeginDeferWindowPos(8);
    auto place = [&](HWND hwnd, const CRect& r) {
        if (hwnd && defer) {
            // If a deferral fails, the handle becomes null and the remaining placements and
            // EndDeferWindowPos are skipped.
            defer = ::DeferWindowPos(defer, hwnd, nullptr, r.left, r.top, std::max(0, static_cast<int>(r.Width())),
                                     std::max(0, static_cast<int>(r.Height())), SWP_NOZORDER | SWP_NOACTIVATE);
        }
    };
    for (int col = 0; col < m_columns; ++col) {
        int left = ColumnLeft(col);
        CRect pane(left, inside.top, left + m_columnInfo[static_cast<size_t>(col)].currentSize, inside.bottom);
        if (CWnd* wnd = GetPane(0, col)) place(wnd->m_handle, pane);
        if (m_hasHorzScroll) {
            CRect bar(pane.left, inside.bottom, pane.right, inside.bottom + cyHScroll);
            // The split box sits at the left end of the first column's scroll bar
            // while another column can be made.
            if (col == 0 && m_dynamic && m_columns < m_maxColumns) bar.left += m_splitBoxWidth;
            place(::GetDlgItem(m_handle, static_cast<int>(IDW_SPLIT_HSCROLL_FIRST + col)), bar);
        }
    }
    if (m_hasVertScroll) {
        place(::GetDlgItem(m_handle, static_cast<int>(IDW_SPLIT_VSCROLL_FIRST)),
              CRect(inside.right, inside.top, inside.right + cxVScroll, inside.bottom));
    }
    if (m_hasHorzScroll && m_hasVertScroll) {
        place(::GetDlgItem(m_handle, IDW_SPLIT_SIZE_BOX),
              CRect(inside.right, inside.bottom, client.right, client.bottom));
    }
    if (defer) ::EndDeferWindowPos(defer);
    // Invalidating makes the split box and bar repaint at their new positions.
    Invalidate();
}

void CSplitterWnd::GetHitRect(int ht, CRect& rect) {
    CRect inside = InsideRect();
    if (ht == hitSplitBox) {
        // The split box is the left end of the horizontal scroll-bar strip, m_splitBoxWidth wide,
        // matching the gap RecalcLayout leaves before the first bar.
        rect.SetRect(0, inside.bottom, m_splitBoxWidth, inside.bottom + ::GetSystemMetrics(SM_CYHSCROLL));
    } else if (ht == hitColumnBarFirst) {
        // The bar lies just to the right of the first column.
        int left = m_columnInfo[0].currentSize;
        rect.SetRect(left, inside.top, left + m_splitBarWidth, inside.bottom);
    } else {
        rect.SetRectEmpty();
    }
}

int CSplitterWnd::HitTest(CPoint point) const {
    // GetHitRect is non-const and may be overridden, so this const test calls it through a cast.
    auto* self = const_cast<CSplitterWnd*>(this);
    CRect rect;
    // The split box can be hit only under the same conditions in which it is laid out and painted.
    if (m_dynamic && m_hasHorzScroll && m_columns < m_maxColumns) {
        self->GetHitRect(hitSplitBox, rect);
        if (rect.PtInRect(point)) return hitSplitBox;
    }
    if (m_columns > 1) {
        self->GetHitRect(hitColumnBarFirst, rect);
        if (rect.PtInRect(point)) return hitColumnBarFirst;
    }
    return hitNothing;
}

void CSplitterWnd::OnDrawSplitter(CDC* dc, SplitterPart type, const CRect& rect) {
    if (dc == nullptr) {
        // Without a device context, the part is only invalidated for a later paint.
        InvalidateRect(&rect);
        return;
    }
    HDC hdc = dc->GetSafeHdc();
    ::FillRect(hdc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    if (type == partSplitBox || type == partSplitBar) {
        // A raised edge.
        CRect edge = rect;
        ::DrawEdge(hdc, &edge, EDGE_RAISED, BF_RECT);
    }
}

void CSplitterWnd::OnPaint() {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_handle, &ps);
    CDC* dc = CDC::FromHandle(hdc);
    CRect rect;
    if (m_dynamic && m_hasHorzScroll && m_columns < m_maxColumns) {
        GetHitRect(hitSplitBox, rect);
        OnDrawSplitter(dc, partSplitBox, rect);
    }
    if (m_columns > 1) {
        GetHitRect(hitColumnBarFirst, rect);
        OnDrawSplitter(dc, partSplitBar, rect);
    }
    ::EndPaint(m_handle, &ps);
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (type != SIZE_MINIMIZED) RecalcLayout();
}

BOOL CSplitterWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (wnd == this && hitTest == HTCLIENT) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        int ht = HitTest(point);
        // Any value from hitColumnBarFirst up to 14 above it counts as a bar, though HitTest here
        // returns only the first one.
        if (ht == hitSplitBox || (ht >= hitColumnBarFirst && ht < hitColumnBarFirst + 15)) {
            ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEWE));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CSplitterWnd::DrawTracker() {
    if (m_trackerRect.IsRectEmpty()) return;
    HDC hdc = ::GetDCEx(m_handle, nullptr, DCX_CACHE | DCX_PARENTCLIP);
    // GetDC is the fallback when GetDCEx gives no context.
    if (hdc == nullptr) hdc = ::GetDC(m_handle);
    ::PatBlt(hdc, m_trackerRect.left, m_trackerRect.top, m_trackerRect.Width(), m_trackerRect.Height(), DSTINVERT);
    ::ReleaseDC(m_handle, hdc);
    // Inverting the same rectangle twice restores it, so erasing the tracker is just another call,
    // and m_trackerShown flips each time.
    m_trackerShown = !m_trackerShown;
}

void CSplitterWnd::StartTracking(int ht) {
    if (ht != hitSplitBox && ht != hitColumnBarFirst) return;
    CRect inside = InsideRect();
    // Limits first: an overriding GetHitRect may narrow them.
    m_trackLimit = inside;
    // The bar may travel from the left edge to the point where it still fits inside the pane area.
    m_trackLimit.right = std::max<LONG>(m_trackLimit.left, inside.right - m_splitBarWidth);
    GetHitRect(ht, m_trackerRect);
    // Tracking draws a bar the full height of the panes.
    m_trackerRect.top = inside.top;
    m_trackerRect.bottom = inside.bottom;
    m_trackerRect.right = m_trackerRect.left + m_splitBarWidth;
    m_trackedHit = ht;
    m_tracking = true;
    // Capture keeps mouse moves and the button-up coming here even when the pointer leaves the
    // splitter.
    SetCapture();
    SetFocus();
    DrawTracker();
}

void CSplitterWnd::StopTracking(bool accept) {
    if (!m_tracking) return;
    // The inverted tracker is erased before any layout change redraws the area.
    if (m_trackerShown) DrawTracker();
    m_tracking = false;
    if (::GetCapture() == m_handle) ::ReleaseCapture();
    // Cancelled tracking changes nothing.
    if (!accept) return;
    CRect inside = InsideRect();
    int x = m_trackerRect.left;
    if (m_trackedHit == hitSplitBox) {
        // Far enough in from both ends for two panes of their minimum widths.
        if (x >= m_columnInfo[0].minSize && inside.right - x - m_splitBarWidth >= m_columnInfo[1].minSize) SplitColumn(x);
    } else if (m_trackedHit == hitColumnBarFirst) {
        // A bar dragged past the first column's minimum removes that column, and past the second's
        // minimum removes the second; otherwise its position becomes the first column's ideal
        // width.
        if (x < m_columnInfo[0].minSize) {
            DeleteColumn(0);
        } else if (inside.right - x - m_splitBarWidth < m_columnInfo[1].minSize) {
            DeleteColumn(1);
        } else {
            m_columnInfo[0].idealSize = x;
            RecalcLayout();
        }
    }
}

void CSplitterWnd::OnLButtonDown(UINT flags, CPoint point) {
    if (m_tracking) return;
    int ht = HitTest(point);
    if (ht == hitSplitBox || ht == hitColumnBarFirst) {
        StartTracking(ht);
        // A bar moves with the point where it was taken; from the split box a new
        // bar starts at the pointer.
        m_trackOffset = CPoint(ht == hitSplitBox ? 0 : point.x - m_trackerRect.left, 0);
        return;
    }
    CWnd::OnLButtonDown(flags, point);
}

void CSplitterWnd::OnMouseMove(UINT flags, CPoint point) {
    if (!m_tracking) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    // The tracker follows the pointer minus the grab offset, held within m_trackLimit; an
    // unchanged position skips redrawing.
    int x = std::clamp<int>(point.x - m_trackOffset.x, m_trackLimit.left, m_trackLimit.right);
    if (x == m_trackerRect.left) return;
    if (m_trackerShown) DrawTracker();
    m_trackerRect.OffsetRect(x - m_trackerRect.left, 0);
    DrawTracker();
}

void CSplitterWnd::OnLButtonUp(UINT flags, CPoint point) {
    if (m_tracking) {
        StopTracking(true);
        return;
    }
    CWnd::OnLButtonUp(flags, point);
}

void CSplitterWnd::OnCancelMode() {
    // Lost capture or a system cancel ends tracking without applying it.
    StopTracking(false);
    CWnd::OnCancelMode();
}

void CSplitterWnd::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // A column's scroll bar scrolls the panes of that column.
    HWND from = bar ? bar->m_handle : nullptr;
    // The column comes from the bar's id offset; a message that names no bar goes to column 0.
    int col = from ? ::GetDlgCtrlID(from) - static_cast<int>(IDW_SPLIT_HSCROLL_FIRST) : 0;
    for (int row = 0; row < m_rows; ++row) {
        if (CWnd* pane = GetPane(row, col)) {
            pane->SendMessage(WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(from));
        }
    }
}

void CSplitterWnd::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    // The row's scroll bar scrolls every pane of the row.
    HWND from = bar ? bar->m_handle : nullptr;
    // The row comes from the vertical bar's id offset, with row 0 when no bar is given.
    int row = from ? ::GetDlgCtrlID(from) - static_cast<int>(IDW_SPLIT_VSCROLL_FIRST) : 0;
    for (int col = 0; col < m_columns; ++col) {
        if (CWnd* pane = GetPane(row, col)) {
            pane->SendMessage(WM_VSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(from));
        }
    }
}

BOOL CSplitterWnd::OnMouseWheel(UINT flags, short delta, CPoint point) {
    CWnd* pane = GetActivePane();
    // The wheel goes to the active pane, or else to the first pane; the result is false when
    // neither exists.
    if (pane == nullptr) pane = GetPane(0, 0);
    if (pane == nullptr) return FALSE;
    return pane->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<WORD>(delta)), MAKELPARAM(point.x, point.y))
        != 0;
}

void CSplitterWnd::OnDestroy() {
    // The wrappers are released while their windows still exist, and the vector is emptied so the
    // destructor does not repeat this.
    for (CScrollBar* bar : m_scrollBars) {
        bar->Detach();
        delete bar;
    }
    m_scrollBars.clear();
    CWnd::OnDestroy();
}

CWnd* CSplitterWnd::GetActivePane(int* row, int* col) {
    CWnd* pane = nullptr;
    if (CFrameWnd* frame = GetParentFrame()) pane = frame->GetActiveView();
    // The frame's active view is used only when it is one of these panes; otherwise the focused
    // window is tried.
    if (pane == nullptr || !IsChildPane(pane, nullptr, nullptr)) pane = GetFocus();
    if (!IsChildPane(pane, row, col)) return nullptr;
    return pane;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* wnd) {
    CWnd* pane = wnd ? wnd : GetPane(row, col);
    if (pane == nullptr) return;
    CFrameWnd* frame = GetParentFrame();
    // Views become the frame's active view, and other panes just get the focus.
    if (frame && pane->IsKindOf(RUNTIME_CLASS(CView))) frame->SetActiveView(static_cast<CView*>(pane));
    else pane->SetFocus();
}

bool CSplitterWnd::CanActivateNext(bool) {
    // Stepping is possible only with more than one pane; the direction does not matter.
    return m_rows * m_columns > 1;
}

void CSplitterWnd::ActivateNext(bool previous) {
    int row = 0, col = 0;
    if (GetActivePane(&row, &col) == nullptr) {
        SetActivePane(0, 0);
        return;
    }
    int count = m_rows * m_columns;
    int index = row * m_columns + col;
    // Panes are stepped in row-major order and wrap around; with two panes, forward from index 1
    // gives 0, and backward adds count - 1 so the remainder never goes negative.
    index = (index + (previous ? count - 1 : 1)) % count;
    SetActivePane(index / m_columns, index % m_columns);
}

// The view's side: its scroll bars are the splitter's shared ones, and the
// next-pane commands step through the splitter's panes.

CScrollBar* CView::GetScrollBarCtrl(int bar) const {
    // A view whose parent is not a splitter has no shared scroll bar and gets null.
    auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
    return splitter ? splitter->GetPaneScrollBar(this, bar) : nullptr;
}

bool CView::OnNextPaneCmd(UINT id) {
    auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
    // Returning false leaves the command to other handlers when there is no splitter or only one
    // pane.
    if (splitter == nullptr || !splitter->CanActivateNext(id == CMD_PREVIOUS_PANE)) return false;
    splitter->ActivateNext(id == CMD_PREVIOUS_PANE);
    return true;
}

void CView::OnUpdateNextPaneMenu(CCmdUI* ui) {
    auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
    ui->Enable(splitter != nullptr && splitter->CanActivateNext(ui->m_id == CMD_PREVIOUS_PANE));
}
