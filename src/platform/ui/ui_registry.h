// The canvases in play and what a drawing backend needs to draw them.
#pragma once

#include <array>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

namespace pg {

class Graphic;
class UiImage;
class Text;

// One thing to draw. A backend draws the items of collectDrawList in order, back to front, over the
// world, with no depth test:
// - a UiImage: the sprite (or a white texel without one) over the quad `corners`, tinted by `color`
//   (straight alpha, already multiplied by every opacity group). For a filled image take
//   image->fillPolygon(): points in the unit square of `localRect`, which are at once the texture
//   coordinates within sprite->uvRect(); map a point q to the screen with
//   localToScreen.multiplyPoint({localRect.x + q.x * localRect.width, localRect.y + q.y * localRect.height, 0}).
//   The texture's filter mode says nearest or linear.
// - a Text: text->layout() gives each line's string and box in local units, and the font size used;
//   draw each line in text->font() at that size, left end at box.x, inside box, through localToScreen
//   (which carries the canvas scale), in `color`. Text::setMeasurer should report the same widths the
//   backend draws with.
// - when `clipped`, draw only inside `clip` (screen pixels; a scissor rect). An empty clip hides the item.
struct UiDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    const Graphic* graphic = nullptr;
    const UiImage* image = nullptr;  // set for Kind::Image
    const Text* text = nullptr;    // set for Kind::Text
    const Canvas* canvas = nullptr;
    Mat4 localToScreen;
    Rect localRect;                 // the image's drawRect(), or the text's rect
    std::array<Vec2, 4> corners{};  // localRect on screen: bottom-left, top-left, top-right, bottom-right
    Color color;
    bool clipped = false;
    Rect clip;
};

// Canvases register themselves while enabled. Process-wide; only canvases of the running engine count.
class UiRegistry {
public:
    static UiRegistry& instance();

    void add(Canvas* canvas);
    void remove(Canvas* canvas);

    // Enabled root canvases of the running engine, back to front: by sorting order, then scene order
    // (active scene roots before persistent ones, earlier siblings first).
    std::vector<Canvas*> canvasesInDrawOrder() const;
    // The same into out, reusing its storage (no allocation once it has grown, as every frame needs).
    void canvasesInDrawOrder(std::vector<Canvas*>& out) const;
    // Bring every canvas tree's Transforms up to date (screen size, re-parents, layout rows).
    void syncAll();
    // Everything visible, back to front. Invisible items (alpha 0, empty fills) are left out.
    void collectDrawList(std::vector<UiDrawItem>& out);

private:
    std::vector<Canvas*> canvases_;
    // Per-frame scratch, kept so that steady frames do not allocate.
    struct OrderEntry {
        Canvas* canvas;
        std::size_t keyStart, keyLength;
    };
    mutable std::vector<OrderEntry> orderEntries_;
    mutable std::vector<int> orderKeys_;
    std::vector<Canvas*> syncOrder_;
    std::vector<Canvas*> drawOrder_;
};

// Intersection of two rects; width and height are 0 when they do not overlap.
Rect intersectRects(const Rect& a, const Rect& b);

}  // namespace pg
