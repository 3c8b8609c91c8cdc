#include "classlib/app.h"

int RunLibraryMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
    CWinApp* app = CurrentApp();
    if (!app) return -1;
    app->m_instance = instance;
    app->m_previousInstance = previous;
    app->m_commandLine = commandLine;
    app->m_showCommand = showCommand;
    if (!app->InitApplication()) return -1;
    if (!app->InitInstance()) {
        if (CWnd* main = app->m_mainWindow) {
            if (main->m_handle) main->DestroyWindow();
        }
        // No message loop ran, so ExitInstance answers 0 (the last message's wParam): that
        // is the program's status only for a start that ended as asked.
        const int exitCode = app->ExitInstance();
        return app->m_startEndedAsAsked ? exitCode : kStartFailedExitCode;
    }
    return app->Run();
}
