/*
 * Runs a progress dialog whose bar spans 0 to the given maximum and whose Cancel button is
 * optional. DoDataExchange binds the bar control, so it must run (through the base OnInitDialog)
 * before OnInitDialog touches the bar. OnInitDialog then lays the window out from two flags: a
 * non-positive maximum hides the bar, and a cancelable dialog with no bar centres its Cancel
 * button. Cancel stops the busy task and ends the dialog only when cancelling was allowed.
 */
#include "platform/win32/progress_dialog.h"

#include "platform/win32/busy_feedback.h"
#include "platform/win32/dialog_ids.h"

namespace {
constexpr int kHeightWithoutCancel = 36;   // pixels the window loses with no Cancel button
}  // namespace

ProgressDialog::ProgressDialog(const char* text, int32_t most, bool canCancel, CWnd* parent)
    : CDialog(IDD_PROGRESS, parent), title(text ? text : ""), maximum(most), cancelable(canCancel) {}

void ProgressDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    ExchangeControl(dx, IDC_PROGRESS_BAR, bar);
}

bool ProgressDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(title);
    HWND cancel = ::GetDlgItem(m_handle, IDCANCEL);
    // A maximum of zero or less hides the bar. If Cancel is allowed and exists, the button alone
    // is centred in the client area.
    if (maximum <= 0) {
        bar.ShowWindow(SW_HIDE);
        if (cancelable && cancel) {
            RECT client{}, button{};
            GetClientRect(&client);
            ::GetWindowRect(cancel, &button);
            const int w = button.right - button.left, h = button.bottom - button.top;
            ::SetWindowPos(cancel, nullptr, (client.right - w) / 2, (client.bottom - h) / 2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return true;
        }
    } else {
        bar.SetRange32(0, maximum);
        // A cancelable dialog with a bar keeps its layout as designed.
        if (cancelable) return true;
    }
    // Without Cancel, the button is hidden and the system menu is removed. The window is then
    // shortened by kHeightWithoutCancel, keeping its position.
    if (!cancelable) {
        if (cancel) ::ShowWindow(cancel, SW_HIDE);
        ModifyStyle(WS_SYSMENU, 0, SWP_FRAMECHANGED);
        RECT r{};
        GetWindowRect(&r);
        SetWindowPos(nullptr, 0, 0, r.right - r.left, r.bottom - r.top - kHeightWithoutCancel,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return true;
}

void ProgressDialog::OnCancel() {
    // Escape or a close request is ignored when the dialog was made without Cancel.
    if (!cancelable) return;
    StopBusyTask();
    EndDialog(IDCANCEL);
}
