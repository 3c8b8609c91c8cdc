#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "engine/core/engine_startup.h"
#include "engine/core/memory.h"
#include "engine/interact/current_tool.h"
#include "engine/interact/toolbox.h"
#include "ui/frames/main_frame.h"
#include "ui/resource_ids.h"
#include "ui/tool_popout.h"
#include "ui/toolbox_bar.h"

namespace {

class ToolPopout : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartEngine());
        ToolboxEntry* previous = nullptr;
        ASSERT_EQ(InstallToolbox(CopyDefaultToolboxLayout(), &previous), kResultOK);
        FreeMemory(previous);
    }
    static void TearDownTestSuite() {
        ToolboxEntry* previous = nullptr;
        InstallToolbox(nullptr, &previous);
        FreeMemory(previous);
        ShutdownEngine();
    }
};

// Records the check mark an update gives a command.
class CheckRecorder : public CCmdUI {
public:
    void SetCheck(int check) override { checked = check; }
    int checked = -1;
};

// Pumps messages until `done` or the time is up; answers done().
template <typename Done>
bool PumpUntil(Done done, DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    while (!done() && static_cast<int32_t>(GetTickCount() - end) < 0) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return done();
}

// Tells the bar's tip that the pointer moved to a point of the bar.
void RelayMove(HWND tip, HWND bar, int x, int y) {
    MSG move{};
    move.hwnd = bar;
    move.message = WM_MOUSEMOVE;
    move.lParam = MAKELPARAM(x, y);
    SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

int CheckOf(CMainFrame* frame, UINT id) {
    CheckRecorder ui;
    ui.m_id = id;
    UpdateToolboxCommand(frame, &ui);
    return ui.checked;
}

}  // namespace

TEST_F(ToolPopout, PlacementAndSize) {
    const RECT work{ 0, 0, 1024, 700 };
    const int rowHeight = 2 * GetSystemMetrics(SM_CYDLGFRAME) + 30;
    struct Case { int32_t placement; POINT anchor; RECT expected; };
    const Case cases[] = {
        { kPopoutRight, { 100, 50 }, { 103, 50, 103 + 119, 50 + rowHeight } },
        { kPopoutLeft, { 300, 50 }, { 301 - 119 + 37, 50, 301 + 37, 50 + rowHeight } },
        { kPopoutBelow, { 100, 200 }, { 103, 201, 103 + 2 * GetSystemMetrics(SM_CXDLGFRAME) + 29, 201 + 123 } },
        // A column that would pass the work area's bottom ends at it.
        { kPopoutBelow, { 100, 650 }, { 103, 700 - 123 + 1, 103 + 2 * GetSystemMetrics(SM_CXDLGFRAME) + 29, 701 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        const RECT r = ToolPopoutWnd::PlaceRect(3, c.anchor, c.placement, work);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST_F(ToolPopout, HitTestingAndCellsAgreeForEveryPlacement) {
    ToolPopoutWnd popout;
    popout.memberCount = 3;
    for (const int32_t placement : { kPopoutRight, kPopoutLeft, kPopoutBelow }) {
        SCOPED_TRACE(placement);
        popout.placement = placement;
        for (int cell = 0; cell <= 3; ++cell) {
            const POINT at = PopoutCellOrigin(cell, 3, placement);
            EXPECT_EQ(popout.HitTest({ at.x + 10, at.y + 10 }), cell);
        }
        EXPECT_EQ(popout.HitTest({ -5, 10 }), -1);
        EXPECT_EQ(popout.HitTest({ 10, -5 }), -1);
    }
    popout.placement = kPopoutRight;
    EXPECT_EQ(popout.HitTest({ 10, 31 }), -1);   // below the row
    EXPECT_EQ(popout.HitTest({ 4 * 28 + 2, 10 }), -1);  // past the last member
    popout.placement = kPopoutBelow;
    EXPECT_EQ(popout.HitTest({ 32, 10 }), -1);   // beside the column
}

TEST_F(ToolPopout, ShowsForEveryPlacementAndEndsOnAButton) {
    for (const int32_t placement : { kPopoutRight, kPopoutLeft, kPopoutBelow }) {
        SCOPED_TRACE(placement);
        ToolPopoutWnd popout;
        popout.group = 4;  // the straight objects
        popout.anchorX = 200;
        popout.anchorY = 100;
        popout.placement = placement;
        ASSERT_TRUE(popout.CreatePopout(nullptr));
        popout.Place();
        EXPECT_EQ(popout.memberCount, 3);
        EXPECT_EQ(popout.anchorX, 201);
        EXPECT_TRUE(IsWindowVisible(popout.m_handle));
        EXPECT_EQ(popout.hotCell, 0);

        // Over the line (member 3), then the release ends the strip with that choice.
        const POINT at = PopoutCellOrigin(3, 3, placement);
        SendMessageA(popout.m_handle, WM_MOUSEMOVE, 0, MAKELPARAM(at.x + 5, at.y + 5));
        EXPECT_EQ(popout.hotCell, 3);
        MSG up{ popout.m_handle, WM_LBUTTONUP, 0, MAKELPARAM(at.x + 5, at.y + 5), 0, {} };
        EXPECT_TRUE(popout.PreTranslateMessage(&up));
        EXPECT_FALSE(IsWindowVisible(popout.m_handle));
        EXPECT_FALSE(popout.keepIdling);
        EXPECT_EQ(popout.hotCell, 3);
        popout.DestroyWindow();
    }
}

TEST_F(ToolPopout, AReleaseOutsideEveryCellChoosesNothing) {
    ToolPopoutWnd popout;
    popout.group = 1;
    popout.anchorX = 200;
    popout.anchorY = 100;
    ASSERT_TRUE(popout.CreatePopout(nullptr));
    popout.Place();
    SendMessageA(popout.m_handle, WM_MOUSEMOVE, 0, MAKELPARAM(10, 200));
    EXPECT_EQ(popout.hotCell, -1);
    MSG key{ popout.m_handle, WM_KEYDOWN, VK_ESCAPE, 0, 0, {} };
    EXPECT_TRUE(popout.PreTranslateMessage(&key));
    EXPECT_FALSE(IsWindowVisible(popout.m_handle));
    EXPECT_EQ(popout.hotCell, -1);
    popout.DestroyWindow();
}

TEST(ToolboxSide, ByTheBarsWidthAndTheFramesCentre) {
    const RECT button{ 10, 100, 37, 127 };
    struct Case { int width; int parentLeft; int32_t placement; POINT anchor; POINT menu; UINT flags; };
    const Case cases[] = {
        { 200, 0, kPopoutBelow, { 3, 94 }, { 10, 127 }, TPM_LEFTALIGN },     // a horizontal bar
        { 30, 0, kPopoutRight, { 3, 95 }, { 37, 100 }, TPM_LEFTALIGN },      // docked at the left
        { 30, 900, kPopoutLeft, { 3, 95 }, { 10, 100 }, TPM_RIGHTALIGN },    // docked at the right
    };
    for (const Case& c : cases) {
        const PopoutSide side = ChoosePopoutSide(button, c.width, c.parentLeft, 500);
        EXPECT_EQ(side.placement, c.placement);
        EXPECT_EQ(side.anchor.x, c.anchor.x);
        EXPECT_EQ(side.anchor.y, c.anchor.y);
        EXPECT_EQ(side.menuAt.x, c.menu.x);
        EXPECT_EQ(side.menuAt.y, c.menu.y);
        EXPECT_EQ(side.menuFlags, c.flags);
    }
}

// The button commands select their tools; the group buttons remember and return to their
// last variant, and the check mark is on the button of the current tool only.
TEST_F(ToolPopout, ButtonCommandsSelectToolsAndMoveTheCheckMark) {
    CMainFrame frame;
    constexpr UINT kThirdArrow = 32773, kLine = 32778;
    const UINT buttons[] = { ID_TOOL_ARROW, ID_TOOL_POINT, ID_TOOL_COMPASS, ID_TOOL_STRAIGHTEDGE, ID_TOOL_TEXT };
    struct Step { UINT command; int32_t tool; UINT checked; int32_t arrowVariant, straightedgeVariant; };
    const Step steps[] = {
        { ID_TOOL_POINT, 4, ID_TOOL_POINT, 0, 5 },
        { kLine, 8, ID_TOOL_STRAIGHTEDGE, 0, 7 },
        { ID_TOOL_COMPASS, 5, ID_TOOL_COMPASS, 0, 7 },
        { kThirdArrow, 3, ID_TOOL_ARROW, 2, 7 },
        { ID_TOOL_TEXT, 10, ID_TOOL_TEXT, 2, 7 },
        { ID_TOOL_ARROW, 3, ID_TOOL_ARROW, 2, 7 },
        // The straightedge button itself acts through its drop-down only.
        { ID_TOOL_STRAIGHTEDGE, 3, ID_TOOL_ARROW, 2, 7 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        RunToolboxCommand(&frame, step.command);
        EXPECT_EQ(CurrentToolId(), step.tool);
        EXPECT_EQ(frame.m_arrowVariant, step.arrowVariant);
        EXPECT_EQ(frame.m_straightedgeVariant, step.straightedgeVariant);
        for (const UINT button : buttons) EXPECT_EQ(CheckOf(&frame, button), button == step.checked ? 1 : 0) << button;
    }
}

// The tip of the button under the pointer is up when the bar's menu opens and runs its
// own message loop: under BarTipOff it goes and stays down (without it, it stays on top
// of the menu). A tip still waiting for its delay when the menu opens (a click at once
// after the pointer came onto the button) stays down too, and once the menu is gone the
// tips come back with their texts.
TEST_F(ToolPopout, TheTipGoesAndStaysDownWhileTheBarsMenuIsOpen) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "STATIC", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 320, 320, nullptr,
                              nullptr));
    ToolboxBar bar;
    ASSERT_TRUE(bar.Create(&host, WS_CHILD | WS_VISIBLE | BAR_TOP | BAR_TOOLTIPS, AFX_IDW_TOOLBAR));
    ASSERT_TRUE(LoadToolboxButtons(&bar));
    bar.SetWindowPos(nullptr, 0, 0, 300, 40, SWP_NOZORDER);
    HWND tip = reinterpret_cast<HWND>(bar.SendMessage(TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tip, nullptr);
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(30, 0));
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(30000, 0));
    RECT r{};
    bar.GetItemRect(bar.CommandToIndex(ID_TOOL_POINT), &r);
    POINT at{ (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    POINT screen = at;
    ClientToScreen(bar.m_handle, &screen);
    SetCursorPos(screen.x, screen.y);
    auto shown = [tip] { return IsWindowVisible(tip) != FALSE; };

    auto text = [tip] {
        char buffer[80] = "";
        GetWindowTextA(tip, buffer, sizeof buffer);
        return std::string(buffer);
    };
    // Off every button (the buttons stand at the bar's left end): the tip forgets its tool.
    auto leaveButtons = [&] {
        RelayMove(tip, bar.m_handle, 290, at.y);
        EXPECT_TRUE(PumpUntil([&] { return !shown(); }, 2000));
    };

    // Left alone, the tip comes up after its delay.
    RelayMove(tip, bar.m_handle, at.x, at.y);
    ASSERT_TRUE(PumpUntil(shown, 5000));
    const std::string pointTip = text();
    EXPECT_FALSE(pointTip.empty());
    {
        BarTipOff off(&bar);
        EXPECT_FALSE(shown());
        RelayMove(tip, bar.m_handle, at.x, at.y);
        EXPECT_FALSE(PumpUntil(shown, 600));  // twenty times the delay
    }

    // The pointer arrives and the menu opens before the delay has run.
    leaveButtons();
    RelayMove(tip, bar.m_handle, at.x, at.y);
    {
        BarTipOff off(&bar);
        EXPECT_FALSE(PumpUntil(shown, 600)) << "a waiting tip came up: " << text();
    }

    leaveButtons();
    RelayMove(tip, bar.m_handle, at.x, at.y);
    EXPECT_TRUE(PumpUntil(shown, 5000));
    EXPECT_EQ(text(), pointTip);
    bar.DestroyWindow();
    host.DestroyWindow();
}

// The frame's status line: pane 0 of its status bar shows the text at once, but only
// once the frame has been made.
TEST(MainFrameStatus, TextGoesToTheFirstPaneOnceTheFrameIsMade) {
    auto* parent = new CFrameWnd;  // destroying its window deletes it
    ASSERT_TRUE(parent->Create(nullptr, "Status", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 200)));
    CMainFrame frame;
    ASSERT_TRUE(frame.m_statusBar.Create(parent, WS_CHILD | WS_VISIBLE | BAR_BOTTOM, AFX_IDW_STATUS_BAR));
    static const UINT indicators[] = { ID_SEPARATOR };
    ASSERT_TRUE(frame.m_statusBar.SetIndicators(indicators, 1));
    frame.SetStatusText("early");
    EXPECT_STREQ(frame.m_statusBar.GetPaneText(0).c_str(), "");
    frame.m_created = 1;
    frame.SetStatusText("Click to place a point");
    EXPECT_STREQ(frame.m_statusBar.GetPaneText(0).c_str(), "Click to place a point");
    frame.SetStatusText(nullptr);
    EXPECT_STREQ(frame.m_statusBar.GetPaneText(0).c_str(), "");
    frame.m_created = 0;
    frame.m_statusBar.DestroyWindow();
    parent->DestroyWindow();
}
