/*
 * Edits a text style through a face list, a size combo box, three three-state boxes and a colour
 * button with a swatch, and draws a preview from the controls. Two copies are kept. `style`
 * collects colour changes and is the base the controls are read onto. `opened` keeps the style the
 * dialog began with and decides how each box cycles. Loading writes `style` into the controls, and
 * a saving exchange reads them onto a copy that goes to the record. The preview reads them the
 * same way without an exchange, so an unreadable size never stops it drawing.
 */
#include "ui/dialogs/text_style_dialog.h"

#include <cstdio>
#include <cstring>

#include "classlib/thread_windows.h"
#include "engine/core/services/colors.h"
#include "engine/core/sketch.h"
#include "engine/text/text_style.h"
#include "platform/rules/colors.h"
#include "platform/rules/font_list.h"
#include "platform/rules/text_style_rules.h"
#include "platform/win32/fonts.h"
#include "platform/win32/render/graphics_port.h"
#include "ui/dialogs/smart_edit.h"
#include "ui/doc/document_services.h"
#include "ui/frames/text_palette.h"
#include "ui/resource_ids.h"

namespace {

constexpr int kFaceList = 1121, kSizeList = 1122, kBoldBox = 1123, kItalicBox = 1124, kUnderlineBox = 1125;
constexpr int kColorButton = 1248, kSwatch = 1249, kPreview = 1265;
constexpr int kSizeTextLimit = 40;
RememberedPosition gTextStylePosition{};

// The field each state box shows.
int32_t FieldOfBox(int id) {
    // Any id other than bold or italic maps to underline.
    return id == kBoldBox ? kStyleWeight : id == kItalicBox ? kStyleSlant : kStyleUnderline;
}

}  // namespace

BEGIN_MESSAGE_MAP(TextStyleDialog, CYRNDialog)
    ON_CONTROL(CBN_EDITUPDATE, kSizeList, OnSizeEdited)
    ON_CONTROL(CBN_SELCHANGE, kFaceList, OnListChoice)
    ON_CONTROL(CBN_SELCHANGE, kSizeList, OnListChoice)
    ON_CONTROL_RANGE(BN_CLICKED, kBoldBox, kUnderlineBox, OnStateBox)
    ON_COMMAND(kColorMenuCommand, OnColorMenu)  // the colour button asking for its menu
    ON_BN_CLICKED(kSwatch, OnColorPicker)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

TextStyleDialog::TextStyleDialog(TextStyle* r) : CYRNDialog(IDD_TEXT_STYLE, r, nullptr, false) {
    if (r) style = opened = *r;
}

bool TextStyleDialog::ExchangeRememberedPosition(bool save, DialogCorner* corner) {
    return ExchangePosition(&gTextStylePosition, save, corner);
}

bool TextStyleDialog::OnInitDialog() {
    const bool result = CYRNDialog::OnInitDialog();
    colourButton.Attach(::GetDlgItem(m_handle, kColorButton));
    // The size's edit holds the digits its reader reads, and pastes only digits.
    TakeAsNumberField(::GetDlgItem(m_handle, kSizeList), kSizeTextLimit, "0123456789");
    return result;
}

void TextStyleDialog::DoDataExchange(CDataExchange* dx) {
    CYRNDialog::DoDataExchange(dx);
    if (!dx->m_saving) {
        LoadTextStyleControls();
        return;
    }
    // Read into a copy: a refused size leaves the edited style as it was.
    TextStyle result = style;
    SaveTextStyleControls(&result, dx);
    if (record) *static_cast<TextStyle*>(record) = result;
}

void TextStyleDialog::LoadTextStyleControls() {
    HWND faces = ::GetDlgItem(m_handle, kFaceList);
    HWND sizes = ::GetDlgItem(m_handle, kSizeList);
    ::SendMessageA(faces, CB_RESETCONTENT, 0, 0);
    const FontList& list = TheFontList();
    // Starts at 1, so item 0 of the font list is never offered.
    for (int32_t i = 1; i < list.size; ++i)
        ::SendMessageA(faces, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list.items[i].faceName));
    const int16_t font = style.field[kStyleFont];
    // A font of 0 or less selects no face, and saving then keeps the style's font. An unknown name
    // makes CB_FINDSTRINGEXACT answer CB_ERR, and selecting that clears the selection.
    if (font > 0) {
        const char* name = FontForNumber(list, font).faceName;
        ::SendMessageA(faces, CB_SETCURSEL, WPARAM(::SendMessageA(faces, CB_FINDSTRINGEXACT, WPARAM(-1),
                                                                  reinterpret_cast<LPARAM>(name))), 0);
    }

    ::SendMessageA(sizes, CB_RESETCONTENT, 0, 0);
    for (int32_t points : kOfferedSizes) {
        char text[16];
        std::snprintf(text, sizeof text, "%i", int(points));
        ::SendMessageA(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // A size of 0 or less leaves the size box empty, which saving takes as no change.
    const int32_t size = style.field[kStyleSize] > 0 ? style.field[kStyleSize] : 0;
    if (size != 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%i", int(size));
        int index = int(::SendMessageA(sizes, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text)));
        // A size that is not among kOfferedSizes is added at the index OfferedSizeInsertIndex
        // gives, then selected.
        if (index < 0) {
            index = int(::SendMessageA(sizes, CB_INSERTSTRING, WPARAM(OfferedSizeInsertIndex(size)),
                                       reinterpret_cast<LPARAM>(text)));
        }
        ::SendMessageA(sizes, CB_SETCURSEL, WPARAM(index), 0);
        ::SetWindowTextA(sizes, text);
    }

    for (int id : { kBoldBox, kItalicBox, kUnderlineBox }) {
        const int16_t value = style.field[FieldOfBox(id)];
        // 0 (mixed across the selection) shows as indeterminate, 1 as off and 2 as on; any other
        // value leaves the box as it was.
        if (value == 0) ::CheckDlgButton(m_handle, id, BST_INDETERMINATE);
        else if (value == 1) ::CheckDlgButton(m_handle, id, BST_UNCHECKED);
        else if (value == 2) ::CheckDlgButton(m_handle, id, BST_CHECKED);
    }
}

void TextStyleDialog::SaveTextStyleControls(TextStyle* into, CDataExchange* dx) {
    HWND faces = ::GetDlgItem(m_handle, kFaceList);
    const int face = int(::SendMessageA(faces, CB_GETCURSEL, 0, 0));
    if (face >= 0) {
        char name[64] = "";
        // The face name must fit in 64 bytes with its terminator; a longer one leaves the font
        // unchanged.
        if (::SendMessageA(faces, CB_GETLBTEXTLEN, WPARAM(face), 0) < LRESULT(sizeof name)) {
            ::SendMessageA(faces, CB_GETLBTEXT, WPARAM(face), reinterpret_cast<LPARAM>(name));
            into->field[kStyleFont] = static_cast<int16_t>(FindFontIndex(name) + 1);
        }
    }
    for (int id : { kBoldBox, kItalicBox, kUnderlineBox }) {
        const UINT state = ::IsDlgButtonChecked(m_handle, id);
        // An indeterminate box writes nothing, so the field keeps whatever `into` already held.
        if (state == BST_UNCHECKED) into->field[FieldOfBox(id)] = 1;
        else if (state == BST_CHECKED) into->field[FieldOfBox(id)] = 2;
    }
    char text[kSizeTextLimit + 1] = "";
    ::GetDlgItemTextA(m_handle, kSizeList, text, sizeof text);
    if (text[0] == 0) return;
    float points = 0;
    if (!dx) {
        // The preview shows what the field would give, and nothing of a refused size.
        const int32_t twentieths = ParseSizeText(text);
        // Twentieths are cut to whole points, so a reading of 250 gives 12. A size that
        // IsAcceptableSize turns down leaves the preview's size as it was.
        if (IsAcceptableSize(twentieths)) into->field[kStyleSize] = static_cast<int16_t>(twentieths / 20);
        return;
    }
    if (!ReadNumberField(kSizeList, &points, dx)) return;
    // Compared before converting: a long run of digits would not fit the style's field.
    if (!(points >= 1.0f && points <= float(kLargestSize / 20))) {
        // The size box becomes the control the failed exchange returns to, and the alert is shown
        // before failing.
        dx->PrepareCtrl(kSizeList);
        failedControl = kSizeList;
        CString message;
        message.LoadString(IDS_SIZE_OUT_OF_RANGE);
        MessageBoxOverAll(m_handle, message, nullptr, MB_OK | MB_ICONINFORMATION);
        dx->Fail();
    }
    // The cast drops the fraction: 12.7 becomes 12.
    into->field[kStyleSize] = static_cast<int16_t>(points);
}

void TextStyleDialog::OnSizeEdited() {
    // Guards against re-entry while this handler rewrites the box's own text.
    if (filtering) return;
    filtering = true;
    char text[kSizeTextLimit + 1] = "";
    HWND sizes = ::GetDlgItem(m_handle, kSizeList);
    ::GetWindowTextA(sizes, text, sizeof text);
    const size_t keep = DigitPrefixLength(text);
    // Text past the leading run that DigitPrefixLength counts is cut off, and the caret is placed
    // at the cut.
    if (text[keep] != 0) {
        text[keep] = 0;
        ::SetWindowTextA(sizes, text);
        ::SendMessageA(sizes, CB_SETEDITSEL, 0, MAKELPARAM(keep, keep));
    }
    filtering = false;
    RepaintPreview();
}

void TextStyleDialog::OnListChoice() { RepaintPreview(); }

void TextStyleDialog::OnStateBox(UINT id) {
    const int box = int(id);
    const UINT state = ::IsDlgButtonChecked(m_handle, box);
    UINT next = BST_UNCHECKED;
    // A field that was mixed (0) when the dialog opened cycles through three states:
    // indeterminate, then off, then on, then back to indeterminate. A field that was 1 or more
    // only toggles between on and off.
    if (opened.field[FieldOfBox(box)] >= 1) {
        // A field the whole selection had set only turns on and off.
        next = state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    } else {
        next = state == BST_UNCHECKED ? BST_CHECKED : state == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED;
    }
    ::CheckDlgButton(m_handle, box, next);
    RepaintPreview();
}

void TextStyleDialog::OnColorMenu() {
    uint32_t color = kNoStyleColor;
    StyleToColorRef(&style, &color);
    // The style counts as coloured only when its red field is set and it converts to a real
    // colour. The menu's reference colour is that colour, else the front sketch's contrast colour,
    // else black.
    const bool hasColor = style.field[kStyleRed] != 0 && color != kNoStyleColor;
    GraphicsPort* port = gEngine.frontSketch ? SketchViewPort(gEngine.frontSketch) : nullptr;
    const COLORREF reference = hasColor ? color : port ? port->contrastColor : RGB(0, 0, 0);
    RECT button{};
    ::GetWindowRect(::GetDlgItem(m_handle, kColorButton), &button);
    COLORREF chosen = 0;
    // The menu opens at the button's bottom-left corner in screen coordinates; if no colour is
    // chosen, nothing changes.
    if (ChooseColorFromMenu(POINT{ button.left, button.bottom }, hasColor, reference, reference, &chosen))
        ApplyColor(chosen);
}

void TextStyleDialog::OnColorPicker() {
    uint32_t color = 0;
    if (PickStyleColor(&style, &color)) ApplyColor(color);
}

void TextStyleDialog::ApplyColor(COLORREF color) {
    // The colour goes into a style filled with 0, which is then laid over `style`. The swatch is
    // invalidated too, because it draws from `style`.
    TextStyle overlay{};
    FillTextStyle(&overlay, 0);
    ColorRefToStyle(color, &overlay);
    OverrideTextStyle(&style, &overlay);
    RepaintPreview();
    ::InvalidateRect(::GetDlgItem(m_handle, kSwatch), nullptr, TRUE);
}

void TextStyleDialog::RepaintPreview() { ::InvalidateRect(::GetDlgItem(m_handle, kPreview), nullptr, TRUE); }

void TextStyleDialog::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    HDC dc = dis->hDC;
    if (id == kColorButton) {
        // The colour button is drawn 2 pixels wider on the right, and the swatch's face starts 2
        // pixels left of its own rectangle.
        DRAWITEMSTRUCT wider = *dis;
        wider.rcItem.right += 2;
        colourButton.DrawItem(&wider);
        return;
    }
    if (id == kSwatch) {
        RECT face = dis->rcItem;
        face.left -= 2;
        FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &face, (dis->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        const RECT& r = dis->rcItem;
        // The colour bar is inset 3 pixels at the top, bottom and right, and is filled only when
        // the style is coloured.
        RECT bar{ r.left, r.top + 3, r.right - 3, r.bottom - 3 };
        uint32_t color = kNoStyleColor;
        StyleToColorRef(&style, &color);
        if (style.field[kStyleRed] != 0 && color != kNoStyleColor) {
            HBRUSH brush = CreateSolidBrush(color);
            FillRect(dc, &bar, brush);
            DeleteObject(brush);
        }
        return;
    }
    if (id != kPreview) return;
    // The preview reads the controls into a copy: a box passing through a state on its
    // way back to the third one must not leave that state in the edited style.
    TextStyle shown = style;
    SaveTextStyleControls(&shown, nullptr);
    COLORREF background = RGB(255, 255, 255);
    // Takes the background from the front sketch, read inside its scope, or uses white when there
    // is no sketch.
    if (gEngine.frontSketch) {
        SketchScope scope(gEngine.frontSketch);
        background = CurrentBackground();
    }
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &dis->rcItem, brush);
    DeleteObject(brush);
    LOGFONTA logFont{};
    HFONT font = CreateStyleFont(&shown, &logFont);
    // When no font can be made, the DC's current font draws the text; the made font is deleted
    // only after the old font is selected back.
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetTextColorFromStyle(dc, &shown);
    SetBkMode(dc, TRANSPARENT);
    RECT text = dis->rcItem;
    DrawTextA(dc, "Preview", -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    if (old) SelectObject(dc, old);
    if (font) DeleteObject(font);
}
