#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/rules/glyph_outline.h"

namespace {

// Builds outline buffers as the font system lays them out: little-endian, 16.16 fixed
// point, y up.
class Outline {
public:
    Outline& Contour(double x, double y) {
        start_ = bytes_.size();
        Put32(0);
        Put32(24);  // the kind of contour the font system names; the reader ignores it
        Point(x, y);
        return *this;
    }
    Outline& Record(uint16_t kind, std::vector<std::pair<double, double>> points) {
        Put16(kind);
        Put16(static_cast<uint16_t>(points.size()));
        for (auto [x, y] : points) Point(x, y);
        Close();
        return *this;
    }
    std::vector<uint8_t> bytes_;
private:
    void Put32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Put16(uint16_t v) {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void Point(double x, double y) {
        Put32(static_cast<uint32_t>(static_cast<int32_t>(x * 65536)));
        Put32(static_cast<uint32_t>(static_cast<int32_t>(y * 65536)));
    }
    void Close() {
        const uint32_t length = static_cast<uint32_t>(bytes_.size() - start_);
        for (int i = 0; i < 4; ++i) bytes_[start_ + i] = static_cast<uint8_t>(length >> (8 * i));
    }
    size_t start_ = 0;
};

constexpr uint16_t kStraight = 1, kQuadratic = 2, kCubic = 3;
constexpr int32_t k = kOutlineSubunits;

bool Flatten(const std::vector<uint8_t>& bytes, std::vector<OutlinePoint>* points, std::vector<int32_t>* counts) {
    return FlattenGlyphOutline(bytes.data(), bytes.size(), points, counts);
}

TEST(GlyphOutline, StraightContoursTurnYDownAndKeepTheirPoints) {
    Outline o;
    o.Contour(0, 0).Record(kStraight, { { 10, 0 }, { 10, 20 }, { 0, 20 } });
    o.Contour(2.03, 2.6).Record(kStraight, { { 2.6, 17.5 }, { 7, 17 } });
    std::vector<OutlinePoint> points;
    std::vector<int32_t> counts;
    ASSERT_TRUE(Flatten(o.bytes_, &points, &counts));
    ASSERT_EQ(counts, (std::vector<int32_t>{ 4, 3 }));
    EXPECT_EQ(points[2].x, 10 * k);
    EXPECT_EQ(points[2].y, -20 * k);  // above the baseline
    EXPECT_EQ(points[4].x, 32);       // 2.03 sixteen times, to the nearest
    EXPECT_EQ(points[4].y, -42);      // 2.6 likewise, 41.6
    EXPECT_EQ(points[5].y, -17 * k - k / 2);
}

// A cubic arc like a parenthesis's side: every flattened point lies between its ends,
// bulging left, and the last is the end point.
TEST(GlyphOutline, CurvesAreFlattenedThroughTheirEnds) {
    Outline o;
    o.Contour(10, 40)
        .Record(kCubic, { { 0, 30 }, { 0, 10 }, { 10, 0 } })
        .Record(kStraight, { { 12, 0 } })
        .Record(kQuadratic, { { 4, 10 }, { 4, 30 }, { 12, 40 } });
    std::vector<OutlinePoint> points;
    std::vector<int32_t> counts;
    ASSERT_TRUE(Flatten(o.bytes_, &points, &counts));
    ASSERT_EQ(counts.size(), 1u);
    ASSERT_GT(counts[0], 12);
    EXPECT_EQ(points.front().x, 10 * k);
    EXPECT_EQ(points.front().y, -40 * k);
    EXPECT_EQ(points.back().x, 12 * k);
    EXPECT_EQ(points.back().y, -40 * k);
    int32_t leftmost = 99 * k;
    for (const OutlinePoint& p : points) {
        EXPECT_GE(p.y, -40 * k);
        EXPECT_LE(p.y, 0);
        leftmost = std::min(leftmost, p.x);
    }
    EXPECT_LE(leftmost, 3 * k);  // the cubic's bulge, three quarters of the way to its controls
}

// Outlines come from a font file: a buffer that does not hold together gives nothing, so
// that the glyph is drawn as text instead of as a stray shape.
TEST(GlyphOutline, MalformedBuffersGiveNothing) {
    Outline good;
    good.Contour(0, 0).Record(kStraight, { { 10, 0 }, { 10, 20 } });
    std::vector<OutlinePoint> points;
    std::vector<int32_t> counts;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        auto b = good.bytes_;
        b[0] = static_cast<uint8_t>(b.size() + 1);  // the contour overruns the buffer
        cases.push_back({ "overrun", b });
    }
    {
        auto b = good.bytes_;
        b[0] = 8;  // shorter than its own header
        cases.push_back({ "short contour", b });
    }
    {
        auto b = good.bytes_;
        b[16] = 9;  // no such record
        cases.push_back({ "unknown record", b });
    }
    {
        auto b = good.bytes_;
        b[18] = 3;  // more points than the contour holds
        cases.push_back({ "points overrun", b });
    }
    {
        Outline o;
        o.Contour(0, 0).Record(kCubic, { { 1, 1 }, { 2, 2 } });  // a cubic short of its end
        cases.push_back({ "cubic short", o.bytes_ });
    }
    {
        auto b = good.bytes_;
        b.push_back(0);  // a stray byte after the last contour
        cases.push_back({ "trailing byte", b });
    }
    for (const Case& c : cases) {
        points.assign(3, OutlinePoint{ 1, 1 });
        counts.assign(1, 3);
        EXPECT_FALSE(Flatten(c.bytes, &points, &counts)) << c.what;
        EXPECT_TRUE(points.empty() && counts.empty()) << c.what;
    }
    EXPECT_TRUE(Flatten(good.bytes_, &points, &counts));
    EXPECT_EQ(counts, (std::vector<int32_t>{ 3 }));
}

}  // namespace
