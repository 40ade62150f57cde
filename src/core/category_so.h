// The image catalogue's display orders: which entries each library tab shows, in which order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One grid entry: a pixel-art picture (order 0) or a voxel model (order 1) of a category.
struct OrderIndexPair {
    std::uint8_t order = 0;
    int category = 0;
    int index = 0;
    bool operator==(const OrderIndexPair&) const = default;
};

struct Category {
    std::string categoryName;
    int totalImages = 0;
    int totalVoxels = 0;
    int voxelOffset = 0;
    std::vector<OrderIndexPair> subOrder;
};

class CategorySO {
public:
    std::vector<Category> categories;

    // Builds every category's order from the counts in GlobalValues; "All" last.
    void build();
    std::vector<OrderIndexPair> GetImagesOrder(int category, int totalImages, int voxelOffset, int totalVoxels) const;
    std::vector<OrderIndexPair> GetImagesSubOrderAll() const;
};
