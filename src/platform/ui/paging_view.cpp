// The pager: page layout, drags, the snap decision and the settling move.
#include "platform/ui/paging_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/motion/ease.h"

namespace pg {

// Lays the active children of the content side by side as pages and scrolls them along one
// horizontal axis. axis_ holds the scroll offset in canvas units, and placeContent turns it into
// the content's position. A drag moves the axis; its end picks a page and hands it to goToPage,
// which starts a timed move that lateUpdate plays. lateUpdate also lays the pages out again each
// frame, so added pages or a new view size are picked up there.
RectTransform* PagingView::content() const {
    if (contentSet_) return content_.get();
    GameObject* c = gameObject().child(0);
    return c ? &RectTransform::of(*c) : nullptr;
}

void PagingView::setContent(RectTransform* content) {
    content_.reset(content);
    // From here on content() no longer falls back to the first child, even if null was passed.
    contentSet_ = true;
    layoutPages();
}

void PagingView::awake() {
    if (!gameObject().getComponent<RectMask>()) gameObject().addComponent<RectMask>();
}

int PagingView::pageCount() const {
    RectTransform* c = content();
    if (!c) return 0;
    int n = 0;
    for (auto& ch : c->gameObject().children())
        if (ch->activeSelf()) ++n;
    return n;
}

GameObject* PagingView::page(int index) const {
    RectTransform* c = content();
    if (!c) return nullptr;
    int n = 0;
    for (auto& ch : c->gameObject().children())
        if (ch->activeSelf() && n++ == index) return ch.get();
    return nullptr;
}

float PagingView::pageWidth() const { return RectTransform::of(gameObject()).rect().width; }

float PagingView::pagePosition() const {
    const float w = pageWidth();
    return w > 0 ? axis_.position() / w : 0;
}

void PagingView::placeContent() const {
    RectTransform* c = content();
    if (!c) return;
    const float w = pageWidth();
    const int n = pageCount();
    // The pivot and both x anchors are at the left edge, so the content sits at minus the scroll
    // offset: at position 400 it lies 400 units to the left.
    c->setLayout({0, 0}, {0, 1}, {0, 0.5f}, {w * static_cast<float>(n), 0}, {-axis_.position(), 0});
}

void PagingView::layoutPages() const {
    RectTransform* c = content();
    if (!c) return;
    const float w = pageWidth();
    int i = 0;
    for (auto& ch : c->gameObject().children()) {
        if (!ch->activeSelf()) continue;
        RectTransform::of(*ch).setLayout({0, 0}, {0, 1}, {0, 0.5f}, {w, 0}, {w * static_cast<float>(i), 0});
        ++i;
    }
    axis_.setView(w);
    // The last page's left edge is the furthest offset: three pages of 400 give 800, one page or
    // none gives 0.
    axis_.setMax(w * static_cast<float>(std::max(0, i - 1)));
    placeContent();
}

void PagingView::setCurrent(int index) {
    if (index == current_) return;
    current_ = index;
    pageChanged_.invoke(index);
}

void PagingView::goToPage(int index, bool animated) {
    layoutPages();
    const int n = pageCount();
    if (n == 0) return;
    index = std::clamp(index, 0, n - 1);
    const float target = pageWidth() * static_cast<float>(index);
    if (animated && snapDuration > 0) {
        moving_ = true;
        moveFrom_ = axis_.position();
        moveTo_ = target;
        moveTime_ = 0;
    } else {
        moving_ = false;
        axis_.setPosition(target);
        placeContent();
    }
    // Comes last because a pageChanged handler may call goToPage itself, and this call would
    // otherwise overwrite the move it set up.
    setCurrent(index);
}

void PagingView::onInitializePotentialDrag(UiPointerEvent&) {}

void PagingView::onBeginDrag(UiPointerEvent& e) {
    layoutPages();
    moving_ = false;
    axis_.movement = ScrollMovement::Elastic;
    axis_.beginDrag();
    drag_.begin(e.position, transform().lossyScale());
    lastOffset_ = 0;
    flickVelocity_ = 0;
}

void PagingView::onDrag(UiPointerEvent& e) {
    if (!axis_.dragging()) return;
    const float offset = drag_.offset(e.position, transform().lossyScale());
    const float dt = Engine::current().time().unscaledDeltaTime;
    // Each new sample counts for half, which evens out a jerky frame: a steady 1000 units per
    // second reads 500, 750, then 875.
    if (dt > 0) flickVelocity_ = 0.5f * (flickVelocity_ + (offset - lastOffset_) / dt);
    lastOffset_ = offset;
    draggedThisFrame_ = true;
    axis_.drag(offset);
    placeContent();
}

void PagingView::onEndDrag(UiPointerEvent&) {
    if (!axis_.dragging()) return;
    axis_.endDrag();
    axis_.movement = ScrollMovement::Unrestricted;  // the settling move starts from a stretched spot
    const float w = pageWidth();
    const int n = pageCount();
    if (n == 0 || w <= 0) return;
    const float pos = axis_.position();
    const float v = flickVelocity_;
    flickVelocity_ = 0;
    // Rounds to the nearest page. With page 1 current, width 400 and position 490 this gives 1;
    // the 90 units dragged exceed 0.2 * 400 = 80, so the test below moves on to page 2. A step
    // past either end is clamped by goToPage.
    int target = std::clamp(static_cast<int>(std::lround(pos / w)), 0, n - 1);
    if (target == current_) {
        const float d = pos - w * static_cast<float>(current_);
        if (d > swipeFraction * w || (d > 0 && v > flickSpeed))
            target = current_ + 1;
        else if (d < -swipeFraction * w || (d < 0 && v < -flickSpeed))
            target = current_ - 1;
    }
    goToPage(target, true);
}

void PagingView::lateUpdate() {
    layoutPages();
    const float dt = Engine::current().time().unscaledDeltaTime;
    if (axis_.dragging()) {
        if (!draggedThisFrame_) flickVelocity_ *= 0.5f;  // a finger that rests is no flick
        draggedThisFrame_ = false;
        return;
    }
    if (moving_) {
        moveTime_ += dt;
        const float t = snapDuration > 0 ? moveTime_ / snapDuration : 1;
        axis_.setPosition(moveFrom_ + (moveTo_ - moveFrom_) * evaluate(Ease::OutCubic, t));
        if (t >= 1) moving_ = false;
        placeContent();
        return;
    }
    // A move keeps the target it started with, so a resize while it plays is put right here after
    // it has ended.
    const float want = pageWidth() * static_cast<float>(current_);
    if (axis_.position() != want) {
        axis_.setPosition(want);  // the view was resized
        placeContent();
    }
}

}  // namespace pg
