// Installs the packaged voxel model files into the data folder, once per application version.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/object.h"

namespace VoxelProject {

class MoveJSON : public pg::Component {
public:
    // The installation runs when the screen that carries it starts, before the model is read.
    void awake() override;

    // The whole installation: every model of totalVoxelModels when the version rose.
    void install();
    // Copies one packaged file to the data folder unless a copy is there already.
    void moveJSONData(const std::string& relativePath);

    // A version text as a decimal number ("1.10" is 1.1); nullopt when it is not one.
    static std::optional<float> versionNumber(std::string_view text);
};

}  // namespace VoxelProject
