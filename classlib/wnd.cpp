/*
 * Binds Win32 window handles to CWnd objects and routes each window's messages through them. Each
 * thread keeps a permanent map for attached objects and a temporary map for wrappers made on
 * demand by FromHandle, which FreeTemporaryObjects empties. CreateEx installs a CBT hook just
 * before CreateWindowExA. CreationHook attaches the waiting object and installs LibraryWindowProc,
 * which finds the object and calls CallWindowHandler. CallWindowHandler records the message so
 * that Default and reflection can replay it, then runs WindowProc: message map, command and notify
 * routing, reflection to child objects, and finally the saved window procedure. The file also
 * holds the modal loop, disabling of the thread's windows, bar layout, scroll helpers and default
 * handlers.
 */
#include "classlib/wnd.h"

#include "classlib/dialog_controls.h"

#include "classlib/app.h"
#include "classlib/controls.h"
#include "classlib/frame.h"
#include "classlib/gdi.h"
#include "classlib/handle_maps.h"
#include "classlib/menu.h"
#include "classlib/thread_state.h"
#include "classlib/thread_windows.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <set>
#include <string>
#include <unordered_map>

// Declared here because HookWindowCreation installs it before it is defined.
LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam);

namespace {

// Handle-to-object bindings made by Attach. It is thread_local, so a handle attached on another
// thread is not found here. Detach erases an entry only if it still names the detaching object.
thread_local std::unordered_map<HWND, CWnd*> permanentWnds;
// Wrappers that FromHandle makes for handles with no permanent object; they live until
// FreeTemporaryObjects.
thread_local TempHandleMap<CWnd, HWND> tempWnds;

}  // namespace

// Must run immediately before CreateWindowExA. The hook is installed once per thread and stays
// until UnhookWindowCreation, so nested creations reuse it.
void HookWindowCreation(CWnd* wnd) {
    ThreadState* state = CurrentThreadState();
    state->windowBeingCreated = wnd;
    if (!state->createHook) {
        state->createHook = ::SetWindowsHookExA(WH_CBT, CreationHook, nullptr, ::GetCurrentThreadId());
    }
}

// Returns true when the object was still waiting, which means the hook never saw a window being
// created for it.
bool UnhookWindowCreation() {
    ThreadState* state = CurrentThreadState();
    if (state->createHook) {
        ::UnhookWindowsHookEx(state->createHook);
        state->createHook = nullptr;
    }
    const bool waiting = state->windowBeingCreated != nullptr;
    state->windowBeingCreated = nullptr;
    return waiting;
}

namespace {

// Answers the enabled state of a command without changing any menu item.
class TestCmdUI : public CCmdUI {
public:
    // Only the enabled answer matters to OnCommand. Check and text calls are ignored, and a
    // command that no handler updates stays enabled by default.
    void Enable(bool on) override { enabled = on; m_enableChanged = true; }
    void SetCheck(int) override {}
    void SetText(const char*) override {}
    bool enabled = true;
};

}  // namespace

// Attaches the object waiting for creation to the first window the thread creates,
// before that window gets any message.
LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    // Only the first HCBT_CREATEWND after HookWindowCreation claims the object. Clearing
    // windowBeingCreated first lets windows created during its WM_NCCREATE or WM_CREATE pass
    // through unattached.
    ThreadState* state = CurrentThreadState();
    if (code == HCBT_CREATEWND && state->windowBeingCreated) {
        CWnd* wnd = state->windowBeingCreated;
        state->windowBeingCreated = nullptr;
        HWND hwnd = reinterpret_cast<HWND>(wParam);
        wnd->Attach(hwnd);
        auto old = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LibraryWindowProc)));
        // Keeping LibraryWindowProc as the saved procedure would make DefWindowProc call back into
        // itself. For classes registered in this file, the saved procedure is ::DefWindowProcA.
        if (old != LibraryWindowProc) wnd->m_ownWindowProc = old;
    }
    // The hook never blocks creation; every code goes on down the chain.
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK LibraryWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    // A window with no bound object, for example after its object detached, gets plain default
    // processing.
    if (!wnd) return ::DefWindowProcA(hwnd, message, wParam, lParam);
    return CallWindowHandler(wnd, hwnd, message, wParam, lParam);
}

// Saves lastSentMsg and restores it afterwards. A handler that sends another message in between
// still finds its own message when it calls Default.
LRESULT CallWindowHandler(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ThreadState* state = CurrentThreadState();
    MSG saved = state->lastSentMsg;
    state->lastSentMsg.hwnd = hwnd;
    state->lastSentMsg.message = message;
    state->lastSentMsg.wParam = wParam;
    state->lastSentMsg.lParam = lParam;
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // A handler that did not pass the message on to CWnd still loses the window.
        auto found = permanentWnds.find(hwnd);
        // The handle is looked up again rather than using wnd, because WindowProc may have deleted
        // the object in PostNcDestroy.
        if (found != permanentWnds.end()) found->second->Detach();
    }
    state->lastSentMsg = saved;
    return result;
}

void FreeTemporaryObjects() {
    // Each wrapper's handle is cleared first, so the CWnd destructor, which acts only on a
    // non-null handle, leaves the window itself alone.
    tempWnds.Clear([](CWnd* w) { w->m_handle = nullptr; });
    FreeTemporaryGdiObjects();
    FreeTemporaryMenus();
}

// A class already registered under this name in this instance counts as success. Repeat calls are
// harmless, and the first registration's attributes win.
bool RegisterClassOnce(WNDCLASSA* wc) {
    WNDCLASSA existing;
    if (::GetClassInfoA(wc->hInstance, wc->lpszClassName, &existing)) return true;
    return ::RegisterClassA(wc) != 0;
}

// Each distinct combination of instance, style, cursor, brush and icon gets its own class; the
// same combination reuses one. The name is kept in a static set, so the returned pointer stays
// valid, and a duplicate insert returns the stored copy.
const char* RegisterClassFor(UINT style, HCURSOR cursor, HBRUSH background, HICON icon) {
    static std::set<std::string> names;
    // Four pointers of up to 16 hex digits, an 8-digit style, the prefix and separators come to
    // fewer than 96 characters.
    char name[96];
    std::snprintf(name, sizeof name, "ClassLib:%p:%x:%p:%p:%p",
                  static_cast<void*>(ModuleInstance()), style, static_cast<void*>(cursor),
                  static_cast<void*>(background), static_cast<void*>(icon));
    const std::string& stored = *names.insert(name).first;
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ModuleInstance();
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = stored.c_str();
    return RegisterClassOnce(&wc) ? stored.c_str() : nullptr;
}

namespace {
// Gives the fixed name back on success, else null. The names passed in are literals, so the
// pointer stays valid.
const char* RegisterLibraryClass(const char* name, UINT style, HBRUSH background, bool icon) {
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ModuleInstance();
    wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // the arrow
    wc.hbrBackground = background;
    wc.hIcon = icon ? ::LoadIconA(nullptr, MAKEINTRESOURCEA(32512)) : nullptr;
    wc.lpszClassName = name;
    return RegisterClassOnce(&wc) ? name : nullptr;
}
}  // namespace

// Has no background brush, so default erasing leaves the background to the window's own painting.
const char* ChildWindowClass() { return RegisterLibraryClass("ClassLibWnd", CS_DBLCLKS, nullptr, false); }

const char* FrameWindowClass() {
    // By the Win32 convention, a system colour index plus one may be given as a class brush.
    return RegisterLibraryClass("ClassLibFrame", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), true);
}

const char* ViewWindowClass() {
    return RegisterLibraryClass("ClassLibView", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), false);
}

// Decides whether a message restarts idle processing. Example: WM_MOUSEMOVE at (10,20) twice gives
// true then false; a WM_NCMOUSEMOVE at (10,20) after that gives true, because the message differs.
bool CountsAsIdleMessage(const MSG* msg) {
    ThreadState* state = CurrentThreadState();
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        // Windows repeats mouse moves without a move (after every paint, for example).
        if (state->lastMouseMsg == msg->message && state->lastCursorPos.x == msg->pt.x &&
            state->lastCursorPos.y == msg->pt.y) {
            return false;
        }
        state->lastCursorPos = msg->pt;
        state->lastMouseMsg = msg->message;
        return true;
    }
    return msg->message != WM_PAINT && msg->message != 0x0118;  // 0x0118: the caret's system timer
}

// Returns false only when GetMessageA takes WM_QUIT. The first object in the chain that claims the
// message ends its processing before translation and dispatch.
bool PumpOneMessage() {
    if (CWinThread* thread = CurrentUiThread()) return thread->PumpMessage();
    MSG msg;
    if (!::GetMessageA(&msg, nullptr, 0, 0)) return false;
    // Without a thread object the windows still pre-translate their messages (a
    // dialog's keys need it), from the target window up through its parents.
    for (HWND hwnd = msg.hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
        CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
        if (wnd && wnd->PreTranslateMessage(&msg)) return true;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    return true;
}

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWnd::CWnd() = default;

// Wraps a handle without entering it in either map; FromHandle and the recursive probes use this.
CWnd::CWnd(HWND hwnd) : m_handle(hwnd) {}

CWnd::~CWnd() {
    // The window is destroyed only when this object owns it, meaning it is not temporary and is
    // the handle's permanent object.
    if (m_handle && !m_temporary && FromHandlePermanent(m_handle) == this) {
        ::DestroyWindow(m_handle);
    }
    // Destruction normally detaches through WM_NCDESTROY and clears m_handle. This detaches an
    // object still mapped when that did not happen.
    if (m_handle && FromHandlePermanent(m_handle) == this) Detach();
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto found = permanentWnds.find(hwnd);
    return found == permanentWnds.end() ? nullptr : found->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
    // The result may be temporary, valid only until FreeTemporaryObjects. Allocation uses nothrow
    // new, so failure gives null rather than an exception.
    return tempWnds.Get(hwnd, [hwnd] { return new (std::nothrow) CWnd(hwnd); });
}

bool CWnd::Attach(HWND hwnd) {
    if (!hwnd) return false;
    m_handle = hwnd;
    // Overwrites any earlier binding for this handle. A handle previously held by this object is
    // not released here.
    permanentWnds[hwnd] = this;
    return true;
}

HWND CWnd::Detach() {
    HWND hwnd = m_handle;
    if (hwnd) {
        auto found = permanentWnds.find(hwnd);
        // Erases only its own binding, so a stale object never unbinds a newer one.
        if (found != permanentWnds.end() && found->second == this) permanentWnds.erase(found);
    }
    m_handle = nullptr;
    // Clearing the saved procedure makes later DefWindowProc calls fall back to DefWindowProcA.
    m_ownWindowProc = nullptr;
    return hwnd;
}

// Binds an existing window and installs LibraryWindowProc. The previous procedure is kept for
// messages the object does not handle.
bool CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd)) return false;
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LibraryWindowProc)));
    if (old != LibraryWindowProc) m_ownWindowProc = old;
    return true;
}

bool CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    // parent must be non-null; the call fails when it has no child with this id.
    HWND item = ::GetDlgItem(parent->m_handle, static_cast<int>(id));
    return item && SubclassWindow(item);
}

HWND CWnd::UnsubclassWindow() {
    // Without a saved procedure the window keeps LibraryWindowProc, which then finds no object and
    // uses DefWindowProcA.
    if (m_ownWindowProc) ::SetWindowLongPtrA(m_handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_ownWindowProc));
    return Detach();
}

bool CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // Returning false from an override cancels creation before any window exists.
    if (!cs.lpszClass) cs.lpszClass = ChildWindowClass();
    return true;
}

bool CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, CCreateContext* context) {
    // Forces WS_CHILD; the context travels as the creation parameter.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, LPVOID param) {
    // Example: a rect of {10,20,110,70} becomes x 10, y 20, 100 wide and 50 high. The id travels
    // in the menu slot, which Win32 reads as the child id for child windows.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    parent ? parent->m_handle : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU idOrMenu, LPVOID param) {
    CREATESTRUCTA cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.hInstance = ModuleInstance();
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs)) {
        // A refusal here also ends in PostNcDestroy, as every failed creation does.
        PostNcDestroy();
        return false;
    }
    HookWindowCreation(this);
    HWND hwnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style),
                                  cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance,
                                  cs.lpCreateParams);
    // Every failed creation ends in PostNcDestroy, so that a caller knows whether the object
    // is still there: a window refused on the way (in WM_CREATE, or by a child it could not
    // make) is destroyed again and takes its object with it (frames and views delete
    // themselves), and one never made at all (no desktop, no display driver, an unknown
    // class) reached no handler, and ends here. Only the handle is looked at: the object
    // may be gone.
    const bool neverReached = UnhookWindowCreation();
    if (!hwnd && neverReached) PostNcDestroy();
    return hwnd != nullptr;
}

bool CWnd::DestroyWindow() {
    if (!m_handle) return false;
    return ::DestroyWindow(m_handle) != FALSE;
}

void CWnd::PostNcDestroy() {}

// Falls back to DefWindowProc only when OnWndMsg reports the message unhandled.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_ownWindowProc) {
        // The library's own messages (the idle update, the initial update) mean nothing to
        // a control of another class, which would report each one as unknown.
        if (message >= FirstPrivateMessage && message <= LastPrivateMessage) return 0;
        return ::CallWindowProcA(m_ownWindowProc, m_handle, message, wParam, lParam);
    }
    // With no saved procedure the window gets plain Win32 default processing.
    return ::DefWindowProcA(m_handle, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    // Replays the message CallWindowHandler recorded, with its original parameters, so it is
    // meaningful only inside a handler reached through it.
    const MSG& last = CurrentThreadState()->lastSentMsg;
    return DefWindowProc(last.message, last.wParam, last.lParam);
}

// Returns whether the message was handled, and writes *result only in that case, so the caller's
// value stays for unhandled messages. WM_COMMAND reports 1 when handled.
bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT r = 0;
    bool taken = false;
    if (message == WM_COMMAND) {
        taken = OnCommand(wParam, lParam);
        r = 1;
    } else if (message == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        taken = nm && OnNotify(wParam, lParam, &r);
    } else if (const MsgMapEntry* entry = FindMessageEntry(message)) {
        // The thunk fills in the result, which starts at zero.
        MsgCall call{ message, wParam, lParam, 0, 0, 0, nullptr };
        taken = entry->thunk(this, call);
        r = call.result;
    }
    if (!taken && (message == WM_DRAWITEM || message == WM_MEASUREITEM)) {
        // Owner-drawn controls draw and measure themselves.
        HWND child = nullptr;
        if (message == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
            if (dis->CtlType != ODT_MENU) child = dis->hwndItem;
        } else {
            auto* mis = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
            if (mis->CtlType != ODT_MENU) child = ::GetDlgItem(m_handle, static_cast<int>(mis->CtlID));
        }
        taken = child && ReflectLastMsg(child, &r);
        // Win32 expects TRUE from a parent that has drawn or measured an item.
        if (taken) r = TRUE;
    }
    // Registered message ids start at 0xC000, so this cheap test comes before calling
    // DragListMessage.
    if (!taken && message >= 0xC000 && message == DragListMessage() && lParam) {
        // A drag list tells its parent about the drag; the list's own object acts on it.
        taken = ReflectLastMsg(reinterpret_cast<DRAGLISTINFO*>(lParam)->hWnd, &r);
    }
    if (taken && result) *result = r;
    return taken;
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    auto control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (!control) {
        // An accelerator of a command that is disabled does nothing.
        if (code == 1) {
            TestCmdUI state;
            state.m_id = id;
            OnCmdMsg(id, ROUTE_UPDATE_UI, &state, nullptr);
            if (!state.enabled) return true;
        }
        // Menu and accelerator commands are routed as plain commands.
        code = ROUTE_COMMAND;
    } else {
        // A control's own object may take its notification first; only otherwise is it routed with
        // the notification code.
        if (ReflectLastMsg(control)) return true;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

bool CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    // The sending control's object gets the first chance; otherwise the notification is routed by
    // sender id and code.
    if (nm->hwndFrom && ReflectLastMsg(nm->hwndFrom, result)) return true;
    NotifyParams notify{ result, nm };
    return OnCmdMsg(static_cast<UINT>(nm->idFrom), ROUTE_NOTIFY_CODE(nm->code), &notify, nullptr);
}

bool CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
    // Only permanent objects receive reflections, since temporary wrappers carry no handlers.
    CWnd* wnd = FromHandlePermanent(child);
    return wnd && wnd->SendChildNotifyLastMsg(result);
}

bool CWnd::SendChildNotifyLastMsg(LRESULT* result) {
    // Hands the parent's current message, unchanged, to this child object.
    const MSG& last = CurrentThreadState()->lastSentMsg;
    LRESULT r = 0;
    bool taken = OnChildNotify(last.message, last.wParam, last.lParam, &r);
    if (taken && result) *result = r;
    return taken;
}

// Searches this class's map, then its bases, for an entry of the reflected message. Entries end at
// a null thunk, and the first match wins, so derived maps override base ones. Messages other than
// WM_COMMAND and WM_NOTIFY match only entries with code 0.
bool CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    UINT reflected = ReflectedMessageBase + message;
    int code = 0;
    if (message == WM_COMMAND) code = HIWORD(wParam);
    // Notification codes are negative values stored unsigned, so both sides are compared as their
    // sign-extended low 16 bits. Example: a code of 0xFFFFFFFE and an entry code of 0xFFFE both
    // become -2.
    if (message == WM_NOTIFY) code = static_cast<short>(reinterpret_cast<NMHDR*>(lParam)->code);
    for (const MsgMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
        for (const MsgMapEntry* e = map->entries; e->thunk; ++e) {
            if (e->registered || e->message != reflected) continue;
            if (message == WM_NOTIFY ? static_cast<short>(e->code) != code : e->code != code) continue;
            // The handler receives the control's own id, reflected message and code.
            MsgCall call{ reflected, wParam, lParam, 0, static_cast<UINT>(GetDlgCtrlID()), code, nullptr };
            bool taken = e->thunk(this, call);
            if (taken && result) *result = call.result;
            return taken;
        }
        if (!map->base) break;
    }
    return false;
}

bool CWnd::PreTranslateMessage(MSG*) { return false; }

// By default no shared scroll bar exists, so the scroll helpers use the window's own bars.
CScrollBar* CWnd::GetScrollBarCtrl(int) const { return nullptr; }

int CWnd::OnToolHitTest(CPoint, TOOLINFO*) const { return -1; }

// Alternates an idle phase, run while the queue is empty, with pumping messages until the queue
// drains. A message that counts as idle restarts the idle phase with its count at 0. The loop ends
// when ContinueModal turns false; modalLoops stays raised for the loop's lifetime and drops on
// every exit.
int CWnd::RunModalLoop(DWORD flags) {
    struct Counted {
        int& loops;
        explicit Counted(int& n) : loops(n) { ++loops; }
        ~Counted() { --loops; }
    } counted(CurrentThreadState()->modalLoops);
    bool idle = true;
    LONG idleCount = 0;
    // A hidden window is shown the first time the queue empties, after the messages already
    // pending have been processed.
    bool showIdle = (flags & MODAL_SHOW_WHEN_IDLE) && !(GetStyle() & WS_VISIBLE);
    HWND parent = ::GetParent(m_handle);
    m_windowFlags |= WINDOW_IN_MODAL_LOOP | WINDOW_MODAL_GOES_ON;
    MSG msg;
    for (;;) {
        while (idle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showIdle = false;
            }
            // WM_ENTERIDLE goes to the parent only on the first idle pass after activity.
            if (!(flags & MODAL_NO_ENTER_IDLE) && parent && idleCount == 0) {
                ::SendMessageA(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_handle));
            }
            // The count is post-incremented, so kicks carry 0, 1, 2 and so on. The idle phase ends
            // when a kick returns 0, or at once if kicking is turned off.
            if ((flags & MODAL_NO_KICK_IDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++)) {
                idle = false;
            }
            if (!ContinueModal()) goto done;
        }
        do {
            if (!PumpOneMessage()) {
                // The quit goes on to the outer loop.
                ::PostQuitMessage(0);
                m_windowFlags &= ~(WINDOW_IN_MODAL_LOOP | WINDOW_MODAL_GOES_ON);
                return -1;
            }
            if (!ContinueModal()) goto done;
            // With a UI thread, the pumped message is kept in m_currentMessage. Otherwise this
            // uses msg as the last PeekMessageA filled it.
            const MSG* current = CurrentUiThread() ? &CurrentUiThread()->m_currentMessage : &msg;
            if (CountsAsIdleMessage(current)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
done:
    m_windowFlags &= ~(WINDOW_IN_MODAL_LOOP | WINDOW_MODAL_GOES_ON);
    return m_modalResult;
}

bool CWnd::ContinueModal() { return (m_windowFlags & WINDOW_MODAL_GOES_ON) != 0; }

void CWnd::EndModalLoop(int result) {
    // The result is stored even when no loop runs. WM_NULL is posted only on the first call, so
    // the loop wakes and tests ContinueModal.
    m_modalResult = result;
    if (m_windowFlags & WINDOW_MODAL_GOES_ON) {
        m_windowFlags &= ~WINDOW_MODAL_GOES_ON;
        PostMessage(WM_NULL);   // wakes the loop up
    }
}

BOOL CALLBACK BlockThreadWindow(HWND window, LPARAM scope) {
    auto* blocked = reinterpret_cast<ThreadWindowsBlocked*>(scope);
    // Skipping hidden windows and those already disabled means Release re-enables only windows
    // this object disabled.
    if (window == blocked->spared_ || !::IsWindowVisible(window) || !::IsWindowEnabled(window)) return TRUE;
    // A window that cannot be recorded is left enabled, so no window is ever disabled without a
    // record. TRUE keeps the enumeration going.
    if (blocked->Note(window)) ::EnableWindow(window, FALSE);
    return TRUE;
}

bool ThreadWindowsBlocked::Note(HWND window) {
    // A full buffer doubles, for example from 8 entries to 16, copying the 8 already noted. Only a
    // heap buffer is freed, never inPlace_.
    if (count_ == room_) {
        const int room = room_ * 2;
        HWND* longer = new (std::nothrow) HWND[room];
        if (!longer) return false;
        std::copy(blocked_, blocked_ + count_, longer);
        if (blocked_ != inPlace_) delete[] blocked_;
        blocked_ = longer;
        room_ = room;
    }
    blocked_[count_++] = window;
    return true;
}

// EnumThreadWindows visits this thread's non-child windows, so only top-level windows are
// disabled.
ThreadWindowsBlocked::ThreadWindowsBlocked(HWND spared) : spared_(spared) {
    ::EnumThreadWindows(::GetCurrentThreadId(), BlockThreadWindow, reinterpret_cast<LPARAM>(this));
}

ThreadWindowsBlocked::~ThreadWindowsBlocked() {
    Release();
    if (blocked_ != inPlace_) delete[] blocked_;
}

void ThreadWindowsBlocked::Release() {
    // Re-enables in reverse order and skips windows destroyed meanwhile. count_ ends at 0, so the
    // destructor's Release after an explicit one does nothing.
    while (count_ > 0) {
        HWND window = blocked_[--count_];
        if (::IsWindow(window)) ::EnableWindow(window, TRUE);
    }
}

HWND TopLevelOwnerOf(HWND window) {
    while (window && (::GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) window = ::GetParent(window);
    return window;
}

int MessageBoxOverAll(HWND window, const char* text, const char* caption, UINT type) {
    // All other visible, enabled top-level windows of the thread stay disabled while the box is up
    // and are re-enabled when others leaves scope. The box's own top-level owner is spared.
    ThreadWindowsBlocked others(TopLevelOwnerOf(window));
    return ::MessageBoxA(window, text, caption, type);
}

// Without a parent, the owner is the routing frame, else the main window. The returned owner is
// never a child and, where an owner chain allows, is visible. topLevel receives the root of the
// chain when it differs from the owner and is enabled, else null.
HWND CWnd::GetSafeOwner_(HWND parent, HWND* topLevel) {
    HWND owner = parent;
    if (!owner) {
        CFrameWnd* frame = CurrentThreadState()->routingFrame;
        if (frame) {
            owner = frame->m_handle;
        } else if (CWnd* main = CurrentMainWindow()) {
            owner = main->m_handle;
        }
    }
    // Pop-up windows cannot be owned by child windows.
    while (owner && (::GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
    // Nor, usefully, by a window that never shows (a view kept hidden for printing): the
    // dialog would stand in no relation to the windows on the screen, and a window
    // manager stacks it below them.
    while (owner && !::IsWindowVisible(owner) && ::GetWindow(owner, GW_OWNER)) owner = ::GetWindow(owner, GW_OWNER);
    HWND top = owner;
    // For a non-child window GetParent returns its owner, so this climbs to the end of the owner
    // chain.
    for (HWND up = owner; up; up = ::GetParent(up)) top = up;
    // Without an explicit parent, the dialog goes above the popup the owner last activated.
    if (!parent && owner) owner = ::GetLastActivePopup(owner);
    if (topLevel) *topLevel = (top && top != owner && ::IsWindowEnabled(top)) ? top : nullptr;
    return owner;
}

// May return a temporary wrapper, valid only until FreeTemporaryObjects.
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_handle)); }

CFrameWnd* CWnd::GetParentFrame() const {
    for (HWND up = ::GetParent(m_handle); up; up = ::GetParent(up)) {
        CWnd* wnd = FromHandlePermanent(up);
        // Only ancestors with permanent objects count, and non-frames are skipped, so a view
        // nested in other windows still finds its frame.
        if (wnd && wnd->IsFrameWnd()) return static_cast<CFrameWnd*>(wnd);
    }
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    HWND top = m_handle;
    for (HWND up = ::GetParent(top); up; up = ::GetParent(up)) top = up;
    return FromHandle(top);
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_handle, id)); }

// Checks all direct children first, then searches each child's subtree in turn. With
// onlyPermanent, a child with a matching id but no object is passed over and the search goes on.
CWnd* CWnd::GetDescendantWindow(int id, bool onlyPermanent) const {
    for (HWND child = ::GetTopWindow(m_handle); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(child) == id) {
            CWnd* wnd = onlyPermanent ? FromHandlePermanent(child) : FromHandle(child);
            if (wnd) return wnd;
        }
    }
    for (HWND child = ::GetTopWindow(m_handle); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        CWnd probe(child);
        CWnd* found = probe.GetDescendantWindow(id, onlyPermanent);
        // The probe loses its handle before it is destroyed, so its destructor neither destroys
        // nor detaches the child.
        probe.m_handle = nullptr;
        if (found) return found;
    }
    return nullptr;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, bool deep,
                                    bool onlyPermanent) {
    for (HWND child = ::GetTopWindow(m_handle); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        if (CWnd* wnd = FromHandlePermanent(child)) {
            // Objects are called directly, which also records the message for Default. Windows
            // without objects get SendMessageA only when onlyPermanent is false.
            CallWindowHandler(wnd, child, message, wParam, lParam);
        } else if (!onlyPermanent) {
            ::SendMessageA(child, message, wParam, lParam);
        }
        // Recursion happens only into children that have children of their own.
        if (deep && ::GetTopWindow(child)) {
            CWnd probe(child);
            probe.SendMessageToDescendants(message, wParam, lParam, deep, onlyPermanent);
            probe.m_handle = nullptr;
        }
    }
}

// Each child with an id in [idFirst, idLast] and a permanent object receives the shared layout;
// afterwards layout.rect is used as the space left over. The child with idLeftOver is then sized
// to fill that space.
void CWnd::RepositionBars(UINT idFirst, UINT idLast, UINT idLeftOver, UINT flags, RECT* rectParam,
                          const RECT* rectClient, bool stretch) {
    SizeParentParams layout{};
    layout.stretch = stretch;
    if (rectClient) {
        layout.rect = *rectClient;
    } else {
        ::GetClientRect(m_handle, &layout.rect);
    }
    // 8 is only an initial count, and the deferral grows as needed. A query gets a null deferral,
    // so nothing moves.
    layout.deferred = (flags & layoutQueryOnly) ? nullptr : ::BeginDeferWindowPos(8);
    HWND leftOver = nullptr;
    for (HWND child = ::GetTopWindow(m_handle); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        if (id == idLeftOver) {
            leftOver = child;
        } else if (id >= idFirst && id <= idLast && FromHandlePermanent(child)) {
            ::SendMessageA(child, FrameLayoutMessage, 0, reinterpret_cast<LPARAM>(&layout));
        }
    }
    if (flags & layoutQueryOnly) {
        if (rectParam) {
            // With layoutAddInset, rectParam holds insets on entry and the inset area on return.
            // Example: area {0,0,400,300} with insets {2,2,2,2} gives {2,2,398,298}.
            if (flags & layoutAddInset) {
                rectParam->left = layout.rect.left + rectParam->left;
                rectParam->top = layout.rect.top + rectParam->top;
                rectParam->right = layout.rect.right - rectParam->right;
                rectParam->bottom = layout.rect.bottom - rectParam->bottom;
            } else {
                *rectParam = layout.rect;
            }
        }
        return;
    }
    if (leftOver && !(flags & layoutNoLeftOver)) {
        RECT r = layout.rect;
        if ((flags & layoutAddInset) && rectParam) {
            r.left += rectParam->left;
            r.top += rectParam->top;
            r.right -= rectParam->right;
            r.bottom -= rectParam->bottom;
        }
        // Keeps the size from going negative. Example: left 10 and right 5 become a width of 0.
        if (r.right < r.left) r.right = r.left;
        if (r.bottom < r.top) r.bottom = r.top;
        layout.deferred = ::DeferWindowPos(layout.deferred, leftOver, nullptr, r.left, r.top, r.right - r.left,
                                       r.bottom - r.top, SWP_NOACTIVATE | SWP_NOZORDER);
    }
    // All deferred moves apply together. A failed DeferWindowPos leaves a null handle, and the
    // step is then skipped.
    if (layout.deferred) ::EndDeferWindowPos(layout.deferred);
}

namespace {
// Changes one style word; with swpFlags the frame is told (SetWindowPos).
bool ModifyStyleWord(HWND hwnd, int index, DWORD remove, DWORD add, UINT swpFlags) {
    DWORD style = static_cast<DWORD>(::GetWindowLongA(hwnd, index));
    DWORD changed = (style & ~remove) | add;
    // Nothing is written and no SetWindowPos is made when the style would not change; the result
    // then is false.
    if (changed == style) return false;
    ::SetWindowLongA(hwnd, index, static_cast<LONG>(changed));
    if (swpFlags) {
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    }
    return true;
}
}  // namespace

bool CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
    return ModifyStyleWord(m_handle, GWL_STYLE, remove, add, swpFlags);
}

// A RECT is two POINTs in a row, so mapping two points converts both corners.
void CWnd::ScreenToClient(RECT* r) const { ::MapWindowPoints(nullptr, m_handle, reinterpret_cast<POINT*>(r), 2); }

void CWnd::ClientToScreen(RECT* r) const { ::MapWindowPoints(m_handle, nullptr, reinterpret_cast<POINT*>(r), 2); }

void CWnd::GetWindowText(CString& text) const {
    int n = GetWindowTextLength();
    // The extra character makes room for the terminator that GetWindowTextA writes.
    char* buffer = text.GetBufferSetLength(n + 1);
    ::GetWindowTextA(m_handle, buffer, n + 1);
    text.ReleaseBuffer();
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_handle)); }

bool CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_handle, menu ? menu->m_handle : nullptr) != FALSE; }

CMenu* CWnd::GetSystemMenu(bool revert) const { return CMenu::FromHandle(::GetSystemMenu(m_handle, revert)); }

// The CDC comes from CDC::FromHandle. Pass it back to ReleaseDC on this same window.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_handle)); }

CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_handle)); }

int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_handle, dc->m_handle) : 0; }

void CWnd::CenterWindow(CWnd* alternateOwner) {
    // A child always centres on its parent, even when alternateOwner is given. A window with no
    // reference window centres on the work area.
    HWND center = alternateOwner ? alternateOwner->m_handle : ::GetWindow(m_handle, GW_OWNER);
    if (GetStyle() & WS_CHILD) center = ::GetParent(m_handle);
    RECT area;
    if (center) {
        ::GetWindowRect(center, &area);
    } else {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT mine;
    ::GetWindowRect(m_handle, &mine);
    // Example: area {0,0,1000,800} and a window 200 by 100 give x 400 and y 350.
    int x = (area.left + area.right) / 2 - (mine.right - mine.left) / 2;
    int y = (area.top + area.bottom) / 2 - (mine.bottom - mine.top) / 2;
    // A child's position is converted from screen to parent-client coordinates.
    if (GetStyle() & WS_CHILD) {
        POINT p = { x, y };
        ::ScreenToClient(center, &p);
        x = p.x;
        y = p.y;
    }
    ::SetWindowPos(m_handle, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The scroll functions reach a shared scroll-bar control when the window has one
// (a pane of a splitter), else the window's own scroll bars.
int CWnd::GetScrollPos(int bar) const {
    if (CScrollBar* ctrl = GetScrollBarCtrl(bar)) return ctrl->GetScrollPos();
    return ::GetScrollPos(m_handle, bar);
}

int CWnd::SetScrollPos(int bar, int pos, bool redraw) {
    if (CScrollBar* ctrl = GetScrollBarCtrl(bar)) return ctrl->SetScrollPos(pos, redraw);
    return ::SetScrollPos(m_handle, bar, pos, redraw);
}

void CWnd::GetScrollRange(int bar, int* minPos, int* maxPos) const {
    if (CScrollBar* ctrl = GetScrollBarCtrl(bar)) {
        ctrl->GetScrollRange(minPos, maxPos);
        return;
    }
    ::GetScrollRange(m_handle, bar, minPos, maxPos);
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, bool redraw) {
    if (CScrollBar* ctrl = GetScrollBarCtrl(bar)) {
        ctrl->SetScrollRange(minPos, maxPos, redraw);
        return;
    }
    ::SetScrollRange(m_handle, bar, minPos, maxPos, redraw);
}

bool CWnd::SetScrollInfo(int bar, SCROLLINFO* info, bool redraw) {
    // cbSize is filled in here, so callers need not set it.
    info->cbSize = sizeof(SCROLLINFO);
    if (CScrollBar* ctrl = GetScrollBarCtrl(bar)) return ctrl->SetScrollInfo(info, redraw);
    ::SetScrollInfo(m_handle, bar, info, redraw);
    return true;
}

bool CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) {
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    if (CScrollBar* ctrl = GetScrollBarCtrl(bar)) return ctrl->GetScrollInfo(info, mask);
    return ::GetScrollInfo(m_handle, bar, info) != FALSE;
}

void CWnd::ShowScrollBar(UINT bar, bool show) {
    if (CScrollBar* ctrl = GetScrollBarCtrl(static_cast<int>(bar))) {
        ctrl->ShowScrollBar(show);
        return;
    }
    ::ShowScrollBar(m_handle, static_cast<int>(bar), show);
}

// Default handlers.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// Each default handler ignores its arguments and replays the message being handled through
// Default. An override that calls the base gets default processing of the original parameters.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnEnterMenuLoop(BOOL) { Default(); }
void CWnd::OnExitMenuLoop(BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar* bar) {
    // A scroll message from a scroll-bar control goes first to that control's object.
    if (bar && ReflectLastMsg(bar->m_handle)) return;
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar* bar) {
    if (bar && ReflectLastMsg(bar->m_handle)) return;
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnSettingChange(UINT, LPCSTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnDrawClipboard() { Default(); }
void CWnd::OnChangeCbChain(HWND, HWND) { Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
BOOL CWnd::OnQueryEndSession() { return static_cast<BOOL>(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
    // Menu items have no window, so only controls can take the reflection.
    if (dis->CtlType != ODT_MENU && ReflectLastMsg(dis->hwndItem)) return;
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
    if (mis->CtlType != ODT_MENU) {
        HWND child = ::GetDlgItem(m_handle, static_cast<int>(mis->CtlID));
        if (child && ReflectLastMsg(child)) return;
    }
    Default();
}

// The main window's end ends the thread's message loop; the object lets go of the
// handle and may delete itself (PostNcDestroy).
void CWnd::OnNcDestroy() {
    if (CWinThread* thread = CurrentUiThread()) {
        // Only the thread's main window posts the quit. Clearing m_mainWindow keeps the dying
        // object from being used afterwards.
        if (thread->m_mainWindow == this) {
            ::PostQuitMessage(0);
            thread->m_mainWindow = nullptr;
        }
    }
    Default();
    // The saved procedure is restored only while LibraryWindowProc is still installed, so a
    // procedure set over it by other code is left in place.
    if (m_ownWindowProc &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_handle, GWLP_WNDPROC)) == LibraryWindowProc) {
        ::SetWindowLongPtrA(m_handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_ownWindowProc));
    }
    Detach();
    // Comes last because it may delete this object.
    PostNcDestroy();
}
