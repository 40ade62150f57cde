// The "pictures" generator: every catalogue picture in colour and grey.
#include "pictures/pictures.h"

#include <algorithm>
#include <cmath>

#include "common/draw.h"
#include "common/generator.h"
#include "pictures/kinds.h"
#include "pictures/replaced.h"
#include "platform/image/png_codec.h"

namespace assetgen::pics {

pg::Image colourPicture(int category, int picture, std::vector<Level3>* palette) {
    const std::uint64_t seed = seedOf(0x70696373ull, static_cast<std::uint64_t>(category), static_cast<std::uint64_t>(picture));
    Pic p = [&] {
        switch (category) {
        case 0: return bus(picture, seed);
        case 1: return classicCar(picture, seed);
        case 2: return hyperCar(picture, seed);
        case 3: return jeep(picture, seed);
        case 4: return sportsCar(picture, seed);
        case 5: return superCar(picture, seed);
        case 6: return truck(picture, seed);
        default: return winterScene(picture, seed);
        }
    }();
    // Facing varies so that neighbours in the library do not all point the same way.
    Rng facing(seed ^ 0xFACEull);
    if (category != kEventCategory && facing.chance(0.35f)) mirrorPic(p);
    return finish(p, palette);
}

pg::Image greyPicture(const pg::Image& colour) {
    pg::Image grey(colour.width(), colour.height(), pg::PixelFormat::RGBA32);
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x) {
            const pg::Color32 c = colour.pixel32(x, y);
            if (c.a == 0) continue;
            const float l = luma({c.r / 255.0f, c.g / 255.0f, c.b / 255.0f});
            const auto v = static_cast<std::uint8_t>(std::lround(kGreyLow + (kGreyHigh - kGreyLow) * l));
            grey.setPixel32(x, y, {v, v, v, c.a});
        }
    return grey;
}

std::string colourPath(int c, int m) { return "List/" + std::to_string(c) + "/Color/" + std::to_string(m) + ".png"; }

std::string greyPath(int c, int m) {
    return "List/" + std::to_string(c) + "/Grey/" + std::to_string(m) + (content::isReplacedPicture(c, m) ? "n" : "") + ".png";
}

namespace {
void generatePictures(AssetWriter& out) {
    for (const CategoryInfo& cat : kPictureCategories)
        for (int m = 0; m < cat.pictures; ++m) {
            const pg::Image colour = colourPicture(cat.number, m);
            out.writeBytes(colourPath(cat.number, m), pg::encodePng(colour));
            out.writeBytes(greyPath(cat.number, m), pg::encodePng(greyPicture(colour)));
        }
}
}  // namespace

ASSETGEN_REGISTER("pictures", generatePictures);

}  // namespace assetgen::pics
