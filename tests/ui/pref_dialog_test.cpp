// The Preferences sheet over the model's page set, run modeless: the pages it builds and
// the page it remembers, the Apply To pair, the maximum sample count, Reset All
// Preferences, the font list, and the colour menu's round trip through the colour dialog.
#include <gtest/gtest.h>

#include <windows.h>
#include <colordlg.h>

#include <cstring>
#include <string>
#include <vector>

#include "classlib/wnd.h"
#include "engine/core/color_list.h"
#include "engine/core/engine_startup.h"
#include "engine/core/services/colors.h"
#include "engine/core/services/later_release.h"
#include "engine/interact/preferences.h"
#include "engine/interact/preferences_dialog.h"
#include "platform/rules/font_list.h"
#include "platform/win32/fonts.h"
#include "platform/rules/colors.h"
#include "platform/win32/shell.h"
#include "platform/win32/shell_windows.h"
#include "tests/ui/main_window_test.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/pref_dialog.h"
#include "ui/dialogs/yrn_dialog.h"
#include "ui/portable/preference_rules.h"

namespace {

// Runs the thread's messages for about `ms` milliseconds. The deadline is tested through the
// signed difference of tick counts, so it still holds when GetTickCount wraps past zero: with end
// = 5 and now = 0xFFFFFFF0, the difference is negative as an int32_t and the loop keeps going.
// PeekMessageA only looks, and PumpOneMessage is called while something is waiting.
// MsgWaitForMultipleObjects then sleeps up to 10 ms or until new input arrives, so the loop does
// not spin.
void Pump(int ms = 50) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    while (static_cast<int32_t>(GetTickCount() - end) < 0) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) PumpOneMessage();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Text past 255 characters is cut off; an empty or missing control gives "".
std::string TextOf(HWND control) {
    char text[256] = "";
    GetWindowTextA(control, text, sizeof text);
    return text;
}

// Only BST_CHECKED counts, so an indeterminate box reads as unchecked.
bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// Message boxes that came up, answered with OK.
int gBoxes = 0;
// The open sheet's handle, set by Open. The sheet is itself a dialog-class window, so AnswerBox
// has to skip it or it would press OK on the sheet.
HWND gSheet = nullptr;
// Counts each visible window of the thread with the dialog class "#32770", other than the sheet,
// and posts OK to it. It returns TRUE every time so that enumeration goes on over all of the
// thread's windows.
BOOL CALLBACK AnswerBox(HWND window, LPARAM) {
    char cls[16] = "";
    GetClassNameA(window, cls, sizeof cls);
    if (window == gSheet || !IsWindowVisible(window) || std::strcmp(cls, "#32770") != 0) return TRUE;
    ++gBoxes;
    // The OK is posted rather than sent, so it is handled by the box's own modal loop after this
    // timer callback returns.
    PostMessageA(window, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
    return TRUE;
}
// A thread timer procedure. Thread timers are dispatched by whatever message loop is running, a
// box's modal loop inside UpdateData included, which is how boxes raised there get answered.
void CALLBACK AnswerBoxes(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0); }

// The engine and the font list are set up once per suite. Each test then starts from a working
// copy equal to the stored preferences, the "this sketch" apply mode and the default custom
// colours, so that edits made by one test do not leak into the next.
class PrefSheet : public MainWindowTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(BuildFontList());
        ASSERT_TRUE(StartEngine());
    }
    static void TearDownTestSuite() { ShutdownEngine(); }
    void SetUp() override {
        MainWindowTest::SetUp();
        InstallServiceDialogs();
        PreferencesWorkingCopy() = ThePreferences();
        PreferencesApplyMode() = kApplyThisSketch;
        SetCustomColors(NewDefaultCustomColors());
    }
    void TearDown() override {
        // Pages are freed before the service dialogs are unregistered and before the main window
        // is torn down.
        PreferencesFreePages();
        RegisterServiceDialogs(nullptr);
        MainWindowTest::TearDown();
    }
    // A modeless sheet over the pages of `mode`, opened on `start`.
    CPrefDlg* Open(int32_t mode, int32_t start) {
        // Mode 0 prepares 3 pages and mode 1 prepares 6, as the first test checks. The start page
        // is written after the pages are prepared. The pump lets the sheet build its first page
        // before the caller looks at it, and the caller deletes the returned sheet.
        EXPECT_TRUE(PreferencesPreparePages(mode));
        ThePreferencePageSet().startPage = start;
        auto* sheet = new CPrefDlg(&ThePreferencePageSet(), PreferencesSheetApply);
        EXPECT_TRUE(sheet->Create(nullptr));
        gSheet = sheet->m_handle;
        Pump();
        return sheet;
    }
    // The window of whichever page is active now, so it changes after SetActivePage.
    HWND Page(CPrefDlg* sheet) { return sheet->GetActivePage()->m_handle; }
};

TEST_F(PrefSheet, PagesTopicsAndTheRememberedPage) {
    struct Case { int32_t mode, pages, start, moveTo; };
    // For example, case { 1, 6, 3, 5 } opens the six pages on Export (index 3), expects help
    // topics 21 to 26, then moves to System (index 5), and 5 is expected back as startPage.
    const Case cases[] = { { 0, 3, 1, 2 }, { 1, 6, 3, 5 } };
    const char* const captions[] = { "Units", "Color", "Text", "Export", "Sampling", "System" };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CPrefDlg* sheet = Open(c.mode, c.start);
        ASSERT_EQ(sheet->GetPageCount(), c.pages);
        EXPECT_EQ(sheet->GetActiveIndex(), c.start);
        for (int i = 0; i < c.pages; ++i) {
            auto* page = static_cast<PrefPageBase*>(sheet->GetPage(i));
            EXPECT_EQ(page->GetHelpTopic(), 21 + i);
            EXPECT_EQ(page->pageIndex, i);
        }
        // The captions come from the sheet's tab control: TCM_GETITEMA with TCIF_TEXT copies each
        // tab's text, up to 32 characters, into `text`.
        HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet->m_handle, PSM_GETTABCONTROL, 0, 0));
        for (int i = 0; i < c.pages; ++i) {
            char text[32] = "";
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            EXPECT_STREQ(text, captions[i]);
        }
        ASSERT_TRUE(sheet->SetActivePage(c.moveTo));
        Pump();
        delete sheet;
        // The page that exchanged its controls last is where the next run starts.
        EXPECT_EQ(ThePreferencePageSet().startPage, c.moveTo);
        // The pages are finished on every pass so that the next mode prepares a fresh set.
        PreferencesFinishPages(false);
    }
}

// Control 1263 stands for the current sketch and 1264 for new sketches. Both checked means
// kApplyBoth, and the pair never allows both boxes to be unchecked.
TEST_F(PrefSheet, ApplyToPairLoadsSavesAndKeepsOneBoxChecked) {
    PreferencesApplyMode() = kApplyNewSketches;
    CPrefDlg* sheet = Open(0, 0);
    HWND page = Page(sheet);
    EXPECT_FALSE(Checked(page, 1263));
    EXPECT_TRUE(Checked(page, 1264));
    // Unchecking the only checked box checks the other one.
    SendMessageA(GetDlgItem(page, 1264), BM_CLICK, 0, 0);
    EXPECT_TRUE(Checked(page, 1263));
    EXPECT_FALSE(Checked(page, 1264));
    // Clicking only changes the boxes; the mode is written when the page's UpdateData(true) saves
    // them.
    ASSERT_TRUE(sheet->GetActivePage()->UpdateData(true));
    EXPECT_EQ(PreferencesApplyMode(), kApplyThisSketch);
    SendMessageA(GetDlgItem(page, 1264), BM_CLICK, 0, 0);
    ASSERT_TRUE(sheet->GetActivePage()->UpdateData(true));
    EXPECT_EQ(PreferencesApplyMode(), kApplyBoth);
    // The other pages show the mode the Units page saved.
    ASSERT_TRUE(sheet->SetActivePage(2));
    Pump();
    EXPECT_TRUE(Checked(Page(sheet), 1263));
    EXPECT_TRUE(Checked(Page(sheet), 1264));
    // The fading speed's slider takes its range from its field.
    ASSERT_TRUE(sheet->SetActivePage(1));
    Pump();
    HWND slider = GetDlgItem(Page(sheet), 1166);
    // Field 1 of the Color page is the fading speed; its lower and upper bounds and its integer
    // value set the slider's range and position.
    const DialogField& speed = ThePreferencePageSet().pages[kPrefPageColor][1];
    EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMIN, 0, 0), speed.lower);
    EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), speed.upper);
    EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), speed.value.integer);
    // The combo boxes were filled before their selection was set.
    ASSERT_TRUE(sheet->SetActivePage(0));
    Pump();
    // On the Units page, control 1110 shows "cm", and combo boxes 1111 and 1112 hold 3 and 6
    // entries.
    EXPECT_EQ(TextOf(GetDlgItem(Page(sheet), 1110)), "cm");
    EXPECT_EQ(SendMessageA(GetDlgItem(Page(sheet), 1111), CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(GetDlgItem(Page(sheet), 1112), CB_GETCOUNT, 0, 0), 6);
    delete sheet;
}

// On the Sampling page, edit 1258 is the maximum (field 2). Its text, as soon as it is a whole
// number, becomes the upper bound of fields 0 and 1 (edits 1256 and 1257), without any UpdateData.
TEST_F(PrefSheet, TheTypedMaximumRaisesTheCountsBoundsAtOnce) {
    CPrefDlg* sheet = Open(1, 4);
    HWND page = Page(sheet);
    DialogField* sampling = ThePreferencePageSet().pages[kPrefPageSampling];
    const int32_t maximum = sampling[2].value.integer;
    // The timer answers the box that the refused save raises, and gBoxes counts how many came up.
    UINT_PTR timer = SetTimer(nullptr, 0, 30, AnswerBoxes);
    gBoxes = 0;
    // A number partly typed changes nothing and asks nothing.
    SetWindowTextA(GetDlgItem(page, 1258), "1");
    // The pump lets the edit's change notification reach the page before the bounds are read.
    Pump();
    EXPECT_EQ(sampling[0].upper, maximum);
    const std::string higher = std::to_string(maximum + 1000);
    SetWindowTextA(GetDlgItem(page, 1258), higher.c_str());
    Pump();
    EXPECT_EQ(sampling[0].upper, maximum + 1000);
    EXPECT_EQ(sampling[1].upper, maximum + 1000);
    SetWindowTextA(GetDlgItem(page, 1256), std::to_string(maximum + 500).c_str());
    EXPECT_TRUE(sheet->GetActivePage()->UpdateData(true));
    EXPECT_EQ(sampling[0].value.integer, maximum + 500);
    EXPECT_EQ(gBoxes, 0);
    // Above the new maximum the page refuses and keeps the focus.
    SetWindowTextA(GetDlgItem(page, 1257), std::to_string(maximum + 2000).c_str());
    EXPECT_FALSE(sheet->GetActivePage()->UpdateData(true));
    EXPECT_EQ(gBoxes, 1);
    EXPECT_EQ(sheet->GetActiveIndex(), 4);
    KillTimer(nullptr, timer);
    delete sheet;
}

// Combo box 1280 lists every font of the list but the first (items + 1, size - 1), and the
// selection is the index that PreselectMathFont picks for "Symbol". Button 1260 is Reset All.
TEST_F(PrefSheet, SystemPageFontsAndResetAll) {
    CPrefDlg* sheet = Open(1, 5);
    HWND page = Page(sheet);
    HWND fonts = GetDlgItem(page, 1280);
    const FontList& list = TheFontList();
    EXPECT_EQ(SendMessageA(fonts, CB_GETCOUNT, 0, 0), list.size - 1);
    const int32_t preselected = PreselectMathFont(list.items + 1, list.size - 1, "Symbol");
    EXPECT_EQ(SendMessageA(fonts, CB_GETCURSEL, 0, 0), preselected);

    // The samples and the apply mode edited, then Reset All: both back to the defaults.
    DialogField* sampling = ThePreferencePageSet().pages[kPrefPageSampling];
    Preferences defaults{};
    PreferencesDefaults(&defaults);
    sampling[0].value.integer = defaults.locusSamples + 7;
    // Field 5 of the System page points to the custom colour block, which Reset All puts back to
    // kDefaultCustomColors.
    CustomColorBlock* block = ThePreferencePageSet().pages[kPrefPageSystem][5].value.colors;
    ASSERT_NE(block, nullptr);
    block->colors[0] = 0x123456;
    SendMessageA(GetDlgItem(page, 1260), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(PreferencesApplyMode(), kApplyBoth);
    EXPECT_EQ(sampling[0].value.integer, defaults.locusSamples);
    EXPECT_EQ(ThePreferencePageSet().pages[kPrefPageSystem][5].value.colors->colors[0], kDefaultCustomColors[0]);
    ASSERT_TRUE(sheet->SetActivePage(4));
    Pump();
    // The Sampling page, built again, shows the reset value, so Reset All reached the fields
    // themselves.
    EXPECT_EQ(TextOf(GetDlgItem(Page(sheet), 1256)), std::to_string(defaults.locusSamples));
    delete sheet;
}

// What the colour dialog does while it is up: its red, green and blue typed, the colour
// added to the first custom colour, then OK or Cancel.
bool gColorOk = true;
// The caption of the colour dialog, as DriveColorDialog saw it.
std::string gColorCaption;
// Picks out the colour dialog as the visible thread window that has a COLOR_ADD control. It types
// red 10, green 20 and blue 30, and sends Add synchronously so the colour is stored before OK or
// Cancel is posted. Returning FALSE stops the enumeration at the first such dialog, which makes
// EnumThreadWindows return FALSE.
BOOL CALLBACK DriveColorDialog(HWND window, LPARAM) {
    if (!IsWindowVisible(window) || !GetDlgItem(window, COLOR_ADD)) return TRUE;
    char caption[64] = "";
    GetWindowTextA(window, caption, sizeof caption);
    gColorCaption = caption;
    SetDlgItemTextA(window, COLOR_RED, "10");
    SetDlgItemTextA(window, COLOR_GREEN, "20");
    SetDlgItemTextA(window, COLOR_BLUE, "30");
    HWND add = GetDlgItem(window, COLOR_ADD);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(COLOR_ADD, BN_CLICKED), reinterpret_cast<LPARAM>(add));
    const int button = gColorOk ? IDOK : IDCANCEL;
    PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(button), reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
    return FALSE;
}
void CALLBACK DriveColorDialogs(HWND, UINT, UINT_PTR id, DWORD) {
    // The timer runs until a colour dialog has been driven once, then kills itself; the test never
    // keeps the timer's id.
    if (EnumThreadWindows(GetCurrentThreadId(), DriveColorDialog, 0) == FALSE) KillTimer(nullptr, id);
}

TEST_F(PrefSheet, EditColorMenuRoundTripsTheBlockOnOkOnly) {
    for (bool ok : { false, true }) {
        SCOPED_TRACE(ok);
        // Cancel is tried first, then OK, each time on a freshly opened System page.
        CPrefDlg* sheet = Open(1, 5);
        CustomColorBlock* block = ThePreferencePageSet().pages[kPrefPageSystem][5].value.colors;
        ASSERT_NE(block, nullptr);
        // The count is cut to 4, so only colours 0 to 3 go through the dialog, and colour 4 has to
        // stay as it was.
        block->count = 4;
        const uint32_t first = block->colors[0], fifth = block->colors[4];
        gColorOk = ok;
        gColorCaption.clear();
        SetTimer(nullptr, 0, 100, DriveColorDialogs);
        // BM_CLICK is sent, so this call returns only once the colour dialog started by button
        // 1262 has closed.
        SendMessageA(GetDlgItem(Page(sheet), 1262), BM_CLICK, 0, 0);
        EXPECT_EQ(gColorCaption, "Edit Color Menu");
        // On OK the first colour packs red in the low byte: 10 | 20 << 8 | 30 << 16 = 0x1E140A =
        // 1971210. On Cancel the block keeps its old first colour.
        EXPECT_EQ(block->colors[0], ok ? 10u | 20u << 8 | 30u << 16 : first);
        // Only as many colours as the block holds come back.
        EXPECT_EQ(block->colors[4], fifth);
        delete sheet;
    }
}

}  // namespace

namespace {
// The help topics that RecordPickerHelp was asked for, in order.
std::vector<int32_t> gHelpTopics;
// Claims only a WM_COMMAND whose low word is pshHelp, recording its topic. Anything else returns
// false and is left to the dialog.
bool RecordPickerHelp(void*, uint32_t message, uintptr_t wParam, intptr_t, int32_t topic) {
    if (message != WM_COMMAND || LOWORD(wParam) != pshHelp) return false;
    gHelpTopics.push_back(topic);
    return true;
}
}  // namespace

// ColorPickerHelpHook asks for topic 47 and ColorPagePickerHelpHook for 48. The IDOK message
// records nothing and gives 0, and without the installed form the hook gives 0 as well.
TEST(ColorPickerHelp, EachPickerAsksForItsOwnTopicOnlyWhereTheProgramHooksIt) {
    gHelpTopics.clear();
    // Without the later release's hook form the dialog keeps every message.
    EXPECT_EQ(ColorPickerHelpHook(nullptr, WM_COMMAND, pshHelp, 0), 0u);
    LaterReleaseForms forms = {};
    forms.window.colorPickerMessage = RecordPickerHelp;
    InstallLaterForms(forms);
    EXPECT_EQ(ColorPickerHelpHook(nullptr, WM_COMMAND, pshHelp, 0), 1u);
    EXPECT_EQ(ColorPagePickerHelpHook(nullptr, WM_COMMAND, pshHelp, 0), 1u);
    EXPECT_EQ(ColorPagePickerHelpHook(nullptr, WM_COMMAND, IDOK, 0), 0u);
    // The forms are reset so that later tests run without the recorder.
    ResetLaterForms();
    EXPECT_EQ(gHelpTopics, (std::vector<int32_t>{ 47, 48 }));
}
