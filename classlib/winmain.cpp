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
        return app->ExitInstance();
    }
    return app->Run();
}
