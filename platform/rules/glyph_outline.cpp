/*
 * Turns a glyph outline buffer into closed polygons in sixteenths of a device unit.
 * FlattenGlyphOutline walks the contour headers and starts a Contour at each start point;
 * FlattenRecords then reads that contour's straight, quadratic and cubic records, sampling each
 * curved piece at kCurveSteps points. Every Contour appends to the one shared points vector and
 * counts only the points added since it was made. A contour left with fewer than three points is
 * taken back off the vector, and any malformed part clears both outputs.
 */
#include "platform/rules/glyph_outline.h"

#include <cmath>

namespace {

constexpr size_t kContourHeaderSize = 16;  // length, kind, start point
constexpr size_t kRecordHeaderSize = 4;    // kind, point count
constexpr size_t kPointSize = 8;
constexpr uint16_t kStraight = 1, kQuadratic = 2, kCubic = 3;
// Steps per curved piece: enough that a delimiter a few hundred device units high stays
// round on paper.
constexpr int kCurveSteps = 8;

// Little-endian: the first byte is the lowest.
uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct Fixed2 {
    double x, y;
};

// Signed 16.16 fixed point: 0x00018000 reads as 1.5.
Fixed2 ReadPoint(const uint8_t* p) {
    return { static_cast<int32_t>(Read32(p)) / 65536.0, static_cast<int32_t>(Read32(p + 4)) / 65536.0 };
}

OutlinePoint ToDevice(Fixed2 p) {
    return { static_cast<int32_t>(std::lround(p.x * kOutlineSubunits)),
             static_cast<int32_t>(std::lround(-p.y * kOutlineSubunits)) };
}

class Contour {
public:
    explicit Contour(std::vector<OutlinePoint>* points) : points_(points), first_(points->size()) {}
    void Add(Fixed2 p) {
        const OutlinePoint d = ToDevice(p);
        // A point equal to the previous one is dropped, but only within this contour, so a
        // contour's first point is never compared with the last point of the one before.
        if (points_->size() > first_ && points_->back().x == d.x && points_->back().y == d.y) return;
        points_->push_back(d);
    }
    int32_t Count() const { return static_cast<int32_t>(points_->size() - first_); }
private:
    std::vector<OutlinePoint>* points_;
    size_t first_;
};

void AddQuadratic(Contour* contour, Fixed2 a, Fixed2 c, Fixed2 b) {
    // The loop starts at 1 because the piece's start is already the pen's point; t = 1 lands
    // exactly on b.
    for (int i = 1; i <= kCurveSteps; ++i) {
        const double t = double(i) / kCurveSteps, u = 1 - t;
        contour->Add({ u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y });
    }
}

void AddCubic(Contour* contour, Fixed2 a, Fixed2 c1, Fixed2 c2, Fixed2 b) {
    for (int i = 1; i <= kCurveSteps; ++i) {
        const double t = double(i) / kCurveSteps, u = 1 - t;
        const double wa = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, wb = t * t * t;
        contour->Add({ wa * a.x + w1 * c1.x + w2 * c2.x + wb * b.x, wa * a.y + w1 * c1.y + w2 * c2.y + wb * b.y });
    }
}

// The records of one contour, from `p` to `end`; the pen starts at `pen`.
bool FlattenRecords(const uint8_t* p, const uint8_t* end, Fixed2 pen, Contour* contour) {
    while (p < end) {
        if (static_cast<size_t>(end - p) < kRecordHeaderSize) return false;
        const uint16_t kind = Read16(p), n = Read16(p + 2);
        p += kRecordHeaderSize;
        // Dividing the remaining bytes instead of multiplying n keeps the check from overflowing.
        if (n == 0 || static_cast<size_t>(end - p) / kPointSize < n) return false;
        switch (kind) {
        case kStraight:
            for (uint16_t i = 0; i < n; ++i) contour->Add(pen = ReadPoint(p + i * kPointSize));
            break;
        case kQuadratic:
            // Every point but the last is a control point; between two of them the curve
            // passes through their middle.
            if (n < 2) return false;
            for (uint16_t i = 0; i + 1 < n; ++i) {
                const Fixed2 c = ReadPoint(p + i * kPointSize);
                Fixed2 b = ReadPoint(p + (i + 1) * kPointSize);
                // For the points c0, c1, b, the first piece ends halfway between c0 and c1, and
                // the second runs from there through c1 to b.
                if (i + 2 < n) b = { (c.x + b.x) / 2, (c.y + b.y) / 2 };
                AddQuadratic(contour, pen, c, b);
                pen = b;
            }
            break;
        case kCubic:
            // Each cubic piece takes three points: two controls, then the end, which becomes the
            // pen.
            if (n % 3 != 0) return false;
            for (uint16_t i = 0; i < n; i += 3) {
                const Fixed2 b = ReadPoint(p + (i + 2) * kPointSize);
                AddCubic(contour, pen, ReadPoint(p + i * kPointSize), ReadPoint(p + (i + 1) * kPointSize), b);
                pen = b;
            }
            break;
        default:
            return false;
        }
        p += size_t(n) * kPointSize;
    }
    return true;
}

}  // namespace

bool FlattenGlyphOutline(const uint8_t* data, size_t size, std::vector<OutlinePoint>* points,
                         std::vector<int32_t>* counts) {
    points->clear();
    counts->clear();
    size_t at = 0;
    while (at < size) {
        // Trailing bytes too short for a header leave at below size, so the whole buffer fails.
        if (size - at < kContourHeaderSize) break;
        const uint32_t length = Read32(data + at);
        if (length < kContourHeaderSize || length > size - at) break;
        const Fixed2 start = ReadPoint(data + at + 8);
        Contour contour(points);
        contour.Add(start);
        if (!FlattenRecords(data + at + kContourHeaderSize, data + at + length, start, &contour)) break;
        // A contour of fewer than three distinct points encloses nothing.
        if (contour.Count() >= 3) {
            counts->push_back(contour.Count());
        } else {
            // Removes exactly this contour's points, leaving the earlier contours as they were.
            points->resize(points->size() - static_cast<size_t>(contour.Count()));
        }
        at += length;
    }
    // Success only when the contours cover the buffer exactly; an empty buffer succeeds with no
    // polygons.
    if (at == size) return true;
    points->clear();
    counts->clear();
    return false;
}
