// The commands that act on the selected objects: hide, show, delete, trace, labels,
// line and text style, selection, action buttons, animation and speeds, the bars,
// Quit and the Escape key.
#include "engine/interact/object_commands.h"

#include "engine/core/alerts.h"
#include "engine/core/engine_startup.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/alerts.h"
#include "engine/core/services/command_groups.h"
#include "engine/core/services/bars.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/dialogs.h"
#include "engine/core/services/motions.h"
#include "engine/core/services/preferences.h"
#include "engine/core/services/string_groups.h"
#include "engine/core/services/undo.h"
#include "engine/core/services/user_interface.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/docio/engine_document.h"
#include "engine/interact/action_buttons.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/command_state.h"
#include "engine/interact/current_tool.h"
#include "engine/interact/edit_commands.h"
#include "engine/interact/interaction_services.h"
#include "engine/interact/motion.h"
#include "engine/interact/mouse.h"
#include "engine/interact/object_drag.h"
#include "engine/interact/selection_census.h"
#include "engine/interact/tool_playback.h"
#include "engine/interact/undo.h"

namespace {

// Shown when a presentation button is asked for and a selected action button links to a target;
// the command then stops without making any button.
constexpr int32_t kAlertUrlLinkInPresentation = 149;
// The Link item passes its row number.
constexpr int32_t kLinkRow = 52;

constexpr double kFaster = 1.2599210498949;  // the cube root of 2
// The reciprocal of kFaster: three Faster steps double a speed (1.26 × 1.26 × 1.26 ≈ 2), and one
// Slower step takes back one Faster step (1.2599 × 0.7937 ≈ 1.0).
constexpr double kSlower = 0.7937005259841;

// Does nothing when there is no current sketch or the sketch has no document.
void MarkModified() {
    if (Sketch* sketch = CurrentSketch(); sketch && sketch->document)
        SetDocumentModified(sketch->document, true);
}

// The selection chained through tempLink, oldest first.
SketchObject* SelectionOldestFirst() {
    // Each selected object's tempLink is pointed at the one visited before it, so the chain comes
    // out reversed: a selection A→B→C through nextSelected gives C→B→A. Any chain kept earlier on
    // tempLink over these objects is overwritten.
    SketchObject* first = nullptr;
    for (SketchObject* o = CurrentSketch()->selectionHead; o; o = o->nextSelected) {
        o->tempLink = first;
        first = o;
    }
    return first;
}

// Both tests must pass; an object that exists but is hidden, or is shown but does not exist, is
// left out.
bool ShownAndExisting(const SketchObject* o) { return o->exists == 1 && o->hidden == kShown; }

void SelectIfAllowed(SketchObject* o) {
    if (ShownAndExisting(o) && ObjectClassTable[o->objectClass].drawSelected) SelectSketchObject(o);
}

// Puts the objects of a deletion chain back, parents before their dependants, and
// selects again those stamped as selected.
void PutBack(SketchObject* head, uint32_t stamp) {
    // The deletion chain is reversed in place, so parents are restored before their dependants.
    SketchObject* reversed = nullptr;
    while (head) {
        SketchObject* next = head->tempLink;
        head->tempLink = reversed;
        reversed = head;
        head = next;
    }
    for (SketchObject* o = reversed; o;) {
        // The next link is read before the restore, so the walk does not depend on what the
        // restore leaves in tempLink.
        SketchObject* next = o->tempLink;
        UndoRestoreObject(o);
        RecomputeAndRedrawObject(o);
        o = next;
    }
    // Only objects carrying the stamp given at deletion are selected again; other objects keep
    // their selection state.
    for (SketchObject* o = CurrentSketch()->firstObject; o; o = o->nextInSketch) {
        if (o->traversalStamp == stamp) SelectSketchObject(o);
    }
}

}  // namespace

ResultCode DeleteSelectionWithDependents() {
    Sketch* sketch = CurrentSketch();
    // An empty selection, or a declined confirmation below, returns success with nothing changed.
    if (!sketch || !sketch->selectionHead) return kResultOK;
    if (!ConfirmDeleteWhileStepping()) return kResultOK;
    TakeSelectionCensus();
    int32_t kind = 0, count = 0;
    GetSelectionCensusSummary(&kind, &count, nullptr);
    // The undo noun comes from the census: for kind > 0 it is 3·kind − 3, plus 1 when more than
    // one object is counted. Kind 2 with 3 objects gives 4; kind 2 with 1 object gives 3; kind 0
    // gives kUndoNounNone.
    const int16_t noun = static_cast<int16_t>(kind > 0 ? 3 * kind - 3 + (count > 1 ? 1 : 0) : kUndoNounNone);
    // The selected objects carry a fresh stamp, so that they can be selected again
    // should the record not be made.
    const uint32_t stamp = ++sketch->traversalGeneration;
    for (SketchObject* o = sketch->selectionHead; o; o = o->nextSelected) o->traversalStamp = stamp;
    SketchObject* head = nullptr;
    SketchObject* tail = nullptr;
    // Each object leaves the sketch as it is collected, so the selection is walked
    // from its head until it is empty.
    while (SketchObject* o = sketch->selectionHead) {
        // The loop ends only because each branch takes o off the selection head; an object no
        // longer linked into the sketch is just deselected.
        if (IsLinkedIntoSketch(o)) CollectDeletionSet(o, &head, &tail);
        else DeselectSketchObject(o);
    }
    // Terminates the collected chain so the count and the undo list stop at its tail.
    if (tail) tail->tempLink = nullptr;
    int32_t listed = 0;
    for (SketchObject* o = head; o; o = o->tempLink) ++listed;
    ResultCode result = kResultOK;
    if (listed > 0) {
        const UndoDescriptor descriptor = { kUndoNameDelete, noun, 0, nullptr };
        uint8_t* cursor = nullptr;
        // One record, sized for every collected object, holds the whole deletion as a single undo
        // step.
        UndoRecord* record = UndoRecordCreate(&descriptor, 1, UndoObjectListBytes(listed), &cursor);
        if (record) {
            UndoPutObjectList(&cursor, listed, head, kUndoEntryDeleted);
            result = UndoRecordCommit(record, false);
        } else {
            // Without a record the deletion cannot be undone, so the objects are restored and the
            // old selection comes back.
            PutBack(head, stamp);
            result = kResultOutOfMemory;
        }
    }
    // Runs on every path past the early returns, including the failed one.
    FlushPendingRedraw(1);
    return result;
}

ResultCode DeleteCommand(int32_t) {
    // Animation, pause and caption editing survive the Delete key; every other activity ends
    // first.
    EndActivitiesExcept(kActivityAnimating | kActivityPaused | kActivityCaptionEditing);
    // While a caption is being edited, Delete removes the editor's selected text, not objects.
    if (IsCaptionEditing()) {
        DeleteEditorSelection();
        return kResultOK;
    }
    return DeleteSelectionWithDependents();
}

ResultCode HideObjectsCommand(int32_t) {
    // The chain is taken before DeselectAll, which empties the selection it is built from.
    SketchObject* first = SelectionOldestFirst();
    if (!first) return kResultOK;
    DeselectAll();
    // The last argument is true while any motion is running.
    FlashObjects(first, kFlashDisappear, RunningMotionCount() > 0);
    const UndoDescriptor descriptor = { kUndoNameHide, kUndoNounWorkedOut, 0, nullptr };
    // The record's own replay hides them.
    return UndoRecordObjectList(&descriptor, first, true);
}

// Only objects hidden by the user are gathered; they are chained in sketch order through tempLink.
ResultCode ShowAllHiddenCommand(int32_t) {
    Sketch* sketch = CurrentSketch();
    SketchObject* first = nullptr;
    SketchObject* last = nullptr;
    for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch) {
        if (o->hidden != kHiddenByUser) continue;
        o->tempLink = nullptr;
        if (last) last->tempLink = o;
        else first = o;
        last = o;
    }
    if (!first) return kResultOK;
    DeselectAll();
    for (SketchObject* o = first; o; o = o->tempLink) ChangeObjectHidden(o, kShown, false);
    FlashObjects(first, kFlashAppear, RunningMotionCount() > 0);
    // Objects are shown and flashed before selecting, and only those whose class draws selection
    // are selected.
    for (SketchObject* o = first; o; o = o->tempLink) SelectIfAllowed(o);
    const UndoDescriptor descriptor = { kUndoNameShow, kUndoNounWorkedOut, 0, nullptr };
    const ResultCode result = UndoRecordObjectList(&descriptor, first, false);
    if (result != kResultOK) {
        // Without its record the change could not be taken back: it is not made.
        DeselectAll();
        for (SketchObject* o = first; o; o = o->tempLink) ChangeObjectHidden(o, kHiddenByUser, false);
    }
    return result;
}

ResultCode TraceCommand(int32_t) {
    Sketch* sketch = CurrentSketch();
    TakeSelectionCensus();
    // If every selected traceable object is already traced, all are untraced; otherwise all are
    // traced.
    const int32_t traced = CensusCondition(kFlagAllTraced) ? 0 : 1;
    for (SketchObject* o = sketch->selectionHead; o; o = o->nextSelected) {
        if (!ObjectClassTable[o->objectClass].traceable || o->traced == traced) continue;
        o->traced = traced;
        // Only turning tracing on marks the object for redraw.
        if (traced) AddObjectToDirtyRect(o);
    }
    // The document is marked modified even when no object changed.
    MarkModified();
    CmdStateInvalidate(kCommandGroupSelection);
    return kResultOK;
}

ResultCode ShowLabelsCommand(int32_t argument) {
    // Walks the selection oldest first; a nonzero argument shows labels and zero hides them, but
    // only for classes whose labelFollowsGeometry exists and returns true.
    for (SketchObject* o = SelectionOldestFirst(); o; o = o->tempLink) {
        ObjectPredicateFn follows = ObjectClassTable[o->objectClass].labelFollowsGeometry;
        if (follows && follows(o)) SetLabelShown(o, argument != 0, nullptr, true);
    }
    CmdStateInvalidate(kCommandGroupSelection);
    CmdStateInvalidate(kCommandGroupTextEditing);
    return kResultOK;
}

ResultCode LineStyleCommand(int32_t argument) {
    // The low seven bits are the style and bit 0x80 is the Shift flag: 0x82 sets style 2 on the
    // selection and leaves the preference unchanged.
    const int32_t style = argument & 0x7f;
    for (SketchObject* o = CurrentSketch()->selectionHead; o; o = o->nextSelected) {
        if (!ObjectClassTable[o->objectClass].hasLineStyle || o->lineStyle == style) continue;
        o->lineStyle = style;
        AddObjectToDirtyRect(o);
    }
    MarkModified();
    // With Shift the default for new objects stays.
    if (!(argument & 0x80)) ThePreferences().newLineStyle = style;
    CmdStateInvalidate(kCommandGroupSelectionMotion);
    return kResultOK;
}

ResultCode TextStyleCommand(int32_t argument) {
    TextStyle style{};
    GetCurrentTextStyle(&style);
    // The style is applied only when the dialog returns true; cancelling leaves everything as it
    // was.
    if (RunCommandDialog(kDialogTextStyle, &style, nullptr, kTextStyleHelpTopic, 0))
        ApplyTextStyle(style, 0, argument != 0);
    return kResultOK;
}

ResultCode SelectAllCommand(int32_t argument) {
    if (IsCaptionEditing()) {
        SelectAllEditorText();
        return kResultOK;
    }
    for (SketchObject* o = CurrentSketch()->firstObject; o; o = o->nextInSketch) {
        // Already selected objects are skipped, so the selection order of those stays as it was.
        if (IsSelected(o) || !ShownAndExisting(o) || !ObjectClassTable[o->objectClass].drawSelected)
            continue;
        const int32_t kind = EffectiveKind(o);
        if (!KindIsA(kind, argument)) continue;
        // An axis counts as a line kind but is left out when lines are asked for.
        if (argument == kKindLine && kind == kKindAxis) continue;
        SelectSketchObject(o);
    }
    return kResultOK;
}

ResultCode SelectRelativesCommand(int32_t argument) {
    SketchObject* first = SelectionOldestFirst();
    DeselectAll();
    for (SketchObject* o = first; o; o = o->tempLink) {
        int32_t count = 0;
        // A nonzero argument selects children and zero selects parents.
        void** relatives = PtrListItems(argument ? o->children : o->parents, &count);
        bool any = false;
        for (int32_t i = 0; i < count; ++i) {
            SketchObject* r = static_cast<SketchObject*>(relatives[i]);
            if (!ShownAndExisting(r) || !IsLinkedIntoSketch(r)) continue;
            SelectSketchObject(r);
            any = true;
        }
        // An object with no shown, linked relative stays selected itself, so the selection is
        // never emptied by this command.
        if (!any) SelectSketchObject(o);
    }
    return kResultOK;
}

ResultCode ActionButtonCommand(int32_t argument) {
    // The Link item passes its row, which is mapped to the link-to-page button type.
    const int32_t type = argument == kLinkRow ? kButtonLinkToPage : argument;
    Sketch* sketch = CurrentSketch();
    if (type == kButtonPresentation) {
        for (SketchObject* o = sketch->selectionHead; o; o = o->nextSelected) {
            if (o->objectClass != kClassActionButton) continue;
            const int32_t buttonType = ActionButtonType(o);
            if (buttonType == kButtonLinkToTarget) {
                ShowAlertByCode(kAlertUrlLinkInPresentation, 1);
                return kResultOK;
            }
            if (buttonType == kButtonLinkToPage && o != sketch->selectionHead) {
                ShowAlertByCode(kAlertPageLinkNotLast, 1);
                // A page link not selected last only warns; the button is still made.
                break;
            }
        }
    }
    SketchObject* targets = nullptr;
    if (type != kButtonLinkToPage) {
        // Most recently selected last.
        targets = SelectionOldestFirst();
        // An animate button with nothing selected is not made.
        if (!targets && type == kButtonAnimate) return kResultOK;
    }
    // Hide/show buttons are made at once; the others open their Properties page first.
    const bool interactive = (type >= kButtonAnimate && type <= kButtonLinkToPage) ||
                             type == kButtonPresentation;
    const ResultCode result = ActionButtonCreate(type, targets, interactive);
    // A failure is reported through an alert, and the command itself still returns success.
    if (result != kResultOK) ShowAlertByCode(result, 1);
    return kResultOK;
}

ResultCode AnimateCommand(int32_t) {
    SketchObject* linked = LinkSelection();
    Motion* motions = CreateMotionsForSelection(linked);
    int32_t undoNeeded = 0;
    // next is read before StartMotion so the walk does not rely on listLink afterwards.
    for (Motion* m = motions; m;) {
        Motion* next = m->listLink;
        bool needed = false;
        // A motion that cannot start is passed over silently.
        if (StartMotion(m, nullptr, &needed) == kResultOK && needed) undoNeeded = 1;
        m = next;
    }
    // A move record is built only when at least one started motion reported that undo is needed.
    if (undoNeeded) {
        const UndoDescriptor name = { kUndoNameAnimate, kUndoNounWorkedOut, 0, nullptr };
        BuildMoveUndoRecord(&name, LinkSelection());
    }
    // The motion controller is opened only when motions were made, it is not already shown, and
    // its command exists.
    if (motions && !MotionControllerShown() && HasMotionControllerCommand()) ShowMotionControllerCommand(1);
    return kResultOK;
}

ResultCode ChangeSpeedCommand(int32_t argument) {
    // Bit 2 picks faster over slower; bit 1 becomes the second argument, so argument 3 speeds up
    // with that argument true.
    ChangeMotionSpeeds((argument & 2) ? kFaster : kSlower, (argument & 1) != 0, true);
    CmdStateInvalidate(kCommandGroupMotion);
    return kResultOK;
}

ResultCode ShowToolboxCommand(int32_t argument) {
    // An argument of 0 hides the toolbox and any other value shows it.
    SetToolboxHidden(argument == 0);
    CmdStateInvalidate(kCommandGroupToolbox);
    return kResultOK;
}

ResultCode ShowTextPaletteCommand(int32_t argument) {
    CmdStateInvalidate(kCommandGroupTextPalette);
    ShowTextPalette(argument != 0);
    return kResultOK;
}

ResultCode QuitCommand(int32_t) {
    // Tool playback is stopped before the quit is requested.
    if (ToolPlaybackPlaying()) StopToolPlayback();
    RequestAppQuit(1, 1);
    return kResultOK;
}

void EscapeCommand() {
    if (IsCaptionEditing()) {
        EndCaptionEditing();
        return;
    }
    const int32_t state = GetMouseState();
    // Escape is ignored in the middle of any gesture other than a construction tool's run.
    if (state != kMouseIdle && state != kMouseToolTracking) return;
    // When ChooseCurrentTool returns true, Escape is consumed there and nothing else happens.
    if (ChooseCurrentTool()) return;
    Sketch* front = gEngine.frontSketch;
    if (!front) return;
    Sketch* previous = nullptr;
    // The front sketch is made current for the step below, and the previous current sketch is
    // restored afterwards.
    SetCurrentSketch(front, &previous);
    // Only one step runs: deselect if anything is selected, else stop animation if it is running,
    // else rebuild the views.
    if (front->selectionHead) {
        DeselectAll();
    } else if (ActivityWord() & kActivityAnimating) {
        StopMotions(1);
    } else {
        RebuildSketchViews(0);
    }
    SetCurrentSketch(previous, nullptr);
}
