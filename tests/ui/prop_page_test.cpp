// The property page base over a sheet: every field exchanged through the sheet's
// control table, refusals, the apply callback and the reload it asks for.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "classlib/wnd.h"
#include "engine/core/services/later_release.h"
#include "platform/win32/shell_windows.h"
#include "tests/ui/main_window_test.h"
#include "ui/dialogs/yrn_prop_page.h"
#include "ui/dialogs/yrn_prop_sheet.h"

namespace {

// The page's dialog template; the tests find controls 301, 302 and 303 in it.
constexpr UINT kPageTemplate = 9002;

// Field 0 -> 301, field 1 -> 302; field 2 has no control (303 stays the page's own).
int32_t IdOf(int32_t, int32_t field) { return field == 0 ? 301 : field == 1 ? 302 : 0; }

// An enabled, visible integer field. The two numbers are its bounds, and the refusal test shows 10
// as the bound that 50 passes.
DialogField Integer(int32_t value) {
    DialogField f{ kFieldInteger, kFieldEnabled | kFieldVisible, {}, 10, 1 };
    f.value.integer = value;
    return f;
}

// The record the sheet hands to Apply. The page is built over its `fields`, so saves land here.
struct Record {
    DialogField fields[3];
    int applies = 0;
    int32_t answer = 0;   // what the apply callback answers
};

// Counts each call. A nonzero answer also sets field 1 to 9, and the save test expects that value
// to be reloaded into control 302.
int32_t Apply(void* record) {
    auto* r = static_cast<Record*>(record);
    ++r->applies;
    if (r->answer) r->fields[1].value.integer = 9;   // the engine changes a value
    return r->answer;
}

// Answers the message boxes of the thread (their text is the static 0xFFFF).
BOOL CALLBACK AnswerBox(HWND w, LPARAM) {
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    // Only dialogs that hold the static 0xFFFF get OK, so the page and the sheet are left alone.
    if (IsWindowVisible(w) && lstrcmpA(cls, "#32770") == 0 && GetDlgItem(w, 0xFFFF))
        PostMessageA(w, WM_COMMAND, IDOK, 0);
    return TRUE;
}
void CALLBACK AnswerBoxes(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0); }

std::string TextOf(HWND w) {
    char text[64] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

// Each test gets a main window and a modeless sheet with one page over the record. Fields 0 and 1
// are integers 3 and 4, and field 2 is a flag set to 1 that IdOf maps to no control. The sheet is
// deleted before the page.
class PropPage : public testing::Test {
protected:
    void SetUp() override {
        main_ = OpenTestMainWindow();
        record_.fields[0] = Integer(3);
        record_.fields[1] = Integer(4);
        record_.fields[2] = DialogField{ kFieldFlag, kFieldEnabled | kFieldVisible, {}, 1, 0 };
        record_.fields[2].value.integer = 1;
        // The load test expects the 7 given here back as the sheet's currentPage.
        page_ = new YRNPropPage(kPageTemplate, record_.fields, nullptr, IdOf, 7, 3);
        sheet_ = new CYRNPropSheet("Sheet", false, &record_, true, Apply, nullptr, 0);
        // The page's help topic, 12, comes from AddPageWithHelp.
        sheet_->AddPageWithHelp(page_, 12);
        ASSERT_TRUE(sheet_->Create(nullptr));
    }
    void TearDown() override {
        delete sheet_;
        delete page_;
        CloseTestMainWindow(main_);
    }
    HWND Item(int id) const { return GetDlgItem(page_->m_handle, id); }

    HWND main_ = nullptr;
    Record record_{};
    YRNPropPage* page_ = nullptr;
    CYRNPropSheet* sheet_ = nullptr;
};

TEST_F(PropPage, LoadsMappedFieldsOnlyAndNotesTheCurrentPage) {
    EXPECT_EQ(TextOf(Item(301)), "3");
    EXPECT_EQ(TextOf(Item(302)), "4");
    // The unmapped field says checked; its control is the page's own business.
    EXPECT_EQ(IsDlgButtonChecked(page_->m_handle, 303), BST_UNCHECKED);
    EXPECT_EQ(sheet_->currentPage, 7);
    EXPECT_EQ(page_->GetHelpTopic(), 12);
}

TEST_F(PropPage, ARefusedFieldFailsTheSaveButEveryFieldIsVisitedAndNothingApplied) {
    // 50 passes the bound of field 0, while 7 lies within field 1's range.
    SetWindowTextA(Item(301), "50");
    SetWindowTextA(Item(302), "7");
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerBoxes);
    EXPECT_FALSE(page_->UpdateData(true));
    KillTimer(nullptr, timer);
    EXPECT_EQ(TextOf(Item(301)), "10");   // the bound it passed
    // Field 1 is still saved after field 0 refused, and Apply is never called.
    EXPECT_EQ(record_.fields[1].value.integer, 7);
    EXPECT_EQ(record_.applies, 0);
}

TEST_F(PropPage, ASaveAppliesAndReloadsWhatTheEngineChanged) {
    SetWindowTextA(Item(302), "6");
    EXPECT_TRUE(page_->UpdateData(true));
    EXPECT_EQ(record_.applies, 1);
    // With answer 0 the page shows what was typed; with answer 1 Apply changes field 1 to 9 and
    // the page is reloaded to show it.
    EXPECT_EQ(TextOf(Item(302)), "6");
    record_.answer = 1;
    EXPECT_TRUE(page_->UpdateData(true));
    EXPECT_EQ(record_.applies, 2);
    EXPECT_EQ(TextOf(Item(302)), "9");
}

// A sheet run modally: one that does not pick from the sketch stands over every window of
// the program, a floating window too, and gives them their input back at its end; one
// that picks leaves them their input.
HWND gRunMain = nullptr;
HWND gRunFloating = nullptr;
// Which of the two windows took input while the sheet was up: "main ", "floating", both, or empty.
std::string gRunSeen;

// Fires until the sheet is visible, then kills itself, notes which windows are enabled and posts
// Cancel. For example, both enabled gives "main floating" and neither gives "".
void CALLBACK NoteAndCancelSheet(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND sheet = FindWindowA(nullptr, "Modal sheet");
    if (!sheet || !IsWindowVisible(sheet)) return;
    KillTimer(nullptr, timer);
    gRunSeen = std::string(IsWindowEnabled(gRunMain) ? "main " : "") + (IsWindowEnabled(gRunFloating) ? "floating" : "");
    PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

TEST(PropSheetModal, OneThatDoesNotPickStandsOverEveryWindowOfTheProgram) {
    gRunMain = CreateWindowExA(0, "STATIC", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600, 450, nullptr,
                               nullptr, nullptr, nullptr);
    gRunFloating = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "Floating", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20,
                                   120, 80, gRunMain, nullptr, nullptr, nullptr);
    // The main window is registered so that the sheet can find the program's windows; it is
    // unregistered at the end of the test.
    RegisterMainWindow(gRunMain, true, false);
    struct Case {
        bool picks;
        const char* inputDuring;
    };
    for (const Case c : { Case{ false, "" }, Case{ true, "main floating" } }) {
        SCOPED_TRACE(c.picks);
        Record record{};
        record.fields[0] = Integer(3);
        record.fields[1] = Integer(4);
        YRNPropPage page(kPageTemplate, record.fields, nullptr, IdOf, 7, 2);
        CYRNPropSheet sheet("Modal sheet", c.picks, &record, false, nullptr, nullptr, 0);
        sheet.AddPageWithHelp(&page, 0);
        // "not run" tells a timer that never fired apart from an empty result.
        gRunSeen = "not run";
        SetTimer(nullptr, 0, 50, NoteAndCancelSheet);
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ(gRunSeen, c.inputDuring);
        // After DoModal both windows are enabled again, whether or not the sheet had disabled
        // them.
        EXPECT_TRUE(IsWindowEnabled(gRunMain));
        EXPECT_TRUE(IsWindowEnabled(gRunFloating));
    }
    RegisterMainWindow(nullptr, false, false);
    DestroyWindow(gRunFloating);
    DestroyWindow(gRunMain);
}

}  // namespace

namespace {
// A sheetsWithoutApply form that always answers yes.
bool Always() { return true; }
// An apply callback that reports no change.
int32_t NoChange(void*) { return 0; }
}  // namespace

TEST(PropSheetConstruction, BothConstructorsShareOneInitialisationAndTheCaptionIdOneKeepsApplyInFigmantle) {
    int record = 0;
    struct Case {
        bool withoutApplyForm;
        bool captionIdApply;
    };
    for (const Case c : { Case{ false, true }, Case{ true, false } }) {
        SCOPED_TRACE(c.withoutApplyForm);
        LaterReleaseForms forms = {};
        if (c.withoutApplyForm) forms.window.sheetsWithoutApply = Always;
        InstallLaterForms(forms);
        CYRNPropSheet byId(1206u, true, &record, true, NoChange, nullptr, 0);
        CYRNPropSheet byText("Sheet", true, &record, true, NoChange, nullptr, 0);
        // The sheet made from caption id 1206 has Apply only when no sheetsWithoutApply form is
        // installed. The sheet made from text never has it. Apart from that, both keep the same
        // help flag, interactivity, record and callbacks.
        EXPECT_EQ((byId.m_sheetOptions.dwFlags & PSH_NOAPPLYNOW) == 0, c.captionIdApply);
        EXPECT_NE(byText.m_sheetOptions.dwFlags & PSH_NOAPPLYNOW, 0u);
        for (CYRNPropSheet* sheet : { &byId, &byText }) {
            EXPECT_NE(sheet->m_sheetOptions.dwFlags & PSH_HASHELP, 0u);
            EXPECT_TRUE(sheet->sketchInteractive);
            EXPECT_TRUE(sheet->interactiveOnActivation);
            EXPECT_TRUE(sheet->hasApplyCallback);
            EXPECT_EQ(sheet->record, &record);
            EXPECT_EQ(sheet->applyCallback, NoChange);
            EXPECT_EQ(sheet->pickHook, nullptr);
        }
        ResetLaterForms();
    }
}
