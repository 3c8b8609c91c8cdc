/*
 * Tests a toolbar and a one-pane status bar in a frame window. SetUp builds a fresh frame for each
 * test, with the toolbar docked on top. BarFrame records what reaches it through its message map:
 * commands, update handlers, the drop-down notification and edit changes. Its GetMessageString
 * makes the prompts the status bar shows. SilentBar replaces the bar's idle update and
 * ResizeContext replaces the dock context's side resizing, so tests can see those hooks used. The
 * tests dock, float, hide, resize and lay out the bar, then check window rectangles, button states
 * and pane text.
 */
#include "classlib/controlbar.h"

#include <gtest/gtest.h>

namespace {

// Button command ids. kNoHandler has no ON_COMMAND entry in BarFrame's map, so the idle update
// finds no handler for it and the bar shows it disabled.
constexpr UINT kPoint = 100;
constexpr UINT kCompass = 101;
constexpr UINT kArrow = 102;      // a drop-down button
constexpr UINT kNoHandler = 103;
constexpr UINT kText = 104;
// This is the id the separator test gives its edit control, and the id BarFrame's ON_EN_CHANGE
// entry listens for.
constexpr UINT kCombo = 1247;     // the control over a separator

// A frame that records what reaches it by the command road.
class BarFrame : public CFrameWnd {
public:
    // Stays -1 until OnDropDown runs. editChanges counts EN_CHANGE notifications. checkPoint
    // decides whether OnUpdatePoint checks the kPoint button.
    int dropDownItem = -1;
    int editChanges = 0;
    bool checkPoint = true;

    void OnPoint() {}
    void OnCompass() {}
    void OnArrow() {}
    void OnText() {}
    // kCompass has a command handler, yet this update handler disables it each time, so the idle
    // test expects it disabled.
    void OnUpdateCompass(CCmdUI* ui) { ui->Enable(false); }
    void OnUpdatePoint(CCmdUI* ui) { ui->SetCheck(checkPoint ? 1 : 0); }
    // iItem carries the button's command id, not its index, so a click on index 2 records kArrow
    // (102).
    void OnDropDown(NMHDR* hdr, LRESULT* result) {
        dropDownItem = reinterpret_cast<NMTOOLBARA*>(hdr)->iItem;
        *result = TBDDRET_DEFAULT;
    }
    void OnEditChange() { ++editChanges; }
    // Builds "Prompt " followed by the id. For id 101 the message is "Prompt 101", which is what
    // the status bar test compares against.
    void GetMessageString(UINT id, CString& message) const override {
        char text[32];
        wsprintfA(text, "Prompt %u", id);
        message = text;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

// The TBN_DROPDOWN entry is keyed on AFX_IDW_TOOLBAR, the id the toolbar ends up with when Create
// is given none; the float test checks this through GetControlBar.
BEGIN_MESSAGE_MAP(BarFrame, CFrameWnd)
    ON_COMMAND(kPoint, OnPoint)
    ON_COMMAND(kCompass, OnCompass)
    ON_COMMAND(kArrow, OnArrow)
    ON_COMMAND(kText, OnText)
    ON_UPDATE_COMMAND_UI(kCompass, OnUpdateCompass)
    ON_UPDATE_COMMAND_UI(kPoint, OnUpdatePoint)
    ON_NOTIFY(TBN_DROPDOWN, AFX_IDW_TOOLBAR, OnDropDown)
    ON_EN_CHANGE(kCombo, OnEditChange)
END_MESSAGE_MAP()

// A bar whose buttons take their states only from the program.
class SilentBar : public CToolBar {
public:
    // The empty override stops the CCmdUI pass, so neither button is disabled even though
    // kCompass's handler and kNoHandler's missing handler would disable them on a normal bar.
    void OnUpdateCmdUI(CFrameWnd*, bool) override {}
};

// Resizes by the sides, remembering that it was asked.
class ResizeContext : public CDockContext {
public:
    using CDockContext::CDockContext;
    int hitSeen = 0;
    // Sets up a sizing loop rather than a drag. It marks the edge, starts from the bar's top-left
    // with the size its most-recently-used width gives, and anchors the stretch at the pressed
    // point. Track then runs until the button is released.
    void StartResize(int hitTest, CPoint point) override {
        hitSeen = hitTest;
        m_dragging = false;
        m_sizingEdge = hitTest;
        InitLoop();
        CRect rect;
        m_bar->GetWindowRect(&rect);
        CSize size = m_bar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
        m_requestedRect = m_actualRect = CRect(rect.TopLeft(), size);
        m_stretchPoint = point;
        Stretch(point);
        Track();
    }
};

// Index 3 is the separator, between the drop-down at index 2 and kNoHandler at index 4. The
// GetItemRect indices in the tests follow this order.
const UINT kButtons[] = { kPoint, kCompass, kArrow, ID_SEPARATOR, kNoHandler, kText };

class Bars : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new BarFrame;
        // A frame whose window could not be made has deleted itself.
        if (!frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480))) frame = nullptr;
        ASSERT_NE(frame, nullptr) << "the frame's window could not be made";
        ASSERT_TRUE(toolBar.Create(frame, WS_CHILD | WS_VISIBLE | BAR_TOP | BAR_FLYBY_PROMPTS | BAR_TOOLTIPS |
                                                            BAR_SIZE_VARIABLE));
        // Buttons are 27 by 27 and the tests' layout arithmetic counts 27 pixels per button.
        toolBar.SetSizes(CSize(27, 27), CSize(20, 20));
        ASSERT_TRUE(toolBar.SetButtons(kButtons, static_cast<int>(std::size(kButtons))));
        // Index 2 is kArrow, which becomes the drop-down button.
        toolBar.SetButtonStyle(2, BARBTN_DROPDOWN);
        ASSERT_TRUE(statusBar.Create(frame));
        const UINT indicators[] = { ID_SEPARATOR };
        ASSERT_TRUE(statusBar.SetIndicators(indicators, 1));
        frame->EnableDocking(BAR_ALIGN_ANY);
        toolBar.EnableDocking(BAR_ALIGN_ANY);
        // Each test starts with the bar docked on the top side.
        frame->DockControlBar(&toolBar, IDW_DOCK_TOP);
    }
    void TearDown() override {
        // Destroying the window also deletes the frame, so frame is not deleted separately.
        if (frame && frame->m_handle) frame->DestroyWindow();
    }
    // A floating bar sits in a dock bar inside the mini frame, so the mini frame is the bar's
    // grandparent. When docked, the grandparent is the main frame and the cast gives null.
    CMiniDockFrameWnd* FloatingFrame() {
        return dynamic_cast<CMiniDockFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(::GetParent(toolBar.m_handle))));
    }
    // Converts the window's screen rectangle into the client coordinates of `of`.
    CRect ClientRectIn(const CWnd& wnd, const CWnd& of) {
        CRect r;
        wnd.GetWindowRect(&r);
        of.ScreenToClient(&r);
        return r;
    }

    BarFrame* frame = nullptr;   // deletes itself with its window
    CToolBar toolBar;
    CStatusBar statusBar;
};

TEST_F(Bars, DockOnEachSideTakesThatEdgeAndWrapsWhenUpright) {
    struct Case {
        UINT dockBar;
        bool upright;
    };
    const Case cases[] = {
        { IDW_DOCK_TOP, false },
        { IDW_DOCK_BOTTOM, false },
        { IDW_DOCK_LEFT, true },
        { IDW_DOCK_RIGHT, true },
    };
    CRect client;
    frame->GetClientRect(&client);
    CRect status = ClientRectIn(statusBar, *frame);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dockBar);
        frame->DockControlBar(&toolBar, c.dockBar);
        // The bar's parent becomes the frame child whose id is the dock id.
        EXPECT_EQ(::GetParent(toolBar.m_handle), ::GetDlgItem(frame->m_handle, static_cast<int>(c.dockBar)));
        EXPECT_FALSE(toolBar.IsFloating());
        CRect bar = ClientRectIn(toolBar, *frame);
        if (c.upright) {
            // One button a row: five buttons and a separator's gap.
            EXPECT_GT(bar.Height(), bar.Width());
            // A vertical layout has at least five rows of 27, that is 135 pixels.
            EXPECT_GE(bar.Height(), 5 * 27);
            // The control itself lays the buttons out one under the other.
            CRect first, last;
            toolBar.SendMessage(TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
            // The last index is 5, kText. With a button per row it lies at least four rows (108
            // pixels) below the first.
            toolBar.SendMessage(TB_GETITEMRECT, std::size(kButtons) - 1, reinterpret_cast<LPARAM>(&last));
            EXPECT_EQ(last.left, first.left);
            EXPECT_GE(last.top, first.top + 4 * 27);
        } else {
            EXPECT_GT(bar.Width(), bar.Height());
            // A height under 54 means one row of buttons.
            EXPECT_LT(bar.Height(), 2 * 27);
        }
        switch (c.dockBar) {
        case IDW_DOCK_TOP: EXPECT_EQ(bar.top, client.top); break;
        // The bottom dock sits just above the status bar, not at the client bottom.
        case IDW_DOCK_BOTTOM: EXPECT_EQ(bar.bottom, status.top); break;
        case IDW_DOCK_LEFT: EXPECT_EQ(bar.left, client.left); break;
        default: EXPECT_EQ(bar.right, client.right); break;
        }
        // Only the side holding the bar takes room.
        int thick = 0;
        // Walks the dock ids from top to bottom. Each side not holding the bar must have zero
        // thickness: height for the top and bottom docks, width for the sides.
        for (UINT id = IDW_DOCK_TOP; id <= IDW_DOCK_BOTTOM; ++id) {
            CRect dock = ClientRectIn(*CWnd::FromHandle(::GetDlgItem(frame->m_handle, static_cast<int>(id))), *frame);
            if (id != c.dockBar) thick += (id == IDW_DOCK_TOP || id == IDW_DOCK_BOTTOM) ? dock.Height() : dock.Width();
        }
        EXPECT_EQ(thick, 0);
    }
}

TEST_F(Bars, FloatingBarLivesInAMiniFrameThatHidesWithIt) {
    // Floats the bar with its mini frame's top-left at the given screen point, as checked below.
    frame->FloatControlBar(&toolBar, CPoint(200, 150));
    ASSERT_TRUE(toolBar.IsFloating());
    CMiniDockFrameWnd* mini = FloatingFrame();
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->IsWindowVisible());
    CRect rect;
    mini->GetWindowRect(&rect);
    EXPECT_EQ(rect.TopLeft(), CPoint(200, 150));
    // The mini frame is owned by the main frame.
    EXPECT_EQ(::GetWindow(mini->m_handle, GW_OWNER), frame->m_handle);
    // The top dock bar gave its room back.
    CRect top = ClientRectIn(*CWnd::FromHandle(::GetDlgItem(frame->m_handle, IDW_DOCK_TOP)), *frame);
    EXPECT_EQ(top.Height(), 0);

    frame->ShowControlBar(&toolBar, false, false);
    EXPECT_FALSE(toolBar.IsWindowVisible());
    EXPECT_FALSE(mini->IsWindowVisible());
    frame->ShowControlBar(&toolBar, true, false);
    EXPECT_TRUE(mini->IsWindowVisible());
    EXPECT_TRUE(toolBar.IsWindowVisible());

    // The close box hides the bar, not the frame's contents.
    mini->SendMessage(WM_CLOSE);
    EXPECT_FALSE(mini->IsWindowVisible());
    EXPECT_TRUE(::IsWindow(mini->m_handle));
    frame->ShowControlBar(&toolBar, true, false);

    // The handle is saved because docking destroys the mini frame, after which mini must not be
    // used.
    HWND miniHwnd = mini->m_handle;
    frame->DockControlBar(&toolBar, IDW_DOCK_BOTTOM);
    EXPECT_FALSE(toolBar.IsFloating());
    EXPECT_FALSE(::IsWindow(miniHwnd));
    // The bar is still found by its id once docked again.
    EXPECT_EQ(frame->GetControlBar(AFX_IDW_TOOLBAR), &toolBar);
}

TEST_F(Bars, MiniFrameCornersSizeOnlyWithoutTheFourSidedStyle) {
    frame->FloatControlBar(&toolBar, CPoint(200, 150));
    CMiniDockFrameWnd* mini = FloatingFrame();
    ASSERT_NE(mini, nullptr);
    CRect rect;
    mini->GetWindowRect(&rect);
    // A point two pixels inside the mini frame's bottom-right corner.
    LPARAM corner = MAKELPARAM(rect.right - 2, rect.bottom - 2);
    // With the four-sided style the corner counts only as the right side. Once the style is
    // removed it reports the diagonal corner.
    EXPECT_EQ(mini->SendMessage(WM_NCHITTEST, 0, corner), HTRIGHT);
    mini->ModifyStyle(MFS_4THICKFRAME, 0);
    EXPECT_EQ(mini->SendMessage(WM_NCHITTEST, 0, corner), HTBOTTOMRIGHT);
}

TEST_F(Bars, DockContextSubclassResizesTheFloatingBar) {
    auto* context = new ResizeContext(&toolBar);
    // The bar owns its dock context, so the old one is deleted before the subclass replaces it.
    delete toolBar.m_dockContext;
    toolBar.m_dockContext = context;
    // Three buttons a row: two rows.
    toolBar.m_lastFloatingWidth = 3 * 27 + 2;
    frame->FloatControlBar(&toolBar, CPoint(100, 100));
    CMiniDockFrameWnd* mini = FloatingFrame();
    ASSERT_NE(mini, nullptr);
    CRect before;
    mini->GetWindowRect(&before);
    CRect barRect;
    toolBar.GetWindowRect(&barRect);

    // The right edge dragged 4 buttons further: everything fits in one row.
    CPoint start(before.right - 1, before.top + before.Height() / 2);
    CPoint end(start.x + 4 * 27, start.y);
    CPoint endInBar = end;
    toolBar.ScreenToClient(&endInBar);
    // The move and button-up are posted, not sent, so they wait in the queue until the tracking
    // loop started by the blocking send below pulls them out.
    toolBar.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(endInBar.x, endInBar.y));
    toolBar.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(endInBar.x, endInBar.y));
    // Returns only after Track's loop ends on the queued button-up.
    mini->SendMessage(WM_NCLBUTTONDOWN, HTRIGHT, MAKELPARAM(start.x, start.y));

    EXPECT_EQ(context->hitSeen, HTRIGHT);
    // Capture must be released when the loop ends.
    EXPECT_EQ(::GetCapture(), nullptr);
    CRect after;
    mini->GetWindowRect(&after);
    EXPECT_GT(after.Width(), before.Width());
    EXPECT_LT(after.Height(), before.Height());
    // Only the right edge moved, so the top-left stays put.
    EXPECT_EQ(after.TopLeft(), before.TopLeft());
}

TEST_F(Bars, SeparatorMakesRoomForAControlWhoseNotificationsReachTheFrame) {
    CRect plain;
    toolBar.GetItemRect(4, &plain);
    // For a separator the last argument is its width, and GetButtonInfo below reports that width
    // in place of an image.
    toolBar.SetButtonInfo(3, kCombo, BARBTN_SEPARATOR, 120);
    CRect slot;
    toolBar.GetItemRect(3, &slot);
    EXPECT_EQ(slot.Width(), 120);
    CRect moved;
    toolBar.GetItemRect(4, &moved);
    // Widening the separator pushes the next button right, so it starts where the slot ends.
    EXPECT_EQ(moved.left, slot.right);
    UINT id, style;
    int image;
    toolBar.GetButtonInfo(3, id, style, image);
    EXPECT_EQ(id, kCombo);
    EXPECT_EQ(style, static_cast<UINT>(BARBTN_SEPARATOR));
    EXPECT_EQ(image, 120);

    // The edit is a child of the toolbar with id kCombo. Its EN_CHANGE reaches the frame's map
    // only if the toolbar passes it on.
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, slot.left, slot.top, slot.Width(),
                                  slot.Height(), toolBar.m_handle, reinterpret_cast<HMENU>(kCombo), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    ::SetWindowTextA(edit, "12");
    EXPECT_EQ(frame->editChanges, 1);
}

TEST_F(Bars, DropDownButtonNotifiesTheRoutedTarget) {
    CRect button;
    toolBar.GetItemRect(2, &button);
    CPoint center = button.CenterPoint();
    // A click on the drop-down button makes the control send TBN_DROPDOWN, which must be routed to
    // the frame.
    toolBar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(center.x, center.y));
    toolBar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(center.x, center.y));
    EXPECT_EQ(frame->dropDownItem, static_cast<int>(kArrow));
}

TEST_F(Bars, ButtonsTakeTheirStatesAtIdle) {
    // Runs every bar's CCmdUI pass. With TRUE in wParam, a button with no command handler is
    // disabled, as the kNoHandler case expects.
    frame->SendMessageToDescendants(IdleUpdateMessage, TRUE, 0, true, true);
    struct Case {
        UINT id;
        bool enabled;
        bool checked;
    };
    const Case cases[] = {
        { kPoint, true, true },
        { kCompass, false, false },
        { kArrow, true, false },
        { kNoHandler, false, false },
        { kText, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(toolBar.SendMessage(TB_ISBUTTONENABLED, c.id) != 0, c.enabled);
        EXPECT_EQ(toolBar.SendMessage(TB_ISBUTTONCHECKED, c.id) != 0, c.checked);
    }
    // Turning checkPoint off and updating again must clear the check set by the first pass.
    frame->checkPoint = false;
    frame->SendMessageToDescendants(IdleUpdateMessage, TRUE, 0, true, true);
    EXPECT_EQ(toolBar.SendMessage(TB_ISBUTTONCHECKED, kPoint), 0);
}

TEST_F(Bars, BarOverridingTheUpdateKeepsItsOwnStates) {
    SilentBar silent;
    ASSERT_TRUE(silent.Create(frame, WS_CHILD | WS_VISIBLE | BAR_TOP, 0xE806));
    const UINT ids[] = { kCompass, kNoHandler };
    ASSERT_TRUE(silent.SetButtons(ids, 2));
    frame->DockControlBar(&silent, IDW_DOCK_TOP);
    frame->SendMessageToDescendants(IdleUpdateMessage, TRUE, 0, true, true);
    EXPECT_NE(silent.SendMessage(TB_ISBUTTONENABLED, kCompass), 0);
    EXPECT_NE(silent.SendMessage(TB_ISBUTTONENABLED, kNoHandler), 0);
}

TEST_F(Bars, StatusBarShowsPromptsAndButtonFlyBy) {
    // The frame asks GetMessageString for id 101 and puts the result in pane 0.
    frame->SendMessage(StatusPromptMessage, kCompass);
    EXPECT_EQ(statusBar.GetPaneText(0), CString("Prompt 101"));
    // Text set on the status bar window goes to pane 0 and is read back through both routes.
    statusBar.SetWindowText("Working");
    EXPECT_EQ(statusBar.GetPaneText(0), CString("Working"));
    char text[32] = {};
    statusBar.GetWindowText(text, sizeof text);
    EXPECT_STREQ(text, "Working");

    // The pointer over a button shows that button's prompt.
    CRect button;
    // Index 4 is kNoHandler (103), whose prompt is expected below.
    toolBar.GetItemRect(4, &button);
    CPoint over = button.CenterPoint();
    toolBar.ClientToScreen(&over);
    // The real cursor is moved there as well as given in the MSG's pt.
    ASSERT_TRUE(::SetCursorPos(over.x, over.y));
    MSG move{ toolBar.m_handle, WM_MOUSEMOVE, 0, 0, 0, over };
    toolBar.PreTranslateMessage(&move);
    EXPECT_EQ(statusBar.GetPaneText(0), CString("Prompt 103"));
}

TEST_F(Bars, DynamicLayoutFollowsTheLengthAsked) {
    // Five buttons of 27 and an 8-pixel separator.
    CSize oneRow = toolBar.CalcDynamicLayout(-1, LM_HORZ | LM_DOCKED_HORZ);
    // 56 pixels fits two buttons a row, so the result is narrower and taller than one row.
    CSize narrow = toolBar.CalcDynamicLayout(2 * 27 + 2, LM_HORZ);
    EXPECT_LT(narrow.cx, oneRow.cx);
    EXPECT_GT(narrow.cy, oneRow.cy);
    // Asking for the height of one row gives back the single row.
    CSize byHeight = toolBar.CalcDynamicLayout(oneRow.cy, LM_HORZ | LM_LENGTHY);
    EXPECT_EQ(byHeight, oneRow);
    // The committed width is the one floating frames come back to.
    CSize committed = toolBar.CalcDynamicLayout(3 * 27 + 2, LM_HORZ | LM_REMEMBER);
    EXPECT_EQ(toolBar.CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH), committed);
}

}  // namespace
