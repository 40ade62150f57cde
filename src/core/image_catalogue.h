// The localized image lists: which picture or voxel model number each position of a category shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace ImageLocalization {

struct BaseImageList {
    std::string categoryName;
    std::vector<int> imagesList;  // picture numbers in display position order
    std::vector<int> voxelsList;  // voxel model numbers in display position order
};

struct ImageLists {
    std::string countryName;
    std::vector<BaseImageList> categories;  // indexed by category number
};

// Parses a list file; nullopt (with a reason) for text that is not a JSON object.
std::optional<ImageLists> parseImageLists(std::string_view text, std::string* error = nullptr);

}  // namespace ImageLocalization

// A component of the home screen; the one created last is `instance`. It loads the list of the
// stored country (or the default list) when created.
class ImageTrackList : public pg::Component {
public:
    static inline ImageTrackList* instance = nullptr;

    std::optional<ImageLocalization::ImageLists> imagesSequence;

    void awake() override;
    void onDestroy() override;

    // "LocalizationData/" + product name + country, else the "Default" list; unset when neither loads.
    void LoadLocalizedImagesData();

    // A position the list does not cover (or no list at all) stands for the number of the same value,
    // so a short or missing list still shows pictures instead of failing.
    int GetImageIndex(int category, int imageIndex) const;
    int GetVoxelIndex(int category, int voxelIndex) const;
    // Empty when the list or the category is missing.
    const std::vector<int>& GetImageList(int category) const;
    const std::vector<int>& GetVoxelList(int category) const;

    // The inverse of GetImageIndex: the position of picture m in its category's list; m itself when
    // there is no list for the category, -1 when the list does not hold m.
    int positionOfImage(int category, int m) const;

private:
    const ImageLocalization::BaseImageList* list(int category) const;
};
