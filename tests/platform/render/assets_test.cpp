// Loading sprites, textures and materials by path: sizes, caching, bad files, the material format.
#include <gtest/gtest.h>

#include "platform/image/png_codec.h"
#include "platform/render/assets.h"
#include "render_test_support.h"

using namespace pg;
using pg::test::LogCapture;
using pg::test::MemoryFiles;

namespace {
// Encodes a plain opaque red picture. The tests depend on its size and on it being decodable, not
// on what it shows.
std::vector<std::uint8_t> png(int w, int h) {
    Image img(w, h, PixelFormat::RGBA32);
    img.fill({1, 0, 0, 1});
    return encodePng(img);
}

// One matching line is enough; an empty list never matches.
bool anyContains(const std::vector<std::string>& lines, std::string_view what) {
    for (const auto& l : lines)
        if (l.find(what) != std::string::npos) return true;
    return false;
}
}  // namespace

TEST(Sprite, WorldSizeAndBoundsFollowPixelsPerUnitAndPivot) {
    // rect is in texture pixels; min and max are the expected bounds in world units, measured from
    // the pivot.
    struct Case {
        Rect rect;
        Vec2 pivot;
        float ppu;
        Vec2 worldSize;
        Vec3 min, max;
    };
    // World size is the rect divided by pixels per unit, and the pivot is the fraction of that
    // size lying below zero. In the fourth row 64 x 32 at 32 gives 2 x 1, and pivot (1, 0.25) puts
    // x in [-2, 0] and y in [-0.25, 0.75]. In the last row the rect starts at 48 in a texture 64
    // wide, so only 16 columns remain.
    const Case cases[] = {
        {{0, 0, 64, 32}, {0.5f, 0.5f}, 1, {64, 32}, {-32, -16, 0}, {32, 16, 0}},  // a pixel-art layer
        {{0, 0, 64, 32}, {0.5f, 0.5f}, 100, {0.64f, 0.32f}, {-0.32f, -0.16f, 0}, {0.32f, 0.16f, 0}},
        {{16, 8, 32, 16}, {0, 0}, 16, {2, 1}, {0, 0, 0}, {2, 1, 0}},
        {{0, 0, 64, 32}, {1, 0.25f}, 32, {2, 1}, {-2, -0.25f, 0}, {0, 0.75f, 0}},
        {{48, 0, 64, 32}, {0.5f, 0.5f}, 1, {16, 32}, {-8, -16, 0}, {8, 16, 0}},  // clipped to the texture
    };
    auto tex = Texture::create(64, 32);
    for (const Case& c : cases) {
        auto s = Sprite::create(tex, c.rect, c.pivot, c.ppu);
        ASSERT_TRUE(s);
        EXPECT_NEAR(s->worldSize().x, c.worldSize.x, 1e-5f);
        EXPECT_NEAR(s->worldSize().y, c.worldSize.y, 1e-5f);
        pg::test::expectNear(s->localBounds().min(), c.min, 1e-5f);
        pg::test::expectNear(s->localBounds().max(), c.max, 1e-5f);
    }
    // Begins after the valid cases so that only the four refusals are counted: no texture, zero
    // width, a rect wholly outside the texture, and zero pixels per unit. Clipping saves a rect
    // only if some of it is left.
    LogCapture logs;
    EXPECT_FALSE(Sprite::create(nullptr, {0, 0, 1, 1}));
    EXPECT_FALSE(Sprite::create(tex, {0, 0, 0, 10}));
    EXPECT_FALSE(Sprite::create(tex, {100, 100, 10, 10}));
    EXPECT_FALSE(Sprite::create(tex, {0, 0, 8, 8}, {0.5f, 0.5f}, 0));
    EXPECT_EQ(logs.errors().size(), 4u);
}

TEST(Assets, SpritesLoadOncePerPathWhateverTheLetterCase) {
    MemoryFiles files;
    files.add("List/3/Grey/12.png", png(40, 20));
    auto a = Assets::sprite("List/3/Grey/12");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->texture()->width(), 40);
    // 40 pixels become 0.4 units, so a sprite loaded by path gets 100 pixels per unit.
    EXPECT_NEAR(a->worldSize().x, 0.4f, 1e-6f);
    EXPECT_EQ(a->pivot(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(Assets::sprite("list/3/GREY/12"), a);
    EXPECT_EQ(Assets::texture("LIST/3/grey/12"), a->texture());  // the sprite's texture is the cached one
    // Two sprite lookups and one texture lookup, in three spellings, cost a single read.
    EXPECT_EQ(files.reads(), 1);
}

TEST(Assets, MissingOrCorruptFilesGiveNullAndOneErrorLine) {
    MemoryFiles files;
    auto good = png(4, 4);
    // Thirty bytes keep the 8-byte PNG signature but stop inside the first chunk, which ends at
    // byte 33. The file looks like a PNG at first and fails later than the plain text does.
    files.add("Banner/corrupt.png", std::vector<std::uint8_t>(good.begin(), good.begin() + 30));
    files.addText("Banner/text.png", "not a picture");
    for (const char* path : {"Banner/missing", "Banner/corrupt", "Banner/text"}) {
        // Created anew for each path, so the three lookups below must share one error line, even
        // though the last asks for a texture and not a sprite.
        LogCapture logs;
        EXPECT_EQ(Assets::sprite(path), nullptr) << path;
        EXPECT_EQ(Assets::sprite(path), nullptr) << path;
        EXPECT_EQ(Assets::texture(path), nullptr) << path;
        ASSERT_EQ(logs.errors().size(), 1u) << path;
        EXPECT_TRUE(anyContains(logs.errors(), path)) << logs.errors()[0];
    }
    // One read each for the corrupt and the text file; the missing one adds none.
    EXPECT_EQ(files.reads(), 2);  // failures are remembered, not read again every frame
}

TEST(Assets, MaterialFiles) {
    MemoryFiles files;
    files.add("Models/Textures/3.png", png(8, 8));
    files.addText("Models/Materials/3.json", R"({"shader": "Korvel/Glitter", "color": [0.5, 0.25, 1],
        "mainTexture": "Models/Textures/3", "textureScale": [4, 2], "textureOffset": [0.5, 0],
        "floats": {"_Glossiness": 0.75}, "colors": {"_Tint": [1, 0, 0, 0.5]}, "textures": {"_Detail": "models/textures/3"}})");
    auto m = Assets::material("models/materials/3");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader(), "Korvel/Glitter");
    // The file gives three numbers, so alpha falls back to 1.
    EXPECT_EQ(m->color(), (Color{0.5f, 0.25f, 1, 1}));
    ASSERT_TRUE(m->mainTexture());
    EXPECT_EQ(m->mainTexture(), Assets::texture("Models/Textures/3"));
    // The file spells this path in lower case, yet it must give the same texture object as the
    // main one.
    EXPECT_EQ(m->getTexture("_Detail"), m->mainTexture());
    EXPECT_EQ(m->textureScale(), (Vec2{4, 2}));
    EXPECT_EQ(m->textureOffset(), (Vec2{0.5f, 0}));
    EXPECT_EQ(m->getFloat("_Glossiness"), 0.75f);
    EXPECT_EQ(m->getColor("_Tint"), (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(Assets::material("Models/Materials/3"), m);

    // errors is an exact count, so a complaint that is lost or repeated fails the case.
    struct Case {
        const char* name;
        const char* json;
        bool loads;
        int errors;
        const char* shader;
        Color color;
    };
    // Bad values cost only themselves: the second row has four of them, logs four errors and still
    // loads with defaults. An unknown shader becomes Standard while the colour beside it is kept.
    // Only text that is not a JSON object yields no material.
    const Case cases[] = {
        {"empty object: all defaults", "{}", true, 0, "Standard", Color::white()},
        {"wrong kinds keep defaults", R"({"shader": 3, "color": [1, 2], "textureScale": "big", "floats": {"a": "x"}})",
         true, 4, "Standard", Color::white()},
        {"unknown shader", R"({"shader": "Legacy/Diffuse", "color": [0, 1, 0, 1]})", true, 1, "Standard", {0, 1, 0, 1}},
        {"missing texture", R"({"mainTexture": "Models/Textures/99"})", true, 1, "Standard", Color::white()},
        {"not an object", "[1, 2, 3]", false, 1, "", {}},
        {"not JSON", "{\"shader\": ", false, 1, "", {}},
        {"empty file", "", false, 1, "", {}},
    };
    for (const Case& c : cases) {
        LogCapture logs;
        auto mat = Assets::parseMaterial(c.json, c.name);
        EXPECT_EQ(static_cast<bool>(mat), c.loads) << c.name;
        EXPECT_EQ(static_cast<int>(logs.errors().size()), c.errors) << c.name;
        // Rows that do not load have no material to compare, so their shader and colour are mere
        // fillers.
        if (mat) {
            EXPECT_EQ(mat->shader(), c.shader) << c.name;
            EXPECT_EQ(mat->color(), c.color) << c.name;
        }
    }
    LogCapture logs;
    EXPECT_EQ(Assets::material("Models/Materials/404"), nullptr);
    EXPECT_EQ(logs.errors().size(), 1u);
}

TEST(Assets, SceneLoadReleasesWhatOnlyTheCacheHolds) {
    MemoryFiles files;
    files.add("a.png", png(2, 2));
    files.add("b.png", png(2, 2));
    files.addText("m.json", R"({"mainTexture": "b"})");
    Engine engine;
    AssetRelease release;
    engine.addSystem(&release);
    // The scene builds nothing, so loading it serves only to trigger the release.
    engine.registerScene("S", [](Scene&) {});

    auto kept = Assets::sprite("a");
    Assets::material("m");  // held by nobody, and holds texture b
    Assets::sprite("missing");
    // The reads are a.png, m.json and the b.png it refers to; the missing sprite adds none.
    EXPECT_EQ(files.reads(), 3);
    engine.loadScene("S");
    // The local pointer keeps this sprite in use, so the scene load must leave it cached and the
    // count at 3.
    EXPECT_EQ(Assets::sprite("a"), kept);
    EXPECT_EQ(files.reads(), 3);
    Assets::material("m");
    EXPECT_EQ(files.reads(), 5);  // material and its texture read afresh
}

TEST(Assets, KeptPathsSurviveSceneLoadsUnheld) {
    MemoryFiles files;
    files.add("UI/Button.png", png(2, 2));
    files.add("List/0/Grey/1.png", png(2, 2));
    Engine engine;
    AssetRelease release;
    engine.addSystem(&release);
    engine.registerScene("S", [](Scene&) {});
    // Given in lower case while the file is under "UI/", so the prefix has to match without regard
    // to case.
    Assets::keepAcrossScenes("ui/");

    // A raw pointer keeps nothing alive, so only the cache can hold the button through the loads.
    // A new sprite could land at the same address by chance, which is why the read count is
    // checked as well.
    const Sprite* button = Assets::sprite("UI/Button").get();  // held by nobody after this line
    Assets::sprite("List/0/Grey/1");
    EXPECT_EQ(files.reads(), 2);
    engine.loadScene("S");
    // A second load shows that keeping a path is lasting and not used up by the first one.
    engine.loadScene("S");
    EXPECT_EQ(Assets::sprite("ui/button").get(), button);  // letter case ignored, not read again
    EXPECT_EQ(files.reads(), 2);
    Assets::sprite("List/0/Grey/1");
    EXPECT_EQ(files.reads(), 3);  // outside the kept path: released and read afresh
    Assets::clear();
}
