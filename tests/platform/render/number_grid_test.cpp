// Number grids: digits centred in their cells, glyphs only for the cells in view and only when something changed.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/number_grid.h"
#include "platform/render/render_registry.h"

using namespace pg;

namespace {

constexpr std::uint16_t B = NumberGrid::kBlank;

// A grid's numbers from a table written top row first, with the rows it was asked for.
struct Table : NumberGrid::Source {
    std::vector<std::vector<std::uint16_t>> topDown;
    std::vector<std::pair<int, int>> asked;  // (row, x0)
    void row(int y, int x0, int x1, std::uint16_t* out) override {
        asked.push_back({y, x0});
        const auto& r = topDown[topDown.size() - 1 - static_cast<std::size_t>(y)];
        for (int x = x0; x < x1; ++x) out[x - x0] = r[static_cast<std::size_t>(x)];
    }
};

}  // namespace

TEST(NumberGrid, NumbersStandCentredInTheirCells) {
    Engine engine;
    struct Case {
        std::uint16_t number;
        std::vector<std::pair<int, int>> digitsAndUnits;
    };
    const Case cases[] = {
        {0, {{0, 2}}},
        {7, {{7, 2}}},
        {45, {{4, 1}, {5, 3}}},
        {123, {{1, 0}, {2, 2}, {3, 4}}},
        {1000, {{1, -1}, {0, 1}, {0, 3}, {0, 5}}},  // longer than a cell: spills evenly on both sides
        {65534, {{6, -2}, {5, 0}, {5, 2}, {3, 4}, {4, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Table t;
        t.topDown = {{B, c.number}};
        auto& grid = GameObject::create("numbers")->addComponent<NumberGrid>();
        grid.setLayout(2, 1, {0, 0}, 1);
        grid.setSource(&t);
        grid.setVisibleCells(0, 0, 2, 1);
        std::vector<std::pair<int, int>> got;
        for (const auto& g : grid.glyphs()) {
            EXPECT_EQ(g.x, 1);
            EXPECT_EQ(g.y, 0);
            got.push_back({g.digit, g.unit});
        }
        EXPECT_EQ(got, c.digitsAndUnits);
    }
}

TEST(NumberGrid, MakesGlyphsForTheCellsInViewOnlyWhenSomethingChanged) {
    Engine engine;
    Table t;
    t.topDown = {{1, 2, B, 4},
                 {5, B, 7, 8},
                 {9, 10, 11, B}};
    auto* o = GameObject::create("numbers");
    o->transform().setPosition({10, 20, 0});
    auto& grid = o->addComponent<NumberGrid>();
    grid.setLayout(4, 3, {-2, -1.5f}, 2);
    grid.setSource(&t);
    EXPECT_FALSE(grid.visible()) << "nothing in view until told";
    EXPECT_TRUE(t.asked.empty());

    auto cells = [&] {
        std::vector<std::pair<int, int>> out;
        for (const auto& g : grid.glyphs())
            if (out.empty() || out.back() != std::pair<int, int>{g.x, g.y}) out.push_back({g.x, g.y});
        return out;
    };
    grid.setVisibleCells(1, 1, 3, 3);
    EXPECT_EQ(cells(), (std::vector<std::pair<int, int>>{{2, 1}, {1, 2}})) << "blank cells have no glyphs";
    EXPECT_EQ(t.asked, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
    const std::uint64_t revision = grid.revision();
    grid.setVisibleCells(1, 1, 3, 3);
    grid.setColor(grid.color());
    EXPECT_EQ(t.asked.size(), 2u) << "the same view is not made again";
    EXPECT_EQ(grid.revision(), revision);
    grid.setColor({1, 0, 0, 1});
    EXPECT_NE(grid.revision(), revision) << "a new colour is a new picture";

    // A view past the edges is clipped to the grid; the box is the view's cells in the world, with
    // room for long numbers on the sides.
    grid.setVisibleCells(-5, -5, 10, 10);
    EXPECT_EQ(cells().size(), 9u);
    const Bounds b = grid.bounds();
    EXPECT_EQ(b.min(), (Vec3{10 - 2 - 1, 20 - 1.5f, 0}));
    EXPECT_EQ(b.max(), (Vec3{10 - 2 + 8 + 1, 20 - 1.5f + 6, 0}));

    // New numbers show once the source says so.
    t.topDown[0][0] = 99;
    EXPECT_EQ(grid.glyphs().size(), 11u);
    grid.refresh();
    EXPECT_EQ(grid.glyphs().size(), 12u);

    for (auto [x0, y0, x1, y1] : {std::array{2, 2, 2, 5}, std::array{0, 3, 4, 9}, std::array{5, 0, 9, 3}}) {
        grid.setVisibleCells(x0, y0, x1, y1);
        EXPECT_FALSE(grid.visible()) << x0 << "," << y0 << " " << x1 << "," << y1;
    }

    // A grid made after this one is gone never takes its revision, so a backend cannot mistake them.
    const std::uint64_t last = grid.revision();
    destroy(o);
    engine.step();
    EXPECT_TRUE(RenderRegistry::instance().numberGrids().empty());
    auto& next = GameObject::create("numbers")->addComponent<NumberGrid>();
    EXPECT_TRUE(RenderRegistry::instance().numberGrids() == std::vector<NumberGrid*>{&next});
    next.setLayout(4, 3, {0, 0}, 1);
    EXPECT_GT(next.revision(), last);
}
