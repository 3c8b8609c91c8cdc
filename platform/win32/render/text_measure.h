// Where text that is drawn on a DC is measured. An old-style metafile's DC records text
// but cannot measure it: its answers are failures or whatever the caller's buffers held,
// and a rectangle made from them clips the recorded text away. Text for such a DC is
// measured on the screen in the same font; its logical units are the font's, as the
// screen's pixels are.
#pragma once
#include <windows.h>

struct TextStyle;

// True for an old-style metafile's DC.
bool DCCannotMeasure(HDC dc);

// The DC to measure on for text drawn on `target` in `font`: the target itself, or, when
// it cannot measure, the screen with `font` selected (the stock GUI font when null).
// With `selectOnTarget` the font is selected on the target for the measurement too, and
// the target's own font put back at the end; otherwise the target is expected to hold
// the font already. The font stays the caller's.
class TextMeasureDC {
public:
    TextMeasureDC(HDC target, HFONT font, bool selectOnTarget = false);
    // Measures in the font of `style` (made here, and deleted at the end, only for a DC
    // that cannot measure: the target otherwise holds it already).
    TextMeasureDC(HDC target, const TextStyle* style);
    ~TextMeasureDC();
    TextMeasureDC(const TextMeasureDC&) = delete;
    TextMeasureDC& operator=(const TextMeasureDC&) = delete;

    HDC get() const { return dc_; }
    // True when the screen stands in for the target.
    bool onScreen() const { return screen_ != nullptr; }

private:
    void Borrow(HFONT font);

    HDC dc_ = nullptr;
    HDC screen_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    HFONT made_ = nullptr;
};
