// Operator-precedence compiler from the edited (infix) tokens to postfix code.
#include "engine/calc/expression_compiler.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/rounded_constants.h"
#include "engine/core/units.h"

namespace {

// Operator tokens combine the operator class with an operator code. kTokenEnd serves both as the
// bottom marker of the operator stack and as the token Run reads once the input runs out.
constexpr ExpressionToken kTokenMinus    = kClassOperator | kOpSubtract;
constexpr ExpressionToken kTokenTimes    = kClassOperator | kOpMultiply;
constexpr ExpressionToken kTokenNegation = kClassOperator | kOpNegate;
constexpr ExpressionToken kTokenEnd      = kClassOperator | kOpEnd;

// Actions of the precedence table. R pops the stack top and emits it, and S pushes the incoming
// operator. M pops an opening matched by ")", and D finishes when the end meets the bottom marker.
// E1 reports an opening left at the end, and E2 a ")" with no opening. Power shifts over
// everything, so 2^3^2 groups to the right. A stacked negation yields to *, / and +, so -a*b reads
// as (-a)*b, but not to ^, so a leading minus before 2^2 gives -(2^2).
enum Action : uint8_t { R, S, M, D, E1, E2 };

// Rows: class of the incoming token; columns: class of the operator-stack top.
const uint8_t kPrecedence[9][8] = {
    //  +   -   *   /   ^  neg bottom (
    {   R,  R,  R,  R,  R,  R,  S,  S  },  // +
    {   R,  R,  R,  R,  R,  R,  S,  S  },  // -
    {   S,  S,  R,  R,  R,  R,  S,  S  },  // *
    {   S,  S,  R,  R,  R,  R,  S,  S  },  // /
    {   S,  S,  S,  S,  S,  S,  S,  S  },  // ^
    {   S,  S,  S,  S,  R,  R,  S,  S  },  // neg
    {   R,  R,  R,  R,  R,  R,  D,  E1 },  // end
    {   R,  R,  R,  R,  R,  R,  S,  M  },  // (
    {   R,  R,  R,  R,  R,  R,  E2, M  },  // )
};

// State of one compilation. With output off, Emit and AddConstant write nothing, so the same pass
// serves as a syntax check. With renumber on, each parent a token uses gets a new index in order
// of first use.
struct Compiler {
    InfixExpression* infix;
    SketchObject* const* parents;
    uint32_t parentCount;
    bool output;
    bool renumber;

    // Sized by CompileExpression for the worst case, so Emit does no bounds check.
    ExpressionToken* code = nullptr;
    uint32_t codeCount = 0;
    double* pool = nullptr;
    uint32_t poolCount = 0;
    uint32_t poolFirst = 0;  // first entry a literal may share (1 in a function's pool)

    // Operator stack; slot 0 holds the bottom marker for the whole run.
    ExpressionToken stack[kExpressionStackDepth];
    uint32_t depth = 0;

    // Parents in order of first use, the pinned one first; handed to the caller on success.
    SketchObject** newItems = nullptr;
    uint32_t newCount = 0;
    int32_t* remap = nullptr;  // old parent index -> new index, -1 until first use

    // Called on failure paths only. On success the code, the pool and newItems pass to the caller
    // instead.
    void Release() {
        if (code) FreeMemory(code);
        if (pool) FreeMemory(pool);
        if (newItems) FreeMemory(newItems);
        if (remap) FreeMemory(remap);
        code = nullptr;
        pool = nullptr;
        newItems = nullptr;
        remap = nullptr;
    }

    void Emit(ExpressionToken t) {
        if (output) code[codeCount++] = t;
    }

    // Checks a value or call token and, with output, maps it to the new numbering.
    int32_t Renumber(ExpressionToken t, ExpressionToken* mapped) {
        uint32_t old = TokenIndex(t);
        *mapped = t;
        if (parents == nullptr && !output) return kCompileOK;  // a bare syntax check
        // A token naming an index past the list, or an empty slot, is a damaged record even when
        // only checking syntax against a parent list.
        if (old >= parentCount || parents[old] == nullptr) return kCompileDamaged;
        if (!renumber) return kCompileOK;
        // First use of this old index. The new list is searched so that two old indices holding
        // the same object, or the pinned first parent, share one new index. With parents [A, B, A]
        // and no pin, using index 2 then 0 gives remap[2] = 0, and since A is found at 0, remap[0]
        // = 0.
        if (remap[old] < 0) {
            SketchObject* o = parents[old];
            uint32_t n = 0;
            while (n < newCount && newItems[n] != o) ++n;
            if (n == newCount) {
                // Refuses more distinct parents than kMaxExpressionIndex allows.
                if (newCount >= kMaxExpressionIndex) return kCompileDamaged;
                newItems[newCount++] = o;
            }
            remap[old] = static_cast<int32_t>(n);
        }
        *mapped = TokenClass(t) | static_cast<ExpressionToken>(remap[old]);
        return kCompileOK;
    }

    // Finds or appends a constant in the pool, and equal values share one entry. The search starts
    // at poolFirst, so a function's variable slot 0 is never reused by a literal that happens to
    // be 0.
    int32_t AddConstant(double v, uint32_t* index) {
        if (!output) {
            *index = 0;
            return kCompileOK;
        }
        for (uint32_t k = poolFirst; k < poolCount; ++k) {
            if (pool[k] == v) {
                *index = k;
                return kCompileOK;
            }
        }
        // The pool has count + 1 entries and each literal takes at least one input token, so this
        // limit is what can fail, not the buffer.
        if (poolCount >= kMaxExpressionIndex) return kCompileDamaged;
        pool[poolCount] = v;
        *index = poolCount++;
        return kCompileOK;
    }
};

// Plain "(", function tokens and call tokens all open a group that a ")" closes; they share the
// table's opening class.
bool IsOpening(ExpressionToken t) {
    return t == kTokenOpen || TokenClass(t) == kClassFunction || TokenClass(t) == kClassFunctionCall;
}

// Converts the infix list to postfix by alternating between expecting an operand and expecting an
// operator. Operands are emitted at once, while openings and negations are pushed. Each operator,
// ")" or the end is weighed against the stack top through kPrecedence, so 2+3*4 comes out as 2 3 4
// * +. errorPosition follows the token being read, so a failure points at it.
int32_t Run(Compiler& c, uint32_t* errorPosition) {
    const uint32_t count = c.infix->count;
    const ExpressionToken* in = c.infix->tokens;
    uint32_t i = 0;
    bool expectOperand = true;
    // Set after a numeric literal followed directly by an operand start, as in 3π or 2(x). The
    // next operator step then inserts a multiplication without consuming a token.
    bool pendingProduct = false;
    c.stack[c.depth++] = kTokenEnd;  // the bottom marker

    for (;;) {
        *errorPosition = i;
        // Each iteration pushes at most one entry, so checking here keeps the stack in bounds.
        if (c.depth >= kExpressionStackDepth) return kCompileTooDeep;
        const bool atEnd = i >= count;
        const ExpressionToken t = atEnd ? kTokenEnd : in[i];

        if (expectOperand) {
            // Input ran out where an operand belongs. An opening on top, as in "sin(", is reported
            // as unclosed; anything else, as after "2+", is incomplete.
            if (atEnd) return IsOpening(c.stack[c.depth - 1]) ? kCompileUnclosed : kCompileIncomplete;
            if (TokenClass(t) == kClassParentValue) {
                ExpressionToken mapped;
                if (int32_t r = c.Renumber(t, &mapped)) return r;
                c.Emit(mapped);
                ++i;
                expectOperand = false;
                continue;
            }
            if (t == kTokenVariable) {
                // Only a function's pool has the variable's slot.
                if (!IsFunctionForm(c.infix->form)) return kCompileDamaged;
                // The variable compiles to constant index 0, the pool slot CompileExpression
                // reserves for it.
                c.Emit(kClassConstant | 0);
                ++i;
                expectOperand = false;
                continue;
            }
            // A minus where an operand belongs becomes a negation, and is caught before
            // ScanNumberLiteral could fold it into a literal.
            if (t == kTokenMinus) {
                c.stack[c.depth++] = kTokenNegation;
                ++i;
                continue;
            }
            uint32_t length;
            ExpressionToken cls;
            double value;
            bool symbolic;
            // A literal may span several tokens: an optional negation, then digits or π or e, then
            // an optional unit that decides the constant's class.
            if (ScanNumberLiteral(in + i, count - i, &length, &cls, &value, &symbolic)) {
                uint32_t k;
                if (int32_t r = c.AddConstant(value, &k)) return r;
                c.Emit(cls | static_cast<ExpressionToken>(k));
                i += length;
                expectOperand = false;
                // Only a digit literal starts an implicit product. 2π multiplies, while π followed
                // by 2 leaves the 2 in operator position, where it fails as a syntax error.
                pendingProduct = !symbolic && i < count && IsOperandStart(in[i]);
                continue;
            }
            // Reached only when the negation does not lead a literal; ScanNumberLiteral has
            // already folded a leading one into a negative constant.
            if (t == kTokenNegation) {
                c.stack[c.depth++] = kTokenNegation;
                ++i;
                continue;
            }
            // Function codes past kFunctionCount have no meaning here.
            if (TokenClass(t) == kClassFunction && TokenIndex(t) >= kFunctionCount) return kCompileSyntax;
            if (IsOpening(t)) {
                ExpressionToken mapped = t;
                // Calls name a parent, so they are checked and renumbered like parent values;
                // functions and "(" are pushed unchanged.
                if (TokenClass(t) == kClassFunctionCall) {
                    if (int32_t r = c.Renumber(t, &mapped)) return r;
                }
                c.stack[c.depth++] = mapped;
                ++i;
                continue;
            }
            // A lone decimal point as the final token is an unfinished number; anywhere else it is
            // a syntax error.
            if (t == kTokenDecimalPoint) return i + 1 == count ? kCompileIncomplete : kCompileSyntax;
            return kCompileSyntax;
        }

        // Expecting an operator.
        ExpressionToken incoming;
        // Remembered because a shifted implicit product must not advance past the token that
        // follows it.
        const bool virtualProduct = pendingProduct;
        if (pendingProduct) {
            incoming = kTokenTimes;
            pendingProduct = false;
        } else {
            incoming = t;
            // Binary operators, ")" and the end; a negation here would leave two operands.
            const bool unary = t != kTokenClose && TokenIndex(t) >= kOpNegate;
            if (!atEnd && (!IsOperatorOrClose(t) || unary)) return kCompileSyntax;
        }
        const int32_t row = OperatorClass(incoming);
        for (;;) {
            const ExpressionToken top = c.stack[c.depth - 1];
            const int32_t col = OperatorClass(top);
            // Reduce repeatedly until the incoming token is shifted, matched or ends the run. M
            // drops a plain "(" but emits a function or call, which in postfix follows its
            // argument. After M an operand has just closed, so expectOperand stays false.
            switch (kPrecedence[row][col]) {
            case R:
                --c.depth;
                c.Emit(top);
                continue;
            case S:
                c.stack[c.depth++] = incoming;
                if (!virtualProduct) ++i;
                expectOperand = true;
                break;
            case M:
                --c.depth;
                if (top != kTokenOpen) c.Emit(top);
                ++i;
                break;
            case D:
                --c.depth;
                return kCompileOK;
            case E1:
                return kCompileUnclosed;
            default:
                return kCompileUnmatchedClose;
            }
            break;
        }
    }
}

}  // namespace

// Maps operator codes 0 through kOpEnd to their own table row and column, openings to 7 and ")" to
// 8.
int32_t OperatorClass(ExpressionToken t) {
    if (TokenClass(t) == kClassOperator) return TokenIndex(t) <= kOpEnd ? int32_t(TokenIndex(t)) : -1;
    if (IsOpening(t)) return kOpClassOpen;
    if (t == kTokenClose) return kOpClassClose;
    return -1;
}

// Tokens that can begin an operand right after a literal, and so imply a product. Digits are
// absent because they would have continued the literal.
bool IsOperandStart(ExpressionToken t) {
    if (t == kTokenPi || t == kTokenE || t == kTokenOpen || t == kTokenVariable) return true;
    ExpressionToken c = TokenClass(t);
    return c == kClassFunction || c == kClassParentValue || c == kClassFunctionCall;
}

bool IsOperatorOrClose(ExpressionToken t) {
    return TokenClass(t) == kClassOperator || t == kTokenClose;
}

// True when `a` would pop `b` rather than shift over it; the layout uses this to decide whether an
// `a` node nested under `b` needs parentheses. With + under * the result is true, so a+b is
// wrapped, while * under + gives false. Equal operators give false, and so does a zero `b`, which
// the layout passes when there is no enclosing operator.
bool OperatorBindsTighter(ExpressionToken a, ExpressionToken b) {
    if (a == b) return false;
    if (a == 0) return true;
    if (b == 0) return false;
    int32_t row = OperatorClass(a), col = OperatorClass(b);
    // An enclosing ")" or an unclassed token never asks for grouping.
    if (row < 0 || col < 0 || col > kOpClassOpen) return false;
    return kPrecedence[row][col] != S;
}

// Collects the significant digits as text, drops leading zeros and tracks the power of ten of the
// last kept digit. It then appends "e<power>" and lets std::from_chars do the rounding.
DecimalLiteral ReadDecimalLiteral(const ExpressionToken* tokens, uint32_t remaining, uint32_t* length,
                                  double* value) {
    // The significant digits, with `power` the power of ten of the last one kept. Past
    // kKeptDigits no digit can change the rounding but through a tie, which the sticky
    // digit breaks the way all the dropped digits would.
    constexpr uint32_t kKeptDigits = 800;
    constexpr int32_t kPowerLimit = 1000000;  // far beyond any double, still safe to add
    // Room for the kept digits, one sticky digit, and the exponent text with its sign and
    // terminator.
    char text[kKeptDigits + 24];
    uint32_t kept = 0;
    int32_t power = 0;
    bool digit = false, point = false, sticky = false;
    uint32_t i = 0;
    for (; i < remaining; ++i) {
        const ExpressionToken t = tokens[i];
        if (t == kTokenDecimalPoint && !point) {
            point = true;
            continue;
        }
        // Digit tokens carry their value 0 through 9, so a token above 9 ends the digits.
        if (t > 9) break;
        digit = true;
        // Example, 0.05: the first zero is dropped with no effect, and the zero after the point
        // lowers power to -1. Then 5 is kept with power -2, giving the text 5e-2.
        if (kept == 0 && t == 0) {
            if (point) --power;  // a zero that only places the first significant digit
        } else if (kept < kKeptDigits) {
            text[kept++] = static_cast<char>('0' + t);
            if (point) --power;
        } else {
            sticky |= t != 0;
            if (!point) ++power;
        }
    }
    if (!digit) return DecimalLiteral::kNone;
    if (i < remaining && tokens[i] == kTokenExponent) {
        uint32_t j = i + 1;
        const bool negative = j < remaining && tokens[j] == kTokenMinus;
        // Skips an optional + or - after the exponent mark.
        if (j < remaining && (tokens[j] == kTokenMinus || tokens[j] == (kClassOperator | kOpAdd))) ++j;
        int32_t exponent = 0;
        const uint32_t first = j;
        for (; j < remaining && tokens[j] <= 9; ++j)
            if (exponent < kPowerLimit) exponent = exponent * 10 + tokens[j];
        if (j > first) {  // without its digits the power of ten is no part of the literal
            power += negative ? -exponent : exponent;
            i = j;
        }
    }
    *length = i;
    // All digits were zero, so the value is 0 whatever the exponent.
    if (kept == 0) {
        *value = 0;
        return DecimalLiteral::kValue;
    }
    // The sticky digit sits one place below the last kept digit, hence the extra step down in
    // power.
    if (sticky) {
        text[kept++] = '1';
        --power;
    }
    // Clamps the sum so the exponent text stays short; the clamped value is still far outside any
    // double's range.
    if (power > kPowerLimit) power = kPowerLimit;
    if (power < -kPowerLimit) power = -kPowerLimit;
    const int written = std::snprintf(text + kept, sizeof text - kept, "e%d", static_cast<int>(power));
    double v = 0;
    const std::from_chars_result read = std::from_chars(text, text + kept + written, v);
    // Example: the single digit 5 with power 400 has its first digit at 10^400, above zero, so it
    // reads as infinity. With power -400 it reads as 0 and reports kTooSmall.
    if (read.ec == std::errc::result_out_of_range) {
        // The first digit's power of ten tells which way it fell out of range.
        if (power + static_cast<int32_t>(kept) - 1 > 0) {
            *value = HUGE_VAL;
            return DecimalLiteral::kValue;
        }
        *value = 0;
        return DecimalLiteral::kTooSmall;
    }
    *value = v;
    return DecimalLiteral::kValue;
}

// Reads one numeric literal: an optional leading minus or negation, then decimal digits or else π
// or e, then an optional angle or distance unit. symbolic marks π and e, after which no implicit
// product follows.
bool ScanNumberLiteral(const ExpressionToken* tokens, uint32_t remaining, uint32_t* length,
                       ExpressionToken* tokenClass, double* value, bool* symbolic) {
    uint32_t i = 0;
    bool negative = false;
    if (i < remaining && (tokens[i] == kTokenMinus || tokens[i] == kTokenNegation)) {
        negative = true;
        ++i;
    }
    double v = 0;
    uint32_t digits = 0;
    const bool digit = ReadDecimalLiteral(tokens + i, remaining - i, &digits, &v) != DecimalLiteral::kNone;
    bool sym = false;
    i += digits;
    // π and e count only with no digits before them, so 2π scans as 2 alone and leaves π as the
    // next operand.
    if (digits == 0 && i < remaining && (tokens[i] == kTokenPi || tokens[i] == kTokenE)) {
        v = tokens[i] == kTokenPi ? kPi : kE;
        sym = true;
        ++i;
    } else if (!digit) {
        return false;
    }
    ExpressionToken cls = kClassConstant;
    if (i < remaining) {
        ExpressionToken t = tokens[i];
        // Three consecutive unit tokens each for distance and angle. The value is converted with
        // the unit's offset, and the class records which kind of constant it is.
        if (t >= kTokenDistanceUnit && t <= kTokenDistanceUnit + 2) {
            v = FromDistanceUnits(&v, t - kTokenDistanceUnit);
            cls = kClassDistanceConst;
            ++i;
        } else if (t >= kTokenAngleUnit && t <= kTokenAngleUnit + 2) {
            v = AngleToRadians(&v, t - kTokenAngleUnit);
            cls = kClassAngleConst;
            ++i;
        }
    }
    // Negated after the unit conversion; a zero stays positive, so no negative zero reaches the
    // pool.
    if (negative && v != 0) v = -v;
    *length = i;
    *tokenClass = cls;
    *value = v;
    *symbolic = sym;
    return true;
}

// Accepts null and leaves the list empty, so a second call does nothing.
void FreeParentArray(ParentArray* list) {
    if (!list) return;
    if (list->items) FreeMemory(list->items);
    list->items = nullptr;
    list->count = 0;
}

// Validates the form and the power-of-ten rule, allocates worst-case buffers, runs the compiler,
// then trims and hands over the results. The caller's infix list is rewritten only after every
// step that can fail has passed.
int32_t CompileExpression(InfixExpression* infix, SketchObject* const* parents, uint32_t parentCount,
                          SketchObject* pinnedFirst, CompiledExpression* out, ParentArray* newParents,
                          uint32_t* errorPosition, bool typedNumber) {
    uint32_t dummyPosition;
    if (!errorPosition) errorPosition = &dummyPosition;
    *errorPosition = 0;
    if (!infix || infix->count == 0) return kCompileEmpty;
    if (infix->form < kFormYofX || infix->form > kFormCalculation || !infix->tokens) return kCompileDamaged;
    // No key writes a power of ten: a stored one would be read into a literal whose text
    // shows its digits run together ("1 [power] 5" is 100000, written "15").
    if (!typedNumber) {
        for (uint32_t k = 0; k < infix->count; ++k) {
            if (infix->tokens[k] == kTokenExponent) {
                *errorPosition = k;
                return kCompileSyntax;
            }
        }
    }

    Compiler c;
    c.infix = infix;
    c.parents = parents;
    // Without a parent list the count is ignored, so Renumber sees no parents at all.
    c.parentCount = parents ? parentCount : 0;
    c.output = out != nullptr;
    c.renumber = c.output && newParents != nullptr;

    const uint32_t count = infix->count;
    if (c.output) {
        // Worst case: every token output once, plus one implicit product per literal.
        c.code = static_cast<ExpressionToken*>(AllocMemory((2 * size_t(count) + 1) * sizeof(ExpressionToken), 0));
        // One entry per input token plus the variable slot; each literal uses at least one token.
        c.pool = static_cast<double*>(AllocMemory((size_t(count) + 1) * sizeof(double), 0));
        if (!c.code || !c.pool) {
            c.Release();
            return kCompileNoMemory;
        }
        if (IsFunctionForm(infix->form)) {
            c.pool[0] = 0;  // the variable's slot
            c.poolCount = c.poolFirst = 1;
        }
    }
    // One slot beyond the capped parent count leaves room for the pinned first parent.
    if (c.renumber) {
        uint32_t cap = (c.parentCount < kMaxExpressionIndex ? c.parentCount : kMaxExpressionIndex) + 1;
        c.newItems = static_cast<SketchObject**>(AllocMemory(cap * sizeof(SketchObject*), 0));
        if (c.parentCount) c.remap = static_cast<int32_t*>(AllocMemory(c.parentCount * sizeof(int32_t), 0));
        if (!c.newItems || (c.parentCount && !c.remap)) {
            c.Release();
            return kCompileNoMemory;
        }
        // -1 marks an old index that no token has used yet.
        for (uint32_t k = 0; k < c.parentCount; ++k) c.remap[k] = -1;
        // The pinned parent takes index 0; if a token also uses it, Renumber finds it there.
        if (pinnedFirst) c.newItems[c.newCount++] = pinnedFirst;
    }

    int32_t result = Run(c, errorPosition);
    // On failure the infix list is still untouched, since its renumbering happens below.
    if (result != kCompileOK) {
        c.Release();
        return result;
    }
    *errorPosition = 0;
    if (!c.output) return kCompileOK;

    // Trim; a failed shrink keeps the larger block, which is harmless.
    if (c.poolCount == 0) {
        FreeMemory(c.pool);
        c.pool = nullptr;
    } else {
        ReallocMemoryOf(&c.pool, c.poolCount * sizeof(double), false);
    }
    if (c.codeCount == 0) {
        FreeMemory(c.code);
        c.code = nullptr;
    } else {
        ReallocMemoryOf(&c.code, c.codeCount * sizeof(ExpressionToken), false);
    }

    // Without renumbering, the code's indices still refer to the caller's list, so units are
    // inferred against that list.
    SketchObject* const* unitParents = parents;
    uint32_t unitParentCount = c.parentCount;
    if (c.renumber) {
        // Only now, with nothing left to fail, does the edited list take the new numbering.
        for (uint32_t k = 0; k < count; ++k) {
            ExpressionToken t = infix->tokens[k];
            ExpressionToken cls = TokenClass(t);
            // Only value and call tokens carry parent indices; a token without a mapping is left
            // as it was.
            if ((cls == kClassParentValue || cls == kClassFunctionCall) && TokenIndex(t) < c.parentCount &&
                c.remap[TokenIndex(t)] >= 0)
                infix->tokens[k] = cls | static_cast<ExpressionToken>(c.remap[TokenIndex(t)]);
        }
        if (c.remap) FreeMemory(c.remap);
        c.remap = nullptr;
        // The new parent list now belongs to the caller; nulling it keeps it from being freed
        // here.
        newParents->items = c.newItems;
        newParents->count = c.newCount;
        unitParents = c.newItems;
        unitParentCount = c.newCount;
        c.newItems = nullptr;
    }

    out->tokens = c.code;
    out->pool = c.pool;
    out->tokenCount = c.codeCount;
    out->constantCount = c.poolCount;
    // Unit fields start at zero and are inferred only for the calculation form.
    out->angleExponent = 0;
    out->distanceExponent = 0;
    out->unitsMismatch = 0;
    if (infix->form == kFormCalculation) InferExpressionUnits(out, unitParents, unitParentCount, nullptr);
    return kCompileOK;
}

// Scans literals twice with the rule Run uses for implicit products: once to count them, then to
// copy the list with a multiplication at each. For 2π the literal 2 is followed by π, so [2, π]
// becomes [2, ×, π]. A list with nothing to insert is left as is and still returns true.
bool InsertImplicitProducts(InfixExpression* infix) {
    if (!infix || !infix->tokens) return true;
    auto forEachProduct = [&](auto&& visit) {
        uint32_t i = 0;
        while (i < infix->count) {
            uint32_t length;
            ExpressionToken cls;
            double value;
            bool symbolic;
            if (ScanNumberLiteral(infix->tokens + i, infix->count - i, &length, &cls, &value, &symbolic)) {
                i += length;
                if (!symbolic && i < infix->count && IsOperandStart(infix->tokens[i])) visit(i);
            } else {
                ++i;
            }
        }
    };
    uint32_t extra = 0;
    forEachProduct([&](uint32_t) { ++extra; });
    if (extra == 0) return true;

    const uint32_t oldCount = infix->count;
    ExpressionToken* grown = static_cast<ExpressionToken*>(
        AllocMemory((size_t(oldCount) + extra) * sizeof(ExpressionToken), 0));
    if (!grown) return false;
    // Copy with the products in place, at the positions found on the unchanged list.
    uint32_t from = 0, to = 0;
    // Both passes scan the old list, which stays in place until the copy ends, so the positions
    // match. Each call copies the run up to the insertion point and then writes the ×.
    forEachProduct([&](uint32_t at) {
        std::memcpy(grown + to, infix->tokens + from, (at - from) * sizeof(ExpressionToken));
        to += at - from;
        from = at;
        grown[to++] = kTokenTimes;
    });
    std::memcpy(grown + to, infix->tokens + from, (oldCount - from) * sizeof(ExpressionToken));
    FreeMemory(infix->tokens);
    infix->tokens = grown;
    infix->count = oldCount + extra;
    return true;
}

ResultCode ReadStoredExpressionTokens(const uint8_t* bytes, uint32_t length, uint32_t count,
                                      ExpressionToken** tokens) {
    *tokens = nullptr;
    // Checked before allocating, so the loop never reads past the given bytes.
    if (count > length / sizeof(ExpressionToken)) return kCompileDamaged;
    // An empty list succeeds with a null array.
    if (count == 0) return kResultOK;
    ExpressionToken* read = static_cast<ExpressionToken*>(AllocMemory(count * sizeof(ExpressionToken), 0));
    if (!read) return kResultOutOfMemory;
    // Two bytes per token, low byte first: bytes 0x34 and 0x12 give 0x1234.
    for (uint32_t i = 0; i < count; ++i) read[i] = ExpressionToken(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    *tokens = read;
    return kResultOK;
}
