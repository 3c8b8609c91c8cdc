/*
 * Gives each control wrapper its runtime class and adds the behaviour that reaches past plain
 * messages: owner-drawn buttons get their WM_DRAWITEM, and drag lists run the drag. The parent
 * hands the registered drag-list notification back to OnChildNotify, which sends each stage to
 * BeginDrag, Dragging, Dropped or CancelDrag. dragSource_ carries the item picked at the start of
 * a drag through to the drop. lastInsert_ remembers the mark on screen so that unchanged marks are
 * not drawn again.
 */
#include "classlib/dialog_controls.h"

#include <vector>

IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDragListBox, CListBox)

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

bool CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The parent's WM_DRAWITEM for this button is drawn here, and the result TRUE marks it
    // handled.
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (result) *result = TRUE;
        return true;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

UINT DragListMessage() {
    // The function-local static registers the message on the first call only, and later calls
    // return the same number.
    static const UINT message = ::RegisterWindowMessageA(DRAGLISTMSGSTRING);
    return message;
}

bool CDragListBox::MakeDragList() {
    INITCOMMONCONTROLSEX init = { sizeof init, ICC_WIN95_CLASSES };
    ::InitCommonControlsEx(&init);
    // Fixes the message number before the list can send its first notification, so OnChildNotify
    // has a number to compare with.
    DragListMessage();
    return ::MakeDragList(m_handle) != FALSE;
}

bool CDragListBox::BeginDrag(CPoint point) {
    // No auto-scroll at the start: the item must be under the pointer as it stands.
    dragSource_ = ItemFromPt(point, false);
    if (dragSource_ < 0) return false;
    DrawInsert(dragSource_);
    return true;
}

UINT CDragListBox::Dragging(CPoint point) {
    const int index = ItemFromPt(point);
    DrawInsert(index);
    return index >= 0 ? DL_MOVECURSOR : DL_STOPCURSOR;
}

void CDragListBox::CancelDrag(CPoint) {
    DrawInsert(-1);
    dragSource_ = -1;
}

void CDragListBox::Dropped(int sourceIndex, CPoint point) {
    DrawInsert(-1);
    const int target = ItemFromPt(point, false);
    dragSource_ = -1;
    // A drop outside the items, with no source, or onto the item itself leaves the list as it was.
    if (sourceIndex < 0 || target < 0 || target == sourceIndex) return;
    const int length = GetTextLen(sourceIndex);
    if (length < 0) return;
    // One more than the length, for the terminating null that LB_GETTEXT writes.
    std::vector<char> text(static_cast<size_t>(length) + 1);
    GetText(sourceIndex, text.data());
    const DWORD_PTR data = GetItemData(sourceIndex);
    DeleteString(sourceIndex);
    // The item goes before the one it was dropped on; moving down, that one moved up.
    const int at = target > sourceIndex ? target - 1 : target;
    // Example: moving item 1 onto item 4 deletes 1, so old item 4 is now 3, and inserting at 3
    // puts the text before it.
    const int placed = InsertString(at, text.data());
    if (placed >= 0) {
        SetItemData(placed, data);
        SetCurSel(placed);
    }
}

void CDragListBox::DrawInsert(int index) {
    // A repeated index, -1 included, draws nothing, so Dragging can call this on every move.
    if (index == lastInsert_) return;
    lastInsert_ = index;
    ::DrawInsert(::GetParent(m_handle), m_handle, index);
}

int CDragListBox::ItemFromPt(CPoint point, bool autoScroll) const {
    return ::LBItemFromPt(m_handle, point, autoScroll);
}

bool CDragListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != DragListMessage()) return CListBox::OnChildNotify(message, wParam, lParam, result);
    auto* info = reinterpret_cast<DRAGLISTINFO*>(lParam);
    const CPoint point(info->ptCursor);
    LRESULT r = 0;
    switch (info->uNotification) {
    case DL_BEGINDRAG: r = BeginDrag(point) ? TRUE : FALSE; break;
    case DL_DRAGGING: r = static_cast<LRESULT>(Dragging(point)); break;
    // The source comes from dragSource_, saved by BeginDrag, because the drop notification is read
    // here only for its cursor point.
    case DL_DROPPED: Dropped(dragSource_, point); break;
    case DL_CANCELDRAG: CancelDrag(point); break;
    default: break;
    }
    if (result) *result = r;
    // Every drag-list notification counts as handled, including unknown ones, which answer 0.
    return true;
}
