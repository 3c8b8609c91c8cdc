/*
 * Builds and checks the payloads of a sketch's own records, all little-endian at fixed offsets.
 * Each decoder checks the payload length before it reads, answering kResultDamaged when the
 * payload is too short and kResultLongerRecord when extra bytes follow the fields. The text and
 * face pointers handed back point into the caller's payload.
 */
#include "engine/docio/sketch_records.h"

#include <cstring>

#include "engine/docio/transfer_context.h"

ResultCode EncodeSketchHeader(uint8_t* out, const SketchHeaderFields& f, int32_t formatVersion) {
    ResultCode rc = kResultOK;
    // Zeroing first leaves the unused gaps (bytes 0–3, 12–15, 22–23 and 28–35) zero.
    std::memset(out, 0, kSketchHeaderBytes);
    PutLE16(out + 4, static_cast<uint16_t>(f.left));
    PutLE16(out + 6, static_cast<uint16_t>(f.top));
    // Bytes 8–11 hold the right and bottom edges in version 1 and the page id and flags in every
    // later version; the decoder splits on the same test.
    if (formatVersion == 1) {
        PutLE16(out + 8, static_cast<uint16_t>(f.right));
        PutLE16(out + 10, static_cast<uint16_t>(f.bottom));
    } else {
        PutLE16(out + 8, f.pageId);
        PutLE16(out + 10, f.flags);
    }
    // A bad unit is still written, as radians or centimetres, and only the result code reports it.
    uint16_t angle = f.angleUnit, distance = f.distanceUnit;
    if (angle > 2) {
        angle = 0;
        rc = kResultUnitDefaulted;
    }
    if (distance > 2) {
        distance = 1;
        rc = kResultUnitDefaulted;
    }
    PutLE16(out + 16, angle);
    PutLE16(out + 18, distance);
    // Positive levels are stored as 0: 3 becomes 0, while -2 stays -2.
    PutLE16(out + 20, static_cast<uint16_t>(f.redrawLevel > 0 ? 0 : f.redrawLevel));
    PutLE32(out + 24, f.objectCount);
    return rc;
}

ResultCode DecodeSketchHeader(const uint8_t* p, uint32_t length, int32_t formatVersion, SketchHeaderFields* f) {
    // Cleared first, so a rejected payload and the pair the version does not use both read as
    // zero.
    std::memset(f, 0, sizeof *f);
    if (length < kSketchHeaderBytes) return kResultDamaged;
    f->left = static_cast<int16_t>(GetLE16(p + 4));
    f->top = static_cast<int16_t>(GetLE16(p + 6));
    if (formatVersion == 1) {
        f->right = static_cast<int16_t>(GetLE16(p + 8));
        f->bottom = static_cast<int16_t>(GetLE16(p + 10));
    } else {
        f->pageId = GetLE16(p + 8);
        f->flags = GetLE16(p + 10);
    }
    f->angleUnit = GetLE16(p + 16);
    f->distanceUnit = GetLE16(p + 18);
    if (f->angleUnit > 2) f->angleUnit = 0;
    if (f->distanceUnit > 2) f->distanceUnit = 1;
    f->redrawLevel = static_cast<int16_t>(GetLE16(p + 20));
    f->objectCount = GetLE32(p + 24);
    return kResultOK;
}

ResultCode CheckCountedNumbers(const uint8_t* payload, uint32_t length, uint32_t maxBytes, uint32_t* count) {
    *count = 0;
    if (length < 4 || (length & 3) || (maxBytes && length > maxBytes)) return kResultDamaged;
    uint32_t n = GetLE32(payload);
    // Dividing rather than multiplying keeps a huge count from overflowing. With length 12 there
    // is room for 2 numbers: count 3 is damaged, and count 1 passes with the longer-record
    // warning.
    if (n > (length - 4) / 4) return kResultDamaged;
    *count = n;
    return length > 4 + 4 * n ? kResultLongerRecord : kResultOK;
}

ResultCode DecodeFontRecord(const uint8_t* payload, uint32_t length, uint16_t* traits, const char** face) {
    // At least 3 bytes: the two traits bytes and the face name's NUL.
    if (length < 3 || BoundedTextLength(payload + 2, length - 2) < 0) return kResultDamaged;
    *traits = GetLE16(payload);
    *face = reinterpret_cast<const char*>(payload + 2);
    return kResultOK;
}

void EncodeStyleRecord(uint8_t* out, const uint16_t fields[10]) {
    for (int i = 0; i < 10; ++i) PutLE16(out + 2 * i, fields[i]);
}

ResultCode DecodeStyleRecord(const uint8_t* payload, uint32_t length, uint16_t fields[10]) {
    if (length < kFileStyleBytes) return kResultDamaged;
    for (int i = 0; i < 10; ++i) fields[i] = GetLE16(payload + 2 * i);
    return length > kFileStyleBytes ? kResultLongerRecord : kResultOK;
}

// Text plus its NUL, rounded up to even: 5 characters take 6 bytes, and 4 take 6 as well.
uint32_t TextRecordBytes(uint32_t textLength) { return (textLength + 1 + 1) & ~1u; }

ResultCode DecodeTextRecord(const uint8_t* payload, uint32_t length, const char** text, uint32_t* textLength) {
    // An empty record reaches here with a null payload and counts as damaged.
    int32_t n = payload ? BoundedTextLength(payload, length) : -1;
    if (n < 0) return kResultDamaged;
    *text = reinterpret_cast<const char*>(payload);
    *textLength = static_cast<uint32_t>(n);
    return kResultOK;
}
