/*
 * Builds a multiple-document frame and its child frames on the system MDICLIENT window. The frame
 * creates that client during creation, sends default processing through DefFrameProcA, and turns
 * the arrange, cascade and tile commands into client messages; commands reach the active child
 * before the frame. Children are created by sending WM_MDICREATE to the frame's client while
 * window creation is hooked, and they find their frame as the parent of that client. On activation
 * a child swaps the frame's menu bar and renews its title. The frame's MDI calls use the shared
 * m_mdiClient, which OnDestroy clears.
 */
#include "classlib/mdi.h"

#include "classlib/app.h"
#include "classlib/doc.h"
#include "classlib/menu.h"
#include "classlib/thread_state.h"
#include "classlib/view.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_COMMAND_EX(CMD_ARRANGE_ICONS, OnMDIWindowCmd)
    ON_COMMAND_EX(CMD_CASCADE, OnMDIWindowCmd)
    ON_COMMAND_EX(CMD_TILE_HORIZONTAL, OnMDIWindowCmd)
    ON_COMMAND_EX(CMD_TILE_VERTICAL, OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI_RANGE(CMD_ARRANGE_ICONS, CMD_TILE_VERTICAL, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

bool CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) return false;
    // Keeps the frame's own painting off the client window that covers its middle.
    cs.style |= WS_CLIPCHILDREN;
    return true;
}

// Finds the Window popup in the creation menu so that the client can append its list of children
// to it.
bool CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT cs, CCreateContext*) {
    HMENU popup = GetWindowMenuPopup(cs->hMenu);
    return CreateClient(cs, popup ? CMenu::FromHandle(popup) : nullptr);
}

bool CMDIFrameWnd::CreateClient(LPCREATESTRUCT cs, CMenu* windowMenu) {
    // MDIS_ALLCHILDSTYLES lets children keep the styles they ask for.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES;
    DWORD scrollBars = static_cast<DWORD>(cs->style) & (WS_HSCROLL | WS_VSCROLL);
    style |= scrollBars;
    // Scroll bars move from the frame to the client: they are removed from the frame, and
    // SWP_FRAMECHANGED recomputes its non-client area.
    if (scrollBars) ModifyStyle(scrollBars, 0, SWP_NOREDRAW | SWP_FRAMECHANGED);
    // The client appends its children to windowMenu with command IDs that start at
    // IDM_WINDOW_LIST_FIRST.
    CLIENTCREATESTRUCT ccs{ windowMenu ? windowMenu->m_handle : nullptr, IDM_WINDOW_LIST_FIRST };
    // Made at zero size; RecalcLayout places it around the bars.
    m_mdiClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr, style, 0, 0, 0, 0, m_handle,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                        ModuleInstance(), &ccs);
    return m_mdiClient != nullptr;
}

// Searches the popups from the last to the first and returns the first that holds a window command
// or a child-list ID. With File, Edit, Window and Help, Help is checked first and Window wins if
// it holds CMD_NEW_WINDOW. Submenu items report UINT(-1) and are excluded by that test.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU menuBar) {
    if (!menuBar) return nullptr;
    int count = ::GetMenuItemCount(menuBar);
    for (int i = count - 1; i >= 0; --i) {
        HMENU popup = ::GetSubMenu(menuBar, i);
        if (!popup) continue;
        int items = ::GetMenuItemCount(popup);
        for (int j = 0; j < items; ++j) {
            UINT id = ::GetMenuItemID(popup, j);
            if ((id >= CMD_NEW_WINDOW && id <= CMD_SPLIT_WINDOW) || (id >= IDM_WINDOW_LIST_FIRST && id != UINT(-1))) {
                return popup;
            }
        }
    }
    return nullptr;
}

// DefFrameProcA rather than DefWindowProc, so the client gets its share of the frame's default
// handling.
LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefFrameProcA(m_handle, m_mdiClient, message, wParam, lParam);
}

// The frame lays out its bars and the client itself; the default frame procedure
// would stretch the client over the bars.
void CMDIFrameWnd::OnSize(UINT type, int, int) {
    if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CMDIFrameWnd::OnDestroy() {
    m_mdiClient = nullptr;   // destroyed with its parent; the default procedure must not use it now
    CFrameWnd::OnDestroy();
}

bool CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    // A zero lParam means the command came from a menu or an accelerator and not from a control;
    // IDs from IDM_WINDOW_LIST_FIRST up belong to the client's child list.
    if (!lParam && id >= IDM_WINDOW_LIST_FIRST) {
        // The Window menu's list of child windows. The default handling activates the
        // window picked there; one that is an icon comes back as a window too.
        DefWindowProc(WM_COMMAND, wParam, lParam);
        // A child's control ID is its list ID, so GetDlgItem on the client finds the chosen child.
        HWND picked = m_mdiClient ? ::GetDlgItem(m_mdiClient, static_cast<int>(id)) : nullptr;
        if (picked && ::IsIconic(picked))
            ::SendMessageA(m_mdiClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(picked), 0);
        return true;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

bool CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra, CommandHandlerInfo* handlerInfo) {
    RoutingFramePush routing(this);
    // The active child routes first, so handlers of its view and document take precedence over the
    // frame's.
    if (CMDIChildWnd* child = MDIGetActive()) {
        if (child->OnCmdMsg(id, code, extra, handlerInfo)) return true;
    }
    return CFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

bool CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
    // Only keyboard messages are examined; all others return false here.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
        if (CFrameWnd::PreTranslateMessage(msg)) return true;
        if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && m_mdiClient &&
            ::TranslateMDISysAccel(m_mdiClient, msg)) {
            return true;
        }
    }
    return false;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

void CMDIFrameWnd::OnUpdateFrameTitle(bool addToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CMDIChildWnd* child = MDIGetActive();
    CDocument* doc = GetActiveDocument();
    // With no active child, a maximised child or no document, the frame title gets no document
    // name.
    if (addToTitle && child && !(child->GetStyle() & WS_MAXIMIZE) && doc) {
        // The child's window number is borrowed so that the title built for the document carries
        // it, then put back so the frame keeps its own.
        int own = m_windowNumber;
        m_windowNumber = child->m_windowNumber;
        UpdateFrameTitleForDocument(doc->GetTitle());
        m_windowNumber = own;
    } else {
        UpdateFrameTitleForDocument(nullptr);
    }
}

// The menu is the one given, else the active document's default menu, else the active child's
// shared menu, else the frame's default menu.
void CMDIFrameWnd::OnUpdateFrameMenu(HMENU menuAlt) {
    if (!menuAlt) {
        if (CDocument* doc = GetActiveDocument()) menuAlt = doc->GetDefaultMenu();
    }
    if (!menuAlt) {
        CMDIChildWnd* child = MDIGetActive();
        if (child && child->m_sharedMenu) menuAlt = child->m_sharedMenu;
    }
    if (!menuAlt) menuAlt = m_defaultMenu;
    if (menuAlt) MDISetMenu(menuAlt, GetWindowMenuPopup(menuAlt));
}

HMENU CMDIFrameWnd::MDISetMenu(HMENU frameMenu, HMENU windowMenu) {
    // Without a client (for example after OnDestroy) nothing is sent and null is returned.
    if (!m_mdiClient) return nullptr;
    auto old = reinterpret_cast<HMENU>(::SendMessageA(m_mdiClient, WM_MDISETMENU,
                                                      reinterpret_cast<WPARAM>(frameMenu),
                                                      reinterpret_cast<LPARAM>(windowMenu)));
    ::DrawMenuBar(m_handle);
    return old;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
    // Cleared first so that *maximized is FALSE on every early return.
    if (maximized) *maximized = FALSE;
    if (!m_mdiClient) return nullptr;
    BOOL max = FALSE;
    auto hwnd = reinterpret_cast<HWND>(::SendMessageA(m_mdiClient, WM_MDIGETACTIVE, 0,
                                                      reinterpret_cast<LPARAM>(&max)));
    CWnd* wnd = FromHandlePermanent(hwnd);
    // A window with no CMDIChildWnd wrapper gives null, and *maximized then stays FALSE.
    if (!wnd || !wnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) return nullptr;
    if (maximized) *maximized = max;
    return static_cast<CMDIChildWnd*>(wnd);
}

// Child must not be null; its handle is read directly.
void CMDIFrameWnd::MDIActivate(CWnd* child) {
    ::SendMessageA(m_mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_handle), 0);
}

void CMDIFrameWnd::MDIMaximize(CWnd* child) {
    ::SendMessageA(m_mdiClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->m_handle), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* child) {
    ::SendMessageA(m_mdiClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child->m_handle), 0);
}

void CMDIFrameWnd::MDICascade() { ::SendMessageA(m_mdiClient, WM_MDICASCADE, 0, 0); }

void CMDIFrameWnd::MDITile(int how) { ::SendMessageA(m_mdiClient, WM_MDITILE, static_cast<WPARAM>(how), 0); }

void CMDIFrameWnd::MDIIconArrange() { ::SendMessageA(m_mdiClient, WM_MDIICONARRANGE, 0, 0); }

// Returns false for any other ID, so ON_COMMAND_EX routing goes on to other handlers.
bool CMDIFrameWnd::OnMDIWindowCmd(UINT id) {
    switch (id) {
    case CMD_ARRANGE_ICONS: MDIIconArrange(); return true;
    case CMD_CASCADE: MDICascade(); return true;
    case CMD_TILE_HORIZONTAL: MDITile(MDITILE_HORIZONTAL); return true;
    case CMD_TILE_VERTICAL: MDITile(MDITILE_VERTICAL); return true;
    default: return false;
    }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); }

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_MDIACTIVATE()
    ON_WM_SIZE()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

bool CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) return false;
    cs.style |= WS_CHILD;
    return true;
}

// The resource ID serves both as the help ID and as the name of the accelerator table.
bool CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_helpId = resourceId;
    CWnd* main = parent ? parent : CurrentMainWindow();
    // Without an MDI frame no window is made, so PostNcDestroy runs here as it would after
    // destruction.
    if (!main || !main->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) {
        PostNcDestroy();
        return false;
    }
    // Create already calls PostNcDestroy on its own failure paths, so nothing more happens here.
    if (!Create(nullptr, nullptr, style | WS_CHILD, kDefaultRect, static_cast<CMDIFrameWnd*>(main), context)) {
        return false;
    }
    LoadAccelTable(MAKEINTRESOURCEA(resourceId));
    return true;
}

bool CMDIChildWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect,
                          CMDIFrameWnd* parent, CCreateContext* context) {
    if (!parent) {
        CWnd* main = CurrentMainWindow();
        if (main && main->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) parent = static_cast<CMDIFrameWnd*>(main);
    }
    if (!parent || !parent->m_mdiClient) {
        PostNcDestroy();
        return false;
    }
    CREATESTRUCTA cs{};
    cs.style = static_cast<LONG>(style | WS_CHILD);
    cs.lpszClass = className;
    cs.lpszName = title;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    // A left of CW_USEDEFAULT makes the size default too, since right minus left would mean
    // nothing then.
    if (rect.left == CW_USEDEFAULT) cs.cx = cs.cy = CW_USEDEFAULT;
    cs.hwndParent = parent->m_handle;
    cs.hInstance = ModuleInstance();
    cs.lpCreateParams = context;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return false;
    }
    // The child appears when its frame is activated (ActivateFrame).
    MDICREATESTRUCTA mcs{};
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = cs.hInstance;
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    // Created hidden and not maximised; ActivateFrame shows it and picks the state.
    mcs.style = static_cast<DWORD>(cs.style) & ~(WS_MAXIMIZE | WS_VISIBLE);
    // The creation context goes in lParam and is read back in OnCreate.
    mcs.lParam = reinterpret_cast<LPARAM>(cs.lpCreateParams);
    // Hooked before the send, because creation messages arrive during SendMessageA and must reach
    // this object.
    HookWindowCreation(this);
    HWND hwnd = reinterpret_cast<HWND>(::SendMessageA(parent->m_mdiClient, WM_MDICREATE, 0,
                                                      reinterpret_cast<LPARAM>(&mcs)));
    // As CWnd::CreateEx: a child never made ends in PostNcDestroy too.
    const bool neverReached = UnhookWindowCreation();
    // Only when the hook never saw the window; a window that was made and then failed has already
    // had its destruction path.
    if (!hwnd && neverReached) PostNcDestroy();
    return hwnd != nullptr;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT cs) {
    // For an MDI child, lpCreateParams points at the MDICREATESTRUCTA, whose lParam holds the
    // context.
    auto* mcs = static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams);
    return OnCreateHelper(cs, mcs ? reinterpret_cast<CCreateContext*>(mcs->lParam) : nullptr);
}

bool CMDIChildWnd::DestroyWindow() {
    if (!m_handle) return false;
    // The main frame's title names the active document, which may have been this
    // frame's: it is renewed once the frame is gone (the frame may delete itself).
    CMDIFrameWnd* frame = GetMDIFrame();
    MDIDestroy();
    if (frame) frame->DelayUpdateFrameTitle();
    return true;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // DefMDIChildProcA supplies the child's default MDI handling, which a plain DefWindowProc
    // would not.
    const LRESULT result = ::DefMDIChildProcA(m_handle, message, wParam, lParam);
    // The window menu lists the children by title; not every system renews an entry
    // when its child is retitled, and a new child gets its title only after it was
    // listed, so the list is renewed at once.
    if (message == WM_SETTEXT) {
        if (HWND client = ::GetParent(m_handle)) ::SendMessageA(client, WM_MDIREFRESHMENU, 0, 0);
    }
    return result;
}

bool CMDIChildWnd::PreTranslateMessage(MSG* msg) {
    CMDIFrameWnd* frame = GetMDIFrame();
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_accelerators && frame &&
        ::TranslateAcceleratorA(frame->m_handle, m_accelerators, msg)) {
        return true;
    }
    return false;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    // A child's parent is the MDICLIENT, and that client's parent is the frame.
    HWND client = ::GetParent(m_handle);
    CWnd* frame = FromHandlePermanent(client ? ::GetParent(client) : nullptr);
    return frame && frame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? static_cast<CMDIFrameWnd*>(frame) : nullptr;
}

void CMDIChildWnd::MDIDestroy() {
    HWND client = ::GetParent(m_handle);
    ::SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_handle), 0);
}

void CMDIChildWnd::MDIActivate() {
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() {
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore() {
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->MDIRestore(this);
}

// The default show command keeps the maximised state of the child that was active.
void CMDIChildWnd::ActivateFrame(int showCommand) {
    CMDIFrameWnd* frame = GetMDIFrame();
    bool wasVisible = IsWindowVisible();
    // -1 asks for the default: maximised if the active child or this one is maximised, minimised
    // if this one is minimised.
    if (showCommand == -1) {
        BOOL maximized = FALSE;
        // Called before this child is activated, so the flag is that of the child active until
        // now.
        if (frame) frame->MDIGetActive(&maximized);
        DWORD style = GetStyle();
        if (maximized || (style & WS_MAXIMIZE)) {
            showCommand = SW_SHOWMAXIMIZED;
        } else if (style & WS_MINIMIZE) {
            showCommand = SW_SHOWMINIMIZED;
        }
    }
    CFrameWnd::ActivateFrame(showCommand);
    if (frame) {
        ::SendMessageA(frame->m_mdiClient, WM_MDIREFRESHMENU, 0, 0);
        // Activates when the child was just shown or is not yet the active one.
        if (!wasVisible || frame->MDIGetActive() != this) MDIActivate();
    }
}

void CMDIChildWnd::OnUpdateFrameTitle(bool addToTitle) {
    CDocument* doc = GetActiveDocument();
    if ((GetStyle() & FWS_ADDTOTITLE) && addToTitle && doc) {
        UpdateFrameTitleForDocument(doc->GetTitle());
    } else {
        UpdateFrameTitleForDocument(nullptr);
    }
    // The frame's title depends on the active child's document as well.
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(true);
}

// The MDI frame shows the menu bar of the active child's document; when the last
// child goes, the frame's own menu comes back.
void CMDIChildWnd::OnUpdateFrameMenu(bool activate, CWnd* activateWnd, HMENU menuAlt) {
    CMDIFrameWnd* frame = GetMDIFrame();
    if (!frame) return;
    if (activate) {
        if (!menuAlt) {
            if (CDocument* doc = GetActiveDocument()) menuAlt = doc->GetDefaultMenu();
        }
        if (!menuAlt) menuAlt = m_sharedMenu;
        if (menuAlt) frame->MDISetMenu(menuAlt, frame->GetWindowMenuPopup(menuAlt));
    } else if (!activateWnd && frame->m_defaultMenu) {
        frame->MDISetMenu(frame->m_defaultMenu, frame->GetWindowMenuPopup(frame->m_defaultMenu));
    }
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd* activated, CWnd*) {
    // Default runs first so the system finishes its own activation work.
    Default();
    CView* view = GetActiveView();
    // The view is passed as both the activated and the deactivated view.
    if (view) view->OnActivateView(activate != FALSE, view, view);
    OnUpdateFrameMenu(activate != FALSE, activated, nullptr);
    if (CMDIFrameWnd* frame = GetMDIFrame()) {
        frame->OnUpdateFrameTitle(true);
        frame->DrawMenuBar();
    }
}

void CMDIChildWnd::OnSize(UINT type, int cx, int cy) {
    CFrameWnd::OnSize(type, cx, cy);
    // Delayed, because maximising or restoring decides whether the frame title names the document.
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->DelayUpdateFrameTitle();
}

int CMDIChildWnd::OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message) {
    // Default decides; a no-activate result is returned untouched.
    int result = static_cast<int>(Default());
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
    CMDIFrameWnd* frame = GetMDIFrame();
    // Clicking an inactive child makes it the client's active child.
    if (frame && frame->MDIGetActive() != this) MDIActivate();
    (void)topParent;
    (void)hitTest;
    (void)message;
    return result;
}
