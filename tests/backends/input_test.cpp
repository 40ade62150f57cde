// SDL events to the engine's fingers: mouse, simulated pan and pinch, real touches, the back key, closing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "backends/sdl/sdl_input.h"

using namespace pg;

namespace {

// A 270 x 480 window on a 540 x 960 drawable (HiDPI x 2), fed frame by frame.
class Desk {
public:
    Desk() { in.setSurface(270, 480, 540, 960); }

    // One frame: the events, then the input's view of them.
    void frame(std::vector<SDL_Event> events, double dt = 1.0 / 60) {
        // The clock moves before the events are handled, so tests control time through dt and
        // never wait. Touches are read only after endFrame and sample have passed the frame's
        // fingers on to input.
        now += dt;
        in.beginFrame(now);
        // handle stands before && so that every event reaches the input even after a close; once
        // false, open stays false.
        for (const SDL_Event& e : events) open = in.handle(e, input) && open;
        in.endFrame(input);
        input.sample();
    }
    // Gives nullptr when no such finger is present. Fetch it again after each frame instead of
    // keeping the pointer.
    const Touch* finger(int id) const {
        for (const Touch& t : input.touches())
            if (t.fingerId == id) return &t;
        return nullptr;
    }
    // -1 stands for a missing finger, as a real distance is never negative.
    float spread() const {
        const Touch *a = finger(0), *b = finger(1);
        return a && b ? Vec2::distance(a->position, b->position) : -1;
    }

    SdlInput in;
    Input input;
    double now = 0;
    bool open = true;
};

// x and y are window units from the top left, not drawable pixels. The last argument is the mouse
// id, which SDL sets to SDL_TOUCH_MOUSEID for clicks it makes from touches.
SDL_Event button(Uint32 type, Uint8 which, int x, int y, Uint32 mouse = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    e.button.which = mouse;
    return e;
}
SDL_Event motion(int x, int y, Uint32 mouse = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = mouse;
    return e;
}
SDL_Event wheel(float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = notches;
    // The whole-number field loses fractions: 0.5 notches gives 0 here and 0.5 in preciseY.
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}
// Unlike the mouse events, SDL gives touch positions as fractions of the window, 0 to 1 from the
// top left.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event key(SDL_Keycode k, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
}

}  // namespace

TEST(DesktopInput, LeftButtonIsFingerZeroInDrawablePixelsFromTheBottom) {
    Desk d;
    d.frame({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20)});
    ASSERT_TRUE(d.input.pointerPressed());
    EXPECT_FLOAT_EQ(d.input.pointerPosition().x, 21);         // (10 + 0.5) * 2
    EXPECT_FLOAT_EQ(d.input.pointerPosition().y, 960 - 41);   // flipped, (20 + 0.5) * 2
    d.frame({motion(60, 20)});
    ASSERT_EQ(d.input.touchCount(), 1);
    EXPECT_EQ(d.input.getTouch(0).phase, TouchPhase::Moved);
    // 50 window units at two pixels each.
    EXPECT_FLOAT_EQ(d.input.getTouch(0).deltaPosition.x, 100);
    d.frame({button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 60, 20)});
    EXPECT_TRUE(d.input.pointerReleased());
    d.frame({motion(80, 80)});
    EXPECT_EQ(d.input.touchCount(), 0) << "a free mouse moves no finger";
}

TEST(DesktopInput, RightDragIsTwoFingersPanningTogether) {
    Desk d;
    d.frame({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 200)});
    ASSERT_EQ(d.input.touchCount(), 2);
    const float span = d.spread();
    EXPECT_GT(span, 20);
    // Ten units right and ten up; doubled, and with y flipped, both fingers move by (20, 20).
    d.frame({motion(110, 190)});
    ASSERT_EQ(d.input.touchCount(), 2);
    for (const Touch& t : d.input.touches()) {
        EXPECT_FLOAT_EQ(t.deltaPosition.x, 20);
        EXPECT_FLOAT_EQ(t.deltaPosition.y, 20);
    }
    EXPECT_FLOAT_EQ(d.spread(), span) << "a pan keeps the fingers' distance";
    d.frame({button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 110, 190)});
    for (const Touch& t : d.input.touches()) EXPECT_EQ(t.phase, TouchPhase::Ended);
    // Lifted fingers are reported as Ended for one frame and are gone in the next.
    d.frame({});
    EXPECT_EQ(d.input.touchCount(), 0);
}

TEST(DesktopInput, WheelPinchesAboutTheCursorAndLiftsWhenIdle) {
    Desk d;
    // The wheel event built here carries no position, so the cursor has to be placed first.
    d.frame({motion(135, 240)});  // the middle of the window
    d.frame({wheel(1)});
    ASSERT_EQ(d.input.touchCount(), 2);
    const float start = d.spread();
    const Vec2 centre = (d.finger(0)->position + d.finger(1)->position) * 0.5f;
    // (135 + 0.5) * 2 = 271, and below it (240 + 0.5) * 2 = 481, counted from the top.
    EXPECT_NEAR(centre.x, 271, 0.01f);
    EXPECT_NEAR(centre.y, 960 - 481, 0.01f);
    // The wheel's own frame only puts the fingers down; their movement shows one frame later, so
    // each wheel step is followed by an empty frame.
    d.frame({});
    const float zoomed = d.spread();
    EXPECT_GT(zoomed, start * 1.05f) << "the first notch spreads the fingers in the next frame";
    d.frame({wheel(-2)});
    d.frame({});
    EXPECT_LT(d.spread(), zoomed) << "wheel down closes them";
    EXPECT_TRUE(d.in.pinching());
    // Half a second without wheel events at 60 frames a second.
    for (int i = 0; i < 30; ++i) d.frame({});
    EXPECT_FALSE(d.in.pinching());
    EXPECT_EQ(d.input.touchCount(), 0);
    EXPECT_FLOAT_EQ(d.input.scrollDelta(), 0);
    d.frame({wheel(-1)});
    EXPECT_FLOAT_EQ(d.input.scrollDelta(), -1) << "scroll views hear the wheel too";
}

TEST(DesktopInput, RealTouchesAreFingersAndTheirMouseEchoIsIgnored) {
    Desk d;
    d.frame({finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID)});
    ASSERT_EQ(d.input.touchCount(), 1);
    EXPECT_EQ(d.input.getTouch(0).fingerId, 0);
    // 0.25 * 540; for y, 960 - 0.75 * 960 = 240. Touches get no half-pixel offset as the mouse
    // does.
    EXPECT_FLOAT_EQ(d.input.getTouch(0).position.x, 135);
    EXPECT_FLOAT_EQ(d.input.getTouch(0).position.y, 240);
    d.frame({finger(SDL_FINGERDOWN, 91, 0.75f, 0.75f)});
    ASSERT_EQ(d.input.touchCount(), 2);
    EXPECT_EQ(d.input.getTouch(1).fingerId, 1);
    d.frame({finger(SDL_FINGERUP, 77, 0.25f, 0.75f), finger(SDL_FINGERMOTION, 91, 0.8f, 0.75f)});
    // The extra frame lets the lifted finger disappear. The other one then comes first in the list
    // but keeps id 1, and its x is 0.8 * 540 = 432.
    d.frame({});
    ASSERT_EQ(d.input.touchCount(), 1);
    EXPECT_EQ(d.input.getTouch(0).fingerId, 1);
    EXPECT_FLOAT_EQ(d.input.getTouch(0).position.x, 432);
    d.frame({finger(SDL_FINGERDOWN, 12, 0.5f, 0.5f)});
    EXPECT_NE(d.finger(0), nullptr) << "a new touch takes the free id 0 again";
}

TEST(DesktopInput, EscapeAndBackspaceAreBackAndClosingEndsTheRun) {
    struct Case {
        SDL_Keycode key;
        Uint8 repeat;
        bool back;
    };
    // The repeated Escape shows that holding the key goes back only once, and Space that other
    // keys do not go back.
    for (const Case c : {Case{SDLK_ESCAPE, 0, true}, Case{SDLK_BACKSPACE, 0, true}, Case{SDLK_AC_BACK, 0, true},
                         Case{SDLK_ESCAPE, 1, false}, Case{SDLK_SPACE, 0, false}}) {
        // A new Desk per case, so a press cannot carry over into the next.
        Desk d;
        d.frame({key(c.key, c.repeat)});
        EXPECT_EQ(d.input.backPressed(), c.back) << SDL_GetKeyName(c.key) << " repeat " << int(c.repeat);
    }
    Desk d;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    d.frame({close});
    EXPECT_FALSE(d.open);
    // Needs its own Desk, because the first one's open flag is already false and would stay so.
    Desk q;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    q.frame({quit});
    EXPECT_FALSE(q.open);
}
