/*
 * Supports a server object edited inside a container window. COleIPFrameWnd is created as a child
 * of the container window, builds its view from the server document, and sizes itself to the
 * object's position. A COleResizeBar covering its client draws eight handles; dragging one moves
 * the frame live and finally asks the document for the new position, restoring the old one when
 * refused. COleDropTarget registers a drop target that refuses every drag, and ClaimLeftBorder
 * negotiates a strip of the container frame's border.
 */
#include "classlib/ole_ipframe.h"

#include <algorithm>

#include "classlib/com_object.h"
#include "classlib/doc.h"
#include "classlib/ole_server_doc.h"

namespace {

// Answers every drag with DROPEFFECT_NONE, so nothing can be dropped on the registered window.
class RefusingDropTarget final : public SingleInterfaceObject<IDropTarget> {
public:
    RefusingDropTarget() : SingleInterfaceObject(IID_IDropTarget) {}
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override { return None(effect); }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override { return None(effect); }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override { return None(effect); }

private:
    // Drag methods may be given a null effect pointer, so it is written only when present.
    static HRESULT None(DWORD* effect) {
        if (effect) *effect = DROPEFFECT_NONE;
        return S_OK;
    }
};

}  // namespace

// ---- Resize bar

IMPLEMENT_DYNAMIC(COleResizeBar, CWnd)

BEGIN_MESSAGE_MAP(COleResizeBar, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// Side of each square handle in pixels; kLeastSide is 21.
constexpr int kHandleSize = 7;
// Less than this the object cannot become: its handles would overlap.
constexpr int kLeastSide = 3 * kHandleSize;

// Which edges a handle moves, by handle.
struct HandleEdges {
    bool left, top, right, bottom;
};
// Handles run clockwise from the top-left corner: 0 top-left, 1 top, 2 top-right, 3 right, 4
// bottom-right, 5 bottom, 6 bottom-left, 7 left.
constexpr HandleEdges kHandleEdges[8] = {
    // left   top    right  bottom
    { true,  true,  false, false },
    { false, true,  false, false },
    { false, true,  true,  false },
    { false, false, true,  false },
    { false, false, true,  true  },
    { false, false, false, true  },
    { true,  false, false, true  },
    { true,  false, false, false },
};

// Corners 0 and 4 share one diagonal cursor, 2 and 6 the other; 1 and 5 size vertically, and 3 and
// 7 fall to the horizontal default.
LPCSTR HandleCursor(int handle) {
    switch (handle) {
        case 0: case 4: return IDC_SIZENWSE;
        case 2: case 6: return IDC_SIZENESW;
        case 1: case 5: return IDC_SIZENS;
        default: return IDC_SIZEWE;
    }
}

}  // namespace

bool COleResizeBar::Create(CWnd* parent, DWORD style, UINT id) {
    RECT r{};
    // Starts over the parent's whole client; without a parent the rectangle stays empty.
    // WS_EX_TRANSPARENT keeps the bar from hiding siblings beneath it.
    if (parent) parent->GetClientRect(&r);
    const char* cls = RegisterClassFor(0, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
    return cls && CreateEx(WS_EX_TRANSPARENT, cls, "", style | WS_CHILD, r, parent, id);
}

RECT COleResizeBar::HandleRect(const RECT& area, int handle) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    // The handle's corner: 0 at the low edge, 1 in the middle, 2 at the high edge.
    static constexpr int kColumn[8] = { 0, 1, 2, 2, 2, 1, 0, 0 };
    static constexpr int kRow[8] = { 0, 0, 0, 1, 2, 2, 2, 1 };
    // Each handle sits flush inside the area. For area {0,0,100,60}, handle 3 (column 2, row 1)
    // gets x = 93 and y = (60-7)/2 = 26, giving {93,26,100,33}.
    const int x = area.left + (kColumn[handle] == 0 ? 0 : kColumn[handle] == 1 ? (w - kHandleSize) / 2 : w - kHandleSize);
    const int y = area.top + (kRow[handle] == 0 ? 0 : kRow[handle] == 1 ? (h - kHandleSize) / 2 : h - kHandleSize);
    return RECT{ x, y, x + kHandleSize, y + kHandleSize };
}

int COleResizeBar::HandleAt(const RECT& area, POINT p) {
    // Handles are tried in order, so where two overlap in a tiny area the lower index wins; -1
    // means no handle.
    for (int handle = 0; handle < 8; ++handle) {
        const RECT r = HandleRect(area, handle);
        if (::PtInRect(&r, p)) return handle;
    }
    return -1;
}

RECT COleResizeBar::DraggedRect(const RECT& start, int handle, int dx, int dy) {
    RECT r = start;
    // An unknown handle leaves the rectangle unchanged.
    if (handle < 0 || handle >= 8) return r;
    const HandleEdges& e = kHandleEdges[handle];
    // Moved edges stop kLeastSide short of the opposite edge. For start {10,10,110,70}, handle 0
    // and dx 95, left = min(105, 110-21) = 89.
    if (e.left) r.left = std::min<LONG>(start.left + dx, start.right - kLeastSide);
    if (e.right) r.right = std::max<LONG>(start.right + dx, start.left + kLeastSide);
    if (e.top) r.top = std::min<LONG>(start.top + dy, start.bottom - kLeastSide);
    if (e.bottom) r.bottom = std::max<LONG>(start.bottom + dy, start.top + kLeastSide);
    return r;
}

LRESULT COleResizeBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    RECT client;
    GetClientRect(&client);
    auto* frame = static_cast<COleIPFrameWnd*>(GetParent());
    switch (message) {
        case WM_NCHITTEST: {
            // Screen coordinates go through short, so negative positions on monitors left of or
            // above the primary survive.
            POINT p{ static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
            ::ScreenToClient(m_handle, &p);
            // Outside a handle the bar is transparent to hits, so clicks reach the view under it.
            // During a drag the whole bar stays hit.
            return handle_ >= 0 || HandleAt(client, p) >= 0 ? HTCLIENT : HTTRANSPARENT;
        }
        case WM_SETCURSOR: {
            POINT p;
            ::GetCursorPos(&p);
            ::ScreenToClient(m_handle, &p);
            const int handle = handle_ >= 0 ? handle_ : HandleAt(client, p);
            // Off any handle the default handling picks the cursor.
            if (handle < 0) break;
            ::SetCursor(::LoadCursorA(nullptr, HandleCursor(handle)));
            return TRUE;
        }
        case WM_LBUTTONDOWN: {
            POINT p{ static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
            handle_ = HandleAt(client, p);
            // The parent was cast before it was checked; a parent of another class cancels the
            // drag before anything is done with it.
            if (handle_ < 0 || !frame || !frame->IsKindOf(RUNTIME_CLASS(COleIPFrameWnd))) {
                handle_ = -1;
                return 0;
            }
            ::GetCursorPos(&dragFrom_);
            // The pointer is remembered in screen pixels and the frame in its parent's client
            // pixels. Both scales agree, so later deltas apply directly.
            startPosition_ = frame->PositionInContainer();
            ::SetCapture(m_handle);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (handle_ >= 0 && frame) {
                // The frame follows the pointer; the container decides where it ends up.
                POINT p;
                ::GetCursorPos(&p);
                // The pointer is read again rather than taken from lParam, so it stays in the same
                // screen coordinates as dragFrom_.
                const RECT r = DraggedRect(startPosition_, handle_, p.x - dragFrom_.x, p.y - dragFrom_.y);
                // Only moves the frame; the document is not asked until the button is released.
                frame->RepositionFrame(r, r);
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (handle_ >= 0) {
                EndDrag(true);
                return 0;
            }
            break;
        case WM_KEYDOWN:
            if (handle_ >= 0 && wParam == VK_ESCAPE) {
                EndDrag(false);
                return 0;
            }
            break;
        case WM_CAPTURECHANGED:
            // Capture taken away (another window, a message box): the drag is cancelled.
            if (handle_ >= 0 && reinterpret_cast<HWND>(lParam) != m_handle) EndDrag(false);
            break;
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void COleResizeBar::EndDrag(bool apply) {
    const int handle = handle_;
    // Cleared before ReleaseCapture, so the WM_CAPTURECHANGED that the release sends finds no drag
    // running.
    handle_ = -1;
    if (::GetCapture() == m_handle) ::ReleaseCapture();
    auto* frame = static_cast<COleIPFrameWnd*>(GetParent());
    if (handle < 0 || !frame) return;
    POINT p;
    ::GetCursorPos(&p);
    const RECT r = DraggedRect(startPosition_, handle, p.x - dragFrom_.x, p.y - dragFrom_.y);
    // An unchanged rectangle is not sent to the document; the frame just returns to its start.
    if (apply && !::EqualRect(&r, &startPosition_)) {
        frame->OnResizeRequest(r);
    } else {
        frame->RepositionFrame(startPosition_, startPosition_);
    }
}

void COleResizeBar::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_handle, &ps);
    RECT r;
    GetClientRect(&r);
    // A one-pixel hatched outline marks the object's edge.
    HBRUSH hatch = ::CreateHatchBrush(HS_BDIAGONAL, ::GetSysColor(COLOR_WINDOWFRAME));
    if (hatch) {
        ::FrameRect(dc, &r, hatch);
        ::DeleteObject(hatch);
    }
    // A system colour brush, which is not deleted.
    HBRUSH solid = ::GetSysColorBrush(COLOR_WINDOWFRAME);
    for (int handle = 0; handle < 8; ++handle) {
        const RECT h = HandleRect(r, handle);
        ::FillRect(dc, &h, solid);
    }
    ::EndPaint(m_handle, &ps);
}

// ---- Drop target

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

COleDropTarget::~COleDropTarget() { Revoke(); }

bool COleDropTarget::Register(CWnd* wnd) {
    // Fails without a window handle, or while a window is already registered.
    if (!wnd || !wnd->m_handle || hwnd_) return false;
    target_ = new RefusingDropTarget;
    if (FAILED(::RegisterDragDrop(wnd->m_handle, target_))) {
        // After a failed registration, the Release here drops the reference this object took with
        // new.
        target_->Release();
        target_ = nullptr;
        return false;
    }
    hwnd_ = wnd->m_handle;
    return true;
}

void COleDropTarget::Revoke() {
    // Can be called any number of times; the destructor calls it too.
    if (hwnd_) ::RevokeDragDrop(hwnd_);
    hwnd_ = nullptr;
    if (target_) target_->Release();
    target_ = nullptr;
}

// ---- In-place frame

IMPLEMENT_DYNAMIC(COleIPFrameWnd, CFrameWnd)

COleIPFrameWnd::COleIPFrameWnd() = default;

COleIPFrameWnd::~COleIPFrameWnd() {
    // Drops the references held on the container's frame and document interfaces.
    if (m_containerFrame) m_containerFrame->Release();
    if (m_containerDocument) m_containerDocument->Release();
}

bool COleIPFrameWnd::CreateInPlace(COleServerDoc* doc, CRuntimeClass* viewClass, HWND container,
                                   const RECT& position) {
    m_serverDoc = doc;
    CCreateContext context;
    // The context makes the frame's creation build a view of viewClass on doc.
    context.m_currentDocument = doc;
    context.m_newViewClass = viewClass;
    context.m_newDocTemplate = doc->GetDocTemplate();
    CWnd* parent = CWnd::FromHandle(container);
    if (!Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, position, parent, nullptr, 0,
                &context)) {
        return false;
    }
    InitialUpdateFrame(doc, true);
    // The resize bar was made while the frame had no size yet.
    RepositionFrame(position, position);
    return true;
}

// Creates no bars and reports success.
bool COleIPFrameWnd::OnCreateControlBars(HWND, HWND) { return true; }

// Builds no menu; null means no in-place menu.
HMENU COleIPFrameWnd::BuildInPlaceMenu() { return nullptr; }

// Only the first rectangle is used; it is in the parent's client coordinates.
void COleIPFrameWnd::RepositionFrame(const RECT& position, const RECT&) {
    ::SetWindowPos(m_handle, nullptr, position.left, position.top, position.right - position.left,
                   position.bottom - position.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The resize bar covers the whole client, whatever the layout does with the view.
    if (HWND bar = ::GetDlgItem(m_handle, AFX_IDW_RESIZE_BAR)) {
        RECT client;
        GetClientRect(&client);
        ::SetWindowPos(bar, HWND_TOP, 0, 0, client.right, client.bottom, SWP_NOACTIVATE);
        ::InvalidateRect(bar, nullptr, TRUE);
    }
}

RECT COleIPFrameWnd::PositionInContainer() const {
    RECT r{};
    ::GetWindowRect(m_handle, &r);
    ::MapWindowPoints(nullptr, ::GetParent(m_handle), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void COleIPFrameWnd::OnResizeRequest(const RECT& position) {
    // With no server document, nothing is requested and the frame is left where the drag put it.
    if (!m_serverDoc || !m_serverDoc->RequestPositionChange(position)) {
        // Refused: back to where the container keeps the object.
        if (m_serverDoc) RepositionFrame(m_serverDoc->m_itemPosition, m_serverDoc->m_itemPosition);
    }
}

// Returns an empty rectangle when there is no container frame or any step fails. With width 24 and
// border {0,30,800,600}, the strip is {0,30,24,600}.
RECT COleIPFrameWnd::ClaimLeftBorder(int width) {
    RECT place{};
    if (!m_containerFrame) return place;
    RECT border{};
    if (FAILED(m_containerFrame->GetBorder(&border))) return place;
    BORDERWIDTHS widths{ width, 0, 0, 0 };
    // The space is both requested and set, so the container makes room before the strip is
    // returned.
    if (FAILED(m_containerFrame->RequestBorderSpace(&widths)) || FAILED(m_containerFrame->SetBorderSpace(&widths))) return place;
    place = RECT{ border.left, border.top, border.left + width, border.bottom };
    return place;
}
