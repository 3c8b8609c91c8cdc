/*
 * Wraps the common-controls toolbar as a control bar. CreateEx splits the bar's own style bits
 * from the window style, creates the control, hands it the sizes stored by SetSizes and stops its
 * tooltip window from taking activation. One bitmap owned by the object supplies the images, which
 * SetButtons gives in order to the buttons that are not separators. A button's style word keeps
 * the control's style in the low word and the state with its enabled bit flipped in the high word.
 * Layout reads each button's width and wraps rows greedily through the control's wrap flags, with
 * CalcFixedLayout and CalcDynamicLayout picking the wrap width from the docking mode.
 */
#include "classlib/controlbar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

// Width of a separator that names none.
constexpr int kDefaultSeparator = 8;

// XOR flips only the enabled bit, so a set bit in the high word means disabled and the other state
// bits pass through. ButtonFromStyle flips it back, so a style read and written unchanged leaves
// the button as it was.
UINT StyleFromButton(const TBBUTTON& b) {
    UINT state = b.fsState ^ TBSTATE_ENABLED;   // "disabled" in the bar's terms
    return MAKELONG(b.fsStyle, state);
}

void ButtonFromStyle(UINT style, TBBUTTON& b) {
    b.fsStyle = static_cast<BYTE>(LOWORD(style));
    b.fsState = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
}

// The tip window's own procedure, kept on the window while ours stands before it.
constexpr char kTipProcProp[] = "ClasslibTipProc";

// A bar's tip is only to be read: it is never activated and never given the keyboard. A
// click that reaches it (it can lie over a view's corner) takes it down and leaves the
// program as it was. It is not made transparent to clicks: under Wine a click on a tip's
// own X window that the tip passes on is lost, not given to the window under it.
LRESULT CALLBACK BarTipProc(HWND tip, UINT message, WPARAM wParam, LPARAM lParam) {
    // The control's own procedure, stored by KeepTipOutOfTheWay before the swap, so it is there on
    // every message this procedure sees.
    auto own = reinterpret_cast<WNDPROC>(::GetPropA(tip, kTipProcProp));
    switch (message) {
    case WM_MOUSEACTIVATE:
        // Answered here without reaching the tip's own procedure, so a click never activates the
        // tip.
        return MA_NOACTIVATE;
    // The tip's own procedure goes back on the window, and the property is removed, before the
    // message is passed on below.
    case WM_NCDESTROY:
        ::SetWindowLongPtrA(tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
        ::RemovePropA(tip, kTipProcProp);
        break;
    default:
        break;
    }
    // With the property gone there is no procedure to call on to, so the default handling is used.
    return own ? ::CallWindowProcA(own, tip, message, wParam, lParam) : ::DefWindowProcA(tip, message, wParam, lParam);
}

void KeepTipOutOfTheWay(HWND tip) {
    // A tip that already has the property is already subclassed. Swapping again would store
    // BarTipProc as the tip's own procedure, and that procedure would then keep calling itself.
    if (!tip || ::GetPropA(tip, kTipProcProp)) return;
    const LONG_PTR own = ::GetWindowLongPtrA(tip, GWLP_WNDPROC);
    // The property is set before the procedure is swapped. If it cannot be set, the tip keeps its
    // own procedure and nothing changes.
    if (!own || !::SetPropA(tip, kTipProcProp, reinterpret_cast<HANDLE>(own))) return;
    ::SetWindowLongPtrA(tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BarTipProc));
}

}  // namespace

CToolBar::CToolBar() {
    m_leftBorder = m_rightBorder = 1;
    m_topBorder = m_bottomBorder = 1;
}

// The object owns the bitmap given to SetBitmap or LoadBitmap and deletes it only after the window
// is gone.
CToolBar::~CToolBar() {
    if (m_handle) DestroyWindow();
    if (m_buttonImages) ::DeleteObject(m_buttonImages);
}

bool CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
    // Passes the borders already set, so CreateEx's SetBorders keeps them as they are.
    return CreateEx(parent, 0, style, CRect(m_leftBorder, m_topBorder, m_rightBorder, m_bottomBorder), id);
}

bool CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect borders, UINT id) {
    ::InitCommonControls();
    SetBorders(borders.left, borders.top, borders.right, borders.bottom);
    // Bar bits stay with the object and the rest become window style. The CCS flags stop the
    // control from placing or sizing itself, which leaves the layout below to set its size.
    m_barStyle = style & BAR_STYLE_MASK;
    DWORD windowStyle = (style & ~BAR_STYLE_MASK) | ctrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY |
                        CCS_NODIVIDER | CCS_NORESIZE;
    if (m_barStyle & BAR_TOOLTIPS) windowStyle |= TBSTYLE_TOOLTIPS;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAME, nullptr, windowStyle, CRect(0, 0, 100, 100), parent, id)) {
        return false;
    }
    m_barOwner = parent;
    if (parent && parent->IsFrameWnd()) m_dockSite = static_cast<CFrameWnd*>(parent);
    // The control must know the TBBUTTON size before any button is added.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // Applies sizes that SetSizes may have stored before the window existed.
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(m_imageSize.cx, m_imageSize.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(m_buttonSize.cx, m_buttonSize.cy));
    KeepTipOutOfTheWay(reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS)));
    return true;
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
    m_buttonSize = button;
    m_imageSize = image;
    // Without a window the sizes are only stored, and CreateEx applies them later.
    if (m_handle) {
        SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(image.cx, image.cy));
        SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(button.cx, button.cy));
        Invalidate();
    }
}

bool CToolBar::LoadBitmap(UINT resourceId) {
    return LoadBitmap(MAKEINTRESOURCEA(resourceId));
}

bool CToolBar::LoadBitmap(const char* resourceName) {
    // LR_LOADMAP3DCOLORS maps the bitmap's gray shades to the system's 3D colors.
    auto bitmap = static_cast<HBITMAP>(::LoadImageA(ResourceModule(), resourceName, IMAGE_BITMAP,
                                                    0, 0, LR_LOADMAP3DCOLORS));
    if (bitmap == nullptr) return false;
    return SetBitmap(bitmap);
}

bool CToolBar::SetBitmap(HBITMAP bitmap) {
    // Takes ownership of the new bitmap and frees the old one. Passing the same handle again does
    // not delete it.
    if (m_buttonImages && m_buttonImages != bitmap) ::DeleteObject(m_buttonImages);
    m_buttonImages = bitmap;
    ApplyBitmap();
    return true;
}

void CToolBar::ApplyBitmap() {
    if (!m_handle || !m_buttonImages) return;
    BITMAP info{};
    ::GetObjectA(m_buttonImages, sizeof info, &info);
    // The bitmap is one strip of images: a strip 160 pixels wide with 16-pixel images gives 10.
    // With no image width set the count is 0.
    int count = m_imageSize.cx > 0 ? info.bmWidth / m_imageSize.cx : 0;
    TBREPLACEBITMAP replace{};
    replace.hInstOld = nullptr;
    replace.nIDOld = 0;
    // The control keeps one image well: the first call adds it, later calls replace it.
    static_assert(sizeof(UINT_PTR) >= sizeof(HBITMAP));
    // The window property records the bitmap handle last given to the control, so a later bitmap
    // replaces that one rather than adding a second.
    if (GetProp(m_handle, "ClasslibWell") == nullptr) {
        TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(m_buttonImages)};
        SendMessage(TB_ADDBITMAP, count, reinterpret_cast<LPARAM>(&add));
        ::SetPropA(m_handle, "ClasslibWell", m_buttonImages);
    } else {
        replace.nIDOld = reinterpret_cast<UINT_PTR>(GetProp(m_handle, "ClasslibWell"));
        replace.hInstNew = nullptr;
        replace.nIDNew = reinterpret_cast<UINT_PTR>(m_buttonImages);
        replace.nButtons = count;
        SendMessage(TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&replace));
        ::SetPropA(m_handle, "ClasslibWell", m_buttonImages);
    }
    Invalidate();
}

// Removes every button first. A null ids makes every button a separator.
bool CToolBar::SetButtons(const UINT* ids, int count) {
    if (!m_handle || count < 0) return false;
    while (SendMessage(TB_BUTTONCOUNT) > 0) SendMessage(TB_DELETEBUTTON, 0);
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        if (ids == nullptr || ids[i] == ID_SEPARATOR) {
            b.fsStyle = TBSTYLE_SEP;
            b.idCommand = ids ? 0 : 0;
        } else {
            b.idCommand = static_cast<int>(ids[i]);
            // Image indices count only buttons: for {A, separator, B}, A gets image 0 and B gets
            // image 1.
            b.iBitmap = image++;
            b.fsState = TBSTATE_ENABLED;
        }
        // Stops at the first add that fails, leaving the buttons already added in place.
        if (!SendMessage(TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b))) return false;
    }
    return true;
}

int CToolBar::GetCount() const {
    return m_handle ? static_cast<int>(SendMessage(TB_BUTTONCOUNT)) : 0;
}

int CToolBar::CommandToIndex(UINT id) const {
    return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id));
}

UINT CToolBar::GetItemID(int index) const {
    TBBUTTON b{};
    if (!SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&b))) return 0;
    // Answers 0 for an index the control rejects, and ID_SEPARATOR for a separator whatever its
    // command.
    return (b.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(b.idCommand);
}

void CToolBar::GetItemRect(int index, RECT* rect) const {
    // A rect that cannot be read, for example at a bad index, comes back empty rather than left as
    // the caller passed it.
    if (!SendMessage(TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect))) ::SetRectEmpty(rect);
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
    TBBUTTON b{};
    // A bad index gives all zeros, which SetButtonStyle then passes on to SetButtonInfo, where the
    // same bad index makes it return without change.
    if (!SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&b))) {
        id = 0;
        style = 0;
        image = 0;
        return;
    }
    id = static_cast<UINT>(b.idCommand);
    style = StyleFromButton(b);
    image = b.iBitmap;
}

UINT CToolBar::GetButtonStyle(int index) const {
    UINT id, style;
    int image;
    GetButtonInfo(index, id, style, image);
    return style;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
    UINT id, old;
    int image;
    GetButtonInfo(index, id, old, image);
    SetButtonInfo(index, id, style, image);
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
    TBBUTTON old{};
    if (!SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&old))) return;
    TBBUTTON b = old;
    b.idCommand = static_cast<int>(id);
    b.iBitmap = image;
    ButtonFromStyle(style, b);
    // b starts as a copy of old, so only the fields set above can differ. Nothing is done if they
    // match.
    if (std::memcmp(&b, &old, sizeof b) == 0) return;
    // The control cannot turn a button into a separator or change a separator's
    // width in place: the button is replaced.
    SendMessage(WM_SETREDRAW, FALSE);
    SendMessage(TB_DELETEBUTTON, index);
    SendMessage(TB_INSERTBUTTONA, index, reinterpret_cast<LPARAM>(&b));
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate();
}

std::vector<CToolBar::Item> CToolBar::ReadItems() const {
    std::vector<Item> items;
    int count = GetCount();
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Item item{};
        SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&item.button));
        // Hidden buttons take no room, and the wrap loop skips them.
        if (item.button.fsState & TBSTATE_HIDDEN) {
            item.width = 0;
        } else if (item.button.fsStyle & TBSTYLE_SEP) {
            // A separator keeps its width in iBitmap. Width 0 means the default of 8.
            item.width = item.button.iBitmap > 0 ? item.button.iBitmap : kDefaultSeparator;
        } else {
            RECT r{};
            item.width = SendMessage(TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)) && r.right > r.left
                ? static_cast<int>(r.right - r.left) : m_buttonSize.cx;
            // A drop-down's arrow widens it; the control knows by how much.
            item.width = std::max<int>(item.width, m_buttonSize.cx);
        }
        items.push_back(item);
    }
    return items;
}

// Greedy row wrapping. x is the position in the current row, and rowWidth ends at the last button,
// so trailing separators add no width. With width 50 and three 23-pixel buttons, the third does
// not fit after 46, so the second gets the wrap flag and the result is 46 wide and two buttons
// high.
CSize CToolBar::WrapLayout(int width, bool commit) {
    std::vector<Item> items = ReadItems();
    int x = 0;
    int rowWidth = 0;
    int maxWidth = 0;
    int height = items.empty() ? 0 : m_buttonSize.cy;
    std::vector<bool> wrap(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.width == 0) continue;
        bool separator = (item.button.fsStyle & TBSTYLE_SEP) != 0;
        // The first item of a row is always placed, even when it alone is too wide, so a width of
        // 0 puts one item on each row.
        if (x > 0 && x + item.width > width) {
            if (separator) {
                // A separator at the end of a row becomes the gap between rows.
                wrap[i] = true;
                // The gap is two thirds of the separator's width in integer division: a default
                // separator of 8 adds 16/3 = 5 pixels.
                height += m_buttonSize.cy + item.width * 2 / 3;
                maxWidth = std::max(maxWidth, rowWidth);
                x = rowWidth = 0;
                continue;
            }
            size_t last = i;
            while (last > 0 && items[last - 1].width == 0) --last;
            if (last > 0) wrap[last - 1] = true;
            height += m_buttonSize.cy;
            maxWidth = std::max(maxWidth, rowWidth);
            x = rowWidth = 0;
        }
        x += item.width;
        if (!separator) rowWidth = x;
    }
    maxWidth = std::max(maxWidth, rowWidth);
    if (commit) {
        for (size_t i = 0; i < items.size(); ++i) {
            BYTE state = items[i].button.fsState;
            // Every item is given its computed flag, so wraps from an earlier layout are cleared
            // as well.
            BYTE wanted = wrap[i] ? (state | TBSTATE_WRAP) : (state & ~TBSTATE_WRAP);
            if (wanted != state) {
                // By position, since separators share command 0; and through the button
                // information, since a plain state change does not make every control lay
                // its buttons out again.
                TBBUTTONINFOA info{};
                info.cbSize = sizeof info;
                info.dwMask = TBIF_STATE | TBIF_BYINDEX;
                info.fsState = wanted;
                SendMessage(TB_SETBUTTONINFOA, i, reinterpret_cast<LPARAM>(&info));
            }
        }
        SendMessage(TB_AUTOSIZE);
    }
    return CSize(maxWidth + m_leftBorder + m_rightBorder, height + m_topBorder + m_bottomBorder);
}

CSize CToolBar::LayoutFor(int length, DWORD mode) {
    CSize borders(0, 0);
    // Edges drawn by the bar add 2 pixels on each side named in its style.
    if (m_barStyle & BAR_BORDER_LEFT) borders.cx += 2;
    if (m_barStyle & BAR_BORDER_RIGHT) borders.cx += 2;
    if (m_barStyle & BAR_BORDER_TOP) borders.cy += 2;
    if (m_barStyle & BAR_BORDER_BOTTOM) borders.cy += 2;
    bool commit = true;
    CSize size;
    if (mode & LM_DOCKED_VERT) {
        // Docked upright: one button per row.
        size = WrapLayout(0, commit);
    } else if (mode & LM_DOCKED_HORZ) {
        // 32767 never runs out, which keeps the buttons in one row.
        size = WrapLayout(32767, commit);
    } else if (mode & LM_MRUWIDTH) {
        // The remembered width includes the bar's own borders (see LM_REMEMBER below), so they are
        // taken off here to get back the same wrap width.
        size = WrapLayout(m_lastFloatingWidth - m_leftBorder - m_rightBorder, commit);
    } else if (mode & LM_LENGTHY) {
        // The layout whose height comes nearest the length asked for, the wider on a tie.
        CSize best = WrapLayout(32767, false);
        int bestWidth = 32767;
        // Each pass uses one pixel less than the width the last layout actually used, so every
        // step forces at least one more wrap and skips widths that give the same layout. Only a
        // strictly closer height replaces best, so on a tie the wider layout stays.
        for (int width = best.cx; width > 0;) {
            CSize s = WrapLayout(width, false);
            if (std::abs(s.cy - length) < std::abs(best.cy - length)) {
                best = s;
                bestWidth = width;
            }
            // Next: the widest wrap narrower than this one.
            int next = s.cx - m_leftBorder - m_rightBorder - 1;
            // Ensures the width always shrinks, so the loop ends once it reaches 0.
            if (next >= width) next = width - 1;
            width = next;
        }
        size = WrapLayout(bestWidth, commit);
    } else if (mode & LM_FULL_LENGTH) {
        size = WrapLayout(32767, commit);
    } else {
        size = WrapLayout(std::max(0, length - static_cast<int>(m_leftBorder + m_rightBorder + borders.cx)), commit);
    }
    // Records the width with the bar's borders but without the drawn edges.
    if (mode & LM_REMEMBER) m_lastFloatingWidth = size.cx;
    return CSize(size.cx + borders.cx, size.cy + borders.cy);
}

CSize CToolBar::CalcFixedLayout(bool stretch, bool horz) {
    CSize size = LayoutFor(-1, horz ? (LM_HORZ | LM_DOCKED_HORZ) : LM_DOCKED_VERT);
    if (stretch) {
        // A stretched bar claims the whole length along the side it is docked to.
        if (horz) size.cx = 32767;
        else size.cy = 32767;
    }
    return size;
}

CSize CToolBar::CalcDynamicLayout(int length, DWORD mode) {
    // Docked bars without BAR_SIZE_VARIABLE keep their fixed layout whatever length is asked.
    if ((mode & (LM_DOCKED_HORZ | LM_DOCKED_VERT)) && !(m_barStyle & BAR_SIZE_VARIABLE)) {
        return CalcFixedLayout((mode & LM_FULL_LENGTH) != 0, (mode & LM_HORZ) != 0);
    }
    if (!(m_barStyle & BAR_SIZE_VARIABLE) && !(mode & (LM_DOCKED_HORZ | LM_DOCKED_VERT))) {
        // A fixed bar floats in one row, or one column when upright.
        return LayoutFor(-1, (mode & LM_HORZ) ? (LM_HORZ | LM_DOCKED_HORZ) : LM_DOCKED_VERT);
    }
    return LayoutFor(length, mode);
}

// Separators are skipped. m_itemCount still counts every button, so m_index is the button's
// position in the control.
void CToolBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) {
    CBarCmdUI state;
    state.m_control = this;
    int count = GetCount();
    state.m_itemCount = static_cast<UINT>(count);
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        if (!SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b))) continue;
        if (b.fsStyle & TBSTYLE_SEP) continue;
        state.m_index = static_cast<UINT>(i);
        state.m_id = static_cast<UINT>(b.idCommand);
        state.DoUpdate(target, disableIfNoHandler);
    }
}

int CToolBar::OnToolHitTest(CPoint point, TOOLINFO* info) const {
    int index = static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
    // A negative index means the point is not on a button.
    if (index < 0 || index >= GetCount()) return -1;
    TBBUTTON b{};
    if (!SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&b)) || (b.fsStyle & TBSTYLE_SEP)) {
        return -1;
    }
    if (info) {
        info->hwnd = m_handle;
        info->uId = static_cast<UINT_PTR>(b.idCommand);
        SendMessage(TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&info->rect));
        // The tip text is not stored. The tip asks for it when it shows, by the command id given
        // as uId.
        info->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return b.idCommand;
}
