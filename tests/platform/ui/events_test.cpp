// Touches reaching controls: clicks, what blocks them, drags that cancel them, and the selected control.
#include <string>
#include <vector>

#include "platform/render/pointer_hooks.h"
#include "ui_fixture.h"

using namespace pg;

namespace {

using pg::uitest::UiTest;

constexpr Vec2 kCentre{540, 960};
constexpr Vec2 kOutside{540, 100};

struct ClickCase {
    const char* name;
    bool interactable;
    bool groupBlocks;        // blocksInput of an opacity group above the button
    bool groupInteractable;  // interactable of that group
    Vec2 release;
    int clicks;
};

class ButtonClicks : public UiTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClicks, PressAndReleaseOnTheSameInteractableButton) {
    const ClickCase& c = GetParam();
    int backdropClicks = 0, clicks = 0;
    button("backdrop", canvasObject, {0.5f, 0.5f}, {1080, 1920}, &backdropClicks);
    GameObject* panel = rect("panel", canvasObject, {0.5f, 0.5f}, {600, 600});
    auto& group = panel->addComponent<OpacityGroup>();
    group.setBlocksInput(c.groupBlocks);
    group.setInteractable(c.groupInteractable);
    Button& b = button("ok", panel, {0.5f, 0.5f}, {300, 200}, &clicks);
    b.setInteractable(c.interactable);
    std::vector<std::string> observed;
    events.clicks().addListener([&](GameObject& o) { observed.push_back(o.name()); });

    press(kCentre);
    if (c.release != kCentre) moveTo(c.release);
    lift();

    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(observed.size(), static_cast<std::size_t>(c.clicks + backdropClicks));
    // A group that lets touches through hands them to what lies beneath.
    EXPECT_EQ(backdropClicks, !c.groupBlocks && c.release == kCentre ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClicks,
    ::testing::Values(ClickCase{"Tap", true, true, true, kCentre, 1},
                      ClickCase{"ReleasedOutside", true, true, true, kOutside, 0},
                      ClickCase{"ReleasedElsewhereOnIt", true, true, true, kCentre + Vec2{140, 90}, 1},
                      ClickCase{"NotInteractable", false, true, true, kCentre, 0},
                      ClickCase{"GroupNotInteractable", true, true, false, kCentre, 0},
                      ClickCase{"GroupLetsTouchesThrough", true, false, true, kCentre, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, TopmostGraphicTakesTheTouch) {
    int lower = 0, upper = 0, overlay = 0;
    button("lower", canvasObject, {0.5f, 0.5f}, {400, 400}, &lower);
    button("upper", canvasObject, {0.5f, 0.5f}, {200, 200}, &upper);  // later sibling: drawn over
    tap(kCentre);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 1);

    // A label without raycastTarget over the button lets the touch reach it.
    auto& label = image("label", canvasObject, {0.5f, 0.5f}, {400, 400});
    label.setRaycastTarget(false);
    tap(kCentre);
    EXPECT_EQ(upper, 2);

    // A canvas with a higher sorting order is in front, wherever it sits in the scene.
    GameObject* top = GameObject::create("Top");
    top->addComponent<Canvas>().setSortingOrder(5);
    top->transform().setAsFirstSibling();
    button("overlay", top, {0.5f, 0.5f}, {100, 100}, &overlay);
    tap(kCentre);
    EXPECT_EQ(overlay, 1);
    EXPECT_EQ(upper, 2);
}

TEST_F(UiTest, DragInsideAScrollViewCancelsTheClick) {
    GameObject* view = rect("view", canvasObject, {0.5f, 0.5f}, {1080, 300});
    view->addComponent<UiImage>();
    auto& scroll = view->addComponent<ScrollView>();
    GameObject* content = rect("content", view, {0, 0.5f}, {3000, 300});
    scroll.setContent(&RectTransform::of(*content));
    int clicks = 0;
    button("tab", content, {0, 0.5f}, {400, 300}, &clicks, {300, 0});
    const Vec2 onTab = centerOf(content->child(0));

    drag(onTab, onTab + Vec2{-200, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(scroll.scrollPosition(), 150);

    // A press that stays under the threshold is still a tap.
    const Vec2 again = centerOf(content->child(0));
    drag(again, again + Vec2{-5, 0}, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, PressingAControlSelectsItAndEmptySpaceClearsIt) {
    Button& a = button("a", canvasObject, {0.5f, 0.5f}, {200, 200}, nullptr, {0, 300});
    Button& b = button("b", canvasObject, {0.5f, 0.5f}, {200, 200}, nullptr, {0, -300});
    image("plain", canvasObject, {0.5f, 0.5f}, {200, 200}, {0, 600});
    GameObject* seenInHandler = nullptr;
    a.onClick().addListener([&] { seenInHandler = events.currentSelected(); });

    tap(centerOf(&a.gameObject()));
    EXPECT_EQ(seenInHandler, &a.gameObject());  // the click handler sees the control just pressed
    EXPECT_EQ(events.currentSelected(), &a.gameObject());
    EXPECT_EQ(a.currentState(), SelectionState::Selected);
    engine.step();
    EXPECT_EQ(events.currentSelected(), &a.gameObject());  // it stays until the next press

    tap(centerOf(&b.gameObject()));
    EXPECT_EQ(events.currentSelected(), &b.gameObject());
    EXPECT_EQ(a.currentState(), SelectionState::Normal);

    press(kOutside);  // nothing there
    EXPECT_EQ(events.currentSelected(), nullptr);
    lift();

    tap(centerOf(&b.gameObject()));
    tap(kCentre + Vec2{0, 600});  // a plain image is not a control
    EXPECT_EQ(events.currentSelected(), nullptr);

    b.setInteractable(false);
    tap(centerOf(&b.gameObject()));
    EXPECT_EQ(events.currentSelected(), nullptr);

    events.setSelected(&a.gameObject());
    destroy(&a.gameObject());
    engine.step();
    EXPECT_EQ(events.currentSelected(), nullptr);
}

TEST_F(UiTest, PressTintAndPointerOverUi) {
    PointerHooks hooks;  // the world's pointer hooks hear when the interface has the pointer
    Button& b = button("b", canvasObject, {0.5f, 0.5f}, {200, 200}, nullptr);
    Graphic* g = b.targetGraphic();
    ASSERT_NE(g, nullptr);
    g->setColor(Color{1, 0, 0, 1});

    press(kCentre);
    EXPECT_TRUE(events.isPointerOverUi());
    EXPECT_TRUE(hooks.blockedByUi());
    EXPECT_EQ(g->tint(), b.colors().pressed);
    EXPECT_EQ(g->color(), (Color{1, 0, 0, 1}));  // the game's colour is left alone
    moveTo(kOutside);
    EXPECT_FALSE(events.isPointerOverUi());
    EXPECT_FALSE(hooks.blockedByUi());
    EXPECT_EQ(g->tint(), b.colors().selected);
    lift();

    b.setInteractable(false);
    EXPECT_EQ(g->tint(), b.colors().disabled);
    EXPECT_EQ(g->drawColor().a, b.colors().disabled.a);
}

}  // namespace
