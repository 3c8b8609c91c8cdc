/*
 * Tests shell rules that need no window. Special keys, together with their Alt and Ctrl state, map
 * to engine key codes. Speed range texts get the decimals each end needs and use the platform
 * decimal separator. Busy feedback is staged by elapsed milliseconds, and deadlines are kept on a
 * 32-bit tick count that wraps. Each rule is a free function; only FormatSpeedRangeText keeps
 * state, which CurrentSpeedRangeText reads back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/services/bars.h"
#include "platform/rules/shell_rules.h"
#include "support/number_locale_double.h"

namespace {

// Alt moves keys 37 to 40 to codes 12 to 15 and turns 13 into 0. Any Ctrl gives 0, as do keys
// outside the table such as 65 and 9.
TEST(SpecialKeys, EngineCodesByModifier) {
    struct Case { uint32_t key; bool alt, ctrl; uint16_t code; };
    const Case cases[] = {
        { 8, false, false, 6 },  { 13, false, false, 8 }, { 27, false, false, 1 },
        { 35, false, false, 11 }, { 36, false, false, 10 }, { 46, false, false, 7 },
        { 37, false, false, 2 }, { 38, false, false, 4 },  { 39, false, false, 3 }, { 40, false, false, 5 },
        { 37, true, false, 12 }, { 38, true, false, 14 },  { 39, true, false, 13 }, { 40, true, false, 15 },
        { 13, true, false, 0 },  // Alt+Enter
        { 37, false, true, 0 },  { 27, false, true, 0 },   { 37, true, true, 0 },  // Ctrl refuses all
        { 65, false, false, 0 }, { 9, false, false, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(EngineKeyCodeFor(c.key, c.alt, c.ctrl), c.code) << c.key << " alt " << c.alt << " ctrl " << c.ctrl;
}

// The number of decimals follows each end's size: 0.5 gets two, 0.05 three, 0.001 four, and 1 or
// 20 one. Zero ends, or a low end of 0 with a high end of 0.00005, give an empty text. A low end
// above the high one shows the low end alone.
TEST(SpeedRange, TextWithTheDecimalsOfEachEnd) {
    struct Case { double low, high; const char* text; };
    const Case cases[] = {
        { 0, 0, "" },          { 0.5, 0.5, "0.50" },        { 1, 2, "1.0...2.0" },
        { 0.05, 0.05, "0.050" }, { 0.001, 0.001, "0.0010" }, { -1, -1, "-1.0000" },
        { 0, 0.00005, "" },    { 0.5, 20, "0.50...20.0" },  { 2, 1, "2.0" },
    };
    char text[64];
    for (const Case& c : cases) {
        SpeedRangeText(c.low, c.high, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.low << " " << c.high;
    }
    FormatSpeedRangeText(1, 2);
    EXPECT_STREQ(CurrentSpeedRangeText(), "1.0...2.0");
}

// The speed box's texts: the speed text first, with ends that read back as their
// speeds, then shorter ones in exponent form for a box too narrow for it.
TEST(SpeedRange, TextsFromTheFullestToTheShortest) {
    using Texts = std::vector<std::string>;
    EXPECT_EQ(SpeedRangeTextChoices(0, 0), Texts{ "" });
    EXPECT_EQ(SpeedRangeTextChoices(1, 2).front(), "1.0...2.0");
    EXPECT_EQ(SpeedRangeTextChoices(0.5, 0.5).front(), "0.50");
    // Its decimals would show 1e-8 as 0.0000.
    EXPECT_EQ(SpeedRangeTextChoices(1e-8, 1e-8).front(), "1e-08");
    EXPECT_EQ(SpeedRangeTextChoices(1e-8, 2).front(), "1e-08...2.0");
    // 123456789012 goes from its full decimal text down to 1e11, and a range shortens only its
    // high end. Each text is strictly shorter than the one before it.
    const Texts large = SpeedRangeTextChoices(123456789012, 123456789012);
    EXPECT_EQ(large.front(), "123456789012.0");
    EXPECT_EQ(large.back(), "1e11");
    const Texts range = SpeedRangeTextChoices(0, 123456789012);
    EXPECT_EQ(range.front(), "0.0...123456789012.0");
    EXPECT_EQ(range.back(), "0.0...1e11");
    for (const Texts& texts : { large, range })
        for (size_t i = 1; i < texts.size(); ++i) EXPECT_LT(texts[i].size(), texts[i - 1].size()) << texts[i];
}

// The speed box shows the user's separator in every form of its text; the range's
// dots stay.
TEST(SpeedRange, TextsShowThePlatformSeparator) {
    // The separator is ',' for this scope only. It replaces the decimal point in every form, down
    // to the 1,5 of 1.5e11's exponent form. The '...' between ends and an exponent text without
    // decimals, such as 1e-08, are unchanged.
    ScopedDecimalSeparator comma(',');
    char text[64];
    SpeedRangeText(0.5, 20, text, sizeof text);
    EXPECT_STREQ(text, "0,50...20,0");
    using Texts = std::vector<std::string>;
    EXPECT_EQ(SpeedRangeTextChoices(1e-8, 2).front(), "1e-08...2,0");
    const Texts large = SpeedRangeTextChoices(1.5e11, 1.5e11);
    EXPECT_EQ(large.front(), "150000000000,0");
    EXPECT_EQ(large[large.size() - 2], "1,5e11");
}

TEST(BusyTimeline, StagesByElapsedTimeAlsoAcrossTheWrap) {
    // 0xFFFFFF00 is 256 ticks below the wrap, yet it gives the same stages as 1000. Stages start
    // at 500 ms for the status and 1000 ms for the window. With the last flag true, 5000 ms still
    // shows only the status.
    for (uint32_t start : { 1000u, 0xFFFFFF00u }) {
        SCOPED_TRACE(start);
        EXPECT_EQ(BusyStageFor(start, start + 499, false), BusyStage::kNothing);
        EXPECT_EQ(BusyStageFor(start, start + 500, false), BusyStage::kShowStatus);
        EXPECT_EQ(BusyStageFor(start, start + 999, false), BusyStage::kShowStatus);
        EXPECT_EQ(BusyStageFor(start, start + 1000, false), BusyStage::kOpenWindow);
        EXPECT_EQ(BusyStageFor(start, start + 5000, true), BusyStage::kShowStatus);
    }
}

TEST(Deadlines, NoneHasPassedAndTheWrapIsCrossed) {
    // A deadline of 0 means none, and it counts as reached at any time.
    EXPECT_EQ(DeadlineAfter(5000, 0), 0u);
    EXPECT_TRUE(DeadlineReached(0, 0));
    EXPECT_TRUE(DeadlineReached(0xFFFFFFFFu, 0));

    // Set 100 ms before the count wraps, due 100 ms after it.
    const uint32_t deadline = DeadlineAfter(0xFFFFFF9Cu, 200);
    // 0xFFFFFF9C is 100 ticks before the wrap, so 200 ms later wraps round to 100. The larger
    // counts before the wrap do not reach it.
    EXPECT_EQ(deadline, 100u);
    EXPECT_FALSE(DeadlineReached(0xFFFFFF9Cu, deadline));
    EXPECT_FALSE(DeadlineReached(0xFFFFFFFFu, deadline));
    EXPECT_FALSE(DeadlineReached(99, deadline));
    EXPECT_TRUE(DeadlineReached(100, deadline));
    EXPECT_TRUE(DeadlineReached(5000, deadline));

    // A real deadline never lands on 0, which would mean none.
    EXPECT_EQ(DeadlineAfter(0xFFFFFFFFu, 1), 1u);
    // 0xFFFFFFFF plus 1 would wrap to 0, so the deadline becomes 1, which is not yet reached at
    // the starting count.
    EXPECT_FALSE(DeadlineReached(0xFFFFFFFFu, DeadlineAfter(0xFFFFFFFFu, 1)));
}

}  // namespace
