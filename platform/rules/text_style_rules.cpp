/*
 * Converts font sizes between twentieths of a point and the text the size box shows or reads, maps
 * menu command numbers to text-style changes, checkmarks and editor codes, and places and
 * stretches the notation bar. Sizes pass through as twentieths: ParseSizeText yields them or a
 * kSize sentinel, IsAcceptableSize and SizeRefusalMessage judge them, and FormatSizeText turns
 * them back into text. StyleForTextCommand edits a TextStyle's flag fields in place and
 * TextCommandChecked reads the same fields, so both depend on the same flag values. No function
 * keeps state between calls.
 */
#include "platform/rules/text_style_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/real_format.h"
#include "engine/core/services/number_locale.h"
#include "engine/core/services/text_style.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True only when the two rectangles share a positive area; since both comparisons are strict,
// rectangles that merely touch along an edge do not meet.
bool Meets(const BarRect& a, const BarRect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

// Rounds to the nearest half point, since ten twentieths make half a point: 245 gives half = 250 /
// 10 = 25, odd, so "12.5"; 235 gives half = 24, even, so the whole number 240 / 20 = 12 with no
// decimals.
void FormatSizeText(int32_t twentieths, char* out, size_t capacity) {
    if (capacity == 0) return;
    out[0] = 0;
    // A negative size leaves the empty string written above.
    if (twentieths < 0) return;
    const int32_t half = (twentieths + 5) / 10;
    if (half % 2 == 0) {
        std::snprintf(out, capacity, "%ld", static_cast<long>((twentieths + 5) / 20));
        return;
    }
    // A half point shows the user's separator, as every number the user reads.
    FormatReal(out, capacity, half * 0.5, 'f', 1);
    ShowDecimalSeparator(out);
}

// Returns twentieths truncated toward zero: "12.5" gives 250 and "12.53" gives 250.6, stored as
// 250. Blanks may surround the number, but any other trailing text gives kSizeNotANumber.
int32_t ParseSizeText(const char* text) {
    if (!text) return kSizeEmpty;
    while (IsBlank(*text)) ++text;
    if (*text == 0) return kSizeEmpty;
    // The user's separator, or '.' as in every typed number.
    std::string copy(text);
    const size_t separator = copy.find(DecimalSeparator());
    // Only the first separator is replaced, so a second one is left for ReadReal to stop at, and
    // the trailing check then refuses the text.
    if (separator != std::string::npos) copy[separator] = '.';
    const char* end = nullptr;
    double number = 0;
    if (!ReadReal(copy.c_str(), &number, &end) || std::isnan(number)) return kSizeNotANumber;
    while (IsBlank(*end)) ++end;
    if (*end != 0) return kSizeNotANumber;
    // A negative number clamps to 0 instead of being refused; whether 0 is usable is left to
    // IsAcceptableSize.
    if (number < 0) return 0;
    // Compared before converting: "1e99" or "inf" would not fit an integer.
    if (number * 20.0 >= kSizeTooLarge) return kSizeTooLarge;
    return static_cast<int32_t>(number * 20.0);
}

bool IsAcceptableSize(int32_t twentieths) { return twentieths >= kSmallestSize && twentieths <= kLargestSize; }

// Returns 0 when no message is needed: an empty box and every acceptable size pass. A non-number
// gets one message number and every other size, including kSizeTooLarge, the other.
uint32_t SizeRefusalMessage(int32_t twentieths) {
    if (twentieths == kSizeNotANumber) return 214;
    if (twentieths == kSizeEmpty || IsAcceptableSize(twentieths)) return 0;
    return 215;
}

// Returns where a new size would go among the first nine kOfferedSizes, or -1 for a size that is
// not positive or already offered. The loop stops at the first larger entry, so it relies on the
// table ascending; a size above all nine gives 9.
int32_t OfferedSizeInsertIndex(int32_t points) {
    if (points <= 0) return -1;
    int32_t i = 0;
    for (; i < 9; ++i) {
        if (kOfferedSizes[i] == points) return -1;
        if (kOfferedSizes[i] > points) break;
    }
    return i;
}

bool IsSizeCharacter(uint32_t character) { return character >= '0' && character <= '9'; }

// Counts the leading digits only; a null text gives 0, and a sign, blank or separator ends the
// count.
size_t DigitPrefixLength(const char* text) {
    size_t n = 0;
    while (text && IsSizeCharacter(static_cast<unsigned char>(text[n]))) ++n;
    return n;
}

namespace {

constexpr uint32_t kPlain = 32881, kBold = 32882, kUnderline = 32883, kItalic = 32884;
constexpr uint32_t kFirstFixedSize = 32886, kLarger = 32892, kSmaller = 32893;
constexpr int16_t kFixedSizes[6] = { 9, 10, 12, 14, 18, 24 };
// Flag value 1 means off and 2 on; a field holding 0 is neither, and is what Toggled treats as
// mixed.
constexpr int16_t kPlainFlag = 1, kOnFlag = 2;

// A flag the selection has set turns over (3 - value); a mixed one turns on.
int16_t Toggled(int16_t flag) { return flag != 0 ? int16_t(3 - flag) : kOnFlag; }

}  // namespace

// Returns whether the command lies in the text-style range, and sets step to 0 unless the command
// is Larger or Smaller. Plain turns off weight, slant and underline but leaves the size alone. A
// fixed-size command sets the size field from kFixedSizes, so kFirstFixedSize + 2 gives 12. A
// command in the range that none of these cases handle returns true and changes nothing.
bool StyleForTextCommand(uint32_t command, TextStyle* style, int32_t* step) {
    *step = 0;
    int16_t* f = style->field;
    switch (command) {
    case kPlain: f[kStyleWeight] = f[kStyleSlant] = f[kStyleUnderline] = kPlainFlag; return true;
    case kBold: f[kStyleWeight] = Toggled(f[kStyleWeight]); return true;
    case kUnderline: f[kStyleUnderline] = Toggled(f[kStyleUnderline]); return true;
    case kItalic: f[kStyleSlant] = Toggled(f[kStyleSlant]); return true;
    case kLarger:
    case kSmaller:
        // Larger and Smaller clear the size field to 0 and pass only the direction, +1 or -1, back
        // through step.
        f[kStyleSize] = 0;
        *step = command == kLarger ? 1 : -1;
        return true;
    default:
        if (command >= kFirstFixedSize && command < kFirstFixedSize + 6) f[kStyleSize] = kFixedSizes[command - kFirstFixedSize];
        return command >= kFirstTextStyleCommand && command <= kLastTextStyleCommand;
    }
}

// A mixed (0) flag never shows a check, and Plain is checked only when all three flags are 1.
// Larger and Smaller fall to the default case but lie outside the six fixed sizes (kLarger is
// kFirstFixedSize + 6), so they are never checked.
bool TextCommandChecked(uint32_t command, const TextStyle& style) {
    const int16_t* f = style.field;
    switch (command) {
    case kPlain: return f[kStyleWeight] == kPlainFlag && f[kStyleSlant] == kPlainFlag && f[kStyleUnderline] == kPlainFlag;
    case kBold: return f[kStyleWeight] == kOnFlag;
    case kUnderline: return f[kStyleUnderline] == kOnFlag;
    case kItalic: return f[kStyleSlant] == kOnFlag;
    default:
        return command >= kFirstFixedSize && command < kFirstFixedSize + 6 &&
               f[kStyleSize] == kFixedSizes[command - kFirstFixedSize];
    }
}

// The 16 items from kFirstSwatchItem map to indices 0 to 15; every other item gives -1.
int32_t SwatchColorIndex(uint32_t item) {
    return item >= kFirstSwatchItem && item < kFirstSwatchItem + 16 ? int32_t(item - kFirstSwatchItem) : -1;
}

int32_t NotationEditorCode(uint32_t command) {
    // One code per command from 32804 on: fraction, root, exponent, subscript,
    // parentheses, brackets, braces, absolute value, then the angle, pi and degree marks.
    static const int32_t codes[11] = { 16, 21, 20, 23, 18, 17, 19, 22, 0x8D0, 0x870, 0x8B0 };
    return command >= 32804 && command <= 32814 ? codes[command - 32804] : -1;
}

// Commands 32800 to 32803 give 2 to 5, so 32801 gives 3; any other command gives 0.
int16_t OverbarValue(uint32_t command) {
    return command >= 32800 && command <= 32803 ? int16_t(command - 32800 + 2) : 0;
}

const uint16_t kSymbolCodes[kSymbolCount] = {
    0x102, 0x100, 0x101, 0x5E, 0x40, 0x7E, 0xBB, 0xBA, 0xB9, 0xB3, 0xA3, 0xB8, 0xB1, 0xB7, 0xD7, 0xA5,
    0xE5,  0xD5,  0xAE,  0xDE, 0x5C, 0x24, 0x22, 0x61, 0x62, 0x67, 0x44, 0x64, 0x65, 0x71, 0x6A,
};

// Each of the 300 items from kFirstSymbolItem gives its offset ORed with 0x800, so item
// kFirstSymbolItem + 5 gives 0x805; since every offset is below 0x800, no two items share a code.
int32_t SymbolEditorCode(uint32_t item) {
    if (item < kFirstSymbolItem || item >= kFirstSymbolItem + 300) return -1;
    return int32_t(item - kFirstSymbolItem) | 0x800;
}

// A floating palette puts the bar below it, two border heights down and two border widths further
// left. A docked bar sits to the palette's right at the palette's height when it fits inside the
// dock bar, and otherwise starts a new row at the dock bar's left, under the palette. With
// palette.right 400, bar.cx 150 and dockBar.right 500, 550 exceeds 500, so the bar takes a new
// row.
NotationPlacement PlaceNotationBar(bool paletteFloats, const BarRect& palette, const BarRect& dockBar,
                                   BarSize bar, int32_t borderWidth, int32_t borderHeight) {
    if (paletteFloats) {
        const int32_t left = palette.left - 2 * borderWidth;
        const int32_t top = palette.bottom + 2 * borderHeight;
        return { true, { left, top, left + bar.cx, top + bar.cy } };
    }
    const int32_t height = palette.Height();
    if (palette.right + bar.cx <= dockBar.right)
        return { false, { palette.right, palette.top, palette.right + bar.cx, palette.bottom } };
    return { false, { dockBar.left, palette.bottom, dockBar.left + bar.cx, palette.bottom + height } };
}

// Moves the dragged edges by dx and dy, asks layout for the bar size fitting the new width (false)
// or height (true), then rebuilds the frame from the edges that did not move. When width and
// height both change, the height query runs second and its answer wins; with neither changed,
// layout is still asked by height. Example: hit on the right, frame width 200, extra.cx 10 and dx
// 30 ask for width 220, and if layout answers cx 210, the right edge goes to left + 220.
BarRect StretchFloatingFrame(int32_t hit, const BarRect& frame, BarSize extra, int32_t dx, int32_t dy,
                             BarLayoutQuery layout, void* context, const BarRect& desktop) {
    const bool left = hit == kHitLeft || hit == kHitTopLeft || hit == kHitBottomLeft;
    const bool top = hit == kHitTop || hit == kHitTopLeft || hit == kHitTopRight;
    const bool right = hit == kHitRight || hit == kHitTopRight || hit == kHitBottomRight;
    const bool bottom = hit == kHitBottom || hit == kHitBottomLeft || hit == kHitBottomRight;
    BarRect proposed = frame;
    if (left) proposed.left += dx;
    if (right) proposed.right += dx;
    if (top) proposed.top += dy;
    if (bottom) proposed.bottom += dy;
    const bool widthChanged = proposed.Width() != frame.Width();
    const bool heightChanged = proposed.Height() != frame.Height();
    BarSize size{ frame.Width() - extra.cx, frame.Height() - extra.cy };
    if (widthChanged) size = layout(context, std::max(0, proposed.Width() - extra.cx), false);
    if (heightChanged || !widthChanged) size = layout(context, std::max(0, proposed.Height() - extra.cy), true);
    const int32_t width = size.cx + extra.cx;
    const int32_t height = size.cy + extra.cy;

    BarRect result = frame;
    // Each candidate starts from the result so far, so a corner drag adds its horizontal and
    // vertical changes; a candidate that would leave the desktop is dropped, and that edge stays
    // where it was.
    auto keep = [&](BarRect candidate) {
        if (Meets(candidate, desktop)) result = candidate;
    };
    if (left) keep({ result.right - width, result.top, result.right, result.bottom });
    if (right) keep({ result.left, result.top, result.left + width, result.bottom });
    if (top) keep({ result.left, result.bottom - height, result.right, result.bottom });
    if (bottom) keep({ result.left, result.top, result.right, result.top + height });
    return result;
}
