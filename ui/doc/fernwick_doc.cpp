/*
 * CFernwickDoc is the OLE server document that owns one EngineDocument in m_engine and hands its
 * work to the engine, making the current page the current sketch with SketchScope around each
 * engine call that needs it. Opening reads a file stream into a fresh engine document and swaps it
 * in only when the result is not fatal. It then resets the server state and queues an idle task
 * that presses the selected buttons. Saving runs through DoSave, which marks the document being
 * saved, asks for a name when needed and calls OnSaveDocument, which writes a temporary file and
 * replaces the target only on a non-fatal result. CFernwickItem is the embedded item: it converts
 * the scroll extent to and from HIMETRIC and draws the page into the container's device context
 * through its own port.
 */
#include "ui/doc/fernwick_doc.h"

#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/archive.h"
#include "classlib/doctempl.h"
#include "classlib/gdi.h"
#include "engine/core/alerts.h"
#include "engine/core/drawing_pass.h"
#include "engine/core/memory.h"
#include "engine/core/services/document_windows.h"
#include "engine/core/services/files.h"
#include "engine/core/services/later_release.h"
#include "engine/core/object_tables.h"
#include "engine/core/sketch.h"
#include "engine/core/sketch_object.h"
#include "engine/docio/applet_page.h"
#include "engine/docio/document_file.h"
#include "engine/docio/engine_document.h"
#include "engine/docio/streams.h"
#include "engine/interact/action_buttons.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/link_targets.h"
#include "engine/interact/motion.h"
#include "engine/interact/selection_census.h"
#include "platform/rules/font_list.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/shell.h"
#include "ui/app/main_app.h"
#include "ui/doc/document_rules.h"
#include "ui/doc/document_services.h"
#include "ui/frames/main_frame.h"
#include "ui/menus.h"
#include "ui/portable/native_data.h"
#include "ui/resource_ids.h"
#include "ui/view/sketch_view.h"

namespace {
// Folded into an open's result when IsDocumentNameFree rejects the path, which also forces the
// document to ask for a new name on its next save.
constexpr ResultCode kResultNameInUse = 6;
// Written by SetServerState into the third of the server words; the other two are zeroed.
constexpr int32_t kServerStateWord = 5;
// Routed to OnShowSelections, whose body is empty.
constexpr UINT kShowSelectionsCommand = 32821;
// One HIMETRIC unit is a hundredth of a millimetre, so an inch holds 2540 of them.
constexpr int kHimetricPerInch = 2540;
// Native data a container hands back is read whole; no sketch comes near this.
constexpr uint32_t kNativeDataLimit = 64u * 1024u * 1024u;
// The mode _access takes to test for write permission.
constexpr int kWriteAccess = 2;

// Null outside any save; SavingScope sets it for the length of DoSave, and DocumentBeingSaved
// reads it.
CFernwickDoc* gDocumentBeingSaved = nullptr;

// Marks the document whose save dialog may be open, for the length of a save.
class SavingScope {
public:
    // The outer value is kept, so a save started inside another save restores the outer document
    // when it ends.
    explicit SavingScope(CFernwickDoc* doc) : previous_(gDocumentBeingSaved) { gDocumentBeingSaved = doc; }
    ~SavingScope() { gDocumentBeingSaved = previous_; }
    SavingScope(const SavingScope&) = delete;
    SavingScope& operator=(const SavingScope&) = delete;

private:
    CFernwickDoc* previous_;
};
}  // namespace

IMPLEMENT_DYNCREATE(CFernwickDoc, COleServerDoc)

BEGIN_MESSAGE_MAP(CFernwickDoc, COleServerDoc)
    ON_COMMAND(CMD_EDIT_COPY, OnCopyItem)
    ON_COMMAND(kShowSelectionsCommand, OnShowSelections)
    ON_COMMAND(ID_STOP_ALL_MOTIONS, OnStopAllMotions)
    ON_COMMAND(ID_TEXT_STYLE_DIALOG, OnTextStyleDialog)
    ON_COMMAND(ID_ARC_SECTOR, OnArcSector)
    ON_UPDATE_COMMAND_UI(ID_ARC_SECTOR, OnUpdateArcSector)
    ON_COMMAND_RANGE(ID_FIRST_TEXT_STYLE, ID_LAST_TEXT_STYLE, OnTextStyleCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FIRST_TEXT_STYLE, ID_LAST_TEXT_STYLE, OnUpdateTextStyleCommand)
    ON_COMMAND_RANGE(kFirstFontMenuId, kFontMenuIdLimit - 1, OnFontCommand)
    ON_COMMAND(kSaveAsWebPageCommand, OnSaveAsWebPage)
END_MESSAGE_MAP()

CFernwickDoc* CFernwickDoc::DocumentBeingSaved() { return gDocumentBeingSaved; }

// Stops the motions with this document's page current for the engine, not whatever sketch was
// current before.
void CFernwickDoc::OnStopAllMotions() {
    SketchScope scope(CurrentPage());
    StopAllSketchesMotions(0);
}

// Without a page the dialog is not run at all; a held shift key picks the command's variant 1,
// otherwise 0.
void CFernwickDoc::OnTextStyleDialog() {
    if (!CurrentPage()) return;
    SketchScope scope(CurrentPage());
    TextStyleCommand(CensusShiftState() != 0 ? 1 : 0);
}

// The command needs the main frame's window handle; with no frame or handle it does nothing.
void CFernwickDoc::OnArcSector() {
    HWND frame = m_mainFrame ? m_mainFrame->m_handle : nullptr;
    if (frame) RunArcInteriorCommand(frame, true);
}

// Enabled only for a selection of exactly one object, a head with no next selected, whose kind is
// an arc.
void CFernwickDoc::OnUpdateArcSector(CCmdUI* ui) {
    const Sketch* page = CurrentPage();
    const SketchObject* only = page ? page->selectionHead : nullptr;
    ui->Enable(only && !only->nextSelected && only->objectKind == kKindArc);
}

// The idle callbacks are static and receive only the task, so they find this document through
// these owner pointers.
CFernwickDoc::CFernwickDoc() {
    m_scrollTask.owner = this;
    m_openingPress.owner = this;
}

// The task is &m_openingPress.task as registered in OnOpenDocument, cast back to its
// OpeningPressTask. Returns 1 only when not finishing and the page is not yet the engine's front
// sketch; every other path returns 0.
int32_t CFernwickDoc::OpeningPressStep(IdleTask* task, int32_t finish) {
    auto* opening = reinterpret_cast<OpeningPressTask*>(task);
    CFernwickDoc* doc = opening->owner;
    EngineDocument* engine = doc->m_engine;
    if (engine == nullptr || engine->currentPage == nullptr) return 0;
    // Pressed in the window that shows them, once it is the front one; a selection the
    // user made meanwhile is the user's, not the document's, and presses nothing.
    if (!finish && gEngine.frontSketch != engine->currentPage) return 1;
    // The count was taken when the file was opened; any selection change since then makes it
    // differ.
    if (engine->currentPage->selectionChangeCount != opening->selectionCount) return 0;
    SketchScope scope(engine->currentPage);
    ResultCode failure = kResultOK;
    // A press that fails reports its code once, as an alert, after the presses.
    PressSelectedButtons(&failure);
    if (failure != kResultOK) ShowAlertByCode(failure, 0);
    return 0;
}

// Queued idle tasks are removed before the engine document is freed, so no callback can reach this
// document through its owner pointer once it is gone.
CFernwickDoc::~CFernwickDoc() {
    SetActive(false);
    if (m_scrollTask.task.queued) RemoveIdleTask(&m_scrollTask.task);
    if (m_openingPress.task.queued) RemoveIdleTask(&m_openingPress.task);
    if (m_engine) FreeEngineDocument(m_engine);
    m_engine = nullptr;
}

// Modification is the engine document's state, not CDocument's flag; with no engine the document
// counts as unmodified.
bool CFernwickDoc::IsModified() { return m_engine && IsDocumentModified(m_engine); }

void CFernwickDoc::SetModifiedFlag(bool modified) { CDocument::SetModifiedFlag(modified); }

// Needs m_engine to be set. Every load path calls this after swapping an engine in, resetting the
// item size and the scroll extent to 100 by 100 and recording the app and main frame.
void CFernwickDoc::SetServerState(Sketch* page) {
    m_engine->currentPage = page;
    m_app = CurrentApp();
    m_mainFrame = TheMainFrame();
    m_itemSize[0] = m_itemSize[1] = 100;
    m_scrollExtent = RECT{ 0, 0, 100, 100 };
    m_serverWords[0] = m_serverWords[1] = 0;
    m_serverWords[2] = kServerStateWord;
}

// Any engine already held is freed first; on failure false is returned, and the engine created
// before a failed page add stays in m_engine.
bool CFernwickDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return false;
    if (m_engine) FreeEngineDocument(m_engine);
    m_engine = nullptr;
    if (CreateEngineDocument(&m_engine, this) != kResultOK) return false;
    void* page = nullptr;
    if (AddDocumentItem(m_engine, &page, kDocumentItemPage, this) != kResultOK || !page) return false;
    SetServerState(static_cast<Sketch*>(page));
    return true;
}

// The old contents go first, and the engine document read here replaces m_engine only on a
// non-fatal result; a fatal one makes the open fail.
bool CFernwickDoc::OnOpenDocument(const char* path) {
    CWaitCursor wait;
    DeleteContents();
    CDocument::SetModifiedFlag(true);

    StreamHandle stream = 0;
    EngineDocument* engine = nullptr;
    char* message = nullptr;
    ResultCode rc = OpenFileStreamForRead(path, &stream);
    if (rc == kResultOK) {
        bool asCopy = false;
        rc = ReadEngineDocument(stream, &engine, &asCopy, this, &message, false);
        // A document read as a copy must be given a new name before it is saved under its own.
        m_needsNewName = asCopy ? 1 : 0;
        m_handheldOrigin = IsHandheldPath(path) ? 1 : 0;
        // A name already used by another document also forces a new name, and its result code is
        // kept unless the read produced a worse one.
        if (!m_needsNewName && !IsDocumentNameFree(path)) {
            m_needsNewName = 1;
            rc = KeepWorstError(rc, kResultNameInUse);
        }
        // A fatal code is turned into the one that fits the file's extension.
        if (IsFatalResult(rc)) {
            rc = FatalCodeForExtension(path, rc);
        } else if (!engine || !engine->currentPage) {
            rc = kResultNoSketches;
            if (engine) FreeEngineDocument(engine);
            engine = nullptr;
        } else if (!m_needsNewName && _access(path, kWriteAccess) == 0) {
            m_hasOwnFile = 1;
        }
        CloseStream(stream);
    }

    const bool fatal = IsFatalResult(rc);
    // A message from the reader takes the place of the alert; it is shown after the document is
    // set up.
    if (rc != kResultOK && !message) {
        if (rc == kResultFileNotFound) {
            CFileException e(CFileException::fileNotFound, -1, path);
            ReportSaveLoadException(path, &e, false, IDS_LIB_FILE_NOT_FOUND);
        } else {
            ShowAlertByCode(rc, 0);
        }
    }
    // A non-fatal error still opens the document, after its alert has been shown.
    if (!fatal && engine) {
        if (m_engine) FreeEngineDocument(m_engine);
        m_engine = engine;
        CDocument::SetModifiedFlag(false);
        SetServerState(engine->currentPage);
        UpdateAllViews(nullptr);
        SizeFramesToDocument();
        SketchScope scope(engine->currentPage);
        RebuildPageTabs(engine);
        GraphicsPort* port = nullptr;
        if (GetFrontPort(&port)) ChooseSelectionColor(port);
        // The selection count at open, which OpeningPressStep compares later.
        m_openingPress.selectionCount = engine->currentPage->selectionChangeCount;
        AddIdleTask(&m_openingPress.task, OpeningPressStep, kIdleStatusTextRefresh);
    } else if (engine) {
        FreeEngineDocument(engine);
    }
    if (message) {
        ShowAppMessage(message, MB_OK);
        FreeMemory(message);
    }
    return !fatal;
}

bool CFernwickDoc::OnSaveDocument(const char* path) {
    if (!m_engine) return false;
    CWaitCursor wait;
    const bool webPage = m_saveType == kSaveWebPage;
    CString preview;
    char temporary[kMaxPathChars] = "";
    StreamHandle stream = 0;
    // A picture is written by the later release whole, not through a stream of ours.
    if (auto other = LaterForms().shell.saveOtherType) {
        SketchScope scope(m_engine->currentPage);
        const int32_t written = other(m_saveType, path);
        // A negative value means the hook did not write this save type, and the save carries on
        // through the stream below.
        if (written >= 0) {
            if (written != kResultOK) ShowAlertByCode(written, 1);
            return !IsFatalResult(written);
        }
    }
    // The data goes to a temporary file whose path is put in temporary; the target is touched only
    // by the replace after it.
    ResultCode rc = OpenTempFileStreamForWrite(path, temporary, &stream);
    if (rc == kResultOK) {
        if (webPage) {
            rc = WriteAppletPage(stream, m_engine, PathFileName(path));
            // The page only works beside the applet's archive.
            if (::GetFileAttributesA(AppletArchivePath(path).c_str()) == INVALID_FILE_ATTRIBUTES) {
                // Without the archive beside it, the page's result is turned into the one for a
                // page without an archive.
                rc = AppletResultWithoutArchive(rc);
            } else if (rc == kResultAppletWritten || rc == kResultAppletPartial) {
                preview = "file://";
                preview += path;
            }
        } else {
            rc = WriteEngineDocument(stream, m_engine, m_saveType == kSaveHandheld);
        }
        // Buffered bytes reach the disk only at the close: its error counts too.
        rc = KeepWorstError(rc, CloseStream(stream));
    }
    // The target is replaced only when writing and closing did not fail; the replace's own result
    // is kept if worse.
    if (!IsFatalResult(rc)) rc = KeepWorstError(rc, ReplaceFileKeepingAttributes(path, temporary));
    // A failed save leaves the target as it was: only the temporary file goes.
    if (IsFatalResult(rc) && temporary[0]) DeleteStreamFile(temporary);
    // A cancelled save shows no alert and reports failure.
    if (rc == kResultCancelled) return false;
    if (!preview.IsEmpty() && !IsFatalResult(rc)) {
        // The written page is offered for viewing with a question built from the result; an answer
        // of yes opens it through the shell, with an alert if that fails.
        if (AskQuestionByCode(rc, false, 1) && !OpenWithShell(preview.c_str())) ShowAlertByCode(kAlertLinkFailed, 1);
    } else if (rc != kResultOK) {
        ShowAlertByCode(rc, 1);
    }
    // Only a native save under the document's own name marks the engine document saved, with the
    // result passed along.
    if (!IsFatalResult(rc) && savingUnderOwnName_ && m_saveType == kSaveNative) {
        MarkEngineDocumentSaved(m_engine, false, rc);
    }
    // A save that ended with a warning, or any web page save, leaves the document marked modified.
    if (rc == kResultOK && !webPage) CDocument::SetModifiedFlag(false);
    return !IsFatalResult(rc);
}

bool CFernwickDoc::SaveAsWebPage() {
    // The save type is restored after the save, whatever DoSave did with it.
    const int32_t previous = m_saveType;
    m_saveType = kSaveWebPage;
    const bool saved = DoSave(nullptr, true);
    m_saveType = previous;
    return saved;
}

void CFernwickDoc::OnSaveAsWebPage() { SaveAsWebPage(); }

bool CFernwickDoc::DoFileSave() {
    // A document without a file of its own (a copy, a read-only file) asks for a name.
    if (!m_hasOwnFile || m_pathName.IsEmpty()) return DoSave(nullptr, true);
    return DoSave(m_pathName, true);
}

// An empty path asks for a name; replace tells Save As from Save Copy As, and only Save As renames
// the document.
bool CFernwickDoc::DoSave(const char* path, bool replace) {
    SavingScope saving(this);
    CString name(path);
    // Saving in place writes the document's own, native form.
    if (!name.IsEmpty()) m_saveType = kSaveNative;
    if (name.IsEmpty()) {
        name = m_pathName;
        if (replace && name.IsEmpty()) {
            CString extension;
            if (m_docTemplate) m_docTemplate->GetDocString(extension, CDocTemplate::filterExt);
            name = ProposedSaveName(m_title, extension);
        }
        CWinApp* app = CurrentApp();
        if (!app || !app->DoPromptFileName(name, replace ? IDS_LIB_SAVE_AS : IDS_LIB_SAVE_COPY_AS,
                                           OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN, false,
                                           m_docTemplate)) {
            return false;
        }
        // The dialog has set the save type it chose.
    }
    CWaitCursor wait;
    // True outside a save; during one it holds only for a Save As or Save in the native form, and
    // OnSaveDocument reads it to decide whether to mark the engine document saved.
    savingUnderOwnName_ = replace && m_saveType == kSaveNative;
    const bool saved = OnSaveDocument(name);
    savingUnderOwnName_ = true;
    // A failed save never deletes anything under the chosen name: the file there (if
    // any) is the user's intact old one; the save wrote only a temporary file.
    if (!saved) return false;
    // A copy, a web page or another type leaves the document's name and file unchanged.
    if (replace && m_saveType == kSaveNative) {
        SetPathName(name, true);
        m_hasOwnFile = 1;
    }
    return true;
}

bool CFernwickDoc::SaveModified() {
    if (!IsModified()) return true;
    CString name;
    // The prompt names the document's own file when it has one, then its title, then the untitled
    // string.
    if (m_hasOwnFile && !m_pathName.IsEmpty()) name = m_pathName;
    else if (!m_title.IsEmpty()) name = m_title;
    else name.LoadString(IDS_LIB_UNTITLED);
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

// ---- The OLE server's side

void CFernwickDoc::Serialize(CArchive& ar) {
    // Storing an empty document fails the archive with no sketches and writes nothing.
    if (ar.IsStoring()) {
        if (!m_engine || !m_engine->currentPage) {
            ar.Fail(kResultNoSketches);
            return;
        }
        void* bytes = nullptr;
        uint32_t length = 0;
        ResultCode rc;
        {
            SketchScope scope(m_engine->currentPage);
            rc = StoreNativeData(m_engine, &bytes, &length);
        }
        // A store that fails writes nothing and says so: the container keeps what it had.
        if (IsFatalResult(rc)) {
            ar.Fail(rc);
            return;
        }
        // The engine's buffer is copied into the archive and then freed.
        ar.Write(bytes, length);
        FreeMemory(bytes);
        return;
    }
    // Loading reads the rest of the archive, capped by kNativeDataLimit; a read that fails leaves
    // the document as it was.
    std::vector<uint8_t> bytes;
    if (!ar.ReadToEnd(bytes, kNativeDataLimit)) return;
    EngineDocument* engine = nullptr;
    char* message = nullptr;
    const ResultCode rc =
        LoadNativeData(bytes.data(), static_cast<uint32_t>(bytes.size()), this, &engine, &message);
    // The loader's message is freed without being shown.
    if (message) FreeMemory(message);
    if (IsFatalResult(rc) || !engine) {
        // A load that is not fatal but gives no engine fails with no sketches.
        ar.Fail(IsFatalResult(rc) ? rc : kResultNoSketches);
        return;
    }
    // The old engine is freed only once a new one was loaded.
    if (m_engine) FreeEngineDocument(m_engine);
    m_engine = engine;
    SetServerState(engine->currentPage);
    UpdateAllViews(nullptr);
}

// A new item is built on each call.
COleServerItem* CFernwickDoc::OnGetEmbeddedItem() { return new CFernwickItem(this); }

void CFernwickDoc::OnSetItemRects(const RECT* position, const RECT* clip) {
    COleServerDoc::OnSetItemRects(position, clip);
    // After the container moves or clips the item, the front view's scroll bars are brought up to
    // date.
    if (CYRNView* view = FrontView()) view->UpdateScrollBars();
}

void CFernwickDoc::OnInPlaceActivation(bool active) {
    if (active) {
        POSITION pos = GetFirstViewPosition();
        CView* first = pos ? GetNextView(pos) : nullptr;
        // On activation, the first view becomes the front view when none is set and it is a
        // CYRNView.
        if (!FrontView() && first && first->IsKindOf(RUNTIME_CLASS(CYRNView))) {
            SetFrontView(static_cast<CYRNView*>(first));
        }
    } else {
        // The view goes with the in-place frame: the extent the container keeps is taken now.
        FlushScrollRanges();
    }
    SetActive(active);
}

HACCEL CFernwickDoc::GetDefaultAccelerator() {
    // Accelerators are given only while embedded; a document standing alone returns none.
    if (IsEmbedded()) return COleServerDoc::GetDefaultAccelerator();
    return nullptr;
}

void CFernwickDoc::OnCopyItem() {
    COleServerItem* item = GetEmbeddedItem();
    // The clipboard is busy (another program holds it open) or memory ran short.
    if (item && !item->CopyToClipboard(true)) ShowAppMessage("Cannot open the Clipboard", MB_ICONEXCLAMATION);
}

void CFernwickDoc::OnShowSelections() {}

IMPLEMENT_DYNAMIC(CFernwickItem, COleServerItem)

CFernwickItem::CFernwickItem(CFernwickDoc* doc) : COleServerItem(doc, true) {}

// The item's port may hold an offscreen canvas, released with the item.
CFernwickItem::~CFernwickItem() { ReleaseOffscreenCanvas(&m_port); }

void CFernwickItem::Serialize(CArchive& ar) { COleServerItem::Serialize(ar); }

// Only the content aspect is answered here. For a scroll extent of 400 by 300 pixels, the size is
// 400*2540/100 = 10160 by 7620 HIMETRIC units.
bool CFernwickItem::OnGetExtent(DWORD aspect, SIZE& size) {
    if (aspect != DVASPECT_CONTENT) return COleServerItem::OnGetExtent(aspect, size);
    CFernwickDoc* doc = GetFernwickDoc();
    // A container asking right after an edit must not get the extent from before it.
    doc->FlushScrollRanges();
    const RECT& e = doc->m_scrollExtent;
    doc->m_itemSize[0] = e.right - e.left;
    doc->m_itemSize[1] = e.bottom - e.top;
    // A pixel of the scroll extent is a hundredth of an inch: 25.4 HIMETRIC units.
    size.cx = MulDiv(doc->m_itemSize[0], kHimetricPerInch, 100);
    size.cy = MulDiv(doc->m_itemSize[1], kHimetricPerInch, 100);
    return true;
}

bool CFernwickItem::OnSetExtent(DWORD aspect, const SIZE& size) {
    // A size that is not positive in both directions is refused and nothing changes.
    if (aspect != DVASPECT_CONTENT || size.cx <= 0 || size.cy <= 0) return false;
    CFernwickDoc* doc = GetFernwickDoc();
    RECT& e = doc->m_scrollExtent;
    // Back from HIMETRIC to pixels of a hundredth of an inch, rounded to the nearest.
    const int32_t width = std::max(1, MulDiv(size.cx, 100, kHimetricPerInch));
    const int32_t height = std::max(1, MulDiv(size.cy, 100, kHimetricPerInch));
    // Only the right and bottom edges move; the extent keeps its origin.
    e.right = e.left + width;
    e.bottom = e.top + height;
    doc->m_itemSize[0] = width;
    doc->m_itemSize[1] = height;
    if (CYRNView* view = doc->FrontView()) view->UpdateScrollBars();
    return true;
}

// With no page there is nothing to draw and false is returned; the size argument is not used.
bool CFernwickItem::OnDraw(CDC* dc, SIZE&) {
    CFernwickDoc* doc = GetFernwickDoc();
    Sketch* page = doc->CurrentPage();
    if (!page) return false;
    const RECT& e = doc->m_scrollExtent;
    const int32_t width = e.right - e.left;
    const int32_t height = e.bottom - e.top;
    doc->m_itemSize[0] = width;
    doc->m_itemSize[1] = height;
    HDC hdc = dc->GetSafeHdc();
    // y runs downwards as in the sketch: a window extent of negative height would turn
    // the picture over the container's rectangle, and the sketch would land above it.
    ::SetMapMode(hdc, MM_ANISOTROPIC);
    ::SetWindowExtEx(hdc, width, height, nullptr);
    ::SetWindowOrgEx(hdc, 0, 0, nullptr);
    // The port draws straight onto the container's device context for this pass.
    m_port.windowDC = hdc;
    m_port.dc = hdc;
    m_port.lineBounds = RECT{ 0, 0, width, height };
    m_port.paintRect = RECT{ 0, 0, width, height };
    // The redraw area reaches one pixel past the extent on every side.
    ScreenRect area{ -1, -1, static_cast<int16_t>(width + 1), static_cast<int16_t>(height + 1) };
    {
        SketchScope scope(page);
        BeginRedrawPass(&m_port, &area);
        DrawSketch(&m_port, &area);
        EndRedrawPass(&m_port, &area);
    }
    // The port keeps no handle to the container's device context after the call.
    m_port.windowDC = nullptr;
    m_port.dc = nullptr;
    return true;
}
