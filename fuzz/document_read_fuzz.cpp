// Feeds outside bytes to the document reader, whole and header-only, from a memory
// stream. Every path must end in a result code without a crash, a read outside the
// input or a leak; a document that opens must save and open again unchanged (see
// document_round_trip.h), and each page read as written in the Mac set must save and
// open again unchanged too (see converted_read.h).
#include <cstddef>
#include <cstdint>

#include "converted_read.h"
#include "document_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    InitStreamTable();
    ResultCode code = 0;
    FreeEngineDocument(fuzz_round_trip::Open(data, static_cast<uint32_t>(size), true, &code));
    EngineDocument* document = fuzz_round_trip::Open(data, static_cast<uint32_t>(size), false, &code);
    if (!document) return 0;
    fuzz_round_trip::CheckRoundTrip(document, code);
    FreeEngineDocument(document);
    // Each page read again as written in the Mac set: the later release converts every
    // text of a page after its end record; what it makes must save and read back.
    document = fuzz_round_trip::Open(data, static_cast<uint32_t>(size), false, &code);
    if (!document) return 0;
    fuzz_round_trip::CheckPagesReadAs(document, kCharsetMac);
    FreeEngineDocument(document);
    return 0;
}
