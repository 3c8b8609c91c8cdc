// Derivatives by rewriting, checked against their tokens where the text matters and
// against independently worked values; the rewriter's bounds, cancel and memory failure.
#include "engine/calc/derivative.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "calc_fixture.h"
#include "edit_record.h"
#include "engine/calc/calculation_objects.h"
#include "engine/calc/measurements.h"
#include "engine/core/sketch_fixture.h"
#include "engine/core/units.h"

using namespace calc_test;

namespace {

// The rules differentiate trigonometric functions of radians.
class DerivativeTest : public SketchTest {
protected:
    // The base fixture runs first so the sketch exists before its angle unit is set; the degree
    // test sets the unit again inside its own body.
    void SetUp() override {
        SketchTest::SetUp();
        sketch->settings.angleUnit = kAngleRadians;
    }

    // Parents are passed only when the list is non-empty, and 0 otherwise. The edit record is
    // released once the object is built. A failed construction is flagged without stopping the
    // test, so callers can receive null.
    SketchObject* Function(std::vector<ExpressionToken> tokens, std::initializer_list<SketchObject*> parents = {}) {
        CalculationEditRecord r = EditRecord(kFormYofX, tokens);
        SketchObject* f = ConstructObject(kTypeFunction, &r, parents.size() ? List(parents) : 0, 0, true, false, nullptr);
        ReleaseCalculationEditRecord(&r);
        EXPECT_NE(f, nullptr);
        return f;
    }

    // A parameter of value 4.
    SketchObject* FunctionParameter() {
        // The calculation-form record is created and then its first token is overwritten. The
        // parameter is recomputed only if construction succeeded, so its value is current before
        // any function that uses it is derived.
        CalculationEditRecord r;
        EXPECT_TRUE(InitFunctionEditRecord(&r, kFormCalculation));
        r.tokens[0] = 4;
        const ObjectTemplate t = { kTypeFree, 0, 0, kClassCalculation, 1, kKindPlainParameter, 0 };
        SketchObject* p = ConstructObjectEx(&t, &r, 0, 0, nullptr, nullptr, false);
        ReleaseCalculationEditRecord(&r);
        if (p) RecomputeObject(p, nullptr, true);
        return p;
    }

    // All three members start value-initialized, so the destructor can free them even when Derive
    // returns before compiling.
    struct Derived {
        ResultCode rc = kResultOK;
        std::vector<ExpressionToken> tokens;
        ParentArray parents{};
        ParentArray used{};  // what the compiled code names, in order of first use
        CompiledExpression code{};
        ~Derived() {
            FreeParentArray(&parents);
            FreeParentArray(&used);
            FreeCompiledExpression(&code);
        }
        // The compiled code is evaluated with x placed in pool slot 0. A failed evaluation gives
        // NaN, so any comparison with it fails instead of passing on a stale value.
        double At(double x) {
            code.pool[0] = x;
            double y = NAN;
            return EvaluateExpression(&code, used.items, used.count, &y) ? y : NAN;
        }
    };
    // The rewrite's result code is kept, and on failure the tokens stay empty. On success the
    // tokens are copied before compiling, which resolves names against the derivative's parents
    // and fills used. The infix buffer is then freed.
    static void Derive(SketchObject* f, bool exact, Derived* d, const DeriveBusy* busy = nullptr) {
        InfixExpression out{};
        d->rc = BuildDerivativeExpression(&out, &d->parents, f, exact, busy);
        if (d->rc != kResultOK) return;
        d->tokens.assign(out.tokens, out.tokens + out.count);
        ASSERT_EQ(CompileExpression(&out, d->parents.items, d->parents.count, nullptr, &d->code, &d->used, nullptr),
                  kCompileOK);
        FreeMemory(out.tokens);
    }
};

// The whole token text is compared, so the form matters, not just the value. For example, 1/x must
// come out as a leading negation of 1 over x squared.
TEST_F(DerivativeTest, TextsOfSimpleDerivatives) {
    struct Case {
        const char* name;
        std::vector<ExpressionToken> f;
        std::vector<ExpressionToken> derivative;
    };
    const Case cases[] = {
        {"x^3", {kX, kPow, 3}, {3, kTimes, kX, kPow, 2}},
        {"sin(2*x)", {Fn(kFnSin), 2, kTimes, kX, kClose}, {2, kTimes, Fn(kFnCos), 2, kTimes, kX, kClose}},
        {"1/x", {1, kOver, kX}, {kNeg, 1, kOver, kX, kPow, 2}},
    };
    // SCOPED_TRACE attaches the case name to any failure inside the loop.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Derived d;
        Derive(Function(k.f), true, &d);
        ASSERT_EQ(d.rc, kResultOK);
        EXPECT_EQ(d.tokens, k.derivative);
    }
}

// The rule lists are tried in their order, with the replacements as they stand: the
// final result is sorted, so one step at the top node shows what the rules build.
TEST_F(DerivativeTest, OneStepAppliesTheFirstRuleOfTheList) {
    struct Case {
        const char* name;
        std::vector<ExpressionToken> f;
        std::vector<ExpressionToken> step;  // written right operand first for "+" and "*"
    };
    const Case cases[] = {
        {"x*(x+1) distributes as 1*x + x*x", {kX, kTimes, kOpen, kX, kPlus, 1, kClose}, {kX, kTimes, kX, kPlus, kX, kTimes, 1}},
        {"(x+2)*x distributes as 2*x + x*x", {kOpen, kX, kPlus, 2, kClose, kTimes, kX}, {kX, kTimes, kX, kPlus, kX, kTimes, 2}},
        {"x*2*0 folds the constants before it is zero", {kX, kTimes, 2, kTimes, 0}, {0, kTimes, kX}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        InfixExpression out{};
        // Only one rule is applied at the top node, and its unsorted text is compared.
        ASSERT_EQ(RewriteFirstRule(Function(k.f), &out), kResultOK);
        EXPECT_EQ(std::vector<ExpressionToken>(out.tokens, out.tokens + out.count), k.step);
        FreeMemory(out.tokens);
    }
}

TEST_F(DerivativeTest, ValuesAgreeWithWorkedDerivatives) {
    struct Case {
        const char* name;
        std::vector<ExpressionToken> f;
        std::function<double(double)> expected;
    };
    // Numbers are written digit by digit, so the exponent 20 is the tokens 2 and 0, and 19 later
    // appears as 1 and 9.
    const Case cases[] = {
        {"(x+1)^3", {kOpen, kX, kPlus, 1, kClose, kPow, 3}, [](double x) { return 3 * (x + 1) * (x + 1); }},
        {"(x+1)^20", {kOpen, kX, kPlus, 1, kClose, kPow, 2, 0}, [](double x) { return 20 * std::pow(x + 1, 19); }},
        // (x^2)^(1/2) is |x|: its slope is the sign of x, not 1.
        {"sqrt(x^2)", {Fn(kFnSqrt), kX, kPow, 2, kClose}, [](double x) { return x > 0 ? 1.0 : -1.0; }},
        {"x*ln(x)", {kX, kTimes, Fn(kFnLn), kX, kClose}, [](double x) { return std::log(x) + 1; }},
        {"tan(x)/x", {Fn(kFnTan), kX, kClose, kOver, kX},
         [](double x) { return (x / std::pow(std::cos(x), 2) - std::tan(x)) / (x * x); }},
        {"e^(x^2)", {kTokenE, kPow, kOpen, kX, kPow, 2, kClose}, [](double x) { return 2 * x * std::exp(x * x); }},
        {"x^x", {kX, kPow, kX}, [](double x) { return std::pow(x, x) * (std::log(x) + 1); }},
        {"Arctan(3*x)-x", {Fn(kFnArctan), 3, kTimes, kX, kClose, kMinus, kX},
         [](double x) { return 3 / (1 + 9 * x * x) - 1; }},
        {"sqrt(1-x^2)", {Fn(kFnSqrt), 1, kMinus, kX, kPow, 2, kClose},
         [](double x) { return -x / std::sqrt(1 - x * x); }},
    };
    // Each case is checked at three points. The tolerance is relative above 1: for (x+1)^20 at 0.3
    // the slope is about 20*1.3^19 ≈ 2924, so the allowed error is about 0.003.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Derived d;
        Derive(Function(k.f), true, &d);
        ASSERT_EQ(d.rc, kResultOK);
        for (double x : {-0.7, 0.3, 0.9}) {
            // x*ln(x) and x^x are defined only for positive x, so -0.7 is taken as 0.7 for them.
            if (std::string(k.name) == "x*ln(x)" || std::string(k.name) == "x^x") x = std::fabs(x);
            const double want = k.expected(x);
            EXPECT_NEAR(d.At(x), want, 1e-6 * std::max(1.0, std::fabs(want))) << "at " << x;
        }
    }
    // (x+1)^3 is expanded first: its derivative is a sum of powers of x; (x+1)^20 keeps
    // its power.
    Derived small, large;
    Derive(Function({kOpen, kX, kPlus, 1, kClose, kPow, 3}), true, &small);
    Derive(Function({kOpen, kX, kPlus, 1, kClose, kPow, 2, 0}), true, &large);
    auto has = [](const std::vector<ExpressionToken>& t, std::vector<ExpressionToken> run) {
        return std::search(t.begin(), t.end(), run.begin(), run.end()) != t.end();
    };
    // No x+1 run may remain in the expanded cube's derivative, while the twentieth power must keep
    // an exponent of 19.
    EXPECT_FALSE(has(small.tokens, {kX, kPlus, 1}));
    EXPECT_TRUE(has(large.tokens, {kPow, 1, 9}));
}

TEST_F(DerivativeTest, InADegreeSketchTrigonometricSlopesCarryTheUnit) {
    sketch->settings.angleUnit = kAngleDegrees;
    // k converts degrees to radians. The chain rule multiplies each trigonometric slope by it, so
    // sin's slope at 0 is about 0.01745. Arcsin's result is in degrees, so its slope is divided by
    // k instead.
    const double k = std::acos(-1.0) / 180;
    struct Case {
        const char* name;
        std::vector<ExpressionToken> f;
        std::function<double(double)> expected;
    };
    const Case cases[] = {
        {"sin(x)", {Fn(kFnSin), kX, kClose}, [=](double x) { return std::cos(x * k) * k; }},
        {"tan(2*x)", {Fn(kFnTan), 2, kTimes, kX, kClose}, [=](double x) { return 2 * k / std::pow(std::cos(2 * x * k), 2); }},
        {"Arcsin(x)", {Fn(kFnArcsin), kX, kClose}, [=](double x) { return 1 / (k * std::sqrt(1 - x * x)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Derived d;
        Derive(Function(c.f), true, &d);
        ASSERT_EQ(d.rc, kResultOK);
        for (double x : {-0.5, 0.25}) EXPECT_NEAR(d.At(x), c.expected(x), 1e-9 * std::max(1.0, std::fabs(c.expected(x))));
    }
}

// g is a*x^2, and f is g(x)+x. The call is inlined, so the derivative is 2*a*x+1, which gives
// 2*4*1.5+1 = 13 at 1.5. The derivative depends on three parents: f comes first and a comes last.
TEST_F(DerivativeTest, CallsAreInlinedWithTheirParents) {
    SketchObject* a = FunctionParameter();
    SketchObject* g = Function({calc_test::Value(0), kTimes, kX, kPow, 2}, {a});
    SketchObject* f = Function({Call(0), kX, kClose, kPlus, kX}, {g});
    Derived d;
    Derive(f, true, &d);
    ASSERT_EQ(d.rc, kResultOK);
    ASSERT_EQ(d.parents.count, 3u);
    EXPECT_EQ(d.parents.items[0], f);
    EXPECT_EQ(d.parents.items[2], a);
    EXPECT_NEAR(d.At(1.5), 2 * 4 * 1.5 + 1, 1e-9);  // a = 4
}

TEST_F(DerivativeTest, TheApproximateDefinitionIsACentralDifference) {
    SketchObject* f = Function({kX, kPow, 3});
    Derived d;
    Derive(f, false, &d);
    ASSERT_EQ(d.rc, kResultOK);
    // The approximate derivative is (f(x+0.005) - f(x-0.005)) / 0.01. For x^3 this equals 3x^2 +
    // 0.005^2, which is 12.000025 at 2.
    const std::vector<ExpressionToken> text = {kOpen, Call(0), kX, kPlus, 0, kDot, 0, 0, 5, kClose, kMinus, Call(0), kX,
                                               kMinus, 0, kDot, 0, 0, 5, kClose, kClose, kOver, 0, kDot, 0, 1};
    EXPECT_EQ(d.tokens, text);
    EXPECT_NEAR(d.At(2), 12.000025, 1e-9);
}

TEST_F(DerivativeTest, CancelAndMemoryFailureEndTheRewrite) {
    SketchObject* f = Function({Fn(kFnSin), kX, kClose, kTimes, kOpen, kX, kPlus, 1, kClose, kPow, 5});
    int polls = 0;
    // The callback counts each poll and asks to stop on the seventh, so the rewrite ends as
    // interrupted.
    DeriveBusy busy{[](void* user) { return ++*static_cast<int*>(user) >= 7; }, &polls};
    Derived cancelled;
    Derive(f, true, &cancelled, &busy);
    EXPECT_EQ(cancelled.rc, kDeriveInterrupted);
    // Every allocation of the rewrite fails in turn: an answer each time, nothing leaks.
    for (int n = 1;; ++n) {
        SetAllocFailureAfter(n);
        Derived d;
        Derive(f, true, &d);
        SetAllocFailureAfter(0);
        if (d.rc == kResultOK) break;
        ASSERT_EQ(d.rc, kResultOutOfMemory) << "allocation " << n;
        ASSERT_LT(n, 10000);
    }
}

TEST_F(DerivativeTest, GrowthBeyondTheBoundsIsTooComplex) {
    // Each level doubles the derivative's size: the bounds stop it, however deep.
    std::vector<ExpressionToken> tokens = {kX};
    // Each pass wraps the text T as (T)^(T), so the size goes from n to 2n+5: 1, 7, 19, 43, …,
    // 1531, 3067. The loop breaks after nine passes, once the size exceeds 3000.
    for (int k = 0; k < 12; ++k) {
        std::vector<ExpressionToken> next = {kOpen};
        next.insert(next.end(), tokens.begin(), tokens.end());
        next.insert(next.end(), {kClose, kPow, kOpen});
        next.insert(next.end(), tokens.begin(), tokens.end());
        next.push_back(kClose);
        tokens = next;
        if (tokens.size() > 3000) break;
    }
    SketchObject* f = Function(tokens);
    Derived d;
    Derive(f, true, &d);
    EXPECT_EQ(d.rc, kDeriveTooComplex);
}

TEST(SubexpressionLengthTest, CountsOperandsBackwards) {
    // 2 x * sin 1 +
    const ExpressionToken code[] = {kClassConstant | 1, kClassConstant | 0, kTimes, Fn(kFnSin), kClassConstant | 2, kPlus};
    // The length of the postfix subexpression ending at an index is counted backwards through the
    // operands. The plus at 5 takes the constant (1) and the sine at 3 (4), plus itself: 6. The
    // sine takes the product (3), plus itself: 4.
    EXPECT_EQ(SubexpressionLength(code, 5), 6u);
    EXPECT_EQ(SubexpressionLength(code, 3), 4u);
    EXPECT_EQ(SubexpressionLength(code, 4), 1u);
    EXPECT_EQ(SubexpressionLength(code, 2), 3u);
}

}  // namespace
