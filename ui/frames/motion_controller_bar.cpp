/*
 * Runs the dockable toolbar that drives the front sketch's animations: buttons plus four child
 * controls (target button, speed label, speed box, spin) that sit over separators the toolbar
 * reserves for them. The engine pushes each item's state through RefreshMotionControllerItem,
 * SetItemState and UpdateControl, which enable and check buttons, enable controls and rewrite the
 * speed box. User actions go back to the engine through RunMotionBarCommand (buttons, spin) or
 * ChangeMotionSpeeds (typed speeds). The flags speedUnderEdit, speedEdited and changeCountAtEdit
 * decide whether the engine's text may overwrite the box. targetList lives only while the target
 * menu is open, where OnMenuSelect reads it to highlight the object under the menu item.
 */
#include "ui/frames/motion_controller_bar.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/services/bars.h"
#include "engine/core/services/command_groups.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/number_locale.h"
#include "engine/core/sketch.h"
#include "engine/core/sketch_object.h"
#include "engine/interact/command_state.h"
#include "engine/interact/motion.h"
#include "engine/interact/selection_census.h"
#include "engine/text/object_labels.h"
#include "platform/rules/shell_rules.h"
#include "platform/win32/shell.h"
#include "platform/win32/shell_windows.h"
#include "ui/app/main_app.h"
#include "ui/frames/main_frame.h"
#include "ui/input_state.h"
#include "ui/portable/motion_bar_rules.h"
#include "ui/resource_ids.h"

namespace {

// Command of each item's control (the spin serves both 3 and 4).
constexpr UINT kItemControl[kMotionBarItemCount] = {
    kMotionAnimateId, kMotionStopId, kMotionPauseId, kMotionSpinId,
    kMotionSpinId, kMotionSpeedBoxId, kMotionTargetId, kMotionReverseId,
};
// Menu item captions are cut to 40 characters; the buffer holds one more for the terminator.
constexpr size_t kTargetItemChars = 40;
// A separator that does not give its width (the tool bar control's default).
constexpr int32_t kPlainSeparatorWidth = 8;
// With the pointer at x 250 over a button whose left edge is at 100, the menu opens at x 160.
constexpr int kMenuLeftOfMouse = 90;

HFONT GuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// How often the front sketch's selection, which the speed box speaks of, has changed. Not
// its structure: an animated parameter puts its dependents back in order at every frame,
// and the edit ended, its text written over, at the first speed it applied.
uint32_t FrontChangeCount() {
    const Sketch* front = gEngine.frontSketch;
    // A count of 0 without a front sketch, so an edit begun with no sketch ends as soon as one
    // with changes appears.
    return front ? front->selectionChangeCount : 0;
}

// Copies the resource text so callers can keep it after the CString is gone.
std::string LoadText(UINT id) {
    CString s;
    s.LoadString(id);
    return std::string(static_cast<const char*>(s));
}

void FreeMovingList(SketchObject* head) {
    // The list is linked through the objects' scratch links: nothing to free but the links.
    while (head) {
        // The next link is read before it is cleared, or the rest of the chain would be lost.
        SketchObject* next = head->tempLink;
        head->tempLink = nullptr;
        head = next;
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(MotionControllerBar, CToolBar)

BEGIN_MESSAGE_MAP(MotionControllerBar, CToolBar)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(kMotionAnimateId, kMotionSpinId, OnAnimateRange)
    ON_COMMAND(kMotionTargetMenuCommand, OnTargetMenu)
    ON_WM_VSCROLL()
    ON_WM_MENUSELECT()
    ON_WM_DRAWITEM()
    ON_WM_SHOWWINDOW()
    ON_WM_WINDOWPOSCHANGED()
    ON_MESSAGE(WM_APP, OnSpeedTyped)
END_MESSAGE_MAP()

MotionControllerBar* TheMotionController() {
    // Null also while the frame's bar has no window yet, so engine callbacks that arrive before
    // creation are ignored.
    CMainFrame* frame = TheMainFrame();
    return frame && frame->m_motionController.m_handle ? &frame->m_motionController : nullptr;
}

// Measures the interface font on a memory DC so OnCreate can size the label and the speed box; if
// measuring fails, charHeight keeps its default of 13.
MotionControllerBar::MotionControllerBar() {
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc) {
        HGDIOBJ old = SelectObject(dc, GuiFont());
        TEXTMETRICA metrics{};
        if (GetTextMetricsA(dc, &metrics)) charHeight = metrics.tmHeight;
        SelectObject(dc, old);
        DeleteDC(dc);
    }
}

// The speed box is the only control on the heap; the others are members whose windows are
// destroyed here.
MotionControllerBar::~MotionControllerBar() {
    if (symbolFont) DeleteObject(symbolFont);
    if (speedBox) {
        if (speedBox->m_handle) speedBox->DestroyWindow();
        delete speedBox;
    }
    if (targetButton.m_handle) targetButton.DestroyWindow();
    if (speedLabel.m_handle) speedLabel.DestroyWindow();
    if (spin.m_handle) spin.DestroyWindow();
}

bool MotionControllerBar::CreateBar(CFrameWnd* frame, bool largeButtons) {
    large = largeButtons;
    const DWORD style = WS_CHILD | BAR_TOP | BAR_TOOLTIPS | BAR_FLYBY_PROMPTS | BAR_HIDE_IN_PLACE | BAR_SIZE_VARIABLE;
    if (!Create(frame, style, 0)) return false;
    // The button is 7 wider and 8 taller than its image: small buttons are 57 by 24.
    const CSize image = large ? CSize(62, 20) : CSize(50, 16);
    SetSizes(CSize(image.cx + 7, image.cy + 8), image);
    if (!LoadBitmap(large ? IDB_MOTION_BAR_LARGE : IDB_MOTION_BAR)) return false;
    // Eleven entries: the separators at 0, 6, 7 and 8 host the target button, label, speed box and
    // spin (see LayoutControls); those at 1, 5 and 9 are plain gaps.
    static const UINT buttons[11] = {
        ID_SEPARATOR, ID_SEPARATOR, kMotionAnimateId, kMotionStopId, kMotionReverseId, ID_SEPARATOR,
        ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, kMotionPauseId,
    };
    if (!SetButtons(buttons, 11)) return false;
    SetWindowText(LoadText(IDS_MOTION_CONTROLLER).c_str());
    // All four buttons start disabled, matching itemStates, which begins with every item at 2
    // (disabled) until the engine reports.
    for (UINT id : { kMotionAnimateId, kMotionStopId, kMotionReverseId, kMotionPauseId })
        SendMessage(TB_ENABLEBUTTON, id, MAKELPARAM(FALSE, 0));
    return true;
}

// Creates the child controls after the toolbar window exists; any failure returns -1, which makes
// the bar's creation fail.
int MotionControllerBar::OnCreate(LPCREATESTRUCT cs) {
    if (CToolBar::OnCreate(cs) == -1) return -1;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const HINSTANCE instance = GetAppInstance();
    const CSize target = large ? CSize(207, 28) : CSize(171, 22);
    // The target button and the speed box are the bar's stops for Tab.
    HWND button = CreateWindowExA(0, "BUTTON", "", child | WS_TABSTOP | BS_OWNERDRAW | WS_DISABLED, 0, 0, target.cx,
                                  target.cy, m_handle, reinterpret_cast<HMENU>(UINT_PTR(kMotionTargetId)), instance,
                                  nullptr);
    // A child control that cannot be created or attached makes the whole bar fail.
    if (!button || !targetButton.Attach(button)) return -1;
    targetButton.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);

    const std::string speedText = LoadText(IDS_MOTION_SPEED_LABEL);
    // Wider where the interface font is larger (120 dots per inch): "Speed:" whole.
    int labelWidth = large ? 48 : 36;
    if (HDC dc = ::GetDC(m_handle)) {
        HGDIOBJ old = ::SelectObject(dc, GuiFont());
        SIZE text{};
        if (::GetTextExtentPoint32A(dc, speedText.c_str(), static_cast<int>(speedText.size()), &text))
            labelWidth = std::max<int>(labelWidth, text.cx + 2);
        ::SelectObject(dc, old);
        ::ReleaseDC(m_handle, dc);
    }
    if (!speedLabel.CreateEx(0, "STATIC", speedText.c_str(), child | SS_LEFT, CRect(0, 0, labelWidth, charHeight + 2), this,
                             kMotionSpeedLabelId))
        return -1;
    speedLabel.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);

    // The box takes the decimal separator and "p" for pi, which the Symbol face shows
    // as the Greek letter, and what an exponent needs: a speed too small or too large
    // for the box is shown with one, and the user may edit it.
    char allowed[24] = {};
    allowed[0] = DecimalSeparator();
    // The separator plus these 16 characters take 17 bytes and the terminator one more, within the
    // 24-byte buffer.
    std::strcat(allowed, "01234567890.pe+-");
    // Allocated without throwing; a null pointer fails creation.
    speedBox = new (std::nothrow) SmartEdit(allowed, 1);
    if (!speedBox) return -1;
    HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", child | WS_TABSTOP | ES_AUTOHSCROLL | WS_DISABLED, 0, 0,
                                large ? 62 : 54, charHeight + 6, m_handle,
                                reinterpret_cast<HMENU>(UINT_PTR(kMotionSpeedBoxId)), instance, nullptr);
    // The negative height asks for that character height in logical units.
    symbolFont = CreateFontA(large ? -14 : -12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 18, "Symbol");
    // If the Symbol font could not be made, the box falls back to the interface font.
    if (!edit || !speedBox->Attach(edit, symbolFont ? symbolFont : GuiFont())) return -1;

    HWND updown = CreateWindowExA(0, UPDOWN_CLASSA, nullptr, child | WS_DISABLED, 0, 0, 12, large ? 26 : 20, m_handle,
                                  reinterpret_cast<HMENU>(UINT_PTR(kMotionSpinId)), instance, nullptr);
    if (!updown || !spin.SubclassWindow(updown)) return -1;
    spin.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);
    // spinPosition mirrors the control's rest position, so the first thumb move is measured from
    // rest.
    spin.SendMessage(UDM_SETRANGE32, WPARAM(kSpinBottom), LPARAM(kSpinTop));
    spin.SendMessage(UDM_SETPOS32, 0, LPARAM(kSpinRest));
    spinPosition = kSpinRest;
    return 0;
}

// Two passes are needed: widening the host separators moves every later item, so positions are
// read only after all widths are set. Returns early until OnCreate has made the speed box.
void MotionControllerBar::LayoutControls() {
    if (!speedBox || !speedBox->m_handle) return;
    struct Slot { int index; UINT id; CWnd* control; int narrower; int lower; bool bottom; };
    const Slot slots[] = {
        { 0, kMotionTargetId, &targetButton, 0, 1, false },
        { 6, kMotionSpeedLabelId, &speedLabel, 0, 0, true },
        { 7, kMotionSpeedBoxId, speedBox, 1, 1, false },
        { 8, kMotionSpinId, &spin, 0, 0, false },
    };
    for (const Slot& s : slots) {
        RECT now{};
        s.control->GetWindowRect(&now);
        // Each host separator takes its control's width; the speed box's is one pixel narrower.
        SetButtonInfo(s.index, s.id, BARBTN_SEPARATOR, now.right - now.left - s.narrower);
    }
    for (const Slot& s : slots) {
        RECT item{}, now{};
        GetItemRect(s.index, &item);
        s.control->GetWindowRect(&now);
        const int height = now.bottom - now.top;
        // The label sits on the item's bottom edge; the others are centred, then lowered by
        // `lower`. With an item from 2 to 26 and a 22-high target button, the top is 2 + 1 + 1 =
        // 4.
        const int top = s.bottom ? item.bottom - height : item.top + (item.bottom - item.top - height) / 2 + s.lower;
        s.control->SetWindowPos(nullptr, item.left, top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// Keeps the toolbar's own size when docked, when not floating, or when the program supplies no
// floatingBarSize form. Otherwise it hands the visible items' widths to that form, which chooses
// the row ends and the size.
CSize MotionControllerBar::CalcDynamicLayout(int length, DWORD mode) {
    CSize size = CToolBar::CalcDynamicLayout(length, mode);
    const auto form = LaterForms().window.floatingBarSize;
    if (!form || (mode & (LM_DOCKED_HORZ | LM_DOCKED_VERT)) || !IsFloating()) return size;
    const int count = GetCount();
    std::vector<BarButtonExtent> extents;
    std::vector<int> indexes;
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        // Hidden buttons are skipped; indexes maps each extent back to its toolbar index.
        if (!SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b)) || (b.fsState & TBSTATE_HIDDEN)) continue;
        const bool separator = (b.fsStyle & TBSTYLE_SEP) != 0;
        // A separator's width is stored in iBitmap, 8 when none was given. The flag marks
        // separators without a command: plain gaps, not control hosts, which got ids through
        // SetButtonInfo.
        extents.push_back({ separator ? (b.iBitmap > 0 ? b.iBitmap : kPlainSeparatorWidth) : int32_t(m_buttonSize.cx),
                            separator && b.idCommand == 0 });
        indexes.push_back(i);
    }
    // Each border style adds 2 pixels on its side.
    int32_t borderX = m_leftBorder + m_rightBorder, borderY = m_topBorder + m_bottomBorder;
    if (m_barStyle & BAR_BORDER_LEFT) borderX += 2;
    if (m_barStyle & BAR_BORDER_RIGHT) borderX += 2;
    if (m_barStyle & BAR_BORDER_TOP) borderY += 2;
    if (m_barStyle & BAR_BORDER_BOTTOM) borderY += 2;
    int32_t width = size.cx, height = size.cy;
    // On allocation failure, the toolbar's own size is returned unwrapped.
    std::unique_ptr<bool[]> rowEnds(new (std::nothrow) bool[extents.size() + 1]);
    if (!rowEnds) return size;
    form(extents.data(), int32_t(extents.size()), m_buttonSize.cy, borderX, borderY, &width, &height, rowEnds.get());
    // The control places the buttons in the rows the wrap chose.
    for (size_t k = 0; k < indexes.size(); ++k) {
        TBBUTTON b{};
        SendMessage(TB_GETBUTTON, indexes[k], reinterpret_cast<LPARAM>(&b));
        const BYTE wanted = rowEnds[k] ? BYTE(b.fsState | TBSTATE_WRAP) : BYTE(b.fsState & ~TBSTATE_WRAP);
        // Only buttons whose wrap flag differs are changed.
        if (wanted == b.fsState) continue;
        TBBUTTONINFOA info{};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_STATE | TBIF_BYINDEX;
        info.fsState = wanted;
        SendMessage(TB_SETBUTTONINFOA, indexes[k], reinterpret_cast<LPARAM>(&info));
    }
    SendMessage(TB_AUTOSIZE);
    // Autosizing moves the host separators, so the controls are placed again over them.
    LayoutControls();
    return CSize(width, height);
}

// Left empty so the frame's idle update cannot enable or check buttons against the states the
// engine gave.
void MotionControllerBar::OnUpdateCmdUI(CFrameWnd*, bool) {
    // The buttons follow the engine's item states alone.
}

void MotionControllerBar::SetItemState(int32_t index, int32_t state) {
    // Out-of-range indexes are ignored.
    if (index < 0 || index >= kMotionBarItemCount) return;
    itemStates[index] = state;
    UpdateControl(index);
}

// State 2 disables the item and state 1 checks a button. Items 0, 1, 2 and 7 are buttons; 3 and 4
// share the spin, so its enabling follows whichever was set last; 5 is the speed box and 6 the
// target button.
void MotionControllerBar::UpdateControl(int32_t index) {
    if (index < 0 || index >= kMotionBarItemCount || !m_handle) return;
    const int32_t state = itemStates[index];
    const bool enabled = state != 2;
    const UINT id = kItemControl[index];
    switch (index) {
    case 0: case 1: case 2: case 7:
        SendMessage(TB_ENABLEBUTTON, id, MAKELPARAM(enabled, 0));
        SendMessage(TB_CHECKBUTTON, id, MAKELPARAM(state == 1, 0));
        break;
    default: {
        CWnd* control = index == 5 ? static_cast<CWnd*>(speedBox) : index == 6 ? static_cast<CWnd*>(&targetButton)
                                                                               : &spin;
        // The target button going disabled with the keyboard would hold it and take no key.
        if (index == 6 && !enabled && targetButton.m_handle && ::GetFocus() == targetButton.m_handle)
            FocusMainWindow();
        if (control && control->m_handle) control->EnableWindow(enabled);
        // A change of the selection since the typing began ends the edit: the engine's
        // text is right again.
        if (speedUnderEdit && FrontChangeCount() != changeCountAtEdit) speedUnderEdit = false;
        if (index == 5 && !speedUnderEdit && speedBox && speedBox->m_handle) {
            // While this flag is set, OnSpeedTyped returns at once, so the bar's own writing is
            // not taken for typing.
            speedBoxUpdating = true;
            double low = 0, high = 0;
            CurrentSpeedRange(&low, &high);
            speedBox->ShowFittedText(enabled ? SpeedRangeTextChoices(low, high) : std::vector<std::string>{ "" });
            speedBoxUpdating = false;
            // The box now shows the engine's text, so nothing typed is pending.
            speedEdited = false;
        }
        if (index == 6) RefreshTargetCaption();
        break;
    }
    }
    // While the box has the keyboard, later engine updates leave its text alone.
    if (speedBox && speedBox->m_handle && ::GetFocus() == speedBox->m_handle) speedUnderEdit = true;
}

// Does nothing without a main window; the posted message goes to that window.
void MotionControllerBar::FocusMainWindow() {
    HWND main = MainWindow();
    if (!main) return;
    ::SetFocus(main);
    ::PostMessageA(main, kRaiseFloatingBarsMessage, 0, 0);
}

void MotionControllerBar::OnAnimateCommand(UINT id) {
    // Refreshing first makes the enabled check below see current states.
    CmdStateRefreshNow();
    if (id != kMotionTargetId && SendMessage(TB_ISBUTTONENABLED, id, 0)) {
        int32_t code = -1;
        // Command codes match the item indexes: animate 0, stop 1, pause 2, reverse 7. Other ids
        // in the command range run nothing but still give the keyboard back.
        switch (id) {
        case kMotionAnimateId: code = 0; break;
        case kMotionStopId: code = 1; break;
        case kMotionPauseId: code = 2; break;
        case kMotionReverseId: code = 7; break;
        default: break;
        }
        if (code >= 0) RunMotionBarCommand(code);
    }
    FocusMainWindow();
    speedUnderEdit = false;
}

void MotionControllerBar::OnVScroll(UINT code, UINT position, CScrollBar*) {
    if (code == SB_THUMBPOSITION) {
        // The position is taken as a signed 16-bit value: 0xFFFF gives -1.
        const int32_t p = static_cast<int32_t>(static_cast<int16_t>(position));
        // The step command depends on the previous and the new position, so spinPosition must
        // follow every thumb move.
        RunMotionBarCommand(SpinStepCommand(spinPosition, p));
        spinPosition = p;
    } else if (code == SB_ENDSCROLL) {
        // At the end of each drag the spin returns to rest, so the next drag starts from the same
        // point.
        spin.SendMessage(UDM_SETPOS32, 0, LPARAM(kSpinRest));
        spinPosition = kSpinRest;
    }
    Default();
    FocusMainWindow();
    speedUnderEdit = false;
}

bool MotionControllerBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only focus notifications from the speed box are watched; every command still goes on to the
    // toolbar.
    if (LOWORD(wParam) == kMotionSpeedBoxId && speedBox && reinterpret_cast<HWND>(lParam) == speedBox->m_handle) {
        if (HIWORD(wParam) == EN_SETFOCUS) OnSpeedSetFocus();
        else if (HIWORD(wParam) == EN_KILLFOCUS) OnSpeedKillFocus();
    }
    return CToolBar::OnCommand(wParam, lParam);
}

void MotionControllerBar::OnSpeedSetFocus() {
    char text[64] = "";
    speedBox->GetWindowText(text, sizeof text);
    // A range of speeds is replaced as a whole, so a click selects all of it.
    if (std::strstr(text, "...")) speedBox->selectAllOnClick = true;
    speedUnderEdit = true;
    speedEdited = false;
    // Recorded so a selection change during the edit can end it (see UpdateControl).
    changeCountAtEdit = FrontChangeCount();
    OutputDebugStringA("Edit gaining focus.\n");
}

// Refreshes the recorded change count so the edit stays open. The second argument tells
// ChangeMotionSpeeds whether the front sketch has a selection. Without a front sketch nothing is
// applied, but the edit flags are still set.
void MotionControllerBar::ApplyTypedSpeed(double value) {
    speedBox->selectAllOnClick = false;
    speedUnderEdit = true;
    changeCountAtEdit = FrontChangeCount();
    Sketch* front = gEngine.frontSketch;
    if (!front) return;
    CurrentSketchScope scope(front);
    ChangeMotionSpeeds(value, front->selectionHead != nullptr, false);
}

// Handles WM_APP for each change of the box's text. A value that does not validate or is not above
// 0 ("0", "-5") is not applied, but the box still counts as edited.
LRESULT MotionControllerBar::OnSpeedTyped(WPARAM, LPARAM) {
    if (speedBoxUpdating || !speedBox) return 0;
    speedEdited = true;
    double value = 0;
    if (speedBox->Validate(&value, nullptr) && value > 0) ApplyTypedSpeed(value);
    return 0;
}

// Decides what to do with the box's text as it loses the keyboard or Enter is pressed: an unedited
// box is redrawn from the engine, an edited valid speed above 0 is applied, and anything else
// beeps and restores the engine's text.
void MotionControllerBar::OnSpeedKillFocus() {
    speedUnderEdit = false;
    OutputDebugStringA("Edit losing focus.\n");
    if (!speedBoxUpdating && speedBox) {
        double value = 0;
        char text[64] = "";
        speedBox->GetWindowText(text, sizeof text);
        if (!speedEdited) {
            // Unedited, the box shows the engine's speeds. The field's own value is only the
            // last speed typed, which would undo every change the spin or another document
            // made since.
            CmdStateInvalidate(kCommandGroupMotion);
            UpdateControl(5);
        } else if (text[0] && speedBox->Validate(&value, nullptr) && value > 0) {
            // An emptied box validates to the last value: it is refused like any non-number.
            // After Enter the field holds what was typed as its value, shown again: a speed
            // not above 0 ("-5") is refused here, not taken for an unedited box.
            ApplyTypedSpeed(value);
            speedUnderEdit = false;
            speedEdited = false;
            CmdStateInvalidate(kCommandGroupMotion);
        } else {
            MessageBeep(static_cast<UINT>(-1));
            UpdateControl(5);
            speedEdited = false;
        }
    }
    // Tab takes the keyboard on to the target button: it stays in the bar.
    const HWND next = ::GetFocus();
    // Focus kept in the bar means another child of the bar took it, as Tab does.
    const bool keptInBar = next && speedBox && next != speedBox->m_handle && ::IsChild(m_handle, next);
    // With the primary button down, focus is left to the click.
    if (!PrimaryButtonDown() && !keptInBar) FocusMainWindow();
}

bool MotionControllerBar::PreTranslateMessage(MSG* msg) {
    // Enter commits the typed speed just as losing focus does. Because the box still has the
    // keyboard, that handler then hands it to the main window unless a mouse button is down.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && speedBox && msg->hwnd == speedBox->m_handle)
        OnSpeedKillFocus();
    // The keyboard goes round the bar's controls by Tab and Shift+Tab, as in a dialog; Esc
    // on the target button gives it back to the sketch, as it does from the speed box. The
    // focused target button opens its menu by the keys every menu button takes.
    if (msg->message == WM_KEYDOWN && m_handle && ::IsChild(m_handle, msg->hwnd)) {
        if (msg->wParam == VK_TAB) {
            // Shift held steps backwards through the tab stops.
            const HWND next = ::GetNextDlgTabItem(m_handle, msg->hwnd, ::GetKeyState(VK_SHIFT) < 0);
            if (next && next != msg->hwnd) ::SetFocus(next);
            // Tab is consumed even when no other stop exists.
            return true;
        }
        if (msg->wParam == VK_ESCAPE && msg->hwnd == targetButton.m_handle) {
            FocusMainWindow();
            return true;
        }
    }
    return CToolBar::PreTranslateMessage(msg);
}

// Builds the caption only from the selection in state 0: a census summary, plus the name of the
// one object when exactly one is selected. In states 1 and 2 it passes empty texts.
void MotionControllerBar::RefreshTargetCaption() {
    if (!targetButton.m_handle) return;
    const int32_t state = itemStates[6];
    int32_t kind = 0, count = 0;
    char noun[256] = "";
    std::string single;
    if (state == 0) {
        GetSelectionCensusSummary(&kind, &count, noun);
        const Sketch* front = gEngine.frontSketch;
        SketchObject* only = front ? front->selectionHead : nullptr;
        if (only && only->nextSelected == nullptr) {
            char named[256] = "";
            CurrentSketchScope scope(gEngine.frontSketch);
            FormatNounAndLabel(only, 1, named, sizeof named, true);
            single = named;
        }
    }
    RECT r{};
    targetButton.GetClientRect(&r);
    HDC dc = ::GetDC(targetButton.m_handle);
    HGDIOBJ old = dc ? SelectObject(dc, GuiFont()) : nullptr;
    // Widths are 0 when no DC could be had.
    const auto measure = [dc](const std::string& s) {
        SIZE size{};
        if (dc) GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &size);
        return static_cast<int32_t>(size.cx);
    };
    const TargetCaptionTexts texts{ LoadText(IDS_TARGET_PREFIX), LoadText(IDS_TARGET_ALL), LoadText(IDS_TARGET_NONE) };
    const std::string caption = TargetCaption(state, texts, noun, single, r.right - r.left, measure);
    if (dc) {
        SelectObject(dc, old);
        ::ReleaseDC(targetButton.m_handle, dc);
    }
    char shown[256] = "";
    targetButton.GetWindowText(shown, sizeof shown);
    // Setting the same text again would only make the button flicker.
    if (caption != shown) targetButton.SetWindowText(caption.c_str());
    bool moving = false;
    // The menu arrow is active only when there are moving objects. The collected list is only
    // needed to test that, so it is freed at once.
    if (state != 2) {
        SketchObject* list = CollectMovingObjects();
        moving = list != nullptr;
        FreeMovingList(list);
    }
    // Redrawn only when the arrow's state changes.
    if (targetButton.arrowActive != moving) {
        targetButton.arrowActive = moving;
        targetButton.Invalidate(false);
    }
}

// The caption is rebuilt before every paint of the target button; other owner-drawn items get
// default handling.
void MotionControllerBar::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    if (id != static_cast<int>(kMotionTargetId)) {
        Default();
        return;
    }
    RefreshTargetCaption();
    targetButton.DrawItem(dis);
}

// If the button spans 100 to 300 and the pointer is at 150, the menu opens at 100; at 250 it opens
// at 160.
POINT MotionControllerBar::TargetMenuPlace(POINT mouse) const {
    RECT r{};
    targetButton.GetWindowRect(&r);
    POINT at{ r.left, r.top };
    // Opened from the keyboard, the menu comes up at the button, not by a pointer that may
    // be anywhere.
    if (!::PtInRect(&r, mouse)) return at;
    if (mouse.x > r.left + kMenuLeftOfMouse) at.x = mouse.x - kMenuLeftOfMouse;
    return at;
}

// Undoes OnMenuSelect's highlight: clears the hot flag, restores the object's saved hidden value
// and marks it for redrawing.
void MotionControllerBar::RestoreHover() {
    if (!hoverObject) return;
    hoverObject->stateFlags &= static_cast<uint8_t>(~kObjectHot);
    hoverObject->hidden = hoverHidden;
    AddObjectToDirtyRect(hoverObject);
    hoverObject = nullptr;
}

// Highlights the moving object whose menu item is under the pointer. Item ids count from
// kFirstMotionTargetItem, so item 4098 is the third object in targetList. Popups, the 0xFFFF close
// notification and lower ids highlight nothing.
void MotionControllerBar::OnMenuSelect(UINT item, UINT flags, HMENU) {
    if (!targetList) return;
    SketchObject* hovered = nullptr;
    if (!(flags & MF_POPUP) && flags != 0xFFFF && item >= kFirstMotionTargetItem) {
        UINT n = item - kFirstMotionTargetItem;
        for (SketchObject* o = targetList; o; o = o->tempLink)
            if (n-- == 0) {
                hovered = o;
                break;
            }
    }
    // Moving within the same item changes nothing.
    if (hovered == hoverObject) return;
    RestoreHover();
    if (hovered) {
        hoverObject = hovered;
        hoverHidden = hovered->hidden;
        // A hidden object is shown while its item is highlighted; RestoreHover puts back its saved
        // value.
        hovered->hidden = kShown;
        hovered->stateFlags |= kObjectHot;
        AddObjectToDirtyRect(hovered);
    }
}

// Builds a menu with a grayed title, a separator and one item per moving object, then selects the
// chosen object alone.
void MotionControllerBar::OnTargetMenu() {
    CmdStateRefreshNow();
    if (!targetButton.IsWindowEnabled()) return;
    Sketch* front = gEngine.frontSketch;
    if (!front) return;
    CurrentSketchScope scope(front);
    targetList = CollectMovingObjects();
    if (!targetList) return;
    HMENU menu = CreatePopupMenu();
    if (menu) {
        AppendMenuA(menu, MF_STRING | MF_GRAYED, 0, LoadText(IDS_SET_TARGET).c_str());
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        UINT n = 0;
        for (SketchObject* o = targetList; o; o = o->tempLink, ++n) {
            char text[kTargetItemChars + 1] = "";
            FormatNounAndLabel(o, 0, text, sizeof text, true);
            text[kTargetItemChars] = 0;
            AppendMenuA(menu, MF_STRING, kFirstMotionTargetItem + n, text);
        }
        POINT mouse{};
        GetCursorPos(&mouse);
        const POINT at = TargetMenuPlace(mouse);
        // TPM_RETURNCMD returns the chosen id, or 0 when dismissed; 0 is below
        // kFirstMotionTargetItem, so a dismissed menu selects nothing.
        const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_VERTICAL, at.x, at.y, 0, m_handle,
                                                             nullptr));
        DestroyMenu(menu);
        // The highlight is removed before the list is freed and cleared; OnMenuSelect returns
        // early once targetList is null.
        RestoreHover();
        FreeMovingList(targetList);
        targetList = nullptr;
        if (chosen >= kFirstMotionTargetItem) {
            // The menu's loop let the sketch go on: the objects are collected afresh, and
            // a position no longer in the list selects nothing.
            SketchObject* fresh = CollectMovingObjects();
            SketchObject* picked = fresh;
            for (UINT i = chosen - kFirstMotionTargetItem; picked && i > 0; --i) picked = picked->tempLink;
            // Freeing clears only the links; picked still points at its object.
            FreeMovingList(fresh);
            if (picked) {
                DeselectAll();
                SelectSketchObject(picked);
            }
        }
    }
    // Reached with a list only when the menu could not be created.
    if (targetList) {
        FreeMovingList(targetList);
        targetList = nullptr;
    }
}

void MotionControllerBar::OnShowWindow(BOOL show, UINT) {
    Default();
    // On the first show, all eight stored states are pushed to the controls at once.
    if (show && !initialised) {
        initialised = true;
        for (int32_t i = 0; i < kMotionBarItemCount; ++i) UpdateControl(i);
    }
}

void MotionControllerBar::OnWindowPosChanged(WINDOWPOS* pos) {
    Default();
    // Showing or hiding the bar marks the motion command group for the engine to recompute.
    if (pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) CmdStateInvalidate(kCommandGroupMotion);
}

// ---- The bar's services to the engine ------------------------------------------------------

void RefreshMotionControllerItem(int32_t item, int32_t state) {
    // Records and shows the state, then repaints the speed box or target button, or the whole bar
    // for the other items. Does nothing before the bar exists.
    MotionControllerBar* bar = TheMotionController();
    if (!bar || item < 0 || item >= kMotionBarItemCount) return;
    bar->SetItemState(item, state);
    CWnd* control = item == 5 ? static_cast<CWnd*>(bar->speedBox) : item == 6 ? static_cast<CWnd*>(&bar->targetButton)
                                                                           : nullptr;
    if (control && control->m_handle) control->Invalidate(false);
    else bar->Invalidate(false);
}

bool IsMotionControllerVisible() {
    MotionControllerBar* bar = TheMotionController();
    return bar && (bar->GetStyle() & WS_VISIBLE) != 0;
}

void SetMotionControllerHidden(bool hidden) {
    CMainFrame* frame = TheMainFrame();
    MotionControllerBar* bar = TheMotionController();
    // Nothing happens when the bar is already in the requested state.
    if (!frame || !bar || IsMotionControllerVisible() == !hidden) return;
    frame->ShowControlBar(bar, !hidden, false);
    frame->RecalcLayout();
}

bool HasMotionControllerCommand() {
    uint32_t slot = 0;
    // True when the command-state table has the row that shows the controller.
    return CmdStateFindItem(kShowMotionControllerRow, &slot);
}
