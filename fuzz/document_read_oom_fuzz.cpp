// Reads a document while the Nth heap request fails (N from the first two bytes). Every
// path ends without a crash or a leak, and a starved read either fails for want of
// memory or gives what a read with memory to spare gives: the same code and the same
// document, which saved gives the same bytes. A memory failure never makes a smaller
// document under a normal code. (One loss is allowed: a table too large for memory opens
// with its header rows alone and warning 4, so such a read has the worse of the normal
// code and 4, and keeps its objects.) The starved read is made twice: with every block
// on the heap, and with object records and large blocks in runs of pages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/core/memory.h"
#include "engine/core/object_tables.h"
#include "engine/core/random.h"
#include "engine/core/services/tables.h"
#include "engine/core/sketch.h"
#include "engine/docio/document_file.h"
#include "engine/docio/engine_document.h"
#include "engine/docio/streams.h"
#include "document_round_trip.h"
#include "tests/support/page_runs.h"

namespace {
EngineDocument* ReadBytes(const void* data, uint32_t size, ResultCode* code, uint32_t failAt) {
    StreamHandle h = 0;
    *code = OpenMemoryStreamCopy(data, size, &h);
    if (*code != kResultOK) return nullptr;
    EngineDocument* document = nullptr;
    bool copy = false;
    char* message = nullptr;
    // Pages stored without an id get a fresh random one: the same in both reads.
    SetRandomSeed(1);
    SetAllocFailureAfter(failAt);
    *code = ReadEngineDocument(h, &document, &copy, nullptr, &message, false);
    SetAllocFailureAfter(0);
    DiscardStream(h);
    FreeMemory(message);
    return document;
}
// The document saved with memory to spare; null when it does not save.
void* Saved(EngineDocument* d, uint32_t* length) {
    StreamHandle h = 0;
    if (OpenMemoryStream(0, &h) != kResultOK) return nullptr;
    const ResultCode rc = WriteEngineDocument(h, d, false);
    CloseStream(h);
    void* bytes = TakeStreamBytes(h, length);
    if (IsFatalResult(rc)) {
        FreeMemory(bytes);
        return nullptr;
    }
    return bytes;
}
int64_t Objects(EngineDocument* d) {
    int64_t n = 0;
    for (int32_t i = 0; i < DocumentPageCount(d); ++i) {
        n += 1000000;
        for (SketchObject* o = DocumentPageAt(d, i)->firstObject; o; o = o->nextInSketch) ++n;
    }
    return n + 1000000000LL * DocumentToolCount(d);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1u << 20)) return 0;
    InitStreamTable();
    const uint32_t failAt = 1 + (uint32_t(data[0]) | uint32_t(data[1]) << 8);
    ResultCode full = 0, starved = 0;
    EngineDocument* a = ReadBytes(data + 2, uint32_t(size - 2), &full, 0);
    // Starved twice: with every block on the heap, and with object records in slabs and
    // large blocks in runs of pages (small runs, so that a few records fill several).
    for (const bool inRuns : { false, true }) {
        if (inRuns) SetTestPageRunBytes(4096);
        EngineDocument* b = ReadBytes(data + 2, uint32_t(size - 2), &starved, failAt);
        if (!b) {
            if (starved != kResultOutOfMemory && starved != full) abort();
        } else {
            if (!a || Objects(a) != Objects(b)) abort();
            if (fuzz_round_trip::TableCut(a, b)) {
                if (starved != KeepWorstError(full, kResultRecordLong)) abort();
            } else {
                if (starved != full) abort();
                if (DocumentPageCount(a) > 0) {
                    uint32_t lengthA = 0, lengthB = 0;
                    void* bytesA = Saved(a, &lengthA);
                    void* bytesB = Saved(b, &lengthB);
                    if (!bytesA || !bytesB || lengthA != lengthB || std::memcmp(bytesA, bytesB, lengthA) != 0)
                        abort();
                    FreeMemory(bytesA);
                    FreeMemory(bytesB);
                }
            }
        }
        FreeEngineDocument(b);
        if (inRuns) {
            ReleaseKeptRuns();
            if (LivePageRuns() != 0) abort();  // every slab and block went back
            ResetTestPageRuns();
        }
    }
    FreeEngineDocument(a);
    return 0;
}
