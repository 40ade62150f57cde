// Drawing only what changed: unchanged frames are not drawn, and runs of partial redraws match a whole redraw pixel for pixel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backends/sdl/sdl_backend.h"
#include "core/global_values.h"
#include "game_app.h"
#include "offscreen_fixture.h"
#include "offscreen_game.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "render_test_scene.h"

using namespace pg;
using namespace pg::test;
namespace fs = std::filesystem;

namespace {

// Pixels of two pictures that differ, and the first of them.
::testing::AssertionResult samePixels(const Image& got, const Image& want) {
    if (got.width() != want.width() || got.height() != want.height()) return ::testing::AssertionFailure() << "sizes differ";
    int differ = 0, fx = -1, fy = -1;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.getPixel(x, y) != want.getPixel(x, y) && differ++ == 0) fx = x, fy = y;
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ, the first at " << fx << ", " << fy;
}

Image readBack(gl::GlRenderer& r, int w, int h) {
    Image img;
    EXPECT_TRUE(r.readPixels({0, 0, static_cast<float>(w), static_cast<float>(h)}, img));
    return img;
}

}  // namespace

// A small model: the settled frame is not drawn and the picture stays; a moved sprite and a changed
// fill redraw their rectangles only, and the picture is the one a whole redraw makes.
TEST(PartialRedraw, UnchangedFramesStayAndChangesRedrawTheirPart) {
    Offscreen off(240, 320);
    PG_OPEN_OFFSCREEN(off);
    gl::GlRenderer& r = *off.backend.renderer();
    r.setTrackChanges(true);
    orthoCamera(8, {0.2f, 0.3f, 0.4f, 1});
    auto tex = Texture::create(2, 2);
    tex->image().fill({0.9f, 0.2f, 0.1f, 1});
    tex->apply();
    auto& sprite = GameObject::create("sprite")->addComponent<SpriteRenderer>();
    sprite.setSprite(Sprite::create(tex, {0.5f, 0.5f}, 2));
    auto* canvas = GameObject::create("Canvas");
    canvas->addComponent<Canvas>();
    auto* bar = GameObject::create("bar", canvas);
    RectTransform::of(*bar).place({0.5f, 0.1f}, {600, 120});
    auto& fill = bar->addComponent<UiImage>();
    fill.setType(ImageType::Filled);
    fill.setFillMethod(FillMethod::Horizontal);
    fill.setFillAmount(0.3f);

    off.frame();
    ASSERT_TRUE(off.stats().drawn);
    EXPECT_FALSE(off.stats().partial);
    const Image first = off.frame();
    EXPECT_FALSE(off.stats().drawn) << "nothing changed";
    EXPECT_EQ(off.stats().drawCalls, 0);
    EXPECT_TRUE(samePixels(first, readBack(r, 240, 320)));

    // One change a frame, the last a move: what the sprite leaves behind must be drawn over.
    for (int i = 1; i <= 13; ++i) {
        if (i % 4 == 0)
            fill.setFillAmount(0.3f + 0.05f * static_cast<float>(i));
        else
            sprite.transform().setPosition({0.25f * static_cast<float>(i), 0.1f * static_cast<float>(i), 0});
        off.frame();
        ASSERT_TRUE(off.stats().drawn) << i;
        EXPECT_TRUE(off.stats().partial) << i;
        EXPECT_LT(off.stats().pixelsDrawn, 240 * 320 / 2) << i;
    }
    const Image partial = readBack(r, 240, 320);
    off.backend.renderer()->render(off.engine, 240, 320, true);
    EXPECT_TRUE(samePixels(partial, readBack(r, 240, 320)));
    const gl::DrawCounters& n = r.counters();
    EXPECT_EQ(n.skipped, 1u);
    EXPECT_EQ(n.partial, 13u);
    EXPECT_EQ(n.full, 2u);
}

// The game's own screens, run with change tracking for a while: their pulses, hints, panels and
// effects redraw in part, and every so often the picture is checked against a whole redraw.
TEST(PartialRedraw, GameScreensMatchAWholeRedraw) {
    struct Case {
        const char* name;
        const char* scene;
        int isLearning;  // 0 opens the how-to-play panel on the pixel-art screen
        int frames;
        bool expectPartial;
    };
    const Case cases[] = {
        {"home screen", "Home", 1, 240, true},
        {"pixel-art screen, idle until the hint hand moves", "Main", 1, 720, true},
        {"pixel-art screen with the how-to-play panel", "Main", 0, 240, true},
        {"every kind of drawing", kRenderTestScene, 1, 90, false},
    };
    const fs::path dir = fs::temp_directory_path() / ("pg-partial-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        SdlBackend* sdl = nullptr;
        auto app = offscreenGame(270, 480, c.scene, dir, sdl);
        std::string error;
        if (!app->start(error)) GTEST_SKIP() << "no OpenGL ES 3 context on this machine: " << error;
        gl::GlRenderer& r = *sdl->renderer();
        r.setCheckErrors(true);
        r.setTrackChanges(true);
        GlobalValues::IsLearning.set(c.isLearning);
        app->engine().loadScene(c.scene);

        int checks = 0;
        for (int i = 1; i <= c.frames; ++i) {
            app->frame();
            if (i % 60 != 0 && i != c.frames) continue;
            const Image tracked = readBack(r, 270, 480);
            r.render(app->engine(), 270, 480, true);
            ASSERT_TRUE(samePixels(tracked, readBack(r, 270, 480))) << "frame " << i;
            ++checks;
        }
        EXPECT_GE(checks, 2);
        EXPECT_EQ(r.errorCount(), 0) << r.firstError();
        const gl::DrawCounters& n = r.counters();
        EXPECT_TRUE(!c.expectPartial || n.partial > 0) << n.partial << " frames drawn in part";
        EXPECT_GT(n.full + n.partial, 0u);
        app.reset();
    }
    fs::remove_all(dir);
}
