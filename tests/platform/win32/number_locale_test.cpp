// Number texts under a locale whose decimal separator is a comma, as the program runs
// for a German user: the C library prints and reads commas there, the texts a program
// reads back keep the point, and the texts the user reads show the comma and read back
// as the same number.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/calc/derivative.h"
#include "engine/calc/expression_compiler.h"
#include "engine/calc/parameters.h"
#include "engine/calc/typed_number.h"
#include "engine/core/real_format.h"
#include "engine/core/units.h"
#include "engine/text/number_text.h"
#include "engine/text/value_text.h"
#include "platform/rules/dialog_rules.h"
#include "platform/rules/shell_rules.h"
#include "platform/rules/text_style_rules.h"
#include "platform/win32/render/axis_drawing.h"
#include "support/win32/comma_locale.h"
#include "tests/engine/calc/edit_record.h"
#include "tests/engine/core/sketch_fixture.h"

namespace {

constexpr ExpressionToken kDot = kTokenDecimalPoint;
constexpr ExpressionToken kTimes = kClassOperator | kOpMultiply;
constexpr ExpressionToken kPow = kClassOperator | kOpPower;
constexpr ExpressionToken kNeg = kClassOperator | kOpNegate;
constexpr ExpressionToken kX = kTokenVariable;
constexpr ExpressionToken kDegrees = kTokenAngleUnit + kAngleDegrees;

class CommaNumbers : public UnderCommaLocale<SketchTest> {
protected:
    static std::vector<ExpressionToken> Infix(const SketchObject* o) {
        const CalculationData* c = CalculationDataOf(o);
        return { c->infixTokens, c->infixTokens + c->infixCount };
    }
};

// A number becomes expression tokens through its text, whose '.' is the point token:
// printed with the comma, the point was lost and 2 became 200000000, 1.5 15 * 10^7.
TEST_F(CommaNumbers, NumbersBecomeTokensWithTheirPoint) {
    sketch->settings.distanceUnit = kDistancePixels;
    sketch->settings.angleUnit = kAngleDegrees;
    struct Case { double value; int32_t kind; std::vector<ExpressionToken> tokens; };
    const Case cases[] = {
        { 2, kKindPlainParameter, { 2 } },
        { 1.5, kKindPlainParameter, { 1, kDot, 5 } },
        { 0.000012, kKindPlainParameter, { 1, kDot, 2, kTimes, 1, 0, kPow, kNeg, 5 } },
        { 1234567890, kKindPlainParameter, { 1, kDot, 2, 3, 4, 5, 6, 7, 8, 9, kTimes, 1, 0, kPow, 9 } },
        { -0.25, kKindPlainParameter, { kNeg, 0, kDot, 2, 5 } },
        { 2.5, kKindAngleParameter, { 2, kDot, 5, kDegrees } },
        { 12.75, kKindDistanceParameter, { 1, 2, kDot, 7, 5, kTokenDistanceUnit + kDistancePixels } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SketchObject* p = NewParameter(c.value, c.kind);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Infix(p), c.tokens);
        EXPECT_EQ(p->objectKind, c.kind);
        EXPECT_NEAR(CalculationValue(p), c.value, std::fabs(c.value) * 1e-12);
        // The road of the step keys, the animation and undo.
        ASSERT_TRUE(SetParameterValue(p, 1.5, false));
        RecomputeObject(p, nullptr, true);
        EXPECT_DOUBLE_EQ(CalculationValue(p), 1.5);
    }

    // A derivative writes its constants as tokens the same way: 2.5 x^1.5 of x^2.5.
    sketch->settings.angleUnit = kAngleRadians;
    CalculationEditRecord r = EditRecord(kFormYofX, { kX, kPow, 2, kDot, 5 });
    SketchObject* f = ConstructObject(kTypeFunction, &r, 0, 0, true, false, nullptr);
    ReleaseCalculationEditRecord(&r);
    ASSERT_NE(f, nullptr);
    InfixExpression derived{};
    ParentArray parents{};
    ASSERT_EQ(BuildDerivativeExpression(&derived, &parents, f, true, nullptr), kResultOK);
    const std::vector<ExpressionToken> tokens(derived.tokens, derived.tokens + derived.count);
    EXPECT_EQ(tokens, (std::vector<ExpressionToken>{ 2, kDot, 5, kTimes, kX, kPow, 1, kDot, 5 }));
    FreeMemory(derived.tokens);
    FreeParentArray(&parents);

    // The writer and reader that every such text takes.
    char text[32];
    FormatReal(text, sizeof text, 1.5, 'g', 9, kRealKeepPoint);
    EXPECT_STREQ(text, "1.50000000");
    double read = 0;
    EXPECT_TRUE(ReadReal("2.25", &read));
    EXPECT_EQ(read, 2.25);
}

// What the user reads shows the comma, and reads back, typed or pasted, as its number.
TEST_F(CommaNumbers, ShownNumbersTakeTheCommaAndReadBack) {
    struct Plain { double value; const char* text; };
    for (const Plain& c : { Plain{ 1.5, "1,5" }, Plain{ 0, "0,0" }, Plain{ 0.005, "0,005" },
                            Plain{ 12.25, "12,25" }, Plain{ -200, "-200,0" } }) {
        SCOPED_TRACE(c.value);
        char text[64];
        FormatNumberText(text, sizeof text, c.value, false);
        EXPECT_STREQ(text, c.text);
        double read = -1;
        EXPECT_TRUE(ParseTypedNumber(text, &read));
        EXPECT_EQ(read, c.value);
        NumberFieldValueText(c.value, true, DecimalSeparator(), text, sizeof text, false);
        EXPECT_STREQ(text, c.text);
    }

    ValueTexts value{};
    FormatValueTexts(1234567.0, 2, kValueFormPlain, &value);
    EXPECT_STREQ(value.mantissa, "1,23");
    EXPECT_STREQ(value.exponent, "6");
    FormatValueTexts(2.5, 1, kValueFormSignedCoefficient, &value);
    EXPECT_STREQ(value.mantissa, "+2,5");
    FormatValueTexts(0.125, -1, kValueFormPlain, &value);
    EXPECT_STREQ(value.mantissa, "0,125");

    char text[32], exponent[32];
    FormatTickNumber(text, exponent, -0.5);
    EXPECT_STREQ(text, "-0,5");
    FormatTickNumber(text, exponent, 12345678);
    EXPECT_STREQ(text, "1,234568\xB7" "10");
    EXPECT_STREQ(exponent, "7");

    SpeedRangeText(0.5, 20, text, sizeof text);
    EXPECT_STREQ(text, "0,50...20,0");
    EXPECT_EQ(SpeedRangeTextChoices(1.5e11, 1.5e11).back(), "2e11");
    EXPECT_EQ(SpeedRangeTextChoices(0.5, 0.5).front(), "0,50");

    FormatSizeText(210, text, sizeof text);
    EXPECT_STREQ(text, "10,5");
    EXPECT_EQ(ParseSizeText(text), 210);
    EXPECT_EQ(ParseSizeText("10.5"), 210);
}

}  // namespace
