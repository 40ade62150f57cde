// Textures (an image plus how it is sampled) and sprites (a rectangle of a texture placed in the world).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/image/image.h"

namespace pg {

enum class WrapMode { Repeat, Clamp };

// Shared by sprites and materials. Pixel writes go through image() and are published with
// apply(); revision() changes with every publish and every sampling change, which is what the
// drawing backend compares to decide on a re-upload.
class Texture {
public:
    Texture() = default;
    explicit Texture(Image image, std::string name = {});

    static std::shared_ptr<Texture> create(int width, int height, PixelFormat format = PixelFormat::RGBA32);
    static std::shared_ptr<Texture> create(Image image, std::string name = {});

    Image& image() { return image_; }
    const Image& image() const { return image_; }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    PixelFormat format() const { return image_.format(); }

    // Nearest keeps pixel-art cells crisp; the filter lives on the image so that CPU sampling agrees.
    FilterMode filterMode() const { return image_.filter(); }
    void setFilterMode(FilterMode mode);
    WrapMode wrapMode() const { return wrap_; }
    void setWrapMode(WrapMode mode);

    ColorF getPixel(int x, int y) const { return image_.getPixel(x, y); }
    void setPixel(int x, int y, ColorF c) { image_.setPixel(x, y, c); }
    void apply() { image_.apply(); }

    std::uint64_t revision() const { return image_.revision() + settingsRevision_; }
    // Sampling changes alone (a backend re-applies them, but pixels it already has still hold).
    std::uint64_t settingsRevision() const { return settingsRevision_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

private:
    Image image_;
    WrapMode wrap_ = WrapMode::Repeat;
    std::uint64_t settingsRevision_ = 0;
    std::string name_;
};

// A drawable piece of a texture: rect in texture pixels (origin bottom-left), pivot normalised
// within the rect, and pixelsPerUnit texture pixels per world unit.
class Sprite {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    // Null (with a logged error) for a missing texture, an empty rect or a non-positive ppu.
    // A rect reaching outside the texture is clipped to it.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, Rect rect,
                                          Vec2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = kDefaultPixelsPerUnit);
    // The whole texture.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, Vec2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = kDefaultPixelsPerUnit);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return ppu_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Size in world units: rect size / pixelsPerUnit.
    Vec2 worldSize() const { return {rect_.width / ppu_, rect_.height / ppu_}; }
    // Extent in the renderer's local space; the pivot sits at the local origin.
    Bounds localBounds() const;
    // The rect in texture coordinates (0..1, v up).
    Rect uvRect() const;

    // Nine-slice border in pixels (x left, y bottom, z right, w top): interface images keep the
    // corners at their size and stretch only the middle, so rounded panels stay round.
    Vec4 border() const { return border_; }
    void setBorder(Vec4 border) { border_ = border; }
    bool hasBorder() const { return border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0; }

private:
    Sprite() = default;
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vec2 pivot_{0.5f, 0.5f};
    float ppu_ = kDefaultPixelsPerUnit;
    std::string name_;
    Vec4 border_{};
};

}  // namespace pg
