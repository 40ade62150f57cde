// Every palette a player colours with has colours they can tell apart: no two closer than
// pg::kMinPaletteDifference in CIEDE2000, in each shipped picture and in a set of imported photos.
// The smallest distance found is printed per category and per photo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/picture_import.h"
#include "platform/image/colour_difference.h"
#include "platform/image/png_codec.h"

namespace fs = std::filesystem;

namespace {

std::vector<pg::Color32> paletteOf(const pg::Image& img) {
    std::vector<pg::Color32> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            pg::Color32 p = img.pixel32(x, y);
            if (p.a == 0) continue;
            p.a = 255;
            if (std::none_of(out.begin(), out.end(), [&](const pg::Color32& q) { return q.r == p.r && q.g == p.g && q.b == p.b; }))
                out.push_back(p);
        }
    return out;
}

double smallestDifference(const std::vector<pg::Color32>& palette) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < palette.size(); ++i)
        for (std::size_t j = i + 1; j < palette.size(); ++j) best = std::min(best, pg::ciede2000(palette[i], palette[j]));
    return best;
}

TEST(PaletteDistance, EveryShippedPictureKeepsItsColoursApart) {
    const fs::path list = fs::path(PG_BINARY_DIR) / "assets" / "List";
    ASSERT_TRUE(fs::is_directory(list)) << list;
    int pictures = 0;
    for (const auto& category : fs::directory_iterator(list)) {
        const fs::path colour = category.path() / "Color";
        if (!fs::is_directory(colour)) continue;
        double smallest = std::numeric_limits<double>::infinity();
        std::string where;
        for (const auto& file : fs::directory_iterator(colour)) {
            const auto img = pg::loadPngFile(file.path());
            ASSERT_TRUE(img) << file.path();
            const double d = smallestDifference(paletteOf(*img));
            if (d < smallest) smallest = d, where = file.path().filename().string();
            EXPECT_GE(d, pg::kMinPaletteDifference) << file.path();
            ++pictures;
        }
        std::printf("category %s: smallest colour difference %.2f (picture %s)\n", category.path().filename().c_str(), smallest, where.c_str());
    }
    EXPECT_GT(pictures, 200);
}

// Photo-like pictures, each with the near colours real photos have: soft gradients, foliage in
// neighbouring greens, a sunset, grey tarmac, a little noise everywhere.
pg::Image photo(int kind, int w = 240, int h = 180) {
    pg::Image img(w, h, pg::PixelFormat::RGBA32);
    unsigned seed = 11u + static_cast<unsigned>(kind);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int n = static_cast<int>((seed >> 16) % 11) - 5;
            auto c = [n](double v) { return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v) + n, 0, 255)); };
            const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
            pg::Color32 p{};
            switch (kind) {
            case 0:  // park: sky, three bands of foliage, a path
                p = v < 0.3 ? pg::Color32{c(120 + 60 * v), c(170 + 50 * v), c(235), 255}
                    : v < 0.8 ? pg::Color32{c(40 + 30 * std::sin(u * 9)), c(110 + 40 * std::sin(u * 5 + v * 7)), c(45), 255}
                              : pg::Color32{c(170), c(150), c(110), 255};
                break;
            case 1:  // sunset over the sea
                p = v < 0.55 ? pg::Color32{c(250), c(120 + 110 * v), c(60 + 120 * v), 255}
                             : pg::Color32{c(30 + 40 * u), c(60 + 30 * u), c(110 + 40 * (1 - v)), 255};
                break;
            case 2:  // a grey car on grey tarmac under a white sky
                p = v < 0.35 ? pg::Color32{c(230), c(232), c(236), 255}
                    : (v < 0.7 && u > 0.2 && u < 0.8) ? pg::Color32{c(120 + 40 * u), c(125 + 40 * u), c(130 + 40 * u), 255}
                                                       : pg::Color32{c(90 + 30 * v), c(90 + 30 * v), c(95 + 30 * v), 255};
                break;
            default:  // pale pastel wall with a pale blue door
                p = (u > 0.4 && u < 0.6 && v > 0.3) ? pg::Color32{c(200), c(220), c(240), 255}
                                                     : pg::Color32{c(245), c(235 - 20 * v), c(200 + 20 * u), 255};
                break;
            }
            img.setPixel32(x, y, p);
        }
    return img;
}

TEST(PaletteDistance, AnImportMergesColoursTooCloseToTellApart) {
    const char* names[] = {"park", "sunset", "grey car", "pastel wall"};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(names[kind]);
        const auto made = picture_import::makePuzzle(pg::encodePng(photo(kind)));
        ASSERT_TRUE(made.puzzle) << made.message;
        const auto palette = paletteOf(made.puzzle->colour);
        const double d = smallestDifference(palette);
        std::printf("photo %s: %zu colours, smallest colour difference %.2f\n", names[kind], palette.size(), d);
        EXPECT_GE(palette.size(), 3u) << "merging keeps the picture's main colours";
        EXPECT_GE(d, pg::kMinPaletteDifference);
    }
}

}  // namespace
