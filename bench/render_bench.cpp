// libs: pg_backend_sdl pg_app
// Drawn frames on the offscreen GL ES 3 backend (llvmpipe in CI): 20,000 instanced voxel cubes, a 256 x 256 pixel-art picture with its number text, and the numbers of a 1024 x 1024 picture as glyph quads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>
#include <string>

#include "alloc_counter.h"
#include "backends/sdl/sdl_backend.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/ui/text.h"
#include "platform/ui/world_text.h"

namespace {

using namespace pg;

// Screens are portrait at 9:16; range(last) gives the width: 1080 (the phone resolution the
// interface is laid out for) or 540 (the desktop window).
struct Drawn {
    Engine engine;
    SdlBackend backend{SdlBackend::Options{SdlBackend::Mode::Offscreen}};
    bool open(benchmark::State& state, int width) {
        const int height = width * 16 / 9;
        engine.setScreenSize(width, height);
        std::string error;
        if (!backend.open(width, height, error)) {
            state.SkipWithError(("no OpenGL ES 3 context: " + error).c_str());
            return false;
        }
        return true;
    }
    // One frame, waited for: reading a pixel back makes the GPU finish it.
    void frame() {
        engine.step(1.0f / 60.0f);
        backend.draw(engine);
        backend.renderer()->readPixels({0, 0, 1, 1}, probe);
    }
    Image probe;  // kept, so the read-back itself allocates nothing
    void report(benchmark::State& state, std::uint64_t allocsBefore) {
        // Counted before the counters below are added: each is a new map entry.
        const auto allocs = static_cast<double>(bench::allocationCount() - allocsBefore);
        const gl::FrameStats& s = backend.renderer()->stats();
        state.counters["drawCalls/frame"] = s.drawCalls;
        state.counters["meshBatches"] = s.meshBatches;
        state.counters["glyphs"] = s.glyphs;
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["allocs/frame"] = benchmark::Counter(allocs, benchmark::Counter::kAvgIterations);
    }
};

// A voxel model's worth of blocks: 40 x 25 x 20 unit cubes in 16 palette materials, seen by a
// perspective camera with a directional light, as the voxel screen shows a model.
void BM_InstancedCubes(benchmark::State& state) {
    Drawn d;
    if (!d.open(state, static_cast<int>(state.range(1)))) return;
    auto* cam = GameObject::create("Camera");
    cam->transform().setPosition({0, 8, -60});
    cam->transform().setEulerAngles({12, 0, 0});
    cam->addComponent<Camera>().setFieldOfView(50);
    GameObject::create("Sun")->addComponent<Light>().transform().setEulerAngles({50, 30, 0});
    std::vector<std::shared_ptr<Material>> palette;
    for (int i = 0; i < 16; ++i) {
        auto m = Material::create(i % 4 == 0 ? "Korvel/Glitter" : "Standard");
        m->setColor({0.2f + 0.05f * i, 0.8f - 0.04f * i, 0.3f + 0.03f * (i % 5), 1});
        palette.push_back(m);
    }
    auto* model = GameObject::create("Model");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        const int x = i % 40, y = (i / 40) % 25, z = i / 1000;
        auto* b = GameObject::create("block", model);
        b->transform().setLocalPosition({x - 20.0f, y - 4.0f, z - 10.0f});
        b->addComponent<MeshFilter>().setMesh(Mesh::cube());
        b->addComponent<MeshRenderer>().setSharedMaterial(palette[static_cast<std::size_t>((x / 5 + y / 4 + z) % 16)]);
    }
    auto turn = [&] {
        model->transform().rotate({0, 0.5f, 0});  // the player turning the model
        d.frame();
    };
    // Warmed up on frames like the measured ones: the GL driver builds its shader variants then.
    for (int i = 0; i < 5; ++i) turn();
    const auto before = bench::allocationCount();
    for (auto _ : state) turn();
    d.report(state, before);
}
BENCHMARK(BM_InstancedCubes)->ArgNames({"cubes", "width"})->Args({20000, 1080})->Args({20000, 540})->Unit(benchmark::kMillisecond)->UseRealTime();

// The pixel-art screen's picture of 256 x 256 cells: grey layer, highlight, the number text in
// chunks of about 2,500 cells (six space-widths per cell, as the screen writes them), the colour
// layer and the tiled grid. range(0): orthographic size, 128 shows the whole picture, 16 a zoomed-in
// part; range(1): 1 colours a cell every frame (a stroke), which rewrites a chunk and the colour layer.
constexpr int W = 256, H = 256;
constexpr int kRowsPerChunk = 10;  // 2,560 cells

struct Picture {
    std::shared_ptr<Texture> colour;
    std::vector<Text*> chunks;
};

Picture buildPicture(float orthoSize) {
    auto* camObj = GameObject::create("Camera");
    camObj->transform().setPosition({0, 0, -10});
    auto& cam = camObj->addComponent<Camera>();
    cam.setOrthographic(true);
    cam.setOrthographicSize(orthoSize);
    cam.setBackgroundColor({1, 1, 1, 1});

    auto layer = [](const char* name, GameObject* parent, int order) {
        auto t = Texture::create(W, H);
        t->setFilterMode(FilterMode::Nearest);
        auto& r = GameObject::create(name, parent)->addComponent<SpriteRenderer>();
        r.setSprite(Sprite::create(t, {0.5f, 0.5f}, 1));
        r.setSortingOrder(order);
        return t;
    };
    auto* root = GameObject::create("spriteController");
    auto grey = layer("grey", root, 0), highlight = layer("highlight", root, 1), colour = layer("colour", root, 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float g = 0.7f + 0.2f * static_cast<float>((x / 8 + y / 8) % 3) / 2;
            grey->setPixel(x, y, {g, g, g, 1});
            if ((x / 8 + y / 8) % 3 == 0) highlight->setPixel(x, y, {0.84f, 0.84f, 0.84f, 1});
            if (y < H / 2) colour->setPixel(x, y, {0.9f, 0.3f, 0.2f, 1});
        }
    grey->apply();
    highlight->apply();
    colour->apply();

    // Chunks: rows of six-space runs, one cell number (0..29) per uncoloured cell.
    auto cellText = [](int x, int y) {
        const int k = (x / 8 + y / 8 * 3) % 30;
        return k < 10 ? "  " + std::to_string(k) + "  " : " " + std::to_string(k) + " ";
    };
    constexpr float kFontSize = 100, kRunEm = 6 * 0.318f;
    const float scale = 1.0f / (kFontSize * kRunEm);
    std::vector<Text*> chunks;
    for (int first = 0; first < H; first += kRowsPerChunk) {
        std::string s;
        for (int y = std::min(H, first + kRowsPerChunk) - 1; y >= first; --y) {
            for (int x = 0; x < W; ++x) s += y < H / 2 ? "      " : cellText(x, y);
            if (y > first) s += '\n';
        }
        const int rows = std::min(kRowsPerChunk, H - first);
        auto* o = GameObject::create("Font", root);
        o->transform().setLocalScale({scale, scale, 1});
        o->transform().setLocalPosition({0, static_cast<float>(first) + rows * 0.5f - H * 0.5f, 0});
        auto& t = o->addComponent<Text>();
        t.setText(std::move(s));
        t.setFontSize(static_cast<int>(kFontSize));
        t.setWrap(false);
        t.setAlignment(TextAnchor::MiddleCenter);
        t.setColor({0.18f, 0.18f, 0.2f, 1});
        t.setLineSpacing(1.0f / (kFontSize * scale * Text::kLineHeightFactor));
        RectTransform::of(*o).setSizeDelta({W / scale, rows / scale});
        o->addComponent<WorldText>().setSortingOrder(2);
        chunks.push_back(&t);
    }
    auto cell = Texture::create(16, 16);
    for (int i = 0; i < 16; ++i) {
        cell->setPixel(i, 0, {0.3f, 0.3f, 0.35f, 1});
        cell->setPixel(0, i, {0.3f, 0.3f, 0.35f, 1});
    }
    cell->setFilterMode(FilterMode::Nearest);
    cell->apply();
    auto& grid = GameObject::create("grid", root)->addComponent<SpriteRenderer>();
    grid.setSprite(Sprite::create(cell, {0.5f, 0.5f}, 16));
    grid.setDrawMode(SpriteDrawMode::Tiled);
    grid.setSize({W, H});
    grid.setColor({1, 1, 1, 0.45f});
    grid.setSortingOrder(4);

    return {colour, chunks};
}

void BM_PixelArtPicture(benchmark::State& state) {
    Drawn d;
    if (!d.open(state, static_cast<int>(state.range(2)))) return;
    auto [colour, chunks] = buildPicture(static_cast<float>(state.range(0)));
    const bool colouring = state.range(1) != 0;
    int next = 0;
    std::string edit;  // kept, as the screen keeps its chunk text
    auto step = [&] {
        if (colouring) {
            // One cell of the upper half coloured: its run goes blank, the colour layer is re-sent.
            const int x = next % W, y = H / 2 + (next / W) % (H / 2);
            ++next;
            colour->setPixel(x, y, {0.2f, 0.5f, 0.9f, 1});
            colour->apply();
            Text* t = chunks[static_cast<std::size_t>(y / kRowsPerChunk)];
            edit.assign(t->text());
            const int first = y / kRowsPerChunk * kRowsPerChunk, rows = std::min(kRowsPerChunk, H - first);
            const int line = rows - 1 - (y - first), lineLen = W * 6 + 1;
            edit.replace(static_cast<std::size_t>(line * lineLen + x * 6), 6, "      ");
            t->setText(std::string_view(edit));
        }
        d.frame();
    };
    for (int i = 0; i < 5; ++i) step();
    const auto before = bench::allocationCount();
    for (auto _ : state) step();
    d.report(state, before);
}
BENCHMARK(BM_PixelArtPicture)
    ->ArgNames({"orthoSize", "colouring", "width"})
    ->Args({128, 0, 1080})
    ->Args({16, 0, 1080})
    ->Args({128, 1, 1080})
    ->Args({128, 0, 540})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same picture in the 540 x 960 window with only what changed drawn: at rest (range 0), or with
// a hint hand of 60 x 60 pixels gliding over it (1).
void BM_PixelArtChangesOnly(benchmark::State& state) {
    Drawn d;
    if (!d.open(state, 540)) return;
    d.backend.renderer()->setTrackChanges(true);
    buildPicture(128);
    auto hand = Texture::create(8, 8);
    hand->image().fill({1, 0.8f, 0.6f, 1});
    hand->apply();
    auto& r = GameObject::create("hand")->addComponent<SpriteRenderer>();
    r.setSprite(Sprite::create(hand, {0.5f, 0.5f}, 8.0f / 16));  // 16 units, about 60 pixels
    r.setSortingOrder(10);
    const bool moving = state.range(0) != 0;
    int f = 0;
    auto step = [&] {
        if (moving) r.transform().setPosition({-40.0f + static_cast<float>(f % 80), 0, 0});
        ++f;
        d.frame();
    };
    for (int i = 0; i < 80; ++i) step();  // one glide across, as measured
    const auto before = bench::allocationCount();
    const gl::DrawCounters start = d.backend.renderer()->counters();
    for (auto _ : state) step();
    d.report(state, before);
    const gl::DrawCounters& n = d.backend.renderer()->counters();
    state.counters["drawnShare"] = (n.pixelsDrawn - start.pixelsDrawn) / std::max(1.0, n.pixelsFramed - start.pixelsFramed);
}
BENCHMARK(BM_PixelArtChangesOnly)->ArgNames({"moving"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The numbers of a 1024 x 1024 picture (two digits in most cells, one in some, every eighth blank)
// on a 1080 x 1920 screen, drawn as glyph quads: range(0) cells across the view (0: none drawn,
// the cost of the frame around them); range(1): 1 pans a cell every frame, so the glyphs of the
// view are made and sent again each time, as in a pinch.
void BM_NumberGrid(benchmark::State& state) {
    Drawn d;
    if (!d.open(state, 1080)) return;
    struct Cells : NumberGrid::Source {
        void row(int y, int x0, int x1, std::uint16_t* out) override {
            for (int x = x0; x < x1; ++x)
                out[x - x0] = (x * 3 + y) % 8 == 5 ? NumberGrid::kBlank : static_cast<std::uint16_t>((x / 5 + y / 3) % 24);
        }
    } cells;
    const int across = static_cast<int>(state.range(0));
    const bool panning = state.range(1) != 0;
    auto* camObj = GameObject::create("Camera");
    camObj->transform().setPosition({0, 0, -10});
    auto& cam = camObj->addComponent<Camera>();
    cam.setOrthographic(true);
    cam.setOrthographicSize(across > 0 ? static_cast<float>(across) * 16 / 9 / 2 : 10.0f);
    cam.setBackgroundColor({1, 1, 1, 1});
    auto* o = GameObject::create("numbers");
    auto& grid = o->addComponent<NumberGrid>();
    grid.setLayout(1024, 1024, {0, 0}, 1);
    grid.setSource(&cells);
    grid.setColor({0.18f, 0.18f, 0.2f, 1});
    const int down = across * 16 / 9 + 1;
    auto show = [&](int at) {
        o->transform().setPosition({-static_cast<float>(at + across / 2), -512, 0});
        if (across > 0) grid.setVisibleCells(at, 512 - down / 2, at + across + 1, 512 + down / 2 + 1);
    };
    int at = 100;
    show(at);
    for (int i = 0; i < 3; ++i) d.frame();
    const auto before = bench::allocationCount();
    for (auto _ : state) {
        if (panning) show(at = 100 + (at - 99) % 200);
        d.frame();
    }
    d.report(state, before);
}
BENCHMARK(BM_NumberGrid)
    ->ArgNames({"across", "panning"})
    ->Args({0, 0})
    ->Args({32, 0})
    ->Args({96, 0})
    ->Args({32, 1})
    ->Args({96, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
