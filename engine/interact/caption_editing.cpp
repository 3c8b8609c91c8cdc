// Editing a caption in place (see the header).
#include "engine/interact/caption_editing.h"

#include <algorithm>

#include "engine/core/drawing_pass.h"
#include "engine/core/frame_tick.h"
#include "engine/core/geometry.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/bars.h"
#include "engine/core/services/colors.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/drawing_metrics.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/text_port.h"
#include "engine/core/services/undo.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/docio/engine_document.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/edit_commands.h"
#include "engine/interact/interaction_services.h"
#include "engine/interact/motion.h"
#include "engine/interact/object_commands.h"
#include "engine/interact/selection_census.h"
#include "engine/interact/sketch_keys.h"
#include "engine/text/captions.h"
#include "engine/text/layout_edit_session.h"
#include "engine/text/layout_range.h"
#include "engine/text/merged_texts.h"
#include "engine/text/object_text.h"
#include "engine/text/text_style.h"

namespace {

constexpr int32_t  kCaptionFamily  = 1;
constexpr int16_t  kNounCaption    = 54;

// The session being edited, its object and whether the object was made for this edit.
struct CaptionEditing {
    // While a session runs, hook is the draw hook installed for it, and isNew decides whether an
    // abandoned edit destroys the object.
    LayoutEditSession* session;
    Sketch*            sketch;
    SketchObject*      object;
    bool               isNew;
    DrawHook           hook;
};
// Holds at most one session; EndCaptionEditingSession resets it to empty.
CaptionEditing gEditing;

bool ShowsCaptionText(const SketchObject* object) {
    return ObjectClassTable[object->objectClass].textFamily == kCaptionFamily;
}

void AddToDirty(const ScreenRect& rect) { UnionDirtyRect(&rect); }

// Draws the editor into the port the sketch is drawing into. It borrows that port for the call and
// puts the session's own port back afterwards. A caption drawEditor form draws the editor when one
// is present; otherwise the frame area is erased and outlined, and the editor is redrawn.
void EditorDrawHook(DrawHook*, const ScreenRect* rect, GraphicsPort* port) {
    LayoutEditSession* s = gEditing.session;
    if (!s) return;
    GraphicsPort* own = s->drawState.port;
    s->drawState.port = port;
    if (auto form = LaterForms().caption.drawEditor) {
        form(port, rect, s);
    } else {
        const ScreenRect area = EditorFrameArea(s);
        PortEraseRect(&s->drawState, &area);
        PortBeginOutline(&s->drawState);
        PortFrameRect(&s->drawState, &area);
        PortEndOutline(&s->drawState);
        RedrawEditor(s);
    }
    s->drawState.port = own;
}

void EditorStyleChanged(LayoutEditSession*, const TextStyle* style) {
    CmdStateInvalidate(kCommandGroupTextEditing);
    // The colour menu is marked with the style's colour only when its red field is nonzero;
    // otherwise the mark is cleared.
    if (style && style->field[kStyleRed] != 0) {
        uint32_t color = 0;
        StyleToColorRef(style, &color);
        SetColorMenuMark(true, color);
    } else {
        SetColorMenuMark(false, 0);
    }
}

void EditorTrackStep() {
    if (RunIdleTasks()) FlushPendingRedraw(1);
}

// Acts only for the front sketch's own session. The old frame is made dirty before the resize and
// the new frame after it, so both areas are redrawn.
void EditorTextChanged(LayoutEditSession* s, void*) {
    Sketch* front = gEngine.frontSketch;
    if (!front || front->editSession != s) return;
    AddToDirty(EditorFrameArea(s));
    // The frame's top-left stays where the caption's text begins: a taller first line (a
    // fraction, a larger size) moves the baseline down, as the caption will draw it,
    // instead of reaching above the frame.
    s->drawState.y = ClampToScreen(s->frame.top + s->tree->ascent);
    s->frame.bottom = ClampToScreen(s->frame.top + s->tree->ascent + s->tree->descent);
    s->frame.right = ClampToScreen(s->frame.left + s->tree->width + s->tree->overhang + 1);
    AddToDirty(EditorFrameArea(s));
    FlushPendingRedraw(1);
}

// The edited tree takes the object's place; the object's label style and colour follow
// the style common to the whole text, and the object ends selected.
void AdoptEditedText(SketchObject* object, LayoutEditSession* s) {
    CaptionData* data = CaptionDataOf(object);
    UpdateCaptionBounds(object);
    TextStyle common{};
    LayoutDrawState state = s->drawState;
    state.style = data->style;
    // The style common to the whole text is read from caret 0 to the last caret, starting from the
    // caption's own style.
    GetRangeStyle(&data->layout, &state, 0, data->layout->caretCount, &common);
    object->textStyle = common;
    OverrideTextStyle(&data->style, &common);
    // The object's colour follows only when the common style's red field is nonzero.
    if (common.field[kStyleRed] != 0) StyleToColorRef(&common, &object->color);
    SelectSketchObject(object);
}

// Records the object as created in one undo entry. tempLink is cleared so the one-object list ends
// after it. Returns false when the record can't be made.
bool RecordNewCaption(SketchObject* object) {
    const UndoDescriptor name = { kUndoNameConstruct, kNounCaption, 0, nullptr };
    uint8_t* cursor = nullptr;
    UndoRecord* record = UndoRecordCreate(&name, 1, UndoObjectListBytes(1), &cursor);
    if (!record) return false;
    object->tempLink = nullptr;
    UndoPutObjectList(&cursor, 1, object, kUndoEntryCreated);
    UndoRecordCommit(record, false);
    return true;
}

// The session's end: what the edit leaves behind is settled here. Answers whether the
// object is still in the sketch.
bool SettleEditedText(SketchObject* object, bool isNew, LayoutNode* tree,
                      LayoutEditSession* s) {
    // There are four outcomes. An existing caption that still has text records the edit for undo
    // and takes the tree. An existing caption left empty is shown again, selected and deleted with
    // its dependents. A new caption with text, once recorded, takes the tree. A new caption that
    // is empty, or that couldn't be recorded, is destroyed.
    const bool empty = tree->caretCount == 0;
    CaptionData* data = CaptionDataOf(object);
    if (!isNew && !empty) {
        RecordCaptionEditUndo(object, tree);
        AdoptEditedText(object, s);
        return true;
    }
    if (!isNew) {
        FreeLayoutNode(tree);
        ChangeObjectHidden(object, kShown, false);
        SelectSketchObject(object);
        TakeSelectionCensus();
        DeleteSelectionWithDependents();
        return false;
    }
    if (!empty && RecordNewCaption(object)) {
        FreeLayoutNode(data->layout);
        data->layout = tree;
        AdoptEditedText(object, s);
        return true;
    }
    FreeLayoutNode(tree);
    DestroyObject(object, true, true);
    CmdStateInvalidate(kCommandGroupUndo);
    return false;
}

// Called when the session ends. It makes the edited sketch current for the settling and restores
// the previous current sketch at the end.
void EndCaptionEditingSession(LayoutEditSession* s, int32_t record) {
    Sketch* sketch = gEditing.sketch;
    Sketch* previous = nullptr;
    SetCurrentSketch(sketch, &previous);
    SketchObject* object = gEditing.object;
    const bool isNew = gEditing.isNew;
    LayoutNode* tree = s->tree;
    // The tree is taken from the session, so from here on only this function frees it or hands it
    // to the object.
    s->tree = nullptr;
    RemoveDrawHook(&gEditing.hook);
    CmdStateInvalidate(kCommandGroupPaste);
    ShowNotationBar(false);
    ActivityWord() &= static_cast<uint16_t>(~kActivityCaptionEditing);
    AddToDirty(s->frame);
    bool survives = object != nullptr;
    if (object) AddToDirty(object->bounds);
    // The caption's editing flag is cleared before its text is settled.
    if (object && CaptionDataOf(object)) CaptionDataOf(object)->editing = 0;
    // record nonzero keeps the edit; otherwise the tree is dropped, along with the object if it
    // was new.
    if (record && object && ShowsCaptionText(object)) {
        survives = SettleEditedText(object, isNew, tree, s);
        CmdStateInvalidate(kCommandGroupTextEditing);
    } else if (object && isNew) {
        // A new caption that is not kept (editing abandoned) goes again.
        FreeLayoutNode(tree);
        DestroyObject(object, true, true);
        survives = false;
    } else {
        FreeLayoutNode(tree);
    }
    AddToDirty(EditorFrameArea(s));
    if (sketch && sketch->editSession == s) sketch->editSession = nullptr;
    // The object was hidden as consumed while the editor drew its text; one that survives is shown
    // again.
    if (survives && object->hidden == kHiddenAsConsumed) ChangeObjectHidden(object, kShown, false);
    gEditing = CaptionEditing{};
    PortEndCaptionEdit(s);
    SetCurrentSketch(previous, nullptr);
}

}  // namespace

// Answers the top-left of the bounds for objects in the caption text family; for others it returns
// false and leaves origin unchanged.
bool TextOriginOfObject(const SketchObject* object, ScreenPoint* origin) {
    if (!object || !ShowsCaptionText(object)) return false;
    origin->x = object->bounds.left;
    origin->y = object->bounds.top;
    return true;
}

LayoutEditSession* ActiveEditSession() {
    const Sketch* front = gEngine.frontSketch;
    return front ? front->editSession : nullptr;
}

SketchObject* EditedObject() { return gEditing.session ? gEditing.object : nullptr; }

ResultCode BeginCaptionEditing(SketchObject* object, bool isNew) {
    Sketch* sketch = CurrentSketch();
    CaptionData* data = object ? CaptionDataOf(object) : nullptr;
    if (!sketch || !data || !data->layout) return kCaptionEditNoSession;
    // Editing the object already being edited is a no-op; any other running session is freed
    // first.
    if (sketch->editSession && gEditing.object == object) return kResultOK;
    if (gEditing.session) FreeLayoutEditSession(gEditing.session, 1);
    LayoutNode* copy = nullptr;
    // The editor works on a clone, so the caption keeps its own tree until the session settles; a
    // failed clone frees whatever was made.
    if (CloneLayoutTreeCode(data->layout, &copy) != kLayoutParseOK || !copy) {
        FreeLayoutNode(copy);
        return kCaptionEditNoMemory;
    }
    LayoutDrawState state{};
    state.style = data->style;
    const ResultCode opened = PortBeginCaptionEdit(&state.port);
    if (opened != kResultOK) {
        FreeLayoutNode(copy);
        return opened;
    }
    MeasureLayout(copy, &state);
    const bool caption = object->objectClass == kClassCaption;
    // Objects of the caption class use the caption margins, and every other class uses the value
    // margins.
    const int32_t mx = DrawingMetrics.intMetricsB[caption ? kMetricCaptionMarginX : kMetricValueMarginX];
    const int32_t my = DrawingMetrics.intMetricsB[caption ? kMetricCaptionMarginY : kMetricValueMarginY];
    ScreenPoint origin{ object->bounds.left, object->bounds.top };
    TextOriginOfObject(object, &origin);
    ScreenRect frame;
    frame.left = ClampToScreen(origin.x + mx);
    frame.top = ClampToScreen(origin.y + my);
    frame.right = ClampToScreen(frame.left + copy->width + copy->overhang);
    frame.bottom = ClampToScreen(frame.top + copy->ascent + copy->descent);
    LayoutEditSession* s = CreateLayoutEditSession(copy, &state, &frame, kEditCaretAtStart,
                                                   EditorTrackStep, EditorTextChanged, nullptr,
                                                   EditorStyleChanged, EndCaptionEditingSession);
    if (!s) {
        FreeLayoutNode(copy);
        PortEndCaptionEdit(nullptr);
        return kCaptionEditNoSession;
    }
    // The selection is dropped while editing; AdoptEditedText selects the object again when its
    // text is kept.
    DeselectAll();
    ActivityWord() |= static_cast<uint16_t>(kActivityCaptionEditing);
    sketch->editSession = s;
    gEditing.session = s;
    gEditing.sketch = sketch;
    gEditing.object = object;
    gEditing.isNew = isNew;
    data->editing = 1;
    AddDrawHook(&gEditing.hook, EditorDrawHook, sketch);
    AddToDirty(EditorFrameArea(s));
    // The object is hidden as consumed, so only the editor draws its text while the session runs.
    ChangeObjectHidden(object, kHiddenAsConsumed, false);
    StartFrameTicks(sketch);
    CmdStateInvalidate(kCommandGroupUndo);
    CmdStateInvalidate(kCommandGroupPaste);
    if (sketch->settings.captionTextPalette) ShowTextPaletteCommand(1);
    return kResultOK;
}

// A given object is edited as it stands. With no object, a new caption is made at point with its
// class's default style and palette colour, and is marked as existing before editing begins.
ResultCode EditCaptionAt(SketchObject* object, ScreenPoint point) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return kCaptionEditNoSession;
    if (object) return BeginCaptionEditing(object, false);
    TextStyle style{};
    DefaultTextStyle(kClassCaption, &style);
    CaptionInit init{};
    if (!InitCaptionData(&init, &style, point.x, point.y)) return kCaptionEditNoMemory;
    const ObjectTemplate t = { kTypeFree, 0, kShown, kClassCaption, 1, kKindCaption,
                               sketch->settings.palette[ObjectClassTable[kClassCaption].colorSlot] };
    SketchObject* made = ConstructObjectEx(&t, &init, 0, 0, nullptr, nullptr, false);
    if (init.layout) FreeLayoutNode(init.layout);
    if (!made) return kCaptionEditNoMemory;
    made->exists = 1;
    RelayoutObjectText(made, false);
    const ResultCode rc = BeginCaptionEditing(made, true);
    // An edit that never began leaves no empty caption behind.
    if (rc != kResultOK) DestroyObject(made, true, true);
    return rc;
}

// ---- What the mouse, the keys and the commands ask of the editor ----

bool IsCaptionEditing() {
    const Sketch* sketch = CurrentSketch();
    return sketch && sketch->editSession != nullptr;
}

bool CaptionEditorRect(ScreenRect* rect) {
    const Sketch* sketch = CurrentSketch();
    if (!sketch || !sketch->editSession) return false;
    *rect = sketch->editSession->frame;
    return true;
}

void TrackEditorMouse(ScreenPoint point, bool shift) {
    if (LayoutEditSession* s = CurrentSketch() ? CurrentSketch()->editSession : nullptr)
        TrackEditorMouse(s, point, shift ? 1 : 0);
}

void EndCaptionEditing() {
    Sketch* sketch = CurrentSketch();
    if (sketch && sketch->editSession) {
        FreeLayoutEditSession(sketch->editSession, 1);
        sketch->editSession = nullptr;
    }
    ActivityWord() &= static_cast<uint16_t>(~kActivityCaptionEditing);
}

void DeleteEditorSelection() {
    if (LayoutEditSession* s = CurrentSketch() ? CurrentSketch()->editSession : nullptr)
        DeleteEditorSelection(s);
}

void SelectAllEditorText() {
    if (LayoutEditSession* s = CurrentSketch() ? CurrentSketch()->editSession : nullptr)
        SelectAllInEditor(s);
}

// The engine's key codes 2 to 11 are the editor's commands; flag bit 0 is Shift.
void CaptionEditorKey(uint16_t key, uint16_t flags) {
    if (LayoutEditSession* s = CurrentSketch() ? CurrentSketch()->editSession : nullptr) {
        RunLayoutEditCommand(s, key, flags & 1);
        ScrollToEditorCaret();
    }
}

// Characters above 0xFF are ignored. Return starts a new row, and other control characters below
// 0x20 insert nothing, though the caret is still scrolled into view.
void CaptionEditorChar(uint32_t character) {
    LayoutEditSession* s = CurrentSketch() ? CurrentSketch()->editSession : nullptr;
    if (!s || character > 0xFF) return;
    const char c = static_cast<char>(character);
    if (character == '\r') RunLayoutEditCommand(s, kEditNewRow, 0);
    else if (character >= 0x20) InsertPlainText(s, &c, 1);
    ScrollToEditorCaret();
}

// Gives the caret's style while editing, otherwise the selection's style; it is false when neither
// exists.
bool GetCurrentTextStyle(TextStyle* style) {
    if (LayoutEditSession* s = ActiveEditSession()) {
        *style = s->caretStyle;
        return true;
    }
    const Sketch* front = gEngine.frontSketch;
    if (front && front->selectionHead) return GetSelectionTextStyle(style);
    return false;
}

// The new style sets or resets one field relative to the current style, then applies with step 0.
bool ToggleStyleField(int32_t field, int16_t value, bool onlyDefaults) {
    if (field < 0 || field >= kStyleFieldCount) return false;
    TextStyle current{};
    if (!GetCurrentTextStyle(&current)) return false;
    TextStyle style{};
    SetOrResetStyleField(&current, &style, field, value);
    ApplyTextStyle(style, 0, onlyDefaults);
    return true;
}

void ApplyTextStyle(const TextStyle& style, int32_t step, bool keepDefaults) {
    Sketch* front = gEngine.frontSketch;
    if (!front) return;
    if (front->editSession) {
        ApplyStyleToSelection(front->editSession, &style);
    } else {
        // Outside the editor, each nonzero style field sets its bit: fields 0 and 3 give mask 9.
        uint32_t mask = 0;
        for (int32_t f = 0; f < kStyleFieldCount; ++f)
            if (style.field[f] != 0) mask |= 1u << f;
        Sketch* previous = nullptr;
        SetCurrentSketch(front, &previous);
        ApplyTextStyleToSelection(style, mask, keepDefaults, step);
        SetCurrentSketch(previous, nullptr);
    }
    // The document is marked modified on both paths.
    SetDocumentModified(front->document, true);
}

void ApplyTextColor(uint32_t color, uint32_t keepDefaults) {
    Sketch* front = gEngine.frontSketch;
    if (!front) return;
    if (front->editSession) {
        TextStyle style{};
        ColorRefToStyle(color, &style);
        ApplyStyleToSelection(front->editSession, &style);
    } else {
        Sketch* previous = nullptr;
        SetCurrentSketch(front, &previous);
        ColorSelectedObjects(color, keepDefaults != 0);
        SetCurrentSketch(previous, nullptr);
    }
    SetDocumentModified(front->document, true);
}

void ScrollToEditorCaret() {
    Sketch* front = gEngine.frontSketch;
    LayoutEditSession* s = front ? front->editSession : nullptr;
    if (!s || !s->caretShown) return;
    ScreenRect r;
    // The caret's extent is padded by 5 pixels on each side before it is compared with the window.
    r.left = static_cast<int16_t>(std::min(s->caretTop.x, s->caretBottom.x) - 5);
    r.right = static_cast<int16_t>(std::max(s->caretTop.x, s->caretBottom.x) + 5);
    r.top = static_cast<int16_t>(std::min(s->caretTop.y, s->caretBottom.y) - 5);
    r.bottom = static_cast<int16_t>(std::max(s->caretTop.y, s->caretBottom.y) + 5);
    const ScreenRect v = front->windowRect;
    // Gives the scroll for one axis. Past the low edge it moves to the low end; past the high edge
    // it moves by the overrun, capped at the low end's distance so the low side stays in view.
    // Example: view 0 to 400 and caret 380 to 420 give min(20, 380) = 20; view 50 to 450 and caret
    // 10 to 30 give -40.
    auto shift = [](int32_t low, int32_t high, int32_t viewLow, int32_t viewHigh) {
        if (low < viewLow) return low - viewLow;
        if (high > viewHigh) return std::min(high - viewHigh, low - viewLow);
        return 0;
    };
    const int32_t dx = shift(r.left, r.right, v.left, v.right);
    const int32_t dy = shift(r.top, r.bottom, v.top, v.bottom);
    // A caret past the limits (the end of a text longer than the space) is followed only
    // as far as the window can go and still show the sketch.
    const ScreenPoint to = KeepWindowWithinLimits(v.left + dx, v.top + dy, v.right - v.left, v.bottom - v.top);
    // No scroll happens when the limits leave the window where it is.
    if (to.x == v.left && to.y == v.top) return;
    Sketch* previous = nullptr;
    SetCurrentSketch(front, &previous);
    ScrollSketchTo(to);
    SetCurrentSketch(previous, nullptr);
}
