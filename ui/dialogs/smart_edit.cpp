#include "ui/dialogs/smart_edit.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/calc/typed_number.h"
#include "engine/core/memory.h"
#include "engine/core/services/alerts.h"
#include "engine/core/services/clipboard.h"
#include "engine/core/services/number_locale.h"
#include "engine/core/sketch.h"
#include "platform/rules/dialog_rules.h"
#include "platform/win32/shell_windows.h"
#include "ui/dialogs/yrn_dialog.h"
#include "ui/resource_ids.h"

IMPLEMENT_DYNAMIC(SmartEdit, CEdit)

namespace {

constexpr UINT kSelectAll = 0x8002;      // posted to itself: select the whole text
constexpr int kTextRoom = kNumberFieldRoom + 1;

SmartEdit* gFailedField = nullptr;

bool ParentCancelling(const CWnd* edit) {
    CWnd* parent = CWnd::FromHandlePermanent(::GetParent(edit->m_handle));
    return parent && parent->IsKindOf(RUNTIME_CLASS(CYRNDialog)) && static_cast<CYRNDialog*>(parent)->Cancelling();
}

bool HasSeparator(const char* allowed) { return std::strchr(allowed, DecimalSeparator()) != nullptr; }

void RefusalBeep() { MessageBeep(static_cast<UINT>(-1)); }

// How many characters the edit takes in place of its selection before its limit.
size_t RoomLeft(HWND edit) {
    DWORD start = 0, end = 0;
    ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const LRESULT kept = ::GetWindowTextLengthA(edit) - LRESULT(end - start);
    const LRESULT limit = ::SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
    return limit > kept ? size_t(limit - kept) : 0;
}

// A character typed into a full field is stopped with the beep, as the edit's own limit
// stops it: the field never holds more than it reads.
bool StoppedAtRoom(HWND edit, WPARAM character) {
    if (character < ' ' || character == 0x7f) return false;   // no character goes in
    if (RoomLeft(edit) > 0) return false;
    RefusalBeep();
    return true;
}

// An edit that holds a number without being a SmartEdit: its pastes and the typing past its
// room take the number fields' road. It lives as long as its window.
class PlainNumberEdit : public CEdit {
public:
    explicit PlainNumberEdit(const char* typedCharacters) : allowed_(typedCharacters ? typedCharacters : "") {}

protected:
    void PostNcDestroy() override { delete this; }
    LRESULT OnPasteMessage(WPARAM, LPARAM) {
        PasteIntoNumberField(m_handle, allowed_.empty() ? nullptr : allowed_.c_str(), '.', false);
        return 0;
    }
    LRESULT OnKeyDownMessage(WPARAM key, LPARAM) {
        if (!IsPasteKey(static_cast<UINT>(key))) return Default();
        return OnPasteMessage(0, 0);
    }
    LRESULT OnCharMessage(WPARAM character, LPARAM) { return StoppedAtRoom(m_handle, character) ? 0 : Default(); }
    DECLARE_MESSAGE_MAP()

private:
    std::string allowed_;
};

BEGIN_MESSAGE_MAP(PlainNumberEdit, CEdit)
    ON_MESSAGE(WM_PASTE, OnPasteMessage)
    ON_MESSAGE(WM_KEYDOWN, OnKeyDownMessage)
    ON_MESSAGE(WM_CHAR, OnCharMessage)
END_MESSAGE_MAP()

// The click that took the focus from a refused field (on OK, say) ends with the alert that
// reports it: the button still holding the mouse would otherwise act on the release and
// check the field again.
void EndClickInProgress(HWND field) {
    HWND captured = ::GetCapture();
    HWND dialog = ::GetParent(field);
    if (captured && captured != field && dialog && ::IsChild(dialog, captured)) ::ReleaseCapture();
}

}  // namespace

BEGIN_MESSAGE_MAP(SmartEdit, CEdit)
    ON_CONTROL_REFLECT(EN_UPDATE, OnUpdate)
    ON_CONTROL_REFLECT(EN_SETFOCUS, OnSetFocusNotify)
    ON_CONTROL_REFLECT(EN_KILLFOCUS, OnKillFocusNotify)
    ON_WM_LBUTTONDBLCLK()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(kSelectAll, OnSelectAll)
    ON_MESSAGE(WM_PASTE, OnPaste)
    ON_MESSAGE(WM_KEYDOWN, OnKeyDownMessage)
    ON_MESSAGE(WM_CHAR, OnCharMessage)
END_MESSAGE_MAP()

SmartEdit::SmartEdit(const char* allowedCharacters, int32_t escToMain) : escReturnsToMain(escToMain) {
    if (allowedCharacters) std::snprintf(allowed, sizeof allowed, "%s", allowedCharacters);
    else DefaultNumberFieldCharacters(DecimalSeparator(), false, allowed, sizeof allowed);
}

bool SmartEdit::Attach(HWND control, HFONT font) {
    // An edit that the exchange took for a plain number field, before its dialog made it this
    // field, gives its object up: subclassed twice by the library, the edit would lose its
    // own handling.
    if (auto* plain = dynamic_cast<PlainNumberEdit*>(CWnd::FromHandlePermanent(control))) {
        plain->UnsubclassWindow();
        delete plain;
    }
    if (!SubclassWindow(control)) return false;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessage(EM_LIMITTEXT, kNumberFieldRoom);
    return true;
}

void SmartEdit::CheckFontCharset() {
    HFONT font = GetFont();
    LOGFONTA info{};
    if (!font || !::GetObjectA(font, sizeof info, &info)) return;
    symbolCharset = info.lfCharSet == SYMBOL_CHARSET;
    if (symbolCharset)
        for (char* p = allowed; *p; ++p) {
            if (*p == '^') *p = kSymbolCaret;
            else if (*p == 'e') *p = kSymbolExponent;
        }
}

LRESULT SmartEdit::OnSetFont(WPARAM, LPARAM) {
    const LRESULT result = Default();
    CheckFontCharset();
    return result;
}

void SmartEdit::OnUpdate() {
    if (settingText_) return;
    char text[kTextRoom] = {};
    GetWindowText(text, sizeof text);
    modified = true;
    if (FilterTypedCharacters(text, allowed)) {
        MessageBeep(static_cast<UINT>(-1));
        settingText_ = true;
        SetWindowText(text);
        settingText_ = false;
        const int end = static_cast<int>(std::strlen(text));
        SetSel(end, end);
    }
    if (notifying) return;
    notifying = true;
    if (HWND parent = ::GetParent(m_handle)) ::SendMessageA(parent, kApplyRequest, 0, 0);
    notifying = false;
}

bool SmartEdit::Validate(double* out, CDataExchange* dx) {
    *out = value;
    if (!modified) return true;
    char text[kTextRoom] = {};
    GetWindowText(text, sizeof text);
    if (symbolCharset)
        for (char* p = text; *p; ++p) {
            if (*p == kSymbolCaret) *p = '^';
            else if (*p == kSymbolExponent) *p = 'e';
        }
    double parsed = 0;
    TypedNumber read;
    {
        // Expressions may name the sketch's own values: parse under the front sketch
        // when none is current.
        Sketch* current = CurrentSketch();
        CurrentSketchScope scope(current ? current : gEngine.frontSketch);
        read = ReadTypedNumber(text, &parsed);
    }
    if (read == TypedNumber::kNumber) {
        *out = parsed;
        return true;
    }
    if (!dx || notifying || ParentCancelling(this)) return false;
    dx->PrepareEditCtrl(GetDlgCtrlID());
    gFailedField = this;
    EndClickInProgress(m_handle);
    CString caption, message;
    caption.LoadString(IDS_VALUE_NEEDED);
    message.LoadString(TypedNumberRefusal(read));
    ShowAlert(caption, message, 0, 0, 1, true);
    if (text[0] == 0) {
        SetValue(value);
        SetSel(0, -1);
    }
    dx->Fail();
}

UINT TypedNumberRefusal(TypedNumber read, UINT notExpression) {
    switch (read) {
    case TypedNumber::kInfinite: return IDS_VALUE_INFINITE;
    case TypedNumber::kUndefined: return IDS_VALUE_UNDEFINED;
    case TypedNumber::kBadExponent: return IDS_VALUE_EXPONENT;
    case TypedNumber::kTooSmall: return IDS_VALUE_TOO_SMALL;
    default: return notExpression;
    }
}

bool SmartEdit::ValidateFloat(float* out, CDataExchange* dx) {
    double v = 0;
    if (!Validate(&v, dx)) return false;
    *out = static_cast<float>(v);
    return true;
}

void SmartEdit::SetValue(double v) {
    value = v;
    ShowFittedText(NumberFieldTextChoices(v, HasSeparator(allowed), DecimalSeparator(), true));
}

void SmartEdit::ShowFittedText(const std::vector<std::string>& texts) {
    std::string text;
    if (symbolCharset) {
        // Measured as shown: the symbol font's exponent letter.
        std::vector<std::string> shown = texts;
        for (std::string& t : shown)
            for (char& c : t)
                if (c == 'e') c = kSymbolExponent;
        text = FirstTextThatFits(m_handle, shown);
    } else {
        text = FirstTextThatFits(m_handle, texts);
    }
    settingText_ = true;
    SetWindowText(text.c_str());
    settingText_ = false;
    modified = false;
}

std::string FirstTextThatFits(HWND edit, const std::vector<std::string>& texts) {
    if (texts.empty()) return {};
    RECT area{};
    if (edit) ::SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const LONG room = area.right - area.left;
    // A field not laid out yet has nothing to measure against.
    if (texts.size() == 1 || room <= 0) return texts.front();
    HDC dc = ::GetDC(edit);
    if (!dc) return texts.front();
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(edit, WM_GETFONT, 0, 0));
    HGDIOBJ previous = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
    const std::string* chosen = &texts.back();
    for (const std::string& text : texts) {
        SIZE size{};
        // A pixel to spare for the caret after the last character.
        if (::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size) && size.cx < room) {
            chosen = &text;
            break;
        }
    }
    ::SelectObject(dc, previous);
    ::ReleaseDC(edit, dc);
    return *chosen;
}

std::string FittedNumberText(HWND field, double value, bool takesSeparator, bool piGlyph) {
    return FirstTextThatFits(field, NumberFieldTextChoices(value, takesSeparator, DecimalSeparator(), piGlyph));
}

bool NumberTextUnedited(HWND field, const char* text, size_t room, double value) {
    // Setting an edit's text clears its modified flag; the user's every edit sets it. A
    // combo box's text (a size picked or typed) is always read.
    char kind[16] = "";
    if (!field || !::GetClassNameA(field, kind, sizeof kind) || lstrcmpiA(kind, "Edit") != 0) return false;
    if (::SendMessageA(field, EM_GETMODIFY, 0, 0) != 0) return false;
    // Only the one text the field shows for the value: any other was written for another.
    // A text longer than the room was read cut short.
    return FittedNumberText(field, value, true, false).compare(0, room, text) == 0;
}

void SmartEdit::OnSetFocusNotify() {
    if (gFailedField == this) gFailedField = nullptr;
}

void SmartEdit::OnKillFocusNotify() {
    if (gFailedField) {
        // The focus is leaving for the alert that reports the refusal.
        gFailedField = nullptr;
        return;
    }
    if (ParentCancelling(this)) return;
    // Only moving to another control of the dialog (or of its sheet) leaves the field:
    // the focus also goes to the dialog itself or to another window while an alert comes
    // and goes.
    HWND next = ::GetFocus();
    if (!next || !::IsChild(::GetAncestor(m_handle, GA_ROOT), next)) return;
    CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_handle));
    if (!parent) return;
    CDataExchange dx(parent, true);
    float v = 0;
    try {
        ValidateFloat(&v, &dx);
    } catch (const DataExchangeFailure&) {
    }
}

void SmartEdit::OnLButtonDblClk(UINT, CPoint) {
    // The first click of a double click may have found the field and the focus then gone
    // (a click, Esc or Enter, a click at the same place): the edit takes the focus only on
    // a plain press, and the keys typed next would act on the window holding it.
    if (::GetFocus() != m_handle) SetFocus();
    Default();
}

LRESULT SmartEdit::OnSelectAll(WPARAM, LPARAM) {
    SetSel(0, -1);
    return 0;
}

// The edit's own menu, Ctrl+V where it reaches the field (WM_PASTE) and Shift+Insert or
// Ctrl+Shift+Insert (keys the edit would paste on by itself, without WM_PASTE) all paste
// through here, as the keys that type the clipboard's text: a symbol font's exponent
// letter, the decimal separator, each key an edit applied at once. Filtered like typing, a
// pasted "2e3" lost its exponent in the speed box and set the speed 23.
LRESULT SmartEdit::OnPaste(WPARAM, LPARAM) {
    PasteIntoNumberField(m_handle, allowed, DecimalSeparator(), symbolCharset);
    return 0;
}

LRESULT SmartEdit::OnKeyDownMessage(WPARAM key, LPARAM) {
    if (!IsPasteKey(static_cast<UINT>(key))) return Default();
    return OnPaste(0, 0);
}

LRESULT SmartEdit::OnCharMessage(WPARAM character, LPARAM) {
    return StoppedAtRoom(m_handle, character) ? 0 : Default();
}

bool IsPasteKey(UINT key) {
    // Measured under Wine: the edit pastes on Insert with Shift held, Ctrl held or not,
    // unless Alt is held too (with Alt alone the key comes as WM_SYSKEYDOWN, which no edit
    // pastes on); Ctrl+Insert copies.
    return key == VK_INSERT && ::GetKeyState(VK_SHIFT) < 0 && ::GetKeyState(VK_MENU) >= 0;
}

void PasteIntoNumberField(HWND edit, const char* allowed, char decimalSeparator, bool symbolFont) {
    // The keys below go in by EM_REPLACESEL, which a read-only edit takes too.
    if (::GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) return;
    uint8_t* block = nullptr;
    uint32_t size = 0;
    if (ReadClipboardData(kClipboardPlainText, &block, &size) != kResultOK || !block) {
        RefusalBeep();
        return;
    }
    std::string typed;
    const bool readable = PastedNumberText(reinterpret_cast<const char*>(block), allowed, decimalSeparator,
                                           symbolFont, RoomLeft(edit), &typed);
    FreeMemory(block);
    if (!readable) {
        RefusalBeep();
        return;
    }
    // One key at a time: the field and its parent take each as typed (the speed box applies
    // every speed on the way, as typing does), so that a paste ends as typing the same keys.
    for (char c : typed) {
        if (!::IsWindow(edit)) return;
        const char key[2] = { c, 0 };
        ::SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(key));
    }
}

void TakeAsNumberField(HWND control, int room, const char* allowed) {
    char kind[16] = "";
    if (!control || !::GetClassNameA(control, kind, sizeof kind)) return;
    HWND edit = control;
    if (lstrcmpiA(kind, "ComboBox") == 0) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (!::GetComboBoxInfo(control, &info) || !info.hwndItem) return;
        edit = info.hwndItem;
        if (!::GetClassNameA(edit, kind, sizeof kind)) return;
    }
    if (lstrcmpiA(kind, "Edit") != 0) return;
    // Never more than the field reads; a SmartEdit read in fewer characters than its own
    // room (an integer field) holds that many.
    const LRESULT limit = ::SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
    if (limit <= 0 || limit > room) ::SendMessageA(edit, EM_LIMITTEXT, WPARAM(room), 0);
    if (CWnd::FromHandlePermanent(edit)) return;
    auto* plain = new (std::nothrow) PlainNumberEdit(allowed);
    if (plain && !plain->SubclassWindow(edit)) delete plain;
}

bool SmartEdit::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_ESCAPE && escReturnsToMain) {
            HWND main = MainWindow();
            ::SetFocus(main);
            return true;
        }
        if (msg->wParam == VK_RETURN) {
            char typed[kTextRoom] = {};
            GetWindowText(typed, sizeof typed);
            double v = 0;
            if (Validate(&v, nullptr)) {
                SetValue(v);
                char shown[kTextRoom] = {};
                GetWindowText(shown, sizeof shown);
                // The expression became its value: Enter stays here, so that the user
                // sees the value before the dialog takes it.
                if (EnterStaysInField(typed, shown, DecimalSeparator())) return true;
            }
        }
        if (selectAllOnClick && msg->wParam >= VK_LEFT && msg->wParam <= VK_DOWN) PostMessage(kSelectAll);
    } else if (msg->message == WM_CHAR) {
        // Only typed characters: on a key-down "." would be the Delete key's code.
        msg->wParam = static_cast<unsigned char>(
            NumberFieldTypedCharacter(static_cast<char>(msg->wParam), DecimalSeparator(), symbolCharset));
    } else if (selectAllOnClick && (msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP)) {
        PostMessage(kSelectAll);
    }
    return CEdit::PreTranslateMessage(msg);
}
