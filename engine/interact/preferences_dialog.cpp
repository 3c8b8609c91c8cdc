/*
 * Runs the tabbed preferences sheet over a private working copy of the preferences.
 * PreferencesCommand copies the global record and the current sketch's settings into
 * gModel.working, and PreferencesPreparePages fills each shown page's field array from its
 * template and loads it through ExchangePage. While the sheet runs, PreferencesSheetApply keeps
 * dependent fields in step. PreferencesFinishPages then stores or cancels every page, and
 * PreferencesCommand copies the result into the globals and/or the current sketch before freeing
 * the pages. gModel, gPageSet and gLater are shared by all of these, and PreferencesApplyLater
 * defers opening the sheet to an idle task.
 */
#include "engine/interact/preferences_dialog.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/alerts.h"
#include "engine/core/color_list.h"
#include "engine/core/idle_tasks.h"
#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/services/colors.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/string_groups.h"
#include "engine/core/sketch.h"
#include "engine/core/units.h"
#include "engine/docio/engine_document.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/edit_commands.h"
#include "engine/interact/preferences.h"

// The field counts must match the lengths of the templates in kPageTemplates (5, 12, 3, 3, 4, 6).
// The System page's count is raised by one in PreferencePageFieldCount when anti-aliasing can be
// changed.
const PreferencePageRow PreferencePageTable[kPreferencePageCount] = {
    //  fields  template  topic
    {   5,      175,      21 },  // Units
    {   12,     191,      22 },  // Color
    {   3,      174,      23 },  // Text
    {   3,      239,      24 },  // Export
    {   4,      238,      25 },  // Sampling
    {   6,      225,      26 },  // System
};

namespace {

// Help topic handed to RunCommandDialog for the whole sheet.
constexpr int32_t kPreferencesHelpTopic = 20;
// Priority given to the idle task queued by PreferencesApplyLater.
constexpr int32_t kPreferencesLaterPriority = 5;
// Operations of the Exchange functions: load copies the working copy into the fields, store copies
// the fields back, and cancel only releases what a load allocated, which happens on the System
// page alone.
constexpr int32_t kPageLoad = 0, kPageStore = 1, kPageCancel = 2;

constexpr ResultCode kAlertResolutionRestart = 137;
constexpr ResultCode kAlertSymbolFontRestart = 138;
constexpr ResultCode kAlertNoSymbolFont      = 139;

// A speed unit of 1 moves 187.5 pixels a second at normal speed.
constexpr double kSpeedPixelsPerSecond = 187.5;
constexpr double kInchesPerCentimetre = 0.39370078740157477;
constexpr double kCentimetresPerInch = 2.54;
// The preferences file keeps the resolution in 16 bits.
constexpr double kMaxResolution = 65535;

// A list-choice field holds a position in one of these lists. The values match the only ones
// PreferencesReadGroup2 accepts from the file.
constexpr int32_t kExportQualities[] = { 1, 5, 10 };
constexpr int32_t kClipboardScales[] = { 1, 2, 4, 8 };

constexpr int32_t kUnitLabelItem = 20;        // + distance unit: "pix/sec" ...
constexpr int32_t kResolutionLabelItem = 22;  // + 1 cm, + 2 inch

// Kind, upper, lower of each field as the page's template gives it, before a load. Every
// field starts shown and enabled: the sheet hides and greys a control whose field lacks
// those bits.
const DialogField kUnitsTemplate[5] = {
    { kFieldListChoice, kFieldShown, {}, 2, 0 }, { kFieldListChoice, kFieldShown, {}, 5, 0 },
    { kFieldListChoice, kFieldShown, {}, 2, 0 }, { kFieldListChoice, kFieldShown, {}, 5, 0 },
    { kFieldListChoice, kFieldShown, {}, 5, 0 },
};
// Field 0 turns fading on and field 1 is its speed (0 to 15). Field 2 is the automatic colour
// update, and fields 3 to 11 are the first nine palette slots.
const DialogField kColorTemplate[12] = {
    { kFieldFlag, kFieldShown, {}, 1, 0 },  { kFieldInteger, kFieldShown, {}, 15, 0 }, { kFieldFlag, kFieldShown, {}, 1, 0 },
    { kFieldColor, kFieldShown, {}, 0, 0 }, { kFieldColor, kFieldShown, {}, 0, 0 },    { kFieldColor, kFieldShown, {}, 0, 0 },
    { kFieldColor, kFieldShown, {}, 0, 0 }, { kFieldColor, kFieldShown, {}, 0, 0 },    { kFieldColor, kFieldShown, {}, 0, 0 },
    { kFieldColor, kFieldShown, {}, 0, 0 }, { kFieldColor, kFieldShown, {}, 0, 0 },    { kFieldColor, kFieldShown, {}, 0, 0 },
};
const DialogField kTextTemplate[3] = {
    { kFieldFlag, kFieldShown, {}, 1, 0 }, { kFieldFlag, kFieldShown, {}, 1, 0 }, { kFieldFlag, kFieldShown, {}, 1, 0 },
};
// The list-choice uppers, 2 and 3, are the last positions in kExportQualities and
// kClipboardScales.
const DialogField kExportTemplate[3] = {
    { kFieldFlag, kFieldShown, {}, 1, 0 }, { kFieldListChoice, kFieldShown, {}, 2, 0 }, { kFieldListChoice, kFieldShown, {}, 3, 0 },
};
// Locus and plot uppers are later lowered to the current maximum sample count by ExchangeSampling
// and PreferencesSheetApply.
const DialogField kSamplingTemplate[4] = {
    { kFieldInteger, kFieldShown, {}, kMaxSampleSetting, kMinSamples },
    { kFieldInteger, kFieldShown, {}, kMaxSampleSetting, kMinSamples },
    { kFieldInteger, kFieldShown, {}, kMaxSampleSetting, kMinSamples },
    { kFieldInteger, kFieldShown, {}, kMaxIterationSetting, kMinSamples },
};
// Sizes of the Model buffers that the System page's text fields point into.
constexpr int32_t kLabelBytes = 32;
constexpr int32_t kFontNameBytes = 256;
// The seventh field, the anti-aliasing choice, exists only where the later release can
// change that choice (PreferencePageFieldCount).
const DialogField kSystemTemplate[7] = {
    { kFieldNumber, kFieldShown, {}, 0, 0 }, { kFieldText, kFieldShown, {}, kLabelBytes, 0 },
    { kFieldNumber, kFieldShown, {}, 0, 0 }, { kFieldText, kFieldShown, {}, kLabelBytes, 0 },
    { kFieldText, kFieldShown, {}, kFontNameBytes, 0 }, { kFieldColorBlock, kFieldShown, {}, 0, 0 },
    { kFieldListChoice, kFieldShown, {}, kAntiAliasAlways, 0 },
};
// Indexed by page number and copied field by field up to PreferencePageFieldCount.
const DialogField* const kPageTemplates[kPreferencePageCount] = {
    kUnitsTemplate, kColorTemplate, kTextTemplate, kExportTemplate, kSamplingTemplate, kSystemTemplate,
};

// State of one run of the sheet. The pages point into the label and font buffers, so those buffers
// live here rather than on the stack.
struct Model {
    Preferences working;
    // Reset to this-sketch-only by each PreferencesCommand; PreferencesSystemDefaults switches it
    // to both.
    int32_t applyMode = kApplyThisSketch;
    // The page the sheet opened on last time, used by PreferencesPreparePages to choose the start
    // page.
    int32_t lastPage = 0;
    // While the System page is loaded: the distance unit its values are in.
    int32_t systemUnit = 0;
    char speedLabel[kLabelBytes];
    char resolutionLabel[kLabelBytes];
    char fontName[kFontNameBytes];
};
Model gModel;
PreferencePageSet gPageSet;

// flag is -1 while nothing is pending; otherwise it is the value passed to PreferencesApplyLater.
struct LaterTask {
    IdleTask task;
    int32_t flag = -1;
};
LaterTask gLater;

// Pixels count as inches for the resolution.
int32_t EffectiveUnit(int32_t unit) { return unit == kDistanceCentimetres ? kDistanceCentimetres : kDistanceInches; }

// A value not in the list maps to position 0, the first entry.
int32_t PositionIn(const int32_t* list, int32_t count, int32_t value) {
    for (int32_t i = 0; i < count; ++i)
        if (list[i] == value) return i;
    return 0;
}
// Clamps the position into the list. For example, -1 gives the first entry and 7 in
// kClipboardScales gives 8.
int32_t EntryAt(const int32_t* list, int32_t count, int32_t position) {
    if (position < 0) position = 0;
    return list[position < count ? position : count - 1];
}

// Copies at most bytes - 1 characters and always terminates. memmove lets the source and
// destination overlap.
void CopyText(char* to, const char* from, size_t bytes) {
    const size_t n = strnlen(from, bytes - 1);
    std::memmove(to, from, n);
    to[n] = '\0';
}

// Both labels come from the motion texts group, indexed by unit. The resolution label uses the
// effective unit, so pixels and inches share one label.
void SetUnitLabels(int32_t unit) {
    CopyText(gModel.speedLabel, GroupText(kGroupMotionTexts, kUnitLabelItem + unit), kLabelBytes);
    CopyText(gModel.resolutionLabel,
             GroupText(kGroupMotionTexts, kResolutionLabelItem + EffectiveUnit(unit)), kLabelBytes);
}

// Returns null for a null source or a failed allocation; the caller owns and frees the copy.
CustomColorBlock* CopyColorBlock(const CustomColorBlock* source) {
    if (!source) return nullptr;
    auto* copy = static_cast<CustomColorBlock*>(AllocMemory(sizeof(CustomColorBlock), 0));
    if (copy) std::memcpy(copy, source, sizeof *copy);
    return copy;
}

// A plain copy in both directions; cancel has nothing to release.
void ExchangeUnits(DialogField* f, int32_t op) {
    SketchSettings& s = gModel.working.sketchSettings;
    if (op == kPageLoad) {
        f[0].value.integer = s.distanceUnit;
        f[1].value.integer = s.precision[0];
        f[2].value.integer = s.angleUnit;
        f[3].value.integer = s.precision[1];
        f[4].value.integer = s.precision[2];
    } else if (op == kPageStore) {
        s.distanceUnit = f[0].value.integer;
        s.precision[0] = f[1].value.integer;
        s.angleUnit = f[2].value.integer;
        s.precision[1] = f[3].value.integer;
        s.precision[2] = f[4].value.integer;
    }
}

// A fade of 0 loads as off with speed 9. A fade of 4 loads as on with speed 12, and -4 as off with
// speed 12. Storing on with speed 12 gives 4, and off with an old fade of 4 gives -4.
void ExchangeColor(DialogField* f, int32_t op) {
    SketchSettings& s = gModel.working.sketchSettings;
    if (op == kPageLoad) {
        f[0].value.integer = s.traceFade > 0;
        f[1].value.integer = s.traceFade == 0 ? 9 : 16 - std::abs(s.traceFade);
        f[2].value.integer = s.autoUpdateColors;
        for (int32_t k = 0; k < 9; ++k) f[3 + k].value.integer = static_cast<int32_t>(s.palette[k]);
    } else if (op == kPageStore) {
        // Off keeps the last speed, negated, for when fading is switched on again.
        s.traceFade = f[0].value.integer ? 16 - f[1].value.integer : -std::abs(s.traceFade);
        s.autoUpdateColors = f[2].value.integer != 0;
        for (int32_t k = 0; k < 9; ++k) s.palette[k] = static_cast<uint32_t>(f[3 + k].value.integer);
    }
}

void ExchangeText(DialogField* f, int32_t op) {
    SketchSettings& s = gModel.working.sketchSettings;
    if (op == kPageLoad) {
        f[0].value.integer = s.labelMeasuredObjects;
        f[1].value.integer = s.labelNewPoints;
        // Only the value 1 shows as checked; a store always writes 0 or 1.
        f[2].value.integer = s.captionTextPalette == 1;
    } else if (op == kPageStore) {
        s.labelMeasuredObjects = f[0].value.integer != 0;
        s.labelNewPoints = f[1].value.integer != 0;
        s.captionTextPalette = f[2].value.integer != 0;
    }
}

void ExchangeExport(DialogField* f, int32_t op) {
    Preferences& p = gModel.working;
    if (op == kPageLoad) {
        f[0].value.integer = p.exportArrowheads;
        f[1].value.integer = PositionIn(kExportQualities, 3, p.exportQuality);
        f[2].value.integer = PositionIn(kClipboardScales, 4, p.clipboardScale);
    } else if (op == kPageStore) {
        p.exportArrowheads = f[0].value.integer != 0;
        p.exportQuality = EntryAt(kExportQualities, 3, f[1].value.integer);
        p.clipboardScale = EntryAt(kClipboardScales, 4, f[2].value.integer);
    }
}

// On load, the locus and plot uppers are capped at the current maximum, so those fields cannot be
// set above it.
void ExchangeSampling(DialogField* f, int32_t op) {
    Preferences& p = gModel.working;
    if (op == kPageLoad) {
        f[0].value.integer = p.locusSamples;
        f[1].value.integer = p.plotSamples;
        f[2].value.integer = p.maxSamples;
        f[3].value.integer = p.iterationSamples;
        f[0].upper = f[1].upper = p.maxSamples;
    } else if (op == kPageStore) {
        p.locusSamples = f[0].value.integer;
        p.plotSamples = f[1].value.integer;
        p.maxSamples = f[2].value.integer;
        p.iterationSamples = f[3].value.integer;
    }
}

// Converts the shown value back to pixels. With centimetres, 39.37 becomes 100. Only
// savedResolution changes; the resolution in use stays until it is read back from the file.
void StoreResolution(double shown) {
    Preferences& p = gModel.working;
    const double d = EffectiveUnit(gModel.systemUnit) == kDistanceCentimetres ? shown * kCentimetresPerInch : shown;
    // Only a real number of pixels is a resolution: 0 or less would stop every distance
    // from showing, and the next start would refuse it anyway.
    if (!std::isfinite(d) || d < 0.5 || d >= kMaxResolution + 0.5) return;
    // A change within one pixel of both the current and the saved value is ignored, so 96.4
    // against 96 does nothing. A larger change is rounded and triggers the restart alert.
    if (std::fabs(d - p.resolution) > 1 || std::fabs(d - p.savedResolution) > 1) {
        p.savedResolution = static_cast<int32_t>(std::floor(d + 0.5));
        ShowAlertByCode(kAlertResolutionRestart, 0);
    }
}

// The System page shows the speed converted from speedUnit × 187.5 pixels a second into the
// sketch's distance unit. It shows the resolution per centimetre or per inch, the symbol font
// name, and a private copy of the custom colours.
void ExchangeSystem(DialogField* f, int32_t op) {
    Preferences& p = gModel.working;
    if (op == kPageLoad) {
        gModel.systemUnit = p.sketchSettings.distanceUnit;
        double speed = p.speedUnit * kSpeedPixelsPerSecond;
        f[0].value.real = ToDistanceUnitsOf(&speed, gModel.systemUnit);
        SetUnitLabels(gModel.systemUnit);
        f[1].value.text = gModel.speedLabel;
        f[2].value.real = EffectiveUnit(gModel.systemUnit) == kDistanceCentimetres
                              ? p.savedResolution * kInchesPerCentimetre
                              : p.savedResolution;
        f[3].value.text = gModel.resolutionLabel;
        CopyText(gModel.fontName, p.mathSymbolFont, kFontNameBytes);
        f[4].value.text = gModel.fontName;
        // A reused page may still hold the previous copy, which is released before being replaced.
        FreeMemory(f[5].value.colors);
        f[5].value.colors = CopyColorBlock(GetCustomColors());
        // The anti-aliasing field exists only when the page was sized for it.
        if (PreferencePageFieldCount(kPrefPageSystem) > kAntiAliasField)
            f[kAntiAliasField].value.integer = p.antiAliasPreference;
    } else if (op == kPageStore) {
        double speed = f[0].value.real;
        // A speed of 0 or below would stop or reverse every motion; keep the old one.
        if (std::isfinite(speed) && speed > 0) {
            // The inverse of the load conversion. A result that is not finite and positive also
            // leaves speedUnit unchanged.
            const double pixels = FromDistanceUnits(&speed, gModel.systemUnit) * (1 / kSpeedPixelsPerSecond);
            if (std::isfinite(pixels) && pixels > 0) p.speedUnit = pixels;
        }
        StoreResolution(f[2].value.real);
        // The name edited in gModel.fontName replaces the preference only when it differs, after
        // the restart alert.
        if (std::strcmp(gModel.fontName, p.mathSymbolFont) != 0) {
            ShowAlertByCode(kAlertSymbolFontRestart, 0);
            CopyText(p.mathSymbolFont, gModel.fontName, sizeof p.mathSymbolFont);
        }
        // The page gives up the block once it is passed on, so neither FreePage nor a later cancel
        // releases it.
        if (f[5].value.colors) SetCustomColors(f[5].value.colors);
        f[5].value.colors = nullptr;
        // The open documents are redrawn with a new choice before it is kept; a choice
        // that cannot be drawn (no GDI+) is refused and the old one stays.
        const auto change = LaterForms().drawing.changeAntiAliasing;
        if (change && PreferencePageFieldCount(kPrefPageSystem) > kAntiAliasField) {
            const int32_t chosen = f[kAntiAliasField].value.integer;
            if (chosen >= kAntiAliasNever && chosen <= kAntiAliasAlways && chosen != p.antiAliasPreference &&
                change(static_cast<uint16_t>(chosen)))
                p.antiAliasPreference = static_cast<uint16_t>(chosen);
        }
    } else {
        // Cancel releases the copy the load made.
        FreeMemory(f[5].value.colors);
        f[5].value.colors = nullptr;
    }
}

// A page not prepared in this mode has no fields and is skipped.
void ExchangePage(int32_t page, int32_t op) {
    DialogField* f = gPageSet.pages[page];
    if (!f) return;
    switch (page) {
    case kPrefPageUnits: ExchangeUnits(f, op); break;
    case kPrefPageColor: ExchangeColor(f, op); break;
    case kPrefPageText: ExchangeText(f, op); break;
    case kPrefPageExport: ExchangeExport(f, op); break;
    case kPrefPageSampling: ExchangeSampling(f, op); break;
    case kPrefPageSystem: ExchangeSystem(f, op); break;
    default: break;
    }
}

// The System page's colour copy is released with the page, and the slot is cleared so a second
// call does nothing.
void FreePage(int32_t page) {
    if (page == kPrefPageSystem && gPageSet.pages[page]) FreeMemory(gPageSet.pages[page][5].value.colors);
    FreeMemory(gPageSet.pages[page]);
    gPageSet.pages[page] = nullptr;
}

// Copies the edited settings into the current sketch and brings it up to date.
void ApplyToCurrentSketch() {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return;
    const SketchSettings& edited = gModel.working.sketchSettings;
    // True when fading is switched on, meaning the sketch's fade was 0 or negative and changes;
    // for example, -4 to 5.
    const bool fadingOn = edited.traceFade != sketch->settings.traceFade && sketch->settings.traceFade <= 0;
    bool changed[9];
    // Compared before the settings are overwritten, so only palette slots that really changed are
    // refreshed.
    for (int32_t k = 0; k < 9; ++k) changed[k] = edited.palette[k] != sketch->settings.palette[k];
    sketch->settings = edited;
    for (int32_t k = 0; k < 9; ++k)
        if (changed[k]) RefreshSelectionColor(k);
    RecomputeSketch(false);
    UnionDirtyRect(nullptr);
    if (fadingOn) RestartTraceTicks();
    if (gEngine.currentDocument) SetDocumentModified(gEngine.currentDocument, true);
}

// While there is no front sketch it returns 1 and stays queued. Otherwise it removes itself and
// opens the sheet on the front sketch with argument 2, which starts on the System page.
// deferredFlag is visible during the dialog, and the previous current sketch is restored
// afterwards.
int32_t PreferencesLaterTask(IdleTask* task, int32_t) {
    Sketch* front = gEngine.frontSketch;
    if (!front) return 1;
    const int32_t flag = gLater.flag;
    RemoveIdleTask(task);
    gLater.flag = -1;
    Sketch* previous = nullptr;
    SetCurrentSketch(front, &previous);
    if (flag == 1) ShowAlertByCode(kAlertNoSymbolFont, 0);
    gPageSet.deferredFlag = flag;
    PreferencesCommand(2);
    gPageSet.deferredFlag = 0;
    SetCurrentSketch(previous, nullptr);
    return 0;
}

}  // namespace

// Accessors for the shared sheet state.
PreferencePageSet& ThePreferencePageSet() { return gPageSet; }
int32_t& PreferencesApplyMode() { return gModel.applyMode; }
Preferences& PreferencesWorkingCopy() { return gModel.working; }
int32_t& PreferencesLastPage() { return gModel.lastPage; }

// One past kAntiAliasField for the System page when anti-aliasing can be changed; 0 for a page
// number out of range.
int32_t PreferencePageFieldCount(int32_t page) {
    if (page == kPrefPageSystem && LaterForms().drawing.changeAntiAliasing) return kAntiAliasField + 1;
    return page >= 0 && page < kPreferencePageCount ? PreferencePageTable[page].fieldCount : 0;
}

// Mode 0 shows only Units, Color and Text, and any larger mode shows every page; hidden pages are
// freed. A shown page is allocated zeroed or reused, refilled from its template and loaded. If any
// allocation fails, every page is freed and false is returned.
bool PreferencesPreparePages(int32_t mode) {
    for (int32_t page = 0; page < kPreferencePageCount; ++page) {
        const bool shown = page <= kPrefPageText || mode > 0;
        if (!shown) {
            FreePage(page);
            continue;
        }
        const int32_t count = PreferencePageFieldCount(page);
        if (!gPageSet.pages[page]) {
            gPageSet.pages[page] = static_cast<DialogField*>(AllocMemory(sizeof(DialogField) * size_t(count), kAllocZero));
            if (!gPageSet.pages[page]) {
                PreferencesFreePages();
                return false;
            }
        } else if (page == kPrefPageSystem) {
            // The template copy below would overwrite the pointer to the old colour copy, so it is
            // released first.
            FreeMemory(gPageSet.pages[page][5].value.colors);
        }
        std::memcpy(static_cast<void*>(gPageSet.pages[page]), kPageTemplates[page], sizeof(DialogField) * size_t(count));
        ExchangePage(page, kPageLoad);
    }
    const int32_t last = gModel.lastPage;
    // Mode 0 reopens the last page only if it is among the first three, otherwise Units. Mode 1
    // reopens it only if it is past Text, otherwise Export. Any other mode opens System.
    if (mode == 0) gPageSet.startPage = last > kPrefPageText ? 0 : last;
    else if (mode == 1) gPageSet.startPage = last <= kPrefPageText ? kPrefPageExport : last;
    else gPageSet.startPage = kPrefPageSystem;
    return true;
}

void PreferencesFinishPages(bool accepted) {
    // The sheet's start page is remembered as the page to reopen next time.
    if (gPageSet.startPage >= 0 && gPageSet.startPage < kPreferencePageCount) gModel.lastPage = gPageSet.startPage;
    // Every prepared page is stored or cancelled, last page first.
    for (int32_t page = kPreferencePageCount - 1; page >= 0; --page)
        ExchangePage(page, accepted ? kPageStore : kPageCancel);
}

void PreferencesFreePages() {
    for (int32_t page = 0; page < kPreferencePageCount; ++page) FreePage(page);
}

// The sheet's apply callback. It lowers the locus and plot limits to the edited maximum. When the
// Units page's distance unit differs from the one the System page shows, it converts the speed
// into the new unit. Between centimetres and inches it also rescales the resolution; for example,
// 39.37 per cm × 2.54 gives 100 per inch.
int32_t PreferencesSheetApply(void*) {
    if (DialogField* sampling = gPageSet.pages[kPrefPageSampling])
        sampling[0].upper = sampling[1].upper = sampling[2].value.integer;
    DialogField* system = gPageSet.pages[kPrefPageSystem];
    const DialogField* units = gPageSet.pages[kPrefPageUnits];
    if (system && units && units[0].value.integer != gModel.systemUnit) {
        const int32_t unit = units[0].value.integer;
        double speed = system[0].value.real;
        FromDistanceUnits(&speed, gModel.systemUnit);
        system[0].value.real = ToDistanceUnitsOf(&speed, unit);
        const int32_t was = EffectiveUnit(gModel.systemUnit), now = EffectiveUnit(unit);
        if (was != now)
            system[2].value.real *= now == kDistanceInches ? kCentimetresPerInch : kInchesPerCentimetre;
        gModel.systemUnit = unit;
        SetUnitLabels(unit);
    }
    return 0;
}

// Resets the working copy to the defaults and rebuilds the pages in the current mode. All pages
// are shown when the System page exists, otherwise only the first three. The shown page is kept,
// the colours are replaced with a default block, and the result applies to both new sketches and
// this one. It returns 1 even after an out-of-memory alert.
int32_t PreferencesSystemDefaults(void*) {
    const int32_t mode = gPageSet.pages[kPrefPageSystem] ? 1 : 0;
    for (int32_t page = 0; page < kPreferencePageCount; ++page) ExchangePage(page, kPageCancel);
    PreferencesDefaults(&gModel.working);
    gModel.applyMode = kApplyBoth;
    const int32_t start = gPageSet.startPage;
    if (!PreferencesPreparePages(mode)) {
        ShowAlertByCode(kResultOutOfMemory, 0);
        return 1;
    }
    // The sheet stays on the page it shows.
    gPageSet.startPage = start;
    if (DialogField* system = gPageSet.pages[kPrefPageSystem]) {
        FreeMemory(system[5].value.colors);
        system[5].value.colors = NewDefaultCustomColors();
    }
    return 1;
}

// argument is the page mode for PreferencesPreparePages. The current sketch's settings, when there
// is one, replace the global sketch settings in the working copy.
ResultCode PreferencesCommand(int32_t argument) {
    gModel.working = ThePreferences();
    if (Sketch* sketch = CurrentSketch()) gModel.working.sketchSettings = sketch->settings;
    gModel.applyMode = kApplyThisSketch;
    if (!PreferencesPreparePages(argument)) {
        ShowAlertByCode(kResultOutOfMemory, 0);
        return kResultOutOfMemory;
    }
    const bool ok = RunCommandDialog(kDialogPreferences, &gPageSet, PreferencesSheetApply, kPreferencesHelpTopic, 0);
    PreferencesFinishPages(ok);
    if (ok) {
        const int32_t mode = gModel.applyMode;
        // Applying to new sketches makes the whole working copy global. Applying to this sketch
        // only with more pages shown keeps the global sketch settings but takes the export,
        // sampling and system values. With argument 0 the globals stay as they were.
        if (mode == kApplyNewSketches || mode == kApplyBoth) {
            ThePreferences() = gModel.working;
        } else if (argument != 0) {
            const SketchSettings head = ThePreferences().sketchSettings;
            ThePreferences() = gModel.working;
            ThePreferences().sketchSettings = head;
        }
        // Derived values are recomputed after every accepted run, whichever mode applied.
        PreferencesDerive(&ThePreferences());
        if (mode != kApplyNewSketches) ApplyToCurrentSketch();
    }
    // Pages are freed whether the sheet was accepted or not.
    PreferencesFreePages();
    return kResultOK;
}

// A flag of 1 shows the missing symbol font alert before the sheet opens.
void PreferencesApplyLater(int32_t flag) {
    gLater.flag = flag;
    AddIdleTask(&gLater.task, PreferencesLaterTask, kPreferencesLaterPriority);
}

// -1 when no deferred sheet is queued, otherwise its flag.
int32_t PendingPreferencesCheck() { return gLater.task.queued ? gLater.flag : -1; }
