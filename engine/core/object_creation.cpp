// Object construction, destruction, hiding and the dependency update.
#include "engine/core/object_creation.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/memory.h"
#include "engine/core/object_slabs.h"
#include "engine/core/object_tables.h"
#include "engine/core/ptr_list.h"
#include "engine/core/rounded_constants.h"
#include "engine/core/services/action_buttons.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/custom_tools.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/motions.h"
#include "engine/core/services/object_labels.h"
#include "engine/core/services/preferences.h"
#include "engine/core/services/text_data.h"
#include "engine/core/services/undo.h"

int16_t NestedEvaluationDepth = 0;

namespace {

SketchObject* Item(PtrList list, int32_t index) {
    return static_cast<SketchObject*>(PtrListItem(list, index));
}

// Accepts null. The text block is freed only when heapLength is nonzero; the label block itself is
// always freed.
void FreeLabelBlock(ObjectLabel* label) {
    if (!label) return;
    if (label->heapLength != 0) FreeMemory(label->text.heapText);
    FreeMemory(label);
}

void ReleaseExtra(int32_t objectClass, void* extraData) {
    if (objectClass < 0 || objectClass >= kClassCount) return;
    if (InitExtraFn init = ObjectClassTable[objectClass].initExtra) init(nullptr, extraData);
}

// Everything a construction was handed goes when it makes nothing.
SketchObject* FailConstruction(const ConstructRequest* r, int32_t objectClass) {
    // The request is const, so its lists are copied into locals before FreePtrList takes their
    // addresses. Always answers null, so a caller can return it directly. It is also used on
    // reuse, where it gives up pieces that are no longer needed.
    ReleaseExtra(objectClass, r->extraData);
    PtrList parents = r->parents;
    PtrList data = r->constructionData;
    FreePtrList(&parents);
    FreePtrList(&data);
    FreeLabelBlock(r->label);
    return nullptr;
}

// The range check makes an invalid type answer false instead of reading past the table.
bool TypeHasFlag(int32_t type, uint32_t flag) {
    return type >= 0 && type < kConstructionTypeCount && (ConstructionTypeTable[type].flags & flag);
}

// The first two doubles of a construction-data block (bytes 0 and 8).
bool ReadTwoReals(PtrList list, double* first, double* second) {
    // Uses the list's capacity in pointer slots, not its item count, because the doubles are
    // stored as raw bytes over the item area. On a 64-bit build, 16 bytes need 2 slots; memcpy
    // keeps the reads free of alignment and aliasing rules.
    int32_t count = 0;
    const int32_t capacity = PtrListSize(list, &count);
    if (static_cast<size_t>(capacity) * sizeof(void*) < 2 * sizeof(double)) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(PtrListData(list));
    std::memcpy(first, bytes, sizeof(double));
    std::memcpy(second, bytes + sizeof(double), sizeof(double));
    return true;
}

bool IsWholeTurn(double turns) {
    // fmod keeps the sign, so fabs folds negative sums in too. For example, 2.25 gives 0.25 (not
    // whole), -1.0 gives 0, and 0.9999999999995 passes through the upper bound.
    const double f = std::fabs(std::fmod(turns, 1.0));
    return f < 1e-12 || f > 0.999999999999;
}

// A chain of fixed rotations about one centre that adds up to whole turns leads back to
// its first pre-image.
SketchObject* FindRotationChainStart(SketchObject* preImage, SketchObject* centre, PtrList data) {
    // turns starts with the new rotation's own angle; each loop step checks the current object,
    // adds its angle and steps back to its first parent. For example, a quarter turn applied to
    // R3, where R3, R2 and R1 are quarter turns about the same centre leading back from P: the
    // sums go 0.25, 0.5, 0.75, 1.0, and P is answered. A link of another type, another centre or
    // unreadable data answers null. A zero rotation answers preImage itself.
    double first, second;
    if (!ReadTwoReals(data, &first, &second)) return nullptr;
    double turns = std::atan2(first, second) * kTurnsPerRadian;
    SketchObject* current = preImage;
    while (!IsWholeTurn(turns)) {
        if (!current || current->constructionType != kTypeRotateFixed ||
            Item(current->parents, 1) != centre ||
            !ReadTwoReals(current->constructionData, &first, &second)) {
            return nullptr;
        }
        turns += std::atan2(first, second) * kTurnsPerRadian;
        current = Item(current->parents, 0);
    }
    return current;
}

bool PointLiesOn(SketchObject* point, SketchObject* b) {
    // b's type must be a valid table index. This is true when b is a constructed object.
    const uint32_t flags = ConstructionTypeTable[b->constructionType].flags;
    // point is one of b's first two parents that b's type flags as lying on b, or point is a
    // point-on type whose first parent is b.
    if ((flags & kTypeFirstParentOn) && Item(b->parents, 0) == point) return true;
    if ((flags & kTypeSecondParentOn) && Item(b->parents, 1) == point) return true;
    return TypeHasFlag(point->constructionType, kTypePointOnParents) && Item(point->parents, 0) == b;
}

bool ShareOneWay(SketchObject* a, SketchObject* b, SketchObject** point) {
    // Only a's first two parents that its type flags as lying on a are tried. *point is written
    // only on success.
    const uint32_t flags = ConstructionTypeTable[a->constructionType].flags;
    const uint32_t onA[2] = { kTypeFirstParentOn, kTypeSecondParentOn };
    for (int32_t i = 0; i < 2; ++i) {
        if (!(flags & onA[i])) continue;
        SketchObject* p = Item(a->parents, i);
        if (p && PointLiesOn(p, b)) {
            *point = p;
            return true;
        }
    }
    return false;
}

void LinkChain(SketchObject* const* objects, int32_t count) {
    // Chains the array in its own order through tempLink and ends it with null. A count of zero
    // touches nothing.
    for (int32_t i = 0; i < count; ++i) objects[i]->tempLink = (i + 1 < count) ? objects[i + 1] : nullptr;
}

// The selected objects chained oldest first (most recent last); answers the count.
int32_t LinkSelectionOldestFirst(SketchObject** first) {
    // Prepending each object reverses the selection chain, so the chain's last object becomes the
    // answer's first.
    SketchObject* chain = nullptr;
    int32_t count = 0;
    for (SketchObject* o = CurrentSketch()->selectionHead; o; o = o->nextSelected) {
        o->tempLink = chain;
        chain = o;
        ++count;
    }
    *first = chain;
    return count;
}

}  // namespace

// Every piece handed in (extraData, parents, constructionData) belongs to the construction, which
// frees it on failure or on reuse. Reuse is always allowed here and no label is given.
SketchObject* ConstructObject(int32_t type, void* extraData, PtrList parents,
                              PtrList constructionData, bool link, bool undo, uint16_t* outFlags) {
    ConstructRequest r = {};
    r.extraData = extraData;
    r.parents = parents;
    r.constructionData = constructionData;
    r.link = link;
    r.undo = undo;
    r.outFlags = outFlags;
    r.allowReuse = true;
    if (type < 0 || type >= kConstructionTypeCount) return FailConstruction(&r, kNoClass);
    SketchObject* first = Item(parents, 0);
    // The class is resolved from the type and the first parent. kNoClass fails the construction
    // before any style is read.
    const int32_t objectClass = ResolveObjectClass(type, first);
    if (objectClass == kNoClass) return FailConstruction(&r, kNoClass);
    const ConstructionTypeRecord& row = ConstructionTypeTable[type];
    // The style comes from the parent only when the type asks for it and a first parent exists.
    // Otherwise the preferences' line style is used (1 for classes without line styles) with the
    // sketch palette's colour for the class.
    const bool fromParent = (row.flags & kTypeStyleFromParent) && first;

    ObjectTemplate& t = r.objectTemplate;
    t.constructionType = type;
    t.objectClass = objectClass;
    t.objectKind = (type == kTypeDerivative) ? kKindApproximateDerivative : kKindPoint;
    if (fromParent) {
        t.lineStyle = first->lineStyle;
        t.color = first->color;
    } else {
        t.lineStyle = ObjectClassTable[objectClass].hasLineStyle ? ThePreferences().newLineStyle : 1;
        t.color = CurrentSketch()->settings.palette[ObjectClassTable[objectClass].colorSlot];
    }
    return ConstructObjectWithTemplate(&r);
}

SketchObject* ConstructObjectEx(const ObjectTemplate* objectTemplate, void* extraData,
                                PtrList parents, PtrList constructionData, ObjectLabel* label,
                                uint16_t* outFlags, bool allowReuse) {
    // The aggregate's fields in order: template, extraData, parents, data, label, link true, undo
    // false, outFlags, allowReuse. The object is therefore linked but records no undo.
    ConstructRequest r = { *objectTemplate, extraData, parents, constructionData, label,
                           true, false, outFlags, allowReuse };
    return ConstructObjectWithTemplate(&r);
}

// Answers a new object, an existing equal one, or null. In every case the request's lists, label
// and extraData are either taken over by the object or freed, so the caller must not use them
// afterwards.
SketchObject* ConstructObjectWithTemplate(const ConstructRequest* r) {
    const int32_t type = r->objectTemplate.constructionType;
    uint16_t ignored = 0;
    // With no outFlags the flags go to a local, so the code below can write them without checks.
    uint16_t* outFlags = r->outFlags ? r->outFlags : &ignored;
    *outFlags = kConstructedNew;
    if (type < 0 || type >= kConstructionTypeCount) return FailConstruction(r, kNoClass);
    SketchObject* first = Item(r->parents, 0);
    // A free type takes its class from the template and the others from the type table.
    // kClassOfImage defers to the first parent's class's imageClass, or becomes kNoClass when
    // there is no parent.
    int32_t objectClass = (type == kTypeFree) ? r->objectTemplate.objectClass
                                              : ConstructionTypeTable[type].objectClass;
    if (objectClass == kClassOfImage) {
        objectClass = first ? ObjectClassTable[first->objectClass].imageClass : kNoClass;
    }
    if (objectClass < 0 || objectClass >= kClassCount) return FailConstruction(r, kNoClass);

    if (r->allowReuse) {
        bool reversed = false;
        // An equal object makes this construction unnecessary. Its flags say whether the parents
        // matched in reverse, and a template asking to be shown shows a hidden equal.
        SketchObject* equal = FindEquivalentObject(ConstructionTypeTable[type].duplicateRule,
                                                   r->parents, r->constructionData, type, &reversed);
        if (equal) {
            FailConstruction(r, objectClass);  // the handed-over pieces are not needed
            *outFlags = reversed ? kReusedReversed : kReusedEqual;
            if (r->objectTemplate.hidden == kShown && equal->hidden != kShown) {
                *outFlags |= kReusedAndShown;
                ChangeObjectHidden(equal, kShown, false);
            }
            // Showing a reused object is undoable ("Show"); a plain reuse records nothing.
            if (r->undo) return RecordNewObjectUndo(equal, r->link, *outFlags);
            return equal;
        }
    }

    SketchObject* object = AllocObject(objectClass, &r->objectTemplate);
    if (!object) return FailConstruction(r, objectClass);
    // On failure SetObjectParents has already freed the parents list and set object->parents to 0.
    if (!SetObjectParents(object, r->parents)) {
        FreeObjectRecord(object);
        // parents is cleared in the copy so FailConstruction does not free that list a second
        // time. It still releases the data, label and extraData.
        ConstructRequest rest = *r;
        rest.parents = 0;  // already freed
        return FailConstruction(&rest, objectClass);
    }
    // From here the object owns the data. DestroyObject with freeLists true frees it on later
    // failures.
    object->constructionData = r->constructionData;

    int32_t kind = r->objectTemplate.objectKind;
    if (type != kTypeFree && type != kTypeDerivative) {
        kind = ConstructionTypeTable[type].objectKind;
        // An empty parents list leaves parents at 0, and a non-free type is then kept as
        // kTypeFree.
        if (object->parents == 0) object->constructionType = kTypeFree;
    }
    // Image and locus kinds follow the first parent's kind. Without a parent, an image becomes
    // kKindObject and a locus becomes kKindOtherLocus.
    if (kind == kKindOfImage || kind == kKindOfLocus) {
        kind = first ? KindFromFirstParent(kind, first->objectKind, first->objectClass == kClassPoint)
                     : kind == kKindOfImage ? kKindObject : kKindOtherLocus;
    }
    object->objectKind = kind;

    // The text style area is zero from the allocation.
    if (ObjectClassTable[objectClass].textFamily != 7) ApplyDefaultTextStyle(object);

    // The label struct is copied by value and its block freed. Its heap text pointer is now the
    // object's, so the text must not be freed with the block.
    if (r->label) {
        object->label = *r->label;
        FreeMemory(r->label);  // its heap text now belongs to the object
        // The label comes without its measured box: a zero width would pass for measured,
        // and the label would be placed, hit and redrawn as an empty box while drawn whole.
        object->labelPlace.width = -1;
    }
    if (InitExtraFn init = ObjectClassTable[objectClass].initExtra) {
        // A failing initExtra destroys the unlinked object with its lists; null then reports the
        // failure.
        if (!init(object, r->extraData)) {
            DestroyObject(object, false, true);
            return nullptr;
        }
    }
    // An object whose first label (a button's caption) found no memory would stand
    // without it: the construction fails as for any other want of memory.
    if (!r->label && InitObjectLabel(object) != 0) {
        DestroyObject(object, false, true);
        return nullptr;
    }
    // Linking happens before undo is recorded, and RecordNewObjectUndo is told so (r->link), so
    // that on a failed record it destroys the object as linked.
    if (r->link) LinkObjectIntoSketch(object, kNotLinked);
    if (r->undo) return RecordNewObjectUndo(object, r->link, *outFlags);
    return object;
}

// The record is zero-filled with the class's size, so every field not set by InitObjectRecord
// starts at zero. Answers null when memory runs out.
SketchObject* AllocObject(int32_t objectClass, const ObjectTemplate* t) {
    auto* object = static_cast<SketchObject*>(
        AllocMemory(ObjectClassTable[objectClass].objectSize, kAllocZero));
    if (!object) return nullptr;
    InitObjectRecord(object, objectClass, t);
    return object;
}

void InitObjectRecord(SketchObject* object, int32_t objectClass, const ObjectTemplate* t) {
    object->constructionType = t->constructionType;
    object->traced = t->traced;
    object->hidden = t->hidden;
    object->objectClass = objectClass;
    object->lineStyle = t->lineStyle;
    object->color = t->color;
    object->prevInSketch = object->nextInSketch = kNotLinked;
    object->nextSelected = kNotLinked;
    object->prevInLayer = object->nextInLayer = kNotLinked;
    object->nextMoved = kNotLinked;
    object->bounds = kEmptyScreenRect;
    object->coreBounds = kEmptyScreenRect;
    object->selectable = 1;
    // A givenIndex of -1 makes RecomputeObject and RecomputeObjectRun compute the object. Any
    // other value is answered without computing.
    object->givenIndex = -1;
}

bool SetObjectParents(SketchObject* object, PtrList parents) {
    // The structure count is bumped first, even when the call fails.
    ++CurrentSketch()->structureChangeCount;
    int32_t count = 0;
    PtrListSize(parents, &count);
    if (count == 0) {
        FreePtrList(&parents);
        object->parents = 0;
        return true;
    }
    object->parents = parents;
    for (int32_t i = 0; i < count; ++i) {
        // Appending may move the arena: read the parent again each time.
        SketchObject* parent = Item(parents, i);
        // A parent listed twice gets two children entries, matching UnlinkFromParents. On failure
        // only the parents before i are undone, since the failed append left parent i unchanged.
        if (!PtrListAppend(&parent->children, object)) {
            for (int32_t j = 0; j < i; ++j) PtrListRemove(Item(parents, j)->children, object, false);
            FreePtrList(&parents);
            object->parents = 0;
            return false;
        }
    }
    return true;
}

// Only children of the first parent are searched, so an equal object must share that parent.
// pattern, when given, narrows calculations through the sameCalculation hook. *reversed is cleared
// first, so every path leaves it defined.
SketchObject* FindEquivalentObject(int32_t rule, PtrList parents, PtrList constructionData,
                                   int32_t type, bool* reversed, const SketchObject* pattern) {
    *reversed = false;
    if (rule == 0) return nullptr;
    SketchObject* first = Item(parents, 0);
    if (!first) return nullptr;
    int32_t count = 0;
    void** children = PtrListItems(first->children, &count);
    // Rules 4 and 5 accept the parents in either order; only rule 4 reports the reversal. Rules 2,
    // 3 and 6 also require equal construction data.
    const bool reversible = rule == 4 || rule == 5;
    const bool sameData = rule == 2 || rule == 3 || rule == 6;
    for (int32_t i = 0; i < count; ++i) {
        auto* c = static_cast<SketchObject*>(children[i]);
        if (c->constructionType != type) continue;
        if (auto same = LaterForms().engine.sameCalculation;
            same && pattern && c->objectClass == kClassCalculation && !same(c, pattern))
            continue;
        // Rule 9 takes the first child of the type whose first parent is the same, whatever its
        // other parents or data.
        if (rule == 9) {
            if (Item(c->parents, 0) == first) return c;
            continue;
        }
        bool wasReversed = false;
        if (!PtrListEqual(c->parents, parents, reversible, &wasReversed)) continue;
        if (sameData && !PtrListEqual(c->constructionData, constructionData, false, nullptr)) continue;
        *reversed = wasReversed && rule == 4;
        return c;
    }
    // When no child matches, some rules answer an object of another type. Rule 5 answers a point
    // both parents share, rule 6 the start of a closed rotation chain, and rule 7 the pre-image of
    // a reflection reflected again in the same second parent.
    SketchObject* second = Item(parents, 1);
    switch (rule) {
    case 5: {
        SketchObject* point = nullptr;
        if (second && ShareDefiningParent(first, second, &point)) return point;
        return nullptr;
    }
    case 6:
        return FindRotationChainStart(first, second, constructionData);
    case 7:
        if (first->constructionType == kTypeReflection && Item(first->parents, 1) == second) {
            return Item(first->parents, 0);
        }
        return nullptr;
    default:
        return nullptr;
    }
}

bool ShareDefiningParent(SketchObject* a, SketchObject* b, SketchObject** point) {
    return ShareOneWay(a, b, point) || ShareOneWay(b, a, point);
}

bool DefaultTextStyle(int32_t objectClass, TextStyle* style) {
    const ObjectClassRecord& row = ObjectClassTable[objectClass];
    // Only text families 0 to 4 have default styles; any other family answers false and leaves
    // *style untouched.
    if (row.textFamily < 0 || row.textFamily > 4) return false;
    *style = ThePreferences().defaultTextStyles[row.textFamily];
    if (row.textFamily == 1 || row.textFamily == 2) {
        // Style colours are stored as value plus one (0 = inherit). Before any sketch
        // exists the colours a new sketch would get serve.
        const Sketch* sketch = CurrentSketch();
        // Palette colours are packed with red in the low byte, green in the next and blue in the
        // third. For example, 0x00FF8000 gives red 1, green 129 and blue 256 after the plus one.
        const uint32_t c = (sketch ? sketch->settings : ThePreferences().sketchSettings)
                               .palette[row.colorSlot];
        style->field[kStyleRed] = static_cast<int16_t>((c & 0xff) + 1);
        style->field[kStyleGreen] = static_cast<int16_t>(((c >> 8) & 0xff) + 1);
        style->field[kStyleBlue] = static_cast<int16_t>(((c >> 16) & 0xff) + 1);
    }
    return true;
}

void ApplyDefaultTextStyle(SketchObject* object) {
    TextStyle style;
    if (!DefaultTextStyle(object->objectClass, &style)) return;
    object->textStyle = style;
    // An object whose text data keeps its own style copy gets the same default, so the two stay
    // equal.
    if (TextStyle* kept = TextDataStyleOf(object)) *kept = style;
}

// Plain reuse records nothing. New objects and reused objects that were shown get one undo record.
// When no record can be made, the change is taken back and null is answered, so the construction
// counts as failed.
SketchObject* RecordNewObjectUndo(SketchObject* object, bool linked, uint16_t flags) {
    if (flags == kReusedEqual || flags == kReusedReversed) return object;
    const bool shown = (flags & kReusedAndShown) != 0;
    SketchObject* selection = nullptr;
    int32_t selected = 0;
    for (SketchObject* o = CurrentSketch()->selectionHead; o; o = o->nextSelected) ++selected;

    const UndoDescriptor header = { shown ? kUndoNameShow : kUndoNameConstruct,
                                    int16_t(3 * (object->objectKind - 1)), 0, nullptr };
    // One object list for the object, plus one for the current selection when anything is
    // selected.
    const uint32_t bytes = UndoObjectListBytes(1) + (selected ? UndoObjectListBytes(selected) : 0);
    uint8_t* cursor = nullptr;
    UndoRecord* record = UndoRecordCreate(&header, selected ? 2 : 1, bytes, &cursor);
    if (!record) {
        if (shown) {
            // A reused object may have children: hide it again rather than free it.
            ChangeObjectHidden(object, kHiddenByUser, false);
        } else {
            DestroyObject(object, linked, true);
        }
        return nullptr;
    }
    // tempLink null makes the object a one-entry chain for UndoPutObjectList.
    object->tempLink = nullptr;
    UndoPutObjectList(&cursor, 1, object, shown ? kUndoEntryShown : kUndoEntryCreated);
    if (selected) {
        LinkSelectionOldestFirst(&selection);
        UndoPutObjectList(&cursor, selected, selection, kUndoEntrySelection);
    }
    UndoRecordCommit(record, false);
    return object;
}

// The inverse of one batch item: a new object is destroyed as linked along with its lists, a
// reused object that was shown is hidden again, and a plain reuse is left alone.
void StandardBatchUnwind(int32_t, void*, SketchObject* object, uint16_t flags) {
    if (flags == kConstructedNew) {
        DestroyObject(object, true, true);
    } else if (flags & kReusedAndShown) {
        ChangeObjectHidden(object, kHiddenByUser, false);
    }
}

// Objects are created in order through the batch callback. Selection and redraw happen only once
// every item exists. Up to three undo lists are then recorded: created, shown, and parents hidden
// as consumed. Any failure unwinds everything and answers null; success answers the last item's
// object.
SketchObject* BuildObjectsWithUndo(const ObjectBatch* batch) {
    struct BatchItem { SketchObject* object; uint16_t flags; };
    const int32_t count = batch->count;
    if (count == 0) return nullptr;
    // The items, then three object arrays: created, shown, parents hidden.
    const size_t bytes = count * sizeof(BatchItem) + 3 * count * sizeof(SketchObject*);
    auto* items = static_cast<BatchItem*>(AllocMemory(bytes, kAllocZero));
    if (!items) return nullptr;
    auto** created = reinterpret_cast<SketchObject**>(items + count);
    SketchObject** shown = created + count;
    SketchObject** hidden = shown + count;

    int32_t made = 0;
    for (; made < count; ++made) {
        uint16_t flags = 0;
        SketchObject* object = batch->create(made, batch->userData, &flags);
        if (!object) break;
        items[made] = { object, flags };
        // Each new object is computed as soon as it is made, before the next item is created.
        if (flags == kConstructedNew) RecomputeObject(object, nullptr, true);
    }
    auto unwindAll = [&]() {
        // Unwinds from the newest made item back to the first.
        for (int32_t i = made - 1; i >= 0; --i) {
            batch->unwind(i, batch->userData, items[i].object, items[i].flags);
        }
    };
    if (made < count) {
        unwindAll();
        FreeMemory(items);
        return nullptr;
    }

    if (batch->replaceSelection) DeselectAll();
    int32_t createdCount = 0, shownCount = 0, hiddenCount = 0;
    for (int32_t i = 0; i < count; ++i) {
        SketchObject* object = items[i].object;
        // Only objects that exist and are shown are selected and added to the redraw area.
        if (object->exists == 1 && object->hidden == kShown) {
            if (batch->replaceSelection && ObjectClassTable[object->objectClass].drawSelected) {
                SelectSketchObject(object);
            }
            AddObjectToDirtyRect(object);
        }
        // Plain reuses go in neither list: undo has nothing to take back for them.
        if (items[i].flags & kReusedAndShown) {
            shown[shownCount++] = object;
        } else if (items[i].flags == kConstructedNew) {
            created[createdCount++] = object;
        }
        SketchObject* parent = Item(object->parents, 0);
        // A parent shared by two items is hidden and listed once, since by the second item it is
        // no longer kShown. This keeps hiddenCount at count or below.
        if (batch->hideFirstParents && parent && parent->hidden == kShown) {
            hidden[hiddenCount++] = parent;
            ChangeObjectHidden(parent, kHiddenAsConsumed, false);
        }
    }

    // With only plain reuses, or an undo noun of kBatchNoUndo, no record is made; parents hidden
    // above then stay hidden.
    if (batch->undoNoun != kBatchNoUndo && (createdCount || shownCount)) {
        const UndoDescriptor header = { createdCount ? kUndoNameConstruct : kUndoNameShow,
                                        int16_t(batch->undoNoun), 0, nullptr };
        const int32_t counts[3] = { createdCount, shownCount, hiddenCount };
        uint32_t payload = 0;
        int32_t entries = 0;
        // Only non-empty lists count as entries and take payload bytes.
        for (int32_t n : counts) {
            if (n) {
                payload += UndoObjectListBytes(n);
                ++entries;
            }
        }
        uint8_t* cursor = nullptr;
        UndoRecord* record = UndoRecordCreate(&header, entries, payload, &cursor);
        if (!record) {
            if (batch->replaceSelection) DeselectAll();
            // The consumed parents were shown before this batch: show them again.
            for (int32_t i = hiddenCount - 1; i >= 0; --i) ChangeObjectHidden(hidden[i], kShown, false);
            unwindAll();
            FreeMemory(items);
            return nullptr;
        }
        // Newest first: undo takes a later item out before the earlier ones it may be
        // built on, and redo puts them back last to first.
        for (int32_t i = 0, j = createdCount - 1; i < j; ++i, --j) std::swap(created[i], created[j]);
        SketchObject** lists[3] = { created, shown, hidden };
        const int32_t types[3] = { kUndoEntryCreated, kUndoEntryShown, kUndoEntryHidden };
        for (int32_t l = 0; l < 3; ++l) {
            if (!counts[l]) continue;
            // Each list is chained through tempLink in array order and handed over by its first
            // object.
            LinkChain(lists[l], counts[l]);
            UndoPutObjectList(&cursor, counts[l], lists[l][0], types[l]);
        }
        UndoRecordCommit(record, false);
    }
    // The objects stay alive; only the scratch block is freed.
    SketchObject* last = items[count - 1].object;
    FreeMemory(items);
    return last;
}

// Null entries are skipped. The structure count is bumped only when a sketch is current.
void UnlinkFromParents(SketchObject* object) {
    int32_t count = 0;
    PtrListSize(object->parents, &count);
    for (int32_t i = 0; i < count; ++i) {
        // One children entry per occurrence in the parents list.
        if (SketchObject* parent = Item(object->parents, i)) PtrListRemove(parent->children, object, false);
    }
    if (Sketch* sketch = CurrentSketch()) ++sketch->structureChangeCount;
}

void DestroyObject(SketchObject* object, bool linked, bool freeLists) {
    // The record is still read by every step below, so FreeObjectRecord must come last. With
    // freeLists false the lists stay with the caller.
    ClearObjectLabel(object);
    UnlinkFromParents(object);
    if (linked) {
        // A destroyed object must not stay in the selection chain.
        DeselectSketchObject(object);
        UnlinkObjectFromSketch(object);
    } else {
        // An object never linked into the sketch still has its motions notified and its action
        // button stopped.
        NotifyMotionsObjectChanged(object, 1, 1);
        ActionButtonStop(object);
    }
    UpdateMarksOnObjectChange(object, 0);
    if (ObjectFn freeExtra = ObjectClassTable[object->objectClass].freeExtra) freeExtra(object);
    if (freeLists) {
        FreePtrList(&object->parents);
        FreePtrList(&object->children);
        FreePtrList(&object->constructionData);
    }
    FreeObjectRecord(object);
}

namespace {

// The geometry part of a recompute, shared by the single call and the runs that sampling
// makes (a locus pays for it once per object per sample).
inline void RecomputeGeometry(SketchObject* object) {
    // exists is set to 1 first, then cleared when the type needs parents and any parent does not
    // exist. update runs only on an existing object and sees the parents as an array.
    const ConstructionTypeRecord& row = ConstructionTypeTable[object->constructionType];
    int32_t count = 0;
    void** parents = PtrListItems(object->parents, &count);
    object->exists = 1;
    if (row.flags & kTypeNeedsParents) {
        for (int32_t i = 0; i < count; ++i) {
            if (static_cast<SketchObject*>(parents[i])->exists != 1) {
                object->exists = 0;
                break;
            }
        }
    }
    if (object->exists && row.update) {
        row.update(object, reinterpret_cast<SketchObject* const*>(parents));
    }
}

}  // namespace

// Unlike RecomputeObject, this skips the generation bump and label placement. Objects with a given
// index are skipped.
void RecomputeObjectRun(SketchObject* const* objects, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        SketchObject* object = objects[i];
        if (object->givenIndex == -1) RecomputeGeometry(object);
    }
}

// Set only for the length of RecomputeGeometryRun. The saved value is restored, so a nested run
// keeps the outer setting.
bool gSkipScreenExtents = false;

void RecomputeGeometryRun(SketchObject* const* objects, int32_t count) {
    const bool saved = gSkipScreenExtents;
    gSkipScreenExtents = true;
    RecomputeObjectRun(objects, count);
    gSkipScreenExtents = saved;
}

// With bump, the generation is counted up and a label that follows the geometry is re-placed. With
// a rect, the object's new bounds are added, and 1 is answered when it exists and is shown.
int32_t RecomputeObject(SketchObject* object, ScreenRect* rect, bool bump) {
    if (object->givenIndex != -1) return object->givenIndex;
    if (bump) ++object->generation;
    RecomputeGeometry(object);
    if (bump && object->label.shown) {
        ObjectPredicateFn follows = ObjectClassTable[object->objectClass].labelFollowsGeometry;
        if (follows && follows(object)) PlaceObjectLabel(object);
    }
    return rect ? AddObjectBounds(rect, object) : 0;
}

int32_t AddObjectBounds(ScreenRect* rect, const SketchObject* object) {
    // Objects that do not exist or are hidden add nothing and answer 0.
    if (object->exists != 1 || object->hidden != kShown) return 0;
    UniteRect(rect, object->bounds);
    // Most objects show no label: a frame of many objects saves the call for them.
    ScreenRect label;
    if (object->label.shown && ObjectLabelRect(object, &label)) UniteRect(rect, label);
    return 1;
}

void RecomputeAndRedrawObject(SketchObject* object) {
    Sketch* sketch = CurrentSketch();
    // Old bounds are added before the recompute and new ones after, so the dirty area covers both
    // where the object was and where it is now.
    AddObjectBounds(&sketch->dirtyRect, object);
    RecomputeObject(object, &sketch->dirtyRect, true);
}

// A traversal stamp marks the seeds. Objects are then taken in sketch order when they are stamped
// or any of their parents is, and taken objects are stamped in turn. A parent's stamp is therefore
// seen only by objects scanned after it. For example, seed A, B a child of A, C a child of B, and
// D unrelated give the chain A, B, C with a count of 3.
int32_t CollectDependents(SketchObject** head, bool single) {
    Sketch* sketch = CurrentSketch();
    SketchObject* first = *head;
    if (!first) return 0;
    const uint32_t g = ++sketch->traversalGeneration;
    SketchObject* tail = nullptr;
    SketchObject* scan;
    // A single seed is kept at the head, and only the objects after it in sketch order are
    // scanned. Several seeds are gathered again from the whole sketch in sketch order.
    if (single || !first->tempLink) {
        first->traversalStamp = g;
        tail = first;
        scan = first->nextInSketch;
    } else {
        for (SketchObject* o = first; o; o = o->tempLink) o->traversalStamp = g;
        *head = nullptr;
        scan = sketch->firstObject;
    }
    int32_t count = tail ? 1 : 0;
    for (SketchObject* o = scan; o && o != kNotLinked; o = o->nextInSketch) {
        bool take = o->traversalStamp == g;
        if (!take) {
            int32_t n = 0;
            void** parents = PtrListItems(o->parents, &n);
            for (int32_t i = 0; i < n && !take; ++i) {
                take = static_cast<SketchObject*>(parents[i])->traversalStamp == g;
            }
            if (take) o->traversalStamp = g;
        }
        if (!take) continue;
        if (tail) {
            tail->tempLink = o;
        } else {
            *head = o;
        }
        tail = o;
        ++count;
    }
    if (tail) tail->tempLink = nullptr;
    return count;
}

// Linked follows the tempLink chain from object. Otherwise the array is read up to its null entry,
// and a null array does nothing.
void RecomputeObjects(SketchObject* object, bool linked, SketchObject* const* array) {
    if (linked) {
        for (SketchObject* o = object; o; o = o->tempLink) RecomputeAndRedrawObject(o);
        return;
    }
    for (; array && *array; ++array) RecomputeAndRedrawObject(*array);
}

void RecomputeListedObjects(const ObjectFlagsEntry* items, ScreenRect* rect, bool skipOldBounds) {
    ScreenRect running = kEmptyScreenRect;
    for (; items->object; ++items) {
        // Entries with flag 0x4 but not 0x1 are not recomputed; only their current bounds are
        // added.
        if ((items->flags & 0x4) && !(items->flags & 0x1)) {
            AddObjectBounds(&running, items->object);
            continue;
        }
        if (!skipOldBounds) AddObjectBounds(&running, items->object);
        RecomputeObject(items->object, &running, true);
    }
    Sketch* sketch = CurrentSketch();
    UniteRect(&sketch->dirtyRect, running);
    // The rect passed in is added to the dirty area and then replaced by this call's area. Passing
    // the same rect on the next call therefore also redraws where these objects were drawn this
    // time.
    UniteRect(&sketch->dirtyRect, *rect);
    *rect = running;
}

ScreenRect RecomputeSketch(bool accumulateOldBounds) {
    return RecomputeSketchFrom(CurrentSketch()->firstObject, accumulateOldBounds);
}

// Walks to a null link only. Answers the sketch's whole dirty area, not just what this walk added.
ScreenRect RecomputeSketchFrom(SketchObject* first, bool accumulateOldBounds) {
    Sketch* sketch = CurrentSketch();
    ScreenRect running = kEmptyScreenRect;
    for (SketchObject *o = first, *next; o; o = next) {
        // The next record is asked for while this one is recomputed.
        next = o->nextInSketch;
        // The next record is fetched early so it is ready when its turn comes.
        if (next) PrefetchRecomputedRecord(next);
        if (accumulateOldBounds) AddObjectBounds(&running, o);
        RecomputeObject(o, &running, true);
    }
    UniteRect(&sketch->dirtyRect, running);
    return sketch->dirtyRect;
}

ResultCode SetObjectHidden(SketchObject* object, int32_t state, bool recordUndo) {
    // The same state returns at once, with no redraw and no undo record.
    if (object->hidden == state) return kResultOK;
    return ChangeObjectHidden(object, state, recordUndo);
}

ResultCode ChangeObjectHidden(SketchObject* object, int32_t state, bool recordUndo) {
    // An object not in the sketch only has its field set: no count, no redraw, no undo.
    if (!IsLinkedIntoSketch(object)) {
        object->hidden = state;
        return kResultOK;
    }
    Sketch* sketch = CurrentSketch();
    if (gEngine.currentIsFront) CmdStateInvalidate(kCommandGroupGridAndHidden);
    AddObjectToDirtyRect(object);
    const int32_t old = object->hidden;
    object->hidden = state;
    // The count holds the objects in state 1, whatever the other state is.
    if (state == kHiddenByUser && old != kHiddenByUser) ++sketch->hiddenCount;
    if (state != kHiddenByUser && old == kHiddenByUser) --sketch->hiddenCount;
    if (state == kShown) {
        // Shown objects are recomputed without a generation bump. This draws them at their current
        // geometry, and the second dirty-rect call covers that new place.
        RecomputeObject(object, nullptr, false);
        ObjectPredicateFn follows = ObjectClassTable[object->objectClass].labelFollowsGeometry;
        if (object->label.shown && follows && follows(object)) PlaceObjectLabel(object);
    }
    AddObjectToDirtyRect(object);
    ResultCode result = kResultOK;
    if (recordUndo) {
        const UndoDescriptor descriptor = { state == kShown ? kUndoNameShow : kUndoNameHide,
                                            int16_t(3 * (object->objectKind - 1)), 0, nullptr };
        // The result is the undo record's result; without undo it is always kResultOK.
        result = UndoRecordOneObject(&descriptor, object, false);
    }
    ActionButtonsOfObject(object);
    return result;
}
