/*
 * Runs a dockable bar that shows a custom tool's script as an owner-drawn list of steps. A comment
 * box sits above the list, and apply buttons and a status line sit below it; a help text replaces
 * all of these when no tool is shown. The engine drives the bar through the free functions at the
 * end, and the bar calls back into the engine to describe, measure and draw each row, to move
 * givens by drag and drop, and to change a step from its context menu. The bar and its list both
 * make the front sketch current for every message they handle, so engine calls from any handler
 * act on that sketch. A splitter between the comment and the list, and the docked and floating
 * sizes, move the controls through the anchor table.
 */
#include "ui/frames/script_view_bar.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "classlib/command_ids.h"
#include "classlib/frame.h"
#include "engine/core/memory.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/colors.h"
#include "engine/core/services/custom_tools.h"
#include "engine/core/services/dialogs.h"
#include "engine/core/services/script_view.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/core/sketch_object.h"
#include "engine/interact/command_table.h"
#include "engine/interact/interaction_services.h"
#include "engine/interact/tool_playback.h"
#include "engine/text/layout.h"
#include "platform/rules/colors.h"
#include "platform/rules/dialog_rules.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/render/port_text.h"
#include "ui/app/main_app.h"
#include "ui/dialogs/yrn_dialog.h"
#include "ui/doc/document_services.h"
#include "ui/frames/main_frame.h"
#include "ui/frames/text_palette.h"
#include "ui/menus.h"
#include "ui/portable/script_view_rules.h"
#include "ui/resource_ids.h"
#include "ui/view/script_print.h"

namespace {

constexpr int kRowFontPoints = 9;
constexpr COLORREF kDoneTint = RGB(153, 204, 255);
constexpr COLORREF kCurrentBracket = RGB(255, 128, 128);
constexpr int kBracketWidth = 3;
constexpr int kInsertBand = 4;
// The raster operation that keeps of each pixel only what the brush also has (D and P).
constexpr DWORD kRopDestAndPattern = 0x00A000C9;
constexpr int kSplitterGap = 2;
constexpr uint32_t kPageSetupExecutor = 58;

// Each bar control either keeps its place, stretches with the bar, or moves down with its bottom
// edge. The step list and help text take extra width and height, and the apply label and buttons
// ride along the bottom.
const ControlAnchor kScriptAnchors[] = {
    { kScriptCommentId, kAnchorStretchX, 0 },
    { kScriptStepListId, kAnchorStretchX | kAnchorStretchY, 0 },
    { kScriptApplyLabelId, kAnchorMoveY, 0 },
    { kScriptNextStepId, kAnchorMoveY, 0 },
    { kScriptAllStepsId, kAnchorMoveY, 0 },
    { kScriptStatusId, kAnchorStretchX | kAnchorMoveY, 0 },
    { kScriptHelpId, kAnchorStretchX | kAnchorStretchY, 0 },
    { 0, 0, 0 },
};

// Playback is stopped on hide only while this holds, that is, while a main frame exists and its
// created flag is set.
bool FrameAlive() {
    CMainFrame* frame = TheMainFrame();
    return frame && frame->m_created;
}

// Gives the child's rectangle in the parent's client coordinates, mapping both corners from screen
// coordinates. A missing child gives an empty rectangle.
CRect ChildRect(CWnd* parent, UINT id) {
    CRect r;
    HWND child = ::GetDlgItem(parent->m_handle, static_cast<int>(id));
    if (!child) return r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent->m_handle, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void PlaceChild(CWnd* parent, UINT id, const CRect& r) {
    HWND child = ::GetDlgItem(parent->m_handle, static_cast<int>(id));
    if (child) ::SetWindowPos(child, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowChild(CWnd* parent, UINT id, bool show) {
    HWND child = ::GetDlgItem(parent->m_handle, static_cast<int>(id));
    if (child) ::ShowWindow(child, show ? SW_SHOWNA : SW_HIDE);
}

// Returns null when the row cannot be described, and otherwise whatever object the engine gave for
// it, which may itself be null.
SketchObject* RowObject(int32_t row) {
    ToolScriptRow r{};
    return DescribeToolScriptRow(row, &r) ? r.object : nullptr;
}

// Matches the callback form the printer expects; the printer frees nothing here, and the context
// argument is unused.
LayoutNode* RowText(void*, int32_t row) { return ToolScriptRowLayout(row); }

// Measures a row's text in the rows' font: false for a row without text.
bool MeasureRowText(HDC dc, HFONT font, int32_t row, int32_t* ascent, int32_t* descent, int32_t* width) {
    // Each call gets a fresh layout node, which is freed once it is measured. On false, the
    // outputs are left as the caller set them.
    LayoutNode* node = ToolScriptRowLayout(row);
    if (!node) return false;
    // Falls back to the stock GUI font when the bar's font could not be made; the old font is put
    // back before returning.
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    LayoutDrawState state{};
    GraphicsPort port{};
    MakeDrawStateForDC(&state, &port, dc, false);
    MeasureLayout(node, &state);
    *ascent = node->ascent;
    *descent = node->descent;
    *width = node->width;
    SelectObject(dc, old);
    FreeLayoutNode(node);
    return true;
}

// Returns null if the bitmap cannot be made. The caller owns the brush and must delete it.
HBRUSH HalftoneBrush() {
    static const WORD pattern[8] = { 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA };
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, pattern);
    if (!bits) return nullptr;
    HBRUSH brush = CreatePatternBrush(bits);
    DeleteObject(bits);
    return brush;
}

}  // namespace

// ---- The step list ------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CScriptStepListBox, CDragListBox)

BEGIN_MESSAGE_MAP(CScriptStepListBox, CDragListBox)
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

// Every message of the view that reaches the engine (a double click, a row's menu, a
// drag, the pointer over a row) does so with the front sketch current: the engine acts
// on the current sketch, and between two messages none is. A tool in use in the front
// sketch, which a step's Properties end, ends there.
LRESULT CScriptStepListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    SketchScope scope(gEngine.frontSketch);
    return CDragListBox::WindowProc(message, wParam, lParam);
}

// Walks the visible rows from the top one, comparing the y coordinate only. It returns a one-based
// row, or 0 when the point lies above the first visible row or below the last. Example: a point
// inside the item at index 4 gives row 5.
int32_t CScriptStepListBox::RowAt(CPoint client) const {
    const int count = GetCount();
    for (int i = GetTopIndex(); i >= 0 && i < count; ++i) {
        RECT r{};
        if (SendMessage(LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)) == LB_ERR) break;
        if (client.y < r.top) break;
        if (client.y < r.bottom) return i + 1;
    }
    return 0;
}

// Holds one flag per list item, indexed from zero while engine rows count from one. With
// draggableOnly set, a given that cannot be dragged counts as not given.
std::vector<bool> CScriptStepListBox::GivenRows(bool draggableOnly) const {
    const int count = GetCount();
    std::vector<bool> rows(count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; ++i) {
        bool draggable = false;
        const bool given = ToolScriptRowIsGiven(i + 1, &draggable) != nullptr;
        rows[static_cast<size_t>(i)] = given && (!draggableOnly || draggable);
    }
    return rows;
}

int CScriptStepListBox::ItemFromPt(CPoint point, bool autoScroll) const {
    // The pointer may leave the list sideways while it drags.
    if (dragging) {
        CPoint client = point;
        ScreenToClient(&client);
        client.x = kScriptRowIndent;
        ClientToScreen(&client);
        point = client;
    }
    return ::LBItemFromPt(m_handle, point, autoScroll);
}

int32_t CScriptStepListBox::InsertionRowAt(CPoint screen) const {
    // Passing true lets LBItemFromPt scroll the list while the pointer sits just outside it.
    const int index = ItemFromPt(screen, true);
    CPoint client = screen;
    ScreenToClient(&client);
    int32_t pointerRow = index >= 0 ? index + 1 : 0;
    // A pointer above the list counts as the top visible row, so the drop can go before it. A
    // pointer below the list with no item under it gives pointer row 0.
    if (index < 0 && client.y < 0) pointerRow = GetTopIndex() + 1;
    // The engine chooses the actual insertion row from the given rows and the row under the
    // pointer; 0 or less means nowhere to drop.
    return GivenInsertionRow(GivenRows(false), pointerRow);
}

bool CScriptStepListBox::BeginDrag(CPoint point) {
    CPoint client = point;
    ScreenToClient(&client);
    const int32_t row = RowAt(client);
    bool draggable = false;
    // Returning false keeps the drag list from starting a drag on rows that are not draggable
    // givens.
    if (!row || !ToolScriptRowIsGiven(row, &draggable) || !draggable) return false;
    dragItem = row - 1;
    dragging = true;
    // No band is drawn yet, so the first DrawInsert has nothing to erase.
    lastInsert = -1;
    // The dragged row is drawn pressed for as long as the drag lasts.
    if (bar) bar->SetPressedRow(row, true);
    return true;
}

UINT CScriptStepListBox::Dragging(CPoint point) {
    const int32_t insertion = InsertionRowAt(point);
    const bool may = insertion > 0 && MayDropGivenAt(GivenRows(true), insertion);
    // Insertion rows are one-based, while DrawInsert takes the item index whose top edge gets the
    // band. In a five-row list, insertion 6 gives index 5, which InvertBand draws at the bottom of
    // the last row.
    DrawInsert(may ? insertion - 1 : -1);
    SetCursor(LoadCursor(nullptr, may ? IDC_SIZENS : IDC_NO));
    return DL_CURSORSET;
}

void CScriptStepListBox::Dropped(int, CPoint point) {
    // The band is erased before anything else, because it is drawn by inversion and must be
    // removed while the list still looks as it did when it was drawn.
    DrawInsert(-1);
    // The source is read before dragItem is reset below.
    const int32_t source = dragItem + 1;
    const int32_t insertion = dragging ? InsertionRowAt(point) : 0;
    dragging = false;
    dragItem = -1;
    if (bar) bar->SetPressedRow(0, false);
    if (insertion <= 0 || !MayDropGivenAt(GivenRows(true), insertion)) return;
    // The engine turns a drop into a number of one-step moves of the given toward a neighbouring
    // row. Zero moves means the drop leaves the order as it was.
    const GivenDrop drop = GivenDropMoves(GivenRows(false), source, insertion);
    if (drop.moves == 0) return;
    SketchObject* given = RowObject(source);
    SketchObject* toward = RowObject(drop.towardRow);
    if (!given || !toward) return;
    // The row count travels through each move, so that the engine can adjust it, and is stored
    // back on the bar afterwards.
    int32_t rows = bar ? bar->rowCount : 0;
    // Each move passes one given; the engine marks the tool modified with each.
    for (int32_t i = 0; i < drop.moves; ++i) MoveGivenToward(given, toward, &rows);
    if (bar) bar->rowCount = rows;
    Invalidate();
}

void CScriptStepListBox::CancelDrag(CPoint) {
    DrawInsert(-1);
    dragging = false;
    dragItem = -1;
    if (bar) bar->SetPressedRow(0, false);
}

// Draws with PATINVERT, so inverting the same band twice restores the pixels. An index equal to or
// past the count puts the band at the bottom of the last row; a negative index, or an empty list,
// draws nothing.
void CScriptStepListBox::InvertBand(int index) {
    const int count = GetCount();
    if (index < 0 || count <= 0) return;
    RECT item{};
    const bool after = index >= count;
    SendMessage(LB_GETITEMRECT, WPARAM(after ? count - 1 : index), reinterpret_cast<LPARAM>(&item));
    const int y = after ? item.bottom : item.top;
    RECT client{};
    GetClientRect(&client);
    HDC dc = ::GetDC(m_handle);
    if (!dc) return;
    if (HBRUSH brush = HalftoneBrush()) {
        HGDIOBJ old = SelectObject(dc, brush);
        PatBlt(dc, client.left, y - kInsertBand / 2, client.right - client.left, kInsertBand, PATINVERT);
        SelectObject(dc, old);
        DeleteObject(brush);
    }
    ::ReleaseDC(m_handle, dc);
}

void CScriptStepListBox::DrawInsert(int index) {
    // Erases the old band by inverting it again and then draws the new one. Asking for the index
    // already shown does nothing, which avoids flicker while the pointer stays in one gap.
    if (index == lastInsert) return;
    InvertBand(lastInsert);
    lastInsert = index;
    InvertBand(index);
}

BOOL CScriptStepListBox::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // While a drag runs, the drag list sets its own cursor.
    if (hitTest != HTCLIENT || dragging) return static_cast<BOOL>(Default());
    CPoint point;
    ::GetCursorPos(&point);
    if (bar) {
        CPoint inBar = point;
        bar->ScreenToClient(&inBar);
        CRect band = ChildRect(bar, kScriptCommentId);
        const CRect list = ChildRect(bar, kScriptStepListId);
        // The pointer is over the gap between the comment box and the list, which is where the
        // splitter grabs.
        if (inBar.y >= band.bottom && inBar.y < list.top + kSplitterGap) {
            SetCursor(LoadCursor(nullptr, IDC_SIZENS));
            return TRUE;
        }
    }
    ScreenToClient(&point);
    const int32_t row = RowAt(point);
    // Tells the engine which row the pointer is over, or 0 when it is over no row.
    ShowStepUnderPointer(row);
    bool draggable = false;
    HCURSOR cursor = nullptr;
    // A draggable given shows the drag cursor, and any other row with an object shows the select
    // arrow; everything else gets the standard arrow.
    if (row && ToolScriptRowIsGiven(row, &draggable) && draggable)
        cursor = LoadCursor(ResourceModule(), MAKEINTRESOURCE(IDC_DRAG_LIST_LINE));
    else if (row && RowObject(row))
        cursor = LoadCursor(ResourceModule(), MAKEINTRESOURCE(IDC_SELECT_ARROW));
    SetCursor(cursor ? cursor : LoadCursor(nullptr, IDC_ARROW));
    (void)wnd;
    (void)message;
    return TRUE;
}

void CScriptStepListBox::ShowStepUnderPointer(int32_t row) {
    // Asks once for a WM_MOUSELEAVE, which clears the engine's hover row when the pointer leaves.
    // The request is made again after each leave, because the leave message ends the tracking.
    if (!leaveTracked_) {
        TRACKMOUSEEVENT track{ sizeof track, TME_LEAVE, m_handle, 0 };
        leaveTracked_ = ::TrackMouseEvent(&track) != 0;
    }
    HoverToolScriptRow(row);
}

LRESULT CScriptStepListBox::OnMouseLeave(WPARAM, LPARAM) {
    leaveTracked_ = false;
    HoverToolScriptRow(0);
    return 0;
}

void CScriptStepListBox::OnLButtonDblClk(UINT, CPoint point) {
    // The list's own handling runs first, so the row is selected before its Properties open.
    Default();
    if (SketchObject* object = RowObject(RowAt(point))) ToolStepProperties(object);
}

void CScriptStepListBox::EnsureStepVisible(int32_t row) {
    const int count = GetCount();
    if (row < 1 || row > count) return;
    std::vector<int32_t> heights(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) heights[static_cast<size_t>(i)] = static_cast<int32_t>(SendMessage(LB_GETITEMHEIGHT, WPARAM(i)));
    RECT client{};
    GetClientRect(&client);
    const int32_t top = GetTopIndex();
    // Collects every item's height so the engine can choose a top index that brings the zero-based
    // row into view. The engine is also told whether playback is in use.
    const int32_t newTop = StepListTopFor(heights, top, client.bottom - client.top, row - 1, PlaybackMode() == kPlaybackInUse);
    if (newTop != top) SetTopIndex(newTop);
}

void CScriptStepListBox::OnContextMenu(CWnd*, CPoint point) {
    CPoint client = point;
    // Win32 sends (-1, -1) when the menu is opened from the keyboard.
    if (point.x == -1 && point.y == -1) {
        // From the keyboard: the selected row, at its corner.
        const int selected = GetCurSel();
        RECT r{};
        if (selected < 0 || SendMessage(LB_GETITEMRECT, WPARAM(selected), reinterpret_cast<LPARAM>(&r)) == LB_ERR) return;
        client = CPoint(r.left + kScriptRowIndent, r.bottom);
        point = client;
        ClientToScreen(&point);
    } else {
        ScreenToClient(&client);
    }
    const int32_t row = RowAt(client);
    SketchObject* object = RowObject(row);
    if (!object || !bar) return;
    // The row stays drawn pressed while its menu is open.
    bar->SetPressedRow(row, true);

    // The engine says which of line width, colour and tracing this step offers; only those
    // submenus and items are added.
    const ToolStepOffers offers = ToolStepKind(object);
    HMENU menu = CreatePopupMenu();
    HMENU widths = nullptr;
    HMENU colors = nullptr;
    if (menu && offers.lineWidth && (widths = CreatePopupMenu()) != nullptr) {
        static const char* const kWidths[3] = { "&Dashed", "Thi&n", "Thic&k" };
        for (int i = 0; i < 3; ++i)
            AppendMenuA(widths, MF_STRING | (object->lineStyle == i ? MF_CHECKED : 0), kScriptLineWidthItem + UINT(i), kWidths[i]);
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(widths), "Line &Width");
    }
    const ColorMenuMark savedMark = CurrentColorMenuMark();
    if (menu && offers.color && (colors = GetColorPopupCopy()) != nullptr) {
        // The shared swatch menu lends itself for the time the menu is up.
        SetColorMenuMark(true, object->color);
        AppendMenuA(colors, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(colors, MF_STRING, kOtherColorCommand, "&Other...");
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(colors), "&Color");
    }
    if (menu && offers.tracing)
        AppendMenuA(menu, MF_STRING | (object->traced ? MF_CHECKED : 0), kScriptTraceItem, "T&race");
    if (menu) {
        AppendMenuA(menu, MF_STRING, kScriptPropertiesItem, "Pr&operties...");
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING, kScriptPageSetupItem, "Page &Setup...");
        AppendMenuA(menu, MF_STRING, kScriptPrintItem, "&Print...");
    }
    // The bar owns the menu so that the frame's menu updates leave its items alone; the
    // swatches are drawn by the frame all the same.
    const UINT chosen = menu ? UINT(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                                   point.x, point.y, 0, bar->m_handle, nullptr))
                             : 0;
    if (colors) {
        while (GetMenuItemCount(colors) > kColorSwatchCount) RemoveMenu(colors, UINT(kColorSwatchCount), MF_BYPOSITION);
        // The colour submenu is detached before DestroyMenu, which would otherwise destroy it
        // along with the menu it hangs from.
        for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i)
            if (GetSubMenu(menu, i) == colors) RemoveMenu(menu, UINT(i), MF_BYPOSITION);
        SetColorMenuMark(savedMark.shown, savedMark.color);
    }
    if (menu) DestroyMenu(menu);
    bar->SetPressedRow(0, false);

    COLORREF color = 0;
    // The three width items have consecutive ids, so the offset from the first one is the new line
    // style: Thin, for example, gives 1.
    if (chosen >= kScriptLineWidthItem && chosen < kScriptLineWidthItem + 3) {
        object->lineStyle = static_cast<int32_t>(chosen - kScriptLineWidthItem);
        MarkToolModified();
    } else if (SwatchItemColor(chosen, &color)) {
        // The colour is masked to its low 24 bits before it is stored.
        object->color = color & 0xFFFFFF;
        MarkToolModified();
    } else if (chosen == kOtherColorCommand) {
        uint32_t picked = object->color;
        if (OpenColorPicker(&picked)) {
            object->color = picked & 0xFFFFFF;
            MarkToolModified();
        }
    } else if (chosen == kScriptTraceItem) {
        // Toggles tracing, storing it as 0 or 1.
        object->traced = object->traced ? 0 : 1;
        MarkToolModified();
    } else if (chosen == kScriptPropertiesItem) {
        ToolStepProperties(object);
    } else if (chosen == kScriptPageSetupItem) {
        CommandExecutors[kPageSetupExecutor](0);
    } else if (chosen == kScriptPrintItem) {
        bar->PrintScript();
    }
    // Repaints the list after any choice, including none, because the pressed row was cleared.
    Invalidate();
}

// ---- The bar --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(ScriptViewBar, CDialogBar)

BEGIN_MESSAGE_MAP(ScriptViewBar, CDialogBar)
    ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_SHOWWINDOW()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_CLOSE()
    ON_BN_CLICKED(kScriptNextStepId, OnNextStep)
    ON_BN_CLICKED(kScriptAllStepsId, OnAllSteps)
    ON_UPDATE_COMMAND_UI(kScriptNextStepId, OnUpdateApply)
    ON_UPDATE_COMMAND_UI(kScriptAllStepsId, OnUpdateApply)
    ON_EN_CHANGE(kScriptCommentId, OnCommentChange)
END_MESSAGE_MAP()

ScriptViewBar* FindScriptView() {
    CMainFrame* frame = TheMainFrame();
    // Null until the main frame's script bar window has been created.
    return frame && frame->m_scriptView.m_handle ? &frame->m_scriptView : nullptr;
}

ScriptViewBar::ScriptViewBar() = default;

ScriptViewBar::~ScriptViewBar() {
    if (rowFont) DeleteObject(rowFont);
}

bool ScriptViewBar::CreateBar(CFrameWnd* frame) {
    const DWORD style = WS_CHILD | BAR_TOP | BAR_TOOLTIPS | BAR_FLYBY_PROMPTS | BAR_SIZE_VARIABLE;
    // Creates the bar from the dialog template, then records the template's client size as the
    // base the anchor layout scales from.
    if (!Create(frame, IDD_SCRIPT_VIEW, style, IDW_SCRIPT_VIEW)) return false;
    CString title;
    title.LoadString(IDS_SCRIPT_VIEW);
    SetWindowText(title);
    CRect client;
    GetClientRect(&client);
    layoutWidth_ = client.Width();
    layoutHeight_ = client.Height();
    // Docked and floating sizes both start at the template size.
    floatingSize = dockedSize = m_templateSize;
    // The least size: the apply buttons in a row, and the list at its least height.
    const CRect all = ChildRect(this, kScriptAllStepsId);
    const CRect list = ChildRect(this, kScriptStepListId);
    // Example: with a template 300 high, a list 180 high and a list minimum of 60, the least
    // height is 300 - 120 = 180.
    minimumSize = CSize(all.right + 4, m_templateSize.cy - (list.Height() - kScriptListMinHeight));
    return true;
}

LRESULT ScriptViewBar::OnInitDialog(WPARAM, LPARAM) {
    Default();
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ::ReleaseDC(nullptr, screen);
    // The row font is 9 points at the screen's vertical DPI, given as a negative height in pixels:
    // at 96 DPI that is -MulDiv(9, 96, 72) = -12.
    rowFont = CreateFontA(-MulDiv(kRowFontPoints, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                          VARIABLE_PITCH | FF_SWISS, "Arial");
    HWND list = ::GetDlgItem(m_handle, kScriptStepListId);
    // The list control is subclassed, so its messages reach CScriptStepListBox, and is made a drag
    // list.
    if (list && stepList.SubclassWindow(list)) {
        stepList.bar = this;
        stepList.MakeDragList();
        if (rowFont) stepList.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(rowFont), FALSE);
        CRect comment = ChildRect(this, kScriptCommentId);
        CRect r = ChildRect(this, kScriptStepListId);
        // The list's top is set just below the comment box plus the gap, which is where InSplitter
        // expects the band to be.
        r.top = comment.bottom + kSplitterGap;
        PlaceChild(this, kScriptStepListId, r);
    }
    // The bar starts with no tool, showing the help text.
    ShowTool(0, "");
    // Only the printer's handle is kept, and Printer() checks it again on each use.
    if (ScriptPrint* printer = ScriptPrint::CreatePrinter(this)) printerWindow = printer->m_handle;
    return TRUE;
}

// The bar's own messages (its buttons, the comment, the rows drawn and measured, hiding)
// enter the engine as the list's do.
LRESULT ScriptViewBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    SketchScope scope(gEngine.frontSketch);
    return CDialogBar::WindowProc(message, wParam, lParam);
}

ScriptPrint* ScriptViewBar::Printer() const {
    // Returns null if the window is gone or is not a ScriptPrint.
    CWnd* window = printerWindow && ::IsWindow(printerWindow) ? CWnd::FromHandlePermanent(printerWindow) : nullptr;
    return window && window->IsKindOf(RUNTIME_CLASS(ScriptPrint)) ? static_cast<ScriptPrint*>(window) : nullptr;
}

void ScriptViewBar::ShowControls(bool tool) {
    for (UINT id : { kScriptCommentId, kScriptStepListId, kScriptNextStepId, kScriptStatusId, kScriptApplyLabelId,
                     kScriptAllStepsId })
        ShowChild(this, id, tool);
    ShowChild(this, kScriptHelpId, !tool);
}

void ScriptViewBar::ShowTool(int32_t count, const char* comment) {
    widestRow = 0;
    pressedRow = 0;
    // Set while the comment is written from code, so OnCommentChange does not mark the tool
    // modified.
    settingComment_ = true;
    // Zero or fewer rows clears the list and shows the help text. If a tool was shown before, the
    // bar is hidden too.
    if (count <= 0) {
        stepList.ResetContent();
        rowCount = 0;
        ::SetDlgItemTextA(m_handle, kScriptCommentId, "Create or choose a custom tool.");
        settingComment_ = false;
        ShowControls(false);
        const bool wasShown = toolShown;
        toolShown = false;
        if (wasShown) ShowScriptView(false);
        return;
    }
    SetStepCount(count);
    ::SetDlgItemTextA(m_handle, kScriptCommentId, comment ? comment : "");
    settingComment_ = false;
    toolShown = true;
    ShowControls(true);
    RefreshStatus();
}

void ScriptViewBar::SetStepCount(int32_t count) {
    if (!stepList.m_handle) return;
    // Redraw is turned off while the items are re-added, and the horizontal extent and widest
    // width start again from zero, since OnMeasureItem only ever widens them.
    stepList.SendMessage(WM_SETREDRAW, FALSE);
    stepList.ResetContent();
    stepList.SendMessage(LB_SETHORIZONTALEXTENT, 0);
    widestRow = 0;
    // Items are added one per row, each with its one-based row number as its value. The list
    // measures and draws them through the bar's OnMeasureItem and OnDrawItem.
    for (int32_t i = 0; i < count; ++i) stepList.SendMessage(LB_ADDSTRING, 0, LPARAM(i + 1));
    rowCount = count;
    stepList.SendMessage(WM_SETREDRAW, TRUE);
    stepList.Invalidate();
}

void ScriptViewBar::RefreshStatus() {
    if (!toolShown) return;
    bool next = false;
    char text[256] = "";
    // Fills the flag and the text in the buffer. When a next step can be applied, the apply label
    // and buttons are shown; otherwise the status text is shown in their place.
    ToolPlaybackState(&next, text, sizeof text);
    if (!next) ::SetDlgItemTextA(m_handle, kScriptStatusId, text);
    ShowChild(this, kScriptStatusId, !next);
    for (UINT id : { kScriptApplyLabelId, kScriptNextStepId, kScriptAllStepsId }) ShowChild(this, id, next);
}

void ScriptViewBar::SetPressedRow(int32_t row, bool on) {
    // A row of 0, or on set to false, clears the pressed row.
    pressedRow = on ? row : 0;
    if (stepList.m_handle) {
        stepList.Invalidate();
        // The list is painted at once, so the pressed look appears before a menu or drag loop
        // blocks the message queue.
        stepList.UpdateWindow();
    }
}

void ScriptViewBar::PrintScript() {
    ScriptPrint* printer = Printer();
    if (!printer || rowCount <= 0) return;
    Sketch* tool = GetPlaybackTool(nullptr);
    // The print title is the tool's title with " Tool" added; a tool without a title gives just "
    // Tool".
    std::string title = tool && tool->title ? tool->title : "";
    title += " Tool";
    CString comment;
    if (CWnd* edit = GetDlgItem(kScriptCommentId)) edit->GetWindowText(comment);
    // Rows are passed as a count plus the RowText callback, so the printer builds each row's
    // layout when it needs it.
    printer->SetScript(rowCount, comment, title.c_str(), RowText, nullptr);
    // Posted rather than sent, so printing runs after the current message returns.
    printer->PostMessage(WM_COMMAND, ID_FILE_PRINT);
}

void ScriptViewBar::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
    if (mis->CtlType == ODT_MENU) {
        // The colour swatches of the row menu are the frame's to measure.
        if (CMainFrame* frame = TheMainFrame()) frame->SendMessage(WM_MEASUREITEM, WPARAM(id), reinterpret_cast<LPARAM>(mis));
        return;
    }
    if (UINT(id) != kScriptStepListId) return;
    // List item ids are zero-based and engine rows one-based.
    const int32_t row = static_cast<int32_t>(mis->itemID) + 1;
    ToolScriptRow r{};
    // Rows that cannot be described, and separators, get the fixed separator height.
    if (!DescribeToolScriptRow(row, &r) || r.separator) {
        mis->itemHeight = ScriptRowHeight(true, 0, 0);
        return;
    }
    int32_t ascent = 0, descent = 0, width = 0;
    HWND list = ::GetDlgItem(m_handle, kScriptStepListId);
    HDC dc = ::GetDC(list);
    if (dc) {
        MeasureRowText(dc, rowFont, row, &ascent, &descent, &width);
        ::ReleaseDC(list, dc);
    }
    // The row height is derived from the measured ascent and descent, which stay 0 if no DC could
    // be had or the row has no text.
    mis->itemHeight = ScriptRowHeight(false, ascent, descent);
    // The horizontal extent only grows, so the widest row seen so far stays scrollable into view.
    if (width > widestRow) {
        widestRow = width;
        ::SendMessageA(list, LB_SETHORIZONTALEXTENT, WPARAM(widestRow + kScriptExtentMargin), 0);
    }
}

void ScriptViewBar::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    if (dis->CtlType == ODT_MENU) {
        if (CMainFrame* frame = TheMainFrame()) frame->SendMessage(WM_DRAWITEM, WPARAM(id), reinterpret_cast<LPARAM>(dis));
        return;
    }
    // An item id of -1 comes with an empty list and has no row to draw.
    if (UINT(id) != kScriptStepListId || int(dis->itemID) < 0) return;
    // The rows are drawn with the front sketch current (the bar's messages make it so),
    // whose text settings they follow; the bar keeps no sketch of its own, which could
    // close under it.
    HDC dc = dis->hDC;
    const RECT& item = dis->rcItem;
    const int32_t row = static_cast<int32_t>(dis->itemID) + 1;
    // Each row is first cleared to the window colour, so a row the engine cannot describe shows
    // blank.
    FillRect(dc, &item, GetSysColorBrush(COLOR_WINDOW));
    ToolScriptRow r{};
    if (!DescribeToolScriptRow(row, &r)) return;
    const SavedDCState saved(dc);
    SetBkMode(dc, TRANSPARENT);
    if (r.separator) {
        const int y = item.top + 2;
        if (r.separator == kSeparatorBetweenGroups) {
            // A separator between groups is dotted, one pixel every second column; any other
            // separator is a solid line, both two pixels below the row's top.
            for (int x = item.left; x < item.right; x += 2) SetPixel(dc, x, y, RGB(0, 0, 0));
        } else {
            HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
            MoveToEx(dc, item.left, y, nullptr);
            LineTo(dc, item.right, y);
            SelectObject(dc, old);
        }
        return;
    }
    const bool pressed = row == pressedRow;
    if (pressed) {
        COLORREF fill = 0;
        SelectionFillColor(&fill);
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(dc, &item, brush);
        DeleteObject(brush);
    }
    if (LayoutNode* node = ToolScriptRowLayout(row)) {
        SelectObject(dc, rowFont ? rowFont : GetStockObject(DEFAULT_GUI_FONT));
        LayoutDrawState state{};
        GraphicsPort port{};
        MakeDrawStateForDC(&state, &port, dc, false);
        MeasureLayout(node, &state);
        const int32_t height = node->ascent + node->descent;
        state.x = static_cast<int16_t>(item.left + kScriptRowIndent);
        // The baseline is centred vertically: a row 20 high with ascent 10 and descent 4 has text
        // 14 high, so the baseline is 3 + 10 = 13 below the row's top.
        state.y = static_cast<int16_t>(item.top + (item.bottom - item.top - height) / 2 + node->ascent);
        DrawLayout(node, &state);
        FreeLayoutNode(node);
    }
    if (r.highlight == kRowDone) {
        HBRUSH tint = CreateSolidBrush(kDoneTint);
        HGDIOBJ old = SelectObject(dc, tint);
        // A row already applied is tinted over its drawn text and background.
        PatBlt(dc, item.left, item.top, item.right - item.left, item.bottom - item.top, kRopDestAndPattern);
        SelectObject(dc, old);
        DeleteObject(tint);
    } else if (r.highlight == kRowCurrent) {
        HBRUSH bracket = CreateSolidBrush(kCurrentBracket);
        // The current row gets a bracket on its top, left and bottom sides, with the right side
        // left open.
        const RECT sides[3] = {
            { item.left, item.top, item.right, item.top + kBracketWidth },
            { item.left, item.top, item.left + kBracketWidth, item.bottom },
            { item.left, item.bottom - kBracketWidth, item.right, item.bottom },
        };
        for (const RECT& side : sides) FillRect(dc, &side, bracket);
        DeleteObject(bracket);
    }
}

// ---- Sizing and the splitter ------------------------------------------------------------

void ScriptViewBar::LayoutForSize(CSize size) {
    if (!m_handle) return;
    LayoutDialogControls(this, kScriptAnchors, &layoutWidth_, &layoutHeight_, size.cx, size.cy);
}

CSize ScriptViewBar::CalcDynamicLayout(int length, DWORD mode) {
    CSize size;
    // Docked sizes come from dockedSize, with the full length replacing the width or height when
    // asked. The most recent floating size is returned when asked for, and any other request
    // resizes the floating size.
    if (mode & (LM_DOCKED_HORZ | LM_DOCKED_VERT)) {
        size = dockedSize;
        if ((mode & LM_FULL_LENGTH) && length > 0) {
            if (mode & LM_DOCKED_HORZ) size.cx = length;
            else size.cy = length;
        }
    } else if (mode & LM_MRUWIDTH) {
        size = floatingSize;
    } else {
        if (length >= 0) {
            // A requested length is clamped to the least size: 50 with a least width of 200 stores
            // 200.
            if (mode & LM_LENGTHY) floatingSize.cy = std::max<LONG>(length, minimumSize.cy);
            else floatingSize.cx = std::max<LONG>(length, minimumSize.cx);
        }
        size = floatingSize;
    }
    LayoutForSize(size);
    return size;
}

bool ScriptViewBar::InSplitter(CPoint client) const {
    // The band lies within the list's width, from the comment's bottom to just below the list's
    // top. There is no band while no tool is shown.
    if (!toolShown) return false;
    const CRect comment = ChildRect(const_cast<ScriptViewBar*>(this), kScriptCommentId);
    const CRect list = ChildRect(const_cast<ScriptViewBar*>(this), kScriptStepListId);
    return client.x >= list.left && client.x < list.right && client.y >= comment.bottom &&
           client.y < list.top + kSplitterGap;
}

void ScriptViewBar::MoveSplitter(int32_t delta) {
    CRect comment = ChildRect(this, kScriptCommentId);
    CRect list = ChildRect(this, kScriptStepListId);
    // The engine limits the delta so neither the comment nor the list gets too small; a clamped
    // delta of 0 leaves both in place.
    delta = ClampSplitterDelta(comment.Height(), list.Height(), delta);
    if (delta == 0) return;
    // The comment grows by the same amount the list shrinks from its top, so the gap between them
    // keeps its size.
    comment.bottom += delta;
    list.top += delta;
    PlaceChild(this, kScriptCommentId, comment);
    PlaceChild(this, kScriptStepListId, list);
}

bool ScriptViewBar::PreTranslateMessage(MSG* msg) {
    // The splitter's band reaches over the list's top edge, whose own mouse handling
    // would otherwise take it.
    if (msg->hwnd == stepList.m_handle && !stepList.dragging &&
        (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN)) {
        // The coordinates are read as signed shorts, so points left of or above the list stay
        // negative; they are then mapped into the bar's client area.
        CPoint point(static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam)));
        ::MapWindowPoints(stepList.m_handle, m_handle, &point, 1);
        if (InSplitter(point)) {
            SetCursor(LoadCursor(nullptr, IDC_SIZENS));
            if (msg->message == WM_LBUTTONDOWN) {
                // A press in the band starts the split here and is kept from the list.
                OnLButtonDown(0, point);
                return true;
            }
        }
    }
    return CDialogBar::PreTranslateMessage(msg);
}

BOOL ScriptViewBar::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // The resize cursor stays for the whole split, even when the pointer leaves the band.
    if (hitTest == HTCLIENT && (splitting_ || InSplitter(point))) {
        SetCursor(LoadCursor(nullptr, IDC_SIZENS));
        return TRUE;
    }
    (void)wnd;
    (void)message;
    return static_cast<BOOL>(Default());
}

void ScriptViewBar::OnLButtonDown(UINT, CPoint point) {
    if (!InSplitter(point)) {
        Default();
        return;
    }
    splitting_ = true;
    splitStartY_ = point.y;
    // Capture keeps mouse moves coming while the pointer is outside the bar.
    SetCapture();
    SetCursor(LoadCursor(nullptr, IDC_SIZENS));
}

void ScriptViewBar::OnMouseMove(UINT, CPoint point) {
    if (!splitting_) {
        Default();
        return;
    }
    const int32_t before = ChildRect(this, kScriptCommentId).bottom;
    MoveSplitter(point.y - splitStartY_);
    // The start point moves only as far as the comment really moved, so a clamped move does not
    // build up a gap between the pointer and the splitter.
    splitStartY_ += ChildRect(this, kScriptCommentId).bottom - before;
}

void ScriptViewBar::OnLButtonUp(UINT, CPoint) {
    if (!splitting_) {
        Default();
        return;
    }
    splitting_ = false;
    ::ReleaseCapture();
}

// Losing capture in any way ends the split.
void ScriptViewBar::OnCaptureChanged(CWnd*) { splitting_ = false; }

// ---- Commands and hiding ---------------------------------------------------------------

void ScriptViewBar::Apply(bool all) {
    // Nothing is applied without a front sketch.
    if (!gEngine.frontSketch) return;
    ApplyNextToolStep(all);
    // Redraws that are waiting are flushed at once, so the change shows right after the click.
    FlushPendingRedraw(1);
}

void ScriptViewBar::OnNextStep() { Apply(false); }
void ScriptViewBar::OnAllSteps() { Apply(true); }
// The apply buttons are always enabled; RefreshStatus hides them when there is no step to apply.
void ScriptViewBar::OnUpdateApply(CCmdUI* cmdUI) { cmdUI->Enable(true); }

void ScriptViewBar::OnCommentChange() {
    if (settingComment_ || !toolShown) return;
    MarkToolModified();
    // The tool holds the comment from the first keystroke: a document saved while the
    // tool is still shown keeps what was typed.
    UpdateToolSketchName(GetPlaybackTool(nullptr));
}

void ScriptViewBar::StopPlaybackOnHide() {
    if (!FrameAlive()) return;
    StopToolPlayback();
}

void ScriptViewBar::OnShowWindow(BOOL show, UINT status) {
    Default();
    if (!show) StopPlaybackOnHide();
    (void)status;
}

void ScriptViewBar::OnWindowPosChanged(WINDOWPOS* pos) {
    Default();
    // The controls follow the size the bar was given, whichever road it came by.
    if (pos && !(pos->flags & SWP_NOSIZE)) {
        CRect client;
        GetClientRect(&client);
        if (client.Width() > 0 && client.Height() > 0) LayoutForSize(client.Size());
    }
    // Hiding by any route, whether window position, show state or close, stops playback, as long
    // as the frame is alive.
    if (pos && (pos->flags & SWP_HIDEWINDOW)) StopPlaybackOnHide();
}

void ScriptViewBar::OnClose() {
    StopPlaybackOnHide();
    Default();
}

// ---- The bar's services to the engine ------------------------------------------------------

bool IsScriptViewVisible() {
    ScriptViewBar* bar = FindScriptView();
    return bar && (bar->GetStyle() & WS_VISIBLE) != 0;
}

void ShowScriptView(bool show) {
    CMainFrame* frame = TheMainFrame();
    ScriptViewBar* bar = FindScriptView();
    // Does nothing without a frame or bar, or when the bar is already in the requested state.
    if (!frame || !bar || IsScriptViewVisible() == show) return;
    frame->ShowControlBar(bar, show, false);
    if (!show) return;
    frame->RecalcLayout();
    // After being shown, the layout is recalculated, and a floating bar is restacked against the
    // main frame.
    RestackFloatingBar(bar, frame->m_handle);
}

void SetScriptViewCaption(const char* text) {
    ScriptViewBar* bar = FindScriptView();
    if (!bar) return;
    const char* caption = text ? text : "";
    bar->SetWindowText(caption);
    // The floating frame and its dock bar show the same caption; the chain ends at the
    // main frame (a floating frame's parent is its owner).
    CMainFrame* frame = TheMainFrame();
    // Each ancestor below the main frame gets the same caption.
    for (HWND up = ::GetParent(bar->m_handle); up && (!frame || up != frame->m_handle); up = ::GetParent(up))
        ::SetWindowTextA(up, caption);
}

void SetScriptViewTool(int32_t rowCount, const char* comment) {
    if (ScriptViewBar* bar = FindScriptView()) bar->ShowTool(rowCount, comment);
}

char* GetScriptViewComment() {
    ScriptViewBar* bar = FindScriptView();
    HWND edit = bar ? ::GetDlgItem(bar->m_handle, kScriptCommentId) : nullptr;
    if (!edit) return nullptr;
    const int length = ::GetWindowTextLengthA(edit);
    // The caller owns the returned buffer of length + 1 bytes. It is set empty first, so a failed
    // read still returns a terminated string.
    auto* text = static_cast<char*>(AllocMemory(size_t(length) + 1, 0));
    if (!text) return nullptr;
    text[0] = 0;
    ::GetWindowTextA(edit, text, length + 1);
    return text;
}

void RefreshScriptViewStatus() {
    if (ScriptViewBar* bar = FindScriptView()) bar->RefreshStatus();
}

void UpdateScriptStepList(int32_t rowCount, int32_t revealRow) {
    ScriptViewBar* bar = FindScriptView();
    if (!bar || !bar->stepList.m_handle) return;
    // A zero row to reveal, or a zero row count, skips that part of the update.
    if (revealRow) bar->stepList.EnsureStepVisible(revealRow);
    if (rowCount) bar->SetStepCount(rowCount);
    bar->stepList.Invalidate();
}
