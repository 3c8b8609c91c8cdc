/*
 * Runs one object-picking session at a time and tracks one dialog focus object, both kept in
 * file-level state. A session holds three callbacks and a user pointer. Hovering runs the filter
 * on the object under the cursor and highlights the object it accepts as hot. A click re-hovers,
 * then hands the hot object to accept, or the refused object to refused; the apply function they
 * return runs later through PickSessionApply. The focus object is shown and highlighted until
 * another replaces it, and its prior state is then restored.
 */
#include "engine/interact/pick_session.h"

#include "engine/core/alerts.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/string_groups.h"
#include "engine/core/sketch.h"
#include "engine/interact/link_targets.h"
#include "engine/interact/mouse.h"
#include "engine/text/object_labels.h"
#include "engine/text/string_groups.h"

namespace {

// Size of the stack buffer OpenHelpTopic reads a help address into; GetGroupString gets it as the
// limit.
constexpr uint32_t kHelpAddressSize = 2056;

// Only gSession holds this state; Begin overwrites it and End resets it to zeros.
struct PickSession {
    bool          active;
    PickFilterFn  filter;
    PickAcceptFn  accept;
    PickRefusedFn refused;
    void*         user;
    SketchObject* hot;
    bool          hotWasHighlighted;  // the bit was set before the session made it hot
    // The last hovered object the filter rejected, handed to refused on a click; null when the
    // last hover found nothing.
    SketchObject* refusedObject;
};
PickSession gSession = {};

// What focusing changed, so that the next SetDialogFocusObject call can undo exactly that.
struct FocusState {
    SketchObject* object;
    int32_t       hidden;             // the hidden flag before focusing
    bool          setHighlight;
    bool          labelShownForFocus;
};
FocusState gFocus = {};

bool Highlighted(const SketchObject* o) { return (o->stateFlags & kObjectHot) != 0; }

// Sets the bit and answers whether it was set already.
bool Highlight(SketchObject* o) {
    const bool was = Highlighted(o);
    o->stateFlags |= kObjectHot;
    AddObjectToDirtyRect(o);
    return was;
}

void Unhighlight(SketchObject* o) {
    o->stateFlags &= static_cast<uint8_t>(~kObjectHot);
    AddObjectToDirtyRect(o);
}

// Drops the hot object's highlight (only the one the session set); nothing is hot after.
void DropHot() {
    SketchObject* old = gSession.hot;
    // Cleared before the highlight is dropped, so nothing is hot after this returns, even when
    // there was no old object.
    gSession.hot = nullptr;
    if (!old) return;
    if (!gSession.hotWasHighlighted) Unhighlight(old);
    else AddObjectToDirtyRect(old);
}


}  // namespace

bool PickSessionBegin(PickFilterFn filter, PickAcceptFn accept, PickRefusedFn refused, void* user) {
    gSession = { true, filter, accept, refused, user, nullptr, false, nullptr };
    // The filter's answer for null is what Begin returns.
    return filter(nullptr, user);
}

void PickSessionEnd() {
    if (!gSession.active) return;
    if (gSession.hot) {
        DropHot();
        // Dropping a hot object is paired with a filter call on null, as in Hover and CancelHot.
        gSession.filter(nullptr, gSession.user);
    }
    gSession = {};
}

bool PickSessionActive() { return gSession.active; }

void PickSessionCancelHot() {
    if (!gSession.active || !gSession.hot) return;
    gSession.filter(nullptr, gSession.user);
    DropHot();
}

bool PickSessionHover(SketchObject* object) {
    if (!gSession.active) return false;
    // Reset on each hover, so a click over empty space passes null to refused.
    gSession.refusedObject = nullptr;
    if (object && !gSession.filter(object, gSession.user)) {
        gSession.refusedObject = object;
        object = nullptr;
    }
    if (!object) {
        if (!gSession.hot) return false;
        gSession.filter(nullptr, gSession.user);
        DropHot();
        return false;
    }
    // Hovering the same hot object again keeps its highlight and the recorded prior bit.
    if (object != gSession.hot) {
        DropHot();
        gSession.hot = object;
        gSession.hotWasHighlighted = Highlight(object);
    }
    return true;
}

bool PickSessionHover(ScreenPoint point) {
    if (!gSession.active) return false;
    uint32_t parts = 0;
    SketchObject* hit = HitTestSketch(point, nullptr, false, &parts);
    if (hit && (parts & kHitNotPickable)) hit = nullptr;
    return PickSessionHover(hit);
}

namespace {

// Accept wins over refused. The result is false only when nothing is hot and there is no refused
// callback.
bool ClickHot(PickApplyFn* apply) {
    *apply = nullptr;
    if (gSession.hot) {
        gSession.accept(gSession.hot, gSession.user, apply);
        return true;
    }
    if (gSession.refused) {
        gSession.refused(gSession.refusedObject, gSession.user, apply);
        return true;
    }
    return false;
}

}  // namespace

bool PickSessionClick(ScreenPoint point, PickApplyFn* apply) {
    *apply = nullptr;
    if (!gSession.active) return false;
    PickSessionHover(point);
    return ClickHot(apply);
}

bool PickSessionClick(SketchObject* object, PickApplyFn* apply) {
    *apply = nullptr;
    if (!gSession.active) return false;
    PickSessionHover(object);
    return ClickHot(apply);
}

// An apply function from an earlier click does nothing once the session is inactive.
int32_t PickSessionApply(PickApplyFn apply) { return apply && gSession.active ? apply(gSession.user) : 0; }

int32_t PickSessionClick(SketchObject* object) {
    if (!gSession.active) return 0;
    PickSessionHover(object);
    PickApplyFn apply = nullptr;
    // Read before the callbacks run, so apply still gets it even if gSession has been reset
    // meanwhile.
    void* user = gSession.user;
    if (!ClickHot(&apply)) return 0;
    return apply ? apply(user) : 0;
}

void SetDialogFocusObject(SketchObject* object) {
    if (object == gFocus.object) return;
    if (SketchObject* old = gFocus.object) {
        if (gFocus.labelShownForFocus) SetLabelShown(old, false, nullptr, true);
        AddObjectToDirtyRect(old);
        // The old object gets back the hidden flag it had before it was focused.
        old->hidden = gFocus.hidden;
        if (gFocus.setHighlight) Unhighlight(old);
    }
    gFocus = {};
    if (!object) return;
    gFocus.object = object;
    gFocus.hidden = object->hidden;
    if (object->hidden != kShown) {
        // A hidden object's geometry may be out of date: bring it up to date before it shows.
        object->hidden = kShown;
        RecomputeObject(object, nullptr, false);
    }
    // A label is shown only if it is automatic or above, not already shown or implied, and follows
    // the geometry. The flag makes the restore hide it again.
    if (object->label.level >= kLabelAutomatic && !IsLabelShownOrImplied(object) && LabelFollowsGeometry(object)) {
        SetLabelShown(object, true, nullptr, true);
        gFocus.labelShownForFocus = true;
    }
    // True only when this call set the bit, so an object highlighted beforehand stays highlighted
    // after the restore.
    gFocus.setHighlight = !Highlight(object);
}

SketchObject* DialogFocusObject() { return gFocus.object; }

void OpenHelpTopic(int32_t n) {
    char address[kHelpAddressSize];
    GetGroupString(kGroupHelpTargets, n, address, sizeof address);
    OpenLinkWithAlert(address);
}

void OpenLinkWithAlert(const char* address) {
    ShowAlertByCode(OpenLinkTarget(address), 1);
}
