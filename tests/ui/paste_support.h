// What a user does to paste into a field: text another program put on the clipboard, and
// Shift+Insert (or Insert with other keys held) pressed in the field.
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

// The keys held with Insert.
enum InsertModifier : unsigned { kShiftHeld = 1, kCtrlHeld = 2, kAltHeld = 4 };

// Insert pressed with `modifiers` held, as the keyboard gives it to the edit: the keys held
// while Insert goes down and up, and with Alt but not Ctrl a system key (WM_SYSKEYDOWN).
inline void PressInsertWith(HWND edit, unsigned modifiers) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = (modifiers & kShiftHeld) ? 0x80 : 0;
    keys[VK_CONTROL] = (modifiers & kCtrlHeld) ? 0x80 : 0;
    keys[VK_MENU] = (modifiers & kAltHeld) ? 0x80 : 0;
    SetKeyboardState(keys);
    const bool system = (modifiers & kAltHeld) && !(modifiers & kCtrlHeld);
    const LPARAM context = (modifiers & kAltHeld) ? 0x20000000 : 0;
    SendMessageA(edit, system ? WM_SYSKEYDOWN : WM_KEYDOWN, VK_INSERT, 0x01520001 | context);
    SendMessageA(edit, system ? WM_SYSKEYUP : WM_KEYUP, VK_INSERT, 0xC1520001 | context);
    keys[VK_SHIFT] = keys[VK_CONTROL] = keys[VK_MENU] = 0;
    SetKeyboardState(keys);
}

// Shift+Insert, on which the edit pastes by itself, without WM_PASTE.
inline void PressShiftInsert(HWND edit) { PressInsertWith(edit, kShiftHeld); }
