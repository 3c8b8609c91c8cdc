/*
 * Builds the Preferences property sheet from a PreferencePageSet and runs its pages. Each non-null
 * field array in the set gets one page, whose class is chosen by its index. The pages add
 * behaviour on top of PrefPageBase's field exchange: the Apply To checkboxes, combo boxes refilled
 * when empty, colour swatches edited through a template ChooseColor dialog, a sampling maximum
 * applied as it is typed, and a System page that can hide its anti-aliasing row. It also fills the
 * font list and resets to defaults. The sheet reads its start page from the set when built and
 * writes the page last shown back when torn down.
 */
#include "ui/dialogs/pref_dialog.h"

#include "engine/core/color_list.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/string_groups.h"
#include "engine/interact/pick_session.h"
#include "engine/interact/preferences_dialog.h"
#include "platform/rules/colors.h"
#include "platform/rules/dialog_rules.h"
#include "platform/rules/font_list.h"
#include "platform/win32/custom_colors.h"
#include "ui/dialogs/dialog_fields.h"
#include "ui/frames/main_frame.h"
#include "ui/portable/preference_rules.h"

#include <commdlg.h>

#include <cstring>
#include <iterator>

IMPLEMENT_DYNAMIC(CPrefDlg, CYRNPropSheet)

namespace {

// Page controls.
constexpr int kDistanceUnitCombo = 1110, kAngleUnitCombo = 1111;
// The three precision combos on the Units page, each given the same item list.
constexpr int kPrecisionCombos[] = { 1108, 1112, 1115 };
// Each colour button maps to the field kFirstColorField plus its offset from kFirstColorButton;
// for example, button 1010 edits field 5.
constexpr int kFirstColorButton = 1008, kLastColorButton = 1016;
constexpr int32_t kFirstColorField = 3;
constexpr int kQualityCombo = 1279, kScaleCombo = 1280;
constexpr int kMaximumSamplesEdit = 1258;
// Index of the maximum sample count within the Sampling page's fields.
constexpr int32_t kMaximumSamplesField = 2;
constexpr int kFontCombo = 1280;
constexpr int32_t kFontField = 4, kColorMenuField = 5;
constexpr int kResetAllButton = 1260, kEditColorMenuButton = 1262;
// Dialog template ids for the two ChooseColor dialogs: a page swatch, and the colour menu editor.
constexpr int32_t kColorPickerTemplate = 224, kEditColorMenuTemplate = 226;

// What the templates list in their combo boxes before any exchange.
const char* const kPrecisionItems[] = { "Units", "Tenths", "Hundredths", "Thousandths", "Ten Thousandths",
                                        "Hundred Thousandths" };
// An emptied precision combo is refilled with these.
const char* const kPrecisionFallback[] = { "units", "tenths", "hundredths", "thousandths", "ten thousandths",
                                           "hundred thousandths" };
const char* const kQualityItems[] = { "1x", "5x", "10x" };
const char* const kScaleItems[] = { "100%", "200%", "400%", "800%" };
// Where the texts are string resources: the same items by string id.
constexpr uint32_t kFirstQualityString = 1404, kFirstScaleString = 1407;
// The System page's anti-aliasing row and the two rows below it, moved down (in pixels)
// to share out its room when the choice is not offered.
constexpr int kAntiAliasLabel = 1375, kAntiAliasCombo = 1281;
constexpr int kSymbolFontRow[] = { 1377, 1280 };
constexpr int kResolutionRow[] = { 1378, 1253, 1255 };
constexpr int kSymbolFontRowMove = 20, kResolutionRowMove = 10;
constexpr uint32_t kFirstAntiAliasString = 1427;
const char* const kAntiAliasItems[] = { "Never", "When Speed Permits", "Always" };
// String group 7: "pixels", "cm", "inches", then "radians", "degrees", "directed degrees".
constexpr int32_t kFirstDistanceUnitItem = 2, kFirstAngleUnitItem = 5, kUnitItemCount = 3;

// CB_GETCOUNT gives CB_ERR, which is negative, on failure, so callers treat any count at or below
// zero as empty.
int32_t ComboCount(HWND combo) { return static_cast<int32_t>(::SendMessageA(combo, CB_GETCOUNT, 0, 0)); }

void AddComboItems(HWND combo, const char* const* items, size_t count) {
    for (size_t i = 0; i < count; ++i) ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i]));
}

// Skips a missing combo and fills only an empty one, so a reload never adds the items a second
// time.
void FillWhenEmpty(HWND combo, const char* const* items, size_t count) {
    if (combo && ComboCount(combo) <= 0) AddComboItems(combo, items, count);
}

// Adds kUnitItemCount texts from the units group starting at firstItem: items 2 to 4 for distance,
// and 5 to 7 for angle.
void FillUnitsWhenEmpty(HWND combo, int32_t firstItem) {
    if (!combo || ComboCount(combo) > 0) return;
    for (int32_t i = 0; i < kUnitItemCount; ++i)
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GroupText(kGroupUnits, firstItem + i)));
}

bool IsChecked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED; }

// Fills an empty combo with `count` numbered strings from `firstId`, each falling back to
// `ownTexts`.
void FillNumberedWhenEmpty(HWND combo, uint32_t firstId, const char* const* ownTexts, size_t count) {
    if (!combo || ComboCount(combo) > 0) return;
    for (size_t i = 0; i < count; ++i) {
        // Each entry takes string resource firstId + i, falling back to ownTexts[i]; the two lists
        // must have at least count entries.
        const char* text = NumberedOrOwnText(firstId + static_cast<uint32_t>(i), ownTexts[i]);
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

// Offsets a control without resizing it.
void MoveControlBy(HWND page, int id, int dy) {
    HWND control = ::GetDlgItem(page, id);
    if (!control) return;
    // GetWindowRect gives screen coordinates; mapping both corners into the page's client
    // coordinates gives the position SetWindowPos expects for a child.
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    ::SetWindowPos(control, nullptr, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A hook's nonzero return tells the common dialog that the message was handled. Here that happens
// only when the optional colour picker form exists and accepts the message; otherwise the dialog's
// default processing runs.
UINT_PTR AskColorPickerForm(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int32_t topic) {
    const auto form = LaterForms().window.colorPickerMessage;
    return form && form(dialog, message, wParam, lParam, topic) ? 1 : 0;
}

}  // namespace

// ---- The sheet -----------------------------------------------------------------------

namespace {

template <class Page>
PrefPageBase* NewPage(int32_t index, UINT templateId, DialogField* f, int32_t count) {
    // Every page gets the same control-id mapping, PreferenceControlIdOf, and its own field array
    // and count.
    return new Page(templateId, f, nullptr, PreferenceControlIdOf, index, count);
}

PrefPageBase* MakePrefPage(int32_t index, UINT templateId, DialogField* f, int32_t count) {
    switch (index) {
    case kPrefPageUnits: return NewPage<PrefUnitPage>(index, templateId, f, count);
    case kPrefPageColor: return NewPage<PrefColorPage>(index, templateId, f, count);
    case kPrefPageText: return NewPage<PrefTextPage>(index, templateId, f, count);
    case kPrefPageExport: return NewPage<PrefExportPage>(index, templateId, f, count);
    case kPrefPageSampling: return NewPage<PrefSamplePage>(index, templateId, f, count);
    // Any index not listed, including kPrefPageSystem, gets a System page.
    default: return NewPage<PrefSystemPage>(index, templateId, f, count);
    }
}

}  // namespace

CPrefDlg::CPrefDlg(PreferencePageSet* set, DialogChangeFn apply)
    : CYRNPropSheet("Preferences", false, set, true, apply, nullptr, 0), pageSet(set) {
    // Adds the sheet's Help button before any page is built.
    m_sheetOptions.dwFlags |= PSH_HASHELP;
    RebuildPages(false);
}

// Tears the pages down, which also records the page last shown as the set's start page.
CPrefDlg::~CPrefDlg() { RebuildPages(true); }

void CPrefDlg::RebuildPages(bool takeDown) {
    if (takeDown) {
        if (pageSet) pageSet->startPage = currentPage;
        // Removes pages from the last to the first, so the remaining indices stay valid. Each page
        // is deleted after removal because MakePrefPage allocated it with new.
        for (int i = GetPageCount() - 1; i >= 0; --i) {
            CPropertyPage* page = GetPage(i);
            RemovePage(i);
            delete page;
        }
        return;
    }
    // With no page set the sheet is built empty, and takedown later has nothing to delete.
    if (!pageSet) return;
    for (int32_t index = 0; index < kPreferencePageCount; ++index) {
        DialogField* f = pageSet->pages[index];
        // A null field array leaves its page out, so positions and page indices can then differ.
        if (!f) continue;
        const UINT templateId = static_cast<UINT>(PreferencePageTable[index].dialogTemplate);
        const int32_t count = PreferencePageFieldCount(index);
        PrefPageBase* page = MakePrefPage(index, templateId, f, count);
        page->SetHelpTopic(PreferencePageTable[index].helpTopic);
        AddPageWithHelp(page, PreferencePageTable[index].helpTopic);
    }
    if (GetPageCount() == 0) return;
    // Pages are found by their index, which equals their position while the set leaves
    // no gaps.
    int position = 0;
    // A start page that matches no page leaves position 0. For example, with pages 0 and 2 present
    // and startPage 2, position becomes 1.
    for (int i = 0; i < GetPageCount(); ++i)
        if (static_cast<PrefPageBase*>(GetPage(i))->pageIndex == pageSet->startPage) position = i;
    // currentPage is taken from the page actually shown, so a start page that is missing is
    // replaced by the first page present.
    currentPage = static_cast<PrefPageBase*>(GetPage(position))->pageIndex;
    SetActivePage(position);
}

// ---- The Apply To pair ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(PrefApplyToPage, PrefPageBase)
    ON_CONTROL_RANGE(BN_CLICKED, kApplyThisSketchBox, kApplyNewSketchesBox, OnApplyToClicked)
END_MESSAGE_MAP()

void PrefApplyToPage::DoDataExchange(CDataExchange* dx) {
    if (dx->m_saving) {
        // The two checkboxes are folded into the single apply mode that all Apply To pages share.
        PreferencesApplyMode() =
            ApplyModeOf({ IsChecked(m_handle, kApplyThisSketchBox), IsChecked(m_handle, kApplyNewSketchesBox) });
    } else {
        const ApplyToChecks checks = ApplyToChecksOf(PreferencesApplyMode());
        ::CheckDlgButton(m_handle, kApplyThisSketchBox, checks.thisSketch ? BST_CHECKED : BST_UNCHECKED);
        ::CheckDlgButton(m_handle, kApplyNewSketchesBox, checks.newSketches ? BST_CHECKED : BST_UNCHECKED);
    }
    // The base exchange runs after the checkboxes on both load and save.
    PrefPageBase::DoDataExchange(dx);
}

void PrefApplyToPage::OnApplyToClicked(UINT id) {
    const ApplyToChecks before{ IsChecked(m_handle, kApplyThisSketchBox), IsChecked(m_handle, kApplyNewSketchesBox) };
    const ApplyToChecks after = ApplyToAfterClick(before, static_cast<int32_t>(id));
    // A box that ApplyToAfterClick changes is set checked. No box is ever unchecked here, so any
    // other box keeps the state the click left it in.
    if (after.thisSketch != before.thisSketch) ::CheckDlgButton(m_handle, kApplyThisSketchBox, BST_CHECKED);
    if (after.newSketches != before.newSketches) ::CheckDlgButton(m_handle, kApplyNewSketchesBox, BST_CHECKED);
}

// ---- Units ---------------------------------------------------------------------------

bool PrefUnitPage::OnInitDialog() {
    // The items are filled before the base initialisation, so the first exchange finds the combos
    // populated.
    for (int id : kPrecisionCombos)
        AddComboItems(::GetDlgItem(m_handle, id), kPrecisionItems, std::size(kPrecisionItems));
    return PrefApplyToPage::OnInitDialog();
}

void PrefUnitPage::DoDataExchange(CDataExchange* dx) {
    if (!dx->m_saving) {
        // On each load, a precision combo left empty is refilled with the lower-case fallback
        // texts.
        for (int id : kPrecisionCombos)
            FillWhenEmpty(::GetDlgItem(m_handle, id), kPrecisionFallback, std::size(kPrecisionFallback));
        FillUnitsWhenEmpty(::GetDlgItem(m_handle, kDistanceUnitCombo), kFirstDistanceUnitItem);
        FillUnitsWhenEmpty(::GetDlgItem(m_handle, kAngleUnitCombo), kFirstAngleUnitItem);
    }
    PrefApplyToPage::DoDataExchange(dx);
}

// ---- Color ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(PrefColorPage, PrefApplyToPage)
    ON_WM_DRAWITEM()
    ON_CONTROL_RANGE(BN_CLICKED, kFirstColorButton, kLastColorButton, OnColorButton)
END_MESSAGE_MAP()

void PrefColorPage::OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
    // Computed before the range test, but used only once the test below has passed.
    const int32_t field = kFirstColorField + (id - kFirstColorButton);
    // Ids outside the colour range, a page without fields, or a field past the count draw nothing.
    if (id < kFirstColorButton || id > kLastColorButton || !fields || field >= fieldCount) return;
    // Only the low 24 bits of the field are used as the swatch colour.
    HBRUSH brush = ::CreateSolidBrush(static_cast<COLORREF>(fields[field].value.integer) & 0xFFFFFF);
    HGDIOBJ oldPen = ::SelectObject(item->hDC, ::GetStockObject(BLACK_PEN));
    // If the brush cannot be made, the frame is drawn with whatever brush the DC already holds.
    HGDIOBJ oldBrush = brush ? ::SelectObject(item->hDC, brush) : nullptr;
    const RECT& r = item->rcItem;
    ::Rectangle(item->hDC, r.left, r.top, r.right, r.bottom);
    if (oldBrush) ::SelectObject(item->hDC, oldBrush);
    ::SelectObject(item->hDC, oldPen);
    if (brush) ::DeleteObject(brush);
    // The keyboard's focus: a dotted frame inside the swatch, unless the window hides its
    // keyboard cues. The whole face is drawn each time, so the frame never inverts twice.
    if ((item->itemState & ODS_FOCUS) && !(item->itemState & ODS_NOFOCUSRECT)) {
        RECT focus = r;
        ::InflateRect(&focus, -3, -3);
        ::DrawFocusRect(item->hDC, &focus);
    }
}

bool PrefColorPage::PreTranslateMessage(MSG* msg) {
    // Enter on a colour button opens its colour dialog as Space and a click do; the dialog
    // manager would take it for the sheet's OK, an owner-drawn button being no push button
    // to it.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && ::GetParent(msg->hwnd) == m_handle) {
        const int id = ::GetDlgCtrlID(msg->hwnd);
        if (id >= kFirstColorButton && id <= kLastColorButton) {
            OnColorButton(static_cast<UINT>(id));
            return true;
        }
    }
    return PrefApplyToPage::PreTranslateMessage(msg);
}

void PrefColorPage::OnColorButton(UINT id) {
    // The same id-to-field mapping as OnDrawItem; an id below the range is never routed here by
    // the message map or PreTranslateMessage.
    const int32_t field = kFirstColorField + (static_cast<int32_t>(id) - kFirstColorButton);
    if (!fields || field >= fieldCount) return;
    uint32_t color = static_cast<uint32_t>(fields[field].value.integer);
    // The custom colours come from CustomColorArray, so every colour dialog opened here reads and
    // updates the same set.
    auto* custom = reinterpret_cast<uint32_t*>(CustomColorArray());
    if (!RunTemplateColorDialog(this, kColorPickerTemplate, &color, custom, kColorPagePickerHelpTopic)) return;
    // The field is changed only when the dialog is accepted, and it is stored with its top byte
    // cleared.
    fields[field].value.integer = static_cast<int32_t>(color & 0xFFFFFF);
    ::InvalidateRect(m_handle, nullptr, TRUE);
    // Repaints the page and then the swatch button, so the new colour shows at once.
    if (HWND button = ::GetDlgItem(m_handle, static_cast<int>(id))) ::InvalidateRect(button, nullptr, TRUE);
}

UINT_PTR CALLBACK ColorPickerHelpHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return AskColorPickerForm(dialog, message, wParam, lParam, kColorPickerHelpTopic);
}

// Identical to ColorPickerHelpHook except for the help topic it passes on.
UINT_PTR CALLBACK ColorPagePickerHelpHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return AskColorPickerForm(dialog, message, wParam, lParam, kColorPagePickerHelpTopic);
}

bool RunTemplateColorDialog(CWnd* owner, int32_t templateId, uint32_t* color, uint32_t* custom, int32_t helpTopic) {
    static_assert(sizeof(COLORREF) == sizeof(uint32_t));
    // The focus is noted before the modal dialog takes it, and restored afterwards only if that
    // window still exists.
    HWND focus = ::GetFocus();
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner ? owner->m_handle : nullptr;
    // hInstance carries the module holding the templates, which CC_ENABLETEMPLATE reads
    // lpTemplateName from.
    choose.hInstance = reinterpret_cast<HWND>(ResourceModule());
    choose.rgbResult = *color & 0xFFFFFF;
    choose.lpCustColors = reinterpret_cast<COLORREF*>(custom);
    choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_SHOWHELP | CC_ENABLETEMPLATE | CC_ANYCOLOR;
    choose.lpTemplateName = MAKEINTRESOURCEA(templateId);
    // Where the program answers the Help button itself, the picker's topic opens.
    if (helpTopic && LaterForms().window.colorPickerMessage) {
        choose.Flags |= CC_ENABLEHOOK;
        // Only kColorPickerHelpTopic selects the first hook; every other nonzero topic gets the
        // page picker's hook.
        choose.lpfnHook = helpTopic == kColorPickerHelpTopic ? ColorPickerHelpHook : ColorPagePickerHelpHook;
    }
    // The menu idle timer keeps the sketches' motions going while the dialog is up.
    StartMenuIdleTimer();
    const bool accepted = ::ChooseColorA(&choose) != FALSE;
    StopMenuIdleTimer();
    if (focus && ::IsWindow(focus)) ::SetFocus(focus);
    // On Cancel the colour pointed to is left as it was.
    if (accepted) *color = choose.rgbResult & 0xFFFFFF;
    return accepted;
}

// ---- Export --------------------------------------------------------------------------

bool PrefExportPage::OnInitDialog() {
    // The export combos are filled before the base initialisation, as on the Units page.
    AddComboItems(::GetDlgItem(m_handle, kQualityCombo), kQualityItems, std::size(kQualityItems));
    AddComboItems(::GetDlgItem(m_handle, kScaleCombo), kScaleItems, std::size(kScaleItems));
    return PrefPageBase::OnInitDialog();
}

void PrefExportPage::DoDataExchange(CDataExchange* dx) {
    if (!dx->m_saving) {
        // A combo found empty on load is refilled from string resources 1404 onward or 1407
        // onward, each falling back to its own text.
        FillNumberedWhenEmpty(::GetDlgItem(m_handle, kQualityCombo), kFirstQualityString, kQualityItems,
                              std::size(kQualityItems));
        FillNumberedWhenEmpty(::GetDlgItem(m_handle, kScaleCombo), kFirstScaleString, kScaleItems,
                              std::size(kScaleItems));
    }
    PrefPageBase::DoDataExchange(dx);
}

// ---- Sampling ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(PrefSamplePage, PrefPageBase)
    ON_EN_CHANGE(kMaximumSamplesEdit, OnMaximumChanged)
END_MESSAGE_MAP()

void PrefSamplePage::OnMaximumChanged() {
    // Changes made while the page loads, or with no maximum field, are ignored.
    if (loading || !fields || fieldCount <= kMaximumSamplesField) return;
    // The bounds of the sample counts follow the maximum as it is typed. Only the maximum
    // is taken, and only once it reads as an allowed value: saving the whole page here
    // would hold the other counts against a number still being typed ("1" of "12000")
    // and refuse them at every keystroke. Leaving the page or OK checks them all.
    char text[64] = "";
    ::GetDlgItemTextA(m_handle, kMaximumSamplesEdit, text, sizeof text);
    DialogField& maximum = fields[kMaximumSamplesField];
    // Reads the text against the field's own bounds, with its current value given to
    // ReadIntegerField.
    const IntegerReading reading = ReadIntegerField(text, maximum.lower, maximum.upper, maximum.value.integer);
    if (reading.entry != IntegerEntry::kAccepted) return;
    maximum.value.integer = reading.value;
    CPropertySheet* sheet = GetSheet();
    // Only a CYRNPropSheet carries the apply callback; any other sheet stops after the field is
    // updated.
    if (!sheet || !sheet->IsKindOf(RUNTIME_CLASS(CYRNPropSheet))) return;
    auto* base = static_cast<CYRNPropSheet*>(sheet);
    // The callback gets the sheet's whole record, with the new maximum already stored in its
    // field.
    if (base->hasApplyCallback && base->applyCallback) base->applyCallback(base->record);
}

// ---- System --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(PrefSystemPage, PrefPageBase)
    ON_BN_CLICKED(kResetAllButton, OnResetAll)
    ON_BN_CLICKED(kEditColorMenuButton, OnEditColorMenu)
END_MESSAGE_MAP()

bool PrefSystemPage::OnInitDialog() {
    // Without the availability test, the page is left exactly as its template lays it out.
    const auto available = LaterForms().window.antiAliasChoiceAvailable;
    if (available && fields && fieldCount > kAntiAliasField) {
        if (!available()) {
            // Clearing kFieldVisible marks the anti-aliasing field as not shown, and its label and
            // combo are hidden to match.
            fields[kAntiAliasField].state &= ~kFieldVisible;
            ::ShowWindow(::GetDlgItem(m_handle, kAntiAliasLabel), SW_HIDE);
            ::ShowWindow(::GetDlgItem(m_handle, kAntiAliasCombo), SW_HIDE);
            // The symbol font row moves down 20 pixels and the resolution row 10 pixels.
            for (int id : kSymbolFontRow) MoveControlBy(m_handle, id, kSymbolFontRowMove);
            for (int id : kResolutionRow) MoveControlBy(m_handle, id, kResolutionRowMove);
        } else {
            ::ShowWindow(::GetDlgItem(m_handle, kAntiAliasLabel), SW_SHOW);
            // The combo is filled only when the choice is offered, from string resources 1427
            // onward with the English names as fallback.
            FillNumberedWhenEmpty(::GetDlgItem(m_handle, kAntiAliasCombo), kFirstAntiAliasString, kAntiAliasItems,
                                  std::size(kAntiAliasItems));
        }
    }
    return PrefPageBase::OnInitDialog();
}

void PrefSystemPage::DoDataExchange(CDataExchange* dx) {
    // The base exchange runs first; the font combo is then handled here on both load and save.
    PrefPageBase::DoDataExchange(dx);
    if (!fields || fieldCount <= kFontField) return;
    DialogField& font = fields[kFontField];
    HWND combo = ::GetDlgItem(m_handle, kFontCombo);
    if (!combo) return;
    if (dx->m_saving) {
        const LRESULT chosen = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
        // With no selection (CB_ERR is negative), no text buffer or no capacity, the stored face
        // is left unchanged.
        if (chosen < 0 || !font.value.text || font.upper <= 0) return;
        const LRESULT length = ::SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(chosen), 0);
        // The length must leave room for the terminator. For example, with an upper bound of 32, a
        // face of up to 31 characters is copied, and a longer one keeps the old text.
        if (length < 0 || length >= font.upper) return;
        ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(chosen), reinterpret_cast<LPARAM>(font.value.text));
        return;
    }
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const FontList& list = TheFontList();
    // Element 0 repeats the default face; the installed faces follow in list order.
    const InstalledFont* faces = list.size > 1 ? list.items + 1 : nullptr;
    const int32_t count = list.size > 1 ? list.size - 1 : 0;
    for (int32_t i = 0; i < count; ++i)
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(faces[i].faceName));
    // A negative result from PreselectMathFont leaves the combo with no selection.
    const int32_t chosen = PreselectMathFont(faces, count, font.value.text);
    if (chosen >= 0) ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void PrefSystemPage::OnResetAll() {
    CPropertySheet* sheet = GetSheet();
    void* record = nullptr;
    // The record is null when the sheet is not a CYRNPropSheet; PreferencesSystemDefaults receives
    // it either way.
    if (sheet && sheet->IsKindOf(RUNTIME_CLASS(CYRNPropSheet))) record = static_cast<CYRNPropSheet*>(sheet)->record;
    PreferencesSystemDefaults(record);
    // Reloads this page from the reset values and repaints it; other pages are not reloaded here.
    UpdateData(false);
    ::InvalidateRect(m_handle, nullptr, TRUE);
}

void PrefSystemPage::OnEditColorMenu() {
    if (!fields || fieldCount <= kColorMenuField) return;
    CustomColorBlock* block = fields[kColorMenuField].value.colors;
    // Entries the block does not fill still show a colour.
    uint32_t custom[kMaxCustomColors];
    CopyCustomColors(kDefaultCustomColors, custom, kMaxCustomColors);
    // With no block, nothing is copied in or written back, so the dialog changes only the local
    // copy.
    const int32_t held = block ? block->count : 0;
    if (block) CopyCustomColors(block->colors, custom, held);
    // The dialog opens on the first custom colour.
    uint32_t color = custom[0];
    if (!RunTemplateColorDialog(this, kEditColorMenuTemplate, &color, custom)) return;
    // Only the first held entries are written back; edits to the default entries past them are
    // dropped when the function returns.
    if (block) CopyCustomColors(custom, block->colors, held);
}
