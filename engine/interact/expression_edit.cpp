// Expression edits and their undo entry.
#include "engine/interact/expression_edit.h"

#include <cstring>
#include <vector>

#include "engine/calc/calculation_objects.h"
#include "engine/calc/derivative.h"
#include "engine/calc/measurements.h"
#include "engine/core/alerts.h"
#include "engine/core/locus.h"
#include "engine/core/memory.h"
#include "engine/core/object_parents.h"
#include "engine/core/services/custom_tools.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/ptr_list.h"
#include "engine/core/services/undo.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/interact/derivative_command.h"
#include "engine/text/captions.h"
#include "engine/text/object_labels.h"
#include "engine/text/string_groups.h"

namespace {

// Shown by SwapExpressionUndo only while gFirstApplication is set and the units walk reports
// dependants that consume the value.
constexpr int32_t kAlertUnitsWarning = 126;

// Set only while ApplyEditedExpression carries its record out: a units change is told
// then, not again on undo and redo.
bool gFirstApplication = false;

using ExpressionItem = ExpressionEditItem;

// The payload is a uint32_t count followed by packed items; the count is clamped to what the entry
// length holds. For example, a count of 5 with room for only 2 items gives 2.
uint32_t ItemCount(const UndoEntry& e) {
    uint32_t n = 0;
    if (e.length >= sizeof n) std::memcpy(&n, e.payload, sizeof n);
    const uint32_t room = (e.length - sizeof n) / sizeof(ExpressionItem);
    return n < room ? n : room;
}
// The payload need not be aligned for the items: they are copied out and back.
std::vector<ExpressionItem> LoadItems(const UndoEntry& e) {
    std::vector<ExpressionItem> items(ItemCount(e));
    if (!items.empty()) std::memcpy(items.data(), e.payload + sizeof(uint32_t), items.size() * sizeof(ExpressionItem));
    return items;
}
// Writing the items back is needed because swapping changes them: afterwards the record holds the
// state that is not in effect.
void StoreItems(const UndoEntry& e, const std::vector<ExpressionItem>& items) {
    if (!items.empty()) std::memcpy(e.payload + sizeof(uint32_t), items.data(), items.size() * sizeof(ExpressionItem));
}

// Swaps the parents, form, tokens, code and kind between the object and the item. Doing it twice
// restores both sides, so one function serves both undo and redo.
void ExchangeFields(ExpressionItem* item) {
    SketchObject* o = item->object;
    CalculationData* c = CalculationDataOf(o);
    std::swap(o->parents, item->parents);
    std::swap(c->form, item->form);
    std::swap(c->infixCount, item->count);
    std::swap(c->infixTokens, item->tokens);
    std::swap(c->compiled, item->compiled);
    std::swap(o->objectKind, item->kind);
}

// Exchanges one item; false (nothing exchanged) when its new parents cannot be linked.
bool SwapItem(ExpressionItem* item) {
    // The dirty rect is taken before the change so the old drawing is erased. Links to the old
    // parents are dropped before the list is replaced, and `old` is kept so they can be relinked
    // on failure.
    SketchObject* o = item->object;
    AddObjectToDirtyRect(o);
    UnlinkFromParents(o);
    const PtrList old = o->parents;
    ExchangeFields(item);
    // SetObjectParents takes the list over: it stays the item's until linked.
    if (!SetObjectParents(o, o->parents)) {
        // Nulling the object's list before swapping back puts the old list on the object and
        // leaves the item with a null list. The freed list is then in neither place.
        o->parents = 0;
        ExchangeFields(item);
        item->parents = 0;  // freed by the failed link
        SetObjectParents(o, old);
        return false;
    }
    // Derivatives keep their type. Otherwise, an object with parents becomes a function or a
    // calculation depending on its form, and one without parents becomes free.
    if (o->constructionType != kTypeDerivative) {
        const bool function = IsFunctionForm(CalculationDataOf(o)->form);
        o->constructionType = o->parents ? (function ? kTypeFunction : kTypeCalculation) : kTypeFree;
    }
    // The expression changed, so cached calls and values are invalidated and the generation moves
    // on.
    CalculationDataOf(o)->callMemoValid = 0;
    ++o->generation;
    ClearValueSlots(o);
    return true;
}

// Two mismatched expressions count as equal whatever their exponents. Otherwise they differ when
// the angle or distance exponent differs, or when only one is mismatched. For example, distance
// exponents 1 and 2 with no mismatch give true.
bool UnitsDiffer(const CompiledExpression& a, const CompiledExpression& b) {
    if (a.unitsMismatch && b.unitsMismatch) return false;
    return a.angleExponent != b.angleExponent || a.distanceExponent != b.distanceExponent ||
           (a.unitsMismatch != 0) != (b.unitsMismatch != 0);
}

// Whether dependants that consume the value may act differently; the items hold the
// code the objects had before the swap.
bool UpdateEditedUnits(ExpressionItem* items, uint32_t n) {
    // Function forms always have their dependants walked. A calculation whose units did not change
    // only has its kind reset.
    bool affected = false;
    for (uint32_t k = 0; k < n; ++k) {
        SketchObject* o = items[k].object;
        const CalculationData* c = CalculationDataOf(o);
        if (IsFunctionForm(c->form) || UnitsDiffer(c->compiled, items[k].compiled))
            affected = UpdateUnitsOfDependents(o) || affected;
        else
            SetCalculationKind(o);
    }
    return affected;
}

// The loop runs backward so the tempLink chain starts at items[0] and keeps item order.
// CollectDependents then extends the chain, and every object on it is recomputed and redrawn.
void RecomputeEdited(ExpressionItem* items, uint32_t n) {
    SketchObject* head = nullptr;
    for (uint32_t k = n; k-- > 0;) {
        items[k].object->tempLink = head;
        head = items[k].object;
    }
    CollectDependents(&head, false);
    for (SketchObject* o = head; o; o = o->tempLink) RecomputeAndRedrawObject(o);
}

// Frees everything the item owns; tokens is nulled after its free.
void ReleaseItem(ExpressionItem* item) {
    FreePtrList(&item->parents);
    if (item->tokens) FreeMemory(item->tokens);
    item->tokens = nullptr;
    FreeCompiledExpression(&item->compiled);
}

// A count of zero yields a null list and success; false means only that the allocation failed.
bool ListOf(SketchObject* const* items, uint32_t count, PtrList* out) {
    *out = 0;
    if (count == 0) return true;
    if (!AllocPtrList(int32_t(count), int32_t(count), out)) return false;
    std::memcpy(PtrListData(*out), items, count * sizeof(SketchObject*));
    return true;
}

}  // namespace

// Undo and redo are the same exchange; the direction only picks the order. Forward goes in item
// order and undo in reverse. If forward fails at done=2 of 3, items 1 and 0 are swapped back, in
// that order.
ResultCode SwapExpressionUndo(const UndoEntry& e, int32_t direction) {
    std::vector<ExpressionItem> items = LoadItems(e);
    const uint32_t n = uint32_t(items.size());
    const bool forward = direction != kUndoDirectionUndo;
    for (uint32_t done = 0; done < n; ++done) {
        const uint32_t k = forward ? done : n - 1 - done;
        if (SwapItem(&items[k])) continue;
        // All or nothing: the items already exchanged go back.
        for (uint32_t back = done; back-- > 0;) SwapItem(&items[forward ? back : n - 1 - back]);
        StoreItems(e, items);
        return kResultOutOfMemory;
    }
    // Stored back so the record keeps the now-inactive state for the opposite direction.
    StoreItems(e, items);
    // Each edited object is recomputed first. Units are then inferred from its new code, and only
    // then are dependants recomputed, so they see the new units.
    for (uint32_t k = 0; k < n; ++k) RecomputeObject(items[k].object, nullptr, true);
    const bool affected = UpdateEditedUnits(items.data(), n);
    RecomputeEdited(items.data(), n);
    SketchObject* first = items.empty() ? nullptr : items[0].object;
    // A function's head names its variable, and a value shown by its original name
    // shows the expression: what is named after them follows.
    if (first && (items[0].form != CalculationDataOf(first)->form || ValueDisplayOf(first)->displayMode == 0))
        PropagateLabelChange(first);
    // The first item is selected only when it exists, is shown and is not already selected.
    if (first && first->exists == 1 && first->hidden == kShown && !IsSelected(first)) SelectSketchObject(first);
    if (affected && gFirstApplication) {
        // Pending redraws are flushed so the sketch shows the change before the alert appears.
        FlushPendingRedraw(0);
        ShowAlertByCode(kAlertUnitsWarning, 0);
    }
    return kResultOK;
}

// A calculation gets a precision chosen from whether it has distance and angle units, with both
// treated as absent on a mismatch. Its children are then walked. Returns true when some path
// reaches a child whose type consumes the value.
bool UpdateUnitsOfDependents(SketchObject* object) {
    CalculationData* c = CalculationDataOf(object);
    if (c && c->form == kFormCalculation) {
        const ExpressionUnitsInfo u = ExpressionUnits(object);
        ValueDisplayOf(object)->precision =
            DefaultPrecision(!u.mismatch && u.distanceExponent != 0, !u.mismatch && u.angleExponent != 0, false);
        SetCalculationKind(object);
        ClearValueSlots(object);
    }
    bool affected = false;
    int32_t n = 0;
    void** children = PtrListItems(object->children, &n);
    std::vector<SketchObject*> list;
    for (int32_t k = 0; k < n; ++k) list.push_back(static_cast<SketchObject*>(children[k]));  // the visit may change the list
    for (SketchObject* child : list) {
        CalculationData* cc = CalculationDataOf(child);
        if (cc && cc->form == kFormCalculation && child->constructionType != kTypeFree) {
            // The code before inference is kept so that only a real change of units recurses
            // further.
            const CompiledExpression before = cc->compiled;
            InferExpressionUnits(&cc->compiled, ParentItemsOf(child), ParentCountOf(child), nullptr);
            if (UnitsDiffer(before, cc->compiled)) affected = UpdateUnitsOfDependents(child) || affected;
            else SetCalculationKind(child);
        } else if (cc && KindIsA(child->objectKind, kKindFunction)) {
            affected = UpdateUnitsOfDependents(child) || affected;
        } else if (ConstructionTypeTable[child->constructionType].flags & kTypeConsumesValue) {
            affected = true;
        }
    }
    return affected;
}

void FreeExpressionUndoRecord(const UndoEntry& e) {
    // Releases what each item owns and writes the nulled fields back into the payload.
    std::vector<ExpressionItem> items = LoadItems(e);
    for (ExpressionItem& item : items) ReleaseItem(&item);
    StoreItems(e, items);
}

// Walks breadth-first through children that are functions or derived functions, with `sources`
// serving as both the queue and the visited set. It keeps only derived functions whose first
// parent is the source they were reached from. The array is allocated and the caller frees it; the
// result is null with a count of 0 when nothing is found or the allocation fails.
SketchObject** CollectDerivedFunctions(SketchObject* function, uint32_t* count) {
    std::vector<SketchObject*> found;
    std::vector<SketchObject*> sources = {function};
    for (size_t s = 0; s < sources.size(); ++s) {
        int32_t n = 0;
        void** children = PtrListItems(sources[s]->children, &n);
        for (int32_t k = 0; k < n; ++k) {
            auto* child = static_cast<SketchObject*>(children[k]);
            if (!CalculationDataOf(child)) continue;
            const bool derived = KindIsA(child->objectKind, kKindDerivedFunction);
            if (!derived && !KindIsA(child->objectKind, kKindFunction)) continue;
            bool seen = false;
            // Linear scan so that an object reached twice, as in a diamond or cycle, is walked
            // once.
            for (SketchObject* f : sources) seen = seen || f == child;
            if (seen) continue;
            sources.push_back(child);
            if (derived && ParentCountOf(child) && ParentItemsOf(child)[0] == sources[s]) found.push_back(child);
        }
    }
    *count = uint32_t(found.size());
    if (found.empty()) return nullptr;
    auto** out = static_cast<SketchObject**>(AllocMemory(found.size() * sizeof(SketchObject*), 0));
    if (!out) {
        *count = 0;
        return nullptr;
    }
    std::memcpy(out, found.data(), found.size() * sizeof(SketchObject*));
    return out;
}

// Item 0 carries the edited object's new parents, tokens and code. Each derived function gets one
// more item with an approximate derivative. All items go into one undo record, together with
// resampled plots when the form changes.
ResultCode ApplyEditedExpression(SketchObject* object, const ParentArray* parents, InfixExpression* record,
                                 CompiledExpression* compiled) {
    uint32_t derivedCount = 0;
    SketchObject** derived = nullptr;
    if (IsFunctionForm(record->form)) derived = CollectDerivedFunctions(object, &derivedCount);
    const uint32_t n = 1 + derivedCount;
    std::vector<ExpressionItem> items(n, ExpressionItem{});
    // The list is built before the assignment, and the assignment reuses items[0].parents, so the
    // list is not lost.
    bool ok = ListOf(parents->items, parents->count, &items[0].parents);
    items[0] = {object, items[0].parents, record->form, record->count, record->tokens, *compiled, object->objectKind};
    // Derived functions take the approximate definition now, which needs nothing of
    // their source's new code, and the exact one once the edit is in effect.
    for (uint32_t k = 0; k < derivedCount && ok; ++k) {
        SketchObject* source = ParentItemsOf(derived[k])[0];
        InfixExpression approximate{};
        ParentArray used{};
        ok = BuildDerivativeExpression(&approximate, &used, source, false, nullptr) == kResultOK;
        if (!ok) break;
        ExpressionItem& item = items[1 + k];
        // The compiled field starts empty and is filled by the compile just below.
        item = {derived[k], 0, approximate.form, approximate.count, approximate.tokens, {}, kKindApproximateDerivative};
        ParentArray pinned{};
        ok = CompileExpression(&approximate, used.items, used.count, source, &item.compiled, &pinned, nullptr) ==
             kCompileOK;
        FreeParentArray(&used);
        if (ok) ok = ListOf(pinned.items, pinned.count, &item.parents);
        FreeParentArray(&pinned);
    }
    UndoRecord* undo = nullptr;
    uint8_t* cursor = nullptr;
    // One count word plus n packed items; for n = 3 that is 4 + 3 * sizeof(ExpressionItem).
    const uint32_t bytes = uint32_t(sizeof(uint32_t) + n * sizeof(ExpressionItem));
    // A function changing form has its plots resampled for the new form in the same step.
    const bool formChanged = CalculationDataOf(object)->form != record->form;
    uint32_t plotBytes = 0;
    // This first call, with a null cursor, only counts the plot entries and their bytes. The call
    // after the record is made writes them.
    const int32_t plots = formChanged ? SampleLociOfObject(object, record->form, nullptr, &plotBytes) : 0;
    if (ok) {
        const UndoDescriptor name = {kUndoNameEdit, int16_t(KindNounItem(object->objectKind, kNounSingular)), 0, nullptr};
        undo = UndoRecordCreate(&name, 1 + plots, bytes + plotBytes, &cursor);
    }
    if (!undo) {
        // The caller keeps its tokens and code; what was made here goes.
        items[0].tokens = nullptr;
        items[0].compiled = CompiledExpression{};
        for (ExpressionItem& item : items) ReleaseItem(&item);
        if (derived) FreeMemory(derived);
        return kResultOutOfMemory;
    }
    UndoPutEntryHead(&cursor, kUndoEntryExpressionEdit, bytes);
    std::memcpy(cursor, &n, sizeof n);
    std::memcpy(cursor + sizeof n, items.data(), n * sizeof(ExpressionItem));
    cursor += bytes;
    if (plots) SampleLociOfObject(object, record->form, &cursor, nullptr);
    // The tokens and code now belong to the record; clearing the caller's copies keeps them from
    // being freed twice.
    record->tokens = nullptr;
    *compiled = CompiledExpression{};
    gFirstApplication = true;
    const ResultCode rc = UndoRecordCommit(undo, true);
    gFirstApplication = false;
    // Derived functions receive their exact definition only after the edit has been committed
    // successfully.
    if (rc == kResultOK && derivedCount) RebuildDerivatives(derived, derivedCount, true);
    if (derived) FreeMemory(derived);
    return rc;
}

// Compiles against the object's current parents and, on success, applies the result. Anything
// ApplyEditedExpression took has been nulled, so the frees below release only what it left behind.
// The tokens are owned here either way. Returns either the compile code or the apply result.
int32_t ApplyEditedExpressionTokens(SketchObject* object, int32_t form, uint16_t* tokens, uint32_t count) {
    InfixExpression record{form, count, tokens};
    CompiledExpression code{};
    ParentArray used{};
    int32_t rc = CompileExpression(&record, ParentItemsOf(object), ParentCountOf(object), nullptr, &code, &used, nullptr);
    if (rc == kCompileOK) rc = ApplyEditedExpression(object, &used, &record, &code);
    FreeParentArray(&used);
    FreeCompiledExpression(&code);
    if (record.tokens) FreeMemory(record.tokens);
    return rc;
}
