#include "release2/engine/label_multiple.h"

#include <cstring>
#include <utility>

#include "engine/calc/value_display.h"
#include "engine/calc/value_objects.h"
#include "engine/core/alerts.h"
#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/ptr_list.h"
#include "engine/core/services/object_labels.h"
#include "engine/core/services/undo.h"
#include "engine/core/services/command_groups.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/string_groups.h"
#include "engine/core/sketch.h"
#include "engine/interact/object_properties.h"
#include "engine/interact/undo.h"
#include "engine/text/layout.h"
#include "engine/text/layout_builders.h"
#include "engine/text/object_labels.h"
#include "engine/text/object_text.h"
#include "release2/engine/command_forms.h"
#include "release2/engine/label_sequence.h"

namespace {

constexpr int32_t kLabelMultipleHelp = 0;

bool IsValueClass(const SketchObject* o) { return o->objectClass == kClassCalculation || o->objectClass == kClassMeasurement; }

// Copies at most `length` characters and a NUL.
void CopyCut(char* to, const char* from, uint32_t length) {
    const uint32_t n = static_cast<uint32_t>(strnlen(from, length));
    std::memcpy(to, from, n);
    to[n] = 0;
}

// Labels one object with the next label of the typed sequence. The sketch's automatic
// sequence of the object's kind moves on only when it would have given the same label.
void LabelOne(SketchObject* o, char* state, bool show) {
    char label[kLabelStateSize];
    NextLabelInSequence(state, label);
    Sketch* sketch = CurrentSketch();
    LabelSequence saved[kLabelSequenceCount];
    CopyAutoLabelState(sketch->labelSequences, saved);
    char automatic[kLabelBufferSize];
    NextAutoLabel(LabelSequenceOfObject(o), automatic);
    if (std::strcmp(automatic, label) != 0) CopyAutoLabelState(saved, sketch->labelSequences);
    SetObjectLabel(o, label, true);
    if (!show) return;
    if (LabelFollowsGeometry(o)) {
        if (!IsLabelShownOrImplied(o)) SetLabelShown(o, true, nullptr, true);
    } else if (IsValueClass(o) && ValueDisplayModeOf(o) != kDisplayCurrentLabel) {
        DisplayWithCurrentLabel(o);
    }
}

// ---- The undo step
//
// The entry's payload: the sketch's automatic-label state, the object count, then one
// LabelledState per object (copied in and out with memcpy: entries are packed). It holds
// what the objects had before the labelling; undo and redo exchange it with what they
// have, so the one handler serves both directions.

// What the labelling changes of one object. The entry owns the label's heap text and the
// held custom name.
struct LabelledState {
    SketchObject* object;
    ObjectLabel   label;
    TextStyle     textStyle;     // a label shown for the first time may take the default style
    LabelPlace    labelPlace;
    int32_t       displayMode;   // value objects: Display With
    LayoutNode*   customLayout;  // value objects in display mode 2: the name it showed
};

constexpr uint32_t kSequenceBytes = sizeof(LabelSequence) * kLabelSequenceCount;

uint32_t LabelsEntryBytes(int32_t count) {
    return kSequenceBytes + 4 + static_cast<uint32_t>(count) * sizeof(LabelledState);
}

// A copy of what the object has now; false when memory runs out (nothing is held then).
bool TakeLabelledState(SketchObject* o, LabelledState* s) {
    *s = LabelledState{};
    s->object = o;
    s->label = o->label;
    s->textStyle = o->textStyle;
    s->labelPlace = o->labelPlace;
    if (o->label.heapLength != 0) {
        char* copy = static_cast<char*>(AllocMemory(o->label.heapLength + 1u, 0));
        if (!copy) return false;
        std::memcpy(copy, o->label.text.heapText, o->label.heapLength + 1u);
        s->label.text.heapText = copy;
    }
    if (IsValueClass(o)) {
        const ValueDisplay* d = ValueDisplayOf(o);
        s->displayMode = d->displayMode;
        if (d->customLayout && CloneLayoutTreeCode(d->customLayout, &s->customLayout) != kResultOK) {
            if (s->label.heapLength != 0) FreeMemory(s->label.text.heapText);
            return false;
        }
    }
    return true;
}

void ReleaseLabelledState(LabelledState* s) {
    if (s->label.heapLength != 0) FreeMemory(s->label.text.heapText);
    if (s->customLayout) FreeLayoutNode(s->customLayout);
    *s = LabelledState{};
}

// Gives the object the state held and holds the one it had.
void ExchangeLabelledState(LabelledState* s) {
    SketchObject* o = s->object;
    Sketch* sketch = CurrentSketch();
    AddObjectBounds(&sketch->dirtyRect, o);
    std::swap(o->label, s->label);
    std::swap(o->textStyle, s->textStyle);
    std::swap(o->labelPlace, s->labelPlace);
    if (IsValueClass(o)) {
        ValueDisplay* d = ValueDisplayOf(o);
        const int32_t mode = s->displayMode;
        LayoutNode* held = s->customLayout;
        s->displayMode = d->displayMode;
        s->customLayout = d->customLayout;
        d->customLayout = nullptr;  // now the entry's
        SetValueDisplayMode(o, mode, held);
    }
    // Names and texts made from the label follow it (the object's own value text too).
    PropagateLabelChange(o);
    if (o->label.shown && o->hidden == kShown && o->exists == 1) PlaceObjectLabel(o);
    AddObjectBounds(&sketch->dirtyRect, o);
}

LabelledState StateAt(const uint8_t* payload, int32_t i) {
    LabelledState s;
    std::memcpy(&s, payload + kSequenceBytes + 4 + static_cast<uint32_t>(i) * sizeof s, sizeof s);
    return s;
}

void PutStateAt(uint8_t* payload, int32_t i, const LabelledState& s) {
    std::memcpy(payload + kSequenceBytes + 4 + static_cast<uint32_t>(i) * sizeof s, &s, sizeof s);
}

int32_t EntryCount(const UndoEntry& entry) {
    if (entry.length < kSequenceBytes + 4) return 0;
    int32_t count = 0;
    std::memcpy(&count, entry.payload + kSequenceBytes, 4);
    return count >= 0 && entry.length == LabelsEntryBytes(count) ? count : 0;
}

// The record's name: the command's menu text without its accelerator mark and ellipsis.
void LabelsUndoName(char* name, uint32_t size) {
    const char* text = GroupText(kGroupMenuItems, kLaterItemLabelMultiple);
    uint32_t n = 0;
    for (const char* c = text ? text : ""; *c && n + 1 < size; ++c)
        if (*c != '&') name[n++] = *c;
    name[n] = 0;
    while (n > 0 && name[n - 1] == '.') name[--n] = 0;
}

// The step, made before anything changes: what the objects have now. Null when memory
// runs out (nothing is held then).
UndoRecord* MakeLabelsUndo(void* const* objects, int32_t count) {
    char name[kLabelBufferSize];
    LabelsUndoName(name, sizeof name);
    const UndoDescriptor descriptor = { 0, kUndoNounNone, 0, name };
    uint8_t* cursor = nullptr;
    const uint32_t bytes = LabelsEntryBytes(count);
    UndoRecord* record = UndoRecordCreate(&descriptor, 1, bytes, &cursor);
    if (!record) return nullptr;
    UndoPutEntryHead(&cursor, kUndoEntryLabels, bytes);
    std::memcpy(cursor, CurrentSketch()->labelSequences, kSequenceBytes);
    std::memcpy(cursor + kSequenceBytes, &count, 4);
    for (int32_t i = 0; i < count; ++i) {
        LabelledState s;
        if (!TakeLabelledState(static_cast<SketchObject*>(objects[i]), &s)) {
            for (int32_t j = 0; j < i; ++j) {
                LabelledState taken = StateAt(cursor, j);
                ReleaseLabelledState(&taken);
            }
            UndoRecordDiscard(record);
            return nullptr;
        }
        PutStateAt(cursor, i, s);
    }
    return record;
}

// A step never committed: what its entry holds is freed with it.
void DiscardLabelsUndo(UndoRecord* record) {
    UndoEntry entry;
    if (UndoRecordEntry(record, 0, &entry)) ReleaseLabelsUndo(entry);
    UndoRecordDiscard(record);
}

}  // namespace

int32_t ReplayLabelsUndo(const UndoEntry& entry, int32_t) {
    const int32_t count = EntryCount(entry);
    for (int32_t i = 0; i < count; ++i) {
        LabelledState s = StateAt(entry.payload, i);
        ExchangeLabelledState(&s);
        PutStateAt(entry.payload, i, s);
    }
    // Last: following the labels may have drawn on the automatic sequences.
    if (entry.length >= kSequenceBytes) {
        LabelSequence held[kLabelSequenceCount];
        LabelSequence* now = CurrentSketch()->labelSequences;
        std::memcpy(held, entry.payload, kSequenceBytes);
        std::memcpy(entry.payload, now, kSequenceBytes);
        std::memcpy(now, held, kSequenceBytes);
    }
    return kResultOK;
}

void ReleaseLabelsUndo(const UndoEntry& entry) {
    const int32_t count = EntryCount(entry);
    for (int32_t i = 0; i < count; ++i) {
        LabelledState s = StateAt(entry.payload, i);
        ReleaseLabelledState(&s);
        PutStateAt(entry.payload, i, s);
    }
}

bool ShowsLabelForLabelling(const SketchObject* o) {
    if (LabelFollowsGeometry(o)) return IsLabelShownOrImplied(o);
    if (IsValueClass(o)) return ValueDisplayModeOf(o) == kDisplayCurrentLabel;
    return true;
}

bool LabelTextChanged(LabelMultipleRecord* r) {
    char typed[kLabelTypedLength + 1];
    CopyCut(typed, r->firstLabel ? r->firstLabel : "", kLabelTypedLength);
    if (std::strcmp(typed, r->remembered) == 0) return false;
    std::memcpy(r->remembered, typed, sizeof typed);
    r->enableBits = uint16_t(2 | (IsBlankText(typed) ? 0 : 1));
    return true;
}

int32_t LabelTextChangedRoutine(void* record) {
    return LabelTextChanged(static_cast<LabelMultipleRecord*>(record)) ? 1 : 0;
}

ResultCode FillLabelSamplePlaceholder(LayoutNode** out, const char*, int32_t, LayoutNode* parent,
                                      LayoutParseContext* context) {
    *out = nullptr;
    char state[kLabelStateSize];
    CopyCut(state, static_cast<const char*>(context->user), kLabelTypedLength);
    LayoutNode* row = CreateLayoutNode(kLayoutRow, nullptr, 0);
    if (!row) return kLayoutParseNoMemory;
    const char* separator = GroupText(kGroupMotionTexts, kLabelSampleSeparatorItem);
    for (int32_t i = 0; i < kLabelSampleCount; ++i) {
        if (i > 0) {
            LayoutNode* comma = nullptr;
            LayoutParseContext plain{};
            if (ParseLayoutString(&comma, separator, &plain) == kLayoutParseNoMemory || !comma) {
                if (comma) FreeLayoutNode(comma);
                FreeLayoutNode(row);
                return kLayoutParseNoMemory;
            }
            AppendLayoutChild(row, comma);
        }
        char label[kLabelStateSize];
        NextLabelInSequence(state, label);
        if (!BuildLabelWithSubscript(label, static_cast<uint32_t>(std::strlen(label)), -1, row)) {
            FreeLayoutNode(row);
            return kLayoutParseNoMemory;
        }
    }
    *out = parent ? AppendLayoutChild(parent, row) : row;
    return kLayoutParseOK;
}

LayoutNode* BuildLabelSampleLayout(const char* typed) {
    char cut[kLabelTypedLength + 1];
    CopyCut(cut, typed ? typed : "", kLabelTypedLength);
    const bool blank = IsBlankText(cut);
    const char* layoutTemplate = GroupText(kGroupMotionTexts, blank ? kLabelSampleBlankItem : kLabelSampleTemplateItem);
    LayoutParseContext context{};
    context.placeholder = FillLabelSamplePlaceholder;
    context.user = cut;
    LayoutNode* root = nullptr;
    const ResultCode code = ParseLayoutString(&root, layoutTemplate, &context);
    if (code == kLayoutParseNoMemory || code == kLayoutParseSyntax) {
        if (root) FreeLayoutNode(root);
        return nullptr;
    }
    return root;
}

void LabelMultipleObjects() {
    int32_t count = 0;
    PtrList list = 0;
    if (!CollectSelection(&count, &list, 0)) return;
    int32_t n = 0;
    void** items = PtrListItems(list, &n);
    // The undo step holds what the objects have before the command touches anything (the
    // proposed first label may already name the first object); without memory for it
    // nothing is done.
    UndoRecord* undo = n > 0 ? MakeLabelsUndo(items, n) : nullptr;
    if (!undo) {
        if (n > 0) ShowAlertByCode(kResultOutOfMemory, 0);
        FreePtrList(&list);
        return;
    }
    char firstLabel[kLabelRecordTextSize] = {};
    LabelMultipleRecord record{};
    record.enableBits = 3;
    record.firstLabel = firstLabel;
    record.checkFlags = 2;
    record.showLabels = 1;
    record.buildSample = BuildLabelSampleLayout;
    for (int32_t i = 0; i < n; ++i)
        if (!ShowsLabelForLabelling(static_cast<SketchObject*>(items[i]))) record.checkFlags = 3;
    if (n > 0) {
        char label[kLabelBufferSize];
        GetObjectLabel(static_cast<SketchObject*>(items[0]), kLabelSequence, label, nullptr);
        CopyCut(firstLabel, label, kMaxLabelLength);
        CopyCut(record.remembered, firstLabel, kLabelTypedLength);
    }
    if (RunCommandDialog(kDialogLabelMultiple, &record, LabelTextChangedRoutine, kLabelMultipleHelp, 0)) {
        char state[kLabelStateSize];
        CopyCut(state, firstLabel, kLabelTypedLength);
        for (int32_t i = 0; i < n; ++i) LabelOne(static_cast<SketchObject*>(items[i]), state, record.showLabels == 1);
        UndoRecordCommit(undo, false);
    } else {
        DiscardLabelsUndo(undo);
    }
    FreePtrList(&list);
}

ResultCode LabelCommand(int32_t) {
    Sketch* sketch = CurrentSketch();
    if (!sketch || !sketch->selectionHead) return kResultOK;
    if (sketch->selectionHead->nextSelected) {
        LabelMultipleObjects();
    } else {
        SketchObject* o = sketch->selectionHead;
        if (LabelFollowsGeometry(o) && !IsLabelShownOrImplied(o)) SetLabelShown(o, true, nullptr, true);
        PropertiesOpenForObject(o, kPageLabel, nullptr);
    }
    CmdStateInvalidate(kCommandGroupSelection);
    CmdStateInvalidate(kCommandGroupTextEditing);
    return kResultOK;
}
