// Small components of the pixel-art screen: the brush marker, the praise line and the hint marker's pulse.
#include "pixel_art/small_components.h"

#include "core/preference_keys.h"
#include "platform/core/engine.h"
#include "platform/motion/motion.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace PixelArtProject {

void Brush::start() {
    // Only a stored value of 1 hides the marker here; any other value leaves it active.
    if (pg::PreferenceStore::current().getInt(keys::IsLongPress, keys::kDefaultIsLongPress) == 1)
        gameObject().setActive(false);
    transform().setLocalScale({1, 1, 1});
}

void Brush::update() {
    // Under a root canvas world units are screen pixels, so the pointer position is the place.
    const pg::Vec2 p = pg::Engine::current().input().pointerPosition();
    // The current z is read back so that following the pointer changes x and y only.
    const pg::Vec3 now = transform().position();
    transform().setPosition({p.x, p.y, now.z});
}

void TextGradient::apply(const Gradient& g) {
    gradient = g;
    // Halfway between the two ends: red 255, green 170, blue 40 over 255, 90, 60 gives 255, 130,
    // 50.
    if (auto* text = gameObject().getComponent<pg::Text>()) text->setColor(pg::Color::lerp(g.top, g.bottom, 0.5f));
}

void Appreciation::awake() {
    if (!canvasGroup) canvasGroup = gameObject().getComponent<pg::OpacityGroup>();
}

// Picks a gradient and a phrase, shows the first child, then fades the group in for half a second;
// completion calls Hide, which takes another half second. The empty checks keep an index from
// being drawn for an empty list.
void Appreciation::Appreciate() {
    auto& random = pg::Engine::current().random();
    if (gradientText && !gradientColorsArray.empty())
        gradientText->apply(gradientColorsArray[static_cast<std::size_t>(
            random.range(0, static_cast<int>(gradientColorsArray.size())))]);
    if (gameObject().childCount() > 0) {
        pg::GameObject* line = gameObject().child(0);
        if (auto* text = line->getComponent<pg::Text>(); text && !phrases.empty())
            text->setText(phrases[static_cast<std::size_t>(random.range(0, static_cast<int>(phrases.size())))]);
        line->setActive(true);
    }
    if (!canvasGroup) return;
    pg::OpacityGroup* group = canvasGroup;
    pg::MotionService::instance()
        .value(&gameObject(), 0.0f, 1.0f, 0.5f, [group](float a) { group->setAlpha(a); })
        .setEase(pg::Ease::Linear)
        .setOnComplete([this] { Hide(); });
}

// Brings only the opacity down to 0; the line's object stays active until Deactive switches it
// off.
void Appreciation::Hide() {
    if (!canvasGroup) return;
    pg::OpacityGroup* group = canvasGroup;
    pg::MotionService::instance()
        .value(&gameObject(), 1.0f, 0.0f, 0.5f, [group](float a) { group->setAlpha(a); })
        .setEase(pg::Ease::Linear);
}

void Appreciation::Deactive() {
    if (gameObject().childCount() > 0) gameObject().child(0)->setActive(false);
}

// Runs at every enabling, so the sizes follow the camera as it is then.
void ConfettiSizer::onEnable() {
    auto* effect = gameObject().getComponent<pg::ParticleSystem>();
    if (!effect || !cam) return;
    const float size = cam->orthographicSize();
    pg::Engine& e = pg::Engine::current();
    // A screen height of 0 would divide by zero, so the view counts as square.
    const float aspect = e.screenHeight() > 0 ? static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight()) : 1.0f;
    const pg::Vec3 c = cam->transform().position();
    // The size serves as half the view's height: at 10 the emitter sits 10.5 above the centre,
    // just past the top edge.
    transform().setPosition({c.x, c.y + size * 1.05f, -2});
    auto& s = effect->settings();
    // Half the view's width: size 10 on a 1080 by 1920 screen gives 5.625.
    s.shapeRadius = size * aspect;
    s.startSize = {size * 0.025f, size * 0.05f};
    s.startSpeed = {size * 0.05f, size * 0.3f};
    // Distance, speed and gravity all grow with the size, so the fall takes equally long for a
    // small or a large view.
    s.gravity = {0, -size * 0.6f, 0};
}

void GestureHintFade::update() {
    if (fading_ || !group) return;
    const pg::Input& in = pg::Engine::current().input();
    const auto* events = pg::EventSystem::current();
    // A second finger counts as well as a press. Without an event system, no press is taken as
    // being on the interface.
    const bool onPicture = (in.pointerPressed() || in.touchCount() > 1) && !(events && events->isPointerOverUi());
    if (!onPicture) return;
    // Set before the fade starts, so later frames return early and cannot start a second one.
    fading_ = true;
    pg::MotionService::instance().value(&gameObject(), group->alpha(), 0.0f, kFadeSeconds, [g = group](float a) { g->setAlpha(a); });
}

// The layout gives the marker scale 0.025, so it swings between that and 0.02, 0.8 seconds each
// way.
void HintPopup::start() {
    pg::MotionService::instance()
        .scale(&gameObject(), 0.02f, 0.8f)
        .setEase(pg::Ease::Linear)
        .setLoops(-1, pg::LoopType::PingPong);
}

}  // namespace PixelArtProject
