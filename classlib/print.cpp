// The print dialog, the application's printer, and a view's print run: the dialog or a
// direct printer, an output file when printing to a file, the status window, and the
// job with its pages, ended or abandoned.
#include "classlib/print.h"

#include "classlib/app.h"
#include "classlib/command_ids.h"
#include "classlib/doc.h"
#include "classlib/filedlg.h"
#include "classlib/gdi.h"
#include "classlib/thread_windows.h"
#include "classlib/view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

namespace {

CString DevNamesField(HGLOBAL devNames, int which) {
    CString text;
    if (!devNames) return text;
    const auto* names = static_cast<const DEVNAMES*>(::GlobalLock(devNames));
    if (!names) return text;
    const WORD offsets[3] = { names->wDriverOffset, names->wDeviceOffset, names->wOutputOffset };
    const SIZE_T size = ::GlobalSize(devNames);
    if (offsets[which] < size) {
        const char* base = reinterpret_cast<const char*>(names);
        text = CString(base + offsets[which], static_cast<int>(strnlen(base + offsets[which], size - offsets[which])));
    }
    ::GlobalUnlock(devNames);
    return text;
}

// A movable DEVNAMES block naming one printer; the driver and port may be empty.
HGLOBAL MakeDevNames(const char* driver, const char* device, const char* port) {
    const size_t driverLen = std::strlen(driver) + 1, deviceLen = std::strlen(device) + 1,
                 portLen = std::strlen(port) + 1;
    const size_t total = sizeof(DEVNAMES) + driverLen + deviceLen + portLen;
    if (total > 0xffff) return nullptr;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
    if (!block) return nullptr;
    auto* names = static_cast<DEVNAMES*>(::GlobalLock(block));
    char* base = reinterpret_cast<char*>(names);
    names->wDriverOffset = sizeof(DEVNAMES);
    names->wDeviceOffset = static_cast<WORD>(names->wDriverOffset + driverLen);
    names->wOutputOffset = static_cast<WORD>(names->wDeviceOffset + deviceLen);
    std::memcpy(base + names->wDriverOffset, driver, driverLen);
    std::memcpy(base + names->wDeviceOffset, device, deviceLen);
    std::memcpy(base + names->wOutputOffset, port, portLen);
    ::GlobalUnlock(block);
    return block;
}

// ---- The status window: the document's name, the page being printed, Cancel.

constexpr int kStatusDocument = 0x3a0;
constexpr int kStatusPage = 0x3a1;

// A dialog template in memory: header, then each item, every item aligned to 4 bytes.
class TemplateWriter {
public:
    void Word(WORD w) { bytes_.push_back(BYTE(w & 0xff)), bytes_.push_back(BYTE(w >> 8)); }
    void Dword(DWORD d) { Word(WORD(d & 0xffff)), Word(WORD(d >> 16)); }
    void Text(const char* text) {
        for (const char* p = text; *p; ++p) Word(static_cast<BYTE>(*p));
        Word(0);
    }
    void Align() {
        while (bytes_.size() % 4) bytes_.push_back(0);
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom, const char* text) {
        Align();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(WORD(x)), Word(WORD(y)), Word(WORD(cx)), Word(WORD(cy)), Word(id);
        Word(0xffff), Word(classAtom);
        Text(text);
        Word(0);
    }
    std::vector<BYTE> bytes_;
};

class CPrintingDialog : public CDialog {
public:
    explicit CPrintingDialog(CWnd* parent, const char* title, const char* document) {
        TemplateWriter t;
        t.Dword(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
        t.Dword(0);
        t.Word(3);
        t.Word(0), t.Word(0), t.Word(160), t.Word(64);
        t.Word(0), t.Word(0);
        t.Text(title);
        t.Word(8);
        t.Text("MS Shell Dlg");
        t.Item(SS_CENTER, 8, 8, 144, 10, kStatusDocument, 0x0082, document);
        t.Item(SS_CENTER, 8, 22, 144, 10, kStatusPage, 0x0082, "");
        t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 55, 42, 50, 14, IDCANCEL, 0x0080, "Cancel");
        template_ = std::move(t.bytes_);
        CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(template_.data()), parent);
    }
    void OnCancel() override {
        userAbort = true;
        DestroyWindow();
    }
    void ShowPage(UINT page) {
        if (!m_handle) return;
        char text[32];
        std::snprintf(text, sizeof text, "Page %u", page);
        SetDlgItemText(kStatusPage, text);
        ::UpdateWindow(m_handle);
    }
    static bool userAbort;
    static CPrintingDialog* current;

private:
    std::vector<BYTE> template_;
};

bool CPrintingDialog::userAbort = false;
CPrintingDialog* CPrintingDialog::current = nullptr;

// The job's abort procedure: the status window keeps working while the driver spools.
BOOL CALLBACK PrintAbortProc(HDC, int) {
    MSG msg;
    while (!CPrintingDialog::userAbort && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            CPrintingDialog::userAbort = true;
            break;
        }
        CPrintingDialog* status = CPrintingDialog::current;
        if (status && status->m_handle && ::IsDialogMessageA(status->m_handle, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return !CPrintingDialog::userAbort;
}

}  // namespace

// ---- CPrintDialog

CPrintDialog::CPrintDialog(bool printSetupOnly, DWORD flags, CWnd* parent) : CCommonDialog(parent) {
    std::memset(&m_options, 0, sizeof m_options);
    m_options.lStructSize = sizeof m_options;
    m_options.Flags = flags;
    if (printSetupOnly) m_options.Flags = (flags | PD_PRINTSETUP) & ~PD_RETURNDC;
    else m_options.Flags |= PD_RETURNDC;
    m_options.nMinPage = m_options.nFromPage = 1;
    m_options.nMaxPage = m_options.nToPage = kUnknownPageCount;
    m_options.nCopies = 1;
    m_parentWindow = parent;
}

// The device names and mode belong to whoever handed them in (the application); only
// the DC is the dialog's.
CPrintDialog::~CPrintDialog() {
    if (m_options.hDC) ::DeleteDC(m_options.hDC);
}

INT_PTR CPrintDialog::DoModal() {
    HWND top = nullptr;
    m_options.hwndOwner = CWnd::GetSafeOwner_(m_parentWindow ? m_parentWindow->m_handle : nullptr, &top);
    m_options.hInstance = ModuleInstance();
    if (m_options.hDC) {
        ::DeleteDC(m_options.hDC);
        m_options.hDC = nullptr;
    }
    CWinApp* app = CurrentApp();
    if (app) app->EnableModeless(false);
    BOOL ok = FALSE;
    {
        // As with the file dialog: the owner may be a floating bar, whose main window the
        // system would leave taking input.
        ThreadWindowsBlocked others(m_options.hwndOwner);
        ok = ::PrintDlgA(&m_options);
    }
    if (app) app->EnableModeless(true);
    m_lastError = ok ? 0 : ::CommDlgExtendedError();
    return ok ? IDOK : IDCANCEL;
}

bool CPrintDialog::GetDefaults() {
    const DWORD flags = m_options.Flags;
    // Its callers tell the user themselves when there is no printer.
    m_options.Flags = (flags | PD_RETURNDEFAULT | PD_NOWARNING) & ~PD_RETURNDC;
    m_options.hwndOwner = nullptr;
    m_options.hDevMode = m_options.hDevNames = nullptr;
    const BOOL ok = ::PrintDlgA(&m_options);
    m_lastError = ok ? 0 : ::CommDlgExtendedError();
    m_options.Flags = flags;
    return ok != FALSE;
}

HDC CPrintDialog::CreatePrinterDC() {
    if (!m_options.hDevNames) return nullptr;
    const CString driver = GetDriverName(), device = GetDeviceName(), port = GetPortName();
    const DEVMODEA* mode = m_options.hDevMode ? static_cast<const DEVMODEA*>(::GlobalLock(m_options.hDevMode)) : nullptr;
    HDC dc = ::CreateDCA(driver.IsEmpty() ? nullptr : driver.c_str(), device, port.IsEmpty() ? nullptr : port.c_str(),
                         mode);
    if (m_options.hDevMode) ::GlobalUnlock(m_options.hDevMode);
    return dc;
}

CString CPrintDialog::GetDriverName() const { return DevNamesField(m_options.hDevNames, 0); }
CString CPrintDialog::GetDeviceName() const { return DevNamesField(m_options.hDevNames, 1); }
CString CPrintDialog::GetPortName() const { return DevNamesField(m_options.hDevNames, 2); }

// ---- CPrintInfo

CPrintInfo::CPrintInfo() : m_dialog(new CPrintDialog(false)) {}

CPrintInfo::~CPrintInfo() { delete m_dialog; }

UINT CPrintInfo::GetFromPage() const {
    return m_dialog->PrintRange() ? std::max<UINT>(m_dialog->m_options.nFromPage, GetMinPage()) : GetMinPage();
}

UINT CPrintInfo::GetToPage() const {
    return m_dialog->PrintRange() ? std::min<UINT>(m_dialog->m_options.nToPage, GetMaxPage()) : GetMaxPage();
}

// ---- The application's printer

void CWinApp::SelectPrinter(HGLOBAL devNames, HGLOBAL devMode) {
    if (m_deviceNames && m_deviceNames != devNames) ::GlobalFree(m_deviceNames);
    if (m_deviceMode && m_deviceMode != devMode) ::GlobalFree(m_deviceMode);
    m_deviceNames = devNames;
    m_deviceMode = devMode;
}

namespace {

bool AnyPrinterInstalled() {
    DWORD needed = 0, count = 0;
    ::EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count);
    return needed > 0;
}

}  // namespace

bool CWinApp::UpdatePrinterSelection(bool noPrinterAlert) {
    if (m_deviceNames) return true;
    CPrintDialog dialog(true);
    if (!dialog.GetDefaults()) {
        if (noPrinterAlert) ShowAppMessage(IDS_LIB_NO_PRINTER, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    SelectPrinter(dialog.m_options.hDevNames, dialog.m_options.hDevMode);
    return true;
}

bool CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pd) {
    if (!UpdatePrinterSelection(false)) return false;
    pd->hDevNames = m_deviceNames;
    pd->hDevMode = m_deviceMode;
    return true;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* dialog) {
    // With no printer at all the dialog is not run: the system's dialog would warn by
    // itself (some systems whatever the flags say), and the alert below is the one the
    // user gets.
    if (!UpdatePrinterSelection(false) && !AnyPrinterInstalled()) {
        dialog->m_lastError = PDERR_NODEFAULTPRN;
        ShowAppMessage(IDS_LIB_NO_PRINTER, MB_OK | MB_ICONEXCLAMATION);
        return IDCANCEL;
    }
    dialog->m_options.hDevNames = m_deviceNames;
    dialog->m_options.hDevMode = m_deviceMode;
    dialog->m_options.Flags |= PD_NOWARNING;
    const INT_PTR result = dialog->DoModal();
    // The dialog may hand back new blocks (another printer chosen): they become the
    // application's, and the old ones are freed.
    SelectPrinter(dialog->m_options.hDevNames, dialog->m_options.hDevMode);
    if (result != IDOK && dialog->m_lastError == PDERR_NODEFAULTPRN) {
        ShowAppMessage(IDS_LIB_NO_PRINTER, MB_OK | MB_ICONEXCLAMATION);
    }
    return result;
}

void CWinApp::OnFilePrintSetup() {
    CPrintDialog dialog(true);
    DoPrintDialog(&dialog);
}

HDC CreateDirectPrinterDC(CPrintDialog* dialog) {
    CWinApp* app = CurrentApp();
    if (!app) return nullptr;
    if (!app->m_shellPrinter.IsEmpty()) {
        // Printing to a named printer: the system finds its driver from the name; the
        // driver and port the shell passed only serve when it does not.
        HDC dc = ::CreateDCA(nullptr, app->m_shellPrinter, nullptr, nullptr);
        if (dc) return dc;
        HGLOBAL names = MakeDevNames(app->m_shellDriver, app->m_shellPrinter, app->m_shellPort);
        if (!names) return nullptr;
        HGLOBAL savedNames = dialog->m_options.hDevNames, savedMode = dialog->m_options.hDevMode;
        dialog->m_options.hDevNames = names;
        dialog->m_options.hDevMode = nullptr;
        dc = dialog->CreatePrinterDC();
        dialog->m_options.hDevNames = savedNames;
        dialog->m_options.hDevMode = savedMode;
        ::GlobalFree(names);
        return dc;
    }
    if (!app->GetPrinterDeviceDefaults(&dialog->m_options)) return nullptr;
    return dialog->CreatePrinterDC();
}

// ---- A view's print run

bool CView::DoPreparePrinting(CPrintInfo* info) {
    CWinApp* app = CurrentApp();
    if (!app) return false;
    CPrintDialog* dialog = info->m_dialog;
    if (info->m_preview || info->m_direct) {
        if (dialog->m_options.hDC) ::DeleteDC(dialog->m_options.hDC);
        if (info->m_direct) {
            dialog->m_options.hDC = CreateDirectPrinterDC(dialog);
            if (!dialog->m_options.hDC) ShowAppMessage(IDS_LIB_NO_PRINTER, MB_OK | MB_ICONEXCLAMATION);
        } else {
            dialog->m_options.hDC = app->GetPrinterDeviceDefaults(&dialog->m_options) ? dialog->CreatePrinterDC()
                                                                                      : nullptr;
            // With no printer at all the preview gives the alert Print gives, and its start
            // knows why it ended; a printer that could not be reached leaves the report
            // to the preview's caller.
            if (!dialog->m_options.hDC && !AnyPrinterInstalled()) {
                dialog->m_lastError = PDERR_NODEFAULTPRN;
                ShowAppMessage(IDS_LIB_NO_PRINTER, MB_OK | MB_ICONEXCLAMATION);
            }
        }
    } else {
        dialog->m_options.nFromPage = static_cast<WORD>(info->GetMinPage());
        dialog->m_options.nToPage = static_cast<WORD>(info->GetMaxPage());
        if (app->DoPrintDialog(dialog) != IDOK) return false;
    }
    return dialog->m_options.hDC != nullptr;
}

void CView::OnFilePrint() {
    CWinApp* app = CurrentApp();
    CPrintInfo info;
    info.m_direct = app && app->m_shellPrinting;
    if (!OnPreparePrinting(&info)) return;

    CString output;
    if (info.m_dialog->PrintToFile() && !info.m_direct) {
        CFileDialog ask(false, "prn", "output.prn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        "Printer Files (*.prn)|*.prn|All Files (*.*)|*.*||", this);
        ask.SetTitle("Print to File");
        if (ask.DoModal() != IDOK) return;
        output = ask.GetPathName();
    }

    CDC dc;
    dc.Attach(info.m_dialog->m_options.hDC);
    info.m_dialog->m_options.hDC = nullptr;  // the CDC deletes it
    dc.m_printing = true;
    info.m_drawArea = { 0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES) };
    dc.DPtoLP(&info.m_drawArea);

    CString title;
    if (m_document) {
        title = m_document->GetTitle();
    } else {
        char text[64] = "";
        ::GetWindowTextA(m_handle, text, sizeof text);
        title = text;
    }
    if (title.GetLength() > 31) title = title.Left(31);
    DOCINFOA docInfo{};
    docInfo.cbSize = sizeof docInfo;
    docInfo.lpszDocName = title.c_str();
    docInfo.lpszOutput = output.IsEmpty() ? nullptr : output.c_str();

    OnBeginPrinting(&dc, &info);

    CWnd* main = CurrentMainWindow();
    // While the pages go out, the status window's Cancel is all that takes input: the
    // main window waits, and so do the windows it owns (a floating bar), which disabling
    // it would leave taking input.
    ThreadWindowsBlocked others;
    CPrintingDialog::userAbort = false;
    CString appName = app && app->m_appName ? CString(app->m_appName) : CString("Printing");
    auto* status = new CPrintingDialog(main, appName, title);
    CPrintingDialog::current = status;
    ::SetAbortProc(dc.m_handle, PrintAbortProc);

    bool failed = false;
    if (::StartDocA(dc.m_handle, &docInfo) <= 0) {
        failed = true;
    } else {
        for (info.m_currentPage = info.GetFromPage(); info.m_currentPage <= info.GetToPage(); ++info.m_currentPage) {
            info.m_continuePrinting = true;
            OnPrepareDC(&dc, &info);
            if (!info.m_continuePrinting) break;
            status->ShowPage(info.m_currentPage);
            PrintAbortProc(dc.m_handle, 0);
            if (CPrintingDialog::userAbort) break;
            if (::StartPage(dc.m_handle) <= 0) {
                failed = true;
                break;
            }
            info.m_drawArea = { 0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES) };
            dc.DPtoLP(&info.m_drawArea);
            OnPrint(&dc, &info);
            if (::EndPage(dc.m_handle) <= 0 || !PrintAbortProc(dc.m_handle, 0)) {
                failed = failed || !CPrintingDialog::userAbort;
                break;
            }
            if (info.m_currentPage == 0xffff) break;
        }
        if (!failed && !CPrintingDialog::userAbort) ::EndDoc(dc.m_handle);
        else ::AbortDoc(dc.m_handle);
    }

    OnEndPrinting(&dc, &info);
    // The windows take input again before the status window goes, so that the activation
    // passes back to the main window.
    others.Release();
    CPrintingDialog::current = nullptr;
    if (status->m_handle) status->DestroyWindow();
    delete status;
    dc.DeleteDC();
    if (failed) ShowAppMessage(IDS_LIB_PRINT_FAILED, MB_OK | MB_ICONEXCLAMATION);
}
