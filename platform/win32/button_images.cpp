#include "platform/win32/button_images.h"

namespace {

// The picture as the icon's two bitmaps: a mask with the background's pixels set, and
// the colour bitmap with them black, so that the background shows through.
HICON IconFromBitmap(HBITMAP picture) {
    BITMAP info{};
    if (!GetObjectA(picture, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return nullptr;
    const int w = info.bmWidth, h = info.bmHeight;
    HDC screen = GetDC(nullptr);
    HDC source = CreateCompatibleDC(screen);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    HBITMAP colour = CreateCompatibleBitmap(screen, w, h);
    HICON icon = nullptr;
    if (source && target && mask && colour) {
        HGDIOBJ oldSource = SelectObject(source, picture);
        // A colour-to-mono copy sets the pixels of the source's background colour.
        SetBkColor(source, GetPixel(source, 0, 0));
        HGDIOBJ oldTarget = SelectObject(target, mask);
        BitBlt(target, 0, 0, w, h, source, 0, 0, SRCCOPY);
        SelectObject(target, colour);
        BitBlt(target, 0, 0, w, h, source, 0, 0, SRCCOPY);
        // Mono to colour: set bits become the background colour white, clear ones the
        // text colour black; keeping the colour only where the mask is clear blackens
        // the background.
        SelectObject(source, mask);
        SetTextColor(target, RGB(0, 0, 0));
        SetBkColor(target, RGB(255, 255, 255));
        constexpr DWORD kDestAndNotSource = 0x00220326;
        BitBlt(target, 0, 0, w, h, source, 0, 0, kDestAndNotSource);
        SelectObject(target, oldTarget);
        SelectObject(source, oldSource);
        ICONINFO parts{};
        parts.fIcon = TRUE;
        parts.hbmMask = mask;
        parts.hbmColor = colour;
        icon = CreateIconIndirect(&parts);
    }
    if (colour) DeleteObject(colour);
    if (mask) DeleteObject(mask);
    if (target) DeleteDC(target);
    if (source) DeleteDC(source);
    ReleaseDC(nullptr, screen);
    return icon;
}

}  // namespace

HICON LoadButtonIcon(HINSTANCE module, UINT id, UINT loadFlags) {
    HBITMAP picture = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, loadFlags));
    if (!picture) return nullptr;
    HICON icon = IconFromBitmap(picture);
    DeleteObject(picture);
    return icon;
}

void ShowButtonIcon(HWND button, HICON icon) {
    if (!button || !icon) return;
    const LONG_PTR style = GetWindowLongPtrA(button, GWL_STYLE);
    if ((style & (BS_BITMAP | BS_ICON)) != BS_ICON)
        SetWindowLongPtrA(button, GWL_STYLE, (style & ~LONG_PTR(BS_BITMAP)) | BS_ICON);
    SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}
