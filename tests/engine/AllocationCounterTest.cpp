#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The allocation tests of the engine rely on this counter seeing every allocation.
TEST (AllocationCounter, SeesAllocationsOnlyWhileActive)
{
    std::size_t counted = 0;
    {
        testsupport::ScopedAllocationCount scope;
        auto v = std::make_unique<std::vector<int>> (100);
        counted = scope.count();
    }
    EXPECT_GE (counted, 2u);

    testsupport::ScopedAllocationCount scope;
    int onStack[16] = {};
    (void) onStack;
    EXPECT_EQ (scope.count(), 0u);
}
