/*
 * Backs the document options dialog: when it opens, the pages and custom tools are snapshotted;
 * the dialog's callbacks then edit pages live and edit tools through the snapshot plus marks on
 * the document's ToolList; on close each part is committed or rolled back. Pages are restored from
 * the snapshot on cancel, or when the user declines a question about removed pages or new broken
 * links. Tools are removed, reordered and renamed from the snapshot on accept, or lose their marks
 * and added entries on cancel. The file-level state is valid only between DocOptionsRun's
 * snapshots and its two finish calls.
 */
#include "engine/interact/doc_options.h"

#include <cstdio>
#include <cstring>

#include "engine/core/alerts.h"
#include "engine/core/chunked_array.h"
#include "engine/core/memory.h"
#include "engine/core/object_creation.h"
#include "engine/core/services/action_buttons.h"
#include "engine/core/services/custom_tools.h"
#include "engine/core/services/dialogs.h"
#include "engine/core/services/document_windows.h"
#include "engine/core/sketch.h"
#include "engine/core/tool_list.h"
#include "engine/docio/engine_document.h"
#include "engine/docio/sketch_io.h"
#include "engine/docio/streams.h"
#include "engine/interact/interaction_services.h"
#include "engine/interact/page_links.h"

namespace {

constexpr int32_t kDocOptionsHelpTopic = 40;
constexpr ResultCode kAskBrokenLinks = 404;
constexpr ResultCode kAskPagesRemoved = 405;

// A page as it was when the dialog opened. The name is the page's whole name in a
// block of the snapshot's own, so that a cancel gives it back whole and without
// needing memory; null for a page without a name.
struct PageEntry {
    Sketch* page;
    // Broken link buttons on the page when the snapshot was taken; on accept a page only counts as
    // newly broken when its count has grown past this.
    int32_t brokenLinks;
    char*   name;
};

// Header and entries share one block, so freeing the snapshot takes one FreeMemory plus one per
// stored name. count covers only filled entries, which lets a half-built snapshot be freed.
struct PageSnapshot {
    int32_t    count;
    Sketch*    currentPage;
    int32_t    currentIndex;
    // modified and showTabs are written back to document->modified and document->documentValue
    // when the pages are rolled back.
    int32_t    modified;
    int32_t    showTabs;
    PageEntry* entries;  // count entries, in the same block
};

// One tool in dialog order. index is where that tool currently sits in the ToolList, which differs
// from the entry's own position once tools are moved or deleted in the dialog, until
// DocOptionsFinishTools reorders the list.
struct ToolSnapshotEntry {
    int32_t index;  // of the tool in the document's ToolList
    char    name[kToolNameBytes];
};

// Set only while DocOptionsRun's dialog is up; Tools() answers null otherwise.
EngineDocument* gDocument = nullptr;
PageSnapshot* gPages = nullptr;
// Tool snapshot entries 0..gToolCount-1 in the order the dialog shows; gToolCount shrinks on
// delete while the array keeps its slots.
ChunkedArray* gTools = nullptr;
int32_t gToolCount = 0;

Sketch** PageArray(EngineDocument* document) {
    return static_cast<Sketch**>(document->arrays[kDocumentItemPage].items);
}

bool HasName(const Sketch* page) { return page && page->title && page->title[0]; }

// Copies at most chars characters and always terminates, so to needs chars + 1 bytes.
void CopyCut(char* to, const char* from, size_t chars) {
    size_t n = std::strlen(from);
    if (n > chars) n = chars;
    std::memcpy(to, from, n);
    to[n] = '\0';
}

// Frees the stored names and then the single block that also holds the entries.
void FreePageSnapshot() {
    if (!gPages) return;
    for (int32_t i = 0; i < gPages->count; ++i) FreeMemory(gPages->entries[i].name);
    FreeMemory(gPages);
    gPages = nullptr;
}

void FreeToolSnapshot() {
    FreeChunkedArray(gTools);
    gTools = nullptr;
    gToolCount = 0;
}

// Linear scans; the finish step calls them once per page, so its cost grows with the square of the
// page count.
bool InSnapshot(const Sketch* page) {
    for (int32_t i = 0; gPages && i < gPages->count; ++i)
        if (gPages->entries[i].page == page) return true;
    return false;
}

bool InDocument(EngineDocument* document, const Sketch* page) {
    for (int32_t i = 0; i < DocumentPageCount(document); ++i)
        if (DocumentPageAt(document, i) == page) return true;
    return false;
}

// Null for any n outside the live entries, including slots left past gToolCount by deletions.
ToolSnapshotEntry* ToolEntry(int32_t n) {
    return n >= 0 && n < gToolCount ? static_cast<ToolSnapshotEntry*>(ChunkedArrayAt(gTools, n)) : nullptr;
}

ToolList* Tools() { return gDocument ? DocumentToolList(gDocument) : nullptr; }

Sketch* ToolSketch(ToolList* list, int32_t index) {
    return list && index >= 0 && index < ToolListCount(list) ? ToolListEntries(list)[index].sketch : nullptr;
}

// Clears the page's document pointer before freeing it, detaching it from the document it was
// listed in.
void FreePage(Sketch* page) {
    page->document = nullptr;
    FreeSketch(page);
}

// Rolls the page list back to the snapshot. When the current page changed, the current page and
// sketch are cleared first, before pages added in the dialog are freed.
void RestorePages(EngineDocument* document) {
    if (CurrentPageIndex(document) != gPages->currentIndex || document->currentPage != gPages->currentPage) {
        GoToPage(document, -1);
        SetCurrentSketch(nullptr, nullptr);
    }
    // Pages added in the dialog go; what is left is a subset of the snapshot's pages.
    for (int32_t i = DocumentPageCount(document) - 1; i >= 0; --i) {
        Sketch* page = DocumentPageAt(document, i);
        if (InSnapshot(page)) continue;
        RemoveDocumentItem(document, i, kDocumentItemPage, false);
        FreePage(page);
    }
    // The page array never shrinks, so it still has room for the snapshot's pages.
    Sketch** pages = PageArray(document);
    // Rewrites the array in snapshot order, which also undoes moves, and gives each page back its
    // stored name; ownership of the name moves to the page and the entry is nulled so
    // FreePageSnapshot does not free it a second time.
    for (int32_t i = 0; i < gPages->count; ++i) {
        PageEntry& e = gPages->entries[i];
        pages[i] = e.page;
        e.page->document = document;
        FreeMemory(e.page->title);
        e.page->title = e.name;
        e.name = nullptr;
    }
    document->arrays[kDocumentItemPage].count = gPages->count;
    document->modified = gPages->modified;
    document->documentValue = gPages->showTabs;
    // Returns to the page that was current at opening, at its snapshot index.
    if (document->currentPage != gPages->currentPage) {
        GoToPage(document, gPages->currentIndex);
        SetCurrentSketch(document->currentPage, nullptr);
    }
    UpdateWindowTitles(document);
    RebuildPageTabs(document);
}

}  // namespace

// Allocates header and entries in one zeroed block, so unset names start null. gPages is set
// before the loop so that a failed name copy can free everything through FreePageSnapshot, and
// count rises after each filled entry. Returns false on any allocation failure, leaving no
// snapshot.
bool DocOptionsSnapshotPages(EngineDocument* document) {
    FreePageSnapshot();
    const int32_t count = DocumentPageCount(document);
    const size_t bytes = sizeof(PageSnapshot) + sizeof(PageEntry) * size_t(count);
    auto* snapshot = static_cast<PageSnapshot*>(AllocMemory(bytes, kAllocZero));
    if (!snapshot) return false;
    snapshot->entries = reinterpret_cast<PageEntry*>(snapshot + 1);
    snapshot->currentPage = document->currentPage;
    snapshot->currentIndex = CurrentPageIndex(document);
    snapshot->modified = document->modified;
    snapshot->showTabs = document->documentValue;
    gPages = snapshot;
    for (int32_t i = 0; i < count; ++i) {
        Sketch* page = DocumentPageAt(document, i);
        PageEntry& e = snapshot->entries[i];
        e.page = page;
        // Counted without selecting, as the baseline DocOptionsFinishPages compares against.
        e.brokenLinks = DocOptionsLinkButtons(document, page, false);
        if (HasName(page)) {
            const size_t n = std::strlen(page->title) + 1;
            e.name = static_cast<char*>(AllocMemory(n, 0));
            if (!e.name) {
                FreePageSnapshot();
                return false;
            }
            std::memcpy(e.name, page->title, n);
        }
        snapshot->count = i + 1;
    }
    return true;
}

// Records each tool's list index and name, entry i starting at list index i. On failure the
// partial array is freed and false returned.
bool DocOptionsSnapshotTools(EngineDocument* document) {
    FreeToolSnapshot();
    ToolList* list = DocumentToolList(document);
    if (list) {
        // The tool in use must not be one the dialog may free.
        const bool inUse = ToolboxHasToolOf(list);
        CustomToolCancelDelete(list);
        if (inUse) ToolboxSelectCustomTool();
    }
    const int32_t count = list ? ToolListCount(list) : 0;
    gTools = CreateChunkedArray(sizeof(ToolSnapshotEntry), count, 0, 0);
    if (!gTools) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto* e = static_cast<ToolSnapshotEntry*>(ChunkedArrayAt(gTools, i));
        if (!e) {
            FreeToolSnapshot();
            return false;
        }
        e->index = i;
        ToolListName(list, i, e->name, kToolNameBytes);
        gToolCount = i + 1;
    }
    return true;
}

// Finds the document from the current sketch, else the front document, and does nothing without
// one. Both snapshots must exist before the dialog runs; flag 0 sets the record's second field to
// 1 and any other flag sets it to 0. Pages are finished before tools, and the result is the tools'
// one: 0 when a rename could not be stored, otherwise 1.
int32_t DocOptionsRun(int32_t flag) {
    Sketch* current = CurrentSketch();
    EngineDocument* document = current && current->document ? current->document : gEngine.frontDocument;
    if (!document) return 0;
    gDocument = document;
    if (!DocOptionsSnapshotPages(document) || !DocOptionsSnapshotTools(document)) {
        FreePageSnapshot();
        FreeToolSnapshot();
        gDocument = nullptr;
        // The command does nothing without its snapshot; a menu item that silently opens
        // no dialog would look broken, so the user is told why.
        ShowAlertByCode(kResultOutOfMemory, 0);
        return 0;
    }
    StopToolPlayback();
    DocOptionsRecord record = { document, flag ? 0 : 1 };
    const bool ok = RunCommandDialog(kDialogDocumentOptions, &record, nullptr, kDocOptionsHelpTopic, 0);
    DocOptionsFinishPages(ok);
    // The tools follow the dialog's answer even when a page question was declined.
    const int32_t result = DocOptionsFinishTools(ok);
    gDocument = nullptr;
    return result;
}

// The dialog's result is dropped; the command reports success either way.
ResultCode DocumentOptionsCommand(int32_t) {
    DocOptionsRun(1);
    return kResultOK;
}

// A named page gives its name cut to kPageNameChars and true; an unnamed one gives its 1-based
// position and false, so index 2 writes 3. buffer needs kPageNameChars + 1 bytes.
bool DocOptionsPageName(EngineDocument* document, int32_t index, char* buffer) {
    Sketch* page = DocumentPageAt(document, index);
    if (HasName(page)) {
        CopyCut(buffer, page->title, kPageNameChars);
        return true;
    }
    std::snprintf(buffer, kPageNameChars + 1, "%i", static_cast<int>(index + 1));
    return false;
}

// Text that is empty, or equals the page's own number after cutting, clears the name: typing 3 on
// the page at index 2 leaves it unnamed. Nothing changes when the new name matches the current
// one, or when an unnamed page gets such text. A failed SetSketchTitle's code is returned before
// any refresh or modified mark.
ResultCode DocOptionsRenamePage(EngineDocument* document, int32_t index, const char* text) {
    Sketch* page = DocumentPageAt(document, index);
    if (!page || !text) return kResultOK;
    char number[16];
    std::snprintf(number, sizeof number, "%i", static_cast<int>(index + 1));
    char cut[kPageNameChars + 1];
    CopyCut(cut, text, kPageNameChars);
    const bool unnamed = !cut[0] || std::strcmp(cut, number) == 0;
    if (HasName(page) ? std::strcmp(page->title, cut) == 0 : unnamed) return kResultOK;
    // The old name goes only once the new one is had.
    const ResultCode rc = SetSketchTitle(page, unnamed ? nullptr : cut);
    if (rc != kResultOK) return rc;
    UpdateWindowTitles(document);
    RebuildPageTabs(document);
    SetDocumentModified(document, true);
    return kResultOK;
}

// Moves one page and shifts those in between by one: moving 1 to 3 shifts pages 2 and 3 down to 1
// and 2 and puts the moved page at 3. Out-of-range indices or from == to do nothing.
void MoveListEntry(EngineDocument* document, int32_t from, int32_t to) {
    const int32_t count = DocumentPageCount(document);
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
    Sketch** pages = PageArray(document);
    Sketch* moved = pages[from];
    if (from < to) std::memmove(&pages[from], &pages[from + 1], sizeof(Sketch*) * size_t(to - from));
    else std::memmove(&pages[to + 1], &pages[to], sizeof(Sketch*) * size_t(from - to));
    pages[to] = moved;
    SetDocumentModified(document, true);
    UpdateWindowTitles(document);
    RebuildPageTabs(document);
}

// Deleting the current page first goes to the next page, or to the previous one when it is the
// last; a lone page (neighbour -1) or a failed GoToPage leaves the page in place.
void DocOptionsDeletePage(EngineDocument* document, int32_t index) {
    Sketch* page = DocumentPageAt(document, index);
    if (!page) return;
    if (page == document->currentPage) {
        const int32_t neighbour = index == DocumentPageCount(document) - 1 ? index - 1 : index + 1;
        if (neighbour < 0 || GoToPage(document, neighbour) != kResultOK) return;
    }
    if (page == CurrentSketch()) SetCurrentSketch(document->currentPage, nullptr);
    if (!RemoveDocumentItem(document, index, kDocumentItemPage, false)) return;
    // A page of the snapshot stays alive for a cancel; one added in this dialog cannot
    // come back and goes at once.
    if (!InSnapshot(page)) FreePage(page);
    SetDocumentModified(document, true);
    UpdateWindowTitles(document);
    RebuildPageTabs(document);
}

// Copies a page by writing it to a memory stream and reading it back as a new sketch of the
// document, inserted as a page with owner. The source is made current for the write and the
// previous current sketch is restored at the end. Each step runs only while every step before
// succeeded; on failure any partly made copy is removed and freed, and the failing code is
// returned.
ResultCode DocOptionsCopyPage(EngineDocument* document, Sketch* source, void* owner, void*) {
    if (!document || !source) return kResultInvalidArg;
    Sketch* previous = nullptr;
    SetCurrentSketch(source, &previous);
    StreamHandle stream = 0;
    ResultCode rc = OpenMemoryStream(0, &stream);
    // Remembered so the stream is discarded only when it was opened.
    const bool open = rc == kResultOK;
    Sketch* copy = nullptr;
    if (rc == kResultOK) rc = StashLinkTargets(source, 1);
    if (rc == kResultOK) rc = WritePageSketch(stream, source, false);
    if (rc == kResultOK) rc = StreamSeek(stream, 0, 0);
    if (rc == kResultOK) {
        rc = ReadSketch(stream, &copy, document, kCurrentPageFormat);
        // A page that reads back with only a notice is still a whole copy.
        if (copy && !IsFatalError(rc)) rc = kResultOK;
    }
    if (rc == kResultOK) rc = StashLinkTargets(copy, 0);
    if (rc == kResultOK) rc = InsertDocumentItem(document, copy, kDocumentItemPage, owner);
    else StashLinkTargets(nullptr, 0);
    // The bytes were only a way across: the stream goes with them.
    if (open) DiscardStream(stream);
    if (rc != kResultOK) {
        if (copy) {
            RemovePage(document, copy, false);
            SetCurrentSketch(source, nullptr);
            FreePage(copy);
        }
    } else {
        copy->document = document;
        SetDocumentModified(document, true);
        UpdateWindowTitles(document);
        RebuildPageTabs(document);
    }
    SetCurrentSketch(previous, nullptr);
    return rc;
}

// Counts the page's link buttons whose target page does not exist and chains them through
// tempLink. With select on the current sketch, the selection is replaced by those buttons, any
// hidden by the user being shown first. The count is returned either way.
int32_t DocOptionsLinkButtons(EngineDocument* document, Sketch* page, bool select) {
    if (!page) return 0;
    SketchObject* first = nullptr;
    SketchObject* last = nullptr;
    int32_t broken = 0;
    for (SketchObject* o = page->firstObject; o; o = o->nextInSketch) {
        if (!LinkToPageTarget(o) || LinkButtonTargetExists(document, o)) continue;
        ++broken;
        o->tempLink = nullptr;
        if (last) last->tempLink = o;
        else first = o;
        last = o;
    }
    if (select && page == CurrentSketch()) {
        DeselectAll();
        for (SketchObject* o = first; o; o = o->tempLink) {
            if (o->hidden == kHiddenByUser) ChangeObjectHidden(o, kShown, true);
            SelectSketchObject(o);
        }
    }
    return broken;
}

// On accept, asks once if any snapshot page is gone and once if any remaining snapshot page has
// more broken links than at opening; pages added in the dialog are not checked. Declining either
// question, or cancelling, rolls back through RestorePages. On a full accept the deleted snapshot
// pages, kept alive until now, are freed.
void DocOptionsFinishPages(bool accepted) {
    EngineDocument* document = gDocument;
    if (!gPages || !document) return;
    if (accepted) {
        bool removed = false;
        for (int32_t i = 0; i < gPages->count; ++i) removed = removed || !InDocument(document, gPages->entries[i].page);
        if (removed) accepted = AskQuestionByCode(kAskPagesRemoved, false, 0);
        bool broken = false;
        for (int32_t i = 0; accepted && i < gPages->count; ++i) {
            const PageEntry& e = gPages->entries[i];
            broken = broken || (InDocument(document, e.page) && DocOptionsLinkButtons(document, e.page, false) > e.brokenLinks);
        }
        if (accepted && broken) accepted = AskQuestionByCode(kAskBrokenLinks, false, 0);
        if (accepted) {
            for (int32_t i = 0; i < gPages->count; ++i)
                if (!InDocument(document, gPages->entries[i].page)) FreePage(gPages->entries[i].page);
            FreePageSnapshot();
            return;
        }
    }
    RestorePages(document);
    FreePageSnapshot();
}

// Returns 1, or 0 when a rename could not be stored; without a ToolList it only frees the
// snapshot.
int32_t DocOptionsFinishTools(bool accepted) {
    ToolList* list = Tools();
    int32_t result = 1;
    if (!list) {
        FreeToolSnapshot();
        return result;
    }
    if (accepted) {
        bool changed = false;
        // The index advances only when no tool was removed at i, since removal shifts the next
        // tool into i. Snapshot entries pointing past i are lowered to follow that shift; the
        // removed tool has no entry, DocOptionsDeleteTool having dropped it.
        for (int32_t i = 0; i < ToolListCount(list);) {
            // A tool copied in keeps its changed flag (1): it still has to be saved.
            if (ToolListTestFlags(list, i, kToolMarkAdded & ~kToolChangedFlags)) {
                ToolListClearFlags(list, i, kToolMarkAdded & ~kToolChangedFlags);
                changed = true;
            }
            if (!ToolListTestFlags(list, i, kToolMarkRemoved)) {
                ++i;
                continue;
            }
            ToolListRemove(list, i, true);
            changed = true;
            for (int32_t j = 0; j < gToolCount; ++j)
                if (ToolEntry(j)->index > i) --ToolEntry(j)->index;
        }
        // Puts the list into dialog order position by position, like a selection sort: the tool
        // wanted at j sits at b, it is swapped down, and the entry that referred to j now refers
        // to b. Indices 2, 0, 1 become 0, 2, 1 after j = 0 and 0, 1, 2 after j = 1.
        for (int32_t j = 0; j < gToolCount; ++j) {
            const int32_t b = ToolEntry(j)->index;
            if (b <= j) continue;
            ToolListSwap(list, b, j);
            ToolListSetFlags(list, b, kToolMarkChanged);
            ToolListSetFlags(list, j, kToolMarkChanged);
            for (int32_t k = j + 1; k < gToolCount; ++k) {
                if (ToolEntry(k)->index == j) {
                    ToolEntry(k)->index = b;
                    break;
                }
            }
            ToolEntry(j)->index = j;
            changed = true;
        }
        // Names typed in the dialog reach the list only here, for tools still marked renamed.
        for (int32_t j = 0; j < gToolCount; ++j) {
            const int32_t i = ToolEntry(j)->index;
            if (!ToolListTestFlags(list, i, kToolMarkRenamed)) continue;
            ToolListClearFlags(list, i, kToolMarkRenamed);
            if (!ToolListSetName(list, i, ToolEntry(j)->name)) result = 0;
            ToolListSetFlags(list, i, kToolMarkChanged);
            changed = true;
        }
        if (changed) SetDocumentModified(gDocument, true);
    } else {
        // On cancel, pending renames and removals are dropped and tools added in the dialog are
        // removed, the index not advancing after a removal.
        for (int32_t i = 0; i < ToolListCount(list);) {
            if (ToolListTestFlags(list, i, kToolMarkRenamed)) {
                ToolListClearFlags(list, i, kToolMarkRenamed);
                ShowToolStatus(ToolSketch(list, i), nullptr);
            }
            ToolListClearFlags(list, i, kToolMarkRemoved);
            if (ToolListTestFlags(list, i, kToolMarkAdded & ~kToolChangedFlags)) {
                ToolListRemove(list, i, true);
                continue;
            }
            ++i;
        }
    }
    FreeToolSnapshot();
    return result;
}

int32_t CustomToolCount() { return gToolCount; }

// Returns the full name's length plus one whatever the buffer size, so a caller can size a buffer;
// the copy is cut to size - 1 characters. An n out of range reads as an empty name and returns 1.
int32_t CustomToolName(int32_t n, char* buffer, int32_t size) {
    const ToolSnapshotEntry* e = ToolEntry(n);
    const char* name = e ? e->name : "";
    const int32_t length = static_cast<int32_t>(std::strlen(name));
    if (buffer && size > 0) CopyCut(buffer, name, size_t(size - 1));
    return length + 1;
}

// Changes only the snapshot's name, cut to kToolNameBytes - 1, and marks the list entry renamed;
// the list keeps its old name until an accepted finish.
void CustomToolRename(int32_t n, const char* text) {
    ToolSnapshotEntry* e = ToolEntry(n);
    if (!e || !text) return;
    CopyCut(e->name, text, kToolNameBytes - 1);
    ToolList* list = Tools();
    if (!list) return;
    ToolListSetFlags(list, e->index, kToolMarkRenamed);
    ShowToolStatus(ToolSketch(list, e->index), e->name);
}

// Reorders snapshot entries only, shifting those in between by one toward from; the ToolList
// follows at finish from the entries' indices.
void DocOptionsMoveTool(int32_t from, int32_t to) {
    if (!ToolEntry(from) || !ToolEntry(to) || from == to) return;
    const ToolSnapshotEntry moved = *ToolEntry(from);
    const int32_t step = from < to ? 1 : -1;
    for (int32_t k = from; k != to; k += step) *ToolEntry(k) = *ToolEntry(k + step);
    *ToolEntry(to) = moved;
}

// Marks the tool for removal at finish and drops its entry from the snapshot, so the dialog no
// longer lists it while the ToolList still holds it.
void DocOptionsDeleteTool(int32_t n) {
    if (!ToolEntry(n)) return;
    if (ToolList* list = Tools()) ToolListSetFlags(list, ToolEntry(n)->index, kToolMarkRemoved);
    for (int32_t k = n; k + 1 < gToolCount; ++k) *ToolEntry(k) = *ToolEntry(k + 1);
    --gToolCount;
}

// Records a tool just appended to the ToolList, taken to be its last entry, in the next snapshot
// slot. Returns 1 when the snapshot holds it, 0 with no list, an empty list or no slot.
int32_t DocOptionsAddTool() {
    ToolList* list = Tools();
    if (!list || ToolListCount(list) == 0 || !gTools) return 0;
    auto* e = static_cast<ToolSnapshotEntry*>(ChunkedArrayAt(gTools, gToolCount));
    const int32_t index = ToolListCount(list) - 1;
    // Marked even when the snapshot cannot take it, so that a cancel still removes it.
    ToolListSetFlags(list, index, kToolMarkAdded);
    if (!e) return 0;
    e->index = index;
    ToolListName(list, index, e->name, kToolNameBytes);
    ++gToolCount;
    return 1;
}
