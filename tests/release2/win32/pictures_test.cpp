#include "release2/platform/win32/pictures.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object_tables.h"
#include "engine/core/ptr_list.h"
#include "engine/core/drawing_pass.h"
#include "engine/core/services/coord_systems.h"
#include "engine/core/services/drawing_metrics.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/preferences.h"
#include "engine/core/straight_objects.h"
#include "engine/docio/streams.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/fonts.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/ui_fonts.h"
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
        // The screen's margins round texts, as the program's start sets them.
        savedMetrics = DrawingMetrics;
        ASSERT_TRUE(InitDrawingMetrics());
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
        DrawingMetrics = savedMetrics;
    }
    // The pixels of the segment after playing into a white 32-bit canvas.
    static RECT InkOf(const DibCanvas& canvas) { return canvas.Extent(RGB(255, 255, 255)); }

    Sketch* sketch = nullptr;
    HDC screen = nullptr;
    GraphicsPort port{};
    Preferences saved{};
    DrawingMetricsRecord savedMetrics{};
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

// An enhanced picture's frame on the screen, `zoom` times its size.
SIZE EnhancedFrameOnScreen(HDC screen, HENHMETAFILE metafile, double zoom = 1) {
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(metafile, sizeof h, &h);
    return FrameOnScreen(screen, LONG(zoom * (h.rclFrame.right - h.rclFrame.left)),
                         LONG(zoom * (h.rclFrame.bottom - h.rclFrame.top)));
}

// The ink of an enhanced metafile played into a rectangle of its frame's size.
RECT EnhancedInk(HDC screen, HENHMETAFILE metafile) {
    const SIZE size = EnhancedFrameOnScreen(screen, metafile);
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

// Pictures and the screen drawn into white canvases, where each text's ink is looked for
// in its own part.
using Canvas = std::unique_ptr<DibCanvas>;

Canvas WhiteCanvas(int width, int height) {
    Canvas canvas = std::make_unique<DibCanvas>(std::max(width, 1), std::max(height, 1));
    canvas->Fill(RGB(255, 255, 255));
    return canvas;
}

// The box of the pixels of `area` that are not white (empty when there are none), and how
// much ink they hold: the sum of their darkness, a black pixel counting 1.
// The dark pixels of an area: their bounds, their darkness (a black pixel counts 1), and
// the longest row of pixels darker than mid-grey side by side (a fraction's bar).
struct Ink {
    RECT box;
    double weight;
    LONG longestRun = 0;
};
Ink InkWithin(const DibCanvas& canvas, const RECT& area) {
    const std::vector<uint32_t> pixels = canvas.Snapshot();
    Ink ink{ { area.right, area.bottom, area.left, area.top }, 0 };
    for (LONG y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, canvas.height()); ++y) {
        LONG run = 0;
        for (LONG x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, canvas.width()); ++x) {
            const uint32_t p = pixels[size_t(y) * canvas.width() + x] & 0xFFFFFF;
            const bool dark = int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF) < 384;
            run = dark ? run + 1 : 0;
            ink.longestRun = std::max(ink.longestRun, run);
            if (p == 0xFFFFFF) continue;
            ink.box = { std::min(ink.box.left, x), std::min(ink.box.top, y), std::max(ink.box.right, x + 1),
                        std::max(ink.box.bottom, y + 1) };
            ink.weight += (765 - int((p >> 16) & 0xFF) - int((p >> 8) & 0xFF) - int(p & 0xFF)) / 765.0;
        }
    }
    return ink;
}

// A picture of the sketch: where the sketch's (0, 0) is in it and how many of its pixels
// a sketch unit is. A picture made at picture scale 2 sets its texts again in fonts twice
// the screen's.
struct Picture {
    const char* form;
    Canvas canvas;
    POINT origin;
    double scaleX, scaleY;
    bool setAtScale2 = false;
};

Picture ScaledPicture(const char* form, Canvas canvas, POINT origin, int32_t scale) {
    return { form, std::move(canvas), origin, double(scale), double(scale), scale == 2 };
}

// The current sketch drawn as the screen draws it, unselected, in sketch coordinates.
Canvas ScreenCanvas() {
    Canvas canvas = WhiteCanvas(400, 300);
    GraphicsPort port{};
    port.dc = port.windowDC = canvas->dc();
    port.lineBounds = port.paintRect = { 0, 0, 400, 300 };
    ScreenRect all = { 0, 0, 400, 300 };
    DrawSketch(&port, &all);
    return canvas;
}

// A program that plays a picture inside its own drawing, for the scope's life: its DC
// holds a state of its own (a large bold face, a map that halves its units), which it
// saves before it sets the picture's map from the device's units, and puts back after
// the play. A picture that put a state back by the level its own save was given reached
// this one in the middle of the play: the texts after it came out in the program's face
// under the program's map.
class EmbeddingPlayer {
public:
    // An old-style picture, which holds no size of its own, is mapped onto `oldStyleSize`
    // pixels; an enhanced one is played into a rectangle.
    explicit EmbeddingPlayer(HDC dc, SIZE oldStyleSize = {}) : dc_(dc) {
        font_ = CreateFontA(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_ROMAN, nullptr);
        previous_ = SelectObject(dc_, font_);
        SetMapMode(dc_, MM_ANISOTROPIC);
        SetWindowExtEx(dc_, 2, 2, nullptr);
        SetViewportExtEx(dc_, 1, 1, nullptr);
        saved_ = SaveDC(dc_) != 0;
        EXPECT_TRUE(font_ && saved_) << "the player's own state";
        SetMapMode(dc_, MM_TEXT);
        if (oldStyleSize.cx > 0) {
            SetMapMode(dc_, MM_ANISOTROPIC);
            SetViewportExtEx(dc_, oldStyleSize.cx, oldStyleSize.cy, nullptr);
        }
    }
    ~EmbeddingPlayer() {
        if (saved_) RestoreDC(dc_, -1);
        SetMapMode(dc_, MM_TEXT);
        SelectObject(dc_, previous_);
        DeleteObject(font_);
    }
    EmbeddingPlayer(const EmbeddingPlayer&) = delete;
    EmbeddingPlayer& operator=(const EmbeddingPlayer&) = delete;

private:
    HDC dc_;
    HFONT font_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    bool saved_ = false;
};

// Every state an old-style picture puts back is the one it saved last (a negative,
// relative level): a positive level is the player's own once the player has saved.
int CALLBACK CheckRestoreLevel(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM) {
    if (record->rdFunction == META_RESTOREDC) {
        EXPECT_LT(int16_t(record->rdParm[0]), 0) << "a state put back by its level";
    }
    return 1;
}

void ExpectRelativeRestores(HMETAFILE metafile) { EnumMetaFile(nullptr, metafile, CheckRestoreLevel, 0); }

// An old-style metafile played into `size` pixels by an embedding player.
Canvas OldStyleInto(HMETAFILE metafile, SIZE size) {
    ExpectRelativeRestores(metafile);
    Canvas canvas = WhiteCanvas(size.cx, size.cy);
    const EmbeddingPlayer player(canvas->dc(), size);
    PlayMetaFile(canvas->dc(), metafile);
    return canvas;
}

// An old-style metafile played into a rectangle of its frame's size (0.01 mm) on the
// screen, as a program that pastes it plays it.
Canvas OldStylePlayed(HDC screen, HMETAFILE metafile, LONG xExt, LONG yExt) {
    return OldStyleInto(metafile, FrameOnScreen(screen, xExt, yExt));
}

// The full edition's forms, or figlate's when `later`, for a scope: the full edition's
// come back at its end, after a failure too.
struct ReleaseForms {
    explicit ReleaseForms(bool later) {
        if (later) InstallLaterRelease();
    }
    ~ReleaseForms() { ResetLaterForms(); }
    ReleaseForms(const ReleaseForms&) = delete;
    ReleaseForms& operator=(const ReleaseForms&) = delete;
};

// One picture of the selection that a program puts on the clipboard: an enhanced one, or
// an old-style one with its extent (0.01 mm). `derived`: the program puts no old-style
// picture of its own, and the system makes one of this enhanced one for the programs that
// read that form.
struct ClipboardPicture {
    const char* form;
    HENHMETAFILE enhanced = nullptr;
    HMETAFILE oldStyle = nullptr;
    LONG xExt = 0, yExt = 0;
    bool derived = false;
};

// Hands `check` each picture of `rect` that the current program puts on the clipboard at
// the current picture scale, freed afterwards: figmantle's enhanced one (`later` false),
// or figlate's old-style one and its enhanced one.
template <typename Check>
void ForEachClipboardPicture(bool later, ScreenRect rect, Check check) {
    if (!later) {
        HENHMETAFILE metafile = RenderSelectionMetafile(&rect);
        ASSERT_NE(metafile, nullptr);
        check(ClipboardPicture{ "clipboard, enhanced", metafile, nullptr, 0, 0, true });
        DeleteEnhMetaFile(metafile);
        return;
    }
    HGLOBAL block = release2::MakeMetafilePict(rect);
    ASSERT_NE(block, nullptr);
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
    check(ClipboardPicture{ "clipboard, old-style", nullptr, pict->hMF, pict->xExt, pict->yExt, false });
    DeleteMetaFile(pict->hMF);
    GlobalUnlock(block);
    GlobalFree(block);
    HENHMETAFILE metafile = release2::RenderSelectionMetafile(rect, nullptr);
    ASSERT_NE(metafile, nullptr);
    check(ClipboardPicture{ "clipboard, enhanced", metafile });
    DeleteEnhMetaFile(metafile);
}

// An enhanced metafile played into a rectangle of its frame's size.
Canvas EnhancedPlayed(HDC screen, HENHMETAFILE metafile) {
    const SIZE size = EnhancedFrameOnScreen(screen, metafile);
    Canvas canvas = WhiteCanvas(size.cx, size.cy);
    const EmbeddingPlayer player(canvas->dc());
    const RECT whole = { 0, 0, size.cx, size.cy };
    PlayEnhMetaFile(canvas->dc(), metafile, &whole);
    return canvas;
}

// An old-style picture, deleted at the end of its scope, and the pixels it is played into:
// null when it could not be had.
struct OldStylePicture {
    HMETAFILE metafile;
    SIZE size;
    OldStylePicture(HMETAFILE m, SIZE s) : metafile(m), size(s) {}
    ~OldStylePicture() {
        if (metafile) DeleteMetaFile(metafile);
    }
    OldStylePicture(const OldStylePicture&) = delete;
    OldStylePicture& operator=(const OldStylePicture&) = delete;
};

// The picture of a placeable metafile file, at its own size.
OldStylePicture ReadPlaceableFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() <= 22) return { nullptr, {} };
    return { SetMetaFileBitsEx(UINT(file.size() - 22), file.data() + 22),
             { file[10] | file[11] << 8, file[12] | file[13] << 8 } };
}

// A placeable metafile file played at its own size.
Canvas PlaceableFilePlayed(const char* path) {
    const OldStylePicture picture = ReadPlaceableFile(path);
    return picture.metafile ? OldStyleInto(picture.metafile, picture.size) : WhiteCanvas(1, 1);
}

// The texts an old-style metafile writes with a clipping rectangle, and those rectangles.
int CALLBACK CollectClips(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM user) {
    auto* out = reinterpret_cast<std::vector<RECT>*>(user);
    const auto* p = reinterpret_cast<const int16_t*>(record->rdParm);
    if (record->rdFunction == META_EXTTEXTOUT && (p[3] & ETO_CLIPPED)) out->push_back({ p[4], p[5], p[6], p[7] });
    return 1;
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

// The sketch's objects drawn as the pictures of an embedded object are (the screen's
// drawing pass in the window's units: 400 by 300, a hundredth of an inch each), played by
// its container at the window's size.
void DrawEmbedded(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 400, 300, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    GraphicsPort port{};
    port.dc = port.windowDC = dc;
    port.lineBounds = port.paintRect = { 0, 0, 400, 300 };
    ScreenRect all = { -1, -1, 401, 301 };
    DrawSketch(&port, &all);
}

// The embedded object's old-style picture, played at the window's size.
OldStylePicture EmbeddedOldStyle() {
    HDC dc = CreateMetaFileA(nullptr);
    if (dc) DrawEmbedded(dc);
    return { dc ? CloseMetaFile(dc) : nullptr, { 400, 300 } };
}

Canvas EmbeddedOldStylePlayed() {
    const OldStylePicture picture = EmbeddedOldStyle();
    if (!picture.metafile) return WhiteCanvas(1, 1);
    ExpectMeasuredClips(picture.metafile, { 0, 0, 400, 300 });
    return OldStyleInto(picture.metafile, picture.size);
}

// Each text record of an enhanced metafile places its characters at the advances the
// screen gives them in the record's font (its height in the picture's logical units,
// which are the screen's pixels at the picture's scale).
struct RecordedTexts {
    std::vector<LOGFONTW> fonts;  // by object index
    LOGFONTW current{};
    int checked = 0;
};

int CALLBACK CheckAdvances(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM user) {
    auto* seen = reinterpret_cast<RecordedTexts*>(user);
    const auto* bytes = reinterpret_cast<const BYTE*>(record);
    if (record->iType == EMR_EXTCREATEFONTINDIRECTW) {
        const auto* font = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
        if (seen->fonts.size() <= font->ihFont) seen->fonts.resize(font->ihFont + 1);
        seen->fonts[font->ihFont] = font->elfw.elfLogFont;
    } else if (record->iType == EMR_SELECTOBJECT) {
        const DWORD index = reinterpret_cast<const EMRSELECTOBJECT*>(record)->ihObject;
        if (index < seen->fonts.size() && seen->fonts[index].lfHeight) seen->current = seen->fonts[index];
    } else if (record->iType == EMR_EXTTEXTOUTW) {
        const EMRTEXT& t = reinterpret_cast<const EMREXTTEXTOUTW*>(record)->emrtext;
        const auto* text = reinterpret_cast<const WCHAR*>(bytes + t.offString);
        const auto* dx = reinterpret_cast<const INT*>(bytes + t.offDx);
        HDC screen = GetDC(nullptr);
        HFONT font = CreateFontIndirectW(&seen->current);
        HGDIOBJ previous = SelectObject(screen, font);
        std::vector<INT> ends(t.nChars);
        SIZE all{};
        int fit = 0;
        GetTextExtentExPointW(screen, text, int(t.nChars), 0x7FFFFFFF, &fit, ends.data(), &all);
        SelectObject(screen, previous);
        DeleteObject(font);
        ReleaseDC(nullptr, screen);
        std::string got, want;
        for (DWORD i = 0; i < t.nChars; ++i) {
            got += std::to_string(dx[i]) + " ";
            want += std::to_string(ends[i] - (i ? ends[i - 1] : 0)) + " ";
        }
        EXPECT_EQ(got, want) << "the advances of \"" << std::string(text, text + t.nChars) << "\" in a font "
                             << seen->current.lfHeight << " high";
        ++seen->checked;
    }
    return 1;
}

void ExpectScreenAdvances(HENHMETAFILE metafile) {
    RecordedTexts seen;
    EnumEnhMetaFile(nullptr, metafile, CheckAdvances, &seen, nullptr);
    EXPECT_GT(seen.checked, 0);
}

// The enhanced one spreads the window's units over its frame in the screen's pixels: 4
// inches by 3 are about 384 by 288 of them, a logical unit 0.96 of a pixel. However its
// player realises the fonts there (Wine truncates 11.52 pixels to 11), each character
// stands where the screen puts it, at that scale.
void ExpectEmbeddedEnhancedAdvances() {
    const RECT frame = { 0, 0, 400 * 2540 / 100, 300 * 2540 / 100 };
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    ASSERT_NE(dc, nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExtEx(dc, MulDiv(frame.right, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, HORZSIZE) * 100),
                     MulDiv(frame.bottom, GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, VERTSIZE) * 100), nullptr);
    DrawEmbedded(dc);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    ASSERT_NE(metafile, nullptr);
    SCOPED_TRACE("embedded object, enhanced");
    ExpectScreenAdvances(metafile);
    DeleteEnhMetaFile(metafile);
}

// The old-style picture another program gets from an enhanced one on the clipboard,
// played at the enhanced one's frame on the screen, `zoom` times its size.
OldStylePicture DerivedOldStyle(HDC screen, HENHMETAFILE metafile, double zoom = 1) {
    const SIZE size = EnhancedFrameOnScreen(screen, metafile, zoom);
    const UINT bytes = GetWinMetaFileBits(metafile, 0, nullptr, MM_ANISOTROPIC, screen);
    std::vector<BYTE> bits(bytes);
    if (!bytes || GetWinMetaFileBits(metafile, bytes, bits.data(), MM_ANISOTROPIC, screen) != bytes)
        return { nullptr, size };
    return { SetMetaFileBitsEx(bytes, bits.data()), size };
}

Canvas DerivedOldStylePlayed(HDC screen, HENHMETAFILE metafile) {
    const OldStylePicture picture = DerivedOldStyle(screen, metafile);
    return picture.metafile ? OldStyleInto(picture.metafile, picture.size) : WhiteCanvas(1, 1);
}

// A text of the sketch: the part of the screen it is looked for in, its ink there, and
// its ink drawn on the screen in fonts twice the screen's.
struct ScreenText {
    RECT area;
    Ink ink;
    Ink atScale2;
    bool fraction = false;
};

std::vector<ScreenText> ScreenTexts(Sketch* sketch, const DibCanvas& screen) {
    std::vector<ScreenText> texts;
    for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch) {
        if (o->objectClass != kClassCaption) continue;
        const ScreenRect& b = o->bounds;
        const RECT area = { b.left - 3, b.top - 3, b.right + 3, b.bottom + 3 };
        Canvas doubled = WhiteCanvas(2 * (area.right - area.left) + 40, 4 * (area.bottom - area.top) + 40);
        GraphicsPort port{};
        port.dc = port.windowDC = doubled->dc();
        DrawCaptionTextAt(&port, o, 10, 10 + 2 * (b.bottom - b.top), 2.0);
        texts.push_back({ area, InkWithin(screen, area), InkWithin(*doubled, { 0, 0, doubled->width(), doubled->height() }) });
    }
    return texts;
}

// Each text has its ink in the picture where the screen has it, at the picture's scale,
// each edge within 2 pixels: it starts where the screen's starts, and reaches as far as
// the screen draws it in the picture's fonts (the rounded advances of fonts twice the
// size need not add up to twice the screen's). Its ink is no heavier than the screen's
// by more than a fifth.
void ExpectTextsAsOnScreen(const Picture& picture, const std::vector<ScreenText>& texts) {
    SCOPED_TRACE(picture.form);
    for (const ScreenText& text : texts) {
        const RECT& a = text.area;
        SCOPED_TRACE(testing::Message() << "the text in " << a.left << "," << a.top << "," << a.right << ","
                                        << a.bottom);
        auto x = [&](LONG v) { return LONG(std::lround((v - picture.origin.x) * picture.scaleX)); };
        auto y = [&](LONG v) { return LONG(std::lround((v - picture.origin.y) * picture.scaleY)); };
        const RECT& screen = text.ink.box;
        RECT want = { x(screen.left), y(screen.top), x(screen.right), y(screen.bottom) };
        double weight = text.ink.weight * picture.scaleX * picture.scaleY;
        if (picture.setAtScale2) {
            const RECT& twice = text.atScale2.box;
            want.right = want.left + twice.right - twice.left;
            want.bottom = want.top + twice.bottom - twice.top;
            weight = text.atScale2.weight;
        }
        const Ink got = InkWithin(*picture.canvas, { x(a.left), y(a.top), x(a.right), y(a.bottom) });
        EXPECT_NEAR(got.box.left, want.left, 2);
        EXPECT_NEAR(got.box.top, want.top, 2);
        EXPECT_NEAR(got.box.right, want.right, 2);
        EXPECT_NEAR(got.box.bottom, want.bottom, 2);
        EXPECT_LE(got.weight, weight * 1.2);
        if (text.fraction) {
            const LONG bar = picture.setAtScale2 ? text.atScale2.longestRun
                                                 : LONG(std::lround(text.ink.longestRun * picture.scaleX));
            EXPECT_GE(got.longestRun, bar - 2) << "the fraction's bar";
        }
    }
}

}  // namespace

// Captions of a length measurement's text (a bar over "AB"), a calculation's (a subscript)
// and a function's (its variable in parentheses of the symbol face), a caption of two rows
// and a fraction: each picture form either program makes, at picture scale 1 and 2, shows
// each text where the screen shows it, its far edge too, and no heavier, a fraction's bar
// as long as the screen's, played at its size by another program that saved its own
// drawing state first: figlate's two clipboard pictures and its two files, figmantle's
// enhanced clipboard picture, the old-style one the system derives from it and the
// old-style picture of an embedded object; the enhanced pictures, the embedded object's
// too, record the screen's advances. (The text runs were measured on the picture's DC and
// drawn clipped to what came back: an old-style metafile's DC cannot measure, and its
// runs, clipped to rectangles of garbage, showed a character here and there or nothing. An
// enhanced metafile's DC realises a font a pixel smaller under a map a hair below 1:1, and
// its runs, placed and recorded with those advances, overlapped when played; a glyph of a
// symbol face without TrueType outlines went in as a filled outline with an edge in the
// text's colour, black and bold beside the screen's. A fraction's bar, a rectangle one
// pixel high, was lost where the system derives an old-style picture from an enhanced one:
// that conversion keeps a rectangle's far edges inside it.)
TEST_F(SketchPictureTest, EveryPictureFormShowsTheTextWhereTheScreenDoes) {
    // The faces the program offers, and the math symbol face it would choose: the host's
    // may have no TrueType outlines, and a picture then carries its glyphs as shapes.
    static const bool fonts = BuildFontList();
    ASSERT_TRUE(fonts);
    ChooseMathSymbolFont();
    const ScreenRect rect = { 20, 20, 240, 170 };
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    for (bool later : { false, true }) {
        SCOPED_TRACE(later ? "figlate" : "figmantle");
        const ReleaseForms forms(later);
        EndPictureSketch(sketch);
        // The segment lies outside the pictures.
        sketch = BeginSegmentSketch(300, 250, 380, 290);
        ASSERT_NE(sketch, nullptr);
        DeselectAll();
        ASSERT_TRUE(AddPictureLayoutCaption("<H<T'm'><SO2<T'AB'>><T' = 5.29 cm'>>", 40, 30));
        ASSERT_TRUE(AddPictureLayoutCaption("<H<-<T'm'><T'1'>><T' = 5.00'>>", 40, 60));
        ASSERT_TRUE(AddPictureLayoutCaption("<H<T'f'><(<T'x'>><T' = x*x'>>", 40, 90));
        ASSERT_TRUE(AddPictureCaption("t1: (-7.06, -5.09)\nHide Segment", 40, 120));
        ASSERT_TRUE(AddPictureLayoutCaption("<H<T'x+'></<T'1'><T'3'>>>", 170, 30));
        DeselectAll();
        const Canvas screenCanvas = ScreenCanvas();
        std::vector<ScreenText> texts = ScreenTexts(sketch, *screenCanvas);
        ASSERT_EQ(texts.size(), 5u);
        ASSERT_GT(texts.back().area.left, 150);
        texts.back().fraction = true;
        ASSERT_GT(texts.back().ink.longestRun, 8) << "no bar in the fraction on the screen";
        if (!later) {
            ExpectTextsAsOnScreen({ "embedded object, old-style", EmbeddedOldStylePlayed(), { 0, 0 }, 1, 1 }, texts);
            ExpectEmbeddedEnhancedAdvances();
        }
        for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch)
            if (o->objectClass == kClassCaption) SelectSketchObject(o);
        const POINT corner = { rect.left, rect.top };
        for (int32_t scale : { 1, 2 }) {
            SCOPED_TRACE(testing::Message() << "picture scale " << scale);
            ThePreferences().clipboardScale = scale;
            ForEachClipboardPicture(later, rect, [&](const ClipboardPicture& p) {
                if (p.oldStyle) {
                    if (scale == 1) ExpectMeasuredClips(p.oldStyle, rect);
                    ExpectTextsAsOnScreen(
                        ScaledPicture(p.form, OldStylePlayed(screen, p.oldStyle, p.xExt, p.yExt), corner, scale), texts);
                    return;
                }
                ExpectTextsAsOnScreen(ScaledPicture(p.form, EnhancedPlayed(screen, p.enhanced), corner, scale), texts);
                ExpectScreenAdvances(p.enhanced);
                if (p.derived)
                    ExpectTextsAsOnScreen(ScaledPicture("clipboard, old-style from the enhanced",
                                                        DerivedOldStylePlayed(screen, p.enhanced), corner, scale),
                                          texts);
            });
            // Only figlate writes them into files as well.
            if (!later) continue;
            const ScreenRect window = sketch->windowRect;
            sketch->windowRect = rect;
            GetTempFileNameA(folder, "wmf", 0, path);
            ASSERT_EQ(release2::SaveSketchPicture(path, false), 0);
            ExpectTextsAsOnScreen(ScaledPicture(".wmf file", PlaceableFilePlayed(path), corner, scale), texts);
            DeleteFileA(path);
            GetTempFileNameA(folder, "emf", 0, path);
            ASSERT_EQ(release2::SaveSketchPicture(path, true), 0);
            sketch->windowRect = window;
            HENHMETAFILE metafile = GetEnhMetaFileA(path);
            ASSERT_NE(metafile, nullptr);
            ExpectTextsAsOnScreen(ScaledPicture(".emf file", EnhancedPlayed(screen, metafile), corner, scale), texts);
            DeleteEnhMetaFile(metafile);
            DeleteFileA(path);
        }
    }

}

namespace {

// A text record of a picture: its characters (narrowed to bytes, the middle dot
// included), where it starts (in device pixels where a player met it), and the height of
// the font the player held for it, in the picture's own units.
struct PlayedText {
    std::string text;
    POINT at;
    LONG fontHeight;
};
struct PlayedPicture {
    const char* form;
    Canvas canvas;
    std::vector<PlayedText> texts;
};

// The text of an enhanced metafile's text record, at its reference point.
PlayedText EnhancedText(const ENHMETARECORD* record) {
    const EMRTEXT& t = reinterpret_cast<const EMREXTTEXTOUTW*>(record)->emrtext;
    const auto* chars = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(record) + t.offString);
    std::string text;
    for (DWORD i = 0; i < t.nChars; ++i) text += char(chars[i]);
    return { text, { t.ptlReference.x, t.ptlReference.y }, 0 };
}

// Notes a text where the player's DC puts it, with the height of the font it holds.
void NoteText(HDC dc, PlayedText text, std::vector<PlayedText>* out) {
    LPtoDP(dc, &text.at, 1);
    LOGFONTW font{};
    GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
    text.fontHeight = font.lfHeight;
    out->push_back(std::move(text));
}

int CALLBACK PlayEnhancedNotingTexts(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, int handles,
                                     LPARAM user) {
    PlayEnhMetaFileRecord(dc, table, record, UINT(handles));
    if (record->iType == EMR_EXTTEXTOUTW)
        NoteText(dc, EnhancedText(record), reinterpret_cast<std::vector<PlayedText>*>(user));
    return 1;
}

int CALLBACK PlayOldStyleNotingTexts(HDC dc, HANDLETABLE* table, METARECORD* record, int handles, LPARAM user) {
    PlayMetaFileRecord(dc, table, record, UINT(handles));
    std::vector<MetafileText> text;
    CollectText(dc, table, record, handles, reinterpret_cast<LPARAM>(&text));
    if (!text.empty())
        NoteText(dc, { text[0].text, { text[0].x, text[0].y }, 0 }, reinterpret_cast<std::vector<PlayedText>*>(user));
    return 1;
}

// The pictures played as EnhancedPlayed and OldStylePlayed play them (the old-style one
// into `size` pixels), noting their texts on the way.
PlayedPicture EnhancedPlayedNotingTexts(const char* form, HDC screen, HENHMETAFILE metafile) {
    const SIZE size = EnhancedFrameOnScreen(screen, metafile);
    PlayedPicture played{ form, WhiteCanvas(size.cx, size.cy), {} };
    const EmbeddingPlayer player(played.canvas->dc());
    const RECT whole = { 0, 0, size.cx, size.cy };
    EnumEnhMetaFile(played.canvas->dc(), metafile, PlayEnhancedNotingTexts, &played.texts, &whole);
    return played;
}

PlayedPicture OldStylePlayedNotingTexts(const char* form, HMETAFILE metafile, SIZE size) {
    {
        SCOPED_TRACE(form);
        ExpectRelativeRestores(metafile);
    }
    PlayedPicture played{ form, WhiteCanvas(size.cx, size.cy), {} };
    const EmbeddingPlayer player(played.canvas->dc(), size);
    EnumMetaFile(played.canvas->dc(), metafile, PlayOldStyleNotingTexts, reinterpret_cast<LPARAM>(&played.texts));
    return played;
}

// An old-style picture that may be missing (the derived one, the file's, the embedded
// object's), played as OldStylePlayedNotingTexts plays it.
PlayedPicture OldStylePlayedNotingTexts(const char* form, const OldStylePicture& picture) {
    if (!picture.metafile) return { form, WhiteCanvas(1, 1), {} };
    return OldStylePlayedNotingTexts(form, picture.metafile, picture.size);
}

// A tick number with a power of ten: its text ends in the middle dot and 10, and the
// next text is its exponent.
bool IsPowerOfTen(const std::string& text) {
    return text.size() > 3 && text.compare(text.size() - 3, 3, "\xB7" "10") == 0;
}

// A font `scale` times as high as an interface font, on the screen for the scope's life.
class ScaledFont {
public:
    ScaledFont(HDC dc, HFONT base, int32_t scale) : dc_(dc) {
        LOGFONTA font{};
        GetObjectA(base, sizeof font, &font);
        font.lfHeight *= scale;
        font_ = CreateFontIndirectA(&font);
        previous_ = SelectObject(dc_, font_);
    }
    ~ScaledFont() {
        SelectObject(dc_, previous_);
        DeleteObject(font_);
    }
    ScaledFont(const ScaledFont&) = delete;
    ScaledFont& operator=(const ScaledFont&) = delete;
    SIZE Extent(const std::string& text) const {
        SIZE size{};
        GetTextExtentPoint32A(dc_, text.c_str(), int(text.size()), &size);
        return size;
    }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

LONG FontHeightOf(HFONT font) {
    LOGFONTA lf{};
    GetObjectA(font, sizeof lf, &lf);
    return lf.lfHeight;
}

// The size of a text's ink drawn alone in the small interface font `scale` times as high.
SIZE SmallInkAtScale(int32_t scale, const std::string& text) {
    Canvas canvas = WhiteCanvas(40 * scale, 30 * scale);
    const ScaledFont font(canvas->dc(), SmallUiFont(), scale);
    SetBkMode(canvas->dc(), TRANSPARENT);
    TextOutA(canvas->dc(), 5, 5, text.c_str(), int(text.size()));
    const RECT box = InkWithin(*canvas, { 0, 0, canvas->width(), canvas->height() }).box;
    return { box.right - box.left, box.bottom - box.top };
}

// A tick number's power of ten on the screen: its exponent, where the screen starts it,
// and its ink there.
struct ScreenExponent {
    std::string text;
    POINT at;
    RECT ink;
};

// The sketch's texts drawn on an enhanced metafile in the screen's own units start where
// the screen starts them: a picture's texts are measured on the screen in the screen's
// fonts, as the screen's are.
int CALLBACK CollectEnhancedTexts(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM user) {
    if (record->iType == EMR_EXTTEXTOUTW)
        reinterpret_cast<std::vector<PlayedText>*>(user)->push_back(EnhancedText(record));
    return 1;
}

// The test's sketch replaced by one with a coordinate system whose unit is a length of
// `unit` cm, its grid hidden (its lines would cross the numbers) and its segment outside
// the pictures: the coordinate system, or null when it could not be made.
SketchObject* BeginAxisPictureSketch(Sketch** sketch, double unit) {
    EndPictureSketch(*sketch);
    *sketch = BeginSegmentSketch(370, 280, 390, 295);
    SketchObject* system = *sketch ? AddPictureCoordSystem(120, 90, unit) : nullptr;
    if (system) system->hidden = kHiddenByUser;
    return system;
}

// Selects the coordinate system's two axes, whose pictures the clipboard takes.
bool SelectBothAxes(SketchObject* system) {
    int32_t count = 0;
    SketchObject* const* axes = reinterpret_cast<SketchObject* const*>(PtrListItems(system->parents, &count));
    if (count != 2) return false;
    SelectSketchObject(axes[0]);
    SelectSketchObject(axes[1]);
    return true;
}

std::vector<ScreenExponent> ScreenExponents(HDC screen, const DibCanvas& canvas) {
    std::vector<PlayedText> texts;
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    if (!dc) return {};
    GraphicsPort port{};
    port.dc = port.windowDC = dc;
    port.lineBounds = port.paintRect = { 0, 0, 400, 300 };
    ScreenRect all = { 0, 0, 400, 300 };
    DrawSketch(&port, &all);
    if (HENHMETAFILE metafile = CloseEnhMetaFile(dc)) {
        EnumEnhMetaFile(nullptr, metafile, CollectEnhancedTexts, &texts, nullptr);
        DeleteEnhMetaFile(metafile);
    }
    std::vector<ScreenExponent> exponents;
    const ScaledFont small(screen, SmallUiFont(), 1);
    for (size_t i = 1; i < texts.size(); ++i) {
        if (!IsPowerOfTen(texts[i - 1].text)) continue;
        const PlayedText& e = texts[i];
        const SIZE size = small.Extent(e.text);
        exponents.push_back({ e.text, e.at, InkWithin(canvas, { e.at.x, e.at.y - 2, e.at.x + size.cx + 1,
                                                                e.at.y + size.cy + 1 }).box });
    }
    return exponents;
}

// The exponents of the axes' tick numbers the screen shows, at least three, each reading
// `text`; none when the screen shows otherwise.
std::vector<ScreenExponent> AxisExponentsOnScreen(HDC screen, const char* text) {
    const Canvas screenCanvas = ScreenCanvas();
    std::vector<ScreenExponent> exponents = ScreenExponents(screen, *screenCanvas);
    EXPECT_GE(exponents.size(), 3u) << "exponents on the screen";
    for (const ScreenExponent& e : exponents) EXPECT_EQ(e.text, text) << "an exponent on the screen";
    const bool asMeant =
        exponents.size() >= 3 && std::all_of(exponents.begin(), exponents.end(),
                                             [text](const ScreenExponent& e) { return e.text == text; });
    return asMeant ? exponents : std::vector<ScreenExponent>{};
}

// Each power of ten of `picture` (a sketch unit `scale` of its pixels, the sketch's
// `corner` at its top left) is written in a font that stands to its number's as the small
// interface font to the large one; its ink starts where the screen's does, moved and
// scaled as the picture moves and scales the sketch, and is as large as the exponent
// alone in the small font at that scale, so whole; and it is raised, ending above its
// number's baseline. The picture holds as many of them as the screen shows within `rect`.
void ExpectExponentsAsOnScreen(HDC screen, const PlayedPicture& picture, POINT corner, int32_t scale,
                               const ScreenRect& rect, const std::vector<ScreenExponent>& exponents) {
    SCOPED_TRACE(picture.form);
    const double proportion = double(FontHeightOf(SmallUiFont())) / FontHeightOf(LargeUiFont());
    size_t inside = 0;
    for (const ScreenExponent& e : exponents)
        inside += e.at.x >= rect.left && e.at.y >= rect.top && e.ink.right <= rect.right && e.ink.bottom <= rect.bottom;
    size_t seen = 0;
    const std::vector<PlayedText>& texts = picture.texts;
    for (size_t i = 1; i < texts.size(); ++i) {
        if (!IsPowerOfTen(texts[i - 1].text)) continue;
        const PlayedText &number = texts[i - 1], &power = texts[i];
        SCOPED_TRACE(testing::Message() << "the exponent \"" << power.text << "\" at " << power.at.x << ","
                                        << power.at.y);
        ++seen;
        ASSERT_NE(number.fontHeight, 0);
        EXPECT_NEAR(double(power.fontHeight) / number.fontHeight, proportion, 0.02)
            << "fonts " << power.fontHeight << " and " << number.fontHeight << " high";
        // The screen's exponent nearest to where the picture puts this one.
        const ScreenExponent* match = nullptr;
        LONG nearest = 8;
        for (const ScreenExponent& e : exponents) {
            const LONG d = std::abs(corner.x + power.at.x / scale - e.at.x) +
                           std::abs(corner.y + power.at.y / scale - e.at.y);
            if (d < nearest) nearest = d, match = &e;
        }
        ASSERT_NE(match, nullptr) << "no exponent there on the screen";
        EXPECT_EQ(power.text, match->text);
        SIZE powerSize, numberSize;
        {
            const ScaledFont small(screen, SmallUiFont(), scale);
            powerSize = small.Extent(power.text);
        }
        {
            const ScaledFont large(screen, LargeUiFont(), scale);
            numberSize = large.Extent(number.text);
        }
        const RECT ink = InkWithin(*picture.canvas, { power.at.x, power.at.y - 2 * scale,
                                                      power.at.x + powerSize.cx + scale,
                                                      power.at.y + powerSize.cy + scale }).box;
        const SIZE alone = SmallInkAtScale(scale, power.text);
        const LONG left = (match->ink.left - corner.x) * scale, top = (match->ink.top - corner.y) * scale;
        EXPECT_NEAR(ink.left, left, 2);
        EXPECT_NEAR(ink.top, top, 2);
        EXPECT_NEAR(ink.right, left + alone.cx, 2);
        EXPECT_NEAR(ink.bottom, top + alone.cy, 2);
        const RECT numberInk = InkWithin(*picture.canvas, { number.at.x, number.at.y, power.at.x - 1,
                                                            number.at.y + numberSize.cy }).box;
        EXPECT_LT(ink.bottom, numberInk.bottom - scale) << "the exponent stands on its number's baseline";
    }
    EXPECT_EQ(seen, inside);
}

}  // namespace

// A coordinate system whose unit is a length of 10^8 cm numbers its axes' ticks with
// powers of ten ("-2·10" with a small "-8" raised after it). Each picture form either
// program makes writes each exponent in the small interface font and shows it where and
// as large as the screen does, whole and raised: figmantle's enhanced clipboard picture,
// the old-style one the system derives from it and the embedded object's old-style
// picture, and figlate's two clipboard pictures and its old-style picture file, at
// picture scale 1 and 2, each played by a program that saved its own state first.
// (figmantle measured an exponent on the screen in the small font but wrote it into a
// picture in the number's large one, clipped to the small one's box: its "8" stood on
// the number's baseline, cut at its right edge. figlate's old-style pictures put the
// state back after each exponent by the level their save was given, which was the
// player's own: the numbers after the first exponent came out in the player's font
// under its map.)
TEST_F(SketchPictureTest, AxisExponentsInEveryPictureFormAsOnTheScreen) {
    SketchObject* system = BeginAxisPictureSketch(&sketch, 1e8);
    ASSERT_NE(system, nullptr);
    const std::vector<ScreenExponent> exponents = AxisExponentsOnScreen(screen, "-8");
    ASSERT_FALSE(exponents.empty());
    const ScreenRect rect = { 60, 0, 360, 260 };
    const POINT corner = { rect.left, rect.top };
    for (bool later : { false, true }) {
        SCOPED_TRACE(later ? "figlate" : "figmantle");
        const ReleaseForms forms(later);
        DeselectAll();
        if (!later) {
            ExpectExponentsAsOnScreen(screen,
                                      OldStylePlayedNotingTexts("embedded object, old-style", EmbeddedOldStyle()),
                                      { 0, 0 }, 1, { 0, 0, 400, 300 }, exponents);
        }
        ASSERT_TRUE(SelectBothAxes(system));
        for (int32_t scale : { 1, 2 }) {
            SCOPED_TRACE(testing::Message() << "picture scale " << scale);
            ThePreferences().clipboardScale = scale;
            ForEachClipboardPicture(later, rect, [&](const ClipboardPicture& p) {
                if (p.oldStyle) {
                    ExpectExponentsAsOnScreen(
                        screen, OldStylePlayedNotingTexts(p.form, p.oldStyle, FrameOnScreen(screen, p.xExt, p.yExt)),
                        corner, scale, rect, exponents);
                    return;
                }
                ExpectExponentsAsOnScreen(screen, EnhancedPlayedNotingTexts(p.form, screen, p.enhanced), corner, scale,
                                          rect, exponents);
                if (p.derived)
                    ExpectExponentsAsOnScreen(screen,
                                              OldStylePlayedNotingTexts("clipboard, old-style from the enhanced",
                                                                        DerivedOldStyle(screen, p.enhanced)),
                                              corner, scale, rect, exponents);
            });
            if (!later) continue;
            const ScreenRect window = sketch->windowRect;
            sketch->windowRect = rect;
            char folder[MAX_PATH], path[MAX_PATH];
            GetTempPathA(sizeof folder, folder);
            GetTempFileNameA(folder, "wmf", 0, path);
            ASSERT_EQ(release2::SaveSketchPicture(path, false), 0);
            sketch->windowRect = window;
            ExpectExponentsAsOnScreen(screen, OldStylePlayedNotingTexts(".wmf file", ReadPlaceableFile(path)), corner,
                                      scale, rect, exponents);
            DeleteFileA(path);
        }
    }
}

namespace {

// Plays a picture's records, its text records with their clips taken off when `user` is
// nonzero: so played, a text shows everything of its glyphs that the player draws.
int CALLBACK PlayEnhancedClippedOrNot(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, int handles,
                                      LPARAM user) {
    if (!user || record->iType != EMR_EXTTEXTOUTW) {
        PlayEnhMetaFileRecord(dc, table, record, UINT(handles));
        return 1;
    }
    const auto* bytes = reinterpret_cast<const BYTE*>(record);
    std::vector<BYTE> copy(bytes, bytes + record->nSize);
    reinterpret_cast<EMREXTTEXTOUTW*>(copy.data())->emrtext.fOptions &= ~ETO_CLIPPED;
    PlayEnhMetaFileRecord(dc, table, reinterpret_cast<const ENHMETARECORD*>(copy.data()), UINT(handles));
    return 1;
}

// The same for an old-style picture, whose text record holds a rectangle only for a clip
// or an opaque background. Its words: the size (two), the function, then y, x, the length,
// the options, the rectangle (four), the text and its advances.
int CALLBACK PlayOldStyleClippedOrNot(HDC dc, HANDLETABLE* table, METARECORD* record, int handles, LPARAM user) {
    const WORD options = record->rdFunction == META_EXTTEXTOUT ? record->rdParm[3] : 0;
    if (!user || !(options & ETO_CLIPPED)) {
        PlayMetaFileRecord(dc, table, record, UINT(handles));
        return 1;
    }
    const auto* words = reinterpret_cast<const WORD*>(record);
    std::vector<WORD> copy(words, words + record->rdSize);
    copy[6] = WORD(options & ~ETO_CLIPPED);
    if (!(options & ETO_OPAQUE)) copy.erase(copy.begin() + 7, copy.begin() + 11);
    auto* unclipped = reinterpret_cast<METARECORD*>(copy.data());
    unclipped->rdSize = DWORD(copy.size());
    PlayMetaFileRecord(dc, table, unclipped, UINT(handles));
    return 1;
}

// A picture played by an embedding player into `size` pixels, as recorded and with its
// texts' clips taken off.
struct PlayedBothWays {
    const char* form;
    Canvas asRecorded, unclipped;
};

PlayedBothWays EnhancedPlayedBothWays(const char* form, HENHMETAFILE metafile, SIZE size) {
    PlayedBothWays played{ form, WhiteCanvas(size.cx, size.cy), WhiteCanvas(size.cx, size.cy) };
    const RECT whole = { 0, 0, size.cx, size.cy };
    for (LPARAM unclipped : { 0, 1 }) {
        HDC dc = (unclipped ? played.unclipped : played.asRecorded)->dc();
        const EmbeddingPlayer player(dc);
        EnumEnhMetaFile(dc, metafile, PlayEnhancedClippedOrNot, reinterpret_cast<void*>(unclipped), &whole);
    }
    return played;
}

PlayedBothWays OldStylePlayedBothWays(const char* form, HMETAFILE metafile, SIZE size) {
    PlayedBothWays played{ form, WhiteCanvas(size.cx, size.cy), WhiteCanvas(size.cx, size.cy) };
    for (LPARAM unclipped : { 0, 1 }) {
        HDC dc = (unclipped ? played.unclipped : played.asRecorded)->dc();
        const EmbeddingPlayer player(dc, size);
        EnumMetaFile(dc, metafile, PlayOldStyleClippedOrNot, unclipped);
    }
    return played;
}

// A picture of the sketch (its `corner` at the picture's top left) played `zoom` times
// its size shows each of the screen's exponents that lie within `rect`, and no text of it
// loses a pixel to its clip.
void ExpectNothingClippedAway(const PlayedBothWays& played, double zoom, POINT corner, const ScreenRect& rect,
                              const std::vector<ScreenExponent>& exponents) {
    SCOPED_TRACE(played.form);
    for (const ScreenExponent& e : exponents) {
        if (e.at.x < rect.left || e.at.y < rect.top || e.ink.right > rect.right || e.ink.bottom > rect.bottom) continue;
        auto at = [zoom](LONG v, LONG from) { return LONG(zoom * (v - from)); };
        const RECT there = { at(e.ink.left, corner.x) - 2, at(e.ink.top, corner.y) - 2,
                             at(e.ink.right, corner.x) + 2, at(e.ink.bottom, corner.y) + 2 };
        EXPECT_GT(InkWithin(*played.asRecorded, there).weight, 0)
            << "no exponent where the screen has one at " << e.at.x << "," << e.at.y;
    }
    const std::vector<uint32_t> recorded = played.asRecorded->Snapshot(), unclipped = played.unclipped->Snapshot();
    ASSERT_EQ(recorded.size(), unclipped.size());
    const LONG width = played.asRecorded->width();
    RECT cut = { width, played.asRecorded->height(), 0, 0 };
    int32_t lost = 0;
    for (size_t i = 0; i < recorded.size(); ++i) {
        if (recorded[i] == unclipped[i]) continue;
        ++lost;
        const LONG x = LONG(i % size_t(width)), y = LONG(i / size_t(width));
        cut = { std::min(cut.left, x), std::min(cut.top, y), std::max(cut.right, x + 1), std::max(cut.bottom, y + 1) };
    }
    EXPECT_EQ(lost, 0) << "pixels of texts cut off by their clips, within " << cut.left << "," << cut.top << ","
                       << cut.right << "," << cut.bottom;
}

}  // namespace

// A coordinate system whose unit is a length of 10^9 cm ("2·10" with a small "-9"),
// copied at picture scale 1 in each picture form either program makes and played by
// another program enlarged, one and a half, two and three times: no tick number or
// exponent loses ink to the rectangle its text is clipped to, so that each form played
// again with its texts' clips taken off shows the same pixels. (Each tick text was
// clipped to its own extent, measured at the picture's size: the 8-pixel "-9" is 7
// pixels wide, the "9" set 3 pixels in, and hanging a pixel into the space it leaves.
// Enlarged, the player sets the larger glyphs at the enlarged advances, and their ink
// reached the clip's edge at twice the size and went past it at the other sizes: the
// right stem of the "9" was cut.)
TEST_F(SketchPictureTest, TickNumbersWholeInPicturesPlayedEnlarged) {
    SketchObject* system = BeginAxisPictureSketch(&sketch, 1e9);
    ASSERT_NE(system, nullptr);
    const std::vector<ScreenExponent> exponents = AxisExponentsOnScreen(screen, "-9");
    ASSERT_FALSE(exponents.empty());
    ThePreferences().clipboardScale = 1;
    const ScreenRect rect = { 60, 0, 360, 260 };
    const POINT corner = { rect.left, rect.top };
    for (double zoom : { 1.5, 2.0, 3.0 }) {
        SCOPED_TRACE(testing::Message() << "played " << zoom << " times its size");
        for (bool later : { false, true }) {
            SCOPED_TRACE(later ? "figlate" : "figmantle");
            const ReleaseForms forms(later);
            DeselectAll();
            if (!later) {
                const OldStylePicture embedded = EmbeddedOldStyle();
                ASSERT_NE(embedded.metafile, nullptr);
                const SIZE size = { LONG(zoom * embedded.size.cx), LONG(zoom * embedded.size.cy) };
                ExpectNothingClippedAway(OldStylePlayedBothWays("embedded object, old-style", embedded.metafile, size),
                                         zoom, { 0, 0 }, { 0, 0, 400, 300 }, exponents);
            }
            ASSERT_TRUE(SelectBothAxes(system));
            ForEachClipboardPicture(later, rect, [&](const ClipboardPicture& p) {
                if (p.oldStyle) {
                    const SIZE size = FrameOnScreen(screen, LONG(zoom * p.xExt), LONG(zoom * p.yExt));
                    ExpectNothingClippedAway(OldStylePlayedBothWays(p.form, p.oldStyle, size), zoom, corner, rect,
                                             exponents);
                    return;
                }
                ExpectNothingClippedAway(
                    EnhancedPlayedBothWays(p.form, p.enhanced, EnhancedFrameOnScreen(screen, p.enhanced, zoom)), zoom,
                    corner, rect, exponents);
                if (!p.derived) return;
                const OldStylePicture derived = DerivedOldStyle(screen, p.enhanced, zoom);
                ASSERT_NE(derived.metafile, nullptr);
                ExpectNothingClippedAway(
                    OldStylePlayedBothWays("clipboard, old-style from the enhanced", derived.metafile, derived.size),
                    zoom, corner, rect, exponents);
            });
        }
    }
}
