// The localized image lists of the catalogue, packaged JSON the home screen reads at start.
#include <cstdint>
#include <string_view>

#include "core/image_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto lists = ImageLocalization::parseImageLists(text, &error);
    if (!lists) return 0;
    std::size_t n = lists->countryName.size();
    for (const auto& c : lists->categories) n += c.categoryName.size() + c.imagesList.size() + c.voxelsList.size();
    return n == static_cast<std::size_t>(-1) ? 1 : 0;
}
