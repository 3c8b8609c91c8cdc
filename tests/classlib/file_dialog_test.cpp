#include <gtest/gtest.h>

#include "classlib/filedlg.h"

#include <cstring>
#include <string>
#include <vector>

// Refuses the first name it is given, then accepts.
class CheckingDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    std::vector<std::string> checked;

protected:
    bool OnFileNameOK() override {
        checked.push_back(GetFileName().c_str());
        return checked.size() == 1;
    }
};

namespace {

// The test's hand on the dialog, driven from a thread timer while the dialog runs.
struct Driver {
    int step = 0;
    int ticks = 0;
    std::vector<std::string> names;
};
Driver driver;

BOOL CALLBACK FindDialogWindow(HWND hwnd, LPARAM data) {
    char cls[16];
    if (::GetClassNameA(hwnd, cls, sizeof cls) && std::string(cls) == "#32770" && ::IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(data) = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindDialog() {
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindDialogWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

void CALLBACK DriveDialog(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = FindDialog();
    if (++driver.ticks > 400) {   // about 20 s: give up rather than hang
        if (dialog) ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (!dialog || driver.step >= static_cast<int>(driver.names.size())) return;
    // Under this platform the name box is the combo box 1148.
    HWND name = ::GetDlgItem(dialog, 1148);
    if (!name) name = ::GetDlgItem(dialog, 1152);
    if (!name) return;
    ::SetWindowTextA(name, driver.names[static_cast<size_t>(driver.step)].c_str());
    ++driver.step;
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
}

TEST(FileDialog, NamesAreCheckedByTheHookAndARefusedNameKeepsItOpen) {
    char folder[MAX_PATH];
    ASSERT_NE(::GetTempPathA(sizeof folder, folder), 0u);
    CheckingDialog dialog(false, "yrn", nullptr, OFN_HIDEREADONLY, "Velmora Document (*.yrn)|*.yrn|All Files (*.*)|*.*|");
    dialog.m_options.lpstrInitialDir = folder;
    driver = Driver{};
    driver.names = { "refused.yrn", "accepted.yrn" };
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, DriveDialog);
    INT_PTR result = dialog.DoModal();
    ::KillTimer(nullptr, timer);
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dialog.checked, (std::vector<std::string>{ "refused.yrn", "accepted.yrn" }));
    EXPECT_EQ(dialog.GetFileName(), "accepted.yrn");
    EXPECT_EQ(dialog.GetFileExt(), "yrn");
    EXPECT_EQ(dialog.GetFileTitle(), "accepted");
    EXPECT_EQ(dialog.GetDialogWindow(), nullptr);   // let go of when the dialog ended
}

// A dialog asked for by a hidden window of the program (a view that is never shown,
// printing to a file): it is owned by the window that owns the hidden one, and the main
// window and a window it owns (a floating bar) take no input until it ends.
struct Modality {
    HWND main = nullptr;
    HWND bar = nullptr;
    HWND owner = nullptr;  // the dialog's
    int seen = -1;         // windows seen taking input while the dialog was up
    int ticks = 0;
};
Modality modality;

void CALLBACK LookAndCancel(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = FindDialog();
    if (++modality.ticks > 400 && dialog) ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);  // about 20 s
    if (!dialog || modality.seen >= 0) return;
    modality.owner = ::GetWindow(dialog, GW_OWNER);
    modality.seen = (::IsWindowEnabled(modality.main) ? 1 : 0) + (::IsWindowEnabled(modality.bar) ? 1 : 0);
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST(FileDialog, AHiddenWindowsDialogKeepsTheWholeProgramWaiting) {
    HINSTANCE module = ::GetModuleHandleA(nullptr);
    modality = Modality{};
    modality.main = ::CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr, module, nullptr);
    modality.bar = ::CreateWindowExA(0, "STATIC", "bar", WS_POPUP | WS_VISIBLE, 320, 0, 100, 100, modality.main,
                                     nullptr, module, nullptr);
    HWND hidden = ::CreateWindowExA(0, "STATIC", "hidden", WS_OVERLAPPEDWINDOW, 100, 100, 300, 300, modality.main,
                                    nullptr, module, nullptr);
    ASSERT_TRUE(modality.main && modality.bar && hidden);
    CWnd owner;
    owner.Attach(hidden);
    CFileDialog dialog(false, "prn", "output.prn", OFN_HIDEREADONLY, "Printer Files (*.prn)|*.prn||", &owner);
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, LookAndCancel);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ::KillTimer(nullptr, timer);
    owner.Detach();
    EXPECT_EQ(modality.owner, modality.main);
    EXPECT_EQ(modality.seen, 0);
    EXPECT_TRUE(::IsWindowEnabled(modality.main));
    EXPECT_TRUE(::IsWindowEnabled(modality.bar));
    for (HWND w : { hidden, modality.bar, modality.main }) ::DestroyWindow(w);
}

TEST(FileDialog, SeveralChosenFilesComeAsFullPaths) {
    CFileDialog dialog(true, nullptr, nullptr, OFN_ALLOWMULTISELECT);
    const char several[] = "C:\\dir\0a.yrn\0b.yr4\0";
    std::memcpy(dialog.m_options.lpstrFile, several, sizeof several);
    std::vector<std::string> paths;
    for (POSITION pos = dialog.GetStartPosition(); pos;) paths.push_back(dialog.GetNextPathName(pos).c_str());
    EXPECT_EQ(paths, (std::vector<std::string>{ "C:\\dir\\a.yrn", "C:\\dir\\b.yr4" }));

    const char one[] = "C:\\dir\\only.yrn\0";
    std::memcpy(dialog.m_options.lpstrFile, one, sizeof one);
    paths.clear();
    for (POSITION pos = dialog.GetStartPosition(); pos;) paths.push_back(dialog.GetNextPathName(pos).c_str());
    EXPECT_EQ(paths, (std::vector<std::string>{ "C:\\dir\\only.yrn" }));
}

}  // namespace
