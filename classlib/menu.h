// CMenu: a menu handle, owned when the object made or loaded it.
#pragma once

#include "classlib/runtime_class.h"
#include "classlib/str.h"

// Holds one HMENU in m_handle. Attach and Detach move it in and out without destroying anything,
// while DestroyMenu and the destructor destroy it.
class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;
    HMENU m_handle = nullptr;
    operator HMENU() const { return m_handle; }
    // Returns null for a null handle; otherwise an object from this thread's temporary map, made
    // on first request and valid until FreeTemporaryMenus runs.
    static CMenu* FromHandle(HMENU h);
    // Fails only for a null handle; a handle already held is overwritten, not destroyed.
    bool Attach(HMENU h);
    HMENU Detach();
    // When set, the destructor leaves the menu alone.
    bool m_temporary = false;

    bool CreateMenu() { return Attach(::CreateMenu()); }
    bool CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
    bool LoadMenu(UINT id);
    bool LoadMenu(const char* name);
    bool DestroyMenu();

    // The API's failure result of -1 becomes the largest UINT through this cast.
    UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_handle)); }
    UINT GetMenuItemID(int pos) const { return ::GetMenuItemID(m_handle, pos); }
    UINT GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_handle, id, flags); }
    int GetMenuString(UINT id, char* buffer, int size, UINT flags) const {
        return ::GetMenuStringA(m_handle, id, buffer, size, flags);
    }
    int GetMenuString(UINT id, CString& text, UINT flags) const;
    // Null when the item at pos opens no pop-up; otherwise the object belongs to the temporary
    // map.
    CMenu* GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_handle, pos)); }
    bool AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr) {
        return ::AppendMenuA(m_handle, flags, id, text) != FALSE;
    }
    bool InsertMenu(UINT pos, UINT flags, UINT_PTR id = 0, const char* text = nullptr) {
        return ::InsertMenuA(m_handle, pos, flags, id, text) != FALSE;
    }
    bool ModifyMenu(UINT pos, UINT flags, UINT_PTR id = 0, const char* text = nullptr) {
        return ::ModifyMenuA(m_handle, pos, flags, id, text) != FALSE;
    }
    bool RemoveMenu(UINT pos, UINT flags) { return ::RemoveMenu(m_handle, pos, flags) != FALSE; }
    bool DeleteMenu(UINT pos, UINT flags) { return ::DeleteMenu(m_handle, pos, flags) != FALSE; }
    // Returns the item's previous state bits, as the API reports them.
    UINT EnableMenuItem(UINT id, UINT enable) { return static_cast<UINT>(::EnableMenuItem(m_handle, id, enable)); }
    UINT CheckMenuItem(UINT id, UINT check) { return ::CheckMenuItem(m_handle, id, check); }
    bool CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
        return ::CheckMenuRadioItem(m_handle, first, last, item, flags) != FALSE;
    }
    bool TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, const RECT* r = nullptr);
};
