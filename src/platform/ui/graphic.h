// Drawn UI pieces: the graphic base (colour, touch target), images with fills, and opacity groups.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"

namespace pg {

// Anything drawn in a canvas. The colour is the game's; the tint belongs to the control that owns
// the graphic (a button's pressed look), so setting a palette button's colour never fights its
// transition. What is drawn is drawColor(): colour times tint, its alpha times every opacity group above.
class Graphic : public Component {
public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // Only graphics with raycastTarget take touches.
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }

    // color().a times tint().a times the alpha of every opacity group on this object and above.
    float effectiveAlpha() const;
    Color drawColor() const;

    RectTransform& rectTransform() const { return RectTransform::of(gameObject()); }

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where a fill starts. Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom, Right, Top, Left.
namespace fill_origin {
constexpr int Left = 0, Right = 1;
constexpr int Bottom = 0, Top = 1;
constexpr int Radial360Bottom = 0, Radial360Right = 1, Radial360Top = 2, Radial360Left = 3;
}  // namespace fill_origin

// A UI image: a sprite (or a plain colour rect without one) stretched over the object's rect.
// (pg::Image is the pixel buffer; this is what a canvas draws.)
class UiImage : public Graphic {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }

    ImageType type() const { return type_; }
    void setType(ImageType t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { fillOrigin_ = origin; }
    // Radial fills only: the filled part grows clockwise from the origin.
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool cw) { fillClockwise_ = cw; }
    // Kept in [0, 1]; a NaN counts as 0.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    // Keep the sprite's proportions inside the rect (centred).
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }

    // Where the picture goes, in local units: the rect, or the centred sprite-shaped part of it.
    Rect drawRect() const;
    // The same for a given rect of the object (a draw walk that already knows it).
    Rect drawRectIn(const Rect& rect) const;
    // The filled area as a polygon in the draw rect's unit square (0..1, y up), which is also its
    // texture coordinate within the sprite. Simple images and full fills give the four corners;
    // radial fills give a fan around the centre (first point), convex or not, ready for a triangle fan.
    // Empty when nothing is filled.
    std::vector<Vec2> fillPolygon() const;
    // The same into out, reusing its storage: a backend drawing every frame need not allocate.
    void fillPolygon(std::vector<Vec2>& out) const;

private:
    std::shared_ptr<Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1;
    bool preserveAspect_ = false;
};

// Opacity and touch behaviour for a whole subtree (a panel, a loading overlay, a toast).
// alpha multiplies down the tree; interactable false turns off every control below; blocksInput
// false makes the subtree invisible to touches, so what lies under it gets them.
class OpacityGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = mathf::clamp01(a); }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool blocksInput() const { return blocksInput_; }
    void setBlocksInput(bool on) { blocksInput_ = on; }

    // Product of the alphas of the enabled groups on the object and its ancestors.
    static float alphaAt(const GameObject& object);
    static bool interactableAt(const GameObject& object);
    static bool blocksInputAt(const GameObject& object);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksInput_ = true;
};

}  // namespace pg
