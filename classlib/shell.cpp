// What the application does for the shell: the command line's request, the file
// types in the registry, and the DDE commands of shell open and print.
#include "classlib/app.h"
#include "classlib/doc.h"
#include "classlib/view.h"
#include "classlib/docmgr.h"
#include "classlib/doctempl.h"
#include "classlib/ole_template_server.h"
#include "classlib/portable/dde_command.h"

#include <vector>

// The return value says whether start-up goes on: true keeps the application running and false
// ends it, while m_startEndedAsAsked records whether the request was met.
bool CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    switch (info.m_shellCommand) {
    case CCommandLineInfo::FileNew:
        // A handler reached by routing ID_FILE_NEW comes first, and OnFileNew runs only when no
        // handler took the command. Success is judged by whether a main window now exists.
        if (!OnCmdMsg(ID_FILE_NEW, ROUTE_COMMAND, nullptr, nullptr)) OnFileNew();
        return m_mainWindow != nullptr;
    case CCommandLineInfo::FileOpen:
        // Start-up goes on only if the document opened.
        return OpenDocumentFile(info.m_fileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // A program started to print ends when the page is out: false ends start-up, as
        // asked unless the document could not be opened.
        if (info.m_shellCommand == CCommandLineInfo::FilePrint) {
            m_startEndedAsAsked = PrintDocumentForShell(info.m_fileName, "", "", "");
        } else {
            m_startEndedAsAsked = PrintDocumentForShell(info.m_fileName, info.m_printerName,
                                                        info.m_driverName, info.m_portName);
        }
        return false;
    case CCommandLineInfo::FileDDE:
        // The shell sends the command by DDE; the window stays hidden until then.
        m_showCommand = SW_HIDE;
        return true;
    case CCommandLineInfo::AppUnregister:
        // Both the file types and the OLE server registrations are removed before start-up ends as
        // asked.
        UnregisterShellFileTypes();
        COleTemplateServer::UnregisterAll();
        m_startEndedAsAsked = true;
        return false;
    default:
        // Requests not handled above let start-up continue.
        return true;
    }
}

void CWinApp::RegisterShellFileTypes(bool compatible) {
    if (m_docManager) m_docManager->RegisterShellFileTypes(compatible);
}

void CWinApp::UnregisterShellFileTypes() {
    if (m_docManager) m_docManager->UnregisterShellFileTypes();
}

bool CWinApp::OnDDECommand(char* command) {
    // Without a document manager, no DDE command is handled.
    return m_docManager && m_docManager->OnDDECommand(command);
}

bool CDocManager::OnDDECommand(char* command) {
    std::vector<classlib::DdeCommand> commands;
    // The raw text is parsed into command names with argument lists; a parse failure rejects the
    // whole string.
    if (!command || !classlib::ParseDdeCommands(command, lstrlenA(command), &commands)) return false;
    CWinApp* app = CurrentApp();
    bool done = false;
    for (const classlib::DdeCommand& c : commands) {
        bool open = lstrcmpiA(c.name.c_str(), "open") == 0;
        bool print = lstrcmpiA(c.name.c_str(), "print") == 0 || lstrcmpiA(c.name.c_str(), "printto") == 0;
        // Commands other than open, print and printto, or ones without a first (file) argument,
        // are skipped without stopping the rest.
        if ((!open && !print) || c.arguments.empty() || c.arguments[0].empty()) continue;
        if (print) {
            // printto names the printer, its driver and its port after the file.
            auto arg = [&c](size_t i) { return i < c.arguments.size() ? c.arguments[i].c_str() : ""; };
            // Missing arguments become empty strings, so a plain print passes an empty printer,
            // driver and port.
            if (app && app->PrintDocumentForShell(arg(0), arg(1), arg(2), arg(3))) done = true;
            continue;
        }
        CDocument* doc = app ? app->OpenDocumentFile(c.arguments[0].c_str()) : nullptr;
        if (!doc) continue;
        done = true;
        // A main window kept hidden for a DDE start is shown here: a SW_HIDE left by the FileDDE
        // request becomes SW_SHOWNORMAL, and a minimized window is restored.
        if (open && app->m_mainWindow) {
            CWnd* main = app->m_mainWindow;
            if (!main->IsWindowVisible()) main->ShowWindow(app->m_showCommand == SW_HIDE ? SW_SHOWNORMAL : app->m_showCommand);
            if (main->IsIconic()) main->ShowWindow(SW_RESTORE);
        }
    }
    // True when at least one command opened or printed its document.
    return done;
}

bool CWinApp::PrintDocumentForShell(const char* path, const char* printer, const char* driver,
                                   const char* port) {
    // A document already open stays open: find it before opening.
    CDocument* open = nullptr;
    if (m_docManager) {
        // Searches every template's documents for a path that matches ignoring case; both loops
        // stop at the first match.
        for (POSITION t = m_docManager->GetFirstDocTemplatePosition(); t && !open;) {
            CDocTemplate* tmpl = m_docManager->GetNextDocTemplate(t);
            for (POSITION d = tmpl->GetFirstDocPosition(); d && !open;) {
                CDocument* doc = tmpl->GetNextDoc(d);
                if (lstrcmpiA(doc->GetPathName(), path) == 0) open = doc;
            }
        }
    }
    CDocument* doc = open ? open : OpenDocumentFile(path);
    if (!doc) return false;
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = pos ? doc->GetNextView(pos) : nullptr;
    if (view) {
        // The shell printer fields hold this request's values only while the print command is sent
        // synchronously, and are cleared right after it.
        m_shellPrinting = true;
        m_shellPrinter = printer ? printer : "";
        m_shellDriver = driver ? driver : "";
        m_shellPort = port ? port : "";
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        m_shellPrinting = false;
        m_shellPrinter = m_shellDriver = m_shellPort = "";
    }
    // Closes the document only if this call opened it. The result is true once the document was
    // found or opened, whether or not it had a view to print from.
    if (!open) doc->OnCloseDocument();
    return true;
}

namespace {

bool SetRegKey(const char* key, const char* value, const char* valueName = nullptr) {
    HKEY h = nullptr;
    // Creates or opens the key under HKEY_CLASSES_ROOT; a null valueName sets the key's default
    // value.
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &h,
                          nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The length counts the terminating null, as REG_SZ data needs.
    LONG r = ::RegSetValueExA(h, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                              static_cast<DWORD>(lstrlenA(value) + 1));
    ::RegCloseKey(h);
    return r == ERROR_SUCCESS;
}

void DeleteRegTree(HKEY parent, const char* key) {
    HKEY h = nullptr;
    if (::RegOpenKeyExA(parent, key, 0, KEY_READ | KEY_WRITE, &h) != ERROR_SUCCESS) return;
    char sub[256];
    while (::RegEnumKeyA(h, 0, sub, sizeof sub) == ERROR_SUCCESS) DeleteRegTree(h, sub);
    ::RegCloseKey(h);
    ::RegDeleteKeyA(parent, key);
}

}  // namespace

// For each template with a registry type: the type with its name and icon, the open
// command (and with compatible the print commands and the DDE commands the shell
// sends), and each filter extension pointing at the type.
void CDocManager::RegisterShellFileTypes(bool compatible) {
    char module[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(ModuleInstance(), module, sizeof module);
    // A module path that fails or would be cut short stops registration for every template.
    if (n == 0 || n >= sizeof module) return;
    CString shortPath(module);
    char shortBuffer[MAX_PATH];
    // The short path is used only to derive the DDE application name; the commands and the icon
    // use the full module path.
    DWORD m = ::GetShortPathNameA(module, shortBuffer, sizeof shortBuffer);
    if (m > 0 && m < sizeof shortBuffer) shortPath = shortBuffer;
    int index = 0;
    // index counts every template, skipped ones included, so the icon number follows the
    // template's position.
    for (POSITION pos = GetFirstDocTemplatePosition(); pos; ++index) {
        CDocTemplate* tmpl = GetNextDocTemplate(pos);
        CString typeId, typeName, ext;
        // Templates without a registry type id are not registered.
        if (!tmpl->GetDocString(typeId, CDocTemplate::regFileTypeId) || typeId.IsEmpty()) continue;
        tmpl->GetDocString(typeName, CDocTemplate::regFileTypeName);
        tmpl->GetDocString(ext, CDocTemplate::filterExt);
        if (typeName.IsEmpty()) typeName = typeId;
        SetRegKey(typeId, typeName);
        CString icon;
        // For example, the third template gets "C:\App\app.exe,2".
        icon.Format("%s,%d", module, index);
        SetRegKey(typeId + "\\DefaultIcon", icon);
        CString open = CString("\"") + module + "\"";
        if (compatible) {
            SetRegKey(typeId + "\\shell\\open\\command", open + " /dde");
            SetRegKey(typeId + "\\shell\\open\\ddeexec", "[open(\"%1\")]");
            SetRegKey(typeId + "\\shell\\print\\command", open + " /p \"%1\"");
            SetRegKey(typeId + "\\shell\\print\\ddeexec", "[print(\"%1\")]");
            SetRegKey(typeId + "\\shell\\printto\\command", open + " /pt \"%1\" \"%2\" \"%3\" \"%4\"");
            SetRegKey(typeId + "\\shell\\printto\\ddeexec", "[printto(\"%1\",\"%2\",\"%3\",\"%4\")]");
            // The DDE application name is the short file name without its extension; for example,
            // C:\PROGRA~1\MYAPP.EXE gives MYAPP. A path with no backslash is taken whole.
            CString appTopic = shortPath.Mid(shortPath.ReverseFind('\\') + 1);
            if (appTopic.ReverseFind('.') > 0) appTopic = appTopic.Left(appTopic.ReverseFind('.'));
            // Every DDE verb names the conversation the program answers.
            for (const char* verb : { "open", "print", "printto" }) {
                SetRegKey(typeId + "\\shell\\" + verb + "\\ddeexec\\application", appTopic);
                SetRegKey(typeId + "\\shell\\" + verb + "\\ddeexec\\topic", "system");
            }
        } else {
            SetRegKey(typeId + "\\shell\\open\\command", open + " \"%1\"");
        }
        // The filter list is split on semicolons, and leading asterisks are trimmed from each
        // piece. A piece is registered only if it starts with a dot followed by more text:
        // "*.txt;*.log" registers .txt and .log, while "*" is skipped.
        for (int start = 0; start < ext.GetLength();) {
            int end = ext.Find(';', start);
            if (end < 0) end = ext.GetLength();
            CString one = ext.Mid(start, end - start);
            one.TrimLeft('*');
            if (one.GetLength() > 1 && one[0] == '.') SetRegKey(one, typeId);
            start = end + 1;
        }
    }
}

void CDocManager::UnregisterShellFileTypes() {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* tmpl = GetNextDocTemplate(pos);
        CString typeId;
        if (tmpl->GetDocString(typeId, CDocTemplate::regFileTypeId) && !typeId.IsEmpty()) {
            // Only the key tree named by the type id is deleted.
            DeleteRegTree(HKEY_CLASSES_ROOT, typeId);
        }
    }
}
