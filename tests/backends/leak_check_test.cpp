// Sanitizer builds: with Mesa drawing, the leak check runs to the end, blames Mesa for nothing and still finds what we lose.
#include <gtest/gtest.h>

#include "offscreen_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#include <cstdint>

using namespace pg;
using namespace pg::test;

namespace {

constexpr std::uintptr_t kHide = 0x5a5a5a5a5a5a5a5a;

// The block's address is kept only scrambled, so nothing the check scans points at it.
[[gnu::noinline]] std::uintptr_t loseABlock() { return reinterpret_cast<std::uintptr_t>(new int[8]{}) ^ kHide; }

}  // namespace

TEST(LeakCheck, RunsWithAContextOpenAndFindsOnlyOurLostBlock) {
    Offscreen off(64, 64);
    PG_OPEN_OFFSCREEN(off);
    orthoCamera(1);
    off.frame();
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "Mesa's threads and TLS hold nothing of ours";
    const std::uintptr_t lost = loseABlock();
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 1);
    delete[] reinterpret_cast<int*>(lost ^ kHide);
}
#endif
