// The special event panel: its grid and counters, the image each record shows, refreshes asked for
// by the artwork layer, sliding in and out, and coming back home from an event picture.
#include "home_fixture.h"

#include "platform/motion/motion.h"

using namespace hometest;

namespace {

class SpecialEventTest : public HomeTest {
protected:
    pg::GameObject* panel() const { return SpecialEvent::instance->specialEventPanel; }
    pg::GameObject* eventCell(int m) const { return SpecialEvent::instance->cellOf(m); }
    float panelX() const { return panel()->transform().localPosition().x; }
    std::string completedText() const { return SpecialEvent::instance->compeletedText->text(); }
};

}  // namespace

TEST_F(SpecialEventTest, GridCountersAndTheImageOfEachRecord) {
    store.setInt("CompletedImages", 3);
    store.setFloat("P20-1", 95);
    writeFile(artwork::previewFile(20, 1));
    store.setFloat("P20-2", 95.5f);
    store.setFloat("P20-3", 50);  // its preview file is gone
    store.setFloat("P20-4", 100);
    startHome();
    frames(4);
    auto* content = SpecialEvent::instance->eventContent;
    ASSERT_EQ(content->childCount(), 11);
    auto* last = content->child(10);
    EXPECT_EQ(last->name(), "10");
    EXPECT_TRUE(last->child(0)->activeSelf());
    EXPECT_TRUE(last->child(1)->activeSelf());
    EXPECT_FALSE(last->child(2)->activeSelf());
    EXPECT_EQ(last->child(1)->name(), "31");
    EXPECT_EQ(SpecialEvent::instance->totalText->text(), "Total: 32");
    EXPECT_EQ(completedText(), "Completed: 3");
    struct Case {
        int m;
        std::string sprite;
    };
    const Case cases[] = {{0, "list/20/grey/0"}, {1, url(artwork::previewFile(20, 1))}, {2, "list/20/color/2"},
                          {3, ""},             {4, "list/20/color/4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        EXPECT_EQ(spriteOf(eventCell(c.m)), c.sprite);
        EXPECT_FALSE(eventCell(c.m)->child(1)->activeSelf());
        EXPECT_EQ(eventCell(c.m)->tag(), "Untagged");
    }
}

TEST_F(SpecialEventTest, RefreshesTheCellTheArtworkLayerNames) {
    store.setFloat("P20-8", 50);
    writeFile(artwork::previewFile(20, 8));
    startHome();
    ASSERT_TRUE(artwork::onSpecialEventImageChanged);
    // Picture 7 was just completed by the colouring screen.
    store.setFloat("P20-7", 100);
    store.setInt("CompletedImages", 1);
    artwork::onSpecialEventImageChanged(7);
    EXPECT_EQ(spriteOf(eventCell(7)), "list/20/color/7");
    EXPECT_EQ(completedText(), "Completed: 1");
    // Picture 8 is restarted while its preview is still loading: the load must not bring it back.
    artwork::onSpecialEventImageChanged(8);
    store.deleteKey("P20-8");
    artwork::onSpecialEventImageChanged(8);
    frames(6);
    EXPECT_EQ(spriteOf(eventCell(8)), "list/20/grey/8");
    // Numbers outside the event only refresh the counters.
    artwork::onSpecialEventImageChanged(40);
    artwork::onSpecialEventImageChanged(-1);
}

TEST_F(SpecialEventTest, PanelSlidesInAndOut) {
    startHome();
    EXPECT_FALSE(panel()->activeSelf());
    EXPECT_FLOAT_EQ(panelX(), SpecialEvent::kHiddenX);
    tap("Canvas/topBar/eventButton");
    EXPECT_TRUE(panel()->activeSelf());
    seconds(0.25f);
    EXPECT_GT(panelX(), 0);
    EXPECT_LT(panelX(), SpecialEvent::kHiddenX);
    seconds(0.3f);
    EXPECT_FLOAT_EQ(panelX(), 0);

    GlobalValues::previousCategory = 4;
    GlobalValues::currentCategory = 20;
    tap("Canvas/specialEventPanel/header/CloseEventPanel");
    EXPECT_EQ(GlobalValues::currentCategory, 4);
    EXPECT_TRUE(panel()->activeSelf());
    seconds(0.45f);
    EXPECT_FLOAT_EQ(panelX(), SpecialEvent::kHiddenX);
    EXPECT_FALSE(panel()->activeSelf());
}

TEST_F(SpecialEventTest, ComingBackFromAnEventPictureShowsThePanelWithoutASlide) {
    startHome();
    SpecialEvent::instance->OpenEventPanel(true);
    seconds(0.6f);
    tap(eventCell(7));
    EXPECT_EQ(GlobalValues::currentCategory, 20);
    EXPECT_EQ(GlobalValues::currentModel, 7);
    EXPECT_TRUE(GlobalValues::specialEvent);
    EXPECT_TRUE(GlobalValues::fromSpecialEvent);
    EXPECT_EQ(store.getInt(keys::openedUnderVersion(ver(), 20, 7), 0), 1);
    EXPECT_EQ(ListManager::instance->currentCellNumber, 7);
    for (int i = 0; i < 70 && LoadingScript::sceneLoading; ++i) frames(1);
    ASSERT_NE(find("MainRoot"), nullptr);

    // The colouring screen completed it and saved.
    store.setFloat("P20-7", 100);
    store.setInt("CompletedImages", 1);
    changeScene("Home");
    EXPECT_TRUE(panel()->activeSelf());
    EXPECT_FLOAT_EQ(panelX(), 0);
    EXPECT_FALSE(pg::MotionService::instance().isTweening(panel()));
    EXPECT_EQ(spriteOf(eventCell(7)), "list/20/color/7");
    EXPECT_EQ(completedText(), "Completed: 1");
    EXPECT_FALSE(GlobalValues::specialEvent);
    EXPECT_FALSE(GlobalValues::fromSpecialEvent);

    // The same picture continued from My Work comes back to My Work, panel closed.
    GlobalValues::myWork = true;
    GlobalValues::specialEvent = true;
    changeScene("Main");
    changeScene("Home");
    EXPECT_FALSE(panel()->activeSelf());
}

TEST_F(SpecialEventTest, OnlyOneControllerServesTheScreen) {
    startHome();
    auto* first = SpecialEvent::instance;
    auto* extra = pg::GameObject::create("SpecialEvent2");
    extra->addComponent<SpecialEvent>();
    frames(1);
    EXPECT_EQ(SpecialEvent::instance, first);
    EXPECT_EQ(find("SpecialEvent2"), nullptr);
    ASSERT_TRUE(LoadingScript::openEventPanel);
    LoadingScript::openEventPanel(false);
    EXPECT_TRUE(panel()->activeSelf());
    // Leaving the home screen takes the panel's hooks with it.
    engine->loadScene("Main");
    EXPECT_FALSE(LoadingScript::openEventPanel);
    EXPECT_FALSE(artwork::onSpecialEventImageChanged);
}
