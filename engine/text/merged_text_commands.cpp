// The engine side of Merge Text, Merge Text To Point and Split Merged Text, the undoable
// caption edit, and the undo entries these make.
#include "engine/text/merged_texts.h"

#include <cstring>

#include "engine/core/alerts.h"
#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/ptr_list.h"
#include "engine/core/services/colors.h"
#include "engine/core/services/shell.h"
#include "engine/core/services/text_objects.h"
#include "engine/core/services/undo.h"
#include "engine/core/sketch.h"
#include "engine/text/captions.h"
#include "engine/text/layout.h"
#include "engine/text/object_text.h"

namespace {

// A hidden-state pair is an object pointer followed by a 4-byte state, so with 8-byte pointers
// each pair takes 12 bytes and three pairs take 36.
constexpr uint32_t kPointerBytes = sizeof(void*);
constexpr uint32_t kPairBytes = kPointerBytes + 4;

// Undo names (items of string group 8).

// Questions asked before a merged text is split.
constexpr ResultCode kAskSplitMergedText = 122;
// The click path asks kAskSplitPeggedText, kAskSplitTemplateFromClick or kAskSplitMergedText; the
// menu command asks only kAskSplitTemplate, and only for a text with its own text.
constexpr ResultCode kAskSplitPeggedText = 123;
constexpr ResultCode kAskSplitTemplateFromClick = 124;
constexpr ResultCode kAskSplitTemplate = 125;

// Looks up the palette slot assigned to the caption class and reads that entry from the current
// sketch's palette, so a current sketch must exist.
uint32_t CaptionColor() {
    return CurrentSketch()->settings.palette[ObjectClassTable[kClassCaption].colorSlot];
}

// A new text takes the style as its label style, and the style's colour when it has one.
void TakeStyle(SketchObject* object, const TextStyle& style) {
    object->textStyle = style;
    if (style.field[kStyleRed] > 0) StyleToColorRef(&style, &object->color);
}

// The selection, oldest first, in a block of the caller's; null when empty or no memory.
SketchObject** SelectedObjects(int32_t* count) {
    *count = 0;
    // The selection chain runs from the newest object, so the block is filled from its end: a
    // chain C, B, A gives objects[0] = A and objects[2] = C.
    for (SketchObject* o = CurrentSketch()->selectionHead; o; o = o->nextSelected) ++*count;
    if (*count == 0) return nullptr;
    auto* objects = static_cast<SketchObject**>(AllocMemory(size_t(*count) * sizeof(SketchObject*), 0));
    if (!objects) return nullptr;
    int32_t i = *count;
    for (SketchObject* o = CurrentSketch()->selectionHead; o; o = o->nextSelected) objects[--i] = o;
    return objects;
}

// A class without a display-parts function, or one whose function gives no ops, counts as having
// no value.
bool HasValue(SketchObject* object) {
    GetDisplayPartsFn get = ObjectClassTable[object->objectClass].getDisplayParts;
    const DisplayPartsOps* ops = get ? get(object) : nullptr;
    return ops && ops->hasValue(object);
}

// Constructs a text of `type` showing `parents`; the tree is taken in every case.
SketchObject* ConstructText(int32_t type, LayoutNode* tree, const TextStyle& style, ScreenPoint at,
                            SketchObject* const* parents, int32_t count) {
    // The parents are copied into the new list in the order given, and that becomes the text's
    // parent order.
    PtrList list = 0;
    if (!AllocPtrList(count, count, &list)) {
        FreeLayoutNode(tree);
        return nullptr;
    }
    int32_t n = 0;
    void** items = PtrListItems(list, &n);
    for (int32_t i = 0; i < count; ++i) items[i] = parents[i];
    const ObjectTemplate t = { type, 0, kShown, kClassCaption, 1, kKindMergedText, CaptionColor() };
    CaptionInit init{ tree, style, at.x, at.y };
    uint16_t flags = 0;
    SketchObject* made = ConstructObjectEx(&t, &init, list, 0, nullptr, &flags, true);
    // Whatever tree construction leaves in init.layout is freed here; the failure path above frees
    // it too.
    if (init.layout) FreeLayoutNode(init.layout);
    // The style is applied only when the flags report a newly constructed object, not for anything
    // else ConstructObjectEx may hand back.
    if (made && flags == kConstructedNew) TakeStyle(made, style);
    return made;
}

// The merged text of the selection with its undo step; false when nothing was made.
bool MergeSelection() {
    int32_t count = 0;
    SketchObject** objects = SelectedObjects(&count);
    if (!objects) return false;
    LayoutNode* tree = nullptr;
    TextStyle style{};
    ScreenPoint at{};
    // TryCustomTemplate may change count and fill tree and style. For kNotATemplate the merged
    // layout is built from all objects and also sets the position and style; for kTemplateMade the
    // default caption position is used; any other form keeps the tree it was given, with the
    // position left at zero.
    const int32_t form = TryCustomTemplate(objects, &count, &tree, &style);
    if (form == kNotATemplate) {
        tree = BuildMergedLayout(objects, count, &at, &style);
    } else if (form == kTemplateMade) {
        DefaultObjectPosition(&at, kClassCaption);
    }
    // With no tree nothing is constructed and the merge fails.
    SketchObject* made = tree ? ConstructText(kTypeMergedText, tree, style, at, objects, count) : nullptr;
    if (!made) {
        FreeMemory(objects);
        return false;
    }
    RecomputeAndRedrawObject(made);

    const UndoDescriptor name = { kUndoNameMergeText, kUndoNounNone, 0, nullptr };
    uint8_t* cursor = nullptr;
    // Two entries: a list holding the made text as created, and one hidden-state pair per merged
    // object.
    UndoRecord* record = UndoRecordCreate(&name, 2, UndoObjectListBytes(1) + HiddenStatePairBytes(count), &cursor);
    if (!record) {
        // Without an undo record the text is destroyed again, so no unrecorded object stays in the
        // sketch.
        DestroyObject(made, true, true);
        FreeMemory(objects);
        return false;
    }
    made->tempLink = nullptr;
    UndoPutObjectList(&cursor, 1, made, kUndoEntryCreated);
    UndoPutEntryHead(&cursor, kUndoEntryMergeText, HiddenStatePairBytes(count));
    // The record is committed before the hiding below, so the pairs keep the pre-merge states;
    // replaying them on undo restores those states and stores the consumed ones for redo.
    for (int32_t i = 0; i < count; ++i) PutHiddenStatePair(&cursor, objects[i], objects[i]->hidden);
    UndoRecordCommit(record, false);
    // The merged text shows the values in place of their own displays.
    if (form == kNotATemplate) {
        // Only a plain merge hides its sources; a template merge leaves them as they are.
        for (int32_t i = 0; i < count; ++i)
            if (HasValue(objects[i])) ChangeObjectHidden(objects[i], kHiddenAsConsumed, false);
    }
    FreeMemory(objects);
    // The selection ends as the made text alone.
    DeselectAll();
    SelectSketchObject(made);
    return true;
}

// Works only on exactly two selected objects, at least one of them a point; when both are points
// the older one is the anchor. If the older is not a point the newer must be, else nothing is made
// and the command beeps.
bool MergeToPoint() {
    int32_t count = 0;
    SketchObject** objects = SelectedObjects(&count);
    if (!objects) return false;
    SketchObject* made = nullptr;
    if (count == 2) {
        const bool firstIsPoint = KindIsA(objects[0]->objectKind, kKindPoint);
        SketchObject* point = firstIsPoint ? objects[0] : objects[1];
        SketchObject* shown = firstIsPoint ? objects[1] : objects[0];
        if (KindIsA(point->objectKind, kKindPoint)) made = MakePeggedText(shown, point);
    }
    FreeMemory(objects);
    return made != nullptr;
}

}  // namespace

// With no sketch the command does nothing; any failure only beeps, and the result is always
// kResultOK.
ResultCode MergeTextCommand(int32_t toPoint) {
    if (!CurrentSketch()) return kResultOK;
    if (!(toPoint ? MergeToPoint() : MergeSelection())) RefusalBeep();
    return kResultOK;
}

SketchObject* MakePeggedText(SketchObject* shown, SketchObject* point) {
    // The text's layout is a row holding one reference node; the reference node is made only when
    // the row was.
    LayoutNode* row = CreateLayoutNode(kLayoutRow, nullptr, 0);
    LayoutNode* reference = row ? CreateReferenceNode(2, 0) : nullptr;
    if (!reference) {
        if (row) FreeLayoutNode(row);
        return nullptr;
    }
    AppendLayoutChild(row, reference);
    const CaptionData* d = CaptionDataOf(shown);
    // The shown object's caption style is used when it has caption data, else its own label style.
    const TextStyle style = d ? d->style : shown->textStyle;
    ScreenPoint at{};
    DefaultObjectPosition(&at, kClassCaption);
    // The point comes first in the parent list, the shown object second.
    SketchObject* const parents[2] = { point, shown };
    SketchObject* made = ConstructText(kTypePeggedText, row, style, at, parents, 2);
    // ConstructText has already freed the row on failure.
    if (!made) return nullptr;
    DeselectAll();
    RecomputeAndRedrawObject(made);
    // RecordNewObjectUndo may return null, in which case nothing is selected and null goes back to
    // the caller.
    made = RecordNewObjectUndo(made, true, kConstructedNew);
    if (made) SelectSketchObject(made);
    return made;
}

ResultCode SplitTextCommand(int32_t) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return kResultOK;
    SketchObject* text = nullptr;
    for (SketchObject* o = sketch->selectionHead; o; o = o->nextSelected)
        if (IsMergedOrPeggedText(o)) text = o;  // the oldest selected
    if (!text) {
        RefusalBeep();
        return kResultOK;
    }
    // A text with its own text asks first; answering no cancels without a beep.
    if (HasOwnText(text) && !AskQuestionByCode(kAskSplitTemplate, false, 0)) return kResultOK;
    if (!SplitText(text)) RefusalBeep();
    return kResultOK;
}

void SplitTextFromClick(SketchObject* object) {
    if (!IsMergedOrPeggedText(object)) return;
    // Pegged texts take their own question; other merged texts are asked by whether they carry own
    // text.
    const ResultCode question = object->constructionType == kTypePeggedText ? kAskSplitPeggedText
                                : HasOwnText(object)                        ? kAskSplitTemplateFromClick
                                                                            : kAskSplitMergedText;
    if (!AskQuestionByCode(question, false, 0)) return;
    if (!SplitText(object)) RefusalBeep();
}

bool SplitText(SketchObject* object) {
    if (!IsMergedOrPeggedText(object)) return false;
    int32_t count = 0;
    PtrListSize(object->parents, &count);
    int32_t dependents = 0;
    PtrListSize(object->children, &dependents);
    // A text that others show or that is hidden stays, hidden, for them. It is hidden
    // through a pair of its own, so that undo gives it back the state it had (a text
    // merged into another is hidden as consumed, and must not show after an undo).
    const bool keep = dependents > 0 || object->hidden != kShown;
    // Parent pairs come first, then the text's own pair when it is kept: three parents and a kept
    // text give four pairs and one entry, while an unkept one gives three pairs plus a
    // deleted-object list, two entries.
    const int32_t pairs = count + (keep ? 1 : 0);
    const UndoDescriptor name = { kUndoNameSplitText, kUndoNounNone, 0, nullptr };
    uint8_t* cursor = nullptr;
    UndoRecord* record = UndoRecordCreate(&name, keep ? 1 : 2,
                                          HiddenStatePairBytes(pairs) + (keep ? 0 : UndoObjectListBytes(1)), &cursor);
    if (!record) return false;
    UndoPutEntryHead(&cursor, kUndoEntrySplitText, HiddenStatePairBytes(pairs));
    for (int32_t i = 0; i < count; ++i)
        PutHiddenStatePair(&cursor, static_cast<SketchObject*>(PtrListItem(object->parents, i)), kShown);
    if (keep) {
        PutHiddenStatePair(&cursor, object, kHiddenByUser);
    } else {
        object->tempLink = nullptr;
        UndoPutObjectList(&cursor, 1, object, kUndoEntryDeleted);
    }
    // Only a kResultOK from the commit counts as a split; anything else makes the callers beep.
    return UndoRecordCommit(record, true) == kResultOK;
}

// The entry holds the object, then the tree. SwapCaptionLayout installs the tree and writes the
// replaced layout back into the entry, so the committed entry holds the old layout for undo. The
// tree is taken whether or not this succeeds.
bool RecordCaptionEditUndo(SketchObject* object, LayoutNode* tree) {
    const UndoDescriptor name = { kUndoNameEditCaption, kUndoNounNone, 0, nullptr };
    uint8_t* cursor = nullptr;
    UndoRecord* record = UndoRecordCreate(&name, 1, kCaptionEditEntryBytes, &cursor);
    if (!record) {
        FreeLayoutNode(tree);
        return false;
    }
    UndoPutEntryHead(&cursor, kUndoEntryCaptionEdit, kCaptionEditEntryBytes);
    std::memcpy(cursor, &object, kPointerBytes);
    std::memcpy(cursor + kPointerBytes, &tree, kPointerBytes);
    // If the swap fails, the entry still holds the new tree, which is freed here after the record
    // is discarded.
    if (SwapCaptionLayout(cursor, kCaptionEditEntryBytes) != kResultOK) {
        UndoRecordDiscard(record);
        FreeLayoutNode(tree);
        return false;
    }
    UndoRecordCommit(record, false);
    return true;
}

// ---- undo entries

uint32_t HiddenStatePairBytes(int32_t count) { return uint32_t(count) * kPairBytes; }

void PutHiddenStatePair(uint8_t** cursor, SketchObject* object, int32_t state) {
    std::memcpy(*cursor, &object, kPointerBytes);
    std::memcpy(*cursor + kPointerBytes, &state, 4);
    *cursor += kPairBytes;
}

// Pairs are read in steps of kPairBytes and any short tail is ignored; null objects and pairs that
// already match are skipped. Each applied pair gets the replaced state written back: a pair (X,
// kShown) for a consumed X shows X and becomes (X, consumed), so the next replay reverses it.
ResultCode ReplayHiddenStates(uint8_t* pairs, uint32_t size) {
    for (uint32_t at = 0; at + kPairBytes <= size; at += kPairBytes) {
        SketchObject* o;
        int32_t state;
        std::memcpy(&o, pairs + at, kPointerBytes);
        std::memcpy(&state, pairs + at + kPointerBytes, 4);
        if (!o || state == o->hidden) continue;
        const int32_t previous = o->hidden;
        ChangeObjectHidden(o, state, false);
        std::memcpy(pairs + at + kPointerBytes, &previous, 4);
    }
    // A second pass, after all states are set, selects every listed object that now exists, is
    // shown and is linked into the sketch.
    for (uint32_t at = 0; at + kPairBytes <= size; at += kPairBytes) {
        SketchObject* o;
        std::memcpy(&o, pairs + at, kPointerBytes);
        if (o && o->exists == 1 && o->hidden == kShown && IsLinkedIntoSketch(o) && !IsSelected(o))
            SelectSketchObject(o);
    }
    return kResultOK;
}

ResultCode SwapCaptionLayout(uint8_t* entry, uint32_t size) {
    // An entry too short for two pointers, a null object, an object without caption data or a null
    // held tree leaves everything unchanged and still reports success.
    if (size < kCaptionEditEntryBytes) return kResultOK;
    SketchObject* object;
    LayoutNode* held;
    std::memcpy(&object, entry, kPointerBytes);
    std::memcpy(&held, entry + kPointerBytes, kPointerBytes);
    CaptionData* d = object ? CaptionDataOf(object) : nullptr;
    if (!d || !held) return kResultOK;
    LayoutNode* old = d->layout;
    d->layout = held;
    if (IsMergedOrPeggedText(object)) {
        // The records point into the tree: they follow it, or the old tree stays.
        if (!AllocCaptionSlots(object)) {
            d->layout = old;
            AllocCaptionSlots(object);
            return kResultOutOfMemory;
        }
    } else {
        // Other captions just drop their value slots.
        ClearValueSlots(object);
    }
    // Writing the replaced tree into the entry makes the swap its own inverse: the next call puts
    // it back.
    std::memcpy(entry + kPointerBytes, &old, kPointerBytes);
    MarkLayoutSubtreeDirty(d->layout);
    RelayoutObjectText(object, true);
    // The object heads a tempLink chain that CollectDependents extends with its dependents, and
    // all of them are recomputed.
    SketchObject* head = object;
    object->tempLink = nullptr;
    CollectDependents(&head, true);
    RecomputeObjects(head, true, nullptr);
    // The edited object stays selected across undo and redo.
    if (object->exists == 1 && object->hidden == kShown && IsLinkedIntoSketch(object) && !IsSelected(object))
        SelectSketchObject(object);
    return kResultOK;
}

// Frees the tree the entry holds and nulls the slot, so a later swap or a second free finds
// nothing and does nothing.
void FreeHeldLayout(uint8_t* entry, uint32_t size) {
    if (size < kCaptionEditEntryBytes) return;
    LayoutNode* held;
    std::memcpy(&held, entry + kPointerBytes, kPointerBytes);
    if (held) FreeLayoutNode(held);
    held = nullptr;
    std::memcpy(entry + kPointerBytes, &held, kPointerBytes);
}
