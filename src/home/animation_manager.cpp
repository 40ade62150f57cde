// Title fill, one image at a time, and the icon's bounce once they are all full.
#include "home/animation_manager.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/motion/motion.h"
#include "platform/ui/graphic.h"

void AnimationManager::update() {
    if (!title || title->childCount() == 0) return;
    const int fills = title->childCount() - 1;
    const float step = 1.9f * pg::Engine::current().time().deltaTime;
    for (int i = 0; i < fills; ++i) {
        auto* image = title->child(i)->getComponent<pg::UiImage>();
        if (!image) continue;
        if (image->fillAmount() < 1) {
            // Only the first image that is not full grows this frame.
            image->setFillAmount(std::min(1.0f, image->fillAmount() + step));
            return;
        }
    }
    if (!iconStarted_) {
        iconStarted_ = true;
        pg::MotionService::instance().scale(title->child(fills), 1.0f, 1.0f).setEase(pg::Ease::OutBounce);
    }
}

void AnimationManager::panelOpenAnimation(pg::GameObject* panel) {
    if (!panel || panel->childCount() == 0) return;
    pg::MotionService::instance().scale(panel->child(0), 1.0f, 0.3f).setEase(pg::Ease::Spring);
}
