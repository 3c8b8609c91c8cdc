/*
 * Runs a modal dialog that plots table data, either as rectangular or as polar coordinates, and
 * reads and writes a PlotTableDialogRecord. Two radio buttons set the record's polar flag. Two
 * popup-menu buttons each pick the table column behind one coordinate, and an owner-drawn sample
 * shows the resulting coordinate pair layout. While a column menu is being tracked, openMenu
 * points at it. The measure and draw handlers then turn each menu item's column key into that
 * column's heading layout through HeadingOfKey. Column choices go into the record as soon as they
 * are picked, while DoDataExchange only loads the dialog or saves the polar flag.
 */
#include "release2/ui/win32/plot_table_dialog.h"

#include "engine/core/services/colors.h"
#include "engine/core/services/string_groups.h"
#include "engine/text/layout.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/render/port_text.h"

namespace {

constexpr UINT kTemplate = 273;
constexpr int kRectangularId = 1266, kPolarId = 1267;
constexpr int kSampleId = 1368;
constexpr int kFirstButtonId = 1369, kSecondButtonId = 1370;
// A menu button asks for its menu with its id + 2000.
constexpr int kButtonCommand = 2000;
// The calculator group's coordinate names: x, y for rectangular, r, theta for polar.
constexpr int32_t kNameX = 34, kNameY = 35, kNameTheta = 36, kNameR = 37;

}  // namespace

// For example, the first button's menu request arrives as command 1369 + 2000 = 3369.
BEGIN_MESSAGE_MAP(PlotTableDataDialog, CYRNDialog)
    ON_CONTROL_RANGE(BN_CLICKED, kRectangularId, kPolarId, OnRadio)
    ON_COMMAND_RANGE(kFirstButtonId + kButtonCommand, kSecondButtonId + kButtonCommand, OnColumnButton)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

PlotTableDataDialog::PlotTableDataDialog(PlotTableDialogRecord* r) : CYRNDialog(kTemplate, r, nullptr, false) {}

// Each button is detached from its window while its handle is still set, and only then deleted.
// The sample layout is freed last.
PlotTableDataDialog::~PlotTableDataDialog() {
    for (PopupMenuButton*& button : buttons) {
        if (button && button->m_handle) button->UnsubclassWindow();
        delete button;
        button = nullptr;
    }
    FreeLayoutNode(sample);
}

// The buttons are attached before the base class initialization runs.
bool PlotTableDataDialog::OnInitDialog() {
    const int ids[2] = { kFirstButtonId, kSecondButtonId };
    for (int i = 0; i < 2; ++i) {
        // Without items of their own the buttons ask the dialog for their menus.
        buttons[i] = new PopupMenuButton;
        buttons[i]->Attach(::GetDlgItem(m_handle, ids[i]));
    }
    return CYRNDialog::OnInitDialog();
}

// Saving writes only the polar flag, since OnColumnButton already stores the column choices.
// Loading checks the matching radio button and renews the captions and the sample.
void PlotTableDataDialog::DoDataExchange(CDataExchange* dx) {
    PlotTableDialogRecord* r = Record();
    if (dx->m_saving) {
        // Any state other than rectangular being checked counts as polar.
        r->polar.value.integer = IsDlgButtonChecked(kRectangularId) == BST_CHECKED ? 0 : 1;
        return;
    }
    ::CheckRadioButton(m_handle, kRectangularId, kPolarId, r->polar.value.integer ? kPolarId : kRectangularId);
    RenewCaptions();
    RenewSample();
}

void PlotTableDataDialog::RenewCaptions() {
    const bool polar = Record()->polar.value.integer != 0;
    // In polar mode the buttons read r and theta, otherwise x and y.
    SetDlgItemText(kFirstButtonId, GroupText(kGroupCalculator, polar ? kNameR : kNameX));
    SetDlgItemText(kSecondButtonId, GroupText(kGroupCalculator, polar ? kNameTheta : kNameY));
    ::InvalidateRect(::GetDlgItem(m_handle, kFirstButtonId), nullptr, FALSE);
    ::InvalidateRect(::GetDlgItem(m_handle, kSecondButtonId), nullptr, FALSE);
}

void PlotTableDataDialog::RenewSample() {
    // The old layout is freed before it is replaced. The sample control is then repainted with its
    // background erased.
    FreeLayoutNode(sample);
    sample = BuildCoordinatePairLayout(Record());
    ::InvalidateRect(::GetDlgItem(m_handle, kSampleId), nullptr, TRUE);
}

void PlotTableDataDialog::OnRadio(UINT id) {
    ::CheckRadioButton(m_handle, kRectangularId, kPolarId, int(id));
    // The record changes at once, not waiting for DoDataExchange.
    Record()->polar.value.integer = id == UINT(kPolarId) ? 1 : 0;
    RenewCaptions();
}

// The key is a column number. A column below 1, or a heading entry at or past headings.upper,
// gives null.
LayoutNode* PlotTableDataDialog::HeadingOfKey(ULONG_PTR key) const {
    const PlotTableDialogRecord* r = Record();
    const auto column = static_cast<int32_t>(key);
    const int32_t entry = HeadingEntryOfColumn(column);
    if (column < 1 || entry >= r->headings.upper) return nullptr;
    return static_cast<const ColumnHeadingEntry*>(r->headings.value.pointer)[entry].layout;
}

void PlotTableDataDialog::OnColumnButton(UINT id) {
    // Taking away the 2000 offset recovers the button id, which selects the first or second column
    // field.
    const int button = static_cast<int>(id) - kButtonCommand;
    PlotTableDialogRecord* r = Record();
    DialogField& choice = button == kFirstButtonId ? r->firstColumn : r->secondColumn;
    HWND control = ::GetDlgItem(m_handle, button);
    OwnerDrawMenu menu;
    // The menu starts with the button's caption as a grayed title, up to 80 characters, followed
    // by a separator.
    if (!control || !menu.CreatePopupMenu()) return;
    char title[81] = "";
    ::GetWindowTextA(control, title, sizeof title);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 0, title);
    menu.AppendMenu(MF_SEPARATOR);
    const auto* headings = static_cast<const ColumnHeadingEntry*>(r->headings.value.pointer);
    // Both menus list the columns from 1 to firstColumn.upper − 1.
    const int32_t columns = r->firstColumn.upper;
    for (int32_t column = 1; column < columns; ++column) {
        // The item's data is its column, the key the measuring and drawing look up.
        UINT flags = MF_OWNERDRAW;
        // A column whose heading has no numbers is shown but grayed.
        if (!headings[HeadingEntryOfColumn(column)].hasNumbers) flags |= MF_GRAYED;
        // Command ids are the column + 1, so 0 stays free for a cancelled menu. For example,
        // choosing column 3 returns and stores 4.
        if (choice.value.integer == column + 1) flags |= MF_CHECKED;
        ::AppendMenuA(menu, flags, UINT_PTR(column + 1), reinterpret_cast<const char*>(uintptr_t(column)));
    }
    RECT at{};
    ::GetWindowRect(control, &at);
    // The menu is local to this method, so openMenu is valid only while TrackPopupMenu runs.
    openMenu = &menu;
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_VERTICAL, at.left, at.top, 0,
                                                         m_handle, nullptr));
    openMenu = nullptr;
    // TPM_RETURNCMD makes the call return the chosen id, or 0. Only a changed choice rebuilds the
    // sample.
    if (chosen != 0 && int32_t(chosen) != choice.value.integer) {
        choice.value.integer = int32_t(chosen);
        RenewSample();
    }
}

void PlotTableDataDialog::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
    if (mis->CtlType != ODT_MENU || !openMenu) {
        CWnd::OnMeasureItem(id, mis);
        return;
    }
    // The copy carries the heading layout in place of the column key. The size the menu computes
    // is then copied back.
    MEASUREITEMSTRUCT item = *mis;
    item.itemData = reinterpret_cast<ULONG_PTR>(HeadingOfKey(mis->itemData));
    openMenu->MeasureItem(&item);
    mis->itemWidth = item.itemWidth;
    mis->itemHeight = item.itemHeight;
}

void PlotTableDataDialog::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    // Menu items are drawn only while a menu is open, with the same key-to-heading swap as in
    // measuring.
    if (dis->CtlType == ODT_MENU) {
        if (!openMenu) return;
        DRAWITEMSTRUCT item = *dis;
        item.itemData = reinterpret_cast<ULONG_PTR>(HeadingOfKey(dis->itemData));
        openMenu->DrawItem(&item);
        return;
    }
    if (id != kSampleId) {
        CWnd::OnDrawItem(id, dis);
        return;
    }
    HDC dc = dis->hDC;
    const RECT& r = dis->rcItem;
    // The background is filled even when there is no sample.
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (!sample) return;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    GraphicsPort port;
    LayoutDrawState state;
    MakeDrawStateForDC(&state, &port, dc, false);
    ColorRefToStyle(GetSysColor(COLOR_BTNTEXT), &state.style);
    if (sample->dirty) MeasureLayout(sample, &state);
    // The sample is centred in the control. y is the baseline, so ascent is added after centring
    // the full height. For example, a 40-pixel-tall control and an ascent of 12 with a descent of
    // 4 give y = top + 12 + 12.
    const int32_t height = sample->ascent + sample->descent;
    state.x = static_cast<int16_t>(r.left + (r.right - r.left - sample->width) / 2);
    state.y = static_cast<int16_t>(r.top + (r.bottom - r.top - height) / 2 + sample->ascent);
    DrawLayout(sample, &state);
    // The background mode and the font are restored in the reverse of the order they were set.
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

// Returns -1 for any other dialog kind or for a null record. Otherwise it returns IDOK, or
// IDCANCEL for any other result.
int32_t RunLaterCommandDialog(int32_t kind, void* record, int32_t helpTopic) {
    if (kind != kDialogPlotTableData || !record) return -1;
    PlotTableDataDialog dialog(static_cast<PlotTableDialogRecord*>(record));
    if (helpTopic != 0) dialog.SetHelpTopic(helpTopic);
    return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}
