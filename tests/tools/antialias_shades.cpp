// Counts the shades GDI+ leaves when it draws a slanted black line on white with and
// without anti-aliasing, on a window, on a GDI bitmap (a DIB section through its device
// context) and on a GDI+ bitmap. Pure white and pure black pixels are the two ends; any
// other is an intermediate shade, which only edge smoothing makes.
//
//   antialias_shades.exe      prints one line per surface and smoothing mode
//
// Run under Wine it tells whether Wine's GDI+ smooths edges at all (scripts/wine-env with
// an X server: the window needs one).
#include <windows.h>
#include <gdiplus.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr int kSide = 120;

struct Count {
    int drawn = 0;         // pixels that are not white
    int intermediate = 0;  // of them, not black either
    std::set<unsigned> shades;
};

// Pixels as 0x00RRGGBB, row after row.
Count CountShades(const std::vector<unsigned>& pixels) {
    Count c;
    for (unsigned p : pixels) {
        p &= 0xFFFFFFu;
        if (p == 0xFFFFFFu) continue;
        ++c.drawn;
        if (p == 0) continue;
        ++c.intermediate;
        c.shades.insert(p);
    }
    return c;
}

void Report(const char* surface, Gdiplus::SmoothingMode mode, const Count& c) {
    std::printf("%-14s %-10s drawn %4d pixels, %4d of them intermediate, %3zu distinct shades\n", surface,
                mode == Gdiplus::SmoothingModeAntiAlias ? "antialias" : "none", c.drawn, c.intermediate,
                c.shades.size());
}

// The slanted line, drawn on white through a GDI+ graphics object.
bool DrawLine(Gdiplus::GpGraphics* g, Gdiplus::SmoothingMode mode) {
    using namespace Gdiplus;
    GpSolidFill* white = nullptr;
    GpPen* pen = nullptr;
    bool ok = DllExports::GdipCreateSolidFill(0xFFFFFFFF, &white) == Ok &&
              DllExports::GdipFillRectangleI(g, white, 0, 0, kSide, kSide) == Ok &&
              DllExports::GdipSetSmoothingMode(g, mode) == Ok &&
              DllExports::GdipCreatePen1(0xFF000000, 1.0f, UnitPixel, &pen) == Ok &&
              DllExports::GdipDrawLine(g, pen, 10.0f, 10.0f, 110.0f, 47.0f) == Ok &&
              DllExports::GdipFlush(g, FlushIntentionSync) == Ok;
    if (pen) DllExports::GdipDeletePen(pen);
    if (white) DllExports::GdipDeleteBrush(white);
    return ok;
}

// The header of a square 32-bit top-down DIB section, kSide pixels a side.
BITMAPINFO TopDown32() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSide;
    info.bmiHeader.biHeight = -kSide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return info;
}

// The pixels of a device context, read through a 32-bit DIB section.
std::vector<unsigned> ReadDc(HDC source) {
    BITMAPINFO info = TopDown32();
    void* bits = nullptr;
    std::vector<unsigned> pixels;
    HBITMAP dib = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(source);
    if (dib && memory) {
        HGDIOBJ old = SelectObject(memory, dib);
        BitBlt(memory, 0, 0, kSide, kSide, source, 0, 0, SRCCOPY);
        GdiFlush();
        pixels.assign(static_cast<unsigned*>(bits), static_cast<unsigned*>(bits) + kSide * kSide);
        SelectObject(memory, old);
    }
    if (memory) DeleteDC(memory);
    if (dib) DeleteObject(dib);
    return pixels;
}

int OnWindow(Gdiplus::SmoothingMode mode) {
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "antialias shades", WS_POPUP | WS_VISIBLE, 0, 0,
                                  kSide, kSide, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window) return 1;
    UpdateWindow(window);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Gdiplus::GpGraphics* g = nullptr;
    bool ok = Gdiplus::DllExports::GdipCreateFromHWND(window, &g) == Gdiplus::Ok && DrawLine(g, mode);
    if (g) Gdiplus::DllExports::GdipDeleteGraphics(g);
    HDC dc = GetDC(window);
    std::vector<unsigned> pixels = ReadDc(dc);
    ReleaseDC(window, dc);
    DestroyWindow(window);
    if (!ok || pixels.empty()) return 1;
    Report("window", mode, CountShades(pixels));
    return 0;
}

int OnDibSection(Gdiplus::SmoothingMode mode) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = TopDown32();
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!memory || !dib) return 1;
    HGDIOBJ old = SelectObject(memory, dib);
    Gdiplus::GpGraphics* g = nullptr;
    bool ok = Gdiplus::DllExports::GdipCreateFromHDC(memory, &g) == Gdiplus::Ok && DrawLine(g, mode);
    if (g) Gdiplus::DllExports::GdipDeleteGraphics(g);
    GdiFlush();
    std::vector<unsigned> pixels(static_cast<unsigned*>(bits), static_cast<unsigned*>(bits) + kSide * kSide);
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    if (!ok) return 1;
    Report("GDI bitmap", mode, CountShades(pixels));
    return 0;
}

int OnGdiPlusBitmap(Gdiplus::SmoothingMode mode) {
    using namespace Gdiplus;
    std::vector<unsigned> pixels(kSide * kSide, 0);
    GpBitmap* bitmap = nullptr;
    GpGraphics* g = nullptr;
    bool ok = DllExports::GdipCreateBitmapFromScan0(kSide, kSide, kSide * 4, PixelFormat32bppARGB,
                                                    reinterpret_cast<BYTE*>(pixels.data()), &bitmap) == Ok &&
              DllExports::GdipGetImageGraphicsContext(bitmap, &g) == Ok && DrawLine(g, mode);
    if (g) DllExports::GdipDeleteGraphics(g);
    if (bitmap) DllExports::GdipDisposeImage(bitmap);
    if (!ok) return 1;
    Report("GDI+ bitmap", mode, CountShades(pixels));
    return 0;
}

}  // namespace

int main() {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) {
        std::printf("GDI+ does not start\n");
        return 1;
    }
    int failures = 0;
    for (Gdiplus::SmoothingMode mode : {Gdiplus::SmoothingModeNone, Gdiplus::SmoothingModeAntiAlias}) {
        failures += OnWindow(mode);
        failures += OnDibSection(mode);
        failures += OnGdiPlusBitmap(mode);
    }
    Gdiplus::GdiplusShutdown(token);
    if (failures) std::printf("%d surfaces could not be drawn on or read\n", failures);
    return failures ? 1 : 0;
}
