// "catalogue": the localized catalogue lists that map a library position to a picture or model number.
// The default list is nearly in number order; the German one reorders the first slots so that a
// country lookup visibly changes what the library shows.
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "common/draw.h"
#include "common/generator.h"
#include "pictures/pictures.h"

namespace assetgen::pics {
namespace {

constexpr const char* kCategoryNames[] = {"Bus", "Classic Cars", "Hyper Cars", "Jeeps", "SportsCar", "SuperCar", "Truck", "All"};
constexpr int kVoxelModels[] = {0, 36, 0, 25, 10, 0, 0, 0};

std::vector<int> identity(int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

int picturesOf(int category) {
    for (const CategoryInfo& c : kPictureCategories)
        if (c.number == category) return c.pictures;
    return 0;
}

nlohmann::json list(const std::string& country, bool local) {
    nlohmann::json cats = nlohmann::json::array();
    for (int c = 0; c < 8; ++c) {
        std::vector<int> images = c == 7 ? std::vector<int>{} : identity(picturesOf(c));
        std::vector<int> voxels = identity(kVoxelModels[c]);
        const int n = static_cast<int>(images.size());
        // a few editorial swaps, so that position and number differ somewhere in every edition
        if (n >= 6) {
            std::swap(images[1], images[2]);
            std::swap(images[static_cast<std::size_t>(n - 3)], images[static_cast<std::size_t>(n - 1)]);
        }
        if (local) {
            Rng r(seedOf(0x6C697374ull, static_cast<std::uint64_t>(c)));
            for (int i = std::min(n, 8) - 1; i > 0; --i) std::swap(images[static_cast<std::size_t>(i)], images[static_cast<std::size_t>(r.range(0, i + 1))]);
            if (voxels.size() >= 2) std::swap(voxels[0], voxels[1]);
        }
        cats.push_back({{"categoryName", kCategoryNames[c]}, {"imagesList", images}, {"voxelsList", voxels}});
    }
    return {{"countryName", country}, {"categories", cats}};
}

void generateCatalogue(AssetWriter& out) {
    out.writeJson("LocalizationData/Paint GarageDefault.json", list("Default", false));
    out.writeJson("LocalizationData/Paint GarageDE.json", list("DE", true));
}

}  // namespace

ASSETGEN_REGISTER("catalogue", generateCatalogue);

}  // namespace assetgen::pics
