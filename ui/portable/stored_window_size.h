// The window size a document keeps, in sketch units, and the client pixels its window
// shows it in at a zoom: plain numbers, so that the rule is tested natively.
#pragma once
#include <cstdint>

// The client extent (pixels, within the screen's limits) that shows a stored extent at
// `zoom` pixels per sketch unit (a zoom that is not positive counts as 1).
int32_t ShownWindowExtent(int16_t stored, double zoom);

// The extent to store for a client extent of `pixels` at `zoom`: the one stored already
// while the window shows exactly that (below 100 % several stored sizes show alike, and
// a window sized from one must not change it to another), else the nearest sketch
// extent, held within the 16 bits it is stored in.
int16_t StoredWindowExtent(int32_t pixels, double zoom, int16_t stored);
