// The plain-text form of expressions, as the calculator, descriptions and the web-page
// export show them.
#include <cstring>

#include "engine/calc/expression_compiler.h"
#include "engine/calc/value_objects.h"
#include "engine/core/object_parents.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/number_locale.h"
#include "engine/core/services/object_labels.h"
#include "engine/text/string_groups.h"

namespace {

// Item of the calculator's string group that spells pi.
constexpr int32_t kItemPi = 27;
// Adding an expression form (0 to 3) to this item selects the name of that form's variable, so
// each function form has its own variable text.
constexpr int32_t kItemVariables = 34;  // + form
constexpr int32_t kItemDerivativeOf = 46;  // "= d/dx "
// Room for one group string or label, terminator included; all scratch buffers in this file use
// it.
constexpr uint32_t kTextRoom = 256;

// Appends into a fixed buffer while counting the full length, so that one pass can both
// measure and write; the buffer is never written past its size.
struct TextSink {
    char* buffer;
    uint32_t size;
    // Counts every character offered, including those that did not fit, so the final length plus
    // one is the room the full text would need.
    uint32_t length = 0;

    void Add(const char* text) {
        for (; *text; ++text) {
            // One byte is always kept for the terminator. With size 4 and "hello", only "hel" is
            // stored while length still reaches 5.
            if (buffer && length + 1 < size) buffer[length] = *text;
            ++length;
        }
        // Re-terminating after each call keeps the buffer a valid string between calls. With a
        // null buffer the sink only measures.
        if (buffer && size) buffer[length < size ? length : size - 1] = 0;
    }
};

void CharOf(int32_t group, int32_t item, uint32_t index, char* out) {
    char text[kTextRoom];
    GetGroupString(group, item, text, sizeof text);
    out[0] = index < std::strlen(text) ? text[index] : 0;
    out[1] = 0;
}

// Parent lookup with a bounds check: null when the object has no parent items or i is not below
// its parent count.
SketchObject* ParentOf(const SketchObject* o, uint32_t i) {
    SketchObject* const* items = ParentItemsOf(o);
    return items && i < ParentCountOf(o) ? items[i] : nullptr;
}

}  // namespace

// Spells one infix token. A token that matches no branch leaves text empty, so buffer receives an
// empty string.
void TokenText(ExpressionToken t, int32_t form, char* buffer, uint32_t size, bool addParenthesis) {
    if (!buffer || size == 0) return;
    char text[kTextRoom] = {0};
    if (TokenClass(t) == kClassOperator) {
        // Only the codes up to negation have a spelling. Negation is position 5, the second "-" of
        // the operator string. The compiler's end marker prints nothing.
        if (TokenIndex(t) <= kOpNegate) CharOf(kGroupCalculator, kItemOperators, TokenIndex(t), text);
    } else if (TokenClass(t) == kClassFunction) {
        if (TokenIndex(t) < kFunctionCount) {
            // Reading one byte short leaves room for the "(" appended below without overflowing
            // text.
            GetGroupString(kGroupCalculator, int32_t(TokenIndex(t)), text, sizeof text - 1);
            // A function key then shows as "sin(". Its closing parenthesis is a separate
            // kTokenClose in the infix tokens.
            if (addParenthesis) std::strcat(text, "(");
        }
    } else if (t == kTokenPi) {
        GetGroupString(kGroupCalculator, kItemPi, text, sizeof text);
    } else if (t == kTokenVariable) {
        // The calculation form is not a function form, so its variable token spells nothing.
        if (IsFunctionForm(form)) GetGroupString(kGroupCalculator, kItemVariables + form, text, sizeof text);
    } else if (t == kTokenDecimalPoint) {
        // Follows the number locale, so the point may show as a comma.
        text[0] = DecimalSeparator();
    } else if (t <= kTokenE) {
        // The remaining low tokens index the keys string "0123456789.()pe" directly. For example,
        // token 12 gives ")" and token 14 gives "e".
        CharOf(kGroupCalculator, kItemKeys, t, text);
    } else if (t >= kTokenDistanceUnit && t <= kTokenDistanceUnit + 2) {
        // A unit token is the unit base plus a unit number. Distance units are items 8 to 10 of
        // the units group and angle units are items 11 to 13. For example, token 513 reads item 9.
        GetGroupString(kGroupUnits, 8 + (t - kTokenDistanceUnit), text, sizeof text);
    } else if (t >= kTokenAngleUnit && t <= kTokenAngleUnit + 2) {
        GetGroupString(kGroupUnits, 11 + (t - kTokenAngleUnit), text, sizeof text);
    }
    // strncpy does not terminate on truncation, so the last byte is set explicitly.
    std::strncpy(buffer, text, size - 1);
    buffer[size - 1] = 0;
}

// Mode 0 writes the label alone, mode 1 the label and "(" for a call whose argument follows, and
// mode 2 the full head such as "f(x)".
void FunctionHeadText(const SketchObject* function, int32_t mode, char* buffer, uint32_t size) {
    if (!buffer || size == 0) return;
    TextSink out{buffer, size};
    buffer[0] = 0;
    char text[kTextRoom];
    GetObjectLabelText(function, text, sizeof text);
    out.Add(text);
    if (mode == 1 || mode == 2) out.Add("(");
    if (mode == 2) {
        const CalculationData* c = CalculationDataOf(function);
        // An object without calculation data falls back to the y-of-x variable name.
        TokenText(kTokenVariable, c ? c->form : kFormYofX, text, sizeof text, false);
        out.Add(text);
        out.Add(")");
    }
}

// Decides whether a label must be wrapped in parentheses where it is inserted. Any operator sign
// or space counts, so a label "m AB" becomes "(m AB)". A null label needs none.
bool NeedsParentheses(const char* label) { return label && std::strpbrk(label, "+-^*/ ") != nullptr; }

// Returns the room needed, terminator included. A null or short buffer therefore measures the
// text, and the caller can allocate and call again.
uint32_t ExpressionToText(const SketchObject* object, uint32_t size, char* buffer, bool bareExpression) {
    TextSink out{buffer, size};
    if (buffer && size) buffer[0] = 0;
    const CalculationData* c = CalculationDataOf(object);
    // Without calculation data the text is empty and needs only the terminator.
    if (!c) return 1;
    char text[kTextRoom];
    // Function forms begin with their head and "=" unless only the expression is wanted.
    if (IsFunctionForm(c->form) && !bareExpression) {
        FunctionHeadText(object, 2, text, sizeof text);
        out.Add(text);
        // An approximate derivative writes only its head, the derivative-of item and the head of
        // parent 0. Its infix tokens are not written.
        if (object->objectKind != kKindApproximateDerivative) {
            out.Add("=");
        } else {
            GetGroupString(kGroupCalculator, kItemDerivativeOf, text, sizeof text);
            out.Add(text);
            FunctionHeadText(ParentOf(object, 0), 2, text, sizeof text);
            out.Add(text);
            return out.length + 1;
        }
    }
    for (uint32_t n = 0; n < c->infixCount && c->infixTokens; ++n) {
        ExpressionToken t = c->infixTokens[n];
        // The token index of a call or parent value is a parent index, not a pool index.
        if (TokenClass(t) == kClassFunctionCall) {
            FunctionHeadText(ParentOf(object, TokenIndex(t)), 1, text, sizeof text);
            out.Add(text);
        } else if (TokenClass(t) == kClassParentValue) {
            GetObjectLabelText(ParentOf(object, TokenIndex(t)), text, sizeof text);
            bool wrap = NeedsParentheses(text);
            if (wrap) out.Add("(");
            out.Add(text);
            if (wrap) out.Add(")");
        } else {
            // Built-in functions get their "(" here, which is why addParenthesis is true.
            TokenText(t, c->form, text, sizeof text, true);
            out.Add(text);
        }
    }
    return out.length + 1;
}
