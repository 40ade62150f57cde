// A real picture drawn offscreen and zoomed in: every cell shows its own number in its middle, and a
// coloured cell shows none.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "offscreen_game.h"
#include "pixel_art/game_manager.h"
#include "pixel_art/number_layer.h"
#include "pixel_art/palette.h"
#include "platform/render/camera.h"

using namespace pg;
namespace fs = std::filesystem;

namespace {

constexpr int kW = 540, kH = 960;
constexpr float kSize = 12;  // 40 screen pixels a cell
constexpr int kCell = 40;

TEST(PictureNumbers, EachCellShowsItsOwnNumberAndColouredCellsNone) {
    const fs::path dir = fs::temp_directory_path() / ("pg-backends-numbers-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    SdlBackend* sdl = nullptr;
    auto app = test::offscreenGame(kW, kH, "Main", dir, sdl);
    std::string error;
    if (!app->start(error)) GTEST_SKIP() << "no OpenGL ES 3 context on this machine: " << error;
    for (int i = 0; i < 10; ++i) app->frame();
    auto* gm = app->engine().find("Main Camera")->getComponent<PixelArtProject::GameManager>();
    ASSERT_TRUE(gm && gm->built());
    auto* numbers = gm->canvas->gameObject().getComponent<PixelArtProject::NumberLayer>();
    const int w = gm->width();

    // A cell of the selected colour (light under its highlight) between cells of other numbers, and
    // one of its kind nearby between two of its own: a number drawn a cell off shows in one of them.
    const int number = gm->currentIndex;
    auto numberOf = [&](int cell, int dx) { return numbers->numberAt(cell % w + dx, cell / w); };
    int lone = -1, inner = -1;
    gm->currentList->forEach([&](int cell) {
        if (lone < 0 && numberOf(cell, -1) != number && numberOf(cell, 1) != number) lone = cell;
    });
    ASSERT_GE(lone, 0);
    gm->currentList->forEach([&](int cell) {
        const int dx = cell % w - lone % w, dy = cell / w - lone / w;
        if (inner < 0 && std::abs(dx) <= 4 && std::abs(dy) <= 6 && numberOf(cell, -1) == number && numberOf(cell, 1) == number)
            inner = cell;
    });
    ASSERT_GE(inner, 0) << "no cell of colour " << number << " near cell " << lone;
    ASSERT_EQ(numberOf(lone, 0), number);

    gm->cam->setOrthographicSize(kSize);
    const Vec3 c = gm->cellWorldCenter(lone % w, lone / w);
    gm->spriteController->setPosition(gm->spriteController->position() - Vec3{c.x, c.y, 0});
    auto shot = [&] {
        app->frame();
        Image img;
        EXPECT_TRUE(sdl->renderer()->readPixels({0, 0, static_cast<float>(kW), static_cast<float>(kH)}, img));
        return img;
    };

    // A cell's ink: its pixels clearly darker than the cell's own median, away from the grid lines.
    using Mask = std::vector<bool>;
    auto inkOf = [&](const Image& img, int cell) {
        const Vec2 centre = gm->cam->worldToScreenPoint(gm->cellWorldCenter(cell % w, cell / w)).xy();
        const int x0 = static_cast<int>(std::lround(centre.x)) - kCell / 2, y0 = static_cast<int>(std::lround(centre.y)) - kCell / 2;
        std::vector<float> luma;
        for (int y = 3; y < kCell - 3; ++y)
            for (int x = 3; x < kCell - 3; ++x) {
                const ColorF p = img.getPixel(x0 + x, y0 + y);
                luma.push_back(0.299f * p.r + 0.587f * p.g + 0.114f * p.b);
            }
        std::vector<float> sorted = luma;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
        const float median = sorted[sorted.size() / 2];
        Mask m;
        for (float l : luma) m.push_back(l < median - 0.25f);
        return m;
    };
    auto count = [](const Mask& m) { return std::count(m.begin(), m.end(), true); };

    const Image img = shot();
    const Mask mine = inkOf(img, lone);
    ASSERT_GT(count(mine), 30) << "the number shows in the middle cell";
    EXPECT_EQ(inkOf(img, inner), mine) << "the same digits, pixel for pixel, in a cell of the same number";
    // A one or two digit number keeps to the middle two thirds of its cell.
    if (number < 100) {
        for (int y = 0; y < kCell - 6; ++y)
            for (int x = 0; x < kCell - 6; ++x)
                if (x + 3 < kCell / 6 - 1 || x + 3 > kCell * 5 / 6 + 1) {
                    EXPECT_FALSE(mine[static_cast<std::size_t>(y * (kCell - 6) + x)]) << x + 3 << "," << y + 3;
                }
    }

    // Coloured, the middle cell shows its colour and no number.
    const ColorF q = PixelArtProject::quantize(gm->referenceTexture.getPixel(lone % w, lone / w));
    gm->colorTexture->setPixel(lone % w, lone / w, q);
    gm->colorTexture->apply();
    EXPECT_EQ(count(inkOf(shot(), lone)), 0);
    app.reset();
    fs::remove_all(dir);
}

}  // namespace
