// The document's services to its views, and the services of the views and documents
// that the engine reaches through plain functions.
#include "ui/doc/document_services.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <shlobj.h>

#include "classlib/docmgr.h"
#include "classlib/doctempl.h"
#include "classlib/menu.h"
#include "engine/core/drawing_pass.h"
#include "engine/core/geometry.h"
#include "engine/core/memory.h"
#include "engine/core/services/document_windows.h"
#include "engine/core/services/folders.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/sketch_hooks.h"
#include "engine/core/services/user_interface.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "engine/docio/engine_document.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/interaction_services.h"
#include "engine/interact/pick_session.h"
#include "engine/text/string_groups.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/render/port_text.h"
#include "platform/win32/render/traces.h"
#include "platform/win32/shell.h"
#include "platform/win32/shell_windows.h"
#include "ui/app/main_app.h"
#include "ui/doc/document_rules.h"
#include "ui/doc/fernwick_doc.h"
#include "ui/frames/child_frame.h"
#include "ui/frames/engine_commands.h"
#include "ui/frames/main_frame.h"
#include "engine/core/services/bars.h"
#include "engine/interact/command_state.h"
#include "ui/menus.h"
#include "ui/input_state.h"
#include "ui/resource_ids.h"
#include "ui/view/sketch_view.h"
#include "ui/view/view_math.h"

namespace {

// The bar shows the front document's motions: its items follow at once, and the whole bar
// is repainted so the buttons leave the previous document's look.
void RefreshVisibleMotionController() {
    if (!IsMotionControllerVisible()) return;
    CmdStateRefreshNow();
    if (MotionControllerBar* bar = TheMotionController()) {
        bar->UpdateControl(6);
        bar->Invalidate(true);
    }
}

constexpr int32_t kMaxHelpItems = 64;
constexpr uint32_t kScrollRangeDelayMs = 500;
constexpr int32_t kScrollRangePriority = 10;

// Only views that are CYRNView are collected. Every caller below therefore works on sketch views
// alone and skips the document's other view kinds.
std::vector<CYRNView*> ViewsOf(const CFernwickDoc* doc) {
    std::vector<CYRNView*> views;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
        CView* view = doc->GetNextView(pos);
        if (view->IsKindOf(RUNTIME_CLASS(CYRNView))) views.push_back(static_cast<CYRNView*>(view));
    }
    return views;
}



int32_t ScrollRangeTaskStep(IdleTask* task, int32_t finish) {
    auto* record = reinterpret_cast<CFernwickDoc::ScrollRangeTask*>(task);
    // When not asked to finish and the due time has not come, the step returns 1 to stay queued.
    // Casting the difference to a signed value keeps the test right when GetTickCount wraps: with
    // due 0x00000010 and now 0xFFFFFFF0 the difference is -32.
    if (!finish && static_cast<int32_t>(GetTickCount() - record->due) < 0) return 1;
    // When the task is due or asked to finish, the ranges are recomputed, and returning 0 lets the
    // task go.
    record->owner->UpdateScrollRanges();
    return 0;
}

void InsertHelpItems(HMENU bar) {
    // Looks for the top-level menu whose text equals the first help text and inserts the help
    // entries at the top of its submenu. If that text is missing or empty, nothing is inserted.
    const char* title = GroupText(kGroupHelpTexts, 0);
    for (int i = 0, n = GetMenuItemCount(bar); i < n && title && title[0]; ++i) {
        char text[128] = "";
        GetMenuStringA(bar, i, text, sizeof text, MF_BYPOSITION);
        if (std::strcmp(text, title) != 0) continue;
        HMENU help = GetSubMenu(bar, i);
        if (!help) return;
        for (int entry = 0; entry < kMaxHelpItems; ++entry) {
            // Help entries use the even slots of the group; the odd slot after each one holds its
            // link, which OpenHelpMenuLink reads.
            const char* item = GroupText(kGroupHelpMenu, entry * 2);
            // When the later release supplies an end test, that test alone decides where the list
            // ends; otherwise an empty entry ends it. Either way, kMaxHelpItems limits the list to
            // 64 entries.
            if (auto ends = LaterForms().shell.helpMenuEndsAt) {
                if (ends(item, entry)) break;
            } else if (!item || !item[0]) {
                break;
            }
            // A lone hyphen becomes a separator. Every other entry gets the command id
            // kHelpMenuFirst plus its entry index, which is also the index OpenHelpMenuLink
            // receives.
            if (std::strcmp(item, "-") == 0) {
                InsertMenuA(help, entry, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
            } else {
                InsertMenuA(help, entry, MF_BYPOSITION | MF_STRING, kHelpMenuFirst + entry, item);
            }
        }
        return;
    }
}

}  // namespace

// The link for entry n is the string right after its title, in slot 2n+1.
void OpenHelpMenuLink(int32_t entry) { OpenLinkWithAlert(GroupText(kGroupHelpMenu, entry * 2 + 1)); }

// ---- Current sketch, documents of sketches ------------------------------------------

CFernwickDoc* DocumentOfEngine(const EngineDocument* document) {
    // An engine document with no owner, or with an owner that is not a CFernwickDoc, gives
    // nullptr.
    if (!document || !document->owner) return nullptr;
    auto* object = static_cast<CObject*>(document->owner);
    return object->IsKindOf(RUNTIME_CLASS(CFernwickDoc)) ? static_cast<CFernwickDoc*>(object) : nullptr;
}

CFernwickDoc* DocumentOfSketch(const Sketch* sketch) { return sketch ? DocumentOfEngine(sketch->document) : nullptr; }

uint32_t SketchChangeCount(const Sketch* sketch) {
    // The sum changes whenever either count does; SketchLayoutBehind compares it with the count
    // the views remembered.
    return sketch ? sketch->structureChangeCount + sketch->selectionChangeCount : 0;
}

// ---- The document's views -----------------------------------------------------------

Sketch* CFernwickDoc::CurrentPage() const { return m_engine ? m_engine->currentPage : nullptr; }

CYRNView* CFernwickDoc::FrontView() const {
    // A view chosen through SetFrontView wins; otherwise the first sketch view is used, or nullptr
    // if there are none.
    if (m_frontView) return m_frontView;
    std::vector<CYRNView*> views = ViewsOf(this);
    return views.empty() ? nullptr : views.front();
}

void CFernwickDoc::SetFrontView(CYRNView* view) {
    m_frontView = view;
    // A caption edited in place blinks its caret in the front view.
    Sketch* page = CurrentPage();
    GraphicsPort* port = nullptr;
    // The caret's DC moves to this view's window DC only while a caption is being edited and the
    // view yields a port.
    if (page && page->editSession && view && view->GetPort(&port) && port)
        PortSetCaretDC(page->editSession, port->windowDC);
}

bool CFernwickDoc::GetFrontPort(GraphicsPort** port) {
    CYRNView* view = FrontView();
    return view && view->GetPort(port);
}

void CFernwickDoc::SetActive(bool activate) {
    CMainFrame* frame = TheMainFrame();
    if (activate) {
        // Nothing happens without a main frame or when this document is already active. Any other
        // active document is deactivated first, so the frame marks one document at a time.
        if (!frame || frame->m_activeDocument == this) return;
        if (frame->m_activeDocument) frame->m_activeDocument->SetActive(false);
        frame->m_activeDocument = this;
        // When activation comes with the primary button held, m_menuJustClosed is set. If the
        // cursor is also over one of this document's own views, m_swallowNextClick is set as well.
        if (PrimaryButtonDown()) {
            m_menuJustClosed = 1;
            POINT cursor;
            GetCursorPos(&cursor);
            CYRNView* under = SketchViewFromHandle(WindowFromPoint(cursor));
            if (under && under->GetDocument() == this) m_swallowNextClick = 1;
        }
        Sketch* page = CurrentPage();
        if (!page) return;
        {
            // The page is current only inside this scope. Views that have a window but no back
            // buffer get their canvas rebuilt, then the sketch becomes the front one before the
            // motion controller is refreshed.
            SketchScope scope(page);
            for (CYRNView* view : ViewsOf(this)) {
                if (!view->m_port.backDC && view->m_handle) view->RebuildCanvas();
            }
            MakeCurrentSketchFront();
            RefreshVisibleMotionController();
        }
        // The current sketch is cleared once the scope has ended.
        SetCurrentSketch(nullptr, nullptr);
        return;
    }
    if (!frame || frame->m_activeDocument != this) return;
    StopToolPlayback();
    frame->m_activeDocument = nullptr;
    // Deactivation touches the engine only when this document is the engine's front one. The
    // current sketch is then cleared, the front sketch is recomputed, and any pending dirty area
    // is invalidated in each view that has a window.
    if (m_engine && gEngine.frontDocument == m_engine) {
        Sketch* page = CurrentPage();
        SetCurrentSketch(nullptr, nullptr);
        MakeCurrentSketchFront();
        if (page) {
            for (CYRNView* view : ViewsOf(this)) {
                if (!view->m_handle) continue;
                if (!ScreenRectIsEmpty(page->dirtyRect)) view->InvalidateSketchRect(&page->dirtyRect, true, false);
            }
        }
        RefreshVisibleMotionController();
    }
}

void CFernwickDoc::InvalidateViews(bool dirtyOnly, bool updateNow, bool relayout) {
    Sketch* page = CurrentPage();
    for (CYRNView* view : ViewsOf(this)) {
        if (!view->m_handle) continue;
        bool invalidated = false;
        // With dirtyOnly, only the page's dirty rect is invalidated, and nothing at all without a
        // page. Otherwise the whole view is invalidated and relayout is passed on.
        // m_viewsInvalidated is set if any view reports an invalidation.
        if (dirtyOnly) {
            if (page) invalidated = view->InvalidateSketchRect(&page->dirtyRect, updateNow, false);
        } else {
            invalidated = view->InvalidateSketchRect(nullptr, updateNow, relayout);
        }
        if (invalidated) m_viewsInvalidated = 1;
    }
}

bool CFernwickDoc::AnyViewNeedsPaint() {
    for (CYRNView* view : ViewsOf(this)) {
        RECT r;
        if (view->m_handle && GetUpdateRect(view->m_handle, &r, FALSE)) return true;
    }
    return false;
}

void CFernwickDoc::RepaintPendingRect(bool emptyAfter) {
    Sketch* page = CurrentPage();
    if (!page) return;
    for (CYRNView* view : ViewsOf(this)) {
        if (view->m_handle) view->RepaintPending(true);
    }
    // The dirty rect is emptied only after every view has repainted it, and only when the caller
    // asks for it.
    if (emptyAfter) ScreenRectSetEmpty(&page->dirtyRect);
}

void CFernwickDoc::UpdateVisibleRect() {
    if (CYRNView* view = FrontView()) view->UpdateVisibleRect();
}

void CFernwickDoc::FadeTracesAllViews() {
    for (CYRNView* view : ViewsOf(this)) {
        if (view->m_handle) view->FadeTraces();
    }
}

bool CFernwickDoc::FreeViewBuffers(int32_t mode, HDC dc) {
    bool freed = false;
    for (CYRNView* view : ViewsOf(this)) {
        // Mode 1 frees the buffers of every view with the flag set. Other modes spare any view
        // whose window DC is the failing DC. The result is true if any view freed something.
        if (mode == 1 || view->m_port.windowDC != dc) freed = FreeOffscreenBuffers(&view->m_port, mode == 1) || freed;
    }
    return freed;
}

void CFernwickDoc::SyncScrollAndInvalidate(bool scrollNow) {
    CYRNView* front = FrontView();
    if (!front || !front->m_handle) return;
    // Only the front view scrolls to the visible rect; the other panes are just invalidated.
    front->ScrollToVisibleRect(CurrentPage(), scrollNow);
    front->UpdateScrollBars();
    InvalidateOtherPanes(front);
}

void CFernwickDoc::SizeFramesToDocument() {
    for (CYRNView* view : ViewsOf(this)) {
        if (view->m_handle) view->SizeFrameToDocument(m_engine);
    }
}

void CFernwickDoc::UpdateScrollRanges() {
    std::vector<CYRNView*> views = ViewsOf(this);
    Sketch* page = CurrentPage();
    if (views.empty() || !page || !views.front()->m_handle) return;
    CYRNView* first = views.front();
    RECT client;
    first->GetClientRect(&client);
    // A zoom of 0 counts as 1.
    const double sx = first->m_zoomX ? first->m_zoomX : 1;
    const double sy = first->m_zoomY ? first->m_zoomY : 1;
    // The extent is computed once from the first view's client area and zoom and stored on the
    // document; each view's scroll bars then read it.
    const PixelRect e = ScrollExtentFor(page->extent, sx, sy, PixelRect{ client.left, client.top, client.right, client.bottom });
    m_scrollExtent = RECT{ e.left, e.top, e.right, e.bottom };
    for (CYRNView* view : views) {
        if (view->m_handle) view->UpdateScrollBars();
    }
}

void CFernwickDoc::FlushScrollRanges() {
    // If no task is queued, there is no pending update. Otherwise the queued task is removed and
    // its work is done at once.
    if (!m_scrollTask.task.queued) return;
    RemoveIdleTask(&m_scrollTask.task);
    UpdateScrollRanges();
}

void CFernwickDoc::ScheduleScrollRanges() {
    // A task already in the queue keeps its due time, so a burst of requests gives a single update
    // about 500 ms after the first one.
    if (m_scrollTask.task.queued) return;
    m_scrollTask.due = GetTickCount() + kScrollRangeDelayMs;
    AddIdleTask(&m_scrollTask.task, ScrollRangeTaskStep, kScrollRangePriority);
}

HMENU CFernwickDoc::GetDefaultMenu() {
    // An embedded sketch opened from its container shows the embedding's own menu; in
    // place it shares the run-time bar with the container.
    if (IsEmbedded() && !IsInPlaceActive()) {
        if (HMENU server = COleServerDoc::GetDefaultMenu()) return server;
    }
    // Every document shows the one run-time bar; the first one to be shown builds it.
    static bool helpItemsAdded = false;
    HMENU bar = RuntimeMenuBar();
    if (!bar) return nullptr;
    // helpItemsAdded is static, so the help entries go into the shared bar once per program run,
    // not once per document.
    if (!helpItemsAdded) {
        helpItemsAdded = true;
        InsertHelpItems(bar);
    }
    static bool built = false;
    // Because built is static, BuildDocumentMenuBar gets true only on the first call in the
    // program. built becomes true even when m_engine is null.
    if (m_engine) BuildDocumentMenuBar(m_engine, !built);
    built = true;
    if (CMainApp* app = TheApp()) app->SetMenusBuilt();
    return bar;
}

// ---- Titles and page tabs -------------------------------------------------------------

void UpdateFrameTitle(CFernwickDoc* doc) {
    std::vector<CYRNView*> views = ViewsOf(doc);
    if (views.empty() || !views.front()->m_handle) return;
    CWnd* main = CurrentMainWindow();
    HWND titled = nullptr;
    // Walks up from the first view's parent toward the main window, without including it, and
    // takes the first window that has title text.
    for (HWND w = GetParent(views.front()->m_handle); w && (!main || w != main->m_handle); w = GetParent(w)) {
        if (GetWindowTextLengthA(w) > 0) {
            titled = w;
            break;
        }
    }
    if (!titled) return;
    CWnd* window = CWnd::FromHandlePermanent(titled);
    CChildFrame* child = window && window->IsKindOf(RUNTIME_CLASS(CChildFrame)) ? static_cast<CChildFrame*>(window) : nullptr;
    char text[512] = "";
    GetWindowTextA(titled, text, sizeof text);
    EngineDocument* engine = doc->Engine();
    Sketch* page = doc->CurrentPage();
    // The suffix is " - name" for a named page. An unnamed page of a document with more than one
    // page gets its 1-based number, so the third page of five gives " - 3". Otherwise the suffix
    // is empty.
    const CString suffix = page ? PageTitleSuffix(page->title, CurrentPageIndex(engine), DocumentPageCount(engine))
                                : CString();
    // The child frame remembers the suffix it added, so the next call strips that suffix before
    // adding the new one. When the titled window is not a CChildFrame, nothing is stripped.
    const CString previous = child ? child->m_pageSuffix : CString();
    const CString title = RetitleWithPage(text, previous, suffix);
    if (child) child->m_pageSuffix = suffix;
    SetWindowTextA(titled, title);
}

void UpdateWindowTitles(EngineDocument* document) {
    if (CFernwickDoc* doc = DocumentOfEngine(document)) UpdateFrameTitle(doc);
}

void GetDocumentTitleUpper(EngineDocument* document, char* buffer, uint32_t size) {
    if (!buffer || size == 0) return;
    buffer[0] = '\0';
    CFernwickDoc* doc = DocumentOfEngine(document);
    if (!doc) return;
    std::snprintf(buffer, size, "%s", doc->GetTitle().c_str());
    // Only the first character is upper-cased; passing it to toupper as unsigned char keeps bytes
    // above 127 in range.
    buffer[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(buffer[0])));
}

// ---- Services the engine asks of the documents and views ------------------------------

int32_t NoPageHook(EngineDocument*, int32_t) { return 0; }

void ShowPageInViews(EngineDocument* document, int32_t, int32_t newPageIndex) {
    // A negative new index means no page is to be shown, so nothing is done.
    if (newPageIndex < 0) return;
    CFernwickDoc* doc = DocumentOfEngine(document);
    if (!doc) return;
    doc->SyncScrollAndInvalidate(false);
    doc->UpdateScrollRanges();
    doc->InvalidateViews(false, true, true);
    UpdateWindowTitles(document);
    // Each view picks its selection colour while the new page is current.
    for (CYRNView* view : ViewsOf(doc)) {
        if (!view->m_handle) continue;
        SketchScope scope(doc->CurrentPage());
        ChooseSelectionColor(&view->m_port);
    }
    RebuildPageTabs(document);
}

bool IsDocumentNameFree(const char* name) {
    // The name is compared, ignoring case, with the title and the path of every open document; any
    // match makes it taken.
    bool free = true;
    ForEachDocument([&](CDocument* doc) {
        if (lstrcmpiA(doc->GetTitle(), name) == 0 || lstrcmpiA(doc->GetPathName(), name) == 0) free = false;
    });
    return free;
}

bool DocumentHasOwnFile(const EngineDocument* document) {
    CFernwickDoc* doc = DocumentOfEngine(const_cast<EngineDocument*>(document));
    // A document that needs a new name, or whose path is empty, has no file of its own.
    return doc && !doc->m_needsNewName && doc->GetPathName()[0] != '\0';
}

void FitFramesToSketch(EngineDocument* document) {
    if (CFernwickDoc* doc = DocumentOfEngine(document)) doc->SizeFramesToDocument();
}

void NotifyDocumentFreed(EngineDocument*) {}

int32_t OpenEngineDocuments(EngineDocument** out, int32_t room) {
    int32_t count = 0;
    ForEachDocument([&](CDocument* doc) {
        if (!doc->IsKindOf(RUNTIME_CLASS(CFernwickDoc))) return;
        EngineDocument* engine = static_cast<CFernwickDoc*>(doc)->Engine();
        if (!engine) return;
        // The count includes engine documents beyond room, but only the first room of them are
        // written. A caller can therefore size its array from the returned count and call again.
        if (count < room) out[count] = engine;
        ++count;
    });
    return count;
}
void NotifySketchFreed() {}

bool DocumentWindowTitle(const EngineDocument* document, char* buffer, uint32_t size) {
    if (size) buffer[0] = 0;
    CFernwickDoc* doc = DocumentOfEngine(const_cast<EngineDocument*>(document));
    if (!doc || !size) return false;
    std::snprintf(buffer, size, "%s", doc->GetTitle().c_str());
    return true;
}

namespace {

// Asks every CFernwickDoc to free view buffers for this pass and reports whether any of them freed
// something.
bool ReclaimViewBuffers(int32_t pass, HDC failingDC) {
    bool freed = false;
    ForEachDocument([&](CDocument* doc) {
        if (doc->IsKindOf(RUNTIME_CLASS(CFernwickDoc)))
            freed = static_cast<CFernwickDoc*>(doc)->FreeViewBuffers(pass, failingDC) || freed;
    });
    return freed;
}

GraphicsPort* FrontPortOfSketch(Sketch* sketch) {
    CFernwickDoc* doc = DocumentOfSketch(sketch);
    GraphicsPort* port = nullptr;
    return doc && doc->GetFrontPort(&port) ? port : nullptr;
}

}  // namespace

namespace {
// The views remember the sketch's change count when they paint; a count that moved on
// with no invalidation since means the layout was never brought up to date.
bool SketchLayoutBehind(Sketch* sketch) {
    const CFernwickDoc* doc = DocumentOfSketch(sketch);
    return doc && !doc->m_viewsInvalidated && doc->m_rememberedChangeCount != SketchChangeCount(sketch);
}
}  // namespace

// Gives the engine buffer reclaiming, the front-port lookup and the layout check defined above;
// until this runs, the engine has none of the three.
void InstallDrawingPortServices() {
    SetCanvasReclaimHandler(ReclaimViewBuffers);
    SetSketchPortLookup(FrontPortOfSketch);
    RegisterLayoutBehindCheck(SketchLayoutBehind);
}

void FlushPendingRedraw(int32_t flag) {
    Sketch* sketch = CurrentSketch();
    CFernwickDoc* doc = DocumentOfSketch(sketch);
    // Nothing is repainted when the current sketch has no document or its dirty rect is empty. A
    // nonzero flag empties the rect afterwards.
    if (!doc || ScreenRectIsEmpty(sketch->dirtyRect)) return;
    doc->RepaintPendingRect(flag != 0);
}

void UpdateSketchViews() {
    if (CFernwickDoc* doc = DocumentOfSketch(CurrentSketch())) doc->FadeTracesAllViews();
}

int32_t UpdateSketchVisibleRect(Sketch* sketch) {
    CFernwickDoc* doc = DocumentOfSketch(sketch);
    if (!doc) return 0;
    doc->UpdateVisibleRect();
    return 1;
}

void ScheduleScrollRangeUpdate() {
    if (CFernwickDoc* doc = DocumentOfSketch(CurrentSketch())) doc->ScheduleScrollRanges();
}

void ScrollSketchTo(ScreenPoint origin) {
    Sketch* sketch = CurrentSketch();
    if (!sketch) return;
    ScreenRect& r = sketch->windowRect;
    // Every road here (the hand, scroll buttons, the caret of a long caption) stops where
    // the window still shows the sketch: past the limits nothing can be drawn.
    const int32_t width = int32_t(r.right) - r.left, height = int32_t(r.bottom) - r.top;
    origin = KeepWindowWithinLimits(origin.x, origin.y, width, height);
    // The window rect holds 16-bit coordinates, so right and bottom are clamped into int16_t and
    // saturate rather than wrap. For example, width 800 at x 32500 gives right 32767.
    auto clamp = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
    r.right = clamp(width + origin.x);
    r.bottom = clamp(height + origin.y);
    r.left = origin.x;
    r.top = origin.y;
    // After the sketch's window rect moves, the front view scrolls at once and the other panes are
    // invalidated.
    if (CFernwickDoc* doc = DocumentOfSketch(sketch)) doc->SyncScrollAndInvalidate(true);
}

void ClearTracesAllViews(EngineDocument* document) {
    CFernwickDoc* doc = DocumentOfEngine(document);
    if (!doc) return;
    for (CYRNView* view : ViewsOf(doc)) ClearTracesLayer(&view->m_port);
}

ResultCode RebuildSketchViews(int32_t) {
    if (CFernwickDoc* doc = DocumentOfSketch(CurrentSketch())) doc->InvalidateViews(false, true, true);
    return kResultOK;
}

// ---- The host's document commands -------------------------------------------------------

namespace {
ResultCode SendHostCommand(UINT id) {
    // With no main window nothing is sent, and kResultOK is returned either way.
    if (HWND main = GetMainWindow()) SendMessageA(main, WM_COMMAND, id, 0);
    return kResultOK;
}
constexpr int32_t kSaveInPlace = 17;
}  // namespace

ResultCode HostNewDocument(int32_t) {
    StopToolPlayback();
    return SendHostCommand(ID_FILE_NEW);
}
ResultCode HostOpenDocument(int32_t) {
    StopToolPlayback();
    return SendHostCommand(ID_FILE_OPEN);
}
ResultCode HostSaveDocument(int32_t argument) {
    // A mapping supplied by the later release chooses the command when present. Otherwise argument
    // 17 (kSaveInPlace) means Save and any other value means Save As.
    if (auto form = LaterForms().shell.hostSaveCommand) return SendHostCommand(form(argument));
    return SendHostCommand(argument == kSaveInPlace ? ID_FILE_SAVE : ID_FILE_SAVE_AS);
}
ResultCode HostPrint(int32_t) { return SendHostCommand(ID_FILE_PRINT); }
ResultCode HostPrintPreview(int32_t) { return SendHostCommand(ID_FILE_PRINT_PREVIEW); }
ResultCode HostPrintSetup(int32_t) { return SendHostCommand(ID_FILE_PRINT_SETUP); }
ResultCode HostNoOp(int32_t) { return kResultOK; }

// ---- Folders of link targets

namespace {

char* EngineCopy(const char* text, size_t n) {
    // The copy comes from the engine's AllocMemory with room for the terminator, so the caller
    // frees it with FreeMemory, as GetHelpFolder does.
    auto* out = static_cast<char*>(AllocMemory(n + 1, 0));
    if (out == nullptr) return nullptr;
    std::memcpy(out, text, n);
    out[n] = 0;
    return out;
}

// Cut after the last backslash when asked: the folder with its trailing backslash.
char* CopyPath(const char* path, bool cut) {
    if (path == nullptr || path[0] == 0) return nullptr;
    size_t n = std::strlen(path);
    if (cut) {
        const char* slash = std::strrchr(path, '\\');
        // The copy keeps the path up to and including the last backslash, so C:\p\a.yrn gives
        // C:\p\. A path without a backslash gives nullptr.
        n = slash ? static_cast<size_t>(slash - path) + 1 : 0;
        if (n == 0) return nullptr;
    }
    return EngineCopy(path, n);
}

}  // namespace

char* GetDocumentFolder(const EngineDocument* document, bool cut) {
    if (document == nullptr) {
        char path[MAX_PATH] = "";
        const DWORD n = GetModuleFileNameA(ModuleInstance(), path, sizeof path);
        // A result of 0, or one that fills the buffer, means the module path could not be read
        // whole, so nothing is returned.
        if (n == 0 || n >= sizeof path) return nullptr;
        return CopyPath(path, cut);
    }
    CFernwickDoc* doc = DocumentOfEngine(document);
    // A document with an empty path gives nullptr, because CopyPath rejects empty text.
    return doc ? CopyPath(doc->GetPathName(), cut) : nullptr;
}

bool BrowseForFolder(char* path) {
    char title[256] = "";
    CopyGroupString256(kGroupHelpTexts, 2, title);
    // CoUninitialize below runs whenever this call succeeded, S_FALSE included, because each
    // successful CoInitialize must be balanced.
    const HRESULT com = CoInitialize(nullptr);
    BROWSEINFOA info{};
    // Owned by the window it stands over (the dialog whose Help asked for the folder),
    // which it disables while it runs and gives the activation back to: a dialog that
    // keeps the main window usable then keeps the rest of the program from input too.
    info.hwndOwner = AlertOwnerWindow();
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST list = SHBrowseForFolderA(&info);
    bool chosen = false;
    if (list) {
        char folder[MAX_PATH] = "";
        if (SHGetPathFromIDListA(list, folder)) {
            const size_t n = std::strlen(folder);
            // A backslash is added when one is missing and there is room, so callers can append a
            // file name directly.
            if (n > 0 && n < MAX_PATH - 1 && folder[n - 1] != '\\') std::strcat(folder, "\\");
            std::memcpy(path, folder, std::strlen(folder) + 1);
            chosen = true;
        }
        // The shell's item list is freed whether or not a path came from it.
        CoTaskMemFree(list);
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return chosen;
}

namespace {
// The help folder once known (found beside the program or chosen by the user).
char gHelpFolder[MAX_PATH] = "";
}  // namespace

char* GetHelpFolder() {
    // Once found, the folder is kept for the rest of the run, and each call hands out a fresh
    // engine copy that the caller frees.
    if (gHelpFolder[0]) return EngineCopy(gHelpFolder, std::strlen(gHelpFolder));
    char* program = GetDocumentFolder(nullptr, true);
    if (program == nullptr) return nullptr;
    char name[256] = "";
    CopyGroupString256(kGroupHelpTexts, 3, name);
    char path[MAX_PATH + 1] = "";
    // The expected place is the program's folder, with its trailing backslash, followed by the
    // name in help text 3.
    const int n = std::snprintf(path, sizeof path, "%s%s", program, name);
    FreeMemory(program);
    // A path that would not fit in MAX_PATH gives nullptr.
    if (n <= 0 || n >= MAX_PATH) return nullptr;
    const DWORD attributes = GetFileAttributesA(path);
    // If that path is not an existing directory, the user is asked to choose one. Cancelling gives
    // nullptr and caches nothing, so the next call asks again.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (!BrowseForFolder(path)) return nullptr;
    }
    std::memcpy(gHelpFolder, path, std::strlen(path) + 1);
    return EngineCopy(gHelpFolder, std::strlen(gHelpFolder));
}
