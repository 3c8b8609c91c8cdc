/*
 * Shows a modal alert with a caption, a message and a chosen set of buttons, sized to fit the
 * message. OnInitDialog reads the current rectangles of the window, the message control and the
 * five buttons. It measures the message in the control's own font and lets FitAlertToMessage work
 * out the new window size. AlertButtons then places the buttons and says which ones show. RunAlert
 * wraps the dialog in a modal run. InstallServiceDialogs registers a table of dialog runners
 * (alert, new tool, calculator, command window) through RegisterServiceDialogs.
 */
#include "ui/dialogs/alert_dialog.h"

#include "engine/interact/pick_session.h"
#include "platform/win32/shell.h"
#include "platform/win32/shell_windows.h"
#include "ui/dialogs/calc_dialog.h"
#include "ui/dialogs/command_dialogs.h"
#include "ui/dialogs/new_tool_dialog.h"
#include "ui/frames/engine_commands.h"
#include "ui/resource_ids.h"

BEGIN_MESSAGE_MAP(AlertDialog, CYRNDialog)
    ON_COMMAND(IDOK, OnOkButton)
    ON_COMMAND(IDCANCEL, OnCancelButton)
    ON_COMMAND(IDYES, OnYesButton)
    ON_COMMAND(IDNO, OnNoButton)
    ON_COMMAND(ID_HELP, OnHelpButton)
END_MESSAGE_MAP()

AlertDialog::AlertDialog(CWnd* parent, const char* captionText, const char* messageText, int32_t buttonFlags,
                         int32_t topic)
    : CYRNDialog(IDD_ALERT, parent), caption(captionText ? captionText : ""),
      message(messageText ? messageText : ""), buttons(buttonFlags), alertHelpTopic(topic) {}

// The message text goes through the exchange both ways. The caption is only set when the exchange
// loads the controls, never when it saves them.
void AlertDialog::DoDataExchange(CDataExchange* dx) {
    CYRNDialog::DoDataExchange(dx);
    ExchangeText(dx, IDC_ALERT_MESSAGE, message);
    if (!dx->m_saving) SetWindowText(caption);
}

namespace {

// Turns a control's screen rectangle into dialog client coordinates. The RECT is mapped as its two
// corner points.
DialogRect RectOf(HWND control, HWND dialog) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return { r.left, r.top, r.right, r.bottom };
}

void Place(HWND control, const DialogRect& r) {
    SetWindowPos(control, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

bool AlertDialog::OnInitDialog() {
    CYRNDialog::OnInitDialog();
    HWND text = ::GetDlgItem(m_handle, IDC_ALERT_MESSAGE);
    HWND ok = ::GetDlgItem(m_handle, IDOK), yes = ::GetDlgItem(m_handle, IDYES), cancel = ::GetDlgItem(m_handle, IDCANCEL),
         no = ::GetDlgItem(m_handle, IDNO), help = ::GetDlgItem(m_handle, ID_HELP);

    AlertGeometry g{};
    RECT window{};
    GetWindowRect(&window);
    g.window = { window.left, window.top, window.right, window.bottom };
    g.message = RectOf(text, m_handle);
    g.ok = RectOf(ok, m_handle);
    g.yes = RectOf(yes, m_handle);
    g.cancel = RectOf(cancel, m_handle);
    g.no = RectOf(no, m_handle);
    g.help = RectOf(help, m_handle);

    // The width is fixed to the message control's current width and the height starts at 0.
    // DT_CALCRECT then wraps the text at that width and returns the height it needs, without
    // drawing anything.
    RECT measured{ 0, 0, g.message.Width(), 0 };
    HDC dc = ::GetDC(text);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(text, WM_GETFONT, 0, 0)));
    DrawTextA(dc, message, -1, &measured, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(dc, old);
    ::ReleaseDC(text, dc);

    const AlertGeometry fitted = FitAlertToMessage(g, measured.right - measured.left, measured.bottom - measured.top);
    // Only the size changes. SWP_NOMOVE keeps the dialog where it was placed.
    SetWindowPos(nullptr, 0, 0, fitted.window.Width(), fitted.window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    AlertGeometry placed = fitted;
    // AlertButtons moves the button rectangles inside placed and decides from the button flags and
    // the help topic which buttons are shown.
    const AlertButtonsShown shown = AlertButtons(&placed, buttons, alertHelpTopic);
    Place(text, placed.message);
    Place(ok, placed.ok);
    Place(yes, placed.yes);
    Place(cancel, placed.cancel);
    Place(no, placed.no);
    Place(help, placed.help);
    SetWindowText(caption);
    ::ShowWindow(ok, shown.ok ? SW_SHOW : SW_HIDE);
    ::ShowWindow(cancel, shown.cancel ? SW_SHOW : SW_HIDE);
    ::ShowWindow(yes, shown.yes ? SW_SHOW : SW_HIDE);
    ::ShowWindow(no, shown.no ? SW_SHOW : SW_HIDE);
    ::ShowWindow(help, shown.help ? SW_SHOW : SW_HIDE);
    // Enter answers the first shown of OK, Yes and Cancel.
    const int defaultId = shown.ok ? IDOK : shown.yes ? IDYES : shown.cancel ? IDCANCEL : IDNO;
    SetDefID(defaultId);
    ::SetFocus(::GetDlgItem(m_handle, defaultId));
    // Returns false because the focus has just been set by hand to the default button.
    return false;
}

// A help topic of 0 means there is none, so the Help button then does nothing.
void AlertDialog::OnHelpButton() {
    if (alertHelpTopic != 0) OpenHelpTopic(alertHelpTopic);
}

namespace {

// The dialog lives on the stack and its result is not returned, so callers of this runner cannot
// tell which button ended it.
void RunAlert(HWND owner, const char* caption, const char* text, int32_t buttons, int32_t helpTopic) {
    AlertDialog dialog(CWnd::FromHandle(owner), caption, text, buttons, helpTopic);
    dialog.DoModal();
}

// The field order must match ServiceDialogs: alert, new tool, calculator, command window.
const ServiceDialogs kServiceDialogs = { RunAlert, RunNewToolDialog, RunCalcDialog, RunCommandDialogWindow };

}  // namespace

void InstallServiceDialogs() { RegisterServiceDialogs(&kServiceDialogs); }
