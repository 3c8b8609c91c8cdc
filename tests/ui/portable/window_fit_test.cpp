#include "ui/portable/window_fit.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kTitleBar = 24;

}  // namespace

TEST(WindowFit, ShowsTheUsersPlaceWhileItCanBeReached) {
    struct Case { const char* what; WindowPlace user; ClientRoom userRoom, room; WindowPlace out; };
    const Case cases[] = {
        { "inside stays",                   { 10, 10, 200, 100 }, kNoUserRoom, { 400, 300 }, { 10, 10, 200, 100 } },
        { "exactly filling stays",          { 0, 0, 400, 300 },   kNoUserRoom, { 400, 300 }, { 0, 0, 400, 300 } },
        // Its title bar inside: it can be moved and sized, and keeps what the user gave it.
        { "only its bottom passes",         { 20, 250, 200, 100 }, kNoUserRoom, { 400, 300 }, { 20, 250, 200, 100 } },
        { "taller than the area",           { 0, 0, 200, 500 },   kNoUserRoom, { 400, 300 }, { 0, 0, 200, 500 } },
        // A frame made smaller: moved in before anything is cut.
        { "past the right edge moves left", { 180, 20, 300, 100 }, kNoUserRoom, { 400, 300 }, { 100, 20, 300, 100 } },
        { "title bar below moves up",       { 20, 290, 200, 100 }, kNoUserRoom, { 400, 300 }, { 20, 200, 200, 100 } },
        { "pushed past the top left",       { -30, -10, 200, 100 }, kNoUserRoom, { 400, 300 }, { 0, 0, 200, 100 } },
        { "wider than the area",            { 0, 0, 745, 350 },   kNoUserRoom, { 455, 270 }, { 0, 0, 455, 270 } },
        // A cascade wider and taller than the area keeps its steps down the area.
        { "first of a cascade",             { 0, 0, 571, 347 },   kNoUserRoom, { 427, 303 }, { 0, 0, 427, 303 } },
        { "third of a cascade",             { 44, 44, 571, 347 }, kNoUserRoom, { 427, 303 }, { 0, 44, 427, 259 } },
        { "far down a small area",          { 0, 280, 300, 200 }, kNoUserRoom, { 250, 300 }, { 0, 150, 250, 150 } },
        // The frame grown again: the user's size and place come back as far as they fit.
        { "grown back whole",               { 0, 0, 745, 350 },   kNoUserRoom, { 900, 500 }, { 0, 0, 745, 350 } },
        { "grown part of the way",          { 100, 0, 745, 350 }, kNoUserRoom, { 800, 500 }, { 55, 0, 745, 350 } },
        // Dragged partly outside by its user: it stays there in that frame or a larger one,
        // and comes back in only when the frame is made smaller.
        { "left outside in this area",      { 300, 20, 200, 100 }, { 400, 300 }, { 400, 300 }, { 300, 20, 200, 100 } },
        { "left outside, area larger",      { 300, 20, 200, 100 }, { 400, 300 }, { 450, 320 }, { 300, 20, 200, 100 } },
        { "left outside, area narrower",    { 300, 20, 200, 100 }, { 400, 300 }, { 390, 320 }, { 190, 20, 200, 100 } },
        { "no room at all",                 { 30, 10, 200, 100 }, kNoUserRoom, { 0, 0 },     { 30, 10, 200, 100 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlace got = ShownPlace(c.user, c.userRoom, c.room, kTitleBar);
        EXPECT_EQ(got.x, c.out.x);
        EXPECT_EQ(got.y, c.out.y);
        EXPECT_EQ(got.width, c.out.width);
        EXPECT_EQ(got.height, c.out.height);
        EXPECT_TRUE(c.room.width <= 0 || TitleBarInReach(got, c.room, kTitleBar) ||
                    (c.room.width >= c.userRoom.width && c.room.height >= c.userRoom.height));
    }
}
