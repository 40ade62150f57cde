// Colliders and ray casts: what pointer hits and screen code use to find objects in 3D.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/live_list.h"

namespace pg {

class Collider;

// Slab test of a ray (origin o, direction d) against the box [lo, hi]: the entry distance within
// [0, tMax], the entered face's axis and the sign of its outward normal. False on a miss, beyond
// tMax, or when the ray starts inside.
bool raySlab(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi, float tMax, float& tEnter, int& axis, float& sign);

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    float distance = 0;  // along the ray from its origin
    Vec3 normal;         // world space, unit length, facing the ray
    GameObject* part = nullptr;  // set when a compound collider met one of its parts
    // The part hit, or else the collider's object.
    GameObject* gameObject() const;
    Transform* transform() const;
};

// A shape on an object that rays can hit, in the object's local space. Only colliders enabled on
// active objects are hit. A ray that starts inside a collider does not hit it.
class Collider : public Component, public LiveEntry {
public:
    ~Collider() override;
    bool usesFrameHooks() const override { return false; }

    // World-space axis-aligned box around the shape.
    Bounds bounds() const;
    // This collider alone.
    bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;

    void onEnable() override;
    void onDisable() override;

protected:
    // Shape setters call this so the cached world shape is rebuilt before the next test.
    void markShapeChanged() { ++shapeRevision_; }
    // Rebuilds the world shape and aabbMin_/aabbMax_ from a new placement. Casts call it only when
    // the transform or the shape changed, then test the cached box before the exact shape.
    virtual void updateWorldShape(const Mat4& localToWorld) = 0;
    // Exact test against the world shape; distance along the (unit) ray direction.
    virtual bool intersect(const Ray& ray, float& distance, Vec3& normal) const = 0;
    // A compound collider (one shape standing for many objects, such as the blocks of a model)
    // names the object its last intersect met; casts report it as the object hit.
    virtual GameObject* partHit() const { return nullptr; }

    Vec3 aabbMin_, aabbMax_;
    bool hittable_ = false;  // false while the object is scaled flat

private:
    friend class Physics;
    void refresh() const;

    std::uint64_t seenTransformRevision_ = ~std::uint64_t{0};
    std::uint64_t seenShapeRevision_ = ~std::uint64_t{0};
    std::uint64_t shapeRevision_ = 0;
};

class BoxCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);

protected:
    void updateWorldShape(const Mat4& localToWorld) override;
    bool intersect(const Ray& ray, float& distance, Vec3& normal) const override;

private:
    Vec3 center_{0, 0, 0};
    Vec3 size_{1, 1, 1};
    Mat4 localToWorld_;
    mutable Mat4 worldToLocal_;
    mutable bool inverseReady_ = false;
};

// A sphere stays a sphere: its world radius uses the largest axis scale.
class SphereCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    float radius() const { return radius_; }
    void setRadius(float r);

protected:
    void updateWorldShape(const Mat4& localToWorld) override;
    bool intersect(const Ray& ray, float& distance, Vec3& normal) const override;

private:
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
    Vec3 worldCenter_;
    float worldRadius_ = 0;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;

    // Nearest hit among live colliders whose object's layer bit is in layerMask; the ray's
    // direction need not be unit length. Ties go to the collider enabled first.
    static bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, std::uint32_t layerMask = kAllLayers);
    static bool raycast(const Ray& ray, RaycastHit& hit) { return raycast(ray, kInfinity, hit); }
    // Every hit, nearest first.
    static std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              std::uint32_t layerMask = kAllLayers);

    // Live colliders in the order they were enabled.
    static const std::vector<Collider*>& colliders();

private:
    friend class Collider;
    static LiveList<Collider>& list();
};

}  // namespace pg
