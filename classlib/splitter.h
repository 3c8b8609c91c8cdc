// The splitter window: panes of views in one row and up to two columns, split by
// the user on demand, with scroll bars shared by the panes of a column (horizontal)
// and of the row (vertical).
#pragma once

#include "classlib/controls.h"
#include "classlib/view.h"

#include <vector>

// Splitter style (low word of its window style).
#define SPLITTER_DYNAMIC 0x0001L

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    enum SplitterPart { partSplitBox, partSplitBar };
    // Hit codes: the split box beside the horizontal scroll bar (it splits columns),
    // then the bars between columns, one code per bar.
    enum HitTestValue {
        hitNothing = 0,
        hitSplitBox = 2,
        hitColumnBarFirst = 0x40,  // the bar after the first column
    };
    struct CRowColInfo {
        int minSize;
        int idealSize;
        int currentSize;
    };

    CSplitterWnd();
    ~CSplitterWnd() override;

    // A dynamic splitter of one row and at most two columns: the first pane is made
    // from the context's view class, the second from the same class when the user
    // splits. Other shapes are refused.
    bool Create(CWnd* parent, int maxRows, int maxCols, SIZE sizeMin, CCreateContext* context,
                DWORD style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLITTER_DYNAMIC,
                UINT id = AFX_IDW_PANE_FIRST);

    virtual bool CreateView(int row, int col, CRuntimeClass* viewClass, SIZE initSize, CCreateContext* context);
    virtual void DeleteView(int row, int col);
    virtual bool SplitColumn(int cxBefore);
    virtual void DeleteColumn(int colDelete);
    // Makes one shared scroll bar (or the size box) as a child with identifier id.
    virtual bool CreateScrollBarCtrl(DWORD style, UINT id);
    virtual void RecalcLayout();
    virtual void OnDrawSplitter(CDC* dc, SplitterPart type, const CRect& rect);
    virtual int HitTest(CPoint point) const;
    // The rectangle (client coordinates) that hit code ht covers.
    virtual void GetHitRect(int ht, CRect& rect);
    virtual bool CanActivateNext(bool previous = false);
    virtual void ActivateNext(bool previous = false);
    virtual CWnd* GetActivePane(int* row = nullptr, int* col = nullptr);
    virtual void SetActivePane(int row, int col, CWnd* wnd = nullptr);
    virtual void StartTracking(int ht);
    virtual void StopTracking(bool accept);

    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
    bool IsChildPane(CWnd* wnd, int* row, int* col) const;
    int GetColumnCount() const { return m_columns; }
    void GetColumnInfo(int col, int& cur, int& min) const;
    // The shared scroll bar a pane's SB_HORZ or SB_VERT calls reach, or null.
    CScrollBar* GetPaneScrollBar(const CWnd* pane, int bar) const;

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnCancelMode();
    void OnDestroy();

    // The area of the panes, less the scroll bars.
    CRect InsideRect() const;
    // The left edge of each column and of the bar after it.
    int ColumnLeft(int col) const;
    void AttachScrollBar(UINT id);
    void DestroyScrollBar(UINT id);
    void DrawTracker();

    CRuntimeClass* m_paneViewClass = nullptr;
    int m_maxRows = 1;
    int m_maxColumns = 1;
    int m_rows = 0;
    int m_columns = 0;
    std::vector<CRowColInfo> m_columnInfo;
    std::vector<CRowColInfo> m_rowInfo;
    int m_splitBarWidth = 7;                // the bar between panes
    int m_splitBarHeight = 7;
    int m_splitBoxWidth = 7;                // the split box beside a scroll bar
    int m_splitBoxHeight = 7;
    bool m_hasHorzScroll = false;
    bool m_hasVertScroll = false;
    bool m_dynamic = false;
    bool m_tracking = false;
    int m_trackedHit = hitNothing;
    CRect m_trackerRect;                    // the tracking bar, client coordinates
    CRect m_trackLimit;                     // where the tracking bar may go
    CPoint m_trackOffset;
    bool m_trackerShown = false;
    std::vector<CScrollBar*> m_scrollBars;  // attached to the shared bars
    DECLARE_MESSAGE_MAP()
};
