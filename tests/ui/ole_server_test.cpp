/*
 * Checks the sketch document as an embedding server: native data through an HGLOBAL stream, failed
 * loads of damaged data, pixel extents turned into HIMETRIC, the pictures given to a container,
 * Save Copy As of an embedded sketch, copying the item to the clipboard, and in-place activation
 * into a container whose window has been destroyed. The fixture starts the engine once per suite
 * and gives each test a new document that TearDown deletes. Tests that need OLE initialize and
 * uninitialize it themselves and keep a template server connected only inside an inner scope, so
 * it ends before OleUninitialize. ServerTestApp answers the file dialog, GoneContainer plays the
 * container's site and frame, and CountedInPlaceFrame records how many in-place frames were
 * destroyed.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "classlib/app.h"
#include "classlib/archive.h"
#include "classlib/command_ids.h"
#include "classlib/ole_template_server.h"
#include "engine/core/engine_startup.h"
#include "engine/core/object_creation.h"
#include "engine/core/point_objects.h"
#include "engine/core/points.h"
#include "engine/core/sketch.h"
#include "engine/docio/document_file.h"
#include "engine/docio/engine_document.h"
#include "ui/doc/doc_manager.h"
#include "ui/doc/document_services.h"
#include "ui/doc/fernwick_doc.h"
#include "ui/frames/child_frame.h"
#include "ui/frames/inplace_frame.h"
#include "ui/resource_ids.h"
#include "ui/view/sketch_view.h"

namespace {

// The file dialog answers with the name the test chose and remembers its title.
class ServerTestApp : public CWinApp {
public:
    ServerTestApp() : CWinApp("ServerTest") {}
    std::string answer;
    UINT promptTitle = 0;
    bool DoPromptFileName(CString& fileName, UINT titleId, DWORD, bool, CDocTemplate*) override {
        promptTitle = titleId;
        // An empty answer stands for a cancelled dialog: false is returned and fileName is left as
        // it was.
        if (answer.empty()) return false;
        fileName = answer.c_str();
        return true;
    }
};

// Walks the page's list from firstObject through nextInSketch, so an empty page counts 0; page
// must not be null.
int ObjectCount(Sketch* page) {
    int n = 0;
    for (SketchObject* o = page->firstObject; o; o = o->nextInSketch) ++n;
    return n;
}

void AddPoint(Sketch* page, double x, double y) {
    // The scope lives until the function returns, so construction, recompute and positioning all
    // run inside it.
    SketchScope scope(page);
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassPoint, 1, kKindPoint, 0 };
    SketchObject* p = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
    // ASSERT_NE returns from this void function on failure, so a null object is never recomputed
    // or moved.
    ASSERT_NE(p, nullptr);
    RecomputeObject(p, nullptr, true);
    // The point is placed at (x, y) only after it has been built and recomputed.
    SetPointPosition(p, x, y, 1, nullptr, false);
}

// The in-place frames that have ended.
int inPlaceFramesEnded = 0;

// An in-place frame whose storage is kept and cleared when it is deleted, so that whatever
// looks at a frame that has gone finds nothing there (one at a time).
class CountedInPlaceFrame : public CInPlaceFrame {
    DECLARE_DYNCREATE(CountedInPlaceFrame)
public:
    // Each destroyed frame adds one; the in-place test resets the count just before DoVerb and
    // expects exactly 1 afterwards.
    ~CountedInPlaceFrame() override { ++inPlaceFramesEnded; }
    // The size asked for is checked against the single buffer: anything larger gets nullptr, which
    // a nothrow new reports as a failed allocation.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* frame);
};
// Room for one frame, aligned to 16 bytes; every frame made through this class is placed here.
alignas(16) unsigned char inPlaceFrameStorage[sizeof(CountedInPlaceFrame)];
void* CountedInPlaceFrame::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= sizeof inPlaceFrameStorage ? inPlaceFrameStorage : nullptr;
}
// Nothing is freed: the whole buffer is zeroed, so a later look at the destroyed frame finds only
// zeros.
void CountedInPlaceFrame::operator delete(void* frame) { std::memset(frame, 0, sizeof inPlaceFrameStorage); }
IMPLEMENT_DYNCREATE(CountedInPlaceFrame, CInPlaceFrame)

// A container whose window has gone by the time the object is activated in it: its site
// allows activation in place and names that window, and its frame is the same object.
class GoneContainer : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
public:
    GoneContainer() {
        // The 1 by 1 window is destroyed at once, so window_ holds a handle that no longer names
        // any window.
        window_ = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        DestroyWindow(window_);
    }
    // Starts at 1 for the test's own hold on this stack object; once the server has released all
    // it took, the count is back to 1.
    ULONG refs = 1;
    bool deactivated = false;

    // IOleWindow is answered by the site and IOleInPlaceUIWindow by the frame; each success counts
    // a reference.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
            *out = static_cast<IOleClientSite*>(this);
        } else if (IsEqualIID(iid, IID_IOleInPlaceSite) || IsEqualIID(iid, IID_IOleWindow)) {
            *out = static_cast<IOleInPlaceSite*>(this);
        } else if (IsEqualIID(iid, IID_IOleInPlaceFrame) || IsEqualIID(iid, IID_IOleInPlaceUIWindow)) {
            *out = static_cast<IOleInPlaceFrame*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        ++refs;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Only counts down, never deletes, because the object lives on the test's stack.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    // The site.
    HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer**) override { return E_NOINTERFACE; }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
    // Hands out the destroyed window's handle, which is where in-place activation is made to fail.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override {
        *out = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }
    // Allows in-place activation, so the server goes on to build its frame.
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    // Returns this object as the frame, with a counted reference, no document window, and a 200 by
    // 150 rectangle at (10, 10) as both position and clip.
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO) override {
        *frame = static_cast<IOleInPlaceFrame*>(this);
        // This reference is the server's to release; the test checks refs returns to 1.
        ++refs;
        *document = nullptr;
        *position = RECT{ 10, 10, 210, 160 };
        *clip = *position;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    // Records the deactivation so the test can check the container was told it is no longer active
    // in place.
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override {
        deactivated = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }
    // The frame.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE reports the keystroke as not handled by the container.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

private:
    HWND window_ = nullptr;
};

class OleServer : public ::testing::Test {
protected:
    // The engine is started once for the whole suite; a failed start fails the suite's setup.
    static void SetUpTestSuite() { ASSERT_TRUE(StartEngine()); }
    static void TearDownTestSuite() { ShutdownEngine(); }
    void SetUp() override {
        doc_ = new CFernwickDoc;
        // With auto-delete off the document stays alive until TearDown's delete.
        doc_->m_autoDelete = false;
        // Gives the document a fresh, empty page for AddPoint.
        ASSERT_TRUE(doc_->OnNewDocument());
    }
    void TearDown() override { delete doc_; }

    // The document's native data, as a container's stream would hold it.
    std::vector<uint8_t> Stored(CFernwickDoc* doc) {
        IStream* stream = nullptr;
        // TRUE lets the stream free its HGLOBAL when it is released.
        EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
        CArchive ar(stream, CArchive::store);
        doc->Serialize(ar);
        EXPECT_FALSE(ar.Failed());
        std::vector<uint8_t> bytes = Contents(stream);
        stream->Release();
        return bytes;
    }
    static std::vector<uint8_t> Contents(IStream* stream) {
        STATSTG stat{};
        // STATFLAG_NONAME skips allocating the stream's name, which is not needed for the size.
        stream->Stat(&stat, STATFLAG_NONAME);
        std::vector<uint8_t> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
        LARGE_INTEGER zero{};
        // Writing leaves the position at the end, so it is rewound before reading cbSize bytes.
        stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        ULONG got = 0;
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
        return bytes;
    }
    // Loads bytes into a fresh document; answers the archive's failure code (0: loaded).
    int32_t Load(CFernwickDoc* into, const std::vector<uint8_t>& bytes) {
        IStream* stream = nullptr;
        EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
        ULONG put = 0;
        // An empty input writes nothing and leaves a zero-length stream, which the damaged-data
        // test loads.
        if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &put);
        LARGE_INTEGER zero{};
        // Rewound so the archive reads from the first byte written.
        stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        CArchive ar(stream, CArchive::load);
        into->Serialize(ar);
        stream->Release();
        return ar.FailureCode();
    }

    // Stands as the running app, so its DoPromptFileName answers the document's Save Copy As
    // dialog.
    ServerTestApp app_;
    CFernwickDoc* doc_ = nullptr;
};

}  // namespace

// An embedded sketch stored by its container and loaded again holds what it held.
TEST_F(OleServer, NativeDataRoundTripKeepsTheSketch) {
    AddPoint(doc_->CurrentPage(), 20, 30);
    AddPoint(doc_->CurrentPage(), 70, 40);
    const std::vector<uint8_t> bytes = Stored(doc_);
    // The store must have written more than a few bytes before the load is checked.
    ASSERT_GT(bytes.size(), 8u);

    CFernwickDoc loaded;
    loaded.m_autoDelete = false;
    ASSERT_TRUE(loaded.OnNewDocument());
    EXPECT_EQ(Load(&loaded, bytes), 0);
    ASSERT_NE(loaded.CurrentPage(), nullptr);
    EXPECT_EQ(ObjectCount(loaded.CurrentPage()), 2);
    // Storing the loaded document gives the very same bytes, so nothing was lost or added on the
    // way.
    EXPECT_EQ(Stored(&loaded), bytes);
}

// Damaged bytes fail the load with the reader's code and leave the document as it was.
TEST_F(OleServer, DamagedNativeDataFailsAndKeepsTheDocument) {
    AddPoint(doc_->CurrentPage(), 20, 30);
    const std::vector<uint8_t> good = Stored(doc_);
    std::vector<uint8_t> garbled = good;
    // The first 16 bytes, or all of them when fewer, are XORed with 0x33.
    for (size_t i = 0; i < 16 && i < garbled.size(); ++i) garbled[i] ^= 0x33;
    // Four inputs: nothing at all, a short eight-byte block, the garbled copy, and the first 10
    // bytes of the good data.
    const std::vector<std::vector<uint8_t>> damaged = {
        {}, { 100, 0, 0, 0, 100, 0, 0, 0 }, garbled, std::vector<uint8_t>(good.begin(), good.begin() + 10),
    };
    for (const auto& bytes : damaged) {
        // The size names the failing input: 0, 8, the full length, or 10.
        SCOPED_TRACE(bytes.size());
        Sketch* before = doc_->CurrentPage();
        const int32_t code = Load(doc_, bytes);
        EXPECT_TRUE(IsFatalResult(code)) << code;
        // The same page pointer shows a failed load kept the existing page.
        EXPECT_EQ(doc_->CurrentPage(), before);
        EXPECT_EQ(ObjectCount(doc_->CurrentPage()), 1);
    }
}

TEST_F(OleServer, ExtentCountsAPixelAsAHundredthOfAnInch) {
    CFernwickItem item(doc_);
    struct Case { RECT extent; SIZE himetric; };
    // HIMETRIC is pixels times 25.4: 100 px gives 2540, 250 gives 6350, 40 gives 1016, and the
    // 10-pixel square from (10, 10) to (20, 20) gives 254.
    const Case cases[] = {
        { { 0, 0, 100, 100 }, { 2540, 2540 } },
        { { 0, 0, 250, 40 }, { 6350, 1016 } },
        { { 10, 10, 20, 20 }, { 254, 254 } },
    };
    for (const Case& c : cases) {
        doc_->m_scrollExtent = c.extent;
        SIZE size{};
        ASSERT_TRUE(item.OnGetExtent(DVASPECT_CONTENT, size));
        EXPECT_EQ(size.cx, c.himetric.cx);
        EXPECT_EQ(size.cy, c.himetric.cy);
        // The item also keeps the width in pixels, for example 10 in the last case.
        EXPECT_EQ(doc_->m_itemSize[0], c.extent.right - c.extent.left);
    }
}

namespace {

struct Records {
    std::vector<int> functions;
    int mapMode = 0;
    int windowX = 0, windowY = 0;
};

// Called once per metafile record; data carries the Records to fill.
int CALLBACK CollectRecord(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) {
    auto* r = reinterpret_cast<Records*>(data);
    r->functions.push_back(record->rdFunction);
    if (record->rdFunction == META_SETMAPMODE) r->mapMode = record->rdParm[0];
    if (record->rdFunction == META_SETWINDOWEXT) {
        // SETWINDOWEXT stores y before x, and each is read as a signed 16-bit value.
        r->windowY = static_cast<int16_t>(record->rdParm[0]);
        r->windowX = static_cast<int16_t>(record->rdParm[1]);
    }
    // A nonzero answer keeps the enumeration going to the last record.
    return 1;
}

}  // namespace

// The picture for the container: the scroll extent as an anisotropic window with y
// downwards (so the sketch lands inside the container's rectangle), then the drawing.
TEST_F(OleServer, PictureRecordsMapTheExtentAndDrawThePage) {
    AddPoint(doc_->CurrentPage(), 20, 30);
    CFernwickItem item(doc_);
    HMETAFILEPICT block = item.MakeMetafilePicture();
    ASSERT_NE(block, nullptr);
    auto* picture = static_cast<METAFILEPICT*>(GlobalLock(block));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
    // 2540 HIMETRIC on each side matches the 100 by 100 window read from the records below.
    EXPECT_EQ(picture->xExt, 2540);
    EXPECT_EQ(picture->yExt, 2540);
    Records records;
    HDC screen = GetDC(nullptr);
    // The screen DC is only the reference DC the enumeration calls need.
    EnumMetaFile(screen, picture->hMF, CollectRecord, reinterpret_cast<LPARAM>(&records));
    ReleaseDC(nullptr, screen);
    // The metafile handle is read from the locked block, so it is deleted before the block is
    // unlocked and freed.
    DeleteMetaFile(picture->hMF);
    GlobalUnlock(block);
    GlobalFree(block);

    EXPECT_EQ(records.mapMode, MM_ANISOTROPIC);
    EXPECT_EQ(records.windowX, 100);
    EXPECT_EQ(records.windowY, 100);
    // The background and the point follow the mapping.
    EXPECT_GT(records.functions.size(), 4u);

    HENHMETAFILE enhanced = item.MakeEnhancedMetafile();
    ASSERT_NE(enhanced, nullptr);
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(enhanced, sizeof header, &header);
    // The frame is measured in hundredths of a millimetre, so 100 pixels show as 2540 here too.
    EXPECT_EQ(header.rclFrame.right - header.rclFrame.left, 2540);
    EXPECT_GT(header.nRecords, 4u);
    DeleteEnhMetaFile(enhanced);
}

// Save Copy As of an embedded sketch writes the whole sketch to the chosen file, while the
// embedding keeps no name and stays changed for its container (which has not got it yet).
TEST_F(OleServer, SaveCopyAsWritesTheSketchAndLeavesTheEmbedding) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string path = std::string(temp) + "fig_ole_copy.yrn";
    // Any file left from an earlier run is removed first, so a successful open proves this run
    // wrote it.
    DeleteFileA(path.c_str());
    doc_->m_embedded = true;
    AddPoint(doc_->CurrentPage(), 20, 30);
    // Marked modified through the engine; the document is checked to see it before the command.
    SetDocumentModified(doc_->m_engine, true);
    ASSERT_TRUE(doc_->IsModified());

    app_.answer = path;
    // Routed through the document's command handling; true means the command was handled.
    EXPECT_TRUE(doc_->OnCmdMsg(CMD_FILE_SAVE_COPY_AS, ROUTE_COMMAND, nullptr, nullptr));
    EXPECT_EQ(app_.promptTitle, static_cast<UINT>(IDS_LIB_SAVE_COPY_AS));
    EXPECT_TRUE(doc_->GetPathName().IsEmpty());
    // The embedding keeps no file name and stays modified, while the chosen file gets the sketch.
    EXPECT_TRUE(doc_->IsModified());

    CFernwickDoc copy;
    copy.m_autoDelete = false;
    ASSERT_TRUE(copy.OnOpenDocument(path.c_str()));
    ASSERT_NE(copy.CurrentPage(), nullptr);
    EXPECT_EQ(ObjectCount(copy.CurrentPage()), 1);
    DeleteFileA(path.c_str());
}

// Copy puts the item on the clipboard as a container pastes it: its native data in a
// storage of the object's class, its descriptor and its pictures, as they were when
// copied. A busy clipboard fails the copy.
TEST_F(OleServer, CopyPutsTheEmbeddedItemOnTheClipboard) {
    // The OLE clipboard calls below need OLE initialized on this thread.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    const CLSID clsid = { 0x5b1e0c47, 0x2d3a, 0x4c91, { 0x9e, 0x10, 0x6a, 0x44, 0x21, 0x7f, 0x0b, 0xd3 } };
    auto tmpl = std::make_unique<CYRNDocTemplate>(IDR_DOCUMENT, RUNTIME_CLASS(CFernwickDoc),
                                                  RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CYRNView));
    {
        COleTemplateServer server;
        // The template is connected under this class id, which the clipboard storage and
        // descriptor are checked against.
        server.ConnectTemplate(clsid, tmpl.get(), false);
        // The document is added to the template for the server's lifetime and removed before the
        // scope ends.
        tmpl->AddDocument(doc_);
        doc_->m_embedded = true;
        AddPoint(doc_->CurrentPage(), 20, 30);
        AddPoint(doc_->CurrentPage(), 70, 40);
        COleServerItem* item = doc_->GetEmbeddedItem();
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->CopyToClipboard(true));
        // Later changes are not the copy's.
        AddPoint(doc_->CurrentPage(), 50, 50);

        IDataObject* data = nullptr;
        ASSERT_EQ(OleGetClipboard(&data), S_OK);
        FORMATETC embed = { static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Embed Source")), nullptr,
                            DVASPECT_CONTENT, -1, TYMED_ISTORAGE };
        STGMEDIUM medium{};
        ASSERT_EQ(data->GetData(&embed, &medium), S_OK);
        ASSERT_EQ(medium.tymed, static_cast<DWORD>(TYMED_ISTORAGE));
        CLSID stored{};
        // The class written into the storage must be the connected class id.
        EXPECT_EQ(ReadClassStg(medium.pstg, &stored), S_OK);
        EXPECT_TRUE(IsEqualCLSID(stored, clsid));
        IStream* contents = nullptr;
        // The native bytes live in the storage's "Contents" stream and load like a stored
        // document.
        ASSERT_EQ(medium.pstg->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &contents), S_OK);
        const std::vector<uint8_t> bytes = Contents(contents);
        contents->Release();
        ReleaseStgMedium(&medium);
        CFernwickDoc pasted;
        pasted.m_autoDelete = false;
        ASSERT_TRUE(pasted.OnNewDocument());
        EXPECT_EQ(Load(&pasted, bytes), 0);
        // Two points, not three: the point added after the copy is not in the clipboard data.
        EXPECT_EQ(ObjectCount(pasted.CurrentPage()), 2);

        FORMATETC descriptor = { static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Object Descriptor")), nullptr,
                                 DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
        ASSERT_EQ(data->GetData(&descriptor, &medium), S_OK);
        auto* d = static_cast<OBJECTDESCRIPTOR*>(GlobalLock(medium.hGlobal));
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(IsEqualCLSID(d->clsid, clsid));
        // 2540 HIMETRIC is the width of the 100-pixel extent.
        EXPECT_EQ(d->sizel.cx, 2540);
        EXPECT_EQ(d->dwDrawAspect, static_cast<DWORD>(DVASPECT_CONTENT));
        GlobalUnlock(medium.hGlobal);
        ReleaseStgMedium(&medium);

        FORMATETC enhanced = { CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF };
        // Cleared so this request starts from an empty medium.
        medium = STGMEDIUM{};
        ASSERT_EQ(data->GetData(&enhanced, &medium), S_OK);
        EXPECT_GT(GetEnhMetaFileBits(medium.hEnhMetaFile, 0, nullptr), 0u);
        ReleaseStgMedium(&medium);
        data->Release();
        // Wine's reader of the OLE clipboard serves no metafile picture (E_FAIL) though the
        // clipboard holds it: read that one as the clipboard has it.
        ASSERT_TRUE(OpenClipboard(nullptr));
        HANDLE block = GetClipboardData(CF_METAFILEPICT);
        auto* picture = block ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
        EXPECT_EQ(picture->xExt, 2540);
        // A zero size would mean the picture holds no metafile bits.
        EXPECT_GT(GetMetaFileBitsEx(picture->hMF, 0, nullptr), 0u);
        GlobalUnlock(block);
        CloseClipboard();

        // Another window holds the clipboard open: the copy says it failed.
        HWND holder = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        // Another window opens the clipboard first, so the second copy cannot take it.
        ASSERT_TRUE(OpenClipboard(holder));
        EXPECT_FALSE(item->CopyToClipboard(true));
        CloseClipboard();
        DestroyWindow(holder);
        // The document leaves the template before the server and template end.
        tmpl->RemoveDocument(doc_);
    }
    OleUninitialize();
}

// A container whose window has gone asks for the object in place: no frame can be made
// there, so the object says it cannot be activated now, the container is told it is not
// active in place, and the frame that failed has ended once, the container's frame
// released with it.
TEST_F(OleServer, AContainerWhoseWindowIsGoneGetsNoInPlaceFrame) {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    const CLSID clsid = { 0x5b1e0c47, 0x2d3a, 0x4c91, { 0x9e, 0x10, 0x6a, 0x44, 0x21, 0x7f, 0x0b, 0xd3 } };
    auto tmpl = std::make_unique<CYRNDocTemplate>(IDR_DOCUMENT, RUNTIME_CLASS(CFernwickDoc),
                                                  RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CYRNView));
    // In-place frames of this template are CountedInPlaceFrame, so each one is made in the single
    // buffer and counted when destroyed.
    tmpl->SetServerInfo(IDR_SERVER_EMBEDDING, IDR_SERVER_INPLACE, RUNTIME_CLASS(CountedInPlaceFrame));
    {
        COleTemplateServer server;
        server.ConnectTemplate(clsid, tmpl.get(), false);
        tmpl->AddDocument(doc_);
        doc_->m_embedded = true;
        GoneContainer container;
        IUnknown* object = doc_->GetServerObject();
        ASSERT_NE(object, nullptr);
        IOleObject* ole = nullptr;
        ASSERT_EQ(object->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole)), S_OK);
        // Reset just before DoVerb, so only frames destroyed by this activation are counted.
        inPlaceFramesEnded = 0;
        // The container serves as the client site; the destroyed window leaves no place for a
        // frame.
        EXPECT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &container, 0, nullptr, nullptr),
                  OLEOBJ_S_CANNOT_DOVERB_NOW);
        EXPECT_EQ(inPlaceFramesEnded, 1);
        EXPECT_FALSE(doc_->IsInPlaceActive());
        EXPECT_TRUE(container.deactivated);
        // Back to 1: the frame reference from GetWindowContext and any interface the server asked
        // for have been released.
        EXPECT_EQ(container.refs, 1u);
        ole->Release();
        object->Release();
        tmpl->RemoveDocument(doc_);
    }
    OleUninitialize();
}
