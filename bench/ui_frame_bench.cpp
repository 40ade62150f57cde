// libs: pg_platform
// One frame of a busy interface: 300 images, texts and buttons under a canvas, pointer held and moving.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "platform/ui/engine_systems.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_registry.h"

namespace {

void BM_UiFrame(benchmark::State& state) {
    pg::Engine engine;
    pg::EngineSystems systems(engine);
    auto* canvas = pg::GameObject::create("Canvas");
    canvas->addComponent<pg::Canvas>();
    for (int i = 0; i < 100; ++i) {
        auto* b = pg::GameObject::create("button", canvas);
        b->addComponent<pg::RectTransform>().place({0.1f + 0.008f * i, 0.5f}, {80, 80});
        b->addComponent<pg::UiImage>();
        b->addComponent<pg::Button>();
        auto* t = pg::GameObject::create("label", b);
        t->addComponent<pg::RectTransform>().stretch();
        t->addComponent<pg::Text>().setText("42");
        auto* f = pg::GameObject::create("fill", b);
        f->addComponent<pg::RectTransform>().stretch();
        auto& img = f->addComponent<pg::UiImage>();
        img.setType(pg::ImageType::Filled);
        img.setFillAmount(0.5f);
    }
    std::vector<pg::UiDrawItem> items;
    engine.input().fingerDown(0, {500, 900});
    for (int i = 0; i < 3; ++i) engine.step();
    pg::UiRegistry::instance().collectDrawList(items);
    auto before = bench::allocationCount();
    float x = 500;
    for (auto _ : state) {
        x = x > 600 ? 500 : x + 1;
        engine.input().fingerMove(0, {x, 900});
        engine.step();
        pg::UiRegistry::instance().collectDrawList(items);  // what a backend asks for every frame
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench::allocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UiFrame);

}  // namespace
