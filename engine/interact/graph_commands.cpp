// The Graph menu's commands: Define Coordinate System, Show/Hide Grid, Snap Points,
// the grid forms and Plot Points, with the undo entries of a grid-form change and of an
// edited plotted point.
#include "engine/interact/graph_commands.h"

#include <cmath>
#include <cstring>

#include "engine/core/alerts.h"
#include "engine/core/construction_data.h"
#include "engine/core/drag_analysis.h"
#include "engine/core/marks.h"
#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/point_objects.h"
#include "engine/core/ptr_list.h"
#include "engine/core/rounded_constants.h"
#include "engine/core/services/command_groups.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/coord_systems.h"
#include "engine/core/services/undo.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/core/units.h"
#include "engine/docio/engine_document.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/interaction_services.h"

namespace {

// Question codes asked by DefineCoordSystemCommand when a coordinate system already exists; the
// one chosen depends on whether that system's axes are visible.
constexpr ResultCode kQuestionNewSystemShown  = 127;
constexpr ResultCode kQuestionNewSystemHidden = 128;

// Help topics for the Plot Points dialog: the edit topic is used only when one plotted point is
// being edited.
constexpr int32_t kHelpPlotNew  = 29;
constexpr int32_t kHelpPlotEdit = 30;
// Values of PlotPointsRecord::form, separate from the grid forms; PlotPointsCommand and PlotPoint
// map between the two explicitly.
constexpr int32_t kFormPolar       = 0;
constexpr int32_t kFormRectangular = 1;

// The engine's rounded constants.

// A grid-form entry: the values to put in effect; swapping leaves the old ones here.
struct GridFormEntry {
    SketchObject* system;
    SketchObject* unit;          // the vertical unit point, or null
    // Where a unit point that becomes free is placed; after a swap it holds the position the point
    // had before, so the reverse swap can put it back.
    RealPoint     unitPosition;
    int32_t       form;
    int32_t       systemHidden;
    int32_t       unitHidden;
    int32_t       unitType;
    int32_t       select;        // the unit point becomes the only selected object
};

// Undo payload for an edited plotted point: the point, its construction type and its two
// construction values. SwapPlottedPointUndo exchanges these with the point's current ones, so one
// entry serves both undo and redo.
struct PlottedPointEntry {
    SketchObject* point;
    int32_t       type;
    double        values[2];
};

// Looks up the i-th item of o's parents list; an index past the end gives null, so callers can
// test for a missing axis without checking the count.
SketchObject* Parent(const SketchObject* o, int32_t i) {
    int32_t count = 0;
    void** items = PtrListItems(o->parents, &count);
    return i < count ? static_cast<SketchObject*>(items[i]) : nullptr;
}

// What a change to `form` does: the unit point's new type and hidden state, or refused.
struct GridFormPlan {
    bool          possible;
    SketchObject* unit;
    int32_t       unitType;
    int32_t       unitHidden;
    bool          select;
};

// Decides from the construction types of the system's two parent axes whether `form` can be
// applied and what happens to the unit point. Example: a rectangular request on a system whose
// first axis is by point and whose second axis has a unit point gives possible, that point as
// unit, kTypeFreeUnit, shown and selected; a square request on a first axis of a circle is
// possible with no unit change.
GridFormPlan PlanGridForm(const SketchObject* system, int32_t form) {
    GridFormPlan plan{};
    const SketchObject* a1 = Parent(system, 0);
    const SketchObject* a2 = Parent(system, 1);
    if (!a1 || !a2) return plan;
    const int32_t t1 = a1->constructionType, t2 = a2->constructionType;
    // The unit point that defines the second axis (an axis by a unit distance has none).
    SketchObject* u = t2 == kTypeAxisByPoint ? Parent(a2, 1) : nullptr;
    // A second parent that is not a point is not treated as a unit point, so no unit change is
    // planned for it.
    if (u && u->objectClass != kClassPoint) u = nullptr;
    // Keeping the current form, or switching to polar, never needs a change to the unit point.
    if (form == CoordSystemOf(system)->gridForm || form == kGridPolar) {
        plan.possible = true;
        return plan;
    }
    if (form == kGridSquare) {
        if (t1 == kTypeAxisOfCircle) {
            plan.possible = true;
            return plan;
        }
        if (t1 != kTypeAxisByPoint && t1 != kTypeAxisByDistance) return plan;
        // A square grid on an axis by point needs the second axis also by point; otherwise the
        // plan stays refused.
        if (t1 == kTypeAxisByPoint && t2 != kTypeAxisByPoint) return plan;
        plan.possible = true;
        if (!u) return plan;
        plan.unit = u;
        // The unit becomes tied: on-axis when the first axis is by distance, plain tied when it is
        // by point, and hidden as a tied unit.
        plan.unitType = t1 == kTypeAxisByDistance ? kTypeTiedUnitOnAxis : kTypeTiedUnit;
        plan.unitHidden = kHiddenTiedUnit;
        return plan;
    }
    if (form == kGridRectangular) {
        if (t1 != kTypeAxisByPoint && t1 != kTypeAxisByDistance) return plan;
        plan.possible = true;
        if (!u) return plan;
        plan.unit = u;
        // The unit becomes free again, shown and selected so the user can drag it: on-axis when
        // the first axis is by distance.
        plan.unitType = t1 == kTypeAxisByPoint ? kTypeFreeUnit : kTypeFreeUnitOnAxis;
        plan.unitHidden = kShown;
        plan.select = true;
    }
    return plan;
}

GridFormEntry ReadGridEntry(const UndoEntry& e) {
    GridFormEntry g;
    // The payload is copied out byte-wise, so it needs no particular alignment.
    std::memcpy(&g, e.payload, sizeof g);
    return g;
}

// Clears tempLink so the object heads a list of its own, gathers the objects its change affects
// and recomputes them; if gathering fails nothing is recomputed. The screen rectangle collected
// here is not used further.
void RecomputeDependentsOf(SketchObject* object) {
    object->tempLink = nullptr;
    ObjectFlagsEntry* list = nullptr;
    if (!CollectAffectedObjects(object, &list)) return;
    ScreenRect rect = kEmptyScreenRect;
    RecomputeListedObjects(list, &rect, false);
    FreeMemory(list);
}

// Only points plotted by rectangular or polar values can be edited through Plot Points; null gives
// false.
bool IsPlottedByValues(const SketchObject* o) {
    return o && (o->constructionType == kTypePlottedXY || o->constructionType == kTypePlottedPolar);
}

// Polar angles are stored in radians; this decides whether dialog values need converting to or
// from degrees.
bool Radians() { return CurrentSketchAngleUnit() == kAngleRadians; }

}  // namespace

// Returns whether `form` can be applied to `system`. With testOnly, or when the form is already in
// effect, nothing changes. Otherwise an undo record with one GridFormEntry carrying the values to
// put in effect is committed; SwapCoordSystemUndo exchanges them with the current ones.
bool ChangeGridForm(SketchObject* system, int32_t form, bool testOnly) {
    if (!system || system->objectClass != kClassCoordinateSystem) return false;
    const GridFormPlan plan = PlanGridForm(system, form);
    if (!plan.possible || testOnly || form == CoordSystemOf(system)->gridForm) return plan.possible;
    // The entry name is kUndoEntryPolarGrid offset by the form value, so form values index a run
    // of consecutive entry names.
    const uint16_t name = uint16_t(kUndoEntryPolarGrid + form);
    const UndoDescriptor descriptor = { name, kUndoNounNone, 0, nullptr };
    GridFormEntry entry{};
    entry.system = system;
    entry.form = form;
    // The change always leaves the system shown; unit fields stay zero and unit null when the plan
    // leaves the unit point alone.
    entry.systemHidden = kShown;
    if (plan.unit) {
        entry.unit = plan.unit;
        // The current position is stored, so a unit point that becomes free stays where it was
        // drawn.
        entry.unitPosition = PointPosition(plan.unit);
        entry.unitHidden = plan.unitHidden;
        entry.unitType = plan.unitType;
        entry.select = plan.select ? 1 : 0;
    }
    uint8_t* cursor = nullptr;
    UndoRecord* record = UndoRecordCreate(&descriptor, 1, sizeof entry, &cursor);
    // Without a record nothing changes and false is returned.
    if (!record) return false;
    // The record holds a single entry: its head names it, then the GridFormEntry bytes follow at
    // the cursor.
    UndoPutEntryHead(&cursor, name, sizeof entry);
    std::memcpy(cursor, &entry, sizeof entry);
    return UndoRecordCommit(record, true) == kResultOK;
}

// Exchanges every value in the entry with the current state of the system and its unit point, then
// writes the entry back, so running it again restores the previous state: undo and redo are the
// same call.
ResultCode SwapCoordSystemUndo(const UndoEntry& e, int32_t) {
    GridFormEntry g = ReadGridEntry(e);
    SketchObject* system = g.system;
    CoordSystemData* d = CoordSystemOf(system);
    const int32_t oldForm = d->gridForm;
    d->gridForm = g.form;
    g.form = oldForm;
    // Marked dirty both before and after the change, so the old and new drawing are both redrawn.
    AddObjectToDirtyRect(system);
    const int32_t oldHidden = system->hidden;
    if (oldHidden != g.systemHidden) ChangeObjectHidden(system, g.systemHidden, false);
    g.systemHidden = oldHidden;
    if (SketchObject* u = g.unit) {
        const RealPoint at = g.unitPosition;
        g.unitPosition = PointPosition(u);
        const int32_t hidden = u->hidden;
        const int32_t type = u->constructionType;
        u->constructionType = g.unitType;
        g.unitType = type;
        if (hidden != g.unitHidden) ChangeObjectHidden(u, g.unitHidden, false);
        // Orders of GridFormPlan fields matter nowhere; possible stays false from the
        // value-initialisation at PlanGridForm's start unless a branch sets it, and a null unit
        // means the unit point is left alone.
        g.unitHidden = hidden;
        // A tied unit's position follows from its construction, so it is recomputed; a free unit
        // is put back at the stored position.
        if (u->constructionType == kTypeTiedUnit || u->constructionType == kTypeTiedUnitOnAxis) {
            RecomputeObject(u, nullptr, true);
        } else {
            SetPointPosition(u, at.x, at.y, 1, nullptr, true);
            // Selection happens at most once: clearing select means the reverse swap does not
            // select again.
            if (g.select) {
                DeselectAll();
                if (u->exists == 1 && u->hidden == kShown) SelectSketchObject(u);
                g.select = 0;
            }
        }
        // Objects built on the unit point are recomputed after it moves.
        RecomputeDependentsOf(u);
    }
    AddObjectToDirtyRect(system);
    // g.form now holds the previous form; only a real change refreshes the menu states and tick
    // spacing.
    if (d->gridForm != g.form) {
        CmdStateInvalidate(kCommandGroupGraphForm);
        CmdStateInvalidate(kCommandGroupSelection);
        ComputeTickSpacing(system);
    }
    std::memcpy(e.payload, &g, sizeof g);
    return kResultOK;
}

// An axis whose unit is a given length cannot be rescaled by dragging its marks.
SketchObject* GetAxisCoordinateSystem(SketchObject* axis) {
    // A null axis also gives null.
    if (!axis || axis->constructionType == kTypeAxisByDistance) return nullptr;
    return OwningCoordSystem(axis);
}

// A refused change or a missing system is ignored and the command still returns OK.
ResultCode GridFormCommand(int32_t form) {
    SketchObject* system = GetCoordinateSystem(form, true, nullptr);
    if (system) ChangeGridForm(system, form, false);
    return kResultOK;
}

// When a system exists the user is asked first; a false answer keeps it, showing its axes if
// hidden and making it the marked coordinate system. Otherwise a new square-grid system is created
// and left unselected, and flags 0 also clears the whole selection.
ResultCode DefineCoordSystemCommand(int32_t flags) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return kResultOK;
    if (SketchObject* existing = GetCoordinateSystem(1, false, nullptr)) {
        const bool visible = CoordSystemAxesVisible(existing);
        if (!AskQuestionByCode(visible ? kQuestionNewSystemShown : kQuestionNewSystemHidden, false, 0)) {
            if (!visible) ShowCoordSystem(existing, true);
            FlushPendingRedraw(1);
            if (MarkedObject(kMarkCoordSystem) != existing) MarkObject(kMarkCoordSystem, existing, true);
            return kResultOK;
        }
    }
    SketchObject* system = CreateCoordSystem(flags, 1, 1, kGridSquare);
    if (system && IsSelected(system)) DeselectSketchObject(system);
    if (flags == 0) DeselectAll();
    return kResultOK;
}

ResultCode ShowHideGridCommand(int32_t flags) {
    // Bit 0 of flags hides rather than shows; bit 1 shows or hides through ShowCoordSystem instead
    // of the object's hidden state.
    const bool hide = (flags & 1) != 0;
    SketchObject* system = MarkedCoordinateSystem();
    bool proceed = true;
    // Without a marked system the command falls back to GetCoordinateSystem, and a request to show
    // axes that are already visible does nothing.
    if (!system) {
        system = GetCoordinateSystem(1, true, nullptr);
        if (system && !hide && CoordSystemAxesVisible(system)) proceed = false;
    }
    if (system && proceed) {
        if (flags & 2) {
            ShowCoordSystem(system, !hide);
        } else {
            // A hidden object is deselected before hiding.
            if (hide && IsSelected(system)) DeselectSketchObject(system);
            SetObjectHidden(system, hide ? kHiddenByUser : kShown, true);
        }
    }
    // Command states are invalidated even when nothing changed.
    CmdStateInvalidate(kCommandGroupGridAndHidden);
    return kResultOK;
}

ResultCode ToggleSnapToGridCommand(int32_t) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return kResultOK;
    // Bit 0 of pageFlags is flipped; the document is marked modified and the graph-form command
    // group is refreshed.
    sketch->pageFlags ^= 1;
    SetDocumentModified(gEngine.frontDocument, true);
    CmdStateInvalidate(kCommandGroupGraphForm);
    return kResultOK;
}

// Fills the dialog record with defaults and runs the Plot Points dialog. Exactly one selected
// point plotted by values is edited in place; otherwise a new point is prepared with values (1,1),
// or radius 1 at 45 degrees (a quarter pi in radians) when an existing system has a polar grid.
ResultCode PlotPointsCommand(int32_t edit) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return kResultOK;
    SketchObject* system = GetCoordinateSystem(1, false, nullptr);
    FlushPendingRedraw(1);
    PlotPointsRecord r{};
    r.one = r.alsoOne = 1;
    r.nine = 9;
    // Both values start with six decimals.
    r.firstDecimals = r.secondDecimals = 6;
    SketchObject* only = sketch->selectionHead;
    // Edit mode needs selectionHead with no next selected object, so exactly one object is
    // selected.
    if (edit && only && !only->nextSelected && IsPlottedByValues(only)) {
        double v[2] = { 0, 0 };
        ReadConstructionData(only, v, sizeof v);
        r.form = only->constructionType == kTypePlottedXY ? kFormRectangular : kFormPolar;
        r.first = v[0];
        r.second = v[1];
        // The stored polar angle is in radians; it is shown in the sketch's angle unit.
        if (r.form == kFormPolar) RadiansToAngleUnits(&r.second, true);
        r.edited = only;
    } else {
        const bool polar = system && system->exists == 1 && CoordSystemOf(system)->gridForm == kGridPolar;
        r.form = polar ? kFormPolar : kFormRectangular;
        r.first = 1;
        r.second = polar ? (Radians() ? kQuarterPi : 45) : 1;
    }
    // previousForm tracks the form shown, so PlotPointsConvert can tell when the user switches
    // forms.
    r.previousForm = r.form;
    // A confirmed dialog plots, or edits, the point.
    if (RunCommandDialog(kDialogPlotPoints, &r, PlotPointsConvert, r.edited ? kHelpPlotEdit : kHelpPlotNew, 0))
        PlotPoint(&r);
    return kResultOK;
}

// Change routine of the Plot Points dialog. When the form was switched it converts the two values
// so they name the same point and returns 1; it also plots at once when plotNow is set, clearing
// edited so later plots make new points. Example: rectangular (-1, 1) gives atan(-1) = -pi/4, plus
// pi for x < 0, so 3pi/4, or 135 degrees, with radius sqrt 2.
int32_t PlotPointsConvert(void* data) {
    auto* r = static_cast<PlotPointsRecord*>(data);
    bool converted = false;
    if (r->previousForm == kFormPolar && r->form == kFormRectangular) {
        double theta = r->second;
        if (!Radians()) theta *= kRadiansPerDegree;
        const double radius = r->first;
        r->first = radius * std::cos(theta);
        r->second = radius * std::sin(theta);
        converted = true;
    } else if (r->previousForm == kFormRectangular && r->form == kFormPolar) {
        const double x = r->first, y = r->second;
        double theta;
        if (x != 0) {
            theta = std::atan(y / x);
            // Adding pi or 2 pi keeps the angle in [0, 2pi): (1, -1) gives -pi/4 + 2pi = 7pi/4.
            if (x < 0) theta += kPi;
            else if (y < 0) theta += kTwoPi;
        } else {
            // With x = 0 the angle is plus or minus a half pi; (0, -2) gives -90 degrees, radius
            // 2.
            theta = y >= 0 ? kHalfPi : -kHalfPi;
        }
        if (!Radians()) theta *= kDegreesPerRadian;
        r->first = std::sqrt(x * x + y * y);
        r->second = theta;
        converted = true;
    }
    r->previousForm = r->form;
    if (r->plotNow) {
        PlotPoint(r);
        r->plotNow = 0;
        r->edited = nullptr;
    }
    return converted ? 1 : 0;
}

// Polar angles are converted to radians before storing. An edited point gets an undo record whose
// swap writes the new type and values; otherwise a new plotted point is built with the coordinate
// system as its only parent and becomes the only selection when shown.
void PlotPoint(PlotPointsRecord* r) {
    const bool polar = r->form == kFormPolar;
    double values[2] = { r->first, r->second };
    if (polar && !Radians()) values[1] *= kRadiansPerDegree;
    const int32_t type = polar ? kTypePlottedPolar : kTypePlottedXY;
    if (r->edited) {
        const UndoDescriptor descriptor = { kUndoNameEditCoordinates, kUndoNounNone, 0, nullptr };
        const PlottedPointEntry entry = { r->edited, type, { values[0], values[1] } };
        uint8_t* cursor = nullptr;
        UndoRecord* record = UndoRecordCreate(&descriptor, 1, sizeof entry, &cursor);
        // Without a record the edit is dropped.
        if (!record) return;
        UndoPutEntryHead(&cursor, kUndoEntryPlottedPoint, sizeof entry);
        std::memcpy(cursor, &entry, sizeof entry);
        UndoRecordCommit(record, true);
        return;
    }
    SketchObject* system = GetCoordinateSystem(polar ? 0 : 1, true, nullptr);
    if (!system) return;
    PtrList parents = 0;
    PtrList data = 0;
    // When either list cannot be made, both are freed and nothing is plotted.
    if (!AllocPtrList(1, 1, &parents) || !MakeConstructionData(values, sizeof values, &data)) {
        FreePtrList(&parents);
        FreePtrList(&data);
        return;
    }
    PtrListData(parents)[0] = system;
    SketchObject* point = ConstructObject(type, nullptr, parents, data, true, true, nullptr);
    if (!point) return;
    RecomputeObject(point, nullptr, true);
    DeselectAll();
    if (point->exists == 1 && point->hidden == kShown) SelectSketchObject(point);
}

// Exchanges the point's construction values and type with those in the entry and writes the entry
// back, so the same call undoes and redoes. New values are written before anything else changes,
// so on out of memory the point and entry are left as they were.
ResultCode SwapPlottedPointUndo(const UndoEntry& e, int32_t) {
    PlottedPointEntry p;
    std::memcpy(&p, e.payload, sizeof p);
    SketchObject* point = p.point;
    double old[2] = { 0, 0 };
    ReadConstructionData(point, old, sizeof old);
    if (!WriteConstructionData(point, p.values, sizeof p.values)) return kResultOutOfMemory;
    const int32_t oldType = point->constructionType;
    point->constructionType = p.type;
    p.type = oldType;
    p.values[0] = old[0];
    p.values[1] = old[1];
    std::memcpy(e.payload, &p, sizeof p);
    // The point heads the list that CollectDependents extends, and the whole list is recomputed.
    point->tempLink = nullptr;
    SketchObject* head = point;
    CollectDependents(&head, false);
    RecomputeObjects(head, true, nullptr);
    if (point->exists == 1 && point->hidden == kShown) SelectSketchObject(point);
    return kResultOK;
}
