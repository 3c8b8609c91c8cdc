/*
 * Holds the process's current application object and resource module, and runs a thread's message
 * loop. Run alternates two phases: while the queue is empty it calls OnIdle with a rising count
 * until OnIdle answers false, then it pumps every queued message. PumpMessage offers each message
 * to PreTranslateMessage, which tries the thread's own message map and then each window from the
 * target up to the main window. CWinApp's constructor makes itself the current application and its
 * destructor undoes that. Its document calls forward to a document manager that the first
 * AddDocTemplate creates.
 */
#include "classlib/app.h"

#include "classlib/docmgr.h"
#include "classlib/doctempl.h"
#include "classlib/frame.h"
#include "classlib/handle_maps.h"
#include "classlib/recent.h"
#include "classlib/thread_state.h"
#include "classlib/thread_windows.h"

#include <cstring>

namespace {
// Set by each CWinApp constructor, so the last one constructed wins; a destructor clears it only
// while it still points at that object.
CWinApp* currentApp = nullptr;
HINSTANCE resourceHandle = nullptr;
}  // namespace

// With no application or no instance set, this falls back to the executable's own module handle.
HINSTANCE ModuleInstance() {
    if (currentApp && currentApp->m_instance) return currentApp->m_instance;
    return ::GetModuleHandleA(nullptr);
}

// When no resource module is set, resources come from the module instance.
HINSTANCE ResourceModule() { return resourceHandle ? resourceHandle : ModuleInstance(); }

CWinApp* CurrentApp() { return currentApp; }

// The thread that Run recorded for the calling thread, or the application when none is recorded.
CWinThread* CurrentUiThread() {
    CWinThread* thread = CurrentThreadState()->thread;
    return thread ? thread : currentApp;
}

CWnd* CurrentMainWindow() {
    CWinThread* thread = CurrentUiThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

int ShowAppMessage(const char* text, UINT type, UINT helpId) {
    if (CWinApp* app = CurrentApp()) return app->DoMessageBox(text, type, helpId);
    return ::MessageBoxA(nullptr, text, nullptr, type);
}

// With the default helpId of UINT(-1), the prompt's string id also serves as the help id.
int ShowAppMessage(UINT promptId, UINT type, UINT helpId) {
    CString text;
    text.LoadString(promptId);
    return ShowAppMessage(text, type, helpId == UINT(-1) ? promptId : helpId);
}

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread() = default;

// Clears the thread state's pointer so it does not dangle once this object is gone.
CWinThread::~CWinThread() {
    if (CurrentThreadState()->thread == this) CurrentThreadState()->thread = nullptr;
}

bool CWinThread::InitInstance() { return false; }

// After WM_QUIT, wParam carries the code that was passed to PostQuitMessage, so it becomes the
// exit code.
int CWinThread::ExitInstance() {
    FreeTemporaryObjects();
    return static_cast<int>(m_currentMessage.wParam);
}

bool CWinThread::IsIdleMessage(MSG* msg) { return CountsAsIdleMessage(msg); }

// PM_NOREMOVE only peeks at the queue. With the library's OnIdle, counts 0 and 1 do work and count
// 2 answers false, so idle passes stop until a message that counts as idle arrives; that message
// resets the count to 0.
int CWinThread::Run() {
    CurrentThreadState()->thread = this;
    bool idle = true;
    LONG idleCount = 0;
    for (;;) {
        while (idle && !::PeekMessageA(&m_currentMessage, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = false;
        }
        do {
            // WM_QUIT ends the loop, and ExitInstance's result becomes Run's result.
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_currentMessage)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageA(&m_currentMessage, nullptr, 0, 0, PM_NOREMOVE));
    }
}

bool CWinThread::PumpMessage() {
    if (!::GetMessageA(&m_currentMessage, nullptr, 0, 0)) return false;
    // WM_KICKIDLE only wakes the loop and is never dispatched.
    if (m_currentMessage.message != WM_KICKIDLE && !PreTranslateMessage(&m_currentMessage)) {
        ::TranslateMessage(&m_currentMessage);
        ::DispatchMessageA(&m_currentMessage);
    }
    return true;
}

bool CWinThread::PreTranslateMessage(MSG* msg) {
    // A thread message (no window) goes to the thread's own message map.
    if (!msg->hwnd) {
        if (const MsgMapEntry* entry = FindMessageEntry(msg->message)) {
            MsgCall call{ msg->message, msg->wParam, msg->lParam, 0, 0, 0, nullptr };
            entry->thunk(this, call);
            return true;
        }
        return false;
    }
    CWnd* main = GetMainWnd();
    HWND stop = main ? main->m_handle : nullptr;
    // Climbs the parent chain; reaching the main window ends the search with false. Only a chain
    // that runs out of parents first falls through to the main window's last chance below.
    for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
        CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
        if (wnd && wnd->PreTranslateMessage(msg)) return true;
        if (hwnd == stop) return false;
    }
    // A window outside the main window's family: the main window still gets its
    // chance (its accelerators work over modeless pop-ups).
    if (main && main->m_handle && ::IsWindowEnabled(main->m_handle) && main->PreTranslateMessage(msg)) {
        return true;
    }
    return false;
}

// The first passes are the library's own: at 0 the frames and bars bring their
// commands' states and titles up to date, at 1 the temporary objects are freed.
bool CWinThread::OnIdle(LONG count) {
    // Count 0 (or below) sends the idle update to the main window, its descendants and its visible
    // owned pop-ups, then answers true so that pass 1 follows.
    if (count <= 0) {
        CWnd* main = GetMainWnd();
        if (main && main->m_handle && ::IsWindowVisible(main->m_handle)) {
            CallWindowHandler(main, main->m_handle, IdleUpdateMessage, TRUE, 0);
            main->SendMessageToDescendants(IdleUpdateMessage, TRUE, 0, true, true);
            // Floating windows are pop-ups owned by the main window.
            struct Walk {
                HWND owner;
                static BOOL CALLBACK Visit(HWND hwnd, LPARAM data) {
                    auto* walk = reinterpret_cast<Walk*>(data);
                    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
                    // Only windows with a permanent CWnd, owned directly by the main window and
                    // visible, are updated.
                    if (wnd && ::GetWindow(hwnd, GW_OWNER) == walk->owner && ::IsWindowVisible(hwnd)) {
                        CallWindowHandler(wnd, hwnd, IdleUpdateMessage, TRUE, 0);
                        wnd->SendMessageToDescendants(IdleUpdateMessage, TRUE, 0, true, true);
                    }
                    return TRUE;
                }
            } walk{ main->m_handle };
            ::EnumThreadWindows(::GetCurrentThreadId(), Walk::Visit, reinterpret_cast<LPARAM>(&walk));
        }
        return true;
    }
    if (count == 1) {
        FreeTemporaryObjects();
        return true;
    }
    // From pass 2 on there is no library work, so idle passes stop.
    return false;
}

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND_EX_RANGE(CMD_RECENT_FIRST, CMD_RECENT_LAST, OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI(CMD_RECENT_FIRST, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) {
    currentApp = this;
    if (appName) {
        // The name is copied into appName_ so that m_appName points at storage this object owns.
        appName_ = appName;
        m_appName = appName_;
    }
}

CWinApp::~CWinApp() {
    delete m_docManager;
    m_docManager = nullptr;
    delete m_recentFiles;
    m_recentFiles = nullptr;
    // Passing null blocks frees the kept printer's device blocks.
    SelectPrinter(nullptr, nullptr);
    if (currentApp == this) currentApp = nullptr;
}

bool CWinApp::InitApplication() {
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(m_instance, path, sizeof path);
    // On failure or truncation the path is emptied, which leaves the exe name empty.
    if (n == 0 || n >= sizeof path) path[0] = 0;
    const char* name = std::strrchr(path, '\\');
    name = name ? name + 1 : path;
    exeName_ = name;
    int dot = exeName_.ReverseFind('.');
    // A dot at 0 is not stripped: "calc.exe" becomes "calc", but ".cfg" stays whole.
    if (dot > 0) exeName_ = exeName_.Left(dot);
    m_exeName = exeName_;
    // The title comes from the string resource, or the exe name when that fails; the profile name
    // then defaults to the title.
    if (!m_appName) {
        CString title;
        if (!title.LoadString(IDS_LIB_APP_TITLE)) title = exeName_;
        appName_ = title;
        m_appName = appName_;
    }
    if (!m_profileName) {
        profileName_ = m_appName;
        m_profileName = profileName_;
    }
    return true;
}

bool CWinApp::InitInstance() { return true; }

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

bool CWinApp::OnIdle(LONG count) { return CWinThread::OnIdle(count); }

int CWinApp::DoMessageBox(const char* prompt, UINT type, UINT) {
    // Steps undo in reverse: modeless windows off, the top window disabled, other thread windows
    // blocked only while the box is up, then everything restored.
    EnableModeless(false);
    HWND top = nullptr;
    HWND owner = CWnd::GetSafeOwner_(nullptr, &top);
    if (top) ::EnableWindow(top, FALSE);
    const char* caption = m_appName;
    char path[MAX_PATH];
    if (!caption) {
        DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
        // A truncated path (n equal to the buffer size) or a failed call (n of 0) both give an
        // empty caption.
        if (n >= sizeof path) n = 0;
        path[n] = 0;
        caption = path;
    }
    int result;
    {
        ThreadWindowsBlocked others(owner);
        result = ::MessageBoxA(owner, prompt, caption, type);
    }
    if (top) ::EnableWindow(top, TRUE);
    EnableModeless(true);
    return result;
}

// Example: from 0, +1 gives 1 and saves the old cursor; another +1 gives 2 without saving; two -1
// calls bring it back to 0 and restore the saved cursor. A 0 at a count above 0 just shows the
// hourglass again, and a count that would go negative is reset to 0.
void CWinApp::DoWaitCursor(int code) {
    ThreadState* state = CurrentThreadState();
    state->waitCursorCount += code;
    if (state->waitCursorCount > 0) {
        HCURSOR old = ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));  // the hourglass
        if (code > 0 && state->waitCursorCount == 1) state->waitCursorRestore = old;
    } else {
        state->waitCursorCount = 0;
        ::SetCursor(state->waitCursorRestore);
    }
}

void CWinApp::EnableModeless(bool enable) {
    if (!enable) {
        // Only the first disable begins the frame's modal state, and only the matching last enable
        // ends it; enables at a count of 0 are ignored.
        if (modelessDisabled_++ == 0) {
            if (CWnd* main = GetMainWnd(); main && main->IsFrameWnd()) {
                static_cast<CFrameWnd*>(main)->BeginModalState();
            }
        }
    } else if (modelessDisabled_ > 0 && --modelessDisabled_ == 0) {
        if (CWnd* main = GetMainWnd(); main && main->IsFrameWnd()) {
            static_cast<CFrameWnd*>(main)->EndModalState();
        }
    }
}

void CWinApp::AddDocTemplate(CDocTemplate* tmpl) {
    if (!m_docManager) m_docManager = new CDocManager;
    m_docManager->AddDocTemplate(tmpl);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return m_docManager ? m_docManager->GetFirstDocTemplatePosition() : nullptr;
}

// Unlike its neighbours this needs m_docManager; a position from GetFirstDocTemplatePosition is
// non-null only when a manager exists.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const { return m_docManager->GetNextDocTemplate(pos); }

CDocument* CWinApp::OpenDocumentFile(const char* path) {
    return m_docManager ? m_docManager->OpenDocumentFile(path) : nullptr;
}

bool CWinApp::DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, bool openDialog,
                               CDocTemplate* tmpl) {
    return m_docManager && m_docManager->DoPromptFileName(fileName, titleId, flags, openDialog, tmpl);
}

// With no document manager, every document counts as saved.
bool CWinApp::SaveAllModified() { return !m_docManager || m_docManager->SaveAllModified(); }

void CWinApp::CloseAllDocuments(bool endSession) {
    if (m_docManager) m_docManager->CloseAllDocuments(endSession);
}

int CWinApp::GetOpenDocumentCount() { return m_docManager ? m_docManager->GetOpenDocumentCount() : 0; }

void CWinApp::HideApplication() {
    CWnd* main = GetMainWnd();
    if (!main || !main->m_handle) return;
    ::ShowOwnedPopups(main->m_handle, FALSE);
    main->ShowWindow(SW_HIDE);
}

void CWinApp::OnFileNew() {
    if (m_docManager) m_docManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
    if (m_docManager) m_docManager->OnFileOpen();
}

void CWinApp::OnAppExit() {
    if (CWnd* main = GetMainWnd()) main->SendMessage(WM_CLOSE);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    // Skips argv[0]. A leading '/' or '-' marks a switch and is stripped; the last flag is true
    // only for the final argument.
    for (int i = 1; i < __argc; ++i) {
        const char* arg = __argv[i];
        bool isSwitch = arg[0] == '/' || arg[0] == '-';
        info.ParseParam(isSwitch ? arg + 1 : arg, isSwitch, i == __argc - 1);
    }
}
