#include "engine/calc/typed_number.h"

#include <cmath>
#include <cstring>

#include "engine/calc/expression_compiler.h"
#include "engine/core/memory.h"
#include "engine/core/services/number_locale.h"
#include "engine/text/string_groups.h"

namespace {

constexpr ExpressionToken kTokenMultiply = kClassOperator + kOpMultiply;
constexpr ExpressionToken kTokenPower = kClassOperator + kOpPower;
constexpr ExpressionToken kTokenMinus = kClassOperator + kOpSubtract;

// Tokens a text of `length` characters can need at most: one each, and for a power of ten
// written after a number ("3e-2", at least two characters) nine more: the number becomes
// "(3*10^(-2))".
uint32_t TokenRoom(size_t length) { return static_cast<uint32_t>(length * 5 + 1); }

bool IsNumberToken(ExpressionToken t) { return t <= 9 || t == kTokenDecimalPoint; }

// A number followed by "e" writes a power of ten: "e", an optional sign, then digits
// ("1.5e3", "3e-2", blanks aside). The number already in `tokens` from `start` on becomes
// (number * 10 ^ (exponent)), so that what follows binds to the whole of it. Anything else
// after the "e" ("2e", "3e-", "2e3.5") is refused: read as the constant e it would make a
// product the user did not write. `at` is left on the exponent's last digit.
TypedNumber ReadExponent(const char*& at, ExpressionToken* tokens, uint32_t start, uint32_t* count) {
    const char* p = at + 1;
    while (*p == ' ') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    while (*p == ' ') ++p;
    if (*p < '0' || *p > '9') return TypedNumber::kBadExponent;
    uint32_t n = *count;
    for (uint32_t i = n; i > start; --i) tokens[i] = tokens[i - 1];
    tokens[start] = kTokenOpen;
    ++n;
    const ExpressionToken ten[] = { kTokenMultiply, 1, 0, kTokenPower, kTokenOpen };
    for (ExpressionToken t : ten) tokens[n++] = t;
    if (negative) tokens[n++] = kTokenMinus;
    const char* last = p;
    for (; (*p >= '0' && *p <= '9') || *p == ' '; ++p) {
        if (*p == ' ') continue;
        tokens[n++] = static_cast<ExpressionToken>(*p - '0');
        last = p;
    }
    tokens[n++] = kTokenClose;
    tokens[n++] = kTokenClose;
    // A point or another "e" straight after the exponent has no reading.
    if (*p == DecimalSeparator() || *p == '.' || *p == 'e') return TypedNumber::kBadExponent;
    *count = n;
    at = last;
    return TypedNumber::kNumber;
}

TypedNumber TokenizeTypedNumber(const char* text, ExpressionToken* tokens, uint32_t* count) {
    const char separator = DecimalSeparator();
    uint32_t n = 0;
    uint32_t literalStart = 0;  // where the number being read began, while one is
    bool inNumber = false;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        int32_t index = 0;
        if (c == ' ') continue;
        if (c == 'e' && inNumber) {
            const TypedNumber read = ReadExponent(p, tokens, literalStart, &n);
            if (read != TypedNumber::kNumber) return read;
            inNumber = false;
            continue;
        }
        if (GroupStringIndexOf(c, kGroupCalculator, kItemOperators, &index)) {
            tokens[n++] = static_cast<ExpressionToken>(kClassOperator + index);
        } else if ((c == 'P' || c == 'p') && (p[1] == 'I' || p[1] == 'i')) {
            tokens[n++] = kTokenPi;
            ++p;
        } else if (GroupStringIndexOf(c, kGroupCalculator, kItemKeys, &index)) {
            tokens[n++] = static_cast<ExpressionToken>(index);
        } else if (c == separator) {
            tokens[n++] = kTokenDecimalPoint;
        } else {
            return TypedNumber::kNotExpression;
        }
        const bool number = IsNumberToken(tokens[n - 1]);
        if (number && !inNumber) literalStart = n - 1;
        inNumber = number;
    }
    *count = n;
    return TypedNumber::kNumber;
}

}  // namespace

TypedNumber ReadTypedNumber(const char* text, double* value) {
    if (!text || !*text) return TypedNumber::kNotExpression;
    const size_t length = strlen(text);
    auto* tokens = static_cast<ExpressionToken*>(AllocMemory(TokenRoom(length) * sizeof(ExpressionToken), 0));
    if (!tokens) return TypedNumber::kNotExpression;

    uint32_t count = 0;
    TypedNumber read = TokenizeTypedNumber(text, tokens, &count);
    if (read == TypedNumber::kNumber && count == 0) read = TypedNumber::kNotExpression;
    if (read == TypedNumber::kNumber) {
        read = TypedNumber::kNotExpression;
        InfixExpression infix{ kFormCalculation, count, tokens };
        CompiledExpression code{};
        if (CompileExpression(&infix, nullptr, 0, nullptr, &code, nullptr, nullptr) == kCompileOK) {
            double result = 0;
            if (EvaluateExpression(&code, nullptr, 0, &result) != 1 || std::isnan(result)) {
                read = TypedNumber::kUndefined;
            } else if (std::isinf(result)) {
                read = TypedNumber::kInfinite;
            } else {
                if (value) *value = result;
                read = TypedNumber::kNumber;
            }
            FreeCompiledExpression(&code);
        }
    }
    FreeMemory(tokens);
    return read;
}

bool ParseTypedNumber(const char* text, double* value) {
    return ReadTypedNumber(text, value) == TypedNumber::kNumber;
}
