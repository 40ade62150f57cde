// Colour conversions, the picker's state and notices, and its touch areas.
#include "platform/ui/color_picker.h"

#include <algorithm>
#include <cmath>

namespace pg {

Color hsvToRgb(Hsv hsv, float alpha) {
    const float s = mathf::clamp01(hsv.s), v = mathf::clamp01(hsv.v);
    float h = hsv.h - std::floor(hsv.h);  // 1 wraps to 0: the same red
    // An infinite hue also ends up as NaN here (infinity minus infinity), and converting NaN to
    // int below would be undefined.
    if (std::isnan(h)) h = 0;
    const float h6 = h * 6;
    // A tiny negative hue can round up to exactly 1 after the wrap, making h6 = 6. Capped to
    // sector 5, f becomes 1 and q equals p, which is still red; sector 6 with f = 0 would give
    // magenta.
    const int i = std::min(5, static_cast<int>(h6));
    const float f = h6 - static_cast<float>(i);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

Hsv rgbToHsv(Color c) {
    const float r = mathf::clamp01(c.r), g = mathf::clamp01(c.g), b = mathf::clamp01(c.b);
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const float d = mx - mn;
    Hsv out;
    out.v = mx;
    out.s = mx > 0 ? d / mx : 0;
    // Greys and black leave with hue 0, before the divisions by d.
    if (d <= 0) return out;
    float h;
    if (mx == r)
        h = std::fmod((g - b) / d, 6.0f);
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    h /= 6;
    // Negative when red is largest and blue exceeds green: {1, 0, 0.5} gives -0.5 / 6 = -0.083,
    // which becomes 0.917.
    if (h < 0) h += 1;
    out.h = h;
    return out;
}

// ---------------- ColorPickerArea ----------------

ColorPicker* ColorPickerArea::picker() const { return gameObject().getComponentInParent<ColorPicker>(); }

void ColorPickerArea::onPointerDown(UiPointerEvent& e) { pick(e.position); }

void ColorPickerArea::pick(Vec2 screen) {
    ColorPicker* p = picker();
    if (!p) return;
    RectTransform& rt = RectTransform::of(gameObject());
    const Rect r = rt.rect();
    // An area without size has no fractions to pick, and the divisions below need a nonzero size.
    if (r.width <= 0 || r.height <= 0) return;
    const Vec2 local = rt.screenToLocal(screen);
    const float fx = mathf::clamp01((local.x - r.x) / r.width);
    const float fy = mathf::clamp01((local.y - r.y) / r.height);
    if (kind == Kind::SaturationValue)
        p->pickSaturationValue({fx, fy});
    else
        p->pickHue(r.width >= r.height ? fx : fy);
}

// ---------------- ColorPicker ----------------

void ColorPicker::setColor(Color c) {
    // Keeps the current HSV too, so setting the same grey again doesn't disturb its remembered
    // hue.
    if (c == color_) return;
    Hsv n = rgbToHsv(c);
    if (n.s <= 0 || n.v <= 0) n.h = hsv_.h;  // grey or black: no hue of its own
    if (n.v <= 0) n.s = hsv_.s;
    hsv_ = n;
    // Passes c itself rather than a colour converted back from HSV, so no rounding or clamping
    // reaches color().
    changed(c);
}

void ColorPicker::setHsv(Hsv hsv) {
    // Clamped, not wrapped: hue 1 stays 1, so the handle can rest at the far end of the bar.
    hsv.h = std::isnan(hsv.h) ? 0 : mathf::clamp01(hsv.h);
    hsv.s = std::isnan(hsv.s) ? 0 : mathf::clamp01(hsv.s);
    hsv.v = std::isnan(hsv.v) ? 0 : mathf::clamp01(hsv.v);
    hsv_ = hsv;
    changed(hsvToRgb(hsv, color_.a));
}

void ColorPicker::changed(Color c) {
    // Compared before color_ is overwritten. On a grey, a new hue leaves the colour equal: the
    // parts must still be redrawn, but listeners aren't called. They run last and so see the
    // updated state.
    const bool same = c == color_;
    color_ = c;
    showParts();
    if (!same) onColorChanged_.invoke(c);
}

void ColorPicker::pickSaturationValue(Vec2 f) { setHsv({hsv_.h, f.x, f.y}); }
void ColorPicker::pickHue(float f) { setHsv({f, hsv_.s, hsv_.v}); }

void ColorPicker::setParts(UiImage* sv, UiImage* hue, RectTransform* svHandle, RectTransform* hueHandle) {
    for (auto& part : builtParts_) {
        GameObject* o = part.get();
        // A default part handed back by the caller is kept, since destroying it would take away
        // the image about to be used.
        const bool reused = o && ((sv && &sv->gameObject() == o) || (hue && &hue->gameObject() == o));
        if (o && !reused) destroy(o);
    }
    builtParts_.clear();
    svArea_.reset(sv);
    hueBar_.reset(hue);
    svHandle_.reset(svHandle);
    hueHandle_.reset(hueHandle);
    partsSet_ = true;
    for (UiImage* img : {sv, hue}) {
        if (!img) continue;
        auto* area = img->gameObject().getComponent<ColorPickerArea>();
        if (!area) area = &img->gameObject().addComponent<ColorPickerArea>();
        area->kind = img == sv ? ColorPickerArea::Kind::SaturationValue : ColorPickerArea::Kind::Hue;
    }
    showParts();
}

void ColorPicker::buildDefaultParts() {
    RectTransform::of(gameObject());
    auto makeHandle = [](GameObject* parent, Vec2 size) {
        GameObject* h = GameObject::create("Handle", parent);
        RectTransform& rt = RectTransform::of(*h);
        rt.place({0.5f, 0.5f}, size);
        h->addComponent<UiImage>().setRaycastTarget(false);
        return &rt;
    };
    GameObject* sv = GameObject::create("SaturationValue", &gameObject());
    RectTransform::of(*sv).setLayout({0, kHueBarShare + 0.05f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    UiImage& svImage = sv->addComponent<UiImage>();
    RectTransform* svHandle = makeHandle(sv, {40, 40});

    GameObject* hue = GameObject::create("Hue", &gameObject());
    RectTransform::of(*hue).setLayout({0, 0}, {1, kHueBarShare}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    UiImage& hueImage = hue->addComponent<UiImage>();
    RectTransform* hueHandle = makeHandle(hue, {16, 0});

    setParts(&svImage, &hueImage, svHandle, hueHandle);
    // Must follow setParts(), which destroys the earlier built parts and clears this list.
    builtParts_ = {ObjectRef(sv), ObjectRef(hue)};
}

void ColorPicker::showParts() {
    if (UiImage* sv = svArea_.get()) sv->setColor(hsvToRgb({hsv_.h, 1, 1}));
    if (RectTransform* h = svHandle_.get()) {
        // The handle's anchors are the picked fractions themselves, so it stays on its spot when
        // the square is resized.
        const Vec2 a{hsv_.s, hsv_.v};
        h->setLayout(a, a, {0.5f, 0.5f}, h->sizeDelta(), {0, 0});
    }
    if (RectTransform* h = hueHandle_.get()) {
        const UiImage* bar = hueBar_.get();
        const Rect r = bar ? bar->rectTransform().rect() : Rect{};
        const Vec2 sd = h->sizeDelta();
        // One side of the handle is 0 and stretches across the bar; the larger side is its
        // thickness, which survives a change of the bar's orientation: {16, 0} becomes {0, 16}.
        const float thick = std::max(sd.x, sd.y);
        if (r.width >= r.height)
            h->setLayout({hsv_.h, 0}, {hsv_.h, 1}, {0.5f, 0.5f}, {thick, 0}, {0, 0});
        else
            h->setLayout({0, hsv_.h}, {1, hsv_.h}, {0.5f, 0.5f}, {0, thick}, {0, 0});
    }
}

void ColorPicker::awake() {
    // Parts set before waking suppress the default ones, even if they were null.
    if (!partsSet_) buildDefaultParts();
    showParts();
}

}  // namespace pg
