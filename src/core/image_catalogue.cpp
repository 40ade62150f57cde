// Loading the localized image lists and looking numbers up in them.
#include "core/image_catalogue.h"

#include <algorithm>

#include "core/daily_picture.h"
#include "core/global_values.h"
#include "platform/core/journal.h"
#include "platform/core/resources.h"
#include "platform/services/services.h"
#include "platform/storage/json_reader.h"

namespace ImageLocalization {

void fromJson(const nlohmann::json& j, BaseImageList& l) {
    pg::field(j, "categoryName", l.categoryName);
    pg::field(j, "imagesList", l.imagesList);
    pg::field(j, "voxelsList", l.voxelsList);
}

// Fails only when the root is not an object; a missing or non-array "categories" still succeeds
// and adds no lists.
bool fromJson(const nlohmann::json& j, ImageLists& l) {
    if (!j.is_object()) return false;
    pg::field(j, "countryName", l.countryName);
    // Element by element, so one damaged category does not take the others with it.
    if (auto it = j.find("categories"); it != j.end() && it->is_array()) {
        for (const auto& c : *it) {
            BaseImageList b;
            if (c.is_object()) fromJson(c, b);
            // An element that is not an object is still added, as an empty list, because a
            // category's number is its position here: skipping it would shift every later
            // category.
            l.categories.push_back(std::move(b));
        }
    }
    return true;
}

std::optional<ImageLists> parseImageLists(std::string_view text, std::string* error) {
    return pg::readJson<ImageLists>(text, error);
}

}  // namespace ImageLocalization

namespace {
// Lets the list getters return a reference even when there is no list to refer to.
const std::vector<int> kNoNumbers;
}

void ImageTrackList::awake() {
    instance = this;
    LoadLocalizedImagesData();
}

void ImageTrackList::onDestroy() {
    // A newer list may have taken over instance in its own awake; destroying the older one must
    // not clear that.
    if (instance == this) instance = nullptr;
}

void ImageTrackList::LoadLocalizedImagesData() {
    const std::string base = GlobalValues::localizationDirectory + "/" + pg::Services::app().productName();
    // The country's list is tried before the default, and the first one that parses wins.
    for (const std::string& name : {base + GlobalValues::userContry.get(), base + GlobalValues::defaultText}) {
        auto text = pg::Resources::instance().loadText(name);
        if (!text) continue;
        std::string why;
        if (auto lists = ImageLocalization::parseImageLists(*text, &why)) {
            imagesSequence = std::move(*lists);
            return;
        }
        // A damaged country list falls back to the default one.
        pg::log::error("image list \"" + name + "\" is not readable: " + why);
    }
    pg::log::error("no image list found under " + base + "; positions stand for picture numbers");
    // Drops lists from an earlier load too, so the lookups below fall back to returning the
    // position itself.
    imagesSequence.reset();
}

// The pointer refers into imagesSequence, so it must not be kept across another load.
const ImageLocalization::BaseImageList* ImageTrackList::list(int category) const {
    if (!imagesSequence || category < 0 || category >= static_cast<int>(imagesSequence->categories.size()))
        return nullptr;
    return &imagesSequence->categories[static_cast<std::size_t>(category)];
}

// Turns a grid position into a picture number. With the list 5, 2, 9, position 1 gives 2, while
// position 3 is past the end and comes back as 3.
int ImageTrackList::GetImageIndex(int category, int imageIndex) const {
    // The daily pictures go back from today: position i is the picture of i days ago.
    if (category == daily::kDailyCategory) return daily::shownDay() - imageIndex;
    const auto& l = GetImageList(category);
    if (imageIndex >= 0 && imageIndex < static_cast<int>(l.size())) return l[static_cast<std::size_t>(imageIndex)];
    return imageIndex;
}

int ImageTrackList::GetVoxelIndex(int category, int voxelIndex) const {
    const auto& l = GetVoxelList(category);
    if (voxelIndex >= 0 && voxelIndex < static_cast<int>(l.size())) return l[static_cast<std::size_t>(voxelIndex)];
    return voxelIndex;
}

const std::vector<int>& ImageTrackList::GetImageList(int category) const {
    const auto* l = list(category);
    return l ? l->imagesList : kNoNumbers;
}

const std::vector<int>& ImageTrackList::GetVoxelList(int category) const {
    const auto* l = list(category);
    return l ? l->voxelsList : kNoNumbers;
}

// The reverse of GetImageIndex. An empty list returns m, matching the fallback there; a filled
// list without m gives -1, which callers must check before indexing, and a repeated number gives
// its first position. Daily positions are not range checked: with day 20000 shown, day 19998 is
// position 2, and a later day comes out negative.
int ImageTrackList::positionOfImage(int category, int m) const {
    if (category == daily::kDailyCategory) return daily::shownDay() - m;
    const auto& l = GetImageList(category);
    if (l.empty()) return m;
    auto it = std::find(l.begin(), l.end(), m);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}
