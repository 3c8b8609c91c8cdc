/*
 * Builds the menu state of rows whose text or enabled state comes from live program state rather
 * than from rule programs. Each query receives an item and its state word, writes text, variant,
 * executor and argument through pointers, and answers whether the row is enabled. Several queries
 * check whether Shift is held, as the census reports it, and switch to another text and argument.
 * Others read the current or front sketch, the marked coordinate system, the front document or the
 * clipboard.
 */
#include "engine/interact/menu_state_queries.h"

#include "engine/core/clipboard_availability.h"
#include "engine/core/geometry.h"
#include "engine/core/marks.h"
#include "engine/core/services/coord_systems.h"
#include "engine/core/services/document_windows.h"
#include "engine/docio/engine_document.h"
#include "engine/interact/command_state.h"
#include "engine/interact/current_tool.h"
#include "engine/interact/graph_commands.h"
#include "engine/interact/menu_texts.h"
#include "engine/interact/merge_split.h"
#include "engine/interact/neighbour_services.h"
#include "engine/interact/selection_census.h"
#include "engine/text/layout_edit_session.h"

using namespace menu_text;

namespace {

// The stop-animation row; only this row turns into the stop-all-sketches form under Shift.
constexpr uint32_t kStopAnimationRow = 66;

// Writes all four outputs at once, so no query leaves one unset.
void SetOut(uint16_t* text, uint16_t* variant, uint16_t* executor, int32_t* argument,
            uint16_t t, uint16_t v, uint16_t e, int32_t a) {
    *text = t;
    *variant = v;
    *executor = e;
    *argument = a;
}

bool ShiftHeld() { return CensusShiftState() != 0; }

bool EditingCaption() {
    const Sketch* f = GetFrontSketch();
    return f && f->editSession != nullptr;
}

}  // namespace

// Text and executor come from the row's state word; the argument is the row number,
// which the host commands use to tell the rows apart.
FIG_STATE_QUERY(FixedMenuState) {
    // High byte text, low byte executor: state word 0x3108 gives text 0x31 and executor 8.
    SetOut(text, variant, executor, argument, uint16_t(stateWord >> 8), kVariantPlain,
           uint16_t(stateWord & 0xff), int32_t(CmdStateItemRow(item)));
    return true;
}

// Same outputs as FixedMenuState, enabled only with a current sketch.
FIG_STATE_QUERY(FixedIfSketchMenuState) {
    FixedMenuState(item, stateWord, text, variant, executor, argument);
    return CurrentSketch() != nullptr;
}

FIG_STATE_QUERY(UndoRedoMenuState) {
    (void)item;
    // Bit 0 of the state word picks redo; the whole word is passed on as the argument.
    const bool redo = (stateWord & 1) != 0;
    const Sketch* s = CurrentSketch();
    SetOut(text, variant, executor, argument, redo ? kTextRedo : kTextUndo, kVariantPlain, 13,
           stateWord);
    // While a caption is being edited, the editor's own undo decides, and the plain texts set
    // above stay.
    if (EditingCaption()) {
        return CanUndoEditorChange(GetFrontSketch()->editSession, redo ? 1 : 0);
    }
    const bool hasRecord = s && (redo ? s->redoPosition : s->undoPosition) != nullptr;
    // Shift turns the row into undo all or redo all, with 0x200 added to the argument and the
    // plain variant; it is still enabled only when a record exists.
    if (ShiftHeld()) {
        *text = redo ? kTextRedoAll : kTextUndoAll;
        *argument = stateWord | 0x200;
    } else if (hasRecord) {
        *text = redo ? kTextRedoRecord : kTextUndoRecord;
        *variant = kVariantUndoText;
    }
    return hasRecord;
}

FIG_STATE_QUERY(SplitMergeMenuState) {
    (void)item;
    (void)stateWord;
    // Tried in order, and the first match wins: Shift merge of text to a point, splitting merged
    // text, merging text, then the point rules of MergeSplitState.
    const SelectionCensus& c = CurrentSelectionCensus();
    SetOut(text, variant, executor, argument, kTextSplitMerge, kVariantPlain, 14, 0);
    // With nothing selected the row stays disabled with the plain split/merge text.
    if (c.noSketch || c.selectedCount == 0) return false;
    // Needs exactly two selected objects, one counted under census kind 17 and one under kind 4.
    if (ShiftHeld() && c.counts[17] == 1 && c.counts[4] == 1 && c.selectedCount == 2) {
        SetOut(text, variant, executor, argument, kTextMergeTextToPoint, kVariantPlain, 17, 1);
        return true;
    }
    if (c.counts[56] == 1 && c.selectedCount == 1) {
        SetOut(text, variant, executor, argument, kTextSplitMergedText, kVariantPlain, 16, 0);
        return true;
    }
    // The census flag must report that all selected objects show text.
    if (c.selectedCount >= 2 && c.counts[19] > 0 && c.flags[kFlagAllShowText]) {
        SetOut(text, variant, executor, argument, kTextMergeText, kVariantPlain, 17, 0);
        return true;
    }
    // MergeSplitState writes only when it answers true, so a false answer leaves the outputs set
    // above.
    uint16_t t = kTextSplitMerge, v = kVariantPlain, e = 14;
    int32_t a = 0;
    if (!MergeSplitState(&t, &v, &e, &a)) return false;
    SetOut(text, variant, executor, argument, t, v, e, a);
    return true;
}

FIG_STATE_QUERY(StopAllMenuState) {
    FixedMenuState(item, stateWord, text, variant, executor, argument);
    const SelectionCensus& c = CurrentSelectionCensus();
    // Under Shift the stop row stops every sketch and is enabled if any sketch animates; other
    // rows using this query ignore Shift.
    if (CmdStateItemRow(item) == kStopAnimationRow && ShiftHeld()) {
        *text = kTextStopAllSketches;
        *executor = 44;
        return c.flags[kFlagAnySketchAnimating] != 0;
    }
    // Otherwise enabled only while this sketch animates and is not paused.
    return c.flags[kFlagAnimating] && !c.flags[kFlagPaused];
}

FIG_STATE_QUERY(ToolboxMenuState) {
    (void)item;
    (void)stateWord;
    // The argument is 1 when the command is to show the toolbox and 0 when it is to hide it.
    const bool shown = IsToolboxVisible();
    SetOut(text, variant, executor, argument, shown ? kTextHideToolbox : kTextShowToolbox,
           kVariantPlain, 37, shown ? 0 : 1);
    return true;
}

FIG_STATE_QUERY(SelectAllMenuState) {
    (void)item;
    (void)stateWord;
    // Text and argument both come from the current tool's record, so the row reads differently for
    // each tool.
    const BuiltInToolRecord& tool = BuiltInTool(CurrentToolId());
    SetOut(text, variant, executor, argument, tool.selectAllText, kVariantPlain, 23, tool.selectAllCategory);
    return GetFrontSketch() != nullptr;
}

// The three grid-form rows keep their own text in the state word; the form each
// sets is its text's distance from "&Polar Grid".
FIG_STATE_QUERY(GridFormMenuState) {
    (void)item;
    const uint16_t t = uint16_t(stateWord >> 8);
    const int32_t form = t - kTextPolarGrid;
    // Checked when the marked system already has this form.
    SketchObject* m = MarkedCoordinateSystem();
    SetOut(text, variant, executor, argument, t,
           m && CoordSystemOf(m)->gridForm == form ? kVariantChecked : kVariantPlain,
           uint16_t(stateWord & 0xff), form);
    if (!CurrentSketch()) return false;
    // With a marked system, enabled only when ChangeGridForm, called with true as its last
    // argument, accepts the form; without one, a sketch alone enables it.
    return !m || ChangeGridForm(m, form, true);
}

FIG_STATE_QUERY(GridMenuState) {
    (void)item;
    (void)stateWord;
    const SketchObject* m = MarkedCoordinateSystem();
    const bool shift = ShiftHeld();
    // Shift switches the row from the grid to the whole coordinate system; hide is true when the
    // axes (with Shift) or the marked system (without) are shown now. No marked system always
    // offers Show.
    const bool hide = m && (shift ? CoordSystemAxesVisible(m) : m->hidden == kShown);
    uint16_t t = shift ? (hide ? kTextHideCoordinateSystem : kTextShowCoordinateSystem)
                       : (hide ? kTextHideGrid : kTextShowGrid);
    // Argument bit 0 means hide and bit 1 means Shift: hiding the system under Shift gives 3.
    SetOut(text, variant, executor, argument, t, kVariantPlain, 27,
           (hide ? 1 : 0) | (shift ? 2 : 0));
    return CurrentSketch() != nullptr;
}

FIG_STATE_QUERY(ShowAllHiddenMenuState) {
    (void)item;
    (void)stateWord;
    SetOut(text, variant, executor, argument, kTextShowAllHidden, kVariantPlain, 11, 0);
    const Sketch* s = CurrentSketch();
    // Enabled only when the sketch counts hidden objects.
    return s && s->hiddenCount > 0;
}

FIG_STATE_QUERY(EraseTracesMenuState) {
    (void)item;
    (void)stateWord;
    SetOut(text, variant, executor, argument, kTextEraseTraces, kVariantPlain, 31, 0);
    const Sketch* s = CurrentSketch();
    // Enabled only when the traced area is non-empty.
    return s && !ScreenRectIsEmpty(s->tracedArea);
}

FIG_STATE_QUERY(SnapToGridMenuState) {
    (void)item;
    (void)stateWord;
    const Sketch* s = CurrentSketch();
    const SketchObject* m = MarkedCoordinateSystem();
    // Checked when page flag bit 0 is set; both the check and the enabling need a marked system.
    SetOut(text, variant, executor, argument, kTextSnapPoints,
           s && m && (s->pageFlags & 1) ? kVariantChecked : kVariantPlain, 28, 0);
    return m != nullptr;
}

FIG_STATE_QUERY(TextPaletteMenuState) {
    (void)item;
    (void)stateWord;
    const bool shown = IsTextPaletteVisible();
    SetOut(text, variant, executor, argument, shown ? kTextHideTextPalette : kTextShowTextPalette,
           kVariantPlain, 43, shown ? 0 : 1);
    return true;
}

// The active document is the one whose sketch is in front.
FIG_STATE_QUERY(SaveMenuState) {
    (void)item;
    (void)stateWord;
    // The text is Save when the document has its own file and Save… otherwise; the row is enabled
    // only when the document is modified.
    const EngineDocument* active = gEngine.frontDocument;
    SetOut(text, variant, executor, argument, active && DocumentHasOwnFile(active) ? kTextSave : kTextSaveEllipsis,
           kVariantPlain, 8, 17);
    return active && IsDocumentModified(active);
}

FIG_STATE_QUERY(CloseMenuState) {
    (void)item;
    (void)stateWord;
    const EngineDocument* active = gEngine.frontDocument;
    // Close asks with an ellipsis when the document is modified.
    SetOut(text, variant, executor, argument,
           active && IsDocumentModified(active) ? kTextCloseEllipsis : kTextClose, kVariantPlain, 45, 0);
    return active != nullptr;
}

FIG_STATE_QUERY(PreferencesMenuState) {
    (void)item;
    (void)stateWord;
    // Shift selects the advanced preferences, with argument 1.
    const bool shift = ShiftHeld();
    SetOut(text, variant, executor, argument,
           shift ? kTextAdvancedPreferencesEllipsis : kTextPreferencesEllipsis, kVariantPlain, 35,
           shift ? 1 : 0);
    return gEngine.frontDocument != nullptr;
}

FIG_STATE_QUERY(PasteMenuState) {
    (void)item;
    (void)stateWord;
    const Sketch* front = gEngine.frontSketch;
    const ClipboardAvailability a = CurrentClipboardAvailability();
    uint16_t shown = kTextPaste;
    bool enabled = false;
    // While a caption is edited only text formats count, and the text becomes Paste Text;
    // otherwise sketch objects or a picture enable the row, a picture alone giving Paste Picture.
    // No front sketch leaves it disabled.
    if (front && front->editSession) {
        enabled = a.formattedText || a.plainText;
        if (enabled) shown = kTextPasteText;
    } else if (front) {
        enabled = a.sketchObjects || a.picture;
        if (!a.sketchObjects && a.picture) shown = kTextPastePicture;
    }
    SetOut(text, variant, executor, argument, shown, kVariantPlain, 54, 0);
    return enabled;
}
