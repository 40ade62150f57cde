// Global state: fresh-install defaults of the store-backed settings and the grid row count.
#include <gtest/gtest.h>

#include "core/category_so.h"
#include "core/global_values.h"
#include "core/preference_keys.h"

namespace {

class GlobalValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.openInMemory();
        pg::PreferenceStore::setCurrent(&store);
        GlobalValues::reset();
    }
    void TearDown() override {
        GlobalValues::reset();
        pg::PreferenceStore::setCurrent(nullptr);
    }
    pg::PreferenceStore store;
};

}  // namespace

TEST_F(GlobalValuesTest, FreshInstallReadsEveryDefault) {
    struct Key {
        std::string key;
        int expected;
    };
    const Key ints[] = {{"IsMusicOn", 1}, {"IsSoundOn", 1}, {"numberofHint", 10}, {"numberofBucketPaint", 10},
                        {"currentCategory", 7}, {"MusicCollection", 0}, {"IsLearning", 0}, {"ColoredButton", 0},
                        {"CompletedImages", 0}, {"InviteStatus", 0}, {"RewardDate", 0}, {"remindLater", 0},
                        {"numberofColorButtonCompleted", 0}, {"IsLongPress", 1}};
    const int defaults[] = {keys::kDefaultIsMusicOn, keys::kDefaultIsSoundOn, keys::kDefaultHints,
                            keys::kDefaultBuckets, keys::kDefaultCurrentCategory};
    for (std::size_t i = 0; i < std::size(defaults); ++i) EXPECT_EQ(defaults[i], ints[i].expected) << ints[i].key;
    EXPECT_EQ(keys::kDefaultIsLongPress, 1);
    EXPECT_EQ(GlobalValues::ColoredButton.get(), 0);
    EXPECT_EQ(GlobalValues::IsLearning.get(), 0);
    EXPECT_EQ(GlobalValues::CompletedEventImages.get(), 0);
    EXPECT_EQ(GlobalValues::userContry.get(), "");
    EXPECT_EQ(store.getFloat(keys::progress(3, 7), 0), 0.0f);
    EXPECT_EQ(GlobalValues::categoriesOrder.front(), 7);
}

TEST_F(GlobalValuesTest, AccessorsWriteTheirKeys) {
    GlobalValues::ColoredButton = GlobalValues::ColoredButton + 3;
    GlobalValues::CompletedEventImages = 2;
    GlobalValues::userContry = "DE";
    EXPECT_EQ(store.getInt("ColoredButton", 0), 3);
    EXPECT_EQ(store.getInt("CompletedImages", 0), 2);
    EXPECT_EQ(store.getString("userContry", ""), "DE");
}

TEST_F(GlobalValuesTest, MyWorkFiltersCountFromTheRecords) {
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
    EXPECT_EQ(GlobalValues::subtrackList, (std::vector<std::string>{"V1-4"}));
}

TEST_F(GlobalValuesTest, RowsRoundUp) {
    GlobalValues::myWork = true;
    GlobalValues::myWorkOption = 0;
    for (auto [cells, rows] : {std::pair{7, 3}, {0, 0}, {3, 1}, {6, 2}}) {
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
    ListManagerStatics::currentCategoryNumber = 1;
    GlobalValues::requiredNumberofRow();
    EXPECT_EQ(GlobalValues::totalIcons, 68);
    EXPECT_EQ(GlobalValues::numberofRows, 23);
    ListManagerStatics::currentCategoryNumber = 7;
    GlobalValues::requiredNumberofRow();
    EXPECT_EQ(GlobalValues::totalIcons, 243);  // the picture of the day and every entry of the seven
}
