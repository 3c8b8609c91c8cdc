// Repainting the print preview zoomed in: a page of 794 x 1123 screen pixels (an A4 page at
// a printer inch a screen inch), partly in a 1280 x 800 window, painted again and again as
// the window is uncovered or a bar repaints. The page holds 3,000 lines and 300 texts,
// recorded against the display standing in for the printer.
//
// A process makes one preview and times its paints: the first (which records the page and
// smooths it) and then 15 repaints of the unchanged page; it prints each paint's time, the
// median and spread of the repaints, and how far its memory in use rose above what it held
// before the first paint, at its peak (GetProcessMemoryInfo). Run it three times or more,
// pinned to one core; to compare two builds, alternate their runs.
//
// Built by the Windows cross build; run under Wine with a display:
//   cmake --build build/win32 --target preview_repaint_timing
//   . scripts/private-xvfb; start_private_xvfb 200
//   for i in 1 2 3; do DISPLAY=:$xvfb_display taskset -c 5 scripts/wine-env wine build/win32/preview_repaint_timing.exe; done
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "classlib/gdi.h"
#include "classlib/preview.h"
#include "classlib/print.h"
#include "classlib/view.h"
#include "tests/classlib/one_page_preview.h"

namespace {

constexpr int kWindowW = 1280, kWindowH = 800;
constexpr int kRepaints = 15;

class BusyPage : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        const RECT& a = info->m_drawArea;
        const int w = a.right - a.left, h = a.bottom - a.top;
        for (int i = 0; i < 3000; ++i) {
            ::MoveToEx(dc->m_handle, a.left + (i * 37) % w, a.top + (i * 53) % h, nullptr);
            ::LineTo(dc->m_handle, a.left + (i * 71 + 13) % w, a.top + (i * 29 + 7) % h);
        }
        for (int i = 0; i < 300; ++i) {
            char text[32];
            const int n = std::snprintf(text, sizeof text, "Point A%d = (%d, %d)", i, i * 3, i * 7);
            ::TextOutA(dc->m_handle, a.left + (i * 41) % w, a.top + (i * 97) % h, text, n);
        }
    }
};

// The process's memory in use: what it has touched (its working set), now or at its peak.
// (Under Wine the pagefile figures do not follow the bitmaps a process makes.)
size_t MemoryInUse(bool peak) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize;
}

}  // namespace

int main() {
    HDC printer = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HDC window = ::CreateCompatibleDC(printer);
    void* bits = nullptr;
    HBITMAP target = CreateTopDownSection(window, kWindowW, kWindowH, 32, &bits);
    if (!printer || !window || !target) {
        std::printf("no display\n");
        return 1;
    }
    HGDIOBJ old = ::SelectObject(window, target);
    BusyPage view;
    CPreviewView preview;
    ShowOnePage(&preview, &view, printer);
    preview.m_zoomState = 2;
    // Zoomed in about the page's middle: its top and bottom lie outside the window.
    const int left = (kWindowW - 794) / 2, top = (kWindowH - 1123) / 2;
    preview.m_pageRecords[0].screenRect = { left, top, left + 794, top + 1123 };

    const size_t before = MemoryInUse(false);
    std::vector<double> ms;
    for (int paint = 0; paint <= kRepaints; ++paint) {
        const RECT all = { 0, 0, kWindowW, kWindowH };
        ::FillRect(window, &all, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
        CDC dc;
        dc.Attach(window);
        const auto start = std::chrono::steady_clock::now();
        preview.OnDraw(&dc);
        ::GdiFlush();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        dc.Detach();
    }
    const size_t peak = MemoryInUse(true);
    std::printf("first paint %.1f ms; repaints:", ms[0]);
    for (int i = 1; i <= kRepaints; ++i) std::printf(" %.1f", ms[i]);
    std::vector<double> repaints(ms.begin() + 1, ms.end());
    std::sort(repaints.begin(), repaints.end());
    std::printf("\nrepaint median %.2f ms (%.2f to %.2f); memory peak %.1f MB above the start\n",
                repaints[repaints.size() / 2], repaints.front(), repaints.back(),
                peak > before ? double(peak - before) / (1 << 20) : 0.0);
    delete preview.m_previewInfo;
    preview.m_previewInfo = nullptr;
    ::SelectObject(window, old);
    ::DeleteObject(target);
    ::DeleteDC(window);
    ::DeleteDC(printer);
    return 0;
}
