#include "engine/core/memory.h"

#include "engine/core/alerts.h"
#include "engine/core/memory_poison.h"
#include "engine/core/result_codes.h"
#include "engine/core/services/page_runs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Each reserve is either held (a block) or given up (null). `gReservesInstalled`
// separates "given up under pressure" (to be taken back) from "never taken or freed
// at shutdown" (left alone).
void* gSmallReserve = nullptr;
void* gLargeReserve = nullptr;
bool  gReservesInstalled = false;
MemoryFailureHandler gFailureHandler = nullptr;

uint64_t gRequestCount = 0;
uint32_t gFailCountdown = 0;
bool     gFailRepeat = false;
bool     gFailingFromNowOn = false;
uint64_t gFailedRequests = 0;

// Runs given back, kept for the next request of their size (the next document opened
// takes the pages the last one faulted in), up to a bound; given back to the platform
// first when memory runs short. A kept run is poisoned (memory_poison.h); a run is
// usable whole whenever it passes between the engine and the platform.
struct KeptRun {
    void*  run;
    size_t bytes;
};
constexpr uint32_t kMostKeptRuns = 32;
constexpr size_t   kMostKeptRunBytes = size_t{64} << 20;
KeptRun  gKeptRuns[kMostKeptRuns];
uint32_t gKeptRunCount = 0;
size_t   gKeptRunBytes = 0;

// Counts one heap request and says whether the test hook makes it fail.
bool InjectedFailure() {
    ++gRequestCount;
    if (gFailingFromNowOn) return true;
    if (gFailCountdown == 0) return false;
    if (--gFailCountdown != 0) return false;
    gFailingFromNowOn = gFailRepeat;
    return true;
}

// A zero-byte request still gets a block of its own, so null always means failure.
void* HeapAllocate(size_t size) {
    if (InjectedFailure()) return nullptr;
    return std::malloc(size != 0 ? size : 1);
}

void* HeapResize(void* block, size_t size) {
    if (InjectedFailure()) return nullptr;
    return std::realloc(block, size != 0 ? size : 1);
}

// Gives up the large reserve if held, else the small one. False when neither is held.
bool GiveUpReserve() {
    if (gLargeReserve != nullptr) {
        std::free(gLargeReserve);
        gLargeReserve = nullptr;
        return true;
    }
    if (gSmallReserve != nullptr) {
        std::free(gSmallReserve);
        gSmallReserve = nullptr;
        return true;
    }
    return false;
}

void ReleaseBothReserves() {
    std::free(gLargeReserve);
    gLargeReserve = nullptr;
    std::free(gSmallReserve);
    gSmallReserve = nullptr;
}

}  // namespace

void* AllocMemory(size_t size, uint32_t flags) {
    void* block = HeapAllocate(size);
    while (block == nullptr) {
        if (!ReleaseKeptRuns() && ((flags & kAllocNoReserve) != 0 || !GiveUpReserve())) {
            ++gFailedRequests;
            return nullptr;
        }
        block = HeapAllocate(size);
    }
    if ((flags & kAllocZero) != 0) std::memset(block, 0, size);
    return block;
}

void FreeMemory(void* block) {
    std::free(block);
}

bool ReallocMemory(void** block, size_t newSize, bool mayRelease) {
    if (block == nullptr) return false;
    void* resized = HeapResize(*block, newSize);
    while (resized == nullptr) {
        if (!ReleaseKeptRuns() && (!mayRelease || !GiveUpReserve())) {
            ++gFailedRequests;
            return false;
        }
        resized = HeapResize(*block, newSize);
    }
    *block = resized;
    return true;
}

void* TakeRun(size_t bytes) {
    if (bytes == 0 || PageRunBytes() == 0 || bytes % PageRunBytes() != 0 || InjectedFailure()) return nullptr;
    for (uint32_t i = 0; i < gKeptRunCount; ++i) {
        if (gKeptRuns[i].bytes != bytes) continue;
        void* run = gKeptRuns[i].run;
        gKeptRunBytes -= bytes;
        gKeptRuns[i] = gKeptRuns[--gKeptRunCount];
        UnpoisonTakenMemory(run, bytes);
        return run;
    }
    return AllocPageRun(bytes);
}

void GiveBackRun(void* run, size_t bytes) {
    if (run == nullptr) return;
    if (gKeptRunCount < kMostKeptRuns && bytes <= kMostKeptRunBytes - gKeptRunBytes) {
        gKeptRuns[gKeptRunCount++] = { run, bytes };
        gKeptRunBytes += bytes;
        PoisonFreeMemory(run, bytes);
        return;
    }
    FreePageRun(run, bytes);
}

bool ReleaseKeptRuns() {
    if (gKeptRunCount == 0) return false;
    while (gKeptRunCount > 0) {
        const KeptRun& kept = gKeptRuns[--gKeptRunCount];
        UnpoisonTakenMemory(kept.run, kept.bytes);
        FreePageRun(kept.run, kept.bytes);
    }
    gKeptRunBytes = 0;
    return true;
}

namespace {

// Before every large block: its size in bytes (the head included) and where it lives.
// Sixteen bytes on every target, so that the block is aligned as its run or heap block.
struct LargeBlockHead {
    uint64_t bytes;
    uint64_t inRuns;
};
static_assert(sizeof(LargeBlockHead) == 16);

LargeBlockHead* HeadOf(void* block) { return static_cast<LargeBlockHead*>(block) - 1; }

// Runs of at least `total` bytes, counted as a heap request; null when there are none,
// the size is not worth a run or they cannot be had (no reserve is given up for them).
// A block of a quarter of a run or more is worth one: no more than three quarters of a
// run go unused.
LargeBlockHead* AllocLargeRuns(size_t total) {
    const size_t unit = PageRunBytes();
    if (unit == 0 || total < unit / 4 || total > SIZE_MAX - unit) return nullptr;
    const size_t bytes = (total + unit - 1) & ~(unit - 1);
    auto* head = static_cast<LargeBlockHead*>(TakeRun(bytes));
    if (!head) return nullptr;
    head->bytes = bytes;
    head->inRuns = 1;
    return head;
}

}  // namespace

void* AllocLargeBlock(size_t size, uint32_t flags) {
    if (size > SIZE_MAX - sizeof(LargeBlockHead)) return nullptr;
    const size_t total = size + sizeof(LargeBlockHead);
    LargeBlockHead* head = AllocLargeRuns(total);
    if (head) {
        if ((flags & kAllocZero) != 0) std::memset(head + 1, 0, size);
        return head + 1;
    }
    head = static_cast<LargeBlockHead*>(AllocMemory(total, flags));
    if (!head) return nullptr;
    head->bytes = total;
    head->inRuns = 0;
    return head + 1;
}

bool ReallocLargeBlock(void** block, size_t newSize, bool mayRelease) {
    if (block == nullptr || newSize > SIZE_MAX - sizeof(LargeBlockHead)) return false;
    if (*block == nullptr) {
        *block = AllocLargeBlock(newSize, mayRelease ? 0 : kAllocNoReserve);
        return *block != nullptr;
    }
    LargeBlockHead* head = HeadOf(*block);
    const size_t total = newSize + sizeof(LargeBlockHead);
    // Runs keep their pages when the block shrinks or grows within them.
    if (head->inRuns && total <= head->bytes) return true;
    LargeBlockHead* moved = AllocLargeRuns(total);
    if (!moved) {
        if (!head->inRuns) {
            void* resized = head;
            if (!ReallocMemory(&resized, total, mayRelease)) return false;
            head = static_cast<LargeBlockHead*>(resized);
            head->bytes = total;
            *block = head + 1;
            return true;
        }
        moved = static_cast<LargeBlockHead*>(AllocMemory(total, mayRelease ? 0 : kAllocNoReserve));
        if (!moved) return false;
        moved->bytes = total;
        moved->inRuns = 0;
    }
    std::memcpy(moved + 1, head + 1, std::min(static_cast<size_t>(head->bytes), total) - sizeof(LargeBlockHead));
    FreeLargeBlock(head + 1);
    *block = moved + 1;
    return true;
}

void FreeLargeBlock(void* block) {
    if (block == nullptr) return;
    LargeBlockHead* head = HeadOf(block);
    if (head->inRuns) GiveBackRun(head, static_cast<size_t>(head->bytes));
    else FreeMemory(head);
}

bool CanAllocate(size_t, uint32_t, uint32_t) {
    return true;
}

bool InstallMemoryReserves(MemoryFailureHandler handler) {
    gFailureHandler = handler;
    if (gSmallReserve == nullptr) gSmallReserve = HeapAllocate(kSmallReserveBytes);
    if (gSmallReserve != nullptr && gLargeReserve == nullptr)
        gLargeReserve = HeapAllocate(kLargeReserveBytes);
    if (gSmallReserve == nullptr || gLargeReserve == nullptr) {
        ReleaseBothReserves();
        gReservesInstalled = false;
        return false;
    }
    gReservesInstalled = true;
    return true;
}

void FreeMemoryReserves() {
    ReleaseKeptRuns();
    ReleaseBothReserves();
    gReservesInstalled = false;
}

bool RestoreMemoryReserve() {
    // Without installed reserves there is nothing to take back and nothing to warn of.
    if (!gReservesInstalled) return false;
    // The small reserve is the last line of defence, so it comes back first; the large
    // one is only worth trying once the small one is held again.
    if (gSmallReserve == nullptr) gSmallReserve = HeapAllocate(kSmallReserveBytes);
    if (gSmallReserve != nullptr && gLargeReserve == nullptr)
        gLargeReserve = HeapAllocate(kLargeReserveBytes);
    return gLargeReserve == nullptr;
}

bool CheckMemoryReserve() {
    if (!RestoreMemoryReserve()) return false;
    ShowAlertByCode(kResultOutOfMemory, 0);
    return true;
}

bool SmallReserveHeld() { return gSmallReserve != nullptr; }
bool LargeReserveHeld() { return gLargeReserve != nullptr; }

uint64_t FailedAllocCount() { return gFailedRequests; }

void SetAllocFailureAfter(uint32_t n, bool repeat) {
    gFailCountdown = n;
    gFailRepeat = repeat;
    gFailingFromNowOn = false;
}

uint64_t AllocRequestCount() {
    return gRequestCount;
}
