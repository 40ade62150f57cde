// The GL renderer on small scenes read back pixel by pixel: layer order, tiling, cameras, instancing, interface, effects, copies.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/gl/fonts.h"
#include "offscreen_fixture.h"
#include "platform/core/journal.h"
#include "platform/core/sequence.h"
#include "platform/heap/heap_count.h"
#include "platform/image/png_codec.h"
#include "platform/render/render.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui.h"
#include "platform/ui/world_text.h"

using namespace pg;
using namespace pg::test;

namespace {

std::shared_ptr<Texture> solid(int w, int h, ColorF c, FilterMode f = FilterMode::Nearest) {
    auto t = Texture::create(w, h);
    t->image().fill(c);
    t->setFilterMode(f);
    t->apply();
    return t;
}

SpriteRenderer& sprite(const char* name, std::shared_ptr<Texture> t, Vec2 pivot, float ppu, int order,
                       GameObject* parent = nullptr) {
    auto& r = GameObject::create(name, parent)->addComponent<SpriteRenderer>();
    r.setSprite(Sprite::create(std::move(t), pivot, ppu));
    r.setSortingOrder(order);
    return r;
}

MeshRenderer& cube(const char* name, Vec3 at, float scale, std::shared_ptr<Material> m) {
    auto* o = GameObject::create(name);
    o->transform().setPosition(at);
    o->transform().setLocalScale({scale, scale, scale});
    o->addComponent<MeshFilter>().setMesh(Mesh::cube());
    auto& r = o->addComponent<MeshRenderer>();
    r.setSharedMaterial(std::move(m));
    return r;
}

std::shared_ptr<Material> material(const char* shader, Color c) {
    auto m = Material::create(shader);
    m->setColor(c);
    return m;
}

Light& sun(Vec3 euler = {50, 30, 0}) {
    auto* o = GameObject::create("Sun");
    o->transform().setEulerAngles(euler);
    return o->addComponent<Light>();
}

// Pixels darker than `limit` (summed channels) inside a screen rect.
int darkPixels(const Image& img, Rect r, float limit) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            const ColorF c = img.getPixel(x, y);
            if (c.r + c.g + c.b < limit) ++n;
        }
    return n;
}

Vec2 screenOf(const Camera& cam, Vec3 world) { return cam.worldToScreenPoint(world).xy(); }

}  // namespace

// The pixel-art picture: grey at the back, then highlight and numbers, the colour layer in front and
// the grid on top, whatever order the layers were enabled in.
TEST(Renderer, PixelArtLayersDrawInSortingOrder) {
    Offscreen off(240, 160);
    PG_OPEN_OFFSCREEN(off);
    Camera& cam = orthoCamera(1, {1, 1, 1, 1});  // 3 x 2 units on screen, 80 px per unit
    const ColorF grey{0.6f, 0.6f, 0.6f, 1}, light{0.85f, 0.85f, 0.85f, 1}, paint{0.1f, 0.4f, 0.9f, 1};
    // 3 x 2 cells: highlight on (1, 0); colour on (2, 0) and (1, 1); numbers on (0, 1) and (1, 1).
    auto highlight = Texture::create(3, 2), colour = Texture::create(3, 2);
    highlight->setPixel(1, 0, light);
    colour->setPixel(2, 0, paint);
    colour->setPixel(1, 1, paint);
    auto grid = Texture::create(8, 8);
    for (int i = 0; i < 8; ++i) {
        grid->setPixel(i, 0, {0, 0, 0, 1});
        grid->setPixel(0, i, {0, 0, 0, 1});
    }
    for (auto* t : {highlight.get(), colour.get(), grid.get()}) {
        t->setFilterMode(FilterMode::Nearest);
        t->apply();
    }
    // Enabled back to front on purpose: the sorting order alone must decide.
    auto& g = sprite("grid", grid, {0.5f, 0.5f}, 8, 4);
    g.setDrawMode(SpriteDrawMode::Tiled);
    g.setSize({3, 2});
    sprite("colour", colour, {0.5f, 0.5f}, 1, 3);
    for (int x : {0, 1}) {
        auto* n = GameObject::create("Font");
        n->transform().setPosition({-1.0f + x, 0.5f, 0});
        n->transform().setLocalScale({0.01f, 0.01f, 1});
        auto& t = n->addComponent<Text>();
        t.setText("8");
        t.setFontSize(70);
        t.setColor({0, 0, 0, 1});
        t.setAlignment(TextAnchor::MiddleCenter);
        RectTransform::of(*n).setSizeDelta({100, 100});
        n->addComponent<WorldText>().setSortingOrder(2);
    }
    sprite("highlight", highlight, {0.5f, 0.5f}, 1, 1);
    sprite("grey", solid(3, 2, grey), {0.5f, 0.5f}, 1, 0);

    const Image img = off.frame();
    auto cellCentre = [&](int x, int y) { return screenOf(cam, {-1.0f + x, -0.5f + y, 0}); };
    auto cellRect = [&](int x, int y) {
        const Vec2 c = cellCentre(x, y);
        return Rect{c.x - 30, c.y - 30, 60, 60};
    };
    EXPECT_TRUE(near(pixelAt(img, cellCentre(0, 0)), grey));
    EXPECT_TRUE(near(pixelAt(img, cellCentre(1, 0)), light));
    EXPECT_TRUE(near(pixelAt(img, cellCentre(2, 0)), paint));
    EXPECT_GT(darkPixels(img, cellRect(0, 1), 0.6f), 100) << "the number shows over the grey layer";
    EXPECT_EQ(darkPixels(img, cellRect(1, 1), 0.6f), 0) << "the colour layer hides the number";
    EXPECT_TRUE(near(pixelAt(img, cellCentre(1, 1)), paint));
    // The grid's border runs along each cell's left and bottom edge, over the colour layer too.
    const Vec2 edge = screenOf(cam, {0.5f + 0.03f, -0.5f, 0});
    EXPECT_TRUE(near(pixelAt(img, edge), {0, 0, 0, 1})) << "grid over the painted cell (2, 0)";
    EXPECT_EQ(off.stats().sprites, 4);
}

// A number grid prints each cell's number centred in it, only for the cells it is told are in view,
// over what sorts below it and under what sorts above, in one draw however many digits.
TEST(Renderer, NumberGridsPrintCentredNumbersInTheirCells) {
    Offscreen off(240, 160);
    PG_OPEN_OFFSCREEN(off);
    Camera& cam = orthoCamera(1, {1, 1, 1, 1});  // 3 x 2 cells of 80 px
    struct Table : NumberGrid::Source {
        std::uint16_t cells[2][3] = {{NumberGrid::kBlank, 0, 123}, {7, 7, 45}};
        void row(int y, int x0, int x1, std::uint16_t* out) override {
            for (int x = x0; x < x1; ++x) out[x - x0] = cells[y][x];
        }
    } table;
    const ColorF paint{0.1f, 0.4f, 0.9f, 1};
    auto colour = Texture::create(3, 2), highlight = Texture::create(3, 2);
    colour->setPixel(1, 1, paint);
    highlight->setPixel(1, 0, {0.85f, 0.85f, 0.85f, 1});
    for (auto* t : {colour.get(), highlight.get()}) {
        t->setFilterMode(FilterMode::Nearest);
        t->apply();
    }
    sprite("colour", colour, {0.5f, 0.5f}, 1, 3);
    auto& grid = GameObject::create("numbers")->addComponent<NumberGrid>();
    grid.setLayout(3, 2, {-1.5f, -1}, 1);
    grid.setSource(&table);
    grid.setSortingOrder(2);
    grid.setVisibleCells(0, 0, 3, 2);
    sprite("highlight", highlight, {0.5f, 0.5f}, 1, 1);

    // The box of dark pixels in a cell, in pixels from the cell's lower-left corner.
    struct Ink {
        int count = 0;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    };
    auto inkIn = [&](const Image& img, int cx, int cy) {
        const Vec2 lo = screenOf(cam, {-1.5f + static_cast<float>(cx), -1.0f + static_cast<float>(cy), 0});
        Ink ink;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                const ColorF c = img.getPixel(static_cast<int>(lo.x) + x, static_cast<int>(lo.y) + y);
                if (c.r + c.g + c.b >= 1.2f) continue;
                ++ink.count;
                ink.x0 = std::min(ink.x0, static_cast<float>(x)), ink.x1 = std::max(ink.x1, static_cast<float>(x + 1));
                ink.y0 = std::min(ink.y0, static_cast<float>(y)), ink.y1 = std::max(ink.y1, static_cast<float>(y + 1));
            }
        return ink;
    };
    Image img = off.frame();
    EXPECT_EQ(off.stats().glyphs, 1 + 3 + 1 + 1 + 2);
    EXPECT_EQ(inkIn(img, 0, 0).count, 0) << "a blank cell";
    EXPECT_EQ(inkIn(img, 1, 1).count, 0) << "the colour layer hides the number";
    EXPECT_TRUE(near(pixelAt(img, screenOf(cam, {0, 0.5f, 0})), paint));
    struct Case {
        int x, y;
        float left, right;  // where the ink may reach across the cell, in sixths
    };
    // One digit stands in the middle third, two in the middle two thirds, three fill the cell; over the highlight too.
    for (const Case& c : {Case{1, 0, 2, 4}, Case{0, 1, 2, 4}, Case{2, 1, 1, 5}, Case{2, 0, 0, 6}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const Ink ink = inkIn(img, c.x, c.y);
        ASSERT_GT(ink.count, 40);
        EXPECT_GE(ink.x0, c.left * 80 / 6 - 1);
        EXPECT_LE(ink.x1, c.right * 80 / 6 + 1);
        EXPECT_GT(ink.x1 - ink.x0, (c.right - c.left) * 80 / 6 * 0.6f);
        EXPECT_NEAR((ink.x0 + ink.x1) / 2, 40, 3);
        EXPECT_NEAR((ink.y0 + ink.y1) / 2, 40, 3);
        EXPECT_NEAR(ink.y1 - ink.y0, 0.38f * 80, 6) << "digits are a little over a third of a cell high";
    }
    EXPECT_NE(inkIn(img, 0, 1).count, inkIn(img, 1, 0).count) << "a 7 is not a 0";

    // Told that only the bottom row is in view, it prints only there.
    grid.setVisibleCells(0, 0, 3, 1);
    img = off.frame();
    EXPECT_EQ(inkIn(img, 0, 1).count, 0);
    EXPECT_GT(inkIn(img, 1, 0).count, 40);
    EXPECT_EQ(off.stats().glyphs, 4);
}

// Tiled sprites repeat their sprite across size(), mirrored about the pivot by the flips; simple
// sprites take their size from pixels per unit and sit on their pivot.
TEST(Renderer, SpritesTileFlipAndSitOnTheirPivot) {
    auto twoTone = Texture::create(2, 1);
    twoTone->setPixel(0, 0, {1, 0, 0, 1});
    twoTone->setPixel(1, 0, {0, 0, 1, 1});
    twoTone->setFilterMode(FilterMode::Nearest);
    twoTone->apply();
    const ColorF red{1, 0, 0, 1}, blue{0, 0, 1, 1}, bg{0, 0, 0, 1};
    struct Case {
        const char* name;
        SpriteDrawMode mode;
        Vec2 pivot;
        float ppu;
        bool flipX, flipY;
        std::vector<std::pair<Vec2, ColorF>> samples;  // world point, colour
    };
    const Case cases[] = {
        {"tiled", SpriteDrawMode::Tiled, {0, 0}, 1, false, false,
         {{{0.5f, 0.5f}, red}, {{1.5f, 0.5f}, blue}, {{2.5f, 0.5f}, red}, {{3.5f, 0.5f}, blue}, {{4.5f, 0.5f}, bg}}},
        {"tiled, flipped x", SpriteDrawMode::Tiled, {0, 0}, 1, true, false,
         {{{-0.5f, 0.5f}, red}, {{-1.5f, 0.5f}, blue}, {{-3.5f, 0.5f}, blue}, {{0.5f, 0.5f}, bg}}},
        {"simple, pivot top-right, 2 px per unit", SpriteDrawMode::Simple, {1, 1}, 2, false, false,
         {{{-0.75f, -0.25f}, red}, {{-0.25f, -0.25f}, blue}, {{0.25f, -0.25f}, bg}, {{-0.75f, -0.75f}, bg}}},
        {"simple, flipped y about the pivot", SpriteDrawMode::Simple, {1, 1}, 2, false, true,
         {{{-0.75f, 0.25f}, red}, {{-0.25f, 0.25f}, blue}, {{-0.25f, -0.25f}, bg}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offscreen off(320, 160);
        PG_OPEN_OFFSCREEN(off);
        Camera& cam = orthoCamera(2.5f);  // x -5..5, y -2.5..2.5, 32 px per unit
        auto& r = sprite("s", twoTone, c.pivot, c.ppu, 0);
        r.setDrawMode(c.mode);
        r.setSize({4, 1});
        r.setFlipX(c.flipX);
        r.setFlipY(c.flipY);
        const Image img = off.frame();
        for (const auto& [world, want] : c.samples)
            EXPECT_TRUE(near(pixelAt(img, screenOf(cam, {world.x, world.y, 0})), want)) << world.x << ", " << world.y;
    }
}

// Cameras draw by depth into their own rects; a depth-only camera draws over what is there; each
// sees only the layers in its culling mask.
TEST(Renderer, CamerasDrawByDepthIntoTheirRectsAndMasks) {
    Offscreen off(200, 100);
    PG_OPEN_OFFSCREEN(off);
    Camera& overlay = orthoCamera(1, {0, 0, 0, 1});
    overlay.setDepth(2);
    overlay.setClearFlags(CameraClearFlags::DepthOnly);
    overlay.setCullingMask(1u << 5);
    Camera& right = orthoCamera(1, {1, 0, 0, 1});
    right.setDepth(1);
    right.setRect({0.5f, 0, 0.5f, 1});
    right.setCullingMask(0);
    Camera& main = orthoCamera(1, {0, 0, 1, 1});
    main.setCullingMask(~(1u << 5));
    auto& marker = sprite("marker", solid(1, 1, {0, 1, 0, 1}), {0.5f, 0.5f}, 4, 0);  // 0.25 units
    marker.gameObject().setLayer(5);
    marker.transform().setPosition({0.5f, 0, 0});
    auto& hidden = sprite("hidden", solid(1, 1, {1, 1, 1, 1}), {0.5f, 0.5f}, 4, 0);
    hidden.transform().setPosition({-1, 0.5f, 0});  // seen by the main camera only

    const Image img = off.frame();
    EXPECT_EQ(off.stats().cameras, 3);
    EXPECT_TRUE(near(img.getPixel(20, 20), {0, 0, 1, 1})) << "main camera's background on the left";
    EXPECT_TRUE(near(img.getPixel(180, 20), {1, 0, 0, 1})) << "the later camera's rect on the right";
    EXPECT_TRUE(near(pixelAt(img, screenOf(overlay, {0.5f, 0, 0})), {0, 1, 0, 1})) << "layer 5 through the overlay";
    EXPECT_TRUE(near(pixelAt(img, screenOf(main, {-1, 0.5f, 0})), {1, 1, 1, 1})) << "layer 0 through the main camera";
}

// Perspective: things in front of the camera are drawn with depth; behind it, nothing.
TEST(Renderer, PerspectiveCameraDrawsWhatIsInFrontWithDepth) {
    Offscreen off(160, 160);
    PG_OPEN_OFFSCREEN(off);
    auto* co = GameObject::create("Camera");
    auto& cam = co->addComponent<Camera>();
    cam.setFieldOfView(60);
    cam.setBackgroundColor({0, 0, 0, 1});
    cube("near", {0, 0, 5}, 1, material("Unlit", {0, 1, 0, 1}));
    cube("far", {0, 0, 9}, 3, material("Unlit", {1, 0, 0, 1}));    // larger, behind the near one
    cube("behind", {2, 0, -5}, 1, material("Unlit", {1, 1, 1, 1}));  // behind the camera
    const Image img = off.frame();
    EXPECT_TRUE(near(pixelAt(img, screenOf(cam, {0, 0, 5})), {0, 1, 0, 1})) << "the near cube hides the far one";
    EXPECT_TRUE(near(pixelAt(img, screenOf(cam, {1.2f, 0, 9})), {1, 0, 0, 1})) << "the far cube around it";
    EXPECT_TRUE(near(img.getPixel(150, 80), {0, 0, 0, 1})) << "nothing from behind the camera";
}

// Equal meshes with one material are one instanced draw; mirrored placements keep their front faces.
TEST(Renderer, EqualMeshesAndMaterialsShareOneInstancedDraw) {
    Offscreen off(320, 200);
    PG_OPEN_OFFSCREEN(off);
    Camera& cam = orthoCamera(10);
    sun();
    auto red = material("Standard", {0.9f, 0.2f, 0.2f, 1}), green = material("Standard", {0.2f, 0.8f, 0.3f, 1});
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 40; ++x)
            cube("block", {-15.6f + x * 0.8f, -9.6f + y * 0.8f, 0}, 0.6f, (x + y) % 2 ? red : green)
                .transform()
                .setEulerAngles({20, 30, 0});
    auto& plain = cube("plain", {14, 6, -2}, 2.5f, red);
    auto& mirror = cube("mirror", {14, -6, -2}, 2.5f, red);
    plain.transform().setEulerAngles({20, 30, 0});
    mirror.transform().setEulerAngles({20, 30, 0});
    mirror.transform().setLocalScale({-2.5f, 2.5f, 2.5f});

    const Image img = off.frame();
    EXPECT_EQ(off.stats().meshRenderers, 1002);
    EXPECT_EQ(off.stats().meshBatches, 3) << "red, green, and red mirrored";
    EXPECT_EQ(off.stats().drawCalls, 3);
    // A mirrored cube is still a cube seen from outside: the face toward the camera matches.
    const ColorF a = pixelAt(img, screenOf(cam, {14, 6, 0})), b = pixelAt(img, screenOf(cam, {14, -6, 0}));
    EXPECT_TRUE(near(a, b, 0.08f));
    EXPECT_GT(a.r, 0.4f);
}

// Batches outlive frames: a material that changes, a renderer that moves to another material, and
// materials made afresh each frame all draw as they stand now.
TEST(Renderer, BatchesFollowTheirMaterialsFromFrameToFrame) {
    Offscreen off(200, 100);
    PG_OPEN_OFFSCREEN(off);
    Camera& cam = orthoCamera(5);
    auto red = material("Unlit", {1, 0, 0, 1}), blue = material("Unlit", {0, 0, 1, 1});
    auto& left = cube("left", {-4, 0, 0}, 2, red);
    cube("right", {4, 0, 0}, 2, red);
    Image img = off.frame();
    EXPECT_TRUE(near(pixelAt(img, screenOf(cam, {-4, 0, 0})), {1, 0, 0, 1}));
    left.setSharedMaterial(blue);
    red->setColor({0, 1, 0, 1});
    img = off.frame();
    EXPECT_TRUE(near(pixelAt(img, screenOf(cam, {-4, 0, 0})), {0, 0, 1, 1}));
    EXPECT_TRUE(near(pixelAt(img, screenOf(cam, {4, 0, 0})), {0, 1, 0, 1}));
    EXPECT_EQ(off.stats().meshBatches, 2);
    std::vector<std::shared_ptr<Material>> kept;  // alive, so none shares an address with another
    for (int i = 0; i < 1100; ++i) {  // more materials than the renderer keeps slots for
        kept.push_back(material("Unlit", {1, static_cast<float>(i % 2), 0, 1}));
        left.setSharedMaterial(kept.back());
        img = off.frame();
    }
    EXPECT_TRUE(near(pixelAt(img, screenOf(cam, {-4, 0, 0})), {1, 1, 0, 1}));
    EXPECT_TRUE(near(pixelAt(img, screenOf(cam, {4, 0, 0})), {0, 1, 0, 1}));
    EXPECT_EQ(off.stats().meshBatches, 2);
}

// Each visit of a scene makes its materials afresh: what the renderer kept for the last visit's
// batches goes once they are no longer drawn, so visit after visit holds no more memory.
TEST(Renderer, BatchesOfMaterialsNoLongerDrawnLetTheirMemoryGo) {
    Offscreen off(64, 64);
    PG_OPEN_OFFSCREEN(off);
    orthoCamera(10);
    std::vector<MeshRenderer*> blocks;
    for (int i = 0; i < 1000; ++i) blocks.push_back(&cube("block", {-9.5f + (i % 40) * 0.5f, -6 + (i / 40) * 0.5f, 0}, 0.4f, nullptr));
    std::vector<std::shared_ptr<Material>> kept;  // alive, so no visit's material shares an address with another's
    auto heapInUse = [] {
        const auto m = ::mallinfo2();
        return static_cast<long>(m.uordblks + m.hblkhd);
    };
    long afterFive = 0;
    for (int visit = 1; visit <= 30; ++visit) {
        kept.push_back(material("Unlit", {1, 0, 0, 1}));
        for (MeshRenderer* b : blocks) b->setSharedMaterial(kept.back());
        for (int i = 0; i < 150; ++i) off.engine.step(1.0f / 60.0f);  // a visit's frames, drawn only now and then
        off.frame();
        off.frame();
        if (visit == 5) afterFive = heapInUse();
    }
    EXPECT_EQ(off.stats().meshBatches, 1);
    EXPECT_LT(heapInUse() - afterFive, 512 * 1024) << "bytes held after 25 more visits";
}

// Partial redraws that never reach a mesh do not count as the mesh being gone: its batch is still
// there when it is drawn again, so that frame allocates no more than the frames before.
TEST(Renderer, MeshesOffThePartialRedrawsKeepTheirBatches) {
    if (!heap::counting()) GTEST_SKIP() << "no heap counter in sanitizer builds";
    Offscreen off(240, 320);
    PG_OPEN_OFFSCREEN(off);
    off.backend.renderer()->setTrackChanges(true);
    orthoCamera(8);
    MeshRenderer& block = cube("block", {-3, 3, 0}, 1, material("Unlit", {1, 0, 0, 1}));
    auto* canvas = GameObject::create("Canvas");
    canvas->addComponent<Canvas>();
    auto* bar = GameObject::create("bar", canvas);
    RectTransform::of(*bar).place({0.5f, 0.1f}, {200, 30});
    auto& fill = bar->addComponent<UiImage>();
    fill.setType(ImageType::Filled);
    fill.setFillMethod(FillMethod::Horizontal);
    auto moveBlock = [&](float x) {
        block.transform().setPosition({x, 3, 0});
        const std::uint64_t before = heap::allocationCount();
        off.frame();
        EXPECT_TRUE(off.stats().partial);
        return heap::allocationCount() - before;
    };
    off.frame();
    moveBlock(-2);
    const std::uint64_t steady = moveBlock(-2.5f);
    for (int i = 0; i < 300; ++i) {  // the bar alone changes, far below the block
        fill.setFillAmount(static_cast<float>(i % 10) / 10.0f);
        off.frame();
    }
    EXPECT_EQ(moveBlock(-3), steady) << "allocations of a frame that moves the block";
    EXPECT_EQ(off.stats().meshBatches, 1);
}

// Meshes in the sorted pass ("Sprites/Default", or translucent) go by sorting order with sprites.
TEST(Renderer, BlendedMeshesSortWithSprites) {
    struct Case {
        int meshOrder;
        ColorF want;
    };
    for (const Case c : {Case{5, {0, 1, 0, 1}}, Case{-5, {1, 0, 0, 1}}}) {
        SCOPED_TRACE(c.meshOrder);
        Offscreen off(100, 100);
        PG_OPEN_OFFSCREEN(off);
        orthoCamera(1);
        sprite("red", solid(1, 1, {1, 0, 0, 1}), {0.5f, 0.5f}, 1, 0);
        auto* q = GameObject::create("quad");
        q->addComponent<MeshFilter>().setMesh(Mesh::quad());
        auto& r = q->addComponent<MeshRenderer>();
        r.setSharedMaterial(material("Sprites/Default", {0, 1, 0, 1}));
        r.setSortingOrder(c.meshOrder);
        const Image img = off.frame();
        EXPECT_TRUE(near(img.getPixel(50, 50), c.want));
    }
    Offscreen off(100, 100);
    PG_OPEN_OFFSCREEN(off);
    orthoCamera(1, {0, 0, 0, 1});
    cube("glass", {0, 0, 0}, 1, material("Unlit", {1, 1, 1, 0.5f}));
    EXPECT_TRUE(near(off.frame().getPixel(50, 50), {0.5f, 0.5f, 0.5f, 1}, 0.05f)) << "half see-through";
}

// Interface images: fills cut the quad, opacity groups multiply alpha, masks clip.
TEST(Renderer, InterfaceFillsOpacityAndMasks) {
    Offscreen off(216, 384);  // a fifth of the reference canvas
    PG_OPEN_OFFSCREEN(off);
    orthoCamera(1, {0, 0, 0, 1});
    auto* canvas = GameObject::create("Canvas");
    canvas->addComponent<Canvas>();
    auto image = [&](const char* name, GameObject* parent, Vec2 pos, Vec2 size, Color c) -> UiImage& {
        auto* o = GameObject::create(name, parent);
        RectTransform::of(*o).place({0, 0}, size, pos, {0, 0});
        auto& i = o->addComponent<UiImage>();
        i.setColor(c);
        return i;
    };
    auto& h = image("h", canvas, {100, 1700}, {800, 100}, {1, 0, 0, 1});
    h.setType(ImageType::Filled);
    h.setFillMethod(FillMethod::Horizontal);
    h.setFillAmount(0.5f);
    auto& v = image("v", canvas, {100, 1200}, {300, 400}, {0, 1, 0, 1});
    v.setType(ImageType::Filled);
    v.setFillMethod(FillMethod::Vertical);
    v.setFillOrigin(fill_origin::Top);
    v.setFillAmount(0.25f);
    auto& rad = image("radial", canvas, {600, 1200}, {400, 400}, {0, 0, 1, 1});
    rad.setType(ImageType::Filled);
    rad.setFillMethod(FillMethod::Radial360);
    rad.setFillOrigin(fill_origin::Radial360Top);
    rad.setFillAmount(0.25f);  // clockwise from the top: the upper-right quarter
    auto& faded = image("faded", canvas, {100, 700}, {300, 300}, {1, 1, 1, 1});
    faded.gameObject().addComponent<OpacityGroup>().setAlpha(0.5f);
    auto& maskImg = image("mask", canvas, {600, 700}, {200, 200}, {0.2f, 0.2f, 0.2f, 1});
    maskImg.gameObject().addComponent<RectMask>();
    auto* inside = GameObject::create("inside", &maskImg.gameObject());
    RectTransform::of(*inside).place({0.5f, 0.5f}, {400, 400}, {0, 0});
    inside->addComponent<UiImage>().setColor({1, 1, 0, 1});

    const Image img = off.frame();
    auto at = [&](const UiImage& i, float fx, float fy) {
        const Rect r = i.rectTransform().screenRect();
        return pixelAt(img, {r.x + fx * r.width, r.y + fy * r.height});
    };
    EXPECT_TRUE(near(at(h, 0.25f, 0.5f), {1, 0, 0, 1}));
    EXPECT_TRUE(near(at(h, 0.75f, 0.5f), {0, 0, 0, 1}));
    EXPECT_TRUE(near(at(v, 0.5f, 0.9f), {0, 1, 0, 1}));
    EXPECT_TRUE(near(at(v, 0.5f, 0.5f), {0, 0, 0, 1}));
    EXPECT_TRUE(near(at(rad, 0.75f, 0.75f), {0, 0, 1, 1}));
    EXPECT_TRUE(near(at(rad, 0.25f, 0.75f), {0, 0, 0, 1}));
    EXPECT_TRUE(near(at(rad, 0.75f, 0.25f), {0, 0, 0, 1}));
    EXPECT_TRUE(near(at(faded, 0.5f, 0.5f), {0.5f, 0.5f, 0.5f, 1}, 0.05f));
    EXPECT_TRUE(near(at(maskImg, 0.5f, 0.5f), {1, 1, 0, 1})) << "the child inside its mask";
    EXPECT_TRUE(near(at(maskImg, 1.4f, 0.5f), {0, 0, 0, 1})) << "the child clipped outside its mask";
}

// A sprite with a nine-slice border keeps its corners at their size however large the image is
// drawn, so rounded panels stay round.
TEST(Renderer, BorderedSpritesKeepTheirCorners) {
    Offscreen off(540, 960);  // half the reference canvas
    PG_OPEN_OFFSCREEN(off);
    orthoCamera(1, {0, 0, 0, 1});
    auto tex = solid(60, 60, {0, 1, 0, 1});
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 60; ++y)
            if ((x < 20 || x >= 40) && (y < 20 || y >= 40)) tex->image().setPixel(x, y, {1, 0, 0, 1});
    tex->apply();
    auto* canvas = GameObject::create("Canvas");
    canvas->addComponent<Canvas>();
    auto* o = GameObject::create("panel", canvas);
    RectTransform::of(*o).place({0, 0}, {600, 600}, {100, 100}, {0, 0});
    auto& panel = o->addComponent<UiImage>();
    auto s = Sprite::create(tex);
    s->setBorder({20, 20, 20, 20});
    panel.setSprite(s);

    const Image img = off.frame();
    const Rect r = panel.rectTransform().screenRect();
    auto at = [&](float units_x, float units_y) {  // canvas units from the panel's bottom-left
        return pixelAt(img, {r.x + units_x * r.width / 600, r.y + units_y * r.height / 600});
    };
    EXPECT_TRUE(near(at(10, 10), {1, 0, 0, 1})) << "inside the corner";
    EXPECT_TRUE(near(at(590, 590), {1, 0, 0, 1})) << "inside the opposite corner";
    EXPECT_TRUE(near(at(60, 10), {0, 1, 0, 1})) << "the bottom edge, past the corner";
    EXPECT_TRUE(near(at(10, 300), {0, 1, 0, 1})) << "the left edge";
    EXPECT_TRUE(near(at(300, 300), {0, 1, 0, 1})) << "the middle";
}

// Text is drawn as wide as the installed measurer says, in DejaVu Sans with Font Awesome for icons;
// a digit is exactly two spaces wide so number rows line up with cells.
TEST(Renderer, TextDrawsAsWideAsItMeasures) {
    Offscreen off(400, 100);
    PG_OPEN_OFFSCREEN(off);
    gl::FontLibrary& fonts = gl::FontLibrary::shared();
    ASSERT_TRUE(fonts.hasFace(gl::FontLibrary::kTextFace));
    ASSERT_TRUE(fonts.hasFace(gl::FontLibrary::kIconFace));
    EXPECT_EQ(Text::measure("DejaVuSans", 50, "7"), 2 * Text::measure("DejaVuSans", 50, " "));
    EXPECT_GT(Text::measure("DejaVuSans", 40, "\xEF\x80\x8C"), 0) << "the check mark comes from the icon font";
    EXPECT_EQ(Text::measure("DejaVuSans", 40, "\xEF\x80\x8C"), Text::measure("FontAwesome", 40, "\xEF\x80\x8C"));
    EXPECT_EQ(Text::measure("SomeOtherFont", 20, "abc"), Text::measure("DejaVuSans", 20, "abc"));

    orthoCamera(1, {1, 1, 1, 1});
    auto* canvas = GameObject::create("Canvas");
    canvas->addComponent<Canvas>().setReferenceResolution({400, 100});
    auto* o = GameObject::create("label", canvas);
    RectTransform::of(*o).place({0, 0}, {400, 100}, {20, 0}, {0, 0});
    auto& t = o->addComponent<Text>();
    t.setText("HHHHHH");
    t.setFontSize(40);
    t.setColor({0, 0, 0, 1});
    t.setWrap(false);
    t.setAlignment(TextAnchor::MiddleLeft);
    const Image img = off.frame();
    int first = -1, last = -1;
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 100; ++y)
            if (img.getPixel(x, y).r < 0.5f) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    const float width = Text::measure("DejaVuSans", 40, "HHHHHH");
    // H has a side bearing of about 0.1 em on each side.
    EXPECT_NEAR(first, 20 + 0.1f * 40, 2.5f);
    EXPECT_NEAR(last, 20 + width - 0.1f * 40, 2.5f);
    EXPECT_GT(off.stats().glyphs, 5);
}

// The four paint effects differ from plain "Standard" and from each other; water moves with time;
// a main texture multiplies the colour.
TEST(Renderer, PaintEffectsLookDistinctAndWaterMoves) {
    Offscreen off(500, 100);
    PG_OPEN_OFFSCREEN(off);
    Camera& cam = orthoCamera(1, {0, 0, 0, 1});  // 10 x 2 units
    sun({30, 20, 0});
    const char* shaders[] = {"Standard", "Korvel/Caryon", "Korvel/Glitter", "Korvel/Water", "Korvel/Oil"};
    for (int i = 0; i < 5; ++i) cube(shaders[i], {-4.0f + 2 * i, 0, 0}, 1.6f, material(shaders[i], {0.8f, 0.3f, 0.3f, 1}));
    struct Patch {
        ColorF mean;
        float spread;  // mean absolute difference from the mean
    };
    auto patch = [&](const Image& img, int i) {
        const Vec2 c = screenOf(cam, {-4.0f + 2 * i, 0, 0});
        std::vector<ColorF> px;
        for (int y = -15; y < 15; ++y)
            for (int x = -15; x < 15; ++x) px.push_back(img.getPixel(static_cast<int>(c.x) + x, static_cast<int>(c.y) + y));
        Patch p{};
        for (auto& q : px) p.mean = {p.mean.r + q.r, p.mean.g + q.g, p.mean.b + q.b, 1};
        const float n = static_cast<float>(px.size());
        p.mean = {p.mean.r / n, p.mean.g / n, p.mean.b / n, 1};
        for (auto& q : px) p.spread += colorDistance(q, p.mean) / n;
        return p;
    };
    Image first = off.frame();
    std::vector<Patch> patches;
    for (int i = 0; i < 5; ++i) patches.push_back(patch(first, i));
    EXPECT_LT(patches[0].spread, 0.01f) << "a flat face is one colour";
    for (int i = 1; i < 5; ++i) {
        SCOPED_TRACE(shaders[i]);
        EXPECT_GT(patches[i].mean.r, 0.2f) << "lit, not black";
        EXPECT_GT(patches[i].spread + colorDistance(patches[i].mean, patches[0].mean), 0.04f);
        for (int j = 1; j < i; ++j)
            EXPECT_GT(std::fabs(patches[i].spread - patches[j].spread) + colorDistance(patches[i].mean, patches[j].mean), 0.01f)
                << shaders[j];
    }
    for (int k = 0; k < 30; ++k) off.engine.step(1.0f / 60.0f);
    Image later = off.frame();
    EXPECT_GT(colorDistance(patch(later, 3).mean, patches[3].mean) + std::fabs(patch(later, 3).spread - patches[3].spread), 0.002f)
        << "water ripples with time";
    EXPECT_EQ(colorDistance(patch(later, 0).mean, patches[0].mean), 0.0f) << "plain paint holds still";

    // A main texture multiplies the colour: a half-bright texture halves an unlit face.
    auto m = material("Unlit", {1, 1, 1, 1});
    m->setMainTexture(solid(4, 4, {0.5f, 0.25f, 1, 1}));
    cube("textured", {0, 0, -1}, 1.6f, m);
    EXPECT_TRUE(near(pixelAt(off.frame(), screenOf(cam, {0, 0, 0})), {0.5f, 0.25f, 1, 1}));
}

// A texture re-uploads when its pixels are applied, not before.
TEST(Renderer, TexturesFollowTheirImageOnApply) {
    Offscreen off(64, 64);
    PG_OPEN_OFFSCREEN(off);
    orthoCamera(1);
    auto t = solid(2, 2, {1, 0, 0, 1});
    sprite("s", t, {0.5f, 0.5f}, 1, 0);
    EXPECT_TRUE(near(off.frame().getPixel(32, 32), {1, 0, 0, 1}));
    t->image().fill({0, 1, 0, 1});
    EXPECT_TRUE(near(off.frame().getPixel(32, 32), {1, 0, 0, 1})) << "pending writes are not shown";
    t->apply();
    EXPECT_TRUE(near(off.frame().getPixel(32, 32), {0, 1, 0, 1}));
    // A picture put in its place (a progress file read into the colour layer) is drawn, even when
    // it was applied as often as the one it replaces.
    Image blue(2, 2, PixelFormat::RGBA32);
    blue.fill({0, 0, 1, 1});
    blue.apply();
    blue.apply();
    t->image() = blue;
    EXPECT_TRUE(near(off.frame().getPixel(32, 32), {0, 0, 1, 1}));
}

// A picture layer coloured a cell at a time sends only those cells, and they land where they belong;
// a whole-image write, or a texture seen at an unknown revision, still goes whole.
TEST(Renderer, ColouredCellsUploadOnlyWhatChanged) {
    Offscreen off(64, 64);
    PG_OPEN_OFFSCREEN(off);
    orthoCamera(8);  // 16 x 16 world units on 64 x 64 pixels: one cell of the 8 x 8 layer is 8 pixels
    auto t = solid(8, 8, {0, 0, 0, 1});
    t->setFilterMode(FilterMode::Nearest);
    sprite("layer", t, {0.5f, 0.5f}, 0.5f, 0);
    off.frame();
    // Cell (x, y) of the layer at screen pixel (4 + 8x, 4 + 8y).
    t->setPixel(1, 2, {1, 0, 0, 1});
    t->apply();
    Image a = off.frame();
    EXPECT_EQ(off.stats().texelsUploaded, 1);
    EXPECT_TRUE(near(a.getPixel(12, 20), {1, 0, 0, 1}));
    EXPECT_TRUE(near(a.getPixel(20, 20), {0, 0, 0, 1}));
    // Two applies between frames: both cells, in one rectangle.
    t->setPixel(6, 5, {0, 1, 0, 1});
    t->apply();
    t->setPixel(5, 6, {0, 0, 1, 1});
    t->apply();
    Image b = off.frame();
    EXPECT_EQ(off.stats().texelsUploaded, 4);
    EXPECT_TRUE(near(b.getPixel(52, 44), {0, 1, 0, 1}));
    EXPECT_TRUE(near(b.getPixel(44, 52), {0, 0, 1, 1}));
    EXPECT_TRUE(near(b.getPixel(12, 20), {1, 0, 0, 1}));
    t->image().fill({1, 1, 1, 1});
    t->apply();
    Image c = off.frame();
    EXPECT_EQ(off.stats().texelsUploaded, 64);
    EXPECT_TRUE(near(c.getPixel(12, 20), {1, 1, 1, 1}));
}

namespace {

// Hides an object for one capture at the end of a frame, as the voxel screen does for its thumbnail.
struct Capturer : Component {
    GameObject* hide = nullptr;
    Image copy{8, 8, PixelFormat::RGB24};
    bool ok = false;
    Sequence run() {
        hide->setActive(false);
        co_await EndOfFrame{};
        ok = ScreenCapture::copyScreen({28, 28, 8, 8}, copy, 0, 0);
        hide->setActive(true);
    }
};

}  // namespace

// The game's screen copy shows the frame as it stands when asked, in the image's own format.
TEST(Renderer, ScreenCopyShowsTheFrameAsItStandsWhenAsked) {
    {
        Image dest(4, 4, PixelFormat::RGBA32);
        const std::size_t from = Journal::instance().nextIndex();
        EXPECT_FALSE(ScreenCapture::copyScreen({0, 0, 4, 4}, dest)) << "nothing installed yet";
        EXPECT_FALSE(Journal::instance().since(from).empty());
        EXPECT_EQ(dest.getPixel(0, 0).a, 0.0f);
    }
    Offscreen off(64, 64);
    PG_OPEN_OFFSCREEN(off);
    ASSERT_EQ(ScreenCapture::current(), &off.backend);
    orthoCamera(1, {0, 0, 1, 1});
    auto& s = sprite("s", solid(1, 1, {1, 1, 0, 1}), {0.5f, 0.5f}, 1, 0);
    auto& cap = GameObject::create("capture")->addComponent<Capturer>();
    cap.hide = &s.gameObject();
    cap.startSequence(cap.run());
    const Image drawn = off.frame();
    ASSERT_TRUE(cap.ok);
    EXPECT_TRUE(near(cap.copy.getPixel(4, 4), {0, 0, 1, 1})) << "the copy was taken with the sprite hidden";
    EXPECT_TRUE(near(drawn.getPixel(32, 32), {1, 1, 0, 1})) << "and the frame drawn after has it back";
    EXPECT_EQ(cap.copy.format(), PixelFormat::RGB24);
}

// Screenshots: the last drawn frame as PNG; the on-demand backend draws the model when asked and
// gives the same picture as one that drew every frame.
TEST(Renderer, ScreenshotsOfEveryFrameAndOnDemandAgree) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("pg-shots-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Offscreen off(96, 64);
    PG_OPEN_OFFSCREEN(off);
    orthoCamera(1, {0.2f, 0.3f, 0.4f, 1});
    sprite("s", solid(2, 1, {1, 0.5f, 0, 1}), {0.5f, 0.5f}, 2, 0);
    SdlBackend lazy(SdlBackend::Options{SdlBackend::Mode::OnDemand});
    std::string error;
    ASSERT_TRUE(lazy.open(96, 64, error)) << error;
    EXPECT_EQ(lazy.renderer(), nullptr) << "no context until something is asked for";
    EXPECT_FALSE(lazy.screenshot((dir / "none.png").string(), error)) << "nothing to show yet";

    off.frame();
    lazy.draw(off.engine);
    ASSERT_TRUE(off.backend.screenshot((dir / "every.png").string(), error)) << error;
    ASSERT_TRUE(lazy.screenshot((dir / "lazy.png").string(), error)) << error;
    auto a = loadPngFile(dir / "every.png"), b = loadPngFile(dir / "lazy.png");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->width(), 96);
    EXPECT_EQ(a->height(), 64);
    EXPECT_EQ(a->bytes(), b->bytes());
    EXPECT_TRUE(near(a->getPixel(48, 32), {1, 0.5f, 0, 1}, 0.02f));
    EXPECT_TRUE(near(a->getPixel(2, 2), {0.2f, 0.3f, 0.4f, 1}, 0.02f));
    fs::remove_all(dir);
}
