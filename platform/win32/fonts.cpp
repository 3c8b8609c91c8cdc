// The installed-font list built from Windows' enumeration, the math symbol face, and
// Windows fonts for text styles.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/core/alerts.h"
#include "engine/core/services/colors.h"
#include "engine/core/services/fonts.h"
#include "engine/core/services/preferences.h"
#include "engine/core/services/string_groups.h"
#include "engine/core/services/text_style.h"
#include "engine/core/sketch.h"
#include "engine/core/sketch_object.h"
#include "engine/interact/preferences_dialog.h"
#include "engine/text/string_groups.h"
#include "engine/text/text_style.h"
#include "platform/rules/font_list.h"
#include "platform/win32/fonts.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/render/object_style.h"
#include "platform/win32/render/text_measure.h"
#include "platform/win32/ui_fonts.h"

namespace {

constexpr ResultCode kAlertNotASymbolFont = 140;
// ChooseMathSymbolFont reads this item's text as the fallback face name, cut to LF_FACESIZE - 1
// characters by lstrcpynA.
constexpr int32_t kSymbolFallbackItem = 17;  // of the miscellany group: "Symbol"

// Replaced by the chosen face's name only when ChooseMathSymbolFont ends with an index above 0;
// otherwise this initial name stays.
char gMathSymbolFaceName[LF_FACESIZE] = "Symbol";
// Index into TheFontList, 0 meaning no symbol face; CreateSymbolStyleFont stores it plus one in a
// style's font field.
int32_t gSymbolFontIndex = 0;
// BuildFontList resets it to 1, and ChooseMathSymbolFont replaces it with the choice's default
// index.
int32_t gDefaultFontIndex = 1;
// Pixels per logical inch of the screen, read once BuildFontList has enumerated the faces.
int32_t gScreenVerticalResolution = 96;
// The menu and the two values passed to AppendFontMenuItems are kept here; FontMenu returns the
// menu.
HMENU gFontMenu = nullptr;
int32_t gFontMenuOwner = 0;
int32_t gFontMenuPosition = 0;

// Passed through EnumFontFamiliesExA's LPARAM so AddFamily can reach the list and report a failed
// add back to BuildFontList.
struct Enumeration {
    FontList* list;
    bool      outOfMemory;
};

// Called once per enumerated face. The text metrics are ignored: the traits come from the
// LOGFONT's pitch and family, charset, weight and italic flag. Returning 0 stops the enumeration,
// and the outOfMemory flag makes BuildFontList skip its remaining passes.
int CALLBACK AddFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM data) {
    auto* enumeration = reinterpret_cast<Enumeration*>(data);
    InstalledFont face{};
    CopyFaceName(face.faceName, font->lfFaceName);
    face.charset = font->lfCharSet;
    face.pitchAndFamily = font->lfPitchAndFamily;
    face.traits = FontTraitsOf(font->lfPitchAndFamily, font->lfCharSet, font->lfWeight, font->lfItalic != 0);
    face.fontType = static_cast<int32_t>(fontType);
    if (!AddEnumeratedFont(enumeration->list, face)) {
        enumeration->outOfMemory = true;
        return 0;
    }
    return 1;
}

// The question ChooseMathSymbolFontIn may ask; its answer is whatever AskQuestionByCode gives for
// this alert.
bool AskUseOtherSymbolFont() { return AskQuestionByCode(kAlertNotASymbolFont, false, 0); }

// The characters angle measurements show from the math symbol font, and the same signs
// as Unicode characters.
constexpr char kAngleAndDegree[2] = { char(208), char(176) };
constexpr wchar_t kAngleAndDegreeUnicode[2] = { 0x2220, 0x00B0 };
// The index GGI_MARK_NONEXISTING_GLYPHS writes for a character the selected font lacks.
constexpr WORD kNoGlyph = 0xFFFF;

// Whether a face draws the angle and degree characters in its own character set, as the
// symbol glyphs are drawn, and each is not some other character of a face that has
// those signs elsewhere. A face that Windows replaces by another fails.
bool DrawsAngleAndDegree(HDC dc, const InstalledFont& face) {
    // A negative lfHeight asks for a 16-pixel character height. The face's own charset is used so
    // that characters map as they do when the symbol font draws text.
    LOGFONTA wanted{};
    wanted.lfHeight = -16;
    wanted.lfCharSet = face.charset;
    std::memcpy(wanted.lfFaceName, face.faceName, LF_FACESIZE);
    HFONT font = CreateFontIndirectA(&wanted);
    if (!font) return false;
    HGDIOBJ old = SelectObject(dc, font);
    char chosen[LF_FACESIZE] = "";
    // GetTextFaceA reports the face GDI actually selected; a case-insensitive mismatch means
    // substitution and fails the test before glyphs count.
    GetTextFaceA(dc, LF_FACESIZE, chosen);
    WORD byCode[2] = { kNoGlyph, kNoGlyph };
    WORD byUnicode[2] = { kNoGlyph, kNoGlyph };
    // Both lookups must convert both characters; then each code must have a glyph, and where the
    // Unicode sign also has one it must be that same glyph. Example: code glyph 45 with Unicode
    // glyph 45 passes, code glyph 45 with Unicode glyph 60 fails, code glyph 45 with no Unicode
    // glyph passes.
    bool draws = lstrcmpiA(chosen, face.faceName) == 0 &&
                 GetGlyphIndicesA(dc, kAngleAndDegree, 2, byCode, GGI_MARK_NONEXISTING_GLYPHS) == 2 &&
                 GetGlyphIndicesW(dc, kAngleAndDegreeUnicode, 2, byUnicode, GGI_MARK_NONEXISTING_GLYPHS) == 2;
    for (int i = 0; draws && i < 2; ++i) {
        if (byCode[i] == kNoGlyph || (byUnicode[i] != kNoGlyph && byUnicode[i] != byCode[i])) draws = false;
    }
    // The old font is selected back before deletion so the DC is not left holding the deleted
    // font.
    SelectObject(dc, old);
    DeleteObject(font);
    return draws;
}

// A math symbol face chosen by name may still draw none of its symbols (a face that
// claims the symbol character set without the symbol encoding, as Wine's own one does):
// then the first face whose name holds the fallback name and that draws the angle and
// degree signs at their symbol codes takes its place.
int32_t UsableSymbolFontIndex(const FontList& list, int32_t chosen, const char* fallbackName) {
    HDC screen = GetDC(nullptr);
    // Without a screen DC nothing can be tested, and the choice is returned unchanged.
    if (!screen) return chosen;
    int32_t usable = chosen;
    // Index 0, an index past the list and a face failing the test all trigger the search. If no
    // face qualifies, the rejected index is returned as is.
    if (chosen <= 0 || chosen >= list.size || !DrawsAngleAndDegree(screen, list.items[chosen])) {
        char wanted[LF_FACESIZE] = "";
        lstrcpynA(wanted, fallbackName, LF_FACESIZE);
        CharLowerA(wanted);
        // The search starts at 1 and stops at once on an empty fallback name; matching is a
        // lower-cased substring test, so a fallback "Symbol" also matches a face named "MT
        // Symbol".
        for (int32_t i = 1; wanted[0] && i < list.size; ++i) {
            char name[LF_FACESIZE];
            std::memcpy(name, list.items[i].faceName, LF_FACESIZE);
            // Terminated in case a stored name fills all LF_FACESIZE bytes.
            name[LF_FACESIZE - 1] = 0;
            CharLowerA(name);
            if (i == chosen || !std::strstr(name, wanted) || !DrawsAngleAndDegree(screen, list.items[i])) continue;
            usable = i;
            break;
        }
    }
    ReleaseDC(nullptr, screen);
    return usable;
}

}  // namespace

// A failed StartFontList counts as out of memory, so no pass runs. The passes use the ANSI code
// page's charset, then the symbol, OEM and default charsets; the default pass enumerates every
// charset, so AddEnumeratedFont can receive a face already added. False without a screen DC or
// after a failed add.
bool BuildFontList() {
    FontList& list = TheFontList();
    HDC screen = GetDC(nullptr);
    if (!screen) return false;
    const uint8_t charset = CharsetForCodePage(GetACP());
    Enumeration enumeration = { &list, !StartFontList(&list, charset) };
    for (uint8_t pass : { charset, uint8_t(SYMBOL_CHARSET), uint8_t(OEM_CHARSET), uint8_t(DEFAULT_CHARSET) }) {
        if (enumeration.outOfMemory) break;
        LOGFONTA wanted{};
        wanted.lfCharSet = pass;
        // An empty lfFaceName enumerates every family of the pass's charset.
        EnumFontFamiliesExA(screen, &wanted, AddFamily, reinterpret_cast<LPARAM>(&enumeration), 0);
    }
    gScreenVerticalResolution = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    gDefaultFontIndex = 1;
    return !enumeration.outOfMemory;
}

// The preferred name goes to ChooseMathSymbolFontIn, and UsableSymbolFontIndex may then swap its
// index for one that draws the symbols. A checkLater value of 0 or more goes to
// PreferencesApplyLater.
void ChooseMathSymbolFont() {
    char fallback[LF_FACESIZE] = "";
    lstrcpynA(fallback, GroupText(kGroupMiscellany, kSymbolFallbackItem), LF_FACESIZE);
    const MathSymbolChoice choice =
        ChooseMathSymbolFontIn(&TheFontList(), ThePreferences().mathSymbolFont, fallback, AskUseOtherSymbolFont);
    gDefaultFontIndex = choice.defaultFontIndex;
    gSymbolFontIndex = UsableSymbolFontIndex(TheFontList(), choice.symbolFontIndex, fallback);
    if (choice.checkLater >= 0) PreferencesApplyLater(choice.checkLater);
    // With no index above 0 the previous face name stays.
    if (gSymbolFontIndex > 0)
        std::memcpy(gMathSymbolFaceName, TheFontList().items[gSymbolFontIndex].faceName, LF_FACESIZE);
}

const char* MathSymbolFaceName() { return gMathSymbolFaceName; }
int32_t SymbolFontIndex() { return gSymbolFontIndex; }
int32_t DefaultFontIndex() { return gDefaultFontIndex; }
int32_t FindFontIndex(const char* faceName) { return FindFontIndexIn(TheFontList(), faceName); }

// Both conversions forward to the font-list rules on TheFontList.
uint32_t GetFontSpec(uint8_t* out, int16_t font) { return FontSpecOf(TheFontList(), out, font); }

void FindFontNumber(int16_t* font, const uint8_t* description) {
    *font = FontNumberForSpec(TheFontList(), description);
}

// Style fields equal to 2 turn on bold, italic and underline. The size becomes a negative
// character height of at least 1 pixel: 12 gives -12, while 0 or 1 gives -1.
void StyleToLogFont(const TextStyle* style, LOGFONTA* font) {
    std::memset(font, 0, sizeof *font);
    const int32_t size = ScriptLevelFontSize(style);
    font->lfHeight = size <= 1 ? -1 : -size;
    font->lfWeight = style->field[kStyleWeight] == 2 ? FW_BOLD : FW_NORMAL;
    font->lfItalic = style->field[kStyleSlant] == 2;
    font->lfUnderline = style->field[kStyleUnderline] == 2;
    const int16_t widthField = style->field[kStyleWidth];
    // Width fields 0 and 1 leave lfWidth at 0 so GDI picks the width.
    if (widthField != 0 && widthField != 1) {
        // The width comes from the average character width of the font built so far,
        // before it has a face name.
        HFONT measured = CreateFontIndirectA(font);
        HDC desktop = GetDC(nullptr);
        TEXTMETRICA metrics{};
        HGDIOBJ old = SelectObject(desktop, measured);
        GetTextMetricsA(desktop, &metrics);
        SelectObject(desktop, old);
        ReleaseDC(nullptr, desktop);
        DeleteObject(measured);
        font->lfWidth = StyleFontWidth(widthField, metrics.tmAveCharWidth);
    }
    // The face comes from the style's font number; its charset is set with its name so GDI maps to
    // that face.
    const InstalledFont& face = FontForNumber(TheFontList(), style->field[kStyleFont]);
    font->lfCharSet = face.charset;
    std::memcpy(font->lfFaceName, face.faceName, LF_FACESIZE);
}

// The LOGFONTA reaches `out` before creation, so callers get it even when CreateFontIndirectA
// fails.
HFONT CreateStyleFont(const TextStyle* style, LOGFONTA* out) {
    LOGFONTA font;
    StyleToLogFont(style, &font);
    if (out) *out = font;
    return CreateFontIndirectA(&font);
}

// Font fields hold a list index plus one, so symbol index 3 is stored as 4; only a copy of the
// caller's style is changed.
HFONT CreateSymbolStyleFont(const TextStyle* style, LOGFONTA* out) {
    TextStyle symbol = *style;
    symbol.field[kStyleFont] = static_cast<int16_t>(gSymbolFontIndex + 1);
    return CreateStyleFont(&symbol, out);
}

void SetTextColorFromStyle(HDC dc, const TextStyle* style) {
    uint32_t color;
    StyleToColorRef(style, &color);
    SetTextColor(dc, color);
}

// List element i gets identifier kFirstFontMenuId - 1 + i, so element 1 takes kFirstFontMenuId;
// FontMenuItemCount bounds how many are appended. The list size is returned even when fewer items
// were added.
int32_t AppendFontMenuItems(HMENU menu, int32_t ownerValue, int32_t positionValue) {
    gFontMenu = menu;
    gFontMenuOwner = ownerValue;
    gFontMenuPosition = positionValue;
    const FontList& list = TheFontList();
    const int32_t items = FontMenuItemCount(list);
    for (int32_t i = 1; i <= items; ++i)
        AppendMenuA(menu, MF_STRING, kFirstFontMenuId - 1 + static_cast<uint32_t>(i), list.items[i].faceName);
    return list.size;
}

HMENU FontMenu() { return gFontMenu; }

// The third and fifth parameters are unused. DT_CALCRECT from a box at 0,0 leaves the width in
// right and the height in bottom; both are narrowed to int16_t.
void MeasureStyledText(const char* text, int32_t length, int32_t, const TextStyle* style, int32_t,
                       int16_t* width, int16_t* height) {
    // The printed page while one is drawn, else the window of the current sketch's view,
    // else the screen.
    HDC dc = PrintMeasureDC();
    if (!dc) {
        Sketch* sketch = CurrentSketch();
        const GraphicsPort* port = sketch ? SketchViewPort(sketch) : nullptr;
        if (port) dc = port->windowDC;
    }
    // Only a DC taken here with GetDC is released; the printing and window DCs stay with their
    // owners.
    const bool screen = dc == nullptr;
    if (screen) dc = GetDC(nullptr);
    HFONT font = CreateStyleFont(style, nullptr);
    RECT box = { 0, 0, 0, 0 };
    {
        const TextMeasureDC measure(dc, font, true);
        DrawTextA(measure.get(), text, length, &box, DT_CALCRECT | DT_NOPREFIX);
    }
    DeleteObject(font);
    if (screen) ReleaseDC(nullptr, dc);
    *width = static_cast<int16_t>(box.right);
    *height = static_cast<int16_t>(std::abs(box.bottom));
}

// The port's first member is read as its HDC. Font and text colour are restored after drawing, and
// dimmed objects get a colour moved toward the background.
void DrawStyledTextLine(const StyledTextLine* line) {
    HDC dc = *reinterpret_cast<HDC*>(line->port);
    LOGFONTA logFont;
    HFONT font = CreateStyleFont(line->style, &logFont);
    HGDIOBJ oldFont = SelectObject(dc, font);
    uint32_t color;
    StyleToColorRef(line->style, &color);
    COLORREF textColor = color;
    if (line->object && (line->object->markFlags & kMarkDimmed)) DimTowardBackground(&textColor);
    const COLORREF oldColor = SetTextColor(dc, textColor);
    RECT box = { 0, 0, 0, 0 };
    {
        const TextMeasureDC measure(dc, font);
        // Measured as a single line at 0,0, then moved to the line's position.
        DrawTextA(measure.get(), line->text, line->length, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        // Widened by a quarter of the height so that slanted glyphs are not cut.
        OffsetRect(&box, line->x, line->y);
        box.right += std::abs(logFont.lfHeight) / 4;
        // Transparent mode keeps the text from painting its background over what lies beneath; the
        // old mode comes back right after.
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        measure.DrawLine(line->text, line->length, &box, DT_SINGLELINE | DT_NOPREFIX);
        SetBkMode(dc, oldMode);
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SetTextColor(dc, oldColor);
}
