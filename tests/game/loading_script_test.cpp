// The scene loader's overlay and timing, the special-event hand-over, and toast timing.
#include "game_fixture.h"

#include <optional>

#include "game/loading_script.h"
#include "game/toast.h"
#include "platform/render/animator.h"
#include "platform/services/app_info.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

class LoaderTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* n : {"Home", "Main", "Voxel"})
            engine->registerScene(n, [n](pg::Scene&) { pg::GameObject::create(std::string(n) + "Root"); });
        engine->loadScene("Main");
        createLoadingOverlay();
        loader = LoadingScript::instance;
        LoadingScript::openEventPanel = [this](bool animate) { panelOpens.push_back(animate); };
    }
    void TearDown() override {
        LoadingScript::openEventPanel = nullptr;
        LoadingScript::contentProgress = nullptr;
        GameFixture::TearDown();
    }
    // Frames until the loader hands back input.
    int framesUntilDone(int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (!LoadingScript::sceneLoading) return i;
        }
        return -1;
    }
    LoadingScript* loader = nullptr;
    std::vector<bool> panelOpens;
};

}  // namespace

TEST_F(LoaderTest, OverlayCoversTheChangeAndMirrorsByDestination) {
    ASSERT_NE(loader, nullptr);
    struct Case {
        const char* scene;
        float scaleX;
    };
    for (const Case c : {Case{"Home", 1.0f}, Case{"Voxel", -1.0f}, Case{"Home", 1.0f}}) {
        SCOPED_TRACE(c.scene);
        loader->ChangeScene(c.scene);
        EXPECT_TRUE(LoadingScript::sceneLoading);
        EXPECT_EQ(loader->canvasGroup->alpha(), 1.0f);
        EXPECT_TRUE(loader->canvasGroup->blocksInput());
        EXPECT_TRUE(loader->anim->isPlaying());
        EXPECT_EQ(loader->anim->transform().localScale().x, c.scaleX);
        // Loaded at the end of the next frame, seen done a frame later, then one second of game
        // time before input comes back.
        EXPECT_EQ(framesUntilDone(), 2 + 60);
        EXPECT_NE(engine->find(std::string(c.scene) + "Root"), nullptr);
        EXPECT_EQ(loader->canvasGroup->alpha(), 0.0f);
        EXPECT_FALSE(loader->canvasGroup->blocksInput());
        EXPECT_FALSE(loader->anim->isPlaying());
    }
}

// Work held by the screen being left (its save) keeps the next scene from loading; work held by the
// new screen (its build) keeps the overlay up; a hold on a screen that no change covers shows the
// overlay itself until released.
TEST_F(LoaderTest, HoldsKeepTheSceneAndTheOverlayUntilTheirWorkIsDone) {
    std::optional<LoadingScript::Hold> saving;
    saving.emplace();
    loader->ChangeScene("Home");
    frames(10);
    EXPECT_NE(engine->find("MainRoot"), nullptr) << "loaded before the leaving screen's work was done";
    saving.reset();
    frames(2);
    EXPECT_NE(engine->find("HomeRoot"), nullptr);
    std::optional<LoadingScript::Hold> building;
    building.emplace();
    frames(90);
    EXPECT_TRUE(LoadingScript::sceneLoading) << "input back before the new screen was built";
    building.reset();
    EXPECT_EQ(framesUntilDone(), 1);

    // The first screen of a run: no change under way, so the hold itself covers the screen, until
    // the last hold goes.
    building.emplace();
    building->cover();
    saving.emplace();
    EXPECT_TRUE(LoadingScript::sceneLoading);
    EXPECT_EQ(loader->canvasGroup->alpha(), 1.0f);
    building.reset();
    EXPECT_TRUE(LoadingScript::sceneLoading);
    saving.reset();
    EXPECT_FALSE(LoadingScript::sceneLoading);
    EXPECT_EQ(loader->canvasGroup->alpha(), 0.0f);
    EXPECT_EQ(LoadingScript::holds(), 0);
}

// A page still fetching the next screen's files keeps the scene from loading and shows how far it
// has come; the bar is gone once the files are there and never shows where they always are.
TEST_F(LoaderTest, WaitsForTheScenesFilesWithABar) {
    float arrived = 0.25f;
    std::vector<std::string> asked;
    LoadingScript::contentProgress = [&](const std::string& scene) {
        asked.push_back(scene);
        return arrived;
    };
    loader->ChangeScene("Voxel");
    frames(30);
    EXPECT_NE(engine->find("MainRoot"), nullptr) << "loaded before its files arrived";
    EXPECT_EQ(engine->find("VoxelRoot"), nullptr);
    ASSERT_NE(loader->progressBar, nullptr);
    EXPECT_TRUE(loader->progressBar->activeSelf());
    EXPECT_EQ(loader->progressFill->anchorMax().x, 0.25f);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "Voxel");
    arrived = 1;
    EXPECT_GT(framesUntilDone(), 0);
    EXPECT_NE(engine->find("VoxelRoot"), nullptr);
    EXPECT_FALSE(loader->progressBar->activeSelf());

    LoadingScript::contentProgress = nullptr;
    loader->ChangeScene("Home");
    frames(2);
    EXPECT_FALSE(loader->progressBar->activeSelf());
    EXPECT_EQ(framesUntilDone(), 60);
}

TEST_F(LoaderTest, ASecondLoaderRemovesItselfAndTheFirstStaysInCharge) {
    auto* second = createLoadingOverlay();
    pg::ObjectRef ref(second);
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(LoadingScript::instance, loader);
    engine->loadScene("Home");
    EXPECT_EQ(LoadingScript::instance, loader);
}

TEST_F(LoaderTest, SpecialEventPanelComesBackOnlyWhenOpenedFromIt) {
    struct Case {
        const char* name;
        bool myWork, fromSpecialEvent;
        bool opens;
    };
    const Case cases[] = {
        {"from the event panel", false, true, true},
        {"from the library", false, false, true},
        {"from My Work", true, false, false},
        {"from My Work via the panel", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panelOpens.clear();
        GlobalValues::specialEvent = true;
        GlobalValues::myWork = c.myWork;
        GlobalValues::fromSpecialEvent = c.fromSpecialEvent;
        loader->ChangeScene("Home");
        framesUntilDone();
        EXPECT_EQ(panelOpens, c.opens ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_FALSE(GlobalValues::specialEvent);
        EXPECT_FALSE(GlobalValues::fromSpecialEvent);
    }
    // Not a special-event picture: nothing opens, even going home.
    panelOpens.clear();
    loader->ChangeScene("Home");
    framesUntilDone();
    EXPECT_TRUE(panelOpens.empty());
}

TEST_F(GameFixture, ToastEarlierHideIsNotCancelled) {
    auto* canvas = pg::GameObject::create("Canvas");
    canvas->addComponent<pg::Canvas>();
    createToast(canvas);
    Toast* toast = Toast::current;
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->group->alpha(), 0.0f);
    toast->Show("first", 1.5f);
    seconds(1.0f);
    toast->Show("second", 1.5f);
    EXPECT_EQ(toast->text->text(), "second");
    seconds(0.45f);
    EXPECT_EQ(toast->group->alpha(), 1.0f);
    seconds(0.1f);  // 1.5 s after the first Show: its hide runs
    EXPECT_EQ(toast->group->alpha(), 0.0f);
    EXPECT_EQ(journal(pg::JournalKind::Toast), (std::vector<std::string>{"first", "second"}));
}

// Every screen's way home: the loader's change when there is one, else the home screen at once, and
// a run with no home screen at all (a screen opened on its own) ends rather than staying stuck.
TEST_F(GameFixture, GoingHomeTakesTheLoaderTheSceneOrQuits) {
    struct Case {
        const char* name;
        bool loader, homeScene;
        const char* sceneAfter;
        bool quits;
    };
    for (const Case c : {Case{"loader", true, true, "Home", false}, Case{"no loader", false, true, "Home", false},
                         Case{"no home screen", false, false, "Main", true}}) {
        SCOPED_TRACE(c.name);
        engine.reset();  // the old one goes first: there is one current engine
        engine = std::make_unique<pg::Engine>();
        pg::Services::reset();
        engine->registerScene("Main", [](pg::Scene&) {});
        if (c.homeScene) engine->registerScene("Home", [](pg::Scene&) {});
        engine->loadScene("Main");
        if (c.loader) createLoadingOverlay();
        goHome();
        EXPECT_EQ(LoadingScript::sceneLoading, c.loader);
        frames(120);
        EXPECT_EQ(engine->activeScene().name(), c.sceneAfter);
        EXPECT_EQ(pg::Services::app().quitRequested(), c.quits);
    }
}
