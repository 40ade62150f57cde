// Renderers, shared materials, meshes and the registry the backend walks.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/render_registry.h"
#include "platform/render/sprite_renderer.h"
#include "render_test_support.h"

using namespace pg;
using pg::test::expectNear;

namespace {
// A null material is accepted; the tests that pass one look only at listing or bounds.
MeshRenderer& block(const char* name, std::shared_ptr<Material> material, GameObject* parent = nullptr) {
    auto* o = GameObject::create(name, parent);
    o->addComponent<MeshFilter>().setMesh(Mesh::cube());
    auto& r = o->addComponent<MeshRenderer>();
    r.setSharedMaterial(std::move(material));
    return r;
}

// Compares addresses, so it tells whether this very component is listed, wherever it stands in the
// list.
template <class T>
bool listed(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

TEST(Material, SharedChangesReachEveryRendererWhileMaterialCopies) {
    Engine engine;
    auto grey = Material::create("Standard");
    MeshRenderer& a = block("a", grey);
    MeshRenderer& b = block("b", grey);
    MeshRenderer& c = block("c", grey);

    const auto before = grey->revision();
    grey->setColor({0.5f, 0.5f, 0.5f, 1});
    EXPECT_GT(grey->revision(), before);
    for (MeshRenderer* r : {&a, &b, &c}) EXPECT_EQ(r->sharedMaterial()->color(), (Color{0.5f, 0.5f, 0.5f, 1}));

    // a's own copy: later changes to it stay with a, and changes to the shared one pass it by.
    auto own = a.material();
    // The first call to material() makes the copy. Later calls return that same copy, and
    // sharedMaterial() then gives it too, so the renderer no longer points at grey.
    EXPECT_NE(own, grey);
    EXPECT_EQ(a.material(), own);
    EXPECT_EQ(a.sharedMaterial(), own);
    own->setColor({1, 0, 0, 1});
    own->setShader("Korvel/Oil");
    grey->setMainTexture(Texture::create(2, 2));
    EXPECT_EQ(b.sharedMaterial()->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(c.sharedMaterial()->shader(), "Standard");
    // The copy was taken before grey got its texture, so it still has none.
    EXPECT_EQ(own->mainTexture(), nullptr);

    // Giving a shared material back ends the private copy.
    a.setSharedMaterial(grey);
    EXPECT_FALSE(a.hasOwnMaterial());
    // Asking for material() again makes a private copy once more, so even this check changes the
    // renderer.
    EXPECT_NE(a.material(), grey);

    auto& bare = GameObject::create("bare")->addComponent<MeshRenderer>();
    ASSERT_TRUE(bare.material());
    // With no material set, material() supplies a Standard one instead of null.
    EXPECT_EQ(bare.material()->shader(), "Standard");
}

TEST(RenderRegistry, ListsWhatIsEnabledOnActiveObjects) {
    Engine engine;
    auto& reg = RenderRegistry::instance();
    auto mat = Material::create();
    MeshRenderer& a = block("a", mat);
    auto* parent = GameObject::create("parent");
    MeshRenderer& b = block("b", mat, parent);
    MeshRenderer& c = block("c", mat);
    auto& sprite = GameObject::create("s")->addComponent<SpriteRenderer>();
    auto& light = GameObject::create("sun")->addComponent<Light>();
    EXPECT_EQ(reg.meshRenderers(), (std::vector<MeshRenderer*>{&a, &b, &c}));
    EXPECT_TRUE(listed(reg.spriteRenderers(), &sprite));
    EXPECT_TRUE(listed(reg.lights(), &light));

    const auto rev = reg.revision();
    // Switching off the parent takes b out of the list although b itself was not touched.
    parent->setActive(false);
    a.setEnabled(false);
    EXPECT_EQ(reg.meshRenderers(), (std::vector<MeshRenderer*>{&c}));
    EXPECT_NE(reg.revision(), rev);
    a.setEnabled(true);
    parent->setActive(true);
    // Renderers that come back are added at the end in the order they were enabled: c never left,
    // a returned first, then b with its parent.
    EXPECT_EQ(reg.meshRenderers(), (std::vector<MeshRenderer*>{&c, &a, &b}));

    destroy(&c.gameObject());
    // Only the component is destroyed here, whereas c goes with its whole object. Both must be off
    // the lists after the step.
    destroy(&sprite);
    engine.step();
    EXPECT_EQ(reg.meshRenderers(), (std::vector<MeshRenderer*>{&a, &b}));
    EXPECT_TRUE(reg.spriteRenderers().empty());

    // Built but not yet woken: not listed until the build ends.
    engine.beginBuild();
    MeshRenderer& d = block("d", mat);
    EXPECT_FALSE(listed(reg.meshRenderers(), &d));
    engine.endBuild();
    EXPECT_TRUE(listed(reg.meshRenderers(), &d));
}

// The registry outlives the engine, so pointers left in it would dangle into the next test. The
// inner scope ends the engine before the lists are checked.
TEST(RenderRegistry, EmptiesWhenTheEngineGoes) {
    {
        Engine engine;
        for (int i = 0; i < 100; ++i) block("b", nullptr);
        GameObject::create("cam")->addComponent<Camera>();
        EXPECT_EQ(RenderRegistry::instance().meshRenderers().size(), 100u);
    }
    EXPECT_TRUE(RenderRegistry::instance().meshRenderers().empty());
    EXPECT_TRUE(RenderRegistry::instance().cameras().empty());
}

TEST(Renderer, WorldBounds) {
    Engine engine;
    auto* root = GameObject::create("root");
    root->transform().setLocalPosition({10, 0, 0});
    root->transform().setLocalEulerAngles({0, 0, 90});
    MeshRenderer& cube = block("cube", nullptr, root);
    cube.transform().setLocalScale({4, 2, 1});
    const Bounds b = cube.bounds();
    // The cube sits at its parent's origin, so the quarter turn leaves its centre at x = 10. Its
    // half sizes 2 and 1 along x and y become 1 and 2.
    expectNear(b.center, {10, 0, 0}, 1e-4f);
    expectNear(b.extents, {1, 2, 0.5f}, 1e-4f);  // turned a quarter: x and y swap

    // A picture layer: pivot at the centre, one pixel per unit.
    auto tex = Texture::create(30, 20);
    auto* layer = GameObject::create("layer");
    layer->transform().setPosition({5, 5, 0});
    auto& sr = layer->addComponent<SpriteRenderer>();
    sr.setSprite(Sprite::create(tex, {0.5f, 0.5f}, 1));
    // 30 x 20 pixels at one per unit reach 15 and 10 either way from the pivot at (5, 5), giving x
    // from -10 to 20 and y from -5 to 15.
    expectNear(sr.bounds().min(), {-10, -5, 0}, 1e-4f);
    expectNear(sr.bounds().max(), {20, 15, 0}, 1e-4f);

    // Flips mirror about the pivot; tiled mode draws `size` from the same pivot.
    sr.setSprite(Sprite::create(tex, {0, 0}, 10));
    // At 10 pixels per unit the sprite is 3 x 2 units with its pivot in the corner. Unflipped it
    // would span x from 5 to 8; mirrored about x = 5 it spans 2 to 5, and y stays 5 to 7.
    sr.setFlipX(true);
    expectNear(sr.bounds().min(), {2, 5, 0}, 1e-4f);
    expectNear(sr.bounds().max(), {5, 7, 0}, 1e-4f);
    sr.setFlipX(false);
    sr.setDrawMode(SpriteDrawMode::Tiled);
    sr.setSize({9, 4});
    expectNear(sr.bounds().max(), {14, 9, 0}, 1e-4f);
    // One tile is the sprite's own 3 x 2 units, so a size of 9 x 4 holds 3 across and 2 up.
    EXPECT_EQ(sr.tileCount(), (Vec2{3, 2}));
}

TEST(Mesh, CubeFacesPointOutwardAndAgreeWithTheirWinding) {
    auto cube = Mesh::cube();
    ASSERT_TRUE(cube->valid());
    EXPECT_EQ(cube, Mesh::cube());  // one shared instance for instanced drawing
    // Six faces of two triangles with three indices each make 36.
    EXPECT_EQ(cube->indices().size(), 36u);
    expectNear(cube->bounds().extents, {0.5f, 0.5f, 0.5f}, 1e-6f);
    // Normals rebuilt from the winding must match the stored ones, and point away from the centre.
    Mesh copy = *cube;
    // The work is done on a copy because Mesh::cube() hands the same instance to everyone, and
    // rebuilding its normals would change it for all of them.
    copy.recalculateNormals();
    for (std::size_t i = 0; i < cube->positions().size(); ++i) {
        expectNear(copy.normals()[i], cube->normals()[i], 1e-5f);
        // The cube is centred on the origin, so a corner's position also points outward and a
        // positive dot product means the normal does too.
        EXPECT_GT(Vec3::dot(cube->normals()[i], cube->positions()[i]), 0);
    }
    Mesh quad = *Mesh::quad();
    quad.recalculateNormals();
    expectNear(quad.normals()[0], {0, 0, -1}, 1e-6f);  // faces a camera looking along +z

    Mesh broken;
    broken.setPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Three positions allow indices 0 to 2, so 3 is out of range.
    broken.setIndices({0, 1, 3});
    EXPECT_FALSE(broken.valid());
    // The indices are put right first, so the single uv for three positions is the only thing left
    // to make the mesh invalid.
    broken.setIndices({0, 1, 2});
    broken.setUvs({{0, 0}});
    EXPECT_FALSE(broken.valid());
}
