#include "engine/core/object_slabs.h"

#include <cstddef>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/memory_poison.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/page_runs.h"

// A slab: this head at the start of a run, then records, each behind a word that points
// back to the head. The head counts the records still alive, and one more while a
// filler holds the slab. Under AddressSanitizer what is not handed out (the rest of the
// run, a freed record and its word) is poisoned until the run goes back whole.
struct alignas(8) ObjectSlab {
    uint32_t users;
    uint32_t used;  // bytes, the head included
    size_t   size;  // bytes of the run
};

namespace {

constexpr uint32_t kBackLinkBytes = 8;  // keeps the record 8-byte aligned on every target
static_assert(sizeof(ObjectSlab*) <= kBackLinkBytes);
static_assert(sizeof(ObjectSlab) % 8 == 0);

// A slab is only begun for records expected to fill a quarter of a run at a typical
// record size: a small page keeps its records alone on the heap, and the last run of a
// large one is not begun for a handful of records.
constexpr uint64_t kTypicalRecordBytes = 320;

uint32_t RoundUp8(uint32_t n) { return (n + 7u) & ~7u; }

uint32_t RecordBytes(int32_t objectClass) {
    return kBackLinkBytes + RoundUp8(ObjectClassTable[objectClass].objectSize);
}

void ReleaseSlab(ObjectSlab* slab) {
    if (--slab->users != 0) return;
    // A run goes back whole and usable.
    UnpoisonTakenMemory(slab, slab->size);
    GiveBackRun(slab, slab->size);
}

ObjectSlab* NewSlab(uint32_t expected, uint32_t need) {
    const size_t size = PageRunBytes();
    if (size < sizeof(ObjectSlab) + need || uint64_t{expected} * kTypicalRecordBytes < size / 4) return nullptr;
    auto* slab = static_cast<ObjectSlab*>(TakeRun(size));
    if (!slab) return nullptr;
    slab->users = 1;  // the filler's
    slab->used = sizeof(ObjectSlab);
    slab->size = size;
    PoisonFreeMemory(slab + 1, size - sizeof(ObjectSlab));
    return slab;
}

}  // namespace

SketchObject* AllocObjectFromSlab(ObjectSlabFiller* filler, int32_t objectClass, const ObjectTemplate* t) {
    const uint32_t need = RecordBytes(objectClass);
    if (filler->expected) --filler->expected;
    ObjectSlab* slab = filler->slab;
    if (!slab || slab->size - slab->used < need) {
        if (slab) ReleaseSlab(slab);
        filler->slab = slab = NewSlab(filler->expected + 1, need);
        if (!slab) return AllocObject(objectClass, t);
    }
    uint8_t* at = reinterpret_cast<uint8_t*>(slab) + slab->used;
    slab->used += need;
    ++slab->users;
    UnpoisonTakenMemory(at, need);
    std::memcpy(at, &slab, sizeof slab);
    auto* object = reinterpret_cast<SketchObject*>(at + kBackLinkBytes);
    // Zeroed here, as it is filled, while its lines are in the cache (a run may be one
    // given back by an earlier document).
    std::memset(object, 0, need - kBackLinkBytes);
    InitObjectRecord(object, objectClass, t);
    object->inSlab = 1;
    return object;
}

void EndObjectSlabs(ObjectSlabFiller* filler) {
    if (filler->slab) ReleaseSlab(filler->slab);
    filler->slab = nullptr;
}

void FreeObjectRecord(SketchObject* object) {
    if (!object || !object->inSlab) {
        FreeMemory(object);
        return;
    }
    ObjectSlab* slab = nullptr;
    uint8_t* const at = reinterpret_cast<uint8_t*>(object) - kBackLinkBytes;
    std::memcpy(&slab, at, sizeof slab);
    // The word too: a second free of the record reads it.
    PoisonFreeMemory(at, RecordBytes(object->objectClass));
    ReleaseSlab(slab);
}
