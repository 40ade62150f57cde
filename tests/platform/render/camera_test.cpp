// Camera conversions: known points on known pixels, round trips, rays, and which camera is main.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/physics.h"
#include "render_test_support.h"

using namespace pg;
using pg::test::expectNear;

namespace {

// sizeOrFov is half the visible height in world units for an orthographic camera and the vertical
// angle in degrees for a perspective one. viewport is in fractions of the screen, with its origin
// at the bottom left.
struct CameraCase {
    const char* name;
    bool orthographic;
    float sizeOrFov;
    Vec3 position;
    Vec3 euler;
    Rect viewport;
    int screenW, screenH;
};

// Needs a living Engine, because it sets that engine's screen size and creates the object in it.
// The reference must not be used after that engine is gone.
Camera& makeCamera(const CameraCase& c) {
    Engine::current().setScreenSize(c.screenW, c.screenH);
    auto* o = GameObject::create(c.name);
    o->transform().setPosition(c.position);
    o->transform().setEulerAngles(c.euler);
    auto& cam = o->addComponent<Camera>();
    cam.setOrthographic(c.orthographic);
    if (c.orthographic)
        cam.setOrthographicSize(c.sizeOrFov);
    else
        cam.setFieldOfView(c.sizeOrFov);
    cam.setRect(c.viewport);
    return cam;
}

const CameraCase kCameras[] = {
    {"ortho", true, 10, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}, 1080, 1920},
    {"ortho turned", true, 3.5f, {4, -2, 7}, {20, 135, 10}, {0, 0, 1, 1}, 1080, 1920},
    {"ortho in a corner", true, 8, {1, 2, 3}, {0, 0, 30}, {0.5f, 0.25f, 0.5f, 0.5f}, 800, 600},
    {"perspective", false, 60, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}, 1080, 1920},
    {"perspective turned", false, 35, {-3, 5, 2}, {-30, 250, 5}, {0, 0, 1, 1}, 1920, 1080},
    {"perspective in a corner", false, 90, {0, 1, 0}, {10, 0, 0}, {0.1f, 0.2f, 0.3f, 0.6f}, 1080, 1920},
};

}  // namespace

TEST(Camera, KnownPointsLandOnKnownPixels) {
    Engine engine;
    // Orthographic, 96 pixels per unit vertically on a 1080 x 1920 screen.
    auto& ortho = makeCamera(kCameras[0]);
    // The third component is the distance in front of the camera, not a world z: the camera stands
    // at z = -10, so the origin is 10 away.
    expectNear(ortho.worldToScreenPoint({0, 0, 0}), {540, 960, 10}, 1e-3f, "centre");
    // Half the height is 10 units over 960 pixels, hence 96 pixels per unit, and half the width is
    // 540 / 96 = 5.625 units.
    expectNear(ortho.worldToScreenPoint({-5.625f, -10, 0}), {0, 0, 10}, 1e-3f, "bottom-left corner is the origin");
    expectNear(ortho.worldToScreenPoint({1, 2, 5}), {540 + 96, 960 + 192, 15}, 1e-3f, "up is up, right is right");

    // Perspective, 90 degrees: at distance d the top edge is d above the axis.
    auto* p = GameObject::create("p");
    // Keeps its default place at the origin and uses the 1080 x 1920 screen that makeCamera set
    // above.
    auto& persp = p->addComponent<Camera>();
    persp.setFieldOfView(90);
    expectNear(persp.worldToScreenPoint({0, 4, 4}), {540, 1920, 4}, 1e-2f, "top edge");
    // The angle is vertical, so at distance 4 half the height is 4 units, but half the width is
    // only 4 * 1080 / 1920 = 2.25.
    expectNear(persp.worldToScreenPoint({4 * 1080.0f / 1920.0f, 0, 4}), {1080, 960, 4}, 1e-2f, "right edge");
    // At distance 8 half the height is 8 units over 960 pixels, or 120 pixels per unit, so the
    // point lands at (420, 720).
    expectNear(persp.worldToScreenPoint({-1, -2, 8}), {540 - 1 * 960 / 8.0f, 960 - 2 * 960 / 8.0f, 8}, 1e-2f,
               "shrinks with distance");

    // Turned 90 degrees about y the camera looks along +x, and its right is -z.
    p->transform().setEulerAngles({0, 90, 0});
    expectNear(persp.worldToScreenPoint({10, 0, 0}), {540, 960, 10}, 1e-2f, "forward is +x");
    EXPECT_GT(persp.worldToScreenPoint({10, 0, -1}).x, 540);

    // A camera drawing into the right half of the bottom half has its centre there.
    auto& corner = makeCamera({"c", true, 5, {0, 0, -1}, {0, 0, 0}, {0.5f, 0, 0.5f, 0.5f}, 1080, 1920});
    // The viewport covers x from 540 to 1080 and y from 0 to 960, so its centre is (810, 480).
    expectNear(corner.worldToScreenPoint({0, 0, 0}), {810, 480, 1}, 1e-3f, "viewport centre");
    // Viewport coordinates are relative to the camera's own rectangle, so its centre is (0.5, 0.5)
    // wherever it sits on the screen.
    expectNear(corner.worldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 1}, 1e-5f);
    EXPECT_EQ(corner.pixelRect(), (Rect{540, 0, 540, 960}));
}

TEST(Camera, ConversionsRoundTrip) {
    for (const CameraCase& c : kCameras) {
        Engine engine;
        Camera& cam = makeCamera(c);
        const Rect px = cam.pixelRect();
        for (float fx : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f})
            for (float fy : {0.0f, 0.3f, 1.0f})
                for (float depth : {0.5f, 7.0f, 100.0f}) {
                    // Fractions of the camera's rectangle become screen pixels. For "ortho in a
                    // corner" the rectangle is (400, 150, 400, 300), so fx = 0.25 and fy = 0.3
                    // give pixel (500, 240).
                    const Vec3 screen{px.x + fx * px.width, px.y + fy * px.height, depth};
                    const Vec3 world = cam.screenToWorldPoint(screen);
                    // z is the distance along the camera's forward axis.
                    EXPECT_NEAR(Vec3::dot(world - cam.transform().position(), cam.transform().forward()), depth, 1e-3f)
                        << c.name;
                    // This tolerance is in pixels and the next in fractions of the viewport, hence
                    // the different sizes.
                    expectNear(cam.worldToScreenPoint(world), screen, 2e-2f, c.name);
                    expectNear(cam.worldToViewportPoint(world), {fx, fy, depth}, 1e-4f, c.name);
                    expectNear(cam.screenToViewportPoint(screen), {fx, fy, depth}, 1e-5f, c.name);
                }
    }
}

TEST(Camera, MatricesAgreeWithTheConversions) {
    // The backend draws with projection * view; a point must land where worldToViewportPoint says.
    for (const CameraCase& c : kCameras) {
        Engine engine;
        Camera& cam = makeCamera(c);
        // The matrix on the right acts first: world to camera space, then to clip space. Swapping
        // them would give a different result.
        const Mat4 pv = cam.projectionMatrix() * cam.viewMatrix();
        for (Vec3 vp : {Vec3{0.5f, 0.5f, 5}, Vec3{0.1f, 0.8f, 20}, Vec3{1, 0, 0.5f}}) {
            const Vec3 world = cam.viewportToWorldPoint(vp);
            const Vec3 ndc = pv.multiplyPoint(world);
            // Normalized device coordinates run from -1 to 1 and viewport coordinates from 0 to 1,
            // so -0.8 corresponds to 0.1.
            EXPECT_NEAR((ndc.x + 1) / 2, vp.x, 1e-3f) << c.name;
            EXPECT_NEAR((ndc.y + 1) / 2, vp.y, 1e-3f) << c.name;
            // A z within -1 to 1 means the point lies between the near and far planes and would
            // not be clipped when drawn.
            EXPECT_GT(ndc.z, -1.0001f) << c.name;
            EXPECT_LT(ndc.z, 1.0001f) << c.name;
        }
    }
}

TEST(Camera, RayThroughTheScreenCentreHitsTheBoxInFront) {
    for (bool ortho : {true, false}) {
        Engine engine;
        auto* o = GameObject::create("cam");
        o->transform().setPosition({0, 0, -10});
        auto& cam = o->addComponent<Camera>();
        cam.setOrthographic(ortho);
        pg::test::box("target", {0, 0, 0}, {2, 2, 2});
        // Covers x from 4 to 6, so a ray along x = 0 has to miss it.
        pg::test::box("off to the side", {5, 0, 0}, {2, 2, 2});

        // This pixel is the centre only on a 1080 x 1920 screen, which the test relies on without
        // setting it.
        const Ray ray = cam.screenPointToRay({540, 960});
        // Rays start on the near plane and not at the camera, so hit distances are shorter by
        // nearClipPlane. The box's front face is at z = -1, 9 from the camera, which gives the 9 -
        // near below.
        expectNear(ray.origin, {0, 0, -10 + cam.nearClipPlane()}, 1e-4f);
        expectNear(ray.direction, {0, 0, 1}, 1e-5f);
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(ray, 100, hit)) << ortho;
        EXPECT_EQ(hit.gameObject()->name(), "target");
        expectNear(hit.point, {0, 0, -1}, 1e-4f);
        expectNear(hit.normal, {0, 0, -1}, 1e-5f);
        EXPECT_NEAR(hit.distance, 9 - cam.nearClipPlane(), 1e-4f);

        // Any pixel's ray passes through that pixel's world point at every depth.
        const Vec2 pixel{900, 1500};
        const Ray r = cam.screenPointToRay(pixel);
        const Vec3 deep = cam.screenToWorldPoint({pixel.x, pixel.y, 15});
        // Projecting the point onto the ray gives the distance to travel along it, provided the
        // direction has length 1. The same formula serves the parallel rays of an orthographic
        // camera and the spreading ones of a perspective camera.
        const float t = Vec3::dot(deep - r.origin, r.direction);
        expectNear(r.at(t), deep, 1e-3f);
    }
}

TEST(Camera, MainIsTheFirstEnabledTaggedCameraInDrawingOrder) {
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    auto add = [](const char* name, const char* tag, float depth) -> Camera& {
        auto* o = GameObject::create(name);
        o->setTag(tag);
        auto& c = o->addComponent<Camera>();
        c.setDepth(depth);
        return c;
    };
    // Comes first in drawing order but lacks the tag, so it appears in all() and is never main.
    Camera& ui = add("ui", "Untagged", -5);
    Camera& late = add("late", "MainCamera", 2);
    Camera& early = add("early", "MainCamera", 0);
    Camera& tie = add("tie", "MainCamera", 0);
    // early and tie have the same depth, and the one enabled first wins. late has the tag too, but
    // a higher depth.
    EXPECT_EQ(Camera::main(), &early);
    EXPECT_EQ(Camera::all(), (std::vector<Camera*>{&ui, &early, &tie, &late}));

    early.setEnabled(false);
    EXPECT_EQ(Camera::main(), &tie);
    // Deactivating the whole object must take its camera out just as disabling the component does.
    tie.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), &late);
    // Enabled again before tie comes back, so early is again the first of its depth.
    early.setEnabled(true);
    tie.gameObject().setActive(true);
    EXPECT_EQ(Camera::main(), &early);
    EXPECT_EQ(Camera::all(), (std::vector<Camera*>{&ui, &early, &tie, &late}));
    destroy(&early.gameObject());
    // The check waits for a step, after which the destroyed camera must no longer be listed.
    engine.step();
    EXPECT_EQ(Camera::main(), &tie);
}

TEST(Camera, BadSettingsStayFinite) {
    Engine engine;
    auto& cam = GameObject::create("c")->addComponent<Camera>();
    // Size 0 and angle 0 would each lead to a division by zero in the usual projection formulas,
    // and the near plane is put beyond the far one. Both are set in either mode, though each mode
    // uses only its own.
    for (bool ortho : {true, false}) {
        cam.setOrthographic(ortho);
        cam.setOrthographicSize(0);
        cam.setFieldOfView(0);
        cam.setNearClipPlane(5);
        cam.setFarClipPlane(1);
        const Vec3 p = cam.screenToWorldPoint({100, 100, 10});
        const Vec3 s = cam.worldToScreenPoint({1, 2, 3});
        const Mat4 m = cam.projectionMatrix();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
        for (float v : m.m) EXPECT_TRUE(std::isfinite(v));
    }
}
