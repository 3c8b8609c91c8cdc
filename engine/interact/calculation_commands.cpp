// New and edited calculations, functions and parameter definitions through the
// calculator, Plot Function, and the parameters made from the calculator's Values menu.
// All objects one command makes belong to one undo step.
#include "engine/interact/calculation_commands.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/calc/calc_editor.h"
#include "engine/calc/expression_compiler.h"
#include "engine/calc/derivative.h"
#include "engine/calc/calculation_objects.h"
#include "engine/calc/measurements.h"
#include "engine/calc/parameters.h"
#include "engine/calc/value_objects.h"
#include "engine/core/alerts.h"
#include "engine/core/idle_tasks.h"
#include "engine/core/marks.h"
#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_parents.h"
#include "engine/core/object_tables.h"
#include "engine/core/ptr_list.h"
#include "engine/core/services/calculator.h"
#include "engine/core/services/coord_systems.h"
#include "engine/core/services/string_groups.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/core/units.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/expression_edit.h"
#include "engine/interact/pick_session.h"
#include "engine/text/merged_texts.h"
#include "engine/text/object_labels.h"
#include "engine/text/status_prompt.h"

namespace {

constexpr int32_t kAlertDerivatives = 135;
constexpr int32_t kQuestionTrigUnits = 143;
constexpr int32_t kFunctionSequence = 11;
constexpr int32_t kPromptPickAnything = 27;
constexpr int32_t kPromptPickValue = 28;
constexpr int32_t kPromptPickFunction = 29;
// A new expression starts with room for 256 tokens; an edited one gets its token count plus 20
// spare, or 256 if that is larger.
constexpr uint32_t kNewBufferTokens = 256;
constexpr uint32_t kBufferSpare = 20;
constexpr uint32_t kNameRoom = 41;  // names are at most 40 characters
constexpr int32_t kPlotProgram = 111;

// Command flag bits. EditCalculationCommand reads the Function, Edit and Parameter bits together
// to choose the mode, and reads Plot only for new functions.
constexpr int32_t kFlagFunction = 1;
constexpr int32_t kFlagEdit = 2;
constexpr int32_t kFlagPlot = 4;
constexpr int32_t kFlagParameter = 8;

// Asked once per program run at most, once the user says No.
bool gTrigQuestionDeclined = false;

// The command running the calculator, reached by the pick callbacks and New Parameter.
struct CalculatorRun {
    // The parents that the expression's parent tokens index into. A token carries a position in
    // this array, so entries are only appended or found, never moved, while the calculator runs.
    ParentArray parents;
    // When true, pointing at something that can't be picked prompts the user to pick; when false,
    // the status text is cleared instead.
    bool askForPicks;
};
// Points at the running command's local CalculatorRun and is reset to null before that command
// returns. CalcPickApply does nothing while it is null.
CalculatorRun* gRun = nullptr;

// Finds object in the list, or appends it, and returns its position through index. A duplicate
// gives its first position, so an object picked twice is still one parent. Example: with {A, B},
// adding B gives index 1 and the count stays 2, while adding C gives index 2 and a count of 3.
// Fails, leaving the list unchanged, at kMaxExpressionIndex entries or when growing fails.
bool AppendParent(ParentArray* list, SketchObject* object, uint32_t* index) {
    for (uint32_t i = 0; i < list->count; ++i) {
        if (list->items[i] != object) continue;
        *index = i;
        return true;
    }
    // The cap bounds the positions that callers later OR into a token alongside its class.
    if (list->count >= kMaxExpressionIndex) return false;
    if (!ReallocMemoryOf(&list->items, (list->count + 1) * sizeof(SketchObject*), false)) return false;
    list->items[list->count] = object;
    *index = list->count++;
    return true;
}

bool IsOfferable(const SketchObject* o) {
    return KindIsA(o->objectKind, kKindCalculation) || KindIsA(o->objectKind, kKindFunction);
}

// Marks the values and functions the user may pick (never the edited object nor what
// depends on it) and lists the edited object's parents, then the selected offerable
// objects, each once.
bool PrepareCalculatorParents(SketchObject* edited, ParentArray* list) {
    // The edited object's dependents are collected so they can be left unmarked: picking them, or
    // the edited object itself, would make the expression depend on itself.
    Sketch* sketch = CurrentSketch();
    std::vector<SketchObject*> dependants;
    if (edited) {
        SketchObject* head = edited;
        // tempLink is cleared first so the chain that CollectDependents threads from head ends in
        // null.
        edited->tempLink = nullptr;
        CollectDependents(&head, false);
        for (SketchObject* o = head; o; o = o->tempLink) dependants.push_back(o);
        dependants.push_back(edited);
    }
    // The sketch list ends at null or at kNotLinked.
    for (SketchObject* o = sketch->firstObject; o && o != kNotLinked; o = o->nextInSketch) {
        if (!IsOfferable(o)) continue;
        bool excluded = false;
        for (SketchObject* d : dependants) excluded = excluded || d == o;
        // Only unmarked objects are excluded; every other calculation or function gets the
        // calculator mark, which is what CalcPickFilter and PickSubject test.
        if (!excluded) MarkObject(kMarkCategoryCalculator, o, false);
    }
    *list = ParentArray{};
    uint32_t index = 0;
    // The edited object's own parents come first, in their order, so the indices in its copied
    // tokens still name the same objects.
    for (uint32_t i = 0; edited && i < ParentCountOf(edited); ++i)
        if (!AppendParent(list, ParentItemsOf(edited)[i], &index)) return false;
    std::vector<SketchObject*> selected;
    for (SketchObject* o = sketch->selectionHead; o && o != kNotLinked; o = o->nextSelected)
        if (HasMarkCategory(kMarkCategoryCalculator, o)) selected.push_back(o);
    // The offerable selected objects are appended from the last in the selection list back to the
    // first.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (!AppendParent(list, *it, &index)) return false;
    return true;
}

// The subject of a merged text counts as the text.
SketchObject* PickSubject(SketchObject* o) {
    // An object that is itself pickable stays as it is; only an unmarked object is replaced by its
    // merged-text subject when it has one. Null passes through.
    SketchObject* subject = nullptr;
    if (o && !HasMarkCategory(kMarkCategoryCalculator, o) && FindMergedTextSubject(o, &subject)) return subject;
    return o;
}

// Handed from CalcPickAccept to CalcPickApply, which takes it and clears it so each pick is
// applied once.
SketchObject* gPicked = nullptr;

// Adds the picked object as a parent and types its token into the calculator. Functions become a
// function call and other objects a parent value, each carrying the parent's index. Returns 0 when
// nothing was picked, no calculator runs, or the parent list is full.
int32_t CalcPickApply(void*) {
    SketchObject* o = gPicked;
    gPicked = nullptr;
    if (!o || !gRun) return 0;
    uint32_t index = 0;
    const uint32_t before = gRun->parents.count;
    if (!AppendParent(&gRun->parents, o, &index)) return 0;
    // Only a parent that this pick newly added, and that exists, is shown and isn't selected yet,
    // gets selected. A re-pick leaves the selection alone.
    if (gRun->parents.count > before && o->exists == 1 && o->hidden == kShown && !IsSelected(o))
        SelectSketchObject(o);
    const ExpressionToken cls = KindIsA(o->objectKind, kKindFunction) ? kClassFunctionCall : kClassParentValue;
    CalcEditorInsertAndDraw(ExpressionToken(cls | index), nullptr);
    return 1;
}

// Parameters made by New Parameter during this run carry the second calculator mark, which is
// cleared on every call. When destroy is set, because the command built nothing, each one is
// deselected and destroyed. Otherwise they stay, since BuildStep took them into the undo batch.
void CreatedParametersGone(bool destroy) {
    std::vector<SketchObject*> made;
    // Marked objects are gathered into a vector first, so the destroying loop doesn't run inside
    // ForEachMarked.
    ForEachMarked(
        kMarkCategoryCalculator2,
        [](SketchObject* o, void* user) {
            static_cast<std::vector<SketchObject*>*>(user)->push_back(o);
            return 1;
        },
        &made);
    ClearMark(kMarkCategoryCalculator2);
    if (!destroy) return;
    for (SketchObject* p : made) {
        if (IsSelected(p)) DeselectSketchObject(p);
        DestroyObject(p, true, true);
    }
}

// ---- Building the new object

struct NewObjectPlan {
    std::vector<SketchObject*> parameters;  // made in the calculator, taken over as they are
    // The creation record whose tokens came from the calculator; the command releases it after the
    // batch.
    CalculationEditRecord* record;
    // The parents the compiled expression actually uses, which are copied into the new object's
    // parent list.
    ParentArray* used;
    bool function;
    const char* name;
    SketchObject* system;  // for the plot, else null
    // Set by step n and read by the plot step, which always runs after it.
    SketchObject* made;
};

SketchObject* BuildStep(int32_t index, void* user, uint16_t* outFlags) {
    auto* plan = static_cast<NewObjectPlan*>(user);
    *outFlags = kConstructedNew;
    const size_t k = size_t(index);
    if (k < plan->parameters.size()) return plan->parameters[k];
    // An expression that uses no parents gets no list and is made free-typed; otherwise it is made
    // a function or a calculation according to the plan.
    if (k == plan->parameters.size()) {
        PtrList list = 0;
        if (plan->used->count) {
            if (!AllocPtrList(int32_t(plan->used->count), int32_t(plan->used->count), &list)) return nullptr;
            std::memcpy(PtrListData(list), plan->used->items, plan->used->count * sizeof(SketchObject*));
        }
        const int32_t type = !list ? kTypeFree : plan->function ? kTypeFunction : kTypeCalculation;
        const ObjectTemplate t = {type, 0, 0, kClassCalculation, 1,
                                  plan->function ? kKindFunction : kKindCalculation, 0};
        SketchObject* o = ConstructObjectEx(&t, plan->record, list, 0, nullptr, outFlags, false);
        if (!o) return nullptr;
        if (plan->name) SetObjectLabel(o, plan->name, false);
        // A new calculation that turns out to be a parameter expression is re-kinded as a
        // parameter; functions never are.
        if (!plan->function && IsParameterExpression(o)) ReKindParameter(o, true, false);
        plan->made = o;
        return o;
    }
    // The plot's two parents are the function just made, then the coordinate system, in that
    // order.
    PtrList list = 0;
    if (!AllocPtrList(2, 2, &list)) return nullptr;
    PtrListData(list)[0] = plan->made;
    PtrListData(list)[1] = plan->system;
    return ConstructObject(kTypeFunctionPlot, nullptr, list, 0, true, false, outFlags);
}

void UnwindStep(int32_t index, void* user, SketchObject* object, uint16_t flags) {
    auto* plan = static_cast<NewObjectPlan*>(user);
    // The calculator's parameters go with the command's failure, not here.
    if (size_t(index) < plan->parameters.size()) return;
    StandardBatchUnwind(index, user, object, flags);
}

// Scans every token and answers true for any function whose index is at or below kFnArctan.
bool UsesTrigFunction(const InfixExpression* record) {
    for (uint32_t i = 0; i < record->count; ++i) {
        const ExpressionToken t = record->tokens[i];
        if (TokenClass(t) == kClassFunction && TokenIndex(t) <= kFnArctan) return true;
    }
    return false;
}

// New functions are proposed as r = f(theta) while the current coordinate system has a
// polar grid.
bool CurrentSystemIsPolar() {
    // With no marked coordinate system the answer is false, so a new function defaults to y =
    // f(x).
    const SketchObject* system = MarkedCoordinateSystem();
    return system && CoordSystemOf(system)->gridForm == kGridPolar;
}

// The calculator dialog's mode and the item that gives its title.
struct CommandModes {
    int32_t mode;
    int32_t titleItem;
};

// Maps the Function, Edit and Parameter bits to a mode. Plot is masked out and never changes the
// mode: flags 5 (Function|Plot) mask to 1, New Function. Parameter with Function, with or without
// Edit, fails, and the command then does nothing.
bool ModesOf(int32_t flags, CommandModes* out) {
    switch (flags & (kFlagFunction | kFlagEdit | kFlagParameter)) {
    case 0: *out = {kCalcModeNewCalculation, 35}; return true;
    case kFlagFunction: *out = {kCalcModeNewFunction, 36}; return true;
    case kFlagEdit: *out = {kCalcModeEditCalculation, 37}; return true;
    case kFlagEdit | kFlagFunction: *out = {kCalcModeEditFunction, 38}; return true;
    case kFlagEdit | kFlagParameter: *out = {kCalcModeEditParameter, 39}; return true;
    default: return false;
    }
}

// Given to the calculator editor so idle tasks keep running while it tracks; a redraw is flushed
// only when some task ran.
void RunIdleWhileTracking() {
    if (RunIdleTasks()) FlushPendingRedraw(0);
}

}  // namespace

// Accepts only objects, or merged-text subjects, that carry the calculator mark, and prompts by
// whether the object is a function or a value. Anything else is rejected with the pick prompt or a
// cleared status line, depending on askForPicks.
bool CalcPickFilter(SketchObject* object, void* user) {
    auto* run = static_cast<CalculatorRun*>(user);
    SketchObject* o = PickSubject(object);
    if (o && HasMarkCategory(kMarkCategoryCalculator, o)) {
        SetStatusPrompt(kGroupStatusPrompts, KindIsA(o->objectKind, kKindFunction) ? kPromptPickFunction : kPromptPickValue);
        return true;
    }
    if (run && run->askForPicks) SetStatusPrompt(kGroupStatusPrompts, kPromptPickAnything);
    else ClearStatusTextProvider(0);
    return false;
}

// Keeps the picked subject in gPicked and returns CalcPickApply as the action that will use it.
void CalcPickAccept(SketchObject* object, void*, PickApplyFn* apply) {
    gPicked = PickSubject(object);
    *apply = CalcPickApply;
}

// Offers to switch the sketch to radians when the expression uses a trig function and the angle
// unit isn't radians. Yes switches the unit and recomputes the whole sketch; No sets
// gTrigQuestionDeclined so later calls return at once.
void CheckTrigAngleUnits(const InfixExpression* record) {
    Sketch* sketch = CurrentSketch();
    if (gTrigQuestionDeclined || !sketch || sketch->settings.angleUnit == kAngleRadians || !UsesTrigFunction(record))
        return;
    FlushPendingRedraw(0);
    if (AskQuestionByCode(kQuestionTrigUnits, false, 0)) {
        sketch->settings.angleUnit = kAngleRadians;
        RecomputeSketch(false);
    } else {
        gTrigQuestionDeclined = true;
    }
}

// Asks for a new parameter, makes it and appends it to parents. Returns its parent-value token for
// the calculator to insert, or 0 when the user cancels or anything fails.
uint16_t NewParameterForCalculator(ParentArray* parents) {
    if (!CurrentSketch() || !parents) return 0;
    CalculationEditRecord record;
    char name[kParameterNameRoom];
    bool renamed = false;
    if (!AskForNewParameter(&record, name, &renamed)) return 0;
    uint16_t token = 0;
    const ObjectTemplate t = {kTypeFree, 0, 0, kClassCalculation, 1, kKindPlainParameter, 0};
    SketchObject* p = ConstructObjectEx(&t, &record, 0, 0, nullptr, nullptr, false);
    uint32_t index = 0;
    if (p && AppendParent(parents, p, &index)) {
        if (renamed) SetObjectLabel(p, name, false);
        ReKindParameter(p, true, false);
        RecomputeObject(p, nullptr, true);
        SelectSketchObject(p);
        // The first mark makes the parameter pickable. The second lets CreatedParametersGone
        // destroy it if the command builds nothing, and lets EditCalculationCommand pass it to
        // BuildStep.
        MarkObject(kMarkCategoryCalculator, p, false);
        MarkObject(kMarkCategoryCalculator2, p, false);
        token = ExpressionToken(kClassParentValue | index);
    } else if (p) {
        DestroyObject(p, true, true);
    }
    // The record is released on every path after the question was answered.
    ReleaseCalculationEditRecord(&record);
    return token;
}

// Runs the calculator for a new or edited calculation or function. It prepares the token buffer
// and the parents, runs the dialog under a pick session, inserts implicit products, compiles
// against the parents, gets a square-grid system for a plot and checks trig units. It then applies
// the edit or builds the new objects as one undo batch. The cleanup at the end runs on every path
// after the dialog.
ResultCode EditCalculationCommand(int32_t flags) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return kResultOK;
    // Parameter alone, with no Function or Edit bit, is handled by NewParameterCommand.
    if ((flags & (kFlagFunction | kFlagEdit | kFlagParameter)) == kFlagParameter) return NewParameterCommand(flags);
    CommandModes modes;
    if (!ModesOf(flags, &modes)) return kResultOK;
    const bool function = flags & kFlagFunction;
    const bool edit = flags & kFlagEdit;
    const bool plot = !edit && function && (flags & kFlagPlot);

    SketchObject* edited = nullptr;
    char name[kNameRoom] = "";
    bool named = false;
    // Proposing a function name advances this label sequence; the saved state gives the name back
    // when no new function is built.
    const LabelSequence savedLabels = sketch->labelSequences[kFunctionSequence];
    InfixExpression record{kFormCalculation, 0, nullptr};
    uint32_t room = kNewBufferTokens;
    if (edit) {
        // Only the first selected object is edited; it must have calculation data.
        edited = sketch->selectionHead;
        const CalculationData* c = edited && edited != kNotLinked ? CalculationDataOf(edited) : nullptr;
        if (!c) return kResultOK;
        if (KindIsA(edited->objectKind, kKindDerivedFunction)) {
            ShowAlertByCode(kAlertDerivatives, 0);
            return kResultOK;
        }
        record.form = c->form;
        // Example: an expression of 250 tokens gets room for 270, while one of 100 tokens gets
        // 256.
        room = c->infixCount + kBufferSpare > kNewBufferTokens ? c->infixCount + kBufferSpare : kNewBufferTokens;
        record.tokens = static_cast<ExpressionToken*>(AllocMemory(room * sizeof(ExpressionToken), 0));
        if (!record.tokens) return kResultOutOfMemory;
        if (c->infixCount) std::memcpy(record.tokens, c->infixTokens, c->infixCount * sizeof(ExpressionToken));
        record.count = c->infixCount;
        // Only function forms carry their label into the editor as the name.
        if (IsFunctionForm(c->form)) {
            char label[kLabelBufferSize];
            uint32_t length = 0;
            std::snprintf(name, sizeof name, "%s", GetObjectLabel(edited, 0, label, &length));
            named = true;
        }
    } else {
        record.form = !function ? kFormCalculation : CurrentSystemIsPolar() ? kFormRofTheta : kFormYofX;
        record.tokens = static_cast<ExpressionToken*>(AllocMemory(room * sizeof(ExpressionToken), 0));
        if (!record.tokens) return kResultOutOfMemory;
        if (function) {
            char proposed[kLabelBufferSize];
            NextAutoLabel(kFunctionSequence, proposed);
            // name holds 41 bytes, so the proposal is cut to 40 characters plus the terminator
            // before being copied.
            proposed[sizeof name - 1] = 0;  // names are at most 40 characters
            std::memcpy(name, proposed, sizeof name);
            named = true;
        }
    }

    CalculatorRun run{};
    run.askForPicks = true;
    gRun = &run;
    ResultCode rc = kResultOK;
    bool built = false;
    bool ok = PrepareCalculatorParents(edited, &run.parents);
    if (ok) {
        PickSessionBegin(CalcPickFilter, CalcPickAccept, nullptr, &run);
        ok = CalcEditorBegin(&record, &run.parents, named ? name : nullptr, RunIdleWhileTracking);
        if (ok) {
            ok = RunCalculatorDialog(modes.mode, modes.titleItem);
            // The record is updated from the editor only when the dialog was confirmed; a cancel
            // leaves ok false, so nothing is built.
            CalcEditorEnd(ok ? &record : nullptr);
        } else {
            rc = kResultOutOfMemory;
        }
        PickSessionEnd();
        ClearStatusTextProvider(0);
    } else {
        rc = kResultOutOfMemory;
    }

    CompiledExpression code{};
    ParentArray used{};
    if (ok && !InsertImplicitProducts(&record)) {
        ok = false;
        rc = kResultOutOfMemory;
    }
    if (ok) {
        // A compile failure other than lack of memory leaves rc as OK, so the command returns OK
        // having built nothing.
        const int32_t compiled = CompileExpression(&record, run.parents.items, run.parents.count, nullptr, &code,
                                                   &used, nullptr);
        ok = compiled == kCompileOK;
        if (compiled == kCompileNoMemory) rc = kResultOutOfMemory;
    }
    SketchObject* system = nullptr;
    if (ok && plot) {
        system = GetCoordinateSystem(kGridSquare, true, nullptr);
        ok = system != nullptr;
    }
    if (ok) CheckTrigAngleUnits(&record);
    if (ok && edit) {
        const int32_t oldKind = edited->objectKind;
        rc = ApplyEditedExpression(edited, &used, &record, &code);
        built = rc == kResultOK;
        // An edited expression that is now a parameter expression is re-kinded, and told whether
        // ApplyEditedExpression changed its kind.
        if (built && IsParameterExpression(edited)) ReKindParameter(edited, false, edited->objectKind != oldKind);
    } else if (ok) {
        CalculationEditRecord creation;
        // The creation record is set up for the form, then its token buffer is replaced by the
        // calculator's. record.tokens is nulled so that only ReleaseCalculationEditRecord frees
        // that buffer.
        if (InitFunctionEditRecord(&creation, record.form)) {
            FreeMemory(creation.tokens);
            creation.tokens = record.tokens;
            creation.count = record.count;
            record.tokens = nullptr;
            NewObjectPlan plan{};
            ForEachMarked(
                kMarkCategoryCalculator2,
                [](SketchObject* o, void* user) {
                    static_cast<std::vector<SketchObject*>*>(user)->push_back(o);
                    return 1;
                },
                &plan.parameters);
            plan.record = &creation;
            plan.used = &used;
            plan.function = function;
            plan.name = function ? name : nullptr;
            plan.system = system;
            // Example: two calculator parameters, the function and its plot make 4 steps.
            const uint16_t steps = uint16_t(plan.parameters.size() + 1 + (plot ? 1 : 0));
            const ObjectBatch batch = {1, 0, steps, BuildStep, UnwindStep, &plan, -1};
            built = BuildObjectsWithUndo(&batch) != nullptr;
            if (!built) rc = kResultOutOfMemory;
            ReleaseCalculationEditRecord(&creation);
        } else {
            rc = kResultOutOfMemory;
        }
    }
    FreeCompiledExpression(&code);
    FreeParentArray(&used);
    if (record.tokens) FreeMemory(record.tokens);
    FreeParentArray(&run.parents);
    gRun = nullptr;
    // A new function that wasn't built returns its proposed name to the label sequence.
    if (!built && function && !edit) sketch->labelSequences[kFunctionSequence] = savedLabels;
    ClearMark(kMarkCategoryCalculator);
    // Parameters made in the calculator are destroyed unless the command built or edited its
    // object.
    CreatedParametersGone(!built);
    return rc;
}

// Asks about trig angle units once for each selected object with a function form, then runs the
// plot program on the selection.
ResultCode ConstructFromFunctionsCommand(int32_t) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return kResultOK;
    for (SketchObject* o = sketch->selectionHead; o && o != kNotLinked; o = o->nextSelected) {
        const CalculationData* c = CalculationDataOf(o);
        if (!c || !IsFunctionForm(c->form)) continue;
        InfixExpression infix{c->form, c->infixCount, c->infixTokens};
        CheckTrigAngleUnits(&infix);
    }
    return ConstructByProgramCommand(kPlotProgram);
}
