// Panel pop-in and pop-out, keyed by the panel so a new pop replaces the one running.
#include "game/panel_pop.h"

#include "platform/motion/motion.h"

namespace {
constexpr float kOpenFrom = 0.5f;
constexpr float kOpenSeconds = 0.35f;
constexpr float kCloseSeconds = 0.3f;
}  // namespace

void popPanelOpen(pg::GameObject* panel) {
    if (!panel) return;
    auto& motion = pg::MotionService::instance();
    motion.killAll(panel);
    if (panel->parent()) panel->parent()->setActive(true);
    panel->setActive(true);
    panel->transform().setLocalScale({kOpenFrom, kOpenFrom, kOpenFrom});
    motion.scale(panel, 1.0f, kOpenSeconds).setEase(pg::Ease::OutBack);
}

void popPanelClosed(pg::GameObject* panel, std::function<void()> hide, float toScale) {
    if (!panel) return;
    auto& motion = pg::MotionService::instance();
    motion.killAll(panel);
    motion.scale(panel, toScale, kCloseSeconds).setEase(pg::Ease::InBack).setOnComplete(std::move(hide));
}
