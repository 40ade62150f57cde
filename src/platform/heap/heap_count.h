// Counts the program's heap allocations, so frame profiles and benchmarks can report allocations per frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pg::heap {
// Every operator new since the program started.
std::uint64_t allocationCount();
// The largest single allocation since the last reset (bounds on hostile input show here).
std::size_t largestAllocation();
void resetLargestAllocation();
// False in sanitizer builds, whose allocator is left alone: the counts then stay 0.
bool counting();
}  // namespace pg::heap
