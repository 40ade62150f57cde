// Dragging, gliding and placing the content of a vertical scroller.
#include "home/vertical_scroll.h"

#include "platform/core/engine.h"

// Moves a content rectangle under a mask with one scroll axis: drags feed it finger offsets,
// lateUpdate steps it, and place copies its position to the content's y. Limits are measured again
// before a step, a jump or a new drag, so a resized list is picked up.
void VerticalScroll::awake() {
    if (!gameObject().getComponent<pg::RectMask>()) gameObject().addComponent<pg::RectMask>();
}

void VerticalScroll::measure() {
    const float view = pg::RectTransform::of(gameObject()).rect().height;
    axis_.setView(view);
    // The limit is the part that does not fit: content 900 high in a view of 600 gives 300.
    axis_.setMax(content ? content->rect().height - view : 0);
}

void VerticalScroll::place() {
    if (!content) return;
    pg::Vec2 p = content->anchoredPosition();
    p.y = axis_.position();
    content->setAnchoredPosition(p);
}

void VerticalScroll::setPosition(float units) {
    measure();
    axis_.setPosition(units);
    place();
}

float VerticalScroll::pointerY(pg::Vec2 screen) const {
    const float s = transform().lossyScale().y;
    // Dividing by the scale turns screen units into local ones, so content keeps pace with the
    // finger.
    return screen.y / (s != 0 ? s : 1);
}

void VerticalScroll::lateUpdate() {
    measure();
    if (axis_.step(pg::Engine::current().time().unscaledDeltaTime)) place();
}

void VerticalScroll::onInitializePotentialDrag(pg::UiPointerEvent&) { axis_.stop(); }

void VerticalScroll::onBeginDrag(pg::UiPointerEvent& e) {
    measure();
    axis_.beginDrag();
    dragStart_ = pointerY(e.position);
}

void VerticalScroll::onDrag(pg::UiPointerEvent& e) {
    if (!axis_.dragging()) return;
    axis_.drag(pointerY(e.position) - dragStart_);
    place();
}

void VerticalScroll::onEndDrag(pg::UiPointerEvent&) { axis_.endDrag(); }
