// The patience the GUI scenarios run with: every limit is what an idle machine needs,
// times GUI_PATIENCE (3 when unset or not a number from 1 to 999; 9 where 32-bit programs
// run emulated). The scenarios set it; the driver, the hook and the helpers read it here.
#pragma once
#include <cstdlib>

inline unsigned GuiPatience() {
    const char* patience = std::getenv("GUI_PATIENCE");
    const unsigned long times = patience ? std::strtoul(patience, nullptr, 10) : 0;
    return times > 0 && times < 1000 ? static_cast<unsigned>(times) : 3;
}
