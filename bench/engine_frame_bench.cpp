// libs: pg_platform_core pg_platform_motion
// One headless frame of the engine: idle objects, running sequences and tweens; heap allocations per frame.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/sequence.h"
#include "platform/motion/motion.h"

namespace {

struct Idle : pg::Component {
    float t = 0;
    void update() override { t += 1; }
};

// The sequence never finishes, so the number of running sequences stays the same however many
// frames are measured.
struct Looper : pg::Component {
    int beats = 0;
    pg::Sequence loop() {
        // Each pass suspends twice, which is what lets an endless loop hand control back to the
        // engine.
        for (;;) {
            co_await pg::WaitSeconds{0.25f};
            ++beats;
            co_await pg::NextFrame{};
        }
    }
    void start() override { startSequence(loop()); }
};

void reportAllocations(benchmark::State& state, std::uint64_t before) {
    // The right side is evaluated before the counter is inserted, so the insertion's own
    // allocation stays out of the difference.
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}

void BM_FrameIdleObjects(benchmark::State& state) {
    pg::Engine engine;
    auto* root = pg::GameObject::create("root");
    for (int i = 0; i < state.range(0); ++i) {
        auto* o = pg::GameObject::create("o", root);
        // With the argument 10000, i = 0, 10, ... 9990 get the component: 1,000 objects update and
        // 9,000 only sit in the hierarchy.
        if (i % 10 == 0) o->addComponent<Idle>();
    }
    // Warm-up frames come before the count is read, so allocations made by creation and the first
    // frames are left out.
    for (int i = 0; i < 3; ++i) engine.step();
    auto before = bench::allocationCount();
    for (auto _ : state) engine.step();
    reportAllocations(state, before);
}
BENCHMARK(BM_FrameIdleObjects)->Arg(10000);

void BM_FrameRunningSequences(benchmark::State& state) {
    pg::Engine engine;
    // All loopers share one 0.25 s wait, so their wake-ups tend to bunch; the reported figure
    // averages busy and quiet frames.
    for (int i = 0; i < state.range(0); ++i) pg::GameObject::create("s")->addComponent<Looper>();
    for (int i = 0; i < 3; ++i) engine.step();
    auto before = bench::allocationCount();
    for (auto _ : state) engine.step();
    reportAllocations(state, before);
}
BENCHMARK(BM_FrameRunningSequences)->Arg(1000);

// 1,000 objects each with an endless ping-pong tween and a looping sequence.
void BM_FrameTweensAndSequences(benchmark::State& state) {
    pg::Engine engine;
    auto& motion = pg::MotionService::instance();
    for (int i = 0; i < state.range(0); ++i) {
        auto* o = pg::GameObject::create("t");
        o->addComponent<Looper>();
        // Durations run from 0.5 s at i = 0 to 1.499 s at i = 999, which spreads the turning
        // points over different frames.
        motion.moveLocal(o, {10, 5, 0}, 0.5f + 0.001f * i).setLoops(-1, pg::LoopType::PingPong).setEase(pg::Ease::OutBack);
    }
    for (int i = 0; i < 3; ++i) engine.step();
    auto before = bench::allocationCount();
    for (auto _ : state) engine.step();
    reportAllocations(state, before);
}
BENCHMARK(BM_FrameTweensAndSequences)->Arg(1000);

// Tearing down what a build made: siblings under a live parent and scene roots, each with a component
// still waiting for its start, destroyed one by one in creation order. Time per object stays flat.
void BM_DestroyObjects(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool roots = state.range(1) != 0;
    pg::Engine engine;
    auto* parent = pg::GameObject::create("parent");
    std::vector<pg::GameObject*> made;
    made.reserve(static_cast<std::size_t>(n));
    for (auto _ : state) {
        state.PauseTiming();
        made.clear();
        for (int i = 0; i < n; ++i) {
            made.push_back(pg::GameObject::create("o", roots ? nullptr : parent));
            made.back()->addComponent<Idle>();
        }
        state.ResumeTiming();
        for (auto* o : made) pg::destroy(o);
        engine.applyDestroys();
    }
    state.SetItemsProcessed(state.iterations() * n);  // objects per second
}
BENCHMARK(BM_DestroyObjects)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
