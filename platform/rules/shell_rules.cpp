#include "platform/rules/shell_rules.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/real_format.h"
#include "engine/core/services/bars.h"
#include "engine/core/services/number_locale.h"
#include "engine/core/services/shell.h"
#include "platform/rules/dialog_rules.h"

namespace {

// Windows virtual keys the engine takes.
enum : uint32_t {
    kVkBack = 8, kVkReturn = 13, kVkEscape = 27, kVkEnd = 35, kVkHome = 36,
    kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkDelete = 46,
};

// One row per key: the code without Alt, and with Alt (0: Alt refuses the key).
struct KeyRow { uint32_t virtualKey; uint16_t code; uint16_t altCode; };
const KeyRow kSpecialKeys[] = {
    { kVkBack,   6,  0 }, { kVkReturn, 8,  0 }, { kVkEscape, 1,  0 }, { kVkEnd,  11, 0 },
    { kVkHome,  10,  0 }, { kVkDelete, 7,  0 },
    { kVkLeft,   2, 12 }, { kVkUp,     4, 14 }, { kVkRight,  3, 13 }, { kVkDown,  5, 15 },
};

char gSpeedRangeText[64];
double gSpeedLow = 0, gSpeedHigh = 0;

int Decimals(double v) {
    if (v == 0) return 1;
    double scaled = v;
    for (int d = 1; d <= 3; ++d, scaled *= 10)
        if (scaled >= 1) return d;
    return 4;
}

// The user's separator in place of the point of a number printed with '.': the speed
// texts are read by the user, and typed back into the speed box.
std::string Shown(std::string text) {
    ShowDecimalSeparator(text.data());
    return text;
}

// One end of the speed text: the speed with its decimals, '.' before them.
std::string WithDecimals(double v) {
    char text[400];
    FormatReal(text, sizeof text, v, 'f', Decimals(v));
    return text;
}

}  // namespace

uint16_t EngineKeyCodeFor(uint32_t virtualKey, bool altDown, bool ctrlDown) {
    if (ctrlDown) return 0;
    for (const KeyRow& row : kSpecialKeys)
        if (row.virtualKey == virtualKey) return altDown ? row.altCode : row.code;
    return 0;
}

void SpeedRangeText(double low, double high, char* out, size_t size) {
    std::string text;
    if (high - low >= 0.0001) text = Shown(WithDecimals(low)) + "..." + Shown(WithDecimals(high));
    else if (low != 0) text = Shown(WithDecimals(low));
    std::snprintf(out, size, "%s", text.c_str());
}

void FormatSpeedRangeText(double low, double high) {
    SpeedRangeText(low, high, gSpeedRangeText, sizeof gSpeedRangeText);
    gSpeedLow = low;
    gSpeedHigh = high;
}
const char* CurrentSpeedRangeText() { return gSpeedRangeText; }
void CurrentSpeedRange(double* low, double* high) {
    *low = gSpeedLow;
    *high = gSpeedHigh;
}

namespace {

// One end of the speed text with its decimals, or, where those would read back as another
// number (more than 5% off), the shortest digits that read back as the speed itself.
std::string SpeedEndText(double v) {
    const std::string fixed = WithDecimals(v);
    double back = 0;
    ReadReal(fixed.c_str(), &back);
    if (!std::isfinite(v) || std::fabs(back - v) <= std::fabs(v) * 0.05) return Shown(fixed);
    char text[40];
    *std::to_chars(text, text + sizeof text - 1, v, std::chars_format::general).ptr = '\0';
    return Shown(text);
}

}  // namespace

std::vector<std::string> SpeedRangeTextChoices(double low, double high) {
    const bool range = high - low >= 0.0001;
    if (!range && low == 0) return { "" };
    std::vector<std::string> choices{ range ? SpeedEndText(low) + "..." + SpeedEndText(high) : SpeedEndText(low) };
    if (!std::isfinite(low) || !std::isfinite(high)) return choices;
    for (int digits = 17; digits >= 1; --digits) {
        // A speed of 0 has no exponent to show.
        const auto end = [digits](double v) {
            return v == 0 ? SpeedEndText(v) : ExponentText(v, digits, DecimalSeparator());
        };
        std::string text = end(low);
        if (range) text += "..." + end(high);
        if (text.size() < choices.back().size()) choices.push_back(std::move(text));
    }
    return choices;
}

BusyStage BusyStageFor(uint32_t startTick, uint32_t now, bool windowOpen) {
    const uint32_t elapsed = now - startTick;
    if (!windowOpen && elapsed >= kBusyWindowAfterMs) return BusyStage::kOpenWindow;
    if (elapsed >= kBusyStatusAfterMs) return BusyStage::kShowStatus;
    return BusyStage::kNothing;
}

uint32_t DeadlineAfter(uint32_t now, uint32_t ms) {
    if (ms == 0) return 0;
    const uint32_t deadline = now + ms;
    // 0 means none; a real deadline that lands on it moves one tick on.
    return deadline == 0 ? 1 : deadline;
}

bool DeadlineReached(uint32_t now, uint32_t deadline) {
    return deadline == 0 || static_cast<int32_t>(now - deadline) >= 0;
}

int32_t MapLocusClassCode(int32_t* code) {
    const int32_t given = *code;
    if (given == 10) *code = 6;
    else if (given == 6) *code = 3;
    return given;
}
