#pragma once

// A visible window registered as the program's main window, which the shell's services
// and the dialogs stand on, over a started engine; the dialog and sheet tests build on it.

#include <gtest/gtest.h>

#include <windows.h>

#include "engine/core/engine_startup.h"
#include "platform/win32/shell_windows.h"

inline HWND OpenTestMainWindow() {
    HWND main = CreateWindowExA(0, "STATIC", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600, 450, nullptr,
                                nullptr, nullptr, nullptr);
    RegisterMainWindow(main, true, false);
    return main;
}

inline void CloseTestMainWindow(HWND main) {
    RegisterMainWindow(nullptr, false, false);
    DestroyWindow(main);
}

class MainWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartEngine()); }
    static void TearDownTestSuite() { ShutdownEngine(); }
    void SetUp() override { main_ = OpenTestMainWindow(); }
    void TearDown() override { CloseTestMainWindow(main_); }
    HWND main_ = nullptr;
};
