/*
 * Runs a modal calculator dialog in which the engine's calc editor builds an expression. Keypad
 * keys, menu buttons, typed characters and clicks in the expression area become CalcEditor calls.
 * Each call is bracketed by BeginEditorDraw and EndEditorDraw so the editor can draw through a DC
 * on the expression control. After the call, RefreshKeys enables controls from GetCalcKeyStates
 * and RefreshDisplay shows either the result layout or a status message. A splitter between the
 * display and the expression area can be dragged. Caret blinking and display rebuilds come either
 * from a timer or from idle passes.
 */
#include "ui/dialogs/calc_dialog.h"

#include <cstring>

#include "engine/calc/calc_editor.h"
#include "engine/core/services/colors.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/text_style.h"
#include "engine/core/services/views.h"
#include "engine/interact/command_state.h"
#include "engine/interact/command_table.h"
#include "engine/interact/pick_session.h"
#include "engine/text/layout.h"
#include "engine/text/string_groups.h"
#include "platform/win32/button_images.h"
#include "platform/win32/fonts.h"
#include "platform/win32/menu_items.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/render/port_text.h"
#include "platform/win32/shell.h"
#include "platform/win32/shell_windows.h"
#include "ui/dialogs/popup_menu_button.h"
#include "ui/dialogs/state_button.h"
#include "ui/frames/engine_commands.h"
#include "ui/portable/calc_keys.h"
#include "ui/resource_ids.h"

using namespace calc_keys;

namespace {

// These are the CalcEditorStatus values for which a message string replaces the result display.
constexpr int32_t kStatusEmptyExpression = 6;
constexpr int32_t kStatusTooComplex = 7;
constexpr UINT kEmptyHelpText = IDS_CALC_EMPTY_HELP;
constexpr UINT kTooComplexText = IDS_CALC_TOO_COMPLEX;
// The menu buttons post their control id plus this value. The command range in the message map
// therefore covers buttons 4 to 7, and OnMenuButton subtracts the value back out.
constexpr int kMenuButtonCommand = 2000;
// The menu code that SelectAllCommand maps through the command table to the select-all command.
constexpr uint32_t kSelectAllMenuCode = 46;
// The least gap between two idle-driven editor steps in OnKickIdle.
constexpr uint32_t kIdleStepMs = 50;
// Started instead of the wake timer when the later release supplies calculatorTimerMs. Each tick
// runs one editor step.
constexpr UINT_PTR kEditorTimer = 2;
// Where the editor runs on idle passes, this timer wakes the dialog's loop while nothing
// else comes, so that the caret goes on blinking without the loop spinning; its ticks do
// nothing else (the idle pass that follows each one does the step).
constexpr UINT_PTR kIdleWakeTimer = 3;
constexpr UINT kIdleWakeMs = 100;
// The font number and size put into the text style from which the result display's font is made.
constexpr int32_t kDisplayFontNumber = 1;
constexpr int32_t kDisplayFontSize = 16;
// How far the menu check mark is drawn from the item's top-left corner.
constexpr int32_t kCheckInset = 2;

// Kept for the whole process, so each new calculator opens where the last one was.
RememberedPosition gCalcPosition{};

// The menu buttons in the order the dialog keeps them, and the menu each opens.
constexpr int kMenuButtonIds[4] = { kCalcFormsButton, kCalcValuesButton, kCalcFunctionsButton, kCalcUnitsButton };
// Any id not listed here, the forms button included, gives the forms menu.
int32_t MenuKindOfButton(int button) {
    switch (button) {
    case kCalcValuesButton: return kCalcMenuValues;
    case kCalcFunctionsButton: return kCalcMenuFunctions;
    case kCalcUnitsButton: return kCalcMenuUnits;
    default: return kCalcMenuForms;
    }
}

// The variable key's bitmap for the forms 0 to 3.
constexpr int kVariableBitmapIds[4] = { 1099, 1100, 1102, 1101 };

// One row per control: keys and buttons ride the bottom edge, the display takes the
// spare height, the expression area the rest.
const ControlAnchor kCalcAnchors[] = {
    { 1080, 0x24, 0 }, { 1081, 0x24, 0 }, { 1082, 0x24, 0 }, { 1083, 0x24, 0 }, { 1084, 0x24, 0 },
    { 1085, 0x24, 0 }, { 1086, 0x24, 0 }, { 1087, 0x24, 0 }, { 1088, 0x24, 0 }, { 1089, 0x24, 0 },
    { 1090, 0x24, 0 }, { 1099, 0x24, 0 }, { 1093, 0x24, 0 }, { 1094, 0x24, 0 }, { 1095, 0x24, 0 },
    { 1096, 0x24, 0 }, { 1097, 0x24, 0 }, { 1091, 0x24, 0 }, { 1092, 0x24, 0 }, { 1098, 0x24, 0 },
    { 4, 0x24, 0 },    { 5, 0x24, 0 },    { 6, 0x24, 0 },    { 7, 0x24, 0 },    { ID_HELP, 0x24, 0 },
    { IDCANCEL, 0x24, 0 }, { IDOK, 0x24, 0 },
    { kCalcExpression, 0x121, kMinPaneHeight }, { kCalcExpressionFrame, 0x121, 0 },
    { kCalcDisplay, 0x91, kMinPaneHeight },     { kCalcDisplayFrame, 0x91, 0 },
    { kCalcMessage, 0x94, 0 },
    { 0, 0, 0 },
};

// MessageBeep with -1 plays the simple beep.
void Beep() { MessageBeep(static_cast<UINT>(-1)); }

// GetKeyState sets the high bit while the key is held down.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Maps the menu code to a command row, and the row to a slot in the command state. If either
// lookup fails it returns 0, which no Ctrl-key command equals in PreTranslateMessage once a zero
// there has already been ruled out.
UINT SelectAllCommand() {
    uint32_t row = 0, slot = 0;
    if (!MenuCodeToCommandRow(kSelectAllMenuCode, &row) || !CmdStateFindItem(row, &slot)) return 0;
    return kEngineCommandFirst + slot;
}


}  // namespace

// The dialog is made on the heap and deleted once DoModal returns. Only an end through OK counts
// as success.
bool RunCalcDialog(int32_t helpTopic, int32_t titleItem) {
    auto* dialog = new CCalcDialog(helpTopic, titleItem);
    const INT_PTR result = dialog->DoModal();
    delete dialog;
    return result == IDOK;
}

// Keypad ids 1080 to 1099 all go to OnKeypad.
BEGIN_MESSAGE_MAP(CCalcDialog, CYRNDialog)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_MENUSELECT()
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
    ON_MESSAGE(kCalcRefreshMessage, OnRefresh)
    ON_COMMAND_RANGE(kMenuButtonCommand + 4, kMenuButtonCommand + 7, OnMenuButton)
    ON_COMMAND_RANGE(1080, 1099, OnKeypad)
END_MESSAGE_MAP()

CCalcDialog::CCalcDialog(int32_t topic, int32_t title) : CYRNDialog(kCalcTemplate, nullptr, nullptr, true) {
    helpTopic = topic;
    titleItem = title;
}

// The icons and the display font belong to the dialog. The buttons are unsubclassed before they
// are deleted, so their windows no longer route messages to freed objects.
// SetCalculatorArea(nullptr) undoes the area set in OnInitDialog.
CCalcDialog::~CCalcDialog() {
    for (HICON& b : keyBitmaps) {
        if (b) DestroyIcon(b);
        b = nullptr;
    }
    for (HICON& b : variableBitmaps) {
        if (b) DestroyIcon(b);
        b = nullptr;
    }
    if (displayFont) DeleteObject(displayFont);
    for (PopupMenuButton*& button : menuButtons) {
        if (button && button->m_handle) button->UnsubclassWindow();
        delete button;
        button = nullptr;
    }
    if (display && display->m_handle) display->UnsubclassWindow();
    delete display;
    display = nullptr;
    SetCalculatorArea(nullptr);
}

// Every calculator shares gCalcPosition. When save is true the current position is written into
// it, otherwise it is read from it.
bool CCalcDialog::ExchangeRememberedPosition(bool save, DialogCorner* corner) {
    return ExchangePosition(&gCalcPosition, save, corner);
}

bool CCalcDialog::OnInitDialog() {
    CYRNDialog::OnInitDialog();
    char title[256] = "";
    // The title is the string at titleItem in the motion texts group, cut to fit the 256-byte
    // buffer.
    CopyGroupString256(kGroupMotionTexts, titleItem, title);
    SetWindowText(title);
    // Tells the engine which window the editor draws into. It stays set until the destructor
    // clears it.
    SetCalculatorArea(::GetDlgItem(m_handle, kCalcExpression));

    HINSTANCE instance = GetAppInstance();
    // Icons, so that a disabled key shows its symbol greyed.
    for (int id = kFirstKey; id <= kDeleteKey; ++id) {
        // keyBitmaps is indexed from kFirstKey, so the ids from kFirstKey to kDeleteKey must be
        // contiguous.
        HICON& b = keyBitmaps[id - kFirstKey];
        b = LoadButtonIcon(instance, static_cast<UINT>(id), LR_LOADMAP3DCOLORS);
        ShowButtonIcon(::GetDlgItem(m_handle, id), b);
    }
    // There is one icon per form, indexed by form number. SetVariableKey picks from these.
    for (int form = 0; form < 4; ++form)
        variableBitmaps[form] = LoadButtonIcon(instance, static_cast<UINT>(kVariableBitmapIds[form]), LR_LOADMAP3DCOLORS);

    for (int i = 0; i < 4; ++i) {
        // Without items of their own they ask the dialog for their menus (id + 2000).
        menuButtons[i] = new PopupMenuButton;
        // Attached rather than subclassed through the dialog; the destructor unsubclasses them.
        menuButtons[i]->Attach(::GetDlgItem(m_handle, kMenuButtonIds[i]));
    }
    display = new StateButton(kCalcDisplay);
    display->SubclassDlgItem(kCalcDisplay, this);

    // In the calculation form the forms button and the variable key are hidden, and the keys
    // around them are moved up.
    if (CalcEditorForm() == kCalculationForm) PlaceForCalculation();

    TextStyle style{};
    style.field[kStyleFont] = kDisplayFontNumber;
    style.field[kStyleSize] = kDisplayFontSize;
    // If no font can be made, the display keeps its template font.
    displayFont = CreateStyleFont(&style, nullptr);
    if (displayFont) display->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(displayFont), TRUE);
    SetVariableKey(CalcEditorForm());
    // Gives the editor the expression area's size in the area's own coordinates, with no draw
    // state. OnSize and MoveSplitter repeat this whenever the area changes.
    const RECT area = ControlRect(kCalcExpression);
    const ScreenRect frame{ 0, 0, static_cast<int16_t>(area.right - area.left), static_cast<int16_t>(area.bottom - area.top) };
    DrawCalcEditor(nullptr, &frame);
    RefreshDisplay();
    bool flags[kKeyGroupCount];
    bool picks = false;
    GetCalcKeyStates(flags, &picks);
    ApplyKeyStates(flags, picks);
    // From here on, resizing moves or stretches each control as its row in kCalcAnchors says.
    SetAnchors(kCalcAnchors, true);
    // Where the editor runs on a timer, it goes on while no idle messages come (a menu
    // or a drag elsewhere holds the message loop); the timer ends with the window.
    if (const auto timerMs = LaterForms().window.calculatorTimerMs) SetTimer(kEditorTimer, timerMs());
    else SetTimer(kIdleWakeTimer, kIdleWakeMs);
    return false;   // the expression area has the focus
}

// The point key takes the hidden variable key's rectangle. The zero key is stretched from its own
// left edge to the point key's old right edge. For example, with zero at 10 to 50 and point at 50
// to 90, zero then spans 10 to 90.
void CCalcDialog::PlaceForCalculation() {
    EnableControl(kCalcFormsButton, false);
    ::ShowWindow(::GetDlgItem(m_handle, kCalcFormsButton), SW_HIDE);
    const RECT variable = ControlRect(kVariableKey);
    const RECT point = ControlRect(kPointKey);
    const RECT zero = ControlRect(kFirstKey);
    ::ShowWindow(::GetDlgItem(m_handle, kVariableKey), SW_HIDE);
    ::SetWindowPos(::GetDlgItem(m_handle, kPointKey), nullptr, variable.left, variable.top, variable.right - variable.left,
                   variable.bottom - variable.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(::GetDlgItem(m_handle, kFirstKey), nullptr, zero.left, zero.top, point.right - zero.left,
                   zero.bottom - zero.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns an empty rectangle when the control does not exist, in dialog client coordinates
// otherwise.
RECT CCalcDialog::ControlRect(int id) const {
    RECT r{};
    HWND control = ::GetDlgItem(m_handle, id);
    if (control && ::GetWindowRect(control, &r)) MapWindowPoints(nullptr, m_handle, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Shifts only the top by dTop and the bottom by dBottom, keeping left and right. With dTop 0 and
// dBottom 5, the control grows 5 pixels downward.
void CCalcDialog::MoveControlEdges(int id, int32_t dTop, int32_t dBottom) {
    HWND control = ::GetDlgItem(m_handle, id);
    if (!control) return;
    const RECT r = ControlRect(id);
    ::SetWindowPos(control, nullptr, r.left, r.top + dTop, r.right - r.left, r.bottom + dBottom - r.top - dTop,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(control, nullptr, TRUE);
}

void CCalcDialog::SetVariableKey(int32_t form) {
    // Forms outside 0 to 3, or forms whose icon failed to load, leave the current icon in place.
    if (form < 0 || form > 3 || !variableBitmaps[form]) return;
    ShowButtonIcon(::GetDlgItem(m_handle, kVariableKey), variableBitmaps[form]);
}

// ---- Keys and display --------------------------------------------------------------

void CCalcDialog::ApplyKeyStates(const bool* flags, bool picks) {
    // The ten digit keys are taken to be kFirstKey and the nine ids after it.
    for (int id = kFirstKey; id < kFirstKey + 10; ++id) EnableControl(id, flags[kKeyDigits]);
    EnableControl(kPointKey, flags[kKeyDecimalPoint]);
    for (int id = kFirstOperatorKey; id <= kLastOperatorKey; ++id) EnableControl(id, flags[kKeyOperators]);
    // The minus may begin an operand where no other operator may stand.
    EnableControl(kFirstOperatorKey + 1, flags[kKeyMinus]);
    EnableControl(kCloseKey, flags[kKeyClose]);
    EnableControl(kCloseKey - 1, flags[kKeyOperands]);
    EnableControl(kCalcValuesButton, flags[kKeyOperands]);
    EnableControl(kVariableKey, flags[kKeyOperands]);
    EnableControl(kCalcFunctionsButton, flags[kKeyOperands]);
    EnableControl(kCalcUnitsButton, flags[kKeyUnits]);
    EnableControl(kDeleteKey, flags[kKeyHasBefore]);
    EnableControl(IDOK, flags[kKeyValid]);
    // When the expression is valid, OK gets the default-button look and Cancel loses it.
    if (flags[kKeyValid]) {
        SendDlgItemMessage(IDOK, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        SendDlgItemMessage(IDCANCEL, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    SetAcceptsPicks(picks);
}

void CCalcDialog::RefreshKeys() {
    bool flags[kKeyGroupCount];
    bool picks = false;
    // If the key states cannot be read, every control keeps its current enabled state.
    if (!GetCalcKeyStates(flags, &picks)) return;
    ApplyKeyStates(flags, picks);
}

// Shows either the message or the display, never both, and puts the focus back on the expression
// area afterwards.
void CCalcDialog::RefreshDisplay() {
    int32_t status = 0;
    CalcEditorStatus(&status);
    HWND message = ::GetDlgItem(m_handle, kCalcMessage);
    if (status == kStatusEmptyExpression || status == kStatusTooComplex) {
        if (display) display->ShowWindow(SW_HIDE);
        CString text;
        text.LoadString(status == kStatusTooComplex ? kTooComplexText : kEmptyHelpText);
        ::SetWindowTextA(message, text);
        ::ShowWindow(message, SW_SHOW);
    } else {
        if (display) {
            display->SetLayout(BuildCalcDisplay());
            display->ShowWindow(SW_SHOW);
        }
        ::ShowWindow(message, SW_HIDE);
    }
    ::SetFocus(::GetDlgItem(m_handle, kCalcExpression));
}

// Must be paired with EndEditorDraw, which restores the font and background mode saved here. It
// returns false when there is no area or DC, and callers then pass a null draw state to the
// editor.
bool CCalcDialog::BeginEditorDraw(LayoutDrawState* state, GraphicsPort* port) {
    HWND area = ::GetDlgItem(m_handle, kCalcExpression);
    editorDC = area ? ::GetDC(area) : nullptr;
    if (!editorDC) return false;
    editorOldFont = SelectObject(editorDC, GetStockObject(DEFAULT_GUI_FONT));
    MakeDrawStateForDC(state, port, editorDC, false);
    port->hwnd = area;
    editorOldMode = SetBkMode(editorDC, TRANSPARENT);
    return true;
}

// Does nothing if BeginEditorDraw failed, so callers may call it unconditionally.
void CCalcDialog::EndEditorDraw() {
    if (!editorDC) return;
    SetBkMode(editorDC, editorOldMode);
    SelectObject(editorDC, editorOldFont);
    ::ReleaseDC(::GetDlgItem(m_handle, kCalcExpression), editorDC);
    editorDC = nullptr;
}

// Every edit follows the same order: draw bracket, editor call, end of bracket, then the refresh
// of keys and display.
void CCalcDialog::InsertToken(uint16_t code) {
    GraphicsPort port;
    LayoutDrawState state;
    const bool drawing = BeginEditorDraw(&state, &port);
    CalcEditorInsertAndDraw(code, drawing ? &state : nullptr);
    EndEditorDraw();
    RefreshKeys();
    RefreshDisplay();
}

void CCalcDialog::MoveCaret(int32_t code) {
    GraphicsPort port;
    LayoutDrawState state;
    const bool drawing = BeginEditorDraw(&state, &port);
    CalcEditorMoveCaret(code, KeyDown(VK_SHIFT), drawing ? &state : nullptr);
    EndEditorDraw();
    RefreshKeys();
    RefreshDisplay();
}

// When the editor does not take the character, no refresh happens. The consumed flag tells
// PreTranslateMessage whether to stop the message or let the base class see it.
bool CCalcDialog::TypeLetter(char character) {
    GraphicsPort port;
    LayoutDrawState state;
    const bool drawing = BeginEditorDraw(&state, &port);
    bool consumed = false;
    const bool took = CalcEditorTypeLetter(character, drawing ? &state : nullptr, &consumed);
    EndEditorDraw();
    if (!took) return consumed;
    RefreshKeys();
    RefreshDisplay();
    return true;
}

// KeypadStepFor turns the key and the current form into a caret move or a token to insert. Any
// other action does nothing.
void CCalcDialog::OnKeypad(UINT id) {
    const KeypadStep step = KeypadStepFor(static_cast<int32_t>(id), CalcEditorForm());
    if (step.action == KeypadAction::kMoveCaret) MoveCaret(step.code);
    else if (step.action == KeypadAction::kInsert) InsertToken(static_cast<uint16_t>(step.code));
}

void CCalcDialog::OnOK() {
    // Enter reaches here even while the expression is unfinished; only a valid one may
    // end the dialog, or what was typed would be lost without a word.
    HWND ok = ::GetDlgItem(m_handle, IDOK);
    if (!ok || !::IsWindowEnabled(ok)) {
        Beep();
        return;
    }
    CYRNDialog::OnOK();
}

// Messages for windows outside this dialog go straight to the base class.
bool CCalcDialog::PreTranslateMessage(MSG* msg) {
    if (msg->hwnd != m_handle && !::IsChild(m_handle, msg->hwnd)) return CYRNDialog::PreTranslateMessage(msg);
    switch (msg->message) {
    case WM_KEYDOWN: {
        const UINT key = static_cast<UINT>(msg->wParam);
        switch (key) {
        // Returning true also skips TranslateMessage, so Space produces no character and never
        // reaches the focused control.
        case VK_SPACE: return true;
        case VK_END: MoveCaret(kCaretEnd); return true;
        case VK_HOME: MoveCaret(kCaretHome); return true;
        case VK_LEFT: MoveCaret(kCaretLeft); return true;
        case VK_UP: MoveCaret(kCaretUp); return true;
        case VK_RIGHT: MoveCaret(kCaretRight); return true;
        case VK_DOWN: MoveCaret(kCaretDown); return true;
        case VK_DELETE: MoveCaret(kCaretDelete); return true;
        case VK_RETURN:
        case VK_ESCAPE:
            // Their characters decide, below.
            ::TranslateMessage(msg);
            return true;
        default: break;
        }
        // Ctrl+Alt (AltGr) with a letter types a character, which comes as WM_CHAR.
        if (KeyDown(VK_CONTROL) && !KeyDown(VK_MENU) && key >= 'A' && key <= 'Z') {
            // With no command bound, the key goes on to the base class. A bound command other than
            // select-all is swallowed and does nothing here.
            const UINT command = LookupCtrlKeyCommand(key, KeyDown(VK_SHIFT));
            if (command == 0) break;
            if (command == SelectAllCommand()) MoveCaret(kCaretSelectAll);
            return true;
        }
        break;
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
        const char c = static_cast<char>(msg->wParam);
        if (c == 1) return true;   // Ctrl+A: its key-down did the selecting
        // Backspace becomes a caret action in the editor, not a typed character.
        if (c == '\b') {
            MoveCaret(kCaretBackspace);
            return true;
        }
        if (c == '\r') {
            OnOK();
            return true;
        }
        // The Escape character cancels the dialog.
        if (c == 27) {
            OnCancel();
            return true;
        }
        // Characters the editor neither takes nor consumes fall through to the base class.
        if (TypeLetter(c)) return true;
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        HWND area = ::GetDlgItem(m_handle, kCalcExpression);
        // Only clicks inside the expression area are handled. The lParam coordinates are therefore
        // relative to that area.
        if (msg->hwnd != area) break;
        const ScreenPoint at{ static_cast<int16_t>(GET_X_LPARAM(msg->lParam)),
                              static_cast<int16_t>(GET_Y_LPARAM(msg->lParam)) };
        GraphicsPort port;
        LayoutDrawState state;
        const bool drawing = BeginEditorDraw(&state, &port);
        CalcEditorMouseDown(at, (msg->wParam & MK_SHIFT) != 0, drawing ? &state : nullptr);
        EndEditorDraw();
        // The keys and display are refreshed later, when kCalcRefreshMessage reaches OnRefresh.
        PostMessage(kCalcRefreshMessage, 0, 0);
        return true;
    }
    default: break;
    }
    return CYRNDialog::PreTranslateMessage(msg);
}

LRESULT CCalcDialog::OnRefresh(WPARAM, LPARAM) {
    RefreshKeys();
    RefreshDisplay();
    return 0;
}

// ---- Picking and menus -------------------------------------------------------------

void CCalcDialog::OnObjectPicked(PickApplyFn apply) {
    // The pick session's apply routine inserts the value's token into the model.
    if (PickSessionApply(apply) != 0) {
        // Nothing is refreshed unless the pick session reports that it applied a value.
        RefreshKeys();
        RefreshDisplay();
        ::InvalidateRect(::GetDlgItem(m_handle, kCalcExpression), nullptr, FALSE);
    }
    // Pending redraws are flushed whether or not the pick was applied.
    FlushPendingRedraw(1);
}

void CCalcDialog::OnMenuButton(UINT id) {
    // Undoes the offset that the menu buttons add, giving back the button's control id.
    const int button = static_cast<int>(id) - kMenuButtonCommand;
    HWND control = ::GetDlgItem(m_handle, button);
    HMENU menu = CreatePopupMenu();
    if (!control || !menu) {
        if (menu) DestroyMenu(menu);
        return;
    }
    // The button's text, at most 80 characters, becomes a greyed title item above a separator.
    char title[81] = "";
    ::GetWindowTextA(control, title, sizeof title);
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 0, title);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    const int32_t kind = MenuKindOfButton(button);
    // Item ids start at 1 because TrackPopupMenu returns 0 when nothing is chosen.
    uint32_t counter = 1;   // 0 is no choice
    BuildCalcPopupMenu(reinterpret_cast<PopupMenu*>(menu), kind, &counter);
    RECT r{};
    ::GetWindowRect(control, &r);
    // While this flag is set, OnMenuSelect hands the highlighted item's object to the dialog as
    // the focus object. Afterwards the focus object is cleared.
    menuTracking = true;
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_VERTICAL, r.left, r.top, 0, m_handle, nullptr));
    menuTracking = false;
    SetDialogFocusObject(nullptr);
    FlushPendingRedraw(1);
    Invalidate();
    if (chosen != 0) ChooseMenuItem(kind, chosen);
    // The engine's menu data is freed only after ChooseMenuItem has used the chosen item.
    FreeCalcPopupMenu();
    DestroyMenu(menu);
}

void CCalcDialog::ChooseMenuItem(int32_t kind, uint32_t item) {
    if (!DoCalcMenuItem(item)) return;
    // A change of form also changes the variable key's icon.
    if (kind == kCalcMenuForms) SetVariableKey(CalcEditorForm());
    RefreshKeys();
    RefreshDisplay();
    ::InvalidateRect(::GetDlgItem(m_handle, kCalcExpression), nullptr, FALSE);
}

void CCalcDialog::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
    if (menuTracking) {
        // Separators, submenus and a null menu handle all give no object, so the focus object is
        // cleared while they are highlighted.
        SketchObject* object = (flags & (MF_POPUP | MF_SEPARATOR)) || menu == nullptr ? nullptr : CalcMenuItemObject(item);
        SetDialogFocusObject(object);
        FlushPendingRedraw(1);
    }
    Default();
}

// ---- Owner drawing -----------------------------------------------------------------

namespace {

// Hands a menu item's request to the later release's menu class, which takes the item's
// layout in place of its key, for this request only.
template <class Request>
void PassWithLayout(Request* request, LayoutNode* layout, void (*form)(void*)) {
    // The original itemData is restored afterwards, so the menu keeps its own key for later draw
    // and measure requests.
    const ULONG_PTR key = request->itemData;
    request->itemData = reinterpret_cast<ULONG_PTR>(layout);
    form(request);
    request->itemData = key;
}

}  // namespace

void CCalcDialog::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    if (dis->CtlType == ODT_MENU) {
        LayoutNode* layout = CalcMenuItemLayout(static_cast<uint32_t>(dis->itemData));
        if (!layout) return;
        // When the later release provides a menu drawing routine, it draws the item in place of
        // the code below.
        if (const auto form = LaterForms().window.drawMenuItem) {
            PassWithLayout(dis, layout, form);
            return;
        }
        HDC dc = dis->hDC;
        // The item was measured in the dialogs' font: a menu's DC comes with the menu
        // font, whose wider letters would run into each other at the measured places.
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        const bool selected = (dis->itemState & ODS_SELECTED) != 0;
        const RECT& r = dis->rcItem;
        FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
        const COLORREF textColor = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        GraphicsPort port;
        LayoutDrawState state;
        MakeDrawStateForDC(&state, &port, dc, false);
        ColorRefToStyle(textColor, &state.style);
        const int checkWidth = GetSystemMetrics(SM_CXMENUCHECK);
        if (dis->itemState & ODS_CHECKED) DrawMenuCheckMark(dc, r.left + kCheckInset, r.top + kCheckInset, textColor);
        // The layout is measured only when it is marked dirty.
        if (layout->dirty) MeasureLayout(layout, &state);
        // The text starts after the check-mark column and the gap. The baseline sits one pixel
        // above top plus ascent: with a top of 20 and an ascent of 12, y is 31.
        state.x = static_cast<int16_t>(r.left + checkWidth + kMenuLayoutGap);
        state.y = static_cast<int16_t>(r.top + layout->ascent - 1);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        DrawLayout(layout, &state);
        SetBkMode(dc, oldMode);
        SelectObject(dc, oldFont);
        return;
    }
    // The expression area is owner-drawn: it is filled with the window colour, then the editor
    // draws into the item's rectangle.
    if (id == kCalcExpression) {
        HDC dc = dis->hDC;
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        GraphicsPort port;
        LayoutDrawState state;
        MakeDrawStateForDC(&state, &port, dc, false);
        port.hwnd = dis->hwndItem;
        FillRect(dc, &dis->rcItem, GetSysColorBrush(COLOR_WINDOW));
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const ScreenRect frame{ static_cast<int16_t>(dis->rcItem.left), static_cast<int16_t>(dis->rcItem.top),
                                static_cast<int16_t>(dis->rcItem.right), static_cast<int16_t>(dis->rcItem.bottom) };
        DrawCalcEditor(&state, &frame);
        SetBkMode(dc, oldMode);
        SelectObject(dc, oldFont);
        return;
    }
    CYRNDialog::OnDrawItem(id, dis);
}

void CCalcDialog::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
    if (mis->CtlType != ODT_MENU) {
        CYRNDialog::OnMeasureItem(id, mis);
        return;
    }
    // Items with no layout are left at the size the system gave them.
    LayoutNode* layout = CalcMenuItemLayout(static_cast<uint32_t>(mis->itemData));
    if (!layout) return;
    if (const auto form = LaterForms().window.measureMenuItem) {
        PassWithLayout(mis, layout, form);
        return;
    }
    if (layout->dirty) MeasureLayoutInMenuFont(layout, m_handle);
    // The size comes from the check-mark width plus the layout's width, ascent and descent.
    const MenuItemSize size =
        CalcMenuItemSize(GetSystemMetrics(SM_CXMENUCHECK), layout->width, layout->ascent, layout->descent);
    mis->itemWidth = static_cast<UINT>(size.width);
    mis->itemHeight = static_cast<UINT>(size.height);
}

// ---- The splitter ------------------------------------------------------------------

BOOL CCalcDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    POINT p{};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    const RECT area = ControlRect(kCalcExpression);
    const RECT frame = ControlRect(kCalcDisplayFrame);
    // Over the expression area the cursor is an I-beam.
    if (PtInRect(&area, p)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
        return TRUE;
    }
    // The splitter is the gap from the display frame's bottom to the expression area's top, within
    // the frame's width. With the frame's bottom at 120 and the area's top at 126, rows 120 to 125
    // show the sizing cursor.
    if (p.x >= frame.left && p.x < frame.right && p.y >= frame.bottom && p.y < area.top) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
        return TRUE;
    }
    return CYRNDialog::OnSetCursor(wnd, hitTest, message);
}

void CCalcDialog::OnLButtonDown(UINT flags, CPoint point) {
    const RECT area = ControlRect(kCalcExpression);
    const RECT frame = ControlRect(kCalcDisplayFrame);
    // A press in the same gap that OnSetCursor tests captures the mouse and starts a splitter
    // drag.
    if (point.x >= frame.left && point.x < frame.right && point.y >= frame.bottom && point.y < area.top) {
        SetCapture();
        splitterCaptured = true;
        splitterStart = { point.x, point.y };
        return;
    }
    CYRNDialog::OnLButtonDown(flags, point);
}

void CCalcDialog::OnMouseMove(UINT, CPoint point) {
    if (!splitterCaptured || ::GetCapture() != m_handle) return;
    // The start point moves only by the distance the splitter actually moved. From 100 with the
    // mouse at 110 and a clamp that allows 4, the start becomes 104, and a move to 112 then asks
    // for 8.
    splitterStart.y += MoveSplitter(point.y - splitterStart.y);
}

void CCalcDialog::OnLButtonUp(UINT, CPoint) {
    if (!splitterCaptured) return;
    splitterCaptured = false;
    // Capture is released only if this window still holds it.
    if (::GetCapture() == m_handle) ::ReleaseCapture();
}

// Returns the distance actually moved after ClampSplitterMove, 0 when nothing moved. Display-side
// controls move their bottoms and expression-side controls move their tops, so the gap keeps its
// height.
int32_t CCalcDialog::MoveSplitter(int32_t dy) {
    const RECT frame = ControlRect(kCalcDisplayFrame);
    const RECT area = ControlRect(kCalcExpression);
    dy = ClampSplitterMove(dy, frame.top, frame.bottom, area.top, area.bottom);
    if (dy == 0) return 0;
    MoveControlEdges(kCalcDisplayFrame, 0, dy);
    MoveControlEdges(kCalcDisplay, 0, dy);
    MoveControlEdges(kCalcMessage, 0, dy);
    MoveControlEdges(kCalcExpression, dy, 0);
    MoveControlEdges(kCalcExpressionFrame, dy, 0);
    const RECT moved = ControlRect(kCalcExpression);
    // Covers both the old and the new gap. With the frame's bottom at 120, the area's top at 126
    // and dy of -10, rows 110 to 126 are repainted.
    RECT band{ 0, (dy < 0 ? frame.bottom + dy : frame.bottom), 0, (dy < 0 ? area.top : area.top + dy) };
    RECT client{};
    GetClientRect(&client);
    band.right = client.right;
    InvalidateRect(&band, TRUE);
    const ScreenRect editorFrame{ 0, 0, static_cast<int16_t>(moved.right - moved.left),
                                  static_cast<int16_t>(moved.bottom - moved.top) };
    DrawCalcEditor(nullptr, &editorFrame);
    return dy;
}

void CCalcDialog::OnSize(UINT type, int cx, int cy) {
    CYRNDialog::OnSize(type, cx, cy);
    if (!::GetDlgItem(m_handle, kCalcExpression)) return;
    // Passing 0 lets ClampSplitterMove correct the split after the anchors have resized the panes.
    // If it returns 0, nothing moves.
    MoveSplitter(0);
    const RECT area = ControlRect(kCalcExpression);
    const ScreenRect editorFrame{ 0, 0, static_cast<int16_t>(area.right - area.left),
                                  static_cast<int16_t>(area.bottom - area.top) };
    DrawCalcEditor(nullptr, &editorFrame);
}

// ---- Idle --------------------------------------------------------------------------

LRESULT CCalcDialog::OnKickIdle(WPARAM wParam, LPARAM count) {
    // When the later release drives the editor by timer, idle passes are left to the base class.
    if (LaterForms().window.calculatorTimerMs) return CYRNDialog::OnKickIdle(wParam, count);
    // The first three idle passes only ask for more, without stepping the editor.
    if (count < 3) return TRUE;
    const uint32_t now = GetTickCount();
    // The unsigned subtraction still gives the right gap when GetTickCount wraps around.
    if (now - lastIdleTick > kIdleStepMs) {
        lastIdleTick = now;
        EditorIdleStep();
    }
    // More idle passes only while the engine has work left (an animation): asking for
    // them always would keep a core busy for as long as the dialog is open.
    return IdleUpdate(0) ? TRUE : FALSE;
}

void CCalcDialog::OnTimer(UINT_PTR id) {
    // Wake ticks only end the wait in the message loop; the idle pass that follows does the work.
    if (id == kIdleWakeTimer) return;
    if (id != kEditorTimer) {
        Default();
        return;
    }
    EditorIdleStep();
    IdleUpdate(0);
}

// The editor is redrawn only when the caret's shown state changed in this step. The display's
// layout is rebuilt only when CalcEditorIdle asks for it.
void CCalcDialog::EditorIdleStep() {
    GraphicsPort port;
    LayoutDrawState state;
    const bool drawing = BeginEditorDraw(&state, &port);
    const bool caretWas = CalcEditorCaretShown();
    const bool rebuild = CalcEditorIdle();
    if (drawing && caretWas != CalcEditorCaretShown()) DrawCalcEditor(&state, nullptr);
    EndEditorDraw();
    if (rebuild && display) display->SetLayout(BuildCalcDisplay());
}
