// Opening and closing the how-to-play panel, and one clip playing per page.
#include "game/video_tutorial.h"

#include "core/global_values.h"
#include "game/music_manager.h"
#include "platform/motion/motion.h"
#include "platform/render/assets.h"
#include "platform/ui/ui.h"

namespace {
void click() {
    if (MusicManager::controller) MusicManager::controller->click();
}
}  // namespace

void VideoTutorial::start() {
    if (pager)
        pager->pageChanged().addListener([this](int p) {
            GlobalValues::PageCurrent = p <= 3 ? p : 0;
            videoSelection();
        });
}

void VideoTutorial::openTutorialPanel() {
    click();
    if (gameObject().childCount() > 0) openepanel(gameObject().child(0));
}

void VideoTutorial::closeTutorialPanel() {
    click();
    if (gameObject().childCount() > 0) closepanel(gameObject().child(0));
}

void VideoTutorial::videoSelection() {
    const int n = static_cast<int>(gestureVideo.size());
    auto at = [&](int i) -> pg::Toggle* { return i >= 0 && i < n ? gestureVideo[static_cast<std::size_t>(i)] : nullptr; };
    if (auto* t = at(GlobalValues::PageCurrent)) t->setIsOn(true);
    // The same page again leaves its clip on.
    if (identifier != GlobalValues::PageCurrent)
        if (auto* t = at(identifier)) t->setIsOn(false);
    identifier = GlobalValues::PageCurrent;
}

void VideoTutorial::openepanel(pg::GameObject* panel) {
    if (!panel) return;
    auto& motion = pg::MotionService::instance();
    motion.killAll(panel);
    panel->setActive(true);
    if (panel->parent()) panel->parent()->setActive(true);
    panel->transform().setLocalScale({0.5f, 0.5f, 0.5f});
    motion.scale(panel, 1.0f, 0.35f).setEase(pg::Ease::OutBack);
}

void VideoTutorial::closepanel(pg::GameObject* panel) {
    if (!panel) return;
    auto& motion = pg::MotionService::instance();
    motion.killAll(panel);
    motion.scale(panel, 0.5f, 0.3f).setEase(pg::Ease::InBack).setOnComplete([this, panel] { deactivePanel(panel); });
}

void VideoTutorial::deactivePanel(pg::GameObject* panel) {
    panel->setActive(false);
    if (panel->parent()) panel->parent()->setActive(false);
    GlobalValues::IsLearning = 1;
}

VideoTutorial& createVideoTutorial(pg::GameObject* canvas) {
    auto* backdrop = pg::GameObject::create("VideoTutorial", canvas);
    pg::RectTransform::of(*backdrop).stretch();
    backdrop->addComponent<pg::UiImage>().setColor(pg::Color(0, 0, 0, 0.55f));

    auto* panel = pg::GameObject::create("panel", backdrop);
    pg::RectTransform::of(*panel).place({0.5f, 0.5f}, {900, 1100});
    auto& bg = panel->addComponent<pg::UiImage>();
    bg.setSprite(pg::Assets::sprite("UI/Panel"));

    auto* heading = pg::GameObject::create("heading", panel);
    pg::RectTransform::of(*heading).place({0.5f, 1}, {800, 110}, {0, -80});
    auto& ht = heading->addComponent<pg::Text>();
    ht.setText("How to play");
    ht.setFontSize(64);
    ht.setColor(pg::Color::bytes(60, 60, 80));
    ht.setAlignment(pg::TextAnchor::MiddleCenter);

    auto* pagerObject = pg::GameObject::create("pager", panel);
    pg::RectTransform::of(*pagerObject).place({0.5f, 0.5f}, {780, 600}, {0, 40});
    auto& pager = pagerObject->addComponent<pg::PagingView>();
    auto* content = pg::GameObject::create("Content", pagerObject);
    pg::RectTransform::of(*content).stretch();

    auto& tutorial = backdrop->addComponent<VideoTutorial>();
    tutorial.pager = &pager;
    for (int i = 0; i < 4; ++i) {
        auto* page = pg::GameObject::create(std::to_string(i), content);
        pg::RectTransform::of(*page).stretch();
        auto& toggle = page->addComponent<pg::Toggle>();
        toggle.setTransition(pg::Transition::None);
        auto* clip = pg::GameObject::create("clip", page);
        pg::RectTransform::of(*clip).stretch(20, 20, 20, 20);
        auto& image = clip->addComponent<pg::UiImage>();
        image.setSprite(pg::Assets::sprite("UI/Tutorial/" + std::to_string(i)));
        image.setPreserveAspect(true);
        toggle.setGraphic(&image);
        toggle.setIsOnWithoutNotify(i == 0);
        tutorial.gestureVideo.push_back(&toggle);
    }

    auto* close = pg::GameObject::create("closeTutorialPanel", panel);
    pg::RectTransform::of(*close).place({0.5f, 0}, {420, 130}, {0, 110});
    close->addComponent<pg::UiImage>().setColor(pg::Color::bytes(255, 140, 60));
    auto& closeButton = close->addComponent<pg::Button>();
    auto* label = pg::GameObject::create("text", close);
    pg::RectTransform::of(*label).stretch();
    auto& lt = label->addComponent<pg::Text>();
    lt.setText("Got it!");
    lt.setFontSize(56);
    lt.setColor(pg::Color::white());
    lt.setAlignment(pg::TextAnchor::MiddleCenter);
    lt.setRaycastTarget(false);
    closeButton.onClick().addListener([&tutorial] { tutorial.closeTutorialPanel(); });

    backdrop->setActive(false);
    return tutorial;
}
