/*
 * Maps command messages to engine command slots and fetches the status-line prompts for engine
 * commands and the help items from the engine's string groups.
 */
#include "ui/frames/engine_commands.h"

#include "engine/interact/command_state.h"
#include "engine/text/string_groups.h"

bool EngineCommandSlot(WPARAM wParam, uint32_t* slot) {
    const UINT code = HIWORD(wParam);
    const UINT id = LOWORD(wParam);
    // Only menu (0) and accelerator (1) codes pass, so control notifications are refused; an id of
    // kEngineCommandFirst + 3 gives slot 3.
    if (code > 1 || id < kEngineCommandFirst || id > kEngineCommandLast) return false;
    *slot = id - kEngineCommandFirst;
    return true;
}

CString EngineCommandPrompt(uint32_t slot) {
    char text[256];
    CopyGroupString256(kGroupCommandTips, static_cast<int32_t>(CmdStateItemRow(slot)), text);
    return CString(text);
}

CString HelpItemPrompt() {
    char text[256];
    CopyGroupString256(kGroupHelpTexts, 1, text);
    return CString(text);
}
