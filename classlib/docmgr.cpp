/*
 * Keeps the application's document templates and runs actions that span all of them. It opens a
 * file with the best-fitting template, saves and closes every document, counts documents, and
 * builds the file dialog's filter list from the templates' document strings. The manager owns its
 * templates: AddDocTemplate loads each one's resources before listing it, and the destructor
 * deletes every listed template.
 */
#include "classlib/docmgr.h"

#include "classlib/app.h"
#include "classlib/doc.h"
#include "classlib/doctempl.h"
#include "classlib/filedlg.h"
#include "classlib/view.h"

IMPLEMENT_DYNAMIC(CDocManager, CObject)

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() {
    while (!m_templates.IsEmpty()) delete static_cast<CDocTemplate*>(m_templates.RemoveHead());
}

void CDocManager::AddDocTemplate(CDocTemplate* tmpl) {
    tmpl->LoadTemplate();
    m_templates.AddTail(tmpl);
}

// The path is made full so that templates compare like paths. A path that cannot be resolved or
// does not fit MAX_PATH gets a message and a null result.
CDocument* CDocManager::OpenDocumentFile(const char* path) {
    if (!path || !*path) return nullptr;
    char full[MAX_PATH];
    DWORD n = ::GetFullPathNameA(path, sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full) {
        CString prompt;
        FormatResourceString(prompt, IDS_LIB_BAD_FILE_NAME, path);
        ShowAppMessage(prompt);
        return nullptr;
    }
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* tmpl = GetNextDocTemplate(pos);
        CDocument* match = nullptr;
        CDocTemplate::Confidence c = tmpl->MatchDocType(full, match);
        // Only a strictly better rating replaces the best, so among equal ratings the template
        // listed first keeps it.
        if (c > bestMatch) {
            bestMatch = c;
            best = tmpl;
            if (c == CDocTemplate::yesAlreadyOpen) open = match;
        }
        // An already open match cannot be beaten, so the search stops there.
        if (c == CDocTemplate::yesAlreadyOpen) break;
    }
    if (open) {
        // Bring the document's first frame forward instead of reading it again.
        POSITION pos = open->GetFirstViewPosition();
        if (pos) {
            CView* view = open->GetNextView(pos);
            // The frame of the document's first view is activated, and so is that frame's own
            // parent frame when it has one.
            if (CFrameWnd* frame = view->GetParentFrame()) {
                frame->ActivateFrame();
                if (CFrameWnd* app = frame->GetParentFrame()) app->ActivateFrame();
            }
        }
        return open;
    }
    // With no templates at all, the result is null.
    return best ? best->OpenDocumentFile(full) : nullptr;
}

// Stops at the first template that refuses, for example when a save is cancelled, and later
// templates are not asked.
bool CDocManager::SaveAllModified() {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        if (!GetNextDocTemplate(pos)->SaveAllModified()) return false;
    }
    return true;
}

void CDocManager::CloseAllDocuments(bool endSession) {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) GetNextDocTemplate(pos)->CloseAllDocuments(endSession);
}

int CDocManager::GetOpenDocumentCount() {
    int count = 0;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* tmpl = GetNextDocTemplate(pos);
        // The count comes from walking each template's document positions; no list is copied.
        for (POSITION d = tmpl->GetFirstDocPosition(); d; tmpl->GetNextDoc(d)) ++count;
    }
    return count;
}

// Example: filterName "Text Files" with filterExt ".txt;.log" appends "Text Files|*.txt;*.log|"
// and sets defaultExt to "txt" when it is still empty. Entries that do not start with '.' are
// skipped. A template that lacks either field adds nothing and is not counted.
void CDocManager::AppendFilterSuffix(CString& filter, OPENFILENAMEA& ofn, CDocTemplate* tmpl,
                                     CString* defaultExt) {
    CString name, exts;
    if (!tmpl->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty()) return;
    if (!tmpl->GetDocString(exts, CDocTemplate::filterExt) || exts.IsEmpty()) return;
    CString patterns;
    for (int start = 0; start < exts.GetLength();) {
        int end = exts.Find(';', start);
        if (end < 0) end = exts.GetLength();
        CString one = exts.Mid(start, end - start);
        if (!one.IsEmpty() && one[0] == '.') {
            if (defaultExt && defaultExt->IsEmpty()) *defaultExt = one.Mid(1);
            if (!patterns.IsEmpty()) patterns += ';';
            patterns += "*" + one;
        }
        start = end + 1;
    }
    filter += name;
    filter += '|';   // separators become NULs when the filter is handed to the dialog
    filter += patterns;
    filter += '|';
    // nMaxCustFilter is raised by one for each name and pattern pair appended.
    ++ofn.nMaxCustFilter;
}

void CDocManager::AppendTemplateFilters(CString& filter, OPENFILENAMEA& ofn, CDocTemplate* tmpl,
                                        CString* defaultExt) {
    if (tmpl) {
        AppendFilterSuffix(filter, ofn, tmpl, defaultExt);
        return;
    }
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        AppendFilterSuffix(filter, ofn, GetNextDocTemplate(pos), defaultExt);
    }
}

// fileName is both the starting name and the result, and it changes only when the user presses OK.
// Filters come from tmpl, or from every template when tmpl is null, with an all-files entry always
// last.
bool CDocManager::DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, bool openDialog,
                                   CDocTemplate* tmpl) {
    CFileDialog dialog(openDialog);
    CString title;
    title.LoadString(titleId);
    dialog.m_options.Flags |= flags;
    CString filter, defaultExt;
    AppendTemplateFilters(filter, dialog.m_options, tmpl, &defaultExt);
    CString all;
    all.LoadString(IDS_LIB_ALL_FILES);
    filter += all + "|*.*|";
    ++dialog.m_options.nMaxCustFilter;
    dialog.SetFilter(filter);
    // A default extension is set only for save dialogs.
    if (!openDialog && !defaultExt.IsEmpty()) dialog.SetDefaultExt(defaultExt);
    dialog.SetTitle(title);
    dialog.SetFileName(fileName);
    bool ok = dialog.DoModal() == IDOK;
    if (ok) fileName = dialog.GetPathName();
    return ok;
}

// Only the first template listed makes new documents; with no templates nothing happens.
void CDocManager::OnFileNew() {
    POSITION pos = GetFirstDocTemplatePosition();
    if (!pos) return;
    GetNextDocTemplate(pos)->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen() {
    CString name;
    // Cancelling the dialog, or having no current application, opens nothing; otherwise the chosen
    // path goes to the application's OpenDocumentFile.
    if (!DoPromptFileName(name, IDS_LIB_OPEN, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, true, nullptr)) return;
    if (CWinApp* app = CurrentApp()) app->OpenDocumentFile(name);
}
