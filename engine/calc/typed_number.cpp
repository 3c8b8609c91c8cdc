#include "engine/calc/typed_number.h"

#include <cmath>
#include <cstring>

#include "engine/calc/expression_compiler.h"
#include "engine/core/memory.h"
#include "engine/core/services/number_locale.h"
#include "engine/text/string_groups.h"

namespace {

constexpr ExpressionToken kTokenMinus = kClassOperator + kOpSubtract;
constexpr ExpressionToken kTokenPlus = kClassOperator + kOpAdd;

// Each character gives at most one token.
uint32_t TokenRoom(size_t length) { return static_cast<uint32_t>(length + 1); }

bool IsNumberToken(ExpressionToken t) { return t <= 9 || t == kTokenDecimalPoint; }

// A number followed by "e" writes a power of ten: "e", an optional sign, then digits
// ("1.5e3", "3e-2", blanks aside), read with the number as one literal. Anything else after
// the "e" ("2e", "3e-", "2e3.5") is refused: read as the constant e it would make a product
// the user did not write. `at` is left on the exponent's last digit.
TypedNumber ReadExponent(const char*& at, ExpressionToken* tokens, uint32_t* count) {
    const char* p = at + 1;
    while (*p == ' ') ++p;
    uint32_t n = *count;
    tokens[n++] = kTokenExponent;
    if (*p == '-' || *p == '+') tokens[n++] = *p++ == '-' ? kTokenMinus : kTokenPlus;
    while (*p == ' ') ++p;
    if (*p < '0' || *p > '9') return TypedNumber::kBadExponent;
    const char* last = p;
    for (; (*p >= '0' && *p <= '9') || *p == ' '; ++p) {
        if (*p == ' ') continue;
        tokens[n++] = static_cast<ExpressionToken>(*p - '0');
        last = p;
    }
    // A point or another "e" straight after the exponent has no reading.
    if (*p == DecimalSeparator() || *p == '.' || *p == 'e') return TypedNumber::kBadExponent;
    *count = n;
    at = last;
    return TypedNumber::kNumber;
}

// A literal whose value is not zero but lies nearer zero than any double: refused rather
// than taken as 0, which the user did not write.
bool HoldsTooSmallLiteral(const ExpressionToken* tokens, uint32_t count) {
    for (uint32_t i = 0; i < count;) {
        uint32_t length = 0;
        double value = 0;
        const DecimalLiteral read = ReadDecimalLiteral(tokens + i, count - i, &length, &value);
        if (read == DecimalLiteral::kTooSmall) return true;
        i += read == DecimalLiteral::kNone ? 1 : length;
    }
    return false;
}

TypedNumber TokenizeTypedNumber(const char* text, ExpressionToken* tokens, uint32_t* count) {
    const char separator = DecimalSeparator();
    uint32_t n = 0;
    bool inNumber = false;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        int32_t index = 0;
        if (c == ' ') continue;
        if (c == 'e' && inNumber) {
            const TypedNumber read = ReadExponent(p, tokens, &n);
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
        inNumber = IsNumberToken(tokens[n - 1]);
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
    if (read == TypedNumber::kNumber && HoldsTooSmallLiteral(tokens, count)) read = TypedNumber::kTooSmall;
    if (read == TypedNumber::kNumber) {
        read = TypedNumber::kNotExpression;
        InfixExpression infix{ kFormCalculation, count, tokens };
        CompiledExpression code{};
        if (CompileExpression(&infix, nullptr, 0, nullptr, &code, nullptr, nullptr, true) == kCompileOK) {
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
