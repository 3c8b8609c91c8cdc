/*
 * Holds the bars docked along one edge in m_bars, where rows are runs of bars each ended by a null
 * marker. DockControlBar takes a bar off any dock bar it is on, then picks the row whose band
 * holds the leading edge of the drop rectangle or starts a new row at the end. RemoveControlBar
 * erases a bar and drops the null markers left with no bars before them, so no row is empty.
 * CalcFixedLayout then walks the list, placing bars side by side in a row and rows one beyond
 * another, and returns the total size.
 */
#include "classlib/controlbar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDockBar::CDockBar(bool floating) : m_floating(floating) {
    m_isDockBar = true;
}

bool CDockBar::Create(CWnd* parent, DWORD style, UINT id) {
    m_barStyle = style & BAR_STYLE_MASK;
    DWORD windowStyle = (style & ~BAR_STYLE_MASK) | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!CWnd::CreateEx(0, ChildWindowClass(), nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id)) {
        return false;
    }
    m_barOwner = parent;
    if (parent && parent->IsFrameWnd()) m_dockSite = static_cast<CFrameWnd*>(parent);
    return true;
}

void CDockBar::DockControlBar(CControlBar* bar, const RECT* rect) {
    // The bar is taken out first even from this dock bar, so docking again moves it rather than
    // listing it twice.
    if (bar->m_dockBar && bar->m_dockBar != this) bar->m_dockBar->RemoveControlBar(bar);
    else if (bar->m_dockBar == this) RemoveControlBar(bar);

    // The row whose band holds the rectangle's leading edge takes the bar.
    size_t insertAt = m_bars.size();
    // A floating dock bar has one place for bars, so the rectangle is ignored and the bar goes to
    // the end.
    if (rect && !m_floating) {
        bool horz = (m_barStyle & BAR_HORIZONTAL) != 0;
        CRect target(rect);
        ScreenToClient(&target);
        // For a horizontal bar the top edge picks the row, and for a vertical one the left edge.
        int probe = horz ? target.top : target.left;
        size_t rowStart = 0;
        for (size_t i = 0; i < m_bars.size(); ++i) {
            // Only a row's null marker triggers measuring the bars from rowStart up to it.
            if (m_bars[i] != nullptr) continue;
            // A row without bars keeps low above high, so no probe can match it.
            int low = 32767, high = -32767;
            for (size_t j = rowStart; j < i; ++j) {
                CRect r;
                m_bars[j]->GetWindowRect(&r);
                ScreenToClient(&r);
                low = std::min<int>(low, horz ? r.top : r.left);
                high = std::max<int>(high, horz ? r.bottom : r.right);
            }
            if (probe >= low && probe < high) {
                // Inserting at the marker's index puts the bar last in that row: {A,null,B,null}
                // with the probe in B's band becomes {A,null,B,C,null}.
                insertAt = i;
                break;
            }
            rowStart = i + 1;
        }
    }
    if (insertAt == m_bars.size()) {
        // A new row is the bar followed by its own end marker.
        m_bars.push_back(bar);
        m_bars.push_back(nullptr);
    } else {
        m_bars.insert(m_bars.begin() + static_cast<std::ptrdiff_t>(insertAt), bar);
    }

    // Docked bars must be child windows of the dock bar to be placed in its client area.
    if (::GetParent(bar->m_handle) != m_handle) ::SetParent(bar->m_handle, m_handle);
    if (bar->m_barOwner == nullptr) bar->m_barOwner = m_barOwner;
    bar->m_dockBar = this;
    if (m_dockSite) bar->m_dockSite = m_dockSite;
    DWORD style = bar->m_barStyle & ~(BAR_ALIGN_ANY | BAR_FLOATING);
    // A floating bar keeps its own alignment, or top when it had none; a docked bar takes the dock
    // bar's alignment.
    if (m_floating) style |= BAR_FLOATING | (bar->m_barStyle & BAR_ALIGN_ANY ? bar->m_barStyle & BAR_ALIGN_ANY : BAR_ALIGN_TOP);
    else style |= m_barStyle & BAR_ALIGN_ANY;
    bar->SetBarStyle(style);
}

bool CDockBar::RemoveControlBar(CControlBar* bar) {
    auto found = std::find(m_bars.begin(), m_bars.end(), bar);
    if (found == m_bars.end()) return false;
    m_bars.erase(found);
    // No empty rows: two row ends in a row, or one at the start, go.
    for (size_t i = 0; i < m_bars.size();) {
        // Example: {null,A,null,null} loses the leading marker, then the second of the two
        // adjacent markers, leaving {A,null}.
        if (m_bars[i] == nullptr && (i == 0 || m_bars[i - 1] == nullptr)) {
            m_bars.erase(m_bars.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // The bar's link is cleared only if it still points here, so a bar already docked elsewhere
    // keeps its new dock bar.
    if (bar->m_dockBar == this) bar->m_dockBar = nullptr;
    return true;
}

CControlBar* CDockBar::GetFirstBar() const {
    for (CControlBar* bar : m_bars) {
        if (bar) return bar;
    }
    return nullptr;
}

CSize CDockBar::CalcFixedLayout(bool stretch, bool horz) {
    // Rows of bars from the dock bar's inside edge outwards; each bar at its own
    // docked size, side by side along the row.
    int along = 0;
    int across = 0;
    int rowThickness = 0;
    int longest = 0;
    for (CControlBar* bar : m_bars) {
        if (bar == nullptr) {
            // A row end moves the next row out by the thickest bar of this row.
            across += rowThickness;
            longest = std::max(longest, along);
            along = rowThickness = 0;
            continue;
        }
        // Hidden bars take no room and keep their old place.
        if (!bar->IsVisible()) continue;
        DWORD mode = horz ? (LM_HORZ | LM_DOCKED_HORZ) : LM_DOCKED_VERT;
        CSize size = bar->CalcDynamicLayout(-1, mode);
        // Horizontal rows run along x with rows stacked down y, and vertical ones the other way
        // round.
        CRect place = horz ? CRect(CPoint(along, across), size) : CRect(CPoint(across, along), size);
        CRect now;
        bar->GetWindowRect(&now);
        ScreenToClient(&now);
        // Windows are moved only when their place changed, sparing repaints on every layout pass.
        if (now != place) {
            ::SetWindowPos(bar->m_handle, nullptr, place.left, place.top, place.Width(), place.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
        }
        along += horz ? size.cx : size.cy;
        rowThickness = std::max<int>(rowThickness, horz ? size.cy : size.cx);
    }
    across += rowThickness;
    longest = std::max(longest, along);
    // Stretch asks for the largest length along the edge, leaving the thickness as measured.
    if (stretch) longest = 32767;
    return horz ? CSize(longest, across) : CSize(across, longest);
}

void CDockBar::OnUpdateCmdUI(CFrameWnd*, bool) {
    // The docked bars are windows of their own and update themselves.
}

void CDockBar::OnPaint() {
    PAINTSTRUCT ps;
    // Fills only the part to be repainted with the button-face colour.
    HDC dc = ::BeginPaint(m_handle, &ps);
    ::FillRect(dc, &ps.rcPaint, ::GetSysColorBrush(COLOR_BTNFACE));
    ::EndPaint(m_handle, &ps);
}
