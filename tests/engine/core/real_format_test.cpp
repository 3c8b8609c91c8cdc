/*
 * Checks that FormatReal produces the same text and length as the C library's snprintf across 'g',
 * 'f' and 'e' conversions, precisions and the plus and point flags. The values include signed
 * zero, rounding ties, subnormals, the largest double and infinities. ReadReal is checked for its
 * parsed value, the number of characters it consumes, and its failure results. The snprintf
 * comparison first asserts that the numeric locale is "C", since another locale could change
 * printf's output.
 */
#include "engine/core/real_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Precision -1 stands for a format without a precision. kRealKeepPoint matches printf's '#' flag
// and kRealShowPlus matches its '+' flag.
struct Spec { const char* printf; char conversion; int precision; uint32_t flags; };
const Spec kSpecs[] = {
    { "%g", 'g', -1, 0 },        { "%.0g", 'g', 0, 0 },          { "%.1g", 'g', 1, 0 },
    { "%.7g", 'g', 7, 0 },       { "%.17g", 'g', 17, 0 },        { "%#.9g", 'g', 9, kRealKeepPoint },
    { "%#.3g", 'g', 3, kRealKeepPoint }, { "%#.1g", 'g', 1, kRealKeepPoint },
    { "%+g", 'g', -1, kRealShowPlus }, { "%+#.4g", 'g', 4, kRealShowPlus | kRealKeepPoint },
    { "%f", 'f', -1, 0 },        { "%.0f", 'f', 0, 0 },          { "%#.0f", 'f', 0, kRealKeepPoint },
    { "%.3f", 'f', 3, 0 },       { "%+.2f", 'f', 2, kRealShowPlus }, { "%e", 'e', -1, 0 },
    { "%.0e", 'e', 0, 0 },       { "%#.0e", 'e', 0, kRealKeepPoint }, { "%.16e", 'e', 16, 0 },
};

// The values cover rounding carries (9.9999999999, 99999.95), a .5 tie (123456.5), and the 'g'
// switch to exponent form between 0.0001 and 0.000012. They also include the smallest subnormal
// and the largest finite double.
const double kValues[] = {
    0, -0.0, 1, 2, -5, 1.5, -1.5, 0.1, 0.25, 2.5, 0.5, 1234567890, 0.000012, 1e-5, 0.0001,
    9.9999999999, 99999.95, 123456.5, 1e20, -3.25e-7, 1e-300, 4.9e-324, 1.7976931348623157e308,
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
};

}  // namespace

// Run where the C library's locale is "C": there every text is printf's own.
TEST(FormatReal, WritesWhatTheCLocalesPrintfWrites) {
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    for (const Spec& s : kSpecs) {
        for (double v : kValues) {
            SCOPED_TRACE(std::string(s.printf) + " of " + std::to_string(v));
            char expected[512], text[512];
            // snprintf returns the untruncated length, and FormatReal must return the same count.
            const int length = std::snprintf(expected, sizeof expected, s.printf, v);
            EXPECT_EQ(FormatReal(text, sizeof text, v, s.conversion, s.precision, s.flags), length);
            EXPECT_STREQ(text, expected);
        }
    }
}

TEST(FormatReal, ParameterTextsAndCutsLikeSnprintf) {
    struct Case { double value; const char* text; };
    const Case cases[] = {
        { 2, "2.00000000" },              { 1.5, "1.50000000" },  { 0.000012, "1.20000000e-05" },
        { 1234567890, "1.23456789e+09" }, { -7.25, "-7.25000000" },
    };
    for (const Case& c : cases) {
        char text[64];
        FormatReal(text, sizeof text, c.value, 'g', 9, kRealKeepPoint);
        EXPECT_STREQ(text, c.text);
    }
    char small[4] = "xxx";
    // The 4-byte buffer holds "2.0" and its terminator. The return value is still 10, the full
    // length of "2.00000000", as snprintf would report.
    EXPECT_EQ(FormatReal(small, sizeof small, 2, 'g', 9, kRealKeepPoint), 10);
    EXPECT_STREQ(small, "2.0");
    // A null buffer of size 0 only measures the text: "1.5" is 3 characters.
    EXPECT_EQ(FormatReal(nullptr, 0, 1.5, 'f', 1), 3);
}

TEST(ReadReal, ReadsAsTheCLocaleDoes) {
    struct Case { const char* text; bool read; double value; size_t used; };
    const double inf = std::numeric_limits<double>::infinity();
    // The used count includes skipped leading whitespace. Parsing stops at ',' and at an 'e' with
    // no exponent digits. Overflow gives ±inf, underflow gives 0, and a zero mantissa stays 0 even
    // with exponent 999. A failure consumes nothing.
    const Case cases[] = {
        { "1.5", true, 1.5, 3 },          { "  -2.25e3 rest", true, -2250, 9 }, { "+4", true, 4, 2 },
        { "\t.5", true, 0.5, 3 },         { "7.", true, 7, 2 },                 { "1,5", true, 1, 1 },
        { "1e", true, 1, 1 },             { "inf", true, inf, 3 },              { "-1e999", true, -inf, 6 },
        { "1e-999", true, 0, 6 },         { "0.000e999", true, 0, 9 },
        { "123456789e301", true, inf, 13 }, { "0.00001e-320", true, 0, 12 },
        { "", false, 0, 0 },              { "abc", false, 0, 0 },               { "+-1", false, 0, 0 },
        { "--1", false, 0, 0 },           { ".", false, 0, 0 },                 { " ", false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The value starts at -99 so the checks can tell that failed reads leave it untouched.
        double value = -99;
        const char* end = nullptr;
        EXPECT_EQ(ReadReal(c.text, &value, &end), c.read);
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.used);
        if (c.read) EXPECT_EQ(value, c.value);
        else EXPECT_EQ(value, -99);
    }
    double nan = 0;
    // This is the form without an end pointer.
    EXPECT_TRUE(ReadReal("nan", &nan));
    EXPECT_TRUE(std::isnan(nan));
}
