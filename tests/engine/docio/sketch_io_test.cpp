/*
 * Tests how sketches, both pages and tools, are written and read as a stream of tagged records.
 * Each record has an 8-byte head, a little-endian 32-bit payload length and then a 32-bit tag,
 * followed by the payload. The fixture builds objects in the current sketch, writes them with
 * WriteSketch into a memory stream and reads them back with ReadSketch under a FormatInfo. It then
 * compares object order, parents, selection, settings and the bytes of a second write. Damaged
 * inputs are made by inserting, removing or patching records found by Find, and the checks look at
 * the result code and at whether a sketch comes back. The later tests drive single codec routines
 * through the measure, begin-write, read and swap helpers, and several tests save their bytes as
 * fuzz seeds.
 */
#include "engine/docio/sketch_io.h"

#include <gtest/gtest.h>

#include "stream_bytes.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/arc_data.h"
#include "engine/core/iterations.h"
#include "engine/core/memory.h"
#include "engine/core/picture_objects.h"
#include "engine/core/polygon_objects.h"
#include "engine/core/services/coord_systems.h"
#include "engine/core/sketch_fixture.h"
#include "engine/core/units.h"
#include "engine/calc/value_objects.h"
#include "engine/docio/construction_data_codec.h"
#include "engine/docio/object_header_codec.h"
#include "engine/docio/record_codecs.h"
#include "engine/docio/sketch_records.h"
#include "engine/text/captions.h"
#include "engine/text/layout.h"
#include "engine/text/merged_texts.h"
#include "engine/text/object_text.h"
#include "codec_checks.h"
#include "seed_files.h"
#include "support/pictures_double.h"
#include "tests/engine/text/layout_test_util.h"

namespace {

// Adds stream helpers and record surgery to SketchTest, which supplies the current `sketch` and
// the FreePoint, PointAt, Build and Reals helpers used below.
class SketchIoTest : public SketchTest {
protected:
    // The stream table has to exist before any memory stream is opened. An ASSERT here stops the
    // test before its body runs.
    void SetUp() override {
        SketchTest::SetUp();
        ASSERT_TRUE(InitStreamTable());
    }

    // The caption starts with zero-size bounds at (left, top), and RelayoutObjectText then sizes
    // the bounds from its text. Returns null, with no layout done, when construction fails.
    SketchObject* FreeCaption(int16_t left, int16_t top) {
        const ObjectTemplate t = { kTypeFree, 0, 0, kClassCaption, 1, kKindCaption, 0 };
        SketchObject* c = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
        if (c) {
            c->bounds = { left, top, left, top };
            RelayoutObjectText(c, false);
        }
        return c;
    }

    // `page` true writes the page form and false writes the tool form. `expected` lets a test
    // demand a warning, such as kResultObjectDropped, from the write itself. The stream is closed
    // before its bytes are taken out.
    std::vector<uint8_t> Write(Sketch* s, bool page, bool handheld, ResultCode expected = kResultOK) {
        StreamHandle h;
        EXPECT_EQ(OpenMemoryStream(0, &h), kResultOK);
        EXPECT_EQ(WriteSketch(h, s, page, handheld), expected);
        EXPECT_EQ(CloseStream(h), kResultOK);
        return TakeStreamVector(h);
    }

    // The bytes are copied into a fresh stream, so the caller's vector stays untouched. The stream
    // is discarded whatever ReadSketch returns. `*out` is left as ReadSketch sets it, and the
    // tests expect it to stay null on a refused read.
    ResultCode Read(const std::vector<uint8_t>& bytes, Sketch** out, const FormatInfo& f) {
        StreamHandle h;
        EXPECT_EQ(OpenMemoryStreamCopy(bytes.data(), uint32_t(bytes.size()), &h), kResultOK);
        ResultCode rc = ReadSketch(h, out, nullptr, f);
        DiscardStream(h);
        return rc;
    }

    // Sketch order is the chain from firstObject along nextInSketch, which is also the order the
    // objects are written in.
    static std::vector<SketchObject*> Order(const Sketch* s) {
        std::vector<SketchObject*> order;
        for (SketchObject* o = s->firstObject; o; o = o->nextInSketch) order.push_back(o);
        return order;
    }

    // Steps from head to head: the next record starts at at + 8 + length. The post-decrement only
    // runs when the tag matches, because && short-circuits, so nth = 1 passes over the first match
    // and returns the second. Returns npos when there are fewer matches or when a head no longer
    // fits in the bytes.
    static size_t Find(const std::vector<uint8_t>& bytes, uint32_t tag, size_t nth = 0) {
        for (size_t at = 0; at + 8 <= bytes.size(); at += 8 + GetLE32(bytes.data() + at))
            if (GetLE32(bytes.data() + at + 4) == tag && nth-- == 0) return at;
        return std::string::npos;
    }

    // Points a, b, the segment ab, its midpoint and a caption; the segment and a are
    // selected.
    void BuildPage() {
        // Sketch order is a, b, ab, mid, caption, and the round-trip test indexes its results by
        // these positions 0 to 4.
        a = FreePoint();
        b = FreePoint();
        ab = Build(kTypeSegment, { a, b });
        mid = Build(kTypeMidpoint, { ab });
        caption = FreeCaption(30, 40);
        ASSERT_TRUE(a && b && ab && mid && caption);
        // A size and a font other than the defaults, so that the read-back check can tell a kept
        // style from a fresh one.
        TextStyle style = caption->textStyle;
        style.field[kStyleSize] = 14;
        style.field[kStyleFont] = 3;
        SetCaptionStyle(caption, &style);
        RelayoutObjectText(caption, false);
        // Unselectable, so the read must restore this flag instead of the default.
        caption->selectable = 0;
        // The window rectangle and both units are set away from their defaults so that the page
        // header's fields can be checked after the round trip.
        sketch->windowRect = { 5, 6, 405, 306 };
        sketch->settings.angleUnit = 1;
        sketch->settings.distanceUnit = 2;
        // Only ab and a are selected. b stays unselected, which lets the read-back tell selection
        // state apart per object.
        SelectSketchObject(ab);
        SelectSketchObject(a);
        // The title is written as its own record after the header; HandheldAndPartialForms checks
        // where that record sits.
        ASSERT_EQ(SetSketchTitle(sketch, "Page one"), kResultOK);
    }

    // The bytes with a record put in front of the nth record of a tag.
    static std::vector<uint8_t> WithRecord(std::vector<uint8_t> bytes, uint32_t before, size_t nth, uint32_t tag,
                                           const std::vector<uint8_t>& payload) {
        // `bytes` is taken by value, so each call returns a changed copy and leaves the good bytes
        // for the other cases. The new head is written in the same length-then-tag layout that
        // Find reads.
        const size_t at = Find(bytes, before, nth);
        std::vector<uint8_t> record(8);
        PutLE32(record.data(), uint32_t(payload.size()));
        PutLE32(record.data() + 4, tag);
        record.insert(record.end(), payload.begin(), payload.end());
        bytes.insert(bytes.begin() + std::ptrdiff_t(at), record.begin(), record.end());
        return bytes;
    }

    // Set by BuildPage and null in tests that do not call it.
    SketchObject *a = nullptr, *b = nullptr, *ab = nullptr, *mid = nullptr, *caption = nullptr;
};

// This seed is the starting point of sketch_body_fuzz and must stay readable as a page in format
// {1, 4, 4}.
TEST_F(SketchIoTest, PageRoundTripsThroughTheTypeTablesCodecs) {
    BuildPage();
    std::vector<uint8_t> bytes = Write(sketch, true, false);
    SaveFuzzSeed("sketch_body_fuzz", "real_page", bytes);
    Sketch* back = nullptr;
    ASSERT_EQ(Read(bytes, &back, FormatInfo{ 1, 4, 4 }), kResultOK);
    ASSERT_NE(back, nullptr);
    Sketch* before = nullptr;
    // Makes the read sketch current for the selection and list queries below. The previous sketch
    // is restored before the second write.
    SetCurrentSketch(back, &before);
    std::vector<SketchObject*> order = Order(back);
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[2]->constructionType, kTypeSegment);
    // Parent 1 of the segment is b at position 1, and the midpoint's only parent is the segment at
    // position 2. The links are rebuilt from stored positions, not taken from the old pointers.
    EXPECT_EQ(PtrListItem(order[2]->parents, 1), order[1]);
    EXPECT_EQ(PtrListItem(order[3]->parents, 0), order[2]);
    EXPECT_EQ(order[3]->objectKind, mid->objectKind);
    EXPECT_EQ(order[4]->objectClass, kClassCaption);
    EXPECT_EQ(order[4]->textStyle.field[kStyleSize], 14);
    EXPECT_EQ(order[4]->textStyle.field[kStyleFont], 3);
    EXPECT_EQ(order[4]->selectable, 0);
    // Selection comes back per object: a and ab are selected, b is not.
    EXPECT_TRUE(IsSelected(order[2]));
    EXPECT_TRUE(IsSelected(order[0]));
    EXPECT_FALSE(IsSelected(order[1]));
    EXPECT_EQ(back->windowRect.left, 5);
    EXPECT_EQ(back->settings.distanceUnit, 2);
    // Children lists are rebuilt from the parents.
    EXPECT_EQ(PtrListItem(order[0]->children, 0), order[2]);
    // Each object read sits once in its layer ring, and every ring closes.
    size_t inRings = 0;
    // Each non-null head starts a ring linked by nextInLayer and prevInLayer. The ASSERT_LE stops
    // a ring that never returns to its head. The final total equal to the object count shows that
    // no object was left out or counted twice.
    for (SketchObject* head : back->layerHeads) {
        if (!head) continue;
        SketchObject* o = head;
        do {
            ASSERT_EQ(o->nextInLayer->prevInLayer, o);
            o = o->nextInLayer;
            ASSERT_LE(++inRings, order.size());
        } while (o != head);
    }
    EXPECT_EQ(inRings, order.size());
    SetCurrentSketch(before, nullptr);
    // A second write that gives the same bytes shows the read kept every field the writer stores.
    EXPECT_EQ(Write(back, true, false), bytes);
    FreeSketch(back);
}

// Polygons are made before their parents are read: a constructed one gets arrays for
// its parents, a free one for the count of its record; a free arc gets its end points.
TEST_F(SketchIoTest, PolygonsAndArcsReadBack) {
    // The polygon has parents p, q, r, p. Repeating p closes it, so its vertex count reads back as
    // 4, not 3.
    SketchObject* p = PointAt(0, 0);
    SketchObject* q = PointAt(40, 0);
    SketchObject* r = PointAt(0, 30);
    ASSERT_NE(Build(kTypePolygonInterior, { p, q, r, p }), nullptr);
    // The extra data handed to ConstructObjectEx for a free polygon is its vertex count, which
    // sizes the vertex array filled just below.
    uint32_t three = 3;
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassPolygonInterior, 1, kKindPolygonInterior, 0 };
    SketchObject* free = ConstructObjectEx(&t, &three, 0, 0, nullptr, nullptr, false);
    ASSERT_NE(free, nullptr);
    const RealPoint corners[3] = { { 100, 100 }, { 150, 100 }, { 100, 160 } };
    std::memcpy(ClassData<PolygonData>(free)->vertices, corners, sizeof corners);
    RecomputeObject(free, nullptr, true);
    const ObjectTemplate arcTemplate = { kTypeFree, 0, 0, kClassArc, 1, kKindArc, 0 };
    SketchObject* arc = ConstructObjectEx(&arcTemplate, nullptr, 0, 0, nullptr, nullptr, false);
    // The centre (50, 50), radius 20 and start angle 0 put the start point at 50 + 20·cos 0 = 70
    // on x, and the read-back checks exactly that value.
    ASSERT_NE(arc, nullptr);
    ArcData& data = *ClassData<ArcData>(arc);
    data.centre = { 50, 50 };
    data.radius = 20;
    data.startAngle = 0;
    data.endAngle = 1.5;
    data.orientation = 1;
    RecomputeObject(arc, nullptr, true);
    std::vector<uint8_t> bytes = Write(sketch, true, false);
    Sketch* back = nullptr;
    ASSERT_EQ(Read(bytes, &back, FormatInfo{ 1, 4, 4 }), kResultOK);
    Sketch* before = nullptr;
    SetCurrentSketch(back, &before);
    // The arc's end points and the objects' existence flags are derived values. They are only
    // there after a recompute of the read sketch.
    RecomputeSketch(false);
    std::vector<SketchObject*> order = Order(back);
    // Sketch order is p, q, r, the constructed polygon, the free polygon, then the arc.
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(ClassData<PolygonData>(order[3])->vertexCount, 4);
    EXPECT_EQ(order[3]->objectKind, 47);
    EXPECT_EQ(order[3]->exists, 1);
    EXPECT_EQ(ClassData<PolygonData>(order[4])->vertexCount, 3);
    EXPECT_EQ(ClassData<PolygonData>(order[4])->vertices[2].y, 160);
    EXPECT_EQ(order[4]->exists, 1);
    EXPECT_NEAR(ClassData<ArcData>(order[5])->startPoint.x, 70, 1e-9);
    EXPECT_EQ(order[5]->exists, 1);
    EXPECT_EQ(Write(back, true, false), bytes);
    SetCurrentSketch(before, nullptr);
    FreeSketch(back);
}

// The same page is written in the normal and the handheld form. Each form must be read with its
// own FormatInfo and must write back to the same bytes.
TEST_F(SketchIoTest, HandheldAndPartialForms) {
    BuildPage();
    for (bool handheld : { false, true }) {
        SCOPED_TRACE(handheld);
        std::vector<uint8_t> bytes = Write(sketch, true, handheld);
        Sketch* back = nullptr;
        FormatInfo f = handheld ? FormatInfo{ 1, 1, 1 } : FormatInfo{ 1, 4, 4 };
        ASSERT_EQ(Read(bytes, &back, f), kResultOK);
        // The page's name rides in record 1100, right after the header.
        EXPECT_EQ(Find(bytes, kTagComment), Find(bytes, kTagPageHeader) + 8 + kSketchHeaderBytes);
        ASSERT_NE(back->title, nullptr);
        EXPECT_STREQ(back->title, "Page one");
        EXPECT_EQ(Write(back, true, handheld), bytes);
        FreeSketch(back);
    }
    // A tool keeps its name and its text through a write and a read, byte for byte.
    sketch->toolText = static_cast<char*>(AllocMemory(sizeof "Draw the segment first.", 0));
    ASSERT_NE(sketch->toolText, nullptr);
    std::memcpy(sketch->toolText, "Draw the segment first.", sizeof "Draw the segment first.");
    // Givens make this sketch a tool: written with page false, it is read back with kind 2 and
    // must keep all three givens.
    ASSERT_TRUE(PtrListAppend(&sketch->givenList, a));
    ASSERT_TRUE(PtrListAppend(&sketch->givenList, b));
    ASSERT_TRUE(PtrListAppend(&sketch->givenList, caption));
    std::vector<uint8_t> tool = Write(sketch, false, false);
    SaveFuzzSeed("sketch_body_fuzz", "real_tool", tool);
    Sketch* back = nullptr;
    ASSERT_EQ(Read(tool, &back, FormatInfo{ 2, 4, 4 }), kResultOK);
    Sketch* before = nullptr;
    SetCurrentSketch(back, &before);
    int32_t givens = 0;
    PtrListSize(back->givenList, &givens);
    EXPECT_EQ(givens, 3);
    // A tool keeps the title that BuildPage set on the page.
    ASSERT_NE(back->title, nullptr);
    EXPECT_STREQ(back->title, "Page one");
    ASSERT_NE(back->toolText, nullptr);
    EXPECT_STREQ(back->toolText, "Draw the segment first.");
    SetCurrentSketch(before, nullptr);
    EXPECT_EQ(Write(back, false, false), tool);
    FreeSketch(back);
}

// The handheld form holds classes up to 11: a free arc (class 12) on a page saved in it
// is left out with warning 10, and what depends on it goes with it.
TEST_F(SketchIoTest, HandheldFormLeavesOutClassesItCannotHold) {
    // The arc sits between two free points. The point on the arc depends on it, so only p and q
    // can survive the handheld write.
    SketchObject* p = PointAt(10, 10);
    const ObjectTemplate arcTemplate = { kTypeFree, 0, 0, kClassArc, 1, kKindArc, 0 };
    SketchObject* arc = ConstructObjectEx(&arcTemplate, nullptr, 0, 0, nullptr, nullptr, false);
    ASSERT_TRUE(p && arc);
    // The arc has no centre set, so only its radius, end angle and orientation differ from a fresh
    // object.
    ClassData<ArcData>(arc)->radius = 20;
    ClassData<ArcData>(arc)->endAngle = 1.5;
    ClassData<ArcData>(arc)->orientation = 1;
    RecomputeObject(arc, nullptr, true);
    ASSERT_NE(Build(kTypePointOnPath, { arc }, nullptr, Reals(0.5, 0.0)), nullptr);
    SketchObject* q = PointAt(30, 10);
    ASSERT_NE(q, nullptr);
    std::vector<uint8_t> bytes = Write(sketch, true, true, kResultObjectDropped);
    // The header counts the two points stored; nothing of the arc is left.
    EXPECT_EQ(GetLE32(bytes.data() + Find(bytes, kTagPageHeader) + 8 + 24), 2u);
    // With only two objects stored there is no third object header, and no geometry record of the
    // arc's class is left either.
    EXPECT_EQ(Find(bytes, kTagObjectHeader, 2), std::string::npos);
    EXPECT_EQ(Find(bytes, uint32_t(kTagGeometryBase) + kClassArc), std::string::npos);
    Sketch* back = nullptr;
    ASSERT_EQ(Read(bytes, &back, FormatInfo{ 1, 1, 1 }), kResultOK);
    EXPECT_EQ(Order(back).size(), 2u);
    FreeSketch(back);
}

// The bytes without the nth record of a tag.
std::vector<uint8_t> WithoutRecord(std::vector<uint8_t> bytes, uint32_t tag, size_t nth = 0) {
    // Steps through the records the same way Find does, stopping on the nth record with the tag,
    // counted from 0.
    size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8 + GetLE32(bytes.data() + at))
        if (GetLE32(bytes.data() + at + 4) == tag && nth-- == 0) break;
    EXPECT_LT(at, bytes.size());
    // Removes the whole record, its 8-byte head plus the length read from that head.
    bytes.erase(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + 8 + GetLE32(bytes.data() + at)));
    return bytes;
}

// The point on the circle is built with parameter Reals(1.0, 0.0). Its first construction data
// record is the one removed below, from both the page bytes and the tool bytes.
TEST_F(SketchIoTest, PointOnAPathWithoutItsParameterBlock) {
    SketchObject* centre = FreePoint();
    SketchObject* rim = FreePoint();
    SketchObject* circle = Build(kTypeCircleByPoint, { centre, rim });
    ASSERT_NE(Build(kTypePointOnPath, { circle }, nullptr, Reals(1.0, 0.0)), nullptr);
    // On a page it would stand off its path: the page is damaged.
    const std::vector<uint8_t> page = WithoutRecord(Write(sketch, true, false), kTagConstructionData);
    SaveFuzzSeed("sketch_body_fuzz", "point_on_path_without_block", page);
    Sketch* back = nullptr;
    EXPECT_EQ(Read(page, &back, FormatInfo{ 1, 4, 4 }), kResultDamaged);
    EXPECT_EQ(back, nullptr);
    // A tool's steps carry none: playback computes it.
    ASSERT_TRUE(PtrListAppend(&sketch->givenList, centre));
    ASSERT_TRUE(PtrListAppend(&sketch->givenList, rim));
    const std::vector<uint8_t> tool = WithoutRecord(Write(sketch, false, false), kTagConstructionData);
    ASSERT_EQ(Read(tool, &back, FormatInfo{ 2, 4, 4 }), kResultOK);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Order(back).back()->constructionType, kTypePointOnPath);
    EXPECT_EQ(Order(back).back()->constructionData, 0);
    FreeSketch(back);
}

// A free polygon has no vertices but those of its geometry record: read without it, it
// would be written back as a record no reader takes, so the page is damaged.
TEST_F(SketchIoTest, FreePolygonWithoutItsGeometryRecord) {
    // Three sizes the free polygon's vertex array, and the vertices are held only in its geometry
    // record.
    uint32_t three = 3;
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassPolygonInterior, 1, kKindPolygonInterior, 0 };
    ASSERT_NE(ConstructObjectEx(&t, &three, 0, 0, nullptr, nullptr, false), nullptr);
    const std::vector<uint8_t> page =
        WithoutRecord(Write(sketch, true, false), uint32_t(kTagGeometryBase) + kClassPolygonInterior);
    Sketch* back = nullptr;
    EXPECT_EQ(Read(page, &back, FormatInfo{ 1, 4, 4 }), kResultDamaged);
    EXPECT_EQ(back, nullptr);
}

// A picture record behind an object that is not a picture is passed over with warning 4;
// the object is kept and no picture data is read into it.
TEST_F(SketchIoTest, PictureRecordBehindAnotherObject) {
    // One free point gives one object end record, and the foreign record goes just before it.
    FreePoint();
    const std::vector<uint8_t> page =
        WithRecord(Write(sketch, true, false), kTagObjectEnd, 0, 8002, std::vector<uint8_t>(48, 0x5A));
    Sketch* back = nullptr;
    // The reader passes over the record with a warning, not a failure, and the sketch keeps its
    // single object.
    EXPECT_EQ(Read(page, &back, FormatInfo{ 1, 4, 4 }), kResultLongerRecord);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Order(back).size(), 1u);
    FreeSketch(back);
}

// Tool bodies of this format stored value givens as free points of a value kind: they
// read as calculations, and every value given takes expression form 3.
TEST_F(SketchIoTest, ValueGivensOfToolBodies) {
    // The value given is a free point whose kind has been switched to the calculation kind. Its
    // class is still point, so the writer stores point geometry for it.
    SketchObject* point = FreePoint();
    SketchObject* value = FreePoint();
    value->objectKind = kKindCalculation;
    ASSERT_TRUE(PtrListAppend(&sketch->givenList, point));
    ASSERT_TRUE(PtrListAppend(&sketch->givenList, value));
    const std::vector<uint8_t> tool = Write(sketch, false, false);
    SaveFuzzSeed("sketch_body_fuzz", "value_given", tool);
    // Looks for the second point geometry record, index 1, to show that the value given was
    // written as a point.
    ASSERT_NE(Find(tool, uint32_t(kTagGeometryBase) + kClassPoint, 1), std::string::npos);
    Sketch* back = nullptr;
    ASSERT_EQ(Read(tool, &back, FormatInfo{ 2, 4, 4 }), kResultOK);
    std::vector<SketchObject*> order = Order(back);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0]->objectClass, kClassPoint);
    // Read as a tool, the given changes class to calculation and keeps its kind.
    EXPECT_EQ(order[1]->objectClass, kClassCalculation);
    EXPECT_EQ(order[1]->objectKind, kKindCalculation);
    ASSERT_NE(CalculationDataOf(order[1]), nullptr);
    EXPECT_EQ(CalculationDataOf(order[1])->form, 3);
    // Written again, the value given is a calculation without an expression: it reads
    // back as one.
    const std::vector<uint8_t> again = Write(back, false, false);
    FreeSketch(back);
    ASSERT_EQ(Read(again, &back, FormatInfo{ 2, 4, 4 }), kResultOK);
    ASSERT_EQ(Order(back).size(), 2u);
    EXPECT_EQ(Order(back)[1]->objectClass, kClassCalculation);
    EXPECT_TRUE(Write(back, false, false) == again);
    FreeSketch(back);
    // On a page the same object is a point.
    ASSERT_EQ(Read(Write(sketch, true, false), &back, FormatInfo{ 1, 4, 4 }), kResultOK);
    EXPECT_EQ(Order(back)[1]->objectClass, kClassPoint);
    FreeSketch(back);
}

TEST_F(SketchIoTest, LabelStatesAndLabelsAreKept) {
    BuildPage();
    const std::vector<uint8_t> good = Write(sketch, true, false);
    // A 26-byte payload for a label record: 14 leading bytes, zero padding up to 22, then a 4-byte
    // tail.
    std::vector<uint8_t> label = { 3, 0, 1, 0, 0, 0, 4, 0, 5, 0, 0, 0, 0, 0 };
    label.resize(22, 0);
    label.insert(label.end(), { 1, 0, 'A', 0 });
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ResultCode rc;
    };
    // Each case puts one extra record in front of the first record of a tag in the good bytes.
    // Every case must still read all five objects with the expected result code.
    const Case cases[] = {
        { "as written", good, kResultOK },
        { "label state of a class", WithRecord(good, kTagObjectHeader, 0, kTagLabelStateBase + 1, { 2, 0, 0, 0, 0, 0 }),
          kResultOK },
        { "label state of sequence 18", WithRecord(good, kTagObjectHeader, 0, kTagLabelSequence18, { 1, 0, 1, 0, 0, 0 }),
          kResultOK },
        // Before the first point's geometry: its label block.
        { "object label", WithRecord(good, uint32_t(kTagGeometryBase) + kClassPoint, 0, kTagLabel, label), kResultOK },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sketch* back = nullptr;
        EXPECT_EQ(Read(c.bytes, &back, FormatInfo{ 1, 4, 4 }), c.rc);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Order(back).size(), 5u);
        FreeSketch(back);
    }
    Sketch* back = nullptr;
    // The class label state record, case 1, sets the position and number of label sequence 1.
    ASSERT_EQ(Read(cases[1].bytes, &back, FormatInfo{ 1, 4, 4 }), kResultOK);
    EXPECT_EQ(back->labelSequences[1].position, 2);
    EXPECT_EQ(back->labelSequences[1].number, 1);
    FreeSketch(back);
    // The label record, case 3, sits in front of the first point's geometry, so it lands on the
    // first object, a.
    ASSERT_EQ(Read(cases[3].bytes, &back, FormatInfo{ 1, 4, 4 }), kResultOK);
    EXPECT_EQ(back->firstObject->label.shown, 1);
    EXPECT_EQ(back->firstObject->label.offsetX, 4);
    FreeSketch(back);
}

// A page keeps its own settings as preference records, written before its objects.
TEST_F(SketchIoTest, PageSettingsSurviveARoundTrip) {
    BuildPage();
    // Every field below is set away from its default, so a field the reader leaves out shows up in
    // the memcmp of the whole struct.
    SketchSettings& s = sketch->settings;
    s.labelMeasuredObjects = 0;
    s.labelNewPoints = 1;
    s.captionTextPalette = 0;
    // Slot i holds 0x010203·(i + 1). For example, slot 1 is 0x020406, so no two slots are alike.
    for (int32_t i = 0; i < kColorSlotCount; ++i) s.palette[i] = 0x010203u * uint32_t(i + 1);
    s.traceFade = 9;
    s.autoUpdateColors = 0;
    s.precision[0] = 0, s.precision[1] = 4, s.precision[2] = 5;
    s.angleUnit = 0;
    const std::vector<uint8_t> bytes = Write(sketch, true, false);
    SaveFuzzSeed("sketch_body_fuzz", "page_settings", bytes);
    // The first preference record must come before the first object header. The tool form writes
    // no preference records at all.
    const size_t first = Find(bytes, kTagPreferenceFirst + 1);
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(first, Find(bytes, kTagObjectHeader));
    EXPECT_EQ(Find(Write(sketch, false, false), kTagPreferenceFirst + 1), std::string::npos);

    // A record of a later version inside the range is passed over.
    for (const std::vector<uint8_t>& stored : { bytes, WithRecord(bytes, kTagObjectHeader, 0, 15000, { 7, 0 }) }) {
        Sketch* back = nullptr;
        ASSERT_EQ(Read(stored, &back, FormatInfo{ 1, 4, 4 }), kResultOK);
        EXPECT_EQ(std::memcmp(&back->settings, &s, sizeof s), 0);
        FreeSketch(back);
    }
}

TEST_F(SketchIoTest, StoredParentsMustSuitTheirConstruction) {
    BuildPage();
    const std::vector<uint8_t> good = Write(sketch, true, false);
    // `nth` chooses the parents record: 0 is the segment's and 1 the midpoint's. `count` and
    // `first` overwrite its stored count and first parent index.
    struct Case { const char* name; size_t nth; uint32_t count; uint32_t first; };
    const Case cases[] = {
        { "midpoint of a point", 1, 1, 1 },      // the midpoint's parent must be a straight object
        { "midpoint of nothing", 1, 0, 0 },
        { "segment from a point to itself", 0, 2, 1 },
        { "segment of one point", 0, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        // A parents payload starts with a 32-bit count at offset 8 from the head, followed by
        // 32-bit parent indices from offset 12.
        size_t at = Find(bytes, kTagParents, c.nth);
        ASSERT_NE(at, std::string::npos);
        PutLE32(bytes.data() + at + 8, c.count);
        if (c.count) PutLE32(bytes.data() + at + 12, c.first);
        // Only this case also overwrites the second index, so both ends of the segment name the
        // same object.
        if (std::string(c.name) == "segment from a point to itself") PutLE32(bytes.data() + at + 16, c.first);
        Sketch* back = nullptr;
        EXPECT_EQ(Read(bytes, &back, FormatInfo{ 1, 4, 4 }), kResultDamaged);
        EXPECT_EQ(back, nullptr);
        if (back) FreeSketch(back);
        // Each damaged page is kept as a seed, numbered by its place in the case table.
        SaveFuzzSeed("sketch_body_fuzz", std::string("real_bad_parents_") + std::to_string(&c - cases), bytes);
    }
}

// The answers of the kind checks are kept per page by construction type, count and the
// parents' kinds: a second midpoint whose parent is a point is refused after a first
// whose parent is a segment was taken.
TEST_F(SketchIoTest, KeptParentKindAnswersFollowTheParentsKinds) {
    // The parents records in order are pq's, the first midpoint's, qr's and the second midpoint's,
    // which is why index 3 is patched.
    SketchObject* p = FreePoint();
    SketchObject* q = PointAt(40, 0);
    SketchObject* pq = Build(kTypeSegment, { p, q });
    ASSERT_NE(Build(kTypeMidpoint, { pq }), nullptr);
    SketchObject* qr = Build(kTypeSegment, { q, PointAt(40, 30) });
    ASSERT_NE(Build(kTypeMidpoint, { qr }), nullptr);
    const std::vector<uint8_t> good = Write(sketch, true, false);
    Sketch* back = nullptr;
    // The unpatched bytes read cleanly first, so the refusal below comes from the patch alone.
    ASSERT_EQ(Read(good, &back, FormatInfo{ 1, 4, 4 }), kResultOK);
    FreeSketch(back);
    std::vector<uint8_t> bytes = good;
    const size_t at = Find(bytes, kTagParents, 3);  // the second midpoint's
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(GetLE32(bytes.data() + at + 8), 1u);
    // The second midpoint's single parent becomes index 1, a point. The earlier answer for a
    // midpoint over a segment must not be reused for it.
    PutLE32(bytes.data() + at + 12, 1);
    back = nullptr;
    EXPECT_EQ(Read(bytes, &back, FormatInfo{ 1, 4, 4 }), kResultDamaged);
    EXPECT_EQ(back, nullptr);
    if (back) FreeSketch(back);
}

TEST_F(SketchIoTest, FailedReadsLeaveNothingBehind) {
    BuildPage();
    const std::vector<uint8_t> good = Write(sketch, true, false);
    // Memory fails after n requests, for every n from 1 to 59. Each read must either succeed with
    // a sketch or fail with out of memory and return none.
    for (uint32_t n = 1; n < 60; ++n) {
        SCOPED_TRACE(n);
        Sketch* back = nullptr;
        StreamHandle h;
        ASSERT_EQ(OpenMemoryStreamCopy(good.data(), uint32_t(good.size()), &h), kResultOK);
        SetAllocFailureAfter(n);
        ResultCode rc = ReadSketch(h, &back, nullptr, FormatInfo{ 1, 4, 4 });
        // Allocation failure is switched back off right after the read, so that discarding the
        // stream and the checks below run with normal allocation.
        SetAllocFailureAfter(0);
        DiscardStream(h);
        EXPECT_TRUE(rc == kResultOK || rc == kResultOutOfMemory) << rc;
        EXPECT_EQ(back != nullptr, rc == kResultOK);
        if (back) FreeSketch(back);
    }
}

// Every geometry routine of the class table, and the object header, on a free object of
// each class: measure equals written, write-read-write gives the same bytes, swapping
// twice restores.
TEST_F(SketchIoTest, EveryClassGeometryCodecRoundTrips) {
    // Polygon interiors are skipped, as the comment inside the loop explains. Every other class
    // gets a filled object and a blank one to read into.
    for (int32_t c = 0; c < kClassCount; ++c) {
        SCOPED_TRACE(c);
        // Polygons keep their vertices in arrays of their own, and their saved copies
        // are vertex blocks, not object layouts: their codec is tested with polygons.
        if (c == kClassPolygonInterior) continue;
        const ObjectClassRecord& row = ObjectClassTable[c];
        const ObjectTemplate t = { kTypeFree, 0, 0, c, 1, kKindObject, 0x123456 };
        SketchObject* object = AllocObject(c, &t);
        SketchObject* blank = AllocObject(c, &t);
        ASSERT_TRUE(object && blank);
        // Recognisable values wherever a block of reals might be kept.
        auto* data = reinterpret_cast<double*>(reinterpret_cast<char*>(object) + sizeof(SketchObject));
        // The number of 8-byte slots after the header. At most 16 are filled, with 1.25, 2.5, 3.75
        // and so on, so that a value a codec drops or moves is visible.
        const uint32_t reals = (row.objectSize - uint32_t(sizeof(SketchObject))) / 8;
        for (uint32_t i = 0; i < reals && i < 16; ++i) data[i] = 1.25 * (i + 1);
        object->bounds = { 10, 20, 110, 70 };
        for (FormatInfo f : { FormatInfo{ 1, 4, 4 }, FormatInfo{ 1, 1, 1 } }) {
            // Classes without a geometry routine skip this check and are tested only through the
            // object header codec below.
            if (row.transferGeometry) ExpectCodecRoundTrip(row.transferGeometry, object, blank, row.objectSize, f);
        }
        ExpectCodecRoundTrip(TransferObjectHeader, object, blank, sizeof(ObjectTemplate), FormatInfo{ 1, 4, 4 });
        FreeMemory(object);
        FreeMemory(blank);
    }
}

// Forwards to TransferConstructionData unchanged, in the shape that the measure and read helpers
// take.
ResultCode TransferFixedTranslation(TransferContext* context) { return TransferConstructionData(context); }

TEST_F(SketchIoTest, EveryTransformationWithFixedValuesKeepsThemInItsRecord) {
    SketchObject* image = FreePoint();
    ASSERT_NE(image, nullptr);
    // For types 20 to 38 the measured size of the construction data record follows only from the
    // transform op's count of fixed 4-byte words.
    for (int32_t type = 20; type <= 38; ++type) {
        SCOPED_TRACE(type);
        const TransformOpRecord& row = TransformOpTable[ConstructionTypeTable[type].transformOp];
        image->constructionType = type;
        FreePtrList(&image->constructionData);
        if (row.fixedWords) {
            // The list holds the fixed block as raw items. For example, 12 words are 48 bytes,
            // which is six items on a 64-bit build.
            const int32_t items = int32_t(4 * row.fixedWords / sizeof(void*));
            ASSERT_TRUE(AllocPtrList(items, items, &image->constructionData));
            std::memset(PtrListData(image->constructionData), 0, 4 * row.fixedWords);
        }
        const uint32_t measured = MeasureCodecRecord(TransferConstructionData, image, FormatInfo{ 1, 4, 4 });
        // A type with fixed words measures a 4-byte code word plus its words: 12 words give 4 + 48
        // = 52. A type without fixed words writes no record.
        EXPECT_EQ(measured, row.fixedWords ? 4 + 4u * row.fixedWords : 0u);
    }
    FreePtrList(&image->constructionData);
}

TEST_F(SketchIoTest, FixedValuesOfATranslationInBothForms) {
    SketchObject* image = FreePoint();
    ASSERT_NE(image, nullptr);
    image->constructionType = 21;  // translation by a fixed horizontal and vertical
    sketch->settings.distanceUnit = 0;
    // Two length entries of three doubles each, 24 bytes apiece. Only the first two doubles of
    // each are copied, at offsets 0 and 24, and the third stays zero.
    const double words[6] = { 50.0, 50.0, 0.0, -20.0, -20.0, 0.0 };  // two length entries
    uint8_t block[48] = {};
    std::memcpy(block, words, 16);
    std::memcpy(block + 24, words + 3, 16);
    int32_t items = int32_t(48 / sizeof(void*));
    ASSERT_TRUE(AllocPtrList(items, items, &image->constructionData));
    std::memcpy(PtrListData(image->constructionData), block, 48);

    for (FormatInfo f : { FormatInfo{ 1, 4, 4 }, FormatInfo{ 1, 1, 1 } }) {
        SCOPED_TRACE(f.formatVersion);
        uint32_t measured = MeasureCodecRecord(TransferFixedTranslation, image, f);
        // Where formatVersion is 1 the record is 20 bytes and opens with a one-byte code.
        // Otherwise it is 52 bytes, 4 + 48, and opens with a 16-bit code, which is 17 in both
        // forms.
        EXPECT_EQ(measured, f.formatVersion == 1 ? 20u : 52u);
        std::vector<uint8_t> record(measured);
        TransferContext c;
        BeginWriteContext(&c, record.data(), measured, image, f);
        ASSERT_EQ(TransferFixedTranslation(&c), kResultOK);
        EXPECT_EQ(f.formatVersion == 1 ? record[0] : GetLE16(record.data()), 17);

        SketchObject* copy = FreePoint();
        copy->constructionType = 21;
        // Reading into a fresh copy of type 21 rebuilds the 48-byte block from the record alone.
        ASSERT_EQ(ReadCodecRecord(TransferFixedTranslation, copy, record.data(), measured, f), kResultOK);
        double back[6];
        std::memcpy(back, PtrListData(copy->constructionData), 16);
        std::memcpy(back + 3, reinterpret_cast<uint8_t*>(PtrListData(copy->constructionData)) + 24, 16);
        EXPECT_DOUBLE_EQ(back[0], 50.0);
        EXPECT_DOUBLE_EQ(back[3], -20.0);  // the compact form stores it negated and back
        EXPECT_DOUBLE_EQ(back[4], -20.0);

        // An unknown construction code leaves the object out.
        if (f.formatVersion == 1) record[0] = 250;
        else PutLE16(record.data(), 999);
        EXPECT_EQ(ReadCodecRecord(TransferFixedTranslation, copy, record.data(), measured, f), kResultSkippedObject);
    }
}

// The two wrappers pass the same sizes and converter and differ only in the fourth argument. The
// test shows that 1 adds the first parent's kind to the code word.
ResultCode TransferTwoReals(TransferContext* context) { return TransferCountedBlock(context, 16, 16, 0, ConvertRealFields); }
ResultCode TransferTwoRealsWithKind(TransferContext* context) {
    return TransferCountedBlock(context, 16, 16, 1, ConvertRealFields);
}

TEST_F(SketchIoTest, CountedAndRawBlocks) {
    SketchObject* p = FreePoint();
    ASSERT_NE(p, nullptr);
    p->constructionType = 71;  // plotted point by fixed values: two reals
    p->constructionData = Reals(3.5, -2.0);
    // 20 bytes: a 4-byte code word, then the two reals of 8 bytes each, so the second real starts
    // at offset 12.
    std::vector<uint8_t> bytes(MeasureCodecRecord(TransferTwoReals, p, FormatInfo{ 1, 4, 4 }));
    ASSERT_EQ(bytes.size(), 20u);
    TransferContext c;
    BeginWriteContext(&c, bytes.data(), 20, p, FormatInfo{ 1, 4, 4 });
    ASSERT_EQ(TransferTwoReals(&c), kResultOK);
    EXPECT_EQ(GetLE16(bytes.data()), ConstructionTypeTable[71].storedCode);
    EXPECT_EQ(GetLEReal(bytes.data() + 12), -2.0);

    SketchObject* q = FreePoint();
    q->constructionType = 71;
    ASSERT_EQ(ReadCodecRecord(TransferTwoReals, q, bytes.data(), 20, FormatInfo{ 1, 4, 4 }), kResultOK);
    double back[2];
    std::memcpy(back, PtrListData(q->constructionData), 16);
    EXPECT_EQ(back[0], 3.5);
    EXPECT_EQ(back[1], -2.0);
    // A 12-byte record holds only the first real. The read reports a shorter record and sets the
    // missing real to 0.
    EXPECT_EQ(ReadCodecRecord(TransferTwoReals, q, bytes.data(), 12, FormatInfo{ 1, 4, 4 }), kResultShorterRecord);
    std::memcpy(back, PtrListData(q->constructionData), 16);
    EXPECT_EQ(back[1], 0.0);
    std::vector<uint8_t> longer = bytes;
    longer.resize(28, 0);
    // Eight extra zero bytes make the record long: the two reals are still read, with a warning.
    EXPECT_EQ(ReadCodecRecord(TransferTwoReals, q, longer.data(), 28, FormatInfo{ 1, 4, 4 }), kResultRecordLong);
    PutLE16(bytes.data(), 999);
    EXPECT_EQ(ReadCodecRecord(TransferTwoReals, q, bytes.data(), 20, FormatInfo{ 1, 4, 4 }), kResultSkippedObject);
    // With the first parent's kind in the code word; an unknown kind leaves the object out.
    std::vector<uint8_t> kinds(20);
    BeginWriteContext(&c, kinds.data(), 20, p, FormatInfo{ 1, 4, 4 });
    ASSERT_EQ(TransferTwoRealsWithKind(&c), kResultOK);
    // Bytes 2 and 3 of the code word hold the kind, and an unknown kind there leaves the object
    // out.
    PutLE16(kinds.data() + 2, 999);
    EXPECT_EQ(ReadCodecRecord(TransferTwoRealsWithKind, q, kinds.data(), 20, FormatInfo{ 1, 4, 4 }), kResultSkippedObject);

    // Raw words, one in each list item.
    FreePtrList(&p->constructionData);
    for (uintptr_t w : { uintptr_t(1), uintptr_t(2), uintptr_t(0xDEADBEEF) })
        ASSERT_TRUE(PtrListAppend(&p->constructionData, reinterpret_cast<void*>(w)));
    // Three raw words measure 16 bytes, a 4-byte code word plus 4 bytes per word, so the third
    // word sits at offset 12.
    std::vector<uint8_t> raw(MeasureCodecRecord(TransferRawBlock, p, FormatInfo{ 1, 4, 4 }));
    ASSERT_EQ(raw.size(), 16u);
    BeginWriteContext(&c, raw.data(), 16, p, FormatInfo{ 1, 4, 4 });
    ASSERT_EQ(TransferRawBlock(&c), kResultOK);
    EXPECT_EQ(GetLE32(raw.data() + 12), 0xDEADBEEFu);
    ASSERT_EQ(ReadCodecRecord(TransferRawBlock, q, raw.data(), 16, FormatInfo{ 1, 4, 4 }), kResultOK);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(PtrListItem(q->constructionData, 2)), uintptr_t(0xDEADBEEF));
    // A 3-byte record cannot even hold the code word, so it is damaged.
    EXPECT_EQ(ReadCodecRecord(TransferRawBlock, q, raw.data(), 3, FormatInfo{ 1, 4, 4 }), kResultDamaged);
    PtrList pl = p->constructionData, ql = q->constructionData;
    // Swapping exchanges the construction data lists of p and q, and a second swap restores both.
    ASSERT_EQ(SwapCodecFields(TransferRawBlock, p, q), kResultOK);
    EXPECT_EQ(p->constructionData, ql);
    ASSERT_EQ(SwapCodecFields(TransferRawBlock, p, q), kResultOK);
    EXPECT_EQ(p->constructionData, pl);
}

}  // namespace

namespace {

// A picture keeps its sizes (record 2316) and its image (record 8002) through a page.
TEST_F(SketchIoTest, PictureSizesAndImageRoundTrip) {
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassPicture, 1, kKindPicture, 0 };
    SketchObject* picture = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
    ASSERT_NE(picture, nullptr);
    // Zero-size bounds at (10, 20). Setting right to 90 below gives a width of 80, while the
    // natural size stays that of the image.
    picture->bounds = { 10, 20, 10, 20 };
    // The test image is 7 wide with height -5. The natural height reads back as 5, the absolute
    // value.
    SetClipboardPicture(MakeTestDib(7, -5));
    PictureHandles handles{};
    ASSERT_TRUE(GetPictureFromClipboard(&handles));
    AttachPictureHandles(picture, &handles);
    // An empty block replaces the clipboard picture once the handles are attached to the object.
    SetClipboardPicture(GlobalBlock());
    picture->bounds.right = 90;  // resized: the natural size stays
    SyncPictureSize(picture);
    const std::vector<uint8_t> bytes = Write(sketch, true, false);
    EXPECT_NE(Find(bytes, kTagPictureDib), std::string::npos);
    Sketch* back = nullptr;
    ASSERT_EQ(Read(bytes, &back, FormatInfo{ 1, 4, 4 }), kResultOK);
    SketchObject* read = back->firstObject;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->objectClass, kClassPicture);
    const PictureData* d = PictureDataOf(read);
    EXPECT_EQ(d->width, 80);
    EXPECT_EQ(d->height, 5);
    EXPECT_EQ(d->naturalWidth, 7);
    EXPECT_EQ(d->naturalHeight, 5);
    ASSERT_NE(PictureDib(read), nullptr);
    EXPECT_EQ(PictureDib(read)->Size(), PictureDib(picture)->Size());
    FreeSketch(back);
    // The fixture's sketch is made current again after the read sketch has been freed.
    SetCurrentSketch(sketch, nullptr);
}

}  // namespace

namespace {

// The caption's layout written as plain text, the form the merged text tests compare.
std::string PlainText(SketchObject* o) { return WriteLayout(CaptionDataOf(o)->layout, kWritePlainText); }

}  // namespace

// Merged and pegged texts find their references again when read: the records follow the
// parents read with them, and the first refresh shows the parts.
TEST_F(SketchIoTest, MergedAndPeggedTextsReadBackLive) {
    // With the caption and the point selected, MergeTextCommand(1) makes a pegged text. With only
    // the caption selected, MergeTextCommand(0) makes a merged text. Sketch order ends up as p,
    // caption, pegged, merged.
    SketchObject* p = PointAt(40, 50);
    SketchObject* c = FreeCaption(10, 10);
    LayoutNode* tree = nullptr;
    ASSERT_EQ(ParseLayoutString(&tree, "<H<T'Name'>>", nullptr), kLayoutParseOK);
    CaptionInit init{ tree, CaptionDataOf(c)->style, 10, 10 };
    ASSERT_TRUE(SetObjectTextLayout(c, &init));
    RecomputeObject(c, nullptr, true);
    DeselectAll();
    SelectSketchObject(c);
    SelectSketchObject(p);
    ASSERT_EQ(MergeTextCommand(1), kResultOK);
    DeselectAll();
    SelectSketchObject(c);
    ASSERT_EQ(MergeTextCommand(0), kResultOK);
    std::vector<SketchObject*> order = Order(sketch);
    ASSERT_EQ(order.size(), 4u);
    const std::string pegged = PlainText(order[2]);
    const std::string merged = PlainText(order[3]);
    EXPECT_EQ(pegged, "Name");
    EXPECT_EQ(merged, "Name");
    std::vector<uint8_t> bytes = Write(sketch, true, false);
    SaveFuzzSeed("sketch_body_fuzz", "merged_texts", bytes);
    Sketch* back = nullptr;
    ASSERT_EQ(Read(bytes, &back, FormatInfo{ 1, 4, 4 }), kResultOK);
    Sketch* before = nullptr;
    SetCurrentSketch(back, &before);
    order = Order(back);
    ASSERT_EQ(order.size(), 4u);
    // The text parts are filled in only by the first recompute after the read.
    RecomputeSketch(false);
    EXPECT_EQ(order[2]->constructionType, kTypePeggedText);
    EXPECT_EQ(order[3]->constructionType, kTypeMergedText);
    for (SketchObject* o : { order[2], order[3] }) {
        int32_t slots = 0;
        // One reference fills kSlotsPerReference slots, and the first slot points back at the
        // caption read with the page.
        PtrListSize(CaptionDataOf(o)->valueSlots, &slots);
        EXPECT_EQ(slots, kSlotsPerReference);
        EXPECT_EQ(PtrListItem(CaptionDataOf(o)->valueSlots, 0), order[1]);
    }
    EXPECT_EQ(PlainText(order[2]), pegged);
    EXPECT_EQ(PlainText(order[3]), merged);
    SetCurrentSketch(before, nullptr);
    FreeSketch(back);
}

namespace {

// A coordinate system with its measurements reads back whole: the grid form from its
// record, the units from its axes, and the same bytes when written again.
TEST_F(SketchIoTest, ACoordinateSystemAndItsMeasurementsReadBack) {
    sketch->windowRect = { 0, 0, 200, 200 };
    sketch->settings.distanceUnit = kDistancePixels;
    // At the origin with pixel distances. The read-back expects both axis units to be 10 after the
    // recompute.
    SketchObject* system = CreateCoordSystem(0, 0, 0, kGridRectangular);
    ASSERT_NE(system, nullptr);
    SketchObject* p = PointAt(130, 60);
    ASSERT_NE(Build(53, { p, system }), nullptr);
    // A page flag set so that the header round trip can be checked.
    sketch->pageFlags = 1;
    const std::vector<uint8_t> bytes = Write(sketch, true, false);
    SaveFuzzSeed("sketch_body_fuzz", "coordinate_system_page", bytes);
    Sketch* back = nullptr;
    ASSERT_EQ(Read(bytes, &back, FormatInfo{ 1, 4, 4 }), kResultOK);
    ASSERT_NE(back, nullptr);
    Sketch* before = nullptr;
    SetCurrentSketch(back, &before);
    RecomputeSketch(false);
    SketchObject* read = nullptr;
    for (SketchObject* o : Order(back)) {
        if (o->objectClass == kClassCoordinateSystem) read = o;
    }
    ASSERT_NE(read, nullptr);
    // Reading registers the system in the page's marks table as well as in the object chain.
    EXPECT_EQ(back->marks[20].object, read);
    EXPECT_EQ(CoordSystemOf(read)->gridForm, kGridRectangular);
    EXPECT_DOUBLE_EQ(CoordSystemOf(read)->unitX, 10);
    EXPECT_DOUBLE_EQ(CoordSystemOf(read)->unitY, 10);
    EXPECT_EQ(back->pageFlags, 1);
    SetCurrentSketch(before, nullptr);
    EXPECT_EQ(Write(back, true, false), bytes);
    FreeSketch(back);
}

// An iteration keeps its counts, depth, flags and seed (record 2314) through a page, and
// a stored map count that its parents cannot hold is refused.
TEST_F(SketchIoTest, IterationRoundTripsAndDisagreeingCountsAreRefused) {
    BuildPage();
    // Handed to BuildIteration as its entries, with one seed and one map. Depth 3, final-only and
    // preview are set away from their defaults.
    SketchObject* seeds[] = { a, mid };
    IterationBuild build{};
    build.entries = seeds;
    build.seedCount = 1;
    build.mapCount = 1;
    build.depth = 3;
    build.finalOnly = 1;
    build.preview = 1;
    SketchObject* iteration = BuildIteration(&build);
    ASSERT_NE(iteration, nullptr);
    RecomputeSketch(false);
    const IterationParameters stored = IterationDataOf(iteration)->parameters;
    const std::vector<uint8_t> bytes = Write(sketch, true, false);
    SaveFuzzSeed("sketch_body_fuzz", "iteration_page", bytes);
    // The iteration's parameter record. Its payload is 24 bytes, which is checked before that
    // payload is copied out.
    const size_t at = Find(bytes, 2314);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(GetLE32(bytes.data() + at), 24u);
    // The geometry records target takes a subject byte (12: the iteration) before the payload.
    std::vector<uint8_t> record{ 12 };
    // Copies the 24 payload bytes, from 8 to 32 past the head, behind the subject byte.
    record.insert(record.end(), bytes.begin() + std::ptrdiff_t(at) + 8, bytes.begin() + std::ptrdiff_t(at) + 32);
    SaveFuzzSeed("geometry_records_fuzz", "iteration_record", record);

    Sketch* back = nullptr;
    ASSERT_EQ(Read(bytes, &back, FormatInfo{ 1, 4, 4 }), kResultOK);
    SketchObject* read = nullptr;
    int32_t images = 0;
    for (SketchObject* o : Order(back)) {
        if (o->objectClass == kClassIteration) read = o;
        if (o->objectClass == kClassIteratedImage) ++images;
    }
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(images, 2);  // of the segment and of the midpoint
    const IterationParameters& p = IterationDataOf(read)->parameters;
    EXPECT_EQ(p.seedCount, stored.seedCount);
    EXPECT_EQ(p.mapCount, stored.mapCount);
    EXPECT_EQ(p.depth, 3);
    EXPECT_EQ(p.finalOnly, 1);
    EXPECT_EQ(p.seed, stored.seed);
    FreeSketch(back);
    // The fixture's sketch is made current again after the read sketch has been freed.
    SetCurrentSketch(sketch, nullptr);

    // 61,456 maps would wrap the image count; the parents hold one.
    std::vector<uint8_t> damaged = bytes;
    // Writes 61456 as a 16-bit value at payload offset 8, the field the damaged seed is named for.
    // The parents hold one map, so the read refuses the page.
    PutLE16(damaged.data() + at + 8 + 8, 61456);
    SaveFuzzSeed("sketch_body_fuzz", "iteration_counts_disagree", damaged);
    back = nullptr;
    EXPECT_EQ(Read(damaged, &back, FormatInfo{ 1, 4, 4 }), kResultDamaged);
    if (back) FreeSketch(back);
    SetCurrentSketch(sketch, nullptr);
}

}  // namespace
