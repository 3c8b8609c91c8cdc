#include "engine/core/memory.h"

#include "engine/core/object_slabs.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/page_runs.h"
#include "tests/support/alerts_double.h"
#include "tests/support/page_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAllocFailureAfter(0);
        FreeMemoryReserves();
        ResetAlertDoubles();
    }
    void TearDown() override {
        SetAllocFailureAfter(0);
        FreeMemoryReserves();
    }
};

TEST_F(MemoryTest, NoReserveFlagFailsWithoutGivingUpAReserve) {
    ASSERT_TRUE(InstallMemoryReserves(nullptr));
    SetAllocFailureAfter(1);
    EXPECT_EQ(AllocMemory(16, kAllocNoReserve | 0x1000), nullptr);
    EXPECT_TRUE(SmallReserveHeld());
    EXPECT_TRUE(LargeReserveHeld());
}

TEST_F(MemoryTest, FailuresGiveUpTheLargeReserveThenTheSmallOneThenFail) {
    ASSERT_TRUE(InstallMemoryReserves(nullptr));
    SetAllocFailureAfter(1);
    void* first = AllocMemory(16, 0);
    EXPECT_NE(first, nullptr);
    EXPECT_FALSE(LargeReserveHeld());
    EXPECT_TRUE(SmallReserveHeld());

    SetAllocFailureAfter(1);
    void* second = AllocMemory(16, 0);
    EXPECT_NE(second, nullptr);
    EXPECT_FALSE(SmallReserveHeld());

    SetAllocFailureAfter(1);
    EXPECT_EQ(AllocMemory(16, 0), nullptr);
    FreeMemory(first);
    FreeMemory(second);
}

TEST_F(MemoryTest, ZeroFlagClearsTheBlock) {
    auto* bytes = static_cast<unsigned char*>(AllocMemory(256, kAllocZero));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(bytes[i], 0) << i;
    FreeMemory(bytes);
}

TEST_F(MemoryTest, FailedReallocKeepsTheBlockAndItsBytes) {
    ASSERT_TRUE(InstallMemoryReserves(nullptr));
    char* block = static_cast<char*>(AllocMemory(8, 0));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "figures", 8);
    char* before = block;

    // Without release the first failure is final and the reserves stay.
    SetAllocFailureAfter(1);
    EXPECT_FALSE(ReallocMemoryOf(&block, 4000, false));
    EXPECT_EQ(block, before);
    EXPECT_STREQ(block, "figures");
    EXPECT_TRUE(LargeReserveHeld());

    // With release both reserves go before the answer is no.
    SetAllocFailureAfter(1, true);
    EXPECT_FALSE(ReallocMemoryOf(&block, 4000, true));
    EXPECT_EQ(block, before);
    EXPECT_STREQ(block, "figures");
    EXPECT_FALSE(LargeReserveHeld());
    EXPECT_FALSE(SmallReserveHeld());

    SetAllocFailureAfter(0);
    EXPECT_TRUE(ReallocMemoryOf(&block, 4000, true));
    EXPECT_STREQ(block, "figures");
    FreeMemory(block);
}

TEST_F(MemoryTest, RepeatingHookFailsEveryRequestUntilReset) {
    const uint64_t start = AllocRequestCount();
    SetAllocFailureAfter(2, true);
    void* ok = AllocMemory(4, 0);
    EXPECT_NE(ok, nullptr);
    EXPECT_EQ(AllocMemory(4, 0), nullptr);
    EXPECT_EQ(AllocMemory(4, 0), nullptr);
    SetAllocFailureAfter(0);
    void* again = AllocMemory(4, 0);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(AllocRequestCount() - start, 4u);
    FreeMemory(ok);
    FreeMemory(again);
}

TEST_F(MemoryTest, InstallReportsFailureAndHoldsNothing) {
    for (uint32_t failing : { 1u, 2u }) {  // the small reserve, then the large one
        SCOPED_TRACE(failing);
        SetAllocFailureAfter(failing);
        EXPECT_FALSE(InstallMemoryReserves(nullptr));
        EXPECT_FALSE(SmallReserveHeld());
        EXPECT_FALSE(LargeReserveHeld());
        // Nothing installed: nothing to restore and nothing to warn about.
        SetAllocFailureAfter(0);
        EXPECT_FALSE(CheckMemoryReserve());
        EXPECT_FALSE(SmallReserveHeld());
        EXPECT_TRUE(ShownAlerts().empty());
    }
}

TEST_F(MemoryTest, RestoreTakesBackWhateverWasGivenUp) {
    struct Case { uint32_t givenUp; uint32_t failOnRestore; bool shortAfter; bool smallAfter; bool largeAfter; };
    const Case cases[] = {
        { 1, 0, false, true, true },   // large gone: taken back
        { 2, 0, false, true, true },   // both gone: both taken back, not only the large one
        { 2, 2, true, true, false },   // memory for the small one only: still short
        { 2, 1, true, false, false },  // no memory at all: the large one is not even tried
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.givenUp * 10 + c.failOnRestore);
        ASSERT_TRUE(InstallMemoryReserves(nullptr));
        void* blocks[2] = {};
        for (uint32_t i = 0; i < c.givenUp; ++i) {
            SetAllocFailureAfter(1);
            blocks[i] = AllocMemory(32, 0);
        }
        SetAllocFailureAfter(c.failOnRestore, true);
        EXPECT_EQ(RestoreMemoryReserve(), c.shortAfter);
        SetAllocFailureAfter(0);
        EXPECT_EQ(SmallReserveHeld(), c.smallAfter);
        EXPECT_EQ(LargeReserveHeld(), c.largeAfter);
        // Once memory is there again everything comes back.
        EXPECT_FALSE(RestoreMemoryReserve());
        EXPECT_TRUE(SmallReserveHeld());
        EXPECT_TRUE(LargeReserveHeld());
        for (void* b : blocks) FreeMemory(b);
        FreeMemoryReserves();
    }
}

TEST_F(MemoryTest, CheckWarnsOncePerCallOnlyWhileMemoryIsShort) {
    ASSERT_TRUE(InstallMemoryReserves(nullptr));
    EXPECT_FALSE(CheckMemoryReserve());
    EXPECT_TRUE(ShownAlerts().empty());

    SetAllocFailureAfter(1, true);
    EXPECT_EQ(AllocMemory(16, 0), nullptr);  // gives up both reserves and fails
    EXPECT_TRUE(CheckMemoryReserve());
    EXPECT_TRUE(CheckMemoryReserve());
    ASSERT_EQ(ShownAlerts().size(), 2u);
    EXPECT_EQ(ShownAlerts()[0].code, 100);
    EXPECT_EQ(ShownAlerts()[0].caption, "Memory");

    // One bad moment does not leave every later action warning.
    SetAllocFailureAfter(0);
    EXPECT_FALSE(CheckMemoryReserve());
    EXPECT_EQ(ShownAlerts().size(), 2u);
    EXPECT_TRUE(SmallReserveHeld());
    EXPECT_TRUE(LargeReserveHeld());
}

TEST_F(MemoryTest, FreeReservesEndsRestoring) {
    ASSERT_TRUE(InstallMemoryReserves(nullptr));
    FreeMemoryReserves();
    EXPECT_FALSE(RestoreMemoryReserve());
    EXPECT_FALSE(SmallReserveHeld());
    EXPECT_FALSE(LargeReserveHeld());
}

// Large blocks over runs of 4 KB: a block of 1 KB or more lives in runs.
class LargeBlockTest : public MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        SetTestPageRunBytes(4096);
    }
    void TearDown() override {
        MemoryTest::TearDown();
        ResetTestPageRuns();
    }
    static void Fill(void* block, size_t n) {
        for (size_t i = 0; i < n; ++i) static_cast<unsigned char*>(block)[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    static bool Holds(const void* block, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (static_cast<const unsigned char*>(block)[i] != static_cast<unsigned char>(i * 7 + 3)) return false;
        return true;
    }
};

TEST_F(LargeBlockTest, ABlockKeepsItsBytesFromTheHeapIntoRunsAndWithinThem) {
    void* block = nullptr;
    ASSERT_TRUE(ReallocLargeBlock(&block, 100, true));  // made, on the heap
    EXPECT_EQ(LivePageRuns(), 0);
    Fill(block, 100);
    ASSERT_TRUE(ReallocLargeBlock(&block, 3000, true));  // into a run
    EXPECT_EQ(LivePageRuns(), 1);
    EXPECT_TRUE(Holds(block, 100));
    Fill(block, 3000);
    ASSERT_TRUE(ReallocLargeBlock(&block, 9000, true));  // into three
    EXPECT_TRUE(Holds(block, 3000));
    Fill(block, 9000);
    void* const within = block;
    ASSERT_TRUE(ReallocLargeBlock(&block, 50, true));
    EXPECT_EQ(block, within);
    EXPECT_TRUE(Holds(block, 50));
    FreeLargeBlock(block);
    ReleaseKeptRuns();
    EXPECT_EQ(LivePageRuns(), 0);
}

TEST_F(LargeBlockTest, AGivenBackRunServesTheNextBlockAndGoesFirstWhenMemoryIsShort) {
    ASSERT_TRUE(InstallMemoryReserves(nullptr));
    void* first = AllocLargeBlock(3000, 0);
    ASSERT_NE(first, nullptr);
    Fill(first, 3000);
    FreeLargeBlock(first);
    void* again = AllocLargeBlock(3000, kAllocZero);
    EXPECT_EQ(again, first);
    EXPECT_EQ(LivePageRuns(), 1);
    for (size_t i = 0; i < 3000; ++i) ASSERT_EQ(static_cast<unsigned char*>(again)[i], 0) << i;
    FreeLargeBlock(again);
    // A heap request that fails takes the kept run back first, and no reserve.
    SetAllocFailureAfter(1);
    void* small = AllocMemory(16, 0);
    EXPECT_NE(small, nullptr);
    EXPECT_EQ(LivePageRuns(), 0);
    EXPECT_TRUE(LargeReserveHeld());
    FreeMemory(small);
}

TEST_F(LargeBlockTest, WithoutRunsABlockIsOnTheHeapAndFailsAsHeapBlocksDo) {
    const uint64_t failed = FailedAllocCount();
    SetAllocFailureAfter(1);  // the run
    void* block = AllocLargeBlock(3000, 0);
    SetAllocFailureAfter(0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(LivePageRuns(), 0);
    EXPECT_EQ(FailedAllocCount(), failed);  // a run is only ever a wish
    Fill(block, 3000);
    SetAllocFailureAfter(1, true);
    EXPECT_FALSE(ReallocLargeBlock(&block, 9000, true));
    SetAllocFailureAfter(0);
    EXPECT_TRUE(Holds(block, 3000));
    ASSERT_TRUE(ReallocLargeBlock(&block, 9000, true));
    EXPECT_EQ(LivePageRuns(), 1);
    EXPECT_TRUE(Holds(block, 3000));
    SetAllocFailureAfter(1, true);
    EXPECT_EQ(AllocLargeBlock(3000, 0), nullptr);
    SetAllocFailureAfter(0);
    FreeLargeBlock(block);
}

#if defined(__linux__)
// The runs the native builds without AddressSanitizer take, forced here (the sanitized
// builds have none of their own): 2 MB mapped at a 2 MB boundary, asked for large pages,
// handed out to slabs of records and to large blocks, kept when given back and handed out
// again, and unmapped when the kept runs are released.
constexpr size_t kMappedUnit = size_t{2} << 20;

bool Mapped(const void* at) {
    unsigned char resident = 0;
    const auto page = reinterpret_cast<uintptr_t>(at) & ~uintptr_t{4095};
    return mincore(reinterpret_cast<void*>(page), 1, &resident) == 0;
}

// Whether the mapping at `at` carries the kernel's large-page advice ("hg" in its VmFlags).
bool AdvisedLargePages(const void* at) {
    std::ifstream smaps("/proc/self/smaps");
    const auto address = reinterpret_cast<uintptr_t>(at);
    bool inside = false;
    std::string line;
    while (std::getline(smaps, line)) {
        unsigned long long low = 0, high = 0;
        char dash = 0;
        if (line.find(' ') != std::string::npos && std::sscanf(line.c_str(), "%llx%c%llx", &low, &dash, &high) == 3 && dash == '-') {
            inside = address >= low && address < high;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line.find(" hg") != std::string::npos;
        }
    }
    return false;
}

class MappedPageRuns : public MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        if (!UseMappedTestPageRuns()) GTEST_SKIP() << "no mapped runs on this platform";
    }
    void TearDown() override {
        MemoryTest::TearDown();
        ResetTestPageRuns();
    }
};

TEST_F(MappedPageRuns, RecordsAndLargeBlocksComeFromAlignedMappedRunsThatAreKeptAndUnmapped) {
    ASSERT_EQ(PageRunBytes(), kMappedUnit);
    const bool largePages = std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").good();
    // Three runs' worth of records: a few slabs (the last records, too few for a slab of
    // their own, are made alone).
    const uint32_t count = uint32_t(3 * kMappedUnit / ObjectClassTable[kClassPoint].objectSize);
    std::vector<SketchObject*> records;
    std::set<uintptr_t> runs;
    auto makeRecords = [&] {
        ObjectSlabFiller filler;
        filler.expected = count;
        for (uint32_t i = 0; i < count; ++i) {
            const ObjectTemplate t = { kTypeFree, 0, 0, kClassPoint, 1, kKindPoint, i };
            SketchObject* o = AllocObjectFromSlab(&filler, kClassPoint, &t);
            ASSERT_NE(o, nullptr);
            records.push_back(o);
            if (o->inSlab) runs.insert(reinterpret_cast<uintptr_t>(o) & ~uintptr_t{kMappedUnit - 1});
        }
        EndObjectSlabs(&filler);
    };
    makeRecords();
    ASSERT_EQ(runs.size(), size_t(LivePageRuns()));
    EXPECT_GE(runs.size(), 2u);
    for (uintptr_t run : runs) {
        if (largePages) {
            EXPECT_TRUE(AdvisedLargePages(reinterpret_cast<void*>(run))) << std::hex << run;
        }
    }
    for (size_t i = 0; i < records.size(); ++i) ASSERT_EQ(records[i]->color, i);
    // Given back, the runs are kept and serve the next records.
    for (SketchObject* o : records) FreeObjectRecord(o);
    records.clear();
    const std::set<uintptr_t> first = runs;
    runs.clear();
    makeRecords();
    EXPECT_EQ(runs, first);
    EXPECT_EQ(size_t(LivePageRuns()), first.size());
    for (SketchObject* o : records) FreeObjectRecord(o);

    // A large block of 3 MB takes two units in one mapping; grown, it moves with its bytes.
    auto* block = static_cast<unsigned char*>(AllocLargeBlock(3 << 20, kAllocZero));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kMappedUnit, 16u);  // behind its head
    block[0] = 1;
    block[(3 << 20) - 1] = 2;
    void* grown = block;
    ASSERT_TRUE(ReallocLargeBlock(&grown, 5 << 20, true));
    block = static_cast<unsigned char*>(grown);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[(3 << 20) - 1], 2);
    block[(5 << 20) - 1] = 3;
    FreeLargeBlock(block);

    // Released, every run is unmapped.
    EXPECT_GT(LivePageRuns(), 0);
    ReleaseKeptRuns();
    EXPECT_EQ(LivePageRuns(), 0);
    for (uintptr_t run : first) EXPECT_FALSE(Mapped(reinterpret_cast<void*>(run))) << std::hex << run;
    EXPECT_FALSE(Mapped(block));
}
#endif

}  // namespace
