// Shelf packing of distance-field glyphs into the atlas texture.
#include "backends/gl/glyph_atlas.h"

#include <vector>

namespace pg::gl {

// Glyphs are rendered as distance fields on first request, copied into one single-channel texture
// and remembered by face and index, so a repeated request is only a map lookup. Packing runs left
// to right along a shelf and opens a new shelf above it when the row is full; when the texture
// itself is full, everything is dropped and the generation number rises. Call init() first with a
// GL context current, then slot() for the glyphs wanted, then prepare() before drawing, so the
// smaller mip levels include them. The destructor deletes the texture, so it needs the context
// too.
GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

bool GlyphAtlas::init() {
    if (texture_) return true;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    std::vector<std::uint8_t> zero(static_cast<std::size_t>(kSize) * kSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Ends the mip chain at level 5, which is 64 x 64 texels (2048 / 32).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 5);
    mipsDirty_ = true;
    return texture_ != 0;
}

// Every reference slot() has handed out dies here, and the raised generation is how holders of old
// coordinates find out.
void GlyphAtlas::clear() {
    slots_.clear();
    shelfX_ = shelfY_ = kGap;
    shelfHeight_ = 0;
    ++generation_;
    glBindTexture(GL_TEXTURE_2D, texture_);
    std::vector<std::uint8_t> zero(static_cast<std::size_t>(kSize) * kSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    mipsDirty_ = true;
}

const GlyphAtlas::Slot& GlyphAtlas::slot(const FontLibrary::GlyphRef& glyph) {
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(glyph.face)) << 32) | glyph.index;
    if (auto it = slots_.find(key); it != slots_.end()) return it->second;

    Slot s;
    FontLibrary::Bitmap bm;
    // A glyph with nothing to draw, or too large for the texture with its gaps, is remembered as
    // undrawn and not rendered again until clear(). The size test also guarantees that the retry
    // after clear() finds room.
    if (!texture_ || glyph.face < 0 || !FontLibrary::shared().renderSdf(glyph, bm) || bm.width <= 0 || bm.height <= 0 ||
        bm.width + 2 * kGap > kSize || bm.height + 2 * kGap > kSize) {
        return slots_.emplace(key, s).first->second;
    }
    // At shelfX_ 2000 a glyph 50 wide would need 2054 texels of 2048, so it starts the next shelf.
    if (shelfX_ + bm.width + kGap > kSize) {
        shelfX_ = kGap;
        shelfY_ += shelfHeight_ + kGap;
        shelfHeight_ = 0;
    }
    if (shelfY_ + bm.height + kGap > kSize) {
        clear();
        return slot(glyph);
    }
    // FreeType rows run top-down; the texture's run bottom-up like every image of the game.
    std::vector<std::uint8_t> flipped(bm.pixels.size());
    for (int y = 0; y < bm.height; ++y)
        std::copy(bm.pixels.begin() + static_cast<std::ptrdiff_t>(y) * bm.width,
                  bm.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * bm.width,
                  flipped.begin() + static_cast<std::ptrdiff_t>(bm.height - 1 - y) * bm.width);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, bm.width, bm.height, GL_RED, GL_UNSIGNED_BYTE, flipped.data());
    const float inv = 1.0f / static_cast<float>(kSize);
    s.u0 = static_cast<float>(shelfX_) * inv;
    s.v0 = static_cast<float>(shelfY_) * inv;
    s.u1 = static_cast<float>(shelfX_ + bm.width) * inv;
    s.v1 = static_cast<float>(shelfY_ + bm.height) * inv;
    s.left = static_cast<float>(bm.left);
    // Negative for a glyph that hangs below the baseline: top 40 and height 50 give -10.
    s.bottom = static_cast<float>(bm.top - bm.height);
    s.width = static_cast<float>(bm.width);
    s.height = static_cast<float>(bm.height);
    s.drawn = true;
    shelfX_ += bm.width + kGap;
    if (bm.height > shelfHeight_) shelfHeight_ = bm.height;
    mipsDirty_ = true;
    return slots_.emplace(key, s).first->second;
}

void GlyphAtlas::setUpProgram(GLuint program) {
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uAtlas"), 0);
    glUniform2f(glGetUniformLocation(program, "uAtlasSize"), static_cast<float>(kSize), static_cast<float>(kSize));
    glUseProgram(0);
}

void GlyphAtlas::prepare() {
    if (!mipsDirty_ || !texture_) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glGenerateMipmap(GL_TEXTURE_2D);
    mipsDirty_ = false;
}

}  // namespace pg::gl
