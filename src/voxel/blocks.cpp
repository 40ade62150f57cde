// The small components of a voxel model: the block's pointer handler, the counters of a colour group
// and of the whole model, and the brush toggle.
#include "voxel/blocks.h"

#include "core/global_values.h"
#include "core/preference_keys.h"
#include "game/music_manager.h"
#include "platform/core/engine.h"
#include "platform/motion/motion.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "voxel/camera_pan.h"
#include "voxel/game_manager.h"

namespace VoxelProject {

namespace {

// Turns presses on grey blocks into coloured blocks and keeps the progress counts. MouseListener
// decides when a tap, long press or drag colours its block; changeColor then tells the parent's
// ColorCompletion, which passes the step on to the LevelCompletion on its own parent. Both
// counters keep their remaining number in their object's name, so that name must be plain digits.
// The gestures share GlobalValues::isGestureUnlock: while it is false, entering a grey block can
// colour it. A press that pinching() recognises colours nothing.
int nameCount(const pg::GameObject& o) {
    int v = 0;
    for (char c : o.name()) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
        // Stopping above 100000000 keeps the next step within int, at most 1000000009. Such a name
        // counts as 0, like one with a sign or a letter.
        if (v > 100000000) return 0;
    }
    return v;
}

// Two fingers on the glass since this press began: the gesture zooms or pans, it does not colour.
bool pinching() { return CameraPan::secondFingerThisPress || CameraPan::fingersDown() >= 2; }

bool longPressOn() { return pg::PreferenceStore::current().getInt(keys::IsLongPress, keys::kDefaultIsLongPress) == 1; }

bool controlSelected() {
    pg::EventSystem* events = pg::EventSystem::current();
    return events && events->currentSelected();
}

// For 40 blocks with 10 left this gives 0.75; a total of 0 counts as finished and fills the bar.
float fraction(int total, int left) { return total > 0 ? static_cast<float>(total - left) / static_cast<float>(total) : 1.0f; }

}  // namespace

GameManager* voxelController() {
    pg::Camera* cam = pg::Camera::main();
    return cam ? cam->getComponent<GameManager>() : nullptr;
}

// ---------------- MouseListener ----------------

void MouseListener::pointerDown() {
    if (pinching()) return;
    // This only arms the long press; pointerOver measures the hold.
    if (longPressOn() && gameObject().compareTag(kGrey) && !GlobalValues::isPanelOpen) isButtonDown = true;
}

void MouseListener::pointerOver() {
    if (!isButtonDown) return;
    if (pinching()) {
        isButtonDown = false;
        time = 0;
        return;
    }
    time += pg::Engine::current().time().deltaTime;
    if (time < kLongPressSeconds) return;
    if (auto* effect = GlobalValues::longPressEffect) effect->play();
    // From here the same press can colour further grey blocks through pointerEnter, until
    // pointerUp sets the flag back.
    GlobalValues::isGestureUnlock = false;
    isButtonDown = false;
    changeColor(true);
}

void MouseListener::pointerUp() {
    if (longPressOn()) {
        // The long-press state is reset before the pinch test, so a press that turned into a pinch
        // does not leave drag colouring on.
        isButtonDown = false;
        time = 0;
        GlobalValues::isGestureUnlock = true;
    }
    if (pinching()) return;
    if (gameObject().compareTag(kGrey) && !controlSelected() && !GlobalValues::isPanelOpen) changeColor(false);
}

void MouseListener::pointerEnter() {
    if (pinching()) return;
    if (gameObject().compareTag(kGrey) && !GlobalValues::isGestureUnlock && !GlobalValues::isPanelOpen) changeColor(false);
}

void MouseListener::changeColor(bool isLongPress) {
    if (MusicManager::controller) MusicManager::controller->completionSound();
    pg::GameObject* parent = gameObject().parent();
    ColorCompletion* group = parent ? parent->getComponent<ColorCompletion>() : nullptr;
    if (auto* r = getComponent<pg::MeshRenderer>(); r && group) r->setSharedMaterial(group->material);
    // The handlers accept only grey blocks, so once the tag changes, a later event such as letting
    // go after a long press does not count this block again.
    gameObject().setTag(kColor);
    if (GameManager* gm = voxelController()) gm->noteColoured();

    // The block can be destroyed during the 0.2 seconds of growth, so the callback looks it up
    // through a reference; OnComplete then shrinks it to kBlockScale.
    pg::ObjectRef self(&gameObject());
    pg::MotionService::instance()
        .scale(&gameObject(), pg::Vec3{120, 120, 120}, 0.2f)
        .setEase(pg::Ease::InBounce)
        .setOnComplete([self] {
            if (auto* o = self.get())
                if (auto* m = o->getComponent<MouseListener>()) m->OnComplete();
        });
    if (group) group->complete();

    const pg::Vec3 at = transform().position();
    if (isLongPress) {
        if (auto* effect = GlobalValues::longPressEffect) {
            effect->transform().setPosition(at);
            effect->play();
        }
        return;
    }
    pg::ParticleSystem* burst = GlobalValues::requiredVoxelEffect();
    if (!burst) return;
    if (group && group->material) burst->setStartColor(group->material->color());
    const double now = pg::Engine::current().time().time;
    // While a burst plays or kBurstInterval has not passed, the block is still coloured and
    // counted but starts no new burst. time_ moves only when one starts.
    if (burst->isPlaying() || now - static_cast<double>(GlobalValues::time_) < kBurstInterval) return;
    burst->transform().setPosition(at);
    burst->play();
    GlobalValues::voxelEffectIdentifier = (GlobalValues::voxelEffectIdentifier + 1) % 8;
    GlobalValues::time_ = static_cast<float>(now);
}

void MouseListener::OnComplete() {
    pg::MotionService::instance().scale(&gameObject(), pg::Vec3{kBlockScale, kBlockScale, kBlockScale}, 0.1f).setEase(pg::Ease::InBounce);
}

// ---------------- ColorCompletion ----------------

void ColorCompletion::initilization(std::shared_ptr<pg::Material> m) {
    // The name must already hold the group's full count here; totalchildren keeps it while setName
    // and complete change only the remaining number.
    pg::GameObject* root = gameObject().parent();
    levelCompletion = root ? root->getComponent<LevelCompletion>() : nullptr;
    numberofchild = totalchildren = nameCount(gameObject());
    material = std::move(m);
}

void ColorCompletion::setName(const std::string& count) {
    gameObject().setName(count);
    numberofchild = nameCount(gameObject());
}

void ColorCompletion::settotalBlocks() {
    pg::UiImage* bar = GlobalValues::colorProgressBar;
    if (!bar) return;
    if (material) bar->setColor(material->color());
    bar->setFillAmount(fraction(totalchildren, numberofchild));
}

void ColorCompletion::complete() {
    --numberofchild;
    gameObject().setName(std::to_string(numberofchild));
    if (pg::UiImage* bar = GlobalValues::colorProgressBar) bar->setFillAmount(fraction(totalchildren, numberofchild));
    // The model is counted before the group's own end is handled, so for the last block onComplete
    // runs ahead of the button steps below.
    if (levelCompletion) levelCompletion->complete();
    if (numberofchild != 0) return;
    GlobalValues::ColoredButton = GlobalValues::ColoredButton.get() + 1;
    if (GlobalValues::paintBucket) GlobalValues::paintBucket->setTag("unselected");
    if (GameManager* gm = voxelController()) {
        gm->checkButton(gameObject().siblingIndex());
        gm->selectNextColorButton();
    }
}

// ---------------- LevelCompletion ----------------

void LevelCompletion::start() {
    // Totals taken earlier must stand. With a total of 200, setName("150") fills the bar to 0.25;
    // taking totals again would make 150 the whole and turn that into 0.
    if (!totalsTaken_) takeTotals();
}

void LevelCompletion::takeTotals() {
    numberofchild = totalchildren = nameCount(gameObject());
    totalsTaken_ = true;
}

void LevelCompletion::setName(const std::string& count) {
    gameObject().setName(count);
    numberofchild = nameCount(gameObject());
    if (pg::UiImage* bar = GlobalValues::modelProgressBar) bar->setFillAmount(fraction(totalchildren, numberofchild));
}

void LevelCompletion::complete() {
    --numberofchild;
    gameObject().setName(std::to_string(numberofchild));
    if (pg::UiImage* bar = GlobalValues::modelProgressBar) bar->setFillAmount(fraction(totalchildren, numberofchild));
    if (numberofchild == 0)
        if (GameManager* gm = voxelController()) gm->onComplete(true);
}

// ---------------- Brush ----------------

void Brush::toggle() {
    GlobalValues::isGestureUnlock = !GlobalValues::isGestureUnlock;
    // Sprite 0 goes with drag colouring on, sprite 1 with it off.
    const std::size_t k = GlobalValues::isGestureUnlock ? 1 : 0;
    if (image && k < brushSprites.size()) image->setSprite(brushSprites[k]);
}

}  // namespace VoxelProject
