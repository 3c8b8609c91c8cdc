// Feeds outside bytes to the glyph outline reader, as a font system's buffer would come: a
// buffer it refuses leaves nothing behind, and one it takes gives closed polygons whose
// counts add up to the points kept, each of at least three points.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rules/glyph_outline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // An exact copy, so that the sanitizer sees any read past the buffer's end.
    std::vector<uint8_t> buffer(data, data + size);
    std::vector<OutlinePoint> points;
    std::vector<int32_t> counts;
    if (!FlattenGlyphOutline(buffer.data(), buffer.size(), &points, &counts)) {
        if (!points.empty() || !counts.empty()) __builtin_trap();
        return 0;
    }
    size_t total = 0;
    for (const int32_t n : counts) {
        if (n < 3) __builtin_trap();
        total += size_t(n);
    }
    if (total != points.size()) __builtin_trap();
    return 0;
}
