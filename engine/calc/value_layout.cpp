// The formatted text of a value display: its name, " = ", the value and its units,
// built from layout templates with value slots that each recompute rewrites.
#include <cstring>

#include "engine/calc/measurements.h"
#include "engine/calc/value_display.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_parents.h"
#include "engine/core/rounded_constants.h"
#include "engine/core/units.h"
#include "engine/text/captions.h"
#include "engine/text/layout_builders.h"
#include "engine/text/object_labels.h"
#include "engine/text/object_text.h"
#include "engine/text/string_groups.h"
#include "engine/text/value_slots.h"
#include "engine/text/value_text.h"

namespace {

// The root template: the name (%N, expanded by ExpandName) followed by the value part.
constexpr char kValueTemplate[] = "<H<%N><%1xC>>";
// The value group holds " = ", the value slot and the units placeholder. The 'C' case picks it
// when ShowsUnits holds, and the group without units otherwise.
constexpr char kGroupWithUnits[] = "<?1<H<%=><%V><%u>>>";
constexpr char kGroupWithoutUnits[] = "<?1<H<%=><%V>>>";
// Wraps the unit layout in an alternative, so RelayoutValueDisplay can hide the units of an
// undefined value.
constexpr char kUnitsTemplate[] = "<?1<%U>>";
constexpr int32_t kItemEquals = 0;     // " = " of the unit texts
constexpr int32_t kItemUndefined = 1;  // "undefined"
constexpr ResultCode kLayoutError = kLayoutParseSyntax;
// Room for a name template read from the string group.
constexpr uint32_t kTextRoom = 256;

SketchObject* ObjectOf(LayoutParseContext* context) { return static_cast<SketchObject*>(context->user); }

// A slot number past the end of the list is ignored.
void SetSlot(SketchObject* object, int32_t slot, LayoutNode* node) {
    int32_t count = 0;
    void** items = PtrListItems(ValueDisplayOf(object)->caption.valueSlots, &count);
    if (slot < count) items[slot] = node;
}

LayoutNode* Slot(const SketchObject* object, int32_t slot) {
    return ValueSlotNode(ValueDisplayOf(object)->caption.valueSlots, slot);
}

// Units are shown only for a consistent, non-plain unit.
bool ShowsUnits(const ExpressionUnitsInfo& u) {
    // A distance (distance exponent 1) shows its unit. A plain ratio (both exponents 0) or
    // mismatched units show a bare number.
    return !u.mismatch && (u.distanceExponent != 0 || u.angleExponent != 0);
}


// Parses one element of a nested template into parent with the same context, so the placeholders
// inside it come back through ExpandValuePlaceholder.
ResultCode ParseNested(LayoutNode** out, const char* text, LayoutNode* parent, LayoutParseContext* context) {
    LayoutTextCursor cursor{text, text + std::strlen(text), 0};
    return ParseLayoutElement(out, &cursor, parent, context);
}

// In this file, a result at or above kLayoutParseNoMemory is a failure and any smaller result
// counts as success.
ResultCode ExpandName(LayoutNode** out, LayoutNode* parent, LayoutParseContext* context) {
    SketchObject* object = ObjectOf(context);
    const ValueDisplay* d = ValueDisplayOf(object);
    // A given of a custom tool always shows its label.
    int32_t mode = object->givenIndex >= 0 ? kDisplayCurrentLabel : d->displayMode;
    switch (mode) {
    case kDisplayNoName:
        *out = CreateLayoutNode(kLayoutRow, parent, 0);
        break;
    case kDisplayCustomName:
        *out = d->customLayout ? CloneLayoutTree(d->customLayout) : CreateLayoutNode(kLayoutRow, parent, 0);
        if (*out && d->customLayout) AppendLayoutChild(parent, *out);
        break;
    case kDisplayCurrentLabel:
        *out = BuildObjectLabelLayout(object, parent, false, false);
        break;
    case kDisplayOriginalName: {
        char text[kTextRoom];
        // In original-name mode the name comes from the template item stored when the display was
        // created.
        GetGroupString(kGroupMeasureTemplates, d->captionTemplate, text, sizeof text);
        ResultCode r = ParseNested(out, text, parent, context);
        if (r >= kLayoutParseNoMemory) return r;
        break;
    }
    default:
        return kLayoutError;
    }
    // Recording the node as the name slot is how RelayoutValueDisplay knows the layout has been
    // built.
    if (!*out) return kLayoutParseNoMemory;
    SetSlot(object, kSlotName, *out);
    return kLayoutParseOK;
}

}  // namespace

// Expands one placeholder of the value templates for the object in context->user. A one-character
// content picks a part of the display, M1 to M9 pick a parent's label, and anything else goes to
// the generic object placeholders.
ResultCode ExpandValuePlaceholder(LayoutNode** out, const char* content, int32_t length, LayoutNode* parent,
                                  LayoutParseContext* context) {
    SketchObject* object = ObjectOf(context);
    ValueDisplay* d = ValueDisplayOf(object);
    *out = nullptr;
    if (length == 1) {
        switch (content[0]) {
        case '=': {
            // With no name there is nothing to equate, so an empty row takes the place of " = ".
            if (d->displayMode == kDisplayNoName) {
                *out = CreateLayoutNode(kLayoutRow, parent, 0);
            } else {
                char text[16];
                GetGroupString(kGroupUnits, kItemEquals, text, sizeof text);
                *out = CreateTextRunWith(text, parent);
            }
            return *out ? kLayoutParseOK : kLayoutParseNoMemory;
        }
        case 'C': {
            ResultCode r = ParseNested(out, ShowsUnits(MeasurementUnits(object)) ? kGroupWithUnits : kGroupWithoutUnits,
                                       parent, context);
            // Recording the group lets each relayout refresh it.
            if (r < kLayoutParseNoMemory) SetSlot(object, kSlotValueGroup, *out);
            return r;
        }
        case 'N':
            return ExpandName(out, parent, context);
        case 'V':
            // Only the slot is made here, and RelayoutValueDisplay writes the number into it.
            return CreateValueSlotText(d->caption.valueSlots, kSlotValue, parent, out) ? kLayoutParseOK
                                                                                        : kLayoutParseNoMemory;
        case 'u': {
            ResultCode r = ParseNested(out, kUnitsTemplate, parent, context);
            // The units slot is what RelayoutValueDisplay switches between hidden and shown.
            if (r < kLayoutParseNoMemory) SetSlot(object, kSlotUnits, *out);
            return r;
        }
        case 'U': {
            ExpressionUnitsInfo u = MeasurementUnits(object);
            *out = BuildUnitLayout(u.angleExponent, u.distanceExponent, d->piForm != 0, parent);
            return *out ? kLayoutParseOK : kLayoutParseNoMemory;
        }
        default:
            break;
        }
    }
    // "M1" names the first parent (n = 0), and a digit past the parent count is a template error.
    if (length == 2 && content[0] == 'M' && content[1] >= '1' && content[1] <= '9') {
        uint32_t n = uint32_t(content[1] - '1');
        if (n >= ParentCountOf(object)) return kLayoutError;
        SketchObject* named = ParentItemsOf(object)[n];
        // A name made from the parent's own parents (a bar over AB) reads "m AB".
        if (named->label.level == kLabelFromParents) {
            LayoutNode* row = CreateLayoutNode(kLayoutRow, parent, 0);
            if (!row || !CreateTextRunWith("m ", row) || !BuildObjectLabelLayout(named, row, false, false)) {
                if (row) {
                    // The row was created under parent, so it is unlinked before it is freed.
                    UnlinkLayoutChild(parent, row, nullptr);
                    FreeLayoutNode(row);
                }
                return kLayoutParseNoMemory;
            }
            *out = row;
            return kLayoutParseOK;
        }
        *out = BuildObjectLabelLayout(named, parent, false, false);
        return *out ? kLayoutParseOK : kLayoutParseNoMemory;
    }
    DescriptionContext description{ object, 0, 0, nullptr };
    return ExpandObjectPlaceholder(out, content, length, parent, &description);
}

// Rebuilds the whole caption layout from kValueTemplate, and the slots recorded during the build
// point into the new tree.
ResultCode BuildValueLayout(SketchObject* object) {
    ValueDisplay* d = ValueDisplayOf(object);
    if (!AllocCaptionSlots(object)) return kLayoutParseNoMemory;
    // Names made while the template is expanded reach what shows them after the build.
    LabelPropagationHold hold;
    // busy stays set for the whole build and is cleared on both exits.
    d->busy = 1;
    // The pi form is decided first: the unit layout built below asks for it.
    ExpressionUnitsInfo u = MeasurementUnits(object);
    // Example: an angle measurement (angle exponent 1, distance exponent 0) in angle unit 0 gets
    // the pi form, but a distance or a value with mismatched units does not.
    int32_t piForm = CurrentSketchAngleUnit() == 0 && u.distanceExponent == 0 && u.angleExponent == 1 && !u.mismatch;
    int32_t oldPiForm = d->piForm;
    d->piForm = piForm;
    // The slots are cleared before parsing, so none still points into the old layout that is freed
    // after a successful build.
    ClearValueSlots(object);
    LayoutParseContext context{nullptr, ExpandValuePlaceholder, object, 0};
    LayoutNode* root = nullptr;
    ResultCode r = ParseLayoutString(&root, kValueTemplate, &context);
    // On failure the old layout stays, the slots are left empty so the next relayout builds again,
    // and the pi form goes back to its old value. An OK result with no root counts as no memory.
    if (r >= kLayoutParseNoMemory || !root) {
        if (root) FreeLayoutNode(root);
        ClearValueSlots(object);
        d->piForm = oldPiForm;
        d->busy = 0;
        return r ? r : kLayoutParseNoMemory;
    }
    if (d->caption.layout) FreeLayoutNode(d->caption.layout);
    // The new tree is normalized in the caption style before it replaces the old layout.
    d->caption.layout = NormalizeLayout(root, &d->caption.style);
    d->cachedDistanceUnit = CurrentSketchDistanceUnit();
    d->cachedAngleUnit = CurrentSketchAngleUnit();
    d->busy = 0;
    return kLayoutParseOK;
}

// Builds the layout when there is no name slot (it was never built, or a mode change cleared the
// slots). It rebuilds when the sketch units changed and the display shows units, then writes the
// current value.
void RelayoutValueDisplay(SketchObject* object) {
    ValueDisplay* d = ValueDisplayOf(object);
    if (!Slot(object, kSlotName)) {
        if (BuildValueLayout(object) != kLayoutParseOK) return;
    } else if (d->cachedDistanceUnit != CurrentSketchDistanceUnit() || d->cachedAngleUnit != CurrentSketchAngleUnit()) {
        if (Slot(object, kSlotUnits)) {
            if (BuildValueLayout(object) != kLayoutParseOK) return;
        } else {
            // Without a units slot the text does not depend on the units, so only the cache is
            // updated.
            d->cachedDistanceUnit = CurrentSketchDistanceUnit();
            d->cachedAngleUnit = CurrentSketchAngleUnit();
        }
    }
    const PtrList slots = d->caption.valueSlots;
    if (d->defined) {
        // In pi form the number shown is a multiple of pi, so 1.5708 radians shows as 0.5 beside
        // the pi unit.
        FormatValueIntoSlots(slots, kSlotValue, d->piForm ? d->value / kPi : d->value, d->precision,
                             kValueFormPlain);
    } else {
        char text[32];
        GetGroupString(kGroupUnits, kItemUndefined, text, sizeof text);
        SetValueSlotText(slots, kSlotValue, text);
    }
    // Units only beside a defined value.
    if (LayoutNode* units = Slot(object, kSlotUnits)) SelectAlternative(units, d->defined ? 1 : 0);
    // Alternative 1 of the value group is refreshed after its slots changed.
    if (LayoutNode* group = Slot(object, kSlotValueGroup)) RefreshAlternative(group, 1);
    RelayoutObjectText(object, false);
}

// Builds a copy of the value with no parent, which the caller owns. An undefined value gives only
// the "undefined" text.
LayoutNode* BuildMeasurementValuePart(SketchObject* object) {
    ValueDisplay* d = ValueDisplayOf(object);
    if (!d->defined) {
        char text[32];
        GetGroupString(kGroupUnits, kItemUndefined, text, sizeof text);
        return CreateTextRunWith(text, nullptr);
    }
    ValueTexts texts;
    FormatValueTexts(d->value, d->precision, kValueFormPlain, &texts);
    LayoutNode* row = CreateLayoutNode(kLayoutRow, nullptr, 0);
    if (!row) return nullptr;
    bool ok = CreateTextRunWith(texts.mantissa, row) != nullptr;
    ExpressionUnitsInfo u = MeasurementUnits(object);
    // Inside captions and tables radians show as a plain number with their unit.
    if (ok && ShowsUnits(u)) ok = BuildUnitLayout(u.angleExponent, u.distanceExponent, false, row) != nullptr;
    // If any piece fails, the whole row is freed, so the caller gets either everything or nothing.
    if (!ok) {
        FreeLayoutNode(row);
        return nullptr;
    }
    return row;
}

// Returns the name as a node under parent. A display with no name gets its sequence label with a
// subscript instead of an empty row.
LayoutNode* MeasurementNameLayout(SketchObject* object, LayoutNode* parent) {
    ValueDisplay* d = ValueDisplayOf(object);
    if (d->displayMode == kDisplayNoName) {
        char label[kLabelBufferSize];
        uint32_t n = 0;
        GetObjectLabel(object, kLabelSequence, label, &n);
        return BuildLabelWithSubscript(label, n, -1, parent);
    }
    if (!AllocCaptionSlots(object)) return nullptr;
    // Expanding the name records it as the display's name slot; this copy is the
    // caller's, so the slot keeps pointing at the display's own name.
    LayoutNode* ownName = Slot(object, kSlotName);
    LayoutParseContext context{nullptr, ExpandValuePlaceholder, object, 0};
    LayoutNode* name = nullptr;
    ResultCode r = ParseNested(&name, "<%N>", parent, &context);
    SetSlot(object, kSlotName, ownName);
    if (r >= kLayoutParseNoMemory) return nullptr;
    return name;
}

// Builds one display part in the display's caption style. Part 0 is the value, part 2 a fresh
// expansion of the name template, part 3 the sequence label, and any other part the display's own
// shared layout.
LayoutNode* BuildMeasurementPart(SketchObject* object, int32_t part, int32_t* flatten, int32_t* join,
                                 int32_t* wrapStyled, TextStyle* style, int32_t* owned) {
    ValueDisplay* d = ValueDisplayOf(object);
    *flatten = 0;
    *join = 0;
    *wrapStyled = 0;
    *style = d->caption.style;
    *owned = 1;
    switch (part) {
    case 0:
        return BuildMeasurementValuePart(object);
    case 2: {
        if (!AllocCaptionSlots(object)) return nullptr;
        char text[kTextRoom];
        GetGroupString(kGroupMeasureTemplates, d->captionTemplate, text, sizeof text);
        LayoutParseContext context{nullptr, ExpandValuePlaceholder, object, 0};
        LayoutNode* root = nullptr;
        ResultCode r = ParseLayoutString(&root, text, &context);
        if (r >= kLayoutParseNoMemory) {
            if (root) FreeLayoutNode(root);
            return nullptr;
        }
        return root;
    }
    case 3: {
        char label[kLabelBufferSize];
        uint32_t n = 0;
        GetObjectLabel(object, kLabelSequence, label, &n);
        return BuildLabelWithSubscript(label, n, -1, nullptr);
    }
    default:
        *owned = 0;  // shared, never freed by the caller
        return d->caption.layout;
    }
}

// The new custom name is always stored. Setting the mode the display already has returns at once,
// except in custom-name mode, which always goes on so that a new custom name shows. Clearing the
// slots makes the next relayout rebuild the layout.
void SetValueDisplayMode(SketchObject* object, int32_t mode, LayoutNode* customLayout) {
    ValueDisplay* d = ValueDisplayOf(object);
    // A custom name belongs to display mode 2 only: any other one goes now.
    if (d->customLayout && d->customLayout != customLayout) FreeLayoutNode(d->customLayout);
    d->customLayout = customLayout;
    if (mode == d->displayMode && mode != kDisplayCustomName) return;
    d->displayMode = mode;
    ClearValueSlots(object);
    // Givens of a custom tool show their label whatever the mode (see ExpandName), so only other
    // objects are recomputed here.
    if (object->givenIndex < 0) RecomputeAndRedrawObject(object);
    PropagateLabelChange(object);
}

// These pass no custom layout, so any stored custom name is freed.
void DisplayWithOriginalName(SketchObject* object) { SetValueDisplayMode(object, kDisplayOriginalName, nullptr); }
void DisplayWithNoName(SketchObject* object) { SetValueDisplayMode(object, kDisplayNoName, nullptr); }
void DisplayWithCurrentLabel(SketchObject* object) { SetValueDisplayMode(object, kDisplayCurrentLabel, nullptr); }
