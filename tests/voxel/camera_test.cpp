// The orbit camera: turning, pinch and pan with their mode switch, bounds, the number view and the glide back.
#include "voxel_fixture.h"

#include <cmath>

#include "platform/motion/motion.h"
#include "platform/ui/rect_transform.h"

namespace {

class Orbit : public VoxelFixture {
protected:
    void SetUp() override {
        VoxelFixture::SetUp();
        addModel(1, 0, voxel_test::modelFile(voxel_test::smallModel()));
        open();
        // Two fingers far from every block and control.
        a = {300, 1300};
        b = {780, 1300};
    }
    void down2() {
        engine->input().fingerDown(0, a);
        engine->input().fingerDown(1, b);
        frames(1);
    }
    // One frame of both fingers moving by da and db.
    void move2(pg::Vec2 da, pg::Vec2 db) {
        a = {a.x + da.x, a.y + da.y};
        b = {b.x + db.x, b.y + db.y};
        engine->input().fingerMove(0, a);
        engine->input().fingerMove(1, b);
        frames(1);
    }
    void up2() {
        engine->input().fingerUp(0, a);
        engine->input().fingerUp(1, b);
        frames(1);
    }
    float fov() { return camera().fieldOfView(); }
    pg::Vec2 a, b;
};

TEST_F(Orbit, PinchZoomsPanDragsAndTheModeSwitchesAfterTwoFrames) {
    down2();
    const float start = fov();
    move2({-10, 0}, {10, 0});  // spread: zoom mode is the first
    EXPECT_LT(fov(), start);
    const pg::Vec3 camAt = camera().transform().position();
    // Dragging both fingers the same way: counted twice, then panned from the third frame.
    move2({0, 20}, {0, 20});
    move2({0, 20}, {0, 20});
    EXPECT_EQ(camera().transform().position(), camAt);
    EXPECT_TRUE(pan().isPanning);
    move2({0, 20}, {0, 20});
    EXPECT_LT(camera().transform().position().y, camAt.y);
    // The mode outlives the gesture: a new pinch starts in pan mode and zooms only from its third frame.
    up2();
    down2();
    const float before = fov();
    move2({10, 0}, {-10, 0});
    move2({10, 0}, {-10, 0});
    EXPECT_FLOAT_EQ(fov(), before);
    move2({10, 0}, {-10, 0});
    EXPECT_GT(fov(), before);
    // One finger resting while the other moves: neither zoom nor pan.
    const float resting = fov();
    const pg::Vec3 restingAt = camera().transform().position();
    move2({0, 0}, {25, 0});
    EXPECT_FLOAT_EQ(fov(), resting);
    EXPECT_EQ(camera().transform().position(), restingAt);
}

TEST_F(Orbit, ZoomAndPanStayInsideTheirBounds) {
    auto& p = pan();
    for (int i = 0; i < 40; ++i) p.ZoomCamera(200, p.zoomSpeedTouch);
    EXPECT_FLOAT_EQ(fov(), static_cast<float>(p.cameraZoomBounds[0]));
    for (int i = 0; i < 40; ++i) p.ZoomCamera(-200, p.zoomSpeedTouch);
    EXPECT_FLOAT_EQ(fov(), static_cast<float>(p.cameraZoomBounds[1]));
    for (int i = 0; i < 200; ++i) p.panning({-500, 500});
    EXPECT_EQ(camera().transform().position(),
              (pg::Vec3{static_cast<float>(p.cameraPositionBounds[0]), -static_cast<float>(p.cameraPositionBounds[1]), 0}));
}

TEST_F(Orbit, TheNumberViewShowsAtAFieldOfViewOfFiftyOrLess) {
    auto& p = pan();
    const struct {
        float to;
        bool grey;
    } steps[] = {{55, true}, {50, false}, {45, false}, {50, false}, {50.5f, true}, {52, true}};
    for (const auto& s : steps) {
        // The offset that takes the current field of view to s.to.
        p.ZoomCamera((fov() - s.to) * 60.0f / (fov() * p.zoomSpeedTouch), p.zoomSpeedTouch);
        EXPECT_NEAR(fov(), s.to, 1e-3f);
        EXPECT_EQ(GlobalValues::isGrayScale, s.grey) << s.to;
        EXPECT_EQ(gm->greyMaterialList[1]->mainTexture() == nullptr, s.grey) << s.to;
        // At every zoom the selected colour's blocks are a light tint of it; the others are plain
        // under the numbers and grey without them.
        EXPECT_EQ(gm->greyMaterialList[0]->color(), VoxelProject::highlightOf(gm->colorMaterialList[0]->color())) << s.to;
        EXPECT_EQ(gm->greyMaterialList[1]->color(), s.grey ? gm->greyColorList[1] : pg::Color::white()) << s.to;
    }
}

TEST_F(Orbit, OneFingerTurnsTheModelUnlessSomethingElseHasTheFinger) {
    const pg::Quat start = gm->modelRoot()->transform().rotation();
    auto drag = [&] {
        engine->input().fingerDown(0, {540, 1300});
        frames(1);
        for (int i = 1; i <= 3; ++i) {
            engine->input().fingerMove(0, {540.0f + 30 * static_cast<float>(i), 1300});
            frames(1);
        }
        engine->input().fingerUp(0, {630, 1300});
        frames(1);
    };
    GlobalValues::isPanelOpen = true;
    drag();
    EXPECT_EQ(gm->modelRoot()->transform().rotation(), start);
    GlobalValues::isPanelOpen = false;
    GlobalValues::isGestureUnlock = false;  // drag-colouring
    drag();
    EXPECT_EQ(gm->modelRoot()->transform().rotation(), start);
    GlobalValues::isGestureUnlock = true;
    // A drag that starts on the palette strip scrolls it instead.
    const pg::Rect strip = pg::RectTransform::of(gm->buttonList->parent()->gameObject()).screenRect();
    engine->input().fingerDown(0, {strip.x + 200, strip.y + strip.height / 2});
    frames(1);
    for (int i = 1; i <= 3; ++i) {
        engine->input().fingerMove(0, {strip.x + 200 + 40 * static_cast<float>(i), strip.y + strip.height / 2});
        frames(1);
    }
    engine->input().fingerUp(0);
    frames(1);
    EXPECT_EQ(gm->modelRoot()->transform().rotation(), start);
    GlobalValues::isDone = true;  // the finished view always turns
    drag();
    EXPECT_NE(gm->modelRoot()->transform().rotation(), start);
}

TEST_F(Orbit, TheGlideBackStartsOnceAndEndsAtTheStartingView) {
    auto& p = pan();
    p.ZoomCamera(300, p.zoomSpeedTouch);
    p.panning({-200, 100});
    gm->modelRoot()->transform().rotateAround({0, 0, 12}, {0, 1, 0}, 40);
    ASSERT_FALSE(GlobalValues::isGrayScale);
    gm->resetWithAnimation(0.5f);
    EXPECT_TRUE(GlobalValues::isGrayScale);
    EXPECT_FALSE(gm->canReset);
    const std::size_t tweens = pg::MotionService::instance().activeCount();
    gm->resetWithAnimation(0.5f);
    EXPECT_EQ(pg::MotionService::instance().activeCount(), tweens);
    seconds(0.6f);
    EXPECT_TRUE(gm->canReset);
    EXPECT_FLOAT_EQ(fov(), gm->initialZoom);
    EXPECT_EQ(camera().transform().position(), gm->initialPosition);
    EXPECT_NEAR(std::fabs(gm->modelRoot()->transform().rotation().w), 1.0f, 1e-4f);  // the start had no turn
}

}  // namespace
