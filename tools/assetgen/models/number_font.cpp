// Stroke digits, number textures for block faces, and the tileable effect textures.
#include "models/number_font.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/generator.h"
#include "platform/image/png_codec.h"

namespace assetgen::models {

namespace {

// Draws small numbers without a font file and makes repeating surface patterns. A glyph is a set
// of polylines in a box of height 1; drawDigits scales them to pixels, measures each pixel
// centre's distance to the nearest segment and turns that into coverage for blend. The patterns
// rest on hashed lattice noise whose indices wrap, so opposite edges meet, and effectTexture mixes
// such noise differently for each option. Seeds are constants, so repeated runs give the same
// pixels. writeEffectTextures encodes the four patterns for the voxel_effects generator.
struct P2 {
    double x, y;
};
using Stroke = std::vector<P2>;

// Glyphs live in a box 0.6 wide and 1 high, y up.
void arc(Stroke& s, double cx, double cy, double rx, double ry, double a0, double a1, int steps = 18) {
    // Angles are in degrees, and an a1 below a0 runs clockwise. Both ends are included, so steps +
    // 1 points are appended to whatever s already holds, which lets a glyph join lines and curves
    // in one stroke.
    for (int i = 0; i <= steps; ++i) {
        double a = (a0 + (a1 - a0) * i / steps) * M_PI / 180;
        s.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
}

// Each inner vector is one unbroken stroke. A character without a case gives none, so a space in a
// label just moves the pen.
std::vector<Stroke> glyphStrokes(char ch) {
    std::vector<Stroke> g;
    Stroke s;
    switch (ch) {
        case '0': arc(s, 0.3, 0.5, 0.27, 0.47, 0, 360, 32); g.push_back(s); break;
        case '1': g.push_back({{0.1, 0.76}, {0.34, 0.97}, {0.34, 0.03}}); break;
        case '2':
            arc(s, 0.3, 0.71, 0.26, 0.26, 160, -35);
            s.push_back({0.05, 0.03});
            s.push_back({0.58, 0.03});
            g.push_back(s);
            break;
        case '3': {
            // The upper arc ends at y = 0.75 - 0.22 and the lower one starts at y = 0.28 + 0.25,
            // both 0.53 at x = 0.29, so the two strokes touch.
            arc(s, 0.29, 0.75, 0.23, 0.22, 155, -90);
            Stroke t;
            arc(t, 0.29, 0.28, 0.27, 0.25, 90, -155);
            g.push_back(s);
            g.push_back(t);
            break;
        }
        case '4': g.push_back({{0.46, 0.03}, {0.46, 0.97}, {0.03, 0.32}, {0.6, 0.32}}); break;
        case '5':
            s = {{0.55, 0.97}, {0.12, 0.97}, {0.07, 0.55}};
            arc(s, 0.3, 0.33, 0.27, 0.3, 125, -155);
            g.push_back(s);
            break;
        case '6': {
            arc(s, 0.3, 0.3, 0.27, 0.27, 0, 360, 28);
            g.push_back(s);
            g.push_back({{0.03, 0.3}, {0.06, 0.6}, {0.16, 0.84}, {0.3, 0.96}, {0.5, 0.99}});
            break;
        }
        case '7': g.push_back({{0.02, 0.97}, {0.58, 0.97}, {0.22, 0.03}}); break;
        case '8': {
            arc(s, 0.3, 0.76, 0.22, 0.21, 0, 360, 24);
            Stroke t;
            arc(t, 0.3, 0.28, 0.27, 0.26, 0, 360, 28);
            g.push_back(s);
            g.push_back(t);
            break;
        }
        case '9': {
            arc(s, 0.3, 0.7, 0.27, 0.27, 0, 360, 28);
            g.push_back(s);
            g.push_back({{0.57, 0.7}, {0.54, 0.4}, {0.44, 0.16}, {0.3, 0.03}, {0.1, 0.01}});
            break;
        }
        case '-': g.push_back({{0.1, 0.5}, {0.5, 0.5}}); break;
        case '/': g.push_back({{0.05, 0.02}, {0.55, 0.98}}); break;
        case '.': g.push_back({{0.3, 0.04}, {0.3, 0.06}}); break;
        default: break;
    }
    return g;
}

double advance(char ch) { return ch == '1' ? 0.5 : (ch == '.' ? 0.35 : 0.75); }

// Projects p onto the line and clamps t, so points past an end measure to that end. With a = (0,
// 0), b = (10, 0) and p = (13, 4), t goes from 1.3 to 1 and the distance is 5. A zero-length
// segment uses t = 0, which avoids a division by zero.
double segDist(P2 p, P2 a, P2 b) {
    double vx = b.x - a.x, vy = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
    double l2 = vx * vx + vy * vy;
    double t = l2 > 0 ? std::clamp((wx * vx + wy * vy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(wx - t * vx, wy - t * vy);
}

void blend(pg::Image& img, int x, int yTop, Rgb c, double a) {
    if (a <= 0 || x < 0 || yTop < 0 || x >= img.width() || yTop >= img.height()) return;
    // Callers count rows from the top, while the image stores row 0 at the bottom.
    int y = img.height() - 1 - yTop;
    pg::Color32 d = img.pixel32(x, y);
    // Source-over with straight alpha: the colour sum is divided by the combined alpha, so drawing
    // over a fully transparent pixel keeps the pure colour instead of darkening it.
    double da = d.a / 255.0, oa = a + da * (1 - a);
    auto ch = [&](float s, std::uint8_t dc) {
        double v = oa > 0 ? (s * 255 * a + dc * da * (1 - a)) / oa : 0;
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
    };
    img.setPixel32(x, y, {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), static_cast<std::uint8_t>(std::lround(oa * 255))});
}

// Periodic value noise: lattice `cells` across the tile, smooth interpolation, wraps at the edges.
double hashValue(int x, int y, std::uint64_t seed) {
    std::uint64_t h = mixSeed(seed, static_cast<std::uint64_t>(x) * 73856093u, static_cast<std::uint64_t>(y) * 19349663u);
    // Keeps the top 53 bits, as many as a double holds exactly, which gives a value from 0 up to
    // but not including 1.
    return static_cast<double>(h >> 11) / static_cast<double>(1ull << 53);
}

double tileNoise(double u, double v, int cells, std::uint64_t seed) {
    double x = u * cells, y = v * cells;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    double fx = x - x0, fy = y - y0;
    // The second modulo handles negative indices, which warped coordinates produce: -1 with 6
    // cells gives 5. Index 6 maps back to 0, which closes the tile.
    auto w = [cells](int i) { return ((i % cells) + cells) % cells; };
    auto s = [](double t) { return t * t * (3 - 2 * t); };
    double a = hashValue(w(x0), w(y0), seed), b = hashValue(w(x0 + 1), w(y0), seed);
    double c = hashValue(w(x0), w(y0 + 1), seed), d = hashValue(w(x0 + 1), w(y0 + 1), seed);
    double sx = s(fx), sy = s(fy);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Like tileNoise with its own lattice count along each axis: stretched, still tileable.
double tileNoise2(double u, double v, int cellsU, int cellsV, std::uint64_t seed) {
    double x = u * cellsU, y = v * cellsV;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    double fx = x - x0, fy = y - y0;
    auto wu = [cellsU](int i) { return ((i % cellsU) + cellsU) % cellsU; };
    auto wv = [cellsV](int i) { return ((i % cellsV) + cellsV) % cellsV; };
    auto s = [](double t) { return t * t * (3 - 2 * t); };
    double a = hashValue(wu(x0), wv(y0), seed), b = hashValue(wu(x0 + 1), wv(y0), seed);
    double c = hashValue(wu(x0), wv(y0 + 1), seed), d = hashValue(wu(x0 + 1), wv(y0 + 1), seed);
    double sx = s(fx), sy = s(fy);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

double fbm(double u, double v, int baseCells, int octaves, std::uint64_t seed) {
    double sum = 0, amp = 1, norm = 0;
    int cells = baseCells;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles the lattice and halves its weight; whole-number lattices keep the
        // sum tileable. Dividing by norm brings it back to the range 0 to 1, so octaves must be at
        // least 1.
        sum += amp * tileNoise(u, v, cells, seed + static_cast<std::uint64_t>(o));
        norm += amp;
        amp *= 0.5;
        cells *= 2;
    }
    return sum / norm;
}

pg::Color32 toPixel(Rgb c, double a = 1) {
    auto q = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {q(c.r), q(c.g), q(c.b), q(a)};
}

}  // namespace

double digitsWidth(std::string_view text, double height) {
    double w = 0;
    // The last glyph counts its 0.6 box instead of its advance, leaving out the trailing gap: "12"
    // at height 10 is 5 + 6 = 11, whereas drawDigits returns 12.5.
    for (std::size_t i = 0; i < text.size(); ++i) w += (i + 1 < text.size() ? advance(text[i]) : 0.6) * height;
    return w;
}

double drawDigits(pg::Image& img, double x, double yTop, double height, std::string_view text, Rgb colour,
                  double strokeWidth) {
    struct Seg {
        P2 a, b;
    };
    std::vector<Seg> segs;
    double pen = x;
    for (char ch : text) {
        for (auto& s : glyphStrokes(ch))
            for (std::size_t i = 0; i + 1 < s.size(); ++i)
                segs.push_back({{pen + s[i].x * height, yTop + (1 - s[i].y) * height},
                                {pen + s[i + 1].x * height, yTop + (1 - s[i + 1].y) * height}});
        pen += advance(ch) * height;
    }
    double r = strokeWidth / 2;
    int x0 = static_cast<int>(std::floor(x - r - 1)), x1 = static_cast<int>(std::ceil(pen + r + 1));
    int y0 = static_cast<int>(std::floor(yTop - r - 1)), y1 = static_cast<int>(std::ceil(yTop + height + r + 1));
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            P2 p{px + 0.5, py + 0.5};
            double best = 1e9;
            for (auto& s : segs) best = std::min(best, segDist(p, s.a, s.b));
            // Finding the nearest segment first and blending once keeps joints and crossings from
            // being painted twice. With a width of 2, coverage is 1 up to distance 0.5, one half
            // at 1 and 0 from 1.5.
            blend(img, px, py, colour, std::clamp(r - best + 0.5, 0.0, 1.0));
        }
    return pen - x;
}

pg::Image numberTexture(int n, int size) {
    pg::Image img(size, size, pg::PixelFormat::RGBA32);
    const Rgb face = hex(0xF7F7F5), edge = hex(0xC9CCD1);
    double border = size * 0.045;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double e = std::min({x + 0.5, size - x - 0.5, y + 0.5, size - y - 0.5});
            // A soft bevel so neighbouring blocks stay apart.
            double t = std::clamp((e - border) / (size * 0.06), 0.0, 1.0);
            img.setPixel32(x, y, toPixel(mixRgb(edge, face, static_cast<float>(t))));
        }
    std::string text = std::to_string(n);
    double h = size * (text.size() > 1 ? 0.46 : 0.56);
    double w = digitsWidth(text, h);
    double maxW = size * 0.72;
    // Width grows in step with height, so one factor shrinks both. For 1234 at size 100, h = 46
    // gives w = 119.6, over the limit of 72, so h drops to about 27.7.
    if (w > maxW) {
        h *= maxW / w;
        w = maxW;
    }
    drawDigits(img, (size - w) / 2, (size - h) / 2, h, text, hex(0x30343B), std::max(2.0, h * 0.13));
    return img;
}

// Picks the pattern by exact name; any other name returns the image as allocated, with no pixels
// set.
pg::Image effectTexture(std::string_view option, int size) {
    pg::Image img(size, size, pg::PixelFormat::RGBA32);
    const double tau = 2 * M_PI;
    if (option == "Caryon") {
        // Wax crayon on paper: strokes run diagonally; along them the wax skips over the paper's
        // tooth, leaving short light flecks. Noise in (u + v, u - v) stays tileable.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                double u = (x + 0.5) / size, v = (y + 0.5) / size;
                // A step of 1 in u or v moves both values by 1 or -1, so lattices with whole cell
                // counts still meet at the tile's edges.
                double along = u + v, across = u - v;
                double streak = tileNoise2(along, across, 6, 90, 12) * 0.6 + tileNoise2(along, across, 12, 180, 13) * 0.4;
                double tooth = tileNoise2(along, across, 48, 256, 14);
                double pressure = fbm(u, v, 3, 2, 15);
                double gap = streak * 0.55 + tooth * 0.45 + (pressure - 0.5) * 0.35;
                // A gap of 0.58 or less stays full wax, 0.68 or more is bare paper, and 0.63 gives
                // t = 0.5.
                double t = std::clamp((gap - 0.58) / 0.1, 0.0, 1.0);
                double k = 0.86 - 0.05 * streak + t * 0.14;
                img.setPixel32(x, y, toPixel(Rgb{static_cast<float>(k), static_cast<float>(k), static_cast<float>(k * 0.985)}));
            }
    } else if (option == "Glitter") {
        Random rnd(mixSeed(77));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                double u = (x + 0.5) / size, v = (y + 0.5) / size;
                double k = 0.78 + 0.16 * fbm(u, v, 32, 2, 21);
                img.setPixel32(x, y, toPixel(Rgb{static_cast<float>(k), static_cast<float>(k), static_cast<float>(k)}));
            }
        // Flakes: small squares of random brightness; a few bright four-point stars. Wrapped, so the tile repeats.
        auto plot = [&](int x, int y, double k, double a) {
            x = ((x % size) + size) % size;
            y = ((y % size) + size) % size;
            pg::Color32 d = img.pixel32(x, y);
            // Reading red alone is enough, since the pixels written so far are grey.
            double o = d.r / 255.0 * (1 - a) + k * a;
            img.setPixel32(x, y, toPixel(Rgb{static_cast<float>(o), static_cast<float>(o), static_cast<float>(o)}));
        };
        for (int i = 0; i < size * size / 40; ++i) {
            int x = rnd.range(0, size), y = rnd.range(0, size);
            double k = rnd.real(0.55f, 1.0f);
            int s = rnd.range(1, 3);
            for (int dy = 0; dy < s; ++dy)
                for (int dx = 0; dx < s; ++dx) plot(x + dx, y + dy, k, 0.9);
        }
        // Stars come after the flakes so that they lie on top. An arm of r = 4 fades from 1 at the
        // centre to 0.2 at its tip.
        for (int i = 0; i < size / 5; ++i) {
            int x = rnd.range(0, size), y = rnd.range(0, size), r = rnd.range(2, 5);
            for (int d = -r; d <= r; ++d) {
                double a = 1.0 - std::abs(d) / (r + 1.0);
                plot(x + d, y, 1.0, a);
                plot(x, y + d, 1.0, a);
            }
        }
    } else if (option == "Water") {
        // Caustics: bright ridges where two warped wave fields cross.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                double u = (x + 0.5) / size, v = (y + 0.5) / size;
                // The warp repeats with the tile because 2 * v makes two whole waves and fbm
                // itself repeats; a fractional factor would show a seam.
                double wu = u + 0.08 * std::sin(tau * (2 * v + fbm(u, v, 4, 2, 31)));
                double wv = v + 0.08 * std::sin(tau * (2 * u + fbm(u, v, 4, 2, 32)));
                double n1 = fbm(wu, wv, 6, 3, 33), n2 = fbm(wv, wu, 6, 3, 34);
                // Equal fields give 1, and the sixth power makes the ridge thin: a difference of
                // 0.1 already drops it to about 0.23.
                double ridge = std::pow(1 - std::fabs(n1 - n2) * 2.2, 6.0);
                double k = 0.74 + 0.26 * std::clamp(ridge, 0.0, 1.0);
                Rgb c{static_cast<float>(k * 0.9), static_cast<float>(k * 0.97), static_cast<float>(std::min(1.0, k * 1.04))};
                img.setPixel32(x, y, toPixel(c));
            }
    } else if (option == "Oil") {
        // Thin-film colours on a dark sheen, swirled.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                double u = (x + 0.5) / size, v = (y + 0.5) / size;
                double w1 = fbm(u, v, 3, 3, 41), w2 = fbm(u + 0.37, v + 0.11, 3, 3, 42);
                double t = fbm(u + 0.3 * w1, v + 0.3 * w2, 4, 4, 43);
                // Scaling by 720 spreads t over two turns of the hue circle, which gives more
                // colour bands than one turn.
                Rgb film = hsvColor(static_cast<float>(t * 720.0), 0.36f, 1.0f);
                double sheen = 0.72 + 0.28 * fbm(u, v, 8, 2, 44);
                img.setPixel32(x, y, toPixel(shade(film, static_cast<float>(sheen))));
            }
    }
    return img;
}

namespace {

void writeEffectTextures(AssetWriter& out) {
    // These names must match the branches in effectTexture, and they also form the output folders.
    for (const char* option : {"Caryon", "Glitter", "Water", "Oil"})
        out.writeBytes(std::string("Effects/") + option + "/Texture.png", pg::encodePng(effectTexture(option, 256)));
}

}  // namespace

ASSETGEN_REGISTER("voxel_effects", writeEffectTextures);

}  // namespace assetgen::models
