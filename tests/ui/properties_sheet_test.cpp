// The Properties sheet over the model's pages: a retarget keeps the Object page and
// names the new object; one whose pages cannot be prepared ends the sheet as cancelled.
#include <gtest/gtest.h>

#include "engine/core/engine_startup.h"
#include "engine/core/memory.h"
#include "engine/core/action_button_data.h"
#include "engine/interact/object_properties.h"
#include "engine/interact/pick_session.h"
#include "tests/ui/properties_sheet_support.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "classlib/wnd.h"
#include "engine/core/services/text_style.h"
#include "engine/text/layout.h"
#include "platform/rules/font_list.h"
#include "platform/win32/fonts.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/render/port_text.h"
#include "platform/win32/shell_windows.h"
#include "tests/ui/main_window_test.h"
#include "ui/dialogs/properties_sheet.h"

namespace {

std::string Title(HWND w) {
    char text[320] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

void Pump() {
    MSG m;
    for (int i = 0; i < 20; ++i) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(10);
    }
}

class PropertiesSheet : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        sketch_ = BeginPropertiesSketch();
        ASSERT_NE(sketch_, nullptr);
    }
    void TearDown() override {
        PropertiesFreePages();
        EndPropertiesSketch(sketch_);
        MainWindowTest::TearDown();
    }
    Sketch* sketch_ = nullptr;
};

TEST_F(PropertiesSheet, ARetargetKeepsTheObjectPageAndOneThatCannotPrepareCancels) {
    SketchObject* a = PropertiesTestPoint(100, 100);
    SketchObject* b = PropertiesTestPoint(200, 100);
    SketchObject* value = PropertiesTestValue(4);
    ASSERT_TRUE(a && b && value);
    ASSERT_TRUE(PropertiesPreparePages(a, kPageLabel));
    CPropDlg sheet(&PropertiesPageSet, PropertiesApplyLive);
    ASSERT_TRUE(sheet.Create(nullptr));
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);   // opened on the Label page
    const std::string first = Title(sheet.m_handle);
    EXPECT_EQ(first.rfind("Properties of Point", 0), 0u) << first;
    CPropertyPage* objectPage = sheet.GetPage(0);

    PropertiesPageSet.pages[kPageObject][1].value.pointer = b;
    sheet.RetargetFromObjectPage();
    EXPECT_EQ(sheet.GetPage(0), objectPage);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_NE(Title(sheet.m_handle), first);
    EXPECT_NE(::SendMessageA(sheet.m_handle, PSM_GETCURRENTPAGEHWND, 0, 0), 0);

    // The measurement's Value page needs an array the points' sheet has not.
    PropertiesPageSet.pages[kPageObject][1].value.pointer = value;
    SetAllocFailureAfter(1, true);
    sheet.RetargetFromObjectPage();
    SetAllocFailureAfter(0);
    EXPECT_EQ(PropertiesPageSet.pages[kPageObject], nullptr);
    Pump();
    EXPECT_EQ(::SendMessageA(sheet.m_handle, PSM_GETCURRENTPAGEHWND, 0, 0), 0);   // ended
    EXPECT_EQ(sheet.Result(), IDCANCEL);
}

// A sheet opened on a page of an object, closed with Cancel at the end of the scope.
struct OpenSheet {
    OpenSheet(SketchObject* object, int32_t page) {
        ok = PropertiesPreparePages(object, page);
        if (ok) {
            sheet = std::make_unique<CPropDlg>(&PropertiesPageSet, PropertiesApplyLive);
            ok = sheet->Create(nullptr);
        }
    }
    ~OpenSheet() {
        sheet.reset();
        PropertiesFinishPages(false);
        PropertiesFreePages();
    }
    HWND Page() const { return reinterpret_cast<HWND>(::SendMessageA(sheet->m_handle, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    bool Checked(int id) const { return IsDlgButtonChecked(Page(), id) == BST_CHECKED; }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(Page(), id)) != 0; }
    void Click(int id) const { SendMessageA(GetDlgItem(Page(), id), BM_CLICK, 0, 0); }
    bool ok = false;
    std::unique_ptr<CPropDlg> sheet;
};

TEST_F(PropertiesSheet, TheValuePageShowsCurrentLabelAsTheThirdRadioAndKeepsAModeWithoutOne) {
    struct Case { int32_t mode; bool first, second, third; };
    const Case cases[] = {
        { 0, true, false, false }, { 1, false, true, false }, { 2, false, false, false }, { 3, false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SketchObject* value = PropertiesTestValue(4);
        SetValueDisplayMode(value, c.mode);
        OpenSheet open(value, kPageValue);
        ASSERT_TRUE(open.ok);
        EXPECT_EQ(open.Checked(1266), c.first);
        EXPECT_EQ(open.Checked(1267), c.second);
        EXPECT_EQ(open.Checked(1268), c.third);
        ASSERT_TRUE(open.sheet->GetActivePage()->UpdateData(true));
        EXPECT_EQ(PropertiesPageSet.pages[kPageValue][1].value.integer, c.mode);
    }
    SketchObject* value = PropertiesTestValue(4);
    OpenSheet open(value, kPageValue);
    ASSERT_TRUE(open.ok);
    open.Click(1268);
    EXPECT_EQ(PropertiesPageSet.pages[kPageValue][1].value.integer, 3);
}

// A page saved while open (the live apply of an edit) keeps what the choices made of its
// controls: a save shows and enables every field's controls by the field's flags.
TEST_F(PropertiesSheet, ButtonPagesEnableFromTheirChoicesAndKeepThatThroughASave) {
    SketchObject* a = PropertiesTestPoint(10, 10);
    SketchObject* b = PropertiesTestPoint(50, 10);
    {
        OpenSheet open(PropertiesTestButton(kButtonHide, a, nullptr), kPageHideShow);
        ASSERT_TRUE(open.ok);
        EXPECT_TRUE(open.Checked(1268));   // a new button toggles
        EXPECT_TRUE(open.Enabled(1129));
        open.Click(1267);
        EXPECT_FALSE(open.Enabled(1129));   // nothing is shown to select
        ASSERT_TRUE(open.sheet->GetActivePage()->UpdateData(true));
        EXPECT_FALSE(open.Enabled(1129));
        open.Click(1266);
        EXPECT_TRUE(open.Enabled(1129));
    }
    {
        OpenSheet open(PropertiesTestButton(kButtonMove, a, b), kPageMove);
        ASSERT_TRUE(open.ok);
        HWND combo = GetDlgItem(open.Page(), 1130);
        EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 4);
        EXPECT_TRUE(open.Enabled(1266));
        SendMessageA(combo, CB_SETCURSEL, 3, 0);   // instant
        SendMessageA(open.Page(), WM_COMMAND, MAKEWPARAM(1130, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        EXPECT_FALSE(open.Enabled(1266));
        EXPECT_FALSE(open.Enabled(1267));
        ASSERT_TRUE(open.sheet->GetActivePage()->UpdateData(true));
        EXPECT_FALSE(open.Enabled(1266));
        EXPECT_FALSE(open.Enabled(1267));
    }
    {
        // A sketch of no document has one page: only the address can be chosen.
        OpenSheet open(PropertiesTestButton(kButtonLinkToTarget, nullptr, nullptr), kPageLink);
        ASSERT_TRUE(open.ok);
        EXPECT_TRUE(open.Checked(1204));
        EXPECT_FALSE(open.Enabled(1203));
        EXPECT_TRUE(open.Enabled(1153));
        ASSERT_TRUE(open.sheet->GetActivePage()->UpdateData(true));
        EXPECT_FALSE(open.Enabled(1203));
        EXPECT_FALSE(open.Enabled(1213));
        EXPECT_TRUE(open.Enabled(1153));
    }
}

namespace {

HWND gSheetUnderTest = nullptr;

// Answers the alerts that come up (with their one button), not the sheet under test.
BOOL CALLBACK AnswerAlert(HWND window, LPARAM) {
    char kind[16] = "";
    GetClassNameA(window, kind, sizeof kind);
    if (window != gSheetUnderTest && IsWindowVisible(window) && lstrcmpA(kind, "#32770") == 0)
        PostMessageA(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}
void CALLBACK AnswerAlerts(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), AnswerAlert, 0); }

}  // namespace

// A save that a field refuses ends at that field, its alert answered; the page's own
// states come back all the same: a parameter's Value page keeps "Original Calculation"
// grey. (It came back enabled, and a click showed it checked and grey.)
TEST_F(PropertiesSheet, ARefusedValueKeepsThePagesOwnGreys) {
    OpenSheet open(PropertiesTestParameter(2.5), kPageValue);
    ASSERT_TRUE(open.ok);
    EXPECT_FALSE(open.Enabled(1266));
    HWND value = GetDlgItem(open.Page(), 1252);
    ASSERT_TRUE(IsWindowVisible(value));
    SendMessageA(value, EM_SETSEL, 0, -1);
    for (char c : std::string("1/0")) SendMessageA(value, WM_CHAR, static_cast<unsigned char>(c), 1);
    gSheetUnderTest = open.sheet->m_handle;
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, AnswerAlerts);
    EXPECT_FALSE(open.sheet->GetActivePage()->UpdateData(true));
    KillTimer(nullptr, timer);
    gSheetUnderTest = nullptr;
    EXPECT_FALSE(open.Enabled(1266));
    // A value it takes saves as before, the greys kept.
    SendMessageA(value, EM_SETSEL, 0, -1);
    for (char c : std::string("3")) SendMessageA(value, WM_CHAR, static_cast<unsigned char>(c), 1);
    EXPECT_TRUE(open.sheet->GetActivePage()->UpdateData(true));
    EXPECT_FALSE(open.Enabled(1266));
}

CPropDlg* gRunning = nullptr;
bool gFocusWhileOpen = false;

void CALLBACK CancelAnimateSheet(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    gFocusWhileOpen = DialogFocusObject() != nullptr;
    PostMessageA(gRunning->m_handle, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

TEST_F(PropertiesSheet, CancelOnTheAnimatePageGivesItsTargetBackHidden) {
    SketchObject* target = PropertiesTestPoint(10, 10);
    SketchObject* button = PropertiesTestButton(kButtonAnimate, target, nullptr);
    ASSERT_NE(button, nullptr);
    SetObjectHiddenForTest(target, true);
    ASSERT_TRUE(PropertiesPreparePages(button, kPageAnimate));
    {
        CPropDlg sheet(&PropertiesPageSet, PropertiesApplyLive);
        gRunning = &sheet;
        SetTimer(nullptr, 0, 300, CancelAnimateSheet);
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        gRunning = nullptr;
    }
    PropertiesFinishPages(false);
    EXPECT_TRUE(gFocusWhileOpen);   // the page showed its target
    EXPECT_EQ(DialogFocusObject(), nullptr);
    EXPECT_TRUE(ObjectHiddenForTest(target));
}



// ---- The Plot page's domain inequality --------------------------------------------------

// Dark pixels of a picture, trimmed to their bounding box.
struct Ink {
    int width = 0, height = 0;
    std::vector<bool> dark;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && dark[size_t(y * width + x)]; }
    bool operator==(const Ink& other) const {
        return width == other.width && height == other.height && dark == other.dark;
    }
};

Ink Trimmed(const Ink& all, int left, int right) {
    int top = all.height, bottom = -1, first = right, last = left - 1;
    for (int y = 0; y < all.height; ++y) {
        for (int x = left; x < right; ++x) {
            if (!all.At(x, y)) continue;
            top = std::min(top, y), bottom = std::max(bottom, y);
            first = std::min(first, x), last = std::max(last, x);
        }
    }
    Ink ink;
    if (bottom < 0) return ink;
    left = first;
    right = last + 1;
    ink.width = right - left;
    ink.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x < right; ++x) ink.dark.push_back(all.At(x, y));
    return ink;
}

// What `paint` draws on white into a bitmap of the size: its pixels darker than a light
// grey (a dialog's face is lighter; the smoothed edges of a face drawn with grey levels
// count), untrimmed.
template <typename Paint>
Ink Painted(int width, int height, Paint paint) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO info{};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{ 0, 0, width, height };
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    paint(dc);
    GdiFlush();
    Ink ink;
    ink.width = width;
    ink.height = height;
    const auto* pixel = static_cast<const uint8_t*>(bits);
    for (int i = 0; i < width * height; ++i, pixel += 4) ink.dark.push_back(pixel[0] + pixel[1] + pixel[2] < 540);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return ink;
}

// The glyphs of a control as it paints itself: its ink split at blank columns.
std::vector<Ink> ControlGlyphs(HWND control) {
    RECT r{};
    GetClientRect(control, &r);
    const Ink all = Painted(r.right, r.bottom, [control](HDC dc) {
        SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    });
    std::vector<Ink> glyphs;
    for (int x = 0; x < all.width;) {
        auto inked = [&all](int column) {
            for (int y = 0; y < all.height; ++y)
                if (all.At(column, y)) return true;
            return false;
        };
        if (!inked(x)) {
            ++x;
            continue;
        }
        const int left = x;
        while (x < all.width && inked(x)) ++x;
        glyphs.push_back(Trimmed(all, left, x));
    }
    return glyphs;
}

// One character of a font, as ink.
Ink CharacterInk(HFONT font, char c) {
    const Ink all = Painted(64, 64, [font, c](HDC dc) {
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 16, 8, &c, 1);
        SelectObject(dc, old);
    });
    return Trimmed(all, 0, all.width);
}

// Pixels that differ between two inks laid over each other at their top left corners.
int Difference(const Ink& a, const Ink& b) {
    int n = 0;
    for (int y = 0; y < std::max(a.height, b.height); ++y)
        for (int x = 0; x < std::max(a.width, b.width); ++x) n += a.At(x, y) != b.At(x, y);
    return n;
}

class PlotPage : public PropertiesSheet {
protected:
    static void SetUpTestSuite() {
        PropertiesSheet::SetUpTestSuite();
        if (TheFontList().size < 2) {
            ASSERT_TRUE(BuildFontList());
        }
        ChooseMathSymbolFont();
    }
};

// The page shows "<= x <=" with the function's variable, the signs in the symbol font and
// the variable as the function writes it (x in the dialog's font, theta from the symbol
// font), and the same whether the sheet opens on the page or comes to it from another,
// the first time and every time after.
TEST_F(PlotPage, TheDomainInequalityShowsEachGlyphInItsFontAtEveryOpening) {
    struct Case { int32_t form; char variable; bool symbolVariable; };
    const Case cases[] = { { 0, 'x', false }, { 2, 'q', true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        SketchObject* plot = PropertiesTestFunctionPlot(c.form);
        ASSERT_NE(plot, nullptr);
        std::vector<std::vector<Ink>> shown;
        for (int opening = 0; opening < 4; ++opening) {
            SCOPED_TRACE(opening);
            // Openings 0 and 2 come to the page from the Object page, 1 and 3 start on it.
            OpenSheet open(plot, opening % 2 ? kPagePlot : kPageObject);
            ASSERT_TRUE(open.ok);
            if (opening % 2 == 0) open.sheet->SetActivePage(open.sheet->GetPageCount() - 1);
            HWND text = GetDlgItem(open.Page(), 1285);
            ASSERT_NE(text, nullptr);
            shown.push_back(ControlGlyphs(text));

            // The fonts the text is to be drawn from: the page's, and the symbol font at its
            // size.
            auto textFont = reinterpret_cast<HFONT>(SendMessageA(open.Page(), WM_GETFONT, 0, 0));
            HDC probe = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(probe, textFont ? textFont : GetStockObject(DEFAULT_GUI_FONT));
            LayoutDrawState state;
            GraphicsPort port;
            MakeDrawStateForDC(&state, &port, probe, false);
            HFONT dialogFont = CreateStyleFont(&state.style, nullptr);
            HFONT symbolFont = CreateSymbolStyleFont(&state.style, nullptr);
            SelectObject(probe, old);
            DeleteDC(probe);
            const Ink sign = CharacterInk(symbolFont, char(0xA3)), pound = CharacterInk(dialogFont, char(0xA3));
            const Ink variable = CharacterInk(c.symbolVariable ? symbolFont : dialogFont, c.variable);
            const Ink otherVariable = CharacterInk(c.symbolVariable ? dialogFont : symbolFont, c.variable);
            DeleteObject(dialogFont);
            DeleteObject(symbolFont);
            ASSERT_NE(Difference(sign, pound), 0);
            ASSERT_NE(Difference(variable, otherVariable), 0);

            const std::vector<Ink>& glyphs = shown.back();
            ASSERT_EQ(glyphs.size(), 3u) << "glyphs drawn dark in the domain text";
            for (size_t i : { size_t(0), size_t(2) })
                EXPECT_LT(Difference(glyphs[i], sign), Difference(glyphs[i], pound)) << "sign " << i;
            EXPECT_LT(Difference(glyphs[1], variable), Difference(glyphs[1], otherVariable)) << "the variable";
            if (opening > 0) {
                EXPECT_TRUE(shown[0] == shown.back()) << "not as at the first opening";
            }
        }
    }
}

}  // namespace
