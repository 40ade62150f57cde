// The end of a visit to a voxel model: the finished view and the preview, the glide back to the
// starting view, saving the state, percent and thumbnail, and leaving for home.
#include <algorithm>
#include <cmath>

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "core/preference_keys.h"
#include "core/save_transaction.h"
#include "game/loading_script.h"
#include "game/music_manager.h"
#include "game/toast.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/motion/motion.h"
#include "platform/render/assets.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/render/screen_capture.h"
#include "platform/services/services.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/graphic.h"
#include "promotion/ad_rules.h"
#include "promotion/gallery_save.h"
#include "voxel/game_manager.h"

namespace VoxelProject {

namespace {

int category() { return GlobalValues::currentCategory; }
int model() { return GlobalValues::currentVoxelModel; }

}  // namespace

bool GameManager::celebrating() const { return fireCrackers && fireCrackers->activeSelf(); }

// ---------------- the glide back to the starting view ----------------

void GameManager::resetWithAnimation(float time) {
    if (!canReset || !cam || !built_) return;
    convertGrayScale();
    auto& motion = pg::MotionService::instance();
    motion.move(&cam->gameObject(), initialPosition, time).setEase(pg::Ease::Linear);
    motion.rotate(character, pg::Quat::euler(initialRotation), time).setEase(pg::Ease::Linear);
    pg::ObjectRef self(&gameObject());
    motion.value(&gameObject(), cam->fieldOfView(), initialZoom, time, [self](float v) {
              if (auto* o = self.get())
                  if (auto* gm = o->getComponent<GameManager>()) gm->changeFieldOfView(v);
          })
        .setEase(pg::Ease::Linear)
        .setOnComplete([self] {
            if (auto* o = self.get())
                if (auto* gm = o->getComponent<GameManager>()) gm->movetoInitialSize();
        });
    canReset = false;
}

void GameManager::changeFieldOfView(float value) {
    if (cam) cam->setFieldOfView(value);
}

void GameManager::movetoInitialSize() { canReset = true; }

// ---------------- finished view and preview ----------------

void GameManager::setIconsVisibility(bool v) {
    if (topIcons)
        for (int i = 1; i < topIcons->childCount(); ++i) topIcons->child(i)->setActive(v);
    if (middleIcons) middleIcons->setActive(v);
    if (buttonList && buttonList->parent()) buttonList->parent()->gameObject().setActive(v);
    if (paintBucket) paintBucket->setActive(v);
    if (shaderBase && shaderBase->parent()) shaderBase->parent()->setActive(v);
    if (!bottomIcons) return;
    bottomIcons->transform().setLocalScale(v ? pg::Vec3{0, 0, 0} : pg::Vec3{1, 1, 1});
    // A rect scaled to nothing still answers hit tests at its anchor; keep it out of them.
    if (auto* group = bottomIcons->getComponent<pg::OpacityGroup>()) group->setBlocksInput(!v);
    if (!v) pg::MotionService::instance().moveLocalX(bottomIcons, -500, 1).setFrom().setEase(pg::Ease::Spring);
}

void GameManager::onComplete(bool isComplete) {
    setIconsVisibility(false);
    resetWithAnimation(kDefaultResetTime);
    if (isComplete) {
        pg::Services::analytics().designEvent(designEvent("VoxelModelCompleted:" + categoryName() + ":" + std::to_string(model())));
        if (fireCrackers) fireCrackers->setActive(true);
    }
    GlobalValues::isDone = true;
}

void GameManager::done(bool) {
    clickSound();
    deselectPerviousColors();
    onComplete(false);
}

// ---------------- leaving ----------------

void GameManager::back() {
    if (GlobalValues::isDone && !celebrating()) {
        setIconsVisibility(true);
        selectCurrentColors(colorIdentifer);
        GlobalValues::isDone = false;
        return;
    }
    if (!GlobalValues::isDone) clickSound();
    if (promotion::interstitialDueOnLeave()) {
        pg::log::error("ShowInterstitial");
        promotion::requestInterstitial();
    }
    setValues(0);
    GlobalValues::isDone = false;
}

void GameManager::Home() {
    clickSound();
    setValues(0);
}

void GameManager::reset() {
    if (cam) {
        cam->transform().setPosition(initialPosition);
        cam->setFieldOfView(initialZoom);
        cam->setBackgroundColor(pg::Color::white());
    }
    if (character) character->transform().setRotation(pg::Quat::euler(initialRotation));
    if (AdsBar) AdsBar->setColor(pg::Color::white());
    convertGrayScale();
}

void GameManager::setValues(int sceneIdentifier) {
    if (leaving_) return;
    leaving_ = true;
    if (!isVideoComplete || !built_) {
        // Half restored, nothing is saved: the stored colouring stays as it was.
        moveToHomeScreen();
        return;
    }
    if (recordMismatch_ && !colouredThisVisit_) {
        // The stored record did not fit this model; it is only replaced by real colouring.
        moveToHomeScreen();
        return;
    }
    pg::MotionService::instance().killAll(&gameObject());
    if (cam) pg::MotionService::instance().killAll(&cam->gameObject());
    if (character) pg::MotionService::instance().killAll(character);
    canReset = true;
    reset();
    countColoured();
    if (fireCrackers) fireCrackers->setActive(false);
    textureCreation();
    startSequence(saveCustomizeScreenshot(0, sceneIdentifier));
}

void GameManager::countColoured() {
    const int left = remainingCells();
    colorCells = totalCells - left;
    percent = totalCells > 0 ? static_cast<float>(colorCells) / static_cast<float>(totalCells) * 100.0f : 0.0f;
    if (left == 0) percent = 100;
}

void GameManager::textureCreation() {
    pg::GameObject* markers = character && character->childCount() > 0 ? character->child(character->childCount() - 1) : nullptr;
    if (!cam || !markers || markers->childCount() < 4) {
        rect = {0, 0, 1, 1};
        texture = pg::Image(1, 1, pg::PixelFormat::RGB24);
        return;
    }
    auto project = [&](int k) { return cam->worldToScreenPoint(markers->child(k)->transform().position()); };
    const float spanX = project(0).x - project(1).x, spanY = project(2).y - project(3).y;
    const float larger = std::max(spanX, spanY);
    // Markers that cross or sit on one point give no frame to fit; the model keeps its size.
    if (std::isfinite(larger) && larger > 1) {
        const float factor = imageSizeLimit / larger;
        character->transform().setLocalScale(character->transform().localScale() * factor);
    }
    const pg::Vec3 p0 = project(0), p1 = project(1), p2 = project(2), p3 = project(3);
    const pg::Engine& e = pg::Engine::current();
    auto size = [](float span, int screen) {
        if (!std::isfinite(span) || span < 1) return 1;
        return static_cast<int>(std::min(std::ceil(span), static_cast<float>(std::max(screen, 1))));
    };
    rect = {p1.x, p3.y, static_cast<float>(size(p0.x - p1.x, e.screenWidth())), static_cast<float>(size(p2.y - p3.y, e.screenHeight()))};
    if (!std::isfinite(rect.x)) rect.x = 0;
    if (!std::isfinite(rect.y)) rect.y = 0;
    texture = pg::Image(static_cast<int>(rect.width), static_cast<int>(rect.height), pg::PixelFormat::RGB24);
}

pg::Sequence GameManager::saveCustomizeScreenshot(int, int) {
    co_await pg::EndOfFrame{};
    pg::ScreenCapture::copyScreen(rect, texture, 0, 0);
    texture.apply();
    if (!saveModel(texture)) postToast(artwork::kCouldNotSave, 2.0f);
    moveToHomeScreen();
}

bool GameManager::saveModel(const pg::Image& thumbnail) {
    // Thumbnail, state record, percent and list entry land together or not at all.
    return artwork::saveVoxelModel(category(), model(), thumbnail, percent, stateRecord());
}

void GameManager::saveInBackground() {
    // A leave under way saves by itself; without colouring this visit there is nothing new to keep.
    if (leaving_ || !built_ || !isVideoComplete || !colouredThisVisit_) return;
    countColoured();
    if (!saveModel(keptThumbnail())) postToast(artwork::kCouldNotSave, 2.0f);
}

pg::Image GameManager::keptThumbnail() const {
    // Staying on the screen, the model cannot be framed and copied as a leave does: the stored
    // thumbnail stays, and a first save shows the packaged picture until the model is left.
    const std::string stored = artwork::voxelThumbnailFile(category(), model());
    if (dataFolder().exists(stored))
        if (const auto path = dataFolder().path(stored))
            if (auto image = artwork::readStoredImage(path->string())) return std::move(*image);
    if (const auto packaged = pg::Assets::texture("Images/" + std::to_string(category()) + "/" + std::to_string(model())))
        return packaged->image();
    return pg::Image(1, 1, pg::PixelFormat::RGB24);
}

bool GameManager::saveTextureToFile(const pg::Image& image, const std::string& folder, const std::string& file) {
    return artwork::saveTextureToFile(image, folder, file);
}

void GameManager::progressRecord() {
    artwork::recordVoxelInProgressList(category(), model(), percent);
    // The library shows the new thumbnail and percent only once its cached cell image is dropped.
    artwork::clearLibraryCacheSlot(category(), GlobalValues::indexOfCurrentModel);
}

void GameManager::moveToHomeScreen() {
    GlobalValues::comingfromVoxelScene = true;
    goHome();
}

void GameManager::leaveWithoutSaving() {
    leaving_ = true;
    moveToHomeScreen();
}

void GameManager::savetoGallery() {
    promotion::savetoGallery(gameObject(), [this] { downloadToGallery(); });
}

void GameManager::downloadToGallery() {
    pg::Services::analytics().designEvent(designEvent("DownloadGallery:" + categoryName() + ":" +
                                                      std::to_string(GlobalValues::currentVoxelModel)));
    promotion::downloadToGallery(texture, 1.5f);
}

}  // namespace VoxelProject
