#include "engine/calc/typed_number.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/memory.h"
#include "engine/core/rounded_constants.h"
#include "support/number_locale_double.h"

TEST(ParseTypedNumber, NumbersAndSmallExpressions) {
    struct Case { const char* text; double value; };
    const Case cases[] = {
        { "2", 2 },             { "12.5", 12.5 },       { "-3", -3 },         { ".5", 0.5 },
        { "2*Pi/3", 2 * kPi / 3 }, { "p", kPi },        { "pi", kPi },        { "PI/2", kPi / 2 },
        { " 1 + 2 * 3 ", 7 },   { "2^10", 1024 },       { "(1+2)*3", 9 },     { "e", std::exp(1.0) },
        { "-(2-5)", 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = -999;
        ASSERT_TRUE(ParseTypedNumber(c.text, &v));
        EXPECT_NEAR(v, c.value, 1e-9 * (1 + std::fabs(c.value)));
    }
}

TEST(ParseTypedNumber, RefusesWhatIsNoFiniteNumber) {
    const char* cases[] = { "", "   ", "x", "2a", "1/0", "sqrt(4)", "1+", "(1", "2,5", "2e", "1E5" };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        double v = 42;
        EXPECT_FALSE(ParseTypedNumber(text, &v));
        EXPECT_EQ(v, 42);
    }
    EXPECT_FALSE(ParseTypedNumber(nullptr, nullptr));
}

// A refusal says why: an expression whose value is infinite (the calculator's answer for
// 1/0) or undefined is told apart from a text that is no expression.
TEST(ParseTypedNumber, TellsWhyATextIsRefused) {
    struct Case { const char* text; TypedNumber read; };
    const Case cases[] = {
        { "1/0", TypedNumber::kInfinite },   { "-1/0", TypedNumber::kInfinite },
        { "10^400", TypedNumber::kInfinite }, { "0/0", TypedNumber::kUndefined },
        { "1/0-1/0", TypedNumber::kUndefined }, { "1e400", TypedNumber::kInfinite },
        { "x", TypedNumber::kNotExpression }, { "", TypedNumber::kNotExpression },
        { "1+", TypedNumber::kNotExpression }, { "2*e", TypedNumber::kNumber },
        // "e" straight after a number begins a power of ten, and needs its digits.
        { "2e", TypedNumber::kBadExponent },  { "3e-", TypedNumber::kBadExponent },
        { "1e+", TypedNumber::kBadExponent }, { "2e3.5", TypedNumber::kBadExponent },
        { "2e3e1", TypedNumber::kBadExponent }, { "4.e*2", TypedNumber::kBadExponent },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = 42;
        EXPECT_EQ(ReadTypedNumber(c.text, &v), c.read);
        if (c.read != TypedNumber::kNumber) {
            EXPECT_EQ(v, 42);
        }
    }
}

// A number followed by e and digits is written with a power of ten: the number it writes,
// never a product with the constant e; what follows binds to the whole of it.
TEST(ParseTypedNumber, PowersOfTenWrittenWithE) {
    struct Case { const char* text; double value; };
    const Case cases[] = {
        { "3e-2", 0.03 },     { "1.5e3", 1500 },     { "2e+3", 2000 },      { "-3e2", -300 },
        { ".5e1", 5 },        { "1e300", 1e300 },    { "1e-300", 1e-300 },  { "2 e 3", 2000 },
        { "2^3e1", 1 << 30 }, { "1e2^2", 10000 },    { "e^2", std::exp(2.0) },
        { "2*e-2", 2 * std::exp(1.0) - 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = -999;
        ASSERT_EQ(ReadTypedNumber(c.text, &v), TypedNumber::kNumber);
        EXPECT_NEAR(v, c.value, 1e-12 * std::fabs(c.value));
    }
    double v = 0;
    ASSERT_TRUE(ParseTypedNumber("3e-2", &v));
    EXPECT_EQ(v, 0.03);
    ScopedDecimalSeparator comma(',');
    ASSERT_TRUE(ParseTypedNumber("2,5e-1", &v));
    EXPECT_EQ(v, 0.25);
}

TEST(ParseTypedNumber, TakesThePlatformDecimalSeparator) {
    ScopedDecimalSeparator comma(',');
    double v = 0;
    ASSERT_TRUE(ParseTypedNumber("2,5", &v));
    EXPECT_EQ(v, 2.5);
    ASSERT_TRUE(ParseTypedNumber("2.5", &v));  // the point still works
    EXPECT_EQ(v, 2.5);
}

TEST(ParseTypedNumber, RunningOutOfMemoryIsARefusal) {
    for (uint32_t n = 1; n < 8; ++n) {
        SCOPED_TRACE(n);
        double v = 0;
        SetAllocFailureAfter(n);
        const bool ok = ParseTypedNumber("2*Pi/3", &v);
        SetAllocFailureAfter(0);
        if (ok) {
            EXPECT_NEAR(v, 2 * kPi / 3, 1e-12);
            return;
        }
    }
    FAIL() << "never parsed";
}
