// Graphic colours through opacity groups, image fills, and the groups themselves.
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_cast.h"

namespace pg {

// ---------------- Graphic ----------------

float Graphic::effectiveAlpha() const {
    // Each call walks the parents again, so a group's new alpha counts at once. With colour alpha
    // 0.8, tint alpha 0.5 and one group at 0.5 above, the result is 0.2.
    return color_.a * tint_.a * OpacityGroup::alphaAt(gameObject());
}

Color Graphic::drawColor() const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, effectiveAlpha()};
}

// ---------------- UiImage ----------------

void UiImage::setFillAmount(float amount) {
    // Comparisons with NaN are false, so it is caught before the clamp; fillPolygon can then count
    // on a real number in 0..1.
    fillAmount_ = std::isnan(amount) ? 0.f : mathf::clamp01(amount);
}

Rect UiImage::drawRect() const { return drawRectIn(rectTransform().rect()); }

Rect UiImage::drawRectIn(const Rect& r) const {
    if (!preserveAspect_ || !sprite_) return r;
    const Rect sr = sprite_->rect();
    // An empty sprite or rect has no usable proportions, and returning here keeps the divisions
    // below away from zero.
    if (sr.width <= 0 || sr.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float aspect = sr.width / sr.height;
    float w = r.width, h = r.height;
    // Only the side that is too long shrinks. A 200 x 100 rect with a square sprite has 2 > 1, so
    // w becomes 100 and x moves in by 50.
    if (w / h > aspect)
        w = h * aspect;
    else
        h = w / aspect;
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

namespace {

// Where a ray from the square's centre at angle deg (0 = right, counter-clockwise) leaves it.
Vec2 squareEdgePoint(float deg) {
    const float a = deg * kDeg2Rad;
    const float dx = std::cos(a), dy = std::sin(a);
    // The larger component reaches its side of the square first, so t scales that one to 0.5. At
    // 45 degrees both are about 0.707 and the point is the corner (1, 1). The larger one cannot be
    // zero.
    const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
    return {mathf::clamp01(0.5f + dx * t), mathf::clamp01(0.5f + dy * t)};
}

}  // namespace

std::vector<Vec2> UiImage::fillPolygon() const {
    std::vector<Vec2> out;
    fillPolygon(out);
    return out;
}

void UiImage::fillPolygon(std::vector<Vec2>& out) const {
    out.clear();
    auto quad = [&](Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
        out.push_back(d);
    };
    // Full fills leave here, so a radial sweep below stays under 360 degrees.
    if (type_ == ImageType::Simple || fillAmount_ >= 1) return quad({0, 0}, {1, 0}, {1, 1}, {0, 1});
    const float f = fillAmount_;
    if (f <= 0) return;
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            // An origin other than Right counts as Left. From the right, an amount of 0.25 covers
            // x from 0.75 to 1.
            if (fillOrigin_ == fill_origin::Right) return quad({1 - f, 0}, {1, 0}, {1, 1}, {1 - f, 1});
            return quad({0, 0}, {f, 0}, {f, 1}, {0, 1});
        case FillMethod::Vertical:
            if (fillOrigin_ == fill_origin::Top) return quad({0, 1 - f}, {1, 1 - f}, {1, 1}, {0, 1});
            return quad({0, 0}, {1, 0}, {1, f}, {0, f});
        case FillMethod::Radial360: break;
    }
    static constexpr float kOriginAngle[4] = {270, 0, 90, 180};
    // The clamp keeps an origin outside 0..3 from reading past the table.
    const float start = kOriginAngle[std::clamp(fillOrigin_, 0, 3)];
    const float sweep = f * 360.0f;
    const float dir = fillClockwise_ ? -1.0f : 1.0f;
    out.push_back({0.5f, 0.5f});
    out.push_back(squareEdgePoint(start));
    // Corners lie at 45 + 90k degrees; add each one the sweep passes, in walking order.
    for (int k = 0; k < 8; ++k) {
        float corner;
        if (dir < 0) {
            // Clockwise from Bottom (270) with half filled, the sweep is 180: corners 225 and 135
            // are added, 45 lies 225 degrees away and ends the loop, and the last point lands at
            // 90. That is the left half.
            corner = std::floor((start - 45.0f) / 90.0f) * 90.0f + 45.0f - 90.0f * static_cast<float>(k);
            if (corner >= start) corner -= 90.0f;  // strictly after the start
            if (start - corner >= sweep) break;
        } else {
            corner = std::ceil((start - 45.0f) / 90.0f) * 90.0f + 45.0f + 90.0f * static_cast<float>(k);
            if (corner <= start) corner += 90.0f;
            if (corner - start >= sweep) break;
        }
        out.push_back(squareEdgePoint(corner));
    }
    // The end point is added last, which is why a corner exactly at the sweep's end was left out
    // above: it would appear twice.
    out.push_back(squareEdgePoint(start + dir * sweep));
}

// ---------------- OpacityGroup ----------------

float OpacityGroup::alphaAt(const GameObject& object) {
    // With no enabled group the product stays 1. Nested groups at 0.5 and 0.5 give 0.25.
    float a = 1;
    for (const GameObject* o = &object; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* g = ui_detail::componentAs<const OpacityGroup>(c.get()); g && g->enabled()) a *= g->alpha_;
    return a;
}

// One enabled group that is off, on the object or an ancestor, decides the answer; a group further
// down cannot turn its subtree on again.
bool OpacityGroup::interactableAt(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* g = ui_detail::componentAs<const OpacityGroup>(c.get()); g && g->enabled() && !g->interactable_)
                return false;
    return true;
}

// The walk of interactableAt for the other flag: a single enabled group with blocksInput off wins
// over the others on the path.
bool OpacityGroup::blocksInputAt(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* g = ui_detail::componentAs<const OpacityGroup>(c.get()); g && g->enabled() && !g->blocksInput_)
                return false;
    return true;
}

}  // namespace pg
