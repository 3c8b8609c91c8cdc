// The number field of the dialogs and bars: an edit that takes a number or a small
// expression (with pi as "p" or "pi", and e), lets only its own characters be typed,
// keeps the last accepted value, and asks its parent to apply every edit at once.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/dialog.h"
#include "classlib/dialog_controls.h"
#include "engine/calc/typed_number.h"
#include "ui/resource_ids.h"

// The message (WM_APP) a number field sends its parent to have an edit applied.
constexpr UINT kApplyRequest = 0x8000;
// The characters a number field reads, and so holds: a longer text would be read cut short,
// as another number.
constexpr int kNumberFieldRoom = 256;

class SmartEdit : public CEdit {
    DECLARE_DYNAMIC(SmartEdit)
public:
    // allowed: the characters that may be typed (null: whatever the typed-number reader
    // takes, DefaultNumberFieldCharacters; an integer field gives "0123456789").
    SmartEdit(const char* allowed = nullptr, int32_t escReturnsToMain = 0);

    // Subclasses the dialog's control and gives it the font (redrawn).
    bool Attach(HWND control, HFONT font);

    virtual bool ValidateFloat(float* out, CDataExchange* dx);
    // The value of the text; a refused text fails a saving exchange with the alert
    // "Value Needed", unless the field is silent (no exchange, while it asks its parent
    // to apply, or while the dialog is being left): then it only answers false.
    virtual bool Validate(double* out, CDataExchange* dx);
    // Shows the value in the fullest text that fits the field; the value itself is kept
    // and handed back until the user edits the text.
    virtual void SetValue(double value);
    // Shows the fullest of `texts` that fits, as the field's own text (not an edit).
    void ShowFittedText(const std::vector<std::string>& texts);

    bool PreTranslateMessage(MSG* msg) override;

    bool symbolCharset = false;
    double value = 0;
    bool modified = false;
    bool notifying = false;
    bool selectAllOnClick = false;
    char allowed[64] = {};
    int32_t escReturnsToMain = 0;

protected:
    void OnUpdate();
    void OnSetFocusNotify();
    void OnKillFocusNotify();
    void OnLButtonDblClk(UINT flags, CPoint point);
    LRESULT OnSetFont(WPARAM, LPARAM);
    LRESULT OnSelectAll(WPARAM, LPARAM);
    LRESULT OnPaste(WPARAM, LPARAM);
    LRESULT OnKeyDownMessage(WPARAM key, LPARAM);
    LRESULT OnCharMessage(WPARAM character, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void CheckFontCharset();
    bool settingText_ = false;   // SetValue's own text change is no edit
};

// Whether a key pressed in an edit (WM_KEYDOWN) is one the edit pastes on by itself, without
// WM_PASTE: Shift+Insert, with Ctrl or without.
bool IsPasteKey(UINT key);
// Pastes the clipboard's text into a number field (an edit, or a combo box's edit) as the
// keys that type it, one edit each, which the field and its parent take as typed.
// `allowed`: the characters typing puts in (null: any, a plain edit). A text the field
// would not take whole (PastedNumberText, with the room its limit leaves) changes nothing
// and beeps.
void PasteIntoNumberField(HWND edit, const char* allowed, char decimalSeparator, bool symbolFont);
// Makes an edit that holds a number but is no SmartEdit (an integer field, a plain edit
// read as a number, the edit of a combo box of sizes: `control` is the edit or the combo
// box) hold at most the `room` characters its reader reads, stop typing past them with a
// beep and paste through PasteIntoNumberField. The edit gets an object of its own, which
// lives as long as the window; a SmartEdit (any edit with an object) only has its limit
// lowered to the room.
void TakeAsNumberField(HWND control, int room, const char* allowed = nullptr);

// The first of `texts` (fullest first) that fits the edit's width inside its margins in
// the edit's font, so that it shows whole without scrolling; the last when none does.
std::string FirstTextThatFits(HWND edit, const std::vector<std::string>& texts);
// The text a number field shows for a value: the fullest of NumberFieldTextChoices that
// fits the field.
std::string FittedNumberText(HWND field, double value, bool takesSeparator, bool piGlyph);
// Whether a plain number edit still holds the text the program wrote in it for `value`
// (`text`, read into `room` characters): then the value stands, not what that text, maybe
// shortened to fit, reads back as. Whatever the user typed, pasted or cut since counts as
// typed, even a text the same as the one shown. Only an edit control: any other's text
// is always read.
bool NumberTextUnedited(HWND field, const char* text, size_t room, double value);

// The message that refuses a typed number: its value is infinite or undefined (what the
// calculator shows for the same expression), else `notExpression`, the field's own.
UINT TypedNumberRefusal(TypedNumber read, UINT notExpression = IDS_ENTER_EXPRESSION);
