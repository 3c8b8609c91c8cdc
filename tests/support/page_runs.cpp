#include "tests/support/page_runs.h"

#include <cstdint>
#include <cstdlib>

#include "engine/core/memory.h"
#include "engine/core/services/page_runs.h"

#if defined(__SANITIZE_ADDRESS__)
#define FIG_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FIG_SANITIZED 1
#endif
#endif

#if defined(__linux__)
#define FIG_MAPPED_RUNS 1
#include <sys/mman.h>
#endif

namespace {

#ifdef FIG_MAPPED_RUNS
constexpr size_t kMappedRunBytes = size_t{2} << 20;  // one large page on x86-64 and arm64
#endif
#if defined(FIG_MAPPED_RUNS) && !defined(FIG_SANITIZED)
constexpr size_t kOwnRunBytes = kMappedRunBytes;
constexpr bool   kOwnRunsMapped = true;
#else
constexpr size_t kOwnRunBytes = 0;
constexpr bool   kOwnRunsMapped = false;
#endif

size_t  gRunBytes = kOwnRunBytes;
bool    gMappedRuns = kOwnRunsMapped;  // else from the C heap
int64_t gLiveRuns = 0;

#ifdef FIG_MAPPED_RUNS
// Runs at a boundary of the unit: a unit more is mapped and the ends trimmed, so that the
// kernel can back each unit with one large page.
void* MapRuns(size_t bytes) {
    const size_t unit = kMappedRunBytes;
    if (bytes > SIZE_MAX - unit) return nullptr;
    void* wide = mmap(nullptr, bytes + unit, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (wide == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(wide);
    const uintptr_t aligned = (start + unit - 1) & ~(uintptr_t{unit} - 1);
    if (aligned > start) munmap(wide, aligned - start);
    if (aligned + bytes < start + bytes + unit)
        munmap(reinterpret_cast<void*>(aligned + bytes), start + unit - aligned);
    void* run = reinterpret_cast<void*>(aligned);
    // Only a hint: without large pages the run is faulted in page by page, as the heap is.
    madvise(run, bytes, MADV_HUGEPAGE);
    return run;
}
#endif

}  // namespace

void SetTestPageRunBytes(size_t bytes) {
    ReleaseKeptRuns();
    gRunBytes = bytes;
    gMappedRuns = false;
}

bool UseMappedTestPageRuns() {
#ifdef FIG_MAPPED_RUNS
    ReleaseKeptRuns();
    gRunBytes = kMappedRunBytes;
    gMappedRuns = true;
    return true;
#else
    return false;
#endif
}

void ResetTestPageRuns() {
    ReleaseKeptRuns();
    gRunBytes = kOwnRunBytes;
    gMappedRuns = kOwnRunsMapped;
}

int64_t LivePageRuns() { return gLiveRuns; }

size_t PageRunBytes() { return gRunBytes; }

void* AllocPageRun(size_t bytes) {
    if (gRunBytes == 0 || bytes == 0 || bytes % gRunBytes != 0) return nullptr;
    void* run = nullptr;
#ifdef FIG_MAPPED_RUNS
    if (gMappedRuns) run = MapRuns(bytes);
    else
#endif
        run = std::malloc(bytes);
    if (run) ++gLiveRuns;
    return run;
}

// A run is freed as it was made: a test that changes the runs frees its own first.
void FreePageRun(void* run, [[maybe_unused]] size_t bytes) {
    if (!run) return;
    --gLiveRuns;
#ifdef FIG_MAPPED_RUNS
    if (gMappedRuns) {
        munmap(run, bytes);
        return;
    }
#endif
    std::free(run);
}
