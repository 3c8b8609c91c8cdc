// The engine's records come before the Windows headers, whose names some of them reuse.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/action_button_data.h"
#include "engine/core/object_tables.h"
#include "engine/core/ptr_list.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/core/units.h"
#include "engine/docio/engine_document.h"
#include "engine/interact/motion_params.h"
#include "engine/interact/object_properties.h"
#include "engine/interact/pick_session.h"
#include "engine/interact/tool_playback.h"
#include "engine/text/object_labels.h"
#include "engine/text/string_groups.h"
#include "ui/dialogs/properties_sheet.h"
#include "platform/rules/properties_rules.h"
#include "platform/win32/shell.h"
#include "platform/win32/shell_windows.h"
#include "ui/dialogs/dialog_fields.h"
#include "ui/dialogs/popup_menu_button.h"
#include "ui/dialogs/properties_objects.h"
#include "ui/dialogs/smart_edit.h"
#include "ui/dialogs/state_button.h"
#include "ui/resource_ids.h"

IMPLEMENT_DYNAMIC(CPropDlg, CYRNPropSheet)

namespace {

// Each OnCommand that handles a pop-up button compares against the button's id plus this offset
// and subtracts it back, so button 1015 arrives as 3015 and is handled as 1015.
constexpr int kPopupCommandOffset = 2000;   // a pop-up button with no items asks with id + 2000

// The text is whatever GetGroupString leaves in a 256-byte buffer, read up to its first NUL, so
// anything it writes past that room is never seen.
std::string GroupText(int32_t group, int32_t item) {
    char text[256];
    GetGroupString(group, item, text, sizeof text);
    return text;
}

// True only when there is a current sketch and it is the very sketch GetPlaybackTool(nullptr)
// returns; with no current sketch it is false. Pages check it before highlighting objects and to
// blank the range edits.
bool ToolBodyMode() {
    Sketch* sketch = CurrentSketch();
    return sketch != nullptr && sketch == GetPlaybackTool(nullptr);
}

// The edited object is carried as the pointer value of the Object page's first field; a null set
// or a set without an Object page gives null.
SketchObject* ObjectOfSet(const PropertiesPages* set) {
    return set && set->pages[kPageObject] ? static_cast<SketchObject*>(set->pages[kPageObject][0].value.pointer) : nullptr;
}

// The buffer is room + 1 zero-filled chars (41 for a room of 40), and the string is cut back to
// the length written, so no trailing NULs remain.
std::string NounAndLabel(SketchObject* object, uint32_t room) {
    std::string text(room + 1, '\0');
    FormatNounAndLabel(object, kLabelNumbered, text.data(), room + 1, true);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Both helpers do nothing when the dialog has no control with that id, so pages can name controls
// that some templates lack.
void ShowItem(HWND dialog, int id, bool shown) {
    if (HWND c = ::GetDlgItem(dialog, id)) ::ShowWindow(c, shown ? SW_SHOW : SW_HIDE);
}
void EnableItem(HWND dialog, int id, bool enabled) {
    if (HWND c = ::GetDlgItem(dialog, id)) ::EnableWindow(c, enabled);
}
bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Runs a pop-up menu at a screen point with the engine's idle work going on; the chosen
// identifier, 0 for none.
UINT TrackMenu(HMENU menu, HWND owner, int x, int y) {
    // A 20 ms thread timer keeps ModalIdleTimerProc running while TrackPopupMenu's own modal loop
    // blocks this thread.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, ModalIdleTimerProc);
    // The flag is saved and put back rather than cleared, so a menu opened while it was already
    // set leaves it set.
    const bool wasOpen = gComboListOpen;
    gComboListOpen = true;
    // TPM_RETURNCMD makes the call return the chosen item's id instead of posting WM_COMMAND; a
    // dismissed menu returns 0.
    const UINT chosen = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, x, y, 0, owner, nullptr));
    gComboListOpen = wasOpen;
    ::KillTimer(nullptr, timer);
    return chosen;
}

// ---- The pages --------------------------------------------------------------------------

// What every page of the sheet adds to the base: hooks around each load and save, and a
// guard that keeps the control changes of a load from being taken for the user's edits.
// A save, like a load, shows and enables every field's controls by the field's flags: a
// page whose controls follow the user's choices puts them back after it (AfterSave), also
// after a save that a field refused.
class PropPage : public YRNPropPage {
public:
    using YRNPropPage::YRNPropPage;

    bool ExchangeControls(CDataExchange* dx) override {
        // The save path runs BeforeSave, then the base exchange, with AfterSave guaranteed on the
        // way out.
        if (dx->m_saving) {
            BeforeSave();
            // A refused field ends the exchange there (it throws), past the controls of the
            // fields after it: the page's own states go back all the same.
            struct PutBack {
                // The destructor runs on a normal return and while the refused field's exception
                // unwinds, so AfterSave happens on both paths.
                PropPage* page;
                ~PutBack() { page->AfterSave(); }
            } putBack{ this };
            return YRNPropPage::ExchangeControls(dx);
        }
        // Handlers test loading to ignore the EN_CHANGE and BN_CLICKED notifications that the
        // load's own control writes raise; without it a load would save itself back.
        loading = true;
        const bool ok = YRNPropPage::ExchangeControls(dx);
        // AfterLoad runs while loading is still true, so control changes it makes are also not
        // taken for edits.
        AfterLoad();
        loading = false;
        return ok;
    }

    // Runs the save exchange; false when a field refused its value, and callers then leave the
    // model untouched.
    bool Save() { return UpdateData(true); }
    // Null when the page sits in a sheet that is not a CPropDlg, so callers check before
    // retargeting.
    CPropDlg* Sheet() {
        CWnd* parent = GetParent();
        return parent && parent->IsKindOf(RUNTIME_CLASS(CPropDlg)) ? static_cast<CPropDlg*>(parent) : nullptr;
    }
    HWND Item(int id) const { return ::GetDlgItem(m_handle, id); }
    // Attaches once, and only when the template has the control, so a second OnInitDialog or a
    // missing control does nothing.
    void AttachNumber(SmartEdit& edit, int id) {
        if (!edit.m_handle && Item(id)) edit.Attach(Item(id), GetFont());
    }

    bool loading = false;

protected:
    virtual void BeforeSave() {}
    virtual void AfterSave() {}
    virtual void AfterLoad() {}
};

class PropObjectPage : public PropPage {
public:
    using PropPage::PropPage;
    // The pop-up buttons are attached before the base init, so the first load already draws into
    // them.
    bool OnInitDialog() override {
        parents_.Attach(Item(1015));
        children_.Attach(Item(1016));
        return PropPage::OnInitDialog();
    }
    bool OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        // A pop-up button with no items of its own asks for them with id + 2000; ShowRelatives
        // builds the menu from the field's list.
        if (id == 1015 + kPopupCommandOffset || id == 1016 + kPopupCommandOffset) {
            ShowRelatives(id - kPopupCommandOffset);
            return true;
        }
        return PropPage::OnCommand(wParam, lParam);
    }

protected:
    void AfterLoad() override {
        // Fields 4 and 5 carry the parents and children lists; their enabled flag decides between
        // the "Parents"/"No Parents" captions and the like.
        const bool parents = fields && (fields[4].state & kFieldEnabled);
        const bool children = fields && (fields[5].state & kFieldEnabled);
        ::SetDlgItemTextA(m_handle, 1015, parents ? NumberedOrOwnText(1393, "Parents") : NumberedOrOwnText(1392, "No Parents"));
        ::SetDlgItemTextA(m_handle, 1016,
                          children ? NumberedOrOwnText(1395, "Children") : NumberedOrOwnText(1394, "No Children"));
    }
    // While the relatives menu is open, the highlighted row's object becomes the dialog's focus
    // object. Row ids start at 100, so the greyed title and separator (id 0) map to no object; a
    // HIWORD of 0xFFFF marks the menu closing.
    LRESULT OnMenuSelect(WPARAM wParam, LPARAM) {
        const UINT item = LOWORD(wParam);
        if (!ToolBodyMode() && HIWORD(wParam) != 0xFFFF) {
            SetDialogFocusObject(item >= kFirstItem && item < kFirstItem + menuObjects_.size()
                                     ? menuObjects_[item - kFirstItem]
                                     : nullptr);
            FlushPendingRedraw(1);
        }
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT kFirstItem = 100;

    // Button 1015 reads field 4 (parents), 1016 field 5 (children); a disabled field opens no
    // menu.
    void ShowRelatives(int buttonId) {
        const int field = buttonId == 1015 ? 4 : 5;
        if (!fields || !(fields[field].state & kFieldEnabled)) return;
        // The field's integer value holds a PtrList handle, not a number.
        const PtrList list = static_cast<PtrList>(fields[field].value.integer);
        int32_t count = 0;
        void** items = PtrListItems(list, &count);
        menuObjects_.clear();
        HMENU menu = ::CreatePopupMenu();
        // The menu's greyed first row repeats the button's caption, up to 80 chars.
        char title[81] = "";
        ::GetDlgItemTextA(m_handle, buttonId, title, sizeof title);
        ::AppendMenuA(menu, MF_STRING | MF_GRAYED, 0, title);
        ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        for (int32_t i = 0; items && i < count; ++i) {
            auto* relative = static_cast<SketchObject*>(items[i]);
            // Row id 100 + i always matches menuObjects_[i]; the third relative is id 102 and
            // index 2.
            menuObjects_.push_back(relative);
            char name[41];
            // The name is limited to 40 chars, then ampersands are doubled so the menu does not
            // read them as mnemonics.
            DoubleAmpersands(NounAndLabel(relative, 40).c_str(), name, sizeof name);
            ::AppendMenuA(menu, MF_STRING, kFirstItem + static_cast<UINT>(i), name);
        }
        RECT r{};
        ::GetWindowRect(Item(buttonId), &r);
        const UINT chosen = TrackMenu(menu, m_handle, r.left, r.bottom);
        ::DestroyMenu(menu);
        // The highlight set by OnMenuSelect is cleared whatever was chosen, outside tool-body mode
        // where none was set.
        if (!ToolBodyMode()) SetDialogFocusObject(nullptr);
        FlushPendingRedraw(1);
        // A dismissed menu (0) or a title row falls below 100 and ends here.
        if (chosen < kFirstItem || chosen >= kFirstItem + menuObjects_.size()) return;
        SketchObject* picked = menuObjects_[chosen - kFirstItem];
        menuObjects_.clear();
        // The page is saved before leaving the current object; a refused value cancels the
        // retarget.
        if (!Save()) return;
        CPropDlg* sheet = Sheet();
        if (!sheet || !fields) return;
        // Field 1 of the Object page receives the picked relative, and the sheet rebuilds every
        // page around it.
        fields[1].value.pointer = picked;
        sheet->RetargetFromObjectPage();
    }

    PopupMenuButton parents_, children_;
    std::vector<SketchObject*> menuObjects_;
};

BEGIN_MESSAGE_MAP(PropObjectPage, YRNPropPage)
    ON_MESSAGE(WM_MENUSELECT, OnMenuSelect)
END_MESSAGE_MAP()

class PropLabelPage : public PropPage {
public:
    using PropPage::PropPage;
    // Text in 1064 is saved on each keystroke, but not while a load is writing it.
    bool OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (!loading && id == 1064 && code == EN_CHANGE) {
            Save();
            return true;
        }
        if (id == 1065 && code == BN_CLICKED) {
            Save();
            return true;
        }
        // Opens the style of field 2 when one is set; nothing is saved here.
        if (id == 1067 && code == BN_CLICKED) {
            if (fields && fields[2].value.pointer) EditTextStyleCopy(static_cast<TextStyle*>(fields[2].value.pointer));
            return true;
        }
        return PropPage::OnCommand(wParam, lParam);
    }

protected:
    // Each keystroke save reloads the page, which would otherwise move the caret in the edit being
    // typed in.
    bool ExchangeControls(CDataExchange* dx) override {
        // A reload while the user types keeps the caret where it was.
        DWORD start = 0, end = 0;
        if (!dx->m_saving && Item(1064))
            ::SendMessageA(Item(1064), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const bool ok = PropPage::ExchangeControls(dx);
        // The selection is put back only when the edit still has the focus.
        if (!dx->m_saving && Item(1064) && ::GetFocus() == Item(1064))
            ::SendMessageA(Item(1064), EM_SETSEL, start, end);
        return ok;
    }
    // Only values 80 to 83 of field 4 change the 1100 text; other values leave its caption as the
    // template has it.
    void AfterLoad() override {
        if (!fields) return;
        const int32_t item = fields[4].value.integer;
        if (item >= 80 && item <= 83) ::SetDlgItemTextA(m_handle, 1100, GroupText(17, item).c_str());
    }
};

class PropLocusPage : public PropPage {
public:
    using PropPage::PropPage;
    // The samples edit and the two range edits become SmartEdits before the first load.
    bool OnInitDialog() override {
        AttachNumber(samples_, 1075);
        AttachNumber(low_, 1126);
        AttachNumber(high_, 1127);
        return PropPage::OnInitDialog();
    }
    // Set by MakePage when the edited object is a function plot; the plot template is then used
    // and the domain captions are filled.
    bool functionPlot = false;

protected:
    void AfterLoad() override {
        if (!fields) return;
        // Control 1144 shows or hides with field 1.
        ShowItem(m_handle, 1144, (fields[1].state & kFieldVisible) != 0);
        if (!functionPlot || !object) return;
        const bool angle = PlotHasAngleDomain(object);
        const int32_t unit = CurrentSketchAngleUnit();
        // No angle domain gives caption item 30; an angle domain gives 32 in radians and 31
        // otherwise.
        const int32_t caption = !angle ? 30 : unit == kAngleRadians ? 32 : 31;
        ::SetDlgItemTextA(m_handle, 1284, GroupText(17, caption).c_str());
        // Without an angle domain the suffix is empty; with one it is group 7 item 11 for radians,
        // 12 otherwise, written to both range edits' suffixes.
        const std::string suffix = !angle ? "" : unit == kAngleRadians ? GroupText(7, 11) : GroupText(7, 12);
        ::SetDlgItemTextA(m_handle, 1286, suffix.c_str());
        ::SetDlgItemTextA(m_handle, 1287, suffix.c_str());
        // The inequality around the function's variable, each glyph in its own font.
        if (domain_.AttachItem(m_handle, 1285)) domain_.SetLayout(PlotDomainLayout(object));
        // In tool-body mode the range edits are blanked after the load has filled them.
        if (ToolBodyMode()) {
            ::SetDlgItemTextA(m_handle, 1126, "");
            ::SetDlgItemTextA(m_handle, 1127, "");
        }
    }

private:
    // samples_ is given its own character string; low_ and high_ use SmartEdit's default.
    SmartEdit samples_{ "01234567890+-*" };
    SmartEdit low_, high_;
    LayoutStatic domain_;
};

class PropMeasurePage : public PropPage {
public:
    using PropPage::PropPage;
    // The value edit is attached and the precision list filled before the base init loads the
    // field into it.
    bool OnInitDialog() override {
        AttachNumber(value_, 1252);
        HWND combo = Item(1078);
        // Filled only while empty, so a second init does not add the six strings twice.
        if (combo && ::SendMessageA(combo, CB_GETCOUNT, 0, 0) == 0) {
            static const char* const kPrecisions[] = {
                "units", "tenths", "hundredths", "thousandths", "ten thousandths", "hundred thousandths",
            };
            for (const char* p : kPrecisions) ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
        }
        return PropPage::OnInitDialog();
    }
    bool OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        // The click checks the radio itself, then saves at once.
        if (!loading && id >= 1266 && id <= 1268 && HIWORD(wParam) == BN_CLICKED) {
            ::CheckRadioButton(m_handle, 1266, 1268, id);
            Save();
            return true;
        }
        return PropPage::OnCommand(wParam, lParam);
    }

protected:
    // The base save runs first, then a checked third radio overrides field 1 with 3.
    bool ExchangeControls(CDataExchange* dx) override {
        const bool ok = PropPage::ExchangeControls(dx);
        // The engine's mode 3 (current label) is the third radio; its mode 2 has none.
        if (fields && dx->m_saving && Checked(m_handle, 1268)) fields[1].value.integer = 3;
        return ok;
    }
    // Mode 0 checks 1266, 1 checks 1267 and 3 checks 1268; mode 2 leaves all three unchecked.
    void AfterLoad() override {
        if (!fields) return;
        const int32_t mode = fields[1].value.integer;
        for (int id = 1266; id <= 1268; ++id) {
            const int32_t shownMode = id == 1268 ? 3 : id - 1266;
            ::CheckDlgButton(m_handle, id, mode == shownMode ? BST_CHECKED : BST_UNCHECKED);
        }
        const bool calculation = object && object->objectClass == kClassCalculation;
        char first[64];
        // The "&" makes the first letter of the caption its mnemonic; calculations take item 34,
        // other objects 33.
        std::snprintf(first, sizeof first, "&%s", GroupText(17, calculation ? 34 : 33).c_str());
        ::SetDlgItemTextA(m_handle, 1266, first);
        // The same disabling that follows a save is applied after a load.
        AfterSave();
        int32_t unitItem = -1;
        // Field 3 value 1 shows an angle unit (item 5 for radians, 6 otherwise); value 2 shows
        // item 2 plus the distance unit, so unit 1 gives item 3; other values leave 1289 empty.
        if (fields[3].value.integer == 1) unitItem = CurrentSketchAngleUnit() == kAngleRadians ? 5 : 6;
        else if (fields[3].value.integer == 2) unitItem = 2 + CurrentSketchDistanceUnit();
        ::SetDlgItemTextA(m_handle, 1289, unitItem >= 0 ? GroupText(7, unitItem).c_str() : "");
        // The value's four controls follow field 2's visibility together.
        const bool valueShown = (fields[2].state & kFieldVisible) != 0;
        for (int id : { 1290, 1291, 1252, 1289 }) ShowItem(m_handle, id, valueShown);
    }
    // A parameter has no original name to show.
    void AfterSave() override {
        if (ObjectIsParameter(object)) EnableItem(m_handle, 1266, false);
    }

private:
    SmartEdit value_;
};

class PropHideShowButtonPage : public PropPage {
public:
    using PropPage::PropPage;
    // The base handles the click first so the radio's new check state is in place before it is
    // read.
    bool OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        if (id >= 1266 && id <= 1268 && HIWORD(wParam) == BN_CLICKED) {
            const bool handled = PropPage::OnCommand(wParam, lParam);
            UpdateSelectAfter();
            return handled;
        }
        return PropPage::OnCommand(wParam, lParam);
    }

protected:
    void AfterLoad() override { UpdateSelectAfter(); }
    void AfterSave() override { UpdateSelectAfter(); }

private:
    // Control 1129 is enabled when 1266 or 1268 is checked, and disabled when only 1267 is.
    void UpdateSelectAfter() { EnableItem(m_handle, 1129, Checked(m_handle, 1266) || Checked(m_handle, 1268)); }
};

class PropMoveButtonPage : public PropPage {
public:
    using PropPage::PropPage;
    // Group 17 items 4 to 7 fill the combo once, in that order, so combo index 3 is item 7.
    bool OnInitDialog() override {
        HWND combo = Item(1130);
        if (combo && ::SendMessageA(combo, CB_GETCOUNT, 0, 0) == 0)
            for (int32_t item = 4; item <= 7; ++item)
                ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GroupText(17, item).c_str()));
        return PropPage::OnInitDialog();
    }
    bool OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The follow state changes with the selection; the base still handles the notification.
        if (LOWORD(wParam) == 1130 && HIWORD(wParam) == CBN_SELCHANGE) UpdateFollow();
        return PropPage::OnCommand(wParam, lParam);
    }

protected:
    void AfterLoad() override { UpdateFollow(); }
    void AfterSave() override { UpdateFollow(); }

private:
    void UpdateFollow() {
        // Index 3 (the fourth entry) disables 1266 and 1267; no selection (-1) leaves them
        // enabled.
        const bool instant = ::SendMessageA(Item(1130), CB_GETCURSEL, 0, 0) == 3;
        EnableItem(m_handle, 1266, !instant);
        EnableItem(m_handle, 1267, !instant);
    }
};

// The Scroll and Table pages need nothing beyond their fields.
class PropButtonPage : public PropPage {
public:
    using PropPage::PropPage;
};
class PropTablePage : public PropPage {
public:
    using PropPage::PropPage;
};

class PropLinkButtonPage : public PropPage {
public:
    using PropPage::PropPage;
    // Both pop-up buttons are attached before the base init loads the page.
    bool OnInitDialog() override {
        pageButton_.Attach(Item(1213));
        targetButton_.Attach(Item(1214));
        return PropPage::OnInitDialog();
    }
    bool OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        // Each pop-up button asks for its menu with id + 2000, as on the Object page.
        if (id == 1213 + kPopupCommandOffset) {
            ChoosePage();
            return true;
        }
        if (id == 1214 + kPopupCommandOffset) {
            ChooseButton();
            return true;
        }
        if ((id == 1203 || id == 1204) && code == BN_CLICKED) {
            // The two radios are one group: the click has checked the one alone.
            const bool handled = PropPage::OnCommand(wParam, lParam);
            UpdateChoiceControls();
            return handled;
        }
        // Typing in 1153 checks radio 1204, so the edit's choice takes effect, then saves.
        if (!loading && id == 1153 && code == EN_CHANGE) {
            ::CheckRadioButton(m_handle, 1203, 1204, 1204);
            UpdateChoiceControls();
            Save();
            return true;
        }
        return PropPage::OnCommand(wParam, lParam);
    }

protected:
    // The page and button choices live in members while the page is open; they are written to
    // fields 1 and 2 before the base exchange saves.
    void BeforeSave() override {
        if (!fields) return;
        fields[1].value.integer = chosenPage_;
        fields[2].value.integer = chosenButton_;
    }
    // The members are reloaded from fields 1 and 2 on every load, so a load discards an unsaved
    // menu choice.
    void AfterLoad() override {
        if (!fields) return;
        chosenPage_ = fields[1].value.integer;
        chosenButton_ = fields[2].value.integer;
        // The pop-ups show only with at least two pages in the document.
        ShowPageChoice(PageCount() >= 2);
        ShowChoices();
        UpdateChoiceControls();
    }
    void AfterSave() override {
        if (fields) ShowPageChoice(PageCount() >= 2);
        UpdateChoiceControls();
    }

private:
    static constexpr UINT kFirstItem = 100;

    // The current sketch's document, falling back to the engine's front document.
    EngineDocument* Document() const {
        Sketch* here = CurrentSketch();
        return here && here->document ? here->document : gEngine.frontDocument;
    }
    // Zero when there is no document, which hides the page choice.
    int32_t PageCount() const { return Document() ? DocumentPageCount(Document()) : 0; }
    // With one page there is nothing to choose: its text stands where the pop-ups were.
    void ShowPageChoice(bool several) {
        // With one page, 1212 shows in place of the pop-ups and radio 1203 is disabled.
        ShowItem(m_handle, 1212, !several);
        for (int id : { 1213, 1214, 1364 }) ShowItem(m_handle, id, several);
        if (!several) EnableItem(m_handle, 1203, false);
    }
    // The number is 1-based; a page with an empty or missing title shows as "Page 3" for number 3.
    // The title's ampersands are doubled for the menu.
    std::string PageName(int32_t number) const {
        Sketch* page = Document() ? DocumentPageAt(Document(), number - 1) : nullptr;
        char text[128];
        if (page && page->title && page->title[0]) DoubleAmpersands(page->title, text, sizeof text);
        else std::snprintf(text, sizeof text, "Page %d", static_cast<int>(number));
        return text;
    }
    // The action buttons of the chosen page that a link may press, in sketch order.
    std::vector<SketchObject*> PressableButtons() const {
        std::vector<SketchObject*> found;
        // chosenPage_ 0 means no page, which gives an empty list.
        Sketch* page = Document() && chosenPage_ > 0 ? DocumentPageAt(Document(), chosenPage_ - 1) : nullptr;
        for (SketchObject* o = page ? page->firstObject : nullptr; o; o = o->nextInSketch) {
            const ActionButtonData* b = o->objectClass == kClassActionButton ? ActionButtonOf(o) : nullptr;
            // Link buttons are left out; the position in this list plus 1 is the value held in
            // chosenButton_.
            if (b && b->buttonType != kButtonLinkToPage && b->buttonType != kButtonLinkToTarget) found.push_back(o);
        }
        return found;
    }
    std::string ButtonName(SketchObject* button) const {
        char label[kLabelBufferSize];
        GetObjectLabel(button, kLabelNumbered, label, nullptr);
        char text[128];
        DoubleAmpersands(label, text, sizeof text);
        return text;
    }
    // Page 0 shows "(Missing)"; a button number outside the list shows "(None)", so a kept choice
    // of 2 on a page with one button reads "(None)".
    void ShowChoices() {
        ::SetDlgItemTextA(m_handle, 1213, chosenPage_ == 0 ? "(Missing)" : PageName(chosenPage_).c_str());
        const std::vector<SketchObject*> buttons = PressableButtons();
        // Out-of-range numbers cover a page whose buttons changed since the choice was saved.
        const bool hasButton = chosenButton_ >= 1 && chosenButton_ <= static_cast<int32_t>(buttons.size());
        ::SetDlgItemTextA(m_handle, 1214, hasButton ? ButtonName(buttons[size_t(chosenButton_ - 1)]).c_str() : "(None)");
        ::InvalidateRect(Item(1213), nullptr, TRUE);
        ::InvalidateRect(Item(1214), nullptr, TRUE);
    }
    // Radio 1203 enables the two pop-ups and disables 1153; otherwise the reverse.
    void UpdateChoiceControls() {
        const bool toPage = Checked(m_handle, 1203);
        EnableItem(m_handle, 1213, toPage);
        EnableItem(m_handle, 1214, toPage);
        EnableItem(m_handle, 1153, !toPage);
    }
    // Rows are counted apart from page numbers because the sketch's own page is skipped and
    // "(Missing)" may take row 0.
    void ChoosePage() {
        HMENU menu = ::CreatePopupMenu();
        int current = 0, row = 0;
        // The greyed "(Missing)" row has id 0, which the menu code treats like a dismissal.
        if (chosenPage_ == 0) {
            ::AppendMenuA(menu, MF_STRING | MF_GRAYED, 0, "(Missing)");
            ++row;
        }
        Sketch* own = CurrentSketch();
        for (int32_t n = 1; n <= PageCount(); ++n) {
            if (DocumentPageAt(Document(), n - 1) == own) continue;
            // current records the chosen page's row: with page 3 chosen and page 2 the own page,
            // page 1 is row 0 and page 3 row 1.
            if (n == chosenPage_) current = row;
            ::AppendMenuA(menu, MF_STRING | (n == chosenPage_ ? MF_CHECKED : 0), kFirstItem + UINT(n),
                          PageName(n).c_str());
            ++row;
        }
        // The current choice comes up under the pointer that pressed the button; opened
        // from the keyboard, over the button.
        POINT at{};
        ::GetCursorPos(&at);
        RECT button{};
        ::GetWindowRect(Item(1213), &button);
        // A pointer outside the button means the menu was opened from the keyboard, so the
        // button's left middle is used.
        if (!::PtInRect(&button, at)) at = POINT{ button.left, (button.top + button.bottom) / 2 };
        const int rowHeight = ::GetSystemMetrics(SM_CYMENUSIZE);
        // menu_ and shownBefore_ are set before tracking, so OnMenuSelect knows which menu it
        // serves and which page to restore.
        menu_ = kPageMenu;
        shownBefore_ = CurrentPageIndex(Document());
        // The menu is raised by current rows and half a row so the current choice sits under the
        // point; row 1 with a 20-pixel row height raises it 30 pixels.
        const UINT chosen = TrackMenu(menu, m_handle, at.x, at.y - current * rowHeight - rowHeight / 2);
        // EndMenu puts back the page shown before, whatever was chosen.
        EndMenu();
        ::DestroyMenu(menu);
        // Page ids are 100 + n with n from 1, so 0 (dismissal or "(Missing)") ends here.
        if (chosen <= kFirstItem) return;
        chosenPage_ = static_cast<int32_t>(chosen - kFirstItem);
        // A new page makes the old button number meaningless, so it is reset to none.
        chosenButton_ = 0;
        ShowChoices();
    }
    // "(None)" is id 100 and the buttons follow from 101, so the chosen id minus 100 is the button
    // number, 0 for none.
    void ChooseButton() {
        const std::vector<SketchObject*> buttons = PressableButtons();
        HMENU menu = ::CreatePopupMenu();
        ::AppendMenuA(menu, MF_STRING | (chosenButton_ == 0 ? MF_CHECKED : 0), kFirstItem, "(None)");
        for (size_t i = 0; i < buttons.size(); ++i)
            ::AppendMenuA(menu, MF_STRING | (chosenButton_ == int32_t(i + 1) ? MF_CHECKED : 0),
                          kFirstItem + 1 + UINT(i), ButtonName(buttons[i]).c_str());
        RECT r{};
        ::GetWindowRect(Item(1214), &r);
        menu_ = kButtonMenu;
        // The shown buttons are kept so OnMenuSelect can map highlighted ids to objects.
        menuButtons_ = buttons;
        shownBefore_ = CurrentPageIndex(Document());
        // The sketch switches to the chosen page so the highlighted button can be seen.
        if (chosenPage_ > 0) GoToPage(Document(), chosenPage_ - 1);
        const UINT chosen = TrackMenu(menu, m_handle, r.left, r.bottom);
        EndMenu();
        ::DestroyMenu(menu);
        // A dismissal returns 0, below 100; picking "(None)" gives 100 and sets 0.
        if (chosen < kFirstItem) return;
        chosenButton_ = static_cast<int32_t>(chosen - kFirstItem);
        ShowChoices();
    }

    // While a menu is open the sketch window shows the page it is about: the page
    // highlighted in the page menu, the chosen page (its highlighted button marked) in the
    // button menu; the page shown before comes back when the menu closes.
    LRESULT OnMenuSelect(WPARAM wParam, LPARAM) {
        // Ignored when no menu of this page is open or when the menu is closing.
        if (menu_ == kNoMenu || HIWORD(wParam) == 0xFFFF) return 0;
        const UINT item = LOWORD(wParam);
        if (menu_ == kPageMenu) {
            // Id 100 + n shows page index n - 1, so 103 shows index 2; the title row and
            // "(Missing)" show the page shown before.
            const int32_t page = item > kFirstItem ? int32_t(item - kFirstItem) - 1 : shownBefore_;
            if (page >= 0) GoToPage(Document(), page);
        } else {
            // Id 100, "(None)", and anything outside the list clear the highlight.
            const size_t n = item > kFirstItem ? size_t(item - kFirstItem) : 0;
            SetDialogFocusObject(n >= 1 && n <= menuButtons_.size() ? menuButtons_[n - 1] : nullptr);
        }
        FlushPendingRedraw(1);
        return 0;
    }
    // Clears any button highlight, forgets the menu and goes back to the page shown before if the
    // menu moved away.
    void EndMenu() {
        if (menu_ == kButtonMenu) SetDialogFocusObject(nullptr);
        menu_ = kNoMenu;
        menuButtons_.clear();
        if (shownBefore_ >= 0 && Document() && CurrentPageIndex(Document()) != shownBefore_) GoToPage(Document(), shownBefore_);
        FlushPendingRedraw(1);
    }
    DECLARE_MESSAGE_MAP()

    enum Menu { kNoMenu, kPageMenu, kButtonMenu };
    PopupMenuButton pageButton_, targetButton_;
    // 1-based page number, 0 for none.
    int32_t chosenPage_ = 0;
    // 1-based position in PressableButtons, 0 for none.
    int32_t chosenButton_ = 0;
    Menu menu_ = kNoMenu;
    // -1 while no menu has recorded a page.
    int32_t shownBefore_ = -1;
    std::vector<SketchObject*> menuButtons_;
};

BEGIN_MESSAGE_MAP(PropLinkButtonPage, YRNPropPage)
    ON_MESSAGE(WM_MENUSELECT, OnMenuSelect)
END_MESSAGE_MAP()

class PropPresentButtonPage : public PropPage {
public:
    using PropPage::PropPage;
    bool OnInitDialog() override {
        AttachNumber(stopAfter_, 1252);
        AttachNumber(pause_, 1253);
        return PropPage::OnInitDialog();
    }
    bool OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        // These clicks save and, on success, reload at once, so the groups and values show what
        // the model made of the click.
        if (!loading && (id == 1305 || id == 1306 || (id >= 1266 && id <= 1268)) && HIWORD(wParam) == BN_CLICKED) {
            PropPage::OnCommand(wParam, lParam);
            if (Save()) UpdateData(false);
            return true;
        }
        return PropPage::OnCommand(wParam, lParam);
    }

protected:
    void AfterLoad() override { ShowGroups(); }
    void AfterSave() override { ShowGroups(); }

private:
    // The pause of a sequence, or the stop of a simultaneous presentation, in one place.
    void ShowGroups() {
        if (!fields) return;
        // A hidden field 0 means a single presentation; field 0's value 1 means sequential.
        const bool single = (fields[0].state & kFieldVisible) == 0;
        const bool sequential = !single && fields[0].value.integer == 1;
        // A sequence shows its pause group, anything else the stop group.
        for (int id : { 1333, 1253, 1334 }) ShowItem(m_handle, id, sequential);
        for (int id : { 1335, 1266, 1267, 1268, 1252, 1336 }) ShowItem(m_handle, id, !sequential);
        ShowItem(m_handle, 1337, single);
        // A single presentation cannot use radio 1266.
        if (single) EnableItem(m_handle, 1266, false);
    }

    SmartEdit stopAfter_, pause_;
};

class PropIterationPage : public PropPage {
public:
    using PropPage::PropPage;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        // Loads and pages without fields get only the base handling.
        if (loading || !fields) return PropPage::OnCommand(wParam, lParam);
        // Clicking 1297 sets field 3 to 1 before saving.
        if (id == 1297 && code == BN_CLICKED) {
            fields[3].value.integer = 1;
            Save();
            return true;
        }
        // Radio 1295 stores 1 in field 2 and 1294 stores 0; 1297 is enabled only with 1295.
        if ((id == 1294 || id == 1295) && code == BN_CLICKED) {
            ::CheckRadioButton(m_handle, 1294, 1295, id);
            fields[2].value.integer = id == 1295 ? 1 : 0;
            EnableItem(m_handle, 1297, id == 1295);
            Save();
            return true;
        }
        // EN_UPDATE saves 1281's text before the edit redraws it.
        if (((id == 1266 || id == 1267) && code == BN_CLICKED) || (id == 1281 && code == EN_UPDATE)) {
            PropPage::OnCommand(wParam, lParam);
            Save();
            return true;
        }
        return PropPage::OnCommand(wParam, lParam);
    }

protected:
    void AfterLoad() override { ShowPaths(); }
    void AfterSave() override { ShowPaths(); }

private:
    void ShowPaths() {
        if (!fields) return;
        // Field 0's enabled flag enables 1281 even though the base exchange has already set
        // states.
        EnableItem(m_handle, 1281, (fields[0].state & kFieldEnabled) != 0);
        // The four path controls show only when field 2 is both visible and enabled.
        const bool paths = (fields[2].state & kFieldVisible) && (fields[2].state & kFieldEnabled);
        for (int id = 1294; id <= 1297; ++id) ShowItem(m_handle, id, paths);
        EnableItem(m_handle, 1297, Checked(m_handle, 1295));
    }
};

class PropParameterPage : public PropPage {
public:
    using PropPage::PropPage;
    bool OnInitDialog() override {
        // The five number edits are attached in this order into edits_.
        const int ids[] = { 1253, 1254, 1307, 1257, 1258 };
        for (int i = 0; i < 5; ++i) AttachNumber(edits_[i], ids[i]);
        return PropPage::OnInitDialog();
    }
    bool OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        // 1266 shows "units per" and 1267 "units each", before the base handles the click.
        if ((id == 1266 || id == 1267) && HIWORD(wParam) == BN_CLICKED)
            ::SetDlgItemTextA(m_handle, 1308, UnitLabel(id == 1266));
        return PropPage::OnCommand(wParam, lParam);
    }

protected:
    void AfterLoad() override {
        // Field 5 value 0 shows "units per"; any other value "units each".
        if (fields) ::SetDlgItemTextA(m_handle, 1308, UnitLabel(fields[5].value.integer == 0));
    }
    static const char* UnitLabel(bool per) {
        return per ? NumberedOrOwnText(1414, "units per") : NumberedOrOwnText(1415, "units each");
    }

private:
    SmartEdit edits_[5];
};

// The word of the Animate page's layout for the current target: which of its labels and
// groups show. Bits: 16 speed choice, 17 path directions, 18 once only, 22 continuous
// rate, 23 discrete rate, 24 seconds, 25 a free point, 26 circular directions, 27
// number directions, 28 range, 29 change mode, 30 an axis point, 31 moved by parents.
uint32_t AnimateLayoutWord(const MotionParamsPage* model) {
    // A null model lays out nothing.
    if (!model) return 0;
    const uint32_t mask = model->controlMask;
    auto has = [mask](int32_t control) { return (mask & (1u << control)) != 0; };
    SketchObject* target = nullptr;
    int32_t count = 0;
    void** targets = PtrListItems(model->targets, &count);
    // current is 1-based; out of range leaves no target and kind none.
    if (targets && model->current >= 1 && model->current <= count) target = static_cast<SketchObject*>(targets[model->current - 1]);
    const MotionTargetKind kind = target ? MotionTargetKindOf(target) : kTargetNone;
    uint32_t word = 0;
    if (has(kMotionControlSpeedChoice)) word |= 1u << 16;
    // Directions of a number target set bit 27; otherwise circular wording sets 26 and path
    // wording 17.
    if (has(kMotionControlDirection)) {
        if (kind == kTargetNumber) word |= 1u << 27;
        else word |= model->circularWording ? 1u << 26 : 1u << 17;
    }
    if (has(kMotionControlOnceOnly)) word |= 1u << 18;
    // A rate sets bit 23 when discrete, 22 otherwise; a mask with the rate control and discrete
    // set gives 1 << 23.
    if (has(kMotionControlRate)) word |= model->discrete ? 1u << 23 : 1u << 22;
    if (has(kMotionControlSeconds)) word |= 1u << 24;
    if (has(kMotionControlLow) || has(kMotionControlHigh)) word |= 1u << 28;
    if (has(kMotionControlDiscrete)) word |= 1u << 29;
    if (kind == kTargetFreePoint) word |= 1u << 25;
    if (kind == kTargetAxisUnit) word |= 1u << 30;
    if (kind == kTargetOtherPoint) word |= 1u << 31;
    return word;
}

class PropAnimationPage : public PropPage {
public:
    using PropPage::PropPage;
    bool OnInitDialog() override {
        // Slot maps the five edit ids to positions 0 to 4 of numbers_.
        for (int id : { 1313, 1315, 1317, 1319, 1323 }) AttachNumber(numbers_[Slot(id)], id);
        speed_.Attach(Item(1322));
        // The speed pop-up lists group 17 items 0 to 3 and reports them as ids 1000 to 1003.
        for (int32_t item = 0; item <= 3; ++item) speed_.items.push_back(GroupText(17, item));
        speed_.firstItemId = 1000;
        direction_.Attach(Item(1330));
        // Direction items report as ids 1010 onward; their texts are filled by Refresh.
        direction_.firstItemId = 1010;
        const bool ok = PropPage::OnInitDialog();
        // Refresh fills the target list and layout once the controls exist.
        Refresh();
        return ok;
    }
    // Entering the page grows the sheet and highlights the current target.
    bool OnSetActive() override {
        const bool ok = PropPage::OnSetActive();
        Grow(true);
        SelectTarget();
        return ok;
    }
    // A refused value keeps the page; otherwise the highlight is cleared and the sheet shrinks
    // back.
    bool OnKillActive() override {
        if (!PropPage::OnKillActive()) return false;
        SetDialogFocusObject(nullptr);
        FlushPendingRedraw(1);
        Grow(false);
        return true;
    }
    bool OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (!fields || loading) return PropPage::OnCommand(wParam, lParam);
        // These checkboxes are handled by the base first, then synced.
        if ((id == 1133 || id == 1310 || id == 1311) && code == BN_CLICKED) {
            PropPage::OnCommand(wParam, lParam);
            Sync();
            return true;
        }
        // The selection is stored 1-based in field 4; no selection (-1) stores 0.
        if (id == 1293 && code == LBN_SELCHANGE) {
            fields[4].value.integer = static_cast<int32_t>(::SendMessageA(Item(1293), LB_GETCURSEL, 0, 0)) + 1;
            Sync();
            SelectTarget();
            return true;
        }
        // The speed item's index goes into field 6; the fourth item also moves focus to 1323 with
        // its text selected.
        if (id >= 1000 && id <= 1003) {
            fields[6].value.integer = id - 1000;
            Sync();
            if (id == 1003 && Item(1323)) {
                ::SetFocus(Item(1323));
                ::SendMessageA(Item(1323), EM_SETSEL, 0, -1);
            }
            return true;
        }
        // The direction item's index goes into field 5.
        if (id >= 1010 && id <= 1013) {
            fields[5].value.integer = id - 1010;
            Sync();
            return true;
        }
        return PropPage::OnCommand(wParam, lParam);
    }

protected:
    // Handles WM_APP by syncing, except during a load or without fields.
    LRESULT OnApplyRequest(WPARAM, LPARAM) {
        if (fields && !loading) Sync();
        return 0;
    }
    void AfterLoad() override { Refresh(); }
    DECLARE_MESSAGE_MAP()

private:
    // Any id other than the first four maps to slot 4.
    static int Slot(int id) { return id == 1313 ? 0 : id == 1315 ? 1 : id == 1317 ? 2 : id == 1319 ? 3 : 4; }
    // Field 1 carries the motion record as a pointer.
    MotionParamsPage* Model() const { return fields ? static_cast<MotionParamsPage*>(fields[1].value.pointer) : nullptr; }

    // Saves, lets the motion record follow, then shows what it made of the edit.
    void Sync() {
        // A refused value stops the sync before the model is touched.
        if (!Save()) return;
        MotionParamsPage* model = Model();
        int32_t changed = 0;
        if (model) {
            // The selected target is copied into the model before it syncs.
            model->current = fields[4].value.integer;
            changed = MotionParamsSync(model);
        }
        // A change reported by the model reloads every control; otherwise only the target list is
        // refilled. Refresh follows either way.
        if (changed) UpdateData(false);
        else FillTargets();
        Refresh();
    }
    void FillTargets() {
        HWND list = Item(1293);
        MotionParamsPage* model = Model();
        if (!list || !model) return;
        ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
        int32_t count = 0;
        PtrListItems(model->targets, &count);
        for (int32_t i = 0; i < count; ++i) {
            char text[101];
            DescribeMotionTarget(model, i, text, sizeof text);
            ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
        ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(fields[4].value.integer - 1), 0);
    }
    void SelectTarget() {
        MotionParamsPage* model = Model();
        SketchObject* target = nullptr;
        int32_t count = 0;
        void** items = model ? PtrListItems(model->targets, &count) : nullptr;
        const int32_t selected = fields ? fields[4].value.integer : 0;
        // Only a selection within 1..count gives a target; otherwise the highlight is cleared.
        if (items && selected >= 1 && selected <= count) target = static_cast<SketchObject*>(items[selected - 1]);
        SetDialogFocusObject(target);
        FlushPendingRedraw(1);
    }
    void Refresh() {
        if (!fields) return;
        FillTargets();
        // An out-of-range speed shows item 1's text.
        if (fields[6].state & kFieldVisible) {
            const int32_t speed = fields[6].value.integer;
            ::SetDlgItemTextA(m_handle, 1322, GroupText(17, speed >= 0 && speed <= 3 ? speed : 1).c_str());
        }
        const uint32_t word = AnimateLayoutWord(Model());
        // The four direction texts are consecutive group 17 items starting at the index the layout
        // word picks.
        const int32_t first = AnimateDirectionFirstItem(word);
        direction_.items.clear();
        for (int32_t i = 0; i < 4; ++i) direction_.items.push_back(GroupText(17, first + i));
        if (fields[5].state & kFieldVisible) {
            const int32_t d = fields[5].value.integer;
            ::SetDlgItemTextA(m_handle, 1330, GroupText(17, first + (d >= 0 && d <= 3 ? d : 0)).c_str());
        }
        // rateMode is -1 when field 9 is hidden.
        const int32_t rateMode = (fields[9].state & kFieldVisible) ? fields[9].value.integer : -1;
        static const int kLaidOut[] = { 1330, 1329, 1133, 1324, 1312, 1314, 1327, 1326, 1325,
                                        1316, 1318, 1320, 1321, 1309, 1328, 1331, 1332 };
        // The layout decides these labels and groups.
        for (int id : kLaidOut) ShowItem(m_handle, id, AnimateControlShown(id, word, rateMode));
        // The field's own state decides for the controls that show a field.
        for (int32_t f = 5; f <= 13; ++f) {
            const int32_t id = PropertiesControlIdOf(kPageAnimate, f);
            // 1330 stays hidden when the layout hides it, even if its field is visible.
            if (id == 1330 && !AnimateControlShown(1330, word, rateMode)) continue;
            ShowItem(m_handle, id, (fields[f].state & kFieldVisible) != 0);
            // 1311 shows and hides with the field of 1310.
            if (id == 1310) ShowItem(m_handle, 1311, (fields[f].state & kFieldVisible) != 0);
        }
        ::InvalidateRect(Item(1322), nullptr, TRUE);
        ::InvalidateRect(Item(1330), nullptr, TRUE);
    }
    // The sheet grows so that the range group fits, and shrinks back when the page is left.
    void Grow(bool grow) {
        CWnd* sheet = GetParent();
        if (!sheet) return;
        HWND tab = reinterpret_cast<HWND>(::SendMessageA(sheet->m_handle, PSM_GETTABCONTROL, 0, 0));
        if (!tab) return;
        SheetGrowth g{};
        if (grow) {
            // An existing growth means the sheet is already grown, so it is not grown twice.
            if (grown_.dx || grown_.dy) return;
            RECT group{}, tabRect{};
            ::GetWindowRect(Item(1324), &group);
            ::GetWindowRect(tab, &tabRect);
            g = AnimateSheetGrowth({ group.left, group.top, group.right, group.bottom },
                                   { tabRect.left, tabRect.top, tabRect.right, tabRect.bottom });
            grown_ = g;
        } else {
            // Shrinking undoes exactly the stored amount: a growth of {0, 40} shrinks by {0, -40}.
            g = { -grown_.dx, -grown_.dy };
            grown_ = {};
        }
        if (g.dx == 0 && g.dy == 0) return;
        auto resize = [](HWND w, int dx, int dy) {
            RECT r{};
            ::GetWindowRect(w, &r);
            ::SetWindowPos(w, nullptr, 0, 0, r.right - r.left + dx, r.bottom - r.top + dy,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        };
        // Screen coordinates are mapped into the sheet's client area before moving.
        auto move = [sheet](HWND w, int dx, int dy) {
            RECT r{};
            ::GetWindowRect(w, &r);
            ::MapWindowPoints(nullptr, sheet->m_handle, reinterpret_cast<POINT*>(&r), 2);
            ::SetWindowPos(w, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        };
        // The sheet, its tab control and this page grow by the same amount, and the bottom buttons
        // move by it.
        resize(sheet->m_handle, g.dx, g.dy);
        resize(tab, g.dx, g.dy);
        resize(m_handle, g.dx, g.dy);
        for (int id : { IDOK, IDCANCEL, 9 })
            if (HWND b = ::GetDlgItem(sheet->m_handle, id)) move(b, g.dx, g.dy);
        ::InvalidateRect(sheet->m_handle, nullptr, TRUE);
    }

    SmartEdit numbers_[5];
    PopupMenuButton speed_, direction_;
    SheetGrowth grown_{};
};

BEGIN_MESSAGE_MAP(PropAnimationPage, YRNPropPage)
    ON_MESSAGE(WM_APP, OnApplyRequest)
END_MESSAGE_MAP()

// One row per page, in the order the sheet adds them, with its help topic; the page's
// template (whose caption is the tab's text) is the model's.
struct PageRow {
    // Index into the model's page set, also the page's pageIndex.
    int32_t modelPage;
    // Help topic registered with the page when it is added.
    int32_t helpTopic;
};
// Row 0 must stay the Object page: BuildPages creates it first and keeps it through retargets.
const PageRow kPageRows[] = {
    //  model page         help
    {   kPageObject,       7 },
    {   kPageLabel,        8 },
    {   kPagePlot,         9 },
    {   kPageValue,        10 },
    {   kPageAnimate,      11 },
    {   kPageHideShow,     12 },
    {   kPageMove,         13 },
    {   kPagePresentation, 16 },
    {   kPageScroll,       14 },
    {   kPageLink,         15 },
    {   kPageIteration,    17 },
    {   kPageParameter,    18 },
    {   kPageTable,        19 },
};
// One row for each page the model defines.
static_assert(std::size(kPageRows) == kPropertyPageCount);

// The field count comes from the model page; a function plot takes the plot template instead of
// the dialog template.
YRNPropPage* MakePage(const PageRow& row, DialogField* fields, SketchObject* object) {
    const int32_t count = PropertyPageFieldCount(row.modelPage);
    const bool functionPlot = row.modelPage == kPagePlot && object && object->objectKind == kKindFunctionPlot;
    const PropertyPageRow& model = PropertyPageModel[row.modelPage];
    const UINT templateId = static_cast<UINT>(functionPlot ? model.plotTemplate : model.dialogTemplate);
    switch (row.modelPage) {
    case kPageObject: return new PropObjectPage(templateId, fields, object, PropertiesControlIdOf, row.modelPage, count);
    case kPageLabel: return new PropLabelPage(templateId, fields, object, PropertiesControlIdOf, row.modelPage, count);
    case kPagePlot: {
        // The plot page learns whether it shows a function plot before its init.
        auto* page = new PropLocusPage(templateId, fields, object, PropertiesControlIdOf, row.modelPage, count);
        page->functionPlot = functionPlot;
        return page;
    }
    case kPageValue: return new PropMeasurePage(templateId, fields, object, PropertiesControlIdOf, row.modelPage, count);
    case kPageAnimate: return new PropAnimationPage(templateId, fields, object, PropertiesControlIdOf, row.modelPage, count);
    case kPageHideShow: return new PropHideShowButtonPage(templateId, fields, object, PropertiesControlIdOf, row.modelPage, count);
    case kPageMove: return new PropMoveButtonPage(templateId, fields, object, PropertiesControlIdOf, row.modelPage, count);
    case kPagePresentation: return new PropPresentButtonPage(templateId, fields, object, PropertiesControlIdOf, row.modelPage, count);
    case kPageScroll: return new PropButtonPage(templateId, fields, object, PropertiesControlIdOf, row.modelPage, count);
    case kPageLink: return new PropLinkButtonPage(templateId, fields, object, PropertiesControlIdOf, row.modelPage, count);
    case kPageIteration: return new PropIterationPage(templateId, fields, object, PropertiesControlIdOf, row.modelPage, count);
    case kPageParameter: return new PropParameterPage(templateId, fields, object, PropertiesControlIdOf, row.modelPage, count);
    // The table page is the only remaining model page.
    default: return new PropTablePage(templateId, fields, object, PropertiesControlIdOf, row.modelPage, count);
    }
}

}  // namespace

// ---- The sheet ------------------------------------------------------------------------

CPropDlg::CPropDlg(PropertiesPages* pageSet, DialogChangeFn apply)
    : CYRNPropSheet("Properties", true, pageSet, true, apply, nullptr, 0), set(pageSet) {
    // Pages are built at once, opening on the start page the set remembers.
    BuildPages(set->startPage);
}

// The page shown last becomes the start page; pages are removed from the sheet before the vector
// lets them go.
CPropDlg::~CPropDlg() {
    if (currentPage >= 0) set->startPage = currentPage;
    while (GetPageCount() > 0) RemovePage(GetPageCount() - 1);
    pages_.clear();
}

// After the sheet ends, any focus object a page set is cleared and the active page remembered.
INT_PTR CPropDlg::DoModal() {
    const INT_PTR result = CYRNPropSheet::DoModal();
    // A page that showed an object as the dialog's focus (the Animate page's target) gives
    // it back as it was, however the sheet ended.
    SetDialogFocusObject(nullptr);
    FlushPendingRedraw(1);
    if (currentPage >= 0) set->startPage = currentPage;
    return result;
}

bool CPropDlg::OnInitDialog() {
    const bool ok = CYRNPropSheet::OnInitDialog();
    UpdateCaption();
    return ok;
}

// -1 for a position outside pages_; otherwise the model page shown there.
int32_t CPropDlg::ModelPageAt(int32_t position) const {
    return position >= 0 && position < static_cast<int32_t>(pages_.size()) ? pages_[size_t(position)]->pageIndex : -1;
}

void CPropDlg::BuildPages(int32_t startPage) {
    SketchObject* object = ObjectOfSet(set);
    // The Object page is created only once; afterwards it is pointed at the new fields and object
    // and reloaded if its window exists.
    if (pages_.empty()) {
        YRNPropPage* first = MakePage(kPageRows[0], set->pages[kPageObject], object);
        pages_.emplace_back(first);
        AddPageWithHelp(first, kPageRows[0].helpTopic);
    } else {
        // The Object page stays through a retarget and shows the new object.
        YRNPropPage* first = pages_.front().get();
        first->fields = set->pages[kPageObject];
        first->object = object;
        if (first->m_handle) first->UpdateData(false);
    }
    int32_t active = 0;
    for (size_t r = 1; r < std::size(kPageRows); ++r) {
        const PageRow& row = kPageRows[r];
        DialogField* fields = set->pages[row.modelPage];
        // Model pages with no fields are not added for this object.
        if (!fields) continue;
        YRNPropPage* page = MakePage(row, fields, object);
        pages_.emplace_back(page);
        AddPageWithHelp(page, row.helpTopic);
        // The active page is the start page when it was added; otherwise 0, so a start page absent
        // for this object opens on the Object page.
        if (row.modelPage == startPage && startPage != kPageObject) active = static_cast<int32_t>(pages_.size()) - 1;
    }
    SetActivePage(active);
    UpdateCaption();
}

void CPropDlg::UpdateCaption() {
    SketchObject* object = ObjectOfSet(set);
    if (!object) return;
    // The noun and label part of the caption is limited to 256 chars.
    const std::string nounAndLabel = NounAndLabel(object, 256);
    char label[kLabelBufferSize];
    GetObjectLabel(object, kLabelNumbered, label, nullptr);
    char caption[320];
    FormatPropertiesCaption(nounAndLabel.c_str(), label, caption, sizeof caption);
    SetTitle(caption);
    // Before the window exists only the stored title is set.
    if (m_handle) ::SetWindowTextA(m_handle, caption);
}

// Taking down leaves only the Object page; building adds the others again. A build without Object
// page fields cancels the sheet.
void CPropDlg::RebuildPages(bool takeDown) {
    if (!takeDown) {
        if (!set->pages[kPageObject]) {
            EndCancelled();
            return;
        }
        BuildPages(set->startPage);
        return;
    }
    // The page shown before the takedown is remembered so the rebuild can open on it.
    const int32_t shown = ModelPageAt(GetActiveIndex());
    if (shown >= 0) set->startPage = shown;
    // Moving to the Object page saves the page being left.
    if (GetActiveIndex() != 0) SetActivePage(0);
    // The Object page is saved so the model sees its new target.
    if (!pages_.empty() && pages_.front()->m_handle) pages_.front()->UpdateData(true);
    while (GetPageCount() > 1) RemovePage(GetPageCount() - 1);
    // The vector keeps only the Object page, matching the sheet.
    pages_.resize(pages_.empty() ? 0 : 1);
}

// Takedown, model retarget and rebuild must come in this order: pages of the old object are gone
// before the model replaces their fields.
void CPropDlg::RetargetFromObjectPage() {
    RebuildPages(true);
    PropertiesRetarget();
    RebuildPages(false);
    // The relatives buttons are redrawn for the new object.
    if (YRNPropPage* first = pages_.empty() ? nullptr : pages_.front().get()) {
        ::InvalidateRect(::GetDlgItem(first->m_handle, 1015), nullptr, TRUE);
        ::InvalidateRect(::GetDlgItem(first->m_handle, 1016), nullptr, TRUE);
    }
}

void CPropDlg::EndCancelled() {
    // The model could not prepare the picked object's pages: nothing is left to show,
    // and the Object page's fields are gone with the rest.
    if (!pages_.empty()) pages_.front()->fields = nullptr;
    // Posting the cancel press lets the current message finish before the sheet closes.
    if (m_handle) ::PostMessageA(m_handle, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

void CPropDlg::OnPickMouse(UINT message, POINT screenPoint) {
    // A press must first leave the active page; a refused value keeps the sheet as it is.
    if (message == WM_LBUTTONDOWN)
        if (CPropertyPage* active = GetActivePage(); active && !active->UpdateData(true)) return;
    // A release or move, or a press with no active page, goes straight to the base.
    CYRNPropSheet::OnPickMouse(message, screenPoint);
}

int RunPropertiesSheet(PropertiesPages* set, DialogChangeFn apply) {
    // A set without an Object page never shows the sheet.
    if (!set || !set->pages[kPageObject]) return IDCANCEL;
    CPropDlg sheet(set, apply);
    // Every result other than IDOK is reported as IDCANCEL.
    return sheet.DoModal() == IDOK ? IDOK : IDCANCEL;
}
