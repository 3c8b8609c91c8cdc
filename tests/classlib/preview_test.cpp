// The print preview's pages: each is recorded and smoothed once and kept for the paints
// after it until it is made current again or shown at another size; without the memory
// for smoothing it is played straight at every paint.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "classlib/gdi.h"
#include "classlib/preview.h"
#include "classlib/print.h"
#include "classlib/view.h"
#include "tests/classlib/one_page_preview.h"

namespace {

// A page with a hairline from corner to corner (grey once smoothed, black played
// straight) and a black block across its middle third, counting how often it is drawn.
class PageView : public CView {
public:
    int prints = 0;
    void OnDraw(CDC*) override {}
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        ++prints;
        const RECT& a = info->m_drawArea;
        ::MoveToEx(dc->m_handle, a.left, a.top, nullptr);
        ::LineTo(dc->m_handle, a.right, a.bottom);
        const RECT block = { a.left, a.top + (a.bottom - a.top) / 3, a.right, a.top + 2 * (a.bottom - a.top) / 3 };
        ::FillRect(dc->m_handle, &block, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
};

class TestPreview : public CPreviewView {
public:
    bool noMemory = false;
    std::vector<SIZE> asked;  // the pixel blocks asked for
    HBITMAP MakePagePixels(HDC dc, int width, int height, uint32_t** bits) override {
        asked.push_back({ width, height });
        if (noMemory) {
            *bits = nullptr;
            return nullptr;
        }
        return CPreviewView::MakePagePixels(dc, width, height, bits);
    }
};

// A preview of one page of a view, with the display standing in for the printer, painted
// into a screen of its own.
struct Fixture {
    static constexpr int kScreenW = 360, kScreenH = 860;
    PageView view;
    TestPreview preview;
    HDC printer = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HDC screen = ::CreateCompatibleDC(nullptr);
    uint32_t* pixels = nullptr;
    HBITMAP screenBitmap;
    HGDIOBJ oldBitmap;

    Fixture() {
        void* bits = nullptr;
        screenBitmap = CreateTopDownSection(screen, kScreenW, kScreenH, 32, &bits);
        pixels = static_cast<uint32_t*>(bits);
        oldBitmap = ::SelectObject(screen, screenBitmap);
        ShowOnePage(&preview, &view, printer);
        PlacePage(10, 10, 210, 160);
    }
    ~Fixture() {
        delete preview.m_previewInfo;
        preview.m_previewInfo = nullptr;
        ::SelectObject(screen, oldBitmap);
        ::DeleteObject(screenBitmap);
        ::DeleteDC(screen);
        ::DeleteDC(printer);
    }
    void PlacePage(int l, int t, int r, int b) { preview.m_pageRecords[0].screenRect = { l, t, r, b }; }
    // One paint of the whole screen, from grey.
    void Paint() {
        const RECT all = { 0, 0, kScreenW, kScreenH };
        ::FillRect(screen, &all, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
        CDC dc;
        dc.Attach(screen);
        preview.OnDraw(&dc);
        dc.Detach();
    }
    uint32_t At(int x, int y) const { return pixels[y * kScreenW + x] & 0xffffff; }
    // The pixels of the page's inside (within its black frame).
    std::vector<uint32_t> Page() const {
        const RECT& r = preview.m_pageRecords[0].screenRect;
        std::vector<uint32_t> out;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x) out.push_back(At(x, y));
        return out;
    }
    // Pixels of the page neither white nor black: the smoothing's shades.
    int Shades() const {
        int n = 0;
        for (uint32_t p : Page()) n += p != 0 && p != 0xffffff ? 1 : 0;
        return n;
    }
};

TEST(PreviewPages, ASmoothedPageIsKeptUntilItIsMadeCurrentOrResized) {
    Fixture f;
    f.Paint();
    EXPECT_EQ(f.view.prints, 1);
    EXPECT_GT(f.Shades(), 20);
    const std::vector<uint32_t> first = f.Page();
    f.Paint();
    EXPECT_EQ(f.view.prints, 1);
    EXPECT_EQ(f.Page(), first);

    // Scrolled (zoomed in): the same page elsewhere on the screen, from what was kept.
    f.PlacePage(40, 30, 240, 180);
    f.Paint();
    EXPECT_EQ(f.view.prints, 1);
    EXPECT_EQ(f.Page(), first);

    // Made current again (another scale, another page): drawn anew.
    f.preview.SetCurrentPage(1, true);
    f.Paint();
    EXPECT_EQ(f.view.prints, 2);
    EXPECT_EQ(f.Page(), first);

    // Another zoom or window size: another size, drawn anew.
    f.PlacePage(10, 10, 110, 85);
    f.Paint();
    EXPECT_EQ(f.view.prints, 3);
    f.Paint();
    EXPECT_EQ(f.view.prints, 3);
}

TEST(PreviewPages, WithoutTheMemoryToSmoothThePageIsPlayedStraightAtEachPaint) {
    Fixture f;
    f.preview.noMemory = true;
    for (int paint = 1; paint <= 2; ++paint) {
        f.Paint();
        EXPECT_EQ(f.view.prints, paint);
        EXPECT_EQ(f.Shades(), 0);
        // The hairline and the block are there all the same.
        const RECT& r = f.preview.m_pageRecords[0].screenRect;
        EXPECT_EQ(f.At((r.left + r.right) / 2, (r.top + r.bottom) / 2), 0u);
        EXPECT_EQ(f.At(r.left + (r.right - r.left) / 6, r.top + (r.bottom - r.top) / 6), 0u);
    }
    // With memory again, the next paint smooths it and keeps it.
    f.preview.noMemory = false;
    f.Paint();
    f.Paint();
    EXPECT_EQ(f.view.prints, 3);
    EXPECT_GT(f.Shades(), 20);
}

// A page tall enough to be made in several bands shows no seam between them: its block
// is solid, and its edges stand where the page played straight has them.
TEST(PreviewPages, APageMadeInBandsHasNoSeams) {
    Fixture f;
    f.PlacePage(10, 10, 350, 850);
    f.Paint();
    ASSERT_GE(f.preview.asked.size(), 2u);
    const SIZE band = f.preview.asked[1];
    EXPECT_LT(band.cy, 3 * 830) << "made in one piece";
    const RECT& r = f.preview.m_pageRecords[0].screenRect;
    // The longest run of black down a column clear of the hairline's part in the block:
    // first and last row.
    const int x = r.right - 30;
    auto block = [&] {
        std::pair<int, int> longest{ 0, -1 };
        for (int y = r.top + 1, from = 0; y < r.bottom - 1; ++y) {
            if (f.At(x, y) != 0) continue;
            if (y == r.top + 1 || f.At(x, y - 1) != 0) from = y;
            if (y - from > longest.second - longest.first) longest = { from, y };
        }
        return longest;
    };
    const auto smoothed = block();
    f.preview.noMemory = true;
    f.preview.SetCurrentPage(1, true);
    f.Paint();
    const auto straight = block();
    EXPECT_GT(straight.second - straight.first, 200);
    // A seam would cut the smoothed block short of one of the straight block's edges.
    EXPECT_NEAR(smoothed.first, straight.first, 1);
    EXPECT_NEAR(smoothed.second, straight.second, 1);
}

}  // namespace
