// Library tiles of pictures not yet started: the pale grey rendition spread over a wide grey range.
#include "home/library_tile.h"

#include <algorithm>
#include <cmath>

#include "platform/render/texture.h"

namespace {

float lumaOf(pg::Color32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

}  // namespace

// The first pass finds the darkest and lightest luma among the visible pixels, the second maps
// that span linearly onto the tile's range. With greys from 200 to 250, a pixel of 225 gives t =
// 0.5 and becomes 64 + 164 * 0.5 = 146.
pg::Image libraryTile(const pg::Image& grey) {
    pg::Image tile(grey.width(), grey.height(), pg::PixelFormat::RGBA32);
    tile.setFilter(pg::FilterMode::Nearest);
    // The limits start inverted, so an image without a visible pixel ends with hi - lo = -255.
    // That counts as flat and avoids the division.
    float lo = 255, hi = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            if (const pg::Color32 c = grey.pixel32(x, y); c.a > 0) {
                lo = std::min(lo, lumaOf(c));
                hi = std::max(hi, lumaOf(c));
            }
    // Less than one level apart is one grey: stretching it would only amplify rounding.
    const bool flat = hi - lo < 1;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const pg::Color32 c = grey.pixel32(x, y);
            if (c.a == 0) continue;
            const float t = flat ? 0.5f : (lumaOf(c) - lo) / (hi - lo);
            const auto v = static_cast<std::uint8_t>(std::lround(kTileDark + (kTileLight - kTileDark) * t));
            tile.setPixel32(x, y, {v, v, v, c.a});
        }
    tile.apply();
    return tile;
}

std::shared_ptr<pg::Sprite> libraryTileSprite(const std::shared_ptr<pg::Sprite>& grey) {
    if (!grey || !grey->texture()) return nullptr;
    auto texture = pg::Texture::create(libraryTile(grey->texture()->image()), grey->texture()->name());
    texture->setWrapMode(grey->texture()->wrapMode());
    // The tile has the same width and height as the grey image, so the grey sprite's rect and
    // pivot fit it unchanged.
    auto tile = pg::Sprite::create(std::move(texture), grey->rect(), grey->pivot(), grey->pixelsPerUnit());
    if (tile) tile->setName(grey->name());
    return tile;
}
