// Ray casts over the live colliders: a cached world box rejects most, the exact shape decides.
#include "platform/render/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pg {

// Casts rays against registered colliders and reports the nearest hit, or all hits in order. A
// cast first makes the direction unit length, then has each collider bring its cached world shape
// up to date, rejects on the world box, and only then runs the exact intersection. Enabling and
// disabling a collider adds it to and removes it from the one shared list that scene-wide casts
// walk. The slab test here keeps the latest entry and earliest exit over the three axes, and the
// box shape calls it in its own local space.
bool raySlab(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi, float tMax, float& tEnter, int& axis, float& sign) {
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float mn[3] = {lo.x, lo.y, lo.z}, mx[3] = {hi.x, hi.y, hi.z};
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = tMax;
    axis = -1;
    sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, so it either lies between them
        // for its whole length or misses; dividing here would give infinities or NaN.
        if (std::fabs(ds[i]) < 1e-20f) {
            if (os[i] < mn[i] || os[i] > mx[i]) return false;
            continue;
        }
        const float inv = 1.0f / ds[i];
        // With lo 1, hi 3, origin 5 and direction -1, t1 is 4 and t2 is 2; the swap makes 2 the
        // entry, through the max face, so the sign becomes +1.
        float t1 = (mn[i] - os[i]) * inv, t2 = (mx[i] - os[i]) * inv;
        float s = -1;  // entering through the min face: outward normal points to -axis
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        // The strict comparison lets the earlier axis keep the face when a ray enters exactly
        // through an edge or corner.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (tmin < 0 || axis < 0) return false;  // behind, or starting inside
    tEnter = tmin;
    return true;
}

namespace {

// Quick reject against the cached world box; tMax bounds the search.
inline bool hitsBox(const Ray& r, Vec3 invDir, Vec3 lo, Vec3 hi, float tMax) {
    float t1 = (lo.x - r.origin.x) * invDir.x, t2 = (hi.x - r.origin.x) * invDir.x;
    float tmin = std::min(t1, t2), tmax = std::max(t1, t2);
    t1 = (lo.y - r.origin.y) * invDir.y;
    t2 = (hi.y - r.origin.y) * invDir.y;
    tmin = std::max(tmin, std::min(t1, t2));
    tmax = std::min(tmax, std::max(t1, t2));
    t1 = (lo.z - r.origin.z) * invDir.z;
    t2 = (hi.z - r.origin.z) * invDir.z;
    tmin = std::max(tmin, std::min(t1, t2));
    tmax = std::min(tmax, std::max(t1, t2));
    // NaN from 0 * inf (a ray in a face's plane) fails these comparisons and falls through to
    // the exact test, which handles it.
    return !(tmax < 0 || tmin > tmax || tmin > tMax);
}

// Determinant of the upper-left 3x3, expanded along the first row: the signed volume scale, which
// is zero when the placement flattens an axis.
float determinant3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// Unit length makes every ray parameter t a world distance: direction (0, 0, 5) becomes (0, 0, 1),
// so t = 3 is three units away.
bool prepare(const Ray& in, Ray& out, Vec3& invDir) {
    const float len = in.direction.length();
    // Written as a negated comparison so that a NaN length is refused along with a zero one.
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    out = {in.origin, in.direction / len};
    const auto inv = [](float v) { return v != 0 ? 1.0f / v : std::copysign(std::numeric_limits<float>::infinity(), v); };
    invDir = {inv(out.direction.x), inv(out.direction.y), inv(out.direction.z)};
    return true;
}

}  // namespace

GameObject* RaycastHit::gameObject() const {
    // A part named by a compound collider wins over the object that carries the collider.
    if (part) return part;
    return collider ? &collider->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    GameObject* o = gameObject();
    return o ? &o->transform() : nullptr;
}

// ---------------- Collider ----------------

Collider::~Collider() { Physics::list().remove(this); }

void Collider::onEnable() { Physics::list().add(this); }
void Collider::onDisable() { Physics::list().remove(this); }

// Rebuilds only when the placement or the shape has moved on since the last rebuild. The seen
// revisions start at all ones while the shape revision starts at zero, so the first call does the
// work.
void Collider::refresh() const {
    const Transform& t = transform();
    if (t.revision() == seenTransformRevision_ && shapeRevision_ == seenShapeRevision_) return;
    auto* self = const_cast<Collider*>(this);
    self->updateWorldShape(t.localToWorldMatrix());
    self->seenTransformRevision_ = t.revision();
    self->seenShapeRevision_ = shapeRevision_;
}

Bounds Collider::bounds() const {
    refresh();
    // The cached box may be left over from an earlier placement here, so a box of no size at the
    // object's position is returned instead.
    if (!hittable_) return {transform().position(), {}};
    return {(aabbMin_ + aabbMax_) * 0.5f, (aabbMax_ - aabbMin_) * 0.5f};
}

bool Collider::raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Ray r;
    Vec3 invDir;
    if (!prepare(ray, r, invDir)) return false;
    refresh();
    if (!hittable_ || !hitsBox(r, invDir, aabbMin_, aabbMax_, maxDistance)) return false;
    float d;
    Vec3 n;
    // The world box is looser than the shape, so the exact distance has to be checked against the
    // limit again.
    if (!intersect(r, d, n) || d > maxDistance) return false;
    hit = {const_cast<Collider*>(this), r.at(d), d, n, partHit()};
    return true;
}

// ---------------- BoxCollider ----------------

void BoxCollider::setCenter(Vec3 c) {
    center_ = c;
    markShapeChanged();
}

void BoxCollider::setSize(Vec3 s) {
    size_ = s;
    markShapeChanged();
}

void BoxCollider::updateWorldShape(const Mat4& m) {
    const Vec3 half{std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f, std::fabs(size_.z) * 0.5f};
    // The matrix must be invertible for the exact test, and a box with a zero side has no volume
    // to enter. Negative sizes count by their magnitude.
    hittable_ = std::fabs(determinant3(m)) > 1e-18f && half.x > 0 && half.y > 0 && half.z > 0;
    // The matrix and box keep their old values from here on, so callers must check hittable_
    // before reading them.
    if (!hittable_) return;
    localToWorld_ = m;
    inverseReady_ = false;  // most boxes are rejected by their world box; invert only when needed
    const Vec3 c = m.multiplyPoint(center_);
    const float e[3] = {half.x, half.y, half.z};
    // Each world half-extent sums the absolute matrix row times the half sizes: a unit cube turned
    // 45 degrees about z gets 0.707 * 0.5 + 0.707 * 0.5 = 0.707 in x and y.
    float w[3] = {0, 0, 0};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) w[row] += std::fabs(m.at(row, col)) * e[col];
    aabbMin_ = c - Vec3{w[0], w[1], w[2]};
    aabbMax_ = c + Vec3{w[0], w[1], w[2]};
}

bool BoxCollider::intersect(const Ray& ray, float& distance, Vec3& normal) const {
    if (!inverseReady_) {
        worldToLocal_ = localToWorld_.inverse();
        inverseReady_ = true;
    }
    // In box space the ray is o' + t d' with the same t, as the map is affine.
    const Vec3 o = worldToLocal_.multiplyPoint(ray.origin);
    // Must not be normalized: its length carries the object's scale, which keeps t equal to the
    // world distance.
    const Vec3 d = worldToLocal_.multiplyVector(ray.direction);
    const Vec3 half{std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f, std::fabs(size_.z) * 0.5f};
    int axis;
    float sign;
    // No limit is passed because the callers compare the distance with their own.
    if (!raySlab(o, d, center_ - half, center_ + half, std::numeric_limits<float>::infinity(), distance, axis, sign))
        return false;
    // Normals go to world space by the inverse transpose.
    const Vec3 nl{axis == 0 ? sign : 0.0f, axis == 1 ? sign : 0.0f, axis == 2 ? sign : 0.0f};
    const Mat4& inv = worldToLocal_;
    // Reading the inverse by columns applies its transpose, which keeps the normal perpendicular
    // to the face under uneven scale; the scale also changes its length, hence the normalizing.
    normal = Vec3{inv.at(0, 0) * nl.x + inv.at(1, 0) * nl.y + inv.at(2, 0) * nl.z,
                  inv.at(0, 1) * nl.x + inv.at(1, 1) * nl.y + inv.at(2, 1) * nl.z,
                  inv.at(0, 2) * nl.x + inv.at(1, 2) * nl.y + inv.at(2, 2) * nl.z}
                 .normalized();
    return true;
}

// ---------------- SphereCollider ----------------

void SphereCollider::setCenter(Vec3 c) {
    center_ = c;
    markShapeChanged();
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    markShapeChanged();
}

void SphereCollider::updateWorldShape(const Mat4& m) {
    // The length of each matrix column is the scale along that local axis. Scales 1, 2 and 3 with
    // radius 0.5 give a world radius of 1.5.
    const float sx = Vec3{m.at(0, 0), m.at(1, 0), m.at(2, 0)}.length();
    const float sy = Vec3{m.at(0, 1), m.at(1, 1), m.at(2, 1)}.length();
    const float sz = Vec3{m.at(0, 2), m.at(1, 2), m.at(2, 2)}.length();
    worldCenter_ = m.multiplyPoint(center_);
    worldRadius_ = std::fabs(radius_) * std::max({sx, sy, sz});
    hittable_ = worldRadius_ > 1e-12f && std::isfinite(worldRadius_);
    const Vec3 r{worldRadius_, worldRadius_, worldRadius_};
    aabbMin_ = worldCenter_ - r;
    aabbMax_ = worldCenter_ + r;
}

bool SphereCollider::intersect(const Ray& ray, float& distance, Vec3& normal) const {
    const Vec3 oc = ray.origin - worldCenter_;
    // With a unit direction the hit solves t*t + 2bt + c = 0. Radius 1 at the origin seen from (0,
    // 0, -5) along +z gives c = 24, b = -5, disc = 1 and t = 4.
    const float c = Vec3::dot(oc, oc) - worldRadius_ * worldRadius_;
    if (c <= 0) return false;  // starts inside
    const float b = Vec3::dot(oc, ray.direction);
    const float disc = b * b - c;
    if (disc < 0) return false;
    const float t = -b - std::sqrt(disc);
    // The origin is outside, so both roots share a sign and a negative one puts the whole sphere
    // behind the ray.
    if (t < 0) return false;
    distance = t;
    normal = (ray.at(t) - worldCenter_).normalized();
    return true;
}

// ---------------- Physics ----------------

LiveList<Collider>& Physics::list() {
    // Built on the first call, so it exists before the first collider registers.
    static LiveList<Collider> colliders;
    return colliders;
}

const std::vector<Collider*>& Physics::colliders() { return list().items(); }

bool Physics::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, std::uint32_t layerMask) {
    Ray r;
    Vec3 invDir;
    // Refuses a negative or NaN distance; hit is left untouched on every false return.
    if (!prepare(ray, r, invDir) || !(maxDistance >= 0)) return false;
    float best = maxDistance;
    Collider* bestCollider = nullptr;
    Vec3 bestNormal;
    GameObject* bestPart = nullptr;
    for (Collider* c : list().items()) {
        c->refresh();
        // Passing the best distance so far lets the world box discard colliders that start beyond
        // the current nearest hit.
        if (!c->hittable_ || !hitsBox(r, invDir, c->aabbMin_, c->aabbMax_, best)) continue;
        const int layer = c->gameObject().layer();
        // A layer outside 0 to 31 has no bit in the mask, so the mask does not filter it.
        if (layer >= 0 && layer < 32 && !(layerMask & (1u << layer))) continue;
        float d;
        Vec3 n;
        // The second case admits a first hit exactly at maxDistance; after that only a strictly
        // nearer one replaces it.
        if (c->intersect(r, d, n) && (d < best || (!bestCollider && d <= best))) {
            best = d;
            bestCollider = c;
            bestNormal = n;
            // Read straight after intersect, since it names the part met by that collider's latest
            // test.
            bestPart = c->partHit();
        }
    }
    if (!bestCollider) return false;
    hit = {bestCollider, r.at(best), best, bestNormal, bestPart};
    return true;
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    std::vector<RaycastHit> out;
    Ray r;
    Vec3 invDir;
    if (!prepare(ray, r, invDir) || !(maxDistance >= 0)) return out;
    for (Collider* c : list().items()) {
        c->refresh();
        if (!c->hittable_ || !hitsBox(r, invDir, c->aabbMin_, c->aabbMax_, maxDistance)) continue;
        const int layer = c->gameObject().layer();
        if (layer >= 0 && layer < 32 && !(layerMask & (1u << layer))) continue;
        float d;
        Vec3 n;
        if (c->intersect(r, d, n) && d <= maxDistance) out.push_back({c, r.at(d), d, n, c->partHit()});
    }
    // A stable sort leaves hits at equal distance in the order their colliders were enabled.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

}  // namespace pg
