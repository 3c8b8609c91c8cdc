// The page tabs of every window that shows a document: one tab per page, labelled with
// the page's name or its number, the current page's tab selected.
#include <cstdio>
#include <vector>

#include "engine/core/sketch.h"
#include "engine/docio/engine_document.h"
#include "ui/doc/document_services.h"
#include "ui/doc/fernwick_doc.h"
#include "ui/frames/yrn_splitter.h"
#include "ui/view/sketch_view.h"

namespace {

// The splitters of a document's views, each once.
std::vector<CYrnSplitter*> SplittersOf(CFernwickDoc* doc) {
    std::vector<CYrnSplitter*> splitters;
    // A splitter that holds several of the document's views is reached once per view, so the loop
    // keeps only the first copy of each. Views without a window, or whose parent is not a
    // CYrnSplitter, are passed over.
    for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
        CView* view = doc->GetNextView(pos);
        if (!view->m_handle) continue;
        CWnd* parent = CWnd::FromHandlePermanent(::GetParent(view->m_handle));
        if (!parent || !parent->IsKindOf(RUNTIME_CLASS(CYrnSplitter))) continue;
        auto* splitter = static_cast<CYrnSplitter*>(parent);
        bool seen = false;
        for (CYrnSplitter* s : splitters) seen = seen || s == splitter;
        if (!seen) splitters.push_back(splitter);
    }
    return splitters;
}

}  // namespace

// Clears and refills the tabs of each splitter that holds one of the document's views. The page
// count and current index are read once and used for all of them. An engine document with no
// CFernwickDoc changes nothing.
void RebuildPageTabs(EngineDocument* document) {
    CFernwickDoc* doc = DocumentOfEngine(document);
    if (!doc) return;
    const int32_t pages = DocumentPageCount(document);
    const int32_t current = CurrentPageIndex(document);
    for (CYrnSplitter* splitter : SplittersOf(doc)) {
        splitter->DeleteAllTabs();
        for (int32_t i = 0; i < pages; ++i) {
            Sketch* page = DocumentPageAt(document, i);
            char number[16];
            std::snprintf(number, sizeof number, "%d", static_cast<int>(i + 1));
            // A page with no title, or an empty one, is labelled by its one-based number: the page
            // at index 2 gets the tab "3".
            splitter->AddTab(page && page->title && page->title[0] ? page->title : number);
        }
        // The strip shows only when the document asks for page tabs and has at least two pages;
        // the tabs are rebuilt even while hidden.
        splitter->ShowTabStrip(DocumentShowsPageTabs(document) && pages > 1);
        splitter->SelectTab(current);
    }
}

// Repaints each pane in the first row of the splitter holding front, except front itself. A view
// that is not inside a CYrnSplitter repaints nothing.
void InvalidateOtherPanes(CYRNView* front) {
    if (!front || !front->m_handle) return;
    CWnd* parent = CWnd::FromHandlePermanent(::GetParent(front->m_handle));
    if (!parent || !parent->IsKindOf(RUNTIME_CLASS(CYrnSplitter))) return;
    auto* splitter = static_cast<CYrnSplitter*>(parent);
    for (int col = 0; col < splitter->GetColumnCount(); ++col) {
        CWnd* pane = splitter->GetPane(0, col);
        // Invalidate(false) asks for a repaint without erasing the background first.
        if (pane && pane != front) pane->Invalidate(false);
    }
}
