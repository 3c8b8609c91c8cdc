#include <gtest/gtest.h>

#include <string>

#include "classlib/propsheet.h"
#include "test_support.h"

using classlib_test::PumpUntil;

namespace {

constexpr UINT kFirstPage = 1002, kSecondPage = 1003;
constexpr int kEdit = 101;

// A page exchanging its edit with a text member; refuses to be left while refuse is set.
class TextPage : public CPropertyPage {
public:
    explicit TextPage(UINT id) : CPropertyPage(id) {}
    CString text = "start";
    bool refuse = false;
    int applies = 0;

    bool OnApply() override {
        ++applies;
        return CPropertyPage::OnApply();
    }

protected:
    void DoDataExchange(CDataExchange* dx) override {
        ExchangeText(dx, kEdit, text);
        if (dx->m_saving && refuse) {
            dx->PrepareEditCtrl(kEdit);
            dx->Fail();
        }
    }
};

// Counts its idle kicks and presses OK after the third.
class KickSheet : public CPropertySheet {
public:
    KickSheet() : CPropertySheet("Kick Sheet") {}
    int kicks = 0;
    bool modalFlag = false;

protected:
    LRESULT OnKickIdle(WPARAM, LPARAM count) {
        ++kicks;
        modalFlag = (m_windowFlags & WINDOW_IN_MODAL_LOOP) != 0;
        if (count == 2) PostMessage(PSM_PRESSBUTTON, PSBTN_OK);
        return count < 2 ? TRUE : FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(KickSheet, CPropertySheet)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

int TabCount(const CPropertySheet& sheet) {
    HWND tabs = reinterpret_cast<HWND>(::SendMessageA(sheet.m_handle, PSM_GETTABCONTROL, 0, 0));
    return static_cast<int>(::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
}

TEST(Sheets, AModalSheetRunsInTheLibrarysLoopAndEndsOnOk) {
    KickSheet sheet;
    TextPage first(kFirstPage), second(kSecondPage);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_GE(sheet.kicks, 3);
    EXPECT_TRUE(sheet.modalFlag);
    EXPECT_EQ(first.applies, 1);
    EXPECT_EQ(sheet.m_handle, nullptr);
}

TEST(Sheets, PagesChangeWhileOpenAndReloadWhenShownAgain) {
    CPropertySheet sheet("Open Sheet");
    TextPage first(kFirstPage), second(kSecondPage), third(kSecondPage);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(TabCount(sheet), 2);
    char text[32] = "";
    ::GetDlgItemTextA(first.m_handle, kEdit, text, sizeof text);
    EXPECT_STREQ(text, "start");

    ::SetDlgItemTextA(first.m_handle, kEdit, "typed");
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(first.text, "typed");   // leaving a page saves it
    first.text = "changed elsewhere";
    ASSERT_TRUE(sheet.SetActivePage(0));
    ::GetDlgItemTextA(first.m_handle, kEdit, text, sizeof text);
    EXPECT_STREQ(text, "changed elsewhere");   // shown again: reloaded

    sheet.AddPage(&third);
    EXPECT_EQ(TabCount(sheet), 3);
    sheet.RemovePage(&second);
    EXPECT_EQ(TabCount(sheet), 2);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    ASSERT_TRUE(sheet.SetActivePage(&third));
    EXPECT_EQ(sheet.GetActivePage(), &third);
    sheet.DestroyWindow();
}

TEST(Sheets, APageRefusingItsValuesKeepsTheSheetOpen) {
    CPropertySheet sheet("Refusing Sheet");
    TextPage first(kFirstPage), second(kSecondPage);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    ASSERT_TRUE(sheet.Create());
    first.refuse = true;
    sheet.SetActivePage(1);
    EXPECT_EQ(sheet.GetActivePage(), &first);
    sheet.m_windowFlags |= WINDOW_MODAL_GOES_ON;
    ::SendMessageA(sheet.m_handle, PSM_PRESSBUTTON, PSBTN_OK, 0);
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(sheet.ContinueModal());   // still open on the refusing page
    EXPECT_EQ(sheet.GetActivePage(), &first);

    first.refuse = false;
    ::SendMessageA(sheet.m_handle, PSM_PRESSBUTTON, PSBTN_OK, 0);
    PumpUntil([&] { return !sheet.ContinueModal(); }, 2000);
    EXPECT_FALSE(sheet.ContinueModal());
    EXPECT_TRUE(::IsWindow(sheet.m_handle));   // ended, not yet destroyed
    EXPECT_EQ(sheet.Result(), IDOK);
    sheet.DestroyWindow();
}

// Characters typed into a page's edit arrive as typed through the library's loop, which
// reads its messages in the code page: the euro sign and the accented letters too.
TEST(Sheets, CharactersOfTheCodePageReachAPagesEditAsTyped) {
    CPropertySheet sheet("Typing Sheet");
    TextPage page(kFirstPage);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    HWND edit = ::GetDlgItem(page.m_handle, kEdit);
    ASSERT_NE(edit, nullptr);
    ::SetWindowTextA(edit, "");
    ::SetFocus(edit);
    // As the system posts them from the keys: in UTF-16.
    const std::wstring typed = L"a\u20AC@{}\\|~\u00E9\u00FC\u00A7";
    for (wchar_t c : typed) ::PostMessageW(edit, WM_CHAR, c, 0);
    MSG waiting;
    while (::PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE)) ASSERT_TRUE(PumpOneMessage());
    wchar_t shown[32] = L"";
    ::GetWindowTextW(edit, shown, 32);
    EXPECT_EQ(std::wstring(shown), typed);
    char bytes[32] = "";
    ::GetWindowTextA(edit, bytes, sizeof bytes);
    EXPECT_STREQ(bytes, "a\x80@{}\\|~\xE9\xFC\xA7");
    sheet.DestroyWindow();
}

}  // namespace
