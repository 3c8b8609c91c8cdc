// Class 11 objects made through the engine's construction: merged parents, the pinned
// source of derived functions, parameters with their settings, values and tokens.
#include "engine/calc/calculation_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "calc_fixture.h"
#include "edit_record.h"
#include "engine/calc/parameters.h"
#include "engine/core/iterations.h"
#include "engine/core/object_parents.h"
#include "engine/core/sketch_fixture.h"
#include "engine/core/units.h"
#include "engine/text/captions.h"
#include "engine/text/layout.h"

using namespace calc_test;

namespace {

// Fixture on SketchTest whose helpers build class 11 objects the way the engine constructs them: a
// token list goes into an edit record and through ConstructObject, then the object is recomputed
// so CalculationValue is current when a test reads it.
class CalculationObjectTest : public SketchTest {
protected:
    // Make wraps the tokens in an edit record of the given form and constructs the object, passing
    // the parents as a list or 0 when there are none. It releases the record whether or not
    // construction succeeded, and recomputes only an object that was actually made, so a failed
    // compile returns null.
    SketchObject* Make(int32_t type, std::vector<ExpressionToken> tokens, std::initializer_list<SketchObject*> parents,
                       int32_t form = kFormCalculation) {
        CalculationEditRecord r = EditRecord(form, tokens);
        SketchObject* o = ConstructObject(type, &r, parents.size() ? List(parents) : 0, 0, true, false, nullptr);
        ReleaseCalculationEditRecord(&r);
        if (o) RecomputeObject(o, nullptr, true);
        return o;
    }
    // Number makes a bare parameter through NewParameter, so its tokens are written from the value
    // rather than typed.
    static SketchObject* Number(double value, int32_t kind = kKindPlainParameter) { return NewParameter(value, kind); }
    // Infix copies the stored infix tokens as construction left them, so tests see parent
    // references after renumbering.
    static std::vector<ExpressionToken> Infix(const SketchObject* o) {
        const CalculationData* c = CalculationDataOf(o);
        return {c->infixTokens, c->infixTokens + c->infixCount};
    }
};

TEST_F(CalculationObjectTest, RepeatedParentsAreMergedAndTheTokensFollow) {
    SketchObject* a = Number(2);
    SketchObject* b = Number(5);
    ASSERT_TRUE(a && b);
    SketchObject* sum = Make(kTypeCalculation, {calc_test::Value(0), kPlus, calc_test::Value(1), kPlus, calc_test::Value(2)}, {a, b, a});
    ASSERT_NE(sum, nullptr);
    // The list {a, b, a} collapses to {a, b} in order of first use, and Value(2), which named the
    // second a, is rewritten to Value(0); the value is 2 + 5 + 2 = 9.
    ASSERT_EQ(ParentCountOf(sum), 2u);
    EXPECT_EQ(ParentItemsOf(sum)[0], a);
    EXPECT_EQ(ParentItemsOf(sum)[1], b);
    EXPECT_EQ(Infix(sum), (std::vector<ExpressionToken>{calc_test::Value(0), kPlus, calc_test::Value(1), kPlus, calc_test::Value(0)}));
    EXPECT_DOUBLE_EQ(CalculationValue(sum), 9);
    // Each parent lists the calculation once.
    int32_t children = 0;
    // PtrListSize writes the count through its pointer; a was given twice but is linked to the
    // calculation only once.
    PtrListSize(a->children, &children);
    EXPECT_EQ(children, 1);
    // A sum of unitless parents is a plain calculation, not a parameter.
    EXPECT_EQ(sum->objectKind, kKindPlainCalculation);
}

TEST_F(CalculationObjectTest, DerivedFunctionKeepsItsSourceFirst) {
    // f(x)=x^2 has no parents and takes the function kind.
    SketchObject* f = Make(kTypeFunction, {kX, kPow, 2}, {}, kFormYofX);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->objectKind, kKindFunction);
    // The derivative of x^2 written back no longer names f.
    SketchObject* d = Make(kTypeDerivative, {2, kTimes, kX}, {f}, kFormYofX);
    ASSERT_NE(d, nullptr);
    // Construction pins f as the only parent even though the tokens never refer to it, so the
    // derivative keeps its source.
    ASSERT_EQ(ParentCountOf(d), 1u);
    EXPECT_EQ(ParentItemsOf(d)[0], f);
}

TEST_F(CalculationObjectTest, AnExpressionThatDoesNotCompileMakesNoObject) {
    // {1, kPlus} ends on an operator and does not compile, so Make gets null and skips the
    // recompute.
    EXPECT_EQ(Make(kTypeCalculation, {1, kPlus}, {}), nullptr);
    // The failed construction leaves the sketch's object list empty: nothing half-built is linked
    // in.
    EXPECT_EQ(sketch->firstObject, nullptr);
}

TEST_F(CalculationObjectTest, FunctionsLayOutOnceUntilTheirSlotsAreCleared) {
    SketchObject* f = Make(kTypeFunction, {kX, kPlus, 1}, {}, kFormYofX);
    ASSERT_NE(f, nullptr);
    CaptionData& caption = ValueDisplayOf(f)->caption;
    ASSERT_NE(caption.layout, nullptr);
    // The first layout is kept to check that a plain recompute reuses it instead of building
    // another.
    LayoutNode* first = caption.layout;
    RecomputeObject(f, nullptr, true);
    EXPECT_EQ(caption.layout, first);
    // Once the value slots are cleared, the next recompute has to lay the caption out again and
    // refill slot 0.
    ClearValueSlots(f);
    RecomputeObject(f, nullptr, true);
    EXPECT_NE(caption.layout, nullptr);
    EXPECT_NE(PtrListItem(caption.valueSlots, 0), nullptr);
    // Function display parts: the layout itself, and the name owned by the caller.
    const DisplayPartsOps* ops = CalculationDisplayPartsOf(f);
    // There are three parts. Part 1 hands back the caption's own layout with owned 0, so the
    // caller must not free it; part 2 builds a fresh name node with owned 1, which the caller
    // frees below.
    EXPECT_EQ(ops->partCount(f), 3);
    int32_t flatten, join, wrap, owned;
    TextStyle style;
    EXPECT_EQ(ops->buildPart(f, 1, &flatten, &join, &wrap, &style, &owned), caption.layout);
    EXPECT_EQ(owned, 0);
    LayoutNode* name = ops->buildPart(f, 2, &flatten, &join, &wrap, &style, &owned);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(owned, 1);
    FreeLayoutNode(name);
}

TEST_F(CalculationObjectTest, NumbersBecomeTokensThatCompileToParameters) {
    // SketchUnits sets pixels and degrees for this scope, which the distance and angle cases rely
    // on.
    SketchUnits units(kDistancePixels, kAngleDegrees);
    struct Case {
        double value;
        int32_t kind;
        std::vector<ExpressionToken> tokens;
    };
    // Large and small values are written in scientific form as digit, point and operator tokens:
    // 1234567890 becomes 1.23456789 times 10^9, and 0.000012 becomes 1.2 times 10^ followed by
    // kNeg 5. A value with a unit ends in its unit token.
    const Case cases[] = {
        {1234567890, kKindPlainParameter, {1, kDot, 2, 3, 4, 5, 6, 7, 8, 9, kTimes, 1, 0, kPow, 9}},
        {0.000012, kKindPlainParameter, {1, kDot, 2, kTimes, 1, 0, kPow, kNeg, 5}},
        {2.5, kKindAngleParameter, {2, kDot, 5, kDegrees}},
        {-5, kKindPlainParameter, {kNeg, 5}},
        {3, kKindDistanceParameter, {3, kTokenDistanceUnit + kDistancePixels}},
        // Equal constants share pool slots: the scientific form is still known.
        {9e9, kKindPlainParameter, {9, kTimes, 1, 0, kPow, 9}},
        {1e10, kKindPlainParameter, {1, kTimes, 1, 0, kPow, 1, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        SketchObject* p = Number(k.value, k.kind);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Infix(p), k.tokens);
        EXPECT_TRUE(IsParameterExpression(p));
        EXPECT_EQ(p->objectKind, k.kind);
        // Compiling the written tokens back has to give the value within a relative 1e-12, so the
        // digits written are enough to rebuild the number.
        EXPECT_NEAR(CalculationValue(p), k.value, std::fabs(k.value) * 1e-12);
    }
    CalculationEditRecord r{};
    // When NumberToExpressionTokens refuses a value, the record gets no token buffer, so there is
    // nothing to release.
    EXPECT_FALSE(NumberToExpressionTokens(&r, 10, 1234567890, kKindPlainParameter));
    EXPECT_EQ(r.tokens, nullptr);
    SketchObject* sum = Make(kTypeCalculation, {2, kPlus, 3}, {});
    ASSERT_NE(sum, nullptr);
    // Operators between literals keep it a calculation: IsParameter is false even without parents.
    EXPECT_FALSE(IsParameter(sum));
}

// The smallest doubles hold as themselves through a parameter's tokens, whose power of ten
// alone would be 0 (10^-324), and compute as themselves in a calculation.
TEST_F(CalculationObjectTest, SubnormalParametersHoldTheirValue) {
    struct Case { double value; uint64_t bits; double scaled; };  // scaled: value*10^300*10^24
    const Case cases[] = {
        { 4.9e-324, 0x1, 4.9406564584124654 },               { 1e-323, 0x2, 9.8813129168249309 },
        { -1e-323, 0x8000000000000002, -9.8813129168249309 }, { 3e-320, 0x17b8, 29999.666015480 },
        { 1e-310, 0x12688b70e62b, 1e14 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        uint64_t bits = 0;
        // The table's bit pattern is checked first, so each literal is confirmed to be the double
        // the case means; exact bits are compared because EXPECT_DOUBLE_EQ would accept
        // neighbouring values.
        std::memcpy(&bits, &k.value, sizeof bits);
        ASSERT_EQ(bits, k.bits);
        SketchObject* p = Number(k.value);
        ASSERT_NE(p, nullptr);
        double held = CalculationValue(p);
        std::memcpy(&bits, &held, sizeof bits);
        EXPECT_EQ(bits, k.bits);
        // The scaling takes two multiplications, by 10^300 and then by 10^24, because 10^324 as
        // one power is beyond the largest double.
        SketchObject* scaled = Make(kTypeCalculation, {calc_test::Value(0), kTimes, 1, 0, kPow, 3, 0, 0, kTimes, 1, 0, kPow, 2, 4}, {p});
        ASSERT_NE(scaled, nullptr);
        EXPECT_NEAR(CalculationValue(scaled), k.scaled, std::fabs(k.scaled) * 1e-7);
        // A value set later is held the same way.
        ASSERT_TRUE(SetParameterValue(p, 1, false));
        // Moving to 1 first makes this call a real change back to the small value.
        ASSERT_TRUE(SetParameterValue(p, k.value, false));
        RecomputeObject(p, nullptr, true);
        held = CalculationValue(p);
        std::memcpy(&bits, &held, sizeof bits);
        EXPECT_EQ(bits, k.bits);
    }
}

TEST_F(CalculationObjectTest, ParameterValuesAreSetAndNonFiniteOnesRefused) {
    SketchObject* p = Number(4);
    ASSERT_NE(p, nullptr);
    // The generation is saved so the test can see that a successful set advances it.
    const uint32_t generation = p->generation;
    ASSERT_TRUE(SetParameterValue(p, -0.25, false));
    RecomputeObject(p, nullptr, true);
    EXPECT_DOUBLE_EQ(CalculationValue(p), -0.25);
    EXPECT_GT(p->generation, generation);
    // Each refused value returns false, and after a recompute the parameter still computes the
    // earlier -0.25.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_FALSE(SetParameterValue(p, bad, false));
        RecomputeObject(p, nullptr, true);
        EXPECT_DOUBLE_EQ(CalculationValue(p), -0.25);
    }
}

TEST_F(CalculationObjectTest, ParametersStartWithTheDefaultsOfTheirKind) {
    {
        // With degrees, an angle's defaults read 0 to 360, rate 45 and step 5; passing true to
        // GetParameterMotion reports the maximum as 2π instead.
        SketchUnits units(kDistancePixels, kAngleDegrees);
        SketchObject* angle = Number(30, kKindAngleParameter);
        ASSERT_NE(angle, nullptr);
        ParameterMotion m;
        GetParameterMotion(angle, &m, false);
        EXPECT_NEAR(m.min, 0, 1e-9);
        EXPECT_NEAR(m.max, 360, 1e-9);
        EXPECT_NEAR(m.rate, 45, 1e-9);
        EXPECT_NEAR(m.step, 5, 1e-9);
        EXPECT_EQ(m.direction, 0);
        EXPECT_EQ(m.modeFlag, 1);
        GetParameterMotion(angle, &m, true);
        EXPECT_NEAR(m.max, 6.283185307179586, 1e-9);
    }
    // With radians as the unit the same defaults come back converted: 360 degrees as
    // 6.2831853071796 and a rate of 45 degrees as 0.78539816339745.
    SketchUnits units(kDistancePixels, kAngleRadians);
    SketchObject* angle = Number(1, kKindAngleParameter);
    ASSERT_NE(angle, nullptr);
    ParameterMotion m;
    GetParameterMotion(angle, &m, false);
    EXPECT_NEAR(m.max, 6.2831853071796, 1e-12);
    EXPECT_NEAR(m.rate, 0.78539816339745, 1e-12);
    SketchObject* plain = Number(1);
    // A plain parameter defaults to -100 to 100 with direction 2, where the angle had direction 0.
    GetParameterMotion(plain, &m, false);
    EXPECT_EQ(m.min, -100);
    EXPECT_EQ(m.max, 100);
    EXPECT_EQ(m.direction, 2);
}

TEST_F(CalculationObjectTest, MotionSettingsArePutInOrder) {
    struct Case {
        const char* name;
        ParameterMotion in, out;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // SetParameterMotion normalizes each input. Equal ends 10, 10 drop the minimum to 9. A rate of
    // -2 becomes 2 and flips direction 0 to 1, and 9e9 is capped at 500000. A zero rate and a zero
    // step both become 1, 9000 is capped at 3600 and -3 becomes 3. NaN fields fall back to -1e6,
    // 1e6, 1, 0.001 and 1. 2e6 and 3e6 both clamp to 1e6, and the equal-ends rule then gives
    // 999999.
    const Case cases[] = {
        {"equal range", {10, 10, 1, 1, 1, 1, 2}, {9, 10, 1, 1, 1, 1, 2}},
        {"reversed range", {20, 10, 1, 1, 1, 1, 2}, {10, 20, 1, 1, 1, 1, 2}},
        {"negative rate", {0, 1, -2, 1, 1, 1, 0}, {0, 1, 2, 1, 1, 1, 1}},
        {"rate limits", {0, 1, 9e9, 1, 1, 1, 2}, {0, 1, 500000, 1, 1, 1, 2}},
        {"zero rate and step", {0, 1, 0, 1, 0, 0, 2}, {0, 1, 1, 1, 1, 0, 2}},
        {"seconds", {0, 1, 1, 9000, -3, 1, 2}, {0, 1, 1, 3600, 3, 1, 2}},
        {"not numbers", {nan, nan, nan, nan, nan, 1, 2}, {-1e6, 1e6, 1, 0.001, 1, 1, 2}},
        // Clamped first, then ordered: never a minimum above the maximum.
        {"both above the limit", {2e6, 3e6, 1, 1, 1, 1, 2}, {999999, 1e6, 1, 1, 1, 1, 2}},
        {"both below the limit", {-3e6, -2e6, 1, 1, 1, 1, 2}, {-1e6, -999999 + 0.0, 1, 1, 1, 1, 2}},
    };
    // One parameter serves every case, so each SetParameterMotion has to overwrite all of the
    // previous settings.
    SketchObject* p = Number(1);
    ASSERT_NE(p, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetParameterMotion(p, k.in);
        ParameterMotion m;
        GetParameterMotion(p, &m, false);
        EXPECT_LE(m.min, m.max);
        EXPECT_DOUBLE_EQ(m.min, k.out.min);
        EXPECT_DOUBLE_EQ(m.max, k.out.max);
        EXPECT_DOUBLE_EQ(m.rate, k.out.rate);
        EXPECT_DOUBLE_EQ(m.seconds, k.out.seconds);
        EXPECT_DOUBLE_EQ(m.step, k.out.step);
        EXPECT_EQ(m.modeFlag, k.out.modeFlag);
        EXPECT_EQ(m.direction, k.out.direction);
    }
}

}  // namespace

// Values as seeds of an iteration: x goes to x + 1, and a circle of radius x + 1 shows
// each step; x and its calculation come back afterwards.
TEST_F(CalculationObjectTest, ValueSeedsMoveToTheirImagesAndComeBack) {
    sketch->settings.distanceUnit = 0;  // pixels
    SketchObject* x = Number(2);
    SketchObject* next = Make(kTypeCalculation, {calc_test::Value(0), kPlus, 1}, {x});
    ASSERT_NE(next, nullptr);
    // The circle's radius is next's value, so each iterated step shows up as a different bounding
    // width.
    SketchObject* circle = Build(kTypeCircleByRadius, {PointAt(100, 100), next});
    ASSERT_NE(circle, nullptr);
    // The seed comes first and its image after it: with seedCount 1 and mapCount 1, x maps to
    // next, and depth 3 gives three images.
    SketchObject* entries[] = {x, next};
    IterationBuild build{};
    build.entries = entries;
    build.seedCount = 1;
    build.mapCount = 1;
    build.depth = 3;
    build.preview = 1;
    SketchObject* iteration = BuildIteration(&build);
    ASSERT_NE(iteration, nullptr);
    // A value seed mapped to a value counts as a non-point image, which BuildIteration reports in
    // the build record.
    EXPECT_EQ(build.hasNonPointImages, 1);
    RecomputeSketch(false);
    SketchObject* image = nullptr;
    // The iterated-image object is picked out from the iteration's children by its class.
    for (SketchObject* c : Children(iteration))
        if (c->objectClass == kClassIteratedImage) image = c;
    ASSERT_NE(image, nullptr);
    std::vector<int32_t> widths;
    EnumerateIteratedImages(
        image,
        [](void* state, uint8_t* record, int32_t) {
            int16_t left, right;
            std::memcpy(&left, record, 2);
            std::memcpy(&right, record + 4, 2);
            static_cast<std::vector<int32_t>*>(state)->push_back(right - left);
            return true;
        },
        &widths);
    EXPECT_EQ(widths, (std::vector<int32_t>{9, 11, 13}));  // radius 4, 5, 6: the bounds take 2 r + 1
    // After the iteration runs, x and next show their own values 2 and 3 again, not those of the
    // last step.
    EXPECT_EQ(ValueDisplayOf(x)->value, 2);
    EXPECT_EQ(ValueDisplayOf(next)->value, 3);
}
