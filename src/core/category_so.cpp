// Display orders: voxel models interleaved among pictures, and "All" dealt round-robin.
#include "core/category_so.h"

#include "core/daily_picture.h"
#include "core/global_values.h"

// Fills the plain categories first, then "All", then Daily, because "All" is dealt from the orders
// already stored in the others. The last name in GlobalValues::categories is taken as "All"; the
// count tables are indexed without a check, so each needs at least n - 1 entries.
void CategorySO::build() {
    const int n = static_cast<int>(GlobalValues::categories.size());
    // Replacing every entry also drops a Daily tab from an earlier build, so its order below
    // starts empty instead of growing by another kDaysShown.
    categories.assign(static_cast<std::size_t>(n), Category{});
    for (int k = 0; k < n - 1; ++k) {
        Category& c = categories[static_cast<std::size_t>(k)];
        c.categoryName = GlobalValues::categories[static_cast<std::size_t>(k)];
        c.totalImages = GlobalValues::totalModels[static_cast<std::size_t>(k)];
        c.totalVoxels = GlobalValues::totalVoxelModels[static_cast<std::size_t>(k)];
        c.voxelOffset = GlobalValues::VoxelOffset[static_cast<std::size_t>(k)];
        c.subOrder = GetImagesOrder(k, c.totalImages, c.voxelOffset, c.totalVoxels);
    }
    if (n > 0) {
        Category& all = categories[static_cast<std::size_t>(n - 1)];
        all.categoryName = GlobalValues::categories[static_cast<std::size_t>(n - 1)];
        all.totalImages = all.totalVoxels = all.voxelOffset = -1;
        all.subOrder = GetImagesSubOrderAll();
        // The picture of the day comes first.
        all.subOrder.insert(all.subOrder.begin(), OrderIndexPair{0, daily::kDailyCategory, 0});
    }
    // The Daily tab after "All" (a table of that many tabs has none): position i is the picture of i days ago.
    if (n > daily::kDailyTab) return;
    // With fewer than kDailyTab names the gap is filled with empty categories. Resizing can move
    // the elements, so references taken before it must not be used afterwards.
    categories.resize(static_cast<std::size_t>(daily::kDailyTab) + 1);
    Category& days = categories[static_cast<std::size_t>(daily::kDailyTab)];
    days.categoryName = daily::kDailyTabName;
    days.totalImages = daily::kDaysShown;
    days.totalVoxels = days.voxelOffset = 0;
    for (int i = 0; i < daily::kDaysShown; ++i) days.subOrder.push_back({0, daily::kDailyCategory, i});
}

std::vector<OrderIndexPair> CategorySO::GetImagesOrder(int category, int totalImages, int voxelOffset,
                                                       int totalVoxels) const {
    std::vector<OrderIndexPair> list;
    int img = 0, vox = 0, T = totalImages;
    if (T < 1) return list;
    // T grows with each model, so i < T holds exactly while img < totalImages: every picture is
    // placed, and a model is always followed by a picture. Five pictures, spacing 4 and two models
    // give pictures 0 to 3, model 0, picture 4; model 1 finds no place.
    for (int i = 0; i < T; ++i) {
        // A spacing of 0 or less places no model (the shipped counts never use one).
        if (i != 0 && vox < totalVoxels && voxelOffset > 0 && i % voxelOffset == 0) {
            list.push_back({1, category, vox});
            ++vox;
            ++T;
        } else {
            list.push_back({0, category, img});
            ++img;
        }
    }
    return list;
}

std::vector<OrderIndexPair> CategorySO::GetImagesSubOrderAll() const {
    std::vector<OrderIndexPair> list;
    const int L = static_cast<int>(GlobalValues::categories.size()) - 1;
    // Needs the plain categories filled in already; without them the result is empty.
    if (L < 1 || static_cast<int>(categories.size()) < L) return list;
    std::vector<int> used(static_cast<std::size_t>(L), 0);
    std::size_t total = 0;
    for (int c = 0; c < L; ++c) total += categories[static_cast<std::size_t>(c)].subOrder.size();
    if (total < 1) return list;
    bool forward = true;
    auto exhausted = [&](int j) {
        return used[static_cast<std::size_t>(j)] >= static_cast<int>(categories[static_cast<std::size_t>(j)].subOrder.size());
    };
    for (std::size_t t = 0; t < total; ++t) {
        // Each turn starts at its own category, and used[j] is the next entry to take there, so a
        // category's own order is kept.
        int j = static_cast<int>(t % static_cast<std::size_t>(L));
        // Ends because total counts the entries left, so some category still has one. The
        // direction carries over between turns. With sizes 3, 1, 1 the fifth turn starts at 1,
        // steps to 2, turns round there and walks back to 0 for its third entry.
        while (exhausted(j)) {
            if (forward) {
                if (j + 1 < L) ++j;
                else forward = false;
            } else {
                if (j - 1 >= 0) --j;
                else forward = true;
            }
        }
        list.push_back(categories[static_cast<std::size_t>(j)].subOrder[static_cast<std::size_t>(used[static_cast<std::size_t>(j)])]);
        ++used[static_cast<std::size_t>(j)];
    }
    return list;
}
