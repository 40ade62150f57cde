// The library's tile of a picture not yet started, made from its pale grey rendition.
#include <gtest/gtest.h>

#include <vector>

#include "home/library_tile.h"
#include "platform/render/texture.h"

namespace {

pg::Image row(const std::vector<pg::Color32>& pixels) {
    pg::Image img(static_cast<int>(pixels.size()), 1, pg::PixelFormat::RGBA32);
    for (int x = 0; x < img.width(); ++x) img.setPixel32(x, 0, pixels[static_cast<std::size_t>(x)]);
    return img;
}

pg::Color32 grey(std::uint8_t v, std::uint8_t a = 255) { return {v, v, v, a}; }

}  // namespace

TEST(LibraryTile, SpreadsThePicturesOwnGreysOverTheWholeRange) {
    struct Case {
        const char* name;
        std::vector<pg::Color32> in;
        std::vector<pg::Color32> want;
    };
    const int mid = (kTileDark + kTileLight + 1) / 2;
    const auto d = static_cast<std::uint8_t>(kTileDark), l = static_cast<std::uint8_t>(kTileLight);
    const Case cases[] = {
        // The pale page of a packaged picture; the transparent pixel is neither the darkest nor kept.
        {"pale page", {grey(238), grey(254), grey(0, 0), grey(246)}, {grey(d), grey(l), grey(0, 0), grey(static_cast<std::uint8_t>(mid))}},
        // An imported picture's wider rendition comes out the same.
        {"imported", {grey(166), grey(242), grey(204)}, {grey(d), grey(l), grey(static_cast<std::uint8_t>(mid))}},
        // One grey has nothing to spread: the middle, not a division by nothing.
        {"one grey", {grey(240), grey(240)}, {grey(static_cast<std::uint8_t>(mid)), grey(static_cast<std::uint8_t>(mid))}},
        {"all transparent", {grey(250, 0)}, {grey(0, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pg::Image tile = libraryTile(row(c.in));
        ASSERT_EQ(tile.width(), static_cast<int>(c.want.size()));
        EXPECT_EQ(tile.filter(), pg::FilterMode::Nearest);
        for (int x = 0; x < tile.width(); ++x) {
            const pg::Color32 got = tile.pixel32(x, 0), want = c.want[static_cast<std::size_t>(x)];
            EXPECT_EQ(got.a, want.a) << x;
            if (want.a) {
                EXPECT_NEAR(got.r, want.r, 1) << x;
            }
        }
    }
    EXPECT_TRUE(libraryTile(pg::Image()).empty());
}

// The grey sprite is the colouring screen's too: the tile is a copy, the page stays pale.
TEST(LibraryTile, LeavesTheSharedGreySpriteAsItIs) {
    auto texture = pg::Texture::create(row({grey(238), grey(255)}), "List/1/Grey/4");
    auto sprite = pg::Sprite::create(texture, {0.5f, 0.5f}, 40);
    sprite->setName("List/1/Grey/4");
    auto tile = libraryTileSprite(sprite);
    ASSERT_TRUE(tile);
    EXPECT_NE(tile->texture(), texture);
    EXPECT_EQ(tile->name(), "List/1/Grey/4");
    EXPECT_EQ(tile->pixelsPerUnit(), 40);
    EXPECT_EQ(tile->texture()->image().pixel32(0, 0).r, kTileDark);
    EXPECT_EQ(texture->image().pixel32(0, 0).r, 238);
    EXPECT_EQ(libraryTileSprite(nullptr), nullptr);
}
