/*
 * Document templates tie a document class, a frame class and a view class to one resource id. That
 * id supplies the shared menu, the accelerators and the '\n'-separated document string used for
 * filters and titles. A document is made by CreateNewDocument, which builds it from its runtime
 * class and links it with AddDocument. CreateNewFrame then loads a frame whose creation context
 * carries the document and view class. Next comes the document's new or open step, then
 * InitialUpdateFrame. CMultiDocTemplate owns its documents in a list and numbers untitled ones.
 */
#include "classlib/doctempl.h"

#include "classlib/app.h"
#include "classlib/doc.h"
#include "classlib/mdi.h"
#include "classlib/view.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                           CRuntimeClass* viewClass)
    : m_resourceId(resourceId), m_docClass(docClass), m_frameClass(frameClass), m_viewClass(viewClass) {}

// Only handles that were actually loaded are destroyed.
CDocTemplate::~CDocTemplate() {
    if (m_sharedMenu) ::DestroyMenu(m_sharedMenu);
    if (m_accelerators) ::DestroyAcceleratorTable(m_accelerators);
    if (m_embeddingMenu) ::DestroyMenu(m_embeddingMenu);
    if (m_embeddingAccelerators) ::DestroyAcceleratorTable(m_embeddingAccelerators);
    if (m_inPlaceMenu) ::DestroyMenu(m_inPlaceMenu);
    if (m_inPlaceAccelerators) ::DestroyAcceleratorTable(m_inPlaceAccelerators);
}

// Each handle is loaded only when still null, so later calls keep the first menus and
// accelerators. The in-place frame class is replaced on every call.
void CDocTemplate::SetServerInfo(UINT embeddingId, UINT inPlaceId, CRuntimeClass* inPlaceFrameClass) {
    HINSTANCE module = ResourceModule();
    if (!m_embeddingMenu) m_embeddingMenu = ::LoadMenuA(module, MAKEINTRESOURCEA(embeddingId));
    if (!m_embeddingAccelerators) m_embeddingAccelerators = ::LoadAcceleratorsA(module, MAKEINTRESOURCEA(embeddingId));
    if (!m_inPlaceMenu) m_inPlaceMenu = ::LoadMenuA(module, MAKEINTRESOURCEA(inPlaceId));
    if (!m_inPlaceAccelerators) m_inPlaceAccelerators = ::LoadAcceleratorsA(module, MAKEINTRESOURCEA(inPlaceId));
    m_inPlaceFrameClass = inPlaceFrameClass;
}

// Loads the document string, menu and accelerators once; CDocManager::AddDocTemplate calls this
// before listing the template.
void CDocTemplate::LoadTemplate() {
    if (m_docStrings.IsEmpty()) m_docStrings.LoadString(m_resourceId);
    if (!m_sharedMenu) m_sharedMenu = ::LoadMenuA(ResourceModule(), MAKEINTRESOURCEA(m_resourceId));
    if (!m_accelerators) {
        m_accelerators = ::LoadAcceleratorsA(ResourceModule(), MAKEINTRESOURCEA(m_resourceId));
    }
}

bool CDocTemplate::GetDocString(CString& out, DocStringIndex index) const {
    return ExtractField(out, m_docStrings, static_cast<int>(index));
}

// An open document of the same path is already open; a path whose extension is
// one of the filter's fits natively; anything else is worth a foreign attempt.
CDocTemplate::Confidence CDocTemplate::MatchDocType(const char* path, CDocument*& match) {
    // A document with no path never matches, and paths compare without regard to case.
    match = nullptr;
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* doc = GetNextDoc(pos);
        if (!doc->GetPathName().IsEmpty() && doc->GetPathName().CompareNoCase(path) == 0) {
            match = doc;
            return yesAlreadyOpen;
        }
    }
    CString exts;
    if (GetDocString(exts, filterExt) && !exts.IsEmpty()) {
        // The extension starts at the last dot, but only when that dot comes after the last
        // backslash. "C:\dir.v2\readme" has none, and "notes.TXT" fits the filter "*.txt" because
        // the star is trimmed and case is ignored.
        const char* dot = std::strrchr(path, '.');
        const char* slash = std::strrchr(path, '\\');
        if (dot && (!slash || dot > slash)) {
            for (int start = 0; start < exts.GetLength();) {
                int end = exts.Find(';', start);
                if (end < 0) end = exts.GetLength();
                CString one = exts.Mid(start, end - start);
                one.TrimLeft('*');
                if (!one.IsEmpty() && one.CompareNoCase(dot) == 0) return yesAttemptNative;
                start = end + 1;
            }
        }
    }
    return yesAttemptForeign;
}

// The base class only records the owner; keeping a list of documents is left to the subclasses.
void CDocTemplate::AddDocument(CDocument* doc) { doc->m_docTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* doc) { doc->m_docTemplate = nullptr; }

CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_docClass) return nullptr;
    CObject* made = m_docClass->CreateObject();
    // An object of the wrong class is deleted, and the result is null.
    if (!made || !made->IsKindOf(RUNTIME_CLASS(CDocument))) {
        delete made;
        return nullptr;
    }
    auto* doc = static_cast<CDocument*>(made);
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
    // The context carries the document and view class into the frame's creation, where the views
    // are made.
    CCreateContext context;
    context.m_currentFrame = other;
    context.m_currentDocument = doc;
    context.m_newViewClass = m_viewClass;
    context.m_newDocTemplate = this;
    if (!m_frameClass) return nullptr;
    CObject* made = m_frameClass->CreateObject();
    if (!made || !made->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        delete made;
        return nullptr;
    }
    auto* frame = static_cast<CFrameWnd*>(made);
    // MDI child frames share the template's menu.
    if (frame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) static_cast<CMDIChildWnd*>(frame)->m_sharedMenu = m_sharedMenu;
    // A frame that fails to load has deleted itself.
    if (!frame->LoadFrame(m_resourceId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool makeVisible) {
    frame->InitialUpdateFrame(doc, makeVisible);
}

bool CDocTemplate::SaveAllModified() {
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        if (!GetNextDoc(pos)->SaveModified()) return false;
    }
    return true;
}

void CDocTemplate::CloseAllDocuments(bool) {
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* doc = GetNextDoc(pos);
        doc->OnCloseDocument();   // may delete doc and unlink it; pos already points past it
    }
}

CMultiDocTemplate::CMultiDocTemplate(UINT resourceId, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                                     CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, docClass, frameClass, viewClass) {}

// Each document still listed is unlinked and deleted. The base RemoveDocument is used because
// RemoveHead has already taken it off the list.
CMultiDocTemplate::~CMultiDocTemplate() {
    while (!m_documents.IsEmpty()) {
        auto* doc = static_cast<CDocument*>(m_documents.RemoveHead());
        CDocTemplate::RemoveDocument(doc);
        delete doc;
    }
}

void CMultiDocTemplate::AddDocument(CDocument* doc) {
    CDocTemplate::AddDocument(doc);
    m_documents.AddTail(doc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* doc) {
    CDocTemplate::RemoveDocument(doc);
    // Find gives null for a document not listed, so removing it twice does nothing.
    if (POSITION pos = m_documents.Find(doc)) m_documents.RemoveAt(pos);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* path, bool makeVisible) {
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        ShowAppMessage(IDS_LIB_NEW_FAILED);
        return nullptr;
    }
    bool autoDelete = doc->m_autoDelete;
    doc->m_autoDelete = false;   // the frame's failure must not delete it yet
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_autoDelete = autoDelete;
    if (!frame) {
        ShowAppMessage(IDS_LIB_NEW_FAILED);
        // No frame refers to the document yet, so it is deleted directly.
        delete doc;
        return nullptr;
    }
    if (!path) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            // Destroying the frame takes the views and, with the last one, the document.
            frame->DestroyWindow();
            return nullptr;
        }
        // The counter rises only after OnNewDocument succeeds, so a failed new document uses up no
        // number.
        ++m_untitledCount;
    } else {
        CWaitCursor wait;
        if (!doc->OnOpenDocument(path)) {
            frame->DestroyWindow();
            return nullptr;
        }
        doc->SetPathName(path);
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

// Example: with fileNewName "Sheet" and two untitled documents made, the title is "Sheet3". It
// falls back to docName, then to the untitled resource string.
void CMultiDocTemplate::SetDefaultTitle(CDocument* doc) {
    CString name;
    if (!GetDocString(name, fileNewName) || name.IsEmpty()) GetDocString(name, docName);
    if (name.IsEmpty()) name.LoadString(IDS_LIB_UNTITLED);
    CString title;
    title.Format("%s%u", name.c_str(), m_untitledCount + 1);
    doc->SetTitle(title);
}
