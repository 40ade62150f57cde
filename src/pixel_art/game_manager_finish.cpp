// Finishing, saving and leaving a picture: the finished view, the animated return, back and home, sharing and the gallery.
#include <utility>

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "core/save_transaction.h"
#include "game/loading_script.h"
#include "game/music_manager.h"
#include "game/toast.h"
#include "pixel_art/camera_handler.h"
#include "pixel_art/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/image/png_codec.h"
#include "platform/motion/motion.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/services/services.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "promotion/ad_rules.h"
#include "promotion/gallery_save.h"
#include "promotion/promotion_settings.h"
#include "promotion/sharing.h"
#include "promotion/store_links.h"

namespace PixelArtProject {

namespace {

// Does nothing for a missing card or a card without an Animator, so callers need no checks of
// their own.
void playCard(pg::GameObject* card, const char* state) {
    if (!card) return;
    if (auto* animator = card->getComponent<pg::Animator>()) animator->play(state);
}

}  // namespace

// Switches to the finished view: touch off, colouring controls away, the picture animated back to
// its starting place and zoom. status only sets isDone, which decides what back() does next: after
// done(true) it returns to colouring, after done(false) it leaves the picture. While
// isTextureComplete is false the method stops after the change of view, so no completion event is
// sent and no replay starts.
void GameManager::done(bool status) {
    if (cameraHandler) cameraHandler->setTouchEnabled(false);
    isDone = status;
    setIconsVisibility(false);
    auto& motion = pg::MotionService::instance();
    // A reset runs its zoom on this object and its move on the sprite controller, so both are
    // cleared. canReset is then raised by hand: a reset still under way has lowered it, and
    // without its zoom's completion resetWithAnimation would return at once.
    motion.killAll(&gameObject());
    if (spriteController) motion.killAll(&spriteController->gameObject());
    canReset = true;
    resetWithAnimation(0.5f);
    // The whole-picture view of a picture still being coloured has nothing to celebrate.
    if (completedHeading) completedHeading->setActive(isTextureComplete);
    if (!isTextureComplete) {
        clickSound();
        return;
    }
    playCard(CustomAds, "CustomAdInAnim");
    if (confeti) confeti->setActive(true);
    std::string event;
    const std::string model = std::to_string(GlobalValues::currentModel);
    if (GlobalValues::specialEvent) {
        if (!texturecomplete) GlobalValues::CompletedEventImages = GlobalValues::CompletedEventImages.get() + 1;
        event = designEvent(std::to_string(GlobalValues::specialEventCategory) + ":EventImageComplete:" + model);
    } else {
        const auto& names = GlobalValues::categories;
        const int c = GlobalValues::currentCategory;
        // An index outside the names is reported as a plain number: category 7 of five names,
        // model 12, not locked, hands "7:UnlockComplete:12" to designEvent.
        const std::string category =
            c >= 0 && c < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(c)] : std::to_string(c);
        event = designEvent(category + (GlobalValues::locked ? ":LockedComplete:" : ":UnlockComplete:") + model);
    }
    pg::Services::analytics().designEvent(event);
    if (grid) grid->setActive(false);
    if (canvas) canvas->gameObject().setActive(false);
    if (replayButton) replayButton->setActive(hasReplay());
    // Opened from My Work to be replayed.
    if (std::exchange(GlobalValues::replayWhenOpened, false) && hasReplay()) startSequence(replaySequence());
}

pg::Sequence GameManager::doneWithDelay(bool status, float delay) {
    co_await pg::WaitSeconds{delay};
    done(status);
}

// Swaps the two sets of controls: true brings back the colouring ones, false the finished view's
// bottomIcons. isvisible follows bottomIcons and is therefore the opposite of v.
void GameManager::setIconsVisibility(bool v) {
    // Counts from 1, so the first child of topIcons keeps its state in both views.
    if (topIcons)
        for (int i = 1; i < topIcons->childCount(); ++i) topIcons->child(i)->setActive(v);
    if (spriteController && spriteController->childCount() > 1) spriteController->getChild(1)->gameObject().setActive(v);
    if (middleIcons) middleIcons->setActive(v);
    if (colorButtonList && colorButtonList->parent()) colorButtonList->parent()->gameObject().setActive(v);
    if (bottomIcons) {
        // This row is shown and hidden by its scale, so its object stays active throughout.
        bottomIcons->transform().setLocalScale(v ? pg::Vec3{0, 0, 0} : pg::Vec3{1, 1, 1});
        // A rect scaled to nothing still answers hit tests at the screen's corner; keep it out of them.
        if (auto* group = bottomIcons->getComponent<pg::OpacityGroup>()) group->setBlocksInput(!v);
    }
    if (v) {
        if (Randomhide) Randomhide->setActive(true);
        playCard(CustomAds, "CustomAdOutAnim");
        isvisible = false;
    } else {
        if (Randomhide) Randomhide->setActive(false);
        if (cameraHandler) cameraHandler->HideTutorial();
        playCard(CustomAds, "CustomAdInAnim");
        isvisible = true;
        if (bottomIcons)
            pg::MotionService::instance().moveX(bottomIcons, -500, 1).setFrom().setEase(pg::Ease::Spring);
    }
}

// Moves the picture and zooms the camera back together, both linear over the same duration.
// canReset is down while the zoom runs and nowYoucanReset raises it at the end, so a second
// request in between is ignored instead of starting competing tweens.
void GameManager::resetWithAnimation(float duration) {
    if (!canReset || !spriteController) return;
    auto& motion = pg::MotionService::instance();
    motion.move(&spriteController->gameObject(), initialPosition, duration).setEase(pg::Ease::Linear);
    if (cam)
        motion.value(&gameObject(), cam->orthographicSize(), initialZoom, duration, [this](float v) { changeOrthographicSize(v); })
            .setEase(pg::Ease::Linear)
            .setOnComplete([this] { nowYoucanReset(); });
    canReset = false;
}

// Runs for each step of the zoom tween. The camera gets its new size first, then the camera
// handler follows and updates its limit, so both stay in step with the zoom throughout the
// animation.
void GameManager::changeOrthographicSize(float value) {
    if (cam) cam->setOrthographicSize(value);
    if (cameraHandler) {
        cameraHandler->smoothTransition(value);
        cameraHandler->UpdateTheLimit();
    }
}

void GameManager::nowYoucanReset() { canReset = true; }

void GameManager::resetButtonClick(float duration) {
    clickSound();
    resetWithAnimation(duration);
}

// The immediate counterpart of resetWithAnimation: it starts no tween, leaves canReset alone and
// does not inform the camera handler.
void GameManager::reset() {
    if (spriteController) spriteController->setPosition(initialPosition);
    if (cam) cam->setOrthographicSize(initialZoom);
}

// Answers an empty image when either layer is missing, so callers must be ready for one.
pg::Image GameManager::combineTwoTexture() const {
    if (!colorTexture || !greyTexture) return pg::Image();
    return artwork::combineTwoTexture(colorTexture->image(), greyTexture->image());
}

// The coloured share of the picture, 0 to 1, taken from the progress bar when there is one.
// Otherwise it is counted: 150 of 600 pixels give 0.25, which progressRecord stores as 25. A
// picture without pixels counts as full, which also avoids dividing by zero.
float GameManager::pictureFill() const {
    if (completeProgress) return completeProgress->fillAmount();
    return totalPixels > 0 ? static_cast<float>(totalColorPixels) / static_cast<float>(totalPixels) : 1.0f;
}

void GameManager::progressRecord() {
    artwork::recordPictureProgress(GlobalValues::currentCategory, GlobalValues::currentModel, pictureFill() * 100.0f);
}

// Saves at once and tells whether the picture was stored. The replay has to end first, because it
// blanks cells in the live colour layer and a save in the middle would store a half-empty picture.
// If a leave is still writing, that save is completed and its result returned, rather than a
// second one started. False also means a layer is missing.
bool GameManager::savePicture() {
    endReplay();
    if (leaveSave_ && !leaveSave_->finished()) {
        leaveSave_->finish();
        return leaveSave_->saved();
    }
    if (!colorTexture || !greyTexture) return false;
    order_.sync();
    return artwork::savePicture(GlobalValues::currentCategory, GlobalValues::currentModel, colorTexture->image(),
                                greyTexture->image(), pictureFill(), progressFileDamaged_);
}

void GameManager::saveInBackground() {
    // A leave under way finishes its save now (it tells the player itself); an untouched picture has
    // nothing to keep.
    if (leaving_) {
        // leaveHold_ is set from the moment leave() has created leaveSave_ until finishLeaveSave
        // has synced the order, so leaveSave_ may be used without a check here. Once the hold is
        // gone there is nothing left to store.
        if (leaveHold_) {
            leaveSave_->finish();
            order_.sync();
        }
        return;
    }
    if (!built_ || !IsUserColorTheTexture) return;
    if (!savePicture()) postToast(artwork::kCouldNotSave, 2.0f);
}

// Leaves the picture in a fixed order: end the replay, request an interstitial if one is due,
// start the save, then go home. The save takes its image from the colour layer, so the replay must
// have put the finished cells back before that.
void GameManager::leave(bool fromHome) {
    // One leave per visit: a second back or home while the overlay comes up would save twice and
    // queue a second scene change.
    if (leaving_) return;
    leaving_ = true;
    endReplay();
    if (promotion::interstitialDueOnLeave()) {
        pg::log::error("ShowInterstitial");
        promotion::requestInterstitial();
    }
    bool saved = true;
    if (IsUserColorTheTexture && built_ && colorTexture && greyTexture) {
        if (fromHome && !GlobalValues::specialEvent)
            artwork::clearLibraryCacheSlot(GlobalValues::currentCategory, GlobalValues::indexOfCurrentModel);
        // Encoded here, stored in the next frames, each waiting on the disk at most once or twice;
        // the loader changes scene once everything is stored.
        leaveSave_ = std::make_unique<artwork::PictureSave>(GlobalValues::currentCategory, GlobalValues::currentModel,
                                                            colorTexture->image(), greyTexture->image(), pictureFill(),
                                                            progressFileDamaged_);
        leaveSave_->step(kPixelsPerFrame);
        leaveHold_.emplace();
        startSequence(finishLeaveSave());
    } else if (IsUserColorTheTexture && built_) {
        // The player has coloured something but a layer is missing, so nothing can be stored. The
        // screen is left all the same and the player is told below.
        saved = false;
    }
    goHome();
    // After the change has begun, so the home screen shows it rather than this screen's last frame.
    if (!saved) postToast(artwork::kCouldNotSave, 2.0f);
}

// Carries on the save that leave() began, one step of kPixelsPerFrame each frame. If
// saveInBackground completes it in the meantime, the loop ends at its next test. The hold is
// released last, after the order is synced, since onDestroy relies on it to know that work
// remains.
pg::Sequence GameManager::finishLeaveSave() {
    while (!leaveSave_->finished()) {
        co_await pg::NextFrame{};
        leaveSave_->step(kPixelsPerFrame);
    }
    tellLeaveSave();
    // The colouring order's side file, in a frame of its own.
    co_await pg::NextFrame{};
    order_.sync();
    leaveHold_.reset();
}

// Reached from finishLeaveSave and from onDestroy, possibly both for the same leave, so the flag
// keeps a failure to one toast.
void GameManager::tellLeaveSave() {
    if (leaveSaveTold_) return;
    leaveSaveTold_ = true;
    if (!leaveSave_->saved()) postToast(artwork::kCouldNotSave, 2.0f);
}

void GameManager::onDestroy() {
    // The scene goes while a save is still being written (a scene loaded directly, the game
    // quitting): it is finished now, so the player's work is stored whole.
    if (leaveHold_) {
        leaveSave_->finish();
        tellLeaveSave();
        order_.sync();
    }
}

// In the finished view the first press only returns to colouring, undoing what done() changed;
// with isDone down, the next press leaves the picture.
void GameManager::back() {
    if (isDone) {
        if (cameraHandler) cameraHandler->setTouchEnabled(true);
        isDone = false;
        setIconsVisibility(true);
        return;
    }
    leave(false);
}

void GameManager::home() {
    clickSound();
    pg::log::error("GlobalValues.ColoredButton : " + std::to_string(GlobalValues::ColoredButton.get()) +
                   " : GlobalValues.adAfterColoringButtonsCount : " + std::to_string(GlobalValues::adAfterColoringButtonsCount));
    leave(true);
}

void GameManager::share() {
    pg::Services::analytics().designEvent(designEvent("Social:ShareEvent"), 0);
    clickSound();
    const pg::Image preview = keepsakeImage();
    Sharing::get().ShareScreenshotWithText(&preview, false);
}

// Differs from share() in its event and in the flag passed on. The image handed in is ignored; the
// keepsake is built afresh from the current layers.
void GameManager::shareFB(const pg::Image&) {
    pg::Services::analytics().designEvent(designEvent("Social:FaceBookShareEvent"), 0);
    clickSound();
    const pg::Image preview = keepsakeImage();
    Sharing::get().ShareScreenshotWithText(&preview, true);
}

void GameManager::savetoGallery() {
    pg::Services::analytics().designEvent(designEvent("Social:SaveToGallery"), 0);
    // The download is passed as a callback, so the keepsake is built when that callback runs, not
    // at the tap.
    promotion::savetoGallery(gameObject(), [this] { downloadToGallery(); });
}

void GameManager::downloadToGallery() { promotion::downloadToGallery(keepsakeImage(), 0.7f); }

// Shrinks the panel's first child to nothing in 0.2 seconds and only then deactivates the panel. A
// panel without children has nothing to animate and is hidden straight away.
void GameManager::panelCloseAnimation(pg::GameObject* panel) {
    if (!panel) return;
    if (panel->childCount() == 0) {
        setActiveFalse(panel);
        return;
    }
    pg::MotionService::instance()
        .scale(panel->child(0), 0.0f, 0.2f)
        .setEase(pg::Ease::Linear)
        .setOnComplete([this, panel] { setActiveFalse(panel); });
}

void GameManager::setActiveFalse(pg::GameObject* panel) {
    if (panel) panel->setActive(false);
}

void GameManager::showAlertMessage(const std::string& message) {
    if (!alertMessage) return;
    alertMessage->setText(message);
    alertMessage->gameObject().setActive(true);
    // Drops the hide still pending from an earlier message. A second message 1.0 second after the
    // first then stays until 2.5 seconds; with the old timer it would vanish at 1.5.
    cancelInvoke("hideAlertMessage");
    invoke("hideAlertMessage", 1.5f, [this] { hideAlertMessage(); });
}

void GameManager::hideAlertMessage() {
    if (alertMessage) alertMessage->gameObject().setActive(false);
}

void GameManager::privacyPolicy() { OpenBrowser::OpenHTML(promotion::settings::privacyPolicyUrl); }
void GameManager::termofUse() { OpenBrowser::OpenHTML(promotion::settings::termsOfUseUrl); }

}  // namespace PixelArtProject
