// Random source, rotations, colours, locale-free number text and the voxel grid.
#include "models/vox_core.h"

#include <algorithm>
#include <cstdio>

namespace assetgen::models {

namespace {
// Steps x by a fixed odd constant and returns a scrambled copy. The caller's variable is changed,
// so repeated calls on it give a sequence; the arithmetic relies on unsigned wraparound.
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must be 1 to 63: with k = 0 the right shift would be by 64, which is undefined.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

// Each splitmix call moves the local seed on. The scramble maps different inputs to different
// outputs, so the four words cannot all be zero, a state next() could never leave.
Random::Random(std::uint64_t seed) {
    for (auto& s : s_) s = splitmix(seed);
}

// The result is taken from s_[1] before the state changes, and t must save the old s_[1] too. The
// XOR lines feed each other, so reordering them would change every generated model.
std::uint64_t Random::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int lo, int hi) {
    // An empty range returns lo without drawing, so the stream does not advance. Otherwise a draw
    // of 10 in range(3, 7) gives 3 + 10 % 4 = 5.
    if (hi <= lo) return lo;
    return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo));
}

float Random::real(float lo, float hi) {
    // The top 53 bits fit a double exactly; dividing by 2^53 - 1 rather than 2^53 lets u reach 1.
    double u = static_cast<double>(next() >> 11) / static_cast<double>((1ull << 53) - 1);
    return static_cast<float>(lo + (hi - lo) * u);
}

// Takes one draw whatever p is, so changing a probability does not shift the draws that follow.
bool Random::chance(float p) { return real(0, 1) < p; }

// Absorbs a, b and c in turn with a scramble between them, so swapping two arguments generally
// gives another seed.
std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    std::uint64_t s = 0x5EEDC0DEull;
    s ^= splitmix(a);
    s = splitmix(s) ^ b;
    s = splitmix(s) ^ c;
    return splitmix(s);
}

// In a product A * B applied to a vector, B acts first.
M3 M3::operator*(const M3& o) const {
    M3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

// For a pure rotation this is also the inverse.
M3 M3::transposed() const {
    M3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
    return r;
}

// A fresh M3 is the identity, so only four cells need writing. rotX(90) takes +y to +z.
M3 M3::rotX(double deg) {
    double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
    M3 r;
    r.m[1][1] = c;
    r.m[1][2] = -s;
    r.m[2][1] = s;
    r.m[2][2] = c;
    return r;
}

// The minus sign sits below the diagonal here, unlike in rotX and rotZ: rotY(90) takes +z to +x.
M3 M3::rotY(double deg) {
    double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
    M3 r;
    r.m[0][0] = c;
    r.m[0][2] = s;
    r.m[2][0] = -s;
    r.m[2][2] = c;
    return r;
}

// rotZ(90) takes +x to +y.
M3 M3::rotZ(double deg) {
    double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
    M3 r;
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    return r;
}

V3 M3::eulerAngles() const {
    // Inverse of R = Ry(b) Rx(a) Rz(c): m12 = -sin a, m02 = sin b cos a, m22 = cos b cos a,
    // m10 = cos a sin c, m11 = cos a cos c.
    double sa = std::clamp(-m[1][2], -1.0, 1.0);
    double a = std::asin(sa), b, c;
    // Near a = ±90 cos a vanishes, and with it the four cells that separate b from c. Only their
    // combination is left, so c is set to 0 and b carries the whole turn: euler(90, 30, 10) comes
    // back as (90, 20, 0).
    if (std::fabs(sa) > 0.99999) {
        b = std::atan2(-m[2][0], m[0][0]);
        c = 0;
    } else {
        b = std::atan2(m[0][2], m[2][2]);
        c = std::atan2(m[1][0], m[1][1]);
    }
    // fmod keeps the sign, so -90 becomes 270. Values just under 360 snap to 0, so rounding noise
    // such as -0.00001 does not come out as a full turn.
    auto wrap = [](double r) {
        double d = std::fmod(r * 180 / M_PI, 360.0);
        if (d < 0) d += 360;
        if (d >= 359.99995) d = 0;
        return d;
    };
    return {wrap(a), wrap(b), wrap(c)};
}

// Reads 0xRRGGBB and ignores higher bits; channels are scaled to 0..1 without gamma conversion.
Rgb hex(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f};
}

// c is the strongest channel and x the ramping one, both before m lifts all three to the wanted
// value. Hue 30 with s = v = 1 gives c = 1, x = 0.5, m = 0: (1, 0.5, 0).
Rgb hsvColor(float h, float s, float v) {
    h = std::fmod(h, 360.0f);
    if (h < 0) h += 360;
    float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    if (h < 60) r = c, g = x;
    else if (h < 120) r = x, g = c;
    else if (h < 180) g = c, b = x;
    else if (h < 240) g = x, b = c;
    else if (h < 300) r = x, b = c;
    else r = c, b = x;
    return {r + m, g + m, b + m};
}

// t is not clamped: 0 gives a, 1 gives b, and values beyond extrapolate.
Rgb mixRgb(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb shade(Rgb c, float k) {
    auto f = [k](float v) { return std::clamp(v * k, 0.0f, 1.0f); };
    return {f(c.r), f(c.g), f(c.b)};
}

float lumaOf(Rgb c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

double roundTo(double v, int decimals) {
    double p = std::pow(10.0, decimals);
    double r = std::round(v * p) / p;
    // -0.0 compares equal to 0, so this also removes a negative zero.
    return r == 0 ? 0.0 : r;
}

std::string fmtNum(double v, int decimals) {
    // Integer arithmetic keeps the text free of locale and printf rounding quirks.
    long long p = 1;
    for (int i = 0; i < decimals; ++i) p *= 10;
    // Halves round away from zero. The scaled value must fit a long long.
    long long n = std::llround(v * static_cast<double>(p));
    bool neg = n < 0;
    if (neg) n = -n;
    long long whole = n / p, frac = n % p;
    // The sign comes from the rounded n, so a tiny negative that rounds to 0 prints "0".
    std::string s = (neg && n != 0 ? "-" : "") + std::to_string(whole);
    if (frac != 0) {
        std::string f = std::to_string(frac);
        // Restores the leading zeros lost in the integer: -1.05 at 4 decimals has frac 500, padded
        // to "0500" and trimmed to "05", giving "-1.05".
        f.insert(0, static_cast<std::size_t>(decimals) - f.size(), '0');
        while (!f.empty() && f.back() == '0') f.pop_back();
        s += "." + f;
    }
    return s;
}

std::string fmtVec(V3 v, int decimals) {
    return fmtNum(v.x, decimals) + "," + fmtNum(v.y, decimals) + "," + fmtNum(v.z, decimals);
}

VoxelGrid::VoxelGrid(int nx, int ny, int nz)
    : nx_(nx), ny_(ny), nz_(nz), cells_(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) * static_cast<std::size_t>(nz), 0) {}

// With nz = 10, d 0..1 fills z 3 to 6. Reversed bounds draw nothing, cells outside the grid are
// dropped, and part 0 carves.
void VoxelGrid::boxSym(int x0, int x1, int y0, int y1, int d0, int d1, int part) {
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            for (int d = d0; d <= d1; ++d) setSym(x, y, d, part);
}

void VoxelGrid::box(int x0, int x1, int y0, int y1, int z0, int z1, int part) {
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            for (int z = z0; z <= z1; ++z) set(x, y, z, part);
}

// Each side is tested by its own cell, so asymmetric models repaint correctly. Empty cells stay
// empty, even with from = 0.
void VoxelGrid::paintSym(int x0, int x1, int y0, int y1, int d0, int d1, int part, int from) {
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            for (int d = d0; d <= d1; ++d)
                for (int z : {zLeft(d), zRight(d)}) {
                    int c = at(x, y, z);
                    if (c != 0 && (from < 0 || c == from)) set(x, y, z, part);
                }
}

// The cell itself is not tested. A sealed cavity counts as empty here, whereas keepShell() ignores
// it.
bool VoxelGrid::exposed(int x, int y, int z) const {
    static const int dirs[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (auto& d : dirs)
        if (at(x + d[0], y + d[1], z + d[2]) == 0) return true;
    return false;
}

void VoxelGrid::keepShell() {
    // Flood the air from outside the box; cells reached only through solid stay "inner air".
    std::vector<std::uint8_t> outside(cells_.size(), 0);
    std::vector<int> stack;
    // Cells are marked when pushed, not when popped, so each enters the stack at most once.
    auto push = [&](int x, int y, int z) {
        if (!inside(x, y, z)) return;
        std::size_t i = index(x, y, z);
        if (outside[i] || cells_[i] != 0) return;
        outside[i] = 1;
        stack.push_back(static_cast<int>(i));
    };
    for (int x = 0; x < nx_; ++x)
        for (int y = 0; y < ny_; ++y) {
            push(x, y, 0);
            push(x, y, nz_ - 1);
        }
    for (int x = 0; x < nx_; ++x)
        for (int z = 0; z < nz_; ++z) {
            push(x, 0, z);
            push(x, ny_ - 1, z);
        }
    for (int y = 0; y < ny_; ++y)
        for (int z = 0; z < nz_; ++z) {
            push(0, y, z);
            push(nx_ - 1, y, z);
        }
    while (!stack.empty()) {
        int i = stack.back();
        stack.pop_back();
        // Undoes index(): with nx = 4 and ny = 3, i = 18 gives x = 2, y = 1, z = 1.
        int x = i % nx_, y = (i / nx_) % ny_, z = i / (nx_ * ny_);
        push(x + 1, y, z);
        push(x - 1, y, z);
        push(x, y + 1, z);
        push(x, y - 1, z);
        push(x, y, z + 1);
        push(x, y, z - 1);
    }
    // Beyond the box is air, so a solid cell on the border survives.
    auto air = [&](int x, int y, int z) { return !inside(x, y, z) || outside[index(x, y, z)]; };
    std::vector<std::uint8_t> keep(cells_.size(), 0);
    for (int z = 0; z < nz_; ++z)
        for (int y = 0; y < ny_; ++y)
            for (int x = 0; x < nx_; ++x) {
                std::size_t i = index(x, y, z);
                if (!cells_[i]) continue;
                // Only the finished flood is consulted, so removing one cell never exposes the
                // next and visiting order does not matter.
                if (air(x + 1, y, z) || air(x - 1, y, z) || air(x, y + 1, z) || air(x, y - 1, z) ||
                    air(x, y, z + 1) || air(x, y, z - 1))
                    keep[i] = cells_[i];
            }
    cells_.swap(keep);
}

// A row outside the grid reads as empty and also gives -1.
int VoxelGrid::frontX(int y, int z) const {
    for (int x = nx_ - 1; x >= 0; --x)
        if (at(x, y, z)) return x;
    return -1;
}

int VoxelGrid::backX(int y, int z) const {
    for (int x = 0; x < nx_; ++x)
        if (at(x, y, z)) return x;
    return -1;
}

int VoxelGrid::topY(int x, int z) const {
    for (int y = ny_ - 1; y >= 0; --y)
        if (at(x, y, z)) return y;
    return -1;
}

int VoxelGrid::count() const {
    int n = 0;
    for (auto c : cells_) n += c != 0;
    return n;
}

}  // namespace assetgen::models
