// Expressions as layouts: the postfix code read backwards into fractions, powers,
// radicals, function calls and rows, with parentheses only where the operators need them.
#include "engine/calc/expression_layout.h"

#include <cstring>

#include "engine/calc/expression_compiler.h"
#include "engine/calc/value_display.h"
#include "engine/core/object_parents.h"
#include "engine/core/object_tables.h"
#include "engine/core/real_format.h"
#include "engine/core/rounded_constants.h"
#include "engine/core/units.h"
#include "engine/text/layout.h"
#include "engine/text/layout_builders.h"
#include "engine/text/object_text.h"
#include "engine/text/string_groups.h"

namespace {

constexpr int32_t kItemFunctionNames = 13;  // group 14: layouts of the function names
constexpr int32_t kGlyphPi = 0x70;
constexpr int32_t kGlyphTimes = 0xD7;
// Deeper expressions than the compiler makes are refused rather than recursed into.
constexpr int32_t kMaxExpressionDepth = 200;
// Construction types whose calculation names are shown without parentheses when the calculation's
// value display mode is 0; see ParentName.
constexpr int32_t kUngroupedNameTypes[] = { 40, 41, 45, 47, 51 };

// State of one layout walk over postfix code. depth counts the current recursion so Tokens can
// refuse runaway nesting.
struct Build {
    const CompiledExpression* code;
    int32_t form;
    SketchObject* const* parents;
    uint32_t parentCount;
    int32_t depth;
};

// How many operands a token takes off the postfix stack: two for binary operators, one for
// negation, functions and calls, none for values.
int32_t Arity(ExpressionToken t) {
    switch (TokenClass(t)) {
        case kClassOperator: return TokenIndex(t) == kOpNegate ? 1 : 2;
        case kClassFunction:
        case kClassFunctionCall: return 1;
        default: return 0;
    }
}

// Index of the first token of the sub-expression that ends at `last`, or -1.
int32_t SubexpressionStart(const CompiledExpression* code, int32_t last) {
    // Walking backwards, need counts the operands still missing: each token fills one and asks for
    // its own arity. In 2 3 4 * +, starting at * gives need 2, 1 and 0 at *, 4 and 3, so the
    // subexpression starts at index 1. Running out of tokens first returns -1.
    int32_t need = 1;
    int32_t i = last;
    while (i >= 0 && need > 0) {
        need += Arity(code->tokens[i]) - 1;
        --i;
    }
    return need == 0 ? i + 1 : -1;
}

LayoutNode* Text(const char* text) { return CreateTextRunWith(text, nullptr); }


// A node of `kind` holding the first `count` children given, which must all have been
// made; on any failure everything given is freed.
LayoutNode* Holding(int32_t kind, int32_t count, LayoutNode* a, LayoutNode* b = nullptr, LayoutNode* c = nullptr) {
    LayoutNode* parts[3] = { a, b, c };
    bool made = true;
    for (int32_t i = 0; i < count; ++i) made = made && parts[i];
    LayoutNode* node = made ? CreateLayoutNode(kind, nullptr, 0) : nullptr;
    if (!node) {
        for (LayoutNode* p : parts)
            if (p) FreeLayoutNode(p);
        return nullptr;
    }
    for (int32_t i = 0; i < count; ++i) AppendLayoutChild(node, parts[i]);
    return node;
}

// Values exactly equal to kPi or kE, which is how the compiler stores π and e, are shown as the
// symbol; all other values are formatted as text.
LayoutNode* Number(double value) {
    if (value == kPi) {
        LayoutNode* glyph = CreateLayoutNode(kLayoutGlyph, nullptr, 0);
        if (glyph) SetGlyphCode(glyph, kGlyphPi);
        return glyph;
    }
    if (value == kE) return Text("e");
    char text[64];
    FormatReal(text, sizeof text, value, 'g', -1);
    ShowDecimalSeparator(text);
    return Text(text);
}

// With DescriptionDepth above 2 a multiplication becomes a times glyph; every other case uses the
// operator's plain text.
LayoutNode* OperatorNode(ExpressionToken t, int32_t form) {
    if (DescriptionDepth > 2 && t == (kClassOperator | kOpMultiply)) {
        LayoutNode* glyph = CreateLayoutNode(kLayoutGlyph, nullptr, 0);
        if (glyph) SetGlyphCode(glyph, kGlyphTimes);
        return glyph;
    }
    char text[32];
    TokenText(t, form, text, sizeof text, false);
    return Text(text);
}

LayoutNode* Tokens(Build& b, int32_t last, ExpressionToken enclosing);

// Lays out a parent's label, wrapped when NodeNeedsGrouping says so. Calculations in value display
// mode 0 with one of the listed construction types are never wrapped, and an index past the list
// yields no node.
LayoutNode* ParentName(Build& b, uint32_t index) {
    if (index >= b.parentCount) return nullptr;
    SketchObject* p = b.parents[index];
    LayoutNode* name = BuildObjectLabelLayout(p, nullptr, false, DescriptionDepth > 0);
    if (!name) return nullptr;
    bool ungrouped = false;
    if (KindIsA(p->objectKind, kKindCalculation) && ValueDisplayModeOf(p) == 0)
        for (int32_t type : kUngroupedNameTypes) ungrouped = ungrouped || p->constructionType == type;
    return !ungrouped && NodeNeedsGrouping(name) ? WrapInParentheses(name) : name;
}

// Builds a binary operator from postfix: the right operand ends just before the operator, the left
// one just before the right one's first token. Divisions become fractions except in descriptions,
// and powers become superscripts. Everything else becomes a row with the operator in the middle.
LayoutNode* Operator(Build& b, int32_t last, ExpressionToken t, ExpressionToken enclosing) {
    const uint32_t op = TokenIndex(t);
    const bool description = DescriptionDepth > 0;
    const bool fraction = op == kOpDivide && !description;
    const bool power = op == kOpPower;
    const bool grouped = OperatorBindsTighter(t, enclosing);
    const int32_t rightStart = SubexpressionStart(b.code, last - 1);
    // A right operand starting at 0 leaves no tokens for the left one.
    if (rightStart <= 0) return nullptr;
    // Operands of a grouped node, a fraction or a power see no enclosing operator, since their own
    // layout already separates them; other operands are weighed against t.
    const ExpressionToken inner = grouped || fraction || power ? 0 : t;
    // Both operands of a power are built one description level deeper.
    if (power && description) ++DescriptionDepth;
    LayoutNode* left = Tokens(b, rightStart - 1, inner);
    // A base that NodeNeedsGrouping reports as compound is wrapped before it takes its
    // superscript.
    if (left && power && NodeNeedsGrouping(left)) left = WrapInParentheses(left);
    LayoutNode* right = left ? Tokens(b, last - 1, inner) : nullptr;
    if (power && description) --DescriptionDepth;
    // a - (b - c) and a / (b * c) keep their parentheses: the right operand of a
    // subtraction or a division written in a row does not associate with it.
    if (right && !fraction && !power && (op == kOpSubtract || op == kOpDivide)) {
        const ExpressionToken r = b.code->tokens[last - 1];
        // Example: a-(b-c) compiles to a b c - -. OperatorBindsTighter returns false for equal
        // operators, so the inner - is not grouped there and is wrapped here instead. a-(b+c) is
        // already grouped by that test.
        if (TokenClass(r) == kClassOperator && TokenIndex(r) != kOpNegate && OperatorClass(r) == OperatorClass(t))
            right = WrapInParentheses(right);
    }
    // If either side failed, whatever was built is freed and no node is returned.
    if (!left || !right) {
        if (left) FreeLayoutNode(left);
        if (right) FreeLayoutNode(right);
        return nullptr;
    }
    LayoutNode* node;
    if (fraction) node = Holding(kLayoutFraction, 2, left, right);
    else if (power) node = Holding(kLayoutSuperscript, 2, left, right);
    else node = Holding(kLayoutRow, 3, left, OperatorNode(t, b.form), right);
    return node && grouped ? WrapInParentheses(node) : node;
}

// Lays out the subexpression ending at `last` by its token class, recursing into operands.
// `enclosing` is the operator around it, used to decide parentheses.
LayoutNode* Tokens(Build& b, int32_t last, ExpressionToken enclosing) {
    if (last < 0 || static_cast<uint32_t>(last) >= b.code->tokenCount || ++b.depth > kMaxExpressionDepth) return nullptr;
    LayoutNode* node = nullptr;
    const ExpressionToken t = b.code->tokens[last];
    const uint32_t i = TokenIndex(t);
    switch (TokenClass(t)) {
        case kClassConstant:
            // In a function form pool slot 0 is the variable, so index 0 shows the variable's name
            // rather than a number.
            if (i < b.code->constantCount && (i > 0 || !IsFunctionForm(b.form))) node = Number(b.code->pool[i]);
            else if (i == 0 && IsFunctionForm(b.form)) node = BuildVariableNameLayout(b.form, false, nullptr);
            break;
        case kClassAngleConst:
        case kClassDistanceConst: {
            if (i >= b.code->constantCount) break;
            double v = b.code->pool[i];
            const bool angle = TokenClass(t) == kClassAngleConst;
            // The pool holds angles in radians and converted distances; both are turned back into
            // display units before formatting.
            if (angle) RadiansToAngleUnits(&v, false);
            else ToDistanceUnits(&v);
            node = Holding(kLayoutRow, 2, Number(v), BuildUnitLayout(angle ? 1 : 0, angle ? 0 : 1, false, nullptr));
            break;
        }
        case kClassParentValue:
            node = ParentName(b, i);
            break;
        case kClassFunctionCall:
        case kClassFunction: {
            // Square root draws a radical, or is spelled out with parentheses when
            // DescriptionDepth is above 2; its operand is built one description level deeper.
            if (TokenClass(t) == kClassFunction && i == kFnSqrt) {
                const bool spelled = DescriptionDepth > 2;
                if (DescriptionDepth > 0) ++DescriptionDepth;
                LayoutNode* operand = Tokens(b, last - 1, 0);
                if (DescriptionDepth > 0) --DescriptionDepth;
                node = spelled ? Holding(kLayoutRow, 2, Text("sqrt"), Holding(kLayoutParens, 1, operand))
                               : Holding(kLayoutRadical, 1, operand);
                break;
            }
            if (TokenClass(t) == kClassFunction && i == kFnAbs) {
                node = Holding(kLayoutAbsBars, 1, Tokens(b, last - 1, 0));
                break;
            }
            LayoutNode* name = nullptr;
            if (TokenClass(t) == kClassFunction) {
                name = i < kFunctionCount ? ParsedLayout(GroupText(kGroupCalculator, kItemFunctionNames + int32_t(i))) : nullptr;
            } else if (i < b.parentCount) {
                name = BuildObjectLabelLayout(b.parents[i], nullptr, false, DescriptionDepth > 0);
            }
            if (!name) break;
            // Functions take their name from the calculator's string group, and calls take the
            // label of the parent they name. The argument sits in parentheses and starts with no
            // enclosing operator.
            node = Holding(kLayoutRow, 2, name, Holding(kLayoutParens, 1, Tokens(b, last - 1, 0)));
            break;
        }
        case kClassOperator:
            // A negation's operand is weighed against the negation itself, so -(a+b) keeps its
            // parentheses. The negation node is wrapped when OperatorBindsTighter says so against
            // its own enclosing operator.
            if (i == kOpNegate) {
                node = Holding(kLayoutRow, 2, OperatorNode(t, b.form), Tokens(b, last - 1, t));
                if (node && OperatorBindsTighter(t, enclosing)) node = WrapInParentheses(node);
            } else if (i <= kOpPower) {
                node = Operator(b, last, t, enclosing);
            }
            break;
        default:
            break;
    }
    --b.depth;
    return node;
}

}  // namespace

// Parses a layout string; results at or above kLayoutParseNoMemory count as failure, and any
// partial tree is freed.
LayoutNode* ParsedLayout(const char* layout) {
    LayoutParseContext context{ nullptr, nullptr, nullptr, 0 };
    LayoutNode* tree = nullptr;
    if (ParseLayoutString(&tree, layout, &context) >= kLayoutParseNoMemory) {
        if (tree) FreeLayoutNode(tree);
        return nullptr;
    }
    return tree;
}

LayoutNode* ExpressionTokensToLayout(const CompiledExpression* code, int32_t last, int32_t form,
                                     SketchObject* const* parents, uint32_t parentCount, ExpressionToken enclosing) {
    if (!code || !code->tokens) return nullptr;
    Build b{ code, form, parents, parentCount, 0 };
    return Tokens(b, last, enclosing);
}

// Lays out the whole code, which ends at its last token. A name puts a head in front: a per-form
// string for function forms, " = " otherwise. The result is normalized and, given a parent,
// appended to it.
LayoutNode* BuildExpressionLayout(int32_t form, SketchObject* const* parents, uint32_t parentCount,
                                  const CompiledExpression* code, const char* name, LayoutNode* parent) {
    if (!code || code->tokenCount == 0) return nullptr;
    LayoutNode* expression =
        ExpressionTokensToLayout(code, static_cast<int32_t>(code->tokenCount) - 1, form, parents, parentCount, 0);
    if (!expression) return nullptr;
    LayoutNode* tree = expression;
    if (name) {
        const uint32_t length = static_cast<uint32_t>(std::strlen(name));
        LayoutNode* head = IsFunctionForm(form) ? ParsedLayout(GroupText(kGroupCalculator, kItemFormHeads + form)) : Text(" = ");
        tree = Holding(kLayoutRow, 3, BuildLabelWithSubscript(name, length, -1, nullptr), head, expression);
        // Holding has already freed the name, the head and the expression if any of them failed.
        if (!tree) return nullptr;
    }
    tree = NormalizeLayout(tree, nullptr);
    if (parent && tree) AppendLayoutChild(parent, tree);
    return tree;
}

// Uses the object's calculation data with the object's own parent list, so value and call indices
// resolve against it.
LayoutNode* BuildExpressionNameLayout(SketchObject* object, LayoutNode* parent) {
    const CalculationData* c = CalculationDataOf(object);
    if (!c) return nullptr;
    return BuildExpressionLayout(c->form, ParentItemsOf(object), ParentCountOf(object), &c->compiled, nullptr, parent);
}
