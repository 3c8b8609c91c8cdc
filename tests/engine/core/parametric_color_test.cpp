// Colours that follow values: the mapping onto 0..1, the spectrum, grey and HSV colours,
// and the images of type 79 that carry them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/construction_data.h"
#include "engine/core/parametric_color.h"
#include "engine/core/services/geometry_codecs.h"
#include "engine/docio/construction_data_codec.h"
#include "engine/docio/record_codecs.h"
#include "sketch_fixture.h"

namespace {

// Used both as a range end and as a value, so each mapping test can check which side of the range
// an infinity falls on.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Holds colour channels as plain ints so that two colours can be compared with EXPECT_EQ. The
// stream operator below lets gtest print a mismatch as "r,g,b".
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << c.r << "," << c.g << "," << c.b; }

// Takes red from the low byte, green from the next and blue from the third. For example, 0xFF7F3F
// gives 63,127,255.
Rgb Color(uint32_t colorRef) { return { int(colorRef & 0xFF), int(colorRef >> 8 & 0xFF), int(colorRef >> 16 & 0xFF) }; }

// Packs the mode word and range into the fixed-size byte form and wraps it as the construction
// data that Build and ConstructObjectEx take. The record test below shows the same three fields on
// disk.
PtrList ColorData(uint32_t modeWord, double from, double to) {
    uint8_t bytes[kParametricColorDataBytes];
    PackParametricColorData({ modeWord, from, to }, bytes);
    return DataBlock(bytes, sizeof bytes);
}

}  // namespace

// The table pins three repeat modes. Mode 0 clamps to 0..1. Mode 1 keeps the fractional part, so
// 1.25 gives 0.25 and -0.25 gives 0.75. Mode 2 reflects on odd whole parts, so 1.25 gives
// 1-0.25=0.75, and 15 in 0..10 is t=1.5, giving 0.5. At an exact whole number in modes 1 and 2, an
// odd one maps to 1 and an even one to 0.
TEST(ParametricColor, MapsValuesOntoTheUnitRange) {
    struct Case { double v, from, to; int32_t mode; double t; };
    const Case cases[] = {
        { 1.25, 0, 1, 1, 0.25 }, { 1.0, 0, 1, 1, 1 }, { 2.0, 0, 1, 1, 0 }, { 3.0, 0, 1, 1, 1 },
        { 1.25, 0, 1, 2, 0.75 }, { 2.0, 0, 1, 2, 0 }, { 2.5, 0, 1, 2, 0.5 },
        { -3, 0, 1, 0, 0 }, { 7, 0, 1, 0, 1 }, { 0.5, 0, 1, 0, 0.5 },
        { 0, 0, 10, 2, 0 }, { 5, 0, 10, 2, 0.5 }, { 10, 0, 10, 2, 1 }, { 15, 0, 10, 2, 0.5 }, { 20, 0, 10, 2, 0 },
        { -0.25, 0, 1, 1, 0.75 }, { -0.25, 0, 1, 2, 0.25 },
        // A reversed range runs the other way.
        { 2.5, 10, 0, 1, 0.75 },
        // Far beyond any integer: the parity is still taken.
        { 3e300, 0, 1, 2, 0 }, { 1e19 + 2048, 0, 1, 1, 0 },
        // Not repeating, an infinite value sticks to the end it lies beyond.
        { kInf, 0, 1, 0, 1 }, { -kInf, 0, 1, 0, 0 }, { kInf, 10, 0, 0, 0 }, { -kInf, 10, 0, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " in " << c.from << ".." << c.to << " mode " << c.mode);
        // Starts at -1, off the expected results, so a call that reports success without writing t
        // fails the comparison.
        double t = -1;
        ASSERT_TRUE(MapParameterToUnit(c.v, c.from, c.to, c.mode, &t));
        EXPECT_DOUBLE_EQ(t, c.t);
    }
}

// Each case here must fail in the mapping and in both colour functions alike. The colour functions
// are given mode 2 and the mapping mode 1, so the failure does not hang on one mode.
TEST(ParametricColor, ValuesWithoutAPlaceInTheRangeDoNotMap) {
    struct Case { double v, from, to; };
    const Case cases[] = {
        { 3, 2, 2 }, { 0, 0, 0 }, { 1, 0, kInf }, { 1, -kInf, 0 }, { kInf, 0, 1 }, { std::nan(""), 0, 1 },
        { 1e308, -1e308, 1e-300 },  // the quotient overflows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " in " << c.from << ".." << c.to);
        // 42 lies outside 0..1, so the check below proves that a failed mapping leaves its output
        // untouched.
        double t = 42;
        EXPECT_FALSE(MapParameterToUnit(c.v, c.from, c.to, 1, &t));
        EXPECT_EQ(t, 42);
        uint8_t r, g, b;
        EXPECT_FALSE(ParametricColorFromValue(c.v, c.from, c.to, 2, true, &r, &g, &b));
        EXPECT_FALSE(ParametricColorFrom3Values(0.5, c.v, 0.5, c.from, c.to, 2, true, &r, &g, &b));
    }
    // Not repeating, an infinite end, a range of no width, no number at all or a
    // quotient that overflows from finite numbers still have no place.
    const Case unplaced[] = {
        { kInf, 0, kInf }, { -kInf, -kInf, 0 }, { kInf, 2, 2 }, { std::nan(""), 0, 1 }, { 1e308, -1e308, 1e-300 },
    };
    for (const Case& c : unplaced) {
        SCOPED_TRACE(testing::Message() << c.v << " in " << c.from << ".." << c.to << " not repeating");
        double t = 42;
        EXPECT_FALSE(MapParameterToUnit(c.v, c.from, c.to, 0, &t));
    }
}

// With one value, the flag picks the spectrum (true) or a grey ramp (false). With three values, it
// picks red, green and blue (true) or hue, saturation and value (false). Channels are truncated:
// 0.25×255=63.75 gives 63.
TEST(ParametricColor, SpectrumGreyAndThreeValueColours) {
    struct Case { const char* name; double a, b, c; int32_t values; bool flag; Rgb out; };
    const Case cases[] = {
        // One value over 0..1, mode 1: the spectrum's bands, exactly as truncated.
        { "violet", 0, 0, 0, 1, true, { 233, 0, 255 } },
        { "blue", 0.19, 0, 0, 1, true, { 0, 0, 254 } },
        { "green", 0.43, 0, 0, 1, true, { 0, 254, 2 } },
        { "red", 0.9, 0, 0, 1, true, { 255, 0, 0 } },
        { "orange", 0.7, 0, 0, 1, true, { 209, 169, 0 } },
        { "grey", 0.5, 0, 0, 1, false, { 127, 127, 127 } },
        // Three values: red, green, blue; or hue, saturation, value.
        { "rgb", 0.25, 0.5, 1, 3, true, { 63, 127, 255 } },
        { "hsv red", 0, 1, 1, 3, false, { 255, 0, 0 } },
        { "hsv green", 1.0 / 3, 1, 1, 3, false, { 0, 255, 0 } },
        { "hsv hue 1", 1, 1, 1, 3, false, { 255, 0, 255 } },
        { "hsv no saturation", 0.6, 0, 0.5, 3, false, { 127, 127, 127 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting each channel at 1 means a channel the call never writes cannot pass as a 0 or
        // 255 expectation.
        uint8_t r = 1, g = 1, b = 1;
        if (c.values == 1) ASSERT_TRUE(ParametricColorFromValue(c.a, 0, 1, 1, c.flag, &r, &g, &b));
        else ASSERT_TRUE(ParametricColorFrom3Values(c.a, c.b, c.c, 0, 1, 1, c.flag, &r, &g, &b));
        EXPECT_EQ((Rgb{ r, g, b }), c.out);
    }
}

// Over a range of 1300 to 1310 by repeat mode: a value inside, at the top end, and
// beyond either end, as the spectrum, the grey ramp and the three-value colours give
// them in doubles. 255 x 0.6 truncates to 153: a unit that keeps more precision than a
// double in its registers would make it 152.
TEST(ParametricColor, ColoursOverARangeByRepeatMode) {
    // Over 1300..1310 the value 1302 is t=0.2 in every mode. 1312 is t=1.2: mode 1 gives 0.2, the
    // same blue as 1302, and mode 2 gives 0.8. 1297 is t=-0.3: mode 0 clamps it to violet, mode 1
    // gives 0.7 (the orange of 1307), and mode 2 gives 0.3. 1320 is t=2, an even whole number, so
    // modes 1 and 2 give violet.
    struct Case { double v; int32_t mode; Rgb spectrum; };
    const Case cases[] = {
        { 1302, 0, { 0, 21, 254 } },   { 1302, 1, { 0, 21, 254 } },   { 1302, 2, { 0, 21, 254 } },
        { 1307, 0, { 209, 169, 0 } },  { 1305, 2, { 69, 249, 0 } },
        { 1310, 0, { 255, 0, 0 } },    { 1310, 1, { 255, 0, 0 } },    { 1310, 2, { 255, 0, 0 } },
        { 1312, 0, { 255, 0, 0 } },    { 1312, 1, { 0, 21, 254 } },   { 1312, 2, { 244, 94, 0 } },
        { 1297, 0, { 233, 0, 255 } },  { 1297, 1, { 209, 169, 0 } },  { 1297, 2, { 0, 179, 201 } },
        { 1320, 0, { 255, 0, 0 } },    { 1320, 1, { 233, 0, 255 } },  { 1320, 2, { 233, 0, 255 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " mode " << c.mode);
        uint8_t r = 1, g = 1, b = 1;
        ASSERT_TRUE(ParametricColorFromValue(c.v, 1300, 1310, c.mode, true, &r, &g, &b));
        EXPECT_EQ((Rgb{ r, g, b }), c.spectrum);
    }
    // Here 1306 maps to 0.6, and the grey ramp gives 255×0.6 truncated, which is 153 on every
    // channel.
    uint8_t r = 1, g = 1, b = 1;
    ASSERT_TRUE(ParametricColorFromValue(1306, 1300, 1310, 0, false, &r, &g, &b));
    EXPECT_EQ((Rgb{ r, g, b }), (Rgb{ 153, 153, 153 }));
    // The three values map one by one to 0.2, 0.6 and 1, giving 51,153,255. Passing those unit
    // values directly in mode 2 must agree.
    ASSERT_TRUE(ParametricColorFrom3Values(1302, 1306, 1310, 1300, 1310, 0, true, &r, &g, &b));
    EXPECT_EQ((Rgb{ r, g, b }), (Rgb{ 51, 153, 255 }));
    ASSERT_TRUE(ParametricColorFrom3Values(0.2, 0.6, 1, 0, 1, 2, true, &r, &g, &b));
    EXPECT_EQ((Rgb{ r, g, b }), (Rgb{ 51, 153, 255 }));
}

namespace {

class ParametricImage : public SketchTest {};

}  // namespace

// In the mode word, the low nibble is the repeat mode. The high nibble picks the colour form: 0x10
// is the spectrum, 0x20 is grey, 0x30 is red, green and blue, and 0x40 is hue, saturation and
// value. This image is of point class and sits where its source point is.
TEST_F(ParametricImage, OneValueColoursACopyOfTheSourceAndFollowsTheValue) {
    SketchObject* p = PointAt(40, 60);
    SketchObject* d = Value(5);
    SketchObject* image = Build(kTypeParametricColor, { p, d }, nullptr, ColorData(0x10 | 2, 0, 10));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->objectClass, kClassPoint);
    EXPECT_EQ(image->exists, 1);
    EXPECT_EQ(PointPosition(image).x, 40);
    EXPECT_EQ(PointPosition(image).y, 60);
    uint8_t r, g, b;
    ASSERT_TRUE(ParametricColorFromValue(5, 0, 10, 2, true, &r, &g, &b));
    EXPECT_EQ(Color(image->color), (Rgb{ r, g, b }));

    // Grey through the same range (of another point: images of the same parents are one
    // object); then the value becomes undefined and defined again.
    SketchObject* grey = Build(kTypeParametricColor, { PointAt(5, 5), d }, nullptr, ColorData(0x20 | 2, 0, 10));
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(Color(grey->color), (Rgb{ 127, 127, 127 }));
    // Making the value undefined must remove both images that depend on it.
    SetValue(d, 5, false);
    RecomputeSketch(false);
    EXPECT_EQ(image->exists, 0);
    EXPECT_EQ(grey->exists, 0);
    // An infinite value has no place in 0..10 under mode 2, so the image must still not exist.
    SetValue(d, kInf);
    RecomputeSketch(false);
    EXPECT_EQ(image->exists, 0);
    // Moving the source point at the same time checks that the image follows both its position and
    // its value once it exists again.
    SetValue(d, 15);
    SetPointPosition(p, 70, 20, 1, nullptr, false);
    RecomputeSketch(false);
    EXPECT_EQ(image->exists, 1);
    EXPECT_EQ(PointPosition(image).x, 70);
    // In mode 2, 15 over 0..10 is t=1.5, which reflects to 0.5, giving grey 127.
    EXPECT_EQ(Color(grey->color), (Rgb{ 127, 127, 127 }));  // 15 runs back to the middle
}

TEST_F(ParametricImage, ThreeValuesTakeRedFromTheFirstPicked) {
    SketchObject* a = Value(0.25);
    SketchObject* b = Value(0.5);
    SketchObject* c = Value(1);
    SketchObject* p = PointAt(10, 10);
    // Parents keep the values newest first: C, B, A.
    SketchObject* image = Build(kTypeParametricColor, { p, c, b, a }, nullptr, ColorData(0x30 | 1, 0, 1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Color(image->color), (Rgb{ 63, 127, 255 }));
    // A second point keeps this image apart from the first, and its colour must match the
    // three-value call with the flag false.
    SketchObject* hsv = Build(kTypeParametricColor, { PointAt(20, 20), c, b, a }, nullptr, ColorData(0x40 | 1, 0, 1));
    ASSERT_NE(hsv, nullptr);
    uint8_t r, g, bl;
    ASSERT_TRUE(ParametricColorFrom3Values(0.25, 0.5, 1, 0, 1, 1, false, &r, &g, &bl));
    EXPECT_EQ(Color(hsv->color), (Rgb{ r, g, bl }));
}

// None of these parent counts or ranges gives a colour, so the image must not exist. Its stored
// data must still read back unchanged, with mode word 0x31 and the same upper end.
TEST_F(ParametricImage, StoredFormsWithoutAColourDoNotExistButKeepTheirBytes) {
    SketchObject* p = PointAt(10, 10);
    SketchObject* a = Value(0.25);
    SketchObject* b = Value(0.5);
    struct Case { const char* name; std::vector<SketchObject*> parents; double from, to; };
    const Case cases[] = {
        { "two values", { p, a, b }, 0, 1 },
        { "four values", { p, a, b, a, b }, 0, 1 },
        { "no value", { p }, 0, 1 },
        { "empty range", { p, a }, 3, 3 },
        { "infinite end", { p, a }, 0, kInf },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list starts as 0 and grows through PtrListAppend. The same value may appear twice in
        // the list.
        PtrList parents = 0;
        for (SketchObject* o : c.parents) ASSERT_TRUE(PtrListAppend(&parents, o));
        const ObjectTemplate t = { kTypeParametricColor, 0, 0, kClassPoint, 1, kKindPoint, 0 };
        SketchObject* image =
            ConstructObjectEx(&t, nullptr, parents, ColorData(0x30 | 1, c.from, c.to), nullptr, nullptr, false);
        ASSERT_NE(image, nullptr);
        RecomputeObject(image, nullptr, true);
        EXPECT_EQ(image->exists, 0);
        uint8_t bytes[kParametricColorDataBytes];
        ASSERT_TRUE(ReadConstructionData(image, bytes, sizeof bytes));
        const ParametricColorData kept = UnpackParametricColorData(bytes);
        EXPECT_EQ(kept.modeWord, 0x31u);
        EXPECT_EQ(kept.to, c.to);
    }
}

TEST_F(ParametricImage, RecordKeepsTheModeWordAndRangeInFileOrder) {
    SketchObject* image = Build(kTypeParametricColor, { PointAt(10, 10), Value(0.5) }, nullptr,
                                ColorData(0x20 | 1, -2.5, 7.75));
    ASSERT_NE(image, nullptr);
    // The record is 24 bytes: a 16-bit stored code at 0, the mode word at 4, and the two ends as
    // reals at 8 and 16. Bytes 2 and 3 are not checked.
    ASSERT_EQ(MeasureCodecRecord(TransferConstructionData, image, kCurrentPageFormat), 24u);
    uint8_t buffer[40] = {};
    TransferContext ctx;
    BeginWriteContext(&ctx, buffer, 24, image, kCurrentPageFormat);
    ASSERT_EQ(TransferConstructionData(&ctx), kResultOK);
    EXPECT_EQ(GetLE16(buffer), ConstructionTypeTable[kTypeParametricColor].storedCode);
    EXPECT_EQ(GetLE32(buffer + 4), 0x21u);
    EXPECT_EQ(GetLEReal(buffer + 8), -2.5);
    EXPECT_EQ(GetLEReal(buffer + 16), 7.75);

    // Read back with another range: the colour follows it.
    PutLE32(buffer + 4, 0x21);
    PutLEReal(buffer + 8, 0);
    PutLEReal(buffer + 16, 1);
    EXPECT_EQ(ReadCodecRecord(TransferConstructionData, image, buffer, 24, kCurrentPageFormat), kResultOK);
    RecomputeSketch(false);
    EXPECT_EQ(Color(image->color), (Rgb{ 127, 127, 127 }));
    // A length of 28, longer than the record, returns 4. A length of 23 or 4, shorter than the
    // record, returns 35. The test pins these result codes as they stand.
    EXPECT_EQ(ReadCodecRecord(TransferConstructionData, image, buffer, 28, kCurrentPageFormat), 4);
    EXPECT_EQ(ReadCodecRecord(TransferConstructionData, image, buffer, 23, kCurrentPageFormat), 35);
    EXPECT_EQ(ReadCodecRecord(TransferConstructionData, image, buffer, 4, kCurrentPageFormat), 35);
}
