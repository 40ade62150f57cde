// The catalogue pictures drawn: every picture in colour and grey, and the shape test that keeps them apart.
#include "pictures/pictures.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "common/draw.h"
#include "pictures/kinds.h"
#include "pictures/replaced.h"

namespace assetgen::pics {

namespace {

// One drawing of (category, picture); salt 0 is the picture's own stream, a later salt a fresh one.
pg::Image drawPicture(int category, int picture, std::uint64_t salt, std::vector<Level3>* palette) {
    // The seed comes from category, picture number and salt alone, so drawing one picture uses up
    // no random numbers of another.
    std::uint64_t seed = seedOf(0x70696373ull, static_cast<std::uint64_t>(category), static_cast<std::uint64_t>(picture));
    if (salt) seed = seedOf(seed, salt);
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
    // The facing roll has its own generator, so it takes none of the numbers the kind draws from
    // the same seed. A redraw with a new salt rolls the facing again.
    if (category != kEventCategory && facing.chance(0.35f)) mirrorPic(p);
    return finish(p, palette);
}

struct Drawn {
    pg::Image image;
    std::vector<Level3> palette;
};

// Draws a whole category on the first request and returns the stored list after that. Pictures are
// built in number order because each is checked against those accepted before it, so changing
// picture 3 can change the salt, and the look, of later ones. The returned references outlast the
// adding of other categories, since std::map does not move its elements. A number not in
// kPictureCategories gets an empty list.
const std::vector<Drawn>& categoryPictures(int category) {
    static std::map<int, std::vector<Drawn>> drawn;
    auto [it, fresh] = drawn.try_emplace(category);
    if (!fresh) return it->second;
    int count = 0;
    for (const CategoryInfo& c : kPictureCategories)
        if (c.number == category) count = c.pictures;
    std::vector<Drawn>& pics = it->second;
    for (int m = 0; m < count; ++m) {
        // A drawing that repeats the shape of an earlier picture of the size is drawn again from a
        // fresh stream; the event's scenes are not cars and keep their own.
        constexpr std::uint64_t kTries = 64;
        for (std::uint64_t salt = 0;; ++salt) {
            Drawn d;
            d.image = drawPicture(category, m, salt, &d.palette);
            // The salt + 1 test ends the loop: at salt 63 the drawing is kept even if it resembles
            // an earlier picture. Both cheap tests come first, so the event's scenes are not
            // compared at all.
            const bool repeats = category != kEventCategory && salt + 1 < kTries &&
                                 std::any_of(pics.begin(), pics.end(), [&](const Drawn& e) { return sameShape(e.image, d.image); });
            if (!repeats) {
                pics.push_back(std::move(d));
                break;
            }
        }
    }
    return pics;
}

}  // namespace

// Takes the better of the plain and the mirrored comparison: 60 shared cells out of 80 covered
// give 0.75. The mirror matters because drawPicture flips some pictures at random.
double shapeOverlap(const pg::Image& a, const pg::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return 0;
    double best = 0;
    for (bool mirrored : {false, true}) {
        int both = 0, either = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const bool p = a.pixel32(x, y).a != 0, q = b.pixel32(mirrored ? a.width() - 1 - x : x, y).a != 0;
                both += p && q;
                either += p || q;
            }
        // Two fully transparent images count as identical, which also avoids dividing by zero.
        best = std::max(best, either ? static_cast<double>(both) / either : 1.0);
    }
    return best;
}

bool sameShape(const pg::Image& a, const pg::Image& b) { return shapeOverlap(a, b) > kMaxShapeOverlap; }

pg::Image colourPicture(int category, int picture, std::vector<Level3>* palette) {
    const auto& pics = categoryPictures(category);
    // Numbers outside the catalogue are still drawn, with salt 0, no store and no check for
    // repeats.
    if (picture < 0 || picture >= static_cast<int>(pics.size())) return drawPicture(category, picture, 0, palette);
    const Drawn& d = pics[static_cast<std::size_t>(picture)];
    if (palette) *palette = d.palette;
    return d.image;
}

pg::Image dailyPicture(int day, std::uint64_t salt, std::vector<Level3>* palette) {
    Rng pick(seedOf(0x6461696C79ull, static_cast<std::uint64_t>(day)));
    const int category = pick.range(0, 7);
    // Numbers past every catalogue picture's, so the day's stream is its own.
    return drawPicture(category, 100000 + day, seedOf(0x6461696C79ull, static_cast<std::uint64_t>(day), salt) | 1, palette);
}

pg::Image greyPicture(const pg::Image& colour) {
    pg::Image grey(colour.width(), colour.height(), pg::PixelFormat::RGBA32);
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x) {
            const pg::Color32 c = colour.pixel32(x, y);
            if (c.a == 0) continue;
            const float l = luma({c.r / 255.0f, c.g / 255.0f, c.b / 255.0f});
            // Luma 0 gives 238, 0.5 gives 247 (246.5 rounded up) and 1 gives 255, so dark paint
            // stays slightly darker.
            const auto v = static_cast<std::uint8_t>(std::lround(kGreyLow + (kGreyHigh - kGreyLow) * l));
            grey.setPixel32(x, y, {v, v, v, c.a});
        }
    return grey;
}

std::string colourPath(int c, int m) { return "List/" + std::to_string(c) + "/Color/" + std::to_string(m) + ".png"; }

std::string greyPath(int c, int m) {
    return "List/" + std::to_string(c) + "/Grey/" + std::to_string(m) + (content::isReplacedPicture(c, m) ? "n" : "") + ".png";
}


}  // namespace assetgen::pics
