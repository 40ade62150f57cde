// The scroll view: measuring, dragging, gliding and placing the content along its axis.
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/motion/ease.h"

namespace pg {

namespace {

// Scrolls a content rect along one axis inside a clipping viewport. ScrollAxis holds the position
// in units of the viewport's scale, measure() feeds it the view length and the range, and apply()
// turns the position into the content's anchored position and reports the normalised value. Drags,
// jumps and glides change only that axis state before apply() runs. Range-dependent steps need
// measure() first, because the sizes come from the current screen rects.
void ensureMask(RectTransform& viewport) {
    if (!viewport.gameObject().getComponent<RectMask>()) viewport.gameObject().addComponent<RectMask>();
}

}  // namespace

float ScrollView::scale(const RectTransform& rt) const {
    const Vec3 l = rt.transform().lossyScale();
    const float s = drag_.vertical ? l.y : l.x;
    return s != 0 ? s : 1;
}

void ScrollView::setAxis(Axis a) {
    // The position carries over in units, so it must be measured against the new axis before it is
    // clamped.
    drag_.vertical = a == Axis::Vertical;
    measure();
    axis_.clampNow();
    apply();
}

void ScrollView::setContent(RectTransform* content) {
    content_.reset(content);
    measure();
    axis_.clampNow();
    apply();
}

RectTransform& ScrollView::viewport() const {
    if (RectTransform* v = viewport_.get()) return *v;
    return RectTransform::of(gameObject());
}

void ScrollView::setViewport(RectTransform* viewport) {
    viewport_.reset(viewport);
    // Goes through viewport(), so a null argument puts the mask on the view's own object.
    ensureMask(this->viewport());
}

void ScrollView::awake() { ensureMask(viewport()); }

void ScrollView::measure() const {
    RectTransform* c = content_.get();
    const RectTransform& vp = viewport();
    const float k = scale(vp);
    auto length = [this](const Rect& r) { return drag_.vertical ? r.height : r.width; };
    // Screen lengths divided by the viewport's scale count the content's own scale too. At k 0.5,
    // a 540 pixel viewport and 1350 pixel content give 1080 and 2700 units, so max is 1620.
    const float view = length(vp.screenRect()) / k;
    axis_.setView(view);
    axis_.setMax(c ? length(c->screenRect()) / k - view : 0);
}

float ScrollView::maxScroll() const {
    measure();
    return axis_.max();
}

float ScrollView::scrollPosition() const { return axis_.position(); }

float ScrollView::normalizedPosition() const {
    measure();
    // Content that fits has no range to divide by and reports the start.
    if (axis_.max() <= 0) return 0;
    return mathf::clamp01(axis_.position() / axis_.max());
}

void ScrollView::setScrollPosition(float units) {
    measure();
    gliding_ = false;
    axis_.setPosition(units);
    apply();
}

void ScrollView::setNormalizedPosition(float p) {
    measure();
    if (std::isnan(p)) p = 0;
    setScrollPosition(mathf::clamp01(p) * axis_.max());
}

void ScrollView::scrollTo(float normalized, float seconds) {
    if (seconds <= 0) {
        setNormalizedPosition(normalized);
        return;
    }
    measure();
    axis_.stop();
    gliding_ = true;
    glideFrom_ = axis_.position();
    // The target is fixed in units here, so content that grows during the glide does not move it.
    glideTo_ = mathf::clamp01(std::isnan(normalized) ? 0.f : normalized) * axis_.max();
    glideTime_ = 0;
    glideDuration_ = seconds;
}

void ScrollView::apply() {
    RectTransform* c = content_.get();
    if (c) {
        const RectTransform& vp = viewport();
        // The correction is the gap between where the edge should be and where it is, so it holds
        // for any anchors or pivot. Sideways with k 0.5, viewport edge 0 and position 200, the
        // edge belongs at -100; if it is at -40, delta is -60 pixels, or -120 units under a parent
        // of scale 0.5.
        const float k = scale(vp);
        // Sideways the content's left edge moves left as it scrolls; upright its top edge moves up.
        const float delta = drag_.vertical ? vp.screenRect().yMax() + axis_.position() * k - c->screenRect().yMax()
                                           : vp.screenRect().x - axis_.position() * k - c->screenRect().x;
        if (std::fabs(delta) > 1e-4f) {
            RectTransform* parent = c->parentRect();
            const float ps = parent ? scale(*parent) : k;
            Vec2 ap = c->anchoredPosition();
            (drag_.vertical ? ap.y : ap.x) += delta / ps;
            c->setAnchoredPosition(ap);
        }
    }
    const float n = normalizedPosition();
    if (n != lastReported_) {
        // Stored before the listeners run, so one that scrolls again from its callback does not
        // get the same value twice.
        lastReported_ = n;
        onValueChanged_.invoke(n);
    }
}

void ScrollView::onInitializePotentialDrag(UiPointerEvent&) {
    axis_.stop();
    gliding_ = false;
}

void ScrollView::onBeginDrag(UiPointerEvent& e) {
    measure();
    gliding_ = false;
    axis_.beginDrag();
    drag_.begin(e.position, viewport().transform().lossyScale());
}

void ScrollView::onDrag(UiPointerEvent& e) {
    // Ignores moves that arrive without a drag begun on the axis.
    if (!axis_.dragging()) return;
    axis_.drag(drag_.offset(e.position, viewport().transform().lossyScale()));
    apply();
}

void ScrollView::onEndDrag(UiPointerEvent&) { axis_.endDrag(); }

void ScrollView::lateUpdate() {
    measure();
    const float dt = Engine::current().time().unscaledDeltaTime;
    bool moved;
    if (gliding_) {
        glideTime_ += dt;
        const float t = glideDuration_ > 0 ? glideTime_ / glideDuration_ : 1;
        axis_.setPosition(glideFrom_ + (glideTo_ - glideFrom_) * evaluate(Ease::OutCubic, t));
        if (t >= 1) gliding_ = false;
        moved = true;
    } else {
        moved = axis_.step(dt);
    }
    // With content present this runs even when nothing moved, so a resize or relayout is corrected
    // in the same pass.
    if (moved || content_.get()) apply();
}

}  // namespace pg
