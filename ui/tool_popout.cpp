/*
 * Shows one toolbox group as a pop-out strip of cells, with cell 0 the group's own entry and cells
 * 1..memberCount its members, placed to the right of, to the left of or below a button. Place
 * sizes and shows the strip from the anchor and placement the caller set. The window then holds
 * capture and focus and tracks the hot cell under the pointer. PreTranslateMessage hides it on the
 * first key or mouse-button message, which leaves hotCell as the choice. While the strip is open,
 * posted messages chain idle passes so that idle tasks keep running.
 */
#include "ui/tool_popout.h"

#include "classlib/app.h"
#include "engine/core/idle_tasks.h"
#include "engine/core/services/views.h"
#include "engine/interact/toolbox.h"
#include "ui/resource_ids.h"

namespace {

constexpr int kRowHeight = 30;    // rows hit-test y within 0..30
constexpr int kColumnWidth = 31;  // the column hit-tests x within 0..31

// A double frame: top-left in one colour, bottom-right in the other.
void Frame(HDC dc, int x, int y, int w, int h, int topLeft, int bottomRight) {
    // LineTo leaves out its end point, so the bottom edge runs to x - 1 to take in the bottom-left
    // pixel; both pens are made and deleted on each call, after the old pen is selected back.
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(topLeft));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(bottomRight));
    HGDIOBJ old = SelectObject(dc, light);
    MoveToEx(dc, x, y + h - 1, nullptr);
    LineTo(dc, x, y);
    LineTo(dc, x + w - 1, y);
    SelectObject(dc, dark);
    LineTo(dc, x + w - 1, y + h - 1);
    LineTo(dc, x - 1, y + h - 1);
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(dark);
}

// The class is registered on first use and its name is cached; a failed registration leaves the
// name null, so the next call tries again.
const char* PopoutClass() {
    static const char* name = nullptr;
    if (!name) name = RegisterClassFor(0, nullptr, nullptr, nullptr);
    return name;
}

}  // namespace

BEGIN_MESSAGE_MAP(ToolPopoutWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_SHOWWINDOW()
    ON_WM_ACTIVATE()
    ON_MESSAGE(kPopoutIdleMessage, OnIdlePass)
END_MESSAGE_MAP()

POINT PopoutCellOrigin(int cell, int memberCount, int32_t placement) {
    // Cell 0 comes first, except in a left strip, whose cells run right to left: with 3 members
    // and cell width W, cell 3 is at x = 1, cell 1 at 2W + 1 and cell 0 at 3W + 1.
    if (cell == 0) return { placement == kPopoutLeft ? kPopoutCellWidth * memberCount + 1 : 1, 0 };
    switch (placement) {
    case kPopoutRight: return { 29 + kPopoutCellWidth * (cell - 1), 0 };
    case kPopoutLeft: return { kPopoutCellWidth * (memberCount - cell) + 1, 0 };
    default: return { 1, 29 + kPopoutCellHeight * (cell - 1) };
    }
}

RECT ToolPopoutWnd::PlaceRect(int memberCount, POINT anchor, int32_t placement, const RECT& workArea) {
    // A horizontal strip is the cells plus 35 wide and a dialog frame plus 30 high; a left strip
    // is moved so that its right edge lands at x + 37 whatever its width.
    int width = kPopoutCellWidth * memberCount + 35;
    const int x = anchor.x + 1;
    int y = anchor.y;
    int height = 2 * GetSystemMetrics(SM_CYDLGFRAME) + 30;
    RECT r{};
    if (placement == kPopoutRight) {
        r.left = x + 2;
    } else if (placement == kPopoutLeft) {
        r.left = x - width + 37;
    } else {
        height = kPopoutCellHeight * memberCount + 36;
        // Only a downward strip is moved up to stay above the work area's bottom; no placement is
        // checked against the sides.
        if (y + height > workArea.bottom) y = workArea.bottom - height;
        r.left = x + 2;
        ++y;
        width = 2 * GetSystemMetrics(SM_CXDLGFRAME) + 29;
    }
    r.top = y;
    r.right = r.left + width;
    r.bottom = r.top + height;
    return r;
}

bool ToolPopoutWnd::CreatePopout(HWND owner) {
    return CreateEx(0, PopoutClass(), "", WS_POPUP, 0, 0, 0, 0, owner, nullptr);
}

void ToolPopoutWnd::Place() {
    memberCount = ToolboxItemField(group);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const RECT r = PlaceRect(memberCount, { anchorX, anchorY }, placement, work);
    // After placing, the anchor moves one pixel right and, for a strip below, to just above the
    // strip's top.
    ++anchorX;
    if (placement == kPopoutBelow) anchorY = r.top - 1;
    // Every placement shows the strip: the caller's loop runs while it is visible.
    ::SetWindowPos(m_handle, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
    // Cell 0 starts hot, so a dismissal before any mouse move picks the group itself.
    hotCell = 0;
}

int ToolPopoutWnd::HitTest(POINT p) const {
    int cell = -1;
    if (placement == kPopoutBelow) {
        if (p.x < 0 || p.x > kColumnWidth || p.y < 0) return -1;
        cell = p.y / kPopoutCellHeight;
    } else {
        if (p.y < 0 || p.y > kRowHeight || p.x < 0) return -1;
        // A left strip counts from the right: x in 0..W-1 gives memberCount, matching the x = 1
        // that PopoutCellOrigin gives that cell.
        cell = placement == kPopoutRight ? p.x / kPopoutCellWidth : memberCount - p.x / kPopoutCellWidth;
    }
    return cell >= 0 && cell <= memberCount ? cell : -1;
}

void ToolPopoutWnd::DrawCell(HDC dc, HDC icons, int x, int y, int32_t tool, bool pressed) const {
    // A pressed cell swaps the frames' colours for a sunken look and moves the icon one pixel down
    // and right.
    const int offset = pressed ? 4 : 3;
    if (pressed) {
        Frame(dc, x + 2, y + 3, 28, 29, COLOR_BTNTEXT, COLOR_BTNHIGHLIGHT);
        Frame(dc, x + 3, y + 4, 26, 27, COLOR_BTNSHADOW, COLOR_3DLIGHT);
    } else {
        Frame(dc, x + 2, y + 3, 28, 29, COLOR_BTNHIGHLIGHT, COLOR_BTNTEXT);
        Frame(dc, x + 3, y + 4, 26, 27, COLOR_3DLIGHT, COLOR_BTNSHADOW);
    }
    RECT face{ x + 4, y + 5, x + 4 + 24, y + 5 + 25 };
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    if (!icons || tool < 1) return;
    // MERGECOPY combines the icon with the selected brush, so the face brush is selected first;
    // tool n's icon is at x = (n - 1) * kToolIconWidth.
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNFACE));
    BitBlt(dc, x + offset + 3, y + offset + 5, kToolIconWidth, kToolIconHeight, icons,
           (tool - 1) * kToolIconWidth, 0, MERGECOPY);
    SelectObject(dc, oldBrush);
}

void ToolPopoutWnd::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_handle, &ps);
    RECT client;
    ::GetClientRect(m_handle, &client);
    const int w = client.right, h = client.bottom;
    Frame(dc, 0, 0, w - 1, h - 1, COLOR_BTNHIGHLIGHT, COLOR_BTNTEXT);
    Frame(dc, 1, 1, w - 3, h - 3, COLOR_3DLIGHT, COLOR_BTNSHADOW);
    RECT inside{ 2, 2, 2 + w - 5, 2 + h - 5 };
    FillRect(dc, &inside, GetSysColorBrush(COLOR_BTNFACE));

    // No shared cache of the icons is held: they are loaded for this drawing.
    HBITMAP bitmap = LoadBitmapA(ResourceModule(), MAKEINTRESOURCEA(IDB_TOOL_ICONS));
    HDC icons = bitmap ? CreateCompatibleDC(dc) : nullptr;
    HGDIOBJ oldBitmap = icons ? SelectObject(icons, bitmap) : nullptr;
    for (int cell = 0; cell <= memberCount; ++cell) {
        int32_t tool = 0, argument = 0;
        bool current = false, members = false;
        // Cell 0 asks the model for the group's own entry (kToolboxNone member); the hot cell is
        // drawn pressed.
        ToolboxItemInfo(group, cell == 0 ? kToolboxNone : cell, &tool, &current, &members, &argument);
        const POINT at = PopoutCellOrigin(cell, memberCount, placement);
        DrawCell(dc, icons, at.x, at.y, tool, cell == hotCell);
    }
    if (icons) {
        SelectObject(icons, oldBitmap);
        DeleteDC(icons);
    }
    if (bitmap) DeleteObject(bitmap);
    EndPaint(m_handle, &ps);
}

void ToolPopoutWnd::OnMouseMove(UINT, CPoint point) {
    const int cell = HitTest({ point.x, point.y });
    // The strip is redrawn only when the hot cell changes; -1, a pointer outside every cell, draws
    // no cell pressed.
    if (cell == hotCell) return;
    hotCell = cell;
    ::RedrawWindow(m_handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void ToolPopoutWnd::OnShowWindow(BOOL show, UINT) {
    // Capture sends mouse input to the strip even outside it, so a click anywhere reaches
    // PreTranslateMessage and dismisses the strip.
    if (!show) return;
    ::SetCapture(m_handle);
    ::SetFocus(m_handle);
}

void ToolPopoutWnd::OnActivate(UINT state, CWnd*, BOOL) {
    if (state == WA_INACTIVE) return;
    ::SetCapture(m_handle);
    ::SetFocus(m_handle);
}

LRESULT ToolPopoutWnd::OnIdlePass(WPARAM, LPARAM) {
    // keepIdling takes RunIdleTasks's answer, and PreTranslateMessage posts the next pass only
    // while it is true.
    keepIdling = RunIdleTasks();
    FlushPendingRedraw(0);
    return 0;
}

void ToolPopoutWnd::Dismiss() {
    ReleaseCapture();
    keepIdling = false;
    ShowWindow(SW_HIDE);
}

bool ToolPopoutWnd::PreTranslateMessage(MSG* msg) {
    // The range from WM_LBUTTONDOWN to WM_MBUTTONDBLCLK also takes in button releases, so either a
    // press or a release ends the strip and the message is consumed.
    if ((msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
        (msg->message >= WM_LBUTTONDOWN && msg->message <= WM_MBUTTONDBLCLK)) {
        Dismiss();
        return true;
    }
    MSG waiting;
    // The next idle pass is posted only when nothing is waiting for the strip, so that idle work
    // does not hold up its input.
    if (keepIdling && !PeekMessageA(&waiting, m_handle, 0, 0, PM_NOREMOVE)) {
        ::PostMessageA(m_handle, kPopoutIdleMessage, 0, 0);
    }
    return false;
}
