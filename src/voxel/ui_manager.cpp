// The voxel screen's tool buttons: back and home, sharing and saving the screen to the gallery, the back key.
#include "voxel/ui_manager.h"

#include <ctime>

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "game/loading_script.h"
#include "game/toast.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/image/png_codec.h"
#include "platform/render/camera.h"
#include "platform/render/screen_capture.h"
#include "platform/services/services.h"
#include "promotion/ad_rules.h"
#include "voxel/game_manager.h"

namespace VoxelProject {

void UIManager::start() {
    const pg::Engine& e = pg::Engine::current();
    rect = {0, 0, static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())};
    texture = pg::Image(std::max(e.screenWidth(), 1), std::max(e.screenHeight(), 1), pg::PixelFormat::RGB24);
}

void UIManager::update() {
    pg::Input& in = pg::Engine::current().input();
    if (!in.backPressed() || LoadingScript::sceneLoading || !gameManager) return;
    if (GlobalValues::isPanelOpen)
        gameManager->saveColor();
    else
        gameManager->back();
}

void UIManager::back() {
    if (gameManager) gameManager->click();
    promotion::requestInterstitial();
    if (gameManager) gameManager->back();
}

void UIManager::home() {
    if (gameManager) gameManager->click();
    promotion::requestInterstitial();
    if (gameManager) gameManager->setValues(1);
}

void UIManager::share() {
    if (gameManager) gameManager->click();
    disapperUIbeforeScreenshot();
    startSequence(saveCustomizeScreenshot(0));
}

void UIManager::shareFb() {
    if (gameManager) gameManager->click();
    disapperUIbeforeScreenshot();
    startSequence(saveCustomizeScreenshot(2));
}

void UIManager::downloadImageToGallery() {
    if (gameManager) gameManager->click();
    disapperUIbeforeScreenshot();
    startSequence(saveCustomizeScreenshot(1));
}

void UIManager::disapperUIbeforeScreenshot() {
    capturing_ = true;
    for (pg::GameObject* o : {backButton, bottomIcons, fireCrackersCamera})
        if (o) o->setActive(false);
    if (gameManager && gameManager->cam) {
        currentColor = gameManager->cam->backgroundColor();
        gameManager->cam->setBackgroundColor(pg::Color::white());
    }
}

void UIManager::apperUIAfterScreenshot() {
    for (pg::GameObject* o : {backButton, bottomIcons, fireCrackersCamera})
        if (o) o->setActive(true);
    if (gameManager && gameManager->cam) gameManager->cam->setBackgroundColor(currentColor);
    capturing_ = false;
}

pg::Sequence UIManager::saveCustomizeScreenshot(int identifer) {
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
    std::string error;
    auto png = pg::encodePng(texture, &error);
    if (png.empty()) {
        pg::log::error("nothing to share: " + error);
        return;
    }
    const std::string file = "Share/screenshot.png";
    if (!dataFolder().writeFileAtomic(file, png)) return;
    const auto path = dataFolder().path(file);
    if (!path) return;
    pg::ShareRequest request;
    request.subject = app.productName();
    request.files.push_back(*path);
    if (facebook) request.targetApp = "com.facebook.katana";
    pg::Services::share().share(request);
}

void UIManager::savetoGallery() {
    if (gameManager) gameManager->click();
    downloadToGallery();
}

void UIManager::downloadToGallery() {
    auto png = pg::encodePng(texture);
    if (png.empty()) return;
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    const std::string product = pg::Services::app().productName();
    if (pg::Services::gallery().saveImage(png, product, product + "_" + stamp + ".png") == pg::GalleryResult::Granted)
        showToast("Saved to Gallery ", 1.5f);
}

}  // namespace VoxelProject
