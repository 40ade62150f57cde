// A row of dots under a pager: one per page, the shown page's dot filled in the accent colour.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pg {
class PagingView;
class UiImage;
}  // namespace pg

class PageDots : public pg::Component {
public:
    pg::PagingView* pager = nullptr;
    std::vector<pg::UiImage*> dots;
    pg::Color on = pg::Color::bytes(255, 128, 64);
    pg::Color off = pg::Color::bytes(210, 206, 220);

    void lateUpdate() override;

private:
    int shown_ = -1;
};

// The dots for every page of the pager, centred at an anchor of the parent, offset by pos.
PageDots& createPageDots(pg::GameObject* parent, pg::PagingView& pager, int pages, pg::Vec2 anchor, pg::Vec2 pos,
                         pg::Color on);
