// libs: pg_platform
// Frames of a busy interface with the pointer held and moving: time and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "alloc_counter.h"
#include "platform/render/camera.h"
#include "platform/ui/engine_systems.h"
#include "platform/ui/frame_damage.h"
#include "platform/ui/graphic.h"
#include "platform/ui/list_view.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_registry.h"

namespace {

// A button with a label and a half-filled bar, as the palette and level grids have.
void addButton(pg::GameObject* parent, pg::Vec2 anchor) {
    auto* b = pg::GameObject::create("button", parent);
    b->addComponent<pg::RectTransform>().place(anchor, {80, 80});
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

// Runs frames with the finger moving; allocations made by the benchmark's own input feed (the engine's
// input queue) are counted apart, so uiAllocs/frame is what the interface itself allocates.
template <class Move>
void runFrames(benchmark::State& state, pg::Engine& engine, Move&& move) {
    std::vector<pg::UiDrawItem> items;
    for (int i = 0; i < 3; ++i) engine.step();
    pg::UiRegistry::instance().collectDrawList(items);
    const auto before = bench::allocationCount();
    std::uint64_t inputAllocs = 0;
    int frame = 0;
    for (auto _ : state) {
        const auto a = bench::allocationCount();
        engine.input().fingerMove(0, move(frame++));
        inputAllocs += bench::allocationCount() - a;
        engine.step();
        pg::UiRegistry::instance().collectDrawList(items);  // what a backend asks for every frame
        benchmark::DoNotOptimize(items.data());
    }
    const auto all = bench::allocationCount() - before;
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(all), benchmark::Counter::kAvgIterations);
    state.counters["uiAllocs/frame"] =
        benchmark::Counter(static_cast<double>(all - inputAllocs), benchmark::Counter::kAvgIterations);
    state.counters["items"] = static_cast<double>(items.size());
}

// 100 buttons under one canvas.
void BM_UiFrame(benchmark::State& state) {
    pg::Engine engine;
    pg::EngineSystems systems(engine);
    auto* canvas = pg::GameObject::create("Canvas");
    canvas->addComponent<pg::Canvas>();
    for (int i = 0; i < 100; ++i) addButton(canvas, {0.1f + 0.008f * i, 0.5f});
    engine.input().fingerDown(0, {500, 900});
    float x = 500;
    runFrames(state, engine, [&](int) {
        x = x > 600 ? 500 : x + 1;
        return pg::Vec2{x, 900};
    });
}
BENCHMARK(BM_UiFrame);

// The same buttons spread over four canvases in mixed sorting orders (screen, panel, toast, loading
// overlay), half of them inside masked panels.
void BM_UiFrameCanvases(benchmark::State& state) {
    pg::Engine engine;
    pg::EngineSystems systems(engine);
    const int orders[4] = {3, 0, 2, 1};
    for (int c = 0; c < 4; ++c) {
        auto* canvas = pg::GameObject::create("Canvas" + std::to_string(c));
        canvas->addComponent<pg::Canvas>().setSortingOrder(orders[c]);
        auto* panel = pg::GameObject::create("panel", canvas);
        panel->addComponent<pg::RectTransform>().place({0.5f, 0.25f + 0.15f * c}, {1000, 250});
        panel->addComponent<pg::RectMask>();
        panel->addComponent<pg::OpacityGroup>().setAlpha(0.9f);
        for (int i = 0; i < 25; ++i) addButton(i % 2 ? panel : canvas, {0.04f * i, 0.5f});
    }
    engine.input().fingerDown(0, {500, 900});
    runFrames(state, engine, [](int f) { return pg::Vec2{500 + static_cast<float>(f % 100), 900}; });
}
BENCHMARK(BM_UiFrameCanvases);

// A recycling list of 500 rows dragged up and down: rows are parked and reused every few frames.
struct Rows : pg::ListViewDataSource {
    int rowCount(pg::ListView&) override { return 500; }
    pg::GameObject* rowView(pg::ListView& list, int row, pg::GameObject* reused) override {
        pg::GameObject* v = reused;
        if (!v) {
            v = pg::GameObject::create("row", &list.content().gameObject());
            v->addComponent<pg::UiImage>();
            v->addComponent<pg::Button>();
            auto* t = pg::GameObject::create("label", v);
            t->addComponent<pg::RectTransform>().stretch(20, 0, 20, 0);
            t->addComponent<pg::Text>();
        }
        v->child(0)->getComponent<pg::Text>()->setText(std::to_string(row));
        return v;
    }
};

// A list of the rows above filling most of the canvas, scrolled to its middle (no edge to stretch against).
pg::ListView& addList(pg::GameObject* canvas, Rows& rows) {
    auto* viewport = pg::GameObject::create("list", canvas);
    viewport->addComponent<pg::RectTransform>().place({0.5f, 0.5f}, {1080, 1500});
    auto& list = viewport->addComponent<pg::ListView>();
    list.setRowHeight(150);
    list.setDataSource(&rows);
    list.setScrollPosition(30000);
    return list;
}

void BM_UiListDrag(benchmark::State& state) {
    pg::Engine engine;
    pg::EngineSystems systems(engine);
    auto* canvas = pg::GameObject::create("Canvas");
    canvas->addComponent<pg::Canvas>();
    Rows rows;
    pg::ListView& list = addList(canvas, rows);
    engine.input().fingerDown(0, {540, 1000});
    float lo = list.scrollPosition(), hi = lo;
    runFrames(state, engine, [&](int f) {
        lo = std::min(lo, list.scrollPosition());
        hi = std::max(hi, list.scrollPosition());
        const int k = f % 160;  // 80 frames up, 80 down, 10 pixels a frame
        return pg::Vec2{540, 1000.0f + 10.0f * static_cast<float>(k < 80 ? k : 160 - k)};
    });
    state.counters["scrolled"] = hi - lo;  // the drag really moves the list
}
BENCHMARK(BM_UiListDrag);

// What a drawing backend asks before each frame: which part changed. 100 buttons at rest (range 0),
// one of them pulsing as the home screen's event button does (1), or the list above dragged (2).
void BM_FrameDamage(benchmark::State& state) {
    pg::Engine engine;
    pg::EngineSystems systems(engine);
    auto* cam = pg::GameObject::create("Camera");
    cam->addComponent<pg::Camera>().setOrthographic(true);
    auto* canvas = pg::GameObject::create("Canvas");
    canvas->addComponent<pg::Canvas>();
    for (int i = 0; i < 100; ++i) addButton(canvas, {0.1f + 0.008f * static_cast<float>(i), 0.2f + 0.006f * static_cast<float>(i)});
    pg::GameObject* pulsing = canvas->child(50);
    Rows rows;
    pg::ListView& list = addList(canvas, rows);
    const int mode = static_cast<int>(state.range(0));
    pg::FrameDamage damage;
    std::vector<pg::UiDrawItem> items;
    std::vector<pg::Camera*> cams = pg::Camera::all();
    auto frame = [&](int f) {
        if (mode == 1) pulsing->transform().setLocalScale(pg::Vec3{1, 1, 1} * (1.0f + 0.05f * static_cast<float>(f % 30) / 30));
        if (mode == 2) list.setScrollPosition(30000 + 10.0f * static_cast<float>(f % 80));
        engine.step();
        pg::UiRegistry::instance().collectDrawList(items);
        return damage.update(cams, items, 1080, 1920);
    };
    for (int f = 0; f < 200; ++f) frame(f);  // every row the drag shows has been made
    const auto before = bench::allocationCount();
    double area = 0;
    int f = 0;
    for (auto _ : state) {
        const pg::FrameDamage::Result r = frame(f++);
        area += static_cast<double>(r.kind == pg::FrameDamage::Kind::None ? 0 : r.area.pixels());
        benchmark::DoNotOptimize(r);
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
    state.counters["area/frame"] = benchmark::Counter(area / (1080.0 * 1920.0), benchmark::Counter::kAvgIterations);
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_FrameDamage)->ArgNames({"change"})->Arg(0)->Arg(1)->Arg(2);

}  // namespace
