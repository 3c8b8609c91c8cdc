// Where a document window shows inside the frame's client area, given where its user put
// it: plain numbers, so that the rule is tested natively.
#pragma once
#include <cstdint>

// A window's place in its parent's client coordinates and its outer size, in pixels.
struct WindowPlace {
    int32_t x, y, width, height;
};

// A client area's size in pixels.
struct ClientRoom {
    int32_t width, height;
};

// The room of a place no user chose (the program's own sizing, the system's first
// place): no client is large enough for it to stand there out of reach.
constexpr ClientRoom kNoUserRoom{ INT32_MAX, INT32_MAX };

// Whether the window's title bar (the top titleBar pixels of it) lies whole inside the
// client area, so that it can be moved and its close box and top corners are in sight.
bool TitleBarInReach(WindowPlace place, ClientRoom room, int32_t titleBar);

// The window brought inside the area: it keeps its size and moves in as far as needed,
// showing narrower only where it is wider than the area; it keeps its top while half the
// area (or its own height, if less) is left below it, else moves up until that is, and
// shows what fits below its top.
WindowPlace BringWithinReach(WindowPlace place, ClientRoom room, int32_t titleBar);

// Where the window its user put at `user` (in a client area of `userRoom`) shows in an
// area of `room`: at the user's place and size while its title bar is in reach, or while
// the area is at least as large as the one the user left it in (a window the user dragged
// partly outside stays there), else brought within reach. In an area without room it
// stays as the user put it.
WindowPlace ShownPlace(WindowPlace user, ClientRoom userRoom, ClientRoom room, int32_t titleBar);
