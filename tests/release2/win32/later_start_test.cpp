// What the shared program does differently once the later release's forms are installed:
// the engine's start prepares the nouns, the about box reads its pages from the resources,
// and the single-instance check looks for figlate's own main window only.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "engine/core/engine_startup.h"
#include "engine/core/services/later_release.h"
#include "engine/text/layout.h"
#include "release2/install.h"
#include "release2/text/kind_nouns.h"
#include "release2/text/string_resources.h"
#include "release2/ui/window_forms.h"
#include "ui/app/main_app.h"
#include "ui/splash/splash_wnd.h"

namespace {

int gPrepared = 0;

std::string Written(LayoutNode* tree) {
    const int32_t n = SerializeLayout(tree, nullptr, nullptr);
    std::string text(static_cast<size_t>(n), '\0');
    SerializeLayout(tree, text.data(), nullptr);
    return text;
}

std::string PageWritten(int32_t page) {
    LayoutNode* tree = nullptr;
    if (BuildCreditPage(page, &tree) != kLayoutParseOK || !tree) return "none";
    const std::string text = Written(tree);
    FreeLayoutNode(tree);
    return text;
}

struct LaterStart : ::testing::Test {
    void TearDown() override {
        ResetLaterForms();
        ResetKindNouns();
        SetStringResourceSource({});
    }
};

TEST_F(LaterStart, TheEngineStartPreparesTheTexts) {
    LaterReleaseForms forms = {};
    forms.text.prepareTexts = [] { ++gPrepared; };
    InstallLaterForms(forms);
    ASSERT_TRUE(StartEngine());
    EXPECT_EQ(gPrepared, 1);
    ShutdownEngine();
    ResetLaterForms();
    ASSERT_TRUE(StartEngine());
    EXPECT_EQ(gPrepared, 1);
    ShutdownEngine();
}

TEST_F(LaterStart, CreditPagesComeFromTheResources) {
    ASSERT_TRUE(StartEngine());
    std::string shared[4];
    for (int32_t page = 0; page < 4; ++page) shared[page] = PageWritten(page);
    InstallLaterRelease();
    for (int32_t page = 0; page < 4; ++page) {
        EXPECT_NE(shared[page], "none");
        EXPECT_EQ(PageWritten(page), shared[page]) << page;
    }
    EXPECT_EQ(PageWritten(4), "none");
    // The pages are read through the table: another text there is what the box shows.
    LaterReleaseForms forms = LaterForms();
    forms.text.aboutPageText = [](int32_t) -> const char* { return "<VC<T'x'>>"; };
    InstallLaterForms(forms);
    EXPECT_EQ(PageWritten(1), "<VC<T1xx>>");
    ShutdownEngine();
}

// A running copy of one program (a main window of its class, enabled) takes over a start
// of the same program only: figlate started beside figmantle starts, and the other way
// round.
TEST_F(LaterStart, NeitherProgramHandsItsStartToTheOther) {
    struct Case { bool laterRunning; bool laterStarting; bool found; bool go; };
    const Case cases[] = {
        { false, false, true,  false },  // figmantle beside figmantle: the running copy
        { false, true,  false, true },   // figlate beside figmantle
        { true,  false, false, true },   // figmantle beside figlate
        { true,  true,  true,  false },  // figlate beside figlate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.laterRunning * 10 + c.laterStarting);
        if (c.laterRunning) InstallLaterRelease();
        else ResetLaterForms();
        ASSERT_TRUE(RegisterMainWindowClass());
        const std::string runningClass = MainWindowClass();
        HWND running = CreateWindowExA(0, runningClass.c_str(), "Running", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                       nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(running, nullptr);
        if (c.laterStarting) InstallLaterRelease();
        else ResetLaterForms();
        bool found = !c.found;
        EXPECT_EQ(CheckSingleInstance(&found), c.go);
        EXPECT_EQ(found, c.found);
        DestroyWindow(running);
        UnregisterClassA(runningClass.c_str(), GetModuleHandleA(nullptr));
    }
    EXPECT_STRNE(kLaterMainWindowClass, kMainWindowClass);
}

}  // namespace
