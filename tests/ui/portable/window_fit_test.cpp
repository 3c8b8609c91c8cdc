#include "ui/portable/window_fit.h"

#include <gtest/gtest.h>

TEST(WindowFit, KeepsPlacesAndTakesTheRoomLeft) {
    struct Case { const char* what; WindowPlace in; int32_t roomX, roomY; WindowPlace out; };
    const Case cases[] = {
        { "inside stays",                 { 10, 10, 200, 100 }, 400, 300, { 10, 10, 200, 100 } },
        { "exactly filling stays",        { 0, 0, 400, 300 },   400, 300, { 0, 0, 400, 300 } },
        // A cascade of windows wider than the client keeps its steps.
        { "first of a cascade",           { 0, 0, 571, 347 },   427, 303, { 0, 0, 427, 303 } },
        { "third of a cascade",           { 44, 44, 571, 347 }, 427, 303, { 44, 44, 383, 259 } },
        { "past the right edge only",     { 180, 20, 300, 100 }, 400, 300, { 180, 20, 220, 100 } },
        // Under half the client left, and under the window's own size: to the corner.
        { "too little room to the right", { 350, 20, 200, 100 }, 400, 300, { 0, 0, 200, 100 } },
        { "too little room below",        { 20, 260, 200, 100 }, 400, 300, { 0, 0, 200, 100 } },
        { "too big for the corner too",   { 390, 290, 900, 700 }, 400, 300, { 0, 0, 400, 300 } },
        { "pushed past the top left",     { -30, -10, 200, 100 }, 400, 300, { 0, 0, 200, 100 } },
        { "no room at all",               { 30, 10, 200, 100 }, 0, 0,     { 30, 10, 200, 100 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlace got = FitWindowIntoClient(c.in, c.roomX, c.roomY);
        EXPECT_EQ(got.x, c.out.x);
        EXPECT_EQ(got.y, c.out.y);
        EXPECT_EQ(got.width, c.out.width);
        EXPECT_EQ(got.height, c.out.height);
    }
}
