/*
 * Tests the document/view framework end to end through test subclasses of the application,
 * document, view, MDI child, main frame and template. Each of those subclasses logs a tag from its
 * handlers into one shared log, so a test can see which object took a command and in what order.
 * The fixture creates the application, registers one template and makes a hidden main frame before
 * each test. It closes documents and destroys the frame afterwards. Shared globals and TestApp
 * fields decide save prompts and message-box answers, and can make opening a file only record its
 * path.
 */
#include <gtest/gtest.h>

#include "classlib/app.h"
#include "classlib/dialog.h"
#include "classlib/docmgr.h"
#include "classlib/doc.h"
#include "classlib/doctempl.h"
#include "classlib/mdi.h"
#include "classlib/menu.h"
#include "classlib/recent.h"
#include "classlib/view.h"
#include "test_support.h"

#include <shlobj.h>

#include <cstring>
#include <functional>
#include <utility>

using classlib_test::Log;

namespace {
// The log every handler writes to. Tests clear it before the step they check and compare the
// joined text, which holds the entries separated by spaces.
Log docLog;
// Raised by each TestDoc constructor and lowered by its destructor, so a value of 0 after a close
// shows that the documents were freed and not just hidden.
int liveDocs = 0;
// The answer every save prompt of TestDoc gives.
bool saveAnswer = true;
}  // namespace

// The name given here is the one the DDE test registers as the application atom and expects back
// in the first acknowledgement.
class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("ClassLibTestApp") {}
    // The paths passed to OpenDocumentFile while recordOnly is set, in call order.
    std::vector<std::string> opened;
    // When true, OpenDocumentFile records the path and returns null, so the drop and DDE tests see
    // what would open without creating documents.
    bool recordOnly = false;
    // What every message box answers when set (0: the box closed without an answer), and
    // the prompts asked.
    int boxAnswer = -1;
    std::vector<std::string> prompts;
    // With boxAnswer negative, the default, the base box is used. Otherwise the prompt is recorded
    // and boxAnswer returned without showing anything, so the save-question test runs unattended.
    int DoMessageBox(const char* prompt, UINT type, UINT helpId) override {
        if (boxAnswer < 0) return CWinApp::DoMessageBox(prompt, type, helpId);
        prompts.push_back(prompt);
        return boxAnswer;
    }
    CDocument* OpenDocumentFile(const char* path) override {
        if (recordOnly) {
            opened.push_back(path);
            return nullptr;
        }
        return CWinApp::OpenDocumentFile(path);
    }

protected:
    // Command 300 is mapped only here, so a routing case can show that a command nothing else
    // claims reaches the application.
    void OnAppCommand() { docLog.Add("app"); }
    // 399 is also mapped by TestDoc. The routing test expects "doc", which shows the document is
    // consulted before the application.
    void OnShared() { docLog.Add("app-shared"); }
    DECLARE_MESSAGE_MAP()
};

// Tests make each new untitled document by sending ID_FILE_NEW through OnCmdMsg, which this entry
// hands to the base OnFileNew.
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(300, OnAppCommand)
    ON_COMMAND(399, OnShared)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
END_MESSAGE_MAP()

class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
public:
    TestDoc() { ++liveDocs; }
    ~TestDoc() override { --liveDocs; }
    HMENU menu = nullptr;
    // Logs the path before answering, so tests see that reading was tried. Any path containing
    // "bad" fails, which lets tests check that a failed open leaves nothing behind.
    bool OnOpenDocument(const char* path) override {
        docLog.Add(std::string("open:") + path);
        return std::strstr(path, "bad") == nullptr;
    }
    // An unmodified document may always close; a modified one may close only when saveAnswer is
    // true. The title is logged on every call, so close tests see which documents were asked and
    // in what order.
    bool SaveModified() override {
        docLog.Add("save-prompt:" + std::string(GetTitle()));
        return !IsModified() || saveAnswer;
    }
    // Built on the first request and reused afterwards, so tests can compare this handle with the
    // frame's menu bar after activation.
    HMENU GetDefaultMenu() override {
        if (!menu) {
            menu = ::CreateMenu();
            HMENU window = ::CreatePopupMenu();
            ::AppendMenuA(window, MF_STRING, CMD_CASCADE, "&Cascade");
            ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(window), "&Window");
        }
        return menu;
    }

protected:
    void OnDocCommand() { docLog.Add("doc"); }
    // Reached through the command route for the toolbar id. The value written to result is what
    // WM_NOTIFY returns to the sender.
    void OnDropDown(NMHDR* nm, LRESULT* result) {
        docLog.Add("doc-dropdown:" + std::to_string(nm->idFrom));
        *result = TBDDRET_DEFAULT;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestDoc, CDocument)

BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    ON_COMMAND(301, OnDocCommand)
    ON_COMMAND(399, OnDocCommand)
    ON_NOTIFY(TBN_DROPDOWN, AFX_IDW_TOOLBAR, OnDropDown)
END_MESSAGE_MAP()

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    void OnDraw(CDC*) override {}

protected:
    void OnViewCommand() { docLog.Add("view"); }
    // Takes every id from 310 to 319 and logs the id it was given; case 314 checks that the id
    // passes through.
    void OnRange(UINT id) { docLog.Add("view-range:" + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestView, CView)

BEGIN_MESSAGE_MAP(TestView, CView)
    ON_COMMAND(302, OnViewCommand)
    ON_COMMAND_RANGE(310, 319, OnRange)
END_MESSAGE_MAP()

class TestChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(TestChild)
protected:
    void OnChildCommand() { docLog.Add("child"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestChild, CMDIChildWnd)

BEGIN_MESSAGE_MAP(TestChild, CMDIChildWnd)
    ON_COMMAND(303, OnChildCommand)
END_MESSAGE_MAP()

class TestMain : public CMDIFrameWnd {
public:
    // Claims ids 0x9000 to 0xAFFF before any message map is searched; both ends of the range are
    // routing cases. Every other id goes to the base OnCommand, which starts the route through
    // view, document, frames and application.
    bool OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The frame sees every command first; 0x9000 and up it takes itself.
        if (LOWORD(wParam) >= 0x9000 && LOWORD(wParam) <= 0xAFFF) {
            docLog.Add("frame-oncommand");
            return true;
        }
        return CMDIFrameWnd::OnCommand(wParam, lParam);
    }

protected:
    void OnMainCommand() { docLog.Add("main"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestMain, CMDIFrameWnd)
    ON_COMMAND(304, OnMainCommand)
END_MESSAGE_MAP()

class TestTemplate : public CMultiDocTemplate {
public:
    // The runtime classes let the template create a document, a child frame and a view for each
    // new document.
    TestTemplate()
        : CMultiDocTemplate(129, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestChild), RUNTIME_CLASS(TestView)) {
        // Newline-separated document strings. The "Sketch" fields give the base of untitled
        // titles, so the first new document is "Sketch1" and the second "Sketch2".
        m_docStrings = "\nSketch\nSketch\nVelmora Document (*.yrn)\n.yrn\nVelmora.Document\nVelmora Document";
    }

protected:
    void OnTemplateCommand() { docLog.Add("template"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestTemplate, CMultiDocTemplate)
    ON_COMMAND(305, OnTemplateCommand)
END_MESSAGE_MAP()

// The other end of a shell DDE conversation: counts the acknowledgements.
class DdeClient : public CWnd {
public:
    int acks = 0;
    ATOM ackedApp = 0;

protected:
    // Only the first acknowledgement's low word is kept, the application atom of the reply to
    // WM_DDE_INITIATE. The later acknowledgement of an execute leaves it unchanged.
    LRESULT OnAck(WPARAM, LPARAM lParam) {
        if (++acks == 1) ackedApp = LOWORD(lParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DdeClient, CWnd)
    ON_MESSAGE(WM_DDE_ACK, OnAck)
END_MESSAGE_MAP()

namespace {

class Documents : public ::testing::Test {
protected:
    // Resets the globals a previous test may have changed, since every test in the file shares
    // them.
    void SetUp() override {
        docLog.Clear();
        saveAnswer = true;
        app_ = new TestApp;
        app_->InitApplication();
        tmpl_ = new TestTemplate;
        app_->AddDocTemplate(tmpl_);
        main_ = new TestMain;
        // A frame whose window could not be made has deleted itself.
        if (!main_->Create(nullptr, "App", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE | WS_HSCROLL | WS_VSCROLL)) {
            main_ = nullptr;
        }
        // Asserting after the null check turns a failed Create into a clear failure instead of a
        // later null dereference.
        ASSERT_NE(main_, nullptr) << "the frame's window could not be made";
        // Left hidden: hiding a shown top-level window makes the X driver wait for
        // a window manager that Xvfb does not have.
        app_->m_mainWindow = main_;
    }
    // A test that closed the main window leaves m_mainWindow null, and then only pending messages
    // are drained. Draining before delete lets queued messages be handled while the application
    // still exists.
    void TearDown() override {
        if (app_->m_mainWindow) {
            app_->CloseAllDocuments(false);
            app_->m_mainWindow->DestroyWindow();
        }
        classlib_test::DrainMessages();
        delete app_;
    }
    // Walks the MDI client's child windows, one per open document frame, so the count comes from
    // the window system rather than the framework's own lists.
    int ChildCount() const {
        int n = 0;
        for (HWND h = ::GetTopWindow(main_->m_mdiClient); h; h = ::GetNextWindow(h, GW_HWNDNEXT)) ++n;
        return n;
    }

    TestApp* app_ = nullptr;
    TestTemplate* tmpl_ = nullptr;
    TestMain* main_ = nullptr;
};

TEST_F(Documents, NewDocumentMakesChildFrameAndView) {
    // The MDI client took the frame's scroll bars.
    EXPECT_TRUE(::GetWindowLongA(main_->m_mdiClient, GWL_STYLE) & WS_HSCROLL);
    EXPECT_FALSE(main_->GetStyle() & (WS_HSCROLL | WS_VSCROLL));

    CDocument* doc = app_->OpenDocumentFile(nullptr);
    ASSERT_EQ(doc, nullptr);   // a null path opens nothing: new documents come from File New
    app_->OnCmdMsg(ID_FILE_NEW, ROUTE_COMMAND, nullptr, nullptr);
    ASSERT_EQ(liveDocs, 1);
    CMDIChildWnd* child = main_->MDIGetActive();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->IsKindOf(RUNTIME_CLASS(TestChild)));
    CView* view = child->GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(TestView)));
    doc = view->GetDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Sketch1");
    CString title;
    child->GetWindowText(title);
    EXPECT_EQ(title, "Sketch1");
    main_->GetWindowText(title);
    EXPECT_EQ(title, "App - Sketch1");
    // The menu bar is the active document's, with its Window pop-up.
    EXPECT_EQ(::GetMenu(main_->m_handle), static_cast<TestDoc*>(doc)->menu);

    // Numbering goes on from the first document, giving "Sketch2".
    app_->OnCmdMsg(ID_FILE_NEW, ROUTE_COMMAND, nullptr, nullptr);
    EXPECT_EQ(main_->GetActiveDocument()->GetTitle(), "Sketch2");
    EXPECT_EQ(ChildCount(), 2);

    // With the last document closed the main frame's title names none.
    main_->GetActiveDocument()->OnCloseDocument();
    // doc is still the first document. The second was closed through the active frame just before.
    doc->OnCloseDocument();
    ASSERT_EQ(ChildCount(), 0);
    main_->ShowWindow(SW_SHOWNA);   // idle passes bring only shown frames up to date
    app_->OnIdle(0);
    main_->GetWindowText(title);
    EXPECT_EQ(title, "App");
}

TEST_F(Documents, CommandsRouteFromViewToApplication) {
    // One new document supplies the view, document and child frame the cases route through;
    // without it only the frame and application would answer.
    app_->OnCmdMsg(ID_FILE_NEW, ROUTE_COMMAND, nullptr, nullptr);
    struct Case { UINT id; const char* handler; };
    const Case cases[] = {
        { 302, "view" }, { 314, "view-range:314" }, { 301, "doc" }, { 305, "template" },
        { 303, "child" }, { 304, "main" }, { 300, "app" },
        { 399, "doc" },              // handled by the document before the application
        { 0x9000, "frame-oncommand" }, { 0xAFFF, "frame-oncommand" }, { 306, "" },
    };
    // Each id is sent to the main frame as WM_COMMAND, with the log cleared first, so the joined
    // log names exactly the handlers that ran. Id 306 is mapped nowhere, so its log stays empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        docLog.Clear();
        main_->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        EXPECT_EQ(docLog.Joined(), c.handler);
    }
}

TEST_F(Documents, BarNotificationsTakeTheCommandRoad) {
    app_->OnCmdMsg(ID_FILE_NEW, ROUTE_COMMAND, nullptr, nullptr);
    CWnd bar;
    CRect r(0, 0, 10, 10);
    // A real child window with the toolbar id, so the notification comes from a window of the
    // frame.
    ASSERT_TRUE(bar.Create("STATIC", nullptr, WS_CHILD, r, main_, AFX_IDW_TOOLBAR));
    NMTOOLBARA notify{};
    notify.hdr = { bar.m_handle, AFX_IDW_TOOLBAR, static_cast<UINT>(TBN_DROPDOWN) };
    docLog.Clear();
    EXPECT_EQ(main_->SendMessage(WM_NOTIFY, AFX_IDW_TOOLBAR, reinterpret_cast<LPARAM>(&notify)), TBDDRET_DEFAULT);
    EXPECT_EQ(docLog.Joined(), "doc-dropdown:" + std::to_string(AFX_IDW_TOOLBAR));
    bar.DestroyWindow();
}

TEST_F(Documents, FailedOpenLeavesNoFrameAndNoDocument) {
    EXPECT_EQ(app_->OpenDocumentFile("C:\\bad.yrn"), nullptr);
    EXPECT_EQ(docLog.Joined(), "open:C:\\bad.yrn");
    EXPECT_EQ(liveDocs, 0);
    EXPECT_EQ(ChildCount(), 0);
    EXPECT_EQ(main_->MDIGetActive(), nullptr);

    CDocument* doc = app_->OpenDocumentFile("C:\\good.yrn");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), "C:\\good.yrn");
    EXPECT_EQ(doc->GetTitle(), "good.yrn");
    // The same path again activates the open document instead of reading it.
    docLog.Clear();
    // Differs from the open path only in letter case and still returns the open document; the
    // empty log shows OnOpenDocument was not called.
    EXPECT_EQ(app_->OpenDocumentFile("c:\\GOOD.yrn"), doc);
    EXPECT_EQ(docLog.Joined(), "");
    EXPECT_EQ(liveDocs, 1);
}

// A shell command that ends start-up says whether it did what it was asked: print and
// unregister did, a document that could not be opened did not.
TEST_F(Documents, ShellCommandsEndingStartUpSayWhetherTheyDidWhatWasAsked) {
    // goesOn is what ProcessShellCommand returns; endedAsAsked is m_startEndedAsAsked after it.
    struct Case {
        std::vector<const char*> args;
        bool goesOn;
        bool endedAsAsked;
    };
    const Case cases[] = {
        { {}, true, false },
        { { "C:\\good.yrn" }, true, false },
        { { "C:\\bad.yrn" }, false, false },
        { { "/p", "C:\\good.yrn" }, false, true },
        { { "/p", "C:\\bad.yrn" }, false, false },
        { { "/pt", "C:\\bad.yrn", "Printer", "Driver", "Port" }, false, false },
        { { "/Unregserver" }, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "" : c.args.back());
        CCommandLineInfo info;
        // A switch loses its slash and is flagged. For example "/p", "C:\\good.yrn" gives
        // ParseParam("p", true, false) then ParseParam("C:\\good.yrn", false, true), because only
        // the last argument gets the last flag.
        for (size_t i = 0; i < c.args.size(); ++i) {
            const char* a = c.args[i];
            const bool isSwitch = a[0] == '/';
            info.ParseParam(isSwitch ? a + 1 : a, isSwitch, i + 1 == c.args.size());
        }
        // Reset before each case so the value read belongs to this command alone.
        app_->m_startEndedAsAsked = false;
        EXPECT_EQ(app_->ProcessShellCommand(info), c.goesOn);
        EXPECT_EQ(app_->m_startEndedAsAsked, c.endedAsAsked);
        // Closing every document keeps one case's document from being found already open by a
        // later case.
        app_->CloseAllDocuments(false);
    }
}

TEST_F(Documents, MatchDocTypeConfidences) {
    CDocument* doc = app_->OpenDocumentFile("C:\\open.yrn");
    ASSERT_NE(doc, nullptr);
    struct Case { const char* path; CDocTemplate::Confidence confidence; bool match; };
    const Case cases[] = {
        { "C:\\open.yrn", CDocTemplate::yesAlreadyOpen, true },
        { "C:\\other.YRN", CDocTemplate::yesAttemptNative, false },
        { "C:\\other.txt", CDocTemplate::yesAttemptForeign, false },
        { "C:\\dir.yrn\\noext", CDocTemplate::yesAttemptForeign, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CDocument* match = nullptr;
        // match is set only when the path is already open; every other confidence leaves it null.
        EXPECT_EQ(tmpl_->MatchDocType(c.path, match), c.confidence);
        EXPECT_EQ(match, c.match ? doc : nullptr);
    }
}

TEST_F(Documents, ClosingTheMainWindowAsksEveryDocumentAndCancelKeepsAll) {
    CDocument* a = app_->OpenDocumentFile("C:\\a.yrn");
    CDocument* b = app_->OpenDocumentFile("C:\\b.yrn");
    ASSERT_TRUE(a && b);
    a->SetModifiedFlag();
    b->SetModifiedFlag();
    saveAnswer = false;
    docLog.Clear();
    main_->SendMessage(WM_CLOSE);
    // Prompting stops at the first refusal: b is never asked, the frame survives and no document
    // is freed.
    EXPECT_EQ(docLog.Joined(), "save-prompt:a.yrn");
    EXPECT_TRUE(::IsWindow(main_->m_handle));
    EXPECT_EQ(liveDocs, 2);

    saveAnswer = true;
    docLog.Clear();
    // Copied before the close so IsWindow can check the handle afterwards.
    HWND hwnd = main_->m_handle;
    main_->SendMessage(WM_CLOSE);
    EXPECT_EQ(docLog.Joined(), "save-prompt:a.yrn save-prompt:b.yrn");
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(liveDocs, 0);
    EXPECT_EQ(app_->m_mainWindow, nullptr);
    MSG msg;
    EXPECT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));   // the quit road
}

// The save question of a changed document: only No gives the changes up. A box closed
// without an answer (its owner went) keeps the document, as Cancel does.
TEST_F(Documents, SaveQuestionLetsTheDocumentGoOnlyOnNo) {
    // mayClose is what SaveModified returns for that answer.
    struct Case { int answer; bool mayClose; };
    const Case cases[] = { { IDNO, true }, { IDCANCEL, false }, { 0, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A plain CDocument, so the base class's own question is asked through the application's
        // DoMessageBox.
        CDocument doc;
        doc.SetTitle("Sketch 1");
        doc.SetModifiedFlag();
        app_->boxAnswer = c.answer;
        app_->prompts.clear();
        EXPECT_EQ(doc.SaveModified(), c.mayClose);
        EXPECT_EQ(app_->prompts, std::vector<std::string>{ "Save changes to Sketch 1?" });
        // In every case, No included, the document stays modified: SaveModified only decides
        // whether it may go.
        EXPECT_TRUE(doc.IsModified());
    }
}

// A dialog that, like one picking from a sketch, gives its owner its input back; while
// its loop waits, it runs the test's request and then ends.
class RequestingDialog : public CDialog {
public:
    RequestingDialog(CWnd* owner, std::function<void()> request) : CDialog(1001, owner), request_(std::move(request)) {}

protected:
    // WM_KICKIDLE arrives each time the modal loop idles. Exchanging request_ for null runs the
    // request only once. The owner is re-enabled first, so the close request reaches a window that
    // is not disabled. EndDialog(IDCANCEL) then gives DoModal the result the test expects.
    LRESULT OnKickIdle(WPARAM, LPARAM) {
        if (std::function<void()> request = std::exchange(request_, nullptr)) {
            ::EnableWindow(::GetWindow(m_handle, GW_OWNER), TRUE);
            request();
            EndDialog(IDCANCEL);
        }
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()

private:
    std::function<void()> request_;
};

BEGIN_MESSAGE_MAP(RequestingDialog, CDialog)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

// Whoever asks, no frame closes while a modal window stands over the main window: the
// handler that opened it still holds the documents. Nothing is asked or freed; once the
// modal window is gone a close works again.
TEST_F(Documents, NoFrameClosesUnderAModalWindow) {
    CDocument* a = app_->OpenDocumentFile("C:\a.yrn");
    CDocument* b = app_->OpenDocumentFile("C:\b.yrn");
    ASSERT_TRUE(a && b);
    a->SetModifiedFlag();
    HWND main = main_->m_handle;
    // Right after b opened, the active child is b's frame.
    HWND childOfB = main_->MDIGetActive()->m_handle;
    struct Case { const char* what; bool dialog; HWND* target; };
    const Case cases[] = {
        { "the main window under a dialog", true, &main },
        { "a document window under a dialog", true, &childOfB },
        // A system box (a message box, a common dialog) disables the window it stands over.
        { "the main window under a system box", false, &main },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        docLog.Clear();
        HWND target = *c.target;
        // Captures a copy of the handle, so the lambda does not depend on the case array.
        auto ask = [target] { ::SendMessageA(target, WM_CLOSE, 0, 0); };
        if (c.dialog) {
            RequestingDialog dialog(main_, ask);
            EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        } else {
            ::EnableWindow(main, FALSE);
            ask();
            ::EnableWindow(main, TRUE);
        }
        EXPECT_EQ(docLog.Joined(), "");
        EXPECT_TRUE(::IsWindow(main));
        EXPECT_EQ(app_->m_mainWindow, main_);
        EXPECT_EQ(liveDocs, 2);
        EXPECT_EQ(ChildCount(), 2);
    }
    ::SendMessageA(childOfB, WM_CLOSE, 0, 0);
    // Once no modal window stands, closing b's frame works without a prompt, since b was never
    // modified.
    EXPECT_EQ(liveDocs, 1);
    EXPECT_FALSE(::IsWindow(childOfB));
}

TEST_F(Documents, LastChildClosedRestoresTheFrameMenu) {
    // The frame's own menu, set before any document, is what the last closed child must restore.
    HMENU frameMenu = ::CreateMenu();
    main_->m_defaultMenu = frameMenu;
    CDocument* doc = app_->OpenDocumentFile("C:\\m.yrn");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(::GetMenu(main_->m_handle), static_cast<TestDoc*>(doc)->menu);
    HMENU docMenu = static_cast<TestDoc*>(doc)->menu;
    doc->OnCloseDocument();
    EXPECT_EQ(::GetMenu(main_->m_handle), frameMenu);
    ::DestroyMenu(docMenu);
}

TEST_F(Documents, DroppedFilesOpenInOrderAndOverlongNamesAreSkipped) {
    app_->recordOnly = true;
    // Three hundred characters make a name longer than MAX_PATH, so the drop handler must skip it
    // yet still open the names after it.
    std::string longName = "C:\\" + std::string(300, 'x') + ".yrn";
    std::vector<std::string> names = { "C:\\one.yrn", longName, "C:\\two.yrn" };
    // Starts at 1 for the final empty string ending the list; each name adds its length plus its
    // null. For example "C:\\one.yrn" adds 11. GHND zero-fills, which leaves fWide false, so the
    // names are read as ANSI.
    size_t chars = 1;
    for (const std::string& n : names) chars += n.size() + 1;
    HGLOBAL drop = ::GlobalAlloc(GHND, sizeof(DROPFILES) + chars);
    auto* header = static_cast<DROPFILES*>(::GlobalLock(drop));
    // Offset from the header to the first name, which follows the header directly.
    header->pFiles = sizeof(DROPFILES);
    char* p = reinterpret_cast<char*>(header + 1);
    for (const std::string& n : names) {
        std::memcpy(p, n.c_str(), n.size() + 1);
        p += n.size() + 1;
    }
    ::GlobalUnlock(drop);
    main_->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop));
    EXPECT_EQ(app_->opened, (std::vector<std::string>{ "C:\\one.yrn", "C:\\two.yrn" }));
}

TEST_F(Documents, ShellDdeOpensTheNamedDocuments) {
    app_->recordOnly = true;
    app_->m_appAtom = ::GlobalAddAtomA("ClassLibTestApp");
    app_->m_systemTopicAtom = ::GlobalAddAtomA("system");
    DdeClient client;
    ASSERT_TRUE(client.CreateEx(0, nullptr, "dde client", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    // A conversation about another topic is not answered.
    ATOM otherTopic = ::GlobalAddAtomA("other");
    // A conversation about another topic gets no acknowledgement, so acks stays 0.
    main_->SendMessage(WM_DDE_INITIATE, reinterpret_cast<WPARAM>(client.m_handle),
                       MAKELPARAM(app_->m_appAtom, otherTopic));
    EXPECT_EQ(client.acks, 0);
    main_->SendMessage(WM_DDE_INITIATE, reinterpret_cast<WPARAM>(client.m_handle),
                       MAKELPARAM(app_->m_appAtom, app_->m_systemTopicAtom));
    ASSERT_EQ(client.acks, 1);
    char name[64] = {};
    ::GlobalGetAtomNameA(client.ackedApp, name, sizeof name);
    EXPECT_STREQ(name, "ClassLibTestApp");

    // Two commands and then one left unfinished. Both open and print reach OpenDocumentFile, and
    // the broken tail adds nothing to the list.
    const char command[] = "[open(\"C:\\dde one.yrn\")][print(\"C:\\two.yrn\")][bogus(";
    HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof command);
    std::memcpy(::GlobalLock(data), command, sizeof command);
    ::GlobalUnlock(data);
    // Posted, so the execute is handled only while PumpUntil runs the message loop and waits for
    // the second acknowledgement.
    ASSERT_TRUE(main_->PostMessage(WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(client.m_handle),
                                   ::PackDDElParam(WM_DDE_EXECUTE, 0, reinterpret_cast<UINT_PTR>(data))));
    EXPECT_TRUE(classlib_test::PumpUntil([&] { return client.acks == 2; }));
    EXPECT_EQ(app_->opened, (std::vector<std::string>{ "C:\\dde one.yrn", "C:\\two.yrn" }));
    ::GlobalFree(data);
    ::GlobalDeleteAtom(otherTopic);
    client.DestroyWindow();
}

}  // namespace
