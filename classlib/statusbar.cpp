/*
 * Keeps the status bar's panes (id, style, measured width, text) in m_panes and pushes them into
 * the common-controls status window. SetIndicators loads each indicator's text from the string
 * resources and measures it. UpdateAllPanes then turns the widths into right edges for SB_SETPARTS
 * and resends every pane's text. Until the window exists, UpdateAllPanes and SendPaneText do
 * nothing, and OnSize reruns the layout on each resize. The window-text messages are redirected to
 * the first separator pane, or to pane 0 if there is none.
 */
#include "classlib/controlbar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Room around a pane's text.
constexpr int kPanePadding = 8;

// Measures text in the window's own font, or in DEFAULT_GUI_FONT when WM_GETFONT returns none. The
// previous font is selected back before the DC is released.
int TextWidth(HWND wnd, const char* text) {
    HDC dc = ::GetDC(wnd);
    auto font = reinterpret_cast<HFONT>(::SendMessageA(wnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(wnd, dc);
    return size.cx;
}

}  // namespace

CStatusBar::CStatusBar() {
    // CalcFixedLayout adds this to the bar's height.
    m_topBorder = 2;
}

// The bar-style bits go to m_barStyle and the rest go to the window. The CCS flags stop the
// control from placing or sizing itself, so its height comes from CalcFixedLayout. The dock site
// is set only when the parent is a frame.
bool CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    ::InitCommonControls();
    m_barStyle = style & BAR_STYLE_MASK;
    DWORD windowStyle = (style & ~BAR_STYLE_MASK) | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEA, nullptr, windowStyle, CRect(0, 0, 100, 20), parent, id)) {
        return false;
    }
    m_barOwner = parent;
    if (parent && parent->IsFrameWnd()) m_dockSite = static_cast<CFrameWnd*>(parent);
    SetFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)), false);
    return true;
}

// A null ids array makes every pane a separator with width 0, so it takes only the padding. If any
// indicator string fails to load, the method returns false before UpdateAllPanes runs. The first
// pane always gets no borders and stretches.
bool CStatusBar::SetIndicators(const UINT* ids, int count) {
    if (count < 0 || count > 255) return false;
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        Pane pane{ids ? ids[i] : ID_SEPARATOR, PANE_NORMAL, 0, CString()};
        if (pane.id != ID_SEPARATOR) {
            if (!pane.text.LoadString(pane.id)) return false;
            pane.width = TextWidth(m_handle, pane.text);
        }
        m_panes.push_back(pane);
    }
    if (!m_panes.empty()) m_panes[0].style |= PANE_NO_BORDERS | PANE_STRETCH;
    UpdateAllPanes();
    return true;
}

int CStatusBar::CommandToIndex(UINT id) const {
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

UINT CStatusBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

void CStatusBar::GetItemRect(int index, RECT* rect) const {
    if (!SendMessage(SB_GETRECT, index, reinterpret_cast<LPARAM>(rect))) ::SetRectEmpty(rect);
}

CString CStatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}

bool CStatusBar::SetPaneText(int index, const char* text, bool update) {
    if (index < 0 || index >= GetCount()) return false;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    CString value(text ? text : "");
    if (pane.text == value) return true;
    pane.text = value;
    if (update) SendPaneText(index);
    return true;
}

UINT CStatusBar::GetPaneStyle(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
    if (index < 0 || index >= GetCount()) return;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    if (pane.style == style) return;
    // Only a change in PANE_STRETCH moves part edges; any other style change just resends the text
    // with the new draw bits.
    bool relayout = (pane.style ^ style) & PANE_STRETCH;
    pane.style = style;
    if (relayout) UpdateAllPanes();
    else SendPaneText(index);
}

// DefWindowProc hands SB_SETTEXTA straight to the control instead of this class's message map. The
// pane index and the SBT draw bits share wParam.
void CStatusBar::SendPaneText(int index) {
    if (!m_handle) return;
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    // A disabled pane keeps its text but shows none.
    const char* shown = (pane.style & PANE_DISABLED) ? "" : static_cast<const char*>(pane.text);
    UINT drawStyle = pane.style & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW);
    CWnd::DefWindowProc(SB_SETTEXTA, static_cast<WPARAM>(index) | drawStyle, reinterpret_cast<LPARAM>(shown));
}

// Fixed panes take their width plus padding, and each stretch pane takes the client width minus
// all fixed widths. Example: client 400, stretch first pane, fixed widths 30 and 50 give fixed =
// 96 and edges 304, 342 and 400.
void CStatusBar::UpdateAllPanes() {
    if (!m_handle || m_panes.empty()) return;
    CRect client;
    GetClientRect(&client);
    int fixed = 0;
    for (const Pane& pane : m_panes) {
        if (!(pane.style & PANE_STRETCH)) fixed += pane.width + kPanePadding;
    }
    std::vector<int> edges;
    int x = 0;
    for (const Pane& pane : m_panes) {
        int width = (pane.style & PANE_STRETCH) ? std::max(0, static_cast<int>(client.Width()) - fixed)
                                                : pane.width + kPanePadding;
        x += width;
        edges.push_back(x);
    }
    CWnd::DefWindowProc(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (int i = 0; i < GetCount(); ++i) SendPaneText(i);
}

// The borders array keeps its defaults if SB_GETBORDERS fails. Example: tmHeight 13, vertical
// border 2, top border 2 and bottom border 0 add 13 + 4 + 4 + 2 + 0 = 23 to the base size.
CSize CStatusBar::CalcFixedLayout(bool stretch, bool horz) {
    CSize size = CControlBar::CalcFixedLayout(stretch, horz);
    HDC dc = ::GetDC(m_handle);
    HGDIOBJ old = ::SelectObject(dc, GetFont() ? static_cast<HGDIOBJ>(GetFont()) : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_handle, dc);
    int borders[3] = {0, 2, 2};
    SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    size.cy += metrics.tmHeight + 2 * borders[1] + 4 + m_topBorder + m_bottomBorder;
    return size;
}

// Separator panes are skipped. disableIfNoHandler is ignored and false is passed instead.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) {
    CBarCmdUI state;
    state.m_control = this;
    state.m_itemCount = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        UINT id = m_panes[static_cast<size_t>(i)].id;
        if (id == ID_SEPARATOR) continue;
        state.m_index = static_cast<UINT>(i);
        state.m_id = id;
        // Indicators have no commands: no handler leaves them as they are.
        state.DoUpdate(target, false);
    }
    (void)disableIfNoHandler;
}

// With no panes the message goes to the default handler. Otherwise the text is stored and shown at
// once.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
    // The bar's window text is its first pane.
    int index = CommandToIndex(ID_SEPARATOR);
    if (index < 0) index = 0;
    if (GetCount() == 0) return Default();
    return SetPaneText(index, reinterpret_cast<const char*>(lParam)) ? TRUE : FALSE;
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
    int index = CommandToIndex(ID_SEPARATOR);
    if (GetCount() == 0) return Default();
    CString text = GetPaneText(index < 0 ? 0 : index);
    // A zero buffer size writes nothing. Otherwise lstrcpynA truncates to wParam - 1 characters
    // plus a terminator, and the copied length is returned.
    if (wParam == 0) return 0;
    lstrcpynA(reinterpret_cast<char*>(lParam), text, static_cast<int>(wParam));
    return lstrlenA(reinterpret_cast<char*>(lParam));
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) {
    int index = CommandToIndex(ID_SEPARATOR);
    if (GetCount() == 0) return Default();
    return GetPaneText(index < 0 ? 0 : index).GetLength();
}

// Rerunning the layout keeps the stretch pane filling the new width.
void CStatusBar::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    UpdateAllPanes();
}
