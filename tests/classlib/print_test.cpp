// A print run's page range: the dialog's range inside the document's pages, a document
// of unknown length that prints one page unless its view says otherwise, and the one
// alert of a print dialog without a printer.
#include <gtest/gtest.h>

#include <windows.h>
#include <cderr.h>

#include <string>
#include <vector>

#include "classlib/app.h"
#include "classlib/gdi.h"
#include "classlib/print.h"
#include "classlib/view.h"

namespace {

class BlankView : public CView {
public:
    void OnDraw(CDC*) override {}
};

// Every box that came up (caption|text), each answered with Cancel or OK as it comes.
std::vector<std::string> gBoxes;

BOOL CALLBACK AnswerBox(HWND window, LPARAM) {
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) != "#32770" || !IsWindowVisible(window) || GetPropA(window, "answered")) return TRUE;
    SetPropA(window, "answered", reinterpret_cast<HANDLE>(1));
    char caption[128] = "", text[512] = "";
    GetWindowTextA(window, caption, sizeof caption);
    GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
    gBoxes.push_back(std::string(caption) + "|" + text);
    PostMessageA(window, WM_COMMAND, GetDlgItem(window, IDCANCEL) ? IDCANCEL : IDOK, 0);
    return TRUE;
}

void CALLBACK AnswerBoxes(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0); }

TEST(PrintRun, TheDialogsRangeIsKeptInsideTheDocumentsPages) {
    struct Case { bool range; WORD from, to; UINT min, max; UINT first, last; };
    const Case cases[] = {
        { false, 3, 4, 1, 9, 1, 9 },   // all pages: the range is ignored
        { true, 3, 4, 1, 9, 3, 4 },
        { true, 0, 20, 2, 9, 2, 9 },   // beyond the document: cut to its pages
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 100 + c.to);
        CPrintInfo info;
        EXPECT_EQ(info.GetMaxPage(), kUnknownPageCount);
        info.SetMinPage(c.min);
        info.SetMaxPage(c.max);
        info.m_dialog->m_options.Flags = c.range ? (info.m_dialog->m_options.Flags | PD_PAGENUMS) : (info.m_dialog->m_options.Flags & ~PD_PAGENUMS);
        info.m_dialog->m_options.nFromPage = c.from;
        info.m_dialog->m_options.nToPage = c.to;
        EXPECT_EQ(info.GetFromPage(), c.first);
        EXPECT_EQ(info.GetToPage(), c.last);
    }
}

TEST(PrintRun, AnUnknownLengthPrintsOnePageUnlessTheViewSaysMore) {
    BlankView view;
    CDC dc;
    CPrintInfo info;
    for (UINT page : { 1u, 2u }) {
        info.m_currentPage = page;
        info.m_continuePrinting = true;
        view.OnPrepareDC(&dc, &info);
        EXPECT_EQ(info.m_continuePrinting, page == 1) << page;
    }
    info.SetMaxPage(5);
    info.m_continuePrinting = true;
    view.OnPrepareDC(&dc, &info);
    EXPECT_TRUE(info.m_continuePrinting);
    view.OnPrepareDC(&dc, nullptr);  // painting: nothing to do
}

// Without a printer the print dialog is not shown and the user hears of it once: the
// library's alert, not the system's warning as well.
TEST(PrintRun, WithoutAPrinterOneAlertSaysSo) {
    CWinApp app("NoPrinter");
    {
        CPrintDialog probe(true);
        if (probe.GetDefaults()) {
            GlobalFree(probe.m_options.hDevNames);
            GlobalFree(probe.m_options.hDevMode);
            GTEST_SKIP() << "a printer is installed";
        }
    }
    gBoxes.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerBoxes);
    CPrintDialog dialog(false);
    EXPECT_EQ(app.DoPrintDialog(&dialog), IDCANCEL);
    KillTimer(nullptr, timer);
    EXPECT_EQ(dialog.m_lastError, DWORD(PDERR_NODEFAULTPRN));
    std::string all;
    for (const std::string& box : gBoxes) all += box + " / ";
    ASSERT_EQ(gBoxes.size(), 1u) << all;
    EXPECT_NE(gBoxes[0].find("No printer is installed"), std::string::npos) << gBoxes[0];
}

}  // namespace
