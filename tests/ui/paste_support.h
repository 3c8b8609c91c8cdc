// What a user does to paste into a field: text another program put on the clipboard, and
// Shift+Insert pressed in the field.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>

// Puts `text` on the clipboard as plain text; false when the clipboard would not take it.
inline bool PutTextOnClipboard(const std::string& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (block) {
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        if (!SetClipboardData(CF_TEXT, block)) {
            GlobalFree(block);
            block = nullptr;
        }
    }
    CloseClipboard();
    return block != nullptr;
}

// Shift+Insert as the keyboard gives it to the edit: Shift held while Insert goes down
// and up. The edit pastes on it by itself, without WM_PASTE.
inline void PressShiftInsert(HWND edit) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    SendMessageA(edit, WM_KEYDOWN, VK_INSERT, 0x01520001);
    SendMessageA(edit, WM_KEYUP, VK_INSERT, 0xC1520001);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}
