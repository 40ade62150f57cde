// Construction kit for voxel vehicles: profiles, cabins, wheels, face painting.
#include "models/vehicle_builder.h"

#include <algorithm>
#include <cmath>

namespace assetgen::models {

// Builds a vehicle out of grid cells and then recolours its skin. Curve::at interpolates a profile
// between points that must be sorted by x, holds the end values beyond them and gives 0 for an
// empty curve. body samples such curves and records each column's extent, so it comes before
// cabin, which stands on the body's top. arch empties cells, so it has to follow the body it cuts
// and precede the wheel set in the gap. The paint functions add no cells: they recolour the
// outermost one they meet, so they act on the shape as it then is.
double Curve::at(double x) const {
    if (pts.empty()) return 0;
    if (x <= pts.front().first) return pts.front().second;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        if (x <= pts[i].first) {
            double x0 = pts[i - 1].first, x1 = pts[i].first;
            double t = x1 > x0 ? (x - x0) / (x1 - x0) : 1.0;
            return pts[i - 1].second + (pts[i].second - pts[i - 1].second) * t;
        }
    }
    return pts.back().second;
}

// The grid gets margin cells before and after the body, and an even z count, so the centreline
// falls between two cells and d = 0 is the innermost cell on either side. A top of -1 marks a
// column with no body yet.
VehicleBuilder::VehicleBuilder(int len, int halfWidth, int height, int margin, int sideRoom)
    : len_(len), w_(halfWidth), ox_(margin), g_(len + 2 * margin, height, 2 * (halfWidth + sideRoom)),
      top_(static_cast<std::size_t>(len), -1), bot_(static_cast<std::size_t>(len), 0),
      hw_(static_cast<std::size_t>(len), 0) {}

void VehicleBuilder::body(const Curve& top, const Curve& bottom, const Curve& halfW, int roundTop, int roundBottom,
                          int part) {
    for (int x = 0; x < len_; ++x) {
        double cx = x + 0.5;
        int t = static_cast<int>(std::lround(top.at(cx)));
        int b = static_cast<int>(std::lround(bottom.at(cx)));
        int w = static_cast<int>(std::lround(halfW.at(cx)));
        top_[static_cast<std::size_t>(x)] = t;
        bot_[static_cast<std::size_t>(x)] = b;
        hw_[static_cast<std::size_t>(x)] = w;
        for (int y = b; y <= t; ++y)
            for (int d = 0; d < w; ++d) {
                auto outside = [&](int r, int dy) {
                    if (r <= 0) return false;
                    int dd = d - (w - 1 - r);
                    if (dd <= 0 || dy <= 0) return false;
                    // Drops corner cells beyond a quarter circle, with some slack. For r = 2 the
                    // limit is 4 + 1.2 = 5.2, so the corner cell (4 + 4) goes and its neighbours
                    // (4 + 1) stay.
                    return dd * dd + dy * dy > r * r + r * 0.6;
                };
                if (outside(roundTop, y - (t - roundTop))) continue;
                if (outside(roundBottom, (b + roundBottom) - y)) continue;
                put(x, y, d, part);
            }
    }
}

// Height of a trapezoid outline at column x, or -1 outside it. With base 8, roofY 14, rearBase 4
// and rearTop 7, column 5 samples 5.5 and gives 8 + 6 * 0.5 = 11.
int VehicleBuilder::cabinTop(const CabinSpec& c, int x) const {
    double cx = x + 0.5;
    if (cx < c.rearBase || cx > c.frontBase) return -1;
    int base = topAt(std::clamp(x, 0, len_ - 1));
    Curve k{{{c.rearBase, static_cast<double>(base)},
             {c.rearTop, static_cast<double>(c.roofY)},
             {c.frontTop, static_cast<double>(c.roofY)},
             {c.frontBase, static_cast<double>(base)}}};
    return static_cast<int>(std::lround(k.at(cx)));
}

void VehicleBuilder::cabin(const CabinSpec& c) {
    for (int x = 0; x < len_; ++x) {
        int ct = cabinTop(c, x);
        int base = topAt(x);
        if (ct <= base) continue;
        bool flat = ct >= c.roofY;
        bool pillarColumn = std::find(c.pillars.begin(), c.pillars.end(), x) != c.pillars.end();
        for (int y = base + 1; y <= ct; ++y) {
            // The top tumbleRows rows are one cell narrower per side: with roofY 14 and tumbleRows
            // 2, rows 13 and 14 lean in.
            int wc = w_ - c.inset - (y > c.roofY - c.tumbleRows ? 1 : 0);
            for (int d = 0; d < wc; ++d) {
                bool edge = d == wc - 1;
                // Later tests override earlier ones: glass, then roof on the top row, then pillars
                // on the edge, where sloped columns count as pillars too. With roundRoof, the cell
                // below the missing edge takes the roof part even in a pillar column.
                int part = kGlass;
                if (flat && y == ct) part = c.roofPart;
                if (edge) {
                    if (!flat || pillarColumn) part = c.pillarPart;
                    if (flat && y == ct && c.roundRoof) continue;  // rounded roof edge
                    if (flat && y == ct - 1 && c.roundRoof) part = c.roofPart;
                }
                put(x, y, d, part);
            }
        }
    }
}

void VehicleBuilder::arch(double xa, double r, double extra, int dFrom) {
    double ya = r;
    for (int x = static_cast<int>(std::floor(xa - r - extra - 1)); x <= static_cast<int>(std::ceil(xa + r + extra + 1)); ++x)
        for (int y = 0; y <= static_cast<int>(std::ceil(ya + r + extra + 1)); ++y) {
            double dist = std::hypot(x + 0.5 - xa, y + 0.5 - ya);
            if (dist > r + extra) continue;
            for (int d = dFrom; d < w_ + 2; ++d) put(x, y, d, kEmpty);
        }
}

void VehicleBuilder::wheel(double xa, double r, int dOuter, int thickness, RimStyle style) {
    double ya = r;
    for (int x = static_cast<int>(std::floor(xa - r - 1)); x <= static_cast<int>(std::ceil(xa + r + 1)); ++x)
        for (int y = 0; y <= static_cast<int>(std::ceil(2 * r + 1)); ++y) {
            double dx = x + 0.5 - xa, dy = y + 0.5 - ya;
            double dist = std::hypot(dx, dy);
            if (dist > r) continue;
            // d must rise: the Deep style moves its hub to d - 1, and a falling loop would cover
            // it with tyre again.
            for (int d = dOuter - thickness + 1; d <= dOuter; ++d) {
                int part = kTyre;
                bool face = d == dOuter;
                double hub = r - 1.25;
                if (face && dist <= hub) {
                    switch (style) {
                        case RimStyle::Plain: part = dist <= 0.8 ? kHub : kRim; break;
                        case RimStyle::Whitewall:
                            part = dist > hub - 1.0 ? kWhitewall : (dist <= 0.8 ? kHub : kChrome);
                            break;
                        case RimStyle::Spoked: {
                            double ang = std::atan2(dy, dx);
                            // Splits the circle into ten sectors, even ones rim and odd ones trim,
                            // which makes five spokes. An angle of exactly pi lands in sector 10,
                            // even like sector 0 beside it.
                            int sector = static_cast<int>(std::floor((ang + M_PI) / (2 * M_PI) * 10));
                            part = dist <= 0.9 ? kHub : (dist > hub - 0.6 || sector % 2 == 0 ? kRim : kTrim);
                            break;
                        }
                        case RimStyle::Steel: part = dist <= 1.2 ? kHub : kRim; break;
                        case RimStyle::Deep: part = dist > hub - 0.9 ? kRim : kHub; break;
                    }
                }
                // A recessed hub reads better than a flat disc: push the centre one cell in.
                if (face && style == RimStyle::Deep && dist <= hub - 0.9) {
                    put(x, y, d, kEmpty);
                    put(x, y, d - 1, kHub);
                    continue;
                }
                put(x, y, d, part);
            }
        }
}

void VehicleBuilder::flare(double xa, double r, int dOuter, int part) {
    double ya = r;
    for (int x = static_cast<int>(std::floor(xa - r - 3)); x <= static_cast<int>(std::ceil(xa + r + 3)); ++x)
        for (int y = static_cast<int>(ya) - 1; y <= static_cast<int>(std::ceil(ya + r + 2)); ++y) {
            double dist = std::hypot(x + 0.5 - xa, y + 0.5 - ya);
            // Keeps a ring from r + 0.6 to r + 1.8; the rows start just below axle height, so it
            // arches over the upper half of the wheel. The two inner layers fill empty cells,
            // while the outermost one replaces what is there.
            if (dist <= r + 0.6 || dist > r + 1.8) continue;
            for (int d = dOuter - 2; d <= dOuter; ++d)
                if (get(x, y, d) == kEmpty || d == dOuter) put(x, y, d, part);
        }
}

int VehicleBuilder::frontOf(int y, int d) const {
    int x = g_.frontX(y, g_.zRight(d));
    // The marker for an empty line is -99 and not -1, because cells in the rear margin give real
    // negative results.
    return x < 0 ? -99 : x - ox_;
}

int VehicleBuilder::backOf(int y, int d) const {
    int x = g_.backX(y, g_.zRight(d));
    return x < 0 ? -99 : x - ox_;
}

void VehicleBuilder::paintFront(int y0, int y1, int d0, int d1, int part, int from) {
    for (int y = y0; y <= y1; ++y)
        for (int d = d0; d <= d1; ++d)
            for (int z : {g_.zLeft(d), g_.zRight(d)}) {
                int x = g_.frontX(y, z);
                if (x < 0) continue;
                // A negative from repaints whatever part is there; otherwise a first cell of
                // another part is left alone, and nothing behind it is painted.
                if (from < 0 || g_.at(x, y, z) == from) g_.set(x, y, z, part);
            }
}

void VehicleBuilder::paintBack(int y0, int y1, int d0, int d1, int part, int from) {
    for (int y = y0; y <= y1; ++y)
        for (int d = d0; d <= d1; ++d)
            for (int z : {g_.zLeft(d), g_.zRight(d)}) {
                int x = g_.backX(y, z);
                if (x < 0) continue;
                if (from < 0 || g_.at(x, y, z) == from) g_.set(x, y, z, part);
            }
}

void VehicleBuilder::paintSide(int x0, int x1, int y0, int y1, int part, int from) {
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) {
            // Walk in from the outside on each side to the first cell.
            for (int z = 0; z < g_.nz() / 2; ++z)
                if (int c = g_.at(ox_ + x, y, z)) {
                    if (from < 0 || c == from) g_.set(ox_ + x, y, z, part);
                    // Ends the walk even if from didn't match, so paint doesn't reach cells behind
                    // the skin. Each half is searched on its own and stops at the centreline.
                    break;
                }
            for (int z = g_.nz() - 1; z >= g_.nz() / 2; --z)
                if (int c = g_.at(ox_ + x, y, z)) {
                    if (from < 0 || c == from) g_.set(ox_ + x, y, z, part);
                    break;
                }
        }
}

void VehicleBuilder::paintTop(int x0, int x1, int d0, int d1, int part, int from) {
    for (int x = x0; x <= x1; ++x)
        for (int d = d0; d <= d1; ++d)
            for (int z : {g_.zLeft(d), g_.zRight(d)}) {
                // The highest cell counts, so a range that runs under the cabin paints the roof
                // and not the body below it.
                int y = g_.topY(ox_ + x, z);
                if (y < 0) continue;
                if (from < 0 || g_.at(ox_ + x, y, z) == from) g_.set(ox_ + x, y, z, part);
            }
}

}  // namespace assetgen::models
