#include "classlib/propsheet.h"

#include "classlib/app.h"

IMPLEMENT_DYNCREATE(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

// ---- Pages -------------------------------------------------------------------------

CPropertyPage::CPropertyPage() : CPropertyPage(0, 0) {}

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId, nullptr), m_pageOptions{} {
    m_pageOptions.dwSize = sizeof m_pageOptions;
    m_pageOptions.dwFlags = PSP_DEFAULT;
    m_pageOptions.hInstance = ResourceModule();
    m_pageOptions.pszTemplate = MAKEINTRESOURCEA(templateId);
    m_pageOptions.pfnDlgProc = PageProc;
    m_pageOptions.lParam = reinterpret_cast<LPARAM>(this);
    if (captionId != 0 && caption_.LoadString(captionId)) {
        m_pageOptions.dwFlags |= PSP_USETITLE;
        m_pageOptions.pszTitle = caption_;
    }
}

// The page's window joins its object at initialisation; from then on its messages go
// through the object, and what the object leaves reaches the dialog manager.
INT_PTR CALLBACK CPropertyPage::PageProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* page = reinterpret_cast<CPropertyPage*>(reinterpret_cast<PROPSHEETPAGEA*>(lParam)->lParam);
    if (!page || !page->SubclassWindow(hwnd)) return TRUE;
    return page->OnInitDialog() ? TRUE : FALSE;
}

bool CPropertyPage::OnSetActive() {
    if (firstActivation_) {
        firstActivation_ = false;
        return true;
    }
    return UpdateData(false);
}

bool CPropertyPage::OnKillActive() { return UpdateData(true); }

bool CPropertyPage::OnApply() {
    if (sheet_) sheet_->applied_ = true;
    return true;
}

void CPropertyPage::OnReset() {}

bool CPropertyPage::OnQueryCancel() { return true; }

bool CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* note = reinterpret_cast<const NMHDR*>(lParam);
    LRESULT r = 0;
    switch (note->code) {
    case PSN_SETACTIVE: r = OnSetActive() ? 0 : -1; break;
    case PSN_KILLACTIVE: r = OnKillActive() ? FALSE : TRUE; break;
    case PSN_APPLY: r = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE; break;
    case PSN_RESET: OnReset(); break;
    case PSN_QUERYCANCEL: r = OnQueryCancel() ? FALSE : TRUE; break;
    default: return CDialog::OnNotify(wParam, lParam, result);
    }
    // The sheet reads the answer from the dialog's result word as well as from the call.
    ::SetWindowLongPtrA(m_handle, DWLP_MSGRESULT, r);
    if (result) *result = r;
    return true;
}

// ---- Sheets ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT startPage) : m_sheetOptions{}, parent_(parent) {
    caption_.LoadString(captionId);
    m_sheetOptions.dwSize = sizeof m_sheetOptions;
    m_sheetOptions.nStartPage = startPage;
}

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT startPage)
    : m_sheetOptions{}, parent_(parent), caption_(caption ? caption : "") {
    m_sheetOptions.dwSize = sizeof m_sheetOptions;
    m_sheetOptions.nStartPage = startPage;
}

CPropertySheet::~CPropertySheet() {
    if (m_handle) DestroyWindow();
}

bool CPropertySheet::BuildHeader(std::vector<HPROPSHEETPAGE>* handles) {
    for (CPropertyPage* page : pages_) {
        page->sheet_ = this;
        page->firstActivation_ = true;
        HPROPSHEETPAGE h = ::CreatePropertySheetPageA(&page->m_pageOptions);
        if (!h) {
            for (HPROPSHEETPAGE made : *handles) ::DestroyPropertySheetPage(made);
            handles->clear();
            return false;
        }
        handles->push_back(h);
    }
    m_sheetOptions.dwFlags = (m_sheetOptions.dwFlags & ~(PSH_PROPSHEETPAGE | PSH_WIZARD)) | PSH_MODELESS;
    m_sheetOptions.hInstance = ResourceModule();
    m_sheetOptions.pszCaption = caption_;
    m_sheetOptions.nPages = static_cast<UINT>(handles->size());
    m_sheetOptions.phpage = handles->data();
    if (m_sheetOptions.nStartPage >= m_sheetOptions.nPages) m_sheetOptions.nStartPage = 0;
    return true;
}

bool CPropertySheet::Create(CWnd* parent, DWORD, DWORD) {
    INITCOMMONCONTROLSEX init = { sizeof init, ICC_WIN95_CLASSES };
    ::InitCommonControlsEx(&init);
    if (parent) parent_ = parent;
    if (!m_sheetOptions.hwndParent) m_sheetOptions.hwndParent = parent_ ? parent_->m_handle : nullptr;
    std::vector<HPROPSHEETPAGE> handles;
    if (!BuildHeader(&handles)) return false;
    applied_ = false;
    HookWindowCreation(this);
    const HWND sheet = reinterpret_cast<HWND>(::PropertySheetA(&m_sheetOptions));
    UnhookWindowCreation();
    if (!sheet || sheet == reinterpret_cast<HWND>(-1)) {
        if (m_handle) Detach();
        return false;
    }
    return true;
}

HWND CPropertySheet::ModalOwner() const { return CWnd::GetSafeOwner_(parent_ ? parent_->m_handle : nullptr, nullptr); }

INT_PTR CPropertySheet::DoModal() {
    HWND owner = ModalOwner();
    const bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    m_sheetOptions.hwndParent = owner;
    if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
    INT_PTR result = -1;
    if (Create(nullptr)) {
        RunModalLoop(MODAL_SHOW_WHEN_IDLE);
        result = Result();
    }
    if (owner && ownerWasEnabled) ::EnableWindow(owner, TRUE);
    if (owner && m_handle && ::GetActiveWindow() == m_handle) ::SetActiveWindow(owner);
    if (m_handle) DestroyWindow();
    return result;
}

bool CPropertySheet::ContinueModal() {
    // After OK or Cancel the sheet has no current page while its window still exists.
    return CWnd::ContinueModal() && m_handle && ::SendMessageA(m_handle, PSM_GETCURRENTPAGEHWND, 0, 0) != 0;
}

namespace {

bool IsCharacterMessage(UINT message) {
    return message == WM_CHAR || message == WM_DEADCHAR || message == WM_SYSCHAR || message == WM_SYSDEADCHAR;
}

// Whether the dialog manager's walks over the sheet's controls reach this window. The
// search for an Alt key's control starts at the window the key came to and goes round the
// sheet until it is back there, going down only into windows that are shown and enabled:
// started on a control of a page no longer shown it never comes back, and the program
// spins for good. So the window must be shown, and every window between it and the sheet
// shown and enabled.
bool WalkedBySheet(HWND sheet, HWND window) {
    if (!window || (window != sheet && !::IsChild(sheet, window))) return false;
    for (HWND w = window; w && w != sheet; w = ::GetParent(w)) {
        const LONG style = ::GetWindowLongA(w, GWL_STYLE);
        if (!(style & WS_VISIBLE) || (w != window && (style & WS_DISABLED))) return false;
    }
    return true;
}

// The control of a page where Tab would first stop: shown, enabled and a tab stop; of a
// group of choices the chosen one, as Tab gives it.
HWND FirstTabStop(HWND page) {
    for (HWND control = ::GetWindow(page, GW_CHILD); control; control = ::GetWindow(control, GW_HWNDNEXT)) {
        const LONG style = ::GetWindowLongA(control, GWL_STYLE);
        if ((style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) != (WS_TABSTOP | WS_VISIBLE)) continue;
        if (::SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            HWND choice = control;
            // A group goes round to where it started; the bound only guards the walk.
            for (int n = 0; choice && n < 64; ++n) {
                if (::SendMessageA(choice, BM_GETCHECK, 0, 0) == BST_CHECKED) return choice;
                choice = ::GetNextDlgGroupItem(page, choice, FALSE);
                if (choice == control) break;
            }
        }
        return control;
    }
    return nullptr;
}

}  // namespace

bool CPropertySheet::PreTranslateMessage(MSG* msg) {
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return false;
    if (!m_handle || (msg->hwnd != m_handle && !::IsChild(m_handle, msg->hwnd))) return false;
    // A character above 127 goes on to the loop, which dispatches it in the code page: the
    // sheet reads the message it is handed as a wide one, and a byte of the code page (the
    // euro sign, 0x80) reached the page's edit as the control character of that number,
    // which shows as nothing and reads back as "?". The dialog keys and the mnemonics of
    // the sheet's English texts are all below 128.
    if (IsCharacterMessage(msg->message) && msg->wParam > 0x7F) return false;
    return ::SendMessageA(m_handle, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(msg)) != 0;
}

// The page shown changes under the keys (Ctrl+Tab, Ctrl+PgDn, handed over as a dialog
// message), a click on a tab, a page chosen or removed by the program. The property sheet
// control leaves the keyboard where it was, on a control of the page just hidden: it goes
// onto the page shown, unless the tab strip has it or the new page took it itself. Whatever
// left it on a control no longer shown (an activation giving it back there), it is put on
// the page shown too.
LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    bool watched = false;
    const bool byKeys = message == PSM_ISDIALOGMESSAGE;
    switch (message) {
    case PSM_ISDIALOGMESSAGE:
    case PSM_SETCURSEL:
    case PSM_SETCURSELID:
    case PSM_ADDPAGE:
    case PSM_REMOVEPAGE:
    case WM_ACTIVATE:
        watched = true;
        break;
    case WM_NOTIFY:
        watched = lParam && reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(TCN_SELCHANGE);
        break;
    default:
        break;
    }
    if (!watched || !m_handle) return CWnd::WindowProc(message, wParam, lParam);

    if (byKeys) {
        // A key for a control not shown (sent there before the keyboard moved, or by
        // whatever left the keyboard there) goes where the keyboard is, put on the page
        // shown first; it never reaches the system's dialog code from a control that code
        // cannot walk back to.
        MSG* msg = reinterpret_cast<MSG*>(lParam);
        if (msg && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
            (msg->hwnd == m_handle || ::IsChild(m_handle, msg->hwnd)) && !WalkedBySheet(m_handle, msg->hwnd)) {
            if (HoldsKeyboard() && !WalkedBySheet(m_handle, ::GetFocus())) KeyboardToShownPage(true);
            const HWND focus = ::GetFocus();
            if (!WalkedBySheet(m_handle, focus)) return TRUE;   // dropped
            msg->hwnd = focus;
        }
    }

    const HWND before = CurrentPageWindow();
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    if (!m_handle) return result;
    const HWND shown = CurrentPageWindow();
    if (!shown || !HoldsKeyboard()) return result;
    const HWND focus = ::GetFocus();
    if (shown != before) {
        const HWND tabs = reinterpret_cast<HWND>(::SendMessageA(m_handle, PSM_GETTABCONTROL, 0, 0));
        const bool kept = focus && (focus == tabs || (::IsChild(shown, focus) && WalkedBySheet(m_handle, focus)));
        if (!kept) {
            KeyboardToShownPage(byKeys);
        } else if (byKeys) {
            ::SendMessageA(m_handle, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        }
    } else if (!WalkedBySheet(m_handle, focus)) {
        KeyboardToShownPage(byKeys);
    }
    return result;
}

HWND CPropertySheet::CurrentPageWindow() const {
    return m_handle ? reinterpret_cast<HWND>(::SendMessageA(m_handle, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
}

bool CPropertySheet::HoldsKeyboard() const {
    const HWND focus = ::GetFocus();
    if (!focus) return ::GetActiveWindow() == m_handle;
    return focus == m_handle || ::IsChild(m_handle, focus);
}

void CPropertySheet::KeyboardToShownPage(bool byKeys) {
    const HWND page = CurrentPageWindow();
    HWND target = page ? FirstTabStop(page) : nullptr;
    if (!target) target = reinterpret_cast<HWND>(::SendMessageA(m_handle, PSM_GETTABCONTROL, 0, 0));
    // As Tab moves it: an edit's text selected, the default button kept.
    if (target) ::SendMessageA(m_handle, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
    // Moved by the keys, the keyboard shows where it went, as after Tab.
    if (byKeys) ::SendMessageA(m_handle, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM) {
    const LRESULT r = Default();
    OnInitDialog();
    return r;
}

bool CPropertySheet::OnInitDialog() { return true; }

void CPropertySheet::AddPage(CPropertyPage* page) {
    pages_.push_back(page);
    if (!m_handle) return;
    page->sheet_ = this;
    page->firstActivation_ = true;
    if (HPROPSHEETPAGE h = ::CreatePropertySheetPageA(&page->m_pageOptions)) {
        if (!::SendMessageA(m_handle, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(h))) ::DestroyPropertySheetPage(h);
    }
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i] == page) return static_cast<int>(i);
    return -1;
}

void CPropertySheet::RemovePage(CPropertyPage* page) {
    const int index = GetPageIndex(page);
    if (index >= 0) RemovePage(index);
}

void CPropertySheet::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    if (m_handle) ::SendMessageA(m_handle, PSM_REMOVEPAGE, static_cast<WPARAM>(index), 0);
    pages_.erase(pages_.begin() + index);
}

int CPropertySheet::GetActiveIndex() const {
    if (!m_handle) return static_cast<int>(m_sheetOptions.nStartPage);
    const HWND current = CurrentPageWindow();
    for (size_t i = 0; i < pages_.size(); ++i)
        if (current && pages_[i]->m_handle == current) return static_cast<int>(i);
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    const int index = GetActiveIndex();
    return index >= 0 && index < GetPageCount() ? GetPage(index) : nullptr;
}

bool CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return false;
    if (!m_handle) {
        m_sheetOptions.nStartPage = static_cast<UINT>(index);
        return true;
    }
    return ::SendMessageA(m_handle, PSM_SETCURSEL, static_cast<WPARAM>(index), 0) != 0;
}

void CPropertySheet::SetTitle(const char* title) {
    caption_ = title ? title : "";
    if (m_handle) ::SendMessageA(m_handle, PSM_SETTITLEA, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(caption_)));
}
