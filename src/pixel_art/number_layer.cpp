// Draws the "Font" number chunks of the pixel-art picture as textures on the picture, only where they are seen.
#include "pixel_art/number_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/text.h"

namespace PixelArtProject {

namespace {

// 5 x 7 digits, top row first, bit 4 the leftmost column.
constexpr std::uint8_t kDigits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
};
constexpr int kUnit = NumberLayer::kCellPixels / 6;  // one space-width in texture pixels
constexpr int kGlyphScale = 2;
constexpr int kGlyphW = 5 * kGlyphScale;
constexpr int kGlyphH = 7 * kGlyphScale;

void drawDigit(pg::Image& img, int x0, int y0, int digit, pg::Color32 c) {
    // y0 is the glyph's bottom row in the image (rows count upward).
    for (int row = 0; row < 7; ++row) {
        const std::uint8_t bits = kDigits[digit][row];
        for (int col = 0; col < 5; ++col) {
            if (!(bits & (0x10 >> col))) continue;
            for (int sy = 0; sy < kGlyphScale; ++sy)
                for (int sx = 0; sx < kGlyphScale; ++sx)
                    img.setPixel32(x0 + col * kGlyphScale + sx, y0 + (6 - row) * kGlyphScale + sy, c);
        }
    }
}

}  // namespace

void NumberLayer::rebuild(int w, int h) {
    clearTiles();
    chunks_.clear();
    width_ = w;
    height_ = h;
    const float offsetY = static_cast<float>(h) / 2.0f;
    for (auto& child : gameObject().children()) {
        if (child->name() != "Font" || child->destroyQueued()) continue;
        auto* text = child->getComponent<pg::Text>();
        if (!text) continue;
        // The chunk's anchor stands 0.285 cell above the lower edge of its first row.
        const float y = child->transform().localPosition().y + offsetY - 0.285f;
        chunks_.push_back({text, static_cast<int>(std::lround(y))});
    }
    std::sort(chunks_.begin(), chunks_.end(), [](const Chunk& a, const Chunk& b) { return a.firstRow < b.firstRow; });
}

void NumberLayer::clearTiles() {
    for (auto& t : tiles_) pg::destroy(t.object);
    tiles_.clear();
}

void NumberLayer::onDisable() {
    for (auto& t : tiles_)
        if (t.renderer->enabled()) t.renderer->setEnabled(false);
}

int NumberLayer::visibleTileCount() const {
    int n = 0;
    for (auto& t : tiles_)
        if (t.renderer->enabled()) ++n;
    return n;
}

const NumberLayer::Chunk* NumberLayer::chunkForRow(int row) const {
    if (chunks_.empty() || row < chunks_.front().firstRow) return nullptr;
    auto it = std::upper_bound(chunks_.begin(), chunks_.end(), row,
                               [](int r, const Chunk& c) { return r < c.firstRow; });
    return &*(it - 1);
}

bool NumberLayer::rowLine(int row, const char*& begin, const char*& end) const {
    const Chunk* chunk = chunkForRow(row);
    if (!chunk) return false;
    const std::string& s = chunk->text->text();
    const char* p = s.data();
    const char* stop = s.data() + s.size();
    for (int line = row - chunk->firstRow; line > 0; --line) {
        const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(stop - p));
        if (!nl) return false;
        p = static_cast<const char*>(nl) + 1;
    }
    const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(stop - p));
    begin = p;
    end = nl ? static_cast<const char*>(nl) : stop;
    return true;
}

int NumberLayer::numberAt(int x, int y) const {
    const char* b;
    const char* e;
    if (x < 0 || x >= width_ || !rowLine(y, b, e)) return -1;
    int unit = 0;
    const int from = x * 6, to = from + 6;
    int value = -1;
    for (const char* p = b; p < e && unit < to; ++p) {
        const bool digit = *p >= '0' && *p <= '9';
        if (digit && unit >= from) value = (value < 0 ? 0 : value * 10) + (*p - '0');
        unit += digit ? 2 : 1;
    }
    return value;
}

void NumberLayer::rasterize(Tile& tile) const {
    const int side = kTileCells * kCellPixels;
    auto texture = tile.renderer->sprite()->texture();
    pg::Image& img = texture->image();
    img.fill({0, 0, 0, 0});
    const pg::Color32 ink = pg::toColor32({color.r, color.g, color.b, color.a});
    const int x0 = tile.tx * kTileCells, y0 = tile.ty * kTileCells;
    const int fromUnit = x0 * 6, toUnit = std::min(width_, x0 + kTileCells) * 6;
    for (int r = 0; r < kTileCells && y0 + r < height_; ++r) {
        const char* b;
        const char* e;
        if (!rowLine(y0 + r, b, e)) continue;
        const int baseY = r * kCellPixels + (kCellPixels - kGlyphH) / 2;
        int unit = 0;
        for (const char* p = b; p < e && unit < toUnit; ++p) {
            if (*p >= '0' && *p <= '9') {
                if (unit >= fromUnit) {
                    const int px = (unit - fromUnit) * kUnit + (2 * kUnit - kGlyphW) / 2;
                    drawDigit(img, px, baseY, *p - '0', ink);
                }
                unit += 2;
            } else {
                unit += 1;
            }
        }
    }
    (void)side;
    texture->apply();
}

NumberLayer::Tile* NumberLayer::findTile(int tx, int ty) {
    for (auto& t : tiles_)
        if (t.tx == tx && t.ty == ty) return &t;
    return nullptr;
}

void NumberLayer::evictFarthest(int cx, int cy) {
    if (tiles_.empty()) return;
    auto far = std::max_element(tiles_.begin(), tiles_.end(), [&](const Tile& a, const Tile& b) {
        if (a.lastSeen != b.lastSeen) return a.lastSeen > b.lastSeen;  // older is "larger"
        return std::abs(a.tx - cx) + std::abs(a.ty - cy) < std::abs(b.tx - cx) + std::abs(b.ty - cy);
    });
    pg::destroy(far->object);
    tiles_.erase(far);
}

void NumberLayer::lateUpdate() {
    ++frame_;
    if (!cam || !pictureRoot || width_ <= 0 || height_ <= 0 || chunks_.empty()) return;
    pg::Engine& engine = pg::Engine::current();
    const float size = cam->orthographicSize();
    const float screenH = static_cast<float>(engine.screenHeight());
    const float aspect = screenH > 0 ? static_cast<float>(engine.screenWidth()) / screenH : 1.0f;
    const float cellOnScreen = size > 0 ? screenH / (2.0f * size) : 0.0f;

    const pg::Vec3 camPos = cam->transform().position();
    const pg::Vec3 root = pictureRoot->position();
    const float ox = static_cast<float>(width_) / 2.0f, oy = static_cast<float>(height_) / 2.0f;
    const float left = camPos.x - size * aspect - root.x + ox, right = camPos.x + size * aspect - root.x + ox;
    const float bottom = camPos.y - size - root.y + oy, top = camPos.y + size - root.y + oy;
    const int lastTx = (width_ - 1) / kTileCells, lastTy = (height_ - 1) / kTileCells;
    const int tx0 = std::max(0, static_cast<int>(std::floor(left / kTileCells)));
    const int tx1 = std::min(lastTx, static_cast<int>(std::floor(right / kTileCells)));
    const int ty0 = std::max(0, static_cast<int>(std::floor(bottom / kTileCells)));
    const int ty1 = std::min(lastTy, static_cast<int>(std::floor(top / kTileCells)));
    const int inView = (tx1 >= tx0 && ty1 >= ty0) ? (tx1 - tx0 + 1) * (ty1 - ty0 + 1) : 0;
    const bool readable = cellOnScreen >= kMinCellOnScreen && inView > 0 && inView <= kMaxTiles;

    for (auto& t : tiles_) {
        const bool seen = readable && t.tx >= tx0 && t.tx <= tx1 && t.ty >= ty0 && t.ty <= ty1;
        if (seen) t.lastSeen = frame_;
        if (t.renderer->enabled() != seen) t.renderer->setEnabled(seen);
    }
    for (std::size_t i = 0; i < tiles_.size();) {
        if (frame_ - tiles_[i].lastSeen > kForgetFrames) {
            pg::destroy(tiles_[i].object);
            tiles_[i] = tiles_.back();
            tiles_.pop_back();
        } else {
            ++i;
        }
    }
    if (!readable) return;

    int budget = kTilesPerFrame;
    const int cx = (tx0 + tx1) / 2, cy = (ty0 + ty1) / 2;
    for (int ty = ty0; ty <= ty1 && budget > 0; ++ty) {
        for (int tx = tx0; tx <= tx1 && budget > 0; ++tx) {
            if (findTile(tx, ty)) continue;
            if (static_cast<int>(tiles_.size()) >= kMaxTiles) evictFarthest(cx, cy);
            const int side = kTileCells * kCellPixels;
            auto texture = pg::Texture::create(side, side);
            texture->setFilterMode(pg::FilterMode::Bilinear);
            texture->setWrapMode(pg::WrapMode::Clamp);
            auto sprite = pg::Sprite::create(texture, {0, 0}, static_cast<float>(kCellPixels));
            auto* o = pg::GameObject::create("NumberTile", &gameObject());
            o->transform().setLocalPosition(
                {static_cast<float>(tx * kTileCells) - ox, static_cast<float>(ty * kTileCells) - oy, 0});
            auto& sr = o->addComponent<pg::SpriteRenderer>();
            sr.setSprite(std::move(sprite));
            sr.setSortingOrder(kSortingOrder);
            tiles_.push_back({tx, ty, o, &sr, frame_});
            rasterize(tiles_.back());
            --budget;
        }
    }
}

}  // namespace PixelArtProject
