// Ray casts: nearest hit, turned and scaled boxes, spheres, what is never hit, and moved shapes.
#include <gtest/gtest.h>

#include "platform/render/physics.h"
#include "render_test_support.h"

using namespace pg;
using pg::test::box;
using pg::test::expectNear;

namespace {
// The ray starts at z = -10, so a unit box centred at z = c is entered at distance c + 9.5. The
// expected distances and limits of the tests that use it follow from that.
const Ray kAlongZ{{0, 0, -10}, {0, 0, 1}};

// Names keep the order in which raycastAll returned the hits, so a comparison checks nearest-first
// order as well as which objects were hit.
std::vector<std::string> hitNames(const Ray& ray, float maxDistance = Physics::kInfinity) {
    std::vector<std::string> out;
    for (const auto& h : Physics::raycastAll(ray, maxDistance)) out.push_back(h.gameObject()->name());
    return out;
}
}  // namespace

// The boxes are made out of depth order, so neither the first nor the last one created is the
// right answer. The one named "aside" covers x from 2.5 to 3.5 and the ray at x = 0 misses it.
TEST(Raycast, NearestHitAmongMany) {
    Engine engine;
    box("far", {0, 0, 5});
    box("near", {0, 0, 1});
    box("aside", {3, 0, 0});
    box("middle", {0, 0, 3});

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(kAlongZ, hit));
    EXPECT_EQ(hit.gameObject()->name(), "near");
    EXPECT_NEAR(hit.distance, 10.5f, 1e-4f);
    expectNear(hit.point, {0, 0, 0.5f}, 1e-4f);
    expectNear(hit.normal, {0, 0, -1}, 1e-5f);
    EXPECT_EQ(hitNames(kAlongZ), (std::vector<std::string>{"near", "middle", "far"}));

    // The limit is measured to the entry point; an unnormalised direction changes nothing.
    EXPECT_FALSE(Physics::raycast(kAlongZ, 10.4f, hit));
    // The direction is 7 long, yet the distance stays in world units. The limit equals the entry
    // distance exactly, so a hit right at the limit still counts.
    ASSERT_TRUE(Physics::raycast({{0, 0, -10}, {0, 0, 7}}, 10.5f, hit));
    EXPECT_NEAR(hit.distance, 10.5f, 1e-4f);
    // The middle box spans z = 2.5 to 3.5, so it is entered at 12.5 and counts although its back
    // face lies past 13. The far box starts at 14.5 and drops out.
    EXPECT_EQ(hitNames(kAlongZ, 13), (std::vector<std::string>{"near", "middle"}));
    // A zero direction points nowhere and has to give a plain miss.
    EXPECT_FALSE(Physics::raycast({{0, 0, -10}, {0, 0, 0}}, hit));
}

TEST(Raycast, TurnedAndScaledBoxesUseTheirOwnShape) {
    struct Case {
        const char* name;
        Vec3 origin;
        bool hits;
        Vec3 normal;
    };
    // A unit box turned 45 degrees about z: its world box reaches +-0.707, the box itself does
    // not reach the corner region of that world box.
    const Case cases[] = {
        {"through the middle", {0, 0, -5}, true, {0, 0, -1}},
        {"inside the turned box", {0.6f, 0, -5}, true, {0, 0, -1}},
        {"in the world box but outside the turned one", {0.6f, 0.6f, -5}, false, {}},
    };
    for (const Case& c : cases) {
        // A new engine for each case leaves just the one turned box to hit.
        Engine engine;
        auto& b = box("turned", {0, 0, 0});
        b.transform().setLocalEulerAngles({0, 0, 45});
        RaycastHit hit;
        // Seen along z the turned box is a diamond where |x| + |y| is at most 0.707. The point
        // (0.6, 0) sums to 0.6 and is inside; (0.6, 0.6) sums to 1.2 and is outside, though each
        // coordinate alone is below 0.707.
        EXPECT_EQ(Physics::raycast({c.origin, {0, 0, 1}}, hit), c.hits) << c.name;
        if (c.hits) expectNear(hit.normal, c.normal, 1e-5f, c.name);
    }

    // Blocks stand at scale 100 under a turned model root: size and normals follow.
    Engine engine;
    auto* root = GameObject::create("root");
    root->transform().setLocalEulerAngles({0, 90, 0});
    auto& block = box("block", {0, 0, 0}, {1, 1, 1}, root);
    block.transform().setLocalScale({100, 100, 50});
    RaycastHit hit;
    // After the turn, local z (50 wide) lies along world x and local x (100 deep) along world z.
    ASSERT_TRUE(Physics::raycast({{0, 0, -500}, {0, 0, 1}}, hit));
    // The block reaches 50 either way along world z, so the ray from -500 enters at -50, after
    // 450. Along world x it reaches only 25, which is why x = 26 misses and the cast along x
    // enters after 475.
    EXPECT_NEAR(hit.distance, 450, 1e-2f);
    expectNear(hit.normal, {0, 0, -1}, 1e-4f);
    EXPECT_FALSE(Physics::raycast({{26, 0, -500}, {0, 0, 1}}, hit));
    ASSERT_TRUE(Physics::raycast({{-500, 0, 0}, {1, 0, 0}}, hit));
    EXPECT_NEAR(hit.distance, 475, 1e-2f);
    expectNear(hit.normal, {-1, 0, 0}, 1e-4f);
    // Extents are half sizes: 50 / 2 along x, 100 / 2 along y and z.
    expectNear(block.bounds().extents, {25, 50, 50}, 1e-3f);
}

TEST(Raycast, MovedOrResizedShapesAreHitWhereTheyAreNow) {
    Engine engine;
    auto* root = GameObject::create("root");
    auto& b = box("b", {0, 0, 0}, {1, 1, 1}, root);
    RaycastHit hit;
    // Casting once before the move matters: a world shape kept from this cast would show up as a
    // wrong hit below.
    ASSERT_TRUE(Physics::raycast(kAlongZ, hit));

    root->transform().setPosition({5, 0, 0});  // the parent moves, not the box itself
    EXPECT_FALSE(Physics::raycast(kAlongZ, hit));
    ASSERT_TRUE(Physics::raycast({{5, 0, -10}, {0, 0, 1}}, hit));

    // Four deep about its centre, the box now starts at z = -2, 8 from the ray's start. Moving the
    // centre to z = 2 makes it span 0 to 4, so the distance grows to 10.
    b.setSize({1, 1, 4});
    ASSERT_TRUE(Physics::raycast({{5, 0, -10}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 8, 1e-4f);
    b.setCenter({0, 0, 2});
    ASSERT_TRUE(Physics::raycast({{5, 0, -10}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 10, 1e-4f);

    root->transform().setPosition({0, 0, 0});
    root->transform().setPosition({0, 3, 0});  // two moves before the next cast
    ASSERT_TRUE(Physics::raycast({{0, 3, -10}, {0, 0, 1}}, hit));
}

// Each box that must be skipped stands nearer than "visible" or around the ray's start, so wrongly
// counting one would change the nearest hit.
TEST(Raycast, WhatIsNeverHit) {
    Engine engine;
    auto& disabled = box("disabled", {0, 0, 1});
    auto* parent = GameObject::create("parent");
    box("inactive", {0, 0, 2}, {1, 1, 1}, parent);
    auto& flat = box("flat", {0, 0, 3});
    auto& masked = box("masked", {0, 0, 4});
    auto& around = box("around the origin", {0, 0, -10}, {2, 2, 2});
    box("visible", {0, 0, 6});
    disabled.setEnabled(false);
    parent->setActive(false);
    flat.transform().setLocalScale({1, 0, 1});  // popped in from scale 0
    masked.gameObject().setLayer(5);

    RaycastHit hit;
    // The mask has every bit set except bit 5, which leaves out the box on layer 5.
    ASSERT_TRUE(Physics::raycast(kAlongZ, Physics::kInfinity, hit, ~(1u << 5)));
    EXPECT_EQ(hit.gameObject()->name(), "visible");

    disabled.setEnabled(true);
    parent->setActive(true);
    flat.transform().setLocalScale({1, 1, 1});
    // The box now spans z = -21 to -19, wholly behind the ray's start, so it stays out of the list
    // for a different reason than before.
    around.transform().setLocalPosition({0, 0, -20});
    EXPECT_EQ(hitNames(kAlongZ), (std::vector<std::string>{"disabled", "inactive", "flat", "masked", "visible"}));

    destroy(&disabled.gameObject());
    engine.step();
    ASSERT_TRUE(Physics::raycast(kAlongZ, hit));
    EXPECT_EQ(hit.gameObject()->name(), "inactive");
}

TEST(Raycast, Spheres) {
    Engine engine;
    auto* o = GameObject::create("ball");
    o->transform().setLocalPosition({0, 0, 5});
    o->transform().setLocalScale({1, 3, 2});  // the largest scale sets the radius
    auto& s = o->addComponent<SphereCollider>();
    s.setRadius(0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(kAlongZ, hit));
    EXPECT_EQ(hit.collider, &s);
    // The radius is 0.5 * 3 = 1.5, so the surface is met at z = 3.5, which is 13.5 from the start.
    EXPECT_NEAR(hit.distance, 13.5f, 1e-4f);
    expectNear(hit.normal, {0, 0, -1}, 1e-5f);
    ASSERT_TRUE(Physics::raycast({{1.2f, 0, -10}, {0, 0, 1}}, hit));
    // On a sphere of radius 1.5 the normal's x is the offset over the radius, 1.2 / 1.5 = 0.8. An
    // offset of 1.6 is past the radius and misses.
    EXPECT_NEAR(hit.normal.x, 0.8f, 1e-4f);
    EXPECT_FALSE(Physics::raycast({{1.6f, 0, -10}, {0, 0, 1}}, hit));
    EXPECT_FALSE(Physics::raycast({{0, 0, 5}, {0, 0, 1}}, hit));  // from inside
}

namespace {

// One sphere standing for two objects: the left half names one, the right half the other.
class HalvesCollider : public SphereCollider {
public:
    GameObject* left = nullptr;
    GameObject* right = nullptr;

protected:
    bool intersect(const Ray& ray, float& distance, Vec3& normal) const override {
        // The base call must come first because it fills in the distance from which the meeting
        // point is worked out. On a miss met_ keeps its old value.
        if (!SphereCollider::intersect(ray, distance, normal)) return false;
        met_ = ray.at(distance).x < transform().position().x ? left : right;
        return true;
    }
    // Answers for the latest successful intersect, so it has to be read before another ray meets
    // this collider.
    GameObject* partHit() const override { return met_; }

private:
    // Mutable because intersect is const but has to remember the part for partHit.
    mutable GameObject* met_ = nullptr;
};

}  // namespace

TEST(Raycast, ACompoundColliderReportsThePartItMet) {
    Engine engine;
    auto* whole = GameObject::create("whole");
    auto& c = whole->addComponent<HalvesCollider>();
    c.left = GameObject::create("left", whole);
    c.right = GameObject::create("right", whole);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({{-0.2f, 0, -10}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "left");
    // The hit's object and transform both follow the part, while hit.collider stays the compound
    // collider itself.
    EXPECT_EQ(&hit.transform()->gameObject(), c.left);
    EXPECT_EQ(hit.collider, &c);
    ASSERT_TRUE(c.raycast({{0.2f, 0, -10}, {0, 0, 1}}, 100, hit));
    EXPECT_EQ(hit.gameObject()->name(), "right");
    EXPECT_EQ(hitNames({{0.2f, 0, -10}, {0, 0, 1}}), (std::vector<std::string>{"right"}));
    box("plain", {3, 0, 0});
    ASSERT_TRUE(Physics::raycast({{3, 0, -10}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "plain");  // an ordinary collider is its own object
}
