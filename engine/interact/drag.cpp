/*
 * Drives a drag of sketch objects, by pointer or by held arrow keys, through one global drag
 * state. BeginDrag takes a plan, records every transformed entry's starting geometry, suspends
 * motions that would move those objects and files an undo record of the moving set. DragObjectsTo
 * only records a target; ApplyDragTarget, run per frame, builds a rotation, dilation or
 * translation map from start and target and applies it to each transformed object from its saved
 * geometry. EndObjectDrag applies a target still pending, resumes the motions and frees
 * everything; the nudge starts the same drag from (0, 0).
 */
#include "engine/interact/drag.h"

#include <cmath>
#include <cstring>

#include "engine/core/frame_tick.h"
#include "engine/core/marks.h"
#include "engine/core/memory.h"
#include "engine/core/object_tables.h"
#include "engine/core/point_objects.h"
#include "engine/core/ptr_list.h"
#include "engine/core/services/shell.h"
#include "engine/core/services/clock.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/measurements.h"
#include "engine/core/sketch.h"
#include "engine/core/straight_objects.h"
#include "engine/core/straight_object_ops.h"
#include "engine/core/points.h"
#include "engine/core/transform_maps.h"
#include "engine/core/transform_settings.h"
#include "engine/calc/value_objects.h"
#include "engine/docio/object_header_codec.h"
#include "engine/docio/transfer_context.h"
#include "engine/interact/current_tool.h"
#include "engine/interact/motion.h"

namespace {

// The one drag of the program.
struct DragState {
    int32_t        active;
    int32_t        targetPending;  // a target no frame has applied yet
    Sketch*        sketch;
    // Owned by the drag and ended by an entry with a null object.
    DragPlanEntry* plan;
    // The geometry of every transformed entry at the start, in plan order: for each a
    // u32 length, then the class's geometry record.
    uint8_t*       savedGeometry;
    // kDragRotate, kDragDilate or a translation; an axis drag is always a translation.
    int32_t        mode;
    double         startX, startY, targetX, targetY;
    // The transform centre's position, read once at the start for rotation and dilation.
    double         centerX, centerY;
    SketchObject*  axis;
    // The axis value of the grabbed mark; never 0, since the pointer's travel is divided by it.
    double         markValue;
    double         markOffset;
};
DragState gDrag{};

// The keyboard nudge: the arrows held and the repeat delay of its first steps.
struct NudgeState {
    // heldX and heldY are the offsets added per step, 0 once their arrow is released; steps counts
    // steps taken, and nextStep is the deadline of the next step while the first steps are
    // delayed.
    int32_t  active;
    int32_t  heldX, heldY;
    int32_t  steps;
    uint32_t nextStep;
};
NudgeState gNudge{};

// The first two steps are each followed by a 300 ms wait; from the third step no new deadline is
// set, so the one already passed lets a step through every frame.
constexpr uint32_t kNudgeRepeatDelayMs = 300;
constexpr int32_t  kNudgeDelayedSteps  = 2;

// Transformed entries carry kDragIndependent: their geometry is saved and the map is applied to
// them; other entries still receive a map but are not transformed here.
bool IsTransformed(const DragPlanEntry& entry) { return (entry.flags & kDragIndependent) != 0; }

// The object's parent list as an array; its count is discarded.
SketchObject* const* ParentsOf(const SketchObject* object) {
    int32_t count = 0;
    return reinterpret_cast<SketchObject* const*>(PtrListItems(object->parents, &count));
}

// Frees both blocks, turns off grid snapping on the dragged sketch and resets drag and nudge state
// together, so ending a drag also ends the nudge.
void ClearDrag() {
    if (gDrag.sketch) gDrag.sketch->motion.snapDraggedPoints = 0;
    FreeMemory(gDrag.savedGeometry);
    FreeMemory(gDrag.plan);
    gDrag = DragState{};
    gNudge = NudgeState{};
}

// Two passes over the plan: the first sums a 4-byte length plus the class's geometry record size
// for each transformed entry, the second writes the records through the class's transferGeometry.
// Records of 16 and 24 bytes give 4 + 16 + 4 + 24 = 48 bytes. Nothing transformed means no block
// and success; a failed allocation returns false.
bool SaveGeometry() {
    uint32_t bytes = 0;
    for (const DragPlanEntry* e = gDrag.plan; e->object; ++e) {
        if (IsTransformed(*e)) bytes += 4 + static_cast<uint32_t>(GeometryRecordSize(e->object));
    }
    if (bytes == 0) return true;
    gDrag.savedGeometry = static_cast<uint8_t*>(AllocMemory(bytes, 0));
    if (!gDrag.savedGeometry) return false;
    uint8_t* at = gDrag.savedGeometry;
    for (const DragPlanEntry* e = gDrag.plan; e->object; ++e) {
        if (!IsTransformed(*e)) continue;
        const uint32_t length = static_cast<uint32_t>(GeometryRecordSize(e->object));
        std::memcpy(at, &length, 4);
        if (length) {
            TransferContext context;
            BeginWriteContext(&context, at + 4, length, e->object, kCurrentPageFormat);
            ObjectClassTable[e->object->objectClass].transferGeometry(&context);
        }
        at += 4 + length;
    }
    return true;
}

// Puts back the geometry an entry had at the drag's start; answers the next saved block.
const uint8_t* RestoreGeometry(SketchObject* object, const uint8_t* at) {
    // Must be called for the transformed entries in plan order to match SaveGeometry's layout; a
    // zero length only skips the prefix.
    uint32_t length = 0;
    std::memcpy(&length, at, 4);
    if (length) {
        TransferContext context;
        BeginReadContext(&context, at + 4, length, object, kCurrentPageFormat);
        ObjectClassTable[object->objectClass].transferGeometry(&context);
    }
    return at + 4 + length;
}

// Builds the map from start to target about the saved centre, starting from identity. Rotation
// takes the cosine and sine of the angle from the start vector to the target vector: start (1, 0)
// and target (0, 2) relative to the centre give lengths 2, cos 0 and sin 1, a quarter turn. Either
// point on the centre leaves the identity.
TransformMap DragMap() {
    TransformMap map{};
    map.cos = 1;
    map.ratio = 1;
    map.center = { gDrag.centerX, gDrag.centerY };
    const double ax = gDrag.startX - gDrag.centerX, ay = gDrag.startY - gDrag.centerY;
    const double bx = gDrag.targetX - gDrag.centerX, by = gDrag.targetY - gDrag.centerY;
    switch (gDrag.mode) {
        case kDragRotate: {
            const double lengths = std::hypot(ax, ay) * std::hypot(bx, by);
            if (lengths > 0) {
                map.cos = (ax * bx + ay * by) / lengths;
                map.sin = (ax * by - ay * bx) / lengths;
            }
            break;
        }
        case kDragDilate: {
            // The parameter of the projection of the target on the line from the
            // centre through the start: 1 at the start, 0 at the centre.
            const double square = ax * ax + ay * ay;
            // Start (2, 0) and target (3, 1) relative to the centre give 6 / 4 = 1.5; a target
            // past the centre gives a negative ratio.
            if (square > 0) map.ratio = (ax * bx + ay * by) / square;
            break;
        }
        default:
            map.dx = gDrag.targetX - gDrag.startX;
            map.dy = gDrag.targetY - gDrag.startY;
            break;
    }
    return map;
}

// Objects of the plans' transformed entries whose motions a drag suspends: the drag's
// own, and for a point on a path what dragging its path would move.
bool MovesTransformedEntry(Motion* motion, const DragPlanEntry* plan) {
    SketchObject* object = nullptr;
    int32_t isValue = 0;
    const MotionTypeOpsRow& row = MotionTypeOps[motion->type];
    // Asks the motion type for its moved objects by index until it reports no more, and answers
    // true at the first that is a transformed entry of plan.
    for (int32_t i = 0;; ++i) {
        const int32_t more = row.movedObject(motion, i, &object, &isValue);
        if (object) {
            for (const DragPlanEntry* e = plan; e->object; ++e) {
                if (e->object == object && IsTransformed(*e)) return true;
            }
        }
        if (!more) return false;
    }
}

// Sets each unfinished motion that moves a transformed entry of plan to flag and calls its type's
// suspend hook if it has one; motions already in that state are skipped, so the hook is not called
// twice.
void SuspendMotionsOfPlan(Sketch* sketch, const DragPlanEntry* plan, int32_t flag) {
    for (Motion* m = sketch->motion.motionsHead; m; m = m->next) {
        if (m->finished || m->suspended == flag || !MovesTransformedEntry(m, plan)) continue;
        m->suspended = flag;
        if (auto suspend = MotionTypeOps[m->type].suspend) suspend(m, flag);
    }
}

bool ShownAndExisting(const SketchObject* o) { return o->exists == 1 && o->hidden == kShown; }

bool IsValueState(int32_t state) { return state == kMoveValue || state == kMoveDraggedValue; }
bool IsRecordedState(int32_t state) {
    return state == kMoveDraggedWhole || state == kMoveMoved || IsValueState(state);
}

// 0 for an object without a value display.
double ValueOf(const SketchObject* o) {
    return HasValueDisplay(o) ? ValueDisplayOf(o)->value : 0.0;
}

// Visits the moving set in order with each object's move state, through its array
// when it has one (no link chasing), else its chain.
template <typename Visit>
void ForEachInMovingSet(const MotionState& state, Visit visit) {
    if (const ObjectFlagsEntry* e = state.movedList) {
        for (; e->object; ++e) visit(e->object, static_cast<int32_t>(e->flags));
        return;
    }
    for (SketchObject* o = state.movedHead; o; o = o->nextMoved) visit(o, o->motionRole);
}

// Appends raw bytes and advances the cursor; the caller sized the block beforehand.
void Put(uint8_t** cursor, const void* bytes, size_t size) {
    std::memcpy(*cursor, bytes, size);
    *cursor += size;
}

}  // namespace

// A null sketch asks whether any drag is running.
bool DragInProgress(const Sketch* sketch) {
    return gDrag.active && (sketch == nullptr || gDrag.sketch == sketch);
}
const DragPlanEntry* DragPlan() { return gDrag.active ? gDrag.plan : nullptr; }

// Suspends (1) or resumes (0) the motions that would move the drag's transformed objects. For each
// point on a path it also plans a translation of the path, its first parent, and treats motions
// moving that path the same way; that plan is made anew on each call and freed at once.
void SuspendMotionsOfDrag(int32_t flag) {
    if (!gDrag.active) return;
    Sketch* sketch = gDrag.sketch;
    if (!sketch->motion.motionsHead) return;
    SuspendMotionsOfPlan(sketch, gDrag.plan, flag);
    for (const DragPlanEntry* e = gDrag.plan; e->object; ++e) {
        if (e->object->constructionType != kTypePointOnPath) continue;
        SketchObject* path = static_cast<SketchObject*>(PtrListItem(e->object->parents, 0));
        if (!path) continue;
        path->tempLink = nullptr;
        // Without memory for the path's plan those motions simply keep running.
        if (DragPlanEntry* pathPlan = PlanDragOf(path, kDragTranslate)) {
            SuspendMotionsOfPlan(sketch, pathPlan, flag);
            FreeMemory(pathPlan);
        }
    }
}

// Runs the drag analysis from first in mode and keeps only the plan, freeing the moves list. A
// plan whose first entry is the terminator means nothing to drag and becomes null, as does a
// failed analysis.
DragPlanEntry* PlanDragOf(SketchObject* first, int32_t mode) {
    DragPlanEntry* plan = nullptr;
    ObjectFlagsEntry* moves = nullptr;
    const DragRequest request = { first, mode, &plan, &moves };
    const int32_t ok = AnalyzeDragSet(&request);
    FreeMemory(moves);
    if (ok && plan && !plan[0].object) {
        FreeMemory(plan);
        plan = nullptr;
    }
    return ok ? plan : nullptr;
}

namespace {

// Ends any running drag, then takes ownership of plan: it is freed on every failure, directly or
// through ClearDrag. An axis drag needs a grid mark under the start with a non-zero value;
// rotation and dilation need a point as centre. Returns 1 with frame ticks started, else 0.
int32_t BeginDrag(ScreenPoint start, DragPlanEntry* plan, const UndoDescriptor* name,
                  SketchObject* axis, int32_t mode) {
    if (gDrag.active) EndObjectDrag();
    ClearDrag();
    Sketch* sketch = CurrentSketch();
    if (!plan || !sketch) {
        FreeMemory(plan);
        return 0;
    }
    gDrag.plan = plan;
    gDrag.sketch = sketch;
    if (axis) {
        if (!SnapToAxisGrid(axis, start, &gDrag.markValue, &gDrag.markOffset) || gDrag.markValue == 0) {
            ClearDrag();
            return 0;
        }
        gDrag.axis = axis;
        gDrag.mode = kDragTranslate;
    } else {
        gDrag.mode = mode;
        if (gDrag.mode == kDragRotate || gDrag.mode == kDragDilate) {
            const SketchObject* centre = GetTransformCenter(gDrag.mode);
            if (!centre || centre->objectClass != kClassPoint) {
                ClearDrag();
                return 0;
            }
            gDrag.centerX = PointPosition(centre).x;
            gDrag.centerY = PointPosition(centre).y;
        }
    }
    // Set before suspending, since SuspendMotionsOfDrag does nothing for an inactive drag, and so
    // that the failure paths below go through EndObjectDrag and resume those motions.
    gDrag.active = 1;
    const SketchObject* system = MarkedCoordinateSystem();
    // Grid snapping is only for non-axis drags on pages with bit 1 of pageFlags while a marked
    // coordinate system exists.
    sketch->motion.snapDraggedPoints = !axis && (sketch->pageFlags & 1) && system != nullptr;
    gDrag.startX = gDrag.targetX = start.x;
    gDrag.startY = gDrag.targetY = start.y;

    MarkMovingSetInvalid(sketch);
    SuspendMotionsOfDrag(1);
    if (!SaveGeometry()) {
        EndObjectDrag();
        return 0;
    }
    SketchObject* reselect = LinkSelection();
    if (BuildMoveUndoRecord(name, reselect) != kResultOK) {
        EndObjectDrag();
        return 0;
    }
    StartFrameTicks(sketch);
    return 1;
}

}  // namespace

// Uses the drag mode of the current tool.
int32_t BeginObjectDrag(ScreenPoint start, DragPlanEntry* plan, const UndoDescriptor* name,
                        SketchObject* axis) {
    return BeginDrag(start, plan, name, axis, DragModeOfTool());
}

// Marks a target pending for the next frame. An axis that is unlinked or not existing leaves the
// target unchanged.
void DragObjectsTo(ScreenPoint point) {
    if (!gDrag.active) return;
    gDrag.targetPending = 1;
    if (!gDrag.axis) {
        gDrag.targetX = point.x;
        gDrag.targetY = point.y;
        return;
    }
    if (!IsLinkedIntoSketch(gDrag.axis) || gDrag.axis->exists != 1) return;
    // Only the axis's own coordinate follows the pointer, scaled by the grabbed mark's
    // value: the unit moves by the pointer's travel over that value.
    if (ClassData<AxisData>(gDrag.axis)->horizontal) {
        // Start x 100, pointer x 140 and mark value 2 give target x 100 + 40 / 2 = 120.
        gDrag.targetX = gDrag.startX + (point.x - gDrag.startX) / gDrag.markValue;
    } else {
        // The sign is reversed on this axis: start y 100, pointer y 60 and value 2 give 100 + 40 /
        // 2 = 120.
        gDrag.targetY = gDrag.startY + (gDrag.startY - point.y) / gDrag.markValue;
    }
}

// One frame of the drag. A due nudge step first moves the target by the held offsets. Each entry
// then gets the drag map, or the map its driver entry holds at that moment, adjusted through
// InverseTransformPoint when it has an object behind it; every transformed entry is then restored,
// transformed and has its generation raised.
void ApplyDragTarget() {
    if (!gDrag.active) return;
    gDrag.targetPending = 0;
    if (gNudge.active && (gNudge.heldX || gNudge.heldY) && DeadlinePassed(gNudge.nextStep)) {
        gDrag.targetX += gNudge.heldX;
        gDrag.targetY += gNudge.heldY;
        ++gNudge.steps;
        if (gNudge.steps <= kNudgeDelayedSteps) SetDeadline(&gNudge.nextStep, kNudgeRepeatDelayMs);
    }
    const TransformMap dragMap = DragMap();
    DragPlanEntry* plan = gDrag.plan;
    for (DragPlanEntry* e = plan; e->object; ++e) {
        const bool own = (e->flags & kDragNoDriver) || e->driverIndex < 0;
        e->map = own ? dragMap : plan[e->driverIndex].map;
        if (e->behind) InverseTransformPoint(gDrag.mode, e->behind, ParentsOf(e->behind), &e->map);
    }
    const PointMapOp mapPoint = PointMapOps[gDrag.mode];
    const bool snap = gDrag.sketch->motion.snapDraggedPoints != 0;
    const uint8_t* saved = gDrag.savedGeometry;
    for (DragPlanEntry* e = plan; e->object; ++e) {
        if (!IsTransformed(*e)) continue;
        SketchObject* object = e->object;
        // Every frame starts from the geometry at the drag's start: the whole map is
        // applied once, so no rounding piles up over the frames.
        saved = RestoreGeometry(object, saved);
        if (TransformFn transform = ObjectClassTable[object->objectClass].transform) {
            transform(object, object, &e->map, mapPoint);
        }
        // Only points snap, and only after the transform.
        if (snap && object->objectClass == kClassPoint) SnapPointToGrid(object, kDragSnapTolerance);
        ++object->generation;
    }
}

// With no drag active it only clears state. Otherwise the moving set is rebuilt when invalid or
// older than the sketch's structure before the pending target is applied, then motions resume and
// the front sketch's command states are invalidated.
void EndObjectDrag() {
    if (!gDrag.active) {
        ClearDrag();
        return;
    }
    Sketch* sketch = gDrag.sketch;
    // A target recorded after the last frame (the release point) still moves the objects.
    if (gDrag.targetPending && sketch == CurrentSketch()) {
        if (sketch->motion.movingSetInvalid || sketch->motion.movingSetStamp != sketch->structureChangeCount) {
            BuildMotionUpdateList(0);
        }
        ApplyDragTarget();
        RecomputeMovedObjects();
    }
    SuspendMotionsOfDrag(0);
    gDrag.active = 0;
    MarkMovingSetInvalid(sketch);
    if (sketch == gEngine.frontSketch) {
        CmdStateInvalidate(kCommandGroupSelectionMotion);
        CmdStateInvalidate(kCommandGroupMotion);
    }
    ClearDrag();
}

// Builds the drag's undo record in two passes over the moving set: the first counts objects and
// sizes, the second writes the moved objects, a raw copy of each whose class has a geometry codec,
// one entry per point on a path with its construction data, the values with a null terminator when
// any, and the reselection. Two moved objects, one with a value, and one path point give 3 + 1 + 1
// = 5 entries. A failed allocation invalidates the moving set and returns kResultOutOfMemory.
int32_t BuildMoveUndoRecord(const UndoDescriptor* name, SketchObject* reselect) {
    Sketch* sketch = CurrentSketch();
    BuildMotionUpdateList(1);
    const MotionState& moving = sketch->motion;
    constexpr uint32_t kPointer = sizeof(SketchObject*);
    int32_t moved = 0, values = 0, reselected = 0, pathEntries = 0;
    uint32_t blockBytes = 0, pathBytes = 0;
    ForEachInMovingSet(moving, [&](SketchObject* o, int32_t state) {
        if (IsRecordedState(state)) {
            ++moved;
            if (ObjectClassTable[o->objectClass].transferGeometry) blockBytes += ObjectClassTable[o->objectClass].objectSize;
            values += IsValueState(state) ? 1 : 0;
        } else if (state == kMoveOnPath) {
            int32_t words = 0;
            PtrListSize(o->constructionData, &words);
            ++pathEntries;
            // The point itself plus one pointer per construction data word.
            pathBytes += kPointer * static_cast<uint32_t>(words + 1);
        }
    });
    // Only shown, existing objects of the tempLink chain are reselected.
    for (SketchObject* o = reselect; o; o = o->tempLink) reselected += ShownAndExisting(o) ? 1 : 0;
    const uint32_t valueItem = kPointer + sizeof(double);
    int32_t entries = 3 + pathEntries;
    uint32_t payload = UndoObjectListBytes(moved) + blockBytes + pathBytes + UndoObjectListBytes(reselected);
    if (values) {
        ++entries;
        // One pointer and one double per value, plus a null pointer ending the list.
        payload += valueItem * static_cast<uint32_t>(values) + kPointer;
    }
    uint8_t* cursor = nullptr;
    UndoRecord* record = UndoRecordCreate(name, entries, payload, &cursor);
    if (!record) {
        MarkMovingSetInvalid(sketch);
        return kResultOutOfMemory;
    }
    UndoPutEntryHead(&cursor, kUndoEntryMovedObjects, UndoObjectListBytes(moved));
    ForEachInMovingSet(moving, [&](SketchObject* o, int32_t state) {
        if (IsRecordedState(state)) Put(&cursor, &o, kPointer);
    });
    // Each state block is laid out as its object is, so that the class's geometry codec
    // exchanges it field for field on undo.
    UndoPutEntryHead(&cursor, kUndoEntryGeometry, blockBytes);
    ForEachInMovingSet(moving, [&](SketchObject* o, int32_t state) {
        const ObjectClassRecord& row = ObjectClassTable[o->objectClass];
        if (IsRecordedState(state) && row.transferGeometry) Put(&cursor, o, row.objectSize);
    });
    ForEachInMovingSet(moving, [&](SketchObject* o, int32_t state) {
        if (state != kMoveOnPath) return;
        int32_t words = 0;
        void** items = PtrListItems(o->constructionData, &words);
        UndoPutEntryHead(&cursor, kUndoEntryPathPoint, kPointer * static_cast<uint32_t>(words + 1));
        Put(&cursor, &o, kPointer);
        for (int32_t i = 0; i < words; ++i) Put(&cursor, &items[i], kPointer);
    });
    if (values) {
        UndoPutEntryHead(&cursor, kUndoEntryValues, valueItem * static_cast<uint32_t>(values) + kPointer);
        ForEachInMovingSet(moving, [&](SketchObject* o, int32_t state) {
            if (!IsValueState(state)) return;
            const double value = ValueOf(o);
            Put(&cursor, &o, kPointer);
            Put(&cursor, &value, sizeof value);
        });
        SketchObject* end = nullptr;
        Put(&cursor, &end, kPointer);
    }
    UndoPutEntryHead(&cursor, kUndoEntryReselect, UndoObjectListBytes(reselected));
    for (SketchObject* o = reselect; o; o = o->tempLink) {
        if (ShownAndExisting(o)) Put(&cursor, &o, kPointer);
    }
    // The set just built serves the frames that follow: rebuilding it at the first frame
    // would walk the whole sketch again for nothing (a change of structure still forces
    // a rebuild through the stamp).
    UndoRecordCommit(record, false);
    return kResultOK;
}

// Per-frame check of the arrow keys: a failed read ends the nudge and its drag unless a tap has
// not had its step yet; a read with offsets replaces the held ones, and one with none keeps them.
void PollNudgeKeys() {
    if (!gNudge.active) return;
    int16_t dx = 0, dy = 0;
    if (!ReadArrowKeyNudge(0, &dx, &dy)) {
        // A tap let go before the first frame has run still takes its one step: this
        // frame applies it, and the next poll ends the nudge.
        if (gNudge.steps == 0 && (gNudge.heldX || gNudge.heldY)) return;
        gNudge.heldX = gNudge.heldY = 0;
        EndObjectDrag();
    } else if (dx || dy) {
        gNudge.heldX = dx;
        gNudge.heldY = dy;
    }
}

// Key up clears the released axis and ends the nudge once no arrow is held; key down during a
// nudge changes the held offset. Otherwise a nudge starts only on the front sketch with a
// selection and no drag running; failing to plan returns kAlertCannotDrag and failing to begin
// returns kResultOutOfMemory.
ResultCode NudgeArrowKey(int32_t dx, int32_t dy, bool down) {
    if (!down) {
        if (dx) gNudge.heldX = 0;
        if (dy) gNudge.heldY = 0;
        if (gNudge.active && !gNudge.heldX && !gNudge.heldY) EndObjectDrag();
        return kResultOK;
    }
    if (gNudge.active) {
        if (dx) gNudge.heldX = dx;
        if (dy) gNudge.heldY = dy;
        return kResultOK;
    }
    Sketch* sketch = CurrentSketch();
    if (!sketch || sketch != gEngine.frontSketch || !sketch->selectionHead || DragInProgress(nullptr)) {
        return kResultOK;
    }
    DragPlanEntry* plan = PlanDragOf(LinkSelection(), kDragTranslate);
    if (!plan) return kAlertCannotDrag;
    const UndoDescriptor name = { kUndoNameTranslate, kUndoNounWorkedOut, 0, nullptr };
    // The nudge moves from (0, 0): only the difference matters to a translation.
    if (!BeginDrag(ScreenPoint{ 0, 0 }, plan, &name, nullptr, kDragTranslate)) return kResultOutOfMemory;
    gNudge.active = 1;
    gNudge.heldX = dx;
    gNudge.heldY = dy;
    gNudge.steps = 0;
    gNudge.nextStep = 0;
    return kResultOK;
}
