// The small animated pieces: the title's colour fade and fill, the pulsing control and the video
// tutorial panel of the pixel-art screen.
#include "game/game_fixture.h"

#include "game/video_tutorial.h"
#include "home/animation_manager.h"
#include "home/continue.h"
#include "home/title_animation.h"
#include "platform/motion/motion.h"
#include "platform/ui/engine_systems.h"
#include "platform/ui/ui.h"

namespace {

// Drives four small pieces of screen animation frame by frame and compares their state with
// hand-worked timings. The fixture starts the engine, builds the engine systems on it and makes a
// canvas; each test hangs its objects under that canvas, then advances time with frames() or
// seconds() and reads back colours, fill amounts, scales or toggles. The timings assume 60 frames
// a second. SetUp needs the base fixture first because the systems take the engine by reference,
// and TearDown drops them before the base for the same reason.
class PiecesTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        systems = std::make_unique<pg::EngineSystems>(*engine);
        canvas = pg::GameObject::create("Canvas");
        canvas->addComponent<pg::Canvas>();
    }
    void TearDown() override {
        systems.reset();
        GameFixture::TearDown();
    }
    std::unique_ptr<pg::EngineSystems> systems;
    pg::GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(PiecesTest, TitleRestsThenBlendsToTheNextColourAndWraps) {
    auto* o = pg::GameObject::create("title", canvas);
    auto& text = o->addComponent<pg::Text>();
    const pg::Color a = pg::Color::bytes(255, 0, 0), b = pg::Color::bytes(0, 0, 255), c = pg::Color::bytes(0, 255, 0);
    text.setColor(a);
    // Kept inactive while the component is added and given its text and colours, so that it first
    // runs with both in place.
    o->setActive(false);
    auto& fade = o->addComponent<TitleAnimation>();
    fade.text = &text;
    fade.colorList = {a, b, c};
    o->setActive(true);

    // Nothing moves for at least 5 s; within 10 s the blend has begun.
    seconds(4.9f);
    EXPECT_EQ(text.color(), a);
    EXPECT_FLOAT_EQ(fade.counter, 0);
    int waited = 0;
    // The counter stays at 0 for the whole rest, so its first change marks the start of the blend.
    // The cap of 400 ends the loop if the blend never starts.
    while (fade.counter == 0 && waited < 400) {
        frames(1);
        ++waited;
    }
    // At most 10 - 4.9 = 5.1 s of rest remain, about 306 frames; 320 leaves a little slack.
    EXPECT_LT(waited, 320);
    // 0.04 a frame: about 25 frames to arrive, then the indices move on and it rests again.
    frames(26);
    EXPECT_EQ(fade.currentColorIndex, 1);
    EXPECT_EQ(fade.nextColorIndex, 2);
    EXPECT_NEAR(text.color().b, 1, 0.05f);
    // Two more rounds take the current index from 1 to 2 and then back to 0, which shows the wrap.
    // Each waits up to 11 s, past the longest rest, then runs 27 frames for a blend of about 25.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 11 * 60 && fade.counter == 0; ++i) frames(1);
        frames(27);
    }
    EXPECT_EQ(fade.currentColorIndex, 0);
    EXPECT_EQ(fade.nextColorIndex, 1);

    // Hidden, it stops; shown again, it rests first.
    o->setActive(false);
    o->setActive(true);
    const pg::Color now = text.color();
    seconds(4.9f);
    EXPECT_EQ(text.color(), now);
}

TEST_F(PiecesTest, TitleFillsItsImagesInTurnThenTheIconBounces) {
    auto* title = pg::GameObject::create("title", canvas);
    std::vector<pg::UiImage*> fills;
    for (int i = 0; i < 3; ++i) {
        auto& img = pg::GameObject::create("fill", title)->addComponent<pg::UiImage>();
        img.setType(pg::ImageType::Filled);
        img.setFillAmount(0);
        fills.push_back(&img);
    }
    auto* icon = pg::GameObject::create("icon", title);
    // Starts at nothing, so a scale of 1 at the end can only come from the bounce.
    icon->transform().setLocalScale({0, 0, 0});
    title->addComponent<AnimationManager>().title = title;

    // 1.9 per second: each fill takes about 32 frames.
    frames(16);
    // 16 frames at 1.9 / 60 each make about 0.507.
    EXPECT_NEAR(fills[0]->fillAmount(), 0.5f, 0.05f);
    EXPECT_EQ(fills[1]->fillAmount(), 0);
    frames(20);
    // By frame 36 the first fill, done at about frame 32, is full and the second has had some four
    // frames.
    EXPECT_EQ(fills[0]->fillAmount(), 1);
    EXPECT_GT(fills[1]->fillAmount(), 0);
    EXPECT_EQ(fills[2]->fillAmount(), 0);
    EXPECT_FALSE(pg::MotionService::instance().isTweening(icon));
    frames(70);
    // Three fills need about 96 frames and 106 have run, so the icon's tween has begun but not
    // finished.
    EXPECT_EQ(fills[2]->fillAmount(), 1);
    EXPECT_TRUE(pg::MotionService::instance().isTweening(icon));
    seconds(1.1f);
    EXPECT_FLOAT_EQ(icon->transform().localScale().x, 1);
}

TEST_F(PiecesTest, PulsingObjectSwingsBetweenOneAndOnePointTwo) {
    auto* o = pg::GameObject::create("eventButton", canvas);
    o->addComponent<Continue>();
    // Both start outside the expected range on the wrong side, so the first sample replaces them.
    float lo = 2, hi = 0;
    for (int i = 0; i < 240; ++i) {
        frames(1);
        lo = std::min(lo, o->transform().localScale().x);
        hi = std::max(hi, o->transform().localScale().x);
    }
    EXPECT_NEAR(lo, 1.0f, 0.02f);
    EXPECT_NEAR(hi, 1.2f, 0.02f);
}

TEST_F(PiecesTest, VideoTutorialPlaysOneClipPerPageAndStaysClosedOnceClosed) {
    auto& tutorial = createVideoTutorial(canvas);
    auto* backdrop = &tutorial.gameObject();
    auto* panel = backdrop->child(0);
    EXPECT_FALSE(backdrop->activeSelf());
    tutorial.openTutorialPanel();
    EXPECT_TRUE(backdrop->activeSelf());
    // Read before any frame runs: opening itself must set the starting scale, and the tween then
    // grows it to 1.
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0.5f);
    seconds(0.4f);
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1);

    // Reads the toggles afresh on each call, so one helper serves after every page change.
    auto on = [&] {
        std::vector<bool> v;
        for (auto* t : tutorial.gestureVideo) v.push_back(t->isOn());
        return v;
    };
    EXPECT_EQ(on(), (std::vector<bool>{true, false, false, false}));
    // A new player taps the picture first: it stays.
    const pg::Rect page = pg::RectTransform::of(tutorial.gestureVideo[0]->gameObject()).screenRect();
    const pg::Vec2 middle{page.x + page.width / 2, page.y + page.height / 2};
    // Press and release fall in separate frames so that each is seen as its own step of the tap.
    engine->input().fingerDown(0, middle);
    frames(1);
    engine->input().fingerUp(0, middle);
    frames(1);
    EXPECT_EQ(on(), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(tutorial.gestureVideo[0]->graphic()->enabled());
    tutorial.pager->goToPage(2);
    EXPECT_EQ(GlobalValues::PageCurrent, 2);
    EXPECT_EQ(on(), (std::vector<bool>{false, false, true, false}));
    // Going back a page must also switch off the later clip.
    tutorial.pager->goToPage(1);
    EXPECT_EQ(on(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(tutorial.identifier, 1);

    // Still 0 after opening and paging, so the 1 read at the end comes from closing.
    EXPECT_EQ(GlobalValues::IsLearning.get(), 0);
    tutorial.closeTutorialPanel();
    seconds(0.2f);
    // Halfway through the 0.4 s the closing animation is still showing, so the backdrop must not
    // vanish at once.
    EXPECT_TRUE(backdrop->activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(backdrop->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(GlobalValues::IsLearning.get(), 1);
}
