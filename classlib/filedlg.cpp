/*
 * Wraps the system open and save dialog. The constructor and setters fill the OPENFILENAMEA in
 * m_options and keep the strings it points into, the filter, default extension, title and file
 * buffer, as members that must stay unchanged through DoModal. DoModal installs a hook: on
 * WM_INITDIALOG it subclasses the dialog window to this object, and its notifications go to the
 * overridable On handlers. The path getters read the result from the open dialog or, afterwards,
 * from the file buffer, including multi-select lists.
 */
#include "classlib/filedlg.h"

#include "classlib/app.h"
#include "classlib/thread_windows.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

namespace {
// The file buffer and nMaxFile are this many characters, which bounds the path or the list of
// names the dialog can return.
constexpr size_t kFileBufferSize = 2048;
}  // namespace

CFileDialog::CFileDialog(bool openDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : CCommonDialog(parent), m_options{}, m_isOpenDialog(openDialog), parent_(parent), fileBuffer_(kFileBufferSize, '\0'),
      fileTitle_{} {
    // Explorer style and the hook are always added to the caller's flags.
    m_options.lStructSize = sizeof m_options;
    m_options.Flags = flags | OFN_EXPLORER | OFN_ENABLEHOOK;
    m_options.lpstrFile = fileBuffer_.data();
    m_options.nMaxFile = static_cast<DWORD>(fileBuffer_.size());
    m_options.lpstrFileTitle = fileTitle_;
    m_options.nMaxFileTitle = sizeof fileTitle_;
    if (defaultExt) SetDefaultExt(defaultExt);
    if (fileName) SetFileName(fileName);
    if (filter) SetFilter(filter);
}

// Example: "Text|*.txt|" becomes "Text\0*.txt\0\0\0". The copy means the caller's string need not
// live on; lpstrFilter points into filter_ and is reset on each call.
void CFileDialog::SetFilter(const char* filter) {
    filter_.assign(filter, filter + std::strlen(filter));
    for (char& c : filter_) {
        if (c == '|') c = '\0';
    }
    filter_.push_back('\0');
    filter_.push_back('\0');
    m_options.lpstrFilter = filter_.data();
}

void CFileDialog::SetDefaultExt(const char* ext) {
    defaultExt_ = ext;
    // An empty extension is passed as null, so no extension is appended.
    m_options.lpstrDefExt = defaultExt_.IsEmpty() ? nullptr : defaultExt_.c_str();
}

void CFileDialog::SetTitle(const char* title) {
    title_ = title;
    m_options.lpstrTitle = title_.IsEmpty() ? nullptr : title_.c_str();
}

void CFileDialog::SetFileName(const char* name) {
    if (!m_options.lpstrFile || m_options.nMaxFile == 0) return;
    // lstrcpynA keeps at most nMaxFile - 1 characters plus a NUL; a null name clears the buffer.
    lstrcpynA(m_options.lpstrFile, name ? name : "", static_cast<int>(m_options.nMaxFile));
}

INT_PTR CFileDialog::DoModal() {
    // The hook fields are set again here, since a caller can change m_options before calling
    // DoModal.
    m_options.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK;
    m_options.lpfnHook = HookProc;
    m_options.lCustData = reinterpret_cast<LPARAM>(this);
    m_options.hInstance = ModuleInstance();
    HWND top = nullptr;
    m_options.hwndOwner = CWnd::GetSafeOwner_(parent_ ? parent_->m_handle : nullptr, &top);
    CWinApp* app = CurrentApp();
    if (app) app->EnableModeless(false);
    BOOL ok = FALSE;
    {
        // The system disables only the owner, which may be a floating bar whose main
        // window would go on taking input: no other window of the program takes any
        // while the dialog runs.
        ThreadWindowsBlocked others(m_options.hwndOwner);
        ok = m_isOpenDialog ? ::GetOpenFileNameA(&m_options) : ::GetSaveFileNameA(&m_options);
    }
    if (app) app->EnableModeless(true);
    // The window was subclassed by the hook; it is released so this object no longer holds a
    // window handle. A failure of the dialog call also returns IDCANCEL.
    if (m_handle) UnsubclassWindow();
    hook_ = nullptr;
    return ok ? IDOK : IDCANCEL;
}

// On WM_INITDIALOG, lParam is the OPENFILENAMEA and lCustData holds this object. It is stored in
// DWLP_USER so later messages find it; messages that arrive before then find null and return 0.
UINT_PTR CALLBACK CFileDialog::HookProc(HWND hook, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* ofn = reinterpret_cast<OPENFILENAMEA*>(lParam);
        auto* dialog = reinterpret_cast<CFileDialog*>(ofn->lCustData);
        ::SetWindowLongPtrA(hook, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
        dialog->hook_ = hook;
        // The dialog itself is the hook window's parent; its messages go through
        // this object from now on.
        dialog->SubclassWindow(::GetParent(hook));
        return TRUE;
    }
    auto* dialog = reinterpret_cast<CFileDialog*>(::GetWindowLongPtrA(hook, DWLP_USER));
    if (!dialog || message != WM_NOTIFY) return 0;
    auto* notify = reinterpret_cast<OFNOTIFYA*>(lParam);
    switch (notify->hdr.code) {
    case CDN_INITDONE: dialog->OnInitDone(); break;
    case CDN_SELCHANGE: dialog->OnFileNameChange(); break;
    case CDN_FOLDERCHANGE: dialog->OnFolderChange(); break;
    case CDN_TYPECHANGE: dialog->OnTypeChange(); break;
    case CDN_FILEOK: {
        bool refuse = dialog->OnFileNameOK();
        ::SetWindowLongPtrA(hook, DWLP_MSGRESULT, refuse ? 1 : 0);
        return refuse ? 1 : 0;
    }
    default: break;
    }
    return 0;
}

// The default handlers accept every name and ignore the other notifications.
bool CFileDialog::OnFileNameOK() { return false; }
void CFileDialog::OnInitDone() {}
void CFileDialog::OnFileNameChange() {}
void CFileDialog::OnFolderChange() {}
void CFileDialog::OnTypeChange() {}

// While the dialog is open, it is asked directly with CDM_GETFILEPATH, and a positive answer means
// success. Afterwards the path comes from the buffer; in a multi-select list, only the first full
// path is returned.
CString CFileDialog::GetPathName() const {
    if (m_handle) {
        char path[MAX_PATH];
        LRESULT n = ::SendMessageA(m_handle, CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
        return n > 0 ? CString(path) : CString();
    }
    if (!m_options.lpstrFile) return CString();
    if (m_options.Flags & OFN_ALLOWMULTISELECT) {
        POSITION pos = GetStartPosition();
        return pos ? GetNextPathName(pos) : CString();
    }
    return CString(m_options.lpstrFile);
}

CString CFileDialog::GetFileName() const {
    CString path = GetPathName();
    // ReverseFind gives -1 when there is no backslash, so Mid(0) keeps the whole name.
    // "C:\a\b.txt" gives "b.txt".
    return path.Mid(path.ReverseFind('\\') + 1);
}

CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // Only the last dot counts: "archive.tar.gz" gives "gz" here and "archive.tar" from
    // GetFileTitle.
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

POSITION CFileDialog::GetStartPosition() const {
    if (!m_options.lpstrFile || !m_options.lpstrFile[0]) return nullptr;
    // A position is a pointer into the file buffer, and the first one is the buffer itself.
    return reinterpret_cast<POSITION>(m_options.lpstrFile);
}

// The buffer holds either one full path, or the folder followed by the names,
// each ending with a NUL and the list with a second NUL.
CString CFileDialog::GetNextPathName(POSITION& pos) const {
    const char* buffer = m_options.lpstrFile;
    const char* end = buffer + m_options.nMaxFile;
    // Lengths stop at the buffer's end, even when no NUL is found.
    auto length = [end](const char* p) {
        size_t n = 0;
        while (p + n < end && p[n]) ++n;
        return n;
    };
    const char* p = reinterpret_cast<const char*>(pos);
    size_t folderLength = length(buffer);
    if (p == buffer) {
        const char* after = buffer + folderLength + 1;
        // When nothing follows the first string, that string is one full path.
        if (after >= end || *after == '\0') {
            pos = nullptr;
            return CString(buffer, static_cast<int>(folderLength));
        }
        p = after;
    }
    size_t nameLength = length(p);
    const char* next = p + nameLength + 1;
    // Example: "C:\dir\0a.txt\0b.txt\0\0" first gives "C:\dir\a.txt" with pos at "b.txt", then
    // "C:\dir\b.txt" with pos null.
    pos = (next < end && *next) ? reinterpret_cast<POSITION>(const_cast<char*>(next)) : nullptr;
    CString path(buffer, static_cast<int>(folderLength));
    // A backslash is added unless the folder already ends with one, as "C:\" does.
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\') path += '\\';
    return path + CString(p, static_cast<int>(nameLength));
}
