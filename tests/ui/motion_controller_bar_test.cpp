#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <string>

#include "classlib/frame.h"
#include "engine/calc/typed_number.h"
#include "engine/core/engine_startup.h"
#include "engine/core/services/bars.h"
#include "engine/core/sketch.h"
#include "engine/interact/command_state.h"
#include "platform/rules/shell_rules.h"
#include "tests/ui/paste_support.h"
#include "ui/frames/motion_controller_bar.h"

namespace {

class MotionControllerBarTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartEngine()); }
    static void TearDownTestSuite() { ShutdownEngine(); }
    void SetUp() override {
        frame = new CFrameWnd;
        // A frame whose window could not be made has deleted itself.
        if (!frame->Create(nullptr, "Motion", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 200))) frame = nullptr;
        ASSERT_NE(frame, nullptr) << "the frame's window could not be made";
        ASSERT_TRUE(bar.CreateBar(frame, false));
        bar.LayoutControls();
    }
    void TearDown() override {
        if (bar.m_handle) bar.DestroyWindow();
        if (frame && frame->m_handle) frame->DestroyWindow();
    }
    bool ButtonEnabled(UINT id) { return bar.SendMessage(TB_ISBUTTONENABLED, id) != 0; }
    bool ButtonChecked(UINT id) { return bar.SendMessage(TB_ISBUTTONCHECKED, id) != 0; }
    std::string Text(CWnd& w) {
        char text[128] = "";
        w.GetWindowText(text, sizeof text);
        return text;
    }
    CFrameWnd* frame = nullptr;
    MotionControllerBar bar;
};

}  // namespace

TEST_F(MotionControllerBarTest, EveryItemFollowsEveryState) {
    const UINT buttons[] = { kMotionAnimateId, kMotionStopId, kMotionPauseId, 0, 0, 0, 0, kMotionReverseId };
    for (int32_t item = 0; item < kMotionBarItemCount; ++item) {
        for (int32_t state : { 0, 1, 2, 0 }) {
            SCOPED_TRACE(testing::Message() << "item " << item << " state " << state);
            bar.SetItemState(item, state);
            if (buttons[item]) {
                EXPECT_EQ(ButtonEnabled(buttons[item]), state != 2);
                EXPECT_EQ(ButtonChecked(buttons[item]), state == 1);
                continue;
            }
            CWnd* control = item == 5 ? static_cast<CWnd*>(bar.speedBox)
                          : item == 6 ? static_cast<CWnd*>(&bar.targetButton)
                                      : &bar.spin;
            EXPECT_EQ(control->IsWindowEnabled() != 0, state != 2);
        }
    }
    // The target's caption by its state (no front sketch: no selection to name).
    bar.SetItemState(6, 1);
    EXPECT_EQ(Text(bar.targetButton), "Target: All motions");
    EXPECT_FALSE(bar.targetButton.arrowActive);  // nothing moves
    bar.SetItemState(6, 2);
    EXPECT_EQ(Text(bar.targetButton), "Target: None");
}

TEST_F(MotionControllerBarTest, SpeedTextIsWrittenOnlyWhileTheUserIsNotTyping) {
    FormatSpeedRangeText(1, 2);
    bar.SetItemState(5, 0);
    const std::string range = CurrentSpeedRangeText();
    ASSERT_NE(range.find("..."), std::string::npos);
    EXPECT_EQ(Text(*bar.speedBox), range);
    EXPECT_FALSE(bar.speedUnderEdit);

    // The user is typing and nothing changed in the sketch: the typed text stays.
    bar.speedUnderEdit = true;
    bar.changeCountAtEdit = 0;
    bar.speedBox->SetWindowText("3");
    FormatSpeedRangeText(4, 4);
    bar.SetItemState(5, 0);
    EXPECT_EQ(Text(*bar.speedBox), "3");
    bar.SetItemState(5, 2);
    EXPECT_EQ(Text(*bar.speedBox), "3");

    // Not typing: a disabled box is empty, an enabled one shows the engine's text.
    bar.speedUnderEdit = false;
    bar.SetItemState(5, 2);
    EXPECT_EQ(Text(*bar.speedBox), "");
    bar.SetItemState(5, 0);
    EXPECT_EQ(Text(*bar.speedBox), CurrentSpeedRangeText());
}

// Typing goes on while the target moves: an animated parameter puts its dependents back
// in order at every frame, and each speed typed, applied at once, wrote the engine's text
// over the typing ("2" became "2.0" with the caret before it, so that "2.5" read ".52.0").
// A new selection is what ends the edit.
TEST_F(MotionControllerBarTest, TypingGoesOnWhileTheSketchMovesAndEndsWithANewSelection) {
    Sketch* sketch = CreateSketch(0, nullptr);
    ASSERT_NE(sketch, nullptr);
    Sketch* front = gEngine.frontSketch;
    gEngine.frontSketch = sketch;
    FormatSpeedRangeText(1, 1);
    bar.SetItemState(5, 0);
    bar.speedBox->SetFocus();
    bar.speedBox->SendMessage(EM_SETSEL, 0, -1);
    for (char c : std::string("2.5")) {
        bar.speedBox->SendMessage(WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0);
        sketch->structureChangeCount += 7;  // frames of the motion
        FormatSpeedRangeText(2, 2);          // the speed applied
        bar.SetItemState(5, 0);
    }
    EXPECT_EQ(Text(*bar.speedBox), "2.5");
    ++sketch->selectionChangeCount;
    bar.SetItemState(5, 0);
    EXPECT_EQ(Text(*bar.speedBox), CurrentSpeedRangeText());
    gEngine.frontSketch = front;
    FreeSketch(sketch);
}

// A speed too small or too large for the box shows in a text that the box shows whole
// and that tells the speed's size: its exponent, never "0.0000" or digits cut off.
TEST_F(MotionControllerBarTest, ASpeedShowsWholeWithItsExponent) {
    for (double speed : { 1.0 / 30000000, 123456789012.0, 1.2345678901234e+200 }) {
        SCOPED_TRACE(speed);
        FormatSpeedRangeText(speed, speed);
        bar.SetItemState(5, 0);
        std::string shown = Text(*bar.speedBox);
        RECT area{};
        bar.speedBox->SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
        HDC dc = GetDC(bar.speedBox->m_handle);
        HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bar.speedBox->SendMessage(WM_GETFONT)));
        SIZE size{};
        GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
        SelectObject(dc, previous);
        ReleaseDC(bar.speedBox->m_handle, dc);
        EXPECT_LE(size.cx, area.right - area.left) << shown;
        // The symbol font draws "e" as a Greek letter: its exponent is the Latin-looking "E".
        for (char& c : shown)
            if (bar.speedBox->symbolCharset && c == 'E') c = 'e';
        double read = 0;
        ASSERT_TRUE(ParseTypedNumber(shown.c_str(), &read)) << shown;
        EXPECT_LE(std::fabs(read - speed), speed / 3) << shown;
    }
}

// A paste reads as typing its keys would: "2e3" is 2000 in the symbol face's "2E3", where
// it was filtered into "23"; a text with a character the box does not take is refused
// whole and the box keeps its text.
TEST_F(MotionControllerBarTest, APastedSpeedIsReadAsTypedOrRefused) {
    FormatSpeedRangeText(1, 1);
    bar.SetItemState(5, 0);
    const std::string shown = Text(*bar.speedBox);
    struct Case { const char* pasted; const char* text; double value; };
    const Case cases[] = {
        { "2e3", "2e3", 2000 }, { "1.5e-2\r\n", "1.5e-2", 0.015 }, { "2x3", nullptr, 0 }, { "two", nullptr, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        ASSERT_TRUE(PutTextOnClipboard(c.pasted));
        bar.speedBox->SetFocus();
        bar.speedBox->SendMessage(EM_SETSEL, 0, -1);
        bar.speedBox->SendMessage(WM_PASTE);
        std::string text = Text(*bar.speedBox);
        if (!c.text) {
            EXPECT_EQ(text, shown);
            continue;
        }
        for (char& ch : text)
            if (bar.speedBox->symbolCharset && ch == 'E') ch = 'e';
        EXPECT_EQ(text, c.text);
        double value = 0;
        ASSERT_TRUE(bar.speedBox->Validate(&value, nullptr));
        EXPECT_DOUBLE_EQ(value, c.value);
        bar.speedUnderEdit = false;   // back to the engine's text
        bar.SetItemState(5, 0);
    }
}

TEST_F(MotionControllerBarTest, SpinRestsAtTheMiddleOfAnInvertedRange) {
    int low = 0, high = 0;
    bar.spin.SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 200);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(bar.spin.SendMessage(UDM_GETPOS32), 100);
    // The controls sit in their slots: the speed box right of the label, the spin after it.
    RECT label{}, box{}, spin{};
    bar.speedLabel.GetWindowRect(&label);
    bar.speedBox->GetWindowRect(&box);
    bar.spin.GetWindowRect(&spin);
    EXPECT_LE(label.right, box.left);
    EXPECT_LE(box.right, spin.left + 1);
}

// The menus offer the bar's command when some element stands for row 91.
TEST_F(MotionControllerBarTest, TheShowCommandIsFoundInTheCommandStates) {
    const bool before = HasMotionControllerCommand();
    ASSERT_TRUE(CmdStateReserveItems(1));
    const uint32_t slot = CmdStateAddItem(CommandStateOwner{ kOwnerMenuItem, 0x91, 0 }, 91);
    ASSERT_NE(slot, kCmdStateNoSlot);
    EXPECT_TRUE(HasMotionControllerCommand());
    CmdStateRemoveItem(slot);
    EXPECT_EQ(HasMotionControllerCommand(), before);
}
