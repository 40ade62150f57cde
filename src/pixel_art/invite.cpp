// The daily invite reward: its status in the preference store, the share, the claim and the countdown.
#include "pixel_art/invite.h"

#include <cstdio>

#include "core/preference_keys.h"
#include "game/music_manager.h"
#include "pixel_art/game_manager.h"
#include "platform/core/journal.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/services/services.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "promotion/sharing.h"

namespace PixelArtProject {

namespace {

pg::PreferenceStore& prefs() { return pg::PreferenceStore::current(); }
pg::LocalSeconds now() { return pg::Services::clock().now(); }

bool sameDay(pg::LocalSeconds a, pg::LocalSeconds b) {
    return (a - (a % pg::kSecondsPerDay + pg::kSecondsPerDay) % pg::kSecondsPerDay) ==
           (b - (b % pg::kSecondsPerDay + pg::kSecondsPerDay) % pg::kSecondsPerDay);
}

}  // namespace

std::string Invite::countdownText(pg::LocalSeconds remaining) {
    if (remaining < 0) remaining = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(remaining / 3600),
                  static_cast<long long>(remaining / 60 % 60), static_cast<long long>(remaining % 60));
    return text;
}

void Invite::start() {
    if (!gameManager)
        if (pg::Camera* cam = pg::Camera::main()) gameManager = cam->gameObject().getComponent<GameManager>();
    const pg::LocalSeconds t = now();
    const std::string fallback = pg::formatDefault(t - 2 * pg::kSecondsPerDay);
    const std::string stored = prefs().getString(prefLasRewardTime, fallback);
    auto last = pg::parseDefault(stored);
    if (!last) {
        // Only this screen writes the key; anything unreadable is treated as no reward yet.
        pg::log::error("lastRewardTime is not a date and time: \"" + stored + "\"");
        last = t - 2 * pg::kSecondsPerDay;
    }
    nextRewardTime = *last + pg::kSecondsPerDay;
    currentRewardTime = t;
    if (claimControl) claimControl->setActive(false);
    RewardStatus();
}

void Invite::update() { RewardStatus(); }

void Invite::noRewardClaimed(pg::LocalSeconds t) {
    if (timerHolder) timerHolder->setActive(false);
    // The stored text has whole seconds: writing it once a second keeps it as current as every frame.
    if (t != lastStored_) {
        pg::formatDefault(t, storedText_);
        prefs().setString(prefLasRewardTime, storedText_);
        lastStored_ = t;
    }
    nextRewardTime = t + pg::kSecondsPerDay;
}

void Invite::RewardStatus() {
    const int s = prefs().getInt(keys::InviteStatus, 0);
    const pg::LocalSeconds t = now();
    if (s == 0) {
        noRewardClaimed(t);
        return;
    }
    if (s != 1) return;
    if (timerHolder) timerHolder->setActive(true);
    // The day of the month alone would match a claim exactly a month ago; the claim's own date
    // settles it.
    const bool claimedToday =
        prefs().getInt(keys::RewardDate, 0) == pg::toDateTime(t).day && sameDay(nextRewardTime - pg::kSecondsPerDay, t);
    if (!claimedToday) {
        prefs().setInt(keys::InviteStatus, 0);
        // A new day's reward can be earned on this visit too.
        if (inviteBtn) inviteBtn->setInteractable(true);
        noRewardClaimed(t);
        return;
    }
    currentRewardTime = t;
    if (inviteBtn) inviteBtn->setInteractable(false);
    if (t < nextRewardTime) {
        if (inviteHolderText && t != lastShown_) {
            inviteHolderText->setText(countdownText(nextRewardTime - t));
            lastShown_ = t;
        }
    } else if (inviteBtn) {
        inviteBtn->setInteractable(true);
    }
}

const pg::Image* Invite::iconImage() const {
    const auto& sprite = icon ? icon->sprite() : nullptr;
    return sprite && sprite->texture() ? &sprite->texture()->image() : nullptr;
}

void Invite::RewardOnInvite(const pg::Image* texture) {
    pg::Services::analytics().designEvent("InviteFriendEvent", 0);
    if (prefs().getInt(keys::InviteStatus, 0) != 0)
        RewardStatus();
    else
        InviteFriend(texture);
    invoke("RewardStatus", 0.5f, [this] { RewardStatus(); });
}

void Invite::InviteFriend(const pg::Image*) {
    // The claim opens once the share has really gone out.
    pg::ObjectRef self(&gameObject());
    Sharing::AppShared = [self] {
        if (pg::GameObject* o = self.get())
            if (auto* invite = o->getComponent<Invite>())
                if (invite->claimControl) invite->claimControl->setActive(true);
    };
    Sharing::get().ShareScreenshotWithText(iconImage(), false);
}

void Invite::ClaimReward() {
    // One claim a day: a second tap (or a stale control) must not pay out again.
    if (prefs().getInt(keys::InviteStatus, 0) != 0) return;
    clickSound();
    if (gameManager) {
        gameManager->Reward(0, 4);
        gameManager->Reward(1, 2);
    }
    prefs().setInt(keys::InviteStatus, 1);
    if (inviteBtn) inviteBtn->setInteractable(false);
    const pg::LocalSeconds t = now();
    prefs().setString(prefLasRewardTime, pg::formatDefault(t));
    nextRewardTime = t + pg::kSecondsPerDay;
    prefs().setInt(keys::RewardDate, pg::toDateTime(t).day);
    if (claimControl) claimControl->setActive(false);
    lastShown_ = -1;
}

}  // namespace PixelArtProject
