/*
 * Carries out presses of action buttons (hide or show, link to a page or an address, scroll,
 * animate or move points, and presentations that press other buttons as their members) and also
 * builds their captions, lays out their frames and makes new ones. A button with something still
 * running keeps runningCount above zero. A member that runs on for a presentation adds one to that
 * presentation's count and names it in ownerPresentation. Each end comes back through
 * ReleaseButtonRun, which presentation releases may wait in while HoldButtonReleases is open,
 * until FlushButtonReleases. Presentations that must wait join the sketch's pending list with a
 * deadline, and ResumePendingPresentations continues them. gPressDepth and gReleaseDepth stop
 * nesting at kMaxPresentationDepth.
 */
#include "engine/interact/action_buttons.h"

#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/ptr_list.h"
#include "engine/core/services/motions.h"
#include "engine/core/services/undo.h"
#include "engine/core/sketch.h"
#include "engine/core/sketch_object.h"
#include "engine/docio/engine_document.h"
#include "engine/core/points.h"
#include "engine/interact/drag.h"
#include "engine/interact/edit_commands.h"
#include "engine/interact/interaction_services.h"
#include "engine/interact/motion.h"
#include "engine/interact/motion_params.h"
#include "engine/interact/object_drag.h"
#include "engine/interact/object_properties.h"
#include "engine/text/object_text.h"
#include "engine/interact/undo.h"
#include "engine/text/string_groups.h"

#include "engine/core/frame_tick.h"
#include "engine/core/geometry.h"
#include "engine/core/memory.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/alerts.h"
#include "engine/core/services/clock.h"
#include "engine/core/services/drawing_metrics.h"
#include "engine/core/services/folders.h"
#include "engine/core/services/fonts.h"
#include "engine/core/services/string_groups.h"
#include "engine/core/services/views.h"
#include "engine/interact/link_targets.h"
#include "engine/text/caret_codes.h"
#include "engine/text/object_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// A link to page keeps its page word in buttonOptions (which the type has no other use
// for), so that record 2310 carries the target through saving and reopening.
int16_t* LinkToPageTarget(SketchObject* object) {
    // Answers null for objects that are not buttons and for every other button type, so a caller
    // can only change the page word of a link to page.
    ActionButtonData* b = ActionButtonOf(object);
    return b != nullptr && b->buttonType == kButtonLinkToPage ? &b->buttonOptions : nullptr;
}

uint32_t ActionButtonId(const SketchObject* object) {
    const ActionButtonData* b = ActionButtonOf(object);
    // Only the low 16 bits are kept, so an id of -2 comes out as 0xfffe. Objects that are not
    // buttons give 0.
    return b != nullptr ? static_cast<uint32_t>(b->buttonId) & 0xffffu : 0;
}

namespace {

// Set while the buttons selected in a document that just opened are pressed: a link
// then always asks before it opens anything.
bool gOpeningPresses = false;
// How deep presses of presentations are nested now.
int32_t gPressDepth = 0;

// Returned, not shown here: a link to an address pressed inside a presentation, and one with no
// address to open.
constexpr ResultCode kAlertLinkInPresentation   = 149;
constexpr ResultCode kAlertLinkCannotOpen       = 403;
// Alert group items of the Move button's notice that some points will not move.
constexpr int32_t kAlertMotionCaptionItem  = 8;
constexpr int32_t kAlertMovesTakenOverItem = 58;

// The button's targets, chained through tempLink in parent order; null when none exists.
SketchObject* ChainTargets(SketchObject* button) {
    // The chain is rebuilt from the parent list on each call, and it overwrites the targets'
    // tempLink. Null parents are skipped, and each tempLink is cleared first so that the last
    // target ends the chain.
    SketchObject* first = nullptr;
    SketchObject* last = nullptr;
    int32_t n = 0;
    PtrListSize(button->parents, &n);
    for (int32_t i = 0; i < n; ++i) {
        auto* o = static_cast<SketchObject*>(PtrListItem(button->parents, i));
        if (o == nullptr) continue;
        o->tempLink = nullptr;
        if (last) last->tempLink = o;
        else first = o;
        last = o;
    }
    return first;
}

void SelectShown(SketchObject* o) {
    // Only targets that exist, are shown and whose class draws a selection are selected.
    if (o->exists == 1 && o->hidden == kShown && ObjectClassTable[o->objectClass].drawSelected) SelectSketchObject(o);
}

bool InSequence(const SketchObject* presentation) {
    // Bit 0 of a presentation's options makes it a sequence, which presses its members one after
    // another rather than all at once.
    const ActionButtonData* p = ActionButtonOf(presentation);
    return p != nullptr && (p->buttonOptions & 1) != 0;
}

ResultCode HideOrShow(SketchObject* button, const ActionButtonData* b, SketchObject* presentation) {
    SketchObject* first = ChainTargets(button);
    if (first == nullptr) return kResultOK;
    const bool show = b->buttonType == kButtonShow;
    // Fading is used when the option asks for it and the button is pressed directly or by a
    // sequence. Members of a presentation that presses all at once never fade.
    const bool fade = (b->buttonOptions & kButtonFade) != 0 && (presentation == nullptr || InSequence(presentation));
    if (fade) {
        DeselectAll();
        // When showing, the targets are made shown before the flash, so the appear flash has
        // something visible to draw.
        if (show)
            for (SketchObject* o = first; o; o = o->tempLink) ChangeObjectHidden(o, kShown, false);
        // Inside a presentation the steps are the short ones of a running sketch.
        FlashObjects(first, show ? kFlashAppear : kFlashDisappear, presentation != nullptr);
    }
    ResultCode rc = kResultOK;
    if (show) {
        // Without fading, the targets are shown here, before the undo record is taken of them.
        if (!fade)
            for (SketchObject* o = first; o; o = o->tempLink) ChangeObjectHidden(o, kShown, false);
        const UndoDescriptor descriptor = { kUndoNameShow, kUndoNounWorkedOut, 0, nullptr };
        rc = UndoRecordObjectList(&descriptor, first, false);
        // If the undo record fails, the shown targets go back to hidden by user, so the press
        // leaves no change behind that it cannot undo.
        if (rc != kResultOK)
            for (SketchObject* o = first; o; o = o->tempLink) ChangeObjectHidden(o, kHiddenByUser, false);
    } else {
        const UndoDescriptor descriptor = { kUndoNameHide, kUndoNounWorkedOut, 0, nullptr };
        // The record's own replay hides them.
        rc = UndoRecordObjectList(&descriptor, first, true);
    }
    // The fade path deselected before flashing; this step deselects for the plain path too, before
    // any re-selection.
    DeselectAll();
    // Only a show that succeeded, with the select-shown option, selects the targets. The chain is
    // walked again from a fresh ChainTargets.
    if (rc == kResultOK && show && (b->buttonOptions & kButtonSelectShown) != 0)
        for (SketchObject* o = ChainTargets(button); o; o = o->tempLink) SelectShown(o);
    return rc;
}

// Only the end of a sequence may leave the page: nothing after it would run.
bool EndsSequence(const SketchObject* button, const SketchObject* presentation) {
    int32_t n = 0;
    PtrListSize(presentation->parents, &n);
    // An empty member list, or a presentation that is not a sequence, gives false.
    return InSequence(presentation) && n > 0 && PtrListItem(presentation->parents, n - 1) == button;
}

ResultCode LinkToPage(SketchObject* button, const ActionButtonData* b, SketchObject* presentation) {
    // Pressed from a presentation, the link only runs as the last member of a sequence. Anywhere
    // else it returns kAlertPageLinkNotLast.
    if (presentation != nullptr && !EndsSequence(button, presentation)) return kAlertPageLinkNotLast;
    EngineDocument* document = gEngine.frontDocument;
    int32_t index = -1;
    // The page word is the low 16 bits of buttonOptions. Without a front document, or with no page
    // of that id, the press answers kResultNoSuchPage.
    if (document == nullptr || FindPageById(document, static_cast<uint16_t>(b->buttonOptions), &index) == nullptr)
        return kResultNoSuchPage;
    // The low 16 bits of buttonParam name a button on the target page. A button not found there is
    // not reported, so only the page lookup can fail the press.
    const ResultCode rc = GoToPageAndTarget(index, static_cast<uint32_t>(b->buttonParam) & 0xffffu);
    return rc == kResultNoSuchButton ? kResultOK : rc;
}

ResultCode LinkToTarget(const ActionButtonData* b, SketchObject* presentation) {
    if (presentation != nullptr) return kAlertLinkInPresentation;
    if (b->linkTarget == nullptr || b->linkTarget[0] == 0) return kAlertLinkCannotOpen;
    // Both folder texts are allocated by GetDocumentFolder and freed once the link has been handed
    // on. gOpeningPresses makes the link ask before it opens anything.
    char* documentFolder = GetDocumentFolder(gEngine.frontDocument, true);
    char* programFolder = GetDocumentFolder(nullptr, true);
    const ResultCode rc = OpenDocumentLink(documentFolder, programFolder, b->linkTarget, gOpeningPresses);
    FreeMemory(documentFolder);
    FreeMemory(programFolder);
    return rc;
}

// Counts the current sketch's unfinished motions owned by the button, or 0 without a sketch.
// Comparing this with the number started shows whether motions were taken over.
int32_t OwnedMotions(const SketchObject* button) {
    Sketch* sketch = CurrentSketch();
    int32_t n = 0;
    if (sketch != nullptr)
        for (Motion* m = sketch->motion.motionsHead; m; m = m->next)
            if (m->owner == button && !m->finished) ++n;
    return n;
}

bool OwnsRunningMotion(const SketchObject* button) {
    Sketch* sketch = CurrentSketch();
    if (sketch == nullptr) return false;
    for (Motion* m = sketch->motion.motionsHead; m; m = m->next)
        if (m->owner == button && !m->finished) return true;
    return false;
}

bool Exists(const SketchObject* o) { return o != nullptr && o->exists == 1; }

// Pairs of point and destination from the parents; an unpaired last parent is ignored.
// Every point gets a speed of its own so that all arrive in the same frame.
ResultCode RunMoveButtonMotions(SketchObject* button, const ActionButtonData* b) {
    // Options 0, 1 and 2 pick 1, 3 or 5 speed units per frame. Any other value, such as 3 (the
    // instant speed FinishInstantMove looks for), gives speed 0, so frames and every point's own
    // speed are 0 as well.
    static constexpr double kPresets[3] = { 1, 3, 5 };
    const int32_t preset = b->buttonOptions;
    const double speed = preset >= 0 && preset <= 2 ? SpeedUnit() * kPresets[preset] : 0;
    // Bit 0 of buttonParam clear asks CreateMotion for mode 2 (follow); set gives 0.
    const bool follow = (b->buttonParam & 1) == 0;
    int32_t n = 0;
    PtrListSize(button->parents, &n);
    auto at = [&](int32_t i) { return static_cast<SketchObject*>(PtrListItem(button->parents, i)); };
    auto distance2 = [&](const SketchObject* point, const SketchObject* destination) {
        // A missing destination measures as 100, a distance of 10, so its point still counts as
        // not yet arrived.
        if (!Exists(destination)) return 100.0;
        const RealPoint p = PointPosition(point), q = PointPosition(destination);
        return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
    };
    ResultCode rc = kResultOK;
    int32_t started = 0;
    double largest = 0;
    // First pass: finds the largest squared distance of any pair. A point that no longer exists
    // records kAlertNoDestination and takes no part.
    for (int32_t i = 0; i + 1 < n; i += 2) {
        if (!Exists(at(i))) {
            rc = kAlertNoDestination;
            continue;
        }
        largest = std::max(largest, distance2(at(i), at(i + 1)));
    }
    // With every point already at its destination, the press returns the recorded alert if there
    // is one, else kAlertAtDestination.
    if (largest == 0) return rc != kResultOK ? rc : kAlertAtDestination;
    // Example: the longest distance is 30 (largest 900) and speed is 3, giving 10 frames. A point
    // 12 away then gets an own speed of 1.2, so it arrives in the same tenth frame.
    const double frames = speed > 0 ? std::sqrt(largest) / speed : 0;
    bool undoNeeded = false;
    for (int32_t i = 0; i + 1 < n; i += 2) {
        if (!Exists(at(i))) continue;
        const double own = frames > 0 ? std::sqrt(distance2(at(i), at(i + 1))) / frames : 0;
        Motion* m = CreateMotion(at(i), at(i + 1), kMotionToDestination, follow ? 2 : 0, 0, own);
        if (m == nullptr) {
            rc = kResultOutOfMemory;
            continue;
        }
        bool needed = false;
        // StartMotion says whether the move needs an undo record. The record is built once, below,
        // for all pairs.
        const ResultCode code = StartMotion(m, button, &needed);
        if (code != kResultOK) rc = code;
        else ++started;
        if (needed) undoNeeded = true;
    }
    // Once an undo record is built, the press reports success, and codes from earlier pairs are
    // dropped.
    if (undoNeeded) {
        const UndoDescriptor name = { kUndoNameAnimate, kUndoNounWorkedOut, 0, nullptr };
        BuildMoveUndoRecord(&name, nullptr);
        rc = kResultOK;
    }
    // Points defined in terms of each other: a later motion took over an earlier one's.
    Sketch* sketch = CurrentSketch();
    // Fewer of this button's motions are running than were started only when a later one took over
    // an earlier one. The alert is shown only in the front sketch, with motions paused while it is
    // up and the earlier pause state put back afterwards.
    if (started > OwnedMotions(button) && sketch != nullptr && sketch == gEngine.frontSketch) {
        const int32_t wasPaused = sketch->motion.paused;
        sketch->motion.paused = 1;
        ShowAlert(GroupText(kGroupAlerts, kAlertMotionCaptionItem), GroupText(kGroupAlerts, kAlertMovesTakenOverItem),
                  0, 0, 1, true);
        sketch->motion.paused = wasPaused;
    }
    return rc;
}

ResultCode Animate(SketchObject* button) {
    // Number targets are refreshed before the parents are chained and the motions are chosen from
    // them.
    RefreshNumberTargets(button);
    SketchObject* first = ChainTargets(button);
    Motion* motions = CreateMotionsForSelection(first);
    // No motions with targets present is taken as lack of memory. A button without targets does
    // nothing and succeeds.
    if (motions == nullptr) return first ? kResultOutOfMemory : kResultOK;
    // The speeds and modes of the motions come from the parent list and the button's construction
    // data.
    ApplyMotionParams(motions, button->parents, button->constructionData);
    ResultCode rc = kResultOK;
    bool anyStarted = false;
    bool undoNeeded = false;
    // The motions are chained through listLink. Every one is started, and failures are kept in rc
    // without stopping the loop.
    for (Motion* m = motions; m;) {
        Motion* next = m->listLink;
        bool needed = false;
        const ResultCode started = StartMotion(m, button, &needed);
        if (started == kResultOK) anyStarted = true;
        else rc = started;
        if (needed) undoNeeded = true;
        m = next;
    }
    if (undoNeeded) {
        const UndoDescriptor name = { kUndoNameAnimate, kUndoNounWorkedOut, 0, nullptr };
        BuildMoveUndoRecord(&name, nullptr);
    }
    // A missing path of one target does not spoil a press that moved others.
    if (rc == kAlertNoPath && anyStarted) rc = kResultOK;
    return rc;
}

// ---- Scroll

// The window's top-left corner glides to the first target in eight frame steps.
ResultCode Scroll(SketchObject* button, const ActionButtonData* b) {
    Sketch* sketch = CurrentSketch();
    // The first parent is the point to scroll to. Without a sketch, or when that point no longer
    // exists, the press does nothing and succeeds.
    auto* point = static_cast<SketchObject*>(PtrListItem(button->parents, 0));
    if (sketch == nullptr || !Exists(point)) return kResultOK;
    constexpr double kLimit = 30000;
    const RealPoint at = PointPosition(point);
    // Coordinates are rounded and clamped to ±30000, and non-finite ones become 0, so the goal and
    // the steps fit the 16-bit screen point.
    auto limit = [&](double v) { return std::isfinite(v) ? std::clamp(std::round(v), -kLimit, kLimit) : 0.0; };
    int32_t goalX = static_cast<int32_t>(limit(at.x));
    int32_t goalY = static_cast<int32_t>(limit(at.y));
    const ScreenRect window = sketch->windowRect;
    // Nonzero options centre the point rather than placing it at the corner. Example: a window 600
    // wide and a point at x 1000 give a goal x of 700.
    if (b->buttonOptions != 0) {
        goalX -= (window.right - window.left) / 2;
        goalY -= (window.bottom - window.top) / 2;
    }
    const int32_t startX = window.left, startY = window.top;
    constexpr int32_t kSteps = 8;
    for (int32_t k = 1; k <= kSteps; ++k) {
        uint32_t deadline = 0;
        SetDeadline(&deadline, kFrameMs);
        // Linear steps between start and goal. From x 0 to 800, step 1 is at 100 and step 8 lands
        // exactly on 800.
        const int32_t x = (k * goalX + (kSteps - k) * startX) / kSteps;
        const int32_t y = (k * goalY + (kSteps - k) * startY) / kSteps;
        ScrollSketchTo(ScreenPoint{ static_cast<int16_t>(x), static_cast<int16_t>(y) });
        // Each step waits out one frame time from its own start, except after the last step.
        if (k < kSteps) WaitForDeadline(deadline);
    }
    return kResultOK;
}

// ---- Presentations

int32_t MemberCount(const SketchObject* presentation) {
    int32_t n = 0;
    PtrListSize(presentation->parents, &n);
    return n;
}
SketchObject* Member(const SketchObject* presentation, int32_t i) {
    return static_cast<SketchObject*>(PtrListItem(presentation->parents, i));
}
// Bits 4 and 5 of a presentation's options. Rule 1 stops all members as soon as one ends while
// others still run (ReleaseButtonRun). Rule 2 stops the presentation after buttonParam tenths of a
// second through the pending list (Present).
int32_t StopRule(const ActionButtonData* p) { return (p->buttonOptions >> 4) & 3; }

void Redraw(SketchObject* button) { AddObjectToDirtyRect(button); }

// The sketch's pending list is singly linked through pendingNext. kNotPending marks a button that
// is not in the list, while null marks the list's tail.
void LeavePendingList(SketchObject* button) {
    ActionButtonData* b = ActionButtonOf(button);
    if (b == nullptr || b->pendingNext == kNotPending) return;
    if (Sketch* sketch = CurrentSketch()) {
        // The link-to-link walk unlinks the button wherever it stands, including at the head. The
        // count never goes below zero.
        for (SketchObject** link = &sketch->pendingPresentationHead; *link;
             link = &ActionButtonOf(*link)->pendingNext) {
            if (*link != button) continue;
            *link = b->pendingNext;
            if (sketch->pendingPresentations > 0) --sketch->pendingPresentations;
            break;
        }
    }
    // The fields are reset even without a current sketch, so the button is no longer seen as
    // pending.
    b->pendingNext = kNotPending;
    b->pendingDeadline = 0;
}

// Re-pending first removes the button, so it is never in the list twice.
void MakePresentationPending(SketchObject* button, int32_t tenths) {
    Sketch* sketch = CurrentSketch();
    ActionButtonData* b = ActionButtonOf(button);
    if (sketch == nullptr || b == nullptr) return;
    LeavePendingList(button);
    // Appended at the tail, so presentations that became pending earlier are found first by
    // ResumePendingPresentations.
    SketchObject** link = &sketch->pendingPresentationHead;
    while (*link) link = &ActionButtonOf(*link)->pendingNext;
    *link = button;
    b->pendingNext = nullptr;
    // Tenths of a second become milliseconds, as for the frame deadlines. Example: 600 gives
    // 60000, one minute. A negative delay is due at once.
    SetDeadline(&b->pendingDeadline, static_cast<uint32_t>(std::max(tenths, 0)) * 100u);
    ++sketch->pendingPresentations;
    StartFrameTicks(sketch);
}

// The presentation's own count, when it is all that is left, goes; its owner is told.
void EndPresentationRun(SketchObject* button) {
    ActionButtonData* b = ActionButtonOf(button);
    // A count of 1 means no member runs on for this presentation any longer. Only then does its
    // run end.
    if (b->runningCount != 1) return;
    b->runningCount = 0;
    Redraw(button);
    SketchObject* owner = b->ownerPresentation;
    b->ownerPresentation = nullptr;
    // A presentation that is itself a member gives its count back to the presentation that owns
    // it.
    if (owner != nullptr) ReleaseButtonRun(owner);
}

ResultCode RunSequence(SketchObject* button);

// Presses again each member this presentation started, which stops it.
void StopPresentation(SketchObject* button) {
    ActionButtonData* b = ActionButtonOf(button);
    // Beyond the nesting limit nothing is stopped and the depth is left unchanged.
    if (b == nullptr || gPressDepth >= kMaxPresentationDepth) return;
    ++gPressDepth;
    const int16_t options = b->buttonOptions;
    const bool sequence = (options & 1) != 0;
    // Stopping the members must not stop the presentation again through its rule.
    if (!sequence && StopRule(b) == 1) b->buttonOptions = static_cast<int16_t>(options & ~0x30);
    const int32_t n = MemberCount(button);
    // Moving a sequence's next index past its last member means that releases caused by the
    // members stopping end it rather than pending it again.
    if (sequence) b->pageId = n + 1;
    for (int32_t i = 0; i < n; ++i) {
        SketchObject* m = Member(button, i);
        const ActionButtonData* mb = ActionButtonOf(m);
        // Pressing a running member again stops it. Only members this presentation started, and
        // that still run, are pressed.
        if (mb != nullptr && mb->ownerPresentation == button && mb->runningCount > 0) RunActionButton(m, nullptr);
    }
    // The saved options, including any stop rule cleared above, are put back before the run is
    // ended.
    b->buttonOptions = options;
    // If a member is still counted, for instance one deeper than the nesting limit, the run stays
    // open here.
    EndPresentationRun(button);
    b->pageId = 0;
    LeavePendingList(button);
    --gPressDepth;
}

ResultCode RunSequence(SketchObject* button) {
    ActionButtonData* b = ActionButtonOf(button);
    // pageId serves as the index of the next member to press. The sequence's own count is taken
    // only once, at its first member.
    if (b->runningCount == 0) {
        b->runningCount = 1;
        Redraw(button);
    }
    ResultCode rc = kResultOK;
    const int32_t n = MemberCount(button);
    while (b->pageId >= 0 && b->pageId < n) {
        SketchObject* m = Member(button, b->pageId++);
        // The member is pressed on behalf of the sequence, so if it runs on, it raises the
        // sequence's count above 1.
        const ResultCode code = RunActionButton(m, button);
        if (code != kResultOK) rc = code;
        // A member that runs on makes the sequence wait. ReleaseButtonRun continues it, after the
        // delay, when that member ends.
        if (b->runningCount != 1) return rc;  // the member runs on; its end continues
        // A positive buttonParam is a pause in tenths between members. The last member is not
        // followed by one.
        if (b->buttonParam > 0 && b->pageId < n) {
            MakePresentationPending(button, b->buttonParam);
            return rc;
        }
    }
    // Reaching the end with nothing running on stops the sequence, which ends its run.
    if (b->runningCount == 1) StopPresentation(button);
    return rc;
}

// A Move member at instant speed is driven to its end at once.
void FinishInstantMove(SketchObject* member) {
    const ActionButtonData* m = ActionButtonOf(member);
    // Only Move members with option 3 are driven through. Other buttons and speeds run in their
    // own frames.
    if (m == nullptr || m->buttonType != kButtonMove || m->buttonOptions != 3) return;
    // At most 1000 animation steps are taken, ending as soon as the member's count reaches zero.
    for (int32_t frame = 0; frame < 1000 && m->runningCount > 0; ++frame) AnimationStep();
}

ResultCode Present(SketchObject* button, ActionButtonData* b) {
    // Pressing a running presentation stops it instead of starting it again.
    if (b->runningCount > 0) {
        StopPresentation(button);
        return kResultOK;
    }
    // Option bits: 2 deselects all, 4 stops motions, and 8 clears traces when the sketch has
    // traced anything.
    if (b->buttonOptions & 2) DeselectAll();
    if (b->buttonOptions & 4) StopMotions(0);
    Sketch* sketch = CurrentSketch();
    if ((b->buttonOptions & 8) && sketch != nullptr && !ScreenRectIsEmpty(sketch->tracedArea))
        ClearTracesAllViews(sketch->document);
    if (b->buttonOptions & 1) {
        // A sequence always restarts at its first member. While it waits or runs on, the press
        // reports success, not a member's error.
        b->pageId = 0;
        const ResultCode rc = RunSequence(button);
        return b->runningCount > 0 ? kResultOK : rc;
    }
    // Pressing all at once: the presentation's own count is taken first, and members that run on
    // add theirs to it.
    b->runningCount = 1;
    Redraw(button);
    ResultCode rc = kResultOK;
    const int32_t n = MemberCount(button);
    // The loop stops early when the count drops to zero, as when a member's end stopped the
    // presentation through rule 1.
    for (int32_t i = 0; i < n && b->runningCount > 0; ++i) {
        SketchObject* m = Member(button, i);
        // A member already running is pressed once to stop it, so the second press starts it
        // afresh for this presentation.
        if (IsButtonRunning(m)) RunActionButton(m, nullptr);
        const ResultCode code = RunActionButton(m, button);
        if (code != kResultOK) rc = code;
        if (IsButtonRunning(m)) FinishInstantMove(m);
    }
    // When no member ran on, the presentation ends at once and is not left pending.
    if (b->runningCount == 1) {
        EndPresentationRun(button);
        LeavePendingList(button);
        return rc;
    }
    // With rule 2, the presentation waits buttonParam tenths, and ResumePendingPresentations then
    // stops it.
    if (b->runningCount > 0 && StopRule(b) == 2) MakePresentationPending(button, b->buttonParam);
    return rc;
}

// ---- Captions

// The targets' noun: one target's noun (with its label when that was named above level
// 2), else the plural of their common kind.
void TargetsNoun(SketchObject* button, char* out, uint32_t size) {
    // n counts every parent, null ones too, so one real target among several entries still takes
    // the plural.
    out[0] = 0;
    int32_t n = 0;
    PtrListSize(button->parents, &n);
    int32_t kind = 0;
    SketchObject* only = nullptr;
    for (int32_t i = 0; i < n; ++i) {
        auto* o = static_cast<SketchObject*>(PtrListItem(button->parents, i));
        if (o == nullptr) continue;
        only = only == nullptr ? o : only;
        kind = CommonKind(kind, o->objectKind);
    }
    // A single target whose label level is above kLabelFromParents is named by its noun and label.
    // Others are named by a kind noun.
    if (n == 1 && only != nullptr && only->label.level > kLabelFromParents) {
        FormatNounAndLabel(only, kLabelNone, out, size, true);
        out[size - 1] = 0;
        return;
    }
    // Without a common kind, the generic object noun is used.
    if (kind <= 0) kind = kKindObject;
    std::snprintf(out, size, "%s", KindNoun(kind, n == 1 ? kNounSingular : kNounPlural));
}

// Fills one caption template of the button caption group with up to two texts. size must be at
// least 1, since the text is cut at size - 1 and always ended.
void Expand(int32_t item, const char* a, const char* b, char* text, uint32_t size) {
    const char* args[2] = { a, b };
    CaretArgs caret{ args, 2 };
    const char* templ = GroupText(kGroupButtonCaptions, item);
    const uint32_t n = ExpandCaretCodes(templ, static_cast<uint32_t>(std::strlen(templ)), 1, size - 1, text,
                                        CaretArgsProvider, &caret);
    text[std::min(n, size - 1)] = 0;
}

// Group 18 items.
constexpr int32_t kCaptionHide = 0, kCaptionShow = 1, kCaptionAnimate = 2, kCaptionAnimateNoun = 3,
                  kCaptionMove = 4, kCaptionMovePair = 5, kCaptionScroll = 6, kCaptionLink = 7,
                  kCaptionLinkToPage = 8, kCaptionAddress = 9, kCaptionPresent = 10, kCaptionPresentOne = 11,
                  kCaptionSequence = 12, kToggleWords = 13;

// The toggle word a typed caption begins with, by mode: its index in the pairs, or -1.
int32_t LeadingToggleWord(const char* text, bool show) {
    // Toggle words come in pairs from item 13 on: the hide-mode word first, then the show-mode
    // word. The walk ends at the first missing or empty word and returns the pair's first item.
    for (int32_t item = kToggleWords; ; item += 2) {
        const char* word = GroupText(kGroupButtonCaptions, item + (show ? 1 : 0));
        if (word == nullptr || word[0] == 0) return -1;
        // Only a prefix is compared, so the caption must begin with the word, and anything may
        // follow it.
        if (std::strncmp(text, word, std::strlen(word)) == 0) return item;
    }
}

}  // namespace

void ActionButtonCaption(SketchObject* button, char* text, uint32_t size, int32_t* level) {
    if (size == 0) return;
    // Even for an object that is not a button, the text is emptied and the level reported as
    // kLabelSequence.
    text[0] = 0;
    *level = kLabelSequence;
    const ActionButtonData* b = ActionButtonOf(button);
    if (b == nullptr) return;
    char a[kLabelBufferSize] = "";
    char second[kLabelBufferSize] = "";
    int32_t n = 0;
    PtrListSize(button->parents, &n);
    switch (b->buttonType) {
    case kButtonHide:
    case kButtonShow:
        TargetsNoun(button, a, sizeof a);
        Expand(b->buttonType == kButtonHide ? kCaptionHide : kCaptionShow, a, nullptr, text, size);
        break;
    case kButtonAnimate: Expand(kCaptionAnimate, nullptr, nullptr, text, size); break;
    case kButtonMove: {
        auto* p = static_cast<SketchObject*>(PtrListItem(button->parents, 0));
        auto* q = static_cast<SketchObject*>(PtrListItem(button->parents, 1));
        // The pair caption needs exactly two parents, both labeled at kLabelAutomatic or above.
        // Otherwise the targets' noun is used.
        if (n == 2 && p && q && p->label.level >= kLabelAutomatic && q->label.level >= kLabelAutomatic) {
            GetObjectLabelText(p, a, sizeof a);
            GetObjectLabelText(q, second, sizeof second);
            Expand(kCaptionMovePair, a, second, text, size);
        } else {
            TargetsNoun(button, a, sizeof a);
            Expand(kCaptionMove, a, nullptr, text, size);
        }
        break;
    }
    case kButtonScroll: Expand(kCaptionScroll, nullptr, nullptr, text, size); break;
    case kButtonLinkToPage: {
        int32_t index = -1;
        // The pages of the button's own document.
        Sketch* here = CurrentSketch();
        // The pages searched are those of the current sketch's document when it has one, else
        // those of the front document.
        EngineDocument* document = here && here->document ? here->document : gEngine.frontDocument;
        // A button whose givenIndex is 0 or more, or one without a document, gets the plain link
        // caption without a page lookup.
        Sketch* page = document && button->givenIndex < 0
                           ? FindPageById(document, static_cast<uint16_t>(b->buttonOptions), &index)
                           : nullptr;
        if (page == nullptr) {
            Expand(kCaptionLink, nullptr, nullptr, text, size);
            break;
        }
        // The page's title when it has one, else its page number counted from 1.
        if (page->title && page->title[0]) std::snprintf(a, sizeof a, "%s", page->title);
        else std::snprintf(a, sizeof a, "%d", index + 1);
        Expand(kCaptionLinkToPage, a, nullptr, text, size);
        break;
    }
    case kButtonLinkToTarget:
        // The address appears only when it is shorter than the caption buffer. A longer or empty
        // one gives the plain link caption.
        if (b->linkTarget != nullptr && b->linkTarget[0] != 0 && std::strlen(b->linkTarget) < size)
            Expand(kCaptionAddress, b->linkTarget, nullptr, text, size);
        else
            Expand(kCaptionLink, nullptr, nullptr, text, size);
        break;
    case kButtonPresentation:
        // The member count fills the caption, with a singular form for one member of a
        // presentation that presses all at once.
        std::snprintf(a, sizeof a, "%d", n);
        if (b->buttonOptions & 1) Expand(kCaptionSequence, a, nullptr, text, size);
        else Expand(n == 1 ? kCaptionPresentOne : kCaptionPresent, a, nullptr, text, size);
        break;
    default: Expand(kCaptionLink, nullptr, nullptr, text, size); break;
    }
}

void ActionButtonSetShowMode(SketchObject* button, bool show) {
    ActionButtonData* b = ActionButtonOf(button);
    // Only Hide and Show buttons switch, and a button already in the asked mode is left as it is.
    if (b == nullptr || (b->buttonType != kButtonHide && b->buttonType != kButtonShow)) return;
    if ((b->buttonType == kButtonShow) == show) return;
    b->buttonType = show ? kButtonShow : kButtonHide;
    char text[kLabelBufferSize] = "";
    // A label at or below kLabelSequence is a made caption, so it is made afresh for the new type
    // and keeps its generated level.
    if (button->label.level <= kLabelSequence) {
        int32_t level = kLabelSequence;
        ActionButtonCaption(button, text, sizeof text, &level);
        StoreLabelText(button, text, true);
        button->label.level = level;
    } else {
        GetObjectLabelText(button, text, sizeof text);
        // A typed caption keeps its text, except that a leading toggle word of the old mode is
        // swapped for its pair in the new one. Without one, the text is unchanged.
        const int32_t item = LeadingToggleWord(text, !show);
        if (item >= 0) {
            const char* from = GroupText(kGroupButtonCaptions, item + (show ? 0 : 1));
            const char* to = GroupText(kGroupButtonCaptions, item + (show ? 1 : 0));
            char changed[kLabelBufferSize] = "";
            std::snprintf(changed, sizeof changed, "%s%s", to, text + std::strlen(from));
            StoreLabelText(button, changed, true);
        }
    }
    // The frame is measured again because the caption's width may have changed.
    ActionButtonFrameMetrics(button);
    Redraw(button);
}

void ActionButtonsOfObject(SketchObject* object) {
    if (object == nullptr) return;
    int32_t n = 0;
    // Only the object's child buttons of type Hide or Show, with the toggle option, are brought
    // into line with their targets' visibility.
    PtrListSize(object->children, &n);
    for (int32_t i = 0; i < n; ++i) {
        auto* child = static_cast<SketchObject*>(PtrListItem(object->children, i));
        const ActionButtonData* b = ActionButtonOf(child);
        if (b == nullptr || (b->buttonType != kButtonHide && b->buttonType != kButtonShow) ||
            (b->buttonOptions & kButtonToggles) == 0)
            continue;
        int32_t targets = 0, visible = 0;
        PtrListSize(child->parents, &targets);
        for (int32_t t = 0; t < targets; ++t) {
            auto* o = static_cast<SketchObject*>(PtrListItem(child->parents, t));
            if (o != nullptr && o->hidden == kShown) ++visible;
        }
        // A Hide button becomes Show when it has targets and none of them is shown. A Show button
        // becomes Hide when any is shown. Example: 3 targets with 0 shown turn Hide into Show.
        if (b->buttonType == kButtonHide && visible == 0 && targets > 0) ActionButtonSetShowMode(child, true);
        else if (b->buttonType == kButtonShow && visible > 0) ActionButtonSetShowMode(child, false);
    }
}

// ---- Frames and hits

namespace {

// The frame measured in the current units and fonts (the screen's, or an output's while
// printing), laid out from the corner it is handed. A printed page's corner may lie
// anywhere relative to the screen frame, beyond its right or bottom edge too: nothing
// here may read the frame left behind to mean "not placed yet".
void LayOutFrameAt(SketchObject* button, ScreenPoint topLeft) {
    // The caption's measured size and the frame's size are stored on the button, and bounds are
    // set from the corner.
    ActionButtonData* b = ActionButtonOf(button);
    char text[kLabelBufferSize] = "";
    GetObjectLabelText(button, text, sizeof text);
    int16_t width = 0, height = 0;
    MeasureStyledText(text, static_cast<int32_t>(std::strlen(text)), 0, &button->textStyle, 0, &width, &height);
    const int32_t* m = DrawingMetrics.intMetricsB;
    b->captionWidth = width;
    b->captionHeight = height;
    // The tab and the gap before the caption, the caption, then the margin right of it
    // with the bevel; above and below, the bevel's widths.
    const int32_t frameWidth = m[kMetricButtonTab] + m[kMetricButtonCaptionGap] + 1 + width +
                               m[kMetricButtonCaptionGap] + m[kMetricButtonBevel];
    const int32_t frameHeight = height + m[kMetricButtonInsetY] + m[kMetricButtonBevel] + 2;
    // The sizes are kept between 0 and 30000 so that they fit the 16-bit fields.
    b->frameWidth = static_cast<int16_t>(std::clamp(frameWidth, 0, 30000));
    b->frameHeight = static_cast<int16_t>(std::clamp(frameHeight, 0, 30000));
    ScreenRect& r = button->bounds;
    r.left = topLeft.x;
    r.top = topLeft.y;
    // The far edges are clamped to the 16-bit range, so a corner near the limit gives a shorter
    // frame rather than a wrapped one.
    r.right = static_cast<int16_t>(std::clamp<int32_t>(r.left + b->frameWidth, INT16_MIN, INT16_MAX));
    r.bottom = static_cast<int16_t>(std::clamp<int32_t>(r.top + b->frameHeight, INT16_MIN, INT16_MAX));
}

}  // namespace

void ActionButtonFrameMetrics(SketchObject* button) {
    const ActionButtonData* b = ActionButtonOf(button);
    if (b == nullptr) return;
    // Marking the area dirty before and after means both the old frame and the new one are
    // redrawn.
    AddObjectToDirtyRect(button);
    // A button not laid out yet (read from a document, or out of the way) takes the
    // place its record keeps; one on the screen stays where it stands.
    const ScreenRect& r = button->bounds;
    // Empty bounds stand for "not laid out", and only then is the stored place used.
    const ScreenPoint corner =
        ScreenRectIsEmpty(r) ? ScreenPoint{ b->storedX, b->storedY } : ScreenPoint{ r.left, r.top };
    LayOutFrameAt(button, corner);
    AddObjectToDirtyRect(button);
}

void PlaceNewActionButton(SketchObject* button) {
    ActionButtonData* b = ActionButtonOf(button);
    if (b == nullptr) return;
    AddObjectToDirtyRect(button);
    // Out of the way while the free place is looked for: not found lying on itself.
    button->bounds = kEmptyScreenRect;
    ScreenPoint at{};
    DefaultObjectPosition(&at, kClassActionButton);
    // The found place is also stored, so a later relayout of the button with empty bounds returns
    // to it.
    b->storedX = at.x;
    b->storedY = at.y;
    LayOutFrameAt(button, at);
    AddObjectToDirtyRect(button);
}

void DrawActionButtonScaled(GraphicsPort* port, SketchObject* button, const OutputScale* scale) {
    ActionButtonData* b = ActionButtonOf(button);
    if (b == nullptr || scale == nullptr) return;
    // The screen bounds and the four measured sizes are saved and then restored, so drawing at the
    // output's scale leaves the screen layout untouched.
    const ScreenRect saved = button->bounds;
    const ActionButtonData metrics = *b;
    // The corner is mapped to the output, and the frame is measured again in the output's metrics
    // before the class draw runs on it.
    LayOutFrameAt(button, OutputPoint(*scale, saved.left, saved.top));
    if (DrawFn draw = ObjectClassTable[kClassActionButton].draw) draw(port, button);
    button->bounds = saved;
    b->captionWidth = metrics.captionWidth;
    b->captionHeight = metrics.captionHeight;
    b->frameWidth = metrics.frameWidth;
    b->frameHeight = metrics.frameHeight;
}

bool HitTestActionButton(ScreenPoint point, SketchObject* button) {
    if (!ScreenPointInRect(point, button->bounds)) return false;
    // The tab strip at the left, plus 2 more pixels, is not a hit. Example: left 100 and tab 10
    // need x at 112 or more.
    return point.x >= button->bounds.left + DrawingMetrics.intMetricsB[kMetricButtonTab] + 2;
}

bool IsButtonRunning(const SketchObject* button) {
    const ActionButtonData* b = ActionButtonOf(button);
    return b != nullptr && b->runningCount > 0;
}

int32_t ActionButtonType(const SketchObject* button) {
    const ActionButtonData* b = ActionButtonOf(button);
    return b != nullptr ? b->buttonType : -1;
}

// ---- Running counts

namespace {
// Presentation releases held back while a hold is open, in arrival order, in an array that grows
// by doubling from 16 entries.
SketchObject** gHeld = nullptr;
int32_t gHeldCount = 0;
int32_t gHeldRoom = 0;
int32_t gHoldDepth = 0;
int32_t gReleaseDepth = 0;

bool HoldRelease(SketchObject* button) {
    if (gHeldCount == gHeldRoom) {
        const int32_t room = gHeldRoom == 0 ? 16 : gHeldRoom * 2;
        // If the array cannot grow, HoldRelease answers false, and the caller then carries out the
        // release at once.
        if (!ReallocMemoryOf(&gHeld, sizeof(SketchObject*) * static_cast<size_t>(room), false)) return false;
        gHeldRoom = room;
    }
    gHeld[gHeldCount++] = button;
    return true;
}
}  // namespace

void CountButtonRun(SketchObject* button) {
    ActionButtonData* b = ActionButtonOf(button);
    if (b == nullptr) return;
    // The button is redrawn only when its count goes from 0 to 1, the point at which it starts to
    // show as running.
    if (b->runningCount++ == 0) Redraw(button);
}

void ReleaseButtonRun(SketchObject* button) {
    ActionButtonData* b = ActionButtonOf(button);
    // A count that is already zero is left alone, so extra releases do nothing.
    if (b == nullptr || b->runningCount <= 0) return;
    // A button's own count is always exact; what a presentation does about a member's
    // end (stopping the others, going on) waits for the end of a hold.
    if (b->buttonType == kButtonPresentation && gHoldDepth > 0 && HoldRelease(button)) return;
    // Past the nesting limit the count is still decremented, but nothing follows from it.
    if (gReleaseDepth >= kMaxPresentationDepth) {
        --b->runningCount;
        return;
    }
    ++gReleaseDepth;
    --b->runningCount;
    if (b->buttonType == kButtonPresentation) {
        // In a sequence whose next member is still to come, the sequence waits buttonParam tenths
        // and then goes on. Otherwise it ends.
        if (b->buttonOptions & 1) {
            if (b->pageId >= 0 && b->pageId < MemberCount(button)) {
                MakePresentationPending(button, b->buttonParam);
            } else {
                LeavePendingList(button);
                EndPresentationRun(button);
            }
        } else {
            // Rule 1: a member ended while others still run, so all are stopped.
            if (StopRule(b) == 1 && b->runningCount > 1) StopPresentation(button);
            // A count of 1 is the presentation's own alone: no member runs on any longer.
            if (b->runningCount == 1) {
                LeavePendingList(button);
                EndPresentationRun(button);
            }
        }
    } else if (b->runningCount == 0) {
        Redraw(button);
        SketchObject* owner = b->ownerPresentation;
        b->ownerPresentation = nullptr;
        if (owner != nullptr) ReleaseButtonRun(owner);
    }
    --gReleaseDepth;
}

void HoldButtonReleases() { ++gHoldDepth; }

void FlushButtonReleases() {
    // Holds nest, and only the outermost flush carries out the held releases. A flush without a
    // hold carries out whatever is queued.
    if (gHoldDepth > 0 && --gHoldDepth > 0) return;
    // Oldest first. A release may stop motions under a hold of its own, which gathers
    // and carries out its releases in a list of its own: this one is taken away first.
    while (gHeldCount > 0) {
        // The list is detached before its releases run, so releases held during them form a new
        // list, which the next round of the loop carries out.
        SketchObject** held = gHeld;
        const int32_t n = gHeldCount;
        gHeld = nullptr;
        gHeldCount = 0;
        gHeldRoom = 0;
        for (int32_t i = 0; i < n; ++i) ReleaseButtonRun(held[i]);
        FreeMemory(held);
    }
}

// ---- Pressing

ResultCode RunActionButton(SketchObject* button, SketchObject* presentation) {
    ActionButtonData* b = ActionButtonOf(button);
    if (b == nullptr) return kResultOK;
    // Buttons read with parents of the wrong kinds are never run on them.
    {
        // Parents of kinds that do not fit the button type make the press do nothing and succeed.
        int32_t n = 0;
        void** parents = PtrListItems(button->parents, &n);
        if (!ButtonParentsFit(button, reinterpret_cast<SketchObject* const*>(parents), static_cast<uint32_t>(n)))
            return kResultOK;
    }
    // Past the nesting limit a press does nothing, which ends presentations that contain one
    // another.
    if (gPressDepth >= kMaxPresentationDepth) return kResultOK;
    ++gPressDepth;
    ResultCode rc = kResultOK;
    switch (b->buttonType) {
    case kButtonHide:
    case kButtonShow:         rc = HideOrShow(button, b, presentation); break;
    case kButtonLinkToPage:   rc = LinkToPage(button, b, presentation); break;
    case kButtonLinkToTarget: rc = LinkToTarget(b, presentation); break;
    case kButtonScroll:       rc = Scroll(button, b); break;
    case kButtonPresentation: rc = Present(button, b); break;
    case kButtonAnimate:
    case kButtonMove:
        // An Animate or Move button whose motions still run finishes them, instead of starting new
        // ones.
        if (OwnsRunningMotion(button)) {
            FinishMotionsOfOwner(button);
            break;
        }
        rc = b->buttonType == kButtonAnimate ? Animate(button) : RunMoveButtonMotions(button, b);
        break;
    default: break;
    }
    --gPressDepth;
    // A member that runs on counts for the presentation that started it.
    b = ActionButtonOf(button);
    // Only a button that is still running after the press, and that no presentation owns yet, is
    // counted for the presentation pressing it.
    if (presentation != nullptr && b != nullptr && b->runningCount > 0 && b->ownerPresentation == nullptr &&
        ActionButtonOf(presentation) != nullptr) {
        b->ownerPresentation = presentation;
        CountButtonRun(presentation);
    }
    return rc;
}

ResultCode PressActionButton(SketchObject* button) { return RunActionButton(button, nullptr); }

bool PressSelectedButtons(ResultCode* failure) {
    if (failure) *failure = kResultOK;
    Sketch* sketch = CurrentSketch();
    // Nothing is pressed unless there is a selection and every selected object is an action
    // button, in which case the answer is false.
    if (sketch == nullptr || sketch->selectionHead == nullptr) return false;
    SketchObject* chain = nullptr;
    for (SketchObject* o = sketch->selectionHead; o; o = o->nextSelected) {
        // A single selected object that is not a button stops the walk before any press.
        if (o->objectClass != kClassActionButton) return false;
        // The selection chain is newest first: prepending turns it round.
        o->tempLink = chain;
        chain = o;
    }
    bool any = false;
    // While this flag is set, links ask before opening. Presses stop at the first failure, which
    // is reported through failure.
    gOpeningPresses = true;
    for (SketchObject* o = chain; o; o = o->tempLink) {
        const ResultCode rc = PressActionButton(o);
        any = true;
        if (rc != kResultOK) {
            if (failure) *failure = rc;
            break;
        }
    }
    gOpeningPresses = false;
    return any;
}

void ActionButtonStop(SketchObject* object) {
    ActionButtonData* b = ActionButtonOf(object);
    if (b == nullptr) return;
    // Stopping takes the button out of the pending list and clears its count without giving it
    // back through ReleaseButtonRun.
    LeavePendingList(object);
    if (b->buttonType == kButtonPresentation) {
        // The members this presentation started are freed from it, so their later ends are not
        // counted against it.
        const int32_t n = MemberCount(object);
        for (int32_t i = 0; i < n; ++i)
            if (ActionButtonData* m = ActionButtonOf(Member(object, i)); m && m->ownerPresentation == object)
                m->ownerPresentation = nullptr;
    }
    // The presentation that counted this one goes on without it at its next frame.
    if (SketchObject* owner = b->ownerPresentation) {
        ActionButtonData* o = ActionButtonOf(owner);
        // The owner's count is reduced only while a member still counts in it. The owner then
        // becomes pending with no delay, to go on at its next frame.
        if (o != nullptr && o->runningCount > 1) {
            --o->runningCount;
            MakePresentationPending(owner, 0);
        }
    }
    b->ownerPresentation = nullptr;
    b->runningCount = 0;
}

void ResumePendingPresentations() {
    Sketch* sketch = CurrentSketch();
    if (sketch == nullptr) return;
    // Each round takes the first due presentation in list order and starts the search again from
    // the head, since running it may change the list. The rounds are bounded at 100000.
    for (int32_t guard = 0; guard < 100000; ++guard) {
        SketchObject* due = nullptr;
        for (SketchObject* p = sketch->pendingPresentationHead; p; p = ActionButtonOf(p)->pendingNext) {
            if (DeadlinePassed(ActionButtonOf(p)->pendingDeadline)) {
                due = p;
                break;
            }
        }
        if (due == nullptr) return;
        LeavePendingList(due);
        ActionButtonData* b = ActionButtonOf(due);
        // A due sequence goes on to its next member, and any other pending presentation is
        // stopped.
        if (b->buttonOptions & 1) RunSequence(due);
        else StopPresentation(due);
    }
}

// ---- Making

Sketch* DefaultLinkPage(const EngineDocument* document, const Sketch* own, int32_t* index) {
    // A document with fewer than 2 pages has no page to link to. The first page is chosen unless
    // it is the button's own, in which case the second is. Example: own page 0 gives page 1, index
    // 1.
    if (!document || DocumentPageCount(document) < 2) return nullptr;
    const int32_t n = DocumentPageAt(document, 0) == own ? 1 : 0;
    if (index) *index = n;
    return DocumentPageAt(document, n);
}

SketchObject* MakeActionButton(int32_t type, SketchObject* targets, bool undo, ResultCode* result) {
    *result = kResultOK;
    // The fields are the type, options, param, position and address, filled in below; the type may
    // change to a link to an address.
    ActionButtonInit init{ type, 0, 0, 0, 0, 0, nullptr };
    PtrList parents = 0;
    PtrList records = 0;
    SketchObject* last = nullptr;
    char noun[kLabelBufferSize] = "";
    // For Animate, the caption noun is made from the selection chain as given, before
    // ButtonTargetsFromSelection picks the parents and records.
    if (type == kButtonAnimate && targets != nullptr) {
        // The caption names what was selected, before Animate's choice of targets.
        int32_t kind = 0, count = 0;
        SketchObject* only = targets;
        // The walk follows tempLink from the first target, which serves as the single target when
        // the count is 1.
        for (SketchObject* o = targets; o; o = o->tempLink, ++count) kind = CommonKind(kind, o->objectKind);
        if (count == 1 && only->label.level > kLabelFromParents) FormatNounAndLabel(only, kLabelNone, noun, sizeof noun, true);
        else std::snprintf(noun, sizeof noun, "%s", KindNoun(kind > 0 ? kind : kKindObject, count == 1 ? kNounSingular : kNounPlural));
        noun[sizeof noun - 1] = 0;
        *result = ButtonTargetsFromSelection(targets, &parents, &records);
        if (*result != kResultOK) return nullptr;
    } else {
        // Other types take the chained targets as parents in chain order. The last one is kept for
        // the presentation's choice of mode.
        for (SketchObject* o = targets; o; o = o->tempLink) {
            if (!PtrListAppend(&parents, o)) {
                FreePtrList(&parents);
                *result = kResultOutOfMemory;
                return nullptr;
            }
            last = o;
        }
    }
    switch (type) {
    case kButtonHide:
    // New Hide and Show buttons select what they show, fade, and switch mode with their targets'
    // visibility.
    case kButtonShow: init.buttonOptions = kButtonSelectShown | kButtonFade | kButtonToggles; break;
    // New Move buttons start at preset 1, three speed units per frame.
    case kButtonMove: init.buttonOptions = 1; break;
    case kButtonLinkToPage: {
        EngineDocument* document = gEngine.frontDocument;
        Sketch* page = document ? DefaultLinkPage(document, DocumentPageAt(document, CurrentPageIndex(document)), nullptr)
                                : nullptr;
        // Without another page to link to, the button is made as a link to an address instead.
        if (!page) {
            init.buttonType = kButtonLinkToTarget;
            break;
        }
        init.buttonOptions = static_cast<int16_t>(page->pageId);
        break;
    }
    case kButtonPresentation: {
        // A presentation whose last member is a link to page becomes a sequence, the only mode in
        // which such a link may run. Otherwise it presses all at once, with buttonParam 600
        // tenths, one minute, for a stop-after-time rule.
        const ActionButtonData* end = ActionButtonOf(last);
        if (end != nullptr && end->buttonType == kButtonLinkToPage) init.buttonOptions = 1;
        else init.buttonParam = 600;
        break;
    }
    default: break;
    }
    ScreenPoint at{};
    DefaultObjectPosition(&at, kClassActionButton);
    init.x = at.x;
    init.y = at.y;
    // The undo step is taken once the button has its caption: a caption that finds no
    // memory leaves neither the button nor a step that would name it.
    uint16_t made = 0;
    // made is handed to the undo record, which is taken only after the caption succeeds.
    SketchObject* button = ConstructObject(kTypeActionButton, &init, parents, records, true, false, &made);
    if (button == nullptr) {
        *result = kResultOutOfMemory;
        return nullptr;
    }
    int32_t captioned = 0;
    if (type == kButtonAnimate && noun[0] != 0) {
        char caption[kLabelBufferSize] = "";
        Expand(kCaptionAnimateNoun, noun, nullptr, caption, sizeof caption);
        // A nonzero answer from storing or generating the label means it failed. An Animate
        // caption that is stored gets kLabelSequence as a made caption.
        captioned = StoreLabelText(button, caption, false);
        if (captioned == 0) button->label.level = kLabelSequence;
    } else {
        captioned = GenerateObjectLabel(button, kLabelSequence, nullptr, false, false);
    }
    // A caption failure destroys the button, so the call leaves neither the button nor an undo
    // step.
    if (captioned != 0) {
        DestroyObject(button, true, true);
        *result = kResultOutOfMemory;
        return nullptr;
    }
    // The undo record may hand back the button to use from then on, and null from it is reported
    // as lack of memory.
    if (undo && (button = RecordNewObjectUndo(button, true, made)) == nullptr) {
        *result = kResultOutOfMemory;
        return nullptr;
    }
    // Laid out once it has its caption. Its bounds are presumably still empty here, which takes
    // the stored default place.
    ActionButtonFrameMetrics(button);
    return button;
}

int32_t ActionButtonCreate(int32_t type, SketchObject* targets, bool interactive) {
    ResultCode rc = kResultOK;
    // Interactive making defers the undo step until the properties sheet is accepted.
    SketchObject* button = MakeActionButton(type, targets, !interactive, &rc);
    if (button == nullptr) return rc;
    if (interactive) {
        // The sheet selects the button alone while it runs; the user's selection comes
        // back afterwards, oldest first as it was made.
        std::vector<SketchObject*> selection;
        Sketch* sketch = CurrentSketch();
        // The selection chain runs newest first. Inserting each object at the front puts the copy
        // oldest first, so the selection is rebuilt in its original order.
        for (SketchObject* o = sketch ? sketch->selectionHead : nullptr; o; o = o->nextSelected)
            selection.insert(selection.begin(), o);
        bool cancelled = true;
        PropertiesOpenForObject(button, PropertyPageForButton(button), &cancelled);
        DeselectAll();
        // Only objects that still exist and are shown are selected again.
        for (SketchObject* o : selection)
            if (o->exists && o->hidden == kShown) SelectSketchObject(o);
        // A cancelled sheet removes the button and redraws its area at once. The call then
        // succeeds with no undo step.
        if (cancelled) {
            AddObjectToDirtyRect(button);
            DestroyObject(button, true, true);
            FlushPendingRedraw(1);
            return kResultOK;
        }
        RecordNewObjectUndo(button, true, 0);
    }
    // On success the new button is left as the only selected object, which replaces the restored
    // selection.
    DeselectAll();
    SelectSketchObject(button);
    return rc;
}
