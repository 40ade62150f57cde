// The scroll view's range and ends along either axis, and the pager's snapping.
#include <vector>

#include "ui_fixture.h"

using namespace pg;
using pg::uitest::UiTest;

namespace {

// Drives scroll and paging views through the engine's own frames and finger input, then compares
// what they report with where their content lands on screen. Two fixtures build the widgets: a
// sideways view over content wider than itself, and three pages with a log of page changes; the
// upright test builds its own view. Positions that are set count at once, while glides,
// spring-backs and snaps move only as the engine steps, so those checks run frames first.
class HorizontalScroll : public UiTest {
protected:
    ScrollView* scroll = nullptr;
    GameObject* content = nullptr;

    HorizontalScroll() {
        GameObject* view = rect("scrollRect", canvasObject, {0.5f, 0.5f}, {1080, 300});
        view->addComponent<UiImage>();
        scroll = &view->addComponent<ScrollView>();
        content = rect("categoryList", view, {0, 0.5f}, {3000, 300});
        scroll->setContent(&RectTransform::of(*content));
    }
    // The view spans the screen's full width, so this is the scroll position with its sign turned:
    // at 960 the content's left edge stands at -960.
    float contentLeft() const { return RectTransform::of(*content).screenRect().x; }
};

TEST_F(HorizontalScroll, PositionIsClampedToTheContent) {
    EXPECT_FLOAT_EQ(scroll->maxScroll(), 1920);
    EXPECT_EQ(scroll->normalizedPosition(), 0);
    struct Case {
        float set, normalized, left;
    };
    // Two values lie outside 0 to 1 on purpose: 1.5 must read back as 1 and put the content at
    // -1920, not at -2880.
    for (Case c : {Case{0.5f, 0.5f, -960}, Case{1.5f, 1, -1920}, Case{-1, 0, 0}, Case{1, 1, -1920}}) {
        scroll->setNormalizedPosition(c.set);
        EXPECT_FLOAT_EQ(scroll->normalizedPosition(), c.normalized) << c.set;
        EXPECT_NEAR(contentLeft(), c.left, 1e-2f) << c.set;
    }
    scroll->setScrollPosition(5000);
    EXPECT_FLOAT_EQ(scroll->scrollPosition(), 1920);

    // A glide lands exactly where asked.
    scroll->scrollTo(0.25f, 0.3f);
    frames(30);
    EXPECT_FLOAT_EQ(scroll->normalizedPosition(), 0.25f);
}

TEST_F(HorizontalScroll, DraggingPastAnEndStretchesThenSpringsBack) {
    press({300, 960});
    moveTo({350, 960});
    moveTo({750, 960});
    const float stretched = scroll->scrollPosition();
    EXPECT_LT(stretched, 0);
    EXPECT_GT(stretched, -400);  // less than the finger moved
    lift();
    frames(60);
    EXPECT_FLOAT_EQ(scroll->scrollPosition(), 0);
    EXPECT_NEAR(contentLeft(), 0, 1e-3f);

    // Clamped movement never leaves the range.
    scroll->physics().movement = ScrollMovement::Clamped;
    press({300, 960});
    moveTo({350, 960});
    moveTo({750, 960});
    EXPECT_FLOAT_EQ(scroll->scrollPosition(), 0);
    lift();
}

TEST_F(HorizontalScroll, ContentLaidOutAsARowGrowsTheRange) {
    RectTransform::of(*content).setSizeDelta({0, 300});
    auto& row = content->addComponent<LinearLayout>();
    row.setSpacing(10);
    row.setFitContent(true);
    EXPECT_FLOAT_EQ(scroll->maxScroll(), 0);  // narrower than the view: nothing to scroll
    for (int i = 0; i < 20; ++i) button("colorButton", content, {0.5f, 0.5f}, {150, 150}, nullptr);
    // No frame runs between adding the buttons and this read, so asking for the range must settle
    // the layout first: 3000 of buttons and 190 of gaps less 1080 leaves 2110.
    EXPECT_FLOAT_EQ(scroll->maxScroll(), 20 * 150 + 19 * 10 - 1080);
    scroll->setNormalizedPosition(1);
    EXPECT_NEAR(RectTransform::of(*content->child(19)).screenRect().xMax(), 1080, 1e-2f);
}

// Upright, as the special event's rows scroll: the top shows first and a finger moving up scrolls on.
TEST_F(UiTest, AnUprightScrollViewStartsAtTheTopAndFollowsTheFingerUp) {
    GameObject* view = rect("eventScroll", canvasObject, {0.5f, 0.5f}, {1080, 1000});
    view->addComponent<UiImage>();
    auto& scroll = view->addComponent<ScrollView>();
    scroll.setAxis(ScrollView::Axis::Vertical);
    // Pinned by its top edge; y grows upwards on screen, so scrolling on raises yMax above the
    // view's.
    GameObject* content = rect("eventContent", view, {0.5f, 1}, {1080, 3000});
    scroll.setContent(&RectTransform::of(*content));
    const Rect vp = RectTransform::of(*view).screenRect();
    auto contentRect = [&] { return RectTransform::of(*content).screenRect(); };
    EXPECT_FLOAT_EQ(scroll.maxScroll(), 2000);
    EXPECT_NEAR(contentRect().yMax(), vp.yMax(), 1e-2f);

    // Without inertia the content stays where the finger left it, so the position can be compared
    // with the finger's travel.
    scroll.physics().inertia = false;
    press({540, 800});
    moveTo({540, 850});
    moveTo({540, 1250});
    lift();
    frames(5);
    // The finger travels 450 in all, but the first 50 only start the drag and do not scroll.
    EXPECT_NEAR(scroll.scrollPosition(), 400, 1e-2f);
    EXPECT_NEAR(contentRect().yMax(), vp.yMax() + 400, 1e-2f);

    scroll.setNormalizedPosition(1);
    EXPECT_NEAR(contentRect().y, vp.y, 1e-2f);  // the last row at the bottom edge
    scroll.setScrollPosition(-50);
    EXPECT_FLOAT_EQ(scroll.scrollPosition(), 0);
}

class Pager : public UiTest {
protected:
    PagingView* pager = nullptr;
    std::vector<int> changes;

    Pager() {
        GameObject* o = rect("HSN", canvasObject, {0.5f, 0.5f}, {1080, 400});
        o->addComponent<UiImage>();
        GameObject* pages = GameObject::create("pages", o);
        RectTransform::of(*pages);
        for (int i = 0; i < 3; ++i) GameObject::create("page", pages)->addComponent<UiImage>();
        pager = &o->addComponent<PagingView>();
        pager->pageChanged().addListener([this](int p) { changes.push_back(p); });
    }
    float pageLeft(int i) const { return RectTransform::of(*pager->page(i)).screenRect().x; }
};

TEST_F(Pager, GoToPageMovesAtOnceOrSettlesThere) {
    ASSERT_EQ(pager->pageCount(), 3);
    pager->goToPage(2, false);
    EXPECT_EQ(pager->currentPage(), 2);
    EXPECT_NEAR(pageLeft(2), 0, 1e-3f);
    pager->goToPage(7, false);  // clamped, no change
    EXPECT_EQ(pager->currentPage(), 2);

    pager->goToPage(0, true);
    // The jump to 7 ended on the page already shown, so it added no entry.
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));  // told when the move is decided
    frames(3);
    EXPECT_TRUE(pager->isMoving());
    EXPECT_GT(pageLeft(0), -2160);
    EXPECT_LT(pageLeft(0), 0);
    frames(30);
    EXPECT_FALSE(pager->isMoving());
    EXPECT_NEAR(pageLeft(0), 0, 1e-3f);
}

TEST_F(Pager, DragSnapsToTheNearestOrNextPage) {
    struct Case {
        const char* name;
        float distance;  // finger travel to the left, pixels
        int steps;
        int page;
    };
    // A page is 1080 wide, so a fifth is 216. 330 turns it even at 5.5 pixels a frame; 150 falls
    // short of that and turns only for its speed, 50 a frame.
    for (Case c : {Case{"ShortSlowDragStays", 100, 60, 0}, Case{"PastAFifthTurns", 330, 60, 1},
                   Case{"QuickFlickTurns", 150, 3, 1}, Case{"BackwardsAtTheStartStays", -400, 20, 0}}) {
        pager->goToPage(0, false);
        // The jump back to page 0 is itself reported when the case before ended on page 1, so the
        // log is emptied after it.
        changes.clear();
        drag({800, 960}, {800 - c.distance, 960}, c.steps);
        frames(30);
        EXPECT_EQ(pager->currentPage(), c.page) << c.name;
        EXPECT_NEAR(pager->pagePosition(), static_cast<float>(c.page), 1e-4f) << c.name;
        // Snapping back to the page the drag began on is no change and must not be reported.
        EXPECT_EQ(changes, c.page == 0 ? std::vector<int>{} : std::vector<int>{c.page}) << c.name;
    }
}

}  // namespace
