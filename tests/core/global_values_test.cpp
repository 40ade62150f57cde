// Global state: fresh-install defaults of the store-backed settings and the grid row count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/category_so.h"
#include "core/global_values.h"
#include "core/preference_keys.h"

namespace {

// Gives each test an empty in-memory store, which is what a fresh install looks like, and makes it
// the current one for the GlobalValues settings.
class GlobalValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.openInMemory();
        pg::PreferenceStore::setCurrent(&store);
        GlobalValues::reset();
    }
    void TearDown() override {
        // The reset comes first, while the store of this fixture is still the current one.
        GlobalValues::reset();
        pg::PreferenceStore::setCurrent(nullptr);
    }
    pg::PreferenceStore store;
};

}  // namespace

TEST_F(GlobalValuesTest, FreshInstallReadsEveryDefault) {
    // A fresh install opens an empty store file: every setting comes from the default its reader
    // passes, so each is read here as the game reads it, through a real store in a new folder.
    const auto dir = std::filesystem::temp_directory_path() / ("pg-fresh-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    pg::PreferenceStore fresh;
    ASSERT_TRUE(fresh.open(dir / "prefs.db"));
    pg::PreferenceStore::setCurrent(&fresh);
    struct Key {
        std::string_view key;
        int readWith, expected;
    };
    const Key ints[] = {{keys::IsMusicOn, keys::kDefaultIsMusicOn, 1},
                        {keys::IsSoundOn, keys::kDefaultIsSoundOn, 1},
                        {keys::numberofHint, keys::kDefaultHints, 10},
                        {keys::numberofBucketPaint, keys::kDefaultBuckets, 10},
                        {keys::currentCategory, keys::kDefaultCurrentCategory, 7},
                        {keys::IsLongPress, keys::kDefaultIsLongPress, 1}};
    for (const Key& k : ints) {
        EXPECT_FALSE(fresh.hasKey(k.key)) << k.key;
        EXPECT_EQ(fresh.getInt(k.key, k.readWith), k.expected) << k.key;
    }
    for (std::string_view zero : {keys::MusicCollection, keys::IsLearning, keys::ColoredButton, keys::CompletedImages,
                                  keys::InviteStatus, keys::RewardDate, keys::remindLater,
                                  keys::numberofColorButtonCompleted})
        EXPECT_FALSE(fresh.hasKey(zero)) << zero;
    EXPECT_EQ(GlobalValues::ColoredButton.get(), 0);
    EXPECT_EQ(GlobalValues::IsLearning.get(), 0);
    EXPECT_EQ(GlobalValues::CompletedEventImages.get(), 0);
    EXPECT_EQ(GlobalValues::userContry.get(), "");
    EXPECT_EQ(fresh.getFloat(keys::progress(3, 7), 0), 0.0f);
    // The library opens on the category a fresh install reads.
    EXPECT_EQ(GlobalValues::categoriesOrder.front(), fresh.getInt(keys::currentCategory, keys::kDefaultCurrentCategory));
    pg::PreferenceStore::setCurrent(&store);
    fresh.close();
    std::filesystem::remove_all(dir);
}

TEST_F(GlobalValuesTest, AccessorsWriteTheirKeys) {
    // The read gives the default 0, so the assignment writes 3, and the checks below look in the
    // store itself to see that it arrived.
    GlobalValues::ColoredButton = GlobalValues::ColoredButton + 3;
    GlobalValues::CompletedEventImages = 2;
    GlobalValues::userContry = "DE";
    EXPECT_EQ(store.getInt("ColoredButton", 0), 3);
    // The key differs from the accessor's name: CompletedEventImages is kept under
    // CompletedImages.
    EXPECT_EQ(store.getInt("CompletedImages", 0), 2);
    EXPECT_EQ(store.getString("userContry", ""), "DE");
}

TEST_F(GlobalValuesTest, MyWorkFiltersCountFromTheRecords) {
    // Each record leads to its progress key: a picture such as 3-7 is stored under P3-7, while the
    // voxel record V1-4 already is its own key.
    GlobalValues::trackList = {"3-7", "V1-4", "3-2"};
    store.setFloat("P3-7", 100);
    store.setFloat("V1-4", 100);
    store.setFloat("P3-2", 40);
    GlobalValues::myWork = true;

    struct Case {
        MyWorkOption option;
        std::vector<std::string> sub;
        int icons, rows;
    };
    // The order of the cases matters. The last one expects the list that the InProgress case
    // before it left behind, while its 3 icons are counted from all the records.
    const Case cases[] = {
        {MyWorkOption::Completed, {"3-7", "V1-4"}, 2, 1},
        {MyWorkOption::InProgress, {"3-2"}, 1, 1},
        {MyWorkOption::All, {"3-2"}, 3, 1},  // All leaves the filtered list as it was
    };
    for (const auto& c : cases) {
        GlobalValues::myWorkOption = static_cast<int>(c.option);
        GlobalValues::requiredNumberofRow();
        EXPECT_EQ(GlobalValues::subtrackList, c.sub);
        EXPECT_EQ(GlobalValues::totalIcons, c.icons);
        EXPECT_EQ(GlobalValues::numberofRows, c.rows);
    }
    // 99.99 is not complete: only exactly 100 is.
    store.setFloat("P3-7", 99.99f);
    GlobalValues::myWorkOption = static_cast<int>(MyWorkOption::Completed);
    GlobalValues::requiredNumberofRow();
    // At 99.99 the picture 3-7 drops out of the completed list, so the list is built again on each
    // call and keeps nothing from the earlier one.
    EXPECT_EQ(GlobalValues::subtrackList, (std::vector<std::string>{"V1-4"}));
}

TEST_F(GlobalValuesTest, RowsRoundUp) {
    GlobalValues::myWork = true;
    GlobalValues::myWorkOption = 0;
    // Three cells make a row and a started row counts as a whole one: 7 cells need 3 rows, 6 need
    // exactly 2, and none need 0.
    for (auto [cells, rows] : {std::pair{7, 3}, {0, 0}, {3, 1}, {6, 2}}) {
        // Every cell holds the same record, which shows that repeated records are counted one by
        // one.
        GlobalValues::trackList.assign(static_cast<std::size_t>(cells), "0-0");
        GlobalValues::requiredNumberofRow();
        EXPECT_EQ(GlobalValues::numberofRows, rows) << cells;
    }
}

TEST_F(GlobalValuesTest, LibraryTabCountsItsDisplayOrder) {
    CategorySO catalogue;
    catalogue.build();
    GlobalValues::categorySO = &catalogue;
    GlobalValues::myWork = false;
    // What a tab must count, from the catalogue's own counts: every picture of the category once, and
    // the voxel models placed among them (at most all of them); "All" is every category's tab together,
    // after the picture of the day.
    auto expectedIcons = [](int c) {
        int pictures = 0, voxels = 0;
        for (int k = 0; k + 1 < static_cast<int>(GlobalValues::categories.size()); ++k) {
            if (c != 7 && k != c) continue;
            pictures += GlobalValues::totalModels[static_cast<std::size_t>(k)];
            // A model every offset places: the k-th stands at k * offset, before the last picture.
            const int n = GlobalValues::totalModels[static_cast<std::size_t>(k)];
            const int slots = n < 2 ? 0 : (n - 2) / std::max(GlobalValues::VoxelOffset[static_cast<std::size_t>(k)] - 1, 1);
            voxels += std::min(GlobalValues::totalVoxelModels[static_cast<std::size_t>(k)], slots);
        }
        return pictures + voxels + (c == 7 ? 1 : 0);
    };
    for (int c : {1, 3, 4, 7}) {
        SCOPED_TRACE(c);
        ListManagerStatics::currentCategoryNumber = c;
        GlobalValues::requiredNumberofRow();
        EXPECT_EQ(GlobalValues::totalIcons, expectedIcons(c));
        EXPECT_EQ(GlobalValues::numberofRows, (expectedIcons(c) + 2) / 3);
    }
}
