// Frames with running tweens allocate nothing: every operator new of this test binary is counted.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/engine.h"
#include "platform/motion/motion.h"

namespace {
std::atomic<long> gNewCalls{0};
std::atomic<bool> gCounting{false};

void* countedAlloc(std::size_t n) {
    if (gCounting.load(std::memory_order_relaxed)) gNewCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Replacements for the plain forms; sized and array deletes must match them (the sanitizer checks pairs).
void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return countedAlloc(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return countedAlloc(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace pg;

namespace {

long countNews(Engine& engine, int frames) {
    gNewCalls = 0;
    gCounting = true;
    for (int i = 0; i < frames; ++i) engine.step(1 / 60.f);
    gCounting = false;
    return gNewCalls.load();
}

}  // namespace

TEST(MotionAllocation, CountingSeesAllocations) {
    gNewCalls = 0;
    gCounting = true;
    auto* p = new std::array<int, 8>();
    gCounting = false;
    delete p;
    EXPECT_EQ(gNewCalls.load(), 1);
}

TEST(MotionAllocation, SteadyFramesOfRunningTweensAllocateNothing) {
    Engine engine;
    MotionService& motion = MotionService::instance();
    std::array<float, 16> big{};  // callbacks too big to sit inside std::function: heap, but only once
    float sink = 0;
    for (int i = 0; i < 200; ++i) {
        auto* o = GameObject::create("o" + std::to_string(i));
        switch (i % 8) {
            case 0: motion.move(o, {1, 2, 3}, 0.7f).setLoops(-1, LoopType::PingPong).setEase(Ease::OutBack); break;
            case 1: motion.moveLocalY(o, 5, 0.4f).setLoops(-1).setOnUpdate([&sink, big](float e) { sink += e + big[0]; }); break;
            case 2: motion.scale(o, 1.05f, 1).setLoops(-1, LoopType::PingPong).setUnscaled(); break;
            case 3: motion.rotateLocal(o, Quat::euler(0, 90, 0), 0.9f).setLoops(-1).setEase(Ease::Spring); break;
            case 4: motion.punchScale(o, {0.5f, 0.5f, 0.5f}, 0.6f).setLoops(-1); break;
            case 5:
                motion.value(o, Color::clear(), Color::white(), 0.5f, [&sink, big](Color c) { sink += c.a + big[1]; })
                    .setLoops(-1, LoopType::PingPong);
                break;
            case 6: {
                MotionSequence s = motion.sequence(o);
                s.append(motion.scale(o, 0.0f, 30).setFrom()).append(motion.moveLocal(o, {4, 0, 0}, 30));
                break;
            }
            case 7:
                // A chain that restarts itself from its completion: creation in a warm pool reuses a slot.
                struct Restarter {
                    static void go(MotionService& m, float* out) {
                        m.delayedCall(0.1f, [&m, out] {
                            *out += 1;
                            go(m, out);
                        });
                    }
                };
                Restarter::go(motion, &sink);
                motion.rotateBy(o, {0, 0, 360}, 2).setLoops(-1).setEase(Ease::Linear).setDelay(0.2f);
                break;
        }
    }
    engine.step(1 / 60.f);  // the first frame starts everything
    for (int i = 0; i < 20; ++i) engine.step(1 / 60.f);
    const std::size_t pool = motion.poolSize();

    EXPECT_EQ(countNews(engine, 300), 0);
    EXPECT_EQ(motion.poolSize(), pool);
    // 25 of each case; a sequence counts with its two members, a restarting chain adds its call.
    EXPECT_EQ(motion.activeCount(), 25u * (6 + 3 + 2));
    EXPECT_GT(sink, 0);
}
