/*
 * Checks that the menu rule programs turn a selection and its context into the state of each menu
 * row: text, variant, enabled flag, executor and argument. Each test builds sketch objects and a
 * selection through the CommandFixture helpers, calls Eval with a row number and compares the
 * returned RowState through ExpectState. Fixture state carries over between calls within a test:
 * the current sketch, the shift state, the activity word, the recorded motion bar and the sketch
 * marks. The order of steps therefore decides what each check sees. One test feeds hand-built byte
 * blocks straight to EvalMenuRuleProgram, and the last walks a table of selection and row pairs.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "command_fixture.h"
#include "engine/core/marks.h"
#include "engine/interact/menu_state_queries.h"
#include "engine/interact/menu_texts.h"

using namespace menu_text;

namespace {
// Checks all five fields with EXPECT_EQ rather than ASSERT, so one wrong field still lets the
// others report. Executor and argument are compared even for disabled rows, which lets a check
// like Eval(43) without a sketch require executor 39 with enabled false.
void ExpectState(const RowState& s, uint16_t text, uint16_t variant, bool enabled,
                 uint16_t executor, int32_t argument) {
    EXPECT_EQ(s.text, text);
    EXPECT_EQ(s.variant, variant);
    EXPECT_EQ(s.enabled, enabled);
    EXPECT_EQ(s.executor, executor);
    EXPECT_EQ(s.argument, argument);
}
}  // namespace

using MenuRulesTest = CommandFixture;

// Select adds to the current selection, so after the second call both segments are selected and
// row 1 switches to the plural text with the same argument 10. Adding a point makes the mix
// unusable, and the row then reports zero executor and argument.
TEST_F(MenuRulesTest, MidpointsOfSegments) {
    SketchObject& s1 = Segment({0, 0}, {10, 0});
    SketchObject& s2 = Segment({0, 5}, {10, 5});
    Select(s1);
    ExpectState(Eval(1), kTextMidpoint, 0, true, 0, 10);
    Select(s2);
    ExpectState(Eval(1), kTextMidpoints, 0, true, 0, 10);
    Select(Point(1, 1));
    ExpectState(Eval(1), kTextMidpoint, 0, false, 0, 0);
}

TEST_F(MenuRulesTest, SegmentAndPoint) {
    Select(Segment({0, 0}, {10, 0}), Point(3, 4));
    // A segment plus the point (3,4) enables both the parallel and the perpendicular rows. Only
    // the parallel row carries a nonzero argument, 25.
    ExpectState(Eval(4), kTextParallelLine, 0, true, 0, 25);
    ExpectState(Eval(5), kTextPerpendicularLine, 0, true, 0, 0);
    // Rows 33 and 79 are expected to give identical distance states for the same selection.
    ExpectState(Eval(33), kTextDistance, 0, true, 0, 47);
    ExpectState(Eval(79), kTextDistance, 0, true, 0, 47);
    ExpectState(Eval(1), kTextMidpoint, 0, false, 0, 0);
    // For a mixed selection the hide row uses variant 1 and the census noun reads "Objects".
    ExpectState(Eval(20), kTextHideNoun, 1, true, 10, 0);
    EXPECT_STREQ(CurrentSelectionCensus().noun, "Objects");
    // Two points and a segment: perpendiculars through both points.
    Select(Point(5, 5));
    // Select again adds to the selection, so this point is the second one next to the segment.
    ExpectState(Eval(5), kTextPerpendicularLines, 0, true, 0, 5);
}

TEST_F(MenuRulesTest, NoSketchShowsUnconditionalTextsDisabled) {
    Select(Segment({0, 0}, {10, 0}));
    // Clearing the current sketch keeps each row's text. The argument values with the top bit set
    // are written as unsigned constants cast to int32_t because they exceed INT32_MAX.
    SetCurrentSketch(nullptr, nullptr);
    ExpectState(Eval(1), kTextMidpoint, 0, false, 0, 0);
    ExpectState(Eval(43), kTextCalculateEllipsis, 0, false, 39, int32_t(0x80000000u));
    ExpectState(Eval(59), kTextPlotNewFunctionEllipsis, 0, false, 39, int32_t(0x80000005u));
    // Only the enabled flag of row 82 is checked here; its text and argument are left open.
    RowState ls = Eval(82);
    EXPECT_FALSE(ls.enabled);
    // Show Motion Controller is enabled without a sketch.
    ExpectState(Eval(91), kTextShowMotionController, 0, true, 48, 1);
    // The argument reports the action the row would take: 1 while the controller is hidden, 0 once
    // the recorded bar marks it visible.
    RecordedMotionBar().motionControllerVisible = 1;
    ExpectState(Eval(91), kTextHideMotionController, 0, true, 48, 0);
}

TEST_F(MenuRulesTest, AngleBisectorRefusesAMiddlePointBetweenTheOthers) {
    // The second point is the candidate vertex. Only the cases where it lies on the line between
    // the other two, within the tolerance, are expected disabled.
    struct Case { RealPoint first, second, third; bool enabled; };
    const Case cases[] = {
        {{0, 0}, {5, 0}, {10, 0}, false},   // the middle-selected point lies between
        {{5, 0}, {0, 0}, {10, 0}, true},    // collinear, another order
        {{0, 0}, {5, 5}, {10, 0}, true},    // a real angle
        {{0, 0}, {5, 0.00003}, {10, 0}, false},  // within the tolerance
        {{0, 0}, {5, 0.0001}, {10, 0}, true},
    };
    for (const Case& c : cases) {
        DeselectAll();
        // DeselectAll before each case keeps earlier points out of the selection, so exactly three
        // points are selected every time.
        Select(Point(c.first.x, c.first.y), Point(c.second.x, c.second.y), Point(c.third.x, c.third.y));
        RowState s = Eval(6);
        // The streamed coordinates of the middle point identify which case failed.
        EXPECT_EQ(s.enabled, c.enabled) << c.second.x << "," << c.second.y;
        // An enabled bisector row carries argument 35; a disabled one carries 0.
        EXPECT_EQ(s.argument, c.enabled ? 35 : 0);
    }
    // Arc through 3 points wants them not collinear; Mark Ratio wants them collinear.
    DeselectAll();
    Select(Point(0, 0), Point(5, 0), Point(10, 0));
    // The same collinear triple disables the arc row while row 14 offers Mark Ratio with argument
    // 15.
    EXPECT_FALSE(Eval(102).enabled);
    ExpectState(Eval(14), kTextMarkRatio, 0, true, 5, 15);
    DeselectAll();
    Select(Point(0, 0), Point(5, 5), Point(10, 0));
    ExpectState(Eval(102), kTextArcThrough3Points, 0, true, 0, 121);
    // With a real angle, row 14 keeps executor 5 but switches to Mark Angle with argument 6.
    ExpectState(Eval(14), kTextMarkAngle, 0, true, 5, 6);
}

TEST_F(MenuRulesTest, LineStylesWithAndWithoutShift) {
    SketchObject& a = Segment({0, 0}, {10, 0});
    SketchObject& b = Segment({0, 5}, {10, 5});
    a.lineStyle = b.lineStyle = 2;
    Select(a, b);
    // Both segments share style 2, so Thick is checked and its argument is that style. Dashed is
    // plain with argument 0.
    ExpectState(Eval(83), kTextThick, kVariantChecked, true, 38, 2);
    ExpectState(Eval(81), kTextDashed, kVariantPlain, true, 38, 0);
    SetShiftState(1);
    // With shift held the argument becomes 0x82, which is the style 2 plus 0x80.
    ExpectState(Eval(83), kTextThick, kVariantChecked, true, 38, 0x82);
    SetShiftState(0);
    b.lineStyle = 1;
    // Once the styles differ (2 and 1), the Thick and Thin rows both read mixed, and each keeps
    // its own style as argument.
    ExpectState(Eval(83), kTextThick, kVariantMixed, true, 38, 2);
    ExpectState(Eval(82), kTextThin, kVariantMixed, true, 38, 1);
    // Only coordinate systems: the dashed item reads "&Dotted".
    DeselectAll();
    // A selection of nothing but a coordinate system changes row 81's text to Dotted, with the
    // same executor 38.
    Select(CoordSystem(2));
    ExpectState(Eval(81), kTextDotted, kVariantPlain, true, 38, 0);
    // Nothing with a line style: disabled.
    DeselectAll();
    Select(Point(0, 0));
    EXPECT_FALSE(Eval(82).enabled);
}

TEST_F(MenuRulesTest, CoordinateSystemRows) {
    SketchObject& system = CoordSystem(2);
    Select(system);
    ExpectState(Eval(55), kTextMarkCoordinateSystem, 0, true, 5, 20);
    DeselectAll();
    SketchObject& p = Point(1, 2);
    Select(p);
    ExpectState(Eval(44), kTextCoordinates, 0, true, 0, 97);
    // Marking the system and switching it to polar grid form changes the coordinates row's
    // argument from 97 to 107.
    sketch.marks[kMarkCoordSystem] = { { &system }, kMarkSet };
    CoordSystemOf(&system)->gridForm = 0;  // polar
    ExpectState(Eval(44), kTextCoordinates, 0, true, 0, 107);
    // With a marked system, a point unrelated to it can no longer be marked as a coordinate
    // system.
    ExpectState(Eval(55), kTextMarkCoordinateSystem, 0, false, 0, 0);
    // Making the system a child of the point ties the point to it, which enables row 55 again.
    ASSERT_TRUE(PtrListAppend(&p.children, &system));
    EXPECT_TRUE(Eval(55).enabled);
    // Row 54 then becomes Define Origin with argument 1.
    ExpectState(Eval(54), kTextDefineOrigin, 0, true, 26, 1);
    DeselectAll();
    // With nothing selected and a system already marked, Define Coordinate System is disabled but
    // keeps executor 26.
    ExpectState(Eval(54), kTextDefineCoordinateSystem, 0, false, 26, 0);
    sketch.marks[kMarkCoordSystem] = { { nullptr }, kMarkEmpty };
    // Emptying the mark with kMarkEmpty enables the same row.
    ExpectState(Eval(54), kTextDefineCoordinateSystem, 0, true, 26, 0);

    // A point belongs to a system through an axis it defines; two different systems
    // leave it without one.
    DeselectAll();
    SketchObject& unit = Point(3, 4);
    SketchObject& axis = Make(kClassAxis, 15, 0);
    ASSERT_TRUE(PtrListAppend(&unit.children, &axis));
    // The point reaches the system only through the axis it defines: point, then axis, then
    // system.
    ASSERT_TRUE(PtrListAppend(&axis.children, &system));
    Select(unit);
    EXPECT_TRUE(Eval(55).enabled);
    // Linking the same system directly as well still counts as one system, so the row stays
    // enabled.
    ASSERT_TRUE(PtrListAppend(&unit.children, &system));
    EXPECT_TRUE(Eval(55).enabled);
    // A second, different system makes the point's system ambiguous and disables row 55.
    ASSERT_TRUE(PtrListAppend(&unit.children, &CoordSystem(1)));
    EXPECT_FALSE(Eval(55).enabled);
}

TEST_F(MenuRulesTest, MeasurementValuesThatCannotBeUsed) {
    struct Case { double value; bool hasValue; bool enabled; };
    const double inf = std::numeric_limits<double>::infinity();
    // Only the two infinities and the case with no defined value are expected disabled. Every case
    // expects the Mark Distance text.
    const Case cases[] = {
        {12.5, true, true}, {inf, true, false}, {-inf, true, false},
        {std::nan(""), true, true}, {0, false, false},
    };
    for (const Case& c : cases) {
        DeselectAll();
        SketchObject& m = Measurement(43, c.value);
        // The defined flag is set apart from the value, so the last case has a value of 0 that is
        // never shown.
        ValueDisplayOf(&m)->defined = c.hasValue ? 1 : 0;
        Select(m);
        RowState s = Eval(72);
        EXPECT_EQ(s.enabled, c.enabled) << c.value;
        EXPECT_EQ(s.text, kTextMarkDistance);
    }
}

TEST_F(MenuRulesTest, TraceVariants) {
    SketchObject& pt = Point(0, 0);
    SketchObject& caption = Make(0, 19, 0);
    SketchObject& seg = Segment({0, 0}, {1, 1});
    // The caption made with class 0 and kind 19 has no trace state of its own. With it selected
    // beside the point, row 27 reads plain Trace.
    Select(pt, caption);
    ExpectState(Eval(27), kTextTrace, 0, true, 19, 0);
    pt.traced = 1;
    ExpectState(Eval(27), kTextTrace, kVariantChecked, true, 19, 0);
    // Adding an untraced segment to the traced point gives the mixed variant.
    Select(seg);
    ExpectState(Eval(27), kTextTrace, kVariantMixed, true, 19, 0);
    DeselectAll();
    Select(pt, seg);
    // Without the caption the row switches to the noun text. One of two traced gives the partly
    // variant; both traced give the checked variant.
    ExpectState(Eval(27), kTextTraceNoun, kVariantNounPartly, true, 19, 0);
    seg.traced = 1;
    ExpectState(Eval(27), kTextTraceNoun, kVariantNounChecked, true, 19, 0);
    DeselectAll();
    Select(caption);
    // The caption alone leaves nothing traceable, so the row is disabled with zero executor.
    ExpectState(Eval(27), kTextTrace, 0, false, 0, 0);
}

TEST_F(MenuRulesTest, IterateToDepthWithShift) {
    SketchObject& m = Measurement(46, 3);
    SketchObject& p = Point(1, 1);
    Select(p, m);
    SetShiftState(1);
    // With shift held, a point and a measurement give Iterate to Depth with argument 0x100.
    ExpectState(Eval(104), kTextIterateToDepthEllipsis, 0, true, 60, 0x100);
    DeselectAll();
    Select(Segment({0, 0}, {1, 0}));
    // Shift with a lone segment disables the depth row.
    ExpectState(Eval(104), kTextIterateToDepthEllipsis, 0, false, 0, 0);
    // Shift is released before the last check, which expects plain Iterate with argument 0.
    SetShiftState(0);
    DeselectAll();
    Select(p);
    ExpectState(Eval(104), kTextIterateEllipsis, 0, true, 60, 0);
}

TEST_F(MenuRulesTest, ContextBitsMoveToTheTopOfTheArgument) {
    // With nothing selected, row 59 keeps 5 in its low bits under the top bit 0x80000000.
    ExpectState(Eval(59), kTextPlotNewFunctionEllipsis, 0, true, 39, int32_t(0x80000005u));
    Select(Point(0, 0));
    // Selecting a point gives the animate row the 0x40000000 bit with a zero low part.
    ExpectState(Eval(26), kTextAnimateNoun, kVariantNoun, true, 18, 0x40000000);
    // Setting the activity word to animating and paused turns row 26 into Resume Animation, with
    // executor 33 and low part 1 under the top bit.
    ActivityWord() = kActivityAnimating | kActivityPaused;
    ExpectState(Eval(26), kTextResumeAnimation, 0, true, 33, int32_t(0x80000001u));
}

TEST_F(MenuRulesTest, IntersectionsAndInteriors) {
    SketchObject& a = Segment({0, 0}, {10, 0});
    // This segment rises from y=5 to y=6 over x in 0..10, so it never meets the segment on y=0 and
    // row 2 is disabled.
    SketchObject& apart = Segment({0, 5}, {10, 6});
    Select(a, apart);
    ExpectState(Eval(2), kTextIntersection, 0, false, 0, 0);
    DeselectAll();
    SketchObject& cross = Segment({5, -5}, {5, 5});
    Select(a, cross);
    // The vertical segment at x=5 crosses y=0 at (5,0), which gives a single intersection with
    // argument 39.
    ExpectState(Eval(2), kTextIntersection, 0, true, 0, 39);
    DeselectAll();
    Select(a, Circle({5, 0}, 2));
    // A circle of radius 2 centred at (5,0) cuts the segment twice, so the plural row uses
    // executor 2 and argument 0.
    ExpectState(Eval(2), kTextIntersections, 0, true, 2, 0);
    DeselectAll();
    // Centre (5,4) with radius 4 touches y=0 only at (5,0); a single touching point still enables
    // the row.
    Select(a, Circle({5, 4}, 4));  // tangent from above
    EXPECT_EQ(Eval(2).enabled, true);

    DeselectAll();
    Select(Point(0, 0), Point(4, 0), Point(0, 3));
    // Three points offer a polygon interior: the noun text, the polygon variant and argument 37.
    ExpectState(Eval(9), kTextNounInterior, kVariantPolygonNoun, true, 0, 37);
    DeselectAll();
    SketchObject& arc = Make(12, 24, 81);
    Select(arc);
    // An arc switches row 9 to Arc Interior, with the popup variant and executor 51.
    ExpectState(Eval(9), kTextArcInterior, kVariantArcInteriorPopup, true, 51, 0);
}

TEST_F(MenuRulesTest, CircleRowsCheckPointsOnTheCircle) {
    SketchObject& c = Circle({0, 0}, 10);
    // Both (10,0) and (0,10) lie at distance 10 from the origin, so they are on the circle.
    Select(c, Point(10, 0), Point(0, 10));
    ExpectState(Eval(101), kTextArcOnCircle, 0, true, 0, 115);
    ExpectState(Eval(38), kTextArcAngle, 0, true, 0, 65);
    DeselectAll();
    // (0,11) lies at distance 11, off the radius-10 circle, so the arc row is disabled.
    Select(c, Point(10, 0), Point(0, 11));
    EXPECT_FALSE(Eval(101).enabled);
    // Without a circle: the earliest point is the centre, the second gives the radius.
    DeselectAll();
    Select(Point(0, 0), Point(10, 0), Point(0, 10));
    // With points alone, the centre is (0,0) and the radius comes from (10,0) as 10. The third
    // point (0,10) is also at 10, which enables the row with argument 119.
    ExpectState(Eval(101), kTextArcOnCircle, 0, true, 0, 119);
    DeselectAll();
    // (0,9) is at distance 9, not 10, so the row is disabled.
    Select(Point(0, 0), Point(10, 0), Point(0, 9));
    EXPECT_FALSE(Eval(101).enabled);
}

TEST_F(MenuRulesTest, MotionControllerItemsFollowTheAnimation) {
    RecordedMotionBar().motionControllerVisible = 1;
    // Two motions: a point along a segment at medium speed (reversible) and a free point
    // at a third of it, so the range reads 1/3 to 1.
    SketchObject& p = Point(0, 0);
    SketchObject& q = Point(5, 5);
    SketchObject& path = Segment({0, 0}, {10, 0});
    // StartMotion is expected to return 0 for each motion. The first moves at three speed units,
    // the second at one.
    ASSERT_EQ(StartMotion(CreateMotion(&p, &path, kMotionAlongPath, kEndBounce, 1, SpeedUnit() * 3), nullptr, nullptr), 0);
    ASSERT_EQ(StartMotion(CreateMotion(&q, nullptr, kMotionRandomFree, 0, 1, SpeedUnit()), nullptr, nullptr), 0);
    // Copies the first eight motion bar item states so that whole vectors can be compared.
    auto items = [] {
        const int32_t* s = RecordedMotionBar().motionBarItems;
        return std::vector<int32_t>(s, s + 8);
    };
    // Without a sketch every item is off; the bar shows only changes from there on.
    for (int32_t& state : RecordedMotionBar().motionBarItems) state = 2;
    SetCurrentSketch(nullptr, nullptr);
    // Evaluating row 91 without a sketch records the all-off state described above. The sketch is
    // then restored for the checks that follow.
    Eval(91);
    SetCurrentSketch(&sketch, nullptr);

    // Items: Animate, Stop, Pause, faster, slower, speed box, target, Reverse.
    EXPECT_EQ(ActivityWord(), kActivityAnimating);
    ExpectState(Eval(91), kTextHideMotionController, 0, true, 48, 0);
    // While animating, only the first and seventh items differ from 0; they read 2 and 1.
    EXPECT_EQ(items(), (std::vector<int32_t>{2, 0, 0, 0, 0, 0, 1, 0}));

    // The first pause call adds kActivityPaused to the activity word, and the next evaluation
    // changes five of the items.
    PauseAnimationCommand(0);
    EXPECT_EQ(ActivityWord(), kActivityAnimating | kActivityPaused);
    Eval(91);
    EXPECT_EQ(items(), (std::vector<int32_t>{2, 0, 1, 2, 2, 2, 1, 2}));

    // A moving point selected: the target button is the selection.
    PauseAnimationCommand(0);
    p.motionRole = 2;
    Select(p);
    Eval(91);
    EXPECT_EQ(items(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0}));

    // Nothing animating, no sketch: everything off.
    SetCurrentSketch(nullptr, nullptr);
    // Clearing the sketch sets every item to 2.
    Eval(91);
    EXPECT_EQ(items(), (std::vector<int32_t>{2, 2, 2, 2, 2, 2, 2, 2}));
    // The refresh count is saved so the check below can show that an evaluation with no item
    // changes adds no refresh.
    const int32_t refreshes = RecordedMotionBar().motionBarRefreshes;
    Eval(91);
    EXPECT_EQ(RecordedMotionBar().motionBarRefreshes, refreshes);  // only changes are shown
    SetCurrentSketch(&sketch, nullptr);
    // The sketch is restored before StopMotions, and the activity word then reads 0.
    StopMotions(0);
    EXPECT_EQ(ActivityWord(), 0u);
}

TEST_F(MenuRulesTest, UnknownOpcodesAndDamagedProgramsOfOtherBlocks) {
    Select(Point(0, 0));
    // EvalMenuRuleProgram is called directly here, so the selection census is taken explicitly
    // before the calls.
    TakeSelectionCensus();
    RowState s{};
    // Opcode 12 takes no operands and decides nothing: "#1=1, 12 => text 7".
    const uint8_t unknown[] = {13, 1, 1, 1, 1, 12, 0, 7, 0, 1, 0, 0, 5, 8, 0, 3, 0, 0, 0, 0, 0};
    // The call succeeds and reports text 7 and argument 5, which shows that the unknown opcode
    // neither fails nor stops the rule.
    EXPECT_TRUE(EvalMenuRuleProgram(unknown, sizeof unknown, 1, 0, &s.text, &s.variant, &s.executor, &s.argument));
    EXPECT_EQ(s.text, 7);
    EXPECT_EQ(s.argument, 5);
    // A failing test moves on to the next rule.
    const uint8_t second[] = {9, 3, 11, 0, 7, 0, 1, 0, 0, 8, 0, 9, 0, 1, 4, 0, 2};
    EXPECT_TRUE(EvalMenuRuleProgram(second, sizeof second, 1, 0, &s.text, &s.variant, &s.executor, &s.argument));
    EXPECT_EQ(s.text, 9);
    EXPECT_EQ(s.executor, 4);
    EXPECT_EQ(s.argument, 2);
    // Rules that claim more bytes than the block holds, a zero length, operands cut off
    // and counts of kinds beyond the census all end disabled without reading past.
    const uint8_t tooLong[] = {40, 0, 7, 0, 1, 0, 0, 1};
    const uint8_t zero[] = {0, 0, 7, 0, 1, 0, 0, 1};
    const uint8_t cut[] = {4, 1, 3, 1};
    const uint8_t badKind[] = {12, 1, 1, 200, 0x80, 0, 7, 0, 1, 0, 0, 1};
    // Each damaged block is copied into a vector so that the loop can pass its data and exact
    // size. Every one must return false.
    for (const auto& block : {std::vector<uint8_t>(tooLong, tooLong + sizeof tooLong),
                              std::vector<uint8_t>(zero, zero + sizeof zero),
                              std::vector<uint8_t>(cut, cut + sizeof cut),
                              std::vector<uint8_t>(badKind, badKind + sizeof badKind)}) {
        // Output fields are only compared after calls that succeed. Values left over from the
        // earlier calls are never checked here.
        EXPECT_FALSE(EvalMenuRuleProgram(block.data(), block.size(), 1, 0, &s.text, &s.variant,
                                         &s.executor, &s.argument));
    }
}

// One row per (selection, row): the rule programs' results across the menus.
TEST_F(MenuRulesTest, SelectionsToRowStates) {
    // Point coordinates scale with objects.size(), so points made at different sizes differ; at
    // size 2 the point is (14,6).
    auto pt = [this] { return &Point(double(objects.size()) * 7, double(objects.size()) * 3); };
    // The segment's far end sits at x = objects.size() + 5, so two segments built one after
    // another differ.
    auto seg = [this] { return &Segment({0, 0}, {double(objects.size()) + 5, 1}); };
    auto line = [this] { return &Straight(12, {0, 0}, {3, 4}); };
    auto circle = [this] { return &Circle({0, 0}, 10); };
    auto measure = [this](int32_t kind) { return &Measurement(kind, 2.5); };
    auto make = [this](int32_t cls, int32_t kind, int32_t type) { return &Make(cls, kind, type); };
    // Each Sel names a selection that build constructs from scratch. The loop calls DeselectAll
    // first, so nothing from the previous case remains.
    enum Sel { kNone, kPt, kPt2, kTri, kSeg, kSeg2, kPtSeg, kLine, kLineCircle, kCircle, kPoly,
               kDisc, kArc, kOnPath, kMeas2, kFunction, kParam, kButton, kTable, kTable3,
               kMeasPt, kLabelled, kParent, kSegCircle };
    auto build = [&](Sel sel) {
        switch (sel) {
        case kNone: break;
        case kPt: Select(*pt()); break;
        case kPt2: Select(*pt(), *pt()); break;
        // A fixed, non-collinear triangle, so the rows for angle and segments have a real angle to
        // work with.
        case kTri: Select(Point(0, 0), Point(5, 5), Point(10, 0)); break;
        case kSeg: Select(*seg()); break;
        case kSeg2: Select(*seg(), *seg()); break;
        case kPtSeg: Select(*pt(), *seg()); break;
        case kLine: Select(*line()); break;
        case kLineCircle: Select(*line(), *circle()); break;
        case kCircle: Select(*circle()); break;
        case kPoly: Select(*make(kClassPolygonInterior, 15, 8)); break;
        case kDisc: Select(*make(kClassCircleInterior, 16, 10)); break;
        case kArc: Select(*make(kClassArc, 24, 81)); break;
        // A point made with kind 10 beside a free point enables Locus (row 19), where two free
        // points leave it disabled.
        case kOnPath: Select(*make(kClassPoint, 10, 15), *pt()); break;
        case kMeas2: Select(*measure(46), *measure(46)); break;
        case kFunction: Select(*make(kClassCalculation, 54, 75)); break;
        case kParam: {
            SketchObject* p = make(kClassCalculation, 62, 0);
            CalculationDataOf(p)->form = kFormCalculation;
            Select(*p);
            break;
        }
        case kButton: Select(*make(kClassActionButton, 20, 66)); break;
        case kTable:
        case kTable3: {
            SketchObject* t = make(kClassTable, 66, 91);
            // Five rows enable Remove Table Data (row 111); three rows disable it.
            TableDataOf(t)->rowCount = sel == kTable ? 5 : 3;
            Select(*t);
            break;
        }
        case kMeasPt: Select(*measure(43), *pt()); break;
        case kLabelled: { SketchObject* p = pt(); p->label.shown = 1; Select(*p); break; }
        // Giving the point a children list makes Select Children (row 48) enabled with argument 1.
        case kParent: { SketchObject* p = pt(); ASSERT_TRUE(AllocPtrList(1, 1, &p->children)); Select(*p); break; }
        case kSegCircle: Select(*seg(), *circle()); break;
        }
    };
    // Mirrors the RowState fields checked by ExpectState, plus the selection to build and the row
    // to evaluate.
    struct Case { Sel sel; uint32_t row; uint16_t text; uint16_t variant; bool enabled; uint16_t exec; int32_t arg; };
    const Case cases[] = {
        {kSeg, 0, kTextPointOnNoun, kVariantNoun, true, 3, 0},
        {kSegCircle, 0, kTextPointsOnNoun, kVariantNoun, true, 3, 0},
        {kPt2, 3, kTextSegment, 0, true, 1, 2},
        {kTri, 3, kTextSegments, 0, true, 1, 2},
        {kPt2, 7, kTextCircleByCenterPoint, 0, true, 0, 13},
        {kPtSeg, 8, kTextCircleByCenterRadius, 0, true, 0, 15},
        {kSeg, 10, kTextTranslateEllipsis, 0, true, 4, 0},
        {kButton, 10, kTextTranslateEllipsis, 0, false, 0, 0},
        {kPt, 13, kTextReflect, 0, true, 4, 3},
        {kOnPath, 19, kTextLocus, 0, true, 9, 0},
        {kPt2, 19, kTextLocus, 0, false, 0, 0},
        {kPt, 20, kTextHideNoun, kVariantNoun, true, 10, 0},
        {kPt, 30, kTextDeleteNoun, kVariantNoun, true, 21, 0},
        {kSeg, 32, kTextLength, 0, true, 0, 44},
        {kPoly, 34, kTextPerimeter, 0, true, 0, 51},
        {kCircle, 35, kTextCircumference, 0, true, 0, 54},
        {kTri, 36, kTextAngle, 0, true, 0, 57},
        {kDisc, 37, kTextArea, 0, true, 0, 59},
        {kArc, 38, kTextArcAngle, 0, true, 0, 62},
        {kArc, 39, kTextArcLength, 0, true, 0, 69},
        {kLine, 40, kTextGeometricSlope, 0, true, 0, 76},
        {kCircle, 41, kTextRadius, 0, true, 0, 79},
        {kSeg2, 42, kTextRatio, 0, true, 0, 82},
        {kLine, 45, kTextEquation, 0, true, 40, 0},
        {kLineCircle, 45, kTextEquations, 0, true, 40, 0},
        {kSeg, 47, kTextSelectParents, 0, true, 24, 0},
        {kPt, 47, kTextSelectParents, 0, false, 0, 0},
        {kParent, 48, kTextSelectChildren, 0, true, 24, 1},
        {kPt, 49, kTextHideShow, 0, true, 25, 0},
        {kPt, 50, kTextAnimationEllipsis, 0, true, 25, 2},
        {kPt2, 51, kTextMovementEllipsis, 0, true, 25, 3},
        {kPt, 53, kTextScrollEllipsis, 0, true, 25, 4},
        {kMeas2, 58, kTextPlotAsXY, 0, true, 0, 101},
        {kPt, 58, kTextPlotPointsEllipsis, 0, true, 29, int32_t(0x80000000u)},
        {kFunction, 59, kTextPlotFunction, 0, true, 49, 0x40000000},
        {kPt2, 63, kTextLine, 0, true, 1, 67},
        {kPt2, 64, kTextRay, 0, true, 1, 68},
        {kLabelled, 67, kTextHideLabel, 0, true, 34, 0},
        {kPt, 67, kTextShowLabel, 0, true, 34, 1},
        {kPt, 68, kTextMarkCenter, 0, true, 5, 0},
        {kSeg, 69, kTextMarkMirror, 0, true, 5, 1},
        {kPt2, 73, kTextMarkVector, 0, true, 5, 3},
        {kPt, 75, kTextPropertiesEllipsis, 0, true, 36, 0},
        {kPt2, 75, kTextPropertiesEllipsis, 0, false, 0, 0},
        {kPt, 77, kTextAbscissaX, 0, true, 0, 84},
        {kPt, 78, kTextOrdinateY, 0, true, 0, 89},
        {kPoly, 80, kTextPerimeter, 0, true, 0, 51},
        {kCircle, 80, kTextCircumference, 0, true, 0, 54},
        {kTri, 86, kTextAngle, 0, true, 0, 57},
        {kButton, 88, kTextPresentationEllipsis, 0, true, 25, 7},
        {kMeasPt, 89, kTextParametricEllipsis, 0, true, 46, 0},
        {kPt, 90, kTextOtherEllipsis, 0, true, 47, 0},
        {kNone, 92, kTextNewFunctionEllipsis, 0, true, 39, int32_t(0x80000001u)},
        {kPt, 97, kTextCut, 0, true, 52, 0},
        {kNone, 97, kTextCut, 0, false, 0, 0},
        {kPt, 98, kTextCopy, 0, true, 53, 0},
        {kPt, 100, kTextClearNoun, kVariantNoun, true, 21, 0},
        {kFunction, 103, kTextDerivative, 0, true, 50, 0x4000},
        {kParam, 105, kTextEditParameterEllipsis, 0, true, 39, 0x400a},
        {kFunction, 105, kTextEditFunctionEllipsis, 0, true, 39, 0x4003},
        {kPt2, 106, kTextCoordinateDistance, 0, true, 0, 129},
        {kSeg, 107, kTextSlope, 0, true, 0, 132},
        {kMeasPt, 109, kTextTabulate, 0, false, 0, 0},
        {kTable, 110, kTextAddTableDataEllipsis, 0, true, 61, 0},
        {kTable, 111, kTextRemoveTableDataEllipsis, 0, true, 62, 0},
        {kTable3, 111, kTextRemoveTableDataEllipsis, 0, false, 0, 0},
        {kParam, 104, kTextIterateEllipsis, 0, true, 60, 0},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags every failure in this iteration with the row and the numeric Sel
        // value.
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", selection " << int(c.sel));
        DeselectAll();
        build(c.sel);
        ExpectState(Eval(c.row), c.text, c.variant, c.enabled, c.exec, c.arg);
    }
}
