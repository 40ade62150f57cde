// The player's own picture through its whole life on disk: imported, coloured, left, reopened, restarted, deleted.
#include <gtest/gtest.h>

#include "core/colouring_order.h"
#include "core/picture_import.h"
#include "pixel_fixture.h"

namespace pi = picture_import;

class Imported : public PixelFixture {
protected:
    void SetUp() override {
        PixelFixture::SetUp();
        // The game's loader serves imported pictures beside the packaged ones.
        auto packaged = [this](std::string_view path, const std::vector<std::string>&) -> std::optional<std::vector<std::uint8_t>> {
            auto it = assets.find(pg::resourceKey(path));
            if (it == assets.end()) return std::nullopt;
            return it->second;
        };
        pg::Resources::instance().setFileLoader(pi::servingImports(packaged));
    }
    // 30 x 20: a blue sky over a red band, with transparent corners.
    static std::vector<std::uint8_t> photoPng() {
        pg::Image img(30, 20, pg::PixelFormat::RGBA32);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                pg::Color32 p = y < 8 ? pg::Color32{210, 40, 40, 255} : pg::Color32{80, 150, 240, 255};
                if ((x < 3 || x >= 27) && (y < 3 || y >= 17)) p.a = 0;
                img.setPixel32(x, y, p);
            }
        return pg::encodePng(img);
    }
};

TEST_F(Imported, ColouredLeftReopenedRestartedAndDeletedLikeACataloguePicture) {
    const auto bytes = photoPng();
    const auto first = pi::importBytes(bytes);
    ASSERT_TRUE(first.model);
    const int m = *first.model;
    EXPECT_TRUE(data->exists(pi::colourFile(m)));
    EXPECT_TRUE(data->exists(pi::greyFile(m)));
    EXPECT_EQ(store.getString("Progress", ""), "30-" + std::to_string(m));  // in My Work at once
    EXPECT_EQ(*pi::importBytes(bytes).model, m + 1);                        // a second import is a second picture

    auto& g = open(pi::kImportedCategory, m);
    ASSERT_EQ(g.width(), 30);
    ASSERT_EQ(g.height(), 20);
    EXPECT_EQ(g.mapping.size(), 2u);
    EXPECT_EQ(g.totalPixels, 30 * 20 - 4 * 9);  // the transparent corners are empty cells
    tapCell(5, 0);
    tapCell(6, 0);
    g.back();
    seconds(1.5f);
    const std::string c = "List/30/";
    EXPECT_TRUE(data->exists(c + std::to_string(m) + "c.png"));
    EXPECT_TRUE(data->exists(c + std::to_string(m) + ".png"));
    EXPECT_GT(store.getFloat("P30-" + std::to_string(m), 0), 0.0f);

    auto& again = open(pi::kImportedCategory, m);
    EXPECT_EQ(again.totalColorPixels, 2);
    EXPECT_EQ(again.colorTexture->image().pixel32(5, 0).a, 255);

    // Restart: progress and colouring order go, the picture stays to colour again.
    artwork::deletePicture(pi::kImportedCategory, m);
    EXPECT_FALSE(data->exists(c + std::to_string(m) + "c.png"));
    EXPECT_FALSE(data->exists(colouring_order::orderFile(pi::kImportedCategory, m)));
    EXPECT_FALSE(store.hasKey("P30-" + std::to_string(m)));
    EXPECT_TRUE(data->exists(pi::colourFile(m)));
    EXPECT_EQ(open(pi::kImportedCategory, m).totalColorPixels, 0);
    // Delete: the home screen removes the picture's own files as well.
    pi::deleteStoredPicture(m);
    EXPECT_FALSE(data->exists(pi::colourFile(m)));
    EXPECT_FALSE(data->exists(pi::greyFile(m)));
    EXPECT_EQ(pi::storedPictures(), std::vector<int>{m + 1});
    // A number is never given twice, even after the last picture goes.
    pi::deleteStoredPicture(m + 1);
    EXPECT_EQ(*pi::importBytes(bytes).model, m + 2);
}
