/*
 * Tests the class library's application layer: the idle-counting message loop, the order in which
 * a key press is pre-translated, the modal loop, the safe owner, nested wait cursors, start-up
 * exit codes, command-line and DDE parsing, and the recent-file list kept in the registry. The
 * helper classes derive from library classes and override hooks to record what happens. The tests
 * then drive Run, PumpMessage or RunModalLoop and compare the records. The hooks of several
 * classes share appLog, so each check clears it first.
 */
#include <gtest/gtest.h>

#include "classlib/app.h"
#include "classlib/frame.h"
#include "classlib/portable/dde_command.h"
#include "classlib/recent.h"
#include "test_support.h"

using classlib_test::Log;

namespace {
// Every logging hook appends to this one log, so its entries show the order of the hooks across
// objects.
Log appLog;
}  // namespace

// Records its idle counts; posts input at count 4 and quits at the second count 3.
class IdleApp : public CWinApp {
public:
    IdleApp() : CWinApp("ClassLibIdleApp") {}
    std::vector<LONG> counts;
    HWND target = nullptr;
    // With no input, the counts run 0,1,2,3,4; the fifth call posts WM_USER, which restarts the
    // count at 0; when the count reaches 3 again, the loop quits with 17. Returning true while
    // count < 6 keeps the loop calling this, whatever the library's answer.
    bool OnIdle(LONG count) override {
        counts.push_back(count);
        bool library = CWinApp::OnIdle(count);
        // Requiring counts.size() == 5 makes the post happen only on an uninterrupted first run,
        // so just one message is posted.
        if (count == 4 && counts.size() == 5) ::PostMessageA(target, WM_USER, 0, 0);
        if (count == 3 && counts.size() > 5) ::PostQuitMessage(17);
        return library || count < 6;
    }
    // Returns CWinThread's result directly instead of going through CWinApp::ExitInstance.
    int ExitInstance() override { return CWinThread::ExitInstance(); }
    bool PreTranslateMessage(MSG* msg) override {
        // The thread's hook runs first, so "thread" leads every expected log.
        if (msg->message == WM_KEYDOWN) appLog.Add("thread");
        return CWinApp::PreTranslateMessage(msg);
    }
};

class LoggingFrame : public CFrameWnd {
public:
    bool PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN) appLog.Add("frame");
        return CFrameWnd::PreTranslateMessage(msg);
    }
};

class LoggingChild : public CWnd {
public:
    std::string name;
    bool consume = false;
    // Returning consume stops the chain when true: the parent frame is never asked and the key is
    // not dispatched.
    bool PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN) appLog.Add(name);
        return consume;
    }

protected:
    // Reached only through the message map, once pre-translation has let the key through.
    void OnKeyDown(UINT, UINT, UINT) { appLog.Add(name + "-dispatched"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LoggingChild, CWnd)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// Ends its modal loop after a number of idle kicks.
class KickedWnd : public CWnd {
public:
    std::vector<LONG> kicks;
    bool sawModalFlag = false;
    int endAfter = 3;

protected:
    // The LPARAM carries the idle count. The flag is sampled inside the loop, and the value 7
    // becomes RunModalLoop's result.
    LRESULT OnKickIdle(WPARAM, LPARAM count) {
        kicks.push_back(static_cast<LONG>(count));
        sawModalFlag = (m_windowFlags & WINDOW_IN_MODAL_LOOP) != 0;
        if (static_cast<int>(kicks.size()) == endAfter) EndModalLoop(7);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(KickedWnd, CWnd)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

namespace {

TEST(MessageLoop, IdleCountsRiseAndStartAgainAfterInput) {
    IdleApp app;
    CWnd target;
    ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    app.target = target.m_handle;
    classlib_test::DrainMessages();
    EXPECT_EQ(app.Run(), 17);   // WM_QUIT ends the loop with its exit code
    // 0..4, then the posted message, then 0..3 (other input may restart it earlier).
    ASSERT_GE(app.counts.size(), 9u);
    EXPECT_EQ(app.counts[0], 0);
    for (size_t i = 1; i < app.counts.size(); ++i) {
        // Each count either follows the previous one by one or restarts at 0 after input.
        EXPECT_TRUE(app.counts[i] == app.counts[i - 1] + 1 || app.counts[i] == 0) << i;
    }
    EXPECT_EQ(app.counts.back(), 3);
    target.DestroyWindow();
}

// The log shows the order: the thread, then the target, then each ancestor, then the main window,
// then dispatch.
TEST(MessageLoop, PreTranslationGoesFromThreadThroughTheWindowsUpToTheMainWindow) {
    IdleApp app;
    auto* frame = new LoggingFrame;
    ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW));
    app.m_mainWindow = frame;
    LoggingChild outer, inner;
    outer.name = "outer";
    inner.name = "inner";
    CRect r(0, 0, 10, 10);
    ASSERT_TRUE(outer.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, frame, 1));
    ASSERT_TRUE(inner.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, &outer, 2));
    classlib_test::DrainMessages();
    for (bool consume : { false, true }) {
        SCOPED_TRACE(consume);
        outer.consume = consume;
        appLog.Clear();
        ::PostMessageA(inner.m_handle, WM_KEYDOWN, 'A', 0);
        // Other messages of the windows may come first.
        for (int i = 0; i < 100 && appLog.entries.empty(); ++i) ASSERT_TRUE(app.PumpMessage());
        // When outer consumes the key, the frame hook and the dispatch never happen.
        EXPECT_EQ(appLog.Joined(), consume ? "thread inner outer" : "thread inner outer frame inner-dispatched");
    }
    ::PostQuitMessage(3);
    bool quit = false;
    // A false result means WM_QUIT was taken, and m_currentMessage then holds its exit code in
    // wParam.
    for (int i = 0; i < 100 && !quit; ++i) quit = !app.PumpMessage();
    EXPECT_TRUE(quit);   // WM_QUIT is reported
    EXPECT_EQ(app.m_currentMessage.wParam, 3u);
    frame->DestroyWindow();
    classlib_test::DrainMessages();
}

TEST(MessageLoop, ModalLoopKicksIdleAndKeepsTheModalFlag) {
    KickedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "modal", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    classlib_test::DrainMessages();
    // With endAfter 3, kicks 0, 1 and 2 arrive before the third ends the loop with 7.
    EXPECT_EQ(wnd.RunModalLoop(), 7);
    EXPECT_EQ(wnd.kicks, (std::vector<LONG>{ 0, 1, 2 }));
    EXPECT_TRUE(wnd.sawModalFlag);
    // Both modal flags are cleared once the loop returns.
    EXPECT_EQ(wnd.m_windowFlags & (WINDOW_IN_MODAL_LOOP | WINDOW_MODAL_GOES_ON), 0);

    // A quit while the loop runs ends it and stays queued for the outer loop.
    wnd.kicks.clear();
    // With endAfter raised to 100, no kick ends the loop, so only the posted quit can end it.
    wnd.endAfter = 100;
    ::PostQuitMessage(5);
    EXPECT_EQ(wnd.RunModalLoop(), -1);
    MSG msg;
    // The quit is still in the queue after RunModalLoop returns -1.
    EXPECT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    wnd.DestroyWindow();
}

TEST(MessageLoop, SafeOwnerIsTheMainWindowsLastActivePopup) {
    CWinApp app("owner");
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW));
    app.m_mainWindow = frame;
    HWND top = nullptr;
    // The main window has no popups, so the owner is the frame itself and no top-level window is
    // reported.
    EXPECT_EQ(CWnd::GetSafeOwner_(nullptr, &top), frame->m_handle);
    EXPECT_EQ(top, nullptr);
    frame->DestroyWindow();
    classlib_test::DrainMessages();
}

TEST(WaitCursor, Nests) {
    CWinApp app("wait");
    HCURSOR arrow = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    HCURSOR wait = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514));
    ::SetCursor(arrow);
    {
        CWaitCursor outer;
        EXPECT_EQ(::GetCursor(), wait);
        {
            // The inner cursor's destruction must not restore the previous cursor while the outer
            // one lives.
            CWaitCursor inner;
        }
        EXPECT_EQ(::GetCursor(), wait);   // the outer one still holds
    }
    EXPECT_EQ(::GetCursor(), arrow);
}

// Its start-up answers as told; notes its ends.
class StartingApp : public CWinApp {
public:
    StartingApp() : CWinApp("ClassLibStartingApp") {}
    bool endedAsAsked = false;
    int exits = 0;
    // Start-up always fails. m_startEndedAsAsked tells the library whether that failure was
    // requested, and so which exit status RunLibraryMain returns.
    bool InitInstance() override {
        m_startEndedAsAsked = endedAsAsked;
        return false;
    }
    int ExitInstance() override {
        ++exits;
        CWinApp::ExitInstance();
        return 7;
    }
};

// A start-up that fails ends the program with a failure; one that ended as asked (another
// copy took over, a print is done) with ExitInstance's code. ExitInstance runs either way.
TEST(StartUp, FailedStartEndsWithAFailureAndEveryStartRunsExitInstance) {
    struct Case { bool endedAsAsked; int status; };
    // A plain failure gives kStartFailedExitCode; an asked-for end gives ExitInstance's 7.
    const Case cases[] = { { false, kStartFailedExitCode }, { true, 7 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endedAsAsked);
        StartingApp app;
        app.endedAsAsked = c.endedAsAsked;
        char commandLine[] = "";
        EXPECT_EQ(RunLibraryMain(::GetModuleHandleA(nullptr), nullptr, commandLine, SW_HIDE), c.status);
        EXPECT_EQ(app.exits, 1);
    }
}

TEST(CommandLine, SwitchesAndNames) {
    struct Case {
        std::vector<const char*> args;
        int command;
        const char* file;
        bool splash;
        const char* printer;
    };
    // "/p" and "-pt" turn the splash off. "-pt" takes the file and then three names, keeping the
    // first as the printer. "/Embedding" and "-automation" turn the splash off but keep FileNew.
    // An unknown switch such as "/ma" leaves the file name to open normally.
    const Case cases[] = {
        { {}, CCommandLineInfo::FileNew, "", true, "" },
        { { "C:\\a.yrn" }, CCommandLineInfo::FileOpen, "C:\\a.yrn", true, "" },
        { { "/p", "C:\\a.yrn" }, CCommandLineInfo::FilePrint, "C:\\a.yrn", false, "" },
        { { "-pt", "C:\\a.yrn", "Printer", "Driver", "Port" }, CCommandLineInfo::FilePrintTo, "C:\\a.yrn", false, "Printer" },
        { { "/dde" }, CCommandLineInfo::FileDDE, "", true, "" },
        { { "/Embedding" }, CCommandLineInfo::FileNew, "", false, "" },
        { { "-automation" }, CCommandLineInfo::FileNew, "", false, "" },
        { { "/Unregserver" }, CCommandLineInfo::AppUnregister, "", true, "" },
        { { "/ma", "C:\\b.yrn" }, CCommandLineInfo::FileOpen, "C:\\b.yrn", true, "" },
    };
    for (const Case& c : cases) {
        CCommandLineInfo info;
        for (size_t i = 0; i < c.args.size(); ++i) {
            const char* a = c.args[i];
            bool isSwitch = a[0] == '/' || a[0] == '-';
            // Mirrors shell parsing: the leading '/' or '-' is stripped, and only the final
            // parameter is flagged as last.
            info.ParseParam(isSwitch ? a + 1 : a, isSwitch, i + 1 == c.args.size());
        }
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
        // With no arguments, a single empty, last, non-switch parameter still yields FileNew with
        // the splash on.
        if (c.args.empty()) info.ParseParam("", false, true);
        EXPECT_EQ(info.m_shellCommand, c.command);
        EXPECT_EQ(info.m_fileName, c.file);
        EXPECT_EQ(info.m_showSplash, c.splash);
        EXPECT_EQ(info.m_printerName, c.printer);
    }
}

TEST(DdeCommands, ParsedWithinBoundsAndTheRestIgnored) {
    struct Case { std::string text; std::vector<std::string> names; std::vector<std::string> firstArgs; };
    const std::string longPath(300, 'x');
    // Spaces around tokens and unquoted arguments are accepted. An overlong path stops parsing but
    // keeps earlier commands. An unterminated quote, five arguments or missing brackets yield
    // nothing. Text after an embedded NUL is ignored even though the size covers it.
    const Case cases[] = {
        { "[open(\"C:\\a b.yrn\")]", { "open" }, { "C:\\a b.yrn" } },
        { " [ open ( \"C:\\a.yrn\" ) ] [print(\"C:\\b.yrn\")]", { "open", "print" }, { "C:\\a.yrn" } },
        { "[printto(\"C:\\a.yrn\",\"P\",\"D\",\"Port\")]", { "printto" }, { "C:\\a.yrn", "P", "D", "Port" } },
        { "[open(C:\\plain.yrn)]", { "open" }, { "C:\\plain.yrn" } },
        { "[open(\"C:\\a.yrn\")][open(\"" + longPath + "\")]", { "open" }, { "C:\\a.yrn" } },
        { "[open(\"unterminated)]", {}, {} },
        { "[a(\"1\",\"2\",\"3\",\"4\",\"5\")]", {}, {} },
        { "open(\"C:\\a.yrn\")", {}, {} },
        { std::string("[open(\"C:\\a.yrn\")]\0[open(\"hidden\")]", 36), { "open" }, { "C:\\a.yrn" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<classlib::DdeCommand> commands;
        // The parser reports true exactly when at least one command was kept.
        EXPECT_EQ(classlib::ParseDdeCommands(c.text.data(), c.text.size(), &commands), !c.names.empty());
        ASSERT_EQ(commands.size(), c.names.size());
        for (size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(commands[i].name, c.names[i]);
        if (!commands.empty()) {
            EXPECT_EQ(commands[0].arguments, c.firstArgs);
        }
    }
}

// The profile lives under a key of its own, removed again at the end.
class RecentFiles : public ::testing::Test {
protected:
    // Deleting the key before and after each test keeps stored lists from leaking between runs.
    void SetUp() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\ClassLibTests"); }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\ClassLibTests"); }
};

TEST_F(RecentFiles, FourMostRecentKeptInTheRegistryAtExit) {
    {
        CWinApp app("Recent");
        app.SetRegistryKey("ClassLibTests");
        app.LoadStdProfileSettings(4);
        ASSERT_NE(app.m_recentFiles, nullptr);
        // Five names into a four-slot list drop 1.yrn, leaving 5,4,3,2. "c:\\3.YRN" then matches
        // "C:\\3.yrn" without regard to case and moves it to the front with its new spelling:
        // 3,5,4,2.
        for (const char* name : { "C:\\1.yrn", "C:\\2.yrn", "C:\\3.yrn", "C:\\4.yrn", "C:\\5.yrn", "c:\\3.YRN" }) {
            app.AddToRecentFileList(name);
        }
        CRecentFileList& list = *app.m_recentFiles;
        ASSERT_EQ(list.GetCount(), 4);
        EXPECT_EQ(list[0], "c:\\3.YRN");   // a repeat moves to the front, not in twice
        EXPECT_EQ(list[1], "C:\\5.yrn");
        EXPECT_EQ(list[3], "C:\\2.yrn");
        // ExitInstance writes the list to the registry for the second application to read.
        app.ExitInstance();
    }
    CWinApp app("Recent");
    app.SetRegistryKey("ClassLibTests");
    // Damage written by someone else: an overlong entry and an empty one are skipped.
    std::string overlong(400, 'y');
    // File2 and File3 held 5.yrn and 4.yrn. Once they are damaged, loading keeps the order of the
    // remaining entries with no gaps: 3, then 2.
    app.WriteProfileString("Recent File List", "File2", overlong.c_str());
    app.WriteProfileString("Recent File List", "File3", "");
    app.LoadStdProfileSettings(4);
    CRecentFileList& list = *app.m_recentFiles;
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0], "c:\\3.YRN");
    EXPECT_EQ(list[1], "C:\\2.yrn");
}

}  // namespace
