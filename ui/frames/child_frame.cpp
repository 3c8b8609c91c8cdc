#include "ui/frames/child_frame.h"

#include "classlib/doc.h"
#include "engine/core/services/later_release.h"
#include "engine/core/sketch.h"
#include "engine/docio/engine_document.h"
#include "ui/app/main_app.h"
#include "ui/doc/document_services.h"
#include "ui/doc/fernwick_doc.h"
#include "ui/portable/stored_window_size.h"
#include "ui/portable/window_fit.h"
#include "ui/view/sketch_view.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
    ON_WM_SYSCOMMAND()
    ON_WM_MDIACTIVATE()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CChildFrame::CChildFrame() = default;

bool CChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    if (!m_splitter.Create(this, 1, 2, CSize(10, 10), context,
                           WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLITTER_DYNAMIC, AFX_IDW_PANE_FIRST)) {
        return false;
    }
    // The splitter holds the pane identifier the frame would look for its view by.
    CWnd* first = m_splitter.GetPane(0, 0);
    if (first && first->IsKindOf(RUNTIME_CLASS(CView))) SetActiveView(static_cast<CView*>(first), false);
    return true;
}

void CChildFrame::ActivateFrame(int showCommand) {
    CMainApp* app = TheApp();
    // A new frame is the active child as soon as it exists: the first one is the one
    // without a sibling.
    bool firstChild = true;
    for (HWND w = ::GetWindow(::GetParent(m_handle), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        if (w != m_handle && ::GetWindow(w, GW_OWNER) == nullptr) firstChild = false;
    }
    if (firstChild && app && app->m_maximiseChildren) showCommand = SW_SHOWMAXIMIZED;
    CMDIChildWnd::ActivateFrame(showCommand);
}

void CChildFrame::OnUpdateFrameTitle(bool addToTitle) {
    CMDIChildWnd::OnUpdateFrameTitle(addToTitle);
    // The library wrote the title afresh: no page part is in it any more.
    m_pageSuffix.Empty();
    CDocument* doc = GetActiveDocument();
    if (doc && doc->IsKindOf(RUNTIME_CLASS(CFernwickDoc))) UpdateFrameTitle(static_cast<CFernwickDoc*>(doc));
}

void CChildFrame::OnSysCommand(UINT id, LPARAM) {
    // Stepping to another window would leave a drag in a sketch holding the mouse.
    const UINT command = id & 0xFFF0;
    if ((command == SC_NEXTWINDOW || command == SC_PREVWINDOW) && SketchViewFromHandle(::GetCapture())) return;
    // Where the close box runs the engine's close command, that command decides (it asks
    // to save a changed document, and does nothing while it is disabled).
    if (command == SC_CLOSE) {
        if (const auto form = LaterForms().window.childCloseCommand; form && form()) return;
    }
    Default();
}

void CChildFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    CDocument* doc = activate ? GetActiveDocument() : nullptr;
    if (doc && doc->IsKindOf(RUNTIME_CLASS(CFernwickDoc))) {
        auto* fdoc = static_cast<CFernwickDoc*>(doc);
        if (Sketch* page = fdoc->CurrentPage()) {
            SketchScope scope(page);
            if (gEngine.frontSketch != page) MakeCurrentSketchFront();
            UpdateFrameTitle(fdoc);
        }
    }
    RememberWindowSize();
}

void CChildFrame::OnSize(UINT type, int cx, int cy) {
    CMDIChildWnd::OnSize(type, cx, cy);
    RememberWindowSize();
}

namespace {

bool SamePlace(const WindowPlace& a, const WindowPlace& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The frame and caption above a window's client area: what must show of it to move it.
int32_t TitleBarHeight(HWND window) {
    RECT r{ 0, 0, 0, 0 };
    ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongA(window, GWL_EXSTYLE)));
    return -r.top;
}

}  // namespace

// Every move and size of the window passes here once it is done. What the user does (a
// drag of the caption or an edge, the Window menu's arrangements) becomes the user's
// place; what the frame does to keep the window in reach does not, and a window restored
// from maximised or from an icon shows at the user's place again, in reach.
void CChildFrame::OnWindowPosChanged(WINDOWPOS* pos) {
    const bool wasPlain = m_seenPlain;
    Default();
    const bool plain = !IsIconic() && !IsZoomed();
    m_seenPlain = plain;
    if (!plain) return;
    const WindowPlace now = PlaceNow();
    const WindowPlace before = m_seenPlace;
    m_seenPlace = now;
    if (m_placing) return;
    if (!wasPlain) {
        // It comes back where the system kept it, which may be a place the frame chose.
        KeepInReach();
        return;
    }
    if (SamePlace(now, before) || (pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE)) return;
    if (!m_hasUserPlace || now.width != before.width || now.height != before.height) {
        m_userPlace = now;
        m_hasUserPlace = true;
    } else {
        // Moved only: a window shown smaller than its user made it keeps that size for
        // when the frame has room for it.
        m_userPlace.x = now.x;
        m_userPlace.y = now.y;
    }
    // Where the user leaves it, in this frame, it stays, even partly outside; a window
    // shown smaller than its own size stands only where it can be reached.
    m_userRoom = SamePlace(m_userPlace, now) ? RoomNow() : kNoUserRoom;
    RememberWindowSize();
}

WindowPlace CChildFrame::PlaceNow() const {
    RECT r{};
    ::GetWindowRect(m_handle, &r);
    ::MapWindowPoints(nullptr, ::GetParent(m_handle), reinterpret_cast<POINT*>(&r), 2);
    return { r.left, r.top, r.right - r.left, r.bottom - r.top };
}

ClientRoom CChildFrame::RoomNow() const {
    RECT area{};
    HWND client = ::GetParent(m_handle);
    if (!client || !::GetClientRect(client, &area)) return { 0, 0 };
    return { area.right, area.bottom };
}

WindowPlace CChildFrame::UserPlace() {
    if (!m_hasUserPlace) {
        m_hasUserPlace = true;
        m_userRoom = kNoUserRoom;
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        if (!IsIconic() && !IsZoomed()) {
            m_userPlace = PlaceNow();
        } else if (::GetWindowPlacement(m_handle, &wp)) {
            const RECT& r = wp.rcNormalPosition;
            m_userPlace = { r.left, r.top, r.right - r.left, r.bottom - r.top };
        }
    }
    return m_userPlace;
}

void CChildFrame::KeepInReach() {
    if (!m_handle || IsIconic() || IsZoomed()) return;
    const ClientRoom room = RoomNow();
    const WindowPlace shown = ShownPlace(UserPlace(), m_userRoom, room, TitleBarHeight(m_handle));
    if (SamePlace(shown, PlaceNow())) return;
    m_placing = true;
    SetWindowPos(nullptr, shown.x, shown.y, shown.width, shown.height, SWP_NOZORDER | SWP_NOACTIVATE);
    m_placing = false;
}

void CChildFrame::SizeForUser(int32_t width, int32_t height) {
    const WindowPlace place = UserPlace();
    m_userPlace = { place.x, place.y, width, height };
    // Not the user's own choice: a size the frame cannot hold now is brought within reach.
    m_userRoom = kNoUserRoom;
    KeepInReach();
    RememberWindowSize();
}

// The size stored with the document is the user's: the view's size in a maximised
// window, otherwise the client size the window has at the size its user gave it, however
// small the frame shows it now.
void CChildFrame::RememberWindowSize() {
    CWnd* pane = m_splitter.m_handle ? m_splitter.GetPane(0, 0) : nullptr;
    if (!pane || !pane->IsKindOf(RUNTIME_CLASS(CYRNView))) return;
    auto* view = static_cast<CYRNView*>(pane);
    CFernwickDoc* doc = view->GetFernwickDoc();
    EngineDocument* engine = doc ? doc->Engine() : nullptr;
    if (!engine) return;
    RECT client;
    GetClientRect(&client);
    int32_t width = client.right - client.left;
    int32_t height = client.bottom - client.top;
    if (!IsZoomed()) {
        const WindowPlace user = UserPlace();
        RECT frame{ 0, 0, 0, 0 };
        ::AdjustWindowRectEx(&frame, GetStyle() & ~(WS_MINIMIZE | WS_MAXIMIZE), FALSE, GetExStyle());
        width = user.width - (frame.right - frame.left);
        height = user.height - (frame.bottom - frame.top);
    }
    // A zoom not computed yet (0) counts as 100 %.
    engine->windowWidth =
        StoredWindowExtent(width - ::GetSystemMetrics(SM_CXVSCROLL), view->m_zoomX, engine->windowWidth);
    engine->windowHeight =
        StoredWindowExtent(height - ::GetSystemMetrics(SM_CYHSCROLL), view->m_zoomY, engine->windowHeight);
}
