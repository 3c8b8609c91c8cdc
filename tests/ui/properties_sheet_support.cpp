/*
 * Makes sketch objects for the Properties sheet tests through the engine's construction calls.
 * BeginPropertiesSketch makes a new sketch current and keeps the one before it in gPrevious, which
 * EndPropertiesSketch makes current again, so calls are paired and must not nest: a second Begin
 * would overwrite gPrevious. The point, value and plot makers construct their object in the
 * current sketch, recompute it, then set its position, value or form. Every maker returns null
 * when construction fails.
 */
#include "tests/ui/properties_sheet_support.h"

#include "engine/calc/value_objects.h"
#include "engine/core/locus.h"
#include "engine/core/marks.h"
#include "engine/core/object_creation.h"
#include "engine/core/ptr_list.h"
#include "engine/core/object_tables.h"
#include "engine/core/point_objects.h"
#include "engine/core/sketch.h"
#include "engine/interact/action_buttons.h"
#include "tests/engine/calc/edit_record.h"

namespace {
Sketch* gPrevious = nullptr;
}

// When CreateSketch fails, neither the current sketch nor gPrevious changes.
Sketch* BeginPropertiesSketch() {
    Sketch* sketch = CreateSketch(0, nullptr);
    if (sketch) SetCurrentSketch(sketch, &gPrevious);
    return sketch;
}

void EndPropertiesSketch(Sketch* sketch) {
    if (sketch) FreeSketch(sketch);
    // The earlier sketch comes back even when `sketch` is null.
    SetCurrentSketch(gPrevious, nullptr);
}

SketchObject* PropertiesTestPoint(double x, double y) {
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassPoint, 1, kKindPoint, 0 };
    SketchObject* p = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
    if (!p) return nullptr;
    RecomputeObject(p, nullptr, true);
    SetPointPosition(p, x, y, 1, nullptr, false);
    return p;
}

SketchObject* PropertiesTestValue(double value) {
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassMeasurement, 0, 46, 0 };
    SketchObject* m = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
    if (!m) return nullptr;
    RecomputeObject(m, nullptr, true);
    // The value and its defined flag are set after the recompute, so the object ends up holding
    // them.
    ValueDisplayOf(m)->value = value;
    ValueDisplayOf(m)->defined = 1;
    return m;
}

SketchObject* PropertiesTestParameter(double value) { return NewParameter(value); }

void SetValueDisplayMode(SketchObject* value, int32_t mode) { ValueDisplayOf(value)->displayMode = mode; }
int32_t ValueDisplayMode(SketchObject* value) { return ValueDisplayOf(value)->displayMode; }

// The targets go in as a chain through tempLink: first links to second, and second ends the chain.
// The result code is ignored, and a null first target passes null to MakeActionButton.
SketchObject* PropertiesTestButton(int32_t type, SketchObject* first, SketchObject* second) {
    if (first) first->tempLink = second;
    if (second) second->tempLink = nullptr;
    ResultCode rc = 0;
    return MakeActionButton(type, first, false, &rc);
}

// Uses coordinate system 0, created if missing, and a new function of `form`. The plot is built
// over the parent list [function, system] and gets the same form on its locus data.
SketchObject* PropertiesTestFunctionPlot(int32_t form) {
    bool created = false;
    SketchObject* system = GetCoordinateSystem(0, true, &created);
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassCalculation, 1, kKindFunction, 0 };
    SketchObject* function = system ? ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false) : nullptr;
    if (!function) return nullptr;
    if (CalculationData* c = CalculationDataOf(function)) c->form = form;
    PtrList parents = 0;
    if (!PtrListAppend(&parents, function) || !PtrListAppend(&parents, system)) return nullptr;
    SketchObject* plot = ConstructObject(kTypeFunctionPlot, nullptr, parents, 0, true, false, nullptr);
    if (!plot) return nullptr;
    LocusDataOf(plot)->form = form;
    RecomputeObject(plot, nullptr, true);
    return plot;
}

// Only kShown counts as showing; any other hidden state reads as hidden.
void SetObjectHiddenForTest(SketchObject* object, bool hidden) { object->hidden = hidden ? kHiddenByUser : kShown; }
bool ObjectHiddenForTest(const SketchObject* object) { return object->hidden != kShown; }
