// Keeping the user to a modal window: every shown top-level window of the thread that takes
// input is blocked for the scope's life, however many there are, and each takes input again
// at its end unless it took none before.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "classlib/thread_windows.h"

namespace {

HWND TopLevel(bool shown) {
    return ::CreateWindowExA(0, "STATIC", "", WS_POPUP | (shown ? WS_VISIBLE : 0), 0, 0, 20, 20, nullptr, nullptr,
                             ::GetModuleHandleA(nullptr), nullptr);
}

int CountEnabled(const std::vector<HWND>& windows) {
    int n = 0;
    for (HWND w : windows) n += ::IsWindowEnabled(w) ? 1 : 0;
    return n;
}

// More windows than the list's room in place (32), so that the list grows, and twice.
TEST(ThreadWindowsBlocked, BlocksEveryShownWindowAndGivesBackOnlyWhatItTook) {
    std::vector<HWND> shown;
    for (int i = 0; i < 70; ++i) shown.push_back(TopLevel(true));
    for (HWND w : shown) ASSERT_NE(w, nullptr);
    HWND spared = TopLevel(true), hidden = TopLevel(false), disabledBefore = TopLevel(true);
    ::EnableWindow(disabledBefore, FALSE);
    HWND goneMeanwhile = shown.back();
    {
        ThreadWindowsBlocked outer(spared);
        EXPECT_EQ(CountEnabled(shown), 0);
        EXPECT_TRUE(::IsWindowEnabled(spared));
        EXPECT_TRUE(::IsWindowEnabled(hidden));
        {
            // A box over the spared window: the blocked stay blocked when it ends.
            ThreadWindowsBlocked inner(nullptr);
            EXPECT_FALSE(::IsWindowEnabled(spared));
        }
        EXPECT_TRUE(::IsWindowEnabled(spared));
        EXPECT_EQ(CountEnabled(shown), 0);
        ::DestroyWindow(goneMeanwhile);
        shown.pop_back();
    }
    EXPECT_EQ(CountEnabled(shown), int(shown.size()));
    EXPECT_FALSE(::IsWindowEnabled(disabledBefore));
    // Released early, the end gives nothing back twice.
    {
        ThreadWindowsBlocked scope(nullptr);
        EXPECT_EQ(CountEnabled(shown), 0);
        scope.Release();
        EXPECT_EQ(CountEnabled(shown), int(shown.size()));
        ::EnableWindow(shown[0], FALSE);
    }
    EXPECT_FALSE(::IsWindowEnabled(shown[0]));
    for (HWND w : shown) ::DestroyWindow(w);
    for (HWND w : { spared, hidden, disabledBefore }) ::DestroyWindow(w);
}

}  // namespace
