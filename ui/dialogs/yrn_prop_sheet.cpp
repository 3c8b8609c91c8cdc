#include "ui/dialogs/yrn_prop_sheet.h"

#include <optional>

#include "engine/core/services/later_release.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/interact/pick_session.h"
#include "platform/win32/shell.h"
#include "platform/win32/shell_windows.h"
#include "ui/dialogs/yrn_prop_page.h"

IMPLEMENT_DYNAMIC(CYRNPropSheet, CPropertySheet)

namespace {

RememberedPosition gSheetPosition{};

bool SheetPositionExchange(CWnd* window, bool save, DialogCorner* corner) {
    return static_cast<CYRNPropSheet*>(window)->ExchangeRememberedPosition(save, corner);
}

}  // namespace

RememberedPosition& SharedSheetPosition() { return gSheetPosition; }

BEGIN_MESSAGE_MAP(CYRNPropSheet, CPropertySheet)
    ON_WM_ACTIVATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

CYRNPropSheet::CYRNPropSheet(UINT captionId, bool interactive, void* edited, bool applyEnabled, DialogChangeFn apply,
                             CWnd* parent, UINT startPage)
    : CPropertySheet(captionId, parent, startPage) {
    const auto withoutApply = LaterForms().window.sheetsWithoutApply;
    Initialise(interactive, edited, applyEnabled, apply, withoutApply && withoutApply());
}

CYRNPropSheet::CYRNPropSheet(const char* caption, bool interactive, void* edited, bool applyEnabled,
                             DialogChangeFn apply, CWnd* parent, UINT startPage)
    : CPropertySheet(caption, parent, startPage) {
    Initialise(interactive, edited, applyEnabled, apply, true);
}

void CYRNPropSheet::Initialise(bool interactive, void* edited, bool applyEnabled, DialogChangeFn apply,
                               bool withoutApply) {
    if (withoutApply) m_sheetOptions.dwFlags |= PSH_NOAPPLYNOW;
    m_sheetOptions.dwFlags |= PSH_HASHELP;
    pickHook = nullptr;
    sketchInteractive = interactive;
    interactiveOnActivation = interactive;
    record = edited;
    hasApplyCallback = applyEnabled && apply;
    applyCallback = apply;
}

CYRNPropSheet::~CYRNPropSheet() {
    InteractiveDialogGone(this);
    if (m_handle) DestroyWindow();
}

INT_PTR CYRNPropSheet::DoModal() {
    // As with dialogs: with no main window on the screen nothing is confirmed.
    HWND main = MainWindow();
    if (!main || !::IsWindowVisible(main)) return IDCANCEL;
    // And as a dialog does, a sheet that does not work on the sketch stands over every
    // window of the program (the floating bars too), not only over its owner, which the
    // sheet's start disables itself and gives the activation back at its end.
    std::optional<ThreadWindowsBlocked> others;
    if (!sketchInteractive) others.emplace(ModalOwner());
    return CPropertySheet::DoModal();
}

bool CYRNPropSheet::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    // OK and Help trade places.
    HWND ok = ::GetDlgItem(m_handle, IDOK), help = ::GetDlgItem(m_handle, 9);
    if (ok && help) {
        RECT a{}, b{};
        ::GetWindowRect(ok, &a);
        ::GetWindowRect(help, &b);
        ::MapWindowPoints(nullptr, m_handle, reinterpret_cast<POINT*>(&a), 2);
        ::MapWindowPoints(nullptr, m_handle, reinterpret_cast<POINT*>(&b), 2);
        ::SetWindowPos(ok, nullptr, b.left, b.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetWindowPos(help, nullptr, a.left, a.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PlaceDialogWindow(this, SheetPositionExchange);
    JoinInteractiveChain(this, sketchInteractive);
    return true;
}

bool CYRNPropSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    NoteComboListCommand(wParam, lParam);
    return CPropertySheet::OnCommand(wParam, lParam);
}

bool CYRNPropSheet::ExchangeRememberedPosition(bool save, DialogCorner* corner) {
    return ExchangePosition(&SharedSheetPosition(), save, corner);
}

void CYRNPropSheet::SavePosition() { RememberDialogWindow(this, SheetPositionExchange); }

void CYRNPropSheet::OnDestroy() {
    InteractiveDialogGone(this);
    pickHook = nullptr;
    SavePosition();
    Default();
}

LRESULT CYRNPropSheet::OnKickIdle(WPARAM, LPARAM count) {
    if (count < 3) return TRUE;
    return IdleUpdate(0) ? TRUE : FALSE;
}

bool CYRNPropSheet::ExchangeWithEngine(bool save) {
    if (exchanging) return true;
    exchanging = true;
    CPropertyPage* page = GetActivePage();
    const bool ok = page ? page->UpdateData(save) : true;
    int32_t changed = 0;
    if (save && ok && hasApplyCallback && applyCallback) changed = applyCallback(record);
    exchanging = false;
    if (changed) ExchangeWithEngine(false);
    return ok;
}

void CYRNPropSheet::AddPageWithHelp(CPropertyPage* page, int32_t helpTopic) {
    AddPage(page);
    page->m_helpId = static_cast<UINT>(helpTopic);
    if (page->IsKindOf(RUNTIME_CLASS(YRNPropPage))) static_cast<YRNPropPage*>(page)->SetHelpTopic(helpTopic);
}

void CYRNPropSheet::OnActivate(UINT state, CWnd* other, BOOL) {
    Default();
    // The property sheet control activates the sheet while it makes its pages, before
    // OnInitDialog: the sheet joins the chain then, while its owner is still disabled.
    if (state != WA_INACTIVE) JoinInteractiveChain(this, sketchInteractive);
    if (interactiveOnActivation) InteractiveDialogActivated(this, state, other ? other->m_handle : nullptr, &pickHook);
}

void CYRNPropSheet::OnPickMouse(UINT message, POINT screenPoint) {
    SketchObject* object = nullptr;
    if (!PickPressAt(message, screenPoint, &object)) return;
    CurrentSketchScope scope(gEngine.frontSketch);
    PickApplyFn apply = nullptr;
    if (!PickSessionClick(object, &apply)) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    // The pages come down around the apply routine, which may change what they show.
    RebuildPages(true);
    PickSessionApply(apply);
    RebuildPages(false);
    // The keyboard may have gone with the old object's pages: the tabs take it, so that
    // Esc, Enter and Ctrl+Tab go on working.
    HWND focus = ::GetFocus();
    if (!focus || (focus != m_handle && !::IsChild(m_handle, focus)))
        if (HWND tabs = reinterpret_cast<HWND>(SendMessage(PSM_GETTABCONTROL))) ::SetFocus(tabs);
    FlushPendingRedraw(1);
}
