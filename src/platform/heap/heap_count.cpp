// Global operator new replacements that count every heap allocation. Linked only into programs that
// report allocations (the game with its driver, the benchmarks); the other suites keep the toolchain's own.
#include "platform/heap/heap_count.h"

// The sanitizers keep their own allocator (its leak tracer and mismatch checks need it): no counting there.
#ifndef PG_HEAP_COUNTING
#define PG_HEAP_COUNTING 1
#endif

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> gAllocations{0};
std::atomic<std::size_t> gLargest{0};

[[maybe_unused]] void noteSize(std::size_t n) {
    std::size_t seen = gLargest.load(std::memory_order_relaxed);
    while (n > seen && !gLargest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
    }
}
}

namespace pg::heap {
std::uint64_t allocationCount() { return gAllocations.load(std::memory_order_relaxed); }
std::size_t largestAllocation() { return gLargest.load(std::memory_order_relaxed); }
void resetLargestAllocation() { gLargest.store(0, std::memory_order_relaxed); }
bool counting() { return PG_HEAP_COUNTING != 0; }
}  // namespace pg::heap

#if PG_HEAP_COUNTING

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    noteSize(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    noteSize(n);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif  // PG_HEAP_COUNTING
