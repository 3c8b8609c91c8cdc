// The shell services with and without a main window. Message boxes and alerts are
// closed by a helper thread, which first notes the buttons they show.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "classlib/command_ids.h"
#include "classlib/wnd.h"
#include "engine/core/idle_tasks.h"
#include "engine/core/services/alerts.h"
#include "engine/core/services/dialogs.h"
#include "engine/core/services/number_locale.h"
#include "engine/core/services/shell.h"
#include "engine/core/services/string_groups.h"
#include "engine/core/services/user_interface.h"
#include "engine/core/sketch.h"
#include "engine/docio/engine_document.h"
#include "engine/interact/command_state.h"
#include "engine/text/string_groups.h"
#include "platform/win32/shell.h"
#include "platform/win32/shell_windows.h"
#include "platform/win32/test_hooks.h"
#include "tests/support/command_executors_double.h"

namespace {

// What the closer saw of a box: which buttons it had, and whether alertShowing was up.
struct SeenBox {
    // Each button flag is true only when GetDlgItem finds a control with that standard identifier
    // in the box; text and screen rectangle are kept only for OK and Cancel.
    bool ok = false, cancel = false, yes = false, no = false;
    std::string okText, cancelText;
    RECT okRect{}, cancelRect{};
    // Sampled on the closer thread while the box is up, so it shows the flag as it stands during
    // the blocking call on the main thread.
    bool alertShowing = false;
    // Stays false when no visible window with the caption appears in time; tests assert it before
    // trusting the other fields.
    bool found = false;
};

// Waits for a top-level window with this caption to be shown (its controls exist by
// then), notes its buttons and answers with `answer`.
std::thread CloseBox(const char* caption, int answer, SeenBox* seen) {
    // The caption pointer is captured as is, so the string must outlive the thread; every caller
    // here joins before its caption goes out of scope.
    return std::thread([caption, answer, seen] {
        HWND box = nullptr;
        // Polls at most 500 times with a 10 ms sleep between tries, roughly five seconds, before
        // giving up.
        for (int i = 0; i < 500 && !box; ++i) {
            box = FindWindowA(nullptr, caption);
            // A window that exists but is not yet visible is skipped, so its buttons are only read
            // once the box is shown.
            if (box && !IsWindowVisible(box)) box = nullptr;
            if (!box) Sleep(10);
        }
        if (!box) return;
        seen->found = true;
        seen->alertShowing = AlertShowing();
        // Fills `has` from the lookup alone; text and rectangle are read only when a text pointer
        // is given, and a caption longer than 31 characters is cut off by the 32-byte buffer.
        const auto note = [box](int id, bool* has, std::string* text, RECT* rect) {
            HWND button = GetDlgItem(box, id);
            *has = button != nullptr;
            if (button && text) {
                char buffer[32] = "";
                GetWindowTextA(button, buffer, sizeof buffer);
                *text = buffer;
                GetWindowRect(button, rect);
            }
        };
        note(IDOK, &seen->ok, &seen->okText, &seen->okRect);
        note(IDCANCEL, &seen->cancel, &seen->cancelText, &seen->cancelRect);
        note(IDYES, &seen->yes, nullptr, nullptr);
        note(IDNO, &seen->no, nullptr, nullptr);
        // Posting WM_COMMAND with a button identifier ends the box as if that button were pressed;
        // posting rather than sending keeps this thread from waiting on the other thread's modal
        // loop.
        PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
    });
}

// Gives every message default handling, so messages the tests post to the main window stay inert
// unless a shell service takes them first.
LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// Dispatches without TranslateMessage, so draining never turns a posted key press into a WM_CHAR.
void DrainMessages() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "FigTestMain";
        // Every test reaches this; once the class is registered, later calls fail and the result
        // is ignored, since CreateWindowExA still finds the class by name.
        RegisterClassA(&wc);
        main_ = CreateWindowExA(0, "FigTestMain", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                nullptr, wc.hInstance, nullptr);
        ASSERT_NE(main_, nullptr);
        ShowWindow(main_, SW_SHOW);
        // Both flags are set here; tests below clear the second to get plain message boxes and the
        // third to keep idle tasks from running.
        RegisterMainWindow(main_, true, true);
        // Clears the messages that creating and showing the window queued, so the polls and peeks
        // in the tests see only what they post.
        DrainMessages();
    }
    void TearDown() override {
        // The window is unregistered and the scripted hooks cleared before the window is
        // destroyed, so no service reaches a dead handle and no script carries over into the next
        // test.
        RegisterMainWindow(nullptr, false, false);
        ScriptCommandDialogsForTest(nullptr);
        ScriptNewToolNameForTest(nullptr);
        DestroyWindow(main_);
        DrainMessages();
    }
    HWND main_ = nullptr;
};

std::vector<int32_t> gDialogKinds;
// Records each kind that reaches the scripted dialog and answers as if the user pressed OK.
int AnswerOk(int32_t kind, void*) {
    gDialogKinds.push_back(kind);
    return IDOK;
}

TEST(ShellWithoutMainWindow, ServicesDoNothing) {
    RegisterMainWindow(nullptr, false, false);
    gDialogKinds.clear();
    ScriptCommandDialogsForTest(AnswerOk);
    // The same kind and argument succeed in the fixture tests, so the false result here comes from
    // the missing main window, and the hook is never reached.
    EXPECT_FALSE(RunCommandDialog(kDialogTextStyle, nullptr, nullptr, 28, 0));
    EXPECT_TRUE(gDialogKinds.empty());
    char name[256] = "";
    EXPECT_FALSE(PromptNewToolName(name));
    EXPECT_EQ(GetMainWindow(), nullptr);
    EXPECT_FALSE(IdleUpdate(255));
    // This test has no fixture TearDown, so it clears the script itself.
    ScriptCommandDialogsForTest(nullptr);
}

TEST_F(Shell, DialogKindsWithoutADialogGiveFalse) {
    gDialogKinds.clear();
    ScriptCommandDialogsForTest(AnswerOk);
    // These kinds have no dialog: each call returns false without reaching the hook, as the empty
    // record confirms.
    for (int32_t kind : { 3, 8, 18, 40, -1 }) EXPECT_FALSE(RunCommandDialog(kind, nullptr, nullptr, 0, 0)) << kind;
    EXPECT_TRUE(gDialogKinds.empty());
    EXPECT_TRUE(RunCommandDialog(kDialogTextStyle, nullptr, nullptr, 28, 0));
    EXPECT_TRUE(RunCommandDialog(kDialogRemoveTableData, nullptr, nullptr, 45, 0));
    // figlate's kinds (Plot Table Data, Label Multiple Objects) reach the dialogs too.
    EXPECT_TRUE(RunCommandDialog(kDialogPlotTableData, nullptr, nullptr, 0, 0));
    EXPECT_TRUE(RunCommandDialog(kDialogLabelMultiple, nullptr, nullptr, 0, 0));
    // The hook receives its own kind numbers, one per dialog run, in call order.
    EXPECT_EQ(gDialogKinds, (std::vector<int32_t>{ 6, 15, 16, 17 }));
    ScriptCommandDialogsForTest(nullptr);
    EXPECT_FALSE(RunCommandDialog(kDialogIterate, nullptr, nullptr, 41, 0));  // Cancel
}

HWND gOuter = nullptr;
bool gOuterEnabledDuring = true;
int NoteOuter(int32_t, void*) {
    // Reads the outer dialog's state while the inner dialog is running, then cancels it, so
    // RunCommandDialog returns false.
    gOuterEnabledDuring = IsWindowEnabled(gOuter) != 0;
    return IDCANCEL;
}
// Returning TRUE for WM_INITDIALOG lets the system set the default focus; every other message is
// left to default handling.
INT_PTR CALLBACK OuterProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST_F(Shell, AnOuterDialogIsDisabledAndActiveAgainAfterwards) {
    // A DLGTEMPLATE must be DWORD aligned; the zeroed words after the header leave the menu, class
    // and title arrays empty.
    alignas(DWORD) WORD buffer[64] = {};
    auto* tpl = reinterpret_cast<DLGTEMPLATE*>(buffer);
    *tpl = DLGTEMPLATE{ WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 10, 10, 100, 50 };
    // Creates a modeless dialog owned by the main window; the system assigns ownership from the
    // parent argument.
    gOuter = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), tpl, main_, OuterProc, 0);
    ASSERT_NE(gOuter, nullptr);
    // The active window is set and checked first, so the loop below can tell that activation comes
    // back to it.
    SetActiveWindow(gOuter);
    ASSERT_EQ(GetActiveWindow(), gOuter);
    ScriptCommandDialogsForTest(NoteOuter);

    // A dialog that runs no modal loop of the library is no outer dialog: left alone.
    CWnd outer;
    // Wraps the existing handle so its window flags can be set; it is detached before the handle
    // is destroyed.
    outer.Attach(gOuter);
    EXPECT_FALSE(RunCommandDialog(kDialogTextStyle, nullptr, nullptr, 28, 0));
    EXPECT_TRUE(gOuterEnabledDuring);
    EXPECT_TRUE(IsWindowEnabled(main_));

    // With this flag the dialog counts as an outer dialog running a modal loop, and the following
    // runs must disable and then restore it.
    outer.m_windowFlags |= WINDOW_IN_MODAL_LOOP;
    // The main window as a modal sheet leaves it, and as one that picks from the sketch
    // does: it comes back so.
    for (const bool mainEnabled : { false, true }) {
        SCOPED_TRACE(mainEnabled);
        // The main window's state going in is the state expected coming out, whether it starts
        // enabled or disabled.
        EnableWindow(main_, mainEnabled);
        SetActiveWindow(gOuter);
        gOuterEnabledDuring = true;
        EXPECT_FALSE(RunCommandDialog(kDialogTextStyle, nullptr, nullptr, 28, 0));
        EXPECT_FALSE(gOuterEnabledDuring);
        EXPECT_TRUE(IsWindowEnabled(gOuter));
        EXPECT_EQ(GetActiveWindow(), gOuter);
        EXPECT_EQ(IsWindowEnabled(main_) != FALSE, mainEnabled);
    }
    outer.Detach();
    DestroyWindow(gOuter);
    EnableWindow(main_, TRUE);
}

TEST_F(Shell, QuestionButtonsByFlags) {
    // Each case gives the question flags, the button the closer presses, the expected result and
    // which of the four buttons the box must show.
    struct Case { uint32_t flags; int answer; bool result; bool ok, cancel, yes, no; };
    const Case cases[] = {
        { 3, IDOK, true, true, true, false, false },
        { 3, IDCANCEL, false, true, true, false, false },
        { 12, IDNO, false, false, false, true, true },
        { 14, IDYES, true, false, true, true, true },
        { 1, IDOK, true, true, false, false, false },
        { 4, IDOK, true, true, false, false, false },  // Yes without No: a plain OK box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        SeenBox seen;
        std::thread closer = CloseBox("Question", c.answer, &seen);
        // The caption must equal the one the closer searches for, since FindWindowA matches the
        // window title exactly.
        const bool result = AskQuestion("Question", "Go on?", c.flags, 0, 0);
        // Joined before `seen` is read, so all of the closer's writes are finished and visible.
        closer.join();
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(seen.ok, c.ok);
        EXPECT_EQ(seen.cancel, c.cancel);
        EXPECT_EQ(seen.yes, c.yes);
        EXPECT_EQ(seen.no, c.no);
        // AlertShowing is set while the box is up and cleared again once AskQuestion returns.
        EXPECT_TRUE(seen.alertShowing);
        EXPECT_FALSE(AlertShowing());
    }
}

// A question may take its caption from the engine's string groups by group and item.
TEST_F(Shell, QuestionCaptionFromTheStringGroups) {
    char caption[256] = "";
    CopyGroupString256(kGroupAlerts, 124, caption);
    // An empty caption would make the closer search for an untitled window, so the lookup must
    // have produced text.
    ASSERT_STRNE(caption, "");
    SeenBox seen;
    std::thread closer = CloseBox(caption, IDNO, &seen);
    EXPECT_FALSE(AskQuestionFromTable(kGroupAlerts, 124, "Go on?", kQuestionYesNo, 0));
    closer.join();
    EXPECT_TRUE(seen.found);
    EXPECT_TRUE(seen.yes);
    EXPECT_TRUE(seen.no);
}

// What the alert dialog of the user interface was asked to show.
struct AlertRequest {
    std::string caption, text;
    int32_t buttons, helpTopic;
    // ownerEnabled and alertShowing are captured inside the callback, that is, while the alert is
    // up.
    bool ownerEnabled, alertShowing;
};
std::vector<AlertRequest> gAlerts;
void RecordAlert(HWND owner, const char* caption, const char* text, int32_t buttons, int32_t helpTopic) {
    // A null owner counts as not enabled.
    gAlerts.push_back({ caption, text, buttons, helpTopic, owner && IsWindowEnabled(owner) != FALSE, AlertShowing() });
}

TEST_F(Shell, AlertAsksForOneButtonOkOrCancelWithItsOwnerDisabled) {
    // Only the alert slot is filled; the other service dialogs stay null.
    const ServiceDialogs dialogs = { RecordAlert, nullptr, nullptr, nullptr };
    RegisterServiceDialogs(&dialogs);
    gAlerts.clear();
    // The last argument true makes ShowAlert set AlertShowing around the call; the second call
    // passes false and so sees the flag unset.
    ShowAlert("Notice", "Saved.", 0, 12, 0, true);
    ShowAlert("Notice", "Stopped.", 0, 0, 1, false);
    // `dialogs` lives on the stack, so it is unregistered before any assertion can end the test
    // early.
    RegisterServiceDialogs(nullptr);

    ASSERT_EQ(gAlerts.size(), 2u);
    EXPECT_EQ(gAlerts[0].caption, "Notice");
    EXPECT_EQ(gAlerts[0].text, "Saved.");
    // Traced: a fifth argument of 0 reaches the dialog as 1 button, and 1 reaches it as 2.
    EXPECT_EQ(gAlerts[0].buttons, 1);
    EXPECT_EQ(gAlerts[0].helpTopic, 12);
    EXPECT_FALSE(gAlerts[0].ownerEnabled);
    EXPECT_TRUE(gAlerts[0].alertShowing);
    EXPECT_EQ(gAlerts[1].buttons, 2);
    EXPECT_FALSE(gAlerts[1].alertShowing);  // a nested alert leaves the flag alone
    // The owner is disabled only while the alert runs and is enabled again afterwards.
    EXPECT_TRUE(IsWindowEnabled(main_));
}

TEST_F(Shell, BeforeStartUpCompletesAnAlertIsAPlainMessageBox) {
    // With the second flag cleared, ShowAlert skips the registered dialog and uses a system
    // message box instead.
    RegisterMainWindow(main_, false, false);
    SeenBox seen;
    std::thread closer = CloseBox("Start", IDOK, &seen);
    ShowAlert("Start", "Fonts are missing.", 0, 0, 1, false);
    closer.join();
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.ok);  // the message box's OK, whatever the OK flag said
    EXPECT_FALSE(seen.cancel);
    EXPECT_TRUE(IsWindowEnabled(main_));
}

bool gDuplicateTried = false;
std::vector<std::string> gProposals;
// Records every proposal it is shown and always confirms; the first answer is the name that is
// already taken.
bool EnterName(char* name) {
    gProposals.push_back(name);
    std::strcpy(name, gDuplicateTried ? name : "Tool #1");
    gDuplicateTried = true;
    return true;
}

TEST_F(Shell, NewToolNameProposesTheFirstFreeNumberAndRefusesDuplicates) {
    EngineDocument* document = nullptr;
    ASSERT_EQ(CreateEngineDocument(&document, nullptr), kResultOK);
    // Tools #1 and #2 exist, so the first free number to propose is 3.
    for (const char* title : { "Tool #1", "Tool #2" }) {
        Sketch* tool = CreateSketch(0, nullptr);
        ASSERT_NE(tool, nullptr);
        ASSERT_EQ(SetSketchTitle(tool, title), kResultOK);
        ASSERT_EQ(InsertDocumentItem(document, tool, kDocumentItemTool, nullptr), kResultOK);
    }
    EngineDocument* savedFront = gEngine.frontDocument;
    // PromptNewToolName looks at the front document's tools; the previous front document is
    // restored at the end.
    gEngine.frontDocument = document;
    gDuplicateTried = false;
    gProposals.clear();
    ScriptNewToolNameForTest(EnterName);

    SeenBox alert;
    // The taken name must raise this alert; the closer dismisses it so the prompt can ask again.
    std::thread closer = CloseBox("Duplicate Name", IDOK, &alert);
    char name[256] = "";
    EXPECT_TRUE(PromptNewToolName(name));
    closer.join();
    EXPECT_TRUE(alert.found);
    // After the duplicate is refused, the prompt proposes the first free name again rather than
    // the refused entry.
    EXPECT_EQ(gProposals, (std::vector<std::string>{ "Tool #3", "Tool #3" }));
    EXPECT_STREQ(name, "Tool #3");

    gEngine.frontDocument = savedFront;
    FreeEngineDocument(document);
}

TEST_F(Shell, PollUserAbortTakesThePressWithItsRelease) {
    PostMessageA(main_, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PostMessageA(main_, WM_LBUTTONUP, 0, 0);
    PostMessageA(main_, WM_USER + 5, 0, 0);
    // The click poll removes both the press and its release but leaves the unrelated user message
    // queued.
    EXPECT_TRUE(PollUserAbort(kAbortOnClick));
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 5, WM_USER + 5, PM_REMOVE));

    // A key press is no click, and a key other than Escape stays for the flag 4 poll.
    PostMessageA(main_, WM_KEYDOWN, 'A', 0);
    PostMessageA(main_, WM_KEYUP, 'A', 0);
    // Neither the click poll nor the Escape poll takes the A key, which stays queued.
    EXPECT_FALSE(PollUserAbort(kAbortOnClick));
    EXPECT_FALSE(PollUserAbort(kAbortOnEscape));
    EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    // The key poll removes both the key down and the key up.
    EXPECT_TRUE(PollUserAbort(kAbortOnKey));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));

    PostMessageA(main_, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(main_, WM_KEYUP, VK_ESCAPE, 0);
    // Escape is taken by the Escape poll along with its release.
    EXPECT_TRUE(PollUserAbort(kAbortOnEscape));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
}

TEST_F(Shell, PollUserAbortDoesNotWaitForAReleaseThatWentElsewhere) {
    // The button is up and its release is not in this queue: the poll must not hang.
    PostMessageA(main_, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PostMessageA(main_, WM_KEYDOWN, VK_ESCAPE, 0);
    // The real button is up, so the poll takes the press without waiting for a release; only the
    // click is consumed, leaving the Escape key queued.
    EXPECT_TRUE(PollUserAbort(kAbortOnClick | kAbortOnKey));
    MSG m;
    EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_TRUE(PollUserAbort(kAbortOnKey));
    // On an empty queue every flag combination returns false.
    EXPECT_FALSE(PollUserAbort(kAbortOnKey | kAbortOnClick | kAbortOnEscape));
}

TEST_F(Shell, SpecialKeysWithModifiers) {
    BYTE saved[256], keys[256] = {};
    GetKeyboardState(saved);
    // All keys are set up for this thread, so modifiers held elsewhere do not change the results;
    // the saved state is put back at the end.
    SetKeyboardState(keys);
    // Escape is used with or without a sketch in front; an arrow only nudges a front
    // sketch's selection, and there is none here.
    EXPECT_TRUE(TranslateSpecialKey(VK_ESCAPE));
    EXPECT_FALSE(TranslateSpecialKey(VK_LEFT));
    EXPECT_FALSE(TranslateSpecialKey('A'));
    // A set high bit is what GetKeyState reports for a key that is down.
    keys[VK_MENU] = 0x80;
    SetKeyboardState(keys);
    EXPECT_FALSE(TranslateSpecialKey(VK_ESCAPE));  // Alt refuses it
    EXPECT_FALSE(TranslateSpecialKey(VK_RETURN));
    keys[VK_MENU] = 0;
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    // While Control is down, none of these keys is translated.
    for (UINT key : { VK_LEFT, VK_ESCAPE, VK_DELETE, VK_HOME }) EXPECT_FALSE(TranslateSpecialKey(key)) << key;
    SetKeyboardState(saved);
}

TEST_F(Shell, StatusTextGoesToTheStatusBarsFirstPane) {
    // The frame's status bar takes its window text into its first pane; a static with
    // the bar's identifier stands for it.
    HWND bar = CreateWindowExA(0, "STATIC", "old", WS_CHILD | WS_VISIBLE, 0, 180, 300, 20, main_,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_STATUS_BAR)),
                               GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(bar, nullptr);
    char text[64] = "";
    SetStatusBarText("Click to construct a point.");
    GetWindowTextA(bar, text, sizeof text);
    EXPECT_STREQ(text, "Click to construct a point.");
    // A null text clears the pane.
    SetStatusBarText(nullptr);
    GetWindowTextA(bar, text, sizeof text);
    EXPECT_STREQ(text, "");

    // With no main window registered the text has nowhere to go, and the bar keeps its empty text.
    RegisterMainWindow(nullptr, false, false);
    SetStatusBarText("lost");
    GetWindowTextA(bar, text, sizeof text);
    EXPECT_STREQ(text, "");
}

TEST_F(Shell, ArrowNudgeReadsHeldArrowsAndDropsTheMainWindowsKeys) {
    // Arrows held through the system's input, so the asynchronous state sees them.
    const auto key = [](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        // SendInput goes through the system's input, unlike posted messages, so GetAsyncKeyState
        // sees the keys as held.
        SendInput(1, &input, sizeof input);
    };
    struct Case { std::vector<WORD> held; bool any; int16_t dx, dy; };
    const Case cases[] = {
        { {}, false, 0, 0 },
        { { VK_LEFT }, true, -1, 0 },
        { { VK_RIGHT, VK_DOWN }, true, 1, 1 },
        { { VK_LEFT, VK_RIGHT, VK_UP }, true, 0, -1 },
    };
    // True when every listed key reports its high bit set; an empty list counts as all held.
    const auto allHeld = [](const std::vector<WORD>& keys) {
        for (WORD vk : keys)
            if ((GetAsyncKeyState(vk) & 0x8000) == 0) return false;
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held.size());
        // The X11 driver resets the key state from the X server when a window's focus
        // changes (other programs may share the display). A read is judged only when the
        // keys were held before and after it; otherwise the presses are made again.
        bool judged = false;
        for (int tries = 0; tries < 200 && !judged; ++tries) {
            for (WORD vk : c.held) key(vk, false);
            DrainMessages();
            if (!allHeld(c.held)) {
                // With no handles this only waits up to 10 ms, or until input arrives, before the
                // presses are made again.
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
                continue;
            }
            // The posted key and character messages are main-window keys the read must drop, while
            // the user message must survive it.
            PostMessageA(main_, WM_KEYDOWN, VK_LEFT, 0);
            PostMessageA(main_, WM_CHAR, 'x', 0);
            PostMessageA(main_, WM_USER + 7, 0, 0);
            // The 9s show whether both outputs are written; the case with no keys held expects
            // zeros.
            int16_t dx = 9, dy = 9;
            const bool any = ReadArrowKeyNudge(0, &dx, &dy);
            MSG m;
            // The range runs from WM_KEYFIRST to WM_SYSDEADCHAR, covering the key and character
            // messages for the main window.
            const bool keysLeft = PeekMessageA(&m, main_, WM_KEYFIRST, WM_SYSDEADCHAR, PM_NOREMOVE) != 0;
            const bool otherKept = PeekMessageA(&m, main_, WM_USER + 7, WM_USER + 7, PM_REMOVE) != 0;
            // If a key was released during the read, the result is discarded and the next try
            // presses the keys again.
            judged = allHeld(c.held);
            if (judged) {
                EXPECT_EQ(any, c.any);
                EXPECT_EQ(dx, c.dx);
                EXPECT_EQ(dy, c.dy);
                EXPECT_FALSE(keysLeft);
                EXPECT_TRUE(otherKept);
            }
            DrainMessages();
        }
        EXPECT_TRUE(judged);
        // The keys are released so later cases and tests start with nothing held.
        for (WORD vk : c.held) key(vk, true);
        DrainMessages();
    }
}

TEST_F(Shell, OpenWithShellReportsAMissingTarget) {
    // OpenWithShell returns false for a path that does not exist.
    EXPECT_FALSE(OpenWithShell("C:\\no such folder\\no such file.fgx"));
}

int32_t gIdleRuns = 0;
int32_t CountIdleRun(IdleTask*, int32_t) {
    ++gIdleRuns;
    // Counts each run; the idle scheduler receives 0 as the result.
    return 0;
}

std::vector<Sketch*> gLayoutChecks;
bool NoteLayoutCheck(Sketch* sketch) {
    gLayoutChecks.push_back(sketch);
    // Records which sketch was checked and answers false.
    return false;
}

TEST_F(Shell, IdleUpdateRunsIdleTasksOnlyWithAFrontSketchAndNoAlert) {
    Sketch* sketch = CreateSketch(0, nullptr);
    ASSERT_NE(sketch, nullptr);
    Sketch* savedFront = gEngine.frontSketch;
    IdleTask task{};
    gIdleRuns = 0;
    AddIdleTask(&task, CountIdleRun, 0);

    gEngine.frontSketch = nullptr;
    // With no front sketch, the task does not run.
    IdleUpdate(0);
    EXPECT_EQ(gIdleRuns, 0);

    gEngine.frontSketch = sketch;
    // With the third flag cleared, the task still does not run.
    RegisterMainWindow(main_, true, false);  // no menu bar yet
    IdleUpdate(0);
    EXPECT_EQ(gIdleRuns, 0);

    RegisterMainWindow(main_, true, true);
    // SetAlertShowing returns the previous value, which is put back after the pass.
    const bool wasShowing = SetAlertShowing(true);
    IdleUpdate(0);
    EXPECT_EQ(gIdleRuns, 0);
    SetAlertShowing(wasShowing);
    Sketch* current = CurrentSketch();
    gLayoutChecks.clear();
    RegisterLayoutBehindCheck(NoteLayoutCheck);
    // A pass number of 254 runs the task once and does not call the layout check.
    IdleUpdate(254);
    EXPECT_EQ(gIdleRuns, 1);
    EXPECT_EQ(CurrentSketch(), current);  // the front sketch was current only meanwhile
    EXPECT_TRUE(gLayoutChecks.empty());
    // Traced: 0x1FF & 0xFF is 255, the same low byte as the 255th pass, so the check runs once,
    // for the front sketch.
    IdleUpdate(0x1FF);  // only the low byte counts: every 256th pass
    EXPECT_EQ(gLayoutChecks, std::vector<Sketch*>{ sketch });
    RegisterLayoutBehindCheck(nullptr);

    // The task is removed only if it is still queued after running.
    if (task.queued) RemoveIdleTask(&task);
    gEngine.frontSketch = savedFront;
    FreeSketch(sketch);
}

TEST_F(Shell, EngineCommandsRunOnlyWhileEnabled) {
    // Room for both items is reserved before they are added.
    ASSERT_TRUE(CmdStateReserveItems(2));
    // Both items share an owner and differ by index; the second numbers are the arguments, and 16
    // reaches the executor as shown below.
    const uint32_t open = CmdStateAddItem(CommandStateOwner{ kOwnerMenuItem, 0x1234, 0 }, 16);
    const uint32_t save = CmdStateAddItem(CommandStateOwner{ kOwnerMenuItem, 0x1234, 1 }, 17);
    ASSERT_NE(open, kCmdStateNoSlot);
    ASSERT_NE(save, kCmdStateNoSlot);
    EngineDocument* savedFront = gEngine.frontDocument;
    // With no front document the save item is disabled, so running it never reaches the executor.
    gEngine.frontDocument = nullptr;  // nothing to save
    ResetExecutorLog();

    RunEngineCommand(save);
    EXPECT_EQ(ExecutorCallCount(), 0);
    RunEngineCommand(open);
    EXPECT_EQ(ExecutorCallCount(), 1);
    // The executor double logs the slot and argument of its latest call.
    EXPECT_EQ(LastExecutorCall().slot, 7);
    EXPECT_EQ(LastExecutorCall().argument, 16);

    gEngine.frontDocument = savedFront;
    CmdStateRemoveItem(save);
    CmdStateRemoveItem(open);
}

TEST_F(Shell, StartUpLearnsTheDecimalSeparator) {
    EXPECT_TRUE(StartPlatformServices());
    // Start-up reads the decimal separator; this run expects a period.
    EXPECT_EQ(DecimalSeparator(), '.');
    StopPlatformServices();
}

TEST(ShellAnswers, RealsAndLocusCodes) {
    EXPECT_TRUE(IsFiniteReal(1.5));
    // HUGE_VAL is infinite, so it is neither finite nor NaN.
    EXPECT_FALSE(IsFiniteReal(HUGE_VAL));
    EXPECT_FALSE(IsNanReal(HUGE_VAL));
    EXPECT_TRUE(IsNanReal(std::nan("")));
    // Each pair is an input code and the code expected after the call: 10 becomes 6, 6 becomes 3,
    // and 3 stays 3.
    for (auto [in, out] : { std::pair{ 10, 6 }, std::pair{ 6, 3 }, std::pair{ 3, 3 } }) {
        int32_t code = in;
        // The return value is the code before mapping; the mapped code is written back through the
        // pointer.
        EXPECT_EQ(MapLocusClassCode(&code), in);
        EXPECT_EQ(code, out);
    }
}

}  // namespace
