// The pixel-art screen's layout: builds scene "Main" with every object its controller expects.
#include "pixel_art/pixel_art_layout.h"

#include <cmath>
#include <functional>
#include <string>

#include "game/layout_kit.h"
#include "game/music_manager.h"
#include "game/toast.h"
#include "game/video_tutorial.h"
#include "pixel_art/camera_handler.h"
#include "pixel_art/cell_locator.h"
#include "pixel_art/game_manager.h"
#include "pixel_art/invite.h"
#include "pixel_art/number_layer.h"
#include "pixel_art/small_components.h"
#include "platform/core/engine.h"
#include "platform/render/animator.h"
#include "platform/render/assets.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "promotion/ads.h"
#include "promotion/custom_ads.h"

namespace PixelArtProject {

namespace {

using kit::image;
using kit::kAccent;
using kit::kBarColor;
using kit::kInk;
using kit::line;
using kit::rect;
using kit::stretched;
using kit::toolButton;
using kit::uiObject;
using pg::Color;
using pg::GameObject;
using pg::Vec2;

// The aid bar over the palette: the aids and the invite control.
constexpr float kAidBarHeight = 180;

// The badge with the aid's counter: what the player holds of that aid.
pg::Text* counterBadge(GameObject* button, const std::string& name) {
    auto* badge = rect("badge", button, {1, 1}, {70, 70}, {-10, -10});
    image(badge, kAccent, "UI/Circle").setRaycastTarget(false);
    return &line(stretched(name, badge), "", 36, Color::white());
}

pg::Template numberChunkTemplate() {
    return {"Font", [](GameObject* parent) {
                // Laid out in cells: one line per row, one six-space run per cell. The layer draws it.
                auto* o = GameObject::create("Font", parent);
                auto& t = o->addComponent<pg::Text>();
                t.setFont("DejaVuSansMono");
                t.setFontSize(1);
                t.setLineSpacing(1.0f / pg::Text::kLineHeightFactor);
                t.setWrap(false);
                t.setRaycastTarget(false);
                return o;
            }};
}

pg::Template rewardFloatTemplate() {
    return {"achievementText", [](GameObject* parent) {
                auto* o = rect("achievementText", parent, {0.5f, 0.5f}, {420, 220});
                auto& t = line(o, "+1", 150, kAccent);
                // Shown when it starts to rise.
                t.setEnabled(false);
                return o;
            }};
}

pg::Template tutorialPanelTemplate() {
    return {"VideoTutorial", [](GameObject* parent) { return &createVideoTutorial(parent).gameObject(); }};
}

pg::ParticleSystem& particleEffect(GameObject* o, int order) {
    auto& p = o->addComponent<pg::ParticleSystem>();
    auto& s = p.settings();
    s.duration = 0.3f;
    s.loop = false;
    s.emissionRate = 0;
    s.bursts = {{0, 10}};
    s.maxParticles = 40;
    s.startLifetime = {0.25f, 0.45f};
    s.startSpeed = {2, 5};
    s.startSize = {0.2f, 0.45f};
    s.shape = pg::ParticleShape::Circle;
    s.space = pg::ParticleSpace::World;
    s.endSize = 0.2f;
    s.endTint = {1, 1, 1, 0};
    p.setSortingOrder(order);
    return p;
}

// The camera carries the screen's controller and the pan and zoom handler.
struct Rig {
    pg::Camera& camera;
    GameManager& gm;
    CameraHandler& handler;
};

Rig buildCamera() {
    auto* camObject = GameObject::create("Main Camera");
    camObject->setTag("MainCamera");
    camObject->transform().setPosition({0, 0, -10});
    auto& camera = camObject->addComponent<pg::Camera>();
    camera.setOrthographic(true);
    camera.setBackgroundColor(Color::bytes(246, 244, 238));
    auto& gm = camObject->addComponent<GameManager>();
    auto& handler = camObject->addComponent<CameraHandler>();
    handler.setEnabled(false);  // enabled once the picture is built
    camera.setOrthographicSize(gm.configuredOrthographicSize);
    return {camera, gm, handler};
}

// The picture's root with its layers, the numbers, the cell borders and the hint marker.
void buildPicture(Rig& rig) {
    auto* root = GameObject::create("spriteController");
    auto& grey = root->addComponent<pg::SpriteRenderer>();
    grey.setSortingOrder(0);
    auto* colourLayer = GameObject::create("colorTexture", root);
    colourLayer->addComponent<pg::SpriteRenderer>().setSortingOrder(3);
    auto* highlightLayer = GameObject::create("highlightedTexture", root);
    highlightLayer->addComponent<pg::SpriteRenderer>().setSortingOrder(1);
    auto* numbers = GameObject::create("canvas", root);
    auto& numberLayer = numbers->addComponent<NumberLayer>();
    numberLayer.cam = &rig.camera;
    numberLayer.pictureRoot = &root->transform();
    numberLayer.numberGrid = &numbers->addComponent<pg::NumberGrid>();
    numberLayer.numberGrid->setSortingOrder(NumberLayer::kSortingOrder);

    // The cell borders: one border image a world unit wide, tiled over the picture by gridMapping.
    auto* grid = GameObject::create("grid", root);
    auto& gridRenderer = grid->addComponent<pg::SpriteRenderer>();
    if (auto tex = pg::Assets::texture("UI/GridCell")) {
        tex->setWrapMode(pg::WrapMode::Repeat);
        gridRenderer.setSprite(pg::Sprite::create(tex, {0.5f, 0.5f}, static_cast<float>(tex->width())));
    }
    gridRenderer.setColor({1, 1, 1, 0.45f});
    gridRenderer.setSortingOrder(4);

    auto* hintMarker = GameObject::create("HintAnimation", root);
    auto& markerRenderer = hintMarker->addComponent<pg::SpriteRenderer>();
    if (auto tex = pg::Assets::texture("UI/PaletteButtonRing"))
        markerRenderer.setSprite(pg::Sprite::create(tex, {0.5f, 0.5f}, static_cast<float>(tex->width()) / 120.0f));
    markerRenderer.setColor(kAccent);
    markerRenderer.setSortingOrder(5);
    hintMarker->transform().setLocalScale({0.025f, 0.025f, 0.025f});
    hintMarker->addComponent<HintPopup>();
    hintMarker->setActive(false);

    GameManager& gm = rig.gm;
    gm.canvas = &numbers->transform();
    gm.grid = grid;
    gm.spriteController = &root->transform();
    gm.HintAnimation = hintMarker;
    rig.handler.ReferenceImage = &grey;
}

// The bursts a finished colour gives off, and the confetti of the finished picture.
void buildEffects(Rig& rig) {
    auto* pool = GameObject::create("particlePool");
    for (int i = 0; i < 6; ++i) particleEffect(GameObject::create("particle", pool), 6);

    auto* confetti = GameObject::create("confeti");
    const Color confettiColours[] = {Color::bytes(255, 92, 92), Color::bytes(80, 180, 255), Color::bytes(255, 210, 60)};
    for (int i = 0; i < 3; ++i) {
        auto* piece = GameObject::create("confetti" + std::to_string(i), confetti);
        piece->addComponent<ConfettiSizer>().cam = &rig.camera;
        auto& p = piece->addComponent<pg::ParticleSystem>();
        auto& s = p.settings();
        s.duration = 3;
        s.loop = true;
        s.playOnEnable = true;
        s.emissionRate = 25;
        s.startLifetime = {2.5f, 4};
        s.startColor = confettiColours[i];
        s.shape = pg::ParticleShape::Circle;
        s.space = pg::ParticleSpace::World;
        s.maxParticles = 200;
        p.setRandomSeed(static_cast<std::uint64_t>(17 + i));
        p.setSortingOrder(7);
    }
    confetti->setActive(false);

    rig.gm.particlePool = &pool->transform();
    rig.gm.confeti = confetti;
}

// Back, the picture's progress, reset view and the finished view.
void buildTopBar(GameObject* ui, GameManager& gm) {
    auto* top = uiObject("topIcons", ui);
    pg::RectTransform::of(*top).setLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, 220}, {0, 0});
    // A bar of its own: a zoomed picture passes under it, never under a bare button.
    image(top, kBarColor);
    toolButton("back", top, {0, 0.5f}, {110, 0}, U'\uF060', [&gm] {
        clickSound();
        gm.back();
    });
    auto* bar = rect("completeProgressBar", top, {0.5f, 0.5f}, {380, 36}, {-70, 0});  // between back and the view controls
    image(bar, Color::bytes(225, 225, 230)).setRaycastTarget(false);
    auto& fillImage = image(stretched("completeProgress", bar), Color::bytes(90, 200, 120));
    fillImage.setType(pg::ImageType::Filled);
    fillImage.setFillMethod(pg::FillMethod::Horizontal);
    fillImage.setFillOrigin(pg::fill_origin::Left);
    fillImage.setFillAmount(0);
    fillImage.setRaycastTarget(false);
    toolButton("resetButtonClick", top, {1, 0.5f}, {-290, 0}, U'\uF066', [&gm] { gm.resetButtonClick(GameManager::kDefaultResetTime); });
    toolButton("done", top, {1, 0.5f}, {-110, 0}, U'\uF06E', [&gm] { gm.done(true); });

    gm.topIcons = top;
    gm.completeProgress = &fillImage;
}

// The aids: hint and paint bucket with their counters, and the video that refills them, on a bar
// over the palette (the invite control joins them on its left).
void buildAidBar(GameObject* ui, GameManager& gm) {
    auto* middle = uiObject("middleIcons", ui);
    pg::RectTransform::of(*middle).setLayout({0, 0}, {1, 0}, {0.5f, 0}, {0, kAidBarHeight}, {0, kit::kPaletteBarHeight});
    image(middle, kBarColor);
    auto* hintButton = toolButton("hint", middle, {1, 0.5f}, {-470, 0}, U'\uF0EB', [&gm] { gm.hint(GameManager::kDefaultHintTime); });
    pg::Text* hintCounter = counterBadge(hintButton, "hintText");
    auto* bucketButton = toolButton("paintbucket", middle, {1, 0.5f}, {-290, 0}, U'\uF043', [&gm] { gm.paintbucket(); });
    if (auto bucketSprite = pg::Assets::sprite("UI/PaintBucket/Idle")) {
        auto& img = image(stretched("art", bucketButton, 22, 22, 22, 22));
        img.setSprite(bucketSprite);
        img.setPreserveAspect(true);
        img.setRaycastTarget(false);
        bucketButton->child(0)->setActive(false);  // the art replaces the glyph
    }
    pg::Text* bucketCounter = counterBadge(bucketButton, "paintbucketText");
    toolButton("getpaintBucketAndHints", middle, {1, 0.5f}, {-110, 0}, U'\uF03D', [&gm] {
        clickSound();
        gm.getpaintBucketAndHints();
    });

    gm.middleIcons = middle;
    gm.hintText = hintCounter;
    gm.paintbucketText = bucketCounter;
}

// The palette strip, scrolled sideways, and the ring that fills as a colour is finished.
void buildPalette(GameObject* ui, GameManager& gm) {
    const auto palette = kit::palette(ui, {"palettePanel", "colorButtonList", "progressBar", "ring"},
                                      {.lift = 0, .spacing = 24, .sidePadding = 30, .ringSize = 184});
    auto* list = palette.list;
    auto* ring = palette.ring;

    gm.colorButtonList = &list->transform();
    gm.progressBar = &ring->transform();
}

// Home, share and save: shown, scaled in, once the picture is finished.
void buildFinishBar(GameObject* ui, GameManager& gm) {
    auto* bottom = uiObject("bottomIcons", ui);
    pg::RectTransform::of(*bottom).setLayout({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {720, 220}, {0, 60});
    // Each tool says what it does, under it.
    auto caption = [](GameObject* button, const char* text) {
        line(rect("caption", button, {0.5f, 0}, {220, 44}, {0, -26}), text, 34, kInk);
    };
    caption(toolButton("home", bottom, {0.5f, 0.5f}, {-220, 0}, U'\uF015', [&gm] { gm.home(); }, 170), "Home");
    caption(toolButton("share", bottom, {0.5f, 0.5f}, {0, 0}, U'\uF1E0', [&gm] { gm.share(); }, 170), "Share");
    caption(toolButton("savetoGallery", bottom, {0.5f, 0.5f}, {220, 0}, U'\uF019', [&gm] { gm.savetoGallery(); }, 170), "Save");
    // Above the bar: watch the picture being coloured again, or keep that as an animation.
    auto* replay = rect("replayButton", bottom, {0.5f, 1}, {440, 150}, {0, 60}, {0.5f, 0});
    caption(toolButton("replay", replay, {0.5f, 0.5f}, {-110, 0}, U'\uF04B', [&gm] { gm.replay(); }, 150), "Replay");
    caption(toolButton("saveReplay", replay, {0.5f, 0.5f}, {110, 0}, U'\uF008', [&gm] { gm.saveReplay(); }, 150), "Save video");
    // The heading over the finished picture's tools.
    auto* heading = rect("completedHeading", bottom, {0.5f, 1}, {720, 110}, {0, 250}, {0.5f, 0});
    line(heading, "Completed!", 80, kAccent);
    heading->setActive(false);
    gm.completedHeading = heading;
    replay->setActive(false);
    gm.replayButton = replay;
    bottom->transform().setLocalScale({0, 0, 0});
    bottom->addComponent<pg::OpacityGroup>().setBlocksInput(false);
    gm.bottomIcons = bottom;
}

// The gesture hint line, the house promotion card that slides in, the alert line and the reward button.
void buildMessages(GameObject* ui, GameManager& gm) {
    auto* random = rect("Randomhide", ui, {0.5f, 1}, {900, 80}, {0, -260});
    line(random, "Pinch to zoom, hold still to paint", 40, Color::bytes(120, 124, 138));
    auto& hintGroup = random->addComponent<pg::OpacityGroup>();
    hintGroup.setBlocksInput(false);
    random->addComponent<GestureHintFade>().group = &hintGroup;

    // The promotion card: slides in with the finished view and pops up one promoted game each time.
    auto* card = rect("CustomAds", ui, {0, 0.5f}, {300, 340}, {-320, 520}, {0, 0.5f});
    pg::RectTransform* cardPlace = &pg::RectTransform::of(*card);
    image(card, Color::white(), "UI/Panel");
    auto& cardImage = image(stretched("image", card, 20, 70, 20, 20));
    cardImage.setPreserveAspect(true);
    cardImage.setRaycastTarget(false);
    pg::Text& cardHeading = line(rect("customAdHeading", card, {0.5f, 0}, {280, 50}, {0, 16}), "", 30, kInk);
    auto& promo = card->addComponent<Accessories::CustomAds>();
    promo.customAdImage = &cardImage;
    promo.customAdHeading = &cardHeading;
    promo.customAds = Accessories::housePromotionCards();
    promo.setEnabled(false);
    card->transform().setLocalScale({0, 0, 0});
    kit::button(card, [&promo] { promo.OpenLink(); });
    auto& cardAnim = card->addComponent<pg::Animator>();
    cardAnim.addState({"CustomAdInAnim", 0.5f, false, [cardPlace, &promo](float t) {
                           if (t == 0) promo.setEnabled(true);
                           const float e = 1 - (1 - t) * (1 - t);
                           cardPlace->setAnchoredPosition({-320 + 350 * e, 520});
                       },
                       ""});
    cardAnim.addState({"CustomAdOutAnim", 0.4f, false, [cardPlace](float t) {
                           cardPlace->setAnchoredPosition({30 - 350 * t * t, 520});
                       },
                       ""});
    cardAnim.onStateFinished = [&promo](const std::string& state) {
        if (state == "CustomAdOutAnim") promo.setEnabled(false);
    };

    auto* alert = rect("alertMessage", ui, {0.5f, 0.5f}, {900, 120}, {0, 400});
    pg::Text& alertText = line(alert, "", 52, kInk);
    alert->setActive(false);

    auto* reward = rect("rewardObject", ui, {0, 0.5f}, {200, 200}, {130, -200});
    image(reward, Color::white(), "UI/Circle");
    kit::button(reward, [&gm] {
        clickSound();
        gm.getpaintBucketAndHints();
    });

    gm.Randomhide = random;
    gm.CustomAds = card;
    gm.alertMessage = &alertText;
    gm.rewardObject = reward;
}

// The invite control: share the game, then claim the day's hints and buckets; a countdown after.
// It sits at the left of the aid bar, so it goes with the other tools when the finished view shows.
void buildInvite(GameManager& gm) {
    auto* holder = rect("InviteHolder", gm.middleIcons, {0, 0.5f}, {430, kAidBarHeight}, {20, 0}, {0, 0.5f});
    auto* control = toolButton("Invite", holder, {0, 0.5f}, {80, 0}, U'\uF06B', {}, 150);
    auto& invite = holder->addComponent<Invite>();
    control->getComponent<pg::Button>()->onClick().addListener([&invite] {
        clickSound();
        invite.RewardOnInvite(nullptr);
    });
    // Right of the button: its name above, the countdown or the claim below.
    line(rect("inviteCaption", holder, {0, 0.5f}, {200, 50}, {165, 40}, {0, 0.5f}), "Invite", 40, kInk).setAlignment(pg::TextAnchor::MiddleLeft);

    auto* timer = rect("timerHolder", holder, {0, 0.5f}, {230, 64}, {165, -35}, {0, 0.5f});
    image(timer, Color::bytes(52, 58, 74, 220), "UI/RoundedRect").setRaycastTarget(false);
    pg::Text& countdown = line(stretched("inviteHolderText", timer), "00:00:00", 40, Color::white(), "DejaVuSansMono");
    timer->setActive(false);

    auto& claim = kit::captionButton("ClaimReward", holder, {0, 0.5f}, {200, 80}, {165, -35}, "Claim!", kAccent,
                                     [&invite] { invite.ClaimReward(); }, 44);
    claim.gameObject().setActive(false);

    auto* icon = rect("icon", holder, {0.5f, 0.5f}, {10, 10});
    auto& iconImage = image(icon, Color(1, 1, 1, 0), "UI/AppIcon");
    iconImage.setRaycastTarget(false);
    icon->setActive(false);

    invite.icon = &iconImage;
    invite.timerHolder = timer;
    invite.inviteHolderText = &countdown;
    invite.inviteBtn = control->getComponent<pg::Button>();
    invite.claimControl = &claim.gameObject();
    invite.gameManager = &gm;
}

// The hand that shows the move gesture, and the brush marker that follows a held finger.
void buildGuides(GameObject* ui, Rig& rig) {
    auto* hand = rect("tutorial", ui, {0.5f, 0.5f}, {220, 220}, {60, -60});
    pg::RectTransform* handPlace = &pg::RectTransform::of(*hand);
    image(hand, Color::white(), "UI/IdleHand").setRaycastTarget(false);
    auto& handAnim = hand->addComponent<pg::Animator>();
    handAnim.addState({"Idle", 2.0f, true, [handPlace](float t) {
                           // A drag to the side and back: the gesture that moves the picture.
                           const float s = std::sin(t * 6.2831853f);
                           handPlace->setAnchoredPosition({60 + 140 * s, -60});
                       },
                       ""});
    handAnim.setDefaultState("Idle");
    hand->setActive(false);

    // The marker sits on the finger as an open ring, so the cell being painted shows through it, and
    // its brush badge hangs below and to the right, under the hand that sweeps.
    const Vec2 finger{-0.45f, 1.45f};
    auto* marker = rect("brush", ui, {0, 0}, {120, 120}, {0, 0}, finger);
    auto& brushImage = image(marker, Color::white(), "UI/Brush/On");
    brushImage.setRaycastTarget(false);
    auto* ring = rect("ring", marker, finger, {120, 120}, {0, 0}, {0.5f, 0.5f});
    image(ring, kAccent, "UI/PaletteButtonRing").setRaycastTarget(false);
    image(stretched("rim", ring), Color::white(), "UI/PaletteButtonOutline").setRaycastTarget(false);
    auto& brushComponent = marker->addComponent<Brush>();
    brushComponent.brushSprites = {pg::Assets::sprite("UI/Brush/On"), pg::Assets::sprite("UI/Brush/Off")};
    brushComponent.handImage = &brushImage;

    rig.handler.tutorial = hand;
    rig.gm.brush = marker;
}

// Where the selected colour's last cells are: arrows at the screen's edge with the count left in
// each direction, and the layer over the picture that makes them all pulse.
void buildLocator(GameObject* ui, Rig& rig) {
    GameManager& gm = rig.gm;
    auto* pulse = GameObject::create("pulseLayer", &gm.spriteController->gameObject());
    auto& pulseRenderer = pulse->addComponent<pg::SpriteRenderer>();
    pulseRenderer.setSortingOrder(2);
    pulse->setActive(false);

    auto* holder = stretched("cellLocator", ui);
    auto& locator = holder->addComponent<CellLocator>();
    auto* arrows = stretched("locatorArrows", holder);
    for (int i = 0; i < CellLocator::kMaxArrows; ++i) {
        auto* arrow = rect("arrow", arrows, {0.5f, 0.5f}, {130, 130}, {0, 0}, {0.5f, 0.5f});
        image(arrow, kAccent, "UI/Circle").setRaycastTarget(false);
        // The pointer sits beyond the badge's rim and turns with the direction.
        auto* pointer = rect("pointer", arrow, {0.5f, 0.5f}, {236, 90}, {0, 0}, {0.5f, 0.5f});
        line(pointer, pg::encodeUtf8(U'\uF0DA'), 84, kAccent, pg::Text::kIconFont).setAlignment(pg::TextAnchor::MiddleRight);
        line(stretched("count", arrow), "", 52, Color::white());
        arrow->setActive(false);
    }
    locator.gameManager = &gm;
    locator.locatorArrows = &arrows->transform();
    locator.pulseLayer = &pulseRenderer;
    gm.cellLocator = &locator;
}

// The praise line after a finished colour, in one of a few gradients.
void buildAppreciation(GameObject* ui) {
    auto* praise = rect("Appreciation", ui, {0.5f, 0.5f}, {900, 160}, {0, 500});
    auto& praiseGroup = praise->addComponent<pg::OpacityGroup>();
    praiseGroup.setAlpha(0);
    praiseGroup.setBlocksInput(false);
    auto* praiseText = stretched("text", praise);
    pg::Text& praiseLabel = line(praiseText, "", 80, kAccent);
    auto& gradient = praiseText->addComponent<TextGradient>();
    auto& appreciation = praise->addComponent<Appreciation>();
    appreciation.phrases = {"Great!", "Awesome!", "Well done!", "Beautiful!", "Keep going!"};
    appreciation.aprreciatetionText = &praiseLabel;
    appreciation.canvasGroup = &praiseGroup;
    appreciation.gradientText = &gradient;
    appreciation.gradientColorsArray = {{Color::bytes(255, 170, 40), Color::bytes(255, 90, 60)},
                                        {Color::bytes(80, 180, 255), Color::bytes(120, 90, 255)},
                                        {Color::bytes(90, 200, 120), Color::bytes(40, 160, 160)}};
    praiseText->setActive(false);
}

}  // namespace

GameManager& buildMainScene() {
    pg::Engine& engine = pg::Engine::current();
    engine.beginBuild();

    Rig rig = buildCamera();
    buildPicture(rig);
    buildEffects(rig);

    auto* ui = GameObject::create("UICanvas");
    ui->addComponent<pg::Canvas>().setSortingOrder(10);
    GameManager& gm = rig.gm;
    buildTopBar(ui, gm);
    buildAidBar(ui, gm);
    buildPalette(ui, gm);
    buildFinishBar(ui, gm);
    buildMessages(ui, gm);
    buildGuides(ui, rig);
    buildLocator(ui, rig);
    buildAppreciation(ui);
    buildInvite(gm);
    // The run's persistent ad object, when the run starts on this screen.
    promotion::addMyAds(GameObject::create("MyAds"));
    // Over the progress bar, between back and the view controls: the panels, the aids and the
    // finished view's buttons all stay clear of it.
    createToast(ui, {0.5f, 1}, {480, 110}, {-70, -55});
    // The how-to-play panel is made under it when it first opens.
    auto* background = stretched("background", ui);

    gm.background = &background->transform();
    gm.textTemplate = numberChunkTemplate();
    gm.colorButtonTemplate = kit::paletteButton();
    gm.videoPlayer = tutorialPanelTemplate();
    gm.achievementTextTemplate = rewardFloatTemplate();

    engine.endBuild();
    return gm;
}

}  // namespace PixelArtProject
