// The game's fonts through FreeType: faces by the names texts use, metrics for layout, glyph bitmaps for the atlas.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pg::gl {

// DejaVu Sans is the text face, Font Awesome 4.7 the icon face (U+F00C is its check mark). A code
// point the asked face lacks comes from the other one, so a label in the text font can still show
// an icon. The text face's space is made exactly half a digit wide: the pixel-art number rows are
// built from spaces and digits and must line up with the cells.
class FontLibrary {
public:
    static constexpr int kTextFace = 0;
    static constexpr int kIconFace = 1;
    // Atlas glyphs are signed distance fields rendered at this em size in pixels...
    static constexpr int kSdfPixelSize = 48;
    // ...holding distances up to this many pixels on either side of the outline (128 = on it).
    static constexpr int kSdfSpread = 8;

    struct GlyphRef {
        int face = -1;           // -1: no face has it (nothing drawn, no advance)
        unsigned index = 0;      // FreeType glyph index in that face
        float advance = 0;       // em units
    };
    // Pixels top row first, one byte each.
    struct Bitmap {
        int width = 0, height = 0;
        int left = 0, top = 0;  // origin to the bitmap's left edge and top edge, pixels, y up
        std::vector<std::uint8_t> pixels;
    };

    // The process-wide library; fonts load on first use. Missing files give a log line and a
    // library without that face (texts then measure with the simple metric and draw nothing).
    static FontLibrary& shared();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool hasFace(int face) const;
    // kIconFace for names that mean the icon font ("FontAwesome"), kTextFace for everything else.
    int faceFor(std::string_view fontName) const;
    GlyphRef glyph(int face, char32_t codepoint);
    // Ascender (positive) and descender (negative) of a face, em units.
    float ascender(int face) const;
    float descender(int face) const;

    // Width in the text's units of one line at fontSize: what Text::setMeasurer wants.
    float measure(std::string_view fontName, float fontSize, std::string_view utf8);

    bool renderSdf(const GlyphRef& glyph, Bitmap& out);
    // Plain anti-aliased coverage at a pixel em size (a reference for tests and the drawn icon).
    bool renderCoverage(const GlyphRef& glyph, int pixelSize, Bitmap& out);

    // Points pg::Text's layout at these fonts when both faces loaded; true if installed.
    static bool installTextMeasurer();

private:
    FontLibrary();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pg::gl
