// Sprite renderer geometry and registration.
#include "platform/render/sprite_renderer.h"

#include "platform/render/render_registry.h"

namespace pg {

// Registers sprite renderers for drawing and works out their quad from the sprite's pivot, size
// and flips, first in local space and then in the world.
SpriteRenderer::~SpriteRenderer() { RenderRegistry::instance().remove(this); }

void SpriteRenderer::onEnable() { RenderRegistry::instance().add(this); }
void SpriteRenderer::onDisable() { RenderRegistry::instance().remove(this); }

Vec2 SpriteRenderer::tileCount() const {
    if (drawMode_ == SpriteDrawMode::Simple || !sprite_) return {1, 1};
    const Vec2 unit = sprite_->worldSize();
    // A size of 6 x 3 over a 2 x 2 sprite gives 3 x 1.5 copies; a sprite without extent gives 0
    // rather than a division by zero.
    return {unit.x > 0 ? size_.x / unit.x : 0.0f, unit.y > 0 ? size_.y / unit.y : 0.0f};
}

Bounds SpriteRenderer::localBounds() const {
    if (!sprite_) return {};
    const Vec2 pivot = sprite_->pivot();
    const Vec2 size = drawMode_ == SpriteDrawMode::Tiled ? size_ : sprite_->worldSize();
    Vec3 lo{-pivot.x * size.x, -pivot.y * size.y, 0};
    Vec3 hi{(1 - pivot.x) * size.x, (1 - pivot.y) * size.y, 0};
    // Mirroring negates and swaps the edges so lo stays below hi: pivot 0.25 and width 2 span -0.5
    // to 1.5, flipped -1.5 to 0.5.
    if (flipX_) {
        const float a = -hi.x, b = -lo.x;
        lo.x = a;
        hi.x = b;
    }
    if (flipY_) {
        const float a = -hi.y, b = -lo.y;
        lo.y = a;
        hi.y = b;
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

Bounds SpriteRenderer::bounds() const { return transformBounds(transform().localToWorldMatrix(), localBounds()); }

}  // namespace pg
