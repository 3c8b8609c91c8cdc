// The mouse over the front sketch as its view passes it on: a move, the button going down
// and up, and the three at one place.
#pragma once
#include <cstdint>

#include "engine/interact/mouse.h"

inline void Hover(int x, int y, uint32_t flags = 0) { SketchMouseHover(flags, { int16_t(x), int16_t(y) }, 0); }
inline void Down(int x, int y, uint32_t flags = 0) { SketchMouseDown(flags, { int16_t(x), int16_t(y) }); }
inline void Up(int x, int y, uint32_t flags = 0) { SketchMouseUp(flags, { int16_t(x), int16_t(y) }); }
inline void Click(int x, int y, uint32_t flags = 0) {
    Hover(x, y, flags);
    Down(x, y, flags);
    Up(x, y, flags);
}
