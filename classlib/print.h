// Printing: the system's print dialog (also in its set-up form), the state of one print
// run that the view's print virtuals share, and the status window with its Cancel.
#pragma once

#include "classlib/dialog.h"
#include "classlib/str.h"

class CPrintDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    // printSetupOnly: the set-up form (choose a printer and its page), no print range.
    explicit CPrintDialog(bool printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION,
                          CWnd* parent = nullptr);
    ~CPrintDialog() override;

    PRINTDLGA m_options;

    // IDOK or IDCANCEL; on IDOK with PD_RETURNDC the printer's DC is in m_options.hDC.
    INT_PTR DoModal() override;
    // The default printer without a dialog; false when there is none.
    bool GetDefaults();
    // A DC for the printer that m_options's device names and mode describe (null when they
    // name none); the caller deletes it.
    HDC CreatePrinterDC();

    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    bool PrintToFile() const { return (m_options.Flags & PD_PRINTTOFILE) != 0; }
    bool PrintRange() const { return (m_options.Flags & PD_PAGENUMS) != 0; }
    int GetFromPage() const { return m_options.nFromPage; }
    int GetToPage() const { return m_options.nToPage; }

    // The last extended error of the common dialogs after DoModal or GetDefaults.
    DWORD m_lastError = 0;
};

// One print or preview run, handed to every print virtual of the view.
struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    CPrintDialog* m_dialog;
    bool m_direct = false;           // no dialog: the kept or default printer (or a named one)
    bool m_preview = false;
    bool m_continuePrinting = true;  // OnPrepareDC clears it to end the run before this page
    UINT m_currentPage = 1;
    UINT m_previewPageCount = 0;     // 0: the application's number
    CString m_pageStatus;            // preview status text: "Page %u" and "Pages %u-%u"
    void* m_userData = nullptr;
    RECT m_drawArea{};               // the printable area of the page, logical units

    void SetMinPage(UINT page) { m_dialog->m_options.nMinPage = static_cast<WORD>(page); }
    void SetMaxPage(UINT page) { m_dialog->m_options.nMaxPage = static_cast<WORD>(page); }
    UINT GetMinPage() const { return m_dialog->m_options.nMinPage; }
    UINT GetMaxPage() const { return m_dialog->m_options.nMaxPage; }
    // The pages of the run: the dialog's range when one was chosen, else all of them.
    UINT GetFromPage() const;
    UINT GetToPage() const;
};

// The page count a run has before a view knows its own: printing goes on page by page
// until the view's OnPrepareDC says the document is done.
constexpr UINT kUnknownPageCount = 0xffff;

// The printer DC a direct print uses (the named printer of a shell print-to, else the
// application's kept or default printer); null when there is no printer.
HDC CreateDirectPrinterDC(CPrintDialog* dialog);
