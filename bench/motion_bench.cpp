// Motion service frames: many running tweens, tween churn and a big teardown, with heap allocations per frame.
// libs: pg_platform_core pg_platform_motion
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/motion/motion.h"

namespace {

void reportAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}

// The mix the screens run: endless pulses, moves, value tweens with callbacks, punches and rotations.
void startMixed(pg::MotionService& motion, pg::GameObject* o, int i, float* sink) {
    using pg::Ease;
    using pg::LoopType;
    switch (i % 6) {
        case 0: motion.scale(o, 1.05f, 1).setLoops(-1, LoopType::PingPong).setEase(Ease::Linear); break;
        case 1: motion.move(o, {5, 2, 0}, 0.8f).setLoops(-1, LoopType::PingPong).setEase(Ease::OutBack); break;
        case 2: motion.value(o, 0.0f, 1.0f, 0.5f, [sink](float v) { *sink += v; }).setLoops(-1); break;
        case 3: motion.punchScale(o, {0.5f, 0.5f, 0.5f}, 0.7f).setLoops(-1); break;
        case 4: motion.rotateLocal(o, pg::Quat::euler(0, 0, 90), 0.9f).setLoops(-1).setEase(Ease::Spring); break;
        case 5: motion.moveLocalY(o, 3, 0.6f).setLoops(-1).setUnscaled().setOnUpdate([sink](float e) { *sink += e; }); break;
    }
}

void BM_MotionFrameRunningTweens(benchmark::State& state) {
    pg::Engine engine;
    pg::MotionService& motion = pg::MotionService::instance();
    float sink = 0;
    for (int i = 0; i < state.range(0); ++i) startMixed(motion, pg::GameObject::create("t"), i, &sink);
    for (int i = 0; i < 3; ++i) engine.step();
    auto before = bench::allocationCount();
    for (auto _ : state) engine.step();
    reportAllocations(state, before);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_MotionFrameRunningTweens)->Arg(1000);

// Short tweens that end and are replaced every frame, as a coin shower or a typing text does: slots recycle.
void BM_MotionFrameChurn(benchmark::State& state) {
    pg::Engine engine;
    pg::MotionService& motion = pg::MotionService::instance();
    std::vector<pg::GameObject*> objects;
    for (int i = 0; i < state.range(0); ++i) objects.push_back(pg::GameObject::create("c"));
    std::size_t next = 0;
    auto churn = [&] {
        for (int k = 0; k < 50; ++k) {
            pg::GameObject* o = objects[next++ % objects.size()];
            motion.scale(o, 1.2f, 0.1f).setEase(pg::Ease::OutCubic);
        }
    };
    for (int i = 0; i < 30; ++i) {
        churn();
        engine.step();
    }
    auto before = bench::allocationCount();
    for (auto _ : state) {
        churn();
        engine.step();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_MotionFrameChurn)->Arg(1000);

// Leaving a screen: a model of many objects destroyed while tweens run on some of them.
void BM_MotionDestroySubtree(benchmark::State& state) {
    pg::Engine engine;
    pg::MotionService& motion = pg::MotionService::instance();
    for (auto _ : state) {
        state.PauseTiming();
        auto* root = pg::GameObject::create("model");
        for (int i = 0; i < state.range(0); ++i) {
            auto* o = pg::GameObject::create("b", root);
            if (i % 10 == 0) motion.scale(o, 1.2f, 5).setLoops(-1, pg::LoopType::PingPong);
        }
        engine.step();
        state.ResumeTiming();
        pg::destroy(root);
        engine.step();
    }
}
BENCHMARK(BM_MotionDestroySubtree)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
