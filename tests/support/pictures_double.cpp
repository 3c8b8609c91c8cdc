/*
 * Stands in for the platform's picture handles, using heap copies of packed DIBs and counting how
 * many copies are live so that tests can detect leaks. A test puts a DIB on a fake clipboard with
 * SetClipboardPicture. GetPictureFromClipboard copies it into handles. AttachPictureHandles moves
 * those handles into a picture and sizes its bounds from the DIB header. The record functions
 * write the DIB to a stream and read it back into a new copy.
 */
#include "tests/support/pictures_double.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/geometry.h"
#include "engine/core/picture_objects.h"
#include "engine/core/services/pictures.h"
#include "engine/docio/streams.h"

namespace {

GlobalBlock gClipboard;
// Goes up by one for each successful NewDib and down by one for each DIB that FreePictureHandles
// releases.
int32_t gLive = 0;

void PutLE32At(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Null when memory runs out, as the platform's copy would be.
void* NewDib(const GlobalBlock& dib) {
    try {
        auto* copy = new GlobalBlock(dib);
        ++gLive;
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

GlobalBlock MakeTestDib(int32_t width, int32_t height) {
    // Rows of 24-bit pixels are padded to a multiple of 4 bytes: width 5 gives 120 bits, (120 +
    // 31) / 32 = 4 words, so 16 bytes.
    const uint32_t rowBytes = (uint32_t(width) * 24 + 31) / 32 * 4;
    // A negative height (rows stored top-down) still gives |height| rows of storage.
    const uint32_t rows = uint32_t(height < 0 ? -height : height);
    GlobalBlock dib(kDibHeaderBytes + rowBytes * rows);
    uint8_t* h = dib.Bytes();
    std::memset(h, 0, dib.Size());
    PutLE32At(h, kDibHeaderBytes);
    PutLE32At(h + 4, uint32_t(width));
    PutLE32At(h + 8, uint32_t(height));
    h[12] = 1;   // planes
    h[14] = 24;  // bits per pixel
    // The pixel bytes get a pattern that depends on their offset, so two copies that differ by a
    // byte compare unequal.
    for (uint32_t i = kDibHeaderBytes; i < dib.Size(); ++i) h[i] = uint8_t(i * 7);
    return dib;
}

void SetClipboardPicture(const GlobalBlock& dib) { gClipboard = dib; }

const GlobalBlock* PictureDib(const void* picture) {
    return static_cast<const GlobalBlock*>(PictureDataOf(static_cast<const SketchObject*>(picture))->handles.dib);
}

int32_t PictureHandlesLive() { return gLive; }

void FreePictureHandles(PictureHandles* handles) {
    if (!handles) return;
    // The count drops only when there is a DIB, matching NewDib, which counts only the copies it
    // makes.
    if (handles->dib) --gLive;
    delete static_cast<GlobalBlock*>(handles->dib);
    handles->dib = nullptr;
    handles->metafile = nullptr;
}

bool GetPictureFromClipboard(PictureHandles* handles) {
    *handles = PictureHandles{};
    if (gClipboard.Empty()) return false;
    handles->dib = NewDib(gClipboard);
    return handles->dib != nullptr;
}

void AttachPictureHandles(SketchObject* picture, PictureHandles* handles) {
    PictureData* d = PictureDataOf(picture);
    // The picture's old handles are freed before being replaced; ownership then moves to the
    // picture and the caller's handles are cleared.
    FreePictureHandles(&d->handles);
    d->handles = *handles;
    *handles = PictureHandles{};
    const auto* dib = static_cast<const GlobalBlock*>(d->handles.dib);
    int32_t width = 0, height = 0;
    PackedDibLayout layout{};
    // A DIB that does not parse gives zero width and height, so the bounds collapse onto their
    // top-left corner.
    if (dib && ParsePackedDib(dib->Bytes(), dib->Size(), &layout)) {
        width = layout.width;
        height = std::abs(layout.height);
    }
    // Kept within the coordinate range as the real one does (a header may give any width).
    picture->bounds.right = int16_t(std::clamp<int64_t>(int64_t(picture->bounds.left) + width, -kScreenLimit, kScreenLimit));
    picture->bounds.bottom = int16_t(std::clamp<int64_t>(int64_t(picture->bounds.top) + height, -kScreenLimit, kScreenLimit));
    SyncPictureSize(picture);
    d->naturalWidth = d->width;
    d->naturalHeight = d->height;
}

ResultCode WritePictureRecords(StreamHandle stream, SketchObject* picture, const FormatInfo*) {
    const auto* dib = static_cast<const GlobalBlock*>(PictureDataOf(picture)->handles.dib);
    return dib ? WriteDibRecord(stream, *dib) : kResultOK;
}

ResultCode ReadPictureRecord(PictureReadContext* context) {
    uint32_t tag = context->tag, length = context->length;
    // A tag of 0 means the record header has not been read yet, so it is read here.
    if (tag == 0) {
        if (const ResultCode rc = StreamReadRecordHeader(context->stream, &tag, &length)) return rc;
    }
    PictureData* d = PictureDataOf(context->object);
    // Only the first DIB record is kept; a later one falls through and its payload is skipped.
    if (tag == kPictureDibTag && !d->handles.dib) {
        GlobalBlock dib;
        const ResultCode rc = ReadDibRecord(context->stream, length, &dib);
        // A read that yields no bytes leaves the picture without a DIB but still returns the
        // read's result.
        if (!dib.Empty()) {
            d->handles.dib = NewDib(dib);
            if (!d->handles.dib) return kResultOutOfMemory;
        }
        return rc;
    }
    const uint8_t* skipped = nullptr;
    const ResultCode rc = StreamReadPayload(context->stream, length, &skipped);
    if (rc != kResultOK) return rc;
    // A skipped duplicate DIB record or a record with tag 8000 is accepted; any other skipped tag
    // returns kResultRecordLong.
    return tag == kPictureDibTag || tag == 8000 ? kResultOK : kResultRecordLong;
}
