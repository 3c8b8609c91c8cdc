/*
 * Two small dialogs that choose how table entries are added or removed. Each exchanges a radio
 * choice with its record and applies a click at once through ExchangeWithEngine. Each keeps its
 * screen position in its own file-level RememberedPosition, and both share one help topic. The add
 * dialog also has two number fields, enabled only while kAddEntriesAsChanging is chosen.
 */
#include "ui/dialogs/table_data_dialogs.h"

#include "ui/dialogs/dialog_fields.h"
#include "ui/resource_ids.h"

namespace {

constexpr int32_t kTableDataHelp = 45;
RememberedPosition gAddPosition{}, gRemovePosition{};

}  // namespace

BEGIN_MESSAGE_MAP(AddTableDataDialog, CYRNDialog)
    ON_CONTROL_RANGE(BN_CLICKED, 1266, 1267, OnRadio)
END_MESSAGE_MAP()

AddTableDataDialog::AddTableDataDialog(TableEntryDialogRecord* r, DialogChangeFn apply)
    : CYRNDialog(IDD_ADD_TABLE_DATA, r, apply, false) {
    SetHelpTopic(kTableDataHelp);
}

bool AddTableDataDialog::ExchangeRememberedPosition(bool save, DialogCorner* corner) {
    return ExchangePosition(&gAddPosition, save, corner);
}

void AddTableDataDialog::DoDataExchange(CDataExchange* dx) {
    // The number fields are wrapped on the first exchange only; later exchanges find m_handle
    // already set.
    if (!count.m_handle) count.Attach(::GetDlgItem(m_handle, 1252), GetFont());
    if (!seconds.m_handle) seconds.Attach(::GetDlgItem(m_handle, 1253), GetFont());
    auto* r = static_cast<TableEntryDialogRecord*>(record);
    const bool loading = !dx->m_saving;
    // && stops at the first refused field: if the choice fails, count and seconds are not
    // exchanged at all, and the exchange is failed.
    const bool ok = ExchangeDialogField(this, 1266, &r->choice, loading, true, dx) &&
                    ExchangeDialogField(this, 1252, &r->count, loading, true, dx) &&
                    ExchangeDialogField(this, 1253, &r->seconds, loading, true, dx);
    if (!ok) dx->Fail();
    // Runs after loading and after saving, so a radio click, which saves, updates the two fields'
    // enabling at once.
    const bool adding = r->choice.value.integer == kAddEntriesAsChanging;
    EnableControl(1252, adding);
    EnableControl(1253, adding);
}

void AddTableDataDialog::OnRadio(UINT id) {
    ::CheckRadioButton(m_handle, 1266, 1267, int(id));
    // The radio is checked before the saving exchange so that the exchange reads the new choice.
    ExchangeWithEngine(true);
}

BEGIN_MESSAGE_MAP(RemoveTableDataDialog, CYRNDialog)
    ON_CONTROL_RANGE(BN_CLICKED, 1366, 1367, OnRadio)
END_MESSAGE_MAP()

RemoveTableDataDialog::RemoveTableDataDialog(TableRemoveDialogRecord* r, DialogChangeFn apply)
    : CYRNDialog(IDD_REMOVE_TABLE_DATA, r, apply, false) {
    SetHelpTopic(kTableDataHelp);
}

bool RemoveTableDataDialog::ExchangeRememberedPosition(bool save, DialogCorner* corner) {
    return ExchangePosition(&gRemovePosition, save, corner);
}

void RemoveTableDataDialog::DoDataExchange(CDataExchange* dx) {
    auto* r = static_cast<TableRemoveDialogRecord*>(record);
    if (!ExchangeDialogField(this, 1366, &r->choice, !dx->m_saving, true, dx)) dx->Fail();
}

void RemoveTableDataDialog::OnRadio(UINT id) {
    ::CheckRadioButton(m_handle, 1366, 1367, int(id));
    ExchangeWithEngine(true);
}
