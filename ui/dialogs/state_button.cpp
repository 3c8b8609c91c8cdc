/*
 * Draws formatted-text layouts on owner-drawn controls. Each control owns one layout tree and
 * frees it in its destructor. Both controls pass the tree to one local routine that measures it,
 * centres it in a rectangle and draws it in the DC's selected font and a given colour. The button
 * insets its face and lets the layout shrink. The static first fills its parent's static
 * background, greys while disabled and draws at a single size.
 */
#include "ui/dialogs/state_button.h"

#include "engine/text/layout.h"
#include "engine/core/services/text_style.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/render/port_text.h"

namespace {
constexpr int kInset = 2;
constexpr int kMoreScriptLevels = 4;   // smaller sizes tried after the first measure

// Draws `layout` centred in `area` of the DC, in the font the DC has selected and the
// colour given; with `moreLevels`, a layout that does not fit is measured again up to that
// many script levels smaller.
void DrawLayoutCentred(LayoutNode* layout, HDC dc, const RECT& area, int moreLevels, COLORREF color) {
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    GraphicsPort port;
    LayoutDrawState state;
    MakeDrawStateForDC(&state, &port, dc, false);
    // Each channel is stored one above its 0 to 255 value, so black goes in as 1, 1, 1 and no
    // channel is ever 0.
    state.style.field[kStyleRed] = static_cast<int16_t>(GetRValue(color) + 1);
    state.style.field[kStyleGreen] = static_cast<int16_t>(GetGValue(color) + 1);
    state.style.field[kStyleBlue] = static_cast<int16_t>(GetBValue(color) + 1);
    // The whole tree is marked dirty before every measure so that the raised script level reaches
    // each node. With moreLevels 4 there are at most five measures, and the last result is drawn
    // even if it still does not fit.
    for (int tries = 0;; ++tries) {
        MarkLayoutSubtreeDirty(layout);
        MeasureLayout(layout, &state);
        const bool fits = layout->width < areaWidth && layout->ascent + layout->descent < areaHeight;
        if (fits || tries >= moreLevels) break;
        ++state.style.field[kStyleScriptLevel];
    }
    const int height = layout->ascent + layout->descent;
    // Centring uses integer halving: a 31-pixel layout in a 50-pixel area starts 9 pixels in, and
    // a layout wider than the area overhangs both sides. y is the baseline, which is the centred
    // top plus the ascent.
    state.x = static_cast<int16_t>(area.left + (areaWidth - layout->width) / 2);
    state.y = static_cast<int16_t>(area.top + (areaHeight - height) / 2 + layout->ascent);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawLayout(layout, &state);
    SetBkMode(dc, oldMode);
}

}  // namespace

StateButton::~StateButton() { FreeLayoutNode(layout); }

bool StateButton::SetLayout(LayoutNode* tree) {
    // Setting the same tree again frees nothing; any other tree replaces the old one and frees it.
    if (layout != tree) FreeLayoutNode(layout);
    layout = tree;
    if (m_handle) Invalidate(true);
    return layout != nullptr;
}

void StateButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (!layout) return;
    HDC dc = dis->hDC;
    RECT area = dis->rcItem;
    InflateRect(&area, -kInset, -kInset);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    DrawLayoutCentred(layout, dc, area, kMoreScriptLevels, RGB(0, 0, 0));
    SelectObject(dc, oldFont);
}

LayoutStatic::~LayoutStatic() { FreeLayoutNode(layout); }

bool LayoutStatic::AttachItem(HWND dialog, int id) {
    HWND item = ::GetDlgItem(dialog, id);
    if (!item) return false;
    // Attaching the same control again does nothing. A previous window is detached only when this
    // object is its permanent wrapper, and the handle is cleared either way before Attach.
    if (m_handle == item) return true;
    if (m_handle && FromHandlePermanent(m_handle) == this) Detach();
    m_handle = nullptr;
    return Attach(item);
}

bool LayoutStatic::SetLayout(LayoutNode* tree) {
    if (layout != tree) FreeLayoutNode(layout);
    layout = tree;
    if (m_handle) ::InvalidateRect(m_handle, nullptr, TRUE);
    return layout != nullptr;
}

bool LayoutStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result);
    const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    HDC dc = dis->hDC;
    // The parent's background for statics, as a plain static of the dialog has it.
    HWND parent = ::GetParent(m_handle);
    // Uses the brush the parent returns for WM_CTLCOLORSTATIC, or the button-face colour when it
    // returns none.
    auto brush = reinterpret_cast<HBRUSH>(
        ::SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_handle)));
    ::FillRect(dc, &dis->rcItem, brush ? brush : ::GetSysColorBrush(COLOR_BTNFACE));
    if (layout) {
        HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(m_handle, WM_GETFONT, 0, 0)));
        const bool enabled = ::IsWindowEnabled(m_handle) != FALSE;
        DrawLayoutCentred(layout, dc, dis->rcItem, 0, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        SelectObject(dc, oldFont);
    }
    if (result) *result = TRUE;
    return true;
}
