#include "engine/core/object_slabs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/memory_poison.h"
#include "engine/core/object_creation.h"
#include "engine/core/object_tables.h"
#include "tests/support/page_runs.h"

namespace {

// Runs of 4 KB: a slab holds a few records, and is begun for four or more expected.
class ObjectSlabs : public ::testing::Test {
protected:
    void SetUp() override { SetTestPageRunBytes(4096); }
    void TearDown() override {
        SetAllocFailureAfter(0);
        ResetTestPageRuns();
    }
};

// The header fields that AllocObject sets, and every byte of the class data.
void ExpectMadeAsAlone(const SketchObject* o, int32_t objectClass, const ObjectTemplate& t) {
    SketchObject* alone = AllocObject(objectClass, &t);
    ASSERT_NE(alone, nullptr);
    const size_t size = ObjectClassTable[objectClass].objectSize;
    alone->inSlab = o->inSlab;
    EXPECT_EQ(std::memcmp(o, alone, size), 0);
    alone->inSlab = 0;
    FreeObjectRecord(alone);
}

TEST_F(ObjectSlabs, RecordsAreMadeAsSingleOnesAndGoAwayInAnyOrder) {
    // A run given back dirty by an earlier block: the records must not show its bytes.
    void* dirty = TakeRun(4096);
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xA5, 4096);
    GiveBackRun(dirty, 4096);
    ObjectSlabFiller filler;
    filler.expected = 600;
    const uint64_t requests = AllocRequestCount();
    std::vector<SketchObject*> made;
    // Several slabs' worth, of classes of different sizes.
    const int32_t classes[] = { kClassPoint, kClassCaption, kClassStraight, kClassTable };
    for (int32_t i = 0; i < 600; ++i) {
        const int32_t c = classes[i % 4];
        const ObjectTemplate t = { kTypeFree, 1, 0, c, 2, kKindPoint, 0x112233u + uint32_t(i) };
        SketchObject* o = AllocObjectFromSlab(&filler, c, &t);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(o) % 8, 0u);
        EXPECT_EQ(o->inSlab, 1);
        if (i < 8) ExpectMadeAsAlone(o, c, t);
        made.push_back(o);
    }
    EXPECT_LT(AllocRequestCount() - requests, 300u);
    // Some records go before the filler ends, the rest after it, from both ends.
    for (size_t i = 0; i < made.size(); i += 3) FreeObjectRecord(made[i]);
    EndObjectSlabs(&filler);
    EXPECT_EQ(filler.slab, nullptr);
    for (size_t i = made.size(); i-- > 0;)
        if (i % 3) FreeObjectRecord(made[i]);
    // Each slab went with its last record.
    ReleaseKeptRuns();
    EXPECT_EQ(LivePageRuns(), 0);
}

TEST_F(ObjectSlabs, FewRecordsOrNoRunMakeRecordsAlone) {
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassPoint, 1, kKindPoint, 0 };
    ObjectSlabFiller few;
    few.expected = 2;
    SketchObject* a = AllocObjectFromSlab(&few, kClassPoint, &t);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->inSlab, 0);
    EXPECT_EQ(LivePageRuns(), 0);

    ObjectSlabFiller filler;
    filler.expected = 100;
    SetAllocFailureAfter(1);  // the run
    SketchObject* alone = AllocObjectFromSlab(&filler, kClassPoint, &t);
    SetAllocFailureAfter(0);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->inSlab, 0);
    EXPECT_EQ(filler.slab, nullptr);
    SetAllocFailureAfter(1, true);
    EXPECT_EQ(AllocObjectFromSlab(&filler, kClassPoint, &t), nullptr);
    SetAllocFailureAfter(0);
    FreeObjectRecord(a);
    FreeObjectRecord(alone);
    EndObjectSlabs(&filler);
    EndObjectSlabs(&few);
}

// Under AddressSanitizer a record freed in a slab is poisoned, as a freed heap block is
// marked: reading it, freeing it again, reading past the last record handed out, and
// reading a record whose whole slab went back to be kept are each reported.
#ifdef FIG_POISON_FREE_MEMORY
uint32_t ReadColor(const SketchObject* o) { return *static_cast<const volatile uint32_t*>(&o->color); }
#endif

TEST_F(ObjectSlabs, AFreedRecordIsReportedWhenUsed) {
#ifndef FIG_POISON_FREE_MEMORY
    GTEST_SKIP() << "only a build with AddressSanitizer sees poisoned memory";
#else
    ObjectSlabFiller filler;
    filler.expected = 100;
    SketchObject* made[3];
    for (uint32_t i = 0; i < 3; ++i) {
        const ObjectTemplate t = { kTypeFree, 0, 0, kClassPoint, 1, kKindPoint, 0x10u + i };
        made[i] = AllocObjectFromSlab(&filler, kClassPoint, &t);
        ASSERT_NE(made[i], nullptr);
        ASSERT_EQ(made[i]->inSlab, 1);
    }
    FreeObjectRecord(made[1]);
    EXPECT_DEATH(ReadColor(made[1]), "use-after-poison");
    EXPECT_DEATH(FreeObjectRecord(made[1]), "use-after-poison");
    // Its neighbours are untouched.
    EXPECT_EQ(ReadColor(made[0]), 0x10u);
    EXPECT_EQ(ReadColor(made[2]), 0x12u);
    // The slab's bytes not handed out yet.
    const size_t recordBytes = (ObjectClassTable[kClassPoint].objectSize + 7u) & ~size_t{7};
    const auto* next = reinterpret_cast<const SketchObject*>(reinterpret_cast<const uint8_t*>(made[2]) + recordBytes + 8);
    EXPECT_DEATH(ReadColor(next), "use-after-poison");
    // The slab goes back once its last record is gone, and is kept for the next one.
    FreeObjectRecord(made[0]);
    FreeObjectRecord(made[2]);
    EndObjectSlabs(&filler);
    EXPECT_EQ(LivePageRuns(), 1);
    EXPECT_DEATH(ReadColor(made[0]), "use-after-poison");
    // Taken again, every byte of it is usable.
    filler.expected = 100;
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassPoint, 1, kKindPoint, 0x20u };
    SketchObject* again = AllocObjectFromSlab(&filler, kClassPoint, &t);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, made[0]);
    EXPECT_EQ(ReadColor(again), 0x20u);
    FreeObjectRecord(again);
    EndObjectSlabs(&filler);
#endif
}

}  // namespace
