// Keeping the user to a modal window: the thread's other top-level windows take no input
// while it stands over them.
#pragma once

#include <windows.h>

// For its life, the thread's visible top-level windows that take input take none, but
// the one spared: a modal window about to stand over them keeps the user to itself,
// whichever window owns it (a dialog that keeps the main window usable for picking in
// the sketch does not keep it so under an alert of its own). Those that still exist take
// input again at the end. However many windows there are, each is blocked only once it is
// noted for release: a window that cannot be noted (no memory for a longer list) is left
// taking input rather than left without it for good.
class ThreadWindowsBlocked {
public:
    explicit ThreadWindowsBlocked(HWND spared = nullptr);
    ~ThreadWindowsBlocked();
    ThreadWindowsBlocked(const ThreadWindowsBlocked&) = delete;
    ThreadWindowsBlocked& operator=(const ThreadWindowsBlocked&) = delete;
    // Gives the windows their input back now.
    void Release();

private:
    static constexpr int kInPlace = 32;
    HWND inPlace_[kInPlace] = {};
    HWND* blocked_ = inPlace_;  // inPlace_, or a longer list of our own
    int room_ = kInPlace;
    int count_ = 0;
    HWND spared_;
    bool Note(HWND window);
    friend BOOL CALLBACK BlockThreadWindow(HWND window, LPARAM scope);
};

// The top-level window that a modal window opened for this one is owned by: pop-ups
// cannot be owned by child windows. A message box takes that window's input itself.
HWND TopLevelOwnerOf(HWND window);

// A message box over every window of the thread, owned by the window's top-level window.
int MessageBoxOverAll(HWND window, const char* text, const char* caption, UINT type);
