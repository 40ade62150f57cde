// A plain vertical scroller for a short, fully built list (the special event's rows): the content,
// anchored to the top of the view, follows the finger with the usual rubber band and inertia.
#pragma once

#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_physics.h"

class VerticalScroll : public pg::Component, public pg::UiDragHandler {
public:
    // Its height is the list's height; its top sits at the view's top when the position is 0.
    pg::RectTransform* content = nullptr;

    float position() const { return axis_.position(); }
    void setPosition(float units);

    void awake() override;
    void lateUpdate() override;
    void onInitializePotentialDrag(pg::UiPointerEvent& e) override;
    void onBeginDrag(pg::UiPointerEvent& e) override;
    void onDrag(pg::UiPointerEvent& e) override;
    void onEndDrag(pg::UiPointerEvent& e) override;

private:
    void measure();
    void place();
    float pointerY(pg::Vec2 screen) const;

    pg::ScrollAxis axis_;
    float dragStart_ = 0;
};
