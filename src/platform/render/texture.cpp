// Texture sampling settings and sprite geometry.
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>

#include "platform/core/journal.h"

namespace pg {

// Holds texture sampling settings and cuts sprites out of textures. A real settings change bumps a
// counter that feeds Texture::revision(), which is how a backend notices it. Sprite::create checks
// its input and clips the rect up front, so the geometry methods divide by texture size and pixels
// per unit with no checks of their own.
Texture::Texture(Image image, std::string name) : image_(std::move(image)), name_(std::move(name)) {}

std::shared_ptr<Texture> Texture::create(int width, int height, PixelFormat format) {
    return std::make_shared<Texture>(Image(width, height, format));
}

std::shared_ptr<Texture> Texture::create(Image image, std::string name) {
    return std::make_shared<Texture>(std::move(image), std::move(name));
}

void Texture::setFilterMode(FilterMode mode) {
    // Setting the current mode again must not bump the revision, or the backend would see a change
    // that isn't there.
    if (image_.filter() == mode) return;
    image_.setFilter(mode);
    ++settingsRevision_;
}

void Texture::setWrapMode(WrapMode mode) {
    if (wrap_ == mode) return;
    wrap_ = mode;
    ++settingsRevision_;
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit) {
    if (!texture || texture->image().empty()) {
        log::error("sprite needs a texture with pixels");
        return nullptr;
    }
    // The negated comparison also rejects NaN, which a plain "<= 0" test would let through.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
        log::error("sprite pixels per unit must be positive, got " + std::to_string(pixelsPerUnit));
        return nullptr;
    }
    const float w = static_cast<float>(texture->width());
    const float h = static_cast<float>(texture->height());
    // Corners are clamped, not the size: a rect spanning -10 to 20 becomes 0 to 20, and the pivot
    // then applies to that clipped width.
    const float x0 = std::clamp(rect.x, 0.0f, w), y0 = std::clamp(rect.y, 0.0f, h);
    const float x1 = std::clamp(rect.xMax(), 0.0f, w), y1 = std::clamp(rect.yMax(), 0.0f, h);
    if (!(x1 > x0) || !(y1 > y0)) {
        log::error("sprite rect is empty or outside its texture");
        return nullptr;
    }
    std::shared_ptr<Sprite> s(new Sprite());
    s->name_ = texture->name();
    s->texture_ = std::move(texture);
    s->rect_ = {x0, y0, x1 - x0, y1 - y0};
    s->pivot_ = pivot;
    s->ppu_ = pixelsPerUnit;
    return s;
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, Vec2 pivot, float pixelsPerUnit) {
    // The size is read before the texture is moved below. A null texture gets an empty rect and is
    // reported by the other overload.
    Rect whole{0, 0, texture ? static_cast<float>(texture->width()) : 0.0f,
               texture ? static_cast<float>(texture->height()) : 0.0f};
    return create(std::move(texture), whole, pivot, pixelsPerUnit);
}

Bounds Sprite::localBounds() const {
    const Vec2 size = worldSize();
    // A 2 by 1 sprite with pivot (0, 0) gives lo (0, 0) and hi (2, 1), so centre (1, 0.5) and half
    // size (1, 0.5).
    const Vec3 lo{-pivot_.x * size.x, -pivot_.y * size.y, 0};
    const Vec3 hi{(1 - pivot_.x) * size.x, (1 - pivot_.y) * size.y, 0};
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

Rect Sprite::uvRect() const {
    const float w = static_cast<float>(texture_->width());
    const float h = static_cast<float>(texture_->height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace pg
