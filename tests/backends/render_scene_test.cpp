// The RenderTest scene through the whole program path, offscreen: known colours at known places, and the program's screenshots.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backends/gl/fonts.h"
#include "offscreen_fixture.h"
#include "offscreen_game.h"
#include "platform/image/png_codec.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "render_test_scene.h"

using namespace pg;
using namespace pg::test;
namespace fs = std::filesystem;

namespace {

// The process id in the name keeps parallel runs apart. Each call wipes the directory first, so a
// tag must not be reused while its directory is still needed.
fs::path tempDir(const std::string& tag) {
    fs::path p = fs::temp_directory_path() / ("pg-backends-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Pixels of a screen rect that pass a test, as a w x h mask.
struct Mask {
    int w = 0, h = 0;
    // Row by row from y = 0. Fillers push one entry per pixel, including the ones that fail, or
    // at() would read the wrong index.
    std::vector<bool> on;
    int count() const { return static_cast<int>(std::count(on.begin(), on.end(), true)); }
    // Points outside the mask count as unset, so callers may probe beyond its edges.
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[static_cast<std::size_t>(y * w + x)]; }
    // Bounding box of the set pixels: x0, y0, x1, y1 (inclusive).
    std::array<int, 4> box() const {
        // Starts inside out so that the first set pixel replaces all four values: a lone pixel at
        // (3, 5) gives {3, 5, 3, 5}. An empty mask keeps {w, h, -1, -1}.
        std::array<int, 4> b{w, h, -1, -1};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at(x, y)) b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
        return b;
    }
};

// Overlap of two masks once their bounding boxes are centred on each other.
float alignedOverlap(const Mask& a, const Mask& b) {
    const auto ba = a.box(), bb = b.box();
    // The shift from a's coordinates to b's, between box midpoints in whole pixels. Boxes spanning
    // x 10..29 and 0..19 have midpoints 19 and 9, so dx is -10 and a's column 10 meets b's column
    // 0.
    const int dx = (bb[0] + bb[2]) / 2 - (ba[0] + ba[2]) / 2, dy = (bb[1] + bb[3]) / 2 - (ba[1] + ba[3]) / 2;
    int both = 0, either = 0;
    for (int y = -2; y < std::max(a.h, b.h) + 2; ++y)
        for (int x = -2; x < std::max(a.w, b.w) + 2; ++x) {
            const bool p = a.at(x, y), q = b.at(x + dx, y + dy);
            both += p && q;
            either += p || q;
        }
    // Shared pixels over pixels set in either mask: 200 shared of 250 gives 0.8. Two empty masks
    // give 0 instead of dividing by zero, so a blank drawing cannot pass as a match.
    return either ? static_cast<float>(both) / static_cast<float>(either) : 0.0f;
}

class RenderTestScene : public ::testing::Test {
protected:
    void SetUp() override {
        // sdl is a plain pointer to the backend handed to the game, so it is usable only while app
        // lives.
        app = test::offscreenGame(540, 960, kRenderTestScene, tempDir("scene"), sdl);
        std::string error;
        // A skip here keeps the test body from running, but TearDown still runs and clears up.
        if (!app->start(error)) GTEST_SKIP() << "no OpenGL ES 3 context on this machine: " << error;
        sdl->renderer()->setCheckErrors(true);
    }
    void TearDown() override {
        // The game goes before its data directory is deleted from under it.
        app.reset();
        // Must spell the same path as tempDir("scene"); calling tempDir here would create the
        // directory again.
        fs::remove_all(fs::temp_directory_path() / ("pg-backends-scene-" + std::to_string(::getpid())));
    }

    // Errors are checked after each frame so that a failure names the frame; the picture is read
    // back once, after the last.
    Image frames(int n) {
        for (int i = 0; i < n; ++i) {
            app->frame();
            EXPECT_EQ(sdl->renderer()->errorCount(), 0) << "frame " << i << ": " << sdl->renderer()->firstError();
        }
        Image img;
        EXPECT_TRUE(sdl->renderer()->readPixels({0, 0, 540, 960}, img));
        return img;
    }
    Vec2 screen(Vec3 world) { return Camera::main()->worldToScreenPoint(world).xy(); }
    GameObject& object(const char* path) {
        GameObject* o = app->engine().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    std::unique_ptr<GameApp> app;
    SdlBackend* sdl = nullptr;
};

}  // namespace

TEST_F(RenderTestScene, ShowsEachKindOfDrawingWhereItStands) {
    const Image img = frames(20);

    // The checker sprite: 8 x 8 cells of half a unit, red in the bottom-left cell.
    const Vec3 checker = object("Checker").transform().position();
    const ColorF red{0.91f, 0.30f, 0.24f, 1}, yellow{0.95f, 0.77f, 0.06f, 1};
    // The checker spans -2 to 2 around its centre, so -1.75 and -1.25 are the middles of the first
    // two cells and 1.75 that of the last. Opposite corners share a colour.
    EXPECT_TRUE(near(pixelAt(img, screen(checker + Vec3{-1.75f, -1.75f, 0})), red));
    EXPECT_TRUE(near(pixelAt(img, screen(checker + Vec3{-1.25f, -1.75f, 0})), yellow));
    EXPECT_TRUE(near(pixelAt(img, screen(checker + Vec3{1.75f, 1.75f, 0})), red));

    // The lit cube: orange, and its faces shaded differently by the light.
    const Vec3 cube = object("Cube").transform().position();
    const ColorF centre = pixelAt(img, screen(cube));
    EXPECT_GT(centre.r, 0.3f);
    EXPECT_GT(centre.r, centre.g);
    EXPECT_LT(centre.b, 0.15f);
    std::vector<float> shades;
    // Twelve points, 30 degrees apart, on a circle of 1.3 units around the cube's centre. Only
    // those that look orange are kept, so points that land on the background do not add to the
    // spread of shades.
    for (int k = 0; k < 12; ++k) {
        const float a = static_cast<float>(k) * kPi / 6;
        const ColorF c = pixelAt(img, screen(cube + Vec3{std::cos(a), std::sin(a), 0} * 1.3f));
        if (c.r > c.b + 0.1f && c.g < c.r) shades.push_back(c.r);
    }
    // Must stop the test on failure: the next line dereferences max_element and min_element, which
    // needs a non-empty list.
    ASSERT_GE(shades.size(), 8u) << "the cube covers its middle";
    EXPECT_GT(*std::max_element(shades.begin(), shades.end()) - *std::min_element(shades.begin(), shades.end()), 0.2f);

    // The check mark: the icon's white pixels have the shape FreeType gives U+F00C at that size.
    const Rect iconRect = RectTransform::of(object("Canvas/Check/Icon")).screenRect();
    Mask drawn;
    drawn.w = static_cast<int>(iconRect.width);
    drawn.h = static_cast<int>(iconRect.height);
    for (int y = 0; y < drawn.h; ++y)
        for (int x = 0; x < drawn.w; ++x) {
            // Only inside the green disc: the scene's pale background lies around it.
            const float dx = static_cast<float>(x) - 0.5f * iconRect.width, dy = static_cast<float>(y) - 0.5f * iconRect.height;
            const bool inDisc = std::hypot(dx, dy) < 0.46f * iconRect.width;
            const ColorF c = img.getPixel(static_cast<int>(iconRect.x) + x, static_cast<int>(iconRect.y) + y);
            // All three channels must be high, which the green disc fails. White half covering a
            // green of (0.18, 0.7, 0.35) has red 0.59 and just misses, so the cut lies near half
            // coverage, like the 127 used for the reference below.
            drawn.on.push_back(inDisc && c.r > 0.6f && c.g > 0.8f && c.b > 0.6f);
        }
    gl::FontLibrary& fonts = gl::FontLibrary::shared();
    // The icon's 120 canvas units in screen pixels: at a scale of 0.5 the reference is rendered at
    // 60.
    const float px = 120 * object("Canvas").getComponent<Canvas>()->scaleFactor();
    gl::FontLibrary::Bitmap ref;
    ASSERT_TRUE(fonts.renderCoverage(fonts.glyph(gl::FontLibrary::kIconFace, 0xF00C), static_cast<int>(std::lround(px)), ref));
    // The reference rows are flipped while copying because the screen picture's rows run
    // bottom-up.
    Mask expected;
    expected.w = ref.width;
    expected.h = ref.height;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x)  // FreeType rows run top-down
            expected.on.push_back(ref.pixels[static_cast<std::size_t>((ref.height - 1 - y) * ref.width + x)] > 127);
    ASSERT_GT(expected.count(), 200);
    EXPECT_NEAR(drawn.count(), expected.count(), expected.count() * 0.15f);
    // Equal pixel counts could still hide a different shape. Centring the boxes first takes out
    // any offset, so this compares form, not position.
    EXPECT_GT(alignedOverlap(drawn, expected), 0.8f) << "the tick is where and as FreeType draws it";
    // Around the mark: the green disc.
    EXPECT_TRUE(near(pixelAt(img, {iconRect.x + 0.5f * iconRect.width, iconRect.y + 0.12f * iconRect.height}),
                     {0.18f, 0.7f, 0.35f, 1}, 0.1f));

    // Particles: blue sparks above the emitter.
    const Vec3 emitter = object("Sparkles").transform().position();
    // Opposite corners of a box 4 units wide and 3 high, standing on the emitter's level. Screen y
    // grows upward, so e0 holds the smaller coordinates and the loops can count up.
    const Vec2 e0 = screen(emitter + Vec3{-2, 0, 0}), e1 = screen(emitter + Vec3{2, 3, 0});
    int blue = 0;
    for (int y = static_cast<int>(e0.y); y < static_cast<int>(e1.y); ++y)
        for (int x = static_cast<int>(e0.x); x < static_cast<int>(e1.x); ++x) {
            const ColorF c = img.getPixel(x, y);
            blue += c.b > c.r + 0.3f;
        }
    EXPECT_GT(blue, 50);
    EXPECT_GT(sdl->renderer()->stats().particles, 10);

    // Interface fills: the bar 60 % orange from the left, the ring 70 % blue clockwise from the top.
    const Rect bar = RectTransform::of(object("Canvas/Bar")).screenRect();
    // The samples at 0.5 and 0.7 of the width lie either side of the fill's end at 0.6.
    EXPECT_TRUE(near(pixelAt(img, {bar.x + 0.5f * bar.width, bar.center().y}), {0.95f, 0.45f, 0.2f, 1}));
    EXPECT_TRUE(near(pixelAt(img, {bar.x + 0.7f * bar.width, bar.center().y}), {0.85f, 0.85f, 0.85f, 1}));
    const Rect ring = RectTransform::of(object("Canvas/Ring")).screenRect();
    const Vec2 c = ring.center();
    // A radius that falls within the ring's band. Clockwise from the top, the right, bottom and
    // left points stand at 25, 50 and 75 %, so a 70 % fill covers the first two only.
    const float r = ring.width * 0.43f;
    const ColorF fill{0.2f, 0.5f, 0.95f, 1}, track{0.85f, 0.85f, 0.85f, 1};
    EXPECT_TRUE(near(pixelAt(img, {c.x + r, c.y}), fill, 0.1f)) << "a quarter round";
    EXPECT_TRUE(near(pixelAt(img, {c.x, c.y - r}), fill, 0.1f)) << "half round";
    EXPECT_TRUE(near(pixelAt(img, {c.x - r, c.y}), track, 0.1f)) << "three quarters is past 70 %";
}

// The program itself: --screenshot draws offscreen; the driver of a headless run draws on demand.
TEST(Program, WritesScreenshotsWithoutADisplay) {
    const fs::path dir = tempDir("program");
    const std::string exe = std::string(PG_BINARY_DIR) + "/paint-garage";
    // Goes at the end of each command; in the piped one the options and redirections therefore
    // apply to the program, not to printf.
    const std::string common = " --scene RenderTest --data-dir " + (dir / "data").string() + " --assets " +
                               std::string(PG_BINARY_DIR) + "/assets 2>/dev/null >/dev/null";
    struct Case {
        const char* name;
        std::string command;
        fs::path file;
        int w, h;
    };
    // Each case asks for its own size, so the size checks show that --screen was obeyed. The
    // doubled backslashes leave \n for printf to turn into line ends, one driver command a line.
    const Case cases[] = {
        {"--screenshot", exe + " --screen 270x480 --frames 3 --screenshot " + (dir / "a.png").string() + common, dir / "a.png",
         270, 480},
        {"driver", "printf 'frames 3\\nscreenshot " + (dir / "b.png").string() + "\\nquit\\n' | " + exe +
                       " --headless --drive --screen 180x320" + common,
         dir / "b.png", 180, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the piped command the shell reports the status of its last part, the program.
        ASSERT_EQ(std::system(c.command.c_str()), 0) << c.command;
        auto img = loadPngFile(c.file);
        ASSERT_TRUE(img) << c.file;
        EXPECT_EQ(img->width(), c.w);
        EXPECT_EQ(img->height(), c.h);
        // The checker sprite's red and yellow are in the picture.
        int red = 0, yellow = 0;
        for (int y = 0; y < img->height(); ++y)
            for (int x = 0; x < img->width(); ++x) {
                const ColorF p = img->getPixel(x, y);
                // A match adds one. Red and yellow are 0.69 apart in summed channels against a
                // tolerance of 0.04, so no pixel counts as both.
                red += near(p, {0.91f, 0.30f, 0.24f, 1});
                yellow += near(p, {0.95f, 0.77f, 0.06f, 1});
            }
        EXPECT_GT(red, 100);
        EXPECT_GT(yellow, 100);
    }
    fs::remove_all(dir);
}
