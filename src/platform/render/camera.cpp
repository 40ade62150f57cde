// Camera projection and the conversions between world, viewport and screen points.
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/render_registry.h"

namespace pg {

namespace {
// Turns camera settings into matrices and converts points between world, viewport and screen
// space. Conversions chain through viewport space: world to camera space to 0..1 across the
// camera's rect, then to pixels, and the reverse for picking rays. The safe getters correct bad
// settings at the point of use, so the stored values stay as they were set. Enabled cameras sit in
// RenderRegistry, and this shared counter stamps each enabling so that cameras of equal depth have
// a fixed order.
std::uint64_t gEnableSerial = 0;

Vec2 screenSize() {
    // Without an engine a fixed portrait size stands in, which gives a full-rect camera an aspect
    // of 0.5625.
    if (!Engine::exists()) return {1080, 1920};
    const Engine& e = Engine::current();
    return {static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())};
}
}  // namespace

// Removes the pointer even if onDisable did not run first, so the registry cannot keep a dangling
// camera.
Camera::~Camera() { RenderRegistry::instance().remove(this); }

void Camera::onEnable() {
    // Each enabling takes a new number, so a camera switched off and on again sorts after others
    // of its depth.
    enableSerial_ = ++gEnableSerial;
    RenderRegistry::instance().add(this);
}

void Camera::onDisable() { RenderRegistry::instance().remove(this); }

// Negative sizes pass through, as only the magnitude is tested; zero, tiny and non-finite ones
// become 1e-6 because the conversions divide by this value.
float Camera::safeSize() const {
    return std::isfinite(orthographicSize_) && std::fabs(orthographicSize_) > 1e-6f ? orthographicSize_ : 1e-6f;
}
float Camera::safeFov() const { return std::isfinite(fieldOfView_) ? std::clamp(fieldOfView_, 1e-3f, 179.0f) : 60.0f; }
float Camera::safeNear() const { return std::isfinite(near_) && near_ > 1e-5f ? near_ : 1e-5f; }
float Camera::safeFar() const {
    // Far is compared with the corrected near plane, not the stored one: near 0.3 with far 0.1
    // gives 0.3001.
    const float n = safeNear();
    return std::isfinite(far_) && far_ > n + 1e-4f ? far_ : n + 1e-4f;
}

Rect Camera::pixelRect() const {
    const Vec2 s = screenSize();
    return {rect_.x * s.x, rect_.y * s.y, rect_.width * s.x, rect_.height * s.y};
}

float Camera::aspect() const {
    // An empty rect yields 1 instead of dividing by zero.
    const Rect r = pixelRect();
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic_) {
        // Size 5 at aspect 0.5625 spans 5 units up and down but 2.8125 to each side.
        const float h = safeSize();
        return Mat4::ortho(-h * a, h * a, -h, h, safeNear(), safeFar());
    }
    return Mat4::perspective(safeFov(), a, safeNear(), safeFar());
}

Mat4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    return Mat4::trs(t.position(), t.rotation(), {1, 1, 1});
}

Mat4 Camera::viewMatrix() const {
    // Inverse of a rotation and translation: transpose the rotation, rotate the translation back.
    const Transform& t = transform();
    const Quat inv = t.rotation().inverse();
    return Mat4::trs(inv * -t.position(), inv, {1, 1, 1});
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    const Vec3 v = viewMatrix().multiplyPoint(world);
    const float a = aspect();
    float nx, ny;
    if (orthographic_) {
        const float h = safeSize();
        nx = v.x / (h * a);
        ny = v.y / h;
    } else {
        const float k = std::tan(safeFov() * kDeg2Rad * 0.5f);
        // A point in the camera's own plane has no projection; keep it finite.
        const float z = std::fabs(v.z) > 1e-12f ? v.z : 1e-12f;
        // With a 90 degree view k is 1, so at aspect 1 a point at x 2, z 4 gives nx 0.5, which is
        // 0.75 across the viewport.
        nx = v.x / (z * k * a);
        ny = v.y / (z * k);
    }
    // z keeps its sign. Behind a perspective camera it is negative and x and y come out mirrored,
    // so check z before using them.
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, v.z};
}

// Undoes worldToViewportPoint step by step, so z must be the distance in front of the camera. At z
// 0 a perspective camera maps every viewport point to its own position.
Vec3 Camera::viewportToWorldPoint(Vec3 vp) const {
    const float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1;
    const float a = aspect();
    Vec3 v;
    if (orthographic_) {
        const float h = safeSize();
        v = {nx * h * a, ny * h, vp.z};
    } else {
        const float k = std::tan(safeFov() * kDeg2Rad * 0.5f);
        v = {nx * k * a * vp.z, ny * k * vp.z, vp.z};
    }
    return cameraToWorldMatrix().multiplyPoint(v);
}

// Points outside the rect give values below 0 or above 1, as nothing is clamped; a rect of zero
// width or height gives 0 on that axis.
Vec3 Camera::screenToViewportPoint(Vec3 s) const {
    const Rect r = pixelRect();
    return {r.width != 0 ? (s.x - r.x) / r.width : 0.0f, r.height != 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vec3 Camera::screenToWorldPoint(Vec3 screen) const { return viewportToWorldPoint(screenToViewportPoint(screen)); }

// Orthographic rays are parallel and differ only in origin; perspective rays fan out from the
// camera's position. safeNear is above zero, which keeps the near point apart from that position
// so the direction has a length.
Ray Camera::viewportPointToRay(Vec2 vp) const {
    const Vec3 nearPoint = viewportToWorldPoint({vp.x, vp.y, safeNear()});
    Vec3 dir;
    if (orthographic_)
        dir = transform().forward();
    else
        dir = (nearPoint - transform().position()).normalized();
    return {nearPoint, dir};
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    const Vec3 vp = screenToViewportPoint({screen.x, screen.y, 0});
    return viewportPointToRay({vp.x, vp.y});
}

std::vector<Camera*> Camera::all() {
    std::vector<Camera*> out;
    all(out);
    return out;
}

void Camera::all(std::vector<Camera*>& out) {
    const std::vector<Camera*>& live = RenderRegistry::instance().cameras();
    // Sorting works on a copy, so the registry's own order is untouched.
    out.assign(live.begin(), live.end());
    // Insertion sort: stable without a buffer, and there are only a few cameras.
    auto before = [](const Camera* a, const Camera* b) {
        if (a->depth_ != b->depth_) return a->depth_ < b->depth_;
        return a->enableSerial_ < b->enableSerial_;
    };
    // Larger entries shift up until cur fits: depths 2, 0, 1 become 0, 2, 1 and then 0, 1, 2.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Camera* cur = out[i];
        std::size_t j = i;
        for (; j > 0 && before(cur, out[j - 1]); --j) out[j] = out[j - 1];
        out[j] = cur;
    }
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : RenderRegistry::instance().cameras()) {
        if (!c->gameObject().compareTag("MainCamera")) continue;
        // Uses the same ordering as all(), but finds the first match in one pass without copying
        // or sorting.
        if (!best || c->depth_ < best->depth_ || (c->depth_ == best->depth_ && c->enableSerial_ < best->enableSerial_))
            best = c;
    }
    return best;
}

}  // namespace pg
