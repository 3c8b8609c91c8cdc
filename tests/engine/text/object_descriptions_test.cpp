/*
 * Tests of the sentences and fields that describe sketch objects, built on objects that the
 * NamedObjectsTest fixture makes and names. Describe renders a whole sentence into a fixed buffer.
 * Field reads the text of a single code letter in two calls: one to measure, one to fill. Bytes
 * packs raw construction data into a pointer list, so that transformations can be given stored
 * values without running their commands. The cases cover parent names, lists, stored values with
 * units, which template a code selects, table counts, and a heap description whose allocation
 * fails.
 */
#include "engine/text/object_descriptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "named_objects.h"
#include "engine/text/number_text.h"
#include "engine/text/object_labels.h"
#include "engine/text/string_groups.h"

namespace {

// Adds text helpers to NamedObjectsTest, so every test works on the fixture's sketch and its named
// points.
class DescriptionTest : public NamedObjectsTest {
protected:


    // The 512-byte buffer bounds the sentence; the longest sentence checked here is the
    // translation with its two formatted numbers.
    static std::string Describe(SketchObject* o) {
        char text[512];
        DescribeObjectInto(o, text, sizeof text, false);
        return text;
    }

    // The first call, with capacity 0 and no buffer, returns the needed length. The string is
    // sized to exactly that length, and the second call must report the same count, so no
    // terminator is written inside the string.
    static std::string Field(SketchObject* o, char code) {
        ObjectTextContext c{ o, 0 };
        const uint32_t n = ObjectDescriptionField(code, &c, 0, nullptr);
        std::string text(n, '\0');
        EXPECT_EQ(ObjectDescriptionField(code, &c, n, text.data()), n);
        return text;
    }

    // Construction data of the given bytes, as the transformations keep it.
    static PtrList Bytes(const std::vector<uint8_t>& bytes) {
        PtrList list = 0;
        // The byte count rounds up to whole pointer-sized words. With 8-byte pointers, 56 bytes
        // make 7 words and 57 bytes make 8. Only bytes.size() bytes are copied into the list.
        const int32_t words = int32_t((bytes.size() + sizeof(void*) - 1) / sizeof(void*));
        EXPECT_TRUE(AllocPtrList(words, words, &list));
        std::memcpy(PtrListData(list), bytes.data(), bytes.size());
        return list;
    }
};

TEST_F(DescriptionTest, SentencesNameTheObjectAndItsParents) {
    SketchObject* a = Named("A");
    SketchObject* b = Named("B");
    SketchObject* c = Named("C");
    ClassData<PointData>(b)->position = { 10, 0 };
    RecomputeObject(b, nullptr, true);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    SketchObject* m = Build(kTypeMidpoint, { ab });
    ASSERT_EQ(SetObjectLabel(m, "C", false), 0);
    // Descriptions use the labels as they are: the segment is numbered until its name
    // is asked for.
    EXPECT_EQ(Describe(m), "Midpoint C is the midpoint of Segment #1.");
    // Asking for the label at kLabelFromParents gives the segment its name AB, and the second
    // description picks that name up.
    char name[kLabelBufferSize];
    GetObjectLabel(ab, kLabelFromParents, name, nullptr);
    EXPECT_EQ(Describe(m), "Midpoint C is the midpoint of Segment AB.");
    // A missing parent is named; several are counted.
    ab->exists = 0;
    m->exists = 0;
    EXPECT_EQ(Describe(m),
              "Midpoint C is the midpoint of Segment AB. It does not currently exist because Segment AB does not exist.");
    // Existence is restored so the later field checks describe a present segment.
    ab->exists = 1;

    // A repeats as the closing vertex: the sentence counts 3 vertices, while field 'x' counts all
    // 4 parents.
    SketchObject* polygon = Raw(kTypePolygonInterior, kClassPolygonInterior, kKindPolygonInterior, { a, b, c, a });
    EXPECT_NE(Describe(polygon).find("is a polygon of 3 vertices."), std::string::npos);
    EXPECT_EQ(Field(polygon, 'x'), "4");
    EXPECT_EQ(Field(polygon, 'Y'), "Points");
    EXPECT_EQ(Field(m, 'Y'), "Segment");
    EXPECT_EQ(Field(polygon, 'b'), "A");
    EXPECT_EQ(Field(polygon, 'C'), "Point B");
    // A code naming a parent the object does not have gives nothing.
    EXPECT_EQ(Field(m, 'c'), "");
    EXPECT_EQ(Field(m, 'C'), "");
}

TEST_F(DescriptionTest, ListsOfParents) {
    SketchObject* p[7];
    const char* names[7] = { "A", "B", "C", "D", "E", "F", "G" };
    for (int i = 0; i < 7; ++i) p[i] = Named(names[i]);
    SketchObject* button =
        Raw(kTypeActionButton, kClassActionButton, kKindActionButton, { p[0], p[3], p[1], p[4], p[2], p[5] });
    // Class data word 0 set to 3 selects moving. The parents alternate A, D, B, E, C, F, and the
    // sentence pairs them as A, B, C moved to D, E, F.
    ClassData<int32_t>(button)[0] = 3;  // a move button
    EXPECT_EQ(Describe(button), "This button moves Points A, B, C to Points D, E, F.");
    // Seven parents: field 'I' lists six and ends with an ellipsis.
    SketchObject* rule = Raw(kTypeIterationRule, kClassIteration, 51, { p[0], p[1], p[2], p[3], p[4], p[5], p[6] });
    EXPECT_EQ(Field(rule, 'I'), "Points A, B, C, D, E, F...");
}

TEST_F(DescriptionTest, StoredValuesWithTheirUnits) {
    // A translation by 2 cm horizontally and 1 cm vertically: values at bytes 8 and 32,
    // the distance unit (1, cm) at byte 16.
    std::vector<uint8_t> data(56, 0);
    const double h = 2.0, v = 1.0;
    const int32_t cm = 1;
    std::memcpy(data.data() + 8, &h, 8);
    std::memcpy(data.data() + 16, &cm, 4);
    std::memcpy(data.data() + 32, &v, 8);
    SketchObject* a = Named("A");
    SketchObject* image = Raw(21, kClassPoint, kKindPoint, { a }, Bytes(data));
    ASSERT_EQ(SetObjectLabel(image, "A'", false), 0);
    char two[64], one[64];
    // The expected numbers come from FormatNumberText, so the test does not fix the number format.
    FormatNumberText(two, sizeof two, 2.0, false);
    FormatNumberText(one, sizeof one, 1.0, false);
    EXPECT_EQ(Describe(image), std::string("Point A' is the translation of Point A by ") + two + " cm horizontally and " +
                                   one + " cm vertically.");
    EXPECT_EQ(Field(image, '7'), two);
    // The same stored value read through code '5' carries the word radians.
    EXPECT_EQ(Field(image, '5'), std::string(two) + " radians");
    // Too little data: the value is left out.
    SketchObject* bare = Raw(21, kClassPoint, kKindPoint, { a });
    EXPECT_EQ(Field(bare, '1'), "");
}

TEST_F(DescriptionTest, TemplatesChosenByCode) {
    SketchObject* a = Named("A");
    SketchObject* b = Named("B");
    SketchObject* c = Named("C");
    SketchObject* s = Build(kTypeSegment, { a, b });
    SketchObject* t = Build(kTypeSegment, { b, c });
    struct Case {
        const char* name;
        SketchObject* object;
        int32_t variant;
        int32_t item;
    };
    SketchObject* ratio2 = Raw(51, kClassMeasurement, 46, { s, t });
    SketchObject* ratio3 = Raw(51, kClassMeasurement, 46, { a, b, c });
    SketchObject* caption = Raw(kTypeFree, kClassCaption, kKindCaption, {});
    SketchObject* hide = Raw(kTypeActionButton, kClassActionButton, kKindActionButton, { a });
    SketchObject* toggle = Raw(kTypeActionButton, kClassActionButton, kKindActionButton, { a });
    // Class data word 2 set to 4 moves this button from template 74 to 83.
    ClassData<int32_t>(toggle)[2] = 4;
    SketchObject* moves = Raw(kTypeActionButton, kClassActionButton, kKindActionButton, { a, b, c, a });
    // Word 0 set to 3 makes a move button; variant 1 selects its to-points template, 82.
    ClassData<int32_t>(moves)[0] = 3;
    const Case cases[] = {
        { "ratio of segments", ratio2, 0, 52 }, { "ratio of points", ratio3, 0, 53 },
        { "free caption", caption, 0, 99 },     { "hide button", hide, 0, 74 },
        { "hide or show", toggle, 0, 83 },      { "move", moves, 0, 77 },
        { "move to points", moves, 1, 82 },     { "segment", s, 0, 2 },
    };
    for (const Case& k : cases) {
        // The trace names the failing case in the loop's output.
        SCOPED_TRACE(k.name);
        EXPECT_EQ(DescriptionTemplateIndex(k.object, k.variant), k.item);
    }
    // Every template the sentence group holds reads verbatim, periods and blanks included.
    EXPECT_STREQ(GroupText(kGroupDescriptions, 6), "^A is centered at ^B with radius equal in length to ^C^#");
    EXPECT_STREQ(GroupText(kGroupDescriptions, 85),
                 "^A is the image of ^B parametrically colored in RGB by (^e, ^d, ^c) over domains from ^9 to ^0 .^#");
    EXPECT_STREQ(GroupText(kGroupNonexistence, 2), " It does not currently exist because ^A does not exist.");
}

// A table counts its measurements, one in the singular (the sentence of a table as the
// command makes it is checked with that command).
TEST_F(DescriptionTest, TablesCountTheirMeasurements) {
    SketchObject* a = Named("A");
    SketchObject* b = Named("B");
    SketchObject* c = Named("C");
    SketchObject* ab = Raw(kTypeDistance, kClassMeasurement, kKindDistanceMeasurement, { a, b });
    SketchObject* bc = Raw(kTypeDistance, kClassMeasurement, kKindDistanceMeasurement, { b, c });
    // Kind 66 is a table whose parents are the measurements it counts: one gives the singular
    // sentence, two the plural.
    SketchObject* one = Raw(kTypeMeasurementTable, kClassTable, 66, { ab });
    SketchObject* two = Raw(kTypeMeasurementTable, kClassTable, 66, { ab, bc });
    EXPECT_EQ(Field(one, 'X'), "1");
    EXPECT_EQ(Field(two, 'X'), "2");
    EXPECT_STREQ(GroupText(kGroupDescriptions, DescriptionTemplateIndex(one, 0)), "^A tabulates ^X measurement.");
    EXPECT_STREQ(GroupText(kGroupDescriptions, DescriptionTemplateIndex(two, 0)), "^A tabulates ^X measurements.");
    EXPECT_EQ(DescriptionTemplateIndex(one, 1), 104);  // the step layout names the values
    // Counting vertices: one object, alone or repeated, is one.
    EXPECT_EQ(Field(Raw(kTypePolygonInterior, kClassPolygonInterior, kKindPolygonInterior, { a, a }), 'X'), "1");
}

TEST_F(DescriptionTest, HeapDescriptionsFailCleanly) {
    SketchObject* a = Named("A");
    char* text = DescribeObject(a, false);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Point A is an independent object.");
    FreeMemory(text);
    // With an allocation failure set, DescribeObject returns null rather than partial text. The
    // setting is put back to 0 before the test ends.
    SetAllocFailureAfter(1);
    EXPECT_EQ(DescribeObject(a, false), nullptr);
    SetAllocFailureAfter(0);
}

}  // namespace
