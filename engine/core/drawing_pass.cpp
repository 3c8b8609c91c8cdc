/*
 * Draws the current sketch's objects layer by layer into a graphics port for screen, print or
 * picture output, and keeps the sketch's extent and traced area up to date. DrawSketchObjects
 * walks each layer's circular ring and skips objects that do not exist, are hidden or fall outside
 * a widened clip. On screen it also adds traces and labels and draws layer selection feedback
 * before or after the layer, and it holds back up to two hot objects so they are drawn last in
 * their layer. After a screen pass it runs the draw hooks, a global list kept newest first and run
 * oldest first, guarded by a run stamp. The extent helpers join per-object areas from
 * ExtentAreaOf, and ScaleDrawingMetrics rescales the shared drawing metrics for an output
 * resolution and scale.
 */
#include "engine/core/drawing_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/core/frame_tick.h"
#include "engine/core/geometry.h"
#include "engine/core/object_tables.h"
#include "engine/core/print_state.h"
#include "engine/core/services/caption_editor.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/drawing_metrics.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/object_drawing.h"
#include "engine/core/services/object_labels.h"
#include "engine/core/services/preferences.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"

// Indexed by draw layer, from 1 upward in DrawSketchObjects, which does not read index 0; each
// value is compared with kHighlightBefore and kHighlightInstead to decide when and whether a
// layer's selected objects get their selection feedback.
const int32_t LayerHighlightMode[11] = { 0, 2, 1, 1, 2, 0, 0, 2, 1, 1, 0 };

namespace {

// A layer's third and later hot objects are drawn in ring order, because only this many fit in the
// put-aside buffer.
constexpr int32_t kMaxPutAside = 2;

// AddDrawHook pushes onto this head, so walking the list meets hooks from newest to oldest.
DrawHook* gDrawHooks = nullptr;  // newest first
// RunDrawHooks bumps this once per run, and a hook whose runStamp equals it has been visited in
// that run. AddDrawHook stamps a new hook with the current value, so a hook added while hooks run
// is not called until the next run.
uint32_t  gHookRun = 0;

// A fresh empty rect that callers can union into.
ScreenRect EmptyRect() {
    ScreenRect r;
    ScreenRectSetEmpty(&r);
    return r;
}

// What the caption editor covers, or empty.
ScreenRect EditedCaptionRect(const Sketch* sketch) {
    return sketch->editSession ? EditorFrameArea(sketch->editSession) : EmptyRect();
}

// A label is drawn only when it is shown and the class has a labelFollowsGeometry predicate that
// returns true; a class without that predicate never has its label drawn here.
bool LabelIsDrawn(const SketchObject* object) {
    if (!object->label.shown) return false;
    ObjectPredicateFn follows = ObjectClassTable[object->objectClass].labelFollowsGeometry;
    return follows != nullptr && follows(object);
}

// Used by the print and picture passes. A class with no drawScaled draws nothing at all, not even
// its label.
void DrawScaled(GraphicsPort* port, SketchObject* object, const OutputScale* scale) {
    const ObjectClassRecord& row = ObjectClassTable[object->objectClass];
    if (row.drawScaled == nullptr) return;
    row.drawScaled(port, object, scale);
    if (LabelIsDrawn(object)) DrawObjectLabel(port, object);
}

// The trace is always drawn, but tracedArea grows and the fade countdown restarts only when the
// bounds, clipped to the window if it has a size, are not empty. The trace commands are
// invalidated only when the traced area goes from empty to filled in the front sketch.
void AddTrace(Sketch* sketch, GraphicsPort* port, SketchObject* object) {
    DrawObjectTrace(port, object);
    ScreenRect clipped = object->bounds;
    if (!ScreenRectIsEmpty(sketch->windowRect)) ScreenRectIntersect(sketch->windowRect, &clipped);
    if (ScreenRectIsEmpty(clipped)) return;
    const bool wasEmpty = ScreenRectIsEmpty(sketch->tracedArea);
    ScreenRectUnion(clipped, &sketch->tracedArea);
    const auto steps = LaterForms().platform.traceFadeStepsToClear;
    sketch->fadeStepsLeft = steps ? steps() : kFadeStepsToClear;
    if (wasEmpty && gEngine.currentIsFront) CmdStateInvalidate(kCommandGroupTraces);
}

}  // namespace

void DrawSketch(GraphicsPort* port, const ScreenRect* rect) {
    DrawSketchObjects(port, rect, kDrawScreen, nullptr);
}

void DrawSketchForPrint(GraphicsPort* port, const ScreenRect* rect, const OutputScale* scale) {
    DrawSketchObjects(port, rect, kDrawPrint, scale);
}

// Draws the whole extent clipped to the window. DrawSketchObjects lets picture mode go on even
// with an empty rect.
void DrawSketchPicture(GraphicsPort* port, const OutputScale* scale) {
    Sketch* sketch = CurrentSketch();
    UpdateSketchVisibleRect(sketch);
    ScreenRect rect = sketch->extent;
    if (!ScreenRectIsEmpty(sketch->windowRect)) ScreenRectIntersect(sketch->windowRect, &rect);
    DrawSketchObjects(port, &rect, kDrawPicture, scale);
}

// In screen mode it also rebuilds the extent from the edited caption plus each shown object and
// label it walks. Objects are unioned before the clip test, so off-screen objects still count.
void DrawSketchObjects(GraphicsPort* port, const ScreenRect* rect, int32_t mode,
                       const OutputScale* scale) {
    Sketch* sketch = CurrentSketch();
    ScreenRect extent = EditedCaptionRect(sketch);
    if (mode != kDrawPicture && ScreenRectIsEmpty(*rect)) return;
    ScreenRect clip = *rect;
    // The clip widens by 7 on each side only when the result stays within int16: a left of -32761
    // becomes -32768, while -32762 is left as it is.
    if (clip.left > -32761) clip.left = static_cast<int16_t>(clip.left - 7);
    if (clip.top > -32761) clip.top = static_cast<int16_t>(clip.top - 7);
    if (clip.right < 32760) clip.right = static_cast<int16_t>(clip.right + 7);
    if (clip.bottom < 32760) clip.bottom = static_cast<int16_t>(clip.bottom + 7);

    for (int32_t layer = 1; layer < kDrawLayerCount; ++layer) {
        const int32_t highlight = LayerHighlightMode[layer];
        SketchObject* putAside[kMaxPutAside];
        int32_t asideCount = 0;
        bool first = true;
        bool highlightsAfter = false;
        SketchObject* head = sketch->layerHeads[layer];
        SketchObject* object = head;
        while (object != nullptr) {
            // The ring is circular, so next turns null when it wraps back to head and each object
            // is visited once. It is read before drawing.
            SketchObject* next = object->nextInLayer == head ? nullptr : object->nextInLayer;
            // exists must equal exactly 1.
            if (object->exists != 1 || object->hidden != kShown) {
                object = next;
                continue;
            }
            const ObjectClassRecord& row = ObjectClassTable[object->objectClass];
            ScreenRect area = object->bounds;
            if (mode == kDrawScreen) {
                ScreenRectUnion(row.usesCoreExtent ? object->coreBounds : object->bounds, &extent);
            }
            ScreenRect label;
            if (ObjectLabelRect(object, &label)) {
                ScreenRectUnion(label, &area);
                if (mode == kDrawScreen) ScreenRectUnion(label, &extent);
            }
            // The test uses bounds joined with the label rect, so an object whose label alone
            // reaches the clip is still drawn.
            if (!ScreenRectsOverlap(area, clip)) {
                object = next;
                continue;
            }
            const bool selected = IsSelected(object);
            if (mode == kDrawPrint) {
                DrawScaled(port, object, scale);
            } else if (mode == kDrawPicture) {
                // Picture mode draws only selected objects, each wrapped in a metafile group over
                // its area.
                if (selected) {
                    BeginMetafileGroup(port, object, &area);
                    DrawScaled(port, object, scale);
                    EndMetafileGroup(port, object, &area);
                }
            } else {
                // Feedback for a kHighlightBefore layer is drawn once, just before the first
                // object that passes the clip. If none passes, it is not drawn at all.
                if (first && highlight == kHighlightBefore) DrawLayerSelection(port, rect, layer);
                first = false;
                // In a kHighlightInstead layer a selected object is not drawn, and neither are its
                // trace or label; only its selection feedback is drawn after the loop.
                if (!(highlight == kHighlightInstead && selected)) {
                    // Hot objects are held back so they are painted over the rest of their layer,
                    // but their traces and labels below are still drawn at once.
                    if ((object->stateFlags & kObjectHot) && asideCount < kMaxPutAside) {
                        putAside[asideCount++] = object;
                    } else if (row.draw) {
                        row.draw(port, object);
                    }
                    if (object->traced && object->motionRole != 0) AddTrace(sketch, port, object);
                    if (LabelIsDrawn(object)) DrawObjectLabel(port, object);
                }
                // Any selected object past the clip in a layer that is not kHighlightBefore asks
                // for feedback after the layer is drawn.
                if (selected && highlight != kHighlightBefore) highlightsAfter = true;
            }
            object = next;
        }
        // Print and picture passes skip the held-back objects, selection feedback, hooks and
        // extent.
        if (mode != kDrawScreen) continue;
        // Popping from the end draws the held-back objects in reverse: of two hot objects, the
        // first one met ends up on top.
        while (asideCount > 0) {
            SketchObject* hot = putAside[--asideCount];
            const ObjectClassRecord& row = ObjectClassTable[hot->objectClass];
            if (row.draw) row.draw(port, hot);
        }
        if (highlightsAfter) DrawLayerSelection(port, rect, layer);
    }
    if (mode != kDrawScreen) return;
    // Hooks run after every layer, so what they draw lies over the objects.
    RunDrawHooks(rect, port);
    // The extent is stored, and a scroll-range update scheduled, only when some edge changed.
    const ScreenRect& old = sketch->extent;
    if (extent.left != old.left || extent.top != old.top || extent.right != old.right ||
        extent.bottom != old.bottom) {
        sketch->extent = extent;
        ScheduleScrollRangeUpdate();
    }
}

namespace {

// How far the selection chain is searched for the layer's selected objects before the
// layer's ring is walked instead.
constexpr int32_t kSelectionLookLimit = 16;

// The one selected object of the layer through the selection chain, when there is at
// most one (null for none): then the ring, whose order matters only among several, need
// not be walked. False when there may be more.
bool OnlySelectedInLayer(const Sketch* sketch, int32_t layer, SketchObject** only) {
    *only = nullptr;
    int32_t looked = 0;
    for (SketchObject* o = sketch->selectionHead; o; o = o->nextSelected) {
        // Once more than 16 chain entries have been looked at, it gives up and returns false, so
        // the caller walks the ring.
        if (++looked > kSelectionLookLimit) return false;
        // Objects whose prevInLayer is kNotLinked, or that belong to another layer, are passed
        // over.
        if (o->prevInLayer == kNotLinked || ObjectDrawLayer(o) != layer) continue;
        // A second match means the order among selected objects matters, so the ring is needed.
        if (*only) return false;
        *only = o;
    }
    return true;
}

}  // namespace

// The feedback pen is set before the first object actually drawn and reset only if it was set. An
// object is drawn only when it is selected, exists equals 1, it overlaps rect and its class has
// drawSelected.
void DrawLayerSelection(GraphicsPort* port, const ScreenRect* rect, int32_t layer) {
    Sketch* sketch = CurrentSketch();
    bool penOn = false;
    auto draw = [&](SketchObject* object) {
        if (!IsSelected(object) || object->exists != 1) return;
        if (!ScreenRectsOverlap(object->bounds, *rect)) return;
        DrawFn drawSelected = ObjectClassTable[object->objectClass].drawSelected;
        if (drawSelected == nullptr) return;
        if (!penOn) SetFeedbackPen(port, layer, 1);
        penOn = true;
        drawSelected(port, object);
    };
    SketchObject* only = nullptr;
    if (OnlySelectedInLayer(sketch, layer, &only)) {
        if (only) draw(only);
    } else {
        SketchObject* head = sketch->layerHeads[layer];
        for (SketchObject* object = head; object != nullptr;
             object = object->nextInLayer == head ? nullptr : object->nextInLayer) {
            draw(object);
        }
    }
    if (penOn) SetFeedbackPen(port, layer, 0);
}

// The caller owns the hook's memory, and it must stay valid while it is in the list.
void AddDrawHook(DrawHook* hook, DrawHookFn callback, Sketch* sketch) {
    hook->callback = callback;
    hook->sketch = sketch;
    hook->runStamp = gHookRun;
    hook->next = gDrawHooks;
    gDrawHooks = hook;
}

// Walks the links by address so the head needs no special case. A hook that is not in the list is
// left untouched.
void RemoveDrawHook(DrawHook* hook) {
    for (DrawHook** link = &gDrawHooks; *link; link = &(*link)->next) {
        if (*link == hook) {
            *link = hook->next;
            hook->next = nullptr;
            return;
        }
    }
}

// Each pass scans the whole list for the last unstamped node, which is the oldest, so a run costs
// quadratic time in the number of hooks. Hooks tied to another sketch are stamped and counted but
// not called, and the count returned includes them.
int32_t RunDrawHooks(const ScreenRect* rect, GraphicsPort* port) {
    // Oldest first, and the list is read again after every call: a hook may remove
    // itself (or another) while it runs. Each hook is looked at once per run.
    const uint32_t run = ++gHookRun;
    int32_t looked = 0;
    for (;;) {
        DrawHook* oldest = nullptr;
        for (DrawHook* h = gDrawHooks; h; h = h->next) {
            if (h->runStamp != run) oldest = h;
        }
        if (oldest == nullptr) break;
        oldest->runStamp = run;
        ++looked;
        if (oldest->sketch == nullptr || oldest->sketch == CurrentSketch()) {
            oldest->callback(oldest, rect, port);
        }
    }
    return looked;
}

bool IsLargeLocus(const SketchObject* object) {
    if (object->objectClass != kClassLocus) return false;
    // For example, a resolution of 72 gives a limit of 504, so a locus 505 wide or tall counts as
    // large.
    const int32_t limit = 7 * ThePreferences().resolution;
    return object->bounds.right - object->bounds.left > limit ||
           object->bounds.bottom - object->bounds.top > limit;
}

// The object is ignored; only the current sketch's window rect is used.
void ClipToSketchWindow(const SketchObject*, ScreenRect* rect) {
    ScreenRectIntersect(CurrentSketch()->windowRect, rect);
}

namespace {

// Unlike ScreenRectIsEmpty, a box of no width or height counts: the core of a horizontal
// line is one.
bool IsBox(const ScreenRect& r) { return r.left <= r.right && r.top <= r.bottom; }

bool IsSegment(const SketchObject* o) {
    // Only a straight-class object whose kind row has the segment shape kind counts.
    return o->objectClass == kClassStraight && ObjectKindTable[o->objectKind].shapeKind == kShapeSegment;
}

// What one shown object takes up in an extent. Lines, rays, axes and loci keep the
// sketch's extent by their core bounds when asked: their bounds reach the world's edge,
// 20,000 units off, and would stretch any extent to that.
// What is printed counts with the ink it puts down: a segment by its drawn piece with
// its pen (it reaches nowhere), a core box flat across (a horizontal or vertical line,
// ray or axis, or a locus of them) as thick as the object's bounds are across it, which
// hold its pen and an axis's ticks and numbers; a grid has no core bounds and counts by
// the part of it the window shows.
ScreenRect ExtentAreaOf(const SketchObject* o, bool useCoreBounds, bool clipLargeLoci, bool printed,
                        bool withLabel) {
    // For a printed segment the core bounds are set aside and its bounds, the drawn piece, are
    // used.
    const bool core = useCoreBounds && ObjectClassTable[o->objectClass].usesCoreExtent && !(printed && IsSegment(o));
    ScreenRect area = core ? o->coreBounds : o->bounds;
    if (core && printed) {
        const ScreenRect& drawn = o->bounds;
        if (!IsBox(area)) {
            area = drawn;
            ClipToSketchWindow(o, &area);
        } else {
            // For example, a horizontal line with a core top and bottom of 50 and bounds from 47
            // to 53 gets an area from 47 to 53 vertically, keeping its core left and right.
            if (area.left == area.right) {
                area.left = std::min(area.left, drawn.left);
                area.right = std::max(area.right, drawn.right);
            }
            if (area.top == area.bottom) {
                area.top = std::min(area.top, drawn.top);
                area.bottom = std::max(area.bottom, drawn.bottom);
            }
        }
    }
    // Large loci are clipped after the core and print handling, so this applies to either kind of
    // bounds.
    if (clipLargeLoci && IsLargeLocus(o)) ClipToSketchWindow(o, &area);
    ScreenRect label;
    // The label is joined after any clipping, so a label outside the window still widens the area.
    if (withLabel && ObjectLabelRect(o, &label)) ScreenRectUnion(label, &area);
    return area;
}

// The extent of the shown objects, the caption being edited and, while a print pass or
// a picture is laid out, the traced area the window shows: traces are drawn there and
// belong to what is printed.
void SketchExtentOf(bool withLabels, bool clipLargeLoci, bool printed, ScreenRect* out) {
    Sketch* sketch = CurrentSketch();
    ScreenRectSetEmpty(out);
    for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch) {
        if (o->exists != 1 || o->hidden != kShown) continue;
        const ScreenRect area = ExtentAreaOf(o, true, clipLargeLoci, printed, withLabels);
        // IsBox is used rather than ScreenRectIsEmpty, so flat areas such as a horizontal line's
        // core still count.
        if (IsBox(area)) ScreenRectUnion(area, out);
    }
    const ScreenRect caption = EditedCaptionRect(sketch);
    if (!ScreenRectIsEmpty(caption)) ScreenRectUnion(caption, out);
    // Whether the traced area is added depends on PrintPassRunning, not on the printed flag, so
    // UpdateSketchExtent called during a print pass includes it too.
    if (PrintPassRunning()) {
        ScreenRect traced;
        GetVisibleRect(&traced);
        if (!ScreenRectIsEmpty(traced)) ScreenRectUnion(traced, out);
    }
}

}  // namespace

void GetObjectsExtentEx(bool selectedOnly, bool useCoreBounds, bool clipLargeLoci, ScreenRect* out) {
    ScreenRectSetEmpty(out);
    for (SketchObject* o = CurrentSketch()->firstObject; o; o = o->nextInSketch) {
        if (o->exists != 1 || o->hidden != kShown) continue;
        if (selectedOnly && !IsSelected(o)) continue;
        // Always uses labels and never the printed-ink rules.
        const ScreenRect area = ExtentAreaOf(o, useCoreBounds, clipLargeLoci, false, true);
        if (IsBox(area)) ScreenRectUnion(area, out);
    }
}

void GetSelectionExtent(ScreenRect* out, bool useCoreBounds, bool clipLargeLoci) {
    GetObjectsExtentEx(true, useCoreBounds, clipLargeLoci, out);
}

void GetVisibleRect(ScreenRect* out) {
    Sketch* sketch = CurrentSketch();
    *out = sketch->tracedArea;
    ScreenRectIntersect(sketch->windowRect, out);
}

void UpdateSketchExtent(bool clipLargeLoci) {
    ScreenRect extent;
    SketchExtentOf(true, clipLargeLoci, false, &extent);
    CurrentSketch()->extent = extent;
}

void GetPrintedExtent(bool includeLabels, bool clipLargeLoci, ScreenRect* out) {
    SketchExtentOf(includeLabels, clipLargeLoci, true, out);
}

ScreenRect PrintedAreaOf(const SketchObject* object) { return ExtentAreaOf(object, true, false, true, false); }

void UpdateSketchExtentAndLayout(bool clipLargeLoci) {
    const ScreenRect old = CurrentSketch()->extent;
    UpdateSketchExtent(clipLargeLoci);
    const ScreenRect& now = CurrentSketch()->extent;
    // A scroll-range update is scheduled only when some edge moved.
    if (now.left != old.left || now.top != old.top || now.right != old.right || now.bottom != old.bottom) {
        ScheduleScrollRangeUpdate();
    }
}

void InvalidateSketchViews(Sketch* sketch) {
    // Clears the traces in every view of the document, then empties the traced area. The trace
    // commands are invalidated only for the front sketch.
    ClearTracesAllViews(sketch->document);
    ScreenRectSetEmpty(&sketch->tracedArea);
    if (sketch == gEngine.frontSketch) CmdStateInvalidate(kCommandGroupTraces);
}

namespace {
int32_t ScaleMetric(int32_t value, double factor) {
    // Rounds half up: 2.5 gives 3, and -2.5 gives -2.
    return static_cast<int32_t>(std::floor(value * factor + 0.5));
}
}  // namespace

void ScaleDrawingMetrics(int32_t outputResolution, double scale) {
    // For example, an output of 300 with a preference resolution of 72 gives a ratio of about
    // 4.17. Some metrics follow the user scale and others follow this ratio.
    const double ratio = static_cast<double>(outputResolution) / ThePreferences().resolution;
    InitDrawingMetrics();
    int32_t* a = DrawingMetrics.intMetricsA;
    for (int32_t i = 0; i <= 3; ++i) a[i] = ScaleMetric(a[i], scale);
    for (int32_t i = 4; i <= 7; ++i) a[i] = ScaleMetric(a[i], ratio);
    // Metric 8: a value below 2 is replaced by 2 before the formula is applied again.
    auto halfWidth = [ratio](int32_t v) { return static_cast<int32_t>(std::floor(v * ratio / 2 + 1.5)); };
    a[8] = halfWidth(a[8]);
    if (a[8] < 2) a[8] = halfWidth(2);
    a[9] = ScaleMetric(a[9], ratio);
    for (int32_t i = 10; i <= 11; ++i) a[i] = ScaleMetric(a[i], scale);
    for (int32_t i = 12; i <= 13; ++i) a[i] = ScaleMetric(a[i], ratio);
    double* r = DrawingMetrics.realMetrics;
    r[0] *= scale;
    r[1] *= scale;
    // This metric takes the square of scale, so a scale of 2 multiplies it by 4.
    r[2] *= scale * scale;
    r[3] *= scale;
    int32_t* b = DrawingMetrics.intMetricsB;
    b[0] = ScaleMetric(b[0], ratio);  // metric 14: at least 1
    if (b[0] < 1) b[0] = ScaleMetric(1, ratio);
    for (int32_t i = 1; i <= 3; ++i) b[i] = ScaleMetric(b[i], ratio);
    // The remaining 17 entries, b[4] through b[20], follow the user scale.
    for (int32_t i = 4; i < 21; ++i) b[i] = ScaleMetric(b[i], scale);
}
