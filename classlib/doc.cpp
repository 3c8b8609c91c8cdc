/*
 * Carries a document through its life. Views join through AddView and leave through RemoveView,
 * and each change renews the frame numbers or, once the last view is gone and m_autoDelete is set,
 * closes the document. Saving runs DoFileSave or the Save As command into DoSave, which may prompt
 * for a name, calls OnSaveDocument and then takes the new path. Closing asks SaveModified first,
 * and OnCloseDocument then destroys each view's frame and may delete the object. Commands try the
 * document's own map before its template.
 */
#include "classlib/doc.h"

#include "classlib/app.h"
#include "classlib/doctempl.h"
#include "classlib/view.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(CMD_CLOSE_DOCUMENT, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // Views that outlive their document (an error path) must not reach back.
    for (POSITION pos = GetFirstViewPosition(); pos;) GetNextView(pos)->m_document = nullptr;
    // Unregisters from the template so the template keeps no pointer to a deleted document.
    if (m_docTemplate) m_docTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* title) {
    m_title = title;
    UpdateFrameCounts();
}

void CDocument::SetPathName(const char* path, bool addToRecent) {
    char full[MAX_PATH];
    DWORD n = ::GetFullPathNameA(path, sizeof full, full, nullptr);
    // If GetFullPathNameA fails (0) or the result does not fit in the buffer, the path is kept as
    // given.
    m_pathName = (n > 0 && n < sizeof full) ? CString(full) : CString(path);
    char title[MAX_PATH];
    // GetFileTitleA returns 0 on success; otherwise the title is the text after the last
    // backslash, or the whole path.
    if (::GetFileTitleA(m_pathName, title, sizeof title) == 0) {
        SetTitle(title);
    } else {
        const char* name = std::strrchr(m_pathName.c_str(), '\\');
        SetTitle(name ? name + 1 : m_pathName.c_str());
    }
    if (addToRecent) {
        if (CWinApp* app = CurrentApp()) app->AddToRecentFileList(m_pathName);
    }
}

bool CDocument::IsModified() { return m_modified; }

void CDocument::SetModifiedFlag(bool modified) { m_modified = modified; }

void CDocument::AddView(CView* view) {
    m_views.AddTail(view);
    view->m_document = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
    POSITION pos = m_views.Find(view);
    if (!pos) return;
    m_views.RemoveAt(pos);
    view->m_document = nullptr;
    OnChangedViewList();
}

// A document whose last view went away goes with it.
void CDocument::OnChangedViewList() {
    // OnCloseDocument clears m_autoDelete while it works, so views it removes do not start a
    // second close here.
    if (m_views.IsEmpty() && m_autoDelete) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* view = GetNextView(pos);
        if (view != sender) view->OnUpdate(sender, hint, hintObject);
    }
}

void CDocument::UpdateFrameCounts() {
    std::vector<CFrameWnd*> frames;
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* view = GetNextView(pos);
        // Views without a window or hidden ones do not count toward the numbering.
        if (!view->m_handle || !view->IsWindowVisible()) continue;
        CFrameWnd* frame = view->GetParentFrame();
        if (!frame) continue;
        bool seen = false;
        for (CFrameWnd* f : frames) seen = seen || f == frame;
        if (!seen) frames.push_back(frame);
    }
    int number = 1;
    for (CFrameWnd* frame : frames) {
        // Example: three visible frames become 1, 2 and 3, while a single frame gets 0, meaning no
        // number.
        frame->m_windowNumber = frames.size() > 1 ? number++ : 0;
        frame->OnUpdateFrameTitle(true);
    }
}

void CDocument::DeleteContents() {}

bool CDocument::OnNewDocument() {
    DeleteContents();
    // An empty path marks the document as never saved, which later makes DoFileSave prompt.
    m_pathName.Empty();
    SetModifiedFlag(false);
    return true;
}

// The library keeps no data of its own in files: opening checks that the file is
// there and can be read; documents read their data in their override.
bool CDocument::OnOpenDocument(const char* path) {
    // The file is only opened to prove it exists and can be read, then closed at once.
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = ::GetLastError();
        // Missing file or folder reports not found, and every other error reports access denied.
        CFileException e(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                             ? CFileException::fileNotFound : CFileException::accessDenied,
                         static_cast<LONG>(error), path);
        ReportSaveLoadException(path, &e, false, IDS_LIB_OPEN_FAILED);
        return false;
    }
    ::CloseHandle(file);
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

// Without a document's own writer there is nothing to write: that is a failure,
// never a silent success.
bool CDocument::OnSaveDocument(const char* path) {
    ReportSaveLoadException(path, nullptr, true, IDS_LIB_SAVE_FAILED);
    return false;
}

void CDocument::OnCloseDocument() {
    bool autoDelete = m_autoDelete;
    m_autoDelete = false;   // the frames' views going away must not delete us midway
    while (!m_views.IsEmpty()) {
        CView* view = static_cast<CView*>(m_views.GetHead());
        CFrameWnd* frame = view->GetParentFrame();
        // Runs even when the view has no frame, so overrides must accept null.
        PreCloseFrame(frame);
        if (frame) {
            frame->DestroyWindow();
        } else {
            view->DestroyWindow();
        }
        // A view that is still listed after its window went was not ours to close.
        if (!m_views.IsEmpty() && m_views.GetHead() == view) RemoveView(view);
    }
    // m_autoDelete is restored before the check, so the object is deleted only if it was set on
    // entry, and nothing may touch members after that.
    m_autoDelete = autoDelete;
    DeleteContents();
    if (m_autoDelete) delete this;
}

bool CDocument::SaveModified() {
    if (!IsModified()) return true;
    CString name = m_pathName;
    if (name.IsEmpty()) name = m_title;
    // Falls back from path to title to the resource text for untitled.
    if (name.IsEmpty()) name.LoadString(IDS_LIB_UNTITLED);
    CString prompt;
    FormatResourceString(prompt, IDS_LIB_SAVE_CHANGES, name);
    // Only No gives the changes up: a box that closed without an answer (0) keeps the
    // document, as Cancel does.
    switch (ShowAppMessage(prompt, MB_YESNOCANCEL, IDS_LIB_SAVE_CHANGES)) {
    case IDYES: return DoFileSave();
    case IDNO: return true;
    default: return false;
    }
}

bool CDocument::CanCloseFrame(CFrameWnd* frame) {
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* view = GetNextView(pos);
        // One view in another frame is enough to close this frame without asking, since the
        // document stays open there; only when all views share this frame is the user asked.
        if (view->GetParentFrame() != frame) return true;   // another frame shows it
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

bool CDocument::DoFileSave() {
    DWORD attributes = m_pathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(m_pathName);
    // A read-only file cannot be overwritten, so the null path sends DoSave to the prompt.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return DoSave(nullptr);
    return DoSave(m_pathName.IsEmpty() ? nullptr : m_pathName.c_str());
}

bool CDocument::DoSave(const char* path, bool replace) {
    CString name(path);
    if (name.IsEmpty()) {
        name = m_pathName;
        if (replace && name.IsEmpty()) {
            // Example: title "Report #2" with filter ".txt;.log" gives "Report.txt": the title
            // stops at the first listed character and only the first extension is added.
            name = m_title.SpanExcluding(" #%;/\\");
            CString ext;
            if (m_docTemplate && m_docTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
                int semi = ext.Find(';');
                name += semi >= 0 ? ext.Left(semi) : ext;
            }
        }
        CWinApp* app = CurrentApp();
        // The prompt starts from the suggested name, and no app or a cancelled box ends the save.
        if (!app || !app->DoPromptFileName(name, replace ? IDS_LIB_SAVE_AS : IDS_LIB_SAVE_COPY_AS,
                                           OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, false, m_docTemplate)) {
            return false;
        }
    }
    CWaitCursor wait;
    if (!OnSaveDocument(name)) {
        // Only a name chosen in the prompt has its file removed; a path passed by the caller is
        // left alone.
        if (!path) ::DeleteFileA(name);   // a file made for the new name goes again
        return false;
    }
    // A copy (replace false) leaves the document's own path and title unchanged.
    if (replace) SetPathName(name);
    return true;
}

HMENU CDocument::GetDefaultMenu() { return nullptr; }

HACCEL CDocument::GetDefaultAccelerator() { return nullptr; }

void CDocument::ReportSaveLoadException(const char* path, CException* e, bool saving, UINT defaultPromptId) {
    CString prompt;
    if (e && e->IsKindOf(RUNTIME_CLASS(CFileException))) {
        auto* fe = static_cast<CFileException*>(e);
        // The exception's file name is filled from path only when empty, so its message can name
        // the file.
        if (fe->m_fileName[0] == 0 && path) lstrcpynA(fe->m_fileName, path, MAX_PATH);
        char text[512];
        if (fe->GetErrorMessage(text, sizeof text)) prompt = text;
    }
    if (prompt.IsEmpty()) {
        // A zero prompt id picks save-failed or open-failed by the direction.
        FormatResourceString(prompt, defaultPromptId ? defaultPromptId
                                                 : (saving ? IDS_LIB_SAVE_FAILED : IDS_LIB_OPEN_FAILED),
                         path);
    }
    ShowAppMessage(prompt, MB_ICONEXCLAMATION, defaultPromptId);
}

bool CDocument::OnCmdMsg(UINT id, int code, void* extra, CommandHandlerInfo* handlerInfo) {
    // The document's own handlers win, and the template sees only what the document left
    // unhandled.
    if (CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo)) return true;
    return m_docTemplate && m_docTemplate->OnCmdMsg(id, code, extra, handlerInfo);
}

void CDocument::OnFileClose() {
    // A cancelled prompt or failed save leaves the document open.
    if (!SaveModified()) return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }
