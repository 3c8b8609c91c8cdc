/*
 * Exercises the splitter window inside a frame whose client is a one-row splitter, with panes made
 * from the view class given in the creation context. The fixture builds the frame. The tests drag
 * the split box and the bar between panes with sent mouse messages, split with SplitColumn, and
 * step the active pane. They check that panes share scroll bars the splitter owns, and that a
 * subclass's CreateScrollBarCtrl override is what is asked to make those bars.
 */
#include "classlib/splitter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A pane that counts the scroll messages reaching it.
class PaneView : public CView {
    // Dynamic creation lets the splitter make panes from RUNTIME_CLASS(PaneView) given in the
    // context.
    DECLARE_DYNCREATE(PaneView)
public:
    int hScrolls = 0;
    int vScrolls = 0;
    void OnDraw(CDC*) override {}
    void OnHScroll(UINT, UINT, CScrollBar*) { ++hScrolls; }
    void OnVScroll(UINT, UINT, CScrollBar*) { ++vScrolls; }

protected:
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(PaneView, CView)

BEGIN_MESSAGE_MAP(PaneView, CView)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

// Records the scroll bars it is asked to make.
class CountingSplitter : public CSplitterWnd {
public:
    // The ids in the order the splitter asked for them, compared whole in the first test.
    std::vector<UINT> made;
    // Records the id, then lets the base make the bar, so the splitter goes on as usual.
    bool CreateScrollBarCtrl(DWORD style, UINT id) override {
        made.push_back(id);
        return CSplitterWnd::CreateScrollBarCtrl(style, id);
    }
};

class SplitFrame : public CFrameWnd {
public:
    CountingSplitter splitter;
    // Asks for one row and at most two columns; the context passes on the pane class set in SetUp.
    bool OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
        return splitter.Create(this, 1, 2, CSize(10, 10), context);
    }
};

class Splitter : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new SplitFrame;
        // The context only has to live through Create, which makes the first pane from its view
        // class.
        CCreateContext context;
        context.m_newViewClass = RUNTIME_CLASS(PaneView);
        // A frame whose window could not be made has deleted itself.
        if (!frame->Create(nullptr, "Split", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400), nullptr, nullptr, 0,
                           &context)) {
            frame = nullptr;
        }
        // A fatal failure in SetUp stops the test before its body can touch a null frame.
        ASSERT_NE(frame, nullptr) << "the frame's window could not be made";
    }
    void TearDown() override {
        // A frame whose window is already gone is left alone; otherwise DestroyWindow ends it, and
        // no delete follows.
        if (frame && frame->m_handle) frame->DestroyWindow();
    }
    // dynamic_cast yields null for a missing pane or one of another class, which the tests assert
    // against.
    PaneView* Pane(int col) { return dynamic_cast<PaneView*>(frame->splitter.GetPane(0, col)); }
    // Bars are children of the splitter found by id, so this gives null once a bar is destroyed.
    HWND Bar(UINT id) { return ::GetDlgItem(frame->splitter.m_handle, static_cast<int>(id)); }
    CPoint Center(int ht) {
        CRect rect;
        // GetHitRect fills the rectangle of a hit-test area; its center is a point that HitTest
        // maps back to that area.
        frame->splitter.GetHitRect(ht, rect);
        return rect.CenterPoint();
    }
    void Drag(CPoint from, CPoint to) {
        CSplitterWnd& s = frame->splitter;
        // Sent, not posted: each message is handled before the next, so the split is done when
        // Drag returns.
        s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        s.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        s.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    }

    SplitFrame* frame = nullptr;   // deletes itself with its window
};

TEST_F(Splitter, StartsWithOnePaneAndSharedScrollBarsMadeByTheOverridable) {
    CSplitterWnd& s = frame->splitter;
    EXPECT_EQ(s.GetColumnCount(), 1);
    ASSERT_NE(Pane(0), nullptr);
    EXPECT_EQ(Pane(0)->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    // Before any split: the first column's horizontal bar, the row's vertical bar and the size
    // box, in that order.
    EXPECT_EQ(frame->splitter.made, (std::vector<UINT>{ IDW_SPLIT_HSCROLL_FIRST, IDW_SPLIT_VSCROLL_FIRST, IDW_SPLIT_SIZE_BOX }));
    // The splitter itself has no scroll styles; the shared bars are its child controls.
    EXPECT_EQ(s.GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
    EXPECT_EQ(s.HitTest(Center(CSplitterWnd::hitSplitBox)), CSplitterWnd::hitSplitBox);
    EXPECT_EQ(s.HitTest(CPoint(100, 100)), CSplitterWnd::hitNothing);
}

TEST_F(Splitter, SplitBoxDragMakesASecondPaneOfTheSameClass) {
    CSplitterWnd& s = frame->splitter;
    // Dropped at x 180, the split leaves the first column 180 pixels wide.
    Drag(Center(CSplitterWnd::hitSplitBox), CPoint(180, 100));
    ASSERT_EQ(s.GetColumnCount(), 2);
    ASSERT_NE(Pane(1), nullptr);
    int cur = 0, min = 0;
    s.GetColumnInfo(0, cur, min);
    EXPECT_EQ(cur, 180);
    // The new column's horizontal bar takes the id after the first column's.
    EXPECT_EQ(frame->splitter.made.back(), IDW_SPLIT_HSCROLL_FIRST + 1u);
    // The box is gone (no third column); the bar between the panes is hit instead.
    EXPECT_EQ(s.HitTest(CPoint(2, Center(CSplitterWnd::hitSplitBox).y)), CSplitterWnd::hitNothing);
    // x 182 lies on the bar just right of the 180-pixel column.
    EXPECT_EQ(s.HitTest(CPoint(182, 50)), CSplitterWnd::hitColumnBarFirst);

    // Dragging the bar to the left edge closes the first pane; the second one stays.
    PaneView* second = Pane(1);
    // The bar dropped at the left edge closes the first column, and the second pane moves to
    // column 0.
    Drag(CPoint(182, 50), CPoint(2, 50));
    EXPECT_EQ(s.GetColumnCount(), 1);
    EXPECT_EQ(Pane(0), second);
    // That column's horizontal bar went with it.
    EXPECT_EQ(Bar(IDW_SPLIT_HSCROLL_FIRST + 1), nullptr);
}

TEST_F(Splitter, PanesScrollThroughTheSharedBars) {
    CSplitterWnd& s = frame->splitter;
    ASSERT_TRUE(s.SplitColumn(200));
    PaneView* left = Pane(0);
    PaneView* right = Pane(1);
    ASSERT_NE(right, nullptr);

    // A pane's scroll calls reach the row's vertical bar and its column's horizontal bar.
    left->SetScrollRange(SB_VERT, 0, 100);
    // The left pane's scroll calls go to the shared vertical bar, so the right pane reads the same
    // 40 back.
    left->SetScrollPos(SB_VERT, 40);
    EXPECT_EQ(::GetScrollPos(Bar(IDW_SPLIT_VSCROLL_FIRST), SB_CTL), 40);
    EXPECT_EQ(right->GetScrollPos(SB_VERT), 40);
    right->SetScrollRange(SB_HORZ, 0, 50);
    right->SetScrollPos(SB_HORZ, 7);
    EXPECT_EQ(::GetScrollPos(Bar(IDW_SPLIT_HSCROLL_FIRST + 1), SB_CTL), 7);
    // Each column has its own horizontal bar, so the left pane's stays at 0.
    EXPECT_EQ(left->GetScrollPos(SB_HORZ), 0);

    // The vertical bar's messages reach both panes, a column's bar only its own.
    s.SendMessage(WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(Bar(IDW_SPLIT_VSCROLL_FIRST)));
    // One vertical bar serves the whole row, so the splitter passes its message to both panes.
    EXPECT_EQ(left->vScrolls, 1);
    EXPECT_EQ(right->vScrolls, 1);
    s.SendMessage(WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(Bar(IDW_SPLIT_HSCROLL_FIRST + 1)));
    EXPECT_EQ(left->hScrolls, 0);
    EXPECT_EQ(right->hScrolls, 1);
}

TEST_F(Splitter, NextAndPreviousPaneAlternate) {
    CSplitterWnd& s = frame->splitter;
    // With a single pane there is nothing to step to.
    EXPECT_FALSE(s.CanActivateNext());
    ASSERT_TRUE(s.SplitColumn(200));
    s.SetActivePane(0, 0);
    int row = -1, col = -1;
    // With no argument it moves forward, to column 1; passing true goes back to 0.
    s.ActivateNext();
    ASSERT_NE(s.GetActivePane(&row, &col), nullptr);
    EXPECT_EQ(col, 1);
    s.ActivateNext(true);
    s.GetActivePane(&row, &col);
    EXPECT_EQ(col, 0);
}

}  // namespace
