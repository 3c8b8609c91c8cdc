// Builds the picture tests' sketches (no tests of its own: the file joins the test
// program through its name).
#include "tests/release2/win32/picture_sketch.h"

#include <cstring>

#include "engine/core/drawing_pass.h"
#include "engine/core/services/coord_systems.h"
#include "engine/core/services/drawing_metrics.h"
#include "engine/core/services/preferences.h"
#include "engine/core/services/text_objects.h"
#include "engine/text/captions.h"
#include "engine/text/layout.h"
#include "engine/text/object_text.h"
#include "tests/engine/core/sketch_fixture.h"

namespace {

// The sketch that was current before BeginSegmentSketch, handed back by EndPictureSketch and then
// cleared; it has one slot, so a second Begin before an End loses the first one.
Sketch* gPrevious = nullptr;

// The fixture's builders, used outside a test.
class Builder : public SketchTest {
public:
    // An empty body lets the fixture be made as a plain object here, outside any test.
    void TestBody() override {}
    SketchObject* Point(double x, double y) { return PointAt(x, y); }
    SketchObject* Segment(SketchObject* a, SketchObject* b) { return Build(kTypeSegment, { a, b }); }
    SketchObject* Length(double value) { return Value(value); }
};

}  // namespace

Sketch* BeginSegmentSketch(double x1, double y1, double x2, double y2) {
    Sketch* sketch = CreateSketch(0, nullptr);
    if (!sketch) return nullptr;
    // The previous current sketch goes into gPrevious for EndPictureSketch.
    SetCurrentSketch(sketch, &gPrevious);
    // As a view would set them: the visible part is the whole window.
    sketch->windowRect = { 0, 0, 400, 300 };
    sketch->extent = sketch->windowRect;
    Builder b;
    SketchObject* p = b.Point(x1, y1);
    SketchObject* q = b.Point(x2, y2);
    // The segment is built only when both points were made; otherwise the sketch comes back
    // without one.
    SketchObject* s = p && q ? b.Segment(p, q) : nullptr;
    if (s) {
        s->color = 0;
        SelectSketchObject(s);  // a picture holds the selection
    }
    // The points are hidden only after the segment is built on them.
    if (p) p->hidden = kHiddenByUser;
    if (q) q->hidden = kHiddenByUser;
    return sketch;
}

void EndPictureSketch(Sketch* sketch) {
    if (sketch) FreeSketch(sketch);
    // The previous sketch is made current again even when `sketch` is null.
    SetCurrentSketch(gPrevious, nullptr);
    gPrevious = nullptr;
}

SketchObject* AddPictureCoordSystem(double x, double y, double unit) {
    Builder b;
    SketchObject* origin = b.Point(x, y);
    SketchObject* length = b.Length(unit);
    if (!origin || !length) return nullptr;
    // The length's own display is not what a picture test looks at.
    length->hidden = kHiddenByUser;
    // Clearing first leaves exactly the origin and the length selected when CreateCoordSystem
    // reads the selection.
    DeselectAll();
    SelectSketchObject(origin);
    SelectSketchObject(length);
    // Flags 1 and 2: the origin is the selected point, the unit the selected length.
    SketchObject* system = CreateCoordSystem(1 | 2, 0, 0, kGridSquare);
    // The selection is left empty, as the header promises.
    DeselectAll();
    return system;
}

namespace {

bool AddCaptionOfLayout(LayoutNode* layout, int32_t x, int32_t y) {
    if (!layout) return false;
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassCaption, 1, kKindCaption, 0 };
    SketchObject* c = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
    // When the caption cannot be made, the layout is freed here.
    if (!c) {
        FreeLayoutNode(layout);
        return false;
    }
    CaptionInit init{ layout, {}, x, y };
    DefaultTextStyle(kClassCaption, &init.style);
    if (!SetObjectTextLayout(c, &init)) return false;
    c->color = 0;
    c->exists = 1;
    // The text is laid out again only after its color and its existence are set.
    RelayoutObjectText(c, true);
    SelectSketchObject(c);
    return true;
}

}  // namespace

bool AddPictureCaption(const char* text, int32_t x, int32_t y) {
    // strlen needs `text` to be non-null.
    return AddCaptionOfLayout(LayoutFromPlainText(text, int32_t(std::strlen(text)), 1), x, y);
}

bool AddPictureLayoutCaption(const char* layoutText, int32_t x, int32_t y) {
    LayoutParseContext context{ nullptr, nullptr, nullptr, 0 };
    LayoutNode* layout = nullptr;
    if (ParseLayoutString(&layout, layoutText, &context) != kLayoutParseOK) {
        // A parse that fails may still leave a partial tree, which is freed here.
        if (layout) FreeLayoutNode(layout);
        return false;
    }
    return AddCaptionOfLayout(layout, x, y);
}

void DrawCaptionTextAt(GraphicsPort* port, SketchObject* caption, int32_t x, int32_t y, double scale) {
    CaptionData* d = CaptionDataOf(caption);
    if (!d || !d->layout) return;
    // The screen's scale and metrics are saved so they can be put back after the pass at `scale`.
    const OutputScale screen = CurrentOutputScale;
    const DrawingMetricsRecord screenMetrics = DrawingMetrics;
    CurrentOutputScale = { 1, scale, 0, 0 };
    // The resolution is scaled and truncated: a resolution of 96 at scale 1.5 gives 144.
    ScaleDrawingMetrics(int32_t(ThePreferences().resolution * scale), scale);
    // Marking the tree dirty makes MeasureLayout measure every piece again on `port` instead of
    // keeping the screen's sizes.
    MarkLayoutSubtreeDirty(d->layout);
    LayoutDrawState state{ port, d->style, 0, 0 };
    MeasureLayout(d->layout, &state);
    // The position is set only after measuring, which runs from (0, 0).
    state.x = int16_t(x);
    state.y = int16_t(y);
    DrawLayout(d->layout, &state);
    CurrentOutputScale = screen;
    DrawingMetrics = screenMetrics;
    // Dirty again, so the screen measures the caption anew at its own scale when it next draws it.
    MarkLayoutSubtreeDirty(d->layout);
}
