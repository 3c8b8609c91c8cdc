// Every test starts with no kept page runs. A failed heap request gives the kept runs back
// and tries again before it fails (engine/core/memory.h), so runs left by earlier tests
// would absorb a failure that a test injects, and whether its "no memory" path runs would
// depend on the order the tests run in. Linked into every test program.
#include <gtest/gtest.h>

#include "engine/core/memory.h"

namespace {

class ReleaseKeptRunsBeforeEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { ReleaseKeptRuns(); }
};

const bool kInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ReleaseKeptRunsBeforeEachTest);
    return true;
}();

}  // namespace
