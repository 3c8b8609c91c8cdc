#include "platform/win32/render/text_measure.h"

#include "platform/win32/fonts.h"

bool DCCannotMeasure(HDC dc) { return dc && GetObjectType(dc) == OBJ_METADC; }

TextMeasureDC::TextMeasureDC(HDC target, HFONT font, bool selectOnTarget) : dc_(target) {
    if (DCCannotMeasure(target)) {
        Borrow(font);
    } else if (selectOnTarget && target && font) {
        previous_ = SelectObject(target, font);
    }
}

TextMeasureDC::TextMeasureDC(HDC target, const TextStyle* style) : dc_(target) {
    if (!DCCannotMeasure(target)) return;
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
    if (previous_) SelectObject(dc_, previous_);
    if (screen_) ReleaseDC(nullptr, screen_);
    if (made_) DeleteObject(made_);
}
