// The shared board world of the car sort screens and their coin balance.
#include "car_sort/car_sort_ui.h"

#include "car_sort/camera_orthographic_setting.h"
#include "car_sort/car_sort_content.h"
#include "car_sort/coins_script.h"
#include "car_sort/extra_cars.h"
#include "car_sort/lane_board.h"
#include "game/layout_kit.h"
#include "game/music_manager.h"
#include "platform/render/assets.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace CarSort {

namespace {

// The selection highlight in lane space: the lane's strip, lifted a little over the road.
std::shared_ptr<pg::Mesh> highlightMesh() {
    auto m = std::make_shared<pg::Mesh>();
    // The strip is 6 wide and 34.3 long, and reaches further along positive y than negative, so
    // the lane's origin is not its middle.
    const float x = 3.0f, y0 = -8.8f, y1 = 25.5f, z = 0.15f;
    m->setPositions({{x, y0, z}, {-x, y0, z}, {-x, y1, z}, {x, y1, z}});
    m->setNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    // Both triangles wind so that their edges' cross product points to +z, like the normals.
    // Swapping two indices would turn a face away from its normal.
    m->setIndices({0, 2, 1, 0, 3, 2});
    return m;
}

pg::GameObject* completionBurst(pg::GameObject* parent, int k) {
    auto* o = pg::GameObject::create("particle" + std::to_string(k), parent);
    auto& p = o->addComponent<pg::ParticleSystem>();
    auto& s = p.settings();
    s.duration = 0.6f;
    s.loop = false;
    // With no steady emission, everything comes from the single burst of 40 at time 0, which stays
    // under the cap of 60.
    s.emissionRate = 0;
    s.bursts = {{0, 40}};
    s.maxParticles = 60;
    // Lifetimes run past the 0.6 s duration, so the last particles fade up to 1.2 s after the
    // burst.
    s.startLifetime = {0.6f, 1.2f};
    s.startSpeed = {8, 18};
    s.startSize = {0.8f, 1.6f};
    s.startColor = ui::kGold;
    s.shape = pg::ParticleShape::Sphere;
    // In world space, particles already in flight stay on their course if the burst object is
    // moved.
    s.space = pg::ParticleSpace::World;
    s.endSize = 0.2f;
    s.endTint = {1, 1, 1, 0};
    p.setSortingOrder(5);
    // Kept inactive so that no burst plays while the scene is being set up.
    o->setActive(false);
    return o;
}

}  // namespace

pg::GameObject* laneGlow(const std::string& name, pg::Color color) {
    auto* glowObject = pg::GameObject::create(name);
    auto* strip = pg::GameObject::create("strip", glowObject);
    strip->addComponent<pg::MeshFilter>().setMesh(highlightMesh());
    // Each call makes its own material, so the tutorial's green guide and the yellow selection
    // highlight keep separate colours.
    auto glow = pg::Material::create("Unlit");
    glow->setColor(color);
    strip->addComponent<pg::MeshRenderer>().setSharedMaterial(glow);
    glowObject->setActive(false);
    return glowObject;
}

// Fills the controller's Path, highlight, particles and cone, and returns only what the calling
// layout still adjusts. Call it once per controller: the particle list is appended to, so a second
// call would leave eight bursts in it.
BoardWorld buildBoardWorld(LaneBoard& gm, pg::GameObject* camObject) {
    BoardWorld w;
    camObject->setTag("MainCamera");
    camObject->transform().setPosition({0, 100, 12});
    // Pitched 90 degrees, the camera looks straight down from height 100, so the screen's vertical
    // runs along world z. The projection is orthographic, so that height does not change the size
    // of the board; it only has to stay within the far plane of 300.
    camObject->transform().setEulerAngles({90, 0, 0});
    auto& cam = camObject->addComponent<pg::Camera>();
    cam.setOrthographic(true);
    cam.setBackgroundColor(pg::Color::bytes(120, 186, 110));
    cam.setFarClipPlane(300);
    w.camera = &cam;
    // Only the camera is linked here. Framing values are left to the caller, as the tutorial does
    // with orthoValue and the two bars.
    auto& setting = camObject->addComponent<CameraOrthographicSetting>();
    setting.cam = &cam;
    w.cameraSetting = &setting;

    auto* sun = pg::GameObject::create("Light");
    sun->transform().setEulerAngles({55, -30, 0});
    sun->addComponent<pg::Light>().setIntensity(1.0f);

    auto* board = pg::GameObject::create("PlaneMat");
    board->addComponent<pg::MeshFilter>().setMesh(boardMesh());
    board->addComponent<pg::MeshRenderer>().setSharedMaterial(pg::Material::create("Standard"));
    w.board = board;

    auto* path = pg::GameObject::create("Path");
    gm.Path = path;

    gm.hightlightBottle = laneGlow("hightlightBottle", {1.0f, 0.86f, 0.25f, 0.5f});

    auto* particles = pg::GameObject::create("CompletionParticels");
    for (int k = 0; k < 4; ++k) gm.CompletionParticels.push_back(completionBurst(particles, k));

    // Without a cone template, the controller's Cone keeps the value it had.
    if (const auto* cone = coneTemplate()) gm.Cone = *cone;

    auto* traffic = pg::GameObject::create("Extra_Cars");
    auto& extra = traffic->addComponent<Extra_Cars>();
    // Each road needs a parent of its own, because it removes its oldest car as child 0 of that
    // parent. With a shared parent, one road would destroy the other's cars.
    extra.emptyParent = pg::GameObject::create("emptyParent", traffic);
    extra.emptyParent2 = pg::GameObject::create("emptyParent2", traffic);
    // Setting GM here spares Extra_Cars its search through the scene. The controller's pourCar may
    // still be empty now: the roads check it every half second and send nothing until it is
    // filled.
    extra.GM = &gm;
    return w;
}

pg::GameObject* buildCanvas() {
    auto* canvas = pg::GameObject::create("Canvas");
    canvas->addComponent<pg::Canvas>().setSortingOrder(10);
    return canvas;
}

CoinsScript& buildCoins(pg::GameObject* canvas) {
    auto* layer = kit::uiObject("CoinsScript", canvas);
    // The layer covers the canvas so that its centre, which the coins and both reference points
    // are anchored to, is also the centre of the canvas.
    pg::RectTransform::of(*layer).stretch();
    auto& coins = layer->addComponent<CoinsScript>();
    auto* box = kit::uiObject("coinBox", canvas);
    pg::RectTransform::of(*box).place({1, 1}, {300, 110}, {-30, -45});
    kit::image(box, pg::Color::bytes(30, 40, 60, 200), "UI/RoundedRect").setRaycastTarget(false);
    kit::lineRect("coinIcon", box, {0, 0.5f}, {90, 90}, {55, 0}, pg::encodeUtf8(U'\uF111'), 70, ui::kGold, pg::Text::kIconFont);
    // The "10" matches the default balance used when none is stored; showBalance replaces it when
    // the component starts.
    coins.coinText = &kit::lineRect("coinText", box, {0.5f, 0.5f}, {180, 90}, {62, 0}, "10", 50, pg::Color::white());
    // Reference points in the coin layer's own space: the burst starts mid-screen and ends on the balance.
    auto* from = kit::uiObject("TapToPlay", layer);
    pg::RectTransform::of(*from).place({0.5f, 0.5f}, {10, 10}, {0, 0});
    auto* to = kit::uiObject("FinalPos", layer);
    // CoinsAnimation uses anchored positions directly, so these points must share the coins'
    // centre anchor. Coins appear around x -200 to 200 and y 100 to 300, then fly to (265, 860).
    pg::RectTransform::of(*to).place({0.5f, 0.5f}, {10, 10}, {265, 860});
    coins.TapToPlay = from;
    coins.FinalPos = to;
    // The builder captures nothing, so it stays valid after this function returns. A burst
    // instantiates it ten times under the coin layer; if it were unset, CoinsAnimation would
    // return early and the balance would still be granted.
    coins.coinPrefab = pg::Template{"coin", [](pg::GameObject* parent) {
                                        auto* c = kit::uiObject("coin", parent);
                                        pg::RectTransform::of(*c).place({0.5f, 0.5f}, {70, 70});
                                        kit::line(c, pg::encodeUtf8(U'\uF111'), 60, ui::kGold, pg::Text::kIconFont);
                                        return c;
                                    }};
    return coins;
}

}  // namespace CarSort
