// Object records made together in large numbers (the objects of a page being read) come
// from slabs: each slab is a run of pages from the platform (services/page_runs.h)
// holding many records, so that a new process faults in few pages for them and each
// record costs no heap request of its own. A record still goes away alone
// (FreeObjectRecord, as every record does); its slab goes back to the platform once the
// last of its records is gone and nothing fills it any more.
#pragma once
#include <cstdint>

#include "engine/core/sketch_object.h"

struct ObjectSlab;

// The slab being filled, and how many more records are expected: only a number of
// records worth a good part of a run is given a slab. Ended with EndObjectSlabs.
struct ObjectSlabFiller {
    ObjectSlab* slab = nullptr;
    uint32_t    expected = 0;
};

// As AllocObject, the record taken from the filler's slab (a new slab when it is full).
// Without a slab (too few records expected, no runs on this platform, or no memory for
// one) the record is allocated alone; null when that fails too.
SketchObject* AllocObjectFromSlab(ObjectSlabFiller* filler, int32_t objectClass, const ObjectTemplate* t);

// The filler takes no more records from its slab; a slab whose records are all gone is freed.
void EndObjectSlabs(ObjectSlabFiller* filler);

// Frees an object's record, whether it was allocated alone or from a slab.
void FreeObjectRecord(SketchObject* object);
