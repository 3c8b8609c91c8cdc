// Large runs of memory from the platform for what the engine makes in large numbers or
// large sizes and keeps long (the object records of a page being read, a large page's
// pointer lists). A run is a block of whole pages that the platform may back with large
// pages, so that a new process touches it with a few page faults instead of one for
// every few kilobytes. A platform that gains nothing from this gives no runs: the
// engine then takes its memory from the heap as for anything else.
#pragma once
#include <cstddef>

// The unit of runs, a power of two; 0 when the platform gives none.
size_t PageRunBytes();
// A run of `bytes` (a whole number of units), aligned to at least 8 bytes; null when
// none can be had. The engine clears what it uses of it.
void* AllocPageRun(size_t bytes);
// Gives back a run of `bytes` as it was made.
void FreePageRun(void* run, size_t bytes);
