// Finding the last cells: the edge arrows' directions and counts, and the pulse over the remaining cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "pixel_art/cell_locator.h"
#include "pixel_fixture.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text.h"

using PixelArtProject::CellLocator;

class Locator : public PixelFixture {
protected:
    // 40 x 8, all green but for red: three cells in the lower-left corner, two at the top right.
    void SetUp() override {
        PixelFixture::SetUp();
        std::vector<std::string> rows(8, std::string(40, 'g'));
        rows[0][38] = rows[0][39] = 'r';               // top row, right end
        rows[7][0] = rows[7][1] = rows[6][0] = 'r';    // bottom rows, left end
        addPicture(3, 7, pixel_test::picture(rows, pixel_test::basicKey()));
    }
    CellLocator& locator() { return *gm->cellLocator; }
    int red() const { return gm->colorTrack.find(PixelArtProject::quantize(pg::toColorF(pixel_test::basicKey().at('r')))); }
    // Zoomed in to a view 4 cells high, with the picture's point p at the view's centre.
    void lookAt(pg::Vec2 p) {
        camera().setOrthographicSize(2);
        const pg::Vec3 c = camera().transform().position();
        gm->spriteController->setPosition({c.x - p.x, c.y - p.y, 0});
        frames(1);
    }
    struct Shown {
        int count;
        float dx, dy;
    };
    std::vector<Shown> arrows() {
        std::vector<Shown> out;
        for (int i = 0; i < locator().locatorArrows->childCount(); ++i) {
            pg::GameObject& a = locator().locatorArrows->getChild(i)->gameObject();
            if (!a.activeSelf()) continue;
            const pg::Vec3 at = a.transform().localPosition();
            out.push_back({std::stoi(a.child(1)->getComponent<pg::Text>()->text()), at.x, at.y});
        }
        return out;
    }
};

TEST_F(Locator, ArrowsPointTowardsTheNearestGroupsWithTheirCounts) {
    struct Case {
        const char* name;
        pg::Vec2 look;  // picture point at the view's centre (picture centred on 0)
        std::vector<Shown> expect;  // nearest first; only the signs of the direction matter
    };
    const Case cases[] = {
        {"left of the middle: the left group is nearer", {-2, 0}, {{3, -1, -1}, {2, 1, 1}}},
        {"right of the middle: the right group is nearer", {6, 0}, {{2, 1, 1}, {3, -1, -1}}},
        {"straight above the left group", {-19, 30}, {{3, -0.0f, -1}, {2, 1, -1}}},
        {"a red cell in view: no arrows", {18.5f, 3}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        select(red());
        lookAt(c.look);
        const auto got = arrows();
        ASSERT_EQ(got.size(), c.expect.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].count, c.expect[i].count);
            if (c.expect[i].dx != 0) {
                EXPECT_EQ(got[i].dx > 0, c.expect[i].dx > 0);
            }
            EXPECT_EQ(got[i].dy > 0, c.expect[i].dy > 0);
        }
    }
}

TEST_F(Locator, ArrowsFollowColouringAndLeaveWithTheLastCellOrTheWholeView) {
    open();
    select(red());
    lookAt({-2, 0});
    ASSERT_EQ(arrows().size(), 2u);
    // Colouring one cell of the left group lowers its count where the player can see it.
    camera().setOrthographicSize(gm->initialZoom);
    gm->spriteController->setPosition(gm->initialPosition);
    frames(1);
    EXPECT_TRUE(arrows().empty());  // the whole picture in view
    tapCell(0, 0);
    lookAt({-2, 0});
    ASSERT_EQ(arrows().size(), 2u);
    EXPECT_EQ(arrows()[0].count, 2);
    // A finished view shows none.
    gm->done(true);
    frames(1);
    EXPECT_TRUE(arrows().empty());
}

TEST_F(Locator, SecondTapOnTheSelectedColourPulsesExactlyItsRemainingCells) {
    open();
    ASSERT_EQ(gm->currentIndex, red());  // selected from the start
    tapCell(0, 0);
    tapCell(39, 7);
    auto* layer = locator().pulseLayer;
    EXPECT_FALSE(layer->gameObject().activeSelf());
    select(red());  // the ring is on it: a second tap
    ASSERT_TRUE(locator().pulsing());
    EXPECT_TRUE(layer->gameObject().activeSelf());
    std::set<int> marked, remaining;
    const pg::Image& img = locator().pulseTexture()->image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel32(x, y).a > 0) marked.insert(x + gm->width() * y);
    for (int cell : gm->mapping[static_cast<std::size_t>(red())].toVector()) remaining.insert(cell);
    EXPECT_EQ(marked, remaining);
    EXPECT_EQ(remaining.size(), 3u);
    frames(20);
    EXPECT_GT(layer->color().a, 0.1f);  // visibly lit while it runs
    frames(60);
    EXPECT_FALSE(locator().pulsing());
    EXPECT_FALSE(layer->gameObject().activeSelf());
    // Choosing another colour is a selection, not a pulse.
    select(0 == red() ? 1 : 0);
    EXPECT_FALSE(locator().pulsing());
}

// A colour of more cells than one frame looks at is counted over a few frames, and then exactly.
class BigLocator : public Locator {
protected:
    void SetUp() override {
        PixelFixture::SetUp();
        // 200 x 120: red all over but for a green middle column.
        std::vector<std::string> rows(120, std::string(200, 'r'));
        for (auto& r : rows) r[100] = 'g';
        addPicture(3, 7, pixel_test::picture(rows, pixel_test::basicKey()));
    }
};

TEST_F(BigLocator, CountsOverFramesAddUpToEveryRemainingCell) {
    open();
    ASSERT_GT(static_cast<std::size_t>(gm->mapping[0].size()), CellLocator::kCellsPerFrame);
    lookAt({0.5f, 0});  // the green column fills the view's middle; red lies left and right
    camera().setOrthographicSize(0.4f);
    frames(3);
    const auto& found = locator().lastFound();
    int total = 0;
    for (int i = 0; i < found.groupCount; ++i) total += found.groups[static_cast<std::size_t>(i)].count;
    EXPECT_EQ(found.inView, 0);
    EXPECT_EQ(total, gm->mapping[0].size());
    EXPECT_EQ(arrows().size(), 3u);  // the three nearest groups
}
