/*
 * Tests the merge and split commands on small sketches: the menu state each selection gives, where
 * split points land, how merging rebinds, merges or deletes children, the animation when merging
 * onto a path, the drawing order of coloured images, and rollback when memory runs out. Each
 * command test checks the result, then undoes and redoes through UndoReplay, and uses OrderHolds
 * to confirm the sketch order after each change. Select clears the selection first, so each
 * command sees exactly the objects listed.
 */
#include "engine/interact/merge_split.h"

#include <cmath>
#include <vector>

#include "engine/core/points.h"
#include "engine/core/services/clock.h"
#include "engine/core/sketch_fixture.h"
#include "tests/support/alerts_double.h"
#include "tests/support/clock_double.h"

namespace {

class MergeSplitTest : public SketchTest {
protected:
    // Clears the selection before selecting, so the listed objects are the whole selection and
    // leftovers from an earlier step cannot change which command variant applies.
    void Select(std::initializer_list<SketchObject*> objects) {
        DeselectAll();
        for (SketchObject* o : objects) SelectSketchObject(o);
    }
    // Every object comes after all its parents in the sketch order.
    bool OrderHolds() const {
        // seen grows in sketch order, so a parent that comes later in the order, or is not in the
        // sketch at all, fails the check.
        std::vector<SketchObject*> seen;
        for (SketchObject* o : SketchOrder()) {
            for (SketchObject* p : Parents(o))
                if (std::find(seen.begin(), seen.end(), p) == seen.end()) return false;
            seen.push_back(o);
        }
        return true;
    }
    bool InSketch(const SketchObject* o) const {
        const auto order = SketchOrder();
        return std::find(order.begin(), order.end(), o) != order.end();
    }
};

}  // namespace

TEST_F(MergeSplitTest, MenuStateFollowsTheSelection) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* c = PointAt(0, 100);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    Build(kTypeSegment, { a, c });
    SketchObject* mid = Build(kTypeMidpoint, { ab });
    SketchObject* d = PointAt(50, 50);
    // text, variant, slot and argument are what MergeSplitState writes for a selection it applies
    // to; they are compared as they stand.
    struct Case { std::vector<SketchObject*> selected; bool applies; uint16_t text, variant, slot; int32_t argument; };
    const Case cases[] = {
        { { a }, true, 55, 0, 14, 0 },      // shared by two segments
        { { b }, false, 0, 0, 0, 0 },       // one group only
        { { mid }, true, 54, 5, 14, 1 },
        { { mid, ab }, true, 54, 6, 14, 1 },
        { { d, b }, true, 57, 0, 15, 0 },
        { { d, ab }, true, 56, 6, 15, 1 },
        { { a, mid }, false, 0, 0, 0, 0 },  // the midpoint depends on a
        { { ab }, false, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DeselectAll();
        for (SketchObject* o : c.selected) SelectSketchObject(o);
        uint16_t text = 0, variant = 0, slot = 0;
        // Starts at -1, not 0, so an argument of 0 that the call writes can be told apart from one
        // it never wrote.
        int32_t argument = -1;
        ASSERT_EQ(MergeSplitState(&text, &variant, &slot, &argument), c.applies);
        // A selection that does not apply leaves its outputs unchecked.
        if (!c.applies) continue;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(variant, c.variant);
        EXPECT_EQ(slot, c.slot);
        EXPECT_EQ(argument, c.argument);
    }
}

// Two independent segments on one point: two points on a circle of radius 15 around it,
// at 15 and 195 degrees; undo makes one point again, redo splits again.
TEST_F(MergeSplitTest, SplitPointSpreadsTheGroupsOnACircle) {
    SketchObject* a = PointAt(100, 100);
    SketchObject* s1 = Build(kTypeSegment, { a, PointAt(200, 100) });
    SketchObject* s2 = Build(kTypeSegment, { a, PointAt(100, 200) });
    Select({ a });
    ASSERT_EQ(SplitCommand(0), kResultOK);
    // After the split one segment keeps a and the other gets the new point; the segment whose
    // first parent is not a yields that point.
    SketchObject* other = Parents(s1)[0] == a ? Parents(s2)[0] : Parents(s1)[0];
    ASSERT_NE(other, a);
    // 0.26179938779915 is 15 degrees in radians: a is expected at (100 + 15 cos 15°, 100 − 15 sin
    // 15°) and the new point at the mirror image through (100, 100).
    const double r = 15, d15 = 0.26179938779915;
    EXPECT_NEAR(PointPosition(a).x, 100 + r * std::cos(d15), 1e-9);
    EXPECT_NEAR(PointPosition(a).y, 100 - r * std::sin(d15), 1e-9);
    EXPECT_NEAR(PointPosition(other).x, 100 - r * std::cos(d15), 1e-9);
    EXPECT_NEAR(PointPosition(other).y, 100 + r * std::sin(d15), 1e-9);
    EXPECT_TRUE(OrderHolds());
    ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
    EXPECT_EQ(Parents(s1)[0], a);
    EXPECT_EQ(Parents(s2)[0], a);
    // Undo must take the new point out of the sketch, not only rebind the segments to a.
    EXPECT_FALSE(InSketch(other));
    EXPECT_EQ(PointPosition(a).x, 100);
    ASSERT_EQ(UndoReplay(kUndoDirectionRedo), kResultOK);
    EXPECT_TRUE(InSketch(other));
    EXPECT_TRUE(OrderHolds());
}

TEST_F(MergeSplitTest, AChildThatTiesItsParentsLeavesOneGroup) {
    SketchObject* a = PointAt(0, 0);
    // a is both parents of the rule, so its uses cannot be split into two groups.
    Build(kTypeIterationRule, { a, a });
    Select({ a });
    ShownAlerts().clear();
    ASSERT_EQ(SplitCommand(0), kResultOK);
    // The command still reports success, but it shows exactly one alert and records no undo step.
    ASSERT_EQ(ShownAlerts().size(), 1u);
    EXPECT_EQ(ShownAlerts()[0].code, 110);
    EXPECT_EQ(UndoDepth(), 0);
}

TEST_F(MergeSplitTest, SplitFromParentsFreesTheMidpointAndUndoPutsItBack) {
    SketchObject* ab = Build(kTypeSegment, { PointAt(0, 0), PointAt(100, 40) });
    SketchObject* mid = Build(kTypeMidpoint, { ab });
    Select({ mid });
    ASSERT_EQ(SplitCommand(1), kResultOK);
    EXPECT_EQ(mid->constructionType, kTypeFree);
    EXPECT_EQ(mid->objectKind, kKindPoint);
    EXPECT_TRUE(Parents(mid).empty());
    EXPECT_TRUE(Children(ab).empty());
    // The midpoint of (0,0) and (100,40) is (50,20); the freed point is expected at (60,30), 10
    // right and 10 down, and undo brings x back to 50.
    EXPECT_EQ(PointPosition(mid).x, 60);
    EXPECT_EQ(PointPosition(mid).y, 30);
    ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
    EXPECT_EQ(mid->constructionType, kTypeMidpoint);
    EXPECT_EQ(Parents(mid), std::vector<SketchObject*>{ ab });
    EXPECT_EQ(PointPosition(mid).x, 50);
    ASSERT_EQ(UndoReplay(kUndoDirectionRedo), kResultOK);
    EXPECT_EQ(PointPosition(mid).x, 60);
}

// A onto B: a segment AB would join B to itself and goes; AC merges into BC; a segment
// AD made before B is rebound to B and follows it in the sketch order.
TEST_F(MergeSplitTest, MergeRebindsMergesAndDeletesChildren) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* c = PointAt(0, 100);
    SketchObject* d = PointAt(100, 100);
    SketchObject* ac = Build(kTypeSegment, { a, c });
    SketchObject* ad = Build(kTypeSegment, { a, d });
    // b is made after ad, so when ad is rebound from a to b it must move behind b in the sketch
    // order, which OrderHolds then checks.
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    SketchObject* bc = Build(kTypeSegment, { b, c });
    SketchObject* onAc = Build(kTypeMidpoint, { ac });
    Select({ a, b });
    ASSERT_EQ(MergeCommand(0), kResultOK);
    EXPECT_FALSE(InSketch(a));
    EXPECT_FALSE(InSketch(ab));
    EXPECT_FALSE(InSketch(ac));
    EXPECT_EQ(Parents(ad), (std::vector<SketchObject*>{ b, d }));
    // Once a becomes b, ac would duplicate bc, so ac is removed and its midpoint child is rebound
    // to bc.
    EXPECT_EQ(Parents(onAc), std::vector<SketchObject*>{ bc });
    EXPECT_TRUE(OrderHolds());
    EXPECT_TRUE(IsSelected(b));
    // The whole merge, with its deletions and rebinds, is a single undo step.
    ASSERT_EQ(UndoDepth(), 1);
    ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
    for (SketchObject* o : { a, ab, ac }) EXPECT_TRUE(InSketch(o));
    EXPECT_EQ(Parents(ad), (std::vector<SketchObject*>{ a, d }));
    EXPECT_EQ(Parents(onAc), std::vector<SketchObject*>{ ac });
    EXPECT_EQ(PointPosition(a).x, 0);
    EXPECT_TRUE(OrderHolds());
    ASSERT_EQ(UndoReplay(kUndoDirectionRedo), kResultOK);
    EXPECT_FALSE(InSketch(a));
    EXPECT_EQ(Parents(ad), (std::vector<SketchObject*>{ b, d }));
    EXPECT_TRUE(OrderHolds());
}

// Onto a circle: the point lands on its nearest place after 25 steps of 20 ms.
TEST_F(MergeSplitTest, MergeOntoAPathAttachesThePointAfterTheAnimation) {
    SketchObject* circle = Build(kTypeCircleByPoint, { PointAt(0, 0), PointAt(50, 0) });
    SketchObject* p = PointAt(100, 0);
    Select({ p, circle });
    const uint32_t start = TickCount();
    ASSERT_EQ(MergeCommand(1), kResultOK);
    // 25 steps of 20 ms with no wait after the last give 24 × 20 = 480 ms on the test clock.
    EXPECT_EQ(TickCount() - start, 480u);  // the last step is not waited for
    EXPECT_EQ(p->constructionType, kTypePointOnPath);
    EXPECT_EQ(Parents(p), std::vector<SketchObject*>{ circle });
    // The nearest point to (100, 0) on the circle of radius 50 around the origin is (50, 0).
    EXPECT_NEAR(PointPosition(p).x, 50, 1e-9);
    EXPECT_NEAR(PointPosition(p).y, 0, 1e-9);
    EXPECT_TRUE(OrderHolds());
    ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
    EXPECT_EQ(p->constructionType, kTypeFree);
    EXPECT_TRUE(Parents(p).empty());
    EXPECT_EQ(PointPosition(p).x, 100);
    ASSERT_EQ(UndoReplay(kUndoDirectionRedo), kResultOK);
    EXPECT_EQ(Parents(p), std::vector<SketchObject*>{ circle });
}

// An image coloured by values lies on what it colours and shows only drawn after it:
// merging moves the coloured point in the drawing order, or makes another point the one
// coloured, and the images follow it, in the order they had, through undo and redo too.
TEST_F(MergeSplitTest, ColouredImagesStayDrawnRightAfterTheMergedPoint) {
    SketchObject* value = Value(0.5);
    SketchObject* other = Value(0.25);
    // Finds source in its layer's drawing order and collects the next images.size() objects; if
    // source is absent, nothing is collected and a non-empty list fails.
    const auto drawnAfter = [&](SketchObject* source, std::vector<SketchObject*> images) {
        const std::vector<SketchObject*> ring = LayerOrder(ObjectDrawLayer(source));
        auto at = std::find(ring.begin(), ring.end(), source);
        std::vector<SketchObject*> next;
        // at is advanced before each read, so the object right after source is collected first,
        // and the walk stops at the ring's end.
        for (size_t i = 0; i < images.size() && at != ring.end() && ++at != ring.end(); ++i) next.push_back(*at);
        return next == images;
    };
    struct Case {
        const char* name;
        int32_t argument;  // 0 onto a point, 1 onto a path
    };
    // Both merge variants run in the same sketch, each with its own new point and images.
    for (const Case& k : { Case{ "onto a point", 0 }, Case{ "onto a path", 1 } }) {
        SCOPED_TRACE(k.name);
        SketchObject* p = PointAt(10, 10);
        SketchObject* first = ColourImage(p, value);
        SketchObject* second = ColourImage(p, other);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // Made after the images, so drawn after them until the merge.
        SketchObject* target = k.argument == 0 ? PointAt(60, 10) : Build(kTypeSegment, { PointAt(0, 40), PointAt(90, 40) });
        // Onto a point, p goes and target becomes the coloured point; onto a path, p stays and is
        // attached to the segment.
        SketchObject* coloured = k.argument == 0 ? target : p;
        Select({ p, target });
        ASSERT_EQ(MergeCommand(k.argument), kResultOK);
        EXPECT_EQ(Parents(first)[0], coloured);
        EXPECT_TRUE(drawnAfter(coloured, { first, second }));
        ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
        // After undo the images must again follow p, in their original order.
        EXPECT_TRUE(drawnAfter(p, { first, second }));
        ASSERT_EQ(UndoReplay(kUndoDirectionRedo), kResultOK);
        EXPECT_TRUE(drawnAfter(coloured, { first, second }));
    }
}

// Without memory at any step, merge and split leave the sketch as it was.
TEST_F(MergeSplitTest, OutOfMemoryTakesTheWorkBack) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* c = PointAt(0, 100);
    SketchObject* ac = Build(kTypeSegment, { a, c });
    SketchObject* ae = Build(kTypeSegment, { a, PointAt(50, 50) });
    SketchObject* b = PointAt(100, 0);
    Build(kTypeSegment, { b, c });
    for (int32_t command = 0; command < 2; ++command) {
        // The order before any attempt, which every failed attempt must leave intact.
        const auto before = SketchOrder();
        bool succeeded = false;
        // Each larger n lets the command get further before an allocation fails, so the failure
        // moves through the command's steps until a run completes within 199 tries.
        for (uint32_t n = 1; n < 200 && !succeeded; ++n) {
            SCOPED_TRACE(n);
            if (command == 0) Select({ a, b });
            else Select({ a });
            SetAllocFailureAfter(n);
            const ResultCode rc = command == 0 ? MergeCommand(0) : SplitCommand(0);
            // Reset right after the command, so the checks and later setup allocate normally.
            SetAllocFailureAfter(0);
            if (rc == kResultOK) {
                succeeded = true;
                break;
            }
            // A failure must come back as out of memory and leave the order, the parents, a's
            // position and the undo history as they were.
            EXPECT_EQ(rc, kResultOutOfMemory);
            EXPECT_EQ(SketchOrder(), before);
            EXPECT_EQ(Parents(ac)[0], a);
            EXPECT_EQ(Parents(ae)[0], a);
            EXPECT_EQ(PointPosition(a).x, 0);
            EXPECT_EQ(UndoDepth(), 0);
        }
        EXPECT_TRUE(succeeded);
        // Undoing the command that succeeded must restore the object count and keep parents before
        // children.
        ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
        EXPECT_EQ(SketchOrder().size(), before.size());
        EXPECT_TRUE(OrderHolds());
        // Clears the undo history, so the next command's failed tries can again expect a depth of
        // 0.
        UndoTrimHistory(sketch, 0);
    }
}
