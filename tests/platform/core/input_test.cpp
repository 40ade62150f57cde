// Finger events become touches and the primary pointer, a frame at a time.
#include <gtest/gtest.h>

#include "platform/core/input.h"

using namespace pg;

// Both events arrive before one sample(), so the first sample reports only the press and the
// release is held back to the second. Reporting them together would give a tap that is pressed but
// never held.
TEST(Input, QuickTapWithinOneFrameIsNotLost) {
    Input in;
    in.fingerDown(0, {10, 20});
    in.fingerUp(0, {10, 20});
    in.sample();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_FALSE(in.pointerReleased());
    in.sample();
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
    in.sample();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.pointerReleased());
}

TEST(Input, TouchPhasesAndDeltas) {
    Input in;
    in.fingerDown(0, {0, 0});
    in.fingerDown(1, {100, 100});
    in.sample();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Began);
    in.fingerMove(1, {110, 95});
    in.sample();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Moved);
    // The delta runs from the previous sample to this one: 110 - 100 = 10 and 95 - 100 = -5.
    EXPECT_EQ(in.getTouch(1).deltaPosition, (Vec2{10, -5}));
    // Both fingers are still down here, and the next sample counts only one of them.
    in.multiTouchEnabled = false;
    in.sample();
    EXPECT_EQ(in.touchCount(), 1);
    in.fingerUp(0);
    in.sample();
    // A lifted touch stays readable for one sample as Ended, which is when the pointer reports its
    // release.
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in.pointerReleased());
}

TEST(Input, BackKeyLastsOneFrame) {
    Input in;
    in.pressBack();
    in.sample();
    EXPECT_TRUE(in.backPressed());
    in.sample();
    EXPECT_FALSE(in.backPressed());
}
