// One collider for all the blocks of a model, so picking a block does not cost more as models grow.
#pragma once

#include <vector>

#include "platform/render/physics.h"

namespace VoxelProject {

// Rays are turned into the model root's space once and meet the blocks through a tree of boxes:
// a pick costs about the same for 1,000 blocks as for 20,000, and turning the model moves one
// shape instead of thousands. The blocks are taken as they stand relative to the root when built;
// they do not move against it afterwards (the pop of a coloured block is left out).
class ModelCollider : public pg::Collider {
public:
    // blockSize: a block's box in its own space, centred on its origin.
    void build(const std::vector<pg::GameObject*>& blocks, pg::Vec3 blockSize);
    std::size_t blockCount() const { return parts_.size(); }

protected:
    void updateWorldShape(const pg::Mat4& localToWorld) override;
    bool intersect(const pg::Ray& ray, float& distance, pg::Vec3& normal) const override;
    pg::GameObject* partHit() const override { return lastHit_.get(); }

private:
    struct Part {
        pg::Mat4 toPart;    // root space to the block's own
        pg::Mat4 fromPart;  // the block's own space to root space
        pg::Vec3 lo, hi;    // the block's box in root space
        pg::Vec3 centre;
        pg::ObjectRef object;
    };
    struct Node {
        pg::Vec3 lo, hi;
        int first = 0, count = 0;  // parts (through order_) of a leaf
        int left = -1, right = -1;
    };
    int buildNode(int first, int count);

    std::vector<Part> parts_;
    std::vector<int> order_;
    std::vector<Node> nodes_;
    pg::Vec3 half_{0.5f, 0.5f, 0.5f};
    pg::Mat4 worldToLocal_, localToWorld_;
    mutable pg::ObjectRef lastHit_;
};

}  // namespace VoxelProject
