/*
 * Implements the program's dialog base and the machinery it shares with property sheets. It places
 * each window at a remembered corner and lays out anchored controls when the window is resized. It
 * runs the modal loop with the engine's idle work and exchanges fields with an engine record
 * through an apply callback. For sketch-interactive dialogs, OnInitDialog joins the chain, and
 * OnActivate installs thread-wide mouse and CBT hooks when the dialog becomes active and removes
 * them when it loses activation. The mouse hook sends presses over the front sketch view through
 * OnPickMouse, PickPressAt and PickSessionClick to OnObjectPicked, which saves the fields, applies
 * the pick and reloads them. All of this state lives in the globals below, with a single pick
 * target at a time.
 */
#include "engine/interact/pick_session.h"
#include "ui/dialogs/yrn_dialog.h"

#include <cstring>
#include <optional>

#include "classlib/gdi.h"
#include "classlib/thread_windows.h"
#include "engine/calc/typed_number.h"
#include "engine/core/services/alerts.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/interact/mouse.h"
#include "platform/win32/shell.h"
#include "platform/win32/shell_windows.h"
#include "ui/app/main_app.h"
#include "ui/dialogs/dialog_fields.h"
#include "ui/dialogs/smart_edit.h"
#include "ui/doc/fernwick_doc.h"
#include "ui/frames/engine_commands.h"
#include "ui/frames/main_frame.h"
#include "ui/resource_ids.h"
#include "ui/view/sketch_view.h"

IMPLEMENT_DYNAMIC(CYRNDialog, CDialog)

bool gComboListOpen = false;

namespace {

RememberedPosition gSharedPosition{};
// Head of a singly linked chain threaded through nextInteractive; new dialogs are pushed at the
// head.
InteractiveDialog* gChainHead = nullptr;
bool gDialogActive = false;
// Both hook handles are shared by whichever dialog is the pick target; they are installed once and
// reused while non-null.
HHOOK gPickHook = nullptr;
HHOOK gActivationGuard = nullptr;
// The dialog both hook procedures serve; while it is null they pass every message on untouched.
InteractiveDialog* gPickTarget = nullptr;

// MessageBeep with 0xFFFFFFFF plays the simple default beep rather than a sound of an alert type.
void Beep() { MessageBeep(static_cast<UINT>(-1)); }

bool IsButtonDown(UINT message) {
    // Non-client presses count too, so a click on another window's title bar or border also beeps.
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN || message == WM_NCMBUTTONDOWN;
}

// The pick's hot object is dropped whenever the pointer is elsewhere.
void EndPickStep(UINT message, bool beep) {
    // Clearing the hover and flushing one redraw takes the highlight off the object before the
    // next message arrives.
    PickSessionHover(nullptr);
    FlushPendingRedraw(1);
    if (beep && IsButtonDown(message)) Beep();
}

// Whether `window` is `dialog` or a window it owns, at any depth.
bool OwnedBy(HWND window, HWND dialog) {
    // Follows the owner chain upwards, so a message box owned by a nested dialog that the dialog
    // owns is found after two steps.
    for (HWND w = window; w; w = ::GetWindow(w, GW_OWNER))
        if (w == dialog) return true;
    return false;
}

// A window of this thread that the dialog does not own: while the dialog holds the sketch
// its mouse goes through the pick hook, and it takes no activation from the dialog.
bool OnSketchSide(HWND window, HWND dialog) {
    // Windows of other threads or programs never count, so the activation guard leaves them alone.
    return window && ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId() &&
           !OwnedBy(window, dialog);
}

bool HoldsSketch(InteractiveDialog* dialog) {
    CWnd* window = dialog->Window();
    // The dialog holds the sketch only while its window exists, is visible and its modal loop has
    // not been told to end.
    return window->m_handle && ::IsWindowVisible(window->m_handle) && window->ContinueModal();
}

HWND MdiClientOfMainFrame() {
    CMainFrame* frame = TheMainFrame();
    // Yields null when there is no main frame yet, so the comparison in the hook then never
    // matches.
    return frame ? frame->m_mdiClient : nullptr;
}

LRESULT CALLBACK PickMouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
    // The next hook is called first, whatever happens below, so other hooks of the chain still see
    // every message.
    const LRESULT next = CallNextHookEx(gPickHook, code, wParam, lParam);
    if (code != HC_ACTION || !gPickTarget) return next;
    const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    const UINT message = static_cast<UINT>(wParam);
    HWND target = gPickTarget->Window()->m_handle;
    // Presses on the dialog or any control inside it pass through, as does everything while a
    // combo list is open: that list is a separate popup and not a child of the dialog.
    if (info->hwnd == target || IsChild(target, info->hwnd) || gComboListOpen) {
        EndPickStep(message, false);
        return next;
    }
    // Title bars, borders, menus and scroll bars of other windows are swallowed, with a beep on a
    // press.
    if (info->wHitTestCode != HTCLIENT) {
        EndPickStep(message, true);
    } else if (info->hwnd && info->hwnd == MdiClientOfMainFrame()) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        EndPickStep(message, true);
    } else {
        gPickTarget->OnPickMouse(message, info->pt);
    }
    // A nonzero answer from a WH_MOUSE hook keeps the message from its window, so the sketch view
    // never sees what the dialog handles as a pick.
    return 1;
}

// While a dialog holds the sketch, no window of the sketch's side is activated. A window
// manager activates the window under a click (the frame, a floating bar) before the
// program reads the click; Wine, refused, gives the focus back to the dialog, so that the
// manager shows the dialog active too.
LRESULT CALLBACK ActivationGuardProc(int code, WPARAM wParam, LPARAM lParam) {
    // For HCBT_ACTIVATE, wParam is the window about to be activated, and a nonzero answer stops
    // the activation.
    if (code == HCBT_ACTIVATE && gPickTarget) {
        HWND dialog = gPickTarget->Window()->m_handle;
        HWND window = reinterpret_cast<HWND>(wParam);
        if (window != dialog && OnSketchSide(window, dialog) && HoldsSketch(gPickTarget)) return 1;
    }
    return CallNextHookEx(gActivationGuard, code, wParam, lParam);
}

bool SharedPositionExchange(CWnd* window, bool save, DialogCorner* corner) {
    // The cast needs `window` to be a CYRNDialog; the calls shown pass the dialog's own `this`.
    return static_cast<CYRNDialog*>(window)->ExchangeRememberedPosition(save, corner);
}

HFONT MakeSymbolFont() {
    // The negative height asks for a character height of 12 logical units rather than a cell
    // height.
    return CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 18, "Symbol");
}

}  // namespace

void NoteComboListCommand(WPARAM wParam, LPARAM lParam) {
    HWND control = reinterpret_cast<HWND>(lParam);
    // Menu and accelerator commands carry no control handle and are ignored.
    if (!control) return;
    const int code = HIWORD(wParam);
    if (code != CBN_DROPDOWN && code != CBN_CLOSEUP) return;
    char name[16];
    // The class name is compared case-insensitively; any other notification code leaves the flag
    // as it was, and the last drop-down or close-up of any dialog decides it.
    if (!GetClassNameA(control, name, sizeof name) || lstrcmpiA(name, "ComboBox") != 0) return;
    gComboListOpen = code == CBN_DROPDOWN;
}

RememberedPosition& SharedDialogPosition() { return gSharedPosition; }

void RememberDialogWindow(CWnd* window, PositionExchange exchange) {
    RECT r{};
    // When the rectangle cannot be read, nothing is stored and the earlier corner stays.
    if (!GetWindowRect(window->m_handle, &r)) return;
    DialogCorner corner{ r.left, r.top };
    exchange(window, true, &corner);
}

void PlaceDialogWindow(CWnd* window, PositionExchange exchange) {
    RECT w{}, m{}, d{};
    const bool haveWindow = GetWindowRect(window->m_handle, &w) != FALSE;
    HWND main = MainWindow();
    DialogCorner corner{ w.left, w.top };
    // With no remembered corner, a first one is computed from the dialog and main window
    // rectangles and stored at once, so the next opening reuses it; if the rectangles cannot be
    // read, the window's present corner is stored instead.
    if (!exchange(window, false, &corner)) {
        if (haveWindow && main && GetWindowRect(main, &m)) {
            corner = FirstDialogCorner({ w.left, w.top, w.right, w.bottom }, { m.left, m.top, m.right, m.bottom });
        }
        exchange(window, true, &corner);
    }
    // The corner is checked against the desktop using the window's size, e.g. a rectangle from x
    // 100 to 400 gives a width of 300.
    if (haveWindow && GetWindowRect(GetDesktopWindow(), &d)) {
        corner = KeepCornerOnDesktop(corner, w.right - w.left, w.bottom - w.top, { d.left, d.top, d.right, d.bottom });
    }
    // SWP_NOSIZE moves the window without resizing it, and SWP_NOACTIVATE leaves the activation
    // where it is.
    SetWindowPos(window->m_handle, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void LayoutDialogControls(CWnd* dialog, const ControlAnchor* anchors, int32_t* layoutWidth,
                          int32_t* layoutHeight, int32_t newWidth, int32_t newHeight) {
    if (!anchors) return;
    // The table ends at a row whose controlId is 0; the arrays get one slot more so that the
    // terminating row keeps its place.
    size_t count = 0;
    while (anchors[count].controlId != 0) ++count;
    DialogRect* rects = new DialogRect[count + 1];
    bool* exists = new bool[count + 1];
    HWND* controls = new HWND[count + 1];
    for (size_t i = 0; i < count; ++i) {
        controls[i] = GetDlgItem(dialog->m_handle, anchors[i].controlId);
        RECT r{};
        // A control that is missing or whose rectangle cannot be read is flagged and is neither
        // measured nor moved.
        exists[i] = controls[i] && GetWindowRect(controls[i], &r);
        if (exists[i]) {
            // A RECT read as two POINTs maps both corners from screen to dialog client coordinates
            // in one call.
            MapWindowPoints(nullptr, dialog->m_handle, reinterpret_cast<POINT*>(&r), 2);
            rects[i] = { r.left, r.top, r.right, r.bottom };
        }
    }
    // The row count passed includes the terminating row; layoutWidth and layoutHeight take the new
    // size here.
    LayoutAnchoredRects(anchors, count + 1, rects, exists, layoutWidth, layoutHeight, newWidth, newHeight);
    for (size_t i = 0; i < count; ++i) {
        if (!exists[i]) continue;
        const DialogRect& r = rects[i];
        SetWindowPos(controls[i], nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        // Each moved control is repainted with its background erased.
        InvalidateRect(controls[i], nullptr, TRUE);
    }
    delete[] controls;
    delete[] exists;
    delete[] rects;
}

InteractiveDialog* InteractiveChainHead() { return gChainHead; }
void PushInteractiveDialog(InteractiveDialog* dialog) {
    dialog->nextInteractive = gChainHead;
    gChainHead = dialog;
}
void UnlinkInteractiveDialog(InteractiveDialog* dialog) {
    // Only the head is unlinked; a dialog deeper in the chain is left where it is.
    if (gChainHead == dialog) gChainHead = dialog->nextInteractive;
}

void JoinInteractiveChain(InteractiveDialog* dialog, bool sketchInteractive) {
    // Only the first call after the window is created does anything, until InteractiveDialogGone
    // clears chainDecided.
    if (dialog->chainDecided) return;
    dialog->chainDecided = true;
    // The flag goes down first, so a dialog that does not join leaves it lowered.
    SetDialogActiveFlag(false);
    HWND owner = ::GetWindow(dialog->Window()->m_handle, GW_OWNER);
    // A disabled owner means the modal start disabled it; enabling it again keeps the sketch
    // usable while this dialog runs.
    if (owner && !::IsWindowEnabled(owner) && sketchInteractive) {
        ::EnableWindow(owner, TRUE);
        PushInteractiveDialog(dialog);
        SetDialogActiveFlag(true);
    }
}
void SetDialogActiveFlag(bool on) { gDialogActive = on; }
bool DialogActiveFlag() { return gDialogActive; }

HHOOK InstallPickHook(InteractiveDialog* target) {
    // Both hooks are thread hooks with no module; a second target reuses the installed hooks and
    // simply replaces gPickTarget.
    if (!gPickHook) gPickHook = SetWindowsHookExA(WH_MOUSE, PickMouseHookProc, nullptr, GetCurrentThreadId());
    if (!gActivationGuard)
        gActivationGuard = SetWindowsHookExA(WH_CBT, ActivationGuardProc, nullptr, GetCurrentThreadId());
    gPickTarget = target;
    // The caller keeps the mouse hook handle as its sign that the hooks are in place.
    return gPickHook;
}

void RemovePickHook(InteractiveDialog* target) {
    // A dialog that is no longer the target cannot unhook the hooks now serving another dialog.
    if (gPickTarget != target) return;
    if (gPickHook) UnhookWindowsHookEx(gPickHook);
    if (gActivationGuard) UnhookWindowsHookEx(gActivationGuard);
    gPickHook = nullptr;
    gActivationGuard = nullptr;
    gPickTarget = nullptr;
}

void InteractiveDialogActivated(InteractiveDialog* dialog, UINT state, HWND other, HHOOK* hook) {
    HWND handle = dialog->Window()->m_handle;
    if (state != WA_INACTIVE) {
        // Whatever stood over the dialog has gone.
        dialog->othersBlocked.reset();
        // The main window is kept enabled for picking each time the dialog becomes active.
        HWND main = MainWindow();
        if (main && !::IsWindowEnabled(main)) ::EnableWindow(main, TRUE);
        // The hooks are installed only when this dialog's stored handle is null, so repeated
        // activations do not reinstall them.
        if (!*hook) {
            *hook = InstallPickHook(dialog);
            SetDialogActiveFlag(true);
        }
        return;
    }
    RemovePickHook(dialog);
    *hook = nullptr;
    // Deactivation by another program or by no window leaves the flag and the other windows as
    // they are.
    if (!other || other == handle || !OwnedBy(other, handle)) return;
    if (InteractiveChainHead() == dialog) SetDialogActiveFlag(false);
    // A window of the dialog's own that disabled it stands modally over it, with a loop of
    // its own that the pick hook does not guard: a box, a common dialog, the shell's
    // folder browser, a nested dialog. The main window, left usable for picking, would
    // take its menus, keys and clicks meanwhile, and a Quit chosen there would run once the
    // dialogs have ended. Every other window of the program takes no input until the
    // dialog is active again.
    if (!dialog->othersBlocked && !::IsWindowEnabled(handle) && dialog->Window()->ContinueModal())
        dialog->othersBlocked.emplace(other);
}

void InteractiveDialogGone(InteractiveDialog* dialog) {
    // Hooks, chain place, decision flag and input block are all undone, so a later window of this
    // object starts over.
    RemovePickHook(dialog);
    UnlinkInteractiveDialog(dialog);
    dialog->chainDecided = false;
    dialog->othersBlocked.reset();
}

// ---- The dialog base ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CYRNDialog, CDialog)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SIZING()
    ON_WM_NCHITTEST()
    ON_WM_GETMINMAXINFO()
    ON_WM_ACTIVATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_HELPINFO()
    ON_WM_DESTROY()
    ON_COMMAND(ID_HELP, OnHelpCommand)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
    ON_MESSAGE(kApplyRequest, OnApplyRequest)
END_MESSAGE_MAP()

CYRNDialog::CYRNDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CYRNDialog::CYRNDialog(UINT templateId, void* editedRecord, DialogChangeFn apply, bool interactive)
    : CDialog(templateId, nullptr) {
    record = editedRecord;
    applyCallback = apply;
    hasApplyCallback = apply != nullptr;
    sketchInteractive = interactive;
    acceptsPicks = interactive;
    symbolFont = MakeSymbolFont();
}

CYRNDialog::~CYRNDialog() {
    InteractiveDialogGone(this);
    if (m_handle) DestroyWindow();
    delete[] anchors;
    delete[] noValidateControls;
    if (symbolFont) DeleteObject(symbolFont);
}

INT_PTR CYRNDialog::DoModal() {
    // With no main window on the screen (an embedded or automated start) nobody could
    // confirm the values: the dialog counts as cancelled.
    HWND main = MainWindow();
    // A sketch-interactive dialog needs the main window for picking, and any dialog needs a
    // visible main window to be answered.
    if (!main || !::IsWindowVisible(main)) return IDCANCEL;
    const DLGTEMPLATE* t = LockTemplate();
    if (!t) return -1;
    HWND owner = PreModal();
    // Only an owner that this call disabled is re-enabled by PostModal.
    const bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
    // A dialog that does not work on the sketch stands over every window, not only its
    // owner: an alert over a dialog that keeps the main window usable must not.
    std::optional<ThreadWindowsBlocked> others;
    if (!sketchInteractive) others.emplace(owner);
    // EndDialog called during creation clears WINDOW_MODAL_GOES_ON, and the loop is then skipped
    // with the result already set.
    m_modalResult = -1;
    m_windowFlags |= WINDOW_MODAL_GOES_ON;
    if (CreateFromTemplate(t, owner) && (m_windowFlags & WINDOW_MODAL_GOES_ON)) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        FlushPendingRedraw(1);
        // A template with DS_NOIDLEMSG gets no enter-idle messages sent to its owner.
        RunModalLoop(MODAL_SHOW_WHEN_IDLE | ((t->style & DS_NOIDLEMSG) ? MODAL_NO_ENTER_IDLE : 0));
    }
    m_windowFlags &= ~WINDOW_MODAL_GOES_ON;
    // The others first, so that the owner is the one the activation goes back to.
    others.reset();
    PostModal(owner, ownerWasEnabled);
    return m_modalResult;
}

bool CYRNDialog::OnInitDialog() {
    RECT window{}, client{};
    GetWindowRect(&window);
    GetClientRect(&client);
    // The window's first size becomes its minimum track size, so the user can only enlarge the
    // dialog.
    minWidth = window.right - window.left;
    minHeight = window.bottom - window.top;
    // The client rectangle starts at 0,0, so its right and bottom edges are the layout width and
    // height.
    layoutWidth = client.right;
    layoutHeight = client.bottom;
    if (!caption.IsEmpty()) SetWindowText(caption);
    // Placement comes before the chain join; a non-empty caption replaces the template's title.
    PlaceDialogWindow(this, SharedPositionExchange);
    JoinInteractiveChain(this, sketchInteractive);
    return CDialog::OnInitDialog();
}

bool CYRNDialog::ExchangeRememberedPosition(bool save, DialogCorner* corner) {
    // Every dialog class that does not override this shares one remembered corner.
    return ExchangePosition(&SharedDialogPosition(), save, corner);
}

void CYRNDialog::SavePosition() { RememberDialogWindow(this, SharedPositionExchange); }

void CYRNDialog::OnDestroy() {
    InteractiveDialogGone(this);
    pickHook = nullptr;
    // The position is saved here while the window still exists, since GetWindowRect fails after
    // destruction.
    SavePosition();
    Default();
}

void CYRNDialog::OnCancel() {
    // Raised before EndDialog, so code that asks Cancelling() while the dialog ends sees a cancel.
    cancelling = true;
    EndDialog(IDCANCEL);
}

bool CYRNDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        // Any key press resets the flag: Escape and F1 raise it, every other key lowers it.
        cancelling = msg->wParam == VK_ESCAPE || msg->wParam == VK_F1;
    } else if (msg->message == WM_LBUTTONDOWN && msg->hwnd != m_handle && ::GetParent(msg->hwnd) == m_handle) {
        const int32_t id = ::GetDlgCtrlID(msg->hwnd);
        bool leaving = id == IDCANCEL || id == ID_HELP;
        // The list is walked up to its 0 entry or to the first match; a null list is skipped.
        for (const int32_t* p = noValidateControls; p && *p && !leaving; ++p) leaving = *p == id;
        // Set before the press reaches the control, so code that checks Cancelling() during the
        // click knows whether the click leaves without validation.
        cancelling = leaving;
    }
    return CDialog::PreTranslateMessage(msg);
}

bool CYRNDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    NoteComboListCommand(wParam, lParam);
    NoteTextLimitReached(wParam);
    return CDialog::OnCommand(wParam, lParam);
}

bool CYRNDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CYRNDialog::OnKickIdle(WPARAM, LPARAM count) {
    // The first passes belong to the library; then the engine's animations and pending
    // redraws go on while the dialog waits.
    if (count < 3) return TRUE;
    return IdleUpdate(0) ? TRUE : FALSE;
}

bool CYRNDialog::ExchangeWithEngine(bool save) {
    // A nested call made while an exchange runs returns true at once, so the apply callback cannot
    // recurse into another exchange.
    if (exchanging) return true;
    exchanging = true;
    const bool ok = UpdateData(save);
    // A refused field leaves the record half read: it is applied only once it is whole.
    int32_t changed = 0;
    if (save && ok && hasApplyCallback && applyCallback) changed = applyCallback(record);
    exchanging = false;
    // A callback that reports a change makes a loading exchange run, which shows the changed
    // record in the fields; the result is still that of the save.
    if (changed) ExchangeWithEngine(false);
    return ok;
}

LRESULT CYRNDialog::OnApplyRequest(WPARAM, LPARAM) {
    // The message is answered with 1 whether or not anything was applied.
    if (hasApplyCallback) ExchangeWithEngine(true);
    return 1;
}

void CYRNDialog::ShowHelp() {
    const int32_t topic = GetHelpTopic();
    // A topic of 0 means the dialog has no help, and nothing opens.
    if (topic != 0) OpenHelpTopic(topic);
}

BOOL CYRNDialog::OnHelpInfo(HELPINFO*) {
    ShowHelp();
    return TRUE;
}

void CYRNDialog::OnLButtonDown(UINT, CPoint) {
    // A press on the dialog's bare surface, outside any control, beeps before its default
    // handling.
    Beep();
    Default();
}

void CYRNDialog::EnableControl(int id, bool enable) {
    if (HWND control = ::GetDlgItem(m_handle, id)) ::EnableWindow(control, enable);
}

void CYRNDialog::SetAnchors(const ControlAnchor* table, bool sizeGrip) {
    // The old table is freed first, so passing null drops the anchors, and the grip is then
    // neither drawn nor hit-tested.
    delete[] anchors;
    anchors = nullptr;
    hasSizeGrip = sizeGrip;
    if (!table) return;
    size_t count = 0;
    while (table[count].controlId != 0) ++count;
    anchors = new ControlAnchor[count + 1];
    // The copy includes the terminating 0 row that LayoutDialogControls relies on.
    std::memcpy(anchors, table, (count + 1) * sizeof(ControlAnchor));
}

void CYRNDialog::SetNoValidateControls(const int32_t* list) {
    delete[] noValidateControls;
    noValidateControls = nullptr;
    if (!list) return;
    size_t count = 0;
    while (list[count] != 0) ++count;
    noValidateControls = new int32_t[count + 1];
    // The copy keeps the 0 terminator that PreTranslateMessage stops at.
    std::memcpy(noValidateControls, list, (count + 1) * sizeof(int32_t));
}

void CYRNDialog::SetAcceptsPicks(bool on) {
    // Turning picks off takes the hover highlight off any object under the pointer.
    if (acceptsPicks && !on) PickSessionHover(nullptr);
    acceptsPicks = on;
}

bool CYRNDialog::ReadNumberField(int id, float* value, CDataExchange* dx) {
    char text[41] = {};
    ::GetDlgItemTextA(m_handle, id, text, sizeof text);
    // Text still equal to what WriteNumberField showed keeps the exact value, so a shortened
    // display does not round the stored number.
    if (NumberTextUnedited(::GetDlgItem(m_handle, id), text, sizeof text - 1, *value)) return true;
    double parsed = 0;
    const TypedNumber read = ReadTypedNumber(text, &parsed);
    if (read == TypedNumber::kNumber) {
        *value = static_cast<float>(parsed);
        return true;
    }
    // Refusal shows a message only during a saving exchange; a loading exchange or a null dx just
    // returns false.
    if (dx && dx->m_saving) {
        // The failing edit control is prepared before the message and its id is recorded in
        // failedControl.
        dx->PrepareEditCtrl(id);
        failedControl = id;
        CString message;
        message.LoadString(TypedNumberRefusal(read, IDS_ENTER_VALID_NUMBER));
        MessageBoxOverAll(m_handle, message, nullptr, MB_OK | MB_ICONEXCLAMATION);
        dx->Fail();
    }
    return false;
}

void CYRNDialog::WriteNumberField(int id, float value) {
    ::SetDlgItemTextA(m_handle, id, FittedNumberText(::GetDlgItem(m_handle, id), value, true, false).c_str());
}

bool CYRNDialog::RequireValue(const void* value, UINT messageId, CDataExchange* dx) {
    // Any non-null pointer passes; a null one shows the string resource and fails the exchange
    // when dx is given.
    if (value) return true;
    CString message;
    message.LoadString(messageId);
    MessageBoxOverAll(m_handle, message, nullptr, MB_OK | MB_ICONEXCLAMATION);
    if (dx) dx->Fail();
    return false;
}

// ---- Size grip and anchors ---------------------------------------------------------

DialogRect CYRNDialog::GripRect() const {
    RECT client{};
    GetClientRect(&client);
    // The grip is sized by the system's vertical scroll bar width.
    return SizeGripRect({ client.left, client.top, client.right, client.bottom }, GetSystemMetrics(SM_CXVSCROLL));
}

LRESULT CYRNDialog::OnNcHitTest(CPoint point) {
    if (hasSizeGrip && anchors) {
        POINT p = point;
        ScreenToClient(&p);
        // Answering HTBOTTOMRIGHT lets a drag on the grip resize the window like its lower right
        // border.
        if (PointOnSizeGrip(GripRect(), p.x, p.y)) return HTBOTTOMRIGHT;
    }
    return Default();
}

void CYRNDialog::OnPaint() {
    Default();
    if (!hasSizeGrip || !anchors) return;
    const DialogRect g = GripRect();
    RECT r{ g.left, g.top, g.right, g.bottom };
    // Drawn after the default painting has validated the window, so a plain window DC is used
    // rather than a paint DC.
    HDC dc = ::GetDC(m_handle);
    DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    ::ReleaseDC(m_handle, dc);
}

void CYRNDialog::OnSizing(UINT, LPRECT) {
    if (hasSizeGrip && anchors) {
        const DialogRect g = GripRect();
        RECT r{ g.left, g.top, g.right, g.bottom };
        // The grip area is invalidated without erasing while the user drags the border.
        InvalidateRect(&r, false);
    }
    Default();
}

void CYRNDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
    Default();
    // The minimum track size set in OnInitDialog replaces whatever the default handling proposed.
    info->ptMinTrackSize.x = minWidth;
    info->ptMinTrackSize.y = minHeight;
}

void CYRNDialog::OnSize(UINT, int cx, int cy) {
    Default();
    // Does nothing while no anchors are set.
    LayoutDialogControls(this, anchors, &layoutWidth, &layoutHeight, cx, cy);
    if (hasSizeGrip) {
        const DialogRect g = GripRect();
        RECT r{ g.left, g.top, g.right, g.bottom };
        InvalidateRect(&r, false);
    }
}

// ---- Picking -----------------------------------------------------------------------

void CYRNDialog::OnActivate(UINT state, CWnd* other, BOOL) {
    Default();
    // Activation clears a cancel flag left over from the key or click that moved the activation
    // away.
    if (state != WA_INACTIVE) cancelling = false;
    if (sketchInteractive) InteractiveDialogActivated(this, state, other ? other->m_handle : nullptr, &pickHook);
}

namespace {

// The front sketch's front view when the window under the point is that view.
CYRNView* FrontSketchViewAt(POINT screenPoint) {
    CWnd* under = CWnd::FromHandlePermanent(WindowFromPoint(screenPoint));
    // Only a window that has a permanent CWnd object of the view class counts, and only while
    // there is a front sketch.
    if (!under || !under->IsKindOf(RUNTIME_CLASS(CYRNView)) || !gEngine.frontSketch) return nullptr;
    CMainFrame* frame = TheMainFrame();
    CFernwickDoc* doc = frame ? frame->m_activeDocument : nullptr;
    auto* view = static_cast<CYRNView*>(under);
    // The view must also be the front view of the main frame's active document.
    return doc && doc->IsFrontView(view) ? view : nullptr;
}

SketchObject* PickableObjectAt(CYRNView* view, POINT screenPoint) {
    POINT client = screenPoint;
    view->ScreenToClient(&client);
    // Screen coordinates go to view client coordinates and then to sketch coordinates before the
    // hit test.
    const ScreenPoint at = view->DeviceToSketchPoint(client.x, client.y);
    uint32_t parts = 0;
    SketchObject* hit = HitTestSketch(at, nullptr, false, &parts);
    // A hit whose parts include kHitNotPickable counts as no object.
    return (hit && (parts & kHitNotPickable)) ? nullptr : hit;
}

}  // namespace

bool PickPressAt(UINT message, POINT screenPoint, SketchObject** object) {
    *object = nullptr;
    CYRNView* view = FrontSketchViewAt(screenPoint);
    if (!view) {
        EndPickStep(message, true);
        return false;
    }
    // The front sketch is current for the hit test and the pick session calls until the scope
    // ends.
    CurrentSketchScope scope(gEngine.frontSketch);
    SketchObject* under = PickableObjectAt(view, screenPoint);
    if (message == WM_MOUSEMOVE) {
        const bool hot = PickSessionHover(under);
        FlushPendingRedraw(1);
        SetCursor(LoadCursor(TheApp() ? TheApp()->m_instance : GetModuleHandleA(nullptr),
                             MAKEINTRESOURCEA(hot ? IDC_OVER_OBJECT : IDC_SELECT_ARROW)));
        return false;
    }
    // Right and middle presses and button releases return false without ending the step.
    if (message != WM_LBUTTONDOWN) return false;
    // PickSessionHover answers whether the object is acceptable; e.g. a press on empty space
    // passes null, which the session refuses.
    if (!PickSessionHover(under)) {
        PickSessionClick(under);   // a refused object still goes to the refusal routine
        Beep();
        return false;
    }
    *object = under;
    return true;
}

void CYRNDialog::OnPickMouse(UINT message, POINT screenPoint) {
    // The hooks stay installed while picks are off, so presses over the sketch are still
    // swallowed.
    if (!acceptsPicks) return;
    SketchObject* object = nullptr;
    if (!PickPressAt(message, screenPoint, &object)) return;
    CurrentSketchScope scope(gEngine.frontSketch);
    PickApplyFn apply = nullptr;
    // The session hands over the apply routine for the object; a refused click beeps and applies
    // nothing.
    if (!PickSessionClick(object, &apply)) {
        Beep();
        return;
    }
    // Cancelling() reads true while the picked object is applied, and false again afterwards.
    cancelling = true;
    OnObjectPicked(apply);
    cancelling = false;
}

void CYRNDialog::OnObjectPicked(PickApplyFn apply) {
    // The fields are saved before the pick's apply routine reads them, and shown again
    // when it changed the record.
    ExchangeWithEngine(true);
    // A nonzero answer from the apply routine means the record changed, so the fields are loaded
    // again from it.
    if (PickSessionApply(apply) != 0) ExchangeWithEngine(false);
    FlushPendingRedraw(1);
}
