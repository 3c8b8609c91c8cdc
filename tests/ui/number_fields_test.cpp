#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "classlib/wnd.h"
#include "engine/calc/typed_number.h"
#include "engine/core/engine_startup.h"
#include "engine/core/services/dialogs.h"
#include "platform/win32/shell.h"
#include "platform/win32/shell_windows.h"
#include "tests/ui/main_window_test.h"
#include "tests/ui/paste_support.h"
#include "ui/dialogs/dialog_fields.h"
#include "ui/dialogs/smart_edit.h"
#include "ui/dialogs/yrn_dialog.h"
#include "ui/resource_ids.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Small and large numbers, negative ones, and the ones a field shows in few characters.
const double kValues[] = {
    1.0 / 30000000, 1e-323, -4.9e-324, 1.2345678901234e+200, -1.2345678901234e+200, 123456789012,
    1.0 / 3,        0.1234, kPi,       -2 * kPi / 3,         11 * kPi / 12,
};

// The number fields of the program's dialogs and property pages, as their templates
// place them.
struct FieldsOfTemplate {
    UINT templateId;
    std::vector<int> ids;
};
const FieldsOfTemplate kNumberFields[] = {
    { IDD_TRANSLATE, { 1019, 1030, 1032 } },
    { IDD_ROTATE, { 1032 } },
    { IDD_DILATE, { 1038, 1042 } },
    { IDD_PLOT_POINTS, { 1141, 1142 } },
    { IDD_NEW_PARAMETER, { 1252 } },
    { IDD_ADD_TABLE_DATA, { 1253 } },
    { IDD_PARAM_COLOR, { 1154, 1170 } },
    { IDD_PARAM_COLOR_RGB, { 1154, 1170 } },
    { IDD_PROP_FUNCTION_PLOT, { 1126, 1127 } },
    { IDD_PROP_VALUE, { 1252 } },
    { IDD_PROP_ANIMATE, { 1313, 1315, 1317, 1319, 1323 } },
    { IDD_PROP_PRESENTATION, { 1252, 1253 } },
    { IDD_PROP_PARAMETER, { 1253, 1254, 1307, 1257, 1258 } },
};
// The Preferences System page's plain number edits.
constexpr UINT kSystemPage = 225;
const int kSystemPageNumbers[] = { 1252, 1253 };

class NumberFields : public MainWindowTest {};

// A template's dialog or page, made as it stands, over the main window.
class TemplateHost : public CYRNDialog {
public:
    explicit TemplateHost(UINT id) : CYRNDialog(id, nullptr) {}
};

std::string TextOf(HWND control) {
    char text[300] = "";
    GetWindowTextA(control, text, sizeof text);
    return text;
}

// Replaces the control's whole text with keys typed, as the user would.
void TypeInto(HWND control, const std::string& keys) {
    SendMessageA(control, EM_SETSEL, 0, -1);
    for (char c : keys) SendMessageA(control, WM_CHAR, static_cast<unsigned char>(c), 1);
}

// How far the control's text reaches past the room its margins leave (> 0: it does not
// show whole).
int Overflow(HWND edit) {
    const std::string text = TextOf(edit);
    RECT area{};
    SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    HDC dc = GetDC(edit);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(edit, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(edit, dc);
    return static_cast<int>(size.cx - (area.right - area.left));
}

// The shown text reads back as a number of the value's size: at most a third off, what
// one significant digit keeps.
void ExpectTellsTheSize(const std::string& shown, double value) {
    double read = 0;
    ASSERT_TRUE(ParseTypedNumber(shown.c_str(), &read)) << shown;
    EXPECT_LE(std::fabs(read - value), std::fabs(value) / 3) << shown;
}

}  // namespace

// Every number field shows every value in a text that shows whole at the field's size and
// tells the value's size, and hands the value back exactly while the text is not edited.
TEST_F(NumberFields, EachDialogsFieldShowsAWholeTextOfTheValuesSize) {
    for (const FieldsOfTemplate& row : kNumberFields) {
        TemplateHost host(row.templateId);
        ASSERT_TRUE(host.Create(row.templateId, CWnd::FromHandle(main_))) << row.templateId;
        host.ShowWindow(SW_SHOW);
        for (int id : row.ids) {
            HWND control = GetDlgItem(host.m_handle, id);
            ASSERT_NE(control, nullptr) << row.templateId << " " << id;
            SmartEdit field;
            ASSERT_TRUE(field.Attach(control, host.GetFont()));
            for (double value : kValues) {
                SCOPED_TRACE(testing::Message() << "template " << row.templateId << " field " << id << " value "
                                                << value);
                field.SetValue(value);
                const std::string shown = TextOf(control);
                EXPECT_LE(Overflow(control), 0) << shown;
                ExpectTellsTheSize(shown, value);
                double back = 0;
                ASSERT_TRUE(field.Validate(&back, nullptr));
                EXPECT_EQ(back, value);
            }
            field.UnsubclassWindow();
        }
        host.DestroyWindow();
    }
}

// The plain number edits show the same, and read their text back only once it is edited:
// a text shortened to fit would otherwise hand back another number.
TEST_F(NumberFields, PlainEditsKeepTheValueUntilTheTextIsEdited) {
    TemplateHost host(kSystemPage);
    ASSERT_TRUE(host.Create(kSystemPage, CWnd::FromHandle(main_)));
    host.ShowWindow(SW_SHOW);
    for (int id : kSystemPageNumbers) {
        HWND control = GetDlgItem(host.m_handle, id);
        ASSERT_NE(control, nullptr) << id;
        for (double value : kValues) {
            SCOPED_TRACE(testing::Message() << "field " << id << " value " << value);
            DialogField f{ kFieldNumber, kFieldEnabled | kFieldVisible, {}, 0, 0 };
            f.value.real = value;
            ASSERT_TRUE(ExchangeDialogField(&host, id, &f, true, false, nullptr));
            const std::string shown = TextOf(control);
            EXPECT_LE(Overflow(control), 0) << shown;
            ExpectTellsTheSize(shown, value);
            f.value.real = value;
            ASSERT_TRUE(ExchangeDialogField(&host, id, &f, false, false, nullptr));
            EXPECT_EQ(f.value.real, value);
        }
        // Typed, even as another text of the same value, or as the very text shown, the
        // text is the number.
        const double third = 1.0 / 30000000;
        DialogField shownField{ kFieldNumber, kFieldEnabled | kFieldVisible, {}, 0, 0 };
        shownField.value.real = third;
        ASSERT_TRUE(ExchangeDialogField(&host, id, &shownField, true, false, nullptr));
        const std::string shown = TextOf(control);
        double shownValue = 0;
        ASSERT_TRUE(ParseTypedNumber(shown.c_str(), &shownValue));
        ASSERT_NE(shownValue, third) << shown;   // a shortened text
        for (const auto& [typed, read] :
             { std::pair{ std::string("1/4"), 0.25 }, std::pair{ std::string("3e-8"), 3e-8 }, std::pair{ shown, shownValue } }) {
            ASSERT_TRUE(ExchangeDialogField(&host, id, &shownField, true, false, nullptr));
            TypeInto(control, typed);
            DialogField f{ kFieldNumber, kFieldEnabled | kFieldVisible, {}, 0, 0 };
            f.value.real = third;
            ASSERT_TRUE(ExchangeDialogField(&host, id, &f, false, false, nullptr));
            EXPECT_EQ(f.value.real, read) << typed;
        }
    }
    // The base's number helpers alike.
    HWND control = GetDlgItem(host.m_handle, kSystemPageNumbers[0]);
    const float small = 1.0f / 30000000;
    host.WriteNumberField(kSystemPageNumbers[0], small);
    EXPECT_LE(Overflow(control), 0) << TextOf(control);
    ExpectTellsTheSize(TextOf(control), small);
    float back = small;
    ASSERT_TRUE(host.ReadNumberField(kSystemPageNumbers[0], &back, nullptr));
    EXPECT_EQ(back, small);
    const std::string shown = TextOf(control);
    TypeInto(control, shown);
    ASSERT_TRUE(host.ReadNumberField(kSystemPageNumbers[0], &back, nullptr));
    double typed = 0;
    ASSERT_TRUE(ParseTypedNumber(shown.c_str(), &typed));
    EXPECT_EQ(back, static_cast<float>(typed)) << shown;
    host.DestroyWindow();
}

namespace {

// Every way of holding Shift, Ctrl and Alt with Insert.
constexpr unsigned kInsertModifiers[] = {
    0, kShiftHeld, kCtrlHeld, kShiftHeld | kCtrlHeld, kAltHeld, kShiftHeld | kAltHeld, kCtrlHeld | kAltHeld,
    kShiftHeld | kCtrlHeld | kAltHeld,
};

std::string HeldKeys(unsigned modifiers) {
    std::string keys;
    if (modifiers & kCtrlHeld) keys += "Ctrl+";
    if (modifiers & kAltHeld) keys += "Alt+";
    if (modifiers & kShiftHeld) keys += "Shift+";
    return keys + "Insert";
}

// Whether an edit as the system makes it, with no field's handling, pastes on Insert with
// these keys held.
bool EditPastesOn(unsigned modifiers) {
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    if (!edit || !PutTextOnClipboard("1")) return false;
    PressInsertWith(edit, modifiers);
    const bool pasted = TextOf(edit) == "1";
    DestroyWindow(edit);
    return pasted;
}

// A field holds no more than its reader reads: typing past that is stopped, and a paste
// that would go past it is refused whole, by WM_PASTE and by every key the edit pastes on by
// itself alike (Shift+Insert, Ctrl+Shift+Insert), where the first characters of a longer
// number were read as another number. Those keys take the field's road: a SmartEdit refuses
// "2x3" whole, where the edit pasted it and the field filtered it into 23. The keys on which
// the edit does not paste paste nothing. A read-only field takes no paste.
void ExpectHoldsWhatItReads(HWND edit, size_t room, const char* shiftInserted, const char* held) {
    SetFocus(edit);
    SetWindowTextA(edit, "");
    ASSERT_TRUE(PutTextOnClipboard(std::string(room + 1, '1')));
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(edit), "") << "a paste longer than the room";
    ASSERT_TRUE(PutTextOnClipboard(std::string(room, '1')));
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(edit), std::string(room, '1'));
    SendMessageA(edit, EM_SETSEL, room, room);
    SendMessageA(edit, WM_CHAR, '2', 1);
    EXPECT_EQ(TextOf(edit), std::string(room, '1')) << "typed past the room";
    for (unsigned modifiers : kInsertModifiers) {
        SCOPED_TRACE(HeldKeys(modifiers));
        if (!EditPastesOn(modifiers)) {
            SetWindowTextA(edit, "");
            ASSERT_TRUE(PutTextOnClipboard("12"));
            PressInsertWith(edit, modifiers);
            EXPECT_EQ(TextOf(edit), "") << "pasted where the edit pastes nothing";
            continue;
        }
        SetWindowTextA(edit, "");
        ASSERT_TRUE(PutTextOnClipboard(std::string(room + 1, '1')));
        PressInsertWith(edit, modifiers);
        EXPECT_EQ(TextOf(edit), "") << "longer than the room";
        ASSERT_TRUE(PutTextOnClipboard(shiftInserted));
        PressInsertWith(edit, modifiers);
        EXPECT_EQ(TextOf(edit), held) << shiftInserted;
        // A field the user may not change takes no paste either.
        SetWindowTextA(edit, "");
        SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
        ASSERT_TRUE(PutTextOnClipboard("12"));
        PressInsertWith(edit, modifiers);
        SendMessageA(edit, WM_PASTE, 0, 0);
        EXPECT_EQ(TextOf(edit), "") << "pasted into a read-only field";
        SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
    }
}

}  // namespace

TEST_F(NumberFields, EachFieldHoldsWhatItReadsAndTakesAPasteWholeOrNotAtAll) {
    // The edit pastes by itself on Shift+Insert with Ctrl held or not (measured): the keys
    // below are each taken as the edit takes them, and these two must be among them.
    ASSERT_TRUE(EditPastesOn(kShiftHeld));
    ASSERT_TRUE(EditPastesOn(kShiftHeld | kCtrlHeld));
    {
        SCOPED_TRACE("a dialog's SmartEdit");
        TemplateHost host(IDD_NEW_PARAMETER);
        ASSERT_TRUE(host.Create(IDD_NEW_PARAMETER, CWnd::FromHandle(main_)));
        SmartEdit field;
        ASSERT_TRUE(field.Attach(GetDlgItem(host.m_handle, 1252), host.GetFont()));
        ExpectHoldsWhatItReads(field.m_handle, kNumberFieldRoom, " 2x3\r\n", "");
        ASSERT_TRUE(PutTextOnClipboard("2e3"));
        PressShiftInsert(field.m_handle);
        EXPECT_EQ(TextOf(field.m_handle), "2e3");
        field.UnsubclassWindow();
        host.DestroyWindow();
    }
    {
        SCOPED_TRACE("an integer SmartEdit, read as an integer");
        TemplateHost host(IDD_ADD_TABLE_DATA);
        ASSERT_TRUE(host.Create(IDD_ADD_TABLE_DATA, CWnd::FromHandle(main_)));
        SmartEdit count("0123456789");
        ASSERT_TRUE(count.Attach(GetDlgItem(host.m_handle, 1252), host.GetFont()));
        DialogField f{ kFieldInteger, kFieldEnabled | kFieldVisible, {}, 1000, 1 };
        ASSERT_TRUE(ExchangeDialogField(&host, 1252, &f, true, true, nullptr));
        ExpectHoldsWhatItReads(count.m_handle, 63, "2x3", "");
        count.UnsubclassWindow();
        host.DestroyWindow();
    }
    {
        SCOPED_TRACE("the plain edits of Preferences");
        TemplateHost system(kSystemPage);
        ASSERT_TRUE(system.Create(kSystemPage, CWnd::FromHandle(main_)));
        DialogField real{ kFieldNumber, kFieldEnabled | kFieldVisible, {}, 0, 0 };
        ASSERT_TRUE(ExchangeDialogField(&system, kSystemPageNumbers[0], &real, true, false, nullptr));
        ExpectHoldsWhatItReads(GetDlgItem(system.m_handle, kSystemPageNumbers[0]), 40, " 2x3\r\n", "2x3");
        system.DestroyWindow();
        constexpr UINT kSamplingPage = 238;
        TemplateHost sampling(kSamplingPage);
        ASSERT_TRUE(sampling.Create(kSamplingPage, CWnd::FromHandle(main_)));
        DialogField integer{ kFieldInteger, kFieldEnabled | kFieldVisible, {}, 1000, 1 };
        ASSERT_TRUE(ExchangeDialogField(&sampling, 1256, &integer, true, false, nullptr));
        ExpectHoldsWhatItReads(GetDlgItem(sampling.m_handle, 1256), 63, "12\r\n", "12");
        sampling.DestroyWindow();
    }
}
