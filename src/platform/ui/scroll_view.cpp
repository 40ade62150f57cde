// The horizontal scroll view: measuring, dragging, gliding and placing the content.
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/motion/ease.h"

namespace pg {

namespace {

// Slides a content rectangle under a viewport by turning a ScrollAxis position, kept in unscaled
// units, into an anchored position. Drag events feed pointer offsets to the axis, while lateUpdate
// steps it or advances a timed glide. apply then places the content and reports the normalised
// position if it changed. measure refreshes the view length and range from the current screen
// rectangles, and is called again by the queries and setters that need them. A zero scale counts
// as 1, so screen lengths can be divided by it.
float screenScaleX(const RectTransform& rt) {
    const float s = rt.transform().lossyScale().x;
    return s != 0 ? s : 1;
}

void ensureMask(RectTransform& viewport) {
    if (!viewport.gameObject().getComponent<RectMask>()) viewport.gameObject().addComponent<RectMask>();
}

}  // namespace

void HorizontalScrollView::setContent(RectTransform* content) {
    content_.reset(content);
    measure();
    // The range must be measured first: if new content cuts the maximum from 350 to 200, a
    // position of 300 is pulled to 200 before apply places it.
    axis_.clampNow();
    apply();
}

RectTransform& HorizontalScrollView::viewport() const {
    if (RectTransform* v = viewport_.get()) return *v;
    return RectTransform::of(gameObject());
}

void HorizontalScrollView::setViewport(RectTransform* viewport) {
    viewport_.reset(viewport);
    ensureMask(this->viewport());
}

void HorizontalScrollView::awake() { ensureMask(viewport()); }

void HorizontalScrollView::measure() const {
    RectTransform* c = content_.get();
    const RectTransform& vp = viewport();
    const float scale = screenScaleX(vp);
    const float view = vp.screenRect().width / scale;
    axis_.setView(view);
    axis_.setMax(c ? c->screenRect().width / scale - view : 0);
}

float HorizontalScrollView::maxScroll() const {
    measure();
    return axis_.max();
}

float HorizontalScrollView::scrollPosition() const { return axis_.position(); }

float HorizontalScrollView::normalizedPosition() const {
    measure();
    if (axis_.max() <= 0) return 0;
    return mathf::clamp01(axis_.position() / axis_.max());
}

void HorizontalScrollView::setScrollPosition(float units) {
    measure();
    // A glide left running would overwrite this position at the next lateUpdate.
    gliding_ = false;
    axis_.setPosition(units);
    apply();
}

void HorizontalScrollView::setNormalizedPosition(float p) {
    measure();
    if (std::isnan(p)) p = 0;
    setScrollPosition(mathf::clamp01(p) * axis_.max());
}

void HorizontalScrollView::scrollTo(float normalized, float seconds) {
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

void HorizontalScrollView::apply() {
    RectTransform* c = content_.get();
    if (c) {
        const RectTransform& vp = viewport();
        const float scale = screenScaleX(vp);
        // Worked in screen units: with the viewport's left at 100, position 50 and scale 2, the
        // content's left belongs at 0.
        const float wantLeft = vp.screenRect().x - axis_.position() * scale;
        const float delta = wantLeft - c->screenRect().x;
        if (std::fabs(delta) > 1e-4f) {
            RectTransform* parent = c->parentRect();
            const float ps = parent ? screenScaleX(*parent) : scale;
            Vec2 ap = c->anchoredPosition();
            // The anchored position is in the parent's units, so the screen distance is divided by
            // the parent's scale.
            ap.x += delta / ps;
            c->setAnchoredPosition(ap);
        }
    }
    const float n = normalizedPosition();
    if (n != lastReported_) {
        // Stored before the listeners run, so a listener that scrolls again compares with the
        // value it was just told. The initial -1 lies outside [0, 1], so the first apply reports.
        lastReported_ = n;
        onValueChanged_.invoke(n);
    }
}

float HorizontalScrollView::pointerX(Vec2 screen) const { return screen.x / screenScaleX(viewport()); }

void HorizontalScrollView::onInitializePotentialDrag(UiPointerEvent&) {
    axis_.stop();
    gliding_ = false;
}

void HorizontalScrollView::onBeginDrag(UiPointerEvent& e) {
    measure();
    gliding_ = false;
    axis_.beginDrag();
    dragPointerStart_ = pointerX(e.position);
}

void HorizontalScrollView::onDrag(UiPointerEvent& e) {
    if (!axis_.dragging()) return;
    // The sign flips because dragging left by 30 scrolls forward by 30.
    axis_.drag(-(pointerX(e.position) - dragPointerStart_));
    apply();
}

void HorizontalScrollView::onEndDrag(UiPointerEvent&) { axis_.endDrag(); }

void HorizontalScrollView::lateUpdate() {
    measure();
    const float dt = Engine::current().time().unscaledDeltaTime;
    bool moved;
    if (gliding_) {
        glideTime_ += dt;
        const float t = glideDuration_ > 0 ? glideTime_ / glideDuration_ : 1;
        // setPosition also zeroes the speed, so no inertia follows a glide.
        axis_.setPosition(glideFrom_ + (glideTo_ - glideFrom_) * evaluate(Ease::OutCubic, t));
        if (t >= 1) gliding_ = false;
        moved = true;
    } else {
        moved = axis_.step(dt);
    }
    // Content is placed again even when the axis is still, since its size or the viewport may have
    // changed.
    if (moved || content_.get()) apply();
}

}  // namespace pg
