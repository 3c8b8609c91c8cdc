/*
 * Implements frame windows. Creation loads a menu and accelerators, makes the first view and lays
 * out the bars. Closing goes through the active document and, for the main window, the
 * application. Commands route from the active view to the frame and then the application.
 * Status-bar prompts travel as StatusPromptMessage: m_shownPrompt records what the bar shows, and
 * OnMenuSelect and OnEnterIdle set m_promptCommand, the prompt to show next. Title and layout
 * refreshes can be deferred as bits in m_pendingIdleWork, which OnIdleUpdateCmdUI carries out.
 * BeginModalState and EndModalState nest through a depth counter and re-enable only the windows
 * they disabled.
 */
#include "classlib/frame.h"

#include "classlib/app.h"
#include "classlib/doc.h"
#include "classlib/menu.h"
#include "classlib/thread_state.h"
#include "classlib/view.h"

// Left and top hold CW_USEDEFAULT so the system picks the position; Create passes them through to
// CreateEx.
const RECT CFrameWnd::kDefaultRect = { static_cast<LONG>(CW_USEDEFAULT), static_cast<LONG>(CW_USEDEFAULT), 0, 0 };

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_ENTERIDLE()
    ON_WM_DROPFILES()
    ON_WM_SETCURSOR()
    ON_WM_QUERYENDSESSION()
    ON_WM_ENDSESSION()
    ON_MESSAGE(StatusPromptMessage, OnSetMessageString)
    ON_MESSAGE(IdleUpdateMessage, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_DDE_INITIATE, OnDDEInitiate)
    ON_MESSAGE(WM_DDE_EXECUTE, OnDDEExecute)
    ON_MESSAGE(WM_DDE_TERMINATE, OnDDETerminate)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

// The accelerator table is not destroyed here: a table loaded from resources
// belongs to the module, and a program that builds its own replaces (and frees) it.
CFrameWnd::~CFrameWnd() = default;

bool CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // Only a missing class is filled in; a class the caller chose is kept.
    if (!cs.lpszClass) cs.lpszClass = FrameWindowClass();
    return true;
}

bool CFrameWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect,
                       CWnd* parent, const char* menuName, DWORD exStyle, CCreateContext* context) {
    // The title is stored before CreateEx, so handlers that run during creation already see it.
    m_title = title;
    HMENU menu = nullptr;
    if (menuName) menu = ::LoadMenuA(ResourceModule(), menuName);
    if (!CreateEx(exStyle, className, title, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_handle : nullptr, menu, context)) {
        // A menu that never got attached is not destroyed with any window, so a failed creation
        // frees it here.
        if (menu) ::DestroyMenu(menu);
        return false;
    }
    return true;
}

// One resource id names the title string, the menu and the accelerator table; the title is field 0
// of the string.
bool CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_helpId = resourceId;
    CString full;
    full.LoadString(resourceId);
    ExtractField(m_title, full, 0);
    // The menu resource is optional: a frame without one has no menu bar.
    if (!Create(nullptr, m_title, style, kDefaultRect, parent, MAKEINTRESOURCEA(resourceId), 0, context)) {
        return false;
    }
    // Recorded so that OnUpdateFrameMenu can put this menu back when no alternative is given.
    m_defaultMenu = ::GetMenu(m_handle);
    LoadAccelTable(MAKEINTRESOURCEA(resourceId));
    // With a context, InitialUpdateFrame sends the initial update later; without one it goes to
    // all descendants now.
    if (!context) SendMessageToDescendants(InitialUpdateMessage, 0, 0, true, true);
    return true;
}

bool CFrameWnd::LoadAccelTable(const char* name) {
    // A table already held is kept, and false is returned, so a table the program installed is not
    // overwritten.
    if (m_accelerators) return false;
    m_accelerators = ::LoadAcceleratorsA(ResourceModule(), name);
    return m_accelerators != nullptr;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    // The creation context arrives in lpCreateParams, the last argument Create hands to CreateEx.
    return OnCreateHelper(cs, static_cast<CCreateContext*>(cs->lpCreateParams));
}

int CFrameWnd::OnCreateHelper(LPCREATESTRUCT cs, CCreateContext* context) {
    // Any step returning -1 aborts the window's creation. The ready prompt is posted, so it is
    // handled after creation returns.
    if (CWnd::OnCreate(cs) == -1) return -1;
    if (!OnCreateClient(cs, context)) return -1;
    PostMessage(StatusPromptMessage, IDS_LIB_READY);
    RecalcLayout();
    return 0;
}

bool CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    // Only a context that names a view class makes a view here; otherwise the client is left empty
    // and creation goes on.
    if (context && context->m_newViewClass) {
        return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
    }
    return true;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    // An object of a class that is not a CWnd is deleted and null returned. The view gets an empty
    // rectangle because OnCreateHelper calls RecalcLayout afterwards, which sizes the pane with id
    // AFX_IDW_PANE_FIRST.
    CObject* made = context->m_newViewClass->CreateObject();
    if (!made || !made->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete made;
        return nullptr;
    }
    CWnd* view = static_cast<CWnd*>(made);
    RECT none = { 0, 0, 0, 0 };
    // A view that fails to create deletes itself on the way out (PostNcDestroy).
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, none, this, id, context)) return nullptr;
    return view;
}

// The frame frees itself once its window is gone, so frames must come from new and must not be
// used after DestroyWindow.
void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnDestroy() { CWnd::OnDestroy(); }

// Our own modal loops are counted; one the system runs (a message box, a common dialog)
// disables the window it stands over.
bool CloseRefusedUnderModal(HWND frame) {
    // A close is refused while this thread counts a modal loop or the root window is disabled. The
    // last active pop-up of the root, if it is not the root itself, is brought to the front.
    HWND top = ::GetAncestor(frame, GA_ROOT);
    if (CurrentThreadState()->modalLoops == 0 && (!top || ::IsWindowEnabled(top))) return false;
    ::MessageBeep(static_cast<UINT>(-1));
    HWND popup = top ? ::GetLastActivePopup(top) : nullptr;
    if (popup && popup != top) ::SetForegroundWindow(popup);
    return true;
}

// The main window's close saves and closes every document first; a frame of a
// document asks the document whether it may close (its last frame closes it).
void CFrameWnd::OnClose() {
    // Order matters: modal check, close handler, the document's consent, saving for the main
    // window, then destruction.
    if (CloseRefusedUnderModal(m_handle)) return;
    if (m_closeHandler) {
        m_closeHandler(this);
        return;
    }
    CWinApp* app = CurrentApp();
    CDocument* doc = m_activeView ? m_activeView->GetDocument() : nullptr;
    if (doc && !doc->CanCloseFrame(this)) return;
    if (app && app->m_mainWindow == this) {
        // With an active document, CanCloseFrame has already been asked, so SaveAllModified runs
        // only when there is none; a refusal keeps the frame open.
        if (!doc && !app->SaveAllModified()) return;
        app->HideApplication();
        app->CloseAllDocuments(false);
        // If closing the documents cleared m_mainWindow, nothing more is done here.
        if (!app->m_mainWindow) return;
    }
    // When every view of an auto-deleting document sits in this frame, OnCloseDocument does the
    // closing; otherwise the document is told via PreCloseFrame and only this frame is destroyed.
    if (doc && doc->m_autoDelete) {
        bool otherFrame = false;
        for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
            CView* view = doc->GetNextView(pos);
            if (view->GetParentFrame() != this) {
                otherFrame = true;
                break;
            }
        }
        if (!otherFrame) {
            doc->OnCloseDocument();
            return;
        }
        doc->PreCloseFrame(this);
    }
    DestroyWindow();
}

BOOL CFrameWnd::OnQueryEndSession() {
    CWinApp* app = CurrentApp();
    // Only the main window asks to save; FALSE from SaveAllModified vetoes the end of the session.
    if (app && app->m_mainWindow == this) return app->SaveAllModified();
    return TRUE;
}

void CFrameWnd::OnEndSession(BOOL ending) {
    // FALSE means the session goes on, so nothing is torn down.
    if (!ending) return;
    CWinApp* app = CurrentApp();
    if (app && app->m_mainWindow == this) {
        app->CloseAllDocuments(true);
        app->ExitInstance();
    }
}

void CFrameWnd::OnSize(UINT type, int, int) {
    // Default handling runs first. A minimized frame skips layout until it is restored.
    CWnd::Default();
    if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::RecalcLayout(bool) {
    // Every child id from 0 to 0xFFFF is a candidate bar, and the pane AFX_IDW_PANE_FIRST takes
    // what remains. Clearing the layout bit keeps idle time from repeating the work.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, layoutAddInset, nullptr, nullptr, true);
    m_pendingIdleWork &= ~pendingLayout;
}

void CFrameWnd::DelayRecalcLayout(bool) {
    // Only marks the work; OnIdleUpdateCmdUI performs it.
    m_pendingIdleWork |= pendingLayout;
}

void CFrameWnd::OnSetFocus(CWnd* old) {
    // Focus goes to the active view only when it has a window; otherwise default handling applies.
    if (m_activeView && m_activeView->m_handle) {
        m_activeView->SetFocus();
    } else {
        CWnd::OnSetFocus(old);
    }
}

bool CFrameWnd::PreTranslateMessage(MSG* msg) {
    // Only keyboard messages are translated. The active document's table wins over the frame's
    // own.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
        HACCEL table = GetDefaultAccelerator();
        if (table && ::TranslateAcceleratorA(m_handle, table, msg)) return true;
    }
    return false;
}

HACCEL CFrameWnd::GetDefaultAccelerator() {
    HACCEL table = nullptr;
    if (CDocument* doc = GetActiveDocument()) table = doc->GetDefaultAccelerator();
    return table ? table : m_accelerators;
}

bool CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The RoutingFramePush object spans the whole dispatch, here and in OnNotify and OnCmdMsg.
    RoutingFramePush routing(this);
    return CWnd::OnCommand(wParam, lParam);
}

bool CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    RoutingFramePush routing(this);
    return CWnd::OnNotify(wParam, lParam, result);
}

bool CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, CommandHandlerInfo* handlerInfo) {
    RoutingFramePush routing(this);
    if (m_activeView && m_activeView->OnCmdMsg(id, code, extra, handlerInfo)) return true;
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return true;
    // A frame nested in another returns false here, so the application is consulted only once, by
    // the outermost frame.
    if (GetParentFrame()) return false;  // the outer frame asks the application
    CWinApp* app = CurrentApp();
    return app && app->OnCmdMsg(id, code, extra, handlerInfo);
}

void CFrameWnd::SetActiveView(CView* view, bool notify) {
    CView* old = m_activeView;
    if (view == old) return;
    // The active view is cleared before the old view is told, so during that notification the
    // frame has no active view. A view without a window never becomes active.
    m_activeView = nullptr;
    if (notify && old) old->OnActivateView(false, view, old);
    if (view && !view->m_handle) view = nullptr;
    m_activeView = view;
    if (notify && view) {
        view->OnActivateView(true, view, old);
    }
}

// The base frame is its own active frame; GetActiveDocument goes through this virtual.
CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

CDocument* CFrameWnd::GetActiveDocument() {
    CView* view = GetActiveFrame() ? GetActiveFrame()->GetActiveView() : nullptr;
    return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::ActivateFrame(int showCommand) {
    // -1 chooses a command: a hidden frame is shown normally, an iconic one restored, and a
    // visible normal one left alone.
    if (showCommand == -1) {
        if (!IsWindowVisible()) {
            showCommand = SW_SHOWNORMAL;
        } else if (IsIconic()) {
            showCommand = SW_RESTORE;
        }
    }
    if (showCommand != -1) {
        BringWindowToTop();
        ShowWindow(showCommand);
    }
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, bool makeVisible) {
    CView* view = nullptr;
    // With no active view, the pane with id AFX_IDW_PANE_FIRST becomes active without
    // notification. It is notified only after the frame is shown, with itself as both the new and
    // the old view.
    if (!GetActiveView()) {
        CWnd* pane = GetDescendantWindow(AFX_IDW_PANE_FIRST, true);
        if (pane && pane->IsKindOf(RUNTIME_CLASS(CView))) {
            view = static_cast<CView*>(pane);
            SetActiveView(view, false);
        }
    }
    if (makeVisible) {
        SendMessageToDescendants(InitialUpdateMessage, 0, 0, true, true);
        ActivateFrame(-1);
        if (view) view->OnActivateView(true, view, view);
    }
    // Frame counts are refreshed before the title is rebuilt.
    if (doc) doc->UpdateFrameCounts();
    OnUpdateFrameTitle(true);
}

void CFrameWnd::OnUpdateFrameTitle(bool addToTitle) {
    // Titles are managed only for frames styled FWS_ADDTOTITLE.
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CDocument* doc = GetActiveDocument();
    UpdateFrameTitleForDocument(addToTitle && doc ? doc->GetTitle().c_str() : nullptr);
}

// With m_title "Editor", docName "Notes" and m_windowNumber 2, the text is "Editor - Notes:2".
// With number -1 or 0 it is "Editor - Notes". With an empty title it is "Notes:2". The window text
// is set only when it differs.
void CFrameWnd::UpdateFrameTitleForDocument(const char* docName) {
    CString text;
    if (docName) {
        CString name(docName);
        if (m_windowNumber > 0) {
            CString number;
            number.Format(":%d", m_windowNumber);
            name += number;
        }
        text = m_title.IsEmpty() ? name : m_title + " - " + name;
    } else {
        text = m_title;
    }
    CString current;
    GetWindowText(current);
    if (current != text) SetWindowText(text);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU menuAlt) {
    // A null alternative restores the default menu; SetMenu runs only for a change.
    HMENU menu = menuAlt ? menuAlt : m_defaultMenu;
    if (menu && ::GetMenu(m_handle) != menu) ::SetMenu(m_handle, menu);
}

void CFrameWnd::GetMessageString(UINT id, CString& message) const {
    CString full;
    // A command with no string gets an empty prompt.
    if (full.LoadString(id)) {
        ExtractField(message, full, 0);
    } else {
        message.Empty();
    }
}

// The status bar is looked up by id among all descendants, not only direct children.
CWnd* CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR, true); }

void CFrameWnd::SetMessageText(const char* text) { SendMessage(StatusPromptMessage, 0, reinterpret_cast<LPARAM>(text)); }

void CFrameWnd::SetMessageText(UINT id) { SendMessage(StatusPromptMessage, id); }

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    // m_shownPrompt changes even with no bar, and the previous id is returned. Text comes from
    // lParam first; IDS_LIB_READY uses its whole string, other ids field 0. Id 0 with no text
    // clears the bar.
    UINT last = m_shownPrompt;
    m_shownPrompt = static_cast<UINT>(wParam);
    CWnd* bar = GetMessageBar();
    if (!bar) return last;
    CString text;
    if (lParam) {
        text = reinterpret_cast<const char*>(lParam);
    } else if (wParam == IDS_LIB_READY) {
        text.LoadString(IDS_LIB_READY);
    } else if (wParam) {
        GetMessageString(static_cast<UINT>(wParam), text);
    }
    bar->SetWindowText(text);
    return last;
}

// Menu prompts follow the highlighted item; closing the menu shows the idle text.
void CFrameWnd::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
    // Flags 0xFFFF with no menu means the menu closed. Separators, pop-ups and commands from
    // SC_SIZE below IDM_WINDOW_LIST_FIRST show nothing. A message is sent only when the prompt
    // changes.
    if (flags == 0xFFFF && !menu) {
        m_promptCommand = IDS_LIB_READY;
    } else if (flags & (MF_SEPARATOR | MF_POPUP)) {
        m_promptCommand = 0;
    } else if (item >= SC_SIZE && item < IDM_WINDOW_LIST_FIRST) {
        m_promptCommand = 0;  // system menu commands have no prompt
    } else {
        m_promptCommand = item;
    }
    if (m_promptCommand != m_shownPrompt) SendMessage(StatusPromptMessage, m_promptCommand);
}

void CFrameWnd::OnEnterIdle(UINT why, CWnd* who) {
    CWnd::OnEnterIdle(why, who);
    // While a menu runs its loop, idle time catches up on a prompt not yet shown.
    if (why == MSGF_MENU && m_promptCommand != m_shownPrompt) {
        SendMessage(StatusPromptMessage, m_promptCommand);
    }
}

// Each item of the opening pop-up asks the command targets for its state. Without
// automatic enabling an item no target handles keeps the state it has.
void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu) {
    // The system menu is left to the system.
    if (sysMenu) return;
    CCmdUI state;
    state.m_menu = popup;
    state.m_itemCount = popup->GetMenuItemCount();
    for (state.m_index = 0; state.m_index < state.m_itemCount; ++state.m_index) {
        state.m_id = popup->GetMenuItemID(static_cast<int>(state.m_index));
        if (state.m_id == 0) continue;   // a separator
        state.m_subMenu = nullptr;
        if (state.m_id == UINT(-1)) {
            // A nested pop-up takes the state of its first command.
            CMenu* sub = popup->GetSubMenu(static_cast<int>(state.m_index));
            if (!sub) continue;
            UINT first = sub->GetMenuItemID(0);
            if (first == 0 || first == UINT(-1)) continue;
            state.m_id = first;
            state.m_subMenu = sub;
            state.DoUpdate(this, false);
        } else {
            // Only ordinary commands below SC_SIZE may be disabled automatically; nested pop-ups
            // never are.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_id < SC_SIZE);
        }
        // An update handler may have added or removed items.
        UINT count = popup->GetMenuItemCount();
        // With 5 items, a handler at index 2 that removes two leaves count 3. The index drops to
        // 0, then moves past items whose id equals the current one, and the loop's increment takes
        // the next. Growth needs no adjustment, since the new count bounds the loop.
        if (count < state.m_itemCount) {
            state.m_index -= state.m_itemCount - count;
            while (state.m_index < count && popup->GetMenuItemID(static_cast<int>(state.m_index)) == state.m_id) {
                ++state.m_index;
            }
        }
        state.m_itemCount = count;
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // A hidden top-level frame defers its idle work; a child frame does it even when hidden.
    if (!IsWindowVisible() && !(GetStyle() & WS_CHILD)) return 0;
    if (m_pendingIdleWork & pendingTitle) {
        // The bit is cleared before the update, so a request made during it survives to the next
        // idle pass.
        m_pendingIdleWork &= ~pendingTitle;
        OnUpdateFrameTitle(true);
    }
    // The notify bit goes to RecalcLayout, then the layout and notify bits are dropped together.
    if (m_pendingIdleWork & pendingLayout) RecalcLayout(m_pendingIdleWork & pendingNotify);
    m_pendingIdleWork &= ~(pendingLayout | pendingNotify);
    return 0;
}

BOOL CFrameWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // While the wait count is positive, the client area shows the wait cursor; TRUE stops default
    // handling from replacing it.
    if (CurrentThreadState()->waitCursorCount > 0 && hitTest == HTCLIENT) {
        if (CWinApp* app = CurrentApp()) app->DoWaitCursor(0);
        return TRUE;
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

// Files dropped from the shell open as documents, in the order given. Names that
// do not fit a path are skipped.
void CFrameWnd::OnDropFiles(HDROP drop) {
    SetActiveWindow();
    // Index 0xFFFFFFFF asks for the number of files.
    UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    CWinApp* app = CurrentApp();
    for (UINT i = 0; i < count && app; ++i) {
        UINT length = ::DragQueryFileA(drop, i, nullptr, 0);
        // The length excludes the terminator, so MAX_PATH or more would not fit in name.
        if (length == 0 || length >= MAX_PATH) continue;
        char name[MAX_PATH];
        // A copy whose length differs from the one first reported is skipped. DragFinish runs even
        // when no application exists.
        if (::DragQueryFileA(drop, i, name, sizeof name) != length) continue;
        app->OpenDocumentFile(name);
    }
    ::DragFinish(drop);
}

void CFrameWnd::BeginModalState() {
    // Only the outermost call collects and disables windows; nested calls just count.
    if (modalDepth_++ > 0) return;
    struct Collect {
        HWND frame;
        std::vector<HWND>* list;
        static BOOL CALLBACK Visit(HWND hwnd, LPARAM data) {
            auto* c = reinterpret_cast<Collect*>(data);
            // Windows of this thread that the frame owns and that are enabled and visible are
            // collected. Windows already disabled are never recorded, so EndModalState leaves them
            // disabled.
            if (hwnd != c->frame && ::GetWindow(hwnd, GW_OWNER) == c->frame && ::IsWindowEnabled(hwnd) &&
                ::IsWindowVisible(hwnd)) {
                c->list->push_back(hwnd);
            }
            return TRUE;
        }
    } collect{ m_handle, &modalDisabled_ };
    modalDisabled_.clear();
    ::EnumThreadWindows(::GetCurrentThreadId(), Collect::Visit, reinterpret_cast<LPARAM>(&collect));
    // Disabling waits until the enumeration has finished.
    for (HWND hwnd : modalDisabled_) ::EnableWindow(hwnd, FALSE);
}

void CFrameWnd::EndModalState() {
    // An End without a Begin is ignored. Windows destroyed during the modal state are skipped.
    if (modalDepth_ == 0 || --modalDepth_ > 0) return;
    for (HWND hwnd : modalDisabled_) {
        if (::IsWindow(hwnd)) ::EnableWindow(hwnd, TRUE);
    }
    modalDisabled_.clear();
}
