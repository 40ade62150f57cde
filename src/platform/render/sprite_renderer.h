// Sprite renderers: a sprite drawn at its object's placement, tinted, flipped, sorted, or tiled.
#pragma once

#include <memory>

#include "platform/render/live_list.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace pg {

enum class SpriteDrawMode { Simple, Tiled };

class SpriteRenderer : public Renderer, public LiveEntry {
public:
    ~SpriteRenderer() override;

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // Mirrors about the pivot.
    bool flipX() const { return flipX_; }
    void setFlipX(bool on) { flipX_ = on; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool on) { flipY_ = on; }

    // Tiled: the sprite repeats to fill size() world units, placed by the sprite's pivot.
    SpriteDrawMode drawMode() const { return drawMode_; }
    void setDrawMode(SpriteDrawMode mode) { drawMode_ = mode; }
    Vec2 size() const { return size_; }
    void setSize(Vec2 size) { size_ = size; }
    // How many copies of the sprite fit across the drawn area (1 x 1 in simple mode).
    Vec2 tileCount() const;

    // The drawn quad in local space, flips applied.
    Bounds localBounds() const;
    Bounds bounds() const override;

    void onEnable() override;
    void onDisable() override;

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
    SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
    Vec2 size_{1, 1};
};

}  // namespace pg
