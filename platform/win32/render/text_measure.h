// Where text that is drawn on a DC is measured, and how a picture records it. A picture's
// DC does not measure text as the screen shows it: an old-style metafile's cannot measure
// at all (its answers are failures or whatever the caller's buffers held, and a rectangle
// made from them clips the recorded text away), and an enhanced metafile's measures in its
// own realisation of the font under its mapping, which a mapping a hair under 1:1 makes a
// pixel smaller than the screen's. Text for a picture is measured on the screen in the
// same font (its logical units are the font's, as the screen's pixels are), and drawn with
// the advances measured there written into the record, so that each character lands where
// the screen puts it whatever the program playing the picture realises the font at.
#pragma once
#include <windows.h>

#include <cstdint>

struct TextStyle;

// True for a picture's DC: an old-style or an enhanced metafile's.
bool TextMeasuredOnScreen(HDC dc);

// The DC to measure on for text drawn on `target` in `font`: the target itself, or, for a
// picture, the screen with `font` selected (the stock GUI font when null). With
// `selectOnTarget` the font is selected on the target too, and the target's own font put
// back at the end; otherwise the target is expected to hold the font already. A picture
// takes the font only when text is drawn on it here, inside a SaveDC and RestoreDC pair:
// a measurement alone leaves no records in it, and an old-style metafile's DC does not
// follow RestoreDC in the font SelectObject answers as the one it replaced (after a
// pair, it answers the font selected inside), so that answer cannot put the font back.
// The font stays the caller's.
class TextMeasureDC {
public:
    TextMeasureDC(HDC target, HFONT font, bool selectOnTarget = false);
    // Measures in the font of `style` (made here, and deleted at the end, only for a
    // picture: the target otherwise holds it already).
    TextMeasureDC(HDC target, const TextStyle* style);
    ~TextMeasureDC();
    TextMeasureDC(const TextMeasureDC&) = delete;
    TextMeasureDC& operator=(const TextMeasureDC&) = delete;

    HDC get() const { return dc_; }
    // True when the screen stands in for the target.
    bool onScreen() const { return screen_ != nullptr; }

    // Draws `n` bytes of text (up to the NUL when n < 0) on the target, in the font it
    // holds, as DrawText does with `format` (one line from the box's top left, clipped to
    // the box unless DT_NOCLIP). On a picture the characters' advances are the ones
    // measured here, in the record.
    void DrawLine(const char* text, int32_t n, RECT* box, UINT format) const;
    // ExtTextOut on the target, with the advances measured here on a picture.
    void DrawAt(int32_t x, int32_t y, UINT options, const RECT* clip, const char* text, int32_t n) const;

private:
    void Borrow(HFONT font);
    // Selects the font asked for on a picture target, once, before its first text.
    void PutFontOnPicture() const;

    HDC target_ = nullptr;
    HDC dc_ = nullptr;
    HDC screen_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    HFONT made_ = nullptr;
    HFONT pictureFont_ = nullptr;
    mutable bool pictureSaved_ = false;
};
