// Real pictures drawn offscreen: the cells of the selected colour read clearly darker than the other
// uncoloured cells at the starting view, half-way through the grey layer's fade and zoomed right in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "offscreen_game.h"
#include "pixel_art/camera_handler.h"
#include "pixel_art/game_manager.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

using namespace pg;
namespace fs = std::filesystem;

namespace {

constexpr int kW = 540, kH = 960;

struct Figures {
    float highlighted = 0, others = 0;
    int highlightedCells = 0, otherCells = 0;
    float closeShare = 0;  // others whose mean is within 8 levels of the highlighted mean
};

float luma8(ColorF c) { return 255.0f * (0.299f * c.r + 0.587f * c.g + 0.114f * c.b); }

class HighlightContrast : public ::testing::Test {
protected:
    bool startOn(int category, int model) {
        dir = fs::temp_directory_path() / ("pg-backends-contrast-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        app = test::offscreenGame(kW, kH, "Main", dir, sdl, category, model);
        std::string error;
        if (!app->start(error)) return false;
        for (int i = 0; i < 10; ++i) app->frame();
        gm = app->engine().find("Main Camera")->getComponent<PixelArtProject::GameManager>();
        return gm && gm->built();
    }
    void TearDown() override {
        app.reset();
        fs::remove_all(dir);
    }

    // Selects the palette's lightest colour (the hardest to tell from a pale picture) or the one
    // with the most cells.
    void select(bool lightest) {
        int best = 0;
        float bestScore = -1;
        for (int k = 0; k < static_cast<int>(gm->mapping.size()); ++k) {
            const Color c = gm->paletteButton(k)->getComponent<UiImage>()->color();
            const float score = lightest ? 0.299f * c.r + 0.587f * c.g + 0.114f * c.b
                                         : static_cast<float>(gm->mapping[static_cast<std::size_t>(k)].size());
            if (score > bestScore) bestScore = score, best = k;
        }
        gm->paletteButton(best)->getComponent<Button>()->press();
        app->frame();
    }

    // Zooms to the size and brings a highlighted cell to the middle of the view.
    void zoomTo(float size) {
        auto* handler = gm->cameraHandler;
        handler->zoomingCamera((gm->cam->orthographicSize() - size) * 15.0f);
        const int cell = gm->currentList->front();
        const Vec3 c = gm->cellWorldCenter(cell % gm->width(), cell / gm->width());
        Transform* root = gm->spriteController;
        root->setPosition(root->position() - Vec3{c.x, c.y, 0});
        app->frame();
    }

    Figures measure() {
        app->frame();
        Image img;
        EXPECT_TRUE(sdl->renderer()->readPixels({0, 0, static_cast<float>(kW), static_cast<float>(kH)}, img));
        const int w = gm->width();
        std::vector<float> hl, others;
        auto cellMean = [&](int cell) -> float {
            const Vec3 c = gm->cellWorldCenter(cell % w, cell / w);
            const Vec2 a = gm->cam->worldToScreenPoint(c - Vec3{0.35f, 0.35f, 0}).xy();
            const Vec2 b = gm->cam->worldToScreenPoint(c + Vec3{0.35f, 0.35f, 0}).xy();
            // Only cells wholly on screen and clear of the tool bars.
            if (a.x < 0 || b.x >= kW || a.y < kH * 0.14f || b.y > kH * 0.86f || b.x - a.x < 3) return -1;
            float sum = 0;
            int n = 0;
            for (int y = static_cast<int>(a.y); y <= static_cast<int>(b.y); ++y)
                for (int x = static_cast<int>(a.x); x <= static_cast<int>(b.x); ++x, ++n) sum += luma8(img.getPixel(x, y));
            return n ? sum / static_cast<float>(n) : -1;
        };
        for (int k = 0; k < static_cast<int>(gm->mapping.size()); ++k)
            gm->mapping[static_cast<std::size_t>(k)].forEach([&](int cell) {
                const float m = cellMean(cell);
                if (m >= 0) (k == gm->currentIndex ? hl : others).push_back(m);
            });
        Figures f;
        auto mean = [](const std::vector<float>& v) {
            float s = 0;
            for (float x : v) s += x;
            return v.empty() ? 0 : s / static_cast<float>(v.size());
        };
        f.highlighted = mean(hl);
        f.others = mean(others);
        f.highlightedCells = static_cast<int>(hl.size());
        f.otherCells = static_cast<int>(others.size());
        const auto close = std::count_if(others.begin(), others.end(), [&](float v) { return std::abs(v - f.highlighted) < 8; });
        f.closeShare = others.empty() ? 0 : static_cast<float>(close) / static_cast<float>(others.size());
        return f;
    }

    fs::path dir;
    std::unique_ptr<GameApp> app;
    SdlBackend* sdl = nullptr;
    PixelArtProject::GameManager* gm = nullptr;
};

TEST_F(HighlightContrast, TheSelectedColourStandsOutAtEveryZoom) {
    struct Picture {
        int category, model;
    };
    // A wide supercar, a classic car and a jeep, each with its lightest and its largest colour.
    const Picture pictures[] = {{5, 3}, {1, 2}, {3, 0}};
    for (const Picture& p : pictures)
        for (bool lightest : {true, false}) {
        SCOPED_TRACE("picture " + std::to_string(p.category) + "-" + std::to_string(p.model) + (lightest ? " lightest" : " largest"));
        if (!startOn(p.category, p.model)) GTEST_SKIP() << "no OpenGL ES 3 context on this machine";
        select(lightest);
        const float start = gm->cam->orthographicSize();
        for (float size : {start, std::min(start, 29.0f), 12.0f}) {
            if (size != start) zoomTo(size);
            const Figures f = measure();
            SCOPED_TRACE("size " + std::to_string(size) + ": highlighted " + std::to_string(f.highlighted) + " over " +
                         std::to_string(f.highlightedCells) + " cells, others " + std::to_string(f.others) + " over " +
                         std::to_string(f.otherCells));
            if (f.highlightedCells < 2 || f.otherCells < 10) continue;  // too few cells in view to judge
            EXPECT_GE(f.others - f.highlighted, 20);
            EXPECT_LE(f.closeShare, 0.05f);
        }
        TearDown();
        }
}

}  // namespace
