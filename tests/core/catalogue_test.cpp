// The catalogue: display orders (voxel models interleaved, "All" dealt round-robin) and the localized image lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/category_so.h"
#include "core/daily_picture.h"
#include "core/global_values.h"
#include "core/image_catalogue.h"
#include "platform/core/resources.h"
#include "platform/storage/preference_store.h"
#include "support/testdata.h"

namespace {

// An entry's order field is 1 for a voxel model and 0 for a picture; the result lists where the
// models stand in the display order.
std::vector<int> voxelPositions(const std::vector<OrderIndexPair>& order) {
    std::vector<int> out;
    for (std::size_t g = 0; g < order.size(); ++g)
        if (order[g].order == 1) out.push_back(static_cast<int>(g));
    return out;
}

// Multiples of step up to and including last: every(4, 64) gives 4, 8, ... 64, which is 16
// positions.
std::vector<int> every(int step, int last) {
    std::vector<int> v;
    for (int i = step; i <= last; i += step) v.push_back(i);
    return v;
}

}  // namespace

TEST(Catalogue, OrdersOfEveryCategory) {
    GlobalValues::reset();
    CategorySO so;
    so.build();
    struct Case {
        int category;
        std::vector<int> voxels;  // positions of the models placed among the pictures
    };
    // Categories with an empty list place no models at all. In category 4 they stand at 6, 12, ...
    // 54, nine in total.
    const Case cases[] = {{0, {}},  {1, every(4, 64)}, {2, {}}, {3, every(4, 24)},
                          {4, every(6, 54)}, {5, {}}, {6, {}}};
    // Starts at 1 for the picture of the day, which "All" holds in addition to the entries of the
    // seven categories.
    std::size_t dealt = 1;
    for (const auto& c : cases) {
        const auto& order = so.categories[static_cast<std::size_t>(c.category)].subOrder;
        // Every picture once, and the models placed among them.
        EXPECT_EQ(order.size(), static_cast<std::size_t>(GlobalValues::totalModels[static_cast<std::size_t>(c.category)]) + c.voxels.size())
            << c.category;
        dealt += order.size();
        EXPECT_EQ(voxelPositions(order), c.voxels) << c.category;
        // Pictures and models each count up from 0 in order; every entry keeps its category.
        int img = 0, vox = 0;
        // The two counters run separately, so a model between two pictures must not use up a
        // picture number.
        for (const auto& e : order) {
            EXPECT_EQ(e.category, c.category);
            EXPECT_EQ(e.index, e.order == 0 ? img++ : vox++);
        }
    }
    const auto& all = so.categories[7];
    EXPECT_EQ(all.categoryName, "All");
    EXPECT_EQ(all.totalImages, -1);
    // Every entry dealt, after the picture of the day in front.
    EXPECT_EQ(all.subOrder.size(), dealt);
    EXPECT_EQ(all.subOrder[0], (OrderIndexPair{0, daily::kDailyCategory, 0}));
}

TEST(Catalogue, ClassicCarsShowsModelsZeroToFifteenOnly) {
    GlobalValues::reset();
    CategorySO so;
    // The arguments are the category, 52 pictures, a model at each 4th position and 36 models on
    // offer. Only 16 find a place: the last stands at 64, pictures 49 to 51 follow it, and the
    // order ends at 67, giving 52 + 16 = 68 entries.
    auto order = so.GetImagesOrder(1, 52, 4, 36);
    ASSERT_EQ(order.size(), 68u);
    // Positions 0 to 3 hold pictures 0 to 3, model 0 takes position 4, and picture 4 moves on to
    // position 5.
    EXPECT_EQ(order[4], (OrderIndexPair{1, 1, 0}));
    EXPECT_EQ(order[5], (OrderIndexPair{0, 1, 4}));
    EXPECT_EQ(order[8], (OrderIndexPair{1, 1, 1}));
    EXPECT_EQ(order.back(), (OrderIndexPair{0, 1, 51}));
    EXPECT_EQ(voxelPositions(order).size(), 16u);
    // Without pictures there is nothing to place models among, so 25 models still give an empty
    // order. In the next check the step of 2008 lies far beyond 9 pictures, so no model is placed.
    EXPECT_TRUE(so.GetImagesOrder(3, 0, 4, 25).empty());
    EXPECT_EQ(voxelPositions(so.GetImagesOrder(2, 9, 2008, 5)), std::vector<int>{});
}

TEST(Catalogue, AllDealsRoundRobinAndTurnsAtTheExhaustedTruck) {
    GlobalValues::reset();
    CategorySO so;
    so.build();
    // This list starts directly with category 0; the picture of the day is found only in
    // categories[7], not here.
    const auto all = so.GetImagesSubOrderAll();
    // First round: category 0 to 6, each its first entry.
    for (int c = 0; c < 7; ++c) EXPECT_EQ(all[static_cast<std::size_t>(c)], so.categories[static_cast<std::size_t>(c)].subOrder[0]);
    EXPECT_EQ(all[7], so.categories[0].subOrder[1]);
    // Truck, the shortest, runs out first: in the next round its turn walks forward, finds no
    // category after it, turns and takes SuperCar again.
    const std::size_t rounds = so.categories[6].subOrder.size();
    // The position worked out below holds only if the first rounds deal seven entries each, so the
    // other six categories must all be longer than Truck.
    for (int c = 0; c < 6; ++c) ASSERT_GT(so.categories[static_cast<std::size_t>(c)].subOrder.size(), rounds) << c;
    // After the full rounds, the next one deals categories 0 to 4 at offsets 0 to 4 and category 5
    // at offset 5. Truck's turn at offset 6 goes to category 5 again with its next entry, and
    // offset 7 starts over at category 0.
    const std::size_t t = 7 * rounds + 5;
    EXPECT_EQ(all[t].category, 5);
    EXPECT_EQ(all[t + 1].category, 5);
    EXPECT_EQ(all[t].index + 1, all[t + 1].index);
    EXPECT_EQ(all[t + 2].category, 0);
    // Every entry of every category appears exactly once.
    std::size_t sum = 0;
    for (int c = 0; c < 7; ++c) sum += so.categories[static_cast<std::size_t>(c)].subOrder.size();
    // The picture of the day is not counted on either side here.
    EXPECT_EQ(sum, all.size());
}

// ---- localized image lists ----

namespace {

// Replaces the resource files with a map in memory and notes each path requested, so a test can
// check which list was loaded and also which files were tried, in what order.
class ImageListTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.openInMemory();
        pg::PreferenceStore::setCurrent(&store);
        GlobalValues::reset();
        // The loader captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed. A path not in the map returns nullopt, which stands for a missing file.
        pg::Resources::instance().setFileLoader([this](std::string_view path, const std::vector<std::string>&)
                                                    -> std::optional<std::vector<std::uint8_t>> {
            asked.emplace_back(path);
            auto it = files.find(std::string(path));
            if (it == files.end()) return std::nullopt;
            return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
        });
    }
    void TearDown() override {
        pg::Resources::instance().setFileLoader(nullptr);
        pg::PreferenceStore::setCurrent(nullptr);
        GlobalValues::reset();
    }
    // Builds a list with one category: list("DE", 5) has images 5, 4, 2 and voxel 7. The country
    // name lets a test tell which file was loaded.
    static std::string list(const std::string& country, int first) {
        return R"({"countryName":")" + country + R"(","categories":[{"categoryName":"Bus","imagesList":[)" +
               std::to_string(first) + R"(,4,2],"voxelsList":[7]}]})";
    }
    pg::PreferenceStore store;
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
};

}  // namespace

TEST_F(ImageListTest, CountryListFirstThenTheDefault) {
    const std::string base = "LocalizationData/Paint Garage";
    struct Case {
        const char* name;
        std::string country;
        std::map<std::string, std::string> files;
        std::vector<std::string> asked;
        std::string loaded;  // empty: nothing loaded
    };
    // The file name is the base followed by the country, so with no country stored the bare base
    // is tried first. A damaged list leads to the default just like a missing one, and a good
    // country list means the default is not requested.
    const Case cases[] = {
        {"no country stored", "", {{base + "Default", list("Default", 9)}}, {base, base + "Default"}, "Default"},
        {"country list present", "DE", {{base + "DE", list("DE", 5)}, {base + "Default", list("Default", 9)}}, {base + "DE"}, "DE"},
        {"country list missing", "FR", {{base + "Default", list("Default", 9)}}, {base + "FR", base + "Default"}, "Default"},
        {"country list damaged", "DE", {{base + "DE", "{\"countryName\": [1,"}, {base + "Default", list("Default", 9)}},
         {base + "DE", base + "Default"}, "Default"},
        {"no list at all", "", {}, {base, base + "Default"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is written through the current store, which SetUp has put in place.
        GlobalValues::userContry = c.country;
        files = c.files;
        asked.clear();
        // A new object for each case, so a list loaded earlier cannot pass for the result of this
        // one.
        ImageTrackList t;
        t.LoadLocalizedImagesData();
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(t.imagesSequence.has_value(), !c.loaded.empty());
        if (t.imagesSequence) {
            EXPECT_EQ(t.imagesSequence->countryName, c.loaded);
        }
    }
}

TEST_F(ImageListTest, LookupsAndTheirFallbacks) {
    files["LocalizationData/Paint GarageDefault"] = list("Default", 9);
    ImageTrackList t;
    t.LoadLocalizedImagesData();
    // The list is 9, 4, 2, so position 0 giving 9 proves a real lookup; position 2 giving 2 would
    // also come out of the fallback.
    EXPECT_EQ(t.GetImageIndex(0, 0), 9);
    EXPECT_EQ(t.GetImageIndex(0, 2), 2);
    EXPECT_EQ(t.GetVoxelIndex(0, 0), 7);
    EXPECT_EQ(t.GetImageList(0), (std::vector<int>{9, 4, 2}));
    // The reverse lookup: image 4 stands at position 1. A number missing from an existing list
    // gives -1, while a category the file lacks gives the number back.
    EXPECT_EQ(t.positionOfImage(0, 4), 1);
    EXPECT_EQ(t.positionOfImage(0, 5), -1);
    // Past the end of a short list, and for categories the file does not have, a position stands
    // for the number of the same value instead of reading out of bounds.
    EXPECT_EQ(t.GetImageIndex(0, 3), 3);
    EXPECT_EQ(t.GetImageIndex(0, -1), -1);
    EXPECT_EQ(t.GetImageIndex(5, 11), 11);
    EXPECT_EQ(t.GetVoxelIndex(3, 2), 2);
    EXPECT_TRUE(t.GetImageList(5).empty());
    EXPECT_EQ(t.positionOfImage(5, 11), 11);
}

TEST_F(ImageListTest, HostileListFilesNeverBreakTheReader) {
    PG_NEED_TESTDATA("jsontestsuite");
    namespace fs = std::filesystem;
    // With the error code a missing folder yields an empty loop and no exception, and the count
    // check after the loop then fails.
    std::error_code ec;
    int read = 0;
    for (const auto& entry : fs::directory_iterator(PG_TESTDATA_DIR "/jsontestsuite", ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        auto lists = ImageLocalization::parseImageLists(ss.str());
        if (lists) {
            // Each number takes at least one byte of text, so a list longer than its file could
            // not have come from it.
            for (const auto& c : lists->categories) EXPECT_LE(c.imagesList.size(), ss.str().size());
        }
        // Counts refused files as well as parsed ones: the point is that the reader returns from
        // each of them.
        ++read;
    }
    EXPECT_GT(read, 100);
    // A category of the wrong shape is left empty; the others still load.
    auto mixed = ImageLocalization::parseImageLists(
        R"({"categories":[{"imagesList":[1,"x"]}, 5, {"imagesList":[3,4],"voxelsList":[1]}]})");
    ASSERT_TRUE(mixed);
    // The bare 5 keeps its place as an empty category, so the third stays at index 2 and later
    // numbers do not shift. One wrong element, the "x", empties that whole image list.
    ASSERT_EQ(mixed->categories.size(), 3u);
    EXPECT_TRUE(mixed->categories[0].imagesList.empty());
    EXPECT_TRUE(mixed->categories[1].imagesList.empty());
    EXPECT_EQ(mixed->categories[2].imagesList, (std::vector<int>{3, 4}));
    // The top level has to be an object; an array is refused outright.
    EXPECT_FALSE(ImageLocalization::parseImageLists("[1,2]"));
}
