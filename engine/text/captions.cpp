/*
 * Keeps the caption data of captions, measurements and calculations: a layout tree, a text style
 * and a list of value slots. SetObjectTextLayout installs a tree taken from a CaptionInit, sizes
 * the slots on that tree through AllocCaptionSlots and moves the bounds, rolling back if the slots
 * cannot be had. Bounds come from measuring the tree plus margins, and drawing measures again only
 * when the tree is dirty. Two tables of functions, TextEditOps and DisplayPartsOps, expose
 * refresh, styling, serialisation and display-part building to the rest of the engine.
 */
#include "engine/text/captions.h"

#include <cmath>

#include "engine/core/copy_map.h"
#include "engine/core/geometry.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/ptr_list.h"
#include "engine/core/services/custom_tools.h"
#include "engine/core/services/text_data.h"
#include "engine/core/services/drawing_metrics.h"
#include "engine/core/services/text_port.h"
#include "engine/core/sketch.h"
#include "engine/text/layout.h"
#include "engine/text/merged_texts.h"
#include "engine/text/object_labels.h"
#include "engine/text/object_text.h"

namespace {

// Sentinel values of a construction type's textSlots: the count depends on the object, or there
// are no slots at all.
constexpr uint16_t kSlotsByObject = 0xfffe;
constexpr uint16_t kNoSlots = 0xffff;
constexpr int32_t kFreeValueCaptionSlots = 6;
constexpr int32_t kFreeFunctionCaptionSlots = 1;

// Only these three classes carry CaptionData; a null object yields false.
bool HasCaptionData(const SketchObject* o) {
    return o && (o->objectClass == kClassCaption || o->objectClass == kClassMeasurement ||
                 o->objectClass == kClassCalculation);
}

// How many value slots the object's text needs.
int32_t SlotCountOf(const SketchObject* o) {
    // An out-of-range construction type gets no slots instead of reading past
    // ConstructionTypeTable.
    if (o->constructionType < 0 || o->constructionType >= kConstructionTypeCount) return 0;
    const uint16_t slots = ConstructionTypeTable[o->constructionType].textSlots;
    if (slots == kNoSlots) return 0;
    if (slots != kSlotsByObject) return slots;
    if (o->constructionType == kTypeMergedText) return CountReferences(o);
    if (KindIsA(o->objectKind, kKindCalculation)) return kFreeValueCaptionSlots;
    if (KindIsA(o->objectKind, kKindFunction)) return kFreeFunctionCaptionSlots;
    return 0;
}

// Measures the text and sets the bounds with margins (mx, my).
int32_t UpdateTextBounds(SketchObject* object, int32_t mx, int32_t my) {
    // Answers 0 and leaves the bounds alone without data or a tree. Example: left 10, mx 3, width
    // 40, overhang 2 gives right 10 + 6 + 42 = 58.
    CaptionData* d = CaptionDataOf(object);
    if (!d || !d->layout) return 0;
    Sketch* sketch = CurrentSketch();
    GraphicsPort* port = AcquireMeasurePort(sketch);
    LayoutDrawState state{ port, d->style, 0, 0 };
    MeasureLayout(d->layout, &state);
    ReleaseMeasurePort(sketch, port);
    const LayoutNode* root = d->layout;
    object->bounds.right = ClampToScreen(object->bounds.left + 2 * mx + root->width + root->overhang);
    object->bounds.bottom = ClampToScreen(object->bounds.top + 2 * my + root->ascent + root->descent);
    return 1;
}

// Fresh slots: merged and pegged texts find their references in the tree, others start
// with every slot empty.
void ResetSlots(SketchObject* object) {
    // Merged and pegged texts take their references from the tree instead of being cleared.
    if (IsMergedOrPeggedText(object)) {
        AssignReferences(object);
        return;
    }
    CaptionData* d = CaptionDataOf(object);
    int32_t count = 0;
    void** items = PtrListItems(d->valueSlots, &count);
    for (int32_t i = 0; i < count; ++i) items[i] = nullptr;
}

// A sketch is needed; a negative givenIndex, or one at or past the sketch's given count, means not
// given.
bool IsToolGiven(const SketchObject* o) {
    const Sketch* s = CurrentSketch();
    return s && o->givenIndex >= 0 && o->givenIndex < s->givenKindCount;
}

}  // namespace

// Null for any object without caption data, including a null object.
CaptionData* CaptionDataOf(SketchObject* object) {
    return HasCaptionData(object) ? ClassData<CaptionData>(object) : nullptr;
}
const CaptionData* CaptionDataOf(const SketchObject* object) {
    return HasCaptionData(object) ? ClassData<CaptionData>(object) : nullptr;
}

TextStyle* TextDataStyleOf(SketchObject* object) {
    CaptionData* d = CaptionDataOf(object);
    return d ? &d->style : nullptr;
}

// The layout starts as a single empty slot and belongs to the caller until SetObjectTextLayout
// takes it; false when that node cannot be made.
bool InitCaptionData(CaptionInit* init, const TextStyle* style, int32_t x, int32_t y) {
    *init = CaptionInit{};
    if (style) init->style = *style;
    init->x = x;
    init->y = y;
    init->layout = CreateLayoutNode(kLayoutEmptySlot, nullptr, 0);
    return init->layout != nullptr;
}

bool SetObjectTextLayout(SketchObject* object, CaptionInit* init) {
    // Without an object the init is only discarded: its tree is freed and cleared, and the call
    // still succeeds.
    if (!object) {
        if (init && init->layout) FreeLayoutNode(init->layout);
        if (init) init->layout = nullptr;
        return true;
    }
    CaptionData* d = CaptionDataOf(object);
    if (!d) return false;
    d->editing = 0;
    CaptionInit made{};
    // Playing back a caption keeps the init's tree but replaces its position with the default and
    // its style with the object's textStyle.
    const bool playback = init && object->objectClass == kClassCaption && CurrentCloneMode() == kClonePlayback;
    if (!init || playback) {
        ScreenPoint p{};
        DefaultObjectPosition(&p, object->objectClass);
        if (init) {
            init->x = p.x;
            init->y = p.y;
            init->style = object->textStyle;
        } else {
            // Without an init a local one is made with the current style, so the later failure
            // path must free only that local tree.
            if (!InitCaptionData(&made, &d->style, p.x, p.y)) return false;
            init = &made;
        }
    }
    // The slots are counted on the new tree (a merged text has four per reference in it).
    LayoutNode* old = d->layout;
    // The old tree and style are kept so that a failed slot allocation can put them back.
    const TextStyle oldStyle = d->style;
    d->layout = init->layout;
    d->style = init->style;
    // On failure a caller's init keeps its tree; only the locally made one is freed.
    if (!AllocCaptionSlots(object)) {
        d->layout = old;
        d->style = oldStyle;
        if (init == &made) FreeLayoutNode(made.layout);
        return false;
    }
    if (old && old != d->layout) FreeLayoutNode(old);
    // The object now owns the tree, so the init must not free it.
    init->layout = nullptr;
    // Width and height are kept while the top-left moves to the init's point.
    const int16_t width = static_cast<int16_t>(object->bounds.right - object->bounds.left);
    const int16_t height = static_cast<int16_t>(object->bounds.bottom - object->bounds.top);
    object->bounds.left = ClampToScreen(init->x);
    object->bounds.top = ClampToScreen(init->y);
    object->bounds.right = ClampToScreen(object->bounds.left + width);
    object->bounds.bottom = ClampToScreen(object->bounds.top + height);
    return true;
}

// A list of the right size is reused, otherwise it is freed and remade; a count of 0 leaves no
// list. Each success path resets the slots.
bool AllocCaptionSlots(SketchObject* object) {
    CaptionData* d = CaptionDataOf(object);
    if (!d) return false;
    const int32_t count = SlotCountOf(object);
    if (d->valueSlots) {
        int32_t have = 0;
        PtrListSize(d->valueSlots, &have);
        if (have == count) {
            ResetSlots(object);
            return true;
        }
        FreePtrList(&d->valueSlots);
    }
    if (count == 0) {
        ResetSlots(object);
        return true;
    }
    if (!AllocPtrList(count, count, &d->valueSlots)) return false;
    ResetSlots(object);
    return true;
}

void ClearValueSlots(SketchObject* object) {
    CaptionData* d = CaptionDataOf(object);
    if (!d) return;
    // Merged text captions drop their changed parts instead of having slots emptied.
    if (object->objectClass == kClassCaption && object->objectKind == kKindMergedText) {
        DropChangedParts(object);
        return;
    }
    int32_t count = 0;
    void** items = PtrListItems(d->valueSlots, &count);
    for (int32_t i = 0; i < count; ++i) items[i] = nullptr;
}

void FreeCaptionData(SketchObject* object) {
    CaptionData* d = CaptionDataOf(object);
    if (!d) return;
    FreePtrList(&d->valueSlots);
    if (d->layout) FreeLayoutNode(d->layout);
    // Nulling the tree makes a repeated free skip it.
    d->layout = nullptr;
}

// Adapter for the object class table, answering 1 on success and 0 on failure.
int32_t InitCaptionObject(SketchObject* object, void* init) {
    return SetObjectTextLayout(object, static_cast<CaptionInit*>(init)) ? 1 : 0;
}

void FreeCaptionObject(SketchObject* object) { FreeCaptionData(object); }

int32_t UpdateCaptionBounds(SketchObject* object) {
    return UpdateTextBounds(object, DrawingMetrics.intMetricsB[kMetricCaptionMarginX],
                           DrawingMetrics.intMetricsB[kMetricCaptionMarginY]);
}

int32_t UpdateValueDisplayBounds(SketchObject* object) {
    return UpdateTextBounds(object, DrawingMetrics.intMetricsB[kMetricValueMarginX],
                           DrawingMetrics.intMetricsB[kMetricValueMarginY]);
}

void InvalidateCaptionLayout(SketchObject* object) {
    CaptionData* d = CaptionDataOf(object);
    if (!d || !d->layout) return;
    // The whole tree is marked dirty so that the relayout measures every piece again.
    MarkLayoutSubtreeDirty(d->layout);
    RelayoutObjectText(object, true);
}

void DrawCaption(GraphicsPort* port, SketchObject* object) {
    CaptionData* d = CaptionDataOf(object);
    if (!d || !d->layout) return;
    const bool caption = object->objectClass == kClassCaption;
    // Captions use the caption margins; measurements and calculations use the value margins.
    const int32_t mx = DrawingMetrics.intMetricsB[caption ? kMetricCaptionMarginX : kMetricValueMarginX];
    const int32_t my = DrawingMetrics.intMetricsB[caption ? kMetricCaptionMarginY : kMetricValueMarginY];
    LayoutDrawState state{ port, d->style, 0, 0 };
    if (d->layout->dirty) MeasureLayout(d->layout, &state);
    state.x = ClampToScreen(object->bounds.left + mx);
    // The baseline sits below the top edge by ascent plus margin, e.g. top 20, ascent 12, my 2
    // gives y 34.
    state.y = ClampToScreen(object->bounds.top + d->layout->ascent + my);
    DrawLayout(d->layout, &state);
}

void DrawCaptionScaled(GraphicsPort* port, SketchObject* object, const OutputScale* scale) {
    CaptionData* d = CaptionDataOf(object);
    if (!d || !d->layout || !scale) return;
    // The tree keeps the metrics of its last measuring, on the screen: every piece is
    // measured again in the output's units and fonts, and again for the screen after.
    MarkLayoutSubtreeDirty(d->layout);
    LayoutDrawState state{ port, d->style, 0, 0 };
    MeasureLayout(d->layout, &state);
    const ScreenRect saved = object->bounds;
    // The class draw function reads object->bounds, so the output rect is swapped in for the call
    // and the screen bounds restored afterwards.
    object->bounds = OutputRect(*scale, saved);
    if (DrawFn draw = ObjectClassTable[object->objectClass].draw) draw(port, object);
    object->bounds = saved;
    // Dirty again so that the next screen draw measures in screen units.
    MarkLayoutSubtreeDirty(d->layout);
}

void StyleFromFontFlags(const OldFontRecord* font, TextStyle* style) {
    // Flag bits 1, 2 and 4 map to weight, slant and underline, with 2 for set and 1 for not; flags
    // 5 gives weight 2, slant 1, underline 2.
    style->field[kStyleWeight] = (font->flags & 1) ? 2 : 1;
    style->field[kStyleSlant] = (font->flags & 2) ? 2 : 1;
    style->field[kStyleUnderline] = (font->flags & 4) ? 2 : 1;
    style->field[kStyleSize] = static_cast<int16_t>(font->size);
}

void FontFlagsFromStyle(const TextStyle* style, OldFontRecord* font) {
    // Any style value other than 2 clears its bit, and the size is narrowed to 16 bits.
    font->flags = static_cast<uint8_t>((style->field[kStyleWeight] == 2 ? 1 : 0) |
                                       (style->field[kStyleSlant] == 2 ? 2 : 0) |
                                       (style->field[kStyleUnderline] == 2 ? 4 : 0));
    font->size = static_cast<uint16_t>(style->field[kStyleSize]);
}

// ---- TextEditOps

TextStyle* CaptionTextStyleOf(SketchObject* object) {
    CaptionData* d = CaptionDataOf(object);
    return d ? &d->style : nullptr;
}

// Answers 0 without a tree; otherwise the serializer's result.
int32_t WriteCaptionText(SketchObject* object, void* writeContext) {
    CaptionData* d = CaptionDataOf(object);
    if (!d || !d->layout) return 0;
    return SerializeLayout(d->layout, nullptr, static_cast<LayoutWriteContext*>(writeContext));
}

void SetCaptionStyle(SketchObject* object, const TextStyle* style) {
    CaptionData* d = CaptionDataOf(object);
    if (!d) return;
    // The style is stored in both the data and the object, and the tree is only marked dirty, not
    // measured.
    d->style = *style;
    object->textStyle = *style;
    if (d->layout) MarkLayoutSubtreeDirty(d->layout);
}

bool CaptionNeedsTextRefresh(const SketchObject* object, int32_t reason) {
    const CaptionData* d = CaptionDataOf(object);
    // Never for given objects, objects being edited, or objects without data. Analytic measures
    // that are not functions refresh only for reason 1, other non-calculations always, and
    // calculations for reason 0 or display mode 0; for example a calculation with reason 1 and
    // mode 2 gives false.
    if (!d || IsToolGiven(object) || d->editing) return false;
    if (KindIsA(object->objectKind, kKindAnalyticMeasure) && !KindIsA(object->objectKind, kKindFunction))
        return reason == 1;
    if (!KindIsA(object->objectKind, kKindCalculation)) return true;
    return reason == 0 || ValueDisplayModeOf(object) == 0;
}

void RefreshCaptionSlots(SketchObject* object) {
    const CaptionData* d = CaptionDataOf(object);
    // Same guards as CaptionNeedsTextRefresh: the slots are emptied before recomputing so that
    // stale values are not shown.
    if (!d || IsToolGiven(object) || d->editing) return;
    ClearValueSlots(object);
    RecomputeAndRedrawObject(object);
}

// The initializers are positional, so their order must follow the fields of TextEditOps.
const TextEditOps CaptionTextEditOps = {
    CaptionTextStyleOf, WriteCaptionText, SetCaptionStyle, CaptionNeedsTextRefresh, RefreshCaptionSlots,
};

// ---- Display parts

namespace {

bool NoValue(const SketchObject*) { return false; }
bool CaptionHasValue(const SketchObject*) { return true; }
int32_t TwoParts(const SketchObject*) { return 2; }

// Default parts never change and are dropped on clear; caption parts may change.
void DefaultPartInfo(const SketchObject*, int32_t, int32_t* mayChange, int32_t* dropOnClear) {
    *mayChange = 0;
    *dropOnClear = 1;
}
void CaptionPartInfo(const SketchObject*, int32_t, int32_t* mayChange, int32_t* dropOnClear) {
    *mayChange = 1;
    *dropOnClear = 1;
}

// Part 0 is flattened and part 1 is wrapped in the style; the label layout is freshly built and
// handed over as owned.
LayoutNode* BuildNamePart(SketchObject* object, int32_t part, int32_t* flatten, int32_t* join, int32_t* wrapStyled,
                          TextStyle* style, int32_t* owned) {
    *flatten = part == 0;
    *join = 0;
    *wrapStyled = part == 1;
    *style = object->textStyle;
    *owned = 1;
    return BuildObjectLabelLayout(object, nullptr, false, false);
}

// The alternatives node under a coordinate caption's shown alternative that shows the
// name prefix, or null when the tree does not have that form.
LayoutNode* NamePrefixNode(LayoutNode* root) {
    // The root must be an alternatives node; the walk follows first children of the shown
    // alternative down to an alternatives node or a leaf.
    if (!root || root->kind != kLayoutAlternatives) return nullptr;
    int32_t shown = 0;
    LayoutNode* n = ShownAlternative(root, &shown);
    while (n && n->kind != kLayoutAlternatives && n->firstChild) n = n->firstChild;
    return n && n->kind == kLayoutAlternatives ? n : nullptr;
}

LayoutNode* BuildCaptionPart(SketchObject* object, int32_t part, int32_t* flatten, int32_t* join, int32_t* wrapStyled,
                             TextStyle* style, int32_t* owned) {
    CaptionData* d = CaptionDataOf(object);
    *flatten = part == 0;
    *join = part == 0;
    *wrapStyled = part == 1;
    *style = object->textStyle;
    *owned = 0;
    // The outputs are set before this check, so they are defined even when null is returned.
    if (!d) return nullptr;
    // Without a name prefix node the object's own tree is returned and not owned by the caller.
    if (KindIsA(object->objectKind, kKindAnalyticMeasure)) {
        if (LayoutNode* prefix = NamePrefixNode(d->layout)) {
            // The copy shows the coordinates without the name prefix.
            // 0 shows no alternative, 1 the first (the name prefix).
            SelectAlternative(prefix, 0);
            LayoutNode* copy = nullptr;
            CloneLayoutTreeCode(d->layout, &copy);
            // The prefix is set back to its first alternative after cloning, so the object's tree
            // shows the prefix again.
            SelectAlternative(prefix, 1);
            *owned = 1;
            return copy;
        }
    }
    return d->layout;
}

const DisplayPartsOps kDefaultDisplayParts = { NoValue, TwoParts, DefaultPartInfo, BuildNamePart };
const DisplayPartsOps kCaptionDisplayParts = { CaptionHasValue, TwoParts, CaptionPartInfo, BuildCaptionPart };

}  // namespace

// Both functions return shared static tables, whatever the object.
const DisplayPartsOps* DefaultDisplayPartsOf(const SketchObject*) { return &kDefaultDisplayParts; }
const DisplayPartsOps* CaptionDisplayPartsOf(const SketchObject*) { return &kCaptionDisplayParts; }
