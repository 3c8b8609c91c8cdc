/*
 * Answers the test hook's questions about the engine's objects and builds objects for it. Readers
 * walk the front sketch's object list from firstObject and number every object they pass, so a
 * position is the object's place in sketch order whatever its class. Builders make the front
 * sketch current with SetCurrentSketch, construct and recompute objects, then put back the sketch
 * that was current before. Each reply is plain text: lines for the readers, and "ok", "failed" or
 * "no sketch" for the builders.
 */
#include "gui/hook_engine_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sstream>

#include "engine/calc/measurements.h"
#include "engine/calc/parameters.h"
#include "engine/calc/value_objects.h"
#include "engine/core/action_button_data.h"
#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/point_objects.h"
#include "engine/core/ptr_list.h"
#include "engine/core/real_format.h"
#include "engine/docio/engine_document.h"
#include "engine/interact/action_buttons.h"
#include "engine/text/object_labels.h"
#include "engine/core/object_tables.h"
#include "engine/core/sketch.h"

std::string HookReal(double value, char conversion, int precision) {
    char text[400];
    // FormatReal writes into the fixed 400-byte buffer, and its text is copied out as the reply's
    // number.
    FormatReal(text, sizeof text, value, conversion, precision);
    return text;
}

std::string HookValues() {
    std::ostringstream out;
    Sketch* sketch = gEngine.frontSketch;
    if (!sketch) return "";
    // i counts every object, not only measurements and calculations, so the numbers match the
    // positions other requests use.
    int i = 0;
    for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch, ++i) {
        if (o->objectClass != kClassMeasurement && o->objectClass != kClassCalculation) continue;
        out << i << " " << HookReal(CalculationValue(o), 'f', 6) << "\n";
    }
    return out.str();
}

std::string HookBuildParameter(double value) {
    Sketch* sketch = gEngine.frontSketch;
    if (!sketch) return "no sketch";
    Sketch* previous = nullptr;
    // The sketch that was current is kept in previous and restored at the end, on failure as well
    // as success.
    SetCurrentSketch(sketch, &previous);
    // As New Parameter makes one: its kind, label and change settings from its number.
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassCalculation, 1, kKindPlainParameter, 0 };
    // A null object or a refused value skips the re-kinding and recompute and answers "failed".
    SketchObject* p = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
    std::string result = "failed";
    if (p && SetParameterValue(p, value, false)) {
        ReKindParameter(p, true, false);
        RecomputeObject(p, nullptr, true);
        result = "ok";
    }
    SetCurrentSketch(previous, nullptr);
    return result;
}

std::string HookButtons() {
    std::ostringstream out;
    Sketch* sketch = gEngine.frontSketch;
    if (!sketch) return "";
    int i = 0;
    for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch, ++i) {
        const ActionButtonData* b = ActionButtonOf(o);
        // Objects that are not action buttons give no ActionButtonData and are skipped, but they
        // still advance i.
        if (!b) continue;
        char caption[kLabelBufferSize] = "";
        GetObjectLabelText(o, caption, sizeof caption);
        out << i << "|" << b->buttonType << "|" << caption << "|" << b->runningCount << "|" << o->bounds.left << " "
            << o->bounds.top << " " << o->bounds.right << " " << o->bounds.bottom << "|"
            << (b->linkTarget ? b->linkTarget : "") << "\n";
    }
    return out.str();
}

std::string HookWindow() {
    Sketch* sketch = gEngine.frontSketch;
    if (!sketch) return "none";
    const ScreenRect& r = sketch->windowRect;
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

namespace {

SketchObject* FreePointAt(double x, double y) {
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassPoint, 1, kKindPoint, 0 };
    SketchObject* p = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
    if (p) {
        // The new free point is recomputed before SetPointPosition places it at (x, y), the same
        // order BuildSegment uses.
        RecomputeObject(p, nullptr, true);
        SetPointPosition(p, x, y, 1, nullptr, false);
    }
    return p;
}

SketchObject* Built(int32_t type, std::initializer_list<SketchObject*> parents, PtrList data = 0) {
    PtrList list = 0;
    for (SketchObject* o : parents)
        if (!o || !PtrListAppend(&list, o)) return nullptr;
    SketchObject* o = ConstructObject(type, nullptr, list, data, true, false, nullptr);
    if (o) RecomputeObject(o, nullptr, true);
    return o;
}

// A point at angle 0 on a circle about (cx, cy) of radius r.
SketchObject* PointOnCircle(double cx, double cy, double r) {
    SketchObject* circle = Built(kTypeCircleByPoint, { FreePointAt(cx, cy), FreePointAt(cx + r, cy) });
    if (!circle) return nullptr;
    PtrList at = 0;
    const double where[2] = { 1, 0 };
    // The pointer list is sized in pointer slots that together span the two doubles: 16 bytes give
    // 4 slots with 4-byte pointers, or 2 with 8-byte ones, and memcpy then fills them.
    const int32_t items = static_cast<int32_t>(sizeof(where) / (sizeof(void*)));
    if (!AllocPtrList(items, items, &at)) return nullptr;
    std::memcpy(PtrListData(at), where, sizeof where);
    return Built(kTypePointOnPath, { circle }, at);
}

SketchObject* Button(int32_t type, std::initializer_list<SketchObject*> targets) {
    SketchObject* first = nullptr;
    SketchObject* last = nullptr;
    for (SketchObject* o : targets) {
        if (!o) return nullptr;
        // Each target's tempLink is cleared before the previous one points to it, so the chain
        // ends at the last target. An empty list passes a null first target.
        o->tempLink = nullptr;
        if (last) last->tempLink = o;
        else first = o;
        last = o;
    }
    // The result code is not read; only a null button counts as failure.
    ResultCode rc = 0;
    return MakeActionButton(type, first, false, &rc);
}

}  // namespace

std::string HookBuildButtons(const std::string& kind) {
    Sketch* sketch = gEngine.frontSketch;
    if (!sketch) return "no sketch";
    Sketch* previous = nullptr;
    SetCurrentSketch(sketch, &previous);
    SketchObject* made = nullptr;
    if (kind == "animate") {
        made = Button(kButtonAnimate, { PointOnCircle(200, 200, 60) });
    } else if (kind == "move") {
        // a and b are made before the braced list, so their creation order is a, b, (300, 320),
        // (340, 360), and the list pairs each in turn with the point to its right.
        SketchObject* a = FreePointAt(60, 320);
        SketchObject* b = FreePointAt(60, 360);
        made = Button(kButtonMove, { a, FreePointAt(300, 320), b, FreePointAt(340, 360) });
    } else if (kind == "scroll") {
        made = Button(kButtonScroll, { FreePointAt(1500, 1200) });
    } else if (kind == "link") {
        // Made on the first page of a document of several, it links to the second.
        made = Button(kButtonLinkToPage, {});
        } else if (kind.rfind("address:", 0) == 0) {
        // A link to the address after the colon, in a document of one page.
        made = Button(kButtonLinkToPage, {});
        ActionButtonData* b = ActionButtonOf(made);
        const std::string address = kind.substr(8);
        // The button is made as a page link, and its type is checked again, so the address is
        // stored only when the engine made it a target link.
        if (b && b->buttonType == kButtonLinkToTarget) {
            // The allocation is one byte longer than the address, so the terminator is copied too.
            b->linkTarget = static_cast<char*>(AllocMemory(address.size() + 1, 0));
            if (b->linkTarget) std::memcpy(b->linkTarget, address.c_str(), address.size() + 1);
            char caption[kLabelBufferSize] = "";
            int32_t level = 0;
            // The caption is rebuilt from the new target and stored as the button's label, so the
            // label shows the address.
            ActionButtonCaption(made, caption, sizeof caption, &level);
            StoreLabelText(made, caption, false);
        }
    } else if (kind.rfind("link-to:", 0) == 0) {
        // A link to the page of the number after the colon (counted from 1).
        const int32_t page = std::atoi(kind.c_str() + 8) - 1;
        // A page out of range, or a sketch without a document, leaves target null, so no button is
        // made and the reply is "failed".
        Sketch* target = sketch->document && page >= 0 && page < DocumentPageCount(sketch->document)
                             ? DocumentPageAt(sketch->document, page)
                             : nullptr;
        made = target ? Button(kButtonLinkToPage, {}) : nullptr;
        ActionButtonData* b = made ? ActionButtonOf(made) : nullptr;
        if (b && b->buttonType == kButtonLinkToPage) {
            b->buttonOptions = target->pageId;
            char caption[kLabelBufferSize] = "";
            int32_t level = 0;
            ActionButtonCaption(made, caption, sizeof caption, &level);
            StoreLabelText(made, caption, false);
        }
    } else if (kind == "present") {
        SketchObject* one = Button(kButtonAnimate, { PointOnCircle(450, 150, 50) });
        SketchObject* two = Button(kButtonAnimate, { PointOnCircle(450, 320, 50) });
        // The presentation button chains the two animate buttons only when both were made.
        made = one && two ? Button(kButtonPresentation, { one, two }) : nullptr;
    }
    // An unknown kind leaves made null: nothing is measured or marked modified, and the reply is
    // "failed".
    if (made) ActionButtonFrameMetrics(made);
    if (made && sketch->document) SetDocumentModified(sketch->document, true);
    SetCurrentSketch(previous, nullptr);
    return made ? "ok" : "failed";
}
