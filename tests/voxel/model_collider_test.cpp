// The model's one collider finds the same block as testing every block on its own would.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>

#include "platform/core/engine.h"
#include "platform/render/physics.h"
#include "voxel/model_collider.h"

namespace {

// Casts the same rays at two descriptions of one model: the single ModelCollider on layer 1 and
// 300 separate box colliders on layer 3. The layer mask of each cast picks which of the two
// answers.
TEST(ModelCollider, FindsTheNearestBlockAsABlockByBlockSearchDoes) {
    pg::Engine engine;
    auto* root = pg::GameObject::create("model");
    root->transform().setPosition({1, -2, 30});
    root->transform().setEulerAngles({20, 35, -10});
    root->transform().setLocalScale({1.5f, 1.5f, 1.5f});
    auto& collider = root->addComponent<VoxelProject::ModelCollider>();
    // Reference: one plain box per block, on a far layer of their own.
    std::vector<pg::GameObject*> blocks;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> cell(-6, 6);
    std::set<std::tuple<int, int, int>> taken;  // one block a cell: a tie would have no one answer
    // i counts attempts, so a repeated cell still advances it and leaves a gap in the names. The
    // range -6 to 6 gives 13 x 13 x 13 = 2197 cells, enough for 300 distinct ones.
    for (int i = 0; static_cast<int>(blocks.size()) < 300; ++i) {
        const std::tuple<int, int, int> at{cell(rng), cell(rng), cell(rng)};
        if (!taken.insert(at).second) continue;
        auto* b = pg::GameObject::create("b" + std::to_string(i), root);
        b->transform().setLocalPosition({static_cast<float>(std::get<0>(at)), static_cast<float>(std::get<1>(at)),
                                         static_cast<float>(std::get<2>(at))});
        b->transform().setLocalEulerAngles({0, static_cast<float>(i % 3) * 15.0f, 0});
        // Scale 100 on a box of 0.01 gives an edge of one unit in the model's space, equal to the
        // cell spacing.
        b->transform().setLocalScale({100, 100, 100});
        auto& box = b->addComponent<pg::BoxCollider>();
        box.setSize({0.01f, 0.01f, 0.01f});
        b->setLayer(3);
        blocks.push_back(b);
    }
    collider.build(blocks, {0.01f, 0.01f, 0.01f});
    root->setLayer(1);
    std::uniform_real_distribution<float> aim(-9, 9);
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        // Origins stay within 1.8 of the z axis, and the -2 leans the directions towards the
        // model's height. Braced lists evaluate left to right, so the random draws keep a fixed
        // order.
        const pg::Ray ray{{aim(rng) * 0.2f, aim(rng) * 0.2f, 0}, pg::Vec3{aim(rng), aim(rng) - 2, 30}.normalized()};
        pg::RaycastHit mine, reference;
        const bool a = pg::Physics::raycast(ray, pg::Physics::kInfinity, mine, 1u << 1);
        const bool b = pg::Physics::raycast(ray, pg::Physics::kInfinity, reference, 1u << 3);
        ASSERT_EQ(a, b) << i;
        if (!a) continue;
        ++hits;
        EXPECT_EQ(mine.gameObject(), reference.gameObject()) << i;
        EXPECT_NEAR(mine.distance, reference.distance, 1e-3f) << i;
        EXPECT_NEAR(pg::Vec3::dot(mine.normal, reference.normal), 1.0f, 1e-3f) << i;
    }
    // Rays that all missed both sides would agree too, so a minimum of hits is required.
    EXPECT_GT(hits, 100);
    // Turning the model moves every block with it.
    root->transform().setEulerAngles({0, 0, 0});
    root->transform().setPosition({0, 0, 30});
    root->transform().setLocalScale({1, 1, 1});
    pg::RaycastHit hit;
    // Read after the root moved, so this is the new world position. Another block may stand nearer
    // in the same column, hence the comparison with the reference hit and not with block 0.
    const pg::Vec3 at = blocks[0]->transform().position();
    ASSERT_TRUE(pg::Physics::raycast({{at.x, at.y, 0}, {0, 0, 1}}, pg::Physics::kInfinity, hit, 1u << 1));
    pg::RaycastHit ref;
    ASSERT_TRUE(pg::Physics::raycast({{at.x, at.y, 0}, {0, 0, 1}}, pg::Physics::kInfinity, ref, 1u << 3));
    EXPECT_EQ(hit.gameObject(), ref.gameObject());
}

}  // namespace
