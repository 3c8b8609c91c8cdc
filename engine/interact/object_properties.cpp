/*
 * Builds, runs and tears down the tabbed properties sheet for one sketch object. Each page is a
 * row in PropertyPageModel: a field count, a template that gives every field its kind, state and
 * range, and an io function that loads the fields from the object and later stores them back or
 * cancels. PropertiesOpenForObject prepares every page that applies, runs the dialog with
 * PropertiesApplyLive as its live callback, then finishes and frees the pages. While the sheet is
 * open, picking another object retargets it: the current pages are stored and the pages are
 * prepared again for the new object. All of this shares the single PropertiesPageSet, plus
 * file-level buffers for the label, the Animate records and the saved iteration settings, so only
 * one sheet may run at a time.
 */
#include "engine/interact/object_properties.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/calc/measurements.h"
#include "engine/calc/parameters.h"
#include "engine/calc/tables.h"
#include "engine/calc/value_display.h"
#include "engine/calc/value_objects.h"
#include "engine/core/action_button_data.h"
#include "engine/core/alerts.h"
#include "engine/core/iterations.h"
#include "engine/core/locus.h"
#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/action_buttons.h"
#include "engine/core/services/command_groups.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/preferences.h"
#include "engine/core/services/string_groups.h"
#include "engine/core/services/tables.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/core/status_text.h"
#include "engine/core/units.h"
#include "engine/docio/engine_document.h"
#include "engine/interact/action_buttons.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/interaction_services.h"
#include "engine/interact/locus_commands.h"
#include "engine/interact/motion_params.h"
#include "engine/interact/pick_session.h"
#include "engine/interact/selection_census.h"
#include "engine/interact/tool_playback.h"
#include "engine/text/layout_builders.h"
#include "engine/text/object_descriptions.h"
#include "engine/text/object_labels.h"
#include "engine/text/object_text.h"
#include "engine/text/status_prompt.h"

// The one set of page field arrays, indexed by page constant. A page that does not apply to the
// object holds null, and startPage is the page the sheet shows.
PropertiesPages PropertiesPageSet = {};

namespace {

// Item number in the status prompt group, shown while the pointer is over a pickable object.
constexpr int32_t  kPickPromptItem = 38;
constexpr int32_t  kGivenDescriptionItem = 126;
// Cap on a presentation delay before it becomes tenths of a second: 300 s is 3000 tenths, which
// still fits the int16 button parameter.
constexpr double   kMaxPresentationSeconds = 300.0;
// The deepest iteration depth LargestDepth tries for iterations with more than one map.
constexpr int32_t  kLargestIterationDepth = 20;
constexpr int32_t  kKindTableCategory = 66;

// Where the sheet was last closed: the page the next command opens on.
int32_t gLastPage = 0;
// The open run's cancelled flag, cleared when a retarget stores the pages.
bool* gRunCancelled = nullptr;

// The Label page's text lives here: the field holds a caller buffer.
char gLabelText[kLabelBufferSize];
// The label as loaded, and as the live apply last saw it.
char gLabelLoaded[kLabelBufferSize];
// Both label copies are reset at load; PropertiesApplyLive compares the live text against this one
// to spot each new edit.
char gLabelSeen[kLabelBufferSize];
// The style the Style... button edits: a copy, applied on OK.
TextStyle gLabelStyle;
// Compared byte for byte with gLabelStyle at store, so the style is applied only if the Style...
// button changed it.
TextStyle gLabelStyleLoaded;

// What Cancel puts back on an iteration (it is applied while the sheet is open).
IterationParameters gIterationSaved;

// A field keeps a single value union, and these helpers touch only its integer or real member, so
// a page must read the same member it wrote.
int32_t IntOf(const DialogField& f) { return f.value.integer; }
void SetInt(DialogField& f, int32_t v) { f.value.integer = v; }
void SetReal(DialogField& f, double v) { f.value.real = v; }
void Show(DialogField& f, bool shown) {
    if (shown) f.state |= kFieldVisible;
    else f.state &= ~kFieldVisible;
}
void Enable(DialogField& f, bool enabled) {
    if (enabled) f.state |= kFieldEnabled;
    else f.state &= ~kFieldEnabled;
}

// True only when there is a current sketch and the object's givenIndex lies within that sketch's
// given list. A negative index, or one past the end of the list, gives false.
bool IsToolGiven(const SketchObject* o) {
    const Sketch* sketch = CurrentSketch();
    if (!sketch || o->givenIndex < 0) return false;
    int32_t count = 0;
    PtrListSize(sketch->givenList, &count);
    return o->givenIndex < count;
}

// Classes with no labelFollowsGeometry hook never carry a geometric label.
bool CarriesGeometricLabel(const SketchObject* o) {
    ObjectPredicateFn follows = ObjectClassTable[o->objectClass].labelFollowsGeometry;
    return follows != nullptr && follows(o);
}

// Only spaces and tabs count as blank, so an empty string is blank as well.
bool IsBlank(const char* text) {
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t') return false;
    return true;
}

// Returns null when the index lies past the end of the parents list, so callers can ask for a
// parent that may be absent.
SketchObject* ParentAt(const SketchObject* o, int32_t index) {
    int32_t count = 0;
    PtrListSize(o->parents, &count);
    return index < count ? static_cast<SketchObject*>(PtrListItem(o->parents, index)) : nullptr;
}

// The current sketch is the body of the custom tool shown with its steps: edits go
// straight into the objects, without undo.
bool InToolBodyMode() {
    // Tool-body mode holds exactly when the sketch being edited is the playback tool itself.
    Sketch* sketch = CurrentSketch();
    return sketch != nullptr && sketch == GetPlaybackTool(nullptr);
}

// A toggling Hide/Show button takes the mode its targets' visibility asks for.
void UpdateToggleButton(SketchObject* button) {
    // Counts the button's targets and how many of them are shown.
    int32_t targets = 0, visible = 0;
    PtrListSize(button->parents, &targets);
    for (int32_t t = 0; t < targets; ++t) {
        auto* o = static_cast<SketchObject*>(PtrListItem(button->parents, t));
        if (o != nullptr && o->hidden == kShown) ++visible;
    }
    // With every target hidden the button shows them, and with any target visible it hides them.
    // Example: 3 targets with 0 shown gives show mode, and 3 targets with 1 shown gives hide mode.
    // A button with no targets keeps its mode.
    if (visible == 0 && targets > 0) ActionButtonSetShowMode(button, true);
    else if (visible > 0) ActionButtonSetShowMode(button, false);
}

// An automatic caption made afresh from the button's type and targets.
void RegenerateButtonCaption(SketchObject* button) {
    // The caption starts at sequence level, and ActionButtonCaption may change that level. The
    // text and level are then stored, the frame is measured again to fit the new text, and the
    // button is marked for redraw.
    char text[kLabelBufferSize] = "";
    int32_t level = kLabelSequence;
    ActionButtonCaption(button, text, sizeof text, &level);
    StoreLabelText(button, text, true);
    button->label.level = level;
    ActionButtonFrameMetrics(button);
    AddObjectToDirtyRect(button);
}

// Only an object that is hidden and linked into the selection chain is deselected, so a hidden
// object never stays selected.
void DeselectIfHidden(SketchObject* o) {
    if (o->hidden != kShown && o->nextSelected != kNotLinked) DeselectSketchObject(o);
}

// ---- Templates: kind, state, upper, lower per field ------------------------------------

struct FieldShape {
    int32_t  kind;
    uint32_t state;
    int32_t  upper;
    int32_t  lower;
};

// N comes from the array type, so the buffer must hold at least N fields. PropertyPageModel's
// fieldCount for each page matches its table (8 rows for the Object page). The value union starts
// zeroed.
template <size_t N>
void CopyShapes(DialogField* fields, const FieldShape (&shapes)[N]) {
    for (size_t i = 0; i < N; ++i)
        fields[i] = DialogField{ shapes[i].kind, shapes[i].state, {}, shapes[i].upper, shapes[i].lower };
}

// Short name for the shown state that most template rows start with.
constexpr uint32_t SE = kFieldShown;

//                                  kind              state  upper            lower
const FieldShape kObjectShapes[] = {
    { kFieldObject,     0,  0,       0 },
    { kFieldObject,     0,  0,       0 },
    { kFieldFlag,       SE, 1,       0 },
    { kFieldFlag,       0,  4,       0 },
    { kFieldSelection,  SE, 0,       0 },
    { kFieldSelection,  SE, 0,       0 },
    { kFieldFlag,       SE, 1,       0 },
    { kFieldOwnedText,  SE, 0,       0 },
};
// Field 4's choice range of 80 to 83 matches the four items UseLabelCaptionItem can return.
const FieldShape kLabelShapes[] = {
    { kFieldText,       SE, int32_t(kLabelBufferSize), 0 },
    { kFieldFlag,       SE, 1,       0 },
    { kFieldButton,     SE, 0,       0 },
    { kFieldFlag,       SE, 1,       0 },
    { kFieldChoice,     0,  83,      80 },
};
// Field 0's upper bound is replaced at load by the preference maximum, and fields 3 and 4 hold the
// domain ends.
const FieldShape kPlotShapes[] = {
    { kFieldInteger,    SE, INT_MAX, kMinLocusSamples },
    { kFieldChoice,     SE, 1,       0 },
    { kFieldObject,     0,  0,       0 },
    { kFieldNumber,     SE, INT_MAX, INT_MIN },
    { kFieldNumber,     SE, INT_MAX, INT_MIN },
    { kFieldObject,     0,  0,       0 },
};
// Field 0 is the precision, limited to 0 through kMaxPrecision; field 2 is the parameter's value.
const FieldShape kValueShapes[] = {
    { kFieldListChoice, SE, kMaxPrecision, 0 },
    { kFieldChoice,     SE, 3,       0 },
    { kFieldNumber,     SE, INT_MAX, INT_MIN },
    { kFieldChoice,     0,  2,       0 },
};
// Fields 0 to 3 carry the record copy, the model, the targets and the packed control word.
// AnimateModelToFields replaces the states of the control rows after load.
const FieldShape kAnimateShapes[] = {
    { kFieldObjectList, 0,  0,       0 },
    { kFieldObjectList, 0,  0,       0 },
    { kFieldObjectList, 0,  0,       0 },
    { kFieldInteger,    0,  0,       0 },
    { kFieldInteger,    SE, 0,       0 },
    { kFieldSelection,  SE, 3,       0 },
    { kFieldSelection,  SE, 3,       0 },
    { kFieldNumber,     SE, INT_MAX, INT_MIN },
    { kFieldFlag,       SE, 1,       0 },
    { kFieldChoice,     SE, 1,       0 },
    { kFieldNumber,     SE, INT_MAX, INT_MIN },
    { kFieldNumber,     SE, INT_MAX, INT_MIN },
    { kFieldNumber,     SE, INT_MAX, INT_MIN },
    { kFieldNumber,     SE, INT_MAX, INT_MIN },
};
const FieldShape kHideShowShapes[] = {
    { kFieldChoice,     SE, 2,       0 },
    { kFieldFlag,       SE, 1,       0 },
    { kFieldFlag,       SE, 1,       0 },
};
const FieldShape kMoveShapes[] = {
    { kFieldListChoice, SE, 3,       0 },
    { kFieldChoice,     SE, 1,       0 },
};
const FieldShape kScrollShapes[] = {
    { kFieldChoice,     SE, 1,       0 },
};
const FieldShape kLinkShapes[] = {
    { kFieldChoice,     SE, 1,       0 },
    { kFieldSelection,  SE, 0,       0 },
    { kFieldSelection,  SE, 0,       0 },
    { kFieldOwnedText,  SE, 0,       0 },
};
const FieldShape kPresentationShapes[] = {
    { kFieldChoice,     SE, 1,       0 },
    { kFieldFlag,       SE, 1,       0 },
    { kFieldFlag,       SE, 1,       0 },
    { kFieldFlag,       SE, 1,       0 },
    { kFieldChoice,     SE, 2,       0 },
    { kFieldNumber,     SE, INT_MAX, INT_MIN },
    { kFieldNumber,     SE, INT_MAX, INT_MIN },
};
// The depth range of 1 to 1 here is only a placeholder; IterationPageIo sets the real bounds at
// load.
const FieldShape kIterationShapes[] = {
    { kFieldInteger,    SE, 1,       1 },
    { kFieldChoice,     SE, 1,       0 },
    { kFieldChoice,     SE, 1,       0 },
    { kFieldFlag,       0,  1,       0 },
};
const FieldShape kParameterShapes[] = {
    { kFieldNumber,     SE, INT_MAX, INT_MIN },
    { kFieldNumber,     SE, INT_MAX, INT_MIN },
    { kFieldNumber,     SE, INT_MAX, INT_MIN },
    { kFieldNumber,     SE, INT_MAX, INT_MIN },
    { kFieldNumber,     SE, INT_MAX, INT_MIN },
    { kFieldChoice,     SE, 1,       0 },
};
const FieldShape kTableShapes[] = {
    { kFieldFlag,       SE, 1,       0 },
};

// Each template fills a page's freshly zeroed buffer through CopyShapes and is named in
// PropertyPageModel's template column.
void ObjectPageTemplate(DialogField* f) { CopyShapes(f, kObjectShapes); }
void LabelPageTemplate(DialogField* f) { CopyShapes(f, kLabelShapes); }
void PlotPageTemplate(DialogField* f) { CopyShapes(f, kPlotShapes); }
void ValuePageTemplate(DialogField* f) { CopyShapes(f, kValueShapes); }
void AnimatePageTemplate(DialogField* f) { CopyShapes(f, kAnimateShapes); }
void HideShowPageTemplate(DialogField* f) { CopyShapes(f, kHideShowShapes); }
void MovePageTemplate(DialogField* f) { CopyShapes(f, kMoveShapes); }
void ScrollPageTemplate(DialogField* f) { CopyShapes(f, kScrollShapes); }
void LinkPageTemplate(DialogField* f) { CopyShapes(f, kLinkShapes); }
void PresentationPageTemplate(DialogField* f) { CopyShapes(f, kPresentationShapes); }
void IterationPageTemplate(DialogField* f) { CopyShapes(f, kIterationShapes); }
void ParameterPageTemplate(DialogField* f) { CopyShapes(f, kParameterShapes); }
void TablePageTemplate(DialogField* f) { CopyShapes(f, kTableShapes); }

// ---- Object page -----------------------------------------------------------------------

void SetHiddenState(SketchObject* o, int32_t state, bool undo) {
    if (InToolBodyMode()) {
        AddObjectToDirtyRect(o);
        o->hidden = state;
        AddObjectToDirtyRect(o);
    } else {
        ChangeObjectHidden(o, state, undo);
    }
}

// Frees the parent and child list copies and the description text, then zeroes the fields so
// nothing points at freed memory.
void FreeObjectPageHoldings(DialogField* f) {
    PtrList parents = static_cast<PtrList>(IntOf(f[4]));
    PtrList children = static_cast<PtrList>(IntOf(f[5]));
    FreePtrList(&parents);
    FreePtrList(&children);
    SetInt(f[4], 0);
    SetInt(f[5], 0);
    FreeMemory(f[7].value.text);
    f[7].value.text = nullptr;
}

// Field 0 is the object itself (PagesObject reads it), field 1 is the object picked for a
// retarget, field 2 is the Hidden box and field 3 the hidden state found at load. Fields 4 and 5
// are the parent and child lists, field 6 is Selectable and field 7 the description text.
void ObjectPageIo(int32_t op, SketchObject* o, DialogField* f) {
    if (op == kPageLoad) {
        const bool given = IsToolGiven(o);
        f[0].value.pointer = o;
        f[1].value.pointer = nullptr;
        SetInt(f[2], o->hidden != kShown ? 1 : 0);
        SetInt(f[3], o->hidden);
        // Given objects and iterations cannot be hidden from this page.
        Enable(f[2], !given && o->objectClass != kClassIteration);
        // The object is shown while the sheet is about it; no undo step for that.
        if (o->hidden != kShown) SetHiddenState(o, kShown, false);
        int32_t count = 0;
        // Field 4 owns a copy of the parent list until FreeObjectPageHoldings; the flag passed is
        // true only for polygon interiors.
        SetInt(f[4], static_cast<int32_t>(CopyPtrListUnique(o->parents, o->constructionType == kTypePolygonInterior, &count)));
        Enable(f[4], count > 0 && IntOf(f[4]) != 0);
        count = 0;
        SetInt(f[5], static_cast<int32_t>(CopyPtrListUnique(o->children, false, &count)));
        Enable(f[5], count > 0 && IntOf(f[5]) != 0);
        SetInt(f[6], o->selectable != 0 ? 1 : 0);
        Enable(f[6], !given);
        f[7].value.text = given ? BuildObjectDescription(o, false, kGroupLayoutTemplates, kGivenDescriptionItem)
                                : DescribeObject(o, false);
    } else {
        const int32_t loaded = IntOf(f[3]);
        if (op == kPageStore) {
            // A checked box keeps the hidden state found at load when there was one, or else uses
            // kHiddenByUser; an unchecked box means shown. Example: loaded hidden-by-user with the
            // box still checked stores the same state, so no undo step is made.
            const int32_t wanted = IntOf(f[2]) ? (loaded != kShown ? loaded : kHiddenByUser) : kShown;
            if (InToolBodyMode()) {
                SetHiddenState(o, wanted, false);
            } else {
                // Back to the state before the sheet first, so the undo step records the change.
                if (loaded != kShown) SetHiddenState(o, loaded, false);
                if (wanted != loaded) SetHiddenState(o, wanted, true);
            }
            o->selectable = IntOf(f[6]) ? 1 : 0;
        } else if (loaded != kShown) {
            SetHiddenState(o, loaded, false);
        }
        // Both store and cancel release the lists and the text.
        FreeObjectPageHoldings(f);
    }
    // Also runs after load, when the object is always shown, so nothing is deselected then.
    DeselectIfHidden(o);
}

// ---- Label page ------------------------------------------------------------------------

int32_t UseLabelCaptionItem(const SketchObject* o) {
    // Given objects get 83 when their kind is below 68 and is a coordinate system, or 82
    // otherwise. Other objects get 81 in tool-body mode and 80 outside it.
    if (IsToolGiven(o)) return o->objectKind < 68 && KindIsA(o->objectKind, kKindCoordinateSystem) ? 83 : 82;
    return InToolBodyMode() ? 81 : 80;
}

void LabelPageIo(int32_t op, SketchObject* o, DialogField* f) {
    const bool toolBody = InToolBodyMode();
    if (op == kPageLoad) {
        gLabelText[0] = '\0';
        // Only objects labelled at the automatic level or higher bring text; others open with an
        // empty field.
        if (o->label.level >= kLabelAutomatic) GetObjectLabel(o, o->label.level, gLabelText, nullptr);
        std::memcpy(gLabelLoaded, gLabelText, sizeof gLabelText);
        std::memcpy(gLabelSeen, gLabelText, sizeof gLabelText);
        // The field points at the static buffer, so the dialog edits gLabelText in place and store
        // reads it back through the field.
        f[0].value.text = gLabelText;
        f[0].upper = int32_t(kLabelBufferSize);

        const bool geometric = CarriesGeometricLabel(o);
        SetInt(f[1], IsLabelShownOrImplied(o) ? 1 : 0);
        Show(f[1], geometric);
        Enable(f[1], geometric && !(toolBody && IsToolGiven(o)));

        const int32_t family = ObjectClassTable[o->objectClass].textFamily;
        // The object's own style is used when it is labelled, or when its text family lies outside
        // 0 to 4; otherwise the preferences' default style for that family.
        if (o->label.level >= kLabelAutomatic || family < 0 || family > 4) gLabelStyle = o->textStyle;
        else gLabelStyle = ThePreferences().defaultTextStyles[family];
        gLabelStyleLoaded = gLabelStyle;
        f[2].value.pointer = &gLabelStyle;
        Show(f[2], geometric || o->objectClass == kClassActionButton);
        // The style button is disabled in tool-body mode, matching the store, which skips the
        // style there.
        Enable(f[2], !toolBody);

        SetInt(f[3], o->label.useInTools != 0 ? 1 : 0);
        Enable(f[3], o->constructionType != kTypeFree);
        SetInt(f[4], UseLabelCaptionItem(o));
        return;
    }
    // Cancel needs no work: the text and style are only copies, and nothing was applied to the
    // object.
    if (op != kPageStore) return;
    char* text = f[0].value.text;
    if (text) {
        // Forces termination at the end of the buffer before any string call.
        text[kLabelBufferSize - 1] = '\0';
        // Blank text never clears the label; for a label above the numbered level it unchecks
        // Show, so the visibility step below hides it.
        if (IsBlank(text)) {
            if (o->label.level > kLabelNumbered) SetInt(f[1], 0);
        } else if (std::strcmp(text, gLabelLoaded) != 0) {
            SetObjectLabel(o, text, !toolBody);
            DialogField* value = PropertiesPageSet.pages[kPageValue];
            // A Value page that displays the current label must refresh to show the new text.
            if (value && IntOf(value[1]) == kDisplayCurrentLabel) DisplayWithCurrentLabel(o);
        }
    }
    // The Show box is read only when it is visible, which means for geometric labels only.
    if (f[1].state & kFieldVisible) {
        const bool show = IntOf(f[1]) != 0;
        if (show != IsLabelShownOrImplied(o)) {
            SetLabelShown(o, show, nullptr, true);
            CmdStateInvalidate(kCommandGroupTextEditing);
        }
    }
    // A whole-struct byte compare; the style applies only when changed and never in tool-body
    // mode.
    if (!toolBody && std::memcmp(&gLabelStyle, &gLabelStyleLoaded, sizeof gLabelStyle) != 0)
        ApplyTextStyleToObject(o, &gLabelStyle, 0);
    o->label.useInTools = IntOf(f[3]) ? 1 : 0;
    // In tool-body mode the tool is told its given changed; otherwise the text-editing commands
    // are re-evaluated.
    if (toolBody) GivenPropertiesChanged(o, false);
    else CmdStateInvalidate(kCommandGroupTextEditing);
}

// ---- Plot page -------------------------------------------------------------------------

bool IsFunctionPlot(const SketchObject* o) { return o->objectKind == kKindFunctionPlot; }

// Polar function plots take their domain as an angle, which the page converts between radians and
// sketch angle units.
bool AngleDomain(const SketchObject* o) {
    return IsFunctionPlot(o) && LocusDataOf(o)->form == kFormRofTheta;
}

// Field 0 is the sample count and field 1 the draw option. Field 2 is the plotted function (parent
// 0, for function plots only), fields 3 and 4 are the domain ends, and field 5 is parent 1.
void PlotPageIo(int32_t op, SketchObject* o, DialogField* f) {
    LocusData* d = LocusDataOf(o);
    const bool toolBody = InToolBodyMode();
    const bool plot = IsFunctionPlot(o);
    const bool angle = AngleDomain(o);
    const int32_t angleUnit = CurrentSketchAngleUnit();
    if (op == kPageLoad) {
        SetInt(f[0], d->sampleCount);
        f[0].upper = ThePreferences().maxSamples;
        f[0].lower = kMinLocusSamples;
        Enable(f[0], !toolBody);
        SetInt(f[1], d->drawOption != 0 ? 1 : 0);
        Show(f[1], o->objectKind == kKindPointLocus || plot);
        f[2].value.pointer = plot ? ParentAt(o, 0) : nullptr;
        f[5].value.pointer = ParentAt(o, 1);
        // The smaller end always shows first, whatever order the data holds.
        double lo = std::fmin(d->lo, d->hi);
        double hi = std::fmax(d->lo, d->hi);
        if (angle) {
            RadiansToAngleUnits(&lo, true);
            RadiansToAngleUnits(&hi, true);
        }
        SetReal(f[3], lo);
        SetReal(f[4], hi);
        for (int32_t i = 3; i <= 4; ++i) {
            Show(f[i], plot);
            // In tool-body mode only an angle domain stays editable.
            Enable(f[i], plot && (!toolBody || angle));
        }
        return;
    }
    if (op != kPageStore) return;
    const int32_t samples = IntOf(f[0]);
    if (samples != d->sampleCount) {
        // Clamped into the range from kMinLocusSamples to the preference maximum. Example: with a
        // maximum of 1000, an entry of 5000 becomes 1000, and nothing changes if the count is
        // already 1000.
        int32_t clamped = samples < kMinLocusSamples ? kMinLocusSamples : samples;
        if (clamped > ThePreferences().maxSamples) clamped = ThePreferences().maxSamples;
        if (clamped != d->sampleCount) SetLocusSampleCount(o, clamped);
    }
    if (f[1].state & kFieldVisible) d->drawOption = IntOf(f[1]) == 1 ? 1 : 0;
    if (!plot) return;
    double lo = f[3].value.real, hi = f[4].value.real;
    // A non-finite end leaves the domain untouched.
    if (!std::isfinite(lo) || !std::isfinite(hi)) return;
    if (angle) {
        AngleToRadians(&lo, angleUnit);
        AngleToRadians(&hi, angleUnit);
    }
    // The ends are reordered, and equal ends are widened by one (in radians for angle domains).
    // Example: 2 and 2 become 2 and 3.
    if (lo > hi) std::swap(lo, hi);
    if (lo == hi) hi = lo + 1;
    if (lo == d->lo && hi == d->hi) return;
    // Undo records the old range before it is overwritten, and only when the range actually
    // differs.
    RecordLocusRangeUndo(o);
    d->lo = lo;
    d->hi = hi;
    // In tool-body mode the object is not recomputed here.
    if (!toolBody) RecomputeAndRedrawObject(o);
}

// ---- Value page ------------------------------------------------------------------------

void ValuePageIo(int32_t op, SketchObject* o, DialogField* f) {
    // Field 0 is the precision, field 1 the display mode, field 2 the value (parameters only) and
    // field 3 the parameter's unit kind.
    ValueDisplay* v = ValueDisplayOf(o);
    const bool parameter = IsParameter(o);
    if (op == kPageLoad) {
        SetInt(f[0], v->precision);
        SetInt(f[1], v->displayMode);
        SetReal(f[2], parameter ? CalculationValue(o) : 0.0);
        Show(f[2], parameter);
        Enable(f[2], parameter);
        SetInt(f[3], parameter ? ParameterUnitKind(o) : 0);
        return;
    }
    if (op != kPageStore) return;
    const int32_t precision = IntOf(f[0]);
    // An out-of-range precision is ignored and the old one kept.
    if (precision >= 0 && precision <= kMaxPrecision) v->precision = precision;
    // A parameter has no original name to show (the sheet offers it none).
    const int32_t mode = parameter && IntOf(f[1]) == kDisplayOriginalName ? v->displayMode : IntOf(f[1]);
    if (mode != v->displayMode) {
        if (mode == kDisplayOriginalName) DisplayWithOriginalName(o);
        else if (mode == kDisplayNoName) DisplayWithNoName(o);
        else if (mode == kDisplayCurrentLabel) DisplayWithCurrentLabel(o);
    }
    // A non-finite or unchanged value leaves the parameter alone.
    if (parameter && std::isfinite(f[2].value.real) && f[2].value.real != CalculationValue(o))
        SetParameterValue(o, f[2].value.real, true);
    if (InToolBodyMode()) return;
    // The value's new format reaches every text shown from it (a table's tracked row,
    // a text showing the value), not only the object's own.
    SketchObject* head = o;
    // The chain of objects to recompute is threaded through tempLink and starts as o alone;
    // CollectDependents extends it from head before the whole chain is recomputed.
    o->tempLink = nullptr;
    CollectDependents(&head, true);
    RecomputeObjects(head, true, nullptr);
}

// ---- Action button pages ---------------------------------------------------------------

void HideShowPageIo(int32_t op, SketchObject* o, DialogField* f) {
    ActionButtonData* b = ActionButtonOf(o);
    if (op == kPageLoad) {
        // Choice 0 is show, 1 is hide and 2 is toggle; the toggle flag wins over the button type.
        const int32_t mode = (b->buttonOptions & kButtonToggles) ? 2 : b->buttonType == kButtonShow ? 0 : 1;
        SetInt(f[0], mode);
        SetInt(f[1], (b->buttonOptions & kButtonSelectShown) ? 1 : 0);
        SetInt(f[2], (b->buttonOptions & kButtonFade) ? 1 : 0);
        return;
    }
    if (op != kPageStore) return;
    // The options are rebuilt from zero, so only the flags this page sets survive a store.
    b->buttonOptions = 0;
    switch (IntOf(f[0])) {
    case 0: ActionButtonSetShowMode(o, true); break;
    case 1: ActionButtonSetShowMode(o, false); break;
    default:
        b->buttonOptions = kButtonToggles;
        // A toggling button's mode follows its targets' visibility right away.
        UpdateToggleButton(o);
        break;
    }
    if (IntOf(f[1])) b->buttonOptions = int16_t(b->buttonOptions | kButtonSelectShown);
    if (IntOf(f[2])) b->buttonOptions = int16_t(b->buttonOptions | kButtonFade);
}

void MovePageIo(int32_t op, SketchObject* o, DialogField* f) {
    ActionButtonData* b = ActionButtonOf(o);
    if (op == kPageLoad) {
        // The options word holds the speed 0 to 3, and any other stored value shows as 0; only bit
        // 0 of the parameter belongs to this page.
        SetInt(f[0], b->buttonOptions >= 0 && b->buttonOptions <= 3 ? b->buttonOptions : 0);
        SetInt(f[1], b->buttonParam & 1);
        return;
    }
    if (op != kPageStore) return;
    const int32_t speed = IntOf(f[0]);
    // An out-of-range speed is ignored, and the parameter keeps every bit except bit 0.
    if (speed >= 0 && speed <= 3) b->buttonOptions = int16_t(speed);
    b->buttonParam = int16_t((b->buttonParam & ~1) | (IntOf(f[1]) ? 1 : 0));
}

void ScrollPageIo(int32_t op, SketchObject* o, DialogField* f) {
    ActionButtonData* b = ActionButtonOf(o);
    // Any nonzero options word shows as checked, and a store writes 0 or 1.
    if (op == kPageLoad) SetInt(f[0], b->buttonOptions != 0 ? 1 : 0);
    else if (op == kPageStore) b->buttonOptions = IntOf(f[0]) ? 1 : 0;
}

// Bit 0 marks sequential order, bits 1 to 3 are the three flags on fields 1 to 3, and bits 4 and 5
// hold the stop rule.
constexpr int16_t kPresentSequential = 0x1;
constexpr int16_t kPresentStopRule   = 0x30;
constexpr int16_t kPresentFirstStops = 0x10;
constexpr int16_t kPresentTimed      = 0x20;

// Example: 2.5 s gives 25 tenths and 400 s is capped to 3000. Zero, negative and NaN values give
// 0.
int16_t TenthsOf(double seconds) {
    if (!(seconds > 0)) return 0;  // also a value that is not a number
    if (seconds > kMaxPresentationSeconds) seconds = kMaxPresentationSeconds;
    return int16_t(std::lround(seconds * 10));
}

// With fewer than two actions the order choice is hidden and counts as simultaneous, whatever the
// stored bit says.
void PresentationPageIo(int32_t op, SketchObject* o, DialogField* f) {
    ActionButtonData* b = ActionButtonOf(o);
    int32_t actions = 0;
    PtrListSize(o->parents, &actions);
    const bool single = actions < 2;
    const bool sequential = !single && (b->buttonOptions & kPresentSequential);
    if (op == kPageLoad) {
        SetInt(f[0], sequential ? 1 : 0);
        Show(f[0], !single);
        Enable(f[0], !single);
        for (int32_t i = 1; i <= 3; ++i) SetInt(f[i], (b->buttonOptions >> i) & 1);
        const int16_t rule = int16_t(b->buttonOptions & kPresentStopRule);
        // The stop rule shows as 1 for first-stops and 2 for timed. With neither bit set it shows
        // 1 for a single action and 0 otherwise.
        SetInt(f[4], rule == kPresentFirstStops ? 1 : rule == kPresentTimed ? 2 : single ? 1 : 0);
        const double seconds = b->buttonParam / 10.0;
        // The button keeps one delay, in tenths: field 5 shows it in simultaneous mode and field 6
        // in sequential mode, while the other field shows a default.
        SetReal(f[5], sequential ? 10.0 : seconds);
        SetReal(f[6], sequential ? seconds : 0.0);
        return;
    }
    if (op != kPageStore) return;
    const bool nowSequential = !single && IntOf(f[0]) == 1;
    // A running presentation cannot change its order under way: one press stops it.
    if (nowSequential != sequential && b->runningCount > 0) RunActionButton(o, nullptr);
    int16_t flags = nowSequential ? kPresentSequential : 0;
    for (int32_t i = 1; i <= 3; ++i)
        if (IntOf(f[i])) flags = int16_t(flags | (1 << i));
    const int32_t rule = IntOf(f[4]);
    if (rule == 1) flags = int16_t(flags | kPresentFirstStops);
    else if (rule == 2) flags = int16_t(flags | kPresentTimed);
    b->buttonOptions = flags;
    // The delay is read from whichever field matches the mode just chosen.
    b->buttonParam = TenthsOf(nowSequential ? f[6].value.real : f[5].value.real);
}

// The Animate page's model: the button's targets, a private copy of its records, and the
// controls of the target shown. Fields 0 and 2 name the copy and the targets, field 1 the
// model, field 3 the packed word of the controls shown.
MotionParamsPage gAnimate;
// Owned by the page between load and store or cancel; a store hands it to the button.
PtrList          gAnimateCopy = 0;

// Both SyncAnimatePage and AnimateModelToFields walk this table to move each control's state
// between its field and the model.
constexpr int32_t kAnimateControlField[kMotionControlCount] = {
    // direction, speed choice, custom speed, once only, low, high, rate, seconds, discrete
    5, 6, 7, 8, 12, 13, 10, 11, 9,
};

void AnimateFieldsToModel(const DialogField* f) {
    // Field 4 is the current target's 1-based index.
    gAnimate.current = IntOf(f[4]);
    gAnimate.direction = IntOf(f[5]);
    gAnimate.speedChoice = IntOf(f[6]);
    gAnimate.customSpeed = f[7].value.real;
    gAnimate.onceOnly = IntOf(f[8]);
    gAnimate.discrete = IntOf(f[9]);
    gAnimate.rate = f[10].value.real;
    gAnimate.seconds = f[11].value.real;
    gAnimate.low = f[12].value.real;
    gAnimate.high = f[13].value.real;
}

void AnimateModelToFields(DialogField* f) {
    // The model's packed control mask goes into field 3, and every control's state is overwritten
    // with the model's.
    SetInt(f[3], static_cast<int32_t>(gAnimate.controlMask));
    SetInt(f[4], gAnimate.current);
    SetInt(f[5], gAnimate.direction);
    SetInt(f[6], gAnimate.speedChoice);
    SetReal(f[7], gAnimate.customSpeed);
    SetInt(f[8], gAnimate.onceOnly);
    SetInt(f[9], gAnimate.discrete);
    SetReal(f[10], gAnimate.rate);
    SetReal(f[11], gAnimate.seconds);
    SetReal(f[12], gAnimate.low);
    SetReal(f[13], gAnimate.high);
    for (int32_t c = 0; c < kMotionControlCount; ++c)
        f[kAnimateControlField[c]].state = static_cast<uint32_t>(gAnimate.states[c]);
}

// Whether the sheet must show the page anew: another target came up (its values), or a
// control showed, hid, greyed or came alive (choosing "other..." for the speed brings its
// box to life; bidirectional greys "Once Only").
bool SyncAnimatePage(DialogField* f) {
    // Snapshots the control states so any change the sync makes to them can be detected.
    uint32_t states[kMotionControlCount];
    for (int32_t c = 0; c < kMotionControlCount; ++c) states[c] = f[kAnimateControlField[c]].state;
    AnimateFieldsToModel(f);
    // Compared before the sync, which may make the shown target the current one.
    const bool retarget = gAnimate.current != gAnimate.shown;
    MotionParamsSync(&gAnimate);
    AnimateModelToFields(f);
    bool changed = retarget;
    for (int32_t c = 0; c < kMotionControlCount; ++c) changed |= f[kAnimateControlField[c]].state != states[c];
    return changed;
}

// A copy of the button's records; false when memory runs out (the copy is then empty).
bool CopyMotionRecords(PtrList records, int32_t targets, PtrList* copy) {
    *copy = 0;
    // The copy starts empty, and each record is stored at its own index; on a failure the partial
    // copy is freed.
    for (int32_t i = 0; i < targets; ++i) {
        if (!StoreMotionParams(copy, i, MotionParamsAt(records, i))) {
            FreePtrList(copy);
            return false;
        }
    }
    return true;
}

void AnimatePageIo(int32_t op, SketchObject* o, DialogField* f) {
    if (op == kPageLoad) {
        // Targets are refreshed before counting, so the copy and the range cover the button's
        // present parents.
        RefreshNumberTargets(o);
        int32_t targets = 0;
        PtrListSize(o->parents, &targets);
        const bool copied = CopyMotionRecords(o->constructionData, targets, &gAnimateCopy);
        gAnimate = MotionParamsPage{};
        gAnimate.targets = o->parents;
        gAnimate.records = &gAnimateCopy;
        SetInt(f[0], static_cast<int32_t>(gAnimateCopy));
        f[1].value.pointer = &gAnimate;
        SetInt(f[2], static_cast<int32_t>(o->parents));
        SetInt(f[4], targets > 0 ? 1 : 0);
        // The target range is 1 to targets, or 0 to 0 when the button has none.
        f[4].lower = targets > 0 ? 1 : 0;
        f[4].upper = targets;
        // Without a copy there is nothing the page could store: it shows but keeps the records.
        Enable(f[4], copied);
        AnimateFieldsToModel(f);
        // Zero differs from every valid target index, so the first sync takes the current target
        // as new.
        gAnimate.shown = 0;
        MotionParamsSync(&gAnimate);
        AnimateModelToFields(f);
        if (!copied)
            for (int32_t c = 0; c < kMotionControlCount; ++c) Enable(f[kAnimateControlField[c]], false);
        return;
    }
    // The enabled target field shows the copy exists; the final sync pulls the last edits into the
    // copy before it replaces the records.
    if (op == kPageStore && (f[4].state & kFieldEnabled)) {
        SyncAnimatePage(f);
        // The copy takes the place of the button's records.
        PtrList old = o->constructionData;
        o->constructionData = gAnimateCopy;
        gAnimateCopy = 0;
        // The old records are freed only after the button holds the copy.
        FreePtrList(&old);
    }
    // After a store the copy is already zero; on cancel or a failed copy this frees whatever is
    // left.
    FreePtrList(&gAnimateCopy);
    gAnimate = MotionParamsPage{};
    SetInt(f[0], 0);
    f[1].value.pointer = nullptr;
}

// The Link page's default web address, offered until the user types another.
constexpr char kDefaultLinkAddress[] = "http://www.example.org/";

// A button with no action-button data is never a link.
bool IsLinkButton(const SketchObject* o) {
    const ActionButtonData* b = ActionButtonOf(o);
    return b && (b->buttonType == kButtonLinkToPage || b->buttonType == kButtonLinkToTarget);
}

// The page's action buttons that a link may press (every kind but links), in sketch
// order: the n-th (1-based) of them, or their count when n is 0.
SketchObject* PressableButton(Sketch* page, int32_t n, int32_t* count) {
    // A null page gives a count of 0, and an n of 0 or past the count finds nothing.
    int32_t seen = 0;
    SketchObject* found = nullptr;
    for (SketchObject* o = page ? page->firstObject : nullptr; o; o = o->nextInSketch) {
        if (o->objectClass != kClassActionButton || IsLinkButton(o)) continue;
        if (++seen == n) found = o;
    }
    if (count) *count = seen;
    return found;
}

EngineDocument* LinkDocument() {
    Sketch* here = CurrentSketch();
    // Prefers the current sketch's document, falling back to the front document.
    return here && here->document ? here->document : gEngine.frontDocument;
}

// Field 0 is the link kind (0 page, 1 address), field 1 the page as a 1-based index with 0 for
// none, field 2 the button to press with 0 for none, and field 3 an owned copy of the address.
void LinkPageIo(int32_t op, SketchObject* o, DialogField* f) {
    ActionButtonData* b = ActionButtonOf(o);
    EngineDocument* document = LinkDocument();
    const int32_t pages = document ? DocumentPageCount(document) : 0;
    if (op == kPageLoad) {
        SetInt(f[0], b->buttonType == kButtonLinkToTarget ? 1 : 0);
        int32_t index = -1;
        // A page link keeps the target page's id in the options word.
        Sketch* target = b->buttonType == kButtonLinkToPage && document
                             ? FindPageById(document, static_cast<uint16_t>(b->buttonOptions), &index)
                             : nullptr;
        // A missing page, or the button's own, shows as no choice. An address's button
        // offers the page a new link would go to: what "Page:" shows is what it makes.
        if (target == CurrentSketch()) target = nullptr;
        if (b->buttonType == kButtonLinkToTarget) target = DefaultLinkPage(document, CurrentSketch(), &index);
        SetInt(f[1], target ? index + 1 : 0);
        f[1].upper = pages;
        // The page choice shows only when the document has at least two pages.
        Show(f[1], pages >= 2);
        int32_t count = 0, position = 0;
        PressableButton(target, 0, &count);
        // A parameter of 0 presses no button; otherwise the button whose id matches is found by
        // position.
        for (int32_t n = 1; target && b->buttonParam != 0 && n <= count; ++n)
            if (ActionButtonOf(PressableButton(target, n, nullptr))->buttonId == b->buttonParam) position = n;
        SetInt(f[2], position);
        f[2].upper = count;
        const char* source = b->linkTarget ? b->linkTarget : kDefaultLinkAddress;
        const size_t length = std::strlen(source) + 1;
        // A failed allocation leaves the field null, and the store then keeps or drops the address
        // as if empty.
        f[3].value.text = static_cast<char*>(AllocMemory(length, 0));
        if (f[3].value.text) std::memcpy(f[3].value.text, source, length);
        return;
    }
    if (op == kPageStore) {
        const bool toPage = IntOf(f[0]) == 0;
        b->buttonType = toPage ? kButtonLinkToPage : kButtonLinkToTarget;
        Sketch* target = nullptr;
        const int32_t chosen = IntOf(f[1]);
        // A page outside 1 to pages leaves the options word and target untouched.
        if (toPage && document && chosen >= 1 && chosen <= pages) {
            target = DocumentPageAt(document, chosen - 1);
            if (target) b->buttonOptions = static_cast<int16_t>(target->pageId);
        }
        if (toPage) {
            SketchObject* press = target ? PressableButton(target, IntOf(f[2]), nullptr) : nullptr;
            if (!press) {
                // With no page or no button at the chosen position, the link presses nothing.
                b->buttonParam = 0;
            } else {
                ActionButtonData* pb = ActionButtonOf(press);
                // Ids are given out lazily: one more than the largest among the page's other
                // pressable buttons. Example: ids 0, 3 and 5 lead to 6.
                if (pb->buttonId == 0) {
                    int32_t largest = 0, count = 0;
                    PressableButton(target, 0, &count);
                    for (int32_t n = 1; n <= count; ++n) {
                        const ActionButtonData* other = ActionButtonOf(PressableButton(target, n, nullptr));
                        if (other != pb && other->buttonId > largest) largest = other->buttonId;
                    }
                    pb->buttonId = largest + 1;
                }
                b->buttonParam = static_cast<int16_t>(pb->buttonId);
            }
        }
        char* text = f[3].value.text;
        // A page link with an empty or default address keeps no address at all.
        if (toPage && (!text || *text == '\0' || std::strcmp(text, kDefaultLinkAddress) == 0)) {
            FreeMemory(b->linkTarget);
            b->linkTarget = nullptr;
        } else if (text) {
            FreeMemory(b->linkTarget);
            // After the handover the field is nulled, so the free below does not release the
            // button's text.
            b->linkTarget = text;  // the field's copy passes to the button
            f[3].value.text = nullptr;
        }
    }
    // Releases the copy after a cancel, or when it was not handed to the button.
    FreeMemory(f[3].value.text);
    f[3].value.text = nullptr;
}

// ---- Iteration, parameter and table pages ---------------------------------------------

SketchObject* IterationBehind(SketchObject* o) {
    // An iterated image leads to its parent 1 and an iteration table to its parent 0; callers
    // still check that the result is an iteration.
    if (o->objectClass == kClassIteration) return o;
    if (o->objectClass == kClassIteratedImage) return ParentAt(o, 1);
    if (o->constructionType == kTypeIterationTable) return ParentAt(o, 0);
    return nullptr;
}

int32_t LargestDepth(int32_t mapCount) {
    const int32_t budget = ThePreferences().iterationSamples;
    // With at most one map the depth bound is the iteration-sample budget itself.
    if (mapCount <= 1) return budget;
    // Descends from the largest depth and returns the first whose image count fits the budget; if
    // none from 20 down to 2 fits, the answer is 1.
    for (int32_t depth = kLargestIterationDepth; depth >= 2; --depth)
        if (CountIterationImages(depth, mapCount) <= uint32_t(budget)) return depth;
    return 1;
}

// Iterations with a path state take the random-on-paths option and a seed.
bool HasPointsOnPaths(SketchObject* iteration) { return IterationDataOf(iteration)->pathState != nullptr; }

// The page applies live through ApplyIterationLive. Load saves the settings so Cancel can put them
// back, and store turns the whole session into one undo step.
void IterationPageIo(int32_t op, SketchObject* o, DialogField* f) {
    SketchObject* it = IterationBehind(o);
    if (!it || it->objectClass != kClassIteration) return;
    IterationParameters& p = IterationDataOf(it)->parameters;
    const bool onPaths = HasPointsOnPaths(it);
    if (op == kPageLoad) {
        gIterationSaved = p;
        SetInt(f[0], p.depth);
        f[0].lower = 1;
        f[0].upper = LargestDepth(p.mapCount);
        // Depth is editable only for iteration rules.
        Enable(f[0], it->constructionType == kTypeIterationRule);
        SetInt(f[1], p.finalOnly ? 1 : 0);
        SetInt(f[2], p.randomOnPaths ? 1 : 0);
        Show(f[2], onPaths);
        Enable(f[2], onPaths);
        // Field 3 is a one-shot request for a new seed, always clear at load.
        SetInt(f[3], 0);
        return;
    }
    if (op == kPageStore) {
        // The page was applied while the sheet was open; what it changed is one undo
        // step back to the settings it found.
        const IterationSettings before = { gIterationSaved.depth, gIterationSaved.finalOnly,
                                           gIterationSaved.randomOnPaths, gIterationSaved.seed };
        // No undo is recorded in tool-body mode or when the settings end as they began.
        if (!InToolBodyMode() && !SameIterationSettings(before, IterationSettingsOf(it)))
            RecordIterationSettingsUndo(&it, &before, 1);
        return;
    }
    if (op != kPageCancel) return;
    // Cancel restores inside one begin/end batch; the seed and random option are touched only for
    // iterations on paths.
    SetIterationProperty(it, kIterationBeginBatch, 0);
    SetIterationProperty(it, kIterationFinalOnly, gIterationSaved.finalOnly);
    SetIterationProperty(it, kIterationDepth, gIterationSaved.depth);
    if (onPaths) {
        SetIterationProperty(it, kIterationSeed, gIterationSaved.seed);
        SetIterationProperty(it, kIterationRandomOnPaths, gIterationSaved.randomOnPaths);
    }
    SetIterationProperty(it, kIterationEndBatch, 0);
}

// Runs at each live tick, pushing the page's settings into the iteration inside a batch.
void ApplyIterationLive(SketchObject* o, DialogField* f) {
    SketchObject* it = IterationBehind(o);
    if (!it || it->objectClass != kClassIteration) return;
    SetIterationProperty(it, kIterationBeginBatch, 0);
    SetIterationProperty(it, kIterationFinalOnly, IntOf(f[1]) ? 1 : 0);
    int32_t depth = IntOf(f[0]);
    // Depth is clamped to the field's bounds. Example: upper 6 and an entry of 9 gives 6.
    if (depth < f[0].lower) depth = f[0].lower;
    if (depth > f[0].upper) depth = f[0].upper;
    SetIterationProperty(it, kIterationDepth, depth);
    if (HasPointsOnPaths(it)) {
        SetIterationProperty(it, kIterationRandomOnPaths, IntOf(f[2]) ? 1 : 0);
        // Clearing the request after drawing a seed means one press draws exactly one new seed.
        if (IntOf(f[3])) {
            SetIterationProperty(it, kIterationSeed, DrawIterationSeed());
            SetInt(f[3], 0);
        }
    }
    SetIterationProperty(it, kIterationEndBatch, 0);
}

void ParameterPageIo(int32_t op, SketchObject* o, DialogField* f) {
    // The motion is read before storing too, so members the page lacks keep their values.
    ParameterMotion m = {};
    GetParameterMotion(o, &m, false);
    if (op == kPageLoad) {
        SetReal(f[0], m.min);
        SetReal(f[1], m.max);
        SetReal(f[2], m.rate);
        SetReal(f[3], m.seconds);
        SetReal(f[4], m.step);
        // Field 5 is inverted: a set mode flag shows as 0.
        SetInt(f[5], m.modeFlag ? 0 : 1);
        return;
    }
    if (op != kPageStore) return;
    m.min = f[0].value.real;
    m.max = f[1].value.real;
    m.rate = f[2].value.real;
    m.seconds = f[3].value.real;
    m.step = f[4].value.real;
    m.modeFlag = IntOf(f[5]) == 1 ? 0 : 1;
    SetParameterMotion(o, m);
}

void TablePageIo(int32_t op, SketchObject* o, DialogField* f) {
    if (op == kPageLoad) SetInt(f[0], TableDataOf(o)->trackLastRow ? 1 : 0);
    else if (op == kPageStore && (IntOf(f[0]) != 0) != (TableDataOf(o)->trackLastRow != 0))
        SetTableCollectFlag(o, IntOf(f[0]));
}

// ---- Applicability ---------------------------------------------------------------------

// Pages by class (bit per page) before the further rules.
uint32_t ClassPages(int32_t objectClass) {
    // Every class gets the Object page, and the listed class numbers add their own pages.
    constexpr uint32_t O = 1u << kPageObject, L = 1u << kPageLabel;
    switch (objectClass) {
    case 1: case 2: case 3: case 4: case 5: case 9: case 10: case 11: case 12: case 13: return O | L;
    case 6: return O | (1u << kPagePlot);
    case 7: return O | L | (1u << kPageValue);
    case 14: case 15: return O | (1u << kPageIteration);
    default: return O;
    }
}

// ---- Picking ---------------------------------------------------------------------------

bool PropertiesPickPrompt(SketchObject* object, void*) {
    // Hovering an object shows the pick prompt and leaving clears it; the return value says
    // whether anything can be picked.
    if (object) SetStatusPrompt(kGroupStatusPrompts, kPickPromptItem);
    else ClearStatusTextProvider(0);
    return object != nullptr;
}

// Accepting a pick runs the retarget.
int32_t PropertiesPickApply(void*) { return PropertiesRetarget(); }

// The picked object goes into Object page field 1, where PropertiesRetarget reads it; with no
// Object page the pick is dropped.
void PropertiesPickAccept(SketchObject* object, void*, PickApplyFn* apply) {
    DialogField* page = PropertiesPageSet.pages[kPageObject];
    if (!page) return;
    page[1].value.pointer = object;
    *apply = PropertiesPickApply;
}

// Null when the pages are gone, for example after a retarget that failed.
SketchObject* PagesObject() {
    DialogField* page = PropertiesPageSet.pages[kPageObject];
    return page ? static_cast<SketchObject*>(page[0].value.pointer) : nullptr;
}

}  // namespace

// Rows are indexed by page constant, and each fieldCount equals its template's row count. The last
// column is nonzero only for the Plot page.
const PropertyPageRow PropertyPageModel[kPropertyPageCount] = {
    //  fields  io                  template              dialog  plot
    {   8,      ObjectPageIo,       ObjectPageTemplate,       167,    0   },
    {   5,      LabelPageIo,        LabelPageTemplate,        169,    0   },
    {   6,      PlotPageIo,         PlotPageTemplate,         168,    181 },
    {   4,      ValuePageIo,        ValuePageTemplate,        170,    0   },
    {   14,     AnimatePageIo,      AnimatePageTemplate,      183,    0   },
    {   3,      HideShowPageIo,     HideShowPageTemplate,     182,    0   },
    {   2,      MovePageIo,         MovePageTemplate,         184,    0   },
    {   1,      ScrollPageIo,       ScrollPageTemplate,       186,    0   },
    {   4,      LinkPageIo,         LinkPageTemplate,         187,    0   },
    {   7,      PresentationPageIo, PresentationPageTemplate, 252,    0   },
    {   4,      IterationPageIo,    IterationPageTemplate,    240,    0   },
    {   6,      ParameterPageIo,    ParameterPageTemplate,    245,    0   },
    {   1,      TablePageIo,        TablePageTemplate,        261,    0   },
};

LayoutNode* PlotDomainLayout(const SketchObject* plot) {
    // Null for anything that is not a function plot.
    return plot && IsFunctionPlot(plot) ? BuildDomainInequalityLayout(LocusDataOf(plot)->form) : nullptr;
}

int32_t PropertyPageFieldCount(int32_t page) {
    // An out-of-range page has no fields.
    return page >= 0 && page < kPropertyPageCount ? PropertyPageModel[page].fieldCount : 0;
}

int32_t PropertyPageForButton(const SketchObject* button) {
    // Buttons with no data, and types with no page of their own, fall back to the Label page.
    const ActionButtonData* b = ActionButtonOf(button);
    if (!b) return kPageLabel;
    switch (b->buttonType) {
    case kButtonHide: case kButtonShow: return kPageHideShow;
    case kButtonAnimate: return kPageAnimate;
    case kButtonMove: return kPageMove;
    case kButtonScroll: return kPageScroll;
    case kButtonLinkToPage: case kButtonLinkToTarget: return kPageLink;
    case kButtonPresentation: return kPagePresentation;
    default: return kPageLabel;
    }
}

// Given objects get only the Object and Label pages; otherwise the class bits decide, then a
// per-page rule, with the button pages matched through PropertyPageForButton.
bool PropertyPageApplies(SketchObject* o, int32_t page) {
    if (!o || page < 0 || page >= kPropertyPageCount) return false;
    if (IsToolGiven(o)) return page == kPageObject || page == kPageLabel;
    if (ClassPages(o->objectClass) & (1u << page)) return true;
    switch (page) {
    case kPageValue: {
        const CalculationData* c = CalculationDataOf(o);
        return c && c->form == kFormCalculation;
    }
    case kPageLabel: return o->objectClass == kClassLocus && LocusHasOwnLabel(o);
    case kPageParameter: return IsParameter(o);
    case kPageTable: return KindIsA(o->objectKind, kKindTableCategory);
    case kPageIteration: return o->constructionType == kTypeIterationTable;
    default: return o->objectClass == kClassActionButton && PropertyPageForButton(o) == page;
    }
}

void PropertiesFreePages() {
    // Every buffer is freed and nulled, so a later prepare allocates afresh.
    for (DialogField*& page : PropertiesPageSet.pages) {
        FreeMemory(page);
        page = nullptr;
    }
}

// Goes through the pages in order: an inapplicable page's buffer is freed, an applicable one
// reuses its buffer (as on a retarget) or allocates one, then is zeroed, templated and loaded. On
// failure the loaded pages are cancelled, all pages are freed and false is returned.
bool PropertiesPreparePages(SketchObject* object, int32_t startPage) {
    bool loaded[kPropertyPageCount] = {};
    for (int32_t p = 0; p < kPropertyPageCount; ++p) {
        DialogField*& fields = PropertiesPageSet.pages[p];
        if (!PropertyPageApplies(object, p)) {
            FreeMemory(fields);
            fields = nullptr;
            continue;
        }
        const PropertyPageRow& row = PropertyPageModel[p];
        if (!fields) fields = static_cast<DialogField*>(AllocMemory(sizeof(DialogField) * size_t(row.fieldCount), 0));
        if (!fields) {
            // What the loaded pages did to the sketch (a hidden object shown) and hold
            // (lists, texts) goes back, newest first.
            for (int32_t q = p - 1; q >= 0; --q)
                if (loaded[q]) PropertyPageModel[q].io(kPageCancel, object, PropertiesPageSet.pages[q]);
            PropertiesFreePages();
            return false;
        }
        std::memset(fields, 0, sizeof(DialogField) * size_t(row.fieldCount));
        // The template must come first: load fills values and overrides the ranges and states it
        // sets.
        row.makeTemplate(fields);
        row.io(kPageLoad, object, fields);
        loaded[p] = true;
    }
    PropertiesPageSet.startPage = startPage;
    // Leaves the sheet's object as the only selection and redraws it now.
    DeselectAll();
    SelectSketchObject(object);
    FlushPendingRedraw(1);
    return true;
}

// Stores or cancels each page that is present in page order, but does not free them. The object is
// dirtied before and after a store so both its old and new areas redraw.
void PropertiesFinishPages(bool accepted) {
    SketchObject* o = PagesObject();
    if (!o) return;
    if (accepted) AddObjectToDirtyRect(o);
    for (int32_t p = 0; p < kPropertyPageCount; ++p)
        if (DialogField* fields = PropertiesPageSet.pages[p])
            PropertyPageModel[p].io(accepted ? kPageStore : kPageCancel, o, fields);
    if (!accepted) return;
    AddObjectToDirtyRect(o);
    const ActionButtonData* b = ActionButtonOf(o);
    // Buttons whose type lies from link-to-page through presentation, and whose caption is
    // automatic at sequence level, get the caption made again to match the new settings.
    if (b && b->buttonType >= kButtonLinkToPage && b->buttonType <= kButtonPresentation &&
        o->label.level == kLabelSequence)
        RegenerateButtonCaption(o);
}

int32_t PropertiesRetarget() {
    DialogField* page = PropertiesPageSet.pages[kPageObject];
    if (!page) return 0;
    // The picked object is the one PropertiesPickAccept left in Object page field 1.
    SketchObject* picked = static_cast<SketchObject*>(page[1].value.pointer);
    if (!picked) return 0;
    const int32_t shown = PropertiesPageSet.startPage;
    DeselectAll();
    // The old object's pages are stored below, so the run can no longer count as cancelled.
    if (gRunCancelled) *gRunCancelled = false;
    PropertiesFinishPages(true);
    // The page in view is kept when CensusShiftState reports nonzero and the page applies to the
    // new object; otherwise the sheet reopens on the Object page.
    const bool keep = CensusShiftState() != 0 && PropertyPageApplies(picked, shown);
    if (!PropertiesPreparePages(picked, keep ? shown : kPageObject)) {
        // On failure no pages are left, which PropertiesOpenForObject later reads as a failed run.
        PropertiesFreePages();
        return 0;
    }
    return 1;
}

// Called by the dialog while it is open; returning 1 asks the dialog to show the pages anew.
int32_t PropertiesApplyLive(void*) {
    int32_t changed = 0;
    DialogField* label = PropertiesPageSet.pages[kPageLabel];
    DialogField* value = PropertiesPageSet.pages[kPageValue];
    if (label && value && label[0].value.text) {
        char text[kLabelBufferSize];
        // A local, terminated copy is taken so the check does not depend on the field buffer's
        // ending.
        std::memcpy(text, label[0].value.text, sizeof text);
        text[sizeof text - 1] = '\0';
        if (IsBlank(text)) text[0] = '\0';
        if (std::strcmp(text, gLabelSeen) != 0) {
            // Typing a label switches the Value page from the original name to the current label,
            // and clearing it switches from the current label to no name.
            if (text[0] != '\0' && IntOf(value[1]) == kDisplayOriginalName) SetInt(value[1], kDisplayCurrentLabel);
            else if (text[0] == '\0' && IntOf(value[1]) == kDisplayCurrentLabel) SetInt(value[1], kDisplayNoName);
            std::memcpy(gLabelSeen, text, sizeof text);
            changed = 1;
        }
    }
    // Iteration settings take effect at every tick, which is why the iteration Cancel has to
    // restore them.
    if (DialogField* iteration = PropertiesPageSet.pages[kPageIteration])
        if (SketchObject* o = PagesObject()) ApplyIterationLive(o, iteration);
    if (DialogField* animate = PropertiesPageSet.pages[kPageAnimate])
        if (SyncAnimatePage(animate)) changed = 1;
    return changed;
}

int32_t PropertiesOpenForObject(SketchObject* object, int32_t startPage, bool* cancelledOut) {
    // The output is reported as cancelled unless the run ends accepted.
    if (cancelledOut) *cancelledOut = true;
    // One sheet at a time: a second run would prepare and free the one set of pages that
    // the open sheet's controls still stand on.
    if (!object || gRunCancelled) return 0;
    // A start page that does not apply falls back to the Object page.
    if (!PropertyPageApplies(object, startPage)) startPage = kPageObject;
    if (!PropertiesPreparePages(object, startPage)) {
        ShowAlertByCode(kResultOutOfMemory, 1);
        return 0;
    }
    const bool toolBody = InToolBodyMode();
    // Picking another object is offered only outside tool-body mode.
    if (!toolBody) PickSessionBegin(PropertiesPickPrompt, PropertiesPickAccept, nullptr, nullptr);
    bool cancelled = true;
    // Lets a retarget clear this run's cancelled flag while the dialog runs.
    gRunCancelled = &cancelled;
    bool ok = RunCommandDialog(kDialogProperties, &PropertiesPageSet, PropertiesApplyLive, kPropertiesHelpTopic, 1);
    gRunCancelled = nullptr;
    if (!toolBody) PickSessionEnd();
    // A retarget that could not prepare the picked object's pages left none: the run
    // ends as cancelled, and what it stored stays stored.
    if (!PagesObject()) ok = false;
    if (ok) cancelled = false;
    // Remembers the page last shown, so the next Properties command opens on it.
    gLastPage = PropertiesPageSet.startPage;
    // Taken before the pages are finished and freed; after a retarget it is the picked object, not
    // the one first opened.
    SketchObject* shown = PagesObject();
    PropertiesFinishPages(ok);
    PropertiesFreePages();
    if (ok && gEngine.frontDocument) SetDocumentModified(gEngine.frontDocument, true);
    // In tool-body mode the tool is told about the object last shown, and whether the run was
    // accepted.
    if (toolBody) GivenPropertiesChanged(shown ? shown : object, !cancelled);
    if (cancelledOut) *cancelledOut = cancelled;
    return ok ? 1 : 0;
}

ResultCode PropertiesCommand(int32_t) {
    Sketch* sketch = CurrentSketch();
    // With no selection the command does nothing and still reports success.
    if (!sketch || !sketch->selectionHead) return kResultOK;
    // The selection chain holds the newest first: the first selected is its last.
    SketchObject* first = sketch->selectionHead;
    while (first->nextSelected) first = first->nextSelected;
    PropertiesOpenForObject(first, gLastPage, nullptr);
    return kResultOK;
}

// Both open at a fixed page and discard the cancelled result.
void OpenObjectProperties(SketchObject* object) { PropertiesOpenForObject(object, kPageObject, nullptr); }
void OpenLabelProperties(SketchObject* object) { PropertiesOpenForObject(object, kPageLabel, nullptr); }
