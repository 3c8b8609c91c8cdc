/*
 * Tests the text style routines on styles built by Style, which starts from FillTextStyle with 0
 * and sets chosen fields. The tests cover merging, where zero fields inherit and script levels
 * add, as well as overriding, intersecting and clearing matching fields. They also cover style
 * letters and toggles, script-level font sizes on screen and while printing, and conversion to and
 * from older font records. ScriptLevelSizes changes the global CurrentOutputScale and sets it back
 * at its end.
 */
#include <gtest/gtest.h>

#include "engine/core/services/drawing_metrics.h"
#include "engine/text/captions.h"
#include "engine/text/text_style.h"

namespace {

// Each pair is a field index and its value; a later pair for the same index overwrites an earlier
// one.
TextStyle Style(std::initializer_list<std::pair<int32_t, int16_t>> fields) {
    TextStyle s;
    FillTextStyle(&s, 0);
    for (auto [index, value] : fields) s.field[index] = value;
    return s;
}

// The address of a temporary, valid to the end of the full expression.
const TextStyle* Ptr(const TextStyle& s) { return &s; }

// Inner weight 2 wins over outer weight 1, inner size 0 inherits outer size 12, and script levels
// add, 1 + 1 = 2. Merging in place gives the same result, so the destination may be the inner
// style itself.
TEST(TextStyle, MergeInheritsZerosAndAddsLevels) {
    const TextStyle inner = Style({ { kStyleWeight, 2 }, { kStyleScriptLevel, 1 } });
    const TextStyle outer = Style({ { kStyleWeight, 1 }, { kStyleSize, 12 }, { kStyleScriptLevel, 1 } });
    TextStyle merged;
    MergeTextStyle(&merged, &inner, &outer);
    EXPECT_EQ(merged.field[kStyleWeight], 2);
    EXPECT_EQ(merged.field[kStyleSize], 12);
    EXPECT_EQ(merged.field[kStyleScriptLevel], 2);
    TextStyle inPlace = inner;
    MergeTextStyle(&inPlace, &inPlace, &outer);
    EXPECT_TRUE(TextStylesEqual(&inPlace, &merged));
}

TEST(TextStyle, OverrideAndIntersect) {
    TextStyle target = Style({ { kStyleWeight, 1 }, { kStyleScriptLevel, 3 } });
    // The source's non-zero weight and slant replace the target's, but the target's script level 3
    // stays in place of the source's 1.
    OverrideTextStyle(&target, Ptr(Style({ { kStyleWeight, 2 }, { kStyleSlant, 2 }, { kStyleScriptLevel, 1 } })));
    EXPECT_TRUE(TextStylesEqual(&target, Ptr(Style({ { kStyleWeight, 2 }, { kStyleSlant, 2 }, { kStyleScriptLevel, 3 } }))));

    TextStyle a = Style({ { kStyleRed, 5 }, { kStyleGreen, 6 }, { kStyleBlue, 7 }, { kStyleWeight, 2 } });
    const TextStyle b = Style({ { kStyleRed, 5 }, { kStyleGreen, 9 }, { kStyleBlue, 7 }, { kStyleWeight, 2 } });
    // With 0 the colours are cleared as a group, because green differs (6 against 9), while the
    // matching weight is kept. With 1 the result equals b here.
    IntersectTextStyle(&a, &b, 0);
    EXPECT_TRUE(TextStylesEqual(&a, Ptr(Style({ { kStyleWeight, 2 } }))));
    IntersectTextStyle(&a, &b, 1);
    EXPECT_TRUE(TextStylesEqual(&a, &b));
}

TEST(TextStyle, ClearMatchingFields) {
    struct Case { TextStyle style; TextStyle reference; int32_t answer; TextStyle left; };
    const TextStyle colour = Style({ { kStyleRed, 2 }, { kStyleGreen, 3 }, { kStyleBlue, 4 } });
    const Case cases[] = {
        { Style({ { kStyleWeight, 2 } }), Style({ { kStyleWeight, 2 } }), 1, Style({}) },
        { Style({ { kStyleWeight, 2 } }), Style({}), 0, Style({ { kStyleWeight, 2 } }) },
        // No colour of its own passes the colour step whatever the reference has.
        { Style({ { kStyleWeight, 2 } }), colour, 0, Style({ { kStyleWeight, 2 } }) },
        { Style({}), colour, 1, Style({}) },
        { colour, colour, 1, Style({}) },
        { Style({ { kStyleRed, 9 }, { kStyleGreen, 3 }, { kStyleBlue, 4 } }), colour, 0,
          Style({ { kStyleRed, 9 }, { kStyleGreen, 3 }, { kStyleBlue, 4 } }) },
        { Style({ { kStyleScriptLevel, 1 } }), Style({ { kStyleScriptLevel, 1 } }), 0,
          Style({ { kStyleScriptLevel, 1 } }) },
    };
    // In these cases the answer is 1 exactly when the style is left empty. A single differing
    // colour component (red 9) keeps all three, and a matching script level is never cleared.
    for (const Case& c : cases) {
        TextStyle s = c.style;
        EXPECT_EQ(ClearMatchingStyleFields(&s, &c.reference), c.answer);
        EXPECT_TRUE(TextStylesEqual(&s, &c.left));
    }
}

TEST(TextStyle, LettersTogglesAndEmptiness) {
    EXPECT_EQ(StyleLetterIndex('P'), 0);
    EXPECT_EQ(StyleLetterIndex('+'), 10);
    EXPECT_EQ(StyleLetterIndex('X'), 11);
    EXPECT_EQ(StyleLetterAt(7), 'R');
    TextStyle target = Style({});
    // The reference already has weight 2, so asking for 2 writes 1 (off); against an empty
    // reference the same request writes 2.
    SetOrResetStyleField(Ptr(Style({ { kStyleWeight, 2 } })), &target, kStyleWeight, 2);
    EXPECT_EQ(target.field[kStyleWeight], 1);
    SetOrResetStyleField(Ptr(Style({})), &target, kStyleWeight, 2);
    EXPECT_EQ(target.field[kStyleWeight], 2);
    EXPECT_EQ(IsTextStyleEmpty(Ptr(Style({}))), 1);
    // A script level alone makes a style non-empty.
    EXPECT_EQ(IsTextStyleEmpty(Ptr(Style({ { kStyleScriptLevel, 1 } }))), 0);
}

TEST(TextStyle, ScriptLevelSizes) {
    struct Case { int16_t size; int16_t level; int32_t pixels; };
    // The steps are not one ratio: 100 gives 80 but 36 gives 24 at level 1. Ten levels down, 12
    // still gives 1, and a negative level keeps the size.
    const Case cases[] = {
        { 12, 0, 12 }, { 12, 1, 10 }, { 12, 2, 9 }, { 12, 3, 8 }, { 100, 1, 80 }, { 8, 4, 6 },
        { 36, 1, 24 }, { 96, 2, 61 }, { 12, 10, 1 }, { 20, -1, 20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " at " << c.level);
        const TextStyle s = Style({ { kStyleSize, c.size }, { kStyleScriptLevel, c.level } });
        EXPECT_EQ(ScriptLevelFontSize(&s), c.pixels);
    }
    // While printing the size is scaled first and the ladder is not used.
    CurrentOutputScale.printing = 1;
    CurrentOutputScale.factor = 2.0;
    const TextStyle s = Style({ { kStyleSize, 12 }, { kStyleScriptLevel, 1 } });
    EXPECT_EQ(ScriptLevelFontSize(&s), 19);
    CurrentOutputScale.printing = 0;
    CurrentOutputScale.factor = 1.0;
}

// The font records of the older formats: bit 0 bold, bit 1 italic, bit 2 underline, and a
// size; a style field is 2 for "on" and 1 for "off", and the font field is left alone.
TEST(TextStyle, OlderFontRecordsConvertBothWays) {
    struct Case { uint8_t flags; uint16_t size; int16_t weight, slant, underline; };
    const Case cases[] = {
        { 0, 12, 1, 1, 1 }, { 1, 9, 2, 1, 1 }, { 2, 24, 1, 2, 1 }, { 4, 10, 1, 1, 2 }, { 7, 72, 2, 2, 2 },
    };
    // Flags 7 set all three bits, so all three fields become 2. The font field's 5 survives, and
    // out starts at 0xFF so every flag bit must be written back.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        TextStyle style = Style({ { kStyleFont, 5 } });
        const OldFontRecord in{ c.flags, c.size };
        StyleFromFontFlags(&in, &style);
        EXPECT_EQ(style.field[kStyleWeight], c.weight);
        EXPECT_EQ(style.field[kStyleSlant], c.slant);
        EXPECT_EQ(style.field[kStyleUnderline], c.underline);
        EXPECT_EQ(style.field[kStyleSize], int16_t(c.size));
        EXPECT_EQ(style.field[kStyleFont], 5);
        OldFontRecord out{ 0xFF, 0 };
        FontFlagsFromStyle(&style, &out);
        EXPECT_EQ(out.flags, c.flags);
        EXPECT_EQ(out.size, c.size);
    }
    // A field left to inherit (0) is not "on".
    OldFontRecord out{ 0xFF, 0 };
    FontFlagsFromStyle(Ptr(Style({ { kStyleWeight, 0 }, { kStyleSlant, 0 }, { kStyleUnderline, 0 } })), &out);
    EXPECT_EQ(out.flags, 0);
}

}  // namespace
