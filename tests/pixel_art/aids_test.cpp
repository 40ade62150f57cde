// Hints, the paint bucket, the completed-colour reward and the watch-a-video reward.
#include <gtest/gtest.h>

#include "core/preference_keys.h"
#include "pixel_fixture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

// Runs the player aids against a small picture and checks what they leave behind: cells coloured,
// stored counters, toasts, sounds and floating texts. Each test opens the picture, picks a palette
// number with select and calls the controller directly, then moves time on with seconds or frames,
// because zooms, rising floats and ad answers finish only as time passes. Stored hints and buckets
// are read with a default of 10, so a reward of 2 on an untouched counter reads 12.
class Aids : public PixelFixture {
protected:
    void SetUp() override {
        PixelFixture::SetUp();
        // Six colours in a row over two rows; red has two cells, the first at (1, 0).
        addPicture(3, 7, pixel_test::picture({"grbycm", "kr...."}, pixel_test::basicKey()));
    }
    // Counts the floating texts still alive by their object name; each comparison adds 0 or 1. A
    // float that has finished rising is no longer a child, so the count falls again.
    int floats() const {
        int n = 0;
        for (int i = 0; i < gm->background->childCount(); ++i) n += gm->background->getChild(i)->gameObject().name() == "achievementText";
        return n;
    }
};

TEST_F(Aids, HintBringsTheFirstRemainingCellToTheCentreAndBlocksItselfUntilTheZoomEnds) {
    auto& g = open();
    select(1);  // red: cells (1, 0) and (1, 1)
    // Kept so that the later check proves the picture really moved and was not centred from the
    // start.
    const pg::Vec3 before = g.spriteController->position();
    g.hint(1.0f);
    EXPECT_FALSE(g.canReset);
    EXPECT_EQ(g.highlightedTexture->image().pixel32(1, 0), (pg::Color32{204, 0, 0, 102}));
    // The second press lands halfway through the first second. The move is over at 1.0 s while the
    // camera size is still above 8, and the zoom has ended by 1.55 s.
    seconds(0.5f);
    g.hint(1.0f);  // a second press while the zoom runs does nothing
    seconds(0.5f);
    const pg::Vec3 centre = g.cellWorldCenter(1, 0);
    EXPECT_NEAR(centre.x, 0, 1e-3);
    EXPECT_NEAR(centre.y, 0, 1e-3);
    EXPECT_NE(before.x, g.spriteController->position().x);
    EXPECT_GT(camera().orthographicSize(), 8.0f);
    seconds(0.55f);
    EXPECT_FLOAT_EQ(camera().orthographicSize(), 8.0f);
    EXPECT_TRUE(g.canReset);
    // The marker sits on the cell, so it is at the centre too.
    EXPECT_TRUE(g.HintAnimation->activeSelf());
    EXPECT_NEAR(g.HintAnimation->transform().position().x, 0, 1e-3);
    EXPECT_NEAR(g.HintAnimation->transform().position().y, 0, 1e-3);
    // The return to the start waits for canReset as well.
    g.resetButtonClick(0.5f);
    // The way back takes the same lock, and position and zoom must both be at their starting
    // values when it ends.
    EXPECT_FALSE(g.canReset);
    seconds(0.55f);
    EXPECT_EQ(g.spriteController->position(), g.initialPosition);
    EXPECT_FLOAT_EQ(camera().orthographicSize(), g.initialZoom);
}

TEST_F(Aids, HintOnAFinishedColourOnlyClicks) {
    auto& g = open();
    select(0);
    tapCell(0, 0);  // black's only cell: black finishes, red is selected
    select(0);
    // Marked after the tap and the selections, so their own sounds stay out of the comparison
    // below.
    const auto m = mark();
    g.hint(1.0f);
    EXPECT_TRUE(g.canReset);
    EXPECT_EQ(sounds(m), (std::vector<std::string>{"play click"}));
}

TEST_F(Aids, PaintBucketFillsTheSelectedColourAndMovesOn) {
    auto& g = open();
    select(1);
    g.paintbucket();
    // mapping holds the cells of a colour that are still to be painted, so an empty list means the
    // colour is finished.
    EXPECT_TRUE(g.mapping[1].empty());
    EXPECT_EQ(g.colorTexture->image().pixel32(1, 0), (pg::Color32{204, 0, 0, 255}));
    EXPECT_EQ(g.colorTexture->image().pixel32(1, 1), (pg::Color32{204, 0, 0, 255}));
    EXPECT_EQ(g.totalColorPixels, 2);
    EXPECT_EQ(g.currentIndex, 2);  // the next colour up
    EXPECT_EQ(g.paletteButton(1)->child(0)->getComponent<pg::Text>()->text(), g.check);
    // Two red cells out of eight: six in the upper row and two in the lower one.
    EXPECT_FLOAT_EQ(g.completeProgress->fillAmount(), 2.0f / 8.0f);
    EXPECT_TRUE(g.IsUserColorTheTexture);
    // A finished colour can still be selected; the bucket then only shows a toast.
    select(1);
    g.paintbucket();
    EXPECT_EQ(journal(pg::JournalKind::Toast), (std::vector<std::string>{"Already colored "}));
}

TEST_F(Aids, PaintBucketOnTheLastColourFinishesThePicture) {
    auto& g = open();
    // Palette numbers 0 to 6 cover all seven colours, black among them.
    for (int k = 0; k < 7; ++k) {
        select(k);
        g.paintbucket();
    }
    EXPECT_TRUE(g.isTextureComplete);
    EXPECT_FLOAT_EQ(g.completeProgress->fillAmount(), 1.0f);
    EXPECT_FALSE(g.cameraHandler->touchEnabled());
    EXPECT_EQ(countSounds("play success"), 1);
}

TEST_F(Aids, EveryTwentyThirdCompletedColourGivesAPaintBucket) {
    // With 21 already stored, the three colours completed below are numbers 22, 23 and 24, on both
    // sides of the reward.
    store.setInt(std::string(keys::numberofColorButtonCompleted), 21);
    auto& g = open();
    struct Step {
        int colour;
        int buckets;  // stored after completing it
        int floatsShown;
    };
    // No time passes between the steps, so the float from the 23rd colour is still there at the
    // 24th and the count stays 1.
    const Step steps[] = {{0, 10, 0}, {1, 11, 1}, {2, 11, 1}};  // the 22nd, 23rd and 24th colour
    for (const auto& s : steps) {
        select(s.colour);
        g.paintbucket();
        EXPECT_EQ(store.getInt(std::string(keys::numberofBucketPaint), 10), s.buckets) << s.colour;
        EXPECT_EQ(floats(), s.floatsShown) << s.colour;
    }
    EXPECT_EQ(store.getInt(std::string(keys::numberofColorButtonCompleted), 0), 24);
    // This counter holds just the three colours completed here, while the stored one carries on
    // from 21 to 24.
    EXPECT_EQ(GlobalValues::ColoredButton.get(), 3);
    EXPECT_EQ(g.paintbucketText->text(), "11");
    // The float rises from the bucket's counter and goes away.
    seconds(2.0f);
    EXPECT_EQ(floats(), 0);
}

TEST_F(Aids, InviteRewardShowsTwoFloatsWithTheirAmounts) {
    auto& g = open();
    const pg::Vec3 hintLabelAt = g.hintText->transform().position();  // before the button's punch moves it
    // The first argument chooses the reward: 0 adds hints, 10 + 4 = 14, and 1 adds buckets, 10 + 2
    // = 12.
    g.Reward(0, 4);
    g.Reward(1, 2);
    EXPECT_EQ(store.getInt(std::string(keys::numberofHint), 10), 14);
    EXPECT_EQ(store.getInt(std::string(keys::numberofBucketPaint), 10), 12);
    std::vector<std::string> texts;
    for (int i = 0; i < g.background->childCount(); ++i)
        if (auto* t = g.background->getChild(i)->gameObject().getComponent<pg::Text>()) texts.push_back(t->text());
    EXPECT_EQ(texts, (std::vector<std::string>{"+4", "+2"}));
    auto* first = g.background->getChild(0)->gameObject().getComponent<pg::Text>();
    EXPECT_FALSE(first->enabled());  // shown only when it starts to rise
    seconds(0.9f);
    EXPECT_TRUE(first->enabled());
    // The float keeps the x of the hint label and gains height, so it rises straight up from it.
    EXPECT_NEAR(first->transform().position().x, hintLabelAt.x, 1e-3);
    EXPECT_GT(first->transform().position().y, hintLabelAt.y);
}

TEST_F(Aids, WatchAVideoFollowsTheRewardedRule) {
    struct Case {
        bool video, rewardedInterstitial, watched;
        const char* shown;  // the ad call expected, or "" for none
        int buckets;
        bool toast;
    };
    // A ready rewarded video wins over a ready rewarded interstitial, which is used only when
    // there is no video. The bucket count grows by 2 only if an ad was shown and watched to the
    // end.
    const Case cases[] = {
        {true, true, true, "rewarded", 12, false},
        {false, true, true, "rewarded-interstitial", 12, false},
        {true, false, false, "rewarded", 10, false},  // closed early: nothing
        {false, false, true, "", 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Each case starts again from the default of 10 buckets and an empty journal; otherwise
        // the reward or toast of one case would count in the next.
        store.deleteKey(std::string(keys::numberofBucketPaint));
        pg::Journal::instance().clear();
        journalStart = mark();
        auto& g = open();
        // Cleared after open, so that only ad calls made by the button are counted.
        ads->clearCalls();
        ads->setReady(pg::AdKind::RewardedVideo, c.video);
        ads->setReady(pg::AdKind::RewardedInterstitial, c.rewardedInterstitial);
        ads->setRewardedAnswer(c.watched);
        g.getpaintBucketAndHints();
        // The ad's answer needs a tick of the ad service and a frame before the reward can be
        // read.
        ads->tick(0.1);
        frames(1);
        EXPECT_EQ(store.getInt(std::string(keys::numberofBucketPaint), 10), c.buckets);
        EXPECT_EQ(journal(pg::JournalKind::Toast).size(), c.toast ? 1u : 0u);
        if (c.toast) {
            EXPECT_EQ(journal(pg::JournalKind::Toast)[0], "Ads not available");
        }
        if (*c.shown) {
            EXPECT_EQ(ads->count(std::string("show ") + c.shown), 1u) << ::testing::PrintToString(ads->calls());
        }
    }
}
