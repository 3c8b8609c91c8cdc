/*
 * Views are the windows that show a document inside a frame. Creation with a context that names a
 * document registers the view with it. Destroying the window clears the frame's active view,
 * PostNcDestroy deletes the object, and the destructor removes the view from its document.
 * Commands go to the view and then to its document. Painting prepares the DC and then calls
 * OnDraw, and the initial update message leads through OnInitialUpdate and OnUpdate to a full
 * repaint.
 */
#include "classlib/view.h"

#include "classlib/doc.h"
#include "classlib/gdi.h"
#include "classlib/print.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(InitialUpdateMessage, OnInitialUpdateMessage)
    ON_COMMAND_EX(CMD_NEXT_PANE, OnNextPaneCmd)
    ON_COMMAND_EX(CMD_PREVIOUS_PANE, OnNextPaneCmd)
    ON_UPDATE_COMMAND_UI(CMD_NEXT_PANE, OnUpdateNextPaneMenu)
    ON_UPDATE_COMMAND_UI(CMD_PREVIOUS_PANE, OnUpdateNextPaneMenu)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
    // Runs after PostNcDestroy's delete, so the document never keeps a view whose window and
    // object are gone.
    if (m_document) m_document->RemoveView(this);
}

bool CView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = ViewWindowClass();
    // The frame draws the client edge; the view keeps its own border only inside splitters.
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        // The border is moved to the extended client edge, with the plain border style removed.
        cs.style &= ~WS_BORDER;
    }
    return true;
}

bool CView::Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                   CWnd* parent, UINT id, CCreateContext* context) {
    return CWnd::Create(className, windowName, style, rect, parent, id, context);
}

int CView::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    // Only a view created with a context that names a document is added to it. Any other view has
    // no document until one adds it.
    if (context && context->m_currentDocument) context->m_currentDocument->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    CFrameWnd* frame = GetParentFrame();
    // Clears the frame's pointer before the window goes, so the frame is not left holding a
    // destroyed view.
    if (frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, false);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy() { delete this; }

bool CView::OnCmdMsg(UINT id, int code, void* extra, CommandHandlerInfo* handlerInfo) {
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return true;
    // Without a document, a command the view does not handle goes unhandled.
    return m_document && m_document->OnCmdMsg(id, code, extra, handlerInfo);
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

// A click into a view makes it the active view of its frame.
int CView::OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message) {
    int result = CWnd::OnMouseActivate(topParent, hitTest, message);
    // A refused activation is passed on without making this the active view.
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
    if (CFrameWnd* frame = GetParentFrame()) {
        if (frame->GetActiveView() != this) frame->SetActiveView(this);
    }
    return result;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView* sender, LPARAM, CObject*) {
    // The view that made the change is not repainted. A null sender, as from OnInitialUpdate,
    // repaints every view.
    if (sender != this) Invalidate(true);
}

// A document whose length is unknown prints one page unless the view says otherwise.
void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
    if (info && !info->m_preview && info->GetMaxPage() == kUnknownPageCount) {
        // Only page 1 continues, so an unknown length prints one page. Preview is left as it is.
        info->m_continuePrinting = info->m_currentPage == 1;
    }
}

void CView::OnActivateView(bool activate, CView* activateView, CView*) {
    if (activate && activateView == this) {
        CFrameWnd* frame = GetParentFrame();
        if (frame && frame->GetActiveView() == this && ::GetFocus() != m_handle) {
            // The focus follows only within the active top-level window.
            CWnd* top = GetTopLevelParent();
            // A view in a window that is not active does not take the focus.
            if (top && top->m_handle == ::GetActiveWindow()) SetFocus();
        }
    }
}

// With the default answer of false, nothing is printed unless a view overrides it.
bool CView::OnPreparePrinting(CPrintInfo*) { return false; }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
// Printing draws the view into the printer DC in the same way it paints the screen.
void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
