/*
 * Wraps menu handles for one thread. FromHandle hands out CMenu objects from a per-thread
 * temporary map, and FreeTemporaryMenus empties that map. Objects that hold a handle destroy the
 * menu when they are destroyed, unless m_temporary is set.
 */
#include "classlib/menu.h"

#include "classlib/handle_maps.h"
#include "classlib/wnd.h"

namespace {
thread_local TempHandleMap<CMenu, HMENU> tempMenus;
}  // namespace

void FreeTemporaryMenus() {
    // Nulls each temporary object's handle first, so its DestroyMenu returns at once and leaves
    // untouched the menu it never made.
    tempMenus.Clear([](CMenu* m) { m->m_handle = nullptr; });
}

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu() {
    if (!m_temporary) DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU h) {
    if (!h) return nullptr;
    return tempMenus.Get(h, [h] {
        CMenu* m = new (std::nothrow) CMenu;
        if (m) m->m_handle = h;
        return m;
    });
}

bool CMenu::Attach(HMENU h) {
    if (!h) return false;
    m_handle = h;
    return true;
}

HMENU CMenu::Detach() {
    HMENU h = m_handle;
    m_handle = nullptr;
    return h;
}

bool CMenu::LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCEA(id)); }

bool CMenu::LoadMenu(const char* name) {
    return Attach(::LoadMenuA(ResourceModule(), name));
}

bool CMenu::DestroyMenu() {
    if (!m_handle) return false;
    return ::DestroyMenu(Detach()) != FALSE;
}

int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const {
    char buffer[512];
    int n = ::GetMenuStringA(m_handle, id, buffer, sizeof buffer, flags);
    // A failed call returns 0, so text comes back empty.
    text = CString(buffer, n > 0 ? n : 0);
    return n;
}

bool CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, const RECT* r) {
    return ::TrackPopupMenu(m_handle, flags, x, y, 0, wnd->GetSafeHwnd(), r) != FALSE;
}
