// The pan and zoom camera: pinch zoom with its clamps, the grey layer's fade, pan limits, the idle hand.
#include <gtest/gtest.h>

#include "pixel_fixture.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

class Camera : public PixelFixture {
protected:
    void SetUp() override {
        PixelFixture::SetUp();
        // 40 x 30: the camera fit gives a starting size of about 45.
        addPicture(3, 7, pixel_test::picture(std::vector<std::string>(30, std::string(20, 'r') + std::string(20, 'b')),
                                             pixel_test::basicKey()));
    }
    // Two fingers down, then spread apart by `spread` pixels in one frame (negative: brought
    // together, from far enough apart that they never cross), then lifted.
    void pinch(float spread, bool lift = true) {
        auto& in = engine->input();
        const float half = 100 + (spread < 0 ? -spread / 2 : 0);
        in.fingerDown(0, {540 - half, 960});
        in.fingerDown(1, {540 + half, 960});
        frames(1);
        in.fingerMove(0, {540 - half - spread / 2, 960});
        in.fingerMove(1, {540 + half + spread / 2, 960});
        frames(1);
        if (!lift) return;
        in.fingerUp(1);
        in.fingerUp(0);
        frames(2);
    }
    // One finger dragged by (dx, dy) pixels in small steps.
    void drag(float dx, float dy, int steps = 40) {
        auto& in = engine->input();
        pg::Vec2 p{540, 1100};
        in.fingerDown(0, p);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            in.fingerMove(0, {p.x + dx * static_cast<float>(i) / static_cast<float>(steps), p.y + dy * static_cast<float>(i) / static_cast<float>(steps)});
            frames(1);
        }
        in.fingerUp(0);
        frames(1);
    }
    pg::Bounds picture() { return handler().ReferenceImage->bounds(); }
};

TEST_F(Camera, PinchZoomsBetweenEightAndTheStartingView) {
    auto& g = open();
    const float start = camera().orthographicSize();
    ASSERT_GT(start, 40.0f);
    pinch(150);
    EXPECT_NEAR(camera().orthographicSize(), start - 10, 1e-3);
    pinch(-600);  // pinching together never goes past the starting size
    EXPECT_FLOAT_EQ(camera().orthographicSize(), start);
    pinch(3000);
    EXPECT_FLOAT_EQ(camera().orthographicSize(), 8.0f);
    EXPECT_EQ(g.totalColorPixels, 0);  // a pinch never colours
}

TEST_F(Camera, GreyLayerFadesFrom38DownTo21) {
    open();
    const float start = camera().orthographicSize();
    auto* grey = handler().ReferenceImage;
    EXPECT_EQ(grey->color().a, 1.0f);
    pinch((start - 29.5f) * 15);  // to size 29.5: half way
    EXPECT_NEAR(camera().orthographicSize(), 29.5f, 1e-3);
    EXPECT_NEAR(grey->color().a, 0.5f, 1e-4);
    pinch((29.5f - 21) * 15);
    EXPECT_NEAR(grey->color().a, 0.0f, 1e-5);
}

TEST_F(Camera, DragMovesNothingAtTheStartAndStopsAtTheWidenedLimits) {
    auto& g = open();
    drag(300, 200);
    EXPECT_EQ(g.spriteController->position(), g.initialPosition);
    EXPECT_EQ(g.totalColorPixels, 0);  // a drag is a gesture, not a tap

    pinch(300);  // size - 20
    const auto& h = handler();
    EXPECT_GT(h.maxX, h.default_maxX);
    drag(200, 0);
    const float movedX = g.spriteController->position().x;
    EXPECT_GT(movedX, 1.0f);
    drag(4000, 3000, 200);  // far past the edge
    EXPECT_LE(picture().max().x, h.maxX + 1e-3);
    EXPECT_LE(picture().max().y, h.maxY + 1e-3);
    EXPECT_GT(picture().max().x, h.maxX - 2.0f);  // and it did get close to it
    const pg::Vec3 atEdge = g.spriteController->position();
    drag(800, 0);
    EXPECT_NEAR(g.spriteController->position().x, atEdge.x, 1e-3);

    // Zooming back out pulls the picture inside the narrower limits.
    pinch(-3000);
    EXPECT_LE(picture().max().x, h.maxX + 1e-3);
    EXPECT_GE(picture().min().x, h.minX - 1e-3);
    EXPECT_NEAR(picture().max().x, h.default_maxX, 1e-3);
}

TEST_F(Camera, LiftingOneFingerOfAPinchPansWithoutAJump) {
    auto& g = open();
    pinch(300, /*lift=*/false);
    auto& in = engine->input();
    in.fingerUp(1);
    frames(1);
    const pg::Vec3 before = g.spriteController->position();
    const float x0 = 540 - 100 - 150;  // where finger 0 ended the pinch
    const pg::Vec3 w0 = camera().screenToWorldPoint({x0, 960, 10});
    in.fingerMove(0, {x0 + 30, 960});
    frames(1);
    in.fingerMove(0, {x0 + 60, 960});
    frames(1);
    const pg::Vec3 w1 = camera().screenToWorldPoint({x0 + 60, 960, 10});
    const float moved = g.spriteController->position().x - before.x;
    EXPECT_GT(moved, 0.0f);
    EXPECT_LE(moved, w1.x - w0.x + 1e-3);  // never more than the finger went
    in.fingerUp(0);
    frames(1);
}

TEST_F(Camera, IdleHandAfterTenSecondsUntilTheNextPress) {
    open();
    auto* hand = handler().tutorial;
    seconds(9.9f);
    EXPECT_FALSE(hand->activeSelf());
    seconds(0.2f);
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_TRUE(handler().tutorialShown);
    tapScreen({540, 1500});
    EXPECT_FALSE(hand->activeSelf());
    seconds(5);
    EXPECT_FALSE(hand->activeSelf());  // the timer started again with the press
}

TEST_F(Camera, TapAfterAPinchColoursAgain) {
    auto& g = open();
    pinch(150);
    tapCell(0, 0);
    EXPECT_EQ(g.totalColorPixels, 1);
}

TEST_F(Camera, GestureHintFadesAtTheFirstTouchOnThePictureOnly) {
    auto& g = open();
    auto* hint = g.Randomhide->getComponent<pg::OpacityGroup>();
    ASSERT_NE(hint, nullptr);
    // A press on a control is not a gesture on the picture.
    const pg::Rect control = pg::RectTransform::of(*g.topIcons->child(2)).screenRect();  // reset view
    ASSERT_EQ(g.topIcons->child(2)->name(), "resetButtonClick");
    auto& in = engine->input();
    in.fingerDown(0, {control.x + control.width / 2, control.y + control.height / 2});
    frames(1);
    in.fingerUp(0);
    frames(40);
    EXPECT_FLOAT_EQ(hint->alpha(), 1);
    pinch(150);
    frames(40);
    EXPECT_FLOAT_EQ(hint->alpha(), 0);
    EXPECT_TRUE(g.Randomhide->activeSelf()) << "faded, not hidden: the tools are still shown";
}
