// What the next frame must draw again: nothing when nothing changed, the changed place for each kind of change.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/motion/motion.h"
#include "platform/render/render.h"
#include "platform/ui/frame_damage.h"
#include "platform/ui/ui.h"
#include "platform/ui/world_text.h"

using namespace pg;

namespace {

using Kind = FrameDamage::Kind;

// A 540 x 960 screen: an orthographic camera 48 units high (20 pixels a unit), world pieces at the
// four quarters of the upper half and interface pieces in the lower half.
class FrameDamageTest : public ::testing::Test {
public:
    static constexpr int W = 540, H = 960;
    Engine engine;
    // Remembers what the last update saw, so each call to frame() both reports a change and
    // accepts it as the new baseline. A test that calls frame() once too often loses the change it
    // wanted to check.
    FrameDamage damage;
    std::vector<UiDrawItem> items;

    Camera* camera = nullptr;
    Light* sun = nullptr;
    SpriteRenderer* sprite = nullptr;
    MeshRenderer* cube = nullptr;
    Text* numbers = nullptr;
    ParticleSystem* sparks = nullptr;
    UiImage* button = nullptr;
    UiImage* progress = nullptr;
    Text* label = nullptr;
    UiImage* cover = nullptr;  // lies over the button

    FrameDamageTest() {
        engine.setScreenSize(W, H);
        auto* cam = GameObject::create("Camera");
        cam->transform().setPosition({0, 0, -10});
        camera = &cam->addComponent<Camera>();
        camera->setOrthographic(true);
        // Half the view's height in units: 960 pixels over 48 units gives 20 pixels a unit with
        // the origin at the screen's centre. The sprite at (-6, 12) therefore lands on pixel (270
        // - 120, 480 + 240) = (150, 720).
        camera->setOrthographicSize(24);
        sun = &GameObject::create("Sun")->addComponent<Light>();

        sprite = &GameObject::create("sprite")->addComponent<SpriteRenderer>();
        sprite->transform().setPosition({-6, 12, 0});
        sprite->setSprite(Sprite::create(texture(), {0.5f, 0.5f}, 4));

        auto* c = GameObject::create("cube");
        c->transform().setPosition({6, 12, 0});
        c->addComponent<MeshFilter>().setMesh(std::make_shared<Mesh>(*Mesh::cube()));  // its own, to edit
        cube = &c->addComponent<MeshRenderer>();
        cube->setSharedMaterial(Material::create("Standard"));

        auto* n = GameObject::create("numbers");
        n->transform().setPosition({-6, 4, 0});
        numbers = &n->addComponent<Text>();
        numbers->setText("12");
        numbers->setFontSize(1);
        RectTransform::of(*n).setSizeDelta({2, 1});
        n->addComponent<WorldText>();

        auto* p = GameObject::create("sparks");
        p->transform().setPosition({6, 4, 0});
        sparks = &p->addComponent<ParticleSystem>();
        sparks->settings().bursts = {{0, 5}};
        // With no steady emission the burst is the only source of particles, and their lifetime of
        // 5 keeps them moving through the frames that the particle case compares.
        sparks->settings().emissionRate = 0;
        sparks->settings().startLifetime = 5;
        sparks->settings().startSpeed = 1;

        auto* canvasObject = GameObject::create("Canvas");
        canvasObject->addComponent<Canvas>();
        button = &image("button", canvasObject, {0.25f, 0.25f});
        progress = &image("progress", canvasObject, {0.75f, 0.25f});
        progress->setType(ImageType::Filled);
        progress->setFillAmount(0.5f);
        auto* l = GameObject::create("label", canvasObject);
        RectTransform::of(*l).place({0.5f, 0.1f}, {400, 100});
        label = &l->addComponent<Text>();
        label->setText("Level 1");
        // Shares the button's anchor and size and is created after it, so it is the later sibling
        // and is drawn on top. The drawing order case needs this full overlap.
        cover = &image("cover", canvasObject, {0.25f, 0.25f});
        cover->setColor({1, 1, 1, 0.5f});
        settle();
    }

    static std::shared_ptr<Texture> texture() {
        auto t = Texture::create(4, 4);
        t->image().fill({1, 0, 0, 1});
        t->apply();
        return t;
    }
    // The size is in canvas units. At 540 x 960 the canvas scale is 0.5, so each image covers 100
    // x 100 pixels; the button is centred on pixel (135, 240) and the progress image on (405,
    // 240).
    static UiImage& image(const char* name, GameObject* parent, Vec2 anchor) {
        auto* o = GameObject::create(name, parent);
        RectTransform::of(*o).place(anchor, {200, 200});
        return o->addComponent<UiImage>();
    }

    // Runs one whole frame in the order the damage needs: the step lets tweens, animators and
    // particles move first, then the interface draw list is collected, and only then is the result
    // compared with the frame before.
    FrameDamage::Result frame() {
        engine.step();
        UiRegistry::instance().collectDrawList(items);
        const std::vector<Camera*> cams = Camera::all();
        return damage.update(cams, items, engine.screenWidth(), engine.screenHeight());
    }
    // Lets the first full draw and any follow-up work pass, so that the next frame() reports only
    // what a test changes itself.
    void settle() {
        for (int i = 0; i < 3; ++i) frame();
    }

    // World pieces reach the screen through the camera. Only the transform is read, so this still
    // gives a point for an object that is hidden.
    Vec2 onScreen(const Component& c) const { return camera->worldToScreenPoint(c.transform().position()).xy(); }
    static Vec2 onScreen(const UiImage& i) { return RectTransform::of(i.gameObject()).screenRect().center(); }
    // The edges count as inside, so a point exactly on the border of the area passes.
    static bool inside(const FrameDamage::Area& a, Vec2 p) {
        return p.x >= static_cast<float>(a.x) && p.x <= static_cast<float>(a.x + a.width) && p.y >= static_cast<float>(a.y) &&
               p.y <= static_cast<float>(a.y + a.height);
    }
};

TEST_F(FrameDamageTest, AFrameWithNoChangeDrawsNothing) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frame().kind, Kind::None) << i;
    // Setting a value to what it already is changes nothing either.
    sprite->transform().setPosition(sprite->transform().position());
    // The setters are called with the current values, so a tracker that counted calls instead of
    // comparing what is drawn would fail here.
    button->setColor(button->color());
    EXPECT_EQ(frame().kind, Kind::None);
}

TEST_F(FrameDamageTest, EachKindOfChangeDrawsItsPlaceAgain) {
    struct Case {
        const char* name;
        std::function<void(FrameDamageTest&)> change;
        std::function<Vec2(FrameDamageTest&)> place;  // a point that must be drawn again
        bool settlesAfter = true;                     // the frame after draws nothing
    };
    // These are called both before and after the change, so a moved piece yields two points: the
    // sprite going from x = -6 to x = -7 gives pixel columns 150 and 130, and both must be
    // redrawn.
    auto spriteAt = [](FrameDamageTest& t) { return t.onScreen(*t.sprite); };
    auto cubeAt = [](FrameDamageTest& t) { return t.onScreen(*t.cube); };
    auto buttonAt = [](FrameDamageTest& t) { return onScreen(*t.button); };
    auto progressAt = [](FrameDamageTest& t) { return onScreen(*t.progress); };
    // The order matters, because most changes stay in place for later cases. The hidden sprite,
    // for example, comes back only in the case after it, and the sprite, tint and texture cases
    // need it visible.
    const Case cases[] = {
        {"object moved", [](FrameDamageTest& t) { t.sprite->transform().setPosition({-7, 12, 0}); }, spriteAt},
        {"object hidden", [](FrameDamageTest& t) { t.sprite->gameObject().setActive(false); }, spriteAt},
        {"object shown",
         [](FrameDamageTest& t) {
             t.sprite->gameObject().setActive(false);
             // Takes in the hiding as a frame of its own. Without it the sprite would be hidden
             // and shown between two updates, and there would be nothing to report.
             t.frame();
             t.sprite->gameObject().setActive(true);
         },
         spriteAt},
        {"sprite changed", [](FrameDamageTest& t) { t.sprite->setSprite(Sprite::create(texture(), {0.5f, 0.5f}, 4)); },
         spriteAt},
        {"sprite tint", [](FrameDamageTest& t) { t.sprite->setColor({0, 1, 0, 1}); }, spriteAt},
        {"texture pixels", [](FrameDamageTest& t) {
             auto& tex = *t.sprite->sprite()->texture();
             tex.setPixel(1, 1, {0, 0, 1, 1});
             tex.apply();
         }, spriteAt},
        {"material colour", [](FrameDamageTest& t) { t.cube->sharedMaterial()->setColor({0, 0, 1, 1}); }, cubeAt},
        {"material texture pixels",
         [](FrameDamageTest& t) {
             auto tex = texture();
             t.cube->sharedMaterial()->setMainTexture(tex);
             // Absorbs the assignment of the new texture, so the frame under test can only be
             // reacting to the edited pixel.
             t.frame();
             tex->setPixel(0, 0, {0, 0, 0, 1});
             tex->apply();
         },
         cubeAt},
        {"mesh edited", [](FrameDamageTest& t) { t.cube->meshFilter()->mesh()->recalculateNormals(); }, cubeAt},
        {"mesh replaced", [](FrameDamageTest& t) { t.cube->meshFilter()->setMesh(Mesh::quad()); }, cubeAt},
        {"world text", [](FrameDamageTest& t) { t.numbers->setText("13"); }, [](FrameDamageTest& t) { return t.onScreen(*t.numbers); }},
        {"interface colour", [](FrameDamageTest& t) { t.button->setColor({1, 1, 0, 1}); }, buttonAt},
        {"interface sprite", [](FrameDamageTest& t) { t.button->setSprite(Sprite::create(texture())); }, buttonAt},
        {"fill", [](FrameDamageTest& t) { t.progress->setFillAmount(0.6f); }, progressAt},
        {"interface text", [](FrameDamageTest& t) { t.label->setText("Level 2"); },
         [](FrameDamageTest& t) { return RectTransform::of(t.label->gameObject()).screenRect().center(); }},
        {"opacity group", [](FrameDamageTest& t) { t.progress->gameObject().addComponent<OpacityGroup>().setAlpha(0.3f); },
         progressAt},
        {"tween runs", [](FrameDamageTest& t) { MotionService::instance().scale(&t.button->gameObject(), 1.2f, 1); }, buttonAt,
         false},
        {"animation state plays",
         [](FrameDamageTest& t) {
             auto& a = t.button->gameObject().addComponent<Animator>();
             GameObject* o = &t.button->gameObject();
             // The callback changes the scale on each step, up to 1.1 at k = 1, and the state
             // loops, so the button is still changing on the frame after the first.
             a.addState({"pulse", 1, true, [o](float k) { o->transform().setLocalScale({1 + 0.1f * k, 1 + 0.1f * k, 1}); }, ""});
             a.play("pulse");
         },
         buttonAt, false},
        {"particle effect runs", [](FrameDamageTest& t) { t.sparks->play(); }, [](FrameDamageTest& t) { return t.onScreen(*t.sparks); },
         false},
        {"surface that moves with time",
         [](FrameDamageTest& t) {
             t.cube->sharedMaterial()->setShader("Korvel/Water");
             // Nothing about the cube changes between frames once the shader is set. Only this
             // predicate tells the tracker that the surface looks different each frame, so its
             // area must keep being reported.
             t.damage.setAnimatedTest([](const Material& m) { return m.shader() == "Korvel/Water"; });
         },
         cubeAt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameDamageTest& t = *this;
        const Vec2 before = c.place(t);
        c.change(t);
        const FrameDamage::Result r = frame();
        // A failure here ends the whole test, since the area of another kind of result would say
        // nothing about this case.
        ASSERT_EQ(r.kind, Kind::Partial);
        EXPECT_TRUE(inside(r.area, before));
        EXPECT_TRUE(inside(r.area, c.place(t)));
        // Only its quarter of the screen: the far corner piece stays as it is.
        EXPECT_LT(r.area.pixels(), static_cast<long long>(W) * H / 4);
        // Done at once, or still going the next frame.
        EXPECT_EQ(frame().kind == Kind::None, c.settlesAfter);
        // Put the scene back for the next case.
        MotionService::instance().killEverything();
        // Only the animation case adds an Animator, so it may be absent. It has to stop before the
        // scale is reset below, or its next step would overwrite the scale.
        if (auto* a = t.button->gameObject().getComponent<Animator>()) a->stop();
        button->transform().setLocalScale({1, 1, 1});
        sparks->stop(true);
        cube->sharedMaterial()->setShader("Standard");
        damage.setAnimatedTest(nullptr);
        settle();
        // Proves the clean-up worked; leftover motion would otherwise be blamed on the next case.
        ASSERT_EQ(frame().kind, Kind::None);
    }
}

TEST_F(FrameDamageTest, ViewWideChangesDrawEverything) {
    struct Case {
        const char* name;
        std::function<void(FrameDamageTest&)> change;
    };
    // The changes add up from case to case. After the resize the screen is 600 wide, which is why
    // the expected area is read from the engine and not from W and H.
    const Case cases[] = {
        {"camera moved", [](FrameDamageTest& t) { t.camera->transform().setPosition({1, 0, -10}); }},
        {"camera zoomed", [](FrameDamageTest& t) { t.camera->setOrthographicSize(20); }},
        {"background", [](FrameDamageTest& t) { t.camera->setBackgroundColor({1, 1, 1, 1}); }},
        {"light turned", [](FrameDamageTest& t) { t.sun->transform().setEulerAngles({10, 20, 0}); }},
        {"window resized", [](FrameDamageTest& t) { t.engine.setScreenSize(600, 960); }},
        // What lies over what changed where the two overlap.
        {"drawing order", [](FrameDamageTest& t) { t.button->transform().setAsLastSibling(); }},
        {"told to", [](FrameDamageTest& t) { t.damage.invalidate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*this);
        const FrameDamage::Result r = frame();
        EXPECT_EQ(r.kind, Kind::Full);
        EXPECT_EQ(r.area, (FrameDamage::Area{0, 0, engine.screenWidth(), engine.screenHeight()}));
        // One full draw is enough: the new view becomes the baseline at once.
        EXPECT_EQ(frame().kind, Kind::None);
    }
}

TEST_F(FrameDamageTest, AreaHoldsEveryChangeAndTurnsWholeWhenLarge) {
    // Two pieces at opposite corners: one rectangle holds both.
    sprite->transform().setPosition({-6, 11, 0});
    progress->setFillAmount(0.9f);
    // The sprite is near (150, 700) and the progress image at (405, 240), so the joined rectangle
    // is at least 255 x 460 pixels. That is far more than either piece but still short of a full
    // redraw.
    FrameDamage::Result r = frame();
    ASSERT_EQ(r.kind, Kind::Partial);
    EXPECT_TRUE(inside(r.area, onScreen(*sprite)));
    EXPECT_TRUE(inside(r.area, onScreen(*progress)));

    // A piece that now spans most of the screen is a whole frame.
    sprite->transform().setLocalScale({40, 40, 1});
    EXPECT_EQ(frame().kind, Kind::Full);

    // A piece that left the view, however far, damages only where it was; one whose placement broke
    // (not a number) may be anywhere, so the view is drawn again.
    for (Vec3 away : {Vec3{500, 0, 0}, Vec3{1e30f, -1e30f, 0}, Vec3{std::nanf(""), 0, 0}}) {
        sprite->transform().setLocalScale({1, 1, 1});
        sprite->transform().setPosition({-6, 11, 0});
        // Brings the sprite back into view and accepts that as the baseline, so the next result
        // comes only from the move away.
        frame();
        sprite->transform().setPosition(away);
        r = frame();
        EXPECT_EQ(r.kind, std::isnan(away.x) ? Kind::Full : Kind::Partial) << away.x;
        // The old place is written out because the sprite's own transform now holds the far or
        // broken position. A full result passes as well, since it covers the view.
        EXPECT_TRUE(inside(r.area, camera->worldToScreenPoint({-6, 11, 0}).xy()));
    }
}

}  // namespace
