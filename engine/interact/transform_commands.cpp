/*
 * Runs the translate, rotate and dilate dialogs, and the reflect command, on the current
 * selection, with a live preview that builds transformed images and later undoes them.
 * TransformDialogCommand keeps the selection in a TransformPreview on its own stack and points
 * gPreview at it while the dialog is open. RefreshTransformPreview, the pick callbacks and
 * OnlySelected all read gPreview, so they act only during that time. A click in the sketch passes
 * through TransformPickFilter (status prompt and acceptance), then TransformPickAccept (stores
 * gPicked), then TransformPickApply (fills a mark slot and refreshes the preview). MarkCommand
 * fills mark slots from the selection, and TransformDialogCaption builds the dialog's captions
 * from the marked objects.
 */
#include "engine/interact/transform_commands.h"

#include <cstring>
#include <initializer_list>

#include "engine/calc/value_display.h"
#include "engine/calc/value_objects.h"
#include "engine/core/alerts.h"
#include "engine/core/marks.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/command_groups.h"
#include "engine/core/services/command_states.h"
#include "engine/core/sketch.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/neighbour_services.h"
#include "engine/interact/pick_session.h"
#include "engine/interact/undo.h"
#include "engine/text/layout.h"
#include "engine/text/layout_builders.h"
#include "engine/text/object_text.h"
#include "engine/text/status_prompt.h"
#include "engine/text/string_groups.h"

namespace {

// Points at the preview on TransformDialogCommand's stack only while that dialog runs; it is null
// otherwise, which makes RefreshTransformPreview and OnlySelected do nothing.
TransformPreview* gPreview = nullptr;
// Carries the object from TransformPickAccept to TransformPickApply; apply clears it, so each
// accepted pick is applied at most once.
SketchObject*     gPicked = nullptr;

TransformSettings* SettingsOf(void* record) { return static_cast<TransformSettings*>(record); }
// Reads the integer member of a settings field, for fields such as kTfDialog, kTfPreview and
// kTfTranslateForm.
int32_t IntField(const TransformSettings* s, int32_t f) { return s->field[f].value.integer; }

// Selects the listed objects in list order; used to put back the selection that undoing the
// preview cleared.
void SelectList(PtrList list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) SelectSketchObject(static_cast<SketchObject*>(PtrListItem(list, i)));
}

// Prepares the current choices and builds their images; the selection is the current one.
bool PrepareAndBuild(TransformSettings* settings, bool silent) {
    TransformWork work = {};
    work.type = ChooseTransformType(settings);
    // Returns before anything is collected, so there is nothing to free here.
    if (work.type == kNoTransformType) return false;
    if (!CollectSelection(&work.selectionCount, &work.selection, 0)) return false;
    // On failure the work is freed here; on success it is handed to BuildTransformedImages and not
    // freed in this function.
    if (!PrepareTransformation(settings, &work, silent)) {
        FreeTransformWork(&work);
        return false;
    }
    return BuildTransformedImages(&work);
}

}  // namespace

// ---- Commands

ResultCode TransformCommand(int32_t argument) {
    // Any argument in the dialog range opens that dialog, with the same value serving as both the
    // dialog id and the kind stored in kTfDialog.
    if (argument >= kDialogTranslate && argument <= kDialogDilate)
        return TransformDialogCommand(argument, argument);
    // Outside the dialog range, only argument 3 goes on, and only when a sketch is open; it
    // reflects the selection with no dialog.
    if (argument != 3 || !CurrentSketch()) return kResultOK;
    // With no default mirror an alert is shown, yet the command still reports success.
    if (!DefaultMirror()) {
        ShowAlertByCode(105, 0);
        return kResultOK;
    }
    // Reflection skips ChooseTransformType and uses the sketch's stored settings directly; the
    // build is not silent.
    TransformWork work = {};
    work.type = kTypeReflection;
    if (CollectSelection(&work.selectionCount, &work.selection, 0)) {
        if (PrepareTransformation(&CurrentSketch()->transformSettings, &work, false))
            BuildTransformedImages(&work);
        else
            FreeTransformWork(&work);
    }
    return kResultOK;
}

// Runs the modal dialog for one kind of transformation and returns 0 on every path; the images
// stay in the sketch only when the dialog is confirmed.
int32_t TransformDialogCommand(int32_t dialog, int32_t kind) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return 0;
    TransformPreview preview = {};
    // The list is freed on both failures, including an empty selection, because CollectSelection
    // may have allocated it.
    if (!CollectSelection(&preview.selectionCount, &preview.selection, 0) || preview.selectionCount == 0) {
        FreePtrList(&preview.selection);
        return 0;
    }
    TransformSettings* settings = &sketch->transformSettings;
    settings->field[kTfDialog].value.integer = kind;
    // Translation needs no centre. The other kinds stop here when GetTransformCenter fails.
    if (kind != kDialogTranslate && !GetTransformCenter(kind)) {
        FreePtrList(&preview.selection);
        return 0;
    }
    // Must be set before the first refresh, which returns at once while gPreview is null.
    gPreview = &preview;
    // Called with true before the dialog and with false at the end; every path past this line
    // reaches the second call.
    ConvertTransformSettings(kind, settings, true);
    // The help topic is the kind offset by 2.
    const int32_t helpTopic = 2 + kind;
    // Setting the preview flag to 1 makes the refresh below build the images straight away.
    settings->field[kTfPreview].value.integer = 1;
    RefreshTransformPreview(settings);
    // While the dialog is open, clicks in the sketch go to the pick callbacks, with the settings
    // as their record.
    PickSessionBegin(TransformPickFilter, TransformPickAccept, nullptr, settings);
    // The dialog calls RefreshTransformPreview as its refresh callback whenever the settings
    // change.
    const bool ok = RunCommandDialog(dialog, settings, RefreshTransformPreview, helpTopic, 1);
    PickSessionEnd();
    // Clearing the flag and refreshing undoes any preview images, so a confirmed build starts from
    // the sketch as it was.
    settings->field[kTfPreview].value.integer = 0;
    RefreshTransformPreview(settings);
    // The stack preview is released and unhooked before the final build, so no refresh can reach
    // it after this function returns.
    FreePtrList(&preview.selection);
    gPreview = nullptr;
    // Builds again without the silent flag, so these images remain in the undo history.
    if (ok) PrepareAndBuild(settings, false);
    ConvertTransformSettings(kind, settings, false);
    return 0;
}

// Takes back the previous preview, if one is active, and then rebuilds it when kTfPreview is 1;
// with the flag at 0 it only takes the preview away.
int32_t RefreshTransformPreview(void* record) {
    TransformSettings* settings = SettingsOf(record);
    Sketch* sketch = CurrentSketch();
    TransformPreview* preview = gPreview;
    if (!sketch || !preview) return 0;
    // active is 1 only when the last build added undo records, so only then is anything undone.
    if (preview->active) {
        preview->active = 0;
        // Undo back to where the preview started; a step that fails or a history that
        // runs out ends it there.
        while (sketch->undoPosition && sketch->undoPosition != preview->undoPosition) {
            if (UndoRedoCommand(0) != kResultOK) break;
        }
        // What was undone is the preview's: it is not there to be redone.
        UndoDropRedo(nullptr);
        // Undo replay deselects everything, so the dialog's selection is restored from the saved
        // list.
        DeselectAll();
        SelectList(preview->selection, preview->selectionCount);
    }
    if (IntField(settings, kTfPreview) == 1) {
        // The position is recorded before building. If the build adds no record, the position does
        // not change and active stays 0, so the next refresh undoes nothing.
        preview->undoPosition = sketch->undoPosition;
        preview->active = PrepareAndBuild(settings, true) && sketch->undoPosition != preview->undoPosition ? 1 : 0;
    }
    return 0;
}

// ---- Picking

namespace {

// True only when the dialog's selection is exactly this one object; such a point is refused as a
// centre.
bool OnlySelected(const SketchObject* object) {
    return gPreview && gPreview->selectionCount == 1 && PtrListItem(gPreview->selection, 0) == object;
}

// Returns a status prompt index, with 0 meaning the object cannot be picked. In the rotate dialog,
// for example, a point that is already the centre gives 0 and any other point gives 33; kinds the
// dialog does not use also give 0.
int32_t PickPrompt(const SketchObject* o, const TransformSettings* s) {
    const int32_t kind = EffectiveKind(o);
    const bool point = KindIsA(kind, kKindPoint);
    switch (IntField(s, kTfDialog)) {
    case kDialogTranslate:
        if (point) return o == MarkedObject(kMarkVectorHead) ? 0 : 30;
        if (KindIsA(kind, kKindDistanceMeasurement))
            return o == MarkedObject(kMarkDistance) && IntField(s, kTfTranslateForm) == kTranslatePolar ? 0 : 32;
        if (KindIsA(kind, kKindAngleMeasurement)) return o == MarkedObject(kMarkAngleValue) ? 0 : 31;
        return 0;
    case kDialogRotate:
        if (point) return o == MarkedObject(kMarkCentre) || OnlySelected(o) ? 0 : 33;
        if (KindIsA(kind, kKindAngleMeasurement)) return o == MarkedObject(kMarkAngleValue) ? 0 : 34;
        return 0;
    case kDialogDilate:
        if (point) return o == MarkedObject(kMarkCentre) || OnlySelected(o) ? 0 : 35;
        // The scale factor accepts whatever kind the mark slot table requires for that slot.
        if (KindIsA(kind, MarkSlotTable[kMarkScaleFactor].requiredKind))
            return o == MarkedObject(kMarkScaleFactor) ? 0 : 37;
        if (KindIsA(kind, kKindStraight)) return o == MarkedObject(kMarkRatioDenominator) ? 0 : 36;
        return 0;
    default:
        return 0;
    }
}

}  // namespace

// Decides whether the object under the cursor can be picked and shows the matching prompt. Objects
// flagged as preview images are skipped unless they carry the tool-playback mark category.
bool TransformPickFilter(SketchObject* object, void* record) {
    int32_t prompt = 0;
    if (object && (!(object->stateFlags & kObjectPreview) || HasMarkCategory(kMarkCategoryToolPlayback, object)))
        prompt = PickPrompt(object, SettingsOf(record));
    // A nonzero prompt is shown; otherwise the status text provider is cleared.
    if (prompt) SetStatusPrompt(kGroupStatusPrompts, prompt);
    else ClearStatusTextProvider(0);
    return prompt != 0;
}

// Stores the object and hands back the step to run later with the settings record; the record
// argument is not used here.
void TransformPickAccept(SketchObject* object, void*, int32_t (**apply)(void*)) {
    gPicked = object;
    *apply = TransformPickApply;
}

// Puts the object picked last into the mark slot that fits the open dialog, then refreshes the
// preview. It returns 1 on every path.
int32_t TransformPickApply(void* record) {
    TransformSettings* s = SettingsOf(record);
    SketchObject* o = gPicked;
    gPicked = nullptr;
    // A call with no accept since the last one finds null here and does nothing.
    if (!o) return 1;
    const int32_t kind = EffectiveKind(o);
    const bool point = KindIsA(kind, kKindPoint);
    switch (IntField(s, kTfDialog)) {
    case kDialogTranslate:
        if (point) {
            // The head so far becomes the tail; a vector then exists.
            SketchObject* head = MarkedObject(kMarkVectorHead);
            // Picking A and then B: the first pick marks A as head with no tail; the second makes
            // B the head, A the tail, and switches to the vector form. Picking A twice leaves the
            // tail as it was.
            MarkObject(kMarkVectorHead, o, false);
            if (head && head != o) MarkObject(kMarkVectorTail, head, true);
            if (MarkedObject(kMarkVectorTail)) SetTranslateForm(kTranslateVector);
        } else if (KindIsA(kind, kKindDistanceMeasurement)) {
            // A distance turns the vector form into polar. In rectangular form the distance fills
            // the vertical slot; otherwise it fills the distance slot.
            if (GetTranslateForm() == kTranslateVector) SetTranslateForm(kTranslatePolar);
            MarkObject(GetTranslateForm() == kTranslateRectangular ? kMarkVertical : kMarkDistance, o, true);
        } else {
            // Objects that pass the filter in this dialog and are neither points nor distances are
            // angle measurements.
            MarkObject(kMarkAngleValue, o, true);
            SetTranslateForm(kTranslatePolar);
        }
        break;
    case kDialogRotate:
        if (point) {
            MarkObject(kMarkCentre, o, true);
        } else if (MarkObject(kMarkAngleValue, o, true)) {
            s->field[kTfRotationSource].value.integer = 1;
        }
        break;
    case kDialogDilate:
        if (point) {
            MarkObject(kMarkCentre, o, true);
        } else if (KindIsA(kind, kKindStraight)) {
            // Straights shift just as vector points do: the earlier denominator becomes the
            // numerator, and the ratio source switches once two different straights are marked.
            SketchObject* before = MarkedObject(kMarkRatioDenominator);
            MarkObject(kMarkRatioDenominator, o, false);
            if (before && before != o) MarkObject(kMarkRatioNumerator, before, true);
            if (MarkedObject(kMarkRatioNumerator)) s->field[kTfRatioSource].value.integer = 1;
        } else if (MarkObject(kMarkScaleFactor, o, true)) {
            s->field[kTfRatioSource].value.integer = 1;
        }
        break;
    default:
        break;
    }
    // Refreshes so that the preview follows the new marks.
    RefreshTransformPreview(record);
    return 1;
}

// ---- Mark commands

ResultCode MarkCommand(int32_t n) {
    // Puts the selected objects into mark slot n and the slots after it, and deselects every
    // object that fits.
    Sketch* sketch = CurrentSketch();
    if (!sketch) return kResultOK;
    if (n == kMarkCoordSystem) {
        // The coordinate system comes from the first selected object; the selection is cleared
        // whether or not one is found.
        SketchObject* system = sketch->selectionHead ? OwningCoordSystem(sketch->selectionHead) : nullptr;
        DeselectAll();
        if (system) MarkObject(kMarkCoordSystem, system, true);
        // Command states are invalidated only when the current sketch is the front one.
        if (gEngine.currentIsFront) {
            CmdStateInvalidate(kCommandGroupGraphForm);
            CmdStateInvalidate(kCommandGroupSelection);
            CmdStateInvalidate(kCommandGroupGridAndHidden);
        }
        return kResultOK;
    }
    if (n < 0 || n >= kMarkSlotCount) return kResultOK;
    // Deselecting changes the chain: the walk follows a copy, newest first.
    int32_t count = 0;
    PtrList oldestFirst = 0;
    if (!CollectSelection(&count, &oldestFirst, 0)) return kResultOutOfMemory;
    // Each object that fits fills slot n and moves n on, until the slot group ends; objects that
    // do not fit leave n unchanged.
    for (int32_t i = count - 1; i >= 0; --i) {
        SketchObject* o = static_cast<SketchObject*>(PtrListItem(oldestFirst, i));
        if (!MarkObject(n, o, true)) continue;  // does not fit: stays selected
        DeselectSketchObject(o);
        // A vertical that ends its group goes on into the distance slot. In polar form the same
        // object is also marked as the distance, and any later objects continue from
        // kMarkDistance.
        if (IsMarkGroupEnd(n) && n == kMarkVertical) {
            if (GetTranslateForm() == kTranslateVector) SetTranslateForm(kTranslatePolar);
            if (GetTranslateForm() == kTranslatePolar) MarkObject(kMarkDistance, o, false);
            n = kMarkDistance;
        } else if (IsMarkGroupEnd(n)) {
            // A distance that ends the group selects the rectangular form, and the walk stops.
            if (n == kMarkDistance) SetTranslateForm(kTranslateRectangular);
            break;
        } else {
            ++n;
        }
    }
    FreePtrList(&oldestFirst);
    return kResultOK;
}

// ---- Captions

namespace {

// slots holds the objects for placeholders 1 to 4; object serves every other placeholder, and it
// may be null.
struct CaptionContext {
    SketchObject* slots[4];
    SketchObject* object;
};

ResultCode CaptionPlaceholder(LayoutNode** out, const char* content, int32_t length, LayoutNode* parent,
                              LayoutParseContext* context) {
    CaptionContext* c = static_cast<CaptionContext*>(context->user);
    // A single digit from 1 to 4 selects slots 0 to 3; for example, "2" gives slots[1].
    if (length == 1 && content[0] >= '1' && content[0] <= '4') {
        SketchObject* o = c->slots[content[0] - '1'];
        // A template needs every label it names.
        if (!o) return kLayoutParseSyntax;
        *out = BuildObjectLabelLayout(o, parent, false, false);
        return *out ? kLayoutParseOK : kLayoutParseNoMemory;
    }
    // Placeholders other than the digits need an object; without one the parse fails.
    if (!c->object) return kLayoutParseSyntax;
    DescriptionContext d{ c->object, 0, 0, nullptr };
    return ExpandObjectPlaceholder(out, content, length, parent, &d);
}

// Fills the slots from the marks in the order given, then parses the numbered text item into a
// layout tree. It returns null when any slot group is unset or the parse fails. The callers here
// pass at most three slots.
LayoutNode* FromTemplate(int32_t item, std::initializer_list<int32_t> slots, SketchObject* object) {
    CaptionContext c = {};
    int32_t n = 0;
    for (int32_t slot : slots) {
        if (!IsMarkGroupSet(slot)) return nullptr;
        c.slots[n++] = MarkedObject(slot);
    }
    c.object = object;
    // The template is read into a 256-byte buffer.
    char text[256];
    GetGroupString(kGroupMotionTexts, item, text, sizeof text);
    LayoutParseContext context = { nullptr, CaptionPlaceholder, &c, 0 };
    LayoutNode* root = nullptr;
    // On failure, any partly built tree is freed, and the caller gets null.
    if (ParseLayoutString(&root, text, &context) != kLayoutParseOK) {
        if (root) FreeLayoutNode(root);
        return nullptr;
    }
    return root;
}

// Measurements are captioned by their name layout, and other objects by their label.
LayoutNode* SlotCaption(int32_t slot) {
    if (!IsMarkGroupSet(slot)) return nullptr;
    SketchObject* o = MarkedObject(slot);
    if (!o) return nullptr;
    return HasValueDisplay(o) ? MeasurementNameLayout(o, nullptr) : BuildObjectLabelLayout(o, nullptr, false, false);
}

}  // namespace

// Returns the caption layout for a dialog field, or null when there is nothing to show.
LayoutNode* TransformDialogCaption(int32_t field, void* record) {
    if (!CurrentSketch()) return nullptr;
    switch (field) {
    case 0: return SlotCaption(kMarkVectorHead);
    case 1: return SlotCaption(kMarkVectorTail);
    case 2:
        // A marked angle measurement takes precedence; otherwise the caption names the three angle
        // points.
        if (MarkedObject(kMarkAngleValue)) return SlotCaption(kMarkAngleValue);
        return FromTemplate(26, { kMarkAngleFirst, kMarkAngleVertex, kMarkAngleLast }, nullptr);
    case 3:
        // The order is scale factor, then segment ratio, then point ratio, then nothing.
        if (MarkedObject(kMarkScaleFactor)) return SlotCaption(kMarkScaleFactor);
        if (IsMarkGroupSet(kMarkSegmentRatio))
            return FromTemplate(27, { kMarkRatioNumerator, kMarkRatioDenominator }, nullptr);
        if (IsMarkGroupSet(kMarkPointRatio))
            return FromTemplate(28, { kMarkRatioOrigin, kMarkUnitPoint, kMarkRatioPoint }, nullptr);
        return nullptr;
    case 4: return SlotCaption(kMarkDistance);
    case 5: return SlotCaption(kMarkVertical);
    case 6: return FromTemplate(25, { kMarkCentre }, nullptr);
    // Field 7 uses the record itself as the object for the template's placeholders.
    case 7: return FromTemplate(29, {}, static_cast<SketchObject*>(record));
    default: return nullptr;
    }
}
