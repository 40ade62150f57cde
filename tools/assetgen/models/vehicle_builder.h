// A small construction kit for voxel vehicles: a lower body from profiles, a glazed cabin, wheels
// in arches, and painting on the faces a player sees.
#pragma once

#include <utility>
#include <vector>

#include "models/vehicles.h"

namespace assetgen::models {

// A piecewise linear profile y(x), clamped at both ends.
struct Curve {
    std::vector<std::pair<double, double>> pts;
    double at(double x) const;
};

struct CabinSpec {
    double rearBase = 0, rearTop = 0, frontTop = 0, frontBase = 0;  // x stations (body cells)
    int roofY = 12;
    int inset = 1;         // cabin half width = body half width - inset
    int tumbleRows = 2;    // top rows that step in one more cell
    std::vector<int> pillars;  // x of the pillars between side windows
    int roofPart = kRoof;
    int pillarPart = kBody;
    bool roundRoof = true;
};

enum class RimStyle { Plain, Whitewall, Spoked, Steel, Deep };

class VehicleBuilder {
public:
    // Body cells run x = 0 .. len-1 (front at len-1); `margin` cells of room before and after.
    VehicleBuilder(int len, int halfWidth, int height, int margin = 3, int sideRoom = 2);

    int len() const { return len_; }
    int halfWidth() const { return w_; }
    VoxelGrid& grid() { return g_; }

    void put(int x, int y, int d, int part) { g_.setSym(ox_ + x, y, d, part); }
    void putZ(int x, int y, int z, int part) { g_.set(ox_ + x, y, z, part); }
    int get(int x, int y, int d) const { return g_.atSym(ox_ + x, y, d); }
    int getZ(int x, int y, int z) const { return g_.at(ox_ + x, y, z); }
    int zLeft(int d) const { return g_.zLeft(d); }
    int zRight(int d) const { return g_.zRight(d); }
    void box(int x0, int x1, int y0, int y1, int d0, int d1, int part) { g_.boxSym(ox_ + x0, ox_ + x1, y0, y1, d0, d1, part); }
    void boxZ(int x0, int x1, int y0, int y1, int z0, int z1, int part) { g_.box(ox_ + x0, ox_ + x1, y0, y1, z0, z1, part); }
    void clear(int x0, int x1, int y0, int y1, int d0, int d1) { box(x0, x1, y0, y1, d0, d1, kEmpty); }

    // The lower body: for each x the cells from bottom(x) to top(x), narrower than halfWidth(x),
    // with rounded top and bottom edges.
    void body(const Curve& top, const Curve& bottom, const Curve& halfW, int roundTop, int roundBottom, int part = kBody);
    int topAt(int x) const { return x >= 0 && x < len_ ? top_[static_cast<std::size_t>(x)] : -1; }
    int bottomAt(int x) const { return x >= 0 && x < len_ ? bot_[static_cast<std::size_t>(x)] : -1; }
    int halfAt(int x) const { return x >= 0 && x < len_ ? hw_[static_cast<std::size_t>(x)] : 0; }

    void cabin(const CabinSpec& c);
    int cabinTop(const CabinSpec& c, int x) const;

    // Wheels stand on y = 0 with their axle at height r; arch() clears the body around them first.
    void arch(double xa, double r, double extra, int dFrom);
    void wheel(double xa, double r, int dOuter, int thickness, RimStyle style);
    // Half ring over a wheel, sticking out one cell: fender flares.
    void flare(double xa, double r, int dOuter, int part);

    // Paint the first cell met from the front, back, side or top (only cells of `from`, any when < 0).
    void paintFront(int y0, int y1, int d0, int d1, int part, int from = kBody);
    void paintBack(int y0, int y1, int d0, int d1, int part, int from = kBody);
    void paintSide(int x0, int x1, int y0, int y1, int part, int from = kBody);
    void paintTop(int x0, int x1, int d0, int d1, int part, int from = kBody);
    // Repaint every cell of one part inside a box.
    void repaint(int x0, int x1, int y0, int y1, int d0, int d1, int part, int from) {
        g_.paintSym(ox_ + x0, ox_ + x1, y0, y1, d0, d1, part, from);
    }

    // Front-most / rear-most body x of a row, body coordinates (or -99).
    int frontOf(int y, int d) const;
    int backOf(int y, int d) const;

    void finish() { g_.keepShell(); }

private:
    int len_, w_, ox_;
    VoxelGrid g_;
    std::vector<int> top_, bot_, hw_;
};

}  // namespace assetgen::models
