// Finishing, saving and leaving: the finished view, back and home, save and restore, interstitials, gallery and share.
#include <gtest/gtest.h>

#include "core/preference_keys.h"
#include "core/save_transaction.h"
#include "core/colouring_order.h"
#include "pixel_fixture.h"
#include "platform/render/animator.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

// Plays a small picture through finishing, leaving and coming back, and checks what reaches the
// disk, the preference store and the player. A typical test opens the picture, colours cells by
// tapping, calls back() or home(), and lets about 1.5 seconds of frames pass so that the leave can
// end on the Home scene. Progress is spread over a colour layer (7c.png), a preview (7.png), a
// percentage (P3-7) and the last picture worked on (Progress), and these have to agree. Reopening
// the picture then shows what was really stored, since the screen is built anew from those
// records.
class Leaving : public PixelFixture {
protected:
    // The rows are listed from the top, while cell y counts from the bottom: (3, 0) is red in
    // "rrrr" and (0, 2) is green in "ggbb". The empty cell is (2, 1). With 11 cells to colour, one
    // cell is worth 100/11 percent.
    void SetUp() override {
        PixelFixture::SetUp();
        // 4 x 3 with an empty cell: red 5 cells, green 3, blue 3.
        addPicture(3, 7, pixel_test::picture({"ggbb", "rg.b", "rrrr"}, pixel_test::basicKey()));
    }
    std::vector<std::string> scenes() { return journal(pg::JournalKind::Scene); }
    // Looks through the whole list, so a Home entry counts wherever it stands among the other
    // scene changes.
    bool leftForHome() {
        for (auto& s : scenes())
            if (s == "Home") return true;
        return false;
    }
};

TEST_F(Leaving, LastCellShowsTheFinishedView) {
    auto& g = open();
    // Zoom and position are moved off their start values so that the glide back, checked below,
    // has a distance to cover.
    camera().setOrthographicSize(10);
    g.spriteController->setPosition({1, 1, 0});
    colourAll();
    EXPECT_TRUE(g.isTextureComplete);
    EXPECT_FALSE(g.cameraHandler->touchEnabled());
    // Finishing sets isTextureComplete; isDone belongs to the whole picture view that done() opens
    // and stays false here.
    EXPECT_FALSE(g.isDone);
    EXPECT_TRUE(g.isvisible);
    // Tools away, the back control stays.
    EXPECT_TRUE(g.topIcons->child(0)->activeSelf());
    for (int i = 1; i < g.topIcons->childCount(); ++i) EXPECT_FALSE(g.topIcons->child(i)->activeSelf());
    EXPECT_FALSE(g.middleIcons->activeSelf());
    EXPECT_FALSE(g.colorButtonList->parent()->gameObject().activeSelf());
    EXPECT_FALSE(g.spriteController->getChild(1)->gameObject().activeSelf());
    EXPECT_FALSE(g.Randomhide->activeSelf());
    EXPECT_TRUE(g.confeti->activeSelf());
    EXPECT_FALSE(g.grid->activeSelf());
    EXPECT_FALSE(g.canvas->gameObject().activeSelf());
    EXPECT_EQ(g.CustomAds->getComponent<pg::Animator>()->currentState(), "CustomAdInAnim");
    // The bottom bar comes in from the left; the picture glides back in half a second.
    EXPECT_EQ(g.bottomIcons->transform().localScale().x, 1.0f);
    const float barX = g.bottomIcons->transform().position().x;
    EXPECT_LT(barX, 0.0f);
    // Just past the half second of the glide, so the picture must rest exactly on its start
    // values. The bar needs longer and is checked after 1.15 seconds in total.
    seconds(0.55f);
    EXPECT_EQ(g.spriteController->position(), g.initialPosition);
    EXPECT_FLOAT_EQ(camera().orthographicSize(), g.initialZoom);
    seconds(0.6f);
    EXPECT_NEAR(g.bottomIcons->transform().position().x, 540.0f, 1.0f);
    // Other events are logged along the way, so only names with "Complete" are kept. Comparing the
    // whole list also shows that the completion was reported once.
    std::vector<std::string> complete;
    for (auto& n : analytics->designNames())
        if (n.find("Complete") != std::string::npos) complete.push_back(n);
    EXPECT_EQ(complete, (std::vector<std::string>{"Paint Garage:1.0:Jeeps:UnlockComplete:7"}));
    // The idle hand never stays in the finished view.
    seconds(11);
    EXPECT_FALSE(g.cameraHandler->tutorial->activeSelf());
    // Nothing is saved until the player leaves.
    EXPECT_TRUE(files().empty());
}

// back() has two meanings: with the whole picture view open it closes that view and restores the
// tools, without leaving or saving.
TEST_F(Leaving, BackFromTheWholePictureViewReturnsToColouring) {
    auto& g = open();
    tapCell(0, 0);
    g.done(true);
    EXPECT_TRUE(g.isDone);
    EXPECT_FALSE(g.confeti->activeSelf());  // not finished: no celebration
    EXPECT_TRUE(g.grid->activeSelf());
    EXPECT_EQ(countSounds("play click"), 1);
    tapCell(1, 0);  // colouring is ignored meanwhile
    EXPECT_EQ(g.totalColorPixels, 1);
    g.back();
    EXPECT_FALSE(g.isDone);
    EXPECT_TRUE(g.cameraHandler->touchEnabled());
    EXPECT_TRUE(g.middleIcons->activeSelf());
    EXPECT_EQ(g.bottomIcons->transform().localScale().x, 0.0f);
    EXPECT_FALSE(leftForHome());
    EXPECT_TRUE(files().empty());
    tapCell(1, 0);
    EXPECT_EQ(g.totalColorPixels, 2);
}

// Leaving untouched must not create files or keys, or the picture would count as one in progress.
TEST_F(Leaving, NeverStartedPictureWritesNothing) {
    auto& g = open();
    g.back();
    seconds(1.5f);
    EXPECT_TRUE(leftForHome());
    EXPECT_TRUE(files().empty());
    EXPECT_FALSE(store.hasKey("P3-7"));
    EXPECT_FALSE(store.hasKey("Progress"));
}

TEST_F(Leaving, HalfColouredPictureComesBackByteForByte) {
    auto& g = open();
    select(1);
    tapCell(1, 1);  // green
    tapCell(0, 2);
    select(0);
    tapCell(3, 0);  // red
    // Copies, not references: the leave below replaces this screen, and the saved files are
    // compared with these afterwards.
    const std::vector<std::uint8_t> layer = g.colorTexture->image().bytes();
    const pg::Image preview = g.combineTwoTexture();
    const pg::Color32 greyAtUncoloured = g.greyTexture->image().pixel32(0, 0);
    g.home();
    seconds(1.5f);
    EXPECT_TRUE(leftForHome());
    EXPECT_EQ(files(), (std::vector<std::string>{"7.png", "7c.png"}));
    // Three of 11 cells are coloured: 300 / 11 is about 27.27 percent.
    EXPECT_NEAR(store.getFloat("P3-7", 0), 300.0f / 11.0f, 1e-4);
    EXPECT_EQ(store.getString("Progress", ""), "3-7");
    auto savedLayer = pg::decodePng(fileBytes("List/3/7c.png"));
    ASSERT_TRUE(savedLayer);
    EXPECT_EQ(savedLayer->bytes(), layer);
    auto savedPreview = pg::decodePng(fileBytes("List/3/7.png"));
    ASSERT_TRUE(savedPreview);
    EXPECT_EQ(savedPreview->bytes(), preview.bytes());
    EXPECT_EQ(savedPreview->pixel32(3, 0), (pg::Color32{204, 0, 0, 255}));         // coloured
    EXPECT_EQ(savedPreview->pixel32(0, 0), greyAtUncoloured);                   // not coloured yet: grey art
    EXPECT_EQ(savedPreview->pixel32(2, 1), (pg::Color32{255, 255, 255, 255}));  // an empty cell is white

    // Open it again: the same layer, counters and the lowest colour with cells left.
    const auto savedFile = fileBytes("List/3/7c.png");
    auto& again = open();
    EXPECT_TRUE(again.IsUserColorTheTexture);
    EXPECT_TRUE(again.isColorTextureExist);
    EXPECT_EQ(again.colorTexture->image().bytes(), layer);
    EXPECT_EQ(again.totalColorPixels, 3);
    // The mapping holds the cells still to colour: two of the three greens are done, so one is
    // left. Red has four left, which makes index 0 the lowest unfinished colour.
    EXPECT_EQ(again.mapping[1].size(), 1);
    EXPECT_EQ(again.currentIndex, 0);
    // The bar takes a fraction from 0 to 1, while the store keeps a percentage.
    EXPECT_NEAR(again.completeProgress->fillAmount(), 3.0f / 11.0f, 1e-6);
    // Coloured cells print blanks.
    std::string text;
    // Some children may carry no text, so those are skipped; the rest are joined in child order,
    // which is the order of the rows.
    for (int i = 0; i < again.canvas->childCount(); ++i)
        if (auto* t = again.canvas->getChild(i)->gameObject().getComponent<pg::Text>()) text += t->text();
    const std::string b = "      ", r0 = "  0  ", r1 = "  1  ", r2 = "  2  ";
    // Row 0 comes first: three reds to do, then the coloured (3, 0). Row 1 is red, the coloured
    // green, the empty cell and blue. Row 2 is the coloured green, then one green and two blues.
    // Coloured and empty cells print the same blank.
    EXPECT_EQ(text, r0 + r0 + r0 + b + "\n" + r0 + b + b + r2 + "\n" + b + r1 + r2 + r2 + "\n");
    // Leaving unchanged writes the same bytes again.
    again.back();
    seconds(1.5f);
    EXPECT_EQ(fileBytes("List/3/7c.png"), savedFile);
}

// A picture too large to save in a frame is written over several; home comes only once the files and
// the record are stored, and between two frames the stored state is the old one or the new one whole.
TEST_F(Leaving, ALargePictureIsStoredOverFramesBeforeHomeComes) {
    constexpr int n = 640;
    addPicture(3, 9, pixel_test::largePicture(n));
    auto& g = open(3, 9);
    select(0);
    tapCell(5, 0);
    tapCell(6, 1);
    const std::vector<std::uint8_t> layer = g.colorTexture->image().bytes();
    const pg::Color32 greyAtUncoloured = g.greyTexture->image().pixel32(7, 0);
    g.back();
    int framesSaving = 0;
    while (!leftForHome() && framesSaving < 600) {
        const bool layerThere = data->exists("List/3/9c.png"), previewThere = data->exists("List/3/9.png");
        const bool recorded = store.hasKey("P3-9");
        EXPECT_TRUE(layerThere == recorded && previewThere == recorded) << "frame " << framesSaving;
        frames(1);
        ++framesSaving;
    }
    EXPECT_GT(framesSaving, 3) << "saved in a frame or two: the test does not spread the save";
    ASSERT_TRUE(leftForHome());
    EXPECT_NEAR(store.getFloat("P3-9", 0), 200.0f / (n * n), 1e-4);
    EXPECT_EQ(store.getString("Progress", ""), "3-9");
    auto saved = pg::decodePng(fileBytes("List/3/9c.png"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->bytes(), layer);
    auto preview = pg::decodePng(fileBytes("List/3/9.png"));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->pixel32(5, 0), (pg::Color32{204, 0, 0, 255}));
    EXPECT_EQ(preview->pixel32(7, 0), greyAtUncoloured);
}

// The same save cut short by the screen going at once (a scene loaded directly, the game quitting),
// or asked for at once (the save's entry point, the app going to the background): it is finished
// then and there, whole.
TEST_F(Leaving, ALargeSaveCutShortIsFinishedAtOnce) {
    constexpr int n = 640;
    addPicture(3, 9, pixel_test::largePicture(n));
    enum class Cut { ScreenGone, SaveAsked, Background };
    for (const Cut cut : {Cut::ScreenGone, Cut::SaveAsked, Cut::Background}) {
        SCOPED_TRACE(static_cast<int>(cut));
        store.deleteAll();
        for (const auto& f : files()) data->remove("List/3/" + f);
        auto& g = open(3, 9);
        select(0);
        tapCell(5, 0);
        const std::vector<std::uint8_t> layer = g.colorTexture->image().bytes();
        g.back();
        frames(1);
        ASSERT_FALSE(store.hasKey("P3-9")) << "saved in the leaving frame: the test does not spread the save";
        switch (cut) {
            case Cut::ScreenGone: engine->loadScene("Home"); break;
            case Cut::SaveAsked: EXPECT_TRUE(g.savePicture()); break;
            case Cut::Background:
                ads->notifyAppState(pg::AppState::Background);
                ads->tick(0);
                break;
        }
        EXPECT_NEAR(store.getFloat("P3-9", 0), 100.0f / (n * n), 1e-4);
        auto saved = pg::decodePng(fileBytes("List/3/9c.png"));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->bytes(), layer);
        EXPECT_TRUE(data->exists("List/3/9.png"));
        seconds(2);  // the scene change runs out
    }
}

TEST_F(Leaving, CompletePictureReopensFinishedWithoutCountingAgain) {
    GlobalValues::specialEvent = true;
    std::vector<int> refreshed;
    // The callback holds a reference to the local list, so it is cleared at the end of the test
    // before that list goes away.
    artwork::onSpecialEventImageChanged = [&](int m) { refreshed.push_back(m); };
    addPicture(20, 5, pixel_test::picture({"rgb"}, pixel_test::basicKey()));
    auto& g = open(20, 5);
    colourAll();
    EXPECT_EQ(GlobalValues::CompletedEventImages.get(), 1);
    EXPECT_EQ(analytics->designNames().back(), "Paint Garage:1.0:20:EventImageComplete:5");
    g.back();
    seconds(1.5f);
    EXPECT_EQ(store.getFloat("P20-5", 0), 100.0f);
    EXPECT_EQ(refreshed, (std::vector<int>{5}));

    // Set again so that the second opening is also a special event one; otherwise an unchanged
    // count would prove little.
    GlobalValues::specialEvent = true;
    auto& again = open(20, 5);
    EXPECT_TRUE(again.isTextureComplete);
    // No colour has cells left, so none is selected, and the palette buttons show the check mark
    // instead of their numbers.
    EXPECT_EQ(again.currentColorButton, nullptr);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(again.paletteButton(k)->child(0)->getComponent<pg::Text>()->text(), again.check);
    EXPECT_FLOAT_EQ(again.completeProgress->fillAmount(), 1.0f);
    EXPECT_TRUE(again.cameraHandler->touchEnabled());
    // Touch is still on right after opening and goes off about a second later, unlike finishing by
    // hand, where it is off at once.
    seconds(1.05f);
    EXPECT_FALSE(again.cameraHandler->touchEnabled());
    EXPECT_EQ(GlobalValues::CompletedEventImages.get(), 1);
    artwork::onSpecialEventImageChanged = nullptr;
}

TEST_F(Leaving, EmptyOrDamagedProgressFileGivesAFreshPuzzle) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool started;  // saved when left untouched; only a readable layer is
    };
    const Case cases[] = {{"empty", {}, false},
                          {"garbage", {0x89, 'P', 'N', 'G', 0, 1, 2, 3}, false},
                          {"another picture's size", pixel_test::png(pg::Image(9, 9, pg::PixelFormat::RGBA32)), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(data->writeFileAtomic("List/3/7c.png", c.bytes));
        auto& g = open();
        EXPECT_EQ(g.IsUserColorTheTexture, c.started);
        EXPECT_FALSE(g.isColorTextureExist);
        EXPECT_EQ(g.totalColorPixels, 0);
        EXPECT_EQ(g.colorTexture->image().pixel32(2, 1), (pg::Color32{255, 255, 255, 255}));
        EXPECT_EQ(g.mapping[0].size(), 5);
    }
}

// An empty progress file holds nothing to restore: a visit without colouring rewrites neither it nor
// the picture's record.
TEST_F(Leaving, AnEmptyProgressFileAndItsRecordSurviveAVisitWithoutColouring) {
    ASSERT_TRUE(data->writeFileAtomic("List/3/7c.png", std::vector<std::uint8_t>{}));
    store.setFloat("P3-7", 0.705f);
    store.setString("Progress", "3-7");
    open().back();
    seconds(1.5f);
    EXPECT_TRUE(leftForHome());
    EXPECT_EQ(store.getFloat("P3-7", 0), 0.705f);
    EXPECT_EQ(files(), (std::vector<std::string>{"7c.png"}));
    EXPECT_TRUE(fileBytes("List/3/7c.png").empty());
}

// A progress file that cannot be read may still be the player's work: looking at the picture keeps
// it and its record; colouring again keeps its bytes aside before the new layer takes its place.
TEST_F(Leaving, DamagedProgressFileIsKeptUntilThePlayerColoursAgain) {
    const std::vector<std::uint8_t> damaged = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 'x', 'y'};
    ASSERT_TRUE(data->writeFileAtomic("List/3/7c.png", damaged));
    ASSERT_TRUE(data->writeTextAtomic("List/3/7.png", "old preview"));
    store.setFloat("P3-7", 60);
    store.setString("Progress", "3-7");

    // Opened and left without a tap: the unreadable layer, the old preview and the 60 percent have
    // to come through unchanged.
    open().back();
    seconds(1.5f);
    EXPECT_EQ(fileBytes("List/3/7c.png"), damaged);
    EXPECT_EQ(store.getFloat("P3-7", 0), 60.0f);
    EXPECT_EQ(files(), (std::vector<std::string>{"7.png", "7c.png"}));

    open();
    select(0);
    tapCell(3, 0);
    gm->back();
    seconds(1.5f);
    // The first new cell permits the overwrite, but the unreadable bytes are moved to their own
    // name first. The percentage is then counted from the new layer, one cell of 11, and no longer
    // from the old 60.
    EXPECT_EQ(files(), (std::vector<std::string>{"7.png", "7c.png", "7c.png.damaged"}));
    EXPECT_EQ(fileBytes("List/3/7c.png.damaged"), damaged);
    auto layer = pg::decodePng(fileBytes("List/3/7c.png"));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->pixel32(3, 0), (pg::Color32{204, 0, 0, 255}));
    EXPECT_NEAR(store.getFloat("P3-7", 0), 100.0f / 11.0f, 1e-4);
}

// A save that cannot complete (a folder standing in for the file: no write can land there, for
// root too) changes nothing the player had and says so on the next screen.
TEST_F(Leaving, FailedSaveKeepsTheOldStateAndTellsThePlayer) {
    auto& g = open();
    select(0);
    tapCell(3, 0);
    g.back();
    seconds(1.5f);
    const auto oldLayer = fileBytes("List/3/7c.png"), oldPreview = fileBytes("List/3/7.png");
    const float oldPercent = store.getFloat("P3-7", 0);

    std::filesystem::create_directories(dataRoot / artwork::nextStagedName("List/3/7.png") / "blocker");
    auto& again = open();
    select(0);
    tapCell(0, 0);
    const std::size_t from = pg::Journal::instance().nextIndex();
    again.back();
    seconds(1.5f);
    EXPECT_TRUE(leftForHome());
    EXPECT_EQ(journal(pg::JournalKind::Toast, from), (std::vector<std::string>{"Could not save"}));
    EXPECT_EQ(fileBytes("List/3/7c.png"), oldLayer);
    EXPECT_EQ(fileBytes("List/3/7.png"), oldPreview);
    EXPECT_EQ(store.getFloat("P3-7", 0), oldPercent);
    EXPECT_EQ(store.getString("Progress", ""), "3-7");
    EXPECT_FALSE(data->exists(artwork::nextStagedName("List/3/7c.png")));
}

// The system may end a game in the background without another frame: the notice stores the
// visit's cells as a leave would, on the main thread, and the player stays on the picture.
TEST_F(Leaving, GoingToTheBackgroundStoresTheVisitAndStaysOnThePicture) {
    auto& g = open();
    select(0);
    tapCell(3, 0);
    // The notice may come from another thread, so it only leaves work behind; the tick below runs
    // it on the main thread.
    ads->notifyAppState(pg::AppState::Background);
    EXPECT_TRUE(files().empty()) << "nothing is written off the main thread";
    ads->tick(0);
    EXPECT_EQ(files(), (std::vector<std::string>{"7.png", "7c.png"}));
    const auto saved = pg::decodePng(fileBytes("List/3/7c.png"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->bytes(), g.colorTexture->image().bytes());
    EXPECT_NEAR(store.getFloat("P3-7", 0), 100.0f / 11.0f, 1e-4);
    EXPECT_EQ(store.getString("Progress", ""), "3-7");
    EXPECT_FALSE(leftForHome());

    // Back in front the player colours on; the game is then ended unseen (no leave) and started again.
    ads->notifyAppState(pg::AppState::Foreground);
    tapCell(0, 0);
    ads->notifyAppState(pg::AppState::Background);
    ads->tick(0);
    // Opened without back() or home(), so the second cell can only come from what the last notice
    // stored.
    auto& again = open();
    EXPECT_EQ(again.totalColorPixels, 2);
    EXPECT_EQ(again.colorTexture->image().pixel32(0, 0), (pg::Color32{204, 0, 0, 255}));
}

// Nothing to store, or no screen left to store it: an untouched picture, and a notice still on its
// way to the main thread when the screen goes.
TEST_F(Leaving, ABackgroundNoticeWithNothingToStoreWritesNothing) {
    // First round: screen open, nothing coloured. Second round: a cell coloured, but the screen is
    // gone before the tick.
    for (bool coloured : {false, true}) {
        open();
        if (coloured) {
            select(0);
            tapCell(3, 0);
        }
        ads->notifyAppState(pg::AppState::Background);
        if (coloured) {
            // Loads the scene directly instead of calling home(), which would have saved the cell.
            // The frame lets the picture screen go before the waiting notice is delivered.
            engine->loadScene("Home");
            frames(1);
        }
        ads->tick(0);
        EXPECT_TRUE(files().empty()) << coloured;
        EXPECT_FALSE(store.hasKey("P3-7")) << coloured;
    }
}

TEST_F(Leaving, InterstitialOnLeaveAfterTwoCompletedColours) {
    struct Case {
        int coloredButton;
        bool asks;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        // Stored before opening, on both sides of the limit: one completed colour shows no
        // interstitial, two do.
        store.setInt("ColoredButton", c.coloredButton);
        auto& g = open();
        // Cleared after opening, so ad calls made while the screen starts are not counted against
        // the leave.
        ads->clearCalls();
        const auto m = mark();
        g.home();
        EXPECT_EQ(ads->count("show interstitial"), c.asks ? 1u : 0u);
        bool logged = false;
        for (auto& l : journal(pg::JournalKind::Log, m)) logged |= l.find("ShowInterstitial") != std::string::npos;
        EXPECT_EQ(logged, c.asks);
        // Lets the leave finish before the next round opens the picture again.
        seconds(1.5f);
    }
}

TEST_F(Leaving, TimedInterstitialRunsOnRealTime) {
    open();
    ads->clearCalls();
    engine->time().timeScale = 0;  // paused game: the timer still counts
    // The limit is 150 seconds. 149 seconds show nothing, 151 show the first one, and 301 show the
    // second, so the timer starts over after a showing. The second to spare on each side absorbs
    // rounding in the summed frame times.
    for (int i = 0; i < 149 * 60; ++i) engine->step(1.0f / 60.0f);
    EXPECT_EQ(ads->count("show interstitial"), 0u);
    for (int i = 0; i < 2 * 60; ++i) engine->step(1.0f / 60.0f);
    EXPECT_EQ(ads->count("show interstitial"), 1u);
    for (int i = 0; i < 150 * 60; ++i) engine->step(1.0f / 60.0f);
    EXPECT_EQ(ads->count("show interstitial"), 2u);
}

TEST_F(Leaving, DeviceBackKeyLeavesButNotDuringASceneChange) {
    auto& g = open();
    tapCell(0, 0);
    // While a scene is loading the key press has no effect; the flag is cleared and the key
    // pressed again before the leave is expected.
    LoadingScript::sceneLoading = true;
    engine->input().pressBack();
    frames(1);
    EXPECT_FALSE(leftForHome());
    LoadingScript::sceneLoading = false;
    engine->input().pressBack();
    frames(1);
    seconds(1.5f);
    EXPECT_TRUE(leftForHome());
    EXPECT_EQ(files(), (std::vector<std::string>{"7.png", "7c.png"}));
    (void)g;
}

TEST_F(Leaving, HomeClearsTheLibrarySlotOfThePicture) {
    std::map<int, std::vector<std::shared_ptr<pg::Sprite>>> cache;
    // Slot 1 is the current model and must be emptied, so its outdated sprite is not shown again;
    // slot 0 belongs to another picture and has to stay.
    cache[3] = {pg::Sprite::create(pg::Texture::create(1, 1)), pg::Sprite::create(pg::Texture::create(1, 1))};
    GlobalValues::loadedSprites = &cache;
    GlobalValues::indexOfCurrentModel = 1;
    auto& g = open();
    tapCell(0, 0);
    g.home();
    // Checked before another frame runs: home() empties the slot itself, not the scene change that
    // follows.
    EXPECT_NE(cache[3][0], nullptr);
    EXPECT_EQ(cache[3][1], nullptr);
    seconds(1.5f);
    // The pointer refers to the local map, so it is reset only after the leave has finished and
    // before the map is destroyed.
    GlobalValues::loadedSprites = nullptr;
}

TEST_F(Leaving, GalleryAsksForThePermissionFirst) {
    struct Case {
        std::vector<pg::PermissionResult> answers;
        std::size_t saves;
        int settings;
    };
    using R = pg::PermissionResult;
    // Answers are used in order: the first is the current state, the second the player's reply
    // when asked. A refusal in that reply just ends the save, while a state that is already denied
    // opens the settings.
    const Case cases[] = {{{R::Granted}, 1, 0}, {{R::ShouldAsk, R::Granted}, 1, 0}, {{R::ShouldAsk, R::Denied}, 0, 0}, {{R::Denied}, 0, 1}};
    // Running totals, because the recorded saves and opened settings add up over the rounds.
    std::size_t saves = 0;
    int settings = 0;
    for (const auto& c : cases) {
        permissions->script("android.permission.WRITE_EXTERNAL_STORAGE", c.answers);
        auto& g = open();
        tapCell(0, 0);
        const auto m = mark();
        g.savetoGallery();
        saves += c.saves;
        settings += c.settings;
        EXPECT_EQ(gallery->saves().size(), saves);
        EXPECT_EQ(permissions->settingsOpened(), settings);
        const auto toasts = journal(pg::JournalKind::Toast, m);
        EXPECT_EQ(toasts.size(), c.saves);
        if (c.saves) {
            EXPECT_EQ(toasts[0], "Saved to Gallery ");
            const auto& s = gallery->saves().back();
            EXPECT_EQ(s.album, "Paint Garage");
            EXPECT_EQ(s.fileName.rfind("Paint Garage_", 0), 0u);
            // The name holds the time of saving, so only its prefix and length are compared.
            EXPECT_EQ(s.fileName.size(), std::string("Paint Garage_2025-03-03_14-05-09.png").size());
            auto image = pg::decodePng(s.png);
            ASSERT_TRUE(image);
            // The preview, scaled up crisp for keeping.
            EXPECT_EQ(image->bytes(), colouring_order::upscaleCrisp(g.combineTwoTexture()).bytes());
        }
    }
}

// Sharing works on a half-coloured picture and without leaving it; the file must match the current
// preview after scaling, pixel for pixel.
TEST_F(Leaving, ShareHandsThePreviewToTheShareSheet) {
    auto& g = open();
    tapCell(0, 0);
    g.share();
    ASSERT_EQ(share->shares().size(), 1u);
    auto image = pg::decodePng(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(share->shares()[0].fileBytes[0].data()), share->shares()[0].fileBytes[0].size()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bytes(), colouring_order::upscaleCrisp(g.combineTwoTexture()).bytes());
    EXPECT_EQ(analytics->designNames().back(), "Paint Garage:1.0:Social:ShareEvent");
}
