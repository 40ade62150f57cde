// The benchmarks' names for the program's heap allocation counter.
#pragma once

#include "platform/heap/heap_count.h"

namespace bench {
inline std::uint64_t allocationCount() { return pg::heap::allocationCount(); }
inline std::size_t largestAllocation() { return pg::heap::largestAllocation(); }
inline void resetLargestAllocation() { pg::heap::resetLargestAllocation(); }
}  // namespace bench
