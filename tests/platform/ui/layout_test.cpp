// Rect layout against the portrait reference canvas, on the reference screen and on a smaller one.
#include <cmath>

#include "ui_fixture.h"

using namespace pg;
using pg::uitest::expectRect;
using pg::uitest::UiTest;

namespace {

struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Rect want;  // on the 1080 x 1920 screen; the 540 x 960 screen gives exactly half
};

class RectLayout : public pg::uitest::UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayout, ScreenRectOnReferenceAndHalfScreens) {
    const LayoutCase& c = GetParam();
    GameObject* o = GameObject::create("o", canvasObject);
    RectTransform& rt = RectTransform::of(*o);
    rt.setLayout(c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchored);
    expectRect(rt.screenRect(), c.want);

    engine.setScreenSize(540, 960);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    expectRect(rt.screenRect(), {c.want.x / 2, c.want.y / 2, c.want.width / 2, c.want.height / 2});
    // The layout itself is in canvas units and does not change with the screen.
    EXPECT_NEAR(rt.rect().width, c.want.width, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayout,
    ::testing::Values(
        LayoutCase{"CentrePoint", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {440, 910, 200, 100}},
        LayoutCase{"OffsetPoint", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {100, -60}, {540, 850, 200, 100}},
        LayoutCase{"TopRightPivot", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}, {970, 1860, 100, 50}},
        LayoutCase{"BottomLeftPivotCentre", {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}},
        LayoutCase{"StretchBoth", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -60}, {-10, -10}, {10, 20, 1040, 1860}},
        LayoutCase{"StretchWidthTopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, 0}, {0, 1720, 1080, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, NestedRectsFollowTheirParents) {
    GameObject* panel = GameObject::create("panel", canvasObject);
    RectTransform& p = RectTransform::of(*panel);
    p.setLayout({0, 0}, {0, 0}, {0, 0}, {500, 400}, {100, 200});
    GameObject* bar = GameObject::create("bar", panel);
    RectTransform& b = RectTransform::of(*bar);
    b.setLayout({0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-20, 50}, {0, 0});
    expectRect(b.screenRect(), {110, 375, 480, 50});

    // Resizing the parent keeps the child's anchored placement and stretches it.
    p.setSizeDelta({700, 400});
    expectRect(b.screenRect(), {110, 375, 680, 50});
    EXPECT_EQ(b.anchoredPosition(), (Vec2{0, 0}));

    // Scale on the parent scales everything below around the parent's pivot.
    panel->transform().setLocalScale({0.5f, 0.5f, 1});
    expectRect(b.screenRect(), {105, 287.5f, 340, 25});

    // Offsets are the rect's corners against its anchor corners.
    EXPECT_EQ(b.offsetMin(), (Vec2{10, -25}));
    EXPECT_EQ(b.offsetMax(), (Vec2{-10, 25}));
}

TEST_F(UiTest, TransformMovesAndReparentsKeepLayoutConsistent) {
    GameObject* panel = GameObject::create("panel", canvasObject);
    RectTransform& p = RectTransform::of(*panel);
    p.place({0.5f, 0.5f}, {400, 400});
    GameObject* item = GameObject::create("item", panel);
    RectTransform& it = RectTransform::of(*item);
    it.place({0, 0}, {100, 100}, {50, 50});  // pinned to the panel's bottom-left corner

    // The pivot of a UI object is its world position in screen pixels.
    EXPECT_EQ(item->transform().position().xy(), (Vec2{390, 810}));

    // A tween moving the local position moves the anchored position with it.
    item->transform().setLocalPosition(item->transform().localPosition() + Vec3{30, 0, 0});
    EXPECT_EQ(it.anchoredPosition(), (Vec2{80, 50}));
    expectRect(it.screenRect(), {420, 810, 100, 100});

    // Re-parenting with the local values kept keeps the anchored placement in the new parent.
    GameObject* other = GameObject::create("other", canvasObject);
    RectTransform::of(*other).place({0, 0}, {200, 200}, {0, 0}, {0, 0});
    item->transform().setParent(&other->transform(), false);
    EXPECT_EQ(it.anchoredPosition(), (Vec2{80, 50}));
    expectRect(it.screenRect(), {80, 50, 100, 100});

    // Keeping the world placement keeps it on screen.
    item->transform().setParent(&panel->transform(), true);
    expectRect(it.screenRect(), {80, 50, 100, 100});
    EXPECT_EQ(it.anchoredPosition(), (Vec2{-260, -710}));
}

TEST_F(UiTest, CanvasMatchBlendsWidthAndHeight) {
    engine.setScreenSize(1536, 2048);  // a 4:3 tablet
    canvas->setMatchWidthOrHeight(0);
    EXPECT_NEAR(canvas->scaleFactor(), 1536.0f / 1080, 1e-5f);
    canvas->setMatchWidthOrHeight(1);
    EXPECT_NEAR(canvas->scaleFactor(), 2048.0f / 1920, 1e-5f);
    canvas->setMatchWidthOrHeight(0.5f);
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(1536.0f / 1080 * 2048.0f / 1920), 1e-5f);
    // The canvas fills the screen whatever the blend.
    expectRect(canvas->rectTransform().screenRect(), {0, 0, 1536, 2048}, 1e-2f);
}

TEST_F(UiTest, RowLayoutFitsContentAndPlacesChildren) {
    GameObject* strip = GameObject::create("strip", canvasObject);
    RectTransform::of(*strip).place({0, 0.5f}, {0, 120}, {0, 0}, {0, 0.5f});
    auto& row = strip->addComponent<LinearLayout>();
    row.setSpacing(10);
    row.setPadding(5, 0, 5, 0);
    row.setFitContent(true);
    GameObject* kids[3];
    for (int i = 0; i < 3; ++i) kids[i] = rect("b", strip, {0.5f, 0.5f}, {100, 100});
    EXPECT_NEAR(RectTransform::of(*strip).rect().width, 5 + 3 * 100 + 2 * 10 + 5, 1e-4f);
    expectRect(RectTransform::of(*kids[1]).screenRect(), {115, 910, 100, 100});

    // A hidden child gives up its slot; a scaled one keeps it.
    kids[0]->setActive(false);
    kids[1]->transform().setLocalScale({0.85f, 0.85f, 1});
    EXPECT_NEAR(RectTransform::of(*strip).rect().width, 5 + 2 * 100 + 10 + 5, 1e-4f);
    expectRect(RectTransform::of(*kids[2]).screenRect(), {115, 910, 100, 100});
}

}  // namespace
