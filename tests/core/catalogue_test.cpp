// Display orders of the catalogue: voxel models interleaved, and "All" dealt round-robin.
#include <gtest/gtest.h>

#include "core/category_so.h"
#include "core/global_values.h"

namespace {

std::vector<int> voxelPositions(const std::vector<OrderIndexPair>& order) {
    std::vector<int> out;
    for (std::size_t g = 0; g < order.size(); ++g)
        if (order[g].order == 1) out.push_back(static_cast<int>(g));
    return out;
}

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
        std::size_t entries;
        std::vector<int> voxels;
    };
    const Case cases[] = {{0, 10, {}},  {1, 68, every(4, 64)}, {2, 29, {}}, {3, 27, every(4, 24)},
                          {4, 57, every(6, 54)}, {5, 46, {}}, {6, 5, {}}};
    for (const auto& c : cases) {
        const auto& order = so.categories[static_cast<std::size_t>(c.category)].subOrder;
        EXPECT_EQ(order.size(), c.entries) << c.category;
        EXPECT_EQ(voxelPositions(order), c.voxels) << c.category;
        // Pictures and models each count up from 0 in order; every entry keeps its category.
        int img = 0, vox = 0;
        for (const auto& e : order) {
            EXPECT_EQ(e.category, c.category);
            EXPECT_EQ(e.index, e.order == 0 ? img++ : vox++);
        }
    }
    const auto& all = so.categories[7];
    EXPECT_EQ(all.categoryName, "All");
    EXPECT_EQ(all.totalImages, -1);
    EXPECT_EQ(all.subOrder.size(), 242u);
}

TEST(Catalogue, ClassicCarsShowsModelsZeroToFifteenOnly) {
    GlobalValues::reset();
    CategorySO so;
    auto order = so.GetImagesOrder(1, 52, 4, 36);
    ASSERT_EQ(order.size(), 68u);
    EXPECT_EQ(order[4], (OrderIndexPair{1, 1, 0}));
    EXPECT_EQ(order[5], (OrderIndexPair{0, 1, 4}));
    EXPECT_EQ(order[8], (OrderIndexPair{1, 1, 1}));
    EXPECT_EQ(order.back(), (OrderIndexPair{0, 1, 51}));
    EXPECT_EQ(voxelPositions(order).size(), 16u);
    EXPECT_TRUE(so.GetImagesOrder(3, 0, 4, 25).empty());
    EXPECT_EQ(voxelPositions(so.GetImagesOrder(2, 9, 2008, 5)), std::vector<int>{});
}

TEST(Catalogue, AllDealsRoundRobinAndTurnsAtTheExhaustedTruck) {
    GlobalValues::reset();
    CategorySO so;
    so.build();
    const auto& all = so.categories[7].subOrder;
    // First round: category 0 to 6, each its first entry.
    for (int c = 0; c < 7; ++c) EXPECT_EQ(all[static_cast<std::size_t>(c)], so.categories[static_cast<std::size_t>(c)].subOrder[0]);
    EXPECT_EQ(all[7], so.categories[0].subOrder[1]);
    // Round six (t = 35..41): Truck's 5 entries are used up, so its turn walks forward, finds no
    // category after it, turns and takes SuperCar again.
    EXPECT_EQ(all[40].category, 5);
    EXPECT_EQ(all[41].category, 5);
    EXPECT_EQ(all[40].index + 1, all[41].index);
    // Every entry of every category appears exactly once.
    std::size_t sum = 0;
    for (int c = 0; c < 7; ++c) sum += so.categories[static_cast<std::size_t>(c)].subOrder.size();
    EXPECT_EQ(sum, all.size());
}
