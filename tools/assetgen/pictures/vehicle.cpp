// Side-view vehicle drawing: body fill, glass, shading, arches, wheels, and the finished palette.
#include "pictures/vehicle.h"

#include <algorithm>
#include <cmath>

namespace assetgen::pics {

// Cuts corners: each edge is replaced by its points at one and three quarters, so the edge from
// (0,0) to (4,0) leaves (1,0) and (3,0). The point count doubles per iteration, 4 to 8 to 16, and
// 0 iterations return the polygon unchanged.
std::vector<Pt> smoothClosed(const std::vector<Pt>& poly, int iterations) {
    std::vector<Pt> cur = poly;
    for (int it = 0; it < iterations; ++it) {
        std::vector<Pt> next;
        next.reserve(cur.size() * 2);
        for (std::size_t i = 0; i < cur.size(); ++i) {
            const Pt a = cur[i], b = cur[(i + 1) % cur.size()];
            next.push_back({a.x * 0.75f + b.x * 0.25f, a.y * 0.75f + b.y * 0.25f});
            next.push_back({a.x * 0.25f + b.x * 0.75f, a.y * 0.25f + b.y * 0.75f});
        }
        cur = std::move(next);
    }
    return cur;
}

// Finds the outline's highest point in column x; y grows downwards, so that is the smallest
// crossing. The fallback comes back when no edge crosses x, as for an empty polygon.
float topAt(const std::vector<Pt>& poly, float x, float fallback) {
    float best = fallback;
    bool found = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Pt a = poly[j], b = poly[i];
        // The half-open test counts a vertex shared by two edges going the same way once. It also
        // rejects vertical edges, so the division below has no zero divisor.
        if ((a.x <= x && b.x > x) || (b.x <= x && a.x > x)) {
            const float y = a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
            if (!found || y < best) best = y, found = true;
        }
    }
    return best;
}

void fillShape(Pic& p, const Shape& s, Role r) { p.cv.fillPolygon(s.outline, r); }

// Turns Body cells above the belt into glass, so the body must be filled first, and cells already
// in another role are left alone. The belt row itself stays body. Passing Body as frameRole leaves
// the frame in plain paint.
void glassHouse(Pic& p, const Shape& s, const std::vector<float>& pillars, int pillarW, Role pillarRole,
                Role frameRole) {
    const int belt = static_cast<int>(std::lround(s.belt));
    const int gx0 = static_cast<int>(std::ceil(s.glassX0)), gx1 = static_cast<int>(std::floor(s.glassX1));
    std::vector<std::pair<int, int>> glass;
    for (int y = 0; y < belt; ++y)
        for (int x = gx0; x <= gx1; ++x) {
            if (p.at(x, y) != Body) continue;
            bool inner = true;
            // All eight neighbours count, so the glass keeps a one-cell frame along the roof line
            // even where the outline steps diagonally.
            for (int dy = -1; dy <= 1 && inner; ++dy)
                for (int dx = -1; dx <= 1 && inner; ++dx)
                    if (p.at(x + dx, y + dy) == Empty) inner = false;
            if (inner && x > gx0 && x < gx1) glass.emplace_back(x, y);
            else if (frameRole != Body) p.set(x, y, frameRole);
        }
    for (auto [x, y] : glass) p.set(x, y, Glass);
    // A pillar starts at the rounded position and grows to the right: 40.4 with width 2 covers
    // columns 40 and 41. Only Glass is replaced, so the frame stays whole.
    for (float px : pillars)
        for (int w = 0; w < pillarW; ++w) {
            const int x = static_cast<int>(std::lround(px)) + w;
            for (int y = 0; y < belt; ++y)
                if (p.at(x, y) == Glass) p.set(x, y, pillarRole);
        }
}

// Cells with the same x + y form a diagonal, so period 8 and width 2 light the sums 8, 9, 16, 17
// and so on. It needs glassHouse to have run, and period must not be zero.
void glassStreaks(Pic& p, int period, int width) {
    for (int y = 0; y < p.cv.height(); ++y)
        for (int x = 0; x < p.cv.width(); ++x)
            if (p.at(x, y) == Glass && ((x + y) % period) < width) p.set(x, y, GlassLight);
}

// Lights the top cell of each run of base paint and shades the lowest rows of each column. A cell
// under existing light or shade gets no highlight, and a cell that qualifies for both is lit.
void shadeBody(Pic& p, Role base, Role light, Role shade, int shadeRows, float bottomY) {
    const int w = p.cv.width(), h = p.cv.height();
    std::vector<std::pair<int, int>> lit, dark;
    for (int x = 0; x < w; ++x) {
        int lowest = -1;
        for (int y = h - 1; y >= 0; --y)
            if (p.at(x, y) == base) {
                lowest = y;
                break;
            }
        if (lowest < 0) continue;
        // The band is measured from the column's own lowest base cell, so it rises where something
        // else covers the paint below. With lowest 80 and 3 rows, 78 and down are shaded; clamping
        // to bottomY also shades any base paint beneath it.
        lowest = std::min(lowest, static_cast<int>(std::lround(bottomY)));
        for (int y = 0; y < h; ++y) {
            if (p.at(x, y) != base) continue;
            const int above = p.at(x, y - 1);
            if (above != base && above != light && above != shade) lit.emplace_back(x, y);
            else if (y > lowest - shadeRows) dark.emplace_back(x, y);
        }
    }
    for (auto [x, y] : dark) p.set(x, y, shade);
    for (auto [x, y] : lit) p.set(x, y, light);
}

// Paints a disc slightly larger than each wheel, skipping empty cells so that the arch cannot
// stick out of the body. Call it before wheels(), or it covers the tyres.
void arches(Pic& p, const Shape& s, float gap, Role r) {
    for (const Wheel& wh : s.wheels) {
        // Snapped to a cell centre exactly as in wheel(), so that the gap is even all round.
        const float cx = std::floor(wh.x) + 0.5f, cy = std::floor(s.ground - wh.r) + 0.5f;
        const float rr = wh.r + gap;
        for (int y = static_cast<int>(cy - rr) - 1; y <= static_cast<int>(cy + rr) + 1; ++y)
            for (int x = static_cast<int>(cx - rr) - 1; x <= static_cast<int>(cx + rr) + 1; ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                if (d <= rr && p.at(x, y) != Empty) p.set(x, y, r);
            }
    }
}

// Draws one wheel over whatever is there, empty cells included, so it can hang below the body.
// Snapping the centre, 20.3 to 20.5, makes dx and dy whole numbers and the disc symmetric. With r
// 4.5 the rim reaches 2.79 and the hub 0.9.
void wheel(Pic& p, float cx, float cy, float r, Rims style, bool whitewall) {
    cx = std::floor(cx) + 0.5f;
    cy = std::floor(cy) + 0.5f;
    const float rim = std::max(1.5f, r * (whitewall ? 0.5f : 0.62f));
    const float hub = std::max(0.6f, r * 0.2f);
    // Rim patterns depend on |dx| and |dy| only, so they look the same mirrored and never spin.
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
        for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float d = std::hypot(dx, dy), ax = std::fabs(dx), ay = std::fabs(dy);
            if (d > r) continue;
            Role role = Tyre;
            if (whitewall && d > rim && d <= rim + 1.1f) role = Chrome;
            else if (d <= rim) {
                const bool lip = d > rim - 0.75f;
                switch (style) {
                case Rims::Spokes:
                    // As dx and dy are whole, these limits pick the centre row, the centre column
                    // and the exact diagonals: eight spokes.
                    role = d <= hub ? RimShade : (lip || ax < 0.7f || ay < 0.7f || std::fabs(ax - ay) < 0.6f) ? Rim : Trim;
                    break;
                case Rims::Star:
                    role = d <= hub ? RimShade : (lip || ax < 0.9f || ay < 0.9f) ? Rim : RimShade;
                    break;
                case Rims::Turbine:
                    // Alternates rings by distance: d of 2 gives 2 and Rim, d of 3 gives 3 and
                    // RimShade.
                    role = d <= hub ? Rim : (static_cast<int>(d * 1.3f) % 2 == 0 ? Rim : RimShade);
                    break;
                case Rims::Dish:
                    role = d <= hub ? Chrome : lip ? RimShade : Rim;
                    break;
                case Rims::Steel:
                    role = d <= hub + 0.5f ? RimShade : Rim;
                    if (!lip && d > hub + 0.9f && std::fabs(ax - ay) < 0.5f) role = RimShade;
                    break;
                case Rims::Wire:
                    role = d <= hub ? Chrome : ((x + y) % 2 == 0 ? Rim : RimShade);
                    break;
                case Rims::Deep:
                    role = lip || d <= hub ? Rim : Trim;
                    break;
                }
            }
            p.set(x, y, role);
        }
}

void wheels(Pic& p, const Shape& s, Rims style, bool whitewall) {
    for (const Wheel& wh : s.wheels) wheel(p, wh.x, s.ground - wh.r, wh.r, style, whitewall);
}

// Corners may come in either order and both are included. Only cells in the from role change, so
// the rectangle can overlap other parts.
void recolourRect(Pic& p, int x0, int y0, int x1, int y1, Role from, Role to) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            if (p.at(x, y) == from) p.set(x, y, to);
}

void seam(Pic& p, int x, int y0, int y1, Role on, Role r) {
    for (int y = y0; y <= y1; ++y)
        if (p.at(x, y) == on) p.set(x, y, r);
}

void mirrorPic(Pic& p) {
    p.cv.mirror();
    // A label's x is its left column and a digit is three wide, so the old right column becomes
    // the new left: x 10 on width 150 gives 137. finish() draws the digits later, so they stay
    // readable.
    for (Label& l : p.labels) l.x = p.cv.width() - 1 - (l.x + 2);
}

// Turns the role canvas into the final image. Digits go on before the outline so that it takes
// them into account, and cropping follows so that the outline is kept. The palette then covers
// only roles still visible.
pg::Image finish(Pic& p, std::vector<Level3>* paletteOut) {
    for (const Label& l : p.labels) {
        const std::uint8_t* d = digit3x5(l.digit);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if ((d[r] >> (2 - c)) & 1) p.cv.set(l.x + c, l.y + r, l.role);
    }
    if (!p.outlined) p.cv.outline(Outline);
    CellCanvas c = p.cv.cropped(0);
    bool used[kRoleCount] = {};
    for (auto v : c.cells()) used[v] = true;
    // Roles with the very same wish share one colour: that is how a drawer says "same paint".
    PaletteBuilder pb;
    std::array<Level3, kRoleCount> colour{};
    for (int r = 1; r < kRoleCount; ++r) {
        if (!used[r]) continue;
        const Rgb w = p.wish[static_cast<std::size_t>(r)];
        int same = -1;
        // The match is exact, and the lowest earlier role wins, so its colour is already set. Trim
        // copies Tyre's wish in baseColours and shares its entry unless a drawer changes one of
        // them.
        for (int q = 1; q < r && same < 0; ++q) {
            const Rgb o = p.wish[static_cast<std::size_t>(q)];
            if (used[q] && o.r == w.r && o.g == w.g && o.b == w.b) same = q;
        }
        colour[static_cast<std::size_t>(r)] = same >= 0 ? colour[static_cast<std::size_t>(same)] : pb.colours()[static_cast<std::size_t>(pb.add(w))];
    }
    if (paletteOut) *paletteOut = pb.colours();
    pg::Image img(c.width(), c.height(), pg::PixelFormat::RGBA32);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const int v = c.at(x, y);
            if (v == Empty) continue;
            // Rows are flipped: canvas row 0 is the top and becomes the image's last row.
            img.setPixel32(x, c.height() - 1 - y, toColor32(colour[static_cast<std::size_t>(v)]));
        }
    return img;
}

// Sets every wish listed below, so a drawer's own colours must be assigned after this call. The
// hue h is used only for the outline, a very dark tone of the body colour.
void baseColours(Pic& p, Rgb body) {
    auto& w = p.wish;
    float h = 0, mx = std::max({body.r, body.g, body.b}), mn = std::min({body.r, body.g, body.b});
    if (mx - mn > 0.05f) {
        // Adding 6 before the modulo keeps the hue positive: (0.8, 0.2, 0.4) gives -0.33, then
        // 5.67, then 340 degrees.
        if (mx == body.r) h = 60 * std::fmod((body.g - body.b) / (mx - mn) + 6, 6.0f);
        else if (mx == body.g) h = 60 * ((body.b - body.r) / (mx - mn) + 2);
        else h = 60 * ((body.r - body.g) / (mx - mn) + 4);
    } else {
        // Near-grey paint has no dependable hue, so its outline takes a fixed one.
        h = 230;
    }
    if (luma(body) > 0.85f) body = scale(body, 0.9f);  // leaves room for a lighter highlight
    w[Outline] = hsv(h, 0.6f, 0.1f);
    w[Body] = body;
    w[BodyShade] = scale(body, 0.72f);
    w[BodyLight] = lighten(body, 0.35f);
    w[Body2] = {0.95f, 0.95f, 0.92f};
    w[Body2Shade] = {0.75f, 0.75f, 0.75f};
    w[Glass] = {0.45f, 0.7f, 0.9f};
    w[GlassLight] = {0.8f, 0.93f, 1.0f};
    w[Tyre] = {0.3f, 0.3f, 0.33f};
    w[Rim] = {0.75f, 0.78f, 0.82f};
    w[RimShade] = {0.5f, 0.52f, 0.58f};
    w[Chrome] = {0.97f, 0.97f, 0.97f};
    w[Trim] = w[Tyre];  // black plastic and rubber read as one dark grey
    w[Light] = {1.0f, 0.95f, 0.55f};
    w[Tail] = {0.9f, 0.1f, 0.1f};
    w[Indicator] = {1.0f, 0.6f, 0.1f};
    w[Stripe] = w[Chrome];
    w[Stripe2] = {0.1f, 0.1f, 0.1f};
    w[Decal] = w[Chrome];
    w[Interior] = {0.45f, 0.3f, 0.22f};
    w[Snow] = w[Chrome];
    w[SnowShade] = {0.7f, 0.82f, 0.95f};
    w[Leaf] = {0.15f, 0.55f, 0.25f};
    w[LeafShade] = {0.05f, 0.35f, 0.2f};
    w[Wood] = {0.55f, 0.35f, 0.2f};
    w[Gift] = {0.85f, 0.15f, 0.2f};
    w[Gift2] = {0.2f, 0.5f, 0.85f};
    w[Ribbon] = {1.0f, 0.8f, 0.2f};
    w[Hill] = {0.92f, 0.95f, 1.0f};
    w[HillShade] = {0.75f, 0.85f, 0.95f};
    w[Extra] = {0.6f, 0.4f, 0.8f};
    w[Extra2] = {0.3f, 0.8f, 0.6f};
}

}  // namespace assetgen::pics
