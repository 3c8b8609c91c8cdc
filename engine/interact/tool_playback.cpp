/*
 * Shows a custom tool's givens and steps as rows in the script view and plays the tool step by
 * step into the front sketch. One Playback record holds the shown tool, its mode (matching, in use
 * or stepping), how many givens the selection matches, and, while stepping, the target sketch, the
 * copy map from tool objects to their copies and the next step. ShowToolInScriptView reads the
 * tool's givens and steps into gObjects and lays out header rows, given rows and then one row per
 * step. RefreshGivenMatch matches the selection to the givens. ApplyNextToolStep starts through
 * BeginStepping, which maps the givens onto the selection, then clones steps one at a time or all
 * at once. FinishPlayback hides copies chained by ChainCopiesToHide, selects results, unmarks and
 * drops the map. ToolPlaybackObjectGone lets the sketch report removals; stops it asks for are
 * deferred through stopPending, which most entry points process first.
 */
#include "engine/interact/tool_playback.h"

#include <cstdio>
#include <cstring>

#include "engine/core/alerts.h"
#include "engine/core/copy_map.h"
#include "engine/core/drawing_pass.h"
#include "engine/core/idle_tasks.h"
#include "engine/core/iterations.h"
#include "engine/core/marks.h"
#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/paths.h"
#include "engine/core/point_objects.h"
#include "engine/core/services/alerts.h"
#include "engine/core/services/clock.h"
#include "engine/core/services/custom_tools.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/object_labels.h"
#include "engine/core/services/script_view.h"
#include "engine/core/services/string_groups.h"
#include "engine/core/services/undo.h"
#include "engine/core/services/user_interface.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/core/tool_givens.h"
#include "engine/docio/engine_document.h"
#include "engine/interact/current_tool.h"
#include "engine/interact/custom_tools.h"
#include "engine/interact/derivative_command.h"
#include "engine/interact/edit_commands.h"
#include "engine/interact/interaction_services.h"
#include "engine/interact/motion.h"
#include "engine/text/caret_codes.h"
#include "engine/text/layout.h"
#include "engine/text/layout_builders.h"
#include "engine/text/string_groups.h"

// Set to the map's object count while stepping and back to 0 when the map is dropped.
void SetNumberedObjectCount(int32_t count);

// ---- The copies a use's end hides ---------------------------------------------------------

HideChain ChainCopiesToHide(Sketch* target, const CopyMap* map) {
    // Returns the copies to hide linked through tempLink, with their count and the common kind for
    // the undo record's noun.
    HideChain chain{};
    const int32_t objects = map->objectCount;
    // Two steps can have one copy: a step whose clone found an equal object in the
    // sketch took that object, an earlier step's copy among them. A copy that a given
    // or a shown step (a result) also stands for stays shown. Each other copy joins
    // the chain once; entered again, it would be linked to itself.
    const uint32_t kept = ++target->traversalGeneration;
    for (int32_t i = 0; i < objects; ++i) {
        const CopyMapEntry& e = map->entries[i];
        if (!e.copy || !HasMarkCategory(kMarkCategoryToolPlayback, e.copy)) continue;
        if ((e.flags & kEntryGiven) || map->sources[i]->hidden == kShown) e.copy->traversalStamp = kept;
    }
    const uint32_t chained = ++target->traversalGeneration;
    for (int32_t i = 0; i < objects; ++i) {
        const CopyMapEntry& e = map->entries[i];
        if (!(e.flags & kEntryHideAtEnd) || !e.copy || !HasMarkCategory(kMarkCategoryToolPlayback, e.copy))
            continue;
        SketchObject* o = e.copy;
        // A kept copy is skipped, and so is one already chained, whose tempLink would otherwise be
        // overwritten.
        if (o->traversalStamp == kept || o->traversalStamp == chained) continue;
        o->traversalStamp = chained;
        o->tempLink = nullptr;
        if (chain.last) chain.last->tempLink = o;
        else chain.first = o;
        chain.last = o;
        // The first copy sets the kind and later ones fold in through CommonKind.
        chain.kind = chain.count == 0 ? o->objectKind : CommonKind(chain.kind, o->objectKind);
        ++chain.count;
    }
    return chain;
}

namespace {

constexpr int32_t kManyObjects      = 100;    // beyond it "all" selects less and redraws less
// Pause in milliseconds after the last step, so its copy shows before the playback finishes.
constexpr uint32_t kEndPauseMs      = 300;

// Item numbers in the layout templates string group for headings, given rows and captions.
constexpr int32_t kItemAssuming     = 107;
constexpr int32_t kItemGiven        = 108;
constexpr int32_t kItemSteps        = 109;
constexpr int32_t kItemGivenRow     = 110;
constexpr int32_t kItemMarkedSystem = 111;
constexpr int32_t kItemDefaultComment = 115;
constexpr int32_t kItemFolderComment  = 116;
constexpr int32_t kItemEmptyCaption   = 117;
constexpr int32_t kItemCaption        = 118;

const char kMissingObjectText[] =
    "That object does not currently exist, and objects in later steps that depend on it may not exist as "
    "well.\r\n\r\nDragging objects in your sketch may bring their non-existing dependents back into existence.";

struct Playback {
    Sketch*         tool;
    EngineDocument* owner;
    // kPlaybackMatching, kPlaybackInUse or kPlaybackStepping.
    int32_t         mode;
    // While matching, how many givens the selection matches, -1 when a selected object matched
    // none; while in use, the chosen given; -2 only forces the next refresh to report.
    int32_t         matchIndex;
    // Picks the in-use status text and is set by ChooseGivenRow.
    bool            clickMayConstruct;
    // The alert for a tool without an owning document is shown once per shown tool.
    bool            warnedToolFolder;
    // Rows before the first step row: one heading, the givens, a separator and the steps heading,
    // with two more rows when there are two given groups.
    int32_t         headerRows;
    int32_t         rowCount;
    // Width of the widest row, 0 until WidestToolRow measures it.
    int32_t         widestRow;
    // The sketch being stepped into, null outside stepping.
    Sketch*         target;
    CopyMap         map;
    // Index into the copy map of the next step to clone; it starts at the map's given count.
    int32_t         nextStep;
    bool            warnedMissing;
    // Set when the sketch took a created object away while its marks were being updated:
    // stepping ends at the next call, outside that update.
    bool            stopPending;
};

Playback gPlay{ nullptr, nullptr, kPlaybackMatching, -1, false, false, 0, 0, 0, nullptr, {}, 0, false, false };

// The shown tool's givens and steps, read once with the tool current: its lists live in
// its own arena and cannot be read while another sketch is current.
struct ToolObjects {
    SketchObject** givens;
    int32_t        givenCount;
    SketchObject** steps;
    int32_t        stepCount;
};
ToolObjects gObjects{ nullptr, 0, nullptr, 0 };

// Frees both arrays and leaves the lists empty, which is the state ReadToolObjects relies on.
void FreeToolObjects() {
    FreeMemory(gObjects.givens);
    FreeMemory(gObjects.steps);
    gObjects = ToolObjects{ nullptr, 0, nullptr, 0 };
}

// False without memory: the view then shows the tool as empty.
bool ReadToolObjects(Sketch* tool) {
    FreeToolObjects();
    // A null tool leaves empty lists and counts as success.
    if (!tool) return true;
    CurrentSketchScope scope(tool);
    int32_t givens = 0;
    // Null items in the given list are skipped below.
    void** items = tool->givenList ? PtrListItems(tool->givenList, &givens) : nullptr;
    int32_t total = 0;
    for (SketchObject* o = tool->firstObject; o; o = o->nextInSketch) ++total;
    // One extra slot keeps the allocation nonzero when a count is 0.
    gObjects.givens = static_cast<SketchObject**>(AllocMemory(size_t(givens + 1) * sizeof(SketchObject*), 0));
    gObjects.steps = static_cast<SketchObject**>(AllocMemory(size_t(total + 1) * sizeof(SketchObject*), 0));
    if (!gObjects.givens || !gObjects.steps) {
        FreeToolObjects();
        return false;
    }
    for (int32_t i = 0; i < givens; ++i)
        if (items[i]) gObjects.givens[gObjects.givenCount++] = static_cast<SketchObject*>(items[i]);
    // Steps are the tool's objects in sketch order that are not givens.
    for (SketchObject* o = tool->firstObject; o; o = o->nextInSketch) {
        bool given = false;
        for (int32_t i = 0; i < gObjects.givenCount && !given; ++i) given = gObjects.givens[i] == o;
        if (!given) gObjects.steps[gObjects.stepCount++] = o;
    }
    return true;
}

int32_t GivenCount(const Sketch*) { return gObjects.givenCount; }
SketchObject* Given(const Sketch*, int32_t i) {
    return i >= 0 && i < gObjects.givenCount ? gObjects.givens[i] : nullptr;
}
bool IsAssumed(const SketchObject* given) { return given && given->label.useInTools != 0; }
// Counts only the leading run of assumed givens: flags 1, 1, 0, 1 give 2.
int32_t AssumedCount(const Sketch* tool) {
    int32_t n = 0;
    while (n < GivenCount(tool) && IsAssumed(Given(tool, n))) ++n;
    return n;
}
// Two groups only when some givens are assumed and some are not.
bool TwoGroups(const Sketch* tool) {
    const int32_t assumed = AssumedCount(tool);
    return assumed > 0 && assumed < GivenCount(tool);
}
int32_t StepCount(const Sketch*) { return gObjects.stepCount; }
SketchObject* StepObject(const Sketch*, int32_t index) {
    return index >= 0 && index < gObjects.stepCount ? gObjects.steps[index] : nullptr;
}
int32_t GivenIndexOf(const SketchObject* object) {
    for (int32_t i = 0; i < gObjects.givenCount; ++i)
        if (gObjects.givens[i] == object) return i;
    return -1;
}
// A kind recorded for the given in the tool takes precedence over the object's own kind.
int32_t GivenKindOf(const Sketch* tool, const SketchObject* given) {
    for (int32_t i = 0; i < tool->givenKindCount; ++i)
        if (tool->givenKinds[i].object == given) return tool->givenKinds[i].kind;
    return given->objectKind;
}

// Three givens in one group give 3 + 3 = 6 header rows: row 1 heading, rows 2 to 4 givens, row 5
// separator, row 6 steps heading, then step rows from 7.
void ComputeRows() {
    if (!gPlay.tool || !ReadToolObjects(gPlay.tool)) {
        gPlay.headerRows = gPlay.rowCount = 0;
        return;
    }
    gPlay.headerRows = GivenCount(gPlay.tool) + (TwoGroups(gPlay.tool) ? 5 : 3);
    gPlay.rowCount = gPlay.headerRows + StepCount(gPlay.tool);
    // Cleared so WidestToolRow measures the new rows.
    gPlay.widestRow = 0;
}

bool Stepping() { return gPlay.mode == kPlaybackStepping; }

void ProcessPendingStop();

Sketch* FrontSketch() { return gEngine.frontSketch; }

void RefreshViewState() {
    RefreshScriptViewStatus();
    UpdateScriptStepList(0, 0);
}

// ---- Status --------------------------------------------------------------------------

void BuildStatus(int32_t givenIndex, char* text, uint32_t size) {
    // The status text is chosen by mode and match: in use 120 or 119 by clickMayConstruct;
    // matching 122 for -1, 121 for 0 and 123 otherwise, with four caret arguments filled from the
    // given.
    const Sketch* tool = gPlay.tool;
    const SketchObject* given = Given(tool, givenIndex);
    if (!given) {
        text[0] = 0;
        return;
    }
    const int32_t kind = GivenKindOf(tool, given);
    char label[256];
    GetObjectLabelText(given, label, sizeof label);
    int32_t item = 0;
    if (gPlay.mode == kPlaybackInUse) item = gPlay.clickMayConstruct ? 120 : 119;
    else item = gPlay.matchIndex < 0 ? 122 : gPlay.matchIndex == 0 ? 121 : 123;
    const char* args[4] = {
        KindNoun(kind, kNounWithArticle),
        GroupText(kGroupLayoutTemplates, IsAssumed(given) ? 125 : 124),
        label,
        KindNoun(kind, kNounSingular),
    };
    std::snprintf(text, size, "%s", GroupText(kGroupLayoutTemplates, item));
    // The arguments are substituted in place within the buffer's size.
    SubstituteCaretArgs(text, args, 4, size, false);
}

// ---- Ending ----------------------------------------------------------------------------

void DropMap() {
    // Frees the map, resets it and sets the numbered count back to 0.
    FreeCopyMap(&gPlay.map, false);
    gPlay.map = CopyMap{};
    SetNumberedObjectCount(0);
}

void FinishPlayback(bool hide, bool select) {
    // Cleared first so the pending stop is not processed again while finishing.
    gPlay.stopPending = false;
    if (!Stepping()) return;
    // A highlight of a step's object goes while the map still finds it.
    HoverToolScriptRow(0);
    Sketch* target = gPlay.target;
    // The target is made current for deselecting, hiding, selecting and unmarking.
    CurrentSketchScope scope(target);
    const int32_t objects = gPlay.map.objectCount;
    if (select) DeselectAll();
    if (hide) {
        const HideChain chain = ChainCopiesToHide(target, &gPlay.map);
        if (chain.first) {
            for (SketchObject* o = chain.first; o; o = o->tempLink) {
                if (IsSelected(o)) DeselectSketchObject(o);
            }
            FlashObjects(chain.first, kFlashDisappear, RunningMotionCount() > 0);
            // The undo noun from the chain: kind 2 with three copies gives 3 * 2 - 3 + 1 = 4, one
            // copy gives 3, kind 0 gives none.
            const int16_t noun = static_cast<int16_t>(chain.kind > 0 ? 3 * chain.kind - 3 + (chain.count > 1 ? 1 : 0)
                                                                     : kUndoNounNone);
            const UndoDescriptor descriptor = { kUndoNameHide, noun, 0, nullptr };
            // The record's own replay hides them.
            const ResultCode rc = UndoRecordObjectList(&descriptor, chain.first, true);
            if (rc != kResultOK) ShowAlertByCode(rc, 0);
        }
    }
    if (select) {
        // Selects the copies of steps whose sources are shown and whose copies exist and are
        // shown, last step first, skipping entries mapped to givens.
        for (int32_t i = objects - 1; i >= gPlay.map.givenCount; --i) {
            const CopyMapEntry& e = gPlay.map.entries[i];
            SketchObject* o = e.copy;
            if (!o || (e.flags & kEntryGiven) || o->exists != 1 || o->hidden != kShown) continue;
            if (gPlay.map.sources[i]->hidden != kShown) continue;
            if (!IsSelected(o)) SelectSketchObject(o);
        }
    }
    // Every entry loses its hide flag and its playback mark, so no stale mark outlives the map.
    for (int32_t i = 0; i < objects; ++i) {
        CopyMapEntry& e = gPlay.map.entries[i];
        e.flags &= static_cast<uint16_t>(~kEntryHideAtEnd);
        if (e.copy && HasMarkCategory(kMarkCategoryToolPlayback, e.copy))
            UnmarkObject(target->marks, kMarkCategoryToolPlayback, e.copy);
    }
    ClearMark(kMarkCategoryToolPlayback);
    DropMap();
    // Back to matching at the start, so the next ApplyNextToolStep begins again.
    gPlay.mode = kPlaybackMatching;
    gPlay.nextStep = 0;
    gPlay.target = nullptr;
    RefreshViewState();
    // The match is refreshed only when the target is still the front sketch.
    if (target == FrontSketch()) RefreshGivenMatch();
}

// Runs a stop requested during a mark update, without hiding or selecting.
void ProcessPendingStop() {
    if (gPlay.stopPending) FinishPlayback(false, false);
}

// ---- Setting up a playback ---------------------------------------------------------------

// Maps the givens, last to first, onto the selection (most recent first) and the target's
// coordinate system. False leaves nothing mapped or marked.
bool MapGivens() {
    Sketch* tool = gPlay.tool;
    const int32_t givens = gPlay.map.givenCount;
    SketchObject* next = gPlay.target->selectionHead;
    bool ok = true;
    // Because the selection list holds the most recent first, with two point givens the last given
    // takes the most recent selected object and the first given the one before.
    for (int32_t i = givens - 1; i >= 0 && ok; --i) {
        SketchObject* given = gPlay.map.sources[i];
        SketchObject* match = nullptr;
        // A coordinate system given takes the target's coordinate system, created if needed, and
        // uses up no selected object.
        if (GivenKindOf(tool, given) == kKindCoordinateSystem) {
            bool created = false;
            match = GetCoordinateSystem(0, true, &created);
        } else {
            match = next;
            if (next) next = next->nextSelected;
        }
        // Running out of selected objects, or lacking a system, fails the mapping.
        if (!match) {
            ok = false;
            break;
        }
        gPlay.map.entries[i].copy = match;
        gPlay.map.entries[i].flags = kEntryGiven;
        MarkObject(kMarkCategoryToolPlayback, match, false);
    }
    if (ok) return true;
    // Undoes the partial mapping: unmarks whatever was marked, drops the map and deselects all.
    for (int32_t i = 0; i < givens; ++i) {
        SketchObject* o = gPlay.map.entries[i].copy;
        if (o && HasMarkCategory(kMarkCategoryToolPlayback, o))
            UnmarkObject(gPlay.target->marks, kMarkCategoryToolPlayback, o);
    }
    DropMap();
    DeselectAll();
    return false;
}

// Starts only when the selection matched every given; on any failure the target is cleared and the
// mode stays matching.
bool BeginStepping() {
    RefreshGivenMatch();
    gPlay.target = FrontSketch();
    if (!gPlay.target || gPlay.matchIndex != GivenCount(gPlay.tool)) {
        gPlay.target = nullptr;
        return false;
    }
    RestoreMemoryReserve();
    if (!SetupCopyMap(&gPlay.map, gPlay.tool, false)) {
        gPlay.target = nullptr;
        ShowAlertByCode(kResultOutOfMemory, 0);
        return false;
    }
    // Such a tool has nothing to play.
    if (gPlay.map.objectCount <= gPlay.map.givenCount) {  // a tool without steps
        DropMap();
        gPlay.target = nullptr;
        return false;
    }
    SetNumberedObjectCount(gPlay.map.objectCount);
    CurrentSketchScope scope(gPlay.target);
    if (!MapGivens()) {
        gPlay.target = nullptr;
        return false;
    }
    // The first step is the entry just after the givens.
    gPlay.mode = kPlaybackStepping;
    gPlay.nextStep = gPlay.map.givenCount;
    gPlay.warnedMissing = false;
    return true;
}

// An iterated image copy is refreshed through its iteration: the iteration is recomputed and then
// each iterated image child.
void RecomputeIterationParent(SketchObject* image) {
    SketchObject* iteration = IterationOf(image);
    if (!iteration) {
        RecomputeAndRedrawObject(image);
        return;
    }
    RecomputeAndRedrawObject(iteration);
    int32_t count = 0;
    void** children = iteration->children ? PtrListItems(iteration->children, &count) : nullptr;
    for (int32_t i = 0; i < count; ++i) {
        auto* child = static_cast<SketchObject*>(children[i]);
        if (child->objectClass == kClassIteratedImage) RecomputeAndRedrawObject(child);
        // The child list is read again on each pass, as recomputing can change it.
        children = PtrListItems(iteration->children, &count);
    }
}

void RefreshWhileStepping(bool single) {
    // Cloning defines derivatives approximately; a single step shows them derived exactly.
    if (single && gPlay.map.extra) RebuildCopiedDerivatives(&gPlay.map);
    // Scrolls the step list to the row of the next step's source.
    UpdateScriptStepList(0, RowOfObject(gPlay.map.sources[gPlay.nextStep]));
    // One pass, as the message loop runs between two clicks: a task that runs on every
    // pass (the frames of a sketch whose objects move, a caption's caret) stays queued,
    // so a wait for the list to empty would not end while anything animates.
    RunIdleTasks();
    FlushPendingRedraw(0);
}

// Applies the step at nextStep. False when it failed (not counted) and stepping should
// stop repeating.
bool ApplyOneStep(bool all) {
    // The first step has no previous step; later steps first decide whether the previous step's
    // copy is hidden when the use ends.
    Sketch* target = gPlay.target;
    const int32_t index = gPlay.nextStep;
    if (index > gPlay.map.givenCount) {
        // A clone that took an equal object already shown (one of the user's, or an
        // earlier step's copy, whose own entry decides) showed nothing: the object keeps
        // its state when the use ends.
        CopyMapEntry& previous = gPlay.map.entries[index - 1];
        const bool showedNothing = (previous.flags & kCopyReused) && !(previous.flags & kCopyShown);
        if (!(previous.flags & kEntryGiven) && previous.copy && !showedNothing &&
            gPlay.map.sources[index - 1]->hidden != kShown) {
            previous.flags |= kEntryHideAtEnd;
            AddObjectToDirtyRect(previous.copy);
        }
    }
    SketchObject* source = gPlay.map.sources[index];
    const int32_t hidden = source->hidden;
    // The source's hidden state and the target's clone mode hold only during the clone and are
    // restored whether or not it succeeds.
    source->hidden = kShown;
    target->cloneMode = kClonePlayback;
    SketchObject* copy = nullptr;
    ResultCode rc = CloneObjectIntoSketch(&gPlay.map, source, &copy);
    target->cloneMode = 0;
    source->hidden = hidden;
    if (rc == kResultOK && copy) {
        // The cloning's entry flags are the construction's reuse flags.
        const uint16_t flags = gPlay.map.entries[index].flags & (kCopyReused | kCopyShown | kCopyReversed);
        // A failed undo record fails the step as out of memory and clears the entry's copy.
        if (!RecordNewObjectUndo(copy, true, flags)) {
            gPlay.map.entries[index].copy = nullptr;
            copy = nullptr;
            rc = kResultOutOfMemory;
        }
    }
    if (rc != kResultOK || !copy) {
        ShowAlertByCode(rc != kResultOK ? rc : kResultOutOfMemory, 0);
        return false;
    }
    // A new point on a path is placed at random; a reused one keeps its place.
    if (copy->constructionType == kTypePointOnPath && !(gPlay.map.entries[index].flags & kCopyReused))
        PlaceOnPathAtRandom(copy);
    if (!(gPlay.map.entries[index].flags & kEntryGiven)) {
        // Iterated images and final iterated points recompute through their iteration; iteration
        // objects themselves are not recomputed here.
        if (copy->objectClass == kClassIteratedImage || copy->constructionType == kTypeFinalIteratedPoint) {
            RecomputeIterationParent(copy);
        } else if (copy->objectClass != kClassIteration) {
            RecomputeAndRedrawObject(copy);
        }
    }
    const bool iteration = copy->objectClass == kClassIteration;
    if (copy->exists == 1) {
        // During a run of all steps with 100 or more map entries, existing copies are not
        // selected.
        if (!all || gPlay.map.objectCount < kManyObjects) SelectSketchObject(copy);
    } else if (!iteration && !all && !gPlay.warnedMissing) {
        gPlay.warnedMissing = true;
        // Pending redraws are flushed before the alert so the sketch shows its current state
        // behind it.
        FlushPendingRedraw(0);
        ShowAlert(GroupText(kGroupAlerts, 124), kMissingObjectText, 0, 0, 0, true);
    }
    return true;
}

}  // namespace

// ---- Shown tool -----------------------------------------------------------------------------

void ShowToolInScriptView(Sketch* tool, EngineDocument* owner) {
    // For the same tool only a stepping whose target is no longer the front sketch ends; nothing
    // else changes.
    ProcessPendingStop();
    if (tool == gPlay.tool) {
        if (Stepping() && gPlay.target != FrontSketch()) FinishPlayback(false, false);
        return;
    }
    // The previous tool takes back the comment text edited in the view before the view switches.
    if (gPlay.tool) UpdateToolSketchName(gPlay.tool);
    FinishPlayback(false, false);
    gPlay.tool = tool;
    gPlay.owner = owner;
    gPlay.warnedToolFolder = false;
    gPlay.mode = kPlaybackMatching;
    gPlay.matchIndex = -1;
    ComputeRows();
    if (!tool) {
        FreeToolObjects();
        SetScriptViewTool(0, "");
        SetScriptViewCaption(GroupText(kGroupLayoutTemplates, kItemEmptyCaption));
        return;
    }
    RefreshToolGivenKinds(tool);
    // An empty or missing tool text falls back to one of two default comments, chosen by whether
    // the tool has an owning document.
    const char* comment = tool->toolText && tool->toolText[0]
                              ? tool->toolText
                              : GroupText(kGroupLayoutTemplates, owner ? kItemDefaultComment : kItemFolderComment);
    SetScriptViewTool(gPlay.rowCount, comment);
    ShowToolStatus(tool, tool->title);
    RefreshGivenMatch();
}

// The run using the sketch ends first, then a playback into it, then the view if it shows it as
// the tool.
void DetachToolSketch(Sketch* sketch) {
    if (!sketch) return;
    EndToolRunUsing(sketch);
    if (sketch == gPlay.target) FinishPlayback(false, false);
    if (sketch == gPlay.tool) ShowToolInScriptView(nullptr, nullptr);
}

// Moves the view's comment into the tool: a text other than the tool's own and other than the
// default comments becomes toolText, a default text leaves toolText null, and a copy not handed
// over is freed.
void UpdateToolSketchName(Sketch* tool) {
    if (!tool || tool != gPlay.tool) return;
    char* comment = GetScriptViewComment();
    if (!comment) return;
    const bool isDefault = comment[0] == 0 ||
                           std::strcmp(comment, GroupText(kGroupLayoutTemplates, kItemDefaultComment)) == 0 ||
                           std::strcmp(comment, GroupText(kGroupLayoutTemplates, kItemFolderComment)) == 0;
    // Unchanged when the comment equals toolText, or when the tool has none and the view shows a
    // default.
    const bool same = tool->toolText ? std::strcmp(tool->toolText, comment) == 0 : isDefault;
    if (!same) {
        FreeMemory(tool->toolText);
        tool->toolText = nullptr;
        if (!isDefault) {
            tool->toolText = comment;
            comment = nullptr;
        }
    }
    FreeMemory(comment);
}

void ShowToolStatus(Sketch* tool, void* name) {
    if (!tool || tool != gPlay.tool) return;
    const char* text = static_cast<const char*>(name);
    // A null name falls back to the tool's title, and an empty one shows the empty caption.
    if (!text) text = tool->title;
    if (!text || !text[0]) {
        SetScriptViewCaption(GroupText(kGroupLayoutTemplates, kItemEmptyCaption));
        return;
    }
    char caption[300];
    std::snprintf(caption, sizeof caption, "%s", GroupText(kGroupLayoutTemplates, kItemCaption));
    const char* args[1] = { text };
    SubstituteCaretArgs(caption, args, 1, sizeof caption, false);
    SetScriptViewCaption(caption);
}

Sketch* GetPlaybackTool(EngineDocument** owner) {
    if (owner) *owner = gPlay.owner;
    return gPlay.tool;
}
int32_t PlaybackMode() { return gPlay.mode; }
int32_t PlaybackMatchIndex() { return gPlay.matchIndex; }
int32_t ToolScriptRowCount() { return gPlay.rowCount; }
int32_t ToolScriptHeaderRows() { return gPlay.headerRows; }

// ---- Matching ---------------------------------------------------------------------------------

void RefreshGivenMatch() {
    // Changes in the front sketch can end a stepping first; only matching mode with a tool
    // computes a match.
    ProcessPendingStop();
    if (Stepping() && gPlay.target != FrontSketch()) FinishPlayback(false, false);
    if (gPlay.mode != kPlaybackMatching || !gPlay.tool) return;
    const Sketch* tool = gPlay.tool;
    Sketch* front = FrontSketch();
    int32_t match = 0;
    if (front) {
        const int32_t givens = GivenCount(tool);
        // Oldest selected first: the list holds the most recent first. The walk stops at
        // the first mismatch, so it looks at no more than givens + 1 objects; the
        // census calls it, and commands chain the selection through tempLink meanwhile.
        int32_t selected = 0;
        for (SketchObject* o = front->selectionHead; o; o = o->nextSelected) ++selected;
        bool leftover = false;
        // Reaches the k-th oldest selected object by walking from the head.
        for (int32_t k = 0; k < selected; ++k) {
            SketchObject* s = front->selectionHead;
            for (int32_t i = 0; i < selected - 1 - k; ++i) s = s->nextSelected;
            bool matched = false;
            // An assumed coordinate system given that the object does not match is passed over,
            // since BeginStepping supplies the system: with givens system then point, one selected
            // point gives match 2.
            while (match < givens) {
                const SketchObject* given = Given(tool, match);
                const int32_t kind = GivenKindOf(tool, given);
                if (KindIsA(s->objectKind, kind)) {
                    ++match;
                    matched = true;
                    break;
                }
                if (kind == kKindCoordinateSystem && IsAssumed(given)) {
                    ++match;
                    continue;
                }
                break;
            }
            if (!matched) {
                leftover = true;
                break;
            }
        }
        // Assumed coordinate systems after the last matched given count as matched too.
        while (!leftover && match < givens) {
            const SketchObject* given = Given(tool, match);
            if (GivenKindOf(tool, given) != kKindCoordinateSystem || !IsAssumed(given)) break;
            ++match;
        }
        // A selected object left over makes the whole match -1.
        if (leftover) match = -1;
    }
    // The view is told only when the match changes, which is why callers set -2 to force it.
    if (match != gPlay.matchIndex) {
        gPlay.matchIndex = match;
        RefreshViewState();
    }
}

// A negative index goes back to matching; otherwise the chosen given is in use and the step list
// scrolls to its row.
void ChooseGivenRow(Sketch* tool, int32_t index, bool mayConstruct) {
    if (tool != gPlay.tool) return;
    FinishPlayback(false, false);
    if (index < 0) {
        gPlay.mode = kPlaybackMatching;
        gPlay.matchIndex = -1;
        RefreshGivenMatch();
    } else {
        gPlay.mode = kPlaybackInUse;
        gPlay.matchIndex = index;
        gPlay.clickMayConstruct = mayConstruct;
    }
    RefreshScriptViewStatus();
    UpdateScriptStepList(0, index >= 0 ? RowOfObject(Given(tool, index)) : 0);
}

// nextPossible is true while stepping, or when matching is complete and the tool has steps;
// otherwise the text names the next given to select.
void ToolPlaybackState(bool* nextPossible, char* text, uint32_t size) {
    *nextPossible = false;
    if (size) text[0] = 0;
    ProcessPendingStop();
    if (!FrontSketch() || !gPlay.tool) return;
    if (Stepping()) {
        *nextPossible = true;
        return;
    }
    const int32_t givens = GivenCount(gPlay.tool);
    if (gPlay.mode == kPlaybackMatching && gPlay.matchIndex == givens) {
        *nextPossible = StepCount(gPlay.tool) > 0;
        return;
    }
    int32_t next = gPlay.matchIndex < 0 ? 0 : gPlay.matchIndex;
    if (next >= givens) return;
    BuildStatus(next, text, size);
}

// ---- Stepping ------------------------------------------------------------------------------------

void ApplyNextToolStep(bool all) {
    ProcessPendingStop();
    if (!gPlay.tool) return;
    // A tool in use does not step.
    if (gPlay.mode == kPlaybackInUse) return;
    if (gPlay.mode == kPlaybackMatching && !BeginStepping()) return;
    Sketch* target = gPlay.target;
    CurrentSketchScope scope(target);
    DeselectAll();
    // The run refreshes after every "every" steps; past the hundredth object "every" grows.
    int32_t every = 1, sinceRefresh = 0;
    bool repeat = true;
    while (repeat && Stepping()) {
        if (gPlay.nextStep >= gPlay.map.objectCount) {  // the sketch skipped past the last step
            FinishPlayback(true, true);
            break;
        }
        // A key or a click turns a run of all steps into a single step.
        if (all && PollUserAbort(kAbortOnKey | kAbortOnClick)) all = false;
        if (!ApplyOneStep(all)) break;
        SketchObject* made = gPlay.map.entries[gPlay.nextStep].copy;
        ++gPlay.nextStep;
        if (gPlay.nextStep < gPlay.map.objectCount) {
            if (made) MarkObject(kMarkCategoryToolPlayback, made, false);
            if (++sinceRefresh >= every) {
                sinceRefresh = 0;
                RefreshWhileStepping(!all);
                // Past the hundredth object a long run redraws ever more rarely.
                if (all && gPlay.nextStep > kManyObjects) ++every;
            }
        } else {
            if (made) MarkObject(kMarkCategoryToolPlayback, made, false);
            // The signed difference keeps the wait correct when the tick count wraps.
            const uint32_t end = TickCount() + kEndPauseMs;
            do {
                RunIdleTasks();
                FlushPendingRedraw(0);
            } while (static_cast<int32_t>(end - TickCount()) > 0);
            // The last step finishes with hiding and selecting.
            ToolPlaybackFinish(true, true);
            break;
        }
        // A single step stops after one pass.
        repeat = all;
    }
}

void ToolPlaybackFinish(bool hide, bool select) { FinishPlayback(hide, select); }
void ToolPlaybackFinish() { FinishPlayback(false, false); }
bool ToolPlaybackStepping() {
    ProcessPendingStop();
    return Stepping();
}
bool ToolPlaybackPlaying() { return ToolPlaybackStepping(); }
// A pending stop is dropped, since the stop happens now.
void StopToolPlayback() {
    gPlay.stopPending = false;
    if (Stepping()) FinishPlayback(false, false);
}

// Always returns true; a code that ends stepping only sets stopPending, and the next entry point
// that processes it does the finishing.
bool ToolPlaybackObjectGone(SketchObject* object, int32_t code) {
    if (!Stepping()) return true;
    const int32_t objects = gPlay.map.objectCount;
    switch (code) {
    case 0:  // deleted: later steps cannot use it
        for (int32_t i = gPlay.nextStep; i < objects; ++i)
            if (gPlay.map.entries[i].copy == object) gPlay.map.entries[i].copy = nullptr;
        break;
    case 1:
        gPlay.stopPending = true;
        break;
    case 2: {
        int32_t at = -1;
        for (int32_t i = gPlay.map.givenCount; i < gPlay.nextStep; ++i)
            if (gPlay.map.entries[i].copy == object) at = i;
        if (at < 0) break;
        // Reaching back to the first step ends the playback; otherwise stepping rewinds to that
        // step with its copies and those after it cleared.
        if (at <= gPlay.map.givenCount) {
            gPlay.stopPending = true;
        } else {
            for (int32_t i = at; i < gPlay.nextStep; ++i) gPlay.map.entries[i].copy = nullptr;
            gPlay.nextStep = at;
        }
        break;
    }
    case 3:
        // Skips the next step and any given entries after it.
        ++gPlay.nextStep;
        while (gPlay.nextStep < objects && (gPlay.map.entries[gPlay.nextStep].flags & kEntryGiven)) ++gPlay.nextStep;
        break;
    default:
        break;
    }
    return true;
}

bool HoverToolScriptRow(int32_t row) {
    // The highlight exists only when the later form is supplied; without it nothing is
    // highlighted.
    if (auto later = LaterForms().engine.highlightStepRow) return later(row);
    return false;
}

int32_t ToolStepIndexOfRow(int32_t row) {
    // Maps a step row to its copy map index by finding the row's step object among the map's
    // sources; -1 outside stepping or outside the step rows.
    if (!Stepping() || row <= gPlay.headerRows || row > gPlay.rowCount) return -1;
    const SketchObject* step = StepObject(gPlay.tool, row - gPlay.headerRows - 1);
    for (int32_t i = gPlay.map.givenCount; step && i < gPlay.map.objectCount; ++i)
        if (gPlay.map.sources[i] == step) return i;
    return -1;
}

SketchObject* SteppedObject(int32_t index, Sketch** target) {
    // The target is written even for an index out of range.
    if (target) *target = Stepping() ? gPlay.target : nullptr;
    if (!Stepping() || index < 0 || index >= gPlay.map.objectCount) return nullptr;
    return gPlay.map.entries[index].copy;
}

bool ConfirmDeleteWhileStepping() {
    if (!ToolPlaybackStepping()) return true;
    // A no answer keeps the stepping and refuses the delete.
    if (!AskQuestion(GroupText(kGroupAlerts, 124), GroupText(kGroupAlerts, 125), kQuestionYesNo, 0, 1)) return false;
    ToolPlaybackFinish();
    return true;
}

void MarkToolModified() {
    if (!gPlay.tool) return;
    // A tool kept in a document marks that document modified; one without a document gets a single
    // alert instead.
    if (gPlay.owner) {
        SetDocumentModified(gPlay.owner, true);
        return;
    }
    if (gPlay.warnedToolFolder) return;
    gPlay.warnedToolFolder = true;
    ShowAlertByCode(150, 0);
}

// ---- Rows -------------------------------------------------------------------------------------

int32_t RowOfObject(const SketchObject* object) {
    const Sketch* tool = gPlay.tool;
    if (!tool || !object) return 0;
    const int32_t given = GivenIndexOf(object);
    if (given >= 0) {
        const bool second = TwoGroups(tool) && given >= AssumedCount(tool);
        // With givens assumed A and others B, C, A is at row 2 and B, C at rows 5 and 6, past the
        // separator and the second heading.
        return given + (second ? 4 : 2);
    }
    for (int32_t i = 0; i < gObjects.stepCount; ++i)
        if (gObjects.steps[i] == object) return gPlay.headerRows + i + 1;
    return 0;
}

bool DescribeToolScriptRow(int32_t row, ToolScriptRow* out) {
    *out = ToolScriptRow{ 0, -1, 0, nullptr, kRowPlain };
    const Sketch* tool = gPlay.tool;
    if (!tool || row < 1 || row > gPlay.rowCount) return false;
    const int32_t givens = GivenCount(tool);
    const int32_t assumed = AssumedCount(tool);
    const bool two = TwoGroups(tool);
    if (row == 1) {
        out->templateItem = assumed > 0 ? kItemAssuming : kItemGiven;
        return true;
    }
    // The separator check must come before the given rows, which also lie below headerRows.
    if (row == gPlay.headerRows - 1) {
        out->separator = kSeparatorBeforeSteps;
        return true;
    }
    if (row == gPlay.headerRows) {
        out->templateItem = kItemSteps;
        return true;
    }
    if (row < gPlay.headerRows) {
        int32_t given = row - 2;
        if (two && given == assumed) {
            out->separator = kSeparatorBetweenGroups;
            return true;
        }
        if (two && given == assumed + 1) {
            out->templateItem = kItemGiven;
            return true;
        }
        if (two && given > assumed) given -= 2;
        if (given < 0 || given >= givens) return false;
        SketchObject* o = Given(tool, given);
        out->givenIndex = given;
        out->object = o;
        out->templateItem = GivenKindOf(tool, o) == kKindCoordinateSystem && IsAssumed(o) ? kItemMarkedSystem
                                                                                          : kItemGivenRow;
        // While matching, matched givens show as done; in use, the chosen given is current and
        // earlier ones are done.
        if (gPlay.mode == kPlaybackMatching && given < gPlay.matchIndex) out->highlight = kRowDone;
        if (gPlay.mode == kPlaybackInUse) {
            if (given == gPlay.matchIndex) out->highlight = kRowCurrent;
            else if (given < gPlay.matchIndex) out->highlight = kRowDone;
        }
        return true;
    }
    const int32_t step = row - gPlay.headerRows - 1;
    out->object = StepObject(tool, step);
    if (!out->object) return false;
    // With all givens matched the first step shows as current; while stepping, steps before
    // nextStep are done.
    if (gPlay.mode == kPlaybackMatching && gPlay.matchIndex == givens && step == 0) out->highlight = kRowCurrent;
    if (Stepping()) {
        const int32_t index = givens + step;
        if (index < gPlay.nextStep) out->highlight = kRowDone;
        else if (index == gPlay.nextStep) out->highlight = kRowCurrent;
    }
    return true;
}

LayoutNode* ToolScriptRowLayout(int32_t row) {
    ToolScriptRow r{};
    // Separator rows have no layout.
    if (!DescribeToolScriptRow(row, &r) || r.separator != 0) return nullptr;
    // The tool's objects keep their lists in its arena.
    CurrentSketchScope scope(gPlay.tool);
    // Headings expand without an object, given rows with their one-based number, and step rows get
    // their step number.
    if (!r.object) return ExpandDescriptionTemplate(0, nullptr, GroupText(kGroupLayoutTemplates, r.templateItem));
    if (r.givenIndex >= 0)
        return ExpandDescriptionTemplate(r.givenIndex + 1, r.object, GroupText(kGroupLayoutTemplates, r.templateItem));
    return BuildObjectDescriptionLayout(row - gPlay.headerRows, r.object);
}

// Givens are sorted again and rows recomputed; -2 forces the match refresh to tell the view.
void GivenPropertiesChanged(SketchObject* given, bool modified) {
    if (!gPlay.tool || GivenIndexOf(given) < 0) return;
    if (modified) MarkToolModified();
    {
        CurrentSketchScope scope(gPlay.tool);
        SortToolGivens(gPlay.tool);
    }
    ComputeRows();
    UpdateScriptStepList(gPlay.rowCount, 0);
    gPlay.matchIndex = -2;  // the refresh below tells the view
    RefreshGivenMatch();
}

ToolStepOffers ToolStepKind(const SketchObject* object) {
    if (!object || !gPlay.tool) return {};
    // A given gets only the fourth offer.
    if (GivenIndexOf(object) >= 0) return { false, false, false, true };
    const ObjectClassRecord& row = ObjectClassTable[object->objectClass];
    return { object->constructionType != kTypeParametricColor, row.hasLineStyle != 0, row.traceable != 0, true };
}

void ToolStepProperties(SketchObject* object) {
    if (!object || !gPlay.tool) return;
    EndToolInProgress();
    CurrentSketchScope scope(gPlay.tool);
    OpenObjectProperties(object);
}

SketchObject* ToolScriptRowIsGiven(int32_t row, bool* draggable) {
    ToolScriptRow r{};
    *draggable = false;
    if (!DescribeToolScriptRow(row, &r) || r.givenIndex < 0) return nullptr;
    *draggable = GivenCount(gPlay.tool) > 1 && gPlay.mode != kPlaybackInUse;
    return r.object;
}

// Swaps the given with its neighbour toward the other given within a group; at the group border it
// flips the given's assumed flag instead and leaves the reordering to SortToolGivens.
void MoveGivenToward(SketchObject* given, SketchObject* other, int32_t* rowCount) {
    Sketch* tool = gPlay.tool;
    if (rowCount) *rowCount = gPlay.rowCount;
    if (!tool || given == other) return;
    const int32_t from = GivenIndexOf(given);
    const int32_t to = GivenIndexOf(other);
    if (from < 0 || to < 0) return;
    EndToolInProgress();
    StopToolPlayback();
    const int32_t step = to > from ? 1 : -1;
    SketchObject* neighbour = Given(tool, from + step);
    if (IsAssumed(given) == IsAssumed(neighbour)) {
        CurrentSketchScope scope(tool);
        void** items = PtrListData(tool->givenList);
        items[from] = neighbour;
        items[from + step] = given;
    } else {
        // At the border of the groups the given changes group: it takes over the flag.
        given->label.useInTools = IsAssumed(neighbour) ? 1 : 0;
    }
    {
        CurrentSketchScope scope(tool);
        SortToolGivens(tool);
    }
    MarkToolModified();
    ComputeRows();
    if (rowCount) *rowCount = gPlay.rowCount;
    UpdateScriptStepList(gPlay.rowCount, 0);
    gPlay.matchIndex = -2;  // forces the refresh below to tell the view
    RefreshGivenMatch();
}

// Rows are at least 4 pixels high; with minimum 2 and ascent 10, descent 1 a row is 12, so 30
// pixels down from row 1 reach row 3 with 6 pixels left over.
int32_t RowAtScrollOffset(int32_t fromRow, int32_t pixels, int32_t minimum, RowMetricsFn metrics, void* user) {
    const int32_t rows = gPlay.rowCount;
    if (rows <= 0) return 0;
    int32_t row = fromRow < 1 ? 1 : fromRow > rows ? rows : fromRow;
    const int32_t direction = pixels < 0 ? -1 : 1;
    int32_t left = pixels < 0 ? -pixels : pixels;
    while (left > 0) {
        const int32_t next = row + direction;
        if (next < 1 || next > rows) break;
        // Rows are reached at their tops: going down passes the row left, going up the
        // row entered.
        const int32_t passed = direction > 0 ? row : next;
        int32_t ascent = 0, descent = 0, height = 4;
        if (metrics && metrics(passed, &ascent, &descent, user)) {
            height = (ascent < minimum ? minimum : ascent) + (descent < minimum ? minimum : descent);
        }
        // A remainder smaller than the next row's height stops the walk.
        if (left < height) break;
        left -= height;
        row = next;
    }
    return row;
}

int32_t WidestToolRow(RowWidthFn measure, void* user) {
    // The width is cached until ComputeRows clears it; a measured width of 0 is measured again on
    // each call.
    if (gPlay.widestRow != 0 || !measure) return gPlay.widestRow;
    int32_t widest = 0;
    for (int32_t row = 1; row <= gPlay.rowCount; ++row) {
        const int32_t width = measure(row, user);
        if (width > widest) widest = width;
    }
    gPlay.widestRow = widest;
    return widest;
}
