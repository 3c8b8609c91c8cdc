#include "ui/portable/stored_window_size.h"

#include <gtest/gtest.h>

// A window sized from a stored size and remembered again keeps it, at every zoom: below
// 100 % the largest widths show one pixel past their half or quarter, which divided back
// lies beyond the 16 bits.
TEST(StoredWindowSize, ComesBackAsStored) {
    struct Case { double zoom; int16_t stored; int32_t pixels; };
    const Case cases[] = {
        { 0.25, INT16_MAX, 8192 },  { 0.25, 1, 0 },  { 0.25, INT16_MIN, -8192 }, { 0.25, 101, 25 },
        { 0.5,  INT16_MAX, 16384 }, { 0.5,  1, 1 },  { 0.5,  INT16_MIN, -16384 }, { 0.5,  101, 51 },
        { 1.0,  640, 640 },         { 1.25, 1, 1 },  { 2.0,  INT16_MAX, 30000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " at " << c.zoom);
        EXPECT_EQ(ShownWindowExtent(c.stored, c.zoom), c.pixels);
        EXPECT_EQ(StoredWindowExtent(c.pixels, c.zoom, c.stored), c.stored);
    }
}

// A size the user gave the window: the nearest sketch size, within the 16 bits.
TEST(StoredWindowSize, NewSizeIsTheNearestInRange) {
    struct Case { int32_t pixels; double zoom; int16_t stored; int16_t out; };
    const Case cases[] = {
        { 16384, 0.5,  0,         INT16_MAX }, { 8192, 0.25, 0, INT16_MAX }, { 30000, 0.25, 0, INT16_MAX },
        { -9000, 0.25, 0,         INT16_MIN }, { 16383, 0.5, INT16_MAX, 32766 }, { 51, 0.5, 0, 102 },
        { 1,     0.25, 0,         4 },         { 0, 0.25, 5, 0 },               { 641, 1.0, 640, 641 },
        { 4,     1.25, 0,         3 },         { 640, 0.0, 0, 640 },            { 640, -1.0, 0, 640 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels << " at " << c.zoom);
        EXPECT_EQ(StoredWindowExtent(c.pixels, c.zoom, c.stored), c.out);
    }
}
