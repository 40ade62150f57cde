// The recycling list: only alive rows exist, views are reused with the right notices, reloads keep the
// place, and a view's identity tells a late answer from a current one.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ui_fixture.h"

using namespace pg;

namespace {

// Rows of 155 units in a 930-unit view: exactly six rows in view.
struct Grid : ListViewDataSource {
    int rows = 100;
    int created = 0;
    int clicks = 0;
    std::map<int, float> heights;  // rows with their own height
    std::vector<std::string> log;
    std::map<int, ListRowId> firstShowing;

    float rowHeight(ListView& list, int row) override {
        auto it = heights.find(row);
        return it != heights.end() ? it->second : list.rowHeight();
    }
    int rowCount(ListView&) override { return rows; }
    GameObject* rowView(ListView& list, int row, GameObject* reused) override {
        GameObject* v = reused;
        if (!v) {
            v = GameObject::create("new", &list.content().gameObject());
            v->addComponent<UiImage>();
            v->addComponent<Button>().onClick().addListener([this] { ++clicks; });
            ++created;
        }
        v->setName(std::to_string(row));
        return v;
    }
    void rowVisible(ListView& list, int row, GameObject* v) override {
        log.push_back("visible " + std::to_string(row));
        firstShowing.try_emplace(row, list.identityOf(v));
    }
    void rowHidden(ListView&, int row, GameObject*) override { log.push_back("hidden " + std::to_string(row)); }
    void rowRecycled(ListView&, GameObject* v) override { log.push_back("recycled " + v->name()); }
};

class ListViewTest : public pg::uitest::UiTest {
protected:
    Grid grid;
    ListView* list = nullptr;

    ListViewTest() {
        GameObject* o = rect("scroller", canvasObject, {0.5f, 0.5f}, {1080, 930});
        o->addComponent<UiImage>();
        list = &o->addComponent<ListView>();
        list->setRowHeight(155);
        list->setDataSource(&grid);
        list->reloadData();
    }
    std::vector<int> alive() const {
        std::vector<int> rows;
        for (auto& [row, view] : list->aliveRows()) {
            EXPECT_EQ(view->name(), std::to_string(row));
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<std::string> takeLog() { return std::exchange(grid.log, {}); }
};

TEST_F(ListViewTest, CreatesOnlyVisibleRowsAndRecyclesOnScroll) {
    EXPECT_EQ(alive(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(grid.created, 6);
    EXPECT_NEAR(list->contentHeight(), 100 * 155, 1e-2f);
    pg::uitest::expectRect(RectTransform::of(*list->viewForRow(1)).screenRect(), {0, 1115, 1080, 155});
    takeLog();

    list->setScrollPosition(3 * 155);
    EXPECT_EQ(alive(), (std::vector<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(grid.created, 6);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"hidden 0", "hidden 1", "hidden 2", "recycled 2", "visible 6",
                                                   "recycled 1", "visible 7", "recycled 0", "visible 8"}));
    // Row 3 is now at the view's top edge.
    EXPECT_NEAR(RectTransform::of(*list->viewForRow(3)).screenRect().yMax(), 1425, 1e-2f);

    // Past the end the position stops at the last screenful.
    list->setNormalizedScrollPosition(2);
    EXPECT_FLOAT_EQ(list->scrollPosition(), 100 * 155 - 930);
    EXPECT_EQ(alive(), (std::vector<int>{94, 95, 96, 97, 98, 99}));
    EXPECT_EQ(grid.created, 6);

    // A margin keeps rows alive beyond the edges.
    list->setMargin(100);
    list->setScrollPosition(0);
    EXPECT_EQ(alive(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(grid.created, 7);
}

TEST_F(ListViewTest, ReloadKeepsTheScrollPosition) {
    list->setScrollPosition(3 * 155 + 10);
    takeLog();
    list->reloadData();
    EXPECT_FLOAT_EQ(list->scrollPosition(), 3 * 155 + 10);
    EXPECT_EQ(alive(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    const auto log = takeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "hidden 3"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "visible 3"), 1);
    EXPECT_EQ(grid.created, 7);

    // A list that got shorter pulls the position in.
    grid.rows = 8;
    list->reloadData();
    EXPECT_FLOAT_EQ(list->scrollPosition(), 8 * 155 - 930);
    EXPECT_EQ(alive(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    grid.rows = 5;  // shorter than the view: no scrolling at all
    list->reloadData();
    EXPECT_FLOAT_EQ(list->scrollPosition(), 0);
    EXPECT_EQ(alive(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list->parkedCount(), grid.created - 5);
}

TEST_F(ListViewTest, LateAnswerForARecycledViewIsNotTakenForTheCurrentRow) {
    GameObject* view0 = list->viewForRow(0);
    const ListRowId first = grid.firstShowing.at(0);
    ASSERT_TRUE(list->isCurrent(view0, first));

    list->setScrollPosition(3 * 155);  // row 0's view now shows row 8
    EXPECT_EQ(list->rowOf(view0), 8);
    EXPECT_EQ(view0->getComponent<ListRow>()->row(), 8);
    EXPECT_FALSE(list->isCurrent(view0, first));

    list->setScrollPosition(0);  // row 0 again, through whatever view: a new showing
    GameObject* now = list->viewForRow(0);
    EXPECT_FALSE(list->isCurrent(now, first));
    EXPECT_TRUE(list->isCurrent(now, list->identityOf(now)));
    EXPECT_EQ(list->identityOf(now).row, 0);
}

TEST_F(ListViewTest, DragScrollsAndTapsReachRows) {
    tap(centerOf(list->viewForRow(1)));
    EXPECT_EQ(grid.clicks, 1);

    const Vec2 start = centerOf(list->viewForRow(4));
    drag(start, start + Vec2{0, 300});  // finger up: later rows come in
    EXPECT_EQ(grid.clicks, 1);
    const float afterDrag = list->scrollPosition();
    EXPECT_GT(afterDrag, 200);
    frames(30);  // inertia carries on, then stops
    EXPECT_GT(list->scrollPosition(), afterDrag);
    frames(600);
    const float settled = list->scrollPosition();
    frames(10);
    EXPECT_EQ(list->scrollPosition(), settled);
    for (auto& [row, view] : list->aliveRows()) EXPECT_EQ(list->rowOf(view), row);

    // Dragging down at the top stretches past the end and springs back.
    list->setScrollPosition(0);
    press({540, 1000});
    moveTo({540, 900});
    moveTo({540, 700});
    EXPECT_LT(list->scrollPosition(), 0);
    EXPECT_GT(list->scrollPosition(), -280);  // the rubber band gives less than the finger moved
    lift();
    frames(60);
    EXPECT_FLOAT_EQ(list->scrollPosition(), 0);
}

TEST_F(ListViewTest, RowsOfTheirOwnHeightWithSpacing) {
    grid.heights = {{0, 400}, {2, 50}, {4, std::nanf("")}, {5, -3}};  // nonsense falls back to the fixed height
    list->setSpacing(10);
    list->reloadData();
    EXPECT_FLOAT_EQ(list->rowOffset(1), 410);
    EXPECT_FLOAT_EQ(list->rowOffset(6) - list->rowOffset(4), 2 * (155 + 10));
    EXPECT_FLOAT_EQ(list->rowOffset(3), 410 + 165 + 60);
    EXPECT_NEAR(list->contentHeight(), 400 + 50 + 98 * 155 + 99 * 10, 1e-2f);
    list->scrollToRow(3);
    EXPECT_FLOAT_EQ(list->scrollPosition(), 635);
    EXPECT_EQ(alive().front(), 3);
}

}  // namespace
