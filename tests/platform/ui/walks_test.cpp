// The hit test and the draw list, which hand rects down the tree, against each object's own queries.
#include <string>
#include <vector>

#include "ui_fixture.h"

using namespace pg;
using pg::uitest::expectRect;
using pg::uitest::UiTest;

namespace {

struct ScreenCase {
    const char* name;
    int width, height;
};

class Walks : public UiTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    GameObject* holder = nullptr;  // a plain root with a group, holding a second canvas
    Canvas* top = nullptr;
    GameObject* panel = nullptr;   // masked, faded
    GameObject* inner = nullptr;   // masked inside the panel
    UiImage* spun = nullptr;       // under a rotated parent
    UiImage* bare = nullptr;       // on an object that has no RectTransform yet
    Text* label = nullptr;

    void build() {
        engine.setScreenSize(GetParam().width, GetParam().height);
        image("backdrop", canvasObject, {0.5f, 0.5f}, {1080, 1920});

        holder = GameObject::create("holder");
        holder->addComponent<OpacityGroup>().setAlpha(0.5f);
        GameObject* topObject = GameObject::create("top", holder);
        top = &topObject->addComponent<Canvas>();

        panel = rect("panel", topObject, {0.5f, 0.5f}, {600, 800}, {-100, 50});
        panel->addComponent<RectMask>();
        panel->addComponent<OpacityGroup>().setAlpha(0.8f);
        GameObject* turn = rect("turn", panel, {0.5f, 0.5f}, {300, 300}, {0, 200});
        turn->transform().setLocalEulerAngles({0, 0, 30});
        spun = &image("spun", turn, {0.5f, 0.5f}, {300, 300});
        spun->setColor({1, 0.5f, 1, 0.7f});
        spun->gameObject().addComponent<OpacityGroup>().setAlpha(0.9f);

        inner = rect("inner", panel, {0.5f, 0}, {500, 200}, {0, 150});
        inner->addComponent<RectMask>();
        label = &rect("label", inner, {0, 0.5f}, {700, 80}, {300, 0})->addComponent<Text>();
        label->setText("Paint");

        GameObject* plain = GameObject::create("plain", topObject);
        plain->transform().setLocalPosition({-300, -500, 0});
        bare = &plain->addComponent<UiImage>();
    }

    // Intersection of the screen rects of the enabled masks above an object.
    static bool clipAbove(const GameObject& o, Rect& clip) {
        bool clipped = false;
        for (const GameObject* p = o.parent(); p; p = p->parent())
            if (auto* m = p->getComponent<RectMask>(); m && m->enabled()) {
                const Rect r = RectTransform::of(const_cast<GameObject&>(*p)).screenRect();
                clip = clipped ? intersectRects(clip, r) : r;
                clipped = true;
            }
        return clipped;
    }
};

TEST_P(Walks, DrawItemsMatchEachGraphicsOwnQueries) {
    build();
    std::vector<UiDrawItem> items;
    UiRegistry::instance().collectDrawList(items);  // first: the bare image gets its rect from the walk
    std::vector<std::string> names;
    for (const UiDrawItem& it : items) names.push_back(it.graphic->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"backdrop", "spun", "label", "plain"}));

    for (const UiDrawItem& it : items) {
        SCOPED_TRACE(it.graphic->gameObject().name());
        // Alpha through three groups, one of them above the canvas: same factors, same order.
        EXPECT_EQ(it.color, it.graphic->drawColor());
        const RectTransform& rt = it.graphic->rectTransform();
        expectRect(it.localRect, it.image ? it.image->drawRect() : rt.rect(), 1e-4f);
        const auto corners = rt.screenCorners();
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(it.corners[k].x, corners[k].x, 1e-3f) << k;
            EXPECT_NEAR(it.corners[k].y, corners[k].y, 1e-3f) << k;
        }
        Rect clip{};
        ASSERT_EQ(it.clipped, clipAbove(it.graphic->gameObject(), clip));
        if (it.clipped) expectRect(it.clip, clip, 1e-3f);
    }
    EXPECT_FLOAT_EQ(items[1].color.a, 0.7f * 0.9f * 0.8f * 0.5f);
}

TEST_P(Walks, TouchesFollowEachGraphicsOwnRect) {
    build();
    frames(1);
    // The bare image keeps the place its Transform gave it (a 100-unit square round its position);
    // the hit test makes its RectTransform on the way.
    const float s = top->scaleFactor();
    const Vec2 c{GetParam().width / 2.f - 300 * s, GetParam().height / 2.f - 500 * s};
    EXPECT_EQ(bare->gameObject().getComponent<RectTransform>(), nullptr);
    EXPECT_EQ(events.raycast(c), &bare->gameObject());
    expectRect(bare->rectTransform().screenRect(), {c.x - 50 * s, c.y - 50 * s, 100 * s, 100 * s});
    const RectTransform& spunRect = spun->rectTransform();
    const RectTransform& panelRect = RectTransform::of(*panel);
    // Across the rotated image's bounds: inside the turned square (and the mask) it is hit, in the
    // corners of its bounds it is not, whatever the screen's scale.
    const Rect bounds = spunRect.screenRect();
    int hits = 0, misses = 0;
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) {
            const Vec2 p{bounds.x + bounds.width * i / 10.f, bounds.y + bounds.height * j / 10.f};
            const bool want = spunRect.containsScreenPoint(p) && panelRect.containsScreenPoint(p);
            EXPECT_EQ(events.raycast(p) == &spun->gameObject(), want) << p.x << "," << p.y;
            (want ? hits : misses)++;
        }
    EXPECT_GT(hits, 20);
    EXPECT_GT(misses, 20);

    // Text in the inner mask: inside both masks it takes the touch, past the inner one it does not.
    const Rect innerRect = RectTransform::of(*inner).screenRect();
    const float y = label->rectTransform().screenRect().center().y;
    EXPECT_EQ(events.raycast({innerRect.x + innerRect.width * 0.9f, y}), &label->gameObject());
    EXPECT_NE(events.raycast({innerRect.xMax() + 5, y}), &label->gameObject());
}

INSTANTIATE_TEST_SUITE_P(Screens, Walks,
                         ::testing::Values(ScreenCase{"Reference", 1080, 1920}, ScreenCase{"SmallPhone", 720, 1280},
                                           ScreenCase{"Tablet", 1536, 2048}),
                         [](const auto& info) { return std::string(info.param.name); });

// A row that fits its content grows inside another row in the middle of a frame's sync; the touch in
// that same frame already finds the button where the outer row moved it.
TEST_F(UiTest, NestedRowsSettleBeforeTheTouch) {
    GameObject* outer = rect("outer", canvasObject, {0.5f, 1}, {400, 0});
    auto& outerRow = outer->addComponent<LinearLayout>();
    outerRow.setAxis(LinearLayout::Axis::Vertical);
    outerRow.setFitContent(true);
    GameObject* innerRow = rect("inner", outer, {0.5f, 1}, {400, 0});
    auto& row = innerRow->addComponent<LinearLayout>();
    row.setAxis(LinearLayout::Axis::Vertical);
    row.setFitContent(true);
    rect("first", innerRow, {0.5f, 1}, {400, 100});
    GameObject* extra = rect("extra", innerRow, {0.5f, 1}, {400, 200});
    extra->setActive(false);
    int clicks = 0;
    button("after", outer, {0.5f, 1}, {400, 100}, &clicks);
    frames(1);
    // The button sits below the inner row: 1920 - 100 at its top.
    expectRect(RectTransform::of(*outer->child(1)).screenRect(), {340, 1720, 400, 100});

    extra->setActive(true);  // no query runs before the next frame's sync
    tap({540, 1570});       // where the button is once the inner row is 300 tall
    EXPECT_EQ(clicks, 1);
    expectRect(RectTransform::of(*outer->child(1)).screenRect(), {340, 1520, 400, 100});
}

TEST_F(UiTest, CanvasesInDrawOrderAcrossScenesAndSortingOrders) {
    GameObject* kept = GameObject::create("kept");
    kept->addComponent<Canvas>();
    engine.keepAcrossScenes(kept);
    GameObject* late = GameObject::create("late");
    late->addComponent<Canvas>();
    GameObject* back = GameObject::create("back");
    back->addComponent<Canvas>().setSortingOrder(-1);
    rect("nested", late, {0.5f, 0.5f}, {10, 10})->addComponent<Canvas>();  // only a rect of its parent

    auto names = [](const std::vector<Canvas*>& cs) {
        std::vector<std::string> out;
        for (Canvas* c : cs) out.push_back(c->gameObject().name());
        return out;
    };
    // Sorting order first, then the active scene's roots before the persistent ones.
    const std::vector<std::string> want{"back", "Canvas", "late", "kept"};
    EXPECT_EQ(names(UiRegistry::instance().canvasesInDrawOrder()), want);
    std::vector<Canvas*> reused{canvas, canvas, canvas, canvas, canvas, canvas};
    UiRegistry::instance().canvasesInDrawOrder(reused);
    EXPECT_EQ(names(reused), want);

    late->transform().setAsFirstSibling();
    EXPECT_EQ(names(UiRegistry::instance().canvasesInDrawOrder()),
              (std::vector<std::string>{"back", "late", "Canvas", "kept"}));
}

}  // namespace

// A panel scaled to nothing (closed by its pop animation) takes no touches anywhere, not even at
// the corner its squashed rect collapses to.
TEST(UiWalks, RectScaledToNothingTakesNoTouches) {
    pg::Engine engine;
    pg::EventSystem events;
    auto* canvas = pg::GameObject::create("Canvas");
    canvas->addComponent<pg::Canvas>();
    auto* panel = pg::GameObject::create("panel", canvas);
    panel->addComponent<pg::RectTransform>().stretch();
    panel->addComponent<pg::UiImage>();
    engine.step();
    EXPECT_EQ(events.raycast({5, 5}), panel);
    for (pg::Vec3 s : {pg::Vec3{0, 0, 0}, pg::Vec3{0, 1, 1}, pg::Vec3{1, 0, 1}}) {
        panel->transform().setLocalScale(s);
        engine.step();
        for (pg::Vec2 p : {pg::Vec2{0, 0}, pg::Vec2{5, 5}, pg::Vec2{540, 960}}) EXPECT_EQ(events.raycast(p), nullptr);
    }
    panel->transform().setLocalScale({1, 1, 0});  // flat in depth only: still a full rect on screen
    engine.step();
    EXPECT_EQ(events.raycast({540, 960}), panel);
}
