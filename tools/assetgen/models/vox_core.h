// Shared pieces of the model, car and level generators: a seeded random source, small 3D maths,
// a voxel grid of part ids, and number formatting that never depends on the locale.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen::models {

// xoshiro-style generator seeded through splitmix64: identical streams on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed);
    std::uint64_t next();
    int range(int lo, int hi);        // [lo, hi)
    float real(float lo, float hi);   // [lo, hi]
    bool chance(float p);
    template <class T>
    const T& pick(const std::vector<T>& v) { return v[static_cast<std::size_t>(range(0, static_cast<int>(v.size())))]; }

private:
    std::uint64_t s_[4];
};

std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0);

struct V3 {
    double x = 0, y = 0, z = 0;
    V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(V3 o) const { return x * o.x + y * o.y + z * o.z; }
    V3 cross(V3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double length() const { return std::sqrt(dot(*this)); }
    V3 normalized() const {
        double l = length();
        return l > 1e-12 ? *this * (1.0 / l) : V3{};
    }
};

// Row-major 3x3 rotation.
struct M3 {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    V3 operator*(V3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    M3 operator*(const M3& o) const;
    M3 transposed() const;
    static M3 rotX(double deg);
    static M3 rotY(double deg);
    static M3 rotZ(double deg);
    // The engine's Euler convention: degrees applied z, then x, then y (R = Ry * Rx * Rz).
    static M3 euler(V3 deg) { return rotY(deg.y) * rotX(deg.x) * rotZ(deg.z); }
    V3 eulerAngles() const;  // degrees, each in [0, 360)
};

struct Rgb {
    float r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
Rgb hex(std::uint32_t rgb);
Rgb hsvColor(float hueDeg, float sat, float val);
Rgb mixRgb(Rgb a, Rgb b, float t);
Rgb shade(Rgb c, float k);  // multiply, clamped
float lumaOf(Rgb c);         // BT.601, the grey the voxel screen shows

// Decimal text with at most `decimals` digits after the point, trailing zeros trimmed, never "-0".
std::string fmtNum(double v, int decimals = 4);
std::string fmtVec(V3 v, int decimals = 4);  // "x,y,z"
double roundTo(double v, int decimals);

// A box of cells holding small part ids (0 = empty). x runs along a vehicle's length (front at the
// high end), y up, z across. Helpers that take `d` work on both sides at once: d = 0 are the two
// cells next to the centre line, d = halfWidth - 1 the outer skin.
class VoxelGrid {
public:
    VoxelGrid(int nx, int ny, int nz);
    int nx() const { return nx_; }
    int ny() const { return ny_; }
    int nz() const { return nz_; }
    bool inside(int x, int y, int z) const { return x >= 0 && y >= 0 && z >= 0 && x < nx_ && y < ny_ && z < nz_; }
    int at(int x, int y, int z) const { return inside(x, y, z) ? cells_[index(x, y, z)] : 0; }
    void set(int x, int y, int z, int part) {
        if (inside(x, y, z)) cells_[index(x, y, z)] = static_cast<std::uint8_t>(part);
    }
    // Symmetric access: the cell d steps out from the centre line on the left and on the right.
    int zLeft(int d) const { return nz_ / 2 - 1 - d; }
    int zRight(int d) const { return nz_ / 2 + d; }
    void setSym(int x, int y, int d, int part) {
        set(x, y, zLeft(d), part);
        set(x, y, zRight(d), part);
    }
    int atSym(int x, int y, int d) const { return at(x, y, zRight(d)); }
    void boxSym(int x0, int x1, int y0, int y1, int d0, int d1, int part);  // inclusive
    void box(int x0, int x1, int y0, int y1, int z0, int z1, int part);     // inclusive
    // Replaces part ids where `from` (or any non-empty cell when from < 0) is found inside the box.
    void paintSym(int x0, int x1, int y0, int y1, int d0, int d1, int part, int from = -1);
    void clearSym(int x0, int x1, int y0, int y1, int d0, int d1) { boxSym(x0, x1, y0, y1, d0, d1, 0); }

    // Keeps only the cells that touch outside air through a face: the player can reach every block
    // left, and no hidden block keeps a model from being finished by hand.
    void keepShell();
    // Highest x that holds a cell in this row, or -1.
    int frontX(int y, int z) const;
    int backX(int y, int z) const;
    int topY(int x, int z) const;
    int count() const;
    bool exposed(int x, int y, int z) const;  // a face-neighbour is empty or outside the box

private:
    std::size_t index(int x, int y, int z) const {
        return (static_cast<std::size_t>(z) * static_cast<std::size_t>(ny_) + static_cast<std::size_t>(y)) *
                   static_cast<std::size_t>(nx_) +
               static_cast<std::size_t>(x);
    }
    int nx_, ny_, nz_;
    std::vector<std::uint8_t> cells_;
};

}  // namespace assetgen::models
