// The calculator commands, with the calculator, the parameter dialog and questions
// scripted: picking, parameters made in the calculator, the units warning, derivatives
// re-derived with their function, and the trigonometry question.
#include "engine/interact/calculation_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/calc/calc_editor.h"
#include "engine/calc/expression_compiler.h"
#include "engine/calc/derivative.h"
#include "engine/calc/measurements.h"
#include "engine/calc/parameters.h"
#include "engine/core/marks.h"
#include "engine/core/object_parents.h"
#include "engine/core/services/calculator.h"
#include "engine/core/services/coord_systems.h"
#include "engine/core/sketch_fixture.h"
#include "engine/core/status_text.h"
#include "engine/text/object_labels.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/edit_commands.h"
#include "tests/support/clipboard_double.h"
#include "tests/support/alerts_double.h"
#include "tests/support/calculator_double.h"
#include "tests/support/dialogs_double.h"

namespace {

// Operator tokens OR the operator class with an operator code; plain integers beside them, like
// the 2 in {kTimes, 2}, go in as numbers, so {kTimes, 2} after a picked 5 evaluates to 10.
constexpr ExpressionToken kPlus = kClassOperator | kOpAdd;
constexpr ExpressionToken kTimes = kClassOperator | kOpMultiply;
constexpr ExpressionToken kOver = kClassOperator | kOpDivide;
constexpr ExpressionToken kPow = kClassOperator | kOpPower;
// Flags for EditCalculationCommand: zero builds a new calculation, the function bit a new
// function, and the edit bit with either one edits the selected calculation or function instead.
constexpr int32_t kNewCalculation = 0;
constexpr int32_t kNewFunction = kCalcCommandFunction;
constexpr int32_t kEditCalculation = kCalcCommandEdit;
constexpr int32_t kEditFunction = kCalcCommandEdit | kCalcCommandFunction;

using Step = std::function<void()>;

// Each Step runs inside the scripted calculator session while it is open; Insert passes the tokens
// one at a time, in order, so the list reads as the expression would be typed.
Step Insert(std::vector<ExpressionToken> tokens) {
    return [tokens] {
        for (ExpressionToken t : tokens) CalcEditorInsertAndDraw(t, nullptr);
    };
}
// Only the pointer is captured, so the letters must outlive the step, as string literals do; the
// consumed flag is shared by all letters and never checked.
Step Type(const char* letters) {
    return [letters] {
        bool consumed = false;
        for (const char* c = letters; *c; ++c) CalcEditorTypeLetter(*c, nullptr, &consumed);
    };
}
// Selecting everything and then deleting leaves an empty expression for the next step to type
// into.
Step ReplaceAll() {
    return [] {
        CalcEditorMoveCaret(kCaretSelectAll, false, nullptr);
        CalcEditorMoveCaret(kCaretDelete, false, nullptr);
    };
}
// Stands for a click on o during the calculator's pick session; a picked measurement becomes a
// parent of the expression.
Step Pick(SketchObject* o) {
    return [o] { PickSessionClick(o); };
}
// "New Parameter..." of the Values menu: the item before the group of pi and e.
Step NewParameter() {
    // Menu ids start at 1000; the recorded entries are cleared first so only this build is
    // searched.
    return [] {
        uint32_t counter = 1000;
        RecordedPopupEntries().clear();
        if (BuildCalcPopupMenu(RecordingPopupMenu(), kCalcMenuValues, &counter)) {
            const std::vector<PopupEntry>& entries = RecordedPopupEntries();
            // Walking back from the end past every entry of nonzero kind stops just after the last
            // kind-zero entry, the separator before the trailing group; the wanted item sits two
            // places before that stop.
            size_t separator = entries.size();
            while (separator > 0 && entries[separator - 1].kind != 0) --separator;
            // With fewer than two entries before the separator nothing is chosen and the step does
            // nothing.
            if (separator >= 2) DoCalcMenuItem(entries[separator - 2].id);
        }
        // The popup is freed whether or not it was built.
        FreeCalcPopupMenu();
    };
}

// The calculator, dialog and alert doubles are reset in SetUp so one test's scripts and records
// never reach the next; alerts are not reset again in TearDown.
class CalculationCommandsTest : public SketchTest {
protected:
    void SetUp() override {
        SketchTest::SetUp();
        ResetCalculatorDoubles();
        ResetDialogDoubles();
        ResetAlertDoubles();
    }
    void TearDown() override {
        ResetCalculatorDoubles();
        ResetDialogDoubles();
        SketchTest::TearDown();
    }
    // A distance parameter made by New Parameter.
    SketchObject* DistanceParameter(double value) {
        // The one scripted edit writes the value and the units field into the dialog record before
        // the dialog is accepted; the parameter holds calculation data, so Newest returns it.
        DialogScript answer;
        answer.edits.push_back([value](void* record) {
            auto* r = static_cast<ParameterDialogRecord*>(record);
            r->value.value.real = value;
            r->units.value.integer = 2;
        });
        ScriptDialogs({answer});
        EXPECT_EQ(NewParameterCommand(0), kResultOK);
        return Newest();
    }
    // Scripts exactly one calculator session; ok false ends it as Cancel does.
    static void Calculator(std::vector<Step> steps, bool ok = true) { ScriptCalculator({{std::move(steps), ok}}); }
    // The command is expected to report kResultOK even after Cancel or an expression that does not
    // compile, so the returned Newest may be an older calculation when nothing new was built.
    SketchObject* Run(int32_t flags, std::vector<Step> steps, bool ok = true) {
        Calculator(std::move(steps), ok);
        EXPECT_EQ(EditCalculationCommand(flags), kResultOK);
        return Newest();
    }
    // The list ends at null or at kNotLinked; the last object with calculation data in list order
    // is returned.
    SketchObject* Newest() const {
        SketchObject* last = nullptr;
        for (SketchObject* o = sketch->firstObject; o && o != kNotLinked; o = o->nextInSketch)
            if (CalculationDataOf(o)) last = o;
        return last;
    }
    // Parameters and functions carry calculation data too, so they are counted along with
    // calculations.
    int32_t Calculations() const {
        int32_t n = 0;
        for (SketchObject* o = sketch->firstObject; o && o != kNotLinked; o = o->nextInSketch)
            n += CalculationDataOf(o) ? 1 : 0;
        return n;
    }
    // Makes o the only selection, which the edit and derivative commands act on.
    void Edit(SketchObject* o) {
        DeselectAll();
        SelectSketchObject(o);
    }
    // The first pool slot is the variable: writing x there and evaluating against the function's
    // parents gives f(x). For x^3 differentiated twice, 6·2 = 12 at x = 2. The written x stays in
    // the pool afterwards.
    static double At(SketchObject* f, double x) {
        CalculationData* c = CalculationDataOf(f);
        c->compiled.pool[0] = x;
        double v = 0;
        EXPECT_EQ(EvaluateExpression(&c->compiled, ParentItemsOf(f), ParentCountOf(f), &v), 1);
        return v;
    }
    // Counts alerts with this code since the alert doubles were last reset.
    static int32_t AlertsOf(int32_t code) {
        int32_t n = 0;
        for (const ShownAlert& a : ShownAlerts()) n += a.code == code;
        return n;
    }
};

TEST_F(CalculationCommandsTest, NewCalculationFromAPickedValue) {
    SketchObject* m = DistanceParameter(5);
    const int32_t depth = UndoDepth();
    // The picked 5 times 2 gives 10, with m as the only parent, and the result keeps the distance
    // kind.
    SketchObject* c = Run(kNewCalculation, {Pick(m), Insert({kTimes, 2})});
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(RanCalculators().size(), 1u);
    EXPECT_EQ(RanCalculators()[0].mode, kCalcModeNewCalculation);
    EXPECT_EQ(RanCalculators()[0].titleItem, 35);
    EXPECT_EQ(Parents(c), std::vector<SketchObject*>{m});
    EXPECT_DOUBLE_EQ(CalculationValue(c), 10);
    EXPECT_EQ(c->objectKind, kKindDistanceMeasurement);
    // Making the calculation adds exactly one undo step.
    EXPECT_EQ(UndoDepth(), depth + 1);
    EXPECT_EQ(MarkSlotState(kMarkCategoryCalculator), 0);  // the offer ends with the command
    // Cancel and an expression that does not compile build nothing.
    Run(kNewCalculation, {Insert({1, kPlus, 2})}, false);
    // "1 +" lacks its second operand, so it does not compile.
    Run(kNewCalculation, {Insert({1, kPlus})});
    // The two are m and c: neither the cancelled nor the failed run added an object or an undo
    // step.
    EXPECT_EQ(Calculations(), 2);
    EXPECT_EQ(UndoDepth(), depth + 1);
}

// A calculation without parents is no parameter: it counts and letters with the
// measurements, and leaves the caption and parameter sequence alone.
TEST_F(CalculationCommandsTest, ParentlessCalculationsTakeTheMeasurementSequence) {
    SketchObject* a = PointAt(10, 10);
    SketchObject* b = PointAt(40, 50);
    SketchObject* m = ConstructObject(41, nullptr, List({a, b}), 0, true, false, nullptr);  // distance
    ASSERT_NE(m, nullptr);
    RecomputeObject(m, nullptr, true);
    // Sequence 0 is copied whole so its position, round and number can be compared once the sum
    // exists.
    const LabelSequence captions = sketch->labelSequences[0];
    SketchObject* sum = Run(kNewCalculation, {Insert({1, kPlus, 2})});
    ASSERT_NE(sum, nullptr);
    ASSERT_NE(sum, m);
    EXPECT_FALSE(IsParameter(sum));
    char text[kLabelBufferSize];
    GetObjectLabelText(m, text, sizeof text);
    EXPECT_STREQ(text, "#1");
    GetObjectLabelText(sum, text, sizeof text);
    EXPECT_STREQ(text, "m[1]");
    // m took "#1" and "#2" from sequence 7, one label from each lookup, leaving its next number at
    // 3.
    EXPECT_EQ(sketch->labelSequences[7].number, 3);  // "#1" and "#2" came from one counter
    EXPECT_STREQ(GetObjectLabel(m, kLabelAutomatic, text, nullptr), "m[2]");
    EXPECT_EQ(sketch->labelSequences[0].position, captions.position);
    EXPECT_EQ(sketch->labelSequences[0].round, captions.round);
    EXPECT_EQ(sketch->labelSequences[0].number, captions.number);
}

TEST_F(CalculationCommandsTest, ParametersMadeInTheCalculatorGoWithItsAnswer) {
    // One accepted dialog with no edits for each New Parameter step.
    ScriptDialogs({{{}, true}, {{}, true}});
    Run(kNewCalculation, {NewParameter(), Insert({kPlus}), NewParameter()}, false);
    EXPECT_EQ(RanDialogs().size(), 2u);
    EXPECT_EQ(sketch->firstObject, nullptr);  // both parameters gone with Cancel

    const int32_t depth = UndoDepth();
    ScriptDialogs({{{}, true}, {{}, true}});
    SketchObject* sum = Run(kNewCalculation, {NewParameter(), Insert({kPlus}), NewParameter()});
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(Calculations(), 3);
    // Two parameters and their sum; left at the dialog's defaults each parameter is 1, so the sum
    // is 1 + 1 = 2.
    EXPECT_DOUBLE_EQ(CalculationValue(sum), 2);
    for (SketchObject* p : Parents(sum)) {
        EXPECT_TRUE(IsParameter(p));
        EXPECT_FALSE(HasMarkCategory(kMarkCategoryCalculator2, p));
    }
    EXPECT_EQ(UndoDepth(), depth + 1);
    // A single undo takes away the sum and both parameters, as the one undo step recorded
    // suggests.
    ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
    int32_t linked = 0;
    for (SketchObject* o = sketch->firstObject; o && o != kNotLinked; o = o->nextInSketch) ++linked;
    EXPECT_EQ(linked, 0);
}

TEST_F(CalculationCommandsTest, UnitsWarningOnlyWhenTheEditIsFirstApplied) {
    SketchObject* m = DistanceParameter(5);
    SketchObject* c = Run(kNewCalculation, {Pick(m)});
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->objectKind, kKindDistanceMeasurement);
    // A circle takes c as its radius: its construction consumes the value.
    ASSERT_NE(Build(4, {PointAt(0, 0), c}), nullptr);
    Edit(c);
    // Dividing by parent value 0, the picked distance, gives distance over distance, which is no
    // longer a distance, so alert 126 is shown once.
    Run(kEditCalculation, {Insert({kOver, kClassParentValue | 0})});
    EXPECT_NE(c->objectKind, kKindDistanceMeasurement);
    EXPECT_EQ(AlertsOf(126), 1);
    ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
    EXPECT_EQ(c->objectKind, kKindDistanceMeasurement);
    // Redo restores the changed kind without showing the alert a second time.
    ASSERT_EQ(UndoReplay(kUndoDirectionRedo), kResultOK);
    EXPECT_EQ(AlertsOf(126), 1);
    // An edit that keeps the units says nothing.
    Edit(c);
    Run(kEditCalculation, {Insert({kTimes, 3})});
    EXPECT_EQ(AlertsOf(126), 1);
}

TEST_F(CalculationCommandsTest, EditingAFunctionRederivesItsDerivativesInTheSameStep) {
    SketchObject* f = Run(kNewFunction, {Type("x^3")});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(RanCalculators().back().mode, kCalcModeNewFunction);
    Edit(f);
    // Differentiating f gives d1, and differentiating d1 gives d2, the second derivative.
    ASSERT_EQ(DerivativeCommand(0), kResultOK);
    SketchObject* d1 = Newest();
    Edit(d1);
    ASSERT_EQ(DerivativeCommand(0), kResultOK);
    SketchObject* d2 = Newest();
    ASSERT_NE(d2, d1);
    EXPECT_DOUBLE_EQ(At(d2, 2), 12);
    // A derivative is edited only through its function.
    Edit(d2);
    // With d2 selected, editing is refused with alert 135; the empty step list runs in no
    // calculator.
    Run(kEditFunction, {});
    EXPECT_EQ(AlertsOf(135), 1);

    const int32_t depth = UndoDepth();
    Edit(f);
    // After x^4 the derivatives become 4x^3 and 12x^2: 32 and 48 at x = 2.
    Run(kEditFunction, {ReplaceAll(), Type("x^4")});
    EXPECT_EQ(RanCalculators().back().mode, kCalcModeEditFunction);
    // The new function and both re-derived derivatives share one undo step.
    EXPECT_EQ(UndoDepth(), depth + 1);
    EXPECT_DOUBLE_EQ(At(d1, 2), 32);
    EXPECT_DOUBLE_EQ(At(d2, 2), 48);
    ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
    // Undo brings d2 back to 6x, 12 at x = 2, within the tolerance.
    EXPECT_NEAR(At(d2, 2), 12, 1e-3);
}

TEST_F(CalculationCommandsTest, TrigQuestionUntilDeclined) {
    sketch->settings.angleUnit = 1;  // degrees
    // The single scripted answer declines the question about sin of x while angles are in degrees.
    ScriptQuestionAnswers({false});
    ASSERT_NE(Run(kNewFunction, {Type("sin"), Type("x")}), nullptr);
    ASSERT_EQ(AskedQuestions().size(), 1u);
    EXPECT_EQ(AskedQuestions()[0].code, 143);
    // Once declined, the question is not asked again, and the angle unit stays degrees.
    Run(kNewFunction, {Type("cos"), Type("x")});
    EXPECT_EQ(AskedQuestions().size(), 1u);
    EXPECT_EQ(sketch->settings.angleUnit, 1);
}

TEST_F(CalculationCommandsTest, DependantsOfTheEditedObjectAreNotOffered) {
    SketchObject* m = DistanceParameter(5);
    SketchObject* c1 = Run(kNewCalculation, {Pick(m), Insert({kTimes, 2})});
    // c2 is built from c1, so c2 depends on c1.
    SketchObject* c2 = Run(kNewCalculation, {Pick(c1), Insert({kPlus, 1})});
    ASSERT_NE(c2, c1);
    DeselectAll();
    SelectSketchObject(c2);
    // Selecting c2 and then c1 makes c1 the object being edited.
    SelectSketchObject(c1);  // the edited one is the newest selection
    std::vector<SketchObject*> offered;
    bool c2Marked = true;
    Run(kEditCalculation,
        {[&] {
             // Menu ids are numbered from 1, so every id below the final counter value is tried,
             // and each id that maps to an object is recorded as offered.
             uint32_t counter = 1;
             BuildCalcPopupMenu(RecordingPopupMenu(), kCalcMenuValues, &counter);
             for (uint32_t id = 1; id < counter; ++id)
                 if (SketchObject* o = CalcMenuItemObject(id)) offered.push_back(o);
             c2Marked = HasMarkCategory(kMarkCategoryCalculator, c2);
             // Picking c2 is refused.
             PickSessionClick(c2);
         }},
        false);
    // Only m is offered: c1 is the edited object and c2 depends on it.
    EXPECT_EQ(offered, std::vector<SketchObject*>{m});
    EXPECT_FALSE(c2Marked);
}

TEST_F(CalculationCommandsTest, PickingTellsWhatAClickWouldInclude) {
    SketchObject* m = DistanceParameter(5);
    SketchObject* f = Run(kNewFunction, {Type("x")});
    SketchObject* point = PointAt(1, 1);
    // The status text is set up before the hovers and freed after them, so each FetchStatusText
    // returns the hint the latest hover left.
    InitStatusText();
    std::vector<std::string> shown;
    auto hover = [&](SketchObject* o) {
        return [&, o] {
            PickSessionHover(o);
            const char* text = nullptr;
            FetchStatusText(&text);
            shown.push_back(text ? text : "(none)");
        };
    };
    Run(kNewCalculation, {hover(m), hover(f), hover(point), hover(nullptr)}, false);
    FreeStatusText();
    // A point is neither a measurement nor a function, so it gets the general hint, as hovering
    // over nothing does.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Click to include this measurement's value in the expression",
                         "Click to include this function in the expression",
                         "Click measurements or functions in the sketch to include them in the edited expression",
                         "Click measurements or functions in the sketch to include them in the edited expression"}));
}

TEST_F(CalculationCommandsTest, OutOfMemoryLeavesAllOrNothing) {
    // The failure point n moves later on each pass until the command gets through; every earlier
    // failure must leave zero calculations or all three, never part of them.
    for (uint32_t n = 1; n < 2000; ++n) {
        SCOPED_TRACE(n);
        ScriptDialogs({{{}, true}, {{}, true}});
        Calculator({NewParameter(), Insert({kPlus}), NewParameter(), Insert({kTimes, 3})});
        SetAllocFailureAfter(n);
        EditCalculationCommand(kNewCalculation);
        // Failures are switched off before counting, so counting itself cannot fail.
        SetAllocFailureAfter(0);
        const int32_t made = Calculations();
        ASSERT_TRUE(made == 0 || made == 3) << made;
        if (made == 3) break;
    }
    EXPECT_EQ(Calculations(), 3);
}

// A parameter copied alone or with a calculation of it keeps its value in the paste.
TEST_F(CalculationCommandsTest, CopyAndPasteOfAParameter) {
    SketchObject* p = DistanceParameter(5);
    SketchObject* c = Run(kNewCalculation, {Pick(p), Insert({kTimes, 2})});
    ASSERT_NE(c, nullptr);
    sketch->windowRect = {0, 0, 400, 300};
    gEngine.frontSketch = sketch;
    // The three selections are the parameter alone, the parameter with its calculation, and the
    // calculation alone.
    for (const auto& selection : std::vector<std::vector<SketchObject*>>{{p}, {p, c}, {c}}) {
        SCOPED_TRACE(selection.size());
        ResetTestClipboard();
        SetCurrentSketch(sketch, nullptr);
        DeselectAll();
        for (SketchObject* o : selection) SelectSketchObject(o);
        EXPECT_EQ(CopyCommand(0), kResultOK);
        Sketch* other = CreateSketch(0, nullptr);
        ASSERT_NE(other, nullptr);
        other->windowRect = {0, 0, 400, 300};
        SetCurrentSketch(other, nullptr);
        ASSERT_EQ(PasteCommand(0), kResultOK);
        std::vector<double> values;
        // The pasted values are read in list order, parameter first.
        for (SketchObject* o = other->firstObject; o; o = o->nextInSketch) values.push_back(CalculationValue(o));
        const std::vector<double> want =
            selection.size() == 1 && selection[0] == p ? std::vector<double>{5} : std::vector<double>{5, 10};
        EXPECT_EQ(values, want);
        // The original sketch is made current again before the pasted sketch is freed.
        SetCurrentSketch(sketch, nullptr);
        FreeSketch(other);
    }
    gEngine.frontSketch = nullptr;
}

// A calculation of a measurement copies alone, with its measurement or with everything,
// without an alert; pasted into another page it is a calculation of the pasted length.
TEST_F(CalculationCommandsTest, CopyAndPasteOfACalculationOfALength) {
    SketchObject* a = PointAt(10, 10);
    SketchObject* b = PointAt(40, 50);
    SketchObject* ab = Build(kTypeSegment, {a, b});
    SketchObject* m = ConstructObject(40, nullptr, List({ab}), 0, true, false, nullptr);  // length
    ASSERT_NE(m, nullptr);
    RecomputeObject(m, nullptr, true);
    SketchObject* c = Run(kNewCalculation, {Pick(m), Insert({kPlus, 1})});
    ASSERT_NE(c, nullptr);
    sketch->windowRect = {0, 0, 400, 300};
    gEngine.frontSketch = sketch;
    const std::vector<std::vector<SketchObject*>> selections = {{c}, {c, m}, {a, b, ab, m, c}};
    for (const auto& selection : selections) {
        SCOPED_TRACE(selection.size());
        ResetTestClipboard();
        // Alerts are reset for each selection so copying can be checked to show none.
        ResetAlertDoubles();
        SetCurrentSketch(sketch, nullptr);
        DeselectAll();
        for (SketchObject* o : selection) SelectSketchObject(o);
        EXPECT_EQ(CopyCommand(0), kResultOK);
        EXPECT_TRUE(ShownAlerts().empty());
        Sketch* other = CreateSketch(0, nullptr);
        ASSERT_NE(other, nullptr);
        other->windowRect = {0, 0, 400, 300};
        SetCurrentSketch(other, nullptr);
        ASSERT_EQ(PasteCommand(0), kResultOK);
        SketchObject* pasted = nullptr;
        for (SketchObject* o = other->firstObject; o; o = o->nextInSketch)
            if (o->objectClass == kClassCalculation) pasted = o;
        ASSERT_NE(pasted, nullptr);
        // Whatever the selection, the pasted calculation has one parent, a pasted length of
        // construction type 40, and keeps c's value.
        ASSERT_EQ(ParentCountOf(pasted), 1u);
        EXPECT_EQ(ParentItemsOf(pasted)[0]->constructionType, 40);
        EXPECT_DOUBLE_EQ(CalculationValue(pasted), CalculationValue(c));
        SetCurrentSketch(sketch, nullptr);
        FreeSketch(other);
    }
    gEngine.frontSketch = nullptr;
}

}  // namespace

// Plot New Function on a sketch without a coordinate system makes one with the square
// grid that Define Coordinate System makes: the new function is y = f(x), not polar.
TEST_F(CalculationCommandsTest, PlotNewFunctionMakesASquareGrid) {
    // The sketch starts with no square-grid coordinate system.
    ASSERT_EQ(GetCoordinateSystem(kGridSquare, false, nullptr), nullptr);
    // The plot bit with the new-function flag both makes the function and plots it.
    SketchObject* f = Run(kNewFunction | kCalcCommandPlot, {Insert({2})});
    ASSERT_NE(f, nullptr);
    SketchObject* system = GetCoordinateSystem(kGridSquare, false, nullptr);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(CoordSystemOf(system)->gridForm, kGridSquare);
    // Form 0 is the y = f(x) form, not the polar one.
    EXPECT_EQ(CalculationDataOf(f)->form, 0);  // y = f(x)
}
