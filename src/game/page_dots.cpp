// Page dots: follow the pager's current page, repainting only when it changes.
#include "game/page_dots.h"

#include "game/layout_kit.h"
#include "platform/ui/graphic.h"
#include "platform/ui/paging_view.h"

// Builds a row of dots and keeps it in step with a pager. Each late update compares the pager's
// page with the last one painted and stops there if they match. That memory starts at -1, so the
// first pass paints even for page 0.
void PageDots::lateUpdate() {
    if (!pager) return;
    const int page = pager->currentPage();
    if (page == shown_) return;
    shown_ = page;
    for (int i = 0; i < static_cast<int>(dots.size()); ++i)
        if (dots[static_cast<std::size_t>(i)]) dots[static_cast<std::size_t>(i)]->setColor(i == page ? on : off);
}

PageDots& createPageDots(pg::GameObject* parent, pg::PagingView& pager, int pages, pg::Vec2 anchor, pg::Vec2 pos,
                         pg::Color on) {
    constexpr float kDot = 22, kGap = 18;
    // Gaps lie only between dots: three pages give 3 * 22 + 2 * 18 = 102, with dots starting at 0,
    // 40 and 80.
    const float width = pages * kDot + (pages - 1) * kGap;
    auto* row = kit::rect("pageDots", parent, anchor, {width, kDot}, pos, {0.5f, 0.5f});
    auto& dots = row->addComponent<PageDots>();
    dots.pager = &pager;
    dots.on = on;
    for (int i = 0; i < pages; ++i) {
        auto* dot = kit::rect(std::to_string(i), row, {0, 0.5f}, {kDot, kDot}, {i * (kDot + kGap), 0}, {0, 0.5f});
        auto& img = kit::image(dot, i == 0 ? on : dots.off, "UI/Circle");
        img.setRaycastTarget(false);
        dots.dots.push_back(&img);
    }
    return dots;
}
