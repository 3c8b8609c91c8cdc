// Where a document window goes so that it stays reachable inside the frame's client area:
// plain numbers, so that the rule is tested natively.
#pragma once
#include <cstdint>

// A window's place in its parent's client coordinates and its outer size, in pixels.
struct WindowPlace {
    int32_t x, y, width, height;
};

// The window inside a client area of room pixels across and down: where it passes the
// area's right or bottom edge it keeps its place and takes only the room left there, so
// that its edges, scroll bars and close box are in sight; where that room would be too
// small (less than its own size and less than half the area) it moves to the area's
// corner and takes at most the whole area. A window that lies inside stays as it is, and
// so does any window in an area without room.
WindowPlace FitWindowIntoClient(WindowPlace place, int32_t roomX, int32_t roomY);
