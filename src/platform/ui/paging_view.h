// A horizontal pager: full-width pages side by side, dragged by the finger and snapped to one page.
#pragma once

#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_physics.h"
#include "platform/ui/ui_event.h"

namespace pg {

// The pages are the active children of the content, which is the view's first child unless set; the
// view lays them out one view-width each, left to right, and gets a RectMask. After a drag it settles
// on the nearest page, or on the next one in the drag's direction when the drag went past
// swipeFraction of a page or was flicked faster than flickSpeed. pageChanged fires as soon as the
// current page changes (when a move is decided, before it has played).
class PagingView : public Component, public UiDragHandler {
public:
    PagingView() { axis_.movement = ScrollMovement::Unrestricted; }

    RectTransform* content() const;
    void setContent(RectTransform* content);

    int pageCount() const;
    GameObject* page(int index) const;
    int currentPage() const { return current_; }
    // Out-of-range indices are clamped; animated moves take snapDuration seconds of real time.
    void goToPage(int index, bool animated = true);
    void nextPage(bool animated = true) { goToPage(current_ + 1, animated); }
    void previousPage(bool animated = true) { goToPage(current_ - 1, animated); }
    bool isMoving() const { return moving_ || axis_.dragging(); }
    // Content offset in pages (1.5 = halfway between pages 1 and 2).
    float pagePosition() const;

    float snapDuration = 0.3f;
    float swipeFraction = 0.2f;
    float flickSpeed = 800;  // canvas units per second

    UiEvent<int>& pageChanged() { return pageChanged_; }

    void onInitializePotentialDrag(UiPointerEvent& e) override;
    void onBeginDrag(UiPointerEvent& e) override;
    void onDrag(UiPointerEvent& e) override;
    void onEndDrag(UiPointerEvent& e) override;
    void awake() override;
    void lateUpdate() override;

private:
    float pageWidth() const;
    void layoutPages() const;
    void placeContent() const;
    void setCurrent(int index);

    ComponentRef<RectTransform> content_;
    bool contentSet_ = false;
    mutable ScrollAxis axis_;
    int current_ = 0;
    bool moving_ = false;
    float moveFrom_ = 0, moveTo_ = 0, moveTime_ = 0;
    ScrollDrag drag_;
    float lastOffset_ = 0;
    float flickVelocity_ = 0;  // units per second, of the last few drag frames
    bool draggedThisFrame_ = false;
    UiEvent<int> pageChanged_;
};

}  // namespace pg
