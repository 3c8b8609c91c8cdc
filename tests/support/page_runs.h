// The runs of pages the engine's native builds get (the tests, the benchmarks and the
// fuzz targets). On Linux a run is 2 MB, mapped at a 2 MB boundary with the kernel asked
// to back it with one large page, so that a new process faults it in at once; elsewhere,
// and under AddressSanitizer (whose guard bytes around each heap block a run does not
// have), there are no runs unless a test asks for them.
#pragma once
#include <cstddef>
#include <cstdint>

// Runs of `bytes` (a power of two) from the C heap from now on; 0 gives none. Tests use
// small runs to fill several with a few records.
void SetTestPageRunBytes(size_t bytes);
// The mapped runs of Linux from now on, in any build (the sanitized ones have none of
// their own); false, and nothing changed, where there are none.
bool UseMappedTestPageRuns();
// Back to the build's own runs.
void ResetTestPageRuns();
// Runs given and not yet freed.
int64_t LivePageRuns();
