// Making a coordinate system (origin, unit points, axes and the system, from nothing, a
// unit circle or the selection) and showing or hiding it with the objects that serve it.
#include <cstring>
#include <initializer_list>

#include "engine/core/construction_data.h"
#include "engine/core/marks.h"
#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/point_objects.h"
#include "engine/core/ptr_list.h"
#include "engine/core/services/coord_systems.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/object_labels.h"
#include "engine/core/services/preferences.h"
#include "engine/core/services/undo.h"
#include "engine/core/sketch.h"
#include "engine/core/straight_objects.h"
#include "engine/core/units.h"

namespace {

// kNamedBatchNoun is the batch's undo noun when namedUndo is set; otherwise kBatchNoUndo is used.
// kAxisLabelLevel is passed to GetObjectLabel for both axes once the system exists.
constexpr int32_t kNamedBatchNoun = 99;
constexpr int32_t kAxisLabelLevel = 3;

// Bits of CreateCoordSystemFor's flags. Origin takes the first selected point. Unit point takes
// the second selected point. Unit object takes the first selected non-point. Vertical unit takes
// the second selected non-point. Unit circle uses the selection head and builds only the axes and
// the system.
constexpr int32_t kFlagOrigin        = 1;
constexpr int32_t kFlagUnitObject    = 2;
constexpr int32_t kFlagVerticalUnit  = 4;
constexpr int32_t kFlagUnitCircle    = 8;
constexpr int32_t kFlagUnitPoint     = 16;

// The work record of one build; the pieces in the order they are made.
enum BuildPiece : int32_t {
    // The kCircle slot holds a given unit circle and is never cleared by unwinding.
    kCircle, kOrigin, kUnitX, kAxisX, kUnitY, kAxisY, kSystem, kPieceCount
};
struct CoordSystemBuild {
    SketchObject* pieces[kPieceCount];
    // newSystem 0 means building on a unit circle, which takes exactly three steps: two axes and
    // the system.
    int32_t newSystem;
    int32_t unitIsObject;  // the horizontal unit is a given non-point object
    // Passed to the system as the first byte of its construction extra.
    int32_t gridForm;
    double  unitX, unitY;  // pixels per unit of the unit points made
};

bool IsPoint(const SketchObject* o) { return o->objectClass == kClassPoint; }
// Covers the construction types this file gives unit points: 56 for the horizontal unit, and 58 to
// 61 for the vertical one.
bool IsUnitPointType(int32_t type) { return type >= 56 && type <= 61; }

// The n-th object (from 0) of the selection chain that is (or is not) a point.
SketchObject* NthPointOrNonPoint(bool points, int32_t n) {
    const Sketch* sketch = CurrentSketch();
    // `n` counts down only on matching objects. So with points set, n = 1 returns the second
    // selected point. With no sketch the result is null.
    for (SketchObject* o = sketch ? sketch->selectionHead : nullptr; o; o = o->nextSelected) {
        if (IsPoint(o) == points && n-- == 0) return o;
    }
    return nullptr;
}

// A list of one parent, or two.
PtrList MakeParentList(SketchObject* first, SketchObject* second) {
    PtrList list = 0;
    // A null second object gives a one-item list. A failed allocation returns 0, which Construct
    // treats as failure.
    if (!AllocPtrList(2, second ? 2 : 1, &list)) return 0;
    void** items = PtrListData(list);
    items[0] = first;
    if (second) items[1] = second;
    return list;
}

// The sketch's distance unit in pixels, times 10 until it is at least 10 pixels.
double DefaultUnitLength() {
    // One distance unit converted to pixels. A non-positive or NaN result becomes 1, and the value
    // is then raised by tens. For example, 2.8 gives 28, and 0.5 gives 5 and then 50.
    double v = 1;
    FromDistanceUnits(&v, CurrentSketchDistanceUnit());
    if (!(v > 0)) v = 1;
    while (v < 10) v *= 10;
    return v;
}

// Builds the parent list from a and b, and construction data holding *unit when one is given, then
// constructs a linked object of the given type. If the data cannot be made, the parent list is
// freed and null is returned.
SketchObject* Construct(int32_t type, const void* extra, SketchObject* a, SketchObject* b, const double* unit,
                        uint16_t* outFlags) {
    PtrList parents = MakeParentList(a, b);
    if (!parents) return nullptr;
    PtrList data = 0;
    if (unit && !MakeConstructionData(unit, sizeof *unit, &data)) {
        FreePtrList(&parents);
        return nullptr;
    }
    return ConstructObject(type, const_cast<void*>(extra), parents, data, true, false, outFlags);
}

SketchObject* MakeAxis(int32_t type, SketchObject* a, SketchObject* b, bool horizontal, uint16_t* outFlags) {
    // A two-byte extra: the first byte is 1 for the horizontal axis and 0 for the vertical one.
    const uint8_t flag[2] = { uint8_t(horizontal ? 1 : 0), 0 };
    return Construct(type, flag, a, b, nullptr, outFlags);
}

SketchObject* MakeSystem(CoordSystemBuild* w, uint16_t* outFlags) {
    // A system is type 65 on the two axes, with the grid form narrowed to the first byte of its
    // extra.
    const uint8_t form[2] = { uint8_t(w->gridForm), 0 };
    return Construct(65, form, w->pieces[kAxisX], w->pieces[kAxisY], nullptr, outFlags);
}

// A free point of origin kind, in the point class's palette colour, placed at the window's centre.
// For example, a window of 0..800 by 0..600 puts it at (400, 300).
SketchObject* MakeOrigin(uint16_t* outFlags) {
    Sketch* sketch = CurrentSketch();
    ConstructRequest r{};
    r.objectTemplate = { kTypeFree, 0, kShown, kClassPoint, 1, kKindOrigin,
                         sketch->settings.palette[ObjectClassTable[kClassPoint].colorSlot] };
    r.link = true;
    r.outFlags = outFlags;
    SketchObject* origin = ConstructObjectWithTemplate(&r);
    if (!origin) return nullptr;
    const ScreenRect& w = sketch->windowRect;
    SetPointPosition(origin, (w.left + w.right) / 2.0, (w.top + w.bottom) / 2.0, 1, nullptr, false);
    return origin;
}

// Batch step callback. On a unit circle, steps 0, 1 and 2 make the horizontal axis (type 64), the
// vertical axis and the system. For a new system, each call makes the first missing piece in the
// order origin, horizontal unit, x axis, vertical unit, y axis, system. Pieces taken from the
// selection are skipped, which is why the step count adds one only per missing origin or unit.
SketchObject* BuildCoordSystemStep(int32_t step, void* userData, uint16_t* outFlags) {
    auto* w = static_cast<CoordSystemBuild*>(userData);
    SketchObject** p = w->pieces;
    SketchObject* made = nullptr;
    if (!w->newSystem) {
        switch (step) {
            case 0: made = p[kAxisX] = MakeAxis(64, p[kCircle], nullptr, true, outFlags); break;
            case 1: made = p[kAxisY] = MakeAxis(64, p[kCircle], nullptr, false, outFlags); break;
            default: made = p[kSystem] = MakeSystem(w, outFlags); break;
        }
        return made;
    }
    const bool rectangular = w->gridForm == kGridRectangular;
    if (!p[kOrigin]) return p[kOrigin] = MakeOrigin(outFlags);
    // The horizontal unit point is type 56 on the origin, carrying unitX as its construction data.
    if (!p[kUnitX]) return p[kUnitX] = Construct(56, nullptr, p[kOrigin], nullptr, &w->unitX, outFlags);
    // The x axis runs from the origin through the unit. It is type 63 when the unit is a selected
    // non-point and 62 otherwise.
    if (!p[kAxisX]) return p[kAxisX] = MakeAxis(w->unitIsObject ? 63 : 62, p[kOrigin], p[kUnitX], true, outFlags);
    if (!p[kUnitY]) {
        // When the unit is an object, the vertical unit sits on the x axis with type 61 or 60;
        // otherwise it sits on the unit point with type 59 or 58. The rectangular form picks the
        // higher type of each pair.
        const int32_t type = w->unitIsObject ? (rectangular ? 61 : 60) : (rectangular ? 59 : 58);
        SketchObject* on = w->unitIsObject ? p[kAxisX] : p[kUnitX];
        made = p[kUnitY] = Construct(type, nullptr, on, nullptr, &w->unitY, outFlags);
        // In non-rectangular forms, a vertical unit is hidden as kHiddenTiedUnit, but only when
        // the construction reports kConstructedNew.
        if (made && !rectangular && *outFlags == kConstructedNew) ChangeObjectHidden(made, kHiddenTiedUnit, false);
        return made;
    }
    if (!p[kAxisY]) {
        // The y axis is type 62 through a vertical unit point and type 63 through a selected
        // non-point.
        return p[kAxisY] = MakeAxis(IsPoint(p[kUnitY]) ? 62 : 63, p[kOrigin], p[kUnitY], false, outFlags);
    }
    made = p[kSystem] = MakeSystem(w, outFlags);
    // The axis labels are requested only once the system has been made.
    if (made) {
        GetObjectLabel(p[kAxisX], kAxisLabelLevel);
        GetObjectLabel(p[kAxisY], kAxisLabelLevel);
    }
    return made;
}

// A step taken back forgets its piece, so that a failed build leaves no stale pointer.
void UnwindCoordSystemStep(int32_t index, void* userData, SketchObject* object, uint16_t flags) {
    auto* w = static_cast<CoordSystemBuild*>(userData);
    for (SketchObject*& piece : w->pieces) {
        // Every slot that still points at the unwound object is cleared, except the given circle,
        // which this build did not make.
        if (piece == object && &piece != &w->pieces[kCircle]) piece = nullptr;
    }
    StandardBatchUnwind(index, userData, object, flags);
}

bool HiddenStateChanges(const SketchObject* o, bool show) {
    // Showing affects only objects the user hid, and hiding affects only shown objects. Objects in
    // any other hidden state are left alone.
    return show ? o->hidden == kHiddenByUser : o->hidden == kShown;
}

}  // namespace

SketchObject* CreateCoordSystem(int32_t flags, int32_t context, int32_t namedUndo, int32_t gridForm) {
    // The same build with no extents, so the units are never fitted.
    return CreateCoordSystemFor(flags, context, namedUndo, gridForm, nullptr);
}

SketchObject* CreateCoordSystemFor(int32_t flags, int32_t context, int32_t namedUndo, int32_t gridForm,
                                   const CoordSystemExtents* extents) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return nullptr;
    CoordSystemBuild w{};
    w.gridForm = gridForm;
    w.unitX = w.unitY = DefaultUnitLength();
    const ScreenRect& window = sketch->windowRect;
    // The fit runs only when the service exists, extents are given, flags are 0, the form is not
    // polar and the window is non-empty. It starts from the half-window sizes and the default
    // unit, and returns the grid form while writing both units.
    const auto fit = LaterForms().engine.fitCoordSystemUnits;
    if (fit && extents && flags == 0 && gridForm != kGridPolar && window.right > window.left &&
        window.bottom > window.top) {
        w.gridForm = fit((window.right - window.left) / 2.0, (window.bottom - window.top) / 2.0, w.unitX,
                         extents->maxX, extents->maxY, &w.unitX, &w.unitY);
    }
    // The two axes and the system are always made.
    int32_t steps = 3;
    if (flags & kFlagUnitCircle) {
        // Without a selection, null is returned before any object is made.
        w.pieces[kCircle] = CurrentSketch()->selectionHead;
        if (!w.pieces[kCircle]) return nullptr;
    } else {
        w.newSystem = 1;
        if (flags & kFlagOrigin) w.pieces[kOrigin] = NthPointOrNonPoint(true, 0);
        if (flags & kFlagUnitPoint) {
            // The vertical unit point is tied to the horizontal one, and only a unit
            // point can carry it: on any other point the system would not read back.
            w.pieces[kUnitX] = NthPointOrNonPoint(true, 1);
            // A second selected point that is not of unit-point kind rejects the whole build. With
            // no second point, a horizontal unit point is made instead.
            if (w.pieces[kUnitX] && !KindIsA(w.pieces[kUnitX]->objectKind, kKindUnitPoint)) return nullptr;
        } else if (flags & kFlagUnitObject) {
            w.pieces[kUnitX] = NthPointOrNonPoint(false, 0);
            // unitIsObject is set only when a selected non-point was actually found.
            w.unitIsObject = w.pieces[kUnitX] != nullptr;
        }
        if (flags & kFlagVerticalUnit) {
            w.pieces[kUnitY] = NthPointOrNonPoint(false, 1);
            // When both units are given as objects, the grid form is forced to rectangular.
            if (flags & kFlagUnitObject) w.gridForm = kGridRectangular;
        }
        // For example, a selected origin with no units gives 3 + 0 + 1 + 1 = 5 steps.
        for (int32_t piece : { kOrigin, kUnitX, kUnitY }) steps += w.pieces[piece] ? 0 : 1;
    }
    const ObjectBatch batch = { context, 0, uint16_t(steps), BuildCoordSystemStep, UnwindCoordSystemStep, &w,
                                namedUndo ? kNamedBatchNoun : kBatchNoUndo };
    SketchObject* system = BuildObjectsWithUndo(&batch);
    // Anything other than a coordinate system from the batch gives null. A system that is returned
    // gets line style 1 and becomes the sketch's kMarkCoordSystem mark.
    if (!system || system->objectClass != kClassCoordinateSystem) return nullptr;
    system->lineStyle = 1;
    MarkObject(kMarkCoordSystem, system, false);
    return system;
}

bool CoordSystemAxesVisible(const SketchObject* system) {
    // A shown system counts as visible. Otherwise its first two parents, the axes, must both be
    // shown.
    if (system->hidden == kShown) return true;
    int32_t count = 0;
    SketchObject* const* axes = reinterpret_cast<SketchObject* const*>(PtrListItems(system->parents, &count));
    return count >= 2 && axes[0]->hidden == kShown && axes[1]->hidden == kShown;
}

// True when every child is an axis, a unit-point type or not shown. An object with no children
// also gives true.
bool OnlyServesGrid(const SketchObject* object) {
    int32_t count = 0;
    void** children = PtrListItems(object->children, &count);
    for (int32_t i = 0; i < count; ++i) {
        const SketchObject* c = static_cast<const SketchObject*>(children[i]);
        if (c->objectClass != kClassAxis && c->hidden == kShown && !IsUnitPointType(c->constructionType))
            return false;
    }
    return true;
}

// Chains, through tempLink and without duplicates, the system, its first two axes and the points
// they hang on, whenever their hidden state would change. The chain is then recorded as one show
// or hide undo step, and the rest of the selection is restored.
void ShowCoordSystem(SketchObject* system, bool show) {
    SketchObject* head = nullptr;
    int32_t count = 0;
    const auto collect = [&](SketchObject* o) {
        if (!o || !HiddenStateChanges(o, show)) return;
        for (SketchObject* c = head; c; c = c->tempLink) {
            if (c == o) return;
        }
        o->tempLink = head;
        head = o;
        ++count;
    };
    collect(system);
    int32_t n = 0;
    SketchObject* const* axes = reinterpret_cast<SketchObject* const*>(PtrListItems(system->parents, &n));
    for (int32_t i = 0; i < n && i < 2; ++i) {
        SketchObject* axis = axes[i];
        int32_t m = 0;
        SketchObject* const* ap = reinterpret_cast<SketchObject* const*>(PtrListItems(axis->parents, &m));
        // The first axis's first parent is considered only on the first axis. Point-based axes
        // also add their second parent. When hiding, a parent is taken only if it serves nothing
        // but the grid.
        if (i == 0 && (axis->constructionType == kTypeAxisByPoint || axis->constructionType == kTypeAxisByDistance) && m >= 1 &&
            (show || OnlyServesGrid(ap[0])))
            collect(ap[0]);
        collect(axis);
        if (axis->constructionType == kTypeAxisByPoint && m >= 2 && (show || OnlyServesGrid(ap[1]))) collect(ap[1]);
    }
    // If no hidden state would change, nothing is recorded.
    if (!head) return;
    // The selection without the changed objects, oldest first, to be made again.
    int32_t selected = 0;
    PtrList keep = 0;
    for (SketchObject* o = head; o; o = o->tempLink) {
        // The changed objects are deselected first, so the collected selection holds only the
        // others.
        if (IsSelected(o)) DeselectSketchObject(o);
    }
    const bool kept = CollectSelection(&selected, &keep, 0);
    const UndoDescriptor descriptor = { show ? kUndoNameShow : kUndoNameHide, kUndoNounWorkedOut, 0, nullptr };
    UndoRecordObjectList(&descriptor, head, true);
    // If the selection could not be collected, it is left as it was after the deselection above.
    if (kept) {
        DeselectAll();
        void** items = PtrListData(keep);
        for (int32_t i = 0; i < selected; ++i) {
            SketchObject* o = static_cast<SketchObject*>(items[i]);
            // Only objects that exist and are shown after the change are selected again.
            if (o->exists == 1 && o->hidden == kShown) SelectSketchObject(o);
        }
        FreePtrList(&keep);
    }
}
