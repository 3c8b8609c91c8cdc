/*
 * Keeps the current sketch's mark array, where entries 0..20 are typed slots that each hold one
 * object and a state, and entries 21..26 are categories that count the objects carrying their bit
 * in the mark word. MarkSlotTable gives each slot a required kind and group flags. MarkObject
 * fills a slot, then RestateMarkGroup derives the group header's state from its members and
 * ClearMarkAlternatives empties competing groups. UpdateMarksOnObjectChange keeps slots and
 * categories in step as objects are deleted, taken out or put back. An object's kMarkedObject bit
 * is recomputed from the slots whenever a slot it held changes.
 */
#include "engine/core/marks.h"

#include <algorithm>
#include <iterator>

#include "engine/core/services/custom_tools.h"
#include "engine/core/services/coord_systems.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/command_groups.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/dialogs.h"
#include "engine/core/sketch.h"
#include "engine/core/transform_settings.h"

// Flags combine the group bits: row 5 has 9 (start plus angle alternative), row 8 has 14 (member,
// end, angle alternative), and row 9 has 15, a group of its own that is also an angle alternative.
const MarkSlotRow MarkSlotTable[kMarkSlotCount] = {
    //  kind flags
    {  4,  7 },  //  0 centre
    {  7,  7 },  //  1 mirror
    {  0,  1 },  //  2 vector (header)
    {  4,  2 },  //  3 vector head
    {  4,  6 },  //  4 vector tail (end)
    {  0,  9 },  //  5 angle by three points (header)
    {  4, 10 },  //  6 angle's last point
    {  4, 10 },  //  7 angle's vertex
    {  4, 14 },  //  8 angle's first point (end)
    { 44, 15 },  //  9 angle value
    { 46, 23 },  // 10 scale factor
    {  0, 17 },  // 11 ratio of two straight objects (header)
    {  7, 18 },  // 12 denominator
    {  7, 22 },  // 13 numerator (end)
    {  0, 17 },  // 14 ratio by three points (header)
    {  4, 18 },  // 15 ratio point
    {  4, 18 },  // 16 unit point
    {  4, 22 },  // 17 origin point (end)
    { 43,  7 },  // 18 distance
    { 43,  7 },  // 19 vertical distance
    { 34,  7 },  // 20 coordinate system
};
static_assert(std::size(MarkSlotTable) == kMarkSlotCount);

namespace {

// A row carrying all three group bits, such as the centre (7) or scale factor (23), forms a
// one-slot group that is its own header and end.
constexpr int32_t kGroupAlone = kMarkGroupStart | kMarkGroupMember | kMarkGroupEnd;

MarkSlot* Marks() { return CurrentSketch()->marks; }

bool IsSlot(int32_t i) { return i >= 0 && i < kMarkSlotCount; }
bool IsCategory(int32_t i) { return i >= kFirstMarkCategory && i < kMarkEntryCount; }
uint32_t CategoryBit(int32_t i) { return 1u << (i - kFirstMarkCategory); }

// Walks back to the nearest row with the start bit; from 7 (flags 10) it stops at 5 (flags 9).
int32_t GroupHeader(int32_t i) {
    while (i > 0 && !(MarkSlotTable[i].flags & kMarkGroupStart)) --i;
    return i;
}

// Walks forward to the nearest row with the end bit; from 6 (flags 10) it stops at 8 (flags 14).
int32_t GroupEnd(int32_t i) {
    while (i < kMarkSlotCount - 1 && !(MarkSlotTable[i].flags & kMarkGroupEnd)) ++i;
    return i;
}

// Only the sketch in front has its command states invalidated.
void InvalidateMarkStates() {
    if (!gEngine.currentIsFront) return;
    CmdStateInvalidate(kCommandGroupGraphForm);
    CmdStateInvalidate(kCommandGroupSelection);
    CmdStateInvalidate(kCommandGroupGridAndHidden);
}

// The bit is cleared first and set again only if some slot still holds the object, so an object
// left in a second slot keeps it; category bits are untouched.
void RefreshBitIn(const MarkSlot* marks, SketchObject* object) {
    object->markFlags &= ~kMarkedObject;
    for (int32_t k = 0; k < kMarkSlotCount; ++k) {
        if (marks[k].object == object) {
            object->markFlags |= kMarkedObject;
            return;
        }
    }
}

// A required kind of none accepts any object; otherwise the object's effective kind must be that
// kind or below it.
bool FitsSlot(int32_t i, const SketchObject* object) {
    const int32_t required = MarkSlotTable[i].requiredKind;
    return required == kKindNone || KindIsA(EffectiveKind(object), required);
}

// Empties slot k of the current sketch's marks.
void EmptySlot(int32_t k) {
    MarkSlot* marks = Marks();
    SketchObject* former = marks[k].object;
    marks[k].object = nullptr;
    marks[k].state = kMarkEmpty;
    if (former) RefreshInSlotBit(former);
}

}  // namespace

void RefreshInSlotBit(SketchObject* object) { RefreshBitIn(Marks(), object); }

bool MarkObject(int32_t i, SketchObject* object, bool flash) {
    MarkSlot* marks = Marks();
    if (IsCategory(i)) {
        // Marking an object twice in a category counts it once.
        if (!(object->markFlags & CategoryBit(i))) {
            object->markFlags |= CategoryBit(i);
            ++marks[i].count;
        }
        return true;
    }
    if (!IsSlot(i) || !object || !FitsSlot(i, object)) return false;
    if (i == kMarkVertical) {
        // The first distance fills both slots; a later one pushes the previous vertical
        // distance into the horizontal slot.
        if (marks[kMarkVertical].state == kMarkSet && marks[kMarkVertical].object)
            MarkObject(kMarkDistance, marks[kMarkVertical].object, false);
        else if (marks[kMarkDistance].state == kMarkEmpty)
            MarkObject(kMarkDistance, object, false);
    }
    if (i == kMarkCoordSystem) InvalidateMarkStates();
    // Every mark fills the slot, an empty one as well as one that held another object.
    SketchObject* previous = marks[i].object;
    marks[i].object = object;
    marks[i].state = kMarkSet;
    object->markFlags |= kMarkedObject;
    // The displaced object may still sit in another slot, so its bit is recomputed rather than
    // cleared.
    if (previous && previous != object) RefreshBitIn(marks, previous);

    const int32_t flags = MarkSlotTable[i].flags;
    bool completed = false;
    // Filling a multi-slot group's end restates it; marking slot 4 restates 2..4, and the group
    // counts as completed only when every member is set.
    if ((flags & kMarkGroupEnd) && !(flags & kMarkGroupStart)) {
        RestateMarkGroup(i);
        completed = marks[GroupHeader(i)].state == kMarkSet;
    }
    // Completing the angle by three points (end 8) empties the angle value slot 9, while marking
    // 9, a group alone, empties 5..8 at once.
    if ((flags & (kMarkAngleAlt | kMarkRatioAlt)) && (completed || (flags & kGroupAlone) == kGroupAlone))
        ClearMarkAlternatives(i);
    if (flash) FlashMarkGroup(i);
    TransformSettingsFollowMark(i, kMarkSet);
    return true;
}

// The header's state is the lowest member state (empty 0 < out by undo 1 < out by redo 2 < set 3),
// so one member taken out by undo gives the whole group state 1.
void RestateMarkGroup(int32_t i) {
    MarkSlot* marks = Marks();
    if ((MarkSlotTable[i].flags & kGroupAlone) == kGroupAlone) {
        TransformSettingsFollowMark(i, marks[i].state);
        return;
    }
    const int32_t h = GroupHeader(i), e = GroupEnd(i);
    int32_t state = kMarkSet;
    for (int32_t k = h + 1; k <= e; ++k) state = std::min(state, marks[k].state);
    marks[h].state = state;
    if (state == kMarkEmpty) {
        // A group with a member missing is dissolved. The header goes first: it may hold
        // a member's object, whose bit is recomputed with the member's slot.
        marks[h].object = nullptr;
        for (int32_t k = h + 1; k <= e; ++k) EmptySlot(k);
    } else {
        // A complete group's header carries its first member's object, e.g. the vector header
        // holds the head from slot 3.
        marks[h].object = state == kMarkSet ? marks[h + 1].object : nullptr;
    }
    TransformSettingsFollowMark(h, state);
}

void ClearMarkAlternatives(int32_t i) {
    const int32_t alt = MarkSlotTable[i].flags & (kMarkAngleAlt | kMarkRatioAlt);
    if (!alt) return;
    // The alternatives are the unbroken run of rows around the header sharing the alternative bit:
    // angle gives 5..9, ratio gives 10..17; every slot of the run outside the caller's own group
    // is emptied.
    const int32_t h = GroupHeader(i), e = GroupEnd(h);
    int32_t first = h, last = h;
    while (first > 0 && (MarkSlotTable[first - 1].flags & alt)) --first;
    while (last < kMarkSlotCount - 1 && (MarkSlotTable[last + 1].flags & alt)) ++last;
    for (int32_t k = first; k <= last; ++k) {
        if (k >= h && k <= e) continue;
        EmptySlot(k);
    }
}

void FlashMarkGroup(int32_t i) {
    if (!IsSlot(i) || !(MarkSlotTable[i].flags & kMarkGroupEnd)) return;
    const MarkSlot* marks = Marks();
    const int32_t h = GroupHeader(i);
    // A one-slot group is its own member, so flashing starts at the header; otherwise it starts
    // after it. Angle end 8 flashes 6..8, vector end 4 flashes 3 and 4 with the third entry null.
    const int32_t from = (MarkSlotTable[h].flags & kMarkGroupMember) ? h : h + 1;
    SketchObject* objects[3] = {};
    for (int32_t k = from, n = 0; k <= i && n < 3; ++k, ++n)
        objects[n] = marks[k].state == kMarkSet ? marks[k].object : nullptr;
    FlashScriptStep(objects, i);
}

// The slot is emptied whatever object is passed; the object only decides whose bit is refreshed.
void UnmarkObject(MarkSlot* marks, int32_t i, SketchObject* object) {
    if (IsCategory(i)) {
        if (object && (object->markFlags & CategoryBit(i))) {
            object->markFlags &= ~CategoryBit(i);
            --marks[i].count;
        }
        return;
    }
    if (!IsSlot(i)) return;
    marks[i].object = nullptr;
    marks[i].state = kMarkEmpty;
    if (object) RefreshBitIn(marks, object);
}

void ClearMark(int32_t i) {
    MarkSlot* marks = Marks();
    if (IsSlot(i)) {
        UnmarkObject(marks, i, marks[i].object);
        return;
    }
    if (!IsCategory(i)) return;
    // The walk stops as soon as the category's count reaches zero.
    for (SketchObject* o = CurrentSketch()->firstObject; o && marks[i].count; o = o->nextInSketch)
        UnmarkObject(marks, i, o);
}

// Every visit runs; only the last answer is returned, so an earlier nonzero answer is lost.
int32_t ForEachMarked(int32_t i, MarkVisitFn visit, void* user) {
    const MarkSlot* marks = Marks();
    if (IsSlot(i)) return marks[i].object ? visit(marks[i].object, user) : 0;
    int32_t answer = 0;
    if (!IsCategory(i)) return answer;
    for (SketchObject* o = CurrentSketch()->firstObject; o;) {
        SketchObject* next = o->nextInSketch;  // the routine may take the object out
        if (o->markFlags & CategoryBit(i)) answer = visit(o, user);
        o = next;
    }
    return answer;
}

bool HasMarkCategory(int32_t category, const SketchObject* object) {
    return IsCategory(category) && (object->markFlags & CategoryBit(category)) != 0;
}

int32_t MarkSlotState(int32_t i) {
    const MarkSlot* marks = Marks();
    if (IsCategory(i)) return static_cast<int32_t>(marks[i].count);
    // Any held object counts, including one in an out-by-undo or out-by-redo state.
    return IsSlot(i) && marks[i].object != nullptr;
}

SketchObject* MarkedObject(int32_t i) {
    const Sketch* sketch = CurrentSketch();
    if (!sketch || !IsSlot(i) || sketch->marks[i].state != kMarkSet) return nullptr;
    return sketch->marks[i].object;
}

SketchObject* MarkedCoordinateSystem() {
    SketchObject* system = MarkedObject(kMarkCoordSystem);
    return system && system->exists && system->objectClass == kClassCoordinateSystem ? system : nullptr;
}

bool IsMarkGroupSet(int32_t i) {
    return IsSlot(i) && Marks()[GroupHeader(i)].state == kMarkSet;
}

bool IsMarkGroupEnd(int32_t i) { return IsSlot(i) && (MarkSlotTable[i].flags & kMarkGroupEnd) != 0; }

uint32_t UpdateMarksOnObjectChange(SketchObject* object, int32_t change) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return object->markFlags;
    MarkSlot* marks = sketch->marks;
    // Changes 1 and 2 take the object out of the sketch but leave it waiting in its slots.
    const bool out = change == 1 || change == 2;
    if (object->objectClass == kClassCoordinateSystem) {
        if (out) {
            // This reset runs before the hand-over below, which sets the flag again when another
            // system takes the mark.
            SetCoordSystemWasMarked(object, false);
        } else if (change == 3 && CoordSystemWasMarked(object)) {
            SetCoordSystemWasMarked(object, false);
            MarkObject(kMarkCoordSystem, object, false);
        }
    }
    // An object in no slot and no category has nothing further to update.
    if ((object->markFlags & (kMarkCategoryBits | kMarkedObject)) == 0) return object->markFlags;

    if (marks[kMarkCoordSystem].object == object) {
        InvalidateMarkStates();
        if (out) {
            // The mark passes to another system; this one takes it back when it returns.
            if (SketchObject* other = GetCoordinateSystemEx(1, false, nullptr, true)) {
                SetCoordSystemWasMarked(object, true);
                MarkObject(kMarkCoordSystem, other, false);
            }
        }
    }
    bool found = false;
    for (int32_t k = 0; k < kMarkSlotCount; ++k) {
        if (marks[k].object != object) continue;
        found = true;
        if (change == 0) {
            marks[k].object = nullptr;
            marks[k].state = kMarkEmpty;
        } else {
            // The out state records which of undo or redo took the object, and RestateMarkGroup
            // carries it to the header; putting it back restores kMarkSet.
            marks[k].state = out ? change : kMarkSet;
        }
        RestateMarkGroup(k);
    }
    // An object taken out keeps its bit, so the early return above does not skip it when it is put
    // back.
    if (change == 0 || (change == 3 && !found)) object->markFlags &= ~kMarkedObject;
    // Category memberships end when the object leaves; one that comes back has none.
    if (change != 3) {
        for (int32_t c = kFirstMarkCategory; c < kMarkEntryCount; ++c) {
            if (!(object->markFlags & CategoryBit(c))) continue;
            // A tool playback membership ends only when ToolPlaybackObjectGone agrees for this
            // change.
            if (c == kMarkCategoryToolPlayback && !ToolPlaybackObjectGone(object, change)) continue;
            object->markFlags &= ~CategoryBit(c);
            --marks[c].count;
        }
    }
    return object->markFlags;
}

SketchObject* GetCoordinateSystemEx(int32_t flags, bool create, bool* created, bool skipMarked,
                                    const CoordSystemExtents* extents) {
    if (created) *created = false;
    Sketch* sketch = CurrentSketch();
    if (!sketch) return nullptr;
    SketchObject* marked = MarkedCoordinateSystem();
    if (marked && !skipMarked) return marked;
    SketchObject* found = nullptr;
    // Each existing system other than the marked one replaces the candidate until one with visible
    // axes is met, so without one the last is kept.
    for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch) {
        if (o->objectClass != kClassCoordinateSystem || !o->exists || o == marked) continue;
        found = o;
        if (CoordSystemAxesVisible(o)) break;
    }
    if (found) {
        if (!create) return found;
        // With create, a hidden system is shown and reported as created, then marked with a flash.
        if (!CoordSystemAxesVisible(found)) {
            ShowCoordSystem(found, true);
            if (created) *created = true;
        }
        MarkObject(kMarkCoordSystem, found, true);
        return found;
    }
    if (!create) return nullptr;
    SketchObject* made = CreateCoordSystemFor(0, 0, 1, flags, extents);
    if (!made) return nullptr;
    MarkObject(kMarkCoordSystem, made, false);
    if (created) *created = true;
    return made;
}

SketchObject* GetCoordinateSystem(int32_t flags, bool create, bool* created) {
    return GetCoordinateSystemEx(flags, create, created, false);
}
