// Scene changes through the overlay: block input, load in later frames, wait, hand over, fade out.
#include "game/loading_script.h"

#include <algorithm>

#include "core/global_values.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/render/animator.h"
#include "platform/services/services.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

void LoadingScript::awake() {
    if (instance && instance != this) {
        // The first loader stays in charge.
        pg::destroy(&gameObject());
        return;
    }
    instance = this;
    sceneLoading = false;
    pg::Engine::current().keepAcrossScenes(&gameObject());
}

void LoadingScript::onDestroy() {
    if (instance == this) {
        instance = nullptr;
        sceneLoading = false;
        changes_ = 0;
        covering_ = false;
    }
}

LoadingScript::Hold::~Hold() {
    if (--holds_ > 0 || !covering_) return;
    covering_ = false;
    if (instance && changes_ == 0) instance->StopPlayback();
}

void LoadingScript::Hold::cover() {
    if (!instance || sceneLoading) return;
    covering_ = true;
    instance->StartPlayback();
}

void changeSceneTo(const std::string& name) {
    if (LoadingScript::instance) {
        LoadingScript::instance->ChangeScene(name);
    } else {
        pg::log::error("no scene loader; loading " + name + " directly");
        pg::Engine::current().loadScene(name);
    }
}

void goHome() {
    // A run built without the home screen (a screen opened on its own) has nowhere to go back to.
    if (!LoadingScript::instance && !pg::Engine::current().hasScene("Home")) {
        pg::Services::app().quit();
        return;
    }
    changeSceneTo("Home");
}

void LoadingScript::ChangeScene(const std::string& sceneName) {
    // The sequence lives on the loader, which outlives the scene it leaves.
    startSequence(changeScene(sceneName));
}

void LoadingScript::StartPlayback() {
    sceneLoading = true;
    if (anim) anim->play("Loading");
    if (canvasGroup) {
        canvasGroup->setBlocksInput(true);
        canvasGroup->setAlpha(1);
    }
}

void LoadingScript::StopPlayback() {
    sceneLoading = false;
    if (canvasGroup) {
        canvasGroup->setBlocksInput(false);
        canvasGroup->setAlpha(0);
    }
    if (anim) anim->stop();
}

void LoadingScript::showProgress(float fraction) {
    if (!progressBar || !progressFill) return;
    const bool waiting = fraction < 1;
    if (progressBar->activeSelf() != waiting) progressBar->setActive(waiting);
    progressFill->setAnchorMax({std::clamp(fraction, 0.0f, 1.0f), 1});
}

pg::Sequence LoadingScript::changeScene(std::string sceneName) {
    StartPlayback();
    if (anim) {
        // The car on the overlay drives towards home, and away from it everywhere else.
        pg::Transform& t = anim->transform();
        pg::Vec3 s = t.localScale();
        s.x = sceneName == "Home" ? std::fabs(s.x) : -std::fabs(s.x);
        t.setLocalScale(s);
    }
    ++changes_;
    // The screen left finishes what it holds (its save) before the next one reads.
    co_await pg::WaitUntil{[] { return holds_ == 0; }};
    if (contentProgress) {
        co_await pg::WaitUntil{[this, &sceneName] {
            const float p = contentProgress(sceneName);
            showProgress(p);
            return p >= 1;
        }};
        if (progressBar) progressBar->setActive(false);
    }
    auto load = pg::Engine::current().loadSceneAsync(sceneName);
    co_await pg::WaitUntil{[&load] { return load->isDone(); }};
    co_await pg::WaitSeconds{1.0f};
    // The new screen is built before the player can touch it.
    co_await pg::WaitUntil{[] { return holds_ == 0; }};
    --changes_;
    covering_ = false;
    if (sceneName == "Home" && GlobalValues::specialEvent) {
        GlobalValues::specialEvent = false;
        if (!GlobalValues::myWork || GlobalValues::fromSpecialEvent) {
            if (openEventPanel) openEventPanel(false);
        }
        GlobalValues::fromSpecialEvent = false;
    }
    StopPlayback();
}
