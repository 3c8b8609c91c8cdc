#include "release2/platform/win32/pictures.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/object_tables.h"
#include "engine/core/ptr_list.h"
#include "engine/core/drawing_pass.h"
#include "engine/core/services/coord_systems.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/preferences.h"
#include "engine/core/straight_objects.h"
#include "engine/docio/streams.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/render/graphics_port.h"
#include "engine/core/memory.h"
#include "engine/core/sketch.h"
#include "release2/draw/win32/antialias_policy.h"
#include "release2/install.h"
#include "tests/release2/win32/picture_sketch.h"
#include "tests/platform/win32/render_fixture.h"

namespace {

GraphicsPort* gViewPort = nullptr;
GraphicsPort* ViewPortLookup(Sketch*) { return gViewPort; }

// A sketch with one black segment from (40, 40) to (140, 90), shown in a view on the
// screen, with the picture scale and resolution the test sets.
class SketchPictureTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InitStreamTable());
        sketch = BeginSegmentSketch(40, 40, 140, 90);
        ASSERT_NE(sketch, nullptr);
        screen = GetDC(nullptr);
        port.windowDC = port.dc = screen;
        gViewPort = &port;
        SetSketchPortLookup(ViewPortLookup);
        saved = ThePreferences();
        ThePreferences().resolution = 96;
        ThePreferences().clipboardScale = 2;
    }
    void TearDown() override {
        ThePreferences().resolution = saved.resolution;
        ThePreferences().clipboardScale = saved.clipboardScale;
        SetSketchPortLookup(nullptr);
        gViewPort = nullptr;
        ReleaseDC(nullptr, screen);
        EndPictureSketch(sketch);
    }
    // The pixels of the segment after playing into a white 32-bit canvas.
    static RECT InkOf(const DibCanvas& canvas) { return canvas.Extent(RGB(255, 255, 255)); }

    Sketch* sketch = nullptr;
    HDC screen = nullptr;
    GraphicsPort port{};
    Preferences saved{};
};

void ExpectNear(const RECT& got, const RECT& want, int tolerance) {
    EXPECT_NEAR(got.left, want.left, tolerance);
    EXPECT_NEAR(got.top, want.top, tolerance);
    EXPECT_NEAR(got.right, want.right, tolerance);
    EXPECT_NEAR(got.bottom, want.bottom, tolerance);
}

}  // namespace

// Scale 2: the 150 by 100 rectangle from (20, 20) is a 300 by 200 picture, the segment
// from (40, 40) to (240, 140) in it.
TEST_F(SketchPictureTest, PlaceableMetafileFilePlaysAtThePictureScale) {
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    GetTempFileNameA(folder, "wmf", 0, path);
    const ScreenRect rect = { 20, 20, 170, 120 };
    ASSERT_EQ(release2::WritePlaceableMetafile(rect, path), 0);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    DeleteFileA(path);
    ASSERT_GT(file.size(), 22u);
    auto word = [&](size_t at) { return uint16_t(file[at] | file[at + 1] << 8); };
    EXPECT_EQ(word(0) | word(2) << 16, kPlaceableKey);
    EXPECT_EQ(word(10), 300);
    EXPECT_EQ(word(12), 200);
    EXPECT_EQ(word(14), GetDeviceCaps(screen, LOGPIXELSX));

    HMETAFILE metafile = SetMetaFileBitsEx(UINT(file.size() - 22), file.data() + 22);
    ASSERT_NE(metafile, nullptr);
    DibCanvas canvas(300, 200);
    canvas.Fill(RGB(255, 255, 255));
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetViewportExtEx(canvas.dc(), 300, 200, nullptr);
    PlayMetaFile(canvas.dc(), metafile);
    DeleteMetaFile(metafile);
    ExpectNear(InkOf(canvas), { 40, 40, 241, 141 }, 3);
}

TEST_F(SketchPictureTest, EnhancedMetafileFramesTheScaledRectangle) {
    const ScreenRect rect = { 20, 20, 170, 120 };
    HENHMETAFILE metafile = release2::RenderSelectionMetafile(rect, nullptr);
    ASSERT_NE(metafile, nullptr);
    char description[16] = {};
    GetEnhMetaFileDescriptionA(metafile, sizeof description, description);
    EXPECT_STREQ(description, "Velmora");
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(metafile, sizeof h, &h);
    EXPECT_EQ(h.rclFrame.left, 2 * 20 * 2540 / 96);
    EXPECT_EQ(h.rclFrame.top, 2 * 20 * 2540 / 96);
    EXPECT_NEAR(h.rclFrame.bottom, 2 * 120 * 2540 / 96, 2 * 120 * 2540 / 96 / 100);
    DibCanvas canvas(300, 200);
    canvas.Fill(RGB(255, 255, 255));
    const RECT whole = { 0, 0, 300, 200 };
    PlayEnhMetaFile(canvas.dc(), metafile, &whole);
    DeleteEnhMetaFile(metafile);
    ExpectNear(InkOf(canvas), { 40, 40, 241, 141 }, 3);

    // The clipboard's old-style picture: mode 8 and the frame's size.
    HGLOBAL block = release2::MakeMetafilePict(rect);
    ASSERT_NE(block, nullptr);
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
    EXPECT_EQ(pict->mm, MM_ANISOTROPIC);
    EXPECT_NEAR(pict->xExt, 2 * 150 * 2540 / 96, 2 * 150 * 2540 / 96 / 100);
    EXPECT_EQ(pict->yExt, 2 * 120 * 2540 / 96 - 2 * 20 * 2540 / 96);
    DeleteMetaFile(pict->hMF);
    GlobalUnlock(block);
    GlobalFree(block);
}

namespace {

// A size in 0.01 mm in the screen's pixels, as a program that pastes a picture sizes it.
SIZE FrameOnScreen(HDC screen, LONG width, LONG height) {
    return { MulDiv(width, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, HORZSIZE) * 100),
             MulDiv(height, GetDeviceCaps(screen, VERTRES), GetDeviceCaps(screen, VERTSIZE) * 100) };
}

// The ink of an enhanced metafile played into a rectangle of its frame's size.
RECT EnhancedInk(HDC screen, HENHMETAFILE metafile) {
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(metafile, sizeof h, &h);
    const SIZE size = FrameOnScreen(screen, h.rclFrame.right - h.rclFrame.left, h.rclFrame.bottom - h.rclFrame.top);
    DibCanvas canvas(size.cx, size.cy);
    canvas.Fill(RGB(255, 255, 255));
    const RECT whole = { 0, 0, size.cx, size.cy };
    PlayEnhMetaFile(canvas.dc(), metafile, &whole);
    return canvas.Extent(RGB(255, 255, 255));
}

}  // namespace

// A program that pastes a selection plays either picture into a rectangle of its frame's
// size: the enhanced one draws its ink where the old-style one does, near the sketch's
// origin or far from it, at either picture scale; so does an enhanced picture file of a
// window far off. (Its scale once came from the selection's few pixels, truncated, and
// shrank the drawing toward the origin: 1,450 units down, a small selection left its
// frame.)
TEST_F(SketchPictureTest, EnhancedPictureDrawsWhereTheOldStyleOneDoes) {
    struct Case { const char* what; int16_t x, y; int32_t scale; };
    const Case cases[] = {
        { "near the origin", 40, 40, 1 },       { "near the origin at scale 2", 40, 40, 2 },
        { "far below and right", 1390, 1460, 1 }, { "far below and right at scale 2", 1390, 1460, 2 },
        { "far right", 9000, 300, 1 },
    };
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndPictureSketch(sketch);
        sketch = BeginSegmentSketch(c.x, c.y, c.x + 80, c.y + 14);
        ASSERT_NE(sketch, nullptr);
        ThePreferences().clipboardScale = c.scale;
        // 107 by 38 units round the segment, as a selection's margin leaves it, in a
        // window scrolled to show it.
        const ScreenRect rect = { int16_t(c.x - 14), int16_t(c.y - 12), int16_t(c.x + 93), int16_t(c.y + 26) };
        sketch->windowRect = { int16_t(c.x - 100), int16_t(c.y - 100), int16_t(c.x + 300), int16_t(c.y + 200) };
        sketch->extent = sketch->windowRect;

        HGLOBAL block = release2::MakeMetafilePict(rect);
        ASSERT_NE(block, nullptr);
        auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
        const SIZE size = FrameOnScreen(screen, pict->xExt, pict->yExt);
        DibCanvas oldCanvas(size.cx, size.cy);
        oldCanvas.Fill(RGB(255, 255, 255));
        SetMapMode(oldCanvas.dc(), pict->mm);
        SetViewportExtEx(oldCanvas.dc(), size.cx, size.cy, nullptr);
        PlayMetaFile(oldCanvas.dc(), pict->hMF);
        DeleteMetaFile(pict->hMF);
        GlobalUnlock(block);
        GlobalFree(block);
        const RECT oldInk = InkOf(oldCanvas);
        // The segment corner to corner, 14 units in from the left: the old-style picture
        // is the one to match.
        ASSERT_NEAR(oldInk.left, 14 * c.scale, 2 * c.scale);
        ASSERT_GT(oldInk.bottom, oldInk.top);

        HENHMETAFILE metafile = release2::RenderSelectionMetafile(rect, nullptr);
        ASSERT_NE(metafile, nullptr);
        ExpectNear(EnhancedInk(screen, metafile), oldInk, 1);
        DeleteEnhMetaFile(metafile);

        sketch->windowRect = rect;
        GetTempFileNameA(folder, "emf", 0, path);
        ASSERT_EQ(release2::SaveSketchPicture(path, true), 0);
        metafile = GetEnhMetaFileA(path);
        ASSERT_NE(metafile, nullptr);
        ExpectNear(EnhancedInk(screen, metafile), oldInk, 1);
        DeleteEnhMetaFile(metafile);
        DeleteFileA(path);
    }
}

// A caption of two rows below the segment: at picture scale 2 the whole ink, the rows
// included, is the ink of scale 1 twice as large. (Rows measured once on the screen
// and not again for the picture stood on each other.)
TEST_F(SketchPictureTest, CaptionsScaleWithTheShapes) {
    ASSERT_TRUE(AddPictureCaption("Row one\nRow two", 40, 100));
    const ScreenRect rect = { 20, 20, 220, 170 };
    RECT ink[2];
    for (int32_t scale = 1; scale <= 2; ++scale) {
        ThePreferences().clipboardScale = scale;
        HENHMETAFILE metafile = release2::RenderSelectionMetafile(rect, nullptr);
        ASSERT_NE(metafile, nullptr);
        DibCanvas canvas(200 * scale, 150 * scale);
        canvas.Fill(RGB(255, 255, 255));
        const RECT whole = { 0, 0, 200 * scale, 150 * scale };
        PlayEnhMetaFile(canvas.dc(), metafile, &whole);
        DeleteEnhMetaFile(metafile);
        ink[scale - 1] = InkOf(canvas);
    }
    // The segment's corner at (20, 20) of the picture; the caption's second row lowest.
    EXPECT_NEAR(ink[0].top, 20, 2);
    EXPECT_GT(ink[0].bottom, 100);
    ExpectNear(ink[1], { 2 * ink[0].left, 2 * ink[0].top, 2 * ink[0].right, 2 * ink[0].bottom }, 4);
}

namespace {

// A clipboard that refuses what the test says, recording what was offered.
struct FakeClipboard {
    bool open = true, empty = true;
    UINT refuse = 0;
    std::vector<UINT> set;
    std::vector<int32_t> errors;
};
FakeClipboard* gFake = nullptr;

BOOL WINAPI FakeOpen(HWND) { return gFake->open; }
BOOL WINAPI FakeEmpty() { return gFake->empty; }
BOOL WINAPI FakeClose() { return TRUE; }
HANDLE WINAPI FakeSet(UINT format, HANDLE data) {
    gFake->set.push_back(format);
    if (format == gFake->refuse) return nullptr;
    // Taken: freed as the clipboard would.
    if (format == CF_ENHMETAFILE) {
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(data));
    } else if (format == CF_METAFILEPICT) {
        auto* pict = static_cast<METAFILEPICT*>(GlobalLock(data));
        DeleteMetaFile(pict->hMF);
        GlobalUnlock(data);
        GlobalFree(data);
    } else {
        GlobalFree(data);
    }
    return data;
}
void RecordError(int32_t id) { gFake->errors.push_back(id); }

}  // namespace

TEST_F(SketchPictureTest, ClipboardFormatsInOrderEachRefusalWithItsMessage) {
    RegisterClipboardFormats();
    const UINT script = SketchClipboardFormat(), layout = LayoutClipboardFormat();
    const release2::ClipboardCalls calls = { FakeOpen, FakeEmpty, FakeSet, FakeClose };
    release2::SetClipboardCalls(&calls);
    release2::SetClipboardErrorSink(RecordError);
    auto copy = [&](FakeClipboard& fake) {
        gFake = &fake;
        auto heap = [](const char* s) {
            char* p = static_cast<char*>(AllocMemory(std::strlen(s), 0));
            std::memcpy(p, s, std::strlen(s));
            return p;
        };
        const uint32_t header = 7;
        return release2::PutSelectionOnClipboard(true, { 20, 20, 170, 120 }, nullptr, heap("seg"), 3, heap("{seg}"), 5,
                                                 reinterpret_cast<uint8_t*>(heap("objects")), 7, &header, 4);
    };
    {
        FakeClipboard fake;
        EXPECT_TRUE(copy(fake));
        EXPECT_EQ(fake.set, (std::vector<UINT>{ CF_ENHMETAFILE, CF_METAFILEPICT, script, CF_TEXT, layout }));
        EXPECT_TRUE(fake.errors.empty());
    }
    struct Case { UINT refuse; int32_t message; };
    const Case refusals[] = { { CF_ENHMETAFILE, 1420 }, { CF_METAFILEPICT, 1421 }, { script, 1423 },
                              { CF_TEXT, 1424 }, { layout, 1425 } };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.message);
        FakeClipboard fake;
        fake.refuse = c.refuse;
        EXPECT_EQ(copy(fake), c.refuse != script);
        EXPECT_EQ(fake.set.size(), 5u);  // the others still go on
        EXPECT_EQ(fake.errors, std::vector<int32_t>{ c.message });
    }
    for (bool openFails : { true, false }) {
        FakeClipboard fake;
        (openFails ? fake.open : fake.empty) = false;
        EXPECT_FALSE(copy(fake));
        EXPECT_TRUE(fake.set.empty());
        EXPECT_EQ(fake.errors, std::vector<int32_t>{ openFails ? 1418 : 1419 });
    }
    release2::SetClipboardCalls(nullptr);
    release2::SetClipboardErrorSink(nullptr);
    gFake = nullptr;
    EXPECT_STREQ(release2::ClipboardErrorText(1418), "Cannot open the clipboard.");
    EXPECT_STREQ(release2::ClipboardErrorText(1423), "Unable to copy script to clipboard..");
}

// The document's picture files hold the page's window with every shown object, selected
// or not: at scale 2 the 400 by 300 window is 800 by 600.
TEST_F(SketchPictureTest, SavedPictureFilesHoldThePagesWindow) {
    DeselectAll();
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    for (bool enhanced : { false, true }) {
        SCOPED_TRACE(enhanced);
        GetTempFileNameA(folder, enhanced ? "emf" : "wmf", 0, path);
        ASSERT_EQ(release2::SaveSketchPicture(path, enhanced), 0);
        DibCanvas canvas(800, 600);
        canvas.Fill(RGB(255, 255, 255));
        if (enhanced) {
            HENHMETAFILE metafile = GetEnhMetaFileA(path);
            ASSERT_NE(metafile, nullptr);
            const RECT whole = { 0, 0, 800, 600 };
            PlayEnhMetaFile(canvas.dc(), metafile, &whole);
            DeleteEnhMetaFile(metafile);
        } else {
            std::ifstream in(path, std::ios::binary);
            const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ASSERT_GT(file.size(), 22u);
            EXPECT_EQ(file[10] | file[11] << 8, 800);
            EXPECT_EQ(file[12] | file[13] << 8, 600);
            HMETAFILE metafile = SetMetaFileBitsEx(UINT(file.size() - 22), file.data() + 22);
            ASSERT_NE(metafile, nullptr);
            SetMapMode(canvas.dc(), MM_ANISOTROPIC);
            SetViewportExtEx(canvas.dc(), 800, 600, nullptr);
            PlayMetaFile(canvas.dc(), metafile);
            DeleteMetaFile(metafile);
        }
        DeleteFileA(path);
        ExpectNear(InkOf(canvas), { 80, 80, 281, 181 }, 3);
    }
}

namespace {

// The texts an old-style metafile writes, with the corner each starts at.
struct MetafileText {
    std::string text;
    int x, y;
};

int CALLBACK CollectText(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM user) {
    auto* out = reinterpret_cast<std::vector<MetafileText>*>(user);
    const auto* p = reinterpret_cast<const int16_t*>(record->rdParm);
    if (record->rdFunction == META_EXTTEXTOUT) {
        const int n = p[2];
        const int skip = (p[3] & (ETO_CLIPPED | ETO_OPAQUE)) ? 8 : 0;
        out->push_back({ std::string(reinterpret_cast<const char*>(p) + 8 + skip, size_t(n)), p[1], p[0] });
    } else if (record->rdFunction == META_TEXTOUT) {
        const int n = p[0];
        const int words = (n + 1) / 2;
        out->push_back({ std::string(reinterpret_cast<const char*>(p + 1), size_t(n)), p[2 + words], p[1 + words] });
    }
    return 1;
}

const MetafileText* FindText(const std::vector<MetafileText>& texts, const char* text) {
    for (const MetafileText& t : texts) {
        if (t.text == text) return &t;
    }
    return nullptr;
}

}  // namespace

// An old-style metafile's DC cannot measure text: both programs measure the tick numbers
// on the screen, so a vertical axis's numbers end at one column ("-2" starts further left
// than "2"). (figmantle's measured nothing there, and started them all at one column.)
TEST_F(SketchPictureTest, TickNumbersInAnOldStyleMetafileAreMeasuredOnTheScreen) {
    DeselectAll();
    SketchObject* system = CreateCoordSystem(0, 0, 0, kGridSquare);
    ASSERT_NE(system, nullptr);
    int32_t count = 0;
    SketchObject* const* axes = reinterpret_cast<SketchObject* const*>(PtrListItems(system->parents, &count));
    ASSERT_EQ(count, 2);
    SketchObject* vertical = ClassData<AxisData>(axes[0])->horizontal ? axes[1] : axes[0];
    SelectSketchObject(vertical);
    auto render = [&](bool later) {
        if (later) {
            LaterReleaseForms forms = {};
            AddTickNumberForm(&forms);
            InstallLaterForms(forms);
        }
        std::vector<MetafileText> texts;
        HMETAFILE metafile = release2::RenderSelectionWindowsMetafile({ 0, 0, 400, 300 }, nullptr);
        ResetLaterForms();
        if (!metafile) return texts;
        EnumMetaFile(nullptr, metafile, CollectText, reinterpret_cast<LPARAM>(&texts));
        DeleteMetaFile(metafile);
        return texts;
    };
    const std::vector<MetafileText> later = render(true), shared = render(false);
    const MetafileText *plus = FindText(later, "2"), *minus = FindText(later, "-2");
    ASSERT_TRUE(plus && minus);
    EXPECT_LT(minus->x, plus->x);
    EXPECT_GT(minus->y, plus->y);
    EXPECT_EQ(later.size(), shared.size());
    plus = FindText(shared, "2");
    minus = FindText(shared, "-2");
    ASSERT_TRUE(plus && minus);
    EXPECT_LT(minus->x, plus->x);
    EXPECT_GT(minus->y, plus->y);
}

namespace {

// The ink of the current sketch drawn on a screen-like canvas, unselected, in the picture
// rectangle's coordinates.
RECT ScreenInk(const ScreenRect& rect) {
    DibCanvas canvas(400, 300);
    canvas.Fill(RGB(255, 255, 255));
    GraphicsPort port{};
    port.dc = port.windowDC = canvas.dc();
    port.lineBounds = port.paintRect = { 0, 0, 400, 300 };
    ScreenRect all = { 0, 0, 400, 300 };
    DrawSketch(&port, &all);
    // Only what the picture's rectangle holds.
    ExcludeClipRect(canvas.dc(), rect.left, rect.top, rect.right, rect.bottom);
    PatBlt(canvas.dc(), 0, 0, 400, 300, WHITENESS);
    RECT ink = canvas.Extent(RGB(255, 255, 255));
    OffsetRect(&ink, -rect.left, -rect.top);
    return ink;
}

// An old-style metafile played into a rectangle of its frame's size (0.01 mm) on the
// screen, as a program that pastes it plays it.
RECT OldStyleInk(HDC screen, HMETAFILE metafile, LONG xExt, LONG yExt) {
    const SIZE size = FrameOnScreen(screen, xExt, yExt);
    DibCanvas canvas(size.cx, size.cy);
    canvas.Fill(RGB(255, 255, 255));
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetViewportExtEx(canvas.dc(), size.cx, size.cy, nullptr);
    PlayMetaFile(canvas.dc(), metafile);
    return canvas.Extent(RGB(255, 255, 255));
}

// A placeable metafile file played at its own size.
RECT PlaceableFileInk(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() <= 22) return {};
    const int width = file[10] | file[11] << 8, height = file[12] | file[13] << 8;
    HMETAFILE metafile = SetMetaFileBitsEx(UINT(file.size() - 22), file.data() + 22);
    if (!metafile) return {};
    DibCanvas canvas(width, height);
    canvas.Fill(RGB(255, 255, 255));
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetViewportExtEx(canvas.dc(), width, height, nullptr);
    PlayMetaFile(canvas.dc(), metafile);
    DeleteMetaFile(metafile);
    return canvas.Extent(RGB(255, 255, 255));
}

// The texts an old-style metafile writes with a clipping rectangle, and those rectangles.
int CALLBACK CollectClips(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM user) {
    auto* out = reinterpret_cast<std::vector<RECT>*>(user);
    const auto* p = reinterpret_cast<const int16_t*>(record->rdParm);
    if (record->rdFunction == META_EXTTEXTOUT && (p[3] & ETO_CLIPPED)) out->push_back({ p[4], p[5], p[6], p[7] });
    return 1;
}

// Ink near the screen's: the near edges within `edge` pixels, the far ones within that
// and a tenth of the size (a picture's font, drawn through its map, may come a pixel
// smaller).
void ExpectInkLike(const RECT& got, const RECT& screen, LONG edge = 2) {
    const LONG across = edge + (screen.right - screen.left) / 10, down = edge + (screen.bottom - screen.top) / 10;
    EXPECT_NEAR(got.left, screen.left, edge);
    EXPECT_NEAR(got.top, screen.top, edge);
    EXPECT_NEAR(got.right, screen.right, across);
    EXPECT_NEAR(got.bottom, screen.bottom, down);
}

// Every text record of an old-style metafile that clips clips to a rectangle inside
// `inside` (sketch units at picture scale 1).
void ExpectMeasuredClips(HMETAFILE metafile, const ScreenRect& inside) {
    std::vector<RECT> clips;
    EnumMetaFile(nullptr, metafile, CollectClips, reinterpret_cast<LPARAM>(&clips));
    for (const RECT& c : clips) {
        EXPECT_TRUE(c.left <= c.right && c.top <= c.bottom && c.left >= inside.left && c.right <= inside.right &&
                    c.top >= inside.top && c.bottom <= inside.bottom)
            << "a text clipped to " << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    }
}

// The sketch's objects drawn into an old-style metafile as the picture of an embedded
// object is (the screen's drawing pass, the window's units), played at its size.
RECT EmbeddedOldStyleInk(const ScreenRect& rect) {
    HDC dc = CreateMetaFileA(nullptr);
    if (!dc) return {};
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 400, 300, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    GraphicsPort port{};
    port.dc = port.windowDC = dc;
    port.lineBounds = port.paintRect = { 0, 0, 400, 300 };
    ScreenRect all = { -1, -1, 401, 301 };
    DrawSketch(&port, &all);
    HMETAFILE metafile = CloseMetaFile(dc);
    if (!metafile) return {};
    ExpectMeasuredClips(metafile, { 0, 0, 400, 300 });
    DibCanvas canvas(400, 300);
    canvas.Fill(RGB(255, 255, 255));
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetViewportExtEx(canvas.dc(), 400, 300, nullptr);
    PlayMetaFile(canvas.dc(), metafile);
    DeleteMetaFile(metafile);
    ExcludeClipRect(canvas.dc(), rect.left, rect.top, rect.right, rect.bottom);
    PatBlt(canvas.dc(), 0, 0, 400, 300, WHITENESS);
    RECT ink = canvas.Extent(RGB(255, 255, 255));
    OffsetRect(&ink, -rect.left, -rect.top);
    return ink;
}

// The old-style picture another program gets from an enhanced one on the clipboard.
RECT DerivedOldStyleInk(HDC screen, HENHMETAFILE metafile) {
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(metafile, sizeof h, &h);
    const UINT size = GetWinMetaFileBits(metafile, 0, nullptr, MM_ANISOTROPIC, screen);
    std::vector<BYTE> bits(size);
    if (!size || GetWinMetaFileBits(metafile, size, bits.data(), MM_ANISOTROPIC, screen) != size) return {};
    HMETAFILE old = SetMetaFileBitsEx(size, bits.data());
    if (!old) return {};
    const RECT ink = OldStyleInk(screen, old, h.rclFrame.right - h.rclFrame.left, h.rclFrame.bottom - h.rclFrame.top);
    DeleteMetaFile(old);
    return ink;
}

}  // namespace

// A caption alone, at picture scale 1: each picture form either program makes shows the
// caption's text where the screen shows it, played at its size by another program:
// figlate's two clipboard pictures and its two files, figmantle's enhanced clipboard
// picture, the old-style one the system derives from it and the old-style picture of an
// embedded object. (The text runs were measured on the picture's DC and drawn clipped to
// what came back: an old-style metafile's DC cannot measure, and its runs, clipped to
// rectangles of garbage, showed a character here and there or nothing.)
TEST_F(SketchPictureTest, EveryPictureFormShowsTheTextWhereTheScreenDoes) {
    ThePreferences().clipboardScale = 1;
    const ScreenRect rect = { 20, 20, 240, 120 };
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    for (bool later : { false, true }) {
        SCOPED_TRACE(later ? "figlate" : "figmantle");
        // The later release's forms go at the end of the pass, a failed one too.
        struct FormsReset {
            ~FormsReset() { ResetLaterForms(); }
        } reset;
        if (later) InstallLaterRelease();
        EndPictureSketch(sketch);
        // The segment lies outside the pictures.
        sketch = BeginSegmentSketch(300, 250, 380, 290);
        ASSERT_NE(sketch, nullptr);
        DeselectAll();
        ASSERT_TRUE(AddPictureCaption("t1: (-7.06, -5.09)\nRow two", 40, 40));
        DeselectAll();
        const RECT screenInk = ScreenInk(rect);
        ASSERT_GT(screenInk.right - screenInk.left, 60);
        ASSERT_GT(screenInk.bottom - screenInk.top, 15);
        // figmantle's picture passes put a caption's rows up to 4 pixels off the screen's:
        // a matter of the passes, the same for every text.
        constexpr LONG kPassOffset = 4;
        if (!later) {
            SCOPED_TRACE("embedded object, old-style");
            ExpectInkLike(EmbeddedOldStyleInk(rect), screenInk, kPassOffset);
        }
        for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch)
            if (o->objectClass == kClassCaption) SelectSketchObject(o);

        if (!later) {
            ScreenRect area = rect;
            HENHMETAFILE metafile = RenderSelectionMetafile(&area);
            ASSERT_NE(metafile, nullptr);
            const RECT enhanced = EnhancedInk(screen, metafile);
            {
                SCOPED_TRACE("clipboard, enhanced");
                ExpectInkLike(enhanced, screenInk, kPassOffset);
            }
            {
                SCOPED_TRACE("clipboard, old-style from the enhanced");
                ExpectNear(DerivedOldStyleInk(screen, metafile), enhanced, 2);
            }
            DeleteEnhMetaFile(metafile);
            continue;
        }

        HGLOBAL block = release2::MakeMetafilePict(rect);
        ASSERT_NE(block, nullptr);
        auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
        ExpectMeasuredClips(pict->hMF, rect);
        {
            SCOPED_TRACE("clipboard, old-style");
            ExpectInkLike(OldStyleInk(screen, pict->hMF, pict->xExt, pict->yExt), screenInk);
        }
        DeleteMetaFile(pict->hMF);
        GlobalUnlock(block);
        GlobalFree(block);

        HENHMETAFILE metafile = release2::RenderSelectionMetafile(rect, nullptr);
        ASSERT_NE(metafile, nullptr);
        {
            SCOPED_TRACE("clipboard, enhanced");
            ExpectInkLike(EnhancedInk(screen, metafile), screenInk);
        }
        DeleteEnhMetaFile(metafile);

        sketch->windowRect = rect;
        GetTempFileNameA(folder, "wmf", 0, path);
        ASSERT_EQ(release2::SaveSketchPicture(path, false), 0);
        {
            SCOPED_TRACE(".wmf file");
            ExpectInkLike(PlaceableFileInk(path), screenInk);
        }
        DeleteFileA(path);
        GetTempFileNameA(folder, "emf", 0, path);
        ASSERT_EQ(release2::SaveSketchPicture(path, true), 0);
        metafile = GetEnhMetaFileA(path);
        ASSERT_NE(metafile, nullptr);
        {
            SCOPED_TRACE(".emf file");
            ExpectInkLike(EnhancedInk(screen, metafile), screenInk);
        }
        DeleteEnhMetaFile(metafile);
        DeleteFileA(path);
    }
}
