/*
 * For a metafile target, TextMeasureDC borrows the screen DC with the font selected for measuring.
 * It holds the picture's font back until the first DrawLine or DrawAt selects it inside a SaveDC.
 * Drawing on a picture goes through ExtTextOut with advances measured on the screen, and on any
 * other target it goes straight to the target. The destructor undoes all of this.
 */
#include "platform/win32/render/text_measure.h"

#include <cstring>
#include <vector>

#include "platform/win32/fonts.h"

bool TextMeasuredOnScreen(HDC dc) {
    if (!dc) return false;
    const DWORD kind = GetObjectType(dc);
    return kind == OBJ_METADC || kind == OBJ_ENHMETADC;
}

TextMeasureDC::TextMeasureDC(HDC target, HFONT font, bool selectOnTarget) : target_(target), dc_(target) {
    if (TextMeasuredOnScreen(target)) {
        Borrow(font);
        if (selectOnTarget) pictureFont_ = font;
    } else if (selectOnTarget && target && font) {
        previous_ = SelectObject(target, font);
    }
}

TextMeasureDC::TextMeasureDC(HDC target, const TextStyle* style) : target_(target), dc_(target) {
    if (!TextMeasuredOnScreen(target)) return;
    LOGFONTA lf;
    made_ = style ? CreateStyleFont(style, &lf) : nullptr;
    Borrow(made_);
}

void TextMeasureDC::Borrow(HFONT font) {
    screen_ = GetDC(nullptr);
    if (!screen_) return;  // measuring on the target gives what it gives
    dc_ = screen_;
    previous_ = SelectObject(screen_, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
}

TextMeasureDC::~TextMeasureDC() {
    // The font goes back before the screen DC is released, and a font made from a style is deleted
    // last, once no DC holds it.
    if (previous_) SelectObject(dc_, previous_);
    if (screen_) ReleaseDC(nullptr, screen_);
    if (pictureSaved_) RestoreDC(target_, -1);
    if (made_) DeleteObject(made_);
}

void TextMeasureDC::PutFontOnPicture() const {
    if (!pictureFont_ || pictureSaved_) return;
    // The font is selected only when SaveDC succeeded, so the destructor's RestoreDC always has a
    // save to pop.
    pictureSaved_ = SaveDC(target_) != 0;
    if (pictureSaved_) SelectObject(target_, pictureFont_);
}

void TextMeasureDC::DrawLine(const char* text, int32_t n, RECT* box, UINT format) const {
    if (n < 0) n = static_cast<int32_t>(std::strlen(text));
    PutFontOnPicture();
    if (!screen_) {
        DrawTextA(target_, text, n, box, format);
        return;
    }
    DrawAt(box->left, box->top, (format & DT_NOCLIP) ? 0 : ETO_CLIPPED, box, text, n);
}

void TextMeasureDC::DrawAt(int32_t x, int32_t y, UINT options, const RECT* clip, const char* text,
                            int32_t n) const {
    if (n < 0) n = static_cast<int32_t>(std::strlen(text));
    if (n == 0) return;
    PutFontOnPicture();
    std::vector<INT> advances;
    if (screen_) {
        // Each advance is the difference of two measured ends, so that the rounding of the
        // single characters does not add up along the run.
        advances.resize(static_cast<size_t>(n));
        int fit = 0;
        SIZE all{};
        if (GetTextExtentExPointA(dc_, text, n, 0x7FFFFFFF, &fit, advances.data(), &all) && fit == n) {
            // The extents are cumulative; subtracting from the back leaves each earlier value
            // intact, so 7, 15, 22 become 7, 8, 7.
            for (int32_t i = n - 1; i > 0; --i) advances[i] -= advances[i - 1];
        } else {
            // On failure or a short fit no advances are passed, and ExtTextOut spaces the
            // characters by the font.
            advances.clear();
        }
    }
    ExtTextOutA(target_, x, y, options, clip, text, static_cast<UINT>(n), advances.empty() ? nullptr : advances.data());
}
