// A glyph's outline as the font system hands it over, turned into polygons that any device
// fills: a printer whose driver cannot embed the face, a picture played back elsewhere.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct OutlinePoint {
    int32_t x, y;
};

// Sixteenths of a device unit: the outlines keep their fractions where a picture is played
// back larger than it was drawn.
constexpr int32_t kOutlineSubunits = 16;

// The glyph's contours as closed polygons in sixteenths of a device unit, x to the right
// and y down from the glyph's origin on the baseline: `points` holds them one after another and `counts`
// the number of points of each. The buffer is a run of contours, each a header (its byte
// length, a kind, a start point) followed by records of straight, quadratic or cubic
// pieces; coordinates are 16.16 fixed point with y up. False, and nothing kept, when the
// buffer is not such a run (a length that overruns it, an unknown record, a piece short of
// points): the caller then draws the glyph as text.
bool FlattenGlyphOutline(const uint8_t* data, size_t size, std::vector<OutlinePoint>* points,
                         std::vector<int32_t>* counts);
