/*
 * Runs a dialog that plots points one pair at a time. Two numeric fields take a pair in
 * rectangular or polar form, chosen by two radio buttons. The Plot button saves the pair into the
 * PlotPointsRecord with plotNow raised for that one exchange. After a plot that succeeds, the
 * fields are reloaded from the record and then emptied for the next pair. UpdateButtons keeps Plot
 * enabled and default only while both fields hold text, and it runs after every edit, form change
 * and apply request.
 */
#include "ui/dialogs/plot_points_dialog.h"

#include "engine/core/sketch.h"
#include "ui/dialogs/smart_edit.h"
#include "ui/resource_ids.h"

namespace {

constexpr int kRectangularId = 1139, kPolarId = 1140, kFirstId = 1141, kSecondId = 1142, kClosingId = 1143;
constexpr int kPlotId = 10;
// One position shared by every instance of this dialog, read and written through
// ExchangeRememberedPosition.
RememberedPosition gPlotPosition{};

PlotPointsRecord* RecordOf(void* r) { return static_cast<PlotPointsRecord*>(r); }

}  // namespace

BEGIN_MESSAGE_MAP(PlotPointsDialog, CYRNDialog)
    ON_BN_CLICKED(kPlotId, OnPlot)
    ON_CONTROL_RANGE(BN_CLICKED, kRectangularId, kPolarId, OnFormRadio)
    ON_CONTROL_RANGE(EN_CHANGE, kFirstId, kSecondId, OnFieldChange)
    ON_MESSAGE(kApplyRequest, OnApplyInstead)
    ON_MESSAGE(DM_GETDEFID, OnGetDefId)
END_MESSAGE_MAP()

PlotPointsDialog::PlotPointsDialog(PlotPointsRecord* r, DialogChangeFn apply)
    : CYRNDialog(IDD_PLOT_POINTS, r, apply, false) {}

bool PlotPointsDialog::ExchangeRememberedPosition(bool save, DialogCorner* corner) {
    return ExchangePosition(&gPlotPosition, save, corner);
}

bool PlotPointsDialog::OnInitDialog() {
    const bool result = CYRNDialog::OnInitDialog();
    UpdateButtons();
    return result;
}

void PlotPointsDialog::DoDataExchange(CDataExchange* dx) {
    PlotPointsRecord* r = RecordOf(record);
    if (dx->m_saving) {
        // Form 1 is rectangular and 0 is polar, matching the radio check made on load.
        r->form = IsDlgButtonChecked(kRectangularId) == BST_CHECKED ? 1 : 0;
        // The fields start from the record's values, so Validate has something to keep when
        // nothing new is read.
        double a = r->first, b = r->second;
        // A refused field fails the exchange (Validate does): nothing is plotted.
        if (!first.Validate(&a, dx) || !second.Validate(&b, dx)) {
            dx->m_lastControl = nullptr;
            dx->Fail();
        }
        r->first = a;
        r->second = b;
        return;
    }
    ::CheckRadioButton(m_handle, kRectangularId, kPolarId, r->form == 1 ? kRectangularId : kPolarId);
    // Falls back to the engine's front sketch when there is no current sketch; with no sketch at
    // all, the label reads as radians.
    const Sketch* sketch = CurrentSketch() ? CurrentSketch() : gEngine.frontSketch;
    const bool degrees = sketch && sketch->settings.angleUnit != 0;
    // The rectangular form closes with a bare parenthesis; the polar form ends with the angle unit
    // of the sketch's settings.
    SetDlgItemText(kClosingId, r->form == 1 ? ")" : degrees ? "\xB0 )" : "rad )");
    // The smart edits are attached only on the first load; later loads just set their values.
    if (!first.m_handle) first.Attach(::GetDlgItem(m_handle, kFirstId), GetFont());
    if (!second.m_handle) second.Attach(::GetDlgItem(m_handle, kSecondId), GetFont());
    first.SetValue(r->first);
    second.SetValue(r->second);
}

void PlotPointsDialog::OnPlot() {
    PlotPointsRecord* r = RecordOf(record);
    if (!BothFieldsHoldText()) return;
    // Raised only for this saving exchange and lowered straight after it whether or not it
    // succeeds, so form changes and apply requests never plot.
    r->plotNow = 1;
    const bool applied = ExchangeWithEngine(true);
    // A refused field plots nothing and keeps what was typed.
    r->plotNow = 0;
    if (!applied) return;
    // Reloads the fields and the closing label from the record as it stands after the plot.
    ExchangeWithEngine(false);
    // Emptied for the next pair, not typed empty: leaving them is no refusal.
    SetDlgItemText(kFirstId, "");
    SetDlgItemText(kSecondId, "");
    first.modified = false;
    second.modified = false;
    UpdateButtons();
    ::SetFocus(::GetDlgItem(m_handle, kFirstId));
}

void PlotPointsDialog::OnFormRadio(UINT id) {
    ::CheckRadioButton(m_handle, kRectangularId, kPolarId, int(id));
    // Saves the new form and reloads at once, so the closing label follows the radio buttons.
    ExchangeWithEngine(true);
    ExchangeWithEngine(false);
    UpdateButtons();
}

void PlotPointsDialog::OnFieldChange(UINT) { UpdateButtons(); }

// Answers the apply request without any exchange, returning 1.
LRESULT PlotPointsDialog::OnApplyInstead(WPARAM, LPARAM) {
    // Typing never plots.
    UpdateButtons();
    return 1;
}

LRESULT PlotPointsDialog::OnGetDefId(WPARAM, LPARAM) {
    // The default button is Plot while both fields hold text, and otherwise the dialog's Cancel
    // button.
    return MAKELRESULT(BothFieldsHoldText() ? kPlotId : IDCANCEL, DC_HASDEFID);
}

bool PlotPointsDialog::BothFieldsHoldText() const {
    return ::GetWindowTextLengthA(::GetDlgItem(m_handle, kFirstId)) > 0 &&
           ::GetWindowTextLengthA(::GetDlgItem(m_handle, kSecondId)) > 0;
}

void PlotPointsDialog::UpdateButtons() {
    const bool ready = BothFieldsHoldText();
    HWND plot = ::GetDlgItem(m_handle, kPlotId);
    HWND done = ::GetDlgItem(m_handle, IDCANCEL);
    ::EnableWindow(plot, ready);
    ::SendMessageA(plot, BM_SETSTYLE, ready ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    ::SendMessageA(done, BM_SETSTYLE, ready ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON, TRUE);
    ::SetWindowTextA(plot, RecordOf(record)->edited ? "&Edi&t" : "Plo&t");
}
