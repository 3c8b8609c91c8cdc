/*
 * Runs the toolbox bar: its six buttons, the commands they send, and the check marks and button
 * images that follow the toolbox model's selection. The frame's m_currentToolboxButton and its
 * arrow and straightedge variants keep commands and model in step, with button indices equal to
 * tool numbers less one. A drop-down button runs its own loop on the pointer. A short click
 * selects the button's current variant, and a hold past the deadline opens a pop-out strip
 * (RunPopout, with its own message loop) or the custom-tool menu. BarTipOff keeps the bar's tip
 * away meanwhile.
 */
#include "ui/toolbox_bar.h"

#include "ui/frames/inplace_frame.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "classlib/app.h"
#include "engine/core/services/command_groups.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/user_interface.h"
#include "engine/core/sketch.h"
#include "engine/interact/mouse.h"
#include "engine/interact/toolbox.h"
#include "platform/win32/shell.h"
#include "ui/doc/document_services.h"
#include "ui/engine_calls.h"
#include "ui/frames/inplace_frame.h"
#include "ui/frames/main_frame.h"
#include "ui/menus.h"
#include "ui/resource_ids.h"
#include "ui/tool_popout.h"

namespace {

constexpr int32_t kArrowItem = 1;          // the toolbox model's arrow group
constexpr int32_t kStraightItem = 4;       // and its straight-object group
constexpr int32_t kCustomToolButton = 10;  // button index of the custom tool
constexpr int32_t kInformationButton = 8;
constexpr int32_t kCustomToolId = 11;
// How long the button of a group that is not selected must be held before its strip opens; a
// shorter press is a click.
constexpr DWORD kHoldMs = 400;
// Arrow commands 32771..32773 map to button indices 0..2, and straight commands 32776..32778 map
// to 5..7.
constexpr UINT kFirstArrowCommand = 32771;
constexpr UINT kFirstStraightCommand = 32776;
constexpr UINT kInformationCommand = 32780;

bool PrimaryButtonDown() {
    // GetAsyncKeyState reads the physical buttons, so with the buttons swapped the primary one is
    // the right; the top bit is set while the button is down.
    const int key = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

void SetButtonImage(CMainFrame* frame, UINT command, int image) {
    if (frame->m_toolbox) SetBarButtonImage(frame->m_toolbox, command, image);
}

// Selects the toolbox entry of a button's tool unless it is already the selection.
void SelectButton(int32_t index) {
    // A button index is its tool number less one (point, index 3, is tool 4); the custom-tool
    // button is left to the drop-down.
    if (index >= kCustomToolButton) return;
    int32_t item = 0, member = 0, selItem = 0, selMember = 0;
    if (!ToolboxFindTool(index + 1, &item, &member)) return;
    GetToolboxSelection(&selItem, &selMember);
    if (item != selItem || member != selMember) SelectToolboxItem(item, member);
}

void SelectEntryUnlessSelected(int32_t item, int32_t member) {
    int32_t selItem = 0, selMember = 0;
    GetToolboxSelection(&selItem, &selMember);
    // kToolboxNone matches any member of the selected item, so then only the item is compared.
    if (item != selItem || (member != kToolboxNone && member != selMember)) SelectToolboxItem(item, member);
}

// Waits for input or the deadline without spinning; mouse moves are taken from the queue,
// other messages stay for the message loop.
void WaitForInput(DWORD timeout) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout, QS_ALLINPUT);
    MSG m;
    // Waiting mouse moves are dropped because the loop reads the pointer itself; the last peek
    // marks the rest of the queue as seen, so the next wait sleeps until new input or the timeout
    // instead of returning at once.
    while (PeekMessageA(&m, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
    }
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
}

// Runs the pop-out of a group until it hides; answers its hot cell.
int32_t RunPopout(CMainFrame* frame, int32_t group, const PopoutSide& side) {
    // The strip lives on the stack and is destroyed before return; the answer is -1 when it cannot
    // be created.
    ToolPopoutWnd popout;
    popout.group = group;
    popout.anchorX = side.anchor.x;
    popout.anchorY = side.anchor.y;
    popout.placement = side.placement;
    if (!popout.CreatePopout(frame->m_handle)) return -1;
    popout.Place();
    while (popout.m_handle && IsWindowVisible(popout.m_handle)) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A quit seen here is posted again, with code 1, so that the outer loop ends too once
            // the strip is left.
            if (msg.message == WM_QUIT) {
                PostQuitMessage(1);
                break;
            }
            if (!popout.PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            continue;
        }
        // With no message waiting, an idle update runs; once it asks for no more, the loop waits
        // for the next message.
        if (!IdleUpdate(0)) WaitMessage();
    }
    // hotCell at dismissal is -1 outside every cell, 0 for the group entry, and 1..memberCount for
    // a member.
    const int32_t chosen = popout.hotCell;
    popout.DestroyWindow();
    return chosen;
}

}  // namespace

BarTipOff::BarTipOff(CToolBar* bar)
    : tip_(bar && bar->m_handle ? reinterpret_cast<HWND>(bar->SendMessage(TB_GETTOOLTIPS, 0, 0)) : nullptr) {
    // Without a toolbar window or a tip there is nothing to hold, and the destructor does nothing
    // either.
    if (!tip_) return;
    // The texts are noted before anything changes.
    const int count = int(SendMessageA(tip_, TTM_GETTOOLCOUNT, 0, 0));
    tools_.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        char text[INFOTIPSIZE] = "";
        TTTOOLINFOA info{};
        info.cbSize = TTTOOLINFOA_V2_SIZE;
        info.lpszText = text;
        // Tools that cannot be enumerated are skipped and keep their text.
        if (!SendMessageA(tip_, TTM_ENUMTOOLS, WPARAM(i), reinterpret_cast<LPARAM>(&info))) continue;
        HeldTool held{ info.hwnd, info.uId, info.hinst, info.lpszText, {} };
        // If lpszText still points at the buffer, the text was copied into it and is kept in own;
        // otherwise it is the text callback or a resource id, kept as the pointer.
        if (info.lpszText == text) held.own = text;
        tools_.push_back(std::move(held));
    }
    // The tip is deactivated and any tip showing is popped before the texts are emptied.
    SendMessageA(tip_, TTM_ACTIVATE, FALSE, 0);
    SendMessageA(tip_, TTM_POP, 0, 0);
    char empty[] = "";
    for (const HeldTool& held : tools_) {
        TTTOOLINFOA info{};
        info.cbSize = TTTOOLINFOA_V2_SIZE;
        info.hwnd = held.hwnd;
        info.uId = held.id;
        info.lpszText = empty;
        SendMessageA(tip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
    }
}

BarTipOff::~BarTipOff() {
    // A tip destroyed meanwhile is left alone.
    if (!tip_ || !IsWindow(tip_)) return;
    for (HeldTool& held : tools_) {
        TTTOOLINFOA info{};
        info.cbSize = TTTOOLINFOA_V2_SIZE;
        info.hwnd = held.hwnd;
        info.uId = held.id;
        info.hinst = held.module;
        // Callback and resource ids are handed back as they were; copied texts come from own.
        info.lpszText = held.text == LPSTR_TEXTCALLBACKA || IS_INTRESOURCE(held.text) ? held.text : held.own.data();
        SendMessageA(tip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
    }
    SendMessageA(tip_, TTM_ACTIVATE, TRUE, 0);
}

IMPLEMENT_DYNAMIC(ToolboxBar, CToolBar)

BEGIN_MESSAGE_MAP(ToolboxBar, CToolBar)
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

void ToolboxBar::OnWindowPosChanged(WINDOWPOS* pos) {
    CToolBar::OnWindowPosChanged(pos);
    // Showing or hiding the bar changes the toolbox commands' state, so that state is invalidated.
    if (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) CmdStateInvalidate(kCommandGroupToolbox);
}

void RunToolboxCommand(CMainFrame* frame, UINT id) {
    int32_t index = -1;
    if (id >= kFirstArrowCommand && id < kFirstArrowCommand + 3) {
        index = int32_t(id - kFirstArrowCommand);
        SetButtonImage(frame, ID_TOOL_ARROW, index);
        frame->m_arrowVariant = index;
    } else if (id >= kFirstStraightCommand && id < kFirstStraightCommand + 3) {
        // For example, 32777 gives index 6: the straightedge button shows image 6 and 6 becomes
        // its variant.
        index = int32_t(id - kFirstStraightCommand) + 5;
        SetButtonImage(frame, ID_TOOL_STRAIGHTEDGE, index);
        frame->m_straightedgeVariant = index;
    } else if (id == ID_TOOL_POINT) {
        index = 3;
    } else if (id == ID_TOOL_COMPASS) {
        index = 4;
    } else if (id == ID_TOOL_TEXT) {
        index = 9;
    } else if (id == kInformationCommand) {
        index = kInformationButton;
        // The information tool also sets the mouse cursor kind back to 0.
        SetMouseCursorKind(0);
    } else if (id == ID_TOOL_ARROW) {
        // The arrow button itself picks the arrow variant used last.
        index = frame->m_arrowVariant;
    } else {
        return;  // the straightedge and custom-tool buttons act through the drop-down
    }
    // The model's selection then follows: index 6 selects tool 7 unless that tool is already
    // selected.
    frame->m_currentToolboxButton = index;
    SelectButton(index);
}

void UpdateToolboxCommand(CMainFrame* frame, CCmdUI* cmdUI) {
    const int32_t current = frame->m_currentToolboxButton;
    // A group button is checked while the current button is its variant, and the custom button
    // while the current button is 10; these three are always enabled.
    switch (cmdUI->m_id) {
    case ID_TOOL_POINT: cmdUI->SetCheck(current == 3); break;
    case ID_TOOL_COMPASS: cmdUI->SetCheck(current == 4); break;
    case ID_TOOL_TEXT: cmdUI->SetCheck(current == 9); break;
    case kInformationCommand: cmdUI->SetCheck(current == kInformationButton); break;
    case ID_TOOL_ARROW:
        cmdUI->Enable(true);
        cmdUI->SetCheck(current == frame->m_arrowVariant);
        break;
    case ID_TOOL_STRAIGHTEDGE:
        cmdUI->Enable(true);
        cmdUI->SetCheck(current == frame->m_straightedgeVariant);
        break;
    case ID_TOOL_CUSTOM:
        cmdUI->Enable(true);
        cmdUI->SetCheck(current == kCustomToolButton);
        break;
    default: break;
    }
}

PopoutSide ChoosePopoutSide(const RECT& button, int barClientWidth, int parentLeft, int frameCentreX) {
    // A bar at least 40 wide opens the strip below the button, with menus at its bottom-left. A
    // narrower bar opens it to the right when the bar's parent lies left of the frame's centre.
    // Otherwise it opens to the left, with a right-aligned menu at the button's top-left.
    if (barClientWidth >= 40) {
        return { kPopoutBelow, { button.left - 7, button.top - 6 }, { button.left, button.bottom }, TPM_LEFTALIGN };
    }
    if (parentLeft < frameCentreX) {
        return { kPopoutRight, { button.left - 7, button.top - 5 }, { button.right, button.top }, TPM_LEFTALIGN };
    }
    return { kPopoutLeft, { button.left - 7, button.top - 5 }, { button.left, button.top }, TPM_RIGHTALIGN };
}

void ToolboxDropDown(CMainFrame* frame, const NMTOOLBARA* note, CToolBar* bar) {
    const UINT button = UINT(note->iItem);
    // Only the two group buttons and the custom-tool button have drop-downs.
    if (button != ID_TOOL_ARROW && button != ID_TOOL_STRAIGHTEDGE && button != ID_TOOL_CUSTOM) return;
    if (!bar) bar = frame->m_toolbox;
    if (!bar || !bar->m_handle) return;
    SketchScope scope(gEngine.frontSketch);

    int32_t selItem = 0, selMember = 0;
    GetToolboxSelection(&selItem, &selMember);
    RECT rect{};
    bar->SendMessage(TB_GETRECT, button, reinterpret_cast<LPARAM>(&rect));
    // The rectangle is mapped to screen coordinates so that it can be compared with GetCursorPos.
    MapWindowPoints(bar->m_handle, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    ToolList* list = nullptr;
    int32_t toolIndex = 0;
    const bool customCurrent = button == ID_TOOL_CUSTOM && GetCurrentCustomTool(&list, &toolIndex);
    // The custom button counts as selected while no custom tool is current, so its menu then opens
    // on the press itself.
    const bool groupSelected = button == ID_TOOL_ARROW ? selItem == kArrowItem
                               : button == ID_TOOL_STRAIGHTEDGE ? selItem == kStraightItem
                               : !customCurrent;

    // Held inside the button the deadline runs; outside it the button shows released.
    // A click so quick that the button is up before the first look is still a click.
    bool shownDown = false, opened = false, clicked = false, firstLook = true;
    DWORD deadline = 0;
    for (;;) {
        POINT p;
        GetCursorPos(&p);
        const bool inside = PtInRect(&rect, p) != FALSE;
        if (!PrimaryButtonDown()) {
            // Without a custom tool chosen the menu opens on the press itself: a click
            // whose release came before this first look opens it all the same.
            if (firstLook && inside && groupSelected && button == ID_TOOL_CUSTOM) {
                opened = true;
                break;
            }
            // A release counts as a click only inside the button, and only if the button was shown
            // down there or no look had been taken yet.
            clicked = inside && (shownDown || firstLook);
            break;
        }
        firstLook = false;
        if (inside && !shownDown) {
            bar->SendMessage(TB_PRESSBUTTON, button, TRUE);
            shownDown = true;
            // A selected group opens at once; any other must be held for kHoldMs. Pressed at tick
            // 1000, the deadline is 1400: a release inside at 1200 is a click, and holding to 1400
            // opens the strip.
            deadline = GetTickCount() + (groupSelected ? 0 : kHoldMs);
        } else if (!inside && shownDown) {
            bar->SendMessage(TB_PRESSBUTTON, button, FALSE);
            shownDown = false;
        }
        const DWORD now = GetTickCount();
        // Taking the difference as signed keeps the comparison right across the tick count's
        // wrap-around.
        if (shownDown && int32_t(now - deadline) >= 0) {
            opened = true;
            break;
        }
        // Bounded so that a release over another program's window is still seen.
        WaitForInput(shownDown ? std::min<DWORD>(deadline - now, 100) : 100);
    }

    bool chosen = clicked;
    if (opened) {
        // The tip is held off only while the strip or the menu is open.
        BarTipOff tipOff(bar);
        RECT client{}, parent{}, main{};
        bar->GetClientRect(&client);
        ::GetWindowRect(::GetParent(bar->m_handle), &parent);
        frame->GetWindowRect(&main);
        const PopoutSide side = ChoosePopoutSide(rect, client.right - client.left, parent.left,
                                                 (main.left + main.right) / 2);
        if (button == ID_TOOL_CUSTOM) {
            chosen = ShowCustomToolPopup(side.menuAt.x, side.menuAt.y, side.menuFlags | TPM_LEFTBUTTON, frame->m_handle);
            frame->SetActiveWindow();
        } else {
            const int32_t group = button == ID_TOOL_ARROW ? kArrowItem : kStraightItem;
            const UINT base = button == ID_TOOL_ARROW ? kFirstArrowCommand : kFirstStraightCommand;
            const int32_t r = RunPopout(frame, group, side);
            // 0 selects the group without choosing a member. A member r is selected and its
            // command, base + r - 1, is posted so that RunToolboxCommand updates the variant and
            // image: arrow member 2 posts 32772.
            if (r == 0) {
                SelectEntryUnlessSelected(group, kToolboxNone);
            } else if (r > 0) {
                SelectEntryUnlessSelected(group, r);
                frame->PostMessage(WM_COMMAND, MAKEWPARAM(base + UINT(r) - 1, 0), 0);
            }
            // -1, a dismissal outside every cell, chooses nothing.
            chosen = r >= 0;
        }
    }

    if (chosen) {
        if (button == ID_TOOL_STRAIGHTEDGE || button == ID_TOOL_ARROW) {
            const int32_t variant = button == ID_TOOL_ARROW ? frame->m_arrowVariant : frame->m_straightedgeVariant;
            // The current button becomes the group's variant; only a click selects its tool here,
            // because an opened strip has already set the selection.
            frame->m_currentToolboxButton = variant;
            if (clicked) SelectButton(variant);
        } else if (GetCurrentCustomTool(&list, &toolIndex)) {
            int32_t item = 0, member = 0;
            if (ToolboxFindTool(kCustomToolId, &item, &member)) {
                SelectToolboxItem(item, member);
                if (ToolSelectFromLibrary(list, toolIndex)) {
                    frame->m_currentToolboxButton = kCustomToolButton;
                } else {
                    ChooseCurrentTool();
                }
            } else {
                ChooseCurrentTool();
            }
        }
    }
    // The button may still be shown down after the loop or the pop-out, so it is released here.
    if (bar->SendMessage(TB_ISBUTTONPRESSED, button, 0)) bar->SendMessage(TB_PRESSBUTTON, button, FALSE);
}

// The bar's own style bit: the bar counts as shown while the main window is minimised
// or not shown yet.
bool IsToolboxVisible() {
    auto* frame = dynamic_cast<CMainFrame*>(CurrentMainWindow());
    return frame && frame->IsToolboxVisible();
}

void SetToolboxHidden(bool hidden) {
    auto* frame = dynamic_cast<CMainFrame*>(CurrentMainWindow());
    if (!frame || !frame->m_toolbox || !frame->m_toolbox->m_handle) return;
    // Nothing happens when the bar is already in the state asked for.
    if (frame->IsToolboxVisible() == !hidden) return;
    frame->ShowControlBar(frame->m_toolbox, !hidden, false);
}

// The toolbox model's selection moved: the frame's current button and group variants,
// and the group buttons' images, follow it.
void RefreshToolboxBar() {
    auto* frame = dynamic_cast<CMainFrame*>(CurrentMainWindow());
    if (!frame || !frame->m_toolbox || !frame->m_toolbox->m_handle) return;
    int32_t item = 0, member = 0, tool = 0, argument = 0;
    bool current = false, members = false;
    GetToolboxSelection(&item, &member);
    if (item == kToolboxNone || !ToolboxItemInfo(item, member, &tool, &current, &members, &argument)) return;
    // Tools 1..3 are arrow variants 0..2 and tools 6..8 are straight variants 5..7, the same
    // indices as the buttons' images.
    if (tool >= 1 && tool <= 3) {
        frame->m_arrowVariant = tool - 1;
        SetButtonImage(frame, ID_TOOL_ARROW, tool - 1);
    } else if (tool >= 6 && tool <= 8) {
        frame->m_straightedgeVariant = tool - 1;
        SetButtonImage(frame, ID_TOOL_STRAIGHTEDGE, tool - 1);
    }
    // Any tool from 11 up maps to the custom button; otherwise the button index is the tool number
    // less one.
    frame->m_currentToolboxButton = tool >= kCustomToolId ? kCustomToolButton : tool - 1;
    frame->m_toolbox->OnUpdateCmdUI(frame, false);
    // An active in-place frame's bar is refreshed as well.
    if (CInPlaceFrame* inPlace = CInPlaceFrame::Active()) inPlace->RefreshToolbox(frame);
}

void SetBarButtonImage(CToolBar* bar, UINT command, int image) {
    if (!bar->m_handle) return;
    const int index = bar->CommandToIndex(command);
    // Commands that are not on this bar are ignored, and a button is reset only when its image
    // differs.
    if (index < 0) return;
    UINT id = 0, style = 0;
    int old = 0;
    bar->GetButtonInfo(index, id, style, old);
    if (old != image) bar->SetButtonInfo(index, id, style, image);
}

namespace {
// The toolbox's six buttons: command, drop-down, image.
struct ToolboxButton {
    UINT command;
    bool dropDown;
    int image;
};
// Images use the same indices as the buttons: the arrow starts at variant 0 and the straightedge
// at 5.
const ToolboxButton kToolboxButtons[] = {
    { ID_TOOL_ARROW,        true,  0 },
    { ID_TOOL_POINT,        false, 3 },
    { ID_TOOL_COMPASS,      false, 4 },
    { ID_TOOL_STRAIGHTEDGE, true,  5 },
    { ID_TOOL_TEXT,         false, 9 },
    { ID_TOOL_CUSTOM,       true,  10 },
};
}  // namespace

bool LoadToolboxButtons(CToolBar* bar) {
    // Buttons are 27 by 27 with 20 by 20 images; if the bitmap fails to load, nothing else is set.
    bar->SetSizes(CSize(27, 27), CSize(20, 20));
    if (!bar->LoadBitmap(IDB_TOOLBOX)) return false;
    UINT ids[std::size(kToolboxButtons)];
    for (size_t i = 0; i < std::size(kToolboxButtons); ++i) ids[i] = kToolboxButtons[i].command;
    bar->SetButtons(ids, static_cast<int>(std::size(ids)));
    // SetButtons gives the ids, and then each button gets its style, drop-down or plain, and its
    // image.
    for (size_t i = 0; i < std::size(kToolboxButtons); ++i) {
        const ToolboxButton& b = kToolboxButtons[i];
        bar->SetButtonInfo(static_cast<int>(i), b.command, b.dropDown ? BARBTN_DROPDOWN : BARBTN_BUTTON, b.image);
    }
    return true;
}
