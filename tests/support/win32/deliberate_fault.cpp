// Faults on purpose, for the check of the crash report (crash_report_check.sh): each test
// is disabled and runs only when named. The lines marked below are the ones the report
// must lead to through addr2line.
#include <gtest/gtest.h>

namespace {

// Hides the null from the optimiser, which would otherwise put a trap where the read is.
[[gnu::noipa]] int* Opaque(int* p) {
    asm volatile("" : "+r"(p));
    return p;
}

[[gnu::noinline]] int ReadThroughNull() {
    int* p = Opaque(nullptr);
    return *p;  // fault: null read
}

[[gnu::noinline]] void Trap() {
    asm volatile("");
    __builtin_trap();  // fault: trap
}

TEST(DeliberateFault, DISABLED_NullRead) {
    EXPECT_EQ(ReadThroughNull(), 0);  // caller: null read
}

TEST(DeliberateFault, DISABLED_Trap) {
    Trap();  // caller: trap
}

}  // namespace
