/*
 * Converts a window extent between the 16-bit sketch units a document stores and client pixels at
 * a zoom. It keeps the stored value whenever that value already shows as the given pixel extent.
 */
#include "ui/portable/stored_window_size.h"

#include <algorithm>
#include <cmath>

#include "engine/core/geometry.h"

namespace {
double UsableZoom(double zoom) { return zoom > 0 ? zoom : 1; }
}  // namespace

int32_t ShownWindowExtent(int16_t stored, double zoom) { return RoundToScreen(stored * UsableZoom(zoom)); }

int16_t StoredWindowExtent(int32_t pixels, double zoom, int16_t stored) {
    if (ShownWindowExtent(stored, zoom) == pixels) return stored;
    const double units = std::floor(pixels / UsableZoom(zoom) + 0.5);
    return static_cast<int16_t>(std::clamp(units, double(INT16_MIN), double(INT16_MAX)));
}
