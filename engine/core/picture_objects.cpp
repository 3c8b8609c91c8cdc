/*
 * Keeps a picture's 16-bit screen rectangle and its stored width and height in step. A picture at
 * one point takes that point, rounded and clamped to ±30000, as its top-left corner and keeps its
 * own size. A picture between two points takes the rectangle the points span and derives its size
 * from it, existing only when both sides are nonzero. A selected picture offers a top-left grip
 * when it is free and a bottom-right grip unless it lies between points, each a small square
 * clipped into the rectangle. Print drawing swaps the bounds for the output-scaled rectangle and
 * restores them afterwards.
 */
#include "engine/core/picture_objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/geometry.h"
#include "engine/core/object_tables.h"
#include "engine/core/point_objects.h"
#include "engine/core/print_state.h"
#include "engine/core/sketch.h"

namespace {

constexpr int16_t kPictureLimit = 30000;
// A grip covers from 1 to 4 pixels in from its corner. For example, a top-left grip at left 10
// spans 11 to 14.
constexpr int16_t kGripInset = 1;
constexpr int16_t kGripReach = 4;

// Clamps instead of wrapping. For example, 32000 + 1000 gives 32767.
int16_t SaturateToInt16(int32_t c) {
    return static_cast<int16_t>(std::clamp<int32_t>(c, INT16_MIN, INT16_MAX));
}

// Both grip ends are clamped into [low, high]. A grip left empty or inverted has its low end moved
// to the midpoint of low and its high end. For example, span 10..11 with grip 11..14 clamps to
// 11..11, and the low end becomes (10 + 11) / 2 = 10, giving 10..11.
void ClipSpan(int16_t low, int16_t high, int16_t* gripLow, int16_t* gripHigh) {
    *gripHigh = std::clamp(*gripHigh, low, high);
    *gripLow = std::clamp(*gripLow, low, high);
    if (*gripLow >= *gripHigh) *gripLow = static_cast<int16_t>((low + *gripHigh) / 2);
}

}  // namespace

// A null picture does nothing and answers 1. The handles are reset before the copy. A parameter
// supplies the raw bytes of PictureData's first four 16-bit fields.
int32_t InitPictureExtra(SketchObject* picture, void* parameter) {
    if (!picture) return 1;
    PictureData* d = PictureDataOf(picture);
    d->handles = PictureHandles{};
    if (parameter) std::memcpy(d, parameter, 4 * sizeof(int16_t));
    return 1;
}

// Resetting after the free leaves no freed handle stored in the picture.
void FreePictureExtra(SketchObject* picture) {
    FreePictureHandles(&PictureDataOf(picture)->handles);
    PictureDataOf(picture)->handles = PictureHandles{};
}

// The limit tests come first. NaN fails both of them and reaches the isnan test, which gives 0.
// Rounding is half up: 2.5 gives 3, −2.5 gives −2, and 40000 gives 30000.
int16_t PictureCoordinate(double c) {
    if (c >= kPictureLimit) return kPictureLimit;
    if (c <= -kPictureLimit) return -kPictureLimit;
    if (std::isnan(c)) return 0;
    return static_cast<int16_t>(std::floor(c + 0.5));
}

// The size is read back from the bounds, so it follows whatever rectangle was last set.
void SyncPictureSize(SketchObject* picture) {
    PictureData* d = PictureDataOf(picture);
    d->width = static_cast<int16_t>(picture->bounds.right - picture->bounds.left);
    d->height = static_cast<int16_t>(picture->bounds.bottom - picture->bounds.top);
}

void UpdatePictureAtPoint(SketchObject* picture, SketchObject* const* parents) {
    const RealPoint p = PointPosition(parents[0]);
    const PictureData* d = PictureDataOf(picture);
    ScreenRect& r = picture->bounds;
    r.left = PictureCoordinate(p.x);
    r.top = PictureCoordinate(p.y);
    // The size is the picture's own: a corner pinned at the limit keeps its width and
    // height beyond it, and only the conversion to the screen clamps. The rectangle's
    // 16 bits are the one bound.
    r.right = SaturateToInt16(int32_t(r.left) + d->width);
    // For example, x 29990.4 gives left 29990, and with width 100 right becomes 30090, past the
    // 30000 limit but within 16 bits.
    r.bottom = SaturateToInt16(int32_t(r.top) + d->height);
}

void UpdatePictureBetweenPoints(SketchObject* picture, SketchObject* const* parents) {
    const RealPoint a = PointPosition(parents[0]), b = PointPosition(parents[1]);
    const int16_t x1 = PictureCoordinate(a.x), y1 = PictureCoordinate(a.y);
    const int16_t x2 = PictureCoordinate(b.x), y2 = PictureCoordinate(b.y);
    // min and max make the rectangle the same whichever parent is first.
    picture->bounds = { std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2) };
    SyncPictureSize(picture);
    const PictureData* d = PictureDataOf(picture);
    // For example, two points on one vertical line give width 0, so the picture does not exist.
    picture->exists = d->width != 0 && d->height != 0 ? 1 : 0;
}

void ClipGripToPicture(const SketchObject* picture, ScreenRect* grip) {
    const ScreenRect& r = picture->bounds;
    ClipSpan(r.left, r.right, &grip->left, &grip->right);
    ClipSpan(r.top, r.bottom, &grip->top, &grip->bottom);
}

// Only free pictures have a top-left grip.
bool PictureTopLeftGrip(const SketchObject* picture, ScreenRect* grip) {
    if (picture->constructionType != kTypeFree) return false;
    const ScreenRect& r = picture->bounds;
    *grip = { static_cast<int16_t>(r.left + kGripInset), static_cast<int16_t>(r.top + kGripInset),
              static_cast<int16_t>(r.left + kGripReach), static_cast<int16_t>(r.top + kGripReach) };
    ClipGripToPicture(picture, grip);
    return true;
}

// Every type except pictures between points has this grip.
bool PictureBottomRightGrip(const SketchObject* picture, ScreenRect* grip) {
    if (picture->constructionType == kTypePictureBetweenPoints) return false;
    const ScreenRect& r = picture->bounds;
    *grip = { static_cast<int16_t>(r.right - kGripReach), static_cast<int16_t>(r.bottom - kGripReach),
              static_cast<int16_t>(r.right - kGripInset), static_cast<int16_t>(r.bottom - kGripInset) };
    ClipGripToPicture(picture, grip);
    return true;
}

// Unselected pictures have no grips. The top-left grip is tested first, so it wins where the two
// grips overlap in a small picture.
bool PictureGripAt(const SketchObject* picture, ScreenPoint point, int32_t* grip) {
    if (!IsSelected(picture)) return false;
    ScreenRect r;
    if (PictureTopLeftGrip(picture, &r) && ScreenPointInRect(point, r)) {
        *grip = kGripTopLeft;
        return true;
    }
    if (PictureBottomRightGrip(picture, &r) && ScreenPointInRect(point, r)) {
        *grip = kGripBottomRight;
        return true;
    }
    return false;
}

// The class draw routine may be null; then nothing is drawn, but the bounds are still restored.
void DrawPictureForPrint(GraphicsPort* port, SketchObject* picture, const OutputScale* scale) {
    const ScreenRect saved = picture->bounds;
    picture->bounds = OutputRect(PassMap(scale), saved);
    if (DrawFn draw = ObjectClassTable[picture->objectClass].draw) draw(port, picture);
    picture->bounds = saved;
}
