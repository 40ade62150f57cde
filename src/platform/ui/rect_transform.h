// Rect layout of the interface: canvases scaled from a 1080 x 1920 portrait reference, anchored rects,
// masks that clip, and a row or column layout for strips of buttons.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pg {

class Canvas;
namespace ui_detail {
struct RectAccess;
}

// Component-wise product, which anchor maths needs everywhere.
inline constexpr Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// The rect of a UI object inside its parent's rect, in canvas units (reference pixels).
//
// Anchors are fractions of the parent rect; equal anchors pin a point, different ones stretch.
// The object's size is the anchor span plus sizeDelta; anchoredPosition places its pivot relative
// to the anchor point. The object's pg::Transform carries the result: its local position is the
// pivot's position relative to the parent's pivot, and its local scale scales the rect around the
// pivot (rotation is not used by the interface). Under a root Canvas, world units are screen pixels,
// so transform().position() of any UI object is its pivot on screen.
//
// Moving the Transform directly (a tween of local position) moves the anchored position with it;
// resizing a parent keeps the anchored position. Queries here are exact at once after any change;
// other readers of the Transform see layout changes made through this class at once and those from a
// screen resize, a re-parent or a layout row from the next frame's event stage on.
class RectTransform : public Component {
public:
    // The object's RectTransform, added when it has none.
    static RectTransform& of(GameObject& object);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMin(Vec2 v);
    void setAnchorMax(Vec2 v);
    void setAnchors(Vec2 min, Vec2 max);
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 v);  // the anchored position stays, so the rect moves around the new pivot
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 v);
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 v);
    // Lower-left and upper-right corners relative to the anchor corners.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);

    // Fill the parent rect, inset by the given margins.
    void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Pin to one point of the parent (anchor) with a fixed size; pivot defaults to the anchor.
    void place(Vec2 anchor, Vec2 size, Vec2 position = {});
    void place(Vec2 anchor, Vec2 size, Vec2 position, Vec2 pivot);
    // Everything at once, with one relayout.
    void setLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition);
    // Make the rect this size whatever the anchors (sizeDelta absorbs the anchor span).
    void setSize(Vec2 size);

    // In local units with the pivot at the origin.
    Rect rect() const;
    Vec2 size() const;
    // Corners on screen in pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> screenCorners() const;
    // Axis-aligned bounds of the corners on screen, in pixels.
    Rect screenRect() const;
    bool containsScreenPoint(Vec2 screen) const;
    Vec2 screenToLocal(Vec2 screen) const;
    Vec2 localToScreen(Vec2 local) const;

    RectTransform* parentRect() const;
    // The root canvas above (or on) this object; null outside any canvas.
    Canvas* canvas() const;

    // Bring the Transform of this object and everything below it up to date now.
    void syncTree();

private:
    friend class Canvas;
    friend class LinearLayout;
    friend class UiRegistry;
    friend struct ui_detail::RectAccess;
    // Where a rect sits after its chain is placed: the parent's rect, the root canvas when this object
    // is one, and whether any canvas is on or above it.
    struct Placement {
        Rect parentRect;
        const Canvas* rootCanvas = nullptr;
        bool underCanvas = false;
    };
    // The rootCanvas arguments say whether this object is a root canvas; the versions without look it up.
    Rect rectIn(const Rect& parentRect) const;
    Rect rectIn(const Rect& parentRect, const Canvas* rootCanvas) const;
    Vec2 anchorReference(const Rect& parentRect) const;
    Rect currentParentRect() const;
    void syncSelf(const Rect& parentRect) const;
    void syncSelf(const Rect& parentRect, const Canvas* rootCanvas) const;
    Placement syncChain() const;
    Placement placeChain(bool sync) const;
    static void syncTreeFrom(GameObject& object, const Rect& parentRect, bool parentIsRect, bool canvasAbove);
    void changedSize();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 anchored_{};
    mutable Vec2 written_{};
    mutable std::uint64_t syncedParent_ = 0;
    mutable bool synced_ = false;
};

enum class CanvasRenderMode { ScreenSpaceOverlay };

// Root of a UI tree, drawn over the world in screen space. The canvas is laid out against its
// reference resolution and scaled to the screen by a blend of matching width and height, taken in
// log space: match 0 keeps the reference width across the screen, 1 the reference height. The
// default 0.5 keeps both tall phones and 4:3 tablets within about 20% of the reference layout,
// where matching width alone would push bottom bars off a tablet screen.
//
// Put a Canvas on a root object (or under ancestors at the origin with unit scale): it places its
// own Transform so that world units are screen pixels. A Canvas below another one is only a rect of
// its parent canvas (its sorting order is not used).
class Canvas : public Component {
public:
    static constexpr Vec2 kReferenceResolution{1080, 1920};
    static constexpr float kDefaultMatch = 0.5f;

    Vec2 referenceResolution() const { return reference_; }
    void setReferenceResolution(Vec2 r);
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float m);
    // Higher orders draw over and take touches before lower ones.
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    CanvasRenderMode renderMode() const { return CanvasRenderMode::ScreenSpaceOverlay; }

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas in canvas units (the screen divided by the scale factor).
    Vec2 size() const;
    bool isRootCanvas() const;
    RectTransform& rectTransform() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class RectTransform;
    void applyRoot() const;

    Vec2 reference_ = kReferenceResolution;
    float match_ = kDefaultMatch;
    int sortingOrder_ = 0;
    // The scale for the screen size it was worked out for (every rect query asks for it).
    mutable int scaledWidth_ = -1;
    mutable int scaledHeight_ = -1;
    mutable float scale_ = 1;
};

// Clips the drawing and the touches of everything below it to its own rect (viewports of lists and
// scroll views).
class RectMask : public Component {};

// Lays the active children out in a row (left to right) or a column (top to bottom) by their own
// sizes; with fitContent the container's length follows its children, which is what a scroll view's
// content wants. Children are pinned to the start edge; their scale is not counted, so a selected
// button scaled down keeps its slot.
class LinearLayout : public Component {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Align { Start, Center, End };  // across the row: bottom/centre/top, or left/centre/right

    Axis axis() const { return axis_; }
    void setAxis(Axis a) { axis_ = a; dirty_ = true; }
    float spacing() const { return spacing_; }
    void setSpacing(float s) { spacing_ = s; dirty_ = true; }
    // Left, bottom, right, top.
    void setPadding(float left, float bottom, float right, float top);
    Align crossAlign() const { return align_; }
    void setCrossAlign(Align a) { align_ = a; dirty_ = true; }
    bool fitContent() const { return fit_; }
    void setFitContent(bool fit) { fit_ = fit; dirty_ = true; }

    // Lay the children out now (queries do this on their own when the children changed).
    void apply();

private:
    friend class RectTransform;
    void applyIfChanged();
    std::uint64_t signature() const;

    Axis axis_ = Axis::Horizontal;
    float spacing_ = 0;
    float padLeft_ = 0, padBottom_ = 0, padRight_ = 0, padTop_ = 0;
    Align align_ = Align::Center;
    bool fit_ = false;
    bool dirty_ = true;
    bool applying_ = false;
    std::uint64_t lastSignature_ = 0;
    std::vector<RectTransform*> kids_;
    std::vector<Vec2> sizes_;
};

}  // namespace pg
