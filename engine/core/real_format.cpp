#include "engine/core/real_format.h"

#include "engine/core/services/number_locale.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kDefaultPrecision = 6;
// Beyond any precision the program asks for; it keeps the longest text (309 digits before
// the point of the largest double, the point, the decimals, a sign) within the scratch.
constexpr int kMostPrecision = 120;
constexpr size_t kScratch = 512;

// The C++ library's conversions are the "C" locale's printf by definition, whatever
// locale the C library runs under.
void Print(char* text, double value, std::chars_format form, int precision) {
    const auto printed = std::to_chars(text, text + kScratch - 1, value, form, precision);
    // It fails only for want of room, which the scratch never lacks.
    *(printed.ec == std::errc() ? printed.ptr : text) = '\0';
}

// Whether the digits of a number read out of range lie above the largest double (or
// below the smallest): by the power of ten of their first significant digit.
bool AboveRange(const char* p, const char* stop) {
    int64_t position = 0;
    bool significant = false;
    for (; p < stop && *p >= '0' && *p <= '9'; ++p) {
        significant = significant || *p != '0';
        if (significant) ++position;
    }
    if (p < stop && *p == '.') {
        for (++p; p < stop && *p >= '0' && *p <= '9'; ++p) {
            if (significant) continue;
            if (*p != '0') significant = true;
            else --position;
        }
    }
    int64_t exponent = 0;
    if (p < stop && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p < stop && *p == '-';
        if (p < stop && (*p == '-' || *p == '+')) ++p;
        for (; p < stop && *p >= '0' && *p <= '9'; ++p)
            if (exponent < 1000000) exponent = exponent * 10 + (*p - '0');
        if (negative) exponent = -exponent;
    }
    return position + exponent > 0;
}

}  // namespace

int FormatReal(char* out, size_t size, double value, char conversion, int precision, uint32_t flags) {
    if (precision < 0) precision = kDefaultPrecision;
    if (precision > kMostPrecision) precision = kMostPrecision;
    char text[kScratch + 2];
    char* number = text;
    if ((flags & kRealShowPlus) && !std::signbit(value)) *number++ = '+';
    const bool finite = std::isfinite(value);
    if (conversion == 'f') {
        Print(number, value, std::chars_format::fixed, precision);
    } else if (conversion == 'e') {
        Print(number, value, std::chars_format::scientific, precision);
    } else {
        const int significant = precision == 0 ? 1 : precision;
        if (!(flags & kRealKeepPoint) || !finite) {
            Print(number, value, std::chars_format::general, significant);
        } else {
            // printf's choice of form, by the exponent the 'e' form shows after rounding;
            // with "#" the zeros after the last significant digit stay.
            Print(number, value, std::chars_format::scientific, significant - 1);
            const char* e = std::strchr(number, 'e');
            const int exponent = e ? std::atoi(e + 1) : 0;
            if (exponent >= -4 && exponent < significant)
                Print(number, value, std::chars_format::fixed, significant - 1 - exponent);
        }
    }
    if ((flags & kRealKeepPoint) && finite && !std::strchr(number, '.')) {
        char* at = std::strchr(number, 'e');
        if (!at) at = number + std::strlen(number);
        std::memmove(at + 1, at, std::strlen(at) + 1);
        *at = '.';
    }
    const size_t length = std::strlen(text);
    if (size > 0) {
        const size_t kept = length < size ? length : size - 1;
        std::memcpy(out, text, kept);
        out[kept] = '\0';
    }
    return static_cast<int>(length);
}

bool ReadReal(const char* text, double* value, const char** end) {
    if (end) *end = text;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The C++ reader takes a minus itself: a second sign is no number.
    if (*p == '+' || *p == '-') return false;
    double v = 0;
    const auto read = std::from_chars(p, p + std::strlen(p), v);
    if (read.ptr == p) return false;
    if (read.ec == std::errc::result_out_of_range) v = AboveRange(p, read.ptr) ? HUGE_VAL : 0;
    *value = negative ? -v : v;
    if (end) *end = read.ptr;
    return true;
}

void ShowDecimalSeparator(char* text) {
    if (char* point = std::strchr(text, '.')) *point = DecimalSeparator();
}
