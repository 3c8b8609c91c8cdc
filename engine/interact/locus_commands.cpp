/*
 * An idle task searches the selection for a driver point, an object that depends on it and a path
 * that does not. Construct Locus uses that result to build a locus whose parents are the traced
 * object, the path and the dependency chain from driver to traced. The task's state lives in
 * gSearch, and each step checks the sketch's selection counter so that a stale result is never
 * used. Range handles at the on-path ends of a point locus drag its parameter range. An undo
 * record holds the range from before the drag, and undoing it swaps the two ranges.
 */
#include "engine/interact/locus_commands.h"

#include <cmath>
#include <cstring>

#include "engine/core/alerts.h"
#include "engine/core/locus.h"
#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/paths.h"
#include "engine/core/ptr_list.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/undo.h"
#include "engine/core/shape_families.h"
#include "engine/core/sketch.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/command_state.h"
#include "engine/interact/interaction_services.h"
#include "engine/interact/menu_state_queries.h"
#include "engine/interact/undo.h"

namespace {

constexpr ResultCode kAlertNoLocus = 109;
constexpr uint16_t kTextLocus = 44;        // "Loc&us", string group 1
constexpr uint16_t kExecutorLocus = 9;
constexpr int32_t kHandleReach = 4;        // a handle is hit within this many pixels
constexpr int32_t kNoShapeFamily = 6;

// The single search shared by the scheduler, the steps and the command. LocusCandidateStep casts
// its IdleTask pointer back to this struct, so it relies on task being its first member.
LocusCandidateTask gSearch{};

// ---- The candidate search

void DisableLocusItem(LocusCandidateTask* s) {
    // Clearing valid makes the command see no result. The item's argument is read back first so
    // that rewriting the item with the plain Locus text keeps it.
    s->valid = 0;
    int32_t argument = 0;
    CmdStateGetItem(s->item, nullptr, nullptr, nullptr, &argument);
    CmdStateSetItem(s->item, 0, kTextLocus, kVariantPlain, kExecutorLocus, argument);
}

bool IsPoint(const SketchObject* o) { return o->objectClass == kClassPoint; }
bool IsPathKind(const SketchObject* o) {
    // The kind is range-checked before it indexes ObjectKindTable.
    return o->objectKind >= 0 && o->objectKind < kObjectKindCount && ObjectKindTable[o->objectKind].pathClass != kNotAPath;
}

// The selection is counted first because exactly two selected objects change the path rule. In
// that case the candidate path is the one a point-on-path object lies on; otherwise selected path
// objects are candidates themselves. Each list is capped: 2 drivers, 2 paths, 3 traced. A selected
// point can be both a driver and a traced candidate.
void BuildCandidateLists(LocusCandidateTask* s, const Sketch* sketch) {
    s->driverCount = s->tracedCount = s->pathCount = 0;
    int32_t selected = 0;
    for (SketchObject* o = sketch->selectionHead; o; o = o->nextSelected) ++selected;
    for (SketchObject* o = sketch->selectionHead; o; o = o->nextSelected) {
        if (IsPoint(o) && s->driverCount < 2) s->drivers[s->driverCount++] = o;
        if (selected == 2) {
            if (o->constructionType == kTypePointOnPath && s->pathCount < 2) {
                if (SketchObject* path = static_cast<SketchObject*>(PtrListItem(o->parents, 0)))
                    s->paths[s->pathCount++] = path;
            }
        } else if (IsPathKind(o) && s->pathCount < 2) {
            s->paths[s->pathCount++] = o;
        }
        if (ObjectClassTable[o->objectClass].shapeFamily != kNoShapeFamily && s->tracedCount < 3)
            s->traced[s->tracedCount++] = o;
    }
}

// Stamps everything that depends on the driver (not the driver itself) with a fresh
// generation, which it answers.
uint32_t StampDescendants(Sketch* sketch, SketchObject* driver) {
    // Parents come before children in sketch order, so one forward walk from the driver reaches
    // every descendant. The driver carries the stamp only during the walk, so its children match,
    // and its old stamp is put back afterwards.
    const uint32_t g = ++sketch->traversalGeneration;
    const uint32_t saved = driver->traversalStamp;
    driver->traversalStamp = g;
    // kNotLinked ends the list just as null does.
    for (SketchObject* o = driver->nextInSketch; o && o != kNotLinked; o = o->nextInSketch) {
        int32_t n = 0;
        void** parents = PtrListItems(o->parents, &n);
        for (int32_t i = 0; i < n; ++i) {
            if (static_cast<SketchObject*>(parents[i])->traversalStamp == g) {
                o->traversalStamp = g;
                break;
            }
        }
    }
    driver->traversalStamp = saved;
    return g;
}

}  // namespace

LocusCandidateTask& TheLocusCandidateTask() { return gSearch; }

void ScheduleLocusCandidateSearch(int32_t item, int32_t start) {
    // Any queued search is removed first, so at most one runs; a start of 0 only cancels.
    RemoveIdleTask(&gSearch.task);
    if (!start) return;
    gSearch.item = static_cast<uint16_t>(item);
    // The counter taken here lets each step, and the command, notice a selection change since
    // scheduling.
    gSearch.selectionCounter = gEngine.frontSketch ? gEngine.frontSketch->selectionChangeCount : 0;
    gSearch.stage = 0;
    AddIdleTask(&gSearch.task, LocusCandidateStep, kIdleLocusSearch);
}

// Returns 1 to be called again and 0 when finished. Stage 0 builds the lists, and stage k tests
// drivers[k - 1]. On success the winning triple is copied into slot 0 of each array.
int32_t LocusCandidateStep(IdleTask* task, int32_t) {
    auto* s = reinterpret_cast<LocusCandidateTask*>(task);
    Sketch* front = gEngine.frontSketch;
    // A changed selection would make the lists name the wrong objects, so the search ends
    // disabled.
    if (!front || front->selectionChangeCount != s->selectionCounter) {
        DisableLocusItem(s);
        return 0;
    }
    CurrentSketchScope scope(front);
    if (s->stage == 0) {
        BuildCandidateLists(s, front);
        s->stage = 1;
        // Without a driver or a traced candidate no later stage can succeed.
        if (s->tracedCount == 0 || s->driverCount == 0) {
            DisableLocusItem(s);
            return 0;
        }
        return 1;
    }
    SketchObject* driver = s->drivers[s->stage - 1];
    const uint32_t g = StampDescendants(front, driver);
    SketchObject* traced = nullptr;
    // The traced object must move with the driver.
    for (int32_t i = 0; i < s->tracedCount && !traced; ++i)
        if (s->traced[i]->traversalStamp == g) traced = s->traced[i];
    SketchObject* path = nullptr;
    // The path must not move with the driver, or the locus would chase its own path.
    for (int32_t i = 0; i < s->pathCount && !path; ++i)
        if (s->paths[i]->traversalStamp != g) path = s->paths[i];
    if (traced && path) {
        s->valid = 1;
        s->drivers[0] = driver;
        s->traced[0] = traced;
        s->paths[0] = path;
        return 0;
    }
    // After the last driver has been tried and none fits, the item is disabled.
    if (++s->stage <= s->driverCount) return 1;
    DisableLocusItem(s);
    return 0;
}

// ---- Construct Locus

bool LocusDependencyChain(SketchObject* driver, SketchObject* traced, SketchObject* path) {
    Sketch* sketch = CurrentSketch();
    const uint32_t g = StampDescendants(sketch, driver);
    // Stamping the driver as well lets the backward walk promote it as a parent. Fails when the
    // path depends on the driver or the traced object does not.
    driver->traversalStamp = g;
    if (path->traversalStamp == g || traced->traversalStamp != g) return false;
    // The ancestors of the traced object among the driver's descendants; parents come
    // before their children, so one backward walk of the sketch order finds them all.
    const uint32_t up = ++sketch->traversalGeneration;
    traced->traversalStamp = up;
    for (SketchObject* o = traced; o && o != kNotLinked; o = o->prevInSketch) {
        if (o->traversalStamp != up) continue;
        int32_t n = 0;
        void** parents = PtrListItems(o->parents, &n);
        for (int32_t i = 0; i < n; ++i) {
            auto* p = static_cast<SketchObject*>(parents[i]);
            if (p->traversalStamp == g) p->traversalStamp = up;
        }
        if (o == driver) break;
    }
    // A forward walk links the promoted objects through tempLink in sketch order, so parents come
    // before children. Example: driver P, Q the midpoint of P and a fixed A, and traced T built
    // from Q give the chain P, Q, T; A is left out because it never got stamp g.
    SketchObject* last = nullptr;
    for (SketchObject* o = driver; o && o != kNotLinked; o = o->nextInSketch) {
        if (o->traversalStamp != up) continue;
        if (last) last->tempLink = o;
        o->tempLink = nullptr;
        last = o;
    }
    // True only when the chain ends at the traced object and the backward walk reached the driver.
    return last == traced && driver->traversalStamp == up;
}

PtrList BuildLocusParents(SketchObject* traced, SketchObject* driver, SketchObject* path, bool* outOfMemory) {
    *outOfMemory = false;
    // No chain answers 0 with outOfMemory false; a failed allocation answers 0 with it true.
    if (!LocusDependencyChain(driver, traced, path)) return 0;
    int32_t chain = 0;
    for (SketchObject* o = driver; o; o = o->tempLink) ++chain;
    PtrList list = 0;
    if (!AllocPtrList(chain + 2, chain + 2, &list)) {
        *outOfMemory = true;
        return 0;
    }
    void** items = PtrListData(list);
    // The layout is traced, path, then the chain from driver to traced. For the chain P, Q, T this
    // gives 5 items: T, C, P, Q, T, so the traced object appears twice.
    items[0] = traced;
    items[1] = path;
    int32_t i = 2;
    for (SketchObject* o = driver; o; o = o->tempLink) items[i++] = o;
    return list;
}

namespace {

struct LocusPick {
    SketchObject* traced;
    SketchObject* driver;
    SketchObject* path;
    bool outOfMemory;
};

// The batch index is ignored. This answers null both when there is no chain and when memory runs
// out.
SketchObject* MakeLocus(int32_t, void* user, uint16_t* outFlags) {
    auto* pick = static_cast<LocusPick*>(user);
    PtrList parents = BuildLocusParents(pick->traced, pick->driver, pick->path, &pick->outOfMemory);
    if (!parents) return nullptr;
    return ConstructObject(kTypeLocus, nullptr, parents, 0, true, false, outFlags);
}

}  // namespace

SketchObject* BuildLocus(SketchObject* traced, SketchObject* driver, SketchObject* path, bool* reused) {
    LocusPick pick{ traced, driver, path, false };
    uint16_t flags = 0;
    // The batch tells apart a new locus and a reused one by its own flags; a one-item
    // batch made of an equal locus selects it and records nothing new.
    struct Probe {
        LocusPick* pick;
        uint16_t* flags;
    } probe{ &pick, &flags };
    const ObjectBatch batch = {
        1, 0, 1,
        [](int32_t index, void* user, uint16_t* outFlags) -> SketchObject* {
            // The lambda copies the flags that ConstructObject set so that BuildLocus can read
            // them after the batch.
            auto* p = static_cast<Probe*>(user);
            SketchObject* made = MakeLocus(index, p->pick, outFlags);
            *p->flags = *outFlags;
            return made;
        },
        StandardBatchUnwind, &probe, -1 };
    SketchObject* locus = BuildObjectsWithUndo(&batch);
    if (reused) *reused = locus && flags != kConstructedNew;
    return locus;
}

ResultCode ConstructLocusCommand(int32_t) {
    LocusCandidateTask& s = gSearch;
    // Running a pending search to its end makes the result reflect the selection as it is now.
    if (s.task.queued) RunIdleTaskToEnd(&s.task);
    // A result found for an earlier selection may name objects that are gone since.
    Sketch* front = gEngine.frontSketch;
    const bool current = front && front == CurrentSketch() && front->selectionChangeCount == s.selectionCounter;
    if (!s.valid || !current) {
        ShowAlertByCode(kAlertNoLocus, 0);
        return kResultOK;
    }
    bool reused = false;
    // Any null from BuildLocus is answered with kResultOutOfMemory.
    return BuildLocus(s.traced[0], s.drivers[0], s.paths[0], &reused) ? kResultOK : kResultOutOfMemory;
}

// ---- Range handles

int32_t FindLocusHandle(SketchObject* locus, ScreenPoint point, ScreenPoint* handle) {
    const LocusData* L = LocusDataOf(locus);
    // Only a sampled locus that traces a point has handles.
    if (locus->objectClass != kClassLocus || L->tracedClass != kClassPoint || !L->samples || L->sampleCount < 1)
        return 0;
    const auto near = [&](int32_t sample) {
        const ScreenPoint p = LocusSamplePoint(locus, sample);
        // The hit area is a square: a point 4 pixels off on both axes still hits.
        if (std::abs(p.x - point.x) > kHandleReach || std::abs(p.y - point.y) > kHandleReach) return false;
        if (handle) *handle = p;
        return true;
    };
    // Answers 1 for the start and 2 for the end, each only when that end lies on its path. When
    // both ends are near the point, the start wins.
    if (L->startKind == kLocusEndGoesOn && near(0)) return 1;
    if (L->endKind == kLocusEndGoesOn && near(L->sampleCount - 1)) return 2;
    return 0;
}

bool HitTestLocusHandle(ScreenPoint point, SketchObject* locus) { return FindLocusHandle(locus, point, nullptr) != 0; }

namespace {

// The drag in progress, or null.
struct LocusRangeDrag {
    SketchObject* locus;
    // The saved range lets each move be measured from the drag's start instead of adding up.
    double lo, hi;           // the range when the drag began
    int32_t movesStart;      // 1 the start moves, 0 the end
    // Together with dx and dy, this turns pointer motion into a change of the range.
    double perPixel;         // parameter change per pixel along the tangent
    double dx, dy;           // the tangent, forwards
    ScreenPoint handle;
    SketchObject** affected; // the locus and its dependents, null-terminated
};
// At most one drag exists; each begin frees the last one.
LocusRangeDrag* gDrag = nullptr;

void FreeDrag() {
    if (!gDrag) return;
    FreeMemory(gDrag->affected);
    FreeMemory(gDrag);
    gDrag = nullptr;
}

// The locus and everything that depends on it, null-terminated; null without memory.
SketchObject** CollectAffected(SketchObject* locus) {
    SketchObject* head = locus;
    // CollectDependents chains through tempLink from head, so the locus's own link is cleared
    // first. The extra zeroed slot ends the array.
    locus->tempLink = nullptr;
    const int32_t count = CollectDependents(&head, true);
    auto** array = static_cast<SketchObject**>(AllocMemory(sizeof(SketchObject*) * (count + 1), kAllocZero));
    if (!array) return nullptr;
    int32_t i = 0;
    for (SketchObject* o = head; o && i < count; o = o->tempLink) array[i++] = o;
    return array;
}

}  // namespace

bool BeginLocusRangeDrag(SketchObject* locus, ScreenPoint point) {
    FreeDrag();
    gDrag = static_cast<LocusRangeDrag*>(AllocMemory(sizeof(LocusRangeDrag), kAllocZero));
    if (!gDrag) return false;
    LocusRangeDrag& d = *gDrag;
    const int32_t handle = FindLocusHandle(locus, point, &d.handle);
    if (handle == 0) {
        FreeDrag();
        return false;
    }
    const LocusData* L = LocusDataOf(locus);
    const int32_t sample = handle == 1 ? 0 : L->sampleCount - 1;
    // step is half the parameter spacing of one sample. Example: lo 0, hi 10 and 50 samples give a
    // step of 0.1.
    const double step = (L->hi - L->lo) / (2.0 * L->sampleCount);
    const ScreenPoint at = LocusSamplePoint(locus, sample);
    RealPoint after = { double(at.x), double(at.y) }, before = after;
    LocusTangentAt(locus, sample, step, &after, &before, true);
    d.dx = after.x - before.x;
    d.dy = after.y - before.y;
    // The tangent points span 2 * step in parameter. If they lie 4 pixels apart, perPixel is 0.05,
    // and a 20-pixel drag moves the end by 1.
    d.perPixel = 2 * step / std::hypot(d.dx, d.dy);
    d.locus = locus;
    d.lo = L->lo;
    d.hi = L->hi;
    d.movesStart = handle == 1 ? 1 : 0;
    // A collapsed range gives 0 / 0 here: such a drag would write NaN into the range,
    // and the document would keep it.
    if (!std::isfinite(d.perPixel) || d.perPixel == 0) {
        FreeDrag();
        return false;
    }
    d.affected = CollectAffected(locus);
    // The undo entry is recorded once, at the begin, so it holds the range from before the whole
    // drag.
    if (!d.affected || RecordLocusRangeUndo(locus) != kResultOK) {
        FreeDrag();
        return false;
    }
    return true;
}

void DragLocusRange(ScreenPoint point) {
    if (!gDrag) return;
    LocusRangeDrag& d = *gDrag;
    // The change follows the pointer's full distance from the handle. Its sign comes from the dot
    // product with the tangent, so a sideways move counts as much as one along the curve.
    const double ox = point.x - d.handle.x, oy = point.y - d.handle.y;
    const double a = std::hypot(ox, oy);
    if (a == 0) return;
    LocusData* L = LocusDataOf(d.locus);
    // Restoring the start range makes each move absolute rather than cumulative.
    L->lo = d.lo;
    L->hi = d.hi;
    const double change = (ox * d.dx + oy * d.dy >= 0 ? a : -a) * d.perPixel;
    if (d.movesStart) L->lo += change;
    else L->hi += change;
    if (L->lo > L->hi) {
        // A path with one end cannot run beyond it: the range collapses there.
        if (L->ends == kPathOneEnd) L->hi = L->lo;
        else std::swap(L->lo, L->hi);
    }
    // Only the locus and its dependents collected at the begin are recomputed.
    RecomputeObjects(nullptr, false, d.affected);
}

void EndLocusRangeDrag() { FreeDrag(); }

// ---- Undo of range changes

void PushLocusRangeEntry(SketchObject* locus, uint8_t** cursor) {
    // The entry holds the locus pointer followed by lo and hi.
    PutLocusRangeEntry(cursor, locus, LocusDataOf(locus)->lo, LocusDataOf(locus)->hi);
}

ResultCode RecordLocusRangeUndo(SketchObject* locus) {
    const UndoDescriptor name = { kUndoNameResizePlot, kUndoNounNone, 0, nullptr };
    uint8_t* cursor = nullptr;
    // Room for one entry of kLocusRangeEntryBytes.
    UndoRecord* record = UndoRecordCreate(&name, 1, kLocusRangeEntryBytes, &cursor);
    if (!record) return kResultOutOfMemory;
    PushLocusRangeEntry(locus, &cursor);
    return UndoRecordCommit(record, false);
}

ResultCode RestoreLocusRange(const UndoEntry& entry, int32_t) {
    // A short entry or one that no longer names a locus is skipped as a success.
    if (entry.length < kLocusRangeEntryBytes) return kResultOK;
    SketchObject* locus = nullptr;
    std::memcpy(&locus, entry.payload, sizeof locus);
    if (!locus || locus->objectClass != kClassLocus) return kResultOK;
    LocusData* L = LocusDataOf(locus);
    double lo, hi;
    std::memcpy(&lo, entry.payload + 8, 8);
    std::memcpy(&hi, entry.payload + 16, 8);
    // The current range goes back into the entry, so applying the same entry again redoes the
    // change.
    std::memcpy(entry.payload + 8, &L->lo, 8);
    std::memcpy(entry.payload + 16, &L->hi, 8);
    L->lo = lo;
    L->hi = hi;
    // Clearing tempLink starts a fresh dependents chain, which is then recomputed from the locus.
    SketchObject* head = locus;
    locus->tempLink = nullptr;
    CollectDependents(&head, true);
    RecomputeObjects(head, true, nullptr);
    return kResultOK;
}
