// Generated pictures, catalogue lists, sprites and sounds checked against the rules the game applies to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/generator.h"
#include "core/artwork_files.h"
#include "core/daily_picture.h"
#include "core/global_values.h"
#include "home/cell_view.h"
#include "home/library_tile.h"
#include "pictures/pictures.h"
#include "pictures/replaced.h"
#include "platform/audio/wav.h"
#include "platform/core/resources.h"
#include "platform/image/png_codec.h"
#include "platform/storage/data_folder.h"
#include "sounds/sound_paths.h"
#include "sprites/sprite_paths.h"

namespace {

namespace fs = std::filesystem;
using assetgen::pics::kPictureCategories;

// The pixel-art screen's highlight colour, (215, 215, 215).
constexpr int kHighlightGrey = 215;

// Reads the whole file as bytes, in binary mode so that nothing is converted. A file that can't be
// opened gives an empty vector, not an error.
std::vector<std::uint8_t> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The puzzle's own colour identity: each channel x10 rounded half to even, as the game reads it.
struct Quantised {
    int r, g, b, a;
    // The defaulted comparison orders by r, g, b and a in turn, which lets std::set hold each
    // puzzle colour once.
    auto operator<=>(const Quantised&) const = default;
};
Quantised quantised(pg::Color32 c) {
    // Maps 0 to 255 onto the steps 0 to 10: 51 gives exactly 2, 64 gives about 2.51 and so 3, and
    // 255 gives 10. Drawn colours that round to the same four steps are one colour to the puzzle.
    auto q = [](std::uint8_t v) { return static_cast<int>(std::nearbyint(v * (1.0f / 255.0f) * 10.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

// What makes a picture a playable puzzle: all-or-nothing cells on the 0.1 grid, a grey rendition
// lighter than the highlight, six to thirty colours a player can tell apart.
void expectPlayablePuzzle(const pg::Image& colour, const pg::Image& grey) {
    ASSERT_EQ(colour.format(), pg::PixelFormat::RGBA32);
    // The sizes must agree before the loops, which read both pictures at the same coordinates.
    ASSERT_EQ(colour.width(), grey.width());
    ASSERT_EQ(colour.height(), grey.height());
    EXPECT_LE(colour.width(), 128);
    EXPECT_LE(colour.height(), 128);
    std::set<Quantised> palette;
    int opaque = 0, greySum = 0;
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x) {
            const pg::Color32 c = colour.pixel32(x, y), g = grey.pixel32(x, y);
            // cells are all-or-nothing: no half-transparent pixel the scan could read either way
            ASSERT_TRUE(c.a == 0 || c.a == 255) << x << "," << y;
            ASSERT_EQ(c.a, g.a) << x << "," << y;
            // Clear cells are not part of the puzzle. They count neither towards the palette nor
            // towards the average grey.
            if (c.a == 0) continue;
            ++opaque;
            // The step found here is turned back into a channel value below. Step 3 is 76.5, which
            // is drawn as 77, and 77 rounds to step 3 again, so the colour survives the trip.
            const Quantised q = quantised(c);
            palette.insert(q);
            // drawn exactly on the 0.1 grid, so the puzzle colour is the drawn colour
            EXPECT_EQ(c.r, static_cast<std::uint8_t>(std::lround(q.r * 25.5))) << x << "," << y;
            ASSERT_TRUE(g.r == g.g && g.g == g.b);
            // lighter than the highlight grey everywhere, so a highlighted cell reads darker
            ASSERT_GE(g.r - kHighlightGrey, 13) << x << "," << y;
            greySum += g.r;
        }
    // Reported without leaving the function, so the average below still runs for an empty picture
    // and guards its own division. Each grey has to be at least 228, and the average has to reach
    // 240.
    EXPECT_GT(opaque, 0);
    // and clearly so on the whole picture
    EXPECT_GE(greySum / std::max(opaque, 1) - kHighlightGrey, 25);
    EXPECT_GE(palette.size(), 6u);
    EXPECT_LE(palette.size(), 30u);
    // Visits every pair of colours once, starting the inner loop just after the outer one.
    for (auto a = palette.begin(); a != palette.end(); ++a)
        for (auto b = std::next(a); b != palette.end(); ++b) {
            // The distance is the largest step difference in a single channel. (5, 3, 3) and (6,
            // 4, 4) are only 1 apart and fail, although three channels differ; (5, 3, 3) and (5,
            // 5, 3) are 2 apart and pass.
            const int d = std::max({std::abs(a->r - b->r), std::abs(a->g - b->g), std::abs(a->b - b->b)});
            EXPECT_GE(d, 2) << "palette colours too close to tell apart";
        }
}

// Runs the named generators in the order given, into one folder. An unknown name throws from at(),
// so a misspelling can't pass as empty output.
void runGenerators(const fs::path& dir, std::initializer_list<const char*> names) {
    assetgen::AssetWriter out(dir.string());
    for (const char* n : names) assetgen::generators().at(n)(out);
}

// Generates the pictures, lists, sprites and sounds once, and every test then reads the files from
// the shared folder. A test that needs other contents makes a folder of its own, as the repeat-run
// test does, or a subfolder, as the daily one does.
class PictureAssets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The seed can be the same in two runs, so the address of a static variable is added to
        // tell their folders apart.
        dir_ = fs::temp_directory_path() / ("pg_pictures_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(&dir_)));
        fs::remove_all(dir_);
        runGenerators(dir_, {"pictures", "catalogue", "sprites", "sounds"});
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // Gives an empty optional when the picture can't be loaded, so callers check it before
    // dereferencing.
    static std::optional<pg::Image> png(const std::string& rel) { return pg::loadPngFile(dir_ / rel); }
    static nlohmann::json json(const std::string& rel) { return nlohmann::json::parse(readAll(dir_ / rel)); }

    static inline fs::path dir_;
};

TEST_F(PictureAssets, EveryPictureIsAPlayablePuzzleWithAMatchingGreyRendition) {
    int checked = 0;
    for (const auto& cat : kPictureCategories)
        for (int m = 0; m < cat.pictures; ++m) {
            SCOPED_TRACE("category " + std::to_string(cat.number) + " picture " + std::to_string(m));
            // A replaced picture is stored with an "n" after its number, as in "Grey/3n.png". The
            // two existence checks below demand exactly one of the two names, since a leftover
            // plain file would be picked up first.
            const bool replaced = content::isReplacedPicture(cat.number, m);
            const std::string base = "List/" + std::to_string(cat.number) + "/Grey/" + std::to_string(m);
            // a replaced picture's grey sprite exists only under the "n" name, so the game's fallback is taken
            EXPECT_EQ(fs::exists(dir_ / (base + ".png")), !replaced);
            EXPECT_EQ(fs::exists(dir_ / (base + "n.png")), replaced);
            const auto colour = png("List/" + std::to_string(cat.number) + "/Color/" + std::to_string(m) + ".png");
            const auto grey = png(base + (replaced ? "n" : "") + ".png");
            ASSERT_TRUE(colour && grey);
            expectPlayablePuzzle(*colour, *grey);
            // Counted even when the picture breaks a puzzle rule, because a failed assertion in
            // the helper only leaves the helper. The total below therefore speaks about how many
            // pictures exist, not how many are good.
            ++checked;
        }
    // As many as the game counts on: the library's pictures and the event's.
    EXPECT_EQ(checked, std::accumulate(GlobalValues::totalModels.begin(), GlobalValues::totalModels.end(), 0) +
                           GlobalValues::totalSpecialEventImages);
}

// On the library's white card a picture not yet started must show its parts, not only its outline:
// where two colours meet, their greys in the tile (as drawn, tinted) differ enough to see.
TEST_F(PictureAssets, LibraryTilesShowWherePartsMeet) {
    const pg::Color& t = kGreyPictureTint;
    // Brightness of a tile pixel after the tint has been multiplied in, with the usual weights for
    // red, green and blue. Green counts most because the eye is most sensitive to it.
    auto drawn = [&](pg::Color32 c) { return 0.299f * c.r * t.r + 0.587f * c.g * t.g + 0.114f * c.b * t.b; };
    double worstMean = 1e9, sumMean = 0;
    int pictures = 0;
    for (const auto& cat : kPictureCategories)
        for (int m = 0; m < cat.pictures; ++m) {
            SCOPED_TRACE("category " + std::to_string(cat.number) + " picture " + std::to_string(m));
            const auto colour = png("List/" + std::to_string(cat.number) + "/Color/" + std::to_string(m) + ".png");
            const auto grey = png(assetgen::pics::greyPath(cat.number, m));
            ASSERT_TRUE(colour && grey);
            // The contrast is measured on the tile the library builds from the grey picture, not
            // on the grey picture itself, while the colour picture tells where the parts meet.
            const pg::Image tile = libraryTile(*grey);
            double sum = 0;
            int edges = 0, faint = 0;
            for (int y = 0; y < colour->height(); ++y)
                for (int x = 0; x < colour->width(); ++x)
                    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                        const pg::Color32 a = colour->pixel32(x, y), b = colour->pixel32(x + dx, y + dy);
                        // Only pairs of opaque cells inside the picture count. The outline against
                        // the clear background is visible anyway and would raise the average
                        // without saying anything about the parts.
                        if (x + dx >= colour->width() || y + dy >= colour->height() || a.a == 0 || b.a == 0) continue;
                        // Two cells of the same colour belong to one part, so there is no edge
                        // between them to see.
                        if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
                        const float d = std::fabs(drawn(tile.pixel32(x, y)) - drawn(tile.pixel32(x + dx, y + dy)));
                        sum += d;
                        // Adds 1 when the two greys are less than 8 apart.
                        faint += d < 8;
                        ++edges;
                    }
            // Protects the division below; a picture without a single inner edge has no parts to
            // show.
            ASSERT_GT(edges, 0);
            const double mean = sum / edges;
            EXPECT_GE(mean, 25) << "parts hardly differ";
            // An average can hide many weak edges behind a few strong ones, so their number is
            // limited too. Of 100 edges, at most 33 may be faint.
            EXPECT_LE(faint, edges / 3) << "too many meeting colours look alike";
            worstMean = std::min(worstMean, mean);
            sumMean += mean;
            ++pictures;
        }
    // Stored in the test report, so that the contrast can be followed over time even while the
    // limits hold.
    RecordProperty("meanEdgeContrast", std::to_string(sumMean / pictures));
    RecordProperty("worstEdgeContrast", std::to_string(worstMean));
}

TEST_F(PictureAssets, PicturesWithinACategoryDiffer) {
    for (const auto& cat : kPictureCategories) {
        std::set<std::vector<std::uint8_t>> seen;
        // Identical files collapse into one entry of the set, so the set is smaller than the
        // category as soon as two pictures repeat.
        for (int m = 0; m < cat.pictures; ++m) seen.insert(readAll(dir_ / ("List/" + std::to_string(cat.number) + "/Color/" + std::to_string(m) + ".png")));
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(cat.pictures)) << "category " << cat.number;
    }
}

// Two pictures of one category with the same size must not be one shape in two paints: their opaque
// cells, compared as drawn and with one of them mirrored, share at most 85 % of their union.
TEST_F(PictureAssets, PicturesOfACategoryHaveDistinctShapes) {
    struct Mask {
        int w = 0, h = 0;
        std::vector<bool> cells;
        // Cells are stored row by row: with a width of 10, cell (2, 1) is number 12.
        bool at(int x, int y) const { return cells[static_cast<std::size_t>(y * w + x)]; }
    };
    // Share of the cells covered by either shape that both of them cover. 80 common cells out of
    // 100 give 0.8 and pass the limit; 90 give 0.9 and fail. Both masks must have the same size,
    // as b is read with a's coordinates.
    auto overlap = [](const Mask& a, const Mask& b, bool mirrored) {
        int both = 0, either = 0;
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) {
                const bool p = a.at(x, y), q = b.at(mirrored ? a.w - 1 - x : x, y);
                both += p && q;
                either += p || q;
            }
        // Two entirely clear pictures count as identical, which also avoids dividing by zero.
        return either ? static_cast<double>(both) / either : 1.0;
    };
    for (const auto& cat : kPictureCategories) {
        if (cat.number == assetgen::pics::kEventCategory) continue;
        std::vector<Mask> masks;
        for (int m = 0; m < cat.pictures; ++m) {
            const auto img = png("List/" + std::to_string(cat.number) + "/Color/" + std::to_string(m) + ".png");
            ASSERT_TRUE(img);
            Mask k{img->width(), img->height(), {}};
            for (int y = 0; y < k.h; ++y)
                for (int x = 0; x < k.w; ++x) k.cells.push_back(img->pixel32(x, y).a != 0);
            masks.push_back(std::move(k));
        }
        int alike = 0;
        std::string pairs;
        for (std::size_t a = 0; a < masks.size(); ++a)
            for (std::size_t b = a + 1; b < masks.size(); ++b) {
                // Required by the comparison, which has no notion of scaling or of cells outside a
                // mask.
                if (masks[a].w != masks[b].w || masks[a].h != masks[b].h) continue;
                // Mirroring one of the two is enough, since mirroring both gives the same result
                // as mirroring neither. Matching pairs are collected and reported together, so one
                // run shows every picture that needs a new shape.
                if (std::max(overlap(masks[a], masks[b], false), overlap(masks[a], masks[b], true)) > 0.85) {
                    ++alike;
                    pairs += " " + std::to_string(a) + "/" + std::to_string(b);
                }
            }
        EXPECT_EQ(alike, 0) << cat.name << ":" << pairs;
    }
}

TEST_F(PictureAssets, CatalogueListsCoverEveryPositionOfEveryCategory) {
    const std::vector<std::string> names = {"Bus", "Classic Cars", "Hyper Cars", "Jeeps", "SportsCar", "SuperCar", "Truck", "All"};
    // The game's own counts: a list shorter than them leaves library cells without a picture.
    const std::vector<int>& pictures = GlobalValues::totalModels;
    const std::vector<int>& models = GlobalValues::totalVoxelModels;
    // Takes its list by value, because it sorts it. Comparing with 0 to n - 1 catches gaps,
    // repeats, numbers out of range and a wrong length at once: {2, 0, 1} passes for n = 3, {0, 0,
    // 2} does not.
    auto isPermutation = [](std::vector<int> v, int n) {
        std::vector<int> want(static_cast<std::size_t>(n));
        std::iota(want.begin(), want.end(), 0);
        std::sort(v.begin(), v.end());
        return v == want;
    };
    const nlohmann::json def = json("LocalizationData/Paint GarageDefault.json");
    const nlohmann::json de = json("LocalizationData/Paint GarageDE.json");
    bool anyOrderDiffers = false;
    for (const nlohmann::json* list : {&def, &de}) {
        ASSERT_TRUE(list->at("countryName").is_string());
        const auto& cats = list->at("categories");
        // Must hold before the loop, which indexes the categories by position. The position is
        // also what ties a category to its name and to the game's counts.
        ASSERT_EQ(cats.size(), 8u);
        for (int c = 0; c < 8; ++c) {
            SCOPED_TRACE(names[static_cast<std::size_t>(c)]);
            EXPECT_EQ(cats[static_cast<std::size_t>(c)].at("categoryName"), names[static_cast<std::size_t>(c)]);
            const auto images = cats[static_cast<std::size_t>(c)].at("imagesList").get<std::vector<int>>();
            const auto voxels = cats[static_cast<std::size_t>(c)].at("voxelsList").get<std::vector<int>>();
            EXPECT_TRUE(isPermutation(images, pictures[static_cast<std::size_t>(c)]));
            EXPECT_TRUE(isPermutation(voxels, models[static_cast<std::size_t>(c)]));
            // One differing category is enough. The lists hold the same numbers, as both are
            // permutations of the same range, so a difference can only be one of order.
            if (list == &de && images != def["categories"][static_cast<std::size_t>(c)]["imagesList"].get<std::vector<int>>()) anyOrderDiffers = true;
        }
    }
    EXPECT_TRUE(anyOrderDiffers) << "the country list should show a different order somewhere";
    // the default edition moves some pictures away from their own position
    EXPECT_NE(def["categories"][1]["imagesList"].get<std::vector<int>>(), [] {
        // Builds the plain order 0 to 51 for the second category. The length has to match that
        // category's picture count, because a list of another length would differ whatever its
        // order.
        std::vector<int> v(52);
        std::iota(v.begin(), v.end(), 0);
        return v;
    }());
}

TEST_F(PictureAssets, EveryListedSpriteAndSoundLoads) {
    using namespace content::sprites;
    std::vector<std::string> sprites = {std::string(kLibraryCover), std::string(kNewBadge), std::string(kModelBadge), std::string(kAppIcon),
                                        std::string(kAppIconSmall), std::string(kIdleHand), std::string(kPaletteButton),
                                        std::string(kPaletteButtonRing), std::string(kPaletteButtonOutline), std::string(kProgressRing), std::string(kGridCell),
                                        std::string(kWhite), std::string(kCircle), std::string(kRoundedRect), std::string(kPanel)};
    // Each of these is a pair of sprites, and both have to exist.
    for (auto pair : {kBrushSprites, kPaintBucketSprites, kMusicSprites, kSoundSprites, kToggleSprites})
        for (int i = 0; i < 2; ++i) sprites.emplace_back(pair[i]);
    for (auto page : kTutorialPages) sprites.emplace_back(page);
    for (int b = 0; b < kBannerCount; ++b) sprites.push_back(std::string(kBannerPrefix) + std::to_string(b));
    for (int g = 0; g < kPromoGames; ++g) {
        sprites.push_back(std::string(kAdsPrefix) + std::to_string(g) + "Ad");
        sprites.push_back(std::string(kPromoBannerPrefix) + std::to_string(g));
        sprites.push_back(std::string(kPromosPrefix) + std::to_string(g) + "Ad");
    }
    for (const auto& s : sprites) {
        const auto img = png(s + ".png");
        ASSERT_TRUE(img) << s;
        EXPECT_EQ(img->format(), pg::PixelFormat::RGBA32) << s;
    }
    // Both names are in the list checked above, where a failed load ends the test, so the pictures
    // can be dereferenced here without a further check.
    const auto icon = png(std::string(kAppIcon) + ".png"), small = png(std::string(kAppIconSmall) + ".png");
    EXPECT_EQ(icon->width(), 512);
    EXPECT_EQ(small->width(), 64);
    // nine-slice borders must leave a stretchable middle
    const auto rr = png(std::string(kRoundedRect) + ".png");
    EXPECT_LT(kRoundedRectBorder.left + kRoundedRectBorder.right, rr->width());
    const auto panel = png(std::string(kPanel) + ".png");
    // The top and bottom borders keep their size when the panel is stretched, so at least one row
    // has to remain between them.
    EXPECT_LT(kPanelBorder.bottom + kPanelBorder.top, panel->height());

    using namespace content::sounds;
    std::vector<std::string_view> effects = {kClick, kColor, kColorButton, kCompletion, kSuccess, kHorn, kStarting};
    for (auto s : effects) {
        const auto wav = pg::decodeWav(readAll(dir_ / (std::string(s) + ".wav")));
        ASSERT_TRUE(wav) << s;
        EXPECT_EQ(wav->channels, 1);
        EXPECT_GT(wav->pcm.size(), 100u) << s;
        // Less than three seconds of samples: at a rate of 44100 that is fewer than 132300. The
        // length can be compared directly because the sound has just been checked to have one
        // channel.
        EXPECT_LT(wav->pcm.size(), static_cast<std::size_t>(wav->sampleRate * 3)) << s << " should be short";
    }
    for (auto s : kTracks) {
        const auto wav = pg::decodeWav(readAll(dir_ / (std::string(s) + ".wav")));
        ASSERT_TRUE(wav) << s;
        // One sample per moment, so samples divided by the rate gives seconds. The cast keeps the
        // fraction, without which 30.9 seconds would pass as 30.
        const double seconds = static_cast<double>(wav->pcm.size()) / wav->sampleRate;
        EXPECT_GE(seconds, 15.0) << s;
        EXPECT_LE(seconds, 30.0) << s;
        // a loop must not click: its last sample runs on into its first
        EXPECT_LT(std::abs(wav->pcm.back() - wav->pcm.front()), 4000) << s;
    }
}

TEST_F(PictureAssets, GeneratingAgainGivesTheSameBytes) {
    // A folder beside the first one, so both results exist at the same time and can be compared.
    // The suite's teardown does not know about it, which is why the test removes it itself.
    const fs::path again = dir_.string() + "_again";
    fs::remove_all(again);
    runGenerators(again, {"pictures", "catalogue", "sprites", "sounds"});
    // A sample from each of the four generators rather than every file, including one grey picture
    // stored under its "n" name.
    for (const char* rel : {"List/1/Color/7.png", "List/4/Grey/3.png", "List/20/Color/0.png", "List/6/Grey/3n.png",
                            "LocalizationData/Paint GarageDE.json", "UI/AppIcon.png", "Banner/2.png", "Music/Track1.wav", "Sounds/Starting.wav"}) {
        EXPECT_EQ(readAll(dir_ / rel), readAll(again / rel)) << rel;
    }
    fs::remove_all(again);
}

// The picture of the day: every date its own picture, from the date alone, playable like the shipped
// ones, its silhouette apart from every shipped picture of its size, drawn once and then read back.
TEST_F(PictureAssets, EachDayGetsItsOwnPlayablePictureMadeOnceFromTheDateAlone) {
    pg::Resources::instance().setFileLoader([](std::string_view path, const std::vector<std::string>&) {
        return pg::DataFolder::readFileAbsolute(dir_ / (std::string(path) + ".png"));
    });
    // Each folder plays the part of a separate device with an empty cache of its own.
    auto folderFor = [](const char* name) { return std::make_unique<pg::DataFolder>(dir_ / name); };
    const auto first = folderFor("daily-a"), second = folderFor("daily-b");
    // The first moment is one second after midnight and the second is one second before the end of
    // the next day, almost 48 hours later. Their day numbers must still differ by exactly 1, so
    // the number has to follow the calendar date and not the hours passed.
    const int days[] = {daily::dayNumber(pg::toLocalSeconds({2027, 1, 3, 0, 0, 1})),
                        daily::dayNumber(pg::toLocalSeconds({2027, 1, 4, 23, 59, 59})),
                        daily::dayNumber(pg::toLocalSeconds({2027, 6, 15, 12, 0, 0}))};
    EXPECT_EQ(days[1], days[0] + 1);
    // Collects the bytes of each day's picture. Three entries at the end prove that no two of the
    // days share one.
    std::set<std::vector<std::uint8_t>> pictures;
    for (int day : days) {
        SCOPED_TRACE("day " + std::to_string(day));
        // The data folder is global, so it has to be switched before ensure, which works on
        // whichever folder is current.
        setDataFolder(first.get());
        ASSERT_TRUE(daily::ensure(day));
        const auto bytes = *first->readFile(daily::colourFile(day));
        pictures.insert(bytes);
        const auto colour = pg::decodePng(bytes), grey = pg::decodePng(*first->readFile(daily::greyFile(day)));
        ASSERT_TRUE(colour && grey);
        expectPlayablePuzzle(*colour, *grey);
        // Compared with every shipped picture, the event's included, by the generator's own shape
        // rule and not by colour.
        for (const auto& cat : kPictureCategories)
            for (int m = 0; m < cat.pictures; ++m) {
                const auto shipped = png("List/" + std::to_string(cat.number) + "/Color/" + std::to_string(m) + ".png");
                EXPECT_FALSE(assetgen::pics::sameShape(*shipped, *colour)) << "repeats " << cat.number << "/" << m;
            }
        // Another player's device makes the same picture that day.
        setDataFolder(second.get());
        ASSERT_TRUE(daily::ensure(day));
        EXPECT_EQ(*second->readFile(daily::colourFile(day)), bytes);
        // The cache is read, not drawn again, and the library reads it as picture `day` of its category.
        second->writeFileAtomic(daily::colourFile(day), pg::encodePng(*grey));
        // The grey picture was just stored in place of the coloured one as a marker. If ensure
        // drew the day again, the coloured picture would return and the next comparison would
        // fail.
        ASSERT_TRUE(daily::ensure(day));
        EXPECT_EQ(*second->readFile(daily::colourFile(day)), pg::encodePng(*grey));
        // The loader is given no other loader to fall back on, so the bytes can only come from the
        // daily pictures. It has to find the day from the number at the end of the path.
        const auto served = daily::servingDaily(nullptr)("List/31/Color/" + std::to_string(day), {".png"});
        EXPECT_EQ(served, second->readFile(daily::colourFile(day)));
    }
    EXPECT_EQ(pictures.size(), 3u);
    // A day whose cache is gone (a backup restored elsewhere) is drawn again when the screen asks for it.
    const auto third = folderFor("daily-c");
    // This folder is empty and ensure is not called, so the request itself has to make the
    // picture. The result must equal the one the first folder received earlier.
    setDataFolder(third.get());
    const auto served = daily::servingDaily(nullptr)("List/31/Color/" + std::to_string(days[2]), {".png"});
    EXPECT_EQ(served, first->readFile(daily::colourFile(days[2])));
    // The global pointer refers to folders owned by this test, so it is cleared before they are
    // destroyed at the end of the scope. The file loader is reset for the same reason: later code
    // must not read from this suite's folder.
    setDataFolder(nullptr);
    pg::Resources::instance().setFileLoader(nullptr);
}

}  // namespace
