// One key typed at the end of a long caption being edited in place, as a user types it:
// the character goes into the edited text, the text is measured again, the frame and the
// caret follow, the editor is drawn over what changed (through the text port's double,
// which notes each run it is asked to draw) and the window follows the caret. The
// caption holds N characters of "word000 word001 ..." before each key, which is taken
// out again (Backspace) outside the timing. Its budget is one display frame (16 ms).
// "drawn_chars" counts the characters the key has the port draw, "measured_chars" those
// it has it measure: the work that grows with the text on a real port, where every
// character costs its glyph (caption_typing_timing.cpp times that under Wine). The
// view's own work (its scroll bars, its window) is the program's: the GUI scenario
// long_caption types such a caption.
//
// Figures come from a Release build, pinned to one core and repeated, e.g.
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/release --target caption_typing_bench
//   taskset -c 5 build/release/bench/caption_typing_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/core/drawing_pass.h"
#include "engine/core/geometry.h"
#include "engine/core/sketch.h"
#include "engine/interact/caption_editing.h"
#include "engine/interact/sketch_keys.h"
#include "engine/text/layout_edit_session.h"
#include "tests/support/caption_edit_port_double.h"
#include "tests/support/clock_double.h"
#include "tests/support/text_port_double.h"
#include "tests/support/views_double.h"

namespace {

GraphicsPort* const kBenchPort = reinterpret_cast<GraphicsPort*>(0x1000);

// What a view's repaint does with a flushed redraw: the sketch and the editor drawn over
// the dirty rectangle, which is emptied.
void RepaintEditedSketch(int32_t) {
    Sketch* sketch = CurrentSketch();
    if (!sketch || ScreenRectIsEmpty(sketch->dirtyRect)) return;
    ScreenRect dirty = sketch->dirtyRect;
    ScreenRectIntersect(sketch->windowRect, &dirty);
    ScreenRectSetEmpty(&sketch->dirtyRect);
    if (!ScreenRectIsEmpty(dirty)) DrawSketch(kBenchPort, &dirty);
}

// The characters of the runs the port was asked to draw since it was last reset.
int64_t DrawnCharacters() {
    int64_t n = 0;
    for (const PortCall& call : TextPortCalls())
        if (call.op == "text") n += static_cast<int64_t>(call.text.size());
    return n;
}

void BM_KeyAtTheEndOfALongCaption(benchmark::State& state) {
    Sketch* sketch = CreateSketch(0, nullptr);
    Sketch* previous = nullptr;
    SetCurrentSketch(sketch, &previous);
    MakeCurrentSketchFront();
    SetTestTickCount(1000);
    ResetCaptionEditPort();
    ResetTextPort();
    sketch->windowRect = { 0, 0, 800, 600 };
    SetRedrawFlushCallback(RepaintEditedSketch);
    if (EditCaptionAt(nullptr, ScreenPoint{ 100, 64 }) != kResultOK) {
        state.SkipWithError("no caption");
        return;
    }
    char word[16];
    for (int64_t i = 0; i * 8 < state.range(0); ++i) {
        std::snprintf(word, sizeof word, "word%03d ", static_cast<int>(i % 1000));
        for (const char* p = word; *p; ++p) CaptionEditorChar(static_cast<unsigned char>(*p));
    }
    ResetTextPort();
    ResetTextPortMeasuring();
    int64_t keys = 0, drawn = 0, measured = 0;
    for (auto _ : state) {
        CaptionEditorChar('x');
        state.PauseTiming();
        ++keys;
        drawn += DrawnCharacters();
        measured += TextPortMeasuredCharacters();
        CaptionEditorKey(kEditDeleteBackward, 0);
        ResetTextPort();
        ResetTextPortMeasuring();
        state.ResumeTiming();
    }
    const double perKey = keys ? 1.0 / static_cast<double>(keys) : 0;
    state.counters["drawn_chars"] = static_cast<double>(drawn) * perKey;
    state.counters["measured_chars"] = static_cast<double>(measured) * perKey;
    EndCaptionEditing();
    SetRedrawFlushCallback(nullptr);
    SetCurrentSketch(previous, nullptr);
    FreeSketch(sketch);
}
BENCHMARK(BM_KeyAtTheEndOfALongCaption)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
