// One key typed at the end of a long caption being edited in place, on Windows: the
// engine's work with the real text port, measuring and drawing with GDI into an 800 x 600
// back buffer as the view's repaint does (the redraw the key flushes, and the whole window
// again when the window followed the caret). The caption holds N characters of
// "word000 word001 ..." before each key, which Backspace takes out again outside the
// timing. The benchmark library has no build for Windows here, so this small program
// times itself: per length, three repetitions of 101 keys; it prints each repetition's
// median and best key in milliseconds, and the median over a display frame (16 ms).
// caption_typing_bench.cpp times the same road natively with the port's doubles.
//
// Built by the Windows cross build; run under Wine with a display, pinned to one core:
//   cmake --build build/win32 --target caption_typing_timing
//   xvfb-run -a -s "-screen 0 1024x768x24" taskset -c 5 scripts/wine-env wine build/win32/caption_typing_timing.exe
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/back_buffer_port.h"
#include "engine/core/drawing_pass.h"
#include "engine/core/geometry.h"
#include "engine/core/sketch.h"
#include "engine/interact/caption_editing.h"
#include "engine/interact/sketch_keys.h"
#include "engine/text/layout_edit_session.h"
#include "platform/win32/fonts.h"
#include "platform/win32/render/graphics_port.h"
#include "tests/support/views_double.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kKeys = 101, kRepetitions = 3;
constexpr double kFrameMs = 16.0;

GraphicsPort* gPort = nullptr;

void Paint(const ScreenRect& rect) {
    ScreenRect r = rect;
    Sketch* sketch = CurrentSketch();
    ScreenRectIntersect(sketch->windowRect, &r);
    if (ScreenRectIsEmpty(r)) return;
    // The back buffer shows the window: its top-left is the window's.
    SetViewportOrgEx(gPort->dc, -sketch->windowRect.left, -sketch->windowRect.top, nullptr);
    BeginRedrawPass(gPort, &r);
    DrawSketch(gPort, &r);
    EndRedrawPass(gPort, &r);
}

// What the view does with a flushed redraw.
void RepaintDirty(int32_t) {
    Sketch* sketch = CurrentSketch();
    if (!sketch || ScreenRectIsEmpty(sketch->dirtyRect)) return;
    const ScreenRect dirty = sketch->dirtyRect;
    ScreenRectSetEmpty(&sketch->dirtyRect);
    Paint(dirty);
}

double KeyMs() {
    Sketch* sketch = CurrentSketch();
    const ScreenRect before = sketch->windowRect;
    const auto start = std::chrono::steady_clock::now();
    CaptionEditorChar('x');
    // A window that followed the caret is painted whole, as the view's scroll does.
    if (sketch->windowRect.left != before.left || sketch->windowRect.top != before.top) Paint(sketch->windowRect);
    GdiFlush();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    CaptionEditorKey(kEditDeleteBackward, 0);
    RepaintDirty(0);
    return ms;
}

void Run(int32_t characters) {
    Sketch* sketch = CreateSketch(0, nullptr);
    Sketch* previous = nullptr;
    SetCurrentSketch(sketch, &previous);
    MakeCurrentSketchFront();
    sketch->windowRect = { 0, 0, kWidth, kHeight };
    if (EditCaptionAt(nullptr, ScreenPoint{ 100, 64 }) != kResultOK) {
        std::printf("no caption could be edited\n");
        return;
    }
    char word[16];
    for (int32_t i = 0; i * 8 < characters; ++i) {
        std::snprintf(word, sizeof word, "word%03d ", static_cast<int>(i % 1000));
        for (const char* p = word; *p; ++p) CaptionEditorChar(static_cast<unsigned char>(*p));
    }
    const LayoutEditSession* s = ActiveEditSession();
    std::printf("%d characters (%d pixels wide, window at %d):", static_cast<int>(characters),
                s ? static_cast<int>(s->tree->width) : 0, static_cast<int>(sketch->windowRect.left));
    for (int r = 0; r < kRepetitions; ++r) {
        std::vector<double> ms;
        for (int k = 0; k < kKeys; ++k) ms.push_back(KeyMs());
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        std::printf("  median %.2f ms (best %.2f, %.2f of a frame)", median, ms.front(), median / kFrameMs);
    }
    std::printf("\n");
    EndCaptionEditing();
    SetCurrentSketch(previous, nullptr);
    FreeSketch(sketch);
}

}  // namespace

int main() {
    if (!BuildFontList()) {
        std::printf("no fonts\n");
        return 1;
    }
    BackBufferPort buffer(kWidth, kHeight);
    gPort = &buffer.port;
    SetSketchPortLookup([](Sketch*) { return gPort; });
    SetRedrawFlushCallback(RepaintDirty);
    for (int32_t n : { 1000, 5000 }) Run(n);
    SetRedrawFlushCallback(nullptr);
    SetSketchPortLookup(nullptr);
    return 0;
}
