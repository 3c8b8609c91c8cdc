/*
 * Gives sketch objects their labels and manages how those labels are shown. Labels come from
 * lettered sequences, numbered counters, given text or the labels of parent objects. The text is
 * stored inline or on the heap, and the label is placed, measured, drawn and dragged beside its
 * object. GenerateObjectLabel is the hub: each level request goes through it, derived names come
 * from DeriveLabelFromParents (which may first label the ancestors iteratively in
 * LabelAncestorsFirst), and every result ends in StoreLabelText. A stored change reaches children
 * through PropagateLabelChange, which queues work on a shared stack that only the outermost unheld
 * call follows, refreshing dependent texts in sketch order through the labels mark category.
 * Placement keeps a path parameter and an offset per object, which LabelAnchor and SetOrigin turn
 * into an origin relative to the object's bounds, and one drag at a time lives in gDrag.
 */
#include "engine/text/object_labels.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/geometry.h"
#include "engine/core/marks.h"
#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_stack.h"
#include "engine/core/object_tables.h"
#include "engine/core/paths.h"
#include "engine/core/ptr_list.h"
#include "engine/core/services/action_buttons.h"
#include "engine/core/services/document_io.h"
#include "engine/core/services/drawing_metrics.h"
#include "engine/core/services/fonts.h"
#include "engine/core/services/text_objects.h"
#include "engine/core/services/text_port.h"
#include "engine/text/layout_builders.h"
#include "engine/text/object_text.h"
#include "engine/text/string_groups.h"

namespace {

// The same bound is used by DeriveApplies, SetLabelShown, ShowParentLabels and
// IsLabelShownOrImplied (the last as n > kPolygonLabelVertices - 1), so a polygon is judged the
// same way whether its label is made, shown or tested.
constexpr int32_t kPolygonLabelVertices = 7;  // polygons with fewer derive their labels
// The default offset of a new label from its anchor, and the limit ClampLabelOffset keeps: with a
// label 20 wide, x stays within [-28, 8] and y within [-height-5, 5].
constexpr int32_t kLabelRightRoom = 8;
constexpr int32_t kLabelBelowRoom = 5;
// Measured sizes and screen coordinates are clamped into this range so they fit the int16 fields
// of labelPlace.
constexpr int32_t kScreenClamp = 30000;
// Steps of a walk through parents that cannot meet itself; a bound all the same.
constexpr int32_t kMaxLabelWalk = 1 << 22;

// The count is zeroed before the list is read; callers index the returned array only below it.
SketchObject* const* Parents(const SketchObject* o, int32_t* count) {
    *count = 0;
    return reinterpret_cast<SketchObject* const*>(PtrListItems(o->parents, count));
}
SketchObject* const* Children(const SketchObject* o, int32_t* count) {
    *count = 0;
    return reinterpret_cast<SketchObject* const*>(PtrListItems(o->children, count));
}

// A construction type outside the table reads as unknown: no flags and not an image, so a damaged
// type index never reads past ConstructionTypeTable.
bool KnownType(const SketchObject* o) { return o->constructionType >= 0 && o->constructionType < kConstructionTypeCount; }
uint32_t TypeFlags(const SketchObject* o) { return KnownType(o) ? ConstructionTypeTable[o->constructionType].flags : 0; }
bool IsImage(const SketchObject* o) {
    return KnownType(o) && ConstructionTypeTable[o->constructionType].transformOp != kNoTransformOp;
}
bool IsPlot(const SketchObject* o) { return KindIsA(o->objectKind, kKindFunctionPlot); }
bool IsDerivative(const SketchObject* o) { return KindIsA(o->objectKind, kKindDerivedFunction); }
bool IsButton(const SketchObject* o) { return o->objectClass == kClassActionButton; }
bool IsValueObject(const SketchObject* o) { return KindIsA(o->objectKind, kKindCalculation); }
bool IsPolygonInterior(const SketchObject* o) { return o->constructionType == kTypePolygonInterior; }
// Visible means not hidden and exists equal to 1; any other exists value counts as not visible.
bool IsVisible(const SketchObject* o) { return o->hidden == kShown && o->exists == 1; }
int32_t TextFamilyOf(const SketchObject* o) {
    // Classes outside the table fall into text family 7, which StoreLabelText treats as having no
    // object text to lay out again.
    return o->objectClass >= 0 && o->objectClass < kClassCount ? ObjectClassTable[o->objectClass].textFamily : 7;
}

// A polygon's vertices: its parents less the trailing repeats of the first.
int32_t PolygonVertexCount(const SketchObject* o) {
    // Example: parents A, B, C, A, A give 3; a single parent still counts as 1, because the loop
    // keeps n above 1.
    int32_t n = 0;
    SketchObject* const* p = Parents(o, &n);
    while (n > 1 && p[n - 1] == p[0]) --n;
    return n;
}

// Labels of up to four characters live inline with heapLength zero and are read up to the first
// NUL or four characters, so a four-character inline label needs no terminator; longer ones use
// heapLength as their length.
uint32_t LabelLength(const ObjectLabel& label) {
    if (label.heapLength != 0) return label.heapLength;
    uint32_t n = 0;
    while (n < 4 && label.text.inlineText[n]) ++n;
    return n;
}
const char* LabelChars(const ObjectLabel& label) {
    return label.heapLength != 0 ? label.text.heapText : label.text.inlineText;
}

// Copies the current label (never more than kMaxLabelLength characters).
uint32_t CopyLabel(const SketchObject* o, char* out) {
    // out must hold kMaxLabelLength + 1 bytes, since the terminator is written after the last
    // copied character.
    uint32_t n = LabelLength(o->label);
    if (n > kMaxLabelLength) n = kMaxLabelLength;
    if (n) std::memcpy(out, LabelChars(o->label), n);
    out[n] = 0;
    return n;
}

// Appends until the text holds kMaxLabelLength characters and drops the rest; text must already be
// terminated and hold kMaxLabelLength + 1 bytes.
void Append(char* text, const char* more) {
    uint32_t n = static_cast<uint32_t>(std::strlen(text));
    while (*more && n < kMaxLabelLength) text[n++] = *more++;
    text[n] = 0;
}

// The drag in progress: one at a time.
struct LabelDrag {
    SketchObject* object;
    ScreenPoint   grab;
};
// gDrag.object is set only between BeginLabelDrag and EndLabelDrag; DragLabelTo does nothing while
// it is null.
LabelDrag gDrag{};

// Nesting of label derivations; the outermost one labels the ancestors first, so that no
// derivation recurses more than one level whatever the chain's length.
int32_t gDeriveDepth = 0;
// True while LabelAncestorsFirst runs, so the derivations it starts do not start another ancestor
// pass of their own.
bool    gAncestorsPass = false;

}  // namespace

// Classes outside the table, or classes without a predicate, answer false; PlaceObjectLabel then
// leaves such a label where its stored origin puts it.
bool LabelFollowsGeometry(const SketchObject* o) {
    if (o->objectClass < 0 || o->objectClass >= kClassCount) return false;
    ObjectPredicateFn follows = ObjectClassTable[o->objectClass].labelFollowsGeometry;
    return follows && follows(o);
}

// ---- Sequences

void InitLabelSequences(Sketch* sketch) {
    for (int32_t i = 0; i < kLabelSequenceCount; ++i) {
        // The initial state depends only on whether the sequence's letter string has fewer than
        // two characters.
        const uint32_t n = static_cast<uint32_t>(std::strlen(GroupText(kGroupLabelSequences, i)));
        sketch->labelSequences[i] = { 0, n < 2 ? 1 : 0, 1 };
    }
}

// Non-calculations use their class index as the sequence when it is in range, otherwise 7;
// calculations use 11 for functions, 0 for parameters and 7 for any other value.
int32_t LabelSequenceOfObject(const SketchObject* object) {
    if (object->objectClass != kClassCalculation) {
        return object->objectClass >= 0 && object->objectClass < kLabelSequenceCount ? object->objectClass : 7;
    }
    if (KindIsA(object->objectKind, kKindFunction)) return 11;
    // A parameter is known by its kind: the calculator also builds parentless
    // calculations free, and those count with the measurements.
    if (KindIsA(object->objectKind, kKindPlainParameter) || KindIsA(object->objectKind, kKindDistanceParameter) ||
        KindIsA(object->objectKind, kKindAngleParameter))
        return 0;
    return 7;
}

void CopyAutoLabelState(const LabelSequence* from, LabelSequence* to) {
    // memmove copies the whole array of sequence states, so the two arrays may overlap.
    std::memmove(to, from, sizeof(LabelSequence) * kLabelSequenceCount);
}

// Example: with letters "ABC" at position 2 and round 0, the text is "C"; the position then wraps
// to 0 and the round becomes 1, so the next call gives "A[1]". Without letters, round 3 gives
// "[3]". text must hold kLabelBufferSize bytes, and an out-of-range sequence leaves it empty.
void NextAutoLabel(int32_t sequence, char* text) {
    text[0] = 0;
    if (sequence < 0 || sequence >= kLabelSequenceCount) return;
    LabelSequence& q = CurrentSketch()->labelSequences[sequence];
    const char* letters = GroupText(kGroupLabelSequences, sequence);
    int32_t n = static_cast<int32_t>(std::strlen(letters));
    if (n > kMaxSequenceText) n = kMaxSequenceText;
    if (n == 0) {
        // No letters: the round alone names the object ("[1]", "[2]", ...).
        if (q.round <= 0) q.round = 1;
        std::snprintf(text, kLabelBufferSize, "[%d]", q.round);
        // The round stops growing at INT32_MAX instead of overflowing, so the last round is
        // repeated from then on.
        if (q.round < INT32_MAX) ++q.round;
        q.position = 0;
        return;
    }
    // A position read from a file may lie anywhere: never read outside the letters.
    if (q.position >= n) q.position = n - 1;
    if (q.position < 0) q.position = 0;
    const char letter = letters[q.position];
    if (q.round <= 0) std::snprintf(text, kLabelBufferSize, "%c", letter);
    else std::snprintf(text, kLabelBufferSize, "%c[%d]", letter, q.round);
    if (++q.position >= n) {
        q.position = 0;
        if (q.round < INT32_MAX) ++q.round;
    }
}

namespace {

// Reads "[n]" (n >= 1) at `text` to its end; false for anything else.
bool ReadLabelRound(const char* text, int32_t* round) {
    // Example: "[12]" gives 12. "[0]", "[]" and "[3]x" give false, and so do digits that reach
    // INT32_MAX, because the loop stops before the value can overflow.
    if (*text++ != '[') return false;
    int64_t n = 0;
    const char* digits = text;
    while (*text >= '0' && *text <= '9') {
        n = n * 10 + (*text++ - '0');
        if (n >= INT32_MAX) return false;
    }
    if (text == digits || *text++ != ']' || *text != 0 || n < 1) return false;
    *round = static_cast<int32_t>(n);
    return true;
}

}  // namespace

// Moves the sequence past a label already in use, so later automatic labels do not repeat it; only
// labels at sequence level count. Example: letters "ABC" with the state at position 0, round 1,
// and the label "B[2]" (position 1, round 2) move the state to position 2, round 2, so the next
// label is "C[2]". The label "C[2]" instead wraps the state to position 0, round 3.
void SkipSequenceLabelInUse(const SketchObject* object) {
    if (object->label.level != kLabelSequence) return;
    const int32_t sequence = LabelSequenceOfObject(object);
    if (sequence < 0 || sequence >= kLabelSequenceCount) return;
    char text[kLabelBufferSize];
    CopyLabel(object, text);
    const char* letters = GroupText(kGroupLabelSequences, sequence);
    int32_t n = static_cast<int32_t>(std::strlen(letters));
    if (n > kMaxSequenceText) n = kMaxSequenceText;
    // Where the label stands in the sequence: a letter and its round (0 for a bare letter),
    // or, for a sequence without letters, the round alone.
    int32_t position = 0, round = 0;
    if (n == 0) {
        if (!ReadLabelRound(text, &round)) return;
    } else {
        // Only the first character is looked up, among no more than kMaxSequenceText letters; if a
        // letter occurs twice, its first occurrence decides the position.
        const void* at = text[0] ? std::memchr(letters, text[0], static_cast<size_t>(n)) : nullptr;
        if (!at) return;
        position = static_cast<int32_t>(static_cast<const char*>(at) - letters);
        // A bare letter has round 0; anything after the letter must be a bracketed round, or the
        // label leaves the state unchanged.
        if (text[1] && !ReadLabelRound(text + 1, &round)) return;
    }
    LabelSequence& q = CurrentSketch()->labelSequences[sequence];
    // A label equal to the state's next one does count: it is taken, so the state moves past it.
    if (round < q.round || (round == q.round && position < q.position)) return;  // handed out already
    q.position = position + 1;
    q.round = round;
    // For a sequence without letters the position stays 0 and only the round moves on.
    if (n == 0 || q.position >= n) {
        q.position = 0;
        if (q.round < INT32_MAX) ++q.round;
    }
}

// ---- Derivation

int32_t ParentLabelRange(const SketchObject* object, int32_t* first, int32_t* last, ParentLabelSource* source) {
    int32_t count = 0;
    SketchObject* const* parents = Parents(object, &count);
    *first = (TypeFlags(object) & kTypeSkipFirstLabel) ? 1 : 0;
    // With kTypeSkipFirstLabel and last set to 0, the range is empty, since first 1 exceeds last
    // 0.
    if (IsImage(object) || IsPlot(object) || IsDerivative(object)) *last = 0;
    else *last = count - 1;
    if (IsPolygonInterior(object)) {
        while (*last > *first && parents[*last] == parents[*first]) --*last;
    }
    if (source) {
        source->sourceLevel = kLabelNone;
        source->several = *last > *first ? 1 : 0;
        if (!source->several && *first < count && *first >= 0) {
            // Through parents whose own labels are derived, to the label they come from;
            // bounded by the object count so that a cycle ends.
            const SketchObject* p = parents[*first];
            for (int32_t steps = 0; p && steps < kMaxLabelWalk; ++steps) {
                if (p->label.level != kLabelFromParents && p->label.level != kLabelDerived) break;
                int32_t f = 0, l = 0, n = 0;
                ParentLabelRange(p, &f, &l, nullptr);
                SketchObject* const* pp = Parents(p, &n);
                // The walk stops at a parent that joins several labels or has an empty range;
                // sourceLevel then reports the level of the last object reached.
                if (l > f || f >= n || f < 0) break;
                p = pp[f];
            }
            if (p) source->sourceLevel = p->label.level;
        }
    }
    return *last;
}

namespace {

// Types flagged to take labels from parents, images, small polygon interiors (not when only images
// are asked), derivatives, plots and buttons qualify; with imagesOnly set, only images do.
bool DeriveApplies(const SketchObject* o, bool imagesOnly) {
    const bool kindAllows = (TypeFlags(o) & kTypeLabelFromParents) || IsImage(o) ||
                            (IsPolygonInterior(o) && PolygonVertexCount(o) < kPolygonLabelVertices && !imagesOnly) ||
                            IsDerivative(o) || IsPlot(o) || IsButton(o);
    return kindAllows && (!imagesOnly || IsImage(o));
}

// Whether asking a parent for level 2 (with the flag its child passes) would derive.
bool WouldDerive(const SketchObject* p, bool imagesOnly) {
    // A non-image asked by an image child is asked for sequence level, so wanted is never
    // kLabelFromParents and such a parent never derives.
    const int32_t wanted = imagesOnly && !IsImage(p) ? kLabelSequence : kLabelFromParents;
    return p->label.level < wanted && wanted == kLabelFromParents && DeriveApplies(p, imagesOnly) &&
           !IsPlot(p) && !IsButton(p);
}

// Labels, deepest first, every ancestor that the derivation of `object` will ask for,
// in the order the recursive derivation would ask for them (so sequence letters fall the
// same way). Each of those derivations then finds its parents labelled.
void LabelAncestorsFirst(SketchObject* object) {
    // Each frame keeps the next parent index to visit and the last index of the object's range,
    // taken from ParentLabelRange when it is pushed.
    struct Frame {
        SketchObject* object;
        int32_t next, last;
        bool flag;  // the images-only flag this object was asked with
        int32_t level;  // its own level, while it reads as deriving
    };
    Frame* frames = nullptr;
    uint32_t depth = 0, capacity = 0;
    // Objects on the way down read as deriving (level 8), as a derivation in progress
    // does: a parent met again there is a cycle and keeps its label.
    auto push = [&](SketchObject* o, bool flag) {
        if (depth == capacity) {
            // Frames grow by doubling from 64. When growth fails, push returns false and the
            // caller labels that parent through ordinary recursion instead.
            const uint32_t grown = capacity ? capacity * 2 : 64;
            if (!ReallocMemoryOf(&frames, sizeof(Frame) * grown, false)) return false;
            capacity = grown;
        }
        int32_t first = 0, last = 0;
        ParentLabelRange(o, &first, &last, nullptr);
        // The object's own level is saved before it is marked as deriving, and it is put back when
        // its frame pops.
        frames[depth++] = { o, first, last, flag, o->label.level };
        o->label.level = kLabelDeriving;
        return true;
    };
    gAncestorsPass = true;
    // If the root cannot be pushed, no ancestors are labelled here, and the derivation recurses as
    // usual.
    if (push(object, false)) {
        while (depth > 0) {
            Frame& f = frames[depth - 1];
            int32_t count = 0;
            SketchObject* const* parents = Parents(f.object, &count);
            // A finished frame gets its level back and is then labelled from its parents, which by
            // now are labelled; the root (depth 0 after the pop) is left for
            // DeriveLabelFromParents to label itself.
            if (f.next > f.last || f.next >= count) {
                const Frame finished = f;
                --depth;
                finished.object->label.level = finished.level;
                if (depth > 0) GenerateObjectLabel(finished.object, kLabelFromParents, nullptr, true, finished.flag);
                continue;
            }
            SketchObject* p = parents[f.next++];
            // The flag passed to a parent is whether the child is an image, exactly as
            // JoinParentLabels passes it.
            const bool flag = IsImage(f.object);
            if (WouldDerive(p, flag)) {
                // A parent that would derive is pushed so that its own parents are labelled first.
                // Any other parent is labelled now, so sequence letters are handed out in the
                // order the recursion would use.
                if (!push(p, flag)) GenerateObjectLabel(p, kLabelFromParents, nullptr, true, flag);
            } else {
                GenerateObjectLabel(p, kLabelFromParents, nullptr, true, flag);
            }
        }
    }
    gAncestorsPass = false;
    FreeMemory(frames);
}

}  // namespace

namespace {

constexpr int32_t kItemValueNames = 42;  // + form: "y", "x", "r", "theta"
constexpr int32_t kItemArgumentNames = 34;  // + form: the variable of each form

// The automatic label of a parent of the plot's coordinate system, appended; false when
// the system has no such parent.
bool AppendSystemParentLabel(char* buffer, uint32_t size, const SketchObject* system, int32_t index) {
    int32_t count = 0;
    SketchObject* const* parents = Parents(system, &count);
    if (index >= count || !parents[index]) return false;
    GenerateObjectLabel(parents[index], kLabelAutomatic, nullptr, true, false);
    char label[kLabelBufferSize];
    CopyLabel(parents[index], label);
    AppendToFixedBuffer(buffer, size, label, 0);
    return true;
}

}  // namespace

// Appends a plot's label of the form value=function(argument) to buffer and returns the number of
// characters added. Forms 0 and 1 with a system whose givenIndex is -1 take the names from the
// system's parents; for example, if parents 0 and 1 are labelled "u" and "v", form 0 gives
// "v=f(u)" and form 1 gives "u=f(v)". Otherwise the names are the calculator strings for the form.
uint32_t LocusLabelText(char* buffer, uint32_t size, SketchObject* plot) {
    const uint32_t before = static_cast<uint32_t>(strnlen(buffer, size));
    const int32_t stored = FunctionPlotForm(plot);
    // A stored form outside 0 to 3 reads as form 0, so the group string index stays within the
    // four entries of each list.
    const int32_t form = stored >= 0 && stored <= 3 ? stored : 0;
    int32_t count = 0;
    SketchObject* const* parents = Parents(plot, &count);
    SketchObject* function = count > 0 ? parents[0] : nullptr;
    const SketchObject* system = count > 1 ? parents[1] : nullptr;
    // The axes name the value and the argument, unless the system stands for whatever a
    // custom tool is given.
    const bool axesName = system && system->givenIndex == -1 && (form == 0 || form == 1);
    char text[kLabelBufferSize];
    // A system without the needed parent falls back to the calculator's name for the form.
    if (!axesName || !AppendSystemParentLabel(buffer, size, system, form == 0 ? 1 : 0)) {
        GetGroupString(kGroupCalculator, kItemValueNames + form, text, sizeof text);
        AppendToFixedBuffer(buffer, size, text, 0);
    }
    AppendToFixedBuffer(buffer, size, "=", 0);
    if (function) {
        GenerateObjectLabel(function, kLabelFromParents, nullptr, true, false);
        CopyLabel(function, text);
        AppendToFixedBuffer(buffer, size, text, 0);
    }
    AppendToFixedBuffer(buffer, size, "(", 0);
    if (!axesName || !AppendSystemParentLabel(buffer, size, system, form == 0 ? 0 : 1)) {
        GetGroupString(kGroupCalculator, kItemArgumentNames + form, text, sizeof text);
        AppendToFixedBuffer(buffer, size, text, 0);
    }
    AppendToFixedBuffer(buffer, size, ")", 0);
    // Only the characters added are counted, measured by strnlen before and after.
    return static_cast<uint32_t>(strnlen(buffer, size)) - before;
}

// Joins the labels of the parents in the object's range into text, asking each for the
// from-parents level, or for sequence level when the object is an image and the parent is not. The
// first error code stops the join. prime appends "'". An image gets a prime before any subscript,
// so "AB[2]" becomes "AB'[2]"; without a subscript, the prime goes at the end.
bool JoinParentLabels(SketchObject* object, char* text, int32_t* code, bool prime) {
    text[0] = 0;
    *code = 0;
    int32_t first = 0, last = 0, count = 0;
    ParentLabelRange(object, &first, &last, nullptr);
    SketchObject* const* parents = Parents(object, &count);
    const bool image = IsImage(object);
    for (int32_t i = first; i <= last && i < count; ++i) {
        SketchObject* p = parents[i];
        const int32_t rc = GenerateObjectLabel(p, kLabelFromParents, nullptr, true, image);
        if (rc != 0) {
            *code = rc;
            return false;
        }
        char label[kLabelBufferSize];
        CopyLabel(p, label);
        Append(text, label);
    }
    if (prime) Append(text, "'");
    if (image) {
        const uint32_t n = static_cast<uint32_t>(std::strlen(text));
        const uint32_t split = FindLabelSubscript(text, n);
        // n < kMaxLabelLength leaves room for the inserted character; the move includes the
        // terminator, so it shifts n - split + 1 bytes.
        if (split && n < kMaxLabelLength) {
            std::memmove(text + split + 1, text + split, n - split + 1);
            text[split] = '\'';
        } else {
            Append(text, "'");
        }
    }
    return true;
}

// Makes a derived label in text when DeriveApplies allows one. code carries an error from a
// parent, and the result is false when derivation does not apply or the join failed. While the
// object is at the deriving level, a path through its parents that leads back to it finds it
// deriving and keeps its label, as in LabelAncestorsFirst.
bool DeriveLabelFromParents(SketchObject* object, char* text, int32_t* code, bool imagesOnly) {
    *code = 0;
    if (!DeriveApplies(object, imagesOnly)) return false;
    // Only the outermost derivation labels the ancestors, since each nested one runs with
    // gDeriveDepth above zero; plots and buttons build their text without asking their parents in
    // this way.
    if (gDeriveDepth == 0 && !gAncestorsPass && !IsPlot(object) && !IsButton(object)) LabelAncestorsFirst(object);
    const int32_t saved = object->label.level;
    object->label.level = kLabelDeriving;
    ++gDeriveDepth;
    bool made = true;
    if (IsPlot(object)) {
        LocusLabelText(text, kLabelBufferSize, object);
    } else if (IsButton(object)) {
        int32_t level = 0;
        // The caption's own level is ignored here; the caller decides the level that is stored.
        ActionButtonCaption(object, text, kLabelBufferSize, &level);
    } else {
        made = JoinParentLabels(object, text, code, IsDerivative(object));
    }
    --gDeriveDepth;
    object->label.level = saved;
    return made;
}

// Makes a label at the requested level when the stored one is lower, and returns 0 or an error
// from derivation or storage. imagesOnly raises requests for non-images to sequence level. The
// from-parents level falls back to automatic when no derivation applies; automatic gives value
// objects a sequence letter and otherwise falls to derived; derived derives for images, plots,
// derivatives and buttons and gives others a sequence letter.
int32_t GenerateObjectLabel(SketchObject* object, int32_t level, const char* given, bool propagate,
                            bool imagesOnly) {
    if (imagesOnly && !IsImage(object) && level < kLabelSequence) level = kLabelSequence;
    if (object->label.level >= level) return 0;
    // A name made from the parents is drawn with its kind's mark (a bar, an arc, a circle
    // glyph) and any other is not: a new level that keeps the text still renames the object
    // in every text that shows it. A label being made again from no level (as a change is
    // followed down to the children) had no mark to lose.
    const int32_t before = object->label.level;
    const bool markMayChange = before != kLabelNone && before != kLabelDeriving;
    char text[kLabelBufferSize] = {0};
    int32_t made = level;
    int32_t code = 0;
    const int32_t sequence = LabelSequenceOfObject(object);
    switch (level) {
        case kLabelNumbered:
            if (IsButton(object)) {
                ActionButtonCaption(object, text, kLabelBufferSize, &made);
            } else {
                LabelSequence& q = CurrentSketch()->labelSequences[sequence];
                // The numbered sequence's group text is the format for the counter, which stops at
                // INT32_MAX instead of overflowing.
                std::snprintf(text, sizeof text, GroupText(kGroupLabelSequences, kNumberedLabelSequence), q.number);
                if (q.number < INT32_MAX) ++q.number;
            }
            break;
        case kLabelFromParents:
            if (DeriveLabelFromParents(object, text, &code, imagesOnly)) {
                // An error returns before any level or text is stored, so the object keeps its
                // previous label.
                if (code != 0) return code;
                made = kLabelFromParents;
                break;
            }
            if (code != 0) return code;
            [[fallthrough]];
        case kLabelAutomatic:
            if (IsValueObject(object)) {
                NextAutoLabel(sequence, text);
                made = kLabelSequence;
                break;
            }
            [[fallthrough]];
        case kLabelDerived:
            if (!IsImage(object) && !IsPlot(object) && !IsDerivative(object) && !IsButton(object)) {
                NextAutoLabel(sequence, text);
                made = kLabelSequence;
            } else if (DeriveLabelFromParents(object, text, &code, false)) {
                if (code != 0) return code;
                made = kLabelDerived;
            } else {
                if (code != 0) return code;
                NextAutoLabel(sequence, text);
                made = kLabelSequence;
            }
            break;
        case kLabelGiven:
        // A request at the deriving level stores given text just as kLabelGiven does; with given
        // null, the label becomes an empty given label.
        case kLabelDeriving:
            if (given) {
                std::strncpy(text, given, kMaxLabelLength);
                text[kMaxLabelLength] = 0;
            }
            made = kLabelGiven;
            break;
        default:  // 5 and 6: a sequence letter (buttons: their caption)
            if (IsButton(object)) {
                ActionButtonCaption(object, text, kLabelBufferSize, &made);
            } else {
                NextAutoLabel(sequence, text);
                made = kLabelSequence;
            }
            break;
    }
    // The level is set before storing, so the relayout and propagation inside StoreLabelText see
    // the new level.
    object->label.level = made;
    const uint32_t n = static_cast<uint32_t>(strnlen(text, kMaxLabelLength));
    // Compared before storing, because StoreLabelText returns early for unchanged text and would
    // then not propagate.
    const bool sameText = n == LabelLength(object->label) && std::memcmp(text, LabelChars(object->label), n) == 0;
    // Without memory for the text the label is empty: it has no level then, so that a
    // later request makes it again, and the caller hears of the failure.
    const int32_t stored = StoreLabelText(object, text, propagate);
    // When the text is unchanged but the label moves into or out of the from-parents level, its
    // mark changes, so children are told here.
    if (stored != 0) object->label.level = kLabelNone;
    else if (propagate && sameText && markMayChange && (before == kLabelFromParents) != (made == kLabelFromParents))
        PropagateLabelChange(object);
    return stored;
}

// ---- Storing and reading

uint32_t FindLabelSubscript(const char* text, uint32_t length) {
    // Returns the index of the '[' that opens a trailing bracketed subscript, or 0 for none.
    // Examples: "P[12]" gives 1 and "A[b[c]]" gives 1 through the nesting count; "[12]" gives 0,
    // because index 0 is never returned; "A[]" is too short.
    if (length <= 3 || text[length - 1] != ']' || text[length - 2] == '[') return 0;
    int32_t nesting = 0;
    for (uint32_t i = length - 1; i > 0; --i) {
        if (text[i] == ']') ++nesting;
        else if (text[i] == '[' && --nesting == 0) return i;
    }
    return 0;
}

void FreeLabelText(ObjectLabel* label) {
    // The label is also hidden, and its subscript index is reset, so a cleared label neither draws
    // nor splits.
    if (label->heapLength != 0) FreeMemory(label->text.heapText);
    label->text.heapText = nullptr;
    label->heapLength = 0;
    label->subscriptAt = 0;
    label->shown = 0;
}

void ClearObjectLabel(SketchObject* object) {
    object->label.shown = 0;
    FreeLabelText(&object->label);
}

namespace {

// The label's own copy of the first n characters of the text (left empty when a long text
// finds no memory).
int32_t KeepLabelText(ObjectLabel& label, const char* text, uint32_t n) {
    // Any old heap text is freed first, so replacing a label does not keep two copies; texts of at
    // most four characters are copied inline without a terminator.
    if (label.heapLength != 0) FreeMemory(label.text.heapText);
    label.text.heapText = nullptr;
    label.heapLength = 0;
    label.subscriptAt = 0;
    int32_t rc = 0;
    if (n > 4) {
        char* copy = static_cast<char*>(AllocMemory(n + 1, 0));
        if (!copy) {
            // When allocation fails, the label is left empty and the error is returned; the
            // subscript index computed over 0 characters is 0.
            rc = kResultOutOfMemory;
            n = 0;
        } else {
            std::memcpy(copy, text, n);
            copy[n] = 0;
            label.text.heapText = copy;
            label.heapLength = static_cast<uint16_t>(n);
        }
    } else {
        std::memcpy(label.text.inlineText, text, n);
    }
    label.subscriptAt = static_cast<uint16_t>(FindLabelSubscript(text, n));
    return rc;
}

}  // namespace

// Stores text, cut at kMaxLabelLength, when it differs from the current label. A shown label has
// its old rectangle invalidated, its object text laid out again (families other than 7), and is
// placed and invalidated anew. The change propagates when asked, and a storage error is returned.
int32_t StoreLabelText(SketchObject* object, const char* text, bool propagate) {
    ObjectLabel& label = object->label;
    const uint32_t n = static_cast<uint32_t>(strnlen(text, kMaxLabelLength));
    if (n == LabelLength(label) && std::memcmp(text, LabelChars(label), n) == 0) return 0;
    const bool shown = label.shown != 0;
    if (shown) InvalidateLabelRect(object);
    const int32_t rc = KeepLabelText(label, text, n);
    // Layout is redone when the label is shown or the object is a button.
    if (TextFamilyOf(object) != 7) RelayoutObjectText(object, shown || IsButton(object));
    if (shown) {
        PlaceObjectLabel(object);
        InvalidateLabelRect(object);
    }
    if (propagate) PropagateLabelChange(object);
    return rc;
}

// For labels read from a document: the text is kept with no redraw, relayout or propagation.
int32_t StoreReadLabelText(SketchObject* object, const char* text) {
    return KeepLabelText(object->label, text, static_cast<uint32_t>(strnlen(text, kMaxLabelLength)));
}

int32_t SetObjectLabel(SketchObject* object, const char* text, bool eraseFirst) {
    // Erasing first without propagation makes the later store see a change, so the given text
    // always propagates even when it matches the old text.
    if (eraseFirst) StoreLabelText(object, "", false);
    // The level is reset so the given text is stored even over a label of any level.
    object->label.level = kLabelNone;
    return GenerateObjectLabel(object, kLabelGiven, text, true, false);
}

const char* GetObjectLabel(SketchObject* object, int32_t level, char* buffer, uint32_t* length) {
    // Generation errors are not reported; the buffer gets whatever label the object holds. It must
    // hold kLabelBufferSize bytes.
    if (object->label.level < level) GenerateObjectLabel(object, level, nullptr, true, false);
    const uint32_t n = CopyLabel(object, buffer);
    if (length) *length = n;
    return buffer;
}

int32_t GetObjectLabel(SketchObject* object, int32_t level) {
    if (object->label.level >= level) return 0;
    return GenerateObjectLabel(object, level, nullptr, true, false);
}

// Copies at most size - 1 characters and always terminates when size is not 0; a null object gives
// an empty string.
void GetObjectLabelText(const SketchObject* object, char* buffer, uint32_t size) {
    if (size == 0) return;
    buffer[0] = 0;
    if (!object) return;
    uint32_t n = LabelLength(object->label);
    if (n > size - 1) n = size - 1;
    if (n) std::memcpy(buffer, LabelChars(object->label), n);
    buffer[n] = 0;
}

// Writes the noun, a blank and the label, and returns the full length needed (plus 1 for the
// terminator when terminate is set), even when destination is null or too small. Example: noun
// "Point" and label "A" return 8 with terminate; a size of 4 then writes "Poi".
uint32_t FormatNounAndLabel(SketchObject* object, int32_t level, char* destination, uint32_t size, bool terminate) {
    char label[kLabelBufferSize];
    GetObjectLabel(object, level, label, nullptr);
    const char* noun = KindNoun(EffectiveKind(object), kNounSingular);
    const uint32_t nounLength = static_cast<uint32_t>(std::strlen(noun));
    const uint32_t labelLength = static_cast<uint32_t>(std::strlen(label));
    // An object without a label (a table, a caption) is named by its noun alone: no blank
    // after it for a sentence to run into.
    const uint32_t gap = labelLength != 0 ? 1 : 0;
    const uint32_t full = nounLength + gap + labelLength;
    if (destination && size) {
        const uint32_t room = terminate ? size - 1 : size;
        uint32_t at = 0;
        auto put = [&](const char* s, uint32_t n) {
            for (uint32_t i = 0; i < n && at < room; ++i) destination[at++] = s[i];
        };
        put(noun, nounLength);
        put(" ", gap);
        put(label, labelLength);
        if (terminate) destination[at] = 0;
    }
    return full + (terminate ? 1 : 0);
}

// ---- Creation

int32_t InitObjectLabelWith(SketchObject* object, bool propagate) {
    // A new label starts unplaced, 8 right and 5 below its anchor; a width of -1 marks it
    // unmeasured, so PlaceObjectLabel measures it first.
    object->label.pathParameter = kLabelNotPlaced;
    object->label.offsetX = kLabelRightRoom;
    object->label.offsetY = kLabelBelowRoom;
    object->labelPlace.width = -1;
    // Only text families under 5 with hidden under 2 get a numbered label at creation; the others
    // are labelled when first asked.
    if (TextFamilyOf(object) < 5 && object->hidden < 2)
        return GenerateObjectLabel(object, kLabelNumbered, nullptr, propagate, false);
    return 0;
}

int32_t InitObjectLabel(SketchObject* object) { return InitObjectLabelWith(object, false); }

// ---- Showing

namespace {

// Whether the labels of a polygon's vertices can stand for its own: every vertex shown
// and each typed label one character, or a letter followed by a digit or "'".
bool VerticesCanLabelPolygon(const SketchObject* polygon) {
    int32_t count = 0;
    SketchObject* const* v = Parents(polygon, &count);
    // The vertex count drops trailing repeats of the first vertex, so they are not checked twice.
    count = PolygonVertexCount(polygon);
    for (int32_t i = 0; i < count; ++i) {
        if (!IsVisible(v[i])) return false;
        // Labels at sequence level or below are made automatically and always pass; only stronger
        // ones must be short. Examples: "A", "P1" and "b'" pass, while "AB" and "1A" fail; any
        // single character passes.
        if (v[i]->label.level > kLabelSequence) {
            const uint32_t n = LabelLength(v[i]->label);
            const char* t = LabelChars(v[i]->label);
            const bool plain = n == 1 ||
                               (n == 2 && ((t[0] >= 'A' && t[0] <= 'Z') || (t[0] >= 'a' && t[0] <= 'z')) &&
                                ((t[1] >= '0' && t[1] <= '9') || t[1] == '\''));
            if (!plain) return false;
        }
    }
    return true;
}

// With a subscript, baseWidth is the width before the '[', where DrawObjectLabel starts the
// smaller text. The full width measures all but the last character, and the height gains a third
// (12 becomes 16) for the lowered subscript.
void MeasureLabelText(SketchObject* object) {
    char text[kLabelBufferSize];
    const uint32_t n = CopyLabel(object, text);
    const uint32_t split = FindLabelSubscript(text, n);
    int16_t width = 0, height = 0;
    if (split) {
        int16_t h = 0;
        MeasureStyledText(text, static_cast<int32_t>(split), 0, &object->textStyle, 0, &width, &h);
        object->label.baseWidth = static_cast<int16_t>(width);
        MeasureStyledText(text, static_cast<int32_t>(n - 1), 0, &object->textStyle, 0, &width, &height);
        height = static_cast<int16_t>(height + height / 3);
    } else {
        MeasureStyledText(text, static_cast<int32_t>(n), 0, &object->textStyle, 0, &width, &height);
        object->label.baseWidth = static_cast<int16_t>(width);
    }
    object->labelPlace.width = static_cast<int16_t>(width < 0 ? 0 : width > kScreenClamp ? kScreenClamp : width);
    object->labelPlace.height = static_cast<int16_t>(height < 0 ? 0 : height > kScreenClamp ? kScreenClamp : height);
}

// Whether the path routines of the object's kind read class data the object has: a
// document may pair a class with a kind of another shape.
bool PathFitsClass(const SketchObject* o) {
    switch (PathClassOf(o)) {
        // Path classes 0 to 6 each need a matching object class; any other pairing gives false,
        // and LabelAnchor falls back to the centre of the bounds.
        case 0: case 1: case 2: return o->objectClass == kClassStraight || o->objectClass == kClassAxis;
        case 3: return o->objectClass == kClassPolygonInterior;
        case 4: return o->objectClass == kClassCircle || o->objectClass == kClassCircleInterior;
        case 5: return o->objectClass == kClassLocus;
        case 6: return o->objectClass == kClassArc || o->objectClass == kClassArcInterior;
        default: return false;
    }
}

bool CanPlace(const SketchObject* object) {
    // A label is placed only when its object is visible, linked into the sketch and its label is
    // shown.
    return IsVisible(object) && IsLinkedIntoSketch(object) && object->label.shown;
}

// The anchor of a label on its object; with a point, the point's projection on the path
// (which also becomes the label's parameter).
ScreenPoint LabelAnchor(SketchObject* object, const ScreenPoint* toward) {
    const ScreenRect& b = object->bounds;
    const PathMethods* m = PathFitsClass(object) ? PathMethodsOf(object) : nullptr;
    // Without usable path methods, the anchor is the centre of the bounds and the parameter resets
    // to 0.
    if (!m || !m->pointAtParameter || !m->parameterOfPoint) {
        object->label.pathParameter = 0;
        return { static_cast<int16_t>((b.left + b.right) / 2), static_cast<int16_t>((b.top + b.bottom) / 2) };
    }
    RealPoint at{};
    if (toward) {
        double t = 0;
        m->parameterOfPoint(object, RealPoint{ double(toward->x), double(toward->y) }, &at, &t, nullptr);
        // A non-finite parameter is not stored, but the projected point is still used as the
        // anchor.
        if (std::isfinite(t)) object->label.pathParameter = t;
    } else {
        double t = object->label.pathParameter;
        // A parameter that is not finite (a damaged file) counts as not placed.
        if (t == kLabelNotPlaced || !std::isfinite(t)) {
            Sketch* s = CurrentSketch();
            const ScreenRect* visible = s->viewOwner ? &s->windowRect : nullptr;
            if (object->objectClass == kClassLocus && m->randomParameter) {
                RealPoint p{};
                m->randomParameter(object, false, visible, nullptr, &p);
                t = 0;
                m->parameterOfPoint(object, p, nullptr, &t, nullptr);
            } else if (m->parameterRange) {
                double lo = 0, hi = 0;
                m->parameterRange(object, visible, &lo, &hi);
                const double f = object->objectClass == kClassCircle ? 0.875
                               : object->objectClass == kClassAxis   ? 0.05
                                                                     : 0.25;
                t = lo + f * (hi - lo);
            }
            if (!std::isfinite(t)) t = 0;
            object->label.pathParameter = t;
        }
        int32_t exists = 1;
        m->pointAtParameter(object, t, &at, &exists);
        // When the path has no point at the parameter, the anchor becomes the projection of the
        // label's current origin, and the parameter moves there.
        if (!exists || !std::isfinite(at.x) || !std::isfinite(at.y)) {
            const RealPoint here{ double(b.left + object->labelPlace.originX), double(b.top + object->labelPlace.originY) };
            double u = 0;
            at = here;
            m->parameterOfPoint(object, here, &at, &u, nullptr);
            if (std::isfinite(u)) object->label.pathParameter = u;
        }
    }
    return { RoundToScreen(at.x), RoundToScreen(at.y) };
}

void SetOrigin(SketchObject* object, ScreenPoint anchor) {
    // The origin is relative to the bounds' top-left corner. Example: anchor (100, 50), offset (8,
    // 5) and bounds left 90, top 40 give origin (18, 15).
    object->labelPlace.originX = ClampToScreen(anchor.x + object->label.offsetX - object->bounds.left);
    object->labelPlace.originY = ClampToScreen(anchor.y + object->label.offsetY - object->bounds.top);
}

}  // namespace

void ClampLabelOffset(SketchObject* object) {
    // An unmeasured width or height (-1) counts as 0, so the offset is still bounded.
    const int32_t w = object->labelPlace.width > 0 ? object->labelPlace.width : 0;
    const int32_t h = object->labelPlace.height > 0 ? object->labelPlace.height : 0;
    int32_t x = object->label.offsetX, y = object->label.offsetY;
    if (x < -w - kLabelRightRoom) x = -w - kLabelRightRoom;
    if (x > kLabelRightRoom) x = kLabelRightRoom;
    if (y < -h - kLabelBelowRoom) y = -h - kLabelBelowRoom;
    if (y > kLabelBelowRoom) y = kLabelBelowRoom;
    object->label.offsetX = static_cast<int16_t>(x);
    object->label.offsetY = static_cast<int16_t>(y);
}

void RemeasureLabel(SketchObject* object) {
    // A label that cannot be placed is marked unmeasured, so the next placement measures it again.
    if (!CanPlace(object)) {
        object->labelPlace.width = -1;
        return;
    }
    MeasureLabelText(object);
    ClampLabelOffset(object);
}

void PlaceObjectLabel(SketchObject* object) {
    // Only labels that follow their geometry move; others keep their stored origin.
    if (!CanPlace(object) || !LabelFollowsGeometry(object)) return;
    if (object->labelPlace.width < 0) RemeasureLabel(object);
    SetOrigin(object, LabelAnchor(object, nullptr));
}

void SetLabelOffsetFromPoint(SketchObject* object, ScreenPoint point) {
    // The anchor is projected from the point, so the label's path parameter follows it; the offset
    // is the distance from that anchor, clamped.
    const ScreenPoint anchor = LabelAnchor(object, &point);
    object->label.offsetX = ClampToScreen(point.x - anchor.x);
    object->label.offsetY = ClampToScreen(point.y - anchor.y);
    ClampLabelOffset(object);
    const LabelPlace before = object->labelPlace;
    SetOrigin(object, anchor);
    // The document counts as modified only when the origin actually moved.
    if (before.originX != object->labelPlace.originX || before.originY != object->labelPlace.originY)
        SetCurrentDocumentModified();
}

bool GetLabelRect(const SketchObject* object, ScreenRect* rect) { return ObjectLabelRect(object, rect); }

void InvalidateLabelRect(SketchObject* object) {
    ScreenRect r;
    if (IsLinkedIntoSketch(object) && GetLabelRect(object, &r)) UnionDirtyRect(&r);
}

bool LabelHitTest(ScreenPoint point, const SketchObject* object) {
    ScreenRect r;
    if (!GetLabelRect(object, &r)) return false;
    // The right and bottom edges count as inside.
    return point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
}

// Shows or hides a label; act asks for redraws. A small polygon interior whose vertex labels can
// stand for its own shows or hides those instead and keeps its own flag. Showing makes an
// automatic label, measures it and clamps its offset. With a point, the origin goes width + 1 to
// the left of and height + 1 above that point, subject to clamping.
void SetLabelShown(SketchObject* object, bool show, const ScreenPoint* point, bool act) {
    const bool visible = object->hidden == kShown && object->exists == 1;
    // Computed before anything changes: a hidden label becoming shown has its new rectangle
    // invalidated at the end.
    const bool reveal = act && show && !object->label.shown && visible;
    if (IsPolygonInterior(object) && !object->label.shown && object->label.level < kLabelAutomatic &&
        PolygonVertexCount(object) < kPolygonLabelVertices && VerticesCanLabelPolygon(object)) {
        int32_t count = 0;
        SketchObject* const* v = Parents(object, &count);
        count = PolygonVertexCount(object);
        for (int32_t i = 0; i < count; ++i) SetLabelShown(v[i], show, nullptr, act);
        return;
    }
    if (show) {
        // Text family 0 takes the default text style while its label is below automatic level or
        // was never placed.
        if (TextFamilyOf(object) == 0 &&
            (object->label.level < kLabelAutomatic || object->label.pathParameter == kLabelNotPlaced))
            ApplyDefaultTextStyle(object);
        GenerateObjectLabel(object, kLabelAutomatic, nullptr, true, false);
        if (visible) {
            // A stored offset is kept as read while the label is hidden; shown, it comes
            // within reach of the object as it does when a document opens.
            MeasureLabelText(object);
            ClampLabelOffset(object);
            if (point) {
                const ScreenPoint corner = { static_cast<int16_t>(point->x - object->labelPlace.width - 1),
                                             static_cast<int16_t>(point->y - object->labelPlace.height - 1) };
                SetLabelOffsetFromPoint(object, corner);
            }
        }
    } else if (act && visible && object->label.shown) {
        InvalidateLabelRect(object);
    }
    if ((object->label.shown != 0) != show) {
        object->label.shown = show ? 1 : 0;
        SetCurrentDocumentModified();
    }
    if (object->label.shown && visible) PlaceObjectLabel(object);
    if (reveal) InvalidateLabelRect(object);
}

// Also true for a small polygon interior at from-parents level or below whose every vertex is
// visible with a shown label, which is the case SetLabelShown uses to show vertex labels for it.
bool IsLabelShownOrImplied(const SketchObject* object) {
    if (object->label.shown) return true;
    if (object->objectClass != kClassPolygonInterior || !IsPolygonInterior(object)) return false;
    if (object->label.level > kLabelFromParents) return false;
    const int32_t n = PolygonVertexCount(object);
    if (n > kPolygonLabelVertices - 1) return false;
    int32_t count = 0;
    SketchObject* const* v = Parents(object, &count);
    for (int32_t i = 0; i < n; ++i)
        if (!IsVisible(v[i]) || !v[i]->label.shown) return false;
    return true;
}

// Shows the labels of an object's parents. Parents named from their own parents and still below
// automatic level are not shown but walked up, so their ancestors' labels appear instead. Each
// parent is pushed once per traversal, and a failed mark or push ends the walk.
void ShowParentLabels(SketchObject* object) {
    // Walked with a stack: a chain of derived names may be as long as the document.
    StampedVisits visits(&CurrentSketch()->traversalGeneration);
    ObjectStack stack;
    if (!stack.Push(object)) return;
    while (!stack.Empty()) {
        SketchObject* o = stack.Pop();
        int32_t count = 0;
        SketchObject* const* parents = Parents(o, &count);
        for (int32_t i = (TypeFlags(o) & kTypeSkipFirstLabel) ? 1 : 0; i < count; ++i) {
            SketchObject* p = parents[i];
            const bool derivedName = (TypeFlags(p) & kTypeLabelFromParents) ||
                                     (IsPolygonInterior(p) && PolygonVertexCount(p) < kPolygonLabelVertices);
            if (derivedName && p->label.level < kLabelAutomatic) {
                if (!visits.Seen(p)) {
                    if (!visits.Mark(p) || !stack.Push(p)) return;
                }
            } else if (LabelFollowsGeometry(p)) {
                SetLabelShown(p, true, nullptr, true);
            }
        }
    }
}

// ---- Drawing

void DrawObjectLabel(GraphicsPort* port, SketchObject* object) {
    char text[kLabelBufferSize];
    uint32_t n = 0;
    // Asked at the from-parents level, so a missing label is made before it is drawn.
    GetObjectLabel(object, kLabelFromParents, text, &n);
    if (n == 0) return;
    int32_t x = object->bounds.left + object->labelPlace.originX;
    int32_t y = object->bounds.top + object->labelPlace.originY;
    const uint32_t split = FindLabelSubscript(text, n);
    // When printing, coordinates are mapped through the output scale; on screen they are used as
    // they are.
    auto at = [](int32_t v, int32_t offset) {
        if (!CurrentOutputScale.printing) return v;
        return int32_t(OutputCoordinate(CurrentOutputScale, v, offset));
    };
    StyledTextLine line{ port, text, static_cast<int32_t>(split ? split : n), &object->textStyle, 0,
                         ClampToScreen(at(x, CurrentOutputScale.offsetX)),
                         ClampToScreen(at(y, CurrentOutputScale.offsetY)), object };
    DrawStyledTextLine(&line);
    if (!split) return;
    TextStyle small = object->textStyle;
    // The subscript is drawn at 80% of the size, from baseWidth and a third of the height lower,
    // without its brackets. "P[12]" with split 1 draws "P", then "12" of length 5 - 1 - 2.
    small.field[kStyleSize] = static_cast<int16_t>(small.field[kStyleSize] * 0.8);
    line.text = text + split + 1;
    line.length = static_cast<int32_t>(n - split - 2);
    line.style = &small;
    line.x = ClampToScreen(at(x + object->label.baseWidth, CurrentOutputScale.offsetX));
    line.y = ClampToScreen(at(y + object->labelPlace.height / 3, CurrentOutputScale.offsetY));
    DrawStyledTextLine(&line);
}

// ---- Dragging

void BeginLabelDrag(SketchObject* object, ScreenPoint point) {
    gDrag.object = object;
    // grab is the pointer's distance from the label origin, so the label keeps its place under the
    // pointer instead of jumping.
    gDrag.grab = { static_cast<int16_t>(point.x - (object->bounds.left + object->labelPlace.originX)),
                   static_cast<int16_t>(point.y - (object->bounds.top + object->labelPlace.originY)) };
}

void DragLabelTo(ScreenPoint point) {
    SketchObject* o = gDrag.object;
    if (!o) return;
    // The old rectangle is invalidated before the move and the new one after it, so both are
    // redrawn.
    InvalidateLabelRect(o);
    SetLabelOffsetFromPoint(o, { ClampToScreen(point.x - gDrag.grab.x), ClampToScreen(point.y - gDrag.grab.y) });
    InvalidateLabelRect(o);
}

void EndLabelDrag(ScreenPoint point) {
    DragLabelTo(point);
    gDrag.object = nullptr;
}

// ---- Propagation

namespace {

// The work of the propagation in progress: objects whose label changed, still to be
// followed. Objects whose shown text waits for a refresh are in the labels' mark
// category.
struct Propagation {
    // running is true while queued changes are followed; held counts unreleased
    // HoldLabelPropagation calls; work holds objects whose changes are still to be followed.
    bool        running = false;
    int32_t     held = 0;
    ObjectStack work;
};
Propagation gPropagation;

const TextEditOps* EditOpsOf(const SketchObject* o) {
    return o->objectClass >= 0 && o->objectClass < kClassCount ? ObjectClassTable[o->objectClass].textEditOps : nullptr;
}

// Reasons: 0 for the changed object, 1 for a relabelled child, 2 for a child of a refreshed
// object. Only linked objects whose class says a refresh is needed are marked, and each is marked
// at most once.
void QueueRefresh(SketchObject* o, int32_t reason) {
    const TextEditOps* ops = EditOpsOf(o);
    if (!ops || !IsLinkedIntoSketch(o) || !ops->needsTextRefresh || !ops->needsTextRefresh(o, reason)) return;
    if (!HasMarkCategory(kMarkCategoryLabels, o)) MarkObject(kMarkCategoryLabels, o, false);
}

// Follows one change: queues the object's own refresh, and gives it a from-parents label when any
// child derives from it. Derived children are then relabelled from parents with their level
// briefly at none, so the regeneration cannot be skipped, and their old level is restored.
// Automatic children are regenerated.
void FollowLabelChange(SketchObject* object) {
    QueueRefresh(object, 0);
    int32_t count = 0;
    SketchObject* const* children = Children(object, &count);
    bool derivedChild = false;
    for (int32_t i = 0; i < count && !derivedChild; ++i)
        derivedChild = children[i]->label.level == kLabelFromParents || children[i]->label.level == kLabelDerived;
    if (object->label.level < kLabelFromParents && derivedChild)
        GenerateObjectLabel(object, kLabelFromParents, nullptr, false, false);
    const int32_t saved = object->label.level;
    // While the children are relabelled, the object reads as deriving and keeps its own label.
    object->label.level = kLabelDeriving;
    children = Children(object, &count);
    for (int32_t i = 0; i < count; ++i) {
        SketchObject* c = children[i];
        const int32_t old = c->label.level;
        if (old == kLabelFromParents || old == kLabelDerived) {
            c->label.level = kLabelNone;
            GenerateObjectLabel(c, kLabelFromParents, nullptr, true, false);
            c->label.level = old;
        } else if (old == kLabelAutomatic) {
            c->label.level = kLabelNone;
            GenerateObjectLabel(c, kLabelAutomatic, nullptr, true, false);
        }
        QueueRefresh(c, 1);
        // The children are read again after each child, since relabelling may change the list.
        children = Children(object, &count);
    }
    object->label.level = saved;
}

}  // namespace

namespace {

// Repeats until nothing remains: follows every queued change, then refreshes the marked objects in
// sketch order, unmarking each and queueing its children; the refreshes may queue more changes.
void FollowQueuedLabelChanges() {
    gPropagation.running = true;
    for (;;) {
        while (!gPropagation.work.Empty()) FollowLabelChange(gPropagation.work.Pop());
        if (MarkSlotState(kMarkCategoryLabels) <= 0) break;
        // Refresh in sketch order, so that a text showing another text sees it
        // refreshed; a refresh that changes labels queues more work.
        Sketch* sketch = CurrentSketch();
        bool refreshed = false;
        // The scan stops as soon as no mark remains.
        for (SketchObject* o = sketch->firstObject; o && MarkSlotState(kMarkCategoryLabels) > 0; o = o->nextInSketch) {
            if (!HasMarkCategory(kMarkCategoryLabels, o)) continue;
            UnmarkObject(sketch->marks, kMarkCategoryLabels, o);
            refreshed = true;
            if (const TextEditOps* ops = EditOpsOf(o); ops && ops->refreshText) ops->refreshText(o);
            int32_t count = 0;
            SketchObject* const* children = Children(o, &count);
            for (int32_t i = 0; i < count; ++i) QueueRefresh(children[i], 2);
        }
        // Marked objects the sketch order does not reach (being built) are dropped.
        if (!refreshed) {
            ClearMark(kMarkCategoryLabels);
            if (gPropagation.work.Empty()) break;
        }
    }
    gPropagation.running = false;
}

}  // namespace

void PropagateLabelChange(SketchObject* object) {
    // Nested calls (a child's label changed while its parent's change is followed) only
    // queue: the outermost call follows every change without recursing.
    if (!gPropagation.work.Push(object) || gPropagation.running || gPropagation.held > 0) return;
    FollowQueuedLabelChanges();
}

// Holds nest: changes queue until the matching number of releases.
void HoldLabelPropagation() { ++gPropagation.held; }

void ReleaseLabelPropagation() {
    // The count never drops below 0; the release that brings it to 0 follows the queued changes
    // unless a propagation is already running.
    if (gPropagation.held > 0) --gPropagation.held;
    if (gPropagation.held == 0 && !gPropagation.running && !gPropagation.work.Empty()) FollowQueuedLabelChanges();
}
