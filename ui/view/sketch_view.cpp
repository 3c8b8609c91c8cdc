/*
 * Shows one sketch page of a CFernwickDoc in a window and passes mouse, keyboard, scroll and print
 * commands to the engine. Sketch coordinates map to device pixels through the document's zoom
 * ratio and the scroll offsets held in m_port. m_port also holds the window's persistent class DC
 * and the back and traces buffers. Changes collect in a pending rectangle: RedrawRect draws it
 * through the engine under a clip, and painting copies from the back buffer. Engine calls run
 * inside a SketchScope for this page or the front sketch, and printing runs through
 * OnBeginPrinting, OnPrepareDC and OnPrint for each page, then OnEndPrinting to undo the printer
 * setup.
 */
#include "ui/view/sketch_view.h"

#include <algorithm>

#include "classlib/gdi.h"
#include "classlib/print.h"
#include "engine/core/drawing_pass.h"
#include "engine/core/geometry.h"
#include "engine/core/object_creation.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/core/sketch_keys.h"
#include "engine/core/alerts.h"
#include "engine/docio/engine_document.h"
#include "engine/docio/print_layout.h"
#include "platform/win32/busy_feedback.h"
#include "platform/win32/render/object_style.h"
#include "platform/win32/render/traces.h"
#include "platform/win32/ui_fonts.h"
#include "platform/win32/shell.h"
#include "ui/app/main_app.h"
#include "ui/doc/document_services.h"
#include "ui/doc/fernwick_doc.h"
#include "ui/engine_calls.h"
#include "ui/frames/child_frame.h"
#include "ui/frames/main_frame.h"
#include "ui/input_state.h"
#include "ui/portable/stored_window_size.h"
#include "ui/resource_ids.h"
#include "ui/view/view_math.h"
#include "ui/view/yrn_preview.h"

namespace {

// The class registered in PreCreateWindow as a copy of the view window class with CS_OWNDC added.
constexpr char kViewClass[] = "YrnView";
// "This sketch contains no printable objects."
constexpr ResultCode kNothingToPrintAlert = 410;
// RepaintPending passes this to ScreenRectInset negated, widening the engine's dirty rectangle by
// this much on each side before it is invalidated.
constexpr int16_t kDirtyGrowth = 7;
// The middle button and the wheel step the toolbox as the arrows with its flag do.
constexpr uint16_t kWheelForward = kKeyUp;
// With kWheelForward, OnMouseWheel maps positive wheel steps to the up key and negative ones to
// the down key.
constexpr uint16_t kWheelBackward = kKeyDown;

uint32_t ShiftFlags() { return KeyHeld(VK_SHIFT) ? kMouseFlagShift : 0; }

// Each edge goes through RoundClamp before it is narrowed to the 16-bit ScreenRect.
ScreenRect ToScreenRect(const RECT& r) {
    return ScreenRect{ static_cast<int16_t>(RoundClamp(r.left)), static_cast<int16_t>(RoundClamp(r.top)),
                       static_cast<int16_t>(RoundClamp(r.right)), static_cast<int16_t>(RoundClamp(r.bottom)) };
}

// Cursor resources by the engine's cursor kind (0 when a system cursor serves).
HCURSOR CursorForKind(int32_t kind) {
    // Rows are searched in order, and the first whose first..last range holds the kind decides.
    // For example, kind 7 falls in 6..9 and gets IDC_TOOL.
    static const struct {
        int32_t first;
        int32_t last;
        UINT resource;
        const char* system;
    } kCursors[] = {
        // kinds      resource               system cursor
        { 0, 0,       IDC_SELECT_ARROW,      nullptr },
        { 4, 4,       IDC_SELECT_ARROW,      nullptr },
        { 1, 1,       IDC_OVER_OBJECT,       nullptr },
        { 5, 5,       IDC_OVER_OBJECT,       nullptr },
        { 2, 2,       IDC_STRETCH,           nullptr },
        { 3, 3,       IDC_ACTION_BUTTON,     nullptr },
        { 6, 9,       IDC_TOOL,              nullptr },
        { 10, 10,     IDC_TEXT_NOTHING,      nullptr },
        { 11, 11,     IDC_TEXT_LABEL_TOGGLE, nullptr },
        { 12, 12,     IDC_OVER_LABEL,        nullptr },
        { 13, 13,     0,                     IDC_IBEAM },
        { 14, 14,     IDC_SCROLL_HAND,       nullptr },
        { 15, 15,     IDC_SCROLLING,         nullptr },
        { 16, 16,     0,                     IDC_SIZEWE },
        { 17, 17,     0,                     IDC_SIZENS },
    };
    // A row with a system name loads that stock cursor. A resource row whose load fails stops the
    // search, so it and any kind missing from the table (such as 18 or -1) end with the standard
    // arrow.
    for (const auto& c : kCursors) {
        if (kind < c.first || kind > c.last) continue;
        if (c.system) return LoadCursorA(nullptr, c.system);
        if (HCURSOR cursor = LoadCursorA(ResourceModule(), MAKEINTRESOURCEA(c.resource))) return cursor;
        break;
    }
    return LoadCursorA(nullptr, IDC_ARROW);
}

}  // namespace

IMPLEMENT_DYNCREATE(CYRNView, CView)

BEGIN_MESSAGE_MAP(CYRNView, CView)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MBUTTONDOWN()
    ON_WM_MOUSEWHEEL()
    ON_WM_CHAR()
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_ERASEBKGND()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_DESTROY()
    ON_COMMAND(CMD_CLEAR, OnEditClear)
    ON_COMMAND(ID_DELETE_BACKWARD, OnDeleteBackward)
    ON_COMMAND(ID_FILE_PRINT, OnPrintCommand)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPrintPreviewCommand)
END_MESSAGE_MAP()

CYRNView::CYRNView() { m_port.ropMode = R2_MASKPEN; }

CYRNView::~CYRNView() = default;

// Null for a null handle, for a window with no permanent CWnd object, and for a window of any
// other class.
CYRNView* SketchViewFromHandle(HWND hwnd) {
    CWnd* wnd = hwnd ? CWnd::FromHandlePermanent(hwnd) : nullptr;
    return wnd && wnd->IsKindOf(RUNTIME_CLASS(CYRNView)) ? static_cast<CYRNView*>(wnd) : nullptr;
}

// The class is registered once per process. If GetClassInfoA or RegisterClassA fails, creation
// fails and the flag stays false, so the next view tries again.
bool CYRNView::PreCreateWindow(CREATESTRUCT& cs) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        if (!GetClassInfoA(ModuleInstance(), ViewWindowClass(), &wc)) return false;
        wc.lpszClassName = kViewClass;
        // With CS_OWNDC the DC from GetDC keeps its mapping mode, viewport origin and clip between
        // calls, which the zoom mapping and scroll origin set on m_port.windowDC rely on.
        wc.style |= CS_OWNDC;
        wc.hInstance = ModuleInstance();
        if (!RegisterClassA(&wc)) return false;
        registered = true;
    }
    cs.lpszClass = kViewClass;
    // No bars of its own: the splitter's shared bars scroll the view (GetScrollBarCtrl).
    return CView::PreCreateWindow(cs);
}

// A view passes its messages on as a plain window does.
bool CYRNView::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }

// Only acts on a printer DC that has print info.
void CYRNView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    CView::OnPrepareDC(dc, info);
    if (!info || !dc->IsPrinting()) return;
    Sketch* page = Page();
    // A scalePercent of 0, set by the print and preview commands, marks the layout as not yet
    // computed. In that case the layout is computed once here at 100 percent from the printer's
    // own resolution and size.
    if (m_printSettings.scalePercent == 0) {
        m_printSettings.resolution = dc->GetDeviceCaps(LOGPIXELSX);
        m_printSettings.pageWidth = static_cast<int16_t>(std::min(dc->GetDeviceCaps(HORZRES), 0x7fff));
        m_printSettings.pageHeight = static_cast<int16_t>(std::min(dc->GetDeviceCaps(VERTRES), 0x7fff));
        m_printSettings.scalePercent = 100;
        m_printSettings.fitToPage = 0;
        m_printSettings.uiFlag = 0;
        SketchScope scope(page);
        ComputePrintLayout(page, &m_printSettings);
    }
    // Stops a real print run past the last page the layout counts; the preview keeps going.
    if (!info->m_preview && page && CountPrintPages(page, &m_printSettings) < int32_t(info->m_currentPage)) {
        info->m_continuePrinting = false;
    }
}

CFernwickDoc* CYRNView::GetFernwickDoc() const {
    CDocument* doc = GetDocument();
    return doc && doc->IsKindOf(RUNTIME_CLASS(CFernwickDoc)) ? static_cast<CFernwickDoc*>(doc) : nullptr;
}

Sketch* CYRNView::Page() const {
    CFernwickDoc* doc = GetFernwickDoc();
    return doc ? doc->CurrentPage() : nullptr;
}

// A zoom still 0, before EnsureZoom has run, counts as 1. Each axis is converted separately with
// its own scroll offset.
ScreenPoint CYRNView::DeviceToSketchPoint(int32_t x, int32_t y) const {
    const double sx = m_zoomX ? m_zoomX : 1;
    const double sy = m_zoomY ? m_zoomY : 1;
    return ScreenPoint{ DeviceToSketch(x, m_port.scrollX, sx), DeviceToSketch(y, m_port.scrollY, sy) };
}

ScreenRect CYRNView::DeviceToSketchRect(const RECT& r) const {
    const ScreenPoint a = DeviceToSketchPoint(r.left, r.top);
    const ScreenPoint b = DeviceToSketchPoint(r.right, r.bottom);
    return ScreenRect{ a.x, a.y, b.x, b.y };
}

POINT CYRNView::SketchToDevicePoint(ScreenPoint p) const {
    const double sx = m_zoomX ? m_zoomX : 1;
    const double sy = m_zoomY ? m_zoomY : 1;
    return POINT{ SketchToDevice(p.x, m_port.scrollX, sx), SketchToDevice(p.y, m_port.scrollY, sy) };
}

RECT CYRNView::SketchToDeviceRect(const ScreenRect& r) const {
    const POINT a = SketchToDevicePoint(ScreenPoint{ r.left, r.top });
    const POINT b = SketchToDevicePoint(ScreenPoint{ r.right, r.bottom });
    return RECT{ a.x, a.y, b.x, b.y };
}

void CYRNView::EnsureZoom() {
    if (m_zoomX != 0) return;
    SIZE numerator{ 1, 1 }, denominator{ 1, 1 };
    if (CFernwickDoc* doc = GetFernwickDoc()) doc->GetZoomFactor(&numerator, &denominator);
    // Computed only once, while m_zoomX is 0. A ratio such as 3/2 gives 1.5, and any zero or
    // negative part falls back to 1.
    m_zoomX = numerator.cx > 0 && denominator.cx > 0 ? double(numerator.cx) / denominator.cx : 1;
    m_zoomY = numerator.cy > 0 && denominator.cy > 0 ? double(numerator.cy) / denominator.cy : 1;
    AcquirePortDC();
}

void CYRNView::ApplyZoomMapping() {
    EnsureZoom();
    if (!m_port.windowDC) return;
    // Window extent 1000 against the viewport extent from ZoomViewportExtent scales every later
    // drawing on the class DC. The class DC keeps that mapping, so it is set once and marked in
    // m_zoomMapped.
    SetMapMode(m_port.windowDC, MM_ANISOTROPIC);
    SetWindowExtEx(m_port.windowDC, 1000, 1000, nullptr);
    SetViewportExtEx(m_port.windowDC, ZoomViewportExtent(m_zoomX), ZoomViewportExtent(m_zoomY), nullptr);
    m_zoomMapped = 1;
}

void CYRNView::AcquirePortDC() {
    if (!m_port.windowDC && m_handle) {
        // The class DC of a CS_OWNDC window: kept for the window's life, never released.
        m_port.windowDC = ::GetDC(m_handle);
        m_port.dc = m_port.windowDC;
        m_port.hwnd = m_handle;
    }
    // Runs on every call, not just the first, so the selection colour is chosen again each time.
    SketchScope scope(Page());
    ChooseSelectionColor(&m_port);
}

// False while the window has no handle, since no DC can be had then.
bool CYRNView::GetPort(GraphicsPort** port) {
    if (!m_port.windowDC) AcquirePortDC();
    if (!m_port.windowDC) return false;
    *port = &m_port;
    return true;
}

void CYRNView::RebuildCanvas() {
    if (!m_port.windowDC) AcquirePortDC();
    SketchScope scope(Page());
    RebuildOffscreenCanvas(&m_port);
}

RECT CYRNView::ClientRectLogical() const {
    RECT client;
    ::GetClientRect(m_handle, &client);
    // RECT is laid out as two POINTs, so both corners are converted to the zoomed logical units in
    // one call.
    if (m_port.windowDC) DPtoLP(m_port.windowDC, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

// Does nothing before the port has a window or while the view has no Fernwick document.
void CYRNView::UpdateScrollBars() {
    if (!m_port.hwnd) return;
    if (!m_zoomMapped) ApplyZoomMapping();
    CFernwickDoc* doc = GetFernwickDoc();
    if (!doc) return;
    const RECT& e = doc->m_scrollExtent;
    RECT client;
    GetClientRect(&client);
    const int bars[2] = { SB_HORZ, SB_VERT };
    int32_t positions[2] = { 0, 0 };
    for (int i = 0; i < 2; ++i) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        const bool shown = GetScrollInfo(bars[i], &si, SIF_ALL);
        // A hidden bar reports no position, so the port's current scroll offset stands in for it.
        if (!shown) si.nPos = i == 0 ? m_port.scrollX : m_port.scrollY;
        const ScrollBarState s = i == 0 ? ScrollRangeFor(e.left, e.right, si.nPos, client.right)
                                        : ScrollRangeFor(e.top, e.bottom, si.nPos, client.bottom);
        // A bar that shows this already is left alone: setting it repaints it, and a view
        // that follows a caret (each key typed at the end of a long caption) comes here
        // several times a key.
        const bool same = shown && si.nMin == s.minimum && si.nMax == s.maximum - 1 &&
                          si.nPage == static_cast<UINT>(s.page) && si.nPos == s.position;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = s.minimum;
        si.nMax = s.maximum - 1;   // Windows counts the last unit in; the range ends before maximum
        si.nPage = static_cast<UINT>(s.page);
        si.nPos = s.position;
        if (!same) SetScrollInfo(bars[i], &si, true);
        positions[i] = s.position;
    }
    // The bars' positions become the port's scroll offsets. The front view also records the sketch
    // area it now shows in the page.
    m_port.scrollX = static_cast<int16_t>(RoundClamp(positions[0]));
    m_port.scrollY = static_cast<int16_t>(RoundClamp(positions[1]));
    if (doc->IsFrontView(this)) {
        if (Sketch* page = Page()) page->windowRect = DeviceToSketchRect(client);
    }
    // A negative viewport origin on every DC lets the drawing keep using unscrolled coordinates.
    for (HDC dc : { m_port.windowDC, m_port.backDC, m_port.tracesDC }) {
        if (dc) SetViewportOrgEx(dc, -m_port.scrollX, -m_port.scrollY, nullptr);
    }
}

void CYRNView::ScrollBarTo(int bar, int32_t position, bool scrollNow) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(bar, &si, SIF_ALL);
    // A bar already at the position is left untouched.
    if (si.nPos == position) return;
    RECT client;
    GetClientRect(&client);
    const int32_t page = bar == SB_HORZ ? client.right : client.bottom;
    si.fMask = SIF_RANGE | SIF_POS;
    si.nMin = std::min(si.nMin, position);
    // The range is widened so that the position plus one client page fits: with range 0..799, a
    // client 300 high and position 600, nMax becomes 899.
    si.nMax = std::max(si.nMax, position + page - 1);
    si.nPos = position;
    SetScrollInfo(bar, &si, true);
    if (scrollNow) {
        // A bar that appears or grows may resize the view on the way, which redraws it
        // at the new position already: only what is left is scrolled.
        const int32_t shown = bar == SB_HORZ ? m_port.scrollX : m_port.scrollY;
        if (bar == SB_HORZ) ScrollBy(position - shown, 0);
        else ScrollBy(0, position - shown);
    }
}

void CYRNView::ScrollBy(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return;
    // The screen is repainted whole from the scrolled back buffer rather than moved in
    // place: moving the window's own pixels was seen to leave the old picture on the
    // screen under Wine on a busy machine, and the copy costs one blit.
    InvalidateRect(nullptr, false);
    RECT client;
    GetClientRect(&client);
    for (HDC dc : { m_port.backDC, m_port.tracesDC }) {
        if (!dc) continue;
        // The buffers move in device units: their mapping is taken off for the copy.
        const SavedDCState saved(dc);
        SetMapMode(dc, MM_TEXT);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        // The buffer is copied onto itself, shifted by -dx,-dy. With dy = 40 the picture moves up
        // 40 pixels and leaves a 40-pixel strip at the bottom for FillScrolledStrips.
        BitBlt(dc, -dx, -dy, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    }
    // The new offsets and viewport origins must be in place before the strips are filled, so that
    // the strips are drawn at the scrolled position.
    UpdateScrollBars();
    if (Sketch* page = Page()) FillScrolledStrips(page, &m_port, -dx, -dy);
}

void CYRNView::OnScroll(int bar, UINT code, UINT) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    if (!GetScrollInfo(bar, &si, SIF_ALL)) return;
    // The bar's nMax is one below the range end, so 1 is added back to match the ScrollRangeFor
    // convention used in UpdateScrollBars.
    const ScrollBarState state{ si.nMin, si.nMax + 1, static_cast<int32_t>(si.nPage), si.nPos };
    // si.nTrackPos is used rather than the message's position argument, which Windows limits to 16
    // bits.
    const int32_t target = ScrollTarget(state, static_cast<int32_t>(code), si.nTrackPos);
    // Only codes other than SB_ENDSCROLL and SB_THUMBPOSITION move the view.
    if (code == SB_ENDSCROLL || code == SB_THUMBPOSITION) return;
    ScrollBarTo(bar, target, true);
}

void CYRNView::OnHScroll(UINT code, UINT pos, CScrollBar*) { OnScroll(SB_HORZ, code, pos); }
void CYRNView::OnVScroll(UINT code, UINT pos, CScrollBar*) { OnScroll(SB_VERT, code, pos); }

void CYRNView::ScrollToVisibleRect(Sketch* sketch, bool scrollNow) {
    if (!sketch) return;
    EnsureZoom();
    // The page's remembered window rectangle is scaled by zoom into scroll positions: a left edge
    // of 200 at zoom 1.5 gives 300.
    const int32_t x = RoundClamp(sketch->windowRect.left * m_zoomX);
    const int32_t y = RoundClamp(sketch->windowRect.top * m_zoomY);
    ScrollBarTo(SB_HORZ, x, false);
    ScrollBarTo(SB_VERT, y, false);
    if (scrollNow) {
        // Measured after the bars moved: a resize on the way has redrawn at the new place.
        ScrollBy(x - m_port.scrollX, y - m_port.scrollY);
    } else {
        m_port.scrollX = static_cast<int16_t>(x);
        m_port.scrollY = static_cast<int16_t>(y);
        InvalidateRect(nullptr, false);
    }
    {
        SketchScope scope(sketch);
        FlushPendingRedraw(scrollNow ? 1 : 0);
    }
    if (scrollNow) UpdateWindow();
}

void CYRNView::SizeFrameToDocument(EngineDocument* document) {
    Sketch* page = Page();
    if (!page || !document) return;
    ScrollToVisibleRect(page, false);
    CFrameWnd* frame = GetParentFrame();
    if (!frame || !frame->IsKindOf(RUNTIME_CLASS(CChildFrame))) return;
    auto* child = static_cast<CChildFrame*>(frame);
    // Sizing happens once per child frame, and only when the document records a positive window
    // size.
    if (child->m_sizedToDocument || document->windowWidth <= 0 || document->windowHeight <= 0) return;
    child->m_sizedToDocument = 1;
    // The document's window size is shown at the current zoom, plus room for both scroll bars;
    // AdjustWindowRectEx then grows it to the frame's outer size.
    RECT r{ 0, 0, ShownWindowExtent(document->windowWidth, m_zoomX) + GetSystemMetrics(SM_CXVSCROLL),
            ShownWindowExtent(document->windowHeight, m_zoomY) + GetSystemMetrics(SM_CYHSCROLL) };
    AdjustWindowRectEx(&r, child->GetStyle(), FALSE, child->GetExStyle());
    // That size is the window's own from now on; a frame too small for it shows the
    // window within reach and gives it the size when it grows.
    child->SizeForUser(r.right - r.left, r.bottom - r.top);
}

// False without a page or a window handle. Otherwise the page records the sketch area the client
// rectangle now covers.
bool CYRNView::UpdateVisibleRect() {
    Sketch* page = Page();
    if (!page || !m_handle) return false;
    RECT client;
    GetClientRect(&client);
    page->windowRect = DeviceToSketchRect(client);
    return true;
}

void CYRNView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    CFernwickDoc* doc = GetFernwickDoc();
    if (!doc) return;
    // The first view to finish its initial update becomes the document's front view.
    if (!doc->m_frontView || doc->m_frontView == this) doc->SetFrontView(this);
    if (Sketch* page = Page()) {
        SketchScope scope(page);
        ScrollToVisibleRect(page, false);
        UpdateScrollBars();
        RebuildOffscreenCanvas(&m_port);
        RecomputeSketch(false);
    }
    // From here on OnSize updates the bars, rebuilds the canvas and redraws.
    m_initialUpdateDone = 1;
}

void CYRNView::OnSize(UINT type, int cx, int cy) {
    // Before the initial update there is no scroll state or canvas to resize, so only the base
    // handling runs.
    if (!m_initialUpdateDone) {
        CView::OnSize(type, cx, cy);
        return;
    }
    SketchScope scope(Page());
    // The bars are set before CView::OnSize; the canvas is then rebuilt for the new size and the
    // whole client is redrawn at once.
    UpdateScrollBars();
    CView::OnSize(type, cx, cy);
    RebuildOffscreenCanvas(&m_port);
    if (m_port.hwnd) {
        RECT client;
        GetClientRect(&client);
        m_pending = DeviceToSketchRect(client);
        RedrawRect();
        UpdateWindow();
    }
}

void CYRNView::OnActivateView(bool activate, CView* activateView, CView* deactivateView) {
    CFernwickDoc* doc = GetFernwickDoc();
    Sketch* page = Page();
    if (activate && doc && page) {
        SketchScope scope(page);
        // Brings this page to the front of the engine and makes its document the main frame's
        // active one. The idle update waits until the menus are built.
        if (gEngine.frontSketch != page) MakeCurrentSketchFront();
        CMainFrame* frame = TheMainFrame();
        if (frame && frame->m_activeDocument != doc) doc->SetActive(true);
        CMainApp* app = TheApp();
        if (app && app->m_menusBuilt) IdleUpdate(0);
    }
    CView::OnActivateView(activate, activateView, deactivateView);
}

void CYRNView::OnDraw(CDC* dc) {
    Sketch* page = Page();
    // Any engine changes are drawn into the buffers before the paint copies from them.
    if (page && !ScreenRectIsEmpty(page->dirtyRect)) {
        SketchScope scope(page);
        FlushPendingRedraw(1);
    }
    PaintInvalidRect(dc ? dc->m_handle : nullptr);
}

void CYRNView::PaintInvalidRect(HDC paintDC) {
    PAINTSTRUCT ps;
    HDC dc = paintDC;
    // Without a DC from the caller, a BeginPaint/EndPaint pair of its own supplies the invalid
    // area.
    if (!dc) dc = ::BeginPaint(m_handle, &ps);
    if (!dc) return;
    RECT r;
    if (GetClipBox(dc, &r) != NULLREGION && !IsRectEmpty(&r)) {
        // The copied area grows by one pixel on each side.
        InflateRect(&r, 1, 1);
        if (m_port.backDC) {
            BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, m_port.backDC, r.left, r.top, SRCCOPY);
        } else {
            // With no back buffer, the area is added to the pending rectangle and drawn straight
            // to the window.
            ScreenRectUnion(ToScreenRect(r), &m_pending);
            RedrawRect();
        }
    }
    if (!paintDC) ::EndPaint(m_handle, &ps);
}

void CYRNView::RedrawRect() {
    Sketch* page = Page();
    if (!page || !m_port.windowDC) return;
    const RECT client = ClientRectLogical();
    ScreenRect r = m_pending;
    // The pending rectangle is clipped to the visible logical client area; if nothing is left,
    // nothing is drawn and the pending area stays.
    ScreenRectIntersect(ToScreenRect(client), &r);
    if (ScreenRectIsEmpty(r)) return;

    m_port.paintRect = RECT{ r.left, r.top, r.right, r.bottom };
    RECT device = m_port.paintRect;
    // SelectClipRgn takes device coordinates, so the logical paint rectangle is converted first.
    LPtoDP(m_port.windowDC, reinterpret_cast<POINT*>(&device), 2);
    HRGN clip = CreateRectRgnIndirect(&device);
    SelectClipRgn(m_port.windowDC, clip);
    if (m_port.backDC) SelectClipRgn(m_port.backDC, clip);
    // SelectClipRgn keeps its own copy of the region, so it can be deleted at once.
    DeleteObject(clip);

    const PixelRect bounds = WidenLineBounds(
        PixelRect{ m_port.lineBounds.left, m_port.lineBounds.top, m_port.lineBounds.right, m_port.lineBounds.bottom },
        PixelRect{ client.left, client.top, client.right, client.bottom });
    m_port.lineBounds = RECT{ bounds.left, bounds.top, bounds.right, bounds.bottom };

    {
        SketchScope scope(page);
        BeginRedrawPass(&m_port, &r);
        DrawSketch(&m_port, &r);
        EndRedrawPass(&m_port, &r);
    }
    // After drawing, the pending area is cleared and the document's change count is recorded,
    // marking the views as current.
    m_pending = kEmptyScreenRect;
    if (CFernwickDoc* doc = GetFernwickDoc()) {
        doc->m_viewsInvalidated = 0;
        doc->m_rememberedChangeCount = SketchChangeCount(page);
    }
    SelectClipRgn(m_port.windowDC, nullptr);
    if (m_port.backDC) SelectClipRgn(m_port.backDC, nullptr);
}

void CYRNView::RepaintPending(bool now) {
    Sketch* page = Page();
    if (!page || ScreenRectIsEmpty(page->dirtyRect)) return;
    ScreenRect dirty = page->dirtyRect;
    // The widened area is both invalidated and added to the pending rectangle.
    ScreenRectInset(&dirty, -kDirtyGrowth, -kDirtyGrowth);
    InvalidateSketchRect(&dirty, false, false);
    ScreenRectUnion(dirty, &m_pending);
    // With now, the pending area is drawn into the buffers and copied to the screen at once;
    // otherwise it waits for the next paint.
    if (now) {
        RedrawRect();
        PaintInvalidRect(nullptr);
    }
}

bool CYRNView::InvalidateSketchRect(const ScreenRect* rect, bool updateNow, bool relayout) {
    bool result = false;
    // A null rectangle or a relayout request marks the whole client: it becomes engine dirty area,
    // the canvas is rebuilt and the whole window is invalidated. A relayout also invalidates the
    // page's other views.
    if (!rect || relayout) {
        Sketch* page = Page();
        RECT client;
        GetClientRect(&client);
        const ScreenRect whole = DeviceToSketchRect(client);
        {
            SketchScope scope(page);
            if (page) UnionDirtyRect(&whole);
            RebuildOffscreenCanvas(&m_port);
        }
        InvalidateRect(nullptr, false);
        if (relayout && page) InvalidateSketchViews(page);
        result = true;
    } else if (!ScreenRectIsEmpty(*rect)) {
        // Returns false for an empty rectangle or one wholly outside the client area.
        RECT device = SketchToDeviceRect(*rect);
        RECT client;
        GetClientRect(&client);
        RECT clipped;
        if (IntersectRect(&clipped, &device, &client)) {
            InvalidateRect(&clipped, false);
            result = true;
        }
    }
    if (updateNow) UpdateWindow();
    return result;
}

void CYRNView::FadeTraces() {
    Sketch* page = Page();
    // Nothing happens while the page has no traced area. The window is invalidated only when
    // FadeTracesStep returns true.
    if (!page || ScreenRectIsEmpty(page->tracedArea)) return;
    if (FadeTracesStep(&m_port)) InvalidateRect(nullptr, true);
}

void CYRNView::SetViewCursor() {
    if (BusyCursorWanted()) {
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        return;
    }
    CFernwickDoc* doc = GetFernwickDoc();
    Sketch* page = Page();
    // The plain arrow shows without a page, when this page is not the engine's front sketch, or
    // while the press that closed a menu is still held.
    if (!page || page != gEngine.frontSketch || (doc && doc->m_menuJustClosed && PrimaryButtonDown())) {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return;
    }
    SetCursor(CursorForKind(MouseCursorKind()));
}

BOOL CYRNView::OnSetCursor(CWnd*, UINT, UINT) {
    SetViewCursor();
    return TRUE;
}

// Nothing is erased, because every pixel is painted from the back buffer or redrawn.
BOOL CYRNView::OnEraseBkgnd(CDC*) { return TRUE; }

void CYRNView::OnWindowPosChanged(WINDOWPOS*) { Default(); }

void CYRNView::OnSysColorChange() { InvalidateSketchRect(nullptr, false, true); }

void CYRNView::OnDestroy() {
    CFernwickDoc* doc = GetFernwickDoc();
    // Clears the document's front-view pointer so the document does not keep pointing at a
    // destroyed view.
    if (doc && doc->m_frontView == this) doc->m_frontView = nullptr;
    ReleaseOffscreenCanvas(&m_port);
    CView::OnDestroy();
}

// ---- The mouse road ---------------------------------------------------------------

// The document's one-shot flags, spent by a press: false when the press is to be
// swallowed (the click that dismissed something else).
bool CYRNView::TakePress(CFernwickDoc* doc) {
    if (doc->m_swallowNextClick) {
        doc->m_swallowNextClick = 0;
        return false;
    }
    // The menu flag is spent by this press, and the cursor is refreshed now that the menu is gone.
    if (doc->m_menuJustClosed) {
        doc->m_menuJustClosed = 0;
        SetViewCursor();
    }
    return true;
}

void CYRNView::OnLButtonDown(UINT, CPoint point) {
    CFernwickDoc* doc = GetFernwickDoc();
    Sketch* page = Page();
    if (!doc || !page || !TakePress(doc)) return;
    // Capture keeps the release coming to this view even if it happens outside the window.
    SetCapture();
    uint32_t flags = 0;
    // The Alt state is remembered from press to release.
    m_altDown = KeyHeld(VK_MENU) ? 1 : 0;
    if (m_altDown) flags = kMouseFlagAlt;
    const ScreenPoint p = DeviceToSketchPoint(point.x, point.y);
    flags += ShiftFlags();
    {
        SketchScope scope(page);
        // A hover at the press point comes before the press itself.
        SketchMouseHover(flags, p, 1);
        SketchMouseDown(flags, p);
    }
    IdleUpdate(0);
    m_downTime = GetTickCount();
    m_downPoint = p;
    // A press in a view that is not the front view makes it the front view and records its visible
    // area.
    if (!doc->IsFrontView(this)) {
        doc->SetFrontView(this);
        UpdateVisibleRect();
    }
    SetViewCursor();
    IdleUpdate(0);
}

void CYRNView::OnMouseMove(UINT, CPoint) {
    CFernwickDoc* doc = GetFernwickDoc();
    Sketch* page = Page();
    if (!doc || !page) return;
    if (doc->m_menuJustClosed && PrimaryButtonDown()) return;
    if (page != gEngine.frontSketch) return;
    HWND foreground = ::GetForegroundWindow();
    // Hover is tracked only when the foreground window is this view or one of its ancestors.
    if (!foreground || (foreground != m_handle && !::IsChild(foreground, m_handle))) return;
    // The position comes from the cursor itself rather than from the message.
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    uint32_t flags = ShiftFlags();
    if (KeyHeld(VK_MENU)) flags += kMouseFlagAlt;
    {
        SketchScope scope(page);
        SketchMouseHover(flags, DeviceToSketchPoint(cursor.x, cursor.y), 1);
    }
    IdleUpdate(0);
    SketchScope scope(page);
    FlushPendingRedraw(1);
}

void CYRNView::OnLButtonUp(UINT flags, CPoint point) {
    CFernwickDoc* doc = GetFernwickDoc();
    Sketch* page = Page();
    if (!doc || !page) return;
    // After a menu closes, the release is taken as a move, and both one-shot flags are cleared
    // without ending a press.
    if (doc->m_menuJustClosed) {
        doc->m_menuJustClosed = 0;
        doc->m_swallowNextClick = 0;
        OnMouseMove(flags, point);
        return;
    }
    {
        SketchScope scope(page);
        const ScreenPoint p = DeviceToSketchPoint(point.x, point.y);
        ReleaseCapture();
        m_altDown = 0;
        SketchMouseUp(ShiftFlags(), p);
    }
    IdleUpdate(0);
    doc->SetFrontView(this);
}

void CYRNView::OnLButtonDblClk(UINT, CPoint point) {
    CFernwickDoc* doc = GetFernwickDoc();
    Sketch* page = Page();
    // A double click is a press as well (the engine takes it as one): it obeys the
    // document's one-shot flags as a button-down does. Left set, the menu's flag would
    // make the release after it a mere move, and the press would never end (under Wine
    // the click that ends a menu bar's keyboard mode reaches the view as a double click).
    if (!doc || !page || !TakePress(doc)) return;
    {
        SketchScope scope(page);
        SketchDoubleClick(ShiftFlags(), DeviceToSketchPoint(point.x, point.y));
    }
    IdleUpdate(0);
}

void CYRNView::OnRButtonDown(UINT flags, CPoint point) {
    if (Sketch* page = Page()) {
        SketchScope scope(page);
        // A right press reaches the engine as a press carrying the right-button flag, plus shift
        // when it is held.
        const uint32_t mouse = KeyHeld(VK_SHIFT) ? kMouseFlagRight | kMouseFlagShift : kMouseFlagRight;
        SketchMouseDown(mouse, DeviceToSketchPoint(point.x, point.y));
    }
    CView::OnRButtonDown(flags, point);
}

void CYRNView::OnMButtonDown(UINT, CPoint) {
    // Runs on the engine's front sketch, whatever page this view shows.
    SketchScope scope(gEngine.frontSketch);
    HandleViewCommand(kStepToolForward, kKeyStepsToolbox);
}

BOOL CYRNView::OnMouseWheel(UINT flags, short delta, CPoint point) {
    CMainFrame* frame = TheMainFrame();
    // Without a visible toolbox the wheel scrolls as any view does.
    if (!frame || !frame->IsToolboxVisible()) return CView::OnMouseWheel(flags, delta, point);
    const int32_t steps = WheelToolSteps(delta);
    SketchScope scope(gEngine.frontSketch);
    // Each wheel step sends one forward or backward toolbox command; for example, steps of -3 send
    // the down key three times.
    for (int32_t i = 0; i < (steps < 0 ? -steps : steps); ++i) {
        HandleViewCommand(steps > 0 ? kWheelForward : kWheelBackward, kKeyStepsToolbox);
    }
    return TRUE;
}

void CYRNView::OnChar(UINT ch, UINT, UINT) {
    // Printable characters and tab (shift-tab steps back) go to the front sketch; other control
    // characters go to TranslateSpecialKey.
    if (ch >= 32) {
        SketchScope scope(gEngine.frontSketch);
        HandleSketchChar(ch);
    } else if (ch == '\t') {
        SketchScope scope(gEngine.frontSketch);
        HandleSketchTab(KeyHeld(VK_SHIFT));
    } else {
        TranslateSpecialKey(ch);
    }
}

void CYRNView::OnEditClear() {
    // When an edit control has focus, the command becomes a Delete key press in that control
    // instead of an engine delete.
    if (FocusIsEdit(::GetFocus())) {
        ::SendMessageA(::GetFocus(), WM_KEYDOWN, VK_DELETE, 0);
        return;
    }
    SketchScope scope(gEngine.frontSketch);
    HandleViewCommand(kKeyDelete, 0);
}

void CYRNView::OnDeleteBackward() {
    // When an edit control has focus, the command becomes a backspace character in that control
    // instead of an engine command.
    if (FocusIsEdit(::GetFocus())) {
        ::SendMessageA(::GetFocus(), WM_CHAR, 8, 0);
        return;
    }
    SketchScope scope(gEngine.frontSketch);
    HandleViewCommand(kKeyBackspace, 0);
}

bool CYRNView::PageHasPrintExtent() {
    Sketch* page = Page();
    if (!page) return false;
    bool any = false;
    {
        SketchScope scope(page);
        // The page's own print flags decide the extent; when nothing is printable the user sees
        // the alert and printing stops.
        any = ComputePrintExtentClipped(page->printSettings.uiFlag != 0, page->printSettings.clipLargePlots != 0);
    }
    if (!any) ShowAlertByCode(kNothingToPrintAlert, 0);
    return any;
}

void CYRNView::OnPrintCommand() {
    if (!PageHasPrintExtent()) return;
    // A zero scale makes OnPrepareDC compute the layout again for the printer chosen next.
    m_printSettings.scalePercent = 0;
    CView::OnFilePrint();
    MaskFpuExceptions();
}

void CYRNView::OnPrintPreviewCommand() {
    if (!PageHasPrintExtent()) return;
    m_printSettings.scalePercent = 0;
    // Without a printer the preview has told the user already.
    if (DoPrintPreview(IDD_PREVIEW_BAR, this, RUNTIME_CLASS(CYrnPreview), new CPrintPreviewState) ==
        PreviewStart::failed) {
        ShowAppMessage(IDS_LIB_COMMAND_FAILED);
    }
    MaskFpuExceptions();
}

bool CYRNView::OnPreparePrinting(CPrintInfo* info) {
    // Asks the preview for two pages.
    info->m_previewPageCount = 2;
    return DoPreparePrinting(info);
}

// Print settings come from the printer's resolution and size together with the page's own choices.
// SetMaxPage gets the page count kept between 1 and one below kUnknownPageCount, so a count of 0
// still gives 1.
void CYRNView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    Sketch* page = Page();
    if (!page) return;
    SketchScope scope(page);
    PrintSettings& s = m_printSettings;
    InitPrintSettings(&s);
    s.resolution = dc->GetDeviceCaps(LOGPIXELSX);
    s.pageWidth = static_cast<int16_t>(std::min(dc->GetDeviceCaps(HORZRES), 0x7fff));
    s.pageHeight = static_cast<int16_t>(std::min(dc->GetDeviceCaps(VERTRES), 0x7fff));
    // A page with no positive scale prints at 100 percent.
    s.scalePercent = page->printSettings.scalePercent > 0 ? page->printSettings.scalePercent : 100.0;
    s.fitToPage = page->printSettings.fitToPage;
    s.uiFlag = page->printSettings.uiFlag;
    s.clipLargePlots = page->printSettings.clipLargePlots;
    ComputePrintExtentClipped(s.uiFlag != 0, s.clipLargePlots != 0);
    // Pages printed here are paper: the drawing sizes its pens for the printer.
    SetPrintingToPage(true);
    BeginPrintPage(page, 1, &s);
    // Page numbers of a run are 16-bit, the last meaning "unknown".
    info->SetMaxPage(static_cast<UINT>(std::clamp<int32_t>(CountPrintPages(page, &s), 1, kUnknownPageCount - 1)));
    // UI fonts are set for the printer's resolution here and restored in OnEndPrinting.
    UseUiFontsForDpi(s.resolution);
}

void CYRNView::OnPrint(CDC* dc, CPrintInfo* info) {
    // The origin moves to the top-left of the draw area the framework gives for this page.
    dc->SetViewportOrg(info->m_drawArea.left, info->m_drawArea.top);
    m_printSettings.pageNumber = info->m_currentPage;
    Sketch* page = Page();
    if (page) {
        AcquirePortDC();
        m_port.paintRect = SketchToDeviceRect(page->printExtent);
        // Pages beyond the layout's count print nothing.
        if (CountPrintPages(page, &m_printSettings) >= int32_t(info->m_currentPage)) {
            // The drawing gets a copy of the port with the printer DC, so m_port keeps the window
            // DC; SavedDCState restores the printer DC afterwards.
            GraphicsPort printer = m_port;
            printer.dc = dc->m_handle;
            const SavedDCState saved(dc->m_handle);
            SketchScope scope(page);
            DrawPrintPage(page, &printer, &m_printSettings);
        }
    }
    MaskFpuExceptions();
}

void CYRNView::OnEndPrinting(CDC*, CPrintInfo*) {
    // Undoes OnBeginPrinting: UI fonts, the page's print state and the printing flag. The whole
    // view is then redrawn for the screen.
    RestoreUiFonts();
    Sketch* page = Page();
    EndPrinting(page);
    SetPrintingToPage(false);
    if (page) InvalidateSketchRect(nullptr, false, false);
}

void CYRNView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CView* previewView) {
    CView::OnEndPrintPreview(dc, info, point, previewView);
    // The view is repainted once the preview window that covered it closes.
    Invalidate(false);
}
