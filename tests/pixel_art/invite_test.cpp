// The daily invite: share, claim four hints and two buckets, count down, reset at the date change.
#include <gtest/gtest.h>

#include "core/preference_keys.h"
#include "pixel_art/invite.h"
#include "pixel_fixture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace {

// Arguments run from year down to second, so at(2025, 3, 4, 0, 0, 0) is midnight at the start of 4
// March.
pg::LocalSeconds at(int y, int mo, int d, int h, int mi, int s) { return pg::toLocalSeconds({y, mo, d, h, mi, s}); }

// Drives the invite through real taps and a hand-set clock, then reads the outcome from the
// preference store, the share and analytics fakes and the widgets. Time has to be set before the
// scene opens and followed by a frame whenever it changes later; start() and step() keep that
// order.
class InviteTest : public PixelFixture {
protected:
    void SetUp() override {
        PixelFixture::SetUp();
        pg::Services::setClock(clock);
        addPicture(3, 7, pixel_test::picture({"rgb", "rg."}, pixel_test::basicKey()));
        // The invite shares this icon. Its pixels differ from the picture's, so the byte
        // comparison in the first test shows which image went out.
        assets[pg::resourceKey("UI/AppIcon")] = pixel_test::png(icon);
    }
    // The reference belongs to the scene just opened, so take a new one after every start().
    PixelArtProject::Invite& start(pg::LocalSeconds when) {
        clock->set(when);
        open();
        return *engine->find("UICanvas/middleIcons/InviteHolder")->getComponent<PixelArtProject::Invite>();
    }
    void tapInvite(PixelArtProject::Invite& invite) { tapScreen(pg::RectTransform::of(invite.inviteBtn->gameObject()).screenRect().center()); }
    void tapClaim(PixelArtProject::Invite& invite) { tapScreen(pg::RectTransform::of(*invite.claimControl).screenRect().center()); }
    // The frame after the clock change lets the invite notice the new time before anything is
    // checked.
    void step(pg::LocalSeconds when) {
        clock->set(when);
        frames(1);
    }
    // A missing key reads as 0, the same as no claim running.
    int status() const { return store.getInt(std::string(keys::InviteStatus), 0); }
    std::shared_ptr<pg::ManualClock> clock = std::make_shared<pg::ManualClock>();
    pg::Image icon = pixel_test::picture({"yb", "by"}, pixel_test::basicKey());
};

TEST_F(InviteTest, AClaimAtTenCountsDownUntilMidnightAndTheNewDayResets) {
    auto& invite = start(at(2025, 3, 3, 9, 59, 0));
    EXPECT_FALSE(invite.timerHolder->activeSelf());
    EXPECT_FALSE(invite.claimControl->activeSelf());

    tapInvite(invite);
    ASSERT_EQ(share->shares().size(), 1u);
    // Decoding first compares pixels, so the check does not depend on how the PNG was compressed.
    EXPECT_EQ(pg::decodePng(std::span(reinterpret_cast<const std::uint8_t*>(share->shares()[0].fileBytes[0].data()),
                                      share->shares()[0].fileBytes[0].size()))
                  ->bytes(),
              icon.bytes());
    EXPECT_EQ(analytics->designNames().back(), "InviteFriendEvent");
    ASSERT_TRUE(invite.claimControl->activeSelf()) << "the claim opens once the invite went out";

    // The share went out at 9:59 and the claim comes at 10:00, so the time stored below can be
    // told apart as the claim's.
    step(at(2025, 3, 3, 10, 0, 0));
    tapClaim(invite);
    // Both counts start at 10 here: 10 + 4 hints gives 14, and 10 + 2 buckets gives 12.
    EXPECT_EQ(store.getInt(std::string(keys::numberofHint), 0), 14);
    EXPECT_EQ(store.getInt(std::string(keys::numberofBucketPaint), 0), 12);
    EXPECT_EQ(status(), 1);
    // This is the day of the month alone; the full date is in lastRewardTime.
    EXPECT_EQ(store.getInt(std::string(keys::RewardDate), 0), 3);
    EXPECT_EQ(store.getString(std::string(keys::lastRewardTime), ""), "2025-03-03 10:00:00");
    EXPECT_FALSE(invite.claimControl->activeSelf());

    struct Step {
        pg::LocalSeconds when;
        const char* countdown;  // nullptr: hidden
        int status;
        bool responds;
    };
    // The countdown is 24 hours less the time since the claim: at 18:30, 8:30 has passed and
    // 15:30:00 is left. The date change ends it early, so it goes from 10:00:01 to hidden at
    // midnight without reaching zero.
    const Step steps[] = {
        {at(2025, 3, 3, 10, 0, 1), "23:59:59", 1, false},
        {at(2025, 3, 3, 18, 30, 0), "15:30:00", 1, false},
        {at(2025, 3, 3, 23, 59, 59), "10:00:01", 1, false},
        {at(2025, 3, 4, 0, 0, 0), nullptr, 0, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(pg::formatDefault(s.when));
        step(s.when);
        EXPECT_EQ(invite.timerHolder->activeSelf(), s.countdown != nullptr);
        if (s.countdown) {
            EXPECT_EQ(invite.inviteHolderText->text(), s.countdown);
        }
        EXPECT_EQ(status(), s.status);
        EXPECT_EQ(invite.inviteBtn->interactable(), s.responds);
    }
    // With status 0 this key holds the current time, so it marks a claim only while the status is
    // 1.
    EXPECT_EQ(store.getString(std::string(keys::lastRewardTime), ""), "2025-03-04 00:00:00") << "status 0 follows the clock";
}

TEST_F(InviteTest, AfterAClaimTheInviteOnlyRefreshesAndPaysNothingMore) {
    auto& invite = start(at(2025, 3, 3, 10, 0, 0));
    tapInvite(invite);
    tapClaim(invite);
    const auto sharesAfterClaim = share->shares().size();
    // Direct calls get past the disabled button and the hidden claim control, so the handlers
    // themselves must refuse.
    invite.RewardOnInvite(nullptr);  // what a tap would do, were the control not off
    invite.ClaimReward();            // and a second claim
    seconds(1);
    step(at(2025, 3, 3, 10, 0, 1));
    EXPECT_EQ(share->shares().size(), sharesAfterClaim);
    EXPECT_EQ(store.getInt(std::string(keys::numberofHint), 0), 14);
    EXPECT_EQ(store.getInt(std::string(keys::numberofBucketPaint), 0), 12);
    EXPECT_EQ(analytics->designNames().back(), "InviteFriendEvent");
    EXPECT_EQ(invite.inviteHolderText->text(), "23:59:59");
}

TEST_F(InviteTest, AShareThatDidNotGoOutOpensNoClaim) {
    // The share is still attempted once; its result, not the tap, decides whether the claim opens.
    share->setResult(pg::ShareResult::NotShared);
    auto& invite = start(at(2025, 3, 3, 10, 0, 0));
    tapInvite(invite);
    EXPECT_EQ(share->shares().size(), 1u);
    EXPECT_FALSE(invite.claimControl->activeSelf());
    EXPECT_EQ(status(), 0);
}

TEST_F(InviteTest, WhatIsStoredDecidesTheStateAtStart) {
    struct Case {
        const char* name;
        int status, rewardDate;
        const char* lastRewardTime;
        int statusAfter;
        const char* countdown;
    };
    // At 14:00 a claim from 08:00 is six hours old, leaving 18:00:00. Last month's claim has a
    // matching day number, 3, yet resets, so RewardDate alone cannot keep a claim alive. A time
    // that cannot be parsed also resets to 0.
    const Case cases[] = {
        {"claimed this morning", 1, 3, "2025-03-03 08:00:00", 1, "18:00:00"},
        {"claimed yesterday", 1, 2, "2025-03-02 08:00:00", 0, nullptr},
        {"claimed on this day last month", 1, 3, "2025-02-03 08:00:00", 0, nullptr},
        {"unreadable time", 1, 3, "yesterday-ish", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store carries over between cases, so all three keys are rewritten, and before
        // start(), because the invite settles its state from them as the scene opens.
        store.setInt(std::string(keys::InviteStatus), c.status);
        store.setInt(std::string(keys::RewardDate), c.rewardDate);
        store.setString(std::string(keys::lastRewardTime), c.lastRewardTime);
        auto& invite = start(at(2025, 3, 3, 14, 0, 0));
        EXPECT_EQ(status(), c.statusAfter);
        EXPECT_EQ(invite.timerHolder->activeSelf(), c.countdown != nullptr);
        if (c.countdown) {
            EXPECT_EQ(invite.inviteHolderText->text(), c.countdown);
        }
    }
}

}  // namespace
