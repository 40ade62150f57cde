// A scroll view: a content strip moved along one axis inside a clipping viewport.
#pragma once

#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_physics.h"
#include "platform/ui/ui_event.h"

namespace pg {

// The content must be a child of the viewport (the view's own object unless set); the viewport gets a
// RectMask. Sideways, position 0 shows the content's left edge at the viewport's left and 1 its right
// edge at the viewport's right; upright, 0 shows its top at the viewport's top and 1 its bottom at the
// bottom. Content shorter than the viewport stays at 0. A LinearLayout with fitContent on the content
// keeps its length right as items are added.
class ScrollView : public Component, public UiDragHandler {
public:
    enum class Axis { Horizontal, Vertical };
    Axis axis() const { return drag_.vertical ? Axis::Vertical : Axis::Horizontal; }
    void setAxis(Axis a);

    RectTransform* content() const { return content_.get(); }
    void setContent(RectTransform* content);
    RectTransform& viewport() const;
    void setViewport(RectTransform* viewport);

    // Kept in [0, 1].
    float normalizedPosition() const;
    void setNormalizedPosition(float p);
    // Glide to a normalised position over seconds of real time (0: at once).
    void scrollTo(float normalized, float seconds = 0);
    // In content units from the start; kept within [0, maxScroll()].
    float scrollPosition() const;
    void setScrollPosition(float units);
    float maxScroll() const;
    float velocity() const { return axis_.velocity(); }

    ScrollAxis& physics() { return axis_; }
    UiEvent<float>& onValueChanged() { return onValueChanged_; }  // normalised position

    void onInitializePotentialDrag(UiPointerEvent& e) override;
    void onBeginDrag(UiPointerEvent& e) override;
    void onDrag(UiPointerEvent& e) override;
    void onEndDrag(UiPointerEvent& e) override;
    void awake() override;
    void lateUpdate() override;

private:
    void measure() const;
    void apply();
    float scale(const RectTransform& rt) const;

    ComponentRef<RectTransform> content_;
    ComponentRef<RectTransform> viewport_;
    mutable ScrollAxis axis_;
    ScrollDrag drag_;
    bool gliding_ = false;
    float glideFrom_ = 0, glideTo_ = 0, glideTime_ = 0, glideDuration_ = 0;
    float lastReported_ = -1;
    UiEvent<float> onValueChanged_;
};

}  // namespace pg
