// Memory that the engine hands out and takes back itself, out of runs of pages (the
// records of a slab, the runs kept for reuse), is marked unusable while nobody holds it
// when the build has AddressSanitizer: a use of it is then reported as "use-after-poison",
// as a use of freed heap memory is. Elsewhere these do nothing.
#pragma once
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define FIG_POISON_FREE_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FIG_POISON_FREE_MEMORY 1
#endif
#endif

#ifdef FIG_POISON_FREE_MEMORY
#include <sanitizer/asan_interface.h>
#endif

// Both take any start and size; a start that is a multiple of 8 keeps the bytes before
// it untouched.
inline void PoisonFreeMemory([[maybe_unused]] const void* start, [[maybe_unused]] size_t bytes) {
#ifdef FIG_POISON_FREE_MEMORY
    ASAN_POISON_MEMORY_REGION(start, bytes);
#endif
}

inline void UnpoisonTakenMemory([[maybe_unused]] const void* start, [[maybe_unused]] size_t bytes) {
#ifdef FIG_POISON_FREE_MEMORY
    ASAN_UNPOISON_MEMORY_REGION(start, bytes);
#endif
}
