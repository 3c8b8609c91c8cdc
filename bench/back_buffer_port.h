// The drawing port of the Windows timing programs: a back buffer of the given size, made
// compatible with the screen, with the window DC of the screen and the colours a view
// starts with. Freed with the object.
#pragma once
#include <windows.h>

#include "platform/win32/render/graphics_port.h"

class BackBufferPort {
public:
    BackBufferPort(int width, int height) {
        screen_ = GetDC(nullptr);
        port.windowDC = screen_;
        port.backDC = port.dc = CreateCompatibleDC(screen_);
        bitmap_ = CreateCompatibleBitmap(screen_, width, height);
        old_ = SelectObject(port.backDC, bitmap_);
        port.bufferRect = { 0, 0, width, height };
        port.lineBounds = { -width, -height, 2 * width, 2 * height };
        port.tracesDirty = kTracesClean;
        port.ropMode = R2_MASKPEN;
        port.contrastColor = RGB(0, 0, 0);
        port.selectionColor = RGB(255, 0, 0);
    }
    ~BackBufferPort() {
        SelectObject(port.backDC, old_);
        DeleteObject(bitmap_);
        DeleteDC(port.backDC);
        ReleaseDC(nullptr, screen_);
    }
    BackBufferPort(const BackBufferPort&) = delete;
    BackBufferPort& operator=(const BackBufferPort&) = delete;

    GraphicsPort port{};

private:
    HDC screen_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};
