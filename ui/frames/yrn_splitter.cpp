/*
 * Lays a strip of page tabs into the left end of the splitter's first horizontal scroll bar row,
 * so that the scroll bar starts where the strip ends. The strip's width, m_stripWidth, is state
 * shared by every handler. A drag on the sizing box at the strip's right edge changes it through
 * OnMouseMove. The drop snaps it with DroppedStripWidth and stores shown or hidden in the front
 * document. RecalcLayout then moves the scroll bar and the tab control to fit it, while the free
 * functions hold the width arithmetic and a tab choice sends the front document to that page.
 */
#include "ui/frames/yrn_splitter.h"

#include <algorithm>

#include "classlib/gdi.h"
#include "engine/core/sketch.h"
#include "engine/docio/engine_document.h"
#include "ui/doc/fernwick_doc.h"
#include "ui/frames/page_tabs.h"
#include "ui/view/sketch_view.h"

IMPLEMENT_DYNAMIC(CYrnSplitter, CSplitterWnd)

BEGIN_MESSAGE_MAP(CYrnSplitter, CSplitterWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETTINGCHANGE()
    ON_NOTIFY(TCN_SELCHANGE, kPageTabControlId, OnPageTabChange)
END_MESSAGE_MAP()

int32_t DraggedStripWidth(int32_t x, int32_t firstColumnWidth) {
    // Keeps 20 pixels of the first column free, and a pointer within 6 pixels of the left edge
    // hides the strip. For example, x=100 in a 300-pixel column gives min(100, 280)+2 = 102, while
    // x=4 gives kHiddenStripWidth.
    const int32_t least = std::min(x, firstColumnWidth - 20);
    return least < 6 ? kHiddenStripWidth : least + 2;
}

StripDrop DroppedStripWidth(int32_t width, int32_t firstTabRight, int32_t tabCount) {
    // The natural width: the first tab, and with more pages a glimpse of the second.
    const int32_t natural = firstTabRight + (tabCount < 2 ? 9 : 39);
    // Example: a first tab ending at 30 with three tabs gives a natural width of 69. A drop at 30
    // (under 34) hides the strip, a drop at 50 widens it to 69, and one at 120 stays 120.
    if (width < natural / 2) return { kHiddenStripWidth, false };
    return { std::max(width, natural), true };
}

int32_t FittedStripWidth(int32_t lastTabRight, int32_t firstColumnWidth, int32_t margin) {
    // The width is the last tab's right edge plus 8 pixels, but never comes closer than margin to
    // the first column's right edge.
    return std::min(lastTabRight + 8, firstColumnWidth - margin);
}

int32_t LaidOutStripWidth(int32_t width, int32_t tabCount, int32_t scrollBarWidth) {
    // One page or none needs no strip, and the scroll bar keeps at least 50 pixels: a 300-pixel
    // bar caps the strip at 250, and a bar of 50 pixels or less caps it at 0.
    if (tabCount < 2) width = 0;
    return std::min(width, std::max<int32_t>(0, scrollBarWidth - 50));
}

bool DocumentShowsPageTabs(const EngineDocument* document) {
    // A null document reads as hidden, and any nonzero value reads as shown.
    return document && document->documentValue != 0;
}

void SetDocumentShowsPageTabs(EngineDocument* document, bool show) {
    if (document) document->documentValue = show ? 1 : 0;
}

namespace {
// The tab control adds this much to the height asked for its tabs; without taking it
// off, tabs as tall as the scroll bar would reach above the strip and lose their tops.
constexpr int kTabControlPadding = 4;
}  // namespace

CYrnSplitter::CYrnSplitter() = default;

CYrnSplitter::~CYrnSplitter() {
    delete m_tabs;
    if (m_tabFont) ::DeleteObject(m_tabFont);
}

void CYrnSplitter::MakeTabFont() {
    LOGFONTA lf{};
    // A negative lfHeight selects the font by character height, taken from the scroll bar height
    // so the text fits the tabs.
    lf.lfHeight = -TabFontHeight(::GetSystemMetrics(SM_CYHSCROLL));
    lf.lfPitchAndFamily = FF_SWISS | VARIABLE_PITCH;
    lf.lfCharSet = DEFAULT_CHARSET;
    HFONT font = ::CreateFontIndirectA(&lf);
    // The control is switched to the new font before the old one is deleted, so it never holds a
    // deleted font.
    if (m_tabs && m_tabs->m_handle) m_tabs->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (m_tabFont) ::DeleteObject(m_tabFont);
    m_tabFont = font;
}

bool CYrnSplitter::CreateScrollBarCtrl(DWORD style, UINT id) {
    // Only the first horizontal scroll bar gets the tab control, and it is made once. If the
    // control cannot be created, the scroll bar is not created either; otherwise the strip starts
    // with a single tab, "1".
    if (id == IDW_SPLIT_HSCROLL_FIRST && !m_tabs) {
        auto* tabs = new PageTabCtrl;
        const int cy = ::GetSystemMetrics(SM_CYHSCROLL);
        const DWORD tabStyle =
            WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED | TCS_BOTTOM | TCS_FOCUSNEVER | TCS_SINGLELINE;
        if (!tabs->Create(tabStyle, CRect(0, 0, m_stripWidth, cy), this, kPageTabControlId)) {
            delete tabs;
            return false;
        }
        m_tabs = tabs;
        m_tabs->SetItemSize(CSize(20, cy - kTabControlPadding));
        m_tabs->SetMinTabWidth(20);
        m_tabs->AddTab("1");
        MakeTabFont();
    }
    return CSplitterWnd::CreateScrollBarCtrl(style, id);
}

int32_t CYrnSplitter::FirstColumnWidth() const {
    int cur = 0, min = 0;
    GetColumnInfo(0, cur, min);
    return cur;
}

int32_t CYrnSplitter::TabRight(int index) const {
    if (!m_tabs || !m_tabs->m_handle || index < 0 || index >= m_tabs->GetItemCount()) return 0;
    // The control answers false for a tab outside its (possibly empty) window but still
    // gives the tab's place, which is what the strip is sized by.
    RECT r{};
    m_tabs->GetItemRect(index, &r);
    return r.right;
}

bool CYrnSplitter::StripShown() const {
    // Tests the control's own WS_VISIBLE style, so the strip counts as shown even while its parent
    // window is hidden.
    return m_tabs && m_tabs->m_handle && (::GetWindowLongA(m_tabs->m_handle, GWL_STYLE) & WS_VISIBLE) != 0;
}

CRect CYrnSplitter::SizingBoxRect() const {
    const CRect inside = InsideRect();
    // The box is one split-box width wide, ends 2 pixels right of the strip's edge, and sits in
    // the scroll bar row just below the panes.
    return CRect(m_stripWidth - m_splitBoxWidth + 2, inside.bottom, m_stripWidth + 2,
                 inside.bottom + ::GetSystemMetrics(SM_CYHSCROLL));
}

void CYrnSplitter::RecalcLayout() {
    if (!m_handle) return;
    // The first column can never shrink below 23 pixels.
    if (!m_columnInfo.empty()) m_columnInfo[0].minSize = 23;
    CSplitterWnd::RecalcLayout();
    HWND bar = ::GetDlgItem(m_handle, IDW_SPLIT_HSCROLL_FIRST);
    if (!bar) return;
    CRect barRect;
    ::GetWindowRect(bar, &barRect);
    ScreenToClient(&barRect);
    const int tabCount = m_tabs && m_tabs->m_handle ? m_tabs->GetItemCount() : 0;
    // The width is clamped again on every layout, so narrowing the window shortens the strip.
    m_stripWidth = LaidOutStripWidth(m_stripWidth, tabCount, barRect.Width());
    const bool splitBoxShown = m_dynamic && m_columns < m_maxColumns;
    // When the split box shows, it stands where the sizing box is, so the bar moves over by the
    // strip width less that box. Moves made while dragging skip the repaint.
    barRect.left += m_stripWidth - (splitBoxShown ? m_splitBoxWidth : 0);
    // A strip wider than the bar leaves the bar zero wide rather than inverted.
    if (barRect.left > barRect.right) barRect.left = barRect.right;
    ::MoveWindow(bar, barRect.left, barRect.top, barRect.Width(), barRect.Height(), !m_dragging);
    // A strip of no width leaves the control no room at all, wherever it was.
    if (m_tabs && m_tabs->m_handle) {
        CRect client;
        GetClientRect(&client);
        const CRect inside = InsideRect();
        // The selected tab is drawn 2 pixels wider on each side than its place, and the
        // control scrolls its tabs when that does not fit: it gets those pixels too.
        const int width = m_stripWidth > m_splitBoxWidth ? m_stripWidth - m_splitBoxWidth + 4 : 0;
        m_tabs->MoveWindow(inside.left, barRect.top, width,
                           std::max<int>(0, client.bottom - barRect.top - 2), !m_dragging);
    }
}

void CYrnSplitter::OnDrawSplitter(CDC* dc, SplitterPart type, const CRect& rect) {
    CSplitterWnd::OnDrawSplitter(dc, type, rect);
    // The split box already stands where the sizing box is (GetHitRect); beside a
    // splitter bar the sizing box is drawn as well.
    if (type == partSplitBar) CSplitterWnd::OnDrawSplitter(dc, partSplitBox, SizingBoxRect());
}

int CYrnSplitter::HitTestButton(CPoint point, bool buttonDown) const {
    // While the button is down, the sizing box answers kSizingBoxHit, so OnLButtonDown starts a
    // strip drag; otherwise it reads as the split box.
    if (SizingBoxRect().PtInRect(point)) return buttonDown ? kSizingBoxHit : hitSplitBox;
    const int ht = CSplitterWnd::HitTest(point);
    // The split box lies under the sizing box: it splits nothing.
    return ht == hitSplitBox ? hitNothing : ht;
}

int CYrnSplitter::HitTest(CPoint point) const {
    // GetKeyState gives the button state that goes with the message being handled. The primary
    // button is the right one when the buttons are swapped.
    const int primary = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return HitTestButton(point, (::GetKeyState(primary) & 0x8000) != 0);
}

void CYrnSplitter::GetHitRect(int ht, CRect& rect) {
    if (ht == hitSplitBox) {
        rect = SizingBoxRect();
        return;
    }
    // After the base class sets the limits, a drag of the column bar is kept at least 20 pixels
    // right of the strip's edge.
    CSplitterWnd::GetHitRect(ht, rect);
    // The bar between the columns keeps clear of the tab strip.
    if (ht == hitColumnBarFirst) m_trackLimit.left = std::max<LONG>(m_trackLimit.left, m_stripWidth + 20);
}

void CYrnSplitter::OnLButtonDown(UINT flags, CPoint point) {
    const int ht = HitTestButton(point, true);
    if (ht == kSizingBoxHit) {
        // Capturing the mouse makes moves and the release outside the window still reach
        // OnMouseMove and OnLButtonUp.
        m_dragging = 1;
        SetCapture();
        return;
    }
    if (ht != hitSplitBox) CSplitterWnd::OnLButtonDown(flags, point);
}

void CYrnSplitter::OnMouseMove(UINT flags, CPoint point) {
    if (!m_dragging) {
        CSplitterWnd::OnMouseMove(flags, point);
        return;
    }
    const int32_t width = DraggedStripWidth(point.x, FirstColumnWidth());
    // A hidden strip is shown as soon as it is dragged, so it can be pulled out from nothing.
    if (m_tabs && m_tabs->m_handle && !StripShown()) m_tabs->ShowWindow(SW_SHOWNA);
    const bool changed = width != m_stripWidth;
    m_stripWidth = width;
    RecalcLayout();
    // RecalcLayout skips repainting while dragging, so the window is repainted here, and only when
    // the width changed.
    if (changed) UpdateWindow();
}

void CYrnSplitter::OnLButtonUp(UINT flags, CPoint point) {
    if (!m_dragging) {
        CSplitterWnd::OnLButtonUp(flags, point);
        return;
    }
    m_dragging = 0;
    if (::GetCapture() == m_handle) ::ReleaseCapture();
    const int tabCount = m_tabs && m_tabs->m_handle ? m_tabs->GetItemCount() : 0;
    // Snaps the dragged width either to hidden or to at least the natural width. The result is
    // recorded in the front document, so the strip's state stays with that document.
    const StripDrop drop = DroppedStripWidth(m_stripWidth, TabRight(0), tabCount);
    m_stripWidth = drop.width;
    if (m_tabs && m_tabs->m_handle) m_tabs->ShowWindow(drop.shown ? SW_SHOWNA : SW_HIDE);
    SetDocumentShowsPageTabs(gEngine.frontDocument, drop.shown);
    RecalcLayout();
    UpdateWindow();
}

void CYrnSplitter::DeleteAllTabs() {
    if (m_tabs && m_tabs->m_handle) m_tabs->DeleteAllItems();
}

void CYrnSplitter::AddTab(const char* text) {
    if (m_tabs && m_tabs->m_handle) m_tabs->AddTab(text);
}

void CYrnSplitter::SelectTab(int index) {
    if (m_tabs && m_tabs->m_handle) m_tabs->SetCurSel(index);
}

void CYrnSplitter::ShowTabStrip(bool show) {
    if (!m_tabs || !m_tabs->m_handle) return;
    if (show) {
        m_tabs->ShowWindow(SW_SHOWNA);
        // The width fits all tabs while leaving 50 pixels of the first column.
        m_stripWidth = FittedStripWidth(TabRight(m_tabs->GetItemCount() - 1), FirstColumnWidth(), 50);
    } else {
        m_stripWidth = kHiddenStripWidth;
        m_tabs->ShowWindow(SW_HIDE);
    }
    RecalcLayout();
    UpdateWindow();
}

void CYrnSplitter::OnSettingChange(UINT flags, LPCSTR section) {
    CWnd::OnSettingChange(flags, section);
    // A change of non-client metrics can change the scroll bar height. The font and the tab height
    // follow it, and a shown strip is refitted, leaving 18 pixels of the column.
    if (flags == SPI_SETNONCLIENTMETRICS && m_tabs && m_tabs->m_handle) {
        MakeTabFont();
        m_tabs->SetItemSize(CSize(20, ::GetSystemMetrics(SM_CYHSCROLL) - kTabControlPadding));
        if (StripShown()) {
            m_stripWidth = FittedStripWidth(TabRight(m_tabs->GetItemCount() - 1), FirstColumnWidth(), 18);
        }
    }
    RecalcLayout();
    UpdateWindow();
}

void CYrnSplitter::UpdateDocumentScrollRanges() {
    CWnd* pane = GetPane(0, 0);
    if (!pane || !pane->IsKindOf(RUNTIME_CLASS(CYRNView))) return;
    if (CFernwickDoc* doc = static_cast<CYRNView*>(pane)->GetFernwickDoc()) doc->UpdateScrollRanges();
}

void CYrnSplitter::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    CSplitterWnd::OnHScroll(code, pos, bar);
    UpdateDocumentScrollRanges();
}

void CYrnSplitter::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    CSplitterWnd::OnVScroll(code, pos, bar);
    // A vertical thumb's final position updates no ranges, but every other vertical scroll code
    // does.
    if (code != SB_THUMBPOSITION) UpdateDocumentScrollRanges();
}

BOOL CYrnSplitter::OnMouseWheel(UINT flags, short delta, CPoint point) {
    return CSplitterWnd::OnMouseWheel(flags, delta, point);
}

void CYrnSplitter::OnPageTabChange(NMHDR*, LRESULT* result) {
    // The selected tab's index is the page number given to GoToPage. Nothing happens without a
    // front document, yet the notification still answers 0.
    if (m_tabs && gEngine.frontDocument) GoToPage(gEngine.frontDocument, m_tabs->GetCurSel());
    if (result) *result = 0;
}
