// The print preview: DoPrintPreview swaps the frame's pane and bars for a preview view
// and its bar; the view lays out whole pages (or one page zoomed in twice), draws each
// page from a metafile recorded against the printer, plays it scaled and smoothed, and
// keeps what it made for the paints after.
#include "classlib/preview.h"

#include "classlib/app.h"
#include "classlib/doc.h"
#include "classlib/frame.h"
#include "classlib/gdi.h"
#include "classlib/mdi.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

IMPLEMENT_DYNCREATE(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_COMMAND(ID_PREVIEW_CLOSE, OnPreviewCloseCmd)
    ON_COMMAND(ID_PREVIEW_NUMPAGE, OnNumPageChange)
    ON_COMMAND(ID_PREVIEW_NEXT, OnNextPage)
    ON_COMMAND(ID_PREVIEW_PREV, OnPrevPage)
    ON_COMMAND(ID_PREVIEW_PRINT, OnPreviewPrint)
    ON_COMMAND(ID_PREVIEW_ZOOMIN, OnZoomIn)
    ON_COMMAND(ID_PREVIEW_ZOOMOUT, OnZoomOut)
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_NEXT, OnUpdateNextPage)
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_PREV, OnUpdatePrevPage)
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
END_MESSAGE_MAP()

namespace {

constexpr int kPageGap = 8;        // screen pixels around and between whole pages
constexpr int kShadow = 3;
constexpr UINT kPreviewBarId = 0xE810;
constexpr int kZoomPercent[3] = { 0, 67, 100 };  // zoomed states: share of the printer's inch shown as a screen inch

// The frame a preview takes over: the top of the view's frames.
CFrameWnd* PreviewFrameOf(CView* view) {
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    while (frame && frame->GetParentFrame()) frame = frame->GetParentFrame();
    return frame;
}

// How many times finer than the screen a preview page is drawn before it is scaled down.
constexpr int kFineness = 3;
// The finer pixels are made in bands of at most this many bytes, the page played once
// into each: a zoomed page in one piece would take nine times its own area at once, tens
// of megabytes, which a 32-bit process may not find in one run.
constexpr size_t kBandBytes = size_t(4) << 20;

// Copies the part of a smoothed page within SHOWN to where the page goes (TO); false when
// it cannot be copied now.
bool ShowSmoothedPage(HDC dc, HBITMAP smoothed, const RECT& to, const RECT& shown) {
    RECT part;
    if (!::IntersectRect(&part, &to, &shown)) return true;
    HDC pageDC = ::CreateCompatibleDC(dc);
    if (!pageDC) return false;
    HGDIOBJ old = ::SelectObject(pageDC, smoothed);
    const bool copied = ::BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, pageDC,
                                 part.left - to.left, part.top - to.top, SRCCOPY) != 0;
    ::SelectObject(pageDC, old);
    ::DeleteDC(pageDC);
    return copied;
}

}  // namespace

// ---- Starting and ending

CView::PreviewStart CView::DoPrintPreview(UINT barId, CView* printView, CRuntimeClass* previewViewClass,
                                          CPrintPreviewState* state) {
    CFrameWnd* frame = PreviewFrameOf(this);
    CObject* object = frame && state && previewViewClass && !frame->m_closeHandler ? previewViewClass->CreateObject()
                                                                                   : nullptr;
    if (!object || !object->IsKindOf(RUNTIME_CLASS(CPreviewView))) {
        delete object;
        delete state;
        return PreviewStart::failed;
    }
    auto* preview = static_cast<CPreviewView*>(object);
    preview->m_previewState = state;
    preview->m_originalView = this;

    auto* bar = new CDialogBar;
    if (!bar->Create(frame, barId, BAR_ALIGN_TOP | WS_VISIBLE, kPreviewBarId)) {
        delete bar;
        delete preview;
        delete state;
        return PreviewStart::failed;
    }
    preview->m_previewBar = bar;

    // The frame's own children step aside: visible bars and the main pane are hidden,
    // the pane renumbered so that the preview takes the leftover room.
    state->previousView = frame->GetActiveView();
    state->accelerators = frame->m_accelerators;
    for (HWND child = ::GetTopWindow(frame->m_handle); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        if (child == bar->m_handle || !::IsWindowVisible(child)) continue;
        if (::GetDlgCtrlID(child) == AFX_IDW_PANE_FIRST) {
            state->mainPane = child;
            ::SetWindowLongPtrA(child, GWLP_ID, AFX_IDW_PANE_FIRST + 0xff);
        }
        state->hiddenWindows.push_back(child);
    }
    for (HWND child : state->hiddenWindows) ::ShowWindow(child, SW_HIDE);

    CCreateContext context;
    context.m_currentDocument = GetDocument();
    context.m_currentFrame = frame;
    RECT none{};
    if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, none, frame,
                         AFX_IDW_PANE_FIRST, &context)) {
        // The view has deleted itself (a failed Create ends in PostNcDestroy): the frame's
        // children come back from here, and nothing else had changed yet.
        bar->DestroyWindow();
        delete bar;
        for (HWND child : state->hiddenWindows) {
            if (::IsWindow(child)) ::ShowWindow(child, SW_SHOWNA);
        }
        if (state->mainPane && ::IsWindow(state->mainPane)) {
            ::SetWindowLongPtrA(state->mainPane, GWLP_ID, AFX_IDW_PANE_FIRST);
        }
        delete state;
        return PreviewStart::failed;
    }
    state->closeHandler = PreviewCloseProc;
    frame->m_closeHandler = PreviewCloseProc;
    frame->m_accelerators = nullptr;
    // The menu goes while the preview shows: its commands are the bar's.
    state->menu = ::GetMenu(frame->m_handle);
    if (state->menu) ::SetMenu(frame->m_handle, nullptr);
    if (!preview->SetPrintView(printView)) {
        const bool noPrinter = preview->m_previewInfo && preview->m_previewInfo->m_dialog->m_lastError == PDERR_NODEFAULTPRN;
        preview->OnPreviewClose();
        return noPrinter ? PreviewStart::noPrinter : PreviewStart::failed;
    }
    frame->SetActiveView(preview);
    frame->RecalcLayout();
    preview->ActivateWindowForPreview();
    bar->OnUpdateCmdUI(frame, false);
    return PreviewStart::started;
}

void CPreviewView::ActivateWindowForPreview() {
    if (m_handle) ::SetFocus(m_handle);
}

void PreviewCloseProc(CFrameWnd* frame) {
    auto* preview = frame ? dynamic_cast<CPreviewView*>(frame->GetActiveView()) : nullptr;
    if (preview) preview->OnPreviewClose();
}

void CPreviewView::OnPreviewClose() {
    CFrameWnd* frame = GetParentFrame();
    CPrintPreviewState* state = m_previewState;
    if (m_previewBar) {
        m_previewBar->DestroyWindow();
        delete m_previewBar;
        m_previewBar = nullptr;
    }
    if (state) {
        for (HWND child : state->hiddenWindows) {
            if (::IsWindow(child)) ::ShowWindow(child, SW_SHOWNA);
        }
        if (state->mainPane && ::IsWindow(state->mainPane)) {
            ::SetWindowLongPtrA(state->mainPane, GWLP_ID, AFX_IDW_PANE_FIRST);
        }
    }
    CView* printView = m_printView;
    CPrintInfo* info = m_previewInfo;
    m_previewInfo = nullptr;
    if (frame) {
        frame->m_closeHandler = nullptr;
        if (state) frame->m_accelerators = state->accelerators;
        if (state && state->menu) ::SetMenu(frame->m_handle, state->menu);
        frame->SetActiveView(state ? state->previousView : m_originalView);
    }
    // The print view ends the run it began, with the printer DC still alive.
    if (printView && info && m_printingBegun) {
        CDC printer;
        printer.Attach(m_printerDC);
        printer.m_printing = true;
        POINT none{};
        printView->OnEndPrintPreview(&printer, info, none, this);
        printer.Detach();
    }
    delete info;  // deletes the dialog, and with it the printer DC
    m_printerDC = nullptr;
    m_previewState = nullptr;
    delete state;
    if (m_handle) {
        DestroyWindow();  // deletes this view
    } else {
        delete this;
    }
    if (frame) {
        frame->RecalcLayout();
        if (CView* view = frame->GetActiveView()) ::SetFocus(view->m_handle);
        // The status bar showed the pages on view; the frame's idle text takes its place.
        frame->SetMessageText(IDS_LIB_READY);
    }
}

// ---- The run

CPreviewView::CPreviewView() : m_pageRecords(m_builtInPages) {}

CPreviewView::~CPreviewView() { ForgetKeptPages(); }

int CPreviewView::OnCreate(LPCREATESTRUCT cs) {
    // Not added to the document: the preview is no view of it.
    return CWnd::OnCreate(cs);
}

bool CPreviewView::SetPrintView(CView* printView) {
    m_printView = printView;
    m_previewInfo = new CPrintInfo;
    m_previewInfo->m_preview = true;
    m_previewInfo->SetMinPage(1);
    if (!printView->OnPreparePrinting(m_previewInfo)) return false;
    m_printerDC = m_previewInfo->m_dialog->m_options.hDC;
    if (!m_printerDC) return false;
    CDC printer;
    printer.Attach(m_printerDC);
    printer.m_printing = true;
    printView->OnBeginPrinting(&printer, m_previewInfo);
    printer.Detach();
    m_printingBegun = true;
    CWinApp* app = CurrentApp();
    m_zoomOutPages = m_previewInfo->m_previewPageCount ? m_previewInfo->m_previewPageCount
                                                         : (app ? app->m_previewPageCount : 1);
    m_zoomOutPages = std::clamp<UINT>(m_zoomOutPages, 1, std::max<UINT>(m_maxPages, 1));
    m_shownPages = m_zoomState == 0 ? m_zoomOutPages : 1;
    SetCurrentPage(m_previewInfo->GetFromPage(), true);
    return true;
}

void CPreviewView::OnActivateView(bool activate, CView* activateView, CView* deactivateView) {
    CView::OnActivateView(activate, activateView, deactivateView);
}

void CPreviewView::SetCurrentPage(UINT page, bool clear) {
    if (m_previewInfo) {
        const UINT last = std::max(m_previewInfo->GetMinPage(), m_previewInfo->GetMaxPage());
        page = std::clamp(page, m_previewInfo->GetMinPage(), last);
    }
    m_currentPage = std::max<UINT>(page, 1);
    ForgetKeptPages();
    if (m_previewInfo && m_previewInfo->GetMaxPage() != kUnknownPageCount) {
        char text[48];
        const UINT last = std::min(m_currentPage + m_shownPages - 1, m_previewInfo->GetMaxPage());
        if (last > m_currentPage) std::snprintf(text, sizeof text, "Pages %u-%u", m_currentPage, last);
        else std::snprintf(text, sizeof text, "Page %u", m_currentPage);
        m_previewInfo->m_pageStatus = text;
        if (CFrameWnd* frame = GetParentFrame()) frame->SetMessageText(text);
    }
    PositionPages();
    UpdateScrollRange();
    if (m_handle) ::InvalidateRect(m_handle, nullptr, clear);
}

SIZE CPreviewView::PageScreenSize() const {
    SIZE size{ 1, 1 };
    if (!m_printerDC || !m_handle) return size;
    const int pw = ::GetDeviceCaps(m_printerDC, PHYSICALWIDTH) > 0 ? ::GetDeviceCaps(m_printerDC, PHYSICALWIDTH)
                                                                      : ::GetDeviceCaps(m_printerDC, HORZRES);
    const int ph = ::GetDeviceCaps(m_printerDC, PHYSICALHEIGHT) > 0 ? ::GetDeviceCaps(m_printerDC, PHYSICALHEIGHT)
                                                                       : ::GetDeviceCaps(m_printerDC, VERTRES);
    const int dpiX = std::max(1, ::GetDeviceCaps(m_printerDC, LOGPIXELSX));
    const int dpiY = std::max(1, ::GetDeviceCaps(m_printerDC, LOGPIXELSY));
    RECT client;
    ::GetClientRect(m_handle, &client);
    if (m_zoomState == 0) {
        // Whole pages side by side within the window.
        const int n = std::max<int>(m_shownPages, 1);
        const double across = double(client.right - kPageGap * (n + 1)) / n / pw;
        const double down = double(client.bottom - 2 * kPageGap) / ph;
        const double s = std::max(0.0, std::min(across, down));
        size = { std::max(1, int(pw * s)), std::max(1, int(ph * s)) };
    } else {
        HDC screen = ::GetDC(nullptr);
        const int screenX = ::GetDeviceCaps(screen, LOGPIXELSX), screenY = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        const int percent = kZoomPercent[std::min<UINT>(m_zoomState, 2)];
        size = { std::max(1, MulDiv(pw, screenX * percent, dpiX * 100)),
                 std::max(1, MulDiv(ph, screenY * percent, dpiY * 100)) };
    }
    return size;
}

void CPreviewView::PositionPages() {
    if (!m_handle || !m_pageRecords) return;
    RECT client;
    ::GetClientRect(m_handle, &client);
    const SIZE page = PageScreenSize();
    const UINT shown = std::min(m_shownPages, m_maxPages);
    const int total = int(shown) * int(page.cx) + int(shown - 1) * kPageGap;
    int x = std::max(kPageGap, (int(client.right) - total) / 2) - int(m_zoomState ? m_scrollPos.x : 0);
    const int y = std::max(kPageGap, (int(client.bottom) - int(page.cy)) / 2) - int(m_zoomState ? m_scrollPos.y : 0);
    for (UINT i = 0; i < shown; ++i) {
        PageInfo& info = m_pageRecords[i];
        info.screenRect = { x, y, x + page.cx, y + page.cy };
        info.printerSize = { ::GetDeviceCaps(m_printerDC, HORZRES), ::GetDeviceCaps(m_printerDC, VERTRES) };
        info.scaleRatio = { page.cx, std::max<LONG>(1, info.printerSize.cx) };
        if (m_zoomState == 0) info.zoomOutRatio = info.scaleRatio;
        x += page.cx + kPageGap;
    }
}

bool CPreviewView::FindPageRect(POINT& point, UINT& page) {
    const UINT shown = std::min(m_shownPages, m_maxPages);
    for (UINT i = 0; i < shown; ++i) {
        if (::PtInRect(&m_pageRecords[i].screenRect, point)) {
            page = i;
            point.x -= m_pageRecords[i].screenRect.left;
            point.y -= m_pageRecords[i].screenRect.top;
            return true;
        }
    }
    return false;
}

void CPreviewView::UpdateScrollRange() {
    if (!m_handle) return;
    if (m_zoomState == 0) {
        m_scrollPos = {};
        ::ShowScrollBar(m_handle, SB_BOTH, FALSE);
        return;
    }
    RECT client;
    ::GetClientRect(m_handle, &client);
    const SIZE page = PageScreenSize();
    const int width = page.cx + 2 * kPageGap, height = page.cy + 2 * kPageGap;
    for (int bar : { SB_HORZ, SB_VERT }) {
        const int extent = bar == SB_HORZ ? width : height;
        const int view = bar == SB_HORZ ? client.right : client.bottom;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = extent - 1;
        si.nPage = UINT(std::max(view, 0));
        LONG& pos = bar == SB_HORZ ? m_scrollPos.x : m_scrollPos.y;
        pos = std::clamp<LONG>(pos, 0, std::max(0, extent - view));
        si.nPos = pos;
        ::ShowScrollBar(m_handle, bar, extent > view);
        ::SetScrollInfo(m_handle, bar, &si, TRUE);
    }
}

void CPreviewView::ScrollTo(int bar, int position) {
    LONG& pos = bar == SB_HORZ ? m_scrollPos.x : m_scrollPos.y;
    if (pos == position) return;
    pos = position;
    UpdateScrollRange();
    PositionPages();
    ::InvalidateRect(m_handle, nullptr, TRUE);
}

void CPreviewView::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    if (m_zoomState == 0) return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(m_handle, SB_HORZ, &si);
    int p = si.nPos;
    switch (code) {
    case SB_LINELEFT: p -= 16; break;
    case SB_LINERIGHT: p += 16; break;
    case SB_PAGELEFT: p -= int(si.nPage); break;
    case SB_PAGERIGHT: p += int(si.nPage); break;
    case SB_THUMBTRACK: p = int(pos); break;
    default: return;
    }
    ScrollTo(SB_HORZ, std::clamp(p, 0, std::max(0, si.nMax - int(si.nPage) + 1)));
}

void CPreviewView::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    if (m_zoomState == 0) {
        // Whole pages: the bar steps through the pages.
        if (!m_previewInfo) return;
        UINT page = m_currentPage;
        switch (code) {
        case SB_LINEUP: case SB_PAGEUP: if (page > m_previewInfo->GetMinPage()) --page; break;
        case SB_LINEDOWN: case SB_PAGEDOWN: ++page; break;
        case SB_THUMBTRACK: case SB_THUMBPOSITION: page = pos; break;
        case SB_TOP: page = m_previewInfo->GetMinPage(); break;
        case SB_BOTTOM: page = m_previewInfo->GetMaxPage(); break;
        default: return;
        }
        if (page > m_previewInfo->GetMaxPage()) page = m_previewInfo->GetMaxPage();
        SetCurrentPage(page, true);
        return;
    }
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(m_handle, SB_VERT, &si);
    int p = si.nPos;
    switch (code) {
    case SB_LINEUP: p -= 16; break;
    case SB_LINEDOWN: p += 16; break;
    case SB_PAGEUP: p -= int(si.nPage); break;
    case SB_PAGEDOWN: p += int(si.nPage); break;
    case SB_THUMBTRACK: p = int(pos); break;
    default: return;
    }
    ScrollTo(SB_VERT, std::clamp(p, 0, std::max(0, si.nMax - int(si.nPage) + 1)));
}

void CPreviewView::OnSize(UINT, int, int) {
    PositionPages();
    UpdateScrollRange();
    if (m_handle) ::InvalidateRect(m_handle, nullptr, TRUE);
}

BOOL CPreviewView::OnEraseBkgnd(CDC* dc) {
    RECT client;
    ::GetClientRect(m_handle, &client);
    ::FillRect(dc->m_handle, &client, ::GetSysColorBrush(COLOR_APPWORKSPACE));
    return TRUE;
}

// ---- Zoom

void CPreviewView::DoZoom(UINT page, POINT point) {
    m_shownPages = m_zoomState == 0 ? m_zoomOutPages : 1;
    if (m_zoomState == 0) {
        m_scrollPos = {};
    } else {
        // The clicked spot of the page (or its centre) comes to the middle of the window.
        const PageInfo& before = m_pageRecords[std::min(page, m_maxPages - 1)];
        const int bw = std::max<int>(1, before.screenRect.right - before.screenRect.left);
        const int bh = std::max<int>(1, before.screenRect.bottom - before.screenRect.top);
        if (point.x < 0 || point.y < 0) point = { bw / 2, bh / 2 };
        const SIZE now = PageScreenSize();
        RECT client;
        ::GetClientRect(m_handle, &client);
        m_scrollPos.x = kPageGap + MulDiv(point.x, now.cx, bw) - client.right / 2;
        m_scrollPos.y = kPageGap + MulDiv(point.y, now.cy, bh) - client.bottom / 2;
        if (page > 0) SetCurrentPage(m_currentPage + page, false);
    }
    UpdateScrollRange();
    PositionPages();
    ::InvalidateRect(m_handle, nullptr, TRUE);
}

void CPreviewView::SetZoomStateBase(UINT state, UINT page, POINT point) {
    if (state == m_zoomState) return;
    m_zoomState = state;
    DoZoom(page, point);
}

void CPreviewView::OnLButtonDown(UINT, CPoint point) {
    POINT p = point;
    UINT page = 0;
    if (!FindPageRect(p, page)) return;
    SetZoomStateBase((m_zoomState + 1) % 3, page, p);
}

void CPreviewView::OnZoomIn() {
    if (m_zoomState < 2) SetZoomStateBase(m_zoomState + 1, 0, POINT{ -1, -1 });
}

void CPreviewView::OnZoomOut() {
    if (m_zoomState > 0) SetZoomStateBase(m_zoomState - 1, 0, POINT{ -1, -1 });
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* ui) { ui->Enable(m_zoomState < 2); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* ui) { ui->Enable(m_zoomState > 0); }

// ---- Paging and printing

// One page or two side by side, whole pages only.
void CPreviewView::OnNumPageChange() {
    m_zoomOutPages = m_zoomOutPages == 1 && m_maxPages > 1 ? 2 : 1;
    if (m_zoomState == 0) m_shownPages = m_zoomOutPages;
    SetCurrentPage(m_currentPage, true);
}

void CPreviewView::OnNextPage() { SetCurrentPage(m_currentPage + 1, true); }

void CPreviewView::OnPrevPage() {
    if (m_currentPage > 1) SetCurrentPage(m_currentPage - 1, true);
}

void CPreviewView::OnUpdateNextPage(CCmdUI* ui) {
    ui->Enable(m_previewInfo && m_currentPage + m_shownPages - 1 < m_previewInfo->GetMaxPage());
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* ui) {
    ui->Enable(m_previewInfo && m_currentPage > m_previewInfo->GetMinPage());
}

void CPreviewView::OnPreviewPrint() {
    CView* view = m_printView;
    OnPreviewClose();
    if (view && view->m_handle) view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

// ---- Drawing

void CPreviewView::OnDraw(CDC* dc) {
    if (!m_printView || !m_previewInfo || !m_printerDC) return;
    const int horzRes = ::GetDeviceCaps(m_printerDC, HORZRES), vertRes = ::GetDeviceCaps(m_printerDC, VERTRES);
    const int physW = std::max(horzRes, ::GetDeviceCaps(m_printerDC, PHYSICALWIDTH));
    const int physH = std::max(vertRes, ::GetDeviceCaps(m_printerDC, PHYSICALHEIGHT));
    const int offX = ::GetDeviceCaps(m_printerDC, PHYSICALOFFSETX), offY = ::GetDeviceCaps(m_printerDC, PHYSICALOFFSETY);
    const int mmX = ::GetDeviceCaps(m_printerDC, HORZSIZE), mmY = ::GetDeviceCaps(m_printerDC, VERTSIZE);
    const UINT shown = std::min(m_shownPages, m_maxPages);
    for (UINT i = 0; i < shown; ++i) {
        const UINT pageNumber = m_currentPage + i;
        if (pageNumber > m_previewInfo->GetMaxPage()) break;
        const RECT& r = m_pageRecords[i].screenRect;
        // Paper with its shadow.
        RECT shadow = { r.left + kShadow, r.top + kShadow, r.right + kShadow, r.bottom + kShadow };
        ::FillRect(dc->m_handle, &shadow, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::FillRect(dc->m_handle, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::FrameRect(dc->m_handle, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));

        // The printable area on the screen.
        const int w = r.right - r.left, h = r.bottom - r.top;
        const RECT to = { r.left + MulDiv(offX, w, physW), r.top + MulDiv(offY, h, physH),
                          r.left + MulDiv(offX + horzRes, w, physW), r.top + MulDiv(offY + vertRes, h, physH) };
        const SIZE size = { to.right - to.left, to.bottom - to.top };
        // Put back relatively (the state saved last), as every saved drawing state is.
        const bool saved = ::SaveDC(dc->m_handle) != 0;
        ::IntersectClipRect(dc->m_handle, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        RECT visible;
        const int clip = ::GetClipBox(dc->m_handle, &visible);
        if (clip == ERROR) visible = to;
        if (clip == NULLREGION) visible = RECT{};
        RECT part;
        if (!::IntersectRect(&part, &to, &visible)) {
            // Nothing of the page is to be painted now (only paper, or the gaps around it).
            if (saved) ::RestoreDC(dc->m_handle, -1);
            continue;
        }

        KeptPage* kept = i < kKeptPages ? &m_keptPages[i] : nullptr;
        if (kept && kept->page == pageNumber && kept->size.cx == size.cx && kept->size.cy == size.cy &&
            (!kept->smoothed || ShowSmoothedPage(dc->m_handle, kept->smoothed, to, visible))) {
            if (saved) ::RestoreDC(dc->m_handle, -1);
            continue;
        }
        if (kept) ForgetKeptPage(*kept);

        // The printable area's frame in hundredths of a millimetre for the metafile.
        const RECT frame = { 0, 0, MulDiv(horzRes, mmX * 100, std::max(1, horzRes)),
                             MulDiv(vertRes, mmY * 100, std::max(1, vertRes)) };
        HDC meta = ::CreateEnhMetaFileA(m_printerDC, nullptr, &frame, nullptr);
        HENHMETAFILE picture = nullptr;
        bool draw = false;
        if (meta) {
            CDC page;
            page.Attach(meta);
            page.m_measureDC = m_printerDC;
            page.m_printing = true;
            m_previewInfo->m_currentPage = pageNumber;
            m_previewInfo->m_continuePrinting = true;
            m_printView->OnPrepareDC(&page, m_previewInfo);
            draw = m_previewInfo->m_continuePrinting;
            if (draw) {
                m_previewInfo->m_drawArea = { 0, 0, horzRes, vertRes };
                m_printView->OnPrint(&page, m_previewInfo);
            }
            page.Detach();
            picture = ::CloseEnhMetaFile(meta);
        }
        if (picture && !draw && kept) {
            *kept = KeptPage{ pageNumber, size, nullptr };
        } else if (picture && draw) {
            // Played straight at the screen's size, every glyph lands where the printer
            // puts it but keeps the screen font's own shape, narrower or wider than the
            // printer's: letters stand apart ("C aption") and a subscript stands off its
            // letter. Drawn three times finer and averaged down, glyphs keep the printer's
            // proportions, as on paper. Without the memory for that the page is played
            // straight.
            HBITMAP smoothed = size.cx > 0 && size.cy > 0 ? SmoothPage(dc->m_handle, picture, size.cx, size.cy) : nullptr;
            if (smoothed && ShowSmoothedPage(dc->m_handle, smoothed, to, visible)) {
                if (kept) *kept = KeptPage{ pageNumber, size, smoothed };
                else ::DeleteObject(smoothed);
            } else {
                if (smoothed) ::DeleteObject(smoothed);
                ::PlayEnhMetaFile(dc->m_handle, picture, &to);
            }
        }
        if (saved) ::RestoreDC(dc->m_handle, -1);
        if (picture) ::DeleteEnhMetaFile(picture);
    }
}

HBITMAP CPreviewView::MakePagePixels(HDC dc, int width, int height, uint32_t** bits) {
    void* pixels = nullptr;
    HBITMAP bitmap = CreateTopDownSection(dc, width, height, 32, &pixels);
    *bits = static_cast<uint32_t*>(pixels);
    return bitmap;
}

// The page played into a bitmap of WIDTH x HEIGHT three times finer, band by band, and
// averaged down; null without the memory for it.
HBITMAP CPreviewView::SmoothPage(HDC dc, HENHMETAFILE picture, int width, int height) {
    uint32_t* coarse = nullptr;
    HBITMAP page = MakePagePixels(dc, width, height, &coarse);
    if (!page || !coarse) {
        if (page) ::DeleteObject(page);
        return nullptr;
    }
    const int fw = width * kFineness;
    const size_t rowBytes = size_t(fw) * 4 * kFineness;
    const int bandRows = int(std::clamp<size_t>(kBandBytes / rowBytes, 1, size_t(height)));
    const int fh = bandRows * kFineness;
    uint32_t* fine = nullptr;
    HBITMAP band = MakePagePixels(dc, fw, fh, &fine);
    HDC fineDC = band && fine ? ::CreateCompatibleDC(dc) : nullptr;
    if (!fineDC) {
        if (band) ::DeleteObject(band);
        ::DeleteObject(page);
        return nullptr;
    }
    HGDIOBJ oldFine = ::SelectObject(fineDC, band);
    constexpr uint32_t n = kFineness * kFineness;
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        const RECT all = { 0, 0, fw, fh };
        ::FillRect(fineDC, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        // The whole page, placed so that this band's part falls on the bitmap.
        const RECT whole = { 0, -top * kFineness, fw, (height - top) * kFineness };
        ::PlayEnhMetaFile(fineDC, picture, &whole);
        ::GdiFlush();
        for (int y = 0; y < rows; ++y) {
            uint32_t* out = coarse + size_t(top + y) * size_t(width);
            for (int x = 0; x < width; ++x) {
                uint32_t r = 0, g = 0, b = 0;
                for (int dy = 0; dy < kFineness; ++dy) {
                    const uint32_t* row = fine + size_t(y * kFineness + dy) * size_t(fw) + size_t(x) * kFineness;
                    for (int dx = 0; dx < kFineness; ++dx) {
                        r += (row[dx] >> 16) & 0xff;
                        g += (row[dx] >> 8) & 0xff;
                        b += row[dx] & 0xff;
                    }
                }
                out[x] = ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | (b + n / 2) / n;
            }
        }
    }
    ::SelectObject(fineDC, oldFine);
    ::DeleteDC(fineDC);
    ::DeleteObject(band);
    return page;
}

void CPreviewView::ForgetKeptPage(KeptPage& kept) {
    if (kept.smoothed) ::DeleteObject(kept.smoothed);
    kept = KeptPage{};
}

void CPreviewView::ForgetKeptPages() {
    for (KeptPage& kept : m_keptPages) ForgetKeptPage(kept);
}

// ---- The base view's preview end

void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CView*) { OnEndPrinting(dc, info); }
