// Small drawing helpers shared by the generators: a seeded random source, a cell canvas for pixel art,
// an anti-aliased RGBA raster for sprites, and a blocky bitmap font.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/image/image.h"

namespace assetgen {

// splitmix64: the same numbers on every machine, nothing read from the clock or a device.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    int range(int lo, int hi);           // [lo, hi)
    float real(float lo, float hi);      // [lo, hi]
    bool chance(float p);
    template <class T>
    const T& pick(const std::vector<T>& v) { return v[static_cast<std::size_t>(range(0, static_cast<int>(v.size())))]; }

private:
    std::uint64_t state_;
};

// A seed from a few numbers, so each picture or sound has its own stream.
std::uint64_t seedOf(std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0);

struct Pt {
    float x = 0, y = 0;
};

// Pixel art as a grid of small ids (0 = empty); y runs DOWN from the top row. Shapes are filled
// by sampling cell centres, so they come out crisp.
class CellCanvas {
public:
    CellCanvas(int width, int height) : w_(width), h_(height), cells_(static_cast<std::size_t>(width * height), 0) {}
    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    int at(int x, int y) const { return inside(x, y) ? cells_[static_cast<std::size_t>(y * w_ + x)] : 0; }
    void set(int x, int y, int id) {
        if (inside(x, y)) cells_[static_cast<std::size_t>(y * w_ + x)] = static_cast<std::uint8_t>(id);
    }
    // Only where a cell already holds something (id != 0): for shading inside a shape.
    void paint(int x, int y, int id) {
        if (at(x, y) != 0) set(x, y, id);
    }

    void fillRect(int x0, int y0, int x1, int y1, int id);  // inclusive corners
    void fillEllipse(float cx, float cy, float rx, float ry, int id);
    void fillCircle(float cx, float cy, float r, int id) { fillEllipse(cx, cy, r, r, id); }
    void fillPolygon(const std::vector<Pt>& poly, int id);
    void line(int x0, int y0, int x1, int y1, int id);
    void hline(int x0, int x1, int y, int id) { fillRect(x0, y, x1, y, id); }

    // Every empty cell next to a filled one (8 neighbours) becomes `id`: the silhouette outline.
    void outline(int id);
    // Replaces one id by another everywhere.
    void replace(int from, int to);
    void mirror();  // left-right
    // Bounding box of filled cells; false when empty.
    bool bounds(int& x0, int& y0, int& x1, int& y1) const;
    // A new canvas holding this one's filled part with `margin` empty cells around it.
    CellCanvas cropped(int margin) const;

    const std::vector<std::uint8_t>& cells() const { return cells_; }

private:
    int w_, h_;
    std::vector<std::uint8_t> cells_;
};

// Straight-alpha float colour for sprites.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
Rgba rgba(std::uint32_t hexRgb, float a = 1.0f);

// Anti-aliased sprite drawing; y runs DOWN. Shapes blend "over" with coverage from 4x4 samples
// per pixel (circles and rounded rectangles use their exact distance instead).
class Raster {
public:
    Raster(int width, int height) : w_(width), h_(height), px_(static_cast<std::size_t>(width * height), Rgba{0, 0, 0, 0}) {}
    int width() const { return w_; }
    int height() const { return h_; }
    Rgba get(int x, int y) const { return px_[static_cast<std::size_t>(y * w_ + x)]; }
    void put(int x, int y, Rgba c) { px_[static_cast<std::size_t>(y * w_ + x)] = c; }
    void blend(int x, int y, Rgba c, float coverage);

    void fill(Rgba c);
    void circle(float cx, float cy, float r, Rgba c);
    void ring(float cx, float cy, float r, float thickness, Rgba c);
    void roundRect(float x0, float y0, float x1, float y1, float radius, Rgba c);
    void polygon(const std::vector<Pt>& poly, Rgba c);
    void capsule(float x0, float y0, float x1, float y1, float r, Rgba c);  // thick line, round ends
    // Vertical gradient inside a rounded rectangle.
    void roundRectGradient(float x0, float y0, float x1, float y1, float radius, Rgba top, Rgba bottom);
    // Pixel-font text; `cell` is the size of one font pixel. Returns the width drawn.
    float text(float x, float y, float cell, std::string_view s, Rgba c);
    // Text centred on cx, with a dark outline `outlineCell` font pixels wide when > 0.
    void textCentred(float cx, float y, float cell, std::string_view s, Rgba c, Rgba outline = {0, 0, 0, 0},
                     float outlineWidth = 0);
    // Another raster drawn over this one at (ox, oy), scaled by an integer factor (nearest).
    void stamp(const Raster& src, int ox, int oy, int scale = 1);

    // A smaller copy, each output pixel the average of factor x factor pixels (premultiplied).
    Raster downsample(int factor) const;
    pg::Image toImage() const;  // RGBA32, flipped to the image's bottom-up rows

private:
    template <class Inside>
    void coverSamples(float x0, float y0, float x1, float y1, Rgba c, Inside inside);
    template <class Dist>
    void coverDistance(float x0, float y0, float x1, float y1, Rgba c, Dist dist);

    int w_, h_;
    std::vector<Rgba> px_;
};

// The blocky font: 5x7 glyphs for A-Z, 0-9 and a little punctuation; lower case draws as upper case.
// Each glyph is 7 rows of 5 bits (bit 4 = left column).
const std::uint8_t* glyph(char ch);
inline constexpr int kGlyphW = 5, kGlyphH = 7, kGlyphAdvance = 6;
float textWidth(std::string_view s, float cell);
// Small 3x5 digits for numbers drawn into pixel art and contact sheets; bit 2 = left column.
const std::uint8_t* digit3x5(int d);

}  // namespace assetgen
