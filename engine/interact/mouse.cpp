/*
 * Turns pointer input on the current sketch into selection, dragging, construction, text editing,
 * scrolling and context menus. Presses, moves, releases and double clicks arrive at
 * SketchMouseDown, SketchMouseHover, SketchMouseUp and SketchDoubleClick. Each of them dispatches
 * on the current tool and on one file-scope record, gMouse, whose state field holds the gesture
 * that a press began. While that state is not idle, moves go to DragStep, and the release runs the
 * matching end step before hovering again. HitTestSketch finds the topmost object under the
 * pointer and which part was hit, and it records any outline intersection there so that an arrow
 * press can construct that point. Hover picks the cursor kind and status prompt, and a double
 * click acts only on the object its press remembered, provided the sketch, tool and selection
 * stamp still match.
 */
#include "engine/interact/mouse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/calc/tables.h"
#include "engine/core/arc_objects.h"
#include "engine/core/drag_analysis.h"
#include "engine/core/drawing_pass.h"
#include "engine/core/geometry.h"
#include "engine/core/marks.h"
#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_geometry.h"
#include "engine/core/object_tables.h"
#include "engine/core/polygon_objects.h"
#include "engine/core/alerts.h"
#include "engine/core/services/clock.h"
#include "engine/core/services/action_buttons.h"
#include "engine/core/services/command_groups.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/motions.h"
#include "engine/core/services/shell.h"
#include "engine/core/services/object_drawing.h"
#include "engine/core/services/object_labels.h"
#include "engine/core/services/string_groups.h"
#include "engine/core/services/undo.h"
#include "engine/core/services/user_interface.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/core/status_text.h"
#include "engine/core/straight_object_ops.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/command_state.h"
#include "engine/interact/current_tool.h"
#include "engine/interact/interaction_services.h"
#include "engine/interact/object_drag.h"
#include "engine/interact/selection_census.h"
#include "engine/text/caret_codes.h"
#include "engine/text/object_text.h"
#include "engine/text/status_prompt.h"

namespace {

// Distance and angle parameters are kinds of measurement in the kind tree, not of the
// plain parameter.
bool IsParameterKind(int32_t kind) {
    // Answers true for the plain parameter kind or either measurement kind; the calculation double
    // click uses it to choose the parameter dialog over the calculation editor.
    return KindIsA(kind, kKindPlainParameter) || KindIsA(kind, kKindDistanceParameter) ||
           KindIsA(kind, kKindAngleParameter);
}

// The last construction-tool point before any: the tool move step is never held back.
constexpr ScreenPoint kNoToolPoint = { -32767, -32767 };
// Sentinel for the remembered hover point; no real pointer position matches it, so the first hover
// after a reset is never skipped as a repeat.
constexpr ScreenPoint kNoHoverPoint = { -32767, -32767 };
// Pending-message codes a click leaves for the next one.
constexpr int32_t kPendingMergedText = 1;
// A click stores one of these in pendingCode; the next press moves it into clickPendingCode, so
// only a click that directly follows on the same kind of target shows the alert or acts.
constexpr int32_t kPendingFixedAxis  = 2;
constexpr int32_t kPendingReadOnly   = 3;

// Alert codes passed to ShowAlertByCode: when drag analysis finds nothing to move, when a text
// object cannot be edited, and when an axis mark has no coordinate system to rescale.
constexpr int32_t kAlertNotDraggable = 136;
constexpr int32_t kAlertReadOnlyText = 129;
constexpr int32_t kAlertFixedUnit    = 142;

// One candidate intersection of two outlines: the two parents in the order the construction
// receives them, the construction type to build, and the point, which is compared directly with
// screen coordinates of the pointer.
struct IntersectionHit {
    SketchObject* first;
    SketchObject* second;
    int32_t       type;
    RealPoint     point;
};

// What a press recorded for a possible double click. SketchDoubleClick acts only if sketch, tool
// and selectionStamp still match; other is deselected when the double click acts, and onLabel lets
// the label count as being on the object.
struct DoubleClickMemory {
    Sketch*       sketch;
    int32_t       tool;
    uint32_t      selectionStamp;
    SketchObject* object;
    SketchObject* other;
    bool          onLabel;
};

// The whole state of the mouse machine, shared by every handler in this file; only one instance,
// gMouse, exists.
struct MouseRecord {
    int32_t       state;
    // True from a press to its release; handlers that open a dialog or menu clear it so that the
    // release is ignored.
    bool          tracked;
    ScreenPoint   point;
    ScreenPoint   downPoint;
    // Set at an arrow press; once it passes, StartDragStep begins the drag even if the pointer has
    // barely moved.
    uint32_t      dragDeadline;
    SketchObject* hit;
    // A selected object found at or below the hit object; while it is set, the press leaves the
    // selection alone and the release decides what to deselect.
    SketchObject* selectedUnder;
    bool          downShift;
    SketchObject* axisObject;
    ScreenRect    marquee;
    // The selection as it stood when a marquee began; MarqueeStep re-selects it on every step so
    // that a shift marquee adds to it.
    PtrList       snapshot;
    DrawHook      marqueeHook;
    bool          marqueeHooked;
    // The state in effect before an Alt press began scrolling; it is restored on release.
    int32_t       savedState;
    ScreenPoint   lastToolPoint;
    // After a tool run ends on a press, stops ToolMoveStep from starting the tool again until the
    // button has been released.
    bool          toolHold;
    // Hover memory.
    uint32_t      hoverFlags;
    ScreenPoint   hoverPoint;
    // Frame counter at the last hover; a change makes an unmoved pointer run the hover again, so
    // prompts follow animation.
    uint32_t      hoverMotion;
    int32_t       hoverTool;
    // Code this click leaves for the next press; clickPendingCode holds the one the previous click
    // left.
    int32_t       pendingCode;
    int32_t       clickPendingCode;  // the previous click's code, for this click
    DoubleClickMemory doubleClick;
    // Set when a double click acted; the following release in drag-pending state then deselects
    // the selected-under object instead of re-selecting.
    bool          doubleConsumed;
    IntersectionHit intersection;
    // Whether intersection holds a result; PartFlags only ever sets it, so ArrowButtonDown clears
    // it before its own hit test.
    bool          hasIntersection;
    // Only stored here; MouseCursorKind reads it back for whoever shows the cursor.
    int32_t       cursorKind;
    // What the hover prompt of an object shows.
    SketchObject* hoverObject;
    // Low byte holds the hit part bits and 0x100 marks a selected object underneath, as packed by
    // SetHoverObjectStatus.
    uint32_t      hoverObjectFlags;
};

// Zeroes everything, then sets the sentinels: lastToolPoint so the first tool move is far enough,
// and hoverFlags all ones, which can never equal the masked low byte (at most 0xff), so the first
// hover always runs.
MouseRecord gMouse = [] {
    MouseRecord m{};
    m.lastToolPoint = kNoToolPoint;
    m.hoverPoint = kNoHoverPoint;
    m.hoverFlags = 0xffffffffu;
    return m;
}();

// True only if every bit of kMouseShift is set in flags.
bool Shift(uint32_t flags) { return (flags & kMouseShift) == kMouseShift; }

// Small box around the pointer used only as a cheap bounds filter before exact hit tests; for
// (10,20) it is left 9, top 19, right 12, bottom 22.
ScreenRect HitBox(ScreenPoint p) {
    return { static_cast<int16_t>(p.x - 1), static_cast<int16_t>(p.y - 1),
             static_cast<int16_t>(p.x + 2), static_cast<int16_t>(p.y + 2) };
}

// Usable means it exists, is shown and is not excluded from hits; hit tests, intersections, axis
// marks and double clicks all require it.
bool ObjectIsUsable(const SketchObject* o) {
    return o->exists == 1 && o->hidden == kShown && !IsExcludedFromHits(o);
}

// Polygon and arc interiors are picked by their boundary as well as inside: their interior
// tests leave out pixels their outlines are drawn on (a polygon's right and bottom edges by
// the half-open crossing rule, an arc segment's chord by its strict side test).
bool AcceptsPoint(SketchObject* o, ScreenPoint p) {
    // A class may have no hit test; then only the interior boundary tests below can accept the
    // point.
    HitTestFn hit = ObjectClassTable[o->objectClass].hitTest;
    if (hit && hit(p, o)) return true;
    if (o->objectClass == kClassPolygonInterior) return Polygon::HitTestEdges(p, o);
    if (o->objectClass == kClassArcInterior) return ArcInterior::HitTestBoundary(p, o);
    return false;
}

// Cheap checks run first, the class hit test last; when all is true, objects that are not
// selectable still qualify, as the text tool and right button require.
bool Qualifies(SketchObject* o, const ScreenRect& box, ScreenPoint p, bool all) {
    if (!ObjectIsUsable(o)) return false;
    if ((o->markFlags & 0x4) && !HasMarkCategory(26, o)) return false;
    if (!ScreenRectsOverlap(o->bounds, box)) return false;
    if (!all && !o->selectable) return false;
    return AcceptsPoint(o, p);
}

bool IsStraightLike(const SketchObject* o) {
    return o->objectClass == kClassStraight || o->objectClass == kClassAxis;
}
bool IsCircleLike(const SketchObject* o) {
    return o->objectClass == kClassCircle || o->objectClass == kClassArc;
}
bool HasOutline(const SketchObject* o) {
    return IsStraightLike(o) || IsCircleLike(o);
}

// The candidate intersections of two outlines; answers how many (0..2) with types.
int32_t Intersections(SketchObject* a, SketchObject* b, IntersectionHit out[2]) {
    // Fills out in order and answers the count: two straights give at most one point, other pairs
    // up to two, one for each side value 1 and -1, with types 11/12 for a straight and curve and
    // 13/14 for two curves.
    int32_t n = 0;
    if (IsStraightLike(a) && IsStraightLike(b)) {
        LineForm fa, fb;
        int32_t ka = 0, kb = 0;
        if (!GetLineForm(a, &fa, &ka, nullptr) || !GetLineForm(b, &fb, &kb, nullptr)) return 0;
        RealPoint p;
        if (IntersectLines(fa, ka, fb, kb, &p)) out[n++] = { a, b, kTypeIntersectStraights, p };
        return n;
    }
    // In the mixed case the straight is always recorded as first, whatever the argument order.
    if (IsStraightLike(a) != IsStraightLike(b)) {
        SketchObject* straight = IsStraightLike(a) ? a : b;
        SketchObject* curve = straight == a ? b : a;
        LineForm form;
        int32_t kind = 0;
        if (!GetLineForm(straight, &form, &kind, nullptr)) return 0;
        for (int32_t side : { 1, -1 }) {
            RealPoint p;
            if (IntersectLineCircle(form, kind, curve, side, &p))
                out[n++] = { straight, curve, side == 1 ? 11 : 12, p };
        }
        return n;
    }
    for (int32_t side : { 1, -1 }) {
        RealPoint p;
        if (IntersectCircles(a, b, side, &p)) out[n++] = { a, b, side == 1 ? 13 : 14, p };
    }
    return n;
}

// Another intersectable outline of layers 6 and 5 under the box meeting `object`
// within 3 pixels of the pointer; the nearer of the two candidate points wins.
bool FindIntersection(Sketch* sketch, SketchObject* object, ScreenPoint p, const ScreenRect& box,
                      IntersectionHit* found) {
    bool any = false;
    double best = 0;
    // Layers are searched 6 then 5, and the search stops after the first layer with any match, so
    // a candidate in layer 6 beats a nearer one in layer 5.
    for (int32_t layer : { 6, 5 }) {
        SketchObject* head = sketch->layerHeads[layer];
        if (!head) continue;
        SketchObject* o = head;
        do {
            if (o != object && ObjectIsUsable(o) && HasOutline(o) &&
                IsIntersectable(o) &&
                ScreenRectsOverlap(o->bounds, box)) {
                HitTestFn hit = ObjectClassTable[o->objectClass].hitTest;
                // The pointer must lie on the other outline too, not only within its bounds.
                if (hit && hit(p, o)) {
                    IntersectionHit candidates[2];
                    const int32_t n = Intersections(object, o, candidates);
                    for (int32_t i = 0; i < n; ++i) {
                        const double dx = std::fabs(candidates[i].point.x - p.x);
                        const double dy = std::fabs(candidates[i].point.y - p.y);
                        // Candidates more than 3 pixels away on either axis are dropped; the rest
                        // are ranked by squared distance, so a point 1,1 away (2) beats one 2,1
                        // away (5).
                        if (dx > 3 || dy > 3) continue;
                        const double d = dx * dx + dy * dy;
                        if (!any || d < best) {
                            any = true;
                            best = d;
                            *found = candidates[i];
                        }
                    }
                }
            }
            o = o->nextInLayer;
        } while (o != head);
        if (any) return true;
    }
    return any;
}

// Answers which part of o the pointer is on; for the four outline classes it also stores any
// intersection found in gMouse as a side effect.
uint32_t PartFlags(Sketch* sketch, SketchObject* o, ScreenPoint p, const ScreenRect& box) {
    uint32_t parts = 0;
    switch (o->objectClass) {
    case kClassStraight:
    case kClassCircle:
    case kClassAxis:
    case kClassArc:
        parts |= kHitOutline;
        if (IsIntersectable(o)) {
            IntersectionHit hit;
            if (FindIntersection(sketch, o, p, box, &hit)) {
                parts |= kHitIntersection;
                gMouse.intersection = hit;
                gMouse.hasIntersection = true;
            }
        }
        break;
    case kClassPolygonInterior:
    case kClassCircleInterior:
    case kClassArcInterior:
        parts |= kHitOutline;
        break;
    case kClassActionButton:
        if (HitTestActionButton(p, o)) parts |= kHitButtonFace;
        break;
    case kClassLocus:
        if (HitTestLocusHandle(p, o)) parts |= kHitLocusHandle;
        break;
    case kClassPicture:
        if (HitTestPictureGrip(p, o)) parts |= kHitPictureGrip;
        break;
    default:
        break;
    }
    return parts;
}

// Walks all objects in sketch order, not by layer, and answers the first shown object whose shown
// label is under p; labels whose class reports that they do not follow geometry are skipped.
SketchObject* LabelUnder(Sketch* sketch, ScreenPoint p) {
    for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch) {
        if (o->exists != 1 || o->hidden != kShown || !o->label.shown) continue;
        ObjectPredicateFn follows = ObjectClassTable[o->objectClass].labelFollowsGeometry;
        if (follows && !follows(o)) continue;
        if (LabelHitTest(p, o)) return o;
    }
    return nullptr;
}

// Answers the first usable axis whose bounds contain p and for which SnapToAxisGrid succeeds; the
// snapped value and offset are discarded.
SketchObject* AxisMarkUnder(Sketch* sketch, ScreenPoint p) {
    for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch) {
        if (o->objectClass != kClassAxis || !ObjectIsUsable(o)) continue;
        if (!ScreenPointInRect(p, o->bounds)) continue;
        double value = 0, offset = 0;
        if (SnapToAxisGrid(o, p, &value, &offset)) return o;
    }
    return nullptr;
}

void RedrawNow() { FlushPendingRedraw(1); }

void ClearDoubleClickMemory() { gMouse.doubleClick = DoubleClickMemory{}; }

// Stores the current selection stamp, so any selection change between press and double click makes
// the memory stale.
void RememberDoubleClick(SketchObject* object, SketchObject* other, bool onLabel) {
    Sketch* sketch = CurrentSketch();
    gMouse.doubleClick = { sketch, CurrentToolId(), sketch->selectionChangeCount, object, other,
                           onLabel };
}

void SetCursor(int32_t kind) { gMouse.cursorKind = kind; }

// ---- Hover prompt of an object ----------------------------------------------------

uint32_t ObjectNounProvider(char code, void* context, uint32_t n, char* destination) {
    const char* const* texts = static_cast<const char* const*>(context);
    const char* text = nullptr;
    if (code == 'A') text = texts[0];
    if (code == 'B') text = texts[1];
    if (code == 'C') text = texts[2];
    if (!text) return 0;
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    if (destination) std::memcpy(destination, text, n < length ? n : length);
    return length;
}

// Builds the hover prompt only when the selection census is for this sketch and current; otherwise
// *text stays null. The template item is chosen in order: intersection, selected object
// underneath, unselected hit, sole selected object, one of several selected.
void HoverObjectStatusText(char** text, StatusTextProvider*) {
    *text = nullptr;
    Sketch* sketch = CurrentSketch();
    SketchObject* o = gMouse.hoverObject;
    const SelectionCensus& census = CurrentSelectionCensus();
    if (!sketch || !o || census.censusSketch != sketch ||
        census.censusStamp != sketch->selectionChangeCount)
        return;
    const uint32_t parts = gMouse.hoverObjectFlags & 0xff;
    const bool selectedUnder = (gMouse.hoverObjectFlags & 0x100) != 0;
    int32_t item;
    if (parts & kHitIntersection) item = 23;
    else if (selectedUnder) item = 21;
    else if (!IsSelected(o)) item = 19;
    else if (census.selectedCount == 1) item = 20;
    else item = 22;
    char label[256] = "";
    // Labels at level 1 or below are left as the empty string.
    if (o->label.level > 1) GetObjectLabelText(o, label, sizeof label);
    const int32_t kind = EffectiveKind(o);
    const char* texts[3] = { label, KindNoun(kind, kNounSingular), census.noun };
    const char* templ = GroupText(kGroupStatusPrompts, item);
    char buffer[512];
    // The limit is one less than the buffer so that buffer[n] below always has room for the
    // terminator.
    const uint32_t n = ExpandCaretCodes(templ, static_cast<uint32_t>(std::strlen(templ)), 1,
                                        sizeof buffer - 1, buffer, ObjectNounProvider, texts);
    buffer[n] = 0;
    // The text is handed back through *text in a block from AllocMemory; if allocation fails *text
    // stays null.
    char* block = static_cast<char*>(AllocMemory(n + 1, 0));
    if (!block) return;
    std::memcpy(block, buffer, n + 1);
    *text = block;
}

// Records what the prompt callback should describe and installs it with a key mixing the selection
// stamp, the label-shown bit at bit 31, the flags shifted into bits 20 to 28 and the object
// pointer shifted right by 3.
void SetHoverObjectStatus(SketchObject* o, uint32_t parts, bool selectedUnder) {
    Sketch* sketch = CurrentSketch();
    gMouse.hoverObject = o;
    gMouse.hoverObjectFlags = (parts & 0xff) | (selectedUnder ? 0x100 : 0);
    const uint32_t objectBits = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(o) >> 3);
    const uint32_t key = sketch->selectionChangeCount * 2654435761u ^
                         (static_cast<uint32_t>(o->label.shown) << 31) ^
                         (gMouse.hoverObjectFlags << 20) ^ objectBits;
    const StatusTextProvider provider{ HoverObjectStatusText, key };
    SetStatusTextProvider(&provider, 0);
}

// ---- Marquee ------------------------------------------------------------------------

void DrawMarqueeHook(DrawHook*, const ScreenRect*, GraphicsPort* port) {
    // An empty marquee draws nothing, so the hook can stay installed before the first step sets a
    // rectangle.
    if (!ScreenRectIsEmpty(gMouse.marquee)) DrawSelectionMarquee(port, gMouse.marquee);
}

// Marks the old rectangle grown by one pixel on each side as dirty so its outline is erased, then
// frees the snapshot and removes the draw hook.
void EndMarquee() {
    if (!ScreenRectIsEmpty(gMouse.marquee)) {
        ScreenRect old = gMouse.marquee;
        ScreenRectInset(&old, -1, -1);
        UnionDirtyRect(&old);
    }
    ScreenRectSetEmpty(&gMouse.marquee);
    if (gMouse.snapshot) FreePtrList(&gMouse.snapshot);
    if (gMouse.marqueeHooked) RemoveDrawHook(&gMouse.marqueeHook);
    gMouse.marqueeHooked = false;
}

void MarqueeStep(ScreenPoint p) {
    Sketch* sketch = CurrentSketch();
    // The rectangle is normalised from the press point and p, so dragging up or left works the
    // same as down or right.
    ScreenRect r = { std::min(gMouse.downPoint.x, p.x), std::min(gMouse.downPoint.y, p.y),
                     std::max(gMouse.downPoint.x, p.x), std::max(gMouse.downPoint.y, p.y) };
    // Only when both width and height are under kMarqueeMinimum is the rectangle emptied, so a
    // long thin drag still selects.
    if (r.right - r.left < kMarqueeMinimum && r.bottom - r.top < kMarqueeMinimum) {
        ScreenRectSetEmpty(&r);
    }
    const ScreenRect old = gMouse.marquee;
    // Unchanged rectangles are recomputed only while animating, because moving objects can enter
    // or leave an unchanged marquee.
    const bool changed = std::memcmp(&old, &r, sizeof r) != 0;
    if (changed) {
        ScreenRect area = old;
        ScreenRectUnion(r, &area);
        // Both old and new rectangles are redrawn, grown by one pixel, so no trace of the old
        // outline stays.
        ScreenRectInset(&area, -1, -1);
        if (!ScreenRectIsEmpty(area)) UnionDirtyRect(&area);
        gMouse.marquee = r;
    } else if (!(ActivityWord() & kActivityAnimating)) {
        return;
    }
    // Selection is rebuilt from scratch each step: the snapshot objects that still exist and are
    // shown, then every unselected usable selectable object the class rectangle test accepts.
    DeselectAll();
    int32_t count = 0;
    void** items = PtrListItems(gMouse.snapshot, &count);
    for (int32_t i = 0; i < count; ++i) {
        SketchObject* o = static_cast<SketchObject*>(items[i]);
        if (o->exists == 1 && o->hidden == kShown) SelectSketchObject(o);
    }
    if (ScreenRectIsEmpty(r)) return;
    for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch) {
        if (IsSelected(o) || !ObjectIsUsable(o) || !o->selectable) continue;
        if (!ScreenRectsOverlap(o->bounds, r)) continue;
        HitTestRectFn inRect = ObjectClassTable[o->objectClass].hitTestRect;
        if (inRect && inRect(&r, o)) SelectSketchObject(o);
    }
}

// ---- Drag start ---------------------------------------------------------------------

void StartDragStep(ScreenPoint p) {
    // The drag waits until the pointer moves more than kDragStartDistance on either axis or the
    // press deadline passes.
    if (std::abs(p.x - gMouse.downPoint.x) <= kDragStartDistance &&
        std::abs(p.y - gMouse.downPoint.y) <= kDragStartDistance &&
        !DeadlinePassed(gMouse.dragDeadline))
        return;
    Sketch* sketch = CurrentSketch();
    SketchObject* first = nullptr;
    const bool wholeSelection = gMouse.selectedUnder || gMouse.downShift;
    if (gMouse.axisObject) {
        first = gMouse.axisObject;
        // A single object is made a one-element chain by clearing tempLink, the same chain form
        // LinkSelection gives for a whole selection.
        first->tempLink = nullptr;
    } else if (wholeSelection) {
        first = LinkSelection();
    } else {
        DeselectAll();
        first = gMouse.hit;
        if (first) first->tempLink = nullptr;
    }
    // The state drops to idle before analysis, so every failure below leaves the machine idle;
    // only a started drag sets dragging.
    gMouse.state = kMouseIdle;
    if (!first) return;
    const int32_t mode = gMouse.axisObject ? kDragTranslate : DragModeOfTool();
    DragPlanEntry* plan = nullptr;
    ObjectFlagsEntry* moves = nullptr;
    const DragRequest request = { first, mode, &plan, &moves };
    // Draggable needs a nonzero analysis result, a plan and a first plan entry with an object.
    const bool draggable = AnalyzeDragSet(&request) != 0 && plan && plan[0].object;
    FreeMemory(moves);
    if (!draggable) {
        FreeMemory(plan);
        ShowAlertByCode(kAlertNotDraggable, 1);
        return;
    }
    // The undo name depends on the drag mode; an axis rescale uses its own name.
    UndoDescriptor name = { static_cast<uint16_t>(21 + mode), kUndoNounWorkedOut, 0, nullptr };
    if (gMouse.axisObject) name = { 18, kUndoNounNone, 0, nullptr };
    // The single-object branch cleared the selection, so the hit object is selected again to show
    // what is being dragged.
    if (!sketch->selectionHead && !gMouse.axisObject && gMouse.hit) SelectSketchObject(gMouse.hit);
    if (BeginObjectDrag(gMouse.downPoint, plan, &name, gMouse.axisObject)) {
        if (!gMouse.axisObject) ClearStatusTextProvider(0);
        gMouse.state = kMouseDragging;
    }
}

// ---- Construction tools ---------------------------------------------------------------

void ToolMoveStep(uint32_t flags, ScreenPoint p) {
    // Outside a run, the tool starts only when not held and once the pointer is 7 or more pixels
    // from lastToolPoint on some axis: from (100,100), a move to (106,103) is ignored and one to
    // (107,100) starts it.
    if (gMouse.state != kMouseToolTracking) {
        if (gMouse.toolHold) return;
        if (std::abs(p.x - gMouse.lastToolPoint.x) < 7 && std::abs(p.y - gMouse.lastToolPoint.y) < 7)
            return;
        if (!StartCurrentTool()) return;
    }
    // Alt with no button down idles the tool and offers scrolling instead of tracking.
    if ((flags & kMouseAlt) && !gMouse.tracked) {
        ToolIdle();
        SetCursor(kCursorScrollHand);
        SetStatusPrompt(kGroupStatusPrompts, 14);
    } else {
        ToolTrack(p, Shift(flags));
        gMouse.lastToolPoint = p;
    }
    RedrawNow();
}

// A press outside a run first starts the tool at the press point: hold and sentinel are reset so
// the move step cannot be skipped, and Alt is masked so it tracks. If the tool was held or failed
// to start, this press only starts it.
void ToolButtonDown(uint32_t flags, ScreenPoint p) {
    if (gMouse.state != kMouseToolTracking) {
        const bool held = gMouse.toolHold;
        gMouse.toolHold = false;
        gMouse.lastToolPoint = kNoToolPoint;
        ToolMoveStep(flags & ~kMouseAlt, p);
        if (held || gMouse.state != kMouseToolTracking) return;
    }
    ToolClick(p, (flags & kMouseKeepSelect) != 0, (flags & kMouseConstrain) != 0);
    // When the click ended the run, toolHold takes the value of tracked, which is true during a
    // press, so later moves do not restart the tool before release.
    if (gMouse.state != kMouseToolTracking) gMouse.toolHold = gMouse.tracked;
}

// ---- Text tool ------------------------------------------------------------------------

void TextToolClick(ScreenPoint p, bool isDouble) {
    // While a caption is being edited, a press goes to the editor's frame handle, into the editor,
    // or ends editing; it does nothing else.
    if (IsCaptionEditing()) {
        ScreenRect box;
        if (auto form = LaterForms().caption.pressEditorHandle; form && form(p)) return;
        if (CaptionEditorRect(&box) && ScreenPointInRect(p, box)) TrackEditorMouse(p, false);
        else EndCaptionEditing();
        return;
    }
    Sketch* sketch = CurrentSketch();
    // Labels win over objects; a double click opens label properties and a single press starts a
    // label drag.
    if (SketchObject* labelled = LabelUnder(sketch, p)) {
        if (isDouble) {
            OpenLabelProperties(labelled);
            // The dialog took over, so the release of this press is ignored.
            gMouse.tracked = false;
        } else {
            gMouse.state = kMouseLabelDrag;
            BeginLabelDrag(labelled, p);
        }
        return;
    }
    uint32_t parts = 0;
    SketchObject* o = HitTestSketch(p, nullptr, true, &parts);
    // No object counts as family 7; families 4 and 7 act like empty space, where only a double
    // click makes a new caption and starts editing it.
    const int32_t family = o ? ObjectClassTable[o->objectClass].textFamily : 7;
    if (!o || family == 4 || family == 7) {
        if (isDouble && EditCaptionAt(nullptr, p) == kResultOK && IsCaptionEditing()) TrackEditorMouse(p, false);
        return;
    }
    if (parts & (kHitLabel | kHitAxisMark)) return;
    ObjectPredicateFn followsFn = ObjectClassTable[o->objectClass].labelFollowsGeometry;
    const bool follows = followsFn && followsFn(o);
    // A single click toggles the label of classes whose label follows geometry; a selected object
    // also makes the selection and text-editing command states refresh.
    if (follows && !isDouble) {
        SetLabelShown(o, !o->label.shown, &p, true);
        if (IsSelected(o)) {
            CmdStateInvalidate(kCommandGroupSelection);
            CmdStateInvalidate(kCommandGroupTextEditing);
        }
    }
    const int32_t kind = EffectiveKind(o);
    switch (family) {
    case 0:
        if (isDouble && follows) {
            SetLabelShown(o, true, nullptr, true);
            CmdStateInvalidate(kCommandGroupSelection);
            OpenLabelProperties(o);
            gMouse.tracked = false;
        }
        break;
    case 1:
        // These kinds need two clicks in a row: the first stores a pending code, and only a next
        // press that inherits it shows the alert or splits the text; any other press clears it.
        if (KindIsA(kind, 21)) {
            if (gMouse.clickPendingCode == kPendingReadOnly) ShowAlertByCode(kAlertReadOnlyText, 1);
            else gMouse.pendingCode = kPendingReadOnly;
            gMouse.tracked = false;
        } else if (KindIsA(kind, 56)) {
            if (gMouse.clickPendingCode == kPendingMergedText) SplitTextFromClick(o);
            else gMouse.pendingCode = kPendingMergedText;
            gMouse.tracked = false;
        } else {
            EditCaptionAt(o, p);
            if (IsCaptionEditing()) TrackEditorMouse(p, false);
        }
        break;
    case 2:
        if (isDouble) {
            if (KindIsA(kind, 28) || KindIsA(kind, kKindFunction)) OpenObjectProperties(o);
            else ShowAlertByCode(kAlertReadOnlyText, 1);
            gMouse.tracked = false;
        }
        break;
    case 3:
        if (isDouble) {
            OpenObjectProperties(o);
            gMouse.tracked = false;
        }
        break;
    default:
        break;
    }
}

// ---- Button down with a selection arrow ------------------------------------------------

void BodyHit(SketchObject* hit, SketchObject* selectedUnder, uint32_t flags) {
    gMouse.state = kMouseDragPending;
    gMouse.hit = hit;
    gMouse.selectedUnder = selectedUnder;
    gMouse.downShift = Shift(flags);
    if (!IsSelected(hit) && !selectedUnder) SelectSketchObject(hit);
}

// Press handling in priority order: caption width handle, intersection, button face, locus handle,
// picture grip, object body, label, axis mark, and empty space, which starts a marquee.
void ArrowButtonDown(uint32_t flags, ScreenPoint p) {
    if (auto form = LaterForms().caption.pressWidthHandle; form && form(p)) {
        gMouse.state = kMouseCaptionWidth;
        return;
    }
    Sketch* sketch = CurrentSketch();
    SketchObject* selectedUnder = nullptr;
    uint32_t parts = 0;
    // Cleared so that only an intersection found by this hit test can be constructed.
    gMouse.hasIntersection = false;
    SketchObject* hit = HitTestSketch(p, &selectedUnder, false, &parts);
    gMouse.axisObject = nullptr;
    if (hit && (parts & kHitIntersection) && gMouse.hasIntersection) {
        // Pressing on an intersection constructs the point from the two outlines and treats it as
        // a body hit, so it can be dragged at once.
        PtrList parents = 0;
        SketchObject* made = nullptr;
        if (PtrListAppend(&parents, gMouse.intersection.first) &&
            PtrListAppend(&parents, gMouse.intersection.second)) {
            made = ConstructObject(gMouse.intersection.type, nullptr, parents, 0, true, true, nullptr);
        } else {
            FreePtrList(&parents);
        }
        if (made) {
            RecomputeAndRedrawObject(made);
            BodyHit(made, nullptr, flags);
        }
    } else if (hit && (parts & kHitButtonFace)) {
        gMouse.state = kMouseButtonPressed;
        gMouse.hit = hit;
        // Bit 0x02 marks the pressed look; DragStep flips it as the pointer leaves or re-enters
        // the face, and the release presses the button only if it is set.
        hit->markFlags |= 0x02;
        AddObjectToDirtyRect(hit);
    } else if (hit && (parts & kHitLocusHandle)) {
        if (BeginLocusRangeDrag(hit, p)) gMouse.state = kMouseLocusHandle;
    } else if (hit && (parts & kHitPictureGrip)) {
        if (BeginPictureResize(hit, p)) gMouse.state = kMousePictureResize;
    } else if (hit) {
        BodyHit(hit, selectedUnder, flags);
    } else if (SketchObject* labelled = LabelUnder(sketch, p)) {
        gMouse.state = kMouseLabelDrag;
        BeginLabelDrag(labelled, p);
        RememberDoubleClick(labelled, nullptr, true);
    } else if (SketchObject* axis = AxisMarkUnder(sketch, p)) {
        // An axis mark whose axis has a coordinate system arms a pending rescale drag; otherwise
        // the two-click alert rule applies.
        if (GetAxisCoordinateSystem(axis)) {
            gMouse.state = kMouseDragPending;
            gMouse.axisObject = axis;
            gMouse.hit = nullptr;
            gMouse.selectedUnder = nullptr;
            gMouse.downShift = Shift(flags);
        } else if (gMouse.clickPendingCode == kPendingFixedAxis) {
            ShowAlertByCode(kAlertFixedUnit, 1);
        } else {
            gMouse.pendingCode = kPendingFixedAxis;
        }
    } else {
        // Without Shift the selection is cleared; the snapshot then holds what is left, so a shift
        // marquee adds to the prior selection.
        if (!Shift(flags) && sketch->selectionHead) DeselectAll();
        if (!RestoreMemoryReserve()) {
            int32_t count = 0;
            PtrList snapshot = 0;
            if (CollectSelection(&count, &snapshot, 0)) {
                gMouse.snapshot = snapshot;
                ScreenRectSetEmpty(&gMouse.marquee);
                AddDrawHook(&gMouse.marqueeHook, DrawMarqueeHook, sketch);
                gMouse.marqueeHooked = true;
                gMouse.state = kMouseMarquee;
            }
        }
    }
    if (gMouse.state == kMouseDragPending) {
        // When a different selected object lies under the hit, the double-click memory targets
        // that object and records the hit as other, to be deselected if the double click acts.
        if (gMouse.selectedUnder && gMouse.selectedUnder != gMouse.hit)
            RememberDoubleClick(gMouse.selectedUnder, gMouse.hit, false);
        else
            RememberDoubleClick(gMouse.hit ? gMouse.hit : gMouse.axisObject, nullptr, false);
        SetDeadline(&gMouse.dragDeadline, kDragStartDelayMs);
    }
}

// Ends activities except animation and pause, selects what the pointer is on (clearing the rest
// unless Shift is held), refreshes command states and opens the menu; tracked is cleared so the
// release is ignored.
void RightButtonDown(uint32_t flags, ScreenPoint p) {
    EndActivitiesExcept(kActivityAnimating | kActivityPaused);
    uint32_t parts = 0;
    SketchObject* hit = HitTestSketch(p, nullptr, true, &parts);
    if (hit && !Shift(flags)) DeselectAll();
    if (hit && (parts & (kHitLabel | kHitAxisMark)) == 0 && !IsSelected(hit)) SelectSketchObject(hit);
    RedrawNow();
    CmdStateRefreshNow();
    ShowContextMenu(hit == nullptr, hit != nullptr);
    gMouse.tracked = false;
}

// ---- Hover ------------------------------------------------------------------------------

void HoverPrompt(uint32_t flags, ScreenPoint p) {
    Sketch* sketch = CurrentSketch();
    const int32_t tool = CurrentToolId();
    if (flags & kMouseRight) {
        uint32_t parts = 0;
        SketchObject* hit = HitTestSketch(p, nullptr, true, &parts);
        const bool nothing = !hit;
        // The over-nothing menu cursor shows only when nothing is hit and either no selection
        // exists or Shift is up, since Shift with a selection would act on it.
        SetCursor(nothing && (!sketch->selectionHead || !Shift(flags)) ? kCursorMenuOverNothing
                                                                        : kCursorMenu);
        return;
    }
    if (flags & kMouseAlt) {
        SetCursor(kCursorScrollHand);
        SetStatusPrompt(kGroupStatusPrompts, 14);
        return;
    }
    if (IsCaptionEditing()) {
        ScreenRect box;
        if (CaptionEditorRect(&box) && ScreenPointInRect(p, box)) {
            SetCursor(kCursorEditText);
            ClearStatusTextProvider(0);
        } else {
            SetCursor(kCursorArrow);
            SetStatusPrompt(kGroupStatusPrompts, 17);
        }
        return;
    }
    if (IsArrowTool(tool)) {
        SketchObject* selectedUnder = nullptr;
        uint32_t parts = 0;
        SketchObject* hit = HitTestSketch(p, &selectedUnder, false, &parts);
        if (hit && (parts & kHitLocusHandle)) {
            SetCursor(kCursorStretch);
            SetStatusPrompt(kGroupStatusPrompts, 2);
        } else if (hit && (parts & kHitPictureGrip)) {
            SetCursor(kCursorArrow);
            SetStatusPrompt(kGroupStatusPrompts, 39);
        } else if (hit && (parts & kHitButtonFace)) {
            SetCursor(kCursorActionButton);
            SetStatusPrompt(kGroupStatusPrompts, IsButtonRunning(hit) ? 24 : 3);
        } else if (hit) {
            SetCursor(kCursorOverObject);
            SetHoverObjectStatus(hit, parts, selectedUnder && selectedUnder != hit);
        } else if (LabelUnder(sketch, p)) {
            SetCursor(kCursorOverLabel);
            SetStatusPrompt(kGroupStatusPrompts, 12);
        } else if (SketchObject* axis = AxisMarkUnder(sketch, p);
                   axis && GetAxisCoordinateSystem(axis)) {
            LineForm form;
            // An axis counts as vertical when its direction has more y than x: dx 0.2 and dy 1
            // give the vertical rescale cursor.
            const bool vertical = GetLineForm(axis, &form, nullptr, nullptr) &&
                                  std::fabs(form.dy) > std::fabs(form.dx);
            SetCursor(vertical ? kCursorRescaleY : kCursorRescaleX);
            SetStatusPrompt(kGroupStatusPrompts, 40);
        } else {
            SetCursor(kCursorArrow);
            InstallSelectionStatus();
        }
        return;
    }
    if (IsConstructionTool(tool)) {
        ToolMoveStep(flags, p);
        return;
    }
    if (tool != kToolText) return;
    if (LabelUnder(sketch, p)) {
        SetCursor(kCursorOverLabel);
        SetStatusPrompt(kGroupStatusPrompts, 12);
        return;
    }
    SketchObject* hit = HitTestSketch(p, nullptr, true, nullptr);
    const int32_t family = hit ? ObjectClassTable[hit->objectClass].textFamily : 7;
    const int32_t kind = hit ? EffectiveKind(hit) : 0;
    // Defaults used for empty space and families without a case below.
    int32_t cursor = kCursorTextNothing, prompt = 10;
    switch (family) {
    case 0: cursor = kCursorTextLabelToggle; prompt = 11; break;
    case 1:
        if (KindIsA(kind, 21) || KindIsA(kind, 56)) { cursor = kCursorTextNothing; prompt = 18; }
        else { cursor = kCursorEditText; prompt = 16; }
        break;
    case 2:
        if (KindIsA(kind, 28) || KindIsA(kind, kKindFunction)) { cursor = kCursorEditText; prompt = 16; }
        else { cursor = kCursorTextNothing; prompt = 18; }
        break;
    case 3: cursor = kCursorEditText; prompt = 16; break;
    default: break;
    }
    SetCursor(cursor);
    SetStatusPrompt(kGroupStatusPrompts, prompt);
}

// Routes a move with the button down to the step of the gesture the press began.
void DragStep(uint32_t flags, ScreenPoint p) {
    Sketch* sketch = CurrentSketch();
    switch (gMouse.state) {
    case kMouseDragPending: StartDragStep(p); break;
    case kMouseDragging: DragObjectsTo(p); break;
    case kMouseButtonPressed: {
        // The pressed look follows whether the pointer is over the button face, so sliding off
        // before release cancels the press.
        const bool on = HitTestActionButton(p, gMouse.hit);
        const bool was = (gMouse.hit->markFlags & 0x02) != 0;
        if (on != was) {
            gMouse.hit->markFlags ^= 0x02;
            AddObjectToDirtyRect(gMouse.hit);
        }
        break;
    }
    case kMouseLabelDrag: DragLabelTo(p); break;
    case kMouseLocusHandle: DragLocusRange(p); break;
    case kMousePictureResize: DragPictureResize(p, Shift(flags)); break;
    case kMouseMarquee: MarqueeStep(p); break;
    case kMouseScrolling: {
        // The view origin moves against the pointer so content follows the hand: with left 0,
        // press x 100 and pointer x 130, origin x becomes -30.
        const ScreenPoint origin = {
            static_cast<int16_t>(sketch->windowRect.left + gMouse.downPoint.x - p.x),
            static_cast<int16_t>(sketch->windowRect.top + gMouse.downPoint.y - p.y) };
        ScrollSketchTo(origin);
        break;
    }
    case kMouseToolTracking: ToolMoveStep(flags, p); break;
    case kMouseCaptionWidth:
        if (auto form = LaterForms().caption.dragWidthHandle) form(p);
        break;
    default: break;
    }
}

}  // namespace

// Searches layers from the top down and answers the first qualifying object, with its part flags.
// When selectedUnder is asked for and a selection exists, the search goes on for a selected
// object, which may be the hit itself; with no object, parts can report a label or axis mark.
SketchObject* HitTestSketch(ScreenPoint point, SketchObject** selectedUnder, bool allObjects,
                            uint32_t* parts) {
    if (selectedUnder) *selectedUnder = nullptr;
    if (parts) *parts = 0;
    Sketch* sketch = CurrentSketch();
    if (!sketch) return nullptr;
    const ScreenRect box = HitBox(point);
    const bool wantSelected = selectedUnder && sketch->selectionHead;
    SketchObject* first = nullptr;
    // The loop stops at the first hit unless a selected object is still sought.
    for (int32_t layer = kDrawLayerCount - 1; layer >= 0 && !(first && !wantSelected); --layer) {
        SketchObject* head = sketch->layerHeads[layer];
        if (!head) continue;
        // Start after the layer's last selected object, so that repeated clicks on
        // overlapping objects reach the next one; action buttons always from the head.
        SketchObject* start = head;
        SketchObject* last = sketch->lastSelected[layer];
        if (layer != 9 && last && last->nextInLayer != kNotLinked) start = last->nextInLayer;
        SketchObject* o = start;
        do {
            if (Qualifies(o, box, point, allObjects)) {
                if (!first) {
                    first = o;
                    if (parts) *parts = PartFlags(sketch, o, point, box);
                    if (!wantSelected) break;
                }
                // The check includes the first hit itself, so pressing a selected object gives
                // selectedUnder equal to hit, and a release without a drag then deselects it.
                if (wantSelected && IsSelected(o)) {
                    *selectedUnder = o;
                    return first;
                }
            }
            o = o->nextInLayer;
        } while (o != start);
    }
    if (!first && parts) {
        if (LabelUnder(sketch, point)) *parts = kHitLabel;
        else if (AxisMarkUnder(sketch, point)) *parts = kHitAxisMark;
    }
    return first;
}

// An unmatched earlier press is finished first. Pending codes rotate so this click sees the
// previous one's code, and an Alt press saves the state and scrolls; arrow presses act only when
// idle.
void SketchMouseDown(uint32_t flags, ScreenPoint point) {
    if (gMouse.tracked) SketchMouseUp(flags, point);
    gMouse.tracked = true;
    ClearDoubleClickMemory();
    // A double click counts only on the sketch and with the tool of this press; the
    // arrows add the object they find below.
    gMouse.doubleClick.sketch = CurrentSketch();
    gMouse.doubleClick.tool = CurrentToolId();
    if (CheckMemoryReserve()) {
        gMouse.tracked = false;
        return;
    }
    gMouse.clickPendingCode = gMouse.pendingCode;
    gMouse.pendingCode = 0;
    gMouse.point = gMouse.downPoint = point;
    const int32_t tool = CurrentToolId();
    if (flags & kMouseAlt) {
        gMouse.savedState = gMouse.state;
        gMouse.state = kMouseScrolling;
        SetCursor(kCursorScrolling);
        SetStatusPrompt(kGroupStatusPrompts, 15);
    } else if (flags & kMouseRight) {
        RightButtonDown(flags, point);
    } else if (IsCaptionEditing()) {
        ScreenRect box;
        // The editor box is grown by 4 pixels horizontally and 2 vertically before the test, so a
        // press just outside it still reaches the editor.
        const bool inside = CaptionEditorRect(&box) &&
                            (ScreenRectInset(&box, -4, -2), ScreenPointInRect(point, box));
        auto handle = LaterForms().caption.pressEditorHandle;
        if (handle && handle(point)) {
            // The frame's handle took the press and followed the button to its release.
        } else if (inside) {
            TrackEditorMouse(point, Shift(flags));
        } else {
            EndCaptionEditing();
        }
    } else if (IsArrowTool(tool)) {
        if (gMouse.state == kMouseIdle) ArrowButtonDown(flags, point);
    } else if (IsConstructionTool(tool)) {
        ToolButtonDown(flags, point);
    } else if (tool == kToolText) {
        TextToolClick(point, false);
    }
    RedrawNow();
}

// Skips a repeat when the low flag byte, point, frame counter and tool all match the last call; a
// changed frame counter lets animation refresh hover. The last parameter is unused.
void SketchMouseHover(uint32_t flags, ScreenPoint point, int32_t) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return;
    const uint32_t low = flags & 0xff;
    const int32_t tool = CurrentToolId();
    if (low == gMouse.hoverFlags && point.x == gMouse.hoverPoint.x && point.y == gMouse.hoverPoint.y &&
        sketch->frameCounter == gMouse.hoverMotion && tool == gMouse.hoverTool)
        return;
    gMouse.hoverFlags = low;
    gMouse.hoverPoint = point;
    gMouse.hoverMotion = sketch->frameCounter;
    gMouse.hoverTool = tool;
    gMouse.point = point;
    if (gMouse.state != kMouseIdle) DragStep(flags, point);
    else HoverPrompt(flags, point);
}

// Only a tracked press is finished. Each state runs its end step; all but scrolling and tool
// tracking then share the common tail that returns to idle and forces a fresh hover.
void SketchMouseUp(uint32_t flags, ScreenPoint point) {
    if (!gMouse.tracked) return;
    gMouse.tracked = false;
    switch (gMouse.state) {
    case kMouseIdle:
        gMouse.toolHold = false;
        break;
    case kMouseDragPending:
        // Release without a drag: if a double click acted or the selected object is the hit
        // itself, it is deselected; otherwise the hit is selected and, without Shift, the one
        // under it deselected.
        if (SketchObject* under = gMouse.selectedUnder) {
            if (gMouse.doubleConsumed || under == gMouse.hit) {
                DeselectSketchObject(under);
            } else {
                if (gMouse.hit) SelectSketchObject(gMouse.hit);
                if (!gMouse.downShift) DeselectSketchObject(under);
            }
        }
        break;
    case kMouseDragging:
        DragStep(flags, point);
        EndObjectDrag();
        break;
    case kMouseButtonPressed:
        if (gMouse.hit && (gMouse.hit->markFlags & 0x02)) {
            gMouse.hit->markFlags &= ~0x02u;
            AddObjectToDirtyRect(gMouse.hit);
            // What a press could not do is told, as a command's failure would be.
            const ResultCode rc = PressActionButton(gMouse.hit);
            if (rc != kResultOK) ShowAlertByCode(rc, 1);
        }
        break;
    case kMouseLabelDrag: EndLabelDrag(point); break;
    case kMouseMarquee: EndMarquee(); break;
    case kMouseLocusHandle: EndLocusRangeDrag(); break;
    case kMousePictureResize: EndPictureResize(); break;
    case kMouseCaptionWidth:
        if (auto form = LaterForms().caption.releaseWidthHandle) form(point);
        break;
    case kMouseScrolling:
        // The state is still scrolling here, so this hover with no flags scrolls to the release
        // point before the saved state returns; the hover position is then reset so the last call
        // always runs.
        SketchMouseHover(0, point, 0);
        gMouse.state = gMouse.savedState;
        ClearStatusTextProvider(0);
        SketchMouseHover(flags, point, 0);
        ResetHoverPosition();
        gMouse.doubleConsumed = false;
        RedrawNow();
        SketchMouseHover(flags, point, 0);
        return;
    case kMouseToolTracking:
        // The release acts as a second tool click at the release point, so press, drag and release
        // can make a whole construction.
        ToolButtonDown(flags, point);
        gMouse.toolHold = false;
        gMouse.doubleConsumed = false;
        RedrawNow();
        ResetHoverPosition();
        SketchMouseHover(flags, point, 0);
        return;
    default:
        break;
    }
    // Common tail: back to idle, references to hit objects dropped, redraw, and a forced hover to
    // refresh cursor and prompt.
    gMouse.state = kMouseIdle;
    gMouse.doubleConsumed = false;
    gMouse.hit = gMouse.selectedUnder = gMouse.axisObject = nullptr;
    RedrawNow();
    ResetHoverPosition();
    SketchMouseHover(flags, point, 0);
}

// Acts only when the remembered press matches the sketch, tool and selection stamp; otherwise, and
// for several acting cases, the event is also handled as an ordinary press with the double bit
// cleared.
void SketchDoubleClick(uint32_t flags, ScreenPoint point) {
    Sketch* sketch = CurrentSketch();
    gMouse.pendingCode = 0;
    const DoubleClickMemory memory = gMouse.doubleClick;
    const int32_t tool = CurrentToolId();
    // Deselects the remembered other object and sets doubleConsumed, which makes the release of
    // the press that follows take the deselecting branch.
    const auto arm = [&] {
        if (memory.other && IsSelected(memory.other)) DeselectSketchObject(memory.other);
        gMouse.doubleConsumed = true;
    };
    if (memory.sketch == sketch && memory.tool == tool) {
        if (tool == kToolText) {
            TextToolClick(point, true);
            ClearDoubleClickMemory();
            return;
        }
        SketchObject* o = memory.object;
        bool onObject = false;
        // The remembered object counts only if the selection is unchanged, it is still linked into
        // the sketch, and it is usable.
        if (o && memory.selectionStamp == sketch->selectionChangeCount && IsLinkedIntoSketch(o) &&
            ObjectIsUsable(o)) {
            // The pointer must still be on the object's body or, when the press was on its label,
            // on that label.
            onObject = (ScreenRectsOverlap(o->bounds, HitBox(point)) && AcceptsPoint(o, point)) ||
                       (memory.onLabel && LabelHitTest(point, o));
        }
        if (onObject) {
            if (tool == kToolPoint && o->objectClass == kClassPoint) {
                arm();
                MarkObject(kMarkCentre, o, true);
            } else if (IsArrowTool(tool) && gMouse.state == kMouseIdle && memory.onLabel) {
                if (LabelHitTest(point, o)) {
                    TextToolClick(point, true);
                    ClearDoubleClickMemory();
                    return;
                }
            } else if (IsArrowTool(tool) && gMouse.state == kMouseIdle) {
                switch (o->objectClass) {
                case kClassCaption:
                    if (o->constructionType == kTypeFree) {
                        TextToolClick(point, true);
                        // If the first call left an editor open, the second goes through
                        // TextToolClick's editing branch, so the pointer also lands in the editor.
                        if (IsCaptionEditing()) TextToolClick(point, true);
                        ClearDoubleClickMemory();
                        return;
                    }
                    break;
                case kClassTable:
                    arm();
                    if (o->constructionType == kTypeMeasurementTable) {
                        if (!Shift(flags)) AddTableEntry(o);
                        else if (TableCanRemoveEntry(o)) RemoveTableEntry(o);
                        else RefusalBeep();
                    } else {
                        RefusalBeep();
                    }
                    break;
                case kClassPoint:
                    arm();
                    MarkObject(kMarkCentre, o, true);
                    break;
                case kClassStraight:
                case kClassAxis:
                    arm();
                    MarkObject(kMarkMirror, o, true);
                    break;
                case kClassCalculation:
                    arm();
                    // Unless o already heads the selection, it is deselected and selected again
                    // before its editor opens.
                    if (sketch->selectionHead != o) {
                        DeselectSketchObject(o);
                        SelectSketchObject(o);
                    }
                    if (IsParameterKind(EffectiveKind(o))) RunParameterDialog(o);
                    else EditCalculationCommand(KindIsA(EffectiveKind(o), kKindFunction) ? 3 : 2);
                    ClearDoubleClickMemory();
                    return;
                default:
                    break;
                }
            }
        }
    }
    // Reached when the double click did not act or acted in a case that still needs a press; the
    // press clears the memory itself, and clearing it again here also covers the case where the
    // press left early.
    SketchMouseDown(flags & ~kMouseDoubleDown, point);
    ClearDoubleClickMemory();
}

// Answers the raw state, and through tracked whether a press is in progress.
int32_t GetMouseState(int32_t* tracked) {
    if (tracked) *tracked = gMouse.tracked ? 1 : 0;
    return gMouse.state;
}

// Sets the state directly, without running any end step for the old state.
void SetMouseState(int32_t state) { gMouse.state = state; }

// Ignored while the button is down. A tool run still waiting for its first click is ended and the
// sentinel restored, so re-entering the sketch starts it at once.
void SketchMouseLeave() {
    if (gMouse.tracked) return;
    if (gMouse.state == kMouseToolTracking && ToolRunAwaitsFirstClick()) {
        EndToolInProgress();
        gMouse.lastToolPoint = kNoToolPoint;
        gMouse.toolHold = false;
    }
    ResetHoverPosition();
}

// Forces the next SketchMouseHover to run even at the same point, flags, frame and tool.
void ResetHoverPosition() {
    gMouse.hoverPoint = kNoHoverPoint;
    gMouse.hoverFlags = 0xffffffffu;
}

// Answers the intersection most recently stored by a hit test; when none is recorded the outputs
// are left untouched.
bool GetIntersectionHit(SketchObject** first, SketchObject** second, int32_t* type, RealPoint* point) {
    if (!gMouse.hasIntersection) return false;
    *first = gMouse.intersection.first;
    *second = gMouse.intersection.second;
    *type = gMouse.intersection.type;
    *point = gMouse.intersection.point;
    return true;
}

int32_t MouseCursorKind() { return gMouse.cursorKind; }
void SetMouseCursorKind(int32_t kind) { gMouse.cursorKind = kind; }

// Ends any drag or marquee, frees a remaining snapshot and zeroes the record, keeping the draw
// hook storage; the tool and hover sentinels are restored so the next move and hover are not
// skipped.
void ResetMouseState() {
    if (gMouse.state == kMouseDragging) EndObjectDrag();
    if (gMouse.state == kMouseMarquee) EndMarquee();
    if (gMouse.snapshot) FreePtrList(&gMouse.snapshot);
    const DrawHook hook = gMouse.marqueeHook;
    gMouse = MouseRecord{};
    gMouse.marqueeHook = hook;
    gMouse.lastToolPoint = kNoToolPoint;
    ResetHoverPosition();
}
