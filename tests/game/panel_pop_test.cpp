// The shared panel pop: open, close to a chosen size, and a reopen that outruns a running close.
#include "game/game_fixture.h"

#include "game/panel_pop.h"

namespace {

class PanelPopTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        backdrop = pg::GameObject::create("backdrop");
        panel = pg::GameObject::create("panel", backdrop);
        backdrop->setActive(false);
    }
    float scale() const { return panel->transform().localScale().x; }
    std::function<void()> hider() {
        return [this] {
            ++hides;
            panel->setActive(false);
            backdrop->setActive(false);
        };
    }
    pg::GameObject* backdrop = nullptr;
    pg::GameObject* panel = nullptr;
    int hides = 0;
};

}  // namespace

TEST_F(PanelPopTest, OpensFromHalfSizeAndClosesToTheGivenSizeBeforeHiding) {
    for (float to : {0.0f, 0.5f}) {
        SCOPED_TRACE(to);
        hides = 0;
        popPanelOpen(panel);
        EXPECT_TRUE(backdrop->activeSelf());
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_FLOAT_EQ(scale(), 0.5f);
        seconds(0.2f);
        EXPECT_GT(scale(), 0.5f);  // overshoots on the way, so only the start and end are fixed
        seconds(0.2f);
        EXPECT_FLOAT_EQ(scale(), 1.0f);

        popPanelClosed(panel, hider(), to);
        seconds(0.25f);
        EXPECT_EQ(hides, 0);
        EXPECT_TRUE(backdrop->activeSelf());
        seconds(0.1f);
        EXPECT_EQ(hides, 1);
        EXPECT_FLOAT_EQ(scale(), to);
        EXPECT_FALSE(backdrop->activeSelf());
    }
}

TEST_F(PanelPopTest, ReopeningDuringACloseKeepsThePanelShown) {
    popPanelOpen(panel);
    seconds(0.4f);
    popPanelClosed(panel, hider());
    seconds(0.1f);
    popPanelOpen(panel);
    seconds(1.0f);
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    // Nothing to pop: no crash, and the hide is not called.
    popPanelOpen(nullptr);
    popPanelClosed(nullptr, hider());
    EXPECT_EQ(hides, 0);
}
