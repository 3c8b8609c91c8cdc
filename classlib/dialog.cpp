#include "classlib/dialog.h"

#include "classlib/app.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

// ---- Exchange ----------------------------------------------------------------------

CDataExchange::CDataExchange(CWnd* dialog, bool saveAndValidate)
    : m_saving(saveAndValidate), m_dialog(dialog) {}

HWND CDataExchange::PrepareCtrl(int id) {
    HWND control = ::GetDlgItem(m_dialog->m_handle, id);
    m_lastControl = control;
    m_lastControlIsEdit = false;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    m_lastControlIsEdit = true;
    return control;
}

void CDataExchange::Fail() {
    if (m_saving && m_lastControl) {
        ::SetFocus(m_lastControl);
        if (m_lastControlIsEdit) ::SendMessageA(m_lastControl, EM_SETSEL, 0, -1);
    }
    throw DataExchangeFailure{};
}

void ExchangeText(CDataExchange* dx, int id, char* buffer, int size) {
    HWND control = dx->PrepareCtrl(id);
    if (!control || size <= 0) return;
    if (dx->m_saving) ::GetWindowTextA(control, buffer, size);
    else ::SetWindowTextA(control, buffer);
}

void ExchangeText(CDataExchange* dx, int id, CString& text) {
    HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    if (dx->m_saving) CWnd::FromHandle(control)->GetWindowText(text);
    else ::SetWindowTextA(control, text);
}

void ExchangeControl(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_handle) return;
    HWND item = dx->PrepareCtrl(id);
    if (item) control.SubclassWindow(item);
}

// ---- Dialog ------------------------------------------------------------------------

namespace {

// A check box or radio button whose check changes while it has the focus (a click, Space,
// the click the dialog manager makes on the radio an arrow key moves to) loses its focus
// frame under Wine: the dotted frame, drawn by inverting as the button took the focus, is
// inverted again as the button draws its new check, and nothing draws it back. Drawn whole,
// the button shows it as after Tab.
void RedrawFocusedCheckButton(HWND control) {
    if (!control || control != ::GetFocus()) return;
    char kind[16] = "";
    if (!::GetClassNameA(control, kind, sizeof kind) || lstrcmpiA(kind, "Button") != 0) return;
    switch (::GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        ::InvalidateRect(control, nullptr, TRUE);
        break;
    default:
        break;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_COMMAND(IDOK, OnOKCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parentWindow(parent) {}

CDialog::~CDialog() {
    if (m_handle) DestroyWindow();
}

namespace {

// Every message goes through the library's window procedure first; what it leaves to
// the default reaches the dialog manager, which asks this procedure and then does its
// own default work.
INT_PTR CALLBACK LibraryDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

const DLGTEMPLATE* CDialog::LockTemplate() const {
    if (m_templateInMemory) return m_templateInMemory;
    if (m_templateId == 0) return nullptr;
    HINSTANCE module = ResourceModule();
    HRSRC resource = ::FindResourceA(module, MAKEINTRESOURCEA(m_templateId), MAKEINTRESOURCEA(5));
    if (!resource) return nullptr;
    HGLOBAL loaded = ::LoadResource(module, resource);
    return loaded ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : nullptr;
}

bool CDialog::CreateFromTemplate(const DLGTEMPLATE* dialogTemplate, HWND parent) {
    HookWindowCreation(this);
    HWND window = ::CreateDialogIndirectParamA(ResourceModule(), dialogTemplate, parent, LibraryDialogProc, 0);
    UnhookWindowCreation();
    if (!window) {
        if (m_handle) Detach();
        return false;
    }
    return true;
}

bool CDialog::Create(UINT templateId, CWnd* parent) {
    m_templateId = templateId;
    m_templateInMemory = nullptr;
    m_parentWindow = parent;
    const DLGTEMPLATE* t = LockTemplate();
    return t && CreateFromTemplate(t, parent ? parent->m_handle : nullptr);
}

bool CDialog::CreateIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent) {
    m_parentWindow = parent;
    return dialogTemplate && CreateFromTemplate(dialogTemplate, parent ? parent->m_handle : nullptr);
}

HWND CDialog::PreModal() {
    return CWnd::GetSafeOwner_(m_parentWindow ? m_parentWindow->m_handle : nullptr, nullptr);
}

void CDialog::PostModal(HWND owner, bool ownerWasEnabled) {
    // The owner takes its input back before the dialog goes, so that Windows hands the
    // activation to it and not to some other program's window.
    if (m_handle) ::SetWindowPos(m_handle, nullptr, 0, 0, 0, 0,
                               SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (owner && ownerWasEnabled) ::EnableWindow(owner, TRUE);
    if (owner && m_handle && ::GetActiveWindow() == m_handle) ::SetActiveWindow(owner);
    if (m_handle) DestroyWindow();
}

INT_PTR CDialog::DoModal() {
    const DLGTEMPLATE* t = LockTemplate();
    if (!t) return -1;
    HWND owner = PreModal();
    const bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
    CWinApp* app = CurrentApp();
    if (app) app->EnableModeless(false);

    m_modalResult = -1;
    m_windowFlags |= WINDOW_MODAL_GOES_ON;
    if (CreateFromTemplate(t, owner)) {
        // A dialog that ended itself while initialising never shows.
        if (m_windowFlags & WINDOW_MODAL_GOES_ON) {
            const DWORD style = t->style;
            RunModalLoop(MODAL_SHOW_WHEN_IDLE | ((style & DS_NOIDLEMSG) ? MODAL_NO_ENTER_IDLE : 0));
        }
    }
    m_windowFlags &= ~WINDOW_MODAL_GOES_ON;
    if (app) app->EnableModeless(true);
    PostModal(owner, ownerWasEnabled);
    return m_modalResult;
}

void CDialog::EndDialog(int result) {
    if (m_windowFlags & (WINDOW_IN_MODAL_LOOP | WINDOW_MODAL_GOES_ON)) EndModalLoop(result);
    else m_modalResult = result;
    if (m_handle) ::EndDialog(m_handle, result);
}

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const DataExchangeFailure&) {
        return false;
    }
    return true;
}

void CDialog::DoDataExchange(CDataExchange*) {}

int CDialog::GetDefID() const {
    const LRESULT answer = ::SendMessageA(m_handle, DM_GETDEFID, 0, 0);
    return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : 0;
}

void CDialog::SetDefID(UINT id) { ::SendMessageA(m_handle, DM_SETDEFID, id, 0); }

bool CDialog::PreTranslateMessage(MSG* msg) {
    // Keys of the dialog and its controls take the dialog manager's meaning: Tab, the
    // arrows in groups, Enter for the default button, Esc for Cancel, mnemonics.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return false;
    if (!m_handle || (msg->hwnd != m_handle && !::IsChild(m_handle, msg->hwnd))) return false;
    return ::IsDialogMessageA(m_handle, msg) != FALSE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    // After the dialog's own handling, which may set the check itself.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam)
        RedrawFocusedCheckButton(reinterpret_cast<HWND>(lParam));
    return result;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog() ? TRUE : FALSE; }

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
