// Hints, the paint bucket, the completed-colour reward and the watch-a-video reward with their floating texts.
#include "core/global_values.h"
#include "core/preference_keys.h"
#include "game/music_manager.h"
#include "game/toast.h"
#include "pixel_art/game_manager.h"
#include "platform/core/engine.h"
#include "platform/motion/motion.h"
#include "platform/render/camera.h"
#include "platform/services/services.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "promotion/ad_rules.h"

namespace PixelArtProject {

namespace {

// The aid's button: the label's badge's parent.
pg::GameObject* aidButton(pg::Text* label) {
    // Null when the label is missing or lacks either of its two ancestors, so callers test the
    // result before punching its scale.
    if (!label) return nullptr;
    pg::GameObject* badge = label->gameObject().parent();
    return badge ? badge->parent() : nullptr;
}

}  // namespace

// Pans the picture root until the first entry of the selected colour's list sits at the view's
// centre, while the zoom runs to 8 and the cell gets a translucent tint.
void GameManager::hint(float duration) {
    // canReset doubles as the busy flag: it drops to false below, so a second press during the
    // glide is dropped before the click sound.
    if (!canReset) return;
    clickSound();
    if (!currentColorButton || !currentList || currentList->empty() || !spriteController) return;
    const int i = currentList->front();
    const int W = width();
    const int x = i % W, y = i / W;
    // The root position that brings the cell's centre to world zero, the inverse of
    // cellWorldCenter(). In a 20 by 10 picture, i = 67 gives x = 7, y = 3 and offset (10, 5), so
    // tx = 2.5 and ty = 1.5; the cell then lies at 2.5 + 7 + 0.5 - 10 = 0.
    const float tx = offset.x - static_cast<float>(x) - 0.5f;
    const float ty = offset.y - static_cast<float>(y) - 0.5f;
    if (HintAnimation) {
        // On the cell itself: the marker rides on the picture root, so it ends at the view's centre
        // with the cell when the move below is done.
        HintAnimation->setActive(true);
        HintAnimation->transform().setLocalPosition({-tx, -ty, HintAnimation->transform().localPosition().z});
    }
    auto& motion = pg::MotionService::instance();
    const float z = spriteController->position().z;
    motion.move(&spriteController->gameObject(), {tx, ty, z}, duration).setEase(pg::Ease::Linear);
    // The zoom outlasts the pan by half a second, so its completion callback fires when both have
    // ended.
    if (cam)
        motion.value(&gameObject(), cam->orthographicSize(), 8.0f, duration + 0.5f, [this](float v) { changeOrthographicSize(v); })
            .setEase(pg::Ease::Linear)
            .setOnComplete([this] { nowYoucanReset(); });
    canReset = false;
    setHighlight(i, pg::toColor32({currentColor.r, currentColor.g, currentColor.b, 0.4f}));
    highlightedTexture->apply();
}

// Colours every remaining cell of the selected colour at once. The lists hold only uncoloured
// cells, so each cell popped here raises totalColorPixels exactly once.
void GameManager::paintbucket() {
    clickSound();
    if (!currentColorButton || !currentList) return;
    if (currentList->empty()) {
        showToast("Already colored ", 1.5f);
        return;
    }
    // Set after the empty check, so using the bucket on a finished colour does not mark the
    // picture as started.
    IsUserColorTheTexture = true;
    const int W = width();
    const pg::ColorF c = toColorF(currentColor);
    // currentList is the same object as mapping[currentIndex], so draining it also empties that
    // colour's entry there.
    while (!currentList->empty()) {
        const int i = currentList->back();
        colorTexture->setPixel(i % W, i / W, c);
        noteColoured(i);
        ++totalColorPixels;
        currentList->pop_back();
    }
    // One apply after the loop covers the whole batch of cells.
    colorTexture->apply();
    setButtonLabelChecked(currentColorButton);
    isTextureCompletlyColor();
    // The list held at least one cell, so totalPixels cannot be zero here.
    if (completeProgress) completeProgress->setFillAmount(static_cast<float>(totalColorPixels) / static_cast<float>(totalPixels));
}

pg::GameObject* GameManager::createRewardFloat() {
    if (!achievementTextTemplate || !background) return nullptr;
    pg::GameObject* f = pg::instantiate(achievementTextTemplate, background);
    f->transform().setLocalScale({0.33f, 0.33f, 0.33f});
    return f;
}

// Takes over the float: it is destroyed when the rise completes, 1.8 seconds after the call.
void GameManager::runFloatAnimation(pg::GameObject* floatText, pg::Text* label, float rise) {
    if (!floatText || !label) return;
    const pg::Vec3 at = label->transform().position();
    // Placed before the motion starts because moveY changes only the height; x and z stay those of
    // the label.
    floatText->transform().setPosition(at);
    auto& motion = pg::MotionService::instance();
    pg::Text* text = floatText->getComponent<pg::Text>();
    motion.moveY(floatText, at.y + rise, 1.0f)
        .setDelay(0.8f)
        .setOnStart([text] {
            if (text) text->setEnabled(true);
        })
        .setOnComplete([floatText] { pg::destroy(floatText); });
    // Same delay and length as the rise, so the scaling does not outlast the object.
    motion.scale(floatText, {0.85f, 0.85f, 1}, 1.0f).setDelay(0.8f);
}

void GameManager::achievements() {
    auto& store = pg::PreferenceStore::current();
    GlobalValues::ColoredButton = GlobalValues::ColoredButton.get() + 1;
    const int n = store.getInt(keys::numberofColorButtonCompleted, 0) + 1;
    store.setInt(keys::numberofColorButtonCompleted, n);
    // The count is stored before this test, so it carries over between pictures: a stored 22
    // becomes 23 and earns a bucket, and the next one comes at 46.
    if (n % 23 != 0) return;
    pg::GameObject* f = createRewardFloat();
    const int buckets = store.getInt(keys::numberofBucketPaint, keys::kDefaultBuckets) + 1;
    store.setInt(keys::numberofBucketPaint, buckets);
    if (paintbucketText) paintbucketText->setText(std::to_string(buckets));
    if (pg::GameObject* button = aidButton(paintbucketText))
        pg::MotionService::instance().punchScale(button, {0.5f, 0.5f, 0.5f}, 2.5f);
    runFloatAnimation(f, paintbucketText, 100);
}

// Index 0 grants hints; any other value grants paint buckets.
void GameManager::Reward(int index, int amount) {
    pg::GameObject* f = createRewardFloat();
    if (f)
        if (auto* text = f->getComponent<pg::Text>()) text->setText("+" + std::to_string(amount));
    pg::Text* label = nullptr;
    std::string_view key;
    int fallback = 0;
    if (index != 0) {
        AdPaintBucket(amount);
        label = paintbucketText;
        key = keys::numberofBucketPaint;
        fallback = keys::kDefaultBuckets;
    } else {
        AdHints(amount);
        label = hintText;
        key = keys::numberofHint;
        fallback = keys::kDefaultHints;
    }
    // Read back after the grant, so the label shows the new total while the float shows only the
    // amount added.
    if (label) label->setText(std::to_string(pg::PreferenceStore::current().getInt(key, fallback)));
    if (pg::GameObject* button = aidButton(label))
        pg::MotionService::instance().punchScale(button, {0.5f, 0.5f, 0.5f}, 2.5f);
    runFloatAnimation(f, label, 100);
}

void GameManager::AdHints(int hints) {
    auto& store = pg::PreferenceStore::current();
    // With nothing stored yet, the reward is added to the default allowance, not to zero.
    const int v = store.getInt(keys::numberofHint, keys::kDefaultHints) + hints;
    store.setInt(keys::numberofHint, v);
    if (hintText) hintText->setText(std::to_string(v));
}

void GameManager::AdPaintBucket(int bucket) {
    auto& store = pg::PreferenceStore::current();
    const int v = store.getInt(keys::numberofBucketPaint, keys::kDefaultBuckets) + bucket;
    store.setInt(keys::numberofBucketPaint, v);
    if (paintbucketText) paintbucketText->setText(std::to_string(v));
}

void GameManager::getpaintBucketAndHints() {
    pg::Services::analytics().designEvent(designEvent("Social:WatchVideoForHintsandBuckets"), 0);
    // The callback comes in a later frame; the screen may be gone by then.
    pg::ObjectRef self(&gameObject());
    promotion::showRewardedAd(
        [self](bool watched) {
            pg::GameObject* o = self.get();
            if (!o) return;
            if (auto* gm = o->getComponent<GameManager>()) gm->rewardedEvent(watched);
        },
        [] { showToast("Ads not available", 1.5f); });
}

// An unfinished video grants nothing and logs no reward event; a watched one gives two paint
// buckets and no hints.
void GameManager::rewardedEvent(bool isdone) {
    if (!isdone) return;
    pg::Services::analytics().designEvent(designEvent("Social:RewardVideoForHintsandBuckets"), 1);
    Reward(1, 2);
}

}  // namespace PixelArtProject
