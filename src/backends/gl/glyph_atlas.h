// One GL texture of distance-field glyphs, filled on demand and shared by every text.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "backends/gl/fonts.h"
#include "backends/gl/gl_api.h"

namespace pg::gl {

class GlyphAtlas {
public:
    static constexpr int kSize = 2048;
    static constexpr int kGap = 4;  // between glyphs, so smaller mip levels do not mix neighbours

    struct Slot {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0 at the glyph's bottom
        float left = 0, bottom = 0;            // bitmap placement from the pen, kSdfPixelSize pixels, y up
        float width = 0, height = 0;           // the same units
        bool drawn = false;                    // false: nothing to draw (space, failed render)
    };

    GlyphAtlas() = default;
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;
    ~GlyphAtlas();

    bool init();
    // Renders and uploads on the first request. When the texture is full it starts over, which
    // bumps generation(): geometry holding old coordinates must be rebuilt.
    const Slot& slot(const FontLibrary::GlyphRef& glyph);
    // Call before drawing with the texture: refreshes the smaller mip levels after new glyphs.
    void prepare();
    GLuint texture() const { return texture_; }
    // Points a program's uAtlas sampler at texture unit 0 and tells it the size in uAtlasSize.
    static void setUpProgram(GLuint program);
    std::uint64_t generation() const { return generation_; }
    std::size_t glyphCount() const { return slots_.size(); }

private:
    void clear();

    GLuint texture_ = 0;
    std::unordered_map<std::uint64_t, Slot> slots_;
    int shelfX_ = kGap, shelfY_ = kGap, shelfHeight_ = 0;
    bool mipsDirty_ = false;
    std::uint64_t generation_ = 1;
};

}  // namespace pg::gl
