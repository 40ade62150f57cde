// Voxel model files, which the game installs into the data folder and reads back when a model opens.
#include <cstdint>
#include <string_view>

#include "voxel/model_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto model = VoxelProject::readModel(text, &error);
    if (!model) return 0;
    // What is accepted stays inside the limits the screen builds within.
    if (model->blockCount > VoxelProject::kMaxBlocks || static_cast<int>(model->groups.size()) > VoxelProject::kMaxColors ||
        static_cast<int>(model->bounds.size()) > VoxelProject::kBoundsMarkers)
        __builtin_trap();
    int blocks = 0;
    for (const auto& g : model->groups) blocks += static_cast<int>(g.positions.size());
    if (blocks != model->blockCount) __builtin_trap();
    return 0;
}
