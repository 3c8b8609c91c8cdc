/*
 * Moves a run of dialog fields between this page's controls and an engine object, and answers Help
 * with the page's own topic. Each exchange first records the page's index in the owning sheet,
 * then maps each field index to a control id through the supplied function, skipping fields that
 * map to zero. After a save that passes, the sheet's apply callback runs on the sheet's record. A
 * nonzero answer from it loads the controls again, so they show what the engine made of the
 * values.
 */
#include "ui/dialogs/yrn_prop_page.h"

#include "engine/interact/pick_session.h"
#include "ui/dialogs/dialog_fields.h"
#include "ui/dialogs/yrn_dialog.h"
#include "ui/dialogs/yrn_prop_sheet.h"

IMPLEMENT_DYNCREATE(YRNPropPage, CPropertyPage)

BEGIN_MESSAGE_MAP(YRNPropPage, CPropertyPage)
    ON_WM_HELPINFO()
    ON_COMMAND(ID_HELP, OnHelpCommand)
END_MESSAGE_MAP()

YRNPropPage::YRNPropPage() : CPropertyPage(0, 0) {}

YRNPropPage::YRNPropPage(UINT templateId, DialogField* pageFields, SketchObject* shown, ControlIdOfFn idOf,
                         int32_t index, int32_t count)
    : CPropertyPage(templateId, 0), pageIndex(index), fieldCount(count), fields(pageFields), object(shown),
      controlIdOf(idOf) {
    // Every page answers the sheet's Help button, which shows its own topic.
    m_pageOptions.dwFlags |= PSP_HASHELP;
}

bool YRNPropPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The sheet's Help button arrives here as PSN_HELP because the constructor set PSP_HASHELP; it
    // is answered here and not passed on.
    if (reinterpret_cast<const NMHDR*>(lParam)->code == PSN_HELP) {
        ShowHelp();
        if (result) *result = 0;
        return true;
    }
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

bool YRNPropPage::ExchangeControls(CDataExchange* dx) {
    // This runs before the field check, even for a page with no fields, so the sheet's currentPage
    // always names the page that exchanged last.
    if (CWnd* parent = GetParent(); parent && parent->IsKindOf(RUNTIME_CLASS(CYRNPropSheet)))
        static_cast<CYRNPropSheet*>(parent)->currentPage = pageIndex;
    if (!fields || !controlIdOf) return true;
    const bool load = !dx->m_saving;
    bool ok = true;
    for (int32_t i = 0; i < fieldCount; ++i) {
        const int32_t id = controlIdOf(pageIndex, i);
        if (id == 0) continue;
        // The call sits on the left of &&, so every field is exchanged even after one fails; ok
        // ends false if any field failed.
        ok = ExchangeDialogField(this, id, &fields[i], load, valueRequired, dx) && ok;
    }
    return ok;
}

void YRNPropPage::DoDataExchange(CDataExchange* dx) {
    // The earlier value of loading is kept and put back, so a nested exchange, such as the reload
    // below, leaves the flag as its caller had it.
    const bool wasLoading = loading;
    loading = !dx->m_saving;
    const bool accepted = ExchangeControls(dx);
    loading = wasLoading;
    if (!accepted) dx->Fail();
    if (!dx->m_saving) return;
    CWnd* parent = GetParent();
    if (!parent || !parent->IsKindOf(RUNTIME_CLASS(CYRNPropSheet))) return;
    auto* sheet = static_cast<CYRNPropSheet*>(parent);
    if (!sheet->hasApplyCallback || !sheet->applyCallback) return;
    if (sheet->applyCallback(sheet->record) != 0) {
        // The engine changed the record while applying it: the controls show its values.
        CDataExchange reload(this, false);
        loading = true;
        ExchangeControls(&reload);
        loading = wasLoading;
    }
}

void YRNPropPage::ShowHelp() {
    const int32_t topic = GetHelpTopic();
    if (topic != 0) OpenHelpTopic(topic);
}

BOOL YRNPropPage::OnHelpInfo(HELPINFO*) {
    ShowHelp();
    return TRUE;
}

bool YRNPropPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    // These notes are taken before the class library routes the command, so they see every command
    // the page receives.
    NoteComboListCommand(wParam, lParam);
    NoteTextLimitReached(wParam);
    return CPropertyPage::OnCommand(wParam, lParam);
}
