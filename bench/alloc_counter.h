// Counts heap allocations made by this program, so a benchmark can report allocations per frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {
std::uint64_t allocationCount();
// The largest single allocation since the last reset (bounds on hostile input show here).
std::size_t largestAllocation();
void resetLargestAllocation();
}
