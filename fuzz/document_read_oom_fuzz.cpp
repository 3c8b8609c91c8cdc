// Reads a document while the Nth heap request fails (N from the first two bytes). Every
// path ends without a crash or a leak, and a starved read either fails for want of
// memory or gives what a read with memory to spare gives: the same code and the same
// document, which saved gives the same bytes. A memory failure never makes a smaller
// document under a normal code. (One loss is allowed: a table too large for memory opens
// with its header rows alone and warning 4, so such a read has the worse of the normal
// code and 4, and keeps its objects; the reader marks such a table.) The starved read is
// made twice: with every block on the heap, and with object records and large blocks in
// runs of pages. The judgement is starved_read.h's, which the sweep tool shares.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "engine/core/memory.h"
#include "engine/docio/engine_document.h"
#include "engine/docio/streams.h"
#include "starved_read.h"
#include "tests/support/page_runs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1u << 20)) return 0;
    InitStreamTable();
    const uint32_t failAt = 1 + (uint32_t(data[0]) | uint32_t(data[1]) << 8);
    ResultCode full = 0, starved = 0;
    EngineDocument* a = starved_read::Read(data + 2, uint32_t(size - 2), &full, 0);
    // Starved twice: with every block on the heap, and with object records in slabs and
    // large blocks in runs of pages (small runs, so that a few records fill several).
    for (const bool inRuns : { false, true }) {
        if (inRuns) SetTestPageRunBytes(4096);
        EngineDocument* b = starved_read::Read(data + 2, uint32_t(size - 2), &starved, failAt);
        if (starved_read::Judge(a, full, b, starved) == starved_read::kLoss) abort();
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
