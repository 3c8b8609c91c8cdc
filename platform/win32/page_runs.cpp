// No runs here: the engine's records and large blocks come from the heap. Under Wine a
// new process opens a large document as fast as a warm one (measured), so runs of pages
// would only hold memory longer.
#include "engine/core/services/page_runs.h"

size_t PageRunBytes() { return 0; }
void* AllocPageRun(size_t) { return nullptr; }
void FreePageRun(void*, size_t) {}
