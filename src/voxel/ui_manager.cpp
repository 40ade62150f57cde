// The voxel screen's tool buttons: back and home, sharing and saving the screen to the gallery, the back key.
#include "voxel/ui_manager.h"

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "game/loading_script.h"
#include "game/music_manager.h"
#include "game/toast.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/image/png_codec.h"
#include "platform/render/camera.h"
#include "platform/render/screen_capture.h"
#include "platform/services/services.h"
#include "promotion/ad_rules.h"
#include "promotion/gallery_save.h"
#include "promotion/sharing.h"
#include "voxel/game_manager.h"

namespace VoxelProject {

// Sizes the capture rectangle and its image together, so they describe the same area. The image is
// kept at least 1 by 1 for a screen reporting zero. disapperUIbeforeScreenshot calls this again
// after a resize.
void UIManager::start() {
    const pg::Engine& e = pg::Engine::current();
    rect = {0, 0, static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())};
    texture = pg::Image(std::max(e.screenWidth(), 1), std::max(e.screenHeight(), 1), pg::PixelFormat::RGB24);
}

void UIManager::update() {
    pg::Input& in = pg::Engine::current().input();
    // The back key bypasses back(), so it makes no click and requests no interstitial. With
    // isPanelOpen set it does what the panel's saveColor button does, instead of going back.
    if (!in.backPressed() || LoadingScript::sceneLoading || !gameManager) return;
    if (GlobalValues::isPanelOpen)
        gameManager->saveColor();
    else
        gameManager->back();
}

void UIManager::back() {
    clickSound();
    promotion::requestInterstitial();
    if (gameManager) gameManager->back();
}

void UIManager::home() {
    clickSound();
    promotion::requestInterstitial();
    if (gameManager) gameManager->setValues(1);
}

void UIManager::share() {
    clickSound();
    // The controls are hidden before the sequence starts, because the copy is taken at the end of
    // a frame and that frame has to be drawn without them.
    disapperUIbeforeScreenshot();
    startSequence(saveCustomizeScreenshot(0));
}

void UIManager::shareFb() {
    clickSound();
    disapperUIbeforeScreenshot();
    startSequence(saveCustomizeScreenshot(2));
}

void UIManager::downloadImageToGallery() {
    clickSound();
    disapperUIbeforeScreenshot();
    startSequence(saveCustomizeScreenshot(1));
}

void UIManager::disapperUIbeforeScreenshot() {
    capturing_ = true;
    // The window may have been resized since the screen started: capture the screen as it is now.
    const pg::Engine& e = pg::Engine::current();
    if (e.screenWidth() != texture.width() || e.screenHeight() != texture.height()) start();
    for (pg::GameObject* o : {backButton, bottomIcons, fireCrackersCamera})
        if (o) o->setActive(false);
    if (gameManager && gameManager->cam) {
        // The colour is read before white replaces it; apperUIAfterScreenshot puts this stored
        // value back.
        currentColor = gameManager->cam->backgroundColor();
        gameManager->cam->setBackgroundColor(pg::Color::white());
    }
}

void UIManager::apperUIAfterScreenshot() {
    // The three objects are switched on whatever their state was before. The fireworks are a child
    // with an active flag of its own, so fireworks that were off stay off.
    for (pg::GameObject* o : {backButton, bottomIcons, fireCrackersCamera})
        if (o) o->setActive(true);
    if (gameManager && gameManager->cam) gameManager->cam->setBackgroundColor(currentColor);
    capturing_ = false;
}

pg::Sequence UIManager::saveCustomizeScreenshot(int identifer) {
    // Copying has to wait for the frame to be complete. The controls return straight after the
    // copy, before any sharing or saving, so those work from the finished image. share() passes 0,
    // downloadImageToGallery() 1 and shareFb() 2; any value other than 0 or 1 takes the Facebook
    // path.
    co_await pg::EndOfFrame{};
    pg::ScreenCapture::copyScreen(rect, texture, 0, 0);
    texture.apply();
    apperUIAfterScreenshot();
    if (identifer == 0) shareImage(false);
    else if (identifer == 1) savetoGallery();
    else shareImage(true);
}

void UIManager::shareImage(bool facebook) {
    auto& app = pg::Services::app();
    pg::Services::analytics().designEvent(app.productName() + ":" + app.version() +
                                              (facebook ? ":Social:FaceBookShareEvent" : ":Social:ShareEvent"),
                                          0);
    Sharing::get().ShareScreenshotWithText(&texture, facebook);
}

void UIManager::savetoGallery() {
    clickSound();
    downloadToGallery();
}

void UIManager::downloadToGallery() { promotion::downloadToGallery(texture, 1.5f); }

}  // namespace VoxelProject
