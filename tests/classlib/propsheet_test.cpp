#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "classlib/propsheet.h"
#include "test_support.h"

using classlib_test::PumpUntil;

namespace {

constexpr UINT kFirstPage = 1002, kSecondPage = 1003;
constexpr int kEdit = 101, kBox = 102;   // the boxes' key letters: F on the first page, S on the second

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

// ---- The keyboard and the page shown ------------------------------------------------

// Keys as the system gives them: each held key pressed, the last key pressed and
// released, the held ones released. Taken in through the library's own loop (the sheet's
// pre-translation with it) until nothing waits.
void PressKeys(std::initializer_list<WORD> keys) {
    std::vector<WORD> held(keys);
    const WORD last = held.back();
    held.pop_back();
    std::vector<INPUT> input;
    auto add = [&](WORD key, bool up) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = key;
        i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        input.push_back(i);
    };
    for (WORD key : held) add(key, false);
    add(last, false);
    add(last, true);
    for (auto key = held.rbegin(); key != held.rend(); ++key) add(*key, true);
    ::SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
    MSG waiting;
    while (::PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE)) ASSERT_TRUE(PumpOneMessage());
}

// Ends a walk of the system's dialog code over the sheet that would go round for ever,
// so that the test fails instead of hanging: past a number of questions to the controls
// that no walk of a small sheet comes near, the pages not shown are shown, the walk gets
// back to where it started, and the guard counts as tripped.
class EndlessWalkGuard {
public:
    explicit EndlessWalkGuard(HWND sheet) : sheet_(sheet) {
        current_ = this;
        hook_ = ::SetWindowsHookExA(WH_CALLWNDPROC, Watch, nullptr, ::GetCurrentThreadId());
    }
    ~EndlessWalkGuard() {
        ::UnhookWindowsHookEx(hook_);
        for (HWND page : shown_) ::ShowWindow(page, SW_HIDE);
        current_ = nullptr;
    }
    bool Tripped() const { return tripped_; }

private:
    static LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && current_ && call->message == WM_GETDLGCODE && ++current_->asked_ == kEndless)
            current_->ShowHiddenPages();
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    void ShowHiddenPages() {
        tripped_ = true;
        for (HWND child = ::GetWindow(sheet_, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (::IsWindowVisible(child)) continue;
            ::ShowWindow(child, SW_SHOWNA);
            shown_.push_back(child);
        }
    }
    static constexpr int kEndless = 5000;
    static inline EndlessWalkGuard* current_ = nullptr;
    HWND sheet_;
    HHOOK hook_ = nullptr;
    int asked_ = 0;
    bool tripped_ = false;
    std::vector<HWND> shown_;
};

// A two-page sheet in front, the keyboard in the first page's edit.
struct FrontSheet {
    CPropertySheet sheet{ "Keyboard Sheet" };
    TextPage first{ kFirstPage }, second{ kSecondPage };
    bool Open() {
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        if (!sheet.Create()) return false;
        ::SetForegroundWindow(sheet.m_handle);
        ::SetFocus(Control(first, kEdit));
        return ::GetFocus() == Control(first, kEdit);
    }
    ~FrontSheet() { sheet.DestroyWindow(); }
    static HWND Control(const CPropertyPage& page, int id) { return ::GetDlgItem(page.m_handle, id); }
    bool Checked(const CPropertyPage& page) const {
        return ::SendMessageA(Control(page, kBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
};

TEST(Sheets, APageChangedByTheKeysTakesTheKeyboardAlong) {
    struct Case { const char* keys; std::initializer_list<WORD> press; };
    const Case cases[] = {
        { "Ctrl+Tab", { VK_CONTROL, VK_TAB } },
        { "Ctrl+Shift+Tab", { VK_CONTROL, VK_SHIFT, VK_TAB } },
        { "Ctrl+PgDn", { VK_CONTROL, VK_NEXT } },
        { "Ctrl+PgUp", { VK_CONTROL, VK_PRIOR } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        FrontSheet front;
        ASSERT_TRUE(front.Open());
        PressKeys(c.press);
        ASSERT_EQ(front.sheet.GetActivePage(), &front.second);
        // Checked before any Alt key: from the page left, the key would never come back.
        ASSERT_EQ(::GetFocus(), FrontSheet::Control(front.second, kEdit));
        EndlessWalkGuard guard(front.sheet.m_handle);
        PressKeys({ VK_MENU, 'Z' });
        PressKeys({ VK_MENU, 'F' });
        EXPECT_FALSE(guard.Tripped());
        EXPECT_FALSE(front.Checked(front.first));   // the key letter of the page not shown
        EXPECT_EQ(::GetFocus(), FrontSheet::Control(front.second, kEdit));
        PressKeys({ VK_TAB });
        EXPECT_EQ(::GetFocus(), FrontSheet::Control(front.second, kBox));
        PressKeys({ VK_MENU, 'S' });
        EXPECT_TRUE(front.Checked(front.second));
    }
}

TEST(Sheets, APageTheProgramShowsTakesTheKeyboardUnlessTheTabsHaveIt) {
    FrontSheet front;
    ASSERT_TRUE(front.Open());
    ASSERT_TRUE(front.sheet.SetActivePage(1));
    EXPECT_EQ(::GetFocus(), FrontSheet::Control(front.second, kEdit));
    const HWND tabs = reinterpret_cast<HWND>(::SendMessageA(front.sheet.m_handle, PSM_GETTABCONTROL, 0, 0));
    ::SetFocus(tabs);
    ASSERT_TRUE(front.sheet.SetActivePage(0));
    EXPECT_EQ(::GetFocus(), tabs);
    // The page shown taken away: the keyboard goes to the one shown in its place.
    ::SetFocus(FrontSheet::Control(front.first, kEdit));
    front.sheet.RemovePage(0);
    ASSERT_EQ(front.sheet.GetActivePage(), &front.second);
    EXPECT_EQ(::GetFocus(), FrontSheet::Control(front.second, kEdit));
}

// However the keyboard came to be on a control of a page not shown, an Alt key goes to the
// page shown: the system's dialog code never starts its walk there.
TEST(Sheets, AnAltKeyForAControlNotShownGoesToThePageShown) {
    FrontSheet front;
    ASSERT_TRUE(front.Open());
    ASSERT_TRUE(front.sheet.SetActivePage(1));
    ::SetFocus(FrontSheet::Control(front.first, kEdit));
    ASSERT_EQ(::GetFocus(), FrontSheet::Control(front.first, kEdit));
    EndlessWalkGuard guard(front.sheet.m_handle);
    PressKeys({ VK_MENU, 'Z' });
    EXPECT_FALSE(guard.Tripped());
    EXPECT_EQ(::GetFocus(), FrontSheet::Control(front.second, kEdit));
    PressKeys({ VK_MENU, 'S' });
    EXPECT_TRUE(front.Checked(front.second));
    EXPECT_FALSE(front.Checked(front.first));
}

}  // namespace
