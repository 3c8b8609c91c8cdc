/*
 * Runs an iteration rule over a sketch construction. The rule's parent list holds an optional
 * depth value, then n seeds, then n destinations for each of m maps, then the chain of objects
 * that depend on the seeds. An update saves the seeds, then repeatedly copies each map's
 * destinations onto the seeds and recomputes the chain. Each resulting position of the traced
 * objects goes into image records and table rows, and afterwards the seeds, path placements and
 * random seed are put back. Building gathers the dependents, constructs the rule with its images
 * and table, trims the chain and records one undo step. Property changes can be batched so a group
 * recomputes once, and settings changes are undone by swapping saved and current values.
 */
#include "engine/core/iterations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_stack.h"
#include "engine/core/object_tables.h"
#include "engine/core/paths.h"
#include "engine/core/points.h"
#include "engine/core/random.h"
#include "engine/core/services/iteration_tables.h"
#include "engine/core/services/measurements.h"
#include "engine/core/services/preferences.h"
#include "engine/core/services/tables.h"
#include "engine/core/services/undo.h"
#include "engine/core/sketch.h"

namespace {

// Raises the depth of nested evaluations for the life of the scope, lowering it again on
// every way out.
class NestedEvaluationScope {
public:
    // UpdateIteration raises this count while it runs; table rows are filled or resized only while
    // it is below 2.
    NestedEvaluationScope() { ++NestedEvaluationDepth; }
    ~NestedEvaluationScope() { --NestedEvaluationDepth; }
    // Copying is deleted so one raise can never be lowered twice.
    NestedEvaluationScope(const NestedEvaluationScope&) = delete;
    NestedEvaluationScope& operator=(const NestedEvaluationScope&) = delete;
};

// A stored record or object that cannot be right (the document format's code).

SketchObject* const* ParentItems(const SketchObject* object, int32_t* count) {
    *count = 0;
    // The count starts at 0 and is passed to PtrListItems with the list; the items are then read
    // as object pointers from 0 to count-1.
    return reinterpret_cast<SketchObject* const*>(PtrListItems(object->parents, count));
}

// Same as ParentItems, for the children list.
SketchObject* const* ChildItems(const SketchObject* object, int32_t* count) {
    *count = 0;
    return reinterpret_cast<SketchObject* const*>(PtrListItems(object->children, count));
}

// An image's iteration is its second parent, as IterationOf reads it, so an image of another
// iteration does not match.
bool IsImageOf(const SketchObject* child, const SketchObject* iteration) {
    return child->objectClass == kClassIteratedImage && IterationOf(child) == iteration;
}

// A table's iteration is its first parent.
bool IsTableOf(const SketchObject* child, const SketchObject* iteration) {
    return child->constructionType == kTypeIterationTable && IterationOf(child) == iteration;
}

// One saved state of a seed or destination: its exists flag, and a point's position or a
// value's defined flag and value.
struct SavedState {
    // 1 when the object exists; copied back as it was.
    int32_t exists;
    // Used only for values; points keep 0 here.
    int32_t defined;
    // The x of a point, or the value.
    double  a;
    // The y of a point; 0 for values.
    double  b;
};
// Two 32-bit flags and two doubles with no padding; the stack in UpdateIteration is sized as slots
// times this size.
static_assert(sizeof(SavedState) == 24);

// Every field is zeroed first, so a value leaves b at 0 and a point leaves defined at 0. Points
// read their position; other objects read their defined flag and value through GetValueState.
void SaveState(const SketchObject* object, SavedState* state) {
    state->exists = object->exists;
    state->defined = 0;
    state->a = state->b = 0;
    if (object->objectClass == kClassPoint) {
        const RealPoint p = PointPosition(object);
        state->a = p.x;
        state->b = p.y;
    } else {
        GetValueState(object, &state->defined, &state->a);
    }
}

// Writes the position straight into the point's data without a recompute; StepToMap and
// UpdateIteration recompute the chain afterwards.
void RestoreState(SketchObject* object, const SavedState& state) {
    object->exists = state.exists;
    if (object->objectClass == kClassPoint) {
        ClassData<PointData>(object)->position = { state.a, state.b };
    } else {
        SetValueState(object, state.defined, state.a);
    }
}

// True only for a point on a path whose first parent has path methods. These are the destinations
// whose parameters are saved and may be placed at random.
bool IsPointOnPath(const SketchObject* object) {
    if (object->constructionType != kTypePointOnPath) return false;
    const auto* path = static_cast<const SketchObject*>(PtrListItem(object->parents, 0));
    return path && PathMethodsOf(path);
}

// Negative depths become 0. With one map the image count equals the depth, so the budget caps it
// directly. With two or more maps the depth is capped at kMaxMultiMapDepth, then lowered until the
// image count fits, never below 1. For example, two maps with a budget of 100 give 126 images at
// depth 6 and 62 at depth 5, so the result is 5.
int32_t InitialDepth(int32_t depth, int32_t maps) {
    const int32_t budget = IterationBudget();
    if (depth < 0) depth = 0;
    if (maps < 2) return std::min(depth, budget);
    depth = std::min(depth, kMaxMultiMapDepth);
    while (depth > 1 && CountIterationImages(depth, maps) > uint32_t(budget)) --depth;
    return depth;
}

// ---- One update

struct IterationRun {
    // The rule being updated; its parent list is read through ParentAt.
    SketchObject* iteration;
    // Seed count, map count, and the number of levels to iterate.
    int32_t       n, m, depth;
    int32_t       base;        // first seed
    // Index of the first chain object, just past the last destination.
    int32_t       chainBase;
    int32_t       parentCount;
    // Saved states. Slots 0 to n-1 hold the seeds' own states, and n to 2n-1 a scratch copy for
    // MoveSeedsToMap. After those, each level of IterateLevel keeps n slots for each of maps 2 to
    // m.
    SavedState*   stack;
    // Steps taken so far; a step's table row is this plus 1, since row 0 holds the seeds.
    int32_t       imageCounter;
    // Set when random placement on paths is on and a path state buffer exists.
    bool          randomPlaces;
};

SketchObject* ParentAt(const IterationRun& r, int32_t index) {
    return static_cast<SketchObject*>(PtrListItem(r.iteration->parents, index));
}
// Seeds sit at base to base+n-1, and map k's destinations start at base+k*n. With base 1 and n 2,
// the seeds are 1 and 2, map 1's destinations 3 and 4, and map 2's 5 and 6.
SketchObject* Seed(const IterationRun& r, int32_t i) { return ParentAt(r, r.base + i); }
// Map k (1-based), seed i.
SketchObject* Destination(const IterationRun& r, int32_t k, int32_t i) { return ParentAt(r, r.base + k * r.n + i); }

// Recomputes the chain objects in parent-list order, after the seeds have been given new states.
void RecomputeChain(const IterationRun& r) {
    for (int32_t i = r.chainBase; i < r.parentCount; ++i) RecomputeObject(ParentAt(r, i), nullptr, false);
}

void MoveSeedsToMap(IterationRun& r, int32_t k) {
    // A destination that is a seed listed before the seed it serves would already have
    // moved: the map's states are copied out first.
    bool throughCopy = false;
    // Looks for a destination i that is an earlier seed j. With n 2 and map k's destination 1
    // being seed 0, a direct copy would set seed 0 first and then hand seed 1 the new value
    // instead of the old one.
    for (int32_t i = 1; i < r.n && !throughCopy; ++i) {
        SketchObject* d = Destination(r, k, i);
        for (int32_t j = 0; j < i && !throughCopy; ++j) throughCopy = d == Seed(r, j);
    }
    // All of the map's destination states go to slots n to 2n-1 before any seed changes, and only
    // then are copied onto the seeds.
    if (throughCopy) {
        for (int32_t i = 0; i < r.n; ++i) SaveState(Destination(r, k, i), &r.stack[r.n + i]);
        for (int32_t i = 0; i < r.n; ++i) RestoreState(Seed(r, i), r.stack[r.n + i]);
        return;
    }
    // Without such a destination, each seed can take its destination's state at once.
    for (int32_t i = 0; i < r.n; ++i) {
        SavedState s;
        SaveState(Destination(r, k, i), &s);
        RestoreState(Seed(r, i), s);
    }
}

// Covers the destinations of every map, the range between the seeds and the chain. Each
// destination on a path gets a random parameter drawn through its path's method table, written
// back into the point. UpdateIteration sets this rule's random seed before any step.
void PlaceDestinationsRandomly(const IterationRun& r) {
    for (int32_t at = r.base + r.n; at < r.chainBase; ++at) {
        SketchObject* d = ParentAt(r, at);
        // Only points on paths move; other destinations keep their state.
        if (d->constructionType != kTypePointOnPath) continue;
        auto* path = static_cast<SketchObject*>(PtrListItem(d->parents, 0));
        const PathMethods* row = path ? PathMethodsOf(path) : nullptr;
        if (!row) continue;
        PathParameterBlock block{};
        RealPoint p;
        row->randomParameter(path, false, nullptr, &block, &p);
        WritePathParameter(d, block, row->parameterWords);
        // Recomputed at once so the point's position matches its new parameter before the chain is
        // recomputed.
        RecomputeObject(d, nullptr, false);
    }
}

// For each child of the rule, an image adds the traced object's extent when it exists and appends
// one record, and a table gets the row for this step.
void RecordImages(IterationRun& r, int32_t level) {
    int32_t count = 0;
    SketchObject* const* children = ChildItems(r.iteration, &count);
    for (int32_t c = 0; c < count; ++c) {
        SketchObject* child = children[c];
        // The traced object is the image's first parent.
        if (IsImageOf(child, r.iteration)) {
            IteratedImageData* d = IteratedImageDataOf(child);
            SketchObject* object = static_cast<SketchObject*>(PtrListItem(child->parents, 0));
            // Only an existing object widens the bounds and sets anyImage.
            if (object->exists == 1) {
                d->anyImage = 1;
                ScreenRectUnion(object->bounds, &d->accumulated);
                if (ObjectClassTable[object->objectClass].usesCoreExtent)
                    ScreenRectUnion(object->coreBounds, &d->accumulatedCore);
            }
            // A record is written for every image, shown or not, so that the records of
            // one level stay where the final-only walk looks for them.
            if (d->cursor && d->writer && d->cursor + d->recordSize <= d->images + size_t(d->imageCount) * d->recordSize) {
                // The writer returns where its part of the record ends, and a per-sample colour
                // takes the next four bytes. The room check above keeps the cursor within
                // imageCount records.
                uint8_t* next = d->writer(object, nullptr, d->cursor);
                if (d->perSampleColour) std::memcpy(next, &object->color, 4);
                d->cursor += d->recordSize;
            }
        } else if (IsTableOf(child, r.iteration) && NestedEvaluationDepth < 2) {
            // Row imageCounter+1 at level level+1, since row 0 holds the seeds.
            FillIterationTableRows(child, r.imageCounter + 1, level + 1);
        }
    }
}

// The order matters. The seeds take the map's destinations, and destinations on paths may be
// moved. The chain is then recomputed from the new seeds, and only after that are images recorded
// and the step counted.
void StepToMap(IterationRun& r, int32_t k, int32_t level) {
    MoveSeedsToMap(r, k);
    if (r.randomPlaces) PlaceDestinationsRandomly(r);
    RecomputeChain(r);
    RecordImages(r, level);
    ++r.imageCounter;
}

// Walks the tree of map choices depth first: for each map it steps, then recurses into the next
// level before the next map. Records therefore come in pre-order, and each level adds m to the
// power level+1 images.
void IterateLevel(IterationRun& r, int32_t level) {
    // Start of this level's slots, each level taking (m-1)*n slots. With n 2 and m 3, level 0
    // starts at slot 4 (after the seed and scratch slots) and level 1 at slot 8.
    const int32_t first = (level * (r.m - 1) + 2) * r.n;
    // The first map's turn changes the other maps' destinations: keep them for their turns.
    for (int32_t k = 2; k <= r.m; ++k)
        for (int32_t i = 0; i < r.n; ++i) SaveState(Destination(r, k, i), &r.stack[first + (k - 2) * r.n + i]);
    for (int32_t k = 1; k <= r.m; ++k) {
        // Before map k's turn, its destinations go back to the states they had when this level
        // began, because the previous map's step and subtree recomputed the chain.
        if (k > 1)
            for (int32_t i = 0; i < r.n; ++i) RestoreState(Destination(r, k, i), r.stack[first + (k - 2) * r.n + i]);
        StepToMap(r, k, level);
        // Recursion stops at the last level, so it nests at most depth levels deep.
        if (level < r.depth - 1) IterateLevel(r, level + 1);
    }
}

// Before an update records anew, each image's write cursor is rewound to the start of its array,
// and its bounds and anyImage are cleared.
void PrepareImages(SketchObject* iteration) {
    int32_t count = 0;
    SketchObject* const* children = ChildItems(iteration, &count);
    for (int32_t c = 0; c < count; ++c) {
        if (!IsImageOf(children[c], iteration)) continue;
        IteratedImageData* d = IteratedImageDataOf(children[c]);
        d->cursor = d->images;
        d->fresh = 1;
        d->accumulated = kEmptyScreenRect;
        d->accumulatedCore = kEmptyScreenRect;
        d->anyImage = 0;
    }
}

// The destinations on paths, counted; their blocks saved into (or put back from) the
// path state.
int32_t PathDestinationCount(const IterationRun& r) {
    // Counts the destinations on paths in the same order TransferPathState walks them, so the
    // buffer has one block for each.
    int32_t count = 0;
    for (int32_t at = r.base + r.n; at < r.chainBase; ++at)
        if (IsPointOnPath(ParentAt(r, at))) ++count;
    return count;
}

// Slots follow the order of the destinations, one PathParameterBlock each. Saving reads each path
// point's parameter; restoring writes it back using the path's parameterWords.
void TransferPathState(const IterationRun& r, bool save) {
    IterationData* d = IterationDataOf(r.iteration);
    int32_t slot = 0;
    for (int32_t at = r.base + r.n; at < r.chainBase; ++at) {
        SketchObject* point = ParentAt(r, at);
        if (!IsPointOnPath(point)) continue;
        if (save) {
            ReadPathParameter(point, &d->pathState[slot]);
        } else {
            // IsPointOnPath has just found path methods for this path.
            const PathMethods* row = PathMethodsOf(static_cast<SketchObject*>(PtrListItem(point->parents, 0)));
            WritePathParameter(point, d->pathState[slot], row->parameterWords);
        }
        ++slot;
    }
}

// Needs at least one seed, one map and base + n*(m+1) parents, worked out in 64 bits. For example,
// a depth value, 2 seeds and 3 maps need 1 + 2*4 = 9 parents.
bool CountsAgree(const SketchObject* iteration, int32_t parentCount) {
    const IterationParameters& p = IterationDataOf(iteration)->parameters;
    const int64_t needed = int64_t(IterationSeedBase(iteration)) + int64_t(p.seedCount) * (int64_t(p.mapCount) + 1);
    return p.seedCount >= 1 && p.mapCount >= 1 && needed <= parentCount;
}

}  // namespace

// ---- Counts and depths

uint32_t CountIterationImages(int32_t depth, int32_t mapCount) {
    // Sum of mapCount to the powers 1 to depth, saturating at 0xffffffff. With 2 maps and depth 3
    // that is 2 + 4 + 8 = 14; one map gives depth images.
    if (depth <= 0 || mapCount <= 0) return 0;
    if (mapCount == 1) return uint32_t(depth);
    constexpr uint64_t kMost = 0xffffffffu;
    uint64_t total = 0, power = 1;
    for (int32_t level = 1; level <= depth; ++level) {
        power *= uint64_t(mapCount);
        total += power;
        // The power is at most 0xffffffff before each multiply, so the 64-bit product cannot wrap
        // for any 32-bit map count.
        if (power > kMost || total > kMost) return uint32_t(kMost);
    }
    return uint32_t(total);
}

// The samples preference, never less than 1.
int32_t IterationBudget() { return std::max(1, ThePreferences().iterationSamples); }

// Gives 0 when the value is missing, does not exist, cannot be read, or is NaN, infinite or
// negative. Otherwise it is capped by the budget (and for two maps or more also by
// kMaxMultiMapDepth), then truncated, so 3.9 gives 3. FitIterationDepth checks the image count
// later.
int32_t DepthFromValue(const SketchObject* value, int32_t mapCount) {
    if (!value || value->exists != 1) return 0;
    double v = 0;
    if (!ParentValue(value, &v) || std::isnan(v) || std::isinf(v) || v < 0) return 0;
    // Capped before it is truncated: a value beyond the integers must not overflow.
    double most = IterationBudget();
    if (mapCount >= 2) most = std::min(most, double(kMaxMultiMapDepth));
    return int32_t(std::min(v, most));
}

// A rule driven by a depth value keeps that value as parent 0, which pushes the seeds to index 1.
int32_t IterationSeedBase(const SketchObject* iteration) {
    return iteration->constructionType == kTypeIterationRuleDepth ? 1 : 0;
}

// Index just past the destinations. With counts read from a store it may pass the parent count,
// which callers check or clamp.
int32_t IterationChainBase(const SketchObject* iteration) {
    const IterationParameters& p = IterationDataOf(iteration)->parameters;
    // Stored counts are read before they are checked against the parents: 65535 seeds
    // of 65535 maps must not overflow.
    const int64_t base = IterationSeedBase(iteration) + int64_t(p.seedCount) * (int64_t(p.mapCount) + 1);
    return int32_t(std::min<int64_t>(base, INT32_MAX));
}

// Images keep their iteration at parent 1 and tables at parent 0. Anything else, or a parent that
// is not an iteration, gives null.
SketchObject* IterationOf(const SketchObject* object) {
    if (!object) return nullptr;
    int32_t index;
    if (object->objectClass == kClassIteratedImage) index = 1;
    else if (object->constructionType == kTypeIterationTable) index = 0;
    else return nullptr;
    auto* iteration = static_cast<SketchObject*>(PtrListItem(object->parents, index));
    return iteration && iteration->objectClass == kClassIteration ? iteration : nullptr;
}

// True for an image of a one-map iteration whose traced object is a point.
bool IsSingleMapPointImage(const SketchObject* object) {
    if (!object || object->objectClass != kClassIteratedImage) return false;
    const SketchObject* iteration = IterationOf(object);
    const auto* traced = static_cast<SketchObject*>(PtrListItem(object->parents, 0));
    return iteration && traced && traced->objectClass == kClassPoint &&
           IterationDataOf(iteration)->parameters.mapCount == 1;
}

// Gives the traced point's position after the last step, as UpdateIteration stored it. Returns
// false if the point did not exist then or the depth was 0.
bool FinalIteratedPoint(const SketchObject* image, RealPoint* point) {
    if (!IsSingleMapPointImage(image)) return false;
    const IteratedImageData* d = IteratedImageDataOf(image);
    if (d->finalExists != 1) return false;
    *point = d->finalPoint;
    return true;
}

// ---- Class routines

namespace {
// Little-endian readers and writers for the class record.
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void Put32(uint8_t* p, uint32_t v) { Put16(p, uint16_t(v)); Put16(p + 2, uint16_t(v >> 16)); }
}  // namespace

// Fixed little-endian layout: randomOnPaths at 2, finalOnly at 4, seed count at 6, map count at 8,
// seed at 12 and depth at 16. Every other byte, including the first word, is zero.
void EncodeIterationRecord(const IterationParameters& p, uint8_t* record) {
    std::memset(record, 0, kIterationRecordBytes);
    Put16(record + 2, p.randomOnPaths ? 1 : 0);
    Put16(record + 4, p.finalOnly ? 1 : 0);
    Put16(record + 6, p.seedCount);
    Put16(record + 8, p.mapCount);
    Put32(record + 12, uint32_t(p.seed));
    Put32(record + 16, uint32_t(p.depth));
}

// Flags become 0 or 1 whatever the stored word holds, and the 16-bit counts can never be negative
// here.
ResultCode DecodeIterationRecord(const uint8_t* record, uint32_t length, IterationParameters* p) {
    if (length < kIterationRecordBytes) return kResultDamaged;
    p->randomOnPaths = Le16(record + 2) != 0 ? 1 : 0;
    p->finalOnly = Le16(record + 4) != 0 ? 1 : 0;
    p->seedCount = Le16(record + 6);
    p->mapCount = Le16(record + 8);
    p->seed = int32_t(Le32(record + 12));
    p->depth = int32_t(Le32(record + 16));
    // Older writers kept the depth in the first word.
    if (p->depth == 0) p->depth = Le16(record);
    return kResultOK;
}

// Resets the data, decodes the record if one is given, then fits the depth with InitialDepth and
// stores the image count capped at INT32_MAX. Returns 0 only when decoding fails; a null object
// returns 1.
int32_t InitIterationData(SketchObject* iteration, void* parameters) {
    if (!iteration) return 1;
    IterationData* d = IterationDataOf(iteration);
    *d = IterationData{};
    // The parameter is the class record: built by BuildIteration, or saved from the
    // original when an iteration is copied.
    if (parameters && DecodeIterationRecord(static_cast<const uint8_t*>(parameters), kIterationRecordBytes,
                                            &d->parameters) != kResultOK)
        return 0;
    d->parameters.depth = InitialDepth(d->parameters.depth, d->parameters.mapCount);
    d->imageCount = int32_t(std::min<uint32_t>(CountIterationImages(d->parameters.depth, d->parameters.mapCount),
                                               0x7fffffff));
    return 1;
}

// The size goes to 0 along with the buffer, so the next update's size check allocates again.
void FreeIterationData(SketchObject* iteration) {
    IterationData* d = IterationDataOf(iteration);
    FreeMemory(d->pathState);
    d->pathState = nullptr;
    d->pathStateBytes = 0;
}

// Checks a read rule against its parents: the counts, a calculation as the depth value, and for
// each map and seed a destination of the same sort as its seed (both points, or both
// calculations). The flags are then made 0 or 1, and the depth and image count fitted as at
// creation.
ResultCode FinishReadIteration(SketchObject* iteration) {
    int32_t count = 0;
    SketchObject* const* parents = ParentItems(iteration, &count);
    // Must come first, since it proves every index used below is within the parents.
    if (!CountsAgree(iteration, count)) return kResultDamaged;
    IterationParameters& p = IterationDataOf(iteration)->parameters;
    const int32_t base = IterationSeedBase(iteration);
    if (base == 1 && !KindIsA(EffectiveKind(parents[0]), kKindCalculation)) return kResultDamaged;
    // Every destination is of the kind of the seed it serves.
    for (int32_t k = 1; k <= p.mapCount; ++k) {
        for (int32_t i = 0; i < p.seedCount; ++i) {
            const SketchObject* seed = parents[base + i];
            const SketchObject* d = parents[base + k * p.seedCount + i];
            const bool seedPoint = seed->objectClass == kClassPoint, destinationPoint = d->objectClass == kClassPoint;
            if (seedPoint != destinationPoint) return kResultDamaged;
            if (!seedPoint && (!KindIsA(EffectiveKind(seed), kKindCalculation) ||
                               !KindIsA(EffectiveKind(d), kKindCalculation)))
                return kResultDamaged;
        }
    }
    p.finalOnly = p.finalOnly ? 1 : 0;
    p.randomOnPaths = p.randomOnPaths ? 1 : 0;
    p.depth = InitialDepth(p.depth, p.mapCount);
    IterationData* d = IterationDataOf(iteration);
    d->imageCount = int32_t(std::min<uint32_t>(CountIterationImages(p.depth, p.mapCount), 0x7fffffff));
    return kResultOK;
}

// Fits a depth to the budget and to the memory the images and table rows can get. Failed
// allocations lower it: one level on the first failure, straight to 2 on later ones. So depth 10
// tries 9, then 2, then 1, and at depth 1 the result is kept whether allocation succeeded or not.
void FitIterationDepth(SketchObject* iteration, int32_t depth) {
    IterationData* d = IterationDataOf(iteration);
    const int32_t m = d->parameters.mapCount;
    const uint32_t budget = uint32_t(IterationBudget());
    // The budget bounds the depth of one map, and no budget lets two maps go past 20:
    // capped first, the loop below lowers a few levels at most.
    depth = std::clamp(depth, 0, m < 2 ? int32_t(budget) : kMaxMultiMapDepth);
    int32_t failures = 0;
    for (;;) {
        while (CountIterationImages(depth, m) > budget && depth > 1) --depth;
        // The image count for the fitted depth, capped at INT32_MAX.
        const int32_t images = int32_t(std::min<uint32_t>(CountIterationImages(depth, m), 0x7fffffff));
        bool failed = false;
        // Arrays are sized only when givenIndex is -1.
        if (iteration->givenIndex == -1) {
            int32_t count = 0;
            SketchObject* const* children = ChildItems(iteration, &count);
            for (int32_t c = 0; c < count && !failed; ++c) {
                SketchObject* child = children[c];
                // A table needs one more row than there are images, for the seeds' row 0.
                if (IsImageOf(child, iteration)) failed = !AllocateImageArray(child, images);
                else if (IsTableOf(child, iteration) && NestedEvaluationDepth < 2)
                    failed = !SetTableRowsForIteration(child, images + 1);
            }
        }
        if (failed && depth > 1) {
            ++failures;
            depth = failures >= 2 && depth > 2 ? 2 : depth - 1;
            continue;
        }
        d->imageCount = images;
        d->parameters.depth = depth;
        return;
    }
}

// Reads the depth from the value parent on every update; UpdateIteration then fits it.
void UpdateIterationByValue(SketchObject* iteration, SketchObject* const* parents) {
    IterationData* d = IterationDataOf(iteration);
    d->parameters.depth = DepthFromValue(parents[0], d->parameters.mapCount);
    UpdateIteration(iteration, parents);
}

void UpdateIteration(SketchObject* iteration, SketchObject* const*) {
    // Lowered again on every way out, or every text display would stop rebuilding.
    NestedEvaluationScope nested;
    IterationData* d = IterationDataOf(iteration);
    // Fitting first sizes the image arrays and table rows to the count this update writes.
    FitIterationDepth(iteration, d->parameters.depth);
    // The rule itself is left with empty bounds and not existing.
    iteration->bounds = kEmptyScreenRect;
    iteration->exists = 0;

    IterationRun r{};
    r.iteration = iteration;
    r.n = d->parameters.seedCount;
    r.m = d->parameters.mapCount;
    r.depth = d->parameters.depth;
    r.base = IterationSeedBase(iteration);
    r.chainBase = IterationChainBase(iteration);
    // Only the count is wanted here.
    ParentItems(iteration, &r.parentCount);
    // A rule whose counts do not fit its parents (only a damaged store makes one) does
    // nothing.
    if (!CountsAgree(iteration, r.parentCount)) return;
    // Keeps the chain loops within the parent list.
    r.chainBase = std::min(r.chainBase, r.parentCount);

    int32_t childCount = 0;
    ChildItems(iteration, &childCount);
    // With no images or table there is nothing to record, so the chain just follows the seeds.
    if (childCount == 0) {
        RecomputeChain(r);
        return;
    }

    // One block per destination on a path, resized only when that size changes. When the size is 0
    // or memory cannot be had, the buffer is dropped, which turns off random placement and the
    // seed swap below.
    const int32_t onPaths = PathDestinationCount(r);
    const int32_t pathBytes = onPaths * int32_t(sizeof(PathParameterBlock));
    if (pathBytes != d->pathStateBytes) {
        if (pathBytes == 0 || !ReallocMemoryOf(&d->pathState, size_t(pathBytes), false)) {
            FreeMemory(d->pathState);
            d->pathState = nullptr;
            d->pathStateBytes = 0;
        } else {
            d->pathStateBytes = pathBytes;
        }
    }

    // The walk needs n*((m-1)*depth + 2) states. With 2 seeds, 3 maps and depth 4 that is
    // 2*(2*4+2) = 20 slots of 24 bytes; above 2^31-1 bytes no walk is made.
    const uint64_t slots = uint64_t(r.n) * (uint64_t(r.m - 1) * uint64_t(r.depth) + 2);
    if (slots * sizeof(SavedState) > 0x7fffffffu) {
        RecomputeChain(r);
        return;
    }
    r.stack = static_cast<SavedState*>(AllocMemory(size_t(slots) * sizeof(SavedState), 0));
    if (!r.stack) {
        // The images of the previous update stay; the chain is left as the seeds make it.
        RecomputeChain(r);
        return;
    }

    // Setting this rule's own seed makes random placements come out the same on every update. The
    // previous seed and the destinations' path parameters are kept to be put back afterwards.
    uint32_t savedSeed = 0;
    if (d->pathState) {
        savedSeed = GetRandomSeed();
        SetRandomSeed(uint32_t(d->parameters.seed));
        TransferPathState(r, true);
    }
    r.randomPlaces = d->pathState && d->parameters.randomOnPaths;
    PrepareImages(iteration);
    // The seeds' states before any step, put back once the walk ends.
    for (int32_t i = 0; i < r.n; ++i) SaveState(Seed(r, i), &r.stack[i]);
    {
        // Each table gets its row 0 at level 0, taken from the seeds before any step.
        int32_t count = 0;
        SketchObject* const* children = ChildItems(iteration, &count);
        for (int32_t c = 0; c < count; ++c)
            if (IsTableOf(children[c], iteration) && NestedEvaluationDepth < 2) FillIterationTableRows(children[c], 0, 0);
    }

    // Depth 0 takes no step. One map needs no saved destinations, since each level applies map 1
    // to the result of the last.
    if (r.depth > 0) {
        if (r.m == 1) {
            for (int32_t level = 0; level < r.depth; ++level) StepToMap(r, 1, level);
        } else {
            IterateLevel(r, 0);
        }
    }
    // After the walk, a one-map point image's traced point holds the last iterate; its existence
    // is kept only when a step was taken.
    if (r.m == 1) {
        int32_t count = 0;
        SketchObject* const* children = ChildItems(iteration, &count);
        for (int32_t c = 0; c < count; ++c) {
            if (!IsImageOf(children[c], iteration)) continue;
            const auto* object = static_cast<SketchObject*>(PtrListItem(children[c]->parents, 0));
            if (object->objectClass != kClassPoint) continue;
            IteratedImageData* image = IteratedImageDataOf(children[c]);
            image->finalExists = r.depth > 0 ? object->exists : 0;
            image->finalPoint = PointPosition(object);
        }
    }

    // Seeds go back to their saved states.
    for (int32_t i = 0; i < r.n; ++i) RestoreState(Seed(r, i), r.stack[i]);
    {
        int32_t count = 0;
        SketchObject* const* children = ChildItems(iteration, &count);
        for (int32_t c = 0; c < count; ++c) {
            if (!IsImageOf(children[c], iteration)) continue;
            const auto* object = static_cast<SketchObject*>(PtrListItem(children[c]->parents, 0));
            IteratedImageData* image = IteratedImageDataOf(children[c]);
            // For classes without a core extent, the core bounds are the accumulated bounds.
            if (!ObjectClassTable[object->objectClass].usesCoreExtent) image->accumulatedCore = image->accumulated;
        }
    }
    FreeMemory(r.stack);
    // The path parameters go back first, then the caller's random seed, the reverse of the order
    // in which they were taken.
    if (d->pathState) {
        TransferPathState(r, false);
        SetRandomSeed(savedSeed);
    }
    // Recomputed from the restored seeds so the visible construction matches them again.
    RecomputeChain(r);
}

// ---- Building

SketchObject* IterationDependents(SketchObject* const* seeds, int32_t count, SketchObject** conflict) {
    *conflict = nullptr;
    // Returns the objects that depend on the seeds, linked through tempLink in sketch order, or
    // null. The generation rises by 2 so that g marks seeds and g+1 marks dependents, both fresh.
    Sketch* sketch = CurrentSketch();
    if (!sketch || count <= 0) return nullptr;
    sketch->traversalGeneration += 2;
    const uint32_t g = sketch->traversalGeneration - 1;
    for (int32_t i = 0; i < count; ++i) seeds[i]->traversalStamp = g;
    SketchObject* head = nullptr;
    SketchObject* tail = nullptr;
    // One forward pass over the sketch: an object counts as dependent when one of its parents was
    // stamped g or g+1 by the time it is reached.
    for (SketchObject* o = sketch->firstObject; o && o != kNotLinked; o = o->nextInSketch) {
        int32_t n = 0;
        SketchObject* const* parents = ParentItems(o, &n);
        bool depends = false;
        for (int32_t i = 0; i < n && !depends; ++i)
            depends = parents[i]->traversalStamp == g || parents[i]->traversalStamp == g + 1;
        if (!depends) continue;
        // A seed that depends on a seed or a dependent is a conflict: it is reported and nothing
        // is returned.
        if (o->traversalStamp == g) {
            *conflict = o;
            return nullptr;
        }
        // Stamped g+1 so its own dependents further on are found too.
        o->traversalStamp = g + 1;
        o->tempLink = nullptr;
        if (tail) tail->tempLink = o;
        else head = o;
        tail = o;
    }
    return head;
}

// Builds 32 bits from two draws: the first supplies the high half after the shift, and the low 16
// bits of the second supply the low half.
int32_t DrawIterationSeed() {
    const uint32_t high = uint32_t(NextRandom());
    const uint32_t low = uint32_t(NextRandom());
    return int32_t(high << 16 | (low & 0xffff));
}

void DestroyIterationObjects(SketchObject* iteration) {
    if (!iteration) return;
    // Children first, from the newest: each one's own dependants go with it.
    for (;;) {
        int32_t count = 0;
        SketchObject* const* children = ChildItems(iteration, &count);
        if (count == 0) break;
        // Follows the last child of each last child down to one with no children, so every object
        // is destroyed only after its dependants. The children are read again on each pass because
        // destroying changes the lists.
        SketchObject* child = children[count - 1];
        for (;;) {
            int32_t n = 0;
            SketchObject* const* grand = ChildItems(child, &n);
            if (n == 0) break;
            child = grand[n - 1];
        }
        // Its area is marked for redraw before it goes.
        AddObjectToDirtyRect(child);
        DestroyObject(child, IsLinkedIntoSketch(child), true);
    }
    DestroyObject(iteration, IsLinkedIntoSketch(iteration), true);
}

namespace {

bool AppendParent(PtrList* list, SketchObject* object) { return PtrListAppend(list, object); }

// Classes whose shape family is below kShapeFamilyCount count as geometric and get images.
bool IsGeometric(const SketchObject* object) {
    return ObjectClassTable[object->objectClass].shapeFamily < kShapeFamilyCount;
}

// Stamps everything the destinations and the iterated objects need; the chain keeps only
// that.
void TrimChain(SketchObject* iteration) {
    Sketch* sketch = CurrentSketch();
    const uint32_t g = ++sketch->traversalGeneration;
    int32_t count = 0;
    SketchObject* const* parents = ParentItems(iteration, &count);
    const int32_t chainBase = std::min(IterationChainBase(iteration), count);
    // A growable stack that starts at 64 and doubles when full. push skips anything already
    // stamped, so each object is visited once.
    SketchObject** stack = static_cast<SketchObject**>(AllocMemory(sizeof(SketchObject*) * 64, 0));
    int32_t depth = 0, room = stack ? 64 : 0;
    auto push = [&](SketchObject* o) {
        if (o->traversalStamp == g) return true;
        o->traversalStamp = g;
        if (depth == room) {
            room = room ? room * 2 : 64;
            if (!ReallocMemoryOf(&stack, sizeof(SketchObject*) * size_t(room), false)) return false;
        }
        stack[depth++] = o;
        return true;
    };
    bool ok = stack != nullptr;
    // Starts from the seeds and destinations, and from each child's parents other than the rule,
    // such as traced objects and table columns.
    for (int32_t i = IterationSeedBase(iteration); i < chainBase && ok; ++i) ok = push(parents[i]);
    int32_t childCount = 0;
    SketchObject* const* children = ChildItems(iteration, &childCount);
    for (int32_t c = 0; c < childCount && ok; ++c) {
        SketchObject* child = children[c];
        int32_t n = 0;
        SketchObject* const* own = ParentItems(child, &n);
        for (int32_t i = 0; i < n && ok; ++i)
            if (own[i] != iteration) ok = push(own[i]);
    }
    // Then marks every ancestor of those.
    while (ok && depth > 0) {
        SketchObject* o = stack[--depth];
        int32_t n = 0;
        SketchObject* const* own = ParentItems(o, &n);
        for (int32_t i = 0; i < n && ok; ++i) ok = push(own[i]);
    }
    FreeMemory(stack);
    // Without memory for the walk the whole chain stays: it is only slower.
    if (!ok) return;
    PtrList list = iteration->parents;
    // Walks the chain from the end, so each removal shifts only entries already checked. Each
    // unmarked object is taken out of the rule's parents, and the rule out of that object's
    // children.
    for (int32_t i = count - 1; i >= chainBase; --i) {
        auto* o = static_cast<SketchObject*>(PtrListItem(list, i));
        if (o->traversalStamp == g) continue;
        void** items = PtrListData(list);
        std::memmove(items + i, items + i + 1, sizeof(void*) * size_t(count - 1 - i));
        --count;
        PtrListSetCount(list, count);
        PtrListRemove(o->children, iteration, true);
    }
}

}  // namespace

// The entries hold the n seeds, then n destinations for each of the m maps. On any failure this
// returns null with nothing left built.
SketchObject* BuildIteration(IterationBuild* b) {
    b->hasNonPointImages = b->hasPointImages = b->hasTable = 0;
    const int32_t n = b->seedCount, m = b->mapCount;
    if (n <= 0 || m <= 0) return nullptr;
    SketchObject* conflict = nullptr;
    for (int32_t i = 0; i < n; ++i) b->entries[i]->tempLink = nullptr;
    // Null on a conflict or when nothing depends on the seeds.
    SketchObject* chain = IterationDependents(b->entries, n, &conflict);
    if (!chain) return nullptr;

    PtrList parents = 0;
    bool ok = true;
    // Parent order as the rest of the file reads it: depth value, seeds, each map's destinations,
    // then the dependents not flagged kTypeNotIterated.
    if (b->depthValue) ok = AppendParent(&parents, b->depthValue);
    for (int32_t i = 0; i < n * (m + 1) && ok; ++i) ok = AppendParent(&parents, b->entries[i]);
    for (SketchObject* o = chain; o && ok; o = o->tempLink)
        if (!(ConstructionTypeTable[o->constructionType].flags & kTypeNotIterated)) ok = AppendParent(&parents, o);
    if (!ok) {
        FreePtrList(&parents);
        return nullptr;
    }

    IterationParameters p{};
    p.seedCount = uint16_t(n);
    p.mapCount = uint16_t(m);
    // A value-driven depth is read from the value now; the depth is fitted again when the record
    // is decoded and by FitIterationDepth below.
    p.depth = b->depthValue ? DepthFromValue(b->depthValue, m) : b->depth;
    p.finalOnly = b->finalOnly ? 1 : 0;
    p.randomOnPaths = b->randomOnPaths ? 1 : 0;
    // Each rule gets its own random seed for placements on paths.
    p.seed = DrawIterationSeed();
    const int32_t type = b->depthValue ? kTypeIterationRuleDepth : kTypeIterationRule;
    uint8_t record[kIterationRecordBytes];
    EncodeIterationRecord(p, record);
    SketchObject* iteration = ConstructObject(type, record, parents, 0, true, false, nullptr);
    if (!iteration) return nullptr;

    // The images: one for each shown geometric object of the chain that is not a seed.
    int32_t count = 0;
    // Only the count is wanted.
    ParentItems(iteration, &count);
    const int32_t chainBase = IterationChainBase(iteration);
    PtrList tableParents = 0;
    bool failed = false;
    bool anyMade = false;
    for (int32_t i = chainBase; i < count && !failed; ++i) {
        auto* o = static_cast<SketchObject*>(PtrListItem(iteration->parents, i));
        // Hidden objects get no image and no table column.
        if (o->hidden != kShown) continue;
        if (IsGeometric(o)) {
            if (o->objectClass == kClassPoint) {
                b->hasPointImages = 1;
                // Points are noted either way, but skipped when only non-point images are asked
                // for.
                if (b->nonPointImagesOnly) continue;
            } else {
                b->hasNonPointImages = 1;
            }
            PtrList imageParents = 0;
            // The traced object comes first and the rule second, which is where IterationOf looks.
            if (!AppendParent(&imageParents, o) || !AppendParent(&imageParents, iteration)) {
                FreePtrList(&imageParents);
                failed = true;
                break;
            }
            SketchObject* image = ConstructObject(kTypeIteratedImage, nullptr, imageParents, 0, true, false, nullptr);
            if (!image) {
                failed = true;
                break;
            }
            // The image takes the traced object's hidden state, which is kShown here.
            image->hidden = o->hidden;
            if (b->preview) image->stateFlags |= kObjectPreview;
            anyMade = true;
        } else if (IsTabulatable(o)) {
            b->hasTable = 1;
            if (b->tabulate) {
                // One table serves all tabulatable chain objects: the rule comes first, then each
                // object as a column.
                if (!tableParents && !AppendParent(&tableParents, iteration)) failed = true;
                else if (!AppendParent(&tableParents, o)) failed = true;
            }
        }
    }
    if (!failed && tableParents) {
        SketchObject* table = ConstructObject(kTypeIterationTable, nullptr, tableParents, 0, true, false, nullptr);
        // Cleared once passed to ConstructObject, so FreePtrList below does not free it.
        tableParents = 0;
        if (!table) failed = true;
        else anyMade = true;
    }
    FreePtrList(&tableParents);
    // A failed build, or a rule that made no image or table, is destroyed along with its children.
    if (failed || !anyMade) {
        DestroyIterationObjects(iteration);
        return nullptr;
    }
    FitIterationDepth(iteration, IterationDataOf(iteration)->parameters.depth);
    // A preview keeps the full chain and records no undo.
    if (b->preview) return iteration;

    // Trimmed only after the images and table exist, since their parents decide what stays.
    TrimChain(iteration);
    // One undo step: the children in order, then the iteration.
    int32_t childCount = 0;
    SketchObject* const* children = ChildItems(iteration, &childCount);
    SketchObject* head = nullptr;
    SketchObject* tail = nullptr;
    // The children are linked in list order with the rule after them, forming one tempLink list
    // for UndoRecordObjectList.
    for (int32_t c = 0; c < childCount; ++c) {
        SketchObject* child = children[c];
        child->tempLink = nullptr;
        if (tail) tail->tempLink = child;
        else head = child;
        tail = child;
    }
    iteration->tempLink = nullptr;
    if (tail) tail->tempLink = iteration;
    else head = iteration;
    const UndoDescriptor descriptor{ kUndoNameConstruct, kUndoNounWorkedOut, 0, nullptr };
    // If the undo step cannot be recorded, the new objects are destroyed.
    if (UndoRecordObjectList(&descriptor, head, false) != kResultOK) {
        DestroyIterationObjects(iteration);
        return nullptr;
    }
    return iteration;
}

// ---- Properties and keys

namespace {

// Work pending while a batch is open: the flags gathered from each Apply and the rule to apply
// them to.
struct PropertyBatch {
    int32_t open;
    int32_t recompute;
    int32_t redraw;
    SketchObject* iteration;
};
// One batch for the whole program; while it is open each Apply overwrites the rule, so it serves
// one rule at a time.
PropertyBatch gBatch{};

void RedrawIterationChildren(SketchObject* iteration) {
    int32_t count = 0;
    SketchObject* const* children = ChildItems(iteration, &count);
    for (int32_t c = 0; c < count; ++c) AddObjectToDirtyRect(children[c]);
}

// Marks the images' old areas, recomputes the rule and everything collected from it, then marks
// their new areas.
void RecomputeIterationAndDependents(SketchObject* iteration) {
    iteration->tempLink = nullptr;
    SketchObject* head = iteration;
    RedrawIterationChildren(iteration);
    CollectDependents(&head, true);
    RecomputeObjects(head, true, nullptr);
    RedrawIterationChildren(iteration);
}

// While a batch is open this only notes what is needed. Otherwise it recomputes, or redraws the
// images when only a redraw is needed.
void Apply(SketchObject* iteration, bool recompute, bool redraw) {
    if (gBatch.open) {
        gBatch.iteration = iteration;
        gBatch.recompute |= recompute;
        gBatch.redraw |= redraw;
        return;
    }
    if (recompute) RecomputeIterationAndDependents(iteration);
    else if (redraw) RedrawIterationChildren(iteration);
}

}  // namespace

// Ignores null and non-iteration objects. When givenIndex is not -1 only the stored value changes,
// with no fitting, recompute or redraw.
void SetIterationProperty(SketchObject* iteration, int32_t property, int32_t value) {
    if (!iteration || iteration->objectClass != kClassIteration) return;
    IterationParameters& p = IterationDataOf(iteration)->parameters;
    const bool given = iteration->givenIndex != -1;
    const bool onPaths = IterationDataOf(iteration)->pathState != nullptr;
    switch (property) {
        case kIterationDepth:
            // An unchanged depth does nothing. Otherwise the depth is fitted to budget and memory
            // (so the stored depth may differ from value), and a recompute is asked for through
            // Apply.
            if (value == p.depth) return;
            if (given) {
                p.depth = value;
                return;
            }
            FitIterationDepth(iteration, value);
            Apply(iteration, true, false);
            return;
        case kIterationFinalOnly:
            // The flags compare as booleans; finalOnly changes only how images draw, so a redraw
            // is enough.
            if ((value != 0) == (p.finalOnly != 0)) return;
            p.finalOnly = value ? 1 : 0;
            if (!given) Apply(iteration, false, true);
            return;
        case kIterationSeed:
            // A seed of 0 asks for a new random seed. The seed matters only with random placement
            // on and destinations on paths, so only then is the rule recomputed.
            if (value == 0) value = DrawIterationSeed();
            if (value == p.seed) return;
            p.seed = value;
            if (!given && p.randomOnPaths && onPaths) Apply(iteration, true, false);
            return;
        case kIterationRandomOnPaths:
            if ((value != 0) == (p.randomOnPaths != 0)) return;
            p.randomOnPaths = value ? 1 : 0;
            // Recomputes only when there are destinations on paths to place.
            if (!given && onPaths) Apply(iteration, true, false);
            return;
        case kIterationBeginBatch:
            // Opens a batch, dropping anything a previous unclosed batch held.
            gBatch = PropertyBatch{ 1, 0, 0, nullptr };
            return;
        case kIterationEndBatch: {
            // The batch is closed before Apply, so the gathered work runs now instead of being
            // noted again.
            const PropertyBatch batch = gBatch;
            gBatch = PropertyBatch{};
            if (batch.iteration) Apply(batch.iteration, batch.recompute != 0, batch.redraw != 0);
            return;
        }
        default:
            return;
    }
}

namespace {

// One undo item: the rule's pointer followed by its settings, unpadded.
constexpr uint32_t kSettingsItemBytes = uint32_t(sizeof(SketchObject*) + sizeof(IterationSettings));

// Sets every field inside one batch, so the rule is recomputed at most once.
void ApplyIterationSettings(SketchObject* iteration, const IterationSettings& to) {
    IterationParameters& p = IterationDataOf(iteration)->parameters;
    SetIterationProperty(iteration, kIterationBeginBatch, 0);
    SetIterationProperty(iteration, kIterationFinalOnly, to.finalOnly);
    SetIterationProperty(iteration, kIterationDepth, to.depth);
    SetIterationProperty(iteration, kIterationRandomOnPaths, to.randomOnPaths);
    if (to.seed != p.seed) {
        // A seed of 0 would ask for a new one: the one kept is stored as it is.
        if (to.seed != 0) {
            SetIterationProperty(iteration, kIterationSeed, to.seed);
        } else {
            // The seed is stored directly, with the recompute decided by the same test that
            // kIterationSeed uses.
            p.seed = 0;
            if (iteration->givenIndex == -1 && p.randomOnPaths && IterationDataOf(iteration)->pathState)
                Apply(iteration, true, false);
        }
    }
    SetIterationProperty(iteration, kIterationEndBatch, 0);
}

}  // namespace

// Depth, finalOnly, randomOnPaths and seed, in that order.
IterationSettings IterationSettingsOf(const SketchObject* iteration) {
    const IterationParameters& p = IterationDataOf(iteration)->parameters;
    return { p.depth, p.finalOnly, p.randomOnPaths, p.seed };
}

// Flags compare as booleans; depth and seed compare exactly.
bool SameIterationSettings(const IterationSettings& a, const IterationSettings& b) {
    return a.depth == b.depth && (a.finalOnly != 0) == (b.finalOnly != 0) &&
           (a.randomOnPaths != 0) == (b.randomOnPaths != 0) && a.seed == b.seed;
}

// Makes one undo record with one entry of count items, each a rule pointer and its settings before
// the change. Returns kResultOutOfMemory when no record can be made.
ResultCode RecordIterationSettingsUndo(SketchObject* const* iterations, const IterationSettings* before,
                                       int32_t count) {
    if (count <= 0) return kResultOK;
    const UndoDescriptor name = { kUndoNameChange, kUndoNounWorkedOut, 0, nullptr };
    uint8_t* cursor = nullptr;
    const uint32_t bytes = kSettingsItemBytes * uint32_t(count);
    UndoRecord* record = UndoRecordCreate(&name, 1, bytes, &cursor);
    if (!record) return kResultOutOfMemory;
    UndoPutEntryHead(&cursor, kUndoEntryIterationSettings, bytes);
    for (int32_t i = 0; i < count; ++i) {
        std::memcpy(cursor, &iterations[i], sizeof(SketchObject*));
        std::memcpy(cursor + sizeof(SketchObject*), &before[i], sizeof(IterationSettings));
        cursor += kSettingsItemBytes;
    }
    return UndoRecordCommit(record, false);
}

// Swaps the settings: each rule takes the settings in the payload, and its settings just before
// are written back in their place, so the same call serves both ways. A trailing part shorter than
// an item is skipped, as are null or non-iteration pointers.
void ExchangeIterationSettings(uint8_t* payload, uint32_t length) {
    for (uint32_t at = 0; at + kSettingsItemBytes <= length; at += kSettingsItemBytes) {
        SketchObject* iteration;
        IterationSettings kept;
        std::memcpy(&iteration, payload + at, sizeof iteration);
        std::memcpy(&kept, payload + at + sizeof iteration, sizeof kept);
        if (!iteration || iteration->objectClass != kClassIteration) continue;
        const IterationSettings now = IterationSettingsOf(iteration);
        ApplyIterationSettings(iteration, kept);
        std::memcpy(payload + at + sizeof iteration, &now, sizeof now);
    }
}

// Steps the depth, the seed or another property of each rule that has an image or table selected.
// Returns whether any rule was stepped.
bool IterationKeyStep(int32_t property, int32_t delta) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return false;
    // The distinct iterations of the selection, gathered before any is changed: a change
    // recomputes the iteration through a walk of its own, which stamps the objects anew,
    // so a mark kept across the changes would not last and an iteration with several
    // images selected would step once for each.
    std::vector<SketchObject*> iterations;
    {
        // StampedVisits marks against the sketch's generation; if a mark cannot be made, gathering
        // stops there.
        StampedVisits visits(&sketch->traversalGeneration);
        for (SketchObject* o = sketch->selectionHead; o; o = o->nextSelected) {
            SketchObject* iteration = IterationOf(o);
            if (!iteration || visits.Seen(iteration)) continue;
            if (!visits.Mark(iteration)) break;
            iterations.push_back(iteration);
        }
    }
    if (property == kIterationDepth) {
        // One undo step gives every iteration that steps its depth back.
        std::vector<SketchObject*> stepped;
        std::vector<IterationSettings> before;
        for (SketchObject* iteration : iterations) {
            const IterationParameters& p = IterationDataOf(iteration)->parameters;
            // With 2 maps and a budget of 100, stepping depth 5 (62 images) up to 6 (126 images)
            // is skipped. A depth at or below 0 is skipped too.
            const int32_t depth = p.depth + delta;
            // A depth whose images pass the budget would come back to this one.
            if (depth <= 0 || (delta > 0 && CountIterationImages(depth, p.mapCount) > uint32_t(IterationBudget())))
                continue;
            stepped.push_back(iteration);
            before.push_back(IterationSettingsOf(iteration));
        }
        // The undo is recorded before any change; if it fails, nothing changes and false comes
        // back.
        if (stepped.empty() ||
            RecordIterationSettingsUndo(stepped.data(), before.data(), int32_t(stepped.size())) != kResultOK)
            return false;
        for (SketchObject* iteration : stepped)
            SetIterationProperty(iteration, kIterationDepth, IterationDataOf(iteration)->parameters.depth + delta);
        return true;
    }
    bool changed = false;
    for (SketchObject* iteration : iterations) {
        const IterationData* d = IterationDataOf(iteration);
        if (property == kIterationSeed) {
            // The seed key acts only on rules with destinations on paths. With random placement
            // already on, a seed of 0 draws a new seed; otherwise placement is turned on.
            if (!d->pathState) continue;
            if (d->parameters.randomOnPaths) SetIterationProperty(iteration, kIterationSeed, 0);
            else SetIterationProperty(iteration, kIterationRandomOnPaths, 1);
            changed = true;
        } else {
            // Other properties take delta as their new value, and each call counts as a change.
            SetIterationProperty(iteration, property, delta);
            changed = true;
        }
    }
    return changed;
}
