// The renderer's show-case scene: sprites, a layered pixel-art picture, lit and effect cubes, particles, texts and an icon.
#include "render_test_scene.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/ui/world_text.h"

namespace {

using namespace pg;

// Cells whose x + y is even are red, which makes cell (0, 0) red. Nearest filtering keeps the cell
// edges hard when the 8 pixels are drawn large.
std::shared_ptr<Texture> checkerTexture() {
    auto t = Texture::create(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            t->setPixel(x, y, ((x + y) % 2 == 0) ? ColorF{0.91f, 0.30f, 0.24f, 1} : ColorF{0.95f, 0.77f, 0.06f, 1});
    t->setFilterMode(FilterMode::Nearest);
    t->apply();
    return t;
}

// A white disc or ring with a soft edge, for tinted UI pieces.
std::shared_ptr<Sprite> roundSprite(int size, float inner) {
    auto t = Texture::create(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The distance from the centre as a fraction of the radius, 1 at the rim. The added
            // 0.5 measures from the middle of the pixel, which keeps the shape symmetrical.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            // (1 - d) * r is the distance to the rim in pixels, so alpha falls from 1 to 0 over
            // the last pixel. At size 64, half a pixel inside the rim gives 0.5.
            float a = std::clamp((1.0f - d) * r, 0.0f, 1.0f);
            // The same one-pixel ramp around the hole. A disc passes 0 and skips it, or its four
            // middle pixels would drop to about 0.71.
            if (inner > 0) a = std::min(a, std::clamp((d - inner) * r, 0.0f, 1.0f));
            // Transparent pixels are white too, so bilinear filtering blends only the alpha and
            // leaves no dark fringe when the sprite is tinted.
            t->setPixel(x, y, {1, 1, 1, a});
        }
    t->setFilterMode(FilterMode::Bilinear);
    t->setWrapMode(WrapMode::Clamp);
    t->apply();
    return Sprite::create(t);
}

// Turns its object about y (the effect cubes).
class Spin : public Component {
public:
    float degreesPerSecond = 40;
    void update() override {
        // Scaled by the frame time, so the speed does not depend on the frame rate: 40 degrees a
        // second is a full turn in 9 seconds.
        transform().rotate({0, degreesPerSecond * Engine::current().time().deltaTime, 0});
    }
};

// Keeps a dot under a finger, hidden while that finger is up.
class FingerDot : public Component {
public:
    int finger = 0;
    // Must be set before the first lateUpdate, which uses it whenever the finger is down. The
    // object also needs a SpriteRenderer.
    Camera* camera = nullptr;
    void lateUpdate() override {
        const Input& in = Engine::current().input();
        auto* r = getComponent<SpriteRenderer>();
        bool down = false;
        for (const Touch& t : in.touches()) {
            if (t.fingerId != finger) continue;
            down = true;
            // The depth 10 is the distance from the camera at z = -10 to the plane z = 0. Only x
            // and y are kept; z = -1 puts the dot in front of that plane.
            const Vec3 w = camera->screenToWorldPoint({t.position.x, t.position.y, 10});
            transform().setPosition({w.x, w.y, -1});
        }
        // The dot is hidden by colour alone, so the object stays active and goes on looking for
        // its finger.
        r->setColor(down ? Color{1, 1, 1, 0.8f} : Color::clear());
    }
};

// Texts here do not catch taps, so a label lying over a button leaves the tap to the button.
// Wrapping is off, so lines break only where the string has a newline.
Text& addText(GameObject& o, std::string s, int size, Color c, TextAnchor anchor, const char* font = Text::kDefaultFont) {
    auto& t = o.addComponent<Text>();
    t.setText(std::move(s));
    t.setFontSize(size);
    t.setColor(c);
    t.setAlignment(anchor);
    t.setFont(font);
    t.setWrap(false);
    t.setRaycastTarget(false);
    return t;
}

// Stacks the picture by sorting order: grey 0, highlight 1, numbers 2, colour 3, grid 4. Colour
// lies above the numbers, so a coloured cell covers what is beneath it, and the grid stays visible
// over everything.
void buildPicture(GameObject* root, const std::shared_ptr<Sprite>& gridCell) {
    // 4 x 4 cells, one world unit each: two palette colours, the bottom row already coloured.
    constexpr int W = 4, H = 4;
    const ColorF palette[2] = {{0.2f, 0.6f, 0.9f, 1}, {0.95f, 0.45f, 0.2f, 1}};
    auto grey = Texture::create(W, H), colour = Texture::create(W, H), highlight = Texture::create(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int k = (x + y) % 2;
            // The palette colour's brightness, squeezed into 0.55 to 0.85 so uncoloured cells stay
            // pale. The blue has brightness 0.51 and becomes a grey of about 0.70.
            const float g = 0.55f + 0.3f * (0.299f * palette[k].r + 0.587f * palette[k].g + 0.114f * palette[k].b);
            grey->setPixel(x, y, {g, g, g, 1});
            colour->setPixel(x, y, y == 0 ? palette[k] : ColorF{0, 0, 0, 0});
            // Marks the cells of colour 0 that are still to be coloured, as if that colour were
            // selected; the bottom row is left out because it is done.
            highlight->setPixel(x, y, k == 0 && y > 0 ? ColorF{0.84f, 0.84f, 0.84f, 1} : ColorF{0, 0, 0, 0});
        }
    for (auto* t : {grey.get(), colour.get(), highlight.get()}) {
        t->setFilterMode(FilterMode::Nearest);
        t->apply();
    }
    auto layer = [&](GameObject* o, const std::shared_ptr<Texture>& t, int order) {
        auto& r = o->addComponent<SpriteRenderer>();
        // One pixel per unit makes each texture pixel a cell one unit wide, and the centre pivot
        // makes the layers line up.
        r.setSprite(Sprite::create(t, {0.5f, 0.5f}, 1));
        r.setSortingOrder(order);
    };
    layer(root, grey, 0);
    layer(GameObject::create("ColorLayer", root), colour, 3);
    layer(GameObject::create("Highlight", root), highlight, 1);
    // Numbers: one run of six spaces per cell, as the pixel-art screen writes them; rows top first.
    std::string rows;
    for (int y = H - 1; y >= 1; --y) {
        // Two spaces, the digit and two spaces: with a digit as wide as two spaces, that fills the
        // six-space run. The top row, y = 3, reads 1 0 1 0. The loop stops at y = 1, since the
        // coloured bottom row needs no numbers.
        for (int x = 0; x < W; ++x) rows += "  " + std::to_string((x + y) % 2) + "  ";
        if (y > 1) rows += "\n";
    }
    auto* numbers = GameObject::create("Font", root);
    // A digit is two spaces wide, so a run of six spaces is three digits: size it to one cell.
    constexpr float kFontSize = 100, kRunEm = 6 * 0.318f;
    // A run is 100 * 1.908 = 190.8 text units wide, so a scale of about 0.00524 brings it to one
    // world unit.
    const float scale = 1.0f / (kFontSize * kRunEm);
    numbers->transform().setLocalScale({scale, scale, 1});
    // The picture spans y from -2 to 2 and the numbered rows from -1 to 2, so their middle is at
    // 0.5.
    numbers->transform().setLocalPosition({0, 0.5f, 0});
    auto& txt = addText(*numbers, rows, static_cast<int>(kFontSize), Color{0.15f, 0.15f, 0.2f, 1}, TextAnchor::MiddleCenter);
    // Divides one world unit by the text's natural line height in world units, which puts each
    // line exactly one cell below the last.
    txt.setLineSpacing(1.0f / (kFontSize * scale * Text::kLineHeightFactor));
    // The box is in the text's own units, so 4 by 3 cells are divided by the scale: about 763 by
    // 572.
    RectTransform::of(*numbers).setSizeDelta({W / scale, (H - 1) / scale});
    numbers->addComponent<WorldText>().setSortingOrder(2);
    // The grid: a quad whose material repeats a one-cell border once per cell.
    auto* grid = GameObject::create("Grid", root);
    grid->transform().setLocalScale({W, H, 1});
    grid->addComponent<MeshFilter>().setMesh(Mesh::quad());
    auto& gr = grid->addComponent<MeshRenderer>();
    auto m = Material::create("Sprites/Default");
    m->setMainTexture(gridCell->texture());
    // Four repeats each way over a quad scaled to 4 by 4 give one border per cell. This relies on
    // the Repeat wrap mode set in gridCellSprite.
    m->setTextureScale({W, H});
    gr.setSharedMaterial(m);
    gr.setSortingOrder(4);
}

std::shared_ptr<Sprite> gridCellSprite() {
    constexpr int n = 16;
    auto t = Texture::create(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Each cell draws its own one-pixel border, so inner lines, where two cells meet, are
            // two pixels wide and the outer edge is one.
            const bool edge = x == 0 || y == 0 || x == n - 1 || y == n - 1;
            t->setPixel(x, y, edge ? ColorF{0.25f, 0.25f, 0.3f, 0.9f} : ColorF{0, 0, 0, 0});
        }
    t->setFilterMode(FilterMode::Nearest);
    t->setWrapMode(WrapMode::Repeat);
    t->apply();
    return Sprite::create(t);
}

// Builds the whole scene in one pass. Order matters in two places: the finger dots keep a pointer
// to the camera, and the Check button keeps one to the particle system, so both are created first.
void build(Scene&) {
    auto* camObj = GameObject::create("Main Camera");
    camObj->setTag("MainCamera");
    camObj->transform().setPosition({0, 0, -10});
    auto& cam = camObj->addComponent<Camera>();
    cam.setOrthographic(true);
    cam.setOrthographicSize(10);
    cam.setBackgroundColor({0.96f, 0.94f, 0.88f, 1});

    auto* sun = GameObject::create("Light");
    sun->transform().setEulerAngles({40, 30, 0});
    sun->addComponent<Light>().setIntensity(0.9f);

    auto* checker = GameObject::create("Checker");
    checker->transform().setPosition({-2.8f, 5.0f, 0});
    // 8 pixels at 2 pixels per unit make the sprite 4 units wide, the same as the picture beside
    // it.
    checker->addComponent<SpriteRenderer>().setSprite(Sprite::create(checkerTexture(), {0.5f, 0.5f}, 2));

    auto* picture = GameObject::create("Picture");
    picture->transform().setPosition({2.7f, 5.0f, 0});
    buildPicture(picture, gridCellSprite());

    auto* cube = GameObject::create("Cube");
    cube->transform().setPosition({0, 0.6f, 0});
    cube->transform().setEulerAngles({30, 45, 0});
    cube->transform().setLocalScale({3, 3, 3});
    cube->addComponent<MeshFilter>().setMesh(Mesh::cube());
    auto orange = Material::create("Standard");
    orange->setColor({1.0f, 0.55f, 0.1f, 1});
    cube->addComponent<MeshRenderer>().setSharedMaterial(orange);

    auto* effects = GameObject::create("Effects");
    const char* names[4] = {"Crayon", "Glitter", "Water", "Oil"};
    // The name, shader and colour arrays are read with the same index, so their entries must stay
    // in step. The shader strings are lookup keys and need not match the labels.
    const char* shaders[4] = {"Korvel/Caryon", "Korvel/Glitter", "Korvel/Water", "Korvel/Oil"};
    const Color colours[4] = {{0.9f, 0.25f, 0.35f, 1}, {0.75f, 0.35f, 0.95f, 1}, {0.2f, 0.55f, 0.95f, 1}, {0.3f, 0.75f, 0.3f, 1}};
    for (int i = 0; i < 4; ++i) {
        auto* c = GameObject::create(names[i], effects);
        // Steps of 2.7 from -4.05 give x = -4.05, -1.35, 1.35 and 4.05, a row centred on 0.
        c->transform().setPosition({-4.05f + 2.7f * i, -4.2f, 0});
        c->transform().setEulerAngles({25, 20.0f * i, 0});
        c->transform().setLocalScale({1.7f, 1.7f, 1.7f});
        c->addComponent<MeshFilter>().setMesh(Mesh::cube());
        auto m = Material::create(shaders[i]);
        m->setColor(colours[i]);
        c->addComponent<MeshRenderer>().setSharedMaterial(m);
        c->addComponent<Spin>();
        // The label hangs under Effects and not under its cube, so it does not turn with the cube.
        auto* label = GameObject::create("Label", effects);
        label->transform().setPosition({-4.05f + 2.7f * i, -5.7f, 0});
        label->transform().setLocalScale({0.01f, 0.01f, 1});
        addText(*label, names[i], 48, {0.3f, 0.3f, 0.35f, 1}, TextAnchor::MiddleCenter);
        // At the scale of 0.01 this box is 2.6 by 0.7 units, just narrower than the 2.7 between
        // cubes, so neighbouring labels do not overlap.
        RectTransform::of(*label).setSizeDelta({260, 70});
        label->addComponent<WorldText>();
    }

    auto* sparkles = GameObject::create("Sparkles");
    sparkles->transform().setPosition({0, -8, 0});
    auto& ps = sparkles->addComponent<ParticleSystem>();
    ParticleSettings& s = ps.settings();
    s.loop = true;
    s.playOnEnable = true;
    s.startColor = {0.25f, 0.6f, 1.0f, 1};
    s.startSize = {0.3f, 0.6f};
    s.startSpeed = {1.5f, 3.0f};
    s.startLifetime = {0.8f, 1.4f};
    s.emissionRate = 40;
    s.shape = ParticleShape::Cone;
    s.coneAngle = 35;
    s.gravity = {0, -2, 0};
    s.endTint = {1, 1, 1, 0};
    s.endSize = 0.3f;

    auto dot = roundSprite(64, 0);
    for (int f = 0; f < 2; ++f) {
        auto* d = GameObject::create(f == 0 ? "Finger0" : "Finger1");
        auto& r = d->addComponent<SpriteRenderer>();
        // Both dots share one texture; 64 pixels at 80 per unit make a dot 0.8 units wide.
        r.setSprite(Sprite::create(dot->texture(), {0.5f, 0.5f}, 80));
        // Starts clear, so no dot shows at the origin before the first lateUpdate.
        r.setColor(Color::clear());
        r.setSortingOrder(100);
        auto& fd = d->addComponent<FingerDot>();
        fd.finger = f;
        fd.camera = &cam;
    }

    // ---- interface ----
    auto* canvasObj = GameObject::create("Canvas");
    canvasObj->addComponent<Canvas>();
    auto* title = GameObject::create("Title", canvasObj);
    RectTransform::of(*title).setLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, 150}, {0, -40});
    addText(*title, "Paint Garage", 96, {0.2f, 0.22f, 0.3f, 1}, TextAnchor::MiddleCenter);
    auto* sub = GameObject::create("Hint", canvasObj);
    // The title starts 40 below the top and is 150 high, so the hint at -190 begins where it ends.
    RectTransform::of(*sub).setLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, 60}, {0, -190});
    addText(*sub, "drag: finger 0   right-drag: pan   wheel: pinch", 36, {0.35f, 0.35f, 0.4f, 1}, TextAnchor::MiddleCenter);

    auto disc = roundSprite(128, 0);
    auto* check = GameObject::create("Check", canvasObj);
    RectTransform::of(*check).place({0, 0}, {200, 200}, {60, 60}, {0, 0});
    auto& img = check->addComponent<UiImage>();
    img.setSprite(disc);
    img.setColor({0.18f, 0.7f, 0.35f, 1});
    auto& button = check->addComponent<Button>();
    ParticleSystem* burst = &ps;
    // The lambda holds a plain pointer, so the Sparkles object must live as long as the button can
    // be pressed.
    button.onClick().addListener([burst] { burst->emit(40); });
    auto* icon = GameObject::create("Icon", check);
    RectTransform::of(*icon).stretch();
    // These three bytes are U+F00C in UTF-8. It is a private use code point, so the text has to
    // name the icon font to get the right glyph.
    addText(*icon, "\xEF\x80\x8C", 120, Color::white(), TextAnchor::MiddleCenter, Text::kIconFont);

    auto ring = roundSprite(256, 0.72f);
    auto* ringObj = GameObject::create("Ring", canvasObj);
    RectTransform::of(*ringObj).place({1, 0}, {200, 200}, {-60, 60}, {1, 0});
    auto& back = ringObj->addComponent<UiImage>();
    back.setSprite(ring);
    back.setColor({0.85f, 0.85f, 0.85f, 1});
    auto* fill = GameObject::create("Fill", ringObj);
    // Stretched over its parent and given the same ring sprite, so the blue part lies exactly on
    // the grey one.
    RectTransform::of(*fill).stretch();
    auto& fi = fill->addComponent<UiImage>();
    fi.setSprite(ring);
    fi.setColor({0.2f, 0.5f, 0.95f, 1});
    fi.setType(ImageType::Filled);
    fi.setFillMethod(FillMethod::Radial360);
    fi.setFillOrigin(fill_origin::Radial360Top);
    // 0.7 of the circle is 252 degrees, starting at the top. The "70%" below is fixed text and
    // must be changed along with this value.
    fi.setFillAmount(0.7f);
    auto* pct = GameObject::create("Percent", ringObj);
    RectTransform::of(*pct).stretch();
    addText(*pct, "70%", 48, {0.2f, 0.22f, 0.3f, 1}, TextAnchor::MiddleCenter);

    auto* barObj = GameObject::create("Bar", canvasObj);
    RectTransform::of(*barObj).place({0.5f, 0}, {480, 40}, {0, 140}, {0.5f, 0});
    auto& track = barObj->addComponent<UiImage>();
    track.setColor({0.85f, 0.85f, 0.85f, 1});
    auto* barFill = GameObject::create("Fill", barObj);
    RectTransform::of(*barFill).stretch();
    auto& bf = barFill->addComponent<UiImage>();
    bf.setColor({0.95f, 0.45f, 0.2f, 1});
    bf.setType(ImageType::Filled);
    bf.setFillMethod(FillMethod::Horizontal);
    // 0.6 of the 480-wide bar fills 288 and leaves the grey track showing behind the rest.
    bf.setFillAmount(0.6f);
}

}  // namespace

void registerRenderTestScene(pg::Engine& engine) { engine.registerScene(kRenderTestScene, build); }
