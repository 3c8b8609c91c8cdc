/*
 * Routes keys and characters typed in a view to the front sketch. Each entry that needs the sketch
 * makes it current for its own scope through FrontSketchCurrent. While a caption is being edited,
 * characters, Tab, typed text and most view keys go to the caption editor. Otherwise '+' and '-'
 * step the selected loci, tables, iterations and number motions, Backspace and Delete run Delete
 * when its command rows allow it, and arrows either step the toolbox or nudge the selection
 * through a drag. ApplyTextStyleToSelection writes a masked style into each selected object and,
 * depending on its flag, into the preferences' default style of each text family it met.
 */
#include "engine/interact/sketch_keys.h"

#include "engine/calc/tables.h"
#include "engine/calc/value_objects.h"
#include "engine/core/alerts.h"
#include "engine/core/iterations.h"
#include "engine/core/locus.h"
#include "engine/core/memory.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/preferences.h"
#include "engine/core/services/shell.h"
#include "engine/core/sketch.h"
#include "engine/core/status_text.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/command_state.h"
#include "engine/interact/current_tool.h"
#include "engine/interact/drag.h"
#include "engine/interact/interaction_services.h"
#include "engine/interact/motion.h"
#include "engine/interact/mouse.h"
#include "engine/interact/object_commands.h"
#include "engine/interact/toolbox.h"
#include "engine/text/layout_edit_session.h"
#include "engine/text/object_text.h"
#include "engine/text/text_style.h"

namespace {

// Command rows whose enabled state decides whether Backspace and Delete run the Delete command.
constexpr uint32_t kRowClear              = 30;
constexpr uint32_t kRowDelete             = 100;
// The family used for labels that follow geometry; families 0 to 4 index the preferences' default
// text styles.
constexpr int32_t kTextFamilyLabel        = 0;
constexpr int32_t kTextFamilyCount        = 5;

// Makes the front sketch current for the scope, restoring the previous one.
struct FrontSketchCurrent : CurrentSketchScope {
    FrontSketchCurrent() : CurrentSketchScope(gEngine.frontSketch) {}
};

// Needs the four arrow codes to be contiguous; NudgeSelection also indexes its step table by key -
// kKeyLeft in the order left, right, up, down.
bool IsArrow(uint16_t key) { return key >= kKeyLeft && key <= kKeyDown; }

// Returns true when any selected object took the step; parameters are gathered and stepped once
// after the loop, and iterations only set one depth step however many are selected.
bool PlusMinus(int32_t direction) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return false;
    bool used = false, numbers = false;
    int32_t depth = 0;
    for (SketchObject* o = sketch->selectionHead; o; o = o->nextSelected) {
        if (IsParameterForm(o)) {
            numbers = true;
        } else if (o->objectClass == kClassLocus) {
            ScaleLocusSampleCount(o, direction > 0);
            used = true;
        } else if (o->objectClass == kClassIteratedImage || o->constructionType == kTypeIterationTable) {
            depth = direction;
        } else if (o->constructionType == kTypeMeasurementTable) {
            used = true;
            // A table that cannot lose an entry answers with a beep, yet the key still counts as
            // used.
            if (direction > 0) AddTableEntry(o);
            else if (TableCanRemoveEntry(o)) RemoveTableEntry(o);
            else RefusalBeep();
        }
    }
    if (numbers) {
        StepNumberMotions(direction);
        used = true;
    }
    if (depth) {
        IterationKeyStep(kIterationDepth, depth);
        used = true;
    }
    return used;
}

}  // namespace

// Returns whether the character was consumed; while a caption is editing, every character goes to
// its editor and counts as consumed.
bool HandleSketchChar(uint32_t character) {
    if (!gEngine.frontSketch) return false;
    FrontSketchCurrent front;
    if (IsCaptionEditing()) {
        CaptionEditorChar(character);
        return true;
    }
    bool used = false;
    if (character == '!') used = IterationKeyStep(kIterationSeed, 0);
    else if (character == '+') used = PlusMinus(1);
    else if (character == '-') used = PlusMinus(-1);
    // The hover position is reset only after a key that did something.
    if (used) ResetHoverPosition();
    return used;
}

// Tab only moves between caption parts; with no caption editing it is not consumed.
bool HandleSketchTab(bool back) {
    if (!gEngine.frontSketch) return false;
    FrontSketchCurrent front;
    if (!IsCaptionEditing()) return false;
    CaptionEditorKey(static_cast<uint16_t>(back ? kEditPreviousPart : kEditNextPart), 0);
    return true;
}

// Consumed whenever a front sketch exists, even when no caption is editing and the text goes
// nowhere.
bool TypeIntoCaption(const char* text) {
    if (!gEngine.frontSketch) return false;
    FrontSketchCurrent front;
    if (IsCaptionEditing()) {
        for (const char* c = text; *c; ++c) CaptionEditorChar(static_cast<unsigned char>(*c));
    }
    return true;
}

// A tool still tracking without a tracked object is ended first; the sketch can act only when the
// mouse is then idle.
bool CanActOnFrontSketch() {
    if (!gEngine.frontSketch) return false;
    int32_t tracked = 0;
    if (GetMouseState(&tracked) == kMouseToolTracking && !tracked) {
        FrontSketchCurrent front;
        EndToolInProgress();
    }
    return GetMouseState() == kMouseIdle;
}

// The row's state is refreshed now so a stale enabled state is not used, then it must be both
// enabled and available.
bool CommandRowEnabled(uint32_t row) {
    uint32_t slot = 0;
    if (!CmdStateFindItem(row, &slot)) return false;
    CmdStateRefreshItemNow(slot);
    int32_t enabled = 0;
    if (!CmdStateGetItem(slot, nullptr, nullptr, &enabled, nullptr) || !enabled) return false;
    return CmdRowIsAvailable(row);
}

// Order of handling: Escape, the caption editor, Enter with the toolbox modifier, Backspace and
// Delete, then arrows.
bool HandleViewCommand(uint16_t key, uint16_t flags) {
    if (key == kKeyEscape) {
        EscapeCommand();
        return true;
    }
    if (gEngine.frontSketch) {
        FrontSketchCurrent front;
        if (IsCaptionEditing()) {
            CaptionEditorKey(key, flags & kKeyStepsToolbox);
            return true;
        }
    }
    if (key == kKeyEnter && (flags & kKeyStepsToolbox)) {
        // Enter is handled only when that form has been supplied; otherwise it is not consumed.
        if (auto form = LaterForms().engine.shiftEnter) {
            // The key is consumed even when the sketch cannot act, so it goes nowhere else.
            if (!CanActOnFrontSketch()) return true;
            FrontSketchCurrent front;
            form();
            return true;
        }
        return false;
    }
    if (key == kKeyBackspace || key == kKeyDelete) {
        if (!CanActOnFrontSketch()) return true;
        // Either the Clear row or the Delete row being enabled is enough.
        if (CommandRowEnabled(kRowClear) || CommandRowEnabled(kRowDelete)) {
            FrontSketchCurrent front;
            DeleteCommand(0);
        }
        return true;
    }
    if (!IsArrow(key) || !CanActOnFrontSketch()) return false;
    if (flags & kKeyStepsToolbox) {
        // Right and Down step forward, Left and Right stay within the group, so Up and Down step
        // across the top level: Left goes back within the group.
        StepToolboxTool(key == kKeyRight || key == kKeyDown, key == kKeyLeft || key == kKeyRight);
        return true;
    }
    return NudgeSelection(key);
}

// True while a drag is in progress after the key, so the caller keeps polling a held arrow.
bool NudgeSelection(uint16_t key) {
    if (!IsArrow(key) || !gEngine.frontSketch) return false;
    FrontSketchCurrent front;
    // A true result from RestoreMemoryReserve, or an empty selection, ends the nudge unused.
    if (RestoreMemoryReserve() || !gEngine.frontSketch->selectionHead) return false;
    static constexpr int8_t kStep[4][2] = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } };
    const int8_t* step = kStep[key - kKeyLeft];
    // Held arrows are polled each frame (the drag steps); the first press starts the drag.
    const bool starting = !DragInProgress(gEngine.frontSketch);
    const ResultCode code = NudgeArrowKey(step[0], step[1], true);
    // A nonzero code is alerted and the key counts as not consumed.
    if (code) {
        ShowAlertByCode(code, 0);
        return false;
    }
    // The status line is cleared only when this press started the drag.
    if (starting && DragInProgress(gEngine.frontSketch)) ClearStatusTextProvider(0);
    return DragInProgress(gEngine.frontSketch);
}

// Selects the next visible tool forward or back, wrapping at the ends; true only when the current
// tool changed.
bool StepToolboxTool(bool forward, bool withinGroup) {
    int32_t item = kToolboxNone, member = kToolboxNone;
    GetToolboxSelection(&item, &member);
    if (withinGroup && (item == kToolboxNone || member == kToolboxNone)) return false;
    const int32_t toolBefore = CurrentToolId();
    // Stepping across the top level: the current group is the item that steps.
    int32_t group = withinGroup ? item : kToolboxNone;
    int32_t index = withinGroup ? member : item;
    for (int32_t tries = 0;; ++tries) {
        const int32_t count = ToolboxVisibleCount(group);
        // The try count bounds the loop, so a list in which every entry is skipped ends instead of
        // cycling.
        if (count == 0 || tries > count) return false;
        // A missing or out-of-range index is put just beyond the end it is left from: forward
        // gives 0 and then 1, backward gives count + 1 and then count.
        if (index == kToolboxNone || index < 1 || index > count) index = forward ? 0 : count + 1;
        // Wraps: forward from count gives 1, backward from 1 gives count.
        index = forward ? (index >= count ? 1 : index + 1) : (index <= 1 ? count : index - 1);
        const int32_t newItem = group == kToolboxNone ? index : group;
        const int32_t newMember = group == kToolboxNone ? kToolboxNone : index;
        int32_t tool = 0;
        ToolboxItemInfo(newItem, newMember, &tool, nullptr, nullptr, nullptr);
        const bool custom = tool == kToolCustomButton || tool == kToolCustom;
        // With no custom tool sketch, custom entries are skipped; inside a group the walk moves to
        // the top level at the group's own index, so the next try lands on a neighbouring item.
        if (custom && !CurrentCustomToolSketch()) {
            // No custom tool to choose: step on across the top level.
            if (group != kToolboxNone) {
                index = group;
                group = kToolboxNone;
            }
            continue;
        }
        SelectToolboxItem(newItem, newMember);
        break;
    }
    return CurrentToolId() != toolBefore;
}

void ApplyTextStyleToSelection(const TextStyle& style, uint32_t mask, bool onlyDefaults, int32_t step) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return;
    TextStyle masked{};
    // Bit f of the mask takes field f; unmasked fields stay zero in the applied style.
    for (int32_t f = 0; f < kStyleFieldCount; ++f) {
        if (mask & (1u << f)) masked.field[f] = style.field[f];
    }
    Preferences& prefs = ThePreferences();
    bool familyUsed[kTextFamilyCount] = {};
    int16_t commonSize = 0;
    bool sameSize = true, any = false;
    for (SketchObject* o = sketch->selectionHead; o; o = o->nextSelected) {
        const ObjectClassRecord& row = ObjectClassTable[o->objectClass];
        int32_t family = -1;
        // A label that follows geometry uses the label family before the class's text family;
        // objects in no family 0 to 4 are skipped.
        if (row.labelFollowsGeometry && row.labelFollowsGeometry(o)) family = kTextFamilyLabel;
        else if (row.textFamily >= 0 && row.textFamily < kTextFamilyCount) family = row.textFamily;
        if (family < 0) continue;
        ApplyTextStyleToObject(o, &masked, step);
        // The family's default style is overridden only when onlyDefaults is false.
        if (!onlyDefaults) OverrideTextStyle(&prefs.defaultTextStyles[family], &masked);
        familyUsed[family] = true;
        const int16_t size = o->textStyle.field[kStyleSize];
        if (!any) commonSize = size;
        else if (size != commonSize) sameSize = false;
        any = true;
    }
    // When every styled object ends at one positive size, that size becomes the default size of
    // each family met: two captions at 12 set 12, one at 12 and one at 14 set nothing.
    if (any && sameSize && commonSize > 0) {
        for (int32_t f = 0; f < kTextFamilyCount; ++f) {
            if (familyUsed[f]) prefs.defaultTextStyles[f].field[kStyleSize] = commonSize;
        }
    }
    // Text editing commands are marked for re-evaluation after the change.
    CmdStateInvalidate(kCommandGroupTextEditing);
}
