// The system's colour dialog for the colour commands and the dialogs, owned by the main
// frame or the dialog it opens over, with the colour services' custom colours.
#include <windows.h>
#include <commdlg.h>

#include "engine/core/services/dialogs.h"
#include "engine/core/services/later_release.h"
#include "platform/win32/custom_colors.h"
#include "platform/win32/shell.h"
#include "ui/app/main_app.h"
#include "ui/dialogs/pref_dialog.h"
#include "ui/frames/main_frame.h"

bool OpenColorPicker(uint32_t* color) {
    CMainFrame* frame = TheMainFrame();
    HWND focus = GetFocus();
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    // Over a dialog (the Text Style dialog's swatch and its colour menu's "Other...") the
    // picker is that dialog's, as every modal window is owned by the window it stands
    // over: the dialog then takes no input meanwhile.
    HWND over = ActiveModalDialog();
    choose.hwndOwner = over ? over : frame ? frame->m_handle : nullptr;
    choose.rgbResult = *color & 0xFFFFFF;
    choose.lpCustColors = CustomColorArray();
    // Without a dialog template of our own: the system's layout is the one users know.
    choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_SHOWHELP | CC_ANYCOLOR;
    // Where the program answers the Help button itself, the picker's topic opens.
    if (LaterForms().window.colorPickerMessage) {
        choose.Flags |= CC_ENABLEHOOK;
        choose.lpfnHook = ColorPickerHelpHook;
    }
    // The menu idle timer keeps the sketches' motions going while the dialog is up.
    StartMenuIdleTimer();
    const bool accepted = ChooseColorA(&choose) != FALSE;
    StopMenuIdleTimer();
    if (focus && IsWindow(focus)) SetFocus(focus);
    if (accepted) *color = choose.rgbResult & 0xFFFFFF;
    return accepted;
}
