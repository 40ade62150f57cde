// Building the puzzle from a picture: colour identity, palette numbering, empty cells, number chunks, camera fit.
#include "core/preference_keys.h"
#include "platform/storage/preference_store.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/video_tutorial.h"
#include "pixel_art/number_layer.h"
#include "pixel_art/palette.h"
#include "pixel_fixture.h"
#include "game/loading_script.h"
#include "platform/heap/heap_count.h"
#include "platform/render/render_registry.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

using PixelArtProject::quantizeChannel;

TEST(Quantize, StepsOfATenthWithTiesToEven) {
    struct Case {
        float in;
        float out;
    };
    // 0.25 * 10 is exactly 2.5 and goes down to the even 2; 0.35f and 0.45f are a hair below the
    // decimal but their float products round to exactly 3.5 and 4.5, which go to 4.
    const Case cases[] = {{0.25f, 0.2f}, {0.35f, 0.4f}, {0.45f, 0.4f}, {0.75f, 0.8f}, {0.05f, 0.0f},
                          {0.0f, 0.0f},  {1.0f, 1.0f},  {0.96f, 1.0f}, {0.549f, 0.5f}, {0.551f, 0.6f}};
    for (const auto& c : cases) EXPECT_EQ(quantizeChannel(c.in), c.out) << c.in;
    // Bytes as an image reads them: 200 and 210 share 0.8, 180 is 0.7.
    auto byte = [](int b) { return quantizeChannel(static_cast<float>(b) * (1.0f / 255.0f)); };
    EXPECT_EQ(byte(200), 0.8f);
    EXPECT_EQ(byte(210), 0.8f);
    EXPECT_EQ(byte(180), 0.7f);
}

TEST(FontColor, BlackOnLightButtonsWhiteOnDark) {
    using PixelArtProject::GameManager;
    EXPECT_EQ(GameManager::fontColorCalculation({1, 1, 0, 1}), pg::Color::black());
    EXPECT_EQ(GameManager::fontColorCalculation({0, 0, 1, 1}), pg::Color::white());
    EXPECT_EQ(GameManager::fontColorCalculation({0.5f, 0.5f, 0.5f, 0}), pg::Color::white());  // exactly 0.5 is not above
}

class PuzzleBuild : public PixelFixture {};

// 3 x 2, bottom row first in scan order: red 200, empty, blue / red 210, red 180, blue.
TEST_F(PuzzleBuild, ThreeByTwoScanNumbersCountsAndText) {
    const std::map<char, pg::Color32> key = {
        {'a', {200, 0, 0, 255}}, {'A', {210, 0, 0, 255}}, {'o', {180, 0, 0, 255}}, {'b', {0, 0, 255, 255}}};
    pg::Image img = pixel_test::picture({"Aob", "a.b"}, key);
    img.setPixel32(1, 0, {9, 9, 9, 127});  // alpha just below one half: still an empty cell
    addPicture(3, 7, img);
    auto& g = open();

    EXPECT_EQ(g.width(), 3);
    EXPECT_EQ(g.height(), 2);
    ASSERT_EQ(g.mapping.size(), 3u);
    // Numbers by first appearance: red (bottom left) 0, blue 1, the darker red 2.
    EXPECT_EQ(g.colorTrack.find({0.8f, 0, 0, 1}), 0);
    EXPECT_EQ(g.colorTrack.find({0, 0, 1, 1}), 1);
    EXPECT_EQ(g.colorTrack.find({0.7f, 0, 0, 1}), 2);
    EXPECT_EQ(g.mapping[0].toVector(), (std::vector<int>{0, 3}));
    EXPECT_EQ(g.mapping[1].toVector(), (std::vector<int>{2, 5}));
    EXPECT_EQ(g.mapping[2].toVector(), (std::vector<int>{4}));
    EXPECT_EQ(g.colorCountList, (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(g.totalPixels, 5);
    EXPECT_EQ(g.totalColorPixels, 0);

    // The empty cell is white on the colour layer; the others wait transparent.
    EXPECT_EQ(g.colorTexture->image().pixel32(1, 0), (pg::Color32{255, 255, 255, 255}));
    EXPECT_EQ(g.colorTexture->image().pixel32(0, 0), (pg::Color32{0, 0, 0, 0}));

    // One chunk, one line per row upward, six characters per run.
    std::vector<std::string> texts;
    for (int i = 0; i < g.canvas->childCount(); ++i)
        if (g.canvas->getChild(i)->gameObject().name() == "Font")
            texts.push_back(g.canvas->getChild(i)->gameObject().getComponent<pg::Text>()->text());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "  0          1  \n  0    2    1  \n");

    // Palette buttons are the list's children in number order, coloured and labelled.
    ASSERT_EQ(g.colorButtonList->childCount(), 3);
    auto* b2 = g.paletteButton(2);
    EXPECT_EQ(b2->getComponent<pg::UiImage>()->color(), (pg::Color{0.7f, 0, 0, 1}));
    EXPECT_EQ(b2->child(0)->getComponent<pg::Text>()->text(), "2");
    EXPECT_EQ(b2->child(0)->getComponent<pg::Text>()->color(), pg::Color::white());

    // The lowest colour starts selected and highlighted; the whole-picture bar is empty.
    EXPECT_EQ(g.currentIndex, 0);
    EXPECT_EQ(g.currentList, &g.mapping[0]);
    EXPECT_EQ(g.highlightedTexture->image().pixel32(0, 1), (pg::Color32{215, 215, 215, 255}));
    EXPECT_EQ(g.highlightedTexture->image().pixel32(2, 0), (pg::Color32{0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(g.completeProgress->fillAmount(), 0.0f);
    EXPECT_FALSE(g.texturecomplete);
    EXPECT_FALSE(g.IsUserColorTheTexture);
}

// A new chunk starts before row y when (W*y - 1) div 2500 equals the chunks made so far.
TEST_F(PuzzleBuild, NumberChunksOfAbout2500Cells) {
    struct Case {
        int w, h;
        std::vector<int> firstRows;
    };
    const Case cases[] = {
        {50, 120, {0, 51, 101}},   // the second chunk after 2550 cells, not 2500
        {100, 60, {0, 26, 51}},
        {2, 3, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        pg::Image img(c.w, c.h, pg::PixelFormat::RGBA32);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                img.setPixel32(x, y, {static_cast<std::uint8_t>((x % 3) * 100), static_cast<std::uint8_t>((y % 4) * 80), 0, 255});
        addPicture(3, 7, img);
        auto& g = open();
        std::vector<int> rows;
        int lines = 0;
        for (int i = 0; i < g.canvas->childCount(); ++i) {
            auto& o = g.canvas->getChild(i)->gameObject();
            if (o.name() != "Font") continue;
            rows.push_back(static_cast<int>(std::lround(o.transform().position().y + g.offset.y - 0.285f)));
            const std::string& t = o.getComponent<pg::Text>()->text();
            lines += static_cast<int>(std::count(t.begin(), t.end(), '\n'));
        }
        EXPECT_EQ(rows, c.firstRows);
        EXPECT_EQ(lines, c.h);
        // The numbers read back from the chunks are the cells' palette numbers, across chunk seams.
        auto* layer = g.canvas->gameObject().getComponent<PixelArtProject::NumberLayer>();
        for (int y : {0, c.h / 2, c.h - 1})
            for (int x : {0, c.w - 1}) {
                const pg::ColorF q = PixelArtProject::quantize(g.referenceTexture.getPixel(x, y));
                EXPECT_EQ(layer->numberAt(x, y), g.colorTrack.find(q)) << x << "," << y;
            }
    }
}

// A picture too large to build in a frame is built a few rows a frame: covered by the loading
// overlay and out of the player's reach until its last row is in, then whole, with the coloured
// cells of its progress file counted.
TEST_F(PuzzleBuild, ALargePictureIsBuiltOverFramesOutOfReachUntilDone) {
    constexpr int n = 640;
    addPicture(3, 9, pixel_test::largePicture(n));
    // Saved before: the bottom stripe (red, two rows) coloured.
    pg::Image layer(n, n, pg::PixelFormat::RGBA32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < n; ++x) layer.setPixel32(x, y, {204, 0, 0, 255});
    ASSERT_TRUE(data->writeFileAtomic("List/3/9c.png", pixel_test::png(layer)));
    GlobalValues::currentCategory = 3;
    GlobalValues::currentModel = 9;
    gm = nullptr;
    engine->loadScene("Main");
    frames(2);
    ASSERT_NE(gm, nullptr);
    int framesBuilding = 0;
    while (!gm->built() && framesBuilding < 300) {
        EXPECT_TRUE(LoadingScript::sceneLoading) << "frame " << framesBuilding << ": the half-built picture shows";
        EXPECT_FALSE(gm->cameraHandler->enabled()) << "frame " << framesBuilding;
        frames(1);
        ++framesBuilding;
    }
    EXPECT_GT(framesBuilding, 3) << "built in a frame or two: the test does not spread the build";
    ASSERT_TRUE(gm->built());
    EXPECT_FALSE(LoadingScript::sceneLoading);
    EXPECT_TRUE(gm->cameraHandler->enabled());
    // Stripes of two rows from the bottom: 214 rows red, 214 green, 212 blue.
    EXPECT_EQ(gm->colorCountList, (std::vector<int>{214 * n, 214 * n, 212 * n}));
    EXPECT_EQ(gm->totalColorPixels, 2 * n);
    EXPECT_EQ(gm->mapping[0].size(), 212 * n);
    EXPECT_TRUE(gm->IsUserColorTheTexture);
    EXPECT_EQ(gm->colorTexture->image().pixel32(3, 1), (pg::Color32{204, 0, 0, 255}));
    int lines = 0;
    for (int i = 0; i < gm->canvas->childCount(); ++i) {
        const std::string& t = gm->canvas->getChild(i)->gameObject().getComponent<pg::Text>()->text();
        lines += static_cast<int>(std::count(t.begin(), t.end(), '\n'));
    }
    EXPECT_EQ(lines, n);
    auto* numbers = gm->canvas->gameObject().getComponent<PixelArtProject::NumberLayer>();
    EXPECT_EQ(numbers->numberAt(0, 1), -1);  // coloured: blank
    EXPECT_EQ(numbers->numberAt(7, 2), 1);
    EXPECT_EQ(numbers->numberAt(n - 1, n - 1), 1);
}

// Progress that finished the first colour: the next one opens selected, only its cells left to
// colour are marked, and every listed cell can be taken out of its list (its slot is known).
TEST_F(PuzzleBuild, ReopenedWithTheFirstColourDoneSelectsAndMarksTheNext) {
    const std::map<char, pg::Color32> key = {{'a', {200, 0, 0, 255}}, {'b', {0, 0, 255, 255}}, {'c', {0, 200, 0, 255}}};
    const pg::Image img = pixel_test::picture({"abbc", "aa.b", "abca"}, key);
    pg::Image layer(4, 3, pg::PixelFormat::RGBA32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            if (img.pixel32(x, y) == key.at('a')) layer.setPixel32(x, y, key.at('a'));
    layer.setPixel32(1, 0, key.at('b'));  // one blue cell coloured as well
    addPicture(3, 7, img);
    ASSERT_TRUE(data->writeFileAtomic("List/3/7c.png", pixel_test::png(layer)));
    auto& g = open();
    ASSERT_EQ(g.mapping.size(), 3u);
    EXPECT_TRUE(g.mapping[0].empty());
    EXPECT_EQ(g.currentIndex, 1);
    const pg::Color32 mark{215, 215, 215, 255}, none{0, 0, 0, 0};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const int cell = y * 4 + x;
            const bool left = g.mapping[1].contains(cell);
            EXPECT_EQ(left, img.pixel32(x, y) == key.at('b') && !(x == 1 && y == 0)) << x << "," << y;
            EXPECT_EQ(g.highlightedTexture->image().pixel32(x, y), left ? mark : none) << x << "," << y;
        }
    for (std::size_t k = 1; k < 3; ++k)
        for (int cell : g.mapping[k].toVector()) {
            EXPECT_TRUE(g.mapping[k].remove(cell)) << cell;
            EXPECT_FALSE(g.mapping[k].contains(cell)) << cell;
        }
    EXPECT_TRUE(g.mapping[1].empty());
    EXPECT_TRUE(g.mapping[2].empty());
}

TEST_F(PuzzleBuild, CameraFitWidensForWideAndTallPictures) {
    struct Case {
        int w, h;
        float extra;
    };
    const Case cases[] = {{15, 20, 0}, {16, 20, 1920.0f / 1080.0f / 2}, {15, 22, 1}, {3, 2, 0}, {17, 24, (2 * 1920.0f / 1080.0f + 4) / 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        addPicture(3, 7, pixel_test::picture(std::vector<std::string>(static_cast<std::size_t>(c.h), std::string(static_cast<std::size_t>(c.w), 'r')),
                                             pixel_test::basicKey()));
        auto& g = open();
        EXPECT_NEAR(camera().orthographicSize(), g.configuredOrthographicSize + c.extra, 1e-4);
        EXPECT_EQ(g.initialZoom, camera().orthographicSize());
    }
}

TEST_F(PuzzleBuild, EmptyPictureIsCompleteAndFinishesAfterASecond) {
    addPicture(3, 7, pixel_test::picture({"..", ".."}, pixel_test::basicKey()));
    auto& g = open();
    EXPECT_EQ(g.totalPixels, 0);
    EXPECT_EQ(g.colorButtonList->childCount(), 0);
    EXPECT_TRUE(g.isTextureComplete);
    EXPECT_FLOAT_EQ(g.completeProgress->fillAmount(), 1.0f);
    EXPECT_TRUE(g.cameraHandler->touchEnabled());
    seconds(1.05f);
    EXPECT_FALSE(g.cameraHandler->touchEnabled());  // the finished view
    EXPECT_FALSE(g.grid->activeSelf());
}

TEST_F(PuzzleBuild, MissingGreyArtStillBuildsAndMissingPictureDoesNotCrash) {
    addPicture(3, 7, pixel_test::picture({"rg"}, pixel_test::basicKey()), /*withGrey=*/false);
    auto& g = open();
    EXPECT_EQ(g.totalPixels, 2);
    EXPECT_EQ(g.greyTexture->width(), 2);  // an empty layer of the picture's size keeps the bounds
    auto* grey = g.spriteController->gameObject().getComponent<pg::SpriteRenderer>();
    EXPECT_NEAR(grey->bounds().size().x, 2.0f, 1e-5);

    GlobalValues::currentModel = 99;  // nothing in the catalogue
    gm = nullptr;
    engine->loadScene("Main");
    frames(3);
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->totalPixels, 0);
    seconds(1.5f);
    EXPECT_TRUE(gm->cameraHandler->touchEnabled());  // no finished view for a picture that is not there
}

TEST_F(PuzzleBuild, ReplacedPictureUsesTheSuffixedGreyArt) {
    addPicture(3, 7, pixel_test::picture({"rg"}, pixel_test::basicKey()), false);
    pg::Image grey(2, 1, pg::PixelFormat::RGBA32);
    grey.setPixel32(0, 0, {10, 20, 30, 255});
    assets[pg::resourceKey("List/3/Grey/7n")] = pixel_test::png(grey);
    auto& g = open();
    EXPECT_EQ(g.greyTexture->image().pixel32(0, 0), (pg::Color32{10, 20, 30, 255}));
}

TEST_F(PuzzleBuild, StartSendsTheStartEventAndSizesTheGrid) {
    GlobalValues::locked = true;
    pg::PreferenceStore::current().setInt(keys::numberofHint, 7);
    addPicture(3, 7, pixel_test::picture({"rgb", "rgb"}, pixel_test::basicKey()));
    auto& g = open();
    EXPECT_EQ(analytics->designNames(), (std::vector<std::string>{"Paint Garage:1.0:Jeeps:LockedStart:7"}));
    auto* grid = g.grid->getComponent<pg::SpriteRenderer>();
    EXPECT_EQ(grid->tileCount().x, 3.0f);
    EXPECT_EQ(grid->tileCount().y, 2.0f);
    // The aids' badges show what the player holds.
    EXPECT_TRUE(g.hintText->gameObject().parent()->activeSelf());
    EXPECT_EQ(g.hintText->text(), "7");
    EXPECT_EQ(g.paintbucketText->text(), std::to_string(keys::kDefaultBuckets));
    EXPECT_FALSE(g.rewardObject->activeSelf());
}

// The numbers of the cells in view are drawn from the chunk texts, only while a cell is big enough to
// read, and looking around a picture allocates nothing once each view has been seen.
TEST_F(PuzzleBuild, NumbersAreDrawnForTheCellsInViewWhereTheyCanBeRead) {
    // Colour 0 on the left half, 1 on the right, one row of colour 2 at y = 5 and an empty column at x = 97.
    pg::Image img(200, 20, pg::PixelFormat::RGBA32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x)
            img.setPixel32(x, y, x == 97 ? pg::Color32{0, 0, 0, 0}
                                 : y == 5  ? pg::Color32{0, 204, 0, 255}
                                           : pg::Color32{static_cast<std::uint8_t>(x < 100 ? 204 : 0), 0, 204, 255});
    addPicture(3, 7, img);
    auto& g = open();
    auto* layer = g.canvas->gameObject().getComponent<PixelArtProject::NumberLayer>();
    ASSERT_NE(layer->numberGrid, nullptr);
    const pg::NumberGrid& grid = *layer->numberGrid;
    EXPECT_EQ(grid.sortingOrder(), 2);
    auto expected = [](int x, int y) { return x == 97 ? -1 : y == 5 ? 2 : x < 100 ? 0 : 1; };
    // Every glyph is its cell's one digit two units in, and every numbered cell in [x0, x1) x [y0, y1) has one.
    auto checkDrawn = [&](int x0, int y0, int x1, int y1) {
        std::set<std::pair<int, int>> cells;
        for (const auto& gl : grid.glyphs()) {
            EXPECT_EQ(gl.digit, expected(gl.x, gl.y)) << gl.x << "," << gl.y;
            EXPECT_EQ(gl.unit, 2);
            EXPECT_TRUE(cells.insert({gl.x, gl.y}).second) << "one glyph a cell";
        }
        std::set<std::pair<int, int>> want;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (expected(x, y) >= 0) want.insert({x, y});
        EXPECT_EQ(cells, want);
    };
    frames(2);
    EXPECT_FALSE(grid.visible()) << "about 5 screen pixels a cell: unreadable";
    EXPECT_TRUE(grid.glyphs().empty());

    // 1080 x 1920 at half height 8: 9 x 16 world units about the centre, every cell they touch.
    struct View {
        float size, panX;
        int x0, y0, x1, y1;
    };
    const View views[] = {{8, 0, 95, 2, 105, 19}, {8, 60, 35, 2, 45, 19}, {4, -95, 192, 6, 198, 15}, {8, -99, 194, 2, 200, 19}};
    for (const View& v : views) {
        SCOPED_TRACE("size " + std::to_string(v.size) + " pan " + std::to_string(v.panX));
        camera().setOrthographicSize(v.size);
        g.spriteController->setPosition({v.panX, 0, 0});
        frames(1);
        ASSERT_TRUE(grid.visible());
        checkDrawn(v.x0, v.y0, v.x1, v.y1);
    }
    if (pg::heap::counting()) {
        const std::uint64_t before = pg::heap::allocationCount();
        for (int round = 0; round < 3; ++round)
            for (const View& v : views) {
                camera().setOrthographicSize(v.size);
                g.spriteController->setPosition({v.panX, 0, 0});
                frames(2);
            }
        EXPECT_EQ(pg::heap::allocationCount() - before, 0u);
    }

    // Back at fit nothing is drawn, and a hidden canvas (the finished view) takes the grid along.
    camera().setOrthographicSize(g.initialZoom);
    g.spriteController->setPosition({0, 0, 0});
    frames(1);
    EXPECT_FALSE(grid.visible());
    camera().setOrthographicSize(8);
    frames(1);
    ASSERT_TRUE(grid.visible());
    g.canvas->gameObject().setActive(false);
    EXPECT_TRUE(std::find(pg::RenderRegistry::instance().numberGrids().begin(), pg::RenderRegistry::instance().numberGrids().end(),
                          &grid) == pg::RenderRegistry::instance().numberGrids().end());
}

// Big enough cells are not all it takes: with too many in view the numbers wait until the player zooms in further.
TEST_F(PuzzleBuild, NumbersWaitForFewEnoughCellsInView) {
    addPicture(3, 7, pixel_test::picture(std::vector<std::string>(170, std::string(170, 'r')), pixel_test::basicKey()));
    auto& g = open();
    const pg::NumberGrid& grid = *g.canvas->gameObject().getComponent<PixelArtProject::NumberLayer>()->numberGrid;
    struct Case {
        float size;
        bool drawn;
    };
    // On 1080 x 1920: 7.4, 9.6 and 12 screen pixels a cell, with about 24800, 19400 and 14700 cells in view.
    for (const Case& c : {Case{130, false}, Case{100, false}, Case{80, true}}) {
        camera().setOrthographicSize(c.size);
        frames(1);
        EXPECT_EQ(grid.visible(), c.drawn) << c.size;
    }
}

TEST_F(PuzzleBuild, HowToPlayPanelOpensTwoSecondsInUntilClosedOnce) {
    store.setInt("IsLearning", 0);
    addPicture(3, 7, pixel_test::picture({"rg"}, pixel_test::basicKey()));
    auto& g = open();
    seconds(1.9f);
    EXPECT_EQ(g.background->childCount(), 0);
    seconds(0.2f);
    ASSERT_EQ(g.background->childCount(), 1);
    auto* tutorial = g.background->getChild(0)->gameObject().getComponent<VideoTutorial>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->gameObject().activeSelf());
    tutorial->closeTutorialPanel();
    seconds(0.5f);
    EXPECT_FALSE(tutorial->gameObject().activeSelf());
    EXPECT_EQ(store.getInt("IsLearning", 0), 1);
    open();
    seconds(2.5f);
    EXPECT_EQ(gm->background->childCount(), 0);
}
