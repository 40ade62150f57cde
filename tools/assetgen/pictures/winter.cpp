// The special event's winter holiday pictures: snowy vehicles, sleighs, ploughs, trees, gifts and hills.
#include <algorithm>
#include <cmath>

#include "pictures/kinds.h"

namespace assetgen::pics {
namespace {

// Turns a side-view drawing into a winter picture by adding props, snow, an outline and scenery to
// its cells. The scene chooser picks a recipe, and the helpers find roofs, noses and ground by
// measuring the filled cells, so they work on different vehicles. Order matters: props that should
// carry snow go on first, then snow, then the outline, and scenery last, merged only into cells
// still empty. Cells hold colour roles, so wishes can be changed after drawing. Steps share the
// picture's random stream, so one extra draw shifts the choices that follow. Rows count downwards
// and the front is at the right.
constexpr float kPi = 3.14159265f;

// Top filled row of every column, -1 where the column is empty.
std::vector<int> tops(const Pic& p) {
    std::vector<int> t(static_cast<std::size_t>(p.cv.width()), -1);
    for (int x = 0; x < p.cv.width(); ++x)
        for (int y = 0; y < p.cv.height(); ++y)
            if (p.at(x, y) != Empty) {
                t[static_cast<std::size_t>(x)] = y;
                break;
            }
    return t;
}

// Returns the row of the highest filled cell and sets x0..x1 to the outermost columns within one
// row of it, which serves as "the roof". Tops of {-1, 12, 10, 11, 14} give 10 with x0 = 2 and x1 =
// 3. Columns between the two may still be lower or empty. With nothing drawn, x0 and x1 are -1 and
// the result is the huge start value.
int tallest(const std::vector<int>& t, int& x0, int& x1) {
    int best = 1 << 20;
    for (int v : t)
        if (v >= 0) best = std::min(best, v);
    x0 = -1, x1 = -1;
    for (int x = 0; x < static_cast<int>(t.size()); ++x)
        if (t[static_cast<std::size_t>(x)] >= 0 && t[static_cast<std::size_t>(x)] <= best + 1) {
            if (x0 < 0) x0 = x;
            x1 = x;
        }
    return best;
}

// Snow on every flat top surface: a white layer, thicker in places, with a pale blue underside.
void winterSky(Pic& p);

void snowOnTop(Pic& p) {
    // Sets the winter wishes here so that callers adding snow need not do it themselves.
    winterSky(p);
    // The tops are measured once before any snow is laid; measuring during the loop would let
    // fresh snow in one column change the slope test of the next.
    const std::vector<int> t = tops(p);
    const int w = p.cv.width();
    for (int x = 1; x < w - 1; ++x) {
        const int y = t[static_cast<std::size_t>(x)];
        if (y < 0) continue;
        const int l = t[static_cast<std::size_t>(x - 1)], r = t[static_cast<std::size_t>(x + 1)];
        // A surface counts as flat when both neighbours are filled and at most one row higher or
        // lower. This keeps snow off the ends of the drawing, steep windscreens and the sides of
        // props.
        if (l < 0 || r < 0 || std::abs(l - y) > 1 || std::abs(r - y) > 1) continue;
        const int v = p.at(x, y);
        // Tyres, rims and glass stay bare even where they form the top of a column.
        if (v == Tyre || v == Rim || v == Glass || v == GlassLight) continue;
        // The position term repeats for the same cell, while the chance term varies with the seed.
        // At x = 5, y = 20 the sum is 95, divisible by 5, so the thickness is at least 2.
        const int thick = 1 + ((x * 7 + y * 3) % 5 == 0 ? 1 : 0) + (p.rng.chance(0.3f) ? 1 : 0);
        p.set(x, y - 1, SnowShade);
        for (int k = 2; k <= thick + 1; ++k) p.set(x, y - k, Snow);
        // The layer is one row taller than `thick`. At 1 it is two white rows, because the
        // underside is painted over here; at 2 or 3 the pale row stays beneath two or three white
        // ones.
        if (thick == 1) p.set(x, y - 1, Snow);
    }
}

// A fir tree standing on (cx, baseY), `h` tall, with snow on its tiers.
void firTree(CellCanvas& c, float cx, int baseY, int h, bool snowy) {
    // For h = 12 the trunk is 2 rows and the crown 10. Two tiers then reach down to baseY - 4 and
    // baseY - 1.5, with half widths of 3.6 and about 4.7, so the lower one is wider and overlaps
    // the upper.
    const int trunkH = std::max(2, h / 6);
    c.fillRect(static_cast<int>(cx) - 1, baseY - trunkH, static_cast<int>(cx), baseY, Wood);
    const int tiers = h >= 14 ? 3 : 2;
    const int crownH = h - trunkH;
    for (int k = 0; k < tiers; ++k) {
        const float top = baseY - trunkH - crownH + static_cast<float>(k) * crownH / (tiers + 1.0f);
        const float bottom = baseY - trunkH - static_cast<float>(tiers - 1 - k) * crownH / (tiers + 2.0f) + 0.5f;
        const float half = (bottom - (baseY - trunkH - crownH)) * 0.45f;
        c.fillPolygon({{cx, top}, {cx + half, bottom}, {cx - half, bottom}}, Leaf);
        c.fillPolygon({{cx, top + 1}, {cx + half, bottom}, {cx + 0.5f, bottom}}, LeafShade);
        // Snow goes on alternate cells of the tier's lower edge, and only where the lit green is
        // showing, so the shaded right side stays dark.
        if (snowy)
            for (int x = static_cast<int>(cx - half) + 1; x < static_cast<int>(cx + half); x += 2)
                if (c.at(x, static_cast<int>(bottom) - 1) == Leaf) c.set(x, static_cast<int>(bottom) - 1, Snow);
    }
    if (snowy) c.set(static_cast<int>(cx), static_cast<int>(baseY - trunkH - crownH), Snow);
}

// A fir tree lying down, trunk at the rear (left), tip towards the front, resting on `restY`.
void lyingTree(Pic& p, int x0, int x1, int restY, int halfH) {
    // The axis lies halfH above the resting row, so the thick end just reaches the surface below.
    const float yc = static_cast<float>(restY - halfH);
    p.cv.fillRect(x0 - 3, static_cast<int>(yc) - 1, x0, static_cast<int>(yc) + 1, Wood);
    for (int x = x0; x <= x1; ++x) {
        // t runs from 0 at the trunk end to 1 at the tip and tapers the tree. The max avoids
        // dividing by zero when x0 equals x1.
        const float t = static_cast<float>(x - x0) / std::max(1, x1 - x0);
        // Two columns out of four are 0.8 wider, which gives a ragged, branch-like edge. With
        // halfH = 4 the half height at the trunk end is 5.2, and at the tip it falls to between
        // 0.4 and 1.2.
        const float hh = halfH * (1 - t) + ((x - x0) % 4 < 2 ? 0.8f : 0.0f) + 0.4f;
        for (int y = static_cast<int>(std::floor(yc - hh)); y <= static_cast<int>(std::ceil(yc + hh)); ++y) {
            const float d = y + 0.5f - yc;
            if (std::fabs(d) > hh) continue;
            p.set(x, y, d > hh * 0.2f ? LeafShade : Leaf);
        }
        const int top = static_cast<int>(std::floor(yc - hh));
        // One snow dot per four columns, on the second column of each wide pair, so the dots
        // follow the branch tips.
        if ((x - x0) % 4 == 1 && top < restY) p.set(x, top, Snow);
    }
    // red straps holding it down
    for (float f : {0.25f, 0.6f}) {
        // The straps sit at a quarter and at 0.6 of the length. They run the full height down to
        // restY even where the tree has tapered; the one extra row on top is coloured only if
        // foliage or snow is already there.
        const int sx = x0 + static_cast<int>((x1 - x0) * f);
        for (int y = static_cast<int>(yc - halfH) - 1; y <= restY; ++y)
            if (p.at(sx, y) != Empty || y >= static_cast<int>(yc - halfH)) p.set(sx, y, Gift);
    }
}

void snowman(CellCanvas& c, int cx, int groundY, int size, bool hat) {
    const float r1 = size * 0.55f, r2 = size * 0.42f, r3 = size * 0.32f;
    // Ball centres are stacked upwards from the ground, each pair overlapping by one row so that
    // no gap opens. Size 14 gives radii of 7.7, 5.88 and 4.48, with centres about 7.7, 20.3 and
    // 29.6 rows above the ground.
    const float y1 = groundY - r1, y2 = y1 - r1 - r2 + 1, y3 = y2 - r2 - r3 + 1;
    for (auto [cy, rr] : {std::pair{y1, r1}, std::pair{y2, r2}, std::pair{y3, r3}}) {
        c.fillCircle(cx + 0.5f, cy, rr, Snow);
        // shade on the lower right of each ball
        for (int y = static_cast<int>(cy - rr); y <= static_cast<int>(cy + rr); ++y)
            for (int x = static_cast<int>(cx - rr); x <= static_cast<int>(cx + rr) + 1; ++x) {
                const float dx = x + 0.5f - (cx + 0.5f), dy = y + 0.5f - cy;
                // (0.6, 0.8) is a unit vector pointing down and right, so the test picks cells
                // lying more than 0.45 of the radius in that direction. Requiring Snow keeps the
                // background untouched.
                if (c.at(x, y) == Snow && dx * 0.6f + dy * 0.8f > rr * 0.45f) c.set(x, y, SnowShade);
            }
    }
    c.set(cx - 1, static_cast<int>(y3) - 1, Outline);
    c.set(cx + 1, static_cast<int>(y3) - 1, Outline);
    c.set(cx + 2, static_cast<int>(y3), Indicator);
    c.set(cx + 3, static_cast<int>(y3), Indicator);
    // The scarf is placed from the top of the middle ball, so it covers the joint below the head;
    // the small block under it is the hanging end.
    c.fillRect(cx - static_cast<int>(r2) + 1, static_cast<int>(y2 - r2) + 1, cx + static_cast<int>(r2) - 1, static_cast<int>(y2 - r2) + 1, Gift);
    c.fillRect(cx + 1, static_cast<int>(y2 - r2) + 2, cx + 2, static_cast<int>(y2 - r2) + 3, Gift);
    for (int k : {0, 1, 2}) c.set(cx, static_cast<int>(y2) - 1 + k * 2, Outline);
    c.line(cx - static_cast<int>(r2), static_cast<int>(y2), cx - static_cast<int>(r2) - 3, static_cast<int>(y2) - 3, Wood);
    c.line(cx + static_cast<int>(r2) + 1, static_cast<int>(y2), cx + static_cast<int>(r2) + 4, static_cast<int>(y2) - 3, Wood);
    if (hat) {
        const int hy = static_cast<int>(y3 - r3);
        c.fillRect(cx - 2, hy - 3, cx + 2, hy, Tyre);
        c.fillRect(cx - 3, hy, cx + 3, hy, Tyre);
        c.fillRect(cx - 2, hy - 1, cx + 2, hy - 1, Gift);
    }
}

// Draws `bg` beneath the vehicle: only where the vehicle left cells empty.
void under(Pic& p, const CellCanvas& bg) {
    for (int y = 0; y < bg.height(); ++y)
        for (int x = 0; x < bg.width(); ++x)
            if (bg.at(x, y) != Empty && p.at(x, y) == Empty) p.set(x, y, static_cast<Role>(bg.at(x, y)));
}

// Outlines what is drawn so far and records it, so that finish() does not add a second outline
// around the scenery. Anything drawn afterwards gets no outline from here.
void outlineNow(Pic& p) {
    p.cv.outline(Outline);
    p.outlined = true;
}

// Snowy ground under the vehicle, hills behind it and a few firs, left as a scene around it.
void hillsBehind(Pic& p, bool trees) {
    int x0, y0, x1, y1;
    // The scene is sized from what is already drawn, so the vehicle and its props must be
    // complete. The lowest filled row becomes the ground line.
    p.cv.bounds(x0, y0, x1, y1);
    CellCanvas bg(p.cv.width(), p.cv.height());
    const int ground = y1;
    // The scene reaches six cells past the drawing on both sides but leaves at least one empty
    // column at the canvas edges.
    const int left = std::max(1, x0 - 6), right = std::min(p.cv.width() - 2, x1 + 6);
    const int height = std::max(16, (y1 - y0) + 6);
    Rng& r = p.rng;
    // two or three hills, the far one paler
    const int n = r.range(2, 4);
    for (int k = 0; k < n; ++k) {
        const float cx = left + (right - left) * (k + 0.5f) / n + r.real(-4, 4);
        float rx = (right - left) / static_cast<float>(n) * r.real(0.7f, 0.95f);
        // With left = 10, right = 90 and two hills, the first centre is near 30 and its radius
        // could reach about 50. The cap cuts it to about 20, the distance to the left edge, so the
        // slope ends there instead of being chopped vertically.
        rx = std::min({rx * 1.3f, cx - left, right - cx});  // hills end inside the scene
        const float ry = height * r.real(0.55f, 0.95f);
        // The ellipses are centred on the ground row, so only the upper half forms a hill; the
        // clearing loop below removes what hangs lower than two rows under the ground.
        bg.fillEllipse(cx, static_cast<float>(ground), rx, ry, k % 2 ? HillShade : Hill);
    }
    // keep the scene inside its frame
    for (int y = 0; y < bg.height(); ++y)
        for (int x = 0; x < bg.width(); ++x)
            if (x < left || x > right || y > ground + 2) bg.set(x, y, Empty);
    // ridge lines in the shade tone make the hills read against each other
    CellCanvas ridge = bg;
    for (int y = 1; y < bg.height(); ++y)
        for (int x = left; x <= right; ++x)
            if (bg.at(x, y) == Hill && bg.at(x, y - 1) != Hill) ridge.set(x, y, HillShade);
            else if (bg.at(x, y) == HillShade && bg.at(x, y - 1) == Empty) ridge.set(x, y, Extra2);
    bg = ridge;
    if (trees) {
        const int count = r.range(2, 4);
        for (int k = 0; k < count; ++k) {
            // Each tree gets its own slot across the scene, kept three cells from the ends, with a
            // random place inside the slot.
            const float tx = left + 3 + (right - left - 6) * (k + r.real(0.1f, 0.9f)) / count;
            int top = ground;
            while (top > 0 && bg.at(static_cast<int>(tx), top - 1) != Empty) --top;
            // `top` has climbed from the ground through the filled cells of this column. The foot
            // goes three to five rows below it, so the tree is rooted in the slope; over an empty
            // column it falls back to the ground row.
            firTree(bg, tx, std::min(ground, top + r.range(3, 6)), r.range(11, 16), true);
        }
    }
    // the snowy ground strip
    bg.fillRect(left, ground - 1, right, ground + 1, Snow);
    bg.fillRect(left + 1, ground + 2, right - 1, ground + 2, SnowShade);
    under(p, bg);
    // Needed for pictures that get hills without a snow layer, such as the sleigh and the gift
    // van. Where snow was laid already, repeating it gives the same wishes.
    winterSky(p);
}

// Pale winter blues chosen to stay apart from each other and from the glass.
void winterSky(Pic& p) {
    p.wish[Glass] = {0.4f, 0.6f, 0.9f};
    p.wish[GlassLight] = {0.8f, 0.9f, 1.0f};
    p.wish[Hill] = p.wish[GlassLight];
    p.wish[SnowShade] = {0.6f, 0.75f, 0.95f};
    p.wish[HillShade] = p.wish[SnowShade];
    p.wish[Extra2] = p.wish[Glass];
    // near-white paint and snow are one white, rather than snow pushed off to some tint
    for (Role r : {BodyLight, Body2, Stripe, Decal, Chrome, Rim})
        if (luma(p.wish[r]) > 0.88f) p.wish[r] = p.wish[Snow];
}

// Hangs a wire along the roof found by tallest(). It repeats every six columns: the wire runs two
// rows above the roof and dips to one row above it at offsets 2 and 3. With x0 = 10 it dips at
// columns 12 and 13, and the bulb at 13 replaces the roof's top cell. The next bulbs are at 19 and
// 25, cycling through four colours.
void stringLights(Pic& p) {
    const std::vector<int> t = tops(p);
    int x0, x1;
    tallest(t, x0, x1);
    const Role bulbs[] = {Gift, Ribbon, Gift2, Leaf};
    int k = 0;
    for (int x = x0 + 1; x < x1; ++x) {
        const int y = t[static_cast<std::size_t>(x)];
        const int sag = (x - x0) % 6;
        const int dy = sag == 2 || sag == 3 ? 1 : 0;
        p.set(x, y - 1 - 1 + dy, Outline);
        if (sag == 3) p.set(x, y - 1 + dy, bulbs[k++ % 4]);
    }
}

void wreath(Pic& p, int cx, int cy) {
    for (int y = cy - 3; y <= cy + 3; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x) {
            const float d = std::hypot(x + 0.5f - (cx + 0.5f), y + 0.5f - (cy + 0.5f));
            // Distances are whole-cell offsets from the centre: (2, 0) and (3, 1) fall inside the
            // ring, (1, 1) at 1.41 and (3, 2) at 3.6 do not. The middle 3 by 3 cells therefore
            // keep the paint behind the wreath.
            if (d <= 3.2f && d >= 1.6f) p.set(x, y, (x + y) % 3 == 0 ? LeafShade : Leaf);
        }
    p.set(cx, cy + 3, Gift);
    p.set(cx - 1, cy + 3, Gift);
    p.set(cx + 1, cy + 3, Gift);
    p.set(cx - 2, cy + 2, Tail);
    p.set(cx + 2, cy - 2, Tail);
}

// Centres the lamp on the highest part of the vehicle. Placed before the snow, it collects snow on
// its middle column only, since its side columns stand two or more rows above the roof beside
// them.
void beacon(Pic& p) {
    const std::vector<int> t = tops(p);
    int x0, x1;
    const int y = tallest(t, x0, x1);
    const int cx = (x0 + x1) / 2;
    p.cv.fillRect(cx - 1, y - 2, cx + 1, y - 1, Indicator);
    p.set(cx, y - 2, Light);
}

void ploughBlade(Pic& p, int groundY) {
    int x0, y0, x1, y1;
    p.cv.bounds(x0, y0, x1, y1);
    // The blade starts two columns ahead of the front measured above, so the bounds must be read
    // before anything is added here.
    const int bx = x1 + 2, h = 11;
    for (int k = 0; k <= h; ++k) {
        const int y = groundY - k;
        // Half a sine wave bends the blade forwards: the offset is 0 at the foot, 2 around the
        // middle and 0 again at k = 11.
        const int off = static_cast<int>(std::lround(2.5 * std::sin(kPi * k / h)));
        for (int w = 0; w < 3; ++w) {
            const int x = bx + off + w;
            // Halving x + y makes the warning stripes diagonal: two dark cells, then four bright
            // ones.
            p.set(x, y, ((x + y) / 2) % 3 == 0 ? Stripe2 : Indicator);
        }
    }
    // The arm ends at bx + 2, where the bulging blade begins on these two rows, so the two meet
    // without a gap.
    p.cv.fillRect(x1 - 1, groundY - 5, bx + 2, groundY - 4, Trim);
    // the snow it pushes
    p.cv.fillEllipse(static_cast<float>(bx + 7), static_cast<float>(groundY) + 0.5f, 5.5f, 4.5f, Snow);
    for (int x = bx + 4; x < bx + 12; x += 2) p.set(x, groundY, SnowShade);
    p.wish[Stripe2] = {0.1f, 0.1f, 0.1f};
}

// Wraps a van's side like a present: a ribbon cross and a bow on the roof.
void giftWrap(Pic& p, bool boxOnly = false) {
    int x0, y0, x1, y1;
    p.cv.bounds(x0, y0, x1, y1);
    const std::vector<int> t = tops(p);
    int rx0, rx1;
    const int roofY = tallest(t, rx0, rx1);
    const int cx = (rx0 + rx1) / 2;
    auto paintable = [&](int v) {
        if (boxOnly) return v == Body2 || v == Body2Shade || v == Stripe2;
        return v == Body || v == BodyShade || v == BodyLight || v == Body2 || v == Stripe;
    };
    for (int y = roofY; y <= y1; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x)
            if (paintable(p.at(x, y))) p.set(x, y, Ribbon);
    // The horizontal band sits a little below the middle: roof row 20 and bottom row 60 give rows
    // 42 and 43.
    const int midY = (roofY + y1) / 2 + 2;
    for (int x = x0; x <= x1; ++x)
        for (int y = midY; y <= midY + 1; ++y)
            if (paintable(p.at(x, y))) p.set(x, y, Ribbon);
    // the bow
    p.cv.fillEllipse(cx - 2.5f, roofY - 2.0f, 2.6f, 1.8f, Ribbon);
    p.cv.fillEllipse(cx + 3.5f, roofY - 2.0f, 2.6f, 1.8f, Ribbon);
    p.set(cx - 2, roofY - 2, Indicator);
    p.set(cx + 3, roofY - 2, Indicator);
    p.cv.fillRect(cx, roofY - 3, cx + 1, roofY - 1, Indicator);
    // A darker gold sets the knot off from the ribbon. The wish belongs to the role, so other
    // Indicator cells in the picture change with it.
    p.wish[Indicator] = {0.85f, 0.55f, 0.1f};
}

void giftPile(CellCanvas& c, int x0, int baseY, int count, Rng& r) {
    const Role paper[] = {Gift, Gift2, Leaf, Extra};
    int x = x0;
    for (int k = 0; k < count; ++k) {
        const int w = r.range(4, 7), h = r.range(3, 6);
        const Role pr = paper[k % 4];
        // Odd-numbered boxes stand two rows higher, which makes the pile uneven.
        const int by = baseY - (k % 2 ? 2 : 0);
        c.fillRect(x, by - h + 1, x + w - 1, by, pr);
        c.fillRect(x + w / 2, by - h + 1, x + w / 2, by, Ribbon);
        c.fillRect(x, by - h / 2, x + w - 1, by - h / 2, Ribbon);
        c.set(x + w / 2 - 1, by - h, Ribbon);
        c.set(x + w / 2 + 1, by - h, Ribbon);
        // Neighbours share one column: a box at 10 that is 5 wide is followed by one at 14, which
        // covers its right edge.
        x += w - 1;
    }
}

Pic sleigh(int m, std::uint64_t seed, bool reindeer, bool hills) {
    Pic p(kCanvasW, kCanvasH, seed);
    Rng& r = p.rng;
    baseColours(p, r.chance(0.7f) ? Rgb{0.8f, 0.1f, 0.12f} : Rgb{0.1f, 0.45f, 0.3f});
    p.wish[Ribbon] = {0.98f, 0.78f, 0.15f};
    p.wish[Extra] = {0.62f, 0.3f, 0.75f};
    const float g = kGround - 1, x0 = kLeft + 6, len = r.real(30, 36), x1 = x0 + len;
    // runners with a curl at the front
    p.cv.fillRect(static_cast<int>(x0) - 1, static_cast<int>(g), static_cast<int>(x1), static_cast<int>(g), Ribbon);
    for (int k = 0; k < 9; ++k) {
        // The angle used below runs from -90 to 90 degrees, tracing the right half of a circle of
        // radius 3. It starts at the runner's end (x1, g), passes (x1 + 3, g - 3) and curls back
        // to (x1, g - 6).
        const float a = kPi * 0.5f + k * kPi / 8.0f;
        p.set(static_cast<int>(std::lround(x1 + 3 * std::cos(a - kPi))), static_cast<int>(std::lround(g - 3 - 3 * std::sin(a - kPi))), Ribbon);
    }
    for (float f : {0.15f, 0.5f, 0.85f}) p.cv.fillRect(static_cast<int>(x0 + len * f), static_cast<int>(g) - 3, static_cast<int>(x0 + len * f), static_cast<int>(g) - 1, Ribbon);
    // the body: high back, low seat, scrolled front
    const std::vector<Pt> body = {{x0, g - 4},          {x0 - 2, g - 18},     {x0 + 3, g - 19},      {x0 + 6, g - 12},
                                  {x0 + len * 0.55f, g - 11}, {x1 - 3, g - 13}, {x1 + 1, g - 16}, {x1 + 2, g - 12},
                                  {x1 - 1, g - 4}};
    p.cv.fillPolygon(smoothClosed(body, 2), Body);
    shadeBody(p, Body, BodyLight, BodyShade, 2, g - 4);
    // gold trim: a swirl on the side
    for (int k = 0; k < 14; ++k) {
        // A spiral of a little over one turn whose radius grows from 1 to 4.25, flattened to 0.7
        // in height to suit the low body.
        const float a = k * 0.55f, rr = 1.0f + k * 0.25f;
        p.cv.paint(static_cast<int>(std::lround(x0 + len * 0.45f + rr * std::cos(a))), static_cast<int>(std::lround(g - 8 + rr * std::sin(a) * 0.7f)), Ribbon);
    }
    sideLine(p, static_cast<int>(x0), static_cast<int>(x1), static_cast<int>(g) - 5, BodyShade, Ribbon);
    // a sack of presents behind the seat
    CellCanvas load(p.cv.width(), p.cv.height());
    load.fillEllipse(x0 + 6, g - 17, 6, 6, Wood);
    giftPile(load, static_cast<int>(x0) + 8, static_cast<int>(g) - 12, r.range(2, 4), r);
    under(p, load);
    p.wish[Wood] = {0.6f, 0.42f, 0.25f};
    if (reindeer) {
        // The animal is placed from the sleigh's front end and the runner line, so it keeps its
        // distance whatever length was drawn at random.
        const float rx = x1 + 13, ry = g - 10;
        p.wish[Interior] = {0.45f, 0.28f, 0.15f};
        p.cv.fillEllipse(rx, ry, 6.5f, 3.2f, Interior);  // body
        for (float lx : {rx - 4.5f, rx - 2.5f, rx + 2.5f, rx + 4.5f})
            p.cv.fillRect(static_cast<int>(lx), static_cast<int>(ry + 2), static_cast<int>(lx), static_cast<int>(g), Interior);
        p.cv.fillPolygon({{rx + 4, ry - 1}, {rx + 6, ry - 7}, {rx + 8, ry - 6}, {rx + 7, ry}}, Interior);  // neck
        p.cv.fillEllipse(rx + 8.5f, ry - 7.5f, 2.5f, 1.7f, Interior);  // head
        p.set(static_cast<int>(rx + 11), static_cast<int>(ry - 8), Tail);  // red nose
        p.set(static_cast<int>(rx + 8), static_cast<int>(ry - 8), Outline);  // eye
        p.wish[Tail] = {1.0f, 0.15f, 0.15f};
        for (int k = 0; k < 4; ++k) {  // antlers
            p.set(static_cast<int>(rx + 7 - k), static_cast<int>(ry - 9 - k), Wood);
            p.set(static_cast<int>(rx + 9 - k / 2), static_cast<int>(ry - 10 - k), Wood);
        }
        p.set(static_cast<int>(rx + 4), static_cast<int>(ry - 11), Wood);
        p.set(static_cast<int>(rx + 10), static_cast<int>(ry - 12), Wood);
        p.cv.fillRect(static_cast<int>(rx - 3), static_cast<int>(ry - 2), static_cast<int>(rx + 3), static_cast<int>(ry - 2), Ribbon);  // harness
        p.cv.line(static_cast<int>(x1 + 1), static_cast<int>(g - 12), static_cast<int>(rx - 3), static_cast<int>(ry - 2), Ribbon);
        p.cv.fillRect(static_cast<int>(rx + 5), static_cast<int>(ry - 4), static_cast<int>(rx + 6), static_cast<int>(ry - 4), Gift);  // collar
        p.set(static_cast<int>(rx + 6), static_cast<int>(ry - 3), Ribbon);  // bell
    }
    // Comes after the reindeer and harness so that they are outlined together with the sleigh, and
    // before the hills so that the scenery is not.
    outlineNow(p);
    if (hills) hillsBehind(p, true);
    (void)m;
    return p;
}

Pic giftVan(int m, std::uint64_t seed) {
    Pic p = bus(4, seed);  // the rounded van body
    // Repainting after bus() works because the cells store roles. The ribbon wish follows
    // baseColours(), which fills in the shared defaults, and Body2 copies Body so that a two-tone
    // van becomes one plain wrapping colour.
    baseColours(p, p.rng.chance(0.5f) ? Rgb{0.82f, 0.12f, 0.15f} : Rgb{0.12f, 0.5f, 0.3f});
    p.wish[Body2] = p.wish[Body];
    p.wish[Ribbon] = {0.98f, 0.8f, 0.2f};
    giftWrap(p);
    (void)m;
    return p;
}

}  // namespace

Pic winterScene(int m, std::uint64_t seed) {
    Rng pick(seed ^ 0x5EA5ull);
    // m % 16 chooses the motif and m >= 16 its second variant, which may change the vehicle, the
    // scenery or an extra. Motif 0 keeps the reindeer and gains hills; motif 8 keeps the hills and
    // gains the reindeer.
    switch (m % 16) {
    case 0: return sleigh(m, seed, true, m >= 16);
    case 8: return sleigh(m, seed, m >= 16, true);
    case 3: {
        Pic p = jeep(2, seed);  // pickup 4x4 with a plough
        p.wish[Indicator] = {1.0f, 0.6f, 0.05f};
        beacon(p);
        ploughBlade(p, static_cast<int>(kGround) - 1);
        snowOnTop(p);
        outlineNow(p);
        if (m >= 16) hillsBehind(p, true);
        return p;
    }
    case 13: {
        Pic p = truck(2, seed);  // dump truck spreading grit, with a plough
        beacon(p);
        ploughBlade(p, static_cast<int>(kGround) - 1);
        snowOnTop(p);
        outlineNow(p);
        return p;
    }
    case 4: {
        Pic p = giftVan(m, seed);
        outlineNow(p);
        if (m >= 16) hillsBehind(p, true);
        return p;
    }
    case 2: {
        Pic p = m >= 16 ? classicCar(3, seed) : jeep(2, seed);  // pickup carrying a tree
        const std::vector<int> t = tops(p);
        int cx0, cx1;
        tallest(t, cx0, cx1);
        // Finds the rear end as the first filled column, so the drawing must not be empty. The
        // tree lies from just inside the rear to just short of the cab roof's front, resting on
        // the surface two columns in.
        int bx0 = 0;
        while (t[static_cast<std::size_t>(bx0)] < 0) ++bx0;
        lyingTree(p, bx0 + 2, cx1 - 2, t[static_cast<std::size_t>(bx0 + 2)], 4);
        snowOnTop(p);
        outlineNow(p);
        if (m >= 16) hillsBehind(p, true);
        return p;
    }
    case 5:
    case 12: {
        Pic p = m % 16 == 5 ? (m >= 16 ? classicCar(4, seed) : sportsCar(5, seed)) : jeep(3, seed);  // tree on the roof
        const std::vector<int> t = tops(p);
        int rx0, rx1;
        const int roofY = tallest(t, rx0, rx1);
        // Resting one row above the roof keeps the roof line visible; the tip reaches four columns
        // past the roof's front.
        lyingTree(p, rx0 - 1, rx1 + 4, roofY - 1, 3);
        snowOnTop(p);
        outlineNow(p);
        return p;
    }
    case 6:
    case 14: {
        Pic p = m % 16 == 6 ? jeep(m >= 16 ? 0 : 1, seed) : sportsCar(1, seed);
        snowOnTop(p);
        outlineNow(p);
        int x0, y0, x1, y1;
        p.cv.bounds(x0, y0, x1, y1);
        // The snowman and the ground strip are outlined on their own canvas and then merged
        // beneath the finished vehicle. The vehicle thus hides the overlap and keeps its own
        // outline whole.
        CellCanvas s(p.cv.width(), p.cv.height());
        snowman(s, x1 + 7, y1, 14, true);
        s.fillRect(x0, y1, x1 + 12, y1 + 1, Snow);
        s.outline(Outline);
        under(p, s);
        return p;
    }
    case 7:
    case 15: {
        Pic p = bus(m % 16 == 7 ? (m >= 16 ? 1 : 0) : (m >= 16 ? 3 : 2), seed);
        // Hung before the snow, so the wire counts as the top surface and the snow lies on it.
        stringLights(p);
        snowOnTop(p);
        outlineNow(p);
        return p;
    }
    case 10: {
        Pic p = truck(0, seed);  // the box truck's box becomes a present
        // The wrapping colour comes from a separate random stream, so this choice draws nothing
        // from the picture's own. Stripe2 takes the shade tone so that striping on the box blends
        // into the paper.
        p.wish[Body2] = pick.chance(0.5f) ? Rgb{0.85f, 0.15f, 0.2f} : Rgb{0.15f, 0.55f, 0.35f};
        p.wish[Body2Shade] = scale(p.wish[Body2], 0.72f);
        p.wish[Stripe2] = p.wish[Body2Shade];
        p.wish[Ribbon] = {0.98f, 0.8f, 0.2f};
        giftWrap(p, true);
        snowOnTop(p);
        outlineNow(p);
        if (m >= 16) stringLights(p);
        return p;
    }
    case 9: {
        Pic p = classicCar(m >= 16 ? 0 : 1, seed);
        int x0, y0, x1, y1;
        p.cv.bounds(x0, y0, x1, y1);
        wreath(p, (x0 + x1) / 2 + 2, (y0 + y1) / 2 + 2);
        snowOnTop(p);
        outlineNow(p);
        hillsBehind(p, m < 16);
        return p;
    }
    default: {
        // 1, 11 and the later halves: a car under snow before snowy hills
        Pic p = [&] {
            switch (m) {
            case 1: return classicCar(0, seed);
            case 11: return superCar(1, seed);
            case 17: return classicCar(2, seed);
            case 27: return hyperCar(0, seed);
            default: return sportsCar(0, seed);
            }
        }();
        snowOnTop(p);
        outlineNow(p);
        hillsBehind(p, true);
        return p;
    }
    }
}

}  // namespace assetgen::pics
