// Page dots light the pager's current page, whichever way the page was reached.
#include "game/game_fixture.h"

#include "game/page_dots.h"
#include "platform/ui/graphic.h"
#include "platform/ui/paging_view.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"

namespace {

// Builds a pager with three empty pages, ties a row of dots to it and moves through the pages from
// last to first. After each move the dot colours are compared with the lit colour.
TEST_F(GameFixture, PageDotsFollowThePagerPage) {
    auto* canvas = pg::GameObject::create("Canvas");
    canvas->addComponent<pg::Canvas>();
    auto* pagerObject = pg::GameObject::create("pager", canvas);
    pg::RectTransform::of(*pagerObject).place({0.5f, 0.5f}, {600, 400});
    auto& pager = pagerObject->addComponent<pg::PagingView>();
    auto* content = pg::GameObject::create("Content", pagerObject);
    pg::RectTransform::of(*content).stretch(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) pg::RectTransform::of(*pg::GameObject::create(std::to_string(i), content)).stretch(0, 0, 0, 0);
    const pg::Color on = pg::Color::bytes(255, 0, 0);
    PageDots& dots = createPageDots(canvas, pager, 3, {0.5f, 0.5f}, {0, -250}, on);
    ASSERT_EQ(dots.dots.size(), 3u);
    frames(1);
    for (int page : {2, 1, 0}) {
        SCOPED_TRACE(page);
        // Page 1 is requested with false and the others with true, so both ways of changing page
        // are covered.
        pager.goToPage(page, page != 1);
        seconds(0.5f);
        // Checks both directions: the current dot must be lit and the other two must not be.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dots.dots[static_cast<std::size_t>(i)]->color() == on, i == page) << "dot " << i;
    }
}

}  // namespace
