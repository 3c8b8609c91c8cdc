/*
 * Creates the notation toolbar, which keeps a flag of whether the bar has been moved and opens its
 * symbol menu on the press. Also resizes the floating Script View: StartResize records the bar's
 * frame and the insets between frame and bar, then each Stretch adds the mouse movement to the
 * requested frame. StretchFloatingFrame fits that request, asking the bar's layout through
 * AskLayout, and the actual bar rect is derived back through the insets.
 */
#include "ui/frames/notation_bar.h"

#include "classlib/frame.h"
#include "ui/resource_ids.h"

IMPLEMENT_DYNAMIC(NotationBar, CToolBar)

BEGIN_MESSAGE_MAP(NotationBar, CToolBar)
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

bool NotationBar::CreateBar(CFrameWnd* frame, bool largeButtons) {
    const DWORD style = WS_CHILD | BAR_TOP | BAR_TOOLTIPS | BAR_FLYBY_PROMPTS | BAR_HIDE_IN_PLACE | BAR_SIZE_VARIABLE;
    if (!Create(frame, style, IDW_NOTATION_BAR)) return false;
    const int image = largeButtons ? 24 : 16;
    SetSizes(CSize(image + 7, image + 6), CSize(image, image));
    if (!LoadBitmap(largeButtons ? IDB_NOTATION_BAR_LARGE : IDB_NOTATION_BAR)) return false;
    // Nineteen entries in four groups, with separators at 4, 9 and 14; the last is the symbol menu
    // command.
    static const UINT buttons[19] = {
        32800, 32801, 32802, 32803, ID_SEPARATOR, 32804, 32805, 32806, 32807, ID_SEPARATOR,
        32808, 32809, 32810, 32811, ID_SEPARATOR, 32812, 32813, 32814, kSymbolMenuCommand,
    };
    if (!SetButtons(buttons, 19)) return false;
    CString title;
    title.LoadString(IDS_NOTATION_BAR);
    SetWindowText(title);
    SetWindowPos(nullptr, 0, 0, 200, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The resize above carries SWP_NOMOVE, so it does not count as a placement; the flag starts
    // false.
    placedByUser = false;
    return true;
}

void NotationBar::OnWindowPosChanged(WINDOWPOS* pos) {
    Default();
    // Any change of position, one without SWP_NOMOVE, counts as placed.
    if (pos && !(pos->flags & SWP_NOMOVE)) placedByUser = true;
}

void NotationBar::OnLButtonDown(UINT flags, CPoint point) {
    // The symbol menu opens on the press, not after the button's own tracking.
    const int index = CommandToIndex(kSymbolMenuCommand);
    RECT button{};
    // CommandToIndex gives a negative index when the command is absent, and then the press goes to
    // the toolbar.
    if (index >= 0) GetItemRect(index, &button);
    if (index >= 0 && PtInRect(&button, point)) {
        // The command goes to the owner with lParam 0, as from a menu.
        if (CWnd* owner = GetBarOwner()) owner->SendMessage(WM_COMMAND, kSymbolMenuCommand);
        return;
    }
    CToolBar::OnLButtonDown(flags, point);
}

// ---- Sizing the floating Script View -------------------------------------------------------

namespace {

// Callback for StretchFloatingFrame: asks the bar's horizontal layout for a given width, or for a
// height when byHeight is set.
BarSize AskLayout(void* bar, int32_t length, bool byHeight) {
    const CSize size = static_cast<CControlBar*>(bar)->CalcDynamicLayout(length, LM_HORZ | (byHeight ? LM_LENGTHY : 0));
    return { size.cx, size.cy };
}

BarRect ToBarRect(const RECT& r) { return { r.left, r.top, r.right, r.bottom }; }

}  // namespace

void ScriptViewDockContext::StartResize(int hitTest, CPoint point) {
    m_dragging = false;
    m_sizingEdge = hitTest;
    InitLoop();
    const CSize size = m_bar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
    CRect bar;
    m_bar->GetWindowRect(&bar);
    bar.right = bar.left + size.cx;
    bar.bottom = bar.top + size.cy;
    m_requestedRect = m_actualRect = m_dragRectHorz = m_dragRectVert = bar;
    RECT frame = bar;
    ::AdjustWindowRectEx(&frame, WS_CAPTION | WS_THICKFRAME, FALSE, 0);
    ::InflateRect(&frame, -1, -1);
    m_actualFrameRect = m_frameRectHorz = m_frameRectVert = frame;
    m_frameBorders = CSize((frame.right - frame.left) - bar.Width(), (frame.bottom - frame.top) - bar.Height());
    // The insets let Stretch derive the bar's rect from any fitted frame.
    insets_ = RECT{ bar.left - frame.left, bar.top - frame.top, frame.right - bar.right, frame.bottom - bar.bottom };
    requestedFrame_ = ToBarRect(frame);
    m_stretchPoint = point;
    Stretch(point);
    Track();
}

void ScriptViewDockContext::Stretch(CPoint point) {
    // Measured from the last point, so the request accumulates each move.
    const int dx = point.x - m_stretchPoint.x, dy = point.y - m_stretchPoint.y;
    const int h = m_sizingEdge;
    const bool left = h == HTLEFT || h == HTTOPLEFT || h == HTBOTTOMLEFT;
    const bool top = h == HTTOP || h == HTTOPLEFT || h == HTTOPRIGHT;
    // The request follows the mouse; what is shown is what the bar's layout allows of it.
    if (left) requestedFrame_.left += dx;
    else requestedFrame_.right += dx;
    if (top) requestedFrame_.top += dy;
    else requestedFrame_.bottom += dy;
    const BarRect actual = ToBarRect(m_actualFrameRect);
    // How far the request lies beyond the shown frame on the dragged edges.
    const int32_t towardX = left ? requestedFrame_.left - actual.left : requestedFrame_.right - actual.right;
    const int32_t towardY = top ? requestedFrame_.top - actual.top : requestedFrame_.bottom - actual.bottom;
    RECT desktop{};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    const BarRect r = StretchFloatingFrame(h, actual, { m_frameBorders.cx, m_frameBorders.cy }, towardX, towardY,
                                           AskLayout, m_bar, ToBarRect(desktop));
    m_actualFrameRect = CRect(r.left, r.top, r.right, r.bottom);
    // The bar's rect is the fitted frame less the insets recorded in StartResize.
    m_actualRect = CRect(r.left + insets_.left, r.top + insets_.top, r.right - insets_.right, r.bottom - insets_.bottom);
    m_stretchPoint = point;
    DrawFocusRect();
}
