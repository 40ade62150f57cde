// Small vector, colour, quaternion and matrix types of the engine layer (y up, camera looks along +z).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pg {

// Supplies the plain value types the engine computes with, mostly small enough to pass by value.
// Angles cross the interface in degrees and are turned into radians inside the functions. A
// placement runs from vectors and a quaternion into a matrix, which then maps points and
// directions. Default values are usable as they are: zero vectors, opaque black, no rotation and
// the identity matrix.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Exact comparison of each component, so results that differ by rounding are unequal;
    // mathf::approximately is the tolerant test for single floats.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Deliberately usable as an implicit conversion: a Vec2 can be passed wherever a Vec3 is
    // expected and lies in the plane z = 0.
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    // Drops z without any projection.
    constexpr Vec2 xy() const { return {x, y}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 normalized() const {
        float l = length();
        // A vector too short to have a direction gives zero instead of dividing by nearly nothing,
        // so callers may get a result whose length is not 1.
        return l > 1e-12f ? *this / l : Vec3{};
    }
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order matters, as swapping the arguments flips the sign. x cross y gives +z.
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    // t is not clamped here, unlike in mathf::lerp: t = 1.5 goes half the distance again past b.
    static constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
};

inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

// Linear RGBA, each channel 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Alpha is scaled along with the colour, so halving opaque white gives half-transparent grey.
    // Nothing is clamped, and sums may leave 0..1.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    static constexpr Color lerp(Color x, Color y, float t) { return x + (y - x) * t; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    // From 0..255 channels.
    static constexpr Color bytes(int r, int g, int b, int a = 255) {
        // A plain division with no clamping and no gamma conversion: 255, 128, 0 becomes about 1,
        // 0.502, 0.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

// A rotation whose x, y, z hold the axis times the sine of half the angle, and w the cosine of
// that half. Rotating a vector and inverting both rely on unit length, which long chains of
// products slowly lose to rounding; normalized() restores it.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr bool operator==(const Quat&) const = default;
    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    static Quat angleAxis(float degrees, Vec3 axis);
    // Degrees applied z, then x, then y.
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
    Vec3 eulerAngles() const;  // degrees in [0, 360)
    Quat operator*(const Quat& o) const;
    Vec3 operator*(Vec3 v) const;
    // Negating the vector part reverses the rotation, but is the true inverse only at unit length.
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    static Quat slerp(Quat a, Quat b, float t);  // t clamped to [0, 1]
    // t as given: back and elastic curves overshoot the end rotation.
    static Quat slerpUnclamped(Quat a, Quat b, float t);
    static float angle(Quat a, Quat b);  // degrees
};

// Column-major 4x4 matrix (m[col*4 + row]).
struct Mat4 {
    // Starts as identity, which ortho relies on: it sets only the cells that differ.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 identity() { return {}; }
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Mat4 perspective(float fovYDeg, float aspect, float zNear, float zFar);
    Mat4 operator*(const Mat4& o) const;
    Vec3 multiplyPoint(Vec3 p) const;   // with perspective divide
    Vec3 multiplyVector(Vec3 v) const;  // no translation
    Vec4 multiply(Vec4 v) const;
    Mat4 inverse() const;
    // Takes the row first although storage runs by column: at(0, 3), the x translation, is m[12].
    // Indices are not checked.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner
    constexpr bool operator==(const Rect&) const = default;
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
    // All four edges count as inside, so a point on the border shared by two touching rectangles
    // is in both. A negative width or height contains nothing.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// An axis-aligned box. The default is a single point at the origin, so growing it by points keeps
// the origin inside; start from the first point to avoid that.
struct Bounds {
    Vec3 center;
    Vec3 extents;  // half size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2; }
    void encapsulate(Vec3 p);
};

struct Ray {
    Vec3 origin;
    // Unit length is what makes t in at(), and the result of rayBoxDistance, a real distance;
    // nothing here enforces it.
    Vec3 direction;  // normalised
    Vec3 at(float t) const { return origin + direction * t; }
};

// Ray against an axis-aligned box; the distance to the entry point, or a negative number on a miss.
float rayBoxDistance(const Ray& ray, Vec3 boxMin, Vec3 boxMax);

namespace mathf {
// If the limits are crossed, hi wins, because it is applied last.
inline float clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float clamp01(float v) { return clamp(v, 0.f, 1.f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// An empty range gives 0 instead of dividing by zero. A descending range works too: from 10 to 0,
// the value 7.5 gives 0.25.
inline float inverseLerp(float a, float b, float v) { return a == b ? 0.f : clamp01((v - a) / (b - a)); }
inline bool approximately(float a, float b) {
    // The tolerance grows with the larger magnitude but never falls below 1e-6. Around 1000 it is
    // about 0.001, while near zero the fixed floor applies.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
}  // namespace mathf

}  // namespace pg
