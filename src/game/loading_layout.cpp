// The loading overlay's layout: a full-screen backdrop, a car that drives across, and a label.
#include "game/layout_kit.h"
#include "game/loading_script.h"
#include "platform/core/engine.h"
#include "platform/render/animator.h"
#include "platform/render/assets.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

pg::GameObject* createLoadingOverlay() {
    pg::Engine& e = pg::Engine::current();
    e.beginBuild();
    auto* root = pg::GameObject::create("LoadingScript");
    auto& canvas = root->addComponent<pg::Canvas>();
    canvas.setSortingOrder(1000);
    auto& group = root->addComponent<pg::OpacityGroup>();
    group.setAlpha(0);
    group.setBlocksInput(false);

    kit::image(kit::stretched("canvasGroup", root), pg::Color::bytes(255, 196, 61));
    kit::label(kit::rect("label", root, {0.5f, 0.42f}, {900, 120}), "Loading...", 72, pg::Color::bytes(60, 40, 20));

    // Shown while a scene's files arrive over the network: a track and its fill.
    auto* bar = kit::rect("progress", root, {0.5f, 0.34f}, {640, 44});
    kit::image(bar, pg::Color::bytes(60, 40, 20, 70));
    auto* fill = kit::stretched("fill", bar);
    kit::image(fill, pg::Color::bytes(60, 40, 20));
    auto& fillRect = *fill->getComponent<pg::RectTransform>();
    fillRect.setAnchorMax({0, 1});
    bar->setActive(false);

    // The car drives from one side to the other; the loader mirrors it by destination.
    auto* anim = pg::GameObject::create("anim", root);
    auto& rt = anim->addComponent<pg::RectTransform>();
    rt.place({0.5f, 0.5f}, {360, 240});
    auto& car = anim->addComponent<pg::UiImage>();
    car.setSprite(pg::Assets::sprite("List/1/Color/13"));
    car.setPreserveAspect(true);
    if (car.sprite())
        car.sprite()->texture()->setFilterMode(pg::FilterMode::Nearest);  // crisp pixel art
    else
        car.setColor(pg::Color::bytes(220, 60, 50));
    auto& animator = anim->addComponent<pg::Animator>();
    pg::RectTransform* carRect = &rt;
    animator.addState({"Loading", 1.2f, true, [carRect](float t) {
                           // Across the screen and back into view, a little bounce on the road.
                           float x = -560.0f + 1120.0f * t;
                           float bounce = std::fabs(std::sin(t * 6.2831853f * 3)) * 18.0f;
                           carRect->setAnchoredPosition({x, bounce});
                       },
                       ""});
    animator.setUseUnscaledTime(true);

    auto& loader = root->addComponent<LoadingScript>();
    loader.anim = &animator;
    loader.canvasGroup = &group;
    loader.progressBar = bar;
    loader.progressFill = &fillRect;
    e.endBuild();
    return root;
}
