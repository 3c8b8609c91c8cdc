/*
 * Dispatches commands and window messages through message-map chains. Each search starts at the
 * object's own map and follows base links up to CCmdTarget's empty root map. CCmdUI applies an
 * update handler's answers to a menu item or control. DoUpdate pairs an update search with a
 * look-only command search to decide enabling.
 */
#include "classlib/msgmap.h"

#include "classlib/app.h"
#include "classlib/menu.h"
#include "classlib/thread_state.h"
#include "classlib/wnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

ThreadState* CurrentThreadState() {
    static thread_local ThreadState state;
    return &state;
}

const MsgMap* CCmdTarget::GetThisMessageMap() {
    // Only the terminator: a null thunk ends every entry scan, and the null base ends every chain
    // walk.
    static const MsgMapEntry entries[] = { { 0, 0, 0, 0, nullptr, nullptr } };
    static const MsgMap map = { nullptr, entries };
    return &map;
}

const MsgMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const MsgMapEntry* CCmdTarget::FindMessageEntry(UINT message) const {
    for (const MsgMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
        for (const MsgMapEntry* e = map->entries; e->thunk; ++e) {
            // Command and notification entries are left to OnCmdMsg. A registered entry matches
            // only numbers from 0xC000 up that equal the value its pointer holds at lookup time.
            if (e->registered ? (message >= 0xC000 && *e->registered == message)
                              : (e->message == message && e->message != WM_COMMAND &&
                                 e->message != WM_NOTIFY && e->message != ReflectedMessageBase + WM_COMMAND &&
                                 e->message != ReflectedMessageBase + WM_NOTIFY)) {
                return e;
            }
        }
        if (map->base == nullptr) break;
    }
    return nullptr;
}

bool CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, CommandHandlerInfo* handlerInfo) {
    UINT message = WM_COMMAND;
    int entryCode = code;
    // Unpacks ROUTE_NOTIFY_CODE. For code -2, LOWORD is 0xFFFE and HIWORD is WM_NOTIFY, so
    // entryCode is -2 again and matches an entry built from -2 once both are compared as short.
    if (code != ROUTE_UPDATE_UI && HIWORD(static_cast<UINT>(code)) == WM_NOTIFY) {
        message = WM_NOTIFY;
        entryCode = static_cast<short>(LOWORD(static_cast<UINT>(code)));
    }
    for (const MsgMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
        for (const MsgMapEntry* e = map->entries; e->thunk; ++e) {
            if (e->registered || e->message != message || id < e->id || id > e->lastId) continue;
            bool codeMatches = message == WM_NOTIFY
                ? static_cast<short>(e->code) == static_cast<short>(entryCode)
                : e->code == entryCode;
            if (!codeMatches) continue;
            // Look-only search: reports this object as the target without calling the handler.
            if (handlerInfo) {
                handlerInfo->target = this;
                return true;
            }
            MsgCall call{ message, 0, 0, 0, id, code, extra };
            bool taken = e->thunk(this, call);
            // An update handler that set m_continueRouting has its answer turned into false, so
            // the caller goes on to further targets.
            if (code == ROUTE_UPDATE_UI && taken) {
                CCmdUI* ui = static_cast<CCmdUI*>(extra);
                if (ui->m_continueRouting) {
                    ui->m_continueRouting = false;
                    return false;
                }
            }
            // The first matching entry ends the search, even when an _EX handler declines.
            return taken;
        }
        if (map->base == nullptr) break;
    }
    return false;
}

void CCmdUI::Enable(bool on) {
    if (m_menu) {
        if (!m_subMenu) {
            m_menu->EnableMenuItem(m_index, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
        }
    } else if (m_control) {
        m_control->EnableWindow(on);
    }
    // Set even for pop-up items, which stay unchanged, so DoUpdate knows a handler has spoken.
    m_enableChanged = true;
}

void CCmdUI::SetCheck(int check) {
    if (m_menu) {
        if (!m_subMenu) m_menu->CheckMenuItem(m_index, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_control) {
        m_control->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
    }
}

void CCmdUI::SetText(const char* text) {
    if (m_menu) {
        if (m_subMenu) return;
        UINT state = m_menu->GetMenuState(m_index, MF_BYPOSITION);
        state &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP);
        m_menu->ModifyMenu(m_index, MF_BYPOSITION | MF_STRING | state, m_id, text);
    } else if (m_control) {
        m_control->SetWindowText(text);
    }
}

bool CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler) {
    // Separators (id 0) and identifiers whose low word is 0xFFFF are skipped and reported as
    // handled.
    if (m_id == 0 || LOWORD(m_id) == 0xFFFF) return true;
    m_enableChanged = false;
    bool handled = target->OnCmdMsg(m_id, ROUTE_UPDATE_UI, this, nullptr);
    // No update handler decided, so the item is enabled exactly when some target has a command
    // handler for it.
    if (!handled && disableIfNoHandler && !m_enableChanged) {
        CommandHandlerInfo info{ nullptr };
        Enable(target->OnCmdMsg(m_id, ROUTE_COMMAND, this, &info));
    }
    return handled;
}

void CCmdTarget::BeginWaitCursor() {
    if (CWinApp* app = CurrentApp()) app->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor() {
    if (CWinApp* app = CurrentApp()) app->DoWaitCursor(-1);
}
