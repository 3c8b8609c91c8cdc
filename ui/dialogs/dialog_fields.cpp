/*
 * Reads and writes one engine dialog field through its Win32 control or controls. The field's kind
 * picks how: radio buttons, check box, combo or list box, fixed or owned text, an integer in a
 * trackbar or edit, or a real in a SmartEdit or plain edit. A refused integer or real puts the
 * field's current value back in the control and returns false with the focus left on it. After the
 * value, the field's shown and enabled flags go to every control of the field, when loading and
 * when saving.
 */
#include "ui/dialogs/dialog_fields.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "classlib/thread_windows.h"
#include "engine/calc/typed_number.h"
#include "engine/core/memory.h"
#include "engine/core/services/alerts.h"
#include "engine/core/services/dialogs.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/text_style.h"
#include "platform/rules/dialog_rules.h"
#include "ui/dialogs/smart_edit.h"
#include "ui/resource_ids.h"

namespace {

// The characters a plain number field reads, an integer field reads, and so holds.
constexpr int kNumberRoom = 40;
// Each text buffer below is one byte longer than its room, for the terminating null.
constexpr int kIntegerRoom = 63;

// The class name is compared without regard to case; a failed GetClassNameA returns 0 and so gives
// false.
bool ClassIs(HWND control, const char* name) {
    char actual[32];
    return GetClassNameA(control, actual, sizeof actual) && lstrcmpiA(actual, name) == 0;
}

bool IsPlainButton(HWND control) {
    // The low four style bits hold the button's type; push and owner-draw buttons keep no check
    // state, so a flag field on one is never read back.
    const LONG style = GetWindowLongA(control, GWL_STYLE) & 0x0F;
    return style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON || style == BS_OWNERDRAW;
}

// A negative upper bound means one control; otherwise there are upper + 1 buttons at consecutive
// ids, e.g. upper 2 gives firstId, firstId + 1 and firstId + 2.
int ButtonCount(const DialogField* field) { return field->upper >= 0 ? field->upper + 1 : 1; }

// Refuses the field with the focus on its control and its text selected.
bool Refuse(CDataExchange* dx, HWND control) {
    // Naming the control in the exchange record lets the dialog keep the focus there; a null
    // record only moves the focus.
    if (dx) {
        dx->m_lastControl = control;
        dx->m_lastControlIsEdit = true;
    }
    SetFocus(control);
    SendMessageA(control, EM_SETSEL, 0, -1);
    SendMessageA(control, EM_SCROLLCARET, 0, 0);
    return false;
}

void SetIntegerText(HWND control, int32_t value) {
    // 16 bytes hold the longest 32-bit decimal, "-2147483648" (11 characters), and its null.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    SetWindowTextA(control, text);
}

bool ExchangeInteger(CDialog* dialog, HWND control, DialogField* f, bool loading, CDataExchange* dx) {
    if (ClassIs(control, TRACKBAR_CLASSA)) {
        if (loading) {
            // The minimum is set without a redraw and the maximum with one, so the trackbar
            // repaints once before the position is placed inside the new range.
            SendMessageA(control, TBM_SETRANGEMIN, FALSE, f->lower);
            SendMessageA(control, TBM_SETRANGEMAX, TRUE, f->upper);
            SendMessageA(control, TBM_SETPOS, TRUE, f->value.integer);
        } else {
            f->value.integer = static_cast<int32_t>(SendMessageA(control, TBM_GETPOS, 0, 0));
        }
        return true;
    }
    if (loading) {
        // Loading also caps the edit at kIntegerRoom characters, the size of the buffer saving
        // reads into.
        TakeAsNumberField(control, kIntegerRoom);
        SetIntegerText(control, f->value.integer);
        return true;
    }
    char text[kIntegerRoom + 1] = {};
    GetWindowTextA(control, text, sizeof text);
    // The field's bounds and its current value go to the reader, which hands back the value to
    // show when the text is refused.
    const IntegerReading reading = ReadIntegerField(text, f->lower, f->upper, f->value.integer);
    switch (reading.entry) {
    case IntegerEntry::kEmpty:
        // An empty edit keeps the field's value and is accepted.
        return true;
    case IntegerEntry::kAccepted:
        f->value.integer = reading.value;
        return true;
    case IntegerEntry::kNotNumber:
    case IntegerEntry::kOutOfRange: {
        char message[96];
        std::snprintf(message, sizeof message, "Please type a value between %d and %d", static_cast<int>(f->lower),
                      static_cast<int>(f->upper));
        MessageBoxOverAll(dialog->m_handle, message, nullptr, MB_OK);
        // A number past a bound shows that bound, and is kept; anything else shows the
        // value it replaced.
        f->value.integer = reading.value;
        SetIntegerText(control, reading.value);
        return Refuse(dx, control);
    }
    }
    return true;
}

bool ExchangeReal(HWND control, DialogField* f, bool loading, bool valueRequired, CDataExchange* dx) {
    CWnd* object = CWnd::FromHandlePermanent(control);
    // A SmartEdit does its own display and checking; the plain edit path below is for any other
    // control.
    if (object && object->IsKindOf(RUNTIME_CLASS(SmartEdit))) {
        auto* edit = static_cast<SmartEdit*>(object);
        if (loading) {
            edit->SetValue(f->value.real);
            return true;
        }
        double v = f->value.real;
        if (!edit->Validate(&v, dx)) {
            // Silent while the user types or leaves: nothing moves.
            if (dx) dx->m_lastControl = nullptr;
            return false;
        }
        f->value.real = v;
        return true;
    }
    if (loading) {
        TakeAsNumberField(control, kNumberRoom);
        // The text shown on load is the number fitted to the edit's width.
        SetWindowTextA(control, FittedNumberText(control, f->value.real, true, false).c_str());
        return true;
    }
    char text[kNumberRoom + 1] = {};
    GetWindowTextA(control, text, sizeof text);
    // Text that still matches what loading showed keeps the stored value instead of the value read
    // back from the fitted text.
    if (NumberTextUnedited(control, text, sizeof text - 1, f->value.real)) return true;
    double v = 0;
    const TypedNumber read = ReadTypedNumber(text, &v);
    if (read == TypedNumber::kNumber) {
        f->value.real = v;
        return true;
    }
    // An empty edit is accepted only when no value is required; the field then keeps its old
    // value.
    if (text[0] == 0 && !valueRequired) return true;
    // The refused text is replaced by the field's current value, selected, before the alert, whose
    // message TypedNumberRefusal picks from the kind of refusal, with IDS_TYPE_VALID_NUMBER as the
    // default.
    SetWindowTextA(control, FittedNumberText(control, f->value.real, true, false).c_str());
    SendMessageA(control, EM_SETSEL, 0, -1);
    SendMessageA(control, EM_SCROLLCARET, 0, 0);
    CString caption, message;
    caption.LoadString(IDS_VALUE_NEEDED);
    message.LoadString(TypedNumberRefusal(read, IDS_TYPE_VALID_NUMBER));
    ShowAlert(caption, message, 0, 0, 1, true);
    return Refuse(dx, control);
}

bool ExchangeOwnedText(HWND control, DialogField* f, bool loading) {
    if (loading) {
        // A field with no text yet shows an empty edit.
        SetWindowTextA(control, f->value.text ? f->value.text : "");
        return true;
    }
    const int length = GetWindowTextLengthA(control);
    std::vector<char> text(static_cast<size_t>(length) + 1, 0);
    GetWindowTextA(control, text.data(), length + 1);
    const char* stored = f->value.text ? f->value.text : "";
    // Unchanged text allocates nothing and keeps the stored block.
    if (std::strcmp(stored, text.data()) == 0) return true;
    const size_t size = std::strlen(text.data()) + 1;
    auto* copy = static_cast<char*>(AllocMemory(size, 0));
    // When allocation fails the old text stays and the field is refused, without the focus moved.
    if (!copy) return false;
    std::memcpy(copy, text.data(), size);
    // The old block is freed only after the copy exists, so the field always holds one valid
    // string.
    FreeMemory(f->value.text);
    f->value.text = copy;
    return true;
}

}  // namespace

bool NoteTextLimitReached(WPARAM wParam) {
    // For a command message the high word of wParam is the notification code.
    if (HIWORD(wParam) != EN_MAXTEXT) return false;
    MessageBeep(MB_OK);
    return true;
}

bool DialogFieldEnabled(CDialog* dialog, int firstId, const DialogField* field) {
    // For a radio group any one enabled button counts; ids with no control are skipped.
    const int count = field->kind == kFieldChoice ? ButtonCount(field) : 1;
    for (int i = 0; i < count; ++i) {
        HWND control = GetDlgItem(dialog->m_handle, firstId + i);
        if (control && IsWindowEnabled(control)) return true;
    }
    return false;
}

bool ExchangeDialogField(CDialog* dialog, int firstId, DialogField* f, bool loading, bool valueRequired,
                         CDataExchange* dx) {
    // Id 0 means the field has no control.
    if (firstId == 0) return true;
    HWND control = GetDlgItem(dialog->m_handle, firstId);
    bool accepted = true;
    // Saving reads only from an enabled field; a disabled one keeps its value but still gets its
    // shown and enabled state below.
    if (control && (loading || DialogFieldEnabled(dialog, firstId, f))) {
        switch (f->kind) {
        case kFieldChoice:
            for (int i = 0; i < ButtonCount(f); ++i) {
                HWND button = GetDlgItem(dialog->m_handle, firstId + i);
                if (!button) continue;
                if (loading) {
                    SendMessageA(button, BM_SETCHECK, i == f->value.integer ? BST_CHECKED : BST_UNCHECKED, 0);
                } else if (SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                    f->value.integer = i;
                    break;
                }
            }
            break;
        case kFieldFlag:
            if (loading) SendMessageA(control, BM_SETCHECK, f->value.integer ? BST_CHECKED : BST_UNCHECKED, 0);
            else if (!IsPlainButton(control)) f->value.integer = SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
            break;
        case kFieldSelection:
        case kFieldListChoice:
            if (ClassIs(control, "ComboBox")) {
                // With nothing selected the combo or list box reports -1, and that is what saving
                // stores.
                if (loading) SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(f->value.integer), 0);
                else f->value.integer = static_cast<int32_t>(SendMessageA(control, CB_GETCURSEL, 0, 0));
            } else if (ClassIs(control, "ListBox")) {
                if (loading) SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(f->value.integer), 0);
                else f->value.integer = static_cast<int32_t>(SendMessageA(control, LB_GETCURSEL, 0, 0));
            }
            break;
        case kFieldText:
            // A text field without a buffer is not exchanged.
            if (!f->value.text) break;
            if (loading) {
                // The edit takes no more than the record holds: typing stops there
                // (NoteTextLimitReached) instead of the record keeping only a part.
                if (ClassIs(control, "Edit") && f->upper > 0) SendMessageA(control, EM_LIMITTEXT, f->upper - 1, 0);
                SetWindowTextA(control, f->value.text);
            } else if (!ClassIs(control, "Static") && f->upper > 0) {
                // Upper is the buffer size including the null, so a longer text is cut to upper -
                // 1 characters; a Static control is never read back.
                GetWindowTextA(control, f->value.text, f->upper);
            }
            break;
        case kFieldInteger:
            accepted = ExchangeInteger(dialog, control, f, loading, dx);
            break;
        case kFieldNumber:
            accepted = ExchangeReal(control, f, loading, valueRequired, dx);
            break;
        case kFieldOwnedText:
            accepted = ExchangeOwnedText(control, f, loading);
            break;
        default:
            break;   // shown and enabled state only
        }
    }
    const int count = f->kind == kFieldChoice ? ButtonCount(f) : 1;
    for (int i = 0; i < count; ++i) {
        HWND c = GetDlgItem(dialog->m_handle, firstId + i);
        if (!c) continue;
        ShowWindow(c, (f->state & kFieldVisible) ? SW_SHOW : SW_HIDE);
        bool enable = (f->state & kFieldEnabled) != 0;
        // On load the checked button of a radio group stays enabled even when the field is
        // disabled, e.g. value 1 keeps firstId + 1 enabled.
        if (loading && f->kind == kFieldChoice && i == f->value.integer) enable = true;
        EnableWindow(c, enable);
    }
    return accepted;
}

bool EditTextStyleInPlace(TextStyle* style) {
    return RunCommandDialog(kDialogTextStyle, style, nullptr, kTextStyleHelpTopic, 0);
}

bool EditTextStyleCopy(TextStyle* style) {
    // The dialog edits a copy, so Cancel leaves the caller's style as it was.
    TextStyle copy = *style;
    if (!EditTextStyleInPlace(&copy)) return false;
    *style = copy;
    return true;
}

const char* NumberedOrOwnText(uint32_t id, const char* ownText) {
    const auto form = LaterForms().text.numberedText;
    // With no numbered-text function, or an empty text for this id, the caller's own text is used.
    const char* text = form ? form(id) : nullptr;
    return text && text[0] ? text : ownText;
}
