#include "tests/support/object_drawing_double.h"

#include "engine/core/services/object_drawing.h"

#include "engine/core/arc_data.h"
#include "engine/core/polygon_objects.h"
#include "engine/core/sketch_object.h"

namespace {
// The calls in the order they were made; only ResetRecordedDraws empties this list.
std::vector<RecordedDraw> gDraws;
// One entry per arc, non-empty polygon, action-button or table draw, so it can hold fewer entries
// than gDraws.
std::vector<SeenGeometry> gSeen;
// Reads the screen centre and radius at the moment of drawing, so a test sees the values as they
// were after any scaling done before the draw.
void SeeArc(SketchObject* o) {
    const ArcData* a = ClassData<ArcData>(o);
    gSeen.push_back({ a->screenCentreX, a->screenCentreY, a->screenRadius });
}
void SeePolygon(SketchObject* o) {
    const PolygonData* p = ClassData<PolygonData>(o);
    // A polygon with no vertices adds nothing here; otherwise `size` carries the vertex count, not
    // a width.
    if (p->vertexCount) gSeen.push_back({ p->screenVertices[0].x, p->screenVertices[0].y, p->vertexCount });
}
// Set back to 0 at the start of each sample draw, and not cleared by ResetRecordedDraws.
int32_t gWalked = 0;
// Stays set across ResetRecordedDraws; while it is null, text draws are only recorded.
void (*gTextDrawer)(GraphicsPort*, SketchObject*) = nullptr;
// The walk's callback: it ignores the record bytes, adds one to the int32_t that `state` points
// to, and always returns true.
bool CountRecord(void* state, uint8_t*, int32_t) {
    ++*static_cast<int32_t*>(state);
    return true;
}
// The layer is -1 for every call except the feedback pen, which passes its layer and a null
// object.
void Record(DrawCall call, SketchObject* object, int32_t layer = -1) {
    gDraws.push_back({ call, object, layer });
}
}  // namespace

std::vector<RecordedDraw>& RecordedDraws() { return gDraws; }
std::vector<SeenGeometry>& SeenGeometries() { return gSeen; }
int32_t LastSampleWalkCount() { return gWalked; }
void SetTextObjectDrawer(void (*drawer)(GraphicsPort*, SketchObject*)) { gTextDrawer = drawer; }
// Clears both lists but leaves the walk count and the text drawer hook as they are.
void ResetRecordedDraws() {
    gDraws.clear();
    gSeen.clear();
}

void DrawPointObject(GraphicsPort*, SketchObject* o) { Record(DrawCall::kDraw, o); }
void DrawPointSelection(GraphicsPort*, SketchObject* o) { Record(DrawCall::kSelection, o); }
void DrawStraightObject(GraphicsPort*, SketchObject* o) { Record(DrawCall::kDraw, o); }
void DrawCoordinateGrid(GraphicsPort*, SketchObject* o) { Record(DrawCall::kDraw, o); }
void DrawCoordinateGridSelection(GraphicsPort*, SketchObject* o) { Record(DrawCall::kSelection, o); }
void DrawStraightSelection(GraphicsPort*, SketchObject* o) { Record(DrawCall::kSelection, o); }
void DrawCircleObject(GraphicsPort*, SketchObject* o) { Record(DrawCall::kDraw, o); }
void DrawCircleSelection(GraphicsPort*, SketchObject* o) { Record(DrawCall::kSelection, o); }
void DrawCircleInterior(GraphicsPort*, SketchObject* o) { Record(DrawCall::kDraw, o); }
void DrawCircleInteriorSelection(GraphicsPort*, SketchObject* o) { Record(DrawCall::kSelection, o); }
void DrawAxisObject(GraphicsPort*, SketchObject* o) { Record(DrawCall::kDraw, o); }
void DrawAxisSelection(GraphicsPort*, SketchObject* o) { Record(DrawCall::kSelection, o); }
// The geometry is taken before the call is recorded, so the entries in both lists line up in call
// order.
void DrawPolygonInterior(GraphicsPort*, SketchObject* o) { SeePolygon(o); Record(DrawCall::kDraw, o); }
void DrawPolygonSelection(GraphicsPort*, SketchObject* o) { Record(DrawCall::kSelection, o); }
void DrawArcObject(GraphicsPort*, SketchObject* o) { SeeArc(o); Record(DrawCall::kDraw, o); }
void DrawArcSelection(GraphicsPort*, SketchObject* o) { Record(DrawCall::kSelection, o); }
void DrawArcInterior(GraphicsPort*, SketchObject* o) { SeeArc(o); Record(DrawCall::kDraw, o); }
void DrawArcInteriorSelection(GraphicsPort*, SketchObject* o) { Record(DrawCall::kSelection, o); }
// The draw is recorded before the hook runs, so anything the hook records in other doubles comes
// after this entry.
void DrawTextObject(GraphicsPort* port, SketchObject* o) {
    Record(DrawCall::kDraw, o);
    if (gTextDrawer) gTextDrawer(port, o);
}
void DrawTextObjectBody(GraphicsPort*, SketchObject* o) { Record(DrawCall::kDraw, o); }
void DrawTextObjectSelection(GraphicsPort*, SketchObject* o) { Record(DrawCall::kSelection, o); }
void DrawPictureObject(GraphicsPort*, SketchObject* o) { Record(DrawCall::kDraw, o); }
void DrawPictureSelection(GraphicsPort*, SketchObject* o) { Record(DrawCall::kSelection, o); }
void DrawTableSelection(GraphicsPort*, SketchObject* o) { Record(DrawCall::kSelection, o); }
void DrawActionButton(GraphicsPort*, SketchObject* o) {
    // `size` is the width of the bounds: for left 10 and right 40 it is 30.
    gSeen.push_back({ o->bounds.left, o->bounds.top, o->bounds.right - o->bounds.left });
    Record(DrawCall::kDraw, o);
}
void DrawActionButtonSelection(GraphicsPort*, SketchObject* o) { Record(DrawCall::kSelection, o); }
void DrawTableObject(GraphicsPort*, SketchObject* o) {
    gSeen.push_back({ o->bounds.left, o->bounds.top, o->bounds.right - o->bounds.left });
    Record(DrawCall::kDraw, o);
}

// Produces kPenOn or kPenOff according to `on`, with the layer kept so tests can match the pen to
// its layer.
void SetFeedbackPen(GraphicsPort*, int32_t layer, int32_t on) {
    Record(on ? DrawCall::kPenOn : DrawCall::kPenOff, nullptr, layer);
}
void DrawObjectTrace(GraphicsPort*, SketchObject* o) { Record(DrawCall::kTrace, o); }
// Draws nothing and records nothing, so marquees never appear in RecordedDraws.
void DrawSelectionMarquee(GraphicsPort*, const ScreenRect&) {}
void BeginMetafileGroup(GraphicsPort*, SketchObject* o, const ScreenRect*) { Record(DrawCall::kGroupBegin, o); }
void EndMetafileGroup(GraphicsPort*, SketchObject* o, const ScreenRect*) { Record(DrawCall::kGroupEnd, o); }

// Each generated slot sets the count to 0, walks only when an enumerator is given, then records
// the call. An enumerator that yields 3 records leaves LastSampleWalkCount at 3; a null one leaves
// it at 0.
#define SAMPLE_DRAW(name, call)                                                                  \
    void name(GraphicsPort*, SketchObject* o, const void*, SampleEnumeratorFn walk, void* user) { \
        gWalked = 0;                                                                             \
        if (walk) walk(user, CountRecord, &gWalked);                                              \
        Record(call, o);                                                                         \
    }
SAMPLE_DRAW(DrawPointSamples, DrawCall::kSamples)
SAMPLE_DRAW(DrawPointSamplesSelection, DrawCall::kSamplesSelection)
SAMPLE_DRAW(DrawStraightSamples, DrawCall::kSamples)
SAMPLE_DRAW(DrawStraightSamplesSelection, DrawCall::kSamplesSelection)
SAMPLE_DRAW(DrawCircleSamples, DrawCall::kSamples)
SAMPLE_DRAW(DrawCircleSamplesSelection, DrawCall::kSamplesSelection)
SAMPLE_DRAW(DrawPolygonSamples, DrawCall::kSamples)
SAMPLE_DRAW(DrawPolygonSamplesSelection, DrawCall::kSamplesSelection)
SAMPLE_DRAW(DrawArcSamples, DrawCall::kSamples)
SAMPLE_DRAW(DrawArcSamplesSelection, DrawCall::kSamplesSelection)
#undef SAMPLE_DRAW
