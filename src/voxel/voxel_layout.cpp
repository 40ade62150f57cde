// The voxel screen's layout: builds scene "Voxel" with every object its controller expects.
#include "voxel/voxel_layout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "game/layout_kit.h"
#include "game/music_manager.h"
#include "game/toast.h"
#include "platform/core/engine.h"
#include "platform/render/assets.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/physics.h"
#include "platform/render/texture.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "promotion/ad_screen.h"
#include "voxel/blocks.h"
#include "voxel/camera_pan.h"
#include "voxel/game_manager.h"
#include "voxel/model_collider.h"
#include "voxel/move_json.h"
#include "voxel/ui_manager.h"

namespace VoxelProject {

namespace {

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

// Wraps kit::image to set whether the graphic takes the pointer. Pass false for decoration lying
// over a button, so that a tap reaches the button.
pg::UiImage& image(GameObject* o, const char* sprite, Color color, bool hits = true) {
    auto& img = kit::image(o, color, sprite);
    img.setRaycastTarget(hits);
    return img;
}

}  // namespace

// Widens the vertical angle on narrow screens so that the horizontal extent stays that of a 9:16
// view at 60 degrees. For an aspect of 0.45, tan(30°) × 0.5625 / 0.45 is about 0.722, whose arc
// tangent is 35.8 degrees, giving a field of view of about 71.6.
float startFieldOfView(float aspect, float widest) {
    constexpr float kFov = 60, kFramedAspect = 9.0f / 16.0f;
    // Written as a negated comparison so that NaN, as well as zero and negative aspects, returns
    // the default before the division below.
    if (!(aspect > 0) || aspect >= kFramedAspect) return kFov;
    const float fov = 2 * std::atan(std::tan(kFov / 2 * pg::kDeg2Rad) * kFramedAspect / aspect) * pg::kRad2Deg;
    // The inner max keeps a small limit from narrowing the view: with widest at 50 the result is
    // 60, with widest at 65 the example above is cut from 71.6 to 65.
    return std::min(fov, std::max(kFov, widest));
}

namespace {

// One block mesh for every block: a cube a hundredth of a unit wide, since blocks stand at scale 100.
std::shared_ptr<pg::Mesh> blockMesh() {
    // Built on the first call and shared from then on, so thousands of blocks refer to one mesh.
    // Changing its positions later would change every block.
    static const std::shared_ptr<pg::Mesh> mesh = [] {
        // The cube is copied before its positions are scaled; other users of pg::Mesh::cube() keep
        // the full-size one. The factor 1 / kBlockScale cancels the local scale set in makeBlock,
        // so a block ends up one unit wide under an unscaled parent.
        auto m = std::make_shared<pg::Mesh>(*pg::Mesh::cube());
        std::vector<pg::Vec3> p = m->positions();
        for (auto& v : p) v = v * (1.0f / kBlockScale);
        m->setPositions(std::move(p));
        m->setName("block");
        return m;
    }();
    return mesh;
}

// Builds one block for both templates. They differ in the MouseListener alone, so a change to
// scale, mesh or starting tag here reaches colourable and complete models alike.
GameObject* makeBlock(GameObject* parent, bool colourable) {
    auto* o = GameObject::create("block", parent);
    o->setTag(kEmpty);
    o->transform().setLocalScale({kBlockScale, kBlockScale, kBlockScale});
    o->addComponent<pg::MeshFilter>().setMesh(blockMesh());
    o->addComponent<pg::MeshRenderer>();
    // Rays find blocks through the model root's collider, which names the block it met.
    if (colourable) o->addComponent<MouseListener>();
    return o;
}

// A template pairs a name with a function that builds a new object under the given parent. The
// function captures nothing, so it can be kept and called after the scene has been built.
pg::Template blockTemplate() {
    return {"block", [](GameObject* parent) { return makeBlock(parent, true); }};
}

// A complete model is only looked at: its blocks take no pointer.
pg::Template completeBlockTemplate() {
    return {"completeBlock", [](GameObject* parent) { return makeBlock(parent, false); }};
}

pg::Template colorGroupTemplate() {
    return {"colorGroup", [](GameObject* parent) {
                auto* o = GameObject::create("colorGroup", parent);
                o->addComponent<ColorCompletion>();
                return o;
            }};
}

// Configures a one-shot effect: with an emission rate of zero, the particles come from the single
// burst at time 0. The particle limit is twice the burst, 24 for a count of 12, which leaves room
// for a replay while earlier particles, living up to 0.5 seconds, are still fading. World space
// keeps emitted particles in place if the emitter is moved.
pg::ParticleSystem& burstEffect(GameObject* o, int count, float size) {
    auto& p = o->addComponent<pg::ParticleSystem>();
    auto& s = p.settings();
    s.duration = 0.3f;
    s.loop = false;
    s.emissionRate = 0;
    s.bursts = {{0, count}};
    s.maxParticles = count * 2;
    s.startLifetime = {0.3f, 0.5f};
    s.startSpeed = {3, 7};
    s.startSize = {size * 0.5f, size};
    s.shape = pg::ParticleShape::Sphere;
    s.space = pg::ParticleSpace::World;
    s.endSize = 0.2f;
    s.endTint = {1, 1, 1, 0};
    p.setSortingOrder(5);
    return p;
}

// A sprite drawn here, for the picker's gradients: f gives the colour at (u, v) in [0, 1].
template <class F>
std::shared_ptr<pg::Sprite> gradient(int w, int h, F f) {
    pg::Image img(w, h, pg::PixelFormat::RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Dividing by the size minus one makes the last pixel reach exactly 1: in a width of
            // 64, x = 63 gives u = 1. The max avoids dividing by zero for a single row or column.
            const Color c = f(static_cast<float>(x) / static_cast<float>(std::max(w - 1, 1)),
                              static_cast<float>(y) / static_cast<float>(std::max(h - 1, 1)));
            img.setPixel(x, y, {c.r, c.g, c.b, c.a});
        }
    auto tex = pg::Texture::create(std::move(img));
    tex->setFilterMode(pg::FilterMode::Bilinear);
    // Clamping matters with bilinear filtering: repeating would blend the opposite edge into the
    // border, such as opaque white into the clear right side of whiteFade.
    tex->setWrapMode(pg::WrapMode::Clamp);
    return pg::Sprite::create(tex, {0.5f, 0.5f}, static_cast<float>(w));
}

// The picker's square and hue bar: the square is tinted with the pure hue by the picker; white fades
// in to the left and black to the bottom over it.
void pickerParts(pg::ColorPicker& picker) {
    // The hue bar fills the lowest kHueBarShare of the picker, and the square starts 0.05 above
    // it. Both are laid out by anchors, so they follow the size of the root.
    GameObject* root = &picker.gameObject();
    auto* sv = uiObject("SaturationValue", root);
    pg::RectTransform::of(*sv).setLayout({0, pg::ColorPicker::kHueBarShare + 0.05f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& svImage = sv->addComponent<pg::UiImage>();
    svImage.setSprite(pg::Assets::sprite("UI/White"));
    auto overlay = [&](const char* name, std::shared_ptr<pg::Sprite> sprite) {
        auto* o = stretched(name, sv);
        auto& img = o->addComponent<pg::UiImage>();
        img.setSprite(std::move(sprite));
        img.setRaycastTarget(false);
    };
    // The two fades turn the tinted square into the saturation and value plane: white leaves hue ×
    // u + (1 - u), then black multiplies that by v. For pure red at u = 0.5 and v = 0.5 this gives
    // (1, 0.5, 0.5) and then (0.5, 0.25, 0.25), the colour with half saturation and half value.
    // Swapping the order would give other colours.
    overlay("whiteFade", gradient(64, 2, [](float u, float) { return Color{1, 1, 1, 1 - u}; }));
    overlay("blackFade", gradient(2, 64, [](float, float v) { return Color{0, 0, 0, 1 - v}; }));
    auto handle = [](GameObject* parent, Vec2 size) {
        auto* h = rect("Handle", parent, {0.5f, 0.5f}, size);
        auto& img = h->addComponent<pg::UiImage>();
        img.setSprite(pg::Assets::sprite("UI/PaletteButtonRing"));
        img.setColor(Color::white());
        img.setRaycastTarget(false);
        return &pg::RectTransform::of(*h);
    };
    pg::RectTransform* svHandle = handle(sv, {56, 56});
    auto* hue = uiObject("Hue", root);
    pg::RectTransform::of(*hue).setLayout({0, 0}, {1, pg::ColorPicker::kHueBarShare}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& hueImage = hue->addComponent<pg::UiImage>();
    // Hue runs once round the colour circle from left to right, so both ends of the bar are red.
    hueImage.setSprite(gradient(128, 2, [](float u, float) { return pg::hsvToRgb({u, 1, 1}); }));
    pg::RectTransform* hueHandle = handle(hue, {30, 0});
    picker.setParts(&svImage, &hueImage, svHandle, hueHandle);
}

// Builds two levels on purpose: the returned fireCrackers object is switched on and off for the
// celebration, while its parent layer is hidden during a screen capture. Keeping the flags apart
// lets a capture end without starting fireworks. Both hang below the camera and move with it.
GameObject* celebration(GameObject* camera) {
    auto* layer = GameObject::create("fireCrackersCamera", camera);
    auto* fire = GameObject::create("fireCrackers", layer);
    const Color colours[] = {Color::bytes(255, 92, 92), Color::bytes(80, 180, 255), Color::bytes(255, 210, 60),
                             Color::bytes(120, 220, 120)};
    for (int i = 0; i < 4; ++i) {
        auto* piece = GameObject::create("fireCracker" + std::to_string(i), fire);
        // The four pieces stand at x = -15, -5, 5 and 15, at alternating heights of 14 and 18, all
        // 45 units along the camera's z axis.
        piece->transform().setLocalPosition({-15.0f + 10.0f * static_cast<float>(i), 14.0f + 4.0f * static_cast<float>(i % 2), 45});
        auto& p = piece->addComponent<pg::ParticleSystem>();
        auto& s = p.settings();
        s.duration = 1.2f;
        s.loop = true;
        // Looping with play on enable means that activating the parent is enough to start all four
        // pieces; no separate play call is needed.
        s.playOnEnable = true;
        s.emissionRate = 0;
        // The start is staggered by piece, at 0, 0.1, 0.2 and 0.3 seconds, so they don't all go
        // off together.
        s.bursts = {{0.1f * static_cast<float>(i), 40}};
        s.startLifetime = {1.2f, 2.0f};
        s.startSpeed = {6, 12};
        s.startSize = {0.5f, 1.0f};
        s.startColor = colours[i];
        s.gravity = {0, -9, 0};
        s.shape = pg::ParticleShape::Sphere;
        s.space = pg::ParticleSpace::World;
        // With a loop of 1.2 seconds and lifetimes up to 2 seconds, two bursts of 40 can be alive
        // at once, 80 particles, well within this limit.
        s.maxParticles = 200;
        s.endTint = {1, 1, 1, 0};
        // Seeds 29 to 32 differ by piece, so the four don't scatter in the same pattern.
        p.setRandomSeed(static_cast<std::uint64_t>(29 + i));
        p.setSortingOrder(8);
    }
    fire->setActive(false);
    return fire;
}

// ---- world: the camera with the controller, a light, the model holder, effects ----
GameManager& buildWorld() {
    auto* camObject = GameObject::create("Main Camera");
    camObject->setTag("MainCamera");
    auto& camera = camObject->addComponent<pg::Camera>();
    camera.setOrthographic(false);
    camera.setNearClipPlane(0.3f);
    camera.setFarClipPlane(1000);
    camera.setBackgroundColor(Color::white());
    camObject->addComponent<MoveJSON>();  // first: the model files are installed before the model is read
    auto& gm = camObject->addComponent<GameManager>();
    auto& pan = camObject->addComponent<CameraPan>();
    pan.cam = &camera;
    // The second zoom bound of the pan component caps the widened starting angle, so a tall screen
    // doesn't start beyond it, unless that bound is below the default of 60. This needs the pan
    // component, so it comes after it.
    camera.setFieldOfView(startFieldOfView(camera.aspect(), static_cast<float>(pan.cameraZoomBounds[1])));

    auto* sun = GameObject::create("Directional Light");
    sun->transform().setEulerAngles({35, -30, 0});
    sun->addComponent<pg::Light>().setIntensity(0.85f);

    auto* holder = GameObject::create("character");
    auto* root = GameObject::create("model", holder);
    root->addComponent<LevelCompletion>();
    root->addComponent<ModelCollider>();
    // Four markers, as many as the kBoundsMarkers a model file may hold. They sit under the model
    // root and so follow its position, rotation and scale.
    auto* bounds = GameObject::create("Boundries", root);
    for (const char* marker : {"right", "left", "top", "bottom"}) GameObject::create(marker, bounds);

    auto* effects = GameObject::create("voxelEffectsParent");
    // Separate emitters let bursts at different blocks overlap instead of cutting each other
    // short.
    for (int i = 0; i < 8; ++i) burstEffect(GameObject::create("burst" + std::to_string(i), effects), 12, 0.5f);
    auto* hold = GameObject::create("longPressEffect");
    auto& holdEffect = burstEffect(hold, 20, 0.8f);
    holdEffect.settings().startColor = kAccent;

    // GameManager was added before these objects existed, so its fields are filled here and in the
    // interface builders. All of this runs between beginBuild and endBuild in buildVoxelScene.
    gm.character = holder;
    gm.colorGroupTemplate = colorGroupTemplate();
    gm.blockTemplate = blockTemplate();
    gm.completeBlockTemplate = completeBlockTemplate();
    gm.voxelEffectsParent = effects;
    gm.longPressEffect = hold;
    gm.fireCrackers = celebration(camObject);
    return gm;
}

// Back, the model's progress, the background colour and the finished view.
void buildTopIcons(GameObject* top, GameManager& gm, UIManager& uim) {
    uim.backButton = toolButton("back", top, {0, 0.5f}, {110, 0}, U'\uF060', [&uim] { uim.back(); });
    auto* bar = rect("modelProgressBarHolder", top, {0.5f, 0.5f}, {420, 36}, {-60, 0});
    image(bar, "UI/RoundedRect", Color::bytes(225, 225, 230), false);
    auto& modelBar = image(stretched("modelProgressBar", bar), "UI/RoundedRect", Color::bytes(90, 200, 120), false);
    modelBar.setType(pg::ImageType::Filled);
    modelBar.setFillMethod(pg::FillMethod::Horizontal);
    modelBar.setFillOrigin(pg::fill_origin::Left);
    modelBar.setFillAmount(0);
    // Created with an empty handler because the real one needs the button itself, which exists
    // only once toolButton has returned. It is held through an ObjectRef instead of a raw pointer.
    GameObject* backgroundButton = toolButton("background", top, {1, 0.5f}, {-290, 0}, U'\uF043', [] {});
    backgroundButton->getComponent<pg::Button>()->onClick().addListener([&gm, ref = pg::ObjectRef(backgroundButton)] {
        gm.openColorPallete(ref.get());
    });
    toolButton("done", top, {1, 0.5f}, {-110, 0}, U'\uF06E', [&gm] { gm.done(true); });
    gm.modelProgressBar = &modelBar;
    gm.topIcons = top;
}

// The material selector: a button that opens a row of the five options.
void buildMaterialSelector(GameObject* ui, GameManager& gm) {
    auto* selector = rect("materialSelector", ui, {0, 1}, {1000, 150}, {40, -300}, {0, 0.5f});
    toolButton("dropDownListFunction", selector, {0, 0.5f}, {75, 0}, U'\uF0D0', [&gm] { gm.dropDownListFunction(); });
    auto* options = rect("shaderBase", selector, {0, 0.5f}, {840, 150}, {170, 0}, {0, 0.5f});
    image(options, "UI/RoundedRect", kBarColor);
    // Centres lie 166 apart and options are 140 wide, leaving gaps of 26. The first spans 15 to
    // 155 and the last, centred on 749, ends at 819 in a row of 840. A sixth option would need a
    // wider row as well as another entry in kOptionNames.
    for (int i = 0; i < 5; ++i) {
        const char* name = GameManager::kOptionNames[i];
        // Placed by their centres, so the last one ends inside the row.
        auto* option = rect(name, options, {0, 0.5f}, {140, 140}, {85.0f + 166.0f * static_cast<float>(i), 0}, {0.5f, 0.5f});
        // The option name serves as object name, caption and art folder, so renaming an option
        // means moving its art too. The first option has no texture and shows a plain coloured
        // circle.
        const std::string art = std::string("Effects/") + name + "/Texture";
        auto& img = image(option, i == 0 ? "UI/Circle" : art.c_str(), i == 0 ? Color::bytes(210, 80, 90) : Color::white());
        img.setPreserveAspect(true);
        kit::button(option, [&gm, ref = pg::ObjectRef(option)] { gm.textureColorSelection(ref.get()); });
        line(rect("caption", option, {0.5f, 0}, {160, 40}, {0, 22}), name, 28, kInk);
    }
    // The row starts folded to zero width, with its height kept, so opening it is a matter of
    // scaling x alone.
    options->transform().setLocalScale({0, 1, 1});
    gm.shaderBase = options;
}

// A row above the palette, left of the paint bucket: clear of the model in its starting view.
void buildMiddleIcons(GameObject* ui, GameManager& gm) {
    auto* middle = rect("middleIcons", ui, {0, 0}, {400, 170}, {20, 415});
    toolButton("resetWithAnimation", middle, {0, 0.5f}, {95, 0}, U'\uF066', [&gm] {
        clickSound();
        gm.resetWithAnimation(GameManager::kDefaultResetTime);
    });
    auto* brushObject = toolButton("brush", middle, {0, 0.5f}, {285, 0}, U'\uF1FC', [] {});
    // Child 0 is the glyph that toolButton made. The index depends on toolButton creating it
    // first, so a change there has to be matched here.
    brushObject->child(0)->setActive(false);  // the brush art replaces the glyph
    auto& brushImage = image(stretched("art", brushObject, 25, 25, 25, 25), "UI/Brush/Off", Color::white(), false);
    brushImage.setPreserveAspect(true);
    auto& brushToggle = brushObject->addComponent<Brush>();
    // Index 0 is the "on" sprite and index 1 the "off" one. The image above starts with the off
    // art, and both have to agree with the state Brush starts in.
    brushToggle.brushSprites = {pg::Assets::sprite("UI/Brush/On"), pg::Assets::sprite("UI/Brush/Off")};
    brushToggle.image = &brushImage;
    // The click is attached late because it needs the Brush component, which is added to the
    // button's object after the button is made.
    brushObject->getComponent<pg::Button>()->onClick().addListener([&brushToggle] {
        clickSound();
        brushToggle.toggle();
    });
    gm.brush = brushObject;
    gm.middleIcons = middle;
}

// The paint bucket with its count badge; it wakes once a colour is picked.
void buildPaintBucket(GameObject* ui, GameManager& gm) {
    auto* bucket = uiObject("paintBucket", ui);
    bucket->setTag("unselected");
    pg::RectTransform::of(*bucket).place({1, 0}, {170, 170}, {-110, 500});
    image(bucket, "UI/Circle", kBarColor);
    kit::button(bucket, [&gm] { gm.paintbucket(); }).setInteractable(false);
    // The badge and the art take no pointer, so taps on them still reach the bucket's button
    // beneath.
    auto* badge = rect("badge", bucket, {1, 1}, {70, 70}, {-10, -10});
    image(badge, "UI/Circle", kAccent, false);
    gm.paintbucketText = &line(stretched("paintbucketText", badge), "", 36, Color::white());
    image(stretched("art", bucket, 24, 24, 24, 24), "UI/PaintBucket/Idle", Color::white(), false).setPreserveAspect(true);
    gm.paintBucket = bucket;
    // Idle comes first and filling second; the idle sprite matches the art shown at the start.
    gm.paintBucketSprites = {pg::Assets::sprite("UI/PaintBucket/Idle"), pg::Assets::sprite("UI/PaintBucket/Filling")};
}

// The finished model's row: home, share, share on the social network, save to the gallery.
GameObject* buildBottomIcons(GameObject* ui, UIManager& uim) {
    // The buttons are 170 wide with centres 220 apart, leaving gaps of 50. The outer edges lie 415
    // from the middle, inside the row's half width of 440.
    auto* bottom = uiObject("bottomIcons", ui);
    pg::RectTransform::of(*bottom).setLayout({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {880, 220}, {0, 200});
    toolButton("home", bottom, {0.5f, 0.5f}, {-330, 0}, U'\uF015', [&uim] { uim.home(); }, 170);
    toolButton("share", bottom, {0.5f, 0.5f}, {-110, 0}, U'\uF1E0', [&uim] { uim.share(); }, 170);
    toolButton("shareFb", bottom, {0.5f, 0.5f}, {110, 0}, U'\uF09A', [&uim] { uim.shareFb(); }, 170);
    toolButton("downloadImageToGallery", bottom, {0.5f, 0.5f}, {330, 0}, U'\uF019', [&uim] { uim.downloadImageToGallery(); }, 170);
    // The row starts invisible at zero scale and with input blocking off, so it doesn't intercept
    // the pointer before the finished view. Showing it has to undo the scale.
    bottom->transform().setLocalScale({0, 0, 0});
    bottom->addComponent<pg::OpacityGroup>().setBlocksInput(false);
    // Returned instead of stored here, because GameManager and UIManager both need it.
    return bottom;
}

// The colour panel: a backdrop and the part that pops open, with the picker and the two swatches.
void buildColourPanel(GameObject* ui, GameManager& gm) {
    auto* colourPanel = stretched("colorPallete", ui);
    // The dim backdrop covers the whole canvas and takes the pointer, which keeps taps beside the
    // sheet from reaching the controls underneath.
    image(colourPanel, "UI/White", Color{0, 0, 0, 0.35f});
    auto* sheet = rect("panel", colourPanel, {0.5f, 0.5f}, {900, 1100});
    image(sheet, "UI/Panel", Color::white());
    auto* pickerObject = rect("colorPicker", sheet, {0.5f, 1}, {760, 620}, {0, -60});
    auto& picker = pickerObject->addComponent<pg::ColorPicker>();
    pickerParts(picker);
    auto* defaultSwatch = rect("defaultColorinColorPallete", sheet, {0.5f, 0}, {140, 140}, {-110, 250});
    gm.defaultColorinColorPallete = &image(defaultSwatch, "UI/Circle", Color::white(), false);
    auto* currentSwatch = rect("currentColorinColorPallete", sheet, {0.5f, 0}, {140, 140}, {110, 250});
    gm.currentColorinColorPallete = &image(currentSwatch, "UI/Circle", Color::white(), false);
    toolButton("resetColor", sheet, {0.5f, 0}, {-170, 130}, U'\uF0E2', [&gm] { gm.resetColor(); }, 150);
    toolButton("saveColor", sheet, {0.5f, 0}, {170, 130}, U'\uF00C', [&gm] { gm.saveColor(); }, 150);
    // The panel is both scaled to zero and inactive, so opening it takes activation as well as
    // scaling up.
    colourPanel->transform().setLocalScale({0, 0, 0});
    colourPanel->setActive(false);
    gm.colorPallete = colourPanel;
    gm.colorPicker = &picker;
}

}  // namespace

// Builds the world first, since the interface builders write into its GameManager and bind buttons
// to it. The links between the two sides are completed at the end, and the returned reference
// belongs to the scene, not to the caller.
GameManager& buildVoxelScene() {
    pg::Engine& engine = pg::Engine::current();
    engine.beginBuild();
    GameManager& gm = buildWorld();

    auto* ui = GameObject::create("UICanvas");
    // Order 10 is higher than the 5 of the bursts and the 8 of the fireworks.
    ui->addComponent<pg::Canvas>().setSortingOrder(10);
    auto* adsBar = uiObject("AdsBar", ui);
    // The bar takes the bottom 150 units across the full width. The palette below is lifted by the
    // same 150, so the two values have to change together.
    pg::RectTransform::of(*adsBar).setLayout({0, 0}, {1, 0}, {0.5f, 0}, {0, 150}, {0, 0});
    gm.AdsBar = &image(adsBar, "UI/White", Color::white(), false);
    addAdBand(adsBar);
    auto* top = uiObject("topIcons", ui);
    pg::RectTransform::of(*top).setLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, 220}, {0, 0});
    // Created before the top icons because their back handler captures it. Its gameManager is set
    // further down, and its methods check that pointer before using it.
    auto& uim = GameObject::create("UIManager", ui)->addComponent<UIManager>();
    buildTopIcons(top, gm, uim);
    buildMaterialSelector(ui, gm);
    buildMiddleIcons(ui, gm);
    buildPaintBucket(ui, gm);
    const auto palette = kit::palette(ui, {"palette", "buttonList", "colorProgressBarHolder", "colorProgressBar"},
                                      {.lift = 150, .spacing = 30, .sidePadding = 40, .ringSize = 190});
    // The progress ring starts empty and hidden, as no colour has been chosen yet.
    palette.ringFill->setFillAmount(0);
    palette.ring->setActive(false);
    gm.colorButton = kit::paletteButton();
    gm.buttonList = &palette.list->transform();
    gm.colorProgressBar = palette.ringFill;
    GameObject* bottom = buildBottomIcons(ui, uim);
    buildColourPanel(ui, gm);
    // Over the progress bar, between back and the colour tools: clear of the palette and the model.
    createToast(ui, {0.5f, 1}, {460, 110}, {-60, -110});

    gm.colorMaterial = pg::Material::create("Standard");
    gm.fontAwesome = pg::Text::kIconFont;
    gm.bottomIcons = bottom;
    uim.gameManager = &gm;
    uim.bottomIcons = bottom;
    // Takes the parent layer, not the fireworks object: hiding and restoring the layer for a
    // capture must not change whether the fireworks are running.
    uim.fireCrackersCamera = gm.fireCrackers->parent();

    // Closes the build only after the last link is set, so the scene is complete when building
    // ends.
    engine.endBuild();
    return gm;
}

}  // namespace VoxelProject
