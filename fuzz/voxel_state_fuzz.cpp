// Voxel state records ("S" + c + "-" + v) and stored own colours ("C" + c + "-" + v + "-" + k):
// the first bytes give the model's group sizes, the rest is the stored text.
#include <cstdint>
#include <string_view>
#include <vector>

#include "voxel/model_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t groups = size > 0 ? data[0] % 8 : 0;
    std::vector<int> sizes;
    for (std::size_t k = 0; k < groups && 1 + k < size; ++k) sizes.push_back(data[1 + k] % 40);
    const std::size_t skip = std::min(size, 1 + groups);
    const std::string_view text(reinterpret_cast<const char*>(data) + skip, size - skip);
    if (const auto state = VoxelProject::parseStateRecord(text, sizes)) {
        // A record read back is the record written: it round-trips exactly.
        if (state->size() != sizes.size()) __builtin_trap();
        const auto again = VoxelProject::parseStateRecord(VoxelProject::formatStateRecord(*state), sizes);
        if (!again || VoxelProject::formatStateRecord(*again) != VoxelProject::formatStateRecord(*state)) __builtin_trap();
    }
    if (const auto colour = VoxelProject::parseStoredColor(text)) {
        const auto again = VoxelProject::parseStoredColor(VoxelProject::formatStoredColor(*colour));
        if (!again) __builtin_trap();
    }
    return 0;
}
