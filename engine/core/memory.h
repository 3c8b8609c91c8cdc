// The engine's memory manager. Every allocation of the engine goes through here so
// that two emergency reserves can be given up before a request is reported as failed.
#pragma once
#include <cstddef>
#include <cstdint>

// Allocation flags: only these two bits mean anything; callers may pass other tag
// bits, which are ignored.
constexpr uint32_t kAllocZero      = 0x04;  // fill the new block with zero bytes
constexpr uint32_t kAllocNoReserve = 0x80;  // never give up a reserve for this request

constexpr size_t kSmallReserveBytes = 10240;
constexpr size_t kLargeReserveBytes = 40960;

void* AllocMemory(size_t size, uint32_t flags);
void  FreeMemory(void* block);
// Resizes *block. On failure the old block stays where it was and false is answered.
bool  ReallocMemory(void** block, size_t newSize, bool mayRelease);
// A run of `bytes` of pages (services/page_runs.h; a whole number of its units), not
// cleared, counted as a heap request by the test hook. A run is optional: where it
// cannot be had, or the platform gives none, null is answered without giving up a
// reserve or counting a failure, and the caller takes its memory from the heap.
void* TakeRun(size_t bytes);
// A run taken is given back with its size. The last ones given back (up to 64 MB) are
// kept for the next requests of their sizes.
void  GiveBackRun(void* run, size_t bytes);
// Gives the kept runs back to the platform; false when none were kept. A request that
// finds no memory does this before it gives up a reserve; so does FreeMemoryReserves.
bool  ReleaseKeptRuns();

// Blocks that grow large and live long (a sketch's pointer-list arena, the object table
// of a page being read). As AllocMemory, ReallocMemory and FreeMemory, and failing as
// they do; a block of these is only ever resized and freed by these. One of a quarter of a
// run or more lives in runs of pages from the platform where it gives them (at the cost of
// up to a run's size unused), so that a new process faults it in with few page faults;
// the rest, and any where runs cannot be had, are on the heap. ReallocLargeBlock makes
// the block when *block is null.
void* AllocLargeBlock(size_t size, uint32_t flags);
bool  ReallocLargeBlock(void** block, size_t newSize, bool mayRelease);
void  FreeLargeBlock(void* block);
// Always yes: kept so that the few very large requests keep asking first.
bool  CanAllocate(size_t size, uint32_t tag, uint32_t flags);

// Typed convenience over ReallocMemory for `T*` variables.
template <typename T>
inline bool ReallocMemoryOf(T** block, size_t newSize, bool mayRelease) {
    void* p = *block;
    if (!ReallocMemory(&p, newSize, mayRelease)) return false;
    *block = static_cast<T*>(p);
    return true;
}

using MemoryFailureHandler = void (*)();
// Takes both reserves (small first). False when either cannot be had; nothing is
// then held. The handler is only kept.
bool InstallMemoryReserves(MemoryFailureHandler handler);
// Gives both reserves back to the heap for good (engine shutdown), and the kept runs to
// the platform; nothing restores the reserves until InstallMemoryReserves runs again.
void FreeMemoryReserves();
// Takes back whichever installed reserves were given up, small one first. True when
// the large reserve is still missing afterwards, that is, memory is still short.
bool RestoreMemoryReserve();
// RestoreMemoryReserve, and when memory is still short the out-of-memory alert (once
// per call). Called at the start of a user action, never in its middle.
bool CheckMemoryReserve();

// Whether each reserve is held right now (for tests and diagnostics).
bool SmallReserveHeld();
bool LargeReserveHeld();

// Test hook: make the Nth heap request from now fail (1 = the next one); 0 turns it off.
// While set, every request is counted, whether from AllocMemory or ReallocMemory.
// With `repeat` set, every request from the Nth on fails until the hook is reset.
void SetAllocFailureAfter(uint32_t n, bool repeat = false);
// Number of requests answered with failure so far (after the reserves were tried): a
// caller whose callees cannot report failure compares it before and after.
uint64_t FailedAllocCount();
// Number of heap requests (allocations and resizes) made so far.
uint64_t AllocRequestCount();
