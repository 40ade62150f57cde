// "contactsheet": every colour picture tiled with its number, for people to look at all of them at once.
// Not a game asset: a full run skips it (assetgen --only contactsheet writes it).
#include <algorithm>
#include <string>

#include "common/draw.h"
#include "common/generator.h"
#include "pictures/pictures.h"
#include "platform/image/png_codec.h"

namespace assetgen::pics {
namespace {

// Keeps a picture with the number printed under it, so the label stays correct however the tiles
// are laid out.
struct Tiled {
    int number;
    pg::Image img;
};

// Works in two passes: the first counts tile rows so the raster can be sized, the second draws
// with the same rounding-up division. With 12 columns, 13 pictures give (13 + 11) / 12 = 2 rows.
// An empty group takes no tile rows but keeps its 22-pixel header.
Raster sheet(const std::vector<std::pair<const CategoryInfo*, std::vector<Tiled>>>& groups, int cols, int tileW, int tileH,
             int maxScale) {
    int rows = 0;
    for (auto& g : groups) rows += (static_cast<int>(g.second.size()) + cols - 1) / cols;
    const int header = 22;
    Raster r(cols * tileW + 8, rows * tileH + static_cast<int>(groups.size()) * header + 8);
    r.fill(rgba(0xE4E8EE));
    int y = 4;
    for (auto& [cat, pics] : groups) {
        r.text(8, static_cast<float>(y + 4), 2, std::to_string(cat->number) + " " + cat->name, rgba(0x202838));
        y += header;
        for (std::size_t i = 0; i < pics.size(); ++i) {
            const int tx = 4 + static_cast<int>(i % static_cast<std::size_t>(cols)) * tileW, ty = y + static_cast<int>(i / static_cast<std::size_t>(cols)) * tileH;
            r.roundRect(static_cast<float>(tx + 2), static_cast<float>(ty + 2), static_cast<float>(tx + tileW - 2), static_cast<float>(ty + tileH - 2), 6,
                        rgba(0xFFFFFF));
            const pg::Image& img = pics[i].img;
            // Whole-number scaling keeps pixels square. A 100 by 50 picture in a 420 by 210 tile
            // gets min(408 / 100, 184 / 50) = 3. The lower bound of 1 means an oversized picture
            // spills out of its tile instead of vanishing.
            const int s = std::clamp(std::min((tileW - 12) / img.width(), (tileH - 26) / img.height()), 1, maxScale);
            const int ox = tx + (tileW - img.width() * s) / 2, oy = ty + 6 + (tileH - 26 - img.height() * s) / 2;
            for (int py = 0; py < img.height(); ++py)
                for (int px = 0; px < img.width(); ++px) {
                    // Rows are read in reverse, so the image's last row lands at the top of the
                    // tile.
                    const pg::Color32 c = img.pixel32(px, img.height() - 1 - py);
                    if (c.a == 0) continue;
                    // One counter walks the s by s block: with s = 3, k = 5 is column 2, row 1.
                    // Partly transparent pixels come out opaque.
                    for (int k = 0; k < s * s; ++k) r.put(ox + px * s + k % s, oy + py * s + k / s, {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1});
                }
            r.textCentred(static_cast<float>(tx + tileW / 2), static_cast<float>(ty + tileH - 18), 2, std::to_string(pics[i].number), rgba(0x405070));
        }
        y += (static_cast<int>(pics.size()) + cols - 1) / cols * tileH;
    }
    return r;
}

void generateContactSheet(AssetWriter& out) {
    std::vector<std::pair<const CategoryInfo*, std::vector<Tiled>>> all;
    for (const CategoryInfo& cat : kPictureCategories) {
        std::vector<Tiled> pics;
        for (int m = 0; m < cat.pictures; ++m) pics.push_back({m, colourPicture(cat.number, m)});
        // a large sheet per category, for looking closely
        out.writeBytes("contact/" + std::to_string(cat.number) + ".png",
                       pg::encodePng(sheet({{&cat, pics}}, 4, 420, 210, 6).toImage()));
        // The move must come after the category's own sheet is written, because that call still
        // reads pics.
        all.emplace_back(&cat, std::move(pics));
    }
    out.writeBytes("contact/pictures.png", pg::encodePng(sheet(all, 12, 140, 90, 2).toImage()));
}

}  // namespace

ASSETGEN_REGISTER("contactsheet", generateContactSheet);

}  // namespace assetgen::pics
