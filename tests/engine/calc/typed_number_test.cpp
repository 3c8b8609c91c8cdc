#include "engine/calc/typed_number.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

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

// Every number written reads as the nearest double, at the ends of the range too, and
// however many digits it has; each is compared with its expected bits, not with the C
// library of the platform the test runs on. One nearer 0 than any double is refused
// rather than taken for 0.
TEST(ParseTypedNumber, NumbersReadAsTheNearestValue) {
    // Just above a tie of two doubles (2^53 + 1) only by a digit far beyond the first 800.
    const std::string overTie = "9007199254740993" + std::string(800, '0') + "1e-801";
    const std::string manyDigits = "0." + std::string(300, '0') + "123456789";
    struct Case { std::string text; uint64_t bits; };
    const Case cases[] = {
        { "0e309", 0 },
        { "1.7976931348623157e308", 0x7fefffffffffffff }, { "1.7976931348623158e308", 0x7fefffffffffffff },
        { "2.2250738585072011e-308", 0x000fffffffffffff }, { "4.9406564584124654e-324", 0x1 },
        { "2.5e-324", 0x1 },                { "4.9e-324", 0x1 },                { "1e-323", 0x2 },
        { "-1e-323", 0x8000000000000002 },  { "1e-310", 0x12688b70e62b },
        { "0.3", 0x3fd3333333333333 },      { "0.1", 0x3fb999999999999a },      { "1e23", 0x44b52d02c7e14af6 },
        { "8.41e21", 0x447c7e83209e90b2 },  { "123456789012345678901234567890e-10", 0x43e56a95319d63e1 },
        { "9007199254740993", 0x4340000000000000 }, { "0.000001e6", 0x3ff0000000000000 },
        { "3e-2", 0x3f9eb851eb851eb8 },     { "1.5e3", 0x4097700000000000 },
        { "00012.50e-001", 0x3ff4000000000000 }, { overTie, 0x4340000000000001 },
        { manyDigits, 0x01752a64e34289a5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = -999;
        ASSERT_EQ(ReadTypedNumber(c.text.c_str(), &v), TypedNumber::kNumber);
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        EXPECT_EQ(bits, c.bits);
    }
    double v = 0;
    ASSERT_TRUE(ParseTypedNumber(overTie.c_str(), &v));
    EXPECT_EQ(v, 9007199254740994.0);
    ASSERT_TRUE(ParseTypedNumber("1.7976931348623157e308", &v));
    EXPECT_EQ(v, DBL_MAX);
    ASSERT_TRUE(ParseTypedNumber("-4.9406564584124654e-324", &v));
    EXPECT_EQ(v, -std::nextafter(0.0, 1.0));

    struct Refusal { const char* text; TypedNumber read; };
    const Refusal refusals[] = {
        { "1e-400", TypedNumber::kTooSmall },  { "-1e-400", TypedNumber::kTooSmall },
        { "2.4e-324", TypedNumber::kTooSmall }, { "1+1e-999999999", TypedNumber::kTooSmall },
        { "1e309", TypedNumber::kInfinite },   { "1.8e308", TypedNumber::kInfinite },
        { "1e99999999999", TypedNumber::kInfinite },
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.text);
        double kept = 42;
        EXPECT_EQ(ReadTypedNumber(r.text, &kept), r.read);
        EXPECT_EQ(kept, 42);
    }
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
