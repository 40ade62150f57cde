// Leaving a model: what is stored, the preview, the back key, interstitials, captures and the thumbnail frame.
#include "voxel_fixture.h"

#include "platform/image/png_codec.h"
#include "platform/render/screen_capture.h"
#include "platform/render/texture.h"

namespace {

// Stands in for the drawing backend: remembers what was shown when the screen was copied.
class RecordingCapture : public pg::ScreenCapture {
public:
    // Runs inside capture(), so a test can look at the screen's state at the very moment it is
    // copied.
    std::function<void()> onCapture;
    std::vector<pg::Rect> rects;
    // Returns a picture of the asked size in one plain colour, at least 1 pixel each way so that
    // an empty rectangle still gives an image. The fill of 0.2, 0.4, 0.6 becomes 51, 102, 153 in
    // bytes, by which tests recognise a copied thumbnail.
    bool capture(pg::Rect rect, pg::Image& out, std::string&) override {
        rects.push_back(rect);
        if (onCapture) onCapture();
        out = pg::Image(std::max(1, static_cast<int>(rect.width)), std::max(1, static_cast<int>(rect.height)), pg::PixelFormat::RGBA32);
        out.fill({0.2f, 0.4f, 0.6f, 1});
        return true;
    }
};

// Runs each test with the recording capture in place of a real one, so that leaving can make a
// thumbnail without drawing. Tests leave through gm->Home(), the tool bar's home or the back key,
// then read the store, the data folder and the journal.
class Leaving : public VoxelFixture {
protected:
    void SetUp() override {
        VoxelFixture::SetUp();
        pg::ScreenCapture::install(&capture);
        addModel(1, 0, voxel_test::modelFile(voxel_test::smallModel()));
    }
    void TearDown() override {
        // The capture is a member of this fixture and was installed by address, so it is taken out
        // before the fixture goes away.
        pg::ScreenCapture::install(nullptr);
        VoxelFixture::TearDown();
    }
    void leaveHome() {
        gm->Home();
        leaveAndSettle();
    }
    RecordingCapture capture;
};

TEST_F(Leaving, AnUntouchedModelStoresZerosAndAThumbnailButIsNotListed) {
    store.setString("Progress", "1-3");
    // The list is kept both in the store and in memory, so the two are set up alike.
    GlobalValues::trackList = {"1-3"};
    open();
    leaveHome();
    EXPECT_EQ(store.getString("S1-0", ""), "3-0,0,0:2-0,0");
    EXPECT_TRUE(store.hasKey("V1-0"));
    // The default of -1 tells a stored zero from a missing value.
    EXPECT_FLOAT_EQ(store.getFloat("V1-0", -1), 0);
    EXPECT_TRUE(data->exists("List/1/Voxel/0.png"));
    EXPECT_EQ(store.getString("Progress", ""), "1-3");
    EXPECT_TRUE(GlobalValues::comingfromVoxelScene);
    EXPECT_EQ(journal(pg::JournalKind::Scene).back(), "Home");
}

TEST_F(Leaving, LeavingDropsTheLibraryImageOfTheModel) {
    std::map<int, std::vector<std::shared_ptr<pg::Sprite>>> cache;
    cache[1] = {pg::Sprite::create(pg::Texture::create(1, 1)), pg::Sprite::create(pg::Texture::create(1, 1))};
    // GlobalValues gets only the address of this local map, which is why the pointer is cleared at
    // the end of the test.
    GlobalValues::loadedSprites = &cache;
    // Differs from the model number 0 on purpose: the image to drop is found by this index. Its
    // slot is emptied but stays in the list, so the other positions hold.
    GlobalValues::indexOfCurrentModel = 1;
    open();
    tapBlock(0, 0);
    leaveHome();
    EXPECT_NE(cache[1][0], nullptr);
    EXPECT_EQ(cache[1][1], nullptr);
    GlobalValues::loadedSprites = nullptr;
}

TEST_F(Leaving, AModelAlreadyListedMovesToTheEndEvenUntouched) {
    store.setString("Progress", "V1-0,1-3");
    GlobalValues::trackList = {"V1-0", "1-3"};
    open();
    leaveHome();
    EXPECT_EQ(store.getString("Progress", ""), "1-3,V1-0");
}

TEST_F(Leaving, ACompleteModelStoresOneHundredAndAllFlags) {
    open();
    colourAll();
    uiManager().home();
    leaveAndSettle();
    // No blocks are left in either colour and all five flags are set.
    EXPECT_EQ(store.getString("S1-0", ""), "0-1,1,1:0-1,1");
    EXPECT_EQ(store.getFloat("V1-0", 0), 100.0f);
    EXPECT_EQ(store.getString("Progress", ""), "V1-0");
    EXPECT_EQ(interstitials(), 1);  // the tool bar's home always asks
    // The thumbnail is the copied frame, in the frame the markers give.
    auto png = pg::loadPngFile(dataRoot / "List/1/Voxel/0.png");
    ASSERT_TRUE(png);
    ASSERT_FALSE(capture.rects.empty());
    EXPECT_EQ(png->width(), static_cast<int>(capture.rects.back().width));
    EXPECT_EQ(png->pixel32(0, 0), (pg::Color32{51, 102, 153, 255}));
}

// A save that cannot land (a folder where the new thumbnail must go) keeps the state, percent,
// thumbnail and list of the last visit, and the player is told.
TEST_F(Leaving, AFailedSaveKeepsTheLastVisitAndTellsThePlayer) {
    open();
    tapBlock(0, 0);
    leaveHome();
    const std::string oldState = store.getString("S1-0", "");
    const float oldPercent = store.getFloat("V1-0", -1);
    const auto oldThumbnail = data->readFile("List/1/Voxel/0.png");
    ASSERT_TRUE(oldThumbnail);
    ASSERT_GT(oldPercent, 0);

    // The folder has a child, so it is not empty and cannot simply be replaced by a file.
    std::filesystem::create_directories(dataRoot / "List/1/Voxel/0.png.pgnew/blocker");
    open();
    seconds(1);  // the stored colouring comes back over a few frames
    // Without this the leave would skip saving because the colouring is still coming back, and the
    // test would pass without meeting the failure.
    ASSERT_TRUE(gm->isVideoComplete);
    colourAll();
    // Limits the check to toasts from this leave on.
    const std::size_t from = pg::Journal::instance().nextIndex();
    uiManager().home();
    leaveAndSettle();
    EXPECT_EQ(journal(pg::JournalKind::Toast, from), (std::vector<std::string>{"Could not save"}));
    EXPECT_EQ(store.getString("S1-0", ""), oldState);
    EXPECT_EQ(store.getFloat("V1-0", -1), oldPercent);
    EXPECT_EQ(data->readFile("List/1/Voxel/0.png"), oldThumbnail);
    EXPECT_EQ(store.getString("Progress", ""), "V1-0");
    EXPECT_EQ(journal(pg::JournalKind::Scene).back(), "Home");
}

// The system may end a game in the background without another frame: the notice stores the
// visit's blocks as a leave would, and the player stays on the model. The view is not framed and
// copied for it: the stored thumbnail stays.
TEST_F(Leaving, GoingToTheBackgroundStoresTheVisitAndKeepsTheThumbnail) {
    // The packaged picture is orange and the captured one is blue, so one pixel tells where a
    // thumbnail came from. The 0.5 of green becomes 128.
    pg::Image packaged(2, 2, pg::PixelFormat::RGBA32);
    packaged.fill({1, 0.5f, 0, 1});
    assets[pg::resourceKey("Images/1/0")] = pg::encodePng(packaged);
    // Gives a default colour when the file cannot be loaded, so a missing thumbnail fails the
    // comparison instead of crashing.
    auto thumbnailPixel = [this] {
        const auto png = pg::loadPngFile(dataRoot / "List/1/Voxel/0.png");
        return png ? png->pixel32(0, 0) : pg::Color32{};
    };
    open();
    // Only the ads service is ticked, with no time passing. No engine frame runs, so the save has
    // to be done within the notice.
    ads->notifyAppState(pg::AppState::Background);
    ads->tick(0);
    EXPECT_FALSE(store.hasKey("S1-0")) << "nothing coloured, nothing stored";

    // A first save has no thumbnail to keep: the library shows the packaged picture meanwhile.
    tapBlock(0, 0);
    ads->notifyAppState(pg::AppState::Background);
    ads->tick(0);
    EXPECT_EQ(store.getString("S1-0", ""), gm->stateRecord());
    // One of five blocks is 20 percent; the second one below makes it 40.
    EXPECT_NEAR(store.getFloat("V1-0", 0), 20.0f, 1e-4);
    EXPECT_EQ(store.getString("Progress", ""), "V1-0");
    EXPECT_EQ(thumbnailPixel(), (pg::Color32{255, 128, 0, 255}));
    EXPECT_EQ(journal(pg::JournalKind::Scene).back(), "Voxel");
    EXPECT_TRUE(capture.rects.empty()) << "the view is not framed and copied";

    leaveHome();
    open();
    // Lets the stored colouring come back first. Until then a save is skipped, so the notice below
    // would store nothing.
    seconds(1);
    tapBlock(0, 1);
    ads->notifyAppState(pg::AppState::Background);
    ads->tick(0);
    EXPECT_NEAR(store.getFloat("V1-0", 0), 40.0f, 1e-4);
    // The blue was copied by the leave above; the background save changed the record but not this
    // picture.
    EXPECT_EQ(thumbnailPixel(), (pg::Color32{51, 102, 153, 255})) << "the leave's thumbnail stays";

    // Ended unseen and started again: both blocks come back coloured.
    open();
    seconds(1);
    EXPECT_EQ(tags(0), (std::vector<std::string>{VoxelProject::kColor, VoxelProject::kColor, VoxelProject::kGrey}));
}

TEST_F(Leaving, BackFromThePreviewReturnsToColouringAndSavesNothing) {
    open();
    tapBlock(0, 0);
    // Colour 1 is not the one selected at the start, so coming back to it shows that the selection
    // was kept.
    select(1);
    pressButton(find("UICanvas/topIcons/done"));
    EXPECT_TRUE(GlobalValues::isDone);
    // The preview is opened with blocks still left, so it shows the finished view without the
    // celebration.
    EXPECT_FALSE(gm->celebrating());
    EXPECT_FALSE(gm->paintBucket->activeSelf());
    // The preview takes the grey marks off the selected colour's blocks; going back puts them on
    // again.
    EXPECT_EQ(tags(1), (std::vector<std::string>{VoxelProject::kEmpty, VoxelProject::kEmpty}));
    seconds(0.6f);
    gm->back();
    EXPECT_FALSE(GlobalValues::isDone);
    EXPECT_TRUE(gm->paintBucket->activeSelf());
    EXPECT_EQ(gm->colorIdentifer, 1);
    EXPECT_EQ(tags(1), (std::vector<std::string>{VoxelProject::kGrey, VoxelProject::kGrey}));
    frames(2);
    EXPECT_FALSE(store.hasKey("S1-0"));
    EXPECT_EQ(journal(pg::JournalKind::Scene).back(), "Voxel");
}

TEST_F(Leaving, BackAsksForAnInterstitialOnlyAfterTwoFinishedColours) {
    // Goes round the limit of two: 0 and 1 ask for nothing, 2 is the first count that asks, and 5
    // still asks just once.
    for (int coloured : {0, 1, 2, 5}) {
        store.setInt("ColoredButton", coloured);
        open();
        // Cleared after open() so that only what back itself asks for is counted.
        ads->clearCalls();
        gm->back();
        leaveAndSettle();
        EXPECT_EQ(interstitials(), coloured >= 2 ? 1 : 0) << coloured;
    }
}

TEST_F(Leaving, TheBackKeyWithThePanelOpenSavesTheColourThenLeaves) {
    open();
    select(0);
    // The first report of the visit is ignored, so this colour is a throwaway and the next one is
    // the pick.
    gm->colorPicker->setColor({0.5f, 0.5f, 0.5f, 1});
    gm->colorPicker->setColor({0, 0.5f, 1, 1});
    // The first press closes the panel and stores the colour, but stays on the model. Only the
    // second press leaves and stores the blocks.
    engine->input().pressBack();
    frames(1);
    EXPECT_FALSE(GlobalValues::isPanelOpen);
    EXPECT_EQ(store.getString("C1-0-0", ""), "0.00,0.50,1.00");
    EXPECT_EQ(journal(pg::JournalKind::Scene).back(), "Voxel");
    engine->input().pressBack();
    leaveAndSettle();
    EXPECT_EQ(journal(pg::JournalKind::Scene).back(), "Home");
    EXPECT_TRUE(store.hasKey("S1-0"));
}

TEST_F(Leaving, ACaptureHidesTheControlsOnWhiteForOneFrame) {
    open();
    // A finished model shows the bottom icons and the celebration. Otherwise finding them hidden
    // during the capture would prove nothing.
    colourAll();
    seconds(1);
    // Uses up the ignored first report before the background panel opens, so that the green below
    // counts.
    gm->colorPicker->setColor({0.1f, 0.1f, 0.1f, 1});
    gm->openColorPallete(find("UICanvas/topIcons/background"));
    gm->colorPicker->setColor({0.3f, 0.6f, 0.3f, 1});
    gm->saveColor();
    auto& ui = uiManager();
    struct Seen {
        bool back, bottom, celebration;
        pg::Color background;
    };
    std::vector<Seen> seen;
    // Looks at the whole hierarchy, so a control counts as hidden also when one of its parents is
    // switched off.
    capture.onCapture = [&] {
        seen.push_back({ui.backButton->activeInHierarchy(), ui.bottomIcons->activeInHierarchy(),
                        ui.fireCrackersCamera->activeInHierarchy(), camera().backgroundColor()});
    };
    share->setInstalledTargets({"com.facebook.katana"});
    for (auto* button : {"share", "shareFb", "downloadImageToGallery"}) {
        pressButton(find(std::string("UICanvas/bottomIcons/") + button));
        // The one frame in which the controls are hidden, the screen is copied and everything is
        // put back.
        frames(1);
        // Back before the next frame is drawn, with the player's background.
        EXPECT_TRUE(ui.backButton->activeSelf()) << button;
        EXPECT_TRUE(ui.fireCrackersCamera->activeSelf()) << button;
        EXPECT_EQ(camera().backgroundColor(), (pg::Color{0.3f, 0.6f, 0.3f, 1})) << button;
    }
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& s : seen) {
        EXPECT_FALSE(s.back || s.bottom || s.celebration);
        EXPECT_EQ(s.background, pg::Color::white());
    }
    // Three buttons gave three captures: the first two end as shares, the second of them to a
    // named app, and the third as a gallery save.
    ASSERT_EQ(share->shares().size(), 2u);
    EXPECT_EQ(share->shares()[1].request.targetApp, "com.facebook.katana");
    ASSERT_EQ(gallery->saves().size(), 1u);
    EXPECT_EQ(journal(pg::JournalKind::Toast).back(), "Saved to Gallery ");
}

TEST_F(Leaving, TheThumbnailFrameScalesTheModelToTheSizeLimit) {
    // Markers 560 x 300 pixels apart at the start camera: at z = 10 with a field of view of 60 on a
    // 1920-pixel-high screen one unit is 1920 / (2 * 10 * tan 30) = 166.28 pixels.
    const float unit = 1920.0f / (2 * 10 * std::tan(30.0f * 3.14159265f / 180));
    // Half of 560 and of 300 pixels in units: 280 / 166.28 = 1.684 and 150 / 166.28 = 0.902.
    const float hx = 280 / unit, hy = 150 / unit;
    // Four points with bars between them, in the order right, left, top, bottom, each as x, y and
    // z.
    const std::string bounds = std::to_string(hx) + ",0,0|" + std::to_string(-hx) + ",0,0|0," + std::to_string(hy) + ",0|0," +
                               std::to_string(-hy) + ",0";
    // The model stands 10 in front of the camera; the markers are around its centre.
    addModel(1, 0, voxel_test::modelFile({{{{0, 0, 10}}}}, bounds, "1,1,1|0,0,10|0,0,0"));
    open();
    // Called directly instead of through a leave, so that the frame and the texture can be read
    // while the model is still open.
    gm->textureCreation();
    // Halving brings the 560 pixels down to 280. The height shrinks by the same factor, from 300
    // to 150, and the checks allow about a pixel for rounding.
    EXPECT_NEAR(gm->modelRoot()->transform().localScale().x, 0.5f, 1e-3f);
    EXPECT_NEAR(gm->rect.width, 280, 1.01f);
    EXPECT_NEAR(gm->rect.height, 150, 1.01f);
    EXPECT_EQ(gm->texture.width(), static_cast<int>(gm->rect.width));
    EXPECT_EQ(gm->texture.format(), pg::PixelFormat::RGB24);
}

TEST_F(Leaving, LeavingWhileTheColouringComesBackSavesNothing) {
    // With 600 coloured blocks the colouring needs more than the three frames run below to come
    // back.
    addModel(1, 0, voxel_test::modelFile(voxel_test::gridModel({600})));
    std::string flags;
    for (int i = 0; i < 600; ++i) flags += i ? ",1" : "1";
    store.setFloat("V1-0", 100);
    store.setString("S1-0", "0-" + flags);
    GlobalValues::currentCategory = 1;
    GlobalValues::currentVoxelModel = 0;
    // Loaded by hand instead of with open(), to keep control of how many frames pass before
    // leaving.
    engine->loadScene("Voxel");
    frames(3);
    ASSERT_FALSE(gm->isVideoComplete);
    gm->Home();
    leaveAndSettle();
    // A save at this point would have written the blocks that are not back yet as uncoloured, over
    // a complete record.
    EXPECT_EQ(store.getString("S1-0", ""), "0-" + flags);
    EXPECT_FALSE(data->exists("List/1/Voxel/0.png"));
}

}  // namespace

namespace {

TEST_F(Leaving, TheTimedInterstitialCountsRealTimeAlsoWhileTheGameIsPaused) {
    open();
    ads->clearCalls();
    // Stops scaled game time; the seconds below must still count towards the interstitial.
    engine->time().timeScale = 0;
    seconds(149);
    EXPECT_EQ(interstitials(), 0);
    // 149 seconds gave none and 151 give the first. The 150 after that, at normal speed, bring the
    // second.
    seconds(2);
    EXPECT_EQ(interstitials(), 1);
    engine->time().timeScale = 1;
    seconds(150);
    EXPECT_EQ(interstitials(), 2);
}

TEST_F(Leaving, TheControllersGallerySaveAsksFirstAndNamesTheModel) {
    auto permissions = std::make_shared<pg::RecordingPermissions>();
    pg::Services::setPermissions(permissions);
    auto clock = std::make_shared<pg::ManualClock>(pg::toLocalSeconds({2025, 3, 3, 14, 5, 9}));
    pg::Services::setClock(clock);
    auto& g = open();
    // Gives the controller a picture by hand, so that saving can be tested without framing the
    // model first.
    g.texture = pg::Image(4, 4, pg::PixelFormat::RGB24);
    g.texture.fill({0.5f, 0.2f, 0.9f, 1});
    // A refusal opens the settings once and saves nothing. The same call goes through after the
    // answer is changed to Granted.
    permissions->script("android.permission.WRITE_EXTERNAL_STORAGE", {pg::PermissionResult::Denied});
    g.savetoGallery();
    EXPECT_EQ(permissions->settingsOpened(), 1);
    EXPECT_TRUE(gallery->saves().empty());
    permissions->script("android.permission.WRITE_EXTERNAL_STORAGE", {pg::PermissionResult::Granted});
    // Taken after the refused attempt, so that only the second save's toast is compared.
    const auto m = mark();
    g.savetoGallery();
    ASSERT_EQ(gallery->saves().size(), 1u);
    // The name ends in the clock's local time with each part padded to two digits: hour 14, minute
    // 5 and second 9 give 14-05-09.
    EXPECT_EQ(gallery->saves()[0].fileName, "Paint Garage_2025-03-03_14-05-09.png");
    EXPECT_EQ(analytics->designNames().back(), "Paint Garage:1.0:DownloadGallery:Classic Cars:" +
                                                   std::to_string(GlobalValues::currentVoxelModel));
    EXPECT_EQ(journal(pg::JournalKind::Toast, m), std::vector<std::string>{"Saved to Gallery "});
}

}  // namespace
