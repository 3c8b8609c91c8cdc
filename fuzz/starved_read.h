// A document read while one heap request fails, held against the read with memory to
// spare: what the memory-failure fuzz target asks of every such read, and what the sweep
// over whole sets of documents (document_open_sweep) counts.
#pragma once
#include <cstdint>
#include <cstring>

#include "document_round_trip.h"
#include "engine/core/memory.h"
#include "engine/core/random.h"
#include "engine/docio/document_file.h"
#include "engine/docio/engine_document.h"
#include "engine/docio/streams.h"

namespace starved_read {

// The document read from the bytes while the failAt-th heap request fails (0: none), with
// its code; null when it did not open.
inline EngineDocument* Read(const void* data, uint32_t size, ResultCode* code, uint32_t failAt) {
    StreamHandle h = 0;
    *code = OpenMemoryStreamCopy(data, size, &h);
    if (*code != kResultOK) return nullptr;
    EngineDocument* document = nullptr;
    bool copy = false;
    char* message = nullptr;
    // Pages stored without an id get a fresh random one: the same in every read.
    SetRandomSeed(1);
    SetAllocFailureAfter(failAt);
    *code = ReadEngineDocument(h, &document, &copy, nullptr, &message, false);
    SetAllocFailureAfter(0);
    DiscardStream(h);
    FreeMemory(message);
    return document;
}

// The document saved with memory to spare; null when it does not save.
inline void* Saved(EngineDocument* d, uint32_t* length) {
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

// Pages, objects and tools in one number: two documents that differ in it differ.
inline int64_t Objects(EngineDocument* d) {
    int64_t n = 0;
    for (int32_t i = 0; i < DocumentPageCount(d); ++i) {
        n += 1000000;
        for (SketchObject* o = DocumentPageAt(d, i)->firstObject; o; o = o->nextInSketch) ++n;
    }
    return n + 1000000000LL * DocumentToolCount(d);
}

enum Outcome : int32_t {
    kWhole,        // the code and the document of the full read, to the saved byte
    kOutOfMemory,  // nothing opened, for want of memory
    kTableCut,     // the one loss allowed: a table kept its header rows alone, with warning 4
    kLoss,         // anything else: a partial document, or a code the full read did not give
};

// What a starved read (`starved`, opened with `code`) made, held against the full read
// (`whole`, opened with `wholeCode`).
inline Outcome Judge(EngineDocument* whole, ResultCode wholeCode, EngineDocument* starved, ResultCode code) {
    if (!starved) {
        if (code == kResultOutOfMemory) return kOutOfMemory;
        return code == wholeCode && !whole ? kWhole : kLoss;
    }
    if (!whole || Objects(whole) != Objects(starved)) return kLoss;
    if (fuzz_round_trip::TableCut(whole, starved))
        return code == KeepWorstError(wholeCode, kResultRecordLong) ? kTableCut : kLoss;
    if (code != wholeCode) return kLoss;
    if (DocumentPageCount(whole) == 0) return kWhole;
    uint32_t lengthA = 0, lengthB = 0;
    void* bytesA = Saved(whole, &lengthA);
    void* bytesB = Saved(starved, &lengthB);
    const bool same = bytesA && bytesB && lengthA == lengthB && std::memcmp(bytesA, bytesB, lengthA) == 0;
    FreeMemory(bytesA);
    FreeMemory(bytesB);
    return same ? kWhole : kLoss;
}

}  // namespace starved_read
