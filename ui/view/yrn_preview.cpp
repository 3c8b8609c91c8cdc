/*
 * Keeps the sketch view's print settings, and the front page's own, in step with a preview bar of
 * its own. A typed scale, Fit To Page or the large-plots box each changes the view's settings and
 * recomputes the page's print layout inside a SketchScope. SetPageCount(0) then recounts the pages
 * from that layout and grows the heap page array that stands in for the library's records. The
 * constructor and destructor save and restore the app's preview page count, and OnCreate and the
 * destructor set and clear the shell's idle suspension. Zoom has three states, and in state 0
 * whole pages show under a vertical bar over page numbers that UpdateScrollBar runs itself.
 */
#include "ui/view/yrn_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "classlib/app.h"
#include "engine/core/sketch.h"
#include "engine/docio/print_layout.h"
#include "platform/win32/button_images.h"
#include "ui/app/main_app.h"
#include "ui/dialogs/smart_edit.h"
#include "ui/doc/document_services.h"
#include "ui/engine_calls.h"
#include "ui/resource_ids.h"
#include "ui/view/sketch_view.h"

IMPLEMENT_DYNCREATE(CYrnPreview, CPreviewView)

BEGIN_MESSAGE_MAP(CYrnPreview, CPreviewView)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_VSCROLL()
    ON_COMMAND(ID_PREVIEW_ZOOMIN, OnZoomIn)
    ON_COMMAND(ID_PREVIEW_ZOOMOUT, OnZoomOut)
    ON_COMMAND(ID_PREVIEW_FIT, OnFitToPage)
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_FIT, OnUpdateFitToPage)
    ON_EN_CHANGE(IDC_PREVIEW_SCALE, OnScaleChange)
    ON_COMMAND(IDC_PREVIEW_LARGE, OnLargePlots)
    ON_UPDATE_COMMAND_UI(IDC_PREVIEW_LARGE, OnUpdateLargePlots)
END_MESSAGE_MAP()

namespace {

// Limits for a typed scale. Anything below the lowest, including text with no digits, becomes
// kPercentOnError, and anything above the highest becomes kHighestPercent; both cases beep.
constexpr int32_t kLowestPercent = 1;
constexpr int32_t kHighestPercent = 5000;
constexpr int32_t kPercentOnError = 100;
// The characters of the scale that OnScaleChange reads, and so the scale's edit holds.
constexpr int kScaleRoom = 31;

// The bar's bitmap buttons, in the order of m_bitmaps.
constexpr struct {
    UINT bitmap;
    UINT button;
} kBarBitmaps[4] = {
    { IDB_PREVIEW_NEXT, ID_PREVIEW_NEXT },
    { IDB_PREVIEW_PREV, ID_PREVIEW_PREV },
    { IDB_PREVIEW_ZOOM_IN, ID_PREVIEW_ZOOMIN },
    { IDB_PREVIEW_ZOOM_OUT, ID_PREVIEW_ZOOMOUT },
};

}  // namespace

CYrnPreview::CYrnPreview() {
    m_currentPage = 0;
    // A count of 1 needs no sketch view, so the heap array gets its first record here, before any
    // view is attached.
    SetPageCount(1);
    if (CWinApp* app = CurrentApp()) {
        // The app's preview page count is set to 1 while the preview lives; the destructor puts
        // the saved value back.
        m_savedPreviewPages = app->m_previewPageCount;
        app->m_previewPageCount = 1;
    }
}

CYrnPreview::~CYrnPreview() {
    if (CWinApp* app = CurrentApp()) app->m_previewPageCount = m_savedPreviewPages;
    if (CMainApp* app = TheApp()) app->m_idleSuspended[1] = 0;
    for (HICON& b : m_bitmaps) {
        if (b) DestroyIcon(b);
        b = nullptr;
    }
    // The records go back to the library's built-in pages first, so m_pageRecords is not left
    // pointing at the array freed on the next line.
    m_pageRecords = m_builtInPages;
    delete[] m_pageArray;
}

// Null when the print view is not a CYRNView; every handler that needs a page returns early then.
CYRNView* CYrnPreview::SketchView() const {
    return m_printView && m_printView->IsKindOf(RUNTIME_CLASS(CYRNView)) ? static_cast<CYRNView*>(m_printView)
                                                                         : nullptr;
}

int CYrnPreview::OnCreate(LPCREATESTRUCT cs) {
    if (CPreviewView::OnCreate(cs) == -1) return -1;
    // Idle work of the shell waits while the preview shows.
    if (CMainApp* app = TheApp()) app->m_idleSuspended[1] = 1;
    if (m_previewBar && m_previewBar->m_handle)
        TakeAsNumberField(::GetDlgItem(m_previewBar->m_handle, IDC_PREVIEW_SCALE), kScaleRoom);
    for (size_t i = 0; i < std::size(kBarBitmaps); ++i) {
        // Icons, so that a disabled button shows its symbol greyed.
        m_bitmaps[i] = LoadButtonIcon(ResourceModule(), kBarBitmaps[i].bitmap, LR_DEFAULTCOLOR);
        if (m_previewBar && m_previewBar->m_handle)
            ShowButtonIcon(::GetDlgItem(m_previewBar->m_handle, static_cast<int>(kBarBitmaps[i].button)), m_bitmaps[i]);
    }
    return 0;
}

void CYrnPreview::ShowPercent(double percent) {
    if (!m_previewBar || !m_previewBar->m_handle) return;
    char text[24];
    // std::lround rounds halves away from zero, so 66.5 shows as "67".
    std::snprintf(text, sizeof text, "%ld", std::lround(percent));
    // Setting the edit's text sends EN_CHANGE; the flag makes OnScaleChange ignore it instead of
    // relaying out the page from the number just written.
    writingScale_ = true;
    ::SetDlgItemTextA(m_previewBar->m_handle, IDC_PREVIEW_SCALE, text);
    writingScale_ = false;
}

void CYrnPreview::OnActivateView(bool activate, CView* activateView, CView* deactivateView) {
    if (activate) {
        if (CYRNView* view = SketchView()) ShowPercent(view->m_printSettings.scalePercent);
        // Each activation recounts the pages from the current print layout.
        SetPageCount(0);
    }
    CPreviewView::OnActivateView(activate, activateView, deactivateView);
}

void CYrnPreview::SetPageCount(uint32_t count) {
    if (count == 0) {
        CYRNView* view = SketchView();
        Sketch* page = view ? view->Page() : nullptr;
        if (!page) return;
        // At least one page, even when the layout counts none.
        count = static_cast<uint32_t>(std::max<int32_t>(CountPrintPages(page, &view->m_printSettings), 1));
    }
    // Page numbers of a run are 16-bit and the last one means "unknown": a layout of
    // more pages shows the first of them.
    count = std::min<uint32_t>(count, kUnknownPageCount - 1);
    // The array only ever grows, and the old records are copied over. For example, capacity 2 and
    // count 5 make 5 zeroed records, the first 2 copied. If new fails, the old array and capacity
    // stay.
    if (m_pageCapacity < count) {
        auto* grown = new (std::nothrow) PageInfo[count]();
        if (grown) {
            if (m_pageArray) std::copy(m_pageArray, m_pageArray + m_pageCapacity, grown);
            delete[] m_pageArray;
            m_pageArray = grown;
            m_pageCapacity = count;
        }
    }
    if (m_pageArray) {
        m_pageRecords = m_pageArray;
        m_maxPages = m_pageCapacity;
    }
    if (m_previewInfo) m_previewInfo->SetMaxPage(count);
    // Zoomed out shows two pages when there is more than one; both zoomed-in states show one.
    m_zoomOutPages = count > 1 ? 2 : 1;
    m_shownPages = m_zoomState != 0 ? 1 : m_zoomOutPages;
    if (m_previewInfo && m_handle) {
        for (uint32_t i = 1; i < m_maxPages; ++i) m_pageRecords[i].scaleRatio.cx = 0;
        SetCurrentPage(m_currentPage, true);
        UpdateScrollBar();
    }
}

// ---- Zoom

void CYrnPreview::SetZoomState(UINT state, UINT page, POINT point) {
    // Asking for the current state again does nothing, so no DoZoom runs.
    if (state == m_zoomState) return;
    m_zoomState = state;
    DoZoom(page, point);
}

void CYrnPreview::DoZoom(UINT page, POINT point) {
    CPreviewView::DoZoom(page, point);
    UpdateScrollBar();
}

void CYrnPreview::OnLButtonDown(UINT, CPoint point) {
    POINT p = point;
    UINT page = 0;
    if (!FindPageRect(p, page)) return;
    // Each click on a page cycles the zoom 0, 1, 2, 0. A click outside every page is ignored.
    SetZoomState((m_zoomState + 1) % 3, page, p);
}

void CYrnPreview::OnZoomIn() {
    // The zoom buttons stop at the ends instead of wrapping round the way a click does.
    if (m_zoomState < 2) SetZoomState(m_zoomState + 1, 0, POINT{ -1, -1 });
}

void CYrnPreview::OnZoomOut() {
    if (m_zoomState > 0) SetZoomState(m_zoomState - 1, 0, POINT{ -1, -1 });
}

// ---- The vertical bar over whole pages

void CYrnPreview::UpdateScrollRange() {
    // Zoomed states use the library's scroll range; state 0 uses the page bar.
    if (m_zoomState != 0) {
        CPreviewView::UpdateScrollRange();
        return;
    }
    UpdateScrollBar();
}

void CYrnPreview::UpdateScrollBar() {
    if (!m_handle || m_zoomState != 0 || !m_previewInfo) return;
    ::ShowScrollBar(m_handle, SB_HORZ, FALSE);
    const UINT minPage = m_previewInfo->GetMinPage(), maxPage = m_previewInfo->GetMaxPage();
    // The bar counts first shown pages from minPage to last. With max page 10 and 2 pages shown,
    // last is 9. With one page and one shown, last is 1 and no bar shows.
    const bool valid = maxPage < 0x8000 && maxPage - minPage <= 0x7fff;
    const int last = int(maxPage) - int(m_shownPages) + 1;
    const bool show = valid && last > 1;
    ::ShowScrollBar(m_handle, SB_VERT, show);
    if (show) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = int(minPage);
        si.nMax = last;
        si.nPage = 1;
        si.nPos = int(std::min<UINT>(m_currentPage, UINT(last)));
        // If SetScrollInfo fails, at least the range is set.
        if (!::SetScrollInfo(m_handle, SB_VERT, &si, TRUE)) ::SetScrollRange(m_handle, SB_VERT, si.nMin, si.nMax, TRUE);
    }
    ::InvalidateRect(m_handle, nullptr, TRUE);
}

void CYrnPreview::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    CPreviewView::OnVScroll(code, pos, bar);
    if (m_zoomState == 0 && m_previewInfo) {
        const int last = int(m_previewInfo->GetMaxPage()) - int(m_shownPages) + 1;
        // Steps back when the library scrolled past the last position at which the shown pages
        // still fit. With max 5 and 2 shown, last is 4, so page 5 becomes 4.
        if (int(m_currentPage) > last && m_currentPage > 1) SetCurrentPage(m_currentPage - 1, true);
    }
    UpdateScrollBar();
}

// ---- Scale, fit and large plots

void CYrnPreview::OnScaleChange() {
    if (writingScale_ || !m_previewBar || !m_previewBar->m_handle) return;
    CYRNView* view = SketchView();
    Sketch* page = view ? view->Page() : nullptr;
    if (!page) return;
    char text[kScaleRoom + 1] = "";
    ::GetDlgItemTextA(m_previewBar->m_handle, IDC_PREVIEW_SCALE, text, sizeof text);
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // Text with no digits reads as 0, so "abc" becomes 100 with a beep, and "9000" becomes 5000.
    if (end == text) value = 0;
    if (value < kLowestPercent) {
        ShowPercent(kPercentOnError);
        MessageBeep(UINT(-1));
        value = kPercentOnError;
    } else if (value > kHighestPercent) {
        ShowPercent(kHighestPercent);
        MessageBeep(UINT(-1));
        value = kHighestPercent;
    }
    PrintSettings& s = view->m_printSettings;
    // A typed scale turns off fit and no-margin. The layout is recomputed from the view's
    // settings, and the page's own settings store the same percent.
    s.fitToPage = 0;
    s.noMargin = 0;
    s.scalePercent = double(value);
    {
        SketchScope scope(page);
        ComputePrintLayout(page, &s);
    }
    SetPageCount(0);
    page->printSettings.fitToPage = 0;
    page->printSettings.scalePercent = double(value);
    Invalidate(true);
}

void CYrnPreview::OnFitToPage() {
    CYRNView* view = SketchView();
    Sketch* page = view ? view->Page() : nullptr;
    if (!page) return;
    PrintSettings& s = view->m_printSettings;
    s.fitToPage = 1;
    s.noMargin = 0;
    {
        SketchScope scope(page);
        ComputePrintLayout(page, &s);
    }
    // The fit computes the scale. The bar and the page get it rounded to a whole percent, so 73.6
    // becomes 74, while the view keeps the unrounded value.
    ShowPercent(s.scalePercent);
    page->printSettings.fitToPage = 1;
    page->printSettings.scalePercent = double(std::lround(s.scalePercent));
    SetPageCount(0);
    Invalidate(true);
}

void CYrnPreview::OnUpdateFitToPage(CCmdUI* ui) { ui->Enable(true); }

void CYrnPreview::OnLargePlots() {
    CYRNView* view = SketchView();
    Sketch* page = view ? view->Page() : nullptr;
    if (!page || !m_previewBar || !m_previewBar->m_handle) return;
    const bool ticked = ::IsDlgButtonChecked(m_previewBar->m_handle, IDC_PREVIEW_LARGE) == BST_CHECKED;
    PrintSettings& s = view->m_printSettings;
    // A ticked box prints large plots whole, so clipping is 0; unticked clips them. The extent is
    // recomputed with that choice before the layout.
    s.clipLargePlots = ticked ? 0 : 1;
    page->printSettings.clipLargePlots = s.clipLargePlots;
    {
        SketchScope scope(page);
        ComputePrintExtentClipped(s.uiFlag != 0, !ticked);
        ComputePrintLayout(page, &s);
    }
    page->printSettings.scalePercent = double(std::lround(s.scalePercent));
    SetPageCount(0);
    Invalidate(true);
}

// The preview's extents compare large loci whole and cut to the window (labels as the
// print has them): that is the choice the box makes.
void CYrnPreview::OnUpdateLargePlots(CCmdUI* ui) {
    CYRNView* view = SketchView();
    Sketch* page = view ? view->Page() : nullptr;
    if (!page) {
        ui->Enable(false);
        return;
    }
    // The box is enabled only when the whole and clipped extents differ. Its check shows
    // clipLargePlots == 0.
    m_largePlotsChangeable =
        !LargePlotExtentsMatch(page, view->m_printSettings.uiFlag != 0, &m_extentWhole, &m_extentClipped);
    ui->SetCheck(view->m_printSettings.clipLargePlots == 0 ? 1 : 0);
    ui->Enable(m_largePlotsChangeable);
}
