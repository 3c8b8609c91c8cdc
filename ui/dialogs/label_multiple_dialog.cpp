/*
 * Edits a label text for a LabelMultipleRecord, with an optional check box and an example that is
 * rebuilt from the text. Every edit change saves right away through ExchangeWithEngine(true). The
 * loading_ flag stops the change notices caused by text set during a load from saving the record.
 */
#include "ui/dialogs/label_multiple_dialog.h"

#include <cstring>

#include "ui/resource_ids.h"

namespace {

constexpr int kLabelEdit = 1252;
constexpr int kExample = 1379;
constexpr int kShowCheck = 1159;
RememberedPosition gPosition{};

}  // namespace

BEGIN_MESSAGE_MAP(LabelMultipleDialog, CYRNDialog)
    ON_EN_CHANGE(kLabelEdit, OnLabelChange)
END_MESSAGE_MAP()

LabelMultipleDialog::LabelMultipleDialog(LabelMultipleRecord* r, DialogChangeFn change)
    : CYRNDialog(IDD_LABEL_MULTIPLE, r, change, false) {}

// example_ exists only once OnInitDialog has run.
LabelMultipleDialog::~LabelMultipleDialog() { delete example_; }

bool LabelMultipleDialog::OnInitDialog() {
    example_ = new StateButton(kExample);
    example_->SubclassDlgItem(kExample, this);
    return CYRNDialog::OnInitDialog();
}

bool LabelMultipleDialog::ExchangeRememberedPosition(bool save, DialogCorner* corner) {
    return ExchangePosition(&gPosition, save, corner);
}

void LabelMultipleDialog::DoDataExchange(CDataExchange* dx) {
    auto* r = static_cast<LabelMultipleRecord*>(record);
    HWND edit = ::GetDlgItem(m_handle, kLabelEdit);
    HWND check = ::GetDlgItem(m_handle, kShowCheck);
    if (dx->m_saving) {
        // The buffer is the size of the record's text and zero-filled, so the whole field is
        // overwritten. Longer text is cut to fit with its terminator.
        char text[kLabelRecordTextSize] = {};
        ::GetWindowTextA(edit, text, int(sizeof text));
        std::memcpy(r->firstLabel, text, sizeof text);
        // The check box is saved only when both bits are set: bit 2 shows it and bit 1 enables it,
        // as the load code below does.
        if ((r->checkFlags & 3) == 3) r->showLabels = ::SendMessageA(check, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
        return;
    }
    char shown[kLabelRecordTextSize] = {};
    ::GetWindowTextA(edit, shown, int(sizeof shown));
    // Setting the same text again would move the caret while the user types. The change
    // notice of a text set here is not the user's: it would save the check box before
    // it is loaded.
    if (std::strcmp(shown, r->firstLabel) != 0) {
        loading_ = true;
        ::SetWindowTextA(edit, r->firstLabel);
        loading_ = false;
    }
    if (r->checkFlags & 2) {
        ::ShowWindow(check, SW_SHOW);
        ::SendMessageA(check, BM_SETCHECK, r->showLabels ? BST_CHECKED : BST_UNCHECKED, 0);
        ::EnableWindow(check, (r->checkFlags & 1) != 0);
    } else {
        ::ShowWindow(check, SW_HIDE);
    }
    // The example is rebuilt from the current label on every load.
    if (example_ && r->buildSample) example_->SetLayout(r->buildSample(r->firstLabel));
    // OK follows bit 1 of enableBits.
    EnableControl(IDOK, (r->enableBits & 1) != 0);
}

void LabelMultipleDialog::OnLabelChange() {
    if (m_handle && !loading_) ExchangeWithEngine(true);
}
