// Seeded random numbers, the cell canvas, the anti-aliased raster and the bitmap fonts.
#include "common/draw.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// Turns seeds into repeatable random streams, and shapes and text into pixels on either a grid of
// small ids or a float colour raster. Grid shapes write through set(), which ignores cells off the
// grid. Raster shapes and text are reduced to a coverage per pixel, from point samples or a
// distance function, and blend() composites that coverage, so the order of calls decides what lies
// on top. Text takes its bitmaps from glyph(), and a finished raster can be reduced with
// downsample() and exported with toImage(). Rng::next() advances its state, so inserting one extra
// draw shifts the later values of that stream.
std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Rng::range(int lo, int hi) {
    // An empty range returns lo without calling next(), so the stream does not advance. It also
    // keeps the modulo below from dividing by zero.
    if (hi <= lo) return lo;
    return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo));
}

float Rng::real(float lo, float hi) {
    // The top 53 bits fit a double exactly, and dividing by 2^53 - 1 maps the largest value to 1,
    // which is why hi itself can come out.
    const double u = static_cast<double>(next() >> 11) * (1.0 / 9007199254740991.0);
    return lo + static_cast<float>(u) * (hi - lo);
}

// With p at 0 or below the result is never true, because real(0, 1) is not negative and the
// comparison is strict.
bool Rng::chance(float p) { return real(0, 1) < p; }

// The three numbers enter at different stages with a scrambling step between them, so swapping a
// and b gives another seed. For fixed a and b, different c always give different results, since
// multiplying by an odd constant modulo 2^64 loses nothing.
std::uint64_t seedOf(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    Rng r(a * 0x100000001B3ull + 0x51ED270B27F1ull);
    std::uint64_t s = r.next() ^ (b * 0xD6E8FEB86659FD93ull);
    Rng r2(s);
    return r2.next() ^ (c * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull);
}

// ---------------------------------------------------------------- cell canvas

void CellCanvas::fillRect(int x0, int y0, int x1, int y1, int id) {
    // Corners may come in either order and both are included: x from 5 to 2 fills the four columns
    // 2, 3, 4 and 5.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // Clipping the loop limits first keeps a rectangle far larger than the canvas from looping
    // over cells that set() would drop.
    for (int y = std::max(y0, 0); y <= std::min(y1, h_ - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, w_ - 1); ++x) set(x, y, id);
}

void CellCanvas::fillEllipse(float cx, float cy, float rx, float ry, int id) {
    if (rx <= 0 || ry <= 0) return;
    const int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    const int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // The test uses the cell centre. With cx = 8 and rx = 3, column 5 (centre 5.5) can be
            // inside while column 11 (centre 11.5) is not, so the widest row covers columns 5 to
            // 10, evenly about 8.
            const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) set(x, y, id);
        }
}

namespace {
// Even-odd test: a ray towards +x flips the answer at each edge it crosses, so regions overlapped
// twice by a self-crossing outline count as outside. The edge from the last point back to the
// first is included.
bool insidePolygon(const std::vector<Pt>& p, float x, float y) {
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        // The strict comparison on both ends counts a vertex shared by two edges consistently and
        // skips horizontal edges, so the division below never has a zero divisor.
        if ((p[i].y > y) != (p[j].y > y)) {
            const float xi = p[j].x + (y - p[j].y) * (p[i].x - p[j].x) / (p[i].y - p[j].y);
            if (x < xi) in = !in;
        }
    }
    return in;
}
}  // namespace

void CellCanvas::fillPolygon(const std::vector<Pt>& poly, int id) {
    if (poly.size() < 3) return;
    float minx = poly[0].x, maxx = poly[0].x, miny = poly[0].y, maxy = poly[0].y;
    for (const Pt& p : poly) {
        minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
    }
    for (int y = static_cast<int>(std::floor(miny)); y <= static_cast<int>(std::ceil(maxy)); ++y)
        for (int x = static_cast<int>(std::floor(minx)); x <= static_cast<int>(std::ceil(maxx)); ++x)
            if (insidePolygon(poly, x + 0.5f, y + 0.5f)) set(x, y, id);
}

// Integer Bresenham walk that sets both end cells. From (0,0) to (3,1) err starts at 2 and the
// cells are (0,0), (1,0), (2,1) and (3,1).
void CellCanvas::line(int x0, int y0, int x1, int y1, int id) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, id);
        // Tested after set(), so a line whose ends coincide still draws its one cell.
        if (x0 == x1 && y0 == y1) break;
        // e2 is fixed before either step, because both tests must see the same error value; when
        // both pass, the move is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void CellCanvas::outline(int id) {
    // New cells go into a copy while neighbours are read from the untouched grid. Writing in place
    // would let fresh outline cells count as filled and spread the outline across the canvas.
    std::vector<std::uint8_t> out = cells_;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            if (at(x, y) != 0) continue;
            bool edge = false;
            // Neighbours off the grid read as 0 through at(), so no border checks are needed. A
            // shape touching the canvas edge gets no outline on that side, as there is no cell to
            // hold it.
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx)
                    if (at(x + dx, y + dy) != 0) edge = true;
            if (edge) out[static_cast<std::size_t>(y * w_ + x)] = static_cast<std::uint8_t>(id);
        }
    cells_ = std::move(out);
}

void CellCanvas::replace(int from, int to) {
    for (auto& c : cells_)
        if (c == from) c = static_cast<std::uint8_t>(to);
}

void CellCanvas::mirror() {
    for (int y = 0; y < h_; ++y) std::reverse(cells_.begin() + y * w_, cells_.begin() + (y + 1) * w_);
}

bool CellCanvas::bounds(int& x0, int& y0, int& x1, int& y1) const {
    // Starts from an inverted box so that the first filled cell sets all four sides. On an empty
    // canvas x1 stays -1, which is the failure signal, and the outputs hold no usable box.
    x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (at(x, y) != 0) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    return x1 >= 0;
}

CellCanvas CellCanvas::cropped(int margin) const {
    int x0, y0, x1, y1;
    // An empty canvas gives a single empty cell, whatever the margin.
    if (!bounds(x0, y0, x1, y1)) return CellCanvas(1, 1);
    // The box is inclusive, hence the + 1: filled columns 3 to 5 with margin 1 give 3 + 2 = 5
    // columns, and old column 3 lands in column 1.
    CellCanvas out(x1 - x0 + 1 + 2 * margin, y1 - y0 + 1 + 2 * margin);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.set(x - x0 + margin, y - y0 + margin, at(x, y));
    return out;
}

// ---------------------------------------------------------------- raster

Rgba rgba(std::uint32_t hex, float a) {
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, a};
}

// Composites c over the stored pixel in straight alpha. Pixels outside the raster are ignored, so
// shapes may hang over the edges.
void Raster::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float k = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (k <= 0) return;
    Rgba& d = px_[static_cast<std::size_t>(y * w_ + x)];
    const float outA = k + d.a * (1 - k);
    if (outA <= 0) return;
    // Colours are weighted by alpha and divided by the resulting alpha, so the old colour of a
    // transparent pixel has no influence. White at k = 0.5 over a clear pixel stays white with
    // alpha 0.5; over opaque black it becomes mid grey with alpha 1.
    d.r = (c.r * k + d.r * d.a * (1 - k)) / outA;
    d.g = (c.g * k + d.g * d.a * (1 - k)) / outA;
    d.b = (c.b * k + d.b * d.a * (1 - k)) / outA;
    d.a = outA;
}

void Raster::fill(Rgba c) { std::fill(px_.begin(), px_.end(), c); }

// Calls inside() at 16 evenly spaced points per pixel, at offsets 0.125, 0.375, 0.625 and 0.875 on
// both axes. Six hits give a coverage of 6/16 = 0.375. The box only limits the work, so it must
// enclose the whole shape.
template <class Inside>
void Raster::coverSamples(float x0, float y0, float x1, float y1, Rgba c, Inside inside) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0))), ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0))), iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            int n = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f)) ++n;
            if (n) blend(x, y, c, n / 16.0f);
        }
}

// Expects dist() to return a signed distance in pixels, negative inside. Coverage falls linearly
// over one pixel across the edge: a centre on the edge gets 0.5, one 0.25 inside gets 0.75. The
// box grows by a pixel because that ramp reaches half a pixel outside the shape.
template <class Dist>
void Raster::coverDistance(float x0, float y0, float x1, float y1, Rgba c, Dist dist) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1), ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1)) + 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1), iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            const float cov = std::clamp(0.5f - dist(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
            if (cov > 0) blend(x, y, c, cov);
        }
}

void Raster::circle(float cx, float cy, float r, Rgba c) {
    coverDistance(cx - r, cy - r, cx + r, cy + r, c,
                  [&](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
}

// r is the outer radius and the band grows inwards: with r = 10 and t = 2 the middle line is at 9
// and the ring spans 8 to 10.
void Raster::ring(float cx, float cy, float r, float t, Rgba c) {
    coverDistance(cx - r, cy - r, cx + r, cy + r, c,
                  [&](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - (r - t / 2)) - t / 2; });
}

namespace {
// Signed distance to a rounded rectangle, computed as the distance to a core rectangle shrunk by
// rad, minus rad. For a 10 x 10 box at the origin with rad 2, the point (5, 0) has qx = -3 and qy
// = 2, giving 2 - 2 = 0, right on the edge.
float roundRectDist(float x, float y, float x0, float y0, float x1, float y1, float rad) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float hx = (x1 - x0) / 2 - rad, hy = (y1 - y0) / 2 - rad;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - rad;
}
}  // namespace

void Raster::roundRect(float x0, float y0, float x1, float y1, float rad, Rgba c) {
    // Limiting the radius to half the shorter side keeps the core rectangle from getting a
    // negative size; an oversized radius gives fully rounded ends.
    rad = std::min({rad, (x1 - x0) / 2, (y1 - y0) / 2});
    coverDistance(x0, y0, x1, y1, c, [&](float x, float y) { return roundRectDist(x, y, x0, y0, x1, y1, rad); });
}

void Raster::roundRectGradient(float x0, float y0, float x1, float y1, float rad, Rgba top, Rgba bottom) {
    rad = std::min({rad, (x1 - x0) / 2, (y1 - y0) / 2});
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1), iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)) + 1);
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1), ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1)) + 1);
    for (int y = iy0; y <= iy1; ++y) {
        // The colour is picked once per row at its centre: for a height of 4 the first row has t =
        // 0.125. The lower bound of 1 avoids dividing by zero on flat boxes, and the clamp covers
        // the extra rows around the box.
        const float t = std::clamp((y + 0.5f - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f);
        const Rgba c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                     top.a + (bottom.a - top.a) * t};
        for (int x = ix0; x <= ix1; ++x) {
            const float cov = std::clamp(0.5f - roundRectDist(x + 0.5f, y + 0.5f, x0, y0, x1, y1, rad), 0.0f, 1.0f);
            if (cov > 0) blend(x, y, c, cov);
        }
    }
}

void Raster::polygon(const std::vector<Pt>& poly, Rgba c) {
    if (poly.size() < 3) return;
    float minx = poly[0].x, maxx = poly[0].x, miny = poly[0].y, maxy = poly[0].y;
    for (const Pt& p : poly) {
        minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
    }
    coverSamples(minx, miny, maxx, maxy, c, [&](float x, float y) { return insidePolygon(poly, x, y); });
}

void Raster::capsule(float ax, float ay, float bx, float by, float r, Rgba c) {
    // The lower bound on the squared length keeps the division valid when both ends coincide; the
    // shape is then a circle of radius r.
    const float dx = bx - ax, dy = by - ay, len2 = std::max(dx * dx + dy * dy, 1e-6f);
    coverDistance(std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r, c,
                  [&](float x, float y) {
                      // Projects the pixel onto the segment. Clamping t to 0..1 makes points past
                      // an end measure to that end, which produces the round caps.
                      const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0f, 1.0f);
                      return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) - r;
                  });
}

float textWidth(std::string_view s, float cell) {
    // The last character has no gap after it: two characters at cell 2 are (2 * 6 - 1) * 2 = 22
    // wide.
    return s.empty() ? 0 : (static_cast<float>(s.size()) * kGlyphAdvance - 1) * cell;
}

namespace {
bool glyphBit(const std::uint8_t* g, int gx, int gy) {
    // Positions outside the glyph read as unlit, which lets the text code probe beyond its edges
    // freely.
    if (!g || gx < 0 || gy < 0 || gx >= kGlyphW || gy >= kGlyphH) return false;
    return (g[gy] >> (kGlyphW - 1 - gx)) & 1;
}
}  // namespace

float Raster::text(float x, float y, float cell, std::string_view s, Rgba c) {
    float pen = x;
    for (char ch : s) {
        const std::uint8_t* g = glyph(ch);
        const float gx0 = pen;
        coverSamples(gx0, y, gx0 + kGlyphW * cell, y + kGlyphH * cell, c, [&](float px, float py) {
            // floor() is needed because a plain cast rounds towards zero and would turn samples
            // just left of or above the glyph into column or row 0.
            return glyphBit(g, static_cast<int>(std::floor((px - gx0) / cell)), static_cast<int>(std::floor((py - y) / cell)));
        });
        pen += kGlyphAdvance * cell;
    }
    // Takes off the gap after the last character, so for a non-empty string this agrees with
    // textWidth().
    return pen - x - cell;
}

void Raster::textCentred(float cx, float y, float cell, std::string_view s, Rgba c, Rgba outline, float ow) {
    const float x = cx - textWidth(s, cell) / 2;
    // The outline of the whole string is drawn before any letter, so the outline of one character
    // cannot cover its neighbour's face.
    if (ow > 0 && outline.a > 0) {
        float pen = x;
        const float reach = ow * cell;
        // A lit font pixel within reach of the sample can be at most this many font pixels away,
        // so the search window is large enough for fractional widths too.
        const int n = static_cast<int>(std::ceil(ow));
        for (char ch : s) {
            const std::uint8_t* g = glyph(ch);
            const float gx0 = pen;
            coverSamples(gx0 - reach, y - reach, gx0 + kGlyphW * cell + reach, y + kGlyphH * cell + reach, outline,
                         [&](float px, float py) {
                             const int gx = static_cast<int>(std::floor((px - gx0) / cell));
                             const int gy = static_cast<int>(std::floor((py - y) / cell));
                             for (int dy = -n; dy <= n; ++dy)
                                 for (int dx = -n; dx <= n; ++dx) {
                                     if (!glyphBit(g, gx + dx, gy + dy)) continue;
                                     const float rx0 = gx0 + (gx + dx) * cell, ry0 = y + (gy + dy) * cell;
                                     // Distance from the sample to the nearest point of the lit
                                     // font pixel, zero when inside it. Comparing it with reach
                                     // gives the outline rounded outer corners.
                                     const float qx = std::max({rx0 - px, 0.0f, px - (rx0 + cell)});
                                     const float qy = std::max({ry0 - py, 0.0f, py - (ry0 + cell)});
                                     if (qx * qx + qy * qy <= reach * reach) return true;
                                 }
                             return false;
                         });
            pen += kGlyphAdvance * cell;
        }
    }
    text(x, y, cell, s, c);
}

void Raster::stamp(const Raster& src, int ox, int oy, int scale) {
    for (int y = 0; y < src.height() * scale; ++y)
        for (int x = 0; x < src.width() * scale; ++x) {
            // Integer division repeats source pixels: at scale 2, target columns 0 and 1 both read
            // source column 0.
            const Rgba p = src.get(x / scale, y / scale);
            if (p.a > 0) blend(ox + x, oy + y, p, 1.0f);
        }
}

Raster Raster::downsample(int f) const {
    // Sizes round down, so columns and rows left over when f does not divide the size are dropped.
    Raster out(w_ / f, h_ / f);
    for (int y = 0; y < out.h_; ++y)
        for (int x = 0; x < out.w_; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < f; ++sy)
                for (int sx = 0; sx < f; ++sx) {
                    const Rgba p = get(x * f + sx, y * f + sy);
                    // Weighting by alpha keeps clear pixels from darkening edges. One opaque red
                    // pixel among three clear ones at f = 2 gives pure red with alpha 0.25.
                    r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a;
                }
            const float n = static_cast<float>(f * f);
            out.put(x, y, a > 0 ? Rgba{r / a, g / a, b / a, a / n} : Rgba{0, 0, 0, 0});
        }
    return out;
}

pg::Image Raster::toImage() const {
    pg::Image img(w_, h_, pg::PixelFormat::RGBA32);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const Rgba p = get(x, y);
            const auto a = pg::quantizeChannel(p.a);
            // A pixel whose alpha quantises to 0 is written as all zeros, so invisible pixels
            // carry no leftover colour.
            pg::Color32 c = a == 0 ? pg::Color32{0, 0, 0, 0}
                                   : pg::Color32{pg::quantizeChannel(p.r), pg::quantizeChannel(p.g), pg::quantizeChannel(p.b), a};
            img.setPixel32(x, h_ - 1 - y, c);
        }
    return img;
}

// ---------------------------------------------------------------- fonts

namespace {
struct GlyphEntry {
    char ch;
    std::uint8_t rows[7];
};

// The space must stay at index 36, after 26 letters and 10 digits, because glyph() uses that
// position as its fallback. Add new characters at the end.
constexpr GlyphEntry kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},                      {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}}, {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}}, {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
};

// Indexed directly by the digit's value, so the order of the rows matters.
constexpr std::uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
}  // namespace

// Never returns null. The pointer refers to the static table, so callers may keep it and must not
// free it.
const std::uint8_t* glyph(char ch) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    for (const GlyphEntry& e : kFont)
        if (e.ch == ch) return e.rows;
    return kFont[36].rows;  // unknown characters draw as a space
}

// Out-of-range values are clamped, so 12 draws as 9 and -1 as 0.
const std::uint8_t* digit3x5(int d) { return kDigits[std::clamp(d, 0, 9)]; }

}  // namespace assetgen
