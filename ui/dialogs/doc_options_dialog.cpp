/*
 * Shows either the document's pages or the custom tools in one drag-and-drop list, with a name
 * edit, an Add button that opens a pop-up menu, a Remove button, a Show check box and a
 * broken-links group. The free rule functions hold the pure parts (where a drop moves a line,
 * where the insertion band goes, a copied page's name, the Add Page menu) so they can be used
 * without a window. CDocOptListBox draws an XOR band at the insertion point while a line is
 * dragged and hands a real move to the dialog's MoveEntry. The dialog keeps the list's selection
 * in `selection` and remembers the tools view's one in `toolSelection` across view switches. Its
 * `busy` flag marks text the dialog sets itself, so that the edit's notifications do not rename
 * anything, and `closing_` stops renames once OK or Cancel has begun.
 */
#include "ui/dialogs/doc_options_dialog.h"

#include <cstdio>
#include <cstring>

#include "engine/core/services/busy.h"
#include "engine/core/services/document_windows.h"
#include "engine/core/services/script_view.h"
#include "engine/docio/engine_document.h"
#include "engine/interact/custom_tool_library.h"
#include "platform/win32/shell.h"
#include "ui/dialogs/popup_menu_button.h"
#include "ui/resource_ids.h"

namespace {

constexpr int kPagesRadio = 1273, kToolsRadio = 1272, kNameLabel = 1274, kNameEdit = 1154, kList = 1181;
constexpr int kAddButton = 1177, kRemoveButton = 1178, kShowCheck = 1159, kNoToolsText = 1278;
constexpr int kLinksGroup = 1202, kLinksText = 1201, kSelectButtons = 1200;
// Pages view / tools view texts of the label, the two buttons and the check box.
constexpr UINT kNameLabelText[2] = {36893, 36892};
constexpr UINT kAddText[2] = {36895, 36894};
constexpr UINT kRemoveText[2] = {36897, 36896};
constexpr UINT kShowText[2] = {36903, 36902};
constexpr int32_t kBusyCopyingPages = 3;
// The band is drawn from two pixels above to two pixels below the boundary between lines.
constexpr int kBandHeight = 4;
constexpr int kLinksMargin = 12;  // pixels below the broken-links group while it shows
// Tool menu ids start at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when nothing is
// chosen.
constexpr UINT kFirstToolItem = 1;

std::string LoadText(UINT id) {
    // The buffer starts empty, so an id with no string gives an empty text.
    char text[128] = "";
    ::LoadStringA(GetAppInstance(), id, text, sizeof text);
    return text;
}

// A menu shows "&" as a mnemonic mark: a name's own ampersands are doubled.
std::string MenuText(const std::string& name) {
    std::string out;
    for (char c : name) {
        out += c;
        // For example "A&B" becomes "A&&B", which the menu shows as A&B with no underline.
        if (c == '&') out += '&';
    }
    return out;
}

HBRUSH HalftoneBrush() {
    // The brush is made once and kept for the life of the program; the 8 by 8 monochrome bitmap
    // can go once the pattern brush exists.
    static HBRUSH brush = [] {
        // Each row is a WORD because CreateBitmap expects every scan line padded to 16 bits.
        static const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 1, rows);
        HBRUSH made = bitmap ? ::CreatePatternBrush(bitmap) : nullptr;
        if (bitmap) ::DeleteObject(bitmap);
        return made;
    }();
    return brush;
}

HCURSOR SystemCursor(LPCSTR id) { return ::LoadCursorA(nullptr, id); }

}  // namespace

// ---- Rules ---------------------------------------------------------------------------

bool DocOptionsDropMove(int32_t source, int32_t target, int32_t* to) {
    // Source and target are insertion indexes from 0 to count; dropping at the source or just
    // below it leaves the order unchanged.
    if (source < 0 || target < 0 || target == source || target == source + 1) return false;
    *to = target > source ? target - 1 : target;
    return true;
}

bool DocOptionsInsertBand(const RECT& client, const RECT& item, bool endPosition, RECT* band) {
    // The end position, after the last line, uses that line's bottom; any other position uses the
    // top of the line it goes before.
    const LONG y = endPosition ? item.bottom : item.top;
    const RECT wanted{client.left, y - kBandHeight / 2, client.right, y + kBandHeight / 2};
    // The band is clipped to the client area; false when nothing of it lies inside.
    return ::IntersectRect(band, &wanted, &client) != FALSE;
}

std::string CopiedPageName(const char* title, int32_t pageNumber, bool severalPages) {
    std::string base = title ? title : "";
    const size_t length = base.size();
    // A dot among the last four characters ends the name: "Plan.gsp" (length 8) finds its dot at
    // index 4 and becomes "Plan".
    for (size_t i = length; i > 0 && i + 4 > length; --i) {
        if (base[i - 1] == '.') {
            base.resize(i - 1);
            break;
        }
    }
    if (severalPages) {
        const std::string numbered = base + ":" + std::to_string(pageNumber);
        // A copy from a document of several pages is named "title:page", e.g. "Plan:2", when that
        // fits kPageNameChars; otherwise the title alone, cut to that length.
        if (numbered.size() <= size_t(kPageNameChars)) return numbered;
    }
    if (base.size() > size_t(kPageNameChars)) base.resize(size_t(kPageNameChars));
    return base;
}

HMENU BuildAddPageMenu(const char* buttonText, const std::vector<std::string>& thisPages,
                       const std::vector<AddPageSource>& others, std::vector<AddPageChoice>* choices) {
    HMENU menu = ::CreatePopupMenu();
    HMENU duplicate = ::CreatePopupMenu();
    // When either menu cannot be made, none is returned and nothing is left allocated.
    if (!menu || !duplicate) {
        if (menu) ::DestroyMenu(menu);
        if (duplicate) ::DestroyMenu(duplicate);
        return nullptr;
    }
    // The chosen id minus kFirstDuplicateItem indexes `choices`, so the list is rebuilt in step
    // with the menu.
    choices->clear();
    auto addChoice = [choices](HMENU to, const std::string& text, int32_t source, int32_t page) {
        const UINT id = kFirstDuplicateItem + UINT(choices->size());
        // Source -1 is this document and any other value indexes `others`; page -1 means all of
        // that document's pages.
        choices->push_back({source, page});
        ::AppendMenuA(to, MF_STRING, id, text.c_str());
    };
    ::AppendMenuA(menu, MF_STRING | MF_GRAYED, 0, buttonText);
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, kBlankPageItem, "&Blank Page");
    ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(duplicate), "&Duplicate");
    ::AppendMenuA(duplicate, MF_STRING | MF_GRAYED, 0, "From This Document:");
    // Grayed items with id 0 are headings that cannot be chosen.
    for (size_t i = 0; i < thisPages.size(); ++i) addChoice(duplicate, MenuText(thisPages[i]), -1, int32_t(i));
    for (size_t d = 0; d < others.size(); ++d) {
        if (d == 0) {
            ::AppendMenuA(duplicate, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuA(duplicate, MF_STRING | MF_GRAYED, 0, "Other Open Documents:");
        }
        const AddPageSource& other = others[d];
        // A document of one page is a single item under its title; more pages get a submenu that
        // ends in All Pages.
        if (other.pages.size() == 1) {
            addChoice(duplicate, MenuText(other.title), int32_t(d), 0);
            continue;
        }
        HMENU pages = ::CreatePopupMenu();
        // A submenu that cannot be made skips that document; no choices were added for it, so the
        // ids stay in step.
        if (!pages) continue;
        for (size_t i = 0; i < other.pages.size(); ++i) addChoice(pages, MenuText(other.pages[i]), int32_t(d), int32_t(i));
        ::AppendMenuA(pages, MF_SEPARATOR, 0, nullptr);
        addChoice(pages, "All Pages", int32_t(d), -1);
        ::AppendMenuA(duplicate, MF_POPUP, reinterpret_cast<UINT_PTR>(pages), MenuText(other.title).c_str());
    }
    // The submenus belong to the returned menu and are destroyed with it.
    return menu;
}

// ---- The list ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDocOptListBox, CDragListBox)
    ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
    ON_MESSAGE(WM_LBUTTONDBLCLK, OnDoubleClick)
END_MESSAGE_MAP()

int CDocOptListBox::TargetAt(CPoint screen, bool autoScroll) const {
    // The point is in screen coordinates; autoScroll lets the list scroll while the drag is near
    // its edge.
    const int index = ItemFromPt(screen, autoScroll);
    if (index >= 0) return index;
    const int count = GetCount();
    if (count <= 0) return -1;
    POINT p = screen;
    ::ScreenToClient(m_handle, &p);
    RECT client{}, last{};
    ::GetClientRect(m_handle, &client);
    if (GetItemRect(count - 1, &last) == LB_ERR) return -1;
    const LONG height = last.bottom - last.top;
    const bool below = p.x >= client.left && p.x < client.right && p.y >= last.bottom && p.y < last.bottom + height;
    return below ? count : -1;
}

void CDocOptListBox::InvertBand(int index) {
    const int count = GetCount();
    // Index -1 means no band, and an empty list has nowhere to draw one.
    if (index < 0 || index > count || count == 0) return;
    RECT client{}, item{}, band{};
    ::GetClientRect(m_handle, &client);
    const bool end = index == count;
    if (GetItemRect(end ? count - 1 : index, &item) == LB_ERR) return;
    if (!DocOptionsInsertBand(client, item, end, &band)) return;
    HDC dc = ::GetDC(m_handle);
    if (!dc) return;
    HGDIOBJ old = ::SelectObject(dc, HalftoneBrush());
    ::PatBlt(dc, band.left, band.top, band.right - band.left, band.bottom - band.top, PATINVERT);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_handle, dc);
}

void CDocOptListBox::DrawInsert(int index) {
    // Drawing the current band again would erase it, so an unchanged index does nothing;
    // insertIndex always names the band on screen.
    if (index == insertIndex) return;
    InvertBand(insertIndex);
    insertIndex = index;
    InvertBand(insertIndex);
}

bool CDocOptListBox::BeginDrag(CPoint point) {
    dragging = true;
    ::SetCursor(SystemCursor(IDC_SIZENS));
    // If the base class refuses the drag, the dragging state is cleared again.
    if (CDragListBox::BeginDrag(point)) return true;
    dragging = false;
    return false;
}

UINT CDocOptListBox::Dragging(CPoint point) {
    // The band is erased before TargetAt may scroll the list, since a scroll would move its
    // inverted pixels away from where a second inversion would erase them.
    DrawInsert(-1);
    const int target = TargetAt(point, true);
    DrawInsert(target);
    if (target < 0) return DL_STOPCURSOR;
    ::SetCursor(SystemCursor(IDC_SIZENS));
    return DL_CURSORSET;
}

void CDocOptListBox::Dropped(int sourceIndex, CPoint point) {
    dragging = false;
    DrawInsert(-1);
    // The target is found again without scrolling; a drop that changes nothing is ignored by
    // DocOptionsDropMove.
    const int target = TargetAt(point, false);
    int32_t to = 0;
    if (!DocOptionsDropMove(sourceIndex, target, &to)) return;
    owner_->MoveEntry(sourceIndex, to);
}

void CDocOptListBox::CancelDrag(CPoint point) {
    dragging = false;
    DrawInsert(-1);
    CDragListBox::CancelDrag(point);
}

LRESULT CDocOptListBox::OnSetCursor(WPARAM, LPARAM lParam) {
    // Outside the client area the default cursor handling applies.
    if (LOWORD(lParam) != HTCLIENT) return Default();
    POINT p{};
    ::GetCursorPos(&p);
    const bool overItem = ItemFromPt(CPoint(p), false) >= 0;
    HCURSOR cursor;
    // While dragging the cursor shows whether a drop is possible; otherwise lines show the drag
    // cursor and empty space the arrow.
    if (dragging) cursor = SystemCursor(overItem ? IDC_SIZENS : IDC_NO);
    else if (!overItem) cursor = SystemCursor(IDC_ARROW);
    else cursor = ::LoadCursorA(GetAppInstance(), MAKEINTRESOURCEA(IDC_DRAG_LIST_LINE));
    ::SetCursor(cursor);
    // TRUE stops the default handling from setting the cursor again.
    return TRUE;
}

LRESULT CDocOptListBox::OnDoubleClick(WPARAM, LPARAM) {
    // The default handling runs first so the clicked line is selected, and in the pages view made
    // current, before OK closes the dialog; the tools view does nothing more.
    const LRESULT result = Default();
    if (owner_->PagesView()) owner_->OnOK();
    return result;
}

// ---- The dialog ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(DocOptionsDialog, CYRNDialog)
    ON_LBN_SELCHANGE(kList, OnSelChange)
    ON_EN_CHANGE(kNameEdit, OnNameChange)
    ON_CONTROL(EN_KILLFOCUS, kNameEdit, OnNameKillFocus)
    ON_BN_CLICKED(kRemoveButton, OnRemove)
    ON_BN_CLICKED(kShowCheck, OnShowCheck)
    ON_BN_CLICKED(kSelectButtons, OnSelectButtons)
    ON_BN_CLICKED(kPagesRadio, OnViewPages)
    ON_BN_CLICKED(kToolsRadio, OnViewTools)
    ON_COMMAND(kAddButton + kParentMenuCommand, OnAddMenu)
END_MESSAGE_MAP()

DocOptionsDialog::DocOptionsDialog(DocOptionsRecord* record)
    : CYRNDialog(IDD_DOC_OPTIONS, record, nullptr, false) {
    // The record's view is inverted here: 0 becomes 1 and any other value 0.
    view = record->view == 0 ? 1 : 0;
}

void DocOptionsDialog::DoDataExchange(CDataExchange* dx) {
    CYRNDialog::DoDataExchange(dx);
    ExchangeControl(dx, kList, list_);
}

bool DocOptionsDialog::OnInitDialog() {
    const bool result = CYRNDialog::OnInitDialog();
    list_.MakeDragList();
    ::SendDlgItemMessageA(m_handle, kNameEdit, EM_LIMITTEXT, kPageNameChars, 0);
    CheckDlgButton(kPagesRadio, PagesView() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kToolsRadio, PagesView() ? BST_UNCHECKED : BST_CHECKED);
    addButton_.Attach(::GetDlgItem(m_handle, kAddButton));
    RECT group{};
    ::GetWindowRect(::GetDlgItem(m_handle, kLinksGroup), &group);
    ::MapWindowPoints(nullptr, m_handle, reinterpret_cast<POINT*>(&group), 2);
    groupTop_ = group.top;
    groupBottom_ = group.bottom;
    SetViewTexts();
    // The pages view opens on the current page and the tools view on the first tool.
    FillList(PagesView() ? CurrentPageIndex(Document()) : 0);
    return result;
}

void DocOptionsDialog::OnOK() {
    // A name typed and not yet applied (Enter keeps the focus in the edit) counts.
    if (!busy) {
        busy = true;
        ApplyName();
        busy = false;
    }
    // Once closing, the name edit's change and kill-focus notifications rename nothing.
    closing_ = true;
    CYRNDialog::OnOK();
}

void DocOptionsDialog::OnCancel() {
    closing_ = true;
    CYRNDialog::OnCancel();
}

int32_t DocOptionsDialog::LineCount() const {
    return PagesView() ? DocumentPageCount(Document()) : CustomToolCount();
}

std::string DocOptionsDialog::LineText(int32_t n) const {
    // The buffer is large enough for either a tool name or a page name.
    char text[kToolNameBytes + kPageNameChars] = "";
    if (PagesView()) DocOptionsPageName(Document(), n, text);
    else CustomToolName(n, text, kToolNameBytes);
    return text;
}

void DocOptionsDialog::SetViewTexts() {
    // The Add button draws its own text, so its mnemonic is taken from the same string.
    const int v = PagesView() ? 1 : 0;
    SetDlgItemText(kNameLabel, LoadText(kNameLabelText[v]).c_str());
    SetDlgItemText(kAddButton, LoadText(kAddText[v]).c_str());
    SetDlgItemText(kRemoveButton, LoadText(kRemoveText[v]).c_str());
    SetDlgItemText(kShowCheck, LoadText(kShowText[v]).c_str());
    addButton_.mnemonic = MnemonicOf(LoadText(kAddText[v]).c_str());
}

void DocOptionsDialog::SetNameText(const char* text) {
    const bool wasBusy = busy;
    // EN_CHANGE sent by this call is skipped by OnNameChange; the previous busy state is restored
    // so a call from inside FillList keeps FillList's own.
    busy = true;
    SetDlgItemText(kNameEdit, text);
    ::SendDlgItemMessageA(m_handle, kNameEdit, EM_SETMODIFY, FALSE, 0);
    busy = wasBusy;
}

void DocOptionsDialog::FillList(int32_t n) {
    const int32_t count = LineCount();
    // -1 keeps the current selection, or the first line without one; the index is clamped to the
    // last line, e.g. after removing the fifth of five lines, selection 4 becomes 3.
    if (n == -1) n = selection >= 0 ? selection : 0;
    // With no lines n becomes -1: nothing is selected and the name edit is emptied.
    if (n > count - 1) n = count - 1;
    const bool wasBusy = busy;
    busy = true;
    list_.ResetContent();
    for (int32_t i = 0; i < count; ++i) list_.AddString(LineText(i).c_str());
    SetNameText(n >= 0 ? LineText(n).c_str() : "");
    list_.SetCurSel(n);
    selection = n;
    // In the pages view the document also moves to the selected page.
    if (PagesView() && n >= 0) GoToPage(Document(), n);
    busy = wasBusy;
    UpdateControls();
}

void DocOptionsDialog::FitBrokenLinks(bool shown) {
    RECT window{}, client{};
    GetWindowRect(&window);
    GetClientRect(&client);
    const int wantedClient = shown ? groupBottom_ + kLinksMargin : groupTop_;
    // The window's non-client height plus the wanted client height: shown, the client reaches 12
    // pixels below the group; hidden, it ends at the group's top.
    const int height = (window.bottom - window.top) - (client.bottom - client.top) + wantedClient;
    // An unchanged height does nothing.
    if (height == window.bottom - window.top) return;
    // Without the group the dialog is smaller than its template.
    minHeight = height;
    ::SetWindowPos(m_handle, nullptr, 0, 0, window.right - window.left, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DocOptionsDialog::UpdateControls() {
    EngineDocument* document = Document();
    const bool pages = PagesView();
    const int32_t count = LineCount();
    // Adding pages is always possible; adding tools only when custom tools are available.
    EnableControl(kAddButton, pages || CustomToolsAvailable(false));

    // In the tools view with no tools, the list and name controls are hidden and the no-tools text
    // shows instead.
    const bool noTools = !pages && count == 0;
    ::ShowWindow(::GetDlgItem(m_handle, kNoToolsText), noTools ? SW_SHOW : SW_HIDE);
    for (int id : {kList, kNameEdit, kNameLabel}) ::ShowWindow(::GetDlgItem(m_handle, id), noTools ? SW_HIDE : SW_SHOW);

    // The last page cannot be removed; any tool can.
    EnableControl(kRemoveButton, pages ? count > 1 : count >= 1);
    if (pages) {
        // In the pages view the check box shows the document's documentValue flag and is only
        // enabled with more than one page; in the tools view it shows whether the script view is
        // visible.
        EnableControl(kShowCheck, count > 1);
        CheckDlgButton(kShowCheck, document->documentValue ? BST_CHECKED : BST_UNCHECKED);
    } else {
        EnableControl(kShowCheck, true);
        CheckDlgButton(kShowCheck, IsScriptViewVisible() ? BST_CHECKED : BST_UNCHECKED);
    }

    if (selection < 0) SetNameText("");

    // With false, DocOptionsLinkButtons is asked only for its count for the current page; a count
    // above zero shows the broken-links group.
    const bool broken = pages && DocOptionsLinkButtons(document, document->currentPage, false) > 0;
    for (int id : {kLinksGroup, kLinksText, kSelectButtons})
        ::ShowWindow(::GetDlgItem(m_handle, id), broken ? SW_SHOW : SW_HIDE);
    FitBrokenLinks(broken);
}

void DocOptionsDialog::OnSelChange() {
    // With no line selected, n is -1 and the name edit is emptied.
    const int n = list_.GetCurSel();
    selection = n;
    SetNameText(n >= 0 ? LineText(n).c_str() : "");
    if (PagesView() && n >= 0) GoToPage(Document(), n);
    UpdateControls();
}

void DocOptionsDialog::OnNameChange() {
    // Tools are renamed while the user types; pages only when the name is applied, on leaving the
    // edit, on OK or before the Add menu opens.
    if (busy || closing_ || PagesView() || selection < 0) return;
    char text[kToolNameBytes] = "";
    GetDlgItemText(kNameEdit, text, sizeof text);
    CustomToolRename(selection, text);
}

void DocOptionsDialog::OnNameKillFocus() {
    if (busy || closing_) return;
    // busy is held while applying, so nested notifications from the name change do not apply it
    // again.
    busy = true;
    ApplyName();
    busy = false;
}

void DocOptionsDialog::ApplyName() {
    // The selection must name an existing line.
    if (selection < 0 || selection >= LineCount()) return;
    // Only what the user typed: a tool "renamed" to its own name would still count as a
    // change to the document.
    if (::SendDlgItemMessageA(m_handle, kNameEdit, EM_GETMODIFY, 0, 0) == 0) return;
    ::SendDlgItemMessageA(m_handle, kNameEdit, EM_SETMODIFY, FALSE, 0);
    char text[kToolNameBytes] = "";
    GetDlgItemText(kNameEdit, text, sizeof text);
    if (PagesView()) DocOptionsRenamePage(Document(), selection, text);
    else CustomToolRename(selection, text);
    // The line shows what the item is now called (a page renamed to its number or to
    // nothing shows its number).
    const int32_t n = selection;
    list_.DeleteString(n);
    list_.InsertString(n, LineText(n).c_str());
    list_.SetCurSel(n);
}

void DocOptionsDialog::MoveEntry(int32_t from, int32_t to) {
    // Either a page or a tool is moved, then the list is rebuilt with the moved line selected at
    // its new index.
    if (PagesView()) MoveListEntry(Document(), from, to);
    else DocOptionsMoveTool(from, to);
    FillList(to);
    Invalidate();
}

void DocOptionsDialog::OnRemove() {
    if (selection < 0) return;
    if (PagesView()) {
        // At least one page always remains.
        if (DocumentPageCount(Document()) < 2) return;
        DocOptionsDeletePage(Document(), selection);
    } else {
        DocOptionsDeleteTool(selection);
    }
    // The same index stays selected, clamped to the new last line.
    FillList(-1);
}

void DocOptionsDialog::OnShowCheck() {
    const bool checked = IsDlgButtonChecked(kShowCheck) == BST_CHECKED;
    if (PagesView()) {
        EngineDocument* document = Document();
        document->documentValue = checked ? 1 : 0;
        // The flag is kept in the file: a change is one to save.
        SetDocumentModified(document, true);
        RebuildPageTabs(document);
    } else {
        ShowScriptView(checked);
    }
}

void DocOptionsDialog::OnSelectButtons() {
    EngineDocument* document = Document();
    // With true, DocOptionsLinkButtons acts on the current page's buttons; the rebuilt list and
    // UpdateControls then show the new state of the broken-links group.
    DocOptionsLinkButtons(document, document->currentPage, true);
    FillList(-1);
}

void DocOptionsDialog::SwitchView(int32_t newView) {
    if (newView == view) return;
    // Leaving the tools view remembers its selection for when the view comes back.
    if (!PagesView()) toolSelection = selection;
    view = newView;
    SetViewTexts();
    // The addButton's text changed: it draws itself.
    ::InvalidateRect(::GetDlgItem(m_handle, kAddButton), nullptr, TRUE);
    // Reset so that a remembered tool selection of -1 falls back to the first line in FillList
    // rather than reusing the pages view's index.
    selection = -1;
    FillList(PagesView() ? CurrentPageIndex(Document()) : toolSelection);
    Invalidate();
}

void DocOptionsDialog::OnAddMenu() {
    if (!busy) {
        // A name still being typed is applied before the menu opens, so the menu and list show it.
        busy = true;
        ApplyName();
        busy = false;
    }
    if (PagesView()) RunAddPageMenu();
    else RunCopyToolMenu();
}

void DocOptionsDialog::RunAddPageMenu() {
    EngineDocument* document = Document();
    auto pageNames = [](EngineDocument* d) {
        std::vector<std::string> names;
        char text[kPageNameChars + 1];
        for (int32_t i = 0; i < DocumentPageCount(d); ++i) {
            DocOptionsPageName(d, i, text);
            names.push_back(text);
        }
        return names;
    };
    // OpenEngineDocuments returns the total count; when more than 64 documents are open the array
    // grows and the call is repeated, and a negative count is treated as none.
    std::vector<EngineDocument*> open(64);
    int32_t openCount = OpenEngineDocuments(open.data(), int32_t(open.size()));
    if (openCount > int32_t(open.size())) {
        open.resize(size_t(openCount));
        openCount = OpenEngineDocuments(open.data(), int32_t(open.size()));
    }
    open.resize(size_t(openCount < 0 ? 0 : openCount));
    std::vector<EngineDocument*> otherDocs;
    std::vector<AddPageSource> others;
    for (EngineDocument* d : open) {
        // The current document and documents without pages are left out; `otherDocs` stays
        // parallel to `others`, so a choice's source index selects its document.
        if (!d || d == document || DocumentPageCount(d) == 0) continue;
        char title[256] = "";
        DocumentWindowTitle(d, title, sizeof title);
        otherDocs.push_back(d);
        others.push_back({title, pageNames(d)});
    }
    char buttonText[81] = "";
    GetDlgItemText(kAddButton, buttonText, sizeof buttonText);
    std::vector<AddPageChoice> choices;
    HMENU menu = BuildAddPageMenu(buttonText, pageNames(document), others, &choices);
    if (!menu) return;
    RECT r{};
    ::GetWindowRect(::GetDlgItem(m_handle, kAddButton), &r);
    // TPM_RETURNCMD returns the chosen id instead of sending a command, and 0 when the menu is
    // dismissed.
    const UINT chosen = UINT(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_NONOTIFY,
                                              r.left, r.bottom, 0, m_handle, nullptr));
    ::DestroyMenu(menu);
    if (chosen == kBlankPageItem) {
        void* page = nullptr;
        if (AddDocumentItem(document, &page, kDocumentItemPage, document->owner) == kResultOK && page) {
            SetDocumentModified(document, true);
            UpdateWindowTitles(document);
            RebuildPageTabs(document);
        }
        // The list moves to the last page whether or not a new page was added.
        FillList(DocumentPageCount(document) - 1);
        return;
    }
    // Headings and a dismissed menu give ids outside the choice range and do nothing.
    if (chosen < kFirstDuplicateItem || chosen - kFirstDuplicateItem >= choices.size()) return;
    const AddPageChoice& choice = choices[chosen - kFirstDuplicateItem];
    DuplicatePages(choice.source < 0 ? document : otherDocs[size_t(choice.source)], choice.page);
}

void DocOptionsDialog::DuplicatePages(EngineDocument* source, int32_t page) {
    EngineDocument* document = Document();
    BusyTask* task = BeginBusyTask(kBusyCopyingPages, 0, false);
    const int32_t sourceCount = DocumentPageCount(source);
    char title[256] = "";
    if (source != document) DocumentWindowTitle(source, title, sizeof title);
    // Page -1 copies every page of the source, from 0 to sourceCount - 1.
    const int32_t first = page < 0 ? 0 : page;
    const int32_t last = page < 0 ? sourceCount - 1 : page;
    for (int32_t p = first; p <= last; ++p) {
        const int32_t before = DocumentPageCount(document);
        // A copy that fails adds nothing; the other pages are still tried.
        if (DocOptionsCopyPage(document, DocumentPageAt(source, p), document->owner, task) != kResultOK) continue;
        // The new page is known to sit at index `before` only when exactly one page was added;
        // copies within the same document keep the names they got.
        if (DocumentPageCount(document) != before + 1 || source == document) continue;
        char name[kPageNameChars + 1];
        // When DocOptionsPageName reports true for the new page its name stays; otherwise it is
        // named from the source's window title, e.g. page 2 of "Plan.gsp" with three pages becomes
        // "Plan:2".
        if (DocOptionsPageName(document, before, name)) continue;
        DocOptionsRenamePage(document, before, CopiedPageName(title, p + 1, sourceCount > 1).c_str());
    }
    RebuildPageTabs(document);
    FillList(DocumentPageCount(document) - 1);
    // The busy task ends after the list is rebuilt, whatever number of copies succeeded.
    EndBusyTask(task);
}

void DocOptionsDialog::RunCopyToolMenu() {
    EngineDocument* document = Document();
    HMENU menu = ::CreatePopupMenu();
    if (!menu) return;
    char buttonText[81] = "";
    GetDlgItemText(kAddButton, buttonText, sizeof buttonText);
    ::AppendMenuA(menu, MF_STRING | MF_GRAYED, 0, buttonText);
    ToolMenuModel model{1, nullptr, document};
    uint32_t counter = kFirstToolItem;
    // The model and counter let BuildCustomToolMenu number the items from 1 and map a chosen id
    // back to its tool.
    if (BuildCustomToolMenu(reinterpret_cast<PopupMenu*>(menu), &model, &counter)) {
        RECT r{};
        ::GetWindowRect(::GetDlgItem(m_handle, kAddButton), &r);
        const UINT chosen = UINT(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_NONOTIFY,
                                                  r.left, r.bottom, 0, m_handle, nullptr));
        if (chosen) {
            const int32_t before = DocumentToolCount(document);
            ChooseCustomToolFromMenu(chosen, &model, false);
            // Only a choice that really added a tool to the document adds it to the list, which
            // then selects the last tool.
            if (DocumentToolCount(document) > before) DocOptionsAddTool();
            FillList(CustomToolCount() - 1);
        }
    }
    // The model's entry is released even when the menu could not be built.
    FreeToolMenuEntry(&model);
    ::DestroyMenu(menu);
}
