// One collider for all the blocks of a model, so picking a block does not cost more as models grow.
#include "voxel/model_collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VoxelProject {

namespace {

using pg::Mat4;
using pg::Vec3;

// Finds the nearest block a ray hits by walking a tree of boxes instead of testing the blocks one
// by one. build places the blocks in the model's own space and buildNode groups them into the
// tree; updateWorldShape takes in the model's placement, and intersect carries the ray back into
// model space before descending. Moving the whole model therefore needs updateWorldShape alone,
// but moving a block within it needs a new build. The block found is left in lastHit_.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kLeafSize = 4;

Vec3 point(const Mat4& m, Vec3 p) {
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}
// Leaves out the translation in m[12] to m[14], which must not shift a direction.
Vec3 vector(const Mat4& m, Vec3 v) {
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z,
            m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z};
}
Vec3 vmin(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 vmax(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
float axis(Vec3 v, int k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); }

// The box around the box [lo, hi] placed by m.
void placedBox(const Mat4& m, Vec3 lo, Vec3 hi, Vec3& outLo, Vec3& outHi) {
    // The box starts inside out so that the first corner replaces both ends. The bits of i pick
    // the corner: 5 takes high x, low y and high z.
    outLo = {kInf, kInf, kInf};
    outHi = {-kInf, -kInf, -kInf};
    for (int i = 0; i < 8; ++i) {
        const Vec3 c = point(m, {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
        outLo = vmin(outLo, c);
        outHi = vmax(outHi, c);
    }
}

// Whether the ray meets [lo, hi] before tMax at all (starting inside counts).
bool touches(Vec3 o, Vec3 invD, Vec3 lo, Vec3 hi, float tMax) {
    float tmin = 0, tmax = tMax;
    for (int k = 0; k < 3; ++k) {
        float t1 = (axis(lo, k) - axis(o, k)) * axis(invD, k), t2 = (axis(hi, k) - axis(o, k)) * axis(invD, k);
        // A ray running backwards along an axis meets the high side first. From 5 with direction
        // -1, the slab 1 to 2 gives t1 = 4 and t2 = 3, swapped to 3 and 4.
        if (t1 > t2) std::swap(t1, t2);
        // NaN (a ray in a face's plane) keeps the interval: the exact test decides.
        if (t1 > tmin) tmin = t1;
        if (t2 < tmax) tmax = t2;
        if (tmin > tmax) return false;
    }
    return true;
}

}  // namespace

void ModelCollider::build(const std::vector<pg::GameObject*>& blocks, Vec3 blockSize) {
    half_ = blockSize * 0.5f;
    const Mat4 rootFromWorld = transform().localToWorldMatrix().inverse();
    parts_.clear();
    parts_.reserve(blocks.size());
    for (pg::GameObject* b : blocks) {
        Part p;
        p.fromPart = rootFromWorld * b->transform().localToWorldMatrix();
        p.toPart = p.fromPart.inverse();
        placedBox(p.fromPart, half_ * -1.0f, half_, p.lo, p.hi);
        p.centre = (p.lo + p.hi) * 0.5f;
        p.object = b;
        parts_.push_back(p);
    }
    order_.resize(parts_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
    nodes_.clear();
    // An estimate, not a bound: ten blocks reserve six nodes but make seven. nodes_ can therefore
    // move during the recursion, which is why buildNode goes back through the index and holds no
    // reference.
    nodes_.reserve(parts_.size() / 2 + 1);
    if (!parts_.empty()) buildNode(0, static_cast<int>(parts_.size()));
    markShapeChanged();
}

int ModelCollider::buildNode(int first, int count) {
    const int index = static_cast<int>(nodes_.size());
    nodes_.emplace_back();
    Vec3 lo{kInf, kInf, kInf}, hi{-kInf, -kInf, -kInf}, clo = lo, chi = hi;
    for (int i = first; i < first + count; ++i) {
        const Part& p = parts_[static_cast<std::size_t>(order_[static_cast<std::size_t>(i)])];
        lo = vmin(lo, p.lo);
        hi = vmax(hi, p.hi);
        clo = vmin(clo, p.centre);
        chi = vmax(chi, p.centre);
    }
    nodes_[static_cast<std::size_t>(index)].lo = lo;
    nodes_[static_cast<std::size_t>(index)].hi = hi;
    if (count <= kLeafSize) {
        nodes_[static_cast<std::size_t>(index)].first = first;
        nodes_[static_cast<std::size_t>(index)].count = count;
        return index;
    }
    // Split at the median along the widest spread of the centres.
    const Vec3 spread = chi - clo;
    // Ties go to x, then y; a spread of (4, 9, 2) picks y.
    const int k = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    auto begin = order_.begin() + first, mid = begin + count / 2, end = begin + count;
    // Splitting by count, not by position, halves the range even when all centres coincide, so the
    // recursion ends and the tree stays shallow. Just the indices in order_ move; parts_ keeps its
    // order.
    std::nth_element(begin, mid, end, [&](int a, int b) {
        return axis(parts_[static_cast<std::size_t>(a)].centre, k) < axis(parts_[static_cast<std::size_t>(b)].centre, k);
    });
    const int left = buildNode(first, count / 2);
    const int right = buildNode(first + count / 2, count - count / 2);
    nodes_[static_cast<std::size_t>(index)].left = left;
    nodes_[static_cast<std::size_t>(index)].right = right;
    return index;
}

void ModelCollider::updateWorldShape(const Mat4& localToWorld) {
    localToWorld_ = localToWorld;
    worldToLocal_ = localToWorld.inverse();
    hittable_ = !nodes_.empty() && std::isfinite(worldToLocal_.m[0]);
    if (nodes_.empty()) {
        aabbMin_ = aabbMax_ = {localToWorld.m[12], localToWorld.m[13], localToWorld.m[14]};
        return;
    }
    placedBox(localToWorld, nodes_[0].lo, nodes_[0].hi, aabbMin_, aabbMax_);
}

bool ModelCollider::intersect(const pg::Ray& ray, float& distance, Vec3& normal) const {
    // Cleared first, so a miss leaves no block from an earlier ray. distance and normal are
    // written on a hit alone.
    lastHit_ = {};
    if (nodes_.empty()) return false;
    // Affine maps keep the ray's parameter: distances found in any space are world distances.
    const Vec3 o = point(worldToLocal_, ray.origin), d = vector(worldToLocal_, ray.direction);
    // A zero component becomes a signed infinity. For an origin strictly between the two faces,
    // touches then gets minus and plus infinity, and that axis limits nothing.
    const auto inv = [](float v) { return v != 0 ? 1.0f / v : std::copysign(kInf, v); };
    const Vec3 invD{inv(d.x), inv(d.y), inv(d.z)};
    float best = kInf;
    int bestPart = -1, bestFace = 0;
    float bestSign = 0;
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[static_cast<std::size_t>(stack[--top])];
        // Passing best as the limit drops boxes that begin beyond the nearest hit so far.
        if (!touches(o, invD, n.lo, n.hi, best)) continue;
        if (n.left < 0) {
            for (int i = n.first; i < n.first + n.count; ++i) {
                const int pi = order_[static_cast<std::size_t>(i)];
                const Part& p = parts_[static_cast<std::size_t>(pi)];
                float t;
                int face;
                float sign = 0;
                // The ray is tested in the block's own space, where its box is centred and
                // axis-aligned, so turned blocks are hit exactly. t stays comparable between
                // blocks because the direction is not normalised.
                if (pg::raySlab(point(p.toPart, o), vector(p.toPart, d), half_ * -1.0f, half_, best, t, face, sign) && t < best) {
                    best = t;
                    bestPart = pi;
                    bestFace = face;
                    bestSign = sign;
                }
            }
            continue;
        }
        if (top + 2 > 64) continue;  // deeper than any tree built here
        stack[top++] = n.left;
        stack[top++] = n.right;
    }
    if (bestPart < 0) return false;
    const Part& p = parts_[static_cast<std::size_t>(bestPart)];
    // Face 1 with sign -1 gives (0, -1, 0) in the block's space. The two matrices can change its
    // length, hence the division below.
    const Vec3 local{bestFace == 0 ? bestSign : 0.0f, bestFace == 1 ? bestSign : 0.0f, bestFace == 2 ? bestSign : 0.0f};
    Vec3 n = vector(localToWorld_, vector(p.fromPart, local));
    const float len = n.length();
    normal = len > 0 ? n / len : Vec3{0, 0, -1};
    distance = best;
    lastHit_ = p.object;
    return true;
}

}  // namespace VoxelProject
