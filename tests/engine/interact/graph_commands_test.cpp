// The Graph menu on a real sketch: defining the coordinate system, grid forms and their
// undo, showing and hiding, snapping, and plotting points with the dialog scripted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/construction_data.h"
#include "engine/core/engine_startup.h"
#include "engine/core/marks.h"
#include "engine/core/object_creation.h"
#include "engine/core/services/coord_systems.h"
#include "engine/core/services/preferences.h"
#include "engine/core/sketch_fixture.h"
#include "engine/core/straight_objects.h"
#include "engine/core/units.h"
#include "engine/docio/engine_document.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/graph_commands.h"
#include "engine/interact/interaction_services.h"
#include "engine/interact/menu_state_queries.h"
#include "engine/interact/menu_texts.h"
#include "engine/interact/merge_split.h"
#include "tests/support/alerts_double.h"
#include "tests/support/dialogs_double.h"

namespace {

// A 400 by 300 window in pixels and degrees, so a default system has its origin at (200, 150); the
// dialog and alert doubles are reset before and after each test so scripted answers never reach
// the next one.
class GraphCommandsTest : public SketchTest {
protected:
    void SetUp() override {
        SketchTest::SetUp();
        ResetDialogDoubles();
        ResetAlertDoubles();
        sketch->windowRect = { 0, 0, 400, 300 };
        sketch->settings.distanceUnit = kDistancePixels;
        sketch->settings.angleUnit = kAngleDegrees;
    }
    void TearDown() override {
        ResetDialogDoubles();
        ResetAlertDoubles();
        SketchTest::TearDown();
    }

    // The six objects Define reads back through the system's parent links.
    struct Built {
        SketchObject* system;
        SketchObject* axisX;
        SketchObject* axisY;
        SketchObject* origin;
        SketchObject* unitX;
        SketchObject* unitY;
    };
    // Runs Define Coordinate System and walks parents: the system's first two are the axes, the
    // horizontal axis holds origin and horizontal unit, the vertical axis's second parent is the
    // vertical unit. For the axis type the unit-circle test builds, the walk ends after the axes
    // and the other fields stay null.
    Built Define(int32_t flags = 0) {
        EXPECT_EQ(DefineCoordSystemCommand(flags), kResultOK);
        Built b{};
        b.system = MarkedObject(kMarkCoordSystem);
        EXPECT_NE(b.system, nullptr);
        if (!b.system) return b;
        b.axisX = Parents(b.system)[0];
        b.axisY = Parents(b.system)[1];
        if (b.axisX->constructionType == 64) return b;  // on a unit circle
        b.origin = Parents(b.axisX)[0];
        b.unitX = Parents(b.axisX)[1];
        b.unitY = Parents(b.axisY)[1];
        return b;
    }
    // Turns typed steps into a DialogScript whose callbacks cast the dialog's record to
    // PlotPointsRecord; ok is copied into the script as given.
    static DialogScript Edits(std::vector<std::function<void(PlotPointsRecord*)>> steps, bool ok = true) {
        DialogScript s;
        s.ok = ok;
        for (auto& step : steps) s.edits.push_back([step](void* r) { step(static_cast<PlotPointsRecord*>(r)); });
        return s;
    }
    // Reads the two stored doubles of a point and returns the one at index i; both start at zero.
    static double Stored(const SketchObject* point, int32_t i) {
        double v[2] = { 0, 0 };
        ReadConstructionData(point, v, sizeof v);
        return v[i];
    }
};

// Default define: six objects in one undo step, origin at the window centre (400/2, 300/2), unit
// 10 pixels both ways, selection left empty.
TEST_F(GraphCommandsTest, DefineInPixelsBuildsATiedSquareSystemAtTheWindowCentre) {
    const Built b = Define();
    ASSERT_NE(b.system, nullptr);
    EXPECT_EQ(SketchOrder().size(), 6u);
    EXPECT_EQ(UndoDepth(), 1);
    EXPECT_EQ(b.origin->objectKind, 36);
    EXPECT_EQ(PointPosition(b.origin).x, 200);
    EXPECT_EQ(PointPosition(b.origin).y, 150);
    EXPECT_EQ(b.unitX->constructionType, 56);
    EXPECT_EQ(b.unitY->constructionType, 58);
    EXPECT_EQ(b.unitY->hidden, 4);
    EXPECT_EQ(b.axisX->constructionType, 62);
    EXPECT_EQ(ClassData<AxisData>(b.axisX)->horizontal, 1);
    const CoordSystemData* d = CoordSystemOf(b.system);
    EXPECT_EQ(d->gridForm, kGridSquare);
    EXPECT_DOUBLE_EQ(d->unitX, 10);
    EXPECT_DOUBLE_EQ(d->unitY, 10);
    EXPECT_DOUBLE_EQ(d->tickX, 50);  // 10, 20, 50
    EXPECT_EQ(b.system->lineStyle, 1);
    EXPECT_EQ(sketch->selectionHead, nullptr);
    // One step takes the whole system back.
    ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
    EXPECT_TRUE(SketchOrder().empty());
}

// FromDistanceUnits turns 1 cm into pixels in place; with at least 10 pixels to the centimetre,
// the horizontal unit point must stand one centimetre right of the origin and the vertical unit
// must match.
TEST_F(GraphCommandsTest, DefineInCentimetresTakesOneCentimetreAsTheUnit) {
    sketch->settings.distanceUnit = kDistanceCentimetres;
    double cm = 1;
    FromDistanceUnits(&cm, kDistanceCentimetres);
    ASSERT_GE(cm, 10);
    const Built b = Define();
    ASSERT_NE(b.system, nullptr);
    EXPECT_NEAR(PointPosition(b.unitX).x - PointPosition(b.origin).x, cm, 1e-9);
    EXPECT_NEAR(CoordSystemOf(b.system)->unitY, cm, 1e-9);
}

// With flags 1 | 2 and the value and point selected, the given point becomes the origin and the
// value 3 the horizontal unit.
TEST_F(GraphCommandsTest, DefineOnTheSelectionUsesTheGivenOriginAndUnitObjects) {
    SketchObject* origin = PointAt(50, 60);
    SketchObject* unit = Value(3);  // 3 pixels per unit, given as a measurement
    SelectSketchObject(unit);
    SelectSketchObject(origin);
    const Built b = Define(1 | 2);
    ASSERT_NE(b.system, nullptr);
    EXPECT_EQ(b.origin, origin);
    EXPECT_EQ(b.axisX->constructionType, 63);
    EXPECT_EQ(b.unitY->constructionType, 60);  // tied, on the horizontal axis
    EXPECT_DOUBLE_EQ(CoordSystemOf(b.system)->unitX, 3);
    EXPECT_DOUBLE_EQ(CoordSystemOf(b.system)->origin.x, 50);
    EXPECT_EQ(GetAxisCoordinateSystem(b.axisX), nullptr);  // its unit is a given length
    EXPECT_EQ(GetAxisCoordinateSystem(b.axisY), b.system);
}

TEST_F(GraphCommandsTest, AGivenUnitPointMustBeOneForTheVerticalUnitToStandOnIt) {
    // The vertical unit point is tied to the horizontal one, which only a unit point
    // can carry: a plain point as the given unit builds nothing.
    auto objects = [this] {
        // Counts the objects by walking nextInSketch to the end of the list.
        int32_t n = 0;
        for (SketchObject* o = sketch->firstObject; o; o = o->nextInSketch) ++n;
        return n;
    };
    SketchObject* origin = PointAt(50, 60);
    SketchObject* plain = PointAt(90, 60);
    SelectSketchObject(plain);
    SelectSketchObject(origin);
    const int32_t before = objects();
    // Flags 1 | 16 with a plain point as the unit returns nullptr and leaves no partial objects
    // behind.
    EXPECT_EQ(CreateCoordSystem(1 | 16, 0, 0, kGridSquare), nullptr);
    EXPECT_EQ(objects(), before);
    // A unit point (here that of a first system) is taken as it is.
    DeselectAll();
    // Built with nothing selected; Parents(Parents(first)[0])[1] is its horizontal unit point,
    // reused below.
    SketchObject* first = CreateCoordSystem(0, 0, 0, kGridSquare);
    ASSERT_NE(first, nullptr);
    SketchObject* unit = Parents(Parents(first)[0])[1];
    DeselectAll();
    SelectSketchObject(unit);
    SelectSketchObject(origin);
    SketchObject* second = CreateCoordSystem(1 | 16, 0, 0, kGridSquare);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Parents(Parents(second)[0])[0], origin);
    EXPECT_EQ(Parents(Parents(second)[0])[1], unit);
    EXPECT_EQ(Parents(Parents(Parents(second)[1])[1])[0], unit);  // the tied vertical unit
}

TEST_F(GraphCommandsTest, AnExistingSystemIsKeptWhenTheQuestionIsAnsweredNo) {
    // Hiding the system first makes the repeat define ask its question with the hidden-system
    // code.
    const Built b = Define();
    ASSERT_NE(b.system, nullptr);
    ASSERT_EQ(ShowHideGridCommand(1 | 2), kResultOK);  // hide the whole system
    EXPECT_FALSE(CoordSystemAxesVisible(b.system));
    ScriptQuestionAnswers({false});
    const size_t objects = SketchOrder().size();
    Define();
    ASSERT_EQ(AskedQuestions().size(), 1u);
    EXPECT_EQ(AskedQuestions()[0].code, 128);  // hidden: No shows it
    EXPECT_EQ(SketchOrder().size(), objects);
    EXPECT_TRUE(CoordSystemAxesVisible(b.system));
    EXPECT_EQ(b.unitY->hidden, 4);  // the tied unit point stays hidden
    // A shown system gets a question with another code, and Yes builds a new system that takes the
    // mark from the old one.
    ScriptQuestionAnswers({true});
    const Built second = Define();
    EXPECT_EQ(AskedQuestions().back().code, 127);
    EXPECT_NE(second.system, b.system);
    EXPECT_EQ(MarkedObject(kMarkCoordSystem), second.system);
}

// The origin also feeds another segment, so hiding the whole system hides system, axes and
// horizontal unit but leaves the origin shown, takes one undo step and keeps the selection.
TEST_F(GraphCommandsTest, HidingTheWholeSystemIsOneStepAndKeepsSharedObjects) {
    const Built b = Define();
    ASSERT_NE(b.system, nullptr);
    SketchObject* other = Build(kTypeSegment, { b.origin, PointAt(0, 0) });  // the origin serves more
    SelectSketchObject(other);
    const int32_t depth = UndoDepth();
    ASSERT_EQ(ShowHideGridCommand(1 | 2), kResultOK);
    EXPECT_EQ(UndoDepth(), depth + 1);
    for (SketchObject* o : { b.system, b.axisX, b.axisY, b.unitX }) EXPECT_EQ(o->hidden, kHiddenByUser);
    EXPECT_EQ(b.origin->hidden, kShown);
    EXPECT_EQ(sketch->selectionHead, other);
    ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
    for (SketchObject* o : { b.system, b.axisX, b.axisY, b.unitX }) EXPECT_EQ(o->hidden, kShown);
    // The grid alone.
    ASSERT_EQ(ShowHideGridCommand(1), kResultOK);
    // Flag 1 alone hides only the system object; the axes stay shown.
    EXPECT_EQ(b.system->hidden, kHiddenByUser);
    EXPECT_EQ(b.axisX->hidden, kShown);
}

TEST_F(GraphCommandsTest, GridFormChangesShowAndHideTheVerticalUnitWithUndo) {
    const Built b = Define();
    ASSERT_NE(b.system, nullptr);
    // Moving the horizontal unit to x 230 makes the unit 230 - 200 = 30, so the tied vertical unit
    // follows to y 150 - 30 = 120.
    SetPointPosition(b.unitX, 230, 150, 1, nullptr, true);  // unit 30
    RecomputeSketch(false);
    const RealPoint tied = PointPosition(b.unitY);
    EXPECT_DOUBLE_EQ(tied.y, 120);

    // Rectangular changes the vertical unit's type, shows it and selects it alone, without moving
    // it.
    ASSERT_EQ(GridFormCommand(kGridRectangular), kResultOK);
    EXPECT_EQ(CoordSystemOf(b.system)->gridForm, kGridRectangular);
    EXPECT_EQ(b.unitY->constructionType, 59);
    EXPECT_EQ(b.unitY->hidden, kShown);
    EXPECT_EQ(sketch->selectionHead, b.unitY);
    EXPECT_EQ(sketch->selectionHead->nextSelected, nullptr);
    EXPECT_DOUBLE_EQ(PointPosition(b.unitY).y, tied.y);  // stays where it was
    // Free now: the vertical unit leaves the horizontal one.
    SetPointPosition(b.unitY, 200, 100, 1, nullptr, true);
    RecomputeSketch(false);
    // The vertical unit at y 100 is 150 - 100 = 50 above the origin, while the horizontal unit
    // stays 30.
    EXPECT_DOUBLE_EQ(CoordSystemOf(b.system)->unitY, 50);
    EXPECT_DOUBLE_EQ(CoordSystemOf(b.system)->unitX, 30);

    // Square ties the vertical unit again: its type and hidden state come back and unitY follows
    // unitX to 30.
    ASSERT_EQ(GridFormCommand(kGridSquare), kResultOK);
    EXPECT_EQ(b.unitY->constructionType, 58);
    EXPECT_EQ(b.unitY->hidden, 4);
    EXPECT_DOUBLE_EQ(CoordSystemOf(b.system)->unitY, 30);  // tied again

    // Undo restores the whole rectangular state, including the free point at y 100, and redo
    // brings back the square one.
    ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
    EXPECT_EQ(b.unitY->constructionType, 59);
    EXPECT_EQ(b.unitY->hidden, kShown);
    EXPECT_DOUBLE_EQ(PointPosition(b.unitY).y, 100);
    EXPECT_DOUBLE_EQ(CoordSystemOf(b.system)->unitY, 50);
    EXPECT_EQ(CoordSystemOf(b.system)->gridForm, kGridRectangular);
    ASSERT_EQ(UndoReplay(kUndoDirectionRedo), kResultOK);
    EXPECT_EQ(b.unitY->constructionType, 58);
    EXPECT_EQ(CoordSystemOf(b.system)->gridForm, kGridSquare);

    const int32_t depth = UndoDepth();
    ASSERT_EQ(GridFormCommand(kGridSquare), kResultOK);  // the form it has: no step
    EXPECT_EQ(UndoDepth(), depth);
    ASSERT_EQ(GridFormCommand(kGridPolar), kResultOK);
    EXPECT_EQ(CoordSystemOf(b.system)->gridForm, kGridPolar);
    EXPECT_EQ(b.unitY->constructionType, 58);  // only the form
}

TEST_F(GraphCommandsTest, AUnitCircleSystemHasNoRectangularGrid) {
    // A circle centred at (100, 100) through (140, 100) has radius 40, which becomes the unit.
    SketchObject* circle = Build(kTypeCircleByPoint, { PointAt(100, 100), PointAt(140, 100) });
    SelectSketchObject(circle);
    const Built b = Define(8);
    ASSERT_NE(b.system, nullptr);
    EXPECT_EQ(b.axisX->constructionType, 64);
    EXPECT_DOUBLE_EQ(CoordSystemOf(b.system)->unitX, 40);
    // Polar is accepted, while rectangular and the out-of-range form 3 are refused.
    EXPECT_FALSE(ChangeGridForm(b.system, kGridRectangular, true));
    EXPECT_TRUE(ChangeGridForm(b.system, kGridPolar, true));
    EXPECT_FALSE(ChangeGridForm(b.system, 3, true));

    uint16_t text = 0, variant = 0, executor = 0;
    int32_t argument = 0;
    // Menu items pack a text index above the low byte and the executor in it, here 30; the
    // rectangular item reports false for this system yet still sets argument 2, while the square
    // item is true, checked and reports executor 30.
    const uint16_t rect = uint16_t((menu_text::kTextPolarGrid + 2) << 8 | 30);
    EXPECT_FALSE(GridFormMenuState(62, rect, &text, &variant, &executor, &argument));
    EXPECT_EQ(argument, 2);
    const uint16_t square = uint16_t((menu_text::kTextPolarGrid + 1) << 8 | 30);
    EXPECT_TRUE(GridFormMenuState(61, square, &text, &variant, &executor, &argument));
    EXPECT_EQ(variant, kVariantChecked);
    EXPECT_EQ(executor, 30);
}

// A front document is attached so the toggle has a document to mark modified; with no system the
// snap item reports false. Each toggle flips bit 0 of pageFlags, and the document is detached
// before it is freed.
TEST_F(GraphCommandsTest, SnapToggleFlipsTheSketchFlagAndModifiesTheDocument) {
    EngineDocument* document = nullptr;
    ASSERT_EQ(CreateEngineDocument(&document, nullptr), kResultOK);
    gEngine.frontDocument = document;
    uint16_t text = 0, variant = 0, executor = 0;
    int32_t argument = 0;
    EXPECT_FALSE(SnapToGridMenuState(57, 0, &text, &variant, &executor, &argument));  // no system
    Define();
    ASSERT_EQ(ToggleSnapToGridCommand(0), kResultOK);
    EXPECT_EQ(sketch->pageFlags & 1, 1);
    EXPECT_TRUE(IsDocumentModified(document));
    EXPECT_TRUE(SnapToGridMenuState(57, 0, &text, &variant, &executor, &argument));
    EXPECT_EQ(variant, kVariantChecked);
    EXPECT_EQ(executor, 28);
    ToggleSnapToGridCommand(0);
    EXPECT_EQ(sketch->pageFlags & 1, 0);
    gEngine.frontDocument = nullptr;
    FreeEngineDocument(document);
}

// Form 0 holds a radius and angle and form 1 x and y: radius 1 at 45 degrees gives (√0.5, √0.5),
// and (1, -1) gives √2 at 315 degrees.
TEST_F(GraphCommandsTest, PlotPointsConvertsBetweenTheFormsBothWays) {
    struct Case { int32_t unit; int32_t from; double a, b; double wantA, wantB; };
    const Case cases[] = {
        { kAngleDegrees, 0, 1, 45, std::sqrt(0.5), std::sqrt(0.5) },
        { kAngleRadians, 0, 2, 3.1415926535898, -2, 0 },
        { kAngleDegrees, 1, -1, 0, 1, 180 },
        { kAngleDegrees, 1, 0, -2, 2, -90 },
        { kAngleDegrees, 1, 1, -1, std::sqrt(2.0), 315 },
        { kAngleRadians, 1, 0, 3, 3, 1.5707963267949 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        sketch->settings.angleUnit = c.unit;
        PlotPointsRecord r{};
        r.previousForm = c.from;
        r.form = 1 - c.from;
        r.first = c.a;
        r.second = c.b;
        // Returns 1 when previousForm differs from form and converts the pair, then sets
        // previousForm to form, so an immediate second call returns 0.
        EXPECT_EQ(PlotPointsConvert(&r), 1);
        EXPECT_NEAR(r.first, c.wantA, 1e-9);
        EXPECT_NEAR(r.second, c.wantB, 1e-9);
        EXPECT_EQ(r.previousForm, r.form);
        EXPECT_EQ(PlotPointsConvert(&r), 0);  // nothing switched
    }
}

// On a polar grid the dialog opens in form 0 with 1 and 45; the script switches to form 1, and
// with unit 10 the point lands 10·√0.5 right of and above the origin.
TEST_F(GraphCommandsTest, PlotPointsOffersPolarDefaultsAndPlotsInTheSystem) {
    const Built b = Define();
    ASSERT_NE(b.system, nullptr);
    ChangeGridForm(b.system, kGridPolar, false);
    PlotPointsRecord seen{};
    ScriptDialogs({ Edits({ [&](PlotPointsRecord* r) { seen = *r; r->form = 1; } }) });
    ASSERT_EQ(PlotPointsCommand(0), kResultOK);
    ASSERT_EQ(RanDialogs().size(), 1u);
    EXPECT_EQ(RanDialogs()[0].kind, kDialogPlotPoints);
    EXPECT_EQ(RanDialogs()[0].helpTopic, 29);
    EXPECT_EQ(seen.form, 0);
    EXPECT_EQ(seen.first, 1);
    EXPECT_EQ(seen.second, 45);
    SketchObject* point = sketch->selectionHead;
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->constructionType, 71);
    // y is subtracted because sketch y grows downward while the system's y grows upward.
    EXPECT_NEAR(PointPosition(point).x, 200 + 10 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(PointPosition(point).y, 150 - 10 * std::sqrt(0.5), 1e-9);
}

// plotNow in the first step plots (2, 3) without closing the dialog, and the second step, changing
// only the first value to 4, plots a second, new point; both appear in order after the existing
// objects.
TEST_F(GraphCommandsTest, PlotNowPlotsWithoutClosingAndTheNextIsNew) {
    Define();
    ScriptDialogs({ Edits({ [](PlotPointsRecord* r) { r->first = 2; r->second = 3; r->plotNow = 1; },
                            [](PlotPointsRecord* r) { r->first = 4; } }) });
    const size_t before = SketchOrder().size();
    ASSERT_EQ(PlotPointsCommand(0), kResultOK);
    EXPECT_EQ(SketchOrder().size(), before + 2);
    EXPECT_EQ(Stored(SketchOrder()[before], 0), 2);
    EXPECT_EQ(Stored(SketchOrder()[before + 1], 0), 4);
}

// Typed values are finite, but a damaged file may store any double: a value that is not,
// or a place that overflows, leaves the point without a place rather than at one that is
// no number.
TEST_F(GraphCommandsTest, APlottedPointWithoutAFinitePlaceDoesNotExist) {
    Define();
    ScriptDialogs({ Edits({ [](PlotPointsRecord* r) { r->first = 2; r->second = 3; } }) });
    ASSERT_EQ(PlotPointsCommand(0), kResultOK);
    SketchObject* point = sketch->selectionHead;
    ASSERT_NE(point, nullptr);
    const double inf = HUGE_VAL;
    // Each case rewrites the plotted point's type and stored pair and recomputes it; an infinity
    // or NaN, or 1e308 scaled past the largest double, must clear exists.
    struct Case { int32_t type; double a, b; bool exists; };
    const Case cases[] = {
        { 71, 2, 3, true },       { 72, 2, 0.5, true },
        { 71, inf, 0, false },    { 71, 0, -inf, false },   { 71, NAN, 1, false },
        { 72, 2, -inf, false },   { 72, inf, 0, false },    { 72, 1, NAN, false },
        { 71, 1e308, 0, false },  // times the unit's 10 pixels
        { 72, 1e308, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.a << " " << c.b);
        point->constructionType = c.type;
        const double v[2] = { c.a, c.b };
        ASSERT_TRUE(WriteConstructionData(point, v, sizeof v));
        RecomputeObject(point, nullptr, false);
        EXPECT_EQ(point->exists != 0, c.exists);
        if (c.exists) {
            EXPECT_TRUE(std::isfinite(PointPosition(point).x));
            EXPECT_TRUE(std::isfinite(PointPosition(point).y));
        }
    }
}

// The point plotted as (2, -1) with unit 10 stands at (200 + 20, 150 + 10) = (220, 160).
TEST_F(GraphCommandsTest, EditingAPlottedPointIsUndoneWithItsForm) {
    Define();
    ScriptDialogs({ Edits({ [](PlotPointsRecord* r) { r->first = 2; r->second = -1; } }) });
    PlotPointsCommand(0);
    SketchObject* point = sketch->selectionHead;
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(point->constructionType, 71);

    PlotPointsRecord seen{};
    ScriptDialogs({ Edits({ [&](PlotPointsRecord* r) { seen = *r; r->form = 0; },
                            [](PlotPointsRecord* r) { r->first = 3; r->second = 90; } }) });
    // Flag 0x8000 opens the dialog on the selected point with its own values and another help
    // topic; switching to form 0 and entering 3 at 90 degrees moves it 3 × 10 = 30 pixels above
    // the origin.
    ASSERT_EQ(PlotPointsCommand(0x8000), kResultOK);
    EXPECT_EQ(RanDialogs().back().helpTopic, 30);
    EXPECT_EQ(seen.edited, point);
    EXPECT_EQ(seen.first, 2);
    EXPECT_EQ(point->constructionType, 72);
    EXPECT_NEAR(Stored(point, 1), 1.5707963267949, 1e-12);  // stored in radians
    EXPECT_NEAR(PointPosition(point).y, 150 - 30, 1e-9);
    EXPECT_EQ(sketch->selectionHead, point);

    // One undo brings back type, both stored values and the place together.
    ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
    EXPECT_EQ(point->constructionType, 71);
    EXPECT_EQ(Stored(point, 0), 2);
    EXPECT_EQ(Stored(point, 1), -1);
    EXPECT_DOUBLE_EQ(PointPosition(point).x, 220);
    EXPECT_DOUBLE_EQ(PointPosition(point).y, 160);
}

}  // namespace

namespace {

// Splitting the origin would tear the system apart: its pieces count as one group.
TEST_F(GraphCommandsTest, TheOriginOfASystemSplitsIntoOneGroupWithItsPieces) {
    // On a fresh system the origin splits into one group; a segment from the origin to another
    // point makes it two.
    const Built b = Define();
    ASSERT_NE(b.system, nullptr);
    uint32_t base = 0;
    EXPECT_EQ(CountSplitGroups(b.origin, &base), 1);
    Build(kTypeSegment, { b.origin, PointAt(0, 0) });
    EXPECT_EQ(CountSplitGroups(b.origin, &base), 2);
}

}  // namespace

namespace {

// Memory running out anywhere in Define Coordinate System or a grid-form change builds
// everything or nothing, and a failed change leaves the form as it was.
TEST_F(GraphCommandsTest, OutOfMemoryBuildsAllOrNothing) {
    // Raises the failure point until define succeeds: a failed try must leave no objects and no
    // undo step, a successful one all six in one step.
    for (uint32_t n = 1; n < 400; ++n) {
        SCOPED_TRACE(n);
        SetAllocFailureAfter(n, true);
        DefineCoordSystemCommand(0);
        SetAllocFailureAfter(0);
        const size_t made = SketchOrder().size();
        ASSERT_TRUE(made == 0 || made == 6) << made;
        EXPECT_EQ(UndoDepth(), made ? 1 : 0);
        if (made) break;
    }
    SketchObject* system = MarkedObject(kMarkCoordSystem);
    ASSERT_NE(system, nullptr);
    // The same for square to rectangular: the form may change only when ChangeGridForm returns
    // true.
    for (uint32_t n = 1; n < 100; ++n) {
        SCOPED_TRACE(n);
        SetAllocFailureAfter(n, true);
        const bool changed = ChangeGridForm(system, kGridRectangular, false);
        SetAllocFailureAfter(0);
        EXPECT_EQ(CoordSystemOf(system)->gridForm, changed ? kGridRectangular : kGridSquare);
        if (changed) break;
    }
    EXPECT_EQ(CoordSystemOf(system)->gridForm, kGridRectangular);
}

}  // namespace

namespace {

// Two unit distances give a rectangular grid whose axes are both fixed by their values.
TEST_F(GraphCommandsTest, TwoUnitDistancesMakeARectangularSystem) {
    SketchObject* vertical = Value(20);
    SketchObject* horizontal = Value(30);
    SelectSketchObject(vertical);
    SelectSketchObject(horizontal);  // the newest selection is the first of the chain
    // The horizontal value, selected last, heads the chain and becomes unitX 30, and the other
    // gives unitY 20; both axes get the same construction type.
    const Built b = Define(2 | 4);
    ASSERT_NE(b.system, nullptr);
    EXPECT_EQ(CoordSystemOf(b.system)->gridForm, kGridRectangular);
    EXPECT_EQ(b.axisX->constructionType, 63);
    EXPECT_EQ(b.axisY->constructionType, 63);
    EXPECT_DOUBLE_EQ(CoordSystemOf(b.system)->unitX, 30);
    EXPECT_DOUBLE_EQ(CoordSystemOf(b.system)->unitY, 20);
    EXPECT_TRUE(ChangeGridForm(b.system, kGridSquare, true));  // only the form can change
    // Applying square keeps unitY at 20, since both units are fixed by the selected values.
    ASSERT_TRUE(ChangeGridForm(b.system, kGridSquare, false));
    EXPECT_DOUBLE_EQ(CoordSystemOf(b.system)->unitY, 20);
}

}  // namespace
